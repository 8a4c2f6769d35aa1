// The side panel's Sections page on a document of 1,000 sections, each with its own header:
// refreshing it after the caret moved into another section, which rebuilds the highlighted
// section's description and lays it out in the properties box.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "dialogs/SectionPanel.h"
#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "document/Editing.h"

namespace {

std::unique_ptr<TDoc> ThousandSections() {
  std::string rtf = "{\\rtf1 ";
  for (int i = 0; i < 999; ++i) rtf += "{\\header Head " + std::to_string(i) + "\\par}Section text\\sect ";
  rtf += "end\\par}";
  auto doc = std::make_unique<TDoc>(false);
  LoadMemory(*doc, rtf.data(), rtf.size(), dfRtf, true);
  doc->UpdateSectionIndex();
  return doc;
}

void BM_SectionsPageOf1000SectionsAfterACaretMove(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench_sidepanel";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);  // kept to the end
  bench::ProcessRoot();
  TEditingBodiesScope bodies;
  auto doc = ThousandSections();
  TSectionPanel panel;
  panel.resize(220, 600);
  TSidePanelRefresh first;
  first.Doc = doc.get();
  panel.RefreshPage(first);
  std::int32_t section = 0;
  for (auto _ : state) {
    section = (section + 337) % doc->SectionCount();
    doc->Caret = TDocPosition{doc->Sections[static_cast<std::size_t>(section)]->FirstPar, 0, 0, 0};
    doc->PanelSection = nullptr;
    TSidePanelRefresh refresh;
    refresh.Doc = doc.get();
    panel.RefreshPage(refresh);
    benchmark::DoNotOptimize(panel.HighlightedSection());
  }
}
BENCHMARK(BM_SectionsPageOf1000SectionsAfterACaretMove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
