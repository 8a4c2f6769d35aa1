// The font services of the system: the installed faces, fonts created from a LOGFONT-like
// description with the face actually given, their text metrics and character widths, the raw
// bytes of their TrueType tables, private font files and the font-change notification.
//
// A backend supplies them: the Qt one (platform/qt/QtFonts.h) in the programs, the fake one
// (platform/FakeFonts.h) where it is chosen explicitly (tests, benchmarks, fuzz targets, tools);
// there is no default. Metrics come from the font's design data (design units scaled to the
// requested pixels per em), never from hinted screen metrics, so that they do not change with
// the rasteriser.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

namespace platform {

// The resolution in pixels per inch that the layout works at (96 unless set; tests keep 96).
int ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int ppi);

// Weights and pitch-and-family bits.
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr std::uint8_t TMPF_FIXED_PITCH = 0x01;  // set for a variable-pitch font (sic)
inline constexpr std::uint8_t TMPF_VECTOR = 0x02;
inline constexpr std::uint8_t TMPF_TRUETYPE = 0x04;
inline constexpr std::uint8_t FF_DONTCARE = 0x00;
inline constexpr std::uint8_t FF_ROMAN = 0x10;
inline constexpr std::uint8_t FF_SWISS = 0x20;
inline constexpr std::uint8_t FF_MODERN = 0x30;
inline constexpr int LF_FACESIZE = 32;  // face names hold at most 31 characters

// A font description. Height < 0: the em height in pixels; > 0: the cell height (ascent plus
// descent); 0: a default of 12 points. Width 0: the natural width; otherwise the average
// character width wanted, which scales the font horizontally.
struct TLogFont {
  std::int32_t Height = 0;
  std::int32_t Width = 0;
  std::int32_t Escapement = 0;
  std::int32_t Orientation = 0;
  std::int32_t Weight = FW_NORMAL;
  std::uint8_t Italic = 0;
  std::uint8_t Underline = 0;
  std::uint8_t StrikeOut = 0;
  std::uint8_t CharSet = 0;
  std::uint8_t OutPrecision = 0;
  std::uint8_t ClipPrecision = 0;
  std::uint8_t Quality = 0;
  std::uint8_t PitchAndFamily = 0;
  AnsiString FaceName;  // at most LF_FACESIZE - 1 characters
};

// Text metrics of a created font, in pixels.
struct TTextMetrics {
  std::int32_t Height = 0;  // Ascent + Descent
  std::int32_t Ascent = 0;
  std::int32_t Descent = 0;
  std::int32_t InternalLeading = 0;
  std::int32_t ExternalLeading = 0;
  std::int32_t AveCharWidth = 0;
  std::int32_t MaxCharWidth = 0;
  std::int32_t Weight = 0;
  std::uint8_t Italic = 0;
  std::uint8_t Underlined = 0;
  std::uint8_t StruckOut = 0;
  std::uint8_t FirstChar = 0;
  std::uint8_t LastChar = 0;
  std::uint8_t DefaultChar = 0;
  std::uint8_t BreakChar = 0;
  std::uint8_t PitchAndFamily = 0;
  std::uint8_t CharSet = 0;
};

// One entry of the face enumeration: a face in one character set it supports.
struct TFontFaceInfo {
  AnsiString Name;
  std::int32_t Charset = 0;
  std::uint8_t PitchAndFamily = 0;  // TMPF_* bits with the FF_* family
  bool Bold = false;                // the face's regular style is bold
  bool Italic = false;
};

// A created font.
class TFont {
 public:
  virtual ~TFont() = default;
  // The face the system gave for the description (may differ from the one asked for).
  virtual AnsiString FaceName() const = 0;
  virtual const TLogFont& LogFont() const = 0;
  virtual TTextMetrics Metrics() const = 0;
  // Design units per em and the pixels per em the font was created at.
  virtual int UnitsPerEm() const = 0;
  virtual int PixelsPerEm() const = 0;
  // Design advance of a character in design units; false when the font has no glyph for it.
  virtual bool DesignAdvance(char32_t ch, int& advance) const = 0;
  // The advance widths in pixels of the 8-bit characters first..last (in the code page of the
  // font's character set), 0 where the font has no glyph. False when none could be given.
  virtual bool CharWidths(int first, int last, std::int32_t* widths) const;
  // The raw bytes of a TrueType table ('cmap', 'name', 'head', 'kern', ...); empty when the
  // font has none.
  virtual std::string FontTable(std::uint32_t tag) const = 0;
  // The character a byte of this font's character set stands for (symbol fonts: U+F000 +
  // byte when the font maps that range, else the byte itself).
  char32_t CharOfByte(std::uint8_t byte) const;
  // The advance width in pixels of a character: design advance * pixels per em / units per
  // em, scaled by the horizontal scale of a font created with a width, rounded half away from
  // zero; -1 when the font has no glyph.
  int PixelAdvance(char32_t ch) const;
  // The horizontal scale of a font created with a Width, in 1/65536.
  virtual std::int64_t HorizontalScale() const { return 65536; }
};

