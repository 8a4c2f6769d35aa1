// The desktop's recent-files list as read from any bytes: no crash, hang or read outside the
// data; a list it accepts comes back as a list holding the file once, which takes the same
// file again without growing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "docmanager/DesktopRecent.h"
#include "foundation/XML.h"

namespace {

int Bookmarks(const AnsiString& text) {
  TXmlScope scope;
  std::unique_ptr<TXML> root = ParseXml(text);
  if (!root || root->Name != "xbel") std::abort();
  int n = 0;
  for (const std::unique_ptr<TXML>& child : root->Items()) n += child->Name == "bookmark" ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TRecentFileEntry entry{"/home/u/My Letter.rtf", "application/rtf", "2026-12-19T11:00:00.000000Z"};
  AnsiString once;
  if (!AddRecentBookmark(std::string_view(reinterpret_cast<const char*>(data), size), entry, once)) return 0;
  AnsiString twice;
  if (!AddRecentBookmark(once, entry, twice)) std::abort();
  if (Bookmarks(twice) != Bookmarks(once)) std::abort();
  return 0;
}
