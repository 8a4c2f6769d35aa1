// Loading: opening and locking files, format signatures and detection, the questions of a
// failed check, running a reader in the load context and completing the loaded document.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/ForeignFormats.h"
#include "docfiles/FormatDetect.h"
#include "foundation/Files.h"
#include "foundation/Zip.h"
#include "foundation/Content.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"

namespace {

// Records every box and answers with the queued results (then Cancel / No).
class TRecordingPresenter : public platform::IMessageDialogPresenter {
 public:
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    Texts.push_back(d.Text);
    platform::TMessageDialogAnswer answer;
    std::uint16_t wanted = mrNo;
    if (!Answers.empty()) {
      wanted = Answers.front();
      Answers.erase(Answers.begin());
    }
    answer.ModalResult = mrCancel;
    for (std::size_t i = 0; i < d.Buttons.size(); ++i)
      if (d.Buttons[i].ModalResult == wanted) {
        answer.ModalResult = wanted;
        answer.Button = static_cast<int>(i);
      }
    return answer;
  }
  void ShowPlainMessage(const AnsiString& text, const AnsiString&) override { Texts.push_back(text); }

  std::vector<AnsiString> Texts;
  std::vector<std::uint16_t> Answers;
};

// A stand-in reader for the plain-text slot: each line becomes a paragraph ending with a
// paragraph mark. Lines "F:text" go to the footnote story, "!" throws, "?" fails, "C:p,c" sets
// the caret to restore, "S" ends the paragraph with a section break (and opens no new one).
bool LineReader(TDocLoadContext& ctx) {
  std::string all;
  TDocInput& in = ctx.Input;
  for (;;) {
    ctx.FillReadBuffer();
    if (in.Unread() == 0) break;
    all.append(reinterpret_cast<const char*>(in.Buffer + in.Pos), in.Unread());
    in.Pos = in.Limit;
  }
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    const bool hasMark = end != std::string::npos;
    if (!hasMark) end = all.size();
    const std::string line = all.substr(start, end - start);
    start = end + 1;
    if (line == "!") throw std::runtime_error("damaged");
    if (line == "?") return false;
    if (line.rfind("C:", 0) == 0) {
      ctx.CaretPar = std::stoi(line.substr(2));
      ctx.CaretChar = std::stoi(line.substr(line.find(',') + 1));
      continue;
    }
    TPar* par = ctx.CurrentPar;
    std::string text = line;
    if (line.rfind("F:", 0) == 0) {
      par = ctx.NewStoryPar(stFootnotes);
      text = line.substr(2);
    }
    const bool sectionBreak = text == "S";
    if (sectionBreak) text.clear();
    par->Content.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
    if (sectionBreak)
      AppendTag(par->Content, tcSectionBreak, 0);
    else if (hasMark)
      AppendTag(par->Content, tcSpecialChar, pcParEnd);
    par->RebuildPlainText();
    if (par == ctx.CurrentPar && hasMark && !sectionBreak) ctx.CurrentPar = ctx.Doc.AppendNewPar(stMain);
  }
  return true;
}

class DocLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDocReaders();
    RegisterDocReader(dfPlainText, LineReader);
  }
  void TearDown() override {
    ResetDocReaders();
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.File(name);
    testsupport::WriteFile(path, bytes);
    return path;
  }

  // The plain text of a paragraph with par ends as '|' and section breaks as '#'.
  static std::string Text(const TDoc& doc, std::int32_t index) {
    const TPar* par = doc.Par(index);
    std::string s;
    for (std::int32_t i = 0; i < par->CharCount(); ++i) {
      const char c = static_cast<char>(par->PlainText.Data()[i]);
      s += c == pcParEnd ? '|' : c == pcSectionBreak ? '#' : c;
    }
    return s;
  }

  testsupport::TempDir dir_;
  TRecordingPresenter presenter_;
  platform::TScopedService<platform::IMessageDialogPresenter> presenterScope_{platform::MessageDialogPresenterSlot,
                                                                             presenter_};
};

