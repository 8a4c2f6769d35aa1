/*
 * Keeps the date and time formats offered for each language: a fixed table for three language
 * groups, with the user's overrides and remembered choices laid over it. A language maps to a
 * group, and a format index is then looked up first in the entry's Overrides and then in the
 * table. Within a group the date formats come first and the time formats follow, so one index
 * range serves both kinds. TDateTimeFormatInfo owns one entry per language and creates it on first
 * request. Load appends stored entries, and Save writes back just the entries whose Changed is
 * set.
 */
#include "foundation/DateTimeFormats.h"

#include <algorithm>
#include <array>
#include <string>

#include "foundation/Settings.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"
#include "platform/Locale.h"

namespace {

// The slots reserved for each group in BuiltInFormats, which is the size of the largest group.
// Shorter groups are padded with empty strings so that group * 31 + index finds the format; group
// 2, index 9 is slot 71.
constexpr int GroupSlots = 31;

// These counts must match the table. Group 0 has 18 date formats (0 to 17) and then four time
// formats, so its total is 22 and its first time format, "HH:mm", has index 18. A format inserted
// among the dates shifts every later index, including the ones stored in the settings.
constexpr std::array<int, 3> DateCounts = {18, 18, 28};
constexpr std::array<int, 3> TotalCounts = {22, 22, 31};
constexpr std::array<int, 3> DefaultDate = {0, 0, 0};
constexpr std::array<int, 3> DefaultTime = {18, 18, 28};

const std::array<const char*, 3 * GroupSlots> BuiltInFormats = {
    // group 0
    "ddddd", "dddddd", "dd MMMM yyyy", "dd/MM/yy", "yyyy-MM-dd", "dd-MMM-yy", "dd.MM.yyyy", "dd MMM. yy",
    "MMMM yy", "MMM-yy", "dd/MM/yyyy HH:mm", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm tt",
    "dd/MM/yyyy HH:mm:ss tt", "dddd, dd MMMM yyyy, HH:mm", "dddd, dd MMMM yyyy, hh:mm tt",
    "dddd, dd MMMM yyyy, HH:mm:ss", "dddd, dd MMMM yyyy, hh:mm:ss tt", "HH:mm", "HH:mm:ss", "h:mm tt",
    "h:mm:ss tt", "", "", "", "", "", "", "", "", "",
    // group 1
    "ddddd", "dddddd", "MMMM dd, yyyy", "dd MMMM yyyy", "M/dd/yy", "yyyy-MM-dd", "dd-MMM-yy", "M.dd.yyyy",
    "MMM. dd, yy", "MMMM yy", "M/dd/yyyy HH:mm", "M/dd/yyyy HH:mm:ss", "M/dd/yyyy HH:mm tt",
    "M/dd/yyyy HH:mm:ss tt", "dddd, MMMM dd, yyyy, HH:mm", "dddd, MMMM dd, yyyy, hh:mm tt",
    "dddd, MMMM dd, yyyy, HH:mm:ss", "dddd, MMMM dd, yyyy, hh:mm:ss tt", "HH:mm", "HH:mm:ss", "h:mm tt",
    "h:mm:ss tt", "", "", "", "", "", "", "", "", "",
    // group 2
    "ddddd", "dddddd", "dd/MM/yy", "'le' dd/MM/yy", "dd/MM/yyyy", "'le' dd/MM/yyyy", "dd.MM.yyyy",
    "dd.MM.yy", "yy-MM-dd", "dddd d MMMM yyyy", "'le' d MMMM yyyy", "dddd, 'le' d MMMM yyyy",
    "'le' dddd d MMMM yyyy", "d MMMM, yyyy", "dd-MMM-yyyy", "dd-MMM-yy", "MMMM yyyy", "dd/MM/yyyy HH:mm:ss",
    "dddd, d MMMM yyyy HH:mm:ss", "dddd, d MMMM yyyy HH:mm", "dddd, hh:mm", "d MMMM yyyy, hh:mm",
    "dd-MMM-yy, hh:mm", "dddd, dd-MMM-yy hh:mm", "dd-MMM-yy, HH:mm", "dd-MMM-yy, HH:mm:ss",
    "dddd d MMMM yyyy, hh:mm", "dddd d MMMM yyyy, hh:mm:ss", "HH:mm", "HH:mm:ss", "hh 'h' mm",
};

bool IsUserDefaultLanguage(std::int32_t language) {
  return language == static_cast<std::int32_t>(platform::UserDefaultLanguage());
}

}  // namespace

