/*
 * Checks how a block of text is split into tips with optional help contexts, and how the walk
 * forward and back through their history goes. The manager takes a function that picks among n
 * candidates, so the tests can fix the choice. The last test covers the status bar icons and the
 * caret bitmap, whose canvases need a TQtCanvasScope opened before them.
 */
#include "foundation/Tips.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/qt/QtCanvas.h"
#include "resources/ProgramResources.h"

namespace {

// The block points into s without copying, so it is valid only while s lives unchanged.
TResourceBlock Block(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), static_cast<std::uint32_t>(s.size())};
}

TEST(Tips, TheProgramsTipsWithTheirHelpContexts) {
  resources::RegisterProgramResources();
  TTipManager tips([](int) { return 0; });
  ASSERT_EQ(tips.Count(), 39);
  int withHelp = 0;
  for (int i = 0; i < tips.Count(); ++i) {
    TTip t;
    tips.GetTip(i, t);
    EXPECT_FALSE(t.Text.empty());
    EXPECT_EQ(t.Text.find('#'), AnsiString::npos) << t.Text;
    if (t.HelpContext) ++withHelp;
  }
  EXPECT_EQ(withHelp, 21);
}

TEST(Tips, EndingsAndTheHistory) {
  // Tips are separated by \r. A '#' followed by digits up to the end gives the help context;
  // "#12x" and a bare '#' stay part of the text, with context 0 for the former.
  const std::string text = "First#205000\rSecond\rThird #12x\rFourth#";
  TTipManager tips(Block(text), [](int n) { return n - 1; });  // always the last candidate
  ASSERT_EQ(tips.Count(), 4);
  TTip t;
  tips.GetTip(0, t);
  EXPECT_EQ(t.Text, "First");
  EXPECT_EQ(t.HelpContext, 205000);
  tips.GetTip(2, t);
  EXPECT_EQ(t.Text, "Third #12x");
  EXPECT_EQ(t.HelpContext, 0);
  tips.GetTip(3, t);
  EXPECT_EQ(t.Text, "Fourth#");
  // An index past the last tip gives an empty text.
  tips.GetTip(9, t);
  EXPECT_EQ(t.Text, "");
  // Every tip once in a round, then Previous walks back the same way.
  std::vector<AnsiString> shown;
  for (int i = 0; i < 4; ++i) {
    tips.NextTip(t);
    shown.push_back(t.Text);
  }
  EXPECT_EQ(std::set<AnsiString>(shown.begin(), shown.end()).size(), 4u);
  EXPECT_TRUE(tips.CanGoBack());
  std::vector<AnsiString> back;
  while (tips.CanGoBack()) {
    tips.PreviousTip(t);
    back.push_back(t.Text);
  }
  // The fourth tip is the current one, so going back yields the third, second and first.
  EXPECT_EQ(back, (std::vector<AnsiString>{shown[2], shown[1], shown[0]}));
  tips.NextTip(t);  // forward again through the history
  EXPECT_EQ(t.Text, shown[1]);
  // A new round starts once every tip was shown.
  TTipManager round(Block(text), [](int) { return 0; });
  // Nine calls over four tips are two full rounds and the first tip of a third. The history keeps
  // all nine, the round only one.
  for (int i = 0; i < 9; ++i) round.NextTip(t);
  EXPECT_EQ(round.History.size(), 9u);
  EXPECT_EQ(round.ShownThisRound.size(), 1u);
  // Without tips: an empty tip, never a hang.
  TTipManager none(Block(""), [](int) { return 0; });
  none.NextTip(t);
  EXPECT_EQ(t.Text, "");
  EXPECT_EQ(t.HelpContext, 0);
  EXPECT_FALSE(none.CanGoBack());
}

TEST(Tips, StatusIconsAndTheCaretBitmap) {
  platform::TQtCanvasScope canvases;
  TStatusBarIcons icons;
  const platform::TCanvas* first = icons.GetIcon(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(icons.GetIcon(0), first);  // drawn once
  EXPECT_EQ(first->Width(), 16);
  // A middle pixel that differs from the corner shows that something was drawn.
  EXPECT_NE(first->GetPixel(8, 6), first->GetPixel(0, 0));
  EXPECT_EQ(icons.GetIcon(3), nullptr);
  EXPECT_NE(icons.GetSpellcheckIcon(), nullptr);
  TCaretBitmap caret;
  platform::TCanvas* a = &caret.SetSize(2, 16);
  EXPECT_EQ(&caret.SetSize(2, 16), a);  // the same size keeps the same bitmap
  EXPECT_EQ(a->GetPixel(1, 15), 0u);
  EXPECT_NE(&caret.SetSize(3, 16), nullptr);
  EXPECT_EQ(caret.Canvas()->Width(), 3);
}

}  // namespace
