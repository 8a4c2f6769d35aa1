/*
 * Checks the keyboard side of the view: character codes typed as digits, input method text, typed
 * characters turned into code page bytes, key sounds, caret movement, popup list keys and clip
 * abbreviations. Functions that insert something get a TRecordingInsertion, which answers the font
 * search and keeps what was asked, so a test reads the outcome from its vectors. The other
 * functions take plain values and return a result, so most of their tests walk a table in a loop
 * and name the failing row. The recorder only accumulates, so a test that counts entries starts a
 * fresh one or allows for earlier calls.
 */
#include "view/KeyInput.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/CodePage.h"
#include "platform/KeyMap.h"

namespace {

using namespace view;

// Records what inserting by code asks; fonts have every character but those listed.
struct TRecordingInsertion : ICharacterInsertion {
  // Left empty, so that each search succeeds, unless a test wants the path on which no font has
  // the character.
  std::vector<char32_t> Missing;
  std::vector<std::u16string> Inserted;
  std::vector<AnsiString> Fonts;
  std::vector<TCodeMode> Modes;
  std::vector<AnsiString> Messages;
  int Refreshes = 0;
  // Filled before Missing is consulted, so failed searches are counted too and the order of the
  // searches can be checked.
  std::vector<char32_t> Searched;

  void RefreshTypingFormat() override { ++Refreshes; }
  AnsiString TypingFontName() override { return "Typing"; }
  // On failure font keeps the caller's value. On success it becomes "Found", which differs from
  // "Typing", so the recorded font tells whether a search or the typing font supplied it.
  bool FindFontForCharacter(char32_t c, AnsiString& font) override {
    Searched.push_back(c);
    for (char32_t m : Missing)
      if (m == c) return false;
    font = "Found";
    return true;
  }
  // The three vectors grow together, so index i in Inserted, Fonts and Modes describes the same
  // insertion.
  void InsertSymbol(const std::u16string& text, const AnsiString& font, TCodeMode mode) override {
    Inserted.push_back(text);
    Fonts.push_back(font);
    Modes.push_back(mode);
  }
  void ShowInformation(const AnsiString& text) override { Messages.push_back(text); }
};

TEST(KeyInputTest, CodesInsertTheirCharacterInTheRightFont) {
  // The rows with a single leading zero go through the ANSI code page. Their expected characters,
  // such as the euro sign for 0128, hold only when that is 1252, so on another system the test
  // stops here.
  ASSERT_EQ(platform::ResolveCodePage(platform::CP_ACP), 1252);
  struct TCase {
    const char* Code;
    std::u16string Text;
    const char* Font;
    TCodeMode Mode;
  };
  // The number of leading zeros picks the code page. 233 without a zero is OEM and gives a theta,
  // 0233 is ANSI and gives e acute, and 00233 is Unicode and gives the same letter, but in a font
  // that was searched for. After an X the same rule holds: XE9 is again 233 in OEM.
  const TCase cases[] = {
      {"0233", u"\u00E9", "Typing", TCodeMode::Ansi},     // ANSI code page, typing font
      {"233", u"\u0398", "Found", TCodeMode::Oem},        // code page 437's 233
      {"00233", u"\u00E9", "Found", TCodeMode::Unicode},
      {"1", u"\u263A", "Found", TCodeMode::Oem},          // the control glyphs
      {"31", u"\u25BC", "Found", TCodeMode::Oem},
      {"255", u"\u00A0", "Typing", TCodeMode::Oem},       // the OEM no-break space: typing font
      {"0128", u"\u20AC", "Typing", TCodeMode::Ansi},
      {"9786", u"\u263A", "Found", TCodeMode::Unicode},   // from 256 always Unicode
      {"X263A", u"\u263A", "Found", TCodeMode::Unicode},
      {"x00e9", u"\u00E9", "Found", TCodeMode::Unicode},
      {"XE9", u"\u0398", "Found", TCodeMode::Oem},        // hexadecimal, still OEM without a zero
      {"000065", u"A", "Found", TCodeMode::Unicode},
      {"65533", u"\uFFFD", "Found", TCodeMode::Unicode},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Code);
    // A fresh recorder for each code makes index 0 and the count of one refresh belong to this row
    // alone.
    TRecordingInsertion rec;
    ASSERT_TRUE(InsertCharacterByCode(c.Code, rec));
    // Stops before the indexing below, which would read past the end if nothing had been inserted.
    ASSERT_EQ(rec.Inserted.size(), 1u);
    EXPECT_EQ(rec.Inserted[0], c.Text);
    EXPECT_EQ(rec.Fonts[0], c.Font);
    EXPECT_EQ(rec.Modes[0], c.Mode);
    EXPECT_EQ(rec.Refreshes, 1);
  }
}

