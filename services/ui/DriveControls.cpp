#include "services/ui/DriveControls.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QApplication>
#include <QPainter>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "platform/Shell.h"
#include "services/InstallRecords.h"

namespace {

constexpr int PathRole = Qt::UserRole + 1;
constexpr int IndentRole = Qt::UserRole + 2;

bool IsFolder(const AnsiString& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

AnsiString Trimmed(AnsiString path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

QString ToQ(const AnsiString& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Indents each row by its level.
class TFolderDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    o.rect.adjust(index.data(IndentRole).toInt(), 0, 0, 0);
    QStyledItemDelegate::paint(painter, o, index);
  }
};

}  // namespace

std::vector<TDriveInfo> ListMountedDrives() {
  std::vector<TDriveInfo> drives;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    TDriveInfo d;
    d.Root = volume.rootPath().toStdString();
    const AnsiString fs = volume.fileSystemType().toStdString();
    d.CdRom = fs == "iso9660" || fs == "udf";
    const platform::TDriveType type = platform::DriveTypeOfFileSystem(fs);
    if (type == platform::TDriveType::RamDisk) continue;
    d.Label = volume.name().toStdString();
    d.Removable = IsRemovableDrive(d.Root);
    drives.push_back(std::move(d));
  }
  std::sort(drives.begin(), drives.end(), [](const TDriveInfo& a, const TDriveInfo& b) { return a.Root < b.Root; });
  return drives;
}

std::function<std::vector<TDriveInfo>()> DriveLister = ListMountedDrives;

AnsiString DriveOfPath(const AnsiString& path, const std::vector<TDriveInfo>& drives) {
  AnsiString best;
  for (const TDriveInfo& d : drives) {
    const AnsiString root = Trimmed(d.Root);
    const bool above = root == "/" || path == root || path.compare(0, root.size() + 1, root + "/") == 0;
    if (above && (best.empty() || root.size() > best.size())) best = root;
  }
  return best.empty() ? AnsiString("/") : best;
}

// ---------------------------------------------------------------------------------------------
// The drive box

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (index >= 0) SetDrive(itemData(index).toString().toStdString());
  });
}

void TDriveComboBox::SetDirList(TDirectoryListBox* list) {
  if (dirList_ != nullptr) dirList_->DriveCombo = nullptr;
  dirList_ = list;
  if (dirList_ != nullptr) dirList_->DriveCombo = this;
}

AnsiString TDriveComboBox::CurrentDriveMask(std::vector<TDriveInfo>* drives) {
  const std::vector<TDriveInfo> all = DriveLister();
  AnsiString mask;
  for (const TDriveInfo& d : all) mask += d.Root + "\n";
  if (drives != nullptr) *drives = all;
  return mask;
}

void TDriveComboBox::BuildList() {
  const QSignalBlocker block(this);
  clear();
  std::vector<TDriveInfo> all;
  mask_ = CurrentDriveMask(&all);
  drives_.clear();
  const QIcon fixed = style()->standardIcon(QStyle::SP_DriveHDIcon);
  const QIcon removable = style()->standardIcon(QStyle::SP_DriveFDIcon);
  for (const TDriveInfo& d : all) {
    if (d.CdRom) continue;
    if ((Filter == 1 && d.Removable) || (Filter == 2 && !d.Removable)) continue;
    drives_.push_back(d);
    const AnsiString text = d.Root + (d.Label.empty() ? AnsiString() : "  [" + d.Label + "]");
    addItem(d.Removable ? removable : fixed, ToQ(text), ToQ(d.Root));
  }
  const int index = findData(ToQ(drive_));
  setCurrentIndex(index);
}

void TDriveComboBox::SetDrive(const AnsiString& root) {
  if (currentIndex() >= 0 && root == drive_) return;
  drive_ = root;
  {
    const QSignalBlocker block(this);
    setCurrentIndex(findData(ToQ(root)));
  }
  if (dirList_ != nullptr) dirList_->SetDrive(root);
  emit Changed();
}

