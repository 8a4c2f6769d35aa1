// The Bookmarks dialog: a bookmark of a document picked by name (typed, with the list
// following the letters, or chosen in the list), sorted by name or by location.
#pragma once

#include "foundation/ui/Forms.h"
#include "platform/Core.h"

class QLineEdit;
class QListWidget;
class QRadioButton;
class TDoc;

class TBookmarkForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TBookmarkForm(TDoc& doc, QWidget* parent = nullptr);

  QLineEdit* NameEdt;
  QListWidget* NameLstBx;
  QRadioButton* SortByNameRadBtn;
  QRadioButton* SortByLocatRadBtn;
  // On OK: the chosen name.
  AnsiString Name;

  // The list again from the document's bookmarks, keeping the named one highlighted.
  void FillList(const AnsiString& keep);
  void DlgButtonsClick(QObject* sender) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void NameEdited(const QString& text);
  void SortChosen(bool byLocation);
  TDoc& doc_;
  bool filling_ = false;
};

// Modal on the document: true and the name on OK.
bool ShowBookmarksDialog(TDoc& doc, AnsiString& name);
