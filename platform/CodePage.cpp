/*
 * Converts text in one of three ways, chosen by code page after the aliases are resolved. The
 * symbol page is plain arithmetic, single-byte pages use lookup tables, and double-byte pages and
 * UTF-8 run through an ICU converter. The tables are built from ICU on first use, kept for the
 * life of the process and shared by all threads under a mutex; converters carry state, so each
 * thread has its own and resets it before a conversion. The charset functions at the end are plain
 * lookups.
 */
#include "platform/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utf16.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Locale.h"

namespace platform {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
// Real entries are byte values up to 0xFF, so this marker cannot collide with one.
constexpr std::uint16_t kUnmapped = 0xFFFF;  // in the reverse table (U+FFFF is no character)

// Also serves as the list of supported pages: nullptr means unsupported. Aliases such as CP_ACP
// must be resolved first, and CP_SYMBOL, which has no entry, must be handled before asking here.
const char* IcuName(int cp) {
  switch (cp) {
    case 437: return "ibm-437_P100-1995";
    case 850: return "ibm-850_P100-1995";
    case 852: return "ibm-852_P100-1995";
    case 866: return "ibm-866_P100-1995";
    case 874: return "windows-874-2000";
    case 932: return "ibm-943_P15A-2003";
    case 936: return "windows-936-2000";
    case 949: return "windows-949-2000";
    case 950: return "windows-950-2000";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 10006: return "x-mac-greek";
    case 10007: return "x-mac-cyrillic";
    case 10029: return "x-mac-centraleurroman";
    case 10081: return "x-mac-turkish";
    case 20127: return "US-ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28593: return "ISO-8859-3";
    case 28594: return "ISO-8859-4";
    case 28595: return "ISO-8859-5";
    case 28596: return "ISO-8859-6";
    case 28597: return "ISO-8859-7";
    case 28598: return "ISO-8859-8";
    case 28599: return "ISO-8859-9";
    case 28605: return "ISO-8859-15";
    case 65001: return "UTF-8";
    default: return nullptr;
  }
}

// Undecodable input becomes U+FFFD, whatever substitution character the converter has.
void ToUnicodeReplace(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                      UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone
  *err = U_ZERO_ERROR;
  // ICU calls in with the error already set, and the write below does nothing while it stands, so
  // it has to be cleared first.
  UChar sub = kReplacement;
  ucnv_cbToUWriteUChars(args, &sub, 1, 0, err);
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Null both for a page without a name and for one ICU cannot open; callers treat the two alike.
ConverterPtr OpenConverter(int cp) {
  const char* name = IcuName(cp);
  if (!name) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr conv(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  return conv;
}

// Converters are not shared between threads: one set per thread.
UConverter* ThreadConverter(int cp) {
  // A failed opening is stored as null too, so it is not tried again on this thread. The
  // converters belong to the map and are closed when the thread ends; callers must not close them.
  thread_local std::map<int, ConverterPtr> cache;
  auto it = cache.find(cp);
  if (it != cache.end()) return it->second.get();
  ConverterPtr conv = OpenConverter(cp);
  if (conv) {
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(conv.get(), ToUnicodeReplace, nullptr, nullptr, nullptr, &status);
    status = U_ZERO_ERROR;
    // Gives the double-byte pages the same default character that WideToMultiByte writes for
    // single-byte ones.
    if (cp != CP_UTF8) ucnv_setSubstChars(conv.get(), "?", 1, &status);
  }
  return cache.emplace(cp, std::move(conv)).first->second.get();
}

// A single-byte code page as two tables, built once from the converter.
struct SingleByteTable {
  std::array<char16_t, 256> toWide{};
  std::vector<std::uint16_t> fromWide = std::vector<std::uint16_t>(0x10000, kUnmapped);
};

// A double-byte code page: which bytes lead a two-byte character.
struct LeadByteTable {
  std::array<bool, 256> lead{};
};

// Entries are added but not removed, and each table sits in its own allocation. That is why a
// pointer handed out stays good after the mutex is released; erasing an entry would break callers
// that still hold one.
struct Tables {
  std::mutex mutex;
  std::map<int, std::unique_ptr<SingleByteTable>> single;
  std::map<int, std::unique_ptr<LeadByteTable>> leads;
};

Tables& AllTables() {
  static Tables tables;
  return tables;
}

bool IsDoubleByte(int cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950; }

// Decodes each of the 256 bytes alone, and fills the reverse table from the results.
std::unique_ptr<SingleByteTable> BuildSingleByte(int cp) {
  ConverterPtr conv = OpenConverter(cp);
  if (!conv) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  // With the stop callback an undefined byte is reported as an error, which the loop can tell from
  // a real character.
  ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  auto table = std::make_unique<SingleByteTable>();
  for (int b = 0; b < 256; ++b) {
    char byte = static_cast<char>(b);
    UChar out[4];
    status = U_ZERO_ERROR;
    // Clears whatever an undefined byte left behind, so that it cannot affect the next one.
    ucnv_reset(conv.get());
    int32_t n = ucnv_toUChars(conv.get(), out, 4, &byte, 1, &status);
    char16_t u = (U_SUCCESS(status) && n == 1) ? out[0] : kReplacement;
    table->toWide[b] = u;
    // When two bytes decode to the same character, the lower byte is kept for the way back. U+FFFD
    // is not entered, so in text to be converted it counts as unmapped.
    if (u != kReplacement && table->fromWide[u] == kUnmapped) {
      table->fromWide[u] = static_cast<std::uint16_t>(b);
    }
  }
  return table;
}

// The table is built while the lock is held, so a second thread asking meanwhile waits instead of
// building it again. A null result is stored as well and not retried.
const SingleByteTable* SingleByte(int cp) {
  Tables& t = AllTables();
  std::lock_guard lock(t.mutex);
  auto it = t.single.find(cp);
  if (it == t.single.end()) it = t.single.emplace(cp, BuildSingleByte(cp)).first;
  return it->second.get();
}

std::unique_ptr<LeadByteTable> BuildLeads(int cp) {
  ConverterPtr conv = OpenConverter(cp);
  if (!conv) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  auto table = std::make_unique<LeadByteTable>();
  // Bytes below 0x80 are not tried and stay false: they are not lead bytes in these code pages.
  for (int b = 0x80; b < 256; ++b) {
    char byte = static_cast<char>(b);
    UChar out[4];
    status = U_ZERO_ERROR;
    ucnv_reset(conv.get());
    // Without flushing, a lead byte stays pending in the converter and yields nothing.
    UChar* target = out;
    const char* source = &byte;
    ucnv_toUnicode(conv.get(), &target, out + 4, &source, &byte + 1, nullptr, false, &status);
    // Success without output marks a lead byte. In page 932, 0x81 yields nothing and is one, while
    // 0xB1 yields a half-width katakana at once and is not; an undefined byte fails and is not one
    // either.
    table->lead[b] = U_SUCCESS(status) && target == out;
  }
  return table;
}

const LeadByteTable* Leads(int cp) {
  Tables& t = AllTables();
  std::lock_guard lock(t.mutex);
  auto it = t.leads.find(cp);
  if (it == t.leads.end()) it = t.leads.emplace(cp, BuildLeads(cp)).first;
  return it->second.get();
}

}  // namespace

int ResolveCodePage(int codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP: return SystemAnsiCodePage();
    case CP_OEMCP: return 437;
    case CP_MACCP: return CP_MACROMAN;
    default: return codePage;
  }
}

bool IsCodePageSupported(int codePage) {
  int cp = ResolveCodePage(codePage);
  // The symbol page is converted without ICU, so it has no name to look up and is named here.
  return cp == CP_SYMBOL || IcuName(cp) != nullptr;
}

bool IsMultiByteCodePage(int codePage) {
  int cp = ResolveCodePage(codePage);
  return IsDoubleByte(cp) || cp == CP_UTF8;
}

bool IsDbcsLeadByte(int codePage, std::uint8_t b) {
  int cp = ResolveCodePage(codePage);
  if (!IsDoubleByte(cp)) return false;
  const LeadByteTable* t = Leads(cp);
  // The table is null when ICU could not open the page; then no byte counts as a lead byte.
  return t && t->lead[b];
}

// The result is cleared first, so each failing path leaves it empty.
bool MultiByteToWide(int codePage, std::string_view bytes, WideString& result) {
  result.clear();
  int cp = ResolveCodePage(codePage);
  if (cp == CP_SYMBOL) {
    result.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
      auto b = static_cast<std::uint8_t>(bytes[i]);
      // Control characters keep their value, so tabs and line ends survive; 0x41 becomes U+F041.
      // WideToMultiByte undoes exactly this, taking U+F020 to U+F0FF back to 0x20 to 0xFF.
      result[i] = b < 0x20 ? b : static_cast<char16_t>(0xF000 + b);
    }
    return true;
  }
  if (!IcuName(cp)) return false;
  if (!IsMultiByteCodePage(cp)) {
    const SingleByteTable* t = SingleByte(cp);
    // A name in the list is no guarantee that ICU can open the converter, hence this second check.
    if (!t) return false;
    result.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) result[i] = t->toWide[static_cast<std::uint8_t>(bytes[i])];
    return true;
  }
  UConverter* conv = ThreadConverter(cp);
  if (!conv) return false;
  if (bytes.empty()) return true;
  // The converter is reused and may still hold state from an earlier text, which would leak into
  // this one.
  ucnv_reset(conv);
  // Never more units than bytes, plus one for a character cut off at the end.
  result.resize(bytes.size() + 1);
  UChar* target = result.data();
  const char* source = bytes.data();
  UErrorCode status = U_ZERO_ERROR;
  // The flush argument is true because this is the whole text: a lead byte left at the end then
  // reaches the callback and becomes U+FFFD instead of staying pending.
  ucnv_toUnicode(conv, &target, result.data() + result.size(), &source, bytes.data() + bytes.size(),
                 nullptr, true, &status);
  if (U_FAILURE(status)) {
    result.clear();
    return false;
  }
  result.resize(static_cast<size_t>(target - result.data()));
  return true;
}

