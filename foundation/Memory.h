// TMemory: the program's growable block of bytes (paragraph content, plain-text arrays,
// selection range arrays, read buffers, writer targets).
//
// Capacity policy of SetSize(n): n = 0 frees the block; a size below 256 takes the smallest
// of 16, 32, 64, 128, 256 that is greater than n (this also shrinks a larger block); a size of
// 256 or more grows the block to n + n / 4 when it does not fit and never shrinks it.
//
// Offsets and counts are the caller's promise (checked by QV_ASSERT in debug builds). A failed
// allocation throws std::bad_alloc and leaves the buffer exactly as it was.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "platform/Core.h"

// A file could not be opened, created, read or written.
class EFileError : public std::runtime_error {
 public:
  EFileError(const AnsiString& what, const AnsiString& path);
  const AnsiString& Path() const { return path_; }

 private:
  AnsiString path_;
};

class TMemory {
 public:
  TMemory() = default;
  virtual ~TMemory();
  TMemory(const TMemory&) = delete;
  TMemory& operator=(const TMemory&) = delete;
  TMemory(TMemory&& other) noexcept;
  TMemory& operator=(TMemory&& other) noexcept;

  std::int32_t Capacity() const { return capacity_; }
  std::int32_t Size() const { return size_; }
  // The block; nullptr while no block is held.
  std::uint8_t* Data() { return data_; }
  const std::uint8_t* Data() const { return data_; }
  std::uint8_t& operator[](std::int32_t i) {
    QV_ASSERT(i >= 0 && i < size_);
    return data_[i];
  }
  std::uint8_t operator[](std::int32_t i) const {
    QV_ASSERT(i >= 0 && i < size_);
    return data_[i];
  }

  void SetSize(std::int32_t newSize);
  void Clear() { SetSize(0); }
  // Adopts a block allocated with std::malloc (ownership passes to the buffer); capacity and
  // size become count. A block of count 0 is freed at once.
  void Attach(void* block, std::int32_t count);
  // Gives up the block without freeing it (std::free it); the buffer is left empty.
  std::uint8_t* Detach();

  void AppendByte(std::uint8_t value);
  void AppendWord(std::uint16_t value);
  void AppendDWord(std::uint32_t value);
  void AppendBlock(const void* source, std::int32_t count);
  void AppendMemory(const TMemory& source) { AppendBlock(source.Data(), source.Size()); }
  void InsertBlock(const void* source, std::int32_t offset, std::int32_t count);
  void DeleteBlock(std::int32_t offset, std::int32_t count);
  virtual void Assign(const TMemory& source);
  void AssignBlock(const void* source, std::int32_t count);
  void ReadBlock(void* destination, std::int32_t offset, std::int32_t count) const;

  // Throw EFileError. A read that fails part-way leaves the buffer at the file's size.
  void LoadFromFile(const AnsiString& fileName);
  void SaveToFile(const AnsiString& fileName) const;

  // Applies the capacity policy to a block another object keeps as a (pointer, capacity)
  // pair: the block is resized as SetSize(newSize) would resize a buffer of that capacity,
  // and the new pointer and capacity are handed back. No buffer object is involved. The block must come from std::malloc (or be nullptr with capacity 0).
  static void ResizeBlock(void*& block, std::int32_t& capacity, std::int32_t newSize);

  // The capacity SetSize(newSize) gives a block of the current capacity.
  static std::int32_t CapacityFor(std::int32_t newSize, std::int32_t currentCapacity);

 private:
  std::int32_t capacity_ = 0;
  std::uint8_t* data_ = nullptr;
  std::int32_t size_ = 0;

  // Size + count, throwing std::bad_alloc when it does not fit in 32 bits.
  std::int32_t GrownSize(std::int32_t count) const;
};
