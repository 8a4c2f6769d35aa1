/*
 * Runs the envelope dialog and the small printer dialog that follows it. The controls write sizes,
 * positions and feed settings into the shared envelope options as soon as they change, and Refresh
 * then brings the controls, labels and outline back in line with those options. The two addresses
 * stay in their memos until a button is pressed: the buttons validate, gather a job and hand it to
 * callbacks set by the caller. The printer dialog turns its controls into a print request and
 * remembers the printer choice for the rest of the run.
 */
#include "dialogs/EnvelopeDialog.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/MessageBox.h"
#include "foundation/PaperSizes.h"
#include "foundation/Units.h"

// The fixed size matters: paintEvent places the slot and the envelope with constants that fit 44
// by 52 pixels.
TEnvelopeFeedBox::TEnvelopeFeedBox(QWidget* parent, int method) : QWidget(parent), Method(method) { setFixedSize(44, 52); }

void TEnvelopeFeedBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().base());
  // The printer's feed slot.
  const QRect slot(4, 6, 36, 8);
  p.setPen(palette().text().color());
  p.drawRect(slot);
  // Envelope: portrait (methods 0..2) or landscape (3..5), left, centre or right.
  const bool landscape = Method >= 3;
  // The left edge starts at 7. A portrait envelope, 16 wide in a box of 44, moves to (44 - 16) / 2
  // = 14 for the centre and to 44 - 7 - 16 = 21 for the right.
  const int w = landscape ? 30 : 16;
  const int h = landscape ? 18 : 30;
  int x = 7;
  if (Method == 1 || Method == 4) x = (width() - w) / 2;
  if (Method == 2 || Method == 5) x = width() - 7 - w;
  const QRect env(x, 16, w, h);
  p.fillRect(env, FaceUp ? QColor(255, 255, 240) : QColor(220, 220, 220));
  p.drawRect(env);
  if (FaceUp) {
    p.drawLine(env.left() + 2, env.top() + 4, env.left() + w / 2, env.top() + 4);  // the address
    p.drawLine(env.left() + 2, env.top() + 7, env.left() + w / 2, env.top() + 7);
  } else {
    p.drawLine(env.topLeft(), env.center());  // the flap
    p.drawLine(env.topRight(), env.center());
  }
  if (Chosen) {
    p.setPen(QPen(palette().highlight().color(), 2));
    p.drawRect(rect().adjusted(1, 1, -1, -1));
  }
}

void TEnvelopeFeedBox::mousePressEvent(QMouseEvent* e) {
  // The box does not mark itself. It reports its method, the form stores that in the options, and
  // Refresh then sets Chosen on all the boxes, so two boxes are not left marked together.
  if (e->button() == Qt::LeftButton && OnClick) OnClick(Method);
}

// The outline preview: the envelope's shape with the two address blocks.
class TEnvelopeOutline : public QWidget {
 public:
  // Keeps a reference to the options, not a copy, so a plain update() shows the latest values; the
  // options object must outlive this widget.
  TEnvelopeOutline(QWidget* parent, const TEnvelopeOptions& options) : QWidget(parent), options_(options) {
    setMinimumSize(150, 90);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // At least 1 on both sides, because a width or height of zero would divide by zero in the
    // scale below.
    const double w = std::max(options_.Width, 1), h = std::max(options_.Height, 1);
    // The smaller of the two ratios keeps the whole envelope inside a 4 pixel border with its
    // proportions. In a widget of 150 by 90, an envelope of 13680 by 5940 twips gets 142 / 13680,
    // not 82 / 5940, and is drawn 142 wide and about 62 high.
    const double scale = std::min((width() - 8) / w, (height() - 8) / h);
    const QRectF env((width() - w * scale) / 2, (height() - h * scale) / 2, w * scale, h * scale);
    p.fillRect(env, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(env);
    // Positions are in hundredths of a percent of the envelope, so 10000 is the full side and a
    // left of 4000 starts 40 % across. The line width is a plain fraction of the width, while the
    // lines stay 4 pixels apart at any scale.
    auto block = [&](int left, int top, int lines, double lineWidth) {
      const double x = env.left() + env.width() * left / 10000.0;
      double y = env.top() + env.height() * top / 10000.0;
      for (int k = 0; k < lines; ++k, y += 4) p.drawLine(QPointF(x, y), QPointF(x + env.width() * lineWidth, y));
    };
    if (!options_.OmitRetAddr) block(options_.RA_Left, options_.RA_Top, 3, 0.25);
    block(options_.DA_Left, options_.DA_Top, 4, 0.35);
  }

 private:
  const TEnvelopeOptions& options_;
};

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

// An edit for hundredths of a percent: the value 4000 reads as 40.00%, and one step of 100 is one
// whole percent. The limits are given in the same unit.
TUpDownEdit* PercentEdit(QWidget* parent, int minimum, int maximum) {
  auto* e = new TUpDownEdit(parent);
  e->SetNrOfDigitsAfterSeparator(2);
  e->SetTailString("%");
  e->SetMin(minimum);
  e->SetMax(maximum);
  e->Increment = 100;
  return e;
}

// An edit for an envelope side in the user's unit. The limits are given in twips, 1440 to the
// inch, and converted: 1 inch at least and 22 inches at most.
TUpDownEdit* LengthEdit(QWidget* parent) {
  auto* e = new TUpDownEdit(parent);
  e->SetNrOfDigitsAfterSeparator(2);
  e->SetTailString(GetUnitSuffix());
  e->SetMin(TwipsToUserUnits(1440));
  e->SetMax(TwipsToUserUnits(31680));
  return e;
}

// An empty memo gives an empty string, since the split then yields one empty line and no separator
// is added. Separators go between lines only, but an empty last line in the memo still leaves a CR
// LF at the end.
AnsiString MemoText(const QPlainTextEdit* memo) {
  // The memo's lines with CR LF between them.
  const QStringList lines = memo->toPlainText().split('\n');
  AnsiString text;
  for (int k = 0; k < lines.size(); ++k) {
    if (k > 0) text += "\r\n";
    text += lines[k].toStdString();
  }
  return text;
}

// Only line breaks count as blank, so a memo holding a single space passes as filled. Empty text
// is blank too, because all_of is true for an empty range.
bool IsBlank(const AnsiString& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
}

}  // namespace

