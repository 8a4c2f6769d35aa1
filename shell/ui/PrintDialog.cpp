/*
 * Builds the Print dialog, keeps its dependent controls in step and turns them into a print
 * request when OK is accepted. The constructor fills the controls from the dialog data and the
 * stored options, and connects the signals last. Changing the printer, the layout or the booklets
 * box refreshes the controls that depend on it. OK runs the checks first, and a failed or
 * cancelled check keeps the dialog open. Results go to the caller's data, and the choices worth
 * remembering also go to the options.
 */
#include "shell/ui/PrintDialog.h"

#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/MessageBox.h"
#include "foundation/PaperSizes.h"
#include "foundation/StrUtils.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "shell/ui/PrinterProperties.h"
#include "shell/ui/TwoSidedPrint.h"

namespace {

// The std::string text is taken as UTF-8, the encoding toStdString() produces on the way back.
QString Q(const std::string& s) { return QString::fromStdString(s); }

QGroupBox* Group(const char* title, QWidget* parent) {
  auto* g = new QGroupBox(QString::fromLatin1(title), parent);
  return g;
}

}  // namespace

TPrintDlg::TPrintDlg(QWidget* parent, TPrintDialogData& data, platform::IPrinting& printing, TPrintOptions& options)
    : TStdDlgForm(parent, 560, 500), data_(data), printing_(printing), options_(options) {
  setObjectName(QStringLiteral("PrintDlg"));
  setWindowTitle(QStringLiteral("Print"));
  // The file chooser and the two dialogs below are held as callable members, so they can be
  // exchanged without changing the code that uses them. Each returns false when the user cancels;
  // here the name is then left as it was.
  ChooseOutputFile = [this](std::string& name) {
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Print to File"), Q(name),
                                                      QStringLiteral("PDF files (*.pdf)"));
    if (file.isEmpty()) return false;
    name = file.toStdString();
    return true;
  };
  RunTwoSidedWizard = [](print::TDuplexProfile& p, const std::string& printer) { return ShowTwoSidedOptions(p, printer); };
  RunPrinterProperties = [](TPrinterPropertiesDlg& d) { return d.exec() == mrOk; };
  SetHelpContext(4100);

  auto* body = new QWidget(this);
  body->setGeometry(0, 0, 560, 460);
  auto* layout = new QVBoxLayout(body);

  // The printer.
  QGroupBox* printerGroup = Group("Printer", body);
  auto* pg = new QGridLayout(printerGroup);
  PrinterCmbBx = new QComboBox(printerGroup);
  PrinterCmbBx->setObjectName(QStringLiteral("PrinterCmbBx"));
  auto* nameLbl = new QLabel(QStringLiteral("&Name:"), printerGroup);
  nameLbl->setBuddy(PrinterCmbBx);
  pg->addWidget(nameLbl, 0, 0);
  pg->addWidget(PrinterCmbBx, 0, 1);
  StatusLbl = new QLabel(printerGroup);
  TypeLbl = new QLabel(printerGroup);
  WhereLbl = new QLabel(printerGroup);
  CommentLbl = new QLabel(printerGroup);
  const char* captions[] = {"Status:", "Type:", "Where:", "Comment:"};
  QLabel* values[] = {StatusLbl, TypeLbl, WhereLbl, CommentLbl};
  for (int i = 0; i < 4; ++i) {
    pg->addWidget(new QLabel(QString::fromLatin1(captions[i]), printerGroup), i + 1, 0);
    pg->addWidget(values[i], i + 1, 1);
  }
  PrintToFileChkBx = new QCheckBox(QStringLiteral("Print to fi&le"), printerGroup);
  PrintToFileChkBx->setObjectName(QStringLiteral("PrintToFileChkBx"));
  pg->addWidget(PrintToFileChkBx, 6, 1);
  PropertiesBtn = new QPushButton(QStringLiteral("&Properties..."), printerGroup);
  PropertiesBtn->setObjectName(QStringLiteral("PropertiesBtn"));
  // Without this the button would become the dialog's default on taking the focus, and Enter would
  // open the properties instead of accepting the dialog.
  PropertiesBtn->setAutoDefault(false);
  pg->addWidget(PropertiesBtn, 0, 2);
  PaperSourceCmbBx = new QComboBox(printerGroup);
  PaperSourceCmbBx->setObjectName(QStringLiteral("PaperSourceCmbBx"));
  auto* sourceLbl = new QLabel(QStringLiteral("Paper sou&rce:"), printerGroup);
  sourceLbl->setBuddy(PaperSourceCmbBx);
  pg->addWidget(sourceLbl, 5, 0);
  pg->addWidget(PaperSourceCmbBx, 5, 1);
  layout->addWidget(printerGroup);

  auto* middle = new QHBoxLayout;
  // The pages.
  QGroupBox* rangeGroup = Group("Print range", body);
  auto* rg = new QGridLayout(rangeGroup);
  AllPagesRadBtn = new QRadioButton(AnsiToQ(FormatPatternText("&All pages (%d)", {std::to_string(data.PageCount)})), rangeGroup);
  // CaretPage is zero-based, so page index 4 is shown as 5.
  CurrentPageRadBtn = new QRadioButton(
      AnsiToQ(FormatPatternText("Curr&ent page (%d)", {std::to_string(data.CaretPage + 1)})), rangeGroup);
  SelectionRadBtn = new QRadioButton(QStringLiteral("&Selection"), rangeGroup);
  PagesRadBtn = new QRadioButton(QStringLiteral("Pa&ges:"), rangeGroup);
  PagesEdt = new QLineEdit(rangeGroup);
  PagesEdt->setMaxLength(1024);
  // Lets eventFilter select the Pages button as soon as the field takes the focus.
  PagesEdt->installEventFilter(this);
  AllPagesRadBtn->setObjectName(QStringLiteral("AllPagesRadBtn"));
  CurrentPageRadBtn->setObjectName(QStringLiteral("CurrentPageRadBtn"));
  SelectionRadBtn->setObjectName(QStringLiteral("SelectionRadBtn"));
  PagesRadBtn->setObjectName(QStringLiteral("PagesRadBtn"));
  PagesEdt->setObjectName(QStringLiteral("PagesEdt"));
  AllPagesRadBtn->setChecked(true);
  // Envelope pages are not part of PageCount, so a caret on one has no current page to print.
  CurrentPageRadBtn->setEnabled(!data.CaretOnEnvelope);
  SelectionRadBtn->setEnabled(data.HasSelection);
  rg->addWidget(AllPagesRadBtn, 0, 0, 1, 2);
  rg->addWidget(CurrentPageRadBtn, 1, 0, 1, 2);
  rg->addWidget(SelectionRadBtn, 2, 0, 1, 2);
  rg->addWidget(PagesRadBtn, 3, 0);
  rg->addWidget(PagesEdt, 3, 1);
  auto* hint = new QLabel(
      QStringLiteral("Enter page numbers and/or page ranges separated by commas. For example, 1,3,7-14"), rangeGroup);
  hint->setWordWrap(true);
  rg->addWidget(hint, 4, 0, 1, 2);
  ReverseChkBx = new QCheckBox(QStringLiteral("Re&verse page order (... 3, 2, 1)"), rangeGroup);
  ReverseChkBx->setObjectName(QStringLiteral("ReverseChkBx"));
  rg->addWidget(ReverseChkBx, 5, 0, 1, 2);
  FilterCmbBx = new QComboBox(rangeGroup);
  FilterCmbBx->setObjectName(QStringLiteral("FilterCmbBx"));
  FilterCmbBx->addItems({QStringLiteral("All pages in range"), QStringLiteral("Odd pages only"),
                         QStringLiteral("Even pages only")});
  auto* printLbl = new QLabel(QStringLiteral("Pr&int:"), rangeGroup);
  printLbl->setBuddy(FilterCmbBx);
  rg->addWidget(printLbl, 6, 0);
  rg->addWidget(FilterCmbBx, 6, 1);
  middle->addWidget(rangeGroup);

  // Copies.
  QGroupBox* copiesGroup = Group("Copies", body);
  auto* cg = new QGridLayout(copiesGroup);
  CopiesEdt = new QSpinBox(copiesGroup);
  CopiesEdt->setObjectName(QStringLiteral("CopiesEdt"));
  CopiesEdt->setRange(1, 9999);
  CopiesEdt->setValue(1);
  auto* copiesLbl = new QLabel(QStringLiteral("Number of &copies:"), copiesGroup);
  copiesLbl->setBuddy(CopiesEdt);
  cg->addWidget(copiesLbl, 0, 0);
  cg->addWidget(CopiesEdt, 0, 1);
  CollateChkBx = new QCheckBox(QStringLiteral("C&ollate"), copiesGroup);
  CollateChkBx->setObjectName(QStringLiteral("CollateChkBx"));
  CollateChkBx->setChecked(options.Collate);
  // Collating makes no difference to a single page. CollateForLayout repeats this test when it
  // releases the box.
  CollateChkBx->setEnabled(data.PageCount > 1);
  cg->addWidget(CollateChkBx, 1, 0, 1, 2);
  TwoSidedChkBx = new QCheckBox(QStringLiteral("T&wo-sided printing"), copiesGroup);
  TwoSidedChkBx->setObjectName(QStringLiteral("TwoSidedChkBx"));
  TwoSidedChkBx->setChecked(options.TwoSided);
  OptionsBtn = new QPushButton(QStringLiteral("Op&tions..."), copiesGroup);
  OptionsBtn->setObjectName(QStringLiteral("OptionsBtn"));
  OptionsBtn->setAutoDefault(false);
  cg->addWidget(TwoSidedChkBx, 2, 0);
  cg->addWidget(OptionsBtn, 2, 1);
  BookletsChkBx = new QCheckBox(QStringLiteral("Print &booklets:"), copiesGroup);
  BookletsChkBx->setObjectName(QStringLiteral("BookletsChkBx"));
  BookletSizeCmbBx = new QComboBox(copiesGroup);
  BookletSizeCmbBx->setObjectName(QStringLiteral("BookletSizeCmbBx"));
  // Rows 0 to 15 hold the sizes 4 to 64 in steps of four, and row 16 is "Max". OkClicked turns the
  // row back into a size by the same rule.
  for (int size = 4; size <= 64; size += 4) BookletSizeCmbBx->addItem(QString::number(size));
  BookletSizeCmbBx->addItem(QStringLiteral("Max"));
  // A stored size of 12 selects row (12 - 4) / 4 = 2. A size not yet chosen or above 64 selects
  // "Max", and one below 4 is held at row 0.
  BookletSizeCmbBx->setCurrentIndex(options.BookletSize == BookletSizeNotChosen || options.BookletSize > 64
                                        ? 16
                                        : std::max(0, (options.BookletSize - 4) / 4));
  // Stays off until the booklets box is ticked, as do the cut lines below; BookletsClicked
  // switches both.
  BookletSizeCmbBx->setEnabled(false);
  auto* bookletLbl = new QLabel(QStringLiteral("pages per boo&klet"), copiesGroup);
  bookletLbl->setBuddy(BookletSizeCmbBx);
  cg->addWidget(BookletsChkBx, 3, 0);
  cg->addWidget(BookletSizeCmbBx, 3, 1);
  cg->addWidget(bookletLbl, 4, 1);
  CutLinesChkBx = new QCheckBox(QStringLiteral("Print c&ut lines"), copiesGroup);
  CutLinesChkBx->setObjectName(QStringLiteral("CutLinesChkBx"));
  CutLinesChkBx->setChecked(options.CutGrid);
  CutLinesChkBx->setEnabled(false);
  cg->addWidget(CutLinesChkBx, 5, 0, 1, 2);
  middle->addWidget(copiesGroup);
  layout->addLayout(middle);

  // Zoom.
  QGroupBox* zoomGroup = Group("Zoom", body);
  auto* zg = new QGridLayout(zoomGroup);
  LayoutCmbBx = new QComboBox(zoomGroup);
  LayoutCmbBx->setObjectName(QStringLiteral("LayoutCmbBx"));
  LayoutLbl = new QLabel(zoomGroup);
  LayoutLbl->setBuddy(LayoutCmbBx);
  zg->addWidget(LayoutLbl, 0, 0);
  zg->addWidget(LayoutCmbBx, 0, 1);
  PaperCmbBx = new QComboBox(zoomGroup);
  PaperCmbBx->setObjectName(QStringLiteral("PaperCmbBx"));
  PaperCmbBx->addItem(QStringLiteral("Same as document page size"));
  // Row 0 means the document's own size, so predefined size i sits in row i + 1. PropertiesClicked
  // relies on this offset.
  for (int i = 0; i < PredefinedPaperSizeCount; ++i) PaperCmbBx->addItem(AnsiToQ(GetPaperSizeName(i, false)));
  auto* paperLbl = new QLabel(QStringLiteral("Actual paper si&ze:"), zoomGroup);
  paperLbl->setBuddy(PaperCmbBx);
  zg->addWidget(paperLbl, 1, 0);
  zg->addWidget(PaperCmbBx, 1, 1);
  layout->addWidget(zoomGroup);
  FillLayouts(false, 0);
  UpdateLayoutLabel();
  // Help beside the button bar.
  HelpBtn = new QPushButton(QStringLiteral("Help"), this);
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  HelpBtn->setAutoDefault(false);
  // Takes its height and width from the first button of the bar, so the two line up.
  if (const QPushButton* ok = Buttons()->Buttons[0]) HelpBtn->setGeometry(8, ok->y(), ok->width(), ok->height());

  // The printers, the last chosen (else the default one) selected.
  for (const std::string& name : printing.Printers()) PrinterCmbBx->addItem(Q(name));
  const std::string wanted = data.Request.Printer.empty() ? printing.DefaultPrinter() : data.Request.Printer;
  // A printer that is no longer listed is not found, and the first one in the list stays selected.
  if (const int at = PrinterCmbBx->findText(Q(wanted)); at >= 0) PrinterCmbBx->setCurrentIndex(at);
  if (PrinterCmbBx->count() == 0) {
    // With no printer at all a file is the only possible output, so the box is ticked and locked.
    PrintToFileChkBx->setChecked(true);
    PrintToFileChkBx->setEnabled(false);
  }
  // Called by hand because the signal is connected only below; the list could thus be filled
  // without a refresh for every change of the current row.
  PrinterChanged();

  connect(PrinterCmbBx, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { PrinterChanged(); });
  connect(OptionsBtn, &QPushButton::clicked, this, [this] { RunTwoSidedOptions(); });
  connect(PropertiesBtn, &QPushButton::clicked, this, [this] { PropertiesClicked(); });
  connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
  // The clicked signals here, like activated for the layouts, come from the user and not from
  // setChecked or setCurrentIndex. Code that changes these controls itself must call the matching
  // update method.
  connect(TwoSidedChkBx, &QCheckBox::clicked, this, [this] { UpdateLayoutLabel(); });
  connect(PagesRadBtn, &QRadioButton::clicked, this, [this] { PagesEdt->setFocus(); });
  connect(LayoutCmbBx, qOverload<int>(&QComboBox::activated), this, [this] { CollateForLayout(); });
  connect(BookletsChkBx, &QCheckBox::clicked, this, [this] { BookletsClicked(); });
}

