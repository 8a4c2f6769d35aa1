// The Windows Write reader over fuzzed file bytes: every page, entry, run and picture is
// checked against the file, so whatever the bytes it ends without reading outside them and
// leaves well-formed paragraphs, or gives up.
#include <cstdint>

#include "docfiles/DocLoad.h"
#include "formats/WriteReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  TDoc doc(true);
  TDocOpeningOptions options;
  options.Source = dsMemory;
  TDocLoadContext context(doc, options);
  context.CurrentPar = doc.AppendNewPar(stMain);
  ReadWriteBytes(context, data, size);
  fuzz::CheckParagraphs(doc);
  return 0;
}
