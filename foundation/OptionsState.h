// The options record, first half: the internal state remembered between runs, the window
// placements, the new-document parameters and the preview zoom. Field names are those of
// their settings keys; the table of keys, ranges and defaults is in foundation/Options.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/Memory.h"
#include "platform/Core.h"

inline constexpr std::int32_t OptNotSet = static_cast<std::int32_t>(0x80000000u);

// Number of rows of the optional-message table; OptMsgs holds at least one byte a row.
inline constexpr std::int32_t OptionalMessageCount = 49;

struct TInsertSymbolFormState {
  AnsiString InsSymbol_Font = "Symbol";
  std::int32_t InsSymbol_Symbol = 32;
  bool InsSymbol_Hex = false;
};

// Last options of the table-of-contents command (section Internal\TOC).
struct TGenerateTOC_Options {
  bool PageNum = true;
  bool RightAlign = true;
  std::int8_t TabLeader = 1;
  std::int32_t Levels = 3;
  bool ShowTitle = true;
  AnsiString Title = "Table Of Contents";
  AnsiString Template;
  std::uint8_t UpdateExisting = 0;  // run time: the command refreshes the existing table
};

// A window's placement; only the normal rectangle and the maximised state are stored.
struct TWindowPlacement {
  std::uint32_t Length = 44;
  std::uint32_t Flags = 0;
  std::uint32_t ShowCmd = 0;
  TPoint MinPosition;
  TPoint MaxPosition;
  TRect NormalPosition{OptNotSet, OptNotSet, OptNotSet, OptNotSet};
  bool Maximized = true;  // key hlpwnd_max
};

// Section Internal\Envelopes.
struct TEnvelopeOptions {
  AnsiString AddressBooksFolder;  // not stored: documents data folder + "Address Books"
  AnsiString LastAddrBook;        // portable form
  AnsiString LastAddr;
  AnsiString CSVNames;            // multi-line, stored with "||"
  AnsiString CSVTemplate;
  bool OmitRetAddr = false;
  AnsiString RetAddr;
  std::int32_t Width = 9360;  // twips
  std::int32_t Height = 5220;
  std::int32_t DA_Left = 4000;
  std::int32_t DA_Top = 5000;
  std::int32_t RA_Left = 1000;
  std::int32_t RA_Top = 1000;
  std::uint8_t FeedMethod = 5;
  bool FeedFace = false;
  AnsiString AddrFont;  // long string AddrFont under Internal\Envelopes\  .
  // The envelope code keeps its run-time fields with its own objects.
};

// The remembered answers of Internal's OptMsgs as a block that copies with the rest of the
// options (the options dialog works on a copy of the whole record); then the section Internal
// and its sub-sections.
class TAnswerBlock : public TMemory {
 public:
  TAnswerBlock() = default;
  TAnswerBlock(const TAnswerBlock& other) : TMemory() { *this = other; }
  TAnswerBlock& operator=(const TAnswerBlock& other) {
    if (this == &other) return *this;
    SetSize(other.Size());
    if (other.Size() > 0) std::memcpy(Data(), other.Data(), static_cast<std::size_t>(other.Size()));
    return *this;
  }
  TAnswerBlock(TAnswerBlock&&) noexcept = default;
  TAnswerBlock& operator=(TAnswerBlock&&) noexcept = default;
};

struct TInternalOptions {
  std::int32_t RunCount = 0;
  std::int32_t LastRunVer = 0;
  std::uint8_t StyleListViewKind = 0;
  std::uint8_t StyleManViewKind = 1;
  std::uint8_t SectMan_PropCategories = 255;
  bool AdviseAtStartUp = true;
  std::int32_t SavePict_Index = 1;
  std::int32_t SavePict_Digits = 3;
  std::int32_t SavePict_Web_Index = 1;
  AnsiString SavePict_Template = "Picture%s.%s";
  TInsertSymbolFormState InsertSymbol;
  bool InsHLink_RelPaths = true;
  std::uint8_t BkmkSort = 1;
  std::int32_t LastFntScaleFactor = 200;
  std::int32_t PasteSpec_Fmt = 0;  // the rich-text clipboard format, set with the defaults
  bool ApplyTemplatePreview = true;
  AnsiString LastUsedDocTemplate;
  AnsiString ImportStyles_LastUsedFile;
  std::int32_t HiliteCol = 0xFFFF;   // yellow
  std::int32_t FontCol = 0xFF0000;   // blue
  std::int32_t LastChkForUpd = 0;    // DateSortKey; today's with the defaults
  bool ChkForUpdts = true;
  TGenerateTOC_Options TOC;
  TWindowPlacement HelpWindowPlacement;
  std::uint8_t OpenDlgPreview = 1;
  std::uint8_t TemplateDlgPreview = 2;
  std::uint8_t* PreviewSettingRef = nullptr;  // run time: the preview field in use
  std::int32_t OpenDlgSize = 0;  // width * 65536 + height; per screen size
  AnsiString FavoritesFolder;    // not stored
  AnsiString LastFavSubfolder;
  std::int32_t SaveSelAs_DefDocFmt = 0;  // TDocFormat, stored by name
  std::int32_t DefBulList = 0;
  std::int32_t DefNumList = 0;
  std::int32_t DefOutlList = 0;
  bool LstGal_Modified = false;
  std::uint8_t ApplyListDestination = 0;
  AnsiString LastBulPic;  // portable form
  bool FmtPal_ShowDesc = false;
  bool StlPal_ShowDesc = true;
  std::uint8_t NoteKind = 1;  // 1..2, stored as a Boolean NoteKind - 1
  AnsiString Ftn_CustomMarkFont = "Wingdings";
  std::int32_t Ftn_CustMarkSymb = 61569;
  std::int32_t Ftn_CustomMarkLang = 0;
  TAnswerBlock OptMsgs;  // remembered answers of the optional messages, one byte a row
  TEnvelopeOptions Envelopes;
  std::vector<std::uint8_t> MainMenu;  // customised main menu, menu resource form
  bool ShowHotKeys = true;             // section Internal\Menus
  std::int32_t FloatTlbrPos = OptNotSet;  // left + top * 65536 of floating toolbar 1
  bool SideBySide_SyncScroll = true;
  bool SideBySide_Orientation = true;
  std::int32_t SideBySide_Zoom = 100;
  std::uint8_t SideBySide_ZoomKind = 2;
  std::uint8_t NavObjType = 4;

