/*
 * Plays sound events: a code is turned into a wave image, from the user's file or the sound
 * scheme, and streamed through a looping device buffer. TSoundManager picks the source, loads the
 * scheme on first need and owns the playing streams; TWaveStream checks the image and exposes its
 * sound data; TAudioStream keeps the device buffer filled. Play fills the buffer once, after which
 * Tick has to be called regularly, because Update refills the played part and notices the end. A
 * failed lock or a short read is thrown as EAbort, which PlayWave and Tick turn into silence for
 * that one sound.
 */
#include "services/Sounds.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/CommandLine.h"
#include "foundation/DataPlugin.h"
#include "foundation/MessageBox.h"
#include "foundation/SystemHelpers.h"
#include "platform/AtomicFile.h"

namespace services {

// ---------------------------------------------------------------------------
// Event names.

const std::vector<TEventName>& SoundEventNames() {
  // EventCodeOfName does a binary search here, so the included entries have to stay sorted by
  // name; one out of place may not be found.
  static const std::vector<TEventName> names = {
#include "services/SoundEventNames.inc"
  };
  return names;
}

std::int32_t EventCodeOfName(std::string_view name) {
  const std::vector<TEventName>& names = SoundEventNames();
  auto it = std::lower_bound(names.begin(), names.end(), name,
                             [](const TEventName& e, std::string_view n) { return e.Name < n; });
  return it != names.end() && it->Name == name ? it->Code : -1;
}

// ---------------------------------------------------------------------------
// Wave data.

namespace {

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::uint16_t WaveFormatPcm = 1;
constexpr std::uint16_t WaveFormatFloat = 3;
constexpr std::uint16_t WaveFormatExtensible = 0xFFFE;

// The format tag an extensible "fmt " chunk stands for (the first two bytes of its GUID).
std::uint16_t EffectiveFormatTag(const TWaveFormat& format) {
  if (format.FormatTag != WaveFormatExtensible) return format.FormatTag;
  // The GUID follows 16 bytes of basic fields, a 2-byte extension size, 2 bytes of valid bits and
  // a 4-byte channel mask, which makes 24. A chunk too short for it gives tag 0, which
  // IsPlayableWaveFormat refuses.
  return format.Raw.size() >= 26 ? U16(format.Raw.data() + 24) : 0;
}

}  // namespace

bool IsPlayableWaveFormat(const TWaveFormat& format) {
  const std::uint16_t tag = EffectiveFormatTag(format);
  if (tag != WaveFormatPcm && tag != WaveFormatFloat) return false;
  if (format.Channels < 1 || format.Channels > 8) return false;
  if (format.SamplesPerSec < 1000 || format.SamplesPerSec > 192000) return false;
  const std::uint16_t bits = format.BitsPerSample;
  if (tag == WaveFormatFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32)) return false;
  // Buffer size and seeking are computed from these values, so they must agree: 16-bit stereo at
  // 44,100 samples needs a block of 4 bytes and a rate of 176,400. With the ranges above the
  // largest rate is 192,000 * 32 = 6,144,000, so the product does not overflow.
  if (format.BlockAlign != format.Channels * (bits / 8)) return false;
  return format.AvgBytesPerSec == format.SamplesPerSec * format.BlockAlign;
}

TWaveStream::TWaveStream(std::unique_ptr<TStream> source) : source_(std::move(source)) { ReadHeader(); }

