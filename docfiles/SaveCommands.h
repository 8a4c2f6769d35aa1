// The commands that write a document: Save, Save As, Save Copy As (also as a web page), Save
// As Template and the properties prompt before saving, the periodic safe copy and the backup
// files (TDoc members declared in document/Document.h). Every write ends in SaveToFile, which
// writes a new file beside the target and renames it over the target only when the whole
// document was written, so a save that fails or is cancelled leaves the target as it was.
//
// The dialogs these commands show (the save file dialog, the document properties, the password
// for an encrypted document) and what they tell the main window belong to the user interface;
// it registers ISaveCommandServices. Without a registration every dialog counts as cancelled
// (the properties dialog as confirmed), so nothing is saved under a name nobody chose.
#pragma once

#include <cstdint>

#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"
#include "platform/SoundEvents.h"

// Command results.
inline constexpr int scSaved = 0;
inline constexpr int scNotSaved = 1;
inline constexpr int scCannotCreate = 2;

// The save file dialog: what it shows first, and what the user chose.
struct TSaveDialog {
  AnsiString Title;
  AnsiString FileName;           // in: the preset name (with its folder); out: the chosen file
  TDocFormat FileType = dfRtf;   // in: the preset file type; out: the chosen one
  bool TemplatePreview = false;  // the preview uses the template preview setting
  TDoc* Doc = nullptr;           // the document (and password) the preview belongs to
};

class ISaveCommandServices {
 public:
  virtual ~ISaveCommandServices() = default;

  // ---- dialogs
  // False when the dialog was cancelled.
  virtual bool RunSaveDialog(TSaveDialog& /*dialog*/) { return false; }
  // The save dialog is closed: its preview no longer belongs to the document.
  virtual void SaveDialogDone() {}
  // The Document Properties dialog on doc.Props; false when it was cancelled.
  virtual bool RunDocumentProperties(TDoc& /*doc*/) { return true; }
  // Asks the password an encrypted document is saved with; out: the password obscured the
  // way the encryption keeps it in memory. False when cancelled.
  virtual bool AskPasswordForSaving(TDoc& /*doc*/, AnsiString& /*obscured*/) { return false; }

  // ---- the rest of the program
  // Records the document's editing time (after a save).
  virtual void StoreEditingTime(TDoc& /*doc*/) {}
  // The templates folder with a trailing "/", created when missing; false (with the folder's
  // name) when it cannot be created.
  virtual bool EnsureTemplatesFolder(AnsiString& folder) {
    folder.clear();
    return false;
  }
  virtual void ExecuteCommand(int /*command*/) {}
  // The document got a new name: window icon and caption, document-bar button.
  virtual void DocumentRenamed(TDoc& /*doc*/) {}
  virtual void RefreshDocumentCaptions() {}
  // The command manager's copy-as-HTML mark: a copy as a web page holds the selection only.
  virtual bool CopySelectionAsHtml() { return false; }

  // ---- document windows
  virtual bool IsWindowMinimised(TDoc& /*doc*/) { return false; }
  virtual void RestoreWindow(TDoc& /*doc*/) {}
  virtual bool IsWindowMaximised(TDoc& /*doc*/) { return false; }
  // Maximises the window with the system's window animation off.
  virtual void MaximiseWindow(TDoc& /*doc*/) {}
  virtual void ScrollDocumentBarTo(TDoc& /*doc*/) {}
  virtual void BringToFront(TDoc& /*doc*/) {}
};
inline platform::TServiceSlot<ISaveCommandServices> SaveCommandServicesSlot{"save command services",
                                                                            platform::PlainService};
inline ISaveCommandServices& SaveCommandServices() { return SaveCommandServicesSlot.Get(); }

// The formats a document can be saved in (RTF, DOC, DOCX, encrypted, plain text).
bool CanSaveFormat(TDocFormat format);
// The extension of a format's files without the dot ("rtf"; "rtf" for unknown formats).
AnsiString FormatExtension(TDocFormat format);
// The name with its extension (after the last "." of its last part) replaced by ext.
AnsiString ChangeFileExtension(const AnsiString& fileName, const AnsiString& ext);

// The file lies in the program's temporary folder, in $TMPDIR, /tmp or /var/tmp, or in the
// user's cache folder.
bool IsInTemporaryFolder(const AnsiString& fileName);
