/*
 * Loads word lists from text files, tidies them and writes them back. ReadListFile uses
 * IsValidUtf8 to choose the decoding, then splits the text into lines; CleanLoadedList is a
 * separate step the caller applies to the result.
 */
#include "foundation/ListFiles.h"

#include <algorithm>

#include "foundation/Unicode.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

bool IsValidUtf8(const std::string& bytes) {
  std::size_t i = 0, n = bytes.size();
  while (i < n) {
    auto b = static_cast<unsigned char>(bytes[i]);
    // The lead byte tells how many bytes follow. C3 A9 has one: C3 leaves 3, A9 adds 0x29, and the
    // result is 0xE9.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // Also refuses a sequence cut off by the end of the data.
    if (extra < 0 || n - i <= static_cast<std::size_t>(extra)) return false;
    std::uint32_t c = extra == 0 ? b : b & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto m = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if ((m & 0xC0) != 0x80) return false;
      c = (c << 6) | (m & 0x3Fu);
    }
    static const std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Refuses values written with more bytes than they need (C0 80 decodes to 0, below 0x80),
    // surrogates and values above 0x10FFFF.
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

bool ReadListFile(const AnsiString& path, int codePage, std::vector<WideString>& lines) {
  lines.clear();
  std::string bytes;
  if (platform::ReadWholeFile(path, kMaxListFileSize, bytes) != 0) return false;
  WideString text;
  if (IsValidUtf8(bytes)) {
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    Utf8ToWide(bytes, text);
  } else if (!platform::MultiByteToWide(codePage, bytes, text)) {
    // Last resort when the conversion with the given code page fails.
    platform::MultiByteToWide(1252, bytes, text);
  }
  WideString line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.push_back(line);
      line.clear();
      // Skips the LF of a CR LF pair, which would otherwise add an empty line.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      line += c;
    }
  }
  // Keeps a last line that has no line end; a file that ends with one gets no extra empty line.
  if (!line.empty()) lines.push_back(line);
  return true;
}

std::vector<WideString> CleanLoadedList(std::vector<WideString> lines,
                                        const std::function<bool(const WideString&)>& validator) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const WideString& a, const WideString& b) { return platform::CompareWide(a, b, true) < 0; });
  // Goes from the end so that erasing does not shift the lines still to be visited. Duplicates
  // must match exactly, so "Word" and "word" both stay. Without a validator no line is rejected.
  for (std::size_t i = lines.size(); i-- > 0;) {
    bool drop = lines[i].empty() || (validator && !validator(lines[i])) || (i > 0 && lines[i] == lines[i - 1]);
    if (drop) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return lines;
}

bool WriteListFile(const AnsiString& path, const std::vector<WideString>& items) {
  std::string out;
  for (const WideString& item : items) {
    AnsiString utf8;
    WideToUtf8(item, utf8);
    out += utf8;
    out += '\n';
  }
  return platform::WriteFileAtomically(path, out) == 0;
}
