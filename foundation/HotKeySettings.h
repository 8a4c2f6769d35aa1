// The settings the hot-key manager keeps in section "General" (HotKeyOverridesEx,
// ComplexCmdHotKeys0 to ComplexCmdHotKeys3, SymbolHotKeys, FavSymbols): the options holder has
// the manager write them when the options are saved. While no manager is registered the
// holder carries them over as they were read.
#pragma once

#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TSettingsStorage;

class IHotKeySettings {
 public:
  virtual ~IHotKeySettings() = default;
  // Writes the settings into the store (its BasePath the program's settings path); returns
  // the keys written, relative to that path.
  virtual std::vector<AnsiString> WriteHotKeySettings(TSettingsStorage& /*storage*/) { return {}; }
};

inline platform::TServiceSlot<IHotKeySettings> HotKeySettingsSlot{"hot-key settings", platform::PlainService};
