// The program's fixed vocabulary: tables of names, texts and small records that the rest of
// the program indexes by a number it already has (a document format, a field code, a colour
// index, a dialog's item number). The tables are read-only for the whole run.
//
// Texts are 8-bit strings in code page 1252 (non-ASCII characters are written as byte
// escapes); line breaks inside a text are carriage returns. The character-class tables are in
// foundation/CharClasses.h, the command line in foundation/CommandLine.h.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Core.h"

template <std::size_t N>
using TTextTable = std::array<const char*, N>;

// ---------------------------------------------------------------------------------------------
// Record types

// A block of the Unicode standard.
struct TUnicodeRange {
  std::uint16_t First;
  std::uint16_t Last;
  const char* Name;
};

// Field kinds offered by the Insert Field dialog (bits of TInsertableFieldInfo::FormatKinds).
inline constexpr std::int32_t ifkNoteNumber = 0x01;
inline constexpr std::int32_t ifkNumber = 0x02;
inline constexpr std::int32_t ifkDate = 0x04;
inline constexpr std::int32_t ifkTime = 0x08;
inline constexpr std::int32_t ifkStyleChoice = 0x30;
inline constexpr std::int32_t ifkBookmarkChoice = 0x43;

// One field that the Insert Field dialog offers.
struct TInsertableFieldInfo {
  std::int32_t FieldCode;    // Word's field type number
  const char* Switch;        // switch text added to the instruction ("" for none)
  std::int32_t FormatKinds;  // ifk... bits
  const char* DisplayName;   // "" = the field's display name (FieldDisplayNames)
  const char* Description;
};

// An option that exists for one language only.
struct TLangSpecificFlags {
  std::int32_t Language;  // primary language id
  std::int32_t Value;     // flag value
  const char* Description;
  const char* Text1;      // the two texts used by the option's replacement
  const char* Text2;
};

struct TColorName {
  const char* Name;
  TColorRef Color;  // 0x00BBGGRR
};

struct TColorSchemeInfo {
  const char* Name;
  const char* Scheme;  // "" for "Standard": the built-in colours
};

// ---------------------------------------------------------------------------------------------
// Tables indexed by program enumerations

// By TDocFormat 0..6.
extern const TTextTable<7> DocFormatNames;
extern const TTextTable<7> DocFormatFilters;     // "description|mask" for the file dialogs
extern const TTextTable<7> DocFormatShortNames;  // "RTF", "DOC", ...
// The TDocFormat whose short name equals Name exactly; -1 when none does.
int FormatFromName(const AnsiString& name);

// Template kinds, for the formats of TemplateKindFormats in the same order.
extern const TTextTable<5> TemplateKindNames;
extern const std::array<int, 5> TemplateKindFormats;  // 0, 1, 2, 4, 6
extern const TTextTable<2> DefaultTemplateNames;     // "Normal.rtf", "Plain.rtf"

extern const TTextTable<10> PictureExtensions;       // by TPictureFileType 0..9
extern const TTextTable<5> FileTypeDescriptions;     // by association kind
extern const TTextTable<6> PasteFormatNames;         // the Paste Special list
extern const TTextTable<11> UrlSchemes;
extern const TTextTable<3> TempFilePatterns;         // "~Qzl%d%s", "Qzl%d%s", "tmp"

// Note marks: asterisk, dagger, double dagger, section sign.
inline constexpr const char NoteMarkSymbols[] = "*\x86\x87\xA7";
inline constexpr int NoteMarkSymbolCount = 4;

// Accent folding: the capital at position i of AccentedCapitals folds to AccentFoldedCapitals[i].
inline constexpr const char AccentedCapitals[] = "\xC0\xC1\xC2\xC8\xC9\xCA\xCC\xCD\xCE\xD2\xD3\xD4\xD9\xDA\xDB";
inline constexpr const char AccentFoldedCapitals[] = "AAAEEEIIIOOOUUU";
inline constexpr int AccentFoldCount = 15;
// C folded when it is one of AccentedCapitals, else C unchanged.
char FoldAccentedCapital(char c);

inline constexpr const char PictureBulletsListName[] = "_PictureBullets";

extern const TTextTable<2> DateFormatSourceNames;  // date formats 0 and 1

extern const std::array<TColorName, 40> ColorNames;  // by default palette index
extern const TTextTable<13> ColorSchemeSlotNames;    // by TColorScheme slot
extern const std::array<TColorSchemeInfo, 17> BuiltInColorSchemes;

extern const TTextTable<18> UnderlineNames;      // by the underline value of TCharFormat
extern const TTextTable<5> TabKindNames;         // by tab alignment; %s = the position text
extern const TTextTable<6> BreakNames;           // by break kind
extern const TTextTable<4> SectionBreakNames;    // by section start
extern const TTextTable<4> ZoomKindNames;        // by zoom kind
extern const TTextTable<6> HeaderFooterNames;    // by header/footer slot

// Built-in styles, indexed by Word's built-in style number. The second English table holds
// the same names (it is the one documents are matched against); the French table the names of
// French documents and templates.
inline constexpr int BuiltInStyleCount = 92;
extern const TTextTable<BuiltInStyleCount> BuiltInStyleNames;
extern const TTextTable<BuiltInStyleCount> EnglishStyleNames;
extern const TTextTable<BuiltInStyleCount> FrenchStyleNames;

