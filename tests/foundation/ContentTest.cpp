#include "foundation/Content.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Builds content streams in tests.
struct Stream {
  TMemory m;
  Stream() = default;
  Stream(const Stream& other) { m.Assign(other.m); }
  Stream& Text(const std::string& s) {
    m.AppendBlock(s.data(), static_cast<std::int32_t>(s.size()));
    return *this;
  }
  Stream& Tag(std::uint8_t code, std::int32_t value) {
    AppendTag(m, code, value);
    return *this;
  }
  Stream& Attr(TCharField field, std::int32_t value) { return Tag(static_cast<std::uint8_t>(field), value); }
  Stream& Special(std::uint8_t plain) { return Tag(tcSpecialChar, plain); }
  Stream& Start(std::int32_t field) { return Tag(tcExtentStart, field); }
  Stream& End(std::int32_t field) { return Tag(tcExtentEnd, field); }
  Stream& ParEnd() { return Special(pcParEnd); }
  Stream& Raw(const std::string& s) { return Text(s); }
};

std::string Bytes(const TMemory& m) {
  return std::string(reinterpret_cast<const char*>(m.Data()), static_cast<std::size_t>(m.Size()));
}

// A readable form of a stream: 'text', aN=V attribute, cV special character, uX UTF-16
// character, sH / eH extent start / end, SH section break, pH picture, oH object, ! damage.
std::string Describe(const TMemory& m) {
  std::string out;
  TContentCursor c(m);
  for (; !c.AtEnd(); c.Next()) {
    if (!out.empty()) out += ' ';
    if (c.IsText()) {
      out += "'" + std::string(reinterpret_cast<const char*>(c.RunData()), static_cast<std::size_t>(c.RunLength())) + "'";
      continue;
    }
    std::string v = std::to_string(c.Value());
    switch (c.Code()) {
      case tcSpecialChar: out += "c" + v; break;
      case tcWideChar: out += "u" + v; break;
      case tcSectionBreak: out += "S" + v; break;
      case tcPicture: out += "p" + v; break;
      case tcObject: out += "o" + v; break;
      case tcExtentStart: out += "s" + v; break;
      case tcExtentEnd: out += "e" + v; break;
      default: out += "a" + std::to_string(c.Code()) + "=" + v; break;
    }
  }
  if (c.IsMalformed()) out += (out.empty() ? "!" : " !") + std::to_string(c.Size() - c.Offset());
  return out;
}

TEST(ContentTest, TagBytesAndInsertion) {
  TMemory m;
  AppendTag(m, tcWideChar, 0x12345678);
  EXPECT_EQ(Bytes(m), std::string("\x00\x18\x00\x78\x56\x34\x12\x01", 8));
  AppendTag(m, cfBold, -1);
  EXPECT_EQ(Bytes(m).substr(8), std::string("\x00\x02\x00\xFF\xFF\xFF\xFF\x01", 8));

  Stream s;
  s.Text("ab").Tag(tcSpecialChar, pcTab).Text("cd");
  s.m[2 + 2] = 0x35;  // the line builder's tab information
  InsertTag(s.m, 2, cfItalic, 1);
  EXPECT_EQ(Describe(s.m), "'ab' a3=1 c9 'cd'");
  EXPECT_EQ(s.m[2 + 2], 0);
  EXPECT_EQ(s.m[10 + 2], 0x35);  // the moved tab keeps its information
  InsertTag(s.m, s.m.Size(), tcExtentEnd, 4);
  EXPECT_EQ(Describe(s.m), "'ab' a3=1 c9 'cd' e4");
}

TEST(ContentTest, TextRunLength) {
  Stream s;
  s.Text("abc").ParEnd();
  EXPECT_EQ(TextRunLength(s.m.Data(), s.m.Size()), 3);
  EXPECT_EQ(TextRunLength(s.m.Data() + 3, s.m.Size() - 3), 0);  // at a tag
  EXPECT_EQ(TextRunLength(s.m.Data() + 1, 2), 2);               // to the end of the bytes
  EXPECT_EQ(TextRunLength(s.m.Data(), 0), 0);
}

