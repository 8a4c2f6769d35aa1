// The program's command bodies: what the File, Edit, View and the other menus' commands do
// once the command manager has let them run. Each body takes its document anew from the
// manager's target; a command without a case here does nothing yet. The program registers one
// instance for the run (RunProgram).
#pragma once

#include "shell/CommandServices.h"

class TProgramCommandBodies : public ICommandBodies {
 public:
  void Run(TBlock block, TCommandId command, TCommandManager& manager) override;

 private:
  void RunFileCommand(TCommandId command, TCommandManager& manager);
  void RunViewCommand(TCommandId command, TCommandManager& manager);
};
