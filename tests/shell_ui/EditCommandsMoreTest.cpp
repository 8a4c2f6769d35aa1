// The Edit commands of the Zivire Reza, page selection, the last modification, the keyboard
// layout conversions and horizontal centring, on a document window of the main window.
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "document/Dispatcher.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "foundation/Options.h"
#include "platform/Sound.h"
#include "resources/CommandIds.h"
#include "shell/ClippyBankServices.h"
#include "shell/CommandManager.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/Pagination.h"

namespace {

// Reads the paragraph's stored bytes as they are, so the closing mark \x02 is part of the result:
// a paragraph showing "one two" comes back as "one two\x02".
std::string Text(TDoc& doc, std::int32_t par) {
  TPar* p = doc.Par(par);
  return std::string(reinterpret_cast<const char*>(p->PlainText.Data()), static_cast<std::size_t>(p->PlainText.Size()));
}

// Sounds as played, each with the mute depth of the moment.
struct TSoundsStandIn : platform::ISoundEventPlayer, ISoundManager {
  // A sound is recorded even while muted; the depth beside it tells the two cases apart, 0 for
  // audible and 1 inside one Mute.
  void PlaySoundEvent(std::int32_t event) override { played.emplace_back(event, muted); }
  void Mute() override { ++muted; }
  void Unmute() override { --muted; }
  int muted = 0;
  std::vector<std::pair<std::int32_t, int>> played;
};

// One object fills both service slots, so a test sees the effect of either service in the same
// counters.
struct TBankStandIn : IClippyBankServices, IClipboardServices {
  bool AppendSelection(TDoc& doc) override {
    // The call is noted before the result is given, so a failed append also shows up in the list.
    appended.push_back(&doc);
    return succeed;
  }
  void Empty() override { ++emptied; }
  void ToggleCollecting() override { collects = !collects; }
  TDoc* ClippyBankDoc() override { return bankDoc; }
  bool ClippyBankHoldsSomething() override { return true; }
  bool ClippyBankCollects() override { return collects; }
  bool succeed = true;
  bool collects = false;
  int emptied = 0;
  std::vector<TDoc*> appended;
  TDoc bank{true};
  // Can be pointed at the window's own document, which makes that document count as the bank.
  TDoc* bankDoc = &bank;
};

class EditCommandsMoreTest : public shelluitest::CommandWindowFixture {
 protected:
  EditCommandsMoreTest() {
    // A constructor cannot end a test with ASSERT, so it only steps aside here; each test asserts
    // doc itself.
    if (doc == nullptr) return;
    doc->SelectAll();
    CommandManager().Execute(cmDelete);
    QTest::keyClicks(form, "one two");
    doc->SetCaret(0, 0, 0, 4);
    // The sound slots are filled before this body runs, so whatever the set-up played is dropped
    // and a test sees only its own sounds.
    sounds.played.clear();
  }
  // Declared before the two scopes that refer to it: members are destroyed in reverse order, so
  // the recorder outlives both.
  TSoundsStandIn sounds;
  platform::TScopedService<ISoundManager> soundsScope{SoundManagerSlot, sounds};
  platform::TScopedService<platform::ISoundEventPlayer> soundScope{platform::SoundEventPlayerSlot, sounds};
};

using TPlayed = std::vector<std::pair<std::int32_t, int>>;

TEST_F(EditCommandsMoreTest, ZivireRezaCommands) {
  ASSERT_NE(doc, nullptr);
  doc->SetSelection(0, 0, 0, 3, 2);
  // Has to run before the scopes below install the bank, since it checks the commands without it.
  for (TCommandId command : {3440, 3445, 3485}) EXPECT_FALSE(CommandManager().IsEnabled(command)) << command;
  TBankStandIn bank;
  platform::TScopedService<IClippyBankServices> bankScope(ClippyBankServicesSlot, bank);
  platform::TScopedService<IClipboardServices> clipboardScope(ClipboardServicesSlot, bank);

  CommandManager().Execute(cmAppendToZivireReza);
  EXPECT_EQ(bank.appended, std::vector<TDoc*>{doc});
  EXPECT_EQ(Text(*doc, 0), "one two\x02");
  EXPECT_EQ(sounds.played, (TPlayed{{2380, 0}}));

  // Cut: nothing is deleted unless it reached the Zivire Reza.
  sounds.played.clear();
  bank.succeed = false;
  CommandManager().Execute(cmCutToZivireReza);
  EXPECT_EQ(Text(*doc, 0), "one two\x02");
  EXPECT_TRUE(sounds.played.empty());
  bank.succeed = true;
  // The failed cut left "one" selected, so the same selection is cut now and " two" remains.
  CommandManager().Execute(cmCutToZivireReza);
  EXPECT_EQ(Text(*doc, 0), " two\x02");
  // The deletion's own sound is muted; the empty selection has its sound.
  EXPECT_EQ(sounds.played, (TPlayed{{2380, 0}, {2300, 1}, {2385, 0}}));

  sounds.played.clear();
  CommandManager().Execute(cmEmptyZivireReza);
  EXPECT_EQ(bank.emptied, 1);
  EXPECT_EQ(sounds.played, (TPlayed{{2400, 0}}));

  CommandManager().Execute(cmZivireRezaCollectsClipboardData);
  EXPECT_TRUE(bank.collects);
  EXPECT_TRUE(CommandManager().IsChecked(3485));
  const bool plain = Options()->Edit.ClippyBankCollectsPlainText;
  CommandManager().Execute(cmCollectPlainText);
  EXPECT_NE(Options()->Edit.ClippyBankCollectsPlainText, plain);

  int pasted = 0;
  RegisterOperationBody(ocPasteClippyBank, [&](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    EXPECT_EQ(p, nullptr);
    ++pasted;
  });
  sounds.played.clear();
  CommandManager().Execute(cmPasteFromZivireReza);
  // The body holds a reference to the local pasted, so it is taken out before the test returns.
  RegisterOperationBody(ocPasteClippyBank, nullptr);
  EXPECT_EQ(pasted, 1);
  EXPECT_EQ(sounds.played, (TPlayed{{2420, 0}}));

  // Deleting the whole text of the Zivire Reza empties it, quietly but for the deletion.
  bank.bankDoc = doc;
  doc->SelectAll();
  sounds.played.clear();
  CommandManager().Execute(cmDelete);
  // One emptying from the command above and one from this deletion.
  EXPECT_EQ(bank.emptied, 2);
  // The reverse of the cut: here the emptying sounds at mute depth 1 and the deletion is heard.
  EXPECT_EQ(sounds.played, (TPlayed{{2400, 1}, {2300, 0}}));
}

TEST_F(EditCommandsMoreTest, KeyboardLayoutConversionsHandOverTheirChoice) {
  ASSERT_NE(doc, nullptr);
  doc->SetSelection(0, 0, 0, 3, 2);
  std::vector<std::pair<int, int>> seen;  // kind, layout choice
  RegisterOperationBody(ocConvertText, [&](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = static_cast<const TConvertTextParams&>(*p);
    EXPECT_EQ(params.Flags, 2);
    EXPECT_NE(params.Fragment, nullptr);
    // The body only records and changes no text, so all three commands work on the same selected
    // "one".
    seen.emplace_back(params.Kind, params.LayoutChoice);
  });
  CommandManager().Execute(cmNextKeyboardLayout);
  CommandManager().Execute(cmConvertBetweenKeyboardLayouts);
  CommandManager().Execute(cmUppercase);
  RegisterOperationBody(ocConvertText, nullptr);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}}));
}

