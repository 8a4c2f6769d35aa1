// The "Menus" dialog (TCustomizeMenuFrm, command 635): the main menu's copy drawn as an open
// cascade in a scroll box, the command list by category, adding, deleting, moving (buttons,
// keys and dragging; dropping an item outside the cascade deletes it), renaming, new
// submenus, Restore Default and whether menus show hot keys. OK writes the copy into the
// customised main-menu block of the options, from which the main window builds its menu. The
// editing rules are TMenuCustomizer's (shell/MenuCustomizer.h).
#pragma once

#include <QListWidget>
#include <QScrollArea>

#include <functional>

#include "foundation/ui/Forms.h"
#include "shell/MenuCustomizer.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class TCommandManager;
class TCustomizeMenuFrm;

// The cascade: the bar's items in a row and the open submenus of the selected path.
class TMenuPaintBox final : public QWidget {
  Q_OBJECT
 public:
  explicit TMenuPaintBox(TCustomizeMenuFrm& form);
  // The rectangles of the items shown, computed by the layout.
  struct TShownItem {
    TMenuPath Path;
    QRect Rect;
  };
  std::vector<TShownItem> Shown;
  void Layout();
  // The shown item at p (nullptr none).
  const TShownItem* ItemAt(QPoint p) const;
  QRect RectOf(const TMenuPath& path) const;
  // Where a drop at p would go; false when p is over no item that takes a drop.
  bool DropPlace(QPoint p, TMenuPath& parent, int& index) const;
  QSize MinimumSize;

  // The drag inside the cascade.
  TMenuPath Dragged;
  TMenuPath DropParent;
  int DropIndex = -1;
  bool DropOutside = false;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void LayoutLevel(const std::vector<TMenuEntry>& items, TMenuPath parent, QPoint origin, bool topLevel);
  TCustomizeMenuFrm& form_;
};

class TCustomizeMenuFrm : public TFormEx {
  Q_OBJECT
 public:
  // screen: the area the dialog grows into (the primary screen's when empty).
  TCustomizeMenuFrm(QWidget* parent, TCommandManager& commands, QRect screen = {});

  QScrollArea* ScrlBx;
  TMenuPaintBox* PaintBx;
  QPushButton *AddBtn, *DelBtn, *UpBtn, *DownBtn, *RenBtn, *NewSubMenuBtn, *RestoreBtn, *OKBtn, *CancelBtn;
  QComboBox* CmdCmbBx;
  QListWidget* CmdLstBx;
  QCheckBox* ShowHotKeyChkBx;
  TMenuCustomizer Work;
  bool Initialized = false;

  // The copy from the stored block when it reads whole, else from the menu resource.
  void LoadWorkMenu();
  // Grows the dialog to 80 % of the screen (at most 780 x 520) when it is smaller both ways.
  void GrowToScreen(QRect screen);
  void FillCommandList();
  void UpdateButtons();
  // After every change of the copy: the layout, the selection in view, the buttons.
  void Changed();
  // The item the command list's entry stands for.
  TMenuEntry NewItemFromList() const;
  void AddBtnClick();
  void DelBtnClick();
  void RenBtnClick();
  void NewSubMenuBtnClick();
  void RestoreBtnClick();
  void ShowHotKeyChkBxClick();
  void OkClick();
  // The duplicate check after adding or dropping, with its message.
  void CheckDuplicates();
  // Asks for a caption in the one-line dialog; false when cancelled. Captions outside
  // Windows-1252 (the block's character set) are refused with a message.
  std::function<bool(const AnsiString& title, AnsiString& caption)> AskCaption;

  TCommandManager& Commands() { return commands_; }

 private:
  TCommandManager& commands_;
};

// Captions are stored in Windows-1252: true when text converts there and back whole (ansi
// then holds its bytes).
bool MenuCaptionInWindows1252(const WideString& text, AnsiString& ansi);

// The body of command 635: the dialog, then the main menu rebuilt from the block after OK.
void CustomizeMenus(TCommandManager& commands);
