/*
 * Puts zlib's deflate and inflate behind a read, write and seek interface and behind one-call
 * buffer routines, and computes CRC-32. Each compressed stream holds one z_stream and one 64 KB
 * buffer: the compressor fills the buffer and passes it to its target, the decompressor refills it
 * from its source. Both remember where they left the underlying stream and move back there before
 * using it again, so other code may move that stream between calls. CompressToStream and
 * DecompressToStream run these classes over memory, while CompressBuffer and DecompressBuffer
 * drive a z_stream of their own.
 */
#include "foundation/ZStream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <zlib.h>

// ---- the stream layer ---------------------------------------------------------------

std::int64_t TStream::Size() {
  // Works through Seek alone: the second call moves to the end and the third goes back. The
  // compressed streams do not move to an end, so for them this gives the uncompressed bytes
  // handled so far.
  std::int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  std::int64_t end = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return end;
}

void TStream::ReadBuffer(void* Buffer, std::int32_t Count) {
  if (Count <= 0) return;
  // A short count and an error's -1 both differ from Count, so both end here. Bytes that came
  // before the shortfall are already in Buffer.
  if (Read(Buffer, Count) != Count) throw EAbort();
}

void TStream::WriteBuffer(const void* Buffer, std::int32_t Count) {
  if (Count <= 0) return;
  // A memory stream laid over a caller's block takes 0 bytes, so a non-empty write to one ends
  // here.
  if (Write(Buffer, Count) != Count) throw EAbort();
}

// Null Data gives size 0 whatever Size says, and as External_ is then null too, the stream behaves
// like an empty growable one and can be written.
TMemoryStream::TMemoryStream(const void* Data, std::size_t Size)
    : External_(static_cast<const std::uint8_t*>(Data)), ExternalSize_(Data ? Size : 0) {}

std::int32_t TMemoryStream::Read(void* Buffer, std::int32_t Count) {
  std::size_t size = SizeInUse();
  // Seek may leave the position beyond the end. This test must come before the subtraction below,
  // which is unsigned and would wrap.
  if (Count <= 0 || Pos_ >= size) return 0;
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(Count), size - Pos_);
  std::memcpy(Buffer, Memory() + Pos_, n);
  Pos_ += n;
  return static_cast<std::int32_t>(n);
}

std::int32_t TMemoryStream::Write(const void* Buffer, std::int32_t Count) {
  if (External_ || Count <= 0) return 0;
  std::size_t n = static_cast<std::size_t>(Count);
  // Grows only when the write ends beyond the present end; a write in the middle overwrites in
  // place. With 4 bytes held, the position at 10 and 2 bytes written, the size becomes 12 and
  // bytes 4 to 9 are zero.
  if (Pos_ + n > Own_.size()) Own_.resize(Pos_ + n);
  std::memcpy(Own_.data() + Pos_, Buffer, n);
  Pos_ += n;
  return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  std::int64_t base = 0;
  if (Origin == TSeekOrigin::soCurrent) base = static_cast<std::int64_t>(Pos_);
  if (Origin == TSeekOrigin::soEnd) base = static_cast<std::int64_t>(SizeInUse());
  std::int64_t p = base + Offset;
  // A move before the start stops at 0 instead of failing: position 3 with offset -5 from the
  // current position gives 0.
  if (p < 0) p = 0;
  Pos_ = static_cast<std::size_t>(p);  // past the end is allowed; a write fills the gap
  return p;
}

// Letting go of External_ also makes a laid-over stream writable from now on; the caller's block
// itself is not touched.
void TMemoryStream::Clear() {
  Own_.clear();
  External_ = nullptr;
  ExternalSize_ = 0;
  Pos_ = 0;
}

// ---- zlib streams ---------------------------------------------------------------------

std::atomic<std::int32_t> CompressionLevel{9};
std::atomic<std::int32_t> InflateWindowBits{15};

// The flags tell the base destructor which zlib state has to be ended. Each is set only after its
// init call succeeded, so a constructor that throws leaves nothing to end. Defined here so that
// the header needs no zlib.h.
struct TCustomZStream::ZState {
  z_stream Z{};
  bool Deflating = false;
  bool Inflating = false;
};

// The position of S at this moment is taken as the place where the compressed data starts, so the
// caller positions S before constructing.
TCustomZStream::TCustomZStream(TStream& S)
    : Stream(S), StreamPos(S.Position()), Z(std::make_unique<ZState>()),
      Buffer(std::make_unique<std::uint8_t[]>(ZBufferSize)) {}

