// The document map: the "Headings" page of the side panel, an outline of the active document's
// headings indented by level with expanders. A click puts the caret on a heading; headings can
// be selected (several with Ctrl and Shift), dragged up or down to move them with their body
// text, dragged sideways to promote or demote them (22 pixels a level), deleted, selected in
// the document, made body text, and the outline copied to the clipboard as indented text. The
// map follows the caret. Each document keeps its own items, collapsed and selected states,
// scroll position and top line.
#pragma once

#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "dialogs/SidePanelPage.h"
#include "document/DocMapItems.h"
#include "document/Fragment.h"
#include "foundation/UiServices.h"
#include "resources/CommandIds.h"

class TDoc;

// The text shown without headings.
extern const char* const NoHeadingText;  // "<No heading in document>"

// The drag hint: the map's font, info text on the info background.
class TDocMapHintWindow : public QLabel {
 public:
  explicit TDocMapHintWindow(QWidget* owner);
};

class TDocMap : public QWidget {
 public:
  explicit TDocMap(QWidget* parent);
  ~TDocMap() override;

  // RefreshDocMapPage: the active document's items, rebuilt when its headings changed, the
  // current item following the caret.
  void RefreshFromDocument(TDoc& doc);
  // The side panel was hidden or the levels setting changed: the items are forgotten.
  void ForgetItems();
  void Rebuild(std::int32_t current, bool fromDocument = false);
  void ClickAt(int x, int y, bool doubleClick, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  std::vector<std::int32_t> GetSelectedItems() const;
  TCompoundFragment GetSelectionFragment(bool withBody) const;
  void DeleteHeadings(bool withBody);
  void ConvertToBodyText();
  void SelectHeadings(bool withBody);
  bool CanShiftLevels(int delta);
  void ApplyPreviewLevels();
  // The visible lines as indented text (CR LF, a tab a level), or the no-heading text.
  WideString MapText() const;
  void SendMapToClipboard();

  static bool IsPageCommand(TCommandId command);
  bool RunCommand(TCommandId command);

  TDoc* Doc() const { return doc_; }
  TDocMapItems* Items() const { return items_; }
  const std::vector<std::int32_t>& Visible() const { return visible_; }
  int ItemHeight() const { return itemHeight_; }
  int ContentWidth() const { return contentWidth_; }
  // The text rectangle of a visible line in widget coordinates (scroll offsets applied).
  QRect LineTextRect(int line) const;
  // The hint shown while dragging sideways ("Level %d"), empty when hidden; the hint over a
  // cut-off text at a point (empty when none).
  QString DragHint() const;
  QString HintAt(QPoint p) const;
  QScrollBar* VBar;
  QScrollBar* HBar;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  int ShownLevels() const;
  int HOffset() const;
  int TextWidth(const WideString& text) const;
  int LinesThatFit() const;
  void LayOutScrollBars();
  void CancelDrag();
  void DropDrag();
  int LineAt(int y) const;
  std::int32_t LevelOffsetFor(int dx) const;
  void AutoScroll();

  TDoc* doc_ = nullptr;
  TDocMapItems* items_ = nullptr;
  std::vector<std::int32_t> visible_;
  int itemHeight_ = 11;
  int contentWidth_ = 0;
  int linesHeight_ = 0;
  bool vNeeded_ = false;
  bool hNeeded_ = false;
  bool layingOut_ = false;
  // Dragging.
  bool pressed_ = false;
  bool dragging_ = false;
  bool sideways_ = false;
  bool cancelled_ = false;
  bool oneLevel_ = false;
  int targetLine_ = -1;
  std::int32_t levelOffset_ = 0;
  int minX_ = 0, maxX_ = 0;
  QPoint press_;
  int pressLine_ = -1;
  int scrollDirection_ = 0;
  int shownLevels_ = -1;  // the levels setting of the last rebuild
  QTimer scrollTimer_;
  TDocMapHintWindow* hint_;
};

// The "Headings" page: the document map on the side panel's sheet.
class TDocMapPage : public TSidePanelPage {
 public:
  explicit TDocMapPage(QWidget* parent);
  void RefreshPage(TSidePanelRefresh& refresh) override;
  void ForgetItems() override { Map->ForgetItems(); }
  TDocMap* Map;

 protected:
  void resizeEvent(QResizeEvent* e) override;
};

// The map of the side panel's Headings page, nullptr before its first visit.
TDocMap* CurrentDocMap();
