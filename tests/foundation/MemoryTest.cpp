/*
 * Tests a growable byte buffer: its capacity policy, appending, inserting and deleting, adopting a
 * foreign block, and loading and saving files. Most tests fill a buffer from a string, change it
 * and compare the whole contents as a string again. Several pass the buffer its own memory as the
 * source, which must still work when the block moves.
 */
#include "foundation/Memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

// The size is passed explicitly, so zero bytes inside the contents are compared too.
std::string Bytes(const TMemory& m) {
  return std::string(reinterpret_cast<const char*>(m.Data()), static_cast<std::size_t>(m.Size()));
}

void Fill(TMemory& m, const std::string& s) { m.AssignBlock(s.data(), static_cast<std::int32_t>(s.size())); }

TEST(MemoryTest, CapacityPolicyFromEmpty) {
  // Below 256 the capacity is the next power of two above the size, at least 16, so 16 already
  // takes 32. From 256 on a quarter is added: 256 + 64 = 320, 1000 + 250 = 1250.
  struct Case {
    int size;
    int capacity;
  } cases[] = {{1, 16}, {15, 16}, {16, 32}, {31, 32}, {63, 64}, {64, 128},
               {128, 256}, {255, 256}, {256, 320}, {1000, 1250}};
  for (const Case& c : cases) {
    TMemory m;
    m.SetSize(c.size);
    EXPECT_EQ(m.Capacity(), c.capacity) << "size " << c.size;
    EXPECT_EQ(m.Size(), c.size);
  }
}

TEST(MemoryTest, SmallSizesShrinkLargeBlocksNever) {
  TMemory m;
  m.SetSize(800);
  EXPECT_EQ(m.Capacity(), 1000);
  // 300 alone would take 375, but a large size that still fits keeps its block. Only the drop to
  // 10 below changes to a small block.
  m.SetSize(300);
  EXPECT_EQ(m.Capacity(), 1000);
  m.SetSize(1000);
  EXPECT_EQ(m.Capacity(), 1000);
  m.SetSize(10);
  EXPECT_EQ(m.Capacity(), 16);
  m.SetSize(0);
  EXPECT_EQ(m.Capacity(), 0);
  EXPECT_EQ(m.Data(), nullptr);
  // Emptying an already empty buffer must be harmless, through SetSize and Clear alike.
  m.SetSize(0);
  m.Clear();
  m.Clear();
  EXPECT_EQ(m.Size(), 0);
}

TEST(MemoryTest, GrowingKeepsContents) {
  TMemory m;
  // The byte pattern repeats only after 256 steps, so bytes lost or shifted by one of the many
  // reallocations show up.
  for (int i = 0; i < 5000; ++i) m.AppendByte(static_cast<std::uint8_t>(i * 7));
  ASSERT_EQ(m.Size(), 5000);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(m[i], static_cast<std::uint8_t>(i * 7));
  m.SetSize(20);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(m[i], static_cast<std::uint8_t>(i * 7));
}

TEST(MemoryTest, AppendsLittleEndian) {
  TMemory m;
  m.AppendByte(0xAB);
  m.AppendWord(0x1234);
  m.AppendDWord(0xDEADBEEF);
  m.AppendBlock("xy", 2);
  EXPECT_EQ(Bytes(m), std::string("\xAB\x34\x12\xEF\xBE\xAD\xDExy", 9));
  TMemory other;
  Fill(other, "123");
  m.AppendMemory(other);
  EXPECT_EQ(Bytes(m).substr(9), "123");
  // 24 bytes no longer fit the block of 16, so the source moves during the call. Its length must
  // also be taken before the size changes.
  m.AppendMemory(m);  // appending itself doubles the contents
  EXPECT_EQ(m.Size(), 24);
  EXPECT_EQ(Bytes(m).substr(12), Bytes(m).substr(0, 12));
}

TEST(MemoryTest, InsertAndDeleteBlocks) {
  TMemory m;
  Fill(m, "abcdef");
  m.InsertBlock("XY", 2, 2);
  EXPECT_EQ(Bytes(m), "abXYcdef");
  m.InsertBlock("!", m.Size(), 1);  // at the end: an append
  EXPECT_EQ(Bytes(m), "abXYcdef!");
  m.InsertBlock("<", 0, 1);
  EXPECT_EQ(Bytes(m), "<abXYcdef!");
  // The three bytes "abX" are read from index 1 while the insertion at 0 shifts them, so the
  // source has to be located again after the move.
  m.InsertBlock(m.Data() + 1, 0, 3);  // source inside the buffer itself
  EXPECT_EQ(Bytes(m), "abX<abXYcdef!");
  m.DeleteBlock(3, 4);
  EXPECT_EQ(Bytes(m), "abXYcdef!");
  m.DeleteBlock(m.Size() - 3, 3);  // the last bytes: only shrinks
  EXPECT_EQ(Bytes(m), "abXYcd");
  m.DeleteBlock(0, m.Size());
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(m.Capacity(), 0);
}

