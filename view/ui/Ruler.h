// The rulers of a document window: the horizontal one above the view and the vertical one at
// its left. Each keeps the snapshot of the document it showed last and paints again only when
// a new snapshot differs in what it shows; painting goes through the platform canvas into an
// image the widget copies to the screen.
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

#include "view/Ruler.h"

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

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  int Dpi() const;
  TDocForm& form_;
  QImage image_;
  std::unique_ptr<platform::TFont> font_;
  int paintCount_ = 0;
};

// After the tab kind changed: the horizontal ruler of every open document paints again, and
// the tab-switch sound plays.
void RepaintAllRulers();