TEST(KeyInputTest, CodesOutsideTheRangeOrDamagedInsertNothing) {
  // One entry, the long run of zeros, is accepted; the loop tells it apart by its length. The
  // others fail for different reasons: no digits, value zero, a foreign character, a control code
  // outside the OEM form, a surrogate, a non-character or too large a number.
  const char* codes[] = {
      "",   "X",  "0",     "00",   "X00",  "12a",  "-5",   "XG1",  " 65",
      "031", "0001",  "0031", "00031", // control codes only in the OEM form
      "0256x", "65534", "65535", "0065534", "XFFFE", "XD800", "55296", "57343",  // non-characters, surrogates
      "999999999999",  // 12 digits saturate
      "X123456789",    // 9 hexadecimal digits saturate
      "0000000000000000000000000000000000000000000000000000000065",  // zeros are fine, but 00 then 0...: Unicode 65
  };
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    const auto parsed = ParseCharacterCode(code);
    // Only the entry padded with zeros is longer than 40 characters. It shows that leading zeros
    // do not count towards saturation: the value is still 65, although twelve nines are refused.
    if (std::string_view(code).size() > 40) {
      ASSERT_TRUE(parsed.has_value());
      EXPECT_EQ(parsed->Value, 65u);
      continue;
    }
    EXPECT_FALSE(parsed.has_value());
    TRecordingInsertion rec;
    EXPECT_FALSE(InsertCharacterByCode(code, rec));
    EXPECT_TRUE(rec.Inserted.empty());
    // A code that cannot be read fails silently. The message is kept for a valid code that no font
    // can show.
    EXPECT_TRUE(rec.Messages.empty());
  }
  // Two leading zeros choose the Unicode form, and the remaining digit gives the value 0, which is
  // no character to insert.
  EXPECT_FALSE(ParseCharacterCode("000").has_value());  // Unicode 0
}

TEST(KeyInputTest, NoFontGivesTheMessageWithTheTypedDigits) {
  TRecordingInsertion rec;
  // 0x263A is 9786 in decimal, so both codes below ask for this one missing character.
  rec.Missing = {0x263A};
  EXPECT_FALSE(InsertCharacterByCode("X263A", rec));
  EXPECT_FALSE(InsertCharacterByCode("009786", rec));
  ASSERT_EQ(rec.Messages.size(), 2u);
  // The message repeats the number in the base in which it was typed, without the X or the leading
  // zeros: X263A gives 263A, and 009786 gives 9786.
  EXPECT_EQ(rec.Messages[0], "Sorry but no font on your system has a character with code 263A.");
  EXPECT_EQ(rec.Messages[1], "Sorry but no font on your system has a character with code 9786.");
  EXPECT_TRUE(rec.Inserted.empty());
}

TEST(KeyInputTest, ImeTextInsertsPairsAsOneCharacterAndDropsLoneHalves) {
  TPendingImeText pending;
  // The literal is in pieces because a \x escape swallows all the hexadecimal digits that follow
  // it: joined up, the letters b and c would become part of the numbers before them. The text
  // holds a high half before b, a low half after it, a tab, and a high half at the very end.
  pending.Append(u"a\U0001F600\xD800" u"b\xDC00\x0009" u"c\xD83D");
  TRecordingInsertion rec;
  char32_t c = 0;
  while (pending.Next(c)) InsertImeCharacter(c, rec);
  ASSERT_EQ(rec.Inserted.size(), 4u);  // a, the emoji, b, c: the tab and the halves are not
  EXPECT_EQ(rec.Inserted[0], u"a");
  EXPECT_EQ(rec.Inserted[1], u"\U0001F600");
  EXPECT_EQ(rec.Inserted[2], u"b");
  EXPECT_EQ(rec.Inserted[3], u"c");
  // The searches are in the order of the text, so index 1 is the one after the letter a. Were the
  // pair handled by halves, a surrogate value would stand here.
  EXPECT_EQ(rec.Searched[1], char32_t(0x1F600));  // one font search for the whole character
  EXPECT_TRUE(rec.Messages.empty());
  // The high half that ended the text is not held back to wait for a partner in a later Append.
  EXPECT_TRUE(pending.Empty());

  // A character beyond the BMP that no font has: one message, with its decimal value.
  rec.Missing = {0x1F600};
  // The recorder is used again: its message list is still empty here, so the count of one below
  // belongs to this character.
  pending.Append(u"\U0001F600");
  ASSERT_TRUE(pending.Next(c));
  EXPECT_FALSE(InsertImeCharacter(c, rec));
  ASSERT_EQ(rec.Messages.size(), 1u);
  // 128512 is 0x1F600 in decimal; input method text has no typed digits that the message could
  // repeat.
  EXPECT_EQ(rec.Messages[0], "Sorry but no font on your system has a character with code 128512.");
}

