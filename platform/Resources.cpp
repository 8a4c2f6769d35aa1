/*
 * Keeps a list of registered tables and answers lookups by walking them in registration order,
 * entry by entry, returning a pointer into the caller's own array; a table is recognised by its
 * address, both when registering and when removing.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct TTable {
  const TResourceEntry* Entries;
  std::size_t Count;
};

// Built on the first call, so a table registered during static initialisation already finds the
// list.
std::vector<TTable>& Tables() {
  static std::vector<TTable> tables;
  return tables;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameText(std::string_view a, const char* b) {
  // An entry with a null type or name matches nothing, not even an empty search text.
  if (!b) return false;
  std::string_view bv(b);
  return a.size() == bv.size() &&
         std::equal(a.begin(), a.end(), bv.begin(),
                    [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

}  // namespace

void RegisterResources(const TResourceEntry* entries, std::size_t count) {
  auto& tables = Tables();
  for (const TTable& t : tables)
    if (t.Entries == entries) return;
  tables.push_back({entries, count});
}

void UnregisterResources(const TResourceEntry* entries) {
  auto& tables = Tables();
  std::erase_if(tables, [entries](const TTable& t) { return t.Entries == entries; });
}

const TResourceEntry* FindResource(std::string_view name, std::string_view type) {
  for (const TTable& t : Tables())
    for (std::size_t i = 0; i < t.Count; ++i) {
      const TResourceEntry& e = t.Entries[i];
      if (SameText(type, e.Type) && SameText(name, e.Name)) return &e;
    }
  return nullptr;
}

}  // namespace platform