bool TPrintDlg::eventFilter(QObject* watched, QEvent* event) {
  // Covers both the mouse and the Tab key, since either gives the field the focus. The event is
  // still passed on to the base class.
  if (watched == PagesEdt && event->type() == QEvent::FocusIn) PagesRadBtn->setChecked(true);
  return TStdDlgForm::eventFilter(watched, event);
}

void TPrintDlg::PrinterChanged() {
  const platform::TPrinterInfo info = printing_.Info(PrinterCmbBx->currentText().toStdString());
  StatusLbl->setText(Q(info.Status));
  TypeLbl->setText(Q(info.Type));
  WhereLbl->setText(Q(info.Where));
  CommentLbl->setText(Q(info.Comment));
  // The source is remembered by name across the refill, because its row may differ between
  // printers. If the new printer lacks it, the first source stays selected.
  const QString source = PaperSourceCmbBx->currentText();
  PaperSourceCmbBx->clear();
  for (const std::string& name : printing_.PaperSources(PrinterCmbBx->currentText().toStdString()))
    PaperSourceCmbBx->addItem(Q(name));
  if (const int at = PaperSourceCmbBx->findText(source); at >= 0) PaperSourceCmbBx->setCurrentIndex(at);
  // A disabled box marks a printer without paper sources; OkClicked then sends an empty source.
  PaperSourceCmbBx->setEnabled(PaperSourceCmbBx->count() > 0);
  PropertiesBtn->setEnabled(PrinterCmbBx->count() > 0);
}

