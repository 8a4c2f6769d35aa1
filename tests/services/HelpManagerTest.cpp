// The help manager: a context's page from the "HELPINDEX" table shown from the help folder, the
// contents page for a context without a page, only names inside the folder, and the online
// help at most once in three seconds, only at an https address. Every help context the
// program's dialogs, commands and tips use has a page of ours.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "foundation/Resources.h"
#include "foundation/Tips.h"
#include "resources/ProgramResources.h"
#include "services/HelpManager.h"

namespace {

namespace fs = std::filesystem;

struct TRecordingViewer : IHelpViewer {
  bool ShowPage(const AnsiString& folder, const AnsiString& file, const AnsiString& anchor) override {
    Shown.push_back(file.substr(folder.size()) + (anchor.empty() ? "" : "#" + anchor));
    return true;
  }
  std::vector<AnsiString> Shown;
};

class HelpManagerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  HelpManagerTest() {
    char pattern[] = "/tmp/qvhelpXXXXXX";
    folder = mkdtemp(pattern);
    folder += "/";
    for (const char* page : {"index.htm", "keywords.htm", "_font_format.htm", "pictures.htm"}) std::ofstream(folder + page) << "<p>x</p>";
  }
  ~HelpManagerTest() override { fs::remove_all(folder); }
  THelpManager Manager(const AnsiString& dir, const AnsiString& online = "https://help.example") {
    return THelpManager(dir, online, [this] { return now; }, [this](const AnsiString& a) { opened.push_back(a); },
                        [this] { ++sounds; });
  }

  AnsiString folder;
  std::uint32_t now = 100000;
  std::vector<AnsiString> opened;
  int sounds = 0;
  TRecordingViewer viewer;
  platform::TScopedService<IHelpViewer> viewerScope{HelpViewerSlot, viewer};
};

TEST_F(HelpManagerTest, TopicsComeFromTheFolderAndFallBackToTheContents) {
  THelpManager help = Manager(folder);
  ASSERT_TRUE(help.IsAvailable());
  EXPECT_TRUE(help.ShowTopic(9000));
  EXPECT_TRUE(help.ShowTopic(19000));        // a page with an anchor
  EXPECT_TRUE(help.ShowTopic(123));          // no page in the table
  EXPECT_TRUE(help.ShowTopic(37600));        // the table's page is missing from the folder
  EXPECT_TRUE(help.ShowIndex());
  EXPECT_TRUE(help.ShowContents());
  EXPECT_EQ(viewer.Shown, (std::vector<AnsiString>{"_font_format.htm", "pictures.htm#resize", "index.htm", "index.htm",
                                                   "keywords.htm", "index.htm"}));
  EXPECT_EQ(sounds, 6);
  EXPECT_TRUE(opened.empty());
}

TEST_F(HelpManagerTest, WithoutThePagesTheOnlineHelpAtMostEveryThreeSeconds) {
  THelpManager help = Manager(folder + "missing/");
  EXPECT_FALSE(help.IsAvailable());
  EXPECT_TRUE(help.ShowTopic(9000));
  now += 2999;
  EXPECT_FALSE(help.ShowTopic(9000));  // a second request too soon opens no second page
  now += 1;
  EXPECT_FALSE(help.ShowTopic(123));   // no page: nothing, online or not
  EXPECT_TRUE(help.ShowContents());
  EXPECT_EQ(opened, (std::vector<AnsiString>{"https://help.example/en/help/_font_format.htm", "https://help.example/en/help/"}));
  EXPECT_TRUE(viewer.Shown.empty());

  // An address that is not https is never opened.
  opened.clear();
  for (const char* address : {"", "http://help.example", "file:///etc", "https://a b"}) {
    THelpManager plain = Manager(folder + "missing/", address);
    EXPECT_FALSE(plain.ShowContents()) << address;
  }
  EXPECT_TRUE(opened.empty());
}

TEST(HelpPages, OnlyNamesInsideTheFolder) {
  for (const char* good : {"index.htm", "using_help/main.htm", "lists_2.htm#_2_3", "a-b.c.htm"})
    EXPECT_TRUE(IsSafeHelpPage(good)) << good;
  for (const char* bad : {"", "../secret.htm", "/etc/passwd", "a/../../b.htm", "a//b.htm", "./a.htm", "a b.htm",
                          "a.htm#x y", "http://example/a.htm", "a\\b.htm", "#only"})
    EXPECT_FALSE(IsSafeHelpPage(bad)) << bad;
  EXPECT_EQ(HelpPageFile("lists_2.htm#_2_3"), "lists_2.htm");
  EXPECT_EQ(HelpPageAnchor("lists_2.htm#_2_3"), "_2_3");
}

// The help contexts the program's sources give their dialogs, and those of the tips.
std::set<std::int32_t> ContextsInUse() {
  std::set<std::int32_t> contexts = {35000, 100060, 100070, 100090};
  const std::regex pattern(R"((?:SetHelpContext\(|HelpContext\w*\s*=\s*|helpContext\s*=\s*)(\d+))");
  for (const char* dir : {"dialogs", "foundation", "shell", "services", "docmanager", "view", "language"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QV_SOURCE_DIR) / dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      for (std::sregex_iterator it(s.begin(), s.end(), pattern), end; it != end; ++it) {
        const std::int32_t context = std::stoi((*it)[1].str());
        if (context != 0) contexts.insert(context);
      }
    }
  }
  TTipManager tips([](int) { return 0; });
  for (int i = 0; i < tips.Count(); ++i) {
    TTip tip;
    tips.GetTip(i, tip);
    if (tip.HelpContext != 0) contexts.insert(tip.HelpContext);
  }
  return contexts;
}

TEST(HelpPages, EveryContextInUseAndInTheTableHasItsPage) {
  resources::RegisterProgramResources();
  const fs::path pages = fs::path(QV_SOURCE_DIR) / "resources" / "help";
  std::set<std::int32_t> contexts = ContextsInUse();
  EXPECT_GT(contexts.size(), 40u);
  std::vector<TKeyedString> table;
  LoadKeyedStringTable(GetResourceData("HELPINDEX", "HELPINDEX"), table);
  EXPECT_GE(table.size(), 113u);
  for (const TKeyedString& entry : table) contexts.insert(entry.Key);
  for (std::int32_t context : contexts) {
    const AnsiString page = HelpPageOf(context);
    ASSERT_FALSE(page.empty()) << "help context " << context << " has no page";
    ASSERT_TRUE(IsSafeHelpPage(page)) << page;
    const fs::path file = pages / HelpPageFile(page);
    ASSERT_TRUE(fs::is_regular_file(file)) << page << " of context " << context;
    if (const AnsiString anchor = HelpPageAnchor(page); !anchor.empty()) {
      std::ifstream in(file);
      std::stringstream text;
      text << in.rdbuf();
      EXPECT_NE(text.str().find("name=\"" + anchor + "\""), std::string::npos) << page;
    }
  }
  for (const char* page : {HelpContentsPage, HelpKeywordsPage}) EXPECT_TRUE(fs::is_regular_file(pages / page));
}

}  // namespace