// Puts the address on one line for storage by writing each line break as two bars: "A\r\nB"
// becomes "A||B". A CR followed by LF is one break, while a lone CR or a lone LF is a break of its
// own.
AnsiString EncodeReturnAddress(const AnsiString& text) {
  AnsiString out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "||";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The reverse of EncodeReturnAddress: each pair of bars becomes CR LF and a single bar stays as it
// is. Pairs are taken from the left, so three bars give a line break followed by one bar.
AnsiString DecodeReturnAddress(const AnsiString& stored) {
  AnsiString out;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] == '|' && i + 1 < stored.size() && stored[i + 1] == '|') {
      out += "\r\n";
      ++i;
    } else {
      out += stored[i];
    }
  }
  return out;
}

// Build must come first, since everything after it works on the controls it creates. The closing
// Refresh fills them from the options and shows the parts that belong to the starting choice: 2,
// the selected envelopes, when the document has some to print.
TEnvelopeForm::TEnvelopeForm(QWidget* parent, TEnvelopeOptions& options, bool canPrintSelected)
    : TFormEx(parent), options_(options), canPrintSelected_(canPrintSelected) {
  setWindowTitle(Q("Envelopes"));
  SetHelpContext(37000);
  Build();
  if (canPrintSelected_) {
    AddresseeRadBtn3->setChecked(true);
    choice_ = 2;
  } else {
    AddresseeRadBtn3->setEnabled(false);
    DelivAddrMemo->setFocus();
  }
  Refresh();
}

