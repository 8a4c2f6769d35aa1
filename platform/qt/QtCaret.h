// The system caret of a window, drawn on the window's surface: its image (platform/CaretImage.h)
// is inverted onto the surface's pixels through the canvas, so drawing it twice restores them,
// and the rectangle is invalidated so that the widget shows it. It blinks with a timer at half
// the desktop's cursor flash time (QStyleHints::cursorFlashTime; 0 or less: no blinking) and
// keeps the hide count of platform/Caret.h.
//
// The surface repaints parts of its image itself; around every such repaint (and when it
// replaces its image) it calls BeginSurfacePaint and EndSurfacePaint, which take the caret off
// the pixels and put it back.
#pragma once

#include <QObject>
#include <QTimer>

#include "platform/Caret.h"
#include "platform/CaretImage.h"

namespace platform {

// What the caret draws on.
class ICaretSurface {
 public:
  virtual ~ICaretSurface() = default;
  // The canvas on the surface's image (device coordinates = client coordinates); nullptr while
  // the surface has no image.
  virtual TCanvas* CaretCanvas() = 0;
  // The widget repaints this client rectangle from the image.
  virtual void InvalidateCaretRect(const TRect& rect) = 0;
};

// How often the caret was asked to do what (for the window's tests).
struct TCaretCounts {
  int Creates = 0;
  int Destroys = 0;
  int Moves = 0;
  int Shows = 0;
  int Hides = 0;
  int Inversions = 0;  // every drawing or erasing on the surface
};

class TQtCaret : public QObject, public ISystemCaret {
 public:
  explicit TQtCaret(ICaretSurface& surface, QObject* parent = nullptr);
  ~TQtCaret() override;

  // A slant other than 0 makes the italic caret of that height (TCaretImage::Italic, width
  // ignored); otherwise a solid bar of width x height.
  void Create(int width, int height, int slant) override;
  // Any shape, hidden once like Create.
  void CreateFromImage(const TCaretImage& image);
  void Destroy() override;
  void SetPos(int x, int y) override;
  void Show() override;
  void Hide() override;
  bool Exists() const override { return exists_; }
  bool IsVisible() const override { return exists_ && hideCount_ == 0; }

  void BeginSurfacePaint();
  void EndSurfacePaint();

  // Whether the caret is on the surface's pixels now (visible and in the lit half of a blink).
  bool IsDrawn() const { return drawn_; }
  TPoint Pos() const { return pos_; }
  const TCaretImage& Image() const { return image_; }
  int HideCount() const { return hideCount_; }
  const TCaretCounts& Counts() const { return counts_; }
  // Milliseconds between two blink steps; 0 stops blinking. Starts at half the flash time.
  int BlinkInterval() const { return interval_; }
  void SetBlinkInterval(int ms);
  bool IsBlinking() const { return timer_.isActive(); }
  // One blink step, as the timer takes it.
  void Blink();

 private:
  void Invert();
  void StartBlinking();
  ICaretSurface& surface_;
  QTimer timer_;
  TCaretImage image_;
  TRegion region_;  // the image's set pixels at (0, 0)
  bool solid_ = true;
  bool exists_ = false;
  bool drawn_ = false;
  int paintDepth_ = 0;
  int hideCount_ = 0;
  int interval_ = 0;
  TPoint pos_;
  TCaretCounts counts_;
};

}  // namespace platform
