// The operation dispatcher: TDoc::ExecuteOperation runs an opcode as one undoable operation
// (open, run the opcode's body, close, reformat, name, commit, follow-ups). Each opcode takes
// a typed parameter record (TOpParams and the records below); the record's Code must be the
// opcode. The table of opcodes with their names, undo names and follow-up rules, and the table
// of undo names, are here too.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "document/DocumentFlags.h"
#include "document/OperationBodies.h"
#include "document/Positions.h"
#include "document/Section.h"
#include "foundation/FormatRecords.h"
#include "foundation/Memory.h"
#include "platform/Core.h"

class TCompoundFragment;
class TAutoList;
class TField;
class TSection;
class TDocObject;
class TWideStringList;
struct TFormatStyleListInfo;
struct TClickAndTypePlacement;
struct TGenerateTOC_Options;

enum TOperationCodeValue : TOperationCode {
  ocChangePageSettings = 0,
  ocFormatParagraphs = 1,
  ocFormatFont = 2,
  ocStepCharAttribute = 3,
  ocFormatBrush = 4,
  ocShrinkPageCount = 5,
  ocFormatTabs = 6,
  ocResetToStyle = 7,
  ocStepParAttribute = 8,
  ocApplyStyle = 9,
  ocChangeStyleList = 10,
  ocUpdateStyle = 11,
  ocInsertStream = 12,
  ocInsertText = 13,
  ocPasteClippyBank = 14,
  ocDelete = 15,
  ocReplaceRange = 16,
  ocDragMove = 17,
  ocDuplicate = 18,
  ocJoinParagraphs = 19,
  ocSplitParagraphs = 20,
  ocSortParagraphs = 21,
  ocMoveParagraphs = 22,
  ocFormatObjects = 23,
  ocConvertText = 24,
  ocChangeDefaultLanguage = 25,
  ocClickAndType = 26,
  ocAutoCorrectTyped = 27,
  ocAutoCorrectAt = 28,
  ocFormatSections = 29,
  ocInsertBookmark = 30,
  ocRemoveBookmark = 31,
  ocSetFieldInstruction = 32,
  ocDeactivateHyperlink = 33,
  ocDeactivateHyperlinks = 34,
  ocInsertHyperlink = 35,
  ocShowHyperlinkAddresses = 36,
  ocInsertTableOfContents = 37,
  ocRemoveTableOfContents = 38,
  ocInsertField = 39,
  ocUpdateFields = 40,
  ocRemoveFields = 41,
  ocChangeSectionBreak = 42,
  ocSameAsPrevious = 43,
  ocMergeSections = 44,
  ocInsertSymbol = 45,
  ocPageNumbers = 46,
  ocEnvelope = 47,
  ocHyphenationOptions = 48,
  ocChangeFieldTypes = 49,
  ocApplyList = 50,
  ocRemoveList = 51,
  ocDetachListFromStyles = 52,
  ocApplyListCopy = 53,
  ocConvertListToText = 54,
  ocProcessPictures = 55,
  ocResizeListNumberFont = 56,
  ocReplaceListDefinition = 57,
  ocInsertNote = 58,
  ocConvertNotes = 59,
};
inline constexpr int OperationCodeCount = 60;

// Undo names, indexed by TOperation::UndoName (64 entries).
inline constexpr int UndoNameCount = 64;
const char* UndoNameText(std::uint8_t index);  // "" outside the table
inline constexpr std::uint8_t NoUndoNameOverride = 255;

// One row of the opcode table.
struct TOperationInfo {
  const char* Name;            // "ocFormatFont"
  std::uint8_t UndoName;       // the usual undo name (some opcodes choose by parameter)
  bool NoCaretScroll;          // flag 32 around the reformat and the commit
  bool HasParams;              // takes a parameter record
};
// The row of an opcode; nullptr above 59.
const TOperationInfo* OperationInfo(std::uint8_t opcode);

