// Compound files: what the writer puts down reads back stream by stream (in our reader and in
// Python's olefile where it is installed), files with 4,096-byte sectors and the corpus's Word
// file read as olefile reads them, and damaged files fail without reading outside the file.
#include "platform/CompoundFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

#include "platform/CodePage.h"
#include "platform/LittleEndian.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WordCorpus.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

std::vector<std::uint8_t> Pattern(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> v(size);
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  return v;
}

std::string Utf8(const std::u16string& s) {
  AnsiString out;
  WideToMultiByte(CP_UTF8, s, out);
  return out;
}

struct TSample {
  std::u16string Path;
  std::size_t Size;
};
// Streams on both sides of the mini-stream cut-off, empty ones, and nested storages.
const std::vector<TSample> Samples = {
    {u"WordDocument", 70000}, {u"1Table", 4096},       {u"Data", 4095},   {u"Empty", 0},
    {u"One", 1},              {u"Mini64", 64},         {u"Mini65", 65},   {u"ObjectPool/_1234/\u0001Ole", 20},
    {u"ObjectPool/_1234/\u0003ObjInfo", 6}, {u"ObjectPool/_99/Contents", 9000}, {u"Macros/VBA/dir", 700},
};

std::vector<std::uint8_t> WriteSamples(const std::vector<TSample>& samples) {
  TCompoundFileWriter writer;
  unsigned seed = 0;
  for (const TSample& s : samples) {
    TCompoundWriteStream* stream = writer.CreateStream(s.Path);
    EXPECT_NE(stream, nullptr) << Utf8(s.Path);
    const auto bytes = Pattern(s.Size, ++seed);
    stream->Write(bytes.data(), bytes.size());
  }
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(writer.Finish(out));
  return out;
}

void ExpectSamples(const TCompoundFile& file, const std::vector<TSample>& samples) {
  unsigned seed = 0;
  for (const TSample& s : samples) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(file.ReadStream(s.Path, bytes)) << Utf8(s.Path);
    EXPECT_EQ(bytes, Pattern(s.Size, ++seed)) << Utf8(s.Path);
  }
}

// The offset of the directory entry of the name, in the directory sectors from dir on (ours
// are written one after the other).
std::size_t DirectoryEntryOf(const std::vector<std::uint8_t>& f, std::size_t dir, std::u16string_view name) {
  for (std::size_t e = dir; e + 128 <= f.size(); e += 128) {
    std::u16string n;
    for (std::size_t i = 0; i + 2 < GetLE16(f.data() + e + 64); i += 2) n += static_cast<char16_t>(GetLE16(f.data() + e + i));
    if (n == name) return e;
  }
  ADD_FAILURE() << "no entry";
  return dir;
}

bool HaveOlefile() { return std::system("/usr/bin/python3 -c 'import olefile' >/dev/null 2>&1") == 0; }

// olefile's view of a file: one line per stream ("path size", sorted), and each stream's bytes
// in dir/<line number>.
const char* OlefileScript =
    "import olefile,sys\n"
    "o=olefile.OleFileIO(sys.argv[1])\n"
    "paths=sorted('/'.join(p) for p in o.listdir(streams=True,storages=False))\n"
    "out=open(sys.argv[2]+'/list','w',encoding='utf-8')\n"
    "for i,p in enumerate(paths):\n"
    "  d=o.openstream(p).read()\n"
    "  open(sys.argv[2]+'/%d'%i,'wb').write(d)\n"
    "  out.write('%s %d\\n'%(p,len(d)))\n"
    "m=o.get_metadata()\n"
    "out.write('codepage %s title %r author %r\\n'%(m.codepage,m.title,m.author))\n";

