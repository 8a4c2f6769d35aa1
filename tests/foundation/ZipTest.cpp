// ZIP archives: what the writer puts down (checked field by field and by unzip and Python's
// zipfile where they are installed), and a reader that lists only what is sound and never
// writes outside its destination folder.
#include "foundation/Zip.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Dialogs.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Stands in for the message dialog so that a test neither blocks nor shows a window: both
// overrides just record the text, and ShowMessageDialog returns a default answer at once. Texts
// keeps the order of the messages, so its size tells how many were raised.
class CountingPresenter : public platform::IMessageDialogPresenter {
 public:
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    Texts.push_back(d.Text);
    return {};
  }
  void ShowPlainMessage(const AnsiString& text, const AnsiString&) override { Texts.push_back(text); }
  std::vector<AnsiString> Texts;
};

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
// Reads a little-endian 16-bit field. The cast to uint8_t comes first because char may be signed:
// a byte such as 0x89 would otherwise sign-extend and overwrite the high byte. Nothing checks the
// range, so the caller must know that at + 1 lies inside the string.
std::uint16_t Word(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8);
}
// Built from two Words, the low one first: the bytes 50 4B 03 04 give 0x4B50 and 0x0403, together
// 0x04034B50, the signature LocalEntries looks for.
std::uint32_t DWord(const std::string& s, std::size_t at) { return Word(s, at) | static_cast<std::uint32_t>(Word(s, at + 2)) << 16; }

// The fields of a local header the tests compare. Compressed also serves LocalEntries as the
// distance to the next header.
struct TLocalEntry {
  std::uint16_t Flags, Method;
  std::uint32_t Compressed, Size;
  std::string Name;
};
// The local headers of an archive, in order.
std::vector<TLocalEntry> LocalEntries(const std::string& zip) {
  std::vector<TLocalEntry> out;
  // The walk ends where fewer than 30 bytes (the fixed part of a local header) remain or another
  // signature follows, as it does where the central directory begins. A damaged header therefore
  // shows up as a short list, which is why the callers check the number of entries first.
  for (std::size_t at = 0; at + 30 <= zip.size() && DWord(zip, at) == 0x04034B50;) {
    TLocalEntry e{Word(zip, at + 6), Word(zip, at + 8), DWord(zip, at + 18), DWord(zip, at + 22),
                  zip.substr(at + 30, Word(zip, at + 26))};
    EXPECT_EQ(Word(zip, at + 28), 0) << "no extra field";
    // The step relies on the sizes standing in the local header itself, not in a descriptor after
    // the data. A stored entry "a.txt" of 17 bytes moves on by 30 + 5 + 0 + 17 = 52.
    at += 30 + e.Name.size() + Word(zip, at + 28) + e.Compressed;
    out.push_back(e);
  }
  return out;
}

// Asks the shell whether it finds the tool; the exit status is 0 if it does. Callers use it to
// leave out a check on machines without the tool instead of failing there.
bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Returns what the command writes to standard output. A pipe that cannot be opened gives an empty
// string, and the exit status is dropped, so a failing command is noticed by its text differing
// from the expected one.
std::string Output(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ::pclose(p);
  return out;
}

// The corpus of documents others wrote (QV_SHARED_DIR may be set to another checkout's).
std::string SharedDir() {
  // A variable that is set but empty counts as not set, and the path built in with the
  // QV_SHARED_DIR macro is used.
  const char* env = std::getenv("QV_SHARED_DIR");
  return env != nullptr && *env != 0 ? env : QV_SHARED_DIR;
}

// An archive written by us with the given entries (name, content).
std::string MakeArchive(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& entries,
                        bool stored = false) {
  // The file stays in the folder as made.zip after the bytes are returned;
  // ListsAndExtractsIgnoringCase opens it again by that name. A second call with the same folder
  // would write to the same path. The checks are EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  const std::string path = dir.File("made.zip");
  TZipFile zip;
  EXPECT_TRUE(zip.Open(path));
  zip.Stored = stored;
  for (const auto& [name, content] : entries) EXPECT_TRUE(zip.AddBlock(content.data(), content.size(), name));
  EXPECT_TRUE(zip.Close());
  return ReadFile(path);
}

}  // namespace

