/*
 * Holds one replaceable player in a function-local static and hands events to it, dropping them
 * while it is empty.
 */
#include "platform/Sound.h"

#include <utility>

namespace platform {

namespace {
TSoundEventPlayer& Player() {
  static TSoundEventPlayer player;
  return player;
}
}  // namespace

TSoundEventPlayer SetSoundEventPlayer(TSoundEventPlayer player) {
  return std::exchange(Player(), std::move(player));
}

void PlaySoundEvent(std::int32_t event) {
  if (Player()) Player()(event);
}

}  // namespace platform