// Lists the file in olefile and in our reader and compares names, sizes and bytes.
void ExpectSameAsOlefile(const std::string& path) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("list.py"), OlefileScript);
  std::string output;
  ASSERT_TRUE(testsupport::RunPeer({"/usr/bin/python3", dir.File("list.py"), path, dir.Path()}, output));
  const std::string theirs = testsupport::ReadFile(dir.File("list"));

  const std::string bytes = testsupport::ReadFile(path);
  auto file = TCompoundFile::OpenMemory({bytes.begin(), bytes.end()});
  ASSERT_NE(file, nullptr);
  std::vector<std::string> lines;
  std::vector<std::u16string> paths;
  for (const auto& e : file->Entries())
    if (!e.IsStorage) paths.push_back(e.Path);
  std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) { return Utf8(a) < Utf8(b); });
  std::string ours;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(file->ReadStream(paths[i], data)) << Utf8(paths[i]);
    ours += Utf8(paths[i]) + " " + std::to_string(data.size()) + "\n";
    EXPECT_EQ(std::string(data.begin(), data.end()), testsupport::ReadFile(dir.File(std::to_string(i)))) << Utf8(paths[i]);
  }
  EXPECT_EQ(theirs.substr(0, theirs.rfind("codepage")), ours);
}

}  // namespace

TEST(CompoundFile, WrittenStreamsReadBack) {
  const std::vector<std::uint8_t> bytes = WriteSamples(Samples);
  ASSERT_TRUE(TCompoundFile::HasSignature(bytes.data(), bytes.size()));
  EXPECT_EQ(GetLE16(bytes.data() + 0x1A), 3);  // version 3, 512-byte sectors
  EXPECT_EQ(bytes.size() % 512, 0u);
  auto file = TCompoundFile::OpenMemory(bytes);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->SectorSize(), 512u);
  ExpectSamples(*file, Samples);

  // Storages come before their children; names compare without regard to case.
  std::vector<std::string> listed;
  for (const auto& e : file->Entries()) listed.push_back(Utf8(e.Path) + (e.IsStorage ? "/" : ""));
  const auto at = [&](const std::string& s) { return std::find(listed.begin(), listed.end(), s) - listed.begin(); };
  EXPECT_EQ(listed.size(), Samples.size() + 5);
  EXPECT_LT(at("ObjectPool/"), at("ObjectPool/_1234/"));
  EXPECT_LT(at("ObjectPool/_1234/"), at("ObjectPool/_1234/\x01Ole"));
  EXPECT_NE(file->OpenStream(u"worddocument"), nullptr);
  EXPECT_EQ(file->OpenStream(u"ObjectPool"), nullptr);  // a storage is no stream
  EXPECT_EQ(file->OpenStream(u"Missing"), nullptr);

  // Exact reads: seek and read, and nothing past the end.
  auto stream = file->OpenStream(u"WordDocument");
  ASSERT_NE(stream, nullptr);
  const auto expected = Pattern(70000, 1);
  std::uint8_t buf[1000];
  ASSERT_TRUE(stream->Seek(511));
  ASSERT_TRUE(stream->Read(buf, 1000));  // across sector boundaries
  EXPECT_TRUE(std::equal(buf, buf + 1000, expected.begin() + 511));
  EXPECT_EQ(stream->Position(), 1511u);
  EXPECT_FALSE(stream->ReadAt(69999, buf, 2));
  EXPECT_TRUE(stream->ReadAt(69999, buf, 1));
  EXPECT_FALSE(stream->Seek(70001));
  EXPECT_TRUE(stream->ReadAt(70000, buf, 0));
}

TEST(CompoundFile, WriterStreamsSeekBackAndRefuseBadNames) {
  TCompoundFileWriter writer;
  TCompoundWriteStream* s = writer.CreateStream(u"WordDocument");
  ASSERT_NE(s, nullptr);
  s->Write("abcdef", 6);
  s->Seek(2);
  s->Write("XY", 2);  // patch a field written earlier
  EXPECT_EQ(s->Position(), 4u);
  s->Seek(8);
  s->Write("!", 1);  // the gap fills with zeros
  EXPECT_EQ(std::string(s->Bytes().begin(), s->Bytes().end()), std::string("abXYef\0\0!", 9));
  EXPECT_EQ(writer.CreateStream(u"WORDDOCUMENT"), s);
  for (const char16_t* bad : {u"", u"a/", u"WordDocument/x", u"12345678901234567890123456789012", u"a:b", u"a!b"})
    EXPECT_EQ(writer.CreateStream(bad), nullptr) << Utf8(bad);
  EXPECT_NE(writer.CreateStream(u"1234567890123456789012345678901"), nullptr);  // 31 characters
}