void TEnvelopeForm::Build() {
  auto* root = new QVBoxLayout(this);
  // The addressee choice.
  AddresseeRadBtn1 = new QRadioButton(Q("Create envelope for a &single addressee"), this);
  AddresseeRadBtn2 = new QRadioButton(Q("Create envelopes for &multiple addressees"), this);
  AddresseeRadBtn3 = new QRadioButton(Q("Print envelope(s) selected in the document"), this);
  // Checked before the handlers are connected, so Refresh does not run while the controls it
  // touches are still to be created.
  AddresseeRadBtn1->setChecked(true);
  for (QRadioButton* b : {AddresseeRadBtn1, AddresseeRadBtn2, AddresseeRadBtn3}) {
    root->addWidget(b);
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      // A switch between two buttons sends one signal for the button going off and one for the
      // button going on; only the latter is used. The choice is 0 for a single addressee, 1 for
      // several and 2 for the envelopes in the document.
      if (!on || refreshing_) return;
      choice_ = AddresseeRadBtn1->isChecked() ? 0 : AddresseeRadBtn2->isChecked() ? 1 : 2;
      Refresh();
      // Refresh hides or shows whole groups of controls with the choice, so the window is fitted
      // to what is left.
      adjustSize();
    });
  }

  auto* addresses = new QGridLayout;
  root->addLayout(addresses);
  DelivAddrLbl = new QLabel(Q("&Delivery address:"), this);
  DelivAddrMemo = new QPlainTextEdit(this);
  DelivAddrMemo->setFont(QFont(Q("Arial")));
  DelivAddrMemo->setTabChangesFocus(true);
  DelivAddrLbl->setBuddy(DelivAddrMemo);
  SelectDelivAddrSpdBtn = new QToolButton(this);
  SelectDelivAddrSpdBtn->setText(Q("..."));
  SelectDelivAddrSpdBtn->setToolTip(Q("Select delivery address"));
  MailListLbl = new QLabel(Q("&Delivery addresses:"), this);
  MailListEdt = new QLineEdit(this);
  MailListEdt->setReadOnly(true);
  MailListLbl->setBuddy(MailListEdt);
  ChooseMailListSpdBtn = new QToolButton(this);
  ChooseMailListSpdBtn->setText(Q("..."));
  ChooseMailListSpdBtn->setToolTip(Q("Select delivery addresses"));
  MailListNoteLbl = new QLabel(Q("Envelopes will be printed for all selected addresses."), this);
  RetAddrLbl = new QLabel(Q("&Return address:"), this);
  RetAddrMemo = new QPlainTextEdit(this);
  RetAddrMemo->setTabChangesFocus(true);
  // The stored form has CR LF after decoding, while the memo works with a bare line feed; MemoText
  // puts the CR LF back on the way out.
  RetAddrMemo->setPlainText(QString::fromStdString(DecodeReturnAddress(options_.RetAddr)).replace(Q("\r\n"), Q("\n")));
  RetAddrLbl->setBuddy(RetAddrMemo);
  SelectRetAddrSpdBtn = new QToolButton(this);
  SelectRetAddrSpdBtn->setText(Q("..."));
  SelectRetAddrSpdBtn->setToolTip(Q("Select return address"));
  OmitChkBx = new QCheckBox(Q("&Omit"), this);
  addresses->addWidget(DelivAddrLbl, 0, 0);
  addresses->addWidget(SelectDelivAddrSpdBtn, 0, 1);
  addresses->addWidget(DelivAddrMemo, 1, 0, 1, 2);
  addresses->addWidget(MailListLbl, 2, 0);
  addresses->addWidget(ChooseMailListSpdBtn, 2, 1);
  addresses->addWidget(MailListEdt, 3, 0, 1, 2);
  addresses->addWidget(MailListNoteLbl, 4, 0, 1, 2);
  addresses->addWidget(RetAddrLbl, 0, 2);
  addresses->addWidget(SelectRetAddrSpdBtn, 0, 3);
  addresses->addWidget(OmitChkBx, 0, 4);
  addresses->addWidget(RetAddrMemo, 1, 2, 4, 3);
  connect(RetAddrMemo, &QPlainTextEdit::textChanged, this, [this] {
    // At most 512 characters.
    const QString text = RetAddrMemo->toPlainText();
    // Setting the shortened text sends textChanged once more, and that call ends here because the
    // length is then exactly 512. The new text also resets the cursor, which is why it is moved to
    // the end.
    if (text.size() > 512) {
      RetAddrMemo->setPlainText(text.left(512));
      RetAddrMemo->moveCursor(QTextCursor::End);
    }
  });
  connect(OmitChkBx, &QCheckBox::toggled, this, [this](bool on) {
    if (refreshing_) return;
    options_.OmitRetAddr = on;
    Refresh();
  });
  connect(SelectDelivAddrSpdBtn, &QToolButton::clicked, this, [this] {
    AnsiString address;
    // The flag tells the callback which address is wanted: true for delivery, false for return.
    // The memo changes only when the callback returns true.
    if (OnChooseAddress && OnChooseAddress(true, address))
      DelivAddrMemo->setPlainText(QString::fromStdString(address).replace(Q("\r\n"), Q("\n")));
  });
  connect(SelectRetAddrSpdBtn, &QToolButton::clicked, this, [this] {
    AnsiString address;
    if (OnChooseAddress && OnChooseAddress(false, address))
      RetAddrMemo->setPlainText(QString::fromStdString(address).replace(Q("\r\n"), Q("\n")));
  });
  connect(ChooseMailListSpdBtn, &QToolButton::clicked, this, [this] {
    // The callback works on a copy, so a list it changed before returning false does not reach
    // Addresses.
    TEnvAddressList list = Addresses;
    if (OnChooseAddresses && OnChooseAddresses(list)) Addresses = std::move(list);
    Refresh();
  });

  // Size, positions and fonts.
  OptionsGrp = new QGroupBox(Q("Options"), this);
  auto* grid = new QGridLayout(OptionsGrp);
  auto* sizeLbl = new QLabel(Q("Envelope si&ze:"), OptionsGrp);
  SizeCmbBx = new QComboBox(OptionsGrp);
  sizeLbl->setBuddy(SizeCmbBx);
  grid->addWidget(sizeLbl, 0, 0);
  grid->addWidget(SizeCmbBx, 0, 1, 1, 3);
  WidthUpDnEdt = LengthEdit(OptionsGrp);
  HeightUpDnEdt = LengthEdit(OptionsGrp);
  auto* widthLbl = new QLabel(Q("&Width:"), OptionsGrp);
  auto* heightLbl = new QLabel(Q("&Height:"), OptionsGrp);
  widthLbl->setBuddy(WidthUpDnEdt);
  heightLbl->setBuddy(HeightUpDnEdt);
  grid->addWidget(widthLbl, 1, 0);
  grid->addWidget(WidthUpDnEdt, 1, 1);
  grid->addWidget(heightLbl, 1, 2);
  grid->addWidget(HeightUpDnEdt, 1, 3);
  DelivAddrLeftUpDnEdt = PercentEdit(OptionsGrp, 0, 8000);
  DelivAddrTopUpDnEdt = PercentEdit(OptionsGrp, 4000, 8000);
  RetAddrLeftUpDnEdt = PercentEdit(OptionsGrp, 0, 8000);
  RetAddrTopUpDnEdt = PercentEdit(OptionsGrp, 0, 2000);
  grid->addWidget(new QLabel(Q("Delivery address:"), OptionsGrp), 2, 0, 1, 2);
  grid->addWidget(new QLabel(Q("Return address:"), OptionsGrp), 2, 2, 1, 2);
  const char* captions[4] = {"From &left:", "From &top:", "From l&eft:", "From to&p:"};
  TUpDownEdit* edits[4] = {DelivAddrLeftUpDnEdt, DelivAddrTopUpDnEdt, RetAddrLeftUpDnEdt, RetAddrTopUpDnEdt};
  for (int k = 0; k < 4; ++k) {
    auto* label = new QLabel(Q(captions[k]), OptionsGrp);
    label->setBuddy(edits[k]);
    PositionLbls[static_cast<std::size_t>(k)] = new QLabel(OptionsGrp);
    const int column = k < 2 ? 0 : 2;
    // The rows go in pairs, an edit with its computed length under it: "From left" takes rows 3
    // and 4, "From top" rows 5 and 6. The first two edits fall in columns 0 and 1, the other two
    // in 2 and 3.
    grid->addWidget(label, 3 + (k % 2) * 2, column);
    grid->addWidget(edits[k], 3 + (k % 2) * 2, column + 1);
    grid->addWidget(PositionLbls[static_cast<std::size_t>(k)], 4 + (k % 2) * 2, column + 1);
  }
  DelivAddrFntBtn = new QPushButton(Q("&Font..."), OptionsGrp);
  // The click handler passes this number to OnEditFont, which is how the callback tells the
  // delivery font from the return font.
  DelivAddrFntBtn->setProperty("tag", 36);
  RetAddrFntBtn = new QPushButton(Q("Fo&nt..."), OptionsGrp);
  RetAddrFntBtn->setProperty("tag", 37);
  grid->addWidget(DelivAddrFntBtn, 7, 1);
  grid->addWidget(RetAddrFntBtn, 7, 3);
  for (QPushButton* b : {DelivAddrFntBtn, RetAddrFntBtn})
    connect(b, &QPushButton::clicked, this, [this, b] {
      if (OnEditFont) OnEditFont(b->property("tag").toInt());
    });
  PreviewSpdBtn = new QToolButton(OptionsGrp);
  PreviewSpdBtn->setText(Q("Preview"));
  PreviewSpdBtn->setToolTip(Q("Preview"));
  PreviewPaintBx = new TEnvelopeOutline(OptionsGrp, options_);
  grid->addWidget(PreviewPaintBx, 0, 4, 7, 1);
  grid->addWidget(PreviewSpdBtn, 7, 4);
  connect(PreviewSpdBtn, &QToolButton::clicked, this, [this] { PreviewClicked(); });
  root->addWidget(OptionsGrp);

  // Each item carries its row in the table of predefined pages as data. SizeChosen and Refresh go
  // by that data and not by the item's position, which differs from the row and may include
  // "custom".
  for (int i = FirstEnvelopeSize; i <= LastEnvelopeSize; ++i)
    SizeCmbBx->addItem(QString::fromStdString(GetPaperSizeName(i, true)), i);
  // The activated signal comes only from the user's choice, so the setCurrentIndex call in Refresh
  // does not lead back into SizeChosen.
  connect(SizeCmbBx, &QComboBox::activated, this, [this](int index) { SizeChosen(index); });

  auto lengthChanged = [this](TUpDownEdit* e, std::int32_t& field) {
    // Empty or invalid text never reaches the options, which keep the last valid value while the
    // user is still typing. The refreshing_ test keeps out the changes that Refresh itself makes
    // to the edits.
    if (refreshing_ || e->Empty() || !e->IsValid()) return;
    e->UpdateValueFromText();
    // The field is written only when the shown value really differs. Converting twips to the
    // user's unit rounds, so writing back an unchanged value could shift the stored size slightly
    // and make it miss its named envelope size.
    if (e->Value() != TwipsToUserUnits(field)) field = UserUnitsToTwips(e->Value());
    Refresh();
  };
  auto percentChanged = [this](TUpDownEdit* e, std::int32_t& field) {
    if (refreshing_ || e->Empty() || !e->IsValid()) return;
    e->UpdateValueFromText();
    field = e->Value();
    Refresh();
  };
  // The helpers are locals of Build, so the slots capture them by value; a capture by reference
  // would dangle once Build returns. The field itself is passed by reference into the options.
  connect(WidthUpDnEdt, &QLineEdit::textChanged, this, [=, this] { lengthChanged(WidthUpDnEdt, options_.Width); });
  connect(HeightUpDnEdt, &QLineEdit::textChanged, this, [=, this] { lengthChanged(HeightUpDnEdt, options_.Height); });
  connect(DelivAddrLeftUpDnEdt, &QLineEdit::textChanged, this,
          [=, this] { percentChanged(DelivAddrLeftUpDnEdt, options_.DA_Left); });
  connect(DelivAddrTopUpDnEdt, &QLineEdit::textChanged, this,
          [=, this] { percentChanged(DelivAddrTopUpDnEdt, options_.DA_Top); });
  connect(RetAddrLeftUpDnEdt, &QLineEdit::textChanged, this,
          [=, this] { percentChanged(RetAddrLeftUpDnEdt, options_.RA_Left); });
  connect(RetAddrTopUpDnEdt, &QLineEdit::textChanged, this,
          [=, this] { percentChanged(RetAddrTopUpDnEdt, options_.RA_Top); });

  // The feed panel.
  FeedGrp = new QGroupBox(Q("Feed method:"), this);
  auto* feed = new QHBoxLayout(FeedGrp);
  for (int k = 0; k < 6; ++k) {
    auto* box = new TEnvelopeFeedBox(FeedGrp, k);
    box->setObjectName(QString::fromLatin1("Feed%1LstBx").arg(k + 1));
    box->OnClick = [this](int method) {
      options_.FeedMethod = static_cast<std::uint8_t>(method);
      Refresh();
    };
    FeedLstBxs[static_cast<std::size_t>(k)] = box;
    feed->addWidget(box);
  }
  auto* faces = new QVBoxLayout;
  // These two have FeedGrp as parent, so they exclude each other without touching the addressee
  // buttons, whose parent is the form. One handler on "Face up" is enough, since it is toggled in
  // both directions.
  FaceUpRadBtn = new QRadioButton(Q("Face &up"), FeedGrp);
  FaceDnRadBtn = new QRadioButton(Q("Fa&ce down"), FeedGrp);
  faces->addWidget(FaceUpRadBtn);
  faces->addWidget(FaceDnRadBtn);
  feed->addLayout(faces);
  connect(FaceUpRadBtn, &QRadioButton::toggled, this, [this](bool on) {
    if (refreshing_) return;
    options_.FeedFace = on;
    Refresh();
  });
  root->addWidget(FeedGrp);

  auto* buttons = new QHBoxLayout;
  PrintBtn = new QPushButton(Q("Print"), this);
  PrintBtn->setDefault(true);
  AddToDocBtn = new QPushButton(Q("&Add to Document"), this);
  CloseBtn = new QPushButton(Q("Close"), this);
  buttons->addStretch();
  buttons->addWidget(PrintBtn);
  buttons->addWidget(AddToDocBtn);
  buttons->addWidget(CloseBtn);
  root->addLayout(buttons);
  connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintClicked(); });
  connect(AddToDocBtn, &QPushButton::clicked, this, [this] { AddClicked(); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] {
    // Closing rejects the dialog but still stores the return address, just as printing and adding
    // do. The memo is not copied to the options while the user types.
    StoreReturnAddress();
    reject();
  });
}

