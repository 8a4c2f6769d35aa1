/*
 * Reads and writes compound files, the container format that keeps a tree of storages and streams
 * inside one file of chained sectors. On the reading side Open runs Load once, which checks the
 * header and builds the allocation tables, the directory and a flat list of paths; OpenStream then
 * turns a path into a list of file runs through ChainRuns, and the stream reads those runs through
 * the shared source. On the writing side CreateStream grows a tree of nodes in memory, and Finish
 * numbers the sectors first and then sends the bytes to a sink in exactly that numbering. The
 * summary functions convert between a property set stream and a map of strings by id.
 */
#include "platform/CompoundFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/CodePage.h"
#include "platform/LittleEndian.h"

namespace platform {

namespace {

// The chain markers below are larger than this value. Load keeps the sector count at or below it,
// so a check of a sector number against the count rejects the markers as well.
constexpr std::uint32_t MaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t DifatSector = 0xFFFFFFFC;
constexpr std::uint32_t FatSector = 0xFFFFFFFD;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t FreeSector = 0xFFFFFFFF;
// Same value as FreeSector but used in another place: the sibling and child links of directory
// entries, not the allocation tables.
constexpr std::uint32_t NoStream = 0xFFFFFFFF;
constexpr unsigned MiniShift = 6;
constexpr unsigned MiniSize = 1u << MiniShift;
constexpr std::size_t DirEntrySize = 128;
// Values of the type byte at offset 66 of a directory entry.
constexpr std::uint8_t TypeStorage = 1, TypeStream = 2, TypeRoot = 5;

constexpr std::uint8_t SummaryFormatId[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                              0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
constexpr std::uint32_t VtI2 = 2, VtLpstr = 30;

char16_t Upper(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  // Covers the accented Latin-1 letters, for example 0xE9 becomes 0xC9. 0xF7 is the division sign
  // and has no capital; 0xFF is left out because its capital lies outside this block.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  // Letters of other scripts come back unchanged, so names in them match only when their units are
  // equal.
  return c;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// The order of siblings in a storage's tree: shorter names first, then by upper-case units.
bool NameLess(std::u16string_view a, std::u16string_view b) {
  // Length decides before any letter: "Zed" sorts before "Alpha" because 3 is less than 5.
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return Upper(a[i]) < Upper(b[i]);
  return false;
}

// The parts are views into path, so they must not outlive it. "a/b" gives "a" and "b"; an empty
// path gives one empty part and "a/" gives "a" and an empty one, which lets CreateStream refuse
// both by looking for empty names.
std::vector<std::u16string_view> SplitPath(std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  std::size_t at = 0;
  // The bound is inclusive so that a slash at the very end still yields its empty last part.
  while (at <= path.size()) {
    const std::size_t slash = path.find(u'/', at);
    const std::size_t end = slash == std::u16string_view::npos ? path.size() : slash;
    parts.push_back(path.substr(at, end - at));
    if (slash == std::u16string_view::npos) break;
    at = slash + 1;
  }
  return parts;
}

// Returns false so that a caller can set the message and leave in one statement.
bool Fail(std::string& error, const char* why) {
  error = why;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Streams

TCompoundStream::TCompoundStream(std::shared_ptr<const TCompoundReadAt> source, std::vector<TRun> runs, std::uint64_t size)
    : source_(std::move(source)), runs_(std::move(runs)), size_(size) {}

bool TCompoundStream::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  // Comparing with size_ - offset instead of adding offset and count avoids overflow. With size
  // 100, offset 90 and count 20 the test is 20 > 10, and the read is refused whole rather than
  // shortened.
  if (offset > size_ || count > size_ - offset) return false;
  auto* out = static_cast<std::uint8_t*>(buffer);
  // The run holding offset: the last one starting at or before it.
  auto it = std::upper_bound(runs_.begin(), runs_.end(), offset,
                             [](std::uint64_t o, const TRun& r) { return o < r.StreamOffset; });
  // An empty read succeeds even at the end of the stream or when there are no runs.
  if (count == 0) return true;
  if (it == runs_.begin()) return false;
  --it;
  while (count > 0) {
    if (it == runs_.end()) return false;
    const std::uint64_t inRun = offset - it->StreamOffset;
    if (inRun >= it->Length) return false;
    // A read that crosses runs is split. With runs of 1024 and 276 bytes, 100 bytes at offset 1000
    // take 24 from the first run and 76 from the second, where inRun is 0 again. If a later piece
    // fails, the buffer already holds the earlier ones.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, it->Length - inRun));
    if (!(*source_)(it->FileOffset + inRun, out, n)) return false;
    out += n;
    offset += n;
    count -= n;
    ++it;
  }
  return true;
}

bool TCompoundStream::Seek(std::uint64_t offset) {
  // Equal to size_ is allowed: it is the position after the last byte has been read.
  if (offset > size_) return false;
  position_ = offset;
  return true;
}

bool TCompoundStream::Read(void* buffer, std::size_t count) {
  // On failure the position stays where it was, so the caller can retry or read less.
  if (!ReadAt(position_, buffer, count)) return false;
  position_ += count;
  return true;
}

bool TCompoundStream::ReadAll(std::vector<std::uint8_t>& out) const {
  out.assign(static_cast<std::size_t>(size_), 0);
  if (ReadAt(0, out.data(), out.size())) return true;
  // A failed read leaves the vector empty, not full of zeros or half of the data.
  out.clear();
  return false;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool TCompoundFile::HasSignature(const std::uint8_t* data, std::size_t size) {
  return size >= 8 && std::memcmp(data, CompoundFileSignature, 8) == 0;
}

std::unique_ptr<TCompoundFile> TCompoundFile::Open(TCompoundReadAt readAt, std::uint64_t fileSize, std::string* error) {
  std::unique_ptr<TCompoundFile> file(new TCompoundFile);
  // The source is shared with each stream opened later, so a stream keeps working after the
  // TCompoundFile itself is gone.
  file->source_ = std::make_shared<const TCompoundReadAt>(std::move(readAt));
  file->fileSize_ = fileSize;
  std::string why;
  if (file->Load(why)) return file;
  // The message is written on failure alone; after success the caller's string is untouched.
  if (error) *error = why;
  return nullptr;
}

std::unique_ptr<TCompoundFile> TCompoundFile::OpenMemory(std::vector<std::uint8_t> bytes, std::string* error) {
  // The bytes sit behind a shared pointer that the reader captures, so copying the reader copies
  // the pointer and the data lives as long as a reader does.
  auto data = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  const std::uint64_t size = data->size();
  return Open(
      [data](std::uint64_t offset, void* buffer, std::size_t count) {
        if (offset > data->size() || count > data->size() - offset) return false;
        if (count > 0) std::memcpy(buffer, data->data() + offset, count);
        return true;
      },
      size, error);
}

// Only the descriptor's number is captured. The caller has to keep it open for as long as the file
// or one of its streams may read.
TCompoundReadAt DescriptorReader(int fd) {
  return [fd](std::uint64_t offset, void* buffer, std::size_t count) {
    auto* p = static_cast<std::uint8_t*>(buffer);
    while (count > 0) {
      // pread takes the offset as an argument and does not move the descriptor's own position. It
      // may return fewer bytes than asked, hence the loop.
      const ssize_t n = ::pread(fd, p, count, static_cast<off_t>(offset));
      // Zero means the end of the file came before count was satisfied, which is a failure here
      // just as an error is.
      if (n <= 0) return false;
      p += n;
      offset += static_cast<std::uint64_t>(n);
      count -= static_cast<std::size_t>(n);
    }
    return true;
  };
}

std::unique_ptr<TCompoundFile> TCompoundFile::OpenHandle(int fd, std::string* error) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size < 0) {
    if (error) *error = "the file cannot be read";
    return nullptr;
  }
  return Open(DescriptorReader(fd), static_cast<std::uint64_t>(st.st_size), error);
}

// The order of the steps matters. Sector size and count come first, then the allocation table,
// without which no chain can be walked, then the directory, whose first entry tells where the mini
// stream lies, and last the path list.
bool TCompoundFile::Load(std::string& error) {
  std::uint8_t header[512];
  if (fileSize_ < 512 || !(*source_)(0, header, 512) || !HasSignature(header, 512))
    return Fail(error, "no compound file signature");
  if (GetLE16(header + 0x1C) != 0xFFFE) return Fail(error, "bad byte order mark");
  sectorShift_ = GetLE16(header + 0x1E);
  // The shifts mean sectors of 512 or 4096 bytes. ReadAt and ChainRuns work with either; Finish
  // writes 512.
  if (sectorShift_ != 9 && sectorShift_ != 12) return Fail(error, "unsupported sector size");
  if (GetLE16(header + 0x20) != MiniShift) return Fail(error, "unsupported mini sector size");
  const bool version4 = GetLE16(header + 0x1A) == 4;
  sectorSize_ = 1u << sectorShift_;
  // The header fills a whole sector, so with 4096-byte sectors a file of 512 bytes passes the
  // first check but stops here. It also keeps the subtraction below from wrapping.
  if (fileSize_ < sectorSize_) return Fail(error, "file shorter than its header");
  // Sector s lies at (s + 1) * sector size; a last sector cut short still counts, reads past
  // the file's end fail when they happen.
  const std::uint64_t sectors = (fileSize_ - sectorSize_ + sectorSize_ - 1) / sectorSize_;
  if (sectors > MaxRegularSector) return Fail(error, "file too large");
  sectorCount_ = static_cast<std::uint32_t>(sectors);
  miniCutoff_ = GetLE32(header + 0x38);
  const std::size_t perSector = sectorSize_ / 4;
  // One cell for each sector, holding the number of the last walk that touched it. Raising stamp_
  // starts a new walk without clearing the array; a cell equal to stamp_ means the current chain
  // has come back to that sector.
  visited_.assign(sectorCount_, 0);
  stamp_ = 0;
  auto readSector = [&](std::uint32_t s, std::vector<std::uint8_t>& buffer) {
    buffer.assign(sectorSize_, 0);
    if (s >= sectorCount_) return false;
    const std::uint64_t offset = (static_cast<std::uint64_t>(s) + 1) << sectorShift_;
    // For a file of 1600 bytes with 512-byte sectors the count is 3, and sector 2 starts at 1536
    // with 64 bytes to read.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(sectorSize_, fileSize_ - offset));
    return (*source_)(offset, buffer.data(), n);  // a short last sector reads as zeros behind
  };

  // The allocation table's sectors: 109 listed in the header, the rest in the DIFAT chain.
  const std::uint32_t fatSectors = GetLE32(header + 0x2C);
  // This bound comes before the reserve calls, so a damaged count cannot ask for more memory than
  // the file's own size justifies.
  if (fatSectors == 0 || fatSectors > sectorCount_) return Fail(error, "bad allocation table size");
  std::vector<std::uint32_t> fatList;
  fatList.reserve(fatSectors);
  for (std::size_t i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(GetLE32(header + 0x4C + 4 * i));
  std::uint32_t difat = GetLE32(header + 0x44);
  std::vector<std::uint8_t> sector;
  ++stamp_;
  while (fatList.size() < fatSectors) {
    if (difat >= sectorCount_) return Fail(error, "DIFAT chain leaves the file");
    if (visited_[difat] == stamp_) return Fail(error, "DIFAT chain loops");
    visited_[difat] = stamp_;
    if (!readSector(difat, sector)) return Fail(error, "DIFAT sector cannot be read");
    // A DIFAT sector holds one word less than it has room for, 127 in a 512-byte sector, because
    // its last word is the number of the next DIFAT sector.
    for (std::size_t i = 0; i + 1 < perSector && fatList.size() < fatSectors; ++i) fatList.push_back(GetLE32(sector.data() + 4 * i));
    difat = GetLE32(sector.data() + sectorSize_ - 4);
  }
  fat_.clear();
  fat_.reserve(fatList.size() * perSector);
  // The order of fatList is what gives an entry its meaning: the n-th listed sector describes
  // sectors from n * perSector on. A sector that cannot be read therefore ends the load instead of
  // being skipped.
  for (std::uint32_t s : fatList) {
    if (!readSector(s, sector)) return Fail(error, "allocation table sector outside the file");
    for (std::size_t i = 0; i < perSector; ++i) fat_.push_back(GetLE32(sector.data() + 4 * i));
  }

  // The directory: a chain of 128-byte entries.
  std::vector<TCompoundStream::TRun> dirRuns;
  // The directory's length is not taken from the header. Asking for as many bytes as all sectors
  // hold tells ChainRuns to accept the chain at whatever length it ends.
  const std::uint64_t dirBytes = static_cast<std::uint64_t>(sectorCount_) << sectorShift_;
  if (!ChainRuns(GetLE32(header + 0x30), dirBytes, false, dirRuns, error)) return false;
  // Happens when the start is already the end marker: the walk stops at once without an error and
  // without a run.
  if (dirRuns.empty()) return Fail(error, "no directory");
  std::uint64_t dirSize = 0;
  for (const auto& r : dirRuns) dirSize += r.Length;
  TCompoundStream dirStream(source_, dirRuns, dirSize);
  std::vector<std::uint8_t> dirBytesRead;
  if (!dirStream.ReadAll(dirBytesRead)) {
    // The last sector of the file may be cut short: read what is there entry by entry.
    dirBytesRead.clear();
    std::uint8_t entry[DirEntrySize];
    for (std::uint64_t at = 0; at + DirEntrySize <= dirSize && dirStream.ReadAt(at, entry, DirEntrySize); at += DirEntrySize)
      dirBytesRead.insert(dirBytesRead.end(), entry, entry + DirEntrySize);
  }
  dir_.clear();
  for (std::size_t at = 0; at + DirEntrySize <= dirBytesRead.size(); at += DirEntrySize) {
    const std::uint8_t* e = dirBytesRead.data() + at;
    TDirEntry d;
    // The stored length is in bytes and is capped at the 64 bytes of the name field, so a damaged
    // value cannot run into the fields behind it. The loop also stops at a zero unit, which drops
    // the terminator.
    const std::size_t nameBytes = std::min<std::size_t>(GetLE16(e + 64), 64);
    for (std::size_t i = 0; i + 1 < nameBytes; i += 2) {
      const char16_t c = static_cast<char16_t>(GetLE16(e + i));
      if (c == 0) break;
      d.Name += c;
    }
    d.Type = e[66];
    d.Left = GetLE32(e + 68);
    d.Right = GetLE32(e + 72);
    d.Child = GetLE32(e + 76);
    d.Start = GetLE32(e + 116);
    d.Size = GetLE32(e + 120);
    if (version4) d.Size |= static_cast<std::uint64_t>(GetLE32(e + 124)) << 32;  // version 3 leaves it undefined
    dir_.push_back(std::move(d));
  }
  // Entry 0 has to be the root: the tree walk starts from it, and its Start and Size describe the
  // mini stream.
  if (dir_.empty() || dir_[0].Type != TypeRoot) return Fail(error, "no root entry");

  // The mini stream is the root entry's stream; its sectors are chained in the mini FAT.
  const std::uint32_t miniFatStart = GetLE32(header + 0x3C);
  const std::uint32_t miniFatSectors = GetLE32(header + 0x40);
  miniFat_.clear();
  miniStreamRuns_.clear();
  miniStreamSize_ = 0;
  if (miniFatSectors > 0 && miniFatStart != EndOfChain) {
    if (miniFatSectors > sectorCount_) return Fail(error, "bad mini FAT size");
    std::vector<TCompoundStream::TRun> runs;
    // Unlike the directory, this chain has a stated length, so ChainRuns reports it when the chain
    // ends early.
    if (!ChainRuns(miniFatStart, static_cast<std::uint64_t>(miniFatSectors) << sectorShift_, false, runs, error)) return false;
    std::uint64_t bytes = 0;
    for (const auto& r : runs) bytes += r.Length;
    TCompoundStream s(source_, runs, bytes);
    std::vector<std::uint8_t> raw;
    if (!s.ReadAll(raw)) return Fail(error, "mini FAT cannot be read");
    for (std::size_t i = 0; i + 4 <= raw.size(); i += 4) miniFat_.push_back(GetLE32(raw.data() + i));
    if (dir_[0].Size > 0) {
      if (dir_[0].Size > fileSize_) return Fail(error, "mini stream larger than the file");
      if (!ChainRuns(dir_[0].Start, dir_[0].Size, false, miniStreamRuns_, error)) return false;
      // Set after the runs have been found, so a nonzero size goes with a usable run list. While
      // it is 0, ChainRuns refuses every mini stream of nonzero size.
      miniStreamSize_ = dir_[0].Size;
    }
  }

  // The tree of names: each storage's children form a binary tree through Left and Right.
  // Every entry is visited at most once, so a damaged tree cannot loop.
  entries_.clear();
  entryIds_.clear();
  // Shared by all storages, not one per storage, so an entry that hangs in two trees is refused as
  // well. The root is marked beforehand and cannot become a child.
  std::vector<bool> seen(dir_.size(), false);
  seen[0] = true;
  struct TPending {
    std::uint32_t Storage;
    std::u16string Path;
  };
  std::vector<TPending> storages{{0, u""}};
  for (std::size_t next = 0; next < storages.size(); ++next) {
    // A copy, because the push_back at the end of this loop may move the vector's contents while
    // Path is still needed.
    const TPending storage = storages[next];
    std::vector<std::uint32_t> stack;
    std::vector<std::uint32_t> ordered;
    auto push = [&](std::uint32_t id) {
      // An absent link is normal and counts as success; a link out of range or to an entry already
      // seen is damage.
      if (id == NoStream) return true;
      if (id >= dir_.size() || seen[id]) return false;
      seen[id] = true;
      stack.push_back(id);
      return true;
    };
    if (!push(dir_[storage.Storage].Child)) return Fail(error, "directory tree is damaged");
    while (!stack.empty()) {
      const std::uint32_t id = stack.back();
      stack.pop_back();
      const TDirEntry& d = dir_[id];
      if (d.Type != TypeStorage && d.Type != TypeStream) return Fail(error, "directory entry of an unknown kind");
      // A path names one entry only: an empty name (a storage's children would share the
      // paths of its parent's) or a name with the path separator cannot be part of one.
      if (d.Name.empty() || d.Name.find(u'/') != std::u16string::npos) return Fail(error, "directory entry without a usable name");
      ordered.push_back(id);
      if (!push(d.Right) || !push(d.Left)) return Fail(error, "directory tree is damaged");
    }
    // The stored tree is not trusted to be in order, so siblings are sorted anew. Names that
    // compare equal fall back to their entry number, which keeps the result the same from run to
    // run and puts duplicates next to each other for the check below.
    std::sort(ordered.begin(), ordered.end(), [&](std::uint32_t a, std::uint32_t b) {
      return NameLess(dir_[a].Name, dir_[b].Name) || (!NameLess(dir_[b].Name, dir_[a].Name) && a < b);
    });
    // Siblings with the same name would make a path stand for two entries.
    for (std::size_t k = 1; k < ordered.size(); ++k)
      if (SameName(dir_[ordered[k - 1]].Name, dir_[ordered[k]].Name)) return Fail(error, "two entries of one name");
    for (std::uint32_t id : ordered) {
      const TDirEntry& d = dir_[id];
      // Children of the root have no prefix; deeper ones get the parent's path and a slash, as in
      // "A/B". Storages report size 0 whatever the entry holds.
      TEntry entry{storage.Path.empty() ? d.Name : storage.Path + u"/" + d.Name, d.Type == TypeStorage, 0};
      if (d.Type == TypeStream) entry.Size = d.Size;
      entries_.push_back(entry);
      // entryIds_ runs parallel to entries_: the same index leads from a path to its directory
      // entry, so both must be extended together.
      entryIds_.push_back(id);
      // Queued behind the storages already waiting, so the list goes level by level, with siblings
      // side by side.
      if (d.Type == TypeStorage) storages.push_back({id, entry.Path});
    }
  }
  return true;
}

// The file runs of a stream: size bytes from the chain starting at start, in regular sectors or
// in the mini stream. The walk ends when size is covered (a directory asks for up to the whole
// file and takes the chain as long as it is).
bool TCompoundFile::ChainRuns(std::uint32_t start, std::uint64_t size, bool mini, std::vector<TCompoundStream::TRun>& runs,
                              std::string& error) const {
  // Adjacent sectors merge into one run. A stream of 1300 bytes in sectors 5, 6 and 7 of 512 bytes
  // becomes a single run at file offset 3072 with length 1300.
  runs.clear();
  const unsigned shift = mini ? MiniShift : sectorShift_;
  const std::uint64_t unit = 1ull << shift;
  const std::vector<std::uint32_t>& table = mini ? miniFat_ : fat_;
  const std::uint64_t limit = mini ? miniStreamSize_ / unit : sectorCount_;
  if (mini) {
    if (size > miniStreamSize_) return Fail(error, "stream larger than the mini stream");
  } else if (size > static_cast<std::uint64_t>(sectorCount_) << sectorShift_) {
    return Fail(error, "stream larger than the file");
  }
  // visited_ is indexed by regular sectors, so a mini chain keeps its own marks. A regular walk
  // changes visited_ and stamp_ although the method is const, so two threads must not walk chains
  // of one object at the same time.
  std::vector<std::uint8_t> miniSeen;
  if (mini) miniSeen.assign(static_cast<std::size_t>(limit), 0);
  else ++stamp_;
  std::uint64_t done = 0;
  std::uint32_t s = start;
  while (done < size) {
    if (s == EndOfChain) {
      if (size == static_cast<std::uint64_t>(sectorCount_) << sectorShift_ && !mini) break;  // a whole chain
      return Fail(error, "chain shorter than its stream");
    }
    // Both bounds are needed: the sector must exist in the file or mini stream, and the table must
    // have an entry for it, since table[s] is read below. Free and other marker values fail here
    // too.
    if (s >= limit || s >= table.size()) return Fail(error, "chain leaves the file");
    if (mini) {
      if (miniSeen[s]) return Fail(error, "chain loops");
      miniSeen[s] = 1;
    } else {
      if (visited_[s] == stamp_) return Fail(error, "chain loops");
      visited_[s] = stamp_;
    }
    // The last sector counts for just the bytes still missing, so the run lengths add up to size
    // and not to a multiple of the sector.
    const std::uint64_t n = std::min<std::uint64_t>(unit, size - done);
    std::uint64_t fileOffset;
    if (mini) {
      // Through the mini stream's own runs.
      const std::uint64_t at = static_cast<std::uint64_t>(s) << MiniShift;
      auto it = std::upper_bound(miniStreamRuns_.begin(), miniStreamRuns_.end(), at,
                                 [](std::uint64_t o, const TCompoundStream::TRun& r) { return o < r.StreamOffset; });
      if (it == miniStreamRuns_.begin()) return Fail(error, "mini sector outside the mini stream");
      --it;
      // Mini sectors never straddle runs: runs are whole regular sectors, a multiple of 64.
      if (at - it->StreamOffset + n > it->Length) return Fail(error, "mini sector outside the mini stream");
      // Mini sector 10 starts at 640 in the mini stream. If the run there begins at stream offset
      // 512 and file offset 2048, the result is 2048 + 128 = 2176.
      fileOffset = it->FileOffset + (at - it->StreamOffset);
    } else {
      fileOffset = (static_cast<std::uint64_t>(s) + 1) << sectorShift_;
    }
    if (!runs.empty() && runs.back().FileOffset + runs.back().Length == fileOffset && runs.back().Length % unit == 0)
      runs.back().Length += n;
    else
      runs.push_back({done, fileOffset, n});
    done += n;
    s = table[s];
  }
  return true;
}

// Compares the whole path without regard to case, as SameName defines it. Storages are passed
// over, so the path of a storage ends in "no such stream".
std::unique_ptr<TCompoundStream> TCompoundFile::OpenStream(std::u16string_view path, std::string* error) const {
  std::string why = "no such stream";
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].IsStorage || !SameName(entries_[i].Path, path)) continue;
    const TDirEntry& d = dir_[entryIds_[i]];
    std::vector<TCompoundStream::TRun> runs;
    // The size alone decides where a stream lives: below the cutoff from the header in the mini
    // stream, otherwise in regular sectors. An empty stream has no chain, so its Start is not
    // looked at.
    if (d.Size > 0 && !ChainRuns(d.Start, d.Size, d.Size < miniCutoff_, runs, why)) break;
    return std::make_unique<TCompoundStream>(source_, std::move(runs), d.Size);
  }
  if (error) *error = why;
  return nullptr;
}

bool TCompoundFile::ReadStream(std::u16string_view path, std::vector<std::uint8_t>& out) const {
  // Cleared first, so a path that is not found leaves no old bytes behind.
  out.clear();
  const auto stream = OpenStream(path);
  return stream && stream->ReadAll(out);
}

bool TCompoundFile::ReadSummaryInformation(TSummaryInformation& out) const {
  std::vector<std::uint8_t> bytes;
  return ReadStream(SummaryInformationStreamName, bytes) && ParseSummaryInformation(bytes.data(), bytes.size(), out);
}

// ---------------------------------------------------------------------------------------------
// Summary information

bool ParseSummaryInformation(const std::uint8_t* data, std::size_t size, TSummaryInformation& out) {
  out = {};
  // 48 bytes are the 28 of the header and one 20-byte entry of the set list.
  if (size < 48 || GetLE16(data) != 0xFFFE) return false;
  const std::uint32_t sets = GetLE32(data + 24);
  for (std::uint32_t i = 0; i < sets && 28 + 20 * static_cast<std::uint64_t>(i) + 20 <= size; ++i) {
    const std::uint8_t* set = data + 28 + 20 * i;
    // Sets with another format id are skipped, and the first one that matches settles the result.
    if (std::memcmp(set, SummaryFormatId, 16) != 0) continue;
    const std::uint32_t offset = GetLE32(set + 16);
    if (offset > size || size - offset < 8) return false;
    const std::uint8_t* section = data + offset;
    // A stated section size beyond the data is cut to what is there, and the checks below use this
    // smaller value.
    const std::size_t sectionSize = std::min<std::size_t>(GetLE32(section), size - offset);
    if (sectionSize < 8) return false;
    const std::uint32_t count = GetLE32(section + 4);
    // Keeps the whole index inside the section: with 100 bytes, 92 / 8 allows 11 properties.
    if (count > (sectionSize - 8) / 8) return false;
    // The code page first: the strings are in it.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> strings;
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::uint32_t id = GetLE32(section + 8 + 8 * k);
      const std::uint32_t at = GetLE32(section + 12 + 8 * k);
      // Type and value need 8 bytes. A property that does not fit is dropped and the others are
      // still read.
      if (at > sectionSize || sectionSize - at < 8) continue;
      const std::uint32_t type = GetLE32(section + at) & 0xFFFF;
      if (id == 1 && type == VtI2) out.CodePage = GetLE16(section + at + 4);
      else if (type == VtLpstr) strings.emplace_back(id, at);
    }
    // Strings without a usable code page are read as 1252; out.CodePage keeps the value that was
    // stored.
    int codePage = out.CodePage;
    if (!IsCodePageSupported(codePage) || codePage == CP_ACP) codePage = 1252;
    for (const auto& [id, at] : strings) {
      const std::uint32_t length = GetLE32(section + at + 4);
      // The subtraction cannot wrap, because only properties with at least 8 bytes behind them
      // were put on the list.
      if (length > sectionSize - at - 8) continue;
      std::string_view bytes(reinterpret_cast<const char*>(section + at + 8), length);
      while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
      std::u16string text;
      if (out.CodePage == 1200) {
        for (std::size_t j = 0; j + 1 < bytes.size(); j += 2)
          text += static_cast<char16_t>(GetLE16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + j));
        while (!text.empty() && text.back() == 0) text.pop_back();
      } else {
        MultiByteToWide(codePage, bytes, text);
      }
      // If an id occurs twice, the later one in the index wins.
      out.Strings[id] = text;
    }
    return true;
  }
  return false;
}

