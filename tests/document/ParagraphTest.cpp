/*
 * Checks how a paragraph turns its content bytes into plain and wide text, character offsets,
 * formats, lines, note numbers, spelling marks and list labels. The content comes from a builder
 * that appends text, special characters and tags, and MakePar hands the bytes to a TPar. Where a
 * paragraph needs help from outside, a test puts a fake into a service slot for its own scope and
 * then reads what the fake recorded. Each fake is declared before the scope that installs it, so
 * it is still alive when that scope ends. Lines come either from Reformat through the layout
 * services or from AddLine by hand.
 */
#include "document/Paragraph.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/EditServices.h"
#include "document/LanguageServices.h"
#include "document/LayoutServices.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "foundation/Unicode.h"
#include "tests/support/DocTestSupport.h"

namespace {

using Content = testsupport::ContentBuilder;

// The document may be null as long as the test needs no handle resolved; the section break test
// passes a real one because its handle is looked up there.
std::unique_ptr<TPar> MakePar(Content& c, TDoc* doc = nullptr) {
  auto par = std::make_unique<TPar>(doc);
  par->SetContent(c.bytes);
  return par;
}

std::string Plain(const TPar& par) { return testsupport::Bytes(par.PlainText); }

// A line builder that takes at most PerLine characters into each line.
class FixedLine : public TPlainLine {
 public:
  FixedLine(TPar& par, std::int32_t width, std::int32_t index, std::int32_t perLine, std::vector<int>* finished)
      : TPlainLine(par, width, index), perLine_(perLine), finished_(finished) {}
  // Takes characters from the state's content offset until the line is full, and leaves the state
  // where the next line starts. With three per line, "abcd" then "efg" and the end mark give
  // "abc", then "d" with "ef", then "g" with the end mark.
  void Build(TLayoutState& state) override {
    TContentCursor c(Par->Content, state.ContentOffset);
    std::int32_t taken = 0;
    while (!c.AtEnd()) {
      if (c.IsCharacter()) {
        // The check comes only when another character is met, so tags that follow the last
        // character of a full line are still applied here and the next line begins with them in
        // its format.
        if (taken == perLine_) break;
        if (c.IsText()) {
          const std::int32_t n = std::min(c.RunLength(), perLine_ - taken);
          taken += n;
          // The run is longer than the space left: the cursor moves into the middle of it, and the
          // loop ends before Next could pass over the rest, which belongs to the next line.
          if (n < c.RunLength()) {
            c.SkipText(n);
            break;
          }
        } else {
          // A character that is not text, such as a tab or the end mark, counts as one.
          ++taken;
        }
      } else {
        // Tags take no place in the line but change the running format, which lives in the state
        // and so carries over to the next line.
        c.ApplyTo(state.Format);
      }
      c.Next();
    }
    CharCount = taken;
    state.CharIndex += taken;
    // At the end the full content size is stored instead of the cursor's own offset, so that no
    // remainder is left to build a line from.
    state.ContentOffset = c.AtEnd() ? Par->Content.Size() : c.Offset();
  }
  // Notes the order in which lines are finished; the list is optional.
  void Finish() override {
    if (finished_ != nullptr) finished_->push_back(Index);
  }

