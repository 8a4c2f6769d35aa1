// The document window: one open document in an MDI child. It keeps the view area (the client
// area less the scroll bars), paints the arranged pages into its window surface from the
// invalid rectangle, carries the scroll bars, the page-number hint of the vertical bar, the
// automatic scrolling timer and the system caret, and turns keys, characters and input-method
// text into caret moves, selections and typing.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/DocView.h"
#include "document/Document.h"
#include "foundation/ui/Forms.h"
#include "platform/KeyMap.h"
#include "platform/qt/QtCaret.h"
#include "view/CaretGeometry.h"
#include "view/DocHints.h"
#include "view/KeyInput.h"
#include "view/MouseSelection.h"
#include "view/PaintArrangement.h"
#include "view/VerticalMotion.h"

class QDrag;
class QDropEvent;
class QLabel;
class QMimeData;
class QToolButton;
class TDoc;
class TDocForm;
class TDocPopupList;
class TRuler;
class TScrollBar95;

namespace platform {
class TWindowSurface;
}
namespace view {
class TLine;
}

// The window state set.
inline constexpr std::uint32_t dwsEmbeddedPreview = 0x1;
inline constexpr std::uint32_t dwsAutoScrolling = 0x2;
inline constexpr std::uint32_t dwsSelectionDragMayStart = 0x4;
inline constexpr std::uint32_t dwsDragCopies = 0x8;
inline constexpr std::uint32_t dwsForeignDragOver = 0x10;
inline constexpr std::uint32_t dwsOwnDragLoop = 0x20;
inline constexpr std::uint32_t dwsDragStarted = 0x40;
inline constexpr std::uint32_t dwsMouseSelecting = 0x80;
inline constexpr std::uint32_t dwsExtendingWithShift = 0x100;
inline constexpr std::uint32_t dwsColumnSelecting = 0x200;
inline constexpr std::uint32_t dwsClickInSelection = 0x400;
inline constexpr std::uint32_t dwsResizingObject = 0x800;
inline constexpr std::uint32_t dwsCaretToShow = 0x1000;
inline constexpr std::uint32_t dwsCaretShown = 0x2000;
inline constexpr std::uint32_t dwsDropMark = 0x4000;
inline constexpr std::uint32_t dwsSettingScrollBars = 0x8000;
inline constexpr std::uint32_t dwsPageHint = 0x10000;
inline constexpr std::uint32_t dwsPanning = 0x20000;
inline constexpr std::uint32_t dwsMinimizedByMinimizeAll = 0x40000;
inline constexpr std::uint32_t dwsWheelScrolling = 0x80000;
inline constexpr std::uint32_t dwsLinkPressPending = 0x100000;

// What the document window asks of the main window: running and enabling its commands
// (buttons, Ctrl+Page Up/Down, Esc, the list keys), the modes Esc ends first (the pointer tool,
// full-screen mode) and the context menu of the context-menu key. The main window registers
// its answers; until then the plain ones hold (nothing run or enabled, neither mode, no menu).
class IDocFormHost {
 public:
  virtual ~IDocFormHost() = default;
  virtual void RunCommand(TDocForm& /*form*/, int /*command*/) {}
  // A parametrised command (the rulers' Tabs dialog on a stop).
  virtual void RunCommandWithParam(TDocForm& /*form*/, int /*command*/, const void* /*param*/) {}
  virtual bool IsCommandEnabled(TDocForm& /*form*/, int /*command*/) { return false; }
  virtual bool PointerToolActive() { return false; }
  virtual bool FullScreenActive() { return false; }
  // The menu of a right press at the client point.
  virtual void ContextMenu(TDocForm& /*form*/, TPoint /*client*/) {}
};

inline platform::TServiceSlot<IDocFormHost> DocFormHostSlot{"document window host", platform::PlainService};
inline IDocFormHost& DocFormHost() { return DocFormHostSlot.Get(); }

class TDocForm : public TCommandForm, public TDocWindowLink, private platform::ICaretSurface {
  Q_OBJECT
 public:
  explicit TDocForm(TDoc& doc, QWidget* parent = nullptr);
  ~TDocForm() override;

  TDoc* Doc = nullptr;
  std::uint32_t State = 0;
  // The window state (0 normal, 2 maximised) before Minimize All minimised the window.
  std::uint8_t StateBeforeMinimizeAll = 0;
  view::TGoalX Goal;
  TRect PageMoveAnchor;  // empty: none
  int LastKeyCode = 0;
  int KeyRepeatCount = 0;
  int LastTypedKey = 0;
  TRect ViewRect;
  std::int32_t ViewWidth = 0;
  std::int32_t ViewHeight = 0;
  std::int32_t PageHintIndex = NotSet;
  std::int32_t PageHintWidth = 0;
  view::TCaretShape CaretShape;
  view::TPageArrangement Arrangement;

