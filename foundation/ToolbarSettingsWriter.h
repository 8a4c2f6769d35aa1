// The toolbars' settings (the keys under "Toolbars"): the options holder has the toolbar
// manager write them when the options are saved. While no manager is registered the holder
// carries the stored values over as they were read.
#pragma once

#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TSettingsStorage;

class IToolbarSettingsWriter {
 public:
  virtual ~IToolbarSettingsWriter() = default;
  // Writes the settings into the store (its BasePath the program's settings path); returns the
  // keys written, relative to that path.
  virtual std::vector<AnsiString> WriteToolbarSettings(TSettingsStorage& /*storage*/) { return {}; }
};

inline platform::TServiceSlot<IToolbarSettingsWriter> ToolbarSettingsWriterSlot{"toolbar settings",
                                                                               platform::PlainService};
