#include "view/ui/DocPopups.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/Bitmap.h"
#include "platform/KeyMap.h"
#include "view/KeyInput.h"
#include "view/ui/DocForm.h"

TDocPopupList::TDocPopupList(TDocForm& owner, bool withLabel)
    : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), owner_(owner) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
  p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
  setPalette(p);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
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
    preview_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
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
  layout->addWidget(list_);
  // A double click takes the entry as Enter does.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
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
      list_->addItem(QString::fromLatin1(item.data(), static_cast<int>(item.size())));
      continue;
    }
    auto* row = new QListWidgetItem(EntryName(item), list_);
    if (!thumbnails_) continue;
    TBitmap bitmap;
    view::TypingPopupServices().ClipThumbnail(item, bitmap);
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < std::min(40, bitmap.Height()); ++y)
      for (int x = 0; x < std::min(40, bitmap.Width()); ++x) image.setPixel(x, y, 0xFF000000u | bitmap.PixelColor(x, y));
    row->setIcon(QIcon(QPixmap::fromImage(image)));
  }
  list_->setIconSize(thumbnails_ ? QSize(40, 40) : QSize());
  SetIndex(index);
}

QString TDocPopupList::EntryName(const AnsiString& entry) {
  AnsiString name = entry;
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
  const AnsiString clip = Current();
  if (clip.empty() || clip.back() == '/') return;
  previewing_ = true;
  view::TypingPopupServices().PreviewClip(clip);
  previewing_ = false;
}

void TDocPopupList::SetLabel(const QString& text) {
  if (label_ != nullptr) label_->setText(text);
}

void TDocPopupList::SetIndex(std::int32_t index) {
  if (items_.empty()) {
    index_ = 0;
    return;
  }
  index_ = std::clamp<std::int32_t>(index, 0, static_cast<std::int32_t>(items_.size()) - 1);
  list_->setCurrentRow(index_);
}

const AnsiString& TDocPopupList::Current() const {
  static const AnsiString kNone;
  return items_.empty() ? kNone : items_[static_cast<std::size_t>(index_)];
}

std::int32_t TDocPopupList::VisibleRows() const {
  const QScreen* screen = owner_.screen() != nullptr ? owner_.screen() : QGuiApplication::primaryScreen();
  const int screenHeight = screen != nullptr ? screen->availableGeometry().height() : 768;
  const int itemHeight = thumbnails_ ? 40 : std::max(1, list_->fontMetrics().height());
  return std::max<std::int32_t>(1, std::min<std::int32_t>(screenHeight * 2 / 5 / itemHeight,
                                                          static_cast<std::int32_t>(items_.size())));
}

void TDocPopupList::Arrange(const QFont& font) {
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
  if (label_ != nullptr) listWidth = std::max(listWidth, label_->sizeHint().width() + 10 + 16 + 5);
  const int rowHeight = thumbnails_ ? 40 : fm.height();
  if (thumbnails_) listWidth += 40 + 5;
  const int listHeight = VisibleRows() * rowHeight + 4;
  list_->setFixedSize(listWidth, listHeight);
  adjustSize();
}
