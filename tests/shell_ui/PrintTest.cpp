// Printing on real widgets and real output: the Print dialog's rules (layouts and collating,
// booklets and two-sided printing, typed ranges, the printer's first two-sided profile), the
// two-sided wizard and side prompt, a document printed into a PDF through Qt's print support
// (read back with pdfinfo), and a print from the command line through a CUPS queue.
#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>

#include "docfiles/DocLoad.h"
#include "foundation/ui/DlgButtons.h"
#include "document/DocView.h"
#include "document/Fields.h"
#include "foundation/Options.h"
#include "platform/CanvasRecorder.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrinting.h"
#include "shell/PrintJob.h"
#include "shell/ui/PrintDialog.h"
#include "shell/ui/PrintJobHost.h"
#include "shell/ui/PrinterProperties.h"
#include "foundation/UiServices.h"
#include "shell/ui/TwoSidedPrint.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/PdfTools.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/PaintPage.h"
#include "view/Pagination.h"
#include "document/Dispatcher.h"

namespace {

class PrintDialogTest : public shelluitest::MainFormFixture {
 protected:
  PrintDialogTest() {
    data.PageCount = data.AllPageCount = 15;
    data.CaretPage = 1;
    data.SectionPages = {{0, 4}, {5, 14}};
  }
  void Ok(TPrintDlg& d) {
    d.show();
    QTest::mouseClick(d.Buttons()->Buttons[0], Qt::LeftButton);
  }
  platform::TRecordingPrinting printing;
  TPrintOptions options;
  TPrintDialogData data;
};

TEST_F(PrintDialogTest, CaptionsAndTheLayoutRules) {
  options.Collate = false;
  TPrintDlg d(nullptr, data, printing, options);
  EXPECT_EQ(d.windowTitle(), "Print");
  EXPECT_EQ(d.AllPagesRadBtn->text(), "&All pages (15)");
  EXPECT_EQ(d.CurrentPageRadBtn->text(), "Curr&ent page (2)");
  EXPECT_EQ(d.PrinterCmbBx->currentText(), "Recorder");
  EXPECT_EQ(d.LayoutCmbBx->count(), 6);
  EXPECT_FALSE(d.SelectionRadBtn->isEnabled());
  // Several pages a side check and disable Collate; one page gives back the state before.
  d.LayoutCmbBx->setCurrentIndex(2);
  emit d.LayoutCmbBx->activated(2);
  EXPECT_TRUE(d.CollateChkBx->isChecked());
  EXPECT_FALSE(d.CollateChkBx->isEnabled());
  d.LayoutCmbBx->setCurrentIndex(0);
  emit d.LayoutCmbBx->activated(0);
  EXPECT_FALSE(d.CollateChkBx->isChecked());
  EXPECT_TRUE(d.CollateChkBx->isEnabled());
  // Booklets over "6 pages": "2 pages", two-sided checked and disabled; off again restores both.
  d.LayoutCmbBx->setCurrentIndex(3);
  emit d.LayoutCmbBx->activated(3);
  d.show();
  QTest::mouseClick(d.BookletsChkBx, Qt::LeftButton);
  EXPECT_EQ(d.LayoutCmbBx->currentText(), "2 pages");
  EXPECT_EQ(d.LayoutCmbBx->count(), 4);
  EXPECT_TRUE(d.TwoSidedChkBx->isChecked());
  EXPECT_FALSE(d.TwoSidedChkBx->isEnabled());
  EXPECT_EQ(d.LayoutLbl->text(), "Pages per s&heet side:");
  EXPECT_TRUE(d.BookletSizeCmbBx->isEnabled());
  EXPECT_EQ(d.BookletSizeCmbBx->currentText(), "Max");
  QTest::mouseClick(d.BookletsChkBx, Qt::LeftButton);
  EXPECT_EQ(d.LayoutCmbBx->currentText(), "6 pages");
  EXPECT_FALSE(d.TwoSidedChkBx->isChecked());
  EXPECT_TRUE(d.TwoSidedChkBx->isEnabled());
  EXPECT_EQ(d.LayoutLbl->text(), "Pages per s&heet:");
}

TEST_F(PrintDialogTest, TypedRangesAreCheckedOnOk) {
  TPrintDlg d(nullptr, data, printing, options);
  d.show();
  d.PagesEdt->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(d.PagesRadBtn->isChecked());
  for (const char* bad : {"5-3", "0", "3-", "16", "s3", "x"}) {
    presenter.Texts.clear();
    d.PagesEdt->setText(bad);
    Ok(d);
    EXPECT_EQ(presenter.Texts, (std::vector<AnsiString>{"Page range is invalid."})) << bad;
    EXPECT_EQ(d.ModalResult(), mrNone) << bad;
    EXPECT_TRUE(d.isVisible());
  }
  presenter.Texts.clear();
  d.PagesEdt->setText("1, 3;7-14,s1");
  d.FilterCmbBx->setCurrentIndex(1);
  d.CopiesEdt->setValue(3);
  Ok(d);
  EXPECT_TRUE(presenter.Texts.empty());
  EXPECT_EQ(d.ModalResult(), mrOk);
  const std::vector<std::pair<std::int32_t, std::int32_t>> ranges = {{0, 0}, {2, 2}, {6, 13}, {0, 4}};
  EXPECT_EQ(data.Request.Ranges, ranges);
  EXPECT_EQ(data.Request.Filter, print::TPageFilter::Odd);
  EXPECT_EQ(data.Request.Copies, 3);
  EXPECT_EQ(data.Request.Printer, "Recorder");
}

TEST_F(PrintDialogTest, APrinterMetForTheFirstTimeGetsItsTwoSidedProfile) {
  TPrintDlg d(nullptr, data, printing, options);
  int wizards = 0;
  d.RunTwoSidedWizard = [&](print::TDuplexProfile& p, const std::string& printer) {
    ++wizards;
    EXPECT_EQ(printer, "Recorder");
    p.FeedMode = 2;
    return true;
  };
  d.TwoSidedChkBx->setChecked(true);
  Ok(d);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_TRUE(presenter.Texts[0].starts_with("The Two-Sided Printing options are printer-dependent. These have not "
                                             "been defined for \"Recorder\" yet."));
  EXPECT_EQ(wizards, 1);
  EXPECT_EQ(options.PrnDuplexInfoEx, "Recorder||002");
  EXPECT_TRUE(options.TwoSided);
  EXPECT_EQ(data.Request.Profile.FeedMode, 2);
  // Known now: no question the second time.
  TPrintDlg again(nullptr, data, printing, options);
  EXPECT_TRUE(again.TwoSidedChkBx->isChecked());
  Ok(again);
  EXPECT_EQ(wizards, 1);
  EXPECT_EQ(again.ModalResult(), mrOk);
}

TEST_F(PrintDialogTest, PrintToFileAsksForTheFileAndConfirmingNeedsNoClick) {
  TPrintDlg d(nullptr, data, printing, options);
  d.ChooseOutputFile = [](std::string& name) {
    name = "/chosen/out.pdf";
    return true;
  };
  d.PrintToFileChkBx->setChecked(true);
  Ok(d);
  EXPECT_EQ(data.Request.OutputFile, "/chosen/out.pdf");
  EXPECT_TRUE(ShowPrintDialog(data, printing, options, true));
  EXPECT_TRUE(data.Request.OutputFile.empty());
}

// Help asks for the dialog's topic (nothing shows while there is no help to show: no box), the
// printer's properties show its paper and sources and give the choice back to the dialog, and
// the paper source chosen goes with the request.
TEST_F(PrintDialogTest, HelpPropertiesAndThePaperSource) {
  struct TPaperPrinting : platform::TRecordingPrinting {
    std::vector<std::pair<int, int>> PaperSizes(const std::string&) override {
      return {{2159, 2794}, {2100, 2970}, {1000, 1000}};
    }
  } paperPrinting;
  TPrintDlg d(nullptr, data, paperPrinting, options);
  d.show();
  QTest::mouseClick(d.HelpBtn, Qt::LeftButton);
  QTest::keyClick(&d, Qt::Key_F1);
  EXPECT_TRUE(presenter.Texts.empty());
  EXPECT_TRUE(d.isVisible());
  struct THelp : IUiServices {
    void ShowHelpTopic(std::int32_t context) override { topics.push_back(context); }
    std::vector<std::int32_t> topics;
  } help;
  {
    platform::TScopedService<IUiServices> scope(UiServicesSlot, help);
    QTest::mouseClick(d.HelpBtn, Qt::LeftButton);
    QTest::keyClick(&d, Qt::Key_F1);
  }
  EXPECT_EQ(help.topics, (std::vector<std::int32_t>{4100, 4100}));

  ASSERT_EQ(d.PaperSourceCmbBx->count(), 3);
  EXPECT_EQ(d.PaperSourceCmbBx->itemText(1), "Tray 1");
  const int a4 = PredefinedPaperOf({2100, 2970});
  ASSERT_GE(a4, 0);
  int shown = 0;
  d.RunPrinterProperties = [&](TPrinterPropertiesDlg& p) {
    ++shown;
    EXPECT_EQ(p.windowTitle(), "Properties of Recorder");
    EXPECT_EQ(p.PaperCmbBx->count(), 4);
    EXPECT_EQ(p.PaperCmbBx->currentIndex(), shown == 1 ? 0 : 2);
    EXPECT_EQ(p.PaperCmbBx->itemText(3), "100 x 100 mm");
    EXPECT_EQ(p.SourceCmbBx->count(), 3);
    p.PaperCmbBx->setCurrentIndex(2);
    p.SourceCmbBx->setCurrentIndex(2);
    return true;
  };
  QTest::mouseClick(d.PropertiesBtn, Qt::LeftButton);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(d.PaperCmbBx->currentIndex(), a4 + 1);
  EXPECT_EQ(d.PaperSourceCmbBx->currentText(), "Manual feed");
  // Opened again, it shows what the dialog holds.
  QTest::mouseClick(d.PropertiesBtn, Qt::LeftButton);
  EXPECT_EQ(shown, 2);
  Ok(d);
  EXPECT_EQ(d.ModalResult(), mrOk);
  EXPECT_EQ(data.Request.PaperSource, "Manual feed");
  EXPECT_EQ(data.Request.ActualPaper, a4 + 1);

  // A printer that offers neither paper nor sources says so and shows no properties.
  struct TBarePrinting : platform::TRecordingPrinting {
    std::vector<std::string> PaperSources(const std::string&) override { return {}; }
  } bare;
  TPrintDlg plain(nullptr, data, bare, options);
  plain.RunPrinterProperties = [&](TPrinterPropertiesDlg&) { return ++shown > 0; };
  plain.show();
  EXPECT_FALSE(plain.PaperSourceCmbBx->isEnabled());
  QTest::mouseClick(plain.PropertiesBtn, Qt::LeftButton);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(presenter.Texts,
            (std::vector<AnsiString>{"The printer \"Recorder\" has no paper or paper source settings to show."}));
  Ok(plain);
  EXPECT_EQ(data.Request.PaperSource, "");
}

TEST_F(PrintDialogTest, TheWizardWalksItsPages) {
  TTwoSidePrnOptFrm w(nullptr, {}, "Recorder");
  EXPECT_EQ(w.windowTitle(), "Two-sided Printing Options for \"Recorder\"");
  EXPECT_TRUE(w.NonDuplexRadBtn->isChecked());
  EXPECT_TRUE(w.PrintsToBtmRadBtn->isChecked());
  EXPECT_TRUE(w.OutputTopBlankRadBtn->isChecked());
  EXPECT_FALSE(w.BackBtn->isEnabled());
  EXPECT_EQ(w.NextBtn->text(), "&Next >");
  w.show();
  QTest::mouseClick(w.DuplexRadBtn, Qt::LeftButton);
  QTest::mouseClick(w.NextBtn, Qt::LeftButton);
  EXPECT_EQ(w.PageCtrl->currentWidget(), w.DuplexTabSheet);
  EXPECT_EQ(w.NextBtn->text(), "OK");
  EXPECT_TRUE(w.MainLbl->text().startsWith("Duplex printers allow"));
  QTest::mouseClick(w.BackBtn, Qt::LeftButton);
  QTest::mouseClick(w.NonDuplexRadBtn, Qt::LeftButton);
  QTest::mouseClick(w.NextBtn, Qt::LeftButton);
  EXPECT_EQ(w.PageCtrl->currentWidget(), w.NonDuplexTabSheet1);
  QTest::mouseClick(w.PrintsToTopRadBtn, Qt::LeftButton);
  QTest::mouseClick(w.NextBtn, Qt::LeftButton);
  EXPECT_EQ(w.PageCtrl->currentWidget(), w.NonDuplexTabSheet2);
  QTest::mouseClick(w.BackBtn, Qt::LeftButton);
  EXPECT_EQ(w.PageCtrl->currentWidget(), w.NonDuplexTabSheet1);
  QTest::mouseClick(w.NextBtn, Qt::LeftButton);
  QTest::mouseClick(w.OutputTopPrintedRadBtn, Qt::LeftButton);
  QTest::mouseClick(w.NextBtn, Qt::LeftButton);
  EXPECT_EQ(w.result(), mrOk);
  EXPECT_EQ(w.Profile, (print::TDuplexProfile{0, 0, 3}));
}

TEST_F(PrintDialogTest, TheSidePromptSpeaksOfTheSheetOrThePages) {
  TTwoSidePrintFrm one(nullptr, "Recorder", 1, 1, {0, 0, 1});
  EXPECT_EQ(one.windowTitle(), "Two-Sided Printing (Recorder)");
  EXPECT_EQ(one.PageCtrl->currentIndex(), 1);
  EXPECT_EQ(one.Step2Lbl->text(), "When printing of the first side is complete, please move the sheet of paper back "
                                  "into the input tray with the blank side facing UP, then click OK.");
  TTwoSidePrintFrm three(nullptr, "Recorder", 3, 0, {0, 0, 0});
  EXPECT_EQ(three.PageCtrl->currentIndex(), 0);
  EXPECT_EQ(three.Step1Lbl->text(),
            "Please place 3 blank paper sheet(s) in the input tray of your printer, then click OK.");
  EXPECT_EQ(three.Step2Lbl->text(), "When printing of the 3 page(s) is complete, please move the stack of printed "
                                    "pages back into the input tray with the blank side facing DOWN, then click OK.");
}

// A print device that hands every call on to another but offers no page canvas (it takes
// bitmaps only); tests override the calls they watch.
class TForwardingDevice : public platform::IPrintDevice {
 public:
  explicit TForwardingDevice(std::unique_ptr<platform::IPrintDevice> inner) : inner_(std::move(inner)) {}
  platform::TDeviceCaps Caps() const override { return inner_->Caps(); }
  bool Reset(const platform::TPrinterSettings& s) override { return inner_->Reset(s); }
  bool StartDoc(const std::string& name) override { return inner_->StartDoc(name); }
  bool StartPage() override { return inner_->StartPage(); }
  bool EndPage() override { return inner_->EndPage(); }
  bool EndDoc() override { return inner_->EndDoc(); }
  void StretchBitmap(const TRect& t, const TBitmap& b) override { inner_->StretchBitmap(t, b); }
  void InvertRect(const TRect& r) override { inner_->InvertRect(r); }