TEST(CompoundFile, LargeFileUsesDifat) {
  // More than 109 allocation-table sectors (109 × 128 × 512 bytes) need DIFAT sectors.
  const std::vector<TSample> samples = {{u"Big", 8u << 20}, {u"Small", 100}};
  const std::vector<std::uint8_t> bytes = WriteSamples(samples);
  EXPECT_GT(GetLE32(bytes.data() + 0x48), 0u);   // DIFAT sectors
  EXPECT_GT(GetLE32(bytes.data() + 0x2C), 109u);  // FAT sectors
  auto file = TCompoundFile::OpenMemory(bytes);
  ASSERT_NE(file, nullptr);
  ExpectSamples(*file, samples);
  if (!HaveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("big.cfb"), std::string(bytes.begin(), bytes.end()));
  ExpectSameAsOlefile(dir.File("big.cfb"));
}

TEST(CompoundFile, OlefileReadsWhatWeWrite) {
  if (!HaveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  TCompoundFileWriter writer;
  for (const TSample& s : Samples) {
    const auto data = Pattern(s.Size, 7);
    writer.CreateStream(s.Path)->Write(data.data(), data.size());
  }
  writer.SetSummaryInformation({{2, u"Caf\u00e9 \u20ac"}, {4, u"Ann \u00c5ngstr\u00f6m"}, {18, u"Quorvell"}});
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(writer.Finish(bytes));
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("ours.cfb"), std::string(bytes.begin(), bytes.end()));
  ExpectSameAsOlefile(dir.File("ours.cfb"));
  // olefile shows the code page as the signed 16-bit value it is stored as: 65001 is -535.
  testsupport::WriteFile(dir.File("list.py"), OlefileScript);
  std::string output;
  ASSERT_TRUE(testsupport::RunPeer({"/usr/bin/python3", dir.File("list.py"), dir.File("ours.cfb"), dir.Path()}, output));
  const std::string list = testsupport::ReadFile(dir.File("list"));
  EXPECT_NE(list.find("codepage -535 title b'Caf\\xc3\\xa9 \\xe2\\x82\\xac' author b'Ann \\xc3\\x85ngstr\\xc3\\xb6m'"),
            std::string::npos)
      << list;
}

// libgsf lists our streams with their sizes, gives their bytes and reads our summary
// information.
TEST(CompoundFile, GsfReadsWhatWeWrite) {
  std::string out;
  if (!testsupport::RunPeer({"gsf", "help"}, out)) GTEST_SKIP() << "libgsf-bin is not installed";
  TCompoundFileWriter writer;
  for (const TSample& s : Samples) {
    const auto data = Pattern(s.Size, 9);
    writer.CreateStream(s.Path)->Write(data.data(), data.size());
  }
  writer.SetSummaryInformation({{2, u"Caf\u00e9 \u20ac"}, {4, u"Ann"}, {18, u"Quorvell"}});
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(writer.Finish(bytes));
  testsupport::TempDir dir;
  const std::string path = dir.File("ours.cfb");
  testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(testsupport::RunPeer({"gsf", "list", path}, out));
  for (const TSample& s : Samples) {
    if (s.Path.find(u'/') != std::u16string::npos) continue;  // the listing names the top level
    EXPECT_NE(out.find(std::to_string(s.Size) + " " + Utf8(s.Path) + "\n"), std::string::npos) << Utf8(s.Path) << "\n" << out;
  }
  ASSERT_TRUE(testsupport::RunPeer({"gsf", "cat", path, "ObjectPool/_99/Contents"}, out));
  const auto contents = Pattern(9000, 9);
  EXPECT_EQ(out, std::string(contents.begin(), contents.end()));
  ASSERT_TRUE(testsupport::RunPeer({"gsf", "props", path, "dc:title", "dc:creator", "msole:codepage"}, out));
  // gsf shows the UTF-8 bytes as octal escapes.
  EXPECT_NE(out.find("\"Caf\\303\\251 \\342\\202\\254\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"Ann\""), std::string::npos) << out;
  EXPECT_NE(out.find("-535"), std::string::npos) << out;
}

