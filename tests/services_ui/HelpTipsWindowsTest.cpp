// The help window never leaves the help folder (links inside are followed, https addresses go
// to the browser, everything else is refused, and so are resources from elsewhere) and keeps
// its place when a topic comes while it is open; the tips window steps through the tips with
// its buttons enabled as the tip and the history allow, and opens a tip's help topic.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "foundation/DataFolders.h"
#include "foundation/Options.h"
#include "foundation/ui/RichViewer.h"
#include "resources/ProgramResources.h"
#include "services/HelpManager.h"
#include "services/ui/HelpWindow.h"
#include "services/ui/TipsWindow.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/QtTestSupport.h"

namespace {

namespace fs = std::filesystem;

class HelpFolderTest : public dialogtest::DialogFixture {
 protected:
  HelpFolderTest() {
    testsupport::EnsureQtApplication();
    resources::RegisterProgramResources();
    char pattern[] = "/tmp/qvhelpwinXXXXXX";
    root = mkdtemp(pattern);
    folder = root / "help";
    fs::create_directories(folder / "sub");
    Write(folder / "index.htm", "<p><a href=\"a.htm\">a</a> <a href=\"sub/b.htm#there\">b</a></p>");
    Write(folder / "a.htm", "<p>page a</p>");
    Write(folder / "sub" / "b.htm", "<p><a name=\"there\"></a>page b</p>");
    Write(root / "outside.htm", "<p>secret</p>");
    fs::create_symlink(root / "outside.htm", folder / "link.htm");
  }
  ~HelpFolderTest() override { fs::remove_all(root); }
  static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
  AnsiString Folder() const { return folder.string() + "/"; }

  fs::path root, folder;
};

TEST_F(HelpFolderTest, LinksStayInTheFolderOrGoToTheBrowserOverHttps) {
  THelpWindowViewer viewer;
  ASSERT_TRUE(viewer.ShowPage(Folder(), Folder() + "index.htm", ""));
  THelpBrowser& browser = *viewer.Window()->Browser();
  std::vector<QUrl> external;
  browser.OpenExternal = [&](const QUrl& url) { external.push_back(url); };
  EXPECT_TRUE(viewer.IsOpen());

  struct Case {
    const char* link;
    int result;
  };
  for (const Case& c : {Case{"a.htm", 1}, Case{"index.htm", 1}, Case{"sub/b.htm#there", 1}, Case{"../outside.htm", 0},
                        Case{"link.htm", 0}, Case{"missing.htm", 0}, Case{"file:///etc/passwd", 0},
                        Case{"http://example.org/", 0}, Case{"mailto:someone@example.org", 0},
                        Case{"javascript:alert(1)", 0}, Case{"https://example.org/help", 2}}) {
    browser.setSource(QUrl::fromLocalFile(QString::fromStdString((folder / "index.htm").string())));
    EXPECT_EQ(browser.FollowLink(QUrl(QString::fromLatin1(c.link))), c.result) << c.link;
  }
  EXPECT_EQ(external, std::vector<QUrl>{QUrl("https://example.org/help")});
  // Followed inside: the page of the link is the one shown.
  browser.FollowLink(QUrl("sub/b.htm"));
  EXPECT_TRUE(browser.toPlainText().contains("page b"));
  // Pictures and style sheets only from the folder.
  EXPECT_FALSE(browser.loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(QString::fromStdString((root / "outside.htm").string()))).isValid());
  EXPECT_TRUE(browser.loadResource(QTextDocument::HtmlResource, QUrl("../a.htm")).isValid());
  // A page from outside the folder is never shown.
  EXPECT_FALSE(viewer.ShowPage(Folder(), (root / "outside.htm").string(), ""));
}

TEST_F(HelpFolderTest, AnOpenWindowKeepsItsPlace) {
  THelpWindowViewer viewer;
  ASSERT_TRUE(viewer.ShowPage(Folder(), Folder() + "index.htm", ""));
  viewer.Window()->setGeometry(120, 90, 500, 400);
  const QRect placed = viewer.Window()->geometry();
  ASSERT_TRUE(viewer.ShowPage(Folder(), Folder() + "a.htm", ""));
  EXPECT_EQ(viewer.Window()->geometry(), placed);
  EXPECT_TRUE(viewer.Window()->Browser()->toPlainText().contains("page a"));
}