 protected:
  std::unique_ptr<platform::IPrintDevice> inner_;
};

// A printer whose pages are recording canvases: the text painted on each printed page.
class TTextPrinting : public platform::TRecordingPrinting {
 public:
  std::unique_ptr<platform::IPrintDevice> CreateDevice(const platform::TPrinterSettings& s) override {
    class TDevice : public TForwardingDevice {
     public:
      TDevice(std::unique_ptr<platform::IPrintDevice> inner, TTextPrinting& owner)
          : TForwardingDevice(std::move(inner)), owner_(owner) {}
      bool StartPage() override {
        owner_.Pages.emplace_back();
        return inner_->StartPage();
      }
      bool EndPage() override {
        Collect();
        if (owner_.OnEndPage) owner_.OnEndPage();
        return inner_->EndPage();
      }
      platform::TCanvas* PageCanvas(const TRect&, int width, int height, bool) override {
        Collect();
        canvas_ = std::make_unique<platform::TRecordingCanvas>(width, height);
        return canvas_.get();
      }

     private:
      void Collect() {
        if (canvas_ == nullptr) return;
        for (const platform::TCanvasCall& call : canvas_->Calls)
          if (call.Kind == platform::TCanvasCallKind::Text)
            for (const char16_t c : call.Text) owner_.Pages.back() += static_cast<char>(c < 128 ? c : '?');
        canvas_.reset();
      }
      TTextPrinting& owner_;
      std::unique_ptr<platform::TRecordingCanvas> canvas_;
    };
    return std::make_unique<TDevice>(TRecordingPrinting::CreateDevice(s), *this);
  }
  std::vector<std::string> Pages;
  std::function<void()> OnEndPage;
};

// The Selection choice prints the selected text alone, on pages of its own, not the pages the
// selection falls on.
TEST_F(PrintDialogTest, TheSelectionPrintsAlone) {
  TDoc* doc = Open("print-three-pages.rtf", "three.rtf");
  ASSERT_NE(doc, nullptr);
  view::CompletePagination(*doc);
  ASSERT_EQ(view::PageCount(*doc), 3);
  const std::int32_t second = doc->StoryStart(stMain) + 1;
  doc->SetSelection(second, 7, second, 14, 2);
  ASSERT_TRUE(doc->HasSelection());
  TTextPrinting printer;
  print::IPrintJobHost host;
  print::TPrintRequest request;
  request.Printer = "Recorder";
  EXPECT_EQ(print::RunSelectionPrintJob(*doc, request, printer, host), print::TPrintResult::Printed);
  EXPECT_EQ(printer.Pages, std::vector<std::string>{"page of"});
  EXPECT_TRUE(std::any_of(printer.Calls.begin(), printer.Calls.end(),
                          [](const std::string& c) { return c == "StartDoc three.rtf"; }));
  // The document itself is as it was.
  EXPECT_EQ(view::PageCount(*doc), 3);
  EXPECT_TRUE(doc->HasSelection());
  EXPECT_TRUE(presenter.Texts.empty());
}

// While the job prints, the main window takes no input and its status bar says "Printing..."
// with a bar of 25 steps that follows the pages printed and never goes back.
TEST_F(PrintDialogTest, TheStatusBarShowsTheProgress) {
  TPrintJobHost host(form.get());
  host.StartProgress(3);
  EXPECT_EQ(host.ProgressText(), "Printing...");
  EXPECT_EQ(host.ProgressStep(), 0);
  ASSERT_NE(form->findChild<QStatusBar*>(), nullptr);
  host.StepProgress(1);
  EXPECT_EQ(host.ProgressStep(), 8);
  host.StepProgress(0);
  EXPECT_EQ(host.ProgressStep(), 8);
  host.EndProgress();
  EXPECT_EQ(host.ProgressText(), "");
  EXPECT_EQ(host.ProgressStep(), -1);
  // The window had no status bar: none is left showing.
  const QStatusBar* left = form->findChild<QStatusBar*>();
  EXPECT_TRUE(left == nullptr || left->isHidden());

  TDoc* doc = Open("print-three-pages.rtf", "three.rtf");
  ASSERT_NE(doc, nullptr);
  TTextPrinting printer;
  std::vector<int> steps;
  std::vector<bool> enabled;
  printer.OnEndPage = [&] {
    steps.push_back(host.ProgressStep());
    enabled.push_back(form->isEnabled());
    EXPECT_EQ(host.ProgressText(), "Printing...");
  };
  print::TPrintRequest request;
  request.Printer = "Recorder";
  EXPECT_EQ(print::RunPrintJob(*doc, request, printer, host), print::TPrintResult::Printed);
  EXPECT_EQ(steps, (std::vector<int>{8, 17, 25}));
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(host.ProgressStep(), -1);
}

using testsupport::HasTool;
using testsupport::PdfPageText;
using testsupport::ReadPdfInfo;
using testsupport::TPdfInfo;

// The text of each page of print-three-pages.rtf.
const char* const ThreePageTexts[] = {"First page of three.", "Second page of three.", "Third page of three."};


// Laid out on the fonts the PDF is drawn with, as in the program.
// The first page of a PDF rasterised with pdftoppm at the size the page is painted at on the
// screen at the resolution the job paints pages at: the count of the pixels the painted page
// inks and of those the paper has not within a pixel of it (antialiased edges may differ).
// The first page of a PDF as pdftoppm rasterises it at w x h pixels; a null image when it fails.
QImage RasterPage(const std::string& pdf, const std::string& png, int w, int h) {
  QProcess raster;
  raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("1"), QStringLiteral("-scale-to-x"), QString::number(w),
                                            QStringLiteral("-scale-to-y"), QString::number(h), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), QString::fromStdString(pdf),
                                            QString::fromStdString(png)});
  if (!raster.waitForFinished(testsupport::EventWaitCapMs)) return {};
  return QImage(QString::fromStdString(png + ".png"));
}