TEST(CompoundFile, SummaryInformationRoundTrip) {
  const std::map<std::uint32_t, std::u16string> strings = {
      {2, u"Title \u00e9"}, {3, u""}, {4, u"\u4e2d\u6587"}, {5, u"k"}, {6, u"comments"}, {8, u"last"}, {18, u"Quorvell"}};
  TCompoundFileWriter writer;
  writer.SetSummaryInformation(strings);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(writer.Finish(bytes));
  auto file = TCompoundFile::OpenMemory(bytes);
  ASSERT_NE(file, nullptr);
  TSummaryInformation info;
  ASSERT_TRUE(file->ReadSummaryInformation(info));
  EXPECT_EQ(info.CodePage, 65001);
  EXPECT_EQ(info.Strings, strings);

  // An 8-bit set in Windows-1252, and one whose offsets and lengths leave the stream.
  std::vector<std::uint8_t> set = MakeSummaryInformation({{2, u"x"}});
  const std::size_t section = 48;
  const std::size_t codePage = section + GetLE32(set.data() + section + 12) + 4;
  set[codePage] = 0xE4, set[codePage + 1] = 0x04;  // 1252
  const std::size_t title = section + GetLE32(set.data() + section + 20);
  set[title + 8] = 0xE9;
  ASSERT_TRUE(ParseSummaryInformation(set.data(), set.size(), info));
  EXPECT_EQ(info.CodePage, 1252);
  EXPECT_EQ(info.Strings[2], u"\u00e9");
  set[title + 4] = 0xFF;  // string longer than the section: left out
  ASSERT_TRUE(ParseSummaryInformation(set.data(), set.size(), info));
  EXPECT_EQ(info.Strings.count(2), 0u);
  set[section + 4] = 0xFF;  // more properties than the section can hold
  EXPECT_FALSE(ParseSummaryInformation(set.data(), set.size(), info));
  EXPECT_FALSE(ParseSummaryInformation(set.data(), 40, info));
}

