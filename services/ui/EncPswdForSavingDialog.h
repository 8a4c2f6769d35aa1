// "Specify Password" for saving an encrypted document: the password typed twice, at least eight
// characters, with the box that suggests it for the other encrypted documents of this run.
// Typing and mouse moves in the dialog feed the encryption manager's entropy pool. The password
// is remembered only in memory, obscured by the encryption manager.
#pragma once

#include "dialogs/PasswordDialog.h"
#include "platform/Core.h"

class QCheckBox;
class QLineEdit;

inline constexpr int MaxSavingPasswordLength = 64;
inline constexpr int MinSavingPasswordLength = 8;

class TEncPswdForSavingForm : public TPasswordForm {
  Q_OBJECT
 public:
  explicit TEncPswdForSavingForm(QWidget* parent);
  QLineEdit* PasswordEdt = nullptr;
  QLineEdit* RetypePasswordEdt = nullptr;
  // OK checks the entries (blank, too short, not re-entered, different) and stays open on a
  // fault with the focus on the edit to mend.
  void DlgButtonsClick(QObject* sender) override;
};

// The dialog run modally: true on OK with the typed (plain) password in password.
bool ExecuteEncPswdForSavingDialog(AnsiString& password);

// The password suggested for new encrypted documents (obscured); empty when none.
const AnsiString& SuggestedSavingPassword();
void ForgetSuggestedSavingPassword();