TEST(ContentTest, ContainsBreakAndTab) {
  struct Case {
    std::string plain;
    bool brk, tab;
  } cases[] = {
      {"abc\x02", false, false}, {"a\x08", true, false}, {"a\x07", true, false},
      {"\x06", true, false},     {"a\tb", false, true},  {"", false, false},
  };
  for (const Case& c : cases) {
    auto p = reinterpret_cast<const std::uint8_t*>(c.plain.data());
    auto n = static_cast<std::int32_t>(c.plain.size());
    EXPECT_EQ(ContainsBreak(p, n), c.brk) << c.plain;
    EXPECT_EQ(ContainsTab(p, n), c.tab) << c.plain;
  }
}

TEST(ContentTest, CharacterTagCodes) {
  EXPECT_EQ(PlainCodeOf(tcSpecialChar, pcEmDash), pcEmDash);
  EXPECT_EQ(PlainCodeOf(tcWideChar, 0x263A), pcWideChar);
  EXPECT_EQ(PlainCodeOf(tcSectionBreak, 5), pcSectionBreak);
  EXPECT_EQ(PlainCodeOf(tcPicture, 5), pcPicture);
  EXPECT_EQ(PlainCodeOf(tcObject, 5), pcObject);
  EXPECT_EQ(WideUnitOf(tcSpecialChar, pcTab), 9);
  EXPECT_EQ(WideUnitOf(tcWideChar, 0x7FFF263A), 0x263A);
  EXPECT_EQ(WideUnitOf(tcSectionBreak, 99), 3);
  EXPECT_EQ(WideUnitOf(tcPicture, 99), 10);
  EXPECT_EQ(WideUnitOf(tcObject, 99), 11);
  EXPECT_EQ(WideUnitOf(tcReserved26, 65), -1);
  EXPECT_EQ(std::u16string(ExportTextOf(pcParEnd)), u"\r\n");
  EXPECT_EQ(std::u16string(ExportTextOf(pcLineBreak)), u"\r\n");
  EXPECT_EQ(std::u16string(ExportTextOf(pcPageBreak)), u"\f");
  EXPECT_EQ(std::u16string(ExportTextOf(pcNoBreakSpace)), u" ");
  EXPECT_EQ(std::u16string(ExportTextOf(pcEmDash)), u"\u2014");
  EXPECT_EQ(std::u16string(ExportTextOf(pcQuarterEmSpace)), u"\u2005");
  EXPECT_EQ(std::u16string(ExportTextOf(pcOptionalHyphen)), u"");
  EXPECT_EQ(ExportTextOf(pcPicture), nullptr);
}

TEST(ContentTest, CursorWalksBothWays) {
  Stream s;
  // The tag values hold 0x00 and 0x01 bytes, which must not confuse either direction.
  s.Attr(cfFont, 0x01000100).Text("Hello").Tag(tcWideChar, 0x0101).Start(1).Text("x").ParEnd();
  std::string forward;
  TContentCursor c(s.m);
  int items = 0;
  for (; !c.AtEnd(); c.Next()) ++items;
  EXPECT_EQ(items, 6);
  EXPECT_EQ(c.Offset(), s.m.Size());
  EXPECT_FALSE(c.IsMalformed());
  EXPECT_FALSE(c.Next());

  std::vector<std::int32_t> back;
  while (c.Prev()) back.push_back(c.Offset());
  EXPECT_EQ(back, (std::vector<std::int32_t>{30, 29, 21, 13, 8, 0}));
  EXPECT_TRUE(c.IsAttributeTag());
  EXPECT_EQ(c.Value(), 0x01000100);
  EXPECT_FALSE(c.Prev());

  c.Next();
  ASSERT_TRUE(c.IsText());
  EXPECT_EQ(c.RunLength(), 5);
  EXPECT_EQ(c.CharCount(), 5);
  c.SkipText(2);  // inside the run
  EXPECT_EQ(c.Offset(), 10);
  EXPECT_EQ(c.RunLength(), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.RunData()), 3), "llo");
  c.Prev();  // back to the start of the run
  EXPECT_EQ(c.Offset(), 8);
  c.Seek(13);
  EXPECT_TRUE(c.IsCharacterTag());
  EXPECT_EQ(c.PlainCode(), pcWideChar);
  EXPECT_EQ(c.CharCount(), 1);
  c.Next();
  EXPECT_TRUE(c.IsExtentTag());
  EXPECT_EQ(c.CharCount(), 0);
  c.SkipNonCharacterTags();
  EXPECT_EQ(c.Offset(), 29);

  TCharFormat f = DefaultCharFormat;
  TContentCursor(s.m).ApplyTo(f);
  EXPECT_EQ(f.Font, 0x01000100);
  TContentCursor empty;
  EXPECT_TRUE(empty.AtEnd());
  EXPECT_FALSE(empty.Prev());
}

