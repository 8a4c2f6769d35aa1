// The Font commands at size: bold switched on over the whole 20 MB benchmark document through
// the command and undone again, and the Font dialog opened on a selection of 10,000 paragraphs
// whose formats differ (the selection's merged format and the dialog with its preview).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "dialogs/FontDialog.h"
#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "foundation/Memory.h"
#include "foundation/ProcessRoot.h"
#include "platform/qt/QtFonts.h"
#include "resources/CommandIds.h"
#include "shell/ui/CommandBodies.h"

namespace {

// The widgets' application and a process root on the Qt fonts, as in the program, made once.
TProcessRoot& Root() {
  static int argc = 1;
  static char name[] = "bench_font";
  static char* argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);  // kept to the end of the program
  (void)app;
  static platform::TQtFontBackend fonts;
  static TProcessRoot* root = new TProcessRoot(fonts);
  return *root;
}

void SelectAll(TDoc& doc) {
  TDocRange main;
  doc.GetMainTextRange(main);
  doc.SetSelection(main.Start.Par, main.Start.Offset, main.End.Par, main.End.Offset, 2);
}

void BM_BoldOverTheBigDocumentAndUndo(benchmark::State& state) {
  Root();
  static TEditingBodiesScope bodies;
  const std::string path = bench::BigRtfFile(20);
  auto doc = std::make_unique<TDoc>(false);  // not hidden: it keeps its undo history
  if (path.empty() || !LoadFile(*doc, path, dfRtf, true)) {
    state.SkipWithError("the 20 MB document could not be made or loaded");
    return;
  }
  SelectAll(*doc);
  for (auto _ : state) {
    RunFontCommand(cmBold, *doc);
    doc->Undo(true);
  }
  state.counters["paragraphs"] = doc->ParCount();
}
BENCHMARK(BM_BoldOverTheBigDocumentAndUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FontDialogOnTenThousandMixedParagraphs(benchmark::State& state) {
  Root();
  TDoc doc(true);
  const std::string text(60, 'x');
  for (std::int32_t p = 0; p < 10000; ++p) {
    TPar* par = p == 0 ? doc.Par(0) : doc.AppendNewPar(stMain);
    TMemory c;
    AppendTag(c, cfBold, p % 2);
    AppendTag(c, cfFontSize, 20 + 2 * (p % 5));
    c.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
    AppendTag(c, tcSpecialChar, pcParEnd);
    par->SetContent(c);
  }
  for (auto _ : state) {
    SelectAll(doc);
    TFontFormatForm form(nullptr, doc.SelCharFormat, 0);
    benchmark::DoNotOptimize(form.Format.Bold);
  }
}
BENCHMARK(BM_FontDialogOnTenThousandMixedParagraphs)->Unit(benchmark::kMillisecond);

}  // namespace
