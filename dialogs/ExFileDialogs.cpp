/*
 * Runs the open and save dialogs on Qt's own file dialog, extended with a folder history
 * drop-down, a read-only box and a preview. Execute picks the start folder and runs the dialog;
 * showing it fills the drop-down and marks the current folder. A folder picked there or entered in
 * the listing ends in FolderChanged, which restores a saved file name, marks the matching history
 * entry and refreshes the preview. Accepted files put their folders into the shared history, which
 * a separate form edits as a sorted copy and writes back only on OK.
 */
#include "dialogs/ExFileDialogs.h"

#include <QAbstractFileIconProvider>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <set>

#include "dialogs/FilePreview.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/RecentFiles.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "platform/qt/QtShellDialogs.h"

namespace {

// The folder of a path as the history keeps it: with a trailing "/".
AnsiString WithTrailingDelimiter(AnsiString folder) {
  // An empty folder stays empty instead of turning into the root "/"; "/home/a" becomes
  // "/home/a/", and "/" is left alone.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The names sorted as a user reads them (case ignored, then exactly), duplicates dropped.
std::vector<AnsiString> SortedFolders(const std::vector<AnsiString>& items) {
  std::vector<AnsiString> sorted;
  // Duplicates are found by exact text, so "Docs/" and "docs/" both stay in the list.
  std::set<AnsiString> seen;
  for (const AnsiString& s : items)
    if (!s.empty() && seen.insert(s).second) sorted.push_back(s);
  std::sort(sorted.begin(), sorted.end(), [](const AnsiString& a, const AnsiString& b) {
    const int c = QString::compare(AnsiToQ(a), AnsiToQ(b), Qt::CaseInsensitive);
    // The exact comparison settles names that differ only in case: "Docs/" and "docs/" compare as
    // 0, and then "Docs/" goes first because 'D' sorts before 'd'. Without it their order would be
    // left to std::sort, which does not keep equal items in place.
    return c != 0 ? c < 0 : a < b;
  });
  return sorted;
}

// The icons of the listing by the entry's kind alone: looking up each file's type by its name
// and content costs more than the listing itself in a large folder.
class TKindIconProvider : public QAbstractFileIconProvider {
 public:
  QIcon icon(IconType type) const override { return plain_.icon(type); }
  QIcon icon(const QFileInfo& info) const override {
    return plain_.icon(info.isDir() ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("Folder");
    // Only the part after the last dot counts: "a.tar.gz" is shown as "GZ File".
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
  }

 private:
  QAbstractFileIconProvider plain_;
};

}  // namespace

AnsiString FolderDisplayText(const AnsiString& folder) {
  static const char hex[] = "0123456789ABCDEF";
  AnsiString out;
  out.reserve(folder.size());
  for (const char ch : folder) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the "< 0x20" test, so
    // the non-ASCII parts of a name would be escaped too. A line feed (0x0A) becomes "\x0A": the
    // high half gives '0', the low half 'A'.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// The open dialog

TExOpenDialog::TExOpenDialog(QWidget* parent, bool preview, bool pictures) : QFileDialog(parent) {
  // Must come before the layout is touched: PlaceControls and FileNameEdit work on the widgets of
  // Qt's own dialog, which a native dialog would not offer.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
  // One for the program: the listing's thread may still ask it while a dialog goes.
  static TKindIconProvider* icons = new TKindIconProvider;
  setIconProvider(icons);
  setAcceptMode(QFileDialog::AcceptOpen);
  ShowPreview = preview;
  if (preview) {
    PreviewPanel = new TFilePreviewPanel(this, pictures);
    PreviewPanel->setObjectName(QStringLiteral("PreviewPanel"));
  }
  BottomPanel = new QWidget(this);
  BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
  FoldersCombo = new QComboBox(BottomPanel);
  FoldersCombo->setObjectName(QStringLiteral("FoldersCombo"));
  FoldersCombo->setMaxVisibleItems(16);
  FoldersCombo->setEditable(false);
  FoldersLabel = new QLabel(QStringLiteral("&Folders:"), this);
  FoldersLabel->setObjectName(QStringLiteral("FoldersLabel"));
  FoldersLabel->setBuddy(FoldersCombo);
  ReadOnlyCheck = new QCheckBox(QStringLiteral("Open as\nread-only"), this);
  ReadOnlyCheck->setObjectName(QStringLiteral("ReadOnlyCheck"));
  ReadOnlyCheck->setVisible(false);
  auto* row = new QHBoxLayout(BottomPanel);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(FoldersCombo, 1);
  // The activated signal comes only from the user's choice, so the setCurrentIndex calls in this
  // class never run a folder jump or a command.
  connect(FoldersCombo, &QComboBox::activated, this, [this](int index) { FolderComboClick(index); });
  connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { SelectionChanged(path); });
  connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) { FolderChanged(folder); });
  connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) { TypeChanged(filter); });
  PlaceControls();
}

