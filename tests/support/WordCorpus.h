// The corpus's Word 97 document (lorem-ipsum.doc), for the tests of the compound file and of the
// Word file structure.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/CompoundFile.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

inline std::string CorpusWordPath() {
  const char* env = std::getenv("QV_SHARED_DIR");
  return std::string(env != nullptr ? env : QV_SHARED_DIR) + "/corpus/openpreserve/lorem-ipsum.doc";
}

// The document opened from memory; nullptr when the corpus is absent (or the file fails to open).
inline std::unique_ptr<platform::TCompoundFile> OpenCorpusWordFile() {
  const std::string path = CorpusWordPath();
  if (!std::filesystem::exists(path)) return nullptr;
  const std::string bytes = ReadFile(path);
  return platform::TCompoundFile::OpenMemory({bytes.begin(), bytes.end()});
}

}  // namespace testsupport
