// The paragraph commands: the Paragraph and Tabs dialogs, copying and pasting the paragraph
// format, the alignments, the indent and spacing steps and toggles, the line spacings, the
// pagination flags, resetting to the style and updating the style. Each works on a working
// copy of the selection; in Format Brush mode the brush commands edit the brush's paragraph
// format instead of the document.
#include <QApplication>

#include <memory>

#include "dialogs/ParagraphDialog.h"
#include "dialogs/TabsDialog.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Fragment.h"
#include "document/Paragraph.h"
#include "document/ShellServices.h"
#include "document/Statistics.h"
#include "foundation/FormatDescription.h"
#include "foundation/FormatRecords.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "platform/Sound.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/MainForm.h"

namespace {

// The steps of a paragraph attribute by the operation: the kind and the signed twips.
struct TParStep {
  // A Step of 0 goes with the kinds that have separate numbers for increase and decrease: the
  // indent kinds 0 and 1 carry the direction in the sign, the spacing kinds 2 to 5 in the kind
  // itself.
  TCommandId Command;
  std::uint8_t Kind;
  std::int32_t Step;
};
constexpr TParStep ParSteps[] = {
    {cmIncreaseLeftIndent, 0, 360},           {cmDecreaseLeftIndent, 0, -360},
    {cmIncreaseFirstLineOutdent, 1, 360},     {cmDecreaseFirstLineOutdent, 1, -360},
    {cmDecreaseSpacingBeforeParagraph, 2, 0}, {cmIncreaseSpacingBeforeParagraph, 3, 0},
    {cmDecreaseSpacingAfterParagraph, 4, 0},  {cmIncreaseSpacingAfterParagraph, 5, 0},
};

// Gives null for a command that is not a step, which RunCase and HasParagraphCommandBody use as
// their test.
const TParStep* FindParStep(TCommandId command) {
  for (const TParStep& s : ParSteps)
    if (s.Command == command) return &s;
  return nullptr;
}

// The pagination flags and the field each one toggles.
int PaginationField(TCommandId command) {
  switch (command) {
    case cmKeepWithNextParagraph: return pfKeepNext;
    case cmKeepParagraphLinesTogether: return pfKeepIntact;
    case cmPageBreakBeforeParagraph: return pfPageBreakBefore;
    case cmWidowOrphanControl: return pfWidowControl;
    default: return -1;
  }
}

// Spacing in twips, 240 to a single line; 0 means the command is not a line spacing.
std::int32_t LineSpacingOf(TCommandId command) {
  switch (command) {
    case cmSingleLineSpacing: return 240;
    case cm15LineSpacing: return 360;
    case cmDoubleLineSpacing: return 480;
    default: return 0;
  }
}

// Some selected paragraph has one of the built-in heading styles.
bool SelectionHasHeading(const TDoc& doc, const TCompoundFragment& selection) {
  // Without a style table no paragraph can be recognised as a heading, so the answer is false.
  // Missing paragraphs and style indexes outside the table are skipped in the loop below.
  if (!doc.Styles) return false;
  for (std::int32_t r = 0; r < selection.Count(); ++r) {
    const TDocRange& range = *selection.GetRange(r);
    for (std::int32_t p = range.Start.Par; p <= range.End.Par; ++p) {
      const TPar* par = doc.Par(p);
      if (par != nullptr && doc.Styles->ValidIndex(par->Format.ParStyle) && (*doc.Styles)[par->Format.ParStyle].IsHeading())
        return true;
    }
  }
  return false;
}

// The working state of one command: the working selection, the old and the new format.
struct TParCommand {
  // Old is what the toggles test and New is what RunCase fills. In brush mode both start as the
  // brush's format; otherwise Old is the selection's format and New starts cleared.
  TDoc& Doc;
  bool Brush;
  std::unique_ptr<TCompoundFragment> Selection;
  TParFormat Old;
  TParFormat New;
};

// The brush toggle: a value the brush carries already is taken off it.
std::int32_t Toggled(const TParCommand& c, int field, std::int32_t value) {
  // With the brush holding alignment 2, choosing alignment 2 again gives NotSet; outside brush
  // mode the value is returned unchanged, so repeating an alignment does not undo it.
  return c.Brush && c.Old[field] == value ? NotSet : value;
}

// Fills the new format; false when the case ran its own operation or was cancelled.
bool RunCase(TCommandId command, TParCommand& c) {
  // The tests run from the table lookups to the switch, and the first match ends the call. A true
  // result leaves the applying of New to RunParagraphCommand.
  TParFormat& n = c.New;
  const TParFormat& o = c.Old;
  if (const TParStep* step = FindParStep(command)) {
    TStepParAttributeParams params;
    params.Fragment = c.Selection.get();
    params.Kind = step->Kind;
    params.Step = step->Step;
    c.Doc.ExecuteOperation(ocStepParAttribute, &params);
    return false;
  }
  if (const int field = PaginationField(command); field >= 0) {
    // In the document a flag goes from NotSet to 1, then flips between 1 and 0. The brush has a
    // third state and cycles NotSet, 1, 0, NotSet, so that it can carry "off" or leave the flag
    // alone.
    n[field] = o[field] == NotSet ? 1 : c.Brush && o[field] == 0 ? NotSet : (o[field] & 1) ^ 1;
    return true;
  }
  if (const std::int32_t spacing = LineSpacingOf(command); spacing != 0) {
    // Spacing and rule belong together: the brush counts as carrying the spacing only when both
    // match, and then both are taken off.
    const bool carried = c.Brush && o.LineSpacing == spacing && o.LineRule == 1;
    n.LineSpacing = carried ? NotSet : spacing;
    n.LineRule = carried ? NotSet : 1;
    return true;
  }
  if (command >= cmLeftAlign && command <= cmJustifiedAlign) {
    // The alignment is the command's distance from cmLeftAlign, so the alignment commands must
    // stay consecutive and in the order of the alignment values. The sound events are picked by
    // the same offset.
    const std::int32_t alignment = command - cmLeftAlign;
    n.Alignment = Toggled(c, pfAlignment, alignment);
    platform::PlaySoundEvent(seLeftAlign + alignment);
    return true;
  }
  switch (command) {
    case cmParagraph: {
      // The dialog edits a copy of the old format. The style index is put back afterwards, so the
      // dialog can change the formatting but not the paragraph's style.
      n = o;
      const std::uint8_t options = c.Brush ? 3 : SelectionHasHeading(c.Doc, *c.Selection) ? pdoNoOutlineLevel : 0;
      TPageSetup setup;
      c.Doc.GetCaretPageSetup(setup);
      if (!RunParagraphDialog(GetMainForm(), n, setup, options, c.Brush ? 10100 : 10000)) return false;
      n.ParStyle = o.ParStyle;
      return true;
    }
    case cmCopyParagraphFormat:
      // Takes the selection's format and not Old, which in brush mode would be the clipboard's own
      // content.
      CopyParFormatToClipboard(c.Doc.SelParFormat, AnsiString());
      ShellServices().RequestUIUpdate();
      DropFormatClipboardStyleName();
      return false;
    case cmPasteParagraphFormat: n = ParFormatClipboard().ParFormat; return true;
    // Zero and negative indents both count as no indent: 0 or -360 becomes 720, while 360 becomes
    // 0.
    case cmAddRemoveFirstLineIndent: n.FirstIndent = o.FirstIndent < 1 ? 720 : 0; return true;
    case cmAddRemoveSpacingBeforeParagraph: n.SpaceBefore = o.SpaceBefore == 240 ? 0 : 240; return true;
    case cmAddRemoveSpacingAfterParagraph: n.SpaceAfter = o.SpaceAfter == 240 ? 0 : 240; return true;
    case cmAddRemoveSpacingBeforeAndAfterParagraph: {
      // Both sides must be 240 before they are removed. With 240 before and 0 after, the first use
      // sets both to 240 and the second sets both to 0.
      const std::int32_t value = o.SpaceBefore == 240 && o.SpaceAfter == 240 ? 0 : 240;
      n.SpaceBefore = n.SpaceAfter = value;
      return true;
    }
    case cmResetParagraphFormat: {
      TResetToStyleParams params;
      params.Fragment = c.Selection.get();
      c.Doc.ExecuteOperation(ocResetToStyle, &params);
      return false;
    }
    case cmTabs: {
      // The Tabs command is run with NotSet as its parameter, as no particular tab stop was
      // picked.
      const std::int32_t none = NotSet;
      CommandManager().ExecuteWithParam(cmShowTabs, &none);
      return false;
    }
    case cmUpdateStyle: {
      TFlagScope progress(c.Doc, dsShowStyleProgress, true);
      TUpdateStyleParams params;
      c.Doc.ExecuteOperation(ocUpdateStyle, &params);
      return false;
    }
    default: return false;
  }
}

}  // namespace

