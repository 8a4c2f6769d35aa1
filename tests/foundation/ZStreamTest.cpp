/*
 * Checks the zlib streams, the whole-buffer helpers and the CRC-32 against zlib itself, known
 * values and round trips. Made-up data is compressed, sometimes damaged, cut or surrounded by
 * other bytes, and then extracted again. The ways in which failure shows are kept apart:
 * DecompressBuffer throws, DecompressToStream gives an empty stream, and a reading stream returns
 * -1 for damage or an exceeded limit but a short count for truncated data.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <random>
#include <thread>

#include "foundation/ZStream.h"

namespace {

// The fixed seed gives the same bytes on every run. Compressible data repeats a 20-character
// phrase with the lowest bit flipped in about one character of seven; the other kind is random
// bytes, which deflate cannot shrink.
std::vector<std::uint8_t> Sample(std::size_t n, bool compressible = true) {
  std::vector<std::uint8_t> v(n);
  std::mt19937 rng(42);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = compressible ? static_cast<std::uint8_t>("the quick brown fox "[i % 20] ^ (rng() % 7 == 0))
                        : static_cast<std::uint8_t>(rng());
  return v;
}

std::vector<std::uint8_t> Compressed(const std::vector<std::uint8_t>& data, int level = 9) {
  std::vector<std::uint8_t> out;
  CompressBuffer(data.data(), data.size(), out, level);
  return out;
}

std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& z, std::size_t max = SIZE_MAX,
                                  int windowBits = 15) {
  std::vector<std::uint8_t> out;
  DecompressBuffer(z.data(), z.size(), out, 0, max, windowBits);
  return out;
}

// A target that takes only so many bytes.
class ShortStream : public TMemoryStream {
 public:
  explicit ShortStream(std::size_t room) : room_(room) {}
  std::int32_t Write(const void* b, std::int32_t n) override {
    // With room for 1000 bytes, two writes of 700 take 700 and then 300, and later ones take 0.
    // The smaller count is the only sign of trouble the writer gets.
    std::int32_t take = static_cast<std::int32_t>(std::min<std::size_t>(room_, static_cast<std::size_t>(n)));
    room_ -= static_cast<std::size_t>(take);
    return TMemoryStream::Write(b, take);
  }

 private:
  std::size_t room_;
};

TEST(CompressBuffer, RoundTripsAndMakesStandardZlib) {
  for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(1000), std::size_t(300000)}) {
    for (bool compressible : {true, false}) {
      auto data = Sample(n, compressible);
      auto z = Compressed(data);
      ASSERT_GE(z.size(), 2u);
      EXPECT_EQ(z[0], 0x78);  // zlib header, 32 KB window
      uLongf size = static_cast<uLongf>(n);
      // The extra byte keeps the buffer from being empty when n is 0, so that zlib gets a real
      // pointer.
      std::vector<std::uint8_t> check(n + 1);
      ASSERT_EQ(uncompress(check.data(), &size, z.data(), z.size()), Z_OK);
      check.resize(size);
      // zlib's own function decodes the data first, so an error that our compressor and
      // decompressor share cannot hide.
      EXPECT_EQ(check, data);
      EXPECT_EQ(Inflate(z), data);
    }
  }
  EXPECT_LT(Compressed(Sample(0)).size(), 16u);
}

TEST(DecompressBuffer, DamagedTruncatedAndOversizedDataFail) {
  auto data = Sample(100000);
  auto z = Compressed(data);
  auto truncated = z;
  truncated.resize(z.size() / 2);
  EXPECT_THROW(Inflate(truncated), EZDecompressionError);
  auto noEnd = z;
  noEnd.resize(z.size() - 4);  // the Adler-32 missing
  EXPECT_THROW(Inflate(noEnd), EZDecompressionError);
  auto damaged = z;
  damaged[z.size() / 3] ^= 0x55;
  damaged[z.size() / 3 + 1] ^= 0xAA;
  EXPECT_THROW(Inflate(damaged), EZDecompressionError);
  const std::vector<std::uint8_t> junk = {0x12, 0x34, 0x56};
  EXPECT_THROW(Inflate(junk), EZDecompressionError);
  // No input at all is an error, unlike the compressed form of an empty buffer, which is a
  // complete stream of a few bytes.
  EXPECT_THROW(Inflate({}), EZDecompressionError);
  // A preset dictionary cannot be supplied.
  const std::vector<std::uint8_t> dict = {0x78, 0xBB, 0, 0, 0, 1, 0x03, 0x00};
  EXPECT_THROW(Inflate(dict), EZDecompressionError);
  // The caller's limit: exactly the size passes, one byte less fails.
  EXPECT_EQ(Inflate(z, data.size()), data);
  EXPECT_THROW(Inflate(z, data.size() - 1), EZDecompressionError);
  std::vector<std::uint8_t> out;
  DecompressBuffer(z.data(), z.size(), out, data.size(), data.size(), 15);
  EXPECT_EQ(out, data);
}

TEST(DecompressBuffer, BombStopsAtTheLimitQuickly) {
  // 64 MiB of zeros shrink to less than 100,000 bytes. With a limit of 1 MiB the extraction has to
  // give up after a 64th of the output; without one the same data is extracted in full.
  std::vector<std::uint8_t> zeros(64u << 20, 0);
  auto z = Compressed(zeros);
  EXPECT_LT(z.size(), 100000u);
  EXPECT_THROW(Inflate(z, 1u << 20), EZDecompressionError);
  EXPECT_EQ(Inflate(z).size(), zeros.size());
}

TEST(ZStreams, StreamsRoundTripThroughAMemoryStream) {
  auto data = Sample(200000);
  TMemoryStream target;
  target.Write("HEAD", 4);  // the compressed data starts where the target stands
  {
    // The block matters: the compressor's destructor writes what is still pending, so the size
    // taken after it covers the complete data.
    TZCompressionStream c(target);
    for (std::size_t i = 0; i < data.size(); i += 777)
      c.Write(data.data() + i, static_cast<std::int32_t>(std::min<std::size_t>(777, data.size() - i)));
    // The compressor reports its place as the number of bytes put in, not the compressed size. It
    // is for writing only, so Read gives 0.
    EXPECT_EQ(c.Seek(0, TSeekOrigin::soBeginning), static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(c.Read(data.data(), 10), 0);
  }
  const std::size_t zsize = target.SizeInUse() - 4;
  target.Write("TRAILER", 7);
  target.SetPosition(4);
  TZDecompressionStream d(target);
  EXPECT_EQ(d.Write("x", 1), 0);
  // The buffer is 100 bytes too large, so the read has to stop at the end of the compressed data
  // by itself.
  std::vector<std::uint8_t> back(data.size() + 100);
  std::int32_t got = d.Read(back.data(), static_cast<std::int32_t>(back.size()));
  EXPECT_EQ(got, static_cast<std::int32_t>(data.size()));
  back.resize(static_cast<std::size_t>(got));
  EXPECT_EQ(back, data);
  std::uint8_t b;
  EXPECT_EQ(d.Read(&b, 1), 0);  // and so on after the end
  EXPECT_EQ(d.Read(&b, 1), 0);
  // The stream fetches its input in blocks and may have taken in the 7 trailing bytes as well, so
  // only an upper bound holds.
  EXPECT_LE(static_cast<std::size_t>(d.InputRead), zsize + 7);
}

TEST(ZStreams, InputLimitKeepsToTheCompressedSize) {
  auto data = Sample(5000);
  auto z = Compressed(data);
  std::vector<std::uint8_t> source = z;
  source.insert(source.end(), 1000, 0xEE);
  TMemoryStream s(source.data(), source.size());
  TZDecompressionStream d(s);
  // With the limit set, nothing behind the compressed data is fetched. The source then stands
  // exactly at its end, where a caller could read on.
  d.InputLimit = static_cast<std::int32_t>(z.size());
  std::vector<std::uint8_t> back(data.size());
  EXPECT_EQ(d.Read(back.data(), static_cast<std::int32_t>(back.size())), static_cast<std::int32_t>(data.size()));
  EXPECT_EQ(back, data);
  EXPECT_EQ(d.InputRead, static_cast<std::int32_t>(z.size()));
  EXPECT_EQ(s.Position(), static_cast<std::int64_t>(z.size()));
}

TEST(ZStreams, SeekRestartsAndSkips) {
  auto data = Sample(20000);
  auto z = Compressed(data);
  TMemoryStream s;
  s.Write(z.data(), static_cast<std::int32_t>(z.size()));  // positioned at its end
  TZDecompressionStream d(s);
  std::uint8_t b[16];
  EXPECT_EQ(d.Read(b, 16), 0);  // nothing after the end
  // Going back to 0 rewinds the source to its own start, not to where it stood when the stream was
  // made; here that was the end.
  EXPECT_EQ(d.Seek(0, TSeekOrigin::soBeginning), 0);
  EXPECT_EQ(d.Read(b, 16), 16);
  EXPECT_EQ(std::memcmp(b, data.data(), 16), 0);
  // Skipping counts in extracted bytes from the current place: 16 read and 100 skipped make 116.
  EXPECT_EQ(d.Seek(100, TSeekOrigin::soCurrent), 116);
  EXPECT_EQ(d.Seek(1000, TSeekOrigin::soBeginning), 1000);
  EXPECT_EQ(d.Seek(10, TSeekOrigin::soBeginning), 1000);  // backwards: nothing moves
  EXPECT_EQ(d.Seek(-5, TSeekOrigin::soCurrent), 1000);
  EXPECT_EQ(d.Seek(0, TSeekOrigin::soEnd), 1000);
  EXPECT_EQ(d.Read(b, 16), 16);
  EXPECT_EQ(std::memcmp(b, data.data() + 1000, 16), 0);
  // Only 20,000 bytes exist, so the skip meets the end of the data. That throws, whereas an
  // unsupported backward move just returns the current place.
  EXPECT_THROW(d.Seek(1000000, TSeekOrigin::soCurrent), EAbort);
}

TEST(ZStreams, DamagedAndOversizedStreamsReadMinusOne) {
  auto data = Sample(100000, false);
  auto z = Compressed(data);
  z[z.size() / 2] ^= 0xFF;
  TMemoryStream s(z.data(), z.size());
  TZDecompressionStream d(s);
  std::vector<std::uint8_t> back(data.size());
  std::int32_t r = 0;
  // Reads before the damaged spot may still succeed, so the loop goes on until one fails. All the
  // data fits into 25 reads of 4096 bytes, well within the 100 allowed.
  for (int i = 0; i < 100 && r >= 0; ++i) r = d.Read(back.data(), 4096);
  EXPECT_EQ(r, -1);
  // The error is lasting: a later read does not resume behind the damage.
  EXPECT_EQ(d.Read(back.data(), 10), -1);

  auto good = Compressed(data);
  TMemoryStream s2(good.data(), good.size());
  TZDecompressionStream limited(s2);
  limited.OutputLimit = 50000;
  // Reaching the limit exactly is allowed; only the attempt to get more fails.
  EXPECT_EQ(limited.Read(back.data(), 50000), 50000);
  EXPECT_EQ(limited.Read(back.data(), 10), -1);

  // Truncated: a short count, not an error.
  TMemoryStream s3(good.data(), good.size() / 2);
  TZDecompressionStream cut(s3);
  std::int32_t n = cut.Read(back.data(), static_cast<std::int32_t>(back.size()));
  EXPECT_GT(n, 0);
  EXPECT_LT(n, static_cast<std::int32_t>(back.size()));
}

TEST(ZStreams, RawDeflateByWindowBits) {
  auto data = Sample(3000);
  TMemoryStream target;
  {
    // Negative window bits are zlib's way to ask for raw deflate, without header and checksum. The
    // reader must be given the same value, since nothing in the data tells it, and with 15 the
    // data is refused.
    TZCompressionStream c(target, 6, -15);
    c.Write(data.data(), static_cast<std::int32_t>(data.size()));
    c.Finish();
    EXPECT_EQ(c.Write(data.data(), 1), 0);  // finished
  }
  std::vector<std::uint8_t> raw(target.Memory(), target.Memory() + target.SizeInUse());
  EXPECT_EQ(Inflate(raw, SIZE_MAX, -15), data);
  EXPECT_THROW(Inflate(raw, SIZE_MAX, 15), EZDecompressionError);
  auto viaStream = DecompressToStream(raw.data(), raw.size(), SIZE_MAX, -15);
  EXPECT_EQ(viaStream->SizeInUse(), data.size());
}

TEST(ZStreams, ShortTargetWriteAborts) {
  auto data = Sample(300000, false);
  // Random data of 300,000 bytes cannot fit into 1000. Output is buffered, so the shortage may
  // show only in Finish, which is why both calls stand in one check.
  ShortStream target(1000);
  TZCompressionStream c(target);
  EXPECT_THROW(
      {
        c.Write(data.data(), static_cast<std::int32_t>(data.size()));
        c.Finish();
      },
      EAbort);
  // Destroying it afterwards is quiet.
}

TEST(BufferStreams, CompressAndDecompressToStream) {
  auto data = Sample(70000);
  auto c = CompressToStream(data.data(), data.size());
  // The returned streams stand at their end, so a caller has to rewind before reading.
  EXPECT_EQ(c->Position(), static_cast<std::int64_t>(c->SizeInUse()));
  auto d = DecompressToStream(c->Memory(), c->SizeInUse(), data.size());
  EXPECT_EQ(d->Position(), static_cast<std::int64_t>(data.size()));
  EXPECT_EQ(std::vector<std::uint8_t>(d->Memory(), d->Memory() + d->SizeInUse()), data);
  EXPECT_EQ(DecompressToStream(c->Memory(), c->SizeInUse(), data.size() - 1)->SizeInUse(), 0u);
  std::vector<std::uint8_t> bad(c->Memory(), c->Memory() + c->SizeInUse());
  bad[bad.size() / 2] ^= 0x40;
  bad[bad.size() / 2 + 3] ^= 0x40;
  EXPECT_EQ(DecompressToStream(bad.data(), bad.size(), SIZE_MAX)->SizeInUse(), 0u);
}

TEST(Crc32, MatchesTheStandard) {
  MakeCrc32Table();
  EXPECT_EQ(Crc32Table()[1], 0x77073096u);
  EXPECT_EQ(Crc32Table()[255], 0x2D02EF8Du);
  const char* text = "123456789";
  // UpdateCrc32 does no inverting itself: the caller starts with all bits set and flips them at
  // the end. 0xCBF43926 is the standard's check value for these nine digits.
  EXPECT_EQ(UpdateCrc32(0xFFFFFFFFu, text, 9) ^ 0xFFFFFFFFu, 0xCBF43926u);
}

TEST(Crc32, EightBytesAStepAgreeWithTheByteTable) {
  // Every length around the eight-byte steps, from unaligned starts and continued blocks.
  std::vector<std::uint8_t> data(80);
  // The step of 37 makes all 80 bytes different, so a byte taken from the wrong place changes the
  // result.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 11);
  const std::uint32_t* t = Crc32Table();
  for (std::size_t from = 0; from < 8; ++from)
    for (std::size_t n = 0; from + n <= data.size(); ++n) {
      std::uint32_t expected = 0x12345678u;
      // The plain one-byte step serves as the reference for the faster path.
      for (std::size_t i = from; i < from + n; ++i) expected = t[(expected ^ data[i]) & 0xFF] ^ (expected >> 8);
      ASSERT_EQ(UpdateCrc32(0x12345678u, data.data() + from, n), expected) << from << " " << n;
      const std::size_t half = n / 2;
      // A block cut in two must give the same value, with the first result passed on as the start
      // of the second.
      ASSERT_EQ(UpdateCrc32(UpdateCrc32(0x12345678u, data.data() + from, half), data.data() + from + half, n - half), expected);
    }
}

TEST(ZStreams, LevelsAndWindowsPassedPerCallNeedNoSharedState) {
  // A worker compresses and extracts with its own values while the defaults change.
  auto data = Sample(50000);
  // The worker gives level and window with each call. Code that looked at the shared defaults
  // instead could catch -15 and refuse the zlib data.
  std::thread worker([&] {
    for (int i = 0; i < 20; ++i) {
      std::vector<std::uint8_t> z;
      CompressBuffer(data.data(), data.size(), z, 6);
      std::vector<std::uint8_t> back;
      DecompressBuffer(z.data(), z.size(), back, data.size(), data.size(), 15);
      EXPECT_EQ(back, data);
    }
  });
  for (int i = 0; i < 200; ++i) {
    InflateWindowBits = -15;
    CompressionLevel = 6;
    InflateWindowBits = 15;
    CompressionLevel = 9;
  }
  // The worker uses data by reference, so it must have ended before the test returns; destroying a
  // thread that is still joinable would also end the program.
  worker.join();
}

}  // namespace