struct TRasterDifference {
  int Inked = 0, Differing = 0;
};
TRasterDifference CompareFirstPage(TDoc& d, const std::string& out, const std::string& png) {
  TRasterDifference result;
  TFlagScope quiet(d, dsNoWindowUpdates, true);
  TFlagScope rendering(d, dsRendering, true);
  const std::int32_t zoom = d.Zoom;
  d.SetZoom(static_cast<std::int32_t>(print::MaxPagePaintDpi * 100.0 / d.ScreenDpi + 0.5));
  const TPageSetup& ps = d.Sections.front()->PageSetup;
  const int w = d.TwipsToPixelsX(ps.PageWidth), h = d.TwipsToPixelsY(ps.PageHeight);
  platform::TQtCanvas screen(w, h);
  view::DrawPage(*view::Pages(d)[0], screen, 0, NotSet, 0);
  d.SetZoom(zoom);
  const QImage paper = RasterPage(out, png, w, h);
  if (paper.size() != QSize(w, h)) return {0, -1};
  const QImage& painted = screen.Image();
  // A pixel matches when the paper has one of its colour within a pixel of it (the printer's
  // edge may fall a pixel off).
  const auto near = [](QRgb c, QRgb e) {
    return std::abs(qRed(c) - qRed(e)) <= 96 && std::abs(qGreen(c) - qGreen(e)) <= 96 &&
           std::abs(qBlue(c) - qBlue(e)) <= 96;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QRgb a = painted.pixel(x, y);
      if (qGray(a) < 128) ++result.Inked;
      bool found = near(a, paper.pixel(x, y));
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx)
          if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h) found = near(a, paper.pixel(x + dx, y + dy));
      if (!found) ++result.Differing;
    }
  return result;
}

