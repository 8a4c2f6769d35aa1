// Menu descriptions: the "_MENU" resources and the customised main menu kept in the settings.
// Per entry a length byte (0..253), the caption (8-bit, "&" marks the accelerator, "-" is a
// separator, "?" a placeholder), the command (i32, little-endian); 0xFE opens the sub-menu of
// the entry just before, 0xFF ends it; the top level ends with the data.
//
// The reader never leaves the data: an entry cut off by the end, a 0xFE with no entry before
// it at its level, an unmatched 0xFF or sub-menus nested deeper than kMaxMenuDepth end the
// reading as damage; what was read before stays.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/UiServices.h"
#include "platform/Core.h"

inline constexpr int kMaxMenuDepth = 32;
inline constexpr std::uint8_t kMenuSubMenuStart = 0xFE;
inline constexpr std::uint8_t kMenuSubMenuEnd = 0xFF;

struct TMenuEntry {
  AnsiString Caption;
  TCommandId Command = 0;
  std::vector<TMenuEntry> Children;
  friend bool operator==(const TMenuEntry&, const TMenuEntry&) = default;
};

// Appends the entries described by data to entries; false when the data is damaged.
bool ParseMenuData(const std::uint8_t* data, std::size_t size, std::vector<TMenuEntry>& entries);
// The description of entries (captions longer than 253 bytes are cut).
std::vector<std::uint8_t> WriteMenuData(const std::vector<TMenuEntry>& entries);
