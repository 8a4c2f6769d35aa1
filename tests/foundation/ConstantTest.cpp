/*
 * Pins down the constant text tables and the character-class tables, mostly by comparing chosen
 * rows or whole tables with literal values. Rows are reached by number, so the table tests also
 * guard row order: a row inserted or dropped in the middle shifts the later ones and fails a
 * check. The class tests run over all 256 byte codes. MakeCharTables hands back a table set for
 * one language id, while BuildCharTables changes the shared set behind functions such as
 * IsWordSeparator, so a test that switches the language has to switch it back. Non-ASCII text is
 * written as hex escapes of single bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "foundation/CharClasses.h"
#include "foundation/Constant.h"

namespace {

// The bytes of a member list written as text plus extra codes.
std::set<int> Members(const std::string& chars, std::initializer_list<std::pair<int, int>> ranges = {}) {
  std::set<int> s;
  // The loop variable is unsigned so that bytes from 0x80 up enter the set as 128 to 255. Where
  // char is signed, 0x93 would otherwise go in as -109 and match none of the codes tested.
  for (unsigned char c : chars) s.insert(c);
  // Both ends of a range belong to it: {17, 17} adds the one code 17, and {2, 5} adds four codes.
  for (auto [a, b] : ranges)
    for (int c = a; c <= b; ++c) s.insert(c);
  return s;
}

// Tries every byte code rather than just the listed ones, so an extra member fails as surely as a
// missing one. The failure message gives the class and the code.
template <typename Test>
void ExpectClass(const char* name, Test test, const std::set<int>& members) {
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(test(static_cast<unsigned char>(c)), members.count(c) == 1) << name << " code " << c;
}

}  // namespace

TEST(ConstantTables, DocumentFormatsInFormatOrder) {
  EXPECT_STREQ(DocFormatNames[0], "Rich Text Format");
  EXPECT_STREQ(DocFormatNames[3], "OpenDocument ODF");
  EXPECT_STREQ(DocFormatNames[6], "Plain Text");
  EXPECT_STREQ(DocFormatFilters[4], "Encrypted Documents (*.cod)|*.cod");
  EXPECT_STREQ(DocFormatFilters[6], "Text Files (*.txt)|*.txt");
  for (std::size_t i = 0; i < DocFormatFilters.size(); ++i) {
    // A filter is a label, one bar and a file pattern. A missing bar must end the test here,
    // because the next check searches from bar + 1.
    const char* bar = std::strchr(DocFormatFilters[i], '|');
    ASSERT_NE(bar, nullptr) << i;
    EXPECT_EQ(std::strchr(bar + 1, '|'), nullptr) << i;
  }
  // Short names match exactly, not ignoring case.
  EXPECT_EQ(FormatFromName("RTF"), 0);
  EXPECT_EQ(FormatFromName("DOCX"), 2);
  EXPECT_EQ(FormatFromName("TXT"), 6);
  EXPECT_EQ(FormatFromName("rtf"), -1);
  // The trailing blank is not trimmed away, so this is an unknown name like the empty one.
  EXPECT_EQ(FormatFromName("DOC "), -1);
  EXPECT_EQ(FormatFromName(""), -1);
  EXPECT_STREQ(TemplateKindNames[3], "Encrypted COD Documents");
  // Ties the two tables together: template kind 3 points to format 4, the row whose filter is
  // checked above as *.cod.
  EXPECT_EQ(TemplateKindFormats[3], 4);
  EXPECT_STREQ(TempFilePatterns[0], "~Qzl%d%s");
  EXPECT_STREQ(UrlSchemes[10], "prospero");
  EXPECT_STREQ(PictureExtensions[9], "tga");
}

TEST(ConstantTables, CodePageCharactersAreCp1252Bytes) {
  EXPECT_EQ(std::string(NoteMarkSymbols), std::string("\x2A\x86\x87\xA7"));
  // One byte for each letter. Saved as UTF-8, the same 15 capitals would take 30 bytes, and
  // folding a single char could not work.
  EXPECT_EQ(std::strlen(AccentedCapitals), 15u);
  EXPECT_EQ(FoldAccentedCapital('\xC9'), 'E');     // E acute
  EXPECT_EQ(FoldAccentedCapital('\xDB'), 'U');     // U circumflex
  EXPECT_EQ(FoldAccentedCapital('\xC3'), '\xC3');  // A tilde is not folded
  EXPECT_EQ(FoldAccentedCapital('a'), 'a');
  // The pieces are joined at run time because a hex escape takes in every hex digit after it:
  // written in one literal, \x93 would swallow the c of "curly". The same goes for \xE9 before
  // "diteur" below.
  EXPECT_EQ(std::string(QuoteStyleNames[0]), std::string("\x93") + "curly" + "\x94");
  EXPECT_EQ(std::string(QuoteStyleNames[2]), std::string("\x84") + "German" + "\x93");
  EXPECT_EQ(std::string(FrenchStyleNames[31]), std::string("En-t\xEA") + "te");
  EXPECT_EQ(std::string(FrenchStyleNames[37]), std::string("Adresse exp\xE9") + "diteur");
}

TEST(ConstantTables, BuiltInStyleNamesFollowWordsStyleNumbers) {
  struct Row {
    int index;
    const char* english;
    const char* french;
  };
  // Samples spread over the list, so that a shift anywhere before a sample shows up. The literal
  // in row 65 is split after \xE9 because the f of "faut" is itself a hex digit.
  const Row rows[] = {
      {0, "Normal", "Normal"},
      {9, "Heading 9", "Titre 9"},
      {19, "TOC 1", "TM 1"},
      {28, "Normal Indent", "Retrait normal"},
      {38, "Footnote Reference", "Appel de note de bas de page"},
      {47, "List", "Liste"},
      {56, "List Bullet 5", "Liste \xE0 puces 5"},
      {63, "Closing", "Salutations"},
      {65, "Default Paragraph Font",
       "Police par d\xE9"
       "faut"},
      {73, "Message Header", "En-t\xEAte de message"},
      {79, "Note Heading", "En-t\xEAte de message"},
      {85, "Hyperlink", "Lien hypertexte"},
      {91, "TOC Title", "Titre TM"},
  };
  for (const auto& r : rows) {
    EXPECT_STREQ(BuiltInStyleNames[static_cast<std::size_t>(r.index)], r.english) << r.index;
    EXPECT_STREQ(FrenchStyleNames[static_cast<std::size_t>(r.index)], r.french) << r.index;
  }
  for (std::size_t i = 0; i < BuiltInStyleNames.size(); ++i)
    EXPECT_STREQ(EnglishStyleNames[i], BuiltInStyleNames[i]) << i;
  // Every English name is unique (the French list names Note Heading like Message Header).
  std::set<std::string> names(BuiltInStyleNames.begin(), BuiltInStyleNames.end());
  // A set drops duplicates, so equal sizes mean that no name occurs twice.
  EXPECT_EQ(names.size(), BuiltInStyleNames.size());
}

TEST(ConstantTables, FieldTablesByFieldTypeNumber) {
  EXPECT_STREQ(FieldNames[0], "?");
  EXPECT_STREQ(FieldNames[2], "BOOKMARK");
  EXPECT_STREQ(FieldNames[33], "PAGE");
  EXPECT_STREQ(FieldNames[34], "=");
  EXPECT_STREQ(FieldNames[67], "INCLUDEPICTURE");
  EXPECT_STREQ(FieldNames[88], "HYPERLINK");
  EXPECT_STREQ(FieldNames[90], "LISTNUM");
  EXPECT_STREQ(FieldNames[91], "?");
  int unnamed = 0, displayed = 0;
  for (std::size_t i = 0; i < FieldNames.size(); ++i) {
    // The comparison is made first and its bool is added as 0 or 1. A "?" stands in the rows of
    // field type numbers without a name, such as 0 and 91, which keeps the later rows at their own
    // numbers.
    unnamed += std::strcmp(FieldNames[i], "?") == 0;
    displayed += FieldDisplayNames[i][0] != '\0';
  }
  // These totals cover the rows not sampled above: naming another field type, or giving one a
  // display name, means changing the count here.
  EXPECT_EQ(unnamed, 12);
  EXPECT_EQ(displayed, 26);
  EXPECT_STREQ(FieldDisplayNames[65], "Number of Current Section");
  EXPECT_STREQ(FieldDisplayNames[90], "List Element");
  EXPECT_STREQ(FieldDisplayNames[11], "");

  // Localised format switches read as their English word.
  EXPECT_STREQ(EnglishFieldFormatSwitch("FUSIONFORMAT"), "MERGEFORMAT");
  EXPECT_STREQ(EnglishFieldFormatSwitch("COMFORMATO"), "MERGEFORMAT");
  EXPECT_STREQ(EnglishFieldFormatSwitch("R\xD6MISCHGROSSBUCHSTABEN"), "ROMANUPPER");
  // The literal is split because the B of "BIGO" would be read as part of the hex escape.
  EXPECT_STREQ(EnglishFieldFormatSwitch("AR\xC1"
                                        "BIGO"),
               "ARABIC");
  // English words are found too and give themselves, so a caller need not know which language a
  // switch was written in.
  EXPECT_STREQ(EnglishFieldFormatSwitch("ALPHABETIC"), "ALPHABETIC");
  EXPECT_STREQ(EnglishFieldFormatSwitch("ORDTEXT"), "ORDTEXT");
  // Null means an unknown word. Lower case does not match, nor does a mere part of a word such as
  // UPPER, the tail of ROMANUPPER.
  EXPECT_EQ(EnglishFieldFormatSwitch("mergeformat"), nullptr);
  EXPECT_EQ(EnglishFieldFormatSwitch("UPPER"), nullptr);
}

TEST(ConstantTables, InsertableFieldsFallBackToTheFieldDisplayName) {
  EXPECT_EQ(InsertableFields[0].FieldCode, 15);
  EXPECT_STREQ(InsertableFieldDisplayName(InsertableFields[0]), "Document Title");
  EXPECT_STREQ(InsertableFields[7].Switch, "\\p");
  EXPECT_STREQ(InsertableFieldDisplayName(InsertableFields[7]), "Document Filename (including path)");
  EXPECT_STREQ(InsertableFields[23].Switch, "\\n");  // a backslash and n, not a line feed
  EXPECT_EQ(InsertableFields[23].FormatKinds, ifkStyleChoice);
  EXPECT_EQ(InsertableFields[21].FormatKinds, ifkBookmarkChoice);
  EXPECT_EQ(InsertableFields[24].FieldCode, 72);
  EXPECT_STREQ(InsertableFieldDisplayName(InsertableFields[24]), "Note Reference");
  EXPECT_STREQ(InsertableFields[11].Description,
               "The date and time when the document was last saved (\"Modified\" item in the \"Tools | Word "
               "Count...\" dialog)");
  // Many field types have an empty display name, number 11 for one, so an entry that falls back to
  // such a row would show up without a name. This loop catches it.
  for (const auto& f : InsertableFields) EXPECT_STRNE(InsertableFieldDisplayName(f), "") << f.FieldCode;
}

TEST(ConstantTables, UnicodeRangesAreOrderedBlocks) {
  EXPECT_EQ(UnicodeRanges[0].First, 0x20);
  EXPECT_EQ(UnicodeRanges[0].Last, 0x7F);
  EXPECT_STREQ(UnicodeRanges[1].Name, "Latin-1");
  EXPECT_STREQ(UnicodeRanges[9].Name, "Cyrillic Supplementary");
  EXPECT_EQ(UnicodeRanges[9].First, 0x500);
  EXPECT_EQ(UnicodeRanges.back().First, 0xFF00);
  EXPECT_EQ(UnicodeRanges.back().Last, 0xFFEF);
  for (std::size_t i = 0; i < UnicodeRanges.size(); ++i) {
    EXPECT_LE(UnicodeRanges[i].First, UnicodeRanges[i].Last) << i;
    // Each block must start after the previous one ends, so a character lies in one block at most.
    // Gaps are allowed. The first row has no predecessor, and i - 1 would wrap around there.
    if (i > 0) {
      EXPECT_GT(UnicodeRanges[i].First, UnicodeRanges[i - 1].Last) << i;
    }
  }
  struct Case {
    WideChar ch;
    const char* block;
  };
  // Includes 0xFFEF, the very last code of the last block, to show that the upper bound counts as
  // inside.
  const Case cases[] = {{u'A', "Basic Latin"},       {0x00E9, "Latin-1"},
                        {0x0627, "Arabic"},          {0x4E2D, "CJK Unified Ideographs"},
                        {0xD800, "High Surrogates"}, {0xFFEF, "Halfwidth and Fullwidth Forms"}};
  for (const auto& c : cases) {
    const int i = FindUnicodeRange(c.ch);
    // Stops before a -1 is cast to an unsigned index far outside the table. The cast to int prints
    // the character as a number.
    ASSERT_GE(i, 0) << int(c.ch);
    EXPECT_STREQ(UnicodeRanges[static_cast<std::size_t>(i)].Name, c.block);
  }
  EXPECT_EQ(FindUnicodeRange(0x1F), -1);    // below the blank
  EXPECT_EQ(FindUnicodeRange(0x07C0), -1);  // between Thaana and Devanagari
  EXPECT_EQ(FindUnicodeRange(0xFFFE), -1);
}

TEST(ConstantTables, ColoursAndSchemes) {
  EXPECT_STREQ(ColorNames[0].Name, "Black");
  // Read byte by byte from the low end, 0x003399 is red 0x99, green 0x33 and blue 0x00. With the
  // order reversed it would be a blue.
  EXPECT_EQ(ColorNames[1].Color, 0x003399u);  // Brown, red in the low byte
  EXPECT_STREQ(ColorNames[16].Name, "Red");
  EXPECT_EQ(ColorNames[16].Color, 0x0000FFu);
  EXPECT_STREQ(ColorNames[39].Name, "White");
  EXPECT_EQ(ColorNames[39].Color, 0xFFFFFFu);
  EXPECT_STREQ(ColorSchemeSlotNames[12], "Ruler New Tab Position");
  EXPECT_STREQ(BuiltInColorSchemes[0].Name, "Standard");
  EXPECT_STREQ(BuiltInColorSchemes[0].Scheme, "");
  EXPECT_STREQ(BuiltInColorSchemes[8].Name, "Sleepwalker's Fantasy");
  // Every scheme text is whole 8-digit hexadecimal colours, at most one per slot.
  for (std::size_t i = 1; i < BuiltInColorSchemes.size(); ++i) {
    const std::string s = BuiltInColorSchemes[i].Scheme;
    EXPECT_EQ(s.size() % 8, 0u) << BuiltInColorSchemes[i].Name;
    // The slots are numbered 0 to 12, which allows 13 colours or 104 digits. A shorter text is
    // accepted, but part of a colour is not.
    EXPECT_LE(s.size(), 13u * 8) << BuiltInColorSchemes[i].Name;
    EXPECT_EQ(s.find_first_not_of("0123456789ABCDEF"), std::string::npos) << BuiltInColorSchemes[i].Name;
  }
}

TEST(ConstantTables, InterfaceTextsKeepTheirRows) {
  EXPECT_STREQ(UnderlineNames[0], "not underline");
  EXPECT_STREQ(UnderlineNames[17], "thick long dash underline");
  EXPECT_STREQ(BreakNames[5], "Section Break (Odd Page)");
  EXPECT_STREQ(HeaderFooterNames[4], "First Page Header");
  EXPECT_STREQ(StatusBarFieldNames[12], "Writing speed");
  EXPECT_STREQ(AutoCorrectActionNames[0], "Replace\r\"%s\" with\r\"%s\"");
  EXPECT_STREQ(AutoCorrectActionNames[9], "Fraction - Format with super/sub script (\xBD)");
  EXPECT_STREQ(GoToTargetTexts[13], "&Enter endnote number");
  EXPECT_STREQ(NoIndividualHeaderFooterHints[4],
               "Section %d has no defined individual First Page header. The First page of Section %d is "
               "currently using the First Page header of %s. %s.");
  for (std::size_t i = 0; i < 12; ++i) {
    const std::string next = BrowseButtonHints[i], previous = BrowseButtonHints[i + 12];
    // rfind with position 0 tests whether the text starts with "Next ". It has to be an ASSERT,
    // since substr(5) throws on a text shorter than five characters.
    ASSERT_EQ(next.rfind("Next ", 0), 0u) << i;
    // The table holds twelve "Next" hints followed by their twelve "Previous" partners in the same
    // order, so the partner of row i is row i + 12.
    EXPECT_EQ(previous, "Previous " + next.substr(5)) << i;
  }
  // Row n of the alternatives joins n + 2 items.
  for (std::size_t n = 0; n < AlternativeListFormats.size(); ++n) {
    const std::string s = AlternativeListFormats[n];
    std::size_t count = 0;
    // Counts the placeholders, which must agree with the number of arguments given when the text
    // is formatted: two in row 0, three in row 1.
    for (std::size_t p = s.find("%s"); p != std::string::npos; p = s.find("%s", p + 1)) ++count;
    EXPECT_EQ(count, n + 2);
  }
  // The numbers 12 and 10 are Windows primary language numbers, the low ten bits of a language id:
  // 0x040C gives 12 for French and 0x0C0A gives 10 for Spanish.
  EXPECT_EQ(AutoCorrectLangSpecificFlags[0].Language, 12);
  EXPECT_EQ(AutoCorrectLangSpecificFlags[0].Value, 3);
  EXPECT_STREQ(AutoCorrectLangSpecificFlags[0].Description,
               "Replace \"ae\" with \"\xE6\", \"oe\" with \"\x9C\"");
  EXPECT_EQ(AutoCorrectLangSpecificFlags[1].Language, 10);
  EXPECT_EQ(SpellcheckLangSpecificFlags[0].Value, 1);
}

TEST(CharClasses, EveryClassHoldsExactlyItsMembers) {
  const TCharTables t = MakeCharTables(0x0409);
  // Turns a table into a test that ExpectClass can call; any nonzero entry means membership. The
  // returned lambda refers to the table without copying it, so t must outlive its use.
  const auto in = [](const TCharTable& table) { return [&table](unsigned char c) { return table[c] != 0; }; };
  // The blank has to stay the first character, because substr(1) below drops it to get the set
  // without blank.
  const std::string wordPunct =
      " !\"#$%()*+,-./:;<=>?@[\\]^_{|}~\x80\x82\x84\x85\x93\x94\x99\xA9\xAB\xAE\xBB";
  ExpectClass("word separators", in(t.WordSeparators), Members(wordPunct, {{2, 15}, {17, 17}, {19, 21}}));
  ExpectClass("word separators without blank", in(t.WordSeparatorsNoBlank),
              Members(wordPunct.substr(1), {{2, 15}, {17, 17}, {19, 21}}));
  ExpectClass("objects", in(t.ObjectChars), Members("", {{2, 8}}));
  ExpectClass("break and space", in(t.BreakAndSpaceChars), Members(" -", {{9, 9}, {14, 16}, {19, 21}}));
  ExpectClass("sentence ends", in(t.SentenceEnds), Members("!.?"));
  ExpectClass("blanks", in(t.Blanks), Members(" ", {{2, 9}, {12, 12}, {19, 21}}));
  ExpectClass("opening", in(t.OpeningDelimiters),
              Members(" #$(*+-/=@[^_{~\x80\x84\x93\xAB", {{2, 9}, {12, 13}, {19, 21}}));
  ExpectClass("closing", in(t.ClosingDelimiters),
              Members(" !%)*+,-./:;?@]^_}~\x82\x94\xBB", {{2, 9}, {12, 13}, {17, 17}, {19, 21}}));
  ExpectClass("opening 2", in(t.OpeningDelimiters2),
              Members(" #(*+-/=@[^_{~\x84\x93", {{2, 9}, {12, 13}, {19, 21}}));
  // Not simply a smaller copy of the first closing set: it lacks ! % : ? and 0xBB but has the
  // equals sign, which the first set does not.
  ExpectClass("closing 2", in(t.ClosingDelimiters2),
              Members(" )*+,-./;=@]^_}~\x82\x94", {{2, 9}, {12, 13}, {17, 17}, {19, 21}}));
  ExpectClass("digits", in(t.Digits), Members("0123456789"));
  std::set<int> rtf = Members("", {{32, 255}});
  // The backslash and braces are RTF syntax. 150, 151 and 160 are characters that
  // CharToSpecialCode turns into special codes, as the next test shows. The casts give the list a
  // single element type, which the loop needs.
  for (int c : {int('\\'), int('{'), int('}'), 150, 151, 160}) rtf.erase(c);
  ExpectClass("plain in RTF", in(t.RtfPlainChars), rtf);
  ExpectClass("unsafe in file names", in(t.UnsafeFileNameChars),
              Members("\"*/:<>?[\\]{|}\x84\x93\x94\xAB\xBB"));
  ExpectClass("quotes", in(t.QuoteChars), Members("\"'`\x84\xAB\xBB", {{145, 148}}));
  ExpectClass("inverted marks", in(t.InvertedMarks), Members("\xA1\xBF"));
  ExpectClass("non-text codes", in(t.NonTextCodes), Members("", {{2, 5}, {10, 11}, {16, 17}}));
}

