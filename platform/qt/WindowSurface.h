// The surface of a document window: a bare widget that owns a persistent image of its client
// area. Everything painted "on the window" (lines, XOR marks, guides, focus rectangles,
// inversions) goes into the image through a canvas the surface hands out; the widget's paint
// event only copies the part of the image that changed to the screen.
//
// Two kinds of change, as a window system has them:
// - InvalidateRect: the owner must paint this part again. The next paint event first calls
//   the paint handler with the invalid rectangle (the window's paint message), then copies.
// - UpdateRect: the image there was changed already (a caret, a drop mark drawn by XOR); it is
//   only copied to the screen.
// ScrollWindowEx moves the image's contents and invalidates the strip that was uncovered.
// UpdateWindow paints what is invalid at once, as a window system's UpdateWindow does, instead
// of leaving it to the next paint event.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/Canvas.h"
#include "platform/Core.h"

namespace platform {

class TQtCanvas;

class TWindowSurface : public QWidget {
 public:
  explicit TWindowSurface(QWidget* parent = nullptr);
  ~TWindowSurface() override;

  // The canvas on the image, in client coordinates. It stays valid until the surface is
  // resized; take it anew for every paint.
  TCanvas& Canvas();
  // The pixels (painting through the canvas is finished first).
  const QImage& Image();

  // Called by the paint event with the canvas and the invalid rectangle to paint again.
  using TPaintHandler = std::function<void(TCanvas& canvas, const TRect& invalid)>;
  void SetPaintHandler(TPaintHandler handler) { handler_ = std::move(handler); }

  // Called with true before the surface changes its own pixels (the paint handler's repaint,
  // a scroll, a new image on resizing) and with false after: what is drawn by XOR onto the
  // image (a caret) is taken off and put back around it.
  using TPaintBracket = std::function<void(bool begin)>;
  void SetPaintBracket(TPaintBracket bracket) { bracket_ = std::move(bracket); }

  void InvalidateRect(const TRect& rect);
  void UpdateRect(const TRect& rect);
  // The invalid part is painted by the paint handler now and copied to the screen; nothing
  // while nothing is invalid or a paint is already running.
  void UpdateWindow();
  // Keeps a part invalid without asking for a paint event: a paint handler that could not
  // paint leaves it for the next UpdateWindow.
  void KeepInvalid(const TRect& rect);
  // What is invalid and not yet painted again (empty: nothing).
  TRect InvalidRect() const { return invalid_; }
  // Moves the contents of scroll (the whole client area when nullptr) by dx, dy, limited to
  // clip when given; the uncovered part is invalidated and returned in updated.
  void ScrollWindowEx(int dx, int dy, const TRect* scroll, const TRect* clip, TRect* updated);

  // The last rectangle the paint event copied to the screen, and how often it ran (tests).
  TRect LastCopiedRect() const { return lastCopied_; }
  int PaintCount() const { return paintCount_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TRect ClientRect() const;
  // Runs the paint handler over the invalid part (which it empties); what it painted.
  TRect PaintInvalid();
  QImage image_;
  std::unique_ptr<TQtCanvas> canvas_;
  TPaintHandler handler_;
  TPaintBracket bracket_;
  TRect invalid_;
  TRect lastCopied_;
  int paintCount_ = 0;
  bool painting_ = false;
};

}  // namespace platform
