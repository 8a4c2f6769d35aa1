/*
 * Fills a side panel page with a tree of clip folders, a list of the chosen folder's clips and a
 * preview of the chosen clip. Choosing another folder refills the list and then takes the same
 * step as choosing a clip: store its path in the options, renew the preview if the path has
 * changed, lay the page out. Folders are looked up by the path kept in the tree item, clips by
 * that path plus the file name kept in the list item. Thumbnails missing from the shared cache are
 * drawn later, a few per tick of a timer that stops itself.
 */
#include "docmanager/ui/ClipLibraryPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>

#include <sys/stat.h>

#include "dialogs/FilePreview.h"
#include "services/ui/SmallDialogs.h"
#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "document/ShellServices.h"
#include "document/Pictures.h"
#include "foundation/Files.h"
#include "foundation/Options.h"
#include "pictures/Resample.h"
#include "platform/Clipboard.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/ProgramParts.h"
#include "view/ui/DocPreviewer.h"

namespace {

// Tree items keep the folder's whole path under this role, list items the bare file name. The next
// number up is taken too: BuildSomeThumbnails marks clips it could not draw with kFolderRole + 1.
constexpr int kFolderRole = Qt::UserRole + 1;
constexpr int kTitleRole = Qt::UserRole + 3;  // the clip's whole name in list mode
constexpr const char* kNoClips = "(No clips in this folder)";
constexpr const char* kNone = "(None)";
// Thumbnails built in one idle slice.
constexpr int kThumbnailsPerSlice = 8;

QImage ToImage(const TBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  // Format_RGB32 expects its top byte to be 0xFF, hence the mask put over each colour.
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) image.setPixel(x, y, 0xFF000000u | bitmap.PixelColor(x, y));
  return image;
}

// Drops folder and extension: "Images/Star.bmp" gives "Star".
AnsiString TitleOf(const AnsiString& name) { return RemoveFileExt(ExtractFileName(name)); }

// Goes by the extension alone, without opening the file; reading the picture can still fail later.
bool IsPictureName(const AnsiString& name) { return PictureTypeOfExtension(name) != pftNone; }

