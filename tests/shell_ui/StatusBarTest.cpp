// The status bar in the main window: the progress display and its rules, the nested state,
// the panels (their set, growth and texts), hints, and the Status Bar dialog.
#include <QListWidget>

#include <set>
#include <QProgressBar>

#include "dialogs/StatusBarDialog.h"
#include "document/FieldMarks.h"
#include "document/HeaderFooterEdit.h"
#include "document/Paragraph.h"
#include "document/Statistics.h"
#include "foundation/ui/QtText.h"
#include "foundation/Drawing.h"
#include "foundation/Options.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/PrintJobHost.h"
#include "shell/ui/StatusBar.h"
#include "shell/ui/StrListBrowser.h"
#include "shell/ui/ToolbarManager.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/QtTestSupport.h"

namespace {

// Builds a complete main window around the real status bar for each test and destroys it
// afterwards. Most tests change an option, a document or the form, call UpdateUI so that the bar
// works out its panels again, and then read the panels back through the bar's fields. The progress
// tests call the bar itself or go through the services that loading, saving, printing and
// pagination use. Items are numbered by their bit in Options()->View.SBarPanels, which is not the
// same as their index in Panels(), so lookups go through IndexOfPanel.
class StatusBarTest : public testing::Test {
 protected:
  // The status bar factory must be in parts before the form is constructed, because the form is
  // given parts there. The bar can be fetched only after that.
  StatusBarTest() : root(fakeFonts, &presenter) {
    parts.StatusBar = MakeStatusBar;
    form = std::make_unique<TMainForm>(shelluitest::App(), parts, CommandManager());
    dispatcher = std::make_unique<TDocDispatcher>();
    SetStartUpInProgress(false);
    // The cast gives null if the form holds another kind of bar; the first test asserts that it
    // does not.
    bar = dynamic_cast<TStatusBar*>(&StatusBar());
    form->resize(800, 500);
  }
  // Tears down in the reverse order of construction, and sets the start-up flag back only when
  // both the dispatcher and the form are gone.
  ~StatusBarTest() override {
    dispatcher.reset();
    form.reset();
    SetStartUpInProgress(true);
  }
  // Opens a copy of the sample from the test's home folder, so that the sample itself is not
  // touched. Returns null if the file does not open, which the callers assert against.
  TDoc* Open(const std::string& sample) {
    if (!dispatcher->OpenFile(home.Copy(sample, "doc.rtf"))) return nullptr;
    return dispatcher->GetActiveDoc();
  }
  AnsiString TextOf(int item) {
    const int index = bar->IndexOfPanel(item);
    return index < 0 ? AnsiString("<none>") : bar->Panels()[static_cast<std::size_t>(index)].Text;
  }

