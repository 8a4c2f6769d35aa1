/*
 * Builds a modal message box from a TMessageDialogDescription and turns the way it is closed into
 * a TMessageDialogAnswer. The constructor converts the texts, measures them and lays out fixed
 * positions, with the explanation hidden below the visible part. Mouse clicks and dialog keys then
 * meet in ButtonClick, which fills answer_ and ends the loop that exec started, while reject
 * covers the window's close button. ShowMessageDialog reads the answer after exec returns.
 */
#include "platform/qt/MessageDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "platform/ExplanationViewer.h"

namespace platform {

namespace {

// Message texts are UTF-8 when they are valid UTF-8 (file names), else Latin-1.
QString FromProgramText(const AnsiString& s) {
  // Bytes that are not valid UTF-8 decode to the replacement character, which triggers the Latin-1
  // reading: a lone E9 byte becomes U+00E9. A valid text that contains U+FFFD itself takes the
  // same path.
  QString u = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  if (!u.contains(QChar::ReplacementCharacter)) return u;
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QString NormalizeBreaks(QString s) {
  // Pairs go first; replacing single CRs first would turn one CR LF into two breaks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

QStyle::StandardPixmap IconPixmap(TDialogIcon icon) {
  switch (icon) {
    case TDialogIcon::Warning: return QStyle::SP_MessageBoxWarning;
    case TDialogIcon::Error: return QStyle::SP_MessageBoxCritical;
    case TDialogIcon::Information: return QStyle::SP_MessageBoxInformation;
    default: return QStyle::SP_MessageBoxQuestion;
  }
}

}  // namespace

// Drops single ampersands and halves double ones: "&Save A&&B" becomes "Save A&B". A single one at
// the end is dropped too.
QString MessageTextToDisplay(const AnsiString& text) {
  AnsiString plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') plain += '&', ++i;
      continue;
    }
    plain += text[i];
  }
  return NormalizeBreaks(FromProgramText(plain));
}

// A caret takes the next character with it: "a^bc^pd" gives "ac", a line break and "d". A caret at
// the very end has no partner and stays as text.
QString ExplanationToDisplay(const AnsiString& text) {
  AnsiString plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^' && i + 1 < text.size()) {
      if (text[i + 1] == 'p') plain += '\n';
      ++i;
      continue;
    }
    plain += text[i];
  }
  return FromProgramText(plain);
}

// d_ is a reference, so the description must outlive the dialog. Layout runs from top to bottom:
// text and icon, button row, then the explanation beyond the initial client height.
TMessageDlgForm::TMessageDlgForm(const TMessageDialogDescription& d, QWidget* parent)
    : QDialog(parent), d_(d) {
  setWindowTitle(FromProgramText(d.Caption));
  setWindowFlags((windowFlags() | Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) &
                 ~Qt::WindowContextHelpButtonHint);
  setModal(true);

  // Metrics from the dialog's font, as dialog units.
  const QFontMetrics fm(font());
  QString sample;
  for (int c = 32; c <= 255; ++c) sample += QChar(c);
  // Average width of the 224 characters 32 to 255, kept at 1 or more so that the sizes derived
  // from it do not collapse to 0.
  const int w = std::max(1, fm.horizontalAdvance(sample) / 224);
  const int h = fm.height();
  const int horzMargin = 10 * w / 4, vertMargin = h;
  // Horizontal units are quarters of w and vertical ones eighths of h. With w = 6 and h = 13 a
  // button is 330 / 4 = 82 wide and 182 / 8 = 22 high, and two buttons take 2 * 82 + 6 = 170.
  const int buttonWidth = 55 * w / 4, buttonHeight = 14 * h / 8, buttonSpacing = w;
  const int n = static_cast<int>(d.Buttons.size());
  const int buttonsWidth = n * buttonWidth + std::max(0, n - 1) * buttonSpacing;

  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  const QString text = MessageTextToDisplay(d.Text);
  QRect textRect = fm.boundingRect(QRect(0, 0, std::min(450, screenRect.width() / 2), 10000),
                                   Qt::TextWordWrap | Qt::TextExpandTabs, text);
  int textRight = textRect.width(), textBottom = textRect.height();
  int contentWidth = textRight;
  int textLeft = 0;
  if (d.Icon != TDialogIcon::None) {
    contentWidth = horzMargin + textRight + 32;
    textLeft = horzMargin + 32;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(IconPixmap(d.Icon)).pixmap(32, 32));
    icon->setGeometry(horzMargin, vertMargin, 32, 32);
    textBottom = std::max(textBottom, 32);
  }
  int clientHeight = textBottom + buttonHeight + 3 * vertMargin;

  int checkWidth = 0;
  if (!d.DontAskCaption.empty()) {
    dontAsk_ = new QCheckBox(QString::fromLatin1(d.DontAskCaption.c_str()), this);
    checkWidth = std::max(d.ExplanationText.empty() ? 180 : 110, dontAsk_->sizeHint().width());
    const int ch = dontAsk_->sizeHint().height();
    dontAsk_->setGeometry(horzMargin / 2, textBottom + 2 * vertMargin + buttonHeight - ch,
                          checkWidth, ch);
    connect(dontAsk_, &QCheckBox::toggled, this, [this] { DontAskClick(); });
  }
  const int checkPart = dontAsk_ ? checkWidth + 2 * horzMargin : 0;
  const int clientWidth = std::max(contentWidth, buttonsWidth + checkPart) + 2 * horzMargin;

  auto* label = new QLabel(text, this);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(textLeft + horzMargin, vertMargin, textRight + 1, textRect.height());

  const int top = textBottom + 2 * vertMargin;
  // With a check box the buttons sit to its right, after a quarter of the spare width: client 400,
  // checkPart 150 and buttons 170 leave 80, so x = 20 + 150 = 170. Otherwise the row is centred.
  int x = dontAsk_ ? (clientWidth - checkPart - buttonsWidth) / 4 + checkPart
                   : (clientWidth - buttonsWidth) / 2;
  for (int i = 0; i < n; ++i) {
    auto* b = new QPushButton(FromProgramText(d.Buttons[i].Caption), this);
    b->setGeometry(x, top, buttonWidth, buttonHeight);
    // Push buttons in a QDialog start out as auto-default, which would move the default to
    // whichever button has the focus.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i] { ButtonClick(i, false); });
    buttons_.push_back(b);
    x += buttonWidth + buttonSpacing;
  }
  if (d.DefaultButton >= 0 && d.DefaultButton < n) {
    buttons_[d.DefaultButton]->setDefault(true);
    buttons_[d.DefaultButton]->setFocus();
  }

  if (dontAsk_ && !d.ExplanationText.empty()) {
    const int ew = clientWidth - horzMargin - 4;
    const int left = horzMargin / 2 + 2;
    TExplanationStyle style;
    style.Width = ew;
    style.Margin = 4;
    style.PointSize = 8;
    style.Background = palette().color(QPalette::ToolTipBase).rgb() & 0xFFFFFFu;
    explanation_ = ExplanationViewerSlot.Get().CreateExplanationViewer(this, d.ExplanationText, style);
    if (explanation_ != nullptr) {
      explanation_->setParent(this);
      explanation_->setGeometry(left, clientHeight, ew, explanation_->height());
    } else {
      auto* plain = new QLabel(ExplanationToDisplay(d.ExplanationText), this);
      plain->setWordWrap(true);
      plain->setTextFormat(Qt::PlainText);
      plain->setAutoFillBackground(true);
      plain->setBackgroundRole(QPalette::ToolTipBase);
      plain->setForegroundRole(QPalette::ToolTipText);
      plain->setMargin(4);
      QFont f = plain->font();
      f.setPointSize(8);
      plain->setFont(f);
      // Measured last, because word wrap, margin and font all change the height.
      plain->setGeometry(left, clientHeight, ew, plain->heightForWidth(ew));
      explanation_ = plain;
    }
    explanation_->hide();
    // The frame around the explanation, 2 pixels outside it on every side.
    bevel_ = new QFrame(this);
    bevel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel_->setGeometry(explanation_->geometry().adjusted(-2, -2, 2, 2));
    bevel_->lower();
    bevel_->hide();
  }
  setFixedSize(clientWidth, clientHeight);
  move(screenRect.x() + screenRect.width() / 2 - width() / 2,
       screenRect.y() + screenRect.height() / 2 - height() / 2);
}

