// The whole Word reader over a compound file in memory: settings, fonts, styles, lists,
// bookmarks, the stories with their fields, notes, headers and sections. Whatever the bytes, it
// ends, stays inside the streams and leaves well-formed paragraphs.
#include <cstdint>
#include <vector>

#include "docfiles/DocLoad.h"
#include "formats/WordReader.h"
#include "fuzz/FuzzSupport.h"
#include "platform/CompoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  auto file = platform::TCompoundFile::OpenMemory(std::vector<std::uint8_t>(data, data + size));
  if (!file) return 0;
  TDoc doc(true);
  TDocOpeningOptions options;
  options.Source = dsMemory;
  TDocLoadContext context(doc, options);
  context.CurrentPar = doc.AppendNewPar(stMain);
  ReadWordStorage(context, *file);
  CloseOpenExtents(context);
  fuzz::CheckParagraphs(doc);
  return 0;
}
