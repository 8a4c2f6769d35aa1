/*
 * Ends the process on a failed check, scales integers through a 64-bit product and reads a steady
 * millisecond clock.
 */
#include "platform/Core.h"

#include <chrono>
#include <cstdio>

namespace platform {

void AssertFailed(const char* cond, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, cond);
  std::abort();
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long n = static_cast<long long>(a) * b;
  long long q = n / c;
  long long r = n % c;
  // Round half away from zero.
  if (r != 0) {
    long long twice = (r < 0 ? -r : r) * 2;
    long long ac = c < 0 ? -static_cast<long long>(c) : c;
    // MulDiv(-7, 1, 2): quotient -3, remainder -1; twice it reaches 2, so the result is -4.
    if (twice >= ac) q += ((n < 0) != (c < 0)) ? -1 : 1;
  }
  return static_cast<int>(q);
}

std::uint32_t TickCount() {
  using namespace std::chrono;
  // Wraps to 0 after about 49.7 days.
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace platform
