// TOptions: the one program-wide options record, read directly by every part of the
// program. Its fields and stored forms are declared in OptionsState.h (internal state and
// windows) and OptionsProgram.h (program settings); this header joins them, gives every
// stored option its section, key, range and default in one table (OptionDescriptors) and
// reads and writes the plain ones through a TSettingsStorage.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "foundation/OptionsProgram.h"
#include "foundation/OptionsState.h"
#include "platform/Core.h"

class TSettingsStorage;

// What the defaults depend on: the machine and the run. Filled by the start-up; tests fill it
// themselves.
struct TOptionsEnvironment {
  int ScreenWidth = 1024;   // primary screen, pixels
  int ScreenHeight = 768;
  TRect WorkArea{0, 0, 1024, 738};
  bool MetricSystem = true;  // the user's locale measures in centimetres
  AnsiString UserName;
  AnsiString DocumentsDataFolder;  // with a trailing separator
  AnsiString CurrentFolder;
  std::int32_t RichTextClipboardFormat = 0;
  std::int32_t Today = 0;  // DateSortKey of today
};

struct TOptions {
  TInternalOptions Internal;
  // Section NewDocParams (NewDoc_Index in General).
  bool Maximize = true;
  std::int32_t NewDoc_Index = 1;
  std::uint8_t ViewMode = 0;
  TGeneralOptions General;
  TViewOptions View;
  TEditOptions Edit;
  TLoadSaveOptions LoadSave;
  TPrintOptions Print;
  // Section Spellcheck.
  std::uint16_t Flags2 = 0x1F0;
  // Section PageNum.
  std::uint8_t PageNumPos = 1;
  std::uint8_t PageNumAlign = 2;
  bool FirstPage = true;  // key "1stPage"
  // Section ColorScheme.
  AnsiString Colors;  // the current colour scheme as text (empty: the built-in scheme)
  std::vector<std::pair<AnsiString, AnsiString>> UsrSchemes;  // name, text
  bool SmrtClrs = true;
  std::vector<TColorRef> ColPal;  // first entry: the automatic colour FF000000
  std::int32_t MoreCols = 0;
  std::vector<TColorRef> ColDlg_CustCols = std::vector<TColorRef>(16, 0xFFFFFFFF);
  TAutocorrectOptions Autocorrect;
  TSaveAsWebOptions SaveAsWeb;
  TClipLibraryOptions ClipLib;
  // Section DateTime (the per-language formats are kept by the date-time code).
  std::int32_t LastUsedDateTimeCaseFormat = 0;
  bool UpdDtTm = false;
  TOverusedWordsOptions OverusedWords;
  // Keys outside the record, held here until their owners take them.
  TWindowSettings Windows;
  TProgramSettings Settings;

  TOptions();  // the defaults that do not depend on the machine
};

// The environment of this run: the primary screen and its work area from the desktop services
// (the plain values when there is no screen), the user, today, the current folder and the
// documents data folder, an absolute path by the data-folder rules.
TOptionsEnvironment ProgramOptionsEnvironment();

// Sets every option to its default for that environment.
void SetDefaultOptions(TOptions& o, const TOptionsEnvironment& env);

// The program's options, from CreateOptions (TProcessRoot) to FreeOptions. Reaching them
// outside that time is a set-up error, checked in debug builds.
TOptions* Options();
TOptions& CreateOptions(const TOptionsEnvironment& env);
void FreeOptions();

// ---------------------------------------------------------------------------------------------
// The table of stored options

enum class TOptionKind : std::uint8_t {
  Bool,
  Int,     // i32
  Byte,    // u8, read as an integer in its range
  SByte,   // signed byte
  Word,    // u16
  String,
  Custom,  // a stored form of its own (see TOptionCodec); the loader handles it
};

