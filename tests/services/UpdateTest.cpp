// What the update information says of the running version, the safe forms of the addresses it
// gives, the setup program checked against its SHA-256 before it is queued, and the monthly
// prompt.
#include "services/Update.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "foundation/DataFolders.h"
#include "foundation/Options.h"
#include "foundation/OptionsState.h"
#include "foundation/Sha256.h"
#include "foundation/SystemHelpers.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace services;

TUpdateInformation Evaluate(const std::string& text) {
  TUpdateInformation info;
  EvaluateUpdateInformationText(text, info);
  return info;
}

TEST(UpdateInformationTest, NewerSectionsAndEverythingAfterTheFirstAreListedLastFirst) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::int32_t Worst;
    AnsiString Latest;
    std::vector<AnsiString> Versions;  // in the order they are shown
  };
  const std::vector<TCase> cases = {
      {"no sections", "[General]\nUpdate_Count=0\n", 4, "", {}},
      {"no file", "", 4, "", {}},
      {"only older", "[General]\nUpdate_Count=2\n[Update_1]\nVersion=1.6.5.9\nType=0\n[Update_2]\nVersion=1.6.5.10\n",
       4, "", {}},
      {"a newer then an older one",
       "[General]\nUpdate_Count=3\n[Update_1]\nVersion=1.6.5.2\nType=0\n[Update_2]\nVersion=1.6.6.0\nType=2\n"
       "[Update_3]\nVersion=1.6.5.3\nType=1\n",
       1, "1.6.5.3", {"1.6.5.3", "1.6.6.0"}},
      // A kind outside 0..3 is a build; an empty version is the running one (not newer).
      {"kinds out of range",
       "[General]\nUpdate_Count=3\n[Update_1]\nVersion=\nType=0\n[Update_2]\nVersion=1.7.0.0\nType=9\n"
       "[Update_3]\nVersion=1.7.0.1\nType=-1\n",
       3, "1.7.0.1", {"1.7.0.1", "1.7.0.0"}},
      // Sections beyond the count are not read.
      {"count limits", "[General]\nUpdate_Count=1\n[Update_1]\nVersion=1.6.5.9\n[Update_2]\nVersion=2.0.0.0\n", 4, "", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TUpdateInformation info = Evaluate(c.Text);
    EXPECT_EQ(info.Worst, c.Worst);
    EXPECT_EQ(info.Latest, c.Latest);
    std::size_t at = 0;
    for (const AnsiString& version : c.Versions) {
      const std::size_t found = info.Changes.find("Version " + version + " (released on ", at);
      ASSERT_NE(found, AnsiString::npos) << version;
      at = found + 1;
    }
    if (c.Versions.empty()) {
      EXPECT_TRUE(info.Changes.empty());
    }
  }
}

