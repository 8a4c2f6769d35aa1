// acconv: writes AutoCorrect's English replacement list from codespell's list of misspellings.
//
//   acconv DICTIONARY.txt OUT.txt
//
// DICTIONARY holds UTF-8 lines "misspelling->correction" (several corrections are separated by
// commas, a reason may follow). Only entries with exactly one correction are kept; both sides
// are converted to Windows-1252 (entries that do not convert, hold a TAB or a control character,
// or are longer than 63 bytes are dropped). OUT is the two-column form of the program's word
// lists: key, TAB, replacement, sorted in the program's list order, both columns front-coded,
// CR between lines.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FrontCoding.h"
#include "language/AutocorrectLists.h"
#include "platform/CodePage.h"

namespace {

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return std::string();
  const std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool ToAnsi(const std::string& utf8, std::string& out) {
  WideString wide;
  if (!platform::MultiByteToWide(platform::CP_UTF8, utf8, wide)) return false;
  bool usedDefault = false;
  if (!platform::WideToMultiByte(1252, wide, out, &usedDefault) || usedDefault) return false;
  if (out.empty() || out.size() > 63) return false;
  for (const char c : out)
    if (static_cast<unsigned char>(c) < 32) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: acconv DICTIONARY.txt OUT.txt\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  TAnsiLines lines;
  std::size_t dropped = 0;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t arrow = line.find("->");
    if (arrow == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, arrow));
    const std::string rest = line.substr(arrow + 2);
    // "a, b," or "a, reason": more than one correction, or a note for the reader.
    if (rest.find(',') != std::string::npos) continue;
    const std::string with = Trim(rest);
    std::string k, w;
    if (!ToAnsi(key, k) || !ToAnsi(with, w) || k == w) {
      ++dropped;
      continue;
    }
    lines.push_back(k + '\t' + w);
  }
  SortListLines(lines, true);
  std::string out;
  std::string prevKey, prevWith;
  for (const AnsiString& l : lines) {
    const std::size_t tab = l.find('\t');
    const std::string key = l.substr(0, tab), with = l.substr(tab + 1);
    out += FrontEncode(key, prevKey);
    out += '\t';
    out += FrontEncode(with, prevWith);
    out += '\r';
    prevKey = key;
    prevWith = with;
  }
  std::ofstream o(argv[2], std::ios::binary | std::ios::trunc);
  o << out;
  if (!o) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  std::printf("acconv: %zu pairs written, %zu dropped\n", lines.size(), dropped);
  return 0;
}