// Brings all the controls in line with the options and the choice. Setting a control fires the
// same signals as the user's input, so refreshing_ is held throughout: the handlers return at
// once, and a nested call does too.
void TEnvelopeForm::Refresh() {
  if (refreshing_) return;
  refreshing_ = true;
  const bool single = choice_ == 0, several = choice_ == 1, selected = choice_ == 2;
  DelivAddrLbl->setVisible(single);
  DelivAddrMemo->setVisible(single);
  SelectDelivAddrSpdBtn->setVisible(single);
  for (QWidget* w : std::initializer_list<QWidget*>{MailListLbl, MailListEdt, ChooseMailListSpdBtn, MailListNoteLbl})
    w->setVisible(several);
  MailListEdt->setText(QString::fromLatin1("%1 address(es) selected").arg(Addresses.size()));
  for (QWidget* w : std::initializer_list<QWidget*>{RetAddrLbl, RetAddrMemo, SelectRetAddrSpdBtn, OmitChkBx, OptionsGrp,
                                                    AddToDocBtn})
    w->setVisible(!selected);
  OmitChkBx->setChecked(options_.OmitRetAddr);
  RetAddrMemo->setReadOnly(options_.OmitRetAddr);
  RetAddrMemo->setEnabled(!options_.OmitRetAddr);
  SelectRetAddrSpdBtn->setEnabled(!options_.OmitRetAddr);

  // The size list: the matching envelope size, or "custom".
  const int size = FindEnvelopeSize(options_.Width, options_.Height);
  const int custom = SizeCmbBx->findData(-1);
  // The "custom" item exists only while the size matches no envelope. It is added when needed and
  // removed as soon as a named size fits, so the list does not offer it as a choice without
  // meaning.
  if (size < 0 && custom < 0) SizeCmbBx->addItem(Q("custom"), -1);
  if (size >= 0 && custom >= 0) SizeCmbBx->removeItem(custom);
  SizeCmbBx->setCurrentIndex(SizeCmbBx->findData(size < 0 ? -1 : size));

  auto showLength = [](TUpDownEdit* e, std::int32_t twips) {
    if (e->hasFocus() && !e->text().isEmpty() && !e->IsValid()) return;  // the text being typed stays
    const bool check = e->RangeCheck;
    e->RangeCheck = false;
    e->SetValue(TwipsToUserUnits(twips));
    e->RangeCheck = check;
  };
  auto showPercent = [](TUpDownEdit* e, std::int32_t value) {
    if (e->hasFocus() && !e->text().isEmpty() && !e->IsValid()) return;
    const bool check = e->RangeCheck;
    e->RangeCheck = false;
    e->SetValue(value);
    e->RangeCheck = check;
  };
  showLength(WidthUpDnEdt, options_.Width);
  showLength(HeightUpDnEdt, options_.Height);
  showPercent(DelivAddrLeftUpDnEdt, options_.DA_Left);
  showPercent(DelivAddrTopUpDnEdt, options_.DA_Top);
  showPercent(RetAddrLeftUpDnEdt, options_.RA_Left);
  showPercent(RetAddrTopUpDnEdt, options_.RA_Top);
  const std::int32_t values[4] = {options_.DA_Left, options_.DA_Top, options_.RA_Left, options_.RA_Top};
  for (int k = 0; k < 4; ++k) {
    const bool ofWidth = k % 2 == 0;
    // The length in twips behind the percentage: a width of 13680 at 2500 (25 %) gives 13680 *
    // 2500 / 10000 = 3420. The product is formed in 64 bits so that large sizes do not overflow.
    // Even positions in the array are measured across the width, odd ones down the height.
    const long long length = static_cast<long long>(ofWidth ? options_.Width : options_.Height) * values[k] / 10000;
    PositionLbls[static_cast<std::size_t>(k)]->setText(
        QString::fromLatin1(ofWidth ? "of width (%1)" : "of height (%1)")
            .arg(QString::fromStdString(FormatTwips(static_cast<int>(length)))));
  }
  for (TEnvelopeFeedBox* box : FeedLstBxs) {
    box->FaceUp = options_.FeedFace;
    box->Chosen = box->Method == options_.FeedMethod;
    box->update();
  }
  FaceUpRadBtn->setChecked(options_.FeedFace);
  // Both calls are needed. Qt ignores unchecking the checked button of an exclusive group, so
  // "Face up" goes off only when "Face down" is checked here.
  FaceDnRadBtn->setChecked(!options_.FeedFace);
  PreviewPaintBx->update();
  refreshing_ = false;
}

