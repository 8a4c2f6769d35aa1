/*
 * Tests the platform's file and folder services against throwaway trees: user and runtime folders,
 * exclusive file creation, drive types and removable devices, then the messages of the hand-over
 * protocol. Environment variables are swapped for the length of a test, and a fake sysfs tree
 * stands in for the kernel's, so results do not depend on the machine's own setup. The message
 * tests work on bytes in memory and need no socket.
 */
#include "platform/Shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Ipc.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

// Sets an environment variable, or removes it when value is null, and puts the earlier state back
// at the end of the scope. Only the pointer to the name is kept, so the name must outlive the
// object; the tests pass literals.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string* value) : name_(name) {
    // The old value is copied before the change because setenv may invalidate what getenv
    // returned. had_ keeps a variable that was set but empty apart from one that was not set.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value != nullptr) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(ShellTest, UserFoldersFollowTheXdgRules) {
  TempDir home;
  const std::string h = home.Path();
  const std::string config = h + "/cfg";
  ScopedEnv homeVar("HOME", &h), data("XDG_DATA_HOME", nullptr), cfg("XDG_CONFIG_HOME", &config),
      docs("XDG_DOCUMENTS_DIR", nullptr);
  EXPECT_EQ(platform::UserDataHome(), h + "/.local/share");
  EXPECT_EQ(platform::UserConfigHome(), config);
  // No user-dirs.dirs exists yet, so the folder falls back to Documents under HOME.
  EXPECT_EQ(platform::UserDocumentsFolder(), h + "/Documents");
  std::filesystem::create_directories(config);
  WriteFile(config + "/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(platform::UserDocumentsFolder(), h + "/Dokumente");
  const std::string relative = "relative/path";  // not absolute: ignored
  // This is a second guard on the same variable. It is destroyed before data, so it first restores
  // the unset state and data then restores the value from before the test.
  ScopedEnv rel("XDG_DATA_HOME", &relative);
  EXPECT_EQ(platform::UserDataHome(), h + "/.local/share");
}

TEST(ShellTest, RuntimeFolderIsPrivate) {
  TempDir root;
  const std::string runtime = root.File("run");
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  const std::string tmp = root.Path();
  ScopedEnv r("XDG_RUNTIME_DIR", &runtime), t("TMPDIR", &tmp);
  EXPECT_EQ(platform::PrivateRuntimeFolder(), runtime + "/Quorvell");
  EXPECT_TRUE(platform::IsPrivateFolder(runtime + "/Quorvell"));

  // A runtime folder open to others is not used: the sockets go beside the temporary folder.
  ::chmod(runtime.c_str(), 0777);
  // The effective user id is part of the name, so users sharing a temporary folder get separate
  // ones: for id 1000 it ends in Quorvell-1000-ipc.
  const std::string beside = tmp + "/Quorvell-" + std::to_string(::geteuid()) + "-ipc";
  EXPECT_EQ(platform::PrivateRuntimeFolder(), beside);
  EXPECT_TRUE(platform::IsPrivateFolder(beside));
}

TEST(ShellTest, ExclusiveCreationNeverFollowsALink) {
  TempDir dir;
  WriteFile(dir.File("target"), "keep");
  ASSERT_EQ(::symlink(dir.File("target").c_str(), dir.File("link").c_str()), 0);
  // Failure comes back as a negative errno value. The link itself counts as an existing file, so
  // its target is neither opened nor emptied.
  EXPECT_EQ(platform::CreateFileExclusive(dir.File("link")), -EEXIST);
  EXPECT_EQ(testsupport::ReadFile(dir.File("target")), "keep");
  const int fd = platform::CreateFileExclusive(dir.File("new"));
  // Success returns an open descriptor that the caller has to close.
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(platform::CreateFileExclusive(dir.File("new")), -EEXIST);
}

TEST(ShellTest, DriveTypesOfFileSystems) {
  using platform::TDriveType;
  const struct {
    const char* fs;
    TDriveType type;
  } cases[] = {{"ext4", TDriveType::Fixed},     {"vfat", TDriveType::Fixed},     {"overlay", TDriveType::Fixed},
               {"nfs4", TDriveType::Remote},    {"cifs", TDriveType::Remote},    {"fuse.sshfs", TDriveType::Remote},
               {"tmpfs", TDriveType::RamDisk},  {"proc", TDriveType::RamDisk},   {"iso9660", TDriveType::CdRom},
               {"", TDriveType::Unknown}};
  for (const auto& c : cases) EXPECT_EQ(platform::DriveTypeOfFileSystem(c.fs), c.type) << c.fs;
}

