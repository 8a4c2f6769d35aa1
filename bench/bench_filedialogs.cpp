// The open dialog on a folder of 10,000 files: from showing it to every file listed; and the
// preview panel building the page-layout preview of a 20 MB RTF document.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileSystemModel>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/BenchQt.h"
#include "dialogs/ExFileDialogs.h"
#include "dialogs/FilePreview.h"
#include "foundation/Options.h"

namespace {

// A folder of that many small documents, made once.
std::string FolderOfFiles(int count) {
  namespace fs = std::filesystem;
  const char* tmp = std::getenv("TMPDIR");
  const fs::path dir = (tmp != nullptr && *tmp != '\0' ? fs::path(tmp) : fs::path("/tmp")) /
                       ("quorvell-bench-folder-" + std::to_string(count));
  if (!fs::exists(dir / "done")) {
    fs::create_directories(dir);
    for (int i = 0; i < count; ++i) {
      std::FILE* f = std::fopen((dir / ("Document " + std::to_string(i) + ".rtf")).c_str(), "wb");
      if (f == nullptr) break;
      std::fputs("{\\rtf1 x\\par}", f);
      std::fclose(f);
    }
    std::FILE* done = std::fopen((dir / "done").c_str(), "wb");
    if (done != nullptr) std::fclose(done);
  }
  return dir.string();
}

void BM_OpenDialogShowsAFolderOf10000Files(benchmark::State& state) {
  bench::App();
  bench::ProcessRoot();
  const QString folder = QString::fromStdString(FolderOfFiles(10000));
  for (auto _ : state) {
    TExOpenDialog dialog(nullptr, true);
    dialog.setNameFilters({QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("All Files (*)")});
    dialog.setDirectory(folder);
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    QElapsedTimer guard;
    guard.start();
    // Until every file is in the model's listing (the listing fills from a thread).
    while (model != nullptr && model->rowCount(model->index(folder)) < 10000 && guard.elapsed() < 20000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      while (model->canFetchMore(model->index(folder))) model->fetchMore(model->index(folder));
    }
    benchmark::DoNotOptimize(model != nullptr ? model->rowCount(model->index(folder)) : 0);
    dialog.hide();
  }
}
BENCHMARK(BM_OpenDialogShowsAFolderOf10000Files)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PageLayoutPreviewOf20MbRtf(benchmark::State& state) {
  bench::App();
  bench::ProcessRoot();
  const std::string file = bench::BigRtfFile(20);
  if (file.empty()) {
    state.SkipWithError("the 20 MB document could not be written");
    return;
  }
  Options()->Internal.OpenDlgPreview = pmPageLayout;
  TFilePreviewPanel panel(nullptr, false);
  panel.resize(300, 420);
  panel.show();
  for (auto _ : state) {
    panel.Forget();
    panel.ShowFileNow(file);
    panel.WaitUntilLoaded(30000);  // the load runs on its own thread
    panel.PaintBox->repaint();
    benchmark::DoNotOptimize(panel.Valid);
  }
}
BENCHMARK(BM_PageLayoutPreviewOf20MbRtf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
