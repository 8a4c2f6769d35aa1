/*
 * Fills, draws and sizes the popup lists shown while typing. SetItems copies the entries and
 * builds one row for each, storing folder marks and pictures as item data that the row delegate
 * reads back when painting. The thumbnail setting is read while rows are built, so it has to be
 * set before SetItems. Arrange measures the finished rows, so it comes after SetItems and again
 * after a change of entries or font. The highlight is kept in index_, which Current and the
 * preview button go by, not by the list widget's own selection.
 */
#include "view/ui/DocPopups.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/Bitmap.h"
#include "platform/KeyMap.h"
#include "view/KeyInput.h"
#include "view/ui/DocForm.h"

namespace {

// Item data set by SetItems for folder entries only. Other rows lack it and read back as false,
// which sends them to the standard drawing.
constexpr int FolderRole = Qt::UserRole + 1;
constexpr int FolderPictureRole = Qt::UserRole + 2;
// Holds the 16-pixel picture with 3 pixels on either side. Arrange adds the same width to the
// list, so both must change together.
constexpr int FolderColumn = 22;

// Folder rows of the clip-name list: the folder's picture in a column of its own, the name
// after it; other rows as the list draws them.
class TClipRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!index.data(FolderRole).toBool()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const QRect r = option.rect;
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette& palette = option.palette;
    painter->save();
    painter->fillRect(r, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    // The picture column is painted over in the base colour, so the highlight of a selected folder
    // starts at its name and not behind the picture.
    painter->fillRect(QRect(r.left(), r.top(), FolderColumn, r.height()), palette.color(QPalette::Base));
    const QPixmap picture = index.data(FolderPictureRole).value<QPixmap>();
    // Centred in the row: 20 pixels high puts the picture 2 below the top. Without a picture the
    // column stays blank and the name keeps its indent.
    if (!picture.isNull()) painter->drawPixmap(r.left() + 3, r.top() + (r.height() - 16) / 2, picture);
    painter->setFont(option.font);
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(r.adjusted(FolderColumn, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (!index.data(FolderRole).toBool()) return size;
    // The extra width matches the text offset used in paint, and 16 is the height of the folder
    // picture.
    return {size.width() + FolderColumn, std::max(size.height(), 16)};
  }
};

// A folder's picture with its transparent colour left out.
QPixmap FolderPixmap(const TBitmap& bitmap) {
  // Always 16 x 16: a larger bitmap is cropped, and a smaller one leaves the rest transparent.
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < std::min(16, bitmap.Height()); ++y)
    for (int x = 0; x < std::min(16, bitmap.Width()); ++x) {
      const std::uint32_t rgb = bitmap.PixelColor(x, y);
      // Skipped pixels keep the transparent fill. The others need the alpha byte set, or they
      // would be invisible in an ARGB image.
      if (rgb != view::ClipFolderTransparent) image.setPixel(x, y, 0xFF000000u | rgb);
    }
  return QPixmap::fromImage(image);
}

}  // namespace

QPixmap TDocPopupList::PrevSmallPicture() {
  // A page with lines of text under a magnifying glass, 16 x 16.
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QColor(0x60, 0x60, 0x60));
  p.setBrush(Qt::white);
  p.drawRect(1, 0, 10, 13);
  p.setPen(QColor(0x90, 0x90, 0x90));
  for (int y = 3; y <= 10; y += 2) p.drawLine(3, y, 9, y);
  // Switched on only for the glass, so the straight lines of the page stay sharp.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x20, 0x40, 0x90), 1.6));
  p.setBrush(QColor(0xC8, 0xE0, 0xFF, 0xC0));
  p.drawEllipse(QPointF(9.5, 9.5), 3.5, 3.5);
  p.setPen(QPen(QColor(0x20, 0x40, 0x90), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12.2, 12.2), QPointF(14.8, 14.8));
  p.end();
  return QPixmap::fromImage(image);
}

