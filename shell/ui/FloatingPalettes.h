// The small command palettes that float above the documents without taking the activation
// from them: kind 0 the bullets-and-numbering palette (TBulletModeForm, shown while the active
// document is in bullet-selection mode), kind 1 the side-by-side palette (shown while two
// documents are viewed side by side) and kind 2 the browse-object chooser. Every button runs
// an ordinary command; the palettes keep their buttons' enabled, pressed and mixed states in
// step with the command manager.
#pragma once

#include <QIcon>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Core.h"

class QAbstractButton;
class QPainter;
class QIcon;
class QToolButton;
class TDoc;

// The command rows of a kind: 0x80000000 starts a new row, 0 ends the list, 0x7FFFFFFF is a
// separator.
inline constexpr std::int32_t RowBreak = static_cast<std::int32_t>(0x80000000u);
inline constexpr std::int32_t RowSeparator = 0x7FFFFFFF;
using TPaletteRow = std::array<std::int32_t, 13>;
extern const std::array<TPaletteRow, 3> PaletteRows;
extern const std::array<const char*, 3> PaletteCaptions;

// The toolbar picture of a command (null: none, the command becomes a text button): the
// toolbar manager's pictures, normal and grey; a test may put its own here.
QIcon ToolbarManagerPicture(std::int32_t command);
inline std::function<QIcon(std::int32_t)> PalettePicture = ToolbarManagerPicture;

// The caption of a text button: "Close Side by Side" for 90400, else the command's menu
// caption without accelerator marks, its "&" escaped.
AnsiString ButtonCaption(std::int32_t command);

// The palette's client size for the kind: the widest row (23 a picture button, caption width
// + 10 a text button) + 6, 22 a row + 6.
QSize PaletteClientSize(int kind, const std::function<bool(std::int32_t)>& hasPicture,
                        const std::function<int(const AnsiString&)>& textWidth);

// The side-by-side palette's place: centred on the main window six sevenths down while nothing
// is stored (stored = RowBreak), else the stored place (x low 16 bits, y high 16 bits) kept on
// the screen of origin.
TPoint SideBySidePalettePlace(const TRect& main, QSize palette, std::int32_t stored, TPoint origin,
                              TPoint screen);

// The bullets palette's place beside the caret: label (screen point of the caret line's label
// start), view (screen point of the visible view's top-left), the current left with keep.
TPoint BulletPalettePlace(TPoint label, TPoint view, QSize palette, bool keep, int currentLeft);

// A picture button of a palette: flat, pressed while its command is checked, and half veiled
// while its state is mixed.
class TPaletteButton final : public QToolButton {
  Q_OBJECT
 public:
  using QToolButton::QToolButton;
  bool Mixed = false;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// A separator of a palette row: an etched vertical line in the middle of its place.
class TPaletteSeparator final : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

class TFloatingToolbar : public QWidget {
  Q_OBJECT
 public:
  explicit TFloatingToolbar(int kind);
  const int Kind;
  std::int32_t FixedLeft = 0, FixedTop = 0;
  // Enabled, pressed and mixed states from the command manager.
  void UpdateButtons();
  // The buttons in their order, each with its command as the "command" property.
  const std::vector<QAbstractButton*>& ButtonList() const { return buttons_; }
  // A button was clicked: its command runs.
  virtual void ButtonClick(std::int32_t command);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  // The side-by-side palette keeps its place in the options ("FloatTlbrPos1").
  void moveEvent(QMoveEvent* e) override;

 private:
  std::vector<QAbstractButton*> buttons_;
};

class TBulletModeForm final : public TFloatingToolbar {
  Q_OBJECT
 public:
  TBulletModeForm();
  bool InClick = false;
  // Ends bullet-selection mode of the active document and hides the palette.
  void ClosePalette();
  void PlaceBesideCaret(bool keep);
  void ButtonClick(std::int32_t command) override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

// The palette of the kind, made on first use (nullptr without a main window); Existing: the
// palette when it was made.
TFloatingToolbar* FloatingToolbar(int kind);
TFloatingToolbar* ExistingFloatingToolbar(int kind);
// The refresh's step: the bullets palette follows the active document's bullet-selection
// mode, the side-by-side palette the side-by-side state; the shown palettes' buttons are
// brought up to date.
void UpdateFloatingPalettes();

// ---- the list preview button and the full preview

// What a list control that shows list previews registers (it fills and owns the record).
struct TListPreviewItem {
  bool HasFullPreview = false;
  TRect Bounds;               // the full preview's size
  std::int32_t OriginOffset = 0;  // how far above the anchor the full preview begins
  std::int32_t Index = 0;     // the source's item
};
struct TListPreviewSource {
  QWidget* Control = nullptr;
  // Whether a full preview is offered for the item under the screen point; where the button
  // goes, the item, and where its preview is drawn on the screen.
  std::function<bool(QPoint screen, QPoint& button, TListPreviewItem& item, QPoint& anchor)> GetPreviewItem;
  // Paints the item's preview at full size onto the preview window.
  std::function<void(QWidget& form, QPainter& painter, const TListPreviewItem& item)> PaintPreview;
};
void AddListPreviewSource(TListPreviewSource* source);
// The same popup for the list previews of the dialogs (ListPreviewPopupsSlot).
class IListPreviewPopups;
IListPreviewPopups& DialogListPreviewPopups();
void RemoveListPreviewSource(TListPreviewSource* source);

class TFullListPreviewButtonForm final : public QWidget {
  Q_OBJECT
 public:
  TFullListPreviewButtonForm();
  TListPreviewSource* Source = nullptr;
  QPoint Anchor;
  TListPreviewItem Item;
  QToolButton* Button = nullptr;
  void ShowFullPreview();

 protected:
  void paintEvent(QPaintEvent* e) override;
};

class TFullListPreviewForm final : public QWidget {
  Q_OBJECT
 public:
  explicit TFullListPreviewForm(TFullListPreviewButtonForm& button);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void Release();
  TFullListPreviewButtonForm& button_;
};

// The idle step: the button over a registered control's list item whose preview is cut short,
// hidden once the pointer is off the item and the button. Cursor: the pointer's screen point
// (the real cursor when not given).
void UpdateListPreviewButton();
void UpdateListPreviewButtonAt(QPoint cursor);
TFullListPreviewButtonForm* ListPreviewButton();
TFullListPreviewForm* FullListPreview();
// The full preview's place moved into the work area.
QRect FitIntoWorkArea(QRect preview, QRect workArea);
