#include "foundation/Unicode.h"

#include <algorithm>
#include <cstring>

#include "platform/CodePage.h"

std::int32_t DefaultCodePage = 1252;
std::int32_t DefaultCharset = platform::ANSI_CHARSET;
bool CodePageNeutralSpecials = false;

TCodePageScope::TCodePageScope(const TCodePageDefaults& defaults)
    : saved_{DefaultCodePage, DefaultCharset, CodePageNeutralSpecials} {
  DefaultCodePage = defaults.CodePage;
  DefaultCharset = defaults.Charset;
  CodePageNeutralSpecials = defaults.NeutralSpecials;
}

TCodePageScope::~TCodePageScope() {
  DefaultCodePage = saved_.CodePage;
  DefaultCharset = saved_.Charset;
  CodePageNeutralSpecials = saved_.NeutralSpecials;
}

const TLangStrAndIntCode IsoLanguageCodes[IsoLanguageCodeCount] = {
    {"af", 54}, {"ar", 1}, {"as", 77}, {"az", 44}, {"be", 35}, {"bg", 2}, {"bn", 69}, {"ca", 3},
    {"cs", 5}, {"da", 6}, {"de", 7}, {"el", 8}, {"en", 9}, {"es", 10}, {"et", 37}, {"eu", 45},
    {"fa", 41}, {"fi", 11}, {"fo", 56}, {"fr", 12}, {"gl", 86}, {"gu", 71}, {"he", 13},
    {"hi", 57}, {"hr", 26}, {"hu", 14}, {"hy", 43}, {"id", 33}, {"is", 15}, {"it", 16},
    {"ja", 17}, {"ka", 55}, {"kk", 63}, {"kn", 75}, {"ko", 18}, {"ks", 96}, {"ky", 64},
    {"lt", 39}, {"lv", 38}, {"mk", 47}, {"ml", 76}, {"mn", 80}, {"mr", 78}, {"ms", 62},
    {"ne", 97}, {"nl", 19}, {"no", 20}, {"or", 72}, {"pl", 21}, {"pt", 22}, {"ro", 24},
    {"ru", 25}, {"sa", 79}, {"sd", 89}, {"sh", 26}, {"sk", 27}, {"sl", 36}, {"sq", 28},
    {"sv", 29}, {"sw", 65}, {"ta", 73}, {"te", 74}, {"th", 30}, {"tr", 31}, {"tt", 68},
    {"uk", 34}, {"ur", 32}, {"uz", 67}, {"vi", 42}, {"zh", 4},
};