  shelluitest::THome home;
  testsupport::TRecordingPresenter presenter;
  platform::TFakeFontBackend fakeFonts;
  // Declared after the presenter and the fonts because it is constructed with both; members are
  // destroyed in reverse order, so they outlive it.
  TProcessRoot root;
  TProgramParts parts;
  std::unique_ptr<TMainForm> form;
  std::unique_ptr<TDocDispatcher> dispatcher;
  // Borrowed from the form and not to be used once the form is reset.
  TStatusBar* bar = nullptr;
};

TEST_F(StatusBarTest, ProgressDoesNothingWhileTheBarIsHidden) {
  ASSERT_NE(bar, nullptr);
  // Starting and stepping on a hidden bar must leave no trace: the mode, the flag and the step all
  // keep their initial values.
  bar->hide();
  bar->StartProgress(100, "Working...");
  bar->StepProgress(50);
  EXPECT_EQ(bar->StatusMode, smPanels);
  EXPECT_FALSE(bar->ProgressShown);
  EXPECT_EQ(bar->ProgressDone, 0);
  bar->show();
  // The other direction: a progress begun on a shown bar and ended while the bar is hidden stays
  // as it was, so EndProgress is ignored too.
  bar->StartProgress(100, "Working...");
  bar->hide();
  bar->EndProgress(true);
  EXPECT_EQ(bar->StatusMode, smProgress);
  EXPECT_TRUE(bar->ProgressShown);
}

TEST_F(StatusBarTest, StepsGoFrom0To24AndNeverBack) {
  // A child widget reports isVisible() only if its window is shown, so the checks on the progress
  // bar need this.
  form->show();
  bar->StartProgress(200, "Loading document \"a.rtf\" ...");
  EXPECT_EQ(bar->StatusMode, smProgress);
  EXPECT_EQ(bar->GetStatusText(), "Loading document \"a.rtf\" ...");
  EXPECT_TRUE(bar->ProgressBar()->isVisible());
  EXPECT_EQ(bar->ProgressBar()->maximum(), ProgressBarMax);
  EXPECT_EQ(bar->ProgressBar()->width(), ScaleToScreenDpi(153));
  // The bar begins 20 pixels right of the message.
  EXPECT_EQ(bar->ProgressBar()->x(),
            QFontMetrics(form->font()).horizontalAdvance(QStringLiteral("Loading document \"a.rtf\" ...")) + 20);
  struct Step {
    int done, bar;
  };
  // The expected values fit done * 25 / 200 rounded down, with the bar stopping at 24: 80 gives
  // 10, 96 gives 12, and 200 gives 25, shown as 24. 40 would be 5 and 79 would be 9, but a lower
  // result than the one reached is ignored.
  for (const Step& s : {Step{80, 10}, Step{40, 10}, Step{79, 10}, Step{96, 12}, Step{200, 24}, Step{100, 24}}) {
    bar->StepProgress(s.done);
    EXPECT_EQ(bar->ProgressBar()->value(), s.bar) << s.done;
  }
  // The bar's own step count reaches 25, one more than the widget shows.
  EXPECT_EQ(bar->ProgressDone, 25);
  bar->EndProgress(false);
  EXPECT_EQ(bar->StatusMode, smPanels);
  EXPECT_FALSE(bar->ProgressBar()->isVisible());
  EXPECT_FALSE(form->ProgressShown);
}

// Save and restore work as a counted bracket. Two saves bring the count to 2; the first restore
// only lowers it and leaves the current text and mode alone, and the second brings back "Outer"
// and smText together.
TEST_F(StatusBarTest, NestedStateComesBackAtTheOutermostRestore) {
  bar->SetStatusText("Outer");
  bar->SetStatusMode(smText);
  bar->SaveState();
  bar->SaveState();
  bar->SetStatusText("Creating pages: 5");
  bar->SetStatusMode(smProgress);
  bar->RestoreState();
  EXPECT_EQ(bar->StatusMode, smProgress);
  EXPECT_EQ(bar->GetStatusText(), "Creating pages: 5");
  bar->RestoreState();
  EXPECT_EQ(bar->StatusMode, smText);
  EXPECT_EQ(bar->GetStatusText(), "Outer");
  // Pairs past the outermost do nothing; after an emergency close the count starts at 0.
  bar->RestoreState();
  // The surplus restore leaves the count at 0 instead of taking it to -1, so a later SaveState
  // starts a proper bracket.
  EXPECT_EQ(bar->State.Count, 0);
  bar->SaveState();
  bar->ResetStateCounter();
  EXPECT_EQ(bar->State.Count, 0);
}

// SaveProgress keeps the mode, the message and the step reached, and RestoreProgress brings back
// all three: 40 of 100 is step 10, on the widget as well as in ProgressDone.
TEST_F(StatusBarTest, APutAsideProgressComesBack) {
  form->show();
  bar->StartProgress(100, "Saving document \"b.rtf\" ...");
  bar->StepProgress(40);
  bar->SaveProgress();
  bar->SetStatusText("Something else");
  bar->SetStatusMode(smText);
  bar->RestoreProgress();
  EXPECT_EQ(bar->StatusMode, smProgress);
  EXPECT_EQ(bar->GetStatusText(), "Saving document \"b.rtf\" ...");
  EXPECT_EQ(bar->ProgressBar()->value(), 10);
  EXPECT_EQ(bar->ProgressDone, 10);
  // Only once.
  bar->SetStatusMode(smText);
  // The first restore used up what was saved, so this one finds nothing and the text mode stays.
  bar->RestoreProgress();
  EXPECT_EQ(bar->StatusMode, smText);
}

TEST_F(StatusBarTest, PanelsFollowTheItemSetWithAFillerLast) {
  struct Case {
    std::uint16_t set;
    std::vector<int> items;
  };
  // Bit n of the set stands for item n: 0x1C00 is bits 10, 11 and 12. The filler has item -1 and
  // follows the last real panel, but an empty set gets no panels at all, not even the filler.
  for (const Case& c : {Case{DefaultStatusPanels, {0, 1, 2, 3, 4, 5, 6, 9, -1}}, Case{0, {}},
                        Case{0x1C00, {10, 11, 12, -1}}}) {
    Options()->View.SBarPanels = c.set;
    form->UpdateUI();
    std::vector<int> items;
    for (const TStatusPanel& p : bar->Panels()) items.push_back(p.Item);
    EXPECT_EQ(items, c.items) << c.set;
  }
  Options()->View.SBarPanels = DefaultStatusPanels;
  form->UpdateUI();
  // Index 5 is also item 5 here, because the default set holds items 0 to 6 without a gap.
  EXPECT_EQ(bar->Panels()[5].Width, ScaleToScreenDpi(100));
  EXPECT_EQ(bar->Panels().back().Width, FillerPanelWidth);
  // Without an active document every text is empty; the bar hides with its view setting.
  for (const TStatusPanel& p : bar->Panels()) EXPECT_TRUE(p.Text.empty());
  Options()->View.StatusBar = false;
  form->UpdateUI();
  EXPECT_FALSE(bar->Shown());
  Options()->View.StatusBar = true;
  form->UpdateUI();
  EXPECT_TRUE(bar->Shown());
}

TEST_F(StatusBarTest, ItemTextsDescribeTheActiveDocument) {
  // Bits 0 to 12, which is all thirteen items.
  Options()->View.SBarPanels = 0x1FFF;
  TDoc* doc = Open("lo-plain.rtf");
  ASSERT_NE(doc, nullptr);
  form->UpdateUI();
  // Moves the last user action 2000 ticks into the past, so that the next UpdateUI finds the user
  // idle.
  form->LastUserAction = shelluitest::App().Ticks() - 2000;
  form->UpdateUI();
  EXPECT_EQ(TextOf(3), " Ins");
  EXPECT_EQ(TextOf(2), "");
  EXPECT_EQ(TextOf(4), "000");
  EXPECT_EQ(TextOf(11), " 00:00:00");
  EXPECT_EQ(TextOf(12), "");
  EXPECT_EQ(TextOf(0).substr(0, 6), " Page ");
  EXPECT_NE(TextOf(9).find("Words: "), AnsiString::npos);
  EXPECT_NE(TextOf(10).find(" bytes"), AnsiString::npos);
  form->OverwriteMode = 1;
  doc->Modified = 1;
  // Milliseconds: 3600000 + 120000 + 3000 is 01:02:03, and the extra 999 must be dropped, not
  // rounded up to 01:02:04.
  doc->EditingTime = 3723000 + 999;
  // 620 characters in about 62.07 minutes is 9.99 a minute, shown as 9, so the speed is rounded
  // down as well.
  doc->TypingCount = 620;
  form->UpdateUI();
  EXPECT_EQ(TextOf(3), " Ovr");
  EXPECT_EQ(TextOf(2), " Modified");
  EXPECT_EQ(TextOf(11), " 01:02:03");
  EXPECT_EQ(TextOf(12), " 9 chars/min");
}

TEST_F(StatusBarTest, LineAndColumnFollowTheCaretAndOnlyChangedPanelsRepaint) {
  TDoc* doc = Open("lo-plain.rtf");
  ASSERT_NE(doc, nullptr);
  form->UpdateUI();
  form->UpdateUI();  // the panels that grew are built again
  const AnsiString before = TextOf(1);
  EXPECT_NE(before.find("Col 1"), AnsiString::npos) << before;
  EXPECT_EQ(before.substr(0, 4), " At ");
  // Taken after the rebuild, since a rebuild would add repaints of its own. A pass in which no
  // text changes must leave the count alone.
  const std::uint64_t repaints = bar->PanelRepaints;
  form->UpdateUI();
  EXPECT_EQ(bar->PanelRepaints, repaints);
  // Offsets count from 0 and columns from 1, so offset 3 is shown as "Col 4".
  doc->SetCaret(doc->Caret.Par, 3, 0, 0);
  form->UpdateUI();
  EXPECT_NE(TextOf(1).find("Col 4"), AnsiString::npos) << TextOf(1);
  // Exactly one more: the caret panel has a new text, and the panels whose texts are the same are
  // not painted again.
  EXPECT_EQ(bar->PanelRepaints, repaints + 1);
}

TEST_F(StatusBarTest, APanelGrowsForItsTextAndTheCaretPanelsShrinkOnAViewChange) {
  TDoc* doc = Open("lo-plain.rtf");
  ASSERT_NE(doc, nullptr);
  form->UpdateUI();
  const int start = bar->Panels()[static_cast<std::size_t>(bar->IndexOfPanel(1))].Width;
  // A text too wide for its panel stores a larger width under the item number and sets PanelSet to
  // 0. The next UpdateUI then builds the panels again from the stored widths.
  bar->SetPanelText(1, "At 1234567890 cm  Line 123456  Col 123456");
  EXPECT_EQ(bar->PanelSet, 0);
  EXPECT_GT(bar->PanelWidths[1], start);
  bar->SetPanelText(5, "A language with a very long name indeed");
  const int grown = bar->PanelWidths[5];
  // This puts the real, shorter language name back, yet the panel keeps the width it grew to.
  form->UpdateUI();
  EXPECT_EQ(bar->Panels()[static_cast<std::size_t>(bar->IndexOfPanel(5))].Width, grown);
  // A change of view resets the width of the caret panel, here item 1 to its scaled 50, while the
  // language panel stays grown. In the draft view the texts also begin with the section and the
  // line instead of the page and the position.
  doc->ViewMode = vmDraft;
  form->UpdateUI();
  EXPECT_EQ(bar->Panels()[static_cast<std::size_t>(bar->IndexOfPanel(1))].Width, ScaleToScreenDpi(50));
  EXPECT_EQ(bar->Panels()[static_cast<std::size_t>(bar->IndexOfPanel(5))].Width, grown);
  EXPECT_EQ(TextOf(0).substr(0, 5), " Sec ");
  EXPECT_EQ(TextOf(1).substr(0, 6), " Line ");
}

TEST_F(StatusBarTest, HintsAndWritingTexts) {
  EXPECT_EQ(StatusItemHint(3), "Insert/Overwrite mode (double click to toggle)");
  // An item without a hint, like a spelling state without one below, gives an empty string.
  EXPECT_EQ(StatusItemHint(9), "");
  EXPECT_EQ(SpellStateHint(2), "Automatic spellchecking: operation complete. No misspelling to report.");
  EXPECT_EQ(SpellStateHint(6), "");
  // Whole seconds only: one millisecond short of a minute still reads 59.
  EXPECT_EQ(WritingTimeText(59999), "00:00:59");
  // No speed is given below 15000 ms, nor for zero characters. At exactly 15000 ms, a quarter of a
  // minute, 100 characters make 400 a minute.
  EXPECT_EQ(WritingSpeedText(100, 14999), "");
  EXPECT_EQ(WritingSpeedText(0, 60000), "");
  EXPECT_EQ(WritingSpeedText(100, 15000), "400 chars/min");
  TDoc* doc = Open("lo-plain.rtf");
  ASSERT_NE(doc, nullptr);
  form->UpdateUI();
  EXPECT_EQ(bar->HintAt(bar->PanelRect(bar->IndexOfPanel(5)).center()), "Current language (double click to change)");
  EXPECT_EQ(bar->HintAt(bar->PanelRect(bar->IndexOfPanel(4)).center()), "");
}

TEST_F(StatusBarTest, DoubleClickOnTheModePanelTogglesOverwrite) {
  // The double click goes through the program's commands, so their resources and bodies have to be
  // in place first. The bodies are declared before the scope that registers them and so outlive
  // the registration.
  resources::RegisterProgramResources();
  TProgramCommandBodies bodies;
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  TDoc* doc = Open("lo-plain.rtf");
  ASSERT_NE(doc, nullptr);
  form->UpdateUI();
  const std::uint8_t before = form->OverwriteMode;
  bar->DoubleClickAt(bar->PanelRect(bar->IndexOfPanel(3)).center());
  EXPECT_NE(form->OverwriteMode, before);
}

// The dialog writes to the caller's set at each click, so the main window can follow while the
// dialog is still open. Cancel therefore has to put the old set back.
TEST_F(StatusBarTest, TheDialogFollowsEveryClickAndCancelRestores) {
  std::uint16_t panels = DefaultStatusPanels;
  int changes = 0;
  // The handler is set up before the dialog runs, because RunStatusBarDialog does not return until
  // the dialog is closed.
  testsupport::WhenModalShown<TCustomizeStatusBar>([&](TCustomizeStatusBar& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Status Bar");
    ASSERT_EQ(dialog.ChkLstBx->count(), 13);
    EXPECT_EQ(dialog.ChkLstBx->item(7)->text(), "Characters without spaces");
    EXPECT_EQ(dialog.ChkLstBx->item(9)->checkState(), Qt::Checked);
    // Row n of the list is bit n of the set: row 0 clears bit 0, and row 12 below sets 0x1000.
    dialog.ChkLstBx->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(panels, DefaultStatusPanels & ~1);
    dialog.ChkLstBx->item(12)->setCheckState(Qt::Checked);
    EXPECT_EQ(panels, (DefaultStatusPanels & ~1) | 0x1000);
    dialog.reject();
  });
  EXPECT_FALSE(RunStatusBarDialog(nullptr, panels, [&] { ++changes; }));
  EXPECT_EQ(panels, DefaultStatusPanels);
  // Two clicks and the restore on Cancel: the callback runs for the restore too, so that the owner
  // shows the old panels again.
  EXPECT_EQ(changes, 3);
  testsupport::WhenModalShown<TCustomizeStatusBar>([&](TCustomizeStatusBar& dialog) {
    dialog.ChkLstBx->item(10)->setCheckState(Qt::Checked);
    // Closes the dialog with its changes accepted: the result is true and row 10 leaves 0x400 in
    // the set.
    dialog.DlgButtonsClick(nullptr);
  });
  EXPECT_TRUE(RunStatusBarDialog(nullptr, panels, [] {}));
  EXPECT_EQ(panels, DefaultStatusPanels | 0x400);
}

TEST_F(StatusBarTest, LoadingAFileShowsItsProgress) {
  form->show();
  std::vector<int> values;
  std::vector<AnsiString> texts;
  // valueChanged is emitted only when the value really changes, so the lists hold one entry for
  // each move of the bar, with the message shown at that moment.
  QObject::connect(bar->ProgressBar(), &QProgressBar::valueChanged, [&](int v) {
    values.push_back(v);
    texts.push_back(bar->GetStatusText());
  });
  ASSERT_NE(Open("lo-formatting.rtf"), nullptr);
  ASSERT_FALSE(values.empty());
  // Setting the value back to 0 at the end of loading would add a last, lower entry and fail this
  // check and the next one.
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_EQ(values.back(), ProgressBarMax);
  EXPECT_EQ(texts.back().substr(0, 18), "Loading document \"");
  EXPECT_EQ(bar->StatusMode, smPanels);
}

TEST_F(StatusBarTest, LooksLikeItsReference) {
  Options()->View.SBarPanels = DefaultStatusPanels;
  TDoc* doc = Open("lo-plain.rtf");
  ASSERT_NE(doc, nullptr);
  form->show();
  form->UpdateUI();
  // Fixed texts replace the computed ones, so the picture does not depend on the sample's counts
  // or position. They must come after UpdateUI, which would write the computed texts over them.
  bar->SetPanelText(0, "Page 1/1   Sec 1/1");
  bar->SetPanelText(1, "At 2.5 cm  Line 1  Col 1");
  bar->SetPanelText(4, "101");
  bar->SetPanelText(5, "English (United States)");
  bar->SetPanelText(6, "9");
  bar->SetPanelText(9, "Words: 1,234");
  QImage image(bar->size(), QImage::Format_RGB32);
  bar->render(&image);
  // Compares the left 640 pixels at most; the min keeps the crop inside a narrower bar.
  testsupport::ExpectLooksLike(image.copy(0, 0, std::min(image.width(), 640), image.height()),
                               QStringLiteral(QV_TEST_DATA_DIR "/ui/status-bar.png"));
}

}  // namespace

