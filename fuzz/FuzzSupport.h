// What the fuzz targets of the document readers share: a process root set up once, an abort
// that libFuzzer reports, the check that every paragraph's content stream is whole and
// matches its plain text, and loading the input through a file.
#pragma once

#include <cstdint>
#include <cstdlib>

#include <string>

#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "fuzz/ScratchFiles.h"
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

// The bytes written to the scratch file of that name and loaded from it as a whole document,
// without questions; the format read (dfNotOpened when not opened) in format.
inline bool LoadAsFile(TDoc& doc, const std::string& name, const void* data, std::size_t size, TDocFormat& format) {
  const std::string fileName = ScratchFile(name);
  WriteFile(fileName, data, size);
  TDocOpeningOptions options;
  options.Source = dsFile;
  options.FileName = fileName;
  options.Format = format;
  options.NoFormatQuestion = true;
  options.NoCopyQuestion = true;
  options.WholeDocument = true;
  const bool ok = Load(doc, options);
  format = options.Format;
  return ok;
}

}  // namespace fuzz