const TLangStrAndIntCode LocaleTags[LocaleTagCount] = {
    {"af-ZA", 1078}, {"am-ET", 1118}, {"ar-AE", 14337}, {"ar-BH", 15361}, {"ar-DZ", 5121},
    {"ar-EG", 3073}, {"ar-IQ", 2049}, {"ar-JO", 11265}, {"ar-KW", 13313}, {"ar-LB", 12289},
    {"ar-LY", 4097}, {"ar-MA", 6145}, {"ar-OM", 8193}, {"ar-QA", 16385}, {"ar-SA", 1025},
    {"ar-SY", 10241}, {"ar-TN", 7169}, {"ar-YE", 9217}, {"as-IN", 1101}, {"az-AZ-Cyrl", 2092},
    {"az-AZ-Latn", 1068}, {"be-BY", 1059}, {"ber-DZ", 2143}, {"bg-BG", 1026}, {"bn-IN", 1093},
    {"bo-BT", 2129}, {"bo-CN", 1105}, {"ca-AD", 1027}, {"cs-CZ", 1029}, {"cy-GB", 1106},
    {"da-DK", 1030}, {"de-AT", 3079}, {"de-CH", 2055}, {"de-DE", 1031}, {"de-LI", 5127},
    {"de-LU", 4103}, {"div-MV", 1125}, {"el-GR", 1032}, {"en-AU", 3081}, {"en-BZ", 10249},
    {"en-CA", 4105}, {"en-CB", 9225}, {"en-GB", 2057}, {"en-IE", 6153}, {"en-IN", 16393},
    {"en-JA", 8201}, {"en-MY", 17417}, {"en-NZ", 5129}, {"en-PH", 13321}, {"en-SG", 18441},
    {"en-TT", 11273}, {"en-US", 1033}, {"en-ZA", 7177}, {"en-ZW", 12297}, {"es-AR", 11274},
    {"es-BO", 16394}, {"es-CL", 13322}, {"es-CO", 9226}, {"es-CR", 5130}, {"es-DO", 7178},
    {"es-EC", 12298}, {"es-ES", 3082}, {"es-ES-ts", 1034}, {"es-GT", 4106}, {"es-HN", 18442},
    {"es-MX", 2058}, {"es-NI", 19466}, {"es-PA", 6154}, {"es-PE", 10250}, {"es-PR", 20490},
    {"es-PY", 15370}, {"es-SV", 17418}, {"es-UR", 14346}, {"es-US", 21514}, {"es-VE", 8202},
    {"et-EE", 1061}, {"eu-ES", 1069}, {"fa-IR", 1065}, {"fi-FI", 1035}, {"fil-PH", 1124},
    {"fo-FO", 1080}, {"fr-BE", 2060}, {"fr-CA", 3084}, {"fr-CH", 4108}, {"fr-FR", 1036},
    {"fr-LU", 5132}, {"fr-MC", 6156}, {"fy-NL", 1122}, {"ga-IE", 2108}, {"gl-ES", 1110},
    {"gu-IN", 1095}, {"ha-NG-Latn", 1128}, {"he-IL", 1037}, {"hi-IN", 1081}, {"hr-BA", 4122},
    {"hr-HR", 1050}, {"hu-HU", 1038}, {"hy-AM", 1067}, {"id-ID", 1057}, {"ii-CN", 1144},
    {"is-IS", 1039}, {"it-CH", 2064}, {"it-IT", 1040}, {"iu-CA-Cans", 1117}, {"ja-JP", 1041},
    {"ka-GE", 1079}, {"kk-KZ", 1087}, {"km-KH", 1107}, {"kn-IN", 1099}, {"ko-KR", 1042},
    {"kok-IN", 1111}, {"ky-KG", 1088}, {"lo-LA", 1108}, {"lt-LT", 1063}, {"lv-LV", 1062},
    {"mi-NZ", 1153}, {"mk-MK", 1071}, {"ml-IN", 1100}, {"mn-MN", 2128}, {"mr-IN", 1102},
    {"ms-BN", 2110}, {"ms-MY", 1086}, {"mt-MT", 1082}, {"nb-NO", 1044}, {"ne-NP", 1121},
    {"nl-BE", 2067}, {"nl-NL", 1043}, {"nn-NO", 2068}, {"or-IN", 1096}, {"pa-IN", 1094},
    {"pl-PL", 1045}, {"ps-AF", 1123}, {"pt-BR", 1046}, {"pt-PT", 2070}, {"quz-BO", 1131},
    {"quz-EC", 2155}, {"quz-PE", 3179}, {"ro-RO", 1048}, {"ru-RU", 1049}, {"sa-IN", 1103},
    {"se-SE", 1083}, {"si-LK", 1115}, {"sk-SK", 1051}, {"sl-SI", 1060}, {"sq-AL", 1052},
    {"sr-SP-Cyrl", 3098}, {"sr-SP-Latn", 2074}, {"sv-FI", 2077}, {"sv-SE", 1053}, {"sw-KE", 1089},
    {"syr-SY", 1114}, {"ta-IN", 1097}, {"te-IN", 1098}, {"tg-TJ-Cyrl", 1064}, {"th-TH", 1054},
    {"tk-TM", 1090}, {"tn-ZA", 1074}, {"tr-IN", 2080}, {"tr-TR", 1055}, {"tt-RU", 1092},
    {"ug-CN", 1152}, {"uk-UA", 1058}, {"ur-PK", 1056}, {"uz-UZ-Cyrl", 2115}, {"uz-UZ-Latn", 1091},
    {"vi-VN", 1066}, {"xh-ZA", 1076}, {"yo-NG", 1130}, {"zh-CN", 2052}, {"zh-HK", 3076},
    {"zh-MO", 5124}, {"zh-SG", 4100}, {"zh-TW", 1028}, {"zu-ZA", 1077},
};

