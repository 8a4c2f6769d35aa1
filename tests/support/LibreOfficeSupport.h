// LibreOffice headless as the peer that reads what we write: conversions in a folder with a
// profile of its own, so that test programs running side by side do not meet.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace testsupport {

inline bool HaveLibreOffice() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

// Converts the files of the folder to the format ("fodt", "txt:Text (encoded):UTF8").
inline bool LibreOfficeConvert(const TempDir& dir, const std::vector<std::string>& names,
                               const std::string& format) {
  std::string command = "cd '" + dir.Path() + "' && HOME='" + dir.Path() +
                        "' timeout 180 soffice --headless -env:UserInstallation=file://" + dir.Path() +
                        "/profile --convert-to '" + format + "' --outdir '" + dir.Path() + "'";
  for (const std::string& n : names) command += " '" + n + "'";
  command += " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// A text file LibreOffice wrote, without its byte-order mark and carriage returns.
inline std::string LibreOfficeText(const std::string& path) {
  std::string text = ReadFile(path);
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::string cleaned;
  for (char c : text)
    if (c != '\r') cleaned += c;
  return cleaned;
}

}  // namespace testsupport
