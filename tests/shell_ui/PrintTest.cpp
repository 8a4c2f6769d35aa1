// Printing on real widgets and real output: the Print dialog's rules (layouts and collating,
// booklets and two-sided printing, typed ranges, the printer's first two-sided profile), the
// two-sided wizard and side prompt, a document printed into a PDF through Qt's print support
// (read back with pdfinfo), and a print from the command line through a CUPS queue.
#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "docfiles/DocLoad.h"
#include "foundation/ui/DlgButtons.h"
#include "document/Fields.h"
#include "foundation/Options.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrinting.h"
#include "shell/PrintJob.h"
#include "shell/ui/PrintDialog.h"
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

using testsupport::HasTool;
using testsupport::PdfPageText;
using testsupport::ReadPdfInfo;
using testsupport::TPdfInfo;

class PdfPrintTest : public shelluitest::MainFormFixture {
 protected:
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
  // The text is painted as text, each page's on its page. The glyphs stand where the layout
  // put them, whose advances need not be the face's own, so pdftotext may read a gap inside a
  // word as a space: the letters are compared without the spaces.
  const auto letters = [](std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
  };
  const char* texts[] = {"First page of three.", "Second page of three.", "Third page of three."};
  if (HasTool("pdftotext")) {
    for (int page = 1; page <= 3; ++page) EXPECT_EQ(letters(PdfPageText(out, page)), letters(texts[page - 1])) << page;
  }
  // The PDF's first page rasterised at the size the page was painted at is the page as the
  // screen paints it at that resolution, but for the edges of antialiased glyphs.
  if (HasTool("pdftoppm")) {
    TDoc& d = *doc;
    TFlagScope quiet(d, dsNoWindowUpdates, true);
    TFlagScope rendering(d, dsRendering, true);
    const std::int32_t zoom = d.Zoom;
    d.SetZoom(static_cast<std::int32_t>(print::MaxPagePaintDpi * 100.0 / d.ScreenDpi + 0.5));
    const TPageSetup& ps = d.Sections.front()->PageSetup;
    const int w = d.TwipsToPixelsX(ps.PageWidth), h = d.TwipsToPixelsY(ps.PageHeight);
    platform::TQtCanvas screen(w, h);
    view::DrawPage(*view::Pages(d)[0], screen, 0, NotSet, 0);
    d.SetZoom(zoom);
    QProcess raster;
    const std::string png = home.Dir().File("page1");
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("1"), QStringLiteral("-scale-to-x"), QString::number(w),
                                              QStringLiteral("-scale-to-y"), QString::number(h), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), QString::fromStdString(out),
                                              QString::fromStdString(png)});
    ASSERT_TRUE(raster.waitForFinished(testsupport::EventWaitCapMs));
    const QImage paper(QString::fromStdString(png + ".png"));
    ASSERT_EQ(paper.size(), QSize(w, h));
    const QImage& painted = screen.Image();
    int differing = 0, inked = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const QRgb a = painted.pixel(x, y), b = paper.pixel(x, y);
        if (qGray(a) < 128) ++inked;
        // A pixel matches when the paper has one of its colour within a pixel of it (the
        // printer's edge may fall a pixel off).
        const auto near = [](QRgb c, QRgb d) {
          return std::abs(qRed(c) - qRed(d)) <= 96 && std::abs(qGreen(c) - qGreen(d)) <= 96 &&
                 std::abs(qBlue(c) - qBlue(d)) <= 96;
        };
        bool found = near(a, b);
        for (int dy = -1; dy <= 1 && !found; ++dy)
          for (int dx = -1; dx <= 1 && !found; ++dx)
            if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h) found = near(a, paper.pixel(x + dx, y + dy));
        if (!found) ++differing;
      }
    EXPECT_GT(inked, 100);
    EXPECT_LT(differing, inked / 50 + 10) << "of " << inked << " inked pixels";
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
  std::filesystem::remove(pdf);
}

}  // namespace
