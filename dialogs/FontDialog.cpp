/*
 * Lets the user edit a character format in a two-page modal dialog with a live preview. The
 * working state is Format plus FontName, the name being kept apart because a typed one is matched
 * to the font table only in Validate. A user's change goes through Changed to the form manager,
 * whose two callbacks read the controls into Format and write Format back, so dependent controls
 * and the preview follow. A field equal to NotSet means no single value and shows as an empty
 * edit, a grey check box or a list without a selection. RunFontDialog hands the result back after
 * OK.
 */
#include "dialogs/FontDialog.h"

#include "dialogs/FontPreview.h"

#include <QColorDialog>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <memory>

#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "foundation/Colors.h"
#include "foundation/Constant.h"
#include "foundation/Drawing.h"
#include "foundation/Content.h"
#include "foundation/FormatDescription.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/Units.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/NumericEdits.h"
#include "foundation/ui/QtText.h"
#include "platform/Fonts.h"
#include "platform/qt/QtCanvas.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"
#include "view/Line.h"
#include "view/Paint.h"

// The order here is the order of the entries in the underline list. Each entry carries its code as
// item data and is looked up by that code, so reordering changes the display and not the stored
// values.
const std::int32_t TFontFormatForm::UnderlineCodes[18] = {0, 2, 1, 3, 6, 4, 20, 7, 23, 39, 55, 9, 25, 10, 26, 11, 27, 43};

namespace {

// The role that marks a colour box's last entry, which opens the colour chooser.
constexpr int MoreColorsRole = Qt::UserRole + 1;

// A colour box: the automatic entry, the named colours, the value itself when it is none of
// them, and "More Colors..." last. Each colour item's data is its colour.
void FillColorBox(QComboBox& box, const char* automatic, bool any) {
  // The colour sits in the default user role, which findData and currentData use.
  box.addItem(AnsiToQ(automatic), AutoColor);
  if (any) box.addItem(QStringLiteral("(Any)"), AnyHighlight);
  for (const TColorName& named : ColorNames) box.addItem(AnsiToQ(named.Name), static_cast<std::int32_t>(named.Color));
  box.addItem(QStringLiteral("More Colors..."));
  // This entry has no colour in the user role, only the marker in a role of its own, so a lookup
  // by colour cannot hit it.
  box.setItemData(box.count() - 1, true, MoreColorsRole);
}

bool IsMoreColorsItem(const QComboBox& box, int index) { return box.itemData(index, MoreColorsRole).toBool(); }

// Shows a colour in a box without raising activated. NotSet clears the selection. A colour that
// has no entry yet gets one just before "More Colors...", which therefore stays last, and later
// calls with the same colour find that entry instead of adding another.
void SelectColor(QComboBox& box, std::int32_t color) {
  if (color == NotSet) {
    box.setCurrentIndex(-1);
    return;
  }
  int index = box.findData(color);
  if (index < 0) {
    AnsiString name;
    TColorManager::GetColorName(static_cast<TColorRef>(color), name);
    // With 20 entries of which the last is "More Colors...", the new colour goes in at index 19
    // and the marker entry moves to 20.
    index = box.count() > 0 && IsMoreColorsItem(box, box.count() - 1) ? box.count() - 1 : box.count();
    box.insertItem(index, AnsiToQ(name), color);
  }
  box.setCurrentIndex(index);
}

// The mask keeps the low 24 bits, the three colour channels, and drops everything above them.
QColor QColorOf(TColorRef color) { return QColor::fromRgb(platform::QRgbOf(color & 0xFFFFFF)); }

// The underline list: each entry drawn as a sample of its kind by the program's underline
// painter, the kinds without a line as their texts; the entries' texts are their names.
class TUnderlineComboBox : public QComboBox {
 public:
  // The delegate is a child of the box, which deletes it. It and paintEvent both draw through
  // PaintSample, so the open list and the closed box look alike.
  explicit TUnderlineComboBox(QWidget* parent) : QComboBox(parent) { setItemDelegate(new TDelegate(this)); }

  // The sample of the entry at index in rect.
  void PaintSample(QPainter& painter, const QRect& rect, int index, bool selected) {
    // An index of -1 is the normal case for an underline that is NotSet; the field then stays
    // blank.
    if (index < 0 || rect.isEmpty()) return;
    const QPalette& p = palette();
    const QColor ink = p.color(isEnabled() ? QPalette::Normal : QPalette::Disabled,
                               selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor back = p.color(selected ? QPalette::Highlight : QPalette::Base);
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(back);
    {
      // The canvas lives only inside this block, so it is gone before the image is drawn with the
      // caller's painter.
      platform::TQtCanvas canvas(&image);
      canvas.SetBrush(platform::TBrush::SolidColor(platform::ColorRefOf(ink.rgb())));
      canvas.SetTextColor(platform::ColorRefOf(ink.rgb()));
      if (const platform::TFont* font = SampleFont()) canvas.SelectFont(*font);
      DrawUnderlineSample(canvas, TRect{4, 0, rect.width() - 4, rect.height()}, itemData(index).toInt(), false);
    }
    painter.drawImage(rect.topLeft(), image);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style contributes the frame and the arrow. The current entry's text is left out because
    // the sample is painted in the field instead.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    PaintSample(painter, field.adjusted(1, 1, -1, -1), currentIndex(), false);
  }

 private:
  class TDelegate : public QStyledItemDelegate {
   public:
    explicit TDelegate(TUnderlineComboBox* box) : QStyledItemDelegate(box), box_(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
      box_->PaintSample(*painter, option.rect, index.row(), (option.state & QStyle::State_Selected) != 0);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
      // Rows are at least 18 pixels high, to leave room for the line samples whatever the font.
      return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(0, 18));
    }

   private:
    TUnderlineComboBox* box_;
  };