// The duplicates are added on purpose: the writer has to rename them instead of refusing them or
// writing the same name twice. Stored is switched on halfway, which shows that it applies to the
// entries added after it.
TEST(ZipWriter, NamesFlagsAndSizes) {
  TempDir dir;
  // 70000 is more than 16 bits hold, so the size field must be written in full width; a run of one
  // letter also deflates to far less than the 1000 bytes allowed below.
  const std::string big(70000, 'x');
  WriteFile(dir.File("a.txt"), "hello hello hello");
  WriteFile(dir.File("big"), big);
  const std::string path = dir.File("out.zip");
  TZipFile zip;
  ASSERT_TRUE(zip.Open(path));
  ASSERT_TRUE(zip.AddFile(dir.File("a.txt"), "a.txt"));
  ASSERT_TRUE(zip.AddFile(dir.File("a.txt"), "A.txt"));  // names compare ignoring case
  ASSERT_TRUE(zip.AddFile(dir.File("a.txt"), "a.txt"));
  ASSERT_TRUE(zip.AddFile(dir.File("big"), "README"));
  ASSERT_TRUE(zip.AddFile(dir.File("big"), "README"));
  ASSERT_TRUE(zip.AddFile(dir.File("a.txt"), "dir.v1/a.txt"));
  ASSERT_TRUE(zip.AddFile(dir.File("a.txt"), "dir.v1/a.txt"));
  zip.Stored = true;
  ASSERT_TRUE(zip.AddFile(dir.File("a.txt"), "caf\xc3\xa9.txt"));
  ASSERT_TRUE(zip.Close());

  const std::vector<TLocalEntry> entries = LocalEntries(ReadFile(path));
  ASSERT_EQ(entries.size(), 8u);
  // The number goes before the extension of the last path component. README has no extension and
  // gets it at the end, and the dot in the folder name dir.v1 is not mistaken for one. The third
  // a.txt becomes (3) because A (2).txt already took the second number.
  const char* names[] = {"a.txt", "A (2).txt", "a (3).txt", "README", "README (2)", "dir.v1/a.txt", "dir.v1/a (2).txt"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(entries[i].Name, names[i]);
    EXPECT_EQ(entries[i].Method, 8);
    // Comparing the whole word also proves that bit 3 is clear: with it set, the sizes would
    // follow the data and LocalEntries could not step over the entry.
    EXPECT_EQ(entries[i].Flags, 2);  // deflated, ASCII name
  }
  EXPECT_EQ(entries[3].Size, big.size());
  EXPECT_LT(entries[3].Compressed, 1000u);
  EXPECT_EQ(entries[7].Method, 0);
  EXPECT_EQ(entries[7].Flags, 0x800);  // stored, UTF-8 name
  EXPECT_EQ(entries[7].Compressed, entries[7].Size);

  if (Have("python3")) {
    // testzip reads the entries and compares their checksums; None means that no bad one was
    // found. The loop then prints name and unpacked length, so names and sizes are judged by a
    // reader that shares no code with the writer.
    const std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
                               "for i in z.infolist(): print(i.filename, len(z.read(i)))\n";
    WriteFile(dir.File("check.py"), script);
    EXPECT_EQ(Output("python3 " + dir.File("check.py") + " " + path),
              "a.txt 17\nA (2).txt 17\na (3).txt 17\nREADME 70000\nREADME (2) 70000\ndir.v1/a.txt 17\n"
              "dir.v1/a (2).txt 17\ncaf\xc3\xa9.txt 17\n");
  }
  if (Have("unzip")) {
    EXPECT_EQ(std::system(("unzip -tqq " + path + " >/dev/null").c_str()), 0);
    fs::create_directory(dir.File("x"));
    // Unpacks inside the subfolder x, hence the ../ before the archive name, so that the extracted
    // files do not overwrite the sources.
    ASSERT_EQ(std::system(("cd " + dir.File("x") + " && unzip -qq ../out.zip").c_str()), 0);
    EXPECT_EQ(ReadFile(dir.File("x/README (2)")), big);
  }
}

