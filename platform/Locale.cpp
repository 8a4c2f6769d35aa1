/*
 * Turns Windows language identifiers into ICU locale names and answers questions about case,
 * order, numbers and dates through ICU. The usual path is that LocaleNameOf gives a name, an ICU
 * object is opened on it, the status is checked, and a fixed fallback or an empty value stands in
 * for a failure. The user's language is shared by the whole process: it is read from the
 * environment on first use and can be replaced by SetUserDefaultLanguage. Collators are kept per
 * thread and language, and the time separator is cached together with its language, so both follow
 * a change of the user's language without a reset.
 */
#include "platform/Locale.h"

#include <unicode/uchar.h>
#include <unicode/udat.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>

namespace platform {

namespace {

constexpr LangId kEnglishUS = 0x0409;

// Minus one means the environment has not been read yet. A LangId has 16 bits, so no real language
// can be mistaken for it.
std::atomic<int> g_userLanguage{-1};

// The first variable that is set and not empty wins, so LC_ALL overrides LC_MESSAGES, which
// overrides LANG. The result points into the environment or to a literal and must not be freed.
const char* EnvLocale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return value;
  }
  return "";
}

// The low ten bits are the language and the upper six the sublanguage: 0x0409 and 0x0809 both give
// 0x09.
int PrimaryOf(LangId lang) { return lang & 0x3FF; }

struct CollatorCloser {
  void operator()(UCollator* c) const { ucol_close(c); }
};

// One collator per language and strength, per thread (collators are not shared between threads).
UCollator* CollatorFor(LangId lang, bool ignoreCase) {
  // The map owns the collators and frees them when the thread ends. Callers get a borrowed pointer
  // and must not close it or hand it to another thread.
  thread_local std::map<int, std::unique_ptr<UCollator, CollatorCloser>> cache;
  // The lowest bit holds the strength, so both collators of a language can be cached: 0x0409 gives
  // 0x0812 with case and 0x0813 without.
  int key = (lang << 1) | (ignoreCase ? 1 : 0);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  std::string name = LocaleNameOf(lang);
  UErrorCode status = U_ZERO_ERROR;
  UCollator* coll = ucol_open(name.empty() ? "en_US" : name.c_str(), &status);
  // A locale that will not open is replaced by ICU's root collation order, so comparison still
  // works for languages without data.
  if (U_FAILURE(status) || !coll) {
    status = U_ZERO_ERROR;
    coll = ucol_open("", &status);
  }
  if (coll) {
    status = U_ZERO_ERROR;
    // Secondary strength still tells accented letters apart but ignores case; tertiary strength
    // makes case count as well.
    ucol_setStrength(coll, ignoreCase ? UCOL_SECONDARY : UCOL_TERTIARY);
  }
  // A null result is cached too, so a failed open is not tried again on every comparison;
  // CompareWide handles the null.
  cache[key].reset(coll);
  return coll;
}

bool IsTurkic(LangId lang) {
  int primary = PrimaryOf(lang);
  return primary == 0x1F || primary == 0x2C;  // Turkish, Azeri
}

// Maps the text character by character into a copy of the same length, so offsets into the text
// stay valid after the change of case.
WideString MapCase(const WideString& text, LangId lang, bool upper) {
  if (lang == 0) lang = UserDefaultLanguage();
  bool turkic = IsTurkic(lang);
  WideString out(text);
  size_t n = out.size();
  for (size_t i = 0; i < n;) {
    UChar32 c = out[i];
    size_t len = 1;
    // A proper surrogate pair is mapped as one code point. An unpaired half falls through as a
    // single unit and comes out unchanged.
    if (U16_IS_LEAD(c) && i + 1 < n && U16_IS_TRAIL(out[i + 1])) {
      c = U16_GET_SUPPLEMENTARY(c, out[i + 1]);
      len = 2;
    }
    UChar32 m;
    // Turkish and Azeri pair i with dotted capital I (U+0130) and dotless i (U+0131) with I. These
    // cases must come before the general mapping, which would pair i with I.
    if (turkic && upper && c == 'i') m = 0x0130;
    else if (turkic && !upper && c == 'I') m = 0x0131;
    else if (turkic && !upper && c == 0x0130) m = 'i';
    else m = upper ? u_toupper(c) : u_tolower(c);
    size_t mlen = U16_LENGTH(m);
    // A mapping that needs another number of units is dropped and the character stays as it was;
    // writing it would shift the text behind it or overwrite the next character.
    if (mlen == len) {
      if (len == 1) {
        out[i] = static_cast<WideChar>(m);
      } else {
        out[i] = U16_LEAD(m);
        out[i + 1] = U16_TRAIL(m);
      }
    }
    i += len;
  }
  return out;
}

