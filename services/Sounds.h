// Sound events played as streamed wave sounds.
//
// A playing sound is a TAudioStream: its wave data (a file, or a wave image taken from a sound
// scheme) is streamed into a looping device buffer that holds 8.192 seconds. Every 50 ms tick
// (TSoundManager::Tick, driven by the program's timer on the GUI thread) overwrites exactly
// the part the device has played since the last tick: more data while any is left, then
// silence; once the whole sound has been heard the stream stops.
//
// The audio device is an interface (IAudioDevice): the program registers the ALSA one
// (AlsaAudio.h), tests a fake with a virtual play cursor. Without a device nothing plays.
//
// The sound manager plays the events of the program (the codes of platform/SoundEvents.h):
// a custom wave file of the user for the event, else the scheme's sound, else for the four
// message-box events the desktop's alert. Sound schemes are data-plugin files (".qrvn") of
// "SOUND" elements, each an "EVENT" name and a zlib-compressed "WAVE" file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/Settings.h"
#include "foundation/ZStream.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"
#include "platform/Sound.h"

class TDataPlugin;

namespace services {

// ---------------------------------------------------------------------------
// Event names.

struct TEventName {
  std::string_view Name;
  std::int32_t Code;
};

// The 108 events of the schemes, sorted by name (ordinal comparison).
const std::vector<TEventName>& SoundEventNames();
// The code of an event name (case-sensitive), -1 when none.
std::int32_t EventCodeOfName(std::string_view name);

// ---------------------------------------------------------------------------
// Wave data.

// The "fmt " chunk's fields that playing uses (the whole chunk is kept in Raw).
struct TWaveFormat {
  std::uint16_t FormatTag = 0;
  std::uint16_t Channels = 0;
  std::uint32_t SamplesPerSec = 0;
  std::uint32_t AvgBytesPerSec = 0;
  std::uint16_t BlockAlign = 0;
  std::uint16_t BitsPerSample = 0;
  std::vector<std::uint8_t> Raw;
};

// The most a wave source may hold, and the formats we play: PCM (or 32-bit float, or the
// extensible form of either) with 1-8 channels, 8, 16, 24 or 32 bits and 1,000-192,000
// samples a second, its block size and byte rate agreeing with those.
inline constexpr std::int64_t MaxWaveFileSize = 64 * 1024 * 1024;
bool IsPlayableWaveFormat(const TWaveFormat& format);

// A stream over a wave image that presents only its sound data.
class TWaveStream : public TStream {
 public:
  // Takes over the stream holding the RIFF image and reads its header (ReadHeader).
  explicit TWaveStream(std::unique_ptr<TStream> source);

  // Reads "RIFF" size "WAVE", then chunk headers until the end: "fmt " gives the format,
  // "data" the sound data, anything else is skipped (an odd size has a pad byte). A header
  // that is not a RIFF WAVE image, a chunk that runs past the end of the image or a format
  // that cannot be played leaves DataSize 0.
  void ReadHeader();

  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override { return DataSize; }

  TWaveFormat Format;
  std::int64_t DataOffset = 0;
  std::int64_t DataSize = 0;

 private:
  std::unique_ptr<TStream> source_;
  std::int64_t position_ = 0;
};

// ---------------------------------------------------------------------------
// The audio device.

class IAudioBuffer {
 public:
  virtual ~IAudioBuffer() = default;
  virtual std::uint32_t Size() const = 0;
  // Locks Bytes at Offset: the two parts (the second one across the buffer's end, or empty).
  // One lock at a time; false when refused.
  virtual bool Lock(std::uint32_t offset, std::uint32_t bytes, std::uint8_t*& part1, std::uint32_t& length1,
                    std::uint8_t*& part2, std::uint32_t& length2) = 0;
  virtual void Unlock() = 0;
  // Plays the buffer over and over from the current position.
  virtual bool Play() = 0;
  virtual void Stop() = 0;
  virtual void SetCurrentPosition(std::uint32_t offset) = 0;
  // The play cursor: the offset the device plays next.
  virtual std::uint32_t PlayPosition() = 0;
};

class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;
  // A looping buffer of Bytes for sounds of that format; null when the device refuses it
  // (the plain device refuses every buffer, so nothing plays).
  virtual std::unique_ptr<IAudioBuffer> CreateBuffer(const TWaveFormat& /*format*/, std::uint32_t /*bytes*/) {
    return nullptr;
  }
};

