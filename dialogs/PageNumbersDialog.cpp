/*
 * Collects where page numbers go and how they are aligned, in a copy of the caller's settings that
 * is handed back on OK. Each change of a control updates the copy and redraws the preview from it
 * at once. The number format is left to the OnFormat callback, which runs while this dialog stays
 * open.
 */
#include "dialogs/PageNumbersDialog.h"

#include <QGroupBox>

#include "foundation/ui/DlgButtons.h"
#include "platform/qt/QtCanvas.h"

namespace {

// The visible size of the preview. PreviewImage draws on a canvas of 183 by 103 and cuts off the
// top 10 rows to get 183 by 93.
constexpr int PreviewWidth = 183;
constexpr int PreviewHeight = 93;

}  // namespace

TPageNumForm::TPageNumForm(QWidget* parent, const TPageNumberSettings& settings, const TPageSetup& setup)
    : TStdDlgForm(parent, 385, 158), Settings(settings), setup_(setup) {
  setWindowTitle("Insert Page Numbers");
  SetHelpContext(21000);
  auto* posLabel = new QLabel("&Position:", this);
  posLabel->setGeometry(8, 8, 180, 16);
  PosCmbBx = new QComboBox(this);
  PosCmbBx->setGeometry(8, 26, 180, 22);
  PosCmbBx->addItems({"Top of page (Header)", "Bottom of page (Footer)"});
  posLabel->setBuddy(PosCmbBx);
  auto* alignLabel = new QLabel("&Alignment:", this);
  alignLabel->setGeometry(8, 56, 180, 16);
  AlignCmbBx = new QComboBox(this);
  AlignCmbBx->setGeometry(8, 74, 180, 22);
  AlignCmbBx->addItems({"Left", "Center", "Right", "Inside", "Outside"});
  alignLabel->setBuddy(AlignCmbBx);
  FirstPageChkBx = new QCheckBox("&Show number on first page", this);
  FirstPageChkBx->setGeometry(8, 104, 180, 20);
  FormatBtn = new QPushButton("&Format...", this);
  FormatBtn->setGeometry(8, 128, 80, 22);
  auto* preview = new QGroupBox("Preview", this);
  preview->setGeometry(194, 4, 183, 120);
  PreviewImg = new QLabel(preview);
  PreviewImg->setGeometry(0, 20, PreviewWidth, PreviewHeight);
  // The controls are filled before their signals are connected, so filling them neither alters
  // Settings nor draws the preview. An alignment above 4 is shown as Center while Settings keeps
  // its value.
  PosCmbBx->setCurrentIndex(Settings.Position == 0 ? 0 : 1);
  AlignCmbBx->setCurrentIndex(Settings.Alignment <= 4 ? Settings.Alignment : 1);
  FirstPageChkBx->setChecked(Settings.ShowOnFirstPage);
  connect(PosCmbBx, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    Settings.Position = static_cast<std::uint8_t>(i);
    DrawPreview();
  });
  connect(AlignCmbBx, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    Settings.Alignment = static_cast<std::uint8_t>(i);
    DrawPreview();
  });
  connect(FirstPageChkBx, &QCheckBox::toggled, this, [this](bool on) {
    Settings.ShowOnFirstPage = on;
    DrawPreview();
  });
  connect(FormatBtn, &QPushButton::clicked, this, [this] {
    // OnFormat is looked up at the click, so it may be set after construction, and an empty one
    // makes the button do nothing. Closing by the renamed button still discards the choices made
    // in this dialog itself.
    if (OnFormat && OnFormat()) Buttons()->Buttons[1]->setText("Close");
  });
  DrawPreview();
}

QImage TPageNumForm::PreviewImage() const {
  // The picture's area reaches 10 pixels above the image.
  platform::TQtCanvas canvas(PreviewWidth, PreviewHeight + 10);
  canvas.FillSolidRect(TRect{0, 0, PreviewWidth, PreviewHeight + 10}, platform::RGB(240, 240, 240));
  // Inside and outside show a facing pair.
  TPageSetup shown = setup_;
  // Set in the local copy, so going back to Left, Center or Right shows the caller's own mirroring
  // again.
  if (Settings.Alignment == 3 || Settings.Alignment == 4) shown.MirrorMargins = 1;
  DrawPageThumbnail(canvas, TRect{0, 0, PreviewWidth, PreviewHeight + 10}, shown, ptFrame, atNone, &Settings, nullptr);
  return canvas.Image().copy(0, 10, PreviewWidth, PreviewHeight);
}

void TPageNumForm::DrawPreview() { PreviewImg->setPixmap(QPixmap::fromImage(PreviewImage())); }

bool ExecutePageNumbersDialog(TPageNumberSettings& settings, const TPageSetup& setup, std::function<bool()> onFormat) {
  TPageNumForm form(nullptr, settings, setup);
  form.OnFormat = std::move(onFormat);
  PlaceDialogWhenShown(&form);
  // Settings stay untouched unless OK was pressed. OK returns true even when nothing was altered.
  if (form.exec() != mrOk) return false;
  settings = form.Settings;
  return true;
}
