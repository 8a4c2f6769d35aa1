/*
 * Shows tips one at a time in a modal window. NextTip and PreviousTip have the shared tip store
 * fill tip_, and ShowTip then brings the viewer and the buttons into line with it. The viewer
 * calls back into PaintHeader for the band above the text. When the window closes,
 * ExecuteTipsDialog stores the start-up choice in the options.
 */
#include "services/ui/TipsWindow.h"

#include <QCheckBox>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "foundation/Options.h"
#include "foundation/ui/RichViewer.h"
#include "platform/Sound.h"
#include "platform/SoundEvents.h"
#include "services/HelpManager.h"

namespace {

constexpr int kBulbWidth = 28;
constexpr int kBulbHeight = 36;

// The light bulb of the header, drawn by the program.
void PaintBulb(QPainter& painter, int x, int y) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(120, 100, 0), 1.5));
  painter.setBrush(QColor(255, 230, 80));
  painter.drawEllipse(QRectF(x + 2, y + 1, kBulbWidth - 4, kBulbWidth - 4));
  painter.setBrush(QColor(170, 170, 170));
  painter.setPen(QPen(QColor(90, 90, 90), 1));
  // The base starts at 28 - 5 = 23 and is 36 - 28 + 4 = 12 high, ending at 35. It is drawn after
  // the globe, which ends at 25, so it covers the globe's lower edge.
  painter.drawRect(QRectF(x + kBulbWidth / 2.0 - 5, y + kBulbWidth - 5, 10, kBulbHeight - kBulbWidth + 4));
  painter.restore();
}

}  // namespace

TTipManager& ProgramTips() {
  static TTipManager tips;
  return tips;
}

TTipForm::TTipForm(QWidget* parent, TTipManager& tips) : TFormEx(parent), tips_(tips) {
  setObjectName(QStringLiteral("TipForm"));
  setWindowTitle(QStringLiteral("Quorvell Tips"));
  setFixedSize(490, 260);
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setGeometry(10, 10, 354, 221);
  viewer_ = new TRichViewer(frame);
  viewer_->setObjectName(QStringLiteral("RichViewer"));
  viewer_->setGeometry(2, 2, 350, 217);
  viewer_->HeaderHeight = 50;
  viewer_->Margin = 5;
  viewer_->FontSize = 9;
  viewer_->BackgroundColor = palette().color(QPalette::Base);
  viewer_->OnPaintHeader = [this](QPainter& painter, const QRect& band) { PaintHeader(painter, band); };

  next_ = new QPushButton(QStringLiteral("&Next Tip"), this);
  prev_ = new QPushButton(QStringLiteral("&Previous Tip"), this);
  details_ = new QPushButton(QStringLiteral("&More..."), this);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  next_->setObjectName(QStringLiteral("NextBtn"));
  prev_->setObjectName(QStringLiteral("PrevBtn"));
  details_->setObjectName(QStringLiteral("DetailsBtn"));
  close->setObjectName(QStringLiteral("CloseBtn"));
  int y = 10;
  for (QPushButton* b : {next_, prev_, details_, close}) {
    b->setGeometry(376, y, 104, 26);
    y += 34;
  }
  // Takes Close out of the column, where it would sit at 112: its bottom edge, 205 + 26 = 231,
  // lines up with that of the frame, 10 + 221.
  close->move(376, 205);
  next_->setDefault(true);
  startUp_ = new QCheckBox(QStringLiteral("Show tips at &startup"), this);
  startUp_->setObjectName(QStringLiteral("StartUpChkBx"));
  startUp_->setGeometry(10, 236, 300, 20);
  const TOptions* o = Options();
  // Without options the box starts ticked.
  startUp_->setChecked(o == nullptr || o->Internal.AdviseAtStartUp);

  connect(next_, &QPushButton::clicked, this, [this] { NextTip(); });
  connect(prev_, &QPushButton::clicked, this, [this] { PreviousTip(); });
  connect(details_, &QPushButton::clicked, this, [this] { ShowDetails(); });
  connect(close, &QPushButton::clicked, this, [this] { reject(); });
  // Fetches the first tip; it must come after the viewer and buttons exist, because ShowTip uses
  // them.
  NextTip();
}

void TTipForm::NextTip() {
  tips_.NextTip(tip_);
  ShowTip();
}

void TTipForm::PreviousTip() {
  // The button is disabled when there is nothing to go back to, but this method can also be called
  // directly.
  if (!tips_.CanGoBack()) return;
  tips_.PreviousTip(tip_);
  ShowTip();
}

void TTipForm::ShowDetails() {
  if (tip_.HelpContext != 0) GetHelpManager().ShowTopic(tip_.HelpContext);
}

// Has to run after each change of tip_. A help context of 0 means the tip has no topic, so More...
// is disabled.
void TTipForm::ShowTip() {
  viewer_->SetText(tip_.Text);
  prev_->setEnabled(tips_.CanGoBack());
  details_->setEnabled(tip_.HelpContext != 0);
}

void TTipForm::PaintHeader(QPainter& painter, const QRect& band) {
  const int margin = viewer_->Margin;
  PaintBulb(painter, margin, band.top() + (band.height() - kBulbHeight) / 2);
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  // Converts 12 points to pixels, 16 at 96 dpi, and never goes below 1, as a pixel size must be
  // positive.
  font.setPixelSize(std::max(1, logicalDpiY() * 12 / 72));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(palette().color(QPalette::WindowText));
  const QFontMetrics metrics(font);
  // drawText takes the baseline, so adding the ascent puts the top of the text 15 pixels into the
  // band.
  painter.drawText(kBulbWidth + margin + 10, band.top() + 15 + metrics.ascent(), QStringLiteral("Did you know that ..."));
}

void ExecuteTipsDialog(QWidget* parent) {
  platform::PlaySoundEvent(seTips);
  TTipForm form(parent, ProgramTips());
  form.exec();
  // Stored however the window was closed; without options the choice is dropped.
  if (TOptions* o = Options()) o->Internal.AdviseAtStartUp = form.StartUpChkBx()->isChecked();
}
