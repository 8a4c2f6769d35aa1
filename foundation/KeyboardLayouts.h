// The installed keyboard layouts: for each layout the key that types each 8-bit character of
// its code page, so that text typed in the wrong layout can be turned into what the same keys
// give in another one ("us" to "ru": the key of q gives the short i).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Core.h"
#include "platform/Keyboard.h"

inline constexpr std::uint16_t NoLayoutKey = 0xFFFF;
inline constexpr std::uint16_t LayoutKeyShift = 0x100;

class TLayout {
 public:
  // Compiles the layout; a layout XKB does not know types nothing.
  TLayout(const platform::TXkbLayoutName& xkbName, int position);

  std::uint32_t Handle = 0;  // low 16 bits: the language; high 16 bits: position + 1
  AnsiString Name;           // the language's name (the language manager's)
  // For every 8-bit character of the layout's code page: the key code (low byte) and
  // LayoutKeyShift when Shift is needed; NoLayoutKey when the layout cannot type it.
  std::array<std::uint16_t, 256> Keys;
  std::uint8_t Charset = 0;
  platform::TXkbLayoutName XkbName;

  platform::LangId Language() const { return static_cast<platform::LangId>(Handle & 0xFFFF); }
  // The character the key gives at the level (0 plain, 1 Shift) in the layout's code page;
  // 0 for none.
  std::uint8_t CharOfKey(int key, int level) const { return charOfKey_[key & 0xFF][level & 1]; }

 private:
  std::array<std::array<std::uint8_t, 2>, 256> charOfKey_{};
};

class TLayoutManager {
 public:
  std::vector<std::unique_ptr<TLayout>> Layouts;
  std::int32_t ActiveIndex = 0;
  // The program's setting, used when neither the desktop nor the environment names layouts.
  AnsiString ConfiguredLayouts;   // "us,de"
  AnsiString ConfiguredVariants;  // "intl,"

  // One layout per installed layout in the desktop's order; ActiveIndex := the layout active
  // now (searched from the end; unchanged when not found).
  void Refresh();
  // The last layout of the language; else ActiveIndex.
  int IndexOfLanguage(platform::LangId language) const;
  // What the keys of c in source type in target; a result below 32 becomes a blank. A
  // character source cannot type is returned (a blank when below 32).
  static std::uint8_t ConvertChar(std::uint8_t c, const TLayout& source, const TLayout& target);
  // The handle of the layout active now; 0 when there are no layouts.
  std::uint32_t GetActiveLayout() const;

 private:
  int ActiveLayoutNow() const;  // -1 when unknown
};

// The program's layout manager: nullptr before CreateLayoutManager and after FreeLayoutManager.
TLayoutManager* LayoutManager();
TLayoutManager& CreateLayoutManager();
void FreeLayoutManager();
