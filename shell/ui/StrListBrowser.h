// The string-list browser (TBrowseStrListForm): a borderless popup that shows a list of
// strings at a screen point; the user picks one with the mouse or the keys (type-ahead
// search, scroll-button rows with auto-repeat for lists taller than three quarters of the
// desktop) and the handler hears the chosen index. The top row and the selection are
// remembered for the next browser on the same list. And the New Commands dialog (TNewCmdFrm),
// the commands new since the version the user ran before.
#pragma once

#include <QImage>
#include <QListWidget>
#include <QPixmap>

#include <array>
#include <functional>
#include <vector>

#include "foundation/ui/Forms.h"
#include "platform/Core.h"
#include "shell/ui/PeriodicCallback.h"

// The scroll buttons' pictures ("BROWSESTRLST"): 54 x 20 pixels in 16 colours, six 9 x 10
// pictures side by side in button order, the enabled ones above the disabled ones; the colour
// of the bottom-left pixel stands for transparent.
QImage BrowseStrListPicture();

class TBrowseStrListForm final : public TPopupStayOnTopForm {
  Q_OBJECT
 public:
  // desktop: the area the window must stay inside (the primary screen's when empty).
  TBrowseStrListForm(const std::vector<AnsiString>& items, QPoint at, std::function<void(int)> onChoose,
                     QRect desktop = {});
  ~TBrowseStrListForm() override;

  int RowHeight = 0;
  bool Scrolling = false;
  int VisibleRows = 0;
  int TopIndex = 0;
  int SelectedIndex = 0;
  QRect ListRect;
  std::function<void(int)> OnChoose;
  // 0 to the top, 1 page up, 2 line up, 3 line down, 4 page down, 5 to the bottom.
  std::array<QRect, 6> ButtonRects;
  static constexpr int NoButton = 6;
  int PressedButton = NoButton;
  int RepeatCount = 0;
  AnsiString SearchText;
  bool MouseDown = false;
  std::vector<AnsiString> ListItems;
  // The pictures on a button-face background (upper row enabled, lower row disabled).
  QPixmap Glyphs;
  // AutoRepeat on the main window's periodic callback while the browser is open.
  TPeriodicCallback RepeatTicks{[this] { AutoRepeat(); }};

  void ScrollBy(int button);
  void SelectRow(int index);
  bool CanScroll(int button) const;
  // One tick of the auto-repeat.
  void AutoRepeat();
  // A printable character typed: the type-ahead search.
  void TypeAhead(char c);
  void Choose();
  int Count() const { return static_cast<int>(ListItems.size()); }
  QRect RowRect(int index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int ButtonAt(QPoint p) const;
  bool chosen_ = false;
  QPoint pointer_{-1, -1};  // where the pointer was last seen
};

// Shows the browser (not modally) for a list that is not empty; nullptr for an empty one.
TBrowseStrListForm* ShowStringListBrowser(const std::vector<AnsiString>& items, QPoint at,
                                          std::function<void(int)> onChoose);
// Forgets the remembered top row and selection.
void ForgetStringListBrowserPlace();

class TCommandManager;

class TNewCmdFrm final : public TFormEx {
  Q_OBJECT
 public:
  TNewCmdFrm(QWidget* parent, TCommandManager& commands, const std::vector<TCommandId>& fresh);
  QListWidget* LstBx;
};

// The New Commands dialog on the command manager's list of new commands, modal.
void ShowNewCommands(TCommandManager& commands, const std::vector<TCommandId>& fresh);
