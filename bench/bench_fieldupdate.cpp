// Updating the fields of the thousand-page document (30,000 paragraphs, paginated): 5,000 DATE
// and 5,000 PAGEREF fields to bookmarks spread over the text, all updated as one operation.
// The first passes replace the placeholders; the timed passes evaluate every field and find
// its result unchanged, as an update of a document whose pages did not move does. A second
// benchmark times a pass in which every DATE result changes (a new picture each time).
//   bench_fieldupdate
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchDocuments.h"
#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "view/Line.h"
#include "view/PageServices.h"
#include "view/Pagination.h"

namespace {

constexpr int FieldsOfEachType = 5000;

void SetUp() {
  static const bool registered = [] {
    TProcessRoot& root = bench::ProcessRoot();
    root.Register(LayoutServicesSlot, view::LayoutServicesInstance());
    root.Register(ReformatServicesSlot, static_cast<IReformatServices&>(view::PageReformatServicesInstance()));
    static TFieldServicesScope fields;
    static TEditingBodiesScope editing;
    static TFieldBodiesScope bodies;
    return true;
  }();
  (void)registered;
}

// A field or bookmark over (par, from)..(par, to), outside any operation.
void Wrap(TDoc& doc, std::uint8_t kind, std::uint8_t type, const std::string& instruction, std::int32_t par,
          std::int32_t from, std::int32_t to) {
  TOwnedPtr<TField> f = MakeField(kind);
  f->FieldType = type;
  f->Instruction = instruction;
  TDocRange range;
  MakeRange(par, from, par, to, range);
  WrapRangeInField(doc, std::move(f), range);
}

std::unique_ptr<TDoc> FieldDocument() {
  auto doc = bench::ThousandPages(true);
  doc->BeginOperation(nullptr);
  const std::int32_t pars = doc->ParCount();
  for (int i = 0; i < FieldsOfEachType; ++i) {
    const std::int32_t par = static_cast<std::int32_t>(static_cast<std::int64_t>(i) * pars / FieldsOfEachType);
    const std::string name = "b" + std::to_string(i);
    Wrap(*doc, fkBookmark, 0, name, par, 0, 5);
    Wrap(*doc, fkField, ftPageRef, "PAGEREF " + name, par, 10, 11);
    Wrap(*doc, fkField, ftDate, "DATE \\@ \"d MMMM yyyy\"", par, 20, 21);
  }
  doc->EndOperation();
  view::ResetPages(*doc);
  view::CompletePagination(*doc);
  return doc;
}

void Update(TDoc& doc) {
  TDocRange all;
  doc.GetMainTextRange(all);
  TUpdateFieldsParams params;
  params.Range = &all;
  params.Types.set(ftPageRef);
  params.Types.set(ftDate);
  doc.ExecuteOperation(ocUpdateFields, &params);
}

void BM_UpdatePageRefAndDateFields(benchmark::State& state) {
  SetUp();
  std::unique_ptr<TDoc> doc = FieldDocument();
  // The results in place, and the pages they moved taken into the page references.
  Update(*doc);
  Update(*doc);
  for (auto _ : state) Update(*doc);
  state.counters["fields"] = static_cast<double>(doc->Fields.size());
  state.counters["pages"] = view::PageCount(*doc);
}
BENCHMARK(BM_UpdatePageRefAndDateFields)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UpdateChangedDateFields(benchmark::State& state) {
  SetUp();
  std::unique_ptr<TDoc> doc = FieldDocument();
  Update(*doc);
  Update(*doc);
  bool longYear = false;
  for (auto _ : state) {
    state.PauseTiming();
    longYear = !longYear;
    for (const auto& f : doc->Fields)
      if (f->FieldType == ftDate) f->Instruction = longYear ? "DATE \\@ \"dd.MM.yyyy\"" : "DATE \\@ \"dd.MM.yy\"";
    state.ResumeTiming();
    Update(*doc);
  }
}
BENCHMARK(BM_UpdateChangedDateFields)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
