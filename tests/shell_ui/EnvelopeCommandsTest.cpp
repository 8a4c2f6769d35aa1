// File > Envelopes as a person uses it: the dialog's texts, sizes and checks, an envelope added
// to a letter (undone as one step), and envelopes printed through the PDF printer with the
// delivery address where the options place it.
#include <QApplication>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <sstream>

#include "dialogs/EnvelopeDialog.h"
#include "foundation/ui/DlgButtons.h"
#include "document/Envelope.h"
#include "document/Section.h"
#include "foundation/Options.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrinting.h"
#include "shell/Envelopes.h"
#include "shell/PrintJob.h"
#include "shell/ui/EnvelopeCommands.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/PdfTools.h"
#include "view/Pagination.h"

namespace {

using namespace shelluitest;
using testsupport::HasTool;

class EnvelopeCommandsTest : public shelluitest::MainFormFixture {
 protected:
  EnvelopeCommandsTest() : MainFormFixture(true) {
    Options()->Internal.Envelopes = TEnvelopeOptions{};
    EnvelopeCommandHooks() = {};
    ForgetEnvelopePrinter();
  }
  ~EnvelopeCommandsTest() override {
    EnvelopeCommandHooks() = {};
    ForgetEnvelopePrinter();
  }
  static void SetUpTestSuite() {
    resources::RegisterProgramResources();
    RegisterFormats();
  }
  // The PDF printer, whatever printers the machine has: it names no paper of its own, so an
  // envelope printed into a file is its own sheet.
  class TPaperlessPrinting : public platform::TQtPrinting {
   public:
    std::vector<std::pair<int, int>> PaperSizes(const std::string&) override { return {}; }
  };
  TEditingBodiesScope editingBodies;
  platform::TQtCanvasScope canvases;
  TPaperlessPrinting printing;
  platform::TScopedService<platform::IPrinting> printingScope{platform::PrintingSlot, printing};
};

// A word's box on a page as pdftotext -bbox gives it, in points.
struct TWordBox {
  double XMin = -1, YMin = -1, XMax = -1, YMax = -1;
};
TWordBox WordBox(const std::string& pdf, int page, const std::string& word) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                        QStringLiteral("-l"), QString::number(page), QString::fromStdString(pdf),
                                        QStringLiteral("-")});
  TWordBox box;
  if (!p.waitForFinished(testsupport::EventWaitCapMs)) return box;
  std::istringstream lines(QString::fromUtf8(p.readAllStandardOutput()).toStdString());
  for (std::string line; std::getline(lines, line);) {
    const std::string tail = ">" + word + "</word>";
    if (line.find("<word") == std::string::npos || line.find(tail) == std::string::npos) continue;
    std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &box.XMin, &box.YMin,
                &box.XMax, &box.YMax);
    break;
  }
  return box;
}

void SetMemo(QPlainTextEdit* memo, const char* text) { memo->setPlainText(QString::fromUtf8(text)); }

