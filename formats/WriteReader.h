// The Windows Write reader: fills an empty document from a .wri file: its text in the character
// set of each run's font, character formatting (font, size, bold, italic, underline, super- and
// subscript), paragraph formatting (alignment, indents, line spacing, tab stops), page breaks,
// tabs and metafile pictures. Header and footer paragraphs are left out, and so are bitmap and
// object paragraphs.
//
// Every page, entry, run and picture is checked against the file; the font table's chain of
// pages ends at the file's last page. A damaged file ends with "Error opening document "%s".".
#pragma once

#include <cstddef>
#include <cstdint>

#include "docfiles/DocLoad.h"

// The reader registered for dfWrite: the whole file (or memory block) is read.
bool ReadWriteDocument(TDocLoadContext& context);
// The same over bytes in memory (tests, fuzzing).
bool ReadWriteBytes(TDocLoadContext& context, const std::uint8_t* bytes, std::size_t size);
// Registers the reader with the loader.
void RegisterWriteReader();
