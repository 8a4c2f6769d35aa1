// The bodies of opcode 25 (the document's default language, undoable) and opcode 26 (the steps
// a Click&Type double click planned, carried out as one undoable edit of the target
// paragraph).
#include "document/ClickAndTypeBody.h"

#include <algorithm>
#include <memory>

#include "document/ClickAndTypePlacement.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/FormatSubOperations.h"
#include "document/LayoutServices.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "foundation/TabTables.h"

namespace {

// Only the named field is filled in after the clear, so a step that sets the alignment carries no
// value for the indents or the list.
TParFormat OnlyField(int field, std::int32_t value) {
  TParFormat format;
  ClearParFormat(format);
  format[field] = value;
  return format;
}

// The end offset is the full character count, so the paragraph mark lies inside the range. A
// missing paragraph gives the range 0 to 0 instead of failing.
TDocRange WholeParagraph(TDoc& doc, std::int32_t par) {
  TDocRange range;
  TPar* p = doc.Par(par);
  MakeRange(par, 0, par, p != nullptr ? p->CharCount() : 0, range);
  return range;
}

// The offset of the last character of the caret's line (its paragraph mark on the last line).
std::int32_t CaretLineEnd(TDoc& doc) {
  TPar* par = doc.Par(doc.Caret.Par);
  if (par == nullptr) return 0;
  // Stands in for the line's end when the paragraph has no laid-out lines or the line is not
  // found; the max keeps an empty paragraph at 0 rather than -1.
  const std::int32_t last = std::max(par->CharCount() - 1, 0);
  if (par->LineCount() == 0) return last;
  const TLine* line = par->Line(par->LineOfOffset(doc.Caret.Offset, doc.Caret.Line, false));
  if (line == nullptr) return last;
  // A line with FirstChar 10 and CharCount 5 ends at offset 14. The clamp keeps the result inside
  // the paragraph's characters.
  return std::clamp(line->FirstChar + line->CharCount - 1, 0, last);
}

// The typing format is refreshed for the insertion point before the text goes in, because the
// caret may stand somewhere else.
void InsertAt(TDoc& doc, std::int32_t par, std::int32_t offset, const TMemory& text) {
  TDocPosition at;
  MakePosition(par, offset, at);
  doc.UpdateTypingFormat(at, true);
  doc.InsertText(text, at, 0);
}

// Edits a copy of the paragraph's tab table, adds the result to the tab manager and applies it by
// index, so the table in use is not altered in place. A paragraph without its own table starts
// from an empty one.
void ChangeTabs(TDoc& doc, std::int32_t target, const TClickAndTypeStep& step) {
  TPar* par = doc.Par(target);
  if (par == nullptr) return;
  TTabTable table;
  TTabManager* tabs = TabManager();
  if (par->Format.TabTable != NotSet)
    if (const TTabTable* own = tabs->Table(par->Format.TabTable)) table.Assign(*own);
  if (step.Kind == ctsClearTabsFrom) {
    // Looks only at the last stop, so it relies on ascending order. With stops at 700, 1400 and
    // 2800 and a Value of 1400, it removes 2800 and 1400 and stops at 700.
    while (!table.IsEmpty()) {
      std::int32_t position = 0;
      int kind = 0;
      int leader = 0;
      UnpackTabStop(table[table.Count() - 1], position, kind, leader);
      if (position < step.Value) break;
      table.Tabs.pop_back();
    }
  } else {
    // Deleting first keeps a second stop from piling up at the same position, and the sort
    // afterwards restores the order the clearing loop depends on.
    table.DeleteTabAt(step.Value);
    table.AddTab(MakeTabStop(step.Value, step.Align & 0xFF, 0));
    table.Sort();
  }
  const std::int32_t index = tabs->AddTable(table);
  // The stops belong to the target paragraph, wherever the caret stands.
  TCompoundFragment fragment;
  fragment.SetSingleRange(target, 0, target, 0);
  auto op = std::make_unique<TFormatTabsOperation>(doc, doc.DefaultTab, index, fragment);
  // The change is carried out here and then handed to the open operation, which keeps it for undo.
  op->Redo();
  doc.AddSubOperation(std::move(op));
}

}  // namespace

void ApplyClickAndType(TDoc& doc, const TClickAndTypePlacement& placement) {
  const std::int32_t target = placement.TargetPar;
  // Bounds the count by the fixed size of Steps, so a negative or oversized StepCount cannot index
  // outside the array.
  const std::int32_t count = std::clamp(placement.StepCount, 0, ClickAndTypeMaxSteps);
  for (std::int32_t i = 0; i < count; ++i) {
    const TClickAndTypeStep& step = placement.Steps[static_cast<std::size_t>(i)];
    switch (step.Kind) {
      case ctsAddParagraphs: {
        if (step.Value <= 0) break;
        TMemory text;
        for (std::int32_t k = 0; k < step.Value; ++k) {
          text.AppendByte('\r');
          text.AppendByte('\n');
        }
        // Taken before the insertion, so the new paragraphs are still counted from the one that
        // held the caret if inserting moves it.
        const std::int32_t caretPar = doc.Caret.Par;
        InsertAt(doc, caretPar, CaretLineEnd(doc), text);
        doc.SetFlag(dsKeepSelCharFormat, false);
        TDocRange added;
        const std::int32_t last = std::min(target, doc.ParCount() - 1);
        if (last > caretPar) {
          // With the caret in paragraph 4 and target 6, paragraphs 5 and 6 get the list value 0,
          // so they do not carry on a list from the caret's paragraph.
          MakeRange(caretPar + 1, 0, last, doc.Par(last)->CharCount(), added);
          doc.FormatParagraphs(nullptr, &added, OnlyField(pfList, 0));
        }
        break;
      }
      case ctsSetAlignment:
      case ctsSetFirstIndent: {
        if (doc.Par(target) == nullptr) break;
        const TDocRange range = WholeParagraph(doc, target);
        doc.FormatParagraphs(nullptr, &range, OnlyField(step.Kind == ctsSetAlignment ? pfAlignment : pfFirstIndent,
                                                         step.Value));
        break;
      }
      case ctsInsertTab: {
        TPar* par = doc.Par(target);
        if (par == nullptr) break;
        TMemory tab;
        tab.AppendByte(9);
        // The upper bound is the last character, so the tab goes in before the paragraph mark.
        InsertAt(doc, target, std::clamp(step.Value, 0, std::max(par->CharCount() - 1, 0)), tab);
        break;
      }
      case ctsClearTabsFrom:
      case ctsAddTabStop: ChangeTabs(doc, target, step); break;
      case ctsSetCaretTab: doc.PendingPostActions.Caret.Offset = step.Value; break;
      default: break;
    }
  }
  // Drops the pending selection before the merge, leaving the caret offset from ctsSetCaretTab to
  // take effect.
  doc.PendingPostActions.Selection.Clear();
  doc.MergePostActions();
}

void RegisterClickAndTypeBody(bool on) {
  // The cast relies on ExecuteOperation having checked that the record is present and carries this
  // opcode. An empty body removes the registration.
  RegisterOperationBody(ocClickAndType, on ? TOperationBody([](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = static_cast<const TClickAndTypeParams&>(*p);
    if (params.Placement != nullptr) ApplyClickAndType(doc, *params.Placement);
  })
                                           : TOperationBody());
}
