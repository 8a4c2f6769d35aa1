/*
 * Shows a modal dialog over the installed spellcheckers and the dictionaries of the selected one.
 * The spellchecker list steers the rest: Selected turns its current row into an entry of the
 * manager, and Refresh rebuilds the lists and button states from that entry. The actions change
 * the spellchecker or the manager first and call Refresh afterwards. Changes are made at once, not
 * on OK, so ExecuteSpellcheckEditDialog wraps the form in a transaction that it ends on OK and
 * rolls back otherwise.
 */
#include "dialogs/SpellcheckersDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "dialogs/WordCaseDialog.h"
#include "foundation/MessageBox.h"
#include "foundation/ui/QtText.h"
#include "language/Spellcheck.h"

namespace {

// Cuts after the last '/': "/d/user.tlx" gives "user.tlx", and a path without a slash comes back
// whole.
AnsiString FileNamePart(const AnsiString& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

void Fill(QListWidget* list, const std::vector<AnsiString>& items) {
  QStringList texts;
  for (const AnsiString& s : items) texts << AnsiToQ(s);
  QStringList now;
  for (int i = 0; i < list->count(); ++i) now << list->item(i)->text();
  if (now == texts) return;  // refilled only when its text changes
  // Read before clear() drops it. The row is kept as a position, not as an item: with row 4
  // current and three new items, clamp(4, 0, 2) selects row 2, and no current row (-1) becomes row
  // 0. An empty list must skip the clamp, whose upper bound would be -1.
  const int row = list->currentRow();
  list->clear();
  list->addItems(texts);
  if (list->count() > 0) list->setCurrentRow(std::clamp(row, 0, list->count() - 1));
}

}  // namespace

TSpellcheckEditForm::TSpellcheckEditForm(QWidget* parent, TSpellcheckManager& manager)
    : TStdDlgForm(parent, 440, 240), manager_(manager) {
  setObjectName(QStringLiteral("SpellcheckEditForm"));
  setWindowTitle(QStringLiteral("Spellcheckers & Dictionaries"));
  SetHelpContext(30000);
  // The list starts 16 pixels below its label, so a label at y 6 puts the list at 22, level with
  // its Add... button. The buddy link lets the caption's & shortcut focus the list.
  auto list = [this](QListWidget*& l, const char* name, const char* caption, int x, int y, int w, int h) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setGeometry(x, y, w, 16);
    l = new QListWidget(this);
    l->setObjectName(QString::fromUtf8(name));
    l->setGeometry(x, y + 16, w, h);
    label->setBuddy(l);
  };
  auto button = [this](QPushButton*& b, const char* name, const char* caption, int x, int y) {
    b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(x, y, 64, 24);
    b->setAutoDefault(false);
  };
  list(SystemLstBx, "SystemLstBx", "&Spellcheckers:", 8, 6, 130, 160);
  button(UninstallBtn, "UninstallBtn", "Uninstall", 8, 184);
  list(UsrLexLstBx, "UsrLexLstBx", "&User dictionaries:", 146, 6, 210, 80);
  button(AddUsrLexBtn, "AddUsrLexBtn", "Add...", 364, 22);
  button(RmvUsrLexBtn, "RmvUsrLexBtn", "Remove", 364, 48);
  button(NewUsrLexBtn, "NewUsrLexBtn", "New...", 364, 74);
  button(EdtLexBtn, "EdtLexBtn", "Edit...", 364, 100);
  list(MainLexLstBx, "MainLexLstBx", "&Main dictionaries:", 146, 110, 210, 56);
  button(AddMainLexBtn, "AddMainLexBtn", "Add...", 364, 126);
  button(RmvMainLexBtn, "RmvMainLexBtn", "Remove", 364, 152);

