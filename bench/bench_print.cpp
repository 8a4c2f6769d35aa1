// Printing: the thousand-page document printed into a PDF one page a sheet and 16 pages a
// sheet side (through Qt's PDF output, each page painted and stretched onto its sheet), and the
// Print dialog opened with 20 printers listed (a printing backend of names only).
//   QT_QPA_PLATFORM=offscreen bench_print
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchDocuments.h"
#include "bench/BenchQt.h"
#include "bench/BenchSupport.h"
#include "foundation/Options.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrinting.h"
#include "shell/PrintJob.h"
#include "shell/ui/PrintDialog.h"
#include "view/Line.h"
#include "view/Pagination.h"

namespace {

// Both print benchmarks share this document. It is built and paginated on the first call, which
// PrintToPdf makes before its loop, so layout is not part of the printing time.
TDoc& LaidOutThousandPages() {
  bench::App();
  static std::unique_ptr<TDoc> doc = [] {
    TProcessRoot& root = bench::ProcessRoot();
    root.Register(LayoutServicesSlot, view::LayoutServicesInstance());
    // Static because a plain local would be destroyed when the lambda returns, before any page is
    // printed. Its construction finishes before that of doc, so at exit it is destroyed after the
    // document.
    static platform::TQtCanvasScope canvases;
    auto d = bench::ThousandPages(true);
    view::CompletePagination(*d);
    return d;
  }();
  return *doc;
}

void PrintToPdf(benchmark::State& state, int layout) {
  TDoc& doc = LaidOutThousandPages();
  platform::TQtPrinting printing;
  print::IPrintJobHost host;
  print::TPrintRequest request;
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  request.OutputFile = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/bench_print.pdf";
  request.Layout = layout;
  // The first job that does not end as Printed stops the benchmark with an error, so the counters
  // below describe completed jobs only.
  for (auto _ : state)
    if (print::RunPrintJob(doc, request, printing, host) != print::TPrintResult::Printed)
      return state.SkipWithError("the job failed");
  // Counts pages of the document, not sheets, so the figure is the same for both layouts.
  state.counters["pages"] = view::PageCount(doc);
  std::error_code error;
  state.counters["pdf_MB"] = static_cast<double>(std::filesystem::file_size(request.OutputFile, error)) / 1e6;
  std::filesystem::remove(request.OutputFile, error);
}

void BM_PrintThousandPagesOneUp(benchmark::State& state) { PrintToPdf(state, 0); }
void BM_PrintThousandPagesSixteenUp(benchmark::State& state) { PrintToPdf(state, 5); }

// Answers with fixed names and details, so the dialog's time does not depend on the printers
// installed on the machine. The default must be one of the listed names.
class TTwentyPrinters : public platform::IPrinting {
 public:
  std::vector<std::string> Printers() override {
    std::vector<std::string> out;
    for (int i = 1; i <= 20; ++i) out.push_back("Printer " + std::to_string(i));
    return out;
  }
  std::string DefaultPrinter() override { return "Printer 1"; }
  platform::TPrinterInfo Info(const std::string&) override { return {"Ready", "Office laser", "Room 1", ""}; }
};

void BM_PrintDialogOpens(benchmark::State& state) {
  bench::App();
  bench::ProcessRoot();
  TTwentyPrinters printing;
  TPrintOptions options;
  TPrintDialogData data;
  // The dialog gets its page counts from here; no document is built for this benchmark.
  data.PageCount = data.AllPageCount = 1000;
  for (auto _ : state) {
    TPrintDlg dialog(nullptr, data, printing, options);
    dialog.show();
    // Handles the events that show() left pending, so they count towards opening. The dialog's
    // destruction at the end of each pass is timed as well.
    QApplication::processEvents();
    benchmark::DoNotOptimize(dialog.PrinterCmbBx->count());
  }
}

// One pass each, since a pass prints the whole document.
BENCHMARK(BM_PrintThousandPagesOneUp)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_PrintThousandPagesSixteenUp)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_PrintDialogOpens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
