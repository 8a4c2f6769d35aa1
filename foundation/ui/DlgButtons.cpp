/*
 * Lays out a dialog's button row from a string of digits and sends each click through the form,
 * the bar's handler and the form again. The form manager moves values between controls and data
 * through its two callbacks. ModifiedEdits is the state its methods share: it names the edits
 * being changed or holding invalid input, which HasUsableValue then rejects.
 */
#include "foundation/ui/DlgButtons.h"

#include <algorithm>

#include "foundation/Drawing.h"
#include "foundation/ui/Forms.h"
#include "foundation/ui/NumericEdits.h"

TDlgButton::TDlgButton(TDlgButtons* bar, std::uint8_t kind, QWidget* form) : QPushButton(form), bar_(bar), kind_(kind) {
  static const char* const kCaptions[] = {"OK", "Cancel", "Apply"};
  setText(QString::fromLatin1(kCaptions[kind]));
  setAutoDefault(false);
  if (kind == 0) setDefault(true);
  connect(this, &QPushButton::clicked, this, &TDlgButton::Click);
}

void TDlgButton::Click() {
  auto* form = qobject_cast<TFormEx*>(bar_->Form());
  // The result is set before the handler runs, so the handler can put it back to 0 to keep the
  // form open. Apply sets 1, as OK does.
  if (form) form->SetModalResult(ModalResultOfButton());
  bar_->ButtonClick(this);
  if (form) form->CloseIfResult();
}

TDlgButtons::TDlgButtons(QWidget* form) : QObject(form), form_(form) {}

void TDlgButtons::Prepare() {
  // The scaled values replace the fields, so a second call would scale them again; CreateButtons
  // alone rebuilds the row.
  for (int* v : {&ButtonWidth, &ButtonHeight, &HorMargin, &VerMargin, &Clearance}) *v = ScaleToScreenDpi(*v);
  CreateButtons();
}

void TDlgButtons::CreateButtons() {
  for (TDlgButton*& b : Buttons) {
    delete b;
    b = nullptr;
  }
  // A character's place selects the kind and its digit the position from the left; a space leaves
  // that kind out. "10" puts Cancel before OK.
  const std::string& idx = ButtonIndexes;
  std::size_t limit = std::min<std::size_t>(idx.size(), 3);
  int n = static_cast<int>(std::count_if(idx.begin(), idx.begin() + limit, [](char c) { return c != ' '; }));
  for (int j = 0; j < n; ++j) {
    for (std::size_t k = 0; k < limit; ++k) {
      if (idx[k] != '0' + j) continue;
      auto* b = new TDlgButton(this, static_cast<std::uint8_t>(k), form_);
      if (ButtonAlignment == dbaRight) {
        // For a form 300 wide with two buttons and unscaled metrics, the left edges are 138 and
        // 218, and the row ends at 292.
        int left = form_->width() - (n - j) * ButtonWidth - (n - j - 1) * Clearance - HorMargin;
        int top = form_->height() - VerMargin - ButtonHeight;
        b->setGeometry(left, top, ButtonWidth, ButtonHeight);
      }
      b->show();
      Buttons[k] = b;
    }
  }
}

void TDlgButtons::ButtonClick(TDlgButton* button) {
  LastClickedKind = button->Kind();
  if (OnClick) OnClick(button);
}

TDlgFormManager::TDlgFormManager(QObject* owner) : QObject(owner) {}

void TDlgFormManager::UnmarkModified(QObject* edit) {
  // Removes all entries for the edit, since ControlChanged can add one that is already listed.
  ModifiedEdits.erase(std::remove(ModifiedEdits.begin(), ModifiedEdits.end(), edit), ModifiedEdits.end());
}

void TDlgFormManager::CollectPendingEdits() {
  ModifiedEdits.clear();
  if (RefreshingAll) return;
  for (TValidationEdit* e : Edits)
    if (e->isVisible() && e->isEnabled() && !e->Empty() && !e->IsValid()) ModifiedEdits.push_back(e);
}

void TDlgFormManager::ControlChanged(QObject* control) {
  if (!Active) return;
  ChangingControl = control;
  if (OnGetDataFromControls) OnGetDataFromControls(control);
  // Marks the control as modified while the callback refreshes the others. pop_back takes the last
  // entry, so the callback must leave this one at the end.
  ModifiedEdits.push_back(control);
  if (OnSetDataToControls) OnSetDataToControls(this);
  ModifiedEdits.pop_back();
  ChangingControl = nullptr;
}

bool TDlgFormManager::IsUnmodified(QObject* edit) const {
  return std::find(ModifiedEdits.begin(), ModifiedEdits.end(), edit) == ModifiedEdits.end();
}

bool TDlgFormManager::HasUsableValue(TValidationEdit* edit) const { return IsUnmodified(edit) && !edit->Empty(); }

bool TDlgFormManager::ValidateEdits() {
  for (TValidationEdit* e : Edits) {
    if (e->Empty() || e->IsValid()) continue;
    e->ShowInvalidMessage();
    return false;
  }
  return true;
}
