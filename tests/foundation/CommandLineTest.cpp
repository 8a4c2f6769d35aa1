/*
 * Checks how program parameters are sorted into switches, switch values and document paths, and
 * which mode results. A TCommandLineScope supplies the parameters and ParseCommandLine fills the
 * shared results: CommandLineFiles, CommandLineSwitchArgs and CommandLineMode. The lookups
 * IsCommandLineSwitchSet and GetCommandLineSwitchValue are then asked about the same run. Because
 * the results are global, each test goes through a scope, which puts the earlier state back when
 * it ends.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CharClasses.h"
#include "foundation/CommandLine.h"
#include "platform/Locale.h"

namespace {

using Args = std::vector<AnsiString>;

// Normalises by text alone, so the named files need not exist.
std::string InCwd(const std::string& name) {
  return (std::filesystem::current_path() / name).lexically_normal().string();
}

class CommandLineTest : public ::testing::Test {
 protected:
  void Parse(Args args) {
    // The old scope ends before the next begins. A scope gives back the run it replaced, so
    // overlapping ones would restore in the wrong order.
    commandLine_.reset();
    commandLine_.emplace(std::move(args));
    ParseCommandLine();
  }
  std::optional<TCommandLineScope> commandLine_;
};

}  // namespace

TEST(CommandLineSwitches, ShortAndLongNamesWithEitherPrefixAnyCase) {
  // The position in both arrays is the switch's index, which is what SwitchIndexOfName is compared
  // with. A new switch needs an entry at the same place in each, since the loop runs to
  // CommandLineSwitchCount.
  const char* shortNames[] = {"p",   "pt",  "npd", "n",  "r",     "m",   "dls", "lsi", "lsr",
                              "dss", "ssi", "ssr", "fs", "assoc", "sfn", "sd",  "ui"};
  const char* longNames[] = {"Print",
                             "PrintTo",
                             "NoPrintDialog",
                             "DontCreateNewDoc",
                             "Restored",
                             "Maximized",
                             "DontLoadSettings",
                             "LoadSettingsFromIni",
                             "LoadSettingsFromReg",
                             "DontSaveSettings",
                             "SaveSettingsToIni",
                             "SaveSettingsToReg",
                             "FullScreen",
                             "Associate",
                             "SettingsFileName",
                             "ShutDown",
                             "Uninstall"};
  for (int i = 0; i < CommandLineSwitchCount; ++i) {
    const std::string s = shortNames[i], l = longNames[i];
    std::string upper = l;
    // toupper is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& name : {"-" + s, "/" + s, "-" + l, "/" + l, "-" + upper, s, l})
      EXPECT_EQ(SwitchIndexOfName(name), i) << name;
  }
  EXPECT_EQ(SwitchIndexOfName("/PrintTo"), SwitchIndexOfName("-pt"));
  EXPECT_EQ(SwitchIndexOfName("-zz"), NoSwitch);
  EXPECT_EQ(SwitchIndexOfName("-Prin"), NoSwitch);  // no prefix matching
  EXPECT_EQ(SwitchIndexOfName("-Prints"), NoSwitch);
  EXPECT_EQ(SwitchIndexOfName("-"), NoSwitch);
  EXPECT_EQ(SwitchIndexOfName(""), NoSwitch);
}

TEST(CommandLineSwitches, SlashIntroducesASwitchOnlyForASwitchName) {
  EXPECT_TRUE(IsSwitchParam("-anything"));  // "-" always does, known or not
  EXPECT_TRUE(IsSwitchParam("-"));
  EXPECT_TRUE(IsSwitchParam("/PRINT"));
  EXPECT_TRUE(IsSwitchParam("/sfn"));
  EXPECT_FALSE(IsSwitchParam("/tmp"));
  // The whole text after the slash has to be a switch name; a path whose last part is "p" stays a
  // path.
  EXPECT_FALSE(IsSwitchParam("/home/user/p"));
  EXPECT_FALSE(IsSwitchParam("/zz"));
  EXPECT_FALSE(IsSwitchParam("doc.rtf"));
  EXPECT_FALSE(IsSwitchParam(""));
}

TEST_F(CommandLineTest, SettingsFileNameThenDocument) {
  Parse({"-sfn", "my.ini", "letter.rtf"});
  // The switch takes the next parameter as its value, so my.ini does not count as a document and
  // only letter.rtf is made absolute.
  EXPECT_EQ(CommandLineFiles, Args{InCwd("letter.rtf")});
  EXPECT_EQ(CommandLineSwitchArgs, (Args{"-sfn", "my.ini"}));
  EXPECT_EQ(CommandLineMode, clmFiles);
  EXPECT_TRUE(IsCommandLineSwitchSet(swSettingsFileName));
  EXPECT_EQ(GetCommandLineSwitchValue(swSettingsFileName, "Quorvell.ini"), "my.ini");  // stays bare
  EXPECT_EQ(GetCommandLineSwitchValue(swShutDown, "none"), "none");
}

TEST_F(CommandLineTest, LongPrintNameInCapitalsAfterASlash) {
  Parse({"/PRINT", "a.rtf", "/abs/dir/b.rtf"});
  // One print switch covers all the documents after it, and the second is a document although it
  // starts with a slash.
  EXPECT_EQ(CommandLineFiles, (Args{InCwd("a.rtf"), "/abs/dir/b.rtf"}));
  EXPECT_EQ(CommandLineMode, clmPrint);
  EXPECT_EQ(CommandLineSwitchArgs, Args{"/PRINT"});
  EXPECT_TRUE(IsCommandLineSwitchSet(swPrint));
}

TEST_F(CommandLineTest, PrintToTakesOnlyTheSecondParameter) {
  // The document is taken and the rest is dropped: neither the printer, the driver nor the
  // trailing -p reaches the files or the switch arguments.
  Parse({"-pt", "report.rtf", "Office Printer", "winspool", "-p"});
  EXPECT_EQ(CommandLineFiles, Args{InCwd("report.rtf")});
  EXPECT_EQ(CommandLineMode, clmPrint);
  EXPECT_TRUE(CommandLineSwitchArgs.empty());

  Parse({"-PrintTo", ""});
  EXPECT_TRUE(CommandLineFiles.empty());
  EXPECT_EQ(CommandLineMode, clmNone);
}

TEST_F(CommandLineTest, ValueSwitchAsTheLastParameter) {
  Parse({"a.rtf", "-ui"});
  EXPECT_EQ(CommandLineFiles, Args{InCwd("a.rtf")});
  EXPECT_EQ(CommandLineSwitchArgs, Args{"-ui"});
  // With nothing after it the switch still counts as set, but it has no value, so the lookup
  // returns the caller's default.
  EXPECT_TRUE(IsCommandLineSwitchSet(swUninstall));
  EXPECT_EQ(GetCommandLineSwitchValue(swUninstall, "default"), "default");
}

TEST_F(CommandLineTest, UnknownSwitchIsCarriedButSelectsNothing) {
  // An unknown switch takes no value: -Restored right after -zz is still recognised as a switch of
  // its own.
  Parse({"-zz", "-Restored", "a.rtf", "-x=1"});
  EXPECT_EQ(CommandLineSwitchArgs, (Args{"-zz", "-Restored", "-x=1"}));
  EXPECT_EQ(CommandLineFiles, Args{InCwd("a.rtf")});
  EXPECT_EQ(CommandLineMode, clmFiles);
  for (int i = 0; i < CommandLineSwitchCount; ++i) EXPECT_EQ(IsCommandLineSwitchSet(i), i == swRestored) << i;
  // Indexes just outside the range on either side answer false.
  EXPECT_FALSE(IsCommandLineSwitchSet(-1));
  EXPECT_FALSE(IsCommandLineSwitchSet(CommandLineSwitchCount));
}

TEST_F(CommandLineTest, SwitchesWithoutDocumentsGiveNoMode) {
  Parse({"-n", "-dls", "-assoc", "rtf_cod"});
  EXPECT_TRUE(CommandLineFiles.empty());
  EXPECT_EQ(CommandLineMode, clmNone);
  // The value of -assoc goes with the switch arguments, not the files, so there is still no
  // document to select a mode.
  EXPECT_EQ(GetCommandLineSwitchValue(swAssociate, ""), "rtf_cod");
  EXPECT_EQ(CommandLineSwitchArgs, (Args{"-n", "-dls", "-assoc", "rtf_cod"}));

  Parse({});
  EXPECT_EQ(CommandLineMode, clmNone);
  EXPECT_TRUE(CommandLineSwitchArgs.empty());
}

// A value is never read as a switch: neither by the parse nor by the lookups, and it stays one
// argument of its own for a new start of the program.
TEST_F(CommandLineTest, ValueCannotSmuggleInASwitch) {
  Parse({"-sfn", "-p", "a.rtf"});
  EXPECT_FALSE(IsCommandLineSwitchSet(swPrint));
  EXPECT_EQ(CommandLineMode, clmFiles);
  EXPECT_EQ(GetCommandLineSwitchValue(swSettingsFileName, ""), "-p");

  // The value contains quotes, spaces and the text of a switch. It must come back as the same
  // single element, neither split nor matched against switch names.
  Parse({"-sd", "x\" -dls \"y", "-sfn", "/tmp/a b.ini"});
  EXPECT_FALSE(IsCommandLineSwitchSet(swDontLoadSettings));
  EXPECT_EQ(CommandLineSwitchArgs, (Args{"-sd", "x\" -dls \"y", "-sfn", "/tmp/a b.ini"}));
  EXPECT_EQ(GetCommandLineSwitchValue(swSettingsFileName, ""), "/tmp/a b.ini");

  // An empty value is kept, so that the switch after it does not become the value.
  Parse({"-sfn", "", "-p", "a.rtf"});
  EXPECT_EQ(CommandLineSwitchArgs, (Args{"-sfn", "", "-p"}));
  // An empty value that was given differs from a missing one: the default "d" is not used.
  EXPECT_EQ(GetCommandLineSwitchValue(swSettingsFileName, "d"), "");
  EXPECT_TRUE(IsCommandLineSwitchSet(swPrint));
  EXPECT_EQ(CommandLineMode, clmPrint);
}

TEST_F(CommandLineTest, DocumentPathsAreMadeAbsolute) {
  // Four parameters give three paths, because the empty one is skipped.
  Parse({"./sub/../a.rtf", "/srv/docs/./b.rtf", "", "c d.rtf"});
  EXPECT_EQ(CommandLineFiles, (Args{InCwd("a.rtf"), "/srv/docs/b.rtf", InCwd("c d.rtf")}));
  EXPECT_EQ(ExpandCommandLinePath(""), "");
  EXPECT_EQ(ExpandCommandLinePath("/a/b/../c"), "/a/c");
}

TEST_F(CommandLineTest, ParseBuildsTheCharTablesForTheUserLanguage) {
  // The language is set before Parse because the parse builds the tables from it. The second half
  // switches to 0x0409 and parses again, which also leaves the tables built for that language.
  platform::SetUserDefaultLanguage(0x2C0A);  // Spanish (Argentina)
  Parse({});
  EXPECT_TRUE(IsWordSeparator(0xBF));
  platform::SetUserDefaultLanguage(0x0409);
  Parse({});
  EXPECT_FALSE(IsWordSeparator(0xBF));
}

TEST_F(CommandLineTest, AScopeHoldsItsParametersAndGivesTheRunBeforeItBack) {
  Parse({"-p", "a.rtf"});
  {
    // Opening a scope already shows its parameters and clears the results; they fill only once
    // ParseCommandLine runs.
    TCommandLineScope inner({"-n"});
    EXPECT_EQ(CommandLineParams(), Args{"-n"});
    EXPECT_TRUE(CommandLineFiles.empty());
    EXPECT_TRUE(CommandLineSwitchArgs.empty());
    EXPECT_EQ(CommandLineMode, clmNone);
    ParseCommandLine();
    EXPECT_EQ(CommandLineSwitchArgs, Args{"-n"});
  }
  // The outer results return when the inner scope closes, with no new parse.
  EXPECT_EQ(CommandLineParams(), (Args{"-p", "a.rtf"}));
  EXPECT_EQ(CommandLineFiles, Args{InCwd("a.rtf")});
  EXPECT_EQ(CommandLineSwitchArgs, Args{"-p"});
  EXPECT_EQ(CommandLineMode, clmPrint);
}
