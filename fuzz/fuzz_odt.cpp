// The whole ODT reader over a fuzzed package in memory: whatever the archive holds, the reader
// ends, stays inside the package and leaves well-formed paragraphs, or gives up.
#include <cstdint>
#include <vector>

#include "docfiles/DocLoad.h"
#include "formats/OdtReader.h"
#include "foundation/Zip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  const TUnpackedZip package(std::vector<std::uint8_t>(data, data + size), AnsiString());
  TDoc doc(true);
  TDocOpeningOptions options;
  options.Source = dsMemory;
  options.WholeDocument = true;
  TDocLoadContext context(doc, options);
  context.CurrentPar = doc.AppendNewPar(stMain);
  ReadOdtPackage(context, package, static_cast<std::int64_t>(size));
  CloseOpenExtents(context);
  fuzz::CheckParagraphs(doc);
  for (const auto& story : context.StoryPars)
    for (const auto& par : story) {
      TContentCursor cursor(par->Content);
      while (!cursor.AtEnd()) cursor.Next();
      fuzz::Check(!cursor.IsMalformed());
    }
  return 0;
}