// The low ten bits of a language number are its primary language. 1036 and 3084 both give 12, so
// French of France and of Canada share group 2, while 2057 (British English) falls to group 0
// because only 1033 itself is tested.
int DateTimeLanguageGroup(std::int32_t language) {
  if ((language & 0x3FF) == 12) return 2;
  return language == 1033 ? 1 : 0;
}

int DateFormatCountOf(int group) { return DateCounts[static_cast<std::size_t>(std::clamp(group, 0, 2))]; }
int FormatCountOf(int group) { return TotalCounts[static_cast<std::size_t>(std::clamp(group, 0, 2))]; }

// The group is tested here because FormatCountOf clamps it: group 5 would otherwise be given the
// count of group 2 and an offset beyond the table.
const char* BuiltInDateTimeFormat(int group, int index) {
  if (group < 0 || group > 2 || index < 0 || index >= FormatCountOf(group)) return "";
  return BuiltInFormats[static_cast<std::size_t>(group * GroupSlots + index)];
}

TLangDateTimeFormatInfo::TLangDateTimeFormatInfo(std::int32_t languageId, std::int32_t defDate,
                                                 std::int32_t defTime, std::int32_t lastDate,
                                                 const AnsiString& overridesText)
    : LanguageId(languageId) {
  const int group = DateTimeLanguageGroup(languageId);
  const std::int32_t dates = DateFormatCountOf(group);
  const std::int32_t total = FormatCountOf(group);
  const auto g = static_cast<std::size_t>(group);
  // A number outside its range, such as the -1 passed for "not set", becomes the group's default.
  // The time format must lie in the time part, so 5 in group 0 becomes 18.
  DefDateFmt = defDate >= 0 && defDate < dates ? defDate : DefaultDate[g];
  DefTimeFmt = defTime >= dates && defTime < total ? defTime : DefaultTime[g];
  // The last used format may be a date or a time format, hence the test against total. It falls
  // back to DefDateFmt, which must therefore be settled first.
  LastDateFmt = lastDate >= 0 && lastDate < total ? lastDate : DefDateFmt;
  // Formats 0 and 1 are the system's short and long date and are offered for the user's own
  // language only. For another language a default of 0 is raised to 2, the first format
  // GetFormatList will list.
  if (!IsUserDefaultLanguage(languageId)) {
    DefDateFmt = std::max(DefDateFmt, 2);
    LastDateFmt = std::max(LastDateFmt, 2);
  }
  Overrides = SplitTextLines(overridesText);
  // One line per format, so that FormatOf can use the format index directly; an empty line means
  // no override.
  Overrides.resize(static_cast<std::size_t>(total));
}

AnsiString TLangDateTimeFormatInfo::FormatOf(std::int32_t index) const {
  if (index >= 0 && index < static_cast<std::int32_t>(Overrides.size()) &&
      !Overrides[static_cast<std::size_t>(index)].empty())
    return Overrides[static_cast<std::size_t>(index)];
  return BuiltInDateTimeFormat(DateTimeLanguageGroup(LanguageId), index);
}

std::vector<TDateTimeFormatEntry> TLangDateTimeFormatInfo::GetFormatList(std::uint8_t kinds, bool removeDuplicates,
                                                                         TDateTime moment) const {
  const int group = DateTimeLanguageGroup(LanguageId);
  const std::int32_t dates = DateFormatCountOf(group);
  const std::int32_t total = FormatCountOf(group);
  const bool userLanguage = IsUserDefaultLanguage(LanguageId);
  std::vector<TDateTimeFormatEntry> list;
  for (std::int32_t i = 0; i < total; ++i) {
    if (i < 2 && !userLanguage) continue;
    const bool isDate = i < dates;
    if (isDate ? (kinds & dtkDates) == 0 : (kinds & dtkTimes) == 0) continue;
    list.push_back({FormatOf(i), i});
  }
  // Formats are compared by the text they give, so the result depends on the moment. In group 2,
  // formats 22 and 24 differ only in hh and HH: at 09:30 both show the same text and 24 is
  // dropped, at 15:30 both stay. The lowest index wins.
  if (removeDuplicates && list.size() > 1) {
    std::vector<WideString> shown;
    shown.reserve(list.size());
    for (const auto& e : list) shown.push_back(FormatDateTimeInLanguage(AnsiToWide(e.Format), LanguageId, moment));
    std::vector<TDateTimeFormatEntry> kept;
    std::vector<WideString> keptShown;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (std::find(keptShown.begin(), keptShown.end(), shown[i]) != keptShown.end()) continue;
      keptShown.push_back(shown[i]);
      kept.push_back(list[i]);
    }
    list.swap(kept);
  }
  return list;
}

