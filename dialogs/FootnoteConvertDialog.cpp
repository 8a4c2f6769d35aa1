/*
 * Offers the note conversions that the document's notes allow and runs the chosen one. The
 * constructor lists the notes to decide which choices are enabled, and after OK the list is built
 * afresh from the checked button and handed to the document as one operation. The double-click
 * helper is shared with other dialogs and works through an event filter on the control.
 */
#include "dialogs/FootnoteConvertDialog.h"

#include <QEvent>

#include <utility>

#include "document/Dispatcher.h"
#include "document/Fields.h"
#include "foundation/ui/DlgButtons.h"

namespace {

// Field positions are brought up to date before the notes are listed. A note whose field handle no
// longer resolves is left out, so the result holds no null pointers.
void AddNotesOf(TDoc& doc, int story, std::vector<TField*>& out) {
  std::vector<TDoc::TNoteTextExtent> notes;
  doc.UpdateFieldPositions();
  doc.ListNoteTexts(notes, story);
  for (const TDoc::TNoteTextExtent& n : notes)
    if (TField* f = doc.FieldHandles.Resolve(n.Field)) out.push_back(f);
}

class TDoubleClickFilter : public QObject {
 public:
  TDoubleClickFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

 protected:
  // Returning true ends the handling of the double click here, so the control does not see it;
  // other events pass on.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) {
      action_();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void OnDoubleClick(QWidget* control, std::function<void()> action) {
  // The filter is a child of the control and is deleted with it, so whatever the action captures
  // must live as long as the control.
  control->installEventFilter(new TDoubleClickFilter(control, std::move(action)));
}

TConvertNotesForm::TConvertNotesForm(QWidget* parent, TDoc& doc) : TStdDlgForm(parent, 280, 130), doc_(doc) {
  setWindowTitle("Convert Notes");
  FootToEndRadBtn = new QRadioButton("Convert all &footnotes to endnotes", this);
  FootToEndRadBtn->setGeometry(12, 12, 260, 20);
  EndToFootRadBtn = new QRadioButton("Convert all &endnotes to footnotes", this);
  EndToFootRadBtn->setGeometry(12, 38, 260, 20);
  SwapRadBtn = new QRadioButton("&Swap footnotes and endnotes", this);
  SwapRadBtn->setGeometry(12, 64, 260, 20);
  std::vector<TField*> footnotes, endnotes;
  AddNotesOf(doc_, stFootnotes, footnotes);
  AddNotesOf(doc_, stEndnotes, endnotes);
  FootToEndRadBtn->setEnabled(!footnotes.empty());
  EndToFootRadBtn->setEnabled(!endnotes.empty());
  // A swap needs both kinds. With no notes at all no button is checked, and ChosenNotes comes back
  // empty.
  SwapRadBtn->setEnabled(!footnotes.empty() && !endnotes.empty());
  if (!footnotes.empty())
    FootToEndRadBtn->setChecked(true);
  else if (!endnotes.empty())
    EndToFootRadBtn->setChecked(true);
  // A double click on a choice acts as OK.
  for (QRadioButton* choice : {FootToEndRadBtn, EndToFootRadBtn, SwapRadBtn})
    OnDoubleClick(choice, [this, choice] {
      // The filter gets the event ahead of the button, so the enabled state has to be tested here.
      if (!choice->isEnabled()) return;
      choice->setChecked(true);
      DlgButtonsClick(nullptr);
    });
}

std::vector<TField*> TConvertNotesForm::ChosenNotes() const {
  std::vector<TField*> notes;
  // A swap passes both tests: its list holds the footnotes first, then the endnotes.
  if (FootToEndRadBtn->isChecked() || SwapRadBtn->isChecked()) AddNotesOf(doc_, stFootnotes, notes);
  if (EndToFootRadBtn->isChecked() || SwapRadBtn->isChecked()) AddNotesOf(doc_, stEndnotes, notes);
  return notes;
}

bool ExecuteConvertNotesDialog(TDoc& doc) {
  TConvertNotesForm form(nullptr, doc);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  const std::vector<TField*> notes = form.ChosenNotes();
  if (notes.empty()) return false;
  TConvertNotesParams params;
  // The operation gets a pointer to the local list, which lives until this function returns.
  params.Notes = &notes;
  doc.ExecuteOperation(ocConvertNotes, &params);
  return true;
}
