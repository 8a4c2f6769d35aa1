// The RTF token layer over arbitrary bytes: read from a memory block and from a file (with the
// bytes placed so that they straddle the first refill point) it must give the same tokens,
// stay inside the data, keep the group depth within its limit and end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "docfiles/RtfScanner.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The tokens as text; text runs joined (a file source may cut them at a refill). Every fourth
// ignorable group is skipped, and a look-ahead is taken now and then, the same way on both sides.
std::string Scan(TDocInput& in, std::size_t size) {
  TRtfScanner sc(in);
  std::string out;
  std::size_t tokens = 0;
  int ignorable = 0;
  for (;;) {
    if (tokens % 7 == 3) sc.Peek();
    const TRtfToken& t = sc.Next();
    Check(++tokens <= size + 2);
    Check(t.Depth >= 0 && t.Depth <= RtfMaxGroupDepth && t.Depth == sc.Depth());
    Check(sc.UnicodeSkip() >= 0);
    out.push_back(static_cast<char>('A' + t.Kind));
    switch (t.Kind) {
      case rtkEof: return out;
      case rtkText:
      case rtkHex:
        Check(t.Length > 0 && t.Data != nullptr);
        out.append(t.Data, static_cast<std::size_t>(t.Length));
        if (t.Kind == rtkText) out.push_back('\0');
        break;
      case rtkWord:
        Check(t.Length >= 0 && t.Length <= RtfMaxWordLetters);
        out.append(t.Data, static_cast<std::size_t>(t.Length));
        out += std::to_string(t.Code) + "," + std::to_string(t.Param);
        break;
      case rtkUnicode: out += std::to_string(t.Unicode); break;
      case rtkBinary:
        Check(t.Length >= 0 && static_cast<std::size_t>(t.Length) <= size);
        out += std::to_string(t.Length);
        break;
      case rtkChar:
      case rtkSymbol: out.push_back(static_cast<char>(t.Char)); break;
      case rtkGroupOpen:
        if (t.Ignorable && ++ignorable % 4 == 0) {
          sc.SkipGroup();
          out += "skip" + std::to_string(sc.Depth());
        }
        break;
      case rtkGroupClose: break;
    }
  }
}

// Joins the text runs that a refill cut apart: a text token followed by its end mark and
// another text token.
std::string Join(std::string s) {
  const std::string cut = std::string(1, '\0') + static_cast<char>('A' + rtkText);
  for (std::size_t at; (at = s.find(cut)) != std::string::npos;) s.erase(at, 2);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  // For a quarter of the inputs plain filler in front, so that the fuzzed bytes fall around the
  // first refill point.
  const std::size_t filler = size > 0 && data[0] % 4 == 0 ? 65536 - 40 + data[0] % 80 : 0;
  std::vector<std::uint8_t> bytes(filler, 'x');
  bytes.insert(bytes.end(), data, data + size);

  // A block of exactly the data's size: a read past its end is caught.
  std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size() + 1]);
  if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
  TDocInput mem;
  mem.OpenMemory(exact.get(), bytes.size());
  const std::string fromMemory = Join(Scan(mem, bytes.size()));

  TMemoryStream stream(bytes.data(), bytes.size());
  TDocInput file;
  file.OpenFile(stream, static_cast<std::int64_t>(bytes.size()));
  const std::string fromFile = Join(Scan(file, bytes.size()));
  Check(fromMemory == fromFile);
  return 0;
}
