/*
 * Lets the user set how document backups are kept, choose their folder and delete them.
 * TBackupFilesForm edits a TLoadSaveOptions: the constructor loads it, and ShowBackupFilesDialog
 * writes it back through Commit on mrOk. Deleting, trimming and changing the folder take effect on
 * disk at once, so a later Cancel does not undo them. Questions about the files come before such a
 * step, and a refusal puts the control back. BrowseFolder asks ChooseSystemFolderAction what
 * happens to existing backups and passes the answer to ChangeFolder.
 */
#include "dialogs/BackupDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStorageInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "docfiles/Backups.h"
#include "docfiles/SaveCommands.h"
#include "foundation/DataFolders.h"
#include "foundation/DocumentFolders.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/NumericEdits.h"
#include "foundation/ui/QtText.h"
#include "platform/qt/QtShellDialogs.h"
#include "resources/CommandIds.h"

// The position in the list is what Backup_MaxFiles stores (0 to 9), not the number shown.
// Reordering or inserting entries would change the meaning of options already saved.
const char* const BackupLimitTexts[10] = {"1", "2", "3", "4", "6", "10", "20", "30", "50", "Max"};
// Backup_MinDiff likewise stores the position, 0 to 16; the constructor's clamp must follow the
// length of this list.
const char* const BackupIntervalTexts[17] = {
    "1 minute",  "2 minutes", "5 minutes", "10 minutes", "15 minutes", "20 minutes", "30 minutes", "45 minutes", "1 hour",
    "2 hours",   "3 hours",   "4 hours",   "5 hours",    "6 hours",    "9 hours",    "12 hours",   "24 hours"};

namespace {

// Asked both when the sub-folder box is clicked and when the limit drops to the first entry while
// sub-folders are on, since either one changes where backups lie.
const char ToggleQuestion[] = "Toggling this option will remove all current backup files.\rWould you like to proceed?";
const TMessageButtons YesCancelButtons = ButtonSet(mbYes) | ButtonSet(mbCancel);
const char TrimQuestion[] = "Quorvell is about to remove excess backup files.\rWould you like to proceed?";

// Picks the unit by size, in steps of 1024: 1023 gives "1023 bytes", 1536 gives "1.5 KB", 1048576
// gives "1.0 MB". MB is the largest unit, so 5 GB reads "5120.0 MB".
AnsiString SizeText(std::int64_t bytes) {
  char text[64];
  if (bytes < 1024)
    std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(bytes));
  else if (bytes < 1024 * 1024)
    std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024.0);
  else
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

QLabel* Label(QWidget* parent, const char* text, int x, int y, int w) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setGeometry(x, y, w, 20);
  return label;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Backup Files

