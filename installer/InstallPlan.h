// What an installation puts where: the data folders of a destination, the queues of the
// chosen components with their replacement modes, the default settings file and the install
// stamp; and the install thread that extracts the queues, reporting through the worker status.
//
// A destination on a removable drive is a portable installation: every data folder is the
// destination itself, nothing is forced over an existing file, and no stamp is written.
#pragma once

#include <cstdint>
#include <thread>

#include "installer/SetupPayload.h"
#include "platform/Core.h"
#include "services/WorkerStatus.h"

namespace installer {

// The replacement modes of a queued file.
enum TQueueMode : int {
  qmWhenMissing = 0,  // only when the target does not exist
  qmWhenChanged = 1,  // also when the target's time differs
  qmAlways = 2,
};

extern const char* const ComponentNames[ComponentCount];
// The payload names of each component, CR-separated ("\" at the end: a folder).
extern const char* const ComponentFiles[ComponentCount];

struct TInstallPlan {
  AnsiString Destination;         // no trailing "/"
  bool Portable = false;
  std::uint32_t SelectedComponents = 0x7F;  // bit i: component i
  std::int32_t PreviousVersion = 0x7FFFFFFF;
  TDateTime InstallTime = 0;

  // The data folder of a kind (0 common, 1 hidden, 2 public, 3 the user's, 4 public
  // spellcheck) with a trailing "/", created when missing.
  AnsiString GetFolder(int kind) const;
  AnsiString GetDestPath(const AnsiString& name) const;
  // Tidies what older versions left, fills the queues, writes the default settings file and
  // (non-portable) the install stamp.
  void PrepareInstall(TAttachedFiles& files);
};

// Extracts the queues component by component; the status moves to done (3) or failed (4).
class TInstallThread {
 public:
  TInstallThread(TAttachedFiles& files, services::TWorkerStatus& status) : files_(files), status_(status) {}
  ~TInstallThread();
  void Start();
  void Join();
  // The body, also callable on the GUI thread.
  void Execute();

 private:
  TAttachedFiles& files_;
  services::TWorkerStatus& status_;
  std::thread thread_;
};

}  // namespace installer
