/*
 * Translates between the text found in the XML of a DOCX package and the program's own numbers:
 * element and value names, colours, highlights, underlines, integers, dates and part names.
 * Element and value names go through a small index over sorted tables, built at the first lookup
 * and shared afterwards, while the colour and underline tables are searched from the front. Apart
 * from these indexes the functions keep no state. Text that is not understood gives a neutral
 * result, such as 0, AutoColor, an empty string or false, so callers have to test for that value.
 */
#include "formats/DocxPackage.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/CharClasses.h"
#include "foundation/CivilDays.h"
#include "foundation/FormatRecords.h"
#include "foundation/IsoDateTime.h"

// A name's position is the number FindDocxElement returns, so inserting a name shifts the numbers
// of all that follow. Entry 0 is the empty name and stands for "not found". The lookup needs the
// names grouped by ascending first byte.
const char* const DocxElementNames[DocxElementCount] = {"", "autoHyphenation","b","bookmarkEnd","bookmarkStart","br","caps","col","color","cols","defaultTabStop","doNotHyphenateCaps","docDefaults","drawing","dstrike","emboss","endnotePr","endnoteRef","endnoteReference","evenAndOddHeaders","fldChar","fldSimple","footerReference","footnotePr","footnoteRef","footnoteReference","headerReference","highlight","hyperlink","hyphenationZone","i","imprint","ind","instrText","isLgl","jc","keepLines","keepNext","kern","lang","lvl","lvlJc","lvlPicBulletId","lvlRestart","lvlText","mirrorMargins","noBreakHyphen","noEndnote","noProof","numFmt","numPr","numRestart","numStart","numStyleLink","object","outline","outlineLvl","p","pPr","pStyle","pageBreakBefore","pgMar","pgNum","pgNumType","pgSz","pict","pos","position","ptab","r","rFonts","rPr","rStyle","sectPr","shadow","smallCaps","softHyphen","spacing","start","strike","style","suff","suppressAutoHyphens","sym","sz","t","tab","tabs","titlePg","type","u","vertAlign","w","widowControl","zoom"};
const char* const DocxValueNames[DocxValueCount] = {"", "bar","begin","beneathText","bestFit","both","bullet","cardinalText","center","character","chicago","clear","column","continuous","decimal","decimalZero","default","docEnd","dot","eachPage","eachSect","end","even","evenPage","first","fullPage","heavy","hyphen","left","lowerLetter","lowerRoman","middleDot","none","nothing","numbering","oddPage","ordinal","ordinalText","page","pageBottom","paragraph","right","sectEnd","separate","space","subscript","superscript","textFit","textWrapping","underscore","upperLetter","upperRoman"};

namespace {

// Red is in the lowest byte, the reverse of the RRGGBB order in DOCX text: Rgb(255, 128, 0) is
// 0x0080FF.
constexpr std::int32_t Rgb(int r, int g, int b) { return r | g << 8 | b << 16; }

// The entries 1..count-1 of a name table in byte order, grouped by their first byte, so that a
// lookup compares only the few names that begin as the key does (lengths first).
class TNameIndex {
 public:
  // from_[b] becomes the first entry whose name begins with byte b or a higher one, so the names
  // for b run from from_[b] up to but not including from_[b + 1]. For the elements, 'b' gives 2
  // and 'c' gives 6, and a search for "br" compares entries 2 to 5 only.
  TNameIndex(const char* const* names, int count) : names_(names, names + count) {
    int i = 1;
    for (int b = 0; b < 256; ++b) {
      while (i < count && static_cast<unsigned char>(names_[static_cast<std::size_t>(i)][0]) < b) ++i;
      from_[b] = i;
    }
    // Closes the range of byte 255, for which Find reads from_[256].
    from_[256] = count;
  }

  // The entry of exactly the key's bytes, else 0.
  int Find(std::string_view key) const {
    if (key.empty()) return 0;
    const unsigned char b = static_cast<unsigned char>(key[0]);
    for (int i = from_[b]; i < from_[b + 1]; ++i)
      if (names_[static_cast<std::size_t>(i)] == key) return i;
    return 0;
  }

 private:
  // These are views, not copies, so the name table must outlive the index.
  std::vector<std::string_view> names_;
  int from_[257] = {};
};

const TNameIndex& ElementIndex() {
  static const TNameIndex index(DocxElementNames, DocxElementCount);
  return index;
}

const TNameIndex& ValueIndex() {
  static const TNameIndex index(DocxValueNames, DocxValueCount);
  return index;
}

}  // namespace

