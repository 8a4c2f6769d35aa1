// The plain-text reader over arbitrary bytes, read as a memory block, and the text written back
// in every form: it must end, stay inside the data and leave well-formed paragraphs.
#include <cstdint>
#include <cstdlib>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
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
  Check(LoadMemory(doc, data, size, dfPlainText, (size & 1) != 0));
  for (std::int32_t i = 0; i < doc.ParCount(); ++i) {
    const TPar* par = doc.Par(i);
    TContentCursor cursor(par->Content);
    while (!cursor.AtEnd()) cursor.Next();
    Check(!cursor.IsMalformed());
    Check(CountContentChars(par->Content.Data(), par->Content.Size()) == par->CharCount());
  }
  for (std::int32_t flags : {0, sfSingleLine, sfUtf16}) {
    TMemory out;
    TDocSavingOptions o;
    o.ToMemory = 1;
    o.Target = &out;
    o.Range = WholeDocumentRange(doc);
    o.Format = dfPlainText;
    o.Flags = flags;
    Check(SaveToFile(doc, o) == srSaved);
  }
  return 0;
}
