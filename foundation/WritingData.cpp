/*
 * Turns the two path lists into compressed blocks and back, and drops stale entries from them.
 * Both formats share one path coding in which each path builds on the one before, so a block can
 * be read only from its start and in order. Readers stop at the first entry that does not fit and
 * keep those before it. Pruning changes a list in place and is not part of encoding, so the caller
 * has to run it before making a block.
 */
#include "foundation/WritingData.h"

#include <sys/stat.h>

#include <cstring>

#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/FrontCoding.h"
#include "foundation/ZStream.h"

namespace {

// Low byte first whatever the machine's byte order: 300 becomes 2C 01 00 00. The unsigned copy
// keeps the bits of negative values.
void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

std::int32_t GetI32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

// Writes the paths of a list front-coded, each followed by what PutValue writes.
template <class List, class Fn>
void EncodePaths(const List& list, std::vector<std::uint8_t>& out, Fn putValue) {
  AnsiString previous;
  for (const auto& [path, value] : list.Items) {
    const AnsiString portable = EncodePortablePath(path);
    // A skipped path writes no value either and leaves previous alone, so the reader, which never
    // sees it, expands the next path against the same predecessor.
    if (portable.empty() || portable.size() > MaxStoredPathLength) continue;
    const AnsiString coded = FrontEncode(portable, previous);
    out.push_back(static_cast<std::uint8_t>(coded.size()));
    out.insert(out.end(), coded.begin(), coded.end());
    putValue(value);
    previous = portable;
  }
}

// Reads one front-coded path at pos; false at the end or when it does not fit.
bool ReadPath(const std::uint8_t* data, std::size_t size, std::size_t& pos, AnsiString& previous, AnsiString& path) {
  if (pos >= size) return false;
  const std::size_t len = data[pos];
  // pos is below size here, so the subtraction cannot wrap. With size 10 and pos 6, three bytes
  // follow the length byte and a length of 4 is refused.
  if (len > size - pos - 1) return false;
  const std::string_view coded(reinterpret_cast<const char*>(data + pos + 1), len);
  pos += 1 + len;
  // previous keeps the portable form, which the next path is coded against; the decoded form goes
  // only to the caller.
  previous = ExpandFrontCode(coded, previous);
  path = DecodePortablePath(previous);
  return true;
}

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> out;
  if (!raw.empty()) CompressBuffer(raw.data(), raw.size(), out);
  return out;
}

bool Inflate(const std::vector<std::uint8_t>& block, std::vector<std::uint8_t>& raw) {
  raw.clear();
  if (block.empty()) return false;
  try {
    DecompressBuffer(block.data(), block.size(), raw, 0, MaxPathListBlock);
  } catch (const EZlibError&) {
    // Output produced before the error is dropped, so a block inflates whole or counts as
    // unreadable.
    raw.clear();
    return false;
  }
  return true;
}

