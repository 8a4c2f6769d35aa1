// The Insert Page Numbers dialog: whether page numbers go into the headers or the footers, their
// alignment (inside and outside mirrored on facing pages) and whether the first page shows one,
// with a preview of the caret's page setup; "&Format..." opens the Page Numbering Format
// command.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <functional>

#include "document/PageThumbnail.h"
#include "document/Section.h"
#include "foundation/ui/Forms.h"

class TPageNumForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TPageNumForm(QWidget* parent, const TPageNumberSettings& settings, const TPageSetup& setup);

  TPageNumberSettings Settings;
  QComboBox* PosCmbBx;
  QCheckBox* FirstPageChkBx;
  QComboBox* AlignCmbBx;
  QPushButton* FormatBtn;
  QLabel* PreviewImg;
  // "&Format...": runs the page-numbering-format command; true when it changed something
  // (Cancel then reads "Close").
  std::function<bool()> OnFormat;

  // The preview drawn again.
  void DrawPreview();
  // The page the preview shows.
  QImage PreviewImage() const;

 private:
  TPageSetup setup_;
};

// On OK settings receive the position, the first-page box and the alignment; true then.
bool ExecutePageNumbersDialog(TPageNumberSettings& settings, const TPageSetup& setup, std::function<bool()> onFormat);
