// Paragraph content streams: runs of 8-bit text (bytes other than 0x00) between 8-byte tags
//   0x00, code, tab info, value (int32, little-endian, unaligned), 0x01.
// Codes 0..22 set the character format field of that number, 23..29 stand for one character,
// 30 and 31 start and end an anchored object (field, bookmark, note, header/footer).
// Values that refer to a section, picture, object or field are handles (int32).
//
// All walking goes through TContentCursor. A damaged stream (a 0x00 with fewer than 8 bytes
// after it, a tag whose last byte is not 0x01 or whose code is above 31) is "malformed" from
// that offset on: the cursor stops there as at the end and never reads past the bytes given.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/FormatRecords.h"
#include "foundation/Memory.h"

inline constexpr int ContentTagSize = 8;
inline constexpr std::uint8_t TagLead = 0x00;
inline constexpr std::uint8_t TagTrail = 0x01;

// Tag codes (0..22 are the TCharField indices).
inline constexpr std::uint8_t tcLastAttribute = 22;
inline constexpr std::uint8_t tcSpecialChar = 23;   // value: plain code in the low byte
inline constexpr std::uint8_t tcWideChar = 24;      // value: UTF-16 unit in the low 16 bits
inline constexpr std::uint8_t tcSectionBreak = 25;  // value: section handle
inline constexpr std::uint8_t tcReserved26 = 26;    // never written; counted as a character
inline constexpr std::uint8_t tcReserved27 = 27;
inline constexpr std::uint8_t tcPicture = 28;       // value: picture handle
inline constexpr std::uint8_t tcObject = 29;        // value: object handle
inline constexpr std::uint8_t tcExtentStart = 30;   // value: field handle
inline constexpr std::uint8_t tcExtentEnd = 31;     // value: the same field handle
inline constexpr std::uint8_t tcLastCode = 31;

// Plain codes: the bytes that stand for character tags in a paragraph's plain text.
inline constexpr std::uint8_t pcParEnd = 2;
inline constexpr std::uint8_t pcSectionBreak = 3;
inline constexpr std::uint8_t pcColumnBreak = 6;
inline constexpr std::uint8_t pcLineBreak = 7;
inline constexpr std::uint8_t pcPageBreak = 8;
inline constexpr std::uint8_t pcTab = 9;
inline constexpr std::uint8_t pcPicture = 10;
inline constexpr std::uint8_t pcObject = 11;
inline constexpr std::uint8_t pcNoBreakSpace = 12;
inline constexpr std::uint8_t pcNoBreakHyphen = 13;
inline constexpr std::uint8_t pcEmDash = 14;
inline constexpr std::uint8_t pcEnDash = 15;
inline constexpr std::uint8_t pcOptionalHyphen = 16;
inline constexpr std::uint8_t pcNoteNumber = 17;  // automatic note number
inline constexpr std::uint8_t pcWideChar = 18;
inline constexpr std::uint8_t pcEnSpace = 19;
inline constexpr std::uint8_t pcEmSpace = 20;
inline constexpr std::uint8_t pcQuarterEmSpace = 21;

// Kinds of the anchored objects extent tags refer to.
enum TFieldKind : int {
  fkField = 0,
  fkBookmark = 1,
  fkNoteText = 2,
  fkNoteReference = 3,
  fkNoteNumberMark = 4,
  fkHeaderFooter = 5,
};
constexpr bool IsNoteKind(int kind) { return kind >= fkNoteText && kind <= fkNoteNumberMark; }

constexpr bool IsAttributeCode(int code) { return code >= 0 && code <= tcLastAttribute; }
constexpr bool IsCharacterCode(int code) { return code >= tcSpecialChar && code <= tcObject; }
constexpr bool IsExtentCode(int code) { return code == tcExtentStart || code == tcExtentEnd; }

// The plain-text byte of a character tag.
std::uint8_t PlainCodeOf(std::uint8_t code, std::int32_t value);
// The UTF-16 unit of a character tag; -1 for the reserved codes, which the UTF-16 text leaves out.
int WideUnitOf(std::uint8_t code, std::int32_t value);
// What text export writes for a special character (plain code), e.g. u"\r\n" for a paragraph
// end, u"" for an optional hyphen; nullptr for a plain code that is no special character.
const char16_t* ExportTextOf(std::uint8_t plainCode);

// The special character (plain code) an 8-bit text byte stands for when plain text comes in:
// 9 tab, 11 line break, 12 page break, 15 column break, 16 no-break hyphen, 31 optional hyphen,
// 150 en dash, 151 em dash, 160 no-break space; 0 for every other byte.
std::uint8_t SpecialCharOfAnsi(std::uint8_t c);
// The inverse for plain text going out: the byte of a special character (19-21 a space); 0 for
// a plain code that has none.
std::uint8_t AnsiOfSpecialChar(std::uint8_t plainCode);

struct TContentTag {
  std::uint8_t Code = 0;
  std::uint8_t TabInfo = 0;  // tab kind + 16 * leader, written by the line builder for tabs
  std::int32_t Value = 0;
};

// Little-endian, byte by byte.
std::int32_t ReadTagValue(const std::uint8_t* p);
void WriteTagValue(std::uint8_t* p, std::int32_t value);
// Writes the 8 bytes of a tag.
void WriteTag(std::uint8_t* dest, std::uint8_t code, std::int32_t value, std::uint8_t tabInfo = 0);
// True when the bytes at p (left of them available) hold one well-formed tag.
bool IsTagAt(const std::uint8_t* p, std::int32_t left);