TBackupFilesForm::TBackupFilesForm(QWidget* parent, const TLoadSaveOptions& options)
    : TStdDlgForm(parent, 351, 295), folder_(GetBackupFolder()) {
  setObjectName(QStringLiteral("BackupFilesForm"));
  setWindowTitle(QStringLiteral("Backup Files"));
  SetHelpContext(31000);
  DoBackupChkBx = new QCheckBox(QStringLiteral("&Back up every"), this);
  DoBackupChkBx->setObjectName(QStringLiteral("DoBackupChkBx"));
  DoBackupChkBx->setGeometry(10, 10, 130, 22);
  TimeDiffCmbBx = new QComboBox(this);
  TimeDiffCmbBx->setObjectName(QStringLiteral("TimeDiffCmbBx"));
  for (const char* text : BackupIntervalTexts) TimeDiffCmbBx->addItem(QString::fromLatin1(text));
  TimeDiffCmbBx->setGeometry(145, 10, 110, 22);
  Label(this, "Backup &Folder:", 10, 40, 200)->setBuddy(nullptr);
  LocatEdt = new QLineEdit(this);
  LocatEdt->setObjectName(QStringLiteral("LocatEdt"));
  // Read-only because a new folder has to pass the checks and questions of BrowseFolder.
  LocatEdt->setReadOnly(true);
  LocatEdt->setGeometry(10, 60, 245, 22);
  ChooseFldrBtn = new QPushButton(QStringLiteral("Br&owse..."), this);
  ChooseFldrBtn->setObjectName(QStringLiteral("ChooseFldrBtn"));
  ChooseFldrBtn->setGeometry(262, 59, 80, 24);
  SepFldrChkBx = new QCheckBox(QStringLiteral("Each document has a &separate backup sub-folder"), this);
  SepFldrChkBx->setObjectName(QStringLiteral("SepFldrChkBx"));
  SepFldrChkBx->setGeometry(10, 88, 330, 22);
  Label(this, "Maximum &number of backup files for a document:", 10, 116, 260);
  BackupFileNumLimitCmbBx = new QComboBox(this);
  BackupFileNumLimitCmbBx->setObjectName(QStringLiteral("BackupFileNumLimitCmbBx"));
  for (const char* text : BackupLimitTexts) BackupFileNumLimitCmbBx->addItem(QString::fromLatin1(text));
  BackupFileNumLimitCmbBx->setGeometry(272, 114, 70, 22);
  Label(this, "Maximum amount of disk space to use for backup files:", 10, 142, 330);
  MaxAmountTrackBar = new QSlider(Qt::Horizontal, this);
  MaxAmountTrackBar->setObjectName(QStringLiteral("MaxAmountTrackBar"));
  MaxAmountTrackBar->setGeometry(10, 164, 230, 24);
  MaxAmountUpDnEdt = new TUpDownEdit(this);
  MaxAmountUpDnEdt->setObjectName(QStringLiteral("MaxAmountUpDnEdt"));
  MaxAmountUpDnEdt->SetNrOfDigitsAfterSeparator(0);
  MaxAmountUpDnEdt->SetMin(1);
  MaxAmountUpDnEdt->SetTailString(" MB");
  MaxAmountUpDnEdt->setGeometry(246, 164, 96, 22);
  MaxAmountUpDnEdt->AttachUpDown();
  SizeLbl = new QLabel(this);
  SizeLbl->setObjectName(QStringLiteral("SizeLbl"));
  SizeLbl->setGeometry(10, 194, 330, 20);
  BrowseBtn = new QPushButton(QStringLiteral("Bro&wse Backup Folder..."), this);
  BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
  BrowseBtn->setGeometry(10, 220, 160, 25);
  DelBtn = new QPushButton(QStringLiteral("&Delete Backup Files..."), this);
  DelBtn->setObjectName(QStringLiteral("DelBtn"));
  DelBtn->setGeometry(180, 220, 160, 25);

  // The controls are filled before any signal is connected, so loading the options asks no
  // question and touches no file. That is also why the enabled state of the interval box is set by
  // hand here.
  DoBackupChkBx->setChecked(options.CreateBackup);
  // A stored position outside the list is pulled to its nearest end, for example 40 to 16.
  TimeDiffCmbBx->setCurrentIndex(std::clamp(options.Backup_MinDiff, 0, 16));
  TimeDiffCmbBx->setEnabled(options.CreateBackup);
  limitIndex_ = std::clamp(options.Backup_MaxFiles, 0, 9);
  sepFolders_ = options.Backup_SepFolders;
  changing_ = true;
  BackupFileNumLimitCmbBx->setCurrentIndex(limitIndex_);
  changing_ = false;
  LocatEdt->setText(AnsiToQ(folder_));
  LocatEdt->setToolTip(AnsiToQ(folder_));
  // Needs limitIndex_ and sepFolders_, both set above.
  UpdateSepFolderBox();
  // Must come before the two values are set: a slider cuts its value to the current range, and a
  // fresh QSlider ends at 99.
  UpdateRange();
  MaxAmountUpDnEdt->SetValue(std::max(options.Backup_MaxAmount, 1));
  MaxAmountTrackBar->setValue(std::max(options.Backup_MaxAmount, 1));
  RefreshSize();

  connect(DoBackupChkBx, &QCheckBox::toggled, TimeDiffCmbBx, &QWidget::setEnabled);
  connect(BackupFileNumLimitCmbBx, &QComboBox::currentIndexChanged, this, [this](int i) { LimitChange(i); });
  // Uses clicked, not toggled: clicked comes only from the user, so the setChecked calls in
  // UpdateSepFolderBox and SepFolderToggle do not raise the question again.
  connect(SepFldrChkBx, &QCheckBox::clicked, this, [this](bool on) { SepFolderToggle(on); });
  // Slider and edit follow each other. Each side compares first and sets only a differing value,
  // which ends the exchange after one round.
  connect(MaxAmountTrackBar, &QSlider::valueChanged, this, [this](int v) {
    if (MaxAmountUpDnEdt->Value() != v) MaxAmountUpDnEdt->SetValue(v);
  });
  // Text that is not valid while being typed leaves the slider where it is.
  MaxAmountUpDnEdt->OnValueChanged = [this] {
    if (MaxAmountUpDnEdt->IsValid() && MaxAmountTrackBar->value() != MaxAmountUpDnEdt->Value())
      MaxAmountTrackBar->setValue(MaxAmountUpDnEdt->Value());
  };
  connect(ChooseFldrBtn, &QPushButton::clicked, this, [this] { BrowseFolder(); });
  connect(BrowseBtn, &QPushButton::clicked, this, [] { SaveCommandServices().ExecuteCommand(cmViewBackups); });
  connect(DelBtn, &QPushButton::clicked, this, [this] {
    TDelBackupFilesForm form(this, folder_);
    PlaceDialogWhenShown(&form);
    // Kept is read from the form after it closes with Delete; the size is refreshed whichever way
    // it closed.
    if (form.exec() == mrOk) ReportKept(form.Kept);
    RefreshSize();
  });
  // The folder can change while another program is in front, so the size and the Delete button are
  // brought up to date when the user returns.
  connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) RefreshSize();
  });
}