TEST_F(EnvelopeCommandsTest, TheDialogSizesAndChecks) {
  TEnvelopeOptions& options = Options()->Internal.Envelopes;
  bool shown = false;
  testsupport::WhenModalShown<TEnvelopeForm>([&](TEnvelopeForm& form) {
    shown = true;
    EXPECT_EQ(form.windowTitle(), "Envelopes");
    EXPECT_TRUE(form.AddresseeRadBtn1->isChecked());
    EXPECT_FALSE(form.AddresseeRadBtn3->isEnabled());  // no document with envelopes
    EXPECT_EQ(form.PrintBtn->text(), "Print");
    EXPECT_EQ(form.AddToDocBtn->text(), "&Add to Document");
    // The default 9360 x 5220 is the 6 3/4 envelope; the #10 envelope sets its sides.
    EXPECT_EQ(form.SizeCmbBx->findText("custom"), -1);
    const int ten = form.SizeCmbBx->findData(14);  // the #10 envelope
    ASSERT_GE(ten, 0);
    form.SizeCmbBx->setCurrentIndex(ten);
    emit form.SizeCmbBx->activated(ten);
    EXPECT_EQ(options.Width, 13680);
    EXPECT_EQ(options.Height, 5940);
    // A size of its own adds "custom"; a listed size takes it away again.
    form.WidthUpDnEdt->setText(QString::fromStdString(form.WidthUpDnEdt->FormatValue(TwipsToUserUnits(10000))));
    EXPECT_NEAR(options.Width, 10000, 10);
    EXPECT_GE(form.SizeCmbBx->findText("custom"), 0);
    emit form.SizeCmbBx->activated(form.SizeCmbBx->findData(18));
    EXPECT_EQ(form.SizeCmbBx->findText("custom"), -1);
    // The position labels show the length.
    EXPECT_TRUE(form.PositionLbls[0]->text().startsWith("of width ("));
    // The checks before printing.
    QTest::mouseClick(form.PrintBtn, Qt::LeftButton);
    ASSERT_EQ(presenter.Texts.size(), 1u);
    EXPECT_EQ(presenter.Texts[0], "Please specify delivery address.");
    SetMemo(form.DelivAddrMemo, "Ann Lee\n1 Main St");
    QTest::mouseClick(form.PrintBtn, Qt::LeftButton);
    ASSERT_EQ(presenter.Texts.size(), 2u);
    EXPECT_EQ(presenter.Texts[1], "Please specify return address, or check the \"Omit\" box.");
    // Omit makes the return memo read-only; a feed picture chooses the feed method.
    form.OmitChkBx->click();
    EXPECT_TRUE(options.OmitRetAddr);
    EXPECT_TRUE(form.RetAddrMemo->isReadOnly());
    QTest::mouseClick(form.FeedLstBxs[2], Qt::LeftButton);
    EXPECT_EQ(options.FeedMethod, 2);
    form.FaceUpRadBtn->click();
    EXPECT_TRUE(options.FeedFace);
    SetMemo(form.RetAddrMemo, "Me\nHere");
    QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
  });
  ShowEnvelopesDialog();
  EXPECT_TRUE(shown);
  EXPECT_EQ(options.RetAddr, "Me||Here");
}

TEST_F(EnvelopeCommandsTest, AnEnvelopeAddedToALetterPrintsAtItsPlace) {
  TDoc* doc = Open("print-three-pages.rtf", "letter.rtf");
  ASSERT_NE(doc, nullptr);
  view::CompletePagination(*doc);
  const std::int32_t letterPages = view::PageCount(*doc);
  Options()->Internal.Envelopes.RetAddr = "Quentin Sender||7 Return Road";
  testsupport::WhenModalShown<TEnvelopeForm>([&](TEnvelopeForm& form) {
    EXPECT_EQ(form.RetAddrMemo->toPlainText(), "Quentin Sender\n7 Return Road");
    SetMemo(form.DelivAddrMemo, "Zelda Addressee\n12 Delivery Lane\n\n");
    QTest::mouseClick(form.AddToDocBtn, Qt::LeftButton);
  });
  const std::int32_t undo = doc->UndoIndex;
  ShowEnvelopesDialog();
  EXPECT_EQ(doc->UndoIndex, undo + 1);
  doc->UpdateSectionIndex();
  const TSection& envelope = *doc->Sections.back();
  EXPECT_EQ(envelope.PageSetup.PageWidth, 9360);
  EXPECT_EQ(envelope.PageSetup.PageHeight, 5220);
  view::CompletePagination(*doc);
  ASSERT_EQ(view::PageCount(*doc), letterPages + 1);
  EXPECT_EQ(CountEnvelopePages(*doc), 1);
  // With envelope pages at the end the dialog opens on them, the caret moved there.
  doc->SetCaret(0, 0, 0, 0);
  bool onEnvelopes = false;
  testsupport::WhenModalShown<TEnvelopeForm>([&](TEnvelopeForm& form) {
    onEnvelopes = form.AddresseeRadBtn3->isChecked();
    EXPECT_TRUE(form.AddToDocBtn->isHidden());
    EXPECT_TRUE(form.OptionsGrp->isHidden());
    QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
  });
  ShowEnvelopesDialog();
  EXPECT_TRUE(onEnvelopes);
  EXPECT_EQ(doc->Caret.Par, doc->StoryEnd(stMain));

  if (!HasTool("pdfinfo") || !HasTool("pdftotext")) GTEST_SKIP() << "poppler-utils are not installed";
  const std::string pdf = home.Dir().File("letter.pdf");
  print::TPrintRequest request;
  request.OutputFile = pdf;
  print::IPrintJobHost host;
  ASSERT_EQ(print::RunPrintJob(*doc, request, printing, host), print::TPrintResult::Printed);
  const testsupport::TPdfInfo info = testsupport::ReadPdfInfo(pdf);
  ASSERT_EQ(info.Pages, letterPages + 1);
  QProcess sizes;
  sizes.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(info.Pages), QStringLiteral("-l"),
                                          QString::number(info.Pages), QString::fromStdString(pdf)});
  ASSERT_TRUE(sizes.waitForFinished(testsupport::EventWaitCapMs));
  // 9360 x 5220 twips are 468 x 261 points.
  EXPECT_NE(QString::fromUtf8(sizes.readAllStandardOutput()).indexOf("468 x 261"), -1);
  // The delivery address starts at 40 % of the width, below half the height less the return
  // block; the return address at 10 % from the left and top.
  const TWordBox zelda = WordBox(pdf, info.Pages, "Zelda");
  EXPECT_NEAR(zelda.XMin, 468 * 0.4, 1.5);
  EXPECT_GT(zelda.YMin, 261 * 0.4);
  EXPECT_LT(zelda.YMin, 261 * 0.55);
  const TWordBox quentin = WordBox(pdf, info.Pages, "Quentin");
  EXPECT_NEAR(quentin.XMin, 468 * 0.1, 1.5);
  EXPECT_NEAR(quentin.YMin, 261 * 0.1, 4);
  // The letter's pages hold no envelope.
  EXPECT_EQ(WordBox(pdf, 1, "Zelda").XMin, -1);

  doc->Undo(true);
  view::CompletePagination(*doc);
  EXPECT_EQ(view::PageCount(*doc), letterPages);
}

