#include "services/ui/EncPswdForSavingDialog.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "docfiles/Encrypt.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"

namespace {

AnsiString& Suggested() {
  static AnsiString obscured;
  return obscured;
}

void Remember(const QString& plain) {
  WipeText(Suggested());
  AnsiString text = QToAnsi(plain);
  if (!text.empty()) Suggested() = GetEncryptionManager().ObscureText(text);
  WipeText(text);
}

void WipeEdit(QLineEdit* edit) {
  edit->setText(QString(edit->text().size(), QLatin1Char(' ')));
  edit->clear();
}

}  // namespace

const AnsiString& SuggestedSavingPassword() { return Suggested(); }
void ForgetSuggestedSavingPassword() { WipeText(Suggested()); }

TEncPswdForSavingForm::TEncPswdForSavingForm(QWidget* parent) : TPasswordForm(parent, 422, 284) {
  setObjectName(QStringLiteral("EncPswdForSavingForm"));
  setWindowTitle(QStringLiteral("Specify Password"));
  auto* intro = new QLabel(QStringLiteral("Please specify the password you would like to use to open this document in "
                                          "future (Quorvell passwords are case sensitive)."),
                           this);
  intro->setWordWrap(true);
  intro->setGeometry(10, 8, 402, 34);
  auto* first = new QLabel(QStringLiteral("&Enter password:"), this);
  first->setGeometry(10, 48, 150, 20);
  PasswordEdt = new QLineEdit(this);
  PasswordEdt->setObjectName(QStringLiteral("PasswordEdt"));
  PasswordEdt->setGeometry(160, 46, 252, 22);
  first->setBuddy(PasswordEdt);
  auto* second = new QLabel(QStringLiteral("&Re-enter password:"), this);
  second->setGeometry(10, 76, 150, 20);
  RetypePasswordEdt = new QLineEdit(this);
  RetypePasswordEdt->setObjectName(QStringLiteral("RetypePasswordEdt"));
  RetypePasswordEdt->setGeometry(160, 74, 252, 22);
  second->setBuddy(RetypePasswordEdt);
  for (QLineEdit* edit : {PasswordEdt, RetypePasswordEdt}) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(MaxSavingPasswordLength);
  }
  MemChkBx = new QCheckBox(QStringLiteral("&Suggest this password when creating other encrypted documents."), this);
  MemChkBx->setObjectName(QStringLiteral("MemChkBx"));
  QFont bold = MemChkBx->font();
  bold.setBold(true);
  MemChkBx->setFont(bold);
  MemChkBx->setGeometry(10, 104, 402, 22);
  auto* note = new QLabel(QStringLiteral("For maximum security, this password will be encrypted and stored in RAM for the "
                                         "current Quorvell working session only. No password will ever be saved to "
                                         "your hard disk."),
                          this);
  note->setWordWrap(true);
  note->setGeometry(28, 128, 384, 46);
  auto* warning = new QLabel(QStringLiteral("Attention! Quorvell uses a very strong type of encryption which cannot be "
                                            "cracked. Safeguard your password very carefully. If you lose a document "
                                            "password, you will not be able to open that document and access the "
                                            "information inside. Please be cautious!"),
                             this);
  warning->setObjectName(QStringLiteral("WarningLbl"));
  warning->setWordWrap(true);
  warning->setFont(bold);
  warning->setGeometry(10, 176, 402, 66);

  const TOptions* o = Options();
  const bool reuse = o != nullptr && (o->LoadSave.ReuseEncPass & 2) != 0;
  MemChkBx->setChecked(reuse);
  if (reuse && !Suggested().empty()) {
    TRevealedText plain(GetEncryptionManager().RevealText(Suggested()));
    PasswordEdt->setText(AnsiToQ(plain.Text()));
    RetypePasswordEdt->setText(AnsiToQ(plain.Text()));
  }
  connect(MemChkBx, &QCheckBox::toggled, this, [this] { MemoryToggled(2, [this] { Remember(PasswordEdt->text()); }); });
  PasswordEdt->setFocus();
  WatchForEntropy({PasswordEdt, RetypePasswordEdt});
}

void TEncPswdForSavingForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0]) {
    auto refuse = [this](QLineEdit* focus) {
      focus->setFocus();
      SetModalResult(mrNone);
    };
    if (PasswordEdt->text().isEmpty()) {
      ShowInformation("Please specify a non-blank password.");
      return refuse(PasswordEdt);
    }
    if (PasswordEdt->text().size() < MinSavingPasswordLength) {
      ShowInformation("The password cannot be shorter than " + std::to_string(MinSavingPasswordLength) + " characters.");
      WipeEdit(PasswordEdt);
      return refuse(PasswordEdt);
    }
    if (RetypePasswordEdt->text().isEmpty()) {
      ShowInformation("Please reenter password.");
      return refuse(RetypePasswordEdt);
    }
    if (PasswordEdt->text() != RetypePasswordEdt->text()) {
      ShowWarning("Both password entries must match.");
      WipeEdit(PasswordEdt);
      return refuse(PasswordEdt);
    }
    Remember(PasswordEdt->text());
  } else if (sender == Buttons()->Buttons[1] && Toggled()) {
    Remember(PasswordEdt->text());
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

bool ExecuteEncPswdForSavingDialog(AnsiString& password) {
  TEncPswdForSavingForm form(nullptr);
  PlaceDialogWhenShown(&form);
  const bool ok = form.exec() == mrOk;
  if (ok) password = QToAnsi(form.PasswordEdt->text());
  WipeEdit(form.PasswordEdt);
  WipeEdit(form.RetypePasswordEdt);
  return ok;
}