// Fields, indexed by Word's field type number 0..91.
inline constexpr int FieldTypeCount = 92;
extern const TTextTable<FieldTypeCount> FieldNames;         // "?" where there is no field
extern const TTextTable<FieldTypeCount> FieldDisplayNames;  // "" where there is none
// Format switch words: 12 switches, each as English, French, German, Spanish.
inline constexpr int FieldFormatSwitchCount = 12;
inline constexpr int FieldFormatLanguageCount = 4;
extern const TTextTable<FieldFormatSwitchCount * FieldFormatLanguageCount> FieldFormatSwitchWords;
// The English word for Word (in any of the four languages, compared exactly); nullptr when
// Word is no format switch.
const char* EnglishFieldFormatSwitch(const AnsiString& word);

extern const std::array<TInsertableFieldInfo, 25> InsertableFields;
// The row's display name, or the field display name of its code when it has none of its own.
const char* InsertableFieldDisplayName(const TInsertableFieldInfo& info);

inline constexpr int UnicodeRangeCount = 120;
extern const std::array<TUnicodeRange, UnicodeRangeCount> UnicodeRanges;
// The index of the range that holds Ch; -1 when none does.
int FindUnicodeRange(WideChar ch);

extern const std::array<TLangSpecificFlags, 1> SpellcheckLangSpecificFlags;
extern const std::array<TLangSpecificFlags, 2> AutoCorrectLangSpecificFlags;

// ---------------------------------------------------------------------------------------------
// Interface texts, each indexed by the dialog or window that uses it

// Overused-words tool.
extern const TTextTable<3> OverusedWordsPrompts;
extern const TTextTable<4> OverusedWordsLabels;
extern const TTextTable<4> OverusedWordsHints;

// Notes and sections.
extern const TTextTable<2> SelectNoteLabels;
extern const TTextTable<2> NotePositionNames;        // "end of section", "end of document"
extern const TTextTable<3> NoteNumberingNames;
extern const TTextTable<2> FootnotePlacementNames;   // "below text", "bottom of page"
extern const TTextTable<2> OrientationNames;
extern const TTextTable<6> SectionManagerCategories;
extern const TTextTable<3> PanelCaptions;            // "Bullets & Numbers", ...
extern const TTextTable<3> ListKindNames;
extern const TTextTable<2> BulletKindNames;          // "Bullets", "Checkmarks"
extern const TTextTable<8> ColumnChoiceNames;
extern const TTextTable<5> ApplyToNames;

// Header and footer hints.
extern const TTextTable<4> HeaderFooterActionHints;
extern const TTextTable<2> HeaderFooterWords;        // "header", "footer"
extern const TTextTable<6> CreateOwnHeaderFooterHints;
extern const TTextTable<6> NoIndividualHeaderFooterHints;
extern const TTextTable<6> HeaderFooterChoiceHints;
extern const TTextTable<6> NoOwnHeaderFooterHints;
extern const TTextTable<6> BlankHeaderFooterHints;

extern const TTextTable<7> SidePanelPageNames;
extern const TTextTable<4> VersionPartNames;
extern const TTextTable<14> GoToTargetTexts;         // pairs: target, prompt
extern const TTextTable<4> QuoteStyleNames;
extern const TTextTable<12> AutoCorrectActionNames;
extern const TTextTable<6> AutoSpellcheckStatusTexts;

// Toolbars and customisation.
extern const TTextTable<4> ToolbarNames;
extern const TTextTable<4> ToolbarComboNames;
extern const TTextTable<9> CommandCategoryNames;

// Special characters.
extern const TTextTable<22> SpecialCharacterNames;
extern const TTextTable<19> FindSpecialItemNames;

// Address books.
extern const TTextTable<2> AddressDialogCaptions;
extern const TTextTable<3> AddressBookCaptions;

// Portable install, each pair for the removable and the fixed target.
extern const TTextTable<2> PortableInstallNotes;
extern const TTextTable<2> PortableInstallFolderPrompts;
extern const TTextTable<2> PortableInstallIntros;
extern const TTextTable<2> PortableInstallCaptions;
extern const TTextTable<2> PortableInstallMenuItems;
extern const TTextTable<2> PortableInstallTitles;

// Browse buttons: twelve "Next ..." texts, then the twelve "Previous ..." texts.
extern const TTextTable<24> BrowseButtonHints;

// Find and replace format descriptions, each pair (search, replace).
extern const TTextTable<4> FindFormatValueTexts;     // font, size, colour, highlight
extern const TTextTable<2> FindStyleTexts;
extern const TTextTable<2> FindNoStyleTexts;
extern const TTextTable<2> FindParFormatTexts;
extern const TTextTable<2> FindNoParFormatTexts;
extern const TTextTable<2> FindLanguageTexts;
extern const TTextTable<2> FindNoLanguageTexts;
extern const TTextTable<2> FindFontFormatTexts;
extern const TTextTable<2> FindNoFontFormatTexts;
extern const TTextTable<2> MoreLessTexts;

// Printing.
extern const TTextTable<6> PagesPerSheetNames;
extern const TTextTable<2> PagesPerSheetLabels;
extern const TTextTable<3> PrintPageSetNames;

// Document states and status bar.
extern const TTextTable<3> DocumentStateNames;
inline constexpr int StatusBarFieldCount = 13;
extern const TTextTable<StatusBarFieldCount> StatusBarFieldNames;  // bit i of SBarPanels
extern const TTextTable<2> InsertModeNames;                       // "Ins", "Ovr"

extern const TTextTable<3> DragDropPrompts;
// Row n joins n + 2 items ("^b%s^d or ^b%s^d", ...).
extern const TTextTable<5> AlternativeListFormats;
extern const TTextTable<2> OptionalMessageChecks;
extern const TTextTable<2> WhiteSpaceHints;
