// The program's sound manager: the sound events played through the ALSA device (silent when
// the machine has none), refilled by a 50 ms timer while any sound plays; its settings are read
// at start-up and written with the options.
#pragma once

#include <memory>

#include "shell/ui/ProgramParts.h"

namespace services {
class TSoundManager;
}

std::unique_ptr<ISoundManager> MakeProgramSoundManager();
// The program's sound manager while it lives (the Sounds dialog edits it); null otherwise.
services::TSoundManager* ProgramSoundManager();
// Tools > Sounds...: the Sounds dialog on the program's sound manager.
void RunSoundsCommand();
