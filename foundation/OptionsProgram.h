// The options record, second half: the user-facing settings (general, view, edit,
// load/save, print, spellcheck, page numbers, colours, AutoCorrect, web pages, clip library,
// date and time, overused words). Keys, ranges and defaults are in foundation/Options.h.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/OptionsState.h"
#include "platform/Core.h"

// Section DefDocTemplates: the default format of new documents and a template a format.
struct TDefDocTemplates {
  std::int32_t DefDocFmt = 0;  // TDocFormat, stored by name
  AnsiString Template_RTF = "Normal.rtf";
  AnsiString Template_DOC = "Normal.rtf";
  AnsiString Template_DOCX = "Normal.rtf";
  AnsiString Template_COD = "Normal.rtf";
  AnsiString Template_TXT = "Plain.rtf";
};

// Font sizes in half-points.
std::vector<std::int32_t> DefaultFontSizes();

struct TGeneralOptions {
  bool NewDocAtStartUp = true;
  bool AlwaysShowTemplWnd = false;
  bool NewDocsContNum = true;
  bool FullPaths = false;
  std::int32_t DocsToKeep = 10;
  std::uint8_t Measurements = 0;  // 0 cm, 1 inch, 2 point, 3 pica, 4 mm
  TDefDocTemplates DefDocTemplates;
  bool FavFonts = false;
  std::vector<std::int32_t> FontSizes = DefaultFontSizes();
  bool UpdFlds = true;
  AnsiString UsrName;
};

struct TViewOptions {
  bool PicPlchld = false;
  std::uint8_t SpecSymbTypesEx = 255;
  std::uint8_t FldShading = 2;
  bool SpecSymbols = false;
  bool MarginBorders = false;
  bool Ruler = true;          // current, from the view-mode set
  bool VerRuler = true;       // current, from the view-mode set
  std::uint8_t ScrollBars = 3;  // current, from the view-mode set
  bool DocBar = true;
  std::uint8_t DocBarAlign = 2;
  std::int32_t DocBarWidth = 170;
  bool FlatDocBar = true;
  bool DocBarFileExts = false;
  std::int32_t DocBarRows = 1;
  bool StatusBar = true;      // current, from the view-mode set
  std::uint16_t SBarPanels = 0x27F;
  bool ControlBoard = false;
  std::int32_t ControlBoardWidth = 172;
  std::uint8_t ControlBoardTab = 0;
  std::int32_t DocMap_Lvls = 8;
  std::uint8_t DocMap_FntSize = 2;
  std::uint8_t LstMan_ShowLists = 3;
  std::uint8_t FS_GUI = 128;
  bool ClippyBank = false;
  bool Draft_WrapToWnd = false;
  bool HideWhiteSpace = false;
};

struct TEditOptions {
  bool ReplaceSel = true;
  bool DragDrop = true;  // key "Drag&Drop"
  bool GroupUndo = true;
  bool UndoAfterSave = true;
  bool FindWordAtCursor = true;
  bool SelWholeWords = true;
  bool WiseCutPaste = true;  // key "WiseCut&Paste"
  bool DiscrVerScroll = false;
  bool FmtWithoutSel = true;
  bool TreatURLsAsWords = true;
  bool ClickType = false;  // key "Click&Type"
  bool ClippyBankCollectsPlainText = false;
  // The hyperlink character format: every other field of the format is not set.
  std::int32_t HLinkULine = 1;
  std::int32_t HLinkColor = 0xFF0000;
  bool TabLstLvl = true;
  bool ClprdHstr = true;
  bool PowerType = true;
  bool PowerType_AutoDisabled = false;
  bool PowerType_DontCollectEncDoc = true;  // nothing typed in an encrypted document is learnt
  std::int32_t PowerType_SuggAddedLength = 2;
  bool CtrlClkToFollowHLink = true;
};

struct TLoadSaveOptions {
  bool SuperCmpctSave = true;
  bool GetFileNameFromDoc = true;
  bool OfferDocProp = false;
  bool SaveCaretPos = false;
  bool CreateBackup = true;
  std::int32_t Backup_MaxFiles = 5;
  bool Backup_SepFolders = true;
  std::int32_t Backup_MinDiff = 2;
  std::int32_t Backup_MaxAmount = 10;
  bool ReloadDocs = true;
  std::int32_t AutoSave = 3;  // minutes between safe copies
  bool UseDocFolder = true;
  AnsiString DocFolder;  // portable form; documents data folder + "Documents/" by default
  std::uint8_t ReuseEncPass = 0;
  // The initial key of the hash of encrypted documents, 32 hex digits; only files written with
  // the same key can be opened.
  AnsiString EncHashKey = "5173A2C94E0B7D16E8F3249B60AD1C57";
  bool OpenHLinksInPlace = false;
  bool DnldImgsFromWeb = true;
  bool EbookSaveMarg = false;
  std::uint8_t EbookMargUnit = 2;
  AnsiString EbookMargL = "0.5";
  AnsiString EbookMargR = "0.5";
  AnsiString EbookMargT = "0.5";
  AnsiString EbookMargB = "0.5";
  std::uint8_t EbookFntSave = 1;
  AnsiString EbookFntEmbedEx;
  bool EbookForceManualLists = false;
  bool EbookNoteContNum = true;
  AnsiString Ebook_LastSavedDoc;
  bool BatConv_InclSubFldrs = false;
  AnsiString BatConv_DestFmt;
};

