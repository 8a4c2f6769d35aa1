// Screen colours: the 13-slot colour schemes the program paints its surroundings with (page,
// margins, the space between pages, rulers, automatic text), the palettes of resolved colours
// with their brushes, and the colour manager that switches between the user's scheme and the
// built-in one (printing and previews never show the user's screen colours).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/Canvas.h"
#include "platform/Core.h"

inline constexpr int ColorSlotCount = 13;

enum TColorSlot : int {
  csAutoText = 0,
  csSpecialSymbol = 1,
  csPageBackground = 2,
  csPageMarginBorder = 3,
  csInterpageSpace = 4,
  csPageBorderAndShadow = 5,
  csRulerBackground = 6,
  csRulerMargin = 7,
  csRulerCore = 8,
  csRulerText = 9,
  csRulerTabPosition = 10,
  csRulerGrayedTabPosition = 11,
  csRulerNewTabPosition = 12,
};

class TColorScheme {
 public:
  AnsiString Name;  // of a user scheme
  std::array<std::int32_t, ColorSlotCount> Colors;  // -1: the slot's fallback

  TColorScheme() { Colors.fill(-1); }
  // The colours, not the name.
  void Assign(const TColorScheme& source) { Colors = source.Colors; }
  // The slot's colour, or its fallback: a fixed colour or the system colour of the moment.
  TColorRef GetColor(int slot) const;

  // Scheme text: 8 hexadecimal digits a slot, slots from 0, trailing unset slots left out.
  // Reading sets every slot to -1 first, then takes each whole group of 8 digits (at most 13;
  // a group with another character than a digit keeps -1).
  void LoadFromText(const AnsiString& text);
  void SaveToText(AnsiString& text) const;
};

// The built-in scheme of printing and previews.
const TColorScheme& DefaultColorScheme();

class TPaletteColor {
 public:
  TColorRef Color() const { return color_; }
  // Changing the colour drops the brush.
  void SetColor(TColorRef color);
  // The solid brush, made on first use and kept.
  const platform::TBrush& GetBrush();
  bool HasBrush() const { return brush_.has_value(); }

 private:
  TColorRef color_ = 0;
  std::optional<platform::TBrush> brush_;
};

class TColorPalette {
 public:
  std::array<TPaletteColor, ColorSlotCount> Colors;
  // Each colour := the scheme's colour of its slot (brushes dropped).
  void LoadScheme(const TColorScheme& scheme);
};

class TColorManager {
 public:
  // The scheme palette, active; it holds the current scheme of the options when there are
  // options.
  TColorManager();

  TColorPalette& SchemePalette() { return *schemePalette_; }
  // Every painter reads the active palette.
  TColorPalette& ActivePalette() { return *active_; }
  // The built-in scheme's palette, made on first use.
  TColorPalette& GetDefaultPalette();
  bool HasDefaultPalette() const { return defaultPalette_ != nullptr; }

  // The scheme palette loads the options' current scheme; an existing default palette is made
  // again so that system colours are read anew. Laying out the documents again is the
  // caller's part (ApplyColorScheme of the document code).
  void ApplyScheme();
  void SelectSchemePalette() { active_ = schemePalette_.get(); }
  void SelectDefaultPalette() { active_ = &GetDefaultPalette(); }

  static bool SchemesEqual(const TColorScheme& scheme, const TColorScheme& other) {
    return scheme.Colors == other.Colors;
  }
  // "Auto", one of the 40 named colours, else "RGB r g b".
  static void GetColorName(TColorRef color, AnsiString& name);

 private:
  std::unique_ptr<TColorPalette> schemePalette_;
  std::unique_ptr<TColorPalette> defaultPalette_;
  TColorPalette* active_ = nullptr;
};

// The program's colour manager: nullptr before CreateColorManager and after FreeColorManager.
TColorManager* ColorManager();
TColorManager& CreateColorManager();
void FreeColorManager();
// The colour of a slot in the active palette; the default scheme's without a colour manager.
TColorRef ActiveSchemeColor(int slot);
