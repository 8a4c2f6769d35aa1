/*
 * Implements three small modal dialogs: choosing an open document from a list, the About box with
 * its painted picture, and the clip library options. Each has a function that builds the form on
 * the stack, asks for its placement and then blocks in exec until it is closed. The window list
 * hands back a document pointer it does not own, and the clip library form writes its setting
 * straight into the program's options, so that dialog has no result to evaluate.
 */
#include "services/ui/SmallDialogs.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QListWidget>
#include <QPushButton>

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "platform/Desktop.h"

namespace {

QString PathToQ(const AnsiString& path) { return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())); }

}  // namespace

// Lists the dispatcher's documents except the excluded, hidden and clip bank ones, and preselects
// a row near the active document. Without a dispatcher the list stays empty.
TWindowListForm::TWindowListForm(QWidget* parent, const AnsiString& caption, TDoc* excluded)
    : TStdDlgForm(parent, 342, 210) {
  setObjectName(QStringLiteral("WindowListForm"));
  setWindowTitle(PathToQ(caption));
  WndLstBx = new QListWidget(this);
  WndLstBx->setObjectName(QStringLiteral("WndLstBx"));
  WndLstBx->setGeometry(8, 8, 326, 160);
  const TDocDispatcher* d = GetDocDispatcher();
  int select = 0;
  if (d != nullptr) {
    const QFontMetrics metrics(WndLstBx->font());
    // Long paths are shortened in the middle, which keeps the start of the path and the file name
    // readable; the tooltip holds the whole path. The 24 pixels leave room beside the text, giving
    // 302 of 326.
    const int width = WndLstBx->viewport()->width() > 0 ? WndLstBx->width() - 24 : 300;
    int activePlace = -1;
    for (std::int32_t i = 0; i < d->DocCount(); ++i) {
      TDoc* doc = d->Doc(i);
      if (doc == d->GetActiveDoc()) activePlace = i;
      if (doc == excluded || doc->Flag(dsHidden) || doc->Flag(dsClippyBank)) continue;
      auto* item = new QListWidgetItem(metrics.elidedText(PathToQ(doc->FileName), Qt::ElideMiddle, width), WndLstBx);
      // The pointer travels as void* and Chosen casts it back to the same type. The item does not
      // keep the document alive.
      item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(doc)));
      item->setToolTip(PathToQ(doc->FileName));
    }
    // The active document's place: itself when it is listed, the one after it when excluded.
    select = std::clamp(activePlace, 0, std::max(0, WndLstBx->count() - 1));
    if (excluded != nullptr && activePlace >= 0) {
      int before = 0;
      for (std::int32_t i = 0; i < activePlace; ++i)
        if (d->Doc(i) == excluded) ++before;
      // With A, B, C open and A excluded, an active C has place 2, one excluded entry before it,
      // and so row 1. If C is both active and excluded, place 2 is clamped to row 1, which is B.
      // The inner max keeps the upper bound at 0 for an empty list, as std::clamp requires bounds
      // in order.
      select = std::clamp(activePlace - before, 0, std::max(0, WndLstBx->count() - 1));
    }
  }
  if (WndLstBx->count() > 0) WndLstBx->setCurrentRow(select);
  connect(WndLstBx, &QListWidget::itemDoubleClicked, this, [this] { DlgButtonsClick(nullptr); CloseIfResult(); });
}

// Null when no row is current, as in an empty list.
TDoc* TWindowListForm::Chosen() const {
  const QListWidgetItem* item = WndLstBx->currentItem();
  return item == nullptr ? nullptr : static_cast<TDoc*>(item->data(Qt::UserRole).value<void*>());
}

// Null means either that the dialog was cancelled or that nothing was selected; callers cannot
// tell these apart.
TDoc* ExecuteWindowListDialog(const AnsiString& caption, TDoc* excluded, std::int32_t helpContext) {
  TWindowListForm form(nullptr, caption, excluded);
  form.SetHelpContext(helpContext);
  PlaceDialogWhenShown(&form);
  return form.exec() == mrOk ? form.Chosen() : nullptr;
}

