/*
 * Implements a byte buffer on malloc, realloc and free, with whole-file loading and saving.
 * Changes of length go through SetSize, which asks CapacityFor how large the block should be and
 * reallocates only when that differs from the present capacity. Any such call can move the block,
 * so pointers from Data do not outlast it, and the methods that copy from a caller's pointer first
 * check whether it points into the buffer itself. Attach and Detach pass ownership of a malloc
 * block in and out.
 */
#include "foundation/Memory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace {

// Reallocates to newCapacity bytes (0 frees); throws std::bad_alloc and leaves the old block
// alone when the allocator fails.
std::uint8_t* Reallocate(std::uint8_t* block, std::int32_t newCapacity) {
  // Zero is handled apart because what realloc does with a size of 0 depends on the
  // implementation.
  if (newCapacity == 0) {
    std::free(block);
    return nullptr;
  }
  void* p = std::realloc(block, static_cast<std::size_t>(newCapacity));
  if (!p) throw std::bad_alloc();
  return static_cast<std::uint8_t*>(p);
}

bool PointsInto(const void* p, const std::uint8_t* block, std::int32_t size) {
  if (!p || !block) return false;
  auto addr = reinterpret_cast<std::uintptr_t>(p);
  auto start = reinterpret_cast<std::uintptr_t>(block);
  // Compared as integers, since ordering pointers into unrelated blocks is unspecified. The end is
  // exclusive: a pointer just past the last used byte is not inside.
  return addr >= start && addr < start + static_cast<std::uintptr_t>(size);
}

// A copy of Count bytes at Source, for a block of the buffer itself that may move while it grows.
std::vector<std::uint8_t> CopyOfBlock(const void* source, std::int32_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(source);
  return std::vector<std::uint8_t>(bytes, bytes + count);
}

// Closes a file descriptor when it goes out of scope.
struct FileHandle {
  int fd;
  explicit FileHandle(int f) : fd(f) {}
  ~FileHandle() {
    if (fd >= 0) ::close(fd);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
};

}  // namespace

EFileError::EFileError(const AnsiString& what, const AnsiString& path)
    : std::runtime_error(what + " \"" + path + "\""), path_(path) {}

TMemory::~TMemory() { std::free(data_); }