TExOpenDialog::~TExOpenDialog() = default;

void TExOpenDialog::PlaceControls() {
  // Qt's own dialog lays its controls out on a grid: the folder row goes under the file type
  // row, the preview to the right of everything.
  auto* grid = qobject_cast<QGridLayout*>(layout());
  // Without a grid the row is appended to a box layout if there is one; the preview panel is then
  // not placed in any layout.
  if (grid == nullptr) {
    auto* fallback = new QHBoxLayout;
    fallback->addWidget(FoldersLabel);
    fallback->addWidget(BottomPanel, 1);
    fallback->addWidget(ReadOnlyCheck);
    if (layout() != nullptr) {
      if (auto* box = qobject_cast<QBoxLayout*>(layout())) box->addLayout(fallback);
    }
    return;
  }
  // Both counts are read before anything is added, since each new widget enlarges the grid. With 4
  // rows and 3 columns the folder row becomes row 4, with the label in column 0, the drop-down in
  // column 1 and the box in column 2; the preview takes column 3 over 5 rows.
  const int rows = grid->rowCount();
  const int columns = grid->columnCount();
  grid->addWidget(FoldersLabel, rows, 0);
  grid->addWidget(BottomPanel, rows, 1, 1, std::max(1, columns - 2));
  grid->addWidget(ReadOnlyCheck, rows, std::max(2, columns - 1));
  if (PreviewPanel != nullptr) {
    grid->addWidget(PreviewPanel, 0, columns, rows + 1, 1);
    grid->setColumnStretch(columns, 0);
  }
}

// Finds the box by the object name Qt gives it; the result can be nullptr, which the callers
// check.
QLineEdit* TExOpenDialog::FileNameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

AnsiString TExOpenDialog::CurrentFileName() const {
  const QStringList files = selectedFiles();
  if (files.isEmpty()) return AnsiString();
  const QString& f = files.first();
  // Only the first selected entry counts, and a folder or a name that does not exist yet gives an
  // empty result.
  return QFileInfo(f).isFile() ? QToAnsi(f) : AnsiString();
}

