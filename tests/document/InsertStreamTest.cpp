// Plain text and insertion streams entering a document: paragraph breaks, special characters,
// dropped control bytes, section breaks, formats restated after breaks, UTF-16 runs by code
// page and the font fallback for characters the running font lacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/EditingSeams.h"
#include "document/InsertStream.h"
#include "document/Operation.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/ProcessRoot.h"
#include "platform/qt/QtFonts.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/QtTestApp.h"

namespace {

using namespace editingtest;

class InsertText : public EditingTest {};

TEST_F(InsertText, LineEndsMakeOneBreakEachPair) {
  struct Case {
    std::string text;
    std::vector<std::string> pars;
  } cases[] = {
      {"a\r\nb", {"a\x02", "b\x02"}},
      {"a\n\rb", {"a\x02", "b\x02"}},
      {"a\n\nb", {"a\x02", "b\x02"}},
      {"a\r\rb", {"a\x02", "b\x02"}},
      {"a\r\n\r\nb", {"a\x02", "\x02", "b\x02"}},
      {"ab\r\n", {"ab\x02", "\x02"}},  // nothing behind the break: the old mark starts the new paragraph
  };
  for (const Case& c : cases) {
    auto doc = NewDoc();
    Type(*doc, c.text);
    EXPECT_EQ(Texts(*doc), c.pars) << c.text;
    EXPECT_EQ(doc->StoryCounts[stMain], static_cast<std::int32_t>(c.pars.size()));
    doc->Undo(true);
    EXPECT_EQ(Texts(*doc), std::vector<std::string>{"\x02"});
  }
}

TEST_F(InsertText, SpecialCharactersAndDroppedControlBytes) {
  auto doc = NewDoc({"[]"});
  Caret(*doc, 0, 1);
  Type(*doc, std::string("\t\x0b\x0c\x0f\x10\x1f\x96\x97\xa0\x01\x00\x1bz", 13));
  EXPECT_EQ(Texts(*doc)[0], std::string("[\x09\x07\x08\x06\x0d\x10\x0f\x0e\x0cz]\x02"));
  EXPECT_EQ(doc->Caret.Offset, 11);
}

TEST_F(InsertText, NothingButControlBytesInsertsNothing) {
  auto doc = NewDoc({"abc"});
  Caret(*doc, 0, 2);
  Type(*doc, std::string("\x01\x02\x03\x00", 4));
  EXPECT_EQ(Texts(*doc)[0], "abc\x02");
  EXPECT_TRUE(doc->UndoHistory.empty());
  EXPECT_EQ(doc->Caret.Offset, 2);
}

TEST_F(InsertText, TenMegabytesWithoutABreakInOneParagraph) {
  auto doc = NewDoc({"ab"});
  Caret(*doc, 0, 1);
  std::string text(10 << 20, 'x');
  text[5] = '\0';  // dropped
  Type(*doc, text);
  ASSERT_EQ(doc->ParCount(), 1);
  EXPECT_EQ(doc->Par(0)->CharCount(), (10 << 20) - 1 + 3);
  doc->Undo(true);
  EXPECT_EQ(Texts(*doc), std::vector<std::string>{"ab\x02"});
}

TEST_F(InsertText, SectionBreakSequenceAndUnknownKind) {
  auto doc = NewDoc({"xy"});
  Caret(*doc, 0, 1);
  Type(*doc, std::string("1\x0c\x00\x02" "2", 5));
  ASSERT_EQ(doc->ParCount(), 2);
  EXPECT_EQ(Texts(*doc)[0], "x1\x03");
  EXPECT_EQ(Texts(*doc)[1], "2y\x02");
  EXPECT_EQ(doc->SectionCount(), 2);
  TSection* inserted = doc->Par(0)->GetSectionBreak();
  ASSERT_NE(inserted, nullptr);
  EXPECT_EQ(inserted->Format.BreakKind, sbEvenPage);
  doc->Undo(true);
  EXPECT_EQ(doc->SectionCount(), 1);
  EXPECT_EQ(Texts(*doc), std::vector<std::string>{"xy\x02"});

  // A kind the model does not know: a page break, the 0 dropped, the kind byte as text.
  Type(*doc, std::string("\x0c\x00Z", 3));
  EXPECT_EQ(Texts(*doc)[0], "x\x08Zy\x02");
  EXPECT_EQ(doc->SectionCount(), 1);
}

TEST_F(InsertText, TypingFormatGoesInAndTheTextBehindKeepsItsOwn) {
  Options()->Edit.FmtWithoutSel = false;
  auto doc = NewDoc({"xy"});
  Caret(*doc, 0, 1);
  TFormatFontParams bold;
  ClearCharFormat(bold.Format);
  bold.Format.Bold = 1;
  doc->ExecuteOperation(ocFormatFont, &bold);  // caret only: the typing format
  EXPECT_TRUE(doc->UndoHistory.empty());
  Type(*doc, "a\rb");
  ASSERT_EQ(Texts(*doc), (std::vector<std::string>{"xa\x02", "by\x02"}));
  TCharFormat f;
  auto at = [&](std::int32_t p, std::int32_t o) {
    doc->Par(p)->GetCharFormatAt(o, f);
    return f.Bold;
  };
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_EQ(at(0, 1), 1);
  EXPECT_EQ(at(1, 0), 1);  // restated after the break
  EXPECT_EQ(at(1, 1), 0);  // the text behind the insertion
}

// Rule 4 of the stream: the first paragraph takes the record behind the first break, the last
// keeps the format the paragraph had; the story grows by the break count.
TEST_F(InsertText, StreamWithBreaksInMidParagraph) {
  auto doc = NewDoc({"head", "tail"});
  doc->Par(0)->Format.Alignment = 2;
  TParFormat first = DefaultParFormat, middle = DefaultParFormat;
  first.LeftIndent = 720;
  middle.LeftIndent = 1440;
  testsupport::ContentBuilder b;
  b.Text("1").ParEnd();
  TMemory stream;
  stream.Assign(b.bytes);
  AppendStreamBreak(stream, &first);
  stream.AppendBlock("2", 1);
  AppendTag(stream, tcSpecialChar, pcParEnd);
  AppendStreamBreak(stream, &middle);
  AppendTag(stream, tcSpecialChar, pcParEnd);
  AppendStreamBreak(stream, nullptr);
  stream.AppendBlock("3", 1);
  Caret(*doc, 0, 2);
  TInsertStreamParams params;
  params.Stream = &stream;
  params.Breaks = 3;
  doc->ExecuteOperation(ocInsertStream, &params);
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"he1\x02", "2\x02", "\x02", "3ad\x02", "tail\x02"}));
  EXPECT_EQ(doc->StoryCounts[stMain], 5);
  EXPECT_EQ(doc->Par(0)->Format.LeftIndent, 720);
  EXPECT_EQ(doc->Par(1)->Format.LeftIndent, 1440);
  EXPECT_EQ(doc->Par(2)->Format.LeftIndent, 1440);  // no record: the one before
  EXPECT_EQ(doc->Par(3)->Format.Alignment, 2);      // the paragraph's own format
  EXPECT_EQ(doc->Caret.Par, 3);
  EXPECT_EQ(doc->Caret.Offset, 1);
  doc->Undo(true);
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"head\x02", "tail\x02"}));
}