TEST(ZipWriter, FolderWithMimeTypeFirst) {
  TempDir dir;
  fs::create_directories(dir.File("tree/OEBPS/b"));
  WriteFile(dir.File("tree/z.txt"), "z");
  WriteFile(dir.File("tree/OEBPS/b/c.xhtml"), "<c/>");
  WriteFile(dir.File("tree/OEBPS/a.css"), "a{}");
  // The lambda is called on the spot so that the scope ends before the checks: ZipMimeType has to
  // be empty again by then, or archives made later would get this type too.
  const bool ok = [&] {
    const TZipScope epub({.MimeType = "application/epub+zip"});
    return ZipFolder(dir.File("tree/"), dir.File("book.epub"));
  }();
  EXPECT_TRUE(ZipMimeType.empty());
  ASSERT_TRUE(ok);
  const std::string zip = ReadFile(dir.File("book.epub"));
  // The fixed header takes 30 bytes, then come the name (8 letters) and the content (20), 28 in
  // all. An extra field would stand between the two and a deflated content would not be readable
  // here, so this one comparison rules out both.
  EXPECT_EQ(zip.substr(30, 28), "mimetypeapplication/epub+zip");  // stored, no extra field
  const std::vector<TLocalEntry> entries = LocalEntries(zip);
  // The mimetype entry and the three files; the folders get no entries of their own. The files
  // come in path order, not in the order they were created above.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Method, 0);
  EXPECT_EQ(entries[1].Name, "OEBPS/a.css");
  EXPECT_EQ(entries[2].Name, "OEBPS/b/c.xhtml");
  EXPECT_EQ(entries[3].Name, "z.txt");
}

TEST(ZipWriter, ProgressGoesToTheDisplayOfTheScopeInEffect) {
  // Turns the calls into text so that their order and arguments can be compared in one go. Of the
  // two displays, other is there to show that it receives nothing.
  struct : IZipProgress {
    std::vector<std::string> calls;
    void StartProgress(const AnsiString& text, std::int64_t total) override {
      calls.push_back(text + " " + std::to_string(total));
    }
    void StepProgress(std::int64_t done) override { calls.push_back(std::to_string(done)); }
    void EndProgress(bool full) override { calls.push_back(full ? "end" : "stopped"); }
  } display, other;
  TempDir dir;
  WriteFile(dir.File("a.txt"), "hello");
  // Runs three times over the same out.zip: in the outer scope, in the quiet one and after both
  // have ended.
  auto zipA = [&] {
    TZipFile zip;
    EXPECT_TRUE(zip.Open(dir.File("out.zip")));
    EXPECT_TRUE(zip.AddFile(dir.File("a.txt"), "a.txt"));
    EXPECT_TRUE(zip.Close());
  };
  {
    const TZipScope scope({.Progress = &display});
    zipA();
    {
      // Names the same display but turns progress off, so a call that slipped through would
      // lengthen the list checked below.
      const TZipScope quiet({.ShowProgress = false, .Progress = &display});
      zipA();
    }
    {
      const TZipScope inner;
      // The result is the display that was set before. It is null although the outer scope has
      // one: a scope made without arguments starts from the defaults and does not inherit.
      EXPECT_EQ(SetZipProgress(&other), nullptr);
    }
    EXPECT_EQ(CurrentZipSwitches().Progress, &display);  // the inner scope took its own back
  }
  // The total is the size of a.txt in bytes, 5 for "hello". Two archives have been written by now,
  // but the quiet one left no trace.
  EXPECT_EQ(display.calls, (std::vector<std::string>{"Zipping file \"a.txt\" ... 5", "5", "end"}));
  EXPECT_TRUE(other.calls.empty());
  EXPECT_EQ(CurrentZipSwitches().Progress, nullptr);
  zipA();  // no display outside the scope
  EXPECT_EQ(display.calls.size(), 3u);
}

