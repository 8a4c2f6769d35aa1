/*
 * Turns a moment into text by a format picture with the names of a given language, and translates
 * such pictures into the field pictures of documents. Formatting works in passes: shortcut runs
 * are replaced by the system's date patterns, the result is cut at its first time letter, and each
 * half is formatted by its own rules. Quoted text keeps its quotes through the early passes, so
 * its letters are not taken for elements before the last pass strips them. The field picture
 * translation walks the format separately and never looks at a date.
 */
#include "foundation/DateTimeFormat.h"

#include <cmath>
#include <ctime>
#include <algorithm>
#include <map>

#include "foundation/CivilDays.h"
#include "foundation/Unicode.h"
#include "platform/Locale.h"

namespace {

// Days count from 30 December 1899 as day 0, so earlier dates are negative.
constexpr double FirstDay = -693593.0;  // 1 January 0001
constexpr double LastDay = 2958465.0;   // 31 December 9999

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The cache is per thread and needs no lock, and references into a map stay valid when other
// languages are added. A language without names is stored under its own number with the US English
// ones, so the lookup is not repeated.
const platform::TDateNames& NamesOf(platform::LangId lang) {
  thread_local std::map<platform::LangId, platform::TDateNames> cache;
  auto it = cache.find(lang);
  if (it != cache.end()) return it->second;
  platform::TDateNames names;
  if (!platform::GetDateNames(lang, names)) platform::GetDateNames(0x0409, names);
  return cache.emplace(lang, std::move(names)).first->second;
}

// Pads with zeros to at least the given digits and never cuts: 7 with two digits gives "07", 2024
// stays whole. The sign is dropped.
void AppendNumber(WideString& out, int value, int digits) {
  std::string s = std::to_string(value < 0 ? -value : value);
  while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), '0');
  for (char c : s) out += static_cast<char16_t>(c);
}

// Copies a quoted literal starting at format[i] (the opening quote); returns the index after it.
size_t CopyQuoted(const WideString& format, size_t i, WideString* out) {
  // Checked before anything else, so a pair of quotes yields one quote rather than an empty
  // literal.
  if (i + 1 < format.size() && format[i + 1] == u'\'') {  // '' outside quotes: a quote
    if (out) *out += u'\'';
    return i + 2;
  }
  size_t j = i + 1;
  while (j < format.size()) {
    if (format[j] == u'\'') {
      // A doubled quote inside a literal is one quote and does not end it: 'o''clock' gives
      // o'clock.
      if (j + 1 < format.size() && format[j + 1] == u'\'') {
        if (out) *out += u'\'';
        j += 2;
        continue;
      }
      return j + 1;
    }
    if (out) *out += format[j];
    ++j;
  }
  // A literal that is never closed runs to the end of the format.
  return j;
}

// Index after the quoted text (or after a '' pair outside quotes, which stands for a quote).
size_t SkipQuoted(const WideString& format, size_t i) { return CopyQuoted(format, i, nullptr); }

// Case matters: m is minutes, while M is the month and belongs to the date part.
bool IsTimeElement(char16_t c) { return c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't'; }

// Calls element(letter, run length) for each run of one character outside quotes; quoted text
// is copied to out.
template <class Fn>
void ForEachElement(const WideString& f, WideString& out, Fn element) {
  for (size_t i = 0; i < f.size();) {
    if (f[i] == u'\'') {
      i = CopyQuoted(f, i, &out);
      continue;
    }
    size_t run = 1;
    while (i + run < f.size() && f[i + run] == f[i]) ++run;
    element(f[i], run);
    i += run;
  }
}

void FormatDatePart(const WideString& f, const TDateTimeParts& t, const platform::TDateNames& names,
                    WideString& out) {
  // Month names take their form in a date with a day.
  bool hasDay = false;
  // A first pass with a discarded output finds out whether d or dd occurs anywhere, because the
  // day may come after the month. Runs of three or more are weekday names and do not count.
  WideString unused;
  ForEachElement(f, unused, [&](char16_t c, size_t run) { hasDay = hasDay || (c == u'd' && run <= 2); });
  ForEachElement(f, out, [&](char16_t c, size_t run) {
    switch (c) {
      case u'd':
        if (run == 1) AppendNumber(out, t.Day, 1);
        else if (run == 2) AppendNumber(out, t.Day, 2);
        else if (run == 3) out += names.ShortDays[t.DayOfWeek];
        else out += names.Days[t.DayOfWeek];
        break;
      case u'M':
        if (run == 1) AppendNumber(out, t.Month, 1);
        else if (run == 2) AppendNumber(out, t.Month, 2);
        else if (run == 3) out += names.ShortMonths[t.Month - 1];
        else out += hasDay ? names.Months[t.Month - 1] : names.StandaloneMonths[t.Month - 1];
        break;
      case u'y':
        // For 2005 one letter gives "5", two give "05", and three or more give "2005".
        if (run == 1) AppendNumber(out, t.Year % 100, 1);
        else if (run == 2) AppendNumber(out, t.Year % 100, 2);
        else AppendNumber(out, t.Year, 4);
        break;
      case u'g':
        out += names.Era;
        break;
      default:
        out.append(run, c);
    }
  });
}

