/*
 * Tests sound playback from the wave header up to the sound manager, mostly without a sound card.
 * Wave images and scheme files are built byte by byte, and a fake device hands out ring buffers in
 * memory. A test moves a buffer's play cursor with Advance, then calls Update or Tick so that the
 * player can refill the ring or notice the end; what was heard is compared with the sound data.
 * The closing tests use ALSA's null device, where there is one, and the scheme the program ships.
 */
#include "services/Sounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "foundation/DataPlugin.h"
#include "foundation/Settings.h"
#include "platform/Registry.h"
#include "services/AlsaAudio.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace services;

// RIFF numbers are little-endian, so the low byte goes first whatever the machine's own byte
// order: 0x1234 is written as 34 12.
void Put16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A RIFF WAVE image whose sample n is (n * 7 + 1) mod 251 + 1 (never a silence byte), with an
// extra chunk before "data" and the size written in the "data" header (-1: the real one).
std::string Wave(std::size_t bytes, std::uint32_t rate = 1000, std::uint16_t bits = 8, std::uint16_t channels = 1,
                 const std::string& extraChunk = "", std::int64_t dataSizeField = -1) {
  std::string fmt;
  // Format tag 1 is uncompressed PCM. The fields must follow in just this order, 16 bytes in all.
  Put16(fmt, 1);
  Put16(fmt, channels);
  Put32(fmt, rate);
  // Bytes of one sample over all channels: 1 for 8-bit mono, 2 for 16-bit mono. Zero channels give
  // 0, which the header test uses as a bad format.
  const std::uint32_t block = channels * (bits / 8);
  Put32(fmt, rate * block);
  Put16(fmt, static_cast<std::uint16_t>(block));
  Put16(fmt, bits);
  std::string data;
  // The pattern repeats every 251 bytes. A lap of 8192 bytes is no multiple of that (the remainder
  // is 160), so data taken from the wrong lap does not match in the streaming test.
  for (std::size_t n = 0; n < bytes; ++n) data += static_cast<char>((n * 7 + 1) % 251 + 1);
  std::string body = "WAVEfmt ";
  Put32(body, static_cast<std::uint32_t>(fmt.size()));
  body += fmt + extraChunk + "data";
  Put32(body, dataSizeField >= 0 ? static_cast<std::uint32_t>(dataSizeField) : static_cast<std::uint32_t>(bytes));
  body += data;
  std::string riff = "RIFF";
  // The RIFF size counts what follows its own eight bytes, so it can be written only once the body
  // is complete.
  Put32(riff, static_cast<std::uint32_t>(body.size()));
  return riff + body;
}

std::unique_ptr<TWaveStream> WaveStreamOf(const std::string& image) {
  auto memory = std::make_unique<TMemoryStream>();
  // The bytes are copied into the memory stream, which the wave stream then owns, so the image may
  // go away afterwards.
  memory->Bytes().assign(image.begin(), image.end());
  return std::make_unique<TWaveStream>(std::move(memory));
}

// A device buffer in memory whose play cursor the test moves.
class TFakeBuffer final : public IAudioBuffer {
 public:
  // The fill value 0xEE differs from both kinds of silence, 128 and 0, so a byte the player forgot
  // to write shows up in the padding checks.
  explicit TFakeBuffer(std::uint32_t bytes) : ring(bytes, 0xEE) {}
  std::uint32_t Size() const override { return static_cast<std::uint32_t>(ring.size()); }
  bool Lock(std::uint32_t offset, std::uint32_t bytes, std::uint8_t*& part1, std::uint32_t& length1,
            std::uint8_t*& part2, std::uint32_t& length2) override {
    // A second Lock before Unlock fails, as does a range larger than the ring or starting outside
    // it, so a player that does not pair its calls fails the tests.
    if (locked || offset >= ring.size() || bytes > ring.size()) return false;
    locked = true;
    part1 = ring.data() + offset;
    // A range over the end of the ring comes back in two parts. With 8192 bytes, locking 500 at
    // 8000 gives 192 bytes there and 308 at the start; without a wrap the second length is 0.
    length1 = std::min<std::uint32_t>(bytes, Size() - offset);
    part2 = ring.data();
    length2 = bytes - length1;
    return true;
  }
  void Unlock() override { locked = false; }
  bool Play() override { return playing = true; }
  void Stop() override { playing = false; }
  void SetCurrentPosition(std::uint32_t offset) override { cursor = offset; }
  std::uint32_t PlayPosition() override { return cursor; }

