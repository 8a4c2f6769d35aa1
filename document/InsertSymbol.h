// Inserting a symbol: a character by its code in a chosen font, at the caret or in place of
// the selection, as one operation (the Insert Symbol window, symbol hot keys, Alt codes).
#pragma once

#include <cstdint>

#include "platform/Core.h"

class TDoc;

// How the code of a symbol is read.
enum TSymbolCodeKind : std::uint8_t {
  sckUnicode = 0,   // a UTF-16 code
  sckCodePage = 1,  // a byte of the code page of the active keyboard layout's language (Alt+0 codes)
};

// The body of the insert-symbol operation: the character in the font, in the typing format
// otherwise. A character some code page holds goes in as a byte of that code page (the font in
// that code page's character set); any other as a UTF-16 character. A private-use character
// (U+E000..U+F8FF) stands in a SYMBOL field naming the character and the font.
void InsertSymbol(TDoc& doc, std::int32_t code, const AnsiString& fontName, std::uint8_t codeKind);

// Registers (or removes) the body of the insert-symbol opcode with the dispatcher. Its
// parameters: the font's table index, the code in decimal, and the code kind (2 or 0 for a
// UTF-16 code, 1 for a code-page byte).
void RegisterInsertSymbolBody(bool on);
