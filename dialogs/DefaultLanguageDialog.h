// The Default Language dialog (the language a document associates with all new text) and the
// language chooser of the Language command. Both lists hold the recently used languages first,
// then "<none>", then every language the system can name.
#pragma once

#include <cstdint>

#include "foundation/ui/Forms.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class TDoc;

// Fills box with the language entries (each item's data its identifier) and selects language,
// adding it when it is missing. The last recently used entry's index, -1 when there is none.
int FillLanguageBox(QComboBox& box, std::int32_t language);

class TDefLangForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TDefLangForm(QWidget* parent, TDoc& doc);
  QCheckBox* DefLangChkBx;
  QComboBox* LangCmbBx;
  QPushButton* DefaultBtn;
  // The language of the form's state: the selected entry's when the box is checked, else 0.
  std::int32_t ChosenLanguage() const;
  // OK sets the document's default language (one undo step) and records it as recently used.
  void DlgButtonsClick(QObject* sender) override;

 private:
  void Default();
  TDoc& doc_;
};

// The modal Default Language dialog on the document; true on OK.
bool RunDefaultLanguageDialog(QWidget* parent, TDoc& doc);

class TLanguageChooserForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TLanguageChooserForm(QWidget* parent, const char* caption, std::int32_t language);
  QComboBox* LangCmbBx;
  std::int32_t ChosenLanguage() const;
};

// The language chooser on language (NotSet: none selected); true on OK with a language chosen.
bool RunLanguageChooser(QWidget* parent, const char* caption, std::int32_t helpContext, std::int32_t& language);