void TPrintDlg::PropertiesClicked() {
  const std::string printer = PrinterCmbBx->currentText().toStdString();
  const std::vector<std::pair<int, int>> papers = printing_.PaperSizes(printer);
  const std::vector<std::string> sources = printing_.PaperSources(printer);
  if (papers.empty() && sources.empty()) {
    ShowInformation(FormatMessageText("The printer \"%s\" has no paper or paper source settings to show.", {printer}));
    return;
  }
  // The paper chosen in the dialog, when the printer has it.
  int paper = -1;
  // Looks for the printer's paper that matches the chosen predefined size. Row 0 names no
  // particular paper, so the loop does not run and paper stays -1; it also stays -1 when the
  // printer lacks the size.
  for (std::size_t i = 0; i < papers.size() && PaperCmbBx->currentIndex() > 0; ++i)
    if (PredefinedPaperOf(papers[i]) == PaperCmbBx->currentIndex() - 1) paper = static_cast<int>(i);
  TPrinterPropertiesDlg properties(this, printer, papers, sources, paper, PaperSourceCmbBx->currentText().toStdString());
  if (!RunPrinterProperties(properties)) return;
  // A negative answer goes back to the document's page size. A printer paper that matches no
  // predefined size has no row here, so the earlier choice is kept.
  if (properties.Paper() < 0) {
    PaperCmbBx->setCurrentIndex(0);
  } else if (const int row = PredefinedPaperOf(papers[static_cast<std::size_t>(properties.Paper())]); row >= 0) {
    PaperCmbBx->setCurrentIndex(row + 1);
  }
  if (const int at = PaperSourceCmbBx->findText(Q(properties.Source())); at >= 0) PaperSourceCmbBx->setCurrentIndex(at);
}