// Decides whether a change needs a question at all: with no backups present there is nothing to
// lose or move.
bool TBackupFilesForm::FolderHasBackups() const { return !BackupFiles(folder_).empty(); }

void TBackupFilesForm::RefreshSize() {
  SizeLbl->setText(AnsiToQ("Disk space currently used by the backups: " + SizeText(BackupFolderSize(folder_))));
  // Looks for any entry, hidden and system ones included, so the button can be enabled even when
  // FolderHasBackups is false.
  DelBtn->setEnabled(!QDir(AnsiToQ(folder_)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

// Separate sub-folders are offered only above the first limit entry. sepFolders_ keeps the user's
// choice meanwhile: with it true, position 0 shows an unticked, disabled box, and going back to
// position 3 ticks it again.
void TBackupFilesForm::UpdateSepFolderBox() {
  SepFldrChkBx->setEnabled(limitIndex_ > 0);
  SepFldrChkBx->setChecked(sepFolders_ && limitIndex_ > 0);
}

// The upper end is a fifth of the total size of the volume holding the folder, in MB. A volume of
// 1,000,000 MB gives 200,000, with ticks every 20,000, single steps of 10,000 and page steps of
// 66,666.
void TBackupFilesForm::UpdateRange() {
  QStorageInfo storage(AnsiToQ(folder_));
  // A folder whose volume cannot be determined falls back to the volume of the program.
  if (!storage.isValid()) storage = QStorageInfo(QCoreApplication::applicationDirPath());
  // bytesTotal can be negative when the size is unknown; that becomes 0 here, and the clamp below
  // makes the range 1 to 1.
  const double megabytes = static_cast<double>(std::max<qint64>(storage.bytesTotal(), 0)) / (1024.0 * 1024.0);
  const int top = static_cast<int>(std::clamp(std::llround(megabytes * 0.2), 1ll, 2147483647ll));
  MaxAmountTrackBar->setRange(1, top);
  MaxAmountTrackBar->setTickInterval(std::max(1, top / 10));
  MaxAmountTrackBar->setSingleStep(std::max(1, top / 20));
  MaxAmountTrackBar->setPageStep(std::max(1, top / 3));
  MaxAmountUpDnEdt->SetMax(top);
}

// Says nothing for zero, so callers may pass the count of any clean-up without testing it.
void TBackupFilesForm::ReportKept(std::int32_t kept) {
  if (kept <= 0) return;
  ShowInformation(std::to_string(kept) +
                  (kept == 1 ? " file that is not a backup file was kept in the backup folder."
                             : " files that are not backup files were kept in the backup folder."));
}

// Raising the limit is taken over silently. Lowering it with backups present needs consent,
// because files are removed at once and not on OK.
void TBackupFilesForm::LimitChange(int index) {
  if (changing_ || index < 0 || index == limitIndex_) return;
  const std::int32_t newLimit = BackupCountLimit(index);
  const std::int32_t oldLimit = BackupCountLimit(limitIndex_);
  // A negative count means no limit: moving to it is always an increase, and moving away from it
  // never is.
  const bool larger = newLimit < 0 || (oldLimit >= 0 && newLimit > oldLimit);
  if (larger || !FolderHasBackups()) {
    limitIndex_ = index;
    UpdateSepFolderBox();
    return;
  }
  // Dropping to the first entry also ends the use of sub-folders, so all backups are deleted
  // instead of just the excess ones.
  const bool layoutChanges = index == 0 && sepFolders_ && limitIndex_ > 0;
  if (ShowMessageBox(layoutChanges ? ToggleQuestion : TrimQuestion, mkConfirmation, YesCancelButtons) != mrYes) {
    // Putting the old entry back emits currentIndexChanged again; changing_ makes this method
    // ignore it.
    changing_ = true;
    BackupFileNumLimitCmbBx->setCurrentIndex(limitIndex_);
    changing_ = false;
    return;
  }
  limitIndex_ = index;
  // nullptr stands for the backups of all documents, not a chosen list.
  const TBackupCleanUp done = layoutChanges ? DeleteBackups(folder_, nullptr) : TrimBackups(folder_, newLimit);
  UpdateSepFolderBox();
  RefreshSize();
  if (layoutChanges) ReportKept(done.Kept);
}

void TBackupFilesForm::SepFolderToggle(bool on) {
  if (FolderHasBackups()) {
    if (ShowMessageBox(ToggleQuestion, mkConfirmation, YesCancelButtons) != mrYes) {
      // The click has already flipped the box, so refusing means flipping it back; sepFolders_ is
      // still unchanged.
      SepFldrChkBx->setChecked(!on);
      return;
    }
    const TBackupCleanUp done = DeleteBackups(folder_, nullptr);
    RefreshSize();
    ReportKept(done.Kept);
  }
  sepFolders_ = on;
}

// True only when the folder was really changed. Cancelling either dialog, or choosing the present
// folder, returns false and leaves everything as it was.
bool TBackupFilesForm::BrowseFolder() {
  AnsiString chosen = folder_ + "/";
  for (;;) {
    if (!platform::BrowseForFolder("Choose a folder for your backups:", chosen)) return false;
    // A path ending in a separator is taken for a drive root: "D:\" is refused and the chooser
    // opens again, while "D:\Backups" passes.
    if (chosen.empty() || chosen.back() == '/' || chosen.back() == '\\') {
      ShowInformation("Backups cannot be saved to a drive root. Please select another folder.");
      chosen += chosen.empty() || chosen.back() == '/' ? "" : "/";
      continue;
    }
    break;
  }
  if (chosen == folder_) return false;
  std::uint8_t action = 0;
  bool overwrite = false;
  // Asked only when there are backups to carry over; otherwise action stays 0 and only the setting
  // changes.
  if (FolderHasBackups() && !ChooseSystemFolderAction(action, overwrite)) return false;
  ChangeFolder(chosen, action, overwrite);
  return true;
}

// The actions are those of TSystemFolderActionForm: 0 leaves the old backups in place, 1 copies
// them, 2 copies them and then deletes the backups in the old folder.
void TBackupFilesForm::ChangeFolder(const AnsiString& folder, std::uint8_t action, bool overwrite) {
  const AnsiString old = folder_;
  QDir().mkpath(AnsiToQ(folder));
  std::int32_t kept = 0;
  if (action == 1 || action == 2) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Only the backups move with the folder: what else the old folder holds is not ours.
    const QDir from(AnsiToQ(old));
    for (const AnsiString& file : BackupFiles(old)) {
      // The path relative to the old folder is kept, so sub-folders are rebuilt: Letter/a.bak
      // under the old folder becomes Letter/a.bak under the new one.
      const QString relative = from.relativeFilePath(AnsiToQ(file));
      const QString target = QDir(AnsiToQ(folder)).filePath(relative);
      QDir().mkpath(QFileInfo(target).absolutePath());
      if (QFileInfo::exists(target)) {
        if (!overwrite) continue;
        // QFile::copy refuses to replace an existing file, so the target has to go first.
        QFile::remove(target);
      }
      QFile::copy(AnsiToQ(file), target);
    }
    if (action == 2) kept = DeleteBackups(old, nullptr).Kept;
    QApplication::restoreOverrideCursor();
  }
  folder_ = folder;
  // The folder is stored in the program's options here and not in Commit, as TLoadSaveOptions does
  // not carry it.
  if (TOptions* o = Options()) o->Settings.BackupFolder = EncodePortablePath(folder);
  LocatEdt->setText(AnsiToQ(folder_));
  LocatEdt->setToolTip(AnsiToQ(folder_));
  folderChanged_ = true;
  if (TDlgButton* cancel = Buttons()->Buttons[1]) cancel->setText(QStringLiteral("Close"));
  // The new folder may be on another volume. If the range shrinks, the slider lowers its value and
  // its signal passes that on to the edit.
  UpdateRange();
  RefreshSize();
  ReportKept(kept);
}

// An invalid amount on OK is reported, and mrNone keeps the dialog open; the base class does not
// see that click.
void TBackupFilesForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0] && !MaxAmountUpDnEdt->IsValid()) {
    MaxAmountUpDnEdt->ShowInvalidMessage();
    SetModalResult(mrNone);
    return;
  }
  // Runs first so that the result set below for Close is the one that remains.
  TStdDlgForm::DlgButtonsClick(sender);
  // Close after the folder changed: the change cannot be taken back, the dialog's options count.
  if (sender == Buttons()->Buttons[1] && folderChanged_ && MaxAmountUpDnEdt->IsValid()) SetModalResult(mrOk);
}

