// The operations that change sections as a whole: column and break settings of a range of
// sections, the kind of one section break, and merging a section into its neighbour.
#pragma once

#include <cstdint>

#include "document/Positions.h"
#include "document/Section.h"

class TDoc;

// The sections from the one holding the range's start to the one holding its end take the set
// fields of format; caret and selection stay.
void FormatSections(TDoc& doc, const TDocRange& range, const TSectionFormat& format);
// The section break that ends the paragraph becomes one of the kind; nothing is recorded when
// it is of that kind already or the paragraph ends in no section break.
void ChangeSectionBreak(TDoc& doc, std::int32_t par, std::uint8_t kind);
// The section takes every setting of its neighbour (the section before or after it), then the
// break between them goes, so that one section with the neighbour's settings is left.
void MergeSections(TDoc& doc, TSection& section, TSection& neighbour);

// The bodies of the section and note opcodes (format sections, change section break, Same as
// Previous, merge sections, insert note, convert notes) and of formatting pictures.
void RegisterSectionNoteBodies(bool on);
