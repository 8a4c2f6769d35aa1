// Whole documents turned into insertion streams for another document: plain-text sources as
// CR LF text, RTF sources with their styles imported and mapped, and note stories inserted as
// blocks whose first paragraph keeps its own format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/Operation.h"
#include "foundation/Content.h"
#include "foundation/Styles.h"
#include "tests/support/DocTestSupport.h"

namespace {

// Makes the document the streams are built for; the caller owns it. Give the paragraph texts
// without an end mark: {"ab"} reads back from StoryTexts as "ab\x02".
std::unique_ptr<TDoc> Target(const std::vector<std::string>& pars) {
  auto doc = std::make_unique<TDoc>(false);
  doc->InitAsNewDocument();
  testsupport::SetMainParagraphs(*doc, pars);
  return doc;
}

TEST(BuildStream, PlainTextSourceGivesCrLfText) {
  TDoc source(true);
  // The x after \xa0 ends the hex escape because it is no hex digit; a letter from a to f there
  // would be read as part of the escape.
  const std::string text = "one\ttwo\r\nthree\xa0x\r\nlast";
  ASSERT_TRUE(LoadMemory(source, text.data(), text.size(), dfPlainText, true));
  source.Format = dfPlainText;
  auto doc = Target({"ab"});
  TMemory stream;
  // The second argument is the zero-based index of the last paragraph taken, so 2 covers all
  // three. Breaks stand only between paragraphs, which is why index 0 below gives "one\ttwo" with
  // no CR LF after it.
  doc->BuildStreamFromDocument(source, 2, stream);
  EXPECT_EQ(testsupport::Bytes(stream), text);
  TMemory none;
  doc->BuildStreamFromDocument(source, 0, none);
  EXPECT_EQ(testsupport::Bytes(none), "one\ttwo");
}

TEST(BuildStream, RtfSourceBringsItsStylesAndUndoTakesThemBack) {
  TDoc source(true);
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s1 Quote Text;}}"
      "\\pard\\plain\\s1 Hello\\par\\pard\\plain\\s0 world\\par}";
  ASSERT_TRUE(LoadMemory(source, rtf.data(), rtf.size(), dfRtf, true));
  ASSERT_GE(source.StoryCounts[stMain], 2);
  auto doc = Target({"ab"});
  // The style must be missing beforehand, or finding it after the insertion would prove nothing
  // about the import.
  ASSERT_LT(doc->Styles->IndexOfName("Quote Text"), 0);
  const auto before = testsupport::ParSnapshot(*doc, testsupport::CanonicalContent);
  const std::int32_t stylesBefore = doc->Styles->Count();
  {
    // Building the stream happens inside the recorded operation, not just inserting it, so that
    // one Undo also covers the styles that come over with the source.
    TRecordedOperation op(*doc, 13);
    TMemory stream;
    doc->BuildStreamFromDocument(source, 1, stream);
    TDocPosition at;
    // Paragraph 0, offset 1 lies between "a" and "b". The stream's paragraph break splits the
    // target there: "a" goes before "Hello" and "b" ends up behind "world".
    MakePosition(0, 1, at);
    doc->InsertStream(stream, at, 1, stMain, 0);
    doc->CommitOperation(op.Close());
  }
  const std::vector<std::string> pars = testsupport::StoryTexts(*doc, stMain);
  ASSERT_EQ(pars.size(), 2u);
  EXPECT_EQ(pars[0], "aHello\x02");
  EXPECT_EQ(pars[1], "worldb\x02");
  const std::int32_t quote = doc->Styles->IndexOfName("Quote Text");
  ASSERT_GE(quote, 0);
  // Compared with the index looked up in the target's own table, since a style's number in the
  // source need not be its number here.
  EXPECT_EQ(doc->Par(0)->Format.ParStyle, quote);
  doc->Undo(true);
  EXPECT_EQ(testsupport::ParSnapshot(*doc, testsupport::CanonicalContent), before);
  EXPECT_EQ(doc->Styles->Count(), stylesBefore);
}

TEST(BuildStream, CompleteSettingsGoOnlyIntoAnEmptyDocument) {
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\paperw11906\\paperh16838\\margl1000"
      "\\sectd\\sectfullsaved\\pard\\plain one\\par}";
  for (const bool empty : {true, false}) {
    TDoc source(true);
    ASSERT_TRUE(LoadMemory(source, rtf.data(), rtf.size(), dfRtf, true));
    // The empty case passes a list of one empty string, not an empty list, so there is still a
    // paragraph 0 for the insertion position.
    auto doc = Target({empty ? "" : "text"});
    {
      TRecordedOperation op(*doc, 13);
      TMemory stream;
      doc->BuildStreamFromDocument(source, 1, stream);
      TDocPosition at;
      MakePosition(0, 0, at);
      doc->InsertStream(stream, at, 1, stMain, 0);
      doc->CommitOperation(op.Close());
    }
    const TPageSetup& setup = doc->Sections.front()->PageSetup;
    // 12240 and 1800 are the target's own values, which stay when it holds text. The streamed flag
    // tells which pass failed.
    EXPECT_EQ(setup.PageWidth, empty ? 11906 : 12240) << empty;
    EXPECT_EQ(setup.MarginLeft, empty ? 1000 : 1800) << empty;
    doc->Undo(true);
    // Only the pass with the empty target really tests Undo here; in the other the width never
    // left 12240.
    EXPECT_EQ(doc->Sections.front()->PageSetup.PageWidth, 12240);
  }
}

