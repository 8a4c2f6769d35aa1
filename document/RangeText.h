// Text of a range and what lies at a position: 8-bit and UTF-16 texts of spans (with the find
// dialog's notation for special characters), the display text of a paragraph, words, web
// addresses, file names, list enumerators and sentences. The TDoc operations are declared in
// Document.h; this header has the helpers they share with other code.
#pragma once

#include <cstdint>
#include <vector>

#include "document/DocumentFlags.h"
#include "foundation/CharClasses.h"
#include "platform/Core.h"

// Letters and digits of the ANSI code page: ASCII letters and digits, and the characters of
// the code page that have a case (IsAnsiHighAlphaNumeric: the test above ASCII).
bool IsAnsiHighAlphaNumeric(std::uint8_t c);
inline bool IsAnsiAlphaNumeric(std::uint8_t c) {
  return c < 128 ? ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9') : IsAnsiHighAlphaNumeric(c);
}

class TPar;
// Whether TDoc::FindUrlAt can find an address in the paragraph (it needs a full stop followed
// by a digit or two letters), and TDoc::FindFilePathAt a file path (it needs a full stop).
bool MayHoldUrl(const TPar& par);
bool MayHoldFilePath(const TPar& par);

// The file-name test: a known file extension (knownExtensions, sorted, compared without case;
// nullptr: the AutoCorrect list of the options), or a drive at the front.
bool LooksLikeFilePath(const AnsiString& text, const std::vector<AnsiString>* knownExtensions = nullptr);

// The separators of file-name detection: those of words up to the blank, above it the
// characters that are unsafe in file names.
TCharTable FilePathSeparators();