  bool CanHandleInput() const;

  // Layout and view area.
  void ArrangeControls();
  TRect ComputeViewRect(const TRect& client) const;
  void SetViewArea();
  void UpdateScrollPageSizes();
  void RefreshLayout();
  // The window icon: the icon theme's icon of the document's file type.
  void UpdateIcon();
  TPoint ViewToDoc(TPoint p) const;
  TPoint DocToView(TPoint p) const;
  bool RectMeetsView(const TRect& r) const;
  // Page rectangles, the document's extent and the scroll bars.
  void ArrangePages();
  void UpdateScrollBars();
  // The whole view painted again at once.
  void Redraw();
  // Moves the view's pixels and paints the uncovered strip at once.
  void ScrollContents(int dx, int dy);
  // Paints what is invalid now, unless the display is off, painting is held or an operation
  // is open (the end of the operation paints it then).
  void UpdateWindow();
  // Invalidates a laid-out line's band across its page, with 15 % of its height more below for
  // the descenders of a last line.
  void InvalidateLine(const view::TLine& line);

  // Caret.
  bool CaretMayShow() const;
  bool RequestCaretShow();
  void ShowSystemCaret();
  void HideSystemCaret();
  void RecreateCaret();
  // The caret stays drawn without the focus while kept (see IDocWindowServices).
  void KeepCaretShown(bool keep);
  bool CaretKeptShown() const { return caretKept_; }
  void UpdateCaretShape();
  void UpdateCaretPosition();
  void ScrollCaretIntoView(int mode);
  void InvertCaretMark();
  bool IsRangeVisible(const TDocRange& range);
  view::TViewport Viewport() const { return view::TViewport{ViewWidth, ViewHeight}; }
  platform::TQtCaret& Caret() { return *caret_; }
  platform::TWindowSurface& Surface() { return *surface_; }
  TScrollBar95& HorScrlBar95() { return *hor_; }
  TScrollBar95& VerScrlBar95() { return *ver_; }

  // Rulers: shown as the view options say (the vertical one never in draft view); refreshed
  // after every paint, each painting again only when what it shows changed.
  TRuler& Ruler() { return *ruler_; }
  TRuler& VerRuler() { return *verRuler_; }
  void RefreshRulers();
  // A print job runs or an operation holds the document's painting (flag 108): the window
  // and its rulers keep the picture they have.
  bool PaintingHeld() const;
  // The view buttons (draft, print layout) and the browse buttons (previous, object, next).
  QToolButton& DraftSpdBtn() { return *draftBtn_; }
  QToolButton& PrintLayoutSpdBtn() { return *printLayoutBtn_; }
  QToolButton& NavPrevBtn() { return *navPrevBtn_; }
  QToolButton& NavObjBtn() { return *navObjBtn_; }
  QToolButton& NavNextBtn() { return *navNextBtn_; }
  QWidget& ViewPanel() { return *viewPanel_; }
  // In print preview: the button that prints the document.
  QToolButton& PreviewPrintBtn() { return *previewPrintBtn_; }
  QWidget& NavPanel() { return *navPanel_; }
  // After hot keys or toolbars were customised.
  void UpdateButtonHints();

  // The popup lists of typing under the caret: word completion (from the language tools'
  // completions of the word before the caret) and clip names (after asterisks, with the
  // clip-library option ReplaceAsYouType). Any press, scroll, focus change or navigation key
  // hides them.
  void ShowWordCompletion();
  void HideWordCompletion();
  // folder nullptr: the abbreviation typed before the caret.
  void ShowClipNamePopup(const AnsiString* folder);
  void HideClipNamePopup();
  void HideDocPopups();
  bool WordListShown() const;
  bool ClipListShown() const;
  TDocPopupList* WordList() { return wordList_.get(); }
  TDocPopupList* ClipList() { return clipList_.get(); }

  // Tracking.
  void CheckAutoScroll(TPoint clientPoint, bool ctrl);
  void AutoScrollTick();
  void EndTracking();
  void CancelMode();
  QTimer& AutoScrollTimer() { return autoScroll_; }
  // The clock of the automatic scrolling gate (tests replace it).
  std::function<std::uint32_t()> Clock;

  // The page-number hint while the vertical thumb is dragged.
  void VerScrlBar95TrackBarDrag(int position);
  void EndPageHint();
  QString PageHintText() const;
  // "Page n" and the headings in force on the page, one line a level.
  QString PageHintTextFor(std::int32_t pageIndex, int position) const;