bool Contains(const std::vector<AnsiString>& texts, const std::string& part) {
  for (const auto& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

TEST(FormatSignatureTest, TableOfCases) {
  std::string write(384, '\0');
  write[0] = 0x31, write[1] = static_cast<char>(0xBE), write[4] = 0x00, write[5] = static_cast<char>(0xAB);
  write[96] = 1;
  std::string encrypted = std::string("987D Ttcad") + std::string(49, 'x');
  struct Case {
    std::string bytes;
    std::int64_t size;  // -1: the byte count
    bool rtf, write, encrypted;
  } cases[] = {
      {"{\\rtf", -1, false, false, false},           // five bytes are too few
      {"{\\rtf1", -1, true, false, false},
      {"{\\RtF1 ", -1, true, false, false},
      {"{\\rtx1", -1, false, false, false},
      {"{\\rt", 6, false, false, false},             // size says 6 but only 4 bytes are present
      {"", -1, false, false, false},
      {write, -1, false, true, false},
      {write.substr(0, 96) + std::string(288, '\0'), -1, false, true, false},  // no page count at 96
      {std::string(4, '\0') + write.substr(4), -1, false, false, false},       // no identification
      {write.substr(0, 4) + std::string(380, '\0'), -1, false, false, false},  // no tool word
      {write.substr(0, 383), -1, false, false, false},  // not a multiple of 128
      {write.substr(0, 97), 384, false, false, false},  // the word at 96 is not in the buffer
      {encrypted, -1, false, false, true},
      {encrypted.substr(0, 58), -1, false, false, false},
  };
  for (const Case& c : cases) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    const std::int64_t size = c.size < 0 ? static_cast<std::int64_t>(c.bytes.size()) : c.size;
    SCOPED_TRACE(c.bytes.substr(0, 12));
    EXPECT_EQ(HasRtfSignature(p, c.bytes.size(), size), c.rtf);
    EXPECT_EQ(HasWriteSignature(p, c.bytes.size(), size), c.write);
    EXPECT_EQ(HasEncryptedSignature(p, c.bytes.size(), size), c.encrypted);
  }
  const std::uint8_t text[] = {'a', '\t', '\r', '\n', 0x0C, 0x10, 0x1F, 0xFF};
  EXPECT_FALSE(HasBinaryBytes(text, sizeof text));
  for (std::uint8_t b : {0, 8, 17, 30}) EXPECT_TRUE(HasBinaryBytes(&b, 1)) << int(b);
}

// A compound file with one stream of 4096 bytes starting with head.
std::string CompoundFile(const std::u16string& streamName, const std::string& head) {
  std::string file(512 * 11, '\0');
  auto put32 = [&file](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>(v >> (8 * i));
  };
  const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  file.replace(0, 8, signature, 8);
  put32(0x18, 0x0003003E);
  put32(0x1C, 0x0009FFFE);  // byte order, sector shift 9
  put32(0x20, 6);
  put32(0x2C, 1);           // one allocation-table sector: sector 0
  put32(0x30, 1);           // directory: sector 1
  put32(0x38, 4096);
  put32(0x3C, 0xFFFFFFFE);
  put32(0x44, 0xFFFFFFFE);
  for (std::size_t i = 0; i < 109; ++i) put32(0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
  const std::size_t fat = 512, dir = 1024;
  for (std::size_t i = 0; i < 128; ++i) put32(fat + 4 * i, 0xFFFFFFFF);
  put32(fat, 0xFFFFFFFD);
  put32(fat + 4, 0xFFFFFFFE);
  for (std::uint32_t s = 2; s < 9; ++s) put32(fat + 4 * s, s + 1);
  put32(fat + 36, 0xFFFFFFFE);
  // Entries with their tree links: the root's child is the stream, which has no siblings.
  auto entry = [&](std::size_t at, const std::u16string& name, int type, std::uint32_t child, std::uint32_t start,
                   std::uint32_t size) {
    for (std::size_t i = 0; i < name.size(); ++i) file[at + 2 * i] = static_cast<char>(name[i]);
    put32(at + 68, 0xFFFFFFFF);
    put32(at + 72, 0xFFFFFFFF);
    put32(at + 76, child);
    file[at + 64] = static_cast<char>(2 * name.size() + 2);
    file[at + 66] = static_cast<char>(type);
    put32(at + 116, start);
    put32(at + 120, size);
  };
  entry(dir, u"Root Entry", 5, 1, 0xFFFFFFFE, 0);
  entry(dir + 128, streamName, 2, 0xFFFFFFFF, 2, 4096);
  file.replace(512 * 3, head.size(), head);
  return file;
}

std::string ZipOf(const testsupport::TempDir& dir, const std::vector<std::pair<std::string, std::string>>& entries) {
  TZipFile zip;
  zip.Open(dir.File("zip.tmp"));
  for (const auto& [name, content] : entries) zip.AddBlock(content.data(), content.size(), name);
  zip.Close();
  return testsupport::ReadFile(dir.File("zip.tmp"));
}

TEST_F(DocLoadTest, DetectionOfFiles) {
  const std::string docxTypes =
      "<Types><Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
  const std::string docx = ZipOf(dir_, {{"[Content_Types].xml", docxTypes}, {"word/document.xml", "<w/>"}});
  const std::string odt = ZipOf(dir_, {{"mimetype", "application/vnd.oasis.opendocument.text"}});
  const std::string ods = ZipOf(dir_, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}});
  std::string write(384, '\0');
  write[0] = 0x32, write[1] = static_cast<char>(0xBE), write[5] = static_cast<char>(0xAB), write[96] = 7;
  struct Case {
    const char* name;
    std::string bytes;
    TDocFormat detected;
    bool question;  // the binary-bytes question is asked
  } cases[] = {
      {"short.rtf", "{\\rtf", dfPlainText, false},
      {"doc.rtf", "{\\rtf1 x}", dfRtf, false},
      {"doc.wri", write, dfWrite, false},
      {"wri383.wri", write.substr(0, 383), dfPlainText, true},
      {"crypt.cod", std::string("987D Ttcad") + std::string(60, 'z'), dfEncrypted, false},
      {"pack.docx", std::string("PK\x03\x04", 4) + std::string(40, '\x01'), dfPlainText, true},
      {"real.docx", docx, dfWordDocx, false},
      {"real.odt", odt, dfOdt, false},
      {"sheet.ods", ods, dfPlainText, true},
      {"word.doc", CompoundFile(u"WordDocument", "\xEC\xA5\xC1\x00"), dfWordDoc, false},
      {"old.doc", CompoundFile(u"WordDocument", "\xEC\xA5\x64\x00"), dfPlainText, true},
      {"other.doc", CompoundFile(u"Workbook", "\xEC\xA5\xC1\x00"), dfPlainText, true},
  };
  // The folders in the temporary folder: a package's folder does not outlive the load.
  auto folders = [] {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(GetTempFolder(), ec)) n += e.is_directory() ? 1 : 0;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    presenter_.Texts.clear();
    TDoc doc(true);
    TDocOpeningOptions options;
    options.FileName = Write(c.name, c.bytes);
    const std::size_t foldersBefore = folders();
    const bool loaded = doc.Load(options);
    EXPECT_EQ(folders(), foldersBefore);
    const bool asked = Contains(presenter_.Texts, "does not seem to be a valid text document");
    EXPECT_EQ(asked, c.question);
    if (c.question) {  // answered No
      EXPECT_FALSE(loaded);
      EXPECT_EQ(options.Format, dfNotOpened);
      EXPECT_EQ(doc.FileHandle, -1);
    } else if (c.detected == dfPlainText) {
      EXPECT_TRUE(loaded);
      EXPECT_EQ(doc.Format, dfPlainText);
      EXPECT_TRUE(presenter_.Texts.empty());
    } else if (c.detected == dfEncrypted) {
      // Detected; no password given (the plain password services cancel): nothing is said.
      EXPECT_FALSE(loaded);
      EXPECT_EQ(options.Format, dfEncrypted);
      EXPECT_TRUE(presenter_.Texts.empty());
      EXPECT_EQ(doc.FileHandle, -1);
    } else if (c.detected != dfRtf || FindDocReader(dfRtf) == nullptr) {
      // No reader for the format in this build: detected, then refused with the message.
      EXPECT_FALSE(loaded);
      EXPECT_EQ(options.Format, c.detected);
      EXPECT_TRUE(Contains(presenter_.Texts, "Error opening document \"" + options.FileName + "\"."));
      EXPECT_EQ(doc.FileHandle, -1);
    }
  }
}