bool FileExists(const AnsiString& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::vector<std::uint8_t> EncodeWritingData(const TWritingDataList& list) {
  // The braces make two bytes, 12 and 0, the record size with its low byte first.
  std::vector<std::uint8_t> out{12, 0};
  EncodePaths(list, out, [&](const TEditingTimeRecord& r) {
    PutI32(out, r.EditingSeconds);
    PutI32(out, r.TypingCount);
    PutI32(out, r.DayStamp);
  });
  return out;
}

TWritingDataList DecodeWritingData(const std::uint8_t* data, std::size_t size) {
  TWritingDataList list;
  if (size < 2) return list;
  const std::size_t recordSize = static_cast<std::size_t>(data[0]) | (static_cast<std::size_t>(data[1]) << 8);
  std::size_t pos = 2;
  AnsiString previous, path;
  while (ReadPath(data, size, pos, previous, path)) {
    if (recordSize > size - pos) break;
    std::uint8_t record[12] = {};
    // Other record sizes are accepted: of 16 bytes the first 12 are used and pos still advances by
    // 16; with 8 bytes DayStamp stays 0.
    std::memcpy(record, data + pos, std::min<std::size_t>(12, recordSize));
    pos += recordSize;
    list.Items.emplace_back(path, TEditingTimeRecord{GetI32(record), GetI32(record + 4), GetI32(record + 8)});
  }
  // Find and Set search by halves and need byte order, which stored data does not guarantee.
  list.SortAndUnique();
  return list;
}

std::vector<std::uint8_t> EncodeEbookMeta(const TEbookMetaList& list) {
  std::vector<std::uint8_t> out;
  EncodePaths(list, out, [&](const std::vector<std::uint8_t>& meta) {
    PutI32(out, static_cast<std::int32_t>(meta.size()));
    out.insert(out.end(), meta.begin(), meta.end());
  });
  return out;
}

TEbookMetaList DecodeEbookMeta(const std::uint8_t* data, std::size_t size) {
  TEbookMetaList list;
  std::size_t pos = 0;
  AnsiString previous, path;
  while (ReadPath(data, size, pos, previous, path)) {
    if (size - pos < 4) break;
    const std::int32_t n = GetI32(data + pos);
    pos += 4;
    // Checked before the bytes are copied, so a damaged length cannot reach past the end of the
    // data.
    if (n < 0 || static_cast<std::size_t>(n) > size - pos) break;
    list.Items.emplace_back(path, std::vector<std::uint8_t>(data + pos, data + pos + n));
    pos += static_cast<std::size_t>(n);
  }
  list.SortAndUnique();
  return list;
}

std::vector<std::uint8_t> WritingDataToBlock(const TWritingDataList& list) {
  // The encoded form of an empty list still has its two size bytes, so the empty block has to be
  // chosen here.
  if (list.Items.empty()) return {};
  return Compress(EncodeWritingData(list));
}

TWritingDataList WritingDataFromBlock(const std::vector<std::uint8_t>& block) {
  std::vector<std::uint8_t> raw;
  if (!Inflate(block, raw)) return {};
  return DecodeWritingData(raw.data(), raw.size());
}

std::vector<std::uint8_t> EbookMetaToBlock(const TEbookMetaList& list) {
  if (list.Items.empty()) return {};
  return Compress(EncodeEbookMeta(list));
}

TEbookMetaList EbookMetaFromBlock(const std::vector<std::uint8_t>& block) {
  std::vector<std::uint8_t> raw;
  if (!Inflate(block, raw)) return {};
  return DecodeEbookMeta(raw.data(), raw.size());
}

bool TakesExistenceTest(const AnsiString& path) {
  // Comes first, so in portable mode entries on removable and network drives are tested as well.
  if (PortableMode()) return true;
  const platform::TDriveType type = GetDriveTypeOfPath(path);
  if (type == platform::TDriveType::Remote || type == platform::TDriveType::Removable ||
      type == platform::TDriveType::CdRom)
    return false;
  return !IsRemovableDrive(path);
}

void PruneWritingData(TWritingDataList& list, const TCalendarDate& today) {
  // Walking from the end keeps the indexes still to be visited valid after an erase.
  for (std::size_t i = list.Items.size(); i-- > 0;) {
    const auto& [path, record] = list.Items[i];
    const bool missing = TakesExistenceTest(path) && !FileExists(path);
    // The age limit also covers entries whose file is not tested. A record 180 days old stays, one
    // of 181 days goes.
    if (missing || DaysSinceDateSortKey(record.DayStamp, today) > WritingDataMaxAgeDays)
      list.Items.erase(list.Items.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// There is no age limit here, so entries that are not tested for existence stay indefinitely.
void PruneEbookMeta(TEbookMetaList& list) {
  for (std::size_t i = list.Items.size(); i-- > 0;) {
    const AnsiString& path = list.Items[i].first;
    if (TakesExistenceTest(path) && !FileExists(path))
      list.Items.erase(list.Items.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
