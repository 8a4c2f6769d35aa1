// The document bar: one button per open document in the dispatcher's order. A click activates
// the document, the active document's button stays pressed, the button under the pointer
// shows a small close button, a button dragged to another place reorders the documents and
// one dropped more than 10 pixels off the bar closes its document. The bar docks at any side
// of the main window, shows 1 to 5 rows when docked at the top or bottom, and scrolls a page
// less one button when the buttons do not fit.
#pragma once

#include <QDockWidget>
#include <QToolButton>

#include <cstdint>
#include <vector>

#include "platform/Core.h"
#include "shell/ui/ProgramParts.h"

class QMenu;
class QTimer;
class TDoc;
class TMainForm;

// Where the bar docks (View option DocBarAlign).
inline constexpr std::uint8_t dbaTop = 1;
inline constexpr std::uint8_t dbaBottom = 2;
inline constexpr std::uint8_t dbaLeft = 3;
inline constexpr std::uint8_t dbaRight = 4;

// The layout of the buttons for a bar size: the arrangement's input and its result.
struct TDocBarGeometry {
  std::uint8_t Align = dbaBottom;
  int Rows = 1;        // DocBarRows, 1 to 5
  int RowHeight = 22;  // DocBarRowHeight
  int Count = 0;       // buttons
  int Width = 0, Height = 0;
  int FirstVisible = 0;
  int ActiveIndex = -1;
  bool ScrollIntoView = false;
};
struct TDocBarLayout {
  int PerRow = 1;
  int EmptyRows = 0;
  int FirstVisible = 0;
  int ButtonWidth = 0;
  bool Scrolling = false;
  bool ForwardEnabled = false;
  QRect Back, Forward;  // the scroll buttons, when Scrolling
  // Each button's rectangle; empty for a hidden one.
  std::vector<QRect> Buttons;
  int BarHeight = 0;  // top and bottom docking
};
TDocBarLayout ArrangeDocBar(const TDocBarGeometry& g);
// The first visible button after a scroll click (direction -1 back, +1 forward).
int ScrollDocBar(const TDocBarGeometry& g, const TDocBarLayout& layout, int direction);
// Where a dragged button would go at a point of the bar: the index (-1: outside the bar).
int DocBarDropIndex(const TDocBarGeometry& g, const TDocBarLayout& layout, QPoint p);
// The caption a button of the width shows: the full caption, or cut with "..." to fit.
QString FitDocCaption(const QString& full, const QFontMetrics& metrics, int width);

class TDocBarButton : public QToolButton {
  Q_OBJECT
 public:
  TDocBarButton(QWidget* parent, TDoc* doc);
  TDoc* Doc;
  QString FullCaption;
  AnsiString FileName;
  QPoint PressPoint;
  bool Dragging = false;
};

class TDocBar final : public QDockWidget, public IDocBar {
  Q_OBJECT
 public:
  explicit TDocBar(TMainForm& main);
  ~TDocBar() override;

  // ---- IDocBar
  bool Shown() override { return !isHidden(); }
  void Show() override { UpdateDocBar(); }
  void Hide() override { hide(); }
  void Refresh() override { UpdateDocBar(); }
  void Repaint() override { inner_->update(); }
  void ReleaseHotButton() override;
  void SetPopupMenu(QMenu* menu) override { menu_ = menu; }

  void UpdateDocBar();
  void AddDocButton(const AnsiString& caption, const AnsiString& hint, TDoc* doc, const AnsiString& fileName);
  void RemoveDocButton(int index);
  int IndexOfDoc(const TDoc* doc) const;
  void SetActiveIndex(int index, bool scrollIntoView);
  void Arrange(bool scrollIntoView);
  void ApplyFlatOption();
  void ScrollClick(int direction);
  // A dragged button released at a point of the bar: moved there, or its document closed
  // when the point lies more than 10 pixels outside the bar.
  void DropButton(TDocBarButton& button, QPoint barPoint);

  std::vector<TDocBarButton*> Buttons;
  int FirstVisible = 0;
  int ActiveIndex = -1;
  TDocBarLayout Layout;
  TDocBarButton* HotButton = nullptr;
  QToolButton* ScrollBackButton = nullptr;
  QToolButton* ScrollForwardButton = nullptr;
  QToolButton* CloseButton = nullptr;
  QWidget* Inner() const { return inner_; }
  // Rows by dragging the inner edge (top or bottom docking): the edge's test, and the rows
  // for a pointer at distance from the bar's outer edge.
  bool OnRowEdge(QPoint innerPoint) const;
  static int RowsForDistance(int distance, int rowHeight);
  bool ResizingRows = false;
  // An outside drag over the buttons: the hovered document activates after a second.
  TDoc* HoveredDoc = nullptr;
  void DragOverAt(QPoint innerPoint);
  void HoverTimeout();
  // A drop onto a button: nothing is inserted; without a file list the explanation follows.
  void DropData(bool hasFileList);
  TDocBarGeometry Geometry() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  TMainForm& main_;
  QWidget* inner_ = nullptr;
  QMenu* menu_ = nullptr;
  std::uint8_t align_ = 0;
  QTimer* hoverTimer_ = nullptr;
  QWidget* dropMark_ = nullptr;  // the insertion mark of a button drag
 public:
  // A dragged button over a point of the bar: the insertion mark, and the cursor that tells
  // what a release there does. 0 nothing (the "no" cursor), 1 a move, 2 a close.
  int DragFeedback(TDocBarButton& button, QPoint innerPoint);
  QWidget* DropMark() const { return dropMark_; }
};

std::unique_ptr<IDocBar> MakeDocBar();