// Must list the same commands as RunCase. One handled there but absent here is refused before it
// runs; one listed here without a case there is reported as done although nothing happened.
bool HasParagraphCommandBody(TCommandId command) {
  if (FindParStep(command) != nullptr || PaginationField(command) >= 0 || LineSpacingOf(command) != 0) return true;
  if (command >= cmLeftAlign && command <= cmJustifiedAlign) return true;
  switch (command) {
    case cmParagraph:
    case cmCopyParagraphFormat:
    case cmPasteParagraphFormat:
    case cmAddRemoveFirstLineIndent:
    case cmAddRemoveSpacingBeforeParagraph:
    case cmAddRemoveSpacingAfterParagraph:
    case cmAddRemoveSpacingBeforeAndAfterParagraph:
    case cmResetParagraphFormat:
    case cmTabs:
    case cmUpdateStyle: return true;
    default: return false;
  }
}

bool RunParagraphCommand(TCommandId command, TDoc& doc) {
  if (!HasParagraphCommandBody(command)) return false;
  AddEditingTime(doc);
  // Held for the whole command and cleared at the end, on the cancelled path too. A return added
  // in between would leave the flag set.
  doc.SetFlag(dsKeepSelCharFormat, true);
  const bool brush = FormatBrushActive() && IsFormatBrushCommand(command);
  TParFormatClipboard& clip = ParFormatClipboard();
  // The brush starts from the full clipboard format so that the attributes this command does not
  // touch survive. For the document New starts cleared, so only the attributes the command sets
  // reach the selected paragraphs.
  TParCommand c{doc, brush, doc.CreateSelectionFragment(), brush ? clip.ParFormat : doc.SelParFormat, {}};
  if (brush)
    c.New = clip.ParFormat;
  else
    ClearParFormat(c.New);
  if (RunCase(command, c)) {
    if (brush) {
      // The edited format replaces the brush's format on the clipboard; the document is not
      // changed here.
      CopyParFormatToClipboard(c.New, AnsiString());
      ShellServices().RequestUIUpdate();
      DropFormatClipboardStyleName();
    } else {
      // The format is reduced against the selection's own, and when nothing is left set no
      // operation is run.
      ReduceParFormat(c.New, doc.SelParFormat);
      if (!IsParFormatUnset(c.New)) {
        TFormatParagraphsParams params;
        params.Fragment = c.Selection.get();
        params.Format = c.New;
        doc.ExecuteOperation(ocFormatParagraphs, &params);
      }
    }
  }
  doc.SetFlag(dsKeepSelCharFormat, false);
  doc.SetFlag(dsNoCaretScroll, false);
  return true;
}

void TMainForm::ShowTabsDialog(TDoc& doc, std::int32_t tabStop) {
  const std::int32_t table = doc.SelParFormat.TabTable;
  // A NotSet tab table is handed to the dialog as -1. Cancelling returns before any operation is
  // run, so neither the default tab width nor the table changes.
  TTabsSettings edited{doc.DefaultTab, table == NotSet ? -1 : table};
  if (!RunTabsDialog(this, edited, *TabManager(), tabStop, false)) return;
  TFormatTabsParams params;
  params.DefaultTabWidth = edited.DefaultTabWidth;
  params.TabTable = edited.TabTable;
  doc.ExecuteOperation(ocFormatTabs, &params);
}
