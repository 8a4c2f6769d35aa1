// The OK, Cancel and Apply bar of the standard dialogs, and the manager that keeps a dialog's
// controls and its data in step and checks the numeric edits on OK.
#pragma once

#include <QObject>
#include <QPushButton>

#include <functional>
#include <vector>

#include "platform/Core.h"

class TDlgButtons;
class TValidationEdit;

enum TDlgButtonAlignment : std::uint8_t { dbaLeft = 0, dbaCentered = 1, dbaRight = 2 };

class TDlgButton : public QPushButton {
  Q_OBJECT
 public:
  // Kind 0 OK (the default button), 1 Cancel (Esc), 2 Apply.
  TDlgButton(TDlgButtons* bar, std::uint8_t kind, QWidget* form);
  std::uint8_t Kind() const { return kind_; }
  int ModalResultOfButton() const { return kind_ == 1 ? 2 : 1; }
  // What a click does: the form takes the button's modal result, the bar hears of it, and the
  // form closes when the result still holds.
  void Click();

 private:
  TDlgButtons* bar_;
  std::uint8_t kind_;
};

class TDlgButtons : public QObject {
  Q_OBJECT
 public:
  explicit TDlgButtons(QWidget* form);

  TDlgButtonAlignment ButtonAlignment = dbaRight;
  int ButtonWidth = 74;
  int ButtonHeight = 22;
  int HorMargin = 8;
  int VerMargin = 8;
  int Clearance = 6;
  AnsiString ButtonIndexes = "01";
  std::function<void(QObject* sender)> OnClick;

  TDlgButton* Buttons[3] = {nullptr, nullptr, nullptr};
  std::uint8_t LastClickedKind = 255;

  // Scales the metrics to the screen once, then creates the buttons.
  void Prepare();
  // Rebuilds the buttons from ButtonIndexes against the form's client size.
  void CreateButtons();
  void ButtonClick(TDlgButton* button);
  QWidget* Form() const { return form_; }

 private:
  QWidget* form_;
};

class TDlgFormManager : public QObject {
  Q_OBJECT
 public:
  explicit TDlgFormManager(QObject* owner = nullptr);
  std::function<void(TDlgFormManager*)> OnSetDataToControls;
  std::function<void(QObject* control)> OnGetDataFromControls;
  std::vector<TValidationEdit*> Edits;
  std::vector<QObject*> ModifiedEdits;
  bool Active = false;
  bool RefreshingAll = false;
  QObject* ChangingControl = nullptr;

  void RegisterEdit(TValidationEdit* edit) { Edits.push_back(edit); }
  void UnmarkModified(QObject* edit);
  void CollectPendingEdits();
  void ControlChanged(QObject* control);
  bool IsUnmodified(QObject* edit) const;
  bool HasUsableValue(TValidationEdit* edit) const;
  // The first edit that is neither empty nor valid shows its message: false.
  bool ValidateEdits();
};