TEST_F(DocLoadTest, BinaryFileOpenedAsTextWhenConfirmed) {
  TDocOpeningOptions options;
  options.FileName = Write("bin.dat", std::string("ab\x01", 3));
  presenter_.Answers = {mrYes};
  {
    TDoc doc(true);
    EXPECT_TRUE(Load(doc, options));
    EXPECT_EQ(options.Format, dfPlainText);
  }
  // A preview asks nothing and opens it.
  TDoc preview(true);
  TDocOpeningOptions quiet;
  quiet.FileName = options.FileName;
  quiet.NoFormatQuestion = true;
  presenter_.Texts.clear();
  EXPECT_TRUE(Load(preview, quiet));
  EXPECT_TRUE(presenter_.Texts.empty());
}

TEST_F(DocLoadTest, WrongExpectedFormatAsksForDetection) {
  const std::string path = Write("plain.rtf", "not rtf\n");
  {
    TDoc doc(true);
    TDocOpeningOptions options;
    options.FileName = path;
    options.Format = dfRtf;
    EXPECT_FALSE(Load(doc, options));  // answered No
    EXPECT_EQ(options.Format, dfNotOpened);
    ASSERT_EQ(presenter_.Texts.size(), 1u);
    EXPECT_EQ(presenter_.Texts[0], "File \"" + path +
                                       "\" is not a valid file in format \"Rich Text Format\". Attempt to detect "
                                       "real format of the file?");
  }
  {
    TDoc doc(true);
    TDocOpeningOptions options;
    options.FileName = path;
    options.Format = dfRtf;
    presenter_.Answers = {mrYes};
    EXPECT_TRUE(Load(doc, options));
    EXPECT_EQ(options.Format, dfPlainText);
    EXPECT_EQ(Text(doc, 0), "not rtf|");
  }
  {
    TDoc doc(true);
    TDocOpeningOptions options;
    options.FileName = path;
    options.Format = dfRtf;
    options.NoFormatQuestion = true;  // previews: refused without a question
    presenter_.Texts.clear();
    EXPECT_FALSE(Load(doc, options));
    EXPECT_EQ(options.Format, dfNotOpened);
    EXPECT_TRUE(presenter_.Texts.empty());
  }
}

