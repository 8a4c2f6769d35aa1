// Services of the printing, envelope and application-services code that the foundation
// uses. Only what is needed so far is declared here; it grows with that code.
#pragma once

#include <cstdint>

#include "platform/Sound.h"

// Sound events played by the foundation and the document code.
inline constexpr std::int32_t seMessageBoxBase = 1000;  // + the message kind (0..3)
inline constexpr std::int32_t seSelectionSaved = 2060;  // a selection, clip or extract saved
inline constexpr std::int32_t seSafeCopyWritten = 2065;
inline constexpr std::int32_t seStatistics = 2160;       // before the statistics box
inline constexpr std::int32_t seDocWindowToFront = 4400;

// Plays the sound assigned to a sound event when sounds are on; no result.
inline void PlaySoundEvent(std::int32_t event) { platform::PlaySoundEvent(event); }