  // No message has a remembered answer until the options are loaded.
  TInternalOptions() {
    OptMsgs.SetSize(OptionalMessageCount);
    std::memset(OptMsgs.Data(), 0, static_cast<std::size_t>(OptionalMessageCount));
  }
};

// Settings of the main window, the file dialogs and the find-and-replace window that live
// outside the record; the options keep them until their owners take them.
struct TWindowSettings {
  // Section Internal.
  std::int32_t OpenDocDlgFilter = 8;
  std::int32_t OpenPictDlgFilter = 11;
  std::int32_t SavePictDlgFilter = 1;
  AnsiString InitDir;  // portable form; the current folder by default
  std::int32_t OpenDlg_ViewMode = 28715;
  std::int32_t OpenDlgWithPreview_ViewMode = 28715;
  std::int32_t OpenPicDlg_ViewMode = 28715;
  // Section Internal\MainWnd: 0 normal, 2 maximised.
  std::int32_t MainWnd_State = 2;
  std::int32_t MainWnd_x = 0;
  std::int32_t MainWnd_y = 0;
  std::int32_t MainWnd_cx = 0;
  std::int32_t MainWnd_cy = 0;
  // Section Internal\FindReplace.
  std::int32_t FindReplace_x = OptNotSet;
  std::int32_t FindReplace_y = OptNotSet;
  std::int32_t FindReplace_Size = 0;
  std::int32_t FindTextFlags = 0;
  std::vector<WideString> StringsToFind;     // newest first
  std::vector<WideString> StringsToReplace;  // newest first
  // Section Preview.
  std::int32_t Preview_ZoomFactor = 100;
  std::int32_t Preview_ZoomKind = 4;
};

// ---------------------------------------------------------------------------------------------
// Days

// Year * 365 + Month * 31 + Day: the program's stored day stamp. It does not grow across the
// turn of a year (31 December gives a larger key than 1 January after it) and two days can
// share a key, so it is stored as it is but never compared as a number.
std::int32_t DateSortKey(int year, int month, int day);
// Today's key (local time).
std::int32_t TodayDateSortKey();

struct TCalendarDate {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  friend bool operator==(const TCalendarDate&, const TCalendarDate&) = default;
};
TCalendarDate Today();

// Days from the day a stored key names to today, counted on the calendar. Of the dates that
// give the key, the latest one not after today is taken (the earliest when all are later,
// which gives a negative count); a key that no date gives counts as long ago (INT32_MAX).
std::int32_t DaysSinceDateSortKey(std::int32_t key, const TCalendarDate& today);

// ---------------------------------------------------------------------------------------------
// Stored forms of internal options

// OptMsgs as lower-case hexadecimal text, and back: the text is padded with "00" until it
// has at least 98 digits (never truncated); a damaged digit pair reads as 0.
AnsiString OptMsgsToHex(const TMemory& msgs);
void OptMsgsFromHex(const AnsiString& hex, TMemory& msgs);

// NoteKind is stored as a Boolean holding NoteKind - 1.
inline std::uint8_t NoteKindFromStored(bool stored) { return stored ? 2 : 1; }
inline bool NoteKindToStored(std::uint8_t noteKind) { return noteKind == 2; }

// The key of OpenDlgSize for a screen of w x h pixels: "OpenDlgSize_" + w + "x" + h.
AnsiString OpenDlgSizeKey(int screenWidth, int screenHeight);

// Range of FloatTlbrPos for a work area: (top * 65536 + left) .. ((bottom - 10) * 65536 +
// right - 10). A stored value is clamped as one packed number.
void FloatTlbrPosRange(const TRect& workArea, std::int32_t& min, std::int32_t& max);

// The find and replace histories: value names "Find_A", "Find_B", ... (prefix "Find_" or
// "Replace_", index from 0); the texts are stored with WideStringToHex.
AnsiString HistoryValueName(const char* prefix, int index);