TEST(KeyInputTest, ALongCommitIsTakenWholeWithoutSplittingPairs) {
  std::u16string commit;
  // U+20000 lies beyond the BMP and takes two UTF-16 units, so a cut at an odd unit would break a
  // pair.
  for (int i = 0; i < 50000; ++i) commit += u"\U00020000";  // 100,000 units
  TPendingImeText pending;
  pending.Append(commit);
  char32_t c = 0;
  int count = 0;
  while (pending.Next(c)) {
    // A broken pair would come out as some other value or go missing, which this check and the
    // count after the loop catch.
    ASSERT_EQ(c, char32_t(0x20000));
    ++count;
  }
  EXPECT_EQ(count, 50000);
  pending.Append(u"z");  // the buffer starts afresh
  ASSERT_TRUE(pending.Next(c));
  EXPECT_EQ(c, U'z');
}

TEST(KeyInputTest, TypedCharactersGoAsBytesOnlyWhenTheCodePageHasThem) {
  // Bytes is filled only when Unicode is false, while Wide holds the accepted text in both cases.
  // Unicode false with both strings empty means that nothing is left to type, as for a control
  // character.
  struct TCase {
    std::u16string Text;
    int CodePage;
    bool Unicode;
    AnsiString Bytes;
    std::u16string Wide;
  };
  // The same letter can go either way: U+0436 is the byte E6 under 1251 but has no place in 1252,
  // so there it stays Unicode. The question mark row shows that a genuine '?' is not mistaken for
  // a failed conversion.
  const TCase cases[] = {
      {u"a", 1252, false, "a", u"a"},
      {u"\u00E9", 1252, false, "\xE9", u"\u00E9"},
      {u"\u20AC", 1252, false, "\x80", u"\u20AC"},
      {u"\u0436", 1252, true, "", u"\u0436"},      // Cyrillic in a Western document
      {u"\u0436", 1251, false, "\xE6", u"\u0436"},
      {u"\u0142", 1252, true, "", u"\u0142"},      // no best-fit 'l'
      {u"\u6F22", 1252, true, "", u"\u6F22"},
      {u"\u6F22", 936, true, "", u"\u6F22"},       // a double-byte code page: never one byte
      {u"\U0001F600", 1252, true, "", u"\U0001F600"},
      {u"?", 1252, false, "?", u"?"},
      {u"e\u0301", 1252, true, "", u"e\u0301"},    // a composed pair stays together
      {u"\x01", 1252, false, "", u""},              // Ctrl+A's control character
      {u"\x7F", 1252, false, "", u""},
      {u"\xD800x\xDC00", 1252, false, "x", u"x"},  // lone halves left out
  };
  for (const TCase& c : cases) {
    // The first unit is printed as a number, since several rows hold characters that a console may
    // not show; no row has an empty text, so index 0 exists.
    SCOPED_TRACE(testing::Message() << "code page " << c.CodePage << " unit " << int(c.Text[0]));
    const TTypedText typed = TypedText(c.Text, c.CodePage);
    EXPECT_EQ(typed.Unicode, c.Unicode);
    EXPECT_EQ(typed.Bytes, c.Bytes);
    EXPECT_EQ(typed.Wide, c.Wide);
  }
}