void FormatTimePart(const WideString& f, const TDateTimeParts& t, const platform::TDateNames& names,
                    WideString& out) {
  // Hours 0 and 12 both show as 12 on the twelve-hour clock; 13 shows as 1.
  const int hour12 = t.Hour % 12 == 0 ? 12 : t.Hour % 12;
  const WideString& designator = t.Hour < 12 ? names.Am : names.Pm;
  ForEachElement(f, out, [&](char16_t c, size_t run) {
    const int digits = run >= 2 ? 2 : 1;
    switch (c) {
      case u'h': AppendNumber(out, hour12, digits); break;
      case u'H': AppendNumber(out, t.Hour, digits); break;
      case u'm': AppendNumber(out, t.Minute, digits); break;
      case u's': AppendNumber(out, t.Second, digits); break;
      case u't':
        if (run == 1) {
          if (!designator.empty()) out += designator[0];
        } else {
          out += designator;
        }
        break;
      // Letters that are not time elements come out as they stand, date letters included, since
      // this part gets everything from the first time letter on.
      default:
        out.append(run, c);
    }
  });
}

}  // namespace

TDateTimeParts DecodeDateTime(TDateTime value) {
  // NaN has to be caught before the clamp: fmin returns its other argument for NaN, which would
  // give the last day of the range instead of day 0.
  if (std::isnan(value)) value = 0;
  value = std::fmax(FirstDay, std::fmin(LastDay + 0.999999, value));
  const double whole = std::trunc(value);
  // The fraction counts forward from midnight even for negative values: -1.25 is 06:00 on day -1,
  // not 18:00 on day -2.
  std::int64_t ms = static_cast<std::int64_t>(std::llround(std::fabs(value - whole) * 86400000.0));
  // Rounding can reach a full day; holding it one millisecond short keeps the hour from becoming
  // 24.
  if (ms >= 86400000) ms = 86399999;
  TDateTimeParts t;
  const std::int64_t days = static_cast<std::int64_t>(whole) - UnixEpochSerialDay;
  CivilFromDays(days, t.Year, t.Month, t.Day);
  // Sunday is 0. Unix day 0 was a Thursday, hence the 4, and the added 7 lifts the negative
  // remainders of earlier days: day -1 gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
  t.DayOfWeek = static_cast<int>(((days % 7) + 7 + 4) % 7);
  t.Hour = static_cast<int>(ms / 3600000);
  t.Minute = static_cast<int>(ms / 60000 % 60);
  t.Second = static_cast<int>(ms / 1000 % 60);
  t.Millisecond = static_cast<int>(ms % 1000);
  return t;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
  const double days = static_cast<double>(DaysFromCivil(year, month, day) + UnixEpochSerialDay);
  // The time is added as a fraction of a day, so 18:00 adds 0.75.
  return days + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

TDateTime CurrentDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Adding the zone's offset, daylight saving included, turns the UTC seconds into local
  // wall-clock seconds; at UTC+2 that is 7200 more.
  const double seconds = static_cast<double>(now) + static_cast<double>(local.tm_gmtoff);
  return seconds / 86400.0 + static_cast<double>(UnixEpochSerialDay);
}

