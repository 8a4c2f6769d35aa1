// The thesaurus window: the meanings of the word looked up (each with its part of speech) and
// the synonyms of the chosen meaning; a synonym chosen goes into "Replace with", and any word
// there can be looked up in turn. OK ("Replace") hands the replacement back when replacing is
// allowed.
#pragma once

#include <vector>

#include "document/ThesaurusServices.h"
#include "foundation/ui/Forms.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class TThesaurusForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TThesaurusForm(QWidget* parent, const AnsiString& word, bool mayReplace);
  QLineEdit* LookedUpEdt;
  QListWidget* MeaningsLstBx;
  QListWidget* SynonymsLstBx;
  QLineEdit* ReplaceEdt;
  QPushButton* LookUpBtn;

  // Looks the word up and fills the lists; false when the data is damaged (the message was
  // shown and the dialog closes).
  bool LookUp(const AnsiString& word);
  AnsiString Replacement() const;
  bool DataDamaged = false;

 private:
  void ShowSynonyms();
  std::vector<TThesaurusMeaning> meanings_;
};

// A synonym without the note the data adds to it ("glad (related term)" gives "glad").
AnsiString WordOfSynonym(const AnsiString& synonym);

// The window, modally: true with the replacement when the user chose one and replacing is
// allowed.
bool ShowThesaurus(QWidget* parent, const AnsiString& word, bool mayReplace, AnsiString& replacement);
