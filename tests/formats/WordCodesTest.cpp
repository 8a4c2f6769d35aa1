// Property codes: code sizes of both layouts, lists that the writer makes read back into the same
// formats, toggles, tab changes, large lists in the Data stream, section and picture codes.
#include "formats/WordCodes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "document/Document.h"
#include "document/Lists.h"
#include "platform/LittleEndian.h"
#include "tests/support/ProcessTestSupport.h"

using namespace WinWord;

namespace {

std::vector<std::uint16_t> Opcodes(const std::vector<std::uint8_t>& list, bool word97, bool* whole = nullptr) {
  std::vector<std::uint16_t> out;
  const bool ok = WalkCodes(list.data(), list.size(), word97, [&](const TWordCode& c) { out.push_back(c.Opcode); });
  if (whole) *whole = ok;
  return out;
}

TWordCodeContext Context97() {
  TWordCodeContext c;
  c.ModelFont = [](int n) { return n < 10 ? n + 100 : -1; };
  c.DefaultFont = 7;
  return c;
}

TWordWriteContext WriteContext() {
  TWordWriteContext c;
  c.FontNumber = [](std::int32_t model) { return model - 100; };
  c.ColorIndex = [](std::int32_t) { return 6; };
  return c;
}

}  // namespace

TEST(WordCodes, CodeSizes) {
  struct TCase {
    std::vector<std::uint8_t> Code;
    bool Word97;
    std::size_t Size;
  };
  const TCase cases[] = {
      {{0x35, 0x08, 1}, true, 3},                      // spra 0
      {{0x43, 0x4A, 24, 0}, true, 4},                  // spra 2
      {{0x03, 0x6A, 1, 2, 3, 4}, true, 6},             // spra 3
      {{0x01, 0xE6, 1, 2, 3}, true, 5},                // spra 7
      {{0x0D, 0xC6, 2, 9, 9}, true, 5},                // variable with a length byte
      {{0x08, 0xD6, 3, 0, 1, 2}, true, 6},             // u16 length
      {{0x15, 0xC6, 255, 1, 0, 0, 0, 0, 1, 0, 0, 0}, true, 12},  // tab change: 4d + 3a + 3 = 10
      {{0x15, 0xC6, 2, 0, 0}, true, 5},
      {{85, 1}, false, 2},
      {{73, 1, 2, 3}, false, 4},
      {{15, 2, 0, 0}, false, 4},                       // length byte
      {{23, 255, 0, 1, 0, 0, 0}, false, 7},            // d 0, a 1: 3 + 3
      {{190, 2, 0, 1}, false, 4},                      // u16 length n: n + 2
      {{200, 1, 2, 3, 4}, false, 5},
      {{60}, false, 1},                                // no operand
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(CodeSize(c.Code.data(), c.Code.size(), c.Word97), c.Size) << std::hex << int(c.Code[0]);
    // One byte short: the code runs past its list.
    EXPECT_EQ(CodeSize(c.Code.data(), c.Code.size() - 1, c.Word97), 0u) << std::hex << int(c.Code[0]);
  }
}

TEST(WordCodes, WalkStopsAtTheEnd) {
  bool whole = false;
  // Word 97 ends one byte before the end: a trailing byte is no code.
  EXPECT_EQ(Opcodes({0x35, 0x08, 1, 0x36}, true, &whole), (std::vector<std::uint16_t>{0x0835}));
  EXPECT_TRUE(whole);
  // A code running past its list is not applied and ends the walk.
  EXPECT_EQ(Opcodes({0x35, 0x08, 1, 0x43, 0x4A, 24}, true, &whole), (std::vector<std::uint16_t>{0x0835}));
  EXPECT_FALSE(whole);
  EXPECT_EQ(Opcodes({0x35, 0x08, 1, 0x0D, 0xC6, 40, 1, 2}, true, &whole), (std::vector<std::uint16_t>{0x0835}));
  EXPECT_FALSE(whole);
  // Word 6 walks to the end.
  EXPECT_EQ(Opcodes({85, 1, 60}, false, &whole), (std::vector<std::uint16_t>{85, 60}));
  EXPECT_EQ(Opcodes({85, 1, 99, 1}, false, &whole), (std::vector<std::uint16_t>{85}));
  EXPECT_FALSE(whole);
}

