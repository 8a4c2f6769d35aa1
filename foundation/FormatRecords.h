// Character and paragraph format records: fixed arrays of signed 32-bit fields, addressed by
// name or by index (the index of a character field is also the code of the content tag that
// sets it). Any field may hold NotSet: "not set", "unchanged" or "mixed" by use.
#pragma once

#include <cstdint>

#include "platform/Core.h"
#include "platform/Locale.h"
#include "platform/ServiceSlot.h"

inline constexpr std::int32_t NotSet = static_cast<std::int32_t>(0x80000000u);

// Colour and highlight values of the records.
inline constexpr std::int32_t AutoColor = static_cast<std::int32_t>(0xFF000000u);
inline constexpr std::int32_t NoHighlight = static_cast<std::int32_t>(0xFF000000u);
inline constexpr std::int32_t AnyHighlight = static_cast<std::int32_t>(0xFE000000u);  // search only

// Field indices of TCharFormat (= attribute tag codes).
enum TCharField : int {
  cfFont = 0,
  cfFontSize,
  cfBold,
  cfItalic,
  cfStrike,
  cfDoubleStrike,
  cfUnderline,
  cfUnderlineColor,
  cfCharStyle,
  cfSmallCaps,
  cfAllCaps,
  cfShadow,
  cfOutline,
  cfEmboss,
  cfEngrave,
  cfTextColor,
  cfHighlight,
  cfSuperSub,
  cfCharScale,
  cfCharSpacing,
  cfVertOffset,
  cfKerning,
  cfLanguage,
};
inline constexpr int CharFormatFieldCount = 23;

// Field indices of TParFormat.
enum TParField : int {
  pfFirstIndent = 0,
  pfLeftIndent,
  pfLineSpacing,
  pfLineRule,
  pfRightIndent,
  pfAlignment,
  pfKeepNext,
  pfKeepIntact,
  pfPageBreakBefore,
  pfWidowControl,
  pfNoHyphenate,
  pfSpaceBefore,
  pfSpaceAfter,
  pfParStyle,
  pfOutlineLevel,
  pfTabTable,
  pfList,
  pfListLevel,
  pfInTable,
};
inline constexpr int ParFormatFieldCount = 19;

struct TCharFormat {
  std::int32_t Font = 0;            // font table index
  std::int32_t FontSize = 0;        // half points
  std::int32_t Bold = 0;
  std::int32_t Italic = 0;
  std::int32_t Strike = 0;
  std::int32_t DoubleStrike = 0;
  std::int32_t Underline = 0;       // underline kind (0 none, 1 single, 2 words, 3 double, ...)
  std::int32_t UnderlineColor = 0;  // 0x00BBGGRR, AutoColor
  std::int32_t CharStyle = 0;       // file's character-style number while reading; -1 none
  std::int32_t SmallCaps = 0;
  std::int32_t AllCaps = 0;
  std::int32_t Shadow = 0;
  std::int32_t Outline = 0;
  std::int32_t Emboss = 0;
  std::int32_t Engrave = 0;
  std::int32_t TextColor = 0;       // 0x00BBGGRR, AutoColor
  std::int32_t Highlight = 0;       // colour, NoHighlight, AnyHighlight (search formats)
  std::int32_t SuperSub = 0;        // 0 normal, 1 superscript, 2 subscript
  std::int32_t CharScale = 0;       // percent
  std::int32_t CharSpacing = 0;     // twips
  std::int32_t VertOffset = 0;      // points, positive raises
  std::int32_t Kerning = 0;         // from this size on, half points; 0 none
  std::int32_t Language = 0;        // language identifier

  // Field by index 0..22.
  std::int32_t& operator[](int index);
  std::int32_t operator[](int index) const;

  friend bool operator==(const TCharFormat&, const TCharFormat&) = default;
};

struct TParFormat {
  std::int32_t FirstIndent = 0;    // relative to LeftIndent; negative hangs
  std::int32_t LeftIndent = 0;
  std::int32_t LineSpacing = 0;    // see LineRule
  std::int32_t LineRule = 0;       // 0 measured (neg. exact, pos. at least, 0 auto), 1 multiple /240
  std::int32_t RightIndent = 0;
  std::int32_t Alignment = 0;      // 0 left, 1 centred, 2 right, 3 justified
  std::int32_t KeepNext = 0;
  std::int32_t KeepIntact = 0;
  std::int32_t PageBreakBefore = 0;
  std::int32_t WidowControl = 0;
  std::int32_t NoHyphenate = 0;
  std::int32_t SpaceBefore = 0;    // twips; -20 automatic
  std::int32_t SpaceAfter = 0;     // twips; -20 automatic
  std::int32_t ParStyle = 0;       // index in the document's style list
  std::int32_t OutlineLevel = 0;   // 0..8 levels 1..9, 9 body text
  std::int32_t TabTable = 0;       // shared tab table index, -1 none
  std::int32_t List = 0;           // list definition handle, 0 none
  std::int32_t ListLevel = 0;      // 0..8
  std::int32_t InTable = 0;

  // Field by index 0..18.
  std::int32_t& operator[](int index);
  std::int32_t operator[](int index) const;

