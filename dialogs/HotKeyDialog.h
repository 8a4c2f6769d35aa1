// The small hot-key dialogs: "Hot Key", which edits one key for a caller (a Format Palette
// item, a symbol) and frees it from another owner when the user agrees, and "Choose Hot Key",
// the list of the keys nothing uses yet.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <functional>

#include "foundation/ui/Forms.h"
#include "foundation/ui/HotKeys.h"
#include "platform/Core.h"

class TChooseHotKeyFrm : public TStdDlgForm {
  Q_OBJECT
 public:
  TChooseHotKeyFrm(QWidget* parent, bool allowTwoStroke);
  QListWidget* LstBx;
  // The highlighted key; 0 none.
  THotKeyCode SelectedKey() const;
};

// Without Alt: Esc, Page Up, Page Down, End, Home and the arrows, which no caller may take.
bool IsReservedHotKey(THotKeyCode key);

// Frees key from the command, parametrised command, Format Palette item or symbol that has it,
// once the user agrees to reassignQuestion (formatted with the key, its owner and newOwner).
// False when the user declines; true when the key is free then.
bool FreeHotKeyFromOwner(THotKeyCode key, const char* reassignQuestion, const AnsiString& newOwner);

// The keys nothing uses in a list; on OK key is the chosen one.
bool ChooseHotKey(QWidget* parent, THotKeyCode& key, bool allowTwoStroke);

class THotKeyForm : public TStdDlgForm {
  Q_OBJECT
 public:
  // title: the name of what the key is for, shown as the caption and in the questions.
  THotKeyForm(QWidget* parent, THotKeyCode key, const AnsiString& title, bool supportsComplex);

  THotKey* HotKey;
  QPushButton* ChooseBtn;
  QPushButton* ClearBtn;
  // "..." runs this chooser (the Choose Hot Key dialog unless a test replaces it).
  std::function<bool(THotKeyCode& key, bool allowTwoStroke)> Choose;

  void DlgButtonsClick(QObject* sender) override;

 private:
  // A new key other than the one the dialog opened with: refused when reserved; when another
  // owner has it, the user is asked and, on Yes, the owner loses it.
  bool CheckNewKey(THotKeyCode key);

  THotKeyCode original_;
  AnsiString title_;
};

// The "Hot Key" dialog on key; on OK key is the edited one (0 for none) and the result true.
bool ShowHotKeyDialog(QWidget* parent, THotKeyCode& key, const AnsiString& title, bool supportsComplex);