class PdfPrintTest : public shelluitest::MainFormFixture {
 protected:
  PdfPrintTest() : MainFormFixture(true) {}
  platform::TQtCanvasScope canvases;
  platform::TQtPrinting printing;
  print::IPrintJobHost host;
};

TEST_F(PdfPrintTest, ADocumentPrintedIntoAPdf) {
  if (!HasTool("pdfinfo")) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  TDoc* doc = Open("print-three-pages.rtf", "three.rtf");
  ASSERT_NE(doc, nullptr);
  view::CompletePagination(*doc);
  ASSERT_EQ(view::PageCount(*doc), 3);
  const std::string out = home.Dir().File("three.pdf");
  print::TPrintRequest request;
  request.OutputFile = out;
  EXPECT_EQ(print::RunPrintJob(*doc, request, printing, host), print::TPrintResult::Printed);
  TPdfInfo info = ReadPdfInfo(out);
  EXPECT_EQ(info.Pages, 3);
  EXPECT_EQ(info.Size, "612 x 792");
  EXPECT_TRUE(presenter.Texts.empty());
  // The text is painted as text, each page's on its page, word for word.
  if (HasTool("pdftotext")) {
    for (int page = 1; page <= 3; ++page) EXPECT_EQ(PdfPageText(out, page), ThreePageTexts[page - 1]) << page;
  }
  // The PDF's first page rasterised is the page as the screen paints it at that resolution,
  // but for the edges of antialiased glyphs, whatever view the document is printed from: the
  // pages printed are the print layout's.
  if (HasTool("pdftoppm")) {
    const struct {
      std::uint8_t viewMode;
      bool preview;
    } views[] = {{vmPrintLayout, false}, {vmDraft, false}, {vmDraft, true}};
    for (const auto& v : views) {
      doc->SetViewMode(v.viewMode);
      if (v.preview) doc->SetPreviewMode(true);
      const std::string viewPdf = home.Dir().File("view.pdf");
      request.OutputFile = viewPdf;
      ASSERT_EQ(print::RunPrintJob(*doc, request, printing, host), print::TPrintResult::Printed);
      EXPECT_EQ(doc->ViewMode, v.preview ? vmPrintLayout : v.viewMode);
      if (v.preview) doc->SetPreviewMode(false);
      // The screen page of the print layout.
      const std::uint8_t mode = doc->ViewMode;
      doc->SetViewMode(vmPrintLayout);
      const TRasterDifference diff = CompareFirstPage(*doc, viewPdf, home.Dir().File("page1"));
      doc->SetViewMode(mode);
      EXPECT_GT(diff.Inked, 100) << int(v.viewMode) << v.preview;
      EXPECT_GE(diff.Differing, 0);
      EXPECT_LT(diff.Differing, diff.Inked / 50 + 10) << "of " << diff.Inked << " inked pixels, view " << int(v.viewMode)
                                                      << (v.preview ? " in preview" : "");
    }
    doc->SetViewMode(vmPrintLayout);
    request.OutputFile = out;
  }
  // Two pages a side: two sheets, landscape.
  request.Layout = 1;
  EXPECT_EQ(print::RunPrintJob(*doc, request, printing, host), print::TPrintResult::Printed);
  info = ReadPdfInfo(out);
  EXPECT_EQ(info.Pages, 2);
  EXPECT_EQ(info.Size, "792 x 612");
  // A folder that is not there: a message, and no file under the name.
  request.OutputFile = home.Dir().File("missing/out.pdf");
  EXPECT_EQ(print::RunPrintJob(*doc, request, printing, host), print::TPrintResult::Failed);
  EXPECT_FALSE(std::filesystem::exists(home.Dir().File("missing")));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "The file \"" + request.OutputFile + "\" could not be written.");
}

