// The rulers of a document window: the horizontal one above the view and the vertical one at
// its left. Each keeps the snapshot of the document it showed last and paints again only when
// a new snapshot differs in what it shows; painting goes through the platform canvas into an
// image the widget copies to the screen.
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

#include "view/Ruler.h"
#include "view/RulerEdit.h"

class QLabel;
class TDocForm;

namespace platform {
class TFont;
}

class TRuler : public QWidget {
  Q_OBJECT
 public:
  TRuler(TDocForm& form, bool vertical, QWidget* parent);
  ~TRuler() override;

  // The ruler's thickness at 96 pixels per inch.
  static constexpr int kThickness = 24;
  // The tab kind the tab selector shows (0 left .. 4 bar), the same for every ruler.
  static int CurrentTabKind;

  const bool Vertical;
  view::TRulerSnapshot Snapshot;  // what the ruler showed last
  bool Painted = false;
  bool RefreshSuppressed = false;  // set while the ruler itself applies an edit

  // A new snapshot of the document, painted when it differs from the one shown.
  void UpdateFromDocument();
  void PaintSnapshot(const view::TRulerSnapshot& snapshot);
  // How often a snapshot was painted (tests).
  int PaintCount() const { return paintCount_; }
  const QImage& Image() const { return image_; }

  // Editing with the mouse: the drag under way (Mode 0: none), the guide lines drawn on the
  // document window and the value hint, the new-tab preview of the hovered text strip.
  view::TRulerDrag Drag;
  bool Dragging() const { return Drag.Mode != view::rdNone; }
  view::TRulerHit HitTest(TPoint p) const;
  // Ends a drag without applying it (and, unless an edit is being applied, shows the document
  // again), erases the guide lines and hides the preview.
  void CancelMode();
  const view::TRulerFeedback& Feedback() const { return feedback_; }
  bool GuideShown() const { return guideShown_; }
  QLabel* FeedbackHint() const { return feedbackHint_; }
  std::int32_t NewTabPos() const { return newTabShown_ ? newTabPos_ : NotSet; }
  // The hint text for a ruler point, as the tooltip shows it.
  QString HintTextAt(TPoint p) const;
  // After the window scrolled along a drag beyond the ruler's end: the last move again, its
  // coordinate along the ruler taken from the window's auto-scroll point (which moves out
  // with every step), so that the dragged value follows the scrolled view.
  void ReplayDragMove(TPoint formPoint);
  // How far the window's auto-scroll point lies beyond the ruler's ends along the ruler
  // (negative: before its start); false when it does not lie beyond them, or when the vertical
  // ruler's page already shows its top (or bottom) edge 20 pixels inside the ruler.
  bool AutoScrollDistance(TPoint formPoint, std::int32_t& distance) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  bool event(QEvent* e) override;

 private:
  int Dpi() const;
  void LeftButtonDown(TPoint p, bool doubleClick);
  void DragTo(TPoint p, bool alt);
  void ButtonUp();
  void AddTabAt(TPoint p);
  void Hover(TPoint p);
  void SetNewTab(bool shown, std::int32_t pos);
  void ShowDragFeedback();
  void EraseGuideLines();
  void InvertGuides(const view::TRulerFeedback& f);
  void ApplyDrag(const view::TRulerDrag& d);
  // Paints the snapshot with the ruler's own marks on top (the dragged stop's old place, the
  // new-tab preview).
  void PaintImage();
  view::TRulerFeedback feedback_;
  bool guideShown_ = false;
  QLabel* feedbackHint_ = nullptr;
  bool mouseInside_ = false;
  bool newTabShown_ = false;
  std::int32_t newTabPos_ = 0;
  bool cancelling_ = false;
  TPoint lastDragPoint_{0, 0};
  bool lastDragAlt_ = false;
  TDocForm& form_;
  QImage image_;
  std::unique_ptr<platform::TFont> font_;
  int paintCount_ = 0;
};

// After the tab kind changed: the horizontal ruler of every open document paints again, and
// the tab-switch sound plays.
void RepaintAllRulers();