TEST_F(InsertText, SelectInsertedAndAppendWholeParagraphsPastTheEnd) {
  auto doc = NewDoc({"ab"});
  testsupport::ContentBuilder b;
  b.Text("new").ParEnd();
  TMemory stream;
  stream.Assign(b.bytes);
  AppendStreamBreak(stream, nullptr);
  {
    TRecordedOperation op(*doc, 15);
    TDocPosition past;
    MakePosition(doc->ParCount(), 0, past);
    doc->InsertStream(stream, past, 1, stMain, ieSelectInserted | ieNoTrailingFormat);
    doc->CommitOperation(op.Close());
  }
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"ab\x02", "new\x02"}));
  // With a note story behind the main text, whole paragraphs past the end stay in their story.
  TPar* note = doc->AppendNewPar(stFootnotes);
  note->SetContent(testsupport::ContentBuilder().Text("fn").ParEnd().bytes);
  {
    TRecordedOperation op(*doc, 15);
    TDocPosition past;
    MakePosition(doc->ParCount(), 0, past);
    doc->InsertStream(stream, past, 1, stMain, ieNoTrailingFormat);
    doc->CommitOperation(op.Close());
  }
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"ab\x02", "new\x02", "new\x02", "fn\x02"}));
  EXPECT_EQ(doc->StoryCounts[stMain], 3);
  EXPECT_EQ(doc->StoryCounts[stFootnotes], 1);
  doc->Undo(true);
  doc->ErasePars(doc->StoryStart(stFootnotes), 1);
  doc->StoryCounts[stFootnotes] = 0;
  // A break count that disagrees with the stream is not trusted.
  TMemory one;
  one.AppendByte('q');
  {
    TRecordedOperation op(*doc, 15);
    TDocPosition at;
    MakePosition(0, 1, at);
    doc->InsertStream(one, at, 4, stMain, ieSelectInserted);
    EXPECT_EQ(doc->PendingPostActions.Selection.First().End.Offset, 2);
    doc->CommitOperation(op.Close());
  }
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"aqb\x02", "new\x02"}));
}

// ---------------------------------------------------------------------------------------------
// UTF-16 text

std::vector<std::pair<std::uint8_t, std::int32_t>> Tags(const TPar& par, std::uint8_t code) {
  std::vector<std::pair<std::uint8_t, std::int32_t>> out;
  for (TContentCursor c(par.Content); !c.AtEnd(); c.Next())
    if (c.IsTag() && c.Code() == code) out.emplace_back(c.Code(), c.Value());
  return out;
}