TEST_F(DocLoadTest, MemoryBlockIsNotDetected) {
  const std::string bytes = "{\\rtf1 looks like rtf}\nsecond";
  TDoc doc(true);
  TDocOpeningOptions options;
  options.Source = dsMemory;
  options.Buffer = bytes.data();
  options.Size = static_cast<std::int32_t>(bytes.size());
  options.Format = dfDetect;  // above 5: plain text, no detection
  ASSERT_TRUE(Load(doc, options));
  EXPECT_EQ(doc.Format, dfDetect);
  ASSERT_EQ(doc.ParCount(), 2);
  EXPECT_EQ(Text(doc, 0), "{\\rtf1 looks like rtf}|");
  EXPECT_EQ(Text(doc, 1), "second");  // a fragment: no mark added
  EXPECT_EQ(options.ParagraphCount, 1);  // the last paragraph has no mark
  EXPECT_TRUE(presenter_.Texts.empty());
  EXPECT_EQ(doc.FileHandle, -1);
}

TEST_F(DocLoadTest, CompletionOfTheLastParagraph) {
  struct Case {
    std::string text;
    bool whole;
    int pars;
    int count;
    std::string last;
  } cases[] = {
      {"a\nb\n", false, 2, 2, "b|"},  // the empty paragraph after the final mark is dropped
      {"a\nb", false, 2, 1, "b"},     // a fragment whose last paragraph has no mark
      {"a\nb", true, 2, 2, "b|"},     // a whole document gets the mark
      {"a\nS", true, 2, 2, "|"},      // a final section break becomes a paragraph mark
      {"a\nS", false, 2, 2, "#"},     // a fragment keeps it and counts it
      {"", true, 1, 1, "|"},
      {"", false, 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + (c.whole ? " whole" : " fragment"));
    TDocOpeningOptions options;
    options.Source = dsMemory;
    options.Buffer = c.text.data();
    options.Size = static_cast<std::int32_t>(c.text.size());
    options.Format = dfPlainText;
    options.WholeDocument = c.whole;
    TDoc doc2(true);
    ASSERT_TRUE(Load(doc2, options));
    EXPECT_EQ(doc2.ParCount(), c.pars);
    EXPECT_EQ(options.ParagraphCount, c.count);
    EXPECT_EQ(Text(doc2, doc2.ParCount() - 1), c.last);
    EXPECT_EQ(doc2.StoryCounts[stMain], doc2.ParCount());
  }
}

