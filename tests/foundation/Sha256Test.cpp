// SHA-256 against the published test vectors, fed at once and in pieces of every size.
#include "foundation/Sha256.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestSupport.h"

namespace {

// The test relies on this shortcut hashing the text in one go; its results serve both as the
// published digests and as the reference for the pieces below.
std::string Hex(const std::string& text) { return Sha256Hex(Sha256(text.data(), text.size())); }

TEST(Sha256Test, PublishedVectors) {
  EXPECT_EQ(Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes leave no room in the first block for the 0x80 mark and the 8-byte length (56 + 1 + 8
  // = 65), so the padding needs a second block.
  EXPECT_EQ(Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Hex("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrs"
                "tnopqrstu"),
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
  // 1000000 is 15625 * 64, so the data ends on a block boundary and the padding fills a block of
  // its own.
  EXPECT_EQ(Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256Test, PiecesGiveTheDigestOfTheWhole) {
  std::string data(1000, '\0');
  // As 7 is odd, the values repeat only after 256 bytes, so neighbouring 64-byte blocks differ.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 3);
  // Lengths around the padding boundaries (55, 56, 63, 64 bytes) included.
  for (std::size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
    const std::string whole = Hex(data.substr(0, length));
    for (std::size_t piece : {1u, 3u, 63u, 64u, 100u}) {
      TSha256 sha;
      // The last piece is cut to what is left: 65 bytes in pieces of 64 go in as 64 and 1. Length
      // 0 never calls Update.
      for (std::size_t at = 0; at < length; at += piece) sha.Update(data.data() + at, std::min(piece, length - at));
      EXPECT_EQ(Sha256Hex(sha.Finish()), whole) << length << " in pieces of " << piece;
    }
  }
}

TEST(Sha256Test, FilesAreDigestedWholeAndMissingOnesFail) {
  testsupport::TempDir dir;
  const std::string file = dir.File("data.bin");
  const std::string text(3 << 20, 'q');  // more than one read
  std::ofstream(file, std::ios::binary) << text;
  AnsiString hex;
  ASSERT_TRUE(Sha256OfFile(file, hex));
  EXPECT_EQ(hex, Hex(text));
  // hex still holds the digest from above, so the next check shows that a failure clears it.
  EXPECT_FALSE(Sha256OfFile(dir.File("missing.bin"), hex));
  EXPECT_TRUE(hex.empty());
}

}  // namespace