void TMessageDlgForm::DontAskClick() {
  if (!explanation_) return;
  if (dontAsk_->isChecked()) {
    // QRect::bottom() is the last row inside, hence + 1; 8 more pixels remain below. A top of 120
    // and a height of 60 give 179 + 1 + 8 = 188.
    setFixedSize(width(), explanation_->geometry().bottom() + 1 + 8);
    bevel_->show();
    explanation_->show();
  } else {
    setFixedSize(width(), explanation_->geometry().top());
    explanation_->hide();
    bevel_->hide();
  }
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const int limit = screen->availableGeometry().bottom() + 1 - height();
    // Growing may push the lower edge off the usable screen; the box is then moved up, and
    // unchecking does not move it back.
    if (y() > limit) move(x(), limit);
  }
}

// position indexes d_.Buttons and buttons_ alike. The answer must be complete before done, which
// lets exec return to the caller.
void TMessageDlgForm::ButtonClick(int position, bool byDialogKey) {
  const TMessageDialogButton& b = d_.Buttons[position];
  if (b.ModalResult == 0) return;  // Help: the box stays open
  answer_.ModalResult = b.ModalResult;
  answer_.Button = position;
  answer_.ByDialogKey = byDialogKey;
  answer_.DontAskChecked = dontAsk_ && dontAsk_->isChecked();
  closingByButton_ = true;
  done(b.ModalResult);
}

void TMessageDlgForm::keyPressEvent(QKeyEvent* event) {
  const int n = static_cast<int>(buttons_.size());
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    if (event->key() == Qt::Key_Escape) {
      // Without a valid cancel button Escape is swallowed here, since QDialog would otherwise
      // reject the box.
      if (d_.CancelButton >= 0 && d_.CancelButton < n) ButtonClick(d_.CancelButton, true);
      return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // The focused button wins over the default one; with the focus elsewhere, such as on the
      // check box, the default button is used.
      int target = -1;
      for (int i = 0; i < n; ++i)
        if (buttons_[i]->hasFocus()) target = i;
      if (target < 0) target = d_.DefaultButton;
      if (target >= 0 && target < n) ButtonClick(target, true);
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

void TMessageDlgForm::reject() {
  if (closingByButton_) return;
  answer_ = TMessageDialogAnswer();  // the close button: Cancel, no button
  answer_.DontAskChecked = false;
  QDialog::reject();
}

TMessageDialogAnswer QtMessageDialogPresenter::ShowMessageDialog(const TMessageDialogDescription& d) {
  TMessageDlgForm form(d, QApplication::activeWindow());
  form.exec();
  return form.Answer();
}

void QtMessageDialogPresenter::ShowPlainMessage(const AnsiString& text, const AnsiString& caption) {
  QMessageBox box(QMessageBox::NoIcon, FromProgramText(caption), NormalizeBreaks(FromProgramText(text)),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

}  // namespace platform
