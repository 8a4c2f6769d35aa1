// The per-document lists the options keep between runs: the writing data (editing time,
// typed characters and the day of the last update of every document) and the e-book metadata
// of every document exported as an e-book. Both are kept sorted by path and stored as byte
// blocks holding a compressed stream of front-coded portable paths.
//
// Writing data, decompressed: u16 record size R (12 as written), then until the end: one byte
// L, L characters of the path, R bytes of the record (three i32: seconds, typed characters,
// day stamp). E-book metadata: one byte L, L characters of the path, i32 N, N bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/OptionsState.h"
#include "platform/Core.h"

struct TEditingTimeRecord {
  std::int32_t EditingSeconds = 0;
  std::int32_t TypingCount = 0;
  std::int32_t DayStamp = 0;  // DateSortKey of the day the record was last updated
  friend bool operator==(const TEditingTimeRecord&, const TEditingTimeRecord&) = default;
};

// A list from path to a value, sorted by path (byte order: names that differ in letter case
// are two files).
template <class T>
class TSortedPathList {
 public:
  using Entry = std::pair<AnsiString, T>;
  std::vector<Entry> Items;

  T* Find(const AnsiString& path) {
    auto it = LowerBound(path);
    return it != Items.end() && it->first == path ? &it->second : nullptr;
  }
  T& Set(const AnsiString& path, T value) {
    auto it = LowerBound(path);
    if (it != Items.end() && it->first == path) {
      it->second = std::move(value);
      return it->second;
    }
    return Items.insert(it, Entry(path, std::move(value)))->second;
  }
  // Restores the order after entries were appended in any order; of equal paths the first
  // stays.
  void SortAndUnique() {
    if (std::is_sorted(Items.begin(), Items.end(), Less) &&
        std::adjacent_find(Items.begin(), Items.end(), Equal) == Items.end())
      return;
    std::stable_sort(Items.begin(), Items.end(), Less);
    Items.erase(std::unique(Items.begin(), Items.end(), Equal), Items.end());
  }
  friend bool operator==(const TSortedPathList&, const TSortedPathList&) = default;

 private:
  static bool Less(const Entry& a, const Entry& b) { return a.first < b.first; }
  static bool Equal(const Entry& a, const Entry& b) { return a.first == b.first; }
  typename std::vector<Entry>::iterator LowerBound(const AnsiString& path) {
    return std::lower_bound(Items.begin(), Items.end(), path,
                            [](const Entry& e, const AnsiString& p) { return e.first < p; });
  }
};

using TWritingDataList = TSortedPathList<TEditingTimeRecord>;
using TEbookMetaList = TSortedPathList<std::vector<std::uint8_t>>;

// The most a stored block may inflate to; more reads as damaged.
inline constexpr std::size_t MaxPathListBlock = 64u << 20;
// Paths whose portable form is longer than this cannot be stored (one length byte) and are
// left out.
inline constexpr std::size_t MaxStoredPathLength = 255;
// Writing data of a document not updated for more days than this is dropped on saving.
inline constexpr std::int32_t WritingDataMaxAgeDays = 180;

// The stored blocks (compressed; an empty list gives an empty block) and back. A damaged block
// gives what could be read before the damage; a block that does not inflate gives nothing.
std::vector<std::uint8_t> WritingDataToBlock(const TWritingDataList& list);
TWritingDataList WritingDataFromBlock(const std::vector<std::uint8_t>& block);
std::vector<std::uint8_t> EbookMetaToBlock(const TEbookMetaList& list);
TEbookMetaList EbookMetaFromBlock(const std::vector<std::uint8_t>& block);

// The decompressed forms (for the readers' tests and fuzzing).
std::vector<std::uint8_t> EncodeWritingData(const TWritingDataList& list);
TWritingDataList DecodeWritingData(const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> EncodeEbookMeta(const TEbookMetaList& list);
TEbookMetaList DecodeEbookMeta(const std::uint8_t* data, std::size_t size);

// Whether a stored document's existence is tested before saving: always in portable mode;
// otherwise only on fixed volumes, so that entries on removable or network volumes, which may
// be absent for a while, stay.
bool TakesExistenceTest(const AnsiString& path);
// The saving walks: entries whose file is missing (where it is tested) go, and writing data
// last updated more than WritingDataMaxAgeDays days before today.
void PruneWritingData(TWritingDataList& list, const TCalendarDate& today);
void PruneEbookMeta(TEbookMetaList& list);
