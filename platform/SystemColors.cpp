/*
 * Answers colour lookups from a replaceable query function or, while none is set, from a constant
 * table; indexes are checked before either is used.
 */
#include "platform/SystemColors.h"

#include <utility>

namespace platform {

namespace {

// 0x00BBGGRR.
constexpr TColorRef FixedColors[SystemColorCount] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

TSystemColorQuery Query = nullptr;

}  // namespace

TColorRef FixedSysColor(int index) {
  return index >= 0 && index < SystemColorCount ? FixedColors[index] : 0;
}

TColorRef GetSysColor(int index) {
  // Checked ahead of the query, so a registered query only ever receives 0 to 30.
  if (index < 0 || index >= SystemColorCount) return 0;
  return Query ? Query(index) : FixedColors[index];
}

// Handing back the previous query lets a caller restore it later.
TSystemColorQuery SetSystemColorQuery(TSystemColorQuery query) { return std::exchange(Query, query); }

}  // namespace platform