  // The box's own font on the program's font backend, for the two kinds drawn as text.
  const platform::TFont* SampleFont() {
    // The font is created on first use and kept for the life of the box, since a sample is painted
    // for each visible row at each repaint.
    if (font_ == nullptr) {
      const QFont f = font();
      platform::TLogFont lf;
      // pixelSize is -1 for a font set in points, and the size is then converted: 9 points at 96
      // pixels per inch give 9 * 96 / 72 + 0.5 = 12.5, cut to 12.
      const int px = f.pixelSize() > 0 ? f.pixelSize()
                                       : static_cast<int>(f.pointSizeF() * platform::ScreenPixelsPerInch() / 72 + 0.5);
      // Negative in the manner of a Windows LOGFONT, where that asks for a character height and
      // not a cell height. The max keeps the height from becoming 0.
      lf.Height = -std::max(1, px);
      lf.FaceName = f.family().toStdString();
      font_ = platform::FontBackend().CreateFont(lf);
    }
    return font_.get();
  }

  std::unique_ptr<platform::TFont> font_;
};

// No selection reads as NotSet, the counterpart of SelectColor. It must not be called while "More
// Colors..." is selected, because that entry has no colour and would read as 0.
std::int32_t ColorOf(const QComboBox& box) { return box.currentIndex() < 0 ? NotSet : box.currentData().toInt(); }

// The reverse of SetCheck: grey gives NotSet, unchecked 0, and checked the value passed, which is
// 2 for subscript because it shares a field with superscript.
std::int32_t CheckValue(const QCheckBox& box, std::int32_t checked = 1) {
  switch (box.checkState()) {
    case Qt::Checked: return checked;
    case Qt::PartiallyChecked: return NotSet;
    default: return 0;
  }
}

std::int32_t Abs(std::int32_t v) { return v < 0 ? -v : v; }

// Limits and increment count units of the last shown digit. With two digits, an increment of 10 is
// a step of 0.10 and a maximum of 100000 is 1000.00.
TUpDownEdit* NewUpDown(QWidget* parent, const char* name, std::int32_t min, std::int32_t max, int digits,
                       const char* tail, std::int32_t increment) {
  auto* edit = new TUpDownEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->SetMin(min);
  edit->SetMax(max);
  edit->SetNrOfDigitsAfterSeparator(digits);
  edit->SetTailString(tail);
  edit->Increment = increment;
  return edit;
}

// The buddy receives the focus when the letter marked with & in the text is pressed with Alt.
QLabel* NewLabel(QWidget* parent, const char* text, int x, int y, int w, QWidget* buddy) {
  auto* label = new QLabel(AnsiToQ(text), parent);
  label->setGeometry(x, y, w, 18);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// Qt calls this for each user click. The cycle is unchecked, checked, then grey when allowed, then
// unchecked, whereas Qt's own order for three states puts grey before checked.
void TGrayCheckBox::nextCheckState() {
  switch (checkState()) {
    case Qt::Unchecked: setCheckState(Qt::Checked); break;
    case Qt::Checked: setCheckState(AllowGrayed ? Qt::PartiallyChecked : Qt::Unchecked); break;
    default: setCheckState(Qt::Unchecked); break;
  }
}

TFontFormatForm::TFontFormatForm(QWidget* parent, const TCharFormat& format, std::uint8_t options)
    : TStdDlgForm(parent, 436, 444), Format(format), Options(options), manager_(new TDlgFormManager(this)) {
  setObjectName(QStringLiteral("FontFormatForm"));
  setWindowTitle(QStringLiteral("Font Format"));
  TFontManager* fonts = FontManager();
  // An index outside the font table leaves the name empty, just like a font that is NotSet.
  if (Format.Font != NotSet && fonts != nullptr && Format.Font >= 0 && Format.Font < fonts->FontCount())
    FontName = fonts->FaceName(Format.Font);

  PageCtrl = new QTabWidget(this);
  PageCtrl->setObjectName(QStringLiteral("PageCtrl"));
  PageCtrl->setGeometry(8, 8, 420, 300);
  auto* fontPage = new QWidget;
  auto* spacingPage = new QWidget;
  PageCtrl->addTab(fontPage, QStringLiteral("Font"));
  PageCtrl->addTab(spacingPage, QStringLiteral("Spacing"));

  // The Font page.
  FontNameEdt = new QLineEdit(fontPage);
  FontNameEdt->setObjectName(QStringLiteral("FontNameEdt"));
  FontNameEdt->setGeometry(8, 26, 200, 22);
  NewLabel(fontPage, "&Name:", 8, 6, 200, FontNameEdt);
  FontNameLstBx = new QListWidget(fontPage);
  FontNameLstBx->setObjectName(QStringLiteral("FontNameLstBx"));
  FontNameLstBx->setGeometry(8, 50, 200, 96);
  if (fonts != nullptr) {
    std::vector<std::pair<AnsiString, int>> names;
    fonts->GetFontNames(names);
    for (const auto& [name, family] : names) FontNameLstBx->addItem(AnsiToQ(name));
  }
  FontSizeEdt = new TValidationEdit(fontPage);
  FontSizeEdt->setObjectName(QStringLiteral("FontSizeEdt"));
  FontSizeEdt->SetNrOfDigitsAfterSeparator(1);
  // The size edit works in tenths of a point, so the range is 1 to 1000 points.
  FontSizeEdt->SetMin(10);
  FontSizeEdt->SetMax(10000);
  FontSizeEdt->setGeometry(216, 26, 80, 22);
  NewLabel(fontPage, "Si&ze:", 216, 6, 80, FontSizeEdt);
  FontSizeLstBx = new QListWidget(fontPage);
  FontSizeLstBx->setObjectName(QStringLiteral("FontSizeLstBx"));
  FontSizeLstBx->setGeometry(216, 50, 80, 96);
  TNumberNotation points;
  points.Digits = 1;
  // The leading :: is needed because the form's own member Options hides the global function of
  // that name. Without program options the default sizes are listed.
  for (std::int32_t size : ::Options() != nullptr ? ::Options()->General.FontSizes : DefaultFontSizes()) {
    // Sizes are stored in half points and shown in tenths, hence the factor 5: a stored 24 becomes
    // 120, shown as 12 points. The item keeps the stored 24 as data, so choosing it needs no
    // parsing.
    auto* item = new QListWidgetItem(AnsiToQ(FormatNumberValue(size * 5, points)), FontSizeLstBx);
    item->setData(Qt::UserRole, size);
  }
  ColorCmbBx = new QComboBox(fontPage);
  ColorCmbBx->setObjectName(QStringLiteral("ColorCmbBx"));
  ColorCmbBx->setGeometry(304, 26, 104, 22);
  FillColorBox(*ColorCmbBx, "Auto", false);
  NewLabel(fontPage, "&Font color:", 304, 6, 104, ColorCmbBx);
  HiliteCmbBx = new QComboBox(fontPage);
  HiliteCmbBx->setObjectName(QStringLiteral("HiliteCmbBx"));
  HiliteCmbBx->setGeometry(304, 72, 104, 22);
  FillColorBox(*HiliteCmbBx, "(None)", (options & fdoAnyHighlight) != 0);
  HiliteCmbBx->setEnabled((options & fdoNoHighlight) == 0);
  NewLabel(fontPage, "&Highlight:", 304, 52, 104, HiliteCmbBx);
  UStyleCmbBx = new TUnderlineComboBox(fontPage);
  UStyleCmbBx->setObjectName(QStringLiteral("UStyleCmbBx"));
  UStyleCmbBx->setGeometry(8, 172, 200, 22);
  for (std::int32_t code : UnderlineCodes) UStyleCmbBx->addItem(AnsiToQ(UnderlinePhrase(code)), code);
  NewLabel(fontPage, "&Underline style:", 8, 152, 200, UStyleCmbBx);
  UColorCmbBx = new QComboBox(fontPage);
  UColorCmbBx->setObjectName(QStringLiteral("UColorCmbBx"));
  UColorCmbBx->setGeometry(216, 172, 192, 22);
  FillColorBox(*UColorCmbBx, "Auto", false);
  NewLabel(fontPage, "Underline &color:", 216, 152, 192, UColorCmbBx);
  struct TBox {
    // A reference to the form's member pointer, so that the loop below can create the box and
    // assign the member in one go.
    TGrayCheckBox*& Box;
    const char* Name;
    const char* Text;
    int Field;
  };
  const TBox boxes[] = {
      {BoldChkBx, "BoldChkBx", "&Bold", cfBold},
      {ItalicChkBx, "ItalicChkBx", "&Italic", cfItalic},
      {StrikeChkBx, "StrikeChkBx", "St&rikeout", cfStrike},
      {DblStrikeChkBx, "DblStrikeChkBx", "Db&l. strikeout", cfDoubleStrike},
      {SupChkBx, "SupChkBx", "Su&perscript", cfSuperSub},
      {SubChkBx, "SubChkBx", "Subscrip&t", cfSuperSub},
      {SmallCapsChkBx, "SmallCapsChkBx", "&Small caps", cfSmallCaps},
      {AllCapsChkBx, "AllCapsChkBx", "&All caps", cfAllCaps},
      {ShadChkBx, "ShadChkBx", "Shado&w", cfShadow},
      {OutlChkBx, "OutlChkBx", "&Outline", cfOutline},
      {EmbossChkBx, "EmbossChkBx", "&Emboss", cfEmboss},
      {EngraveChkBx, "EngraveChkBx", "En&grave", cfEngrave},
  };
  int i = 0;
  for (const TBox& b : boxes) {
    b.Box = new TGrayCheckBox(AnsiToQ(b.Text), fontPage);
    b.Box->setObjectName(QString::fromLatin1(b.Name));
    // Four boxes to a row: the sixth, with i = 5, lands in column 1 of row 1, at x = 8 + 102 = 110
    // and y = 204 + 22 = 226.
    b.Box->setGeometry(8 + (i % 4) * 102, 204 + (i / 4) * 22, 100, 20);
    b.Box->setProperty("field", b.Field);
    // The user can click back to grey only where grey has a meaning: in undefined mode, or when
    // the format came in with this field NotSet.
    b.Box->AllowGrayed = Undefined() || Format[b.Field] == NotSet;
    b.Box->setTristate(b.Box->AllowGrayed);
    ++i;
  }

  // The Spacing page.
  CharScaleUpDnEdt = NewUpDown(spacingPage, "CharScaleUpDnEdt", 1, 600, 0, "%", 10);
  CharScaleUpDnEdt->setGeometry(120, 12, 80, 22);
  NewLabel(spacingPage, "S&cale:", 8, 14, 110, CharScaleUpDnEdt);
  IntervalTypeCmbBx = new QComboBox(spacingPage);
  IntervalTypeCmbBx->setObjectName(QStringLiteral("IntervalTypeCmbBx"));
  IntervalTypeCmbBx->addItems({QStringLiteral("Normal"), QStringLiteral("Expanded"), QStringLiteral("Compressed")});
  IntervalTypeCmbBx->setGeometry(120, 46, 110, 22);
  NewLabel(spacingPage, "&Spacing:", 8, 48, 110, IntervalTypeCmbBx);
  // The edit shows hundredths of a point while the format field holds twips, 20 to the point;
  // GetDataFromControls and SetDataToControls convert between them.
  IntervalValUpDnEdt = NewUpDown(spacingPage, "IntervalValUpDnEdt", -100000, 100000, 2, " pt", 10);
  IntervalValUpDnEdt->setGeometry(270, 46, 100, 22);
  NewLabel(spacingPage, "&by", 240, 48, 28, IntervalValUpDnEdt);
  LocatTypeCmbBx = new QComboBox(spacingPage);
  LocatTypeCmbBx->setObjectName(QStringLiteral("LocatTypeCmbBx"));
  LocatTypeCmbBx->addItems({QStringLiteral("Normal"), QStringLiteral("Upper"), QStringLiteral("Lower")});
  LocatTypeCmbBx->setGeometry(120, 80, 110, 22);
  NewLabel(spacingPage, "&Location:", 8, 82, 110, LocatTypeCmbBx);
  LocatValUpDnEdt = NewUpDown(spacingPage, "LocatValUpDnEdt", -1000, 1000, 0, " pt", 1);
  LocatValUpDnEdt->setGeometry(270, 80, 100, 22);
  NewLabel(spacingPage, "b&y", 240, 82, 28, LocatValUpDnEdt);
  KerningChkBx = new TGrayCheckBox(QStringLiteral("&Kerning:"), spacingPage);
  KerningChkBx->setObjectName(QStringLiteral("KerningChkBx"));
  KerningChkBx->setGeometry(8, 114, 110, 20);
  KerningChkBx->setProperty("field", static_cast<int>(cfKerning));
  KerningChkBx->AllowGrayed = Undefined() || Format.Kerning == NotSet;
  KerningChkBx->setTristate(KerningChkBx->AllowGrayed);
  // Tenths of a point again, with a step of 5, which is exactly one half point and so one unit of
  // the stored field.
  KerningUpDnEdt = NewUpDown(spacingPage, "KerningUpDnEdt", 10, 10000, 1, "", 5);
  KerningUpDnEdt->setGeometry(120, 114, 80, 22);
  NewLabel(spacingPage, "&points and greater", 220, 116, 160, KerningUpDnEdt);
  // Starts from the font size, or from 10 points when that is NotSet, the same threshold that
  // checking the Kerning box would choose. No change handler is attached yet, so this does not
  // count as an edit.
  KerningUpDnEdt->SetValue(Format.FontSize == NotSet ? 100 : Format.FontSize * 5);

  for (TUpDownEdit* e : {CharScaleUpDnEdt, IntervalValUpDnEdt, LocatValUpDnEdt, KerningUpDnEdt}) e->AttachUpDown();

  // Below the pages.
  auto* previewLabel = new QLabel(QStringLiteral("Preview"), this);
  previewLabel->setGeometry(12, 314, 200, 16);
  PreviewImg = new QLabel(this);
  PreviewImg->setObjectName(QStringLiteral("PreviewImg"));
  PreviewImg->setGeometry(28, 332, 380, 66);
  PreviewImg->setFrameShape(QFrame::Box);
  DefaultBtn = new QPushButton(QStringLiteral("&Default..."), this);
  CopyBtn = new QPushButton(QStringLiteral("Copy"), this);
  PasteBtn = new QPushButton(QStringLiteral("Paste"), this);
  int x = 8;
  for (QPushButton* b : {DefaultBtn, CopyBtn, PasteBtn}) {
    // Without this a push button in a dialog can become the default button, and Enter would
    // trigger it.
    b->setAutoDefault(false);
    b->setGeometry(x, height() - 30, b == DefaultBtn ? 80 : 60, 22);
    // The steps leave gaps of 4 pixels: the buttons start at x = 8, 92 and 156.
    x += b == DefaultBtn ? 84 : 64;
  }
  DefaultBtn->setObjectName(QStringLiteral("DefaultBtn"));
  CopyBtn->setObjectName(QStringLiteral("CopyBtn"));
  PasteBtn->setObjectName(QStringLiteral("PasteBtn"));
  connect(DefaultBtn, &QPushButton::clicked, this, [this] { Default(); });
  connect(CopyBtn, &QPushButton::clicked, this, [this] { Copy(); });
  connect(PasteBtn, &QPushButton::clicked, this, [this] { Paste(); });

  // The tags: the field each control edits.
  FontNameEdt->setProperty("field", static_cast<int>(cfFont));
  FontNameLstBx->setProperty("field", static_cast<int>(cfFont));
  FontSizeEdt->setProperty("field", static_cast<int>(cfFontSize));
  FontSizeLstBx->setProperty("field", static_cast<int>(cfFontSize));
  ColorCmbBx->setProperty("field", static_cast<int>(cfTextColor));
  HiliteCmbBx->setProperty("field", static_cast<int>(cfHighlight));
  UStyleCmbBx->setProperty("field", static_cast<int>(cfUnderline));
  UColorCmbBx->setProperty("field", static_cast<int>(cfUnderlineColor));
  CharScaleUpDnEdt->setProperty("field", static_cast<int>(cfCharScale));
  IntervalTypeCmbBx->setProperty("field", static_cast<int>(cfCharSpacing));
  IntervalValUpDnEdt->setProperty("field", static_cast<int>(cfCharSpacing));
  LocatTypeCmbBx->setProperty("field", static_cast<int>(cfVertOffset));
  LocatValUpDnEdt->setProperty("field", static_cast<int>(cfVertOffset));
  KerningUpDnEdt->setProperty("field", static_cast<int>(cfKerning));

  // Every change goes through the manager.
  for (TValidationEdit* e : {FontSizeEdt, static_cast<TValidationEdit*>(CharScaleUpDnEdt),
                             static_cast<TValidationEdit*>(IntervalValUpDnEdt), static_cast<TValidationEdit*>(LocatValUpDnEdt),
                             static_cast<TValidationEdit*>(KerningUpDnEdt)}) {
    manager_->RegisterEdit(e);
    e->OnValueChanged = [this, e] { Changed(e); };
    // textEdited comes only from the user's typing, not from setText, so filling the edits does
    // not arrive here as a change.
    connect(e, &QLineEdit::textEdited, this, [this, e] { Changed(e); });
  }
  connect(FontNameEdt, &QLineEdit::textEdited, this, [this] { Changed(FontNameEdt); });
  // Unlike textEdited, currentRowChanged is also raised when code moves the row, so code that
  // selects a row in these two lists has to block their signals.
  connect(FontNameLstBx, &QListWidget::currentRowChanged, this, [this] { Changed(FontNameLstBx); });
  connect(FontSizeLstBx, &QListWidget::currentRowChanged, this, [this] { Changed(FontSizeLstBx); });
  // A double click in either list acts as a click on the first dialog button, the one that
  // DlgButtonsClick validates.
  for (QListWidget* list : {FontNameLstBx, FontSizeLstBx})
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { Buttons()->Buttons[0]->Click(); });
  // activated is raised only by the user's choice, so SetDataToControls can set the index freely.
  for (QComboBox* box : {UStyleCmbBx, IntervalTypeCmbBx, LocatTypeCmbBx})
    connect(box, &QComboBox::activated, this, [this, box] { Changed(box); });
  for (QComboBox* box : {ColorCmbBx, HiliteCmbBx, UColorCmbBx})
    connect(box, &QComboBox::activated, this, [this, box](int index) {
      // "More Colors..." must be caught before Changed, since reading the box at that moment would
      // yield no real colour.
      if (IsMoreColorsItem(*box, index)) MoreColors(box);
      else Changed(box);
    });
  // clicked, and not a state-change signal, so that the setCheckState calls of a refresh do not
  // come back as edits.
  for (QCheckBox* box : {BoldChkBx, ItalicChkBx, StrikeChkBx, DblStrikeChkBx, SupChkBx, SubChkBx, SmallCapsChkBx,
                         AllCapsChkBx, ShadChkBx, OutlChkBx, EmbossChkBx, EngraveChkBx, KerningChkBx})
    connect(box, &QCheckBox::clicked, this, [this, box] { Changed(box); });

  // In undefined mode every value control but the check boxes offers "Set Undefined State".
  if (Undefined()) {
    // The list type is spelled out because the controls are of different classes and have to be
    // converted to QWidget pointers.
    for (QWidget* w : std::initializer_list<QWidget*>{FontNameEdt, FontNameLstBx, FontSizeEdt, FontSizeLstBx, ColorCmbBx,
                                                      HiliteCmbBx, UStyleCmbBx, UColorCmbBx, CharScaleUpDnEdt,
                                                      IntervalTypeCmbBx, IntervalValUpDnEdt, LocatTypeCmbBx,
                                                      LocatValUpDnEdt, KerningUpDnEdt}) {
      w->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& at) {
        QMenu menu;
        QAction* item = menu.addAction(QStringLiteral("Set &Undefined State"));
        // exec returns null when the menu is dismissed, which never equals item, so nothing is
        // changed then.
        if (menu.exec(w->mapToGlobal(at)) == item) SetUndefined(w);
      });
    }
  }

  manager_->OnGetDataFromControls = [this](QObject* sender) { GetDataFromControls(sender); };
  manager_->OnSetDataToControls = [this](TDlgFormManager*) { SetDataToControls(); };
  // The first fill comes last in the constructor, when all controls exist and both callbacks are
  // in place.
  RefreshAll();
}

