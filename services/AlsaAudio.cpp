/*
 * Plays a ring of sound bytes through ALSA, with a PCM stream for each buffer and a player thread
 * while it runs. The caller fills the ring between Lock and Unlock; after Play the thread copies
 * one period at a time out of it under the same mutex and writes that to the PCM. The atomic
 * cursor marks where the next copy starts and moves by what ALSA accepted, so it runs ahead of
 * what is heard.
 */
#include "services/AlsaAudio.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace services {

namespace {

// ALSA's own messages (a machine without a sound card, say) go nowhere: a device that cannot
// be opened only means that nothing plays.
void QuietAlsaMessages(const char*, int, const char*, int, const char*, ...) {}

const char* PcmName() {
  // Runs once, and both opens take their device name from here, so the handler is in place before
  // ALSA can report anything.
  static const bool quiet = [] {
    snd_lib_error_set_handler(QuietAlsaMessages);
    return true;
  }();
  (void)quiet;
  const char* name = std::getenv("QV_ALSA_DEVICE");
  return name && *name ? name : "default";
}

snd_pcm_format_t PcmFormat(const TWaveFormat& format) {
  // Float is decided first, by the tag or by byte 24 of the raw header, so BitsPerSample only
  // chooses among the integer formats.
  const bool isFloat = format.FormatTag == 3 || (format.Raw.size() >= 26 && format.Raw[24] == 3);
  if (isFloat) return SND_PCM_FORMAT_FLOAT_LE;
  switch (format.BitsPerSample) {
    case 8: return SND_PCM_FORMAT_U8;
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    case 32: return SND_PCM_FORMAT_S32_LE;
    default: return SND_PCM_FORMAT_UNKNOWN;
  }
}

class TAlsaBuffer final : public IAudioBuffer {
 public:
  TAlsaBuffer(snd_pcm_t* pcm, std::uint32_t bytes, std::uint32_t blockAlign, std::uint32_t periodFrames)
      : pcm_(pcm), ring_(bytes), blockAlign_(blockAlign), periodFrames_(periodFrames) {}
  ~TAlsaBuffer() override {
    Stop();
    snd_pcm_close(pcm_);
  }

  std::uint32_t Size() const override { return static_cast<std::uint32_t>(ring_.size()); }

  // Returns with mutex_ held until Unlock, which must come from the same thread; the player cannot
  // copy its next period meanwhile. A range past the end goes on at the start: in a ring of 1000,
  // offset 900 and 300 bytes give 100 in part1 and 200 in part2.
  bool Lock(std::uint32_t offset, std::uint32_t bytes, std::uint8_t*& part1, std::uint32_t& length1,
            std::uint8_t*& part2, std::uint32_t& length2) override {
    if (locked_ || offset >= ring_.size() || bytes > ring_.size()) return false;
    mutex_.lock();
    locked_ = true;
    part1 = ring_.data() + offset;
    length1 = std::min<std::uint32_t>(bytes, Size() - offset);
    part2 = ring_.data();
    length2 = bytes - length1;
    return true;
  }

  void Unlock() override {
    if (!locked_) return;
    locked_ = false;
    mutex_.unlock();
  }

  bool Play() override {
    if (running_) return true;
    // Stop drops the stream, which must be prepared again before it takes frames. The cursor is
    // kept, so playing resumes there.
    if (snd_pcm_prepare(pcm_) < 0) return false;
    running_ = true;
    player_ = std::thread([this] { Run(); });
    return true;
  }

  void Stop() override {
    if (!running_) return;
    running_ = false;
    player_.join();
    snd_pcm_drop(pcm_);
  }

  void SetCurrentPosition(std::uint32_t offset) override { cursor_ = offset % Size(); }
  std::uint32_t PlayPosition() override { return cursor_; }

 private:
  // Hands the ring to the PCM a period at a time from the cursor, looping; a blocking write
  // paces the thread to the device.
  void Run() {
    std::vector<std::uint8_t> period(static_cast<std::size_t>(periodFrames_) * blockAlign_);
    while (running_) {
      const std::uint32_t at = cursor_;
      {
        // Only the copy holds the mutex; held over the blocking write, it would make Lock wait for
        // the device.
        std::lock_guard<std::mutex> hold(mutex_);
        for (std::size_t i = 0; i < period.size(); ++i) period[i] = ring_[(at + i) % ring_.size()];
      }
      snd_pcm_sframes_t written = snd_pcm_writei(pcm_, period.data(), periodFrames_);
      // A recovered error counts as zero frames, so the cursor stays and the same period is sent
      // again.
      if (written < 0) written = snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0 ? -1 : 0;
      if (written < 0) {
        running_ = false;
        return;
      }
      // The product is 64-bit so that it cannot wrap before the modulo.
      cursor_ = static_cast<std::uint32_t>((at + static_cast<std::uint64_t>(written) * blockAlign_) % ring_.size());
    }
  }

  snd_pcm_t* pcm_;
  std::vector<std::uint8_t> ring_;
  std::uint32_t blockAlign_;
  std::uint32_t periodFrames_;
  std::mutex mutex_;
  bool locked_ = false;
  std::atomic<bool> running_{false};
  std::atomic<std::uint32_t> cursor_{0};
  std::thread player_;
};

}  // namespace

std::unique_ptr<IAudioBuffer> TAlsaAudioDevice::CreateBuffer(const TWaveFormat& format, std::uint32_t bytes) {
  const snd_pcm_format_t pcmFormat = PcmFormat(format);
  if (pcmFormat == SND_PCM_FORMAT_UNKNOWN || format.BlockAlign == 0 || bytes < format.BlockAlign) return nullptr;
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, PcmName(), SND_PCM_STREAM_PLAYBACK, 0) < 0) return nullptr;
  // 100 ms of latency; the ring itself holds the sound's 8 seconds.
  if (snd_pcm_set_params(pcm, pcmFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.Channels, format.SamplesPerSec, 1,
                         100000) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  // At 44100 Hz this is 882 frames; the minimum of 1 covers rates below 50.
  const std::uint32_t periodFrames = std::max<std::uint32_t>(format.SamplesPerSec / 50, 1);  // 20 ms
  // The ring is one circular run of bytes for both sides, so its size need not be whole frames.
  return std::make_unique<TAlsaBuffer>(pcm, bytes, format.BlockAlign, periodFrames);
}

bool TAlsaAudioDevice::Available() {
  snd_pcm_t* pcm = nullptr;
  // Non-blocking, so a device in use elsewhere is reported at once instead of being waited for.
  if (snd_pcm_open(&pcm, PcmName(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
  snd_pcm_close(pcm);
  return true;
}

}  // namespace services