bool TExOpenDialog::Execute() {
  AnsiString start = InitialDir;
  if (start.empty()) {
    const QStringList files = selectedFiles();
    if (!files.isEmpty() && !files.first().isEmpty()) start = ExtractFilePath(QToAnsi(files.first()));
  }
  if (start.empty()) start = QToAnsi(QDir::currentPath());
  // A start folder that no longer exists is passed over, and the dialog stays in the folder it
  // had.
  if (!start.empty() && QDir(AnsiToQ(start)).exists()) setDirectory(AnsiToQ(start));
  // ReadOnlyRequest is both question and answer: it is read here and overwritten after the run, so
  // a caller wanting the box must set it before each Execute. A save dialog never shows the box.
  const bool asked = acceptMode() == QFileDialog::AcceptOpen && ReadOnlyRequest;
  ReadOnlyCheck->setChecked(false);
  ReadOnlyCheck->setVisible(asked);
  // The dialog object is reused between runs, so the drop-down's width is measured afresh for each
  // one.
  LayoutDone = false;
  const bool ok = ExecFileDialog(*this, ShowPreview ? TFileDialogKind::WithPreview : TFileDialogKind::Plain) ==
                  QDialog::Accepted;
  ReadOnlyRequest = asked && ReadOnlyCheck->isChecked();
  if (ok && FolderHistory != nullptr)
    for (const QString& f : selectedFiles())
      if (!f.isEmpty()) FolderHistory->AddRecent(WithTrailingDelimiter(ExtractFilePath(QToAnsi(f))));
  InitialDir.clear();
  if (PreviewPanel != nullptr) PreviewPanel->Forget();
  return ok && !selectedFiles().isEmpty();
}

void TExOpenDialog::showEvent(QShowEvent* e) {
  QFileDialog::showEvent(e);
  DialogShown();
}

void TExOpenDialog::DialogShown() {
  if (!LayoutDone) {
    FoldersCombo->setMinimumWidth(FileNameEdit() != nullptr ? FileNameEdit()->width() : 200);
    LayoutDone = true;
  }
  // Filling comes first, because FolderChanged looks for the current folder among the items.
  FillFolderCombo();
  FolderChanged(directory().absolutePath());
}

void TExOpenDialog::FillFolderCombo() {
  FoldersCombo->blockSignals(true);
  FoldersCombo->clear();
  // Stays 0 without history entries, so that neither FolderComboClick nor FolderChanged takes a
  // command for a folder.
  folderCount_ = 0;
  if (FolderHistory != nullptr && !FolderHistory->Items.empty()) {
    const QFontMetrics metrics(FoldersCombo->font());
    // The room left for text once a scroll bar and the margins are taken off: a 300 pixel box with
    // a 16 pixel scroll bar leaves 271. Below, at least 40 is used.
    const int width = std::max(FoldersCombo->width(), FoldersCombo->minimumWidth()) -
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 13;
    const TTextWidth textWidth = [&metrics](const AnsiString& s) { return metrics.horizontalAdvance(AnsiToQ(s)); };
    // A history read from damaged settings may be long: the drop-down shows what the list keeps.
    const std::size_t shown = std::min<std::size_t>(FolderHistory->Items.size(), MaxRecentFiles);
    for (std::size_t i = 0; i < shown; ++i) {
      const AnsiString& folder = FolderHistory->Items[i];
      // The visible text may be shortened and escaped, so the real folder travels as the item's
      // data; clicks and comparisons use that.
      FoldersCombo->addItem(AnsiToQ(FolderDisplayText(FitPathToWidth(folder, textWidth, std::max(width, 40), true))),
                            AnsiToQ(folder));
      ++folderCount_;
    }
    // At least 1, since it is a divisor: a 300 pixel box and a 6 pixel dash give 50 dashes.
    const int dash = std::max(1, metrics.horizontalAdvance(QLatin1Char('-')));
    // FolderComboClick recognises the separator and the commands by their distance from the end,
    // so their order here and the numbers there must change together.
    FoldersCombo->addItem(QString(std::max(8, FoldersCombo->width() / dash), QLatin1Char('-')));
    FoldersCombo->addItem(QString::fromLatin1(FolderComboRemoveObsoleteText));
    FoldersCombo->addItem(QString::fromLatin1(FolderComboRemoveAllText));
  }
  FoldersCombo->addItem(QString::fromLatin1(FolderComboEditText));
  FoldersCombo->setCurrentIndex(-1);
  FoldersCombo->blockSignals(false);
}

