// SHA-256 digests: of a block of bytes at once, piece by piece, or of a whole file; the digest as
// 64 lower-case hexadecimal digits for comparing with a published one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/Core.h"

class TSha256 {
 public:
  using TDigest = std::array<std::uint8_t, 32>;

  TSha256() { Reset(); }
  void Reset();
  void Update(const void* data, std::size_t size);
  // The digest of everything given since the last Reset; the object is Reset afterwards.
  TDigest Finish();

 private:
  void Block(const std::uint8_t* block);

  std::uint32_t state_[8];
  std::uint8_t buffer_[64];
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // bytes
};

TSha256::TDigest Sha256(const void* data, std::size_t size);
AnsiString Sha256Hex(const TSha256::TDigest& digest);
// The digest of a file's contents in hexadecimal; false when the file cannot be read to its end.
bool Sha256OfFile(const AnsiString& fileName, AnsiString& hex);