namespace {

TEST_F(StatusBarTest, PaginationShowsItsPagesAndTheBracketRestoresThePanels) {
  form->show();
  // Goes through the service slot that pagination uses rather than calling the bar, so the
  // connection between them is tested as well.
  view::IPaginationShellServices& shell = view::PaginationShellSlot.Get();
  shell.SaveStatusBarState();
  shell.ShowProgressText("Creating pages: 14");
  // Pagination shows a plain message, so the mode is smText and not smProgress.
  EXPECT_EQ(bar->StatusMode, smText);
  EXPECT_EQ(bar->GetStatusText(), "Creating pages: 14");
  shell.RestoreStatusBarState();
  EXPECT_EQ(bar->StatusMode, smPanels);
}

}  // namespace

namespace {

TEST_F(StatusBarTest, ThePanelsChooseTheirMenus) {
  resources::RegisterProgramResources();
  form->MainMenu()->BuildMainMenu(false);
  EXPECT_EQ(bar->PopupMenuAt({5, 5}), nullptr);  // no document
  // The writing panels, items 11 and 12, are not in the default set, so all the panels are
  // switched on.
  Options()->View.SBarPanels = 0x1FFF;
  ASSERT_NE(Open("lo-plain.rtf"), nullptr);
  form->UpdateUI();
  QMenu* general = bar->PopupMenuAt(bar->PanelRect(bar->IndexOfPanel(3)).center());
  QMenu* spelling = bar->PopupMenuAt(bar->PanelRect(bar->IndexOfPanel(6)).center());
  QMenu* writing = bar->PopupMenuAt(bar->PanelRect(bar->IndexOfPanel(11)).center());
  ASSERT_NE(general, nullptr);
  ASSERT_NE(spelling, nullptr);
  EXPECT_NE(spelling, general);
  EXPECT_NE(writing, general);
  // Both writing panels share one menu object, different from the general one.
  EXPECT_EQ(writing, bar->PopupMenuAt(bar->PanelRect(bar->IndexOfPanel(12)).center()));
  // Without bookmarks the caret panels have the general menu.
  EXPECT_EQ(bar->PopupMenuAt(bar->PanelRect(bar->IndexOfPanel(0)).center()), general);
}

TEST_F(StatusBarTest, TheCaretPanelsListTheBookmarksInTheBrowser) {
  TDoc* doc = Open("lo-fields.rtf");
  ASSERT_NE(doc, nullptr);
  // With no bookmarks the caret panels would give the general menu, and the checks below would
  // have nothing to test.
  ASSERT_FALSE(doc->BookmarkNames.empty());
  form->UpdateUI();
  // The browser remembers its place between uses; clearing that keeps earlier tests from affecting
  // where this one opens.
  ForgetStringListBrowserPlace();
  const QPoint at = bar->PanelRect(bar->IndexOfPanel(1)).center();
  // No menu: the browser opens at the pointer with the bookmark names.
  EXPECT_EQ(bar->PopupMenuAt(at), nullptr);
  TBrowseStrListForm* browser = bar->BookmarkBrowser();
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->isVisible());
  EXPECT_TRUE(TToolbarManager::PopupOpen);
  ASSERT_EQ(browser->ListItems.size(), doc->BookmarkNames.size());
  EXPECT_EQ(browser->ListItems[0], doc->BookmarkNames[0].first);
  // Enter goes to the chosen bookmark: the caret at its start, nothing selected.
  const std::size_t last = doc->BookmarkNames.size() - 1;
  // The last name is chosen so that the result can be compared with the field LastBookmark finds.
  browser->SelectRow(static_cast<int>(last));
  QTest::keyClick(browser, Qt::Key_Return);
  EXPECT_FALSE(browser->isVisible());
  // Return only hides the browser and leaves its deletion pending. Deferred deletes have to be
  // sent by naming their event type; until then BookmarkBrowser() would still give the closed
  // form.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed browser is freed
  EXPECT_EQ(bar->BookmarkBrowser(), nullptr);
  EXPECT_FALSE(TToolbarManager::PopupOpen);
  TField* mark = LastBookmark(*doc);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(doc->Caret.Par, mark->Start.Par);
  EXPECT_EQ(doc->Caret.Offset, mark->Start.Offset);
  EXPECT_FALSE(doc->HasSelection());
}

}  // namespace