TEST_F(InsertText, Utf16RunsByCodePageAndUnitsWithoutOne) {
  auto doc = NewDoc();
  const std::int32_t latin = doc->TypingFormat.Font;
  // Greek, then a CJK unit and a lone surrogate (no code page), then Latin with an en space.
  TMemory text = Wide(u"\u03b1\u03b2\u4e2d\xd800x\u2002y");
  text.AppendByte('!');  // an odd byte count: the half unit is dropped
  Type(*doc, text, ieUtf16);
  TPar& par = *doc->Par(0);
  EXPECT_EQ(testsupport::Bytes(par.PlainText), std::string("\xe1\xe2\x12\x12x\x13y\x02"));
  TFontManager& fonts = *FontManager();
  const std::int32_t greek = fonts.FindFontOfCharset(fonts.FaceIdOf(latin), CodePageToCharset(1253));
  TCharFormat f;
  par.GetCharFormatAt(0, f);
  EXPECT_EQ(f.Font, greek);
  EXPECT_EQ(fonts.Font(f.Font).Charset, CodePageToCharset(1253));
  par.GetCharFormatAt(4, f);
  EXPECT_EQ(fonts.FaceIdOf(f.Font), fonts.FaceIdOf(latin));
  EXPECT_EQ(fonts.Font(f.Font).Charset, CodePageToCharset(1252));
  // No fake font covers Greek or CJK: those characters keep the running font, and no font of
  // an empty name is registered for them.
  for (int i = 0; i < fonts.FontCount(); ++i) EXPECT_FALSE(fonts.Font(i).Name.empty()) << i;
  const auto wide = Tags(par, tcWideChar);
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[0].second, 0x4e2d);
  EXPECT_EQ(wide[1].second, 0xd800);
  doc->Undo(true);
  EXPECT_EQ(Texts(*doc), std::vector<std::string>{"\x02"});
}

TEST_F(InsertText, SeamsStillOpen) {
  EXPECT_EQ(EditingSeams().OpenSeams(),
            (std::vector<std::string>{"mark relocation", "field lookup", "styles", "pictures", "spelling"}));
}

// The coverage of a family's font file, as fc-query reads it (the tests' fontconfig file is
// in the environment).
bool FcCovers(const std::string& family, char32_t c) {
  const std::string command = "fc-query -f '%{charset}\\n' \"$(fc-match -f '%{file}' '" + family + "')\" 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return false;
  std::string ranges;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, p) != nullptr) ranges += buffer;
  pclose(p);
  std::istringstream in(ranges);
  for (std::string range; in >> range;) {
    const std::size_t dash = range.find('-');
    const unsigned long lo = std::stoul(range.substr(0, dash), nullptr, 16);
    const unsigned long hi = dash == std::string::npos ? lo : std::stoul(range.substr(dash + 1), nullptr, 16);
    if (c >= lo && c <= hi) return true;
  }
  return false;
}

// An Arabic letter typed in Liberation Serif, which lacks it, switches to the first covering
// font; the text after it stays in that face, and the font after the caret comes back only at
// the end.
TEST(InsertTextFonts, UncoveredCharacterSwitchesToACoveringFont) {
  testsupport::EnsureQApplication();
  testsupport::EndCurrentProcessRoot();
  platform::TQtFontBackend qtFonts;
  TProcessRoot root(qtFonts);
  TEditingBodiesScope bodies;
  ASSERT_FALSE(FcCovers("Liberation Serif", 0x0627));
  ASSERT_TRUE(FcCovers("DejaVu Sans", 0x0627));
  TFontManager& fonts = *FontManager();
  auto doc = NewDoc({"ab"});
  const std::int32_t serif = fonts.FindOrAddFont("Liberation Serif", NotSet, false);
  TDocRange all;
  MakeRange(0, 0, 0, 2, all);
  {
    TFormatFontParams font;
    ClearCharFormat(font.Format);
    font.Format.Font = serif;
    font.Range = &all;
    doc->ExecuteOperation(ocFormatFont, &font);
  }
  Caret(*doc, 0, 1);
  AnsiString found;
  TCharFormat serifFormat = DefaultCharFormat;
  serifFormat.Font = serif;
  doc->FindFontForCharacter(0x0627, serifFormat, found);
  EXPECT_TRUE(FcCovers(found, 0x0627)) << found;
  doc->FindFontForCharacter(0xdbff, serifFormat, found);
  EXPECT_EQ(found, "");

  Type(*doc, Wide(u"\u0627\u0628c\U0001F600"), ieUtf16);
  TPar& par = *doc->Par(0);
  TCharFormat f;
  par.GetCharFormatAt(1, f);
  const AnsiString face = fonts.FaceName(f.Font);
  EXPECT_NE(fonts.FaceIdOf(f.Font), fonts.FaceIdOf(serif));
  EXPECT_TRUE(FcCovers(face, 0x0627)) << face;
  par.GetCharFormatAt(3, f);  // "c" in its own run keeps the covering face
  EXPECT_EQ(fonts.FaceName(f.Font), face);
  par.GetCharFormatAt(4, f);  // a character no font covers keeps the running font
  EXPECT_EQ(fonts.FaceName(f.Font), face);
  par.GetCharFormatAt(6, f);  // the text behind the insertion
  EXPECT_EQ(f.Font, serif);
  EXPECT_NE(fonts.Font(serif).CodePoints, nullptr);  // read once and kept
}

}  // namespace
