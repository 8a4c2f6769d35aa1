// The document's pool of character formats that laid-out lines start with, and the record
// of the hyphenation inquiry that the interactive hyphenation command reads after laying out
// one paragraph.
//
// The pool keeps formats at the measuring scale of line building (size and kerning threshold
// eight times their half-point values). A line names its format by its index; equal records
// share one index. Lookups go through a hash index beside the records, so interning is
// linear in the number of lines however many formats a document holds; the answer is the
// same as a byte comparison searched from the last record back (records are never equal to
// one another, so the first match is the only one).
#pragma once

#include <cstdint>
#include <vector>

#include "document/DocumentFlags.h"
#include "document/Positions.h"
#include "foundation/FormatRecords.h"
#include "platform/Core.h"

class TFormatPool {
 public:
  // The index of a record equal to format (the last one when several are), appended when
  // there is none.
  std::int32_t Intern(const TCharFormat& format);
  // A copy of record index with its size and a positive kerning threshold divided by 8
  // (rounded half up); the default character format for an index outside the pool.
  void GetPooled(std::int32_t index, TCharFormat& out) const;
  // The record as stored (measuring scale); nullptr outside the pool.
  const TCharFormat* Raw(std::int32_t index) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(records_.size()); }
  void Clear();

 private:
  void Grow();

  std::vector<TCharFormat> records_;
  std::vector<std::uint64_t> hashes_;  // of each record
  // Open addressing over the records: a record's index + 1 per slot, 0 for an empty slot; the
  // size is a power of two kept at least twice the number of records.
  std::vector<std::int32_t> slots_;
};

// What the interactive hyphenation command asks of line building: set Active with the
// paragraph and line, lay the paragraph out, read the rest.
struct THyphenationInquiry {
  std::int32_t Par = -1;
  std::int32_t Line = -1;
  TDocSpan Word;
  AnsiString Text;
  std::int32_t Language = 0;
  std::int32_t SplitPosition = 0;  // characters of the word left on the line, optional hyphens not counted
};

