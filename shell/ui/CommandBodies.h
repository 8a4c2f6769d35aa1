// The program's command bodies: what the File, Edit, View and the other menus' commands do
// once the command manager has let them run. Each body takes its document anew from the
// manager's target; a command without a case here does nothing yet. The program registers one
// instance for the run (RunProgram).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"
#include "platform/SoundEvents.h"
#include "shell/CommandServices.h"

class TDoc;
class TDocDispatcher;

// Forgets the password typed for the last encrypted file opened, so that an unrelated open
// later does not reuse it.
void EndPasswordReuse(TDocDispatcher& dispatcher);
// The context-menu commands on the hyperlinks, tables of contents, fields and notes the
// document window lists (ListedObjectCommands.cpp); false when command is not one of them.
bool RunListedObjectCommand(TCommandId command, TDoc& doc, TCommandManager& manager);
// The File commands that reach templates, backups, export, properties, printing, preview,
// envelopes, favourites and the editing times (FileCommandsMore.cpp); false when command is
// not one of them.
bool RunMoreFileCommand(TCommandId command, TDocDispatcher& dispatcher, TDoc* doc, TCommandManager& manager);
// Document projects and Add to Favorites (FileProjectCommands.cpp); false when command is not
// one of them. After Close and Close All the open project is offered for closing when no
// document is left; Save All saves the open project too.
bool RunFileProjectCommand(TCommandId command, TDocDispatcher& dispatcher, TDoc* doc, TCommandManager& manager);
void OfferProjectClose(TDocDispatcher& dispatcher, TCommandManager& manager);
void SaveOpenProject(TDocDispatcher& dispatcher);
// The Zivire Reza commands, saving the selection and its pictures, selecting the page, the
// last modification, the keyboard-layout conversions and centring the view
// (EditCommandsMore.cpp); false when command is not one of them. doc may be nullptr.
bool RunMoreEditCommand(TCommandId command, TDoc* doc, TCommandManager& manager);
// The Insert commands of pictures, hyperlink and field removal and the table of contents
// (InsertCommandsMore.cpp); false when command is not one of them.
bool RunMoreInsertCommand(TCommandId command, TDoc& doc, TCommandManager& manager);
// The Insert commands of fields, tables of contents and notes (NoteFieldCommands.cpp); false
// when command is not one of them.
bool RunNoteFieldCommand(TCommandId command, TDoc& doc, TCommandManager& manager);
// Insert File, the addresses, the clip library and the calculator (ClipCommands.cpp); false when
// command is not one of them or needs the document that is missing.
bool RunClipCommand(TCommandId command, TDoc* doc, TCommandManager& manager);
// A clip file inserted at the selection as Insert clip inserts it (symbol: a clip of "Symbols",
// without smart spacing); false when nothing went in.
bool InsertClipFile(TDoc& doc, const AnsiString& clip, bool symbol);
// Browsing by object and its chooser, 4225-4241 (BrowseCommands.cpp); doc may be nullptr.
bool RunBrowseCommand(TCommandId command, TDoc* doc, TCommandManager& manager);
// The bookmark commands 4510, 4511 and 4530-4536 (BookmarkCommands.cpp); doc may be nullptr.
bool RunBookmarkCommand(TCommandId command, TDoc* doc, TCommandManager& manager);
// Find, Replace and the repeat commands 3645-3649 through the find and replace window
// (FindCommands.cpp); false for any other command.
bool RunFindCommand(TCommandId command);
// The Hot Keys command (HotKeyCommands.cpp); false for any other command.
bool RunHotKeyCommand(TCommandId command, TCommandManager& manager);
// The Font and Paragraph commands built so far (FormatCommands.cpp): whether one has a body,
// and running it; false when command is not one of them.
bool HasFormatCommandBody(TCommandId command);
bool RunFontCommand(TCommandId command, TDoc& doc);
// The paragraph commands (ParagraphCommands.cpp): whether one has a body, and running it.
bool HasParagraphCommandBody(TCommandId command);
bool RunParagraphCommand(TCommandId command, TDoc& doc);
// The format clipboard holds formats: it no longer stands for a style, unless both are empty.
void DropFormatClipboardStyleName();
// The Style and Apply Document Template commands and the style box (StyleCommands.cpp); false when command is
// not one of them.
bool IsStyleCommand(TCommandId command);
bool RunStyleCommand(TCommandId command, TDoc& doc);
// The side panel's commands: showing it (6500), the document map's levels (6520-6528) and the
// commands of its pages (SidePanelCommands.cpp).
bool IsSidePanelCommand(TCommandId command);
bool RunSidePanelCommand(TCommandId command, TCommandManager& manager);
// The Font commands with a dialog, the pens and the languages (FontCommands.cpp).
bool HasMoreFontCommandBody(TCommandId command);
bool RunMoreFontCommand(TCommandId command, TDoc& doc);
// Every open document is painted again, the last first; laid out again first with relayout.
void RepaintOpenDocuments(bool relayout);

// The dialogs the File commands show; the plain ones are the main window's.
class IFileCommandDialogs {
 public:
  virtual ~IFileCommandDialogs() = default;
  // The open-document dialog: the chosen files in the dialog's order, the chosen filter
  // (1-based) and whether "Open as read-only" was ticked (in: whether the box is offered, only
  // for opening documents); false when cancelled.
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
  // False for the commands whose body is not built yet, or whose body needs an operation that
  // is not registered: those stay disabled.
  bool HasBody(TCommandId command) override;

 private:
  void RunFileCommand(TCommandId command, TCommandManager& manager);
  void RunViewCommand(TCommandId command, TCommandManager& manager);
  void RunObjectsCommand(TCommandId command, TCommandManager& manager);
  void RunEditCommand(TCommandId command, TCommandManager& manager);
  void RunInsertCommand(TCommandId command, TDoc& doc, TCommandManager& manager);
};
