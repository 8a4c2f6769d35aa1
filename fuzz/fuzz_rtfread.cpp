// The RTF reader over arbitrary bytes, read as a memory block: it must end, stay inside the
// data and leave every paragraph with a well-formed content stream whose plain text matches it.
#include <cstdint>

#include "docfiles/DocLoad.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  TDoc doc(true);
  fuzz::Check(LoadMemory(doc, data, size, dfRtf, (size & 1) != 0));
  fuzz::CheckParagraphs(doc);
  return 0;
}
