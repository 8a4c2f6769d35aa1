/*
 * Checks conversion between code page bytes and UTF-16 in both directions, along with the lookups
 * that choose a code page. Decode and Encode wrap the two converters, so the tests can compare
 * whole strings against literals. Table-driven cases cover known characters; the others cover
 * unmappable text, damaged bytes, refused code pages and the symbol page. The user language is
 * state that outlasts a call, so the test that changes it sets 0x0409 again at its end.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/Locale.h"

using namespace platform;

namespace {

// A refused conversion is recorded without stopping the test, and the caller still gets whatever
// is in out, so check the size before indexing the result.
WideString Decode(int cp, const std::string& bytes) {
  WideString out;
  EXPECT_TRUE(MultiByteToWide(cp, bytes, out)) << cp;
  return out;
}

std::string Encode(int cp, const WideString& text, bool* usedDefault = nullptr) {
  std::string out;
  EXPECT_TRUE(WideToMultiByte(cp, text, out, usedDefault)) << cp;
  return out;
}

}  // namespace

TEST(CodePage, SingleByteTablesMatchKnownBytes) {
  struct Case { int cp; unsigned char byte; char16_t unit; };
  // 1252 leaves 0x81 without a character, yet it must decode to U+0081 and return to the same
  // byte, not become U+FFFD.
  const Case cases[] = {
      {1252, 0x80, 0x20AC}, {1252, 0xE9, 0x00E9}, {1252, 0x9F, 0x0178}, {1252, 0x81, 0x0081},
      {1251, 0xC0, 0x0410}, {1251, 0xA8, 0x0401}, {1250, 0x8A, 0x0160}, {1250, 0xF8, 0x0159},
      {1253, 0xC1, 0x0391}, {1254, 0xD0, 0x011E}, {1255, 0xE0, 0x05D0}, {1256, 0xC7, 0x0627},
      {1257, 0xC0, 0x0104}, {1258, 0xDE, 0x0303}, {874, 0xA1, 0x0E01},  {10000, 0x80, 0x00C4},
      {10000, 0xDB, 0x20AC}, {437, 0xB0, 0x2591}, {866, 0x80, 0x0410}, {28605, 0xA4, 0x20AC},
  };
  for (const auto& c : cases) {
    WideString w = Decode(c.cp, std::string(1, static_cast<char>(c.byte)));
    ASSERT_EQ(w.size(), 1u) << c.cp;
    EXPECT_EQ(w[0], c.unit) << c.cp << " byte " << int(c.byte);
    EXPECT_EQ(Encode(c.cp, w), std::string(1, static_cast<char>(c.byte))) << c.cp;
  }
}

TEST(CodePage, DoubleBytePairsMatchKnownCharacters) {
  struct Case { int cp; std::string bytes; WideString text; };
  // Bytes B0 A1 appear under both 936 and 949 with different results. The last case mixes widths:
  // four bytes become three units.
  const Case cases[] = {
      {932, "\x82\xA0", u"\u3042"}, {932, "\x88\x9F", u"\u4E9C"}, {932, "\xB1", u"\uFF71"},
      {936, "\xB0\xA1", u"\u554A"}, {949, "\xB0\xA1", u"\uAC00"}, {950, "\xA4\x40", u"\u4E00"},
      {932, "A\x82\xA0z", u"A\u3042z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decode(c.cp, c.bytes), c.text) << c.cp;
    EXPECT_EQ(Encode(c.cp, c.text), c.bytes) << c.cp;
  }
  EXPECT_TRUE(IsDbcsLeadByte(932, 0x82));
  EXPECT_FALSE(IsDbcsLeadByte(932, 0x41));
  EXPECT_FALSE(IsDbcsLeadByte(932, 0xB1));  // half-width katakana is one byte
  EXPECT_TRUE(IsDbcsLeadByte(950, 0xA4));
  EXPECT_FALSE(IsDbcsLeadByte(1252, 0x82));
}

TEST(CodePage, EverySingleByteCodePageRoundTripsItsDefinedBytes) {
  for (int cp : {437, 850, 852, 866, 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258,
                 10000, 10006, 10007, 10029, 10081, 20866, 21866, 28591, 28592, 28595, 28597, 28605}) {
    ASSERT_TRUE(IsCodePageSupported(cp)) << cp;
    std::string all;
    // The counter is an int because an unsigned char could never reach 256. The string also holds
    // a NUL, so its length must come from push_back.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    WideString wide = Decode(cp, all);
    ASSERT_EQ(wide.size(), 256u) << cp;
    for (int b = 0; b < 256; ++b) {
      // U+FFFD marks a byte with no character here, so there is no way back to that byte.
      if (wide[b] == 0xFFFD) continue;
      EXPECT_EQ(Encode(cp, wide.substr(b, 1)), std::string(1, static_cast<char>(b))) << cp << " " << b;
    }
  }
}

TEST(CodePage, MissingCharactersBecomeOneQuestionMarkEach) {
  bool usedDefault = false;
  EXPECT_EQ(Encode(1252, u"a\u0416b", &usedDefault), "a?b");
  EXPECT_TRUE(usedDefault);
  // The flag is still true from the call above, so this also proves that a clean conversion clears
  // it.
  EXPECT_EQ(Encode(1252, u"abc", &usedDefault), "abc");
  EXPECT_FALSE(usedDefault);
  EXPECT_EQ(Encode(1252, u"x\U0001F600y"), "x?y");       // a pair is one character
  EXPECT_EQ(Encode(1252, u"x\xD800y"), "x?y");           // a lone surrogate
  EXPECT_EQ(Encode(932, u"x\U0001F600y", &usedDefault), "x?y");
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(Encode(1251, u"\u00E9"), "?");
}

TEST(CodePage, DamagedInputDecodesToReplacementCharacters) {
  EXPECT_EQ(Decode(1253, "\xD2\xFF"), u"\uFFFD\uFFFD");  // undefined in Greek
  EXPECT_EQ(Decode(20127, "a\x80"), u"a\uFFFD");
  WideString cut = Decode(932, "ab\x82");  // lead byte cut off by the end
  EXPECT_EQ(cut, u"ab\uFFFD");
  // The explicit length keeps the zero byte, which would otherwise end the literal. How many
  // replacements appear is left open, but the z must survive.
  WideString bad = Decode(936, std::string("\x81\x00z", 3));
  EXPECT_EQ(bad.back(), u'z');
  EXPECT_NE(bad.find(u'\uFFFD'), WideString::npos);
  EXPECT_EQ(Decode(65001, "a\xC3"), u"a\uFFFD");
}

TEST(CodePage, UnknownCodePagesAreRefused) {
  // Both outputs start non-empty, so finding them empty later shows that a refusal clears them.
  WideString w = u"x";
  std::string a = "x";
  EXPECT_FALSE(IsCodePageSupported(12345));
  EXPECT_FALSE(MultiByteToWide(12345, "abc", w));
  EXPECT_TRUE(w.empty());
  EXPECT_FALSE(WideToMultiByte(12345, u"abc", a));
  EXPECT_TRUE(a.empty());
  EXPECT_FALSE(IsCodePageSupported(1361));  // Johab: no converter
}

TEST(CodePage, SymbolCodePageUsesThePrivateArea) {
  EXPECT_EQ(Decode(CP_SYMBOL, "\x41\x0D"), u"\uF041\r");
  // Byte 0x41 pairs with U+F041 (0xF000 + 0x41), while the control 0x0D keeps its value. Plain
  // U+0041 lies outside that area and becomes a question mark.
  EXPECT_EQ(Encode(CP_SYMBOL, u"\uF041\r\u0041"), "A\r?");
}

TEST(CodePage, ProcessCodePageFollowsTheUserLanguage) {
  EXPECT_EQ(ResolveCodePage(CP_ACP), 1252);
  EXPECT_EQ(ResolveCodePage(CP_MACCP), 10000);
  SetUserDefaultLanguage(0x0419);
  EXPECT_EQ(ResolveCodePage(CP_ACP), 1251);
  // CP_ACP is resolved at the time of the call, so 0xC0 now reads as it does in 1251.
  EXPECT_EQ(Decode(CP_ACP, "\xC0"), u"\u0410");
  SetUserDefaultLanguage(0x0411);
  EXPECT_EQ(ResolveCodePage(CP_ACP), 932);
  SetUserDefaultLanguage(0x0439);  // Hindi has no ANSI code page
  EXPECT_EQ(ResolveCodePage(CP_ACP), 1252);
  SetUserDefaultLanguage(0x0409);
}

TEST(CodePage, CharsetTables) {
  struct Case { int charset, cp; };
  const Case cases[] = {{ANSI_CHARSET, 1252},       {EASTEUROPE_CHARSET, 1250},
                        {RUSSIAN_CHARSET, 1251},    {GREEK_CHARSET, 1253},
                        {TURKISH_CHARSET, 1254},    {HEBREW_CHARSET, 1255},
                        {ARABIC_CHARSET, 1256},     {BALTIC_CHARSET, 1257},
                        {VIETNAMESE_CHARSET, 1258}, {THAI_CHARSET, 874},
                        {SHIFTJIS_CHARSET, 932},    {GB2312_CHARSET, 936},
                        {HANGEUL_CHARSET, 949},     {CHINESEBIG5_CHARSET, 950},
                        {JOHAB_CHARSET, 1361},      {MAC_CHARSET, 10000},
                        {SYMBOL_CHARSET, CP_SYMBOL}};
  // Each pair must hold in both directions. Johab maps here even though its code page has no
  // converter.
  for (const auto& c : cases) {
    EXPECT_EQ(CodePageOfCharset(c.charset), c.cp) << c.charset;
    EXPECT_EQ(CharsetOfCodePage(c.cp), c.charset) << c.cp;
  }
  EXPECT_EQ(CodePageOfCharset(DEFAULT_CHARSET), 0);
  EXPECT_EQ(CodePageOfCharset(OEM_CHARSET), 0);
  EXPECT_EQ(CodePageOfCharset(99), 0);
  // No charset is reported as -1, since 0 is the value of ANSI_CHARSET.
  EXPECT_EQ(CharsetOfCodePage(437), -1);
  EXPECT_EQ(CharsetOfCodePage(65001), -1);
}
