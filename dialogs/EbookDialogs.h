// The Save As eBook dialog with the book's metadata, page margins and font options, and its
// two small dialogs, "Page margins" and "Font Embedding Exceptions". The dialog edits the
// program's e-book settings directly; the caller restores them when it is cancelled. The
// preview writes the book through the caller's writer and opens it in the desktop's e-book
// reader.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QImage>

#include "formats/Ebook.h"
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

class TBitmap;
class TDoc;

// One entry of the cover list: "(None)", a picture of the document, a picture file, or the
// entry that loads a file. Cover.Selected marks the document's current cover.
struct TCoverEntry {
  enum TKind : std::uint8_t { ceNone, cePicture, ceFile, ceLoad };
  TKind Kind = ceNone;
  TAvailableCover Cover;
  QImage Thumbnail;  // a square of the list's item height
};

class TEbookForm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TEbookForm(QWidget* parent);
  std::array<QLineEdit*, 10> Edits{};
  QLineEdit *TitleEdt, *AuthorEdt, *SubjectEdt, *DescEdt, *PubEdt, *IdEdt, *CoverageEdt, *RightsEdt, *PriceEdt, *DateEdt;
  // The cover choices as thumbnails: "(None)" first, the document's pictures, a loaded file,
  // and "Load from file..." last (parallel to Covers).
  QComboBox* CoverCmbBx;
  std::vector<TCoverEntry> Covers;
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

  // The Open Picture dialog for a cover file; empty when cancelled (a plain file dialog in the
  // user's pictures folder unless set).
  std::function<AnsiString()> ChooseCoverFile;

  // The side of a thumbnail: 66 pixels at the screen's resolution, less 4.
  int ThumbnailSide() const;
  // The list from the document's candidates (ListCoverCandidates) with their thumbnails; the
  // current cover chosen, else "(None)".
  void SetCoverCandidates(TDoc& doc, const std::vector<TAvailableCover>& candidates);
  // The picture resampled into the square, or (no picture) the text, centred.
  QImage MakeCoverThumbnail(const TBitmap* picture, const QString& text) const;
  const TCoverEntry& ChosenCover() const;
  // "Load from file...": the picture file chosen becomes the one file entry, chosen.
  void CoverCmbBxChange(int index);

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

 private:
  void SetCoverList(std::vector<TCoverEntry> pictures);
  void AddCoverItem(int index);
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

// The cover chosen in the dialog becomes the document's, as one undoable step ("format
// picture"): the bookmark "_ebook_cover" over the picture, an empty one at the start for
// "(None)", or a picture file inserted fitted to the page in a centred first paragraph of
// its own. False when the choice was the cover already; a file that
// does not load leaves only the old bookmark removed.
bool ApplyCoverChoice(TDoc& doc, const TCoverEntry& choice);