TEST(KeyInputTest, KeystrokeSounds) {
  // Digits count up from 12200 and letters from 12100 regardless of case, so 'z' is 12100 + 25. A
  // character outside these groups, such as 0xE9, gets the general 12000.
  EXPECT_EQ(KeystrokeSoundEvent(' '), 12300);
  EXPECT_EQ(KeystrokeSoundEvent('0'), 12200);
  EXPECT_EQ(KeystrokeSoundEvent('9'), 12209);
  EXPECT_EQ(KeystrokeSoundEvent('A'), 12100);
  EXPECT_EQ(KeystrokeSoundEvent('z'), 12125);
  EXPECT_EQ(KeystrokeSoundEvent(0xE9), 12000);
}

TEST(KeyInputTest, TheNavigationTable) {
  using namespace platform;
  constexpr std::uint8_t S = kShiftBit, A = kAltBit, C = kCtrlBit;
  struct TCase {
    int Vk;
    std::uint8_t Mods;
    bool Selection;
    bool HeaderFooter;
    TNavMove Move;
    bool Extend;
  };
  // Alt with an arrow is left to others, even with Ctrl or Shift. A plain Left or Right with a
  // selection goes to the selection's end on that side, while with Shift it moves by one character
  // and extends. Up and Down follow the layout, but the story when Shift is held or a header or
  // footer is edited.
  const TCase cases[] = {
      {VK_LEFT, A, false, false, TNavMove::NotConsumed, false},
      {VK_RIGHT, A | S, true, false, TNavMove::NotConsumed, false},
      {VK_DOWN, A | C, false, false, TNavMove::NotConsumed, false},
      {VK_LEFT, C, false, false, TNavMove::PrevWordStart, false},
      {VK_RIGHT, C | S, false, false, TNavMove::NextWordStart, true},
      {VK_LEFT, 0, true, false, TNavMove::SelectionStart, false},
      {VK_RIGHT, 0, true, false, TNavMove::SelectionEnd, false},
      {VK_LEFT, S, true, false, TNavMove::PrevChar, true},
      {VK_RIGHT, 0, false, false, TNavMove::NextChar, false},
      {VK_UP, C, false, false, TNavMove::ParStart, false},
      {VK_DOWN, C | S, false, false, TNavMove::NextParStart, true},
      {VK_UP, 0, false, false, TNavMove::LineAboveInLayout, false},
      {VK_DOWN, 0, true, false, TNavMove::LineBelowInLayout, false},
      {VK_UP, S, false, false, TNavMove::PrevLineInStory, true},
      {VK_DOWN, 0, false, true, TNavMove::NextLineInStory, false},
      {VK_HOME, C, false, false, TNavMove::StoryStart, false},
      {VK_HOME, S, true, false, TNavMove::LineStart, true},
      {VK_END, C | S, false, false, TNavMove::StoryEnd, true},
      {VK_END, 0, true, false, TNavMove::LineEnd, false},
      {VK_PRIOR, 0, false, false, TNavMove::PageUp, false},
      {VK_NEXT, S, false, false, TNavMove::PageDown, true},
      {VK_TAB, 0, false, false, TNavMove::NotConsumed, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Vk << " mods " << int(c.Mods));
    const TNavStep step = NavigationStep(c.Vk, c.Mods, c.Selection, c.HeaderFooter);
    EXPECT_EQ(step.Move, c.Move);
    EXPECT_EQ(step.Extend, c.Extend);
    // Holds for the rows of this table; the lock keys checked further down have a move of their
    // own and still are not consumed.
    EXPECT_EQ(step.Consumed, c.Move != TNavMove::NotConsumed);
  }
  // Ctrl with the page keys gives a command number instead of a caret move, and the Shift and
  // selection of the second call do not change that.
  const TNavStep browse = NavigationStep(VK_NEXT, C, false, false);
  EXPECT_EQ(browse.Move, TNavMove::Command);
  EXPECT_EQ(browse.Command, 4226);
  EXPECT_EQ(NavigationStep(VK_PRIOR, C | S, true, false).Command, 4225);

  // A lock key reports a sound and a state bit, yet Consumed stays false, so the key can still
  // take its normal effect.
  const TNavStep caps = NavigationStep(VK_CAPITAL, 0, false, false);
  EXPECT_EQ(caps.Move, TNavMove::LockKey);
  EXPECT_FALSE(caps.Consumed);
  EXPECT_EQ(caps.SoundEvent, 12420);
  EXPECT_EQ(caps.State, 0x200000u);
  EXPECT_EQ(NavigationStep(VK_NUMLOCK, S, false, false).SoundEvent, 12430);
  // The optional fifth argument turns the lock key handling off for Num Lock.
  EXPECT_EQ(NavigationStep(VK_NUMLOCK, 0, false, false, true).Move, TNavMove::NotConsumed);

  EXPECT_TRUE(IsBackwardKey(VK_PRIOR) && IsBackwardKey(VK_HOME) && IsBackwardKey(VK_LEFT) && IsBackwardKey(VK_UP));
  EXPECT_FALSE(IsBackwardKey(VK_NEXT) || IsBackwardKey(VK_END) || IsBackwardKey(VK_RIGHT) || IsBackwardKey(VK_DOWN));
  // 33 and 40 are the two ends of the accepted range and 32 and 41 the values just outside it,
  // which catches a bound that is off by one.
  EXPECT_TRUE(IsNavigationKey(33) && IsNavigationKey(40));
  EXPECT_FALSE(IsNavigationKey(32) || IsNavigationKey(41));
}

}  // namespace

