/*
 * Runs two modal dialogs, one editing a single string and one editing a list of strings. Each Show
 * function fills a form from the caller's data, executes it and writes back only when the result
 * is mrOk, so any other result leaves that data untouched. An OK click goes to the base class
 * first, and a failed check then sets the modal result back to mrNone. In the list editor
 * UpdateButtons works out which actions are possible, and both Add and the OK click rely on the
 * enabled state it left on the Add button. The two global variables must be set before the
 * matching Show function is called.
 */
#include "foundation/ui/StringEditors.h"

#include <QFileDialog>
#include <QTimer>

#include "foundation/ListFiles.h"
#include "foundation/MessageBox.h"
#include "foundation/Unicode.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "platform/Locale.h"

std::int32_t StringEditMaxLength = 0;
WideString StringListEditInitialText;

namespace {

constexpr std::uint8_t kOptionalUnaddedItem = 42;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The string editor

TStrEditForm::TStrEditForm(QWidget* parent) : TStdDlgForm(parent, 325, 65), StrEdt(new TEditW(this)) {
  setObjectName(QStringLiteral("StrEditForm"));
  StrEdt->setGeometry(7, 7, 310, 21);
}

// The base class handles the click first, so that a rejected text can override the modal result
// afterwards. The validator runs for the first button alone; leaving by another button needs no
// acceptable text.
void TStrEditForm::DlgButtonsClick(QObject* sender) {
  TStdDlgForm::DlgButtonsClick(sender);
  if (sender == Buttons()->Buttons[0] && Validator && !Validator(StrEdt->GetText())) {
    StrEdt->setFocus();
    SetModalResult(mrNone);
  }
}

bool ShowStringEditDialog(WideString& text, const AnsiString& caption, const TTextValidator& validator,
                          const std::function<void(TStrEditForm&)>& onShown) {
  TStrEditForm form;
  form.setWindowTitle(AnsiToQ(caption));
  if (StringEditMaxLength > 0) form.StrEdt->setMaxLength(StringEditMaxLength);
  form.StrEdt->SetText(text);
  form.Validator = validator;
  PlaceDialogWhenShown(&form);
  // exec blocks until the dialog closes, so the callback is queued beforehand and runs from the
  // dialog's own event loop. Using the form as context drops the call if the form is gone.
  if (onShown) QTimer::singleShot(0, &form, [&] { onShown(form); });
  if (form.exec() != mrOk) return false;
  text = form.StrEdt->GetText();
  return true;
}

// ---------------------------------------------------------------------------------------------
// The list editor

TStrLstEditForm::TStrLstEditForm(QWidget* parent)
    : TStdDlgForm(parent, 294, 222),
      MainLbl(new TLabelW(this)),
      StrEdt(new TEditW(this)),
      PredefCmbBx(new TAdvComboBox(this)),
      StrLstBx(new QListWidget(this)),
      AddBtn(new QPushButton(QStringLiteral("&Add"), this)),
      DelBtn(new QPushButton(QStringLiteral("&Delete"), this)),
      DelAllBtn(new QPushButton(QStringLiteral("D&elete All"), this)),
      LoadBtn(new QPushButton(QStringLiteral("Load From File..."), this)),
      SaveBtn(new QPushButton(QStringLiteral("Save To File..."), this)) {
  setObjectName(QStringLiteral("StrLstEditForm"));
  MainLbl->setGeometry(10, 8, 170, 15);
  QFont arial(QStringLiteral("Arial"));
  arial.setPixelSize(13);
  for (QWidget* w : std::initializer_list<QWidget*>{StrEdt, PredefCmbBx, StrLstBx}) w->setFont(arial);
  // The edit and the combo box share one place; Setup shows one and hides the other.
  StrEdt->setGeometry(10, 25, 170, 21);
  PredefCmbBx->setGeometry(10, 25, 170, 21);
  PredefCmbBx->hide();
  StrLstBx->setGeometry(10, 47, 170, 144);
  int y[] = {47, 72, 97, 132, 157};
  QPushButton* buttons[] = {AddBtn, DelBtn, DelAllBtn, LoadBtn, SaveBtn};
  for (int i = 0; i < 5; ++i) {
    buttons[i]->setGeometry(190, y[i], 95, 22);
    // QDialog could otherwise pick one of these as the default button, and Enter would press it.
    buttons[i]->setAutoDefault(false);
  }
  StrEdt->OnChange = [this] { UpdateButtons(); };
  connect(PredefCmbBx, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { UpdateButtons(); });
  connect(StrLstBx, &QListWidget::itemClicked, this, [this] { ListClicked(); });
  // The selected row decides about Delete just in predefined mode. With free typing the text in
  // the edit decides, so row changes need no update there.
  connect(StrLstBx, &QListWidget::currentRowChanged, this, [this] {
    if (ready_ && predefined_) UpdateButtons();
  });
  connect(AddBtn, &QPushButton::clicked, this, &TStrLstEditForm::Add);
  connect(DelBtn, &QPushButton::clicked, this, &TStrLstEditForm::Delete);
  connect(DelAllBtn, &QPushButton::clicked, this, &TStrLstEditForm::DeleteAll);
  connect(LoadBtn, &QPushButton::clicked, this, [this] {
    QFileDialog dialog(this, QStringLiteral("Load From File"), QString(),
                       QStringLiteral("Text files (*.txt);;All files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (ExecFileDialog(dialog, TFileDialogKind::Plain) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      LoadFromFile(dialog.selectedFiles().front().toUtf8().toStdString());
  });
  connect(SaveBtn, &QPushButton::clicked, this, [this] {
    QFileDialog dialog(this, QStringLiteral("Save To File"), AnsiToQ(DefaultSaveName()),
                       QStringLiteral("Text files (*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (ExecFileDialog(dialog, TFileDialogKind::Plain) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      SaveToFile(dialog.selectedFiles().front().toUtf8().toStdString());
  });
}

// The comparison is case-sensitive, so "Word" and "word" count as different items.
int TStrLstEditForm::IndexOfExact(const QString& text) const {
  for (int i = 0; i < StrLstBx->count(); ++i)
    if (StrLstBx->item(i)->text() == text) return i;
  return -1;
}

// Relies on the list being ordered by the same comparison: the scan stops at the first item that
// compares greater. Adding "b" to "a", "c" gives row 1, and a new item goes after those that
// compare equal.
void TStrLstEditForm::InsertSorted(const QString& text) {
  WideString w = QToWide(text);
  int at = 0;
  while (at < StrLstBx->count() && platform::CompareWide(QToWide(StrLstBx->item(at)->text()), w, true) <= 0) ++at;
  StrLstBx->insertItem(at, text);
  StrLstBx->setCurrentRow(at);
}

void TStrLstEditForm::Setup(const std::vector<WideString>& items, const std::vector<WideString>* predefined) {
  // Filling the controls fires their change signals; while ready_ is false UpdateButtons ignores
  // them and does not judge a half-filled form.
  ready_ = false;
  predefined_ = predefined != nullptr;
  StrLstBx->clear();
  std::vector<WideString> sorted = items;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const WideString& a, const WideString& b) { return platform::CompareWide(a, b, true) < 0; });
  for (const WideString& item : sorted) StrLstBx->addItem(WideToQ(item));
  if (predefined) {
    PredefCmbBx->clear();
    for (const WideString& p : *predefined) PredefCmbBx->addItem(WideToQ(p));
    // A combo box selects its first entry when filled, so the selection is cleared to make the
    // user choose one before Add is enabled.
    PredefCmbBx->setCurrentIndex(-1);
    PredefCmbBx->show();
    StrEdt->hide();
    MainLbl->setBuddy(PredefCmbBx);
  } else {
    PredefCmbBx->hide();
    StrEdt->show();
    MainLbl->setBuddy(StrEdt);
  }
  ready_ = true;
  StrLstBx->setCurrentRow(-1);
  UpdateButtons();
  // No row is current here, so with free typing this empties and focuses the edit. The initial
  // text must be set afterwards or it would be wiped. In predefined mode that text is not used,
  // yet it is still cleared, so it cannot turn up in a later dialog.
  if (StrLstBx->count() > 0) ListClicked();
  if (!predefined_) StrEdt->SetText(StringListEditInitialText);
  StringListEditInitialText.clear();
}

std::vector<WideString> TStrLstEditForm::Items() const {
  std::vector<WideString> items;
  for (int i = 0; i < StrLstBx->count(); ++i) items.push_back(QToWide(StrLstBx->item(i)->text()));
  return items;
}

// With free typing, the first item beginning with the typed text is selected, ignoring case, while
// the buttons need an exact match. If the list holds "Apple" and "app" is typed, the "Apple" row
// is selected, Delete stays disabled, and Add is enabled if the validator accepts "app". Without a
// match the selection stays where it was.
void TStrLstEditForm::UpdateButtons() {
  if (!ready_) return;
  if (!fillingEdit_ && !predefined_) {
    QString typed = StrEdt->text();
    if (!typed.isEmpty()) {
      for (int i = 0; i < StrLstBx->count(); ++i)
        if (StrLstBx->item(i)->text().startsWith(typed, Qt::CaseInsensitive)) {
          QSignalBlocker block(StrLstBx);
          StrLstBx->setCurrentRow(i);
          break;
        }
    }
  }
  if (predefined_) {
    QString chosen = PredefCmbBx->currentText();
    AddBtn->setEnabled(PredefCmbBx->currentIndex() >= 0 && IndexOfExact(chosen) < 0);
    DelBtn->setEnabled(StrLstBx->currentRow() >= 0);
  } else {
    QString typed = StrEdt->text();
    // The validator comes last, so it is not asked about an empty text or one already in the list.
    AddBtn->setEnabled(!typed.isEmpty() && IndexOfExact(typed) < 0 && (!ItemValidator || ItemValidator(QToWide(typed))));
    DelBtn->setEnabled(!typed.isEmpty() && IndexOfExact(typed) >= 0);
  }
  DelAllBtn->setEnabled(StrLstBx->count() > 0);
}

void TStrLstEditForm::ListClicked() {
  if (predefined_) {
    UpdateButtons();
    return;
  }
  QListWidgetItem* item = StrLstBx->currentItem();
  // Copying the item into the edit is what makes Delete available, since Delete looks for the
  // edit's text and not for the selected row.
  fillingEdit_ = true;
  StrEdt->SetText(item ? QToWide(item->text()) : WideString());
  fillingEdit_ = false;
  UpdateButtons();
  StrEdt->setFocus();
  StrEdt->selectAll();
}

void TStrLstEditForm::Add() {
  // Direct calls bypass the button, so its state is checked here to keep out empty, duplicate or
  // rejected texts.
  if (!AddBtn->isEnabled()) return;
  InsertSorted(predefined_ ? PredefCmbBx->currentText() : StrEdt->text());
  UpdateButtons();
}

void TStrLstEditForm::Delete() {
  int row = predefined_ ? StrLstBx->currentRow() : IndexOfExact(StrEdt->text());
  if (row < 0) return;
  // takeItem hands over ownership, so the item must be deleted here. Removing row 2 of three items
  // selects row 1; removing the only item gives -1, no selection.
  delete StrLstBx->takeItem(row);
  StrLstBx->setCurrentRow(std::min(row, StrLstBx->count() - 1));
  UpdateButtons();
}

void TStrLstEditForm::DeleteAll() {
  if (ShowMessageBox("Are you sure that you want to delete all items in this list?", mkConfirmation, mbsYesNo) != mrYes)
    return;
  StrLstBx->clear();
  UpdateButtons();
}

bool TStrLstEditForm::LoadFromFile(const AnsiString& path) {
  std::vector<WideString> lines;
  // The file is read before the list is cleared, so a failed read keeps the current items. A
  // successful load replaces them and does not merge.
  if (!ReadListFile(path, ListCodePage, lines)) return false;
  StrLstBx->clear();
  for (const WideString& line : CleanLoadedList(std::move(lines), ItemValidator)) StrLstBx->addItem(WideToQ(line));
  UpdateButtons();
  return true;
}

bool TStrLstEditForm::SaveToFile(const AnsiString& path) const { return WriteListFile(path, Items()); }

AnsiString TStrLstEditForm::DefaultSaveName() const {
  AnsiString name = QToAnsi(windowTitle());
  // Windows does not allow a colon in a file name. The title "Words: mine" gives "Words mine.txt".
  name.erase(std::remove(name.begin(), name.end(), ':'), name.end());
  return name + ".txt";
}

void TStrLstEditForm::DlgButtonsClick(QObject* sender) {
  TStdDlgForm::DlgButtonsClick(sender);
  if (sender != Buttons()->Buttons[0]) return;
  // An enabled Add button means an acceptable entry has been typed or chosen but not added.
  // Answering No keeps the dialog open; any other answer goes on to CloseCheck, which can still
  // refuse.
  if (AddBtn->isEnabled()) {
    AnsiString typed = QToAnsi(predefined_ ? PredefCmbBx->currentText() : StrEdt->text());
    AnsiString text = "Are you sure that you want close this dialog without adding \"" + typed + "\" to the list?";
    if (ShowOptionalMessage(text, mkConfirmation, kOptionalUnaddedItem) == mrNo) {
      SetModalResult(mrNone);
      return;
    }
  }
  if (CloseCheck && !CloseCheck()) SetModalResult(mrNone);
}

bool ShowStringListEditDialog(TWideStringList& list, const TWideStringList* predefined, const AnsiString& caption,
                              const AnsiString& labelText, int fontLanguage, std::int32_t helpContext,
                              bool showLoadSave, const std::function<void(TStrLstEditForm&)>& onCreate,
                              const TTextValidator& itemValidator, const std::function<bool()>& closeCheck) {
  TStrLstEditForm form;
  form.setWindowTitle(AnsiToQ(caption));
  form.MainLbl->SetCaption(QToWide(AnsiToQ(labelText)));
  form.SetHelpContext(helpContext);
  form.ListCodePage = fontLanguage ? GetLanguageCodePage(fontLanguage) : DefaultCodePage;
  form.LoadBtn->setVisible(showLoadSave);
  form.SaveBtn->setVisible(showLoadSave);
  // The validator has to be in place before Setup, whose call to UpdateButtons already consults
  // it.
  form.ItemValidator = itemValidator;
  form.CloseCheck = closeCheck;
  std::vector<WideString> items, predefinedItems;
  for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list.GetString(i));
  if (predefined)
    for (std::int32_t i = 0; i < predefined->Count(); ++i) predefinedItems.push_back(predefined->GetString(i));
  form.Setup(items, predefined ? &predefinedItems : nullptr);
  // Runs after Setup, so the callback finds the items and buttons already filled in and may adjust
  // them.
  if (onCreate) onCreate(form);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  list.Clear();
  for (const WideString& item : form.Items()) list.Add(item);
  return true;
}
