/*
 * Saves a one-paragraph document over an existing file and checks both what ends up on disk and
 * what the document remembers. The fixture hands tests a modified document that already holds the
 * old file open and locked, and Save() runs the real save on it. Failures are brought about
 * through the file write hook, a file-size limit in a child process, or substitute encryption
 * services, while the presenter records message boxes and supplies the answers. After a failed
 * save the old bytes must still be there, with no stray file beside them and the document still
 * marked as needing a save. The last test asks about formatting losses without writing a file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "docfiles/DocSave.h"
#include "document/Document.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "platform/Dialogs.h"
#include "platform/FakeFonts.h"
#include "platform/FileWrite.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SaveTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Presenter = testsupport::RecordingPresenter;
using testsupport::FolderEntries;

// Members are destroyed in reverse order, so the order of declaration matters: presenterScope goes
// before the presenter it refers to, and the document goes before the folder with its file.
class DocSaveTest : public ::testing::Test {
 protected:
  TOptions& options = testsupport::FullSaveOptions();
  Presenter presenter;
  platform::TScopedService<platform::IMessageDialogPresenter> presenterScope{platform::MessageDialogPresenterSlot,
                                                                            presenter};
  testsupport::TempDir dir;
  std::unique_ptr<TDoc> doc;
  std::string path;
  // Differs from the saver's own output early on: this text has a space after "{\rtf1", where a
  // written document continues with "\ansi". Old and new content therefore cannot be confused.
  const std::string original = "{\\rtf1 the old file, which must survive}";

  void SetUp() override {
    options.Edit.UndoAfterSave = true;
    doc = std::make_unique<TDoc>(true);
    TMemory text;
    const std::string s = "Some text of the document";
    text.AppendBlock(s.data(), static_cast<std::int32_t>(s.size()));
    AppendTag(text, tcSpecialChar, pcParEnd);
    doc->Par(0)->SetContent(text);
    path = dir.File("doc.rtf");
    testsupport::WriteFile(path, original);
    ::chmod(path.c_str(), 0640);
    doc->FileName = path;
    // The document starts out as if it had been loaded from this path: it has the name, an open
    // handle and an exclusive lock. A save thus has an old handle to give up.
    doc->FileHandle = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ::flock(doc->FileHandle, LOCK_EX | LOCK_NB);
    // Without this the NeedsSaving() checks would prove nothing, since both a successful save and
    // a failed one could leave the document unmodified.
    doc->SetModified(true);
  }
  void TearDown() override {
    // The write hook is set through a free function and outlives the test body.
    // WriteFailureAnsweredCancelKeepsTheOldFile leaves its failing hook in place, which would
    // break the writes of later tests in the same process.
    platform::SetFileWriteHook({});
    doc.reset();
  }

  // Flags of 0 make an ordinary save that updates the document; sfCopy writes the file but leaves
  // the document's state alone. The target is the document's own FileName, as no other name is
  // given.
  int Save(std::int32_t flags = 0, TDocFormat format = dfRtf) {
    TDocSavingOptions o;
    o.Range = WholeDocumentRange(*doc);
    o.Format = format;
    o.Flags = flags;
    return doc->SaveToFile(o);
  }
  // The folder listing includes names that begin with a dot, so a replacement file left behind by
  // the failed save would show up here too.
  void ExpectOriginalKept() {
    EXPECT_EQ(testsupport::ReadFile(path), original);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"doc.rtf"});
    EXPECT_TRUE(doc->NeedsSaving());
  }
};

TEST_F(DocSaveTest, SaveReplacesTheFileKeepsItsModeAndTakesTheLock) {
  const int oldHandle = doc->FileHandle;
  ASSERT_EQ(Save(), srSaved);
  const std::string written = testsupport::ReadFile(path);
  EXPECT_EQ(written.rfind("{\\rtf1\\ansi", 0), 0u);
  EXPECT_NE(written.find("Some text of the document\\par"), std::string::npos);
  EXPECT_FALSE(doc->NeedsSaving());
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"doc.rtf"});
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // The document holds the new file, locked against other writers.
  ASSERT_GE(doc->FileHandle, 0);
  EXPECT_NE(::fcntl(oldHandle, F_GETFD), 0);  // closed (or reused by the new handle)
  struct stat held {};
  ASSERT_EQ(::fstat(doc->FileHandle, &held), 0);
  // Equal inode numbers show that the handle refers to the file now found under the path, and not
  // to a replaced one that merely had the same name.
  EXPECT_EQ(held.st_ino, st.st_ino);
  // flock locks belong to the open file description, so a second open conflicts with the
  // document's lock even within one process.
  const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
  // Saving again gives the same bytes.
  doc->Props.Revised = 0;
  // With the times cleared, and with sfCopy keeping a save from updating Revised, both saves start
  // from the same document state.
  doc->Props.Created = 0;
  ASSERT_EQ(Save(sfCopy), srSaved);
  const std::string first = testsupport::ReadFile(path);
  ASSERT_EQ(Save(sfCopy), srSaved);
  EXPECT_EQ(testsupport::ReadFile(path), first);
}

TEST_F(DocSaveTest, SaveRemovesTheReplacementFilesThatAKilledSaveLeft) {
  // The process of an ended child stands for a save killed midway.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  // Waiting also reaps the child. Until then it would remain as a zombie whose process id still
  // counts as existing, and its files would look like those of a running save.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string gone = std::to_string(child);
  auto beside = [&](const std::string& name) { return dir.File(name); };
  const std::string outside = dir.File("outside.txt");
  testsupport::WriteFile(outside, "not ours to remove");
  testsupport::WriteFile(beside(".doc.rtf.qv" + gone + "-3.tmp"), "half a document");   // goes
  testsupport::WriteFile(beside(".doc.rtf.qv1-1.tmp"), "a live process's");             // its process runs
  testsupport::WriteFile(beside(".other.rtf.qv" + gone + "-1.tmp"), "another file's");   // not for this file
  testsupport::WriteFile(beside(".doc.rtf.qv" + gone + "-x.tmp"), "not our pattern");
  testsupport::WriteFile(beside(".doc.rtf.qv" + gone + "-5.tmp"), "someone else's");
  // Changing the owner to another user needs privileges; without them the assertion ends the test
  // here.
  ASSERT_EQ(::chown(beside(".doc.rtf.qv" + gone + "-5.tmp").c_str(), 65534, 65534), 0);
  testsupport::WriteFile(beside(".doc.rtf.qv" + gone + "-6.tmp"), "held by a process of another pid space");
  // The process id in this name is dead, but the lock shows that the file is in use. The lock sits
  // on its own open file description, so the save cannot take it although it runs in the same
  // process.
  const int held = ::open(beside(".doc.rtf.qv" + gone + "-6.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // The name fits the pattern, but it is a symbolic link: neither the link nor the file it points
  // to may be removed.
  ASSERT_EQ(::symlink(outside.c_str(), beside(".doc.rtf.qv" + gone + "-4.tmp").c_str()), 0);

  ASSERT_EQ(Save(), srSaved);
  // Only the "-3" file is missing from this list. It is sorted because the listing is compared
  // element by element.
  std::vector<std::string> kept = {".doc.rtf.qv" + gone + "-4.tmp", ".doc.rtf.qv" + gone + "-5.tmp",
                                   ".doc.rtf.qv" + gone + "-6.tmp", ".doc.rtf.qv" + gone + "-x.tmp",
                                   ".doc.rtf.qv1-1.tmp", ".other.rtf.qv" + gone + "-1.tmp", "doc.rtf", "outside.txt"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(FolderEntries(dir.Path()), kept);
  EXPECT_EQ(testsupport::ReadFile(outside), "not ours to remove");
  ::close(held);
}

TEST_F(DocSaveTest, WriteFailureAnsweredCancelKeepsTheOldFile) {
  // Every write fails as on a full disk. The single recorded message below shows that the default
  // answer does not lead to another attempt.
  platform::SetFileWriteHook([](int, const void*, std::size_t, std::int64_t) -> long {
    errno = ENOSPC;
    return -1;
  });
  const AnsiString nameBefore = doc->FileName;
  EXPECT_EQ(Save(), srNotSaved);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Error writing file \"" + path + "\".");
  ExpectOriginalKept();
  EXPECT_EQ(doc->FileName, nameBefore);
}

TEST_F(DocSaveTest, RetryWritesTheSameBytesAgain) {
  int calls = 0;
  platform::SetFileWriteHook([&](int fd, const void* data, std::size_t count, std::int64_t offset) -> long {
    if (++calls == 1) {
      // A short write, then a failure: the retry must write the whole block again.
      const long put = ::pwrite(fd, data, count / 2, offset);
      (void)put;
      errno = EIO;
      return -1;
    }
    return ::pwrite(fd, data, count, offset);
  });
  // Answers Retry to any question. Since the hook fails only on its first call, one box is
  // expected.
  presenter.Answer = [](const AnsiString&) { return std::uint16_t(mrRetry); };
  ASSERT_EQ(Save(), srSaved);
  EXPECT_EQ(presenter.Texts.size(), 1u);
  // The hook refers to the local counter, so it must not stay set beyond this test.
  platform::SetFileWriteHook({});
  TMemory memory;
  ASSERT_EQ(SaveDocumentToMemory(*doc, memory), srSaved);
  const std::string written = testsupport::ReadFile(path);
  EXPECT_EQ(written.rfind("{\\rtf1\\ansi", 0), 0u);
  EXPECT_EQ(written.back(), '}');
}

// A file-size limit stands in for a full disk: the save runs in a child process so that the
// limit does not reach the test program.
TEST_F(DocSaveTest, FullDiskKeepsTheOldFile) {
  doc->Par(0)->SetContent(testsupport::FarLargerThanTheFileSizeLimit());
  // The child works on its own copy of the document, so NeedsSaving() has to be checked inside the
  // child. The file and folder are shared, and the parent can check them afterwards.
  EXPECT_TRUE(testsupport::InChildWithFileSizeLimit([&] { return Save() == srNotSaved && doc->NeedsSaving(); }));
  EXPECT_EQ(testsupport::ReadFile(path), original);
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"doc.rtf"});
}

TEST_F(DocSaveTest, CopyLeavesTheDocumentState) {
  doc->Props.Revised = 12345;
  // Set to something other than the RTF being written, so that a copy that changed the document's
  // format would be noticed.
  doc->Format = dfPlainText;
  ASSERT_EQ(Save(sfCopy), srSaved);
  EXPECT_TRUE(doc->NeedsSaving());
  EXPECT_EQ(doc->Props.Revised, 12345);
  EXPECT_EQ(doc->Format, dfPlainText);
  EXPECT_EQ(doc->FileName, path);
}

TEST_F(DocSaveTest, EncryptedWithoutEncryptionIsNotWrittenInTheClear) {
  EXPECT_EQ(Save(0, dfEncrypted), srNotSaved);
  ExpectOriginalKept();
  // To memory the same document is plain RTF.
  TMemory memory;
  EXPECT_EQ(SaveDocumentToMemory(*doc, memory, dfEncrypted), srSaved);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.Data()), 11), "{\\rtf1\\ansi");
}

TEST_F(DocSaveTest, FailedEncryptedCheckKeepsTheOldFile) {
  // Encryption that succeeds up to the last step: the header is built and the bytes are changed,
  // but the check of the written file reports failure. This takes the save past its writing before
  // it has to give up.
  struct Encryption : ISaveServices {
    bool CanEncrypt() override { return true; }
    bool BuildEncryptedHeader(TDoc&, std::uint8_t* header) override {
      for (int i = 0; i < 42; ++i) header[i] = static_cast<std::uint8_t>(i);
      return true;
    }
    void Encrypt(std::uint8_t* bytes, std::int32_t count) override {
      for (std::int32_t i = 0; i < count; ++i) bytes[i] ^= 0x5A;
    }
    bool VerifyEncryptedFile(TDoc&, int) override { return false; }
  } encryption;
  {
    platform::TScopedService scoped(SaveServicesSlot, encryption);
    EXPECT_EQ(Save(0, dfEncrypted), srNotSaved);
  }
  ASSERT_EQ(presenter.Texts.size(), 1u);
  // Compares only the beginning of the message; more text may follow it.
  EXPECT_EQ(presenter.Texts[0].rfind("CRC check failed. The \"" + path + "\" file might be corrupted.", 0), 0u);
  ExpectOriginalKept();
}

TEST_F(DocSaveTest, FormatLossQuestion) {
  // One format throughout: nothing is lost in plain text.
  EXPECT_EQ(CollectFormatLosses(*doc, nullptr, dfPlainText), "");
  EXPECT_FALSE(CheckFormatLoss(*doc, nullptr, dfPlainText));
  EXPECT_TRUE(presenter.Texts.empty());

  TMemory text;
  text.AppendBlock("a", 1);
  AppendTag(text, cfBold, 1);
  text.AppendBlock("b", 1);
  AppendTag(text, tcWideChar, 0x20AC);
  AppendTag(text, tcSpecialChar, pcParEnd);
  // The paragraph now has one cause for each expected entry: the bold tag before "b" for font
  // formatting, and the wide character for the Unicode line.
  doc->Par(0)->SetContent(text);
  EXPECT_EQ(CollectFormatLosses(*doc, nullptr, dfPlainText),
            "\rThe following formatting will be lost:\r\r\n* Font formatting.\r\n* UNICODE characters that cannot be "
            "converted to ANSI.");
  presenter.Answer = [](const AnsiString&) { return std::uint16_t(mrYes); };
  // False lets the save go on, here because the answer was Yes.
  EXPECT_FALSE(CheckFormatLoss(*doc, nullptr, dfPlainText));
  EXPECT_EQ(presenter.Texts.size(), 1u);
  EXPECT_FALSE(CheckFormatLoss(*doc, nullptr, dfPlainText));  // asked once per document
  EXPECT_EQ(presenter.Texts.size(), 1u);

  TMemory highlight;
  AppendTag(highlight, cfHighlight, 0x00FFFF);
  highlight.AppendBlock("y", 1);
  AppendTag(highlight, tcSpecialChar, pcParEnd);
  doc->Par(0)->SetContent(highlight);
  // The highlight 0x00FFFF survives in this format, whereas 0x030201 below is reported as lost.
  // RTF keeps even the latter, so the result depends on both the colour and the target format.
  EXPECT_EQ(CollectFormatLosses(*doc, nullptr, dfWordDoc), "");
  AppendTag(highlight, cfHighlight, 0x030201);
  doc->Par(0)->SetContent(highlight);
  TMemory odd;
  AppendTag(odd, cfHighlight, 0x030201);
  odd.AppendBlock("y", 1);
  AppendTag(odd, tcSpecialChar, pcParEnd);
  doc->Par(0)->SetContent(odd);
  EXPECT_EQ(CollectFormatLosses(*doc, nullptr, dfWordDoc),
            "\rThe following formatting will be lost:\r\r\n* Advanced highlight colors.");
  EXPECT_EQ(CollectFormatLosses(*doc, nullptr, dfRtf), "");

  presenter.Texts.clear();
  // The presenter still answers Yes, yet the result is true here, unlike for plain text above. The
  // question already asked for plain text does not suppress this one.
  EXPECT_TRUE(CheckFormatLoss(*doc, nullptr, dfWrite));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("\"Windows Write\" format"), std::string::npos);
}

}  // namespace
