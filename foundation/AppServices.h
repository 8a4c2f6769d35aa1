// Services of the printing, envelope and application-services code that the foundation
// uses. Only what is needed so far is declared here; it grows with that code.
#pragma once

#include <cstdint>

#include "platform/Sound.h"

// Plays the sound assigned to a sound event when sounds are on; no result.
inline void PlaySoundEvent(std::int32_t event) { platform::PlaySoundEvent(event); }
