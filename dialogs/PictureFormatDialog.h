// The Picture dialog: the size of the selected pictures as an absolute size (only when they all
// have the first one's natural size) and as width and height percentages, with the aspect-ratio
// lock and zoom to fit the page.
#pragma once

#include <QCheckBox>

#include <vector>

#include "document/Pictures.h"
#include "foundation/ui/Forms.h"
#include "foundation/ui/NumericEdits.h"

class TObjectFormatForm : public TStdDlgForm {
  Q_OBJECT
 public:
  // sizes: one record per picture (natural size in twips, scales in percent), not empty.
  TObjectFormatForm(QWidget* parent, const std::vector<TObjectGeometry>& sizes);

  TUpDownEdit* WidthEdt;
  TUpDownEdit* HeightEdt;
  TUpDownEdit* ZoomWidthEdt;
  TUpDownEdit* ZoomHeightEdt;
  QCheckBox* LockAspectChkBx;
  QCheckBox* FitPageChkBx;

  double ScaleX = 100;
  double ScaleY = 100;
  bool SameSize = true;
  std::vector<TObjectGeometry> Sizes;

  // The records as OK hands them back: every picture the dialog's scales, the first one's
  // lock and fit for all.
  std::vector<TObjectGeometry> Result() const;
  void DlgButtonsClick(QObject* sender) override;

 private:
  void Changed(TUpDownEdit* edit);
  void Refresh(const TUpDownEdit* typed);

  bool ready_ = false;
};

// On OK the records take the dialog's values; true then.
bool ExecutePictureFormatDialog(std::vector<TObjectGeometry>& sizes);
