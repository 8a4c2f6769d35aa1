// The "Quorvell Tips" window: one tip of the day at a time in a rich message viewer, the next
// and the previous tip, the tip's help topic, and whether tips are offered at start-up.
#pragma once

#include <memory>

#include "foundation/Tips.h"
#include "foundation/ui/Forms.h"

class QCheckBox;
class QPushButton;
class TRichViewer;

class TTipForm : public TFormEx {
  Q_OBJECT
 public:
  // tips: the program's tip store (its history lives on between showings).
  TTipForm(QWidget* parent, TTipManager& tips);

  TRichViewer* Viewer() const { return viewer_; }
  QPushButton* NextButton() const { return next_; }
  QPushButton* PrevBtn() const { return prev_; }
  QPushButton* DetailsBtn() const { return details_; }
  QCheckBox* StartUpChkBx() const { return startUp_; }
  const TTip& CurrentTip() const { return tip_; }

  void NextTip();
  void PreviousTip();
  void ShowDetails();
  // The header band: the bulb and "Did you know that ...".
  void PaintHeader(QPainter& painter, const QRect& band);

 private:
  void ShowTip();

  TTipManager& tips_;
  TTip tip_;
  TRichViewer* viewer_;
  QPushButton* next_;
  QPushButton* prev_;
  QPushButton* details_;
  QCheckBox* startUp_;
};

// The program's tip store, made on first use.
TTipManager& ProgramTips();
// The Help menu's tips: the tips sound, the window shown modally, then whether tips come at
// start-up taken from its check box.
void ExecuteTipsDialog(QWidget* parent);