TEST(UpdateInformationTest, DetailsHeadingsDigestAndBeta) {
  const TUpdateInformation info = Evaluate(
      "[General]\nUpdate_Count=1\nUpdate_URL=download/setup.exe\n"
      "Update_SHA256=E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855\n"
      "Beta_Version=1.6.5.10\nBeta_URL=https://beta.example/\n"
      "[Update_1]\nVersion=1.6.6.0\nType=1\nRelease_Date=20241399\nDetails=First||Second\n");
  EXPECT_EQ(info.Changes, "Version 1.6.6.0 (released on 20241399)\r\n-------\r\nFirst\r\nSecond\r\n\r\n");
  EXPECT_EQ(info.UpdateUrl, "download/setup.exe");
  EXPECT_EQ(info.SetupSha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // The running version as the beta is no offer: the threshold is one above it.
  EXPECT_FALSE(BetaOffered(info));
  TUpdateInformation beta = info;
  beta.BetaVersion = "1.6.5.11";
  EXPECT_TRUE(BetaOffered(beta));
  // A digest that is not 64 hexadecimal digits counts as none.
  EXPECT_TRUE(Evaluate("[General]\nUpdate_SHA256=abc\n").SetupSha256.empty());
  EXPECT_TRUE(Evaluate("[General]\nUpdate_SHA256=" + std::string(63, 'a') + "g\n").SetupSha256.empty());
  EXPECT_EQ(UpdateKindName(0), "major version");
  EXPECT_EQ(UpdateKindName(3), "build");
  EXPECT_EQ(ReleaseDateText(20230229), "20230229");
  EXPECT_EQ(ReleaseDateText(0), "0");
  EXPECT_NE(ReleaseDateText(20240229), "20240229");
}

TEST(UpdateInformationTest, AHugeCountEndsSoon) {
  const TUpdateInformation info =
      Evaluate("[General]\nUpdate_Count=2147483647\n[Update_1]\nVersion=9.0.0.0\nType=0\n");
  EXPECT_EQ(info.Worst, 0);
  // Every section after the first newer one counts, read with its defaults, up to the limit.
  EXPECT_EQ(info.Latest, RunningVersionText);
  EXPECT_LT(info.Changes.size(), 1u << 20);
}

TEST(UpdateInformationTest, OnlyHttpsBetaPagesAndPlainServerPaths) {
  for (const char* address : {"https://example.org/beta", "HTTPS://example.org/"}) EXPECT_TRUE(SafeBetaAddress(address));
  for (const char* address : {"http://example.org/beta", "file:///etc/passwd", "https://", "https://a b",
                              "https://x/\"y", "javascript:alert(1)", ""})
    EXPECT_FALSE(SafeBetaAddress(address)) << address;
  EXPECT_FALSE(SafeServerPath("files/setup 2.exe"));
  EXPECT_TRUE(SafeServerPath("/files/setup.exe"));
  for (const char* path : {"", "http://other/setup", "a\r\nHost: x", "a\\b"}) EXPECT_FALSE(SafeServerPath(path)) << path;
}

TEST(UpdateSetupTest, OnlyASetupProgramMatchingItsDigestIsQueued) {
  testsupport::TempDir dir;
  SetProgramLocation(TProgramLocation{dir.File("program/Quorvell"), dir.File("program/"), "", false});
  const std::string setup = dir.File("setup.exe");
  const std::string body = "#!/bin/sh\nexit 0\n";
  std::ofstream(setup, std::ios::binary) << body;
  const AnsiString digest = Sha256Hex(Sha256(body.data(), body.size()));
  StartAfterExitProgram.clear();
  StartAfterExitParameters.clear();

  EXPECT_FALSE(QueueVerifiedSetup(setup, std::string(64, '0')));
  EXPECT_FALSE(std::filesystem::exists(setup));  // a damaged download is not kept
  EXPECT_TRUE(StartAfterExitProgram.empty());

  std::ofstream(setup, std::ios::binary) << body;
  EXPECT_FALSE(QueueVerifiedSetup(setup, ""));
  EXPECT_TRUE(StartAfterExitProgram.empty());

  std::ofstream(setup, std::ios::binary) << body;
  ASSERT_TRUE(QueueVerifiedSetup(setup, digest));
  EXPECT_EQ(StartAfterExitProgram, setup);
  // One argument, the switch right before the folder, whatever characters the folder has.
  EXPECT_EQ(StartAfterExitParameters, std::vector<AnsiString>{"-d" + dir.File("program/")});
  struct stat st {};
  ASSERT_EQ(::stat(setup.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  StartAfterExitProgram.clear();
  StartAfterExitParameters.clear();
}

TEST(UpdatePromptTest, TheMonthlyPromptCountsCalendarDays) {
  UpdateServer().Host = "updates.example";
  TOptions& o = *Options();
  const TCalendarDate today = Today();
  const auto daysAgo = [&](int days) {
    std::tm tm {};
    tm.tm_year = today.Year - 1900;
    tm.tm_mon = today.Month - 1;
    tm.tm_mday = today.Day - days;
    tm.tm_hour = 12;
    std::mktime(&tm);
    return DateSortKey(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  };
  o.Internal.ChkForUpdts = true;
  o.Internal.LastChkForUpd = daysAgo(29);
  EXPECT_FALSE(UpdateCheckDue());
  o.Internal.LastChkForUpd = daysAgo(30);
  EXPECT_TRUE(UpdateCheckDue());
  // Across the turn of a year too (the stored key is smaller then).
  o.Internal.LastChkForUpd = daysAgo(400);
  EXPECT_TRUE(UpdateCheckDue());
  o.Internal.ChkForUpdts = false;
  EXPECT_FALSE(UpdateCheckDue());
  o.Internal.ChkForUpdts = true;
  UpdateServer().Host.clear();  // a build without an update server never prompts
  EXPECT_FALSE(UpdateCheckDue());
  NoteUpdateCheck();
  EXPECT_EQ(o.Internal.LastChkForUpd, TodayDateSortKey());
}

}  // namespace
