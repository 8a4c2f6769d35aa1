/*
 * Finds the running program's path and keeps the start-up mark and the shared managers' lifetime.
 * InitFoundation records the location only when ReadProgramPath found one, but sets the mark in
 * either case. TFormattingManagersScope makes its holder current before filling it and puts the
 * previous one back at its end.
 */
#include "foundation/Startup.h"

#include <climits>
#include <unistd.h>

#include <utility>

#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/SharedManagers.h"

namespace {
bool StartupMark = false;
}

AnsiString ReadProgramPath(const char* argv0) {
  char buffer[PATH_MAX];
  // readlink writes no terminating zero, so n bounds the text.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) return AnsiString(buffer, static_cast<std::size_t>(n));
  if (argv0 != nullptr && *argv0 != '\0') return ExpandToLongPath(argv0);
  return AnsiString();
}

void InitFoundation(const char* argv0) {
  const AnsiString path = ReadProgramPath(argv0);
  if (!path.empty()) SetProgramLocation(path);
  StartupMark = true;
}

bool StartupInProgress() { return StartupMark; }
void SetStartupInProgress(bool inProgress) { StartupMark = inProgress; }

TFormattingManagersScope::TFormattingManagersScope(TFontManagerSetup fonts, bool keyboardLayouts)
    : managers_(std::make_unique<TFormattingManagers>()),
      previous_(SetCurrentFormattingManagers(managers_.get())) {
  // A constructor that throws gets no destructor call, so the restoring is done here.
  try {
    CreateSharedManagers(std::move(fonts), keyboardLayouts);
  } catch (...) {
    managers_.reset();
    SetCurrentFormattingManagers(previous_);
    throw;
  }
}

TFormattingManagersScope::~TFormattingManagersScope() {
  managers_.reset();  // frees them while they are still in effect
  SetCurrentFormattingManagers(previous_);
}
