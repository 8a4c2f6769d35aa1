// The documents open when the main window first shows: the safe copies a crashed run left
// behind (offered for restoring, else wiped), the previous run's documents, the command-line
// documents (printed and the run ended in print mode), the repair of a broken association and
// the fresh start-up document. The functions are the dispatcher's (TDocDispatcher::
// FindSafeCopies, TDocDispatcher::StartUp); what they need of the main window and the sound
// manager they ask of IStartUpHost, whose plain answers do nothing.
#pragma once

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TDocDispatcher;

class IStartUpHost {
 public:
  virtual ~IStartUpHost() = default;
  // Sounds off (true) and on again (false); calls nest.
  virtual void MuteSounds(bool /*mute*/) {}
  // TMainForm.UpdateUI: menus, toolbars and the status bar refreshed now.
  virtual void UpdateUI() {}
  // Runs a command of the command manager on the active document.
  virtual void ExecuteCommand(int /*command*/) {}
  // The status bar shows its panels again.
  virtual void RestoreStatusPanels() {}
  // The application ends once the event loop runs.
  virtual void Quit() {}
  // The Zivire Reza is shown at the next idle moment, then DocToActivate activated.
  virtual void ShowClippyBankAtIdle() {}
  // ReopenNextDoc runs at idle moments until it answers false.
  virtual void ReopenDocsAtIdle() {}
};
inline platform::TServiceSlot<IStartUpHost> StartUpHostSlot{"start-up host", platform::PlainService};
inline IStartUpHost& StartUpHost() { return StartUpHostSlot.Get(); }

// Opening a safe copy for reading and writing fails while its writer lives: the writing
// instance holds an advisory lock on it. True also for anything that is not a plain file of
// this user with mode 0600 (links, FIFOs, a file someone else put in the folder): such a file
// is never offered nor deleted.
bool IsFileInUse(const AnsiString& fileName);

// A command-line argument as the name of the file to open: a desktop shortcut is replaced by
// its target; a name the command line already made absolute stays as it is; a relative one
// is taken in the program's folder.
void ResolveCommandLineName(const AnsiString& arg, AnsiString& fileName);

// The next of the previous run's documents still waiting in DocsToReload is opened (the
// active document stays active); false once none is left.
bool ReopenNextDoc(TDocDispatcher& dispatcher);

// Runs New Document with the sounds muted and no template chooser; the last open document
// (nullptr when none).
TDoc* NewDocQuietly(TDocDispatcher& dispatcher);

// The previous run's documents for the settings (DocsToReload and ReloadDoc_ToActivate) from
// the open documents: the project's file when a project is open, else each document a project
// would record.
void StoreDocsToReload(const TDocDispatcher& dispatcher);