void TWaveStream::ReadHeader() {
  Format = TWaveFormat();
  DataOffset = 0;
  DataSize = 0;
  position_ = 0;
  if (!source_) return;
  const std::int64_t size = source_->Size();
  std::uint8_t head[12];
  source_->SetPosition(0);
  if (source_->Read(head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return;
  bool haveFormat = false;
  std::int64_t dataOffset = -1;
  std::int64_t dataSize = 0;
  std::int64_t at = 12;
  while (at + 8 <= size) {
    std::uint8_t chunk[8];
    source_->SetPosition(at);
    if (source_->Read(chunk, 8) != 8) return;
    if (U32(chunk) == 0) break;  // an id of zero ends the data
    const std::int64_t length = U32(chunk + 4);
    const std::int64_t payload = at + 8;
    if (length > size - payload) return;  // runs past the end of the image
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read below reach up to byte 16, and the upper limit keeps a damaged length from
      // asking for a large Raw.
      if (length < 16 || length > 256) return;
      Format.Raw.resize(static_cast<std::size_t>(length));
      if (source_->Read(Format.Raw.data(), static_cast<std::int32_t>(length)) != length) return;
      const std::uint8_t* f = Format.Raw.data();
      Format.FormatTag = U16(f);
      Format.Channels = U16(f + 2);
      Format.SamplesPerSec = U32(f + 4);
      Format.AvgBytesPerSec = U32(f + 8);
      Format.BlockAlign = U16(f + 12);
      Format.BitsPerSample = U16(f + 14);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      dataOffset = payload;
      dataSize = length;
    }
    // A payload at 20 with length 5 is followed by one pad byte, so the next header is read at 26.
    at = payload + length + (length & 1);
  }
  // DataOffset and DataSize are set last, after the whole walk, so the early returns above leave
  // DataSize 0; TAudioStream takes that as nothing to play.
  if (!haveFormat || dataOffset < 0 || !IsPlayableWaveFormat(Format)) return;
  DataOffset = dataOffset;
  DataSize = dataSize;
}

std::int32_t TWaveStream::Read(void* Buffer, std::int32_t Count) {
  // Limits the request to the rest of the sound data, so bytes of later chunks are not handed out
  // as samples. A negative count gives 0, and so does a null source, whose DataSize is 0.
  const std::int64_t n = std::min<std::int64_t>(std::max(Count, 0), DataSize - position_);
  if (n <= 0) return 0;
  source_->SetPosition(DataOffset + position_);
  const std::int32_t got = source_->Read(Buffer, static_cast<std::int32_t>(n));
  if (got > 0) position_ += got;
  return got;
}

std::int32_t TWaveStream::Write(const void* Buffer, std::int32_t Count) {
  const std::int64_t n = std::min<std::int64_t>(std::max(Count, 0), DataSize - position_);
  if (n <= 0) return 0;
  source_->SetPosition(DataOffset + position_);
  const std::int32_t put = source_->Write(Buffer, static_cast<std::int32_t>(n));
  if (put > 0) position_ += put;
  return put;
}

std::int64_t TWaveStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  std::int64_t p = Offset;
  if (Origin == TSeekOrigin::soCurrent) p += position_;
  if (Origin == TSeekOrigin::soEnd) p += DataSize;
  position_ = std::clamp<std::int64_t>(p, 0, DataSize);
  return position_;
}

// ---------------------------------------------------------------------------
// Streams.

TAudioStream::TAudioStream(IAudioDevice& device) : device_(device) {}

TAudioStream::~TAudioStream() { Stop(); }

void TAudioStream::SetWaveData(const std::uint8_t* block, std::size_t size) {
  SetWaveStream(std::make_unique<TWaveStream>(std::make_unique<TMemoryStream>(block, size)));
}

bool TAudioStream::LoadFromFile(const AnsiString& fileName) {
  auto own = std::make_unique<TMemoryStream>();
  std::string bytes;
  const bool read = platform::ReadWholeFile(fileName, MaxWaveFileSize, bytes) == 0;
  if (read) own->Bytes().assign(bytes.begin(), bytes.end());
  SetWaveStream(std::make_unique<TWaveStream>(std::move(own)));
  return read;
}

void TAudioStream::SetWaveStream(std::unique_ptr<TWaveStream> wave) {
  if (wave->DataSize > 0) {
    Stop();
    bufferPos_ = 0;
    position_ = 0;
    wavePosition_ = 0;
    // Multiplied in 64 bits because 6,144,000 bytes a second * 8192 does not fit in 32. For
    // 176,400 bytes a second the buffer gets 1,445,068 bytes, the fraction being dropped.
    bufferSize_ = static_cast<std::uint32_t>(static_cast<std::uint64_t>(wave->Format.AvgBytesPerSec) *
                                             BufferLength / 1000);
    buffer_ = device_.CreateBuffer(wave->Format, bufferSize_);
  }
  wave_ = std::move(wave);
}

void TAudioStream::Play() {
  if (!wave_ || wave_->DataSize <= 0 || !buffer_) return;
  // Set before SetPosition, which merely notes the position unless the stream is playing. Playback
  // starts from the position last noted, not from the beginning.
  playing_ = true;
  finished_ = false;
  SetPosition(position_);
}

