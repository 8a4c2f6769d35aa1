// The one-line editor of a list level's text in the List dialog. A level text mixes literal
// characters with placeholders (codes 0-8) that stand for the numbers of levels 1-9; the
// editor keeps the text as a row of single characters, shows each placeholder as the number it
// will produce on a coloured background, and lets the user move the caret, type, delete and
// paste. Placeholders come in only through the dialog's level-number inserter. The text holds
// at most 255 characters: a 256th is refused with a beep.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "platform/Core.h"

class TLevelTextEdit : public QWidget {
 public:
  static constexpr int MaxItems = 255;

  explicit TLevelTextEdit(QWidget* parent = nullptr);

  // The characters, one item each; SetText keeps the first 255 and puts the caret at the end.
  void SetText(const WideString& text);
  WideString Text() const;
  int Count() const { return static_cast<int>(items_.size()); }
  int Caret() const { return caret_; }
  void SetCaret(int caret);
  int FirstVisible() const { return firstVisible_; }
  // The width drawn for an item (0 for a placeholder whose number text is empty).
  int ItemWidth(int index) const;

  // Inserts or removes an item at an index without raising OnChange (the dialog's own edits).
  void InsertItem(int index, char16_t c);
  void RemoveItem(int index);

  // Remeasures every item, scrolls so that the caret is shown, repaints and places the caret.
  void Refresh(int firstVisible);
  // From FirstVisible, how many items fit into the width less 6 pixels (at least 1 when there
  // are items).
  int VisibleCount() const;
  // The item a click at x falls before: past an item once x reaches its middle.
  int ItemAt(int x) const;
  // Inserts the text at the caret, character by character, up to the first control character
  // or until the editor is full (beeping when it was full before the first).
  void Paste(const QString& text);

  // The text and background colour of a placeholder (code 0-8).
  std::function<std::pair<QString, QColor>(int code)> OnPlaceholderText;
  // After every edit of the items by the user.
  std::function<void()> OnChange;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct TItem {
    char16_t Char = 0;
    int Width = 0;
  };
  // The shown text of an item and its background (invalid for a literal character).
  std::pair<QString, QColor> Shown(char16_t c) const;
  void Measure();
  bool InsertTyped(char16_t c);
  void Edited();
  int CaretX() const;

  std::vector<TItem> items_;
  int caret_ = 0;
  int firstVisible_ = 0;
};
