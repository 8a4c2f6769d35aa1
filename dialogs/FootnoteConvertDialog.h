// The Convert Notes dialog: all footnotes to endnotes, all endnotes to footnotes, or both
// swapped, as one operation.
#pragma once

#include <QRadioButton>

#include <functional>
#include <vector>

#include "document/Document.h"
#include "foundation/ui/Forms.h"

class TField;

class TConvertNotesForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TConvertNotesForm(QWidget* parent, TDoc& doc);

  QRadioButton* FootToEndRadBtn;
  QRadioButton* EndToFootRadBtn;
  QRadioButton* SwapRadBtn;

  // The note texts the chosen conversion turns, in document order.
  std::vector<TField*> ChosenNotes() const;

 private:
  TDoc& doc_;
};

// Runs the action on a double click of the control (the note dialogs' radio buttons that act
// at once).
void OnDoubleClick(QWidget* control, std::function<void()> action);

// Runs the dialog; on OK the chosen notes are converted. True when it converted.
bool ExecuteConvertNotesDialog(TDoc& doc);