// Empty lines are kept in the joined text, because the position of a line is its format index when
// Load reads it back.
AnsiString TLangDateTimeFormatInfo::OverridesText() const {
  AnsiString joined;
  for (std::size_t i = 0; i < Overrides.size(); ++i) {
    if (i > 0) joined += "\r\n";
    joined += Overrides[i];
  }
  AnsiString bars;
  LineBreaksToBars(joined, bars);
  return bars;
}

// The search runs from the end, so the later of two stored entries for a language wins. The
// entries are held by pointer, so a returned reference survives later additions but not Assign,
// which destroys them. A new entry has Changed at 0 and is not saved until that is set.
TLangDateTimeFormatInfo& TDateTimeFormatInfo::GetLanguageInfo(std::int32_t languageId) {
  for (auto it = Languages.rbegin(); it != Languages.rend(); ++it)
    if ((*it)->LanguageId == languageId) return **it;
  Languages.push_back(std::make_unique<TLangDateTimeFormatInfo>(languageId, -1, -1, -1, AnsiString()));
  return *Languages.back();
}

void TDateTimeFormatInfo::Assign(const TDateTimeFormatInfo& source) {
  // Without this test, assigning an object to itself would clear the list before it could be
  // copied.
  if (&source == this) return;
  Languages.clear();
  for (const auto& e : source.Languages) Languages.push_back(std::make_unique<TLangDateTimeFormatInfo>(*e));
}

void TDateTimeFormatInfo::Save(TSettingsStorage& storage) const {
  std::int32_t count = 0;
  // Count must be written while "DateTime" is the open key, so the changed entries are counted
  // before the loop opens their sub-sections. These are numbered without gaps: if only the first
  // and third entries changed, they become 0 and 1.
  for (const auto& e : Languages) count += e->Changed != 0 ? 1 : 0;
  storage.OpenKey("DateTime");
  storage.WriteInteger("Count", count);
  std::int32_t n = 0;
  for (const auto& e : Languages) {
    if (e->Changed == 0) continue;
    storage.OpenKey("DateTime\\" + std::to_string(n++));
    storage.WriteInteger("Lang", e->LanguageId);
    storage.WriteInteger("DefDateFmt", e->DefDateFmt);
    storage.WriteInteger("DefTimeFmt", e->DefTimeFmt);
    storage.WriteInteger("LastDateFmt", e->LastDateFmt);
    storage.WriteString("Overrides", e->OverridesText());
  }
}

void TDateTimeFormatInfo::Load(TSettingsStorage& storage) {
  storage.OpenKey("DateTime");
  const std::int32_t count = storage.ReadInteger("Count", 0, MaxStoredLanguages, 0);
  // In the order they were saved, so that saving again writes the same sub-sections.
  for (std::int32_t n = 0; n < count; ++n) {
    storage.OpenKey("DateTime\\" + std::to_string(n));
    const std::int32_t lang = storage.ReadInteger("Lang", 0, 2147483647, 0);
    // A missing number is read as -1, which makes the constructor choose the group's default. The
    // constructor also replaces numbers too large for the group.
    const std::int32_t defDate = storage.ReadInteger("DefDateFmt", 0, 2147483647, -1);
    const std::int32_t defTime = storage.ReadInteger("DefTimeFmt", 0, 2147483647, -1);
    const std::int32_t lastDate = storage.ReadInteger("LastDateFmt", 0, 2147483647, -1);
    AnsiString bars;
    storage.ReadString("Overrides", AnsiString(), bars);
    AnsiString text;
    BarsToLineBreaks(bars, text);
    auto entry = std::make_unique<TLangDateTimeFormatInfo>(lang, defDate, defTime, lastDate, text);
    // Marks the entry so that the next Save writes it again; otherwise it would be missing from
    // the new Count.
    entry->Changed = 1;
    Languages.push_back(std::move(entry));
  }
}

TDateTimeFormatInfo& DateTimeFormatInfo() {
  static TDateTimeFormatInfo info;
  return info;
}
