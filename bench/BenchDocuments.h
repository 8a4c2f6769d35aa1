// The large benchmark documents loaded once per program (bench/BenchSupport.h writes them), for
// the benchmarks that link the document files library.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "docfiles/DocLoad.h"
#include "document/Document.h"

namespace bench {

// The document of that size, loaded on first use and kept to the end; nullptr when it cannot be
// written or loaded.
inline TDoc* LoadedBigRtf(int megabytes) {
  ProcessRoot();  // before the documents, so that it outlives them
  static std::map<int, std::unique_ptr<TDoc>> docs;
  auto& doc = docs[megabytes];
  if (!doc) {
    const std::string path = BigRtfFile(megabytes);
    if (path.empty()) return nullptr;
    doc = std::make_unique<TDoc>(true);
    if (!LoadFile(*doc, path, dfRtf, true)) {
      doc.reset();
      return nullptr;
    }
  }
  return doc.get();
}

}  // namespace bench
