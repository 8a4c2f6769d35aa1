/*
 * Pins down the RTF keyword table and the small byte helpers by exact results. The table's strict
 * order and its codes are checked against FindKeyword, fixed numbers and a std::map built from the
 * same names, and the lists of destination and private words hold codes from that table. The later
 * tests feed short literals to the control word parser, the hex routines, the text writers and the
 * signature check. The helpers work on bounded ranges, so several cases stop the range early to
 * show that bytes past its end do not count. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>

#include "docfiles/RTF.h"

namespace {

// A code is the index of its name, so one walk over the table checks the order, the lookup by name
// and the lookup by code together.
TEST(RtfKeywords, TableIsSortedLowerCaseAndEveryNameFindsItsCode) {
  ASSERT_EQ(RtfKeywordNames.size(), 449u);
  for (int code = 0; code < RtfKeywordCount; ++code) {
    const char* name = RtfKeywordNames[static_cast<std::size_t>(code)];
    const int length = static_cast<int>(std::strlen(name));
    ASSERT_GE(length, 1);
    ASSERT_LE(length, RtfMaxKeywordLength);
    // Lower-case letters; the one name with a digit, "private1", ends with it.
    for (int i = 0; i < length; ++i) {
      ASSERT_TRUE((name[i] >= 'a' && name[i] <= 'z') || (code == kw_private1 && i == 7 && name[i] == '1')) << name;
    }
    // Strictly less also rules out duplicates, so a name has one code and the map in
    // LookupAgreesWithAReferenceMap loses no entry.
    if (code > 0) {
      ASSERT_LT(std::strcmp(RtfKeywordNames[static_cast<std::size_t>(code - 1)], name), 0) << name;
    }
    EXPECT_EQ(FindKeyword(name, length), code) << name;
    EXPECT_EQ(TagStrs().NameLength(code), length);
    EXPECT_STREQ(TagStrs().Name(code), name);
  }
}

TEST(RtfKeywords, KnownCodes) {
  // The first and the last name, codes 0 and 448, mark both ends of the 449 entries. "a" begins
  // many names but is none itself, so it must give -1 and not the nearest entry.
  struct {
    const char* word;
    int code;
  } cases[] = {{"par", 267},  {"sect", 338}, {"u", 415},  {"field", 128}, {"pict", 284},
               {"zoomtofitpage", 448}, {"xe", 446}, {"aenddoc", 0}, {"a", -1}, {"b", 26}};
  for (const auto& c : cases) {
    EXPECT_EQ(FindKeyword(c.word, static_cast<int>(std::strlen(c.word))), c.code) << c.word;
  }
  // The kw_ constants are compared with plain numbers because a name inserted into the table
  // shifts the codes after it, and the constants must shift along.
  EXPECT_EQ(kw_par, 267);
  EXPECT_EQ(kw_zoomtofitpage, 448);
  EXPECT_EQ(kw_do, 107);
}

// Every name, its prefixes and near misses give what a plain sorted map gives.
TEST(RtfKeywords, LookupAgreesWithAReferenceMap) {
  std::map<std::string, int> reference;
  for (int code = 0; code < RtfKeywordCount; ++code) reference[RtfKeywordNames[static_cast<std::size_t>(code)]] = code;
  auto expected = [&](const std::string& w) {
    auto it = reference.find(w);
    return it == reference.end() ? -1 : it->second;
  };
  int checked = 0;
  for (const auto& [name, code] : reference) {
    // For "par" these are "pa", "para", "parz" and "pars". A one-letter name such as "b" also
    // yields the empty string, which the map does not hold, so -1 is expected.
    std::string probes[] = {name.substr(0, name.size() - 1), name + "a", name + "z", name + "s"};
    for (auto& p : probes) {
      EXPECT_EQ(FindKeyword(p.data(), static_cast<int>(p.size())), expected(p)) << p;
      ++checked;
    }
    // One letter at a time is replaced. Where the new letter equals the old one, as 'a' at index 1
    // of "par", the probe is the name itself and must still give its code.
    for (std::size_t i = 0; i < name.size(); ++i) {
      for (char d : {'a', 'm', 'z'}) {
        std::string p = name;
        p[i] = d;
        EXPECT_EQ(FindKeyword(p.data(), static_cast<int>(p.size())), expected(p)) << p;
      }
    }
  }
  // Only the four probes per name are counted, 449 * 4 = 1796, so the loop cannot pass by having
  // run over an empty table.
  EXPECT_GT(checked, 1000);
}

TEST(RtfKeywords, LookupRejectsWhatIsNotAFoldedWord) {
  EXPECT_EQ(FindKeyword("Par", 3), -1);  // callers fold first
  EXPECT_EQ(FindKeyword("", 0), -1);
  EXPECT_EQ(FindKeyword(nullptr, 3), -1);
  EXPECT_EQ(FindKeyword("1b", 2), -1);
  EXPECT_EQ(FindKeyword("p{", 2), -1);
  // One letter beyond a name of 19 letters must fail, while the same name at its exact length is
  // found.
  EXPECT_EQ(FindKeyword("listoverridestartatx", 20), -1);
  EXPECT_EQ(FindKeyword("listoverridestartat", 19), kw_listoverridestartat);
}

TEST(RtfKeywords, DestinationsPrivateWordsAndSlots) {
  ASSERT_EQ(RtfDestinationWords.size(), 94u);
  for (std::size_t i = 1; i < RtfDestinationWords.size(); ++i) EXPECT_LT(RtfDestinationWords[i - 1], RtfDestinationWords[i]);
  int count = 0;
  // Together with the strict order above, the equal count shows that the predicate accepts 94
  // codes over the whole table, as many as the list has entries.
  for (int code = 0; code < RtfKeywordCount; ++code) count += IsDestinationWord(code) ? 1 : 0;
  EXPECT_EQ(count, 94);
  for (int code : {kw_fonttbl, kw_colortbl, kw_stylesheet, kw_info, kw_field, kw_pict, kw_upr, kw_ud, kw_xe,
                   kw_aftncn, kw_autosavedorigname, kw_shppict, kw_nonshppict}) {
    EXPECT_TRUE(IsDestinationWord(code)) << RtfKeywordNames[static_cast<std::size_t>(code)];
  }
  // The braced list needs a single element type, hence the int{} around the keywords next to -1
  // and 449. Those two lie just outside the codes 0 to 448 and must give false.
  for (int code : {int{kw_par}, int{kw_b}, int{kw_u}, int{kw_clippybank}, int{kw_stloverrides}, -1, 449}) EXPECT_FALSE(IsDestinationWord(code));

  for (std::size_t i = 1; i < RtfPrivateWords.size(); ++i) EXPECT_LT(RtfPrivateWords[i - 1], RtfPrivateWords[i]);
  for (int code : {kw_deflangcoding, kw_autosavedorigname, kw_autosavedorigfmt, kw_clippybank, kw_dskparnr,
                   kw_dskcharnr, kw_sectfullsaved, kw_stloverrides, kw_zoomtofitpage}) {
    EXPECT_TRUE(IsPrivateWord(code));
  }
  // This name is a prefix of the private word deflangcoding and must not be taken for it.
  EXPECT_FALSE(IsPrivateWord(kw_deflang));

  // The plain and the right-hand words share a slot, 1 for headers and 3 for footers. Words that
  // merely look related, such as headery, give -1.
  struct {
    int code;
    int slot;
  } slots[] = {{kw_headerl, 0}, {kw_header, 1}, {kw_headerr, 1}, {kw_footerl, 2}, {kw_footer, 3},
               {kw_footerr, 3}, {kw_headerf, 4}, {kw_footerf, 5}, {kw_footnote, -1}, {kw_headery, -1}};
  for (const auto& s : slots) EXPECT_EQ(RtfHeaderFooterSlot(s.code), s.slot);
}

TEST(RtfKeywords, CharacterClasses) {
  for (int b = 0; b < 256; ++b) {
    // Class 0 is below 32, 3 is from 128 up, 2 is the backslash and the braces, and 1 is the rest,
    // including 127.
    int expected = b < 32 ? 0 : b >= 128 ? 3 : (b == '\\' || b == '{' || b == '}') ? 2 : 1;
    EXPECT_EQ(RtfCharClass[static_cast<std::size_t>(b)], expected) << b;
  }
  const std::uint8_t text[] = {'a', 'b', ' ', '~', '{', 0xE9, 0xFF, 'x'};
  // Both counters measure a run from the start and not a total: four plain characters precede the
  // brace, and the 'x' at the end is not added.
  EXPECT_EQ(CountRtfPlainChars(text, 8), 4);
  EXPECT_EQ(CountRtfPlainChars(text, 2), 2);
  EXPECT_EQ(CountRtfPlainChars(text, 0), 0);
  EXPECT_EQ(CountRtfHighChars(text + 5, 3), 2);
  EXPECT_EQ(CountRtfHighChars(text, 8), 0);
}

// End counts from the byte after the backslash and includes one blank that closes the word: "PAR
// x" ends at 4, "Par\x" at 3. GetParamValue gives 0 without a parameter and GetParamValueOr1 gives
// 1, which keeps "b" (on) apart from "b0" (off). A lone minus, as in "b-x", counts as a parameter
// of length 1 with value 0. Large numbers wrap modulo 2^32, so 4294967297 becomes 1 and 2147483648
// becomes INT_MIN.
TEST(RtfKeywords, ParseControlWordAndParameters) {
  struct Case {
    const char* input;  // the bytes after the backslash; the data ends with the string
    const char* folded;
    int length, end, paramLength;
    std::int32_t value, valueOr1;
  } cases[] = {
      {"Par\\x", "par", 3, 3, 0, 0, 1},
      {"PAR x", "par", 3, 4, 0, 0, 1},
      {"b0 x", "b", 1, 3, 1, 0, 0},
      {"b x", "b", 1, 2, 0, 0, 1},
      {"b -5", "b", 1, 2, 0, 0, 1},  // the blank ends the word; "-5" is text
      {"li-120 z", "li", 2, 7, 4, -120, -120},
      {"fs24", "fs", 2, 4, 2, 24, 24},
      {"u-3913?", "u", 1, 6, 5, -3913, -3913},
      {"b-x", "b", 1, 2, 1, 0, 0},
      {"fs4294967297", "fs", 2, 12, 10, 1, 1},
      {"fs2147483648", "fs", 2, 12, 10, INT_MIN, INT_MIN},
      {"dn-2147483648 ", "dn", 2, 14, 11, INT_MIN, INT_MIN},
      {"fs99999999999999999999", "fs", 2, 22, 20, static_cast<std::int32_t>(1661992959u), static_cast<std::int32_t>(1661992959u)},
  };
  for (const auto& c : cases) {
    std::string buf = c.input;
    TControlWord w;
    ParseControlWord(buf.data(), buf.data() + buf.size(), w);
    SCOPED_TRACE(c.input);
    EXPECT_EQ(std::string(w.Text, static_cast<std::size_t>(w.Length)), c.folded);
    EXPECT_EQ(w.Length, c.length);
    EXPECT_EQ(w.End, c.end);
    EXPECT_EQ(GetParamLength(w), c.paramLength);
    EXPECT_EQ(GetParamValue(w), c.value);
    EXPECT_EQ(GetParamValueOr1(w), c.valueOr1);
  }
  // The end is respected: nothing after the given range is looked at.
  char bounded[] = {'f', 's', '1', '2', '3'};
  TControlWord w;
  // The array has no terminating zero and the range covers 'f', 's' and '1', so the value is 1 and
  // not 123.
  ParseControlWord(bounded, bounded + 3, w);
  EXPECT_EQ(w.End, 3);
  EXPECT_EQ(GetParamValue(w), 1);
  // The same w is used again: an empty range has to reset Length and End instead of leaving the
  // earlier word in place.
  ParseControlWord(bounded, bounded, w);
  EXPECT_EQ(w.Length, 0);
  EXPECT_EQ(w.End, 0);
}

TEST(RtfKeywords, WordAndGroupStarts) {
  const char* s = "\\Bx";
  // The result is the folded letter, so 'B' gives 'b'. It is 0 when the letter lies outside the
  // range or when a quote follows the backslash.
  EXPECT_EQ(IsControlWordStart(s, s + 3), 'b');
  EXPECT_EQ(IsControlWordStart(s, s + 1), 0);
  const char* q = "\\'4";
  EXPECT_EQ(IsControlWordStart(q, q + 3), 0);
  const char* g = "{\\*\\x";
  EXPECT_TRUE(IsIgnorableGroupStart(g, g + 5));
  EXPECT_FALSE(IsIgnorableGroupStart(g, g + 2));
  const char* h = "{\\b";
  EXPECT_FALSE(IsIgnorableGroupStart(h, h + 3));
}

TEST(RtfKeywords, HexEscapesAndDigits) {
  {
    std::string s = "\\'41\\'42x";
    // Decoding happens in place and the result is the number of bytes not consumed: 9 bytes hold
    // two escapes of 4 and leave the 'x'. The decoded bytes gather at the front of the buffer.
    EXPECT_EQ(DecodeHexEscapes(s.data(), 9), 1);
    EXPECT_EQ(s.substr(0, 2), "AB");
  }
  {
    std::string s = "\\'aF\\'Af";
    EXPECT_EQ(DecodeHexEscapes(s.data(), 8), 0);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 0xAF);
    EXPECT_EQ(static_cast<unsigned char>(s[1]), 0xAF);
  }
  {
    std::string s = "\\'4g";
    EXPECT_EQ(DecodeHexEscapes(s.data(), 4), 4);
    EXPECT_EQ(s, "\\'4g");
    std::string t = "\\'41\\'4";  // the second escape does not fit in the available bytes
    EXPECT_EQ(DecodeHexEscapes(t.data(), 7), 3);
    EXPECT_EQ(t[0], 'A');
  }

  const char text[] = "0aFF1x";
  const char* cursor = text;
  std::uint8_t out[8] = {};
  // The cursor moves two characters per byte written. It stops at "1x", which is no pair of
  // digits, and in the calls below at the output limit or when half a pair is left in the range.
  EXPECT_EQ(HexToBytes(cursor, text + 6, out, 8), 2);
  EXPECT_EQ(out[0], 0x0A);
  EXPECT_EQ(out[1], 0xFF);
  EXPECT_EQ(cursor, text + 4);  // the lone digit is left
  cursor = text;
  EXPECT_EQ(HexToBytes(cursor, text + 6, out, 1), 1);
  EXPECT_EQ(cursor, text + 2);
  cursor = text;
  EXPECT_EQ(HexToBytes(cursor, text + 3, out, 8), 1);

  const std::uint8_t bytes[] = {0x00, 0xAB, 0x7F};
  // Two characters per byte and four per escape fill these buffers exactly, with no terminating
  // zero, so the strings are built with explicit lengths.
  char hex[6];
  BytesToHex(bytes, hex, 3);
  EXPECT_EQ(std::string(hex, 6), "00ab7f");
  char esc[12];
  WriteHexEscapes(bytes, esc, 3);
  EXPECT_EQ(std::string(esc, 12), "\\'00\\'ab\\'7f");
}

TEST(RtfKeywords, WriterForms) {
  AnsiString out;
  // Braces and the backslash get a backslash in front, while the high byte and the tab become hex
  // escapes.
  const char text[] = "a{b}\\c\xE9\t";
  AppendRtfText(out, text, sizeof text - 1);
  EXPECT_EQ(out, "a\\{b\\}\\\\c\\'e9\\'09");
  out.clear();
  // The code is written as a positive number even above 32767, 0xF0B7 as 61623, with '?' as the
  // substitute for readers without Unicode.
  AppendRtfUnicodeChar(out, 0xF0B7);
  AppendRtfUnicodeChar(out, 0x20AC);
  EXPECT_EQ(out, "\\u61623?\\u8364?");
}

TEST(RtfKeywords, Signature) {
  // The length comes from strlen, so the null pointer case below has to call IsRtfSignature
  // directly.
  auto sig = [](const char* s) {
    return IsRtfSignature(reinterpret_cast<const std::uint8_t*>(s), std::strlen(s));
  };
  EXPECT_TRUE(sig("{\\rtf1 "));
  EXPECT_TRUE(sig("{\\RTF1\\ansi"));
  EXPECT_TRUE(sig("{\\rTf1x"));
  EXPECT_FALSE(sig("{\\rtf"));  // 5 bytes
  EXPECT_FALSE(sig("{\\rtx1 "));
  EXPECT_FALSE(sig(" {\\rtf1"));
  EXPECT_FALSE(IsRtfSignature(nullptr, 10));
}

}  // namespace