TEST_F(EditCommandsMoreTest, SelectPageGoToLastEditAndCentre) {
  ASSERT_NE(doc, nullptr);
  view::CompletePagination(*doc);
  ASSERT_GE(view::PageCount(*doc), 1);
  const TPage* page = view::PageAt(*doc, 0);
  ASSERT_FALSE(page->BodyLines.empty());
  const view::TLine& last = *page->BodyLines.back();
  // The caret starts inside the text, so a selection beginning at offset 0 shows that the command
  // reached back to the top of the page.
  doc->SetCaret(0, 2, 0, 4);
  CommandManager().Execute(cmSelectCurrentPage);
  ASSERT_EQ(doc->Selection.Count(), 1);
  EXPECT_EQ(doc->Selection.First().Start.Par, 0);
  EXPECT_EQ(doc->Selection.First().Start.Offset, 0);
  EXPECT_EQ(doc->Selection.First().End.Par, last.Par->Index());
  // The end lies just past the line's last character: a line starting at 40 with 12 characters
  // ends at 52.
  EXPECT_EQ(doc->Selection.First().End.Offset, last.FirstChar + last.CharCount);

  // The caret returns to where the text was last changed.
  doc->SetCaret(0, 3, 0, 4);
  // Typed at offset 3 this gives "oneX two" with the change ending at 4, the offset expected after
  // the caret has been moved away to 0.
  QTest::keyClicks(form, "X");
  doc->SetCaret(0, 0, 0, 4);
  CommandManager().Execute(cmGoToLastModification);
  EXPECT_EQ(doc->Caret.Par, 0);
  EXPECT_EQ(doc->Caret.Offset, 4);

  // Zoomed in, the page is wider than the window: the view shows its middle.
  TZoomParam zoom;
  zoom.Zoom = 400;
  CommandManager().ExecuteWithParam(cmSetZoom, &zoom);
  const std::int32_t width = doc->DocExtent.right - doc->DocExtent.left;
  const std::int32_t view = DocWindowServices().ViewWidth(*doc);
  // If the page fitted the window there would be no hidden width to halve, and the last check
  // would say nothing about centring.
  ASSERT_GT(width, view);
  CommandManager().Execute(cmCenterDocumentHorizontally);
  // Half of the hidden width lies to the left: an extent of 3000 in a view of 1000 scrolls to
  // 1000, leaving 1000 on the right as well.
  EXPECT_EQ(doc->ScrollOrigin.X, (width - view) / 2);
}

}  // namespace
