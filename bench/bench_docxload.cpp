// Loading a large DOCX package: the one LibreOffice writes from the 5 MB and the 20 MB benchmark
// RTF (bench/make_big_rtf.py), made with soffice on the first run and kept beside the RTF as
// $TMPDIR/quorvell-bench-<n>mb-v2.docx. A package of 2,000 styles and 10,000 lists built here
// shows that style ids and list instances are found through indexes. peak_rss_MB is the
// process's peak resident memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/BenchDocuments.h"
#include "formats/DocxReader.h"
#include "foundation/Zip.h"

namespace {

namespace fs = std::filesystem;

// The argument is the size in MB of the RTF behind the package. The conversion is an argument of
// TimeLoads, so it has finished before that function starts to time anything.
void BM_LoadDocx(benchmark::State& state) {
  bench::ProcessRoot();
  RegisterDocxReader();
  bench::TimeLoads(state, bench::BigConvertedFile(static_cast<int>(state.range(0)), ".docx", "docx:MS Word 2007 XML"),
                   dfWordDocx, "no LibreOffice package");
}
BENCHMARK(BM_LoadDocx)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

// Returns the path of the package, or an empty string if the zip file cannot be opened or closed
// properly.
std::string ManyStylesAndLists() {
  const fs::path file = fs::temp_directory_path() / "quorvell-bench-styles-lists.docx";
  // A package from an earlier run is used as it is. After a change to the XML below, delete the
  // file from the temporary folder, or the old content is still what gets measured.
  if (fs::exists(file)) return file.string();
  const std::string ns = " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  std::string styles = "<w:styles" + ns + ">", numbering = "<w:numbering" + ns + ">", body;
  // Each style is based on the one before it, a chain 1,999 steps long. The next style jumps
  // about: S10 names S70, still to come, and S300 names S100, since 2100 % 2000 is 100. As 7 and
  // 2000 have no common factor, each style is named exactly once.
  for (int i = 0; i < 2000; ++i)
    styles += "<w:style w:type=\"paragraph\" w:styleId=\"S" + std::to_string(i) + "\"><w:name w:val=\"Style " +
              std::to_string(i) + "\"/>" + (i > 0 ? "<w:basedOn w:val=\"S" + std::to_string(i - 1) + "\"/>" : "") +
              "<w:next w:val=\"S" + std::to_string((i * 7) % 2000) + "\"/></w:style>";
  // All list instances share this one definition. The schema wants abstract definitions before the
  // instances, so it is added first.
  numbering += "<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>";
  // Instance ids start at 1, because numId 0 means no list in this format.
  for (int i = 0; i < 10000; ++i) numbering += "<w:num w:numId=\"" + std::to_string(i + 1) + "\"><w:abstractNumId w:val=\"1\"/></w:num>";
  // Paragraph 2500 gets style S500 and list 2501. Each list is used by one paragraph and each
  // style by five, so a linear search for either would show clearly in the load time.
  for (int i = 0; i < 10000; ++i)
    body += "<w:p><w:pPr><w:pStyle w:val=\"S" + std::to_string(i % 2000) + "\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"" +
            std::to_string(i + 1) + "\"/></w:numPr></w:pPr><w:r><w:t>item</w:t></w:r></w:p>";
  // The part names here begin with a slash and must otherwise match the entry names given to
  // AddBlock below.
  const std::string types =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
      "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
      "<Override PartName=\"/word/numbering.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/></Types>";
  const std::string document = "<w:document" + ns + "><w:body>" + body + "</w:body></w:document>";
  TZipFile zip;
  if (!zip.Open(file.string())) return std::string();
  zip.AddBlock(types.data(), types.size(), "[Content_Types].xml");
  zip.AddBlock(document.data(), document.size(), "word/document.xml");
  // The root elements are closed only here, which has to happen before the two strings are added
  // to the package.
  styles += "</w:styles>";
  numbering += "</w:numbering>";
  zip.AddBlock(styles.data(), styles.size(), "word/styles.xml");
  zip.AddBlock(numbering.data(), numbering.size(), "word/numbering.xml");
  // The path is returned only if Close succeeds, so a package that could not be finished is not
  // reported as usable.
  return zip.Close() ? file.string() : std::string();
}

void BM_LoadStylesAndLists(benchmark::State& state) {
  bench::ProcessRoot();
  RegisterDocxReader();
  // Made before the loop, so neither building nor zipping the XML is timed.
  const std::string path = ManyStylesAndLists();
  for (auto _ : state) {
    // Each round loads into a new document, so creating and destroying it are part of the measured
    // time.
    TDoc doc(true);
    if (!LoadFile(doc, path, dfWordDocx, true)) {
      state.SkipWithError("load failed");
      return;
    }
    benchmark::DoNotOptimize(doc.ParCount());
  }
}
BENCHMARK(BM_LoadStylesAndLists)->Unit(benchmark::kMillisecond);

}  // namespace