TEST_F(DocLoadTest, SideStoriesAreAppendedInOrder) {
  const std::string text = "main1\nF:note1\nmain2\nF:note2\n";
  TDoc doc(true);
  ASSERT_TRUE(LoadMemory(doc, text.data(), text.size(), dfPlainText, true));
  EXPECT_EQ(doc.StoryCounts[stMain], 2);
  EXPECT_EQ(doc.StoryCounts[stFootnotes], 2);
  EXPECT_EQ(doc.StoryCounts[stEndnotes], 0);
  ASSERT_EQ(doc.ParCount(), 4);
  EXPECT_EQ(Text(doc, 1), "main2|");
  EXPECT_EQ(Text(doc, 2), "note1|");
  EXPECT_EQ(Text(doc, 3), "note2|");
  for (std::int32_t i = 0; i < doc.ParCount(); ++i) EXPECT_EQ(doc.Par(i)->Index(), i);
}

TEST_F(DocLoadTest, ReaderFailures) {
  const std::string path = Write("bad.txt", "one\n!\n");
  TDoc doc(true);
  TDocOpeningOptions options;
  options.FileName = path;
  EXPECT_FALSE(Load(doc, options));
  ASSERT_EQ(presenter_.Texts.size(), 1u);  // shown once
  EXPECT_EQ(presenter_.Texts[0], "Error opening document \"" + path + "\".");
  EXPECT_EQ(doc.FileHandle, -1);  // not kept open after a failure

  // A reader that reports failure itself; memory sources fail silently.
  presenter_.Texts.clear();
  TDoc doc2(true);
  const std::string bytes = "x\n!\n";
  EXPECT_FALSE(LoadMemory(doc2, bytes.data(), bytes.size(), dfPlainText));
  const std::string fails = "x\n?\n";
  EXPECT_FALSE(LoadMemory(doc2, fails.data(), fails.size(), dfPlainText));
  EXPECT_TRUE(presenter_.Texts.empty());

  // No reader for the format.
  RegisterDocReader(dfPlainText, nullptr);
  TDoc doc3(true);
  TDocOpeningOptions again;
  again.FileName = Write("fine.txt", "fine\n");
  EXPECT_FALSE(Load(doc3, again));
  EXPECT_TRUE(Contains(presenter_.Texts, "Error opening document"));
}

