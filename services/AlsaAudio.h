// The audio device on ALSA: each buffer is a ring in memory that a player thread of its own
// feeds to a PCM stream, period by period, the play cursor following what was handed over.
// The PCM device is "default", or the one the environment variable QV_ALSA_DEVICE names.
#pragma once

#include "services/Sounds.h"

namespace services {

class TAlsaAudioDevice final : public IAudioDevice {
 public:
  std::unique_ptr<IAudioBuffer> CreateBuffer(const TWaveFormat& format, std::uint32_t bytes) override;
  // Whether a PCM stream can be opened on the device at all.
  static bool Available();
};

}  // namespace services