// The result may be null. Code here tests for that before writing, and when reading takes
// thumbnails, preview and dragging as switched on.
TOptions* Opts() { return Options(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The list

void TClipListBox::keyPressEvent(QKeyEvent* event) {
  // Only a plain Delete is taken; with a modifier held the key goes on to the list's own handling.
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    if (RunCommand) RunCommand(cmDeleteClip);
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void TClipListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  // A double click on the empty space beside or below the clips hits no item and inserts nothing.
  if (itemAt(event->position().toPoint()) != nullptr && RunCommand) RunCommand(cmInsertClip);
}

void TClipListBox::mousePressEvent(QMouseEvent* event) {
  // The clip under the pointer becomes current first, so that a command chosen next works on the
  // clip that was clicked and not on the one selected before.
  if (event->button() == Qt::RightButton) {
    setFocus();
    if (QListWidgetItem* item = itemAt(event->position().toPoint())) setCurrentItem(item);
  }
  if (event->button() == Qt::LeftButton) {
    pressPoint_ = event->position().toPoint();
    pressed_ = true;
  }
  QListWidget::mousePressEvent(event);
}

void TClipListBox::mouseMoveEvent(QMouseEvent* event) {
  const TOptions* o = Options();
  const bool dragOn = o == nullptr || o->Edit.DragDrop;
  // The drag starts once the pointer has really moved away from where the button went down.
  if (pressed_ && (event->buttons() & Qt::LeftButton) && dragOn &&
      (event->position().toPoint() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
    // Cleared before StartDrag, which stays in the drag until the drop: one press starts one drag
    // at most. The row that stands for an empty folder is disabled and cannot be dragged.
    pressed_ = false;
    if (StartDrag && currentItem() != nullptr && (currentItem()->flags() & Qt::ItemIsEnabled)) StartDrag();
    return;
  }
  QListWidget::mouseMoveEvent(event);
}

// ---------------------------------------------------------------------------------------------
// The page

TClipLibPanel::TClipLibPanel(QWidget* parent) : TSidePanelPage(parent) {
  setFont(QFont(QStringLiteral("Arial"), font().pointSize()));
  QFont bold = font();
  bold.setBold(true);
  foldersLabel_ = new QLabel(QStringLiteral("Clip folders:"), this);
  foldersLabel_->setFont(bold);
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  clipsLabel_ = new QLabel(QStringLiteral("Clips:"), this);
  clipsLabel_->setFont(bold);
  thumbnails_ = new QCheckBox(QStringLiteral("Thumbnails"), this);
  list_ = new TClipListBox(this);
  list_->setUniformItemSizes(true);
  // Long names lose their end to "..." here (ElideClipNames), not to the view.
  list_->setTextElideMode(Qt::ElideNone);
  list_->RunCommand = [](int command) { CommandManager().Execute(command); };
  list_->StartDrag = [this] {
    ShellServices().RequestUIUpdate();
    auto* data = new QMimeData;
    const std::vector<std::string> mimes =
        platform::MimeTypesOfFormat(platform::RegisterClipboardFormat(platform::ClipLibraryFormatName()));
    // The format carries nothing: the drop takes the clip selected here.
    if (!mimes.empty()) data->setData(QString::fromStdString(mimes[0]), QByteArray());
    // The drag takes over the mime data, and Qt deletes the drag object after use, so neither is
    // deleted here. exec returns only when the drop or a cancel has ended the drag.
    auto* drag = new QDrag(list_);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
  };
  previewArea_ = new QWidget(this);
  showPreview_ = new QCheckBox(QStringLiteral("Show preview"), previewArea_);
  previewScroll_ = new QScrollArea(previewArea_);
  previewImage_ = new QLabel;
  previewImage_->setAlignment(Qt::AlignCenter);
  // The label was made without a parent; from here the scroll area owns it.
  previewScroll_->setWidget(previewImage_);
  previewScroll_->setWidgetResizable(true);
  // Lets eventFilter see double clicks on the picture, which a plain label gives no signal for.
  previewImage_->installEventFilter(this);
  previewButton_ = new QToolButton(previewArea_);
  previewButton_->setToolTip(QStringLiteral("Preview"));
  if (ToolbarManagerSlot.IsRegistered()) previewButton_->setIcon(ToolbarManager().CommandIcon(cmPrintPreview));
  // Without a registered toolbar manager, or when it has no icon for the command, the button would
  // be blank, so it gets a text.
  if (previewButton_->icon().isNull()) previewButton_->setText(QStringLiteral("..."));
  previewButton_->setAutoRaise(true);
  connect(previewButton_, &QToolButton::clicked, this, [this] { ShowFullPreview(); });

  // eventsEnabled_ is off while Rescan and FolderSelected change the tree or list, so the signals
  // these changes fire do not start the selection steps on half-filled widgets.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] {
    if (eventsEnabled_) FolderSelected();
  });
  connect(list_, &QListWidget::currentRowChanged, this, [this] {
    if (eventsEnabled_) SelectionChanged();
  });
  // The clicked signal comes only from the user. FillClipList sets this box with setChecked, which
  // does not fire it, so the refill below cannot call itself again.
  connect(thumbnails_, &QCheckBox::clicked, this, [this](bool on) {
    if (TOptions* o = Opts()) o->ClipLib.Thumbnails = on;
    // Refilling clears the list and its current row; the number is kept to select the same clip
    // afterwards, since the folder and its order stay the same.
    const int row = list_->currentRow();
    FillClipList();
    if (row >= 0 && row < list_->count()) list_->setCurrentRow(row);
    DoLayout();
  });
  connect(showPreview_, &QCheckBox::clicked, this, [this](bool on) {
    if (TOptions* o = Opts()) o->ClipLib.Preview = on;
    // Forgets the last preview so the clip is drawn anew when the box is ticked. When it is
    // unticked the name stays empty, as RefreshPreview returns before setting it.
    previewedFile_.clear();
    RefreshPreview();
    DoLayout();
  });
  // An interval of 0 fires whenever the event loop has nothing else waiting, so the page still
  // answers between slices.
  thumbnailTimer_.setInterval(0);
  connect(&thumbnailTimer_, &QTimer::timeout, this, [this] { BuildSomeThumbnails(); });
}

TClipLibPanel::~TClipLibPanel() = default;

bool TClipLibPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == previewImage_ && event->type() == QEvent::MouseButtonDblClick) {
    ShowFullPreview();
    return true;
  }
  return TSidePanelPage::eventFilter(watched, event);
}

