// Basic types shared by the whole program: 8-bit and wide strings, rectangles with
// exclusive right and bottom edges, colours and the arithmetic helpers the code relies on.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

// Debug-build check of a caller's promise (offsets in range and the like).
#ifdef NDEBUG
#define QV_ASSERT(cond) ((void)0)
#else
#define QV_ASSERT(cond) ((cond) ? (void)0 : ::platform::AssertFailed(#cond, __FILE__, __LINE__))
#endif

using AnsiString = std::string;     // 8-bit text in a code page (file names: UTF-8)
using WideString = std::u16string;  // UTF-16 text
using WideChar = char16_t;

// 0x00BBGGRR; the high byte 0xFF means automatic in the program's records.
using TColorRef = std::uint32_t;

struct TPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and bottom are outside the rectangle.
struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(TPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

namespace platform {

[[noreturn]] void AssertFailed(const char* cond, const char* file, int line);

// a * b / c computed in 64 bits, rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// Milliseconds since an arbitrary start, monotonic.
std::uint32_t TickCount();

inline constexpr char PathDelim = '/';

}  // namespace platform
