// The Sounds dialog: the sound scheme file, a custom wave file per event, playing an event's
// sound and switching events on and off. It edits the sound manager's live settings, so every
// change is heard at once; Cancel puts back the settings the dialog opened with.
#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>

#include "foundation/ui/Forms.h"
#include "services/Sounds.h"

class QCheckBox;
class QFileDialog;
class QLineEdit;
class QPushButton;

class TSoundSettingsForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TSoundSettingsForm(QWidget* parent, services::TSoundManager& sounds);

  QLineEdit* SchemeEdt;
  QPushButton* BrowseBtn;
  QPushButton* RmvBtn;
  QListWidget* EventLstBx;
  QLineEdit* CustSndEdt;
  QPushButton* CustSndBrowseBtn;
  QPushButton* CustSndClearBtn;
  QPushButton* PlayBtn;
  QCheckBox* EnableChkBx;
  QPushButton* EnableAllBtn;
  QPushButton* DisableAllBtn;

  // The file dialogs: the scheme chooser and the wave file chooser (tests answer them).
  std::function<AnsiString(const QString& title, const QString& filter, const QString& suffix,
                           const QString& folder)>
      ChooseFile;

  void DlgButtonsClick(QObject* sender) override;

  // The event of the selected entry; 0 when none.
  std::int32_t SelectedEvent() const;
  bool SchemeLoaded() const { return sounds_.SchemeLoaded(); }
  // The picture cell an event shows (0-4), -1 for none.
  int PictureOf(std::int32_t code);
  // The strip of five square pictures, as wide as five times its height.
  static const QPixmap& Pictures();

  void Browse();
  void Remove();
  void BrowseCustom();
  void ClearCustom();
  void Play();
  void ToggleEnabled();
  void EnableAll();
  void DisableAll();

 private:
  void ReloadScheme();
  void UpdateDetails();
  AnsiString Choose(const QString& title, const QString& filter, const QString& suffix, const QString& folder);

  services::TSoundManager& sounds_;
  services::TSoundSettings saved_;
  bool updating_ = false;
};

// Opens the dialog on the sound manager; true on OK.
bool RunSoundSettingsDialog(QWidget* parent, services::TSoundManager& sounds);
