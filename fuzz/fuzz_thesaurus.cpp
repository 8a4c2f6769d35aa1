// The thesaurus data: the input is split at its first zero byte into an index and the data;
// any bytes either open or are refused, and every lookup of an index word stays within the
// data's bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "language/Thesaurus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(bytes), size);
  const std::size_t zero = input.find('\0');
  const std::string index = input.substr(0, zero);
  const std::string data = zero == std::string::npos ? std::string() : input.substr(zero + 1);
  auto reader = [&data](std::uint64_t offset, std::size_t n, std::string& out) {
    if (offset > data.size() || n > data.size() - offset) std::abort();  // never past the data
    out = data.substr(static_cast<std::size_t>(offset), n);
    return true;
  };
  TThesaurusData thesaurus;
  AnsiString error;
  if (!thesaurus.Open(index, data.size(), reader, error)) return 0;
  std::vector<TThesaurusEntry> meanings;
  for (const char* word : {"happy", "a", "", "\xC3\xA9"}) thesaurus.Lookup(word, meanings, error);
  // Every word the index names.
  std::size_t at = 0;
  for (int line = 0; line < 64 && at < index.size(); ++line) {
    const std::size_t end = index.find('\n', at);
    const std::string text = index.substr(at, end == std::string::npos ? std::string::npos : end - at);
    thesaurus.Lookup(text.substr(0, text.rfind('|')), meanings, error);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return 0;
}