 private:
  std::int32_t perLine_;
  std::vector<int>* finished_;
};

class FixedLayout : public ILayoutServices {
 public:
  std::int32_t perLine = 3;
  std::vector<int> finished;
  std::int32_t lastWidth = 0;
  // The line gets the address of this object's own list, so the layout object has to outlive the
  // lines it creates. The current perLine is copied into the line, and a later change affects new
  // lines only.
  std::unique_ptr<TLine> CreateLine(TPar& par, std::int32_t width, std::int32_t index) override {
    lastWidth = width;
    return std::make_unique<FixedLine>(par, width, index, perLine, &finished);
  }
};

// A line builder that consumes nothing.
class StuckLayout : public ILayoutServices {
 public:
  class StuckLine : public TLine {
   public:
    using TLine::TLine;
    // Leaves the state as it was, so the content offset never advances and the caller has to
    // notice that by itself.
    void Build(TLayoutState&) override {}
  };
  std::unique_ptr<TLine> CreateLine(TPar& par, std::int32_t width, std::int32_t index) override {
    return std::make_unique<StuckLine>(par, width, index);
  }
};

// Appends a line without any layout. The content has to be set beforehand, because the line's
// content offset is looked up from its first character, and lines must be added in order, because
// the index is the present line count.
void AddLine(TPar& par, std::int32_t first, std::int32_t count) {
  auto line = std::make_unique<TLine>(par, 0, par.LineCount());
  line->FirstChar = first;
  line->CharCount = count;
  line->ContentOffset = par.ContentOffsetOf(first);
  par.AppendLine(std::move(line));
}

TEST(ParagraphTest, NewParagraphIsEmpty) {
  TPar par(nullptr);
  EXPECT_EQ(par.CharCount(), 0);
  EXPECT_EQ(par.Content.Size(), 0);
  EXPECT_EQ(par.LineCount(), 0);
  EXPECT_EQ(par.Flags(), 0);
  EXPECT_EQ(par.LineOfOffset(5, 0, false), 0);
  // No character to point at: the content's start.
  EXPECT_EQ(par.ContentOffsetOf(0), 0);
  EXPECT_EQ(par.ContentOffsetOf(-3), 0);
  EXPECT_EQ(par.ContentOffsetOf(7), 0);
  // Zero stands for no section break, which is why a real handle is checked to be nonzero in the
  // section break test.
  EXPECT_EQ(par.SectionBreakHandle(), 0);
  EXPECT_FALSE(par.HasNoteMark());
  EXPECT_EQ(par.WideText(), u"");
}

TEST(ParagraphTest, ContentOffsetOfSkipsTagsInFront) {
  // bold | "ab" | tab | font | "cd" | end
  Content c;
  c.Tag(cfBold, 1).Text("ab").Special(pcTab).Tag(cfFont, 3).Text("cd").ParEnd();
  auto par = MakePar(c);
  ASSERT_EQ(Plain(*par), std::string("ab\tcd\x02"));
  const struct {
    int index;
    int offset;
  } cases[] = {{-5, 8}, {0, 8}, {1, 9}, {2, 10}, {3, 26}, {4, 27}, {5, 28}, {6, 28}, {1000, 28}};
  // The first character is at 8, behind the bold tag; "b" follows at 9 and the tab at 10. The "c"
  // is at 26, since the tab and the font tag fill the 16 bytes between. The end mark, character 5,
  // is at 28. Indices below 0 act as 0, and those past the end mark stay on it.
  for (const auto& k : cases) EXPECT_EQ(par->ContentOffsetOf(k.index), k.offset) << k.index;
}

TEST(ParagraphTest, StartFormatAndFormatAtOffset) {
  Content c;
  c.Tag(cfBold, 1).Tag(tcExtentStart, 4).Tag(cfItalic, 1).Text("a").Tag(cfBold, 0).Text("b").ParEnd();
  auto par = MakePar(c);
  TCharFormat f;
  // The start format gathers all attribute tags in front of the first character, and an extent tag
  // standing between them must not end the search.
  par->GetStartCharFormat(f);
  EXPECT_EQ(f.Bold, 1);
  EXPECT_EQ(f.Italic, 1);
  // For character 1 the second bold tag counts as well, while italic, set only once, is still in
  // force.
  par->GetCharFormatAt(1, f);
  EXPECT_EQ(f.Bold, 0);
  EXPECT_EQ(f.Italic, 1);
}

TEST(ParagraphTest, LineOfOffsetAtWrappedLineStart) {
  Content c;
  c.Text("abcdef").ParEnd();
  auto par = MakePar(c);
  AddLine(*par, 0, 3);
  AddLine(*par, 3, 4);
  EXPECT_EQ(par->LineOfOffset(3, 0, false), 0);  // caret stays at the end of the wrapped line
  // The hint settles the ambiguous offset in favour of the later line.
  EXPECT_EQ(par->LineOfOffset(3, LastLineHint, false), 1);
  EXPECT_EQ(par->LineOfOffset(0, 0, false), 0);
  EXPECT_EQ(par->LineOfOffset(5, 0, false), 1);
  EXPECT_EQ(par->LineOfOffset(50, 0, false), 1);  // past the end: the last line probed

  Content b;
  b.Text("ab").Special(pcLineBreak).Text("def").ParEnd();
  auto broken = MakePar(b);
  AddLine(*broken, 0, 3);
  AddLine(*broken, 3, 4);
  EXPECT_TRUE(broken->Line(0)->EndsWithBreak());
  // After a line break the caret belongs on the new line, unlike after a wrap; passing true as the
  // last argument asks for the line before it.
  EXPECT_EQ(broken->LineOfOffset(3, 0, false), 1);
  EXPECT_EQ(broken->LineOfOffset(3, 0, true), 0);
}

TEST(ParagraphTest, ReformatBuildsLinesThroughTheLayoutServices) {
  FixedLayout layout;
  platform::TScopedService scoped(LayoutServicesSlot, layout);
  Content c;
  c.Tag(cfBold, 1).Text("abcd").Tag(cfBold, 0).Text("efg").ParEnd();
  auto par = MakePar(c);
  par->Format.RightIndent = 1440;
  par->Reformat(true, 4320);
  // The right indent takes 1440 of the 4320, and the remaining 2880 are scaled to 2880 * 8 * 96 /
  // 1440 = 1536, the width the line builder is given.
  EXPECT_EQ(layout.lastWidth, 2880 * 8 * 96 / 1440);
  ASSERT_EQ(par->LineCount(), 3);
  EXPECT_NE(par->Flags() & pflLinesValid, 0);
  EXPECT_NE(par->Flags() & pflNormalForm, 0);
  EXPECT_EQ(par->Line(0)->FirstChar, 0);
  EXPECT_EQ(par->Line(1)->FirstChar, 3);
  EXPECT_EQ(par->Line(2)->FirstChar, 6);
  EXPECT_EQ(par->Line(2)->CharCount, 2);
  EXPECT_EQ(par->Line(1)->StartFormat().Bold, 1);
  EXPECT_EQ(par->Line(2)->StartFormat().Bold, 0);
  EXPECT_EQ(layout.finished, (std::vector<int>{2, 1, 0}));  // finished last first

  // From line 1 on: the layout format at that line's start is restored.
  layout.finished.clear();
  layout.perLine = 10;
  par->FormatLines(1, 100);
  ASSERT_EQ(par->LineCount(), 2);
  EXPECT_EQ(par->Line(1)->FirstChar, 3);
  EXPECT_EQ(par->Line(1)->CharCount, 5);
  // The "d" is bold although the content ends without bold, so a format left over from the end of
  // the earlier pass would show up here as 0.
  EXPECT_EQ(par->Line(1)->StartFormat().Bold, 1);
  EXPECT_EQ(layout.finished, (std::vector<int>{1}));

  // With false the lines are dropped and not rebuilt, and the mark for the normal form is cleared
  // together with the one for valid lines.
  par->Reformat(false, 0);
  EXPECT_EQ(par->LineCount(), 0);
  EXPECT_EQ(par->Flags() & (pflLinesValid | pflNormalForm), 0);
}

TEST(ParagraphTest, PlainServicesMakeOneLineAndStuckBuildersStop) {
  Content c;
  c.Text("abc").Tag(cfBold, 1).Text("d").ParEnd();
  auto par = MakePar(c);
  par->Reformat(true, 8640);
  ASSERT_EQ(par->LineCount(), 1);
  // With no layout services installed everything goes on one line: "abc", "d" and the end mark.
  EXPECT_EQ(par->Line(0)->CharCount, 5);
  EXPECT_FALSE(par->IsLaidOutOnPages());
  // any non-null address stands for a page
  static_cast<TPlainLine*>(par->Line(0))->Page = reinterpret_cast<TLayoutPage*>(par.get());
  EXPECT_TRUE(par->IsLaidOutOnPages());

  StuckLayout stuck;
  platform::TScopedService scoped(LayoutServicesSlot, stuck);
  // The line built before is replaced as well, so a count of 1 means one new line and not an
  // addition to the old one.
  par->Reformat(true, 8640);
  EXPECT_EQ(par->LineCount(), 1);  // one attempt, then the loop ends
}

TEST(ParagraphTest, NormalFormAndWideText) {
  TCodePageScope codePages;  // Windows-1252
  Content c;
  // The bold tag is deliberately put in front of the extent tag, the reverse of the normal form.
  // The characters are "a", 0x80, the wide character, the reserved one and the end mark, indices 0
  // to 4.
  c.Tag(cfBold, 1).Tag(tcExtentStart, 9).Text("a\x80").Tag(tcWideChar, 0x263A).Tag(tcReserved26, 0).ParEnd();
  auto par = MakePar(c);
  par->BuildWideText();
  // The extent tag moved in front of the attribute tag.
  TContentCursor cursor(par->Content);
  EXPECT_TRUE(cursor.IsExtentTag());
  EXPECT_NE(par->Flags() & pflNormalForm, 0);
  EXPECT_NE(par->Flags() & pflIndividualChars, 0);
  EXPECT_NE(par->Flags() & pflWideTextValid, 0);
  // One unit per character: 0x80 through code page 1252, a stand-in for the reserved code.
  EXPECT_EQ(par->WideText(), std::u16string(u"a\u20AC\u263A\uFFFD\u0002"));
  EXPECT_EQ(static_cast<std::int32_t>(par->WideText().size()), par->CharCount());
  // Index 2 is the wide character; the reserved code at index 3 is not listed although it too is
  // stored as a tag.
  EXPECT_EQ(par->GetIndividualCharIndices(), (std::vector<std::int32_t>{2}));

  // A change clears the caches; the next read rebuilds them.
  Content d;
  d.Text("xy").ParEnd();
  par->SetContent(d.bytes);
  EXPECT_EQ(par->Flags() & pflNormalForm, 0);
  // BuildWideText is not called here: reading the text is enough to build it again from the new
  // content.
  EXPECT_EQ(par->WideText(), std::u16string(u"xy\u0002"));
  // The rebuild also decides anew whether individual characters exist, and plain "xy" has none.
  EXPECT_EQ(par->Flags() & pflIndividualChars, 0);
  EXPECT_TRUE(par->GetIndividualCharIndices().empty());
}

TEST(ParagraphTest, SectionBreakAndNoteMark) {
  TDoc doc(true);
  TSection* section = doc.AddSection(std::make_unique<TSection>(&doc));
  const std::int32_t handle = doc.SectionHandleOf(section);
  ASSERT_NE(handle, 0);
  Content c;
  // The section break tag need not be the last item, as an extent end follows it, and no paragraph
  // end is added.
  c.Text("ab").Tag(tcSectionBreak, handle).Tag(tcExtentEnd, 5);
  auto par = MakePar(c, &doc);
  EXPECT_EQ(par->SectionBreakHandle(), handle);
  EXPECT_EQ(par->GetSectionBreak(), section);

  Content e;
  e.Text("ab").Special(pcNoteNumber).ParEnd();
  auto plain = MakePar(e, &doc);
  // A paragraph closed by the ordinary end mark has no section break, even with a document to look
  // in.
  EXPECT_EQ(plain->GetSectionBreak(), nullptr);
  EXPECT_TRUE(plain->HasNoteMark());

  Content s;
  s.Tag(tcSectionBreak, 12345);  // a handle the document does not know
  // An unknown handle yields null, so callers have to check the result even when the content has a
  // break tag.
  EXPECT_EQ(MakePar(s, &doc)->GetSectionBreak(), nullptr);
}

TEST(ParagraphTest, SnapshotRoundTrip) {
  Content c;
  c.Text("abcdef").ParEnd();
  auto par = MakePar(c);
  par->Reformat(true, 8640);
  par->BuildWideText();
  const std::uint8_t flags = par->Flags();
  // The address is kept to show later that the very same line object comes back and not a rebuilt
  // one.
  TLine* line = par->Line(0);
  const std::string plain = Plain(*par);
  const std::string content(reinterpret_cast<const char*>(par->Content.Data()), par->Content.Size());

  TParSnapshot snapshot;
  // Saving moves the lines into the snapshot: the paragraph is left with none and loses its valid
  // mark, while the snapshot keeps the flags as they were before.
  par->SaveState(snapshot);
  EXPECT_EQ(par->LineCount(), 0);
  EXPECT_EQ(par->Flags() & pflLinesValid, 0);
  EXPECT_EQ(snapshot.Flags, flags);

  Content d;
  d.Text("changed").ParEnd();
  par->SetContent(d.bytes);
  // The paragraph now has lines, flags and wide text of its own, which the restore has to replace
  // completely.
  par->Reformat(true, 8640);
  EXPECT_EQ(par->WideText(), u"changed\u0002");

  par->RestoreState(snapshot);
  EXPECT_EQ(par->Flags(), flags);
  ASSERT_EQ(par->LineCount(), 1);
  EXPECT_EQ(par->Line(0), line);
  EXPECT_EQ(Plain(*par), plain);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(par->Content.Data()), par->Content.Size()), content);
  EXPECT_EQ(par->WideText(), u"abcdef\u0002");
  // Restoring moves the content out again, so a snapshot serves for one restore only.
  EXPECT_EQ(snapshot.Content.Size(), 0);
}

