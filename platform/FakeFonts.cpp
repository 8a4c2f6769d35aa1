/*
 * Serves fonts from a list of faces and makes their tables in memory. CreateFont resolves a name
 * to a face and copies it into a TFakeFont, which works out its pixel size and horizontal scale
 * once and answers metrics, coverage and table requests from them. FontTable hands the face's
 * values to the static builders, which append their numbers through PutU16 and PutU32. Face and
 * alias names are compared after folding ASCII letters to upper case.
 */
#include "platform/FakeFonts.h"

#include <algorithm>
#include <filesystem>

#include "platform/CodePage.h"

namespace platform {

namespace {

AnsiString Upper(AnsiString s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Writes the low 16 bits, high byte first as TrueType tables need: 2048 becomes 08 00. Higher bits
// are dropped, which PutU32 relies on for its second half.
void PutU16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
  s.push_back(static_cast<char>(v & 0xFF));
}
void PutU32(std::string& s, std::uint32_t v) {
  PutU16(s, v >> 16);
  PutU16(s, v & 0xFFFF);
}

class TFakeFont : public TFont {
 public:
  // The face is copied, so the font does not depend on the backend's list after creation. LogFont
  // then reports the name of the face given, not the one requested.
  TFakeFont(const TFakeFace& face, const TLogFont& lf) : face_(face), lf_(lf) {
    lf_.FaceName = face.Name;
    metrics_.UnitsPerEm = TFakeFontBackend::kUnitsPerEm;
    metrics_.Ascent = TFakeFontBackend::kAscent;
    metrics_.Descent = TFakeFontBackend::kDescent;
    metrics_.AvgCharWidth = face.Advance;
    metrics_.Weight = lf.Weight ? lf.Weight : FW_NORMAL;
    ppem_ = PixelsPerEmForHeight(lf.Height, metrics_);
    if (lf.Width > 0) {
      TTextMetrics natural = ScaleDesignMetrics(metrics_, ppem_, 65536);
      // The scale is 16.16 fixed point, 65536 meaning unchanged: a requested width of 12 over a
      // natural 8 gives 98304, or 1.5. The lower bound of 1 prevents division by zero at tiny
      // sizes. A width of 0 or less keeps 65536.
      hscale_ = std::int64_t(lf.Width) * 65536 / std::max(1, natural.AveCharWidth);
    }
  }
  AnsiString FaceName() const override { return face_.Name; }
  const TLogFont& LogFont() const override { return lf_; }
  TTextMetrics Metrics() const override {
    TTextMetrics t = ScaleDesignMetrics(metrics_, ppem_, hscale_);
    t.Weight = lf_.Weight;
    t.Italic = lf_.Italic;
    t.Underlined = lf_.Underline;
    t.StruckOut = lf_.StrikeOut;
    t.CharSet = face_.Symbol ? SYMBOL_CHARSET : lf_.CharSet;
    // TMPF_FIXED_PITCH means the opposite of its name in the Windows API: the set bit marks
    // variable pitch, so fixed faces go without it.
    t.PitchAndFamily = static_cast<std::uint8_t>((face_.Outline ? TMPF_VECTOR | TMPF_TRUETYPE : 0) |
                                                 (face_.FixedPitch ? FF_MODERN : TMPF_FIXED_PITCH));
    return t;
  }
  int UnitsPerEm() const override { return TFakeFontBackend::kUnitsPerEm; }
  int PixelsPerEm() const override { return ppem_; }
  std::int64_t HorizontalScale() const override { return hscale_; }
  bool DesignAdvance(char32_t ch, int& advance) const override {
    // Ordinary faces leave out U+F000..U+F0FF, the symbol range, and the replacement character
    // U+FFFD. When the character is not covered, advance keeps its old value.
    bool has = face_.Symbol ? (ch >= 0xF020 && ch <= 0xF0FF)
                            : (ch >= 0x20 && ch <= 0xFFFF && !(ch >= 0xF000 && ch <= 0xF0FF) &&
                               ch != 0xFFFD);
    if (!has) return false;
    advance = face_.Advance;
    return true;
  }
  std::string FontTable(std::uint32_t tag) const override {
    // The style bits are 1 for bold and 2 for italic, so a bold italic font carries 3.
    if (tag == FontTag('h', 'e', 'a', 'd'))
      return TFakeFontBackend::BuildHead(TFakeFontBackend::kUnitsPerEm,
                                         static_cast<std::uint16_t>((lf_.Weight >= FW_BOLD ? 1 : 0) |
                                                                    (lf_.Italic ? 2 : 0)));
    // 'hhea' counts below the baseline as negative, hence -410 here, while 'OS/2' takes the same
    // descent as positive 410.
    if (tag == FontTag('h', 'h', 'e', 'a'))
      return TFakeFontBackend::BuildHhea(TFakeFontBackend::kAscent, -TFakeFontBackend::kDescent, 0);
    if (tag == FontTag('O', 'S', '/', '2'))
      return TFakeFontBackend::BuildOs2(face_.Advance, TFakeFontBackend::kAscent,
                                        TFakeFontBackend::kDescent, face_.Symbol ? 0x80000000u : 1u);
    if (tag == FontTag('c', 'm', 'a', 'p')) {
      if (face_.Symbol) return TFakeFontBackend::BuildCmap({{0xF020, 0xF0FF}}, true);
      return TFakeFontBackend::BuildCmap({{0x20, 0x7E}, {0xA0, 0x17F}, {0x2000, 0x206F}}, false);
    }
    if (tag == FontTag('n', 'a', 'm', 'e')) return TFakeFontBackend::BuildName(face_.Name);
    return {};
  }