void TEnvelopeForm::SizeChosen(int index) {
  const int row = SizeCmbBx->itemData(index).toInt();
  // Turns away the "custom" item, whose data is -1 and names no page; the current size then stays.
  if (row < FirstEnvelopeSize || row > LastEnvelopeSize) return;
  const TPredefinedPageInfo& page = PredefinedPages[row];
  // An envelope lies on its long side here whichever way the table lists it: a page of 5940 by
  // 13680 becomes 13680 wide and 5940 high.
  options_.Width = std::max(page.Width, page.Height);
  options_.Height = std::min(page.Width, page.Height);
  // Refresh leaves invalid text alone in an edit that has the focus. Emptying both edits first
  // makes sure the new size is shown; the signals sent by clearing are ignored, as empty text
  // changes no field.
  WidthUpDnEdt->clear();
  HeightUpDnEdt->clear();
  Refresh();
}

// Reads the addresses from the memo or the list. With first set, a list of three addresses gives a
// job with only the first one, which is enough for a preview. The return address is filled in even
// when omitted, so the receiver has to look at OmitReturn.
TEnvelopeJob TEnvelopeForm::Job(bool first) const {
  TEnvelopeJob job;
  if (choice_ == 0) {
    job.Deliveries.push_back(MemoText(DelivAddrMemo));
  } else {
    for (const TEnvAddress& a : Addresses) {
      job.Deliveries.push_back(a.Address);
      if (first) break;
    }
  }
  job.Return = MemoText(RetAddrMemo);
  job.OmitReturn = options_.OmitRetAddr;
  return job;
}

