/*
 * Orders positions and computes with ranges on that order alone, without looking at the document.
 * Ranges are half-open and expected to have Start no later than End; nothing here swaps or clamps
 * them. Position copies carry page and line along, though neither affects a comparison.
 */
#include "document/Positions.h"

void MakePosition(std::int32_t par, std::int32_t offset, TDocPosition& out) {
  out.Par = par;
  out.Offset = offset;
}

void MakeRange(std::int32_t startPar, std::int32_t startOffset, std::int32_t endPar,
               std::int32_t endOffset, TDocRange& out) {
  MakePosition(startPar, startOffset, out.Start);
  MakePosition(endPar, endOffset, out.End);
}

void MakeRangeFromSpan(const TDocSpan& span, TDocRange& out) {
  out.Start = span.Start;
  out.End = span.Start;
  // A span of length 3 at offset 5 ends at offset 8, exclusive. The end is not checked against the
  // paragraph's length.
  out.End.Offset = span.Start.Offset + span.Length;
}

int ComparePositions(const TDocPosition& a, const TDocPosition& b) {
  if (a.Par != b.Par) return a.Par < b.Par ? -1 : 1;
  if (a.Offset != b.Offset) return a.Offset < b.Offset ? -1 : 1;
  return 0;
}

bool IsRangeEmpty(const TDocRange& range) { return SamePosition(range.Start, range.End); }

bool RangesEqual(const TDocRange& a, const TDocRange& b) {
  return SamePosition(a.Start, b.Start) && SamePosition(a.End, b.End);
}

bool IsPositionInRange(const TDocPosition& position, const TDocRange& range) {
  return ComparePositions(range.Start, position) <= 0 && ComparePositions(position, range.End) < 0;
}

bool IsPositionInRanges(const TDocPosition& position, const TDocRange* ranges, std::int32_t count) {
  for (std::int32_t i = count - 1; i >= 0; --i)
    if (IsPositionInRange(position, ranges[i])) return true;
  return false;
}

// Disjoint ranges give a reversed result: 2..5 and 8..9 yield 8..5 and false. Ranges that only
// touch yield an empty one, also false. The work is done in a local, so out may be one of the
// inputs.
bool IntersectRanges(TDocRange* out, const TDocRange& a, const TDocRange& b) {
  TDocRange r;
  r.Start = ComparePositions(b.Start, a.Start) > 0 ? b.Start : a.Start;
  r.End = ComparePositions(b.End, a.End) < 0 ? b.End : a.End;
  if (out) *out = r;
  return ComparePositions(r.Start, r.End) < 0;
}

// The outputs must not be the inputs, since first and second are references still read after out1
// is written. Outputs beyond the returned count keep their old contents.
int RangeSymmetricDifference(const TDocRange& a, const TDocRange& b, TDocRange& out1, TDocRange& out2) {
  bool aEmpty = IsRangeEmpty(a);
  bool bEmpty = IsRangeEmpty(b);
  if (aEmpty && bEmpty) return 0;
  if (aEmpty || bEmpty) {
    out1 = aEmpty ? b : a;
    return 1;
  }
  bool aFirst = ComparePositions(a.Start, b.Start) <= 0;
  const TDocRange& first = aFirst ? a : b;
  const TDocRange& second = aFirst ? b : a;
  int startOrder = ComparePositions(first.Start, second.Start);
  int endOrder = ComparePositions(first.End, second.End);
  if (ComparePositions(first.End, second.Start) < 0) {
    out1 = first;
    out2 = second;
    return 2;
  }
  if (startOrder == 0 && endOrder == 0) return 0;
  // With a shared start only the tails differ: 2..5 and 2..9 leave 5..9.
  if (startOrder == 0) {
    out1.Start = endOrder < 0 ? first.End : second.End;
    out1.End = endOrder < 0 ? second.End : first.End;
    return 1;
  }
  if (endOrder == 0) {
    out1.Start = first.Start;
    out1.End = second.Start;
    return 1;
  }
  // Both 2..9 with 4..6 and 2..6 with 4..9 leave 2..4 and 6..9.
  out1.Start = first.Start;
  out1.End = second.Start;
  if (endOrder > 0) {  // second inside first
    out2.Start = second.End;
    out2.End = first.End;
  } else {  // first ends inside second
    out2.Start = first.End;
    out2.End = second.End;
  }
  return 2;
}