// What a font is selected into (a device context): the canvas implements it.
class TFontDC {
 public:
  virtual ~TFontDC() = default;
  virtual void SelectFont(const TFont& font) = 0;
};

inline constexpr std::uint32_t FontTag(char a, char b, char c, char d) {
  return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) |
         (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}

// The font services. One backend is current for the program.
class TFontBackend {
 public:
  virtual ~TFontBackend() = default;
  // Every installed outline face, once per character set it supports, the face's first
  // character set first; faces in any order.
  virtual std::vector<TFontFaceInfo> EnumFaces() = 0;
  // A font for the description; nullptr only when no font at all can be made.
  virtual std::unique_ptr<TFont> CreateFont(const TLogFont& lf) = 0;
  // Adds a font file to the program's private font table / removes it again. False when the
  // file cannot be used.
  virtual bool AddFontFile(const AnsiString& path) = 0;
  virtual bool RemoveFontFile(const AnsiString& path) = 0;
  // The font files registered in the system: path of every TrueType/OpenType file.
  virtual std::vector<AnsiString> RegisteredFontFiles() { return {}; }
};

// The current backend. Using fonts before a backend is registered ends the program.
inline TServiceSlot<TFontBackend> FontBackendSlot{"font backend", RequiredService};
inline TFontBackend& FontBackend() { return FontBackendSlot.Get(); }

// The notification that the installed fonts changed (the system's font-change broadcast).
using TFontChangeListener = std::function<void()>;
int AddFontChangeListener(TFontChangeListener listener);  // returns an id
void RemoveFontChangeListener(int id);
void BroadcastFontChange();

// Big-endian reads of font data; false when the read would leave the data.
bool ReadU16BE(const std::string& data, std::size_t offset, std::uint16_t& value);
bool ReadU32BE(const std::string& data, std::size_t offset, std::uint32_t& value);
inline bool ReadS16BE(const std::string& data, std::size_t offset, std::int16_t& value) {
  std::uint16_t v;
  if (!ReadU16BE(data, offset, v)) return false;
  value = static_cast<std::int16_t>(v);
  return true;
}

// Metrics of a face from its 'head', 'hhea' and 'OS/2' tables in design units.
struct TDesignMetrics {
  int UnitsPerEm = 0;
  int Ascent = 0;    // OS/2 usWinAscent, or hhea ascender
  int Descent = 0;   // OS/2 usWinDescent, or -hhea descender
  int LineGap = 0;   // external leading: hhea lineGap less what the Windows metrics add
  int AvgCharWidth = 0;  // OS/2 xAvgCharWidth (0 when absent)
  int Weight = FW_NORMAL;
  std::uint32_t CodePageRange1 = 0;  // OS/2 ulCodePageRange1 (0 when absent)
  std::uint16_t MacStyle = 0;
};
// False when 'head' is missing or damaged (UnitsPerEm outside 16..16384).
bool ReadDesignMetrics(const std::string& head, const std::string& hhea, const std::string& os2,
                       TDesignMetrics& result);

// Fills a font's text metrics from its design metrics at a pixels-per-em value.
TTextMetrics ScaleDesignMetrics(const TDesignMetrics& m, int ppem, std::int64_t hscale);

// The pixels per em of a description's Height for a face with those design metrics.
int PixelsPerEmForHeight(int height, const TDesignMetrics& m);

// The character sets that the OS/2 code-page bits name, in bit order.
std::vector<int> CharsetsOfCodePageRange(std::uint32_t range1);

}  // namespace platform
