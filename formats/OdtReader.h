// The OpenDocument text reader: fills an empty document from an ODT package inside the load
// context: view settings, the style sheets (default, common and automatic styles, list styles
// and the outline style), master pages with their page layouts, headers and footers, then the
// body of "content.xml" with paragraphs, headings, lists, spans, hyperlinks, frames with
// pictures, notes, fields, bookmarks, sections and tables (kept as their cells' paragraphs),
// the document metadata, and two passes that repair links into headings and chapter fields.
//
// Parts are taken only from the package's own entries, and what is taken out counts against a
// limit tied to the package's size; the walk over the body is bounded in depth and in the
// elements it visits (master pages are walked again for each section that names them). A
// damaged package ends with "Error opening document "%s".".
#pragma once

#include <cstdint>
#include <string_view>

#include "docfiles/DocLoad.h"

class TUnpackedZip;

// The reader registered for dfOdt (the package comes from the loader's format test, or from the
// memory block of a memory source).
bool ReadOdt(TDocLoadContext& context);
// The same over a package already listed (tests, fuzzing).
bool ReadOdtPackage(TDocLoadContext& context, const TUnpackedZip& zip, std::int64_t packageSize);
// Registers the reader with the loader.
void RegisterOdtReader();

// An ODF length in twips: the leading number (digits, "-", ".") and its unit: "pt", "pc",
// "in", "cm", "mm", "px" are converted ("2cm" 1134, "10mm" 567, "12pt" 240); "%" and every
// other unit give the bare number rounded. Saturates at the 32-bit limits.
std::int32_t OdtLengthToTwips(std::string_view text);
// "#RRGGBB" as 0x00BBGGRR; anything else gives AutoColor.
std::int32_t ParseOdtColor(std::string_view text);
// A "style:num-format" value: "a" 1, "A" 2, "i" 3, "I" 4, anything else 0.
int OdtNumberFormatCode(std::string_view text);
