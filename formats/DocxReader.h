// The DOCX reader: fills an empty document from a WordprocessingML package inside the load
// context: settings, theme fonts, document properties, numbering, styles, then the body with
// its runs, fields, hyperlinks, bookmarks, notes, headers and footers, sections and pictures.
//
// Parts are read only from the package's own entries (see formats/DocxPackage.h for how names
// are resolved); what the package lacks reads as an empty part. The parts taken out of the
// package, and the elements walked again for every header, footer or note reference, count
// against a limit tied to the package's size, so a small file cannot make the reader build an
// unbounded document. A package without content types or main part, or damaged beyond that,
// ends with "Error opening document "%s".".
#pragma once

#include <cstdint>
#include <vector>

#include "docfiles/DocLoad.h"

class TUnpackedZip;

// The reader registered for dfWordDocx (the package comes from the loader's format test, or
// from the memory block of a memory source).
bool ReadDocx(TDocLoadContext& context);
// The same over a package already listed (tests, fuzzing): its entries are found under
// zip.DestinationFolder().
bool ReadDocxPackage(TDocLoadContext& context, const TUnpackedZip& zip, std::int64_t packageSize);
// Registers the reader and the package test with the loader.
void RegisterDocxReader();
