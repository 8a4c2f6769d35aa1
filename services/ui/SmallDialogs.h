// Small application dialogs: the document window list (Activate Window, View Side by Side
// With ...) and the About box.
#pragma once

#include <QImage>

#include <functional>

#include "foundation/ui/Forms.h"
#include "platform/Core.h"

class QLabel;
class QListWidget;
class QPushButton;
class TDoc;

class TWindowListForm : public TStdDlgForm {
  Q_OBJECT
 public:
  // The open documents of the dispatcher in its order, but excluded; the item at the active
  // document's place (at most the last item) selected.
  TWindowListForm(QWidget* parent, const AnsiString& caption, TDoc* excluded);
  QListWidget* WndLstBx = nullptr;
  // The document of the selected item; nullptr when none.
  TDoc* Chosen() const;
};

// The window list run modally: the chosen document on OK (or a double click), else nullptr.
TDoc* ExecuteWindowListDialog(const AnsiString& caption, TDoc* excluded, std::int32_t helpContext);

// The About box: the program's picture at (10, 10) in a one-pixel frame, the text below it.
class TAboutForm : public TFormEx {
  Q_OBJECT
 public:
  explicit TAboutForm(QWidget* parent);
  QLabel* Lbl = nullptr;
  QPushButton* OKBtn = nullptr;
  QImage Picture;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The About box's picture, drawn by the program itself (no picture file ships with it): a
// page with lines of text beside the program's name on a blue band, 404 x 120 pixels.
QImage MakeAboutPicture();

// "Quorvell Word Processor (version 1.6.5.10)", "Cipher strength: 256-bit" and the credits.
AnsiString AboutText();
void ExecuteAboutDialog();

class QCheckBox;
class QLineEdit;

// "Clip Library Options": the clip library's folder (View... opens it in the desktop's file
// manager, made first when missing) and the box bound to ReplaceAsYouType.
class TOrganizeClipLibForm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TOrganizeClipLibForm(QWidget* parent);
  QLineEdit* FolderEdt = nullptr;
  QPushButton* ViewBtn = nullptr;
  QCheckBox* RplcChkBx = nullptr;
  void ViewBtnClick();
};

// The dialog run modally; afterwards the side panel is marked for a refresh (refresh).
void ExecuteClipLibraryOptionsDialog(const std::function<void()>& refresh = nullptr);
