/*
 * Turns a colour scheme of 13 slot values into the colours and brushes that painting reads. Scheme
 * text from the options is parsed into a scheme, GetColor resolves its slots, and LoadScheme
 * copies the results into a palette, so a changed option or system colour shows only after
 * ApplyScheme. The manager owns both palettes and points at the active one. It lives in the
 * formatting managers, where the free functions at the end find it.
 */
#include "foundation/Colors.h"

#include <algorithm>
#include <cstdio>

#include "foundation/Constant.h"
#include "foundation/FormatRecords.h"
#include "foundation/Options.h"
#include "foundation/SharedManagers.h"
#include "platform/Canvas.h"

namespace {

// Tells the two kinds of Fallbacks entry apart: 0xFF0000FF is the literal colour 0x0000FF, while a
// system colour index leaves the high byte 0 and is looked up at each call.
constexpr TColorRef FixedFlag = 0xFF000000;

// Per slot: a system colour index (high byte 0) or a fixed colour with the high byte set.
constexpr std::array<TColorRef, ColorSlotCount> Fallbacks = {
    platform::COLOR_WINDOWTEXT, platform::COLOR_WINDOWTEXT, platform::COLOR_WINDOW,
    FixedFlag | 0xFF0000,       platform::COLOR_BTNSHADOW,  platform::COLOR_WINDOWTEXT,
    platform::COLOR_BTNFACE,    platform::COLOR_BTNSHADOW,  platform::COLOR_WINDOW,
    platform::COLOR_WINDOWTEXT, platform::COLOR_WINDOWTEXT, platform::COLOR_BTNFACE,
    FixedFlag | 0x0000FF,
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}


}  // namespace

TColorRef TColorScheme::GetColor(int slot) const {
  if (slot < 0 || slot >= ColorSlotCount) return 0;
  if (Colors[static_cast<size_t>(slot)] != -1) return static_cast<TColorRef>(Colors[static_cast<size_t>(slot)]);
  const TColorRef fallback = Fallbacks[static_cast<size_t>(slot)];
  if ((fallback & FixedFlag) != 0) return fallback & 0xFFFFFF;
  return platform::GetSysColor(static_cast<int>(fallback));
}

void TColorScheme::LoadFromText(const AnsiString& text) {
  Colors.fill(-1);
  const size_t groups = std::min<size_t>(text.size() / 8, ColorSlotCount);
  for (size_t g = 0; g < groups; ++g) {
    std::uint32_t value = 0;
    bool valid = true;
    for (size_t i = 0; i < 8 && valid; ++i) {
      const int d = HexDigit(text[g * 8 + i]);
      valid = d >= 0;
      value = value << 4 | static_cast<std::uint32_t>(d < 0 ? 0 : d);
    }
    // Eight F digits are a valid group and give -1, so the text can leave a slot unset between set
    // ones.
    if (valid) Colors[g] = static_cast<std::int32_t>(value);
  }
}

void TColorScheme::SaveToText(AnsiString& text) const {
  // Only the unset tail is dropped. With slot 2 alone set, used ends at 3 and the text has 24
  // digits, the first 16 of them F, which keep slot 2 in its place.
  int used = ColorSlotCount;
  while (used > 0 && Colors[static_cast<size_t>(used - 1)] == -1) --used;
  text.clear();
  char group[9];
  for (int i = 0; i < used; ++i) {
    std::snprintf(group, sizeof group, "%08X", static_cast<std::uint32_t>(Colors[static_cast<size_t>(i)]));
    text += group;
  }
}

const TColorScheme& DefaultColorScheme() {
  static const TColorScheme scheme = [] {
    TColorScheme s;
    // Colours are 0xBBGGRR, so 0xFF0000 is blue. Slots 6 to 12 stay -1 and take their fallbacks,
    // so system colours enter this scheme too.
    s.Colors = {0x000000, 0x000000, 0xFFFFFF, 0xFF0000, 0x808080, 0x000000, -1, -1, -1, -1, -1, -1, -1};
    return s;
  }();
  return scheme;
}

void TPaletteColor::SetColor(TColorRef color) {
  color_ = color;
  brush_.reset();
}

const platform::TBrush& TPaletteColor::GetBrush() {
  if (!brush_) brush_ = platform::TBrush::SolidColor(color_);
  return *brush_;
}

void TColorPalette::LoadScheme(const TColorScheme& scheme) {
  for (int i = 0; i < ColorSlotCount; ++i) Colors[static_cast<size_t>(i)].SetColor(scheme.GetColor(i));
}

TColorManager::TColorManager() : schemePalette_(std::make_unique<TColorPalette>()) {
  active_ = schemePalette_.get();
  TColorScheme current;
  // Without options the scheme keeps -1 in all slots and the palette gets the fallbacks.
  if (const TOptions* options = Options()) current.LoadFromText(options->Colors);
  schemePalette_->LoadScheme(current);
}

TColorPalette& TColorManager::GetDefaultPalette() {
  if (!defaultPalette_) {
    defaultPalette_ = std::make_unique<TColorPalette>();
    defaultPalette_->LoadScheme(DefaultColorScheme());
  }
  return *defaultPalette_;
}

void TColorManager::ApplyScheme() {
  TColorScheme current;
  if (const TOptions* options = Options()) current.LoadFromText(options->Colors);
  schemePalette_->LoadScheme(current);
  if (defaultPalette_) {
    // Must be taken before the reset: afterwards active_ would still hold the address of the
    // destroyed palette and could no longer be compared with it.
    const bool wasActive = active_ == defaultPalette_.get();
    defaultPalette_.reset();
    TColorPalette& fresh = GetDefaultPalette();
    if (wasActive) active_ = &fresh;
  }
}

void TColorManager::GetColorName(TColorRef color, AnsiString& name) {
  if (color == static_cast<TColorRef>(AutoColor)) {
    name = "Auto";
    return;
  }
  for (const TColorName& named : ColorNames) {
    if (named.Color == color) {
      name = named.Name;
      return;
    }
  }
  char text[48];
  // Red is the low byte: 0x0A141E gives "RGB 30 20 10".
  std::snprintf(text, sizeof text, "RGB %u %u %u", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  name = text;
}

TColorManager* ColorManager() {
  TFormattingManagers* managers = CurrentFormattingManagers();
  return managers ? managers->Colors.get() : nullptr;
}

TColorRef ActiveSchemeColor(int slot) {
  if (TColorManager* colors = ColorManager()) return colors->ActivePalette().Colors[static_cast<std::size_t>(slot)].Color();
  return DefaultColorScheme().GetColor(slot);
}

TColorManager& CreateColorManager() {
  TFormattingManagers& managers = FormattingManagersInEffect();
  managers.Colors = std::make_unique<TColorManager>();
  return *managers.Colors;
}

void FreeColorManager() {
  if (TFormattingManagers* managers = CurrentFormattingManagers()) managers->Colors.reset();
}