TEST(ContentTest, DamagedStreamsStopTheCursor) {
  struct Case {
    std::string bytes;
    std::string want;
  } cases[] = {
      {std::string("ab\x00\x02\x00\x01", 6), "'ab' !4"},                       // cut-off tag
      {std::string("ab\x00", 3), "'ab' !1"},                                   // lone lead byte
      {std::string("\x00\x02\x00\x01\x00\x00\x00\x02xy", 10), "!10"},          // wrong trail byte
      {std::string("a\x00\x40\x00\x01\x00\x00\x00\x01", 9), "'a' !8"},         // unknown code
      {std::string("a\x00\x17\x00\x02\x00\x00\x00\x01\x00", 10), "'a' c2 !1"},  // trailing lead
  };
  for (const Case& c : cases) {
    TMemory m;
    m.AssignBlock(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()));
    EXPECT_EQ(Describe(m), c.want);
    TContentCursor cur(m);
    while (!cur.AtEnd()) cur.Next();
    EXPECT_EQ(cur.ItemLength(), 0);
    EXPECT_FALSE(cur.Next());
    while (cur.Prev()) {
    }
    EXPECT_EQ(cur.Offset(), 0);
  }
  // A stray 0x01 inside text: backwards the run starts after it; no read outside the bytes.
  TMemory m;
  m.AssignBlock("ab\x01" "cd", 5);
  TContentCursor cur(m, 5);
  cur.Prev();
  EXPECT_EQ(cur.Offset(), 3);
}

TEST(ContentTest, PlainText) {
  Stream only;
  only.ParEnd();
  EXPECT_EQ(only.m.Size(), 8);
  TMemory plain;
  BuildPlainText(only.m, plain);
  EXPECT_EQ(Bytes(plain), "\x02");

  Stream s;
  s.Text("ab").Attr(cfBold, 1).Special(pcTab).Tag(tcWideChar, 0x263A).Start(3).Tag(tcPicture, 1)
      .Tag(tcObject, 2).End(3).Text("c").Tag(tcSectionBreak, 7).End(4);
  BuildPlainText(s.m, plain);
  EXPECT_EQ(Bytes(plain), "ab\x09\x12\x0a\x0b" "c\x03");
  EXPECT_EQ(CountContentChars(s.m.Data(), s.m.Size()), 8);

  // Only the sound part of a damaged stream counts.
  s.Raw(std::string("\x00\x17", 2));
  BuildPlainText(s.m, plain);
  EXPECT_EQ(plain.Size(), 8);
}

// Field handles in the normalisation tests: 1 bookmark, 2 note text, 3 note reference,
// 4 note number mark, 5 header/footer, 10.. plain fields; 9 is a SYMBOL field.
int KindOf(std::int32_t h) { return h >= 1 && h <= 5 ? h : fkField; }

TNormalizeContext TestContext() {
  TNormalizeContext ctx;
  ctx.FieldKind = &KindOf;
  ctx.IsSymbolFont = [](std::int32_t font) { return font == 7; };
  ctx.IsSymbolField = [](std::int32_t h) { return h == 9; };
  return ctx;
}

std::string Normalized(Stream& s, TNormalizeResult* result = nullptr) {
  TNormalizeResult r = NormalizeContent(s.m, TestContext());
  if (result) *result = r;
  return Describe(s.m);
}