TEST(WordCodes, ShortOperandsAreNeverReadPastTheirList) {
  // A Word 6 code 101 read as the Word 97 position code, with one byte of its operand: the
  // missing byte reads as 0 (the sanitizer build checks that nothing past the list is read).
  const std::vector<std::uint8_t> list{0x00, 0x2D, 0x00, 0x00, 0x00, 0x65, 0x30};
  TWordCodeContext c = Context97();
  c.Word97 = false;
  TWordCharProps props;
  ApplyCharCodes(list.data(), list.size(), c, props);
  EXPECT_EQ(props.Format.VertOffset, 0x30 / 2);
  TParFormat pf;
  ApplyParCodes(list.data(), list.size(), c, pf);
  TWordSectionProps sp;
  ApplySectionCodes(list.data(), list.size(), false, sp);
}

TEST(WordCodes, CharacterFormatsReadBackAsWritten) {
  TCharFormat f;
  ClearCharFormat(f);
  f.Font = 103, f.FontSize = 28, f.Bold = 1, f.Italic = 129, f.Strike = 0, f.DoubleStrike = 1, f.Underline = 3,
  f.UnderlineColor = 0x123456, f.SmallCaps = 128, f.AllCaps = 1, f.Shadow = 1, f.Outline = 1, f.Emboss = 1,
  f.Engrave = 1, f.TextColor = 0x0000FF, f.SuperSub = 2, f.CharScale = 150, f.CharSpacing = -20, f.VertOffset = -3,
  f.Kerning = 16, f.Language = 1031;
  std::vector<std::uint8_t> codes = MakeCharCodes(f, WriteContext());
  codes.push_back(0);  // Word 97 lists end one byte after their last code
  TWordCharProps props;
  ApplyCharCodes(codes.data(), codes.size(), Context97(), props);
  EXPECT_EQ(props.Format, f);

  // Fields equal to the style's are not written.
  TCharFormat run = f, style;
  ClearCharFormat(style);
  style.FontSize = 28, style.Bold = 0;
  UnsetStyleValues(run, style);
  EXPECT_EQ(run.FontSize, NotSet);
  EXPECT_EQ(run.Bold, 1);
  // Two toggles of 129 cancel; 128 is kept for resolution.
  const std::vector<std::uint8_t> twice = {0x35, 0x08, 129, 0x35, 0x08, 129, 0x36, 0x08, 128, 0};
  TWordCharProps t;
  ApplyCharCodes(twice.data(), twice.size(), Context97(), t);
  EXPECT_EQ(t.Format.Bold, NotSet);
  EXPECT_EQ(t.Format.Italic, 128);
  TCharFormat base = DefaultCharFormat, effect = DefaultCharFormat;
  base.Italic = 1, effect.Bold = 1;
  t.Format.Bold = 129;
  const TCharFormat resolved = ResolveToggles(t.Format, base, effect);
  EXPECT_EQ(resolved.Italic, 1);  // as the style
  EXPECT_EQ(resolved.Bold, 0);    // the opposite of the value in effect

  // Fonts outside the table, highlight 20, an unknown underline, a symbol and a picture.
  const std::vector<std::uint8_t> odd = {0x4F, 0x4A, 50, 0, 0x0C, 0x2A, 20, 0x3E, 0x2A, 5, 0x09, 0x6A, 2, 0, 0x41, 0xF0,
                                         0x03, 0x6A, 0x10, 0, 0, 0, 0};
  TWordCharProps o;
  ApplyCharCodes(odd.data(), odd.size(), Context97(), o);
  EXPECT_EQ(o.Format.Font, 102);  // the symbol's font replaced the default font
  EXPECT_EQ(o.Format.Highlight, AutoColor);
  EXPECT_EQ(o.Format.Underline, 1);
  EXPECT_EQ(o.SymbolCode, static_cast<std::int32_t>(2u | 0xF041u << 16));
  EXPECT_EQ(o.PictureLocation, 0x10);
  EXPECT_EQ(o.Special, 1);

  // Word 6: bold, size, colour index, symbol with its length byte.
  const std::vector<std::uint8_t> word6 = {85, 1, 99, 20, 0, 98, 2, 74, 3, 1, 0, 0x41};
  TWordCodeContext c6 = Context97();
  c6.Word97 = false;
  TWordCharProps w;
  ApplyCharCodes(word6.data(), word6.size(), c6, w);
  EXPECT_EQ(w.Format.Bold, 1);
  EXPECT_EQ(w.Format.FontSize, 20);
  EXPECT_EQ(w.Format.TextColor, 0xFF0000);
  EXPECT_EQ(w.SymbolCode, static_cast<std::int32_t>(1u | 0x41u << 16));
}