// Refills the list and selects the given layout, or the first row when that layout is not offered.
void TPrintDlg::FillLayouts(bool booklets, int select) {
  LayoutCmbBx->clear();
  for (int i = 0; i < print::PrintLayoutCount; ++i) {
    const print::TPrintLayout& l = print::PrintLayout(i);
    if (booklets && !l.WithBooklets) continue;
    // The layout number travels as the item's data, since rows and numbers part company once
    // layouts unsuited to booklets are left out.
    LayoutCmbBx->addItem(QString::fromLatin1(l.Label), i);
  }
  const int at = LayoutCmbBx->findData(select);
  LayoutCmbBx->setCurrentIndex(at >= 0 ? at : 0);
}

// Reads the stored layout number and not the row, so it holds for the shortened booklet list too.
int TPrintDlg::Layout() const { return LayoutCmbBx->currentData().toInt(); }

void TPrintDlg::UpdateLayoutLabel() {
  LayoutLbl->setText(TwoSidedChkBx->isChecked() ? QStringLiteral("Pages per s&heet side:")
                                                : QStringLiteral("Pages per s&heet:"));
}

void TPrintDlg::CollateForLayout() {
  // Layouts above 0 require collating, so the box is ticked and locked.
  if (Layout() > 0) {
    // The user's tick is saved only on the first forced layout. With collating off, going from
    // layout 0 to 2 saves "off"; going on to 3 must not save the forced "on"; returning to 0
    // restores "off".
    if (!layoutForcedCollate_) {
      collateBeforeLayout_ = CollateChkBx->isChecked();
      layoutForcedCollate_ = true;
    }
    CollateChkBx->setChecked(true);
    CollateChkBx->setEnabled(false);
  } else {
    if (layoutForcedCollate_) CollateChkBx->setChecked(collateBeforeLayout_);
    layoutForcedCollate_ = false;
    CollateChkBx->setEnabled(data_.PageCount > 1);
  }
}

