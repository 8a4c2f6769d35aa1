#include "dialogs/PictureFormatDialog.h"

#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <cmath>

#include "dialogs/LengthEdits.h"
#include "foundation/Units.h"
#include "foundation/ui/DlgButtons.h"

namespace {

// To the nearest integer, halves to the even one.
std::int32_t RoundEven(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

TUpDownEdit* Edit(QWidget* parent, const char* caption, int x, int y) {
  auto* label = new QLabel(caption, parent);
  label->setGeometry(x, y + 3, 60, 18);
  auto* edit = new TUpDownEdit(parent);
  edit->setGeometry(x + 64, y, 100, 22);
  edit->AttachUpDown();
  label->setBuddy(edit);
  return edit;
}

TUpDownEdit* LengthEdit(QWidget* parent, const char* caption, int x, int y, std::int32_t natural) {
  TUpDownEdit* edit = Edit(parent, caption, x, y);
  edit->SetNrOfDigitsAfterSeparator(2);
  edit->SetTailString(GetUnitSuffix());
  edit->SetMin(TwipsToUserUnits(std::max(natural, 0) * 5 / 100));
  edit->SetMax(TwipsToUserUnits(std::max(natural, 0) * 10));
  return edit;
}

TUpDownEdit* PercentEdit(QWidget* parent, const char* caption, int x, int y) {
  TUpDownEdit* edit = Edit(parent, caption, x, y);
  edit->SetNrOfDigitsAfterSeparator(0);
  edit->SetTailString("%");
  edit->SetMin(5);
  edit->SetMax(1000);
  return edit;
}

bool Readable(const TUpDownEdit* edit) { return !edit->Empty() && edit->IsValid(); }

}  // namespace

TObjectFormatForm::TObjectFormatForm(QWidget* parent, const std::vector<TObjectGeometry>& sizes)
    : TStdDlgForm(parent, 407, 238), Sizes(sizes) {
  setWindowTitle("Picture");
  SetHelpContext(19000);
  if (Sizes.empty()) Sizes.emplace_back();
  const TObjectGeometry& first = Sizes.front();
  ScaleX = first.ScaleX;
  ScaleY = first.ScaleY;
  SameSize = std::all_of(Sizes.begin(), Sizes.end(), [&](const TObjectGeometry& g) {
    return g.ObjWidth == first.ObjWidth && g.ObjHeight == first.ObjHeight;
  });
  auto* size = new QGroupBox("Size", this);
  size->setGeometry(8, 8, 190, 90);
  WidthEdt = LengthEdit(size, "&Width:", 8, 24, first.ObjWidth);
  HeightEdt = LengthEdit(size, "&Height:", 8, 56, first.ObjHeight);
  auto* scale = new QGroupBox("Scale", this);
  scale->setGeometry(208, 8, 190, 90);
  ZoomWidthEdt = PercentEdit(scale, "W&idth:", 8, 24);
  ZoomHeightEdt = PercentEdit(scale, "H&eight:", 8, 56);
  LockAspectChkBx = new QCheckBox("&Lock aspect ratio", this);
  LockAspectChkBx->setGeometry(16, 110, 200, 20);
  LockAspectChkBx->setChecked(first.ObjectFlag != 0);
  FitPageChkBx = new QCheckBox("&Zoom to fit page", this);
  FitPageChkBx->setGeometry(16, 136, 200, 20);
  FitPageChkBx->setChecked(first.FitToPage != 0);
  if (!SameSize) {
    WidthEdt->SetEmpty(true);
    HeightEdt->SetEmpty(true);
  }
  for (TUpDownEdit* e : {WidthEdt, HeightEdt, ZoomWidthEdt, ZoomHeightEdt})
    e->OnValueChanged = [this, e] { Changed(e); };
  connect(LockAspectChkBx, &QCheckBox::toggled, this, [this](bool on) {
    if (ready_) Sizes.front().ObjectFlag = on ? 1 : 0;
  });
  connect(FitPageChkBx, &QCheckBox::toggled, this, [this](bool on) {
    if (!ready_) return;
    Sizes.front().FitToPage = on ? 1 : 0;
    Refresh(nullptr);
  });
  Refresh(nullptr);
  ready_ = true;
}

void TObjectFormatForm::Changed(TUpDownEdit* edit) {
  if (!ready_ || !Readable(edit)) return;
  const TObjectGeometry& first = Sizes.front();
  const bool locked = Sizes.front().ObjectFlag != 0;
  std::int32_t twips = 0;
  if (edit == WidthEdt) {
    if (!ReadTwips(edit, twips) || first.ObjWidth <= 0) return;
    ScaleX = twips * 100.0 / first.ObjWidth;
    if (locked) ScaleY = ScaleX;
  } else if (edit == HeightEdt) {
    if (!ReadTwips(edit, twips) || first.ObjHeight <= 0) return;
    ScaleY = twips * 100.0 / first.ObjHeight;
    if (locked) ScaleX = ScaleY;
  } else if (edit == ZoomWidthEdt) {
    ScaleX = edit->Value();
    if (locked) ScaleY = ScaleX;
  } else {
    ScaleY = edit->Value();
    if (locked) ScaleX = ScaleY;
  }
  Refresh(edit);
}

void TObjectFormatForm::Refresh(const TUpDownEdit* typed) {
  const bool was = ready_;
  ready_ = false;
  const TObjectGeometry& first = Sizes.front();
  if (SameSize) {
    if (typed != WidthEdt) ShowTwips(WidthEdt, RoundEven(first.ObjWidth * ScaleX / 100));
    if (typed != HeightEdt) ShowTwips(HeightEdt, RoundEven(first.ObjHeight * ScaleY / 100));
  }
  if (typed != ZoomWidthEdt) ZoomWidthEdt->SetValue(RoundEven(ScaleX));
  if (typed != ZoomHeightEdt) ZoomHeightEdt->SetValue(RoundEven(ScaleY));
  const bool fit = first.FitToPage != 0;
  WidthEdt->setEnabled(SameSize && !fit);
  HeightEdt->setEnabled(SameSize && !fit);
  ZoomWidthEdt->setEnabled(!fit);
  ZoomHeightEdt->setEnabled(!fit);
  LockAspectChkBx->setEnabled(!fit);
  ready_ = was;
}

std::vector<TObjectGeometry> TObjectFormatForm::Result() const {
  std::vector<TObjectGeometry> out = Sizes;
  for (TObjectGeometry& g : out) {
    g.ScaleX = RoundEven(ScaleX);
    g.ScaleY = RoundEven(ScaleY);
    g.ObjectFlag = Sizes.front().ObjectFlag;
    g.FitToPage = Sizes.front().FitToPage;
  }
  return out;
}

void TObjectFormatForm::DlgButtonsClick(QObject* sender) {
  TStdDlgForm::DlgButtonsClick(sender);
  if (sender != Buttons()->Buttons[0]) return;
  for (TUpDownEdit* e : {WidthEdt, HeightEdt, ZoomWidthEdt, ZoomHeightEdt}) {
    if (e->isEnabled() && !Readable(e)) {
      e->ShowInvalidMessage();
      SetModalResult(mrNone);
      return;
    }
  }
}

bool ExecutePictureFormatDialog(std::vector<TObjectGeometry>& sizes) {
  if (sizes.empty()) return false;
  TObjectFormatForm form(nullptr, sizes);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  sizes = form.Result();
  return true;
}