TEST(WordCodes, CharacterStyleWithToggles) {
  TWordCodeContext c = Context97();
  c.CharacterStyle = [](int number, TCharFormat& apply) {
    if (number != 20) return false;
    apply.Bold = 129;
    apply.FontSize = 30;
    return true;
  };
  const std::vector<std::uint8_t> codes = {0x35, 0x08, 129, 0x30, 0x4A, 20, 0, 0x30, 0x4A, 21, 0, 0};
  TWordCharProps p;
  ApplyCharCodes(codes.data(), codes.size(), c, p);
  EXPECT_EQ(p.Format.Bold, NotSet);  // toggled twice
  EXPECT_EQ(p.Format.FontSize, 30);
  EXPECT_EQ(p.Format.CharStyle, 20);  // style 21 applied nothing
}

TEST(WordCodes, ParagraphFormatsReadBackAsWritten) {
  TTabManager tabs;
  TTabTable own;
  own.AddTab(MakeTabStop(720, tkCenter, 1));
  own.AddTab(MakeTabStop(2880, tkDecimal, 3));
  const std::int32_t ownIndex = tabs.AddTable(own);

  TParFormat f;
  ClearParFormat(f);
  f.FirstIndent = -360, f.LeftIndent = 720, f.LineSpacing = 360, f.LineRule = 1, f.RightIndent = 144, f.Alignment = 1,
  f.KeepNext = 1, f.KeepIntact = 1, f.PageBreakBefore = 1, f.WidowControl = 0, f.NoHyphenate = 1, f.SpaceBefore = -20,
  f.SpaceAfter = 120, f.ParStyle = 3, f.OutlineLevel = 2, f.TabTable = ownIndex, f.ListLevel = 4;
  TWordWriteContext w;
  w.StyleNumber = [](std::int32_t s) { return s + 10; };
  w.TabTable = [&](std::int32_t i) { return tabs.Table(i); };
  std::vector<std::uint8_t> papx = MakeParCodes(f, w, nullptr, false);
  EXPECT_EQ(platform::GetLE16(papx.data()), 13);  // the style number first

  TWordCodeContext c;
  c.ModelStyle = [](int n) { return n - 10; };
  c.AddTabTable = [&](const TTabTable& t) { return tabs.AddTable(t); };
  TParFormat back;
  ClearParFormat(back);
  // The interpreter takes the istd apart; here the list with it is walked as 0x4600.
  std::vector<std::uint8_t> list = {0x00, 0x46};
  list.insert(list.end(), papx.begin(), papx.end());
  list.push_back(0);
  ApplyParCodes(list.data(), list.size(), c, back);
  EXPECT_EQ(back, f);

  // Paragraphs outside tables carry no in-table code; those in tables and styles do.
  const auto inTable = [&](std::int32_t value, bool forStyle) {
    TParFormat t;
    ClearParFormat(t);
    t.InTable = value;
    const std::vector<std::uint8_t> codes = MakeParCodes(t, w, nullptr, forStyle);
    const std::vector<std::uint8_t> code = {0x16, 0x24, static_cast<std::uint8_t>(value)};
    return std::search(codes.begin(), codes.end(), code.begin(), code.end()) != codes.end();
  };
  EXPECT_FALSE(inTable(0, false));
  EXPECT_TRUE(inTable(1, false));
  EXPECT_TRUE(inTable(0, true));

  // Automatic spacing is written as 280 and read back as -20.
  const std::vector<std::uint8_t> automatic = {0x13, 0xA4, 0x18, 0x01, 0x5B, 0x24, 0x01};
  EXPECT_NE(std::search(papx.begin(), papx.end(), automatic.begin(), automatic.end()), papx.end());

  // Alignment 4 and more reads as left; a first-line indent alone sets the left indent to 0.
  const std::vector<std::uint8_t> odd = {0x03, 0x24, 4, 0x11, 0x84, 0x20, 0x01, 0};
  TParFormat o;
  ClearParFormat(o);
  ApplyParCodes(odd.data(), odd.size(), c, o);
  EXPECT_EQ(o.Alignment, 0);
  EXPECT_EQ(o.LeftIndent, 0);
}

