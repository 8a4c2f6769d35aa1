// The Field dialog: one of the insertable fields with its formatting, built into the argument
// text of a field instruction. ExecuteFieldDialog is what the Insert Field and Edit Field
// commands call (through TFieldDialogServices).
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

#include "dialogs/FieldArguments.h"
#include "shell/InsertDialogServices.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QWidget;
class TDoc;
class TField;
class TWideStringList;

class TFieldForm : public QDialog {
 public:
  TFieldForm(TDoc& doc, QWidget* parent = nullptr);

  // The controls set from the choice (its row selected).
  void SetChoice(const TFieldDialogChoice& choice);
  // What the controls hold.
  TFieldDialogChoice Choice() const;
  // The bookmark of the note chosen in the note panel (made "_Ref%d" around its reference
  // when it has none); empty when no note is chosen.
  AnsiString NoteBookmark();
  bool OkEnabled() const;

  QListWidget* Fields = nullptr;
  QLabel* Description = nullptr;
  QComboBox* CaseList = nullptr;
  QComboBox* NumberList = nullptr;
  QListWidget* DateList = nullptr;
  QListWidget* TimeList = nullptr;
  QListWidget* StyleList = nullptr;
  QRadioButton* FromBottom = nullptr;
  QListWidget* Bookmarks = nullptr;
  QCheckBox* Hyperlink = nullptr;
  QCheckBox* RelativePosition = nullptr;
  QComboBox* NoteKind = nullptr;
  QCheckBox* NoteFormatted = nullptr;
  QCheckBox* NoteHyperlink = nullptr;
  QListWidget* Notes = nullptr;
  bool SeveralFields = false;

 private:
  void RowChanged();
  void UpdateOk();

  TDoc& doc_;
  std::vector<AnsiString> dateFormats_;
  std::vector<AnsiString> timeFormats_;
  std::vector<TField*> footnotes_;
  std::vector<TField*> endnotes_;
  QWidget* searchPanel_ = nullptr;
  QWidget* notePanel_ = nullptr;
  QWidget* okButton_ = nullptr;
  bool numberPicked_ = false;
};

// The dialog on the fields' type and instructions; false when cancelled.
bool ExecuteFieldDialog(TDoc& doc, std::uint8_t& fieldType, TWideStringList& codes);

class TFieldDialogServices : public IInsertDialogServices {
 public:
  bool ExecuteFieldDialog(TDoc& doc, std::uint8_t& fieldType, TWideStringList& instructions) override;
  // The Footnote & Endnote dialog (FootnoteDialog.cpp).
  int EditNoteOptions(TDoc& doc, TNoteOptions& footnotes, TNoteOptions& endnotes, TInsertNote_Options& note,
                      std::uint8_t& applyTo) override;
  // The Table Of Contents dialog (TocDialog.cpp).
  bool EditTableOfContents(TDoc& doc, TGenerateTOC_Options& options) override;
};
TFieldDialogServices& FieldDialogServices();