// usedDefault may be null. Otherwise it is set to false at the start, so it has a defined value on
// failure and for empty text too.
bool WideToMultiByte(int codePage, std::u16string_view text, AnsiString& result, bool* usedDefault) {
  result.clear();
  if (usedDefault) *usedDefault = false;
  int cp = ResolveCodePage(codePage);
  bool defaulted = false;
  if (cp == CP_SYMBOL) {
    result.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      char16_t u = text[i];
      if (u < 0x20) result[i] = static_cast<char>(u);
      else if (u >= 0xF020 && u <= 0xF0FF) result[i] = static_cast<char>(u - 0xF000);
      else {
        result[i] = '?';
        defaulted = true;
      }
    }
    if (usedDefault) *usedDefault = defaulted;
    return true;
  }
  if (!IcuName(cp)) return false;
  if (!IsMultiByteCodePage(cp)) {
    const SingleByteTable* t = SingleByte(cp);
    if (!t) return false;
    result.resize(text.size());
    // Runs behind i once a surrogate pair has been replaced. For page 1252, the units D83D DE00
    // 0061 give "?a", and the three bytes reserved are cut to two.
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      char16_t u = text[i];
      // Half of a surrogate pair has no entry of its own, so a lone one takes the default path
      // below.
      std::uint16_t b = t->fromWide[u];
      if (b == kUnmapped) {
        defaulted = true;
        b = '?';
        // A surrogate pair is one character: one default character for both halves.
        if (U16_IS_LEAD(u) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) ++i;
      }
      result[out++] = static_cast<char>(b);
    }
    result.resize(out);
    if (usedDefault) *usedDefault = defaulted;
    return true;
  }
  UConverter* conv = ThreadConverter(cp);
  if (!conv) return false;
  if (text.empty()) return true;
  ucnv_reset(conv);
  // ICU's macro gives an upper bound with some slack, (length + 10) times the longest character:
  // 26 bytes for three units in a double-byte page. The excess is cut off after the conversion.
  result.resize(static_cast<size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(conv))));
  char* target = result.data();
  const UChar* source = text.data();
  UErrorCode status = U_ZERO_ERROR;
  ucnv_fromUnicode(conv, &target, result.data() + result.size(), &source, text.data() + text.size(),
                   nullptr, true, &status);
  if (U_FAILURE(status)) {
    result.clear();
    return false;
  }
  result.resize(static_cast<size_t>(target - result.data()));
  if (usedDefault) {
    // Whether a substitution happened: convert back and compare.
    WideString back;
    // Looking for '?' in the result would not do, since the text may contain one itself; a genuine
    // '?' comes back equal. The call reuses this thread's converter, which is finished with by
    // now. The second conversion is made only when the caller asks.
    MultiByteToWide(cp, result, back);
    *usedDefault = back != text;
  }
  return true;
}