// Null when no tree item is current, the library has no root or the path is no longer found. The
// lookup is made afresh on each call, so no folder pointer has to outlive a rescan.
TClipLibFolder* TClipLibPanel::GetSelectedFolder() {
  QTreeWidgetItem* item = tree_->currentItem();
  if (item == nullptr || ProgramClipLibrary().Root() == nullptr) return nullptr;
  return ProgramClipLibrary().Root()->FindByPath(item->data(0, kFolderRole).toString().toStdString());
}

void TClipLibPanel::RefreshPage(TSidePanelRefresh&) {
  // The rescan has to come before SelectionChanged. That call overwrites RecentClip with the clip
  // selected in the list, and the name SetCurrentClip left there would be lost before Rescan could
  // select it.
  if (changed_) {
    changed_ = false;
    Rescan();
  }
  SelectionChanged();
}

void TClipLibPanel::Rescan() {
  TClipLibrary& library = ProgramClipLibrary();
  // Copied as text before the library is rescanned, because the folder object may not survive
  // that.
  const AnsiString selected = GetSelectedFolder() != nullptr ? GetSelectedFolder()->Path : AnsiString();
  const int r = library.Rescan(&ProgramPreviewCache());
  eventsEnabled_ = false;
  const TOptions* o = Options();
  const AnsiString recent = o != nullptr ? o->ClipLib.RecentClip : AnsiString();
  const AnsiString recentFolder = ExtractFilePath(recent);
  // A result of 2 rebuilds the tree in any case. With 1 it is rebuilt only if the recent clip lies
  // in another folder than the selected one: "A/" selected and "B/x.txt" recent moves the
  // selection to "B/". With 0 the tree is left alone unless it is still empty.
  if (r == 2 || (r == 1 && !selected.empty() && !SameTextIgnoreCase(selected, recentFolder)) || tree_->topLevelItemCount() == 0)
    RebuildTree();
  if (r != 0 || list_->count() == 0) {
    FillClipList();
    const AnsiString name = ExtractFileName(recent);
    // Row 0 is the fallback when the recent clip is not in this folder.
    int row = 0;
    for (int i = 0; i < list_->count(); ++i)
      if (list_->item(i)->data(kFolderRole).toString().toStdString() == name) row = i;
    // An empty folder has one disabled row with a message; it must not become the current clip.
    if (list_->count() > 0 && (list_->item(0)->flags() & Qt::ItemIsEnabled)) list_->setCurrentRow(row);
  }
  eventsEnabled_ = true;
}

void TClipLibPanel::AddNode(TClipLibFolder& folder, QTreeWidgetItem* parent) {
  auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
  item->setText(0, QString::fromStdString(folder.Name));
  item->setData(0, kFolderRole, QString::fromStdString(folder.Path));
  item->setIcon(0, QFileIconProvider().icon(QFileIconProvider::Folder));
  // RebuildTree uses this link to get from a folder found by path to its tree item. The tree owns
  // the item.
  folder.TreeNode = item;
  for (auto& sub : folder.SubFolders) AddNode(*sub, item);
}

void TClipLibPanel::RebuildTree() {
  // Deletes the items that the folders' TreeNode links point to; the links are good again only
  // after AddNode has gone through the folders.
  tree_->clear();
  TClipLibFolder* root = ProgramClipLibrary().Root();
  if (root == nullptr) return;
  AddNode(*root, nullptr);
  const TOptions* o = Options();
  TClipLibFolder* folder = o != nullptr ? root->FindByPath(ExtractFilePath(o->ClipLib.RecentClip)) : nullptr;
  if (folder == nullptr) folder = root;
  auto* node = static_cast<QTreeWidgetItem*>(folder->TreeNode);
  tree_->setCurrentItem(node);
  node->setExpanded(true);
  // Recorded here because the signal of setCurrentItem is ignored during a rescan. FolderSelected
  // then knows this folder as the one already shown.
  currentFolder_ = folder->Path;
}

