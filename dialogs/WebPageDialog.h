// "Save As Web Page": the page's file name, title, keywords and author, the pictures folder box,
// the page background (colour and tiled picture) with its preview, and every picture of the
// page with its image file's name and format (formats/WebPage.h). "Preview in Browser..." saves
// a copy into a temporary folder and opens it in the desktop's browser.
#pragma once

#include <functional>

#include <QIcon>

#include "foundation/ui/Forms.h"
#include "formats/WebPage.h"
#include "platform/Core.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TDoc;

class TSaveAsWebForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TSaveAsWebForm(QWidget* parent, TDoc& doc, const AnsiString& fileName);
  ~TSaveAsWebForm() override;

  QLineEdit* HTMLFileNameEdt = nullptr;
  QPushButton* ChangeFileNameBtn = nullptr;
  QLineEdit* TitleEdt = nullptr;
  QLineEdit* KeywordsEdt = nullptr;
  QLineEdit* AuthorEdt = nullptr;
  QCheckBox* SepFldrChkBx = nullptr;
  QLabel* BkPreviewImage = nullptr;
  QComboBox* BkColorCmbBx = nullptr;
  QLineEdit* PictEdit = nullptr;
  QPushButton* BrowsePictBtn = nullptr;
  QPushButton* ClearPictBtn = nullptr;
  QGroupBox* ImagesGroup = nullptr;
  QListWidget* ImgLstBx = nullptr;
  QLineEdit* ImgFileNameEdt = nullptr;
  QCheckBox* ImgNumChkBx = nullptr;
  QComboBox* ImgFmtCmbBx = nullptr;
  QComboBox* DefImgFmtCmbBx = nullptr;
  QLabel* ImgPreviewPaintBx = nullptr;      // the selected image as its file is
  QPushButton* ImgPreviewSpdBtn = nullptr;  // opens that file in the desktop's viewer
  QPushButton* PagePreviewBtn = nullptr;

  TWebPagePlan Plan;
  // The web save dialog ("Save Document As Web Page..."): false when cancelled. Tests put
  // their own here, as they do for the picture chooser and the browser.
  std::function<bool(AnsiString& fileName)> ChooseFileName;
  std::function<bool(AnsiString& fileName)> ChoosePicture;
  std::function<void(const AnsiString& fileName)> OpenInBrowser;
  std::function<void(const AnsiString& fileName)> OpenPicture;

  // The small icon of an image format's files (0 PNG, 1 GIF, 2 JPEG), made once per format
  // from the desktop's icon theme.
  QIcon FormatIcon(int format);

  AnsiString FileName() const;
  // Takes the edits into the options and the web fields; a background picture that is set but
  // missing gives the warning and fails.
  bool Validate();
  // The page saved under the form's file name (or fileName) with its images.
  int SavePage(const AnsiString& fileName = AnsiString());
  void ChangeFileNameBtnClick();
  void SepFldrChkBxClick();
  void BkColorCmbBxChange();
  void BrowsePictBtnClick();
  void ClearPictBtnClick();
  void ImgLstBxClick();
  void ImgFileNameEdtExit();
  void ImgNumChkBxClick();
  void ImgFmtCmbBxClick();
  void DefImgFmtCmbBxClick();
  void PagePreviewBtnClick();
  void ImgPreviewSpdBtnClick();
  void DlgButtonsClick(QObject* sender) override;

 private:
  void FillImageList();
  void DrawBackgroundPreview();
  void UpdateNumberingBox();
  int Selected() const;
  TDoc& doc_;
  QIcon formatIcons_[3];
  bool iconsMade_[3] = {false, false, false};
  AnsiString previewFolder_;
  bool updating_ = false;
};

// The command: the web save dialog, the form, and the page saved on Save; the options as they
// were when the form is cancelled. srSaved, or srNotSaved (cancelled or failed).
int ExecuteSaveAsWebPage(TDoc& doc, std::function<bool(AnsiString&)> chooseFileName = nullptr);
// The web save dialog of the main window.
bool ChooseWebPageFileName(AnsiString& fileName);
// The page's author when none is set: the login name.
AnsiString LoginUserName();