// Opens a decimal format for the user's language on each call and reads one symbol from it.
// Nothing is cached here, so callers in tight loops should keep the result.
WideChar NumberSymbol(UNumberFormatSymbol symbol, WideChar fallback) {
  std::string name = LocaleNameOf(UserDefaultLanguage());
  UErrorCode status = U_ZERO_ERROR;
  UNumberFormat* fmt = unum_open(UNUM_DECIMAL, nullptr, 0, name.c_str(), nullptr, &status);
  if (U_FAILURE(status) || !fmt) return fallback;
  UChar buf[8];
  status = U_ZERO_ERROR;
  int32_t len = unum_getSymbol(fmt, symbol, buf, 8, &status);
  unum_close(fmt);
  // The result type holds one unit, so a symbol that is empty or longer than one unit is answered
  // with the fallback.
  if (U_FAILURE(status) || len != 1) return fallback;
  return buf[0];
}

}  // namespace

// Reduces the name to language, script and country, lets ICU turn that into a Windows identifier,
// and retries with the language alone. For example "sr_RS.UTF-8@latin" loses its modifier and
// codeset and becomes "sr_Latn_RS".
LangId LanguageFromPosixLocale(const std::string& posix) {
  std::string name = posix;
  std::string modifier;
  // The modifier stands behind the codeset, so it must be taken off first; cutting at the dot
  // before that would lose it.
  if (auto at = name.find('@'); at != std::string::npos) {
    modifier = name.substr(at + 1);
    name.erase(at);
  }
  if (auto dot = name.find('.'); dot != std::string::npos) name.erase(dot);
  if (name.empty() || name == "C" || name == "POSIX") return kEnglishUS;
  if (modifier == "latin") {
    // The script belongs between language and country; without a country it goes at the end, so
    // "sr" becomes "sr_Latn".
    name.insert(name.find('_') == std::string::npos ? name.size() : name.find('_'), "_Latn");
  } else if (modifier == "cyrillic") {
    name.insert(name.find('_') == std::string::npos ? name.size() : name.find('_'), "_Cyrl");
  }
  char canonical[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  uloc_canonicalize(name.c_str(), canonical, sizeof canonical, &status);
  // ICU reports a result that exactly fills the buffer as a warning, not a failure. It has no
  // closing zero and could not be used as a C string below, hence the extra test.
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) return kEnglishUS;
  uint32_t lcid = uloc_getLCID(canonical);
  // Zero means ICU found nothing, and a value above 0xFFFF would be cut when stored in a LangId.
  if (lcid == 0 || lcid > 0xFFFF) {
    // A country the tables lack: fall back to the language alone.
    char language[ULOC_LANG_CAPACITY];
    status = U_ZERO_ERROR;
    uloc_getLanguage(canonical, language, sizeof language, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) return kEnglishUS;
    lcid = uloc_getLCID(language);
    if (lcid == 0 || lcid > 0xFFFF) return kEnglishUS;
  }
  LangId lang = static_cast<LangId>(lcid);
  // A bare language has sublanguage 0; setting bit 10 makes it sublanguage 1, the default one.
  // German 0x0007 becomes 0x0407.
  if ((lang >> 10) == 0) lang = static_cast<LangId>(lang | 0x400);
  return lang;
}

// Several threads may work out the language at the same time, but only the first store counts, so
// all of them return the same value.
LangId UserDefaultLanguage() {
  int lang = g_userLanguage.load();
  if (lang < 0) {
    lang = LanguageFromPosixLocale(EnvLocale());
    int expected = -1;
    // If another thread or SetUserDefaultLanguage stored a value meanwhile, the exchange fails and
    // puts that value into expected, which is then used.
    if (!g_userLanguage.compare_exchange_strong(expected, lang)) lang = expected;
  }
  return static_cast<LangId>(lang);
}