// The stored forms that need more than a plain value.
enum class TOptionCodec : std::uint8_t {
  None,
  DocFormatName,   // a TDocFormat stored as its name (FormatFromName / CanSaveFormat)
  PortablePath,    // a String stored in portable form (EncodePortablePath)
  MultiLine,       // a String or list stored with "||" for line breaks
  NoteKind,        // Boolean holding NoteKind - 1
  OptMsgs,         // hexadecimal text, padded to 98 digits
  LongString,      // its own key BasePath + Key (Section: the sub-path)
  ByteBlock,       // hexadecimal long string
  FontSizes,       // FontSizesToText
  BookletSize,     // NormalizeBookletSize
  Flags2,          // ApplyFlags2LoadRule
  KeepLowBits,     // read as an integer in the range, kept to the field's width
  ColorPalette,    // ColorPaletteToText
  CustomColors,    // CustomColorsToText
  DocFolder,       // portable, trailing separator, default when the folder does not exist
  HistoryList,     // count + "Find_"/"Replace_" + letter values, WideStringToHex texts
  ColorSchemes,    // Count + Name<i> + Data<i>
};

// Range and default of an option; some depend on the environment.
struct TOptionLimits {
  std::int32_t Min = 0;
  std::int32_t Max = 0;
  std::int32_t Default = 0;
  AnsiString DefaultText;
  AnsiString Key;  // normally the descriptor's key
};

using TBoolRef = bool& (*)(TOptions&);
using TIntRef = std::int32_t& (*)(TOptions&);
using TByteRef = std::uint8_t& (*)(TOptions&);
using TSByteRef = std::int8_t& (*)(TOptions&);
using TWordRef = std::uint16_t& (*)(TOptions&);
using TStringRef = AnsiString& (*)(TOptions&);
using TFieldRef = std::variant<std::monostate, TBoolRef, TIntRef, TByteRef, TSByteRef, TWordRef,
                               TStringRef>;

struct TOptionDescriptor {
  const char* Section;  // "Internal", "Internal\\TOC", ...
  const char* Key;
  TOptionKind Kind;
  std::int32_t Min;
  std::int32_t Max;
  std::int32_t Default;       // Bool: 0/1
  const char* DefaultText;    // String
  TFieldRef Field;            // monostate: a Custom option without a plain field
  TOptionCodec Codec = TOptionCodec::None;
  // Adjusts range, default or key for the environment; nullptr when fixed.
  void (*Adjust)(const TOptionsEnvironment&, TOptionLimits&) = nullptr;
};

// Every stored option, in the order in which the loader reads the sections.
std::span<const TOptionDescriptor> OptionDescriptors();
// The first descriptor of Section and Key (case-sensitive), nullptr when none.
const TOptionDescriptor* FindOptionDescriptor(const char* section, const char* key);
// The descriptor's range, default and key in that environment.
TOptionLimits OptionLimits(const TOptionDescriptor& d, const TOptionsEnvironment& env);

// Sets a plain option (every kind but Custom; String also with codec PortablePath or
// MultiLine, taken as stored) to its default.
void SetOptionDefault(TOptions& o, const TOptionDescriptor& d, const TOptionsEnvironment& env);

// Reads or writes one option through the store, after storage.OpenKey(Section) (long strings
// and byte blocks open their own key, the base path extended by a Section ending in "\").
// Handled here: plain values, NoteKind, BookletSize, Flags2 (with its loading rule), OptMsgs,
// FontSizes, ColorPalette, CustomColors, LongString and ByteBlock. A String with codec
// PortablePath, MultiLine or DocFolder moves as stored text (the loader decodes it). The
// rest (DocFormatName, HistoryList, ColorSchemes, the FileExts list) need other parts of the
// program and are left to the loader: false then.
bool ReadOption(TSettingsStorage& storage, TOptions& o, const TOptionDescriptor& d,
                const TOptionsEnvironment& env);
bool WriteOption(TSettingsStorage& storage, TOptions& o, const TOptionDescriptor& d,
                 const TOptionsEnvironment& env);

// Reads (writes) every plain option of the table, opening each section as it comes.
void ReadPlainOptions(TSettingsStorage& storage, TOptions& o, const TOptionsEnvironment& env);
void WritePlainOptions(TSettingsStorage& storage, TOptions& o, const TOptionsEnvironment& env);