TEST(CharClasses, MapsAndDigitValues) {
  const TCharTables t = MakeCharTables(0x0409);
  for (int c = 0; c < 256; ++c) {
    const auto i = static_cast<std::size_t>(c);
    const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
    EXPECT_EQ(t.LowerCaseMap[i], upper ? c + 32 : c) << c;
    // LetterMap doubles as a letter test: 'Q' and 'q' both give 'q', and anything but an ASCII
    // letter gives 0, where LowerCaseMap would return the code itself.
    EXPECT_EQ(t.LetterMap[i], upper ? c + 32 : lower ? c : 0) << c;
  }
  EXPECT_EQ(t.LowerCaseMap[0xC9], 0xC9);  // only ASCII letters are mapped
  int hexDigits = 0;
  for (std::size_t c = 0; c < 256; ++c) hexDigits += t.HexDigitValues[c] != 255;
  // Ten digits plus six letters in both cases; 255 marks every other code, as 0 is the value of a
  // real digit.
  EXPECT_EQ(hexDigits, 22);
  EXPECT_EQ(t.HexDigitValues['0'], 0);
  EXPECT_EQ(t.HexDigitValues['9'], 9);
  EXPECT_EQ(t.HexDigitValues['a'], 10);
  EXPECT_EQ(t.HexDigitValues['F'], 15);
  EXPECT_EQ(t.HexDigitValues['g'], 255);

  // The two maps are not inverses. Code 14 goes to 151 and back, but 13 and 15 both show as 150,
  // which leads back to 15, and 12 shows as 176 although it is 160 that leads to 12.
  const std::pair<int, int> shown[] = {{2, 182},  {4, 164},  {5, 164},  {12, 176},
                                       {13, 150}, {14, 151}, {15, 150}, {16, 45}};
  const std::pair<int, int> codes[] = {{9, 9},   {11, 7},   {12, 8},   {15, 6},  {16, 13},
                                       {31, 16}, {150, 15}, {151, 14}, {160, 12}};
  // Both tables start with zeros and are compared whole below, so a code not listed above must map
  // to 0.
  TCharTable wantShown{}, wantCodes{};
  for (auto [from, to] : shown) wantShown[static_cast<std::size_t>(from)] = static_cast<std::uint8_t>(to);
  for (auto [from, to] : codes) wantCodes[static_cast<std::size_t>(from)] = static_cast<std::uint8_t>(to);
  EXPECT_EQ(t.SpecialCodeToChar, wantShown);
  EXPECT_EQ(t.CharToSpecialCode, wantCodes);
}

