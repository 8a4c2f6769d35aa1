// The main window's menu bar: built from the main menu, bound to the command manager, and its
// window list kept up with the open documents.
#include "shell/ui/MainMenu.h"

#include <sys/stat.h>

#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>
#include <string>
#include <vector>

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/Section.h"
#include "foundation/Languages.h"
#include "foundation/ui/QtText.h"
#include "foundation/Options.h"
#include "foundation/ShortcutFiles.h"
#include "platform/Sound.h"
#include "foundation/ui/Menus.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "shell/HotKeys.h"
#include "shell/ui/MainForm.h"
#include "tests/shell_ui/ShellUiTestSupport.h"

namespace {

using shelluitest::App;

// Takes the place of the code that runs commands: it notes each command's number in order and does
// nothing else, so a test can click a menu item and see which command was run.
class TRecordingBodies : public ICommandBodies {
 public:
  void Run(TBlock, TCommandId command, TCommandManager&) override { Commands.push_back(command); }
  std::vector<TCommandId> Commands;
};

class MainMenuTest : public shelluitest::MainFormFixture {
 protected:
  // Googletest calls this once for each suite before its first test, so the resources are in place
  // before the fixture builds a form. BarMenusTest inherits it and registers them for its own
  // suite too.
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  // The caption is compared whole, with its "&", so "File" finds nothing. An unknown caption gives
  // null, which the callers assert against.
  QMenu* TopMenu(const char* caption) {
    for (QAction* a : form->MainMenu()->Bar().actions())
      if (a->text() == caption) return a->menu();
    return nullptr;
  }
  // Separators come out as "-", so tests can see where groups end, and a shortcut stays in its
  // caption after a tab. Hidden items are skipped unless visibleOnly is false.
  static std::vector<std::string> Captions(QMenu* menu, bool visibleOnly = true) {
    std::vector<std::string> texts;
    for (QAction* a : menu->actions())
      if (!visibleOnly || a->isVisible()) texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return texts;
  }
};

TEST_F(MainMenuTest, BarShowsTheMainMenuAndTheFileMenusCaptions) {
  std::vector<std::string> top;
  for (QAction* a : form->MainMenu()->Bar().actions()) top.push_back(a->text().toStdString());
  EXPECT_EQ(top, (std::vector<std::string>{"&File", "&Edit", "&View", "&Insert", "F&ormat", "&Tools",
                                           "&Window", "&Help"}));
  QMenu* file = TopMenu("&File");
  ASSERT_NE(file, nullptr);
  // Called by hand because the menu is not really opened here; it refreshes the items as opening
  // would, so the captions are read after it.
  form->MainMenu()->PopupMenuOnPopup(file);
  const std::vector<std::string> captions = Captions(file);
  ASSERT_GE(captions.size(), 6u);
  EXPECT_EQ(captions[0], "&New");
  EXPECT_EQ(captions[1], "&Open...\tCtrl+O");  // the hot-key manager's first key
  EXPECT_EQ(captions[2], "Recent &Documents");
  EXPECT_EQ(captions[3], "&Favorites");
  EXPECT_EQ(captions[4], "Document Project");  // 1310 outside the customiser
  EXPECT_EQ(captions[5], "&Close\tCtrl+W");
  EXPECT_EQ(captions.back(), "E&xit");
  // Without ShowHotKeys the captions carry no key; a key the user removed is not shown.
  Options()->Internal.ShowHotKeys = false;
  form->MainMenu()->RebindAllMenus();
  form->MainMenu()->PopupMenuOnPopup(file);
  EXPECT_EQ(Captions(file)[1], "&Open...");
  Options()->Internal.ShowHotKeys = true;
  // An empty key list takes the keys from command 120. The expected caption is the same as with
  // ShowHotKeys off, so that option is turned on again first; otherwise this check would prove
  // nothing. Deleting the override at the end keeps it from staying in the hot-key manager.
  HotKeyManager().SetCommandKeys(120, {});
  form->MainMenu()->RebindAllMenus();
  form->MainMenu()->PopupMenuOnPopup(file);
  EXPECT_EQ(Captions(file)[1], "&Open...");
  HotKeyManager().DeleteOverride(120);
}

TEST_F(MainMenuTest, ClickReachesTheCommandManager) {
  TRecordingBodies bodies;
  // The registration lasts for this scope. bodies is declared first and so destroyed after it,
  // which keeps the slot from pointing at a dead object.
  platform::TScopedService bodiesService(CommandBodiesSlot, static_cast<ICommandBodies&>(bodies));
  QAction* open = FindMenuItemByCommand(&form->MainMenu()->Bar(), 120);
  ASSERT_NE(open, nullptr);
  open->trigger();
  EXPECT_EQ(bodies.Commands, (std::vector<TCommandId>{120}));
}

TEST_F(MainMenuTest, RecentDocumentsShowShortenedAndOpenWithTheirSound) {
  const std::string file = home.Copy("lo-plain.rtf", "a.rtf");
  // The 60 and 120 filler letters make this path wider than the menu allows, which the "..." check
  // below relies on. The file is not created and need not be: its row is listed but not clicked.
  const AnsiString longName = home.Dir().File("") + std::string(60, 'f') + "/" + std::string(120, 'g') + "-report.rtf";
  dispatcher->RecentDocFiles().Items = {longName, file};
  CommandManager().Flags |= cfRecentDocsChanged;
  form->MainMenu()->Update();
  std::vector<QAction*> listed;
  for (QAction* item : form->MainMenu()->Bar().findChildren<QAction*>())
    if (item->text().contains("report.rtf") || item->text().contains("a.rtf")) listed.push_back(item);
  ASSERT_EQ(listed.size(), 2u);
  const QFontMetrics metrics(form->MainMenu()->Bar().font());
  for (QAction* item : listed) {
    const QString name = item->text().section(' ', 1);  // after the accelerator "&n "
    EXPECT_LE(metrics.horizontalAdvance(name), RecentDocsMenuWidth) << name.toStdString();
    if (name.contains("report")) {
      EXPECT_TRUE(name.startsWith("...")) << name.toStdString();
    }
  }
  shelluitest::TRecordingSounds sounds;
  // The recorder is installed after the rows are ready, so the one event compared below can come
  // from the click alone.
  platform::TScopedService<platform::ISoundEventPlayer> soundScope(platform::SoundEventPlayerSlot, sounds);
  for (QAction* item : listed)
    if (item->text().contains("a.rtf")) item->trigger();
  EXPECT_EQ(sounds.Events, std::vector<std::int32_t>{seOpenDocument});
  EXPECT_NE(dispatcher->GetActiveDoc(), nullptr);
}

TEST_F(MainMenuTest, FavoritesListTheFoldersShortcutsAndOpenThem) {
  const std::string folder = home.Dir().File("favorites") + "/";
  Options()->Internal.FavoritesFolder = folder;
  ::mkdir(folder.c_str(), 0700);
  ::mkdir((folder + "Work").c_str(), 0700);
  ::mkdir((folder + "Empty").c_str(), 0700);
  const std::string doc = home.Copy("lo-plain.rtf", "letter.rtf");
  // The shortcut's file is "letter.rtf.lnk" but its row reads "letter.rtf", and a click opens the
  // document it points to, not the shortcut itself.
  CreateShortcut(folder + "Work/letter.rtf.lnk", doc, "", home.Dir().File(""), "");
  CommandManager().Flags |= cfFavoritesChanged;
  form->MainMenu()->Update();
  QAction* work = nullptr;
  QAction* empty = nullptr;
  for (QAction* a : form->MainMenu()->Bar().findChildren<QAction*>()) {
    if (a->text() == "Work") work = a;
    if (a->text() == "Empty") empty = a;
  }
  ASSERT_NE(work, nullptr);
  ASSERT_NE(empty, nullptr);
  ASSERT_NE(empty->menu(), nullptr);
  // A folder with no shortcuts still gets a submenu, holding one disabled "(Empty)" row that
  // cannot be clicked.
  EXPECT_EQ(Captions(empty->menu()), std::vector<std::string>{"(Empty)"});
  EXPECT_FALSE(empty->menu()->actions()[0]->isEnabled());
  ASSERT_NE(work->menu(), nullptr);
  ASSERT_EQ(Captions(work->menu()), std::vector<std::string>{"letter.rtf"});
  shelluitest::TRecordingSounds sounds;
  platform::TScopedService<platform::ISoundEventPlayer> soundScope(platform::SoundEventPlayerSlot, sounds);
  work->menu()->actions()[0]->trigger();  // the first favourite: index 0
  ASSERT_NE(dispatcher->GetActiveDoc(), nullptr);
  EXPECT_EQ(dispatcher->GetActiveDoc()->FileName, doc);
  EXPECT_EQ(sounds.Events, std::vector<std::int32_t>{seOpenDocument});
}

TEST_F(MainMenuTest, WindowListFollowsTheOpenDocumentsAndRebuildsOnce) {
  // The "&" in this name must come out escaped in the menu, or Qt would take it as an accelerator
  // mark and not show it; EscapeMenuText gives the expected form.
  TDoc* a = Open("lo-plain.rtf", "a & b.rtf");
  TDoc* b = Open("lo-lists.rtf", "c.rtf");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  QMenu* window = TopMenu("&Window");
  ASSERT_NE(window, nullptr);
  for (int pass = 0; pass < 2; ++pass) {  // rebuilt twice: one copy
    CommandManager().Flags |= cfWindowListChanged;
    form->MainMenu()->Update();
    std::vector<QAction*> listed;
    // Row n of the list has command 90104 + n, so the range covers nine rows and the third
    // document below is found as 90107.
    for (QAction* item : window->actions())
      if (CommandOf(item) >= 90105 && CommandOf(item) <= 90113) listed.push_back(item);
    ASSERT_EQ(listed.size(), 2u) << pass;
    EXPECT_EQ(listed[0]->text().toStdString(), "&1 " + EscapeMenuText(form->SubWindowOf(a)->windowTitle().toStdString()));
    EXPECT_FALSE(listed[0]->isChecked());
    EXPECT_TRUE(listed[1]->text().startsWith("&2 "));
    EXPECT_TRUE(listed[1]->isChecked());  // the active one
  }
  // A caption wider than the menu allows is shortened like a path, its end kept.
  TDoc* c = Open("lo-plain.rtf", std::string(150, 'w') + "-end.rtf");
  ASSERT_NE(c, nullptr);
  CommandManager().Flags |= cfWindowListChanged;
  form->MainMenu()->Update();
  QAction* third = FindMenuItemByCommand(window, 90107);
  ASSERT_NE(third, nullptr);
  const QString shown = third->text().mid(3);  // after "&3 "
  EXPECT_LE(QFontMetrics(form->MainMenu()->Bar().font()).horizontalAdvance(shown), RecentDocsMenuWidth);
  // What follows the last "..." must be the end of the window's title: for a row
  // "/x/...ww-end.rtf" that is "ww-end.rtf". This holds wherever the shortening puts its dots.
  const qsizetype cut = shown.lastIndexOf("...");
  ASSERT_GE(cut, 0) << shown.toStdString();
  EXPECT_TRUE(form->SubWindowOf(c)->windowTitle().endsWith(shown.mid(cut + 3))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("-end.rtf"));
  dispatcher->CloseDoc(c, true);
  // Closing both empties the list and leaves no separator at the end.
  dispatcher->CloseDoc(a, true);
  dispatcher->CloseDoc(b, true);
  CommandManager().Flags |= cfWindowListChanged;
  form->MainMenu()->Update();
  EXPECT_EQ(Captions(window).back(), "&Undo Minimize All");
}

TEST_F(MainMenuTest, SharedPopupIsMadeOnceAndNeverChecksHideRuler) {
  TDoc* doc = Open("lo-plain.rtf", "a.rtf");
  ASSERT_NE(doc, nullptr);
  CommandManager().SetTargetDoc(doc);
  QMenu* ruler = form->MainMenu()->GetPopupMenu("RULER", true);
  ASSERT_NE(ruler, nullptr);
  EXPECT_EQ(form->MainMenu()->GetPopupMenu("RULER", true), ruler);
  // Command 6060 has two items that behave differently: in the ruler's own popup it is a hide item
  // and stays unticked, while in the main menu it shows the command manager's state, as compared
  // below.
  QAction* hide = FindMenuItemByCommand(ruler, 6060);
  ASSERT_NE(hide, nullptr);
  form->MainMenu()->PopupOnPopup(ruler, 3);
  EXPECT_FALSE(hide->isChecked());
  EXPECT_EQ(CommandManager().Flags & cfFixedToolbarMenu, 0u);
  // The main menu's own item follows the ruler.
  QAction* horizontal = FindMenuItemByCommand(&form->MainMenu()->Bar(), 6060);
  ASSERT_NE(horizontal, nullptr);
  form->MainMenu()->Update();
  EXPECT_EQ(horizontal->isChecked(), CommandManager().IsChecked(6060));
  CommandManager().SetTargetDoc(nullptr);
}

// The document bar and the status bar get their popup menus when the main menu is built.
class TMenuDocBar : public IDocBar {
 public:
  // Holds a reference to the caller's pointer, not a copy: the menu handed to SetPopupMenu becomes
  // visible to the test, and the pointer has to outlive the bar.
  explicit TMenuDocBar(QMenu*& menu) : menu_(menu) {}
  bool Shown() override { return true; }
  void SetPopupMenu(QMenu* menu) override { menu_ = menu; }

