// Printing: a two-page job on the PDF device (A4 portrait, then Letter landscape after ResetDC)
// read back with poppler's pdfinfo and pdftoppm; StartDoc from a worker thread; job forms; the
// recording fake's calls.
#include "platform/qt/QtPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "tests/support/PeerProcess.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestSupport.h"

using namespace platform;

namespace {

bool HavePoppler() { return std::system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") == 0; }

std::string Output(const std::vector<std::string>& args) {
  std::string out;
  testsupport::RunPeer(args, out);
  return out;
}

// A page rendered by pdftoppm at 72 dpi (one pixel a point) as grey values.
struct TGreyPage {
  int Width = 0, Height = 0;
  std::string Pixels;
  int At(int x, int y) const { return static_cast<unsigned char>(Pixels[static_cast<std::size_t>(y) * Width + x]); }
};
TGreyPage Render(const std::string& pdf, int page) {
  const std::string pgm = Output({"pdftoppm", "-r", "72", "-gray", "-f", std::to_string(page), "-l", std::to_string(page), pdf});
  TGreyPage out;
  int maxValue = 0, used = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &out.Width, &out.Height, &maxValue, &used) != 3) return out;
  out.Pixels = pgm.substr(static_cast<std::size_t>(used) + 1);
  return out;
}

// A black rectangle in twips from the paper's corner, on a device whose origin is the printable
// area's corner.
void BlackRectangle(IPrintDevice& device, const TRect& twips) {
  const TDeviceCaps caps = device.Caps();
  auto x = [&](int t) { return t * caps.LogPixelsX / 1440 - caps.PhysicalOffsetX; };
  auto y = [&](int t) { return t * caps.LogPixelsY / 1440 - caps.PhysicalOffsetY; };
  TBitmap black(4, 4, 24);
  device.StretchBitmap({x(twips.left), y(twips.top), x(twips.right), y(twips.bottom)}, black);
}

}  // namespace

TEST(QtPrinting, PdfDeviceWithResetBetweenPages) {
  testsupport::EnsureQApplication();
  const testsupport::TempDir dir;
  TQtPrinting printing;
  TPrinterSettings settings;
  settings.OutputFile = dir.File("job.pdf");
  settings.PaperSize = PaperA4;
  auto device = printing.CreateDevice(settings);
  ASSERT_TRUE(device);
  const TDeviceCaps a4 = device->Caps();
  EXPECT_GT(a4.LogPixelsX, 0);
  EXPECT_NEAR(a4.PhysicalWidth * 254.0 / a4.LogPixelsX, 2100, 2);  // tenths of a millimetre
  EXPECT_NEAR(a4.PhysicalHeight * 254.0 / a4.LogPixelsY, 2970, 2);
  // The worker thread prepares the job; the pages are painted here.
  std::thread worker([&] { device->StartDoc("Printing test"); });
  worker.join();
  ASSERT_TRUE(device->StartPage());
  BlackRectangle(*device, {1440, 1440, 2880, 2160});  // 72-144 pt across, 72-108 pt down
  EXPECT_TRUE(device->EndPage());
  TPrinterSettings letter = settings;
  letter.PaperSize = PaperLetter, letter.Orientation = 2;
  ASSERT_TRUE(device->Reset(letter));
  ASSERT_TRUE(device->StartPage());
  const TDeviceCaps landscape = device->Caps();
  EXPECT_NEAR(landscape.PhysicalWidth * 1000.0 / landscape.LogPixelsX, 11000, 5);  // thousandths of an inch
  EXPECT_NEAR(landscape.PhysicalHeight * 1000.0 / landscape.LogPixelsY, 8500, 5);
  BlackRectangle(*device, {10080, 2880, 12960, 5760});  // 504-648 pt across, 144-288 pt down
  EXPECT_TRUE(device->EndPage());
  EXPECT_TRUE(device->EndDoc());
  device.reset();

  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  const std::string info = Output({"pdfinfo", "-f", "1", "-l", "2", settings.OutputFile});
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    1 size:  595 x 842 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  792 x 612 pts (letter)"), std::string::npos) << info;
  EXPECT_NE(info.find("Printing test"), std::string::npos) << info;
  const TGreyPage first = Render(settings.OutputFile, 1), second = Render(settings.OutputFile, 2);
  ASSERT_EQ(first.Width, 595);
  ASSERT_EQ(second.Width, 792);
  EXPECT_LT(first.At(108, 90), 40);    // inside
  EXPECT_GT(first.At(60, 90), 215);    // left of it
  EXPECT_GT(first.At(108, 120), 215);  // below it
  EXPECT_LT(second.At(576, 216), 40);
  EXPECT_GT(second.At(576, 300), 215);
  EXPECT_GT(first.At(576, 216 + 300), 215);
}

