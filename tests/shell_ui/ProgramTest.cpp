// The program's run: start-up with documents, the order in which the program-wide objects
// come and go, -sd, and the close query.
#include "shell/ui/Program.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <initializer_list>
#include <string>
#include <vector>

#include "docmanager/DocDisp.h"
#include "foundation/OptionsHolder.h"
#include "platform/Sound.h"
#include "shell/ui/DocWindows.h"
#include "tests/shell_ui/ShellUiTestSupport.h"

namespace {

using shelluitest::App;

// Runs the whole program in each test through RunProgram and checks what the run did. A test fills
// setup with arguments, part factories or an OnStarted callback. The callback works while the main
// window exists: it copies what it sees into locals of the test and, as a rule, closes the window
// so that the run can end. The expectations come after RunProgram has returned, when the window
// and the dispatcher are gone. Two counting doubles answer the close questions, and the trace
// gathers the named steps of the run in order.
class TCountingClipboard : public IClipboardManager {
 public:
  explicit TCountingClipboard(int& asked, bool answer) : asked_(asked), answer_(answer) {}
  bool CanClose() override {
    ++asked_;
    return answer_;
  }

 private:
  // Refers to the test's own counter, since the program owns this object and destroys it before
  // RunProgram returns; a count kept here could not be read afterwards.
  int& asked_;
  bool answer_;
};

// Agrees to each close, so an edited or untouched document never holds the run open, and counts
// the questions for the test to compare.
struct TCountingDocWindows : IDocWindowWidgets {
  bool CloseQuery(TDoc&) override {
    ++Asked;
    return true;
  }
  int Asked = 0;
};

class ProgramTest : public shelluitest::ProgramRunFixture {
 protected:
  ProgramTest() {
    // A step is a plain name, or has + when an object comes and - when it goes. Steps are only
    // appended, so a test with several runs would find them all in one list.
    setup.Parts.Trace = [this](const std::string& step) { trace.push_back(step); };
  }