TCustomZStream::~TCustomZStream() {
  if (Z->Deflating) deflateEnd(&Z->Z);
  if (Z->Inflating) inflateEnd(&Z->Z);
}

TZCompressionStream::TZCompressionStream(TStream& Target)
    : TZCompressionStream(Target, CompressionLevel.load()) {}

TZCompressionStream::TZCompressionStream(TStream& Target, int Level, int WindowBits, bool Filtered)
    : TCustomZStream(Target) {
  z_stream& z = Z->Z;
  // next_out and avail_out describe the free rest of Buffer from here on; WriteOut restores both
  // after emptying it.
  z.next_out = Buffer.get();
  z.avail_out = ZBufferSize;
  if (deflateInit2(&z, Level, Z_DEFLATED, WindowBits, ZMemoryLevel, Filtered ? Z_FILTERED : Z_DEFAULT_STRATEGY) != Z_OK)
    throw EZlibError("deflate could not start");
  // Filtered rows rarely repeat far back: shorter match searches than level 9's lose little.
  if (Filtered && Level >= 7) deflateTune(&z, 8, 32, 128, 64);
  Z->Deflating = true;
}

TZCompressionStream::~TZCompressionStream() {
  try {
    Finish();
  } catch (...) {
    // Freeing never throws; callers that must know whether the data is complete call Finish.
  }
}

// Hands the first Bytes of Buffer to the target and makes the whole buffer free again. StreamPos
// is read after the write, so that the next block goes right behind this one.
void TZCompressionStream::WriteOut(std::size_t Bytes) {
  Stream.WriteBuffer(Buffer.get(), static_cast<std::int32_t>(Bytes));
  Z->Z.next_out = Buffer.get();
  Z->Z.avail_out = ZBufferSize;
  StreamPos = Stream.Position();
}

std::int32_t TZCompressionStream::Write(const void* Data, std::int32_t Count) {
  if (Finished_ || Count <= 0) return 0;
  z_stream& z = Z->Z;
  z.next_in = static_cast<Bytef*>(const_cast<void*>(Data));
  z.avail_in = static_cast<uInt>(Count);
  // Other code may have moved the target since the last block; without this the next one would
  // land in the wrong place.
  if (Stream.Position() != StreamPos) Stream.SetPosition(StreamPos);
  while (z.avail_in > 0) {
    if (deflate(&z, Z_NO_FLUSH) == Z_STREAM_ERROR) throw EZlibError("deflate failed");
    // Emptied at once when full, so that each deflate call, including the first one in Finish,
    // starts with room to write.
    if (z.avail_out == 0) WriteOut(ZBufferSize);
  }
  // The caller's data may be gone by the next call, so zlib must not keep a pointer to it.
  z.next_in = nullptr;
  Written_ += Count;
  return Count;
}

void TZCompressionStream::Finish() {
  if (Finished_) return;
  // Set before the work: if the target fails below, the destructor's own Finish returns at once
  // instead of using a deflate state that has been ended.
  Finished_ = true;
  z_stream& z = Z->Z;
  struct EndDeflate {  // deflate ends also when a write fails
    ZState& s;
    ~EndDeflate() {
      if (s.Deflating) deflateEnd(&s.Z);
      s.Deflating = false;
    }
  } end{*Z};
  z.next_in = nullptr;
  z.avail_in = 0;
  if (Stream.Position() != StreamPos) Stream.SetPosition(StreamPos);
  // One call may not be enough: deflate can hold more output than the buffer has room for, so
  // Z_FINISH is repeated, with the buffer emptied between calls, until Z_STREAM_END.
  for (;;) {
    int r = deflate(&z, Z_FINISH);
    if (r == Z_STREAM_ERROR) throw EZlibError("deflate failed");
    if (r == Z_STREAM_END) break;
    if (z.avail_out == 0) WriteOut(ZBufferSize);
  }
  // The part of the last block in use: with 65000 bytes still free, 536 are written.
  std::size_t rest = ZBufferSize - z.avail_out;
  if (rest > 0) WriteOut(rest);
}

std::int32_t TZCompressionStream::Read(void*, std::int32_t) { return 0; }

std::int64_t TZCompressionStream::Seek(std::int64_t, TSeekOrigin) { return Written_; }

TZDecompressionStream::TZDecompressionStream(TStream& Source)
    : TZDecompressionStream(Source, InflateWindowBits.load()) {}