TMemory::TMemory(TMemory&& other) noexcept
    : capacity_(std::exchange(other.capacity_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

TMemory& TMemory::operator=(TMemory&& other) noexcept {
  // Without this test, assigning a buffer to itself would free the block it is about to keep.
  if (this != &other) {
    std::free(data_);
    capacity_ = std::exchange(other.capacity_, 0);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

std::int32_t TMemory::CapacityFor(std::int32_t newSize, std::int32_t currentCapacity) {
  // An exact fit is kept before the size steps are looked at: an attached block of 100 bytes stays
  // at 100 for size 100, but goes to 128 for size 99.
  if (newSize == currentCapacity) return currentCapacity;
  if (newSize == 0) return 0;
  if (newSize < 256) {
    // The comparisons are strict, so from an empty buffer size 15 takes 16 bytes and size 16 takes
    // 32.
    if (newSize < 16) return 16;
    if (newSize < 32) return 32;
    if (newSize < 64) return 64;
    if (newSize < 128) return 128;
    return 256;
  }
  if (currentCapacity >= newSize) return currentCapacity;
  // Size 1000 gets 1250 bytes. The sum is made in 64 bits because near the 32-bit limit it would
  // overflow; it is then capped at that limit.
  std::int64_t grown = static_cast<std::int64_t>(newSize) + newSize / 4;
  if (grown > std::numeric_limits<std::int32_t>::max()) grown = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(grown);
}

void TMemory::SetSize(std::int32_t newSize) {
  QV_ASSERT(newSize >= 0);
  std::int32_t newCapacity = CapacityFor(newSize, capacity_);
  if (newCapacity != capacity_) {
    // The members change only after this succeeds, so a throw leaves block, capacity and size as
    // they were. Bytes added by growing are not initialised.
    data_ = Reallocate(data_, newCapacity);
    capacity_ = newCapacity;
  }
  size_ = newSize;
}

std::int32_t TMemory::GrownSize(std::int32_t count) const {
  QV_ASSERT(count >= 0);
  // Written as a subtraction because size_ + count could itself overflow.
  if (count > std::numeric_limits<std::int32_t>::max() - size_) throw std::bad_alloc();
  return size_ + count;
}

void TMemory::Attach(void* block, std::int32_t count) {
  QV_ASSERT(count >= 0);
  // Frees the buffer's present block first, so the block passed in must not be that one.
  Clear();
  if (count <= 0) {
    std::free(block);
    return;
  }
  data_ = static_cast<std::uint8_t*>(block);
  capacity_ = count;
  size_ = count;
}

std::uint8_t* TMemory::Detach() {
  std::uint8_t* block = data_;
  // From here on the caller owns the block; clearing the members keeps the destructor from freeing
  // it.
  data_ = nullptr;
  capacity_ = 0;
  size_ = 0;
  return block;
}

void TMemory::AppendByte(std::uint8_t value) {
  // The old size is where the new byte goes, and SetSize overwrites size_. data_ is read only
  // after the call because the block may have moved.
  std::int32_t at = size_;
  SetSize(GrownSize(1));
  data_[at] = value;
}

void TMemory::AppendWord(std::uint16_t value) {
  std::int32_t at = size_;
  SetSize(GrownSize(2));
  // The low byte comes first whatever the machine's byte order: 0x1234 is stored as 34 12.
  data_[at] = static_cast<std::uint8_t>(value);
  data_[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void TMemory::AppendDWord(std::uint32_t value) {
  std::int32_t at = size_;
  SetSize(GrownSize(4));
  // Low byte first again: 0x12345678 becomes 78 56 34 12.
  for (int i = 0; i < 4; ++i) data_[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void TMemory::AppendBlock(const void* source, std::int32_t count) {
  if (count <= 0) {
    QV_ASSERT(count == 0);
    return;
  }
  if (PointsInto(source, data_, size_)) {
    // Appending part of this buffer to itself.
    const std::vector<std::uint8_t> copy = CopyOfBlock(source, count);
    // Growing could free the memory source points to, so the bytes come from the copy. The copy
    // lies outside the buffer, so this calls itself only once.
    AppendBlock(copy.data(), count);
    return;
  }
  std::int32_t at = size_;
  SetSize(GrownSize(count));
  std::memcpy(data_ + at, source, static_cast<std::size_t>(count));
}

void TMemory::InsertBlock(const void* source, std::int32_t offset, std::int32_t count) {
  QV_ASSERT(offset >= 0 && offset <= size_);
  if (count <= 0) {
    QV_ASSERT(count == 0);
    return;
  }
  if (PointsInto(source, data_, size_)) {
    const std::vector<std::uint8_t> copy = CopyOfBlock(source, count);
    InsertBlock(copy.data(), offset, count);
    return;
  }
  std::int32_t oldSize = size_;
  SetSize(GrownSize(count));
  // Opens the gap before filling it, with memmove because the ranges can overlap. Inserting 3
  // bytes at offset 4 of 10 moves the 6 bytes from 4 on to 7.
  std::memmove(data_ + offset + count, data_ + offset, static_cast<std::size_t>(oldSize - offset));
  std::memcpy(data_ + offset, source, static_cast<std::size_t>(count));
}

void TMemory::DeleteBlock(std::int32_t offset, std::int32_t count) {
  QV_ASSERT(offset >= 0 && count >= 0 && count <= size_ - offset);
  if (count <= 0) return;
  // Closes the gap before the size changes: deleting 3 bytes at offset 2 of 10 moves the last 5
  // bytes from 5 to 2.
  std::memmove(data_ + offset, data_ + offset + count,
               static_cast<std::size_t>(size_ - offset - count));
  // May move the rest to a smaller block, or free the block when nothing is left.
  SetSize(size_ - count);
}

void TMemory::Assign(const TMemory& source) {
  if (&source == this) return;
  AssignBlock(source.Data(), source.Size());
}

void TMemory::AssignBlock(const void* source, std::int32_t count) {
  QV_ASSERT(count >= 0);
  if (count > 0 && PointsInto(source, data_, size_)) {
    // Part of this buffer becomes the whole: move it down first, then shrink.
    QV_ASSERT(static_cast<const std::uint8_t*>(source) + count <= data_ + size_);
    // Has to come before SetSize, which may shrink the block and cut off the bytes being kept. The
    // two ranges can overlap, hence memmove.
    std::memmove(data_, source, static_cast<std::size_t>(count));
    SetSize(count);
    return;
  }
  SetSize(count);
  if (count > 0) std::memcpy(data_, source, static_cast<std::size_t>(count));
}

void TMemory::ReadBlock(void* destination, std::int32_t offset, std::int32_t count) const {
  QV_ASSERT(offset >= 0 && count >= 0 && count <= size_ - offset);
  if (count > 0) std::memcpy(destination, data_ + offset, static_cast<std::size_t>(count));
}

void TMemory::LoadFromFile(const AnsiString& fileName) {
  FileHandle file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd < 0) throw EFileError("Cannot open file", fileName);
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) throw EFileError("Error reading file", fileName);
  // Opening a directory for reading succeeds on Linux, so it has to be refused here.
  if (S_ISDIR(st.st_mode)) throw EFileError("Cannot open file", fileName);
  if (st.st_size < 0 || st.st_size > std::numeric_limits<std::int32_t>::max())
    throw EFileError("File too large", fileName);
  // The checks above come first, so a file that cannot be opened or is too large leaves the old
  // content in place.
  SetSize(static_cast<std::int32_t>(st.st_size));
  std::int32_t done = 0;
  while (done < size_) {
    ssize_t n = ::read(file.fd, data_ + done, static_cast<std::size_t>(size_ - done));
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 means the file ended before the size fstat gave, which counts as an error.
    // Bytes added to the file after fstat are not read.
    if (n <= 0) throw EFileError("Error reading file", fileName);
    done += static_cast<std::int32_t>(n);
  }
}

void TMemory::SaveToFile(const AnsiString& fileName) const {
  FileHandle file(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.fd < 0) throw EFileError("Cannot create file", fileName);
  std::int32_t done = 0;
  while (done < size_) {
    ssize_t n = ::write(file.fd, data_ + done, static_cast<std::size_t>(size_ - done));
    // An interrupted write is repeated, and a partial one continues from done.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EFileError("Error writing file", fileName);
    done += static_cast<std::int32_t>(n);
  }
  int fd = file.fd;
  // Takes the descriptor from the handle so that its destructor does not close it a second time.
  // Closing by hand makes an error reported only at close visible to the caller.
  file.fd = -1;
  if (::close(fd) != 0) throw EFileError("Error writing file", fileName);
}

void TMemory::ResizeBlock(void*& block, std::int32_t& capacity, std::int32_t newSize) {
  QV_ASSERT(newSize >= 0 && capacity >= 0);
  std::int32_t newCapacity = CapacityFor(newSize, capacity);
  // Equal capacity leaves the block where it is. Otherwise it may move, and both caller variables
  // are set only after the allocation succeeds; newSize 0 gives nullptr and 0.
  if (newCapacity == capacity) return;
  block = Reallocate(static_cast<std::uint8_t*>(block), newCapacity);
  capacity = newCapacity;
}