// Lets a test raise the generation by hand, which stands for a change that makes earlier spelling
// results out of date.
class GenerationServices : public ILanguageServices {
 public:
  std::int32_t generation = 0;
  std::int32_t SpellcheckGeneration() override { return generation; }
};

TEST(ParagraphTest, SpellMarks) {
  GenerationServices language;
  platform::TScopedService scoped(LanguageServicesSlot, language);
  TPar par(nullptr);
  par.AddSpellMark(2, 5, SpellColorMisspelled);
  // The same range is already marked, so this call adds nothing, and the flag for an unknown
  // language stays 0.
  par.AddSpellMark(2, 5, SpellColorNoChecker);
  EXPECT_EQ(par.SpellMarkCount(), 1);
  EXPECT_EQ(par.HasMisspellings, 1);
  EXPECT_EQ(par.HasUnknownLanguage, 0);
  par.AddSpellMark(7, 9, SpellColorNoChecker);
  EXPECT_EQ(par.SpellMarkCount(), 2);
  EXPECT_EQ(par.HasUnknownLanguage, 1);

  par.ExtendCheckedSpan(0, 5);
  par.ExtendCheckedSpan(10, 20);  // disjoint: dropped
  EXPECT_EQ(par.CheckedFrom, 0);
  EXPECT_EQ(par.CheckedTo, 5);
  EXPECT_TRUE(par.IsSpellChecked(1, 4));
  // The checked span ends at 5, and a range counts as checked only when the span covers all of it.
  EXPECT_FALSE(par.IsSpellChecked(1, 6));

  // A new generation drops marks and the checked span.
  language.generation = 3;
  EXPECT_FALSE(par.IsSpellChecked(1, 4));
  // The stamp is still the old one, so marks, flags and span are reset first; 15 to 30 then
  // becomes the new span instead of being dropped as disjoint from 0 to 5.
  par.ExtendCheckedSpan(15, 30);
  EXPECT_EQ(par.SpellStamp, 3);
  EXPECT_EQ(par.SpellMarkCount(), 0);
  EXPECT_EQ(par.HasMisspellings, 0);
  EXPECT_EQ(par.CheckedFrom, 15);
  // This range overlaps 15 to 30, so the two are joined into 10 to 30.
  par.ExtendCheckedSpan(10, 20);
  EXPECT_EQ(par.CheckedFrom, 10);
  EXPECT_EQ(par.CheckedTo, 30);
}