// Qt's printing whose devices take bitmaps only.
class TBitmapOnlyPrinting : public platform::TQtPrinting {
 public:
  std::unique_ptr<platform::IPrintDevice> CreateDevice(const platform::TPrinterSettings& s) override {
    std::unique_ptr<platform::IPrintDevice> inner = TQtPrinting::CreateDevice(s);
    return inner ? std::make_unique<TForwardingDevice>(std::move(inner)) : nullptr;
  }
};

// A landscape page beside a portrait one on a two-up sheet is turned onto its place as
// drawing that keeps its text, standing as the turned bitmap of the page stood.
TEST_F(PdfPrintTest, APageTurnedOnTheSheetKeepsItsText) {
  if (!HasTool("pdftotext") || !HasTool("pdftoppm")) GTEST_SKIP() << "pdftotext or pdftoppm (poppler-utils) is not installed";
  TDoc* doc = Open("print-turned-page.rtf", "turned.rtf");
  ASSERT_NE(doc, nullptr);
  view::CompletePagination(*doc);
  ASSERT_EQ(view::PageCount(*doc), 2);
  ASSERT_NE(doc->PageSetupSectionOfPage(1)->PageSetup.Landscape, 0);
  print::TPrintRequest request;
  request.Layout = 1;
  request.OutputFile = home.Dir().File("turned.pdf");
  ASSERT_EQ(print::RunPrintJob(*doc, request, printing, host), print::TPrintResult::Printed);
  EXPECT_EQ(ReadPdfInfo(request.OutputFile).Pages, 1);
  const std::string text = PdfPageText(request.OutputFile, 1);
  EXPECT_NE(text.find("Upright page."), std::string::npos) << text;
  EXPECT_NE(text.find("Turned page."), std::string::npos) << text;
  // The same sheet from bitmaps: the ink stands in the same places.
  TBitmapOnlyPrinting bitmaps;
  print::TPrintRequest viaBitmaps = request;
  viaBitmaps.OutputFile = home.Dir().File("turned-bitmaps.pdf");
  ASSERT_EQ(print::RunPrintJob(*doc, viaBitmaps, bitmaps, host), print::TPrintResult::Printed);
  EXPECT_EQ(PdfPageText(viaBitmaps.OutputFile, 1), "");
  const int w = 3 * 792, h = 3 * 612;
  const QImage vectors = RasterPage(request.OutputFile, home.Dir().File("vectors"), w, h);
  const QImage pixels = RasterPage(viaBitmaps.OutputFile, home.Dir().File("pixels"), w, h);
  ASSERT_EQ(vectors.size(), QSize(w, h));
  ASSERT_EQ(pixels.size(), QSize(w, h));
  // Ink of one within two pixels of ink of the other, both ways.
  const auto inkedNear = [](const QImage& image, int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (image.rect().contains(x + dx, y + dy) && qGray(image.pixel(x + dx, y + dy)) < 200) return true;
    return false;
  };
  int inked = 0, missing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      for (const auto& [a, b] : {std::pair{&vectors, &pixels}, std::pair{&pixels, &vectors}}) {
        if (qGray(a->pixel(x, y)) >= 100) continue;
        ++inked;
        if (!inkedNear(*b, x, y)) ++missing;
      }
    }
  EXPECT_GT(inked, 100);
  EXPECT_LT(missing, inked / 20 + 10) << "of " << inked << " inked pixels";
}