std::vector<std::uint8_t> MakeSummaryInformation(const std::map<std::uint32_t, std::u16string>& strings) {
  std::vector<std::pair<std::uint32_t, const std::u16string*>> properties;
  // Id 1 is the code page, which this function writes itself; taking it from the map would give
  // the property twice.
  for (const auto& [id, text] : strings)
    if (id != 1) properties.emplace_back(id, &text);
  const std::uint32_t count = static_cast<std::uint32_t>(properties.size() + 1);
  // Behind the section's size, count and index: the code page, then the strings.
  std::vector<std::uint8_t> index, values;
  auto add = [&](std::uint32_t id) {
    PutLE32(index, id);
    // Offsets count from the start of the section. With the code page and one string, count is 2:
    // the values begin at 8 + 16 = 24, and the string, behind the 8 bytes of the code page, at 32.
    // So count must be final before the first call.
    PutLE32(index, 8 + 8 * count + static_cast<std::uint32_t>(values.size()));
  };
  add(1);
  PutLE32(values, VtI2);
  PutLE16(values, CP_UTF8);
  PutLE16(values, 0);
  for (const auto& [id, text] : properties) {
    add(id);
    AnsiString utf8;
    WideToMultiByte(CP_UTF8, *text, utf8);
    PutLE32(values, VtLpstr);
    // The length includes the terminating zero but not the padding after it: "Hi" is stored with
    // length 3 and one byte of padding, so that the next value starts at a multiple of 4.
    PutLE32(values, static_cast<std::uint32_t>(utf8.size() + 1));
    values.insert(values.end(), utf8.begin(), utf8.end());
    values.push_back(0);
    while (values.size() % 4 != 0) values.push_back(0);
  }
  std::vector<std::uint8_t> out;
  PutLE16(out, 0xFFFE);
  PutLE16(out, 0);
  PutLE32(out, 0x00020006);  // the system that wrote it: Windows, version 6.2
  out.insert(out.end(), 16, 0);
  PutLE32(out, 1);
  out.insert(out.end(), SummaryFormatId, SummaryFormatId + 16);
  // The section's offset: 28 bytes of header, 16 of format id and these 4. A field added before
  // this point changes it.
  PutLE32(out, 48);
  PutLE32(out, static_cast<std::uint32_t>(8 + index.size() + values.size()));
  PutLE32(out, count);
  out.insert(out.end(), index.begin(), index.end());
  out.insert(out.end(), values.begin(), values.end());
  return out;
}

