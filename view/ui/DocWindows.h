// The document windows of the program: created in an MDI area for every document that is not
// hidden, and the window and caret services the document model asks of them. One instance
// registers itself for its lifetime (the main window, or a test frame).
#pragma once

#include <functional>

#include "document/Caret.h"
#include "document/DocView.h"
#include "platform/ServiceSlot.h"
#include "view/PageServices.h"

class QMdiArea;
class TDocForm;

// Pagination's services with the paragraph reformat the window needs: a changed paragraph that
// keeps its lines is patched into its pages and its queued lines repainted; otherwise its pages
// are built again from the page it was on, and the window repaints the pages it shows from the
// changed paragraph on.
class TDocReformatServices : public view::TPageReformatServices {
 public:
  void ReformatParagraph(TDoc& doc, std::int32_t par, std::int32_t firstChangedLine) override;
  std::int32_t FirstVisiblePage(TDoc& doc) override;
  std::int32_t LastVisiblePage(TDoc& doc) override;
  void DrawLine(TDoc& doc, std::int32_t par, std::int32_t line) override;
  void RepaintRange(TDoc& doc, const TDocRange& range) override;
  void RepaintSelectionChange(TDoc& doc, const TDocRange& range) override;
  void DrawPage(TDoc& doc, std::int32_t page, std::int32_t fromPar) override;
  void Redraw(TDoc& doc) override;
};

class TDocWindows : public IDocWindowServices, public ICaretServices {
 public:
  explicit TDocWindows(QMdiArea& area);
  ~TDocWindows() override;
  TDocWindows(const TDocWindows&) = delete;
  TDocWindows& operator=(const TDocWindows&) = delete;

  static TDocForm* FormOf(const TDoc& doc);
  // What the main window's hosts of the dispatcher and the save commands do with a document's
  // window: show it as an MDI child (maximised when asked) with its icon, its states, bring it
  // to the front.
  static void ShowWindow(TDoc& doc, bool maximise);
  static bool IsWindowMaximised(const TDoc& doc);
  static bool IsWindowMinimised(const TDoc& doc);
  static void RestoreWindow(TDoc& doc);
  static void MaximiseWindow(TDoc& doc);
  static void BringToFront(TDoc& doc);
  // The cascade: the only window at (0, 0), each further one a frame and caption further
  // right and down, back at (0, 0) once it would come within 200 pixels of the area's edge.
  TPoint NextWindowPosition(bool onlyWindow, int areaWidth, int areaHeight, int step);

  // IDocWindowServices
  TDocWindowLink* CreateWindow(TDoc& doc) override;
  void ReleaseWindow(TDoc& doc, TDocWindowLink* link, bool destroy) override;
  std::int32_t ViewWidth(const TDoc& doc) override;
  std::int32_t ViewHeight(const TDoc& doc) override;
  void ArrangeControls(TDoc& doc) override;
  void RefreshLayout(TDoc& doc) override;
  void HideSystemCaret(TDoc& doc) override;
  void RecreateCaret(TDoc& doc) override;
  void KeepCaretShown(TDoc& doc, bool keep) override;
  void ArrangePages(TDoc& doc) override;
  std::int32_t GetBestVisiblePage(TDoc& doc) override;
  TRect GetPageRect(TDoc& doc, std::int32_t page) override;
  std::int32_t CaretPage(TDoc& doc) override;
  std::int32_t PageTextLeft(TDoc& doc, std::int32_t page) override;
  TPoint GetScrollToShow(TDoc& doc, const TRect& target) override;
  TRect GetCaretArea(TDoc& doc) override;
  void ScrollContents(TDoc& doc, std::int32_t dx, std::int32_t dy) override;
  void Redraw(TDoc& doc) override;
  void UpdateWindow(TDoc& doc) override;
  // Mouse modes end, then the document is laid out again around the caret.
  void Relayout(TDoc& doc) override;
  void UpdateScrollBars(TDoc& doc) override;

  // ICaretServices
  void LocatePosition(TDoc& doc, TDocPosition& position, bool preferPreviousLine) override;
  void UpdateCaretPosition(TDoc& doc) override;
  bool IsCaretInView(TDoc& doc) override;
  void UpdateCaretShape(TDoc& doc) override;
  void GetCaretShape(TDoc& doc, int& width, int& height, int& slant) override;
  void ScrollCaretIntoView(TDoc& doc, int mode) override;
  void CompletePagination(TDoc& doc) override;
  bool IsRangeVisible(TDoc& doc, const TDocRange& range) override;
  std::int32_t FirstVisiblePage(TDoc& doc) override;
  std::int32_t LastVisiblePage(TDoc& doc) override;
  // A line of a range being repainted is invalidated; the end of the repaint paints them all
  // at once.
  void DrawLine(TDoc& doc, const TDocPosition& line, bool& caretHidden) override;
  void EndPaint(TDoc& doc) override;
  platform::ISystemCaret* SystemCaret(TDoc& doc) override;
  bool RequestCaretShow(TDoc& doc) override;
  bool IsNavigationKeyHandled(TDoc& doc) override;
  // The language tools check the word waiting as you type.
  void CheckPendingSpellcheckWord(TDoc& doc, bool repaint) override;
  std::uint32_t TrackingState(TDoc& doc) override;
  bool IsRulerDragged(TDoc& doc) override;

 private:
  QMdiArea& area_;
  TPoint lastPosition_;
  platform::TScopedService<IDocWindowServices> windowScope_;
  platform::TScopedService<ICaretServices> caretScope_;
};
