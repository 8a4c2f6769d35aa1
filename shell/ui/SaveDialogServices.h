// The save file dialog of the save commands (Save, Save As, Save Copy As, Save As Template):
// the main window's document save dialog, registered as the save command services for the
// main window's life, with the captions of the renamed documents. The other answers of the
// save command services stay the plain ones.
// The same object answers the password question of opening an encrypted document.
// The same object is the Save Selection As and Save Picture As commands' dialogs (the main
// window's document and picture save dialogs).
#pragma once

#include <QString>

#include "docfiles/Encrypt.h"
#include "docfiles/SaveCommands.h"
#include "docfiles/SaveSelection.h"
#include "view/ui/DocWindows.h"

class TMainForm;

// The document save dialog's 1-based filter index of a format (formats that cannot be saved
// are left out of the filter; 0 for them) and its inverse (-1 outside the filter).
int FormatToSaveFilterIndex(TDocFormat format);
TDocFormat SaveFilterIndexToFormat(int filterIndex);

class TSaveDialogServices final : public ISaveCommandServices, public ISaveSelectionServices, public IPasswordServices {
 public:
  explicit TSaveDialogServices(TMainForm& form) : form_(form) {}
  // Presets the dialog's folder, name, title and file type from the dialog in; out: the chosen
  // file (with the chosen type's extension when it was typed without one) and its type.
  bool RunSaveDialog(TSaveDialog& dialog) override;
  // Gives the dialog back its own title and default extension.
  void SaveDialogDone() override;
  // The document's window shows its new name and icon; the document bar and the window list
  // are rebuilt with it.
  void DocumentRenamed(TDoc& doc) override;
  void RefreshDocumentCaptions() override;
  // "Specify Password" for saving; the typed password obscured at once.
  bool AskPasswordForSaving(TDoc& doc, AnsiString& obscured) override;

  // ISaveSelectionServices: the dialogs run on their states (folder, name, 1-based filter,
  // title); the chosen file and filter are written back.
  bool RunDocumentDialog() override;
  bool RunPictureDialog() override;
  TDocFormat FilterToFormat(std::int32_t filterIndex) override { return SaveFilterIndexToFormat(filterIndex); }
  std::int32_t FormatToFilter(TDocFormat format) override { return FormatToSaveFilterIndex(format); }
  bool IsDocOpen(const AnsiString& fileName) override;
  void PlaySoundEvent(std::int32_t event) override;

  // The document windows in the main window's MDI area.
  bool IsWindowMinimised(TDoc& doc) override { return TDocWindows::IsWindowMinimised(doc); }
  void RestoreWindow(TDoc& doc) override { TDocWindows::RestoreWindow(doc); }
  bool IsWindowMaximised(TDoc& doc) override { return TDocWindows::IsWindowMaximised(doc); }
  void MaximiseWindow(TDoc& doc) override { TDocWindows::MaximiseWindow(doc); }
  void BringToFront(TDoc& doc) override { TDocWindows::BringToFront(doc); }

  // IPasswordServices: the "Specify Password" dialog, the dispatcher's password of the very
  // file and the password remembered for the run. Saving keeps the plain answer.
  bool AskOpeningPassword(AnsiString& password) override;
  bool CachedPassword(const AnsiString& fileName, AnsiString& obscured) override;
  bool ReusablePassword(AnsiString& obscured) override;

 private:
  TMainForm& form_;
  bool held_ = false;
  QString title_;
  QString defaultSuffix_;
};