const TDocxHiliteColor DocxHiliteColors[17] = {
    {"black", Rgb(0, 0, 0)},          {"blue", Rgb(0, 0, 255)},          {"cyan", Rgb(0, 255, 255)},
    {"darkBlue", Rgb(0, 0, 128)},     {"darkCyan", Rgb(0, 128, 128)},    {"darkGray", Rgb(128, 128, 128)},
    {"darkGreen", Rgb(0, 128, 0)},    {"darkMagenta", Rgb(128, 0, 128)}, {"darkRed", Rgb(128, 0, 0)},
    {"darkYellow", Rgb(128, 128, 0)}, {"green", Rgb(0, 255, 0)},         {"lightGray", Rgb(192, 192, 192)},
    {"magenta", Rgb(255, 0, 255)},    {"none", NoHighlight},             {"red", Rgb(255, 0, 0)},
    {"white", Rgb(255, 255, 255)},    {"yellow", Rgb(255, 255, 0)},
};

// Each number occurs once, so a name converted to its kind and back is unchanged.
const TDocxUnderlineType DocxUnderlineTypes[18] = {
    {"dash", 7},         {"dashDotDotHeavy", 26}, {"dashDotHeavy", 25}, {"dashedHeavy", 23}, {"dashLong", 39},
    {"dashLongHeavy", 55}, {"dotDash", 9},        {"dotDotDash", 10},   {"dotted", 4},       {"dottedHeavy", 20},
    {"double", 3},       {"none", 0},             {"single", 1},        {"thick", 6},        {"wave", 11},
    {"wavyDouble", 43},  {"wavyHeavy", 27},       {"words", 2},
};

// The prefix is compared as text: "w:br" gives 5, while "br", "w:" and names with another prefix
// give 0.
int FindDocxElement(std::string_view qualifiedName) {
  if (qualifiedName.size() <= 2 || qualifiedName.substr(0, 2) != "w:") return 0;
  return ElementIndex().Find(qualifiedName.substr(2));
}

int FindDocxValue(std::string_view value) {
  if (value.empty()) return 0;
  return ValueIndex().Find(value);
}

// "FF8000" is read as 0xFF8000 and returned with red lowest, as 0x0080FF. With eight digits the
// first two are ignored, and shorter text counts as having leading zeros, so "FF" is pure blue.
std::int32_t ParseDocxColor(std::string_view text) {
  if (text.empty() || text == "auto" || text.size() > 8) return AutoColor;
  std::uint32_t value = 0;
  for (char c : text) {
    const std::uint8_t d = HexDigitValue(static_cast<unsigned char>(c));
    if (d > 15) return AutoColor;
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  const std::uint32_t r = value >> 16 & 0xFF, g = value >> 8 & 0xFF, b = value & 0xFF;
  return static_cast<std::int32_t>(r | g << 8 | b << 16);
}

// The reverse of ParseDocxColor: 0x0080FF gives "FF8000". NotSet is written as "auto" too, so the
// difference between the two is lost.
AnsiString ColorToDocxHex(std::int32_t color) {
  if (color == AutoColor || color == NotSet) return "auto";
  static const char digits[] = "0123456789ABCDEF";
  const std::uint32_t c = static_cast<std::uint32_t>(color);
  const std::uint32_t parts[3] = {c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF};
  AnsiString out;
  for (std::uint32_t p : parts) {
    out += digits[p >> 4];
    out += digits[p & 15];
  }
  return out;
}

std::int32_t FindHighlightColor(std::string_view name) {
  for (const TDocxHiliteColor& h : DocxHiliteColors)
    if (name == h.Name) return h.Color;
  return NoHighlight;
}

// Takes the table colour with the smallest sum of squared differences in red, green and blue. For
// (250, 250, 10) yellow wins with 25 + 25 + 100 = 150. On a tie the earlier table entry stays.
// tableColor receives the colour actually chosen, which lets a caller see whether the match was
// exact.
const char* NearestHighlightName(std::int32_t color, std::int32_t& tableColor) {
  tableColor = NoHighlight;
  if (color == NoHighlight || color == NotSet) return "none";
  const std::uint32_t c = static_cast<std::uint32_t>(color);
  const char* best = "none";
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (const TDocxHiliteColor& h : DocxHiliteColors) {
    // The "none" entry holds a marker and not a colour, so it takes no part in the comparison.
    if (h.Color == NoHighlight) continue;
    const std::uint32_t t = static_cast<std::uint32_t>(h.Color);
    std::int64_t d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const std::int64_t delta = static_cast<std::int64_t>(c >> shift & 0xFF) - static_cast<std::int64_t>(t >> shift & 0xFF);
      d += delta * delta;
    }
    if (d < bestDistance) {
      bestDistance = d;
      best = h.Name;
      tableColor = h.Color;
    }
  }
  return best;
}