// A sysfs tree as the kernel lays it out: class/block entries link into the device tree.
TEST(ShellTest, RemovableDevicesBySysfs) {
  TempDir sys;
  // Builds one disk with one partition. For sdb it makes block/sdb/sdb1 under the device path,
  // writes the removable flag for the disk only, and links both sdb and sdb1 from class/block. The
  // partition's name is the disk's plus "1", which is why the card's partition is mmcblk01 in the
  // cases below.
  auto disk = [&](const std::string& devicePath, const std::string& name, const char* removable) {
    const std::string node = sys.Path() + "/devices/" + devicePath + "/block/" + name;
    std::filesystem::create_directories(node + "/" + name + "1");
    WriteFile(node + "/removable", removable);
    WriteFile(node + "/" + name + "1/partition", "1");
    std::filesystem::create_directories(sys.Path() + "/class/block");
    std::filesystem::create_symlink(node, sys.Path() + "/class/block/" + name);
    std::filesystem::create_symlink(node + "/" + name + "1", sys.Path() + "/class/block/" + name + "1");
  };
  disk("pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0", "sda", "0\n");
  // The flag says not removable, but the path runs through usb2, so only RemovableBus is expected.
  // The card below is the reverse: flag 1 and no USB in its path.
  disk("pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0", "sdb", "0\n");
  disk("pci0000:00/0000:00:1c.0/mmc_host/mmc0/mmc0:0001", "mmcblk0", "1\n");
  const struct {
    const char* device;
    bool media, bus;
  } cases[] = {
      {"/dev/sda1", false, false}, {"/dev/sdb1", false, true},    {"/dev/sdb", false, true},
      {"/dev/mmcblk01", true, false}, {"/dev/missing", false, false}, {"/dev/../sda", false, false},
      {"tmpfs", false, false},
  };
  // Partitions have no removable file of their own, so the true for mmcblk01 has to come from its
  // parent disk.
  for (const auto& c : cases) {
    const auto info = platform::BlockDeviceInfo(c.device, sys.Path());
    EXPECT_EQ(info.RemovableMedia, c.media) << c.device;
    EXPECT_EQ(info.RemovableBus, c.bus) << c.device;
  }
}

TEST(HandOverMessageTest, ReaderTakesMessagesInAnyPieces) {
  const AnsiString name = "/home/u/Bericht \xC3\xBC.rtf";
  // The name holds a two-byte UTF-8 character, which one-byte pieces split. The four bytes of
  // "next" stand for whatever follows the message in the stream.
  const AnsiString bytes = platform::EncodeHandOverMessage(platform::hocOpen, name) + "next";
  for (std::size_t step = 1; step <= bytes.size(); ++step) {
    platform::THandOverReader reader;
    std::size_t used = 0;
    while (used < bytes.size() && reader.State() == platform::THandOverReader::TState::NeedMore) {
      std::size_t taken = 0;
      // A piece may reach past the end of the message, so the position advances by what the reader
      // took, not by what was offered.
      reader.Feed(bytes.data() + used, std::min(step, bytes.size() - used), &taken);
      used += taken;
    }
    ASSERT_EQ(reader.State(), platform::THandOverReader::TState::Complete) << step;
    EXPECT_EQ(reader.Code(), platform::hocOpen);
    EXPECT_EQ(reader.Name(), name);
    EXPECT_EQ(used, bytes.size() - 4);  // the bytes after the message are left
  }
  std::int32_t answer = 0;
  EXPECT_TRUE(platform::DecodeHandOverAnswer(platform::EncodeHandOverAnswer(-2), answer));
  EXPECT_EQ(answer, -2);
  EXPECT_FALSE(platform::DecodeHandOverAnswer("abc", answer));
}

TEST(HandOverMessageTest, DamagedHeadersAreRejectedAtOnce) {
  const struct {
    // The explicit length of 5 is needed because the headers contain zero bytes; without it the
    // first case would stop after one byte.
    const char* what;
    std::string bytes;
  } cases[] = {
      {"code above 5", std::string("\x06\x00\x00\x00\x00", 5)},
      {"length above the limit", std::string("\x02\x01\x00\x01\x00", 5)},
      {"length of 4 GB", std::string("\x02\xFF\xFF\xFF\xFF", 5)},
  };
  for (const auto& c : cases) {
    platform::THandOverReader reader;
    // Each case is a bare header, one byte of code and four of length. The error must come without
    // waiting for a name, or a false length would keep the reader waiting for bytes.
    EXPECT_EQ(reader.Feed(c.bytes.data(), c.bytes.size()), platform::THandOverReader::TState::Error) << c.what;
  }
  platform::THandOverReader limit;
  // A name of exactly the maximum length is still accepted.
  const std::string atLimit = platform::EncodeHandOverMessage(1, std::string(platform::MaxHandOverNameLength, 'x'));
  EXPECT_EQ(limit.Feed(atLimit.data(), atLimit.size()), platform::THandOverReader::TState::Complete);
}

}  // namespace