  // Plays Bytes: what the listener hears is appended to Heard.
  void Advance(std::uint32_t bytes) {
    // Nothing is heard and the cursor stays while the buffer is stopped, so the heard bytes end
    // where the player stopped the device.
    for (std::uint32_t i = 0; i < bytes && playing; ++i) {
      heard.push_back(ring[cursor]);
      cursor = (cursor + 1) % Size();
    }
  }

  std::vector<std::uint8_t> ring;
  std::vector<std::uint8_t> heard;
  std::uint32_t cursor = 0;
  bool playing = false;
  bool locked = false;
};

class TFakeDevice final : public IAudioDevice {
 public:
  std::unique_ptr<IAudioBuffer> CreateBuffer(const TWaveFormat&, std::uint32_t bytes) override {
    auto buffer = std::make_unique<TFakeBuffer>(bytes);
    // The caller owns the buffer and the list keeps a bare pointer, to be followed only while that
    // owner lives. Entries are not removed, so the list's size counts the sounds ever started.
    buffers.push_back(buffer.get());
    return buffer;
  }
  std::vector<TFakeBuffer*> buffers;
};

// Skips the four letters "data" and the four bytes of size after them.
std::string SoundData(const std::string& image) { return image.substr(image.find("data") + 8); }

TEST(WaveStreamTest, HeadersAreReadOrRefused) {
  std::string odd = "LIST";
  // The size field says 3 and leaves out the pad byte. A reader that does not round up to an even
  // offset would look for the next chunk one byte too early.
  Put32(odd, 3);
  odd += std::string("abc") + '\0';  // an odd chunk and its pad byte
  // A data size of 0 is how a refused header shows. Each bad image differs from a good one in a
  // single respect: 96 bytes make whole 64-bit samples, and 30 bytes end inside the format fields,
  // which begin at byte 20.
  struct TCase {
    const char* name;
    std::string image;
    std::int64_t dataSize;
  } cases[] = {
      {"plain 8-bit", Wave(100), 100},
      {"data after an odd chunk", Wave(100, 1000, 8, 1, odd), 100},
      {"data size past the end", Wave(100, 1000, 8, 1, "", 5000), 0},
      {"no channels", Wave(100, 1000, 8, 0), 0},
      {"a million samples a second", Wave(100, 1000000), 0},
      {"64-bit samples", Wave(96, 1000, 64), 0},
      {"not a wave", "RIFF\x04\0\0\0AVI ", 0},
      {"truncated header", Wave(100).substr(0, 30), 0},
  };
  for (const TCase& c : cases) {
    auto wave = WaveStreamOf(c.image);
    EXPECT_EQ(wave->DataSize, c.dataSize) << c.name;
  }
  auto wave = WaveStreamOf(Wave(100, 1000, 8, 1, odd));
  std::uint8_t first[4];
  // Reading starts at the sound data and not at the file header, even with another chunk in
  // between. Seeking past the end stops at the data size, 100.
  ASSERT_EQ(wave->Read(first, 4), 4);
  EXPECT_EQ(std::memcmp(first, SoundData(Wave(100)).data(), 4), 0);
  EXPECT_EQ(wave->Seek(1000, TSeekOrigin::soBeginning), 100);
}

