/*
 * Shows the dialog that ties file extensions to the program or releases them. The left side takes
 * a typed or chosen extension, the right side lists those already associated. After a change
 * RefreshLists reads AssociatedExtensions again, so both controls follow the registered state and
 * not a copy of their own. Focus changes seen by eventFilter decide which of the two action
 * buttons is the default.
 */
#include "services/ui/AssociateForm.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "foundation/FileAssoc.h"
#include "foundation/MessageBox.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "services/OptionsEditor.h"

namespace {

// Captions mark line breaks with CR, which is replaced by the LF that QLabel breaks at. The parent
// owns the label, so the result may be ignored.
QLabel* Label(QWidget* parent, const char* caption, int x, int y, int w, int h, bool bold = false) {
  auto* label = new QLabel(QString::fromUtf8(caption).replace(QLatin1Char('\r'), QLatin1Char('\n')), parent);
  label->setGeometry(x, y, w, h);
  label->setWordWrap(true);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

}  // namespace

TAssociateForm::TAssociateForm(QWidget* parent) : TStdDlgForm(parent, 422, 237, "1") {
  setObjectName(QStringLiteral("AssociateForm"));
  setWindowTitle(QStringLiteral("File Associations"));
  Label(this,
        "Quorvell can be associated with any text file type.\rPlease make a selection in the drop-down list below or "
        "type your choice of file extension, then press \"Associate\".",
        8, 8, 198, 96, true);
  QLabel* extLabel = Label(this, "File &extension:", 8, 108, 198, 20);
  CmbBx = new QComboBox(this);
  CmbBx->setObjectName(QStringLiteral("CmbBx"));
  CmbBx->setEditable(true);
  CmbBx->setGeometry(8, 130, 198, 22);
  // The buddy link makes the label's "&" shortcut move the focus to the box; a QLabel has no use
  // for the shortcut without it.
  extLabel->setBuddy(CmbBx);
  AssocBtn = new QPushButton(QStringLiteral("Associate..."), this);
  AssocBtn->setObjectName(QStringLiteral("AssocBtn"));
  AssocBtn->setGeometry(8, 160, 120, 25);
  Label(this,
        "Quorvell is currently associated with the following document types.\rTo dissociate Quorvell from any of these "
        "file extensions, please make your choice, then press \"Dissociate\".",
        216, 8, 198, 96, true);
  QLabel* listLabel = Label(this, "File e&xtensions:", 216, 108, 198, 20);
  LstBx = new QListWidget(this);
  LstBx->setObjectName(QStringLiteral("LstBx"));
  // With sorting on, added items go to their sorted place, so row 0 is the first by text, not the
  // first that AssociatedExtensions returned.
  LstBx->setSortingEnabled(true);
  LstBx->setGeometry(216, 130, 198, 50);
  listLabel->setBuddy(LstBx);
  UnAssocBtn = new QPushButton(QStringLiteral("Dissociate..."), this);
  UnAssocBtn->setObjectName(QStringLiteral("UnAssocBtn"));
  UnAssocBtn->setGeometry(216, 186, 120, 25);
  if (TDlgButton* close = Buttons()->Buttons[1]) close->setText(QStringLiteral("Close"));
  connect(AssocBtn, &QPushButton::clicked, this, &TAssociateForm::Associate);
  connect(UnAssocBtn, &QPushButton::clicked, this, &TAssociateForm::Dissociate);
  CmbBx->installEventFilter(this);
  LstBx->installEventFilter(this);
  // Comes last because it uses the box, the list and UnAssocBtn, which must exist by then.
  RefreshLists();
}

// Makes the button that belongs to the focused control the default, so Enter in the box means
// Associate and in the list Dissociate. Leaving the control takes that away again. The event is
// still handed to the base class.
bool TAssociateForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    const bool in = event->type() == QEvent::FocusIn;
    if (watched == CmbBx) AssocBtn->setDefault(in);
    if (watched == LstBx) UnAssocBtn->setDefault(in);
  }
  return TStdDlgForm::eventFilter(watched, event);
}

void TAssociateForm::RefreshLists() {
  const std::vector<AnsiString> associated = AssociatedExtensions();
  LstBx->clear();
  for (const AnsiString& ext : associated) LstBx->addItem(AnsiToQ(ext));
  // A refilled list has no current row, and Dissociate does nothing without one.
  if (LstBx->count() > 0) LstBx->setCurrentRow(0);
  LstBx->setEnabled(LstBx->count() > 0);
  UnAssocBtn->setEnabled(LstBx->count() > 0);
  // Kept across the refill: clear() empties the edit field too, and the first item added to an
  // empty box becomes its text.
  const QString typed = CmbBx->currentText();
  CmbBx->clear();
  for (const AnsiString& ext : AssociationChoices(associated)) CmbBx->addItem(AnsiToQ(ext));
  CmbBx->setEditText(typed);
}

void TAssociateForm::Associate() {
  const AnsiString text = QToAnsi(CmbBx->currentText().trimmed());
  if (text.empty()) {
    ShowInformation("Please specify file extension.");
  } else if (const AnsiString ext = CheckedExtension(text); ext.empty()) {
    // The extension names files and settings keys: only plain extensions are taken.
    ShowInformation("\"" + text + "\" is not a file extension. Please specify letters and digits only.");
  } else if (ShowMessageBox("Are you sure that you want Quorvell to be the default application for files with the \"" +
                                ext + "\" extension?",
                            mkConfirmation, mbsYesNo) == mrYes) {
    RegisterProgIDs();
    RegisterFileType(NormalizeExtension(ext), true);
    // Emptied before RefreshLists, which would otherwise put the typed extension back.
    CmbBx->setEditText(QString());
    RefreshLists();
    ShowInformation("File association complete. Quorvell is now the default application for files with \"" + ext +
                    "\" extension.");
    CmbBx->setEditText(QString());
  }
  CmbBx->setFocus();
}

void TAssociateForm::Dissociate() {
  // Nothing is selected when the list is empty, and text() needs an item.
  if (LstBx->currentItem() == nullptr) return;
  const AnsiString ext = QToAnsi(LstBx->currentItem()->text());
  if (ShowMessageBox("Are you sure that you want Quorvell to dissociate itself from files with \"" + ext + "\" extension?",
                     mkConfirmation, mbsYesNo) == mrYes) {
    UnregisterFileType(NormalizeExtension(ext));
    ShowInformation("Operation complete. Quorvell is no longer associated with \"" + ext + "\" files.");
    RefreshLists();
  }
  LstBx->setFocus();
}

// Blocks until the dialog is closed. There is no result to hand back: associations are changed at
// once by the two buttons, and closing undoes none of them.
void ExecuteAssociateDialog(QWidget* parent) {
  TAssociateForm form(parent);
  PlaceDialogWhenShown(&form);
  form.exec();
}