void TBackupFilesForm::Commit(TLoadSaveOptions& options) const {
  options.CreateBackup = DoBackupChkBx->isChecked();
  options.Backup_MinDiff = TimeDiffCmbBx->currentIndex();
  // The limit and the sub-folder choice come from the fields, not the controls: at position 0 the
  // box shows unticked although sepFolders_ may be true, and that choice is to survive.
  options.Backup_MaxFiles = limitIndex_;
  options.Backup_SepFolders = sepFolders_;
  options.Backup_MaxAmount = std::max(MaxAmountUpDnEdt->Value(), 1);
}

// options is written only on mrOk; any other result leaves it as passed in.
bool ShowBackupFilesDialog(TLoadSaveOptions& options) {
  TBackupFilesForm form(nullptr, options);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  form.Commit(options);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Delete Backup Files

TDelBackupFilesForm::TDelBackupFilesForm(QWidget* parent, const AnsiString& folder)
    : TStdDlgForm(parent, 390, 293), folder_(folder) {
  setObjectName(QStringLiteral("DelBackupFilesForm"));
  setWindowTitle(QStringLiteral("Delete Backup Files"));
  auto* label = Label(this, "&Choose documents whose Backup Files you want to delete:", 10, 8, 370);
  ChkLstBx = new QListWidget(this);
  ChkLstBx->setObjectName(QStringLiteral("ChkLstBx"));
  ChkLstBx->setGeometry(10, 30, 370, 210);
  label->setBuddy(ChkLstBx);
  for (const AnsiString& doc : BackedUpDocuments(folder)) {
    auto* item = new QListWidgetItem(AnsiToQ(doc), ChkLstBx);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    // The document is kept as item data, and DlgButtonsClick reads it from there instead of from
    // the visible text.
    item->setData(Qt::UserRole, AnsiToQ(doc));
  }
  SelectAllBtn = new QPushButton(QStringLiteral("Select &All"), this);
  SelectAllBtn->setObjectName(QStringLiteral("SelectAllBtn"));
  SelectAllBtn->setGeometry(10, 256, 90, 25);
  connect(SelectAllBtn, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < ChkLstBx->count(); ++i) ChkLstBx->item(i)->setCheckState(Qt::Checked);
  });
  if (TDlgButton* ok = Buttons()->Buttons[0]) ok->setText(QStringLiteral("Delete"));
}