void TAudioStream::SetPosition(std::int64_t p) {
  if (!wave_ || wave_->DataSize <= 0) return;
  const std::int64_t align = std::max<std::int64_t>(wave_->Format.BlockAlign, 1);
  // The last valid byte is the limit, then the position drops to a block start so that channels
  // and sample bytes stay in step: with 1,000 bytes and blocks of 4, 5,000 becomes 999 and then
  // 996.
  p = std::clamp<std::int64_t>(p, 0, wave_->DataSize - 1);
  position_ = p - p % align;
  if (!playing_ || !buffer_) return;
  buffer_->Stop();
  bufferPos_ = 0;
  playedPos_ = 0;
  wavePosition_ = position_;
  // The device is stopped while the whole buffer is written anew. That write brings bufferPos_
  // back to 0, where the cursor also starts; Update relies on the two being equal when the buffer
  // is full.
  WriteWave(bufferSize_);
  buffer_->SetCurrentPosition(0);
  if (!buffer_->Play()) Stop();
}

void TAudioStream::Stop() {
  if (!playing_) return;
  playing_ = false;
  if (buffer_) buffer_->Stop();
}

void TAudioStream::Update() {
  if (!playing_ || !buffer_ || bufferSize_ == 0) return;
  // finished_ was set by an earlier tick, so the device gets one more interval before it is
  // stopped.
  if (finished_) {
    Stop();
    return;
  }
  const std::uint32_t cursor = buffer_->PlayPosition() % bufferSize_;
  // Distance round the ring since the last tick: size 1,000, last cursor 950, cursor 30 gives 80.
  // A full turn would look like 0, so ticks must come well within the buffer's 8.192 seconds.
  const std::uint32_t played = (cursor + bufferSize_ - playedPos_) % bufferSize_;
  playedTotal_ += played;
  playedPos_ = cursor;
  if (position_ < wave_->DataSize) {
    // Equal positions mean a full buffer with nothing to refill, not an empty one. position_
    // counts bytes heard, while wavePosition_ counts bytes written and runs about a buffer ahead
    // of it.
    const std::uint32_t free = (cursor + bufferSize_ - bufferPos_) % bufferSize_;
    if (free >= 1) {
      WriteWave(free);
      position_ = std::min<std::int64_t>(position_ + free, wave_->DataSize);
    }
  }
  // The whole sound has been heard: the next tick ends it.
  if (position_ >= wave_->DataSize) finished_ = true;
}

std::uint32_t TAudioStream::WriteWave(std::uint32_t n) {
  // wavePosition_ also moves on over silence, so rest can be negative. With 300 bytes left and n
  // 1,000, 300 bytes of data and 700 of silence are written; the silence overwrites old sound that
  // the looping buffer would otherwise repeat.
  const std::int64_t rest = wave_->DataSize - wavePosition_;
  if (rest <= 0) {
    WriteSilence(n);
  } else if (rest < n) {
    WriteData(static_cast<std::uint32_t>(rest));
    WriteSilence(n - static_cast<std::uint32_t>(rest));
  } else {
    WriteData(n);
  }
  return n;
}

void TAudioStream::WriteData(std::uint32_t n) {
  std::uint8_t* part1 = nullptr;
  std::uint8_t* part2 = nullptr;
  std::uint32_t length1 = 0;
  std::uint32_t length2 = 0;
  if (!buffer_->Lock(bufferPos_, n, part1, length1, part2, length2)) throw EAbort();
  wave_->SetPosition(wavePosition_);
  const bool ok = wave_->Read(part1, static_cast<std::int32_t>(length1)) == static_cast<std::int32_t>(length1) &&
                  (length2 == 0 ||
                   wave_->Read(part2, static_cast<std::int32_t>(length2)) == static_cast<std::int32_t>(length2));
  // Unlocked before the throw, since one lock at a time is allowed and a short read must not leave
  // the buffer locked.
  buffer_->Unlock();
  if (!ok) throw EAbort();  // a short read of data that the header promised
  wavePosition_ += length1 + length2;
  bufferPos_ = static_cast<std::uint32_t>((static_cast<std::uint64_t>(bufferPos_) + length1 + length2) % bufferSize_);
}

void TAudioStream::WriteSilence(std::uint32_t n) {
  std::uint8_t* part1 = nullptr;
  std::uint8_t* part2 = nullptr;
  std::uint32_t length1 = 0;
  std::uint32_t length2 = 0;
  if (!buffer_->Lock(bufferPos_, n, part1, length1, part2, length2)) throw EAbort();
  // 8-bit wave samples are unsigned with their middle at 128; the wider integer formats and float
  // are silent at 0.
  const std::uint8_t silence = wave_->Format.BitsPerSample == 8 ? 128 : 0;
  std::memset(part1, silence, length1);
  if (length2) std::memset(part2, silence, length2);
  buffer_->Unlock();
  wavePosition_ += n;
  bufferPos_ = static_cast<std::uint32_t>((static_cast<std::uint64_t>(bufferPos_) + n) % bufferSize_);
}