TEST(AudioStreamTest, BufferHoldsEightSecondsWithoutRounding) {
  TFakeDevice device;
  TAudioStream stream(device);
  const std::string image = Wave(1000, 11025, 16);
  stream.SetWaveData(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
  // 22050 bytes a second for 8.192 s, the fraction dropped: not a whole number of samples.
  EXPECT_EQ(stream.BufferSize(), 180633u);
  ASSERT_EQ(device.buffers.size(), 1u);
  EXPECT_EQ(device.buffers[0]->Size(), 180633u);
}

TEST(AudioStreamTest, ShortSoundsArePaddedWithTheSilenceOfTheirSampleSize) {
  // Both sizes are needed: 8-bit samples are unsigned with their middle at 128, 16-bit ones are
  // signed around 0.
  for (std::uint16_t bits : {8, 16}) {
    TFakeDevice device;
    TAudioStream stream(device);
    const std::string image = Wave(400, 1000, bits);
    stream.SetWaveData(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
    stream.Play();
    ASSERT_TRUE(stream.Playing());
    const std::vector<std::uint8_t>& ring = device.buffers[0]->ring;
    EXPECT_EQ(std::string(ring.begin(), ring.begin() + 400), SoundData(image)) << bits;
    const std::uint8_t silence = bits == 8 ? 128 : 0;
    // Every byte after the 400 of sound must be silence up to the end of the ring, or old contents
    // would be played after a short sound.
    EXPECT_EQ(std::count(ring.begin() + 400, ring.end(), silence), static_cast<long>(ring.size() - 400)) << bits;
  }
}

TEST(AudioStreamTest, LongSoundsStreamInLapsAndStopWithinATickOfTheirEnd) {
  TFakeDevice device;
  TAudioStream stream(device);
  // 1,000 bytes a second: the buffer holds 8,192 bytes and the sound 20,000 (2.4 laps).
  const std::string image = Wave(20000);
  stream.SetWaveData(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
  stream.Play();
  TFakeBuffer& buffer = *device.buffers[0];
  int ticks = 0;
  // 20000 bytes at 50 a tick need 400 ticks; the limit of 1000 only keeps a player that never
  // stops from hanging the test.
  while (stream.Playing() && ticks < 1000) {
    // The cursor moves before the update, as on a real device: the player always finds that some
    // sound has gone by since its last tick.
    buffer.Advance(50);  // 50 ms of sound between two ticks
    stream.Update();
    ++ticks;
  }
  EXPECT_FALSE(stream.Playing());
  EXPECT_FALSE(buffer.playing);
  // Everything was heard in order, then at most two ticks of silence.
  ASSERT_GE(buffer.heard.size(), 20000u);
  EXPECT_EQ(std::string(buffer.heard.begin(), buffer.heard.begin() + 20000), SoundData(image));
  // 100 bytes are two ticks of 50. The end is noticed only on a tick, so a little silence after
  // the last byte is allowed.
  EXPECT_LE(buffer.heard.size(), 20000u + 100u);
  EXPECT_EQ(std::count(buffer.heard.begin() + 20000, buffer.heard.end(), 128),
            static_cast<long>(buffer.heard.size() - 20000));
}

TEST(AudioStreamTest, StoppingMidChunkStopsTheDevice) {
  TFakeDevice device;
  TAudioStream stream(device);
  const std::string image = Wave(20000);
  stream.SetWaveData(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
  stream.Play();
  // 1234 bytes is a place inside the first lap, with most of the sound still to be written when
  // Stop comes.
  device.buffers[0]->Advance(1234);
  stream.Update();
  stream.Stop();
  EXPECT_FALSE(device.buffers[0]->playing);
  stream.Update();  // a tick after the stop writes nothing
  EXPECT_FALSE(stream.Playing());
}

// A data-plugin element: size, type, name length, name, payload.
std::string Element(const std::string& name, const std::string& payload) {
  std::string e;
  // The size counts the type byte, the name length byte, the name and the payload, but not its own
  // four bytes: "EVENT" with "START" gives 2 + 5 + 5 = 12.
  Put32(e, static_cast<std::uint32_t>(2 + name.size() + payload.size()));
  e += '\0';
  // The length takes one byte, so a name may have at most 255 characters.
  e += static_cast<char>(name.size());
  return e + name + payload;
}

std::string Compressed(const std::string& data) {
  std::vector<std::uint8_t> out;
  CompressBuffer(data.data(), data.size(), out);
  return std::string(out.begin(), out.end());
}

std::string Scheme(const std::vector<std::pair<std::string, std::string>>& sounds) {
  std::string file;
  // The kind number comes first, before any element. The sounds follow in the given order with
  // repeats kept, which the test of the later element relies on.
  Put32(file, DataPluginKindSoundScheme);
  file += Element("INFO", "test");
  for (const auto& [event, wave] : sounds)
    file += Element("SOUND", Element("EVENT", event) + Element("WAVE", Compressed(wave)));
  return file;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The stream closes on return, so a manager that opens the file next finds all of it.
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::UseInMemoryRegistry(); }

  // The manager over the fake device with a scheme of the given sounds.
  std::unique_ptr<TSoundManager> Manager(const std::vector<std::pair<std::string, std::string>>& sounds = {}) {
    // The manager only borrows the device. Tests hold it in a local variable, so it is destroyed
    // before the fixture's device and folder.
    auto manager = std::make_unique<TSoundManager>(nullptr, &device);
    if (!sounds.empty()) {
      WriteFile(dir.File("scheme.qrvn"), Scheme(sounds));
      manager->Settings().SchemeFile = dir.File("scheme.qrvn");
    }
    return manager;
  }
  // The sound data of the buffer a sound started with.
  std::string Started(std::size_t index, std::size_t bytes) {
    // at() throws when the sound was never started, so a missing buffer fails the test instead of
    // being read.
    const std::vector<std::uint8_t>& ring = device.buffers.at(index)->ring;
    return std::string(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(bytes));
  }

  testsupport::TempDir dir;
  TFakeDevice device;
};

TEST_F(SoundManagerTest, TheLaterSchemeElementOfAnEventWins) {
  const std::string first = Wave(300, 2000);
  const std::string second = Wave(200);
  auto manager = Manager({{"START", first}, {"START", second}, {"NOSUCHEVENT", first}});
  manager->PlayEvent(200);
  ASSERT_EQ(device.buffers.size(), 1u);
  EXPECT_EQ(Started(0, 200), SoundData(second));
  // All three elements count, the replaced one and the unknown name included. An unknown name has
  // the code -1, so looking up -1 must not find that element.
  EXPECT_EQ(manager->Scheme()->Count(), 3);
  EXPECT_EQ(manager->Scheme()->IndexOf(-1), -1);
}

TEST_F(SoundManagerTest, KeystrokeSettingsGovernTheTypingEvents) {
  const std::string key = Wave(100);
  WriteFile(dir.File("key.wav"), key);
  auto manager = Manager();
  manager->Settings().SetOverride(12000, dir.File("key.wav"));
  struct TCase {
    std::int32_t code;
    bool plays;
  } cases[] = {{12000, true}, {12100, true}, {12450, true}, {12470, false}, {12500, false}};
  // One file set for 12000 also serves 12100 and 12450, but not 12470 or 12500. A started sound is
  // recognised by the new buffer it asks for.
  for (const TCase& c : cases) {
    const std::size_t before = device.buffers.size();
    manager->PlayEvent(c.code);
    EXPECT_EQ(device.buffers.size() > before, c.plays) << c.code;
  }
  // A disabled "Keystroke" silences every typing sound; a disabled key only that key.
  manager->Settings().DisabledEvents = {12000};
  EXPECT_FALSE(manager->TypingSoundsEnabled());
  manager->Settings().DisabledEvents = {12101};
  EXPECT_TRUE(manager->TypingSoundsEnabled());
  const std::size_t before = device.buffers.size();
  manager->PlayEvent(12101);
  EXPECT_EQ(device.buffers.size(), before);
}

TEST_F(SoundManagerTest, MutingNestsAndSixSoundsAtMostPlayTogether) {
  auto manager = Manager({{"SAVEDOC", Wave(5000)}, {"AUTOCORRECT", Wave(5000)}});
  manager->Mute();
  manager->Mute();
  manager->Unmute();
  // Two Mute calls need two Unmute calls; after the first one this event is still silent and is
  // dropped, not kept for later.
  manager->PlayEvent(2060);
  EXPECT_EQ(manager->PlayingCount(), 0);
  manager->Unmute();
  // Eight requests exceed the limit, and those over it start nothing. Event 2200 is exempt and is
  // played on top.
  for (int i = 0; i < 8; ++i) manager->PlayEvent(2060);
  EXPECT_EQ(manager->PlayingCount(), TSoundManager::MaxPlaying);
  manager->PlayEvent(2200);  // AutoCorrect is heard even so
  EXPECT_EQ(manager->PlayingCount(), TSoundManager::MaxPlaying + 1);
  // Sounds that ended leave the list at the next tick.
  for (TFakeBuffer* buffer : device.buffers) buffer->Advance(6000);
  // Tick returns false once no sound is left. The 6000 bytes above go past the 5000 of each sound
  // into its silence, so the loop soon ends.
  while (manager->Tick()) {
    for (TFakeBuffer* buffer : device.buffers) buffer->Advance(50);
  }
  EXPECT_EQ(manager->PlayingCount(), 0);
}

TEST_F(SoundManagerTest, ARepeatingKeyStartsItsSoundOnlyWhenThePreviousEnded) {
  auto manager = Manager({{"DELETE", Wave(5000)}});
  // Stands for a key held down. While the count is above zero, the second and third calls find the
  // first sound still playing and start nothing.
  manager->KeyRepeatCount = [] { return 3; };
  manager->PlaySoundEvent(2300);
  manager->PlaySoundEvent(2300);
  manager->PlaySoundEvent(2300);
  EXPECT_EQ(manager->PlayingCount(), 1);
  // Once the first one has been heard, the next repeat starts a new sound.
  device.buffers[0]->Advance(6000);
  manager->Tick();
  manager->Tick();
  EXPECT_EQ(manager->PlayingCount(), 0);
  manager->PlaySoundEvent(2300);
  EXPECT_EQ(manager->PlayingCount(), 1);
  // Two buffers for four calls: the two calls made while the first sound was playing asked the
  // device for nothing.
  EXPECT_EQ(device.buffers.size(), 2u);
}

TEST_F(SoundManagerTest, DamagedSchemesAndOversizedSoundsAreRefused) {
  struct TAnswer final : ISoundSchemeQuestion {
    // Answers No each time and counts the questions, so the test can tell that the user was asked
    // exactly once.
    bool KeepBrokenScheme(const AnsiString&) override {
      ++asked;
      return false;
    }
    int asked = 0;
  } answer;
  platform::TScopedService<ISoundSchemeQuestion> scope(SoundSchemeQuestionSlot, answer);
  // A wave that inflates beyond 16 MB is never decompressed to its end.
  auto bomb = Manager({{"START", std::string(17 * 1024 * 1024, '\0')}});
  bomb->PlayEvent(200);
  EXPECT_TRUE(device.buffers.empty());
  EXPECT_FALSE(bomb->HasSchemeSound(200));
  // A truncated plugin does not load: the user is asked and the setting cleared on No.
  std::string broken = Scheme({{"START", Wave(100)}});
  // Ten bytes less leave the last element shorter than its size field says.
  WriteFile(dir.File("broken.qrvn"), broken.substr(0, broken.size() - 10));
  auto manager = Manager();
  manager->Settings().SchemeFile = dir.File("broken.qrvn");
  manager->PlayEvent(200);
  EXPECT_EQ(answer.asked, 1);
  EXPECT_TRUE(manager->Settings().SchemeFile.empty());
  // After No the scheme counts as loaded with an empty file name.
  EXPECT_TRUE(manager->SchemeLoaded());
}

TEST_F(SoundManagerTest, SettingsRoundTripThroughTheStore) {
  TSoundSettings settings;
  settings.SchemeFile = "/usr/share/quorvell/Quorvell.qrvn";
  settings.DisabledEvents = {200, 12000};
  settings.SetOverride(12105, "/home/u/key.wav");
  settings.SetOverride(13100, "/home/u/click.wav");
  settings.SetOverride(13000, "/home/u/click2.wav");  // replaces the one above
  {
    // The store that was written goes out of scope before a second one reads, so the values must
    // come from the registry and not from the object.
    TRegistryEx store;
    settings.Save(store);
  }
  TRegistryEx store;
  TSoundSettings read;
  read.Load(store);
  EXPECT_EQ(read.SchemeFile, settings.SchemeFile);
  EXPECT_EQ(read.DisabledEvents, settings.DisabledEvents);
  // Three calls leave two overrides, because 13000 and 13100 share one. In the same way the file
  // set for 12105 is found through 12300, while 12470 has none.
  ASSERT_EQ(read.Overrides.size(), 2u);
  EXPECT_EQ(read.OverrideOf(12300)->FileName, "/home/u/key.wav");
  EXPECT_EQ(read.OverrideOf(13100)->FileName, "/home/u/click2.wav");
  EXPECT_EQ(read.OverrideOf(12470), nullptr);
}

TEST(SoundEventNamesTest, TheTableIsSortedAndComplete) {
  const std::vector<TEventName>& names = SoundEventNames();
  EXPECT_EQ(names.size(), 108u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                             [](const TEventName& a, const TEventName& b) { return a.Name < b.Name; }));
  EXPECT_EQ(EventCodeOfName("TYPE_KEY_Z"), 12125);
  EXPECT_EQ(EventCodeOfName("CLICK_URL"), 10140);
  // Names are matched with their case: "START" is the event played as 200 above, while "start" is
  // unknown and gives -1.
  EXPECT_EQ(EventCodeOfName("start"), -1);
}

// Plays a scheme's event through ALSA's null device, where the machine has one.
TEST(AlsaAudioTest, ASchemeEventPlaysToItsEndOnTheNullDevice) {
  setenv("QV_ALSA_DEVICE", "null", 1);
  if (!TAlsaAudioDevice::Available()) {
    // The variable must be removed on this path too, or it would stay set for the tests that run
    // after this one.
    unsetenv("QV_ALSA_DEVICE");
    GTEST_SKIP() << "ALSA has no null device on this machine";
  }
  platform::UseInMemoryRegistry();
  testsupport::TempDir dir;
  WriteFile(dir.File("scheme.qrvn"), Scheme({{"START", Wave(4000, 8000, 16)}}));
  TAlsaAudioDevice device;
  // Declared after the device it borrows, so it is destroyed first.
  TSoundManager manager(nullptr, &device);
  manager.Settings().SchemeFile = dir.File("scheme.qrvn");
  manager.PlayEvent(200);
  ASSERT_EQ(manager.PlayingCount(), 1);
  // The program's timer ticks every 50 ms; the sound lasts a quarter of a second.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (manager.Tick() && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(TAudioStream::TickInterval));
  EXPECT_EQ(manager.PlayingCount(), 0);
  unsetenv("QV_ALSA_DEVICE");
}

}  // namespace

namespace {

// The scheme the program ships plays its start and exit sounds and the message sounds.
TEST(ProgramSoundSchemeTest, TheShippedSchemeHoldsPlayableSounds) {
  services::TSoundScheme scheme{AnsiString(QV_SOUND_SCHEME)};
  ASSERT_TRUE(scheme.Loaded());
  for (std::int32_t code : {200, 220, 1000, 1001, 1002, 1003, 2060, 2180, 2200}) {
    const std::vector<std::uint8_t>* sound = scheme.GetSound(scheme.IndexOf(code));
    // Ends the test for an event the scheme lacks, before the pointer is used below.
    ASSERT_NE(sound, nullptr) << code;
    auto wave = std::make_unique<services::TWaveStream>(std::make_unique<TMemoryStream>(sound->data(), sound->size()));
    // A header the wave stream refuses gives a size of 0, so this also checks that the stored
    // sound is a readable wave.
    EXPECT_GT(wave->DataSize, 0) << code;
    EXPECT_EQ(wave->Format.SamplesPerSec, 22050u) << code;
  }
}

}  // namespace