// One failed entry spoils the whole archive: AddFile returns false, Close then returns false as
// well, and the file is gone from the disk. The caller needs no clean-up of its own.
TEST(ZipWriter, FailedEntriesLeaveNoArchive) {
  TempDir dir;
  testsupport::ScopedProcessRoot root;  // the message box reads the options
  CountingPresenter presenter;
  {
    platform::TScopedService scoped(platform::MessageDialogPresenterSlot, presenter);
    TZipFile zip;
    ASSERT_TRUE(zip.Open(dir.File("out.zip")));
    EXPECT_FALSE(zip.AddFile(dir.File("missing"), "m"));
    EXPECT_FALSE(zip.Close());
  }
  // A single message for the two failed calls: AddFile names the file it could not open, and Close
  // fails without a second box.
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Cannot open file \"" + dir.File("missing") + "\".");
  EXPECT_FALSE(fs::exists(dir.File("out.zip")));

  // A source of 4 GB does not fit the 32-bit sizes (a sparse file costs nothing).
  {
    std::ofstream(dir.File("huge")).put('x');
  }
  // truncate needs an existing file, hence the one byte written first. 0x100000000 is 4294967296,
  // one more than the largest 32-bit size, so this is the smallest file that must be refused.
  ASSERT_EQ(::truncate(dir.File("huge").c_str(), 0x100000000LL), 0);
  TZipFile big;
  ASSERT_TRUE(big.Open(dir.File("big.zip")));
  EXPECT_FALSE(big.AddFile(dir.File("huge"), "huge"));
  EXPECT_FALSE(big.Close());
  EXPECT_FALSE(fs::exists(dir.File("big.zip")));
}

namespace {

// Over six megabytes of paragraph markup: a part that is deflated in pieces.
std::string LongXml() {
  std::string text;
  std::uint32_t seed = 1;
  while (text.size() < (6u << 20) + 12345) {
    // The unsigned arithmetic wraps at 32 bits, which is well defined, so the text is the same on
    // each run. The first step gives 1103527590, hence "paragraph 2590". The changing numbers keep
    // the text from being one plain repetition.
    seed = seed * 1103515245 + 12345;
    text += "<w:p><w:r><w:t>paragraph " + std::to_string(seed % 5000) + " of the long document</w:t></w:r></w:p>";
  }
  return text;
}

}  // namespace

// A block of several megabytes is deflated in pieces (on several threads) that join into one
// stream: it reads back whole, unzip takes it, and it is hardly larger than one pass makes.
TEST(ZipWriter, LargeBlocksDeflatedInPiecesFormOneStream) {
  TempDir dir;
  std::string text = LongXml();
  const std::string path = dir.File("large.zip");
  TZipFile zip;
  ASSERT_TRUE(zip.Open(path));
  ASSERT_TRUE(zip.AddBlock(text.data(), text.size(), "word/document.xml"));
  ASSERT_TRUE(zip.Close());
  const std::string archive = ReadFile(path);
  const TUnpackedZip unpacked(std::vector<std::uint8_t>(archive.begin(), archive.end()), "");
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(unpacked.ExtractToMemory("word/document.xml", back));
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, megabytes long, on a
  // failure.
  EXPECT_TRUE(std::string(back.begin(), back.end()) == text);
  // One pass at the same level.
  z_stream z{};
  // The negative window size asks zlib for raw deflate data without its own header and trailer,
  // the form a ZIP entry holds, so the two sizes can be compared.
  ASSERT_EQ(deflateInit2(&z, CompressionLevel.load(), Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives room for the worst case; that is what lets the single deflate call with
  // Z_FINISH reach the end of the stream.
  std::vector<std::uint8_t> single(deflateBound(&z, static_cast<uLong>(text.size())));
  z.next_in = reinterpret_cast<Bytef*>(text.data());
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = single.data();
  z.avail_out = static_cast<uInt>(single.size());
  ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  const std::size_t onePass = single.size() - z.avail_out;
  deflateEnd(&z);
  // One percent is allowed for the joints between the pieces. The 200 bytes cover the archive's
  // own records: 30 + 17 for the local header, 46 + 17 for the central record and 22 for the end
  // record, 132 in all.
  EXPECT_LT(static_cast<double>(archive.size()), onePass * 1.01 + 200);
  if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("unzip -tqq '" + path + "' >/dev/null").c_str()), 0);
  }
}

