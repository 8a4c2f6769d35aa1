// The date and time formats offered for the language of the text: built-in formats for three
// language groups, which the user may override one by one, with a remembered default date
// format, default time format and last used format per language.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/DateTimeFormat.h"
#include "platform/Core.h"

class TSettingsStorage;

// 2 for French in every variant, 1 for US English (1033) only, 0 for every other language.
int DateTimeLanguageGroup(std::int32_t language);
// Date formats of a group (the time formats follow them) and all formats.
int DateFormatCountOf(int group);
int FormatCountOf(int group);
// The built-in format; empty outside the group's formats.
const char* BuiltInDateTimeFormat(int group, int index);

inline constexpr std::uint8_t dtkDates = 1;
inline constexpr std::uint8_t dtkTimes = 2;

struct TDateTimeFormatEntry {
  AnsiString Format;
  std::int32_t Index = 0;  // the format index
};

class TLangDateTimeFormatInfo {
 public:
  // The numbers are clamped to the group's formats; overrides holds one line per format
  // (padded with empty lines, or cut).
  TLangDateTimeFormatInfo(std::int32_t languageId, std::int32_t defDate, std::int32_t defTime,
                          std::int32_t lastDate, const AnsiString& overridesText);

  std::int32_t LanguageId;
  std::int32_t DefDateFmt = 0;
  std::int32_t DefTimeFmt = 0;
  std::int32_t LastDateFmt = 0;
  std::vector<AnsiString> Overrides;  // empty: the built-in format
  std::uint8_t Changed = 0;           // saved with the settings

  // The override, else the built-in format.
  AnsiString FormatOf(std::int32_t index) const;
  // The formats of the kinds (dtkDates, dtkTimes) in index order; 0 and 1 only for the user's
  // default language. With removeDuplicates a format rendering the moment like an earlier
  // one is left out.
  std::vector<TDateTimeFormatEntry> GetFormatList(std::uint8_t kinds, bool removeDuplicates,
                                                  TDateTime moment = CurrentDateTime()) const;
  // Overrides as stored: the lines joined with "||".
  AnsiString OverridesText() const;
};

class TDateTimeFormatInfo {
 public:
  TDateTimeFormatInfo() = default;
  TDateTimeFormatInfo(const TDateTimeFormatInfo&) = delete;
  TDateTimeFormatInfo& operator=(const TDateTimeFormatInfo&) = delete;

  std::vector<std::unique_ptr<TLangDateTimeFormatInfo>> Languages;

  // The entry of the language (searched from the last), appended with the defaults when
  // there is none.
  TLangDateTimeFormatInfo& GetLanguageInfo(std::int32_t languageId);
  void Assign(const TDateTimeFormatInfo& source);

  // Section "DateTime": Count and a sub-section "DateTime\n" for every changed entry (the
  // section's other values belong to the options record).
  void Save(TSettingsStorage& storage) const;
  void Load(TSettingsStorage& storage);
  // Stored entries beyond this many are not read.
  static constexpr std::int32_t MaxStoredLanguages = 1024;
};

// The program's formats.
TDateTimeFormatInfo& DateTimeFormatInfo();