void TPrintDlg::BookletsClicked() {
  const bool on = BookletsChkBx->isChecked();
  BookletSizeCmbBx->setEnabled(on);
  CutLinesChkBx->setEnabled(on);
  if (on) {
    // The layout and the two-sided tick are saved before they are changed, to be restored when
    // booklets are switched off. A layout picked while booklets are on is dropped at that point.
    layoutBeforeBooklets_ = Layout();
    twoSidedBeforeBooklets_ = TwoSidedChkBx->isChecked();
    // A layout that does not work with booklets is replaced by layout 1.
    FillLayouts(true, print::PrintLayout(layoutBeforeBooklets_).WithBooklets ? layoutBeforeBooklets_ : 1);
    TwoSidedChkBx->setChecked(true);
  } else {
    FillLayouts(false, layoutBeforeBooklets_);
    TwoSidedChkBx->setChecked(twoSidedBeforeBooklets_);
  }
  UpdateLayoutLabel();
  // Booklets need two-sided printing, so the tick cannot be taken off while they are on.
  TwoSidedChkBx->setEnabled(!on);
  // Must follow the refill, because it reads the layout now selected, and the refill itself does
  // not trigger it.
  CollateForLayout();
  BookletsChkBx->setFocus();
}

bool TPrintDlg::RunTwoSidedOptions() {
  // The name is cut to 256 characters before it serves as the profile key. EnsureTwoSidedProfile
  // makes the same cut; if the two differed, a long-named printer's profile would not be found
  // again.
  const std::string printer = PrinterCmbBx->currentText().left(256).toStdString();
  const std::string code = print::FindDuplexProfile(options_.PrnDuplexInfoEx, printer);
  print::TDuplexProfile profile = print::ParseDuplexProfile(code);
  // Cancelling leaves the stored profiles untouched.
  if (!RunTwoSidedWizard(profile, printer)) return false;
  // All printers' profiles share one option string, so the entry for this printer is set within it
  // and the whole string is stored back.
  options_.PrnDuplexInfoEx = print::SetDuplexProfile(options_.PrnDuplexInfoEx, printer, print::DuplexProfileCode(profile));
  return true;
}

