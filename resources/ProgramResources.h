// The program's own resource table, generated at build time from the files under resources/.
#pragma once

namespace resources {

// Makes the program's resources known to platform::FindResource (and so to GetResourceData).
// Call once at start-up, before anything reads a resource; calling it again does nothing.
void RegisterProgramResources();

}  // namespace resources
