// LibreOffice headless as the peer that reads what we write: conversions in a folder with a
// profile of its own, so that test programs running side by side do not meet.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/PeerProcess.h"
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

// The neutral description tests/data/fodt_description.py prints of a flat ODT LibreOffice wrote:
// page sizes, headers and footers per slot, notes, fields, links, bookmarks, list levels,
// pictures and their sizes.
inline std::string FodtDescription(const std::string& fodt) {
  std::string out;
  EXPECT_TRUE(RunPeer({"/usr/bin/python3", QV_SOURCE_DIR "/tests/data/fodt_description.py", fodt}, out)) << fodt;
  return out;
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

// The text without the spaces that begin its lines.
inline std::string WithoutIndents(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && c == ' ') continue;
    lineStart = c == '\n';
    out += c;
  }
  return out;
}

// The text without the lines that begin with the prefix.
inline std::string WithoutLinesStarting(const std::string& text, const std::string& prefix) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text.compare(at, prefix.size(), prefix) != 0) out += text.substr(at, end - at);
    at = end;
  }
  return out;
}

// For each stem, LibreOffice's text of stem + ".txt" (from the file we read) and of
// stem + "-ours.txt" (from the one we wrote) are the same. LibreOffice computes the page field of
// "lo-stories" (of its damaged copy "damaged-header-fall", and of "lo-fields") anew in one of the formats and
// keeps the stored result in the other: there the texts are compared up to it. Lines of the
// numbered headings sample are compared without their indents.
inline void ExpectOurTextAsTheirs(const TempDir& dir, const std::vector<std::string>& stems) {
  for (const std::string& stem : stems) {
    std::string theirs = LibreOfficeText(dir.File(stem + ".txt"));
    std::string ours = LibreOfficeText(dir.File(stem + "-ours.txt"));
    if (stem == "lo-stories" || stem == "damaged-header-fall") {
      theirs = theirs.substr(0, theirs.find("This is page"));
      ours = ours.substr(0, ours.find("This is page"));
    }
    // The same in the fields sample, whose lines with page fields begin with "Kqpage".
    if (stem == "lo-fields") {
      theirs = WithoutLinesStarting(theirs, "Kqpage");
      ours = WithoutLinesStarting(ours, "Kqpage");
    }
    // Numbered headings: LibreOffice shows a list its heading styles hold as chapter numbers
    // (no indent before the label) and a list of the paragraphs as a list (indented).
    if (stem == "style-lists") {
      theirs = WithoutIndents(theirs);
      ours = WithoutIndents(ours);
    }
    EXPECT_EQ(ours, theirs) << stem;
  }
}

}  // namespace testsupport
