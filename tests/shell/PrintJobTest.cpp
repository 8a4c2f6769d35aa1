// The print job on the recording printer: the calls it makes for one-up and N-up printing,
// copies, the manual two-sided passes with the prompts between them, the margin check, a job
// the printer does not start, and the frozen document around it all.
#include <gtest/gtest.h>

#include <algorithm>

#include "document/Fields.h"
#include "document/Section.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "platform/Dialogs.h"
#include "shell/PrintJob.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "view/Line.h"
#include "view/Pagination.h"

namespace {

using namespace print;

// The recording printer whose devices may refuse the start of the job.
class TPrinting : public platform::TRecordingPrinting {
 public:
  TPrinting() : TRecordingPrinting(100) {}
  std::unique_ptr<platform::IPrintDevice> CreateDevice(const platform::TPrinterSettings& s) override {
    if (refuseDevice) return nullptr;
    class TDevice : public platform::IPrintDevice {
     public:
      TDevice(std::unique_ptr<platform::IPrintDevice> inner, TPrinting& owner) : inner_(std::move(inner)), owner_(owner) {}
      platform::TDeviceCaps Caps() const override { return inner_->Caps(); }
      bool Reset(const platform::TPrinterSettings& s) override { return inner_->Reset(s); }
      bool StartDoc(const std::string& name) override { return inner_->StartDoc(name) && !owner_.refuseStart; }
      bool StartPage() override { return inner_->StartPage(); }
      bool EndPage() override { return inner_->EndPage() && !owner_.refusePages; }
      bool EndDoc() override { return inner_->EndDoc(); }
      void StretchBitmap(const TRect& t, const TBitmap& b) override { inner_->StretchBitmap(t, b); }
      void InvertRect(const TRect& r) override { inner_->InvertRect(r); }

     private:
      std::unique_ptr<platform::IPrintDevice> inner_;
      TPrinting& owner_;
    };
    return std::make_unique<TDevice>(TRecordingPrinting::CreateDevice(s), *this);
  }
  // The calls that show the order of the job: documents, sides, pages and prompts.
  std::string Order() const {
    std::string out;
    for (const std::string& c : Calls) {
      const std::string word = c.substr(0, c.find(' '));
      const char* shortName = word == "StartDoc" ? "D" : word == "EndDoc" ? "E" : word == "StartPage" ? "["
                            : word == "EndPage" ? "]" : word == "Stretch" ? "p" : word.starts_with("Prompt") ? nullptr : "";
      if (shortName == nullptr) shortName = c.c_str();
      if (*shortName) out += std::string(out.empty() ? "" : " ") + shortName;
    }
    return out;
  }
  bool refuseDevice = false, refuseStart = false, refusePages = false;
};

class THost : public IPrintJobHost {
 public:
  explicit THost(TPrinting& printing) : printing_(printing) {}
  void Freeze(bool frozen) override { freezes.push_back(frozen); }
  void StartProgress(int total) override { progressTotal = total; }
  void StepProgress(int position) override { progress = position; }
  bool ShowTwoSidedPrompt(const std::string& printer, int sheets, int side, const TDuplexProfile&) override {
    printing_.Calls.push_back("Prompt" + std::to_string(side) + ":" + std::to_string(sheets) + " " + printer);
    return side == 0 || !cancelSecond;
  }
  std::vector<bool> freezes;
  int progressTotal = 0, progress = 0;
  bool cancelSecond = false;

 private:
  TPrinting& printing_;
};

class PrintJobTest : public testing::Test {
 protected:
  PrintJobTest() {
    // Pages of one line each.
    testsupport::SetMainParagraphs(doc, {"one", "two", "three", "four", "five"});
    TPageSetup& ps = doc.Sections.front()->PageSetup;
    ps.PageHeight = 2880 + 400;
    ps.HeaderDistance = ps.FooterDistance = 200;
    view::ResetPages(doc);
    view::CompletePagination(doc);
    request.Printer = "Recorder";
  }
  std::int32_t Pages() { return view::PageCount(doc); }

