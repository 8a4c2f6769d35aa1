/*
 * Asks how a printer handles two-sided printing and guides the user through feeding the sheets by
 * hand. TTwoSidePrnOptFrm is a small wizard: each click on a choice changes its own copy of the
 * profile, and Refresh then brings all controls in line with that copy. Next and Back choose the
 * page, and ShowTwoSidedOptions hands the profile back only after OK. TTwoSidePrintFrm takes such
 * a profile and tells the user which way up to put the paper.
 */
#include "shell/ui/TwoSidedPrint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/MessageBox.h"
#include "foundation/StrUtils.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"

namespace {

// The single carriage returns are the line breaks of the message text; this string goes to
// ShowInformation as it stands.
const char HelpText[] =
    "To determine which way your printer works, you might want to conduct this little printing test:\r\r1) place a "
    "sheet of paper in the input tray of your printer. Pencil a cross or any mark on the upper surface of that "
    "sheet.\r2) create a new document in Quorvell, and type a few words.\r3) call the Quorvell Print dialog up (File | "
    "Print...)\r4) print the document.\r\rNow take a look at the resulting page.\r\ra) Did the document text get "
    "printed on the same side as the pencilled cross or mark? Then this printer prints on the front side of sheets "
    "from the input tray.\r\rb) Did the document text get printed on the blank side of the sheet (no pencilled cross "
    "or mark)? This printer prints on the reverse side of sheets from the input tray.";

const char TipText[] =
    "Depending on your printer's make and model and on the current printing mode (portrait or landscape), you might "
    "also need to rotate the stack of pages through 180 degrees before reinserting it into the input tray. To find "
    "out about your printer's specific behavior, we suggest that you first print short test documents both in "
    "portrait and landscape mode.";

// The label of a choice: a click on it selects its radio button.
class TChoiceLabel : public QLabel {
 public:
  // A radio button's own text does not wrap, so the long descriptions stand in a separate label.
  // Carriage returns become line feeds, which QLabel shows as line breaks.
  TChoiceLabel(const char* text, QRadioButton* radio, QWidget* parent)
      : QLabel(AnsiToQ(text).replace(QLatin1Char('\r'), QLatin1Char('\n')), parent), radio_(radio) {
    setWordWrap(true);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // click() sends the clicked signal as a real click would, so the profile is updated too.
    // setChecked would only move the mark.
    radio_->click();
    e->accept();
  }

 private:
  QRadioButton* radio_;
};

// The radio buttons of one page share that page as parent, and Qt makes such siblings exclude each
// other. Choices on different pages therefore do not affect one another.
QRadioButton* AddChoice(QVBoxLayout* layout, QWidget* page, const char* name, const char* text) {
  auto* radio = new QRadioButton(page);
  radio->setObjectName(QString::fromLatin1(name));
  auto* row = new QHBoxLayout;
  // Aligned to the top, so the button stands beside the first line of a description that wraps.
  row->addWidget(radio, 0, Qt::AlignTop);
  row->addWidget(new TChoiceLabel(text, radio, page), 1);
  layout->addLayout(row);
  return radio;
}

// layout is an output: it is pointed at the new page's layout. The constructor uses one variable
// for all pages, so the choices of a page have to be added before the next NewPage call.
QWidget* NewPage(QStackedWidget* stack, const char* name, QVBoxLayout*& layout) {
  auto* page = new QWidget(stack);
  page->setObjectName(QString::fromLatin1(name));
  layout = new QVBoxLayout(page);
  stack->addWidget(page);
  return page;
}

}  // namespace