// ---------------------------------------------------------------------------
// Settings.

namespace {

const char* const SoundsKey = "Sounds\\";

}  // namespace

// Codes that share one custom sound are folded here, 12345 to 12000 for example. SetOverride and
// OverrideOf both use the folded code, while IsDisabled compares the code as given.
std::int32_t OverrideCodeOf(std::int32_t code) {
  if (code >= 12000 && code <= 12450) return 12000;
  if (code == 13100) return 13000;
  return code;
}

void TSoundSettings::Load(TSettingsStorage& store) {
  const AnsiString saved = store.BasePath;
  store.BasePath = saved + SoundsKey;
  store.OpenKey("General Settings");
  store.ReadString("SoundScheme", "", SchemeFile);
  DisabledEvents.clear();
  store.OpenKey("Disabled Events");
  const std::int32_t disabled = store.ReadInteger("Count", 0, 2147483647, 0);
  // A count far beyond the events there are is damaged: read no more than could be useful.
  for (std::int32_t i = 0; i < std::min(disabled, 100000); ++i) {
    const std::int32_t code = store.ReadInteger(std::to_string(i), 0, 2147483647, -1);
    if (code >= 0) DisabledEvents.push_back(code);
  }
  Overrides.clear();
  store.OpenKey("Overrides");
  const std::int32_t overrides = store.ReadInteger("Count", 0, 2147483647, 0);
  for (std::int32_t i = 0; i < std::min(overrides, 100000); ++i) {
    TSoundOverride entry;
    entry.Code = store.ReadInteger(std::to_string(i), 0, 2147483647, -1);
    store.ReadString("Wav" + std::to_string(i), "", entry.FileName);
    if (!entry.FileName.empty()) Overrides.push_back(entry);
  }
  store.BasePath = saved;
}

void TSoundSettings::Save(TSettingsStorage& store) const {
  const AnsiString saved = store.BasePath;
  store.BasePath = saved + SoundsKey;
  store.OpenKey("General Settings");
  store.WriteString("SoundScheme", SchemeFile);
  store.OpenKey("Disabled Events");
  // Load reads no more entries than Count says, so numbered entries left from a longer list are
  // ignored.
  store.WriteInteger("Count", static_cast<std::int32_t>(DisabledEvents.size()));
  for (std::size_t i = 0; i < DisabledEvents.size(); ++i) store.WriteInteger(std::to_string(i), DisabledEvents[i]);
  store.OpenKey("Overrides");
  store.WriteInteger("Count", static_cast<std::int32_t>(Overrides.size()));
  for (std::size_t i = 0; i < Overrides.size(); ++i) {
    store.WriteInteger(std::to_string(i), Overrides[i].Code);
    store.WriteString("Wav" + std::to_string(i), Overrides[i].FileName);
  }
  store.BasePath = saved;
}

bool TSoundSettings::IsDisabled(std::int32_t code) const {
  return std::find(DisabledEvents.begin(), DisabledEvents.end(), code) != DisabledEvents.end();
}

const TSoundOverride* TSoundSettings::OverrideOf(std::int32_t code) const {
  const std::int32_t key = OverrideCodeOf(code);
  for (const TSoundOverride& entry : Overrides)
    if (entry.Code == key) return &entry;
  return nullptr;
}

void TSoundSettings::SetOverride(std::int32_t code, const AnsiString& fileName) {
  const std::int32_t key = OverrideCodeOf(code);
  std::erase_if(Overrides, [key](const TSoundOverride& entry) { return entry.Code == key; });
  if (!fileName.empty()) Overrides.push_back({key, fileName});
}

// ---------------------------------------------------------------------------
// Schemes.

struct TSoundScheme::TSample {
  AnsiString EventName;
  std::int32_t EventCode = -1;
  // The wave waits here in compressed form until GetSound first needs it; Inflated or Damaged then
  // records the outcome.
  std::vector<std::uint8_t> Compressed;
  std::vector<std::uint8_t> Data;
  bool Inflated = false;
  bool Damaged = false;
};