// An unknown name gives NotSet, which keeps it apart from "none" with its kind 0. In the other
// direction a kind outside the table becomes "none".
std::int32_t FindDocxUnderline(std::string_view name) {
  for (const TDocxUnderlineType& u : DocxUnderlineTypes)
    if (name == u.Name) return u.Kind;
  return NotSet;
}

const char* DocxUnderlineName(std::int32_t kind) {
  for (const TDocxUnderlineType& u : DocxUnderlineTypes)
    if (u.Kind == kind) return u.Name;
  return "none";
}

// The slash is kept so that the folder can be put directly before a target: "word/document.xml"
// gives "word/", and a part at the root gives an empty string.
AnsiString DocxPartFolder(const AnsiString& partName) {
  const std::size_t slash = partName.rfind('/');
  return slash == AnsiString::npos ? AnsiString() : partName.substr(0, slash + 1);
}

// Joins the target to the folder and resolves "." and "..": "word/" with "../media/a.png" gives
// "media/a.png". A target that begins with "/" starts at the package root instead. An empty result
// means that no part is named.
AnsiString ResolveDocxPartName(const AnsiString& baseFolder, const AnsiString& target) {
  if (target.empty()) return AnsiString();
  for (char c : target)
    if (c == '\\' || c == '\0') return AnsiString();
  // Targets are URIs: a scheme or a drive ("C:") names nothing inside the package.
  const std::size_t colon = target.find(':');
  if (colon != AnsiString::npos && target.find('/') > colon) return AnsiString();
  const AnsiString path = target[0] == '/' ? target.substr(1) : baseFolder + target;
  // One leading slash was removed above, so one that remains comes from a target such as
  // "//host/x", or from a base folder that begins with a slash.
  if (!path.empty() && path[0] == '/') return AnsiString();
  std::vector<AnsiString> parts;
  std::size_t from = 0;
  while (from <= path.size()) {
    std::size_t to = path.find('/', from);
    if (to == AnsiString::npos) to = path.size();
    const AnsiString part = path.substr(from, to - from);
    if (part == "..") {
      if (parts.empty()) return AnsiString();  // above the package root
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    from = to + 1;
  }
  AnsiString out;
  for (const AnsiString& p : parts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  return out;
}

// Accepts blanks around the number and a plus sign, which from_chars itself would reject. On
// false, value is left untouched.
bool ParseDocxInt(std::string_view text, std::int32_t& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  std::int64_t v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text has to be a number, so "12pt" and "12.5" fail. For a number too large for 64
  // bits from_chars still moves past all digits, which lets it reach the range test below.
  if (end != text.data() + text.size()) return false;
  if (error == std::errc::result_out_of_range)
    v = text.front() == '-' ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
  else if (error != std::errc())
    return false;
  // Limits instead of failing: "4000000000" gives 2147483647. The lower limit is one above the
  // smallest 32-bit integer, so that value is never returned.
  value = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min() + 1,
                                                              std::numeric_limits<std::int32_t>::max()));
  return true;
}

std::int32_t DocxIntOr(std::string_view text, std::int32_t fallback) {
  std::int32_t v = fallback;
  return ParseDocxInt(text, v) ? v : fallback;
}

bool ParseDocxDate(std::string_view text, double& value) {
  TDateTimeParts parts;
  if (!ParseIsoDateTime(text, parts)) return false;
  const std::int64_t days = DaysFromCivil(parts.Year, parts.Month, parts.Day) + UnixEpochSerialDay;
  // The time is added as a positive fraction of a day, also before day zero: 18:00 on day -2 gives
  // -1.25. FormatDocxDate depends on this.
  value = static_cast<double>(days) + (parts.Hour * 3600 + parts.Minute * 60 + parts.Second) / 86400.0;
  return true;
}

AnsiString FormatDocxDate(double value) {
  // Written as a negated range test so that NaN, for which every comparison is false, is refused
  // as well.
  if (!(value > -657434.0 && value < 2958466.0)) return AnsiString();
  // floor rather than truncation: -1.25 splits into day -2 and 0.75, which is 18:00 again.
  const double whole = std::floor(value);
  std::int64_t seconds = static_cast<std::int64_t>(std::llround((value - whole) * 86400.0));
  std::int64_t days = static_cast<std::int64_t>(whole);
  // Rounding to whole seconds can reach a full day: a fraction of 0.999999 is 86399.91 seconds and
  // rounds to 86400, which must become midnight of the next day and not hour 24.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  TDateTimeParts parts;
  CivilFromDays(days - UnixEpochSerialDay, parts.Year, parts.Month, parts.Day);
  parts.Hour = static_cast<int>(seconds / 3600);
  parts.Minute = static_cast<int>(seconds / 60 % 60);
  parts.Second = static_cast<int>(seconds % 60);
  AnsiString text;
  FormatIsoDateTime(text, parts);
  return text;
}
