// The plain-text reader over arbitrary bytes, read as a memory block, and the text written back
// in every form: it must end, stay inside the data and leave well-formed paragraphs.
#include <cstdint>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  TDoc doc(true);
  fuzz::Check(LoadMemory(doc, data, size, dfPlainText, (size & 1) != 0));
  fuzz::CheckParagraphs(doc);
  for (std::int32_t flags : {0, sfSingleLine, sfUtf16}) {
    TMemory out;
    TDocSavingOptions o;
    o.ToMemory = 1;
    o.Target = &out;
    o.Range = WholeDocumentRange(doc);
    o.Format = dfPlainText;
    o.Flags = flags;
    fuzz::Check(SaveToFile(doc, o) == srSaved);
  }
  return 0;
}