const std::uint8_t MacRomanToAnsiTable[256] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0xA0, 0xB0, 0xA2, 0xA3, 0xA7, 0xA5, 0xB6, 0xDF, 0xAE, 0xA9, 0xAA, 0xB4, 0xA8, 0xAD, 0xC6, 0xD8,
    0xB0, 0xB1, 0xB2, 0xB3, 0xA5, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xAA, 0xBA, 0xBD, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0xC3, 0xC4, 0xC5, 0xC6, 0xAB, 0xBB, 0xC9, 0xA0, 0xC0, 0xC3, 0xD5, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xF7, 0xD7, 0xFF, 0xD9, 0xDA, 0xA4, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xB7, 0xE2, 0xE3, 0xE4, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0xF0, 0xD2, 0xDA, 0xDB, 0xD9, 0xF5, 0xF6, 0xF7, 0xAF, 0xF9, 0xFA, 0xFB, 0xB8, 0xFD, 0xFE, 0xFF,
};

void InitDefaultCodePage() {
  int language = platform::UserDefaultLanguage();
  int cp = GetLanguageCodePage(language);
  DefaultCodePage = cp != 0 ? cp : 1252;
  DefaultCharset = GetLanguageCharset(language, true);
}

int GetLanguageCodePage(int language) {
  return platform::LanguageAnsiCodePage(static_cast<platform::LangId>(language));
}

int GetLanguageCharset(int language, bool useSystem) {
  int cp = GetLanguageCodePage(language);
  int charset = cp != 0 ? platform::CharsetOfCodePage(cp) : -1;
  if (charset < 0) charset = 0;
  if (charset == 0 && useSystem) {
    charset = platform::CharsetOfCodePage(platform::SystemAnsiCodePage());
    if (charset < 0) charset = 0;
  }
  return charset;
}

void GetLanguageName(int locale, AnsiString& name) {
  name.clear();
  if (locale <= 0 || locale > 0xFFFF) return;
  WideString wide = platform::LanguageDisplayName(static_cast<platform::LangId>(locale));
  if (!wide.empty()) platform::WideToMultiByte(DefaultCodePage, wide, name);
}

int CharsetToCodePage(int charset) {
  int cp = platform::CodePageOfCharset(charset);
  return cp != 0 ? cp : DefaultCodePage;
}

int CodePageToCharset(int codePage) {
  int charset = platform::CharsetOfCodePage(codePage);
  return charset >= 0 ? charset : DefaultCharset;
}

