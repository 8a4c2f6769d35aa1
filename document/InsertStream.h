// What the editing primitives share about insertion streams (the TDoc operations themselves
// are declared in Document.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/Document.h"
#include "foundation/FormatRecords.h"
#include "foundation/Memory.h"

// The character format the text after an insertion point starts from: that of the character
// before it, or at offset 0 the paragraph's start format.
TCharFormat FormatInEffectAt(const TPar& par, std::int32_t offset);
// An attribute tag for every field of values that is set and differs from base.
void AppendAttributeDifferences(TMemory& stream, const TCharFormat& values, const TCharFormat& base);
// The paragraph breaks of the well-formed part of a stream.
std::int32_t CountStreamBreaks(const TMemory& stream);
// TDoc::InsertStream, with sections the stream names that are not in the document yet: the
// insert sub-operation holds them and enters them with the content.
void InsertStreamHolding(TDoc& doc, const TMemory& stream, const TDocPosition& position, std::int32_t breaks,
                         std::uint8_t story, std::uint16_t flags, std::vector<std::unique_ptr<TSection>> sections);

// The ranges sorted by start, then normalised (overlapping and touching ranges merged).
void SortAndNormalize(TCompoundFragment& fragment);

// The characters of a paragraph (its mark included); 0 for an index outside the document.
std::int32_t ParCharCount(const TDoc& doc, std::int32_t par);
