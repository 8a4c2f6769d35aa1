// The sound manager's settings ("Sounds\..." with the scheme, the disabled events and the
// custom sounds): the options holder has the sound manager write them when the options are
// saved. While nothing is registered the holder carries the stored values over as they were
// read.
#pragma once

#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TSettingsStorage;

class ISoundSettingsWriter {
 public:
  virtual ~ISoundSettingsWriter() = default;
  // Writes the settings into the store (its BasePath the program's settings path); returns the
  // keys written, relative to that path.
  virtual std::vector<AnsiString> WriteSoundSettings(TSettingsStorage& /*storage*/) { return {}; }
};

inline platform::TServiceSlot<ISoundSettingsWriter> SoundSettingsWriterSlot{"sound settings",
                                                                            platform::PlainService};
