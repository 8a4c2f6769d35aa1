// Sound events: the program asks for the sound of a numbered event (1000-1003 for the
// message-box kinds, 2060 for a saved selection, ...). The sound manager registers the
// player that turns an event into a sound; until one is registered nothing plays.
#pragma once

#include <cstdint>

#include "platform/ServiceSlot.h"
#include "platform/SoundEvents.h"

namespace platform {

class ISoundEventPlayer {
 public:
  virtual ~ISoundEventPlayer() = default;
  // Plays the sound of an event (the plain player: none).
  virtual void PlaySoundEvent(std::int32_t /*event*/) {}
  // Nested muting: no event sounds between a Mute and its Unmute.
  virtual void Mute() {}
  virtual void Unmute() {}
};

inline TServiceSlot<ISoundEventPlayer> SoundEventPlayerSlot{"sound event player", PlainService};

// Plays the sound of an event through the registered player; nothing without one.
inline void PlaySoundEvent(std::int32_t event) { SoundEventPlayerSlot.Get().PlaySoundEvent(event); }

// The registered player muted for the life of the object.
class TSoundEventsMuted {
 public:
  TSoundEventsMuted() : player_(SoundEventPlayerSlot.Get()) { player_.Mute(); }
  ~TSoundEventsMuted() { player_.Unmute(); }
  TSoundEventsMuted(const TSoundEventsMuted&) = delete;
  TSoundEventsMuted& operator=(const TSoundEventsMuted&) = delete;

 private:
  ISoundEventPlayer& player_;
};

}  // namespace platform