 private:
  TFakeFace face_;
  TLogFont lf_;
  TDesignMetrics metrics_;
  int ppem_ = 16;
  std::int64_t hscale_ = 65536;
};

}  // namespace

// The fixed-pitch advance of 1229 is about 0.6 of the 2048-unit em; the others take half an em.
TFakeFontBackend::TFakeFontBackend()
    : TFakeFontBackend({{"Arial", {0, 238, 204, 161}, true, false, false, 1024},
                        {"Times New Roman", {0, 238, 204, 161}, true, false, false, 1024},
                        {"Courier New", {0, 238, 204, 161}, true, true, false, 1229},
                        {"Symbol", {2}, true, false, true, 1024}}) {}

TFakeFontBackend::TFakeFontBackend(std::vector<TFakeFace> faces, AnsiString fallback)
    : faces_(std::move(faces)), fallback_(std::move(fallback)) {}

// The first match wins. The pointer leads into faces_, so it holds only until that list changes.
const TFakeFace* TFakeFontBackend::Find(const AnsiString& name) const {
  AnsiString u = Upper(name);
  for (const auto& f : faces_)
    if (Upper(f.Name) == u) return &f;
  return nullptr;
}

// Gives one record per pair of face and character set, so the four default faces yield 4 + 4 + 4 +
// 1 = 13. A face with no character sets is not listed, yet CreateFont still finds it.
std::vector<TFontFaceInfo> TFakeFontBackend::EnumFaces() {
  std::vector<TFontFaceInfo> result;
  for (const auto& f : faces_)
    for (int cs : f.Charsets) {
      TFontFaceInfo info;
      info.Name = f.Name;
      info.Charset = cs;
      info.PitchAndFamily = static_cast<std::uint8_t>((f.Outline ? TMPF_VECTOR | TMPF_TRUETYPE : 0) |
                                                      (f.FixedPitch ? FF_MODERN : TMPF_FIXED_PITCH | FF_SWISS));
      result.push_back(info);
    }
  return result;
}

// Tries the face itself, then its alias, the fallback and finally the first face, so an alias
// never hides a listed face. An alias is followed once, not through further aliases. The result is
// nullptr only when the list is empty.
std::unique_ptr<TFont> TFakeFontBackend::CreateFont(const TLogFont& lf) {
  const TFakeFace* face = Find(lf.FaceName);
  if (!face) {
    auto it = aliases_.find(Upper(lf.FaceName));
    if (it != aliases_.end()) face = Find(it->second);
  }
  if (!face) face = Find(fallback_);
  if (!face && !faces_.empty()) face = &faces_.front();
  if (!face) return nullptr;
  ++created_;
  return std::make_unique<TFakeFont>(*face, lf);
}

// The error_code overload makes a failed lookup return false instead of throwing. The path is only
// recorded: no face is added, and the same path twice is held twice.
bool TFakeFontBackend::AddFontFile(const AnsiString& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  added_.push_back(path);
  return true;
}

bool TFakeFontBackend::RemoveFontFile(const AnsiString& path) {
  auto it = std::find(added_.begin(), added_.end(), path);
  if (it == added_.end()) return false;
  added_.erase(it);
  return true;
}

// The key is folded because CreateFont looks it up in upper case; the given name can stay as it
// is, since Find folds it. A repeated request replaces the earlier alias.
void TFakeFontBackend::SetAlias(const AnsiString& requested, const AnsiString& given) {
  aliases_[Upper(requested)] = given;
}

// The fields add up to the table's 54 bytes, with unitsPerEm at offset 18 and macStyle at 44, so
// none may be left out even when zero.
std::string TFakeFontBackend::BuildHead(int unitsPerEm, std::uint16_t macStyle) {
  std::string s;
  PutU32(s, 0x00010000);  // version
  PutU32(s, 0x00010000);  // fontRevision
  PutU32(s, 0);           // checkSumAdjustment
  PutU32(s, 0x5F0F3CF5);  // magicNumber
  PutU16(s, 0);           // flags
  PutU16(s, static_cast<std::uint32_t>(unitsPerEm));
  s.append(16, '\0');  // created, modified
  PutU16(s, 0);        // xMin, yMin, xMax, yMax
  PutU16(s, 0);
  PutU16(s, 0);
  PutU16(s, 0);
  PutU16(s, macStyle);
  PutU16(s, 8);  // lowestRecPPEM
  PutU16(s, 2);  // fontDirectionHint
  PutU16(s, 0);  // indexToLocFormat
  PutU16(s, 0);  // glyphDataFormat
  return s;
}

std::string TFakeFontBackend::BuildHhea(int ascender, int descender, int lineGap) {
  std::string s;
  PutU32(s, 0x00010000);
  PutU16(s, static_cast<std::uint16_t>(ascender));
  PutU16(s, static_cast<std::uint16_t>(descender));
  PutU16(s, static_cast<std::uint16_t>(lineGap));
  // Ten bytes are written so far; zeros fill the table to its fixed 36. A descender of -410 was
  // stored as FE 66, its two's complement.
  s.append(36 - s.size(), '\0');
  return s;
}

std::string TFakeFontBackend::BuildOs2(int avgCharWidth, int winAscent, int winDescent,
                                       std::uint32_t cpRange1) {
  std::string s;
  PutU16(s, 1);  // version
  PutU16(s, static_cast<std::uint16_t>(avgCharWidth));
  PutU16(s, 400);
  // Zeros up to offset 74 put the Windows ascent and descent, then the code page bits at 78, where
  // readers expect them.
  s.append(74 - s.size(), '\0');
  PutU16(s, static_cast<std::uint16_t>(winAscent));
  PutU16(s, static_cast<std::uint16_t>(winDescent));
  PutU32(s, cpRange1);
  PutU32(s, 0);
  return s;
}

// Segments keep the caller's order, which must be ascending for a format 4 lookup. With delta 1
// and range offset 0 the glyph is the code plus 1, modulo 65536: 0x20 gives 33, and the closing
// 0xFFFF gives 0, the missing glyph.
std::string TFakeFontBackend::BuildCmap(const std::vector<TSegment>& segments, bool symbol) {
  std::vector<TSegment> segs = segments;
  segs.push_back({0xFFFF, 0xFFFF});
  std::uint16_t segX2 = static_cast<std::uint16_t>(segs.size() * 2);
  std::string sub;
  PutU16(sub, 4);
  PutU16(sub, 0);  // length, patched below
  PutU16(sub, 0);  // language
  PutU16(sub, segX2);
  PutU16(sub, 0);  // searchRange, entrySelector, rangeShift: not used by readers here
  PutU16(sub, 0);
  PutU16(sub, 0);
  for (const auto& s : segs) PutU16(sub, s.End);
  PutU16(sub, 0);  // reservedPad
  for (const auto& s : segs) PutU16(sub, s.Start);
  for (std::size_t i = 0; i < segs.size(); ++i) PutU16(sub, 1);  // idDelta
  for (std::size_t i = 0; i < segs.size(); ++i) PutU16(sub, 0);  // idRangeOffset
  // The length is known only now: 16 bytes plus 8 per segment, so three ranges and the end segment
  // make 48.
  sub[2] = static_cast<char>((sub.size() >> 8) & 0xFF);
  sub[3] = static_cast<char>(sub.size() & 0xFF);
  std::string s;
  PutU16(s, 0);  // version
  PutU16(s, 1);  // one encoding record
  PutU16(s, 3);
  PutU16(s, symbol ? 0 : 1);
  // The subtable starts after the 4-byte header and one 8-byte record.
  PutU32(s, 12);
  return s + sub;
}

// The wide text is stored first and the 8-bit text after it. For "Arial" the platform 1 record has
// length 5 at offset 10, and the platform 3 record length 10 at offset 0. Each byte of the name
// becomes one 16-bit unit.
std::string TFakeFontBackend::BuildName(const AnsiString& family) {
  std::string wide;
  for (unsigned char c : family) PutU16(wide, c);
  std::string s;
  PutU16(s, 0);   // format
  PutU16(s, 2);   // count
  PutU16(s, 6 + 2 * 12);  // stringOffset
  // platform 1 (Mac), encoding 0, language 0, name id 1
  PutU16(s, 1);
  PutU16(s, 0);
  PutU16(s, 0);
  PutU16(s, 1);
  PutU16(s, static_cast<std::uint32_t>(family.size()));
  PutU16(s, static_cast<std::uint32_t>(wide.size()));
  // platform 3, encoding 1, language 0x409, name id 1
  PutU16(s, 3);
  PutU16(s, 1);
  PutU16(s, 0x409);
  PutU16(s, 1);
  PutU16(s, static_cast<std::uint32_t>(wide.size()));
  PutU16(s, 0);
  return s + wide + family;
}

}  // namespace platform
