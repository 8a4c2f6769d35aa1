// The backup options: "Backup Files" (when and where backups are made, how many are kept per
// document and how much disk space they may use, with the clean-ups a lower limit or another
// folder layout needs at once), "Delete Backup Files" and "Quorvell System Folders", which asks
// what becomes of the backups when the folder moves.
//
// Every clean-up removes only files whose names are this program's backups (wiped first) and
// the sub-folders left empty; anything else in the folder stays and the dialog says how much.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/ui/Forms.h"
#include "platform/Core.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class TUpDownEdit;
struct TLoadSaveOptions;

// The text of the per-document limits and the backup intervals, in the order of the settings.
extern const char* const BackupLimitTexts[10];
extern const char* const BackupIntervalTexts[17];

class TBackupFilesForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TBackupFilesForm(QWidget* parent, const TLoadSaveOptions& options);

  QCheckBox* DoBackupChkBx = nullptr;
  QComboBox* TimeDiffCmbBx = nullptr;
  QLineEdit* LocatEdt = nullptr;
  QPushButton* ChooseFldrBtn = nullptr;
  QCheckBox* SepFldrChkBx = nullptr;
  QComboBox* BackupFileNumLimitCmbBx = nullptr;
  QSlider* MaxAmountTrackBar = nullptr;
  TUpDownEdit* MaxAmountUpDnEdt = nullptr;
  QLabel* SizeLbl = nullptr;
  QPushButton* BrowseBtn = nullptr;
  QPushButton* DelBtn = nullptr;

  // The dialog's options, copied back on OK (and on Close after the folder changed).
  void Commit(TLoadSaveOptions& options) const;
  // The backup folder shown.
  AnsiString Folder() const { return folder_; }
  // Makes folder the backup folder: the old one's backups ignored, copied or moved (action 0,
  // 1, 2). The Cancel button becomes "Close".
  void ChangeFolder(const AnsiString& folder, std::uint8_t action, bool overwrite);
  void RefreshSize();
  void DlgButtonsClick(QObject* sender) override;
  // The folder browser, until the choice is not a drive root; false when cancelled.
  bool BrowseFolder();

 private:
  void LimitChange(int index);
  void SepFolderToggle(bool on);
  void UpdateSepFolderBox();
  void UpdateRange();
  bool FolderHasBackups() const;
  void ReportKept(std::int32_t kept);
  AnsiString folder_;
  int limitIndex_ = 5;
  bool sepFolders_ = true;
  bool changing_ = false;
  bool folderChanged_ = false;
};

class TDelBackupFilesForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TDelBackupFilesForm(QWidget* parent, const AnsiString& folder);
  QListWidget* ChkLstBx = nullptr;
  QPushButton* SelectAllBtn = nullptr;
  void DlgButtonsClick(QObject* sender) override;
  // Files that are not backups and were left in the folder by the last Delete.
  std::int32_t Kept = 0;

 private:
  AnsiString folder_;
};

class TSystemFolderActionForm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TSystemFolderActionForm(QWidget* parent);
  QRadioButton* Actions[3] = {nullptr, nullptr, nullptr};
  QCheckBox* OverwriteChkBx = nullptr;
  std::uint8_t Action() const;
};

// "Quorvell System Folders": true (not Cancel) with the action (0 ignore, 1 copy, 2 move) and
// whether files in the new folder are overwritten.
bool ChooseSystemFolderAction(std::uint8_t& action, bool& overwrite);
// "Backup Files" on the options: true on OK (or Close), the options then hold the dialog's.
bool ShowBackupFilesDialog(TLoadSaveOptions& options);