TFontFormatForm::~TFontFormatForm() = default;

void TFontFormatForm::Changed(QObject* control) { manager_->ControlChanged(control); }

// Takes the selection off "More Colors..." in either outcome. On cancel the box returns to the
// colour in Format. Otherwise the chosen colour is selected first and Changed is called second,
// because GetDataFromControls reads the colour from the box's current entry.
void TFontFormatForm::MoreColors(QComboBox* box) {
  const int field = box->property("field").toInt();
  TColorRef chosen = 0;
  if (!ChooseMoreColor(this, chosen)) {
    SelectColor(*box, Format[field]);  // the choice the box had
    return;
  }
  SelectColor(*box, static_cast<std::int32_t>(chosen));
  Changed(box);
}

// Returns true and sets color only when the dialog is accepted. The program options, when there
// are any, supply the starting colour and the custom colours and take them back afterwards.
bool ChooseMoreColor(QWidget* parent, TColorRef& color) {
  TOptions* o = ::Options();
  QColorDialog dialog(parent);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (o != nullptr) {
    dialog.setCurrentColor(QColorOf(static_cast<TColorRef>(o->MoreCols)));
    // Bounded by both sides: Qt's number of custom slots and the number of colours stored in the
    // options.
    for (int i = 0; i < QColorDialog::customCount() && i < static_cast<int>(o->ColDlg_CustCols.size()); ++i)
      QColorDialog::setCustomColor(i, QColorOf(o->ColDlg_CustCols[static_cast<std::size_t>(i)]));
  }
  const bool ok = dialog.exec() == QDialog::Accepted;
  if (o != nullptr) {
    // Runs before the result is tested, so custom colours defined in the dialog are kept even
    // after Cancel; the last chosen colour is stored only after OK.
    for (int i = 0; i < QColorDialog::customCount() && i < static_cast<int>(o->ColDlg_CustCols.size()); ++i)
      o->ColDlg_CustCols[static_cast<std::size_t>(i)] = platform::ColorRefOf(QColorDialog::customColor(i).rgb());
  }
  if (!ok) return false;
  color = platform::ColorRefOf(dialog.selectedColor().rgb());
  if (o != nullptr) o->MoreCols = static_cast<std::int32_t>(color);
  return true;
}

