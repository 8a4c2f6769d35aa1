/*
 * Brings up the process-wide services in a fixed order and records an undo step after each one
 * succeeds. Teardown runs these steps last first, so a service is still there while those set up
 * after it are being removed. The destructor and a failed constructor share that path, and a flag
 * in this file keeps track of the one living root.
 */
#include "foundation/ProcessRoot.h"

#include <utility>

#include "foundation/OptionsHolder.h"
#include "foundation/Startup.h"
#include "platform/Core.h"

namespace {
bool rootAlive = false;
}

TProcessRoot::TProcessRoot(TProcessSetup setup) {
  // Both checks stand outside the try block, so a refused second root never reaches TearDown,
  // which would clear the living root's flag.
  QV_ASSERT(!rootAlive && "a second process root");
  QV_ASSERT(setup.Fonts != nullptr && "a process root without a font backend");
  rootAlive = true;
  try {
    Register(platform::FontBackendSlot, *setup.Fonts);
    if (setup.Dialogs != nullptr) Register(platform::MessageDialogPresenterSlot, *setup.Dialogs);
    options_ = &CreateOptions(setup.Environment);
    teardown_.push_back([] { FreeOptions(); });
    CreateOptionsHolder(setup.Environment);
    teardown_.push_back([] { FreeOptionsHolder(); });
    auto managers = std::make_shared<TFormattingManagersScope>(std::move(setup.FontManager), setup.KeyboardLayouts);
    teardown_.push_back([managers]() mutable { managers.reset(); });
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the steps recorded so
    // far are undone here.
    TearDown();
    throw;
  }
}

TProcessRoot::TProcessRoot(platform::TFontBackend& fonts, platform::IMessageDialogPresenter* dialogs)
    : TProcessRoot([&] {
        TProcessSetup setup;
        setup.Fonts = &fonts;
        setup.Dialogs = dialogs;
        return setup;
      }()) {}

TProcessRoot::~TProcessRoot() { TearDown(); }

void TProcessRoot::TearDown() {
  while (!teardown_.empty()) {
    const std::function<void()> step = std::move(teardown_.back());
    teardown_.pop_back();
    step();
  }
  options_ = nullptr;
  rootAlive = false;
}
