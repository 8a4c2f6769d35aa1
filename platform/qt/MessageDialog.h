// The program's message dialog on Qt: an icon, the text, the caller's buttons in the caller's
// order, and for optional messages the "don't ask again" check box with its explanation (drawn
// by the viewer the program registers in ExplanationViewerSlot, else as plain text).
#pragma once

#include <QDialog>

#include "platform/Dialogs.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace platform {

class TMessageDlgForm : public QDialog {
  Q_OBJECT

 public:
  explicit TMessageDlgForm(const TMessageDialogDescription& d, QWidget* parent = nullptr);
  const TMessageDialogAnswer& Answer() const { return answer_; }
  void reject() override;  // the window's close button

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ButtonClick(int position, bool byDialogKey);
  void DontAskClick();

  const TMessageDialogDescription& d_;
  std::vector<QPushButton*> buttons_;
  QCheckBox* dontAsk_ = nullptr;
  // The explanation of the check box: the registered rich viewer, else a plain label.
  QWidget* explanation_ = nullptr;
  QFrame* bevel_ = nullptr;
  TMessageDialogAnswer answer_;
  bool closingByButton_ = false;
};

// Shows message dialogs with TMessageDlgForm; register it in MessageDialogPresenterSlot.
class QtMessageDialogPresenter : public IMessageDialogPresenter {
 public:
  TMessageDialogAnswer ShowMessageDialog(const TMessageDialogDescription& d) override;
  void ShowPlainMessage(const AnsiString& text, const AnsiString& caption) override;
};

// The dialog's label text for an 8-bit message: CR line breaks and "&&" as the ampersand.
QString MessageTextToDisplay(const AnsiString& text);
// The explanation without its markup, "^p" as a line break.
QString ExplanationToDisplay(const AnsiString& text);

}  // namespace platform