TEST(KeyInputTest, PopupListKeysMoveTheHighlightAndGoRound) {
  using namespace platform;
  // Ten entries, four shown, the highlight on the third.
  const struct {
    // A page step is one less than the entries shown, so one stays in view: with four shown, 2
    // goes to 5 and 5 to 2. Page steps stop at the ends (8 gives 9), while Up and Down go round.
    // -1 means that the key does not move the highlight.
    int vk;
    std::int32_t index;
    std::int32_t expected;
  } cases[] = {
      {VK_NEXT, 2, 5},  {VK_NEXT, 8, 9},  {VK_PRIOR, 5, 2}, {VK_PRIOR, 1, 0}, {VK_HOME, 7, 0},
      {VK_END, 2, 9},   {VK_UP, 0, 9},    {VK_UP, 4, 3},    {VK_DOWN, 9, 0},  {VK_DOWN, 3, 4},
      {VK_LEFT, 3, -1}, {VK_RETURN, 3, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(view::PopupListIndex(c.vk, c.index, 10, 4), c.expected) << c.vk << " " << c.index;
  // An empty list has nothing to go round to, so even Down gives -1.
  EXPECT_EQ(view::PopupListIndex(VK_DOWN, 0, 0, 4), -1);
}

TEST(KeyInputTest, ClipAbbreviationsNeedOneToThreeAsterisksAndEnoughLetters) {
  // The more asterisks, the fewer letters are needed: one asks for three letters, since *ab fails,
  // two also fail with ab, and three are content with none. Four asterisks are no abbreviation at
  // all. In "a*b *cde" the last asterisk counts.
  const struct {
    const char* text;
    int stars;  // 0: no list
    const char* abbreviation;
  } cases[] = {
      {"see *log", 1, "log"}, {"**ab", 0, ""},     {"**abc", 2, "abc"}, {"***", 3, ""},
      {"x ***q", 3, "q"},     {"****logo", 0, ""}, {"no stars", 0, ""}, {"*ab", 0, ""},
      {"a*b *cde", 1, "cde"},
  };
  for (const auto& c : cases) {
    const std::string_view text(c.text);
    // The caret is put at 100, right after the text, so positions are counted back from there: in
    // "see *log" the asterisk is 4 characters before it, giving a Start of 96, and in "**abc" it
    // is 100 - 4 - 1 = 95.
    const auto found = view::FindClipAbbreviation(text, 100);
    if (c.stars == 0) {
      EXPECT_FALSE(found.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(found.has_value()) << c.text;
    EXPECT_EQ(found->Stars, c.stars) << c.text;
    EXPECT_EQ(found->Abbreviation, c.abbreviation) << c.text;
    // The range to replace starts at the first asterisk.
    EXPECT_EQ(found->Start, 100 - static_cast<std::int32_t>(text.size() - text.rfind('*')) - (c.stars - 1)) << c.text;
  }
  // Only the last 260 characters before the caret count.
  const std::string far = "*abcdef" + std::string(260, 'x');
  // The asterisk is followed by 6 letters and 260 x, so it lies 267 characters back, outside the
  // stretch that is searched.
  EXPECT_FALSE(view::FindClipAbbreviation(far, 300).has_value());
}