// Writes all of Format to the controls, for changes that come from elsewhere than a control, such
// as Paste. ModifiedEdits is emptied first because SetEditFromField otherwise leaves alone the
// edits the manager holds as modified.
void TFontFormatForm::RefreshAll() {
  manager_->ModifiedEdits.clear();
  manager_->RefreshingAll = true;
  SetDataToControls();
  manager_->RefreshingAll = false;
}

// Brings Format up to date after a change in sender. Most sections act only when their own control
// is the sender, since they also adjust related fields. The order counts: kerning, the last step,
// uses the font size that step 2 may just have read.
void TFontFormatForm::GetDataFromControls(QObject* sender) {
  manager_->CollectPendingEdits();
  TCharFormat& f = Format;
  const bool undef = Undefined();
  // 1. The font name.
  if (sender == FontNameEdt) {
    const QString typed = FontNameEdt->text();
    FontName = QToAnsi(typed);
    // An empty text is a prefix of every name and would select the first row.
    if (!typed.isEmpty()) {
      for (int i = 0; i < FontNameLstBx->count(); ++i) {
        // The first name that begins with the typed text is selected as a hint; FontName keeps
        // exactly what was typed. The blocker stops the row change from being handled as a choice
        // from the list, which would replace the typed text.
        if (FontNameLstBx->item(i)->text().startsWith(typed, Qt::CaseInsensitive)) {
          const QSignalBlocker quiet(FontNameLstBx);
          FontNameLstBx->setCurrentRow(i);
          break;
        }
      }
    }
    if (undef && typed.isEmpty()) f.Font = NotSet;
  } else if (sender == FontNameLstBx) {
    if (QListWidgetItem* item = FontNameLstBx->currentItem()) {
      FontName = QToAnsi(item->text());
      if (TFontManager* fonts = FontManager()) {
        // With a known font its character set is carried over to the new face, or 0 if the index
        // is out of range. With NotSet there is no character set to carry, so the name alone is
        // looked up.
        if (f.Font == NotSet) {
          f.Font = fonts->IndexOfFont(FontName);
        } else {
          const std::int32_t charset = f.Font >= 0 && f.Font < fonts->FontCount() ? fonts->Font(f.Font).Charset : 0;
          f.Font = fonts->FindOrAddFont(FontName, charset, false);
        }
      }
    }
  } else {
    FontName = QToAnsi(FontNameEdt->text());
    if (undef && FontName.empty()) f.Font = NotSet;
  }
  // 2. The size.
  if (sender == FontSizeLstBx) {
    if (QListWidgetItem* item = FontSizeLstBx->currentItem()) f.FontSize = item->data(Qt::UserRole).toInt();
    // Lets the refresh that follows replace the text in the size edit with the size picked from
    // the list.
    manager_->UnmarkModified(FontSizeEdt);
  } else if (manager_->IsUnmodified(FontSizeEdt) && !FontSizeEdt->text().isEmpty() && FontSizeEdt->IsValid()) {
    FontSizeEdt->UpdateValueFromText();
    // Rounds to the nearest half point: 10.3 points are 103 tenths, 103 / 5 = 20.6 becomes 21, and
    // the size is 10.5 points.
    f.FontSize = static_cast<std::int32_t>(std::lround(FontSizeEdt->Value() / 5.0));
  } else if (undef && FontSizeEdt->text().isEmpty()) {
    f.FontSize = NotSet;
  }
  // 3. The colours and the underline.
  if (sender == ColorCmbBx) f.TextColor = ColorOf(*ColorCmbBx);
  if (sender == HiliteCmbBx) f.Highlight = ColorOf(*HiliteCmbBx);
  if (sender == UColorCmbBx) f.UnderlineColor = ColorOf(*UColorCmbBx);
  if (sender == UStyleCmbBx) f.Underline = UStyleCmbBx->currentIndex() < 0 ? NotSet : UStyleCmbBx->currentData().toInt();
  // 4. Bold, italic and the strikeouts, on every call.
  f.Bold = CheckValue(*BoldChkBx);
  f.Italic = CheckValue(*ItalicChkBx);
  f.Strike = CheckValue(*StrikeChkBx);
  f.DoubleStrike = CheckValue(*DblStrikeChkBx);
  // The two strikeouts exclude each other and the one just clicked wins. If both were set on
  // entry, a change elsewhere leaves them so.
  if (f.Strike == 1 && f.DoubleStrike == 1) {
    if (sender == StrikeChkBx) f.DoubleStrike = 0;
    if (sender == DblStrikeChkBx) f.Strike = 0;
  }
  // 5. Superscript and subscript.
  if (sender == SupChkBx) f.SuperSub = CheckValue(*SupChkBx, 1);
  if (sender == SubChkBx) f.SuperSub = CheckValue(*SubChkBx, 2);
  // 6. Small and all capitals.
  if (sender == SmallCapsChkBx || sender == AllCapsChkBx) {
    const bool small = sender == SmallCapsChkBx;
    std::int32_t& own = small ? f.SmallCaps : f.AllCaps;
    std::int32_t& other = small ? f.AllCaps : f.SmallCaps;
    own = CheckValue(*static_cast<QCheckBox*>(sender));
    // Checking one clears the other. In undefined mode the other also follows when this one
    // becomes 0 or NotSet; otherwise unchecking leaves it alone.
    if (own == 1 || undef) other = own == 1 ? 0 : own;
  }
  // 7. Shadow and outline.
  if (sender == ShadChkBx || sender == OutlChkBx) {
    std::int32_t& own = sender == ShadChkBx ? f.Shadow : f.Outline;
    own = CheckValue(*static_cast<QCheckBox*>(sender));
    // Shadow and outline may be combined with each other but not with emboss or engrave. Going
    // grey decides nothing, so it leaves those two as they are.
    if (own != NotSet) f.Emboss = f.Engrave = 0;
    // Undoes the white text that step 8 sets for embossed and engraved text.
    if (own == 1 && f.TextColor == 0xFFFFFF) f.TextColor = AutoColor;
  }
  // 8. Emboss and engrave.
  if (sender == EmbossChkBx || sender == EngraveChkBx) {
    const bool emboss = sender == EmbossChkBx;
    std::int32_t& own = emboss ? f.Emboss : f.Engrave;
    own = CheckValue(*static_cast<QCheckBox*>(sender));
    if (own != NotSet) {
      f.Shadow = f.Outline = 0;
      (emboss ? f.Engrave : f.Emboss) = 0;
    }
    // Embossed or engraved text in the automatic colour is turned white, and white goes back to
    // automatic when the effect is no longer checked. Any other text colour is kept.
    if (own == 1 && f.TextColor == AutoColor) f.TextColor = 0xFFFFFF;
    else if (own != 1 && f.TextColor == 0xFFFFFF) f.TextColor = AutoColor;
  }
  // 9. The scale.
  auto editValue = [&](TValidationEdit* edit, std::int32_t& field, auto convert) {
    // Reads one edit into a field, with convert changing the edit's unit to the field's. Empty
    // text means NotSet in undefined mode and otherwise leaves the field as it was, as does text
    // that is not valid.
    if (!manager_->IsUnmodified(edit) && edit != sender) return;
    if (edit->text().isEmpty()) {
      if (undef) field = NotSet;
    } else if (edit->IsValid()) {
      edit->UpdateValueFromText();
      field = convert(edit->Value());
    }
  };
  auto same = [](std::int32_t v) { return v; };
  if (sender == CharScaleUpDnEdt) editValue(CharScaleUpDnEdt, f.CharScale, same);
  // 10. The spacing.
  if (sender == IntervalTypeCmbBx) {
    // Changing the type keeps the amount and changes only its sign: 30 twips expanded becomes -30
    // compressed. Coming from normal or NotSet there is no amount, so it starts at 20 twips, 1
    // point.
    const std::int32_t v = f.CharSpacing == NotSet || f.CharSpacing == 0 ? 20 : Abs(f.CharSpacing);
    const int type = IntervalTypeCmbBx->currentIndex();
    f.CharSpacing = type == 0 ? 0 : type == 1 ? v : -v;
    manager_->UnmarkModified(IntervalValUpDnEdt);
  } else if (sender == IntervalValUpDnEdt) {
    // The sign typed decides the type: -1.50 points are -150 hundredths, stored as -30 twips, and
    // the refresh then shows "Compressed".
    editValue(IntervalValUpDnEdt, f.CharSpacing, [](std::int32_t v) { return HundredthsPtToTwips(v); });
  }
  // 11. The position.
  if (sender == LocatTypeCmbBx) {
    // The same scheme as for spacing, but the field and the edit share one unit, so nothing is
    // converted; the starting amount is 3.
    const std::int32_t v = f.VertOffset == NotSet || f.VertOffset == 0 ? 3 : Abs(f.VertOffset);
    const int type = LocatTypeCmbBx->currentIndex();
    f.VertOffset = type == 0 ? 0 : type == 1 ? v : -v;
    manager_->UnmarkModified(LocatValUpDnEdt);
  } else if (sender == LocatValUpDnEdt) {
    editValue(LocatValUpDnEdt, f.VertOffset, same);
  }
  // 12. Kerning.
  if (sender == KerningChkBx) {
    const std::int32_t v = CheckValue(*KerningChkBx);
    // Checking the box makes the current font size the threshold, or 20 half points when the size
    // is NotSet. Unchecked and grey pass through as 0 and NotSet.
    f.Kerning = v == 1 ? (f.FontSize == NotSet ? 20 : f.FontSize) : v;
    manager_->UnmarkModified(KerningUpDnEdt);
  } else if (sender == KerningUpDnEdt) {
    editValue(KerningUpDnEdt, f.Kerning, [](std::int32_t v) { return static_cast<std::int32_t>(std::lround(v / 5.0)); });
  }
}