inline constexpr std::int32_t BookletSizeNotChosen = 2147483647;

struct TPrintOptions {
  bool Collate = true;
  bool TwoSided = false;
  AnsiString PrnDuplexInfoEx;
  std::int32_t BookletSize = BookletSizeNotChosen;
  bool CutGrid = true;
  // The print code keeps its run-time fields with its own objects.
};

// Spellcheck option bits of Flags2.
inline constexpr std::uint16_t scStrictCase = 0x20;     // always set on loading
inline constexpr std::uint16_t scCheckAsYouType = 0x80;
inline constexpr std::uint16_t scUnderlineMisspellings = 0x100;

struct TAutocorrectOptions {
  bool AsYouType = true;
  bool IniCaps = true;
  bool CapSent = true;
  bool CapsLock = true;
  bool RmvSpcs = true;
  bool ReplTxt = true;
  bool SuperscriptOrdinals = true;
  bool ScriptFract = true;
  bool FmtURL = true;
  std::vector<AnsiString> FileExts;  // sorted; multi-line text stored with "||"
  bool AutoLists = true;
  bool SplChkrAdds = false;
};

// The fixed, sorted list of top-level domains that AutoCorrect knows (not stored).
const std::vector<AnsiString>& AutocorrectDomains();
std::vector<AnsiString> DefaultAutocorrectFileExts();

struct TSaveAsWebOptions {
  AnsiString KWrds;
  AnsiString Author;  // the user's name by default
  bool SepFldr = true;
  std::int32_t BkClr = OptNotSet;
  AnsiString BkImg;  // portable form
  bool RestartImgNum = false;
  std::uint8_t DefImgFmt = 1;
};

struct TClipLibraryOptions {
  AnsiString ClipLibraryFolder;  // not stored: documents data folder + "Clip Library"
  bool Thumbnails = true;
  AnsiString RecentClip;  // portable form
  bool Preview = true;
  AnsiString AddTextClip_RecentFolder;
  AnsiString AddGraphicClip_RecentFolder = "Images";
  bool ReplaceAsYouType = false;
};

struct TOverusedWordsOptions {
  std::int32_t x = OptNotSet;
  std::int32_t y = OptNotSet;
  std::int32_t MinDistance = 15;
  bool ReportInflected = true;
  bool ReportHomophones = true;
  bool AlphaSort = false;
  bool BringUnwantedToTop = true;
  bool GroupInflected = true;
  bool ReportNumerals = false;
  bool ReportPhrases = true;
  std::int32_t SentSize = 25;
  std::vector<std::uint8_t> LangCustomData;  // byte block LangCustomData under OverusedWords\  .
};

// Settings of LoadSave and the long strings that live outside the record; the options keep
// them until their owners (options holder, document dispatcher, managers) take them.
struct TProgramSettings {
  AnsiString BackupFolder;  // documents data folder + "Backup" by default
  AnsiString DocsToReload;  // see JoinDocsToReload
  AnsiString ReloadDoc_ToActivate;
  AnsiString FontHistory = "Arial||Times New Roman||Verdana";
  AnsiString ListGallery;  // the List Gallery as RTF text; empty for the built-in gallery
};

// ---------------------------------------------------------------------------------------------
// Stored forms of program settings

// FontSizes: every entry as its four bytes, low byte first, two lower-case digits a byte.
// Loading sorts, drops entries outside 2..2000 and repeats, and gives the default list for
// an empty result; saving gives the empty text for the default list.
AnsiString FontSizesToText(const std::vector<std::int32_t>& sizes);
std::vector<std::int32_t> FontSizesFromText(const AnsiString& text);

// BookletSize as read (Min 4, Max and Default 2147483647): a multiple of 4, at most 64.
std::int32_t NormalizeBookletSize(std::int32_t stored);

// The loading rule of Flags2: strict case matching is always on; without checking as you type
// word completion is switched off (and marked auto-disabled when it was on).
void ApplyFlags2LoadRule(std::uint16_t& flags2, TEditOptions& edit);

// The colour palette (32-bit colours, the first entry the automatic colour FF000000).
std::vector<TColorRef> DefaultColorPalette();  // the 40 default colours, no automatic entry
AnsiString ColorPaletteToText(const std::vector<TColorRef>& palette);
std::vector<TColorRef> ColorPaletteFromText(const AnsiString& text, bool present);
// The sixteen custom colours of the colour dialog: exactly 128 digits, else all FFFFFFFF.
AnsiString CustomColorsToText(const std::vector<TColorRef>& colors);
std::vector<TColorRef> CustomColorsFromText(const AnsiString& text);

// DocsToReload: ";" + each document's portable name, or a project file's name alone. A ";"
// inside a name is written as "?3B" and a "?" as "?3F", so that a name holding ";" survives
// (no stored Windows path holds "?", so older values read unchanged).
AnsiString EscapeReloadName(const AnsiString& name);
AnsiString UnescapeReloadName(const AnsiString& stored);
AnsiString JoinDocsToReload(const std::vector<AnsiString>& portableNames);
// The names in order, unescaped; empty names are left out.
std::vector<AnsiString> SplitDocsToReload(const AnsiString& value);