namespace {

TEST_F(StatusBarTest, PrintingShowsItsProgressOnTheStatusBar) {
  form->show();
  TPrintJobHost host(form.get());
  host.StartProgress(3);
  EXPECT_EQ(bar->GetStatusText(), "Printing...");
  EXPECT_EQ(bar->StatusMode, smProgress);
  // One page of three: 25 / 3 rounded down is 8. A step of 0 afterwards does not move the bar
  // back.
  host.StepProgress(1);
  EXPECT_EQ(bar->ProgressBar()->value(), 8);
  EXPECT_EQ(host.ProgressStep(), 8);
  host.StepProgress(0);
  EXPECT_EQ(bar->ProgressBar()->value(), 8);
  host.EndProgress();
  EXPECT_EQ(bar->StatusMode, smPanels);
  EXPECT_EQ(host.ProgressText(), "");
  // The host uses the window's existing bar; creating one of its own would make this 2.
  EXPECT_EQ(form->findChildren<QStatusBar*>().size(), 1);
}

}  // namespace

namespace {

// Stands in for the language services and reports whatever State holds, for any document. The test
// switches from 5, checking in progress, to 2, checking complete, without running a real check.
struct TCheckingLanguage : ILanguageServices {
  std::uint8_t State = 5;
  std::uint8_t BackgroundSpellState(TDoc&) override { return State; }
};

TEST_F(StatusBarTest, TheSpellcheckIconAnimatesOnlyWhileTheDocumentIsChecked) {
  TCheckingLanguage language;
  platform::TScopedService<ILanguageServices> scope(LanguageServicesSlot, language);
  Options()->Flags2 |= 0x80;  // checking as you type
  TDoc* doc = Open("lo-plain.rtf");
  ASSERT_NE(doc, nullptr);
  std::set<AnsiString> texts;
  // Twelve ticks are enough to pass through all the frames, and the set counts the distinct ones.
  // The request flag is cleared before each tick, so that it shows what this tick asked for and
  // not an earlier one.
  for (int tick = 0; tick < 12; ++tick) {
    form->UIUpdateRequested = false;
    form->TimerTick(10);
    EXPECT_TRUE(form->UIUpdateRequested);
    form->UpdateUI();
    texts.insert(TextOf(6));
  }
  EXPECT_EQ(texts.size(), 6u);  // six frames
  // Once checking is complete there is nothing to animate: the ticks ask for no update and the
  // text stays the same.
  language.State = 2;
  texts.clear();
  for (int tick = 0; tick < 6; ++tick) {
    form->UIUpdateRequested = false;
    form->TimerTick(10);
    EXPECT_FALSE(form->UIUpdateRequested);
    form->UpdateUI();
    texts.insert(TextOf(6));
  }
  EXPECT_EQ(texts.size(), 1u);
  EXPECT_EQ(*texts.begin(), "9");  // as you type + 4 x state 2
  // Turns off checking as you type, which takes 1 from the icon number: 0 + 4 x 2 is 8. The cast
  // brings the int that ~ produces back to the 16 bits of the flags.
  Options()->Flags2 &= static_cast<std::uint16_t>(~0x80);
  form->UpdateUI();
  EXPECT_EQ(TextOf(6), "8");
}

}  // namespace

