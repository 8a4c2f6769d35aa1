// The command lists of the customisation dialogs (Customize Toolbars, New Commands, Hot Keys):
// each row shows the command's picture in a raised cell and its caption, shortened with "..."
// when it does not fit, and a red double frame around the cell of a command that is new in
// this version; the hint of a list shows the whole text of a shortened row under the mouse.
// The item's object (the command, the separator value or a box command) is its
// CommandItemRole data.
#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>

#include "foundation/UiServices.h"
#include "platform/Core.h"

class TCommandManager;

inline constexpr int CommandItemRole = Qt::UserRole;
inline constexpr int CommandItemHeight = 24;

// The list item with its object.
QListWidgetItem* AddCommandListItem(QListWidget& list, const AnsiString& text, std::int64_t object);
std::int64_t CommandListItemObject(const QListWidget& list, int index);

// The caption shortened from its end (trailing blanks and punctuation too) and ended by "..."
// so that it fits into width pixels of metrics; unchanged when it fits.
QString ShortenedCaption(const QString& caption, const QFontMetrics& metrics, int width);

// Draws row index of list into rect (the picture cell 23 x 22 at left 2, then the caption).
// markNew: new commands get their red frame (off while the New Commands dialog draws).
void DrawCommandListItem(QPainter& painter, const QListWidget& list, int index, const QRect& rect,
                         TCommandManager& commands, bool markNew = true);
// The colour bar of 704 (highlight) and 705 (font colour) under the picture in its cell: the
// toolbar's current colour, or the Format Brush's while it is active.
void DrawCommandColorBar(QPainter& painter, const QRect& cell, TCommandId command);
// The pointer moved over list at (x, y): its tool tip becomes the row's text when the row is
// shortened, else empty; a changed tip is shown anew at the pointer.
void UpdateListItemHint(QListWidget& list, int x, int y);

// The delegate that draws a list's rows with DrawCommandListItem at CommandItemHeight.
class TCommandListDelegate final : public QStyledItemDelegate {
 public:
  TCommandListDelegate(QListWidget& list, TCommandManager& commands);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool MarkNew = true;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListWidget& list_;
  QWidget* viewport_;
  TCommandManager& commands_;
};

// Makes list a command list: owner-drawn rows of 24 pixels with the hint of cut rows.
TCommandListDelegate& MakeCommandList(QListWidget& list, TCommandManager& commands);
