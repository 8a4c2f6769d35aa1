// The process-wide state of one run in one place: the message boxes' state (fresh for the run),
// the platform services (the font backend, the message dialog presenter), the options record,
// the shared formatting registries, and after them every service the caller registers. They are set up in that order and taken down
// in the reverse order when the root goes.
//
// The programs build one in main() on the Qt font backend; tools, tests, benchmarks and fuzz
// targets build theirs on the fake font backend (platform/FakeFonts.h). There is one root at a
// time.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/ServiceSlot.h"

struct TProcessSetup {
  // Required: the font backend the font manager is built on.
  platform::TFontBackend* Fonts = nullptr;
  // The presenter of message boxes; nullptr: none (boxes then fail as boxes that cannot be
  // shown).
  platform::IMessageDialogPresenter* Dialogs = nullptr;
  // What the defaults of the options depend on.
  TOptionsEnvironment Environment;
  // Private font files and substitutes of the font manager.
  TFontManagerSetup FontManager;
  // Whether the shared managers include the keyboard layouts (every installed layout is
  // compiled: the program wants them, tests make them where they need them).
  bool KeyboardLayouts = false;
};

class TProcessRoot {
 public:
  explicit TProcessRoot(TProcessSetup setup);
  // Default options and font manager on a font backend, with or without a presenter.
  explicit TProcessRoot(platform::TFontBackend& fonts, platform::IMessageDialogPresenter* dialogs = nullptr);
  ~TProcessRoot();
  TProcessRoot(const TProcessRoot&) = delete;
  TProcessRoot& operator=(const TProcessRoot&) = delete;

  TOptions& Options() { return *options_; }

  // Registers a service in its slot until the root goes; the caller keeps it alive that long.
  // Services registered later are unregistered earlier.
  template <class T>
  void Register(platform::TServiceSlot<T>& slot, std::type_identity_t<T>& service) {
    auto scoped = std::make_unique<platform::TScopedService<T>>(slot, service);
    teardown_.push_back([registration = std::shared_ptr<platform::TScopedRegistration>(std::move(scoped))]() mutable {
      registration.reset();
    });
  }

 private:
  void TearDown();

  TMessageBoxScope messageBoxes_;  // the run's boxes: settings, the box being built, the queue
  TOptions* options_ = nullptr;
  std::vector<std::function<void()>> teardown_;  // run last first
};
