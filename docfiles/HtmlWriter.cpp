/*
 * Writes a document as an HTML page and puts its pictures beside it. SaveAsWebPage renumbers the
 * notes, converts the pictures into temporary web images held by a TWebPageJob, makes that job
 * current and saves the document under the page's name; WriteHtml is the registered writer, and
 * its THtmlWriter picks the job up. The writer first finds the most frequent paragraph and
 * character formats and puts them into the style of p, then walks the paragraphs and writes only
 * what differs from that base. Notes met on the way are collected and written after the body.
 */
#include "docfiles/HtmlWriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unordered_map>
#include <unistd.h>
#include <utility>
#include <vector>

#include "docfiles/SaveSelection.h"
#include "document/Dispatcher.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/LayoutServices.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "document/PostActions.h"
#include "foundation/Content.h"
#include "foundation/Drawing.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Fonts.h"
#include "foundation/FrequencyMemList.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/Url.h"
#include "foundation/ColorReduction.h"
#include "foundation/PNG.h"
#include "platform/AtomicFile.h"
#include "platform/BitmapCanvas.h"
#include "platform/Canvas.h"
#include "platform/Fonts.h"
#include "platform/Jpeg.h"

namespace {

// The job of the save in progress, not owned; null outside a TScopedWebPageJob. THtmlWriter reads
// it once, in its constructor, so the job has to be current before the writer is made and has to
// outlive it.
TWebPageJob* currentJob = nullptr;

constexpr std::int32_t SymbolCharset = 2;
constexpr std::uint8_t ftToc = 13;

struct THtmlColor {
  std::int32_t Color;
  const char* Name;
};
// Colours are held with red in the lowest byte: 0x0000FF is red and 0xFF0000 is blue.
constexpr THtmlColor HtmlColors[16] = {
    {0x000000, "black"}, {0x008000, "green"}, {0xC0C0C0, "silver"}, {0x00FF00, "lime"},
    {0x808080, "gray"},  {0x008080, "olive"}, {0xFFFFFF, "white"},  {0x00FFFF, "yellow"},
    {0x000080, "maroon"}, {0x800000, "navy"}, {0x0000FF, "red"},    {0xFF0000, "blue"},
    {0x800080, "purple"}, {0x808000, "teal"}, {0xFF00FF, "fuchsia"}, {0xFFFF00, "aqua"},
};

struct TReservedChar {
  std::uint16_t Code;
  const char* Entity;
};
// Sorted by code, because ReservedEntity gives up at the first greater one; a new entry has to go
// in its place. 132 to 148 are the Windows-1252 positions of the quotes and the ellipsis, 8216 to
// 8222 the Unicode quotes.
constexpr TReservedChar ReservedChars[] = {
    {34, "&quot;"},   {38, "&amp;"},    {60, "&lt;"},     {62, "&gt;"},     {132, "&bdquo;"},
    {133, "&hellip;"}, {145, "&lsquo;"}, {146, "&rsquo;"}, {147, "&ldquo;"}, {148, "&rdquo;"},
    {160, "&nbsp;"},  {8216, "&lsquo;"}, {8217, "&rsquo;"}, {8220, "&ldquo;"}, {8221, "&rdquo;"},
    {8222, "&bdquo;"},
};

const char* ReservedEntity(WideChar c) {
  for (const TReservedChar& r : ReservedChars) {
    if (r.Code > c) return nullptr;
    if (r.Code == c) return r.Entity;
  }
  return nullptr;
}

const char* const AlignmentNames[4] = {"left", "center", "right", "justify"};

std::int32_t MulDiv32(std::int32_t a, std::int32_t b, std::int32_t c) {
  // Half the divisor is added away from zero before dividing: 25 x 100 / 200 is (2500 + 100) / 200
  // = 13, and -25 gives -13. The product is formed in 64 bits, so large lengths do not overflow in
  // between. A zero divisor gives -1.
  if (c == 0) return -1;
  std::int64_t p = static_cast<std::int64_t>(a) * b;
  std::int64_t q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
  return static_cast<std::int32_t>(q);
}

// Hundredths of an inch, at 1440 twips to the inch: 720 twips give 50 and so 0.5, 1000 twips give
// 69 and so 0.69.
AnsiString Inches(std::int32_t twips) { return CssNumber(MulDiv32(twips, 100, 1440) * 0.01); }
// Tenths of a point, at 20 twips to the point: 240 twips give 120 and so 12, 25 twips give 13 and
// so 1.3.
AnsiString Points(std::int32_t twips) { return CssNumber(static_cast<double>(MulDiv32(twips, 100, 200)) * 10 * 0.01); }

void AppendUtf8(const WideChar* s, std::size_t n, AnsiString& out) {
  if (n == 0) return;
  const std::size_t at = out.size();
  // A 16-bit unit needs at most three bytes in UTF-8 (a surrogate pair takes four for its two
  // units), so the string is grown once by that bound and then cut back to what was written.
  out.resize(at + 3 * n);
  const int written = WideToUtf8Buffer(s, out.data() + at, static_cast<int>(2 * n));
  out.resize(at + static_cast<std::size_t>(written));
}

TOptions* Opt() { return Options(); }

bool SmartColorsOnBackground() {
  const TOptions* o = Opt();
  // Both are needed, the option and a background colour of the page; otherwise HtmlColor leaves
  // the colours unadjusted.
  return o != nullptr && o->SmrtClrs && o->SaveAsWeb.BkClr != OptNotSet;
}

bool IsSymbolFont(std::int32_t font) {
  TFontManager* fm = FontManager();
  // An index outside the font table, or a missing font manager, counts as an ordinary font, so
  // callers need not check the index first.
  return fm != nullptr && font >= 0 && font < fm->FontCount() &&
         fm->FontTable[static_cast<std::size_t>(font)]->Charset == SymbolCharset;
}

std::int32_t FontCharset(std::int32_t font) {
  TFontManager* fm = FontManager();
  if (fm == nullptr || font < 0 || font >= fm->FontCount()) return 0;
  return fm->FontTable[static_cast<std::size_t>(font)]->Charset;
}

AnsiString FaceNameOf(std::int32_t font) {
  TFontManager* fm = FontManager();
  if (fm == nullptr || font < 0 || font >= fm->FontCount()) return AnsiString();
  return fm->FaceName(font);
}

// "&" as "&amp;": what an ASCII URL needs inside a double-quoted attribute.
AnsiString AttrAscii(const AnsiString& s) {
  AnsiString out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

// The folder part of a path (without the trailing "/"); "" for a bare name.
AnsiString FolderPart(const AnsiString& path) {
  std::size_t slash = path.rfind('/');
  return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash);
}

AnsiString NamePart(const AnsiString& path) {
  std::size_t slash = path.rfind('/');
  return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

AnsiString WithoutExtension(const AnsiString& name) {
  std::size_t dot = name.rfind('.');
  // A dot in first place does not start an extension: ".page" stays whole, "a.b.html" becomes
  // "a.b".
  return dot == AnsiString::npos || dot == 0 ? name : name.substr(0, dot);
}

// Lexical "." and ".." folding of an absolute path into its segments.
std::vector<AnsiString> PathSegments(const AnsiString& path) {
  std::vector<AnsiString> out;
  std::size_t i = 0;
  // The end of the string closes the last segment, hence "<=". "/a/./b//../c" gives "a" and "c":
  // empty and "." segments are dropped and ".." takes back "b".
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == AnsiString::npos) j = path.size();
    AnsiString seg = path.substr(i, j - i);
    if (seg == "..") {
      // A ".." above the root has nothing to take back and is ignored.
      if (!out.empty()) out.pop_back();
    } else if (!seg.empty() && seg != ".") {
      out.push_back(seg);
    }
    i = j + 1;
  }
  return out;
}