// Profile is a copy, so the caller's settings stay untouched while the user clicks. All four pages
// are built here whichever path is taken later, and Refresh comes last because it uses every radio
// button and both navigation buttons.
TTwoSidePrnOptFrm::TTwoSidePrnOptFrm(QWidget* parent, const print::TDuplexProfile& profile, const std::string& printer)
    : TFormEx(parent), Profile(profile) {
  setObjectName(QStringLiteral("TwoSidePrnOptFrm"));
  setWindowTitle(AnsiToQ(FormatMessageText("Two-sided Printing Options for \"%s\"", {printer})));
  auto* layout = new QVBoxLayout(this);
  MainLbl = new QLabel(this);
  MainLbl->setObjectName(QStringLiteral("MainLbl"));
  MainLbl->setWordWrap(true);
  QFont bold = MainLbl->font();
  bold.setBold(true);
  MainLbl->setFont(bold);
  layout->addWidget(MainLbl);
  PageCtrl = new QStackedWidget(this);
  layout->addWidget(PageCtrl, 1);
  QVBoxLayout* l = nullptr;
  MainTabSheet = NewPage(PageCtrl, "MainTabSheet", l);
  NonDuplexRadBtn = AddChoice(l, MainTabSheet, "NonDuplexRadBtn",
                              "This is not a duplex printer, ie it cannot print on both sides of a paper sheet "
                              "automatically.\rOr this is a duplex printer but you want to print in single-sided mode.");
  DuplexRadBtn = AddChoice(l, MainTabSheet, "DuplexRadBtn",
                           "This is a duplex printer, ie it has full support for automatic double-sided printing "
                           "(please check in your printer's manual).");
  NonDuplexTabSheet1 = NewPage(PageCtrl, "NonDuplexTabSheet1", l);
  PrintsToTopRadBtn = AddChoice(l, NonDuplexTabSheet1, "PrintsToTopRadBtn",
                                "This printer prints on the front side of sheets from the input tray");
  PrintsToBtmRadBtn = AddChoice(l, NonDuplexTabSheet1, "PrintsToBtmRadBtn",
                                "This printer prints on the reverse side of sheets from the input tray");
  TipBtn = new QPushButton(QStringLiteral("&Help..."), NonDuplexTabSheet1);
  // Not an auto-default button, so Enter goes to Next instead of opening the help. Back and Cancel
  // are set the same way below.
  TipBtn->setAutoDefault(false);
  l->addWidget(TipBtn, 0, Qt::AlignLeft);
  NonDuplexTabSheet2 = NewPage(PageCtrl, "NonDuplexTabSheet2", l);
  OutputTopPrintedRadBtn = AddChoice(l, NonDuplexTabSheet2, "OutputTopPrintedRadBtn",
                                     "This printer sends sheets to the output tray with the printed side facing UP");
  OutputTopBlankRadBtn = AddChoice(l, NonDuplexTabSheet2, "OutputTopBlankRadBtn",
                                   "This printer sends sheets to the output tray with the printed side facing DOWN");
  DuplexTabSheet = NewPage(PageCtrl, "DuplexTabSheet", l);
  BookRadBtn = AddChoice(l, DuplexTabSheet, "BookRadBtn",
                         "Binding or stapling can be done either along the short or long edge of pages. With Quorvell, "
                         "the choice of short or long-edge book binding is actually determined by the page orientation.");
  TabletRadBtn = AddChoice(l, DuplexTabSheet, "TabletRadBtn",
                           "You want to print tablets with the binding along the short edge of the pages. This option "
                           "reverses the back side of the page so that the pages can be read calendar-style.");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  BackBtn = new QPushButton(QStringLiteral("< &Back"), this);
  NextBtn = new QPushButton(this);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  BackBtn->setObjectName(QStringLiteral("BackBtn"));
  NextBtn->setObjectName(QStringLiteral("NextBtn"));
  NextBtn->setDefault(true);
  BackBtn->setAutoDefault(false);
  CancelBtn->setAutoDefault(false);
  for (QPushButton* b : {BackBtn, NextBtn, CancelBtn}) buttons->addWidget(b);
  layout->addLayout(buttons);
  resize(480, 300);

  // Ties a choice to the change it makes in Profile. The two low bits of FeedMode are separate
  // answers: bit 1 for the side printed on, bit 2 for the side facing up in the output tray. Each
  // choice sets its bit with |= or clears it by masking with the other one. From 3, choosing the
  // reverse side gives 3 & 2 = 2, and choosing the printed side down gives 3 & 1 = 1.
  const auto set = [this](QRadioButton* r, auto apply) {
    // clicked is used because Refresh calls setChecked, which would send toggled and run the
    // handlers again.
    connect(r, &QRadioButton::clicked, this, [this, apply] {
      apply(Profile);
      Refresh();
    });
  };
  set(NonDuplexRadBtn, [](print::TDuplexProfile& p) { p.Duplex = 0; });
  set(DuplexRadBtn, [](print::TDuplexProfile& p) { p.Duplex = 1; });
  set(PrintsToTopRadBtn, [](print::TDuplexProfile& p) { p.FeedMode |= 1; });
  set(PrintsToBtmRadBtn, [](print::TDuplexProfile& p) { p.FeedMode &= 2; });
  set(OutputTopPrintedRadBtn, [](print::TDuplexProfile& p) { p.FeedMode |= 2; });
  set(OutputTopBlankRadBtn, [](print::TDuplexProfile& p) { p.FeedMode &= 1; });
  set(BookRadBtn, [](print::TDuplexProfile& p) { p.Binding = 0; });
  set(TabletRadBtn, [](print::TDuplexProfile& p) { p.Binding = 1; });
  connect(NextBtn, &QPushButton::clicked, this, [this] { Next(); });
  connect(BackBtn, &QPushButton::clicked, this, [this] { Back(); });
  // Any result other than mrOk makes ShowTwoSidedOptions drop the edited copy.
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(TipBtn, &QPushButton::clicked, this, [] { ShowInformation(HelpText); });
  PageCtrl->setCurrentWidget(MainTabSheet);
  Refresh();
}

