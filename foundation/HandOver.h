// The single-instance hand-over, sending side: a process started with documents on its
// command line while another instance runs hands them to that instance (to open or to print)
// and ends. The messages travel through the platform's instance channel (platform/Ipc.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"
#include "platform/Ipc.h"

// Which instance FindRunningInstance looks for.
enum TInstanceKind : std::uint8_t {
  ikAny = 0,
  ikCanOpen = 1,   // one that answers that it can take documents now
  ikCanPrint = 2,  // the same question, for printing
};

// How long an instance may take to answer: a question, and the opening or printing of one
// document.
inline constexpr int HandOverQueryTimeoutMs = 3000;
inline constexpr int HandOverDocumentTimeoutMs = 60000;

// The address of a running instance of the kind, or empty when none qualifies.
AnsiString FindRunningInstance(std::uint8_t kind);
bool AnotherInstanceRunning();

// Hands the command-line documents (CommandLineFiles, CommandLineMode and the switches) to a
// running instance; true when they were handed over and this process is to end.
bool HandOverToRunningInstance();

// Whether a file is a document project; the document management registers its own test, the
// plain one takes the extension ".qrvp" in any letter case.
class IProjectFiles {
 public:
  virtual ~IProjectFiles() = default;
  virtual bool IsProjectFile(const AnsiString& fileName);
};
inline platform::TServiceSlot<IProjectFiles> ProjectFilesSlot{"project files", platform::PlainService};
bool IsProjectFile(const AnsiString& fileName);
