// Access to the program's own resources, and the keyed string table: a sorted table of
// (32-bit key, short text) pairs that several parts of the program carry as resources
// ("COMMANDHINTS" and "MENUCOMMANDS" of type "COMMANDHINTS", "EVENTNAMES", "HELPINDEX").
//
// Keyed string table layout (little-endian):
//   0            i32        Count
//   4            i32 x Count  keys, strictly ascending (signed)
//   4 + 4 Count  u32 x Count  refs: bits 8-31 offset of the text from the table start,
//                             bits 0-7 length of the text in bytes
//   4 + 8 Count  ...        the texts, 8-bit in the program's code page, no terminators
//
// The tables are read in place. A damaged table is never read outside its block: a header
// that does not fit (block under 4 bytes, negative Count, or Count keys and refs longer than
// the block) makes an empty table; a ref whose text lies outside the block gives an empty
// text; keys out of order may make the binary search miss entries, which then read as absent.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/Core.h"

struct TResourceBlock {
  const std::uint8_t* Data = nullptr;  // read-only, valid while the program runs
  std::uint32_t Size = 0;
};

// The resource of that name and type; Data nullptr and Size 0 when the program has none.
TResourceBlock GetResourceData(const AnsiString& name, const AnsiString& resourceType);

// A read-only view of a keyed string table in a block.
class TKeyedStringTable {
 public:
  explicit TKeyedStringTable(const TResourceBlock& block);

  // False when the header does not fit in the block (the table is then empty).
  bool IsValid() const { return valid_; }
  std::int32_t Count() const { return count_; }
  // Index in 0..Count-1.
  std::int32_t Key(std::int32_t index) const;
  // The text of entry index; empty when its ref points outside the block.
  AnsiString Text(std::int32_t index) const;
  // Binary search for key: its index, or -1.
  std::int32_t IndexOfKey(std::int32_t key) const;

 private:
  std::uint32_t ReadU32(std::uint32_t offset) const;

  TResourceBlock block_;
  std::int32_t count_ = 0;
  bool valid_ = false;
};

// The text of key in the table, or the empty string when the key is not there.
AnsiString FindKeyedString(const TResourceBlock& table, std::int32_t key);

struct TKeyedString {
  AnsiString Text;
  std::int32_t Key = 0;
  friend bool operator==(const TKeyedString&, const TKeyedString&) = default;
};
// Clears strings, then adds every entry in table order.
void LoadKeyedStringTable(const TResourceBlock& table, std::vector<TKeyedString>& strings);

// Creates (or truncates) fileName and writes the resource's bytes to it. False when anything
// fails, also a missing resource; a regular file left half-written is removed again.
bool SaveResourceToFile(const AnsiString& name, const AnsiString& resourceType,
                        const AnsiString& fileName);

// A resource the program should carry is missing.
class EResNotFound : public std::runtime_error {
 public:
  explicit EResNotFound(const AnsiString& name);
};

// What a JPEG resource is loaded into (the picture classes implement it).
class TJpegLoadable {
 public:
  virtual ~TJpegLoadable() = default;
  virtual void LoadFromJpegData(const std::uint8_t* data, std::uint32_t size) = 0;
};

// Loads the resource name of type "JPEG" into jpeg. A missing resource throws EResNotFound;
// the image's own errors pass to the caller.
void LoadJpegResource(const AnsiString& name, TJpegLoadable& jpeg);