inline platform::TServiceSlot<IAudioDevice> AudioDeviceSlot{"audio device", platform::PlainService};

// ---------------------------------------------------------------------------
// Streams.

class TAudioStream {
 public:
  static constexpr std::int32_t BufferLength = 8192;  // milliseconds of the device buffer
  static constexpr std::int32_t TickInterval = 50;    // milliseconds between refills

  explicit TAudioStream(IAudioDevice& device);
  virtual ~TAudioStream();
  TAudioStream(const TAudioStream&) = delete;
  TAudioStream& operator=(const TAudioStream&) = delete;

  // Plays a wave image in memory (the caller keeps the block alive while the stream lives).
  void SetWaveData(const std::uint8_t* block, std::size_t size);
  // Plays a wave file (read whole, at most MaxWaveFileSize); false when it cannot be read,
  // and the stream is then empty.
  bool LoadFromFile(const AnsiString& fileName);
  // Takes over a wave source: with sound data, a device buffer of the format is made.
  void SetWaveStream(std::unique_ptr<TWaveStream> wave);

  void Play();
  void Stop();
  // Restarts at byte P of the sound (clamped, cut to whole blocks).
  void SetPosition(std::int64_t p);
  // One refill tick: writes the played part anew; stops the stream once the sound is over.
  void Update();

  bool HasBuffer() const { return buffer_ != nullptr; }
  bool Playing() const { return playing_; }
  const TWaveStream* Wave() const { return wave_.get(); }
  std::uint32_t BufferSize() const { return bufferSize_; }
  std::int64_t PlayedTotal() const { return playedTotal_; }

 private:
  std::uint32_t WriteWave(std::uint32_t n);
  void WriteData(std::uint32_t n);
  void WriteSilence(std::uint32_t n);

  IAudioDevice& device_;
  std::unique_ptr<IAudioBuffer> buffer_;
  std::unique_ptr<TWaveStream> wave_;
  std::uint32_t bufferSize_ = 0;
  std::uint32_t bufferPos_ = 0;
  std::uint32_t playedPos_ = 0;
  std::int64_t playedTotal_ = 0;
  std::int64_t position_ = 0;
  std::int64_t wavePosition_ = 0;
  bool playing_ = false;
  bool finished_ = false;
};

// ---------------------------------------------------------------------------
// Settings and schemes.

struct TSoundOverride {
  std::int32_t Code = 0;
  AnsiString FileName;
};

struct TSoundSettings {
  AnsiString SchemeFile;
  std::vector<std::int32_t> DisabledEvents;
  std::vector<TSoundOverride> Overrides;

  // Reads or writes the keys under "Sounds\" of the store, whose base path is the program's
  // settings path (and is set back afterwards).
  void Load(TSettingsStorage& store);
  void Save(TSettingsStorage& store) const;

  bool IsDisabled(std::int32_t code) const;
  // The user's wave file for an event: 12000-12450 share 12000's, 13100 uses 13000's.
  const TSoundOverride* OverrideOf(std::int32_t code) const;
  void SetOverride(std::int32_t code, const AnsiString& fileName);  // empty removes it
};

// The code the custom sounds are kept under for an event.
std::int32_t OverrideCodeOf(std::int32_t code);

// The most a scheme's wave inflates to.
inline constexpr std::size_t MaxSchemeSoundSize = 16 * 1024 * 1024;