WideString FormatDateTimeInLanguage(const WideString& format, std::int32_t language, TDateTime moment) {
  platform::LangId lang = static_cast<platform::LangId>(language);
  // Numbers out of range, the default-language number 0x0400 and languages the system has no
  // locale name for all use the user's own language.
  if (language <= 0 || language > 0xFFFF || lang == 0x0400 || platform::LocaleNameOf(lang).empty())
    lang = platform::UserDefaultLanguage();
  const WideString source = format.empty() ? WideString(u"ddddd") : format;

  // The shortcut formats first.
  WideString f;
  // Runs of five d become the short date pattern and longer ones the long pattern. This must
  // precede the later passes, because the inserted pattern holds elements they have to see.
  for (size_t i = 0; i < source.size();) {
    if (source[i] == u'\'') {
      const size_t end = SkipQuoted(source, i);
      f.append(source, i, end - i);
      i = end;
      continue;
    }
    size_t run = 1;
    if (source[i] == u'd')
      while (i + run < source.size() && source[i + run] == u'd') ++run;
    if (run >= 5)
      f += platform::SystemDatePattern(lang, run >= 6);
    else
      f.append(source, i, run);
    i += run;
  }

  // French: a lone d on the first of a month reads "1er".
  const bool french = (lang & 0x3FF) == 12;
  if (french) {
    WideString marked;
    for (size_t i = 0; i < f.size();) {
      if (f[i] == u'\'') {
        const size_t end = SkipQuoted(f, i);
        marked.append(f, i, end - i);
        i = end;
        continue;
      }
      // Lone means without a letter on either side. The d is swapped for a quoted marker that
      // formatting copies as text: "d MMMM" becomes "'~d' MMMM", then "~d mars", and finally "1er
      // mars" on the first or "2 mars" on the second.
      const bool lone = f[i] == u'd' && (i == 0 || !IsAsciiLetter(f[i - 1])) &&
                        (i + 1 >= f.size() || !IsAsciiLetter(f[i + 1]));
      if (lone)
        marked += u"'~d'";
      else
        marked += f[i];
      ++i;
    }
    f.swap(marked);
  }

  // Without a time letter the split stays at the end and the time part is empty. "dd/MM/yyyy
  // HH:mm" is cut in front of HH.
  size_t split = f.size();
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] == u'\'') {
      // One less than the index after the literal, because the loop adds one itself.
      i = SkipQuoted(f, i) - 1;
      continue;
    }
    if (IsTimeElement(f[i])) {
      split = i;
      break;
    }
  }

  const TDateTimeParts t = DecodeDateTime(moment);
  const platform::TDateNames& names = NamesOf(lang);
  WideString out;
  FormatDatePart(f.substr(0, split), t, names, out);
  FormatTimePart(f.substr(split), t, names, out);

  if (french) {
    WideString day;
    if (t.Day == 1)
      day = u"1er";
    else
      AppendNumber(day, t.Day, 1);
    WideString done;
    for (size_t i = 0; i < out.size(); ++i) {
      if (out[i] == u'~' && i + 1 < out.size() && out[i + 1] == u'd') {
        done += day;
        ++i;
      } else {
        done += out[i];
      }
    }
    out.swap(done);
  }
  return out;
}

namespace {

// Declared ahead because the two functions call each other: a shortcut run expands to a pattern
// that is translated in turn.
AnsiString ToFieldPicture(const AnsiString& format, std::int32_t language, int depth);

// Fits one run of a letter to what a field picture knows: overlong runs are shortened, so MMMMM
// gives MMMM, and y is widened to yy and yyy to yyyy.
AnsiString FieldPictureElement(char letter, std::size_t count, std::int32_t language, int depth) {
  switch (letter) {
    case 'd':
      if (count >= 5) {
        // The system's date patterns hold no ddddd of their own; one level is enough.
        if (depth > 0) return "d";
        const AnsiString pattern = WideToAnsi(platform::SystemDatePattern(static_cast<platform::LangId>(language), count > 5));
        // Without a system pattern the US English forms are used.
        if (pattern.empty()) return count > 5 ? "dddd, MMMM d, yyyy" : "M/d/yyyy";
        return ToFieldPicture(pattern, language, depth + 1);
      }
      return AnsiString(count, 'd');
    case 'M': return AnsiString(std::min<std::size_t>(count, 4), 'M');
    case 'y': return count <= 2 ? "yy" : "yyyy";
    case 'h':
    case 'H':
    case 'm':
    case 's': return AnsiString(std::min<std::size_t>(count, 2), letter);
    // Any number of t gives the same marker, as the field picture has no one-letter form here.
    case 't': return "AM/PM";
    case 'g': return AnsiString();
    // A letter with no meaning in the format is quoted so that the field picture shows it as text:
    // T becomes 'T'.
    default: return "'" + AnsiString(count, letter) + "'";
  }
}

// Quoted text is copied with its quotes, each run of one ASCII letter is translated as a unit, and
// all other bytes pass through unchanged: "hh:mm tt" becomes "hh:mm AM/PM".
AnsiString ToFieldPicture(const AnsiString& format, std::int32_t language, int depth) {
  AnsiString out;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '\'') {
      // Quoted text up to the closing quote ('' inside stands for one quote).
      std::size_t j = i + 1;
      while (j < format.size()) {
        if (format[j] == '\'' && j + 1 < format.size() && format[j + 1] == '\'') {
          j += 2;
          continue;
        }
        if (format[j] == '\'') break;
        ++j;
      }
      // For an unclosed literal j is the length of the format, so the copied length is held to
      // what exists before the missing quote is added.
      out.append(format, i, std::min(j + 1, format.size()) - i);
      if (j >= format.size()) out += '\'';  // an unclosed quote is closed
      i = j + 1;
      continue;
    }
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      std::size_t j = i;
      while (j < format.size() && format[j] == c) ++j;
      out += FieldPictureElement(c, j - i, language, depth);
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace

AnsiString DateFormatToFieldPicture(const AnsiString& format, std::int32_t language) {
  return ToFieldPicture(format, language, 0);
}
