// The Insert commands of the Edit block: special characters and breaks, section breaks and
// the page-number fields.
#include <algorithm>
#include <utility>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Fragment.h"
#include "document/OperationBodies.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "foundation/CharClasses.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/Memory.h"
#include "foundation/Unicode.h"
#include "foundation/Options.h"
#include "document/FieldInstr.h"
#include "platform/Locale.h"
#include "platform/Sound.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/EditCommands.h"
#include "view/ui/DocForm.h"

namespace {

constexpr std::uint8_t ftNumPages = 26;

// The characters of 3000-3027: Windows-1252 bytes, the last three UTF-16.
constexpr std::uint16_t kSpecialCharacters[28] = {
    13,  11,  12,  9,   169, 174, 153, 160, 16,  31,  133, 151, 150,    39,
    145, 146, 147, 148, 171, 187, 132, 147, 15,  167, 182, 0x2003, 0x2002, 0x2005};

bool IsBreak(int k) { return k == 0 || k == 1 || k == 2 || k == 22; }

bool ReplaceSelOption() {
  const TOptions* o = Options();
  return o == nullptr || o->Edit.ReplaceSel;
}

// The Edit option FmtWithoutSel off for the guard's life.
class TFmtWithoutSelOff {
 public:
  TFmtWithoutSelOff() : options_(Options()) {
    if (options_ != nullptr) std::swap(saved_, options_->Edit.FmtWithoutSel);
  }
  ~TFmtWithoutSelOff() {
    if (options_ != nullptr) options_->Edit.FmtWithoutSel = saved_;
  }
  TFmtWithoutSelOff(const TFmtWithoutSelOff&) = delete;
  TFmtWithoutSelOff& operator=(const TFmtWithoutSelOff&) = delete;

 private:
  TOptions* options_;
  bool saved_ = false;
};

// Document flag 80 (the insertion counts as typing) for the guard's life.
class TCountsAsTyping {
 public:
  TCountsAsTyping(TDoc& doc, bool on) : doc_(doc), on_(on) {
    if (on_) doc_.SetFlag(dsCountsAsTyping, true);
  }
  ~TCountsAsTyping() {
    if (on_) doc_.SetFlag(dsCountsAsTyping, false);
  }
  TCountsAsTyping(const TCountsAsTyping&) = delete;
  TCountsAsTyping& operator=(const TCountsAsTyping&) = delete;