QIcon TClipLibPanel::IconOf(const AnsiString& fileName) {
  const AnsiString name = ExtractFileName(fileName);
  // Takes what is left of the name after its part without extension: for "Photo.ICO" that part has
  // 5 characters, leaving ".ICO", and the loop makes it ".ico". So "a.TXT" and "b.txt" share one
  // cache entry.
  AnsiString extension = name.substr(RemoveFileExt(name).size());
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // An icon file shows itself; every other file shares the icon of its extension.
  const AnsiString key = extension == ".ico" ? fileName : extension;
  auto it = icons_.find(key);
  if (it != icons_.end()) return it->second;
  QIcon icon = extension == ".ico" ? QIcon(QString::fromStdString(fileName))
                                   : QFileIconProvider().icon(QFileInfo(QString::fromStdString(fileName)));
  if (icon.isNull()) icon = QFileIconProvider().icon(QFileIconProvider::File);
  icons_.emplace(key, icon);
  return icon;
}

void TClipLibPanel::FillClipList() {
  TClipLibFolder* folder = GetSelectedFolder();
  const bool hasClips = folder != nullptr && !folder->Files.empty();
  const bool special = folder != nullptr && (folder->IsInImages() || folder->IsInSymbols());
  const TOptions* o = Options();
  // Thumbnails need all three: the option, a folder within Images or Symbols, and at least one
  // clip. Any other case gives the plain list with file icons.
  thumbnailMode_ = (o == nullptr || o->ClipLib.Thumbnails) && special && hasClips;
  thumbnails_->setVisible(special && hasClips);
  thumbnails_->setChecked(o == nullptr || o->ClipLib.Thumbnails);
  const bool symbols = folder != nullptr && folder->IsInSymbols();
  list_->clear();
  if (thumbnailMode_) {
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(QSize(ThumbnailCell, ThumbnailCell));
    list_->setGridSize(QSize(symbols ? 35 : 50, symbols ? 34 : 42));
    list_->setMovement(QListView::Static);
    list_->setResizeMode(QListView::Adjust);
  } else {
    list_->setViewMode(QListView::ListMode);
    list_->setIconSize(QSize(16, 16));
    // An empty size switches off the grid that an earlier thumbnail filling may have set.
    list_->setGridSize(QSize());
  }
  if (!hasClips) {
    auto* item = new QListWidgetItem(QString::fromUtf8(kNoClips), list_);
    // The missing enabled flag is how CurrentClip, the drag and the code that selects a row tell
    // this message from a real clip.
    item->setFlags(Qt::NoItemFlags);
    list_->setEnabled(false);
    // A timer left from the previous folder would find no files to draw for this row.
    thumbnailTimer_.stop();
    return;
  }
  list_->setEnabled(true);
  TInlinePreviewCache& cache = ProgramPreviewCache();
  bool pending = false;
  for (const TClipFile& file : folder->Files) {
    const AnsiString path = folder->Path + file.Name;
    auto* item = new QListWidgetItem(list_);
    item->setData(kFolderRole, QString::fromStdString(file.Name));
    const QString title = QString::fromStdString(TitleOf(file.Name));
    item->setToolTip(title);
    if (thumbnailMode_) {
      // Only previews already in the cache are fetched here. The others start as white squares for
      // the timer to fill, so opening a large folder does not wait for every clip to be read.
      if (cache.IsCached(path)) {
        TBitmap bitmap;
        cache.GetPreview(path, *folder, bitmap);
        item->setIcon(QIcon(QPixmap::fromImage(ToImage(bitmap))));
        if (IsPictureName(file.Name))
          item->setToolTip(QString::fromStdString(cache.GetPreviewHint(path)).replace('\r', '\n'));
      } else {
        QImage white(ThumbnailCell, ThumbnailCell, QImage::Format_RGB32);
        white.fill(Qt::white);
        item->setIcon(QIcon(QPixmap::fromImage(white)));
        pending = true;
      }
    } else {
      item->setData(kTitleRole, title);
      item->setIcon(IconOf(path));
    }
  }
  if (pending) thumbnailTimer_.start();
  else thumbnailTimer_.stop();
  // The new items have no text yet. Resetting the width makes ElideClipNames set it even if the
  // list is as wide as before.
  elidedWidth_ = -1;
  ElideClipNames();
}