// Bytes deflated while they are made give the entry AddBlock makes of them, byte for byte:
// below the size deflated in pieces, exactly at it, one byte past it and with a last piece of
// its own, appended in uneven blocks.
TEST(ZipWriter, DeflatingWhileMadeGivesTheBlocksEntry) {
  TempDir dir;
  const std::string text = LongXml();
  for (const std::size_t size : {std::size_t{100000}, std::size_t{4u << 20}, (std::size_t{4u} << 20) + 1, text.size()}) {
    const std::string blockPath = dir.File("block.zip"), madePath = dir.File("made.zip");
    TZipFile block, made;
    ASSERT_TRUE(block.Open(blockPath));
    ASSERT_TRUE(block.AddBlock(text.data(), size, "word/document.xml"));
    ASSERT_TRUE(block.Close());
    TZipDeflater deflater(CompressionLevel.load());
    // The steps run 1, 4, 13, 40, 121 and so on, wrapping below 200004, so the blocks do not line
    // up with the 4 MB border. The + 1 keeps a step from becoming 0, which would loop for ever;
    // std::min cuts the last block to what is left.
    for (std::size_t at = 0, step = 1; at < size; at += step, step = step * 3 % 200003 + 1)
      deflater.Append(text.data() + at, std::min(step, size - at));
    EXPECT_EQ(deflater.Size(), static_cast<std::int64_t>(size));
    ASSERT_TRUE(made.Open(madePath));
    ASSERT_TRUE(made.AddDeflated(deflater, "word/document.xml"));
    ASSERT_TRUE(made.Close());
    const std::string a = ReadFile(blockPath), b = ReadFile(madePath);
    // Must stop the test if the sizes differ: the patches below write into a copy of one archive
    // at offsets worked out from the other.
    ASSERT_EQ(a.size(), b.size()) << size;
    // All but the time stamps (local header bytes 10-13, central record bytes 12-15).
    std::string c = b;
    for (int k = 0; k < 4; ++k) c[10 + k] = a[10 + k];
    // Counted back from the end: 22 bytes of end record, then one central record of 46 bytes plus
    // the 17 letters of "word/document.xml". This holds while the archive has one entry and
    // neither extra field nor comment.
    const std::size_t central = a.size() - 22 - (46 + 17);
    for (int k = 0; k < 4; ++k) c[central + 12 + k] = a[central + 12 + k];
    EXPECT_TRUE(a == c) << size;
    const TUnpackedZip unpacked(std::vector<std::uint8_t>(b.begin(), b.end()), "");
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(unpacked.ExtractToMemory("word/document.xml", back)) << size;
    EXPECT_TRUE(std::string(back.begin(), back.end()) == text.substr(0, size)) << size;
  }
}

TEST(ZipWriter, AtMost65535Entries) {
  TempDir dir;
  TZipFile zip;
  ASSERT_TRUE(zip.Open(dir.File("many.zip")));
  zip.Stored = true;
  // Stored one-byte entries keep the loop cheap. The limit comes from the end record, which counts
  // the entries in 16 bits. The refused entry afterwards makes Close fail too, just as a missing
  // file does.
  for (int i = 0; i < ZipMaxEntries; ++i) ASSERT_TRUE(zip.AddBlock("x", 1, std::to_string(i)));
  EXPECT_FALSE(zip.AddBlock("x", 1, "one more"));
  EXPECT_FALSE(zip.Close());
}