  TCountingDocWindows docWindows;
  // Declared after docWindows because members are destroyed in reverse order: the scope has to end
  // while the object it was given still exists.
  platform::TScopedService<IDocWindowWidgets> docWindowScope{DocWindowWidgetsSlot, docWindows};
  std::vector<std::string> trace;
};

// Activating a document's window (the window list, the side panel's pages, the previous run's
// active document) brings it in front of the others in the real program, restored when it
// was minimised.
TEST_F(ProgramTest, ActivatingADocumentBringsItsWindowToTheFront) {
  const std::string first = home.Copy("lo-plain.rtf", "first.rtf");
  const std::string second = home.Copy("pandoc-lists.rtf", "second.rtf");
  setup.Arguments = {first, second};
  AnsiString before, after, afterMinimised;
  setup.OnStarted = [&] {
    TMainForm* form = GetMainForm();
    if (QMdiSubWindow* w = form->MdiArea()->activeSubWindow()) before = w->windowTitle().toStdString();
    TDoc* doc = GetDocDispatcher()->FindDoc(first, true);
    // If the first document is not found, after and afterMinimised stay empty and the comparisons
    // below fail.
    if (doc != nullptr) {
      doc->ActivateWindow();
      if (QMdiSubWindow* w = form->MdiArea()->activeSubWindow()) after = w->windowTitle().toStdString();
      // Puts the second window in front so that it is the one minimised next. The first is then
      // activated, so the last activation of the second has to both restore it and raise it.
      GetDocDispatcher()->FindDoc(second, true)->ActivateWindow();
      if (QMdiSubWindow* w = form->MdiArea()->activeSubWindow()) w->showMinimized();
      doc->ActivateWindow();
      GetDocDispatcher()->FindDoc(second, true)->ActivateWindow();
      if (QMdiSubWindow* w = form->MdiArea()->activeSubWindow())
        afterMinimised = w->isMinimized() ? AnsiString("minimised") : w->windowTitle().toStdString();
    }
    form->close();
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_EQ(before, second);
  EXPECT_EQ(after, first);
  EXPECT_EQ(afterMinimised, second);
}

TEST_F(ProgramTest, TwoDocumentsOnTheCommandLineGiveTwoWindowsTheSecondActive) {
  const std::string first = home.Copy("lo-plain.rtf", "first.rtf");
  const std::string second = home.Copy("pandoc-lists.rtf", "second.rtf");
  setup.Arguments = {first, second};
  // The starting values are all wrong answers, so the test also fails when OnStarted never runs.
  int windows = -1;
  AnsiString active, activeCaption, caption;
  bool visible = false, starting = true;
  setup.OnStarted = [&] {
    TMainForm* form = GetMainForm();
    windows = static_cast<int>(form->MdiArea()->subWindowList().size());
    if (TDoc* doc = GetActiveDoc()) active = doc->FileName;
    if (QMdiSubWindow* w = form->MdiArea()->activeSubWindow()) activeCaption = w->windowTitle().toStdString();
    caption = form->windowTitle().toStdString();
    visible = form->isVisible();
    starting = StartUpInProgress();
    form->close();
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_EQ(windows, 2);
  EXPECT_EQ(active, second);
  EXPECT_EQ(activeCaption, second);
  EXPECT_EQ(caption, "Quorvell 1.6");
  EXPECT_TRUE(visible);
  EXPECT_FALSE(starting);
  EXPECT_EQ(GetMainForm(), nullptr);
  EXPECT_EQ(GetDocDispatcher(), nullptr);
  // One sound at each end of the run: 200 on starting and 220 on closing, the same numbers as in
  // the trace's Sound steps.
  EXPECT_EQ(sounds.Events, (std::vector<std::int32_t>{200, 220}));
  // Both document windows were asked before the main window closed.
  EXPECT_EQ(docWindows.Asked, 2);
  EXPECT_TRUE(presenter.Texts.empty());
}

TEST_F(ProgramTest, ObjectsComeAndGoInTheirOrder) {
  setup.OnStarted = [] { GetMainForm()->close(); };
  RunProgram(App(), setup);
  // The way down is not a plain reversal: the clipboard manager comes before the main form and
  // also goes before it. The sound manager comes first and goes last, so it is still there for
  // Sound220.
  const std::vector<std::string> expected = {
      "+SoundManager",  "+ClipboardManager", "HotKeys",          "Sound200",  "+ToolbarManager",
      "+MainForm",      "Menus",             "+FindReplaceForm", "+DocDispatcher", "LoadOptions",
      "OpenDocuments",  "Run",               "LoopEnded",        "SaveOptions", "-DocDispatcher",
      "-FindReplaceForm", "-ClipboardManager", "-MainForm",      "-ToolbarManager", "Sound220",
      "-SoundManager",  "AfterRun"};
  EXPECT_EQ(trace, expected);
}

TEST_F(ProgramTest, ShutDownSwitchClosesWithoutAskingAnything) {
  int asked = 0;
  // The double would refuse to close, so the run's end together with a count of 0 shows that the
  // question was skipped, not answered. No OnStarted is set here: the switch alone has to end the
  // run.
  setup.Parts.ClipboardManager = [&asked] { return std::make_unique<TCountingClipboard>(asked, false); };
  setup.Arguments = {"-sd", home.Copy("lo-plain.rtf", "doc.rtf")};
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(docWindows.Asked, 0);
  EXPECT_TRUE(presenter.Texts.empty());
  EXPECT_EQ(trace.back(), "AfterRun");
}

TEST_F(ProgramTest, ClipboardManagerCanKeepTheProgramOpen) {
  int asked = 0;
  setup.Parts.ClipboardManager = [&asked] { return std::make_unique<TCountingClipboard>(asked, false); };
  bool stillVisible = false;
  setup.OnStarted = [&] {
    TMainForm* form = GetMainForm();
    form->close();
    stillVisible = form->isVisible();
    // The refused close leaves the event loop running, so without this RunProgram would not
    // return.
    platform::Application::Quit(0);
  };
  RunProgram(App(), setup);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(stillVisible);
}

TEST_F(ProgramTest, PartsAreReachedThroughTheirSlotsWhileTheyLive) {
  // The clipboard part has a factory, the toolbars and the status bar have none: their slots
  // answer plainly (nothing shown, nothing to ask before closing).
  int asked = 0;
  setup.Parts.ClipboardManager = [&asked] { return std::make_unique<TCountingClipboard>(asked, true); };
  bool clipboard = false;
  bool toolbars = true, statusBar = true, toolbarShown = true;
  setup.OnStarted = [&] {
    // The cast succeeds only for the object made by the factory above; an empty slot or another
    // implementation gives false.
    clipboard = dynamic_cast<TCountingClipboard*>(ProgramClipboardSlot.Registered()) != nullptr;
    toolbars = ToolbarManagerSlot.IsRegistered();
    statusBar = StatusBarSlot.IsRegistered();
    toolbarShown = GetMainForm()->IsToolbarVisible(0);
    GetMainForm()->close();
  };
  RunProgram(App(), setup);
  EXPECT_TRUE(clipboard);
  EXPECT_EQ(asked, 1);  // the close query asked the registered part
  EXPECT_FALSE(toolbars);
  EXPECT_FALSE(statusBar);
  EXPECT_FALSE(toolbarShown);
  // After the run no part is left in its slot.
  for (const platform::TServiceSlotBase* slot : std::initializer_list<const platform::TServiceSlotBase*>{
           &SoundManagerSlot, &ProgramClipboardSlot, &ToolbarManagerSlot, &FindReplaceFormSlot, &StatusBarSlot,
           &DocBarSlot, &SidePanelSlot, &HelpManagerSlot})
    EXPECT_FALSE(slot->IsRegistered()) << slot->Name();
}

TEST_F(ProgramTest, AssociateSwitchEndsTheRunWithoutAWindow) {
  setup.Arguments = {"-assoc"};
  bool started = false;
  setup.OnStarted = [&] { started = true; };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_FALSE(started);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "+MainForm"), 0);
  // The early exit leaves its own step, and AfterRun still ends the trace as in a full run.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "SilentAbort"), 1);
  EXPECT_TRUE(sounds.Events.empty());  // no start-up sound
  EXPECT_EQ(trace.back(), "AfterRun");
}

TEST_F(ProgramTest, ExceptionDuringStartUpShowsItsMessageAndSkipsTheShutDown) {
  // The return type must be spelled out, as a body that only throws would be deduced as void. This
  // factory is called after the main form is made, so the failure comes with a window already
  // there, and the last check shows that it is gone.
  setup.Parts.FindReplaceForm = []() -> std::unique_ptr<IFindReplaceForm> { throw std::runtime_error("no form"); };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Exception:\rno form");
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "SaveOptions"), 0);
  EXPECT_EQ(trace.back(), "AfterRun");
  EXPECT_EQ(GetMainForm(), nullptr);
}