// The deletion happens here, before the base class handles the click, so Kept is set by the time
// exec returns.
void TDelBackupFilesForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0]) {
    std::vector<AnsiString> chosen;
    for (int i = 0; i < ChkLstBx->count(); ++i)
      if (ChkLstBx->item(i)->checkState() == Qt::Checked)
        chosen.push_back(QToAnsi(ChkLstBx->item(i)->data(Qt::UserRole).toString()));
    // Also reached when the list has no documents. The return keeps the dialog open, and below
    // this point chosen has at least one entry.
    if (chosen.empty()) {
      ShowInformation("Please specify documents whose backup files you want to delete.");
      SetModalResult(mrNone);
      return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // With three documents listed, three ticks pass nullptr and clear the backups of all
    // documents; two ticks pass just those two.
    const bool all = static_cast<int>(chosen.size()) == ChkLstBx->count();
    const TBackupCleanUp done = DeleteBackups(folder_, all ? nullptr : &chosen);
    QApplication::restoreOverrideCursor();
    // Files that are not backups are worth reporting only when the whole folder was to be cleared;
    // after a partial deletion the count stays 0.
    Kept = all ? done.Kept : 0;
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

// ---------------------------------------------------------------------------------------------
// Quorvell System Folders

TSystemFolderActionForm::TSystemFolderActionForm(QWidget* parent) : TStdDlgForm(parent, 382, 224) {
  setObjectName(QStringLiteral("SystemFolderActionForm"));
  setWindowTitle(QStringLiteral("Quorvell System Folders"));
  auto* text = new QLabel(QStringLiteral("You are changing the location of one of the system folders of Quorvell.\n\n"
                                         "Files present in the current Quorvell system folder can be either ignored, "
                                         "copied, or moved to the new folder. Please specify which action should be "
                                         "taken:"),
                          this);
  text->setWordWrap(true);
  text->setGeometry(10, 8, 362, 80);
  // The order fixes the codes that Action returns and ChangeFolder acts on: 0 ignore, 1 copy, 2
  // move.
  const char* const captions[3] = {"&Ignore files from the current folder", "&Copy files to the new folder",
                                   "&Move files to the new folder"};
  for (int i = 0; i < 3; ++i) {
    Actions[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
    QFont bold = Actions[i]->font();
    bold.setBold(true);
    Actions[i]->setFont(bold);
    Actions[i]->setGeometry(20, 92 + 24 * i, 340, 22);
  }
  Actions[0]->setChecked(true);
  OverwriteChkBx = new QCheckBox(QStringLiteral("Over&write files in the new folder (if any)"), this);
  OverwriteChkBx->setObjectName(QStringLiteral("OverwriteChkBx"));
  OverwriteChkBx->setGeometry(20, 168, 340, 22);
  // Matches the first button, checked above before the signals are connected.
  OverwriteChkBx->setEnabled(false);
  for (QRadioButton* r : Actions)
    connect(r, &QRadioButton::toggled, this, [this] { OverwriteChkBx->setEnabled(Action() != 0); });
}

std::uint8_t TSystemFolderActionForm::Action() const {
  for (std::uint8_t i = 0; i < 3; ++i)
    if (Actions[i]->isChecked()) return i;
  // With no button checked, the answer is the one that touches no files.
  return 0;
}

// Writes both results only on OK, so after a cancel the caller's values are unchanged.
bool ChooseSystemFolderAction(std::uint8_t& action, bool& overwrite) {
  TSystemFolderActionForm form(nullptr);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  action = form.Action();
  // The tick survives when the user goes from Copy back to Ignore and the box is merely disabled,
  // so it counts only for an action other than 0.
  overwrite = action != 0 && form.OverwriteChkBx->isChecked();
  return true;
}