// The version number is also drawn by MakeAboutPicture from its own literal, so both must be
// changed together.
AnsiString AboutText() {
  return "Quorvell Word Processor (version 1.6.5.10)\n"
         "Cipher strength: 256-bit\n\n"
         "Document encryption: a 256-bit block cipher in the program's own implementation.\n"
         "Executable: built without a packer.\n"
         "JPEG pictures: the Independent JPEG Group's library.\n"
         "Compression: the zlib library by Jean-loup Gailly and Mark Adler.";
}

TAboutForm::TAboutForm(QWidget* parent) : TFormEx(parent) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("About Quorvell"));
  setFixedSize(424, 319);
  setAutoFillBackground(true);
  QPalette p = palette();
  // The window takes the background colour of text fields, and the automatic fill enabled above
  // paints it.
  p.setColor(QPalette::Window, p.color(QPalette::Base));
  setPalette(p);
  Lbl = new QLabel(PathToQ(AboutText()), this);
  Lbl->setObjectName(QStringLiteral("Lbl"));
  QFont arial(QStringLiteral("Arial"));
  arial.setPointSize(9);
  Lbl->setFont(arial);
  Lbl->setWordWrap(true);
  Lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The picture is made before the label is placed, because its height sets the layout: at 120
  // pixels the label starts at 140 and is 132 high, ending at 272, just above the button at 282.
  Picture = MakeAboutPicture();
  Lbl->setGeometry(12, 10 + Picture.height() + 10, 400, 272 - Picture.height() - 20);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  OKBtn->setGeometry(334, 282, 80, 26);
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    SetModalResult(mrOk);
    CloseIfResult();
  });
}

// The frame lies one pixel outside the picture: the image covers x 10 to 413 and y 10 to 129, and
// the lines run at 9, 414 and 130.
void TAboutForm::paintEvent(QPaintEvent* event) {
  TFormEx::paintEvent(event);
  QPainter painter(this);
  painter.drawImage(10, 10, Picture);
  // The frame: silver above and to the left, dark grey below and to the right.
  const int right = 10 + Picture.width(), bottom = 10 + Picture.height();
  painter.setPen(QColor(0xC0, 0xC0, 0xC0));
  painter.drawLine(9, 9, right, 9);
  painter.drawLine(9, 9, 9, bottom);
  painter.setPen(QColor(0x40, 0x40, 0x40));
  painter.drawLine(9, bottom, right, bottom);
  painter.drawLine(right, 9, right, bottom);
}

