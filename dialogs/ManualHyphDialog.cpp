/*
 * Asks the user where to break one word. THyphenationBox holds the word and the chosen gap, where
 * gap k lies before character k and -1 means no break; clicks become gaps there, are moved into
 * the allowed range and reach the form through OnPositionChanged, which sets the buttons.
 * ShowManualHyphenation creates the form, runs it and turns the button pressed into a result.
 * Customizing changes the language's user hyphenations at once and finds the suggestions again, so
 * it takes effect even if this dialog is then cancelled.
 */
#include "dialogs/ManualHyphDialog.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "dialogs/CustomizeHyphDialog.h"
#include "foundation/Languages.h"
#include "foundation/OptionsHolder.h"
#include "foundation/UiServices.h"
#include "language/Hyphenation.h"

namespace dialogs {

namespace {

QFont BoxFont() {
  QFont font("Arial");
  font.setPointSize(12);
  font.setBold(true);
  return font;
}

QString Text(const AnsiString& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// Where the dialog was when last closed in this run: its left edge and bottom edge.
std::optional<QPoint>& LastPlace() {
  static std::optional<QPoint> place;
  return place;
}

}  // namespace

THyphenationBox::THyphenationBox(QWidget* parent, const AnsiString& word, const std::vector<int>& suggestions,
                                 std::int32_t leadCount, std::int32_t tailCount)
    : QWidget(parent), Word(word), Suggestions(suggestions), LeadCount(leadCount), TailCount(tailCount) {
  setObjectName("HyphenationBox");
  setFont(BoxFont());
  const QFontMetrics metrics(font());
  // X gets one entry more than the word has characters, gap k at X[k], with a spare pixel after
  // each character: widths 10 and 8 give 0, 11, 20. sizeHint reads the last entry, so resize has
  // to come after the loop.
  X.push_back(0);
  for (char c : word) X.push_back(X.back() + metrics.horizontalAdvance(QChar(static_cast<unsigned char>(c))) + 1);
  resize(sizeHint());
}

QSize THyphenationBox::sizeHint() const {
  const QFontMetrics metrics(font());
  return {X.back() + 8, metrics.height() + 8};
}

void THyphenationBox::SetPosition(std::int32_t p) {
  // -1 passes as no break. std::clamp needs an upper bound not below the lower one, so when
  // LastAllowed falls under FirstAllowed, as it can in a short word, FirstAllowed is taken.
  if (p != -1) p = std::clamp(p, FirstAllowed(), std::max(FirstAllowed(), LastAllowed()));
  if (p == Position) return;
  Position = p;
  update();
  if (OnPositionChanged) OnPositionChanged();
}

std::int32_t THyphenationBox::GapAt(int x) const {
  // Takes off the 4 pixels by which the text is set in. With X 0, 11, 20 a click at 16 becomes 12
  // and gives gap 1; at equal distance the lower gap wins.
  const int at = x - 4;
  std::int32_t best = 0;
  for (std::size_t k = 1; k < X.size(); ++k)
    if (std::abs(X[k] - at) < std::abs(X[static_cast<std::size_t>(best)] - at)) best = static_cast<std::int32_t>(k);
  return best;
}

void THyphenationBox::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) SetPosition(GapAt(static_cast<int>(e->position().x())));
}

void THyphenationBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width();
  const int h = height();
  // Clamped to the ends, as a lead or tail count longer than the word would index outside X.
  const auto gapX = [this](std::int32_t k) {
    return X[static_cast<std::size_t>(std::clamp<std::int32_t>(k, 0, static_cast<std::int32_t>(X.size()) - 1))];
  };
  // The parts where no break may go are greyed; the allowed middle is white.
  const int leadEdge = gapX(LeadCount) + 4;
  const int tailEdge = gapX(static_cast<std::int32_t>(Word.size()) - TailCount) + 4;
  p.fillRect(0, 0, w, h, Qt::white);
  p.fillRect(0, 0, std::max(leadEdge, 0), h, QColor(0xC0, 0xC0, 0xC0));
  p.fillRect(tailEdge, 0, std::max(w - tailEdge, 0), h, QColor(0xC0, 0xC0, 0xC0));
  // A sunken double frame.
  DrawSunkenFrame(p, w, h);
  // The suggested breaks.
  p.setPen(Qt::red);
  for (int s : Suggestions)
    if (s > 0 && s < static_cast<int>(X.size())) p.drawLine(gapX(s) + 3, 3, gapX(s) + 3, h - 4);
  // The characters.
  p.setPen(Qt::black);
  p.setFont(font());
  const QFontMetrics metrics(font());
  const int baseline = (h - metrics.height()) / 2 + metrics.ascent();
  // Drawn one by one at the stored offsets, since a string drawn whole wouldn't have the extra
  // pixel between characters.
  for (std::size_t k = 0; k < Word.size(); ++k)
    p.drawText(X[k] + 4, baseline, QString(QChar(static_cast<unsigned char>(Word[k]))));
  // The chosen break: blue triangles pointing inwards and a bar between them, red when it is
  // a suggestion.
  if (Position != -1 && Position != NotSet) {
    const int x = gapX(Position) + 3;
    p.setPen(Qt::blue);
    // Row 0 is one pixel at the edge, row 4 is nine pixels wide, and the bar takes over at row 5.
    for (int row = 0; row < 5; ++row) {
      p.drawLine(x - row, row, x + row, row);
      p.drawLine(x - row, h - 1 - row, x + row, h - 1 - row);
    }
    const bool suggested = std::find(Suggestions.begin(), Suggestions.end(), Position) != Suggestions.end();
    p.setPen(suggested ? Qt::red : Qt::blue);
    p.drawLine(x, 5, x, h - 6);
    p.drawLine(x + 1, 5, x + 1, h - 6);
  }
}

TManualHyphForm::TManualHyphForm(QWidget* parent, const QString& languageName, TLangHyphData* data,
                                 const AnsiString& word, const std::vector<int>& suggestions, std::int32_t leadCount,
                                 std::int32_t tailCount)
    : TFormEx(parent), data_(data), language_(languageName) {
  setObjectName("ManualHyphForm");
  setWindowTitle(QString("Manual Hyphenation: %1").arg(languageName));
  SetHelpContext(37520);
  Lbl1 = new QLabel("Click where you want to insert a hyphen:", this);
  Lbl1->adjustSize();
  Lbl1->move(12, 12);
  Box = new THyphenationBox(this, word, suggestions, leadCount, tailCount);
  Lbl2 = new QLabel("The red lines show hyphenation suggested by Quorvell.", this);
  Lbl2->adjustSize();
  YesBtn = new QPushButton("&Hyphenate", this);
  NoBtn = new QPushButton("Do&n't Hyphenate", this);
  CustomizeBtn = new QPushButton("C&ustomize...", this);
  CancelBtn = new QPushButton("Cancel", this);
  for (QPushButton* b : {YesBtn, NoBtn, CustomizeBtn, CancelBtn}) b->resize(std::max(96, b->sizeHint().width()), 25);

  // The box below Lbl1, centred but not left of it; the buttons right-aligned below.
  const int boxTop = Lbl1->y() + Lbl1->height() + 10;
  const int buttonsWidth = YesBtn->width() + NoBtn->width() + CustomizeBtn->width() + CancelBtn->width() + 3 * 6;
  const int contentWidth = std::max({Lbl1->width(), Lbl2->width(), Box->width(), buttonsWidth});
  const int clientWidth = contentWidth + 24;
  Box->move(std::max(12, (clientWidth - Box->width()) / 2), boxTop);
  int y = Box->y() + Box->height() + 10;
  Lbl2->move(12, y);
  y += Lbl2->height() + 12;
  int x = clientWidth - 12;
  for (QPushButton* b : {CancelBtn, CustomizeBtn, NoBtn, YesBtn}) {
    x -= b->width();
    b->move(x, y);
    x -= 6;
  }
  setFixedSize(clientWidth, y + 25 + 12);

  connect(YesBtn, &QPushButton::clicked, this, [this] {
    SetModalResult(mrYes);
    CloseIfResult();
  });
  connect(NoBtn, &QPushButton::clicked, this, [this] {
    SetModalResult(mrNo);
    CloseIfResult();
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    SetModalResult(mrCancel);
    CloseIfResult();
  });
  connect(CustomizeBtn, &QPushButton::clicked, this, [this] { CustomizeBtnClick(); });
  // Set before the first choice so the buttons follow it. PositionChanged is still called below,
  // because SetPosition is silent when the position stays the same.
  Box->OnPositionChanged = [this] { PositionChanged(); };
  ChooseFromSuggestions();
  Lbl2->setVisible(!suggestions.empty());
  PositionChanged();
}