TEST(ContentTest, NormalFormMovesExtentsInFrontOfAttributes) {
  struct Case {
    Stream in;
    std::string want;
  };
  Case cases[] = {
      {Stream().Attr(cfBold, 1).Start(10).Text("x").ParEnd(), "s10 a2=1 'x' c2"},
      {Stream().Text("a").Attr(cfBold, 1).End(10).Attr(cfItalic, 1).Start(11).Text("x").ParEnd(),
       "'a' e10 s11 a2=1 a3=1 'x' c2"},
      // A footnote reference start right after a hyperlink field's start moves in front of it.
      {Stream().Text("a").Start(10).Start(3).Text("1").End(3).End(10).ParEnd(), "'a' s3 s10 '1' e10 e3 c2"},
      // A note text start moves in front of a bookmark end, then of a field start.
      {Stream().Text("a").Start(10).End(1).Start(2).Text("n").ParEnd(), "'a' s2 s10 e1 'n' c2"},
      // A plain end moves in front of a note end; note against note stays.
      {Stream().Text("a").End(4).End(1).Text("b").ParEnd(), "'a' e1 e4 'b' c2"},
      {Stream().Text("a").Start(3).Start(4).End(4).End(3).Text("b").ParEnd(), "'a' s3 s4 e4 e3 'b' c2"},
      // A bookmark end before a note reference start stays (only note texts pass it).
      {Stream().Text("a").End(1).Start(3).Text("b").ParEnd(), "'a' e1 s3 'b' c2"},
  };
  for (Case& c : cases) EXPECT_EQ(Normalized(c.in), c.want);
}

// Tags taken out and put back in another order (undo of a formatting change) must give the
// same stream again.
TEST(ContentTest, NormalFormOrdersAttributesAtOnePlaceByCode) {
  struct Case {
    Stream in;
    std::string want;
  };
  Case cases[] = {
      {Stream().Text("a").Attr(cfTextColor, 1).Attr(cfUnderline, 1).Text("b").ParEnd(), "'a' a6=1 a15=1 'b' c2"},
      // Across an extent between them.
      {Stream().Attr(cfItalic, 1).Start(10).Attr(cfBold, 1).Text("x").ParEnd(), "s10 a2=1 a3=1 'x' c2"},
      // Tags of one code keep their order: the later still wins.
      {Stream().Attr(cfFontSize, 30).Attr(cfBold, 1).Attr(cfFontSize, 40).Text("x").ParEnd(), "a1=40 a2=1 'x' c2"},
      // Only tags at one place: the order across characters stays.
      {Stream().Attr(cfItalic, 1).Text("x").Attr(cfBold, 1).Text("y").ParEnd(), "a3=1 'x' a2=1 'y' c2"},
  };
  for (Case& c : cases) EXPECT_EQ(Normalized(c.in), c.want);
}

TEST(ContentTest, NormalFormDropsRedundantAttributes) {
  struct Case {
    Stream in;
    std::string want;
  };
  Case cases[] = {
      {Stream().Attr(cfBold, 1).Attr(cfBold, 0).Text("x").ParEnd(), "'x' c2"},
      {Stream().Attr(cfBold, 1).Text("x").Attr(cfBold, 1).Text("y").ParEnd(), "a2=1 'xy' c2"},
      {Stream().Attr(cfFontSize, 24).Attr(cfLanguage, DefaultCharFormat.Language).Text("x").ParEnd(), "'x' c2"},
      // A later tag of the same code wins over the earlier one.
      {Stream().Attr(cfFontSize, 30).Attr(cfFontSize, 40).Text("x").ParEnd(), "a1=40 'x' c2"},
      {Stream().Attr(cfBold, 1).Text("x").Attr(cfBold, 0).Start(10).Attr(cfBold, 1).Text("y").ParEnd(),
       "a2=1 'x' s10 'y' c2"},
      // Attribute tags after the last character go; extent tags stay.
      {Stream().Text("x").ParEnd().Attr(cfBold, 1).End(10).Attr(cfItalic, 1), "'x' c2 e10"},
  };
  for (Case& c : cases) EXPECT_EQ(Normalized(c.in), c.want);
}

TEST(ContentTest, NormalFormKeepsShortTrailingAttributes) {
  // Attribute tags after the last character go only while 16 bytes or more remain.
  Stream one;
  one.Attr(cfBold, 1);
  EXPECT_EQ(Normalized(one), "a2=1");
  Stream two;
  two.Attr(cfBold, 1).Attr(cfItalic, 1);
  EXPECT_EQ(Normalized(two), "a2=1");
  Stream mark;
  mark.ParEnd();
  TNormalizeResult r;
  EXPECT_EQ(Normalized(mark, &r), "c2");
  EXPECT_FALSE(r.Changed);
}