class TSoundScheme {
 public:
  // An empty name gives an empty scheme that counts as loaded. Otherwise the data plugin is
  // opened (the documents data folder is tried for a name that does not exist) and every
  // top-level "SOUND" element read; any failure leaves the scheme not loaded.
  explicit TSoundScheme(const AnsiString& fileName);
  // The same over a stream (fuzzing and tests).
  TSoundScheme(std::unique_ptr<TStream> stream, const AnsiString& fileName);
  ~TSoundScheme();

  bool Loaded() const { return loaded_; }
  // The last sample of the event (later elements win), -1 when none.
  std::int32_t IndexOf(std::int32_t code) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(samples_.size()); }
  // The inflated wave image of sample Index (made on first use and kept); null when its data
  // is damaged or inflates beyond MaxSchemeSoundSize.
  const std::vector<std::uint8_t>* GetSound(std::int32_t index);

 private:
  struct TSample;
  void ReadSamples();

  std::unique_ptr<TDataPlugin> plugin_;
  std::vector<std::unique_ptr<TSample>> samples_;
  bool loaded_ = false;
};

// ---------------------------------------------------------------------------
// The sound manager.

// The question of a scheme that does not load ("retain this data plugin?"): true keeps the
// setting. The plain answer is the message box.
class ISoundSchemeQuestion {
 public:
  virtual ~ISoundSchemeQuestion() = default;
  virtual bool KeepBrokenScheme(const AnsiString& fileName);
};

inline platform::TServiceSlot<ISoundSchemeQuestion> SoundSchemeQuestionSlot{"sound scheme question", platform::PlainService};

class TSoundManager final : public platform::ISoundEventPlayer {
 public:
  static constexpr int MaxPlaying = 6;

  // The device is the registered one unless given; settings are read from the store when one
  // is given.
  explicit TSoundManager(TSettingsStorage* store = nullptr, IAudioDevice* device = nullptr);
  ~TSoundManager() override;

  // The program's entry for an event (repeating keys play one sound at a time).
  void PlaySoundEvent(std::int32_t code) override;
  void PlayEvent(std::int32_t code);
  // Plays a wave file or a wave image; false when nothing could be played.
  bool PlayWave(const AnsiString* fileName, const std::uint8_t* image, std::size_t imageSize, std::int32_t code);

  void LoadScheme();
  void UnloadScheme();
  bool HasSchemeSound(std::int32_t code);
  // The scheme's wave image of an event, loading the scheme first; null when none.
  const std::vector<std::uint8_t>* SchemeSound(std::int32_t code);
  bool TypingSoundsEnabled() const { return !settings_.IsDisabled(12000); }

  void Mute() override { ++muteCount_; }
  void Unmute() override { --muteCount_; }

  // The refill tick of every playing sound; frees the sounds that ended. True while any
  // still plays (the program's timer runs only then).
  bool Tick();
  std::int32_t PlayingCount() const { return static_cast<std::int32_t>(playing_.size()); }

  TSoundSettings& Settings() { return settings_; }
  TSoundScheme* Scheme() { return scheme_.get(); }
  bool SchemeLoaded() const { return schemeLoaded_; }

  // Set by typing: the key whose sound must not start again while it still plays.
  std::int32_t NonRepeatingEvent = 0;
  // Told of every sound that starts (the program starts its refill timer).
  std::function<void()> OnSoundStarted;
  // The key-repeat count of the active document window, asked for the repeating events.
  std::int32_t (*KeyRepeatCount)() = nullptr;

 private:
  struct TPlayingSound {
    std::unique_ptr<std::vector<std::uint8_t>> OwnImage;
    std::unique_ptr<TAudioStream> Stream;
    std::int32_t EventCode = 0;
  };

  IAudioDevice& Device() const;

  IAudioDevice* device_;
  TSoundSettings settings_;
  std::unique_ptr<TSoundScheme> scheme_;
  bool schemeLoaded_ = false;
  std::int32_t muteCount_ = 0;
  std::vector<TPlayingSound> playing_;
};

}  // namespace services
