/*
 * Registers the program as handler for its file types, takes that back and uninstalls it, with the
 * effects confined to a temporary home folder and an in-memory registry. The fixture redirects the
 * XDG variables and the program location there and restores them afterwards. Registration leaves
 * traces in three places that have to agree: the desktop's default applications, installed
 * desktop, MIME and icon files, and registry values that remember the previous handler.
 * Unregistering relies on those values. The uninstall tests add an install log and a presenter
 * that answers the confirmation, then check which files and keys survive.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "foundation/DataFolders.h"
#include "foundation/FileAssoc.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "platform/Registry.h"
#include "resources/ProgramResources.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// lstat does not follow a final symbolic link, so a link counts as existing even when its target
// is gone.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Runs a command line of the shell for the test's checks; its first output line.
std::string FirstOutputLine(const std::string& command) {
  // Stays empty when the command cannot be started or prints nothing. A line is cut at 511
  // characters.
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[512];
    if (std::fgets(buffer, sizeof buffer, p)) out = buffer;
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Tools of the desktop may be absent on a test machine, and the checks that need them are then
// skipped. command -v succeeds when the shell can find the tool.
bool HaveTool(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// A user of their own: XDG folders in a temporary home, an empty in-memory registry and the
// program in home/bin.
class FileAssocTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  void SetUp() override {
    for (const auto& [name, sub] : {std::pair{"HOME", ""}, {"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_HOME", "/config"},
                                    {"XDG_DOCUMENTS_DIR", "/docs"}, {"XDG_CONFIG_DIRS", "/etc"}, {"XDG_DATA_DIRS", "/usr"}}) {
      // The old value is kept before it is overwritten. An unset variable is stored as nullopt,
      // apart from one set to an empty string, so that TearDown can unset it again.
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(name, (home_.Path() + sub).c_str(), 1);
    }
    platform::UseInMemoryRegistry();
    ASSERT_TRUE(CreateFolderPath(home_.File("bin")));
    SetProgramLocation(TProgramLocation{home_.File("bin/quorvell"), home_.File("bin/"), "", false});
  }
  void TearDown() override {
    // The process root goes first, while the environment and program location it ran under are
    // still in place.
    root_.reset();
    SetProgramLocation(TProgramLocation{});
    for (const auto& [name, value] : saved_)
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
  }
  std::string ClassesValue(const char* ext, const char* name) {
    platform::TRegistry reg(platform::HKEY_CLASSES_ROOT);
    if (!reg.OpenKey(std::string("\\") + ext, false)) return "<no key>";
    return reg.ReadString(name).value_or("<none>");
  }
  // The list of extensions the program has registered, with the same two markers as ClassesValue.
  std::string FileAssocValue() {
    platform::TRegistry reg(platform::HKEY_CURRENT_USER);
    if (!reg.OpenKey("\\Software\\Quorvell Word Processor\\Internal", false)) return "<no key>";
    return reg.ReadString("FileAssoc").value_or("<none>");
  }

  // Declared first and so destroyed last, after root_ and the saved values.
  TempDir home_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
  // Filled by the uninstall tests, which need a presenter to answer boxes; null in the others.
  std::unique_ptr<testsupport::ScopedProcessRoot> root_;
};

}  // namespace

TEST(VersionToNumberTest, PartsAreWeightedAndSaturate) {
  const struct {
    const char* text;
    std::int32_t number;
  } cases[] = {
      {"2", 20000000},           {"1.6", 10600000},        {"1.6.5.10", 10605010},
      {"1.6.5.10.7", 10605017},  {"1.x.5", 10005000},      {"", 0},
      {"1.6.5.10.7.3", 10605020}, {"99999999999999999999.1", 2147483647},
      {"-99999999999", -2147483647 - 1}, {"300.0", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(VersionToNumber(c.text), c.number) << c.text;
}

TEST(DesktopEntryTest, ExecArgumentsAreQuotedByTheDesktopEntryRules) {
  // The quotes are added even when nothing in the path needs them.
  EXPECT_EQ(QuoteDesktopExecArgument("/opt/q/quorvell"), "\"/opt/q/quorvell\"");
  // '"', '`', '$' and '\' take a backslash, '%' doubles; then every backslash is doubled again.
  EXPECT_EQ(QuoteDesktopExecArgument("/a b/\"q\"$x`\\%"), "\"/a b/\\\\\"q\\\\\"\\\\$x\\\\`\\\\\\\\%%\"");
  // The path has a space, so without quotes the desktop would split it into two arguments. %F is
  // where the desktop puts the chosen files.
  const AnsiString entry = DesktopEntryText("/opt/My Apps/quorvell");
  EXPECT_NE(entry.find("\nExec=\"/opt/My Apps/quorvell\" %F\n"), AnsiString::npos);
  // The print action is a group of its own and repeats the quoted command with -p.
  EXPECT_NE(entry.find("[Desktop Action print]\nName=Print\nExec=\"/opt/My Apps/quorvell\" -p %F\n"), AnsiString::npos);
  EXPECT_NE(entry.find("MimeType=application/rtf;application/x-quorvell-encrypted-document;"), AnsiString::npos);
}

TEST_F(FileAssocTest, RegisteringMakesTheProgramTheDefaultAndUnregisteringGivesThePreviousOneBack) {
  ASSERT_TRUE(CreateFolderPath(home_.File("config")));
  ASSERT_TRUE(CreateFolderPath(home_.File("data/applications")));
  // The earlier handler needs a desktop entry of its own, so that it can be found again as the
  // default after unregistering.
  WriteFile(home_.File("data/applications/writer.desktop"),
            "[Desktop Entry]\nType=Application\nName=Writer\nExec=true %F\nMimeType=application/rtf;\n");
  // xdg-mime takes a default only when its program exists.
  WriteFile(home_.File("bin/quorvell"), "#!/bin/sh\n");
  ASSERT_EQ(::chmod(home_.File("bin/quorvell").c_str(), 0700), 0);
  // This list records the user's default applications. The semicolon after the name is part of the
  // value and comes back unchanged in the comparisons below.
  WriteFile(home_.File("config/mimeapps.list"), "[Default Applications]\napplication/rtf=writer.desktop;\n");
  RegisterFileAssociations("");
  EXPECT_EQ(GetDefaultApplication("application/rtf"), "quorvell.desktop;");
  EXPECT_EQ(GetDefaultApplication("application/x-quorvell-sound-scheme"), "quorvell.desktop;");
  // Quorvell_Save holds the handler that was replaced and Quorvell_Last the class this program
  // set.
  EXPECT_EQ(ClassesValue(".rtf", "Quorvell_Save"), "writer.desktop;");
  EXPECT_EQ(ClassesValue(".rtf", "Quorvell_Last"), "Quorvell.Document");
  EXPECT_EQ(ClassesValue(".qrvp", "Quorvell_Last"), "Quorvell.DocumentProject");
  // A space follows every extension, the last one included.
  EXPECT_EQ(FileAssocValue(), ".rtf .cod .qrvp ");
  EXPECT_TRUE(Exists(home_.File("data/applications/quorvell.desktop")));
  EXPECT_TRUE(Exists(home_.File("data/mime/packages/quorvell.xml")));
  EXPECT_TRUE(Exists(home_.File("data/icons/hicolor/scalable/apps/quorvell.svg")));
  EXPECT_TRUE(Exists(home_.File("data/icons/hicolor/scalable/mimetypes/application-x-quorvell-spellchecker.svg")));
  if (HaveTool("desktop-file-validate")) {
    EXPECT_EQ(std::system(("desktop-file-validate " + home_.File("data/applications/quorvell.desktop")).c_str()), 0);
  }
  // This file is generated by update-mime-database from packages/quorvell.xml, so it is expected
  // only where the tool exists.
  if (HaveTool("update-mime-database")) {
    EXPECT_TRUE(Exists(home_.File("data/mime/application/x-quorvell-project.xml")));
  }
  // Registering again keeps the first previous handler.
  RegisterFileAssociations("");
  // By now the current default is quorvell.desktop. Saving that one would lose writer.desktop and
  // leave nothing to give back.
  EXPECT_EQ(ClassesValue(".rtf", "Quorvell_Save"), "writer.desktop;");
  if (HaveTool("xdg-mime")) {
    // xdg-mime finds the same files through the variables set in SetUp, which shows that other
    // programs see the change as well.
    EXPECT_EQ(FirstOutputLine("xdg-mime query default application/rtf"), "quorvell.desktop");
  } else {
    std::fprintf(stderr, "xdg-mime is not installed: the desktop's own query is not checked\n");
  }

  UnregisterFileAssociations();
  EXPECT_EQ(GetDefaultApplication("application/rtf"), "writer.desktop;");
  // This type had no handler before, so none is left afterwards.
  EXPECT_EQ(GetDefaultApplication("application/x-quorvell-sound-scheme"), "");
  EXPECT_EQ(ClassesValue(".rtf", "Quorvell_Save"), "<none>");
  EXPECT_EQ(ClassesValue(".rtf", "Quorvell_Last"), "<none>");
  // With no extension left the value itself is removed instead of staying behind empty.
  EXPECT_EQ(FileAssocValue(), "<none>");
  if (HaveTool("xdg-mime")) {
    EXPECT_EQ(FirstOutputLine("xdg-mime query default application/rtf"), "writer.desktop");
  }
}

TEST_F(FileAssocTest, ExtensionsAreNormalisedAndAnotherProgramsTakeOverStays) {
  // Yields .doc and .cod: the names are lowercased and get one leading dot, and the underscore
  // ends up in neither.
  RegisterFileAssociations("DOC_.Cod");
  EXPECT_EQ(ClassesValue(".doc", "Quorvell_Last"), "Quorvell.Document");
  EXPECT_EQ(ClassesValue(".cod", "Quorvell_Last"), "Quorvell.EncryptedDocument");
  EXPECT_EQ(GetDefaultApplication("application/msword"), "quorvell.desktop;");
  EXPECT_EQ(FileAssocValue(), ".doc .cod ");
  // Another program takes the type over after the registration.
  SetDefaultApplication("application/x-quorvell-encrypted-document", "other.desktop;");
  // A bare "COD" finds the entry for .cod. The previous handler is not put back because the
  // default is no longer this program's, but the records of the registration are still cleared.
  UnregisterFileType("COD");
  EXPECT_EQ(GetDefaultApplication("application/x-quorvell-encrypted-document"), "other.desktop;");
  EXPECT_EQ(ClassesValue(".cod", "Quorvell_Save"), "<none>");
  EXPECT_EQ(FileAssocValue(), ".doc ");
  UnregisterFileType("c");  // one character: ignored
  EXPECT_EQ(FileAssocValue(), ".doc ");
}

// CR LF, LF and a lone CR each end a line. Of the five lines two remain: those with another
// beginning are skipped, and so is a copy line without a path.
TEST(InstallLogTest, OnlyCopyAndFolderLinesCount) {
  const auto entries = ParseInstallLog("File Copy: /p/a\r\nMade Dir: /p/d\nother\rFile Copy: \n\x01\xff\x00");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_FALSE(entries[0].IsFolder);
  EXPECT_EQ(entries[0].Path, "/p/a");
  EXPECT_TRUE(entries[1].IsFolder);
  EXPECT_EQ(entries[1].Path, "/p/d");
}

TEST_F(FileAssocTest, UninstallRemovesWhatTheLogNamesInsideTheProgramFolderOnly) {
  testsupport::TRecordingPresenter presenter(6);  // Yes
  root_ = std::make_unique<testsupport::ScopedProcessRoot>(&presenter);
  const std::string bin = home_.File("bin/");
  ASSERT_TRUE(CreateFolderPath(bin + "data"));
  ASSERT_TRUE(CreateFolderPath(home_.File("elsewhere")));
  WriteFile(bin + "quorvell", "program");
  WriteFile(bin + "data/en.dic", "words");
  WriteFile(home_.File("outside.txt"), "keep");
  WriteFile(home_.File("elsewhere/target.txt"), "keep");
  // A path through this link starts with the program folder but leads to a file outside it, just
  // as ../outside.txt does in the log. Comparing the beginning of the text alone would delete both
  // kept files.
  ASSERT_EQ(::symlink(home_.File("elsewhere").c_str(), (bin + "link").c_str()), 0);
  // The folder is named before the file in it, so it is not yet empty when its line is reached
  // from the top.
  WriteFile(bin + "Install.log",
            "Made Dir: " + bin + "data\r\n"
            "File Copy: " + bin + "quorvell\r\n"
            "File Copy: " + bin + "data/en.dic\r\n"
            "File Copy: " + bin + "../outside.txt\r\n"
            "File Copy: " + bin + "link/target.txt\r\n");
  // The contents of the common data folder go with the program, while the user's documents folder
  // is kept and named in the closing message.
  const AnsiString common = GetDataFolder(dfkCommon);
  WriteFile(common + "cache.tmp", "x");
  WriteFile(GetDataFolder(dfkUserDocuments) + "mine.rtf", "x");
  {
    // The block closes these keys before the uninstall deletes them.
    platform::TRegistry reg(platform::HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvell Word Processor\\General", true));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Tarnwick, Inc.\\Quorvell.1_x\\General", true));
    platform::TRegistry machine(platform::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvell Word Processor", true));
  }
  UninstallProgram();
  EXPECT_FALSE(Exists(bin + "quorvell"));
  EXPECT_FALSE(Exists(bin + "data"));
  EXPECT_FALSE(Exists(bin + "Install.log"));
  EXPECT_TRUE(Exists(home_.File("outside.txt")));
  EXPECT_TRUE(Exists(home_.File("elsewhere/target.txt")));
  EXPECT_FALSE(Exists(common + "cache.tmp"));
  EXPECT_TRUE(Exists(GetDataFolder(dfkUserDocuments) + "mine.rtf"));
  {
    platform::TRegistry reg(platform::HKEY_CURRENT_USER);
    EXPECT_FALSE(reg.KeyExists("\\Software\\Quorvell Word Processor"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Tarnwick, Inc.\\Quorvell.1_x"));
    platform::TRegistry machine(platform::HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(machine.KeyExists("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvell Word Processor"));
  }
  // One box asks for confirmation and one reports the end.
  ASSERT_EQ(presenter.Texts.size(), 2u);
  EXPECT_EQ(presenter.Texts[0],
            "Are you sure that you want to completely remove Quorvell Word Processor from your computer?");
  EXPECT_EQ(presenter.Texts[1], "Uninstallation complete.\rYou might need to remove the following folder manually:\r\r" +
                                    GetDataFolder(dfkUserDocuments));
}

TEST_F(FileAssocTest, UninstallStopsOnNoAndOnALogThatCannotBeRead) {
  testsupport::TRecordingPresenter presenter(7);  // No
  root_ = std::make_unique<testsupport::ScopedProcessRoot>(&presenter);
  WriteFile(home_.File("bin/Install.log"), "File Copy: " + home_.File("bin/x") + "\n");
  WriteFile(home_.File("bin/x"), "x");
  // The log is valid and names bin/x, so the answer No is what saves the file.
  UninstallProgram();
  EXPECT_TRUE(Exists(home_.File("bin/x")));
  // With Yes the second run gets past the question and as far as the log.
  presenter.Answer = 6;
  presenter.Texts.clear();
  // One byte over the limit is enough for the log to be refused, and then nothing is deleted.
  WriteFile(home_.File("bin/Install.log"), std::string(MaxInstallLogSize + 1, '\xff'));
  UninstallProgram();
  ASSERT_EQ(presenter.Texts.size(), 2u);
  EXPECT_EQ(presenter.Texts[1], "Cannot open install log file (\"" + home_.File("bin/Install.log") + "\").\rUnable to uninstall.");
  EXPECT_TRUE(Exists(home_.File("bin/x")));
}

TEST_F(FileAssocTest, TheDocumentsDataFolderIsNotWipedWhenTheCommonFolderIsIt) {
  testsupport::TRecordingPresenter presenter(6);
  root_ = std::make_unique<testsupport::ScopedProcessRoot>(&presenter);
  // In portable mode both are the program folder.
  SetProgramLocation(TProgramLocation{home_.File("bin/quorvell"), home_.File("bin/"), "", true});
  // The log names nothing, so the letter could only be lost by clearing the common data folder,
  // which is also the documents folder here.
  WriteFile(home_.File("bin/Install.log"), "");
  WriteFile(home_.File("bin/letter.rtf"), "mine");
  UninstallProgram();
  EXPECT_TRUE(Exists(home_.File("bin/letter.rtf")));
}