  // Keyboard: the key-down notification (true: consumed), the later key-down and the
  // character.
  bool CnKeyDown(const platform::TKeyStroke& key);
  void WmKeyDown(const platform::TKeyStroke& key);
  void CnChar(char32_t c);
  void InsertImeText(const std::u16string& text);
  bool InsertCharacterByCode(std::string_view text);
  // Typing sounds (keystrokes, Caps Lock and Num Lock): on while the sound manager has the
  // "Keystroke" event enabled.
  static bool TypingSoundsOn;

  // Close.
  bool FormCloseQuery();

  // Drag and drop (DocFormDrag.cpp): the data a drag of the selection offers to other windows
  // and programs (RTF, HTML and UTF-8 text, or a lone picture as PNG); the drag out runs it
  // through DragExec, which tests replace.
  QMimeData* MakeDragData();
  static std::function<Qt::DropAction(QDrag& drag, TDocForm& source)> DragExec;
  // The document a drag of this program started from and the operation another document
  // inserted its text with (nullptr outside a drag).
  static TDoc* DragSourceDoc;
  static TOperation* DragTargetOperation;
  bool DropAccepted() const { return dropAccept_; }

  // Mouse: the hit record of a client point for what the window is doing now.
  void HitTestAt(TPoint client, view::TDocHitInfo& hit);
  // The pointer shape over a hit point (no button held).
  int PointerShapeFor(const view::TDocHitInfo& hit) const;
  // Ctrl+wheel: one zoom step of 10 % in or out, through the zoom commands.
  void WheelZoom(int command);
  view::TMouseSelection MouseSelection;
  view::TColumnSelection ColumnSelection;
  view::TClickCounter Clicks;
  TPoint PressScreenPoint{0, 0};
  // The five lists of the last hit test (fields, hyperlinks, tables of contents, note
  // references, note texts).
  view::THitLists HitLists;
  // Object resizing, the link press, the right press, the wheel-scroll mode and Vara Dire.
  view::TResizeState Resize;
  TPoint LinkPressPoint{0, 0};
  TDocPosition ContextMenuPos;
  TPoint WheelOrigin{0, 0};
  TPoint PanScrollOrigin{0, 0};
  TPoint PanPressPoint{0, 0};
  // Bullet-selection mode: the list paragraphs picked by their labels, ascending.
  bool BulletMode = false;
  std::vector<std::int32_t> BulletPars;
  // The main window's pointer tool (0 none).
  int MouseMode() const;
  // The resize outline drawn (or, drawn again, erased) by XOR at its window place.
  void DrawResizeOutline();
  // Zooms in or out keeping the point (x NotSet: the view's centre); keys: MK_ bits.
  void MagnifierClick(TPoint client, bool zoomIn, std::uint32_t keys);
  // Finishes a selection made with the Format Brush, Highlight or Font Color tool.
  void ApplyPointerTool();
  // List-label selection: mode 1 this paragraph, 2 same list and level, 3 the whole list;
  // paragraph: one to toggle, or NotSet.
  void SelectListParagraphs(const view::TDocHitInfo& hit, int mode, std::int32_t paragraph);
  void ClearBulletSelection();
  void SetBulletMode(bool on);
  // A right press at a client point (keys: MK_ bits); exclude: the screen band the menu must
  // leave free (a context menu opened from the keyboard), nullptr for none.
  void RightButtonDown(TPoint client, std::uint32_t keys, const TRect* exclude = nullptr);
  // The context-menu key: the right press at the caret's client point, the menu kept off the
  // band of the caret's height from the window's left edge to the screen's right.
  void KeyboardContextMenu(TPoint client);
  // The named popup menus of the flag word shown as one menu at the screen point.
  void ShowDocContextMenus(TPoint screen, std::uint32_t flags, const TRect* exclude = nullptr);
  void StartPanning(TPoint client);
  void TrackPanning(TPoint client);
  // One step of the middle button's wheel-scroll mode for the pointer's client point.
  void WheelScrollTick(TPoint client);
  bool WheelOriginShown() const;
  QTimer& WheelScrollTimer() { return wheelScroll_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  platform::TCanvas* CaretCanvas() override;
  void InvalidateCaretRect(const TRect& rect) override;
  void Paint(platform::TCanvas& canvas, const TRect& invalid);
  void ScrollBarChange(bool vertical, int position);
  void RunCommand(int command);
  bool IsCommandEnabled(int command);
  bool Navigate(const platform::TKeyStroke& key);
  // Enter in a shown popup list; Up, Down, Home, End and the page keys move its highlight.
  QToolButton* MakePanelButton(QWidget* panel, int command, bool checkable);
  bool AcceptPopup();
  bool MovePopupHighlight(int vk);
  void PlacePopup(TDocPopupList& list, bool wordList, bool wasHidden);
  void PageMove(bool down);
  // In the whole-page zooms of print layout a page move goes a page (two pages) at a time
  // through the browse commands; false in other views.
  bool PageMoveByPages(bool down);
  // Up or Down past the edge of the edited header or footer: the neighbouring one becomes
  // the edited one; its line the caret goes to, nullptr when there is none.
  view::TLine* EnterAdjacentHeaderFooter(bool down);
  void MoveTo(TDocPosition target, bool collapse, int vk);
  // Runs the typing operation; true when it recorded an operation.
  bool TypeText(const std::u16string& text);
  // After a typed character: AutoCorrect on the word a delimiter ended, the misspelling sound,
  // and the word waiting to be spell-checked.
  void CheckTypedWord(char32_t c, bool recorded, const TDoc::TPendingSpellWord& pendingBefore);
  void StartSelecting();
  // One step of the selection being made with the mouse, for a client point (a move, or the
  // automatic scrolling replaying the last move).
  void TrackSelectionAt(TPoint client, bool ctrl);
  // The left button's press, the drag of a selection, its drop or click, the resize commit,
  // the followed link, the double click's Click&Type, and the wheel-scroll mode's end.
  void LeftButtonDown(TPoint client, TPoint screen, std::uint32_t keys, bool alt);
  void LeftButtonUp(TPoint client, std::uint32_t keys);
  void LeftDoubleClick(TPoint client, std::uint32_t keys);
  void DragStep(TPoint client, TPoint screen, const view::TDocHitInfo& hit, bool ctrl);
  void StartOutsideDrag();
  // The drop mark placed at the hit (or left at the caret), as an in-window drag step has it.
  void PlaceDropMark(const view::TDocHitInfo& hit, bool copy);
  // A foreign drag over the window: the effect its keys and the source allow.
  Qt::DropAction ForeignDropAction(const QDropEvent& e) const;
  void ForeignDragStep(QDropEvent& e);
  bool dropAccept_ = false;
  bool dropHasClip_ = false;
  void DropAtRelease(std::uint32_t entryState, const view::TDocHitInfo& hit);
  void CommitResize();
  void FollowLinkAt();
  // The hint at a client point (links, notes, the page gap); shown as a tooltip, kept in
  // LastHint.
  void ShowDocumentHint(TPoint client, const QPoint& global);
  view::TDocHint LastHint;
  // The caret to a field's start (a bookmark by its name), scrolled into view.
  void GoToFieldStart(TField& field);
  bool GoToBookmark(const AnsiString& bookmark);
  bool LinkAt(const view::TDocHitInfo& hit) const;
  void SelectObjectAt(const view::TDocHitInfo& hit);
  void EndWheelScroll();
  void OnWheelScrollTimer();
  QTimer wheelScroll_;
  QWidget* wheelOriginMark_ = nullptr;

  platform::TWindowSurface* surface_ = nullptr;
  TScrollBar95* hor_ = nullptr;
  TScrollBar95* ver_ = nullptr;
  TRuler* ruler_ = nullptr;
  TRuler* verRuler_ = nullptr;
  QWidget* viewPanel_ = nullptr;
  QWidget* previewPanel_ = nullptr;
  QToolButton* previewPrintBtn_ = nullptr;
  QWidget* navPanel_ = nullptr;
  QToolButton* draftBtn_ = nullptr;
  QToolButton* printLayoutBtn_ = nullptr;
  QToolButton* navPrevBtn_ = nullptr;
  QToolButton* navObjBtn_ = nullptr;
  QToolButton* navNextBtn_ = nullptr;
  std::unique_ptr<TDocPopupList> wordList_;
  std::unique_ptr<TDocPopupList> clipList_;
  std::int32_t wordStart_ = 0;   // the offset of the word being completed
  AnsiString rememberedWord_;    // the completion highlighted last, while the list shows
  TDocRange clipRange_;          // the asterisks and abbreviation the clip replaces
  QLabel* pageHint_ = nullptr;
  std::unique_ptr<platform::TQtCaret> caret_;
  bool caretKept_ = false;
  QTimer autoScroll_;
  QTimer heldPaint_;  // a paint skipped while painting was held is made up for after it
  TPoint autoScrollPoint_;
  std::uint32_t autoScrollGate_ = 0;
  bool autoScrollCtrl_ = false;
  TPoint lastMovePoint_{0, 0};
  view::TPendingImeText ime_;
  std::uint32_t lastKeyTick_ = 0;
  bool destroying_ = false;
  std::int32_t wrapWidth_ = -1;  // the view width lines were last wrapped to in draft view
};

// The document window of a document; nullptr when it has none.
inline TDocForm* DocFormOf(const TDoc& doc) { return static_cast<TDocForm*>(doc.Window); }
