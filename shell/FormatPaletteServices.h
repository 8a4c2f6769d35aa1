// The Format Palette of the formatting dialogs, as the hot-key manager reaches it: the items
// whose hot key a key press may be, and applying one. The palette's owner registers it (and
// makes the palette on first use); until then the palette has no items, so no key applies one
// and every key is free of it.
#pragma once

#include <cstdint>

#include "foundation/UiServices.h"
#include "platform/ServiceSlot.h"
#include "shell/CommandServices.h"

class IFormatPaletteServices {
 public:
  virtual ~IFormatPaletteServices() = default;
  // The item (counted from 1) that carries the key; 0 when none does.
  virtual std::int32_t FormatPaletteItemOfKey(THotKeyCode /*key*/) { return 0; }
  // Applies the item (counted from 1) to the active document.
  virtual void ApplyFormatPaletteItem(std::int32_t /*index*/) { throw EServiceNotSetUp("Format Palette"); }
};

inline platform::TServiceSlot<IFormatPaletteServices> FormatPaletteServicesSlot{"Format Palette",
                                                                               platform::PlainService};
