/*
 * Packs and unpacks text in which a leading code byte, 13 plus a length, replaces the characters
 * shared with a reference string. After "format", "formal" becomes byte 18 and "l": 18 - 13 = 5
 * characters are taken over. The list decoders work in place and from front to back, because each
 * decoded text is the reference for the next.
 */
#include "foundation/FrontCoding.h"

#include <algorithm>

#include "foundation/Resources.h"

namespace {

bool IsPrefixCode(unsigned char c) { return c >= FirstPrefixCode && c <= LastPrefixCode; }

}  // namespace

AnsiString ExpandFrontCode(std::string_view item, std::string_view reference) {
  if (item.empty() || !IsPrefixCode(static_cast<unsigned char>(item[0]))) return AnsiString(item);
  // The cap keeps a code that asks for more than the reference holds from reading past its end.
  const std::size_t shared =
      std::min<std::size_t>(static_cast<unsigned char>(item[0]) - 13u, reference.size());
  AnsiString out;
  out.reserve(shared + item.size() - 1);
  out.append(reference.substr(0, shared));
  out.append(item.substr(1));
  return out;
}

AnsiString FrontEncode(std::string_view text, std::string_view previous) {
  const std::size_t limit =
      std::min({previous.size(), text.size(), static_cast<std::size_t>(MaxSharedPrefix)});
  std::size_t c = 0;
  while (c < limit && text[c] == previous[c]) ++c;
  // One shared character would only be swapped for one code byte, so coding starts at two.
  if (c <= 1) return AnsiString(text);
  AnsiString out(1, static_cast<char>(c + 13));
  out.append(text.substr(c));
  return out;
}

void ExpandFrontCodedLines(std::vector<AnsiString>& lines) {
  AnsiString first, second;  // the previous decoded line's columns
  AnsiString da, db;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    AnsiString& line = lines[i];
    const std::size_t tab = line.find('\t');
    const std::string_view a = std::string_view(line).substr(0, tab);
    const std::string_view b = tab == AnsiString::npos ? std::string_view() : std::string_view(line).substr(tab + 1);
    const bool codedA = i > 0 && !a.empty() && IsPrefixCode(static_cast<unsigned char>(a[0]));
    const bool codedB = i > 0 && !b.empty() && IsPrefixCode(static_cast<unsigned char>(b[0]));
    // The first line has no predecessor and is taken literally, even if it starts with a code
    // byte.
    if (i == 0 || (!codedA && !codedB)) {
      // Nothing to expand: the line stands as it is and becomes the reference.
      first.assign(a);
      second.assign(b);
      continue;
    }
    // a and b are views into line, so both columns must be decoded before line is overwritten.
    da = codedA ? ExpandFrontCode(a, first) : AnsiString(a);
    db = codedB ? ExpandFrontCode(b, second) : AnsiString(b);
    line = da;
    if (tab != AnsiString::npos) {
      line += '\t';
      line += db;
    }
    std::swap(first, da);
    // A line without a tab leaves an empty second reference for the next line.
    std::swap(second, db);
  }
}

void ExpandFrontCodedItems(std::vector<AnsiString>& lines) {
  // Declared outside the loop, so the first item of a line builds on the last item of the line
  // before.
  AnsiString reference;
  for (AnsiString& line : lines) {
    AnsiString rebuilt;
    std::size_t pos = 0;
    bool firstItem = true;
    while (true) {
      const std::size_t comma = line.find(',', pos);
      const std::string_view item =
          std::string_view(line).substr(pos, comma == AnsiString::npos ? AnsiString::npos : comma - pos);
      AnsiString decoded = ExpandFrontCode(item, reference);
      if (!firstItem) rebuilt += ',';
      rebuilt += decoded;
      reference = std::move(decoded);
      firstItem = false;
      if (comma == AnsiString::npos) break;
      pos = comma + 1;
    }
    line = std::move(rebuilt);
  }
}

// Ends a line at CR, LF or CR LF. Blank lines are kept, but a final line end adds none: "a\n\nb\n"
// gives "a", "" and "b".
std::vector<AnsiString> SplitTextLines(std::string_view text) {
  std::vector<AnsiString> lines;
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  while (p < end) {
    const char* e = p;
    while (e < end && *e != '\r' && *e != '\n') ++e;
    lines.emplace_back(p, static_cast<std::size_t>(e - p));
    p = e;
    if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
  }
  return lines;
}

std::vector<AnsiString> LoadTextResourceLines(const AnsiString& resourceName) {
  const TResourceBlock block = GetResourceData(resourceName, "TXT");
  // A resource without data gives an empty list, just as an empty text does.
  if (!block.Data) return {};
  return SplitTextLines(std::string_view(reinterpret_cast<const char*>(block.Data), block.Size));
}
