/*
 * Runs the find and replace commands against documents built from short paragraphs. THost supplies
 * what the commands ask of the window: texts, options, conditions and the cancel answer, which a
 * test sets before the command. Single steps build on the document's selection, so one call works
 * on the match the previous one selected. A recording presenter stores the message boxes and
 * answers them, with No unless a test changes it. Selections are compared as text through
 * Selected.
 */
#include "docmanager/SearchCommands.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/Editing.h"
#include "document/Operation.h"
#include "foundation/MessageBox.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using editingtest::NewDoc;
using editingtest::Snapshot;
using Strings = std::vector<std::string>;

// The window as the commands see it: texts, options and conditions set by the test.
struct THost : ISearchHost {
  std::u16string Find;
  std::u16string ReplaceWith;
  std::uint8_t Flags = 0;
  TFindFormat FindFormat;
  TFindFormat ReplaceFormat;
  int Cancel = 0;  // CancelRequested answers true from this call on (0 never)
  int Asked = 0;
  std::vector<int> Pages;
  THost() {
    ClearFindFormat(FindFormat);
    ClearFindFormat(ReplaceFormat);
  }
  WideString FindText() override { return WideString(Find); }
  WideString ReplaceText() override { return WideString(ReplaceWith); }
  std::uint8_t Options() override { return Flags; }
  TFindFormat FindCondition() override { return FindFormat; }
  TFindFormat ReplaceCondition() override { return ReplaceFormat; }
  bool CheckFindText(bool) override { return !Find.empty() || !IsFindFormatEmpty(FindFormat); }
  void ShowPage(int page) override { Pages.push_back(page); }
  // With Cancel at 0 the calls are not even counted. With 2, the first call answers false and the
  // second and later ones true.
  bool CancelRequested() override { return Cancel != 0 && ++Asked >= Cancel; }
};

struct SearchCommandsTest : testing::Test {
  TEditingBodiesScope bodies;
  testsupport::TRecordingPresenter boxes{mrNo};
  platform::TScopedService<platform::IMessageDialogPresenter> boxScope{platform::MessageDialogPresenterSlot, boxes};
  THost host;
  TSearchCommands commands{host};
  std::unique_ptr<TDoc> doc;

  void Doc(const Strings& pars) {
    doc = NewDoc(pars);
    doc->ClearUndoHistory();
  }
  Strings Texts() {
    Strings out;
    for (std::int32_t p = 0; p <= doc->StoryEnd(stMain); ++p) {
      std::string s = testsupport::Bytes(doc->Par(p)->PlainText);
      if (!s.empty() && s.back() == '\x02') s.pop_back();
      out.push_back(s);
    }
    return out;
  }
  // Writes each range as "par:offset-par:offset" with a space between ranges, so two matches read
  // as "0:0-0:2 0:5-0:7". No range gives an empty string.
  std::string Selected() {
    std::string out;
    for (std::int32_t i = 0; i < doc->Selection.Count(); ++i) {
      const TDocRange& r = *doc->Selection.GetRange(i);
      if (!out.empty()) out += " ";
      out += std::to_string(r.Start.Par) + ":" + std::to_string(r.Start.Offset) + "-" + std::to_string(r.End.Par) +
             ":" + std::to_string(r.End.Offset);
    }
    return out;
  }
};

TEST_F(SearchCommandsTest, FindNextSelectsEachMatchAndSaysWhenThereIsNoOther) {
  Doc({"one cat", "two cat"});
  host.Find = u"cat";
  commands.FindNext(*doc);
  EXPECT_EQ(Selected(), "0:4-0:7");
  EXPECT_EQ(doc->SelectionIsMatch, 1);
  commands.FindNext(*doc);
  EXPECT_EQ(Selected(), "1:4-1:7");
  EXPECT_TRUE(boxes.Texts.empty());
  // At the end the wrap question comes; answered No, the match stays selected.
  commands.FindNext(*doc);
  ASSERT_EQ(boxes.Texts.size(), 2u);
  EXPECT_NE(boxes.Texts[0].find("reached one end of the document"), std::string::npos);
  EXPECT_EQ(boxes.Texts[1], NoInstanceText);
  EXPECT_EQ(Selected(), "1:4-1:7");
}

TEST_F(SearchCommandsTest, FindNextFromTheStartThatFindsNothingAsksNoQuestion) {
  Doc({"one", "two"});
  host.Find = u"cat";
  // The search starts at the top, so there is no skipped part to offer a wrap for.
  commands.FindNext(*doc);
  EXPECT_EQ(boxes.Texts, std::vector<AnsiString>{NoInstanceText});
}

