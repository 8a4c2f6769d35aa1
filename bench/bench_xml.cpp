// The XML tree over a 50 MB word-processing part: parsing it and writing it back.
#include <benchmark/benchmark.h>

#include "foundation/XML.h"

namespace {

// Built once by the static lambda on the first call, so both benchmarks share one text and
// building it stays outside their timed loops.
const std::string& BigDocumentXml() {
  static const std::string xml = [] {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
    // The paragraph mixes attributes, an entity and two- and three-byte UTF-8 characters, so the
    // parser meets more than plain ASCII. A \x escape swallows all the hex digits behind it, so
    // the character after the last escape must not be 0-9 or a-f.
    const std::string par =
        "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/><w:spacing w:after=\"120\" w:line=\"276\"/></w:pPr>"
        "<w:r><w:rPr><w:b/><w:sz w:val=\"24\"/></w:rPr><w:t xml:space=\"preserve\">Lorem ipsum dolor sit "
        "amet, consectetur &amp; adipiscing elit, </w:t></w:r><w:r><w:t>caf\xC3\xA9 cr\xC3\xA8me "
        "\xE4\xB8\xAD\xE6\x96\x87 sed do eiusmod tempor incididunt ut labore et dolore.</w:t></w:r></w:p>";
    while (s.size() < 50'000'000) s += par;
    s += "</w:body></w:document>";
    return s;
  }();
  return xml;
}

void BM_XmlParse50MB(benchmark::State& state) {
  const std::string& xml = BigDocumentXml();
  for (auto _ : state) {
    // Declared before the tree, so the tree is destroyed first; both destructions count in the
    // measured time.
    TXmlScope scope;
    auto root = ParseXml(xml);
    benchmark::DoNotOptimize(root.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}

void BM_XmlWrite50MB(benchmark::State& state) {
  TXmlScope scope;
  // Parsed once before the loop, so the timing covers the writing alone.
  auto root = ParseXml(BigDocumentXml());
  AnsiString out;
  for (auto _ : state) {
    out.clear();
    root->WriteElement(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

}  // namespace

BENCHMARK(BM_XmlParse50MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XmlWrite50MB)->Unit(benchmark::kMillisecond)->Iterations(3);