TEST_F(HelpFolderTest, TheWindowOpensAtItsStoredPlacementAndStoresItsNewOne) {
  TWindowPlacement& placement = Options()->Internal.HelpWindowPlacement;
  const TWindowPlacement saved = placement;
  placement.NormalPosition = TRect{100, 80, 700, 580};
  placement.Maximized = false;
  {
    THelpWindowViewer viewer;
    ASSERT_TRUE(viewer.ShowPage(Folder(), Folder() + "index.htm", ""));
    THelpWindow& window = *viewer.Window();
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(window.geometry(), QRect(100, 80, 600, 500));
    // Moved and made smaller: the options follow, and closing keeps the last place.
    window.setGeometry(150, 120, 520, 410);
    EXPECT_EQ(placement.NormalPosition, (TRect{150, 120, 670, 530}));
    window.close();
    EXPECT_EQ(placement.NormalPosition, (TRect{150, 120, 670, 530}));
    EXPECT_FALSE(placement.Maximized);
    // Opened again, it comes back there.
    ASSERT_TRUE(viewer.ShowPage(Folder(), Folder() + "a.htm", ""));
    EXPECT_EQ(window.geometry(), QRect(150, 120, 520, 410));
    // Maximised: kept as such, the normal rectangle unchanged.
    window.showMaximized();
    EXPECT_TRUE(placement.Maximized);
    EXPECT_EQ(placement.NormalPosition, (TRect{150, 120, 670, 530}));
  }
  placement = saved;
}

TEST_F(HelpFolderTest, TheTipsStepAndOpenTheirTopics) {
  // The program's help folder for the help manager, and two tips: one with a help context.
  const std::string tips = "The ^bfirst^b tip.#9000\rThe second tip.";
  TTipManager manager(TResourceBlock{reinterpret_cast<const std::uint8_t*>(tips.data()), static_cast<std::uint32_t>(tips.size())},
                      [](int) { return 0; });
  Write(folder / "_font_format.htm", "<p>font page</p>");
  const TProgramLocation before = ProgramLocation();
  SetProgramLocation(TProgramLocation{root.string() + "/Quorvell", root.string() + "/", "", false});
  FreeHelpManager();
  THelpWindowViewer viewer;

  TTipForm form(nullptr, manager);
  EXPECT_EQ(form.windowTitle(), "Quorvell Tips");
  EXPECT_EQ(form.CurrentTip().HelpContext, 9000);
  EXPECT_FALSE(form.PrevBtn()->isEnabled());  // the first tip has none before it
  EXPECT_TRUE(form.DetailsBtn()->isEnabled());
  EXPECT_TRUE(form.NextButton()->isDefault());
  EXPECT_EQ(form.Viewer()->Text(), "The ^bfirst^b tip.");
  QTest::mouseClick(form.DetailsBtn(), Qt::LeftButton);
  ASSERT_TRUE(viewer.IsOpen());
  EXPECT_TRUE(viewer.Window()->Browser()->toPlainText().contains("font page"));

  QTest::mouseClick(form.NextButton(), Qt::LeftButton);
  EXPECT_EQ(form.CurrentTip().HelpContext, 0);
  EXPECT_FALSE(form.DetailsBtn()->isEnabled());  // no "#" and a number
  EXPECT_TRUE(form.PrevBtn()->isEnabled());
  QTest::mouseClick(form.PrevBtn(), Qt::LeftButton);
  EXPECT_EQ(form.CurrentTip().HelpContext, 9000);
  EXPECT_FALSE(form.PrevBtn()->isEnabled());

  FreeHelpManager();
  SetProgramLocation(before);
}

TEST_F(HelpFolderTest, TheTipsCheckBoxDecidesTheTipsAtStartUp) {
  Options()->Internal.AdviseAtStartUp = true;
  bool shown = false;
  testsupport::WhenModalShown<TTipForm>([&](TTipForm& form) {
    shown = form.StartUpChkBx()->text() == "Show tips at &startup" && form.StartUpChkBx()->isChecked();
    form.StartUpChkBx()->click();
    form.reject();
  });
  ExecuteTipsDialog(nullptr);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(Options()->Internal.AdviseAtStartUp);
}

}  // namespace