TEST_F(DocLoadTest, MissingFileAsksRetryOrCancel) {
  TDoc doc(true);
  TDocOpeningOptions options;
  options.FileName = dir_.File("missing.rtf");
  presenter_.Answers = {mrRetry, mrCancel};
  EXPECT_FALSE(Load(doc, options));
  ASSERT_EQ(presenter_.Texts.size(), 2u);
  EXPECT_EQ(presenter_.Texts[0], "Cannot open file \"" + options.FileName + "\".");
  // A folder, a FIFO: not opened (and nothing blocks).
  const std::string fifo = dir_.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {dir_.Path(), fifo}) {
    TDoc other(true);
    EXPECT_FALSE(LoadFile(other, name));
  }
}

TEST_F(DocLoadTest, OpenFileStaysLockedAgainstOurOtherInstances) {
  const std::string path = Write("locked.txt", "text\n");
  TDoc first(true);
  ASSERT_TRUE(LoadFile(first, path));
  ASSERT_GE(first.FileHandle, 0);  // kept open
  // The lock is on the open file: another open of the file cannot take it.
  const int probe = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(probe, 0);
  EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
  ::close(probe);

  // A second load asks whether to make a copy; No fails with the format unchanged.
  TDoc second(true);
  TDocOpeningOptions options;
  options.FileName = path;
  EXPECT_FALSE(Load(second, options));
  EXPECT_EQ(options.Format, dfDetect);
  ASSERT_EQ(presenter_.Texts.size(), 1u);
  EXPECT_EQ(presenter_.Texts[0], "File \"" + path + "\" is used by another program. Make a copy?");

  // Yes reads a temporary copy, which is gone after the load; the handle is not kept.
  presenter_.Answers = {mrYes};
  TDoc third(true);
  TDocOpeningOptions copy;
  copy.FileName = path;
  ASSERT_TRUE(Load(third, copy));
  EXPECT_TRUE(third.Flag(dsOpenedAsCopy));
  EXPECT_EQ(third.FileHandle, -1);
  EXPECT_EQ(third.FileName, path);
  EXPECT_EQ(third.Props.FileSize, 0);
  EXPECT_EQ(Text(third, 0), "text|");

  // Batch work asks nothing and reads the copy at once.
  presenter_.Texts.clear();
  TDoc fourth(true);
  TDocOpeningOptions quiet;
  quiet.FileName = path;
  quiet.NoCopyQuestion = true;
  EXPECT_TRUE(Load(fourth, quiet));
  EXPECT_TRUE(presenter_.Texts.empty());
}

TEST_F(DocLoadTest, LockIsReleasedWithTheDocument) {
  const std::string path = Write("released.txt", "text\n");
  {
    TDoc first(true);
    ASSERT_TRUE(LoadFile(first, path));
    EXPECT_EQ(first.Props.FileSize, 5);
    EXPECT_EQ(first.FileName, path);
  }
  TDoc second(true);
  EXPECT_TRUE(LoadFile(second, path));
  EXPECT_FALSE(second.Flag(dsOpenedAsCopy));
  EXPECT_TRUE(presenter_.Texts.empty());
}

class TReadOnlyServices : public ILoadServices {
 public:
  std::uint16_t DispatcherFlags() override { return ddfReadOnly; }
};

TEST_F(DocLoadTest, ReadOnlyOpenIsNotKeptOpen) {
  TReadOnlyServices services;
  platform::TScopedService scoped(LoadServicesSlot, services);
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, Write("ro.txt", "ro\n")));
  EXPECT_TRUE(doc.Flag(dsReadOnly));
  EXPECT_EQ(doc.FileHandle, -1);
}

