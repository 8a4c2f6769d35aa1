/*
 * Builds a short tag stream holding one character and puts it in place of the selection. A code is
 * first settled as either a code-page byte or a wide character, since that choice also decides the
 * character set asked for with the font. The stream then carries the symbol's format, the
 * character and the typing format again. With several selected ranges the same insertion runs once
 * for each range, and the dispatcher reaches all this through a registered body that unpacks the
 * operation's parameters.
 */
#include "document/InsertSymbol.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/Fragment.h"
#include "document/OperationBodies.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/KeyboardLayouts.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"
#include "platform/CodePage.h"

namespace {

// Writes all fields, changed or not, so the result does not depend on the format in effect where
// the stream lands.
void AppendFormat(TMemory& stream, const TCharFormat& format) {
  for (int k = 0; k < CharFormatFieldCount; ++k) AppendTag(stream, static_cast<std::uint8_t>(k), format[k]);
}

int KeyboardCodePage() {
  // The low 16 bits of the layout handle are its language identifier. Without a layout manager, or
  // without a positive code page for the language, the default code page serves.
  if (const TLayoutManager* layouts = LayoutManager()) {
    const int codePage = GetLanguageCodePage(static_cast<int>(layouts->GetActiveLayout() & 0xFFFF));
    if (codePage > 0) return codePage;
  }
  return DefaultCodePage;
}

bool IsPrivateUse(std::int32_t code) { return code >= 0xE000 && code <= 0xF8FF; }

// The byte of the character in the code page; false when the code page lacks it.
bool ByteInCodePage(char16_t c, int codePage, std::uint8_t& byte) {
  AnsiString bytes;
  // Exactly one byte must come out, so a character needing a double-byte sequence is refused.
  // Converting back then catches a substitute such as '?' or a look-alike letter.
  if (WideToAnsiInCodePage(WideString(1, c), codePage, bytes) != 1) return false;
  WideString back;
  AnsiToWideInCodePage(bytes, codePage, back);
  if (back.size() != 1 || back[0] != c) return false;
  byte = static_cast<std::uint8_t>(bytes[0]);
  return true;
}

void InsertSymbolOnce(TDoc& doc, std::int32_t code, const AnsiString& fontName, std::uint8_t codeKind) {
  // This must come before the copy below, which supplies both the symbol's base format and the
  // format restored after it.
  doc.UpdateTypingFormat(doc.HasSelection() ? doc.Selection.First().Start : doc.Caret, true);
  const TCharFormat typing = doc.TypingFormat;
  int codePage = 0;
  std::uint8_t byte = 0;
  bool asByte = false;
  if (codeKind == sckCodePage) {
    codePage = KeyboardCodePage();
    // Only the low byte counts here: 0x1E9 gives 0xE9.
    byte = static_cast<std::uint8_t>(code & 0xFF);
    asByte = true;
  } else if (code < 128) {
    codePage = DefaultCodePage;
    byte = static_cast<std::uint8_t>(code);
    asByte = true;
  } else if (!IsPrivateUse(code)) {
    const char16_t c = static_cast<char16_t>(code);
    const int candidate = CodePageOfWideChar(c, DefaultCodePage);
    // The candidate is only a proposal. If the round trip fails, asByte stays false and the code
    // goes in as a wide-character tag.
    if (ByteInCodePage(c, candidate, byte)) {
      codePage = candidate;
      asByte = true;
    }
  }
  TCharFormat symbol = typing;
  // With no font manager or an empty name, the symbol keeps the typing font.
  if (TFontManager* fonts = FontManager(); fonts != nullptr && !fontName.empty())
    symbol.Font = fonts->FindOrAddFont(fontName, asByte ? CodePageToCharset(codePage) : platform::DEFAULT_CHARSET, false);

  TMemory stream;
  std::int32_t field = -1;
  if (IsPrivateUse(code)) {
    TOwnedPtr<TField> f = MakeField(fkField);
    f->FieldType = ftSymbol;
    f->Instruction = BuildSymbolInstruction(code, fontName);
    // The handle is taken while f still owns the field. Both extent tags carry it, and -1 means
    // that no field surrounds the character.
    field = doc.FieldHandles.Register(f.get());
    doc.PendingStreamFields.push_back(std::move(f));
    AppendTag(stream, tcExtentStart, field);
  }
  AppendFormat(stream, symbol);
  if (asByte)
    stream.AppendByte(byte);
  else
    AppendTag(stream, tcWideChar, code);
  // Ends the symbol's font right after the character, inside the field if there is one.
  AppendFormat(stream, typing);
  if (field >= 0) AppendTag(stream, tcExtentEnd, field);
  doc.ReplaceSelectionWithStream(stream, 0, 0);
}

}  // namespace

void InsertSymbol(TDoc& doc, std::int32_t code, const AnsiString& fontName, std::uint8_t codeKind) {
  // The code must fit one UTF-16 unit; zero, negative and larger values leave the document
  // untouched.
  if (code <= 0 || code > 0xFFFF) return;
  const TOptions* options = Options();
  const bool replaceSel = options == nullptr || options->Edit.ReplaceSel;
  if (doc.Selection.Count() <= 1 || !replaceSel) {
    InsertSymbolOnce(doc, code, fontName, codeKind);
    return;
  }
  // Into every range of the selection, the last first, so the ranges before keep their places.
  TCompoundFragment ranges;
  // A copy is needed because the loop overwrites the document's selection with one range at a
  // time.
  ranges.Assign(doc.Selection);
  IOperationServices& services = OperationServices();
  const bool progress = !services.MainWindowShowsProgress();
  if (progress) services.BeginProgress(FormatMessageText("Performing %s ...", {"insert symbol"}), ranges.Count());
  for (std::int32_t i = ranges.Count() - 1; i >= 0; --i) {
    const TDocRange r = *ranges.GetRange(i);
    doc.Selection.SetSingleRange(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset);
    doc.Caret = r.End;
    InsertSymbolOnce(doc, code, fontName, codeKind);
    if (progress) services.StepProgress();
  }
  if (progress) services.EndProgress();
}

void RegisterInsertSymbolBody(bool on) {
  if (!on) {
    RegisterOperationBody(ocInsertSymbol, nullptr);
    return;
  }
  RegisterOperationBody(ocInsertSymbol, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = static_cast<const TInsertSymbolParams&>(*p);
    // Text that does not start with a number gives 0, which InsertSymbol ignores.
    const std::int32_t code = static_cast<std::int32_t>(std::strtol(params.Characters.c_str(), nullptr, 10));
    TFontManager* fonts = FontManager();
    // A negative index gives an empty name, and so the typing font.
    const AnsiString font = fonts != nullptr && params.Font >= 0 ? fonts->FaceName(params.Font) : AnsiString();
    InsertSymbol(doc, code, font, params.Flags == 1 ? sckCodePage : sckUnicode);
  });
}