// Cuts from the end until the text and its dots fit. With every character 10 pixels wide and a
// room of 80, "Butterfly" (90) becomes "Butte..." (80). If not even the dots fit, they are
// returned alone.
QString ElideClipName(const QString& name, const QFontMetrics& metrics, int room) {
  if (metrics.horizontalAdvance(name) <= room) return name;
  QString text = name;
  while (!text.isEmpty() && metrics.horizontalAdvance(text + QStringLiteral("...")) > room) text.chop(1);
  return text + QStringLiteral("...");
}

void TClipLibPanel::ElideClipNames() {
  // Thumbnails carry no names, and a disabled list holds just the message for an empty folder,
  // which has no stored title and would be blanked.
  if (thumbnailMode_ || !list_->isEnabled()) return;
  // The names are drawn from x 22 of the cell (icon first); the scroll bar takes its share.
  int room = list_->viewport()->width() - 22;
  // DoLayout calls this each time, so the measuring is skipped while the width is unchanged.
  if (room == elidedWidth_) return;
  elidedWidth_ = room;
  const QFontMetrics metrics(list_->font());
  for (int i = 0; i < list_->count(); ++i) {
    QListWidgetItem* item = list_->item(i);
    const QString title = item->data(kTitleRole).toString();
    const QString shown = ElideClipName(title, metrics, room);
    item->setText(shown);
    // The hint shows the whole name only when it does not fit.
    item->setToolTip(shown == title ? QString() : title);
  }
}

void TClipLibPanel::BuildSomeThumbnails() {
  TClipLibFolder* folder = GetSelectedFolder();
  // One row per file is expected. If the counts differ, the list no longer matches the folder, and
  // drawing stops until the next filling starts the timer again.
  if (!thumbnailMode_ || folder == nullptr || list_->count() != static_cast<int>(folder->Files.size())) {
    thumbnailTimer_.stop();
    return;
  }
  TInlinePreviewCache& cache = ProgramPreviewCache();
  int built = 0;
  for (int i = 0; i < list_->count() && built < kThumbnailsPerSlice; ++i) {
    const AnsiString name = list_->item(i)->data(kFolderRole).toString().toStdString();
    const AnsiString path = folder->Path + name;
    // Each slice walks from the top and passes over finished and failed rows without counting
    // them. Twenty missing thumbnails take slices of 8, 8 and 4; the next one builds none and
    // stops the timer.
    if (cache.IsCached(path) || list_->item(i)->data(kFolderRole + 1).toBool()) continue;
    TBitmap bitmap;
    // A clip that cannot be drawn keeps its white square until the next filling.
    if (cache.GetPreview(path, *folder, bitmap)) {
      list_->item(i)->setIcon(QIcon(QPixmap::fromImage(ToImage(bitmap))));
      if (IsPictureName(name)) list_->item(i)->setToolTip(QString::fromStdString(cache.GetPreviewHint(path)).replace('\r', '\n'));
    } else {
      // Without this mark the same clip would be tried in every slice, and the count would never
      // fall to 0 to stop the timer.
      list_->item(i)->setData(kFolderRole + 1, true);
    }
    ++built;
  }
  if (built == 0) thumbnailTimer_.stop();
}

// Runs the slices at once instead of waiting for the event loop. It ends because
// BuildSomeThumbnails stops the timer when nothing is left to do.
void TClipLibPanel::BuildPendingThumbnails() {
  while (thumbnailTimer_.isActive()) BuildSomeThumbnails();
}

