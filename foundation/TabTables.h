// Tab tables: a paragraph's tab stops live in a program-wide list of shared, deduplicated
// tables kept by the single tab manager; the paragraph format holds only the table's index
// (TParFormat::TabTable, -1 when the paragraph has no stops of its own). For layout the
// manager also works out a paragraph's effective stops: its own stops followed by the
// document's default stops.
//
// A tab stop is one packed 32-bit value: bits 0-23 the position in twips (at least 15), bits
// 24-27 the kind (4 a bar tab, a vertical line that is no stop for text; the others the
// alignments), bits 28-31 the leader.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/FormatRecords.h"

using TTabStop = std::int32_t;

inline constexpr int tkLeft = 0;
inline constexpr int tkCenter = 1;
inline constexpr int tkRight = 2;
inline constexpr int tkDecimal = 3;
inline constexpr int tkBar = 4;
inline constexpr int tkList = 6;  // a list tab (RTF \jclisttab)

inline constexpr std::int32_t MinTabPosition = 15;
inline constexpr std::int32_t MaxTabPosition = 0xFFFFFF;
// The right end of the longest line that tabs are laid out on, in twips.
inline constexpr std::int32_t TabLimit = 31680;

// The most stops a table holds (program-wide; 50).
extern int MaxTabs;

// Packs a stop. The position is kept within 0..0xFFFFFF (a negative one would otherwise turn
// into a position at the far right); kind and leader are taken modulo 16.
constexpr TTabStop MakeTabStop(std::int32_t position, int kind, int leader) {
  std::uint32_t pos = position < 0 ? 0u : position > MaxTabPosition ? std::uint32_t(MaxTabPosition) : std::uint32_t(position);
  return static_cast<TTabStop>(pos | ((std::uint32_t(kind) & 15) << 24) | ((std::uint32_t(leader) & 15) << 28));
}
void UnpackTabStop(TTabStop tab, std::int32_t& position, int& kind, int& leader);
constexpr std::int32_t TabPosition(TTabStop tab) { return static_cast<std::int32_t>(std::uint32_t(tab) & 0xFFFFFF); }
constexpr int TabKind(TTabStop tab) { return static_cast<int>((std::uint32_t(tab) >> 24) & 15); }
constexpr int TabLeader(TTabStop tab) { return static_cast<int>((std::uint32_t(tab) >> 28) & 15); }

// What NextTab gives when no stop follows: position 0xFFFFFF.
inline constexpr TTabStop NoNextTab = MakeTabStop(2147483647, 0, 0);

class TTabTable {
 public:
  TTabTable() = default;

  int Count() const { return static_cast<int>(Tabs.size()); }
  TTabStop operator[](int index) const { return Tabs[index]; }
  bool IsEmpty() const { return Tabs.empty(); }
  void Clear() { Tabs.clear(); }

  void Assign(const TTabTable& source) { Tabs = source.Tabs; }
  // Appends the stop (a position below 15 raised to 15) unless the table holds MaxTabs stops
  // or the same packed value already.
  void AddTab(TTabStop tab);
  // Removes the stop at exactly that position, if any (the last one there).
  void DeleteTabAt(std::int32_t position);
  // The stop at exactly that position, searched from the end; -1 when none.
  int IndexOfPosition(std::int32_t position) const;
  bool HasTabAt(std::int32_t position) const { return IndexOfPosition(position) != -1; }
  // Orders the stops by position (stops at one position keep their order).
  void Sort();
  // The first stop in table order that is not a bar tab and lies after position (or at it,
  // with includeEqual); NoNextTab when none.
  TTabStop NextTab(std::int32_t position, bool includeEqual) const;

  friend bool operator==(const TTabTable&, const TTabTable&) = default;

  std::vector<TTabStop> Tabs;
};

class TTabManager {
 public:
  TTabManager() = default;
  TTabManager(const TTabManager&) = delete;
  TTabManager& operator=(const TTabManager&) = delete;

  // -1 for an empty table; else the index of a shared table with the same stops in the same
  // order, or of a copy of table appended for it.
  std::int32_t AddTable(const TTabTable& table);
  // The table of a TabTable value; nullptr for -1 (and for a value that names no table).
  const TTabTable* Table(std::int32_t index) const;
  int TableCount() const { return static_cast<int>(Tables.size()); }

  // Fills WorkTable with a paragraph's effective stops: those of its table (tabTable, -1
  // none) up to the limit 31680 - rightIndent, bar tabs left out, followed by the multiples of
  // the default tab width after them (a width of 0 or less is taken as 720). Nothing is done
  // when the values are those of the last preparation.
  void PrepareParagraphTabs(std::int32_t tabTable, std::int32_t rightIndent, std::int32_t defaultTab);

  std::vector<std::unique_ptr<TTabTable>> Tables;
  TTabTable WorkTable;
  std::int32_t CachedTableIndex = NotSet;
  std::int32_t CachedDefaultTab = NotSet;
  std::int32_t CachedRightIndent = NotSet;
};

// The program's tab manager, from CreateTabManager (CreateSharedManagers) to FreeTabManager.
// Reaching it outside that time is a set-up error, checked in debug builds.
TTabManager* TabManager();
// For a hanging paragraph of a list (first indent below 0, left indent above 0) written to a
// file: sets format.TabTable to its table in the program's tab manager with a list tab added at
// the left indent, where the table has no stop there. Other paragraphs, and a program without a
// tab manager, are left as they are.
void AddListTabAtLeftIndent(TParFormat& format);
// CompleteParFormat of a style's or level's paragraph format from its base, where the tab stops
// of both make one table (the format's own stops first, then the base's at other positions) in
// the program's tab manager; without a tab manager the format keeps its own table.
void CompleteParFormatMergingTabs(TParFormat& format, const TParFormat& base);
TTabManager& CreateTabManager();
void FreeTabManager();
