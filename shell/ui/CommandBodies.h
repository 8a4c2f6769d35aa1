// The program's command bodies: what the File, Edit, View and the other menus' commands do
// once the command manager has let them run. Each body takes its document anew from the
// manager's target; a command without a case here does nothing yet. The program registers one
// instance for the run (RunProgram).
#pragma once

#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"
#include "shell/CommandServices.h"

class TDoc;
class TDocDispatcher;

// Forgets the password typed for the last encrypted file opened, so that an unrelated open
// later does not reuse it.
void EndPasswordReuse(TDocDispatcher& dispatcher);
// The File commands that reach templates, backups, export, properties, printing, preview,
// envelopes, favourites and the editing times (FileCommandsMore.cpp); false when command is
// not one of them.
bool RunMoreFileCommand(TCommandId command, TDocDispatcher& dispatcher, TDoc* doc, TCommandManager& manager);
// The Insert commands of pictures, hyperlink and field removal and the table of contents
// (InsertCommandsMore.cpp); false when command is not one of them.
bool RunMoreInsertCommand(TCommandId command, TDoc& doc, TCommandManager& manager);
// The Hot Keys command (HotKeyCommands.cpp); false for any other command.
bool RunHotKeyCommand(TCommandId command, TCommandManager& manager);

// The dialogs the File commands show; the plain ones are the main window's.
class IFileCommandDialogs {
 public:
  virtual ~IFileCommandDialogs() = default;
  // The open-document dialog: the chosen files in the dialog's order, the chosen filter
  // (1-based) and whether "Open as read-only" was ticked; false when cancelled.
  virtual bool ChooseDocumentsToOpen(std::vector<AnsiString>& files, int& filterIndex, bool& readOnly);
};

// Creates the zip of a document sent by e-mail in the program's private temporary folder,
// exclusively (never over or through an existing entry, mode 0600): under name, or under a
// fresh "~Qzl<n>.zip" when that is taken. The open descriptor, or -errno; path is set.
int CreateSendZip(const AnsiString& name, AnsiString& path);

inline platform::TServiceSlot<IFileCommandDialogs> FileCommandDialogsSlot{"file command dialogs",
                                                                         platform::PlainService};

class TProgramCommandBodies : public ICommandBodies {
 public:
  void Run(TBlock block, TCommandId command, TCommandManager& manager) override;

 private:
  void RunFileCommand(TCommandId command, TCommandManager& manager);
  void RunViewCommand(TCommandId command, TCommandManager& manager);
  void RunObjectsCommand(TCommandId command, TCommandManager& manager);
  void RunEditCommand(TCommandId command, TCommandManager& manager);
  void RunInsertCommand(TCommandId command, TDoc& doc, TCommandManager& manager);
};