namespace {

TEST_F(StatusBarTest, CountsAreKeptPerParagraphAndOnlyAChangedParagraphIsCountedAgain) {
  // Bits 7, 8 and 9, the panels that show the counts.
  Options()->View.SBarPanels = 0x380;
  TDoc* doc = Open("lo-plain.rtf");
  ASSERT_NE(doc, nullptr);
  const std::int32_t last = doc->StoryEnd(stEndnotes);
  ASSERT_GE(last, 1);
  // A zero in the cache means not yet counted, so this forces a full count.
  for (std::int32_t i = 0; i <= last; ++i) doc->Par(i)->CountsCache = {};
  // With no time to spare one paragraph is counted a pass, from the last one on.
  EXPECT_FALSE(bar->UpdateCounts(*doc, 0));
  EXPECT_NE(doc->Par(last)->CountsCache[2], 0);
  EXPECT_EQ(doc->Par(0)->CountsCache[2], 0);
  form->UpdateUI();
  // Counts are stored plus 1, so even an empty paragraph has a nonzero entry once it has been
  // counted.
  for (std::int32_t i = 0; i <= last; ++i) EXPECT_NE(doc->Par(i)->CountsCache[0], 0) << i;
  // The totals are the document's own counts.
  TDocStatistics whole;
  {
    // The quick flag is set for this block only, around the one computation that the bar's totals
    // are compared with.
    TFlagScope quick(*doc, dsStatisticsQuick, true);
    ComputeStatistics(*doc, whole);
  }
  EXPECT_EQ(bar->CountedWords(), whole.Words);
  EXPECT_EQ(bar->CountedChars(), whole.CharsWithoutSpaces);
  EXPECT_EQ(bar->CountedCharsWithSpaces(), whole.CharsWithSpaces);
  EXPECT_EQ(TextOf(9), " Words: " + std::to_string(whole.Words));
  // A changed paragraph loses its counts, the others keep theirs; two words more.
  const std::array<std::int32_t, 3> kept = doc->Par(last)->CountsCache;
  testsupport::ContentBuilder b;
  b.Text("two more ").ParEnd();
  TPar& first = *doc->Par(0);
  first.SetContent(b.bytes);
  ++doc->TypingCount;  // as typing counts its characters
  EXPECT_EQ(first.CountsCache[0], 0);
  EXPECT_EQ(doc->Par(last)->CountsCache, kept);
  form->UpdateUI();
  EXPECT_EQ(first.CountsCache[2], 3);  // two words, plus 1
  TDocStatistics now;
  {
    TFlagScope quick(*doc, dsStatisticsQuick, true);
    ComputeStatistics(*doc, now);
  }
  EXPECT_EQ(bar->CountedWords(), now.Words);
  EXPECT_EQ(bar->CountedChars(), now.CharsWithoutSpaces);
}

TEST_F(StatusBarTest, AHeaderLineIsCountedAmongTheHeaderAndFooterLinesOfItsPage) {
  TDoc* doc = Open("lo-stories.rtf");
  ASSERT_NE(doc, nullptr);
  // The lines are counted within a page, so the pages have to be complete before the caret moves
  // into a header.
  view::CompletePagination(*doc);
  ToggleHeaderFooterEditing(*doc, nullptr, NotSet, nullptr);
  ASSERT_NE(doc->EditedHeaderFooter, nullptr);
  ASSERT_EQ(doc->StoryOf(doc->Caret.Par), stHeadersFooters);
  doc->SetCaret(doc->Caret.Par, 0, 0, 0);
  // Asks for the text directly, without UpdateUI. The search leaves out the beginning, where the
  // position on the page stands.
  const AnsiString text = bar->ItemText(1, *doc);
  EXPECT_NE(text.find("  Line 1  Col 1"), AnsiString::npos) << text;
}

TEST_F(StatusBarTest, SavingAndLongOperationsShowTheirProgress) {
  form->show();
  form->UpdateUI();
  ASSERT_TRUE(bar->Shown());
  TDoc* doc = Open("lo-formatting.rtf");
  ASSERT_NE(doc, nullptr);
  std::vector<int> values;
  std::vector<AnsiString> texts;
  // Connected after the document is open, so the steps of loading are not among the recorded
  // values.
  QObject::connect(bar->ProgressBar(), &QProgressBar::valueChanged, [&](int v) {
    values.push_back(v);
    texts.push_back(bar->GetStatusText());
  });
  // Saving: "Saving document ..." on a bar that never moves back and ends full.
  TStatusBarSaveProgress saveProgress;
  {
    // Saving reports through this slot. The block ends the registration as soon as the file is
    // written, while saveProgress itself lives on for the file name check below.
    platform::TScopedService<ISaveServices> saves(SaveServicesSlot, saveProgress);
    ASSERT_EQ(SaveDocumentToFile(*doc, home.Dir().File("saved.rtf")), srSaved);
  }
  ASSERT_FALSE(values.empty());
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_EQ(values.back(), ProgressBarMax);
  EXPECT_EQ(texts.back().substr(0, 17), "Saving document \"");
  EXPECT_EQ(bar->StatusMode, smPanels);
  // A long file name is shortened for the message.
  const AnsiString longName = "/a/very/long/folder/name/that/goes/on/and/on/for/ever/and/a/day/" +
                              AnsiString(80, 'x') + ".rtf";
  EXPECT_LT(saveProgress.ShortenFileName(longName, 350).size(), longName.size());

  // The long operations' progress (searching, undo of large operations, styles).
  values.clear();
  TStatusBarOperationServices& operations = ProgramOperationServices();
  EXPECT_FALSE(operations.MainWindowShowsProgress());
  operations.BeginProgress("Searching...", 4);
  EXPECT_TRUE(operations.MainWindowShowsProgress());
  EXPECT_EQ(bar->GetStatusText(), "Searching...");
  // Each call counts one of the four announced steps. The fourth must fill the bar, before
  // EndProgress brings the panels back.
  for (int i = 0; i < 4; ++i) operations.StepProgress();
  operations.EndProgress();
  EXPECT_FALSE(operations.MainWindowShowsProgress());
  EXPECT_EQ(bar->StatusMode, smPanels);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back(), ProgressBarMax);
}

}  // namespace