TEST(ParagraphTest, WordDelimitersFollowTheLanguage) {
  Content c;
  c.Tag(cfLanguage, 0x040C).Text("l'a").Tag(cfLanguage, 0x0409).Text("b'c").ParEnd();
  auto par = MakePar(c);
  // The character is passed in and the index only selects the language, so a space can be asked
  // about at index 0, where the content has an "l".
  EXPECT_TRUE(par->IsWordDelimiterAt(' ', 0));
  EXPECT_TRUE(par->IsWordDelimiterAt('\'', 1));   // French: elision
  // Code 146 is the curly apostrophe of Windows-1252 and has to follow the same rule as the
  // straight one.
  EXPECT_TRUE(par->IsWordDelimiterAt(146, 1));
  // Index 4 is the apostrophe in "b'c", behind the second language tag.
  EXPECT_FALSE(par->IsWordDelimiterAt('\'', 4));  // English
  EXPECT_FALSE(par->IsWordDelimiterAt('a', 1));
}

// Fields and lists the paragraph asks about.
class FakeEdit : public IEditServices {
 public:
  // field handle -> kind; auto-numbered references; endnotes; SYMBOL fields
  std::map<std::int32_t, int> kinds;
  // A field listed here is a numbered note, true for an endnote and false for a footnote; a field
  // that is absent is no numbered note.
  std::map<std::int32_t, bool> endnotes;
  std::map<std::int32_t, AnsiString> texts;
  std::vector<std::pair<std::int32_t, std::int32_t>> numbered;  // (field, number)
  std::int32_t symbolField = 0;
  TListLevelInfo level;

