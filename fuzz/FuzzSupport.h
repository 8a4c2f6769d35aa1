// What the fuzz targets of the document readers share: a process root set up once, an abort
// that libFuzzer reports, and the check that every paragraph's content stream is whole and
// matches its plain text.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "document/Document.h"
#include "foundation/Content.h"
#include "foundation/ProcessRoot.h"
#include "platform/FakeFonts.h"

namespace fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

inline void SetUpOnce() {
  static platform::TFakeFontBackend fonts;
  static TProcessRoot root(fonts);
}

inline void CheckParagraphs(const TDoc& doc) {
  for (std::int32_t i = 0; i < doc.ParCount(); ++i) {
    const TPar* par = doc.Par(i);
    TContentCursor cursor(par->Content);
    while (!cursor.AtEnd()) cursor.Next();
    Check(!cursor.IsMalformed());
    Check(CountContentChars(par->Content.Data(), par->Content.Size()) == par->CharCount());
  }
}

}  // namespace fuzz