// Stops at the first problem, tells the user and, for an address, moves the focus there. Envelopes
// already in the document need none of these checks.
bool TEnvelopeForm::ValidateEnvelope() {
  if (choice_ == 2) return true;
  if (choice_ == 0 && IsBlank(MemoText(DelivAddrMemo))) {
    ShowInformation("Please specify delivery address.");
    DelivAddrMemo->setFocus();
    return false;
  }
  if (choice_ == 1 && Addresses.empty()) {
    ShowInformation("No addresses are currently selected. Please select addresses and try again.");
    MailListEdt->setFocus();
    return false;
  }
  if (!options_.OmitRetAddr && IsBlank(MemoText(RetAddrMemo))) {
    ShowInformation("Please specify return address, or check the \"Omit\" box.");
    RetAddrMemo->setFocus();
    return false;
  }
  // The edits are asked rather than the options: after invalid input the options still hold the
  // last good value, and the job would silently use a size other than the one shown.
  for (TUpDownEdit* e : {WidthUpDnEdt, HeightUpDnEdt, DelivAddrLeftUpDnEdt, DelivAddrTopUpDnEdt, RetAddrLeftUpDnEdt,
                         RetAddrTopUpDnEdt})
    if (!e->IsValid()) {
      e->ShowInvalidMessage();
      return false;
    }
  return true;
}