// ---------------------------------------------------------------------------------------------
// The folder list

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new TFolderDelegate(this));
  connect(this, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { SetDirectory(item->data(PathRole).toString().toStdString()); });
}

AnsiString TDirectoryListBox::DriveOf(const AnsiString& path) const {
  return DriveOfPath(path, DriveCombo != nullptr && DriveCombo->DriveCount() > 0 ? DriveCombo->Drives() : DriveLister());
}

void TDirectoryListBox::SetDrive(const AnsiString& root) {
  if (root.empty() || (!directory_.empty() && DriveOf(directory_) == root)) return;
  const AnsiString programFiles = Trimmed(ProgramFilesFolder);
  if (!programFiles.empty() && DriveOf(programFiles) == root) {
    const AnsiString own = programFiles + "/" + platform::ProgramFolderName;
    directory_ = IsFolder(own) ? own : programFiles;
  } else {
    AnsiString same;
    if (!directory_.empty()) {
      const AnsiString oldRoot = DriveOf(directory_);
      const AnsiString rest = directory_.substr(oldRoot == "/" ? 0 : oldRoot.size());
      same = (root == "/" ? AnsiString() : root) + rest;
    }
    directory_ = !same.empty() && IsFolder(same) ? same : root;
  }
  if (!updating_) {
    BuildList();
    emit Changed();
  }
}

void TDirectoryListBox::SetDirectory(const AnsiString& path) {
  AnsiString folder = Trimmed(path);
  if (folder.empty() || folder == directory_) return;
  const AnsiString root = DriveOf(folder);
  while (!IsFolder(folder) && folder.size() > root.size()) {
    const std::size_t slash = folder.find_last_of('/');
    folder = slash == 0 || slash == AnsiString::npos ? AnsiString("/") : folder.substr(0, slash);
  }
  if (folder.size() < root.size()) folder = root;
  const AnsiString oldRoot = directory_.empty() ? AnsiString() : DriveOf(directory_);
  directory_ = folder;
  if (oldRoot != root) {
    updating_ = true;
    if (DriveCombo != nullptr) DriveCombo->SetDrive(root);
    updating_ = false;
  }
  BuildList();
  emit Changed();
}

AnsiString TDirectoryListBox::ItemPath(int row) const {
  const QListWidgetItem* it = item(row);
  return it == nullptr ? AnsiString() : it->data(PathRole).toString().toStdString();
}

void TDirectoryListBox::BuildList() {
  const QSignalBlocker block(this);
  clear();
  if (directory_.empty()) return;
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  const AnsiString root = DriveOf(directory_);
  // The folders of the path, the drive's root first.
  std::vector<AnsiString> path{root};
  for (std::size_t pos = root == "/" ? 1 : root.size() + 1; pos < directory_.size();) {
    std::size_t end = directory_.find('/', pos);
    if (end == AnsiString::npos) end = directory_.size();
    path.push_back(directory_.substr(0, end));
    pos = end + 1;
  }
  int level = 0;
  for (const AnsiString& folder : path) {
    const AnsiString name = level == 0 ? folder : folder.substr(folder.find_last_of('/') + 1);
    auto* item = new QListWidgetItem(open, ToQ(name));
    item->setData(PathRole, ToQ(folder));
    item->setData(IndentRole, 3 + 12 * level);
    addItem(item);
    ++level;
  }
  std::vector<AnsiString> subs;
  if (DIR* dir = ::opendir(directory_.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      const AnsiString name = e->d_name;
      if (name == "." || name == ".." || name.empty()) continue;
      if (IsFolder(directory_ + "/" + name)) subs.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(subs.begin(), subs.end());
  const AnsiString base = directory_ == "/" ? AnsiString() : directory_;
  for (const AnsiString& name : subs) {
    auto* item = new QListWidgetItem(closed, ToQ(name));
    item->setData(PathRole, ToQ(base + "/" + name));
    item->setData(IndentRole, 3 + 12 * level);
    addItem(item);
  }
  setCurrentRow(static_cast<int>(path.size()) - 1);
}
