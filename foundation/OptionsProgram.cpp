/*
 * Turns settings values into the text or numbers kept in the store and back, and supplies the
 * defaults used when a stored value is missing or damaged. Number lists go through one pair of
 * helpers that write and read each 32-bit value as eight hex digits, so the writing and reading
 * functions of a setting must keep the same layout. The readers report no errors: they skip what
 * they cannot use or fall back to a default. Nothing here touches the store itself; callers pass
 * values in and take the results.
 */
#include "foundation/OptionsProgram.h"

#include <algorithm>

namespace {

const char HexDigits[] = "0123456789abcdef";

// Accepts both letter cases, though AppendLE32 writes lower case only; -1 marks a character that
// is no hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four bytes, low byte first, two digits each.
void AppendLE32(AnsiString& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    // For example, 24 is 0x18 and becomes "18000000".
    const std::uint8_t b = static_cast<std::uint8_t>(v >> (8 * i));
    out += HexDigits[b >> 4];
    out += HexDigits[b & 15];
  }
}

// Eight digits at pos as a 32-bit value, low byte first; false for a damaged digit.
bool ReadLE32(const AnsiString& text, std::size_t pos, std::uint32_t& v) {
  // The length is not checked here: the caller must make sure that eight characters are left from
  // pos.
  v = 0;
  for (int i = 0; i < 4; ++i) {
    const int hi = HexDigit(text[pos + 2 * i]);
    const int lo = HexDigit(text[pos + 2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    v |= static_cast<std::uint32_t>(hi * 16 + lo) << (8 * i);
  }
  return true;
}

}  // namespace

std::vector<std::int32_t> DefaultFontSizes() {
  return {16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 52, 56, 72, 96, 144};
}

// The default list is stored as empty text, which FontSizesFromText turns back into the defaults.
AnsiString FontSizesToText(const std::vector<std::int32_t>& sizes) {
  if (sizes == DefaultFontSizes()) return AnsiString();
  AnsiString text;
  for (std::int32_t s : sizes) AppendLE32(text, static_cast<std::uint32_t>(s));
  return text;
}

std::vector<std::int32_t> FontSizesFromText(const AnsiString& text) {
  std::vector<std::int32_t> sizes;
  // An incomplete group of fewer than eight digits at the end is ignored.
  for (std::size_t pos = 0; pos + 8 <= text.size(); pos += 8) {
    std::uint32_t v;
    // A damaged or out-of-range size costs only that entry; the rest of the list is kept.
    if (!ReadLE32(text, pos, v)) continue;
    const auto s = static_cast<std::int32_t>(v);
    if (s >= 2 && s <= 2000) sizes.push_back(s);
  }
  std::sort(sizes.begin(), sizes.end());
  // unique removes only neighbouring duplicates, so the sort has to come first.
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes.empty() ? DefaultFontSizes() : sizes;
}

// Rounds down to a multiple of four, at most 64: 30 gives 28, and 70 gives 68, then 64. The "not
// chosen" value is tested first so that it passes through unchanged.
std::int32_t NormalizeBookletSize(std::int32_t stored) {
  if (stored == BookletSizeNotChosen) return stored;
  return std::min(stored & ~3, 64);
}

// Strict case is switched on whatever was stored. Without checking as you type, PowerType is
// switched off too, and PowerType_AutoDisabled records that it had been on; the flag is left alone
// if PowerType was already off.
void ApplyFlags2LoadRule(std::uint16_t& flags2, TEditOptions& edit) {
  flags2 |= scStrictCase;
  if (!(flags2 & scCheckAsYouType)) {
    if (edit.PowerType) edit.PowerType_AutoDisabled = true;
    edit.PowerType = false;
  }
}

const std::vector<AnsiString>& AutocorrectDomains() {
  static const std::vector<AnsiString> domains = {"au",  "com", "de", "edu", "fr", "gov",
                                                  "net", "nz",  "org", "tv", "uk"};
  return domains;
}

std::vector<AnsiString> DefaultAutocorrectFileExts() {
  return {"ani", "arj",  "asp",  "avi",  "bak",  "bat",  "bmp",  "cab", "cfg", "cgi",  "chm",
          "cod", "com",  "css",  "cur",  "dat",  "dll",  "doc",  "docx", "dot", "drv", "emf",
          "exe", "gif",  "hlp",  "htm",  "html", "ico",  "inf",  "ini",  "jpeg", "jpg", "js",
          "lnk", "log",  "midi", "mp3",  "mpeg", "mpg",  "ocx",  "pcx",  "pdf",  "php", "pif",
          "pl",  "png",  "rar",  "rtf",  "shtml", "tga", "tif",  "tiff", "tmp",  "ttf", "txt",
          "wav", "wmf",  "wmv",  "wri",  "xls",  "xml",  "zip"};
}

std::vector<TColorRef> DefaultColorPalette() {
  // Written as RGB; stored with red in the low byte.
  static const std::uint32_t rgb[40] = {
      0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333,
      0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080,
      0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x999999,
      0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0,
      0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF};
  return std::vector<TColorRef>(std::begin(rgb), std::end(rgb));
}

AnsiString ColorPaletteToText(const std::vector<TColorRef>& palette) {
  // The first entry is never stored, so a palette with nothing after it would give empty text,
  // which reads back as the default palette. The single character keeps "no colours" distinct from
  // that.
  if (palette.size() <= 1) return "?";
  AnsiString text;
  for (std::size_t i = 1; i < palette.size(); ++i) AppendLE32(text, palette[i]);
  return text;
}

std::vector<TColorRef> ColorPaletteFromText(const AnsiString& text, bool present) {
  std::vector<TColorRef> colors;
  bool decoded = false;
  // Any one-character text counts as the empty palette, not just "?".
  if (present && text.size() == 1) {
    decoded = true;
  } else if (present && !text.empty() && text.size() % 8 == 0) {
    decoded = true;
    for (std::size_t pos = 0; pos < text.size() && decoded; pos += 8) {
      std::uint32_t v;
      // Unlike the font sizes, one damaged colour rejects the whole text, and the colours gathered
      // so far are replaced by the defaults below.
      decoded = ReadLE32(text, pos, v);
      colors.push_back(v);
    }
  }
  if (!decoded) colors = DefaultColorPalette();
  // Puts back the fixed first entry that ColorPaletteToText leaves out.
  colors.insert(colors.begin(), 0xFF000000u);
  return colors;
}

AnsiString CustomColorsToText(const std::vector<TColorRef>& colors) {
  AnsiString text;
  // Always writes 16 entries, 128 digits: missing ones are filled with 0xFFFFFFFF and any beyond
  // the sixteenth are dropped. CustomColorsFromText accepts no other length.
  for (std::size_t i = 0; i < 16; ++i) AppendLE32(text, i < colors.size() ? colors[i] : 0xFFFFFFFFu);
  return text;
}

std::vector<TColorRef> CustomColorsFromText(const AnsiString& text) {
  std::vector<TColorRef> colors(16, 0xFFFFFFFFu);
  if (text.size() != 128) return colors;
  for (std::size_t i = 0; i < 16; ++i) {
    std::uint32_t v;
    if (!ReadLE32(text, i * 8, v)) return std::vector<TColorRef>(16, 0xFFFFFFFFu);
    colors[i] = v;
  }
  return colors;
}

// ';' separates the names in the joined list, and '?' starts an escape, so both are replaced:
// "a;b?" becomes "a?3Bb?3F".
AnsiString EscapeReloadName(const AnsiString& name) {
  AnsiString out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == ';')
      out += "?3B";
    else if (c == '?')
      out += "?3F";
    else
      out += c;
  }
  return out;
}