void SetUserDefaultLanguage(LangId lang) { g_userLanguage.store(lang); }

std::string LocaleNameOf(LangId lang) {
  if (lang == 0) return {};
  char name[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  int32_t len = uloc_getLocaleForLCID(lang, name, sizeof name, &status);
  // A name that fills the buffer is refused as well, because it may have been cut short.
  if (U_FAILURE(status) || len <= 0 || len >= static_cast<int32_t>(sizeof name)) return {};
  return std::string(name, static_cast<size_t>(len));
}

// Full identifiers are looked up before the primary language, because some languages are written
// in two scripts: 0x0C1A gives 1251 in the first switch, while 0x081A falls through to primary
// language 0x1A and gives 1250.
int LanguageAnsiCodePage(LangId lang) {
  switch (lang) {  // languages whose sublanguages differ in script
    case 0x0404: case 0x0C04: case 0x1404: return 950;   // Chinese: Taiwan, Hong Kong, Macao
    case 0x0804: case 0x1004: return 936;                 // Chinese: PRC, Singapore
    case 0x0C1A: case 0x1C1A: case 0x201A: case 0x281A: case 0x301A: return 1251;  // Cyrillic
    case 0x082C: case 0x0843: return 1251;                // Azeri, Uzbek (Cyrillic)
    case 0x0850: return 0;                                // Mongolian (traditional script)
    default: break;
  }
  switch (PrimaryOf(lang)) {
    case 0x01: case 0x20: case 0x29: case 0x80: case 0x8C: case 0x92: return 1256;
    case 0x02: case 0x19: case 0x22: case 0x23: case 0x28: case 0x2F: case 0x3F: case 0x40:
    case 0x44: case 0x50: case 0x6D: case 0x85: return 1251;
    case 0x04: return 936;
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1A: case 0x1B: case 0x1C: case 0x24:
    case 0x42: return 1250;
    case 0x08: return 1253;
    case 0x0D: return 1255;
    case 0x11: return 932;
    case 0x12: return 949;
    case 0x1E: return 874;
    case 0x1F: case 0x2C: case 0x43: return 1254;
    case 0x25: case 0x26: case 0x27: return 1257;
    case 0x2A: return 1258;
    case 0x03: case 0x06: case 0x07: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0F:
    case 0x10: case 0x13: case 0x14: case 0x16: case 0x17: case 0x1D: case 0x21: case 0x2D:
    case 0x2E: case 0x32: case 0x34: case 0x35: case 0x36: case 0x38: case 0x3B: case 0x3C:
    case 0x3E: case 0x41: case 0x52: case 0x56: case 0x5D: case 0x62: case 0x64: case 0x67:
    case 0x68: case 0x6A: case 0x6B: case 0x6C: case 0x6E: case 0x6F: case 0x70: case 0x7A:
    case 0x7C: case 0x7E: case 0x82: case 0x83: case 0x84: case 0x86: case 0x87: case 0x88:
      return 1252;
    default: return 0;
  }
}

int SystemAnsiCodePage() {
  int cp = LanguageAnsiCodePage(UserDefaultLanguage());
  return cp != 0 ? cp : 1252;
}

WideString LanguageDisplayName(LangId lang) {
  std::string name = LocaleNameOf(lang);
  if (name.empty()) return {};
  std::string display = LocaleNameOf(UserDefaultLanguage());
  UChar buf[256];
  UErrorCode status = U_ZERO_ERROR;
  int32_t len = uloc_getDisplayName(name.c_str(), display.empty() ? "en_US" : display.c_str(), buf,
                                    256, &status);
  // ICU returns the full length even when the buffer was too small. Exactly 256 units still fit,
  // since the string is built from the length and needs no closing zero.
  if (U_FAILURE(status) || len <= 0 || len > 256) return {};
  return WideString(buf, static_cast<size_t>(len));
}

int CompareWide(const WideString& a, const WideString& b, bool ignoreCase, LangId lang) {
  if (lang == 0) lang = UserDefaultLanguage();
  UCollator* coll = CollatorFor(lang, ignoreCase);
  // Without a collator the order is that of the code units, and ignoreCase has no influence.
  if (!coll) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  UCollationResult r = ucol_strcoll(coll, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                    static_cast<int32_t>(b.size()));
  return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

WideString UpperCaseWide(const WideString& text, LangId lang) { return MapCase(text, lang, true); }
WideString LowerCaseWide(const WideString& text, LangId lang) { return MapCase(text, lang, false); }

// The unit is judged alone, so the halves of a surrogate pair do not count as letters.
bool IsLetterWide(WideChar c) { return u_isUAlphabetic(c) != 0; }

WideChar DecimalSeparator() { return NumberSymbol(UNUM_DECIMAL_SEPARATOR_SYMBOL, u'.'); }
WideChar ThousandSeparator() { return NumberSymbol(UNUM_GROUPING_SEPARATOR_SYMBOL, u','); }

}  // namespace platform

// ---------------------------------------------------------------------------------------------
// Dates

namespace platform {

namespace {

struct DateFormatCloser {
  void operator()(UDateFormat* f) const { udat_close(f); }
};
using TDateFormatPtr = std::unique_ptr<UDateFormat, DateFormatCloser>;

// Opens a format that serves only as a source of patterns and names. The time zone is fixed to
// UTC, so the system's zone is not consulted; null means no locale name or a failed open.
TDateFormatPtr OpenDateFormat(LangId lang, UDateFormatStyle dateStyle) {
  const std::string name = LocaleNameOf(lang);
  if (name.empty()) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  const UChar utc[] = {'U', 'T', 'C', 0};
  UDateFormat* f = udat_open(UDAT_NONE, dateStyle, name.c_str(), utc, -1, nullptr, 0, &status);
  if (U_FAILURE(status)) {
    if (f != nullptr) udat_close(f);
    return nullptr;
  }
  return TDateFormatPtr(f);
}

// Reads one name; an error, including a name longer than the buffer, gives an empty string.
WideString Symbol(const UDateFormat* f, UDateFormatSymbolType type, int32_t index) {
  UChar buf[64];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t len = udat_getSymbols(f, type, index, buf, 64, &status);
  if (U_FAILURE(status) || len <= 0) return WideString();
  return WideString(reinterpret_cast<const char16_t*>(buf), static_cast<size_t>(std::min<int32_t>(len, 64)));
}

// ICU pattern letters to the system's date picture elements.
WideString ToDatePicture(const WideString& pattern) {
  // Works run by run, since in an ICU pattern the number of equal letters chooses the form: "EEEE,
  // d. MMMM y" becomes "dddd, d. MMMM yyyy".
  WideString out;
  const size_t n = pattern.size();
  for (size_t i = 0; i < n;) {
    const char16_t c = pattern[i];
    if (c == u'\'') {  // quoted text keeps its form; '' stands for a quote in both
      size_t j = i + 1;
      while (j < n) {
        if (pattern[j] == u'\'' && j + 1 < n && pattern[j + 1] == u'\'') {
          j += 2;
          continue;
        }
        if (pattern[j] == u'\'') break;
        ++j;
      }
      // The quotes are copied along with the text. The minimum keeps an unclosed quote from
      // reading past the end; it then runs to the end of the pattern.
      out.append(pattern, i, std::min(j + 1, n) - i);
      i = j + 1;
      continue;
    }
    size_t run = 1;
    while (i + run < n && pattern[i + run] == c) ++run;
    switch (c) {
      // Only a run of two asks for the short year; a single y in ICU means the full year.
      case u'y': case u'u': out += run == 2 ? u"yy" : u"yyyy"; break;
      case u'M': case u'L': out += run == 1 ? u"M" : run == 2 ? u"MM" : run == 3 ? u"MMM" : u"MMMM"; break;
      case u'd': out += run == 1 ? u"d" : u"dd"; break;
      case u'E': case u'c': case u'e': out += run <= 3 ? u"ddd" : u"dddd"; break;
      case u'G': out += u"gg"; break;
      default:
        // Other letters are pattern fields with no counterpart and are dropped, while the
        // separators around them stay.
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) break;  // no picture for it
        out.append(run, c);
    }
    i += run;
  }
  return out;
}

}  // namespace

bool GetDateNames(LangId lang, TDateNames& names) {
  TDateFormatPtr f = OpenDateFormat(lang, UDAT_LONG);
  if (!f) return false;
  for (int i = 0; i < 12; ++i) {
    names.Months[i] = Symbol(f.get(), UDAT_MONTHS, i);
    names.StandaloneMonths[i] = Symbol(f.get(), UDAT_STANDALONE_MONTHS, i);
    names.ShortMonths[i] = Symbol(f.get(), UDAT_SHORT_MONTHS, i);
    // Not every locale gives separate stand-alone names; the form used within a date then fills
    // the gap.
    if (names.StandaloneMonths[i].empty()) names.StandaloneMonths[i] = names.Months[i];
  }
  for (int i = 0; i < 7; ++i) {
    // ICU numbers weekdays from 1 for Sunday and leaves index 0 empty, while the array starts at
    // 0.
    names.Days[i] = Symbol(f.get(), UDAT_WEEKDAYS, i + 1);
    names.ShortDays[i] = Symbol(f.get(), UDAT_SHORT_WEEKDAYS, i + 1);
  }
  names.Am = Symbol(f.get(), UDAT_AM_PMS, 0);
  names.Pm = Symbol(f.get(), UDAT_AM_PMS, 1);
  names.Era = Symbol(f.get(), UDAT_ERAS, 1);
  return true;
}

WideString SystemDatePattern(LangId lang, bool longDate) {
  TDateFormatPtr f = OpenDateFormat(lang, longDate ? UDAT_FULL : UDAT_SHORT);
  if (!f) return WideString();
  UChar buf[128];
  UErrorCode status = U_ZERO_ERROR;
  // The false asks for the standard pattern letters; localized ones would not be recognized by
  // ToDatePicture.
  const int32_t len = udat_toPattern(f.get(), false, buf, 128, &status);
  if (U_FAILURE(status) || len <= 0 || len > 128) return WideString();
  return ToDatePicture(WideString(reinterpret_cast<const char16_t*>(buf), static_cast<size_t>(len)));
}

WideChar TimeSeparator() {
  // Asked at every offset smart spacing classifies: kept per user language.
  static std::atomic<std::uint32_t> cached{0};  // language << 16 | separator; 0 none yet
  const LangId lang = UserDefaultLanguage();
  // Language and separator share one atomic word, so a reader cannot see one without the other.
  // English (US) with a colon is stored as 0x0409003A.
  const std::uint32_t known = cached.load();
  if (known != 0 && (known >> 16) == lang) return static_cast<WideChar>(known & 0xFFFF);
  WideChar separator = u':';
  const std::string name = LocaleNameOf(lang);
  UErrorCode status = U_ZERO_ERROR;
  const UChar utc[] = {'U', 'T', 'C', 0};
  UDateFormat* f = name.empty() ? nullptr : udat_open(UDAT_SHORT, UDAT_NONE, name.c_str(), utc, -1, nullptr, 0, &status);
  if (f != nullptr && U_SUCCESS(status)) {
    UChar buf[64];
    status = U_ZERO_ERROR;
    const int32_t len = udat_toPattern(f, false, buf, 64, &status);
    if (U_SUCCESS(status) && len > 0 && len <= 64) {
      // The first literal between the hour field and the minute field.
      bool inHour = false;
      for (int32_t i = 0; i < len; ++i) {
        const UChar c = buf[i];
        if (c == u'H' || c == u'h' || c == u'K' || c == u'k') {
          inHour = true;
        } else if (inHour && c == u'm') {
          break;
        } else if (inHour && c != u'\'' && c != u' ') {
          separator = static_cast<WideChar>(c);
          break;
        }
      }
    }
  }
  if (f != nullptr) udat_close(f);
  // The colon used after a failure is cached as well, so ICU is not asked again until the language
  // changes.
  cached.store(static_cast<std::uint32_t>(lang) << 16 | separator);
  return separator;
}

}  // namespace platform

bool platform::IsAlphaNumericWide(WideChar c) { return u_isalnum(static_cast<UChar32>(c)) != 0; }
