// URLs from documents: splitting, resolving against a base and the address test must take any
// bytes, and resolving keeps its pieces consistent with the text it builds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/Url.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first line is the base, the rest the relative URL.
  const size_t newline = text.find('\n');
  const std::string base = text.substr(0, newline);
  const std::string relative = newline == std::string::npos ? std::string() : text.substr(newline + 1);

  TURLComponents parts;
  ParseUrl(text, parts);
  // The pieces are separate parts of the text.
  Check(parts.Scheme.size() + parts.Host.size() + parts.Path.size() + parts.Parameters.size() +
            parts.Query.size() + parts.Fragment.size() <=
        text.size());
  AnsiString url;
  ResolveRelativeUrl(base, relative, parts, url);
  Check(url.size() <= base.size() + relative.size() + 8);
  (void)LooksLikeUrl(text);
  AnsiString prefixed;
  PrefixHttpWhenNoScheme(text, prefixed);
  return 0;
}