TZDecompressionStream::TZDecompressionStream(TStream& Source, int WindowBits)
    : TCustomZStream(Source), WindowBits_(WindowBits) {
  z_stream& z = Z->Z;
  z.next_in = Buffer.get();
  z.avail_in = 0;
  if (inflateInit2(&z, WindowBits_) != Z_OK) throw EZlibError("inflate could not start");
  Z->Inflating = true;
}

TZDecompressionStream::~TZDecompressionStream() = default;

// Inflates straight into Data and refills Buffer from the source when it runs dry. Input left in
// Buffer when Data is full waits there for the next call.
std::int32_t TZDecompressionStream::Read(void* Data, std::int32_t Count) {
  if (Failed_) return -1;
  if (Ended_ || Count <= 0) return 0;
  z_stream& z = Z->Z;
  // Ask for one byte more than the limit allows, so that going beyond it is noticed.
  const std::int64_t allowed = OutputLimit - Produced_;
  // With OutputLimit 100, Produced_ 90 and Count 50, allowed is 10 and space 11; if the 11th byte
  // comes, Produced_ reaches 101 and the call fails. Without a limit, allowed starts at the
  // largest 64-bit value, where adding one would overflow.
  std::int64_t space = std::min<std::int64_t>(Count, allowed < ZNoOutputLimit ? allowed + 1 : allowed);
  // Count is at least 1 here, so one byte always fits into Data.
  if (space <= 0) space = 1;
  z.next_out = static_cast<Bytef*>(Data);
  z.avail_out = static_cast<uInt>(space);
  if (Stream.Position() != StreamPos) Stream.SetPosition(StreamPos);
  // The bytes of this call, or -1 when they take the stream beyond its output limit.
  auto finish = [&]() -> std::int32_t {
    std::int32_t made = static_cast<std::int32_t>(space - z.avail_out);
    Produced_ += made;
    if (Produced_ > OutputLimit) {
      Failed_ = true;
      return -1;
    }
    return made;
  };
  while (z.avail_out > 0) {
    if (z.avail_in == 0) {
      // InputLimit keeps bytes that lie behind the compressed data in the source from being taken.
      std::int32_t want = std::min<std::int32_t>(ZBufferSize, InputLimit - InputRead);
      std::int32_t got = want > 0 ? Stream.Read(Buffer.get(), want) : 0;
      // Input that runs out is not marked as a failure: the caller gets a short count, and must
      // compare it with the size it expects.
      if (got <= 0) return finish();
      InputRead += got;
      StreamPos = Stream.Position();
      z.next_in = Buffer.get();
      z.avail_in = static_cast<uInt>(got);
    }
    // Input and room are both present here, so inflate can make progress and Z_OK is the ordinary
    // answer.
    int r = inflate(&z, Z_NO_FLUSH);
    if (r == Z_STREAM_END) {
      Ended_ = true;
      return finish();
    }
    // Errors, and a preset dictionary we cannot supply (it would never make progress).
    if (r != Z_OK) {
      Failed_ = true;
      return -1;
    }
  }
  return finish();
}

std::int32_t TZDecompressionStream::Write(const void*, std::int32_t) { return 0; }

std::int64_t TZDecompressionStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  if (Offset == 0 && Origin == TSeekOrigin::soBeginning) {
    inflateReset(&Z->Z);
    Z->Z.next_in = Buffer.get();
    Z->Z.avail_in = 0;
    Stream.SetPosition(0);
    StreamPos = 0;
    Produced_ = 0;
    Ended_ = false;
    Failed_ = false;
    return 0;
  }
  std::int64_t distance = 0;
  if (Origin == TSeekOrigin::soCurrent && Offset >= 0) distance = Offset;
  // With Produced_ at 1000, offset 1500 from the beginning discards 500 bytes, as does offset 500
  // from the current position. Backward moves leave distance at 0.
  if (Origin == TSeekOrigin::soBeginning && Offset > Produced_) distance = Offset - Produced_;
  std::array<std::uint8_t, 4096> scratch;
  while (distance > 0) {
    std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(distance, scratch.size()));
    ReadBuffer(scratch.data(), n);
    distance -= n;
  }
  return Produced_;
}

// ---- buffer routines ------------------------------------------------------------------