int CodePageOfWideChar(WideChar c, int defaultCodePage) {
  switch (c) {
    case 0x0096: case 0x0097: case 0x00A0:
      return CodePageNeutralSpecials ? defaultCodePage : 1252;
    case 0x0000 ... 0x0095: case 0x0098 ... 0x009F: case 0x00A1 ... 0x00FF:
    case 0x0110: case 0x0152 ... 0x0153: case 0x0160 ... 0x0161: case 0x0178:
    case 0x017D ... 0x017E: case 0x0189: case 0x0191 ... 0x0192: case 0x02C6:
    case 0x02C9 ... 0x02CA: case 0x02DA: case 0x02DC: case 0x0301: case 0x0304 ... 0x0305:
    case 0x0308: case 0x030A: case 0x0327: case 0x2018 ... 0x2019: case 0x201C ... 0x201E:
    case 0x2026: case 0x20AC:
      return 1252;
    case 0x0102 ... 0x0107: case 0x010C ... 0x010F: case 0x0111: case 0x0118 ... 0x011B:
    case 0x0139 ... 0x013A: case 0x013D ... 0x013E: case 0x0141 ... 0x0144:
    case 0x0147 ... 0x0148: case 0x0150 ... 0x0151: case 0x0154 ... 0x0155:
    case 0x0158 ... 0x015B: case 0x015E ... 0x015F: case 0x0162 ... 0x0165:
    case 0x016E ... 0x0171: case 0x0179 ... 0x017C: case 0x02BB: case 0x02C7:
    case 0x02D8 ... 0x02D9: case 0x02DB: case 0x02DD: case 0x0306 ... 0x0307: case 0x030C:
      return 1250;
    case 0x0100 ... 0x0101: case 0x0112 ... 0x0113: case 0x0116 ... 0x0117:
    case 0x0122 ... 0x0123: case 0x012A ... 0x012B: case 0x012E ... 0x012F:
    case 0x0136 ... 0x0137: case 0x013B ... 0x013C: case 0x0145 ... 0x0146:
    case 0x014C ... 0x014D: case 0x0156 ... 0x0157: case 0x016A ... 0x016B:
    case 0x0172 ... 0x0173:
      return 1257;
    case 0x011E ... 0x011F: case 0x0130 ... 0x0131: case 0x0303: case 0x030E:
      return 1254;
    case 0x030D: case 0x0384 ... 0x0386: case 0x0388 ... 0x038A: case 0x038C:
    case 0x038E ... 0x03CE:
      return 1253;
    case 0x0401 ... 0x040C: case 0x040E ... 0x044F: case 0x0451 ... 0x045C:
    case 0x045E ... 0x045F: case 0x0490 ... 0x0491:
      return 1251;
    case 0x05B0 ... 0x05C3: case 0x05D0 ... 0x05EA: case 0x05F0 ... 0x05F4:
      return 1255;
    case 0x060C: case 0x061B: case 0x061F: case 0x0621 ... 0x063A: case 0x0640 ... 0x0652:
    case 0x0679: case 0x067E: case 0x0686: case 0x0688: case 0x0691: case 0x0698: case 0x06A9:
    case 0x06AF: case 0x06BA: case 0x06BE: case 0x06C1: case 0x06CC: case 0x06D2:
      return 1256;
    default:
      return defaultCodePage;
  }
}

int MostFrequentCodePage(const WideChar* text, int count, int defaultCodePage) {
  int counters[2049] = {};
  bool any = false;
  for (int i = 0; i < count; ++i) {
    int cp = CodePageOfWideChar(text[i], NotSet);
    if (cp >= 0 && cp <= 2048) {
      ++counters[cp];
      any = true;
    }
  }
  if (!any) return defaultCodePage;
  int best = 0;
  for (int cp = 1; cp <= 2048; ++cp) {
    if (counters[cp] > counters[best]) best = cp;
  }
  return best;
}

namespace {

// Converts count units into exactly count bytes: one conversion when every unit takes one
// byte, else unit by unit with '?' for a unit that does not fit one byte.
void ConvertOneBytePerUnit(const WideChar* text, char* dest, int count, int codePage) {
  if (count <= 0) return;
  AnsiString bytes;
  std::u16string_view view(text, static_cast<size_t>(count));
  if (platform::WideToMultiByte(codePage, view, bytes) && bytes.size() == view.size()) {
    std::memcpy(dest, bytes.data(), bytes.size());
    return;
  }
  for (int i = 0; i < count; ++i) {
    AnsiString one;
    if (platform::WideToMultiByte(codePage, view.substr(static_cast<size_t>(i), 1), one) &&
        one.size() == 1) {
      dest[i] = one[0];
    } else {
      dest[i] = '?';
    }
  }
}

}  // namespace