// The note block compares formats afresh: the note paragraph, whose format equals the source's
// last main-text paragraph, still carries its record and so does not take the format of the
// paragraph at the start of the target's note story.
TEST(BuildStream, NoteBlockFirstParagraphKeepsItsOwnFormat) {
  TDoc source(true);
  source.InitAsNewDocument();
  testsupport::SetMainParagraphs(source, {"main"});
  source.Format = dfRtf;
  TPar* sourceNote = source.AppendNewPar(stFootnotes);
  sourceNote->SetContent(testsupport::ContentBuilder().Text("note").ParEnd().bytes);
  auto doc = Target({"ab"});
  TPar* targetNote = doc->AppendNewPar(stFootnotes);
  targetNote->SetContent(testsupport::ContentBuilder().Text("old").ParEnd().bytes);
  // Differs from the source note's 0, so a format taken from the wrong paragraph shows up in the
  // alignment checks below.
  targetNote->Format.Alignment = 2;
  {
    TRecordedOperation op(*doc, 13);
    TMemory stream;
    // Paragraph indexes run on through the stories: 0 is "main" and 1 is the note, so the note is
    // included.
    doc->BuildStreamFromDocument(source, 1, stream);
    TDocPosition at;
    MakePosition(0, 0, at);
    doc->InsertStream(stream, at, 1, stMain, 0);
    doc->CommitOperation(op.Close());
  }
  EXPECT_EQ(testsupport::StoryTexts(*doc, stMain), (std::vector<std::string>{"main\x02", "ab\x02"}));
  ASSERT_EQ(testsupport::StoryTexts(*doc, stFootnotes), (std::vector<std::string>{"note\x02", "old\x02"}));
  EXPECT_EQ(doc->Par(doc->StoryStart(stFootnotes))->Format.Alignment, 0);
  // StoryEnd is the index of the story's last paragraph, not one past it.
  EXPECT_EQ(doc->Par(doc->StoryEnd(stFootnotes))->Format.Alignment, 2);
  doc->Undo(true);
  EXPECT_EQ(testsupport::StoryTexts(*doc, stFootnotes), (std::vector<std::string>{"old\x02"}));
  EXPECT_EQ(testsupport::StoryTexts(*doc, stMain), (std::vector<std::string>{"ab\x02"}));
}

// The fields go over in the order the text names them, whatever order the source holds them
// in, each under one new handle for its start and end marks.
TEST(BuildStream, FieldsGoOverInTextOrderUnderNewHandles) {
  TDoc source(true);
  source.InitAsNewDocument();
  source.Format = dfRtf;
  TField* a = testsupport::AddTestField(source, fkField, 0, "A");
  TField* b = testsupport::AddTestField(source, fkField, 0, "B");
  TField* c = testsupport::AddTestField(source, fkField, 0, "C");
  // No mark in the text names this field, so it must not appear among the pending ones.
  testsupport::AddTestField(source, fkField, 0, "unused");
  // Wraps the text in a start and an end mark that carry the same source handle.
  auto marked = [&](TField* f, const std::string& text, testsupport::ContentBuilder& out) {
    const std::int32_t h = source.FieldHandles.HandleOf(f);
    out.Tag(tcExtentStart, h).Text(text).Tag(tcExtentEnd, h);
  };
  // Creates the two paragraphs first, so that Par(0) and Par(1) exist when their content is set.
  testsupport::SetMainParagraphs(source, {"", ""});
  testsupport::ContentBuilder first, second;
  marked(c, "c", first);
  // The argument is evaluated before the call, so the space is written ahead of the start mark and
  // lies between the two fields.
  marked(a, "a", first.Text(" "));
  first.ParEnd();
  marked(b, "b", second);
  second.ParEnd();
  source.Par(0)->SetContent(first.bytes);
  source.Par(1)->SetContent(second.bytes);

  auto doc = Target({"x"});
  TMemory stream;
  // The stream is never inserted, which leaves the fields in PendingStreamFields for the checks.
  doc->BuildStreamFromDocument(source, 1, stream);
  std::vector<std::string> taken, named;
  for (const auto& f : doc->PendingStreamFields) {
    taken.push_back(f->Instruction);
    EXPECT_NE(doc->FieldHandles.HandleOf(f.get()), 0) << f->Instruction;
  }
  EXPECT_EQ(taken, (std::vector<std::string>{"C", "A", "B"}));
  // The marks of the first paragraph (the cursor stops at the stream's paragraph break).
  for (TContentCursor cur(stream); !cur.AtEnd(); cur.Next()) {
    if (!cur.IsTag() || (cur.Code() != tcExtentStart && cur.Code() != tcExtentEnd)) continue;
    const TField* f = doc->FieldHandles.Resolve(cur.Value());
    // A handle the target can't resolve is recorded as "?", so it fails the comparison instead of
    // dereferencing null.
    named.push_back(f == nullptr ? "?" : f->Instruction);
  }
  // Each instruction comes twice, as start and end mark resolve to one field; B is in the second
  // paragraph, which the cursor doesn't reach.
  EXPECT_EQ(named, (std::vector<std::string>{"C", "C", "A", "A"}));
  // Building empties the source's field list, the unnamed field included, so the source can't
  // supply its fields a second time.
  EXPECT_TRUE(source.Fields.empty());
}

}  // namespace