  // An unlisted handle counts as an ordinary field, so tests list only the kinds that matter to
  // them.
  int FieldKind(const TDoc*, std::int32_t field) override {
    auto f = kinds.find(field);
    return f == kinds.end() ? fkField : f->second;
  }
  bool IsSymbolField(const TDoc*, std::int32_t field) override { return field == symbolField; }
  bool IsAutoNumberedNote(const TDoc*, std::int32_t field, bool& endnote) override {
    auto f = endnotes.find(field);
    endnote = f != endnotes.end() && f->second;
    return f != endnotes.end();
  }
  // Records each call, then reports whether the text changed. A field without a text starts out
  // empty, so its first number counts as a change and the same number given again does not.
  bool SetNoteNumber(TDoc*, std::int32_t field, TSection*, std::int32_t number) override {
    numbered.emplace_back(field, number);
    const AnsiString text = std::to_string(number);
    const bool changed = texts[field] != text;
    texts[field] = text;
    return changed;
  }
  bool GetNoteNumberText(const TDoc*, std::int32_t field, AnsiString& text) override {
    text = texts[field];
    return true;
  }
  void SetNoteNumberText(TDoc*, std::int32_t field, const AnsiString& text) override { texts[field] = text; }
  // List 1 is the only list there is, and all its levels share the one description that the test
  // edits.
  bool GetListLevel(const TDoc*, std::int32_t list, std::int32_t, TListLevelInfo& info) override {
    if (list != 1) return false;
    info = level;
    return true;
  }
};

