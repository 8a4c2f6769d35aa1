/*
 * Checks when an edited document gets a safe copy in the temporary folder, what that copy holds
 * and when it goes away. Each test types into a document loaded from Letter.rtf, calls
 * WriteSafeCopy directly and reads the outcome from the dsSafeCopyOpen flag, the copy's name and
 * the bytes on disk. The fixture moves TMPDIR to a folder of its own before loading, and a
 * process-wide write hook plays the full disk, so both are undone after each test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/Encrypt.h"
#include "docfiles/SaveCommands.h"
#include "document/Document.h"
#include "document/Operation.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "platform/FileWrite.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/SaveTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::Exists;
using testsupport::FileMode;

bool LockedByAnother(const std::string& path) { return testsupport::LockedAgainstOthers(path); }

// Zero stands for a file that cannot be examined. A copy replaced by a new file gets another inode
// under the same name, which is how the first test sees whether anything was written.
ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class SafeCopiesTest : public ::testing::Test {
 protected:
  TOptions& options = testsupport::FullSaveOptions();
  testsupport::TempDir dir{testsupport::OrdinaryFolder()};
  testsupport::TempDir temp;  // the program's temporary folder goes below it
  testsupport::RecordingPresenter presenter;
  platform::TScopedService<platform::IMessageDialogPresenter> presenterScope{
      platform::MessageDialogPresenterSlot, presenter};
  std::unique_ptr<TDoc> doc = std::make_unique<TDoc>(true);
  std::string path = dir.File("Letter.rtf");
  std::string savedTmpdir;
  bool hadTmpdir = false;

  void SetUp() override {
    options.LoadSave.CreateBackup = false;
    // The value is copied before setenv, which may invalidate the pointer that getenv returned.
    if (const char* t = std::getenv("TMPDIR")) {
      hadTmpdir = true;
      savedTmpdir = t;
    }
    ::setenv("TMPDIR", temp.Path().c_str(), 1);
    // The folder is reset after each change of TMPDIR, here and in TearDown, so that the next
    // look-up follows the new value.
    ResetTempFolder();
    testsupport::WriteFile(path, "{\\rtf1 Saved text.\\par}");
    ASSERT_TRUE(LoadFile(*doc, path));
  }
  void TearDown() override {
    // The hook goes first, so that destroying the document and the tests that follow write
    // normally again.
    platform::SetFileWriteHook({});
    doc.reset();
    if (hadTmpdir)
      ::setenv("TMPDIR", savedTmpdir.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    ResetTempFolder();
  }
  void FailWrites() {
    // Fails the way write does on a full disk: -1 with errno set to ENOSPC.
    platform::SetFileWriteHook([](int, const void*, std::size_t, std::int64_t) -> long {
      errno = ENOSPC;
      return -1;
    });
  }
};

TEST_F(SafeCopiesTest, APrivateLockedCopyThatGoesWithTheNextSave) {
  testsupport::TypeAtStart(*doc, "Unsaved ");
  const int ownHandle = doc->FileHandle;
  doc->WriteSafeCopy();
  ASSERT_TRUE(doc->Flag(dsSafeCopyOpen));
  const std::string copy = doc->SafeCopyName;
  EXPECT_EQ(copy.rfind(GetTempFolder(), 0), 0u);
  EXPECT_EQ(FileMode(copy), 0600u);
  EXPECT_EQ(FileMode(GetTempFolder()), 0700u);
  EXPECT_TRUE(LockedByAnother(copy));
  const std::string bytes = testsupport::ReadFile(copy);
  EXPECT_NE(bytes.find("Unsaved Saved text."), std::string::npos);
  // The copy carries the document's own path, which the restoring load in the next test turns back
  // into FileName.
  EXPECT_NE(bytes.find("autosavedorigname " + path), std::string::npos);
  EXPECT_FALSE(doc->Flag(dsSafeCopyStale));
  EXPECT_EQ(doc->SafeCopyMarker, doc->UndoIndex);
  // The document itself is untouched.
  EXPECT_EQ(doc->FileName, path);
  EXPECT_EQ(doc->FileHandle, ownHandle);
  EXPECT_TRUE(doc->NeedsSaving());
  EXPECT_EQ(testsupport::ReadFile(path), "{\\rtf1 Saved text.\\par}");

  // Nothing changed since: nothing written.
  const ino_t written = Inode(copy);
  doc->WriteSafeCopy();
  EXPECT_EQ(Inode(copy), written);
  // Changed again: the same file name with the new text.
  testsupport::TypeAtStart(*doc, "More ");
  doc->WriteSafeCopy();
  EXPECT_EQ(doc->SafeCopyName, copy);
  EXPECT_NE(testsupport::ReadFile(copy).find("More Unsaved"), std::string::npos);
  EXPECT_TRUE(LockedByAnother(copy));

  // A successful save makes the copy superfluous: file, flag, handle and marker are all reset
  // together.
  ASSERT_EQ(doc->Save(), scSaved);
  EXPECT_FALSE(Exists(copy));
  EXPECT_FALSE(doc->Flag(dsSafeCopyOpen));
  EXPECT_EQ(doc->SafeCopyHandle, -1);
  EXPECT_EQ(doc->SafeCopyMarker, NotSet);
}

TEST_F(SafeCopiesTest, ACopyOfACrashedRunLoadsUnderItsOriginalName) {
  // The child's memory is lost to the parent, so the copy's name travels through a file outside
  // the temporary folder.
  const std::string nameFile = dir.File("copy-name");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit runs no destructors, so nothing tidies the copy away, just as in a crash. Its lock ends
  // with the process, and the exit status tells the parent whether a copy was open.
  if (child == 0) {
    // The run changes the document, writes its safe copy and ends without saving or closing.
    testsupport::TypeAtStart(*doc, "Recovered ");
    doc->WriteSafeCopy();
    testsupport::WriteFile(nameFile, doc->SafeCopyName);
    ::_exit(doc->Flag(dsSafeCopyOpen) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string copy = testsupport::ReadFile(nameFile);
  ASSERT_TRUE(Exists(copy));
  // The parent's document still holds Letter.rtf and must let go before the restored one saves
  // under that name.
  doc.reset();

  TDoc restored(true);
  TDocOpeningOptions o;
  o.FileName = copy;
  o.Format = dfRtf;
  o.RestoringSafeCopy = true;
  o.WholeDocument = true;
  ASSERT_TRUE(restored.Load(o));
  EXPECT_EQ(restored.FileName, path);
  // The found file is adopted as the restored document's safe copy, so the save below removes it.
  EXPECT_TRUE(restored.Flag(dsSafeCopyOpen));
  EXPECT_TRUE(restored.NeedsSaving());
  ASSERT_EQ(restored.Save(), scSaved);
  EXPECT_NE(testsupport::ReadFile(path).find("Recovered Saved text."), std::string::npos);
  EXPECT_FALSE(Exists(copy));
}

TEST_F(SafeCopiesTest, AFailedWriteKeepsTheLastGoodCopyOrLeavesNone) {
  // The first copy fails: no file is left behind.
  testsupport::TypeAtStart(*doc, "First ");
  FailWrites();
  // Cancel ends the attempt; Retry would only meet the same failing hook.
  presenter.Answer = [](const AnsiString&) { return mrCancel; };
  doc->WriteSafeCopy();
  EXPECT_FALSE(doc->Flag(dsSafeCopyOpen));
  EXPECT_TRUE(doc->SafeCopyName.empty());
  EXPECT_TRUE(doc->Flag(dsSafeCopyStale));

  platform::SetFileWriteHook({});
  doc->WriteSafeCopy();
  ASSERT_TRUE(doc->Flag(dsSafeCopyOpen));
  const std::string copy = doc->SafeCopyName;
  const std::string good = testsupport::ReadFile(copy);
  // A later copy fails: the earlier one stays whole, open and locked.
  testsupport::TypeAtStart(*doc, "Second ");
  FailWrites();
  doc->WriteSafeCopy();
  EXPECT_EQ(doc->SafeCopyName, copy);
  EXPECT_EQ(testsupport::ReadFile(copy), good);
  EXPECT_TRUE(doc->Flag(dsSafeCopyOpen));
  EXPECT_TRUE(doc->Flag(dsSafeCopyStale));
  EXPECT_TRUE(LockedByAnother(copy));
}

TEST_F(SafeCopiesTest, NoCopyWhileSavingUnchangedOrForTheCollectingDocument) {
  struct Case {
    const char* what;
    int flag;
  } cases[] = {{"saving", dsSaving}, {"collecting document", dsClippyBank}};
  // Typed beforehand, so a copy is due and the flag of each case is all that holds it back.
  testsupport::TypeAtStart(*doc, "Changed ");
  for (const Case& c : cases) {
    TFlagScope scope(*doc, c.flag, true);
    doc->WriteSafeCopy();
    EXPECT_FALSE(doc->Flag(dsSafeCopyOpen)) << c.what;
  }
  // Clearing the flag by hand is enough to count as unchanged, although text was typed.
  doc->SetFlag(dsSafeCopyStale, false);
  doc->WriteSafeCopy();
  EXPECT_FALSE(doc->Flag(dsSafeCopyOpen)) << "unchanged";
}

TEST_F(SafeCopiesTest, AnEncryptedDocumentsCopyIsEncryptedWithItsPassword) {
  doc->Format = dfEncrypted;
  testsupport::TypeAtStart(*doc, "Secret ");
  // Without a password nothing is written, rather than the text in the clear.
  doc->WriteSafeCopy();
  EXPECT_FALSE(doc->Flag(dsSafeCopyOpen));
  // The whole folder is searched, so a half-written file would show too.
  EXPECT_TRUE(FindFilesRecursive(GetTempFolder(), "*").empty());

  // Password is kept in obscured form, while DecryptContainer below takes the plain phrase.
  doc->Password = GetEncryptionManager().ObscureText("pass phrase");
  doc->WriteSafeCopy();
  ASSERT_TRUE(doc->Flag(dsSafeCopyOpen));
  const std::string bytes = testsupport::ReadFile(doc->SafeCopyName);
  EXPECT_EQ(bytes.rfind("987D Ttcad", 0), 0u);
  EXPECT_EQ(bytes.find("Secret"), std::string::npos);
  AnsiString rtf;
  ASSERT_TRUE(DecryptContainer(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                               "pass phrase", rtf));
  EXPECT_NE(rtf.find("Secret Saved text."), AnsiString::npos);
  EXPECT_NE(rtf.find("autosavedorigname " + path), AnsiString::npos);
  EXPECT_FALSE(
      DecryptContainer(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "other", rtf));
}

}  // namespace
