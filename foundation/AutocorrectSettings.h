// AutoCorrect's per-language settings ("Autocorrect\<language>" with its lists): the options
// holder has AutoCorrect write them when the options are saved. While nothing is registered
// the holder carries the stored values over as they were read.
#pragma once

#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TSettingsStorage;

class IAutocorrectSettings {
 public:
  virtual ~IAutocorrectSettings() = default;
  // Writes the settings into the store (its BasePath the program's settings path); returns the
  // keys written, relative to that path.
  virtual std::vector<AnsiString> WriteAutocorrectSettings(TSettingsStorage& /*storage*/) { return {}; }
};

inline platform::TServiceSlot<IAutocorrectSettings> AutocorrectSettingsSlot{"AutoCorrect settings",
                                                                          platform::PlainService};