TEST(WordCodes, TabChanges) {
  TTabManager tabs;
  TWordCodeContext c;
  TTabTable start;
  for (int p : {720, 1440, 2160, 2880}) start.AddTab(MakeTabStop(p, tkLeft, 0));
  c.StartingTabs = [&](const TParFormat&) { return start; };
  c.AddTabTable = [&](const TTabTable& t) { return tabs.AddTable(t); };
  // With positions: delete 1440, add 1000 (right, dots), 720 (centre: replaces) and a list tab.
  const std::vector<std::uint8_t> positions = {0x0D, 0xC6, 13,   1,    0xA0, 0x05, 3,    0xE8, 0x03,
                                               0xD0, 0x02, 0xD0, 0x07, 0x0A, 0x01, 0x06, 0};
  TParFormat s;
  ClearParFormat(s);
  ApplyParCodes(positions.data(), positions.size(), c, s);
  ASSERT_NE(tabs.Table(s.TabTable), nullptr);
  EXPECT_EQ(tabs.Table(s.TabTable)->Tabs, (std::vector<TTabStop>{MakeTabStop(720, tkCenter, 0), MakeTabStop(1000, tkRight, 1),
                                                                  MakeTabStop(2160, 0, 0), MakeTabStop(2880, 0, 0)}));
  // A list level's tabs: additions only, read back over an empty start.
  TTabTable level;
  level.AddTab(MakeTabStop(500, tkRight, 2));
  level.AddTab(MakeTabStop(1500, tkDecimal, 0));
  std::vector<std::uint8_t> levelCodes = MakeLevelTabCodes(level);
  levelCodes.push_back(0);
  TWordCodeContext fresh;
  fresh.AddTabTable = c.AddTabTable;
  ClearParFormat(s);
  ApplyParCodes(levelCodes.data(), levelCodes.size(), fresh, s);
  EXPECT_EQ(tabs.Table(s.TabTable)->Tabs, level.Tabs);
  // With tolerances: 2000 +- 200 removes 2160, then 100 (bar, leader 5 -> underline) is added.
  const std::vector<std::uint8_t> tolerances = {0x15, 0xC6, 9, 1, 0xD0, 0x07, 0xC8, 0x00, 1, 0x64, 0x00, 0x2C, 0};
  ClearParFormat(s);
  ApplyParCodes(tolerances.data(), tolerances.size(), c, s);
  EXPECT_EQ(tabs.Table(s.TabTable)->Tabs, (std::vector<TTabStop>{MakeTabStop(100, tkBar, 3), MakeTabStop(720, 0, 0),
                                                                  MakeTabStop(1440, 0, 0), MakeTabStop(2880, 0, 0)}));
}

