#include "view/ui/Ruler.h"

#include <QPainter>
#include <QPaintEvent>

#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "platform/Fonts.h"
#include "platform/Sound.h"
#include "platform/qt/QtCanvas.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"

int TRuler::CurrentTabKind = 0;

TRuler::TRuler(TDocForm& form, bool vertical, QWidget* parent) : QWidget(parent), Vertical(vertical), form_(form) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

TRuler::~TRuler() = default;

int TRuler::Dpi() const { return form_.Doc != nullptr ? form_.Doc->ScreenDpi : 96; }

void TRuler::UpdateFromDocument() {
  if (RefreshSuppressed || !form_.CanHandleInput() || isHidden()) return;
  TDoc& doc = *form_.Doc;
  if (!doc.Flag(dsDisplayEnabled)) return;
  const view::TRulerSnapshot now = view::TakeRulerSnapshot(doc, form_.ViewRect);
  if (!Painted || view::RulerSnapshotChanged(Snapshot, now, Vertical)) PaintSnapshot(now);
}

void TRuler::PaintSnapshot(const view::TRulerSnapshot& snapshot) {
  Snapshot = snapshot;
  if (width() <= 0 || height() <= 0) return;
  if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
  if (font_ == nullptr) {
    platform::TLogFont lf;
    lf.Height = -platform::MulDiv(7, Dpi(), 72);
    lf.FaceName = "Arial";
    lf.CharSet = 0;  // the vertical ruler's numbers are turned by the painter
    font_ = platform::FontBackend().CreateFont(lf);
  }
  {
    platform::TQtCanvas canvas(&image_);
    view::PaintRuler(canvas, Snapshot, Vertical, width(), height(), Dpi(), CurrentTabKind, font_.get());
  }
  Painted = true;
  ++paintCount_;
  update();
}

void TRuler::paintEvent(QPaintEvent* e) {
  // While pages are being printed or painting is held the ruler keeps showing what it showed
  // (the window paints again afterwards, and its rulers with it).
  if (form_.PaintingHeld()) {
    if (form_.Doc != nullptr && form_.Doc->Flag(dsPaintingHeld)) form_.Doc->SetFlag(dsRepaintRequested, true);
  } else {
    if (Painted && image_.size() == size())
      UpdateFromDocument();
    else
      PaintSnapshot(form_.CanHandleInput() ? view::TakeRulerSnapshot(*form_.Doc, form_.ViewRect) : Snapshot);
  }
  QPainter painter(this);
  if (image_.isNull())
    painter.fillRect(e->rect(), palette().button());
  else
    painter.drawImage(e->rect(), image_, e->rect());
}

void TRuler::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Painted = false;
  update();
}

void RepaintAllRulers() {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    for (std::int32_t i = 0; i < dispatcher->DocCount(); ++i)
      if (TDocForm* form = DocFormOf(*dispatcher->Doc(i)); form != nullptr && form->Ruler().Painted)
        form->Ruler().PaintSnapshot(form->Ruler().Snapshot);
  platform::PlaySoundEvent(seRulerTabSwitch);
}