// A first run opens the window maximised over the default bounds (a sixth in from the screen's
// top left, four sixths of its size); the place the user leaves is the next run's, a -m start
// is maximised over it, and -r restores it.
TEST_F(ProgramTest, MainWindowPlaceAndStateAreKeptFromRunToRun) {
  struct TSeen {
    bool Maximised = false;
    QRect Normal;
  };
  // Does one complete run and returns what the window looked like at its start, before leaveNormal
  // moves it.
  auto run = [&](const std::vector<AnsiString>& arguments, bool leaveNormal) {
    TSeen seen;
    setup.Arguments = arguments;
    setup.OnStarted = [&] {
      TMainForm* form = GetMainForm();
      seen.Maximised = form->isMaximized();
      seen.Normal = form->normalGeometry();
      if (leaveNormal) {
        // Leaves the maximised state first, so that the rectangle set next is the window's normal
        // place.
        form->showNormal();
        form->setGeometry(60, 50, 500, 400);
      }
      form->close();
    };
    EXPECT_EQ(RunProgram(App(), setup), 0);
    return seen;
  };
  const TOptionsEnvironment& env = OptionsHolder().Environment();
  const int w = env.ScreenWidth, h = env.ScreenHeight;
  // The four runs depend on their order, each starting from the options the one before it left.
  const TSeen first = run({}, true);
  EXPECT_TRUE(first.Maximised);
  // Multiplies before dividing, in whole numbers: a width of 1000 gives a left edge of 166 and a
  // width of 666, where 4 * (1000 / 6) would give 664.
  EXPECT_EQ(first.Normal, QRect(w / 6, h / 6, w * 4 / 6, h * 4 / 6));
  EXPECT_EQ(Options()->Windows.MainWnd_State, 0);
  const TSeen second = run({}, false);
  EXPECT_FALSE(second.Maximised);
  EXPECT_EQ(second.Normal, QRect(60, 50, 500, 400));
  const TSeen maximised = run({"-m"}, false);
  EXPECT_TRUE(maximised.Maximised);
  EXPECT_EQ(maximised.Normal, QRect(60, 50, 500, 400));
  // The state is 2 after a run closed maximised and 0 after one closed normal. The -r run below
  // needs this 2, or it would have nothing to restore.
  EXPECT_EQ(Options()->Windows.MainWnd_State, 2);
  const TSeen restored = run({"-r"}, false);
  EXPECT_FALSE(restored.Maximised);
  EXPECT_EQ(restored.Normal, QRect(60, 50, 500, 400));
  EXPECT_TRUE(presenter.Texts.empty());
}

}  // namespace
