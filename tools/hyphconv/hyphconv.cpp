// hyphconv: writes the program's "Hyphenation.dat" from the distribution's hyphenation pattern
// files (one "LANGID:FILE" argument per language), and hyphenates words with a written file
// so that its results can be compared with other tools.
//
//   hyphconv build OUT.dat 9:/usr/share/hyphen/hyph_en_US.dic [7:/usr/share/hyphen/hyph_de_DE.dic]
//   hyphconv hyphenate FILE.dat LANGID WORDS.txt      one hyphenated word a line on stdout
//
// A pattern file starts with its character set (UTF-8 or ISO8859-1); comment lines ("%", "#")
// and keyword lines are skipped. Files with two levels (NEXTLEVEL) give the second, the plain
// word patterns. Patterns that Windows-1252 cannot hold, or that use non-standard breaks
// ("/"), are left out.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "language/Hyphenation.h"

namespace {

// Binary mode keeps the bytes as they are, so CRs survive and the line splitter strips them. On an
// open failure `out` is left unchanged.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return true;
}

// One UTF-8 character to its Windows-1252 byte; -1 when there is none.
int Cp1252(std::uint32_t u) {
  // In these two ranges the byte equals the code point. 0x80 to 0x9F are control codes in Unicode
  // but hold other characters in Windows-1252, so they fall through to -1.
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  switch (u) {
    case 0x0152: return 140;
    case 0x0153: return 156;
    case 0x0160: return 138;
    case 0x0161: return 154;
    case 0x017D: return 142;
    case 0x017E: return 158;
    case 0x0178: return 159;
    default: return -1;
  }
}

// Rebuilds each code point from the lead byte's low bits plus six bits per continuation byte, then
// maps it to one byte: C3 9F gives 3 << 6 | 0x1F = 223. A malformed sequence or unmappable
// character fails the whole string and can leave a partial result in `out`, so use `out` only on
// true.
bool DecodeUtf8(const std::string& in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size();) {
    const auto c = static_cast<unsigned char>(in[i]);
    std::uint32_t u;
    int extra;
    if (c < 0x80) {
      u = c;
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      u = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      u = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      u = c & 0x07;
      extra = 3;
    } else {
      return false;
    }
    for (int k = 1; k <= extra; ++k) {
      // A sequence cut off by the end of the string fails here, before any read past it.
      if (i + static_cast<std::size_t>(k) >= in.size()) return false;
      const auto d = static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
      u = u << 6 | (d & 0x3F);
    }
    const int b = Cp1252(u);
    if (b < 0) return false;
    out += static_cast<char>(b);
    i += 1 + static_cast<std::size_t>(extra);
  }
  return true;
}

// Accepts digits, the dot, the apostrophe and lower-case letters as Windows-1252 bytes; 247 is the
// division sign amid the accented letters. Capitals fail, including those Cp1252 can return, such
// as 138.
bool PatternChar(unsigned char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '\'' || (c >= 'a' && c <= 'z') || c == 154 || c == 156 ||
         c == 158 || (c >= 223 && c != 247);
}

// An unreadable file ends the process with status 1, so an empty result means that the file was
// empty or no line passed the filters.
std::vector<std::string> ReadPatterns(const std::string& path) {
  std::string text;
  if (!ReadFile(path, text)) {
    std::cerr << "hyphconv: cannot read " << path << "\n";
    std::exit(1);
  }
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (lines.empty()) return {};
  // Any other character set name leaves the lines as raw bytes, checked only by PatternChar.
  const bool utf8 = lines[0].rfind("UTF-8", 0) == 0;
  std::size_t first = 1;
  // The last NEXTLEVEL wins; without one, reading starts right after the character set line.
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (lines[i] == "NEXTLEVEL") first = i + 1;
  std::vector<std::string> patterns;
  for (std::size_t i = first; i < lines.size(); ++i) {
    std::string line = lines[i];
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty() || line[0] == '%' || line[0] == '#') continue;
    if (line[0] >= 'A' && line[0] <= 'Z') continue;  // LEFTHYPHENMIN and the other keywords
    if (line.find('/') != std::string::npos) continue;
    std::string ansi;
    if (utf8) {
      if (!DecodeUtf8(line, ansi)) continue;
    } else {
      ansi = line;
    }
    // One unaccepted byte, such as a space inside the line, drops the whole pattern.
    bool ok = true;
    for (char c : ansi) ok = ok && PatternChar(static_cast<unsigned char>(c));
    if (ok) patterns.push_back(ansi);
  }
  return patterns;
}

// Appends low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Layout: magic, one compressed block per language, a directory of 12-byte entries (language,
// offset, packed size), then the directory's size in the last four bytes, from which a reader can
// find the directory. With one language the block starts at offset 4 and the final number is 12.
int Build(int argc, char** argv) {
  std::string file;
  Put32(file, HyphenationMagic);
  std::string dir;
  for (int a = 3; a < argc; ++a) {
    const std::string arg = argv[a];
    // Splitting at the first colon lets the path contain more of them.
    const std::size_t colon = arg.find(':');
    if (colon == std::string::npos) {
      std::cerr << "hyphconv: expected LANGID:FILE, got " << arg << "\n";
      return 1;
    }
    const auto lang = static_cast<std::uint32_t>(std::stoul(arg.substr(0, colon)));
    std::string block;
    std::string patternText;
    for (const std::string& p : ReadPatterns(arg.substr(colon + 1))) patternText += p + "\r\n";
    Put32(block, static_cast<std::uint32_t>(patternText.size()));
    block += patternText;
    Put32(block, 0);  // no word list
    // `size` goes in as the buffer's capacity and comes back as the packed length, hence the
    // resize below.
    uLongf size = compressBound(static_cast<uLong>(block.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(block.data()),
                  static_cast<uLong>(block.size()), 9) != Z_OK) {
      std::cerr << "hyphconv: compression failed\n";
      return 1;
    }
    packed.resize(size);
    Put32(dir, lang);
    // The offset must be taken before the block is appended.
    Put32(dir, static_cast<std::uint32_t>(file.size()));
    Put32(dir, static_cast<std::uint32_t>(packed.size()));
    file += packed;
  }
  file += dir;
  Put32(file, static_cast<std::uint32_t>(dir.size()));
  // Opened only once every block is built, so an earlier failure leaves an existing output file
  // untouched.
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  if (!out) {
    std::cerr << "hyphconv: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}

// Each point is used as the byte index that gets a hyphen before it: "hyphen" with point 2 prints
// "hy-phen". The single pass relies on ascending points, since one that is never matched holds
// back those after it.
int Hyphenate(char** argv) {
  THyphManager manager(argv[2], false, false);
  if (!manager.Valid()) {
    std::cerr << "hyphconv: " << argv[2] << " is not a hyphenation file\n";
    return 1;
  }
  TLangHyphData& data = manager.GetLangData(std::atoi(argv[3]));
  std::ifstream in(argv[4]);
  std::vector<int> points;
  for (std::string word; std::getline(in, word);) {
    if (!word.empty() && word.back() == '\r') word.pop_back();
    if (word.empty()) continue;
    data.Hyphenate(word, points);
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (next < points.size() && static_cast<std::size_t>(points[next]) == i) {
        out += '-';
        ++next;
      }
      out += word[i];
    }
    std::cout << out << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "build") == 0) return Build(argc, argv);
  if (argc == 5 && std::strcmp(argv[1], "hyphenate") == 0) return Hyphenate(argv);
  std::cerr << "usage: hyphconv build OUT.dat LANGID:FILE...\n"
               "       hyphconv hyphenate FILE.dat LANGID WORDS.txt\n";
  return 2;
}
