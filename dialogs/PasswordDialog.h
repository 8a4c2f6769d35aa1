// "Specify Password": the password of an encrypted document being opened, with the box that
// makes it the password tried first on every other encrypted document of this run. Typing and
// mouse moves in the dialog feed the encryption manager's entropy pool.
//
// The remembered password lives only in memory, obscured by the encryption manager; it is never
// written anywhere.
#pragma once

#include <QElapsedTimer>

#include <cstdint>

#include "foundation/ui/Forms.h"
#include "platform/Core.h"

class QCheckBox;
class QLineEdit;

inline constexpr int MaxOpeningPasswordLength = 64;

class TEncPswdForOpeningForm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TEncPswdForOpeningForm(QWidget* parent);
  QLineEdit* PasswordEdt = nullptr;
  QCheckBox* MemChkBx = nullptr;
  // OK with an empty box: the message, the focus back in the box, the dialog stays.
  void DlgButtonsClick(QObject* sender) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void MemChkBxClick();
  QElapsedTimer lastKey_;
  bool built_ = false;
  bool toggled_ = false;
};

// The dialog run modally: true on OK with the typed (plain) password in password.
bool ExecuteEncPswdForOpeningDialog(AnsiString& password);

// The password remembered for this run (obscured); empty when none.
const AnsiString& RememberedPassword();
// Keeps the plain text obscured as the remembered password (the text is not kept).
void SetRememberedPassword(const AnsiString& plain);
void ForgetRememberedPassword();