// The frame has no Qt parent, so Qt does not delete it along with the owner. It holds a plain
// reference, so the owner must outlive it.
TDocPopupList::TDocPopupList(TDocForm& owner, bool withLabel)
    : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), owner_(owner) {
  // Showing the list must not activate it, or the keystrokes would stop reaching the document
  // window.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  QPalette p = palette();
  // Window and Base get the same colour so that the frame, the list and the delegate's picture
  // column blend into one background.
  p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
  p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
  setPalette(p);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  // Fixed for the life of the list. The label and the preview button exist only in this case,
  // which is why the methods using them test for nullptr.
  clipNames_ = withLabel;
  if (withLabel) {
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(this);
    top->addWidget(label_);
    preview_ = new QToolButton(this);
    preview_->setFocusPolicy(Qt::NoFocus);
    preview_->setFixedSize(16, 16);
    preview_->setToolTip(QStringLiteral("Preview"));
    preview_->setIcon(QIcon(PrevSmallPicture()));
    preview_->setIconSize(QSize(16, 16));
    preview_->setAutoRaise(true);
    top->addWidget(preview_);
    top->addStretch(1);
    layout->addLayout(top);
    connect(preview_, &QToolButton::clicked, this, [this] { PreviewClicked(); });
  }
  list_ = new QListWidget(this);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setUniformItemSizes(true);
  // A view does not take ownership of its delegate; the list is its parent so that it is deleted
  // with it.
  if (withLabel) list_->setItemDelegate(new TClipRowDelegate(list_));
  layout->addWidget(list_);
  // A double click takes the entry as Enter does.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // The clicked row has to become index_ before the key is sent, because Current reads index_.
    SetIndex(list_->row(item));
    platform::TKeyStroke enter;
    enter.VirtualKey = platform::VK_RETURN;
    owner_.CnKeyDown(enter);
  });
}

TDocPopupList::~TDocPopupList() = default;

void TDocPopupList::SetItems(const std::vector<AnsiString>& items, std::int32_t index) {
  items_ = items;
  list_->clear();
  for (const AnsiString& item : items_) {
    if (!clipNames_) {
      // Completion entries are read as Latin-1, one character a byte, while clip names go through
      // EntryName as UTF-8.
      list_->addItem(QString::fromLatin1(item.data(), static_cast<int>(item.size())));
      continue;
    }
    // Constructing the item with the list as parent already appends it, so the early continues
    // below lose no row.
    auto* row = new QListWidgetItem(EntryName(item), list_);
    // A trailing slash is what marks an entry as a folder.
    if (!item.empty() && item.back() == '/') {
      row->setData(FolderRole, true);
      TBitmap picture;
      if (view::TypingPopupServices().ClipFolderPicture(item, picture)) row->setData(FolderPictureRole, FolderPixmap(picture));
      continue;
    }
    if (!thumbnails_) continue;
    TBitmap bitmap;
    view::TypingPopupServices().ClipThumbnail(item, bitmap);
    // The icon starts as a full white square, so a small or empty thumbnail still gives a row of
    // the same size.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < std::min(40, bitmap.Height()); ++y)
      for (int x = 0; x < std::min(40, bitmap.Width()); ++x) image.setPixel(x, y, 0xFF000000u | bitmap.PixelColor(x, y));
    row->setIcon(QIcon(QPixmap::fromImage(image)));
  }
  // An invalid size puts the list back to the style's default icon size.
  list_->setIconSize(thumbnails_ ? QSize(40, 40) : QSize());
  // Judged from the first entry alone; it decides the row height and the extra column width for
  // the whole list.
  folders_ = clipNames_ && !items_.empty() && !items_.front().empty() && items_.front().back() == '/';
  SetIndex(index);
}

