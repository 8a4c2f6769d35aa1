// Compressed streams: zlib behind the stream interface and behind buffer routines, and
// the program's CRC-32 table. Every compression in the program goes through here.
//
// Threads: a stream object stays with one thread. CompressionLevel and InflateWindowBits
// are only the defaults of the level and window bits that each stream and each buffer
// routine takes as an argument; code on another thread passes its own values.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Core.h"

// ---------------------------------------------------------------------------
// The stream layer.

// The silent abort: ends a command without a message (a short exact read or write).
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;
  // Bytes read or written; fewer at the end; -1 on an error where the stream reports one.
  virtual std::int32_t Read(void* Buffer, std::int32_t Count) = 0;
  virtual std::int32_t Write(const void* Buffer, std::int32_t Count) = 0;
  // The position after the move.
  virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

  std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(std::int64_t Pos) { Seek(Pos, TSeekOrigin::soBeginning); }
  virtual std::int64_t Size();

  // Exact reads and writes: anything short raises EAbort.
  void ReadBuffer(void* Buffer, std::int32_t Count);
  void WriteBuffer(const void* Buffer, std::int32_t Count);
};

// A stream in memory: either its own growable block, or laid over a caller's block
// (read only, nothing copied; the block must outlive the stream).
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  TMemoryStream(const void* Data, std::size_t Size);  // laid over Data

  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;  // 0 when laid over
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(SizeInUse()); }

  const std::uint8_t* Memory() const { return External_ ? External_ : Own_.data(); }
  std::size_t SizeInUse() const { return External_ ? ExternalSize_ : Own_.size(); }
  void Clear();  // empties the stream (and lets go of a caller's block)
  std::vector<std::uint8_t>& Bytes() { return Own_; }

 private:
  std::vector<std::uint8_t> Own_;
  const std::uint8_t* External_ = nullptr;
  std::size_t ExternalSize_ = 0;
  std::size_t Pos_ = 0;
};

// ---------------------------------------------------------------------------
// zlib.

// Defaults of every compression and extraction that is not given its own values: the
// deflate level (9) and the inflate window bits (15 = zlib format with Adler-32,
// -15 = raw deflate). Changed only on the GUI thread around one compression or extraction.
extern std::atomic<std::int32_t> CompressionLevel;
extern std::atomic<std::int32_t> InflateWindowBits;

inline constexpr int ZMemoryLevel = 9;
inline constexpr int ZBufferSize = 65536;
// The largest output a decompression stream gives when no limit is set.
inline constexpr std::int64_t ZNoOutputLimit = std::numeric_limits<std::int64_t>::max();

// zlib failed to start (out of memory, bad level or window bits) or finish.
class EZlibError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Damaged or truncated compressed data, or more output than the caller allowed.
class EZDecompressionError : public EZlibError {
 public:
  using EZlibError::EZlibError;
};

class TCustomZStream : public TStream {
 public:
  ~TCustomZStream() override;

 protected:
  explicit TCustomZStream(TStream& Stream);
  TStream& Stream;          // the underlying stream, not owned
  std::int64_t StreamPos;   // where in Stream the next block is written or read
  struct ZState;
  std::unique_ptr<ZState> Z;  // zlib's stream record
  std::unique_ptr<std::uint8_t[]> Buffer;  // ZBufferSize bytes
};

// Compresses what is written to it into a zlib stream written to the target.
// The data is complete only after Finish (or destruction, which finishes silently).
class TZCompressionStream : public TCustomZStream {
 public:
  explicit TZCompressionStream(TStream& Target);
  // Filtered: zlib's strategy for filtered picture rows (small values, few long matches).
  TZCompressionStream(TStream& Target, int Level, int WindowBits = 15, bool Filtered = false);
  ~TZCompressionStream() override;

  std::int32_t Write(const void* Data, std::int32_t Count) override;
  // Writes what is left and ends the zlib stream. Raises EAbort when the target takes
  // fewer bytes than given. Later writes write nothing; later Finish calls do nothing.
  void Finish();
  // Not supported: reads nothing.
  std::int32_t Read(void* Data, std::int32_t Count) override;
  // Moves nothing; the number of uncompressed bytes written so far.
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

 private:
  void WriteOut(std::size_t Bytes);
  bool Finished_ = false;
  std::int64_t Written_ = 0;
};

// Inflates the compressed data read from the source.
class TZDecompressionStream : public TCustomZStream {
 public:
  explicit TZDecompressionStream(TStream& Source);
  TZDecompressionStream(TStream& Source, int WindowBits);
  ~TZDecompressionStream() override;

  // The most bytes taken from the source in all (callers that know the compressed size
  // set it to that size), and the bytes taken so far.
  std::int32_t InputLimit = std::numeric_limits<std::int32_t>::max();
  std::int32_t InputRead = 0;
  // The most bytes the stream produces: data that inflates beyond it reads as damaged.
  std::int64_t OutputLimit = ZNoOutputLimit;

  // The bytes produced: Count, fewer at the end of the data, -1 on damaged data
  // (also on every later call). Never reads past the end of the compressed data.
  std::int32_t Read(void* Data, std::int32_t Count) override;
  // Not supported: writes nothing.
  std::int32_t Write(const void* Data, std::int32_t Count) override;
  // Offset 0 from the beginning restarts at the start of the source; a forward move
  // reads and discards (EAbort past the end); anything else moves nothing. Returns the
  // uncompressed position.
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

 private:
  int WindowBits_;
  std::int64_t Produced_ = 0;
  bool Ended_ = false;
  bool Failed_ = false;
};

// Compresses a block into a zlib stream (window 15). Raises EZlibError on failure.
void CompressBuffer(const void* In, std::size_t InSize, std::vector<std::uint8_t>& Out,
                    int Level = CompressionLevel.load());

// Inflates a whole block. ExpectedSize (0 = unknown) sizes the first allocation;
// MaxOutput is the most output the caller accepts. Damaged or truncated data, or more
// output than MaxOutput, raises EZDecompressionError (Out is then empty).
void DecompressBuffer(const void* In, std::size_t InSize, std::vector<std::uint8_t>& Out,
                      std::size_t ExpectedSize, std::size_t MaxOutput,
                      int WindowBits = InflateWindowBits.load());

// A new memory stream with the zlib stream of the block, positioned at its end.
std::unique_ptr<TMemoryStream> CompressToStream(const void* Data, std::size_t Size,
                                                int Level = CompressionLevel.load());
// A new memory stream with the inflated bytes, positioned at its end; empty when the
// data is damaged or inflates beyond MaxOutput.
std::unique_ptr<TMemoryStream> DecompressToStream(const void* Data, std::size_t Size,
                                                  std::size_t MaxOutput,
                                                  int WindowBits = InflateWindowBits.load());

// The standard reflected CRC-32 table (polynomial 0xEDB88320), built on first use.
void MakeCrc32Table();
const std::uint32_t* Crc32Table();
// Runs the CRC register over a block: start from 0xFFFFFFFF, complement the result.
std::uint32_t UpdateCrc32(std::uint32_t Crc, const void* Data, std::size_t Size);