// A version 4 file built by hand: 4,096-byte sectors, the header alone in the first one.
// Sector 0 the FAT, 1 the directory, 2-3 a regular stream of 5000 bytes, 4 the mini FAT,
// 5 the mini stream holding a 100-byte stream.
TEST(CompoundFile, ReadsFourKilobyteSectors) {
  constexpr std::size_t S = 4096;
  std::vector<std::uint8_t> f(7 * S, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](std::size_t at, std::uint32_t v) { f[at] = static_cast<std::uint8_t>(v), f[at + 1] = static_cast<std::uint8_t>(v >> 8); };
  std::copy(CompoundFileSignature, CompoundFileSignature + 8, f.begin());
  put16(0x18, 0x3E), put16(0x1A, 4), put16(0x1C, 0xFFFE), put16(0x1E, 12), put16(0x20, 6);
  put32(0x28, 1), put32(0x2C, 1), put32(0x30, 1), put32(0x38, 4096), put32(0x3C, 4), put32(0x40, 1);
  put32(0x44, 0xFFFFFFFE), put32(0x48, 0);
  for (int i = 0; i < 109; ++i) put32(0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
  const std::size_t fat = S, dir = 2 * S, miniFat = 5 * S, mini = 6 * S;
  for (std::size_t i = 0; i < S / 4; ++i) put32(fat + 4 * i, 0xFFFFFFFF);
  put32(fat + 0, 0xFFFFFFFD), put32(fat + 4, 0xFFFFFFFE), put32(fat + 8, 3), put32(fat + 12, 0xFFFFFFFE);
  put32(fat + 16, 0xFFFFFFFE), put32(fat + 20, 0xFFFFFFFE);
  for (std::size_t i = 0; i < S / 4; ++i) put32(miniFat + 4 * i, 0xFFFFFFFF);
  put32(miniFat + 0, 1), put32(miniFat + 4, 0xFFFFFFFE);
  auto entry = [&](int id, const std::u16string& name, int type, std::uint32_t l, std::uint32_t r, std::uint32_t c,
                   std::uint32_t start, std::uint64_t size) {
    const std::size_t e = dir + 128 * id;
    for (std::size_t i = 0; i < name.size(); ++i) put16(e + 2 * i, name[i]);
    put16(e + 64, (name.size() + 1) * 2);
    f[e + 66] = static_cast<std::uint8_t>(type);
    put32(e + 68, l), put32(e + 72, r), put32(e + 76, c), put32(e + 116, start);
    put32(e + 120, static_cast<std::uint32_t>(size)), put32(e + 124, static_cast<std::uint32_t>(size >> 32));
  };
  entry(0, u"Root Entry", 5, ~0u, ~0u, 1, 5, 128);
  entry(1, u"WordDocument", 2, 2, ~0u, ~0u, 2, 5000);
  entry(2, u"Data", 2, ~0u, ~0u, ~0u, 0, 100);
  for (int id = 3; id < 32; ++id) put32(dir + 128 * id + 68, ~0u), put32(dir + 128 * id + 72, ~0u), put32(dir + 128 * id + 76, ~0u);
  const auto big = Pattern(5000, 1), small = Pattern(100, 2);
  std::copy(big.begin(), big.end(), f.begin() + 3 * S);
  std::copy(small.begin(), small.end(), f.begin() + mini);
  std::string error;
  auto file = TCompoundFile::OpenMemory(f, &error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_EQ(file->SectorSize(), 4096u);
  ExpectSamples(*file, {{u"WordDocument", 5000}, {u"Data", 100}});
  if (HaveOlefile()) {
    testsupport::TempDir tmp;
    testsupport::WriteFile(tmp.File("v4.cfb"), std::string(f.begin(), f.end()));
    ExpectSameAsOlefile(tmp.File("v4.cfb"));
  }
}

// The Word samples LibreOffice made (tests/data/word) list the same streams and bytes as in
// olefile and in libgsf.
TEST(CompoundFile, WordSamplesAsOlefileReadsThem) {
  if (!HaveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  int samples = 0;
  for (const auto& entry : fs::directory_iterator(QV_TEST_DATA_DIR "/word"))
    if (entry.path().extension() == ".doc") {
      ++samples;
      ExpectSameAsOlefile(entry.path().string());
      // gsf lists the top-level streams with our sizes and gives the same bytes.
      std::string listing, streamBytes;
      if (!testsupport::RunPeer({"gsf", "list", entry.path().string()}, listing)) continue;
      const std::string bytes = testsupport::ReadFile(entry.path().string());
      const auto file = TCompoundFile::OpenMemory({bytes.begin(), bytes.end()});
      ASSERT_NE(file, nullptr);
      for (const auto& e : file->Entries()) {
        if (e.IsStorage || e.Path.find(u'/') != std::u16string::npos) continue;
        EXPECT_NE(listing.find(" " + std::to_string(e.Size) + " " + Utf8(e.Path) + "\n"), std::string::npos) << Utf8(e.Path);
        std::vector<std::uint8_t> ours;
        ASSERT_TRUE(file->ReadStream(e.Path, ours));
        ASSERT_TRUE(testsupport::RunPeer({"gsf", "cat", entry.path().string(), Utf8(e.Path)}, streamBytes)) << Utf8(e.Path);
        EXPECT_EQ(streamBytes, std::string(ours.begin(), ours.end())) << Utf8(e.Path);
      }
    }
  EXPECT_GT(samples, 0);
}

// The corpus's Word file lists the same streams and bytes as in olefile, reads the same through
// an open file, and still does after being copied stream by stream through our writer.
TEST(CompoundFile, CorpusWordFileAsOlefileReadsIt) {
  const std::string path = testsupport::CorpusWordPath();
  if (!fs::exists(path)) GTEST_SKIP() << "needs the corpus";
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  auto file = TCompoundFile::OpenHandle(fd);
  ASSERT_NE(file, nullptr);
  auto main = file->OpenStream(u"WordDocument");
  ASSERT_NE(main, nullptr);
  std::uint8_t fib[4];
  ASSERT_TRUE(main->ReadAt(0, fib, 4));
  EXPECT_EQ(GetLE16(fib), 0xA5EC);
  TSummaryInformation info;
  ASSERT_TRUE(file->ReadSummaryInformation(info));
  EXPECT_EQ(info.CodePage, 10000);

  TCompoundFileWriter writer;
  for (const auto& e : file->Entries()) {
    if (e.IsStorage) continue;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(file->ReadStream(e.Path, bytes));
    writer.CreateStream(e.Path)->Write(bytes.data(), bytes.size());
  }
  ::close(fd);
  std::vector<std::uint8_t> copy;
  ASSERT_TRUE(writer.Finish(copy));
  if (!HaveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  ExpectSameAsOlefile(path);
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("copy.doc"), std::string(copy.begin(), copy.end()));
  ExpectSameAsOlefile(dir.File("copy.doc"));
}

TEST(CompoundFile, OtherFilesAreRefused) {
  for (const char* name : {"IBM_DisplayWrite_testIBMDisplayWrite40.doc", "Old_Word_file_NEWSSLID.DOC",
                           "WordPerfect51_testWordPerfect_51_52.doc"}) {
    const fs::path path = fs::path(testsupport::CorpusWordPath()).parent_path() / name;
    if (!fs::exists(path)) continue;
    const std::string bytes = testsupport::ReadFile(path.string());
    EXPECT_EQ(TCompoundFile::OpenMemory({bytes.begin(), bytes.end()}), nullptr) << name;
  }
  EXPECT_EQ(TCompoundFile::OpenMemory({}), nullptr);
  EXPECT_EQ(TCompoundFile::OpenHandle(-1), nullptr);
}

// Damage to a small file of ours: each fails to open, or fails to read the damaged stream, and
// never reads outside the file (the sanitizer builds check that).
TEST(CompoundFile, DamagedFilesFail) {
  const std::vector<TSample> samples = {{u"WordDocument", 130000}, {u"Data", 100}, {u"Other", 200}};
  const std::vector<std::uint8_t> good = WriteSamples(samples);
  // Layout of ours: WordDocument in sectors 0-253, then the mini stream, mini FAT, directory
  // and the three FAT sectors.
  const std::uint32_t dirSector = GetLE32(good.data() + 0x30);
  const std::uint32_t fatSector = GetLE32(good.data() + 0x4C);
  const std::size_t fat = (fatSector + 1) * 512u, dir = (dirSector + 1) * 512u;
  auto fatEntry = [&](std::vector<std::uint8_t>& f, std::uint32_t s, std::uint32_t v) { SetLE32(f, fat + 4 * s, v); };
  auto entryOf = [&](const std::vector<std::uint8_t>& f, std::u16string_view name) { return DirectoryEntryOf(f, dir, name); };
  struct TCase {
    const char* What;
    std::function<void(std::vector<std::uint8_t>&)> Damage;
    bool Opens;  // the file opens and only the damaged stream fails
  };
  const std::vector<TCase> cases = {
      {"bad signature", [](auto& f) { f[0] = 0; }, false},
      {"bad byte order", [](auto& f) { f[0x1C] = 0; }, false},
      {"sector shift 10", [](auto& f) { f[0x1E] = 10; }, false},
      {"no FAT sectors", [](auto& f) { SetLE32(f, 0x2C, 0); }, false},
      {"FAT sector past the end", [](auto& f) { SetLE32(f, 0x4C, 0x7FFFFFF0); }, false},
      {"more FAT sectors than the file", [](auto& f) { SetLE32(f, 0x2C, 0x10000); }, false},
      {"DIFAT chain past the end", [](auto& f) { SetLE32(f, 0x2C, 110), SetLE32(f, 0x44, 0x12345678); }, false},
      {"DIFAT chain looping", [&](auto& f) { SetLE32(f, 0x2C, 240), SetLE32(f, 0x44, 2), SetLE32(f, 4 * 512 - 4, 2); }, false},
      {"directory chain looping", [&](auto& f) { fatEntry(f, dirSector, dirSector); }, false},
      {"directory start past the end", [](auto& f) { SetLE32(f, 0x30, 999); }, false},
      {"root entry of the wrong kind", [&](auto& f) { f[dir + 66] = 2; }, false},
      {"entry pointing at itself",
       [&](auto& f) { const std::size_t e = entryOf(f, u"Data"); SetLE32(f, e + 68, static_cast<std::uint32_t>((e - dir) / 128)); }, false},
      {"child pointing at the root", [&](auto& f) { SetLE32(f, entryOf(f, u"Data") + 72, 0); }, false},
      {"entry id past the directory", [&](auto& f) { SetLE32(f, entryOf(f, u"Data") + 68, 1000); }, false},
      {"two entries of one name (ignoring case)", [&](auto& f) {
         const std::size_t e = entryOf(f, u"Other");
         for (std::size_t i = 0; i < 5; ++i) f[e + 2 * i] = "DATA"[i];  // "DATA" and its NUL
         f[e + 64] = 10;
       }, false},
      {"stream chain looping", [&](auto& f) { fatEntry(f, 5, 2); }, true},
      {"stream chain past the end", [&](auto& f) { fatEntry(f, 5, 0x00FFFFFF); }, true},
      {"stream chain ends early", [&](auto& f) { fatEntry(f, 5, 0xFFFFFFFE); }, true},
      {"stream size beyond the file", [&](auto& f) { SetLE32(f, entryOf(f, u"WordDocument") + 120, 0x7FFFFFFF); }, true},
      {"mini chain looping", [&](auto& f) {
         const std::size_t miniFat = (GetLE32(f.data() + 0x3C) + 1) * 512u;
         SetLE32(f, miniFat, 0);
       }, true},
      {"mini stream size beyond its chain", [&](auto& f) { SetLE32(f, entryOf(f, u"Data") + 120, 3000); }, true},
  };
  for (const TCase& c : cases) {
    std::vector<std::uint8_t> f = good;
    c.Damage(f);
    std::string error;
    auto file = TCompoundFile::OpenMemory(f, &error);
    if (!c.Opens) {
      EXPECT_EQ(file, nullptr) << c.What;
      continue;
    }
    ASSERT_NE(file, nullptr) << c.What << ": " << error;
    std::vector<std::uint8_t> bytes;
    const bool wordOk = file->ReadStream(u"WordDocument", bytes);
    const bool dataOk = file->ReadStream(u"Data", bytes);
    EXPECT_FALSE(wordOk && dataOk) << c.What;
    EXPECT_TRUE(file->ReadStream(u"Other", bytes)) << c.What;
  }
  // A file cut short: the streams whose sectors are gone fail.
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + 3 * 512);
  EXPECT_EQ(TCompoundFile::OpenMemory(cut), nullptr);
}

TEST(CompoundFile, EveryPathNamesOneEntry) {
  // "Data" at the top and "S/Data" in a storage; the storage's name is then damaged, so that
  // its stream would take the path of the other.
  const std::vector<std::uint8_t> good = WriteSamples({{u"Data", 100}, {u"S/Data", 200}, {u"Other", 300}});
  const std::size_t dir = (GetLE32(good.data() + 0x30) + 1) * 512u;
  auto entryOf = [&](std::u16string_view name) { return DirectoryEntryOf(good, dir, name); };
  const struct {
    const char* What;
    std::size_t Entry;
    std::u16string Name;
  } cases[] = {
      {"storage without a name", entryOf(u"S"), u""},
      {"stream named with the separator", entryOf(u"Other"), u"S/Data"},
  };
  ASSERT_NE(TCompoundFile::OpenMemory(good), nullptr);
  for (const auto& c : cases) {
    std::vector<std::uint8_t> f = good;
    std::fill(f.begin() + static_cast<std::ptrdiff_t>(c.Entry), f.begin() + static_cast<std::ptrdiff_t>(c.Entry + 64), 0);
    for (std::size_t i = 0; i < c.Name.size(); ++i) f[c.Entry + 2 * i] = static_cast<std::uint8_t>(c.Name[i]);
    f[c.Entry + 64] = static_cast<std::uint8_t>(2 * (c.Name.size() + 1));
    f[c.Entry + 65] = 0;
    std::string error;
    EXPECT_EQ(TCompoundFile::OpenMemory(f, &error), nullptr) << c.What;
  }
}