TEST_F(EnvelopeCommandsTest, PrintedFromTheDialogIntoAPdf) {
  if (!HasTool("pdfinfo") || !HasTool("pdftotext")) GTEST_SKIP() << "poppler-utils are not installed";
  const std::string pdf = home.Dir().File("envelope.pdf");
  EnvelopeCommandHooks().ChoosePdfFile = [&](std::string& name) {
    name = pdf;
    return true;
  };
  Options()->Internal.Envelopes.OmitRetAddr = true;
  bool printed = false;
  testsupport::WhenModalShown<TEnvelopeForm>([&](TEnvelopeForm& form) {
    SetMemo(form.DelivAddrMemo, "Zelda Addressee\n12 Delivery Lane");
    testsupport::WhenModalShown<TPrintEnvelopesForm>([&](TPrintEnvelopesForm& print) {
      printed = true;
      EXPECT_EQ(print.windowTitle(), "Print Envelopes");
      EXPECT_EQ(print.CopiesEdt->value(), 1);
      print.PrintToFileChkBx->setChecked(true);
      print.Buttons()->Buttons[0]->Click();
    });
    QTest::mouseClick(form.PrintBtn, Qt::LeftButton);
  });
  ShowEnvelopesDialog();
  ASSERT_TRUE(printed);
  const testsupport::TPdfInfo info = testsupport::ReadPdfInfo(pdf);
  EXPECT_EQ(info.Pages, 1);
  EXPECT_EQ(info.Size, "468 x 261");
  // Without a return address the delivery block starts at half the height.
  const TWordBox zelda = WordBox(pdf, 1, "Zelda");
  EXPECT_NEAR(zelda.XMin, 468 * 0.4, 1.5);
  EXPECT_NEAR(zelda.YMin, 261 * 0.5, 4);
}

// Printers by name, the first the default.
class TNamedPrinters : public platform::IPrinting {
 public:
  explicit TNamedPrinters(std::vector<std::string> names) : names_(std::move(names)) {}
  std::vector<std::string> Printers() override { return names_; }
  std::string DefaultPrinter() override { return names_.empty() ? std::string() : names_.front(); }

 private:
  std::vector<std::string> names_;
};

