// The command line from any argument list (arguments separated by NUL bytes): every argument
// is a document, a switch or a switch's value; documents come out absolute and normalised;
// the switch list, given as the command line of a new start, reads as the same switch list.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/CommandLine.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::vector<AnsiString> Split(const std::uint8_t* data, std::size_t size) {
  std::vector<AnsiString> params;
  AnsiString current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      params.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (size > 0) params.push_back(current);
  return params;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<AnsiString> params = Split(data, size);
  if (params.size() > 256) return 0;
  SetCommandLineParams(params);
  ParseCommandLine();
  const std::vector<AnsiString> files = CommandLineFiles;
  const std::vector<AnsiString> switches = CommandLineSwitchArgs;
  const bool printTo = IsCommandLineSwitchSet(swPrintTo);

  for (const AnsiString& f : files) {
    Check(!f.empty() && f[0] == '/');
    Check(std::filesystem::path(f).lexically_normal().string() == f);
  }
  Check((CommandLineMode == clmNone) == files.empty());
  Check(CommandLineMode != clmPrint || IsCommandLineSwitchSet(swPrint) || printTo);
  if (printTo) {
    Check(switches.empty() && files.size() <= 1);
  } else {
    // Nothing is lost or read twice: empty documents are dropped, nothing else.
    std::size_t empty = 0;
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (IsSwitchParam(params[i])) {
        if (SwitchIndexOfName(params[i]) != NoSwitch && SwitchIndexOfName(params[i]) >= FirstValueSwitch) ++i;
      } else if (params[i].empty()) {
        ++empty;
      }
    }
    Check(files.size() + switches.size() + empty == params.size());
  }

  for (int sw = 0; sw < CommandLineSwitchCount; ++sw) {
    const bool set = IsCommandLineSwitchSet(sw);
    const AnsiString value = GetCommandLineSwitchValue(sw, "\x01" "default");
    if (!set) Check(value == "\x01" "default");
  }
  for (const AnsiString& p : params) {
    const std::uint8_t sw = SwitchIndexOfName(p);
    Check(sw == NoSwitch || sw < CommandLineSwitchCount);
    (void)FindSwitchParam(p);
  }

  // A new start with the switch list reads the same switches and values.
  if (!printTo) {
    SetCommandLineParams(switches);
    ParseCommandLine();
    Check(CommandLineSwitchArgs == switches);
    Check(CommandLineFiles.empty());
    for (int sw = FirstValueSwitch; sw < CommandLineSwitchCount; ++sw) {
      SetCommandLineParams(params);
      const AnsiString first = GetCommandLineSwitchValue(sw, "\x01");
      SetCommandLineParams(switches);
      Check(GetCommandLineSwitchValue(sw, "\x01") == first);
    }
  }
  return 0;
}
