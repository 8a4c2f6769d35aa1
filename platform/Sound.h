// Sound events: the program asks for the sound of a numbered event (1000-1003 for the
// message-box kinds, 2060 for a saved selection, ...). The sound manager registers the
// player that turns an event into a sound; until one is registered nothing plays.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

using TSoundEventPlayer = std::function<void(std::int32_t event)>;

// Replaces the player (an empty function: no sounds). Returns the previous one.
TSoundEventPlayer SetSoundEventPlayer(TSoundEventPlayer player);

// Plays the sound of an event through the registered player; nothing without one.
void PlaySoundEvent(std::int32_t event);

}  // namespace platform
