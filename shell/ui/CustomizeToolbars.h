// The "Toolbars" dialog (TCustomizeToolbarForm, command 6220): the user puts commands on the
// three user toolbars and takes them off, for the main and the alternative sets, with the
// ">>" and "<<" buttons or by dragging between and within the lists, reorders them, and sets
// whether toolbar hints show hot keys and whether a double Ctrl switches the sets. Apply, OK
// and Restore Default put the edited settings on the real toolbars; Cancel after an Apply puts
// back the settings the dialog opened with.
#pragma once

#include <QComboBox>
#include <QListWidget>

#include <memory>

#include "foundation/ui/Forms.h"
#include "shell/Toolbars.h"
#include "shell/ui/PeriodicCallback.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabBar;
class TToolbarManager;

// The toolbar the next dialog opens on (0 Standard, 1 Formatting, 2 Extended; a fixed
// toolbar's index opens the last listed one).
void SetLastCustomizedToolbar(int index);
int LastCustomizedToolbar();

class TCustomizeToolbarForm : public TFormEx {
  Q_OBJECT
 public:
  TCustomizeToolbarForm(QWidget* parent, TToolbarManager& manager);

  QTabBar* CmdSetPgCtrl;
  QComboBox *CmdCatCmbBx, *PanelCmbBx;
  QListWidget *AvailCmdLstBx, *PanelCmdLstBx;
  QPushButton *AddCmdBtn, *RmvCmdBtn, *UpBtn, *DownBtn, *ApplyBtn, *ResetBtn, *OkBtn, *CancelBtn;
  QCheckBox *ShowHotKeyChkBx, *DoubleCtrlChkBx;
  QLabel* DragDestImg;

  bool Ready = false;
  bool Applied = false;
  bool Dirty = false;
  TToolbarSettings Working, Saved;
  std::uint8_t Category = 0;
  std::uint8_t Toolbar = 0;

  void Apply();
  void ShowPage();
  void FillAvailable(TCommandId select);
  void FillInstalled(TCommandId select);
  void UpdateUpDown();
  AnsiString CommandCaption(TCommandId command);
  void AddCmdBtnClick();
  void RmvCmdBtnClick();
  void UpBtnClick();
  void DownBtnClick();
  void PanelCmbBxChange();
  void CmdCatCmbBxChange();
  void CmdSetPgCtrlChange();
  void ResetBtnClick();
  // What OK does before the dialog closes; what Cancel (or closing) does.
  void OkClick();
  void CancelClick();

  // Dragging: the installed row a drop at y (in the list's viewport) goes to; whether a drag
  // from source may drop there (the insertion mark shows while it may); the drop itself.
  int DragTarget(int y) const;
  bool AcceptsInstalledDrop(const QListWidget* source, int target) const;
  bool AcceptsAvailableDrop(const QListWidget* source) const;
  void DropOnInstalled(const QListWidget* source, int target);
  void ShowDragMark(int target);
  void HideDragMark();
  // One tick of the auto-scroll while dragging: the pointer at y in the installed list.
  void AutoScrollDrag(int y);
  // The main window's periodic tick while the dialog is open: the auto-scroll while a list
  // is dragged from and the pointer is horizontally inside the installed list.
  void AutoScrollTick();
  bool Dragging() const { return dragSource_ != nullptr; }

  TCommandList& CurrentList() { return Working.Toolbar(Toolbar).GetCommands(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StartDrag(QListWidget& source);
  TToolbarManager& manager_;
  QListWidget* dragSource_ = nullptr;
  QPoint pressPos_;
  std::unique_ptr<TPeriodicCallback> ticks_;
};

// The body of command 6220.
void ShowCustomizeToolbarsDialog(TToolbarManager& manager);