// The folder the cups-pdf backend writes into: the "Out" of its configuration, ${HOME} the
// account's home.
std::string CupsPdfFolder() {
  std::ifstream conf("/etc/cups/cups-pdf.conf");
  std::string line, out = "${HOME}/PDF";
  while (std::getline(conf, line))
    if (line.starts_with("Out ")) out = line.substr(4);
  const passwd* pw = ::getpwuid(::getuid());
  const std::string home = pw != nullptr ? pw->pw_dir : "";
  if (const std::size_t at = out.find("${HOME}"); at != std::string::npos) out.replace(at, 7, home);
  return out;
}

bool QueueReady(std::string& reason) {
  QProcess p;
  p.start(QStringLiteral("lpstat"), {QStringLiteral("-r")});
  if (!p.waitForStarted(testsupport::EventWaitCapMs) || !p.waitForFinished(testsupport::EventWaitCapMs)) {
    reason = "lpstat (cups-client) is not installed";
    return false;
  }
  if (!QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("is running"))) {
    reason = "the CUPS scheduler is not running (scripts/print-queue.sh starts it)";
    return false;
  }
  p.start(QStringLiteral("lpstat"), {QStringLiteral("-p"), QStringLiteral("QuorvellPDF")});
  if (!p.waitForFinished(testsupport::EventWaitCapMs) || p.exitCode() != 0) {
    reason = "there is no cups-pdf queue QuorvellPDF (scripts/print-queue.sh adds it)";
    return false;
  }
  return true;
}

