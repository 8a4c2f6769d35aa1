// A character typed through the document window's key handler until the surface has been
// repainted, in the benchmark document (bench/make_big_rtf.py) with 1,000 bookmarks, a PAGE
// field in its footer and field shading on (fake fonts, offscreen): the 20 MB document and one
// of about a tenth of its paragraphs. The caret stands in a paragraph that holds a bookmark, so
// every keystroke moves a kept field position.
//   QT_QPA_PLATFORM=offscreen bench_fieldtyping
#include <benchmark/benchmark.h>

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/BenchWindow.h"
#include "docfiles/DocLoad.h"
#include "foundation/Content.h"
#include "foundation/Options.h"
#include "platform/qt/WindowSurface.h"

namespace {

constexpr int Bookmarks = 1000;

// The benchmark document of that size with the footer's date field replaced by a PAGE field.
std::string FieldDocumentFile(int megabytes) {
  const std::string source = bench::BigRtfFile(megabytes);
  if (source.empty()) return source;
  const std::filesystem::path file = std::filesystem::path(source).replace_extension(".pagefooter.rtf");
  if (std::filesystem::exists(file)) return file.string();
  std::ifstream in(source, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string rtf = text.str();
  const std::string footer = "{\\footer ";
  const std::size_t at = rtf.find(footer);
  const std::size_t end = at == std::string::npos ? at : rtf.find("\\par}", at);
  if (end == std::string::npos) return std::string();
  rtf.replace(at, end - at, "{\\footer \\pard\\qr Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}");
  std::ofstream out(file, std::ios::binary);
  out << rtf;
  return out ? file.string() : std::string();
}

// Empty bookmarks at the start of main-text paragraphs spread over the document, up to count
// bookmarks in all; the first stands in paragraph 0.
void AddBookmarks(TDoc& doc, int count) {
  int present = 0;
  for (const auto& f : doc.Fields) present += f->Kind == fkBookmark ? 1 : 0;
  const int missing = count - present;
  const std::int32_t pars = doc.StoryCounts[stMain];
  for (int i = 0; i < missing; ++i) {
    TPar* par = doc.Par(static_cast<std::int32_t>(static_cast<std::int64_t>(i) * pars / missing));
    TOwnedPtr<TField> mark = MakeField(fkBookmark);
    mark->Instruction = "bench" + std::to_string(i);
    const std::int32_t handle = doc.FieldHandles.Register(mark.get());
    doc.Fields.push_back(std::move(mark));
    TMemory content;
    content.Assign(par->Content);
    InsertTag(content, 0, tcExtentEnd, handle);
    InsertTag(content, 0, tcExtentStart, handle);
    par->SetContent(content);
  }
  doc.SetFlag(dsFieldPositionsStale, true);
}

struct TFieldWindowBench {
  TFieldWindowBench() { Options()->View.FldShading = 2; }
  // The window of the document of that size, opened on first use.
  TDocForm* Window(int megabytes) {
    auto& form = forms[megabytes];
    if (form != nullptr) return form;
    const std::string file = FieldDocumentFile(megabytes);
    if (file.empty() || !set.dispatcher->OpenDoc(file, dfRtf, 0)) return nullptr;
    TDoc* doc = set.dispatcher->Doc(set.dispatcher->DocCount() - 1);
    AddBookmarks(*doc, Bookmarks);
    form = bench::TDocWindowSet::Show(*doc);
    return form;
  }
  bench::TBenchApp app{"bench_fieldtyping"};
  TProcessRoot& root = bench::ProcessRoot();
  bench::TDocWindowSet set;
  std::map<int, TDocForm*> forms;
};

TFieldWindowBench& Bench() {
  static TFieldWindowBench* b = new TFieldWindowBench();  // kept to the end of the run
  return *b;
}

void BM_TypeCharacterWithFieldsUntilRepainted(benchmark::State& state) {
  TDocForm* form = Bench().Window(static_cast<int>(state.range(0)));
  if (form == nullptr) return state.SkipWithError("no benchmark document");
  TDoc& doc = *form->Doc;
  int bookmarks = 0;
  for (const auto& f : doc.Fields) bookmarks += f->Kind == fkBookmark ? 1 : 0;
  state.counters["paragraphs"] = doc.ParCount();
  state.counters["bookmarks"] = bookmarks;
  form->setFocus();
  for (auto _ : state) {
    QTest::keyClick(form, Qt::Key_A);
    form->Surface().repaint();
  }
}
// 20 MB and 2 MB: the second has about a tenth of the paragraphs.
BENCHMARK(BM_TypeCharacterWithFieldsUntilRepainted)->Arg(20)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
