// The description of a section that the Sections page of the side panel shows: its breaks,
// page format and margins, columns, page numbering, headers and footers, and note options, in
// sentences with links, written in the small byte markup of the section properties box.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Core.h"

class TDoc;
class TField;

// Markup bytes of the description.
inline constexpr char spLink = '\x01';         // opens and closes a link
inline constexpr char spCodeStart = '\x02';    // the link's decimal code follows
inline constexpr char spCodeEnd = '\x03';      // the code ends, the label follows
inline constexpr char spHotArea = '\x04';      // opens and closes an invisible link
inline constexpr char spExpanded = '\x05';     // group glyph: expanded
inline constexpr char spCollapsed = '\x06';    // group glyph: collapsed
inline constexpr char spCheckClear = '\x07';   // check box glyph: clear
inline constexpr char spCheckTicked = '\x08';  // check box glyph: ticked
inline constexpr char spBold = '\t';           // toggles bold
inline constexpr char spGrey = '\v';           // toggles grey text
inline constexpr char spLineEnd = '\r';        // ends the line
inline constexpr char spNoBreakSpace = '\xA0';

// Link codes of the description.
inline constexpr int slBreakBefore = 6;
inline constexpr int slBreakAfter = 7;
inline constexpr int slColumns = 8;
inline constexpr int slPaper = 9;
inline constexpr int slMargins = 10;
inline constexpr int slMirrorMargins = 11;
inline constexpr int slSuppressEndnotes = 12;
inline constexpr int slPageNumbering = 13;
inline constexpr int slHeaderFooter = 14;  // + 4 x slot + action
inline constexpr int slDifferentFirstPage = 38;
inline constexpr int slDifferentOddEven = 39;
inline constexpr int slFootnotes = 40;
inline constexpr int slEndnotes = 41;
inline constexpr int slSection = 42;  // + the section's index
inline constexpr int DescriptionParts = 6;

// Header/footer link actions.
inline constexpr int hlCreate = 0;
inline constexpr int hlViewEdit = 1;
inline constexpr int hlCreateOwn = 2;
inline constexpr int hlDelete = 3;

struct TSectionDescriptionOptions {
  // Bit p set: part p is expanded.
  std::uint8_t ExpandedParts = 255;
  // Whether some page of the paginated document shows the container as its header or
  // footer; unset: every container counts as shown.
  std::function<bool(const TField& container)> ContainerShown;
};

// Appends a link: 0x01 0x02 code 0x03 label 0x01.
void MakeSectionLink(AnsiString& text, int code, const AnsiString& label);
// Text := the description of the section with that 0-based index (empty for a bad index).
// The "Breaks" part is there only when the document has more than one section.
void BuildSectionDescription(TDoc& doc, std::int32_t section, AnsiString& text,
                             const TSectionDescriptionOptions& options);
// With the expanded parts of the setting "SectMan_PropCategories".
void BuildSectionDescription(TDoc& doc, std::int32_t section, AnsiString& text);
