// The Font dialog: the program's one editor of a character format. It edits a copy of the
// caller's format in place and can show and give "not set" for every field, so that styles,
// find formats and the Format Brush can leave attributes out; a field that arrives not set (a
// mixed selection) stays so until its control is touched.
#pragma once

#include <QCheckBox>

#include <cstdint>

#include "foundation/FormatRecords.h"
#include "foundation/ui/Forms.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TDlgFormManager;
class TValidationEdit;
class TUpDownEdit;

// Options of the dialog.
inline constexpr std::uint8_t fdoUndefinedMode = 1;   // every field may be set to "not set"
inline constexpr std::uint8_t fdoNoHighlight = 4;     // the highlight box is disabled
inline constexpr std::uint8_t fdoAnyHighlight = 8;    // the highlight box offers "(Any)"

// Runs the dialog modally on format. OK copies the edited format back with the language not
// set (the dialog never carries one) and returns true; Cancel leaves format untouched.
// helpContext: 9000 (formats of text), 9100 (the Format Brush) or 14000 (styles, note marks).
bool RunFontDialog(QWidget* parent, TCharFormat& format, std::uint8_t options = 0, std::int32_t helpContext = 9000);

// The platform's colour chooser, started with the "More Colors" colour of the options and the
// user's custom colours, which it keeps; on OK color is the chosen colour, which becomes the
// next start.
bool ChooseMoreColor(QWidget* parent, TColorRef& color);

// A check box that may show the grayed (mixed) state; a click goes unchecked, checked, grayed
// (when allowed), unchecked.
class TGrayCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  TGrayCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}
  bool AllowGrayed = false;

 protected:
  void nextCheckState() override;
};

class TFontFormatForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TFontFormatForm(QWidget* parent, const TCharFormat& format, std::uint8_t options);
  ~TFontFormatForm() override;

  TCharFormat Format;
  AnsiString FontName;
  const std::uint8_t Options;

  QTabWidget* PageCtrl;
  QLineEdit* FontNameEdt;
  QListWidget* FontNameLstBx;
  TValidationEdit* FontSizeEdt;
  QListWidget* FontSizeLstBx;
  QComboBox* ColorCmbBx;
  QComboBox* HiliteCmbBx;
  QComboBox* UStyleCmbBx;
  QComboBox* UColorCmbBx;
  TGrayCheckBox* BoldChkBx;
  TGrayCheckBox* ItalicChkBx;
  TGrayCheckBox* StrikeChkBx;
  TGrayCheckBox* DblStrikeChkBx;
  TGrayCheckBox* SupChkBx;
  TGrayCheckBox* SubChkBx;
  TGrayCheckBox* SmallCapsChkBx;
  TGrayCheckBox* AllCapsChkBx;
  TGrayCheckBox* ShadChkBx;
  TGrayCheckBox* OutlChkBx;
  TGrayCheckBox* EmbossChkBx;
  TGrayCheckBox* EngraveChkBx;
  TUpDownEdit* CharScaleUpDnEdt;
  QComboBox* IntervalTypeCmbBx;
  TUpDownEdit* IntervalValUpDnEdt;
  QComboBox* LocatTypeCmbBx;
  TUpDownEdit* LocatValUpDnEdt;
  TGrayCheckBox* KerningChkBx;
  TUpDownEdit* KerningUpDnEdt;
  QLabel* PreviewImg;
  QPushButton* DefaultBtn;
  QPushButton* CopyBtn;
  QPushButton* PasteBtn;

  // The underline codes of the underline list, in its order.
  static const std::int32_t UnderlineCodes[18];

  void DlgButtonsClick(QObject* sender) override;
  // The checks of OK, Copy and Default: the font name, then the numeric edits.
  bool Validate();
  void Copy();
  void Paste();
  // Makes the field of the control not set (the "Set Undefined State" item).
  void SetUndefined(QWidget* control);
  // Every control shows the format again.
  void RefreshAll();

 private:
  void GetDataFromControls(QObject* sender);
  void SetDataToControls();
  void SetEditFromField(TValidationEdit* edit, std::int32_t value, bool emptyForZero);
  void SetCheck(QCheckBox* box, std::int32_t value, std::int32_t checkedValue = 1);
  void Changed(QObject* control);
  // The colour box's "More Colors..." entry: the chooser's colour, or the box's old choice back.
  void MoreColors(QComboBox* box);
  void Default();
  void DrawPreview();
  bool Undefined() const { return (Options & fdoUndefinedMode) != 0; }

  TDlgFormManager* manager_;
};