  friend bool operator==(const TParFormat&, const TParFormat&) = default;
};

// Field tables for access by index.
inline constexpr std::int32_t TCharFormat::*CharFormatFields[CharFormatFieldCount] = {
    &TCharFormat::Font,         &TCharFormat::FontSize,    &TCharFormat::Bold,
    &TCharFormat::Italic,       &TCharFormat::Strike,      &TCharFormat::DoubleStrike,
    &TCharFormat::Underline,    &TCharFormat::UnderlineColor, &TCharFormat::CharStyle,
    &TCharFormat::SmallCaps,    &TCharFormat::AllCaps,     &TCharFormat::Shadow,
    &TCharFormat::Outline,      &TCharFormat::Emboss,      &TCharFormat::Engrave,
    &TCharFormat::TextColor,    &TCharFormat::Highlight,   &TCharFormat::SuperSub,
    &TCharFormat::CharScale,    &TCharFormat::CharSpacing, &TCharFormat::VertOffset,
    &TCharFormat::Kerning,      &TCharFormat::Language,
};
inline constexpr std::int32_t TParFormat::*ParFormatFields[ParFormatFieldCount] = {
    &TParFormat::FirstIndent,  &TParFormat::LeftIndent,      &TParFormat::LineSpacing,
    &TParFormat::LineRule,     &TParFormat::RightIndent,     &TParFormat::Alignment,
    &TParFormat::KeepNext,     &TParFormat::KeepIntact,      &TParFormat::PageBreakBefore,
    &TParFormat::WidowControl, &TParFormat::NoHyphenate,     &TParFormat::SpaceBefore,
    &TParFormat::SpaceAfter,   &TParFormat::ParStyle,        &TParFormat::OutlineLevel,
    &TParFormat::TabTable,     &TParFormat::List,            &TParFormat::ListLevel,
    &TParFormat::InTable,
};

inline std::int32_t& TCharFormat::operator[](int index) {
  QV_ASSERT(index >= 0 && index < CharFormatFieldCount);
  return this->*CharFormatFields[index];
}
inline std::int32_t TCharFormat::operator[](int index) const {
  QV_ASSERT(index >= 0 && index < CharFormatFieldCount);
  return this->*CharFormatFields[index];
}
inline std::int32_t& TParFormat::operator[](int index) {
  QV_ASSERT(index >= 0 && index < ParFormatFieldCount);
  return this->*ParFormatFields[index];
}
inline std::int32_t TParFormat::operator[](int index) const {
  QV_ASSERT(index >= 0 && index < ParFormatFieldCount);
  return this->*ParFormatFields[index];
}

// The default records. They hold their start-up values (with English (US) as the language)
// until InitFormatRecords runs, which the foundation's start-up calls once with the user's
// default language; they are not changed afterwards.
extern const TCharFormat& DefaultCharFormat;
extern const TCharFormat& PlainCharFormat;   // font and size NotSet, language 0: writers' base
extern const TCharFormat& BoldCharFormat;    // DefaultCharFormat with Bold 1
extern const TParFormat& DefaultParFormat;
extern const TParFormat& PlainParFormat;     // indents and alignment NotSet: RTF writer's base
extern const TParFormat& PlainParFormatWidow;  // PlainParFormat with WidowControl 1

void InitFormatRecords(platform::LangId defaultLanguage);
// The font manager's start-up: the fonts of DefaultCharFormat and BoldCharFormat.
void SetDefaultFormatFonts(std::int32_t documentFont, std::int32_t boldFont);

// "Two fonts share a face": the face identifier of a font table index (one face in several
// character sets has one identifier). The font manager registers its answer while it exists;
// the plain one maps every index to itself.
class IFontFaces {
 public:
  virtual ~IFontFaces() = default;
  virtual std::int32_t FaceOf(std::int32_t fontIndex) { return fontIndex; }
};
inline platform::TServiceSlot<IFontFaces> FontFacesSlot{"font faces", platform::PlainService};
// Both set and of the same face.
bool FontsShareFace(std::int32_t fontA, std::int32_t fontB);

void ClearCharFormat(TCharFormat& f);
void ClearParFormat(TParFormat& f);
bool IsCharFormatUnset(const TCharFormat& f);
bool IsParFormatUnset(const TParFormat& f);
bool CharFormatHasUnset(const TCharFormat& f);
bool SameParFormat(const TParFormat& a, const TParFormat& b);
// Field by field; two different fonts that share a face agree.
bool CharFormatsEqual(const TCharFormat& a, const TCharFormat& b);
// a keeps what both share; other fields become NotSet (a keeps its font when the faces match).
void MergeCharFormats(TCharFormat& a, const TCharFormat& b);
void MergeParFormats(TParFormat& a, const TParFormat& b);
// a becomes its differences from the base.
void ReduceCharFormat(TCharFormat& a, const TCharFormat& base);
void ReduceParFormat(TParFormat& a, const TParFormat& base);
// Every NotSet field of a takes b's value.
void CompleteCharFormat(TCharFormat& a, const TCharFormat& b);
void CompleteParFormat(TParFormat& a, const TParFormat& b);
