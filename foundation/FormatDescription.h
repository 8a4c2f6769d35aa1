// A character format and a paragraph format as one line of readable phrases ("font: Arial,
// font size: 12 pt, bold"), for style descriptions and the find dialog's format line; only
// the fields that are set are described. Also the program-wide paragraph-format clipboard of
// Format Brush, the format palette and the Paragraph dialog.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/FormatRecords.h"
#include "platform/Core.h"

// The kind of a list definition handle (TParFormat.List): 0 simple bulleted, 1 simple
// numbered, 2 outline; any other value: not known (no phrase).
using TListKindResolver = std::function<int(std::int32_t list)>;

// Phrases in field order joined by separator. With withDefaults a Font or FontSize that is
// NotSet is described with the default character format's value. Colours are named by the
// colour manager and lower-cased; lengths in points to a tenth of a point, other lengths in
// the user's unit. Tab stops are read from the tab manager, fonts from the font manager.
// The name of a Word underline kind ("double underline"); nullptr for a kind without one.
const char* UnderlinePhrase(std::int32_t kind);

void DescribeFormats(const TCharFormat& charFormat, const TParFormat& parFormat,
                     const AnsiString& separator, AnsiString& text, bool withDefaults,
                     const TListKindResolver& listKind = {});

struct TParFormatClipboard {
  bool HasData = false;
  TParFormat ParFormat;
  AnsiString StyleName;  // the display name of the paragraph's style
};

TParFormatClipboard& ParFormatClipboard();

// Format Brush's start: every field NotSet, no style name, no data.
void ClearParFormatClipboard();

// Stores format with ParStyle, OutlineLevel, List, ListLevel and InTable NotSet, and the
// style name.
void CopyParFormatToClipboard(const TParFormat& format, const AnsiString& styleName);