TEST(CharClasses, SpanishInvertedMarksSeparateWords) {
  BuildCharTables(0x0C0A);  // Spanish (Spain), primary language 10
  EXPECT_TRUE(IsWordSeparator(0xBF));
  EXPECT_TRUE(IsWordSeparator(0xA1));
  EXPECT_TRUE(IsWordSeparatorNoBlank(0xBF));
  EXPECT_TRUE(IsOpeningDelimiter(0xBF));
  EXPECT_FALSE(IsOpeningDelimiter2(0xBF));  // the second sets stay as they are
  BuildCharTables(0x040C);                  // French
  // Building for another language must also take the Spanish additions out again, not just add its
  // own.
  EXPECT_FALSE(IsWordSeparator(0xBF));
  EXPECT_FALSE(IsOpeningDelimiter(0xA1));
  EXPECT_TRUE(IsInvertedMark(0xBF));
  // Puts the shared tables back to English for whatever runs next. The checks above are all
  // EXPECT, so a failed one does not skip this line.
  BuildCharTables(0x0409);
}

// Builds no tables itself and reads the shared ones as they stand. None of these codes is among
// the marks that Spanish adds.
TEST(CharClasses, WordSeparatorEdges) {
  for (int c = 2; c <= 15; ++c) EXPECT_TRUE(IsWordSeparator(static_cast<unsigned char>(c))) << c;
  EXPECT_FALSE(IsWordSeparator(16));
  EXPECT_FALSE(IsWordSeparator(18));
  EXPECT_FALSE(IsWordSeparator('&'));
  EXPECT_FALSE(IsWordSeparator('\''));
  EXPECT_TRUE(IsWordSeparator(' '));
  EXPECT_FALSE(IsWordSeparatorNoBlank(' '));
  EXPECT_EQ(LetterChar('Q'), 'q');
  EXPECT_EQ(HexDigitValue('c'), 12);
}

// A table with fewer rows than its size would leave null texts behind.
TEST(ConstantTables, NoRowIsMissing) {
  for (const auto& c : ColorNames) EXPECT_NE(c.Name, nullptr);
  for (const auto& s : BuiltInColorSchemes) EXPECT_NE(s.Name, nullptr);
  for (const auto& f : InsertableFields) EXPECT_NE(f.Description, nullptr);
  for (const auto& r : UnicodeRanges) EXPECT_NE(r.Name, nullptr);
  // Generic because tables of different lengths can be different types. It looks at the pointers
  // alone, so the empty texts in FieldDisplayNames pass.
  const auto all = [](const auto& table) {
    for (const char* s : table) EXPECT_NE(s, nullptr);
  };
  all(BuiltInStyleNames);
  all(FrenchStyleNames);
  all(FieldNames);
  all(FieldDisplayNames);
  all(FieldFormatSwitchWords);
  all(UnderlineNames);
  all(SpecialCharacterNames);
  all(FindSpecialItemNames);
  all(BrowseButtonHints);
  all(StatusBarFieldNames);
  all(AutoSpellcheckStatusTexts);
  all(NoIndividualHeaderFooterHints);
  all(GoToTargetTexts);
}
