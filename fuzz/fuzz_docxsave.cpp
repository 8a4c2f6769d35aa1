// Fuzzed RTF saved as DOCX into memory and read back: every model the RTF reader builds saves,
// every part of the package parses, and our reader takes the package without a failure and
// leaves well-formed paragraphs.
#include <cstdint>
#include <string_view>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "formats/DocxReader.h"
#include "formats/DocxWriter.h"
#include "foundation/Memory.h"
#include "foundation/XML.h"
#include "foundation/Zip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  static const bool registered = [] {
    RegisterDocxWriter();
    return true;
  }();
  (void)registered;
  TDoc doc(true);
  if (!LoadMemory(doc, data, size, dfRtf, true)) return 0;
  TMemory out;
  fuzz::Check(SaveDocumentToMemory(doc, out, dfWordDocx) == srSaved);
  const TUnpackedZip package(std::vector<std::uint8_t>(out.Data(), out.Data() + out.Size()), AnsiString());
  fuzz::Check(package.Count() >= 8);
  {
    TXmlScope scope;
    for (std::int32_t i = 0; i < package.Count(); ++i) {
      if (!package.Path(i).ends_with(".xml") && !package.Path(i).ends_with(".rels")) continue;
      std::vector<std::uint8_t> bytes;
      fuzz::Check(package.ExtractToMemory(package.Path(i), bytes));
      fuzz::Check(ParseXml(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) != nullptr);
    }
  }
  TDoc back(true);
  TDocOpeningOptions options;
  options.Source = dsMemory;
  TDocLoadContext context(back, options);
  context.CurrentPar = back.AppendNewPar(stMain);
  fuzz::Check(ReadDocxPackage(context, package, out.Size()));
  CloseOpenExtents(context);
  fuzz::CheckParagraphs(back);
  return 0;
}