TEST(ParagraphTest, NoteNumbersAndMarks) {
  FakeEdit edit;
  platform::TScopedService scoped(EditServicesSlot, edit);
  edit.kinds = {{1, fkNoteReference}, {2, fkNoteReference}, {3, fkNoteReference}, {4, fkBookmark}};
  edit.endnotes = {{1, false}, {2, true}, {3, false}};
  Content c;
  // Bookmark 4 surrounds everything and opens right before the first reference, so the paragraph
  // has to tell the kinds of nested extents apart.
  c.Tag(tcExtentStart, 4).Tag(tcExtentStart, 1).Special(pcNoteNumber).Tag(tcExtentEnd, 1).Text("ab")
      .Tag(tcExtentStart, 2).Special(pcNoteNumber).Tag(tcExtentEnd, 2)
      .Tag(tcExtentStart, 3).Special(pcNoteNumber).Tag(tcExtentEnd, 3).Tag(tcExtentEnd, 4).ParEnd();
  auto par = MakePar(c);
  std::int32_t footnote = 5;
  std::int32_t endnote = 1;
  EXPECT_TRUE(par->UpdateNoteNumbers(0, footnote, endnote));
  // Footnotes and endnotes count separately: field 1 takes footnote 5, field 2 endnote 1 and field
  // 3 footnote 6. Both counters come back as the next free number.
  EXPECT_EQ(edit.numbered, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 5}, {2, 1}, {3, 6}}));
  EXPECT_EQ(footnote, 7);
  EXPECT_EQ(endnote, 2);
  footnote = 5;
  endnote = 1;
  EXPECT_FALSE(par->UpdateNoteNumbers(0, footnote, endnote));  // unchanged texts

  // From the second line: the reference starting right before its first character counts.
  AddLine(*par, 0, 3);
  AddLine(*par, 3, 3);
  edit.numbered.clear();
  footnote = 5;
  endnote = 1;
  par->UpdateNoteNumbers(1, footnote, endnote);
  EXPECT_EQ(edit.numbered, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 1}, {3, 5}}));

  // Note-number marks in a note text take the reference's text.
  edit.kinds[10] = fkNoteNumberMark;
  edit.kinds[11] = fkNoteNumberMark;
  edit.texts[1] = "5";
  edit.texts[10] = "4";
  edit.texts[11] = "5";
  Content n;
  n.Tag(tcExtentStart, 10).Special(pcNoteNumber).Tag(tcExtentEnd, 10).Text("x")
      .Tag(tcExtentStart, 11).Special(pcNoteNumber).Tag(tcExtentEnd, 11).ParEnd();
  auto note = MakePar(n);
  // Field 10 goes from "4" to "5" while field 11 is right already; one changed mark is enough for
  // true.
  EXPECT_TRUE(note->UpdateNoteNumberMarks(1));
  EXPECT_EQ(edit.texts[10], "5");
  EXPECT_FALSE(note->UpdateNoteNumberMarks(1));
  EXPECT_FALSE(note->UpdateNoteNumberMarks(4));  // not a numbered note reference
}