TSoundScheme::TSoundScheme(const AnsiString& fileName) {
  if (fileName.empty()) {
    loaded_ = true;
    return;
  }
  AnsiString located;
  LocateDataPluginFile(fileName, located);
  plugin_ = std::make_unique<TDataPlugin>();
  if (plugin_->Open(located, DataPluginKindSoundScheme)) ReadSamples();
}

TSoundScheme::TSoundScheme(std::unique_ptr<TStream> stream, const AnsiString& fileName) {
  plugin_ = std::make_unique<TDataPlugin>();
  if (plugin_->OpenStream(std::move(stream), fileName, DataPluginKindSoundScheme)) ReadSamples();
}

TSoundScheme::~TSoundScheme() = default;

void TSoundScheme::ReadSamples() {
  try {
    for (const auto& element : plugin_->Elements()->Items()) {
      if (element->Name != "SOUND") continue;
      auto sample = std::make_unique<TSample>();
      TDPElementList inner(element->DataStart, element->DataEnd, *plugin_);
      inner.GetText("EVENT", "", sample->EventName);
      if (const TDPElement* wave = inner.Find("WAVE")) {
        if (wave->ReadData(sample->Compressed) != wave->GetDataSize()) return;
        // A SOUND without a WAVE keeps code -1: it counts as a sample but IndexOf does not find
        // it.
        sample->EventCode = EventCodeOfName(sample->EventName);
      }
      samples_.push_back(std::move(sample));
    }
  } catch (const EAbort&) {
    return;  // a damaged element list: the scheme stays not loaded
  }
  loaded_ = true;
}

std::int32_t TSoundScheme::IndexOf(std::int32_t code) const {
  // Walks backwards so that the last element of an event wins; the test for code >= 0 keeps a
  // request for -1 from matching samples with no known name.
  for (std::int32_t i = Count() - 1; i >= 0; --i)
    if (samples_[i]->EventCode == code && code >= 0) return i;
  return -1;
}

const std::vector<std::uint8_t>* TSoundScheme::GetSound(std::int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  TSample& sample = *samples_[index];
  if (!sample.Inflated && !sample.Damaged) {
    try {
      // Inflated on first use. A failure is remembered in Damaged, so a bad sample is not tried
      // again at the next event.
      DecompressBuffer(sample.Compressed.data(), sample.Compressed.size(), sample.Data, 0, MaxSchemeSoundSize);
      sample.Inflated = true;
      sample.Compressed = {};
    } catch (const EZlibError&) {
      sample.Damaged = true;
    }
  }
  return sample.Inflated ? &sample.Data : nullptr;
}

// ---------------------------------------------------------------------------
// The sound manager.

bool ISoundSchemeQuestion::KeepBrokenScheme(const AnsiString& fileName) {
  return ShowMessageBox("File \"" + fileName +
                            "\" is corrupted, or is not a valid data plugin.\rDo you wish to retain this data "
                            "plugin and make another attempt later?",
                        mkWarning, mbsYesNo) == mrYes;
}

TSoundManager::TSoundManager(TSettingsStorage* store, IAudioDevice* device) : device_(device) {
  if (store) settings_.Load(*store);
}

TSoundManager::~TSoundManager() {
  for (TPlayingSound& sound : playing_) sound.Stream->Stop();
  playing_.clear();
  UnloadScheme();
}

IAudioDevice& TSoundManager::Device() const { return device_ ? *device_ : AudioDeviceSlot.Get(); }

void TSoundManager::PlaySoundEvent(std::int32_t code) {
  // These events are marked once the key has repeated at least twice; PlayWave then does not start
  // the same event again while it is still playing.
  if ((code == 2300 || code == 2320 || code == 2340 || code == 12400) && KeyRepeatCount && KeyRepeatCount() >= 2)
    NonRepeatingEvent = code;
  if (code == 2065) NonRepeatingEvent = code;
  PlayEvent(code);
}

