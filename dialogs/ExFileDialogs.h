// The program's open and save dialogs: Qt's own file dialog (never the system's) with a
// "Folders" drop-down under the file-name box holding the dialog's folder history and the
// commands that clean it up, an optional "Open as read-only" box and a preview panel on the
// right. The main window owns one of each kind; the document dispatcher's folder histories
// are given to them.
#pragma once

#include <QFileDialog>

#include <cstdint>

#include "foundation/ui/Forms.h"
#include "platform/Core.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TFileList;
class TFilePreviewPanel;

// The texts of the drop-down's commands.
inline constexpr const char* FolderComboEditText = "Edit History List...";
inline constexpr const char* FolderComboRemoveAllText = "Remove All";
inline constexpr const char* FolderComboRemoveObsoleteText = "Remove Obsolete";

// A folder's text in the drop-down: control characters shown as "\xNN", never as themselves.
AnsiString FolderDisplayText(const AnsiString& folder);

class TExOpenDialog : public QFileDialog {
  Q_OBJECT
 public:
  // preview: the dialog has a preview panel; pictures: the panel is in picture mode.
  TExOpenDialog(QWidget* parent, bool preview, bool pictures = false);
  ~TExOpenDialog() override;

  bool LayoutDone = false;
  bool ShowPreview = false;
  bool FileNameSaved = false;
  TFilePreviewPanel* PreviewPanel = nullptr;
  QWidget* BottomPanel = nullptr;
  QLabel* FoldersLabel = nullptr;
  QComboBox* FoldersCombo = nullptr;
  QCheckBox* ReadOnlyCheck = nullptr;
  AnsiString SavedFileNameText;
  // Not owned; nullptr: the dialog keeps no history.
  TFileList* FolderHistory = nullptr;
  // Set before Execute to show the read-only box; afterwards whether it was ticked.
  bool ReadOnlyRequest = false;
  // The folder the next Execute starts in (that call only); empty: the current file name's
  // folder, else the process's current folder.
  AnsiString InitialDir;

  // Runs the dialog; on OK the folder of every chosen file goes into the history.
  virtual bool Execute();
  // (Re)fills the drop-down: the folders, a separator, "Remove Obsolete", "Remove All" (only
  // with a history that has entries) and always "Edit History List...".
  void FillFolderCombo();
  // A click on the drop-down's item (counted from its start).
  void FolderComboClick(int index);
  // The file-name box of the dialog.
  QLineEdit* FileNameEdit() const;
  // The file the dialog would preview now (the selection, else nothing).
  AnsiString CurrentFileName() const;

 protected:
  void showEvent(QShowEvent* e) override;
  // The notifications of the dialog.
  virtual void DialogShown();
  virtual void SelectionChanged(const QString& path);
  virtual void FolderChanged(const QString& folder);
  virtual void TypeChanged(const QString& filter);
  void PreviewCurrent();

 private:
  void PlaceControls();
  int folderCount_ = 0;  // the folders' items at the drop-down's start
};

class TExSaveDialog : public TExOpenDialog {
  Q_OBJECT
 public:
  TExSaveDialog(QWidget* parent, bool preview, bool pictures = false);
};

// "Edit Folder History List".
class TEdtFldrHistoryLstFrm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TEdtFldrHistoryLstFrm(QWidget* parent);
  QListWidget* LstBx = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* DelBtn = nullptr;
  QCheckBox* LockChkBx = nullptr;
  // Fills the list with a sorted copy of the history's folders.
  void Fill(const TFileList& list);
  // "&Add...": the folder browser; the chosen folder gets a trailing "/" and is added (or, when
  // listed, only selected).
  void AddBtnClick();
  void AddFolder(AnsiString folder);
  void DelBtnClick();
  // The list's folders as the list box holds them.
  std::vector<AnsiString> Folders() const;
};

// OK: the history takes the dialog's folders and locked state; Cancel changes nothing.
bool EditFolderHistory(TFileList& list, QWidget* parent = nullptr);
