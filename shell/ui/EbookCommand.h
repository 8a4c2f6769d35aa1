// File > Save As eBook: the target file, the book's dialog with the metadata remembered per
// document, and the book written through the e-book writer.
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/EbookDialogs.h"

class TDoc;

// The command body.
void SaveAsEbook(TDoc& doc);

// A document's metadata record: per non-empty field a 3-character tag, a 32-bit little-endian
// byte count and the UTF-16LE text. Unknown tags are skipped when read.
std::vector<std::uint8_t> EbookFieldsToRecord(const TEbookFields& fields);
TEbookFields EbookFieldsFromRecord(const std::vector<std::uint8_t>& record);
