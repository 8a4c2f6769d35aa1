// Helpers for the tests of documents and document files: contents built item by item, the
// process-wide state a document needs (ProcessTestSupport.h) and paragraph snapshots to
// compare. Header-only, so that qv_testsupport stays free of the document libraries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/Fields.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"
#include "foundation/Memory.h"
#include "tests/support/ProcessTestSupport.h"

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

// A field of the document, named by a handle (Doc.FieldHandles); its tags are placed by the
// caller.
inline TField* AddTestField(TDoc& doc, std::uint8_t kind, std::uint8_t type = 0, const char* instruction = "") {
  TOwnedPtr<TField> f = MakeField(kind);
  f->FieldType = type;
  f->Instruction = instruction;
  TField* field = f.get();
  doc.FieldHandles.Register(field);
  doc.Fields.push_back(std::move(f));
  return field;
}

// The options of the running test's process root, set to save documents in full rather than
// super-compact.
inline TOptions& FullSaveOptions() {
  Options()->LoadSave.SuperCmpctSave = false;
  return *Options();
}

// The normal form holds each attribute at most once between two characters, in no fixed order;
// the canonical form puts those tags in code order, so equal formats give equal bytes.
inline std::string CanonicalContent(const TMemory& content) {
  std::string out;
  std::vector<std::string> group;
  auto flush = [&] {
    std::stable_sort(group.begin(), group.end(), [](const std::string& a, const std::string& b) { return a[1] < b[1]; });
    for (const auto& t : group) out += t;
    group.clear();
  };
  for (TContentCursor c(content); !c.AtEnd(); c.Next()) {
    const std::string item(reinterpret_cast<const char*>(c.Data() + c.Offset()), static_cast<std::size_t>(c.ItemLength()));
    if (c.IsAttributeTag()) {
      group.push_back(item);
    } else {
      flush();
      out += item;
    }
  }
  flush();
  return out;
}

// The plain text of each paragraph of a story, its mark (2) included.
inline std::vector<std::string> StoryTexts(TDoc& doc, int story) {
  std::vector<std::string> out;
  for (std::int32_t p = doc.StoryStart(story); p <= doc.StoryEnd(story); ++p) out.push_back(Bytes(doc.Par(p)->PlainText));
  return out;
}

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

// Fills the main story of a new document with paragraphs of these contents (each without its
// mark, which is added): the first paragraph takes the first, the others are appended.
inline void SetMainParagraphs(TDoc& doc, const std::vector<std::string>& contents) {
  for (std::size_t i = 0; i < contents.size(); ++i) {
    TPar* par = i == 0 ? doc.Par(0) : doc.AppendNewPar(stMain);
    ContentBuilder b;
    b.Text(contents[i]).ParEnd();
    par->SetContent(b.bytes);
  }
}

}  // namespace testsupport