TEST_F(SearchCommandsTest, AWrapAnsweredYesGoesOnFromTheOtherEnd) {
  Doc({"cat one", "two"});
  boxes.Answer = mrYes;
  host.Find = u"cat";
  editingtest::Caret(*doc, 1, 1);
  commands.FindNext(*doc);
  EXPECT_EQ(Selected(), "0:0-0:3");
  EXPECT_EQ(commands.WrapCount, 1);
}

TEST_F(SearchCommandsTest, RepeatBeforeAnySearchShowsThePages) {
  Doc({"x"});
  EXPECT_EQ(commands.RepeatAction(2), -1);
  EXPECT_EQ(commands.RepeatAction(0), -1);
  EXPECT_EQ(commands.RepeatAction(3), -1);
  EXPECT_EQ(commands.RepeatAction(4), -1);
  // Four calls record three pages: one of them opens no page, though all four return -1 as nothing
  // has been searched yet.
  EXPECT_EQ(host.Pages, (std::vector<int>{0, 0, 1}));
  host.Find = u"x";
  commands.FindNext(*doc);
  EXPECT_EQ(commands.RepeatAction(2), 0);
}

TEST_F(SearchCommandsTest, ReplaceFirstFindsThenReplacesTheFoundMatch) {
  Doc({"a colour, a colour"});
  host.Find = u"colour";
  host.ReplaceWith = u"color";
  commands.Replace(*doc);  // the selection is no match: only found
  EXPECT_EQ(Texts(), Strings{"a colour, a colour"});
  EXPECT_EQ(Selected(), "0:2-0:8");
  commands.Replace(*doc);
  EXPECT_EQ(Texts(), Strings{"a color, a colour"});
  // "color" is one character shorter than "colour", so the next match, formerly at 12, is selected
  // at 11 to 17.
  EXPECT_EQ(Selected(), "0:11-0:17");
  commands.Replace(*doc);
  EXPECT_EQ(Texts(), Strings{"a color, a color"});
  doc->Undo(false);
  EXPECT_EQ(Texts(), Strings{"a color, a colour"});
}

TEST_F(SearchCommandsTest, AnEmptyReplaceBoxDeletesAndWithAFormatOnlyFormats) {
  Doc({"x ab y ab"});
  host.Find = u"ab";
  commands.FindNext(*doc);
  // The match at 2 to 4 is deleted with both spaces left, and the next "ab" becomes selected at 5
  // to 7, ready for the formatting call.
  commands.Replace(*doc);
  EXPECT_EQ(Texts(), Strings{"x  y ab"});
  host.ReplaceFormat.CharFormat.Bold = 1;
  commands.Replace(*doc);
  EXPECT_EQ(Texts(), Strings{"x  y ab"});
  TCharFormat f;
  // In "x  y ab" offset 5 is the "a" and 4 the space before it, so the two checks pin where bold
  // begins.
  doc->Par(0)->GetCharFormatAt(5, f);
  EXPECT_EQ(f.Bold, 1);
  doc->Par(0)->GetCharFormatAt(4, f);
  EXPECT_EQ(f.Bold, 0);
}

TEST_F(SearchCommandsTest, TheLastMarkOfTheStoryIsNeverReplaced) {
  Doc({"ab", "cb"});
  host.Find = u"b^p";
  host.ReplaceWith = u"x";
  editingtest::Caret(*doc, 1, 0);
  commands.FindNext(*doc);
  // End offset 3 means that the match takes in the mark of the story's last paragraph, so the
  // replacement is refused with a box.
  ASSERT_EQ(Selected(), "1:1-1:3");
  commands.Replace(*doc);
  EXPECT_EQ(Texts(), (Strings{"ab", "cb"}));
  EXPECT_EQ(boxes.Texts.front(), "Sorry but the paragraph end marks contained by the selection cannot be replaced.");
  // Replace All passes over it and takes the other.
  editingtest::Caret(*doc, 0, 0);
  commands.FindAllOrReplaceAll(*doc, true);
  // Replacing "b" and the mark of the first paragraph joins the two: "a" + "x" + "cb".
  EXPECT_EQ(Texts(), (Strings{"axcb"}));
}