TEST(WordCodes, StyleTabsOfALongChainFitTheirLengthByte) {
  // Three styles with 120 positions between them: each writes at most 50 deletions (what its
  // base has in effect), so its operand's length byte covers it and a reader gets its tabs back.
  TTabManager tabs;
  TTabTable a, b, c;
  for (int i = 0; i < 50; ++i) a.AddTab(MakeTabStop(100 + 10 * i, tkLeft, 0));
  for (int i = 0; i < 40; ++i) b.AddTab(MakeTabStop(1000 + 10 * i, tkRight, 0));
  for (int i = 0; i < 30; ++i) c.AddTab(MakeTabStop(2000 + 10 * i, tkCenter, 2));
  const std::int32_t ia = tabs.AddTable(a), ib = tabs.AddTable(b), ic = tabs.AddTable(c);
  TWordWriteContext w;
  w.TabTable = [&](std::int32_t i) { return tabs.Table(i); };
  const TTabTable* based[] = {nullptr, &a, &b};
  const std::int32_t own[] = {ia, ib, ic};
  for (int k = 0; k < 3; ++k) {
    TParFormat f;
    ClearParFormat(f);
    f.TabTable = own[k];
    std::vector<std::uint8_t> codes = MakeParCodes(f, w, based[k], true);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[2] + 3u, codes.size()) << k;  // length byte covers the whole operand
    codes.push_back(0);
    TWordCodeContext r;
    r.InStyleSheet = true;
    r.StartingTabs = [&](const TParFormat&) { return based[k] ? *based[k] : TTabTable(); };
    r.AddTabTable = [&](const TTabTable& t) { return tabs.AddTable(t); };
    TParFormat back;
    ClearParFormat(back);
    ApplyParCodes(codes.data(), codes.size(), r, back);
    EXPECT_EQ(back.TabTable, own[k]) << k;
  }
}

TEST(WordCodes, LargeListsInTheDataStream) {
  // At 0: a list that sets the alignment and names itself again; at 20: a list past the stream.
  std::vector<std::uint8_t> data = {12, 0, 0x03, 0x24, 2, 0x46, 0x66, 0, 0, 0, 0, 0, 0, 0};
  data.resize(20);
  data.insert(data.end(), {200, 0});
  TWordCodeContext c;
  c.ReadData = [&](std::int64_t offset, void* buffer, std::int64_t count) {
    if (offset < 0 || static_cast<std::size_t>(offset + count) > data.size()) throw EWordReadError("past Data");
    std::copy_n(data.begin() + offset, count, static_cast<std::uint8_t*>(buffer));
  };
  const std::vector<std::uint8_t> list = {0x46, 0x66, 0, 0, 0, 0, 0};
  TParFormat s;
  ClearParFormat(s);
  ApplyParCodes(list.data(), list.size(), c, s);
  EXPECT_EQ(s.Alignment, 2);
  const std::vector<std::uint8_t> past = {0x46, 0x66, 20, 0, 0, 0, 0};
  EXPECT_THROW(ApplyParCodes(past.data(), past.size(), c, s), EWordReadError);

  // The writer stores a list of 481 bytes or more once and reuses it.
  std::vector<std::uint8_t> big = {5, 0};
  while (big.size() < 481) big.insert(big.end(), {0x03, 0x24, 1});
  std::vector<std::uint8_t> stream(7, 0);
  TLargeListStore store;
  const std::vector<std::uint8_t> first = store.Place(big, stream), second = store.Place(big, stream);
  EXPECT_EQ(first, (std::vector<std::uint8_t>{5, 0, 0x46, 0x66, 7, 0, 0, 0}));
  EXPECT_EQ(second, first);
  EXPECT_EQ(stream.size(), 7 + 2 + big.size() - 2);
  EXPECT_EQ(store.Place({5, 0, 0x03, 0x24, 1}, stream).size(), 5u);
}