// ---------------------------------------------------------------------------------------------
// Writing

void TCompoundWriteStream::Take(std::vector<std::uint8_t>&& bytes) {
  bytes_ = std::move(bytes);
  bytes.clear();
  // A Write that follows without a Seek appends to the taken bytes.
  position_ = bytes_.size();
}

void TCompoundWriteStream::Take(std::shared_ptr<std::FILE> prefix, std::uint64_t prefixSize,
                                std::vector<std::uint8_t>&& bytes) {
  Take(std::move(bytes));
  prefix_ = std::move(prefix);
  // Without a prefix file its size counts as 0, whatever was passed, so Emit does not touch the
  // null pointer.
  prefixSize_ = prefix_ ? prefixSize : 0;
  position_ = Size();
}

bool TCompoundWriteStream::Emit(const std::function<void(const std::uint8_t*, std::size_t)>& sink) const {
  if (prefixSize_ > 0) {
    // Rewinding makes it possible to call this more than once, for example when the file is
    // written twice.
    if (std::fseek(prefix_.get(), 0, SEEK_SET) != 0) return false;
    // The prefix goes through in pieces of 64 KB, so its size does not matter for memory. When a
    // read fails, the sink has already received the pieces before it.
    std::vector<std::uint8_t> chunk(std::size_t{1} << 16);
    for (std::uint64_t left = prefixSize_; left > 0;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
      if (std::fread(chunk.data(), 1, n, prefix_.get()) != n) return false;
      sink(chunk.data(), n);
      left -= n;
    }
  }
  if (!bytes_.empty()) sink(bytes_.data(), bytes_.size());
  return true;
}

