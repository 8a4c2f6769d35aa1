// The main window's share of the program's time with the 20 MB benchmark document open: one
// refresh of the user interface plus one idle pass (target under 2 ms), and the program's
// start-up with that document on its command line until the start-up is complete and its
// window has painted the first page (target under 1.5 s; timer 1 paginates the rest), and the
// start-up reopening 30 documents of the previous run (target under 1.5 s).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "docmanager/DocDisp.h"
#include "foundation/CommandLine.h"
#include "platform/Registry.h"
#include "platform/qt/Application.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/Program.h"
#include "view/Line.h"
#include "view/ui/DocWindows.h"

namespace {

std::string BenchHome;

// A copy of the benchmark document of this program's own (documents are opened with an
// exclusive lock, and other benchmarks may hold the shared one).
std::string BigDocument() {
  static std::string copy;
  if (copy.empty()) {
    const std::string path = bench::BigRtfFile(20);
    if (path.empty()) return path;
    copy = BenchHome + "/big.rtf";
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  }
  return copy;
}

// The application object, the process root and a home of the benchmark's own.
platform::Application& Setup() {
  static int argc = 1;
  static char name[] = "bench_startup";
  static char* argv[] = {name, nullptr};
  // Kept to the end of the process: Qt's own objects are gone before static destructors run.
  static platform::Application& app = *new platform::Application(argc, argv);
  static bool once = false;
  if (!once) {
    once = true;
    char pattern[] = "/tmp/qvbench-XXXXXX";
    const std::string home = mkdtemp(pattern);
    BenchHome = home;
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    platform::UseInMemoryRegistry();
    bench::ProcessRoot();
    resources::RegisterProgramResources();
    static TDocReformatServices reformat;
    bench::ProcessRoot().Register(LayoutServicesSlot, view::LayoutServicesInstance());
    bench::ProcessRoot().Register(ReformatServicesSlot, reformat);
  }
  return app;
}

void BM_RefreshAndIdlePass(benchmark::State& state) {
  platform::Application& app = Setup();
  const std::string path = BigDocument();
  TProgramParts parts;
  TMainForm form(app, parts, CommandManager());
  TDocDispatcher dispatcher;
  if (path.empty() || !dispatcher.OpenFile(path)) {
    state.SkipWithError("cannot open the benchmark document (python3 bench/make_big_rtf.py)");
    return;
  }
  SetStartUpInProgress(false);
  form.UpdateUI();
  for (auto _ : state) {
    form.RequestUIUpdate();
    form.AppIdle();
  }
  SetStartUpInProgress(true);
}
BENCHMARK(BM_RefreshAndIdlePass)->Unit(benchmark::kMillisecond);

void BM_StartUpWithBigDocument(benchmark::State& state) {
  platform::Application& app = Setup();
  const std::string path = BigDocument();
  if (path.empty()) {
    state.SkipWithError("cannot write the benchmark document");
    return;
  }
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    qint64 started = 0;
    TProgramSetup setup;
    setup.ListenForHandOver = false;
    setup.Arguments = {path};
    setup.OnStarted = [&] {
      QCoreApplication::processEvents();  // the first paint of the document window
      started = clock.elapsed();
      platform::Application::Quit(0);
    };
    RunProgram(app, setup);
    state.SetIterationTime(static_cast<double>(started) / 1000.0);
  }
}
BENCHMARK(BM_StartUpWithBigDocument)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The program's start-up with 30 documents of the previous run to reopen, until the start-up
// is complete and the active document's window has painted (target under 1.5 s).
void BM_StartUpReopeningThirtyDocuments(benchmark::State& state) {
  platform::Application& app = Setup();
  AnsiString reload;
  for (int i = 0; i < 30; ++i) {
    const std::string path = BenchHome + "/reload-" + std::to_string(i) + ".rtf";
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 ";
    for (int p = 0; p < 40; ++p)
      rtf += "Paragraph " + std::to_string(p) + " of document " + std::to_string(i) +
             ", with a sentence long enough to wrap once or twice on the page.\\par ";
    rtf += "}";
    std::ofstream out(path, std::ios::binary);
    out << rtf;
    if (!out.flush()) {
      state.SkipWithError("cannot write the documents");
      return;
    }
    reload += ";" + path;
  }
  for (auto _ : state) {
    {
      platform::TRegistry reg(platform::HKEY_CURRENT_USER);
      reg.OpenKey("\\Software\\Quorvell Word Processor\\LoadSave", true);
      reg.WriteString("DocsToReload", reload);
      reg.WriteInteger("ReloadDocs", 1);
      // No tip of the day: the documents after the active one wait for modal windows.
      platform::TRegistry internal(platform::HKEY_CURRENT_USER);
      internal.OpenKey("\\Software\\Quorvell Word Processor\\Internal", true);
      internal.WriteInteger("AdviseAtStartUp", 0);
    }
    QElapsedTimer clock;
    clock.start();
    qint64 started = 0;
    std::int32_t opened = 0;
    bool activeOpened = false;
    TProgramSetup setup;
    setup.ListenForHandOver = false;
    setup.OnStarted = [&] {
      QCoreApplication::processEvents();  // the first paint of the active document's window
      started = clock.elapsed();
      if (const TDocDispatcher* d = GetDocDispatcher()) activeOpened = d->GetActiveDoc() != nullptr;
      // The others open at idle moments; the run ends once all of them are open.
      auto* poll = new QTimer(QCoreApplication::instance());
      QObject::connect(poll, &QTimer::timeout, [&opened, poll] {
        const TDocDispatcher* d = GetDocDispatcher();
        if (d != nullptr && !d->DocsToReload.empty()) return;
        opened = d != nullptr ? d->DocCount() : 0;
        poll->deleteLater();
        platform::Application::Quit(0);
      });
      poll->start(5);
    };
    RunProgram(app, setup);
    if (!activeOpened || opened != 30) {
      state.SkipWithError("the previous run's documents were not reopened");
      return;
    }
    state.SetIterationTime(static_cast<double>(started) / 1000.0);
  }
}
BENCHMARK(BM_StartUpReopeningThirtyDocuments)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