TEST(ParagraphTest, ListNumberText) {
  FakeEdit edit;
  platform::TScopedService scoped(EditServicesSlot, edit);
  Content c;
  c.Text("item").ParEnd();
  auto par = MakePar(c);
  WideString text;
  par->GetListNumberText(text);
  EXPECT_FALSE(par->IsNumbered());
  EXPECT_EQ(text, u"");

  par->Format.List = 1;
  EXPECT_FALSE(par->IsNumbered());  // the level has no numbering format
  edit.level.Numbered = true;
  edit.level.Follower = lfTab;
  EXPECT_TRUE(par->IsNumbered());
  Content label;
  // The label is a paragraph of its own, made of two wide characters and a tab.
  label.Tag(tcWideChar, '1').Tag(tcWideChar, '.').Special(pcTab);
  par->ListLabel = MakePar(label);
  par->GetListNumberText(text);
  // With a tab as follower, the label's tab is given as a single space.
  EXPECT_EQ(text, u"1. ");

  edit.level.Follower = lfNone;
  par->GetListNumberText(text);
  // Without a follower the label's own tab is passed on unchanged.
  EXPECT_EQ(text, u"1.\t");

  Content empty;
  empty.ParEnd();
  par->SetContent(empty.bytes);  // only the end mark: no space after the number
  edit.level.Follower = lfSpace;
  par->GetListNumberText(text);
  EXPECT_EQ(text, u"1.");
}

TEST(ParagraphTest, DamagedContentIsWalkedSafely) {
  Content c;
  c.Text("ab").ParEnd();
  // The length is given because the block begins with a zero byte, which would end an ordinary
  // string.
  c.bytes.AppendBlock("\x00\x17", 2);  // a tag cut short
  auto par = MakePar(c);
  EXPECT_EQ(par->CharCount(), 3);
  // The two stray bytes count as no character, so an index past the end stays on the end mark at
  // offset 2, behind "ab".
  EXPECT_EQ(par->ContentOffsetOf(10), 2);
  par->Reformat(true, 8640);
  EXPECT_EQ(par->LineCount(), 1);
  EXPECT_EQ(static_cast<std::int32_t>(par->WideText().size()), par->CharCount());
  EXPECT_EQ(par->SectionBreakHandle(), 0);
}

}  // namespace