TEST(ZipReader, ListsAndExtractsIgnoringCase) {
  TempDir dir;
  const std::string zip = MakeArchive(dir, {{"Word/Document.xml", "<doc/>"}, {"empty", ""}, {"sub/", ""},
                                            {"mimetype", "text"}});
  TUnpackedZip unpacked(Bytes(zip), dir.File("out/"));
  ASSERT_EQ(unpacked.Count(), 2);  // folder entries and empty files are not listed
  // mimetype was added last but is listed first, so an index into the list says nothing about the
  // order in the archive.
  EXPECT_EQ(unpacked.Path(0), dir.File("out/mimetype"));
  fs::create_directory(dir.File("out"));
  // The entry is looked up without regard to case, but the file is written under the spelling
  // asked for, as the next line shows. The folder word is not made by the test, so the extraction
  // has to create it.
  EXPECT_TRUE(unpacked.ExtractFile(dir.File("out/word/document.xml")));
  EXPECT_EQ(ReadFile(dir.File("out/word/document.xml")), "<doc/>");
  EXPECT_FALSE(unpacked.ExtractFile(dir.File("out/empty")));
  EXPECT_FALSE(unpacked.ExtractFile(dir.File("out/sub/")));

  // Read through an open handle from its position.
  const int fd = ::open(dir.File("made.zip").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  TUnpackedZip fromHandle(fd, dir.File("out/"));
  ::close(fd);
  // Asked after the handle was closed: the list no longer depends on it.
  EXPECT_EQ(fromHandle.Count(), 2);

  // A comment after the end record does not hide the archive.
  std::string commented = zip;
  // The last two bytes of the end record hold the length of the comment. Setting the low one to 5
  // matches the five letters of "hello" appended next.
  commented[commented.size() - 2] = 5;
  commented += "hello";
  EXPECT_EQ(TUnpackedZip(Bytes(commented), "/").Count(), 2);

  // Bytes after the end record (one stray byte, or after a comment) are tolerated.
  EXPECT_EQ(TUnpackedZip(Bytes(zip + "x"), "/").Count(), 2);
  EXPECT_EQ(TUnpackedZip(Bytes(commented + "xyz"), "/").Count(), 2);
}

TEST(ZipReader, StopsAtEncryptedOrUnknownMethod) {
  TempDir dir;
  const std::string zip = MakeArchive(dir, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
  // Finds the central record of "b": the inner find gives the first record, and the search goes on
  // one byte after it.
  const std::size_t second = zip.find(std::string("PK\1\2", 4), zip.find(std::string("PK\1\2", 4)) + 1);
  // Offsets 8 and 10 are the flags and the method within the central record. The local header is
  // left as it was, so the reader must be going by the central directory.
  for (auto [offset, value] : {std::pair{8, 1}, std::pair{10, 12}}) {  // flag bit 0; method 12
    std::string damaged = zip;
    damaged[second + offset] = static_cast<char>(value);
    TUnpackedZip unpacked(Bytes(damaged), "/");
    // Not 2: the list ends at the entry that cannot be read, and the sound "c" after it is not
    // listed either.
    ASSERT_EQ(unpacked.Count(), 1);
    EXPECT_EQ(unpacked.Path(0), "/a");
  }
}

TEST(ZipReader, NamesOutsideTheFolderAreNotListed) {
  TempDir dir;
  // "a/../../b" begins inside the folder and climbs out of it later, so looking at the start of a
  // name is not enough. The name with a zero byte is built with its length, since the literal
  // alone would end at "nu". Unlike an encrypted entry, a bad name is passed over: "ok/name" comes
  // last and is still listed.
  const std::string zip = MakeArchive(dir, {{"../evil", "x"}, {"/abs", "x"}, {"a/../../b", "x"}, {"C:/w", "x"},
                                            {"back\\slash", "x"}, {std::string("nu\0l", 4), "x"}, {"ok/name", "y"}});
  TUnpackedZip unpacked(Bytes(zip), dir.File("out/"));
  ASSERT_EQ(unpacked.Count(), 1);
  EXPECT_EQ(unpacked.Path(0), dir.File("out/ok/name"));

  // A link inside the destination is not followed.
  fs::create_directories(dir.File("out"));
  fs::create_directories(dir.File("elsewhere"));
  // The listed name is harmless in itself, but out/ok now leads to another folder; the link has to
  // be noticed when extracting, after the list was made.
  fs::create_directory_symlink(dir.File("elsewhere"), dir.File("out/ok"));
  EXPECT_FALSE(unpacked.ExtractFile(dir.File("out/ok/name")));
  EXPECT_FALSE(fs::exists(dir.File("elsewhere/name")));
}

TEST(ZipReader, DamagedDataIsNotExtracted) {
  TempDir dir;
  const std::string content(5000, 'q');
  const std::string zip = MakeArchive(dir, {{"a", content}});
  fs::create_directory(dir.File("out"));
  // Deflated data cut short: no file is left.
  std::string damaged = zip;
  // The data begins after the fixed header of 30 bytes and the one-letter name. Ones in the first
  // three bits announce a block type deflate does not define, so inflating fails at once. The
  // bytes are replaced, not removed: the central directory stays in place and the entry is still
  // listed.
  const std::size_t data = 30 + 1;
  for (std::size_t i = data; i < data + 10; ++i) damaged[i] = static_cast<char>(0xFF);
  TUnpackedZip broken(Bytes(damaged), dir.File("out/"));
  ASSERT_EQ(broken.Count(), 1);
  EXPECT_FALSE(broken.ExtractFile(dir.File("out/a")));
  EXPECT_FALSE(fs::exists(dir.File("out/a")));
  // A size that claims more than the data gives.
  std::string bigger = zip;
  const std::size_t central = zip.find(std::string("PK\1\2", 4));
  // Offset 24 is the unpacked size. 5000 is 0x1388, so changing the low byte from 0x88 to 0x89
  // claims 5001 bytes where the data gives 5000.
  bigger[central + 24] = static_cast<char>(0x89);
  TUnpackedZip lying(Bytes(bigger), dir.File("out/"));
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(lying.ExtractToMemory(dir.File("out/a"), out));
  EXPECT_FALSE(lying.ExtractFile(dir.File("out/a")));
  // Every cut of the archive lists without reading outside it.
  for (std::size_t n = 0; n < zip.size(); ++n) {
    TUnpackedZip cut(std::vector<std::uint8_t>(zip.begin(), zip.begin() + static_cast<std::ptrdiff_t>(n)), "/");
    EXPECT_EQ(cut.Count(), 0);
  }
}

TEST(ZipReader, CorpusPackages) {
  const std::string folder = SharedDir() + "/corpus/openpreserve/";
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no corpus at " << folder;
  TempDir dir;
  for (const char* name : {"lorem-ipsum.docx", "lorem-ipsum.oo3.2.odt", "LibreOffice7-ODF-1.3_LibreOfficeWriter_odt_1.3.odt"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadFile(folder + name);
    TUnpackedZip unpacked(Bytes(bytes), dir.File("x/"));
    EXPECT_GE(unpacked.Count(), 5);
    const bool docx = std::string(name).ends_with(".docx");
    // The odd spelling repeats the lookup without regard to case on a package from another
    // program.
    const std::string part = dir.File(docx ? "x/WORD/document.XML" : "x/content.xml");
    ASSERT_TRUE(unpacked.ExtractFile(part));
    EXPECT_NE(ReadFile(part).find(docx ? "<w:body>" : "office:body"), std::string::npos);
  }
}

TEST(ZipReader, RepackedOdtOpensInPeer) {
  const std::string odt = SharedDir() + "/corpus/openpreserve/lorem-ipsum.oo3.2.odt";
  if (!fs::exists(odt)) GTEST_SKIP() << "no corpus";
  if (!Have("soffice")) GTEST_SKIP() << "soffice is not installed";
  TempDir dir;
  TUnpackedZip unpacked(Bytes(ReadFile(odt)), dir.File("tree/"));
  fs::create_directory(dir.File("tree"));
  for (int i = 0; i < unpacked.Count(); ++i) {
    // ZipFolder writes this entry itself, first and stored, from the MimeType of the scope. Left
    // in the tree, the file would be offered to the archive a second time.
    if (unpacked.Path(i) == dir.File("tree/mimetype")) continue;
    ASSERT_TRUE(unpacked.ExtractFile(unpacked.Path(i)));
  }
  const bool ok = [&] {
    const TZipScope odt({.MimeType = "application/vnd.oasis.opendocument.text"});
    return ZipFolder(dir.File("tree/"), dir.File("again.odt"));
  }();
  ASSERT_TRUE(ok);
  fs::copy_file(odt, dir.File("orig.odt"));
  // HOME points into the temporary folder so that soffice uses a fresh profile there, not the
  // user's. The result is named after the input, which is why the original was copied as orig.odt:
  // the two text files must not overwrite each other.
  const std::string convert = "cd " + dir.Path() + " && HOME=" + dir.Path() +
                              " soffice --headless --convert-to txt:Text --outdir " + dir.Path() + " ";
  ASSERT_EQ(std::system((convert + "orig.odt >/dev/null 2>&1").c_str()), 0);
  ASSERT_EQ(std::system((convert + "again.odt >/dev/null 2>&1").c_str()), 0);
  const std::string text = ReadFile(dir.File("orig.txt"));
  // Guards the comparison below, which two empty results would also pass.
  EXPECT_GT(text.size(), 100u);
  EXPECT_EQ(ReadFile(dir.File("again.txt")), text);
}
