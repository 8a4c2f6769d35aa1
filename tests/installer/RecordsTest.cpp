/*
 * Checks the records an installation leaves behind and the helpers around them: the install log,
 * the time stamps, the update log, the registry keys, temporary files and the texts for sizes. The
 * records build on each other: the update log lists shared files under stamp lines, and
 * synchronisation compares the user's stamp with the common one to find the sections that user has
 * not received. All tests but the one for the texts run in a temporary home with a registry in
 * memory, so settings start out empty.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "installer/SetupUtils.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "tests/installer/InstallerTestSupport.h"

namespace {

using installertest::Exists;
using testsupport::ReadFile;
using installertest::Put;

class RecordsTest : public ::testing::Test {
 protected:
  installertest::TTempHome home_;
};

TEST(SetupTextsTest, DiskSpaceAndThousands) {
  // Kilobytes are cut off, as 1000000 / 1024 = 976.56 gives 976, while megabytes go to the
  // nearest, as 1500000000 / 1048576 = 1430.51 gives 1 431. An exact megabyte is shown in MB, but
  // one byte more than three of them in KB.
  const struct {
    std::int64_t bytes;
    const char* text;
  } cases[] = {{0, "0 KB"},          {1000000, "976 KB"},         {1048576, "1 MB"},
               {20000000, "19 MB"},  {1500000000, "1 431 MB"},    {3 * 1048576 + 1, "3 072 KB"},
               {16777215, "16 MB"}};
  for (const auto& c : cases) EXPECT_EQ(installer::FormatDiskSpace(c.bytes), c.text) << c.bytes;
  EXPECT_EQ(installer::FormatThousands(1431), "1 431");
  EXPECT_EQ(installer::FormatThousands(999), "999");
  EXPECT_EQ(installer::FormatThousands(1234567), "1 234 567");
}

TEST_F(RecordsTest, ClusterRounding) {
  const std::int64_t unit = installer::SetupClusterSize(home_.Path());
  // The folder does not exist yet, as is usual for a destination, and still gives the cluster size
  // of the place where it would be made. One byte takes a whole cluster, an exact multiple is not
  // raised, and nothing takes no space.
  EXPECT_EQ(installer::RoundUpToClusterSize(home_.File("not/yet"), 1), unit);
  EXPECT_EQ(installer::RoundUpToClusterSize(home_.Path(), 2 * unit), 2 * unit);
  EXPECT_EQ(installer::RoundUpToClusterSize(home_.Path(), 0), 0);
}

TEST_F(RecordsTest, TheInstallLogKeepsUniqueLinesAndHonoursSuspension) {
  services::TInstallLog log;
  log.LogFile("/p/Quorvell");
  // Lines that differ only in case count as the same, and the first spelling is kept.
  log.LogFile("/P/QUORVELL");
  // Suspensions nest: after two of them the first Resume still leaves the log quiet, and only the
  // second lets the folder through.
  log.Suspend();
  log.Suspend();
  log.LogFile("/p/quiet");
  log.Resume();
  log.LogFile("/p/still quiet");
  log.Resume();
  log.LogFolder("/p/help");
  EXPECT_EQ(log.Lines(), (std::vector<AnsiString>{"File Copy: /p/Quorvell", "Made Dir: /p/help"}));
  ASSERT_TRUE(log.Save(home_.File("Install.log")));
  EXPECT_EQ(ReadFile(home_.File("Install.log")), "File Copy: /p/Quorvell\r\nMade Dir: /p/help\r\n");
  // An earlier installation's lines stay; a missing file adds nothing.
  services::TInstallLog next;
  next.Load(home_.File("missing.log"));
  next.Load(home_.File("Install.log"));
  next.LogFile("/p/QUORVELL");
  next.LogFile("/p/new");
  // Two lines were loaded, the program is already among them under another case, and only /p/new
  // is added.
  EXPECT_EQ(next.Lines().size(), 3u);
}

TEST_F(RecordsTest, SetupTemporaryFilesAreExclusiveAndPrivate) {
  const AnsiString prefix = installer::GetSetupTempPrefix();
  EXPECT_EQ(prefix, "~QuorvellWordProcessorSetup");
  const AnsiString folder = WithTrailingPathDelim(platform::PrivateTempFolder());
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A name taken by a link is passed over, never written through.
  Put(home_.File("target"), "keep");
  // The link takes number 0, so the first free name is number 1.
  ASSERT_EQ(::symlink(home_.File("target").c_str(), (folder + prefix + "0.tmp").c_str()), 0);
  const AnsiString first = installer::MakeSetupTempFileName();
  EXPECT_EQ(first, folder + prefix + "1.tmp");
  ASSERT_EQ(::lstat(first.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The file is created together with its name, which is why the next call moves on to 2.
  EXPECT_EQ(installer::MakeSetupTempFileName(), folder + prefix + "2.tmp");
  Put(folder + "~Qzl0.tmp", "the word processor's");
  ASSERT_TRUE(CreateFolderPath(folder + prefix + "Dir/sub"));
  // Files, links and whole folders are removed when their names start with the setup's prefix. Of
  // the link only the name goes, and a temporary file with another prefix stays.
  installer::DeleteSetupTempFiles();
  EXPECT_FALSE(Exists(first));
  EXPECT_FALSE(Exists(folder + prefix + "0.tmp"));
  EXPECT_FALSE(Exists(folder + prefix + "Dir"));
  EXPECT_TRUE(Exists(folder + "~Qzl0.tmp"));
  EXPECT_EQ(ReadFile(home_.File("target")), "keep");
}

TEST_F(RecordsTest, DeletingAFolderTreeNeverFollowsALink) {
  Put(home_.File("outside/keep.txt"), "keep");
  Put(home_.File("tree/a/b.txt"), "b");
  ASSERT_EQ(::symlink(home_.File("outside").c_str(), home_.File("tree/a/link").c_str()), 0);
  // The trailing slash is accepted, and the link inside the tree is removed as an entry without
  // entering the folder it points to.
  installer::DeleteFolderTree(home_.File("tree/"));
  EXPECT_FALSE(Exists(home_.File("tree")));
  EXPECT_EQ(ReadFile(home_.File("outside/keep.txt")), "keep");
  // A link given as the folder goes itself.
  ASSERT_EQ(::symlink(home_.File("outside").c_str(), home_.File("alias").c_str()), 0);
  installer::DeleteFolderTree(home_.File("alias"));
  EXPECT_FALSE(Exists(home_.File("alias")));
  EXPECT_TRUE(Exists(home_.File("outside/keep.txt")));
}

TEST_F(RecordsTest, StampsAndStampLines) {
  const double stamp = 46000.123456;
  ASSERT_TRUE(services::WriteInstallStamp(home_.Path(), stamp));
  EXPECT_EQ(ReadFile(home_.File("install_stamp")).size(), 8u);
  // The stamp is stored as the eight bytes of the double, so it comes back exactly and needs no
  // tolerance; a missing stamp reads as 0.
  EXPECT_EQ(services::ReadInstallStamp(home_.Path()), stamp);
  EXPECT_EQ(services::ReadInstallStamp(home_.File("nowhere")), 0);
  const AnsiString line = services::StampLine(1.0);
  EXPECT_EQ(line, "*000000000000F03F");  // the bytes of 1.0 in memory order
  double back = 0;
  EXPECT_TRUE(services::ParseStampLine(services::StampLine(stamp), back));
  EXPECT_EQ(back, stamp);
  // Three malformed lines: one digit short of sixteen, a wrong leading mark, and a letter that is
  // not hexadecimal.
  EXPECT_FALSE(services::ParseStampLine("*000000000000F03", back));
  EXPECT_FALSE(services::ParseStampLine("#000000000000F03F", back));
  EXPECT_FALSE(services::ParseStampLine("*000000000000G03F", back));
}

TEST_F(RecordsTest, TheUpdateLogKeepsOneSectionPerFile) {
  const AnsiString a = services::StampLine(100), b = services::StampLine(200), c = services::StampLine(300);
  // A first installation: its stamp and its sorted files.
  AnsiString log = services::MergeUpdateLog("", 100, {"/pub/b.qrvt\t!", "/pub/a.qrvn"});
  EXPECT_EQ(log, a + "\r\n/pub/a.qrvn\r\n/pub/b.qrvt\t!\r\n");
  // The same installation again leaves one section, with the new stamp.
  log = services::MergeUpdateLog(log, 200, {"/pub/b.qrvt\t!", "/pub/a.qrvn"});
  EXPECT_EQ(log, b + "\r\n/pub/a.qrvn\r\n/pub/b.qrvt\t!\r\n");
  // A later one with another file keeps the older section for the file it does not list.
  log = services::MergeUpdateLog(log + "\r\n", 300, {"/pub/a.qrvn", "/pub/c.rtf"});
  EXPECT_EQ(log, b + "\r\n/pub/b.qrvt\t!\r\n" + c + "\r\n/pub/a.qrvn\r\n/pub/c.rtf\r\n");
  // An installation without shared files succeeds without creating an update log.
  ASSERT_TRUE(services::WriteUpdateLog(home_.Path(), 300, {}));
  EXPECT_FALSE(Exists(home_.File("Update.log")));
}

TEST_F(RecordsTest, SynchronisationCopiesNewerSharedFilesOnce) {
  const AnsiString common = GetDataFolder(dfkCommon), pub = GetDataFolder(dfkCommonPublic);
  const AnsiString docs = GetDataFolder(dfkUserDocuments), user = GetDataFolder(dfkUserAppData);
  Put(pub + "Basic.qrvn", "new scheme");
  Put(pub + "Templates/Letter.qrvt", "shipped template");
  Put(pub + "Templates/Fax.qrvt", "shipped fax");
  Put(pub + "Old.rtf", "old");
  Put(docs + "Templates/Letter.qrvt", "the user's letter");
  Put(docs + "Basic.qrvn", "old scheme");
  // The user's stamp is 100, so the section of 50 counts as received and the one of 200 as new.
  // The last two entries lie outside the public folder, one by climbing out of it and one by an
  // unrelated root.
  Put(common + "Update.log", services::StampLine(50) + "\r\n" + pub + "Old.rtf\r\n" + services::StampLine(200) +
                                        "\r\n" + pub + "Basic.qrvn\r\n" + pub + "Templates/Fax.qrvt\t!\r\n" + pub +
                                        "Templates/Letter.qrvt\t!\r\n" + pub + "../../escape.txt\r\n/elsewhere/x\r\n");
  ASSERT_TRUE(services::WriteInstallStamp(GetDataFolder(dfkCommonHidden), 200));
  ASSERT_TRUE(services::WriteInstallStamp(user, 100));
  // The copying is silent: the sound events are muted around it.
  struct TMuteCalls : platform::ISoundEventPlayer {
    void Mute() override { calls += "m"; }
    void Unmute() override { calls += "u"; }
    std::string calls;
  } sounds;
  {
    platform::TScopedService<platform::ISoundEventPlayer> scope(platform::SoundEventPlayerSlot, sounds);
    services::SyncPublicFilesAfterUpdate();
  }
  EXPECT_EQ(sounds.calls, "mu");
  // The three outcomes of a new section: a plain entry replaces the user's copy, a marked one
  // leaves an existing copy alone, and a marked one that is missing is copied.
  EXPECT_EQ(ReadFile(docs + "Basic.qrvn"), "new scheme");
  EXPECT_EQ(ReadFile(docs + "Templates/Letter.qrvt"), "the user's letter");
  EXPECT_EQ(ReadFile(docs + "Templates/Fax.qrvt"), "shipped fax");
  EXPECT_FALSE(Exists(docs + "Old.rtf"));  // the user had that section already
  EXPECT_FALSE(Exists(home_.File("data/escape.txt")));
  // The user's stamp is raised to the common one, and this is what makes the second
  // synchronisation below do nothing.
  EXPECT_EQ(services::ReadInstallStamp(user), 200);
  // Once the stamps agree nothing more is copied.
  Put(docs + "Basic.qrvn", "the user's own");
  services::SyncPublicFilesAfterUpdate();
  EXPECT_EQ(ReadFile(docs + "Basic.qrvn"), "the user's own");
}

TEST_F(RecordsTest, TheInstallKeyDefaultsAndRoundTrip) {
  services::TSetupOptions options = services::ReadInstallSettings();
  EXPECT_EQ(options.MainDir, home_.File("data/Programs/Quorvell"));
  EXPECT_EQ(options.Components, 0x7FFFFFFFu);
  EXPECT_TRUE(options.InstallToAll);
  EXPECT_EQ(options.Extensions, "B");
  EXPECT_TRUE(options.Launch);
  // The folder has to exist, because a stored folder that is missing gives way to the default when
  // the settings are read.
  ASSERT_TRUE(CreateFolderPath(home_.File("there")));
  options.MainDir = home_.File("there");
  // The top bit is set, so a round trip that lost it by treating the value as a signed number
  // would show.
  options.Components = 0x80000005;
  options.Extensions = "AD";
  options.Launch = false;
  services::SaveInstallSettings(options);
  services::TSetupOptions back = services::ReadInstallSettings();
  EXPECT_EQ(back.MainDir, home_.File("there"));
  EXPECT_EQ(back.Components, 0x80000005u);
  EXPECT_EQ(back.Extensions, "AD");
  EXPECT_FALSE(back.Launch);
  // A stored folder that no longer exists gives the default again.
  ::rmdir(home_.File("there").c_str());
  EXPECT_EQ(services::ReadInstallSettings().MainDir, home_.File("data/Programs/Quorvell"));
  services::WriteUninstallEntry(home_.File("there"));
  platform::TRegistry machine(platform::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.OpenKey(services::UninstallKeyPath, false));
  // The path is quoted so that a folder name with spaces stays one argument in the command.
  EXPECT_EQ(machine.ReadString("UninstallString").value_or(""), "\"" + home_.File("there/Quorvell") + "\" -ui");
  EXPECT_EQ(machine.ReadString("DisplayName").value_or(""), "Quorvell Word Processor");
}

TEST_F(RecordsTest, LegacySettingsAreTakenOverOnlyBeforeAFirstRun) {
  {
    // The block closes the old key before the takeover reads it.
    platform::TRegistry reg(platform::HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Tarnwick, Inc.\\Quorvell.1_x\\Internal", true));
    reg.WriteInteger("LastRunVer", 10605007);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Tarnwick, Inc.\\Quorvell.1_x\\General", true));
    reg.WriteString("UsrName", "Old");
  }
  // With no version under the program's own key the largest signed 32-bit value is returned; the
  // old key is not consulted until its settings have been copied.
  EXPECT_EQ(services::PreviousVersion(), 0x7FFFFFFF);
  services::CopyLegacySettings();
  EXPECT_EQ(services::PreviousVersion(), 10605007);
  platform::TRegistry reg(platform::HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvell Word Processor\\General", false));
  EXPECT_EQ(reg.ReadString("UsrName").value_or(""), "Old");
  // The version copied by the first call marks the settings as taken over, so the second call must
  // leave this newer name alone.
  reg.WriteString("UsrName", "New");
  services::CopyLegacySettings();
  EXPECT_EQ(reg.ReadString("UsrName").value_or(""), "New");
}

}  // namespace