namespace {

// 1 gives 256, 256 stays 256, 257 gives 512. The mask works because 256 is a power of two.
std::size_t RoundUp256(std::size_t n) { return (n + 255) & ~std::size_t(255); }

// zlib counts in 32 bits: large blocks are fed in pieces.
constexpr std::size_t ZPiece = std::size_t(1) << 30;

// Gives zlib the next piece of the InSize bytes at In once it has taken the last one; InLeft
// counts the bytes not yet given.
void FeedInput(z_stream& z, const void* In, std::size_t InSize, std::size_t& inLeft) {
  // Does nothing while zlib still holds input, so it can be called before every step. 2.5 GiB goes
  // in as pieces of 1, 1 and 0.5 GiB.
  if (z.avail_in != 0 || inLeft == 0) return;
  const std::size_t n = std::min(inLeft, ZPiece);
  z.next_in = const_cast<Bytef*>(static_cast<const std::uint8_t*>(In) + (InSize - inLeft));
  z.avail_in = static_cast<uInt>(n);
  inLeft -= n;
}

// Lets zlib write into Out after its first Done bytes (at most one piece); the room given.
std::size_t OfferOutput(z_stream& z, std::vector<std::uint8_t>& Out, std::size_t done) {
  // Has to be called again after each resize, because the bytes of Out may have moved.
  const std::size_t space = std::min(Out.size() - done, ZPiece);
  z.next_out = Out.data() + done;
  z.avail_out = static_cast<uInt>(space);
  return space;
}

}  // namespace