TEST(ContentTest, NormalFormReportsDrawingFacts) {
  struct Case {
    Stream in;
    bool individual, vert, extents;
  };
  Case cases[] = {
      {Stream().Text("plain").ParEnd(), false, false, false},
      {Stream().Attr(cfFont, 7).Text("sym").Attr(cfFont, 0).ParEnd(), true, false, false},
      {Stream().Attr(cfFont, 7).Special(pcTab).Attr(cfFont, 0).Text("a").ParEnd(), false, false, false},
      // A symbol font taken back before any character draws nothing in it.
      {Stream().Attr(cfFont, 7).Attr(cfFont, 0).Text("a").ParEnd(), false, false, false},
      {Stream().Text("a").Tag(tcWideChar, 0x263A).ParEnd(), true, false, false},
      {Stream().Start(9).Text("a").End(9).ParEnd(), true, false, true},
      {Stream().Text("a").End(10).ParEnd(), false, false, true},
      {Stream().Attr(cfVertOffset, 3).Text("a").Attr(cfVertOffset, 0).ParEnd(), false, true, false},
      // A vertical offset taken back before any character is no offset.
      {Stream().Attr(cfVertOffset, 3).Attr(cfVertOffset, 0).Text("a").ParEnd(), false, false, false},
  };
  for (Case& c : cases) {
    TNormalizeResult r = NormalizeContent(c.in.m, TestContext());
    EXPECT_EQ(r.IndividualChars, c.individual) << Describe(c.in.m);
    EXPECT_EQ(r.VertOffset, c.vert) << Describe(c.in.m);
    EXPECT_EQ(r.Extents, c.extents) << Describe(c.in.m);
  }
  // Without callbacks every extent is a plain field and no font is a symbol font.
  Stream s;
  s.Attr(cfFont, 7).Start(10).Start(3).Text("a").ParEnd();
  TNormalizeResult r = NormalizeContent(s.m, TNormalizeContext{});
  EXPECT_FALSE(r.IndividualChars);
  EXPECT_EQ(Describe(s.m), "s10 s3 a0=7 'a' c2");
}

// A normalisation asked for from inside another, through the context's questions, leaves the
// outer one's work alone.
TEST(ContentTest, NormalFormAskedForFromInsideAnotherKeepsBoth) {
  TNormalizeContext ctx = TestContext();
  std::string inner;
  ctx.FieldKind = [&inner](std::int32_t h) {
    Stream other;
    other.Attr(cfItalic, 1).Attr(cfBold, 1).Attr(cfBold, 1).Text("y").ParEnd();
    NormalizeContent(other.m, TestContext());
    inner = Describe(other.m);
    return KindOf(h);
  };
  Stream s;
  s.Text("a").Attr(cfBold, 1).Start(10).Start(3).Text("1").End(3).End(10).ParEnd();
  NormalizeContent(s.m, ctx);
  EXPECT_EQ(Describe(s.m), "'a' s3 s10 a2=1 '1' e10 e3 c2");
  EXPECT_EQ(inner, "a2=1 a3=1 'y' c2");
}

TEST(ContentTest, NormalFormKeepsDamagedTail) {
  Stream s;
  s.Attr(cfBold, 1).Start(10).Text("x").Raw(std::string("\x00\x02\x00", 3));
  TNormalizeResult r;
  EXPECT_EQ(Normalized(s, &r), "s10 a2=1 'x' !3");
  EXPECT_TRUE(r.Malformed);
  EXPECT_TRUE(r.Changed);
  EXPECT_EQ(Bytes(s.m).substr(s.m.Size() - 3), std::string("\x00\x02\x00", 3));
}

TEST(ContentTest, NormalFormKeepsTabInfo) {
  Stream s;
  s.Text("a").Attr(cfBold, 1).Start(10).Special(pcTab).ParEnd();
  s.m[1 + 16 + 2] = 0x21;
  NormalizeContent(s.m, TestContext());
  EXPECT_EQ(Describe(s.m), "'a' s10 a2=1 c9 c2");
  EXPECT_EQ(s.m[1 + 16 + 2], 0x21);
}

}  // namespace