  platform::TScopedService<ILayoutServices> layout{LayoutServicesSlot, view::LayoutServicesInstance()};
  TFieldServicesScope fieldServices;
  testsupport::TRecordingPresenter boxes;
  platform::TScopedService<platform::IMessageDialogPresenter> boxScope{platform::MessageDialogPresenterSlot, boxes};
  TDoc doc{true};
  TPrinting printing;
  THost host{printing};
  TPrintRequest request;
};

TEST_F(PrintJobTest, OneUpCopiesAndRanges) {
  ASSERT_EQ(Pages(), 5);
  EXPECT_EQ(RunPrintJob(doc, request, printing, host), TPrintResult::Printed);
  EXPECT_EQ(printing.Order(), "D [ p ] [ p ] [ p ] [ p ] [ p ] E");
  // Letter at 100 dpi, the printable area's corner a quarter inch in: each page on the paper's corner.
  EXPECT_EQ(std::count(printing.Calls.begin(), printing.Calls.end(), "Stretch -25,-25,825,203 842x226"), 5);
  EXPECT_EQ(host.freezes, (std::vector<bool>{true, false}));
  // The page's own size has no paper: the job's form goes when the job ends.
  EXPECT_EQ(printing.Calls[1], "AddForm _qzl_57900 x 215900");
  EXPECT_EQ(printing.Calls.back(), "DeleteForm _qzl_57900 x 215900");
  EXPECT_EQ(host.progressTotal, 5);
  EXPECT_EQ(host.progress, 5);

  printing.Calls.clear();
  request.Ranges = {{3, 4}, {0, 0}};
  request.Reverse = true;
  request.Copies = 2;
  request.Collate = false;
  EXPECT_EQ(RunPrintJob(doc, request, printing, host), TPrintResult::Printed);
  EXPECT_EQ(printing.Order(), "D [ p ] [ p ] [ p ] [ p ] [ p ] [ p ] E");
  EXPECT_TRUE(boxes.Texts.empty());
}

TEST_F(PrintJobTest, ThePaperSourceChosenReachesThePrinter) {
  request.PaperSource = "Tray 1";
  EXPECT_EQ(RunPrintJob(doc, request, printing, host), TPrintResult::Printed);
  ASSERT_GE(printing.Calls.size(), 2u);
  EXPECT_EQ(printing.Calls[0], "CreateDC Recorder");
  EXPECT_EQ(printing.Calls[1], "Source Tray 1");
}

TEST_F(PrintJobTest, FourUpPlacesFourPagesOnASide) {
  request.Layout = 2;
  EXPECT_EQ(RunPrintJob(doc, request, printing, host), TPrintResult::Printed);
  EXPECT_EQ(printing.Order(), "D [ p p p p ] [ p ] E");
  std::vector<std::string> stretches;
  std::copy_if(printing.Calls.begin(), printing.Calls.end(), std::back_inserter(stretches),
               [](const std::string& c) { return c.starts_with("Stretch"); });
  ASSERT_EQ(stretches.size(), 5u);
  // Four cells, two by two, the first page's again on the second side.
  EXPECT_NE(stretches[0], stretches[1]);
  EXPECT_NE(stretches[1], stretches[2]);
  EXPECT_EQ(stretches[0].substr(0, stretches[0].rfind(' ')), stretches[4].substr(0, stretches[4].rfind(' ')));
}

TEST_F(PrintJobTest, ManualTwoSidedPromptsBetweenThePasses) {
  request.TwoSided = true;
  request.Profile.FeedMode = 1;
  EXPECT_EQ(RunPrintJob(doc, request, printing, host), TPrintResult::Printed);
  EXPECT_EQ(printing.Order(), "Prompt0:3 Recorder D [ p ] [ p ] [ p ] [ ] E Prompt1:3 Recorder D [ p ] [ p ] E");
  printing.Calls.clear();
  host.cancelSecond = true;
  EXPECT_EQ(RunPrintJob(doc, request, printing, host), TPrintResult::Printed);
  EXPECT_EQ(printing.Order(), "Prompt0:3 Recorder D [ p ] [ p ] [ p ] [ ] E Prompt1:3 Recorder");
}

TEST_F(PrintJobTest, AJobThePrinterDoesNotStartSendsNothing) {
  printing.refuseStart = true;
  EXPECT_EQ(RunPrintJob(doc, request, printing, host), TPrintResult::Failed);
  EXPECT_EQ(printing.Order(), "D");
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_EQ(boxes.Texts[0], "The printer \"Recorder\" did not start the print job.");
  EXPECT_EQ(host.freezes, (std::vector<bool>{true, false}));

  boxes.Texts.clear();
  printing.Calls.clear();
  printing.refuseStart = false;
  printing.refusePages = true;
  EXPECT_EQ(RunPrintJob(doc, request, printing, host), TPrintResult::Failed);
  EXPECT_EQ(printing.Order(), "D [ p ] E");
  ASSERT_EQ(boxes.Texts.size(), 1u);

  boxes.Texts.clear();
  printing.refuseDevice = true;
  EXPECT_EQ(RunPrintJob(doc, request, printing, host), TPrintResult::Failed);
  EXPECT_EQ(boxes.Texts, (std::vector<AnsiString>{"Cannot initialize printer."}));
}

TEST_F(PrintJobTest, MarginsOutsideThePrintableAreaAskToShrink) {
  doc.Sections.front()->PageSetup.MarginLeft = 100;
  boxes.Answer = mrCancel;
  EXPECT_EQ(RunPrintJob(doc, request, printing, host), TPrintResult::Cancelled);
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_TRUE(boxes.Texts[0].starts_with("The margins of section 1 are set outside the printable area")) << boxes.Texts[0];
  EXPECT_EQ(printing.Order(), "");
  // Yes: every page shrinks by the same factor about the sheet's centre.
  boxes.Answer = mrYes;
  EXPECT_EQ(RunPrintJob(doc, request, printing, host), TPrintResult::Printed);
  const auto stretch = std::find_if(printing.Calls.begin(), printing.Calls.end(),
                                    [](const std::string& c) { return c.starts_with("Stretch"); });
  ASSERT_NE(stretch, printing.Calls.end());
  EXPECT_NE(*stretch, "Stretch -25,-25,825,203 842x226");
}

TEST_F(PrintJobTest, BookletsOnAGridOfOddColumnsAreRefused) {
  request.TwoSided = request.Booklets = true;
  // Two landscape pages a side stand one above the other: one column.
  request.Layout = 1;
  doc.Sections.front()->PageSetup.Landscape = 1;
  EXPECT_EQ(RunPrintJob(doc, request, printing, host), TPrintResult::Cancelled);
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_TRUE(boxes.Texts[0].starts_with("Sorry but Landscape mode documents cannot be printed as booklets."));
}

TEST(DuplexProfiles, CodesAndTheListOfPrinters) {
  EXPECT_EQ(ParseDuplexProfile("103"), (TDuplexProfile{1, 0, 3}));
  EXPECT_EQ(ParseDuplexProfile("10"), TDuplexProfile{});
  EXPECT_EQ(DuplexProfileCode({0, 1, 2}), "012");
  std::string list = SetDuplexProfile("", "A", "002");
  list = SetDuplexProfile(list, "B", "100");
  EXPECT_EQ(list, "B||100||A||002");
  list = SetDuplexProfile(list, "A", "003");
  EXPECT_EQ(list, "A||003||B||100");
  EXPECT_EQ(FindDuplexProfile(list, "B"), "100");
  EXPECT_EQ(FindDuplexProfile(list, "C"), "");
  EXPECT_EQ(FindDuplexProfile("A||1", "A"), "000");
}

// Envelopes on a printer whose only paper is A4: the sheet is turned for feed method 4 and the
// envelope stands in the middle of its height, each copy on a sheet of its own; the margins are
// not checked against the printable area (an envelope has none).
TEST_F(PrintJobTest, EnvelopesGoOnTheFittingPaperWhereTheFeedPutsThem) {
  class TA4Printing : public TPrinting {
   public:
    std::vector<std::pair<int, int>> PaperSizes(const std::string&) override { return {{2100, 2970}}; }
  } a4;
  TDoc envelope{true};
  testsupport::SetMainParagraphs(envelope, {"Zelda"});
  TPageSetup& ps = envelope.Sections.front()->PageSetup;
  ps.PageWidth = 9360;
  ps.PageHeight = 5220;
  ps.Landscape = 1;
  ps.MarginLeft = ps.MarginRight = ps.MarginTop = ps.MarginBottom = 0;
  view::ResetPages(envelope);
  view::CompletePagination(envelope);
  request.Feed = TEnvelopeFeed{4, false};
  request.Copies = 2;
  request.Layout = 2;  // no sheet layout for envelopes
  THost a4Host{a4};
  EXPECT_EQ(RunPrintJob(envelope, request, a4, a4Host), TPrintResult::Printed);
  EXPECT_TRUE(boxes.Texts.empty());
  EXPECT_EQ(a4.Order(), "D [ p ] [ p ] E");
  ASSERT_EQ(std::count_if(a4.Calls.begin(), a4.Calls.end(), [](const std::string& c) { return c.starts_with("Reset"); }), 1);
  EXPECT_TRUE(std::any_of(a4.Calls.begin(), a4.Calls.end(), [](const std::string& c) { return c == "Reset landscape A4"; }));
  // 100 dpi: A4 turned is 1169 x 826 pixels, the envelope 650 x 363; the device's origin is a
  // quarter inch in.
  EXPECT_EQ(std::count_if(a4.Calls.begin(), a4.Calls.end(),
                          [](const std::string& c) { return c.starts_with("Stretch -25,206,625,569 "); }),
            2);
}

// An envelope of 100 x 40 pixels on paper of 300 x 200: where each feed method puts it.
TEST(EnvelopeFeed, ThePlaceOnThePaperByMethodAndFace) {
  struct TCase {
    int Method;
    bool FaceUp;
    TPoint At;
  };
  const TCase cases[] = {{0, false, {0, 0}},  {1, false, {100, 0}}, {2, true, {200, 0}},   {3, true, {0, 160}},
                         {3, false, {0, 0}},  {4, true, {0, 80}},   {5, false, {0, 160}}, {5, true, {0, 0}}};
  for (const TCase& c : cases) {
    const TPoint at = EnvelopeOffset({c.Method, c.FaceUp}, 300, 200, 100, 40);
    EXPECT_EQ(at.x, c.At.x) << c.Method << c.FaceUp;
    EXPECT_EQ(at.y, c.At.y) << c.Method << c.FaceUp;
  }
  for (int method = 0; method <= 5; ++method) EXPECT_EQ(EnvelopeSheetLandscape(method), method >= 3) << method;
}

}  // namespace