// The program prints a three-page RTF to the cups-pdf queue from the command line and ends.
TEST_F(PdfPrintTest, TheCommandLinePrintsThroughACupsQueue) {
  std::string reason;
  if (!QueueReady(reason)) GTEST_SKIP() << "No PDF printer queue: " << reason;
  if (!HasTool("pdfinfo")) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  const std::string file = home.Copy("print-three-pages.rtf", "three-pages-cups.rtf");
  const std::filesystem::path folder = CupsPdfFolder();
  const auto ours = [&] {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(folder, error))
      if (e.path().filename().string().starts_with("three-pages-cups")) found.push_back(e.path());
    return found;
  };
  for (const auto& old : ours()) std::filesystem::remove(old);
  QProcess program;
  program.start(QStringLiteral(QV_QUORVELL), {QStringLiteral("-pt"), QString::fromStdString(file), QStringLiteral("QuorvellPDF")});
  ASSERT_TRUE(program.waitForFinished(testsupport::EventWaitCapMs)) << "the program did not end";
  EXPECT_EQ(program.exitCode(), 0);
  // The queue writes its file when the job has gone through its filters.
  std::filesystem::path pdf;
  ASSERT_TRUE(shelluitest::RunLoopUntil([&] {
    const auto found = ours();
    if (found.empty()) return false;
    pdf = found.front();
    return ReadPdfInfo(pdf.string()).Pages > 0;
  })) << "no PDF in " << folder;
  const TPdfInfo info = ReadPdfInfo(pdf.string());
  EXPECT_EQ(info.Pages, 3);
  EXPECT_EQ(info.Size, "612 x 792");
  // Each page reaches the queue as text; the queue's filters redraw the fonts as their own
  // Type 3 fonts under an encoding of their own, so the characters read back are not ours.
  if (HasTool("pdftotext")) {
    for (int page = 1; page <= 3; ++page) EXPECT_FALSE(PdfPageText(pdf.string(), page).empty()) << page;
  }
  std::filesystem::remove(pdf);
}

}  // namespace
