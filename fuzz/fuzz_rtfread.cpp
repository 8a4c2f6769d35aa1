// The RTF reader over arbitrary bytes, read as a memory block: it must end, stay inside the
// data and leave every paragraph with a well-formed content stream whose plain text matches it.
#include <cstdint>
#include <cstdlib>

#include "docfiles/DocLoad.h"
#include "docfiles/RtfReader.h"
#include "foundation/Content.h"
#include "foundation/ProcessRoot.h"
#include "platform/FakeFonts.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void SetUpOnce() {
  static platform::TFakeFontBackend fonts;
  static TProcessRoot root(fonts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetUpOnce();
  TDoc doc(true);
  Check(LoadMemory(doc, data, size, dfRtf, (size & 1) != 0));
  for (std::int32_t i = 0; i < doc.ParCount(); ++i) {
    const TPar* par = doc.Par(i);
    TContentCursor cursor(par->Content);
    while (!cursor.AtEnd()) cursor.Next();
    Check(!cursor.IsMalformed());
    Check(CountContentChars(par->Content.Data(), par->Content.Size()) == par->CharCount());
  }
  return 0;
}
