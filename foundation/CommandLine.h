// The program's command line: documents to open or print, and switches that steer the start-up,
// the choice of the settings store and the association and uninstall runs.
//
// A switch is "-" followed by its short or long name, compared without regard to case. "/"
// also introduces a switch, but only when the rest of the word is exactly a switch name and no
// file or folder of that path exists: every absolute path begins with "/". Switches 13 and
// above take the following parameter as their value; a value is never read as a switch.
//
// The parse runs once during start-up; its results (CommandLineFiles, CommandLineSwitchArgs,
// CommandLineMode) are read by the rest of the program.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/Constant.h"
#include "platform/Core.h"

// Switch numbers.
enum TCommandLineSwitch : int {
  swPrint = 0,
  swPrintTo = 1,
  swNoPrintDialog = 2,
  swDontCreateNewDoc = 3,
  swRestored = 4,
  swMaximized = 5,
  swDontLoadSettings = 6,
  swLoadSettingsFromIni = 7,
  swLoadSettingsFromReg = 8,
  swDontSaveSettings = 9,
  swSaveSettingsToIni = 10,
  swSaveSettingsToReg = 11,
  swFullScreen = 12,
  swAssociate = 13,
  swSettingsFileName = 14,
  swShutDown = 15,
  swUninstall = 16,
};

inline constexpr int CommandLineSwitchCount = 17;
inline constexpr int FirstValueSwitch = 13;  // this switch and the ones after take a value
inline constexpr std::uint8_t NoSwitch = 255;

extern const TTextTable<CommandLineSwitchCount> CommandLineSwitchShortNames;
extern const TTextTable<CommandLineSwitchCount> CommandLineSwitchLongNames;

enum TCommandLineMode : std::uint8_t {
  clmNone = 0,   // no documents
  clmFiles = 1,  // documents to open
  clmPrint = 2,  // documents to print (switch p or pt)
};

// The parameters of the run, without the program itself (argv[1..]). The program's main sets
// them before the start-up; tests set their own.
void SetCommandLineParams(std::vector<AnsiString> params);
const std::vector<AnsiString>& CommandLineParams();

// Results of ParseCommandLine.
// The documents, in order, relative paths made absolute against the current folder.
extern std::vector<AnsiString> CommandLineFiles;
// Every switch parameter unchanged, each followed by its value when it takes one and one was
// given. It is kept as a list of arguments and passed as one (never joined into one string)
// when the program starts itself again.
extern std::vector<AnsiString> CommandLineSwitchArgs;
extern TCommandLineMode CommandLineMode;

// Parses CommandLineParams into the results above and builds the character tables for the
// user's language.
void ParseCommandLine();

// The given parameters, not yet parsed (no documents, no switch arguments, clmNone), for the
// scope's life; the parameters and results in effect before come back when it ends.
class TCommandLineScope {
 public:
  explicit TCommandLineScope(std::vector<AnsiString> params = {});
  ~TCommandLineScope();
  TCommandLineScope(const TCommandLineScope&) = delete;
  TCommandLineScope& operator=(const TCommandLineScope&) = delete;

 private:
  std::vector<AnsiString> params_;
  std::vector<AnsiString> files_;
  std::vector<AnsiString> switchArgs_;
  TCommandLineMode mode_ = clmNone;
};

// A leading "-" or "/" removed, the number of the switch whose short or long name equals Name
// ignoring case; NoSwitch when none does.
std::uint8_t SwitchIndexOfName(const AnsiString& name);

// Whether parameter Param introduces a switch (see the top of this file). A parameter that
// begins with "-" always does, also when it names no switch.
bool IsSwitchParam(const AnsiString& param);

// The 1-based index of the first switch parameter that is "-" or "/" followed by Name
// (ignoring case); 0 when none. Values of switches are not searched.
int FindSwitchParam(const AnsiString& name);

bool IsCommandLineSwitchSet(int sw);

// The parameter after switch Sw, unchanged; Default when the switch is missing or is the last
// parameter. A bare file name stays bare: the settings store resolves it in its own folder.
AnsiString GetCommandLineSwitchValue(int sw, const AnsiString& defaultValue);

// A command-line path made absolute against the current folder and normalised ("." and ".."
// parts folded); an empty path stays empty.
AnsiString ExpandCommandLinePath(const AnsiString& path);
