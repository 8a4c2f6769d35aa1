/*
 * Checks how a setup payload is built, read and extracted. Behind the program image come one zlib
 * stream per file, a compressed directory, and a trailer that holds the directory's offset twice.
 * Sound payloads come from BuildSetup, which goes through the real builder, while RawSetup writes
 * a directory by hand so that it can hold entries the builder would refuse. TAttachedFiles judges
 * the payload when it is constructed, so the tests look at Corrupt first and use the entries only
 * after that.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "foundation/ZStream.h"
#include "installer/SetupUtils.h"
#include "tests/installer/InstallerTestSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using installer::TAttachedFiles;
using installertest::BuildSetup;
using installertest::Exists;
using testsupport::ReadFile;
using installertest::Put;

// Appends the value lowest byte first whatever the machine's own order: 0x01020304 becomes 04 03
// 02 01.
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}

struct TRawEntry {
  std::string Name;
  // Unsigned, so that a case can state a size beyond the range of a signed 32-bit number.
  std::uint32_t Size;
  std::uint32_t Offset;
  double Time = 45000.5;
};

// A setup file whose directory is written as given: a program image, one stored stream per
// entry (the empty zlib stream), and the directory with the trailer. Offsets of the entries are
// taken as given unless 0, which places them on their stream.
std::string RawSetup(const std::string& path, std::vector<TRawEntry> entries, bool terminator = true,
                     std::int64_t terminatorOffset = -1, const std::string& tail = std::string()) {
  std::string file(32, 'I');
  std::vector<std::uint8_t> empty;
  // Even empty input gives a few bytes of zlib header and checksum, so entries placed on their own
  // streams get rising offsets.
  CompressBuffer("", 0, empty, 6);
  for (TRawEntry& e : entries) {
    if (e.Offset == 0) e.Offset = static_cast<std::uint32_t>(file.size());
    file.append(reinterpret_cast<const char*>(empty.data()), empty.size());
  }
  const std::uint32_t dirOffset = static_cast<std::uint32_t>(file.size());
  std::string dir;
  for (const TRawEntry& e : entries) {
    // The length of the name takes a single byte, so names given here must stay within 255
    // characters.
    dir += static_cast<char>(e.Name.size());
    dir += e.Name;
    PutU32(dir, e.Size);
    dir.append(reinterpret_cast<const char*>(&e.Time), 8);
    PutU32(dir, e.Offset);
  }
  // The terminator has the shape of an entry with an empty name, zero size and zero time. Its
  // offset is that of the directory, which marks where the last file's stream ends; a negative
  // terminatorOffset asks for this true value, and any other is written as given.
  if (terminator) {
    dir += '\0';
    PutU32(dir, 0);
    dir.append(8, '\0');
    PutU32(dir, terminatorOffset < 0 ? dirOffset : static_cast<std::uint32_t>(terminatorOffset));
  }
  // The tail is packed together with the directory, so it appears after the terminator once
  // inflated, not behind the trailer.
  dir += tail;
  std::vector<std::uint8_t> packed;
  CompressBuffer(dir.data(), dir.size(), packed, 6);
  file.append(reinterpret_cast<const char*>(packed.data()), packed.size());
  PutU32(file, dirOffset);
  PutU32(file, dirOffset);
  Put(path, file);
  return path;
}

class PayloadTest : public ::testing::Test {
 protected:
  installertest::TTempHome home_;
};

TEST_F(PayloadTest, ABuiltPayloadReadsBackAndExtractsWithItsTimeAndLog) {
  const std::string setup = BuildSetup(home_.Path(), {{"Quorvell", "\x7f" "ELF program"},
                                                      {"License.txt", std::string(5000, 'L')},
                                                      {"Templates\\Letters\\Letter.qrvt", "template"}});
  TAttachedFiles files(setup);
  ASSERT_FALSE(files.Corrupt());
  ASSERT_EQ(files.Entries().size(), 3u);
  EXPECT_EQ(files.Entries()[2].Name, "Templates\\Letters\\Letter.qrvt");
  EXPECT_EQ(files.Entries()[1].Size, 5000);
  // The last file's stream reaches up to the directory.
  std::string bytes = ReadFile(setup);
  // The trailer is the last eight bytes, and this reads the first of its two equal values.
  std::uint32_t dirOffset = 0;
  std::memcpy(&dirOffset, bytes.data() + bytes.size() - 8, 4);
  // The directory stores no compressed size, so an entry's size has to follow from where the next
  // one starts, and for the last entry from where the directory starts.
  EXPECT_EQ(files.Entries()[2].Offset + files.Entries()[2].CompressedSize, static_cast<std::int32_t>(dirOffset));
  // Find ignores case and returns a pointer to the entry in the list itself, not to a copy.
  EXPECT_EQ(files.Find("license.TXT"), &files.Entries()[1]);

  const std::string target = home_.File("new/folder/License.txt");
  ASSERT_TRUE(files.ExtractFile(nullptr, "License.txt", target));
  EXPECT_EQ(ReadFile(target), std::string(5000, 'L'));
  EXPECT_NEAR(GetFileModifiedTime(target), files.Entries()[1].Time, 1e-9);
  const std::vector<AnsiString> log = services::InstallLog().Lines();
  ASSERT_EQ(log.size(), 3u);
  // Neither folder existed, so both are logged, the outer one first and the file after them.
  EXPECT_EQ(log[0], "Made Dir: " + home_.File("new"));
  EXPECT_EQ(log[1], "Made Dir: " + home_.File("new/folder"));
  EXPECT_EQ(log[2], "File Copy: " + target);
  // Programs come out executable, other files not.
  ASSERT_TRUE(files.ExtractFile(nullptr, "Quorvell", home_.File("new/Quorvell")));
  struct stat st {};
  ASSERT_EQ(::stat(home_.File("new/Quorvell").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IXUSR, 0u);
}

TEST_F(PayloadTest, DamagedSetupFilesAreCorruptAndWriteNothing) {
  const std::string good = BuildSetup(home_.Path(), {{"a.txt", "alpha"}});
  std::string bytes = ReadFile(good);
  std::vector<std::string> damaged;
  std::string differing = bytes;
  differing[differing.size() - 1] ^= 1;  // the two trailer values differ
  damaged.push_back(differing);
  damaged.push_back(bytes.substr(0, bytes.size() - 3));
  damaged.push_back("short");
  damaged.push_back(std::string(64, 'I'));  // a program without a payload
  std::string brokenDirectory = bytes;
  // The trailer fills the last eight bytes, so the twelfth from the end is among the four checksum
  // bytes that close the directory's zlib stream. The directory data itself is intact, and only
  // its checksum no longer agrees.
  brokenDirectory[brokenDirectory.size() - 12] ^= 0x55;
  damaged.push_back(brokenDirectory);
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    Put(home_.File("damaged"), damaged[i]);
    TAttachedFiles files(home_.File("damaged"));
    EXPECT_TRUE(files.Corrupt()) << i;
    EXPECT_TRUE(files.Entries().empty()) << i;
  }
}

TEST_F(PayloadTest, UnsafeDirectoriesAreRefusedBeforeAnythingIsWritten) {
  // Names clash without regard to case, hence a.txt with A.TXT and a with A\b. The image takes 32
  // bytes and the empty stream 8, so the first entry lies at 32 and a directory behind one entry
  // at 40: a second entry at 32 does not rise above the first, and a terminator that says 36
  // misses the directory. Eight packed bytes cannot inflate to 100000, since deflate gains little
  // more than a thousandfold.
  const struct {
    const char* what;
    std::vector<TRawEntry> entries;
    bool terminator;
    std::int64_t terminatorOffset;
    std::string tail;
  } cases[] = {
      {"climbs", {{"..\\evil", 0, 0}}, true, -1, ""},
      {"climbs inside", {{"a\\..\\..\\evil", 0, 0}}, true, -1, ""},
      {"absolute", {{"\\etc\\passwd", 0, 0}}, true, -1, ""},
      {"slash", {{"a/../../b", 0, 0}}, true, -1, ""},
      {"empty part", {{"a\\\\b", 0, 0}}, true, -1, ""},
      {"dot", {{".\\a", 0, 0}}, true, -1, ""},
      {"colon", {{"c:\\a", 0, 0}}, true, -1, ""},
      {"control", {{"a\nb", 0, 0}}, true, -1, ""},
      {"duplicate", {{"a.txt", 0, 0}, {"A.TXT", 0, 0}}, true, -1, ""},
      {"file where a folder is", {{"a", 0, 0}, {"A\\b", 0, 0}}, true, -1, ""},
      {"folder where a file is", {{"a\\b", 0, 0}, {"a", 0, 0}}, true, -1, ""},
      {"offset past the directory", {{"a", 0, 0x7FFFFFF0}}, true, -1, ""},
      {"offsets out of order", {{"a", 0, 0}, {"b", 0, 32}}, true, -1, ""},
      {"size no stream gives", {{"a", 100000, 0}}, true, -1, ""},
      {"size past i32", {{"a", 0x80000000u, 0}}, true, -1, ""},
      {"no terminator", {{"a", 0, 0}}, false, -1, ""},
      {"terminator elsewhere", {{"a", 0, 0}}, true, 36, ""},
      {"data after the terminator", {{"a", 0, 0}}, true, -1, "junk"},
  };
  for (const auto& c : cases) {
    TAttachedFiles files(RawSetup(home_.File("raw"), c.entries, c.terminator, c.terminatorOffset, c.tail));
    EXPECT_TRUE(files.Corrupt()) << c.what;
    EXPECT_TRUE(files.Entries().empty()) << c.what;
  }
  // The same shape with sound values is read.
  TAttachedFiles sound(RawSetup(home_.File("raw"), {{"a", 0, 0}, {"b\\c", 0, 0}}));
  // Without this check, a mistake in RawSetup that made every file unreadable would let all the
  // cases above succeed.
  EXPECT_FALSE(sound.Corrupt());
  EXPECT_EQ(sound.Entries().size(), 2u);
}

TEST_F(PayloadTest, TheDirectoryIsCappedWhenInflated) {
  // A directory of sound entries beyond the cap.
  std::vector<TRawEntry> many;
  // An entry takes at least 39 bytes: one for the length, 22 for a name such as f0 with its twenty
  // x, and 16 for size, time and offset. Counting 30 for each therefore makes the directory larger
  // than the cap for certain, while the repeated letters keep its packed form much smaller.
  for (int i = 0; many.size() * 30 < installer::MaxDirectorySize + 1000; ++i)
    many.push_back({"f" + std::to_string(i) + std::string(20, 'x'), 0, 0});
  TAttachedFiles files(RawSetup(home_.File("big"), many));
  EXPECT_TRUE(files.Corrupt());
}

TEST_F(PayloadTest, DamagedStreamsAskAndWriteNothing) {
  const std::string setup = BuildSetup(home_.Path(), {{"a.txt", std::string(20000, 'a')}, {"b.txt", "bravo"}});
  std::string bytes = ReadFile(setup);
  // The image built by BuildSetup is 64 bytes long, so this is ten bytes into the first stream.
  // The directory is untouched, and the damage shows only when that file is inflated.
  bytes[64 + 10] ^= 0x40;  // inside the first file's stream
  Put(setup, bytes);
  testsupport::TRecordingPresenter presenter(mrIgnore);
  testsupport::ScopedProcessRoot root(&presenter);
  TAttachedFiles files(setup);
  ASSERT_FALSE(files.Corrupt());
  const std::string target = home_.File("out/a.txt");
  // TryExtract reports the failure by its result alone; the single text counted below comes from
  // the ExtractFile call after it.
  EXPECT_FALSE(files.TryExtract(files.Entries()[0], target));
  EXPECT_FALSE(Exists(target));
  // Ignore counts as success, so that an installation can go on although the file was not written;
  // Abort below gives false.
  EXPECT_TRUE(files.ExtractFile(&files.Entries()[0], "", target));  // Ignore
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Cannot create file \"" + target + "\".\rAnother application might already be using this file.");
  presenter.Answer = mrAbort;
  EXPECT_FALSE(files.ExtractFile(&files.Entries()[0], "", target));
  EXPECT_FALSE(Exists(target));
  // A sound file of the same payload still comes out.
  EXPECT_TRUE(files.ExtractFile(nullptr, "b.txt", home_.File("out/b.txt")));
  EXPECT_EQ(ReadFile(home_.File("out/b.txt")), "bravo");
}

TEST_F(PayloadTest, ExtractionReplacesALinkInsteadOfWritingThroughIt) {
  const std::string setup = BuildSetup(home_.Path(), {{"a.txt", "new"}});
  Put(home_.File("outside.txt"), "keep");
  ASSERT_TRUE(CreateFolderPath(home_.File("dest")));
  ASSERT_EQ(::symlink(home_.File("outside.txt").c_str(), home_.File("dest/a.txt").c_str()), 0);
  TAttachedFiles files(setup);
  ASSERT_TRUE(files.TryExtract(files.Entries()[0], home_.File("dest/a.txt")));
  EXPECT_EQ(ReadFile(home_.File("outside.txt")), "keep");
  struct stat st {};
  // lstat looks at the name itself, whereas stat would follow a link that was still there and
  // report a regular file either way.
  ASSERT_EQ(::lstat(home_.File("dest/a.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ReadFile(home_.File("dest/a.txt")), "new");
}

TEST_F(PayloadTest, RequiredSpaceRoundsEachFileToClusters) {
  const std::string setup = BuildSetup(home_.Path(), {{"Quorvell", "p"},
                                                      {"Templates\\a.qrvt", std::string(1, 'a')},
                                                      {"Templates\\Sub\\b.qrvt", std::string(5000, 'b')},
                                                      {"TemplatesNot.txt", "x"}});
  TAttachedFiles files(setup);
  const std::int64_t cluster = installer::SetupClusterSize(home_.Path());
  auto rounded = [&](std::int64_t n) { return (n + cluster - 1) / cluster * cluster; };
  // A name ending in a backslash stands for the whole folder with its subfolders, and the
  // backslash keeps TemplatesNot.txt out. With clusters of 4096 bytes, 1 rounds to 4096 and 5000
  // to 8192, which gives 12288.
  EXPECT_EQ(files.GetRequiredSpace("Templates\\", home_.Path()), rounded(1) + rounded(5000));
  // Several names are separated by \r and matched without regard to case; a name the payload lacks
  // adds nothing.
  EXPECT_EQ(files.GetRequiredSpace("quorvell\rTemplates\\Sub\\b.qrvt\rmissing", home_.Path()), rounded(1) + rounded(5000));
}

TEST_F(PayloadTest, TheBuilderRefusesUnsafeNamesRepeatsAndLinks) {
  Put(home_.File("f"), "x");
  ASSERT_EQ(::symlink(home_.File("f").c_str(), home_.File("link").c_str()), 0);
  // The first two cases use a readable plain file, so only the names are at fault. The last two
  // have acceptable names and fail because of the source.
  const std::vector<std::vector<installer::TPayloadSource>> bad = {
      {{"..\\f", home_.File("f")}},
      {{"a", home_.File("f")}, {"A", home_.File("f")}},
      {{"l", home_.File("link")}},
      {{"missing", home_.File("nothing")}},
  };
  for (std::size_t i = 0; i < bad.size(); ++i) {
    // The image is written anew for each case, so what one case does to it cannot affect the next.
    Put(home_.File("setup"), "IMAGE");
    AnsiString error;
    EXPECT_FALSE(installer::AppendPayload(home_.File("setup"), bad[i], 6, error)) << i;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(home_.File("setup")), "IMAGE") << i;  // the image is left as it was
  }
}

}  // namespace
