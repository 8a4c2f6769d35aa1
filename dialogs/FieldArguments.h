// What the Field dialog offers and builds: the table of insertable fields, the choices of the
// dialog's controls read back from the instructions of the fields being edited, and the
// argument text (everything of an instruction after the field name) made from them.
#pragma once

#include <cstdint>

#include "foundation/Constant.h"
#include "platform/Core.h"

// The table of insertable fields is the program's (InsertableFields, foundation/Constant.h);
// its format kinds as the dialog reads them.
inline constexpr std::int32_t ifNoCase = 0x01;
inline constexpr std::int32_t ifNumber = 0x02;
inline constexpr std::int32_t ifDate = 0x04;
inline constexpr std::int32_t ifTime = 0x08;
inline constexpr std::int32_t ifStyle = 0x10;
inline constexpr std::int32_t ifSearchDirection = 0x20;
inline constexpr std::int32_t ifBookmark = 0x40;
inline constexpr int InsertableFieldCount = 25;

// The number list's item that writes no number switch (PAGE and PAGEREF only).
inline constexpr int nfDefaultNumbering = 5;

// What the controls hold.
struct TFieldDialogChoice {
  int Row = 0;
  int Case = 0;           // 0 original, 1 Upper, 2 Lower, 3 FirstCap, 4 Caps
  int Number = 0;         // 0 1, 2, 3; 1 a; 2 A; 3 i; 4 I; 5 the default numbering
  AnsiString DateFormat;  // the chosen date or time format (a Windows picture)
  AnsiString Style;       // empty: the style named in the code
  bool FromBottom = false;
  AnsiString Bookmark;    // empty: the bookmark named in the code
  bool Hyperlink = false;
  bool RelativePosition = false;
  AnsiString NoteBookmark;  // empty: the one named in the code
  bool NoteFormatted = true;
  bool NoteHyperlink = false;
};

// The row of the field type that the code describes, and the choices the code makes.
void PresetFieldChoice(std::uint8_t fieldType, const AnsiString& code, TFieldDialogChoice& choice);
// The argument text for one code; language: the date picture's language (its locale shortcuts
// are expanded).
AnsiString BuildFieldArguments(const TFieldDialogChoice& choice, const AnsiString& code, std::int32_t language);