void TEnvelopeForm::StoreReturnAddress() { options_.RetAddr = EncodeReturnAddress(MemoText(RetAddrMemo)); }

void TEnvelopeForm::PrintClicked() {
  // Stored before the checks, so the typed return address is kept in the options even when
  // validation stops the printing.
  StoreReturnAddress();
  if (!ValidateEnvelope()) return;
  // The envelopes come from the document, so no job is built; Job would otherwise take its
  // deliveries from the address list.
  if (choice_ == 2) {
    if (OnPrintSelected) OnPrintSelected();
    accept();
    return;
  }
  if (OnPrint && !OnPrint(Job())) return;  // a cancelled print dialog closes nothing
  accept();
}

void TEnvelopeForm::AddClicked() {
  StoreReturnAddress();
  if (!ValidateEnvelope()) return;
  if (OnAddToDocument) OnAddToDocument(Job());
  accept();
}

void TEnvelopeForm::PreviewClicked() {
  // The dialog stays open after a preview. The return address is not stored here, because Job
  // reads it straight from the memo.
  if (choice_ == 2 || !ValidateEnvelope()) return;
  if (OnPreview) OnPreview(Job(true));
}

TPrintEnvelopesForm::TPrintEnvelopesForm(QWidget* parent, const std::vector<std::string>& printers,
                                         const std::string& printer)
    : TStdDlgForm(parent, 360, 150) {
  setWindowTitle(Q("Print Envelopes"));
  SetHelpContext(36000);
  auto* group = new QGroupBox(Q("Printer"), this);
  group->setGeometry(8, 8, 344, 56);
  PrinterCmbBx = new QComboBox(group);
  PrinterCmbBx->setGeometry(8, 22, 220, 24);
  for (const std::string& p : printers) PrinterCmbBx->addItem(QString::fromStdString(p));
  const int at = PrinterCmbBx->findText(QString::fromStdString(printer));
  // A printer that is not in the list leaves the box on its first entry. With no printers at all
  // its text is empty, which ExecutePrintEnvelopesDialog checks for.
  if (at >= 0) PrinterCmbBx->setCurrentIndex(at);
  PrintToFileChkBx = new QCheckBox(Q("Print to fi&le"), group);
  PrintToFileChkBx->setGeometry(236, 22, 100, 24);
  auto* copies = new QGroupBox(Q("Copies"), this);
  copies->setGeometry(8, 70, 344, 50);
  auto* copiesLbl = new QLabel(Q("Number of &copies:"), copies);
  copiesLbl->setGeometry(8, 22, 120, 20);
  CopiesEdt = new QSpinBox(copies);
  CopiesEdt->setRange(1, 999);
  CopiesEdt->setValue(1);
  CopiesEdt->setGeometry(130, 20, 60, 24);
  copiesLbl->setBuddy(CopiesEdt);
  CollateChkBx = new QCheckBox(Q("C&ollate"), copies);
  CollateChkBx->setGeometry(210, 20, 100, 24);
  CollateChkBx->setChecked(true);
}

