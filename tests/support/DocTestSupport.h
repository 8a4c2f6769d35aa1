// Helpers for the tests of documents and document files: contents built item by item, the
// format managers and options a document needs, and paragraph snapshots to compare. Header-only,
// so that qv_testsupport stays free of the document libraries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"
#include "foundation/FormattingManagers.h"
#include "foundation/Memory.h"
#include "foundation/Options.h"
#include "platform/FakeFonts.h"

namespace testsupport {

inline std::string Bytes(const TMemory& m) {
  return std::string(reinterpret_cast<const char*>(m.Data()), static_cast<std::size_t>(m.Size()));
}

// Content of one paragraph, built item by item: text runs and tags.
struct ContentBuilder {
  TMemory bytes;
  ContentBuilder& Text(const std::string& s) {
    bytes.AppendBlock(s.data(), static_cast<std::int32_t>(s.size()));
    return *this;
  }
  ContentBuilder& Tag(std::uint8_t code, std::int32_t value) {
    AppendTag(bytes, code, value);
    return *this;
  }
  ContentBuilder& Special(std::uint8_t plain) { return Tag(tcSpecialChar, plain); }
  ContentBuilder& ParEnd() { return Special(pcParEnd); }
};

// A fake font backend with the font, tab and style managers, for the life of the object.
class ScopedFormatManagers {
 public:
  ScopedFormatManagers() = default;
  ScopedFormatManagers(const ScopedFormatManagers&) = delete;
  ScopedFormatManagers& operator=(const ScopedFormatManagers&) = delete;
  platform::TFakeFontBackend& Fonts() { return fonts_; }

 private:
  platform::TFakeFontBackend fonts_;
  TFormattingManagersScope managers_{fonts_};
};

// The options of a default environment, saving documents in full rather than super-compact,
// for the life of the object.
class ScopedOptions {
 public:
  ScopedOptions() : options_(CreateOptions(TOptionsEnvironment{})) {
    options_.LoadSave.SuperCmpctSave = false;
  }
  ~ScopedOptions() { FreeOptions(); }
  ScopedOptions(const ScopedOptions&) = delete;
  ScopedOptions& operator=(const ScopedOptions&) = delete;
  TOptions& Get() { return options_; }

 private:
  TOptions& options_;
};

// Every paragraph of the document as one string: its content in normal form (as `content`
// writes it), its format record and its plain text.
inline std::vector<std::string> ParSnapshot(TDoc& doc, std::string (*content)(const TMemory&) = Bytes) {
  std::vector<std::string> out;
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    TPar& par = *doc.Par(p);
    par.NormalizeTags();
    std::uint8_t record[ParFormatRecordSize];
    WriteParFormatRecord(record, par.Format);
    out.push_back(content(par.Content) + "#" + std::string(reinterpret_cast<char*>(record), sizeof record) +
                  "#" + Bytes(par.PlainText));
  }
  return out;
}

// A deletion from (sp, so) to (ep, eo), not yet done.
inline std::unique_ptr<TInsDelOperation> Deletion(TDoc& doc, std::int32_t sp, std::int32_t so,
                                                  std::int32_t ep, std::int32_t eo) {
  auto op = std::make_unique<TInsDelOperation>(doc, 1);
  op->StartPar = sp;
  op->StartOffset = so;
  op->EndPar = ep;
  op->EndOffset = eo;
  op->BreakCount = ep - sp;
  return op;
}

// An insertion of the stream (holding `breaks` paragraph breaks) at (p, o), not yet done.
inline std::unique_ptr<TInsDelOperation> Insertion(TDoc& doc, std::int32_t p, std::int32_t o,
                                                   const TMemory& stream, std::int32_t breaks) {
  auto op = std::make_unique<TInsDelOperation>(doc, 0);
  op->StartPar = p;
  op->StartOffset = o;
  op->Stream.Assign(stream);
  op->BreakCount = breaks;
  return op;
}

}  // namespace testsupport
