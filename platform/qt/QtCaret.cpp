#include "platform/qt/QtCaret.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace platform {

TQtCaret::TQtCaret(ICaretSurface& surface, QObject* parent) : QObject(parent), surface_(surface) {
  const int flash = qGuiApp ? QGuiApplication::styleHints()->cursorFlashTime() : 0;
  interval_ = flash > 0 ? std::max(1, flash / 2) : 0;
  connect(&timer_, &QTimer::timeout, this, [this] { Blink(); });
}

TQtCaret::~TQtCaret() {
  // The surface may be going as well: nothing is drawn any more.
  timer_.stop();
}

void TQtCaret::Create(int width, int height, int slant) {
  CreateFromImage(slant != 0 ? TCaretImage::Italic(height) : TCaretImage::Solid(width, height));
}

void TQtCaret::CreateFromImage(const TCaretImage& image) {
  if (exists_) Destroy();
  image_ = image;
  solid_ = image_.IsSolid();
  region_ = solid_ ? TRegion(TRect{0, 0, image_.Width(), image_.Height()}) : image_.Region();
  exists_ = true;
  hideCount_ = 1;
  ++counts_.Creates;
}

void TQtCaret::Destroy() {
  if (!exists_) return;
  timer_.stop();
  if (drawn_) Invert();
  exists_ = false;
  hideCount_ = 0;
  ++counts_.Destroys;
}

void TQtCaret::SetPos(int x, int y) {
  ++counts_.Moves;
  if (pos_.x == x && pos_.y == y) return;
  const bool wasDrawn = drawn_;
  if (wasDrawn) Invert();
  pos_ = {x, y};
  // A moved caret shows at once and starts its blink anew.
  if (IsVisible() && paintDepth_ == 0) {
    Invert();
    StartBlinking();
  }
}

void TQtCaret::Show() {
  if (!exists_) return;
  ++counts_.Shows;
  if (hideCount_ == 0) return;
  if (--hideCount_ == 0 && paintDepth_ == 0) {
    if (!drawn_) Invert();
    StartBlinking();
  }
}

void TQtCaret::Hide() {
  if (!exists_) return;
  ++counts_.Hides;
  if (hideCount_++ == 0) {
    timer_.stop();
    if (drawn_) Invert();
  }
}

void TQtCaret::BeginSurfacePaint() {
  if (paintDepth_++ > 0) return;
  if (drawn_) Invert();
}

void TQtCaret::EndSurfacePaint() {
  if (paintDepth_ == 0 || --paintDepth_ > 0) return;
  // The caret comes back lit after a repaint when it is visible.
  if (!IsVisible()) return;
  if (!drawn_) Invert();
  if (!timer_.isActive()) StartBlinking();
}

void TQtCaret::SetBlinkInterval(int ms) {
  interval_ = std::max(0, ms);
  if (!IsVisible() || paintDepth_ > 0) return;
  if (interval_ == 0 && !drawn_) Invert();  // a caret that does not blink stays lit
  StartBlinking();
}

void TQtCaret::Blink() {
  if (!IsVisible() || paintDepth_ > 0) return;
  Invert();
}

void TQtCaret::StartBlinking() {
  timer_.stop();
  if (interval_ > 0 && IsVisible()) timer_.start(interval_);
}

void TQtCaret::Invert() {
  TCanvas* canvas = surface_.CaretCanvas();
  const TRect rect{pos_.x, pos_.y, pos_.x + image_.Width(), pos_.y + image_.Height()};
  // Without pixels nothing is drawn, so nothing has to be erased later either.
  if (!canvas || rect.IsEmpty()) {
    drawn_ = false;
    return;
  }
  drawn_ = !drawn_;
  ++counts_.Inversions;
  const int depth = canvas->Save();
  canvas->SelectClipRgn(nullptr);
  canvas->SetOrigin(TPoint{0, 0});
  if (solid_) {
    canvas->InvertRect(rect);
  } else {
    TRegion region = region_;
    region.Offset(pos_.x, pos_.y);
    canvas->InvertRgn(region);
  }
  canvas->Restore(depth);
  surface_.InvalidateCaretRect(rect);
}

}  // namespace platform