void TCompoundWriteStream::Write(const void* data, std::size_t count) {
  if (count == 0) return;
  const std::uint64_t end = position_ + count;
  // Grows only when needed: with 10 bytes, position 8 and 5 bytes to write, end is 13, so 2 bytes
  // are overwritten and 3 are added.
  if (end > bytes_.size()) bytes_.resize(static_cast<std::size_t>(end), 0);
  std::memcpy(bytes_.data() + position_, data, count);
  position_ = end;
}

// One storage or stream of the file being built. IsStorage starts as true, which suits the root;
// CreateStream sets it for the other nodes.
struct TCompoundFileWriter::TNode {
  std::u16string Name;
  bool IsStorage = true;
  TCompoundWriteStream Stream;
  // Held by pointer so that nodes stay in place when the vector grows. The stream pointers that
  // CreateStream hands out depend on this and remain good until the writer is destroyed.
  std::vector<std::unique_ptr<TNode>> Children;
  // Filled while writing.
  std::uint32_t Id = 0, Start = EndOfChain;
};

TCompoundFileWriter::TCompoundFileWriter() : root_(std::make_unique<TNode>()) { root_->Name = u"Root Entry"; }
TCompoundFileWriter::~TCompoundFileWriter() = default;

TCompoundWriteStream* TCompoundFileWriter::CreateStream(std::u16string_view path) {
  const std::vector<std::u16string_view> parts = SplitPath(path);
  // All parts are checked before a node is made, so a bad name leaves the tree as it was. 31 units
  // and a terminator fill the 64 bytes that a directory entry has for its name.
  for (const std::u16string_view name : parts)
    if (name.empty() || name.size() > 31 || name.find_first_of(u"\\:!") != std::u16string_view::npos) return nullptr;
  TNode* node = root_.get();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::u16string_view name = parts[i];
    const bool last = i + 1 == parts.size();
    TNode* child = nullptr;
    // An existing stream of the same path is returned with its content, not replaced. Names match
    // without regard to case, and the first spelling stays.
    for (auto& c : node->Children)
      if (SameName(c->Name, name)) child = c.get();
    if (child == nullptr) {
      node->Children.push_back(std::make_unique<TNode>());
      child = node->Children.back().get();
      child->Name = std::u16string(name);
      child->IsStorage = !last;
    } else if (child->IsStorage == last) {
      // The name is taken by the other kind: a storage where the stream should go, or a stream
      // where a storage is needed. No half-made path remains, since below a newly created node
      // there is nothing to clash with.
      return nullptr;
    }
    node = child;
  }
  return &node->Stream;
}