void CompressBuffer(const void* In, std::size_t InSize, std::vector<std::uint8_t>& Out, int Level) {
  Out.clear();
  z_stream z{};
  if (deflateInit2(&z, Level, Z_DEFLATED, 15, ZMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
    throw EZlibError("deflate could not start");
  struct End {
    z_stream& z;
    ~End() { deflateEnd(&z); }
  } end{z};
  try {
    // A first guess meant to be enough: 1000 bytes give 1000 + 100 + 12 = 1112, rounded up to
    // 1280. If it is not, the loop adds 256 bytes at a time.
    Out.resize(RoundUp256(InSize + InSize / 10 + 12));
    std::size_t inLeft = InSize, done = 0;
    for (;;) {
      FeedInput(z, In, InSize, inLeft);
      if (done == Out.size()) Out.resize(Out.size() + 256);
      const std::size_t space = OfferOutput(z, Out, done);
      // Z_FINISH may be used only once the last piece has been handed over, and must then be kept
      // up. Empty input goes straight to it and gives a complete stream of no bytes.
      int r = deflate(&z, inLeft > 0 ? Z_NO_FLUSH : Z_FINISH);
      done += space - z.avail_out;
      if (r == Z_STREAM_END) break;
      if (r != Z_OK && r != Z_BUF_ERROR) throw EZlibError("deflate failed");
    }
    Out.resize(done);
    Out.shrink_to_fit();
  } catch (...) {
    // The swap frees the memory too; clear would keep it allocated.
    std::vector<std::uint8_t>().swap(Out);
    throw;
  }
}

void DecompressBuffer(const void* In, std::size_t InSize, std::vector<std::uint8_t>& Out,
                      std::size_t ExpectedSize, std::size_t MaxOutput, int WindowBits) {
  Out.clear();
  z_stream z{};
  if (inflateInit2(&z, WindowBits) != Z_OK) throw EZlibError("inflate could not start");
  struct End {
    z_stream& z;
    ~End() { inflateEnd(&z); }
  } end{z};
  try {
    const std::size_t step = std::max<std::size_t>(RoundUp256(InSize), 256);
    // One byte more than the limit allows tells a stream that is too long.
    const std::size_t cap = MaxOutput == SIZE_MAX ? MaxOutput : MaxOutput + 1;
    // For 1000 input bytes, no expected size and MaxOutput 500, step is 1024 and cap 501, so the
    // first block is 501 bytes. A large ExpectedSize is held down by cap as well.
    Out.resize(std::max<std::size_t>(std::min(ExpectedSize ? ExpectedSize : step, cap), 1));
    std::size_t inLeft = InSize, done = 0;
    for (;;) {
      FeedInput(z, In, InSize, inLeft);
      if (done == Out.size()) {
        // Out is full at MaxOutput + 1 only when the extra byte was really made. Without this test
        // the resize below would add nothing and the loop would not end.
        if (done > MaxOutput) throw EZDecompressionError("the data inflates beyond its limit");
        // Grow by the rounded input size, or by half of what is there when that is more,
        // so that highly compressed data does not cost a copy of everything per step.
        Out.resize(std::min(done + std::max(step, done / 2), cap));
      }
      const std::size_t space = OfferOutput(z, Out, done);
      int r = inflate(&z, Z_NO_FLUSH);
      done += space - z.avail_out;
      if (r == Z_STREAM_END) break;
      if (r == Z_BUF_ERROR) {
        // No progress: either the output is full (grow it) or the input has run out
        // before the end of the stream.
        if (z.avail_out == 0) continue;
        if (z.avail_in == 0 && inLeft == 0)
          throw EZDecompressionError("the compressed data is truncated");
        throw EZDecompressionError("the compressed data is damaged");
      }
      if (r != Z_OK) throw EZDecompressionError("the compressed data is damaged");
    }
    // A stream may end exactly on the extra byte, without asking for more room, so the limit is
    // tested here again.
    if (done > MaxOutput) throw EZDecompressionError("the data inflates beyond its limit");
    Out.resize(done);
    Out.shrink_to_fit();
  } catch (...) {
    std::vector<std::uint8_t>().swap(Out);
    throw;
  }
}

std::unique_ptr<TMemoryStream> CompressToStream(const void* Data, std::size_t Size, int Level) {
  auto result = std::make_unique<TMemoryStream>();
  TZCompressionStream z(*result, Level);
  const auto* p = static_cast<const std::uint8_t*>(Data);
  while (Size > 0) {
    std::int32_t n = static_cast<std::int32_t>(std::min<std::size_t>(Size, ZPiece));
    z.Write(p, n);
    p += n;
    Size -= static_cast<std::size_t>(n);
  }
  // Called here so that a failure reaches the caller; the destructor would swallow it.
  z.Finish();
  return result;
}

std::unique_ptr<TMemoryStream> DecompressToStream(const void* Data, std::size_t Size,
                                                  std::size_t MaxOutput, int WindowBits) {
  auto result = std::make_unique<TMemoryStream>();
  TMemoryStream source(Data, Size);
  TZDecompressionStream z(source, WindowBits);
  z.InputLimit = static_cast<std::int32_t>(std::min<std::size_t>(Size, INT32_MAX));
  // Compared before the cast: a MaxOutput of SIZE_MAX would turn into -1.
  z.OutputLimit = MaxOutput >= static_cast<std::size_t>(ZNoOutputLimit)
                      ? ZNoOutputLimit
                      : static_cast<std::int64_t>(MaxOutput);
  std::vector<std::uint8_t> block(16384);
  for (;;) {
    std::int32_t n = z.Read(block.data(), static_cast<std::int32_t>(block.size()));
    if (n < 0) {
      result->Clear();
      break;
    }
    if (n == 0) break;
    result->Write(block.data(), n);
  }
  return result;
}

// ---- CRC-32 -----------------------------------------------------------------------------

namespace {
struct Crc32Holder {
  // Table[0] is the byte table; Table[k] gives the effect of a byte followed by k zero bytes,
  // so that eight bytes can be taken a step.
  std::uint32_t Table[8][256];
  Crc32Holder() {
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      // Takes one bit at a time, lowest first. For n = 128, seven shifts leave 1, and the eighth
      // drops that bit and leaves the polynomial itself.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
      Table[0][n] = c;
    }
    for (int k = 1; k < 8; ++k)
      for (std::uint32_t n = 0; n < 256; ++n) {
        const std::uint32_t c = Table[k - 1][n];
        // Follows a byte by one more zero byte: the low byte goes through the byte table while the
        // rest moves down.
        Table[k][n] = (c >> 8) ^ Table[0][c & 0xFF];
      }
  }
};
const Crc32Holder& Crc32() {
  static const Crc32Holder holder;  // built once, on first use, safely from any thread
  return holder;
}
}  // namespace

void MakeCrc32Table() { (void)Crc32(); }

const std::uint32_t* Crc32Table() { return Crc32().Table[0]; }

// The complements at start and end are left to the caller, so a block can be given in parts: each
// result is the Crc of the next call.
std::uint32_t UpdateCrc32(std::uint32_t Crc, const void* Data, std::size_t Size) {
  const auto& t = Crc32().Table;
  const auto* p = static_cast<const std::uint8_t*>(Data);
  for (; Size >= 8; p += 8, Size -= 8) {
    // The register is mixed into the first four bytes, put together low byte first whatever the
    // processor's byte order. p[0] has seven bytes behind it and uses t[7]; p[7] uses t[0].
    const std::uint32_t a = Crc ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
    Crc = t[7][a & 0xFF] ^ t[6][a >> 8 & 0xFF] ^ t[5][a >> 16 & 0xFF] ^ t[4][a >> 24] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  // The rest of fewer than eight bytes: 13 bytes take one step above and five here.
  for (; Size > 0; ++p, --Size) Crc = t[0][(Crc ^ *p) & 0xFF] ^ (Crc >> 8);
  return Crc;
}
