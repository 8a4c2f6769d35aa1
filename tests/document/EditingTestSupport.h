// Shared by the tests of the editing primitives: a document with a (plain) window, so that
// operations enter its history, filled with paragraphs; the bodies registered for a test; the
// text of every paragraph; running opcodes 13, 15 and 16.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "tests/support/DocTestSupport.h"

namespace editingtest {

inline std::unique_ptr<TDoc> NewDoc(const std::vector<std::string>& paragraphs = {""}) {
  auto doc = std::make_unique<TDoc>(false);
  testsupport::SetMainParagraphs(*doc, paragraphs);
  doc->SetFlag(dsCaretUnplaced, false);
  return doc;
}

// Paragraph content (with its mark) from text in which bytes below 32 stand for special characters.
inline TMemory ContentOf(const std::string& text) {
  testsupport::ContentBuilder b;
  for (const char ch : text) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c < 32)
      b.Special(c);
    else
      b.Text(std::string(1, ch));
  }
  b.ParEnd();
  return std::move(b.bytes);
}

inline std::unique_ptr<TDoc> NewDocWithSpecials(const std::vector<std::string>& pars) {
  auto doc = NewDoc();
  for (std::size_t i = 0; i < pars.size(); ++i) {
    TPar* par = i == 0 ? doc->Par(0) : doc->AppendNewPar(stMain);
    par->SetContent(ContentOf(pars[i]));
  }
  return doc;
}

// Plain text of each paragraph, the mark (2) and other codes shown as \xNN by the caller.
inline std::vector<std::string> Texts(TDoc& doc) {
  std::vector<std::string> out;
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) out.push_back(testsupport::Bytes(doc.Par(p)->PlainText));
  return out;
}

inline TMemory Memory(const std::string& s) {
  TMemory m;
  m.AppendBlock(s.data(), static_cast<std::int32_t>(s.size()));
  return m;
}

// UTF-16 text, two bytes a unit, low byte first.
inline TMemory Wide(const std::u16string& s) {
  TMemory m;
  for (const char16_t c : s) {
    m.AppendByte(static_cast<std::uint8_t>(c & 0xFF));
    m.AppendByte(static_cast<std::uint8_t>(c >> 8));
  }
  return m;
}

inline void Caret(TDoc& doc, std::int32_t par, std::int32_t offset) {
  doc.Caret.Par = par;
  doc.Caret.Offset = offset;
  doc.SetSelection(par, offset, par, offset, 2);
  doc.UpdateSelectionFormat();
}

inline void Type(TDoc& doc, const TMemory& text, std::uint16_t flags = 0) {
  TInsertTextParams params;
  params.Text = &text;
  params.Flags = flags;
  doc.ExecuteOperation(ocInsertText, &params);
}
inline void Type(TDoc& doc, const std::string& text) { Type(doc, Memory(text)); }

inline void Delete(TDoc& doc, std::int32_t sp, std::int32_t so, std::int32_t ep, std::int32_t eo, std::uint16_t flags = 0) {
  TDeleteParams params;
  MakePosition(sp, so, params.Start);
  MakePosition(ep, eo, params.End);
  params.Flags = flags;
  doc.ExecuteOperation(ocDelete, &params);
}

// The content of every paragraph in normal form, its format and its plain text.
inline std::vector<std::string> Snapshot(TDoc& doc) {
  auto out = testsupport::ParSnapshot(doc, testsupport::CanonicalContent);
  for (std::int32_t s = 0; s < StoryCount; ++s) out.push_back(std::to_string(doc.StoryCounts[static_cast<std::size_t>(s)]));
  out.push_back(std::to_string(doc.SectionCount()));
  return out;
}

// Seeded random choices over a document: numbers and positions (paragraph, offset up to its
// character count).
class RandomPlaces {
 public:
  RandomPlaces(TDoc& doc, unsigned seed) : doc_(doc), rng_(seed) {}

  int Next(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  TDocPosition Position() {
    TDocPosition p;
    p.Par = Next(0, doc_.ParCount() - 1);
    p.Offset = Next(0, doc_.Par(p.Par)->CharCount());
    return p;
  }

 protected:
  TDoc& doc_;
  std::mt19937 rng_;
};

// Sections of paragraphs; each section but the last ends with its break (kind given).
inline std::unique_ptr<TDoc> DocWithSections(const std::vector<std::vector<std::string>>& sections,
                                      std::uint8_t breakKind = sbNewPage) {
  auto doc = NewDoc();
  std::int32_t p = 0;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    TSection* section = s + 1 < sections.size()
                            ? doc->InsertSection(static_cast<std::int32_t>(s), std::make_unique<TSection>(doc.get()))
                            : nullptr;
    if (section != nullptr) section->Format.BreakKind = breakKind;
    for (std::size_t k = 0; k < sections[s].size(); ++k, ++p) {
      TPar* par = p == 0 ? doc->Par(0) : doc->AppendNewPar(stMain);
      testsupport::ContentBuilder b;
      b.Text(sections[s][k]);
      if (section != nullptr && k + 1 == sections[s].size())
        b.Tag(tcSectionBreak, doc->SectionHandleOf(section));
      else
        b.ParEnd();
      par->SetContent(b.bytes);
    }
  }
  doc->UpdateSectionIndex();
  return doc;
}

class EditingTest : public ::testing::Test {
 protected:
  TEditingBodiesScope bodies_;
};

}  // namespace editingtest
