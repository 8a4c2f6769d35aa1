// Places and stretches of a document: positions (paragraph, character offset, and the page
// and line layout found for them), ranges with an exclusive end, and spans inside one
// paragraph. Positions order by paragraph, then offset; page and line never take part.
#pragma once

#include <cstdint>

struct TDocPosition {
  std::int32_t Par = 0;     // global paragraph index over all stories
  std::int32_t Offset = 0;  // character index in the paragraph's plain text
  std::int32_t Page = 0;    // page showing the line (filled by layout, stale after edits)
  std::int32_t Line = 0;    // line in the paragraph (filled by layout); LastLineHint: the last
};

// Line hint: the last line that holds the offset.
inline constexpr std::int32_t LastLineHint = 0x7FFFFFFF;

struct TDocRange {
  TDocPosition Start;
  TDocPosition End;  // exclusive
};

struct TDocSpan {
  TDocPosition Start;
  std::int32_t Length = 0;  // characters of Start's paragraph from Start.Offset
  std::uint8_t Skip = 0;    // spell checking passes over this text (an address and the like)
};

// Set Par and Offset only; the other fields keep what they held.
void MakePosition(std::int32_t par, std::int32_t offset, TDocPosition& out);
void MakeRange(std::int32_t startPar, std::int32_t startOffset, std::int32_t endPar,
               std::int32_t endOffset, TDocRange& out);
// Start = the span's position (all four fields), End = the same with Offset + Length.
void MakeRangeFromSpan(const TDocSpan& span, TDocRange& out);

// -1, 0 or 1 by Par, then Offset.
int ComparePositions(const TDocPosition& a, const TDocPosition& b);
inline bool SamePosition(const TDocPosition& a, const TDocPosition& b) {
  return a.Par == b.Par && a.Offset == b.Offset;
}
inline bool PositionBefore(const TDocPosition& a, const TDocPosition& b) {
  return ComparePositions(a, b) < 0;
}

bool IsRangeEmpty(const TDocRange& range);
// Equal starts and equal ends (by Par and Offset).
bool RangesEqual(const TDocRange& a, const TDocRange& b);
// Start <= position < End.
bool IsPositionInRange(const TDocPosition& position, const TDocRange& range);
// Some of the count ranges holds the position (tried from the last); selection fragments
// answer their own membership through this.
bool IsPositionInRanges(const TDocPosition& position, const TDocRange* ranges, std::int32_t count);

// Start := the later start, End := the earlier end (whole positions); true when Start < End.
// The result is written whenever out is given, also when it is empty.
bool IntersectRanges(TDocRange* out, const TDocRange& a, const TDocRange& b);

// The parts of a and b that are not in both: 0, 1 or 2 ranges in out1, out2. Positions keep
// the page and line of the end they were taken from.
int RangeSymmetricDifference(const TDocRange& a, const TDocRange& b, TDocRange& out1, TDocRange& out2);
