// The controls' services that the command manager answers: a command's hint (without hot key
// and category, nothing for an unknown command) and running a command. The main window's
// services derive from it and add the rest; until then the program may register it alone.
#pragma once

#include "foundation/UiServices.h"
#include "shell/CommandManager.h"

class TCommandUiServices : public IUiServices {
 public:
  explicit TCommandUiServices(TCommandManager& manager) : manager_(manager) {}
  AnsiString CommandHint(TCommandId command) override { return manager_.GetHint(command, false, true, false); }
  void ExecuteCommand(TCommandId command) override { manager_.Execute(command); }

 private:
  TCommandManager& manager_;
};