void WideToAnsiBestCodePage(const WideChar* text, char* dest, int count, int* codePage) {
  int cp = MostFrequentCodePage(text, count, DefaultCodePage);
  ConvertOneBytePerUnit(text, dest, count, cp);
  if (codePage) *codePage = cp;
}

void WideToAnsiRuns(const WideChar* text, char* dest, int count, std::vector<int>& runEnds,
                    std::vector<int>& runCodePages) {
  runEnds.clear();
  runCodePages.clear();
  if (count <= 0) return;
  auto close = [&](int start, int end, int cp) {
    ConvertOneBytePerUnit(text + start, dest + start, end - start, cp == NotSet ? DefaultCodePage : cp);
    runEnds.push_back(end);
    runCodePages.push_back(cp);
  };
  int start = 0;
  int current = CodePageOfWideChar(text[0], NotSet);
  for (int i = 1; i < count; ++i) {
    int cp = CodePageOfWideChar(text[i], NotSet);
    if (cp != current) {
      close(start, i, current);
      start = i;
      current = cp;
    }
  }
  close(start, count, current);
}

int WideToAnsiInCodePage(const WideString& text, int codePage, AnsiString& result) {
  if (!platform::WideToMultiByte(codePage, text, result) || result.size() > text.size()) {
    result.clear();
    return 0;
  }
  return static_cast<int>(result.size());
}

void AnsiToWideInCodePage(const AnsiString& text, int codePage, WideString& result) {
  if (!platform::MultiByteToWide(codePage, text, result)) result.assign(text.size(), u'\uFFFD');
}

WideString AnsiToWide(const AnsiString& text) {
  WideString result;
  AnsiToWideInCodePage(text, DefaultCodePage, result);
  return result;
}

AnsiString WideToAnsi(const WideString& text) {
  AnsiString result;
  if (!platform::WideToMultiByte(DefaultCodePage, text, result)) result.assign(text.size(), '?');
  return result;
}

int WideToUtf8Buffer(const WideChar* source, char* dest, int sourceBytes) {
  int n = sourceBytes / 2;
  auto* out = reinterpret_cast<unsigned char*>(dest);
  unsigned char* p = out;
  for (int i = 0; i < n; ++i) {
    std::uint32_t u = source[i];
    if (u >= 0xD800 && u <= 0xDFFF) {
      if (u <= 0xDBFF && i + 1 < n && source[i + 1] >= 0xDC00 && source[i + 1] <= 0xDFFF) {
        std::uint32_t c = 0x10000 + ((u - 0xD800) << 10) + (source[i + 1] - 0xDC00u);
        ++i;
        *p++ = static_cast<unsigned char>(0xF0 | (c >> 18));
        *p++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        continue;
      }
      u = 0xFFFD;  // a lone surrogate is no character
    }
    if (u < 0x80) {
      *p++ = static_cast<unsigned char>(u);
    } else if (u < 0x800) {
      *p++ = static_cast<unsigned char>(0xC0 | (u >> 6));
      *p++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else {
      *p++ = static_cast<unsigned char>(0xE0 | (u >> 12));
      *p++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
      *p++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    }
  }
  return static_cast<int>(p - out);
}

void WideToUtf8(const WideString& text, AnsiString& result) {
  result.resize(text.size() * 3);
  int n = WideToUtf8Buffer(text.data(), result.data(), static_cast<int>(text.size() * 2));
  result.resize(static_cast<size_t>(n));
}

AnsiString WideToUtf8(const WideString& text) {
  AnsiString result;
  WideToUtf8(text, result);
  return result;
}

TUtf8Sequence DecodeUtf8Sequence(const unsigned char* s, const unsigned char* end, bool noSurrogates) {
  TUtf8Sequence r;
  const unsigned char b0 = s[0];
  int len;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  std::uint32_t c;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    c = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // overlong below U+0800
    else if (b0 == 0xED && noSurrogates) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    c = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;       // overlong below U+10000
    else if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return r;  // a continuation byte out of place, C0, C1 or F5-FF
  }
  int k = 1;
  for (; k < len; ++k) {
    if (s + k >= end) {
      r.Cut = true;
      r.Length = k;
      return r;
    }
    const unsigned char b = s[k];
    const bool ok = k == 1 ? (b >= lo && b <= hi) : (b & 0xC0) == 0x80;
    if (!ok) {
      r.Length = k;
      return r;
    }
    c = (c << 6) | (b & 0x3F);
  }
  r.Code = c;
  r.Length = len;
  r.Broken = false;
  return r;
}