void TExOpenDialog::FolderComboClick(int index) {
  const int count = FoldersCombo->count();
  if (index < 0 || index >= count) return;
  // Counting from the end finds the commands however many folders precede them. With 2 folders
  // there are 6 items: index 5 gives 1 (edit), 4 gives 2 (remove all), 3 gives 3 (remove
  // obsolete), 2 gives 4 (the separator). With no history the edit command is the only item and
  // still gives 1.
  const int fromEnd = count - index;
  if (fromEnd == 1) {
    if (FolderHistory != nullptr) EditFolderHistory(*FolderHistory, this);
    // Refilled even after Cancel, which also resets the box so that it does not go on showing the
    // command as its choice.
    FillFolderCombo();
    return;
  }
  if (fromEnd == 2) {
    if (FolderHistory != nullptr) FolderHistory->Items.clear();
    FillFolderCombo();
    return;
  }
  if (fromEnd == 3) {
    if (FolderHistory != nullptr) FolderHistory->RemoveMissing();
    FillFolderCombo();
    return;
  }
  if (fromEnd == 4 || index >= folderCount_) {
    FoldersCombo->setCurrentIndex(-1);
    return;
  }
  const QString folder = FoldersCombo->itemData(index).toString();
  // The typed name is kept across the change of folder and put back by FolderChanged. A name
  // already saved is not overwritten, so the first one survives until it is restored.
  if (QLineEdit* edit = FileNameEdit(); edit != nullptr && !FileNameSaved) {
    SavedFileNameText = QToAnsi(edit->text());
    FileNameSaved = true;
  }
  setDirectory(folder);
  // Called directly, so the name and the marked entry are brought up to date without relying on a
  // signal from setDirectory.
  FolderChanged(directory().absolutePath());
}

void TExOpenDialog::FolderChanged(const QString& folder) {
  if (FileNameSaved) {
    if (QLineEdit* edit = FileNameEdit()) edit->setText(AnsiToQ(SavedFileNameText));
    FileNameSaved = false;
    SavedFileNameText.clear();
  }
  // Both sides of the comparison get the trailing "/", so "/home/a" from Qt matches "/home/a/" in
  // the history. With no match the index stays -1 and the box shows no folder.
  const AnsiString current = WithTrailingDelimiter(QToAnsi(QDir(folder).absolutePath()));
  int selected = -1;
  for (int i = 0; i < folderCount_; ++i)
    if (WithTrailingDelimiter(QToAnsi(FoldersCombo->itemData(i).toString())) == current) selected = i;
  FoldersCombo->setCurrentIndex(selected);
  PreviewCurrent();
}

void TExOpenDialog::SelectionChanged(const QString& path) {
  if (PreviewPanel == nullptr) return;
  // A folder or a missing file is passed on as an empty name.
  PreviewPanel->ShowFile(QFileInfo(path).isFile() ? QToAnsi(path) : AnsiString());
}

void TExOpenDialog::TypeChanged(const QString& /*filter*/) {
  if (PreviewPanel == nullptr) return;
  PreviewPanel->Forget();
  PreviewCurrent();
}

void TExOpenDialog::PreviewCurrent() {
  if (PreviewPanel != nullptr) PreviewPanel->ShowFile(CurrentFileName());
}

TExSaveDialog::TExSaveDialog(QWidget* parent, bool preview, bool pictures) : TExOpenDialog(parent, preview, pictures) {
  // Replaces the open mode set by the base constructor. AnyFile lets the user name a file that
  // does not exist yet.
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
}

// ---------------------------------------------------------------------------------------------
// Edit Folder History List

