// The foundation's part of the start-up: the program's own location and the portable-mode
// decision, made once before anything reads settings, and the start-up mark.
#pragma once

#include <memory>

#include "foundation/Fonts.h"
#include "platform/Core.h"

// The running program file: the target of /proc/self/exe; fallback (when that cannot be
// read) the given argv[0] made absolute. Empty when neither gives a path.
AnsiString ReadProgramPath(const char* argv0 = nullptr);
// Sets ProgramLocation from the program file (portable mode when it lies on a removable
// volume) and sets the start-up mark. Call before the application object exists.
void InitFoundation(const char* argv0 = nullptr);

// While set, histories are filled without trimming and window positions come from the
// settings; the main window clears it when the start-up is over.
bool StartupInProgress();
void SetStartupInProgress(bool inProgress);

class TFormattingManagers;

// The shared managers for a scope: a holder of its own (foundation/SharedManagers.h) in effect
// from entry, filled by CreateSharedManagers, freed on exit, when the holder in effect before
// comes back. The process root has one; programs and tests that build no root make their own.
class TFormattingManagersScope {
 public:
  explicit TFormattingManagersScope(TFontManagerSetup fonts = {}, bool keyboardLayouts = false);
  ~TFormattingManagersScope();
  TFormattingManagersScope(const TFormattingManagersScope&) = delete;
  TFormattingManagersScope& operator=(const TFormattingManagersScope&) = delete;

 private:
  std::unique_ptr<TFormattingManagers> managers_;
  TFormattingManagers* previous_ = nullptr;
};