void Utf8ToWide(const AnsiString& text, WideString& result) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  result.resize(n);  // never more units than bytes
  WideChar* out = result.data();
  size_t i = 0;
  while (i < n) {
    unsigned char b0 = s[i];
    if (b0 < 0x80) {
      *out++ = b0;
      ++i;
      continue;
    }
    const TUtf8Sequence seq = DecodeUtf8Sequence(s + i, s + n, false);
    if (seq.Cut) break;  // cut off by the end of the text
    if (seq.Broken) {
      *out++ = 0xFFFD;
      i += static_cast<size_t>(seq.Length);  // go on at the byte that broke the sequence
      continue;
    }
    std::uint32_t c = seq.Code;
    const size_t len = static_cast<size_t>(seq.Length);
    if (c >= 0x10000) {
      c -= 0x10000;
      *out++ = static_cast<WideChar>(0xD800 + (c >> 10));
      *out++ = static_cast<WideChar>(0xDC00 + (c & 0x3FF));
    } else {
      *out++ = static_cast<WideChar>(c);
    }
    i += len;
  }
  result.resize(static_cast<size_t>(out - result.data()));
}

WideString Utf8ToWide(const AnsiString& text) {
  WideString result;
  Utf8ToWide(text, result);
  return result;
}

namespace {

const TLangStrAndIntCode* FindTag(const TLangStrAndIntCode* table, int count, const AnsiString& tag) {
  const TLangStrAndIntCode* end = table + count;
  const TLangStrAndIntCode* it = std::lower_bound(
      table, end, tag, [](const TLangStrAndIntCode& row, const AnsiString& key) {
        return std::strcmp(row.Tag, key.c_str()) < 0;
      });
  if (it != end && tag == it->Tag) return it;
  return nullptr;
}

}  // namespace

int LanguageIdFromTag(const AnsiString& tag) {
  if (tag.empty()) return 0;
  if (tag[0] >= '0' && tag[0] <= '9') {
    long long value = 0;
    for (char ch : tag) {
      if (ch < '0' || ch > '9') return 0;
      value = value * 10 + (ch - '0');
      if (value > 0x7FFFFFFF) return 0;
    }
    return static_cast<int>(value);
  }
  if (tag.find('\0') != AnsiString::npos) return 0;
  size_t hyphen = tag.find('-');
  if (hyphen == AnsiString::npos || hyphen < 2) return 0;
  if (const auto* row = FindTag(LocaleTags, LocaleTagCount, tag)) return row->Code;
  if (const auto* row = FindTag(IsoLanguageCodes, IsoLanguageCodeCount, tag.substr(0, hyphen))) {
    return row->Code + 0x400;
  }
  return 0;
}

void LanguageTagFromId(int id, AnsiString& tag) {
  for (const auto& row : LocaleTags) {
    if (row.Code == id) {
      tag = row.Tag;
      return;
    }
  }
  tag = std::to_string(id);
}

void MacToAnsi(const char* source, char* dest, int count) {
  for (int i = 0; i < count; ++i) {
    dest[i] = static_cast<char>(MacRomanToAnsiTable[static_cast<std::uint8_t>(source[i])]);
  }
}
