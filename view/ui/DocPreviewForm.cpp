/*
 * Shows a document's pages in a modal window and scrolls them with two scroll bars. The bars'
 * values are the only scroll state: keys and the wheel change them, each change asks the page view
 * to repaint, and PaintPages copies them into the document's scroll origin before drawing.
 * PlaceControls runs on every resize and arranges the pages for the space left by the bars. Since
 * painting alters the document's own scroll origin, ShowDocumentPreview saves it and puts it back.
 */
#include "view/ui/DocPreviewForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

#include "document/DocView.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "foundation/Colors.h"
#include "platform/qt/QtCanvas.h"
#include "view/Paint.h"
#include "view/PaintDocument.h"
#include "view/Pagination.h"

namespace {

// The pages' view: painted by the form.
class TPagesView : public QWidget {
 public:
  TPagesView(TDocPreviewForm* form) : QWidget(form), form_(form) {
    // PaintPages covers the whole widget with its image, so Qt need not erase the background
    // first, which would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override { form_->PaintPages(*this); }

 private:
  TDocPreviewForm* form_;
};

}  // namespace

TDocPreviewForm::TDocPreviewForm(TDoc& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setObjectName(QStringLiteral("DocPreviewForm"));
  // Paginated to the end first, so that the arrangement and the scroll ranges take in the last
  // page.
  view::CompletePagination(doc_);
  PagesView = new TPagesView(this);
  // Clicks and wheel turns land on the child view; the filter lets the form handle them.
  PagesView->installEventFilter(this);
  VerBar = new QScrollBar(Qt::Vertical, this);
  HorBar = new QScrollBar(Qt::Horizontal, this);
  Corner = new QWidget(this);
  Corner->setAutoFillBackground(true);
  for (QScrollBar* bar : {VerBar, HorBar}) {
    // With focus on a bar, the arrow and page keys would go to it and not to keyPressEvent.
    bar->setFocusPolicy(Qt::NoFocus);
    connect(bar, &QScrollBar::valueChanged, PagesView, qOverload<>(&QWidget::update));
  }
  setFocusPolicy(Qt::StrongFocus);
}

void TDocPreviewForm::PlaceControls() {
  const int barWidth = VerBar->sizeHint().width();
  const int barHeight = HorBar->sizeHint().height();
  const int w = std::max(1, width() - barWidth);
  const int h = std::max(1, height() - barHeight);
  PagesView->setGeometry(0, 0, w, h);
  VerBar->setGeometry(w, 0, barWidth, h);
  HorBar->setGeometry(0, h, w, barHeight);
  Corner->setGeometry(w, h, barWidth, barHeight);
  {
    // A document no window shows is arranged here all the same.
    TFlagScope shown(doc_, dsHidden, false);
    TFlagScope keepArea(doc_, dsKeepClientArea, true);
    arrangement_.Arrange(doc_, w, h);
  }
  const TRect extent = doc_.DocExtent;
  // With a view 900 high and an extent of 3000, the range is 0 to 2100, a page step 810 and a
  // single step 45. Pages that fit entirely give a range of 0.
  VerBar->setRange(0, std::max(0, extent.Height() - h));
  VerBar->setPageStep(std::max(1, h * 9 / 10));
  VerBar->setSingleStep(std::max(1, h / 20));
  HorBar->setRange(0, std::max(0, extent.Width() - w));
  HorBar->setPageStep(std::max(1, w * 9 / 10));
  HorBar->setSingleStep(std::max(1, w / 20));
  // Asked for explicitly, because a resize that leaves both bar values alone emits no
  // valueChanged.
  PagesView->update();
}

void TDocPreviewForm::PaintPages(QWidget& view) {
  // At least one pixel each way, as a QImage of zero size is null and cannot be painted on.
  QImage image(std::max(1, view.width()), std::max(1, view.height()), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The canvas lives only in this block, so it is finished with the image before the image is
    // drawn on the view.
    platform::TQtCanvas canvas(&image);
    doc_.ScrollOrigin.X = HorBar->value();
    doc_.ScrollOrigin.Y = VerBar->value();
    const TRect area{0, 0, image.width(), image.height()};
    TFlagScope shown(doc_, dsHidden, false);
    view::PaintDocument(doc_, arrangement_, canvas, area, area);
  }
  QPainter painter(&view);
  painter.drawImage(0, 0, image);
}

void TDocPreviewForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The constructor places nothing; the resize event Qt sends when the window is first shown does
  // the first layout.
  PlaceControls();
}

// No bounds checks are needed, as a scroll bar clamps the value it is given to its range.
void TDocPreviewForm::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_PageUp: VerBar->setValue(VerBar->value() - VerBar->pageStep()); return;
    case Qt::Key_PageDown: VerBar->setValue(VerBar->value() + VerBar->pageStep()); return;
    case Qt::Key_Home: VerBar->setValue(0); return;
    case Qt::Key_End: VerBar->setValue(VerBar->maximum()); return;
    case Qt::Key_Up: VerBar->setValue(VerBar->value() - VerBar->singleStep()); return;
    case Qt::Key_Down: VerBar->setValue(VerBar->value() + VerBar->singleStep()); return;
    case Qt::Key_Left: HorBar->setValue(HorBar->value() - HorBar->singleStep()); return;
    case Qt::Key_Right: HorBar->setValue(HorBar->value() + HorBar->singleStep()); return;
    default: QDialog::keyPressEvent(event);
  }
}

bool TDocPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PagesView && event->type() == QEvent::MouseButtonPress) {
    reject();
    return true;
  }
  if (watched == PagesView && event->type() == QEvent::Wheel) {
    // The wheel event is handed to the vertical bar, so it scrolls wherever the pointer is over
    // the pages.
    VerBar->event(event);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void ShowDocumentPreview(TDoc& doc) {
  const TScrollOrigin origin = doc.ScrollOrigin;
  {
    TDocPreviewForm form(doc, QApplication::activeWindow());
    QScreen* screen = QGuiApplication::primaryScreen();
    form.setGeometry(screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768));
    form.exec();
  }
  // Restored once the form is destroyed, when no further paint can overwrite it.
  doc.ScrollOrigin = origin;
}