AnsiString UnescapeReloadName(const AnsiString& stored) {
  AnsiString out;
  out.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // A '?' that does not begin a complete "?3B" or "?3F" is kept as an ordinary character.
    if (stored[i] == '?' && i + 2 < stored.size() && stored[i + 1] == '3') {
      const char c = stored[i + 2];
      if (c == 'B' || c == 'b') {
        out += ';';
        i += 2;
        continue;
      }
      if (c == 'F' || c == 'f') {
        out += '?';
        i += 2;
        continue;
      }
    }
    out += stored[i];
  }
  return out;
}

AnsiString JoinDocsToReload(const std::vector<AnsiString>& portableNames) {
  AnsiString value;
  for (const auto& name : portableNames) {
    // Each name gets a ';' before it, the first included; SplitDocsToReload skips the empty piece
    // this leaves at the front.
    value += ';';
    value += EscapeReloadName(name);
  }
  return value;
}

std::vector<AnsiString> SplitDocsToReload(const AnsiString& value) {
  std::vector<AnsiString> names;
  std::size_t pos = 0;
  while (pos <= value.size()) {
    std::size_t end = value.find(';', pos);
    if (end == AnsiString::npos) end = value.size();
    // The text is cut before unescaping, since an unescaped name may itself contain ';'. Empty
    // pieces are dropped, so an empty name does not survive the round trip.
    if (end > pos) names.push_back(UnescapeReloadName(value.substr(pos, end - pos)));
    // After the last piece this moves pos past value.size(), which ends the loop.
    pos = end + 1;
  }
  return names;
}