TEdtFldrHistoryLstFrm::TEdtFldrHistoryLstFrm(QWidget* parent) : TStdDlgForm(parent, 488, 239) {
  setObjectName(QStringLiteral("EdtFldrHistoryLstFrm"));
  setWindowTitle(QStringLiteral("Edit Folder History List"));
  SetHelpContext(37400);
  LstBx = new QListWidget(this);
  LstBx->setObjectName(QStringLiteral("LstBx"));
  LstBx->setGeometry(9, 9, 470, 186);
  AddBtn = new QPushButton(QStringLiteral("&Add..."), this);
  AddBtn->setObjectName(QStringLiteral("AddBtn"));
  AddBtn->setGeometry(9, 204, 80, 25);
  DelBtn = new QPushButton(QStringLiteral("&Remove"), this);
  DelBtn->setObjectName(QStringLiteral("DelBtn"));
  DelBtn->setGeometry(95, 204, 80, 25);
  LockChkBx = new QCheckBox(QStringLiteral("&Locked"), this);
  LockChkBx->setObjectName(QStringLiteral("LockChkBx"));
  LockChkBx->setGeometry(184, 206, 100, 21);
  connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
  connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(); });
  DelBtn->setEnabled(false);
}

void TEdtFldrHistoryLstFrm::Fill(const TFileList& list) {
  LstBx->clear();
  for (const AnsiString& folder : SortedFolders(list.Items)) {
    auto* item = new QListWidgetItem(AnsiToQ(FolderDisplayText(folder)), LstBx);
    // The text is only for reading; Folders and AddFolder use this data, so an escaped control
    // character never gets into the history.
    item->setData(Qt::UserRole, AnsiToQ(folder));
  }
  if (LstBx->count() > 0) LstBx->setCurrentRow(0);
  LockChkBx->setChecked(list.Locked);
  DelBtn->setEnabled(LstBx->count() > 0);
}

void TEdtFldrHistoryLstFrm::AddBtnClick() {
  AnsiString folder = QToAnsi(QDir::currentPath()) + "/";
  if (!platform::BrowseForFolder("Choose a folder to add to the history list:", folder)) return;
  AddFolder(folder);
}

void TEdtFldrHistoryLstFrm::AddFolder(AnsiString folder) {
  if (folder.empty()) return;
  // Done before the search, so "/a" is recognised as the listed "/a/".
  folder = WithTrailingDelimiter(folder);
  for (int i = 0; i < LstBx->count(); ++i)
    if (QToAnsi(LstBx->item(i)->data(Qt::UserRole).toString()) == folder) {
      LstBx->setCurrentRow(i);
      DelBtn->setEnabled(true);
      return;
    }
  // The folders must be read out before the list box is cleared, as it is their only store. The
  // rebuild puts the new folder in its sorted place and selects it.
  std::vector<AnsiString> folders = Folders();
  folders.push_back(folder);
  folders = SortedFolders(folders);
  LstBx->clear();
  for (const AnsiString& f : folders) {
    auto* item = new QListWidgetItem(AnsiToQ(FolderDisplayText(f)), LstBx);
    item->setData(Qt::UserRole, AnsiToQ(f));
    if (f == folder) LstBx->setCurrentItem(item);
  }
  DelBtn->setEnabled(true);
}

void TEdtFldrHistoryLstFrm::DelBtnClick() {
  const int row = LstBx->currentRow();
  if (row < 0) return;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete LstBx->takeItem(row);
  // The selection moves to the folder that took the removed one's place, or to the new last one:
  // removing row 3 of 4 selects row 2.
  if (LstBx->count() > 0) LstBx->setCurrentRow(std::min(row, LstBx->count() - 1));
  DelBtn->setEnabled(LstBx->count() > 0);
}

std::vector<AnsiString> TEdtFldrHistoryLstFrm::Folders() const {
  std::vector<AnsiString> folders;
  for (int i = 0; i < LstBx->count(); ++i) folders.push_back(QToAnsi(LstBx->item(i)->data(Qt::UserRole).toString()));
  return folders;
}

bool EditFolderHistory(TFileList& list, QWidget* parent) {
  TEdtFldrHistoryLstFrm form(parent);
  form.Fill(list);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  // The history takes the form's sorted order in place of the order it had before, even if the
  // user changed nothing and pressed OK.
  list.Items = form.Folders();
  list.Locked = form.LockChkBx->isChecked();
  return true;
}
