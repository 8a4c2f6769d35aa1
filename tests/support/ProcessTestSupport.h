// The process-wide state a test runs in: a TProcessRoot on the fake font backend with default
// options. The document and document-file tests get a fresh one for every test
// (ProcessRootPerTest.cpp, reached through CurrentProcessRoot()); other tests make their own
// where they need one. Header-only, so that qv_testsupport stays free of the foundation
// library.
#pragma once

#include "foundation/ProcessRoot.h"
#include "platform/FakeFonts.h"

namespace testsupport {

class ScopedProcessRoot {
 public:
  // presenter: the message boxes' presenter for the scope (nullptr: none).
  explicit ScopedProcessRoot(platform::IMessageDialogPresenter* presenter = nullptr)
      : root_(fonts_, presenter) {}
  ScopedProcessRoot(const ScopedProcessRoot&) = delete;
  ScopedProcessRoot& operator=(const ScopedProcessRoot&) = delete;

  platform::TFakeFontBackend& Fonts() { return fonts_; }
  TOptions& Options() { return root_.Options(); }
  TProcessRoot& Root() { return root_; }

 private:
  platform::TFakeFontBackend fonts_;
  TProcessRoot root_;
};

// The root of the running test in a test program that gives every test its own.
ScopedProcessRoot& CurrentProcessRoot();
// Takes that root down early, for a test that builds a root of its own (on the Qt font
// backend, for example).
void EndCurrentProcessRoot();

}  // namespace testsupport