void TClipLibPanel::FolderSelected() {
  TClipLibFolder* folder = GetSelectedFolder();
  // Selecting the folder already shown keeps the list and its current clip.
  if (folder == nullptr || folder->Path == currentFolder_) return;
  // With the signals held back, SelectionChanged runs once, at the end, when the list and
  // currentFolder_ agree.
  eventsEnabled_ = false;
  FillClipList();
  if (list_->count() > 0 && (list_->item(0)->flags() & Qt::ItemIsEnabled)) list_->setCurrentRow(0);
  currentFolder_ = folder->Path;
  eventsEnabled_ = true;
  SelectionChanged();
}

void TClipLibPanel::SelectionChanged() {
  // With no clip selected this stores an empty path.
  if (TOptions* o = Opts()) o->ClipLib.RecentClip = CurrentClip();
  const TOptions* o = Options();
  showPreview_->setChecked(o == nullptr || o->ClipLib.Preview);
  // The file is read only when another clip is selected. The layout is redone regardless, as the
  // folder decides which parts are visible.
  if (CurrentClip() != previewedFile_) RefreshPreview();
  DoLayout();
}

TRect ClipPreviewContentRect(const TBitmap& bitmap, std::uint32_t background) {
  TRect r{0, 0, bitmap.Width(), bitmap.Height()};
  auto rowBlank = [&](int y) {
    for (int x = r.left + 5; x < r.right - 5; ++x)
      if (bitmap.PixelColor(x, y) != background) return false;
    return true;
  };
  // Reads r as it stands at the time: rows are trimmed first, so columns are tested only over the
  // height that remains.
  auto columnBlank = [&](int x) {
    for (int y = r.top + 5; y < r.bottom - 5; ++y)
      if (bitmap.PixelColor(x, y) != background) return false;
    return true;
  };
  while (r.bottom - r.top > 10 && rowBlank(r.top + 5)) ++r.top;
  while (r.bottom - r.top > 10 && rowBlank(r.bottom - 1 - 5)) --r.bottom;
  while (r.right - r.left > 10 && columnBlank(r.left + 5)) ++r.left;
  while (r.right - r.left > 10 && columnBlank(r.right - 1 - 5)) --r.right;
  return r;
}

namespace {

// A document clip in a previewer's document of its own: no question, no message, nothing
// too large.
bool LoadClipDocument(TDocPreviewer& previewer, const AnsiString& fileName, std::uint64_t maxSize) {
  struct stat st{};
  // Checked before loading: a missing file, a folder or other special file, and one over the limit
  // are refused unread.
  if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > maxSize)
    return false;
  auto doc = std::make_unique<TDoc>(true);
  // Set before the load, since it has to hold while the file is being read.
  doc->SetFlag(dsNoLoadQuestions, true);
  if (!LoadDocumentForPreview(*doc, fileName) || doc->ParCount() == 0) return false;
  // Handed over only after a successful load with at least one paragraph; otherwise the previewer
  // stays as it was and the document is freed on return.
  previewer.Doc = std::move(doc);
  previewer.Loaded = true;
  return true;
}

// The first page of a document clip; false when it cannot be read.
bool DrawClipFirstPage(const AnsiString& fileName, std::uint64_t maxSize, TBitmap& page) {
  TDocPreviewer previewer;
  if (!LoadClipDocument(previewer, fileName, maxSize)) return false;
  // The drawing gets the screen's size as its bounds, or 1024 by 768 when there is no screen.
  const QSize screen = QGuiApplication::primaryScreen() != nullptr ? QGuiApplication::primaryScreen()->size() : QSize(1024, 768);
  return previewer.DrawFirstPage(page, screen.width(), screen.height()) && !page.Empty();
}

}  // namespace