namespace {

// What the last envelope print dialog of the run that printed chose of the printer: offered
// again the next time (kept apart from the Print dialog's).
struct TEnvelopePrinterChoice {
  bool Set = false;
  std::string Printer;
  bool ToFile = false;
  bool Collate = true;
};
// Returns a reference to one object that lives as long as the program, so an assignment through it
// is what the next dialog finds.
TEnvelopePrinterChoice& LastEnvelopePrinter() {
  static TEnvelopePrinterChoice last;
  return last;
}

}  // namespace

void ForgetEnvelopePrinter() { LastEnvelopePrinter() = {}; }

// Returns true only with a request ready to print. The request may already have been overwritten
// when the result is false, for instance after a cancelled file choice followed by Cancel, so it
// is to be read only on true.
bool ExecutePrintEnvelopesDialog(print::TPrintRequest& request, platform::IPrinting& printing,
                                 const std::function<bool(std::string& fileName)>& chooseFile) {
  TEnvelopePrinterChoice& last = LastEnvelopePrinter();
  const std::vector<std::string> printers = printing.Printers();
  // A remembered printer that is gone cannot be offered: the dialog comes without the
  // remembered choice, once.
  const bool known = last.Set && (last.Printer.empty() ? last.ToFile
                                                       : std::find(printers.begin(), printers.end(), last.Printer) !=
                                                             printers.end());
  // An empty remembered name counts as known only together with printing to a file, the one case
  // in which a request without a printer is accepted below.
  if (last.Set && !known) last = {};
  TPrintEnvelopesForm form(nullptr, printers, last.Set ? last.Printer : printing.DefaultPrinter());
  if (last.Set) {
    form.PrintToFileChkBx->setChecked(last.ToFile);
    form.CollateChkBx->setChecked(last.Collate);
  }
  // The same form is run again when no file was chosen, so the user returns to the dialog with the
  // printer, copies and check boxes as they were.
  for (;;) {
    if (form.exec() != mrOk) return false;
    request = {};
    request.Printer = form.PrinterCmbBx->currentText().toStdString();
    request.Copies = form.CopiesEdt->value();
    request.Collate = form.CollateChkBx->isChecked();
    if (form.PrintToFileChkBx->isChecked()) {
      std::string file;
      if (!chooseFile || !chooseFile(file) || file.empty()) continue;
      request.OutputFile = file;
    }
    // A file alone is enough; the error comes only when there is neither a printer nor a file to
    // print to.
    if (request.Printer.empty() && request.OutputFile.empty()) {
      ShowError("Cannot initialize printer.");
      return false;
    }
    // Reached only on success, so a cancelled dialog leaves the earlier choice in place. The
    // number of copies and the file name are not kept: the next dialog starts at one copy and asks
    // for the file again.
    last = {true, request.Printer, form.PrintToFileChkBx->isChecked(), request.Collate};
    return true;
  }
}