 private:
  QMenu*& menu_;
};
// Catches the menu in the same way for the other interface; each bar has its own variable to fill,
// so the two popups can be told apart.
class TMenuStatusBar : public IStatusBar {
 public:
  explicit TMenuStatusBar(QMenu*& menu) : menu_(menu) {}
  bool Shown() override { return true; }
  void SetPopupMenu(QMenu* menu) override { menu_ = menu; }

 private:
  QMenu*& menu_;
};

class BarMenusTest : public MainMenuTest {
 protected:
  // Changes the given parts in place and returns the same object, so the call fits into the form's
  // constructor arguments. The factories capture nothing and can run at a later time, because the
  // pointers they bind are static.
  static TProgramParts& WithBars(TProgramParts& parts) {
    parts.DocBar = [] { return std::make_unique<TMenuDocBar>(docBarMenu); };
    parts.StatusBar = [] { return std::make_unique<TMenuStatusBar>(statusBarMenu); };
    return parts;
  }
  static inline QMenu* docBarMenu = nullptr;
  static inline QMenu* statusBarMenu = nullptr;
};

TEST_F(BarMenusTest, DocumentBarAndStatusBarGetTheirSharedPopups) {
  docBarMenu = statusBarMenu = nullptr;
  // The fixture's pair is taken down with the dispatcher first and rebuilt with the form first, so
  // a dispatcher exists only while there is a form.
  dispatcher.reset();
  form.reset();
  form = std::make_unique<TMainForm>(App(), WithBars(parts), CommandManager());
  dispatcher = std::make_unique<TDocDispatcher>();
  TMainForm& barForm = *form;
  ASSERT_NE(docBarMenu, nullptr);
  ASSERT_NE(statusBarMenu, nullptr);
  EXPECT_EQ(barForm.MainMenu()->GetPopupMenu("DOCBAR", true), docBarMenu);  // made once
  EXPECT_TRUE(MenuIsOwnerDrawn(docBarMenu));
  EXPECT_FALSE(MenuIsOwnerDrawn(statusBarMenu));
  EXPECT_EQ(Captions(docBarMenu), (std::vector<std::string>{"&Hide Document Bar", "&Position", "&Flat Buttons",
                                                             "File &Extensions", "-", "Minimize &All",
                                                             "&Undo Minimize All"}));
  EXPECT_EQ(Captions(statusBarMenu), (std::vector<std::string>{"&Hide Status Bar", "&Customize..."}));
  // Opening refreshes them as popups: the bars being shown never check their hide items,
  // while the flat-buttons item follows its setting.
  Options()->View.DocBar = Options()->View.StatusBar = Options()->View.FlatDocBar = true;
  // Both commands must be ticked in the manager here, or the unticked hide items below would show
  // nothing special about popups.
  ASSERT_TRUE(CommandManager().IsChecked(6100));
  ASSERT_TRUE(CommandManager().IsChecked(6140));
  // The signal is emitted by hand; Qt sends it just before a menu opens, and the refresh of the
  // ticks hangs on it.
  emit docBarMenu->aboutToShow();
  emit statusBarMenu->aboutToShow();
  QAction* hideDocBar = FindMenuItemByCommand(docBarMenu, 6100);
  QAction* hideStatusBar = FindMenuItemByCommand(statusBarMenu, 6140);
  ASSERT_NE(hideDocBar, nullptr);
  ASSERT_NE(hideStatusBar, nullptr);
  EXPECT_FALSE(hideDocBar->isChecked());
  EXPECT_FALSE(hideStatusBar->isChecked());
  EXPECT_TRUE(FindMenuItemByCommand(docBarMenu, 6130)->isChecked());
  // A click runs the command as one from a popup menu.
  TRecordingBodies bodies;
  platform::TScopedService registered(CommandBodiesSlot, static_cast<ICommandBodies&>(bodies));
  FindMenuItemByCommand(statusBarMenu, 644)->trigger();
  EXPECT_EQ(bodies.Commands, (std::vector<TCommandId>{644}));
}

// The popup rows that follow the target document: the section break at the caret checks its
// kind, the spelling caption names the caret's language.
TEST_F(MainMenuTest, PopupRowsFollowTheTargetDocument) {
  // Two sections with different breaks, the first in Basque.
  const std::string path = home.Dir().File("s.rtf");
  testsupport::WriteFile(path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n\\sectd\\sbknone\\pard\\lang1069 First\\par\\sect\n"
                               "\\sectd\\sbkodd\\pard Second\\par}\n");
  ASSERT_TRUE(dispatcher->OpenFile(path));
  TDoc* doc = dispatcher->GetActiveDoc();
  ASSERT_NE(doc, nullptr);
  CommandManager().SetTargetDoc(doc);
  std::int32_t breakPar = -1, breakOffset = -1;
  // The inner break leaves one paragraph's loop and the condition breakPar < 0 then ends the
  // search, so the first section break is the one kept. Both values stay -1 if there is none, and
  // the assertion stops the test.
  for (std::int32_t p = 0; p < doc->ParCount() && breakPar < 0; ++p)
    for (std::int32_t i = 0; i < doc->Par(p)->CharCount(); ++i)
      if (doc->Par(p)->PlainText.Data()[i] == pcSectionBreak) {
        breakPar = p;
        breakOffset = i;
        break;
      }
  ASSERT_GE(breakPar, 0);
  QMenu* breaks = form->MainMenu()->GetPopupMenu("SECTBREAK", true);
  ASSERT_NE(breaks, nullptr);
  auto checked = [&] {
    std::vector<TCommandId> ids;
    for (TCommandId id : {15650, 15651, 15652, 15653})
      if (FindMenuItemByCommand(breaks, id)->isChecked()) ids.push_back(id);
    return ids;
  };
  doc->SetCaret(breakPar, breakOffset, -1, 0);
  // The kind is written straight into the section and the popup refreshed again, so the tick has
  // to follow the document and move from 15653 to 15650; exactly one of the four may be ticked.
  for (auto [kind, id] : {std::pair{sbOddPage, 15653}, {sbContinuous, 15650}}) {
    doc->SectionOf(breakPar)->Format.BreakKind = kind;
    form->MainMenu()->PopupOnPopup(breaks, -1);
    EXPECT_EQ(checked(), (std::vector<TCommandId>{id}));
  }
  doc->SetCaret(0, 0, -1, 0);  // away from the break: nothing checked
  form->MainMenu()->PopupOnPopup(breaks, -1);
  EXPECT_TRUE(checked().empty());

  QMenu* spelling = form->MainMenu()->GetPopupMenu("NOSPELLCHECKER", true);
  form->MainMenu()->PopupOnPopup(spelling, -1);
  AnsiString language;
  GetLangManager().GetLanguageName(doc->GetLanguageAt(0, 0), language);
  // Without this check an empty name would match a caption with a gap where the language belongs.
  ASSERT_FALSE(language.empty());
  EXPECT_EQ(QToAnsi(FindMenuItemByCommand(spelling, 811)->text()), "< no spellchecker for " + language + " >");
  CommandManager().SetTargetDoc(nullptr);
}

TEST_F(MainMenuTest, UndoItemOfAFreshDocumentIsDisabled) {
  TDoc* doc = Open("lo-plain.rtf", "a.rtf");
  ASSERT_NE(doc, nullptr);
  CommandManager().SetTargetDoc(doc);
  QMenu* edit = TopMenu("&Edit");
  ASSERT_NE(edit, nullptr);
  // A document just opened has no history, so after the refresh both rows name the missing
  // operation, each still followed by its key, and the undo row is disabled.
  form->MainMenu()->PopupMenuOnPopup(edit);
  EXPECT_EQ(edit->actions()[0]->text().toStdString(), "No operation to undo\tCtrl+Z");
  EXPECT_FALSE(edit->actions()[0]->isEnabled());
  EXPECT_EQ(edit->actions()[1]->text().toStdString(), "No operation to redo\tCtrl+Y");
  CommandManager().SetTargetDoc(nullptr);
}

}  // namespace
