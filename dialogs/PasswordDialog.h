// "Specify Password": the password of an encrypted document being opened, with the box that
// makes it the password tried first on every other encrypted document of this run. Typing and
// mouse moves in the dialog feed the encryption manager's entropy pool.
//
// The remembered password lives only in memory, obscured by the encryption manager; it is never
// written anywhere.
#pragma once

#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/ui/Forms.h"
#include "platform/Core.h"

class QCheckBox;
class QLineEdit;

inline constexpr int MaxOpeningPasswordLength = 64;

// What the password dialogs share: the keys typed into their password boxes and the pointer's
// moves over them feed the encryption manager's entropy pool, and their check box keeps the
// password for the run (a bit of ReuseEncPass) and turns Cancel into "Close".
class TPasswordForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TPasswordForm(QWidget* parent, int clientWidth, int clientHeight);
  QCheckBox* MemChkBx = nullptr;

 protected:
  // The end of the construction: the boxes whose keys count, and every control watched.
  void WatchForEntropy(std::vector<QLineEdit*> keyBoxes);
  // The check box was clicked: bit of ReuseEncPass follows it, remember runs when it is ticked.
  void MemoryToggled(std::uint8_t bit, const std::function<void()>& remember);
  bool eventFilter(QObject* watched, QEvent* e) override;
  bool Toggled() const { return toggled_; }

 private:
  std::vector<QLineEdit*> keyBoxes_;
  QElapsedTimer lastKey_;
  bool built_ = false;
  bool toggled_ = false;
};

class TEncPswdForOpeningForm : public TPasswordForm {
  Q_OBJECT
 public:
  explicit TEncPswdForOpeningForm(QWidget* parent);
  QLineEdit* PasswordEdt = nullptr;
  // OK with an empty box: the message, the focus back in the box, the dialog stays.
  void DlgButtonsClick(QObject* sender) override;
};

// The dialog run modally: true on OK with the typed (plain) password in password.
bool ExecuteEncPswdForOpeningDialog(AnsiString& password);

// The password remembered for this run (obscured); empty when none.
const AnsiString& RememberedPassword();
// Keeps the plain text obscured as the remembered password (the text is not kept).
void SetRememberedPassword(const AnsiString& plain);
void ForgetRememberedPassword();