// The envelope print dialog offers the printer, "Print to file" and "Collate" of the last
// envelopes printed again (the copies start at 1); once that printer is gone it comes with the
// default printer.
TEST_F(EnvelopeCommandsTest, ThePrintDialogOffersTheLastPrinterAgain) {
  TNamedPrinters two({"Alpha", "Beta"});
  auto choose = [](std::string& name) {
    name = "/tmp/never-written.pdf";
    return true;
  };
  print::TPrintRequest request;
  testsupport::WhenModalShown<TPrintEnvelopesForm>([&](TPrintEnvelopesForm& form) {
    EXPECT_EQ(form.PrinterCmbBx->currentText(), "Alpha");
    EXPECT_FALSE(form.PrintToFileChkBx->isChecked());
    form.PrinterCmbBx->setCurrentIndex(1);
    form.PrintToFileChkBx->setChecked(true);
    form.CollateChkBx->setChecked(false);
    form.CopiesEdt->setValue(3);
    form.Buttons()->Buttons[0]->Click();
  });
  ASSERT_TRUE(ExecutePrintEnvelopesDialog(request, two, choose));
  EXPECT_EQ(request.Printer, "Beta");
  EXPECT_EQ(request.Copies, 3);
  EXPECT_FALSE(request.Collate);
  EXPECT_EQ(request.OutputFile, "/tmp/never-written.pdf");

  // A cancelled dialog changes nothing of what is remembered.
  for (int round = 0; round < 2; ++round) {
    bool shown = false;
    testsupport::WhenModalShown<TPrintEnvelopesForm>([&](TPrintEnvelopesForm& form) {
      shown = true;
      EXPECT_EQ(form.PrinterCmbBx->currentText(), "Beta");
      EXPECT_TRUE(form.PrintToFileChkBx->isChecked());
      EXPECT_FALSE(form.CollateChkBx->isChecked());
      EXPECT_EQ(form.CopiesEdt->value(), 1);
      form.Buttons()->Buttons[1]->Click();
    });
    EXPECT_FALSE(ExecutePrintEnvelopesDialog(request, two, choose));
    EXPECT_TRUE(shown);
  }

  // Beta is gone: the default printer, nothing remembered.
  TNamedPrinters other({"Gamma"});
  testsupport::WhenModalShown<TPrintEnvelopesForm>([&](TPrintEnvelopesForm& form) {
    EXPECT_EQ(form.PrinterCmbBx->currentText(), "Gamma");
    EXPECT_FALSE(form.PrintToFileChkBx->isChecked());
    EXPECT_TRUE(form.CollateChkBx->isChecked());
    form.Buttons()->Buttons[0]->Click();
  });
  ASSERT_TRUE(ExecutePrintEnvelopesDialog(request, other, choose));
  EXPECT_EQ(request.Printer, "Gamma");
  EXPECT_TRUE(request.OutputFile.empty());
}

// The PDF printer as a printer whose only paper is A4.
class TA4Printing : public platform::TQtPrinting {
 public:
  std::vector<std::pair<int, int>> PaperSizes(const std::string&) override { return {{2100, 2970}}; }
};

// How the envelope enters the printer moves it on the paper: lying across an upright A4 sheet
// at the left, centre or right; along a turned sheet at its top, middle or bottom by the face.
TEST_F(EnvelopeCommandsTest, TheFeedPlacesTheEnvelopeOnThePaper) {
  if (!HasTool("pdfinfo") || !HasTool("pdftotext")) GTEST_SKIP() << "poppler-utils are not installed";
  TA4Printing a4;
  TEnvelopeJob job;
  job.Deliveries = {"Zelda Addressee\r\n12 Delivery Lane"};
  job.OmitReturn = true;
  // The envelope is 468 x 261 points, A4 595.3 x 841.9; the address starts at (187.2, 130.5)
  // of the envelope.
  struct TCase {
    int Method;
    bool FaceUp;
    const char* Size;
    double X, Y;
  };
  const TCase cases[] = {
      {0, false, "595 x 842", 187.2, 130.5},  {1, false, "595 x 842", 250.8, 130.5},
      {2, false, "595 x 842", 314.5, 130.5},  {3, true, "842 x 595", 187.2, 464.8},
      {3, false, "842 x 595", 187.2, 130.5},  {4, false, "842 x 595", 187.2, 297.6},
      {5, false, "842 x 595", 187.2, 464.8},  {5, true, "842 x 595", 187.2, 130.5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "feed method " << c.Method << (c.FaceUp ? " face up" : " face down"));
    Options()->Internal.Envelopes.FeedMethod = static_cast<std::uint8_t>(c.Method);
    Options()->Internal.Envelopes.FeedFace = c.FaceUp;
    const std::string pdf = home.Dir().File("feed" + std::to_string(c.Method) + (c.FaceUp ? "u" : "d") + ".pdf");
    print::TPrintRequest request;
    request.OutputFile = pdf;
    print::IPrintJobHost host;
    ASSERT_EQ(PrintEnvelopes(job, request, a4, host), print::TPrintResult::Printed);
    const testsupport::TPdfInfo info = testsupport::ReadPdfInfo(pdf);
    EXPECT_EQ(info.Pages, 1);
    EXPECT_EQ(info.Size, c.Size);
    const TWordBox zelda = WordBox(pdf, 1, "Zelda");
    EXPECT_NEAR(zelda.XMin, c.X, 1.5);
    EXPECT_NEAR(zelda.YMin, c.Y, 4);
  }
  // Without a paper that holds it (the PDF printer has none), the envelope is its own paper and
  // is never cut off, whatever the feed.
  for (const int method : {0, 2, 4}) {
    Options()->Internal.Envelopes.FeedMethod = static_cast<std::uint8_t>(method);
    const std::string pdf = home.Dir().File("own" + std::to_string(method) + ".pdf");
    print::TPrintRequest request;
    request.OutputFile = pdf;
    print::IPrintJobHost host;
    ASSERT_EQ(PrintEnvelopes(job, request, printing, host), print::TPrintResult::Printed);
    EXPECT_EQ(testsupport::ReadPdfInfo(pdf).Size, "468 x 261") << method;
    EXPECT_NEAR(WordBox(pdf, 1, "Zelda").XMin, 187.2, 1.5) << method;
  }
}

}  // namespace

