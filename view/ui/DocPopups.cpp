#include "view/ui/DocPopups.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/KeyMap.h"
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
  if (withLabel) {
    label_ = new QLabel(this);
    layout->addWidget(label_);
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
  for (const AnsiString& item : items_) list_->addItem(QString::fromLatin1(item.data(), static_cast<int>(item.size())));
  SetIndex(index);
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
  const int itemHeight = std::max(1, list_->fontMetrics().height());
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
  if (label_ != nullptr) listWidth = std::max(listWidth, label_->sizeHint().width());
  const int listHeight = VisibleRows() * fm.height() + 4;
  list_->setFixedSize(listWidth, listHeight);
  adjustSize();
}
