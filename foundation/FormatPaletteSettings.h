// The Format Palette's setting "FormatPalette": the options holder has the palette write it
// when the options are saved. While no palette exists the holder carries the stored value
// over as it was read.
#pragma once

#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TSettingsStorage;

class IFormatPaletteSettings {
 public:
  virtual ~IFormatPaletteSettings() = default;
  // Writes the setting into the store (its BasePath the program's settings path); returns the
  // keys written, relative to that path.
  virtual std::vector<AnsiString> WriteFormatPaletteSettings(TSettingsStorage& /*storage*/) { return {}; }
};

inline platform::TServiceSlot<IFormatPaletteSettings> FormatPaletteSettingsSlot{"Format Palette settings",
                                                                              platform::PlainService};