// "Letters/Formal/" gives "Formal" and "Letters/Greeting.v2.txt" gives "Greeting.v2", as only the
// last extension goes. A name whose only dot comes first, such as ".txt", is kept whole.
QString TDocPopupList::EntryName(const AnsiString& entry) {
  AnsiString name = entry;
  // Noted before the slashes are stripped, since a dot in a folder's name is no extension and must
  // stay.
  const bool folder = !name.empty() && name.back() == '/';
  while (!name.empty() && name.back() == '/') name.pop_back();
  const std::size_t slash = name.rfind('/');
  if (slash != AnsiString::npos) name.erase(0, slash + 1);
  if (!folder) {
    const std::size_t dot = name.rfind('.');
    if (dot != AnsiString::npos && dot > 0) name.erase(dot);
  }
  return QString::fromUtf8(name.data(), static_cast<int>(name.size()));
}

void TDocPopupList::SetPreviewShown(bool shown) {
  if (preview_ != nullptr) preview_->setVisible(shown);
}

void TDocPopupList::PreviewClicked() {
  // A copy, not a reference into items_, so it stays valid if the entries are replaced during the
  // preview.
  const AnsiString clip = Current();
  if (clip.empty() || clip.back() == '/') return;
  previewing_ = true;
  view::TypingPopupServices().PreviewClip(clip);
  previewing_ = false;
}

void TDocPopupList::SetLabel(const QString& text) {
  if (label_ != nullptr) label_->setText(text);
}

// Out-of-range values are pulled in: with 5 entries, 9 becomes 4 and -1 becomes 0. An empty list
// is handled first because its upper bound would be -1, below the lower one, which std::clamp does
// not allow.
void TDocPopupList::SetIndex(std::int32_t index) {
  if (items_.empty()) {
    index_ = 0;
    return;
  }
  index_ = std::clamp<std::int32_t>(index, 0, static_cast<std::int32_t>(items_.size()) - 1);
  list_->setCurrentRow(index_);
}

// The reference points into items_ and is good only until the next SetItems; an empty list yields
// a shared empty string.
const AnsiString& TDocPopupList::Current() const {
  static const AnsiString kNone;
  return items_.empty() ? kNone : items_[static_cast<std::size_t>(index_)];
}

std::int32_t TDocPopupList::VisibleRows() const {
  const QScreen* screen = owner_.screen() != nullptr ? owner_.screen() : QGuiApplication::primaryScreen();
  const int screenHeight = screen != nullptr ? screen->availableGeometry().height() : 768;
  // The lower bound of 1 keeps the division below from dividing by zero.
  const int itemHeight = thumbnails_ ? 40 : std::max(folders_ ? 16 : 1, list_->fontMetrics().height());
  // A work area 1000 high with 16-pixel rows gives 400 / 16 = 25 rows, or 10 if there are only 10
  // entries. An empty list still counts one row.
  return std::max<std::int32_t>(1, std::min<std::int32_t>(screenHeight * 2 / 5 / itemHeight,
                                                          static_cast<std::int32_t>(items_.size())));
}

void TDocPopupList::Arrange(const QFont& font) {
  // Set first, because VisibleRows takes its row height from the list's own font.
  list_->setFont(font);
  const QFontMetrics fm(font);
  int widest = 0;
  for (int i = 0; i < list_->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(list_->item(i)->text()));
  int listWidth = widest + 8;
  const QScreen* screen = owner_.screen() != nullptr ? owner_.screen() : QGuiApplication::primaryScreen();
  const int screenHeight = screen != nullptr ? screen->availableGeometry().height() : 768;
  // More entries than fit a quarter of the screen: room for the scroll bar.
  if (static_cast<std::int64_t>(items_.size()) * fm.height() > screenHeight / 4)
    listWidth += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The 16 is the fixed width of the preview button beside the label.
  if (label_ != nullptr) listWidth = std::max(listWidth, label_->sizeHint().width() + 10 + 16 + 5);
  const int rowHeight = thumbnails_ ? 40 : std::max(folders_ ? 16 : 1, fm.height());
  if (thumbnails_) listWidth += 40 + 5;
  if (folders_) listWidth += FolderColumn;
  const int listHeight = VisibleRows() * rowHeight + 4;
  list_->setFixedSize(listWidth, listHeight);
  // The list has its fixed size by now, so the frame can shrink or grow around it.
  adjustSize();
}
