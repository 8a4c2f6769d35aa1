// The predefined paper sizes: their names, printer paper codes and the matching of a page
// size (in twips) against them.
#pragma once

#include <cstdint>

#include "platform/Core.h"

// One row of the paper-size table. Width and Height are the portrait size in twips; PaperCode
// is the printer driver's paper code (0 where there is none). The name marks the width and
// the height figures with "^" so that the landscape name can be made from it.
struct TPredefinedPageInfo {
  int Width;
  int Height;
  int PaperCode;
  const char* Name;
};

inline constexpr int PredefinedPaperSizeCount = 35;  // rows 0..34
inline constexpr int CustomPaperSize = 35;           // the last row: a size of its own
inline constexpr int FirstEnvelopeSize = 13;
inline constexpr int LastEnvelopeSize = 34;
// How far (twips) a page may be off a predefined size and still match it.
inline constexpr int PaperSizeTolerance = 20;

// Rows 0..34 and the custom row 35 (Width and Height -1, PaperCode 0, "custom").
extern const TPredefinedPageInfo PredefinedPages[PredefinedPaperSizeCount + 1];

// The name of row Index with the "^" marks removed; with Landscape the two marked figures
// change places first. An index outside 0..35 gives an empty name.
AnsiString GetPaperSizeName(int index, bool landscape);

// The first row of 0..34 that the size matches within 20 twips in either orientation;
// CustomPaperSize when none does.
int FindPaperSize(int width, int height);

// The same test over the envelope rows 13..34 only; -1 when none matches.
int FindEnvelopeSize(int width, int height);

// The printer paper code of FindPaperSize (0 for a custom size).
int GetPaperSizeCode(int width, int height);