namespace {

TEST_F(EnvelopeCommandsTest, SeveralEnvelopesAddedUndoAsOneStep) {
  TDoc* doc = Open("print-three-pages.rtf", "several.rtf");
  ASSERT_NE(doc, nullptr);
  doc->UpdateSectionIndex();
  const std::int32_t sections = doc->SectionCount();
  const std::int32_t end = doc->StoryEnd(stMain);
  doc->SetCaret(end, std::max(0, doc->Par(end)->CharCount() - 1), 0, 0);
  TEnvelopeJob job;
  job.Deliveries = {"Ann\r\n1 Main St", "Bob\r\n2 High St", "Cy\r\n3 Low St"};
  job.OmitReturn = true;
  AddEnvelopes(*doc, job, false);
  doc->UpdateSectionIndex();
  EXPECT_EQ(doc->SectionCount(), sections + 3);
  view::CompletePagination(*doc);
  EXPECT_EQ(CountEnvelopePages(*doc), 3);
  doc->Undo(true);
  doc->UpdateSectionIndex();
  EXPECT_EQ(doc->SectionCount(), sections);
}

}  // namespace

namespace {

TEST_F(EnvelopeCommandsTest, AddressFontsComeFromTheSettingOrTheBuiltInTemplate) {
  TEnvelopeOptions& options = Options()->Internal.Envelopes;
  for (const char* stored : {"", "not rtf at all", "{\\rtf1\\ansi{\\stylesheet{Normal;}}\\pard x\\par}"}) {
    options.AddrFont = stored;
    std::unique_ptr<TDoc> styles = LoadEnvelopeStyleDocument();
    ASSERT_NE(styles, nullptr) << stored;
    EXPECT_GE(styles->Styles->IndexOfBuiltIn(36), 0);
    EXPECT_GE(styles->Styles->IndexOfBuiltIn(37), 0);
    // The built-in template is kept in the setting, on one line.
    EXPECT_NE(options.AddrFont.find("Envelope Address"), std::string::npos) << stored;
    EXPECT_EQ(options.AddrFont.find('\n'), std::string::npos);
  }
  // A font edited into the styles is saved back as the setting and used from then on.
  std::unique_ptr<TDoc> styles = LoadEnvelopeStyleDocument();
  (*styles->Styles)[styles->Styles->IndexOfBuiltIn(36)].CharFormat.FontSize = 40;
  options.AddrFont = EnvelopeStyleText(*styles);
  ASSERT_FALSE(options.AddrFont.empty());
  std::unique_ptr<TDoc> again = LoadEnvelopeStyleDocument();
  EXPECT_EQ((*again->Styles)[again->Styles->IndexOfBuiltIn(36)].CharFormat.FontSize, 40);
}

}  // namespace