// Field types named by the follow-ups.
inline constexpr std::uint8_t ftTableOfContents = 13;
inline constexpr std::uint8_t ftPage = 33;
inline constexpr std::uint8_t ftPageRef = 37;
inline constexpr std::uint8_t ftHyperlink = 88;
using TFieldTypeMask = std::bitset<256>;

// ---------------------------------------------------------------------------------------------
// Parameter records. The caller owns them and everything they point to.

struct TOpParams {
  explicit TOpParams(TOperationCode code) : Code(code) {}
  virtual ~TOpParams() = default;
  TOpParams(const TOpParams&) = default;
  TOpParams& operator=(const TOpParams&) = delete;
  const TOperationCode Code;
};

template <TOperationCode C>
struct TOpParamsOf : TOpParams {
  TOpParamsOf() : TOpParams(C) {}
};

struct TChangePageSettingsParams : TOpParamsOf<ocChangePageSettings> {
  TPageSetup Changes;  // only the changed fields set
  TDocRange Range;
};
// Fragment and range may be nullptr (the selection).
struct TFormatParagraphsParams : TOpParamsOf<ocFormatParagraphs> {
  const TCompoundFragment* Fragment = nullptr;
  const TDocRange* Range = nullptr;
  TParFormat Format;  // NotSet: unchanged
};
struct TFormatFontParams : TOpParamsOf<ocFormatFont> {
  const TCompoundFragment* Fragment = nullptr;
  const TDocRange* Range = nullptr;
  TCharFormat Format;
  std::uint8_t Flags = 0;
};
struct TStepCharAttributeParams : TOpParamsOf<ocStepCharAttribute> {
  std::int32_t Attribute = 0;
  std::int32_t Step = 1;  // +1 or -1
};
struct TFormatBrushParams : TOpParamsOf<ocFormatBrush> {
  TCharFormat CharFormat;
  TParFormat ParFormat;
  AnsiString StyleName;
};
struct TFormatTabsParams : TOpParamsOf<ocFormatTabs> {
  std::int32_t DefaultTabWidth = NotSet;
  std::int32_t TabTable = NotSet;  // NotSet: unchanged
};
struct TResetToStyleParams : TOpParamsOf<ocResetToStyle> {
  const TCompoundFragment* Fragment = nullptr;
  const TDocRange* Range = nullptr;
  std::uint8_t Character = 0;  // character rather than paragraph formatting
};
struct TStepParAttributeParams : TOpParamsOf<ocStepParAttribute> {
  const TCompoundFragment* Fragment = nullptr;
  const TDocRange* Range = nullptr;
  std::uint8_t Kind = 0;  // 0-1 indents, 2-3 space before, 4-5 space after, 6-7 list level
  std::int32_t Step = 0;
};
struct TApplyStyleParams : TOpParamsOf<ocApplyStyle> {
  std::int32_t Style = 0;
  std::uint8_t ResetDirect = 0;
};
struct TChangeStyleListParams : TOpParamsOf<ocChangeStyleList> {
  TFormatStyleListInfo* Info = nullptr;
};
struct TUpdateStyleParams : TOpParamsOf<ocUpdateStyle> {
  std::int32_t Style = -1;  // -1: the selection's style
};
struct TInsertStreamParams : TOpParamsOf<ocInsertStream> {
  const TMemory* Stream = nullptr;
  std::int32_t Breaks = 0;
  std::uint16_t Flags = 0;
};
struct TInsertTextParams : TOpParamsOf<ocInsertText> {
  const TMemory* Text = nullptr;  // plain text
  std::uint16_t Flags = 0;
};
struct TDeleteParams : TOpParamsOf<ocDelete> {
  const TCompoundFragment* Fragment = nullptr;
  TDocPosition Start;
  TDocPosition End;
  std::uint16_t Flags = 0;
};
struct TReplaceRangeParams : TOpParamsOf<ocReplaceRange> {
  TDocPosition Start;
  TDocPosition End;
  const TMemory* Text = nullptr;
  std::uint16_t Flags = 0;
};
template <TOperationCode C>
struct TDragParamsOf : TOpParamsOf<C> {
  const TCompoundFragment* Dragged = nullptr;
  TDocPosition Start;
  TDocPosition End;
  TDocPosition Drop;
  std::uint16_t Flags = 0;
};
using TDragMoveParams = TDragParamsOf<ocDragMove>;
using TDuplicateParams = TDragParamsOf<ocDuplicate>;
template <TOperationCode C>
struct TParagraphSpanParamsOf : TOpParamsOf<C> {
  std::int32_t First = 0;
  std::int32_t Last = 0;
};
using TJoinParagraphsParams = TParagraphSpanParamsOf<ocJoinParagraphs>;
using TSplitParagraphsParams = TParagraphSpanParamsOf<ocSplitParagraphs>;
struct TSortParagraphsParams : TOpParamsOf<ocSortParagraphs> {
  std::int32_t First = 0;
  std::int32_t Last = 0;
  std::uint8_t Descending = 0;
};
struct TMoveParagraphsParams : TOpParamsOf<ocMoveParagraphs> {
  std::int32_t Direction = 0;  // below 0: up
};
struct TFormatObjectsParams : TOpParamsOf<ocFormatObjects> {
  const TMemory* Formats = nullptr;                   // 24-byte object geometries
  const std::vector<TDocObject*>* Objects = nullptr;  // nullptr: the selected objects
};
struct TConvertTextParams : TOpParamsOf<ocConvertText> {
  const TCompoundFragment* Fragment = nullptr;
  const TDocRange* Range = nullptr;
  std::uint8_t Kind = 0;  // 0..7; the undo name is 29 + Kind
  std::uint16_t Flags = 0;
  const void* Conversion = nullptr;  // conversion parameters of the kind, or nullptr
  std::uint8_t LayoutChoice = 0;     // kind 0: 0 the current layout to the next, 1 chosen in a dialog
};
struct TChangeDefaultLanguageParams : TOpParamsOf<ocChangeDefaultLanguage> {
  std::int32_t Language = 0;
};
struct TClickAndTypeParams : TOpParamsOf<ocClickAndType> {
  const TClickAndTypePlacement* Placement = nullptr;
};
struct TAutoCorrectTypedParams : TOpParamsOf<ocAutoCorrectTyped> {
  std::uint8_t Delimiter = 0;
  TDocPosition Position;
};
struct TAutoCorrectAtParams : TOpParamsOf<ocAutoCorrectAt> {
  TDocPosition Position;
  std::uint8_t Mode = 0;
};
struct TFormatSectionsParams : TOpParamsOf<ocFormatSections> {
  const TCompoundFragment* Fragment = nullptr;
  TSectionFormat Format;
};
template <TOperationCode C>
struct TBookmarkParamsOf : TOpParamsOf<C> {
  AnsiString Name;
};
using TInsertBookmarkParams = TBookmarkParamsOf<ocInsertBookmark>;
using TRemoveBookmarkParams = TBookmarkParamsOf<ocRemoveBookmark>;
struct TSetFieldInstructionParams : TOpParamsOf<ocSetFieldInstruction> {
  TField* Field = nullptr;
  AnsiString Instruction;
};
struct TInsertHyperlinkParams : TOpParamsOf<ocInsertHyperlink> {
  AnsiString Instruction;
  AnsiString Text;  // may be empty
};
struct TInsertTableOfContentsParams : TOpParamsOf<ocInsertTableOfContents> {
  const TGenerateTOC_Options* Options = nullptr;  // the program's (UpdateExisting: refresh the table)
  TDoc* StyleSource = nullptr;                   // a document whose TOC styles are preferred
};
struct TInsertFieldParams : TOpParamsOf<ocInsertField> {
  std::uint8_t FieldType = 0;
  const AnsiString* Arguments = nullptr;  // nullptr: none
};
struct TUpdateFieldsParams : TOpParamsOf<ocUpdateFields> {
  const TCompoundFragment* Fragment = nullptr;
  const TDocRange* Range = nullptr;
  TFieldTypeMask Types;
};
struct TChangeSectionBreakParams : TOpParamsOf<ocChangeSectionBreak> {
  std::int32_t Par = 0;
  std::uint8_t Kind = 0;
};
struct TMergeSectionsParams : TOpParamsOf<ocMergeSections> {
  TSection* Target = nullptr;
  TSection* Source = nullptr;
};
struct TInsertSymbolParams : TOpParamsOf<ocInsertSymbol> {
  std::int32_t Font = 0;
  AnsiString Characters;
  std::uint8_t Flags = 0;
};
struct TPageNumbersParams : TOpParamsOf<ocPageNumbers> {
  std::uint8_t Format = 0;  // 0 decimal, 1 a, 2 A, 3 i, 4 I
  std::int32_t Start = -1;  // -1: continue the numbering
};
struct TEnvelopeParams : TOpParamsOf<ocEnvelope> {
  AnsiString Delivery;
  AnsiString Return;
  std::uint8_t Flags = 0;
};
struct THyphenationOptionsParams : TOpParamsOf<ocHyphenationOptions> {
  std::uint8_t AutoHyphenate = 0;
  std::uint8_t HyphenateCaps = 0;
  std::int32_t HyphenationZone = 0;
  std::int32_t HyphenationLimit = 0;
};
struct TChangeFieldTypesParams : TOpParamsOf<ocChangeFieldTypes> {
  const std::vector<TField*>* Fields = nullptr;
  std::uint8_t FieldType = 0;
  const TWideStringList* Arguments = nullptr;
};
template <TOperationCode C>
struct TListParamsOf : TOpParamsOf<C> {
  TAutoList* List = nullptr;
};
using TApplyListParams = TListParamsOf<ocApplyList>;
using TDetachListFromStylesParams = TListParamsOf<ocDetachListFromStyles>;
using TApplyListCopyParams = TListParamsOf<ocApplyListCopy>;
using TConvertListToTextParams = TListParamsOf<ocConvertListToText>;
struct TProcessPicturesParams : TOpParamsOf<ocProcessPictures> {
  std::uint8_t Kind = 0;
};
struct TResizeListNumberFontParams : TOpParamsOf<ocResizeListNumberFont> {
  std::uint8_t Grow = 0;
  const void* Passed = nullptr;  // handed on to the body
};
struct TReplaceListDefinitionParams : TOpParamsOf<ocReplaceListDefinition> {
  TAutoList* DocList = nullptr;
  TAutoList* NewDefinition = nullptr;
};
// The note opcode 58 inserts at the selection: the mark formats of the document's footnotes and
// endnotes, a custom mark (empty: the automatic number) and the kind.
struct TInsertNote_Options {
  TCharFormat FootnoteMarkFormat;
  TCharFormat EndnoteMarkFormat;
  WideString CustomMark;
  AnsiString SymbolFont;         // the font of a custom mark taken from it; empty: none
  std::int32_t MarkLanguage = 0;  // the language whose character set that font is used in
  std::uint8_t Kind = 1;  // 1 footnote, 2 endnote
};
// The longest custom mark.
inline constexpr std::size_t CustomMarkMaxLength = 10;
struct TInsertNoteParams : TOpParamsOf<ocInsertNote> {
  const TInsertNote_Options* Options = nullptr;
};
struct TConvertNotesParams : TOpParamsOf<ocConvertNotes> {
  const std::vector<TField*>* Notes = nullptr;
};

// The undo name an opcode gives its operation with these parameters (those that choose by
// parameter: 7, 8, 10 and 24).
std::uint8_t UndoNameFor(std::uint8_t opcode, const TOpParams* params);

// Messages of the follow-ups.
extern const char* const DuplicateParagraphsPrompt;
extern const char* const MissingHeadingsMessage;
extern const char* const RemoveTocBookmarksPrompt;
inline constexpr std::uint8_t omSelectDuplicates = 43;
inline constexpr std::uint8_t omRemoveTocBookmarks = 16;