// Later suggestions overwrite earlier ones, so the last allowed one wins: with 3 and 5 allowed, 5
// stays. Without one, NotSet becomes -1 and a position already chosen is kept.
void TManualHyphForm::ChooseFromSuggestions() {
  bool any = false;
  for (int s : Box->Suggestions)
    if (Box->Allowed(s)) {
      Box->SetPosition(s);
      any = true;
    }
  if (!any && Box->Position == NotSet) Box->SetPosition(-1);
}

void TManualHyphForm::PositionChanged() {
  const bool chosen = Box->Position != -1 && Box->Position != NotSet;
  YesBtn->setEnabled(chosen);
  YesBtn->setDefault(chosen);
  NoBtn->setDefault(!chosen);
  (chosen ? YesBtn : NoBtn)->setAutoDefault(true);
}

void TManualHyphForm::CustomizeBtnClick() {
  if (data_ == nullptr) return;
  AnsiString text;
  for (std::size_t k = 0; k < Box->Word.size(); ++k) {
    // Gap k puts the hyphen before character k: "hyphenation" with 2 and 6 becomes
    // "hy-phen-ation". Gap 0 is skipped so that the text doesn't begin with a hyphen.
    if (std::find(Box->Suggestions.begin(), Box->Suggestions.end(), static_cast<int>(k)) != Box->Suggestions.end() && k > 0)
      text += '-';
    text += static_cast<char>(std::tolower(static_cast<unsigned char>(Box->Word[k])));
  }
  // Edited as a copy, so leaving that dialog with false changes nothing in data_.
  std::vector<AnsiString> forms = data_->UserForms;
  if (!ShowCustomizeHyphenation(forms, language_, Text(text), this)) return;
  data_->SetUserHyphenations(forms);
  data_->UserChanged = true;
  if (OptionsHolderCreated()) data_->SaveUserHyphenations(OptionsHolder().GetStorage());
  std::vector<int> points;
  data_->Hyphenate(std::string_view(Box->Word.data(), Box->Word.size()), points);
  Box->Suggestions = points;
  // As in ChooseFromSuggestions the last allowed point wins; if none is allowed, the earlier
  // choice stays.
  for (int s : points)
    if (Box->Allowed(s)) Box->SetPosition(s);
  Lbl2->setVisible(!points.empty());
  // SetPosition repaints only for a new position, but the red lines may have changed without one.
  Box->update();
}

// Returns true with position set to the chosen gap, or to -1 for no hyphen; on false, after Cancel
// or closing, position is left as it was.
bool ShowManualHyphenation(const AnsiString& word, std::int32_t languageId, const std::vector<int>& suggestions,
                           std::int32_t leadCount, std::int32_t tailCount, std::int32_t& position, QWidget* parent) {
  AnsiString name;
  GetLangManager().GetLanguageName(languageId, name);
  TManualHyphForm form(parent, Text(name), &GetHyphManager().GetLangData(languageId), word, suggestions, leadCount,
                       tailCount);
  std::optional<QPoint>& place = LastPlace();
  if (place) {
    // The bottom edge is remembered rather than the top, so forms of different height stand on the
    // same line: bottom 800 and height 200 give y 600.
    form.move(place->x(), place->y() - form.height());
  } else {
    const TPoint at = UiServices().PlaceFormAtBottom(form.width(), form.height(), true);
    const QWidget* main = parent != nullptr ? parent->window() : nullptr;
    const int raise = main != nullptr ? main->height() * 15 / 100 : 0;
    form.move(at.x, at.y - raise);
  }
  const int result = form.exec();
  // Stored before the result is looked at, so Cancel keeps the place too.
  place = QPoint(form.x(), form.y() + form.height());
  if (result == mrYes) {
    position = form.Box->Position;
    return true;
  }
  if (result == mrNo) {
    position = -1;
    return true;
  }
  return false;
}

}  // namespace dialogs
