// The Save As eBook dialog with the book's metadata, page margins and font options, and its
// two small dialogs, "Page margins" and "Font Embedding Exceptions". The dialog edits the
// program's e-book settings directly; the caller restores them when it is cancelled. The
// preview writes the book through the caller's writer and opens it in the desktop's e-book
// reader.
#pragma once

#include <array>
#include <functional>

#include "foundation/ui/Forms.h"
#include "platform/Core.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The ten fields in their order: title, author, subject, description, publisher, identifier,
// coverage, rights, price, date.
using TEbookFields = std::array<WideString, 10>;

class TEbookForm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TEbookForm(QWidget* parent);
  std::array<QLineEdit*, 10> Edits{};
  QLineEdit *TitleEdt, *AuthorEdt, *SubjectEdt, *DescEdt, *PubEdt, *IdEdt, *CoverageEdt, *RightsEdt, *PriceEdt, *DateEdt;
  // The cover choices: "(None)" first, then the document's pictures.
  QComboBox* CoverCmbBx;
  QCheckBox* MargChkBx;
  QPushButton* MargSetupBtn;
  QComboBox* FntCmbBx;
  QPushButton* EmbedExBtn;
  QPushButton* PreviewBtn;
  // Writes the book with these fields to the file; false when it was not written.
  std::function<bool(const TEbookFields&, const AnsiString&)> WriteBook;
  // Opens a file in the desktop's reader; false when none could be run (the platform's
  // desktop services unless set).
  std::function<bool(const AnsiString&)> OpenFile;

  void SetFields(const TEbookFields& fields);
  TEbookFields GetEbookOptions() const;
  // The messages of a missing title or a wrong date, with the focus on the edit.
  bool ValidateEbookForm();
  void DlgButtonsClick(QObject* sender) override;

  void MargChkBxClick();
  void MargSetupBtnClick();
  void FntCmbBxClick();
  void EmbedExBtnClick();
  void PreviewBtnClick();
};

class TEbookPgMargForm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TEbookPgMargForm(QWidget* parent);
  QLineEdit *TopEdt, *LeftEdt, *RightEdt, *BottomEdt;
  QComboBox* UnitCmbBx;
  void DlgButtonsClick(QObject* sender) override;
};

class TEbookEmbedForm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TEbookEmbedForm(QWidget* parent);
  QListWidget* LstBx;
  void DlgButtonsClick(QObject* sender) override;
};

// The margins dialog on the e-book settings; true on OK.
bool ExecuteEbookMarginsDialog(QWidget* parent);
// The exceptions dialog on "EbookFntEmbedEx"; true on OK.
bool ExecuteEbookEmbedExceptionsDialog(QWidget* parent);