// Writes a field, already in the edit's unit, to an edit. An edit the manager holds as modified is
// not overwritten, except that NotSet in undefined mode still empties it. With emptyForZero a 0
// shows as blank, used where 0 means that the attribute is off.
void TFontFormatForm::SetEditFromField(TValidationEdit* edit, std::int32_t value, bool emptyForZero) {
  const bool held = !manager_->IsUnmodified(edit);
  if (held && !(Undefined() && value == NotSet)) return;
  if (value == NotSet || (emptyForZero && value == 0)) {
    if (value == NotSet && edit != FontSizeEdt && edit != KerningUpDnEdt) edit->SetValue(0);
    edit->SetEmpty(true);
  } else {
    edit->SetValue(value);
  }
}

void TFontFormatForm::SetCheck(QCheckBox* box, std::int32_t value, std::int32_t checkedValue) {
  box->setCheckState(value == NotSet ? Qt::PartiallyChecked : value == checkedValue ? Qt::Checked : Qt::Unchecked);
}

// Fills the controls from Format and redraws the preview. The manager's Active flag is off for the
// whole fill and is set again in the last line, so an early return added in between would leave it
// off.
void TFontFormatForm::SetDataToControls() {
  manager_->Active = false;
  const TCharFormat& f = Format;
  // The edit being typed in is left alone, because setText would move the cursor to the end.
  if (manager_->ChangingControl != FontNameEdt) FontNameEdt->setText(AnsiToQ(FontName));
  // While a name is typed, the row chosen by prefix must stay. This search wants the whole name,
  // so "Ari" would lose the row "Arial" it had just found.
  if (manager_->ChangingControl != FontNameEdt && manager_->ChangingControl != FontNameLstBx) {
    int row = -1;
    for (int i = 0; i < FontNameLstBx->count(); ++i)
      if (FontNameLstBx->item(i)->text().compare(AnsiToQ(FontName), Qt::CaseInsensitive) == 0) row = i;
    const QSignalBlocker quiet(FontNameLstBx);
    FontNameLstBx->setCurrentRow(row);
    if (row < 0) FontNameLstBx->clearSelection();
  }
  SetEditFromField(FontSizeEdt, f.FontSize == NotSet ? NotSet : f.FontSize * 5, false);
  if (manager_->ChangingControl != FontSizeLstBx) {
    // A size missing from the list, such as a typed 10.3 rounded to 10.5, leaves the row at -1 and
    // nothing selected.
    int row = -1;
    for (int i = 0; i < FontSizeLstBx->count(); ++i)
      if (FontSizeLstBx->item(i)->data(Qt::UserRole).toInt() == f.FontSize) row = i;
    const QSignalBlocker quiet(FontSizeLstBx);
    FontSizeLstBx->setCurrentRow(row);
    if (row < 0) FontSizeLstBx->clearSelection();
  }
  SelectColor(*ColorCmbBx, f.TextColor);
  SelectColor(*HiliteCmbBx, f.Highlight);
  SelectColor(*UColorCmbBx, f.UnderlineColor);
  UStyleCmbBx->setCurrentIndex(f.Underline == NotSet ? -1 : UStyleCmbBx->findData(f.Underline));
  // NotSet differs from 0, so the colour stays available when the underline is mixed; only a
  // definite lack of underline disables it.
  UColorCmbBx->setEnabled(Undefined() || f.Underline != 0);
  SetCheck(BoldChkBx, f.Bold);
  SetCheck(ItalicChkBx, f.Italic);
  SetCheck(StrikeChkBx, f.Strike);
  SetCheck(DblStrikeChkBx, f.DoubleStrike);
  SetCheck(SupChkBx, f.SuperSub, 1);
  SetCheck(SubChkBx, f.SuperSub, 2);
  SetCheck(SmallCapsChkBx, f.SmallCaps);
  SetCheck(AllCapsChkBx, f.AllCaps);
  SetCheck(ShadChkBx, f.Shadow);
  SetCheck(OutlChkBx, f.Outline);
  SetCheck(EmbossChkBx, f.Emboss);
  SetCheck(EngraveChkBx, f.Engrave);
  // Grey can also arrive later, for example with a pasted format. Such a box must then let the
  // user click back to grey. The permission is only ever granted here, not withdrawn.
  for (TGrayCheckBox* box : {SupChkBx, SubChkBx, BoldChkBx, ItalicChkBx, StrikeChkBx, DblStrikeChkBx, SmallCapsChkBx,
                             AllCapsChkBx, ShadChkBx, OutlChkBx, EmbossChkBx, EngraveChkBx})
    if (box->checkState() == Qt::PartiallyChecked && !box->AllowGrayed) box->AllowGrayed = true;
  SetEditFromField(CharScaleUpDnEdt, f.CharScale, false);
  // NotSet has to be tested before converting, or it would turn into an ordinary number. A stored
  // 30 twips becomes 150 and shows as 1.50 pt.
  SetEditFromField(IntervalValUpDnEdt, f.CharSpacing == NotSet ? NotSet : TwipsToHundredthsPt(f.CharSpacing), true);
  SetEditFromField(LocatValUpDnEdt, f.VertOffset, true);
  SetEditFromField(KerningUpDnEdt, f.Kerning == NotSet ? NotSet : f.Kerning * 5, true);
  // Maps the sign to the order of the entries in both type boxes: 0 normal, 1 for positive, 2 for
  // negative, and no selection for NotSet.
  auto typeIndex = [](std::int32_t v) { return v == NotSet ? -1 : v > 0 ? 1 : v < 0 ? 2 : 0; };
  IntervalTypeCmbBx->setCurrentIndex(typeIndex(f.CharSpacing));
  LocatTypeCmbBx->setCurrentIndex(typeIndex(f.VertOffset));
  // SetCheck does not fit here: the field holds a size threshold, and any value other than 0 means
  // that kerning is on.
  KerningChkBx->setCheckState(f.Kerning == NotSet ? Qt::PartiallyChecked : f.Kerning != 0 ? Qt::Checked : Qt::Unchecked);
  PasteBtn->setEnabled(CharFormatClipboard().HasData);
  DrawPreview();
  manager_->Active = true;
}