  const QString folder = AnsiToQ(manager_.Folder());
  // AddDictionary and NewUserDictionary get their paths through these two members, so replacing
  // one leaves the checks that follow in force. The folder is read once, when the form is built.
  ChooseDictionary = [this, folder](bool main) {
    const QString filter = main ? QStringLiteral("Dictionaries (*.zlx);;All Files (*.*)")
                                : QStringLiteral("Dictionaries (*.tlx *.dic *.txt);;All Files (*.*)");
    return QToAnsi(QFileDialog::getOpenFileName(this, QStringLiteral("Add Dictionary"), folder, filter));
  };
  ChooseNewDictionary = [this, folder] {
    TSpellchecker* s = Selected();
    const QString proposed = s != nullptr ? AnsiToQ(GetNewUserDictionaryFileName(*s)) : folder;
    return QToAnsi(QFileDialog::getSaveFileName(this, QStringLiteral("Create New User Dictionary"), proposed,
                                                QStringLiteral("Dictionaries (*.tlx *.dic *.txt);;All Files (*.*)")));
  };
  connect(SystemLstBx, &QListWidget::currentRowChanged, this, [this] { Refresh(); });
  connect(UninstallBtn, &QPushButton::clicked, this, [this] { Uninstall(); });
  connect(AddUsrLexBtn, &QPushButton::clicked, this, [this] { AddDictionary(false); });
  connect(AddMainLexBtn, &QPushButton::clicked, this, [this] { AddDictionary(true); });
  connect(RmvUsrLexBtn, &QPushButton::clicked, this, [this] { RemoveDictionary(false); });
  connect(RmvMainLexBtn, &QPushButton::clicked, this, [this] { RemoveDictionary(true); });
  connect(NewUsrLexBtn, &QPushButton::clicked, this, [this] { NewUserDictionary(); });
  connect(EdtLexBtn, &QPushButton::clicked, this, [this] {
    TSpellchecker* s = Selected();
    if (s == nullptr || UsrLexLstBx->currentRow() < 0) return;
    TDialogLanguageSeamsScope seams;
    s->EditUserDictionary(UsrLexLstBx->currentRow());
    Refresh();
  });
  Refresh();
}

// Rows match the indexes of manager_.Spellcheckers because Refresh fills the list from that vector
// in order. The bounds check covers a list not yet refilled after the vector shrank. The pointer
// is borrowed, the manager's vector keeps ownership.
TSpellchecker* TSpellcheckEditForm::Selected() {
  const int row = SystemLstBx->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= manager_.Spellcheckers.size()) return nullptr;
  return manager_.Spellcheckers[static_cast<std::size_t>(row)].get();
}

void TSpellcheckEditForm::Refresh() {
  std::vector<AnsiString> names;
  for (auto& s : manager_.Spellcheckers) names.push_back(SpellcheckerCaption(*s));
  // Setting the current row would emit currentRowChanged, whose handler is Refresh itself;
  // blocking the signals keeps it from re-entering here.
  SystemLstBx->blockSignals(true);
  Fill(SystemLstBx, names);
  if (SystemLstBx->currentRow() < 0 && SystemLstBx->count() > 0) SystemLstBx->setCurrentRow(0);
  SystemLstBx->blockSignals(false);
  UninstallBtn->setEnabled(!manager_.Spellcheckers.empty());
  TSpellchecker* s = Selected();
  // Dictionaries are loaded when their spellchecker is first shown. The flag is read again below,
  // so Add... and New... stay disabled if it is still false after Load.
  if (s != nullptr && !s->LexiconsLoaded) s->Load();
  std::vector<AnsiString> mains, users;
  if (s != nullptr) {
    for (const TLexiconName& n : s->FixedLexiconNames) mains.push_back(FileNamePart(n.Path));
    for (const TLexiconName& n : s->EditableLexiconNames) users.push_back(FileNamePart(n.Path));
  }
  Fill(MainLexLstBx, mains);
  Fill(UsrLexLstBx, users);
  MainLexLstBx->setEnabled(s != nullptr);
  UsrLexLstBx->setEnabled(s != nullptr);
  const bool loaded = s != nullptr && s->LexiconsLoaded;
  AddMainLexBtn->setEnabled(loaded);
  AddUsrLexBtn->setEnabled(loaded);
  NewUsrLexBtn->setEnabled(loaded);
  RmvMainLexBtn->setEnabled(MainLexLstBx->count() > 0);
  RmvUsrLexBtn->setEnabled(UsrLexLstBx->count() > 0);
  EdtLexBtn->setEnabled(UsrLexLstBx->count() > 0);
}

