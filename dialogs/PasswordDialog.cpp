/*
 * Asks for the password of an encrypted document and keeps the latest one in memory in obscured
 * form. TPasswordForm holds what password dialogs share: feeding key timing and mouse positions to
 * the encryption manager as entropy, and the check box that sets a bit in the options. The derived
 * form adds the controls and must call WatchForEntropy last. ExecuteEncPswdForOpeningDialog hands
 * the plain password to its caller, while SetRememberedPassword stores the obscured copy.
 */
#include "dialogs/PasswordDialog.h"

#include <algorithm>
#include <utility>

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

AnsiString& Remembered() {
  static AnsiString obscured;
  return obscured;
}

}  // namespace

// The text is still obscured, and the reference is to the shared string, so it changes with the
// next set or forget.
const AnsiString& RememberedPassword() { return Remembered(); }

void SetRememberedPassword(const AnsiString& plain) {
  // The old password is wiped even when the new one is empty, so an empty argument amounts to
  // forgetting.
  WipeText(Remembered());
  if (!plain.empty()) Remembered() = GetEncryptionManager().ObscureText(plain);
}

void ForgetRememberedPassword() { WipeText(Remembered()); }

TPasswordForm::TPasswordForm(QWidget* parent, int clientWidth, int clientHeight)
    : TStdDlgForm(parent, clientWidth, clientHeight) {}

// Call it at the end of the derived constructor: findChildren sees only the widgets that exist by
// then.
void TPasswordForm::WatchForEntropy(std::vector<QLineEdit*> keyBoxes) {
  keyBoxes_ = std::move(keyBoxes);
  // Every key and mouse move over the dialog feeds the entropy pool.
  setMouseTracking(true);
  // Without mouse tracking Qt reports moves only while a button is held down.
  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>()) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
  lastKey_.start();
  // From now on MemoryToggled reacts; earlier changes of the box are ignored.
  built_ = true;
}

bool TPasswordForm::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress &&
      std::find(keyBoxes_.begin(), keyBoxes_.end(), watched) != keyBoxes_.end()) {
    // The sample is the low byte of the time since the previous key press in a key box: 300 ms
    // gives 44. The key itself is not used.
    GetEncryptionManager().AddEntropy(static_cast<std::uint8_t>(lastKey_.restart() & 0xFF));
  } else if (e->type() == QEvent::MouseMove) {
    const QPoint pos = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    GetEncryptionManager().AddEntropy(static_cast<std::uint8_t>(pos.x() & 0xFF));
    GetEncryptionManager().AddEntropy(static_cast<std::uint8_t>(pos.y() & 0xFF));
  }
  // The filter only listens, so every event goes on to the base class.
  return TStdDlgForm::eventFilter(watched, e);
}

// Acts at once, without waiting for OK: it sets or clears only the given bit, so the other bits of
// ReuseEncPass survive, and on ticking calls remember. Without options just the bit is skipped.
void TPasswordForm::MemoryToggled(std::uint8_t bit, const std::function<void()>& remember) {
  if (!built_) return;
  if (TOptions* o = Options()) {
    if (MemChkBx->isChecked())
      o->LoadSave.ReuseEncPass |= bit;
    else
      o->LoadSave.ReuseEncPass &= static_cast<std::uint8_t>(~bit);
  }
  if (MemChkBx->isChecked()) remember();
  toggled_ = true;
  // Cancel does not take the changed option back, and the new caption reflects that.
  if (TDlgButton* cancel = Buttons()->Buttons[1]) cancel->setText(QStringLiteral("Close"));
}

TEncPswdForOpeningForm::TEncPswdForOpeningForm(QWidget* parent) : TPasswordForm(parent, 400, 205) {
  setObjectName(QStringLiteral("EncPswdForOpeningForm"));
  setWindowTitle(QStringLiteral("Specify Password"));
  auto* label = new QLabel(QStringLiteral("This document is password-protected. Specify &password:"), this);
  label->setGeometry(10, 10, 380, 18);
  PasswordEdt = new QLineEdit(this);
  PasswordEdt->setObjectName(QStringLiteral("PasswordEdt"));
  PasswordEdt->setEchoMode(QLineEdit::Password);
  PasswordEdt->setMaxLength(MaxOpeningPasswordLength);
  PasswordEdt->setGeometry(10, 30, 380, 22);
  label->setBuddy(PasswordEdt);
  MemChkBx = new QCheckBox(QStringLiteral("Try opening &all encrypted documents with this password."), this);
  MemChkBx->setObjectName(QStringLiteral("MemChkBx"));
  QFont bold = MemChkBx->font();
  bold.setBold(true);
  MemChkBx->setFont(bold);
  MemChkBx->setGeometry(10, 62, 380, 24);
  auto* note = new QLabel(QStringLiteral("For maximum security, this password will be encrypted and stored in RAM for the "
                                         "current Quorvell working session only. No password will ever be saved to "
                                         "your hard disk."),
                          this);
  note->setWordWrap(true);
  note->setGeometry(10, 94, 380, 64);
  const TOptions* o = Options();
  // Set before the signal is connected, so showing the stored option does not count as a toggle.
  MemChkBx->setChecked(o != nullptr && (o->LoadSave.ReuseEncPass & 1) != 0);
  connect(MemChkBx, &QCheckBox::toggled, this,
          [this] { MemoryToggled(1, [this] { SetRememberedPassword(QToAnsi(PasswordEdt->text())); }); });
  PasswordEdt->setFocus();
  WatchForEntropy({PasswordEdt});
}

void TEncPswdForOpeningForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0]) {
    // Returns before the base handler, so the dialog stays open with the focus back in the box.
    if (PasswordEdt->text().isEmpty()) {
      ShowInformation("Please specify a non-blank password.");
      PasswordEdt->setFocus();
      SetModalResult(mrNone);
      return;
    }
    SetRememberedPassword(QToAnsi(PasswordEdt->text()));
  } else if (sender == Buttons()->Buttons[1] && Toggled()) {
    // Closing after a toggle stores the text as it is now, which may differ from what it was when
    // the box was ticked. Cancel without a toggle leaves the remembered password alone.
    SetRememberedPassword(QToAnsi(PasswordEdt->text()));
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

bool ExecuteEncPswdForOpeningDialog(AnsiString& password) {
  TEncPswdForOpeningForm form(nullptr);
  PlaceDialogWhenShown(&form);
  const bool ok = form.exec() == mrOk;
  // On Cancel the caller's string is left as it was.
  if (ok) password = QToAnsi(form.PasswordEdt->text());
  // The box's text goes with the dialog; wipe what Qt lets us reach.
  form.PasswordEdt->setText(QString(form.PasswordEdt->text().size(), QLatin1Char(' ')));
  form.PasswordEdt->clear();
  return ok;
}
