// Downloads from a local HTTPS server (tests/services_ui/https_server.py with a certificate made
// for the run): a 100 MB file through DownloadFile and the Qt transport, on the calling thread and
// on a worker while the GUI thread's event loop is watched for pauses.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "bench/BenchQtRoot.h"
#include "platform/qt/QtHttp.h"
#include "services/Download.h"
#include "services/WorkerStatus.h"
#include "tests/services_ui/HttpsTestServer.h"

namespace {

constexpr std::int64_t FileSize = 100LL << 20;

struct TBenchServer {
  TBenchServer() {
    folder = std::filesystem::temp_directory_path() / ("quorvell-bench-download-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    server = std::make_unique<testsupport::THttpsTestServer>(folder.string(), "",
                                                             std::string(QV_SOURCE_DIR) + "/tests/services_ui/https_server.py");
  }
  ~TBenchServer() {
    server.reset();
    std::filesystem::remove_all(folder);
  }
  services::TDownloadSettings Settings() const {
    services::TDownloadSettings settings;
    settings.ExtraCaFile = server->CaFile();
    return settings;
  }
  std::string Local() const { return (folder / "download.bin").string(); }
  std::filesystem::path folder;
  std::unique_ptr<testsupport::THttpsTestServer> server;
};

TBenchServer& Server() {
  static TBenchServer server;
  return server;
}

platform::TQtHttpTransport& Transport() {
  static platform::TQtHttpTransport transport;
  static platform::TScopedService<platform::IHttpTransport> scope{platform::HttpTransportSlot, transport};
  return transport;
}

const std::string Path = "file/" + std::to_string(FileSize);

// The whole file on the calling thread.
void BM_Download100MB(benchmark::State& state) {
  bench::QtFontsRoot("bench_download");
  Transport();
  TBenchServer& server = Server();
  if (server.server->Host().empty()) return state.SkipWithError("the test server did not start");
  for (auto _ : state) {
    std::uint8_t flags = 0;
    if (!services::DownloadFile(server.server->Host(), Path, server.Local(), flags, services::doSilent, nullptr,
                                server.Settings()))
      return state.SkipWithError("the download failed");
  }
  state.SetBytesProcessed(state.iterations() * FileSize);
}
BENCHMARK(BM_Download100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The file on a worker, as the update downloads its setup program, while the GUI thread runs
// its event loop with a 100 ms poll like the update dialog's and a 1 ms probe timer: the
// counter max_pause_ms is the longest time the loop did not run the probe, and
// pauses_over_20ms the number of such pauses.
void BM_GuiDuringWorkerDownload100MB(benchmark::State& state) {
  bench::QtFontsRoot("bench_download");
  Transport();
  TBenchServer& server = Server();
  if (server.server->Host().empty()) return state.SkipWithError("the test server did not start");
  double maxPause = 0;
  std::int64_t pausesOver20 = 0;
  for (auto _ : state) {
    services::TWorkerStatus status(services::wsDone, false);
    status.SetState(services::wsRunning);
    std::atomic<std::int64_t> position{0};
    services::TDownloadSettings settings = server.Settings();
    settings.SetPosition = [&](std::int64_t p) { position.store(p, std::memory_order_relaxed); };
    std::atomic<bool> ended{false};
    std::thread worker([&] {
      std::uint8_t flags = 0;
      services::DownloadFile(server.server->Host(), Path, server.Local(), flags, 0, &status, settings);
      ended = true;
    });
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      const double pause = static_cast<double>(now - last) / 1e6;
      if (pause > maxPause) maxPause = pause;
      if (pause > 20) ++pausesOver20;
      last = now;
    });
    QTimer poll;
    poll.setInterval(100);
    std::int64_t shown = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      status.ServeWorkerQuestion();
      shown = position.load(std::memory_order_relaxed);
      if (ended.load()) loop.quit();
    });
    probe.start();
    poll.start();
    loop.exec();
    worker.join();
    benchmark::DoNotOptimize(shown);
    if (status.State() != services::wsDone) return state.SkipWithError("the download failed");
  }
  state.SetBytesProcessed(state.iterations() * FileSize);
  state.counters["max_pause_ms"] = maxPause;
  state.counters["pauses_over_20ms"] = static_cast<double>(pausesOver20);
}
BENCHMARK(BM_GuiDuringWorkerDownload100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