// Makes sure a two-sided job has a profile for the chosen printer, asking for one the first time.
// One-sided printing passes straight through; cancelling the options refuses the OK.
bool TPrintDlg::EnsureTwoSidedProfile() {
  if (!TwoSidedChkBx->isChecked()) return true;
  const std::string printer = PrinterCmbBx->currentText().left(256).toStdString();
  if (print::FindDuplexProfile(options_.PrnDuplexInfoEx, printer).empty()) {
    ShowInformation(FormatMessageText(
        "The Two-Sided Printing options are printer-dependent. These have not been defined for \"%s\" yet.\rPlease "
        "click on OK to specify adequate settings for your printer.\rQuorvell will memorize them once and for all.",
        {printer}));
    if (!RunTwoSidedOptions()) return false;
  }
  // Looked up again because the options dialog may have stored it just now.
  data_.Request.Profile = print::ParseDuplexProfile(print::FindDuplexProfile(options_.PrnDuplexInfoEx, printer));
  return true;
}

// Returns false to keep the dialog open. The steps that can refuse come before the page choices,
// copies and layout are written to the request, so a refused OK leaves those as they were.
bool TPrintDlg::OkClicked() {
  if (!EnsureTwoSidedProfile()) return false;
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
  if (PagesRadBtn->isChecked()) {
    // Typed pages are checked against the count that includes the envelopes, so an envelope page
    // can be named here although "All pages" leaves it out.
    if (!print::ParsePageRanges(PagesEdt->text().toStdString(), data_.AllPageCount, data_.SectionPages, ranges)) {
      ShowWarning("Page range is invalid.");
      PagesEdt->setFocus();
      return false;
    }
  } else if (AllPagesRadBtn->isChecked()) {
    // Ranges are zero-based and include both ends: 8 pages give 0 to 7. For a selection no range
    // is added, and data_.Selection makes the caller run the selection job instead.
    if (data_.PageCount > 0) ranges.emplace_back(0, data_.PageCount - 1);
  } else if (CurrentPageRadBtn->isChecked()) {
    ranges.emplace_back(data_.CaretPage, data_.CaretPage);
  }
  // Asked only when two-sided printing would use the document's own page size and that size is
  // neither A4 nor Letter. Answering No opens the paper list so that an actual size can be picked.
  if (TwoSidedChkBx->isChecked() && PaperCmbBx->currentIndex() == 0 && !data_.StandardPaper &&
      ShowOptionalMessage(OptionalMessages[8].Text, mkWarning, 8) == mrNo) {
    PaperCmbBx->setFocus();
    PaperCmbBx->showPopup();
    return false;
  }
  print::TPrintRequest& r = data_.Request;
  // Emptied first, so a name from an earlier attempt does not linger when the box is unticked.
  r.OutputFile.clear();
  if (PrintToFileChkBx->isChecked()) {
    std::string name = "print.pdf";
    if (!ChooseOutputFile(name)) return false;
    r.OutputFile = name;
  }
  r.Printer = PrinterCmbBx->currentText().toStdString();
  r.PaperSource = PaperSourceCmbBx->isEnabled() ? PaperSourceCmbBx->currentText().toStdString() : std::string();
  r.Ranges = ranges;
  data_.Selection = SelectionRadBtn->isChecked();
  // The row is used as the enum value, so the order of the items in the constructor must follow
  // TPageFilter.
  r.Filter = static_cast<print::TPageFilter>(FilterCmbBx->currentIndex());
  r.Reverse = ReverseChkBx->isChecked();
  // Written to the options as well, so it is remembered; for booklets PrintDocument puts the
  // earlier value back after the job.
  r.TwoSided = options_.TwoSided = TwoSidedChkBx->isChecked();
  r.Booklets = BookletsChkBx->isChecked();
  // Row 2 gives (2 + 1) * 4 = 12 pages, and row 16 gives the maximum. The size is stored even when
  // booklets are off.
  r.BookletSize = options_.BookletSize =
      BookletSizeCmbBx->currentIndex() >= 16 ? print::BookletSizeMax : (BookletSizeCmbBx->currentIndex() + 1) * 4;
  r.CutGrid = options_.CutGrid = CutLinesChkBx->isChecked();
  r.Copies = CopiesEdt->value();
  r.Collate = CollateChkBx->isChecked();
  // A layout that forced collating leaves the option as it was.
  options_.Collate = layoutForcedCollate_ ? collateBeforeLayout_ : r.Collate;
  r.Layout = Layout();
  // Passed as the row: 0 for the document's size, otherwise the predefined size's index plus one.
  r.ActualPaper = PaperCmbBx->currentIndex();
  return true;
}

void TPrintDlg::DlgButtonsClick(QObject* sender) {
  TStdDlgForm::DlgButtonsClick(sender);
  // Runs after the base class has handled the click, so that a refused OK can reset the result to
  // mrNone and the dialog stays open.
  if (sender == Buttons()->Buttons[0] && !OkClicked()) SetModalResult(mrNone);
}

bool ShowPrintDialog(TPrintDialogData& data, platform::IPrinting& printing, TPrintOptions& options, bool confirm) {
  TPrintDlg dialog(nullptr, data, printing, options);
  PlaceDialogWhenShown(&dialog);
  // The zero timer fires once exec() is processing events, so OK is pressed on the running dialog
  // and goes through the same checks and messages as a user's click. Tying the timer to the dialog
  // drops the call if the dialog is gone first.
  if (confirm) QTimer::singleShot(0, &dialog, [&] { dialog.Buttons()->Buttons[0]->Click(); });
  return dialog.exec() == mrOk;
}
