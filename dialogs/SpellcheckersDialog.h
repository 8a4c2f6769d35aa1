// "Spellcheckers & Dictionaries": the installed spellcheckers (one can be uninstalled) and the
// main and user dictionaries of the one selected (added, removed, created, edited), inside an
// edit transaction of the spellchecker files that Cancel rolls back.
#pragma once

#include <functional>

#include "foundation/ui/Forms.h"
#include "language/SpellcheckerEdit.h"

class QListWidget;
class QPushButton;

class TSpellcheckEditForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TSpellcheckEditForm(QWidget* parent, TSpellcheckManager& manager);

  QListWidget* SystemLstBx;
  QPushButton* UninstallBtn;
  QListWidget* UsrLexLstBx;
  QPushButton* AddUsrLexBtn;
  QPushButton* RmvUsrLexBtn;
  QPushButton* NewUsrLexBtn;
  QPushButton* EdtLexBtn;
  QListWidget* MainLexLstBx;
  QPushButton* AddMainLexBtn;
  QPushButton* RmvMainLexBtn;

  // The file dialogs ("Add Dictionary", "Create New User Dictionary"): the path chosen, empty
  // on Cancel. main: a main dictionary. Tests put their own.
  std::function<AnsiString(bool main)> ChooseDictionary;
  std::function<AnsiString()> ChooseNewDictionary;

  void Refresh();
  void AddDictionary(bool main);
  void NewUserDictionary();
  void RemoveDictionary(bool main);
  void Uninstall();
  TSpellchecker* Selected();

 private:
  TSpellcheckManager& manager_;
};

// The dialog inside its own edit transaction (rolled back unless it ends with OK); true on OK.
bool ExecuteSpellcheckEditDialog(QWidget* parent, TSpellcheckManager& manager);