// If loaded is given, it receives the picture or page at full size, before scaling or cropping. It
// stays untouched when nothing could be read or when only a thumbnail is shown.
void TClipLibPanel::RefreshPreview(TBitmap* loaded) {
  const TOptions* o = Options();
  const bool on = o == nullptr || o->ClipLib.Preview;
  if (!on) return;
  // Set before anything is read, so a clip that fails is not read again at each refresh while it
  // stays selected. It then shows "(None)" and previewShown_ stays false.
  previewedFile_ = CurrentClip();
  previewShown_ = false;
  previewImage_->setPixmap(QPixmap());
  previewImage_->setText(QString::fromUtf8(kNone));
  TClipLibFolder* folder = GetSelectedFolder();
  if (previewedFile_.empty() || folder == nullptr) return;
  // Never below 38 by 38, even before the area has been laid out, so the divisions below have a
  // usable size.
  const QSize room = previewScroll_->viewport()->size().expandedTo(QSize(40, 40)) - QSize(2, 2);
  if (IsPictureName(previewedFile_)) {
    TBitmap full;
    if (!ReadClipPicture(previewedFile_, ProgramPreviewCache().MaxFileSize, full)) return;
    if (full.Width() > room.width() || full.Height() > room.height()) {
      // The larger ratio wins, so both sides fit: 400 by 100 in a room of 200 by 90 gives 2 and
      // 1.11, hence 200 by 50. A very thin picture still keeps 2 pixels per side.
      const double s = std::max(static_cast<double>(full.Width()) / room.width(), static_cast<double>(full.Height()) / room.height());
      TBitmap scaled(std::max(2, static_cast<int>(full.Width() / s)), std::max(2, static_cast<int>(full.Height() / s)), 24);
      ResampleBitmap(full, scaled);
      previewImage_->setPixmap(QPixmap::fromImage(ToImage(scaled)));
    } else {
      previewImage_->setPixmap(QPixmap::fromImage(ToImage(full)));
    }
    previewShown_ = true;
    if (loaded != nullptr) *loaded = full;
    return;
  }
  // A document clip of "Images" or "Symbols" shows its thumbnail.
  if (folder->IsInImages() || folder->IsInSymbols()) {
    TBitmap bitmap;
    if (ProgramPreviewCache().GetPreview(previewedFile_, *folder, bitmap)) {
      previewImage_->setPixmap(QPixmap::fromImage(ToImage(bitmap)));
      previewShown_ = true;
    }
    return;
  }
  // Any other its first page, cropped to what it holds and cut to the room there is.
  TBitmap page;
  if (!DrawClipFirstPage(previewedFile_, ProgramPreviewCache().MaxFileSize, page)) return;
  // The top left pixel is taken as the page's background colour.
  const TRect content = ClipPreviewContentRect(page, page.PixelColor(0, 0));
  const QSize roomLeft = previewScroll_->viewport()->size().expandedTo(QSize(14, 14)) - QSize(4, 4);
  // A page is cut, not scaled: content of 300 by 400 in a room of 200 by 90 shows its top left 200
  // by 90.
  const int width = std::min(content.Width(), roomLeft.width());
  const int height = std::min(content.Height(), roomLeft.height());
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, 0xFF000000u | page.PixelColor(content.left + x, content.top + y));
  previewImage_->setPixmap(QPixmap::fromImage(image));
  previewShown_ = true;
  if (loaded != nullptr) *loaded = page;
}

void TClipLibPanel::ShowFullPreview() {
  // With the preview off it is rendered once as if it were on. A clip read for the preview
  // here is shown from what was read; a thumbnail or an earlier preview is read again.
  TBitmap bitmap;
  if (TOptions* o = Opts(); o != nullptr && !o->ClipLib.Preview) {
    // RefreshPreview does nothing while the option is off, so it is on for just this call.
    o->ClipLib.Preview = true;
    RefreshPreview(&bitmap);
    o->ClipLib.Preview = false;
  } else if (previewedFile_ != CurrentClip()) {
    RefreshPreview(&bitmap);
  }
  // A clip that could not be previewed opens no window.
  if (!previewShown_ || previewedFile_.empty()) return;
  const bool picture = IsPictureName(previewedFile_);
  if (bitmap.Empty()) {
    const bool read = picture ? ReadClipPicture(previewedFile_, ProgramPreviewCache().MaxFileSize, bitmap)
                              : DrawClipFirstPage(previewedFile_, ProgramPreviewCache().MaxFileSize, bitmap);
    if (!read) return;
  }
  ShowPicturePreview(bitmap, previewedFile_, picture);
}