// Needed before Format is used outside the dialog, since a name typed by hand has not yet been
// matched to a font. The edits are checked only once the name has been accepted.
bool TFontFormatForm::Validate() {
  FontName = QToAnsi(FontNameEdt->text());
  if (TFontManager* fonts = FontManager(); fonts != nullptr) {
    if (!fonts->ResolveFontName(Format.Font, FontName)) {
      // The Font page is brought forward first, as an edit on a hidden page cannot take the focus.
      PageCtrl->setCurrentIndex(0);
      FontNameEdt->setFocus();
      return false;
    }
  }
  return manager_->ValidateEdits();
}

void TFontFormatForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0] && !Validate()) {
    // Clearing the result and skipping the base handler keeps the dialog open for the user to
    // correct the entry. Other buttons, such as Cancel, are not validated.
    SetModalResult(mrNone);
    return;
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

void TFontFormatForm::Copy() {
  if (!Validate()) return;
  TCharFormatClipboard& clip = CharFormatClipboard();
  clip.CharFormat = Format;
  clip.HasData = true;
  // This also enables the Paste button, whose state SetDataToControls takes from the clipboard.
  RefreshAll();
  MainWindowServices().RepaintFormatControls();
}

void TFontFormatForm::Paste() {
  const TCharFormatClipboard& clip = CharFormatClipboard();
  if (!clip.HasData) return;
  Format = clip.CharFormat;
  // The format holds only a font index, so the name is looked up anew. Clearing it first keeps the
  // old name from staying when the pasted font is NotSet or out of range.
  FontName.clear();
  if (TFontManager* fonts = FontManager(); fonts != nullptr && Format.Font != NotSet && Format.Font >= 0 &&
                                           Format.Font < fonts->FontCount())
    FontName = fonts->FaceName(Format.Font);
  RefreshAll();
}

void TFontFormatForm::SetUndefined(QWidget* control) {
  const int field = control->property("field").toInt();
  Format[field] = NotSet;
  // Otherwise the refresh would write the old name back into the edit, and Validate would go on to
  // resolve it.
  if (field == cfFont) FontName.clear();
  RefreshAll();
}

void TFontFormatForm::Default() {
  if (!Validate()) return;
  RefreshAll();
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (dispatcher == nullptr) return;
  TCharFormat format = Format;
  // The dialog has no control for the language, so it is left out of what is applied to the
  // template.
  format.Language = NotSet;
  // The function captures its own copy of the format and applies it to the template's main text
  // range as one font operation.
  dispatcher->ChangeDefaultTemplate("Do you want the current font settings to become the default font settings?",
                                    [format](TDoc& templ) {
                                      TDocRange range;
                                      templ.GetMainTextRange(range);
                                      TFormatFontParams params;
                                      params.Range = &range;
                                      params.Format = format;
                                      templ.ExecuteOperation(ocFormatFont, &params);
                                    });
}

void TFontFormatForm::DrawPreview() {
  // The size matches the geometry of PreviewImg. The name is passed beside the format because a
  // typed name may not yet be reflected in the font index.
  const QImage image = DrawFontPreviewImage(Format, FontName, 380, 66);
  PreviewImg->setPixmap(QPixmap::fromImage(image));
}

// Returns false and assigns nothing to format unless the dialog ends with OK. Placement is
// requested before exec, which does not return until the dialog closes.
bool RunFontDialog(QWidget* parent, TCharFormat& format, std::uint8_t options, std::int32_t helpContext) {
  TFontFormatForm form(parent, format, options);
  form.SetHelpContext(helpContext);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  format = form.Format;
  format.Language = NotSet;
  return true;
}
