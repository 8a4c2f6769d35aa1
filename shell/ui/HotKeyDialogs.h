// The hot-key dialogs of the program: "Hot Keys" (THotKeysFrm), where the keys of commands and
// of the parametrised commands (fonts, font sizes, font colours, highlight colours) are seen,
// assigned, removed and restored, and "Assigned Hot Keys" (TAssignedHotKeysForm), every key in
// force. The small "Hot Key" and "Choose Hot Key" dialogs are the formatting dialogs' own
// (dialogs/HotKeyDialog.h). The Hot Keys dialog acts on the hot-key manager at once; its
// caller keeps copies for Cancel.
#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>

#include <memory>

#include "foundation/ui/Forms.h"
#include "platform/ServiceSlot.h"
#include "shell/HotKeys.h"
#include "shell/HotKeysDialogServices.h"

class QLabel;
class QPushButton;
class TCommandManager;
class THotKey;

// The categories of the Hot Keys dialog: the names and their objects (0..6 and 8 command
// categories, -1..-4 the parametrised lists 0..3).
struct THotKeyCategory {
  const char* Name;
  int Object;
};
inline constexpr THotKeyCategory HotKeyCategoryNames[] = {
    {"File", 0},  {"Edit", 1},  {"View", 2},       {"Insert", 3},      {"Format", 4},       {"Tools", 5},
    {"Window and Help", 6},     {"All Commands", 8}, {"Fonts", -1},     {"Font Sizes", -2}, {"Font Colors", -3},
    {"Highlight Colors", -4}};

// The rows of the Hot Keys dialog's parametrised lists (Kind: 0 fonts, 1 font sizes, 2 font
// colours, 3 highlight colours): fonts show their name again in their own face, right-aligned
// at 18 pixels; colours show a swatch before the name.
class TParamRowDelegate final : public QStyledItemDelegate {
 public:
  explicit TParamRowDelegate(QListWidget& list) : QStyledItemDelegate(&list), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  int Kind = 0;

 private:
  QListWidget& list_;
};

class THotKeysFrm : public TStdDlgForm {
  Q_OBJECT
 public:
  THotKeysFrm(QWidget* parent, THotKeyManager& keys, TCommandManager& commands);

  QListWidget *CatLstBx, *CmdLstBx, *AssignedLstBx, *OriginalLstBx;
  THotKey* HotKey;
  QPushButton *RmvBtn, *ChooseBtn, *AssignBtn, *RestoreBtn, *RestoreAllBtn, *ShowAllBtn;

  void CatLstBxClick();
  void CmdLstBxClick();
  void UpdateAssignEnabled();
  void AssignBtnClick();
  void RmvBtnClick();
  void RestoreBtnClick();
  void RestoreAllBtnClick();
  void ShowAllBtnClick();
  void ChooseBtnClick();
  void DlgButtonsClick(QObject* sender) override;

  // The parametrised list (0..3) of the selected category; -1 for a command category.
  int ParamList() const;
  // The selected command (0 none, or a parametrised category).
  TCommandId SelectedCommand() const;

 private:
  bool SelectedParam(TVarCommandParam& param) const;
  AnsiString TargetName() const;

  THotKeyManager& keys_;
  TCommandManager& commands_;
  QAbstractItemDelegate* commandRows_ = nullptr;
  TParamRowDelegate* paramRows_ = nullptr;
};

// One line of the Assigned Hot Keys list.
struct TAssignedHotKeyLine {
  AnsiString KeyText;
  AnsiString Description;
  bool Marked = false;
};
// Every key in force: the commands' keys (marked when not one of the defaults), the
// parametrised keys, the symbol keys and the Format Palette keys (marked); each text once,
// sorted.
std::vector<TAssignedHotKeyLine> AssignedHotKeyLines(THotKeyManager& keys, TCommandManager& commands);

class TAssignedHotKeysForm : public TFormEx {
  Q_OBJECT
 public:
  TAssignedHotKeysForm(QWidget* parent, THotKeyManager& keys, TCommandManager& commands);
  QLabel *HotKeyLbl, *CmdLbl;
  QListWidget* LstBx;
  QPushButton *CopyBtn, *CloseBtn;
  std::vector<TAssignedHotKeyLine> Lines;
  // The lines as text, "key<TAB>description" separated by CR LF.
  AnsiString ClipboardText() const;
  void CopyBtnClick();
};

// The Assigned Hot Keys dialog, modal.
void ShowAssignedHotKeys();

// The program's Hot Keys dialog service, registered by the main window for its life.
class TProgramHotKeysDialog final : public IHotKeysDialogServices {
 public:
  TProgramHotKeysDialog();
  bool ShowHotKeysDialog(THotKeyManager& keys) override;

 private:
  platform::TScopedService<IHotKeysDialogServices> registration_;
};
