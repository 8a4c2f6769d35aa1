// The numeric edit box (an integer scaled by a power of ten, shown with a unit suffix in the
// user's notation, refusing invalid or out-of-range input with a message), its variant with
// arrow buttons, the document windows' scroll bar with 32-bit positions, and the toolbar
// combo box with its hint window.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

#include <functional>

#include "foundation/NumberText.h"
#include "foundation/ui/UnicodeControls.h"

class TValidationEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TValidationEdit(QWidget* parent = nullptr);

  bool Empty() const { return empty_; }
  void SetEmpty(bool empty);
  std::int32_t Min() const { return min_; }
  std::int32_t Max() const { return max_; }
  void SetMin(std::int32_t v) { min_ = v; }
  void SetMax(std::int32_t v) { max_ = v; }
  int NrOfDigitsAfterSeparator() const { return notation_.Digits; }
  void SetNrOfDigitsAfterSeparator(int digits);
  const AnsiString& TailString() const { return notation_.Tail; }
  void SetTailString(const AnsiString& tail);
  int NumberStyle() const { return notation_.Style; }
  void SetNumberStyle(int style);
  bool RangeCheck = true;
  // A custom reader of the text (tail removed) tried before the decimal rule.
  void SetOnParseText(std::function<bool(const AnsiString&, std::int32_t&)> parse) { notation_.ParseText = std::move(parse); }
  std::function<void()> OnValueChanged;

  std::int32_t Value() const { return value_; }
  // Ignored when out of range while RangeCheck is on; a valid text already showing the value
  // is left alone; otherwise the value is shown and OnValueChanged fires.
  void SetValue(std::int32_t value);

  AnsiString FormatValue(std::int32_t value) const { return FormatNumberValue(value, notation_); }
  AnsiString TextToIntegerText() const;
  bool IsValid() const;
  // A valid text that gives another value sets it; Empty becomes false in every case.
  void UpdateValueFromText();
  // Brings the edit's tab page to the front, focuses it and shows the warning.
  void ShowInvalidMessage();
  // The text of the message ShowInvalidMessage shows.
  AnsiString InvalidMessage() const;

 protected:
  void ShowValue();
  bool notify_ = true;

 private:
  void TextEdited();
  TNumberNotation notation_;
  std::int32_t value_ = 0;
  std::int32_t min_ = 0;
  std::int32_t max_ = 100;
  bool empty_ = false;
};

// The arrow buttons beside a TUpDownEdit.
class TUpDownButtons : public QWidget {
  Q_OBJECT
 public:
  explicit TUpDownButtons(QWidget* parent);
  std::function<void(int direction)> OnStep;  // +1 up, -1 down
  QToolButton* Up;
  QToolButton* Down;

 protected:
  void resizeEvent(QResizeEvent*) override;
};

class TUpDownEdit : public TValidationEdit {
  Q_OBJECT
 public:
  explicit TUpDownEdit(QWidget* parent = nullptr);
  ~TUpDownEdit() override;
  std::int32_t Increment = 10;
  std::function<void()> OnStep;
  // Places the arrow buttons beside the edit on its parent (left + width + 1, same top and
  // height) and passes on the enabled and visible states.
  void AttachUpDown();
  void Step(std::int32_t delta);
  TUpDownButtons* Buttons() const { return buttons_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  TUpDownButtons* buttons_ = nullptr;
};

// A scroll bar whose positions are 32-bit throughout; tracking reports the exact position.
class TScrollBar95 : public QScrollBar {
  Q_OBJECT
 public:
  explicit TScrollBar95(Qt::Orientation o, QWidget* parent = nullptr);
  int PageSize() const { return pageStep(); }
  void SetPageSize(int size) { setPageStep(size); }
  std::function<void(int position)> OnTrackBarDragEvent;
  std::function<void()> OnCancelMode;

 protected:
  bool event(QEvent* e) override;
};

// The toolbar combo box: Up and Down open the closed list instead of changing the selection,
// a selection changes only when the list closes with it, and Esc in the open list keeps the
// previous text.
class TAdvComboBox : public TComboBoxW {
  Q_OBJECT
 public:
  explicit TAdvComboBox(QWidget* parent = nullptr);
  void showPopup() override;
  void hidePopup() override;
  std::function<void()> OnCloseUp;
  std::function<void()> OnDropDown;
  // While an Esc-cancelled selection is pending, an editable box keeps its text.
  void SetText(const WideString& text);
  // A selection change that counts (not while the list is open, not right after Esc).
  std::function<void(int index)> OnSelChange;
  bool OnToolbar = false;
  bool CancelPending() const { return cancelPending_; }
  bool PopupOpen() const { return popupOpen_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void IndexChanged(int index);
  bool cancelPending_ = false;
  bool popupOpen_ = false;
  int indexAtOpen_ = -1;
  int activated_ = -1;
};

// The hint window beside an open combo-box list, repainted whenever the highlighted item
// changes.
class TComboBoxHint : public QWidget {
  Q_OBJECT
 public:
  using TShowHint = std::function<void(QPainter& painter, int item, const QRect& area)>;
  TComboBoxHint(TAdvComboBox* combo, int width, int height, TShowHint onShowHint);
  int HighlightedItem() const { return item_; }
  // Where the hint opens for the combo box's screen rectangle and list width.
  static QPoint Position(const QRect& comboOnScreen, int dropDownWidth, int hintWidth);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void DroppedDown();
  void ClosedUp();
  TAdvComboBox* combo_;
  TShowHint onShowHint_;
  int item_ = -1;
};
