// Formats at a position: the character format in effect before a character (with the rules
// at the edges of fields), the merged formats of ranges, and the typing format. The TDoc
// operations are declared in Document.h; this header holds the flags they read, the
// services they ask of the main window and the field code, and the paragraph-level view of
// extents the field-edge rules work on.
#pragma once

#include <cstdint>
#include <vector>

#include "document/DocumentFlags.h"
#include "foundation/FormatRecords.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TPar;

// Field types the field-edge rules know.
inline constexpr int FieldTypeSymbol = 57;
inline constexpr int FieldTypeHyperlink = 88;

// Pointer modes of the main window that change the typing format.
inline constexpr int pmFormatBrush = 2;
inline constexpr int pmHighlighter = 4;
inline constexpr int pmTextColorPen = 5;

// What the format code asks of the field code and of the main window. Until they register
// theirs, the plain services answer: a SYMBOL field is known through the edit services, every
// other field has no type, the pointer is the normal one, the keyboard changes nothing.
class ITypingFormatServices {
 public:
  virtual ~ITypingFormatServices() = default;

  // The field type of a field named by an extent tag (-1 unknown).
  virtual int FieldType(const TDoc& doc, std::int32_t field);
  // TMainForm.PointerMode.
  virtual int PointerMode() { return 0; }
  // The Format Brush's character format (fields that are set are applied).
  virtual void BrushFormat(TCharFormat& format) { ClearCharFormat(format); }
  virtual std::int32_t LastHighlightColor() { return NoHighlight; }
  virtual std::int32_t LastTextColor() { return AutoColor; }
  // Sets the format's language from the keyboard and picks the font entry of its face in
  // that language's character set.
  virtual void ApplyKeyboardLanguage(TDoc& /*doc*/, TCharFormat& /*format*/) {}
};

// The registered services, or the plain ones.
inline platform::TServiceSlot<ITypingFormatServices> TypingFormatServicesSlot{
    "typing format services", platform::PlainService};
inline ITypingFormatServices& TypingFormatServices() { return TypingFormatServicesSlot.Get(); }

// An extent (field, bookmark, note, header/footer) as one paragraph sees it, in character
// offsets: Start is the character after the start tag (ExtentBefore when it starts in an
// earlier paragraph), End the character after the end tag (ExtentAfter when it ends in a
// later paragraph). It holds the characters Start <= c < End.
inline constexpr std::int32_t ExtentBefore = -1;
inline constexpr std::int32_t ExtentAfter = 0x7FFFFFFF;
struct TParExtent {
  std::int32_t Field = 0;  // handle
  int Kind = 0;            // TFieldKind
  std::int32_t Start = 0;
  std::int32_t End = 0;
};
std::vector<TParExtent> ListParExtents(const TDoc& doc, const TPar& par);
// The innermost extent of a field, note reference or note-number mark holding the character;
// nullptr when none.
const TParExtent* InnermostFieldAt(const std::vector<TParExtent>& extents, std::int32_t charIndex);