TEST(WordCodes, Word6Lists) {
  TWordCodeContext c;
  c.Word97 = false;
  int made = 0, level = -1;
  TWordAnld got;
  c.Word6List = [&](const TWordAnld& a, int l, TParFormat&) { ++made, level = l, got = a; };
  std::vector<std::uint8_t> anld(1 + 84, 0);
  anld[0] = 84;
  anld[1 + 0] = 1;                 // upper roman
  anld[1 + 1] = 1, anld[1 + 2] = 1;  // one character before, one after
  anld[1 + 3] = 0x10 | 0x01;       // bold is set; centred
  anld[1 + 4] = 0x08;              // bold on
  anld[1 + 10] = 3;                // start
  anld[1 + 20] = '(', anld[1 + 21] = 0;
  std::vector<std::uint8_t> list = {13, 2, 12};
  list.insert(list.end(), anld.begin(), anld.end());
  TParFormat s;
  ClearParFormat(s);
  ApplyParCodes(list.data(), list.size(), c, s);
  ASSERT_EQ(made, 1);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(s.ListLevel, 1);
  EXPECT_EQ(got.Nfc, 1);
  EXPECT_EQ(got.Alignment, 1);
  EXPECT_EQ(got.CharFormat.Bold, 1);
  EXPECT_EQ(got.CharFormat.Italic, NotSet);
  EXPECT_EQ(got.StartAt, 3);
  EXPECT_EQ(got.TextBefore, u"(");
  EXPECT_EQ(got.TextAfter, u".");  // a single NUL
  // The list made in a document.
  {
    testsupport::ScopedProcessRoot root;
    TDoc doc(true);
    TParFormat state;
    ClearParFormat(state);
    state.FirstIndent = -360, state.LeftIndent = 720;
    AddWord6List(doc, got, 1, state);
    ASSERT_NE(state.List, 0);
    const TAutoList* made = doc.ListHandles.Resolve(state.List);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->Simple);
    const TListLevel& l = made->Levels[1];
    EXPECT_EQ(l.NumberFormat, 1);
    EXPECT_EQ(l.Start, 3);
    EXPECT_EQ(l.TextBefore, "(");
    EXPECT_EQ(l.TextAfter, ".");
    EXPECT_EQ(l.CharFormat.Bold, 1);
    EXPECT_EQ(l.ParFormat.LeftIndent, 720);
  }
  // Level code 12 keeps the paragraph out of any list, even when it follows the list.
  list.insert(list.end(), {13, 12});
  ApplyParCodes(list.data(), list.size(), c, s);
  EXPECT_EQ(made, 1);
}

TEST(WordCodes, SectionsReadBackAsWritten) {
  TWordSectionProps p;
  p.Values = {2,    15840, 12240, 1000, 1100, 1200, 1300, 800, 900, 1, 0, 3, 0, 0, 500, 1, 3, 5, 1, 1, 2, 4, 1,
              3,    7,     2,     0};
  p.ColumnWidths.fill(NotSet), p.ColumnSpacings.fill(NotSet);
  for (int i = 0; i < 3; ++i) p.ColumnWidths[static_cast<std::size_t>(i)] = 3000 + i, p.ColumnSpacings[static_cast<std::size_t>(i)] = 400 + i;
  std::vector<std::uint8_t> codes = MakeSectionCodes(p, 0);
  codes.push_back(0);
  TWordSectionProps back;
  ApplySectionCodes(codes.data(), codes.size(), true, back);
  back.FillDefaults();
  EXPECT_EQ(back.Values, p.Values);
  EXPECT_EQ(back.ColumnWidths, p.ColumnWidths);
  EXPECT_EQ(back.ColumnSpacings, p.ColumnSpacings);

  // Word 6: header flags, column count; a column index above 63 is ignored; defaults fill in.
  const std::vector<std::uint8_t> word6 = {153, 0x0A, 144, 1, 0, 136, 64, 0x10, 0x00, 165, 0x40, 0x1F};
  TWordSectionProps w;
  ApplySectionCodes(word6.data(), word6.size(), false, w);
  w.FillDefaults();
  EXPECT_EQ(w.Values[wsHeaderFlags], 0x0A);
  EXPECT_EQ(w.Values[wsColumnCount], 2);
  EXPECT_EQ(w.Values[wsPageHeight], 0x1F40);
  EXPECT_EQ(w.Values[wsPageWidth], 12240);
  EXPECT_EQ(w.Values[wsFootnoteFormat], NotSet);
  EXPECT_EQ(w.ColumnWidths[0], NotSet);
}

