// Code pages, Unicode and UTF-8: which Windows code page a character belongs to, the best code
// page of a text, cutting Unicode text into code-page runs, the program's UTF-8 encoder and
// decoder, conversions between languages, locales, code pages and character sets, the
// language tags of the office formats, and the Mac OS Roman translation of RTF files.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/FormatRecords.h"  // NotSet
#include "platform/CodePage.h"
#include "platform/Core.h"
#include "platform/Locale.h"

// The code page and GDI character set of 8-bit text that names none. Windows-1252 and
// ANSI_CHARSET until InitDefaultCodePage sets them from the user's language at start-up.
extern std::int32_t DefaultCodePage;
extern std::int32_t DefaultCharset;

// DefaultCodePage := GetLanguageCodePage(user language) (1252 when the language has none),
// DefaultCharset := GetLanguageCharset(user language, true).
void InitDefaultCodePage();

// On only while the DOCX and OpenDocument readers split text into runs: U+0096, U+0097 and
// U+00A0 then belong to no code page and join the run around them.
extern bool CodePageNeutralSpecials;

struct TCodePageDefaults {
  std::int32_t CodePage = 1252;
  std::int32_t Charset = platform::ANSI_CHARSET;
  bool NeutralSpecials = false;
};
// The given defaults and switch for the scope's life (the start-up ones unless told); those in
// effect before come back when it ends. They may be changed inside the scope.
class TCodePageScope {
 public:
  explicit TCodePageScope(const TCodePageDefaults& defaults = {});
  ~TCodePageScope();
  TCodePageScope(const TCodePageScope&) = delete;
  TCodePageScope& operator=(const TCodePageScope&) = delete;

 private:
  TCodePageDefaults saved_;
};

struct TLangStrAndIntCode {
  const char* Tag;
  std::int32_t Code;
};

// ISO 639-1 code to Windows primary language id, in byte order of the codes.
inline constexpr int IsoLanguageCodeCount = 70;
extern const TLangStrAndIntCode IsoLanguageCodes[IsoLanguageCodeCount];

// Locale tag to Windows locale id, in byte order of the tags (binary search).
inline constexpr int LocaleTagCount = 174;
extern const TLangStrAndIntCode LocaleTags[LocaleTagCount];

// A Mac OS Roman byte to its Windows-1252 byte.
extern const std::uint8_t MacRomanToAnsiTable[256];

// The language's default ANSI code page; 0 when unknown or Unicode-only.
int GetLanguageCodePage(int language);

// The GDI character set of the language's code page; 0 when it has none. With useSystem a
// result of 0 is replaced by the character set of the system's ANSI code page.
int GetLanguageCharset(int language, bool useSystem);

// The name of the locale's language in the user's language ("German (Germany)"), as 8-bit text
// in the default code page; empty when unknown.
void GetLanguageName(int locale, AnsiString& name);

// ANSI code page of a GDI character set, DefaultCodePage when unknown; and the reverse,
// DefaultCharset when unknown.
int CharsetToCodePage(int charset);
int CodePageToCharset(int codePage);

// The code page a UTF-16 unit belongs to (1250-1257 by table), or defaultCodePage.
int CodePageOfWideChar(WideChar c, int defaultCodePage);

// The code page most of the count units belong to (the lowest wins a tie); defaultCodePage
// when no unit has one.
int MostFrequentCodePage(const WideChar* text, int count, int defaultCodePage);

// Converts count units into count bytes of dest in MostFrequentCodePage(text, count,
// DefaultCodePage) and reports that code page (codePage may be null). Units the code page
// lacks, or that would need two bytes, become '?'.
void WideToAnsiBestCodePage(const WideChar* text, char* dest, int count, int* codePage);

// Cuts the count units into runs of one code page and converts each into dest, one byte per
// unit (dest[k] always belongs to text[k]; a unit that does not fit one byte becomes '?').
// runEnds gets the end of each run, runCodePages its code page as found (NotSet for a run of
// characters that belong to no code page; such a run is converted in DefaultCodePage).
void WideToAnsiRuns(const WideChar* text, char* dest, int count, std::vector<int>& runEnds,
                    std::vector<int>& runCodePages);

// Converts in the code page when the result takes no more bytes than the text has units:
// result holds the bytes and their number is returned. Otherwise, or for a code page that
// cannot be converted, the result is empty and 0 is returned.
int WideToAnsiInCodePage(const WideString& text, int codePage, AnsiString& result);

// Converts 8-bit text in the code page (one unit per byte in single-byte code pages; U+FFFD for
// undefined bytes). A code page that cannot be converted gives one U+FFFD per byte.
void AnsiToWideInCodePage(const AnsiString& text, int codePage, WideString& result);

// The same in DefaultCodePage.
WideString AnsiToWide(const AnsiString& text);
AnsiString WideToAnsi(const WideString& text);

// UTF-8 encoding of sourceBytes / 2 units: a surrogate pair as one four-byte sequence, a lone
// surrogate as U+FFFD. dest must have room for 3 bytes per unit. Returns the bytes written.
int WideToUtf8Buffer(const WideChar* source, char* dest, int sourceBytes);
void WideToUtf8(const WideString& text, AnsiString& result);
AnsiString WideToUtf8(const WideString& text);

// UTF-8 decoding. Four-byte sequences give surrogate pairs; three-byte encodings of surrogate
// halves (as older versions wrote them) are accepted, so a pair written that way reads back as
// the pair. A byte that starts no sequence, an overlong form or a sequence broken by a byte
// that does not continue it gives U+FFFD, and decoding goes on with the next byte that may
// start one. A sequence cut off by the end of the text ends the decoding.
void Utf8ToWide(const AnsiString& text, WideString& result);
WideString Utf8ToWide(const AnsiString& text);

// One UTF-8 sequence at s (s < end, *s >= 0x80). Length: the bytes of a whole sequence, whose
// code point is Code; or, when Code is 0xFFFD and Broken is set, the bytes to pass over (the
// byte that broke the sequence is not among them). Cut is set when the end came first.
// Surrogate halves in three-byte form are accepted unless noSurrogates.
struct TUtf8Sequence {
  std::uint32_t Code = 0xFFFD;
  int Length = 1;
  bool Broken = true;
  bool Cut = false;
};
TUtf8Sequence DecodeUtf8Sequence(const unsigned char* s, const unsigned char* end, bool noSurrogates);

// A language id from a tag: "de-DE" 1031, "de-XX" 0x407, "1033" 1033; 0 when none (also for a
// tag without "-" or with "-" before index 2).
int LanguageIdFromTag(const AnsiString& tag);

// The tag of a language id ("en-US" for 1033), or the id in decimal when the table has none.
void LanguageTagFromId(int id, AnsiString& tag);

// Translates count Mac OS Roman bytes into Windows-1252 bytes (source and dest may be the same).
void MacToAnsi(const char* source, char* dest, int count);
