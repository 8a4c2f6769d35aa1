// Where the editing primitives (inserting, deleting, replacing and formatting text) call the
// editing code that is built apart from them: field-mark relocation, field lookup and
// hyperlinks, smart spacing, note order and note texts, sections and their headers, styles,
// lists and spelling. Each call goes through one interface with one slot; until the owning
// code registers its implementation the plain one answers, which changes nothing: marks stay
// where the text primitives leave them, no smart spacing, no hyperlink follows its text, a
// caret-only word is the word by the separators. Notes and sections are served by their own
// code: note texts follow the order of their references and go with them, containers no
// section names go, and a delete to the end leaves the first section's format.
//
// OpenSeams names the seams whose owner has not taken them over yet; an implementation drops
// the names it serves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/Positions.h"
#include "document/Section.h"
#include "foundation/FormatRecords.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TField;
class TSection;

// What smart spacing did at one seam.
struct TSmartSpacingResult {
  std::int32_t RemovedBefore = 0;
  std::int32_t RemovedAfter = 0;
  bool SpaceAdded = false;
};

class IEditingSeams {
 public:
  virtual ~IEditingSeams() = default;

  // The seams still answered by this plain implementation ("mark relocation", ...).
  virtual std::vector<std::string> OpenSeams() const;

  // ---- mark relocation: fields, bookmarks and note marks kept on the right side of new text
  virtual void BeginMarkRelocation(TDoc& /*doc*/, const TDocPosition& /*start*/, const TDocPosition& /*end*/) {}
  virtual void EndMarkRelocation(TDoc& /*doc*/, const TDocPosition& /*at*/) {}

  // ---- field lookup: HYPERLINK fields overlapping the range whose shown text is their
  // address; after the change, each one still in the document takes its new text as address.
  virtual std::vector<TField*> CollectSelfAddressedLinks(TDoc& /*doc*/, const TDocRange& /*range*/) { return {}; }
  virtual void RetargetLinks(TDoc& /*doc*/, const std::vector<TField*>& /*links*/) {}
  // The HYPERLINK field whose range is exactly the range loses its field marks.
  virtual void DeactivateHyperlinkAt(TDoc& /*doc*/, const TDocRange& /*range*/) {}

  // ---- smart spacing at a seam of inserted or deleted text
  // (TDoc::ApplySmartSpacing)
  virtual TSmartSpacingResult ApplySmartSpacing(TDoc& doc, const TDocPosition& at);

  // ---- notes: note texts in the order of their references; the note texts (and the
  // header/footer containers) whose anchors a deletion removed.
  virtual void SortNoteTexts(TDoc& doc);
  virtual void DeleteOrphanedStories(TDoc& doc, std::uint16_t flags);

  // ---- sections: the first section's format after a delete to the end, and the format of a
  // section inserted with complete settings.
  virtual void FormatSections(TDoc& doc, const TSectionFormat& format, const TDocRange& range);

  // ---- lists: the paragraphs of the range leave their list.
  virtual void RemoveList(TDoc& doc, const TDocRange& range);

  // ---- spelling: the spellchecker's word at the position (length 0: none).
  virtual void GetSpellWordRange(TDoc& doc, const TDocPosition& position, TDocSpan& out);
};

inline platform::TServiceSlot<IEditingSeams> EditingSeamsSlot{"editing seams", platform::PlainService};
inline IEditingSeams& EditingSeams() { return EditingSeamsSlot.Get(); }
