// Wave images and sound schemes over any bytes: no crash, hang or read outside the data, no
// allocation beyond the caps. The bytes are read as a RIFF WAVE image (played into a buffer
// in memory), and as a sound scheme whose sounds are inflated and played the same way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/MessageBox.h"
#include "services/Sounds.h"

namespace {

using namespace services;

class TMemoryBuffer final : public IAudioBuffer {
 public:
  explicit TMemoryBuffer(std::uint32_t bytes) : ring_(bytes) {}
  std::uint32_t Size() const override { return static_cast<std::uint32_t>(ring_.size()); }
  bool Lock(std::uint32_t offset, std::uint32_t bytes, std::uint8_t*& part1, std::uint32_t& length1,
            std::uint8_t*& part2, std::uint32_t& length2) override {
    if (offset >= ring_.size() || bytes > ring_.size()) std::abort();
    part1 = ring_.data() + offset;
    length1 = std::min<std::uint32_t>(bytes, Size() - offset);
    part2 = ring_.data();
    length2 = bytes - length1;
    return true;
  }
  void Unlock() override {}
  bool Play() override { return true; }
  void Stop() override {}
  void SetCurrentPosition(std::uint32_t offset) override { cursor_ = offset; }
  std::uint32_t PlayPosition() override { return cursor_ = (cursor_ + Size() / 3) % Size(); }

 private:
  std::vector<std::uint8_t> ring_;
  std::uint32_t cursor_ = 0;
};

class TMemoryDevice final : public IAudioDevice {
 public:
  std::unique_ptr<IAudioBuffer> CreateBuffer(const TWaveFormat& format, std::uint32_t bytes) override {
    // Only playable formats reach the device, and their 8 seconds stay small.
    if (!IsPlayableWaveFormat(format) || bytes > 192000u * 8 * 4 * 9) std::abort();
    return std::make_unique<TMemoryBuffer>(bytes);
  }
};

void Play(const std::uint8_t* data, std::size_t size) {
  TMemoryDevice device;
  TAudioStream stream(device);
  stream.SetWaveData(data, size);
  if (stream.Wave()->DataSize > static_cast<std::int64_t>(size)) std::abort();
  try {
    stream.Play();
    for (int tick = 0; tick < 40 && stream.Playing(); ++tick) stream.Update();
  } catch (const EAbort&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MessageBoxesSuppressed = true;
  Play(data, size);
  TSoundScheme scheme(std::make_unique<TMemoryStream>(data, size), "fuzz");
  for (std::int32_t i = 0; i < scheme.Count(); ++i)
    if (const std::vector<std::uint8_t>* sound = scheme.GetSound(i)) {
      if (sound->size() > MaxSchemeSoundSize) std::abort();
      Play(sound->data(), sound->size());
    }
  return 0;
}