TEST(QtPrinting, PrintersFormsAndMargins) {
  testsupport::EnsureQApplication();
  TQtPrinting printing;
  // Whatever CUPS has; the default is one of them when there is one.
  const std::vector<std::string> printers = printing.Printers();
  const std::string fallback = printing.DefaultPrinter();
  if (!fallback.empty()) {
    EXPECT_NE(std::find(printers.begin(), printers.end(), fallback), printers.end());
  }
  // A job form lives until it is deleted.
  const TPaperForm form{JobFormName(100000, 150000), 100000, 150000};
  EXPECT_EQ(form.Name, "_qzl_100000 x 150000");
  ASSERT_TRUE(printing.AddForm("", form));
  const auto forms = printing.Forms("");
  EXPECT_NE(std::find(forms.begin(), forms.end(), form), forms.end());
  TPrinterSettings settings;
  settings.OutputFile = "unused.pdf", settings.FormName = form.Name;
  auto device = printing.CreateDevice(settings);
  ASSERT_TRUE(device);
  EXPECT_NEAR(device->Caps().PhysicalHeight * 25400.0 / device->Caps().LogPixelsY, 150000, 100);
  EXPECT_TRUE(printing.DeleteForm("", form.Name));
  EXPECT_FALSE(printing.DeleteForm("", form.Name));
  const TRect margins = printing.MinimumMargins(settings);
  EXPECT_GE(margins.left, 0);
  EXPECT_GE(margins.top, 0);
}

TEST(Printing, RecordingFake) {
  TRecordingPrinting printing(300);
  TPrinterSettings settings;
  settings.Printer = "Recorder";
  auto device = printing.CreateDevice(settings);
  EXPECT_EQ(device->Caps().PhysicalWidth, 2480);  // A4 at 300 dpi
  device->StartDoc("Doc");
  device->StartPage();
  device->StretchBitmap({0, 0, 10, 20}, TBitmap(2, 3, 24));
  device->InvertRect({1, 2, 3, 4});
  device->EndPage();
  settings.Orientation = 2, settings.PaperSize = PaperLetter;
  device->Reset(settings);
  EXPECT_EQ(device->Caps().PhysicalWidth, 3300);
  device->EndDoc();
  EXPECT_EQ(printing.Calls, (std::vector<std::string>{"CreateDC Recorder", "StartDoc Doc", "StartPage", "Stretch 0,0,10,20 2x3",
                                                      "Invert 1,2,3,4", "EndPage", "Reset landscape Letter", "EndDoc"}));
  // Paper of the settings: forms by name, custom sizes, unknown sizes as A4.
  TPrinterSettings custom;
  custom.PaperSize = PaperCustom, custom.PaperWidth = 1000, custom.PaperLength = 500;
  EXPECT_EQ(PaperOf(custom, {}).Width, 100000);
  custom.FormName = "F";
  EXPECT_EQ(PaperOf(custom, {{"F", 7, 8}}).Height, 8);
  // A form the list lacks (added after the device was made) keeps the settings' size.
  custom.PaperSize = 38;
  EXPECT_EQ(PaperOf(custom, {}).Width, 100000);
  custom.FormName.clear(), custom.PaperSize = 99;
  EXPECT_EQ(PaperOf(custom, {}).Name, "A4");
}