TEST(WordCodes, PieceAndPictureCodes) {
  TWordPieceTable pieces;
  pieces.Grpprls = {{0x35, 0x08, 1, 0}};
  EXPECT_EQ(PieceCodes(0, pieces, true), std::vector<std::uint8_t>{});
  EXPECT_EQ(PieceCodes(1, pieces, true), pieces.Grpprls[0]);
  EXPECT_EQ(PieceCodes(3, pieces, true), std::vector<std::uint8_t>{});  // no list 1
  // Single form: index 85 (bold) with operand 1.
  const std::uint16_t bold = static_cast<std::uint16_t>(85 << 1 | 1 << 8);
  EXPECT_EQ(PieceCodes(bold, pieces, true), (std::vector<std::uint8_t>{0x35, 0x08, 1, 0}));
  EXPECT_EQ(PieceCodes(bold, pieces, false), (std::vector<std::uint8_t>{85, 1}));
  EXPECT_EQ(PieceCodes(static_cast<std::uint16_t>(13 << 1), pieces, true), std::vector<std::uint8_t>{});

  const std::vector<std::uint8_t> scale = {0x01, 0xCE, 4, 0xF4, 0x01, 0xE8, 0x03, 0};
  TWordPictureProps pic;
  ApplyPictureCodes(scale.data(), scale.size(), true, pic);
  EXPECT_EQ(pic.ScaleX, 500);
  EXPECT_EQ(pic.ScaleY, 1000);
}

TEST(WordCodes, ListByLfoNumber) {
  TTabManager tabs;
  TAutoList first, second;
  TTabTable levelTabs, ownTabs;
  levelTabs.AddTab(MakeTabStop(900, tkLeft, 0));
  ownTabs.AddTab(MakeTabStop(300, tkRight, 0));
  second.Levels[2].ParFormat.LeftIndent = 1080;
  second.Levels[2].ParFormat.FirstIndent = -360;
  second.Levels[2].ParFormat.ListLevel = 7;  // not copied
  second.Levels[2].ParFormat.TabTable = tabs.AddTable(levelTabs);
  // Both lists know LFO 1 (number 2); the last one wins.
  const std::vector<TWordLfoList> lists = {{{0, 1}, &first, 11}, {{1}, &second, 12}};
  TParFormat state;
  ClearParFormat(state);
  state.ListLevel = 2;
  state.TabTable = tabs.AddTable(ownTabs);
  ASSERT_TRUE(ApplyListByLfo(2, lists, tabs, state));
  EXPECT_EQ(state.List, 12);
  EXPECT_EQ(state.ListLevel, 2);
  EXPECT_EQ(state.LeftIndent, 1080);
  EXPECT_EQ(state.FirstIndent, -360);
  EXPECT_EQ(tabs.Table(state.TabTable)->Tabs, (std::vector<TTabStop>{MakeTabStop(300, tkRight, 0), MakeTabStop(900, tkLeft, 0)}));
  EXPECT_TRUE(ApplyListByLfo(1, lists, tabs, state));
  EXPECT_EQ(state.List, 11);
  EXPECT_FALSE(ApplyListByLfo(5, lists, tabs, state));
}
