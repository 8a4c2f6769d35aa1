// The Font commands that open a dialog or work with the pens and languages: the Font dialog,
// the Symbol font, proportional scaling, the language of the selection and of the document,
// the language history, the highlight and font-colour pens, and the toolbars' font and size
// boxes.
#include <QWidget>

#include "dialogs/DefaultLanguageDialog.h"
#include "dialogs/FontDialog.h"
#include "dialogs/ScaleFontDialog.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Statistics.h"
#include "foundation/Languages.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ProgramParts.h"

namespace {

QWidget* DialogParent() { return GetMainForm(); }

void RunFontDialogCommand(TDoc& doc) {
  const bool brush = FormatBrushActive();
  TCharFormat format = brush ? CharFormatClipboard().CharFormat : doc.SelCharFormat;
  format.Language = NotSet;
  if (!RunFontDialog(DialogParent(), format, brush ? fdoUndefinedMode : 0, brush ? 9100 : 9000)) return;
  ApplyCharFormatChange(doc, cmFont, format);
}

void ScaleFont(TDoc& doc) {
  std::int32_t percent = 100;
  if (!RunScaleFontDialog(DialogParent(), percent)) return;
  TStepCharAttributeParams params;
  params.Attribute = cfFontSize;
  params.Step = 2000 + percent;
  doc.ExecuteOperation(ocStepCharAttribute, &params);
}

void ChooseLanguage(TDoc& doc) {
  std::int32_t language = doc.SelCharFormat.Language;
  const std::int32_t old = language;
  if (!RunLanguageChooser(DialogParent(), "Language", 16000, language) || language == old) return;
  TFormatFontParams params;
  ClearCharFormat(params.Format);
  params.Format.Language = language;
  doc.UndoNameOverride = 40;  // "change language"
  doc.ExecuteOperation(ocFormatFont, &params);
  doc.SetFlag(dsCaretUnplaced, false);
}

// The pens: the colour the pen lays, or none where the selection already has it.
void ApplyPen(TDoc& doc, TCommandId command) {
  const TOptions* o = Options();
  const bool highlight = command == cmApplyHighlight;
  const std::int32_t pen = o == nullptr ? (highlight ? 0xFFFF : 0xFF0000) : highlight ? o->Internal.HiliteCol : o->Internal.FontCol;
  const int field = highlight ? cfHighlight : cfTextColor;
  TCharFormat format;
  ClearCharFormat(format);
  const bool selection = doc.HasSelection();
  format[field] = selection && doc.SelCharFormat[field] == pen ? AutoColor : pen;
  ApplyCharFormatChange(doc, command, format, highlight || !selection ? 1 : 0);
}

}  // namespace

bool HasMoreFontCommandBody(TCommandId command) {
  switch (command) {
    case cmFont:
    case cmSetFontFaceToSymbol:
    case cmProportionalFontScaling:
    case cmLanguage:
    case cmDefaultLanguage:
    case cmApplyHighlight:
    case cmApplyFontColor:
    case cmLnghistClearLanguageHistory:
    case cmOpenFontStyleBox:
    case cmOpenFontSizeListBox: return true;
    default: return false;
  }
}

bool RunMoreFontCommand(TCommandId command, TDoc& doc) {
  if (!HasMoreFontCommandBody(command)) return false;
  // The font and size boxes of the toolbars; nothing happens when no shown toolbar has one.
  if (command == cmOpenFontStyleBox || command == cmOpenFontSizeListBox) {
    ToolbarManager().OpenToolbarControl(command == cmOpenFontStyleBox ? cmSetFont : cmSetFontSize);
    return true;
  }
  AddEditingTime(doc);
  switch (command) {
    case cmFont: RunFontDialogCommand(doc); break;
    case cmSetFontFaceToSymbol: {
      const AnsiString symbol = "Symbol";
      CommandManager().ExecuteWithParam(cmSetFont, &symbol);
      break;
    }
    case cmProportionalFontScaling: ScaleFont(doc); break;
    case cmLanguage: ChooseLanguage(doc); break;
    case cmDefaultLanguage: RunDefaultLanguageDialog(DialogParent(), doc); break;
    case cmApplyHighlight:
    case cmApplyFontColor: ApplyPen(doc, command); break;
    case cmLnghistClearLanguageHistory: GetLangManager().History.clear(); break;
    default: break;
  }
  return true;
}
