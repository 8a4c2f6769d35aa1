/*
 * Tests the batch converter, from name matching up to whole runs over real files. The pattern and
 * target name tests call the helpers directly with tables of cases. The fixture tests write
 * sources into a temporary folder, list them with Job, run the conversion and then compare three
 * things: the report, the files on disk and the questions the recording host was asked. Job takes
 * its file list at the moment it is called, so the sources must be written before it.
 */
#include "formats/BatchConversion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/Encrypt.h"
#include "document/Document.h"
#include "formats/Formats.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The text goes in unescaped, so braces and backslashes in it would be read as RTF. The size \fs24
// is in half points, which makes 12 points.
std::string Rtf(const std::string& text) {
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 " + text + "\\par}";
}

// A host that answers from its fields and records what it was asked.
struct TRecordingHost : IBatchHost {
  void Progress(int number, int count, const AnsiString& file) override {
    ProgressTexts.push_back(BatchProgressText(number, count, file));
  }
  // An empty Password answers false, which is how a test plays a user who cancels. The question is
  // counted either way.
  bool AskPassword(AnsiString& password) override {
    ++PasswordQuestions;
    password = Password;
    return !Password.empty();
  }
  // The same answer is given each time, so the number of recorded targets shows whether a run went
  // on asking after an answer such as KeepAll.
  TBatchReplace AskReplace(const AnsiString& target) override {
    ReplaceQuestions.push_back(target);
    return Replace;
  }
  std::vector<AnsiString> ProgressTexts;
  std::vector<AnsiString> ReplaceQuestions;
  int PasswordQuestions = 0;
  AnsiString Password = "correct horse";
  TBatchReplace Replace = TBatchReplace::Keep;
};

class BatchConversionTest : public ::testing::Test {
 protected:
  BatchConversionTest() : root_(&presenter_) {
    RegisterFormats();
    src_ = dir_.File("src");
    dest_ = dir_.File("dest");
    fs::create_directories(src_);
  }
  void Put(const std::string& relative, const std::string& bytes) {
    fs::create_directories(fs::path(src_ + "/" + relative).parent_path());
    testsupport::WriteFile(src_ + "/" + relative, bytes);
  }
  // The base has no trailing slash and the files lie below it: with base "/t/src" the cut is at 7,
  // and "/t/src/A/b.doc" becomes "A/b.doc".
  std::vector<std::string> Relative(const std::vector<AnsiString>& files, const std::string& base) {
    std::vector<std::string> out;
    for (const AnsiString& f : files) out.push_back(f.substr(base.size() + 1));
    return out;
  }
  // The document holds its password in obscured form, and it must be set before the load that
  // needs it. A failed load returns a marker text, so the caller's comparison shows it.
  static std::string TextOf(const std::string& file, const AnsiString& password = AnsiString()) {
    TDoc doc(true);
    if (!password.empty()) doc.Password = GetEncryptionManager().ObscureText(password);
    if (!LoadFile(doc, file)) return "<not loaded>";
    AnsiString text;
    doc.GetParagraphRangeText(WholeDocumentRange(doc), text);
    return text;
  }
  TBatchJob Job(int target, bool subFolders = true) {
    TBatchJob job;
    job.SourceFolder = src_;
    job.TargetFolder = dest_;
    job.Target = target;
    job.Files = ListBatchFiles(src_, {"*.rtf", "*.doc", "*.docx", "*.txt"}, subFolders, dest_);
    return job;
  }

  // Declared before root_, which is given its address, so the presenter is built first and
  // destroyed last.
  testsupport::TRecordingPresenter presenter_;
  testsupport::ScopedProcessRoot root_;
  testsupport::TempDir dir_;
  std::string src_, dest_;
};