void AppendTag(TMemory& content, std::uint8_t code, std::int32_t value);
// Inserts a tag at a byte offset (an item boundary); its tab info is 0.
void InsertTag(TMemory& content, std::int32_t offset, std::uint8_t code, std::int32_t value);
// Bytes before the next 0x00 byte, or all bytes left when there is none.
std::int32_t TextRunLength(const std::uint8_t* p, std::int32_t left);
// Page, line or column break in plain text.
bool ContainsBreak(const std::uint8_t* plain, std::int32_t length);
bool ContainsTab(const std::uint8_t* plain, std::int32_t length);

enum class TContentItem : std::uint8_t { End, Text, Tag, Malformed };

// Walks a content stream item by item. Standing at a text run it gives the bytes from the
// cursor to the end of the run (a cursor may stand inside a run after SkipText); standing at
// a tag it gives the tag's fields. Next and Prev step over whole items (the rest of a run, or
// one tag). The bytes must outlive the cursor and not change under it.
class TContentCursor {
 public:
  TContentCursor() = default;
  TContentCursor(const std::uint8_t* data, std::int32_t size, std::int32_t offset = 0);
  explicit TContentCursor(const TMemory& content, std::int32_t offset = 0)
      : TContentCursor(content.Data(), content.Size(), offset) {}

  const std::uint8_t* Data() const { return data_; }
  std::int32_t Size() const { return size_; }
  std::int32_t Offset() const { return offset_; }

  TContentItem Item() const { return item_; }
  // Nothing more to walk: the end of the bytes or a damaged item.
  bool AtEnd() const { return item_ == TContentItem::End || item_ == TContentItem::Malformed; }
  bool AtStart() const { return offset_ == 0; }
  bool IsMalformed() const { return item_ == TContentItem::Malformed; }
  bool IsText() const { return item_ == TContentItem::Text; }
  bool IsTag() const { return item_ == TContentItem::Tag; }
  bool IsAttributeTag() const { return IsTag() && IsAttributeCode(tag_.Code); }
  bool IsCharacterTag() const { return IsTag() && IsCharacterCode(tag_.Code); }
  bool IsExtentTag() const { return IsTag() && IsExtentCode(tag_.Code); }
  // A text run or a character tag.
  bool IsCharacter() const { return IsText() || IsCharacterTag(); }

  // Text run: bytes from the cursor to the end of the run, and where they are.
  std::int32_t RunLength() const { return IsText() ? runLength_ : 0; }
  const std::uint8_t* RunData() const { return data_ + offset_; }

  // Tag fields (meaningful only at a tag).
  const TContentTag& Tag() const { return tag_; }
  std::uint8_t Code() const { return tag_.Code; }
  std::int32_t Value() const { return tag_.Value; }
  std::uint8_t TabInfo() const { return tag_.TabInfo; }
  // Plain code of a character tag.
  std::uint8_t PlainCode() const { return PlainCodeOf(tag_.Code, tag_.Value); }

  // Bytes of the current item from the cursor (0 at the end or at damage).
  std::int32_t ItemLength() const;
  // Characters of the current item from the cursor: the run length, 1 for a character tag.
  std::int32_t CharCount() const;

  // Sets field Code of the format when standing at an attribute tag.
  void ApplyTo(TCharFormat& format) const {
    if (IsAttributeTag()) format[tag_.Code] = tag_.Value;
  }

  // To the next item; false (and no move) at the end or at damage.
  bool Next();
  // To the start of the previous item: a whole tag when the 8 bytes before form one, else
  // back to the start of the text run; false at offset 0.
  bool Prev();
  // Forward inside the current text run by count bytes (at most RunLength).
  void SkipText(std::int32_t count);
  // To a byte offset 0..Size (an item boundary or inside a run).
  void Seek(std::int32_t offset);
  // Over attribute and extent tags, to the next character or the end.
  void SkipNonCharacterTags();

 private:
  const std::uint8_t* data_ = nullptr;
  std::int32_t size_ = 0;
  std::int32_t offset_ = 0;
  std::int32_t runLength_ = 0;
  TContentItem item_ = TContentItem::End;
  TContentTag tag_;

  void Decode();
};

// Characters in the well-formed part of a stream.
std::int32_t CountContentChars(const std::uint8_t* content, std::int32_t size);
// The plain-text array: each run's bytes, and the plain code of each character tag.
void BuildPlainText(const std::uint8_t* content, std::int32_t size, TMemory& plain);
inline void BuildPlainText(const TMemory& content, TMemory& plain) {
  BuildPlainText(content.Data(), content.Size(), plain);
}

// What normalisation needs to know about the document; empty functions answer fkField / false.
struct TNormalizeContext {
  std::function<int(std::int32_t fieldHandle)> FieldKind;     // TFieldKind
  std::function<bool(std::int32_t font)> IsSymbolFont;        // symbol character set
  std::function<bool(std::int32_t fieldHandle)> IsSymbolField;  // a SYMBOL field
};

struct TNormalizeResult {
  // Characters that need individual drawing: text in a symbol font, a SYMBOL field starts
  // here, or a UTF-16 character.
  bool IndividualChars = false;
  // Some vertical offset other than 0 is set.
  bool VertOffset = false;
  // The stream is damaged from some offset on; those bytes were kept unchanged at the end.
  bool Malformed = false;
  // The bytes changed.
  bool Changed = false;
  // The stream holds an extent tag.
  bool Extents = false;
};

// Brings a content stream into normal form: extent tags in front of attribute tags, the
// attribute tags at one place in the order of their codes, note extents enclosing the extents
// next to them, redundant attribute tags and attribute tags after the last character removed.
TNormalizeResult NormalizeContent(TMemory& content, const TNormalizeContext& context);
