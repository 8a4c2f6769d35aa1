/*
 * Splits the parameters of the run into documents, switch arguments and a start mode. The
 * parameters sit in one shared list that SetCommandLineParams or a TCommandLineScope fills; it
 * must be filled before ParseCommandLine, which replaces the three global results. The switch
 * queries do not use those results but walk the parameter list anew on each call. The walk and the
 * parse skip switch values by the same TakesValue test, so both must change together if the rule
 * changes.
 */
#include "foundation/CommandLine.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "foundation/CharClasses.h"
#include "platform/Locale.h"

// Indexed by switch number, in step with CommandLineSwitchLongNames and TCommandLineSwitch.
// Position also decides whether a switch takes a value, so a new switch without one has to go
// before "assoc" and moves the numbers after it.
const TTextTable<CommandLineSwitchCount> CommandLineSwitchShortNames = {
    "p",   "pt",  "npd", "n",  "r",     "m",   "dls", "lsi", "lsr",
    "dss", "ssi", "ssr", "fs", "assoc", "sfn", "sd",  "ui"};

const TTextTable<CommandLineSwitchCount> CommandLineSwitchLongNames = {"Print",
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

std::vector<AnsiString> CommandLineFiles;
std::vector<AnsiString> CommandLineSwitchArgs;
TCommandLineMode CommandLineMode = clmNone;

namespace {

// The list is a local static, built on first use, so it exists whenever a function here is called,
// even during static initialisation.
std::vector<AnsiString>& Params() {
  static std::vector<AnsiString> params;
  return params;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Text a is counted and b ends with a null. The null test comes first in the loop so that b is not
// read past its end, and the last line rejects a mere prefix: "p" does not match "pt".
bool SameTextAscii(const char* a, std::size_t aLen, const char* b) {
  std::size_t i = 0;
  for (; i < aLen; ++i) {
    if (b[i] == '\0' || AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return b[i] == '\0';
}

// NoSwitch is 255 and would pass the second test, so it is excluded first; an unknown switch such
// as "-xyz" takes no value.
bool TakesValue(std::uint8_t sw) { return sw != NoSwitch && sw >= FirstValueSwitch; }

// Calls Visit(index, param, switch number) for every switch parameter of the command line, in
// order, skipping the value that follows a switch that takes one.
template <typename Visit>
void WalkSwitches(const std::vector<AnsiString>& params, Visit&& visit) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (!IsSwitchParam(params[i])) continue;
    const std::uint8_t sw = SwitchIndexOfName(params[i]);
    if (!visit(i, params[i], sw)) return;
    // The value is jumped over here, so in "-sfn -p" the second word is the settings file name and
    // not the print switch.
    if (TakesValue(sw)) ++i;
  }
}

}  // namespace

void SetCommandLineParams(std::vector<AnsiString> params) { Params() = std::move(params); }

const std::vector<AnsiString>& CommandLineParams() { return Params(); }

// The exchanges save the old state and set the new one in one step. The destructor puts everything
// back, so nested scopes must end in reverse order, as local variables do.
TCommandLineScope::TCommandLineScope(std::vector<AnsiString> params)
    : params_(std::exchange(Params(), std::move(params))),
      files_(std::exchange(CommandLineFiles, {})),
      switchArgs_(std::exchange(CommandLineSwitchArgs, {})),
      mode_(std::exchange(CommandLineMode, clmNone)) {}

TCommandLineScope::~TCommandLineScope() {
  Params() = std::move(params_);
  CommandLineFiles = std::move(files_);
  CommandLineSwitchArgs = std::move(switchArgs_);
  CommandLineMode = mode_;
}

// "-PT", "/pt" and "printto" all give 1. One leading mark at most is removed, so "--p" is compared
// as "-p" and gives NoSwitch.
std::uint8_t SwitchIndexOfName(const AnsiString& name) {
  std::size_t start = 0;
  if (!name.empty() && (name[0] == '-' || name[0] == '/')) start = 1;
  const char* rest = name.data() + start;
  const std::size_t len = name.size() - start;
  for (int i = 0; i < CommandLineSwitchCount; ++i) {
    const auto n = static_cast<std::size_t>(i);
    if (SameTextAscii(rest, len, CommandLineSwitchShortNames[n]) ||
        SameTextAscii(rest, len, CommandLineSwitchLongNames[n]))
      return static_cast<std::uint8_t>(i);
  }
  return NoSwitch;
}

bool IsSwitchParam(const AnsiString& param) {
  if (param.empty()) return false;
  if (param[0] == '-') return true;
  if (param[0] != '/' || SwitchIndexOfName(param) == NoSwitch) return false;
  // "/p" is the switch unless a file or folder of that name exists (also a dangling link).
  std::error_code ec;
  // The link itself is examined and not its target, so a dangling link counts as existing. The
  // error code form keeps a failed query from throwing.
  const auto status = std::filesystem::symlink_status(param, ec);
  return !std::filesystem::exists(status);
}

int FindSwitchParam(const AnsiString& name) {
  int found = 0;
  WalkSwitches(Params(), [&](std::size_t i, const AnsiString& param, std::uint8_t) {
    // Skipping one character is within bounds, because IsSwitchParam has already turned down empty
    // parameters.
    if (SameTextAscii(param.data() + 1, param.size() - 1, name.c_str())) {
      found = static_cast<int>(i) + 1;
      return false;
    }
    return true;
  });
  return found;
}

bool IsCommandLineSwitchSet(int sw) {
  if (sw < 0 || sw >= CommandLineSwitchCount) return false;
  const auto n = static_cast<std::size_t>(sw);
  // Short and long names are two separate searches, since FindSwitchParam compares with just the
  // name it is given.
  return FindSwitchParam(CommandLineSwitchShortNames[n]) > 0 ||
         FindSwitchParam(CommandLineSwitchLongNames[n]) > 0;
}

AnsiString GetCommandLineSwitchValue(int sw, const AnsiString& defaultValue) {
  if (sw < 0 || sw >= CommandLineSwitchCount) return defaultValue;
  const auto n = static_cast<std::size_t>(sw);
  int i = FindSwitchParam(CommandLineSwitchShortNames[n]);
  if (i == 0) i = FindSwitchParam(CommandLineSwitchLongNames[n]);
  const auto& params = Params();
  // i is 1-based: the value is parameter i + 1, that is params[i].
  if (i > 0 && static_cast<std::size_t>(i) < params.size()) return params[static_cast<std::size_t>(i)];
  return defaultValue;
}

AnsiString ExpandCommandLinePath(const AnsiString& path) {
  if (path.empty()) return path;
  std::filesystem::path p(path);
  if (p.is_relative()) {
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    // When the current folder can't be read, the path is handed back as it came, neither absolute
    // nor normalised.
    if (ec) return path;
    p = cwd / p;
  }
  return p.lexically_normal().string();
}

void ParseCommandLine() {
  const auto& params = Params();
  CommandLineFiles.clear();
  CommandLineSwitchArgs.clear();

  if (IsCommandLineSwitchSet(swPrintTo)) {
    // Print to a named printer: the second parameter is the only document; the printer, driver
    // and port that follow are not parsed.
    if (params.size() >= 2 && !params[1].empty())
      CommandLineFiles.push_back(ExpandCommandLinePath(params[1]));
  } else {
    // With "-sfn my.ini a.rtf" the switch arguments become "-sfn" and "my.ini", and a.rtf is the
    // only document.
    for (std::size_t i = 0; i < params.size(); ++i) {
      const AnsiString& param = params[i];
      if (IsSwitchParam(param)) {
        CommandLineSwitchArgs.push_back(param);
        if (TakesValue(SwitchIndexOfName(param))) {
          // The value goes along even when empty, so that a new start reads it as the value
          // again rather than taking the next switch for it.
          if (i + 1 < params.size()) CommandLineSwitchArgs.push_back(params[i + 1]);
          ++i;
        }
      } else if (!param.empty()) {
        CommandLineFiles.push_back(ExpandCommandLinePath(param));
      }
    }
  }

  // The mode depends on the documents first: a print switch without a document still gives
  // clmNone.
  if (CommandLineFiles.empty())
    CommandLineMode = clmNone;
  else if (IsCommandLineSwitchSet(swPrint) || IsCommandLineSwitchSet(swPrintTo))
    CommandLineMode = clmPrint;
  else
    CommandLineMode = clmFiles;

  BuildCharTables(platform::UserDefaultLanguage());
}