 private:
  TDoc& doc_;
  bool on_;
};

void InsertText(TDoc& doc, const TMemory& text, std::uint16_t flags) {
  TInsertTextParams params;
  params.Text = &text;
  params.Flags = flags;
  TFlagScope keepLanguage(doc, dsKeepTypingLanguage, true);
  doc.ExecuteOperation(ocInsertText, &params);
}

// One insertion of character k at the current selection (or caret); multi: one of several.
// AutoCorrect after a character inserted by a command, at the place of a break (the end of the
// text before it) or else at the caret after the character.
void AutoCorrectInserted(TDoc& doc, int k) {
  const TOptions* o = Options();
  if (o == nullptr || !o->Autocorrect.AsYouType || FindOperationBody(ocAutoCorrectTyped) == nullptr) return;
  if (k == 9 || k >= 25) return;  // the optional hyphen and the fixed spaces
  TAutoCorrectTypedParams params;
  params.Delimiter = static_cast<std::uint8_t>(kSpecialCharacters[k]);
  params.Position = doc.Caret;
  if (k == 0) {
    const TPar* before = doc.Par(doc.Caret.Par - 1);
    if (doc.Caret.Offset != 0 || before == nullptr) return;
    params.Position.Par = doc.Caret.Par - 1;
    params.Position.Offset = std::max(0, before->CharCount() - 1);
  } else if (IsBreak(k)) {
    if (doc.Caret.Offset == 0) return;
    params.Position.Offset = doc.Caret.Offset - 1;
  }
  const std::int32_t serial = doc.GetLastOperationSerial();
  doc.ExecuteOperation(ocAutoCorrectTyped, &params);
  if (doc.GetLastOperationSerial() != serial) platform::PlaySoundEvent(seAutoCorrect);
}

void InsertCharacterOnce(TDoc& doc, int k, bool multi) {
  TMemory text;
  std::uint16_t flags = 0;
  if (k >= 25) {
    text.AppendWord(kSpecialCharacters[k]);
    flags |= ieUtf16;
  } else {
    // A page or column break that would not start its paragraph comes after a paragraph end.
    if (k == 2 || k == 22) {
      const std::int32_t offset = doc.HasSingleRangeSelection() ? doc.Selection.First().Start.Offset : doc.Caret.Offset;
      if (offset >= 1) text.AppendByte(13);
    }
    text.AppendByte(static_cast<std::uint8_t>(kSpecialCharacters[k]));
  }
  TCountsAsTyping typing(doc, IsBreak(k));
  // A new paragraph after a list item keeps the item's character format when it keeps the
  // style. The marker is this insertion's own: nothing is left set for a later one.
  bool listParagraph = false;
  TCharFormat kept;
  if (k == 0) {
    const TDocPosition end = doc.HasSelection() ? doc.Selection.Last().End : doc.Caret;
    const TPar* par = doc.Par(end.Par);
    listParagraph = par != nullptr && par->Format.List != 0;
    if (listParagraph) {
      if (doc.HasSelection())
        doc.GetCharFormatAt(doc.Selection.First().Start, kept);
      else
        kept = doc.SelCharFormat;
    }
  }
  const TPar* before = doc.Par(doc.Caret.Par);
  const std::int32_t styleBefore = before != nullptr ? before->Format.ParStyle : -1;
  InsertText(doc, text, flags);
  if (listParagraph && !multi) {
    const TPar* after = doc.Par(doc.Caret.Par);
    if (after != nullptr && after->Format.ParStyle == styleBefore) {
      TFmtWithoutSelOff off;
      TFormatFontParams params;
      params.Fragment = &doc.Selection;
      params.Format = kept;
      doc.ExecuteOperation(ocFormatFont, &params);
    }
  }
  if (IsBreak(k) && !multi && TDocForm::TypingSoundsOn) platform::PlaySoundEvent(seBreak);
  if (!multi) AutoCorrectInserted(doc, k);
}

void InsertCharacter(TDoc& doc, int k) {
  if (doc.Selection.Count() < 2 || !ReplaceSelOption()) return InsertCharacterOnce(doc, k, false);
  // Into every range, the last first; the insertions undo as one step that restores the
  // multiple selection.
  const TCompoundFragment ranges = doc.Selection;
  const std::int32_t undoBefore = doc.UndoIndex;
  for (std::int32_t i = ranges.Count(); i-- > 0;) {
    const TDocRange& r = *ranges.GetRange(i);
    const std::int32_t undo = doc.UndoIndex;
    doc.SetSelection(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset, 2);
    InsertCharacterOnce(doc, k, true);
    if (doc.UndoIndex > undo && undo > undoBefore) editcommands::LinkToPrevious(doc);
  }
  if (doc.UndoIndex > undoBefore) {
    if (TOperation* first = doc.HistoryOperation(undoBefore + 1)) first->SelectionBefore = ranges;
  } else {
    doc.Selection = ranges;
  }
}

void InsertSectionBreak(TDoc& doc, int kind) {
  TMemory text;
  text.AppendByte(12);
  text.AppendByte(0);
  text.AppendByte(static_cast<std::uint8_t>(kind));
  {
    TCountsAsTyping typing(doc, true);
    InsertText(doc, text, 0);
  }
  if (TDocForm::TypingSoundsOn) platform::PlaySoundEvent(seBreak);
}

// The date and time letter-case choice: 0 as is, 1 upper, 2 lower, 3 first letter capital,
// 4 every word capitalised.
void ApplyLetterCase(WideString& text, std::int32_t choice, std::int32_t language) {
  const platform::LangId lang = static_cast<platform::LangId>(language);
  switch (choice) {
    case 1: text = platform::UpperCaseWide(text, lang); break;
    case 2: text = platform::LowerCaseWide(text, lang); break;
    case 3:
    case 4: {
      bool inWord = false;
      for (std::size_t i = 0; i < text.size(); ++i) {
        const bool word = platform::IsAlphaNumericWide(text[i]);
        if (word && !inWord && (choice == 4 || i == 0))
          text[i] = platform::UpperCaseWide(WideString(1, text[i]), lang)[0];
        inWord = word;
      }
      break;
    }
    default: break;
  }
}

// The DATE (31) or TIME (32) field with the format as its picture and the letter case as its
// format switch.
void InsertDateTimeField(TDoc& doc, const AnsiString& format, bool isDate, std::int32_t letterCase, std::int32_t language) {
  static const char* const kCaseSwitches[4] = {"Upper", "Lower", "FirstCap", "Caps"};
  AnsiString instruction = "\\@ \"" + QuoteFieldArgument(DateFormatToFieldPicture(format, language)) + "\"";
  if (letterCase >= 1 && letterCase <= 4) instruction += AnsiString(" \\* ") + kCaseSwitches[letterCase - 1];
  TInsertFieldParams params;
  params.FieldType = isDate ? 31 : 32;
  params.Arguments = &instruction;
  doc.ExecuteOperation(ocInsertField, &params);
}

// The current date or time in format index of the language, as a DATE or TIME field when dates
// update themselves, else as text whose spaces are nonbreaking.
// A French date inserted as text gets its ordinal endings ("1er") in superscript: AutoCorrect's
// ordinals rule runs after each word of the inserted text, undone with the insertion in one step,
// and the caret goes back to the end of the date.
void AutoCorrectFrenchDate(TDoc& doc, const TDocPosition& start, std::int32_t language) {
  constexpr std::uint8_t ordinalsRule = 8;
  if ((language & 0x3FF) != 12 || FindOperationBody(ocAutoCorrectAt) == nullptr) return;
  const TDocPosition end = doc.Caret;
  const TPar* par = doc.Par(end.Par);
  if (par == nullptr || end.Par != start.Par || end.Offset <= start.Offset || end.Offset >= par->CharCount()) return;
  auto delimiter = [&doc, &end](std::int32_t offset) {
    const std::uint8_t c = doc.Par(end.Par)->PlainText.Data()[offset];
    return c < 32 ? c != pcWideChar : IsWordSeparator(c);
  };
  bool changed = false;
  for (std::int32_t o = start.Offset + 1; o <= end.Offset; ++o) {
    if (delimiter(o - 1) || (o < end.Offset && !delimiter(o))) continue;
    TAutoCorrectAtParams params;
    params.Position = end;
    params.Position.Offset = o;
    params.Mode = ordinalsRule;
    const std::int32_t serial = doc.GetLastOperationSerial();
    doc.ExecuteOperation(ocAutoCorrectAt, &params);
    if (doc.GetLastOperationSerial() == serial) continue;
    if (TOperation* last = doc.HistoryOperation(doc.UndoIndex)) {
      last->UndoWithPrevious = 1;
      last->CaretAfter = end;
    }
    changed = true;
  }
  if (changed) doc.PlaceCaret(end, 0);
}

void InsertDateTime(TDoc& doc, std::int32_t language, std::int32_t index) {
  const TLangDateTimeFormatInfo& formats = DateTimeFormatInfo().GetLanguageInfo(language);
  const TOptions* o = Options();
  const std::int32_t letterCase = o != nullptr ? o->LastUsedDateTimeCaseFormat : 0;
  // The inserted text takes the date's language for the insertion only.
  editcommands::TInsertionLanguage insertionLanguage(doc, language);
  if (o != nullptr && o->UpdDtTm) {
    const bool isDate = index < DateFormatCountOf(DateTimeLanguageGroup(language));
    InsertDateTimeField(doc, formats.FormatOf(index), isDate, letterCase, language);
  } else {
    WideString text = FormatDateTimeInLanguage(AnsiToWide(formats.FormatOf(index)), language, CurrentDateTime());
    ApplyLetterCase(text, letterCase, language);
    for (WideChar& c : text)
      if (c == u' ') c = 0xA0;
    if (text.empty()) return;
    TMemory bytes;
    for (WideChar c : text) bytes.AppendWord(static_cast<std::uint16_t>(c));
    TInsertTextParams params;
    params.Text = &bytes;
    params.Flags = static_cast<std::uint16_t>(ieUtf16 | (editcommands::WiseCutPaste() ? ieSmartSpacing : 0));
    const TDocPosition start = doc.HasSelection() ? doc.Selection.First().Start : doc.Caret;
    doc.ExecuteOperation(ocInsertText, &params);
    AutoCorrectFrenchDate(doc, start, language);
  }
  platform::PlaySoundEvent(seDateTime);
}

// 3520 after the Date and Time dialog; 3540, 3560 and 4260-4300 in the typing language.
void InsertDateTime(TDoc& doc, TCommandId command) {
  std::int32_t language = doc.GetTypingLanguage();
  std::int32_t index = 0;
  if (command == cmDateAndTime) {
    if (!EditDialogServicesSlot.Get().ChooseDateTimeFormat(doc, language, index)) return;
  } else {
    const TLangDateTimeFormatInfo& formats = DateTimeFormatInfo().GetLanguageInfo(language);
    index = command == cmInsertCurrentDate ? formats.DefDateFmt : command == cmInsertCurrentTime ? formats.DefTimeFmt : command - 4260;
  }
  InsertDateTime(doc, language, index);
}

void InsertField(TDoc& doc, std::uint8_t type) {
  const AnsiString none;
  TInsertFieldParams params;
  params.FieldType = type;
  params.Arguments = &none;
  doc.ExecuteOperation(ocInsertField, &params);
}

}  // namespace

void TProgramCommandBodies::RunInsertCommand(TCommandId command, TDoc& doc, TCommandManager& manager) {
  if (command >= 3000 && command <= 3027) return InsertCharacter(doc, command - 3000);
  if (command >= 3080 && command <= 3083) return InsertSectionBreak(doc, command - 3080);
  if (command >= 4260 && command <= 4300) return InsertDateTime(doc, command);
  switch (command) {
    case cmDateAndTime:
    case cmInsertCurrentDate:
    case cmInsertCurrentTime: InsertDateTime(doc, command); break;
    case cmInsertPageNumber: InsertField(doc, ftPage); break;
    case cmInsertNumberOfPages: InsertField(doc, ftNumPages); break;
    case cmInsertSymbol: EditDialogServicesSlot.Get().ShowInsertSymbol(doc); break;
    case cmInsertHyperlink:
    case cmHlinkEdit: EditDialogServicesSlot.Get().ShowHyperlinkDialog(doc); break;
    default:
      if (!RunMoreInsertCommand(command, doc, manager)) RunListedObjectCommand(command, doc, manager);
      break;
  }
}
