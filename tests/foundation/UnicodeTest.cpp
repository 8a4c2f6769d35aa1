/*
 * Checks the conversions between UTF-16, single- and double-byte code pages, UTF-8 and Mac Roman,
 * along with the lookups between languages, charsets, code pages and language tags. Many functions
 * depend on the process-wide DefaultCodePage, DefaultCharset and CodePageNeutralSpecials, so tests
 * that change them do it under a scope that puts them back. Much of the checking is of the awkward
 * input: characters without a code page, broken sequences, lone surrogate halves, unknown ids and
 * zero lengths.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/Unicode.h"
#include "platform/CodePage.h"

namespace {

// Writes bytes as upper-case pairs with a space between them. The loop variable is unsigned so
// that b >> 4 stays within 0 to 15 for bytes from 0x80 up.
AnsiString Hex(const AnsiString& bytes) {
  static const char d[] = "0123456789ABCDEF";
  AnsiString out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += d[b >> 4];
    out += d[b & 15];
  }
  return out;
}

// Opens the scope with the values already in force, so nothing changes on entry and the test may
// then assign the globals freely. The user language is not saved: it is set to 0x0409 at the end,
// whatever it was before.
struct CodePageGuard {
  TCodePageScope codePages{{DefaultCodePage, DefaultCharset, CodePageNeutralSpecials}};
  ~CodePageGuard() { platform::SetUserDefaultLanguage(0x0409); }
};

}  // namespace

TEST(Unicode, CodePageOfCharacters) {
  struct Case { char16_t c; int cp; };
  // The fallback passed in is -7, which is no code page, so a character without one is easy to
  // tell. U+0450 and U+03CF lie in the Cyrillic and Greek blocks but are missing from 1251 and
  // 1253, so the block alone does not decide.
  const Case cases[] = {{0x00E9, 1252}, {0x0161, 1252}, {0x20AC, 1252}, {0x0159, 1250},
                        {0x0101, 1257}, {0x011F, 1254}, {0x03B1, 1253}, {0x0416, 1251},
                        {0x05D0, 1255}, {0x0627, 1256}, {0x4E00, -7},   {0x00A0, 1252},
                        {0x0096, 1252}, {0x0041, 1252}, {0x0450, -7},   {0x03CF, -7}};
  for (const auto& c : cases) EXPECT_EQ(CodePageOfWideChar(c.c, -7), c.cp) << std::hex << int(c.c);
  {
    // With neutral specials on, the no-break space and U+0096 and U+0097 give the fallback, while
    // the neighbouring U+00A1 still belongs to 1252.
    TCodePageScope neutral({.NeutralSpecials = true});
    EXPECT_EQ(CodePageOfWideChar(0x00A0, -7), -7);
    EXPECT_EQ(CodePageOfWideChar(0x0096, -7), -7);
    EXPECT_EQ(CodePageOfWideChar(0x0097, -7), -7);
    EXPECT_EQ(CodePageOfWideChar(0x00A1, -7), 1252);
  }
  // The scope has ended, so the flag is off again and the no-break space is back in 1252.
  EXPECT_FALSE(CodePageNeutralSpecials);
  EXPECT_EQ(CodePageOfWideChar(0x00A0, -7), 1252);
}

TEST(Unicode, MostFrequentCodePage) {
  WideString text = u"\u0416\u0436\u03B1\u03B2";  // two Cyrillic, two Greek letters
  // Two against two is a tie, and 1251 wins it here.
  EXPECT_EQ(MostFrequentCodePage(text.data(), 4, 0), 1251);
  WideString cjk = u"\u4E00\u4E01";
  // None of the characters has a code page, so the fallback is returned; the same happens below
  // for a length of zero.
  EXPECT_EQ(MostFrequentCodePage(cjk.data(), 2, 932), 932);
  WideString mixed = u"\u0416ab";
  // Two Latin letters outvote one Cyrillic letter.
  EXPECT_EQ(MostFrequentCodePage(mixed.data(), 3, 0), 1252);
  EXPECT_EQ(MostFrequentCodePage(mixed.data(), 0, 5), 5);
  char dest[4] = {};
  int cp = 0;
  WideToAnsiBestCodePage(text.data(), dest, 4, &cp);
  EXPECT_EQ(cp, 1251);
  // The Cyrillic letters become C6 and E6 in 1251; the Greek ones do not exist there and turn into
  // question marks, still one byte per unit.
  EXPECT_EQ(AnsiString(dest, 4), "\xC6\xE6??");
}

TEST(Unicode, RunsOfOneCodePage) {
  WideString text = u"Hello \u041C\u0438\u0440 ";
  // The function writes through a bare pointer, one byte per unit, so the buffer must have its
  // full size beforehand.
  AnsiString dest(text.size(), '\0');
  std::vector<int> ends, cps;
  WideToAnsiRuns(text.data(), dest.data(), static_cast<int>(text.size()), ends, cps);
  // Ends are exclusive: "Hello " covers units 0 to 5, the three Cyrillic letters 6 to 8, and the
  // last space is a 1252 run of its own.
  EXPECT_EQ(ends, (std::vector<int>{6, 9, 10}));
  EXPECT_EQ(cps, (std::vector<int>{1252, 1251, 1252}));
  EXPECT_EQ(dest, "Hello \xCC\xE8\xF0 ");

  // Characters of no code page: one run recorded as NotSet; a double-byte default code page
  // still gives one byte per unit.
  CodePageGuard guard;
  WideString cjk = u"\u4E00\u4E01\u4E02";
  AnsiString d2(3, '\0');
  WideToAnsiRuns(cjk.data(), d2.data(), 3, ends, cps);
  EXPECT_EQ(ends, std::vector<int>{3});
  EXPECT_EQ(cps, std::vector<int>{NotSet});
  EXPECT_EQ(d2, "???");
  DefaultCodePage = 936;
  WideToAnsiRuns(cjk.data(), d2.data(), 3, ends, cps);
  // In 936 these characters would take two bytes each, six in all, and overrun the three-byte
  // buffer.
  EXPECT_EQ(d2, "???");
  // Zero units must still clear both vectors, which hold the run of the previous call.
  WideToAnsiRuns(cjk.data(), d2.data(), 0, ends, cps);
  EXPECT_TRUE(ends.empty());
  EXPECT_TRUE(cps.empty());
}

TEST(Unicode, ConversionsInCodePages) {
  AnsiString a;
  // The result is the number of bytes written; 0 reports a failure and leaves the string empty.
  EXPECT_EQ(WideToAnsiInCodePage(u"\u0410\u0431", 1251, a), 2);
  EXPECT_EQ(a, "\xC0\xE1");
  EXPECT_EQ(WideToAnsiInCodePage(u"\u3042", 932, a), 0);  // needs two bytes for one unit
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(WideToAnsiInCodePage(u"abc", 4711, a), 0);
  WideString w;
  // 82 A0 is a lead byte and its trail byte, so three bytes give two units.
  AnsiToWideInCodePage("\x82\xA0x", 932, w);
  EXPECT_EQ(w, u"\u3042x");
  AnsiToWideInCodePage("\x80\xC0", 1252, w);
  EXPECT_EQ(w, u"\u20AC\u00C0");
  AnsiToWideInCodePage("ab", 4711, w);  // unknown code page
  EXPECT_EQ(w, u"\uFFFD\uFFFD");
  EXPECT_EQ(AnsiToWide("\xE9"), u"\u00E9");
  EXPECT_EQ(WideToAnsi(u"\u00E9\u0416"), "\xE9?");
}

TEST(Unicode, LanguagesAndCharsets) {
  CodePageGuard guard;
  EXPECT_EQ(GetLanguageCodePage(0x0419), 1251);
  // Language 0x0439 (Hindi) has no ANSI code page, which is reported as 0.
  EXPECT_EQ(GetLanguageCodePage(0x0439), 0);
  EXPECT_EQ(GetLanguageCharset(0x0419, false), 204);
  EXPECT_EQ(GetLanguageCharset(0x0411, false), 128);
  EXPECT_EQ(GetLanguageCharset(0x0439, false), 0);
  EXPECT_EQ(CharsetToCodePage(238), 1250);
  // Charset 1 means "default", so it follows the global; 437 has no charset of its own and gives
  // DefaultCharset.
  EXPECT_EQ(CharsetToCodePage(1), DefaultCodePage);
  EXPECT_EQ(CodePageToCharset(1253), 161);
  EXPECT_EQ(CodePageToCharset(437), DefaultCharset);
  AnsiString name;
  GetLanguageName(0x0407, name);
  EXPECT_EQ(name, "German (Germany)");
  GetLanguageName(0, name);
  EXPECT_TRUE(name.empty());

  InitDefaultCodePage();
  EXPECT_EQ(DefaultCodePage, 1252);
  EXPECT_EQ(DefaultCharset, 0);
  // InitDefaultCodePage derives both globals from the user language, so it is called again after
  // each change of language.
  platform::SetUserDefaultLanguage(0x0419);
  InitDefaultCodePage();
  EXPECT_EQ(DefaultCodePage, 1251);
  EXPECT_EQ(DefaultCharset, 204);
  EXPECT_EQ(GetLanguageCharset(0x0439, true), 204);  // the system's charset stands in
  EXPECT_EQ(CharsetToCodePage(99), 1251);
  platform::SetUserDefaultLanguage(0x0439);
  InitDefaultCodePage();
  // A user language without a code page falls back to 1252 instead of leaving 0 in the global.
  EXPECT_EQ(DefaultCodePage, 1252);
}

TEST(Unicode, Utf8Encoding) {
  struct Case { WideString text; const char* hex; };
  // U+20AC, for example, splits into the bits 0010, 000010 and 101100, which gives E2 82 AC. A
  // lone surrogate half has no valid encoding and is written as U+FFFD, EF BF BD.
  const Case cases[] = {
      {u"A", "41"},
      {u"\u00E9", "C3 A9"},
      {u"\u20AC", "E2 82 AC"},
      {u"\U0001F600", "F0 9F 98 80"},  // a pair as one four-byte sequence
      {u"\U0010FFFF", "F4 8F BF BF"},
      {WideString(1, char16_t(0xD83D)) + u"x", "EF BF BD 78"},  // lone high half
      {WideString(1, char16_t(0xDE00)), "EF BF BD"},            // lone low half
      {u"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(WideToUtf8(c.text)), c.hex);
  // The buffer form reads sourceBytes / 2 units.
  char buf[8] = {};
  // Three bytes hold one whole unit, so only 'a' is converted.
  EXPECT_EQ(WideToUtf8Buffer(u"ab", buf, 3), 1);
  EXPECT_EQ(buf[0], 'a');
}

TEST(Utf8Decoding, EdgeCases) {
  struct Case { const char* name; std::string bytes; WideString text; };
  // An invalid lead, an overlong form or a value above U+10FFFF costs one U+FFFD per byte, but a
  // good start broken off by ASCII costs one for the whole start, and the ASCII character is kept.
  // A sequence cut off by the end of input is dropped without a mark. Literals are split after
  // some escapes because a following letter such as 'b' would be read as another hex digit.
  const Case cases[] = {
      {"ascii", "abc", u"abc"},
      {"two bytes", "\xC3\xA9", u"\u00E9"},
      {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
      {"four bytes", "a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
      {"max", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"old pair halves", "\xED\xA0\xBD\xED\xB8\x80", u"\U0001F600"},
      {"lone half", "\xED\xA0\xBDx", WideString(1, char16_t(0xD83D)) + u"x"},
      {"stray continuation", "a\x80" "bcd", u"a\uFFFD" "bcd"},
      {"overlong two", "\xC0\xAF" "x", u"\uFFFD\uFFFDx"},
      {"overlong three", "\xE0\x80\xAF" "x", u"\uFFFD\uFFFD\uFFFDx"},
      {"overlong four", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"F5", "\xF5z", u"\uFFFDz"},
      {"broken by ascii", "\xE2\x82" "A", u"\uFFFDA"},
      {"broken at once", "\xC3" "A", u"\uFFFDA"},
      {"cut off at end", "ab\xE2\x82", u"ab"},
      {"cut four", "ab\xF0\x9F\x98", u"ab"},
      {"nul", std::string("a\0b", 3), WideString(u"a\0b", 3)},
      {"empty", "", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToWide(c.bytes), c.text) << c.name;
}

TEST(Utf8Decoding, RoundTripsEveryCharacter) {
  WideString all;
  // Takes the characters below U+10000 one by one and then steps by 97 to keep the test short. The
  // surrogate range is skipped, as lone halves do not survive the round trip.
  for (char32_t c = 1; c <= 0x10FFFF; c += (c < 0x10000 ? 1 : 97)) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (c < 0x10000) {
      all.push_back(static_cast<char16_t>(c));
    } else {
      // The 20 bits left after subtracting 0x10000 are split ten and ten: U+1F600 leaves 0xF600,
      // which gives D83D and DE00.
      all.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      all.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  EXPECT_EQ(Utf8ToWide(WideToUtf8(all)), all);
}

TEST(Unicode, LanguageTags) {
  // The strict comparison demands byte order and also rules out duplicate tags.
  for (int i = 1; i < LocaleTagCount; ++i) {
    EXPECT_LT(std::strcmp(LocaleTags[i - 1].Tag, LocaleTags[i].Tag), 0) << LocaleTags[i].Tag;
  }
  for (int i = 1; i < IsoLanguageCodeCount; ++i) {
    EXPECT_LT(std::strcmp(IsoLanguageCodes[i - 1].Tag, IsoLanguageCodes[i].Tag), 0);
  }
  struct Case { const char* tag; int id; };
  // An unknown region falls back to its language, as "de-QQ" does, but a bare "de" gives 0. A tag
  // made of digits is read as a decimal id unless it is too large, and letter case matters.
  const Case cases[] = {{"de-DE", 1031},     {"de-QQ", 0x407},   {"de", 0},        {"1033", 1033},
                        {"x-abc", 0},         {"kok-IN", 1111},   {"", 0},          {"12ab", 0},
                        {"es-ES-ts", 1034},   {"zu-ZA", 1077},    {"af-ZA", 1078},  {"qq-QQ", 0},
                        {"DE-DE", 0},         {"99999999999", 0}, {"sr-SP-Latn", 2074}};
  for (const auto& c : cases) EXPECT_EQ(LanguageIdFromTag(c.tag), c.id) << c.tag;
  AnsiString tag;
  LanguageTagFromId(1033, tag);
  EXPECT_EQ(tag, "en-US");
  LanguageTagFromId(9999, tag);
  // An id without a tag is written as its decimal number.
  EXPECT_EQ(tag, "9999");
  LanguageTagFromId(3082, tag);
  EXPECT_EQ(tag, "es-ES");
}

TEST(Unicode, MacRomanTranslation) {
  // The table agrees with the converters: each Mac byte and its Windows byte are the same
  // character wherever Windows-1252 has it.
  std::string mac;
  // Puts each byte value at its own index, so that position b in the converted strings belongs to
  // Mac byte b.
  for (int b = 0; b < 256; ++b) mac.push_back(static_cast<char>(b));
  std::string ansi(256, '\0');
  MacToAnsi(mac.data(), ansi.data(), 256);
  EXPECT_EQ(ansi.substr(0, 128), mac.substr(0, 128));
  // Mac bytes 80 to 83 are the letters Ä, Å, Ç and É.
  EXPECT_EQ(Hex(ansi.substr(0x80, 4)), "C4 C5 C7 C9");
  EXPECT_EQ(static_cast<unsigned char>(ansi[0xCA]), 0xA0);
  EXPECT_EQ(static_cast<unsigned char>(ansi[0xFC]), 0xB8);
  WideString fromMac, fromAnsi;
  AnsiToWideInCodePage(mac, 10000, fromMac);
  AnsiToWideInCodePage(ansi, 1252, fromAnsi);
  // Bytes that MacToAnsi leaves unchanged are passed over.
  for (int b = 0x80; b < 256; ++b) {
    // DB is the currency sign of the classic Mac table (the euro only since Mac OS 8.5).
    if (ansi[b] != mac[b] && b != 0xDB) {
      EXPECT_EQ(fromMac[b], fromAnsi[b]) << std::hex << b;
    }
  }
}
