// The Insert Hyperlink / Edit Hyperlink dialog: a link over the selection (or typed text) to a
// web address, a file, a bookmark of the document or a bookmark of another document, with its
// screen tip; it edits the link at the selection when there is one and can deactivate it.
#pragma once

#include "foundation/ui/Forms.h"
#include "platform/Core.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDoc;
class TField;

// The last "%" and two hexadecimal digits of the address (searched from its end); empty when
// there is none.
AnsiString HexEscapeInAddress(const AnsiString& address);
// The address ends in an extension of one to three characters, or in a longer one that the
// AutoCorrect file extensions list.
bool LooksLikeFileName(const AnsiString& address);
// The file as seen from the folder (with its trailing "/"): relative when it lies inside it or
// shares a part of it, else in full.
AnsiString RelativeLinkPath(const AnsiString& file, const AnsiString& folder);

class THyperlinkForm : public TStdDlgForm {
  Q_OBJECT
 public:
  // pointed: the link under the pointer when the command came from a link's context menu.
  THyperlinkForm(TDoc& doc, TField* pointed, QWidget* parent = nullptr);

  QLineEdit* TextEdt;
  QLineEdit* TipEdt;
  QLineEdit* URLEdt;
  QPushButton* FileBtn;
  QPushButton* BookmarkBtn;
  QPushButton* OtherBookmarkBtn;
  QCheckBox* RelPathChkBx;
  QPushButton* RmvBtn;

  // The link being edited (nullptr: a new one) and whether the display text is the
  // selection itself.
  TField* Edited() const { return edited_; }
  bool SelectionMode() const { return selectionMode_; }

  void DlgButtonsClick(QObject* sender) override;
  void ChooseFile();
  void ChooseOwnBookmark();
  void ChooseOtherBookmark();
  void Deactivate();

 private:
  void Open(TField* pointed);
  // The checks and the operations of OK; false keeps the dialog open.
  bool Accept();
  void Cancelled();
  AnsiString DocumentFolder() const;
  TDoc& doc_;
  TField* edited_ = nullptr;
  bool hadSelection_ = false;
  bool selectionMode_ = false;
  bool emptiedOwnAddress_ = false;
};

// Modal on the document.
void ShowHyperlinkDialog(TDoc& doc, TField* pointed = nullptr);