TEST_F(SearchCommandsTest, ReplaceAllWhoseReplacementHoldsTheSearchTextEnds) {
  Doc({"a b a", "a"});
  host.Find = u"a";
  host.ReplaceWith = u"aa";
  commands.FindAllOrReplaceAll(*doc, true);
  // Replaced text is not searched again: three matches give three replacements, though the new
  // text holds six.
  EXPECT_EQ(Texts(), (Strings{"aa b aa", "aa"}));
  EXPECT_EQ(boxes.Texts.back(), "Search complete. Replaced 3 occurrence(s).");
  doc->Undo(false);
  EXPECT_EQ(Texts(), (Strings{"a b a", "a"}));
}

TEST_F(SearchCommandsTest, ReplaceAllAcrossParagraphEnds) {
  Doc({"one", "two", "one", "two"});
  host.Find = u"e^pt";
  host.ReplaceWith = u"E-T";
  commands.FindAllOrReplaceAll(*doc, true);
  EXPECT_EQ(Texts(), (Strings{"onE-Two", "onE-Two"}));
}

TEST_F(SearchCommandsTest, FindAllSelectsEveryMatch) {
  Doc({"ab x ab", "ab"});
  host.Find = u"ab";
  commands.FindAllOrReplaceAll(*doc, false);
  EXPECT_EQ(Selected(), "0:0-0:2 0:5-0:7 1:0-1:2");
  EXPECT_EQ(boxes.Texts.back(), "Search complete. Quorvell found and selected 3 occurrence(s).");
}

TEST_F(SearchCommandsTest, FindAllStopsAtTheSelectionLimitAndSaysSo) {
  // The limit of 32,767 falls inside the eighth paragraph, since seven hold 28,700 matches and
  // eight hold 32,800.
  std::string line;
  for (int i = 0; i < 4100; ++i) line += "a ";
  Doc(Strings(9, line));  // 36,900 matches
  host.Find = u"a";
  commands.FindAllOrReplaceAll(*doc, false);
  EXPECT_EQ(doc->Selection.Count(), MaxFoundSelection);
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_NE(boxes.Texts[0].find("Only the first 32767 items"), std::string::npos);
  EXPECT_EQ(doc->Caret.Par, 0);
  EXPECT_EQ(doc->Caret.Offset, 0);
}

TEST_F(SearchCommandsTest, ACancelledFindAllLeavesTheSelectionWhereItWas) {
  Strings pars(400, "word and word");
  Doc(pars);
  doc->SetSelection(3, 1, 3, 4, 2);
  host.Find = u"word";
  // The second poll cancels, so the document needs enough matches, here 800, for the search to ask
  // twice.
  host.Cancel = 2;
  commands.FindAllOrReplaceAll(*doc, false);
  EXPECT_EQ(Selected(), "3:1-3:4");
}

// Replace All of a word by another that no text holds and back gives the first document; one
// Undo after the first Replace All restores it exactly.
TEST_F(SearchCommandsTest, ReplaceAllThereAndBackIsTheIdentity) {
  // None of these words occurs in "zeta" or contains it, so turning zeta back restores exactly the
  // places that were changed.
  const char* words[] = {"alpha", "beta", "gamma", "delta", "eps"};
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    Strings pars;
    // One to six paragraphs with none to seven words each, so empty paragraphs can occur.
    for (int p = pick(6) + 1; p > 0; --p) {
      std::string s;
      for (int w = pick(8); w > 0; --w) s += std::string(words[pick(5)]) + (pick(3) == 0 ? ", " : " ");
      pars.push_back(s);
    }
    Doc(pars);
    const auto before = Snapshot(*doc);
    // The chosen word may be absent from the text. Then nothing is replaced and all the snapshots
    // must be equal.
    const std::string from = words[pick(5)];
    host.Find = std::u16string(from.begin(), from.end());
    host.ReplaceWith = u"zeta";
    host.Flags = pick(2) == 0 ? soWholeWords : 0;
    commands.FindAllOrReplaceAll(*doc, true);
    const auto replaced = Snapshot(*doc);
    doc->Undo(false);
    EXPECT_EQ(Snapshot(*doc), before) << seed;
    doc->Redo();
    EXPECT_EQ(Snapshot(*doc), replaced) << seed;
    host.Find = u"zeta";
    host.ReplaceWith = std::u16string(from.begin(), from.end());
    // Starting at the top leaves nothing before the caret, so the recorded No to a wrap question
    // cannot cut the return trip short.
    editingtest::Caret(*doc, 0, 0);
    commands.FindAllOrReplaceAll(*doc, true);
    EXPECT_EQ(Snapshot(*doc), before) << seed;
  }
}

}  // namespace
