// The document model at scale: Enter in the middle of a long document with sections, a typed
// character in one long paragraph, and a selection of many ranges built one range at a time.
// Each reports Google Benchmark's complexity fit over its sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/BenchTyping.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"

namespace {

// Joins the caret's paragraph with the one before it (Backspace at offset 0).
void JoinWithPrevious(TDoc& doc, const TOpParams*, TOperationBodyResult&) {
  const std::int32_t p = doc.Caret.Par;
  auto del = std::make_unique<TInsDelOperation>(doc, 1);
  del->StartPar = p - 1;
  del->StartOffset = doc.Par(p - 1)->CharCount() - 1;
  del->EndPar = p;
  del->EndOffset = 0;
  del->BreakCount = 1;
  del->Redo();
  doc.AddSubOperation(std::move(del));
  doc.PendingPostActions.Caret = TDocPosition{p - 1, doc.Par(p - 1)->CharCount() - 1, 0, 0};
  doc.MergePostActions();
}

TMemory TextParagraph() {
  TMemory c;
  c.AppendBlock("some text in a paragraph", 24);
  AppendTag(c, tcSpecialChar, pcParEnd);
  return c;
}

// n main-text paragraphs in the given number of sections.
std::unique_ptr<TDoc> DocumentWithSections(std::int32_t n, std::int32_t sections) {
  const std::int32_t perSection = n / sections;
  auto doc = std::make_unique<TDoc>(false);
  const TMemory plain = TextParagraph();
  doc->Par(0)->SetContent(plain);
  for (std::int32_t i = 1; i < n; ++i) {
    TPar* par = doc->AppendNewPar(stMain);
    if (i % perSection == perSection - 1 && i < n - perSection) {
      TSection* s = doc->InsertSection(doc->SectionCount() - 1, std::make_unique<TSection>(doc.get()));
      TMemory c;
      c.AppendBlock("end of a section", 16);
      AppendTag(c, tcSectionBreak, doc->SectionHandleOf(s));
      par->SetContent(c);
    } else {
      par->SetContent(plain);
    }
  }
  return doc;
}

// Enter in the middle of the document, then Backspace joining the two halves again: two
// operations, each with a section lookup. The first argument is the paragraph count, the second
// the section count (the section index costs a step per section on each change).
void BM_EnterMidDocument(benchmark::State& state) {
  bench::ProcessRoot();
  RegisterOperationBody(ocInsertText, bench::InsertTypedText);
  RegisterOperationBody(ocDelete, JoinWithPrevious);
  const auto n = static_cast<std::int32_t>(state.range(0));
  auto doc = DocumentWithSections(n, static_cast<std::int32_t>(state.range(1)));
  TMemory enter;
  AppendTag(enter, tcSpecialChar, pcParEnd);
  AppendStreamBreak(enter, nullptr);
  TInsertTextParams insert;
  insert.Text = &enter;
  TDeleteParams join;
  for (auto _ : state) {
    doc->Caret = TDocPosition{n / 2, 5, 0, 0};
    doc->ExecuteOperation(ocInsertText, &insert);
    doc->Caret = TDocPosition{n / 2 + 1, 0, 0, 0};
    doc->ExecuteOperation(ocDelete, &join);
    benchmark::DoNotOptimize(doc->SectionOf(n - 1));
    if (doc->UndoHistory.size() > 2000) doc->ClearUndoHistory();
  }
  state.SetComplexityN(n);
  RegisterOperationBody(ocInsertText, nullptr);
  RegisterOperationBody(ocDelete, nullptr);
}
BENCHMARK(BM_EnterMidDocument)
    ->Args({10000, 40})
    ->Args({40000, 40})
    ->Args({100000, 40})
    ->Args({400000, 40})
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnterMidDocument)->Args({10000, 10})->Args({400000, 400})->Unit(benchmark::kMicrosecond);

// One paragraph of about `bytes` bytes: words with a bold tag now and then and a tab.
std::unique_ptr<TDoc> LongParagraphDocument(std::int32_t bytes) {
  auto doc = std::make_unique<TDoc>(true);
  TMemory c;
  static const std::string words = "the quick brown fox jumps over the lazy dog ";
  std::int32_t i = 0;
  while (c.Size() < bytes) {
    c.AppendBlock(words.data(), static_cast<std::int32_t>(words.size()));
    if (++i % 8 == 0) AppendTag(c, cfBold, i % 16 == 0 ? 1 : 0);
    if (i % 50 == 0) AppendTag(c, tcSpecialChar, pcTab);
  }
  AppendTag(c, tcSpecialChar, pcParEnd);
  doc->Par(0)->SetContent(c);
  doc->Par(0)->NormalizeTags();
  return doc;
}

// A typed character: the insertion, the normal form and the offset mapping of the place after
// it. The second argument says where: 0 in the last line (64 characters before the end), 1 at
// nine tenths of the paragraph, where the insertion moves the tenth behind it in the content
// stream and the plain text.
void BM_TypeInLongParagraph(benchmark::State& state) {
  bench::ProcessRoot();
  const auto bytes = static_cast<std::int32_t>(state.range(0));
  auto doc = LongParagraphDocument(bytes);
  TPar& par = *doc->Par(0);
  std::int32_t at = state.range(1) == 0 ? par.CharCount() - 64 : par.CharCount() * 9 / 10;
  std::int64_t typed = 0;
  for (auto _ : state) {
    auto ins = std::make_unique<TInsDelOperation>(*doc, 0);
    ins->StartOffset = at;
    ins->Stream.AppendByte('x');
    ins->Redo();
    par.NormalizeTags();
    benchmark::DoNotOptimize(par.ContentOffsetOf(at + 1));
    ++at;
    if (++typed % 4096 == 0) {  // keep the paragraph near its size
      auto del = std::make_unique<TInsDelOperation>(*doc, 1);
      del->StartOffset = at - 4096;
      del->EndOffset = at;
      del->Redo();
      at -= 4096;
    }
  }
  state.SetComplexityN(bytes);
}
BENCHMARK(BM_TypeInLongParagraph)
    ->Args({4 << 10, 0})
    ->Args({64 << 10, 0})
    ->Args({1 << 20, 0})
    ->Args({4 << 20, 0})
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeInLongParagraph)->Args({4 << 10, 1})->Args({4 << 20, 1})->Unit(benchmark::kMicrosecond);

// A selection of n ranges added one by one (Ctrl+drag), each a word of its own paragraph.
void BM_MultiRangeSelection(benchmark::State& state) {
  bench::ProcessRoot();
  const auto n = static_cast<std::int32_t>(state.range(0));
  auto doc = std::make_unique<TDoc>(true);
  const TMemory plain = TextParagraph();
  doc->Par(0)->SetContent(plain);
  for (std::int32_t i = 1; i < n; ++i) doc->AppendNewPar(stMain)->SetContent(plain);
  for (auto _ : state) {
    doc->SetSelection(0, 0, 0, 0, 2);
    for (std::int32_t i = 0; i < n; ++i) doc->SetSelection(i, 5, i, 9, 4 | 1);
    benchmark::DoNotOptimize(doc->Selection.Count());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_MultiRangeSelection)->Arg(1024)->Arg(4096)->Arg(16384)->Arg(32767)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
