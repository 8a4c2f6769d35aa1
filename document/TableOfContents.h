// Tables of contents and outline levels. A table of contents is a run of entry paragraphs
// wrapped in a TOC field and marked by a "_Table_Of_Contents" bookmark; each entry copies the
// text of one heading (with its list number), links to a bookmark on the heading and, with page
// numbers, shows the heading's page in a PAGEREF field at a right tab. The bodies of opcodes 37
// (generate or update) and 38 (remove) and the outline-level changes the document map and the
// outline commands make.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "document/Document.h"
#include "foundation/OptionsState.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TField;

// What the table-of-contents bodies ask of the program around the document: the table under
// the pointer, template documents for the TOC styles. The plain answers: the table at the
// caret, no templates.
class ITableOfContentsServices {
 public:
  virtual ~ITableOfContentsServices() = default;
  // The table of contents opcode 38 removes; nullptr when there is none.
  virtual TField* PointedTableOfContents(TDoc& doc);
  // The template document of that name (relative to the templates folder); nullptr when there
  // is none. The caller hands it back with ReleaseTemplate. (The default template of the
  // document's format comes from the style seams.)
  virtual TDoc* TemplateDocument(TDoc& /*doc*/, const AnsiString& /*name*/) { return nullptr; }
  virtual void ReleaseTemplate(TDoc* /*templateDoc*/) {}
};
inline platform::TServiceSlot<ITableOfContentsServices> TableOfContentsServicesSlot{"table of contents services",
                                                                                   platform::PlainService};
inline ITableOfContentsServices& TableOfContentsServices() { return TableOfContentsServicesSlot.Get(); }

// The undo name of opcode 37 and the bookmark every table of contents carries (with "_2", "_3"
// ... for the second and further ones).
extern const char* const TableOfContentsBookmarkBase;  // "_Table_Of_Contents"

// Builds a table of contents at the start of the selection (or the caret) from the headings
// below it, up to the end of the main text or the next table of contents; inside an existing
// table, replaces it (with UpdateExisting, from its own switches, leaders and hand-made style
// changes). styleSource: a document whose TOC styles are preferred (or nullptr). Returns the
// paragraphs of the new table, title included; 0 when no heading was found (nothing changed).
// Runs inside an open operation.
std::int32_t GenerateTableOfContents(TDoc& doc, const TGenerateTOC_Options& options, TDoc* styleSource = nullptr);

// Removes the TOC field and every PAGEREF and HYPERLINK field starting inside it; the text
// stays. Runs inside an open operation.
void RemoveTableOfContents(TDoc& doc, TField& toc);

// The bookmarks that belong to a table of contents: those starting where it starts and those
// its in-document hyperlinks name, each name once.
std::vector<AnsiString> TableOfContentsBookmarks(TDoc& doc, TField& toc);

// Level 0..8 (headings 1..9) or 9 (body text) for paragraphs first..last: built-in headings
// change to the heading style of the level, user styles named "... n" to the sibling style of
// the level when it exists with that outline level, others get the outline level as paragraph
// formatting. Runs inside an open operation.
void SetOutlineLevel(TDoc& doc, std::int32_t first, std::int32_t last, std::int32_t level);

// Each (paragraph, level) of the list through SetOutlineLevel, as one undoable operation under
// the undo name; caret and selection stay. False when nothing changed.
bool ApplyOutlineLevels(TDoc& doc, const std::vector<std::pair<std::int32_t, std::int32_t>>& levels,
                        std::uint8_t undoName);

// The outline level of a paragraph: its own (when set), else that of its style; 9 body text.
std::int32_t OutlineLevelOf(const TDoc& doc, const TPar& par);

// Registers (off: removes) the bodies of opcodes 37 and 38.
void RegisterTableOfContentsBodies(bool on = true);
class TTableOfContentsBodiesScope {
 public:
  TTableOfContentsBodiesScope() { RegisterTableOfContentsBodies(true); }
  ~TTableOfContentsBodiesScope() { RegisterTableOfContentsBodies(false); }
  TTableOfContentsBodiesScope(const TTableOfContentsBodiesScope&) = delete;
  TTableOfContentsBodiesScope& operator=(const TTableOfContentsBodiesScope&) = delete;
};
