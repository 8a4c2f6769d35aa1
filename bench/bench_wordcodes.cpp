// Word property codes: every CHPX and PAPX of the Word document LibreOffice makes of the 20 MB
// benchmark RTF, found through the bin tables and FKPs and applied to the format records. The
// document is made on the first run and kept as $TMPDIR/quorvell-bench-20mb-v2.doc (LibreOffice
// needs a few minutes for it); without LibreOffice the benchmark is skipped.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSupport.h"
#include "formats/WordCodes.h"
#include "formats/WordFile.h"
#include "formats/WordTables.h"
#include "platform/AtomicFile.h"

namespace {

// Walks the runs of the main text in one kind of page and applies their codes.
std::int64_t ApplyAllRuns(const TWordFile& word, const TWordPieceTable& pieces, bool paragraphs) {
  WinWord::TWordPropertyPages pages(word, paragraphs);
  WinWord::TWordCodeContext context;
  context.Word97 = word.IsWord97();
  context.ModelFont = [](int n) { return n; };
  std::int64_t runs = 0;
  WinWord::TFkpRun run;
  for (const TWordPiece& piece : pieces.Pieces) {
    const std::int64_t width = piece.Compressed ? 1 : 2;
    const std::int64_t end = piece.Fc + (piece.CpEnd - piece.Cp) * width;
    for (std::int64_t fc = piece.Fc; fc < end;) {
      if (!pages.Find(static_cast<std::int32_t>(fc), run) || run.FcLimit <= fc) break;
      if (paragraphs) {
        TParFormat state;
        ClearParFormat(state);
        if (run.Grpprl.size() > 2) WinWord::ApplyParCodes(run.Grpprl.data() + 2, run.Grpprl.size() - 2, context, state);
      } else {
        WinWord::TWordCharProps props;
        WinWord::ApplyCharCodes(run.Grpprl.data(), run.Grpprl.size(), context, props);
      }
      ++runs;
      fc = run.FcLimit;
    }
  }
  return runs;
}

void BM_DecodeAllCodes(benchmark::State& state) {
  const std::string path = bench::BigConvertedFile(20, ".doc", "doc:MS Word 97");
  if (path.empty()) {
    state.SkipWithError("LibreOffice could not make the Word document");
    return;
  }
  std::string bytes;
  if (platform::ReadWholeFile(path, std::size_t(1) << 30, bytes) != 0) {
    state.SkipWithError("cannot read the Word document");
    return;
  }
  const auto storage = platform::TCompoundFile::OpenMemory({bytes.begin(), bytes.end()});
  const TWordFile word(*storage);
  const TWordPieceTable pieces = word.ReadPieceTable();
  std::int64_t runs = 0;
  for (auto _ : state) {
    runs = ApplyAllRuns(word, pieces, false) + ApplyAllRuns(word, pieces, true);
    benchmark::DoNotOptimize(runs);
  }
  state.counters["runs"] = static_cast<double>(runs);
}
BENCHMARK(BM_DecodeAllCodes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