// A code page returned here is not necessarily convertible: JOHAB_CHARSET gives 1361, which
// IsCodePageSupported refuses.
int CodePageOfCharset(int charset) {
  switch (charset) {
    case ANSI_CHARSET: return 1252;
    case SYMBOL_CHARSET: return CP_SYMBOL;
    case MAC_CHARSET: return CP_MACROMAN;
    case SHIFTJIS_CHARSET: return 932;
    case HANGEUL_CHARSET: return 949;
    case JOHAB_CHARSET: return 1361;
    case GB2312_CHARSET: return 936;
    case CHINESEBIG5_CHARSET: return 950;
    case GREEK_CHARSET: return 1253;
    case TURKISH_CHARSET: return 1254;
    case VIETNAMESE_CHARSET: return 1258;
    case HEBREW_CHARSET: return 1255;
    case ARABIC_CHARSET: return 1256;
    case BALTIC_CHARSET: return 1257;
    case RUSSIAN_CHARSET: return 1251;
    case THAI_CHARSET: return 874;
    case EASTEUROPE_CHARSET: return 1250;
    default: return 0;
  }
}

// The reverse of CodePageOfCharset. Aliases are not resolved, so CP_ACP itself gives -1. Failure
// cannot be 0 here, because 0 is ANSI_CHARSET.
int CharsetOfCodePage(int codePage) {
  switch (codePage) {
    case 1252: return ANSI_CHARSET;
    case CP_SYMBOL: return SYMBOL_CHARSET;
    case CP_MACROMAN: return MAC_CHARSET;
    case 932: return SHIFTJIS_CHARSET;
    case 949: return HANGEUL_CHARSET;
    case 1361: return JOHAB_CHARSET;
    case 936: return GB2312_CHARSET;
    case 950: return CHINESEBIG5_CHARSET;
    case 1253: return GREEK_CHARSET;
    case 1254: return TURKISH_CHARSET;
    case 1258: return VIETNAMESE_CHARSET;
    case 1255: return HEBREW_CHARSET;
    case 1256: return ARABIC_CHARSET;
    case 1257: return BALTIC_CHARSET;
    case 1251: return RUSSIAN_CHARSET;
    case 874: return THAI_CHARSET;
    case 1250: return EASTEUROPE_CHARSET;
    default: return -1;
  }
}

}  // namespace platform