// Has to run after each change of the page or of Profile, since the heading, the marks and the
// buttons are all derived from those two.
void TTwoSidePrnOptFrm::Refresh() {
  QWidget* page = PageCtrl->currentWidget();
  MainLbl->setText(page == DuplexTabSheet
                       ? QStringLiteral("Duplex printers allow to print double-sided documents in two ways. Please "
                                        "select the appropriate radio button below.")
                       : QStringLiteral("In order to print the document pages in the correct order, Quorvell requires "
                                        "the following information about your printer (please click on the "
                                        "appropriate radio button below)."));
  // Both buttons of a pair are set on purpose. Qt ignores setChecked(false) on the checked button
  // of an exclusive group, so it is the setChecked(true) on its partner that moves the mark. With
  // a Duplex value other than 0 or 1 neither button is marked by these lines.
  NonDuplexRadBtn->setChecked(Profile.Duplex == 0);
  DuplexRadBtn->setChecked(Profile.Duplex == 1);
  // FeedMode 1, for example, marks the front side here and the printed side down below, because
  // bit 1 is set and bit 2 is not.
  PrintsToTopRadBtn->setChecked((Profile.FeedMode & 1) != 0);
  PrintsToBtmRadBtn->setChecked((Profile.FeedMode & 1) == 0);
  OutputTopPrintedRadBtn->setChecked((Profile.FeedMode & 2) != 0);
  OutputTopBlankRadBtn->setChecked((Profile.FeedMode & 2) == 0);
  BookRadBtn->setChecked(Profile.Binding == 0);
  TabletRadBtn->setChecked(Profile.Binding == 1);
  BackBtn->setEnabled(page != MainTabSheet);
  // The button reads OK on exactly the pages where Next() closes the dialog, so a page added to
  // one has to be added to the other.
  NextBtn->setText(page == MainTabSheet || page == NonDuplexTabSheet1 ? QStringLiteral("&Next >")
                                                                       : QStringLiteral("OK"));
}

// The duplex path has one more page after the first, the other path has two. Only Duplex equal to
// 1 leads to the duplex page; any other value counts as not duplex. No click is required, because
// the marks already show what the profile holds.
void TTwoSidePrnOptFrm::Next() {
  QWidget* page = PageCtrl->currentWidget();
  if (page == MainTabSheet)
    PageCtrl->setCurrentWidget(Profile.Duplex == 1 ? DuplexTabSheet : NonDuplexTabSheet1);
  else if (page == NonDuplexTabSheet1)
    PageCtrl->setCurrentWidget(NonDuplexTabSheet2);
  else
    return done(mrOk);
  Refresh();
}