void TClipLibPanel::DoLayout() {
  const int w = width(), h = height();
  foldersLabel_->setGeometry(2, 0, w - 4, 17);
  const int treeHeight = h * 26 / 100;
  tree_->setGeometry(2, 17, w - 4, treeHeight);
  // The 39 is the 17 of the upper label, the 20 between tree and list, and 2 at the bottom. At
  // height 600 the tree gets 156 and 405 remain; with the preview on, the list starts at 193 and
  // gets 283, and the preview area runs from 479 to 596.
  int d = h - 39 - treeHeight;
  TClipLibFolder* folder = GetSelectedFolder();
  const TOptions* o = Options();
  const bool previewOn = o == nullptr || o->ClipLib.Preview;
  const bool hasClips = folder != nullptr && !folder->Files.empty();
  const bool symbolThumbs = folder != nullptr && folder->IsInSymbols() && (o == nullptr || o->ClipLib.Thumbnails);
  // The preview gives way when fewer than 190 pixels remain, when the folder is empty and when
  // Symbols are shown as thumbnails.
  const bool preview = d >= 190 && (tree_->topLevelItemCount() == 0 || (hasClips && !symbolThumbs));
  // With the preview off, a strip of 21 stays for the check box that turns it on again.
  const int areaHeight = previewOn ? 117 : 21;
  if (preview) d -= areaHeight + 5;
  const int listTop = 17 + treeHeight + 20;
  // In a very low panel the height left over can be negative, and the list then gets 0.
  list_->setGeometry(2, listTop, w - 4, std::max(0, d));
  clipsLabel_->setGeometry(2, listTop - 17, 60, 17);
  const int boxWidth = thumbnails_->sizeHint().width();
  thumbnails_->setGeometry(w - boxWidth - 2, listTop - 17, boxWidth, 17);
  previewArea_->setVisible(preview);
  previewArea_->setGeometry(2, listTop + std::max(0, d) + 3, w - 4, areaHeight);
  showPreview_->setGeometry(0, 1, showPreview_->sizeHint().width(), 18);
  previewButton_->setGeometry(w - 4 - 18, 0, 18, 18);
  previewButton_->setVisible(hasClips);
  previewScroll_->setGeometry(0, 21, w - 4, 117 - 21);
  previewScroll_->setVisible(previewOn);
  // Comes last, as it measures the list at its new width.
  ElideClipNames();
}

void TClipLibPanel::resizeEvent(QResizeEvent* event) {
  TSidePanelPage::resizeEvent(event);
  DoLayout();
}

// Empty when there is no folder, no current row or only the message of an empty folder.
AnsiString TClipLibPanel::CurrentClip() {
  TClipLibFolder* folder = GetSelectedFolder();
  QListWidgetItem* item = list_->currentItem();
  if (folder == nullptr || item == nullptr || !(item->flags() & Qt::ItemIsEnabled)) return {};
  return folder->Path + item->data(kFolderRole).toString().toStdString();
}

// The tree and list do not change here; the next RefreshPage rescans and looks for the clip.
void TClipLibPanel::SetCurrentClip(const AnsiString& fileName) {
  if (TOptions* o = Opts()) o->ClipLib.RecentClip = fileName;
  changed_ = true;
}

AnsiString TClipLibPanel::SelectedFolder() {
  TClipLibFolder* folder = GetSelectedFolder();
  return folder != nullptr ? folder->Path : AnsiString();
}

std::vector<AnsiString> TClipLibPanel::SelectedFolderClips() {
  std::vector<AnsiString> clips;
  // Paths come in the folder's own order, the same the list is filled in.
  if (TClipLibFolder* folder = GetSelectedFolder())
    for (const TClipFile& file : folder->Files) clips.push_back(folder->Path + file.Name);
  return clips;
}

// Judged by the folder part of the path, independent of what is selected; false when the library
// does not know that folder.
bool TClipLibPanel::IsInSymbols(const AnsiString& fileName) {
  TClipLibFolder* root = ProgramClipLibrary().Root();
  TClipLibFolder* folder = root != nullptr ? root->FindByPath(ExtractFilePath(fileName)) : nullptr;
  return folder != nullptr && folder->IsInSymbols();
}

// The dialog gets Rescan as a callback, so a change made there need not wait for the next
// RefreshPage.
void TClipLibPanel::ShowOptions() { ExecuteClipLibraryOptionsDialog([this] { Rescan(); }); }
