// Word property codes (sprms): walking code lists of both layouts (one-byte Word 6 opcodes,
// two-byte Word 97 opcodes), what the reader takes from the character, paragraph, section and
// picture codes into the program's format records, the piece properties of the piece table,
// and the code lists the writer puts down.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/FormatRecords.h"
#include "foundation/TabTables.h"
#include "formats/WordFile.h"

class TAutoList;
class TDoc;

namespace WinWord {

// ---- walking ---------------------------------------------------------------------------

struct TWordCode {
  std::uint16_t Opcode = 0;
  const std::uint8_t* Operand = nullptr;
  std::size_t OperandSize = 0;  // bytes after the opcode
};

// The whole size of the code at p (opcode and operand) when left bytes remain in its list;
// 0 when the code runs past the list.
std::size_t CodeSize(const std::uint8_t* p, std::size_t left, bool word97);

// Calls visit for every whole code of a list of n bytes: while the position is below n - 1
// (Word 97) or n (Word 6). A code that runs past the list ends the walk unapplied; the result
// is then false.
bool WalkCodes(const std::uint8_t* list, std::size_t n, bool word97, const std::function<void(const TWordCode&)>& visit);

// Word 97's opcode for the 7-bit index of a single-form piece property; 0 for none.
std::uint16_t PrmOpcode(int index);
// The code list of a piece's PRM: the numbered list of the variable form, or the one code of
// the single form (Word 6: the index is the opcode itself). Empty when the PRM is 0 or names
// a list the piece table lacks.
std::vector<std::uint8_t> PieceCodes(std::uint16_t prm, const TWordPieceTable& pieces, bool word97);

// Word's colour index (ico) as 0x00BBGGRR; 0 and indexes above 16 are automatic.
std::int32_t IcoColor(int ico);

// ---- reader state ----------------------------------------------------------------------

struct TWordCharProps {
  TCharFormat Format;
  std::int32_t Special = 0;
  std::int32_t SymbolCode = 0;  // font number in the low 16 bits, character in the high 16
  std::int32_t Ole2 = 0;
  std::int32_t PictureLocation = -1;  // offset of the picture record in the Data stream
  std::int32_t Deleted = 0;
  std::int32_t FarEastFont = -1;
  std::int32_t FontHint = 0;
  // For the list level being read: the picture bullet's index and flag (NotSet: no code).
  std::int32_t PictureBulletIndex = NotSet, PictureBulletFlag = NotSet;
  TWordCharProps() { ClearCharFormat(Format); }
};

// The 27 section values in the reader's order, then 64 columns of width and spacing.
enum TWordSectionValue : int {
  wsOrientation, wsPageWidth, wsPageHeight, wsLeft, wsRight, wsTop, wsBottom, wsHeaderDistance,
  wsFooterDistance, wsTitlePage, wsHeaderFlags, wsColumnCount, wsBreakCode, wsEvenlySpaced, wsColumnSpacing,
  wsLineBetween, wsPageNumberFormat, wsPageNumberStart, wsRestartNumbering, wsFootnotePosition,
  wsFootnoteFormat, wsFootnoteStart, wsFootnoteRestart, wsEndnoteFormat, wsEndnoteStart, wsEndnoteRestart,
  wsEndnotesHere,
};
inline constexpr int WordSectionValueCount = 27;
inline constexpr int WordMaxColumns = 64;

struct TWordSectionProps {
  std::array<std::int32_t, WordSectionValueCount> Values;
  std::array<std::int32_t, WordMaxColumns> ColumnWidths, ColumnSpacings;
  TWordSectionProps() { Clear(); }
  void Clear();            // every value NotSet, columns NotSet
  void FillDefaults();     // unset values take the defaults (column count 0 is taken as 1)
};

struct TWordPictureProps {
  std::int32_t ScaleX = 0, ScaleY = 0;  // per mille; 0 none
};

// A Word 6 list (ANLD) as read from code 12.
struct TWordAnld {
  std::uint8_t Nfc = 0;
  std::uint8_t Alignment = 0;  // 0..2
  std::u16string TextBefore, TextAfter;
  bool PreviousLevel = false;
  TCharFormat CharFormat;  // the fields the ANLD sets; others NotSet
  std::int32_t StartAt = 0;
};

// What the code interpreters need of the reader. Every hook is optional.
struct TWordCodeContext {
  bool Word97 = true;
  bool InStyleSheet = false;  // the codes are those of a style
  bool FromPiece = false;     // the codes are a piece's properties
  // The model font of a file font number; -1 when the number is outside the font table.
  std::function<std::int32_t(int)> ModelFont;
  std::int32_t DefaultFont = 0;
  std::function<std::int32_t(std::int32_t)> NormalizeLanguage;
  // A character style's attributes to apply (with the toggle rule, fields 22 down to 0);
  // false when nothing is applied (no character styles, hyperlink style in a TOC ...).
  std::function<bool(int number, TCharFormat& apply)> CharacterStyle;
  // The model style of a file style number (outside the style sheet), and the reader's step
  // that replaces the run's pending attributes with the style's character format.
  std::function<std::int32_t(int)> ModelStyle;
  std::function<void(std::int32_t modelStyle)> ParagraphStyleSet;
  // The tab set a tab change starts from, and the shared table index of a result.
  std::function<TTabTable(const TParFormat& state)> StartingTabs;
  std::function<std::int32_t(const TTabTable&)> AddTabTable;
  // List by LFO number (0x460B): applies the list's level to the state; nothing when no list
  // knows the number.
  std::function<void(int lfo, TParFormat& state)> ListByLfo;
  // A Word 6 list (code 12) at a level 0..8; the hook makes the list and sets field 16.
  std::function<void(const TWordAnld&, int level, TParFormat& state)> Word6List;
  // Reads bytes of the Data stream for the large paragraph lists (0x6645 / 0x6646); raises
  // EWordReadError when they lie past it.
  std::function<void(std::int64_t offset, void* buffer, std::int64_t count)> ReadData;
};

// The reader's lists with the LFO numbers (0-based) that refer to each, for 0x460B.
struct TWordLfoList {
  std::vector<int> Lfos;
  const TAutoList* List = nullptr;
  std::int32_t Handle = 0;  // the value of TParFormat::List
};
// List by LFO number n: the last list whose numbers hold n - 1 gives the paragraph its
// level's set paragraph fields (not 17 and 18; its tabs are added to the paragraph's) and
// field 16. False when no list knows the number.
bool ApplyListByLfo(int lfo, const std::vector<TWordLfoList>& lists, TTabManager& tabs, TParFormat& state);
// The same for the list entry found (its List set).
void ApplyListLevel(const TWordLfoList& entry, TTabManager& tabs, TParFormat& state);

// A Word 6 list (code 12) made into a new list of the document at the level (single-level
// for level 0): number format, alignment, the texts around the number, the previous-level
// flag, the label's format, start, and the paragraph state's indents; field 16 := the list.
void AddWord6List(TDoc& doc, const TWordAnld& anld, int level, TParFormat& state);

// A toggle field (2-5, 9-14) and the stored value after one more code of that operand.
bool IsToggleField(int field);
std::int32_t ApplyToggle(std::int32_t current, std::int32_t operand);
// The pending attributes of a run resolved against the base format (the paragraph style's
// character format) and the format in effect.
TCharFormat ResolveToggles(const TCharFormat& pending, const TCharFormat& base, const TCharFormat& inEffect);

void ApplyCharCodes(const std::uint8_t* list, std::size_t n, const TWordCodeContext& context, TWordCharProps& props);
void ApplyParCodes(const std::uint8_t* list, std::size_t n, const TWordCodeContext& context, TParFormat& state);
void ApplySectionCodes(const std::uint8_t* list, std::size_t n, bool word97, TWordSectionProps& props);
void ApplyPictureCodes(const std::uint8_t* list, std::size_t n, bool word97, TWordPictureProps& props);

// ---- writer ----------------------------------------------------------------------------

struct TWordWriteContext {
  // The number of a model font in the written font table.
  std::function<int(std::int32_t)> FontNumber;
  // The nearest Word colour index of a colour.
  std::function<int(std::int32_t)> ColorIndex;
  // The written number of a model style.
  std::function<int(std::int32_t)> StyleNumber;
  // Whether a model style is one of the built-in headings.
  std::function<bool(std::int32_t)> IsHeadingStyle;
  // The list's LFO number (1-based) of a list handle.
  std::function<int(std::int32_t)> LfoNumber;
  // The tab table of a TabTable value (nullptr for none).
  std::function<const TTabTable*(std::int32_t)> TabTable;
};

void PutCode(std::vector<std::uint8_t>& out, std::uint16_t opcode, std::int64_t operand, int size);

// The fields of format equal to the paragraph style's made unset, before the character list
// of a run is made.
void UnsetStyleValues(TCharFormat& format, const TCharFormat& style);
// The character list of a format: only set fields; noteReferenceStyle >= 0 puts the note
// reference style first.
std::vector<std::uint8_t> MakeCharCodes(const TCharFormat& format, const TWordWriteContext& context,
                                        int noteReferenceStyle = -1);
// The paragraph list of a format, the style number first (when field 13 is set). styleTabs:
// for a paragraph the stops of its style; for a style (forStyle) the stops its base style has
// in effect, which the style's list deletes before it adds its own (at most 50 of each, so the
// operand's length byte always covers it, however long the based-on chain).
std::vector<std::uint8_t> MakeParCodes(const TParFormat& format, const TWordWriteContext& context,
                                       const TTabTable* styleTabs, bool forStyle);
// The operand of 0xC60D (length byte first): deletions, then additions with their descriptors.
// At most 50 positions each way are written, so the length byte always covers the operand.
std::vector<std::uint8_t> MakeTabOperand(const std::vector<std::int32_t>& deletions, const std::vector<TTabStop>& additions);

// A list level's tabs: 0xC615 without deletions, the tabs as additions (at most 50).
std::vector<std::uint8_t> MakeLevelTabCodes(const TTabTable& tabs);

// The section list of TWordSectionProps (values set as the writer has them) and the break code
// of the section before.
std::vector<std::uint8_t> MakeSectionCodes(const TWordSectionProps& props, int breakCode);

// A large paragraph list: when the list is 481 bytes or more, it goes into the Data stream (a
// u16 length and the codes, reused when the same list was stored before) and is replaced by the
// style number and 0x6646 with the offset.
class TLargeListStore {
 public:
  std::vector<std::uint8_t> Place(const std::vector<std::uint8_t>& papx, std::vector<std::uint8_t>& data);

 private:
  std::vector<std::pair<std::vector<std::uint8_t>, std::uint32_t>> stored_;
};

}  // namespace WinWord