// A folder we may write pictures into: a real folder, not a link to one.
bool EnsureRealFolder(const AnsiString& folder) {
  struct stat st {};
  // lstat describes the link itself and not its target, so a link to a folder fails the test. When
  // nothing is there, one level is created; the parent has to exist.
  if (::lstat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  return ::mkdir(folder.c_str(), 0777) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Public pieces

// One character drawn in the font (size in half-points) on a white bitmap of its text extent,
// reduced to a palette. False without a canvas that keeps pixels (the recording canvases of a
// program without a drawing backend) or for an empty extent.
bool DrawSymbolCharacter(const AnsiString& face, std::int32_t charset, std::int32_t halfPoints, bool bold,
                         bool italic, std::int32_t color, WideChar c, TBitmap& out) {
  // Half-points are halved with the remainder dropped, so 25 gives 12; one point is the least, and
  // an unset size counts as 12.
  const std::int32_t points = std::max<std::int32_t>(1, halfPoints == NotSet ? 12 : halfPoints / 2);
  platform::TLogFont lf;
  // A negative height asks for the size of the letters and not of the whole cell. At 96 dots per
  // inch 12 points become 12 x 96 / 72 = 16 pixels.
  lf.Height = -platform::MulDiv(std::min<std::int32_t>(points, 1638), 96, 72);
  lf.Weight = bold ? platform::FW_BOLD : platform::FW_NORMAL;
  lf.Italic = italic ? 1 : 0;
  lf.CharSet = static_cast<std::uint8_t>(charset);
  lf.FaceName = face.substr(0, platform::LF_FACESIZE - 1);
  std::unique_ptr<platform::TFont> font = platform::FontBackend().CreateFont(lf);
  if (!font) return false;
  // The text can only be measured on a canvas that has the font selected; one pixel is enough for
  // that, and the real canvas is made once the extent is known.
  std::unique_ptr<platform::TCanvas> probe = platform::CreateMemoryCanvas(1, 1);
  if (!probe) return false;
  probe->SelectFont(*font);
  WideString text(1, c);
  platform::TSize extent = probe->TextExtent(text);
  // A face that stands in for a symbol font may lack the private-use characters: its own
  // character of that byte then.
  if (extent.cx <= 0 && c >= 0xF000 && c <= 0xF0FF) {
    text[0] = static_cast<WideChar>(c & 0xFF);
    extent = probe->TextExtent(text);
  }
  // An empty extent leaves nothing to draw, and the upper bound keeps a huge font size from asking
  // for a huge bitmap.
  if (extent.cx <= 0 || extent.cy <= 0 || extent.cx > 4096 || extent.cy > 4096) return false;
  std::unique_ptr<platform::TCanvas> canvas = platform::CreateMemoryCanvas(extent.cx, extent.cy);
  // A canvas that does not report the size asked for keeps no usable pixels.
  if (!canvas || canvas->Width() != extent.cx || canvas->Height() != extent.cy) return false;
  canvas->FillSolidRect(TRect{0, 0, extent.cx, extent.cy}, 0xFFFFFF);
  canvas->SelectFont(*font);
  canvas->SetBkMode(platform::TBkMode::Transparent);
  // An unset or automatic colour is drawn black.
  canvas->SetTextColor(color != NotSet && color != AutoColor ? static_cast<TColorRef>(color) & 0xFFFFFF : 0);
  canvas->TextOut(0, 0, text);
  TBitmap bitmap;
  if (!platform::CanvasToBitmap(*canvas, bitmap)) return false;
  ReduceBitmapToPalette(bitmap);
  // The result is handed over only at the end, so a failure leaves the caller's bitmap as it was.
  out = std::move(bitmap);
  return true;
}

TWebPageJob* CurrentWebPageJob() { return currentJob; }
// Scopes can nest: each remembers the job it found and the destructor puts it back, so they have
// to end in the reverse order of their start.
TScopedWebPageJob::TScopedWebPageJob(TWebPageJob& job) : previous_(currentJob) { currentJob = &job; }
TScopedWebPageJob::~TScopedWebPageJob() { currentJob = previous_; }

AnsiString ColorToHtml(std::int32_t color) {
  // Only an exact match gets a name. Another colour is written red first, from the lowest byte up:
  // 0x336699 becomes "#996633".
  for (const THtmlColor& c : HtmlColors)
    if (c.Color == color) return c.Name;
  static const char* hex = "0123456789abcdef";
  AnsiString out = "#";
  for (int shift : {0, 8, 16}) {
    const int b = (color >> shift) & 0xFF;
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

std::int32_t HtmlColor(std::int32_t color) {
  // The automatic colour becomes black before the adjustment, so on a dark background it is
  // adapted like a colour that was set.
  if (color == AutoColor) color = 0;
  if (SmartColorsOnBackground())
    return static_cast<std::int32_t>(AdjustColorToBackground(static_cast<TColorRef>(color),
                                                             static_cast<TColorRef>(Opt()->SaveAsWeb.BkClr)));
  return color;
}

// At 96 pixels to the inch 1440 twips are 96 pixels and 100 twips 7 (6.67 rounded).
std::int32_t TwipsToWebPixels(std::int32_t twips) { return MulDiv32(96, twips, 1440); }

AnsiString CssNumber(double value) {
  char buf[64];
  // to_chars takes no notice of the locale, so the decimal sign stays a point, as CSS demands.
  // Fifteen digits hide the rounding error of products such as 69 * 0.01, and no trailing zeros
  // are written: 12.0 gives "12".
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  return AnsiString(buf, r.ptr);
}

AnsiString CssFontFamily(const AnsiString& faceName8bit) {
  const AnsiString utf8 = WideToUtf8(AnsiToWide(faceName8bit));
  // Plain words: letters, digits and hyphens, a letter first, single spaces between.
  bool plain = !utf8.empty();
  bool wordStart = true;
  for (std::size_t i = 0; i < utf8.size() && plain; ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == ' ') {
      // A space is refused at the start, after another space and at the end. "Times New Roman"
      // passes as plain words; "Arial 2" does not, because a digit cannot start a word, and is
      // quoted.
      plain = !wordStart && i + 1 < utf8.size();
      wordStart = true;
    } else if (c >= 0x80 || std::isalpha(c) || (!wordStart && (std::isdigit(c) || c == '-'))) {
      wordStart = false;
    } else {
      plain = false;
    }
  }
  if (plain) return utf8;
  static const char* hex = "0123456789abcdef";
  // Single quotes, because the result also goes into a style attribute that is itself in double
  // quotes.
  AnsiString out = "'";
  for (unsigned char c : utf8) {
    if (c >= 0x80 || std::isalnum(c) || c == ' ' || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '\\';
      // A CSS escape is a backslash and hex digits, closed by a space so that a following letter
      // or digit is not read as part of it: an apostrophe becomes "\27 ". Quotes and angle
      // brackets in a font name thus end neither the string nor the element around it.
      if (c >= 16) out += hex[c >> 4];
      out += hex[c & 15];
      out += ' ';
    }
  }
  out += '\'';
  return out;
}

namespace {

// UTF-8 of the text with some units replaced: entityOf(text, i) gives the replacement of unit
// i (possibly empty), or nullptr to keep it.
template <typename EntityOf>
AnsiString EscapedUtf8(const WideString& text, EntityOf entityOf) {
  AnsiString out;
  out.reserve(text.size() + 16);
  const std::size_t n = text.size();
  // Start of the units not yet written. They are converted a whole run at a time, so the two
  // halves of a surrogate pair reach the converter together.
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char* entity = entityOf(text, i);
    if (entity == nullptr) continue;
    AppendUtf8(text.data() + runStart, i - runStart, out);
    out += entity;
    runStart = i + 1;
  }
  AppendUtf8(text.data() + runStart, n - runStart, out);
  return out;
}

}  // namespace

AnsiString HtmlText(const WideString& text) {
  return EscapedUtf8(text, [](const WideString& t, std::size_t i) -> const char* {
    const WideChar c = t[i];
    // Browsers fold a run of spaces into one. Each space followed by another becomes "&nbsp;" and
    // the last stays ordinary, so the width is kept and the line can still break there: two spaces
    // give "&nbsp; ".
    if (c == ' ') return i + 1 < t.size() && t[i + 1] == ' ' ? "&nbsp;" : nullptr;
    if (c < 0x20) return "";  // control characters do not belong in a page
    return ReservedEntity(c);
  });
}

AnsiString HtmlAttribute(const WideString& text) {
  return EscapedUtf8(text, [](const WideString& t, std::size_t i) -> const char* {
    const WideChar c = t[i];
    // Unlike HtmlText this keeps spaces, tabs and line feeds as they are and leaves typographic
    // quotes to UTF-8; other control characters are dropped.
    return c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;"
           : (c < 0x20 && c != '\t' && c != '\n') ? "" : nullptr;
  });
}

AnsiString UrlEscape(const AnsiString& utf8, bool path) {
  static const char* hex = "0123456789ABCDEF";
  AnsiString out;
  out.reserve(utf8.size());
  for (unsigned char c : utf8) {
    // Backslashes of Windows paths become slashes before the test, so they are not escaped.
    if (c == '\\') c = '/';
    // With path set, the signs that have a meaning in a URL are escaped too, so that a file named
    // "a#b.png" becomes "a%23b.png" and not a link to a place in "a". Without it they stay, and
    // "%" escapes already in an address are not escaped again.
    const bool keep = std::isalnum(c) || std::strchr("-._~/:@!$&'()*+,=", c) != nullptr ||
                      (!path && std::strchr("%#?;[]", c) != nullptr);
    // strchr also finds the terminating zero, so a NUL byte would pass the lists above; it is sent
    // to the escape branch here.
    if (keep && c != 0) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

AnsiString ParFormatToCss(const TParFormat& f, bool asAttribute) {
  AnsiString css;
  if (f.FirstIndent != NotSet) css += "text-indent:" + Inches(f.FirstIndent) + "in;";
  if (f.LeftIndent != NotSet) css += "margin-left:" + Inches(f.LeftIndent) + "in;";
  if (f.LineSpacing != NotSet) {
    // With a line rule the spacing counts in 240ths of a line: 360 gives 1.5. Without one a
    // negative value is a fixed height, -240 giving 12pt, and a positive one is written as a plain
    // single line.
    if (f.LineRule != 0 && f.LineRule != NotSet) {
      css += "line-height:" + CssNumber(f.LineSpacing / 240.0) + ";";
    } else if (f.LineSpacing < 0) {
      css += "line-height:" + Points(-f.LineSpacing) + "pt;";
    } else {
      css += "line-height:1;";
    }
  }
  if (f.RightIndent != NotSet) css += "margin-right:" + Inches(f.RightIndent) + "in;";
  if (f.Alignment != NotSet && f.Alignment >= 0 && f.Alignment <= 3)
    css += AnsiString("text-align:") + AlignmentNames[f.Alignment] + ";";
  if (f.PageBreakBefore != NotSet)
    css += f.PageBreakBefore == 0 ? "page-break-before: auto;" : "page-break-before: always;";
  if (f.SpaceBefore != NotSet) css += "margin-top:" + Points(f.SpaceBefore) + "pt;";
  if (f.SpaceAfter != NotSet) css += "margin-bottom:" + Points(f.SpaceAfter) + "pt;";
  if (!asAttribute || css.empty()) return css;
  // Each declaration ends in ";", so the last one can be turned into the closing quote. An empty
  // style returns above and gives no attribute.
  css.back() = '"';
  return "style=\"" + css;
}

void CharFormatToCss(const TCharFormat& format, bool cssOnly, std::int32_t baseFontSize, AnsiString& open,
                     AnsiString& close) {
  // Worked on in a copy, because shadow and relief have no counterpart here and are first mapped
  // to other fields. A shadow is written as bold; a shadow switched off sets bold to normal only
  // if bold itself is unset.
  TCharFormat f = format;
  if (f.Shadow == 1) f.Bold = 1;
  else if (f.Shadow == 0 && f.Bold == NotSet) f.Bold = 0;
  if (f.Emboss == 1 || f.Engrave == 1) f.TextColor = AutoColor;
  AnsiString css;
  if (f.Font != NotSet) {
    const AnsiString face = FaceNameOf(f.Font);
    if (!face.empty()) css += "font-family:" + CssFontFamily(face) + ";";
  }
  if (f.FontSize != NotSet) css += "font-size:" + CssNumber(f.FontSize * 0.5) + "pt;";
  // Switching a property off needs CSS, since no tag undoes an outer one. Switching it on is left
  // to the b and i tags further down, except with cssOnly, where there are no tags.
  if (f.Bold != NotSet) {
    if (f.Bold == 0) css += "font-weight:normal;";
    else if (cssOnly) css += "font-weight:bold;";
  }
  if (f.Italic != NotSet) {
    if (f.Italic == 0) css += "font-style:normal;";
    else if (cssOnly) css += "font-style:italic;";
  }
  if (f.SmallCaps != NotSet) css += f.SmallCaps == 0 ? "font-variant:normal;" : "font-variant:small-caps;";
  if (f.AllCaps != NotSet) css += f.AllCaps == 0 ? "text-transform:none;" : "text-transform:uppercase;";
  if (f.TextColor != NotSet) css += "color:" + ColorToHtml(HtmlColor(f.TextColor)) + ";";
  if (f.Highlight != NotSet) {
    AnsiString bg;
    // "No highlight" has to paint over an outer highlight, so it takes the colour of the page, or
    // white when the page has none. The page colour is not sent through HtmlColor, as it is the
    // background the others adapt to.
    if (f.Highlight == NoHighlight) {
      const TOptions* o = Opt();
      bg = o != nullptr && o->SaveAsWeb.BkClr != OptNotSet ? ColorToHtml(o->SaveAsWeb.BkClr) : AnsiString("white");
    } else {
      bg = ColorToHtml(HtmlColor(f.Highlight));
    }
    css += "background:" + bg + ";";
  }
  // Raised and lowered text gets its tags below; here only the return to the baseline is written,
  // unless the caller wants pure CSS.
  if (f.SuperSub != NotSet && (cssOnly || f.SuperSub == 0))
    css += AnsiString("vertical-align:") + (f.SuperSub == 0 ? "baseline;" : f.SuperSub == 1 ? "super;" : "sub;");
  if (f.CharSpacing != NotSet) css += "letter-spacing:" + Points(f.CharSpacing) + "pt;";
  if (f.VertOffset != NotSet) {
    if (f.VertOffset == 0) css += "vertical-align:baseline;";
    else if (cssOnly) css += "vertical-align:" + std::to_string(TwipsToWebPixels(f.VertOffset)) + "px;";
  }
  // The last ";" goes, as the text is followed by a quote or, in the style element, by a brace.
  if (!css.empty()) css.pop_back();
  if (cssOnly) {
    open = css;
    close.clear();
    return;
  }
  open.clear();
  close.clear();
  if (!css.empty()) {
    open = "<font style=\"" + css + "\">";
    close = "</font>";
  }
  // The end tag is put in front of those already collected, so close undoes open in reverse:
  // "<b><i>" goes with "</i></b>".
  auto add = [&](const char* tag) {
    open += '<';
    open += tag;
    open += '>';
    close = AnsiString("</") + tag + ">" + close;
  };
  auto set = [](std::int32_t v) { return v != NotSet && v != 0; };
  if (set(f.Bold)) add("b");
  if (set(f.Italic)) add("i");
  if (set(f.Strike)) add("s");
  if (set(f.DoubleStrike)) add("s");
  if (set(f.Underline)) add("u");
  // The raised text is written at 80 percent of its size. When the size is unset, the base size is
  // taken: 24 half-points give 24 x 0.8 x 0.5 = 9.6pt.
  if (f.SuperSub == 1 || f.SuperSub == 2) {
    add(f.SuperSub == 1 ? "sup" : "sub");
    const std::int32_t s = f.FontSize != NotSet ? f.FontSize : baseFontSize;
    open += "<font style=\"font-size:" + CssNumber(s * 0.8 * 0.5) + "pt;\">";
    close = "</font>" + close;
  }
  // The distance of a free offset is lost in this form; only its direction is kept.
  if (set(f.VertOffset)) add(f.VertOffset > 0 ? "sup" : "sub");
}

AnsiString ResolveLinkTarget(const AnsiString& target, const AnsiString& documentFolder, const AnsiString& pageFolder) {
  if (target.empty()) return target;
  if (LooksLikeUrl(target)) {
    const bool www = target.size() >= 3 && std::tolower(static_cast<unsigned char>(target[0])) == 'w' &&
                     std::tolower(static_cast<unsigned char>(target[1])) == 'w' &&
                     std::tolower(static_cast<unsigned char>(target[2])) == 'w';
    return StartsWithSchemeOrWww(target) && !www ? target : "http://" + target;
  }
  // A place in the page itself stays as it is; made relative, it would name a file.
  if (target[0] == '#') return target;
  AnsiString path = target;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path[0] != '/') path = documentFolder + "/" + path;
  const std::vector<AnsiString> to = PathSegments(path);
  // Both sides are compared as folded segments. From page folder /home/u/web the target
  // "pics\a.html" of a document in /home/u/docs shares "home" and "u", so it becomes
  // "../docs/pics/a.html".
  const std::vector<AnsiString> from = PathSegments(pageFolder.empty() ? AnsiString("/") : pageFolder);
  std::size_t common = 0;
  while (common < to.size() && common < from.size() && to[common] == from[common]) ++common;
  AnsiString out;
  for (std::size_t i = common; i < from.size(); ++i) out += "../";
  for (std::size_t i = common; i < to.size(); ++i) {
    out += to[i];
    if (i + 1 < to.size()) out += '/';
  }
  // The target is the page's own folder: an empty address would mean the page.
  if (out.empty()) out = "./";
  // A first segment with ":" would read as a scheme ("javascript:").
  const std::size_t slash = out.find('/');
  if (out.substr(0, slash).find(':') != AnsiString::npos) out = "./" + out;
  return out;
}

// ---------------------------------------------------------------------------------------------
// Image descriptions

TImageInfo::TImageInfo(const TSavedPicture& picture, const AnsiString& outputFileName)
    : OutputFileName(outputFileName),
      WidthTwips(picture.WidthTwips),
      HeightTwips(picture.HeightTwips),
      ScaleX(picture.ScaleX),
      ScaleY(picture.ScaleY),
      picture_(picture) {}

TImageInfo::~TImageInfo() {
  // The object owns its temporary files, including those of formats that were tried and not
  // chosen. An emptied name marks a file already removed by WritePicture.
  for (const AnsiString& f : TempFiles)
    if (!f.empty()) ::unlink(f.c_str());
}

namespace {

const char* WebImageExtensionOf(int format) {
  return format == TImageInfo::fmtGif ? ".gif" : format == TImageInfo::fmtPng ? ".png" : ".jpg";
}

// 256 when the PNG picture has 8 bits a pixel or fewer, or at most 256 colours; else 0xFFFFFF.
std::int32_t PngColourCount(const AnsiString& png) {
  // Bytes 24 and 25 of a PNG file are the bit depth and the colour type of its header. A palette
  // picture of 8 bits has 8 x 1 bits a pixel and is settled at once; RGB has 8 x 3 = 24 and its
  // pixels have to be counted.
  if (png.size() >= 26) {
    const auto depth = static_cast<unsigned char>(png[24]), type = static_cast<unsigned char>(png[25]);
    const int channels = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
    if (depth * channels <= 8) return 256;
  }
  TPNGImage image;
  if (!image.LoadFromMemory(png.data(), png.size()) || image.Empty()) return 0xFFFFFF;
  std::unordered_map<std::uint32_t, bool> seen;
  for (std::int32_t y = 0; y < image.Height(); ++y)
    for (std::int32_t x = 0; x < image.Width(); ++x) {
      seen.emplace(image.PixelColor(x, y), true);
      // Stops at the 257th colour, so a photograph is given up after a few pixels and not read to
      // its end.
      if (seen.size() > 256) return 0xFFFFFF;
    }
  return 256;
}

}  // namespace

bool TImageInfo::WriteTemporaryFile(int format) {
  // Each format is made once; a later call finds the file and its size still there.
  if (!TempFiles[format].empty()) return true;
  AnsiString bytes;
  if (format == fmtPng) {
    bytes = picture_.Png;
    // The colour count is set only here, so the GIF decision in ChooseFormat needs the PNG to have
    // been tried first.
    if (!bytes.empty()) ColourCount = PngColourCount(bytes);
  } else if (format == fmtGif) {
    bytes = PictureFileBytes(picture_, ptGif);
  } else if (!picture_.Jpeg.empty()) {
    // A JPEG the picture already has is passed on byte for byte, without the loss of a second
    // encoding. Otherwise it is encoded from the PNG with quality 70.
    bytes = picture_.Jpeg;
  } else if (!picture_.Png.empty()) {
    TPNGImage image;
    std::vector<std::uint8_t> jpeg;
    if (image.LoadFromMemory(picture_.Png.data(), picture_.Png.size()) && !image.Empty() && EncodeJpeg(image, 70, jpeg))
      bytes.assign(jpeg.begin(), jpeg.end());
  }
  if (bytes.empty()) return false;
  AnsiString temp = MakeTempFileName(WebImageExtensionOf(format));
  if (platform::WriteFileAtomically(temp, bytes) != 0) return false;
  // Name and size are recorded only after the file is complete, so a failed write can be tried
  // again and is never chosen.
  TempFiles[format] = temp;
  tempSizes_[format] = bytes.size();
  return true;
}

bool TImageInfo::ChooseFormat(int format) {
  const bool havePng = !picture_.Png.empty();
  const bool haveJpeg = !picture_.Jpeg.empty();
  int chosen = format;
  // All three formats are written and the smallest file wins; on equal sizes the earlier of PNG,
  // GIF and JPEG stays.
  if (format == fmtSmallest) {
    chosen = -1;
    if (WriteTemporaryFile(fmtPng)) chosen = fmtPng;
    // GIF holds at most 256 colours, so it competes only when the PNG has shown that no more are
    // used. A picture without a PNG has no count and gets no GIF here.
    const bool gif = WriteTemporaryFile(fmtGif) && ColourCount != NotSet && ColourCount <= 256;
    if (gif && (chosen < 0 || tempSizes_[fmtGif] < tempSizes_[chosen])) chosen = fmtGif;
    if (WriteTemporaryFile(fmtJpeg) && (chosen < 0 || tempSizes_[fmtJpeg] < tempSizes_[chosen])) chosen = fmtJpeg;
    if (chosen < 0) return false;
  } else {
    // A wanted format the picture cannot give falls to one it holds: GIF to the JPEG if that is
    // all there is, else to PNG, and JPEG and PNG to each other. A PNG is therefore turned into a
    // JPEG only in the search for the smallest file. With neither present the write below fails.
    if (chosen == fmtGif && !WriteTemporaryFile(fmtGif)) chosen = haveJpeg && !havePng ? fmtJpeg : fmtPng;
    if (chosen == fmtJpeg && !haveJpeg) chosen = fmtPng;
    if (chosen == fmtPng && !havePng) chosen = fmtJpeg;
    if (!WriteTemporaryFile(chosen)) return false;
  }
  Format = chosen;
  OutputFileName = WithoutExtension(OutputFileName) + WebImageExtensionOf(chosen);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The writer

namespace {

// Writes one page and is then thrown away. The state that matters is the pair current_ and
// markupOpen_: current_ is the character format at the place reached, and the open tags stand for
// it as a difference from baseCharFormat_. Code that changes current_ closes the markup first, or
// puts current_ back after opening markup for something in between.
class THtmlWriter {
 public:
  explicit THtmlWriter(TSaveContext& ctx) : ctx_(ctx), doc_(ctx.Doc), job_(CurrentWebPageJob()) {}
  int Write();

 private:
  // Output.
  void Bytes(const AnsiString& s) {
    if (!s.empty()) ctx_.WriteOutputBlock(s.data(), static_cast<std::int32_t>(s.size()));
  }
  void Text(const WideString& w) { Bytes(HtmlText(w)); }

  // Page.
  void ChooseBaseFormats();
  void WriteHead();
  void CopyBackgroundPicture();
  AnsiString PicturePath(const AnsiString& fileName) const {
    return picturesFolder_.empty() ? fileName : picturesFolder_ + "/" + fileName;
  }
  // The place in the file system; PicturePath gives the same file as seen from the page.
  AnsiString PictureFileOnDisk(const AnsiString& fileName) const {
    return pageFolder_ + "/" + (picturesFolder_.empty() ? AnsiString() : picturesFolder_ + "/") + fileName;
  }

  // Body.
  void WriteBody();
  void StartParagraph(std::int32_t index);
  void WriteParagraph(std::int32_t index, bool rangeEnd);
  void WriteExtent(const TContentTag& tag, std::int32_t par, std::int32_t offset);
  void WriteLinkStart(TField& field);
  // The note's link back to its reference, opened at its number (a mark or the number alone).
  void WriteNoteBackLinkStart(std::int32_t par, std::int32_t offset);
  void WriteTab(TPar& par, std::int32_t charIndex, std::uint8_t tabInfo);
  // A symbol-font character as an image beside the page; the src of its img element, or ""
  // when it cannot be drawn (no canvas that keeps pixels).
  AnsiString SymbolImageSource(const TCharFormat& format, WideChar c);
  AnsiString MakeSymbolImage(const TCharFormat& format, WideChar c);
  void WriteSymbolChar(WideChar c);
  void WritePicture(std::int32_t handle, bool object);
  void OpenMarkup();
  void CloseMarkup() {
    if (markupOpen_) {
      Bytes(markupClose_);
      markupClose_.clear();
      markupOpen_ = false;
    }
  }
  bool FormatHasSymbolFont(std::int32_t par, std::int32_t offset) {
    TCharFormat f;
    TPar* p = doc_.Par(par);
    if (p == nullptr) return false;
    doc_.GetCharFormatAtOffset(*p, offset, f);
    return IsSymbolFont(f.Font);
  }
  static const char* KindWord(const TField& noteText) { return noteText.IsEndnote ? "end" : "foot"; }
  // The place from 1 in the list, which is also the number in the anchors "_footnote1" and
  // "_footnoteref1". It is 0 for a note whose reference has not been written, since WriteExtent
  // fills the lists in the order of the references.
  int NotePosition(const TField* noteText) const {
    const auto& list = noteText->IsEndnote ? endnotes_ : footnotes_;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i] == noteText) return static_cast<int>(i) + 1;
    return 0;
  }

  TSaveContext& ctx_;
  TDoc& doc_;
  // Null when no job is current; the page is then written without title, pictures and background
  // picture.
  TWebPageJob* job_;
  AnsiString pageFolder_, pageName_, picturesFolder_, documentFolder_;
  TParFormat baseParFormat_ = DefaultParFormat;
  TCharFormat baseCharFormat_ = DefaultCharFormat;
  AnsiString baseCss_;
  // The paragraph written before, or NotSet at the start of the page.
  std::int32_t lastParagraph_ = NotSet;
  std::int32_t endParagraph_ = 0;

  // The document's format at the place reached, in full and not reduced by the base.
  TCharFormat current_ = DefaultCharFormat;
  AnsiString markupClose_;
  bool markupOpen_ = false;
  bool paragraphOpen_ = false;  // a p element (or the notes' rule paragraph) waits for its end tag
  bool inLink_ = false, inToc_ = false, notesPass_ = false;
  TField* symbolField_ = nullptr;
  // Decides how 8-bit text is read. A symbol font leaves it alone, so ordinary text after a symbol
  // keeps its code page.
  int codePage_ = 1252;
  // The notes in the order of their references; not owned.
  std::vector<TField*> footnotes_, endnotes_;
  TField* currentNote_ = nullptr;
  // noteLinkWritten_ is cleared for each note, so that a number met a second time in it does not
  // link back again.
  bool inNoteMark_ = false, noteLinkWritten_ = false;
  std::int32_t currentNoteFirstPar_ = -1;
  TCharFormat linkSaved_ = DefaultCharFormat;
  // The list label written in front of the paragraph being written, and its characters.
  TPar* label_ = nullptr;
  std::int32_t labelChars_ = 0;
  // Symbol-font characters already drawn as images.
  struct TSymbolGlyph {
    TCharFormat CharFormat;
    WideChar Char = 0;
    AnsiString FileName;  // relative to the page; "" when it could not be drawn
  };
  std::vector<TSymbolGlyph> symbolGlyphs_;
  std::unordered_map<std::string, std::size_t> glyphIndex_;  // key format and character
  std::uint32_t glyphCounter_ = 0;
};

int THtmlWriter::Write() {
  // The notes' numbers and the tabs' widths come from the layout, so it is finished before
  // anything is written.
  ReformatServices().CompletePagination(doc_);
  const TOptions* o = Opt();
  const AnsiString page = doc_.FileName;
  pageFolder_ = FolderPart(page);
  if (pageFolder_.empty()) pageFolder_ = GetCurrentFolder();
  pageName_ = WithoutExtension(NamePart(page));
  // Relative links in the document count from the document's own folder, not from the page's; the
  // original name gives it, as doc_.FileName holds the name of the page during the save.
  documentFolder_ = FolderPart(ctx_.Options.OriginalFileName.empty() ? page : ctx_.Options.OriginalFileName);
  if (documentFolder_.empty()) documentFolder_ = pageFolder_;
  try {
    if (o != nullptr && o->SaveAsWeb.SepFldr) {
      picturesFolder_ = pageName_ + "_files";
      // The folder is made only when something is known to go into it. Images of symbols are not
      // known yet; MakeSymbolImage makes the folder for them.
      if ((job_ != nullptr && job_->ImageCount > 0) || !o->SaveAsWeb.BkImg.empty())
        EnsureRealFolder(pageFolder_ + "/" + picturesFolder_);
    }
    // Has to come before the head, which carries the style found here, and before the body, which
    // is written as differences from it.
    ChooseBaseFormats();
    Bytes("<html>\r\n\r\n");
    WriteHead();
    Bytes("<body");
    if (o != nullptr && o->SaveAsWeb.BkClr != OptNotSet) Bytes(" bgcolor=" + ColorToHtml(o->SaveAsWeb.BkClr));
    if (o != nullptr && !o->SaveAsWeb.BkImg.empty()) {
      CopyBackgroundPicture();
      // A picture that could not be loaded or copied gets no reference to nothing.
      const AnsiString bg = job_ != nullptr ? job_->BackgroundFile : AnsiString();
      if (!bg.empty()) Bytes(" background=\"" + AttrAscii(UrlEscape(PicturePath(bg), true)) + "\"");
    }
    Bytes(">\r\n");
    const bool clip = job_ != nullptr && job_->ForClipboard;
    // These two comments mark the part to be pasted, as the HTML clipboard format expects.
    if (clip) Bytes("<!--StartFragment-->\r\n\r\n");
    WriteBody();
    if (clip) Bytes("\r\n<!--EndFragment-->\r\n");
    Bytes("</body>\r\n\r\n</html>");
    if (ctx_.ToFile()) ctx_.FlushOutput();
  } catch (...) {
    // Whatever is thrown while writing ends here and becomes a result code.
    return srNotSaved;
  }
  return srSaved;
}

void THtmlWriter::WriteHead() {
  Bytes("<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
        "<meta name=Generator content=\"Quorvell Word Processor 1.6.5.10, https://quorvell.example/\">\r\n");
  if (job_ != nullptr) {
    if (!job_->Title.empty()) Bytes("<title>" + HtmlText(job_->Title) + "</title>\r\n");
    if (!job_->Author.empty()) Bytes("<meta name=\"Author\" content=\"" + HtmlAttribute(job_->Author) + "\">\r\n");
    if (!job_->Keywords.empty())
      Bytes("<meta name=\"keywords\" content=\"" + HtmlAttribute(job_->Keywords) + "\">\r\n");
  }
  // This one rule gives every paragraph the base formats, so a paragraph in the usual format needs
  // no style of its own.
  if (!baseCss_.empty()) Bytes("<style>p{" + baseCss_ + "}</style>\r\n");
  Bytes("</head>\r\n\r\n");
}

void THtmlWriter::CopyBackgroundPicture() {
  // The picture file is loaded as a picture of a document of its own and written in the image
  // format of the options, as the pictures of the page are.
  const TOptions* o = Opt();
  if (o == nullptr || job_ == nullptr) return;
  // The document only lends its picture code and goes at the end of the function, as do the
  // temporary files of info.
  TDoc holder(true);
  TDocPicture* picture = holder.InsertPictureFile(o->SaveAsWeb.BkImg, pftDetect, 1);
  if (picture == nullptr) return;
  TSavedPicture saved;
  if (!SaveServices().DescribePicture(holder, holder.ObjectHandles.HandleOf(picture), saved)) return;
  TImageInfo info(saved, o->SaveAsWeb.BkImg);
  if (!info.ChooseFormat(o->SaveAsWeb.DefImgFmt)) return;
  const AnsiString& temp = info.TempFiles[info.Format];
  const std::size_t dot = temp.rfind('.');
  const AnsiString name = pageName_ + "_background" + (dot == AnsiString::npos ? AnsiString() : temp.substr(dot));
  std::string data;
  // The name is stored only when the copy is in place; an empty name tells Write to leave the
  // attribute out.
  if (platform::ReadWholeFile(temp, MaxPictureFileSize, data) == 0 && WriteFileReplacing(PictureFileOnDisk(name), data))
    job_->BackgroundFile = name;
}

void THtmlWriter::ChooseBaseFormats() {
  // Both lists count equal formats byte by byte: a paragraph format weighs one for each paragraph,
  // a character format one for each character set in it.
  TFrequencyMemList pars(sizeof(TParFormat));
  TFrequencyMemList chars(sizeof(TCharFormat));
  const TDocRange& r = ctx_.Options.Range;
  endParagraph_ = std::min(r.End.Par, doc_.ParCount() - 1);
  for (std::int32_t i = r.Start.Par; i <= endParagraph_; ++i) {
    TPar* p = doc_.Par(i);
    if (p == nullptr) continue;
    pars.Add(&p->Format, 1);
    // Each paragraph starts from the default format, and its tags build up the running one. The
    // characters counted in pending belong to the format before a tag, so they are booked before
    // the tag is applied.
    TCharFormat running = DefaultCharFormat;
    std::int32_t pending = 0;
    for (TContentCursor c(p->Content); !c.AtEnd(); c.Next()) {
      if (c.IsText()) {
        pending += c.RunLength();
      } else if (c.IsCharacterTag()) {
        pending += 1;
      } else if (c.IsAttributeTag()) {
        if (pending > 0) chars.Add(&running, pending);
        pending = 0;
        // One face can stand in the font table more than once. Such a change of entry is passed
        // over, so the text is not split between two formats that look alike.
        if (c.Code() == cfFont && running.Font != NotSet && c.Value() != NotSet &&
            FaceNameOf(running.Font) == FaceNameOf(c.Value()))
          continue;
        c.ApplyTo(running);
      }
    }
    if (pending > 0) chars.Add(&running, pending);
  }
  if (!pars.Items.empty()) std::memcpy(&baseParFormat_, pars.Items[static_cast<std::size_t>(pars.MaxIndex)].data(), sizeof(TParFormat));
  if (baseParFormat_.SpaceBefore == -20) baseParFormat_.SpaceBefore = 0;
  if (baseParFormat_.SpaceAfter == -20) baseParFormat_.SpaceAfter = 0;
  TParFormat pf = baseParFormat_;
  ReduceParFormat(pf, DefaultParFormat);
  // Spaces equal to the default were reduced to "unset", but browsers give p margins of their own,
  // so both are always written out.
  if (pf.SpaceBefore == NotSet) pf.SpaceBefore = baseParFormat_.SpaceBefore;
  if (pf.SpaceAfter == NotSet) pf.SpaceAfter = baseParFormat_.SpaceAfter;
  baseCss_ = ParFormatToCss(pf, false);

  if (!chars.Items.empty())
    std::memcpy(&baseCharFormat_, chars.Items[static_cast<std::size_t>(chars.MaxIndex)].data(), sizeof(TCharFormat));
  // Lines through or under the text cannot be taken off again by an inner element, and
  // CharFormatToCss has no way to write them as off. The base therefore never has them, and text
  // that does gets its own tags.
  for (std::int32_t* v : {&baseCharFormat_.Strike, &baseCharFormat_.DoubleStrike, &baseCharFormat_.Underline})
    if (*v > 0) *v = 0;
  TCharFormat cf = baseCharFormat_;
  ReduceCharFormat(cf, DefaultCharFormat);
  // The browser's default font and size are not the document's, so these two are stated even when
  // they equal the default.
  if (cf.Font == NotSet) cf.Font = DefaultCharFormat.Font;
  if (cf.FontSize == NotSet) cf.FontSize = DefaultCharFormat.FontSize;
  // On a coloured background the default text colour may have to be adapted as well, so it is
  // written out for HtmlColor to change.
  if (cf.TextColor == NotSet && SmartColorsOnBackground()) cf.TextColor = baseCharFormat_.TextColor;
  AnsiString css, unused;
  CharFormatToCss(cf, true, baseCharFormat_.FontSize, css, unused);
  baseCss_ += css;
}

void THtmlWriter::OpenMarkup() {
  TCharFormat f = current_;
  // Fields equal to the base become unset and give no markup; they come from the style of p.
  ReduceCharFormat(f, baseCharFormat_);
  if (inLink_) {
    const TOptions* o = Opt();
    if (o != nullptr) {
      // Inside a link its usual colour and underline are already shown by the a element, so only a
      // deviation is written.
      if (f.TextColor == o->Edit.HLinkColor) f.TextColor = NotSet;
      if (f.Underline == o->Edit.HLinkULine) f.Underline = NotSet;
    }
  }
  AnsiString open;
  CharFormatToCss(f, false, baseCharFormat_.FontSize, open, markupClose_);
  Bytes(open);
  // Set even when no tag was needed: it then says that the format is settled, and CloseMarkup
  // writes nothing.
  markupOpen_ = true;
}

void THtmlWriter::WriteBody() {
  const TDocRange& r = ctx_.Options.Range;
  ctx_.ProgressPosition = 0;
  for (std::int32_t i = r.Start.Par; i <= endParagraph_; ++i) {
    WriteParagraph(i, i == endParagraph_);
    ctx_.ProgressPosition += 1;
    ctx_.ReportSavingProgress();
  }
  // From here on paragraphs get the ids the references point to, and number marks become links
  // back.
  notesPass_ = true;
  for (std::vector<TField*>* list : {&footnotes_, &endnotes_}) {
    if (list->empty()) continue;
    Bytes("<p>&nbsp;\r\n<hr align=left size=1 width=\"33%\">");
    // The paragraph with the rule is left open; StartParagraph of the first note closes it.
    paragraphOpen_ = true;
    for (std::size_t k = 0; k < list->size(); ++k) {
      currentNote_ = (*list)[k];
      noteLinkWritten_ = false;
      TDocRange range;
      doc_.GetFieldRange(*currentNote_, range);
      currentNoteFirstPar_ = range.Start.Par;
      const std::int32_t last = std::min(range.End.Par, doc_.ParCount() - 1);
      // The notes are written as ordinary paragraphs, none as the end of the range, so their last
      // one is still open afterwards and is closed below.
      for (std::int32_t i = range.Start.Par; i <= last && i >= 0; ++i) WriteParagraph(i, false);
    }
  }
  CloseMarkup();
  if (paragraphOpen_) Bytes("</p>\r\n");
}

void THtmlWriter::StartParagraph(std::int32_t index) {
  TPar& p = *doc_.Par(index);
  // The p before is closed only now, because WriteParagraph leaves it open unless it ends the
  // range.
  if (lastParagraph_ != NotSet && paragraphOpen_) Bytes("</p>\r\n");
  paragraphOpen_ = true;
  TParFormat f = p.Format;
  const bool firstOfStory = doc_.StoryStart(doc_.StoryOf(index)) == index;
  // The spacing in effect is written instead of the one set, except that -20 at the start of a
  // story becomes 0.
  f.SpaceBefore = p.Format.SpaceBefore == -20 && firstOfStory ? 0 : p.SpaceBeforeInEffect;
  f.SpaceAfter = p.SpaceAfterInEffect;
  ReduceParFormat(f, baseParFormat_);
  const AnsiString css = ParFormatToCss(f, true);
  // The tag stays open for the id that the first paragraph of a note needs as the target of its
  // reference.
  Bytes(css.empty() ? AnsiString("<p") : "<p " + css);
  if (notesPass_ && currentNote_ != nullptr && index == currentNoteFirstPar_)
    Bytes(AnsiString(" id=\"_") + KindWord(*currentNote_) + "note" + std::to_string(NotePosition(currentNote_)) + "\"");
  Bytes(">");
}

void THtmlWriter::WriteParagraph(std::int32_t index, bool rangeEnd) {
  TPar* pp = doc_.Par(index);
  if (pp == nullptr) return;
  TPar& p = *pp;
  // Done before the content and the plain codes are read, as both are walked side by side below.
  p.NormalizeTags();
  const bool isList = p.Format.List != 0 && p.Format.List != NotSet;
  label_ = nullptr;
  labelChars_ = 0;
  // One character is the paragraph mark alone. Such a paragraph goes to the short branch at the
  // end, unless a list label has to be shown.
  if (p.CharCount() > 1 || isList) {
    // A list paragraph is written with its label (the number text or bullet and its follower)
    // in front of its text, then the paragraph's own start format again.
    const TMemory* content = &p.Content;
    const std::uint8_t* plain = p.PlainText.Data();
    std::int32_t charCount = p.CharCount();
    TMemory spliced;
    std::vector<std::uint8_t> splicedPlain;
    TPar* label = isList ? p.ListLabel.get() : nullptr;
    const bool hasTab = std::memchr(p.PlainText.Data(), pcTab, static_cast<std::size_t>(p.CharCount())) != nullptr;
    if (label == nullptr || label->CharCount() == 0) {
      // The tab measurement may lay the paragraph out (and normalise it): its content is
      // walked in a copy then.
      if (hasTab) {
        spliced.AppendMemory(p.Content);
        splicedPlain.assign(p.PlainText.Data(), p.PlainText.Data() + p.CharCount());
        content = &spliced;
        plain = splicedPlain.data();
      }
    } else {
      // The label comes first, then the tags that lead from its last format back to the
      // paragraph's start format. After a bold "1." before plain text a tag for "not bold" is
      // inserted; without it the whole paragraph would turn bold.
      TCharFormat s;
      doc_.GetCharFormatAtOffset(p, 0, s);
      TCharFormat labelEnd = DefaultCharFormat;
      for (TContentCursor c(label->Content); !c.AtEnd(); c.Next())
        if (c.IsAttributeTag()) c.ApplyTo(labelEnd);
      spliced.AppendMemory(label->Content);
      for (int i = 0; i < CharFormatFieldCount; ++i)
        if (s[i] != labelEnd[i]) AppendTag(spliced, static_cast<std::uint8_t>(i), s[i]);
      spliced.AppendMemory(p.Content);
      splicedPlain.assign(label->PlainText.Data(), label->PlainText.Data() + label->CharCount());
      splicedPlain.insert(splicedPlain.end(), p.PlainText.Data(), p.PlainText.Data() + p.CharCount());
      content = &spliced;
      plain = splicedPlain.data();
      charCount = static_cast<std::int32_t>(splicedPlain.size());
      label_ = label;
      // From here on charIndex counts label characters too; where the document is asked,
      // labelChars_ is taken off again.
      labelChars_ = label->CharCount();
    }

    // The start format: the attribute tags before the first character.
    TCharFormat start = DefaultCharFormat;
    for (TContentCursor c(*content); !c.AtEnd() && !c.IsCharacter(); c.Next()) {
      c.ApplyTo(start);
      if (c.IsAttributeTag() && c.Code() == cfFont && FontCharset(c.Value()) != SymbolCharset)
        codePage_ = CharsetToCodePage(FontCharset(c.Value()));
    }
    // Markup is not carried into or out of a table: when InTable changes, it is closed and opened
    // anew.
    const bool sameTable = lastParagraph_ == NotSet || doc_.Par(lastParagraph_) == nullptr ||
                           doc_.Par(lastParagraph_)->Format.InTable == p.Format.InTable;
    // A paragraph that starts in the format in effect needs no new markup; what is open goes on
    // across the paragraph tags. If nothing is open yet, the first character opens it.
    if (CharFormatsEqual(start, current_) && sameTable) {
      StartParagraph(index);
    } else {
      CloseMarkup();
      StartParagraph(index);
      current_ = start;
      OpenMarkup();
    }
    if (!IsSymbolFont(current_.Font)) codePage_ = GetFontCodePage(current_.Font);
    std::int32_t charIndex = 0;

    for (TContentCursor c(*content); !c.AtEnd(); c.Next()) {
      if (c.IsText()) {
        if (!markupOpen_) OpenMarkup();
        const std::int32_t n = c.RunLength();
        const char* run = reinterpret_cast<const char*>(c.RunData());
        std::int32_t lead = 0;
        // A single space at the start of a line would be swallowed by the browser, and HtmlText
        // keeps it as a plain space. At the start of the paragraph and after a break the leading
        // spaces are therefore written as "&nbsp;".
        const bool afterBreak =
            charIndex == 0 || (charIndex <= charCount && plain[charIndex - 1] >= pcParEnd && plain[charIndex - 1] <= pcPageBreak);
        if (afterBreak)
          while (lead < n && run[lead] == ' ') {
            Bytes("&nbsp;");
            ++lead;
          }
        if (IsSymbolFont(current_.Font)) {
          // A symbol font's bytes are its private-use characters.
          for (std::int32_t k = lead; k < n; ++k)
            WriteSymbolChar(static_cast<WideChar>(0xF000 + static_cast<std::uint8_t>(run[k])));
        } else {
          WideString w;
          AnsiToWideInCodePage(AnsiString(run + lead, static_cast<std::size_t>(n - lead)), codePage_, w);
          AnsiString fontName;
          // Inside a symbol field the font may be named in the instruction and not in the format;
          // the text then gets a font element of its own.
          if (symbolField_ != nullptr) ParseSymbolInstruction(symbolField_->Instruction, fontName);
          if (!fontName.empty()) {
            Bytes("<font face=\"" + HtmlAttribute(AnsiToWide(fontName)) + "\">" + HtmlText(w) + "</font>");
          } else {
            Text(w);
          }
        }
        charIndex += n;
      } else if (c.IsAttributeTag()) {
        if (c.Code() == cfFont && FontCharset(c.Value()) != SymbolCharset)
          codePage_ = CharsetToCodePage(FontCharset(c.Value()));
        // A tag that changes nothing leaves the markup open.
        if (current_[c.Code()] == c.Value()) continue;
        CloseMarkup();
        c.ApplyTo(current_);
      } else if (c.IsExtentTag()) {
        // The attribute tags after a run of extent tags apply before the extent is written.
        TContentCursor ahead = c;
        while (!ahead.AtEnd() && ahead.IsExtentTag()) ahead.Next();
        while (!ahead.AtEnd() && ahead.IsAttributeTag()) {
          ahead.ApplyTo(current_);
          ahead.Next();
        }
        // The document knows nothing of the label's characters, so they are taken off the offset.
        WriteExtent(c.Tag(), index, charIndex - labelChars_);
      } else if (c.IsCharacterTag()) {
        if (!markupOpen_) OpenMarkup();
        switch (c.Code()) {
          case tcSpecialChar: {
            const std::uint8_t code = c.PlainCode();
            switch (code) {
              case pcColumnBreak: case pcLineBreak: case pcPageBreak: {
                Bytes("<br>");
                // A break followed by another break or by the end of the paragraph leaves an empty
                // line, which gets a "&nbsp;" so that it keeps its height.
                const std::uint8_t next = charIndex + 1 < charCount ? plain[charIndex + 1] : 0;
                if (next >= pcParEnd && next <= pcPageBreak) Bytes("&nbsp;");
                break;
              }
              case pcTab:
                // A tab of the label is measured in the label's own paragraph, where its index is
                // valid; one in the text is measured in the paragraph itself.
                if (charIndex < labelChars_) WriteTab(*label_, charIndex, c.TabInfo());
                else WriteTab(p, charIndex - labelChars_, c.TabInfo());
                break;
              case pcNoBreakSpace: Bytes("&nbsp;"); break;
              case pcNoBreakHyphen: Bytes("-"); break;
              case pcEmDash: Bytes("&mdash;"); break;
              case pcEnDash: Bytes("&ndash;"); break;
              case pcOptionalHyphen: Bytes("&shy;"); break;
              case pcEnSpace: case pcEmSpace: case pcQuarterEmSpace: Bytes(" "); break;
              case pcNoteNumber:
                // A note's number that no number mark encloses (as documents read from RTF
                // have them) links back all the same, once per note.
                if (notesPass_ && currentNote_ != nullptr && !inNoteMark_ && !noteLinkWritten_ &&
                    charIndex >= labelChars_) {
                  WriteNoteBackLinkStart(index, charIndex - labelChars_);
                  // The bracket follows the same rule as the opening one: digits in a symbol font
                  // get none.
                  if (!IsSymbolFont(current_.Font)) Bytes("]");
                  Bytes("</a>");
                  inNoteMark_ = false;
                }
                break;
              default: break;
            }
            break;
          }
          case tcWideChar: {
            const WideChar u = static_cast<WideChar>(c.Value() & 0xFFFF);
            // A character above 8 bits that is set in a symbol font is drawn as well, with its
            // code as it stands.
            if (IsSymbolFont(current_.Font)) WriteSymbolChar(u);
            else Text(WideString(1, u));
            break;
          }
          case tcPicture: WritePicture(c.Value(), false); break;
          case tcObject: WritePicture(c.Value(), true); break;
          default: break;
        }
        // A character tag takes one place in the plain codes, which keeps plain[charIndex] in step
        // with the cursor.
        charIndex += 1;
      }
    }
  } else {
    // A p without content would take no height, so an empty paragraph gets a "&nbsp;" in the
    // format of its mark, which decides the height of the line. The underline is left out, as it
    // would show under the blank.
    StartParagraph(index);
    TCharFormat f;
    doc_.GetCharFormatAtOffset(p, p.CharCount(), f);
    ReduceCharFormat(f, baseCharFormat_);
    f.Underline = NotSet;
    AnsiString open, close;
    CharFormatToCss(f, false, baseCharFormat_.FontSize, open, close);
    Bytes(open + "&nbsp;" + close);
  }
  label_ = nullptr;
  labelChars_ = 0;
  // The last paragraph of the range closes its own tags, so the rule before the notes starts
  // outside them.
  if (rangeEnd) {
    CloseMarkup();
    Bytes("</p>\r\n");
  }
  lastParagraph_ = index;
  paragraphOpen_ = !rangeEnd;
}

void THtmlWriter::WriteTab(TPar& par, std::int32_t charIndex, std::uint8_t tabInfo) {
  // The leader is in the upper four bits: 0x13 has leader 1, a dot. The character measured and the
  // text written differ only for the blank, which is written as "&nbsp;" because a run of spaces
  // would fold into one.
  const int leader = tabInfo >> 4;
  const char fillChar = leader == 1 ? '.' : leader == 2 ? '-' : leader == 3 ? '_' : ' ';
  const char* fill = leader >= 1 && leader <= 3 ? (leader == 1 ? "." : leader == 2 ? "-" : "_") : "&nbsp;";
  // As many fills as span the tab in its laid-out line, measured in the font in effect; a tab
  // narrower than one fill (or not measured) still gets one, so that the words on either side
  // stay apart.
  // A tab to a stop far beyond the page cannot make the page grow without bound.
  constexpr std::int32_t MaxTabFills = 4096;
  const std::int32_t count =
      std::clamp<std::int32_t>(LayoutServices().TabFillCount(par, charIndex, current_, fillChar), 1, MaxTabFills);
  AnsiString out;
  out.reserve(static_cast<std::size_t>(count) * std::strlen(fill));
  for (std::int32_t i = 0; i < count; ++i) out += fill;
  Bytes(out);
}

void THtmlWriter::WriteSymbolChar(WideChar c) {
  const AnsiString src = SymbolImageSource(current_, c);
  if (src.empty()) Text(WideString(1, c));  // no canvas to draw on: the character as it is
  else Bytes("<img border=0 src=\"" + src + "\">");
}

AnsiString THtmlWriter::SymbolImageSource(const TCharFormat& format, WideChar c) {
  const AnsiString path = MakeSymbolImage(format, c);
  if (path.empty()) return path;
  // A page pasted from the clipboard has no folder of its own to start from, so the full path is
  // written.
  if (job_ != nullptr && job_->ForClipboard) return AttrAscii("file://" + UrlEscape(pageFolder_ + "/" + path, true));
  return AttrAscii(UrlEscape(path, true));
}

AnsiString THtmlWriter::MakeSymbolImage(const TCharFormat& format, WideChar c) {
  TCharFormat key;
  // Only the five fields that change the drawing count. With all others unset, an underlined and a
  // plain symbol of the same font and size share one image.
  for (int i = 0; i < CharFormatFieldCount; ++i) key[i] = NotSet;
  key.Font = format.Font;
  key.FontSize = format.FontSize;
  key.Bold = format.Bold;
  key.Italic = format.Italic;
  key.TextColor = format.TextColor;
  // The bytes of the key and of the character together make the map key; it holds for this run of
  // the writer only.
  std::string lookup(reinterpret_cast<const char*>(&key), sizeof key);
  lookup.append(reinterpret_cast<const char*>(&c), sizeof c);
  const auto known = glyphIndex_.find(lookup);
  if (known != glyphIndex_.end()) return symbolGlyphs_[known->second].FileName;
  // Entered before the drawing, with the index the glyph will have when it is added at the end. A
  // symbol that cannot be drawn is entered too, with an empty name, and is not tried again.
  glyphIndex_.emplace(std::move(lookup), symbolGlyphs_.size());
  TSymbolGlyph glyph;
  glyph.CharFormat = key;
  glyph.Char = c;
  TBitmap bitmap;
  // So many distinct symbols (a damaged or hostile document) are not all drawn: the rest stay
  // characters.
  constexpr std::uint32_t MaxSymbolImages = 4096;
  if (glyphCounter_ < MaxSymbolImages && DrawSymbolCharacter(FaceNameOf(key.Font), FontCharset(key.Font), key.FontSize, key.Bold == 1, key.Italic == 1,
                          key.TextColor, c, bitmap)) {
    glyphCounter_ += 1;
    // The counter keeps images made in the same tick apart: at tick 5000 the first two are
    // "symbol5001.png" and "symbol5002.png".
    const AnsiString name = PicturePath("symbol" + std::to_string(platform::TickCount() + glyphCounter_) + ".png");
    if (!picturesFolder_.empty()) EnsureRealFolder(pageFolder_ + "/" + picturesFolder_);
    TPNGImage png(bitmap);
    const std::vector<std::uint8_t> bytes = png.SaveToMemory();
    if (WriteFileReplacing(pageFolder_ + "/" + name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
      glyph.FileName = name;
  }
  symbolGlyphs_.push_back(glyph);
  return glyph.FileName;
}

void THtmlWriter::WritePicture(std::int32_t handle, bool object) {
  // Pictures come only from the job; without one they are left out of the page.
  if (job_ == nullptr) return;
  std::int32_t pictureHandle = handle;
  if (object) {
    TSavedObject o;
    if (!SaveServices().DescribeObject(doc_, handle, o)) return;
    // The picture that shows an object was stored in the job under the picture's handle, not the
    // object's.
    pictureHandle = o.Picture;
  }
  auto it = job_->Images.find(pictureHandle);
  // SaveAsWebPage found no way to convert this picture, so nothing is written in its place.
  if (it == job_->Images.end()) return;
  TImageInfo& info = *it->second;
  const AnsiString temp = info.TempFiles[info.Format];
  const AnsiString fileName = NamePart(info.OutputFileName);
  const AnsiString onDisk = PictureFileOnDisk(fileName);
  std::string data;
  // The image is copied beside the page here. For the clipboard the temporary file is dropped
  // after the first copy and its name cleared; a picture used again then only gets another
  // reference to the file on disk.
  if (!temp.empty() && platform::ReadWholeFile(temp, 256u << 20, data) == 0 && WriteFileReplacing(onDisk, data) &&
      job_->ForClipboard) {
    ::unlink(temp.c_str());
    info.TempFiles[info.Format].clear();
  }
  const AnsiString src = job_->ForClipboard ? "file://" + UrlEscape(onDisk, true)
                                            : UrlEscape(PicturePath(fileName), true);
  // The scale is in percent and applied before the conversion: 2880 twips at 50 percent are 1440
  // twips, or 96 pixels.
  const std::int32_t w = TwipsToWebPixels(MulDiv32(info.WidthTwips, info.ScaleX, 100));
  const std::int32_t h = TwipsToWebPixels(MulDiv32(info.HeightTwips, info.ScaleY, 100));
  Bytes("<img border=0 src=\"" + AttrAscii(src) + "\" width=" + std::to_string(w) + " height=" + std::to_string(h) + ">");
}

void THtmlWriter::WriteExtent(const TContentTag& tag, std::int32_t par, std::int32_t offset) {
  TField* field = doc_.FieldHandles.Resolve(tag.Value);
  if (field == nullptr) return;
  const bool start = tag.Code == tcExtentStart;
  if (field->Kind == fkBookmark) {
    // The bookmark's name is in Instruction; links to "#name" lead here. The anchor is empty, so
    // the end of the bookmark needs no tag.
    if (start) Bytes("<a name=\"" + HtmlAttribute(AnsiToWide(field->Instruction)) + "\"></a>");
    return;
  }
  if (field->Kind == fkNoteReference) {
    TField* note = field->NoteText;
    if (note == nullptr) return;
    if (start) {
      auto& list = note->IsEndnote ? endnotes_ : footnotes_;
      // Entering the note gives it its number for the anchors and puts it in line for WriteBody,
      // which writes it after the text.
      list.push_back(note);
      const AnsiString n = std::to_string(list.size());
      const char* kind = KindWord(*note);
      CloseMarkup();
      // The format of the reference's own character, one place on, is used for the markup only;
      // current_ goes back to its value for the text that follows.
      TCharFormat saved = current_;
      doc_.GetCharFormatAtOffset(*doc_.Par(par), offset + 1, current_);
      OpenMarkup();
      current_ = saved;
      // Two elements: the name is the target of the note's link back, the href leads down to the
      // note.
      Bytes(AnsiString("<a name=\"_") + kind + "noteref" + n + "\"><a href=\"#_" + kind + "note" + n + "\">");
      if (!FormatHasSymbolFont(par, offset + 1)) Bytes("[");
      // Until pagination has numbered the notes, a note is numbered by its place on the page.
      if (field->AutoNumbered) Text(AnsiToWide(field->NumberText.empty() ? n : field->NumberText));
    } else {
      // At the end tag the offset already stands behind the last character, so it is used without
      // the step of one taken at the start.
      if (!FormatHasSymbolFont(par, offset)) Bytes("]");
      Bytes("</a></a>");
    }
    return;
  }
  if (field->Kind == fkNoteNumberMark) {
    // In the main text a number mark has no note to lead back from.
    if (!notesPass_ || currentNote_ == nullptr) return;
    if (start) {
      WriteNoteBackLinkStart(par, offset);
    } else {
      if (!FormatHasSymbolFont(par, offset)) Bytes("]");
      Bytes("</a>");
      inNoteMark_ = false;
    }
    return;
  }
  if (field->Kind != fkField) return;
  const bool link = field->FieldType == ftHyperlink ||
                    ((field->FieldType == ftPageRef || field->FieldType == ftNoteRef) && field->HasHyperlinkSwitch());
  if (start) {
    if (field->FieldType == ftToc) inToc_ = true;
    else if (field->FieldType == ftSymbol) symbolField_ = field;
    else if (link) WriteLinkStart(*field);
  } else {
    if (field->FieldType == ftToc) {
      inToc_ = false;
    } else if (field->FieldType == ftSymbol) {
      symbolField_ = nullptr;
    } else if (link && inLink_) {
      // The a element is closed between two pieces of markup, so the tags opened in the link end
      // in it. inLink_ is cleared first, since OpenMarkup leaves out the link's colours while it
      // is set.
      CloseMarkup();
      Bytes("</a>");
      inLink_ = false;
      OpenMarkup();
    }
  }
}

void THtmlWriter::WriteNoteBackLinkStart(std::int32_t par, std::int32_t offset) {
  CloseMarkup();
  TCharFormat saved = current_;
  doc_.GetCharFormatAtOffset(*doc_.Par(par), offset + 1, current_);
  OpenMarkup();
  current_ = saved;
  // Points to the name written at the reference: the second footnote leads to "#_footnoteref2".
  Bytes(AnsiString("<a href=\"#_") + KindWord(*currentNote_) + "noteref" + std::to_string(NotePosition(currentNote_)) +
        "\">");
  if (!FormatHasSymbolFont(par, offset + 1)) Bytes("[");
  TField* ref = currentNote_->NoteReference;
  // A reference with a mark of its own has its text in the note already, so only automatic numbers
  // are written.
  if (ref != nullptr && ref->AutoNumbered)
    Text(AnsiToWide(ref->NumberText.empty() ? std::to_string(NotePosition(currentNote_)) : ref->NumberText));
  inNoteMark_ = true;
  noteLinkWritten_ = true;
}

void THtmlWriter::WriteLinkStart(TField& field) {
  if (inLink_) {  // links do not nest in a page: the open one ends here
    CloseMarkup();
    Bytes("</a>");
  }
  CloseMarkup();
  inLink_ = true;
  // Kept to be put back below, because a link in a table of contents changes current_ for the
  // comparison.
  linkSaved_ = current_;
  const TOptions* o = Opt();
  const std::int32_t linkColor = o != nullptr ? o->Edit.HLinkColor : 0xFF0000;
  const std::int32_t linkUnderline = o != nullptr ? o->Edit.HLinkULine : 1;
  // In a table of contents the colour and underline count as the link's usual ones, so the a
  // element gets no style for them from the entry's text.
  if (inToc_) {
    current_.TextColor = linkColor;
    current_.Underline = linkUnderline;
  }
  AnsiString target, tip;
  if (field.FieldType == ftHyperlink) {
    AnsiString address, bookmark;
    ParseHyperlinkInstruction(field.Instruction, address, bookmark, tip);
    AnsiString lower = address.substr(0, 4);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower == "www.") address = "http://" + address;
    // With no address this is "#bookmark", a place in the page, which ResolveLinkTarget leaves
    // alone.
    target = bookmark.empty() ? address : address + "#" + bookmark;
  } else if (field.FieldType == ftPageRef) {
    bool hyperlink = false, pageFlag = false;
    AnsiString bookmark;
    ParsePageRefInstruction(field.Instruction, hyperlink, pageFlag, bookmark);
    target = "#" + bookmark;
  } else {
    TField* ref = field.FindNoteReference(doc_);
    if (ref != nullptr && ref->NoteText != nullptr)
      target = AnsiString("#_") + KindWord(*ref->NoteText) + "note" + std::to_string(NotePosition(ref->NoteText));
  }
  const AnsiString resolved = ResolveLinkTarget(target, documentFolder_, pageFolder_);
  // After UrlEscape the address is plain ASCII without quotes or angle brackets, so "&" is all
  // that is left to escape for the attribute.
  Bytes("<a href=\"" + AttrAscii(UrlEscape(WideToUtf8(AnsiToWide(resolved)))) + "\"");
  if (!tip.empty()) Bytes(" title=\"" + HtmlAttribute(AnsiToWide(tip)) + "\"");
  // Browsers colour and underline a link by themselves. The style is written only where the
  // document's text differs, and "none" takes the underline off a link that has none in the
  // document.
  const bool colorDiffers = current_.TextColor != linkColor;
  const bool strike = (current_.Strike != 0 && current_.Strike != NotSet) ||
                      (current_.DoubleStrike != 0 && current_.DoubleStrike != NotSet);
  const bool underline = current_.Underline != 0 && current_.Underline != NotSet;
  const bool decorationDiffers = current_.Underline != linkUnderline || strike;
  if (colorDiffers || decorationDiffers) {
    AnsiString style;
    if (colorDiffers) style += "color:" + ColorToHtml(HtmlColor(current_.TextColor)) + ";";
    if (decorationDiffers)
      style += AnsiString("text-decoration:") +
               (underline && strike ? "underline line-through" : strike ? "line-through" : underline ? "underline" : "none");
    Bytes(" style=\"" + style + "\"");
  }
  Bytes(">");
  current_ = linkSaved_;
  // Opened inside the a element, and with inLink_ set, so that the link's usual colour and
  // underline are not written a second time.
  OpenMarkup();
}

}  // namespace

int WriteHtml(TSaveContext& ctx) {
  THtmlWriter writer(ctx);
  return writer.Write();
}

void RegisterHtmlWriter() { SetDocWriter(dwWebPage, WriteHtml); }

// ---------------------------------------------------------------------------------------------
// Save As Web Page, without its dialog

TContinuousNoteNumbers::TContinuousNoteNumbers(TDoc& doc) : doc_(doc) {
  // The references are placed and sorted by their Start below, so the positions have to be
  // current.
  doc.UpdateFieldPositions();
  const std::int32_t mainEnd = doc.StoryEnd(stMain);
  std::vector<TField*> references;
  bool inMain = false;
  for (const auto& owned : doc.Fields) {
    TField* f = owned.get();
    if (f->Kind != fkNoteReference || f->NoteText == nullptr) continue;
    references.push_back(f);
    if (f->Start.Par <= mainEnd) inMain = true;
  }
  // Without a note in the main text nothing is changed. Both lists stay empty then, and the
  // destructor has nothing to put back.
  if (!inMain || doc.Sections.empty()) return;
  for (const auto& section : doc.Sections) {
    // One pair for each section, in the order of the sections; the destructor relies on that
    // order. The old values are taken before they are overwritten.
    restarts_.emplace_back(section->Footnotes.Restart, section->Endnotes.Restart);
    section->Footnotes.Restart = nrContinuous;
    section->Endnotes.Restart = nrContinuous;
  }
  // The list of fields need not follow the text, but the numbers have to.
  std::sort(references.begin(), references.end(), [](const TField* a, const TField* b) {
    return a->Start.Par != b->Start.Par ? a->Start.Par < b->Start.Par : a->Start.Offset < b->Start.Offset;
  });
  const TSection& first = *doc.Sections.front();
  // Footnotes and endnotes count separately, both from the start value of the first section. With
  // start value 1 and two sections of two footnotes each the numbers run from 1 to 4.
  std::int32_t next[2] = {first.Footnotes.StartAt, first.Endnotes.StartAt};
  for (TField* ref : references) {
    // A reference with a mark of its own keeps it and uses up no number.
    if (ref->AutoNumbered == 0) continue;
    TSection* section = doc.SectionOf(ref->Start.Par);
    if (section == nullptr) continue;
    // Saved before the new number is set. The entry points to the field, which has to live as long
    // as this object.
    numbers_.push_back({ref, ref->Number, ref->NumberText});
    ref->SetNoteNumber(*section, next[ref->NoteText->IsEndnote != 0 ? 1 : 0]++);
  }
}

TContinuousNoteNumbers::~TContinuousNoteNumbers() {
  // Bounded by both lists, so a section that has gone in the meantime is not touched.
  for (std::size_t i = 0; i < restarts_.size() && i < doc_.Sections.size(); ++i) {
    doc_.Sections[i]->Footnotes.Restart = restarts_[i].first;
    doc_.Sections[i]->Endnotes.Restart = restarts_[i].second;
  }
  for (const TSavedNumber& saved : numbers_) {
    saved.Reference->Number = saved.Number;
    saved.Reference->NumberText = saved.Text;
  }
}

int SaveAsWebPage(TDoc& doc, const AnsiString& pageFileName, bool forClipboard) {
  RegisterHtmlWriter();
  // Lives to the end of the function, so the notes have their continuous numbers during the whole
  // save and get their old ones back on every way out.
  const TContinuousNoteNumbers continuous(doc);
  TWebPageJob job;
  job.ForClipboard = forClipboard;
  job.Title = doc.Props.Title;
  job.Keywords = doc.Props.Keywords;
  job.Author = doc.Props.Author;
  const TOptions* o = Opt();
  // The options supply author and keywords only where the document has none.
  if (job.Author.empty() && o != nullptr) job.Author = AnsiToWide(o->SaveAsWeb.Author);
  if (job.Keywords.empty() && o != nullptr) job.Keywords = AnsiToWide(o->SaveAsWeb.KWrds);
  const int format = o != nullptr ? o->SaveAsWeb.DefImgFmt : TImageInfo::fmtPng;
  const TDocRange range = WholeDocumentRange(doc);
  const AnsiString pageName = WithoutExtension(NamePart(pageFileName));
  // Every picture and object of the range's paragraphs and of their list labels (picture
  // bullets).
  std::vector<const TMemory*> contents;
  for (std::int32_t i = range.Start.Par; i <= range.End.Par && i < doc.ParCount(); ++i) {
    if (const TPar* label = doc.Par(i)->ListLabel.get()) contents.push_back(&label->Content);
    contents.push_back(&doc.Par(i)->Content);
  }
  for (const TMemory* content : contents) {
    for (TContentCursor c(*content); !c.AtEnd(); c.Next()) {
      if (!c.IsCharacterTag() || (c.Code() != tcPicture && c.Code() != tcObject)) continue;
      std::int32_t handle = c.Value();
      TSavedPicture picture;
      if (c.Code() == tcObject) {
        TSavedObject object;
        if (!SaveServices().DescribeObject(doc, handle, object)) continue;
        // An object is shown by its picture, so it is stored under that handle, and a picture used
        // by several objects is converted once.
        handle = object.Picture;
        if (handle == 0) continue;
      }
      // A picture already converted is skipped before it is described again.
      if (job.Images.count(handle) != 0 || !SaveServices().DescribePicture(doc, handle, picture)) continue;
      auto info = std::make_unique<TImageInfo>(picture, pageName + "_image" + std::to_string(job.ImageCount + 1));
      // One that cannot be converted is not entered, and WritePicture then leaves it out.
      if (!info->ChooseFormat(format)) continue;
      job.Images[handle] = std::move(info);
      job.ImageCount += 1;
    }
  }
  // Declared after the job, so the pointer to it is withdrawn before the job and its temporary
  // files go.
  TScopedWebPageJob scope(job);
  // The clipboard's page has no background and keeps the document's own colours.
  struct TClipboardOptions {
    TOptions* Options;
    std::int32_t BkClr = OptNotSet;
    AnsiString BkImg;
    bool SmrtClrs = false;
    // The options are shared by the whole program, so the three values are exchanged for the time
    // of the save and put back by the destructor. Without the clipboard the pointer stays null and
    // both do nothing.
    explicit TClipboardOptions(TOptions* o, bool clipboard) : Options(clipboard ? o : nullptr) {
      if (Options == nullptr) return;
      BkClr = std::exchange(Options->SaveAsWeb.BkClr, OptNotSet);
      BkImg = std::exchange(Options->SaveAsWeb.BkImg, AnsiString());
      SmrtClrs = std::exchange(Options->SmrtClrs, false);
    }
    ~TClipboardOptions() {
      if (Options == nullptr) return;
      Options->SaveAsWeb.BkClr = BkClr;
      Options->SaveAsWeb.BkImg = BkImg;
      Options->SmrtClrs = SmrtClrs;
    }
  } clipboardOptions(Opt(), forClipboard);
  const AnsiString ownName = doc.FileName;
  const int ownHandle = doc.FileHandle;
  // Write takes the page's folder and the names of the pictures from doc.FileName, so the document
  // bears the page's name during the save. Its own name goes along in OriginalFileName, from which
  // relative links are resolved.
  doc.FileName = pageFileName;
  doc.FileHandle = -1;
  TDocSavingOptions options;
  options.Range = range;
  options.Format = dfRtf;
  options.Flags = sfCopy | sfWebPage;
  options.OriginalFileName = ownName;
  const int result = SaveToFile(doc, options);
  doc.FileName = ownName;
  doc.FileHandle = ownHandle;
  return result;
}