void TSoundManager::PlayEvent(std::int32_t code) {
  if (muteCount_ > 0 || settings_.IsDisabled(code) || IsCommandLineSwitchSet(swShutDown)) return;
  if (!schemeLoaded_) LoadScheme();
  if (const TSoundOverride* custom = settings_.OverrideOf(code)) {
    const AnsiString file = custom->FileName;
    PlayWave(&file, nullptr, 0, code);
    return;
  }
  if (const std::vector<std::uint8_t>* image = SchemeSound(code)) {
    PlayWave(nullptr, image->data(), image->size(), code);
    return;
  }
  switch (code) {
    case 1000: BeepIfSoundAssigned(MB_ICONEXCLAMATION); break;
    case 1001: BeepIfSoundAssigned(MB_ICONHAND); break;
    case 1002: BeepIfSoundAssigned(MB_ICONASTERISK); break;
    case 1003: BeepIfSoundAssigned(MB_ICONQUESTION); break;
    default: break;
  }
}

bool TSoundManager::PlayWave(const AnsiString* fileName, const std::uint8_t* image, std::size_t imageSize,
                             std::int32_t code) {
  std::error_code error;
  if (fileName && !std::filesystem::is_regular_file(std::filesystem::path(*fileName), error)) return false;
  // Sounds that ended are freed; a repeating key's sound does not start again while it plays.
  for (std::size_t i = playing_.size(); i-- > 0;) {
    if (playing_[i].Stream->Playing()) {
      if (NonRepeatingEvent != 0 && playing_[i].EventCode == NonRepeatingEvent) return true;
    } else {
      playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // Tested after ended sounds were removed. The five codes named here start even with six sounds
  // playing, so the list can grow past MaxPlaying.
  if (PlayingCount() >= MaxPlaying && code != 2065 && code != 2180 && code != 2190 && code != 2200 && code != 12500)
    return false;
  TPlayingSound sound;
  sound.Stream = std::make_unique<TAudioStream>(Device());
  if (fileName) {
    sound.Stream->LoadFromFile(*fileName);
  } else {
    // The scheme may be unloaded while the sound plays: it plays its own copy.
    sound.OwnImage = std::make_unique<std::vector<std::uint8_t>>(image, image + imageSize);
    // The stream keeps pointing at this block, so it lives on the heap: moving sound into playing_
    // leaves its address unchanged.
    sound.Stream->SetWaveData(sound.OwnImage->data(), sound.OwnImage->size());
  }
  NonRepeatingEvent = 0;
  if (!sound.Stream->HasBuffer()) return false;  // the device cannot play it: silence
  try {
    sound.Stream->Play();
  } catch (const EAbort&) {
    return false;
  }
  sound.EventCode = code;
  // Play stops the stream itself if the device does not start. The entry is stored all the same
  // and goes at the next Tick or sweep in PlayWave.
  const bool plays = sound.Stream->Playing();
  playing_.push_back(std::move(sound));
  if (plays && OnSoundStarted) OnSoundStarted();
  return plays;
}

bool TSoundManager::Tick() {
  // Backwards, because erasing shifts the entries behind i. An EAbort stops its own stream, and
  // the others still get their refill.
  for (std::size_t i = playing_.size(); i-- > 0;) {
    TAudioStream& stream = *playing_[i].Stream;
    try {
      stream.Update();
    } catch (const EAbort&) {
      stream.Stop();
    }
    if (!stream.Playing()) playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return !playing_.empty();
}

void TSoundManager::LoadScheme() {
  UnloadScheme();
  // The question may be shown as a message box, and events raised meanwhile must not come back
  // here: PlayEvent returns while muted, before it looks at the scheme.
  Mute();
  scheme_ = std::make_unique<TSoundScheme>(settings_.SchemeFile);
  if (!scheme_->Loaded()) {
    if (!SoundSchemeQuestionSlot.Get().KeepBrokenScheme(settings_.SchemeFile)) settings_.SchemeFile.clear();
    // An empty scheme takes the place of the broken one and counts as loaded, so the user is not
    // asked again at the next event, even after choosing to keep the file name.
    scheme_ = std::make_unique<TSoundScheme>(AnsiString());
  }
  Unmute();
  schemeLoaded_ = true;
}

void TSoundManager::UnloadScheme() {
  if (!schemeLoaded_) return;
  scheme_.reset();
  schemeLoaded_ = false;
}

const std::vector<std::uint8_t>* TSoundManager::SchemeSound(std::int32_t code) {
  if (!schemeLoaded_) LoadScheme();
  if (!scheme_) return nullptr;
  // IndexOf gives -1 for an event without a sample, and GetSound answers null to that. The image
  // belongs to the scheme and dies with it.
  return scheme_->GetSound(scheme_->IndexOf(code));
}

bool TSoundManager::HasSchemeSound(std::int32_t code) { return SchemeSound(code) != nullptr; }

}  // namespace services