void TTwoSidePrnOptFrm::Back() {
  // The second non-duplex page goes back one step and the other pages return to the first. Answers
  // given so far stay in Profile, so going back loses nothing.
  PageCtrl->setCurrentWidget(PageCtrl->currentWidget() == NonDuplexTabSheet2 ? NonDuplexTabSheet1 : MainTabSheet);
  Refresh();
}

// Both steps are built each time and side chooses the one shown: 0 for loading blank sheets, any
// other value for putting the printed ones back.
TTwoSidePrintFrm::TTwoSidePrintFrm(QWidget* parent, const std::string& printer, int sheets, int side,
                                   const print::TDuplexProfile& profile)
    : TStdDlgForm(parent, 420, 190) {
  setObjectName(QStringLiteral("TwoSidePrintFrm"));
  setWindowTitle(AnsiToQ(FormatMessageText("Two-Sided Printing (%s)", {printer})));
  PageCtrl = new QStackedWidget(this);
  // The stack fills the width of the form, 8 + 404 + 8 = 420, and ends at 8 + 140 = 148, which
  // leaves 42 pixels of the 190 below it.
  PageCtrl->setGeometry(8, 8, 404, 140);
  QFont bold = font();
  bold.setBold(true);
  auto* page1 = new QWidget(PageCtrl);
  Step1Lbl = new QLabel(page1);
  Step1Lbl->setObjectName(QStringLiteral("Step1Lbl"));
  Step1Lbl->setText(AnsiToQ(FormatPatternText(
      "Please place %d blank paper sheet(s) in the input tray of your printer, then click OK.", {std::to_string(sheets)})));
  auto* page2 = new QWidget(PageCtrl);
  Step2Lbl = new QLabel(page2);
  Step2Lbl->setObjectName(QStringLiteral("Step2Lbl"));
  // A printer that prints on the upper side of the sheet in the tray needs the blank side up for
  // the second pass. FeedMode 3 gives UP and FeedMode 2 gives DOWN; the output-tray bit plays no
  // part in this text.
  const std::string faceUp = (profile.FeedMode & 1) != 0 ? "UP" : "DOWN";
  Step2Lbl->setText(AnsiToQ(
      sheets == 1 ? FormatPatternText("When printing of the first side is complete, please move the sheet of paper "
                                      "back into the input tray with the blank side facing %s, then click OK.",
                                      {faceUp})
                  : FormatPatternText("When printing of the %d page(s) is complete, please move the stack of printed "
                                      "pages back into the input tray with the blank side facing %s, then click OK.",
                                      {std::to_string(sheets), faceUp})));
  for (QLabel* l : {Step1Lbl, Step2Lbl}) {
    l->setWordWrap(true);
    l->setFont(bold);
    l->setGeometry(0, 0, 404, 100);
  }
  TipBtn = new QPushButton(QStringLiteral("Important &Tip..."), page2);
  // Starts below the label, which ends at 100, and ends at 108 + 24 = 132, inside the 140 pixels
  // of the page.
  TipBtn->setGeometry(0, 108, 130, 24);
  TipBtn->setAutoDefault(false);
  connect(TipBtn, &QPushButton::clicked, this, [] { ShowInformation(TipText); });
  PageCtrl->addWidget(page1);
  PageCtrl->addWidget(page2);
  PageCtrl->setCurrentIndex(side == 0 ? 0 : 1);
}

// Returns false and leaves profile unchanged unless the wizard was finished with OK.
bool ShowTwoSidedOptions(print::TDuplexProfile& profile, const std::string& printer) {
  TTwoSidePrnOptFrm form(nullptr, profile, printer);
  // Has to come before exec, which does not return until the dialog is closed.
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  profile = form.Profile;
  return true;
}

// False means that the user did not confirm the step with OK. The profile is only read here.
bool ShowTwoSidedPrompt(const std::string& printer, int sheets, int side, const print::TDuplexProfile& profile) {
  TTwoSidePrintFrm form(nullptr, printer, sheets, side, profile);
  PlaceDialogWhenShown(&form);
  return form.exec() == mrOk;
}
