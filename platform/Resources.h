// The program's resources, found by type and name in place of the resources of a program
// file. The build compiles the files under resources/ into one read-only table (see
// resources/README.md); the program registers it at start-up with
// resources::RegisterProgramResources() (resources/ProgramResources.h). Tests may register
// tables of their own.
//
// Types and names compare without regard to ASCII case. Registration belongs to start-up on
// the GUI thread; lookups only read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

struct TResourceEntry {
  const char* Type;
  const char* Name;
  const std::uint8_t* Data;  // read-only, valid while the table is registered
  std::uint32_t Size;
};

// Adds a table of count entries to those searched (after the ones already registered). The
// entries must stay valid until UnregisterResources. Registering a table twice has no effect.
void RegisterResources(const TResourceEntry* entries, std::size_t count);
void UnregisterResources(const TResourceEntry* entries);

// The first entry of that type and name in the registered tables, nullptr when none.
const TResourceEntry* FindResource(std::string_view name, std::string_view type);

}  // namespace platform