void TCompoundFileWriter::SetSummaryInformation(const std::map<std::uint32_t, std::u16string>& strings) {
  const std::vector<std::uint8_t> bytes = MakeSummaryInformation(strings);
  TCompoundWriteStream* s = CreateStream(SummaryInformationStreamName);
  // The stream may exist from an earlier call, with its position at the end.
  s->Seek(0);
  s->Write(bytes.data(), bytes.size());
}

bool TCompoundFileWriter::Finish(std::vector<std::uint8_t>& out) const {
  out.clear();
  return Finish(
      [&out](const std::uint8_t* data, std::size_t count) { out.insert(out.end(), data, data + count); });
}

bool TCompoundFileWriter::Finish(const std::function<void(const std::uint8_t*, std::size_t)>& sink) const {
  // The file goes to the sink in pieces: what is built here collects in out, and the streams'
  // bytes are handed over as they are.
  std::vector<std::uint8_t> out;
  std::uint64_t flushed = 0;
  auto flush = [&] {
    if (!out.empty()) sink(out.data(), out.size());
    flushed += out.size();
    out.clear();
  };
  // Position in the finished file, not in out. Padding has to use this, because out starts empty
  // again after each flush.
  auto position = [&] { return flushed + out.size(); };
  constexpr std::uint32_t SectorSize = 512, PerSector = SectorSize / 4;
  constexpr std::uint64_t MiniCutoff = 4096;
  // The entries in directory order: the root, then each storage's children after it.
  std::vector<TNode*> nodes{root_.get()};
  // The vector grows while it is walked, hence the index instead of iterators. Ids follow this
  // order, and the directory is written in it, so an Id is also the entry's place in the
  // directory.
  for (std::size_t i = 0; i < nodes.size(); ++i)
    for (auto& c : nodes[i]->Children) nodes.push_back(c.get());
  for (std::uint32_t i = 0; i < nodes.size(); ++i) nodes[i]->Id = i;

  // Regular streams first, sector by sector, then the mini stream.
  std::vector<std::uint32_t> fat;
  // Reserves the next free sectors and links them. 5000 bytes as the first stream get sectors 0 to
  // 9: entries 1 to 9, then the end marker. Sector numbers follow from the order of these calls,
  // so the bytes further down must be written in the same order: large streams, mini stream, mini
  // FAT, directory.
  auto chain = [&](std::uint64_t bytes) {
    const std::uint32_t first = static_cast<std::uint32_t>(fat.size());
    const std::uint64_t sectors = (bytes + SectorSize - 1) / SectorSize;
    for (std::uint64_t k = 0; k < sectors; ++k) fat.push_back(k + 1 == sectors ? EndOfChain : static_cast<std::uint32_t>(fat.size() + 1));
    return sectors == 0 ? EndOfChain : first;
  };
  std::vector<std::uint8_t> miniStream;
  std::vector<std::uint32_t> miniFat;
  for (TNode* n : nodes) {
    if (n->IsStorage) continue;
    const std::uint64_t size = n->Stream.Size();
    // The directory entry written below has just 32 bits for the size.
    if (size > 0xFFFFFFFFull) return false;
    if (size == 0) {
      n->Start = EndOfChain;
    } else if (size < MiniCutoff) {
      n->Start = static_cast<std::uint32_t>(miniFat.size());
      const std::uint32_t count = static_cast<std::uint32_t>((size + MiniSize - 1) / MiniSize);
      for (std::uint32_t k = 0; k < count; ++k)
        miniFat.push_back(k + 1 == count ? EndOfChain : static_cast<std::uint32_t>(miniFat.size() + 1));
      miniStream.insert(miniStream.end(), n->Stream.Bytes().begin(), n->Stream.Bytes().end());
      // Filling up to 64 bytes keeps the rule that mini sector n starts at n * 64. A stream of 100
      // bytes takes two mini sectors, 128 bytes.
      miniStream.resize(miniFat.size() * MiniSize, 0);
    } else {
      n->Start = chain(size);
    }
  }
  root_->Start = chain(miniStream.size());
  const std::uint32_t miniFatStart = chain(miniFat.size() * 4);
  const std::uint32_t dirStart = chain(nodes.size() * DirEntrySize);
  // The allocation table covers every sector including its own and the DIFAT's.
  const std::uint64_t dataSectors = fat.size();
  std::uint64_t fatSectors = 0, difatSectors = 0;
  // Adding table sectors can itself call for another one, so this repeats until the numbers hold.
  // With 128 data sectors the first pass asks for 1 FAT sector, the second sees 129 sectors and
  // asks for 2, and the third finds 130 still covered by 2 and stops.
  for (;;) {
    const std::uint64_t total = dataSectors + fatSectors + difatSectors;
    const std::uint64_t needFat = (total + PerSector - 1) / PerSector;
    // The header lists 109 FAT sectors and each DIFAT sector 127 more: 110 to 236 need one DIFAT
    // sector, 237 need two.
    const std::uint64_t needDifat = needFat <= 109 ? 0 : (needFat - 109 + PerSector - 2) / (PerSector - 1);
    if (needFat == fatSectors && needDifat == difatSectors) break;
    fatSectors = needFat;
    difatSectors = needDifat;
  }
  if (dataSectors + fatSectors + difatSectors > MaxRegularSector) return false;
  const std::uint32_t fatStart = static_cast<std::uint32_t>(dataSectors);
  for (std::uint64_t k = 0; k < fatSectors; ++k) fat.push_back(FatSector);
  const std::uint32_t difatStart = static_cast<std::uint32_t>(fat.size());
  for (std::uint64_t k = 0; k < difatSectors; ++k) fat.push_back(DifatSector);
  // The table is stored in whole sectors, so its unused tail is marked free: 130 entries become
  // 256.
  fat.resize(fatSectors * PerSector, FreeSector);

  const std::uint64_t totalSectors = dataSectors + fatSectors + difatSectors;
  (void)totalSectors;
  // Header.
  out.insert(out.end(), CompoundFileSignature, CompoundFileSignature + 8);
  // From here to the sector list the fields have fixed places that Load reads by offset, such as
  // the version at 0x1A, the sector shift at 0x1E and the directory start at 0x30. Adding,
  // dropping or resizing one would move those behind it.
  out.insert(out.end(), 16, 0);
  PutLE16(out, 0x003E);
  PutLE16(out, 3);
  PutLE16(out, 0xFFFE);
  PutLE16(out, 9);
  PutLE16(out, MiniShift);
  out.insert(out.end(), 6, 0);
  PutLE32(out, 0);  // directory sectors: always 0 in version 3
  PutLE32(out, static_cast<std::uint32_t>(fatSectors));
  PutLE32(out, dirStart);
  PutLE32(out, 0);
  PutLE32(out, static_cast<std::uint32_t>(MiniCutoff));
  PutLE32(out, miniFat.empty() ? EndOfChain : miniFatStart);
  PutLE32(out, static_cast<std::uint32_t>((miniFat.size() * 4 + SectorSize - 1) / SectorSize));
  PutLE32(out, difatSectors == 0 ? EndOfChain : difatStart);
  PutLE32(out, static_cast<std::uint32_t>(difatSectors));
  // 109 words from offset 0x4C end exactly at 512, so sector 0 follows without padding.
  for (std::uint64_t k = 0; k < 109; ++k) PutLE32(out, k < fatSectors ? static_cast<std::uint32_t>(fatStart + k) : FreeSector);

  auto pad = [&] {
    // The outer remainder makes this 0 at a sector boundary instead of a whole extra sector. At
    // position 5512 it adds 120 bytes to reach 5632.
    out.resize(out.size() + static_cast<std::size_t>((SectorSize - position() % SectorSize) % SectorSize), 0);
  };
  for (TNode* n : nodes)
    if (!n->IsStorage && n->Stream.Size() >= MiniCutoff) {
      // Emit writes to the sink directly, so whatever waits in out must go first or the bytes
      // would arrive in the wrong order.
      flush();
      // The refusals by return value above come before the sink has received anything. Here it
      // already holds part of the file, and the failure is thrown; the caller has to discard that
      // part.
      if (!n->Stream.Emit(sink)) throw std::runtime_error("cannot read back a stream's temporary file");
      // These bytes did not pass through out, so they are counted by hand; otherwise pad would
      // work from a wrong position.
      flushed += n->Stream.Size();
      pad();
    }
  out.insert(out.end(), miniStream.begin(), miniStream.end());
  pad();
  for (std::uint32_t v : miniFat) PutLE32(out, v);
  while (position() % SectorSize != 0) PutLE32(out, FreeSector);

  // Directory: each storage's children as a balanced binary tree in name order, all black.
  std::vector<std::uint32_t> left(nodes.size(), NoStream), right(nodes.size(), NoStream), child(nodes.size(), NoStream);
  for (TNode* n : nodes) {
    std::vector<TNode*> kids;
    for (auto& c : n->Children) kids.push_back(c.get());
    std::sort(kids.begin(), kids.end(), [](TNode* a, TNode* b) { return NameLess(a->Name, b->Name); });
    // Takes the middle of the sorted range as the node and builds both halves the same way: of
    // three children the second is on top, the first on its left, the third on its right. An empty
    // range gives NoStream, which is also the child link of streams and empty storages.
    auto build = [&](auto&& self, std::size_t lo, std::size_t hi) -> std::uint32_t {
      if (lo >= hi) return NoStream;
      const std::size_t mid = lo + (hi - lo) / 2;
      const std::uint32_t id = kids[mid]->Id;
      left[id] = self(self, lo, mid);
      right[id] = self(self, mid + 1, hi);
      return id;
    };
    child[n->Id] = build(build, 0, kids.size());
  }
  for (TNode* n : nodes) {
    const std::size_t at = out.size();
    out.resize(at + DirEntrySize, 0);
    // Taken after the resize, which may move the buffer, and valid for this entry only.
    std::uint8_t* e = out.data() + at;
    for (std::size_t i = 0; i < n->Name.size(); ++i) {
      e[2 * i] = static_cast<std::uint8_t>(n->Name[i]);
      e[2 * i + 1] = static_cast<std::uint8_t>(n->Name[i] >> 8);
    }
    // In bytes and with the terminator: "Root Entry" gives 22. The largest value is 64, so the one
    // byte at offset 64 is enough.
    const std::size_t nameBytes = (n->Name.size() + 1) * 2;
    e[64] = static_cast<std::uint8_t>(nameBytes);
    e[66] = n == root_.get() ? TypeRoot : n->IsStorage ? TypeStorage : TypeStream;
    e[67] = 1;  // black
    std::vector<std::uint8_t> fields;
    PutLE32(fields, left[n->Id]);
    PutLE32(fields, right[n->Id]);
    PutLE32(fields, child[n->Id]);
    std::copy(fields.begin(), fields.end(), e + 68);
    // The root's size and start stand for the mini stream, matching what Load takes from entry 0;
    // other storages have 0 in both.
    const std::uint64_t size = n == root_.get() ? miniStream.size() : n->IsStorage ? 0 : n->Stream.Size();
    const std::uint32_t start = n->IsStorage && n != root_.get() ? 0 : n->Start;
    fields.clear();
    PutLE32(fields, start);
    PutLE32(fields, static_cast<std::uint32_t>(size));
    std::copy(fields.begin(), fields.end(), e + 116);
  }
  // Unused entries of the last directory sector.
  while (position() % SectorSize != 0) {
    const std::size_t at = out.size();
    out.resize(at + DirEntrySize, 0);
    // Only the three links are set to NoStream; the type stays 0. No entry links to these, so the
    // walk in Load does not reach them.
    std::memset(out.data() + at + 68, 0xFF, 12);
  }
  for (std::uint32_t v : fat) PutLE32(out, v);
  // DIFAT sectors: the FAT sectors after the first 109, the last word of each the next one.
  std::uint64_t listed = std::min<std::uint64_t>(fatSectors, 109);
  // listed runs on across sectors, starting where the header's 109 stopped. Places left over in
  // the last sector are marked free, and its final word ends the chain.
  for (std::uint64_t k = 0; k < difatSectors; ++k) {
    for (std::uint32_t i = 0; i + 1 < PerSector; ++i, ++listed)
      PutLE32(out, listed < fatSectors ? static_cast<std::uint32_t>(fatStart + listed) : FreeSector);
    PutLE32(out, k + 1 < difatSectors ? static_cast<std::uint32_t>(difatStart + k + 1) : EndOfChain);
  }
  flush();
  return true;
}

}  // namespace platform