TEST_F(DocLoadTest, AFileWithoutWritePermissionOpensReadOnlyForEveryone) {
  // The superuser could open it for writing; it is read-only all the same, so that a save asks
  // for another name instead of replacing it.
  const std::string path = Write("no-write.txt", "kept\n");
  ::chmod(path.c_str(), 0444);
  {
    TDoc doc(true);
    ASSERT_TRUE(LoadFile(doc, path));
    EXPECT_TRUE(doc.Flag(dsReadOnly));
  }
  ::chmod(path.c_str(), 0644);
  TDoc writable(true);
  ASSERT_TRUE(LoadFile(writable, path));
  EXPECT_FALSE(writable.Flag(dsReadOnly));
}

TEST_F(DocLoadTest, LargeFileIsReadBlockByBlock) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
  ASSERT_GT(text.size(), 3 * ReadBlockSize);
  TDoc doc(true);
  TDocOpeningOptions options;
  options.FileName = Write("big.txt", text);
  ASSERT_TRUE(Load(doc, options));
  EXPECT_EQ(options.ParagraphCount, 20000);
  EXPECT_EQ(Text(doc, 19999), "line 19999|");
}

TEST_F(DocLoadTest, CaretIsRestoredOnlyWhenAsked) {
  const std::string text = "C:1,99\nab\ncd\nF:note\n";
  {
    TDoc doc(true);
    ASSERT_TRUE(LoadMemory(doc, text.data(), text.size(), dfPlainText, true));
    EXPECT_EQ(doc.Caret.Par, 0);
    EXPECT_EQ(doc.Caret.Offset, 0);
  }
  Options()->LoadSave.SaveCaretPos = true;
  {
    TDoc doc(true);
    ASSERT_TRUE(LoadMemory(doc, text.data(), text.size(), dfPlainText, true));
    EXPECT_EQ(doc.Caret.Par, 1);
    EXPECT_EQ(doc.Caret.Offset, 2);  // clamped to the paragraph's last character
  }
  const std::string far = "C:50,0\nab\nF:note\n";
  {
    TDoc doc(true);
    ASSERT_TRUE(LoadMemory(doc, far.data(), far.size(), dfPlainText, true));
    EXPECT_EQ(doc.Caret.Par, 1);  // the last paragraph of text and notes
  }
  {
    // A document with a window gets its caret through the caret placement.
    TDoc doc(false);
    ASSERT_TRUE(LoadMemory(doc, text.data(), text.size(), dfPlainText, true));
    EXPECT_EQ(doc.Caret.Par, 1);
    EXPECT_EQ(doc.Caret.Offset, 2);
    EXPECT_FALSE(doc.Flag(dsCaretUnplaced));
    EXPECT_TRUE(doc.Flag(dsDisplayEnabled));
    EXPECT_FALSE(doc.Flag(dsNoCaretScroll));
  }
}

TEST_F(DocLoadTest, SafeCopyWordsNeedATrustedRequest) {
  TDoc doc(true);
  TDocOpeningOptions plain;
  EXPECT_FALSE(TDocLoadContext(doc, plain).AllowSafeCopyWords());
  TDocOpeningOptions trusted;
  trusted.TrustedSource = true;
  EXPECT_TRUE(TDocLoadContext(doc, trusted).AllowSafeCopyWords());
  TDocOpeningOptions restoring;
  restoring.RestoringSafeCopy = true;
  EXPECT_TRUE(TDocLoadContext(doc, restoring).AllowSafeCopyWords());
}

TEST(DocLoadServicesTest, SmallHelpers) {
  EXPECT_EQ(NativePathSlashes("C:\\Docs\\\\a/b//c.rtf"), "C:/Docs/a/b/c.rtf");
  EXPECT_EQ(NativePathSlashes(""), "");
  EXPECT_EQ(NormalizeLanguageId(9), 1033);
  EXPECT_EQ(NormalizeLanguageId(100), 100);
  EXPECT_EQ(NormalizeLanguageId(0x0409), 0x0409);
  EXPECT_EQ(NormalizeLanguageId(0), 1033);  // the pinned user language, English (US)
  EXPECT_STREQ(DocFormatName(dfWrite), "Windows Write");
  EXPECT_STREQ(DocFormatName(dfDetect), "");
}

}  // namespace