TEST(BatchPatternTest, ExtensionsMatchExactlyIgnoringCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // The last extension decides and needs a name before it: ".doc" alone fails. A line break in a
  // name is an ordinary character.
  const Case cases[] = {
      {"a.doc", "*.doc", true},      {"A.DOC", "*.doc", true},     {"a.docx", "*.doc", false},
      {"a.doc.bak", "*.doc", false}, {"doc", "*.doc", false},      {".doc", "*.doc", false},
      {"a.rtf.txt", "*.txt", true},  {"-x\nname.rtf", "*.rtf", true}, {"anything", "*", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesBatchPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST(BatchPatternTest, TargetNamesKeepTheFoldersBelowTheSource) {
  struct Case {
    const char* file;
    int target;
    const char* expected;
  };
  // The source prefix is exchanged for the target folder without doubling its slash. A dot in a
  // folder name (x.y) is no extension, and neither is a leading dot, so ".rc" becomes ".rc.epub".
  const Case cases[] = {
      {"/s/A/b.doc", 2, "/t/A/b.docx"},
      {"/s/a.rtf", 4, "/t/a.txt"},
      {"/s/x.y/noext", 0, "/t/x.y/noext.rtf"},
      {"/s/-lead\nline.docx", 3, "/t/-lead\nline.cod"},
      {"/s/.rc", 5, "/t/.rc.epub"},
  };
  for (const Case& c : cases) EXPECT_EQ(BatchTargetName("/s", c.file, "/t/", c.target), c.expected) << c.file;
}

TEST(BatchPatternTest, TheEpubTargetWaitsForItsWriter) {
  // The writer is shared by the whole process, so it is kept here and put back at the end. Without
  // that, a later e-book conversion in the same run would find no writer.
  const TBatchEbookWriter writer = BatchEbookWriter();
  EXPECT_NE(writer, nullptr);  // the e-book export
  SetBatchEbookWriter(nullptr);
  EXPECT_FALSE(BatchTargetAvailable(BatchEpubTarget));
  EXPECT_TRUE(BatchTargetAvailable(FindBatchTarget("docx")));
  EXPECT_EQ(FindBatchTarget("nope"), -1);
  SetBatchEbookWriter([](TDoc&, const AnsiString&) { return true; });
  EXPECT_TRUE(BatchTargetAvailable(BatchEpubTarget));
  SetBatchEbookWriter(writer);
}

TEST_F(BatchConversionTest, SearchSkipsHiddenNamesLinksToFoldersAndTheTargetFolder) {
  Put("top.rtf", Rtf("top"));
  Put("A/b.doc", "x");
  Put("A/c.docx", "x");
  Put("A/B/deep.RTF", "x");
  Put(".hidden/h.rtf", "x");
  Put(".dot.rtf", "x");
  Put("dest/out.rtf", "x");
  fs::create_directories(dir_.File("outside"));
  testsupport::WriteFile(dir_.File("outside/o.rtf"), "x");
  // The link resolves from its own folder, src/A/B. A search that followed it would go round
  // A/B/loop/B/loop.
  fs::create_directory_symlink("..", src_ + "/A/B/loop");   // a loop back to A
  fs::create_directory_symlink(dir_.File("outside"), src_ + "/out");
  fs::create_symlink(src_ + "/top.rtf", src_ + "/linked.rtf");  // a link to a file is a file

  // "A/c.docx" is missing because "*.doc" takes the whole extension, and "deep.RTF" is there
  // because case is ignored.
  EXPECT_EQ(Relative(ListBatchFiles(src_, {"*.rtf", "*.doc"}, true, src_ + "/dest"), src_),
            (std::vector<std::string>{"A/B/deep.RTF", "A/b.doc", "linked.rtf", "top.rtf"}));
  EXPECT_EQ(Relative(ListBatchFiles(src_, {"*.rtf"}, false), src_),
            (std::vector<std::string>{"linked.rtf", "top.rtf"}));
  // Sub-folders are searched before the folder's own files.
  std::vector<AnsiString> found;
  FindBatchFiles(src_, "*.rtf", true, found, src_ + "/dest");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].substr(src_.size() + 1), "A/B/deep.RTF");
}

TEST_F(BatchConversionTest, ConvertsIntoTheSameSubFoldersAndGoesOnAfterFailures) {
  Put("one.rtf", Rtf("First document"));
  Put("A/b.rtf", Rtf("In a sub folder"));
  Put("A/-dash\nnewline.rtf", Rtf("Odd name"));
  // The length is passed because the literal holds zero bytes; without it the string would end at
  // the first of them. The start looks like a ZIP entry, the rest is not one.
  Put("damaged.docx", std::string("PK\x03\x04\x14\0\0\0", 8) + "broken zip");
  Put("vanishing.rtf", Rtf("Gone"));
  TBatchJob job = Job(2);
  ASSERT_EQ(job.Files.size(), 5u);
  // Removed after the listing, so the job still names a file that is gone when the run reaches it.
  fs::remove(src_ + "/vanishing.rtf");

  TRecordingHost host;
  const TBatchReport report = RunBatchConversion(job, host);
  EXPECT_FALSE(report.Cancelled);
  EXPECT_EQ(report.Count(TBatchOutcome::Converted), 3);
  EXPECT_EQ(report.Count(TBatchOutcome::Failed), 1);
  EXPECT_EQ(report.Count(TBatchOutcome::Skipped), 1);
  EXPECT_EQ(TextOf(dest_ + "/one.docx"), "First document");
  EXPECT_EQ(TextOf(dest_ + "/A/b.docx"), "In a sub folder");
  EXPECT_EQ(TextOf(dest_ + "/A/-dash\nnewline.docx"), "Odd name");
  EXPECT_FALSE(fs::exists(dest_ + "/damaged.docx"));
  EXPECT_NE(report.Summary().find("Failed: " + src_ + "/damaged.docx"), AnsiString::npos);
  EXPECT_NE(report.Summary().find("Skipped: " + src_ + "/vanishing.rtf"), AnsiString::npos);
  // Five files give four texts, yet the count in the text stays 5, the length of the list. The
  // text names the file without its folder.
  ASSERT_EQ(host.ProgressTexts.size(), 4u);
  EXPECT_EQ(host.ProgressTexts[0], "Converting document 1 of 5 (-dash\nnewline.rtf) ...");
}

TEST_F(BatchConversionTest, TheEpubTargetWritesABookWithTheDocumentsText) {
  Put("book.rtf", Rtf("A chapter of text"));
  TBatchJob job = Job(BatchEpubTarget);
  TRecordingHost host;
  const TBatchReport report = RunBatchConversion(job, host);
  ASSERT_EQ(report.Count(TBatchOutcome::Converted), 1) << report.Summary();
  const std::string book = testsupport::ReadFile(dest_ + "/book.epub");
  // A ZIP package whose first entry is the stored mimetype.
  ASSERT_GT(book.size(), 58u);
  EXPECT_EQ(book.substr(0, 2), "PK");
  // A ZIP local header takes 30 bytes, so the name starts at 30. With its 8 characters and no
  // extra field the content starts at 38, and its 20 characters end at 58.
  EXPECT_EQ(book.substr(30, 8), "mimetype");
  EXPECT_EQ(book.substr(38, 20), "application/epub+zip");
}

TEST_F(BatchConversionTest, AnExistingTargetIsReplacedOnlyWhenTheHostAgrees) {
  Put("a.rtf", Rtf("New a"));
  Put("b.rtf", Rtf("New b"));
  fs::create_directories(dest_);
  testsupport::WriteFile(dest_ + "/a.txt", "old a");
  testsupport::WriteFile(dest_ + "/b.txt", "old b");
  struct Case {
    TBatchReplace answer;
    std::string a, b;
    int questions;
    bool cancelled;
  };
  // The cases share the two files in the target folder, so ReplaceAll must stay last: it
  // overwrites the old texts the other cases expect.
  const Case cases[] = {
      {TBatchReplace::Keep, "old a", "old b", 2, false},
      {TBatchReplace::KeepAll, "old a", "old b", 1, false},
      {TBatchReplace::Cancel, "old a", "old b", 1, true},
      {TBatchReplace::ReplaceAll, "New a", "New b", 1, false},
  };
  for (const Case& c : cases) {
    TRecordingHost host;
    host.Replace = c.answer;
    const TBatchReport report = RunBatchConversion(Job(4), host);
    // Only the start is compared, which leaves room for a line end after the written text.
    EXPECT_EQ(testsupport::ReadFile(dest_ + "/a.txt").substr(0, c.a.size()), c.a);
    EXPECT_EQ(testsupport::ReadFile(dest_ + "/b.txt").substr(0, c.b.size()), c.b);
    EXPECT_EQ(static_cast<int>(host.ReplaceQuestions.size()), c.questions);
    EXPECT_EQ(report.Cancelled, c.cancelled);
  }
}

TEST_F(BatchConversionTest, TheSourceItselfIsNeverTheTarget) {
  Put("same.docx", "x");
  TRecordingHost host;
  // With this answer an untouched file cannot be explained by the host having refused.
  host.Replace = TBatchReplace::ReplaceAll;
  TBatchJob job = Job(2);
  job.TargetFolder = src_;
  const TBatchReport report = RunBatchConversion(job, host);
  ASSERT_EQ(report.Items.size(), 1u);
  EXPECT_EQ(report.Items[0].Outcome, TBatchOutcome::Skipped);
  EXPECT_EQ(testsupport::ReadFile(src_ + "/same.docx"), "x");
}

TEST_F(BatchConversionTest, EncryptedTargetsAskThePasswordOnceAndACancelEndsTheRun) {
  Put("a.rtf", Rtf("Secret a"));
  Put("b.rtf", Rtf("Secret b"));
  TRecordingHost host;
  const TBatchReport report = RunBatchConversion(Job(3), host);
  EXPECT_EQ(host.PasswordQuestions, 1);
  EXPECT_EQ(report.Count(TBatchOutcome::Converted), 2);
  EXPECT_EQ(TextOf(dest_ + "/b.cod", host.Password), "Secret b");

  // Clears the first run's targets, so that no question about replacing comes up and a.cod can
  // only come from the second run.
  fs::remove_all(dest_);
  TRecordingHost cancelling;
  cancelling.Password.clear();
  const TBatchReport cancelled = RunBatchConversion(Job(3), cancelling);
  EXPECT_TRUE(cancelled.Cancelled);
  EXPECT_FALSE(fs::exists(dest_ + "/a.cod"));
}

}  // namespace