TEST(MemoryTest, AssignReadAttach) {
  TMemory a, b;
  Fill(a, "hello world");
  b.Assign(a);
  EXPECT_EQ(Bytes(b), "hello world");
  b.Assign(b);
  EXPECT_EQ(Bytes(b), "hello world");
  // Source and target overlap, and the buffer shrinks from 11 bytes to 5; the bytes must be moved
  // before the old block is given up.
  b.AssignBlock(b.Data() + 6, 5);  // a part of itself becomes the whole
  EXPECT_EQ(Bytes(b), "world");
  char out[4] = {};
  a.ReadBlock(out, 2, 3);
  EXPECT_STREQ(out, "llo");

  // Attach takes ownership, so the block comes from malloc and the test never frees it. The
  // capacity becomes exactly the given 5, not the 16 of the usual policy.
  void* block = std::malloc(5);
  std::memcpy(block, "12345", 5);
  a.Attach(block, 5);
  EXPECT_EQ(a.Size(), 5);
  EXPECT_EQ(a.Capacity(), 5);
  EXPECT_EQ(Bytes(a), "12345");
  a.AppendByte('6');  // grows from the adopted block
  EXPECT_EQ(Bytes(a), "123456");
  EXPECT_EQ(a.Capacity(), 16);
  a.Attach(std::malloc(1), 0);  // an empty block is freed, not leaked
  EXPECT_EQ(a.Size(), 0);
  EXPECT_EQ(a.Capacity(), 0);
}

TEST(MemoryTest, ResizeBlockLeavesTheBufferAlone) {
  TMemory scratch;
  Fill(scratch, "keep");
  std::int32_t ownCapacity = scratch.Capacity();
  void* block = nullptr;
  std::int32_t capacity = 0;
  // Pointer and capacity belong to the caller and are updated in place, following the same policy
  // as the buffer: 100 gives 128, 300 gives 375, and 0 frees the block and nulls the pointer.
  scratch.ResizeBlock(block, capacity, 100);
  EXPECT_EQ(capacity, 128);
  ASSERT_NE(block, nullptr);
  std::memset(block, 'z', 100);
  scratch.ResizeBlock(block, capacity, 300);
  EXPECT_EQ(capacity, 375);
  EXPECT_EQ(static_cast<char*>(block)[99], 'z');
  scratch.ResizeBlock(block, capacity, 280);
  EXPECT_EQ(capacity, 375);
  scratch.ResizeBlock(block, capacity, 0);
  EXPECT_EQ(capacity, 0);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(Bytes(scratch), "keep");
  EXPECT_EQ(scratch.Capacity(), ownCapacity);
}

TEST(MemoryTest, FailedAllocationKeepsTheOldBlock) {
  TMemory m;
  // 3 + 0x7FFFFFFF overflows a signed 32-bit size. The failure must come before any copying, since
  // the source holds far fewer bytes than the length claims.
  Fill(m, "abc");
  // A size past 2^31 cannot be reached: std::bad_alloc, buffer unchanged.
  EXPECT_THROW(m.AppendBlock("x", 0x7FFFFFFF), std::bad_alloc);
  EXPECT_EQ(Bytes(m), "abc");
  EXPECT_EQ(m.Capacity(), 16);
}

TEST(MemoryTest, FilesRoundTripAndErrors) {
  testsupport::TempDir dir;
  TMemory m;
  std::string data(70000, '\0');
  // A period of 251 does not line up with power-of-two chunks, so a chunk written twice or out of
  // place would be noticed.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  Fill(m, data);
  m.SaveToFile(dir.File("a.bin"));
  TMemory back;
  back.LoadFromFile(dir.File("a.bin"));
  EXPECT_EQ(Bytes(back), data);

  TMemory empty;
  empty.SaveToFile(dir.File("empty.bin"));
  // The target still holds 70000 bytes, so loading an empty file has to clear it.
  back.LoadFromFile(dir.File("empty.bin"));
  EXPECT_EQ(back.Size(), 0);

  try {
    back.LoadFromFile(dir.File("missing.bin"));
    FAIL() << "no exception";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Path(), dir.File("missing.bin"));
  }
  EXPECT_THROW(m.SaveToFile(dir.File("no/such/folder/a.bin")), EFileError);
  EXPECT_THROW(back.LoadFromFile(dir.Path()), EFileError);  // a folder cannot be read
}

}  // namespace
