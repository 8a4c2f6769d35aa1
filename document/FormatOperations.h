// What the formatting operations share with their callers and tests: the exclusive attribute
// groups and the stepping of a character attribute (the TDoc operations are in Document.h).
#pragma once

#include <cstdint>

#include "document/Fragment.h"
#include "foundation/FormatRecords.h"

class TDoc;

extern const char* const ShrinkOnePageMessage;
extern const char* const ShrinkFailedMessage;

// Each switched-on field (1 or more) of the groups strike/double strike, small caps/all caps
// and shadow/outline/emboss/engrave forces the others of its group off, examined from the last
// field to the first (so double strike, all caps and engrave win).
void EnforceExclusiveAttributes(TCharFormat& format);
// The stepped and clamped value of attribute 1 (size, with the font-size list steps -2000 and
// 2000 and percentages above 2000), 19 (spacing, from the nearest even value) or 20 (offset).
std::int32_t StepCharValue(std::int32_t attribute, std::int32_t current, std::int32_t step);

// The ranges a body acts on: the range alone, else a normalised copy of the fragment (the
// selection, or the caret when the selection is cleared, when none is given).
TCompoundFragment WorkingFragment(const TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range);