void TSpellcheckEditForm::AddDictionary(bool main) {
  TSpellchecker* s = Selected();
  if (s == nullptr) return;
  // A refused file brings the file dialog back.
  for (;;) {
    const AnsiString path = ChooseDictionary(main);
    if (path.empty()) return;
    // Empty text means the file is accepted, other text is the reason to show. Cancel in the file
    // dialog leaves the loop with nothing added.
    const AnsiString why = CheckDictionaryForInstall(*s, path, main);
    if (!why.empty()) {
      ShowInformation(why);
      continue;
    }
    s->AddLexicon(path, main ? LexFixed : LexEditable);
    break;
  }
  Refresh();
  QListWidget* list = main ? MainLexLstBx : UsrLexLstBx;
  list->setCurrentRow(list->count() - 1);
}

void TSpellcheckEditForm::NewUserDictionary() {
  TSpellchecker* s = Selected();
  if (s == nullptr) return;
  for (;;) {
    const AnsiString path = ChooseNewDictionary();
    if (path.empty()) return;
    const std::size_t slash = path.find_last_of('/');
    // The folder keeps its closing slash: "/d/my.tlx" gives "/d/". It is compared as plain text
    // with manager_.Folder(), so both must end the same way, and a subfolder is refused. The
    // folder is checked only once the name has passed.
    const AnsiString folder = slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
    AnsiString why = CheckUserDictionaryName(FileNamePart(path));
    if (why.empty() && folder != manager_.Folder())
      why = "Spellchecker files should be stored under this folder:\r\r" + manager_.Folder();
    if (!why.empty()) {
      ShowInformation(why);
      continue;
    }
    s->AddLexicon(path, LexEditableCreate);
    break;
  }
  Refresh();
  UsrLexLstBx->setCurrentRow(UsrLexLstBx->count() - 1);
}

void TSpellcheckEditForm::RemoveDictionary(bool main) {
  TSpellchecker* s = Selected();
  QListWidget* list = main ? MainLexLstBx : UsrLexLstBx;
  if (s == nullptr || list->currentRow() < 0) return;
  // The row serves as the dictionary's index, which holds because Refresh fills the lists in the
  // spellchecker's order, without sorting or skipping. The last argument is true for user
  // dictionaries.
  s->RemoveLexicon(static_cast<std::size_t>(list->currentRow()), !main);
  Refresh();
  if (list->count() > 0) list->setCurrentRow(0);
}

void TSpellcheckEditForm::Uninstall() {
  TSpellchecker* s = Selected();
  if (s == nullptr) return;
  AnsiString question = "Are you sure that you want to remove the ";
  question += SpellcheckerCaption(*s);
  question += " spellchecker of Quorvell from your computer completely?";
  if (ShowMessageBox(question, mkConfirmation, mbsYesNo) != mrYes) return;
  UninstallSpellchecker(manager_, static_cast<std::size_t>(SystemLstBx->currentRow()));
  // Emptying the list drops the current row, so Refresh selects the first remaining spellchecker
  // and not the one that moved up into the old row. Unblocked, clear() could start a Refresh of
  // its own.
  SystemLstBx->blockSignals(true);
  SystemLstBx->clear();
  SystemLstBx->blockSignals(false);
  Refresh();
}

bool ExecuteSpellcheckEditDialog(QWidget* parent, TSpellcheckManager& manager) {
  TSpellcheckerEdit edit(manager);
  // Begins before the form is built, because the form's constructor already calls Refresh, which
  // can load dictionaries. Closing the form without OK counts as Cancel.
  edit.Begin();
  TSpellcheckEditForm form(parent, manager);
  const bool ok = form.exec() == mrOk;
  if (ok)
    edit.End();
  else
    edit.Rollback();
  return ok;
}