QImage MakeAboutPicture() {
  QImage image(404, 120, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient band(0, 0, 0, image.height());
  band.setColorAt(0, QColor(0x2A, 0x5C, 0x9A));
  band.setColorAt(1, QColor(0x12, 0x33, 0x60));
  // A new QImage has undefined pixels, so the gradient has to cover the whole area before anything
  // else is drawn.
  painter.fillRect(image.rect(), band);
  // A page with its corner turned down and lines of text.
  QPainterPath page;
  page.moveTo(22, 14);
  page.lineTo(86, 14);
  page.lineTo(102, 30);
  page.lineTo(102, 106);
  page.lineTo(22, 106);
  page.closeSubpath();
  painter.setPen(QPen(QColor(0x0B, 0x22, 0x44), 1.5));
  painter.setBrush(QColor(0xFA, 0xFA, 0xF5));
  painter.drawPath(page);
  QPainterPath corner;
  // The triangle shares the points (86, 14) and (102, 30) with the cut edge of the page; moving
  // one shape means moving the other.
  corner.moveTo(86, 14);
  corner.lineTo(86, 30);
  corner.lineTo(102, 30);
  corner.closeSubpath();
  painter.setBrush(QColor(0xD8, 0xDC, 0xE4));
  painter.drawPath(corner);
  painter.setPen(QPen(QColor(0x7A, 0x8A, 0xA6), 3, Qt::SolidLine, Qt::RoundCap));
  const int lengths[7] = {52, 64, 60, 66, 40, 62, 48};
  // The lines start below the fold and stay on the page: the longest ends at x 98 of 102, the last
  // lies at y 94 of 106.
  for (int i = 0; i < 7; ++i) painter.drawLine(32, 40 + i * 9, 32 + lengths[i], 40 + i * 9);
  // The program's name.
  QFont name(QStringLiteral("Arial"));
  // Sizes in pixels keep the text inside the fixed image whatever the screen resolution; points
  // would scale with it.
  name.setPixelSize(40);
  name.setBold(true);
  painter.setFont(name);
  painter.setPen(Qt::white);
  painter.drawText(QRect(122, 22, 270, 48), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvell"));
  QFont subtitle(QStringLiteral("Arial"));
  subtitle.setPixelSize(16);
  painter.setFont(subtitle);
  painter.setPen(QColor(0xD6, 0xE4, 0xF5));
  painter.drawText(QRect(124, 70, 270, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Word Processor 1.6.5.10"));
  return image;
}

void ExecuteAboutDialog() {
  TAboutForm form(nullptr);
  PlaceDialogWhenShown(&form);
  form.exec();
}

// Shows the folder read-only and one switch. Missing options are tolerated: the folder is then
// empty and the box unticked.
TOrganizeClipLibForm::TOrganizeClipLibForm(QWidget* parent) : TStdDlgForm(parent, 378, 96, " 0") {
  setObjectName(QStringLiteral("OrganizeClipLibForm"));
  setWindowTitle(QStringLiteral("Clip Library Options"));
  SetHelpContext(37200);
  if (TDlgButton* close = Buttons()->Buttons[1]) close->setText(QStringLiteral("Close"));
  TOptions* o = Options();
  const AnsiString folder = o != nullptr ? o->ClipLib.ClipLibraryFolder : AnsiString();
  FolderEdt = new QLineEdit(this);
  FolderEdt->setObjectName(QStringLiteral("FolderEdt"));
  FolderEdt->setReadOnly(true);
  FolderEdt->setGeometry(130, 8, 160, 22);
  FolderEdt->setText(PathToQ(folder));
  FolderEdt->setToolTip(PathToQ(folder));  // the whole path when the edit clips it
  auto* label = new QLabel(QStringLiteral("Clip Library &Folder:"), this);
  label->setGeometry(8, 9, 120, 20);
  label->setBuddy(FolderEdt);
  ViewBtn = new QPushButton(QStringLiteral("&View..."), this);
  ViewBtn->setObjectName(QStringLiteral("ViewBtn"));
  ViewBtn->setGeometry(296, 7, 74, 24);
  RplcChkBx = new QCheckBox(QStringLiteral("&Replace clip names As-You-Type"), this);
  RplcChkBx->setObjectName(QStringLiteral("RplcChkBx"));
  RplcChkBx->setGeometry(8, 38, 362, 20);
  RplcChkBx->setChecked(o != nullptr && o->ClipLib.ReplaceAsYouType);
  // Connected after setChecked, so filling in the initial state does not write to the options.
  // Each later toggle is stored at once, with the options fetched anew.
  connect(RplcChkBx, &QCheckBox::toggled, this, [](bool on) {
    if (TOptions* opt = Options()) opt->ClipLib.ReplaceAsYouType = on;
  });
  connect(ViewBtn, &QPushButton::clicked, this, [this] { ViewBtnClick(); });
}

void TOrganizeClipLibForm::ViewBtnClick() {
  const TOptions* o = Options();
  if (o == nullptr || o->ClipLib.ClipLibraryFolder.empty()) return;
  std::error_code ec;
  // The folder is created if needed so that there is something to open. The error_code overload
  // reports a failure without throwing, and opening is attempted either way.
  std::filesystem::create_directories(std::filesystem::path(o->ClipLib.ClipLibraryFolder), ec);
  platform::DesktopServices().OpenLocalFile(o->ClipLib.ClipLibraryFolder);
}

void ExecuteClipLibraryOptionsDialog(const std::function<void()>& refresh) {
  TOrganizeClipLibForm form(nullptr);
  PlaceDialogWhenShown(&form);
  form.exec();
  // Called however the dialog was closed, since the switch has already taken effect. The test
  // matters because calling an empty std::function throws.
  if (refresh) refresh();
}
