/*
 * Holds the program's one sound manager and ties it to the event slot, the settings writer and the
 * document windows. A started sound starts the timer, and each timeout ticks the manager until
 * nothing plays; in synchronous mode PlaySoundEvent does the ticking itself. ProgramManager points
 * into this object only while it lives, so the Sounds command does nothing without it.
 */
#include "shell/ui/SoundPart.h"

#include <QTimer>

#include <chrono>
#include <thread>

#include "foundation/OptionsHolder.h"
#include "foundation/SoundSettings.h"
#include "services/AlsaAudio.h"
#include "services/Sounds.h"
#include "services/ui/SoundsDialog.h"
#include "shell/ui/MainForm.h"
#include "docmanager/DocDisp.h"
#include "view/ui/DocForm.h"

namespace {

services::TSoundManager* ProgramManager = nullptr;

class TProgramSoundManager final : public ISoundManager,
                                   public platform::ISoundEventPlayer,
                                   public ISoundSettingsWriter {
 public:
  TProgramSoundManager()
      : device_(services::TAlsaAudioDevice::Available() ? std::make_unique<services::TAlsaAudioDevice>() : nullptr),
        manager_(&OptionsHolder().GetStorage(), device_ ? device_.get() : &services::AudioDeviceSlot.Get()),
        player_(platform::SoundEventPlayerSlot, *this),
        writer_(SoundSettingsWriterSlot, *this) {
    ProgramManager = &manager_;
    TDocForm::TypingSoundsOn = manager_.TypingSoundsEnabled();
    manager_.KeyRepeatCount = [] {
      const TDoc* doc = GetActiveDoc();
      const TDocForm* form = doc ? DocFormOf(*doc) : nullptr;
      return static_cast<std::int32_t>(form ? form->KeyRepeatCount : 0);
    };
    // Starting an active QTimer again would put off its next timeout, so a second sound leaves the
    // running timer alone.
    manager_.OnSoundStarted = [this] {
      if (asynchronous_ && !timer_.isActive()) timer_.start();
    };
    timer_.setInterval(services::TAudioStream::TickInterval);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!manager_.Tick()) timer_.stop();
    });
  }

  // This body runs before the members are destroyed, so the pointer is already null when manager_
  // goes.
  ~TProgramSoundManager() override {
    ProgramManager = nullptr;
    TDocForm::TypingSoundsOn = false;
  }

  void Mute() override { manager_.Mute(); }
  void Unmute() override { manager_.Unmute(); }
  void SetAsynchronous(bool asynchronous) override { asynchronous_ = asynchronous; }

  void PlaySoundEvent(std::int32_t event) override {
    manager_.PlaySoundEvent(event);
    if (manager_.PlayingCount() == 0 || asynchronous_) return;
    // Played to its end before the call returns (the exit sound), at most a few seconds.
    timer_.stop();
    // The 100 ticks bound the wait: at 50 ms each the sleeps add up to 5 seconds, even when Tick
    // keeps reporting a playing sound.
    for (int tick = 0; tick < 100 && manager_.Tick(); ++tick)
      std::this_thread::sleep_for(std::chrono::milliseconds(services::TAudioStream::TickInterval));
  }

  std::vector<AnsiString> WriteSoundSettings(TSettingsStorage& storage) override {
    manager_.Settings().Save(storage);
    return {"Sounds\\General Settings", "Sounds\\Disabled Events", "Sounds\\Overrides"};
  }

 private:
  // The order of declaration matters: manager_ is given a pointer to the device, so the device
  // must be built first and destroyed after it.
  std::unique_ptr<services::TAlsaAudioDevice> device_;
  services::TSoundManager manager_;
  platform::TScopedService<platform::ISoundEventPlayer> player_;
  platform::TScopedService<ISoundSettingsWriter> writer_;
  QTimer timer_;
  bool asynchronous_ = true;
};

}  // namespace

std::unique_ptr<ISoundManager> MakeProgramSoundManager() { return std::make_unique<TProgramSoundManager>(); }

services::TSoundManager* ProgramSoundManager() { return ProgramManager; }

void RunSoundsCommand() {
  if (ProgramManager == nullptr) return;
  RunSoundSettingsDialog(GetMainForm(), *ProgramManager);
  // The document windows ask this before every typing sound.
  TDocForm::TypingSoundsOn = ProgramManager->TypingSoundsEnabled();
}
