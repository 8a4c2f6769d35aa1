// RunProgram: the body of the word processor. It chooses where the settings come from,
// creates the program-wide managers, handles the switches that end the run early (file
// associations, uninstall, a hand-over of the documents to a running instance), builds the
// main window, opens the start-up documents, runs the event loop until the main window
// closes, saves the options and frees everything in a fixed order. Whatever way the run ends,
// a queued program is started and the program's temporary files are removed.
//
// The caller builds the platform layer and the process root (options, shared formatting
// registries) first.
#pragma once

#include <functional>
#include <vector>

#include "platform/Core.h"
#include "shell/ui/ProgramParts.h"

namespace platform {
class Application;
}

struct TProgramSetup {
  // The command line without the program (argv[1..]); parsed by the run.
  std::vector<AnsiString> Arguments;
  // The objects of later parts (their plain stand-ins unless replaced) and the trace.
  TProgramParts Parts;
  // Called once the main window handled its start-up-complete message (tests look at the
  // running program from here).
  std::function<void()> OnStarted;
  // Listen for hand-overs of other instances (the program does; tests may not).
  bool ListenForHandOver = true;
};

// Runs the program; returns the event loop's exit code (0 when the loop never ran).
int RunProgram(platform::Application& app, TProgramSetup& setup);
