#include "foundation/FrontCoding.h"

#include <algorithm>

#include "foundation/Resources.h"

namespace {

bool IsPrefixCode(unsigned char c) { return c >= FirstPrefixCode && c <= LastPrefixCode; }

}  // namespace

AnsiString ExpandFrontCode(std::string_view item, std::string_view reference) {
  if (item.empty() || !IsPrefixCode(static_cast<unsigned char>(item[0]))) return AnsiString(item);
  const std::size_t shared =
      std::min<std::size_t>(static_cast<unsigned char>(item[0]) - 13u, reference.size());
  AnsiString out(reference.substr(0, shared));
  out.append(item.substr(1));
  return out;
}

AnsiString FrontEncode(std::string_view text, std::string_view previous) {
  const std::size_t limit =
      std::min({previous.size(), text.size(), static_cast<std::size_t>(MaxSharedPrefix)});
  std::size_t c = 0;
  while (c < limit && text[c] == previous[c]) ++c;
  if (c <= 1) return AnsiString(text);
  AnsiString out(1, static_cast<char>(c + 13));
  out.append(text.substr(c));
  return out;
}

void ExpandFrontCodedLines(std::vector<AnsiString>& lines) {
  AnsiString first, second;  // the previous decoded line's columns
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::size_t tab = line.find('\t');
    std::string_view a = line.substr(0, tab);
    std::string_view b = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    AnsiString da, db;
    if (i == 0) {
      da.assign(a);
      db.assign(b);
    } else {
      da = ExpandFrontCode(a, first);
      db = b.empty() ? AnsiString() : ExpandFrontCode(b, second);
    }
    AnsiString rebuilt = da;
    if (tab != std::string_view::npos) {
      rebuilt += '\t';
      rebuilt += db;
    }
    first = std::move(da);
    second = std::move(db);
    lines[i] = std::move(rebuilt);
  }
}

void ExpandFrontCodedItems(std::vector<AnsiString>& lines) {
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

std::vector<AnsiString> SplitTextLines(std::string_view text) {
  std::vector<AnsiString> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size()) pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
  }
  return lines;
}

std::vector<AnsiString> LoadTextResourceLines(const AnsiString& resourceName) {
  const TResourceBlock block = GetResourceData(resourceName, "TXT");
  if (!block.Data) return {};
  return SplitTextLines(std::string_view(reinterpret_cast<const char*>(block.Data), block.Size));
}
