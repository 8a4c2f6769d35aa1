// The program's Zivire Reza and clipboard history on the main window: another program's copy
// is captured into the history and, while the bank collects, into the bank (each capture one
// undo step, the bank's own copy never collected again); Paste from History pastes an entry.
#include <QTest>

#include <string>
#include <vector>

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/ClipBankPart.h"
#include "shell/ui/ClipboardCommands.h"
#include "shell/ui/CommandBodies.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/DocTestSupport.h"

namespace {

// Collects the main story's paragraphs, the one at StoryEnd included, and drops one trailing \x02
// byte from each, so a stored "first\x02" compares equal to a plain "first". An empty paragraph
// stays in the list as an empty string.
std::vector<std::string> Texts(TDoc& doc) {
  std::vector<std::string> out;
  for (std::int32_t p = 0; p <= doc.StoryEnd(stMain); ++p) {
    std::string s = testsupport::Bytes(doc.Par(p)->PlainText);
    if (!s.empty() && s.back() == '\x02') s.pop_back();
    out.push_back(s);
  }
  return out;
}

class ClipBankPartTest : public shelluitest::MainFormFixture {
 protected:
  ClipBankPartTest() {
    Options()->Edit.WiseCutPaste = false;
    Options()->General.DocsToKeep = 10;
    Options()->Edit.ClprdHstr = true;
  }
  // Marks the text as foreign content on the fake clipboard, then runs the capture directly, so a
  // test needs no change notification or event loop to see the result.
  void CopyElsewhere(const std::string& text) {
    clipboard.SetForeignContent({{"text/plain;charset=utf-8", text}});
    ProgramClipBank()->CaptureClipboard(true);
  }
  TEditingBodiesScope editingBodies;
  TProgramCommandBodies bodies;
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  TProgramClipboardManager program;
  platform::TFakeClipboard clipboard;
  // Declared after the clipboard it points to: members are destroyed in reverse order, so the slot
  // lets go of the fake before the fake is gone. The same holds for bodies and bodiesScope.
  platform::TScopedService<platform::IClipboard> scope{platform::ClipboardSlot, clipboard};
};

TEST_F(ClipBankPartTest, OtherProgramsCopiesReachTheHistoryAndPasteAgain) {
  TDoc* doc = Open("lo-plain.rtf", "plain.rtf");
  ASSERT_NE(doc, nullptr);
  CopyElsewhere("earlier");
  CopyElsewhere("earlier");  // the same content again is no new entry
  CopyElsewhere("later");
  ASSERT_EQ(ProgramClipBank()->HistoryCaptions(), (std::vector<AnsiString>{"\"later\"", "\"earlier\""}));
  doc->PlaceCaret(TDocPosition{0, 0}, 4);
  // Captions run from newest to oldest, so index 1 of {"later", "earlier"} is the older entry.
  ProgramClipBank()->PasteHistoryItem(*doc, 1);
  EXPECT_EQ(Texts(*doc)[0].substr(0, 7), "earlier");
  // Pasting has moved the entry to the front of the history, so an index read before a paste may
  // name another entry after it.
  EXPECT_EQ(ProgramClipBank()->HistoryCaptions()[0], "\"earlier\"");
  CommandManager().Execute(cmClearClipboardHistory);
  EXPECT_TRUE(ProgramClipBank()->HistoryCaptions().empty());
}

TEST_F(ClipBankPartTest, TheCollectingBankTakesEachCaptureAsOneStep) {
  ASSERT_NE(Open("lo-plain.rtf", "plain.rtf"), nullptr);
  CommandManager().Execute(cmZivireRezaCollectsClipboardData);
  ASSERT_TRUE(ProgramClipBank()->Collecting());
  CopyElsewhere("first");
  CopyElsewhere("second");
  TDoc& bank = ProgramClipBank()->GetClippyBank().Doc();
  EXPECT_EQ(Texts(bank), (std::vector<std::string>{"first", "second"}));
  // While collecting, the history keeps nothing.
  EXPECT_TRUE(ProgramClipBank()->HistoryCaptions().empty());
  // Two captures and a single Undo: only "second" may disappear. If both captures shared a step,
  // the list would be empty here.
  bank.Undo(true);
  EXPECT_EQ(Texts(bank), (std::vector<std::string>{"first"}));
  CommandManager().Execute(cmEmptyZivireReza);
  EXPECT_TRUE(ProgramClipBank()->GetClippyBank().IsEmpty());
}

}  // namespace

namespace {

TEST_F(ClipBankPartTest, TheBanksWindowIsShownAndHiddenWithoutFreeingIt) {
  ASSERT_NE(Open("lo-plain.rtf", "plain.rtf"), nullptr);
  // The address is taken before the window is first shown, to be compared after it has been hidden
  // again.
  TDoc* bank = &ProgramClipBank()->GetClippyBank().Doc();
  TDocDispatcher* dispatcher = GetDocDispatcher();
  ASSERT_NE(dispatcher, nullptr);
  CommandManager().Execute(cmClippyBank);
  EXPECT_TRUE(dispatcher->IsOpenDoc(bank));
  EXPECT_TRUE(ClipboardServices().ClippyBankWindowVisible());
  // The same command works as a toggle: the first run opened the window, this one closes it.
  CommandManager().Execute(cmClippyBank);
  EXPECT_FALSE(dispatcher->IsOpenDoc(bank));
  // An equal address means the bank still hands out the same document, so closing its window did
  // not replace it.
  EXPECT_EQ(&ProgramClipBank()->GetClippyBank().Doc(), bank);
}

}  // namespace
