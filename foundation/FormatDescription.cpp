/*
 * Turns the set fields of two format records into one line of phrases and holds the shared
 * paragraph-format clipboard. DescribeFormats binds a phrase collector to a local string, runs the
 * character part and then the paragraph part over it, and moves the finished string to the caller,
 * so the order of the statements is the order of the phrases. A field that is NotSet or has no
 * wording for its value adds neither phrase nor separator. Names come from the font, colour and
 * tab managers; without a font or tab manager the phrase is dropped.
 */
#include "foundation/FormatDescription.h"

#include <cstdlib>
#include <string_view>

#include "foundation/Colors.h"
#include "foundation/Fonts.h"
#include "foundation/TabTables.h"
#include "foundation/Units.h"

namespace {

// Collects the phrases with the separator between them.
class TPhrases {
 public:
  // Both strings are held by reference and must outlive the collector. text is emptied here, so a
  // separator that is the same object would be lost.
  TPhrases(const AnsiString& separator, AnsiString& text) : separator_(separator), text_(text) {
    text_.clear();
  }
  // A flag rather than an empty text_ marks the start, so an empty first phrase would still be
  // followed by a separator.
  void Add(std::string_view phrase) {
    if (!first_) text_ += separator_;
    text_ += phrase;
    first_ = false;
  }
  void Add(std::string_view a, std::string_view b) { Add(AnsiString(a) + AnsiString(b)); }

 private:
  const AnsiString& separator_;
  AnsiString& text_;
  bool first_ = true;
};

bool Set(std::int32_t v) { return v != NotSet; }

// "name" / "not name" for 1 / 0 fields: on for any value but 0.
void AddSwitch(TPhrases& p, std::int32_t v, const char* on, const char* off) {
  if (Set(v)) p.Add(v != 0 ? on : off);
}

// Changes ASCII letters only; bytes of other characters pass through untouched.
AnsiString Lower(AnsiString s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

AnsiString ColorText(std::int32_t color) {
  AnsiString name;
  TColorManager::GetColorName(static_cast<TColorRef>(color), name);
  return name;
}

// Twips as points to a tenth (twips / 2 rounded, halves to even).
AnsiString Points(std::int32_t twips) {
  // Widened before the sign is dropped, because the lowest 32-bit value has no positive
  // counterpart in 32 bits.
  const long long t = std::llabs(static_cast<long long>(twips));
  long long tenths = t / 2;
  // An odd twip count lies exactly between two tenths: 25 twips (1.25 pt) stays at 12 tenths, 27
  // twips (1.35 pt) goes from 13 to 14.
  if (t % 2 != 0 && tenths % 2 != 0) ++tenths;
  // FormatGeneralNumber is given hundredths here, hence the factor 10. The sign returns after
  // rounding, so -27 and 27 round to the same size.
  return FormatGeneralNumber((twips < 0 ? -tenths : tenths) * 10) + " pt";
}

AnsiString Integer(long long v) { return std::to_string(v); }

void DescribeChar(const TCharFormat& f, TPhrases& p, bool withDefaults) {
  std::int32_t font = f.Font;
  if (!Set(font) && withDefaults) font = DefaultCharFormat.Font;
  const TFontManager* fonts = FontManager();
  // An index outside the font table gives no phrase, so a stale or foreign font number is skipped
  // instead of looked up.
  if (Set(font) && fonts && font >= 0 && font < fonts->FontCount()) p.Add("font: ", fonts->FaceName(font));
  std::int32_t size = f.FontSize;
  if (!Set(size) && withDefaults) size = DefaultCharFormat.FontSize;
  // Half points times 50 are hundredths of a point: 21 becomes 1050, which stands for 10.5 pt.
  if (Set(size)) p.Add("font size: " + FormatGeneralNumber(static_cast<long long>(size) * 50) + " pt");
  AddSwitch(p, f.Bold, "bold", "not bold");
  AddSwitch(p, f.Italic, "italic", "not italic");
  // A cleared Strike is mentioned only when DoubleStrike is 0 as well; with DoubleStrike 1 the
  // line says just "double strike".
  if (Set(f.Strike)) {
    if (f.Strike != 0) p.Add("strike");
    else if (f.DoubleStrike == 0) p.Add("not strike");
  }
  if (f.DoubleStrike == 1) p.Add("double strike");
  if (Set(f.Underline)) {
    if (const char* phrase = UnderlinePhrase(f.Underline)) p.Add(phrase);
  }
  if (Set(f.UnderlineColor)) p.Add(Lower("underline color: " + ColorText(f.UnderlineColor)));
  if (Set(f.SmallCaps) && f.SmallCaps != 0) p.Add("small caps");
  // SmallCaps 0 has no phrase of its own; it shows only here, as "no caps", when both caps fields
  // are 0.
  if (Set(f.AllCaps)) {
    if (f.AllCaps != 0) p.Add("all caps");
    else if (f.SmallCaps == 0) p.Add("no caps");
  }
  AddSwitch(p, f.Shadow, "shadow", "no shadow");
  AddSwitch(p, f.Outline, "outline", "no outline");
  AddSwitch(p, f.Emboss, "emboss", "no emboss");
  AddSwitch(p, f.Engrave, "engrave", "no engrave");
  if (Set(f.TextColor)) p.Add(Lower("font color: " + ColorText(f.TextColor)));
  // The two marker values must be tested before ColorText, which would take them for colours.
  // Their phrases bypass Lower and keep their capitals.
  if (Set(f.Highlight)) {
    if (f.Highlight == AnyHighlight) p.Add("highlight color: (Any)");
    else if (f.Highlight == NoHighlight) p.Add("highlight color: (None)");
    else p.Add(Lower("highlight color: " + ColorText(f.Highlight)));
  }
  if (Set(f.SuperSub)) {
    if (f.SuperSub == 0) p.Add("no scripts");
    else if (f.SuperSub == 1) p.Add("superscript");
    else if (f.SuperSub == 2) p.Add("subscript");
  }
  if (Set(f.CharScale)) {
    if (f.CharScale == 100) p.Add("no character scaling");
    else p.Add("character scale: " + Integer(f.CharScale) + "%");
  }
  if (Set(f.CharSpacing)) {
    if (f.CharSpacing == 0) p.Add("normal character spacing");
    else p.Add("character spacing: " + Points(f.CharSpacing));
  }
  if (Set(f.VertOffset)) {
    if (f.VertOffset == 0) p.Add("no vertical offset");
    else if (f.VertOffset < 0) p.Add("vertical offset down: " + Integer(-static_cast<long long>(f.VertOffset)) + " pt");
    else p.Add("vertical offset up: " + Integer(f.VertOffset) + " pt");
  }
  if (Set(f.Kerning)) {
    // Kerning is in half points, and the division drops an odd half: 25 gives 12 pt.
    if (f.Kerning == 0) p.Add("no kerning");
    else p.Add("kerning: " + Integer(f.Kerning / 2) + " pt and greater");
  }
}

// Joins the stops with ", " whatever separator the phrases use. Kind 0 has an empty suffix, and a
// kind outside the table shows its position alone.
AnsiString TabsText(const TTabTable& table) {
  static constexpr const char* kinds[5] = {"", " centered", " right", " decimal", " bar"};
  AnsiString text;
  for (int i = 0; i < table.Count(); ++i) {
    if (i > 0) text += ", ";
    const int kind = TabKind(table[i]);
    text += FormatTwips(TabPosition(table[i]));
    if (kind >= 0 && kind < 5) text += kinds[kind];
  }
  return text;
}

void DescribePar(const TParFormat& f, TPhrases& p, const TListKindResolver& listKind) {
  if (Set(f.FirstIndent)) {
    if (f.FirstIndent < 0) p.Add("first line outdent: " + FormatTwips(-f.FirstIndent));
    else p.Add("first line indent: " + FormatTwips(f.FirstIndent));
  }
  if (Set(f.LeftIndent)) {
    // FirstIndent is relative to LeftIndent, so with a hanging first line the left indent shown is
    // where that line starts: left 720 and first -360 give an outdent of 360 and a left indent of
    // 360 twips.
    const bool hanging = Set(f.FirstIndent) && f.FirstIndent < 0;
    p.Add("left indent: " + FormatTwips(hanging ? f.LeftIndent + f.FirstIndent : f.LeftIndent));
  }
  // The number means nothing without its rule, so both fields must be set for a phrase.
  if (Set(f.LineSpacing) && Set(f.LineRule)) {
    if (f.LineRule != 0) {
      if (f.LineSpacing == 240) p.Add("single line spacing");
      else if (f.LineSpacing == 360) p.Add("1.5 lines spacing");
      else if (f.LineSpacing == 480) p.Add("double line spacing");
      else {
        // 240 is one line. Doubling both sides and adding 240 rounds to the nearest hundredth in
        // whole numbers: 276 gives 55440 / 480 = 115, that is 1.15.
        const long long hundredths = (static_cast<long long>(f.LineSpacing) * 100 * 2 + 240) / (240 * 2);
        p.Add("single line spacing multiple: " + FormatGeneralNumber(hundredths));
      }
    } else if (f.LineSpacing <= 0) {
      // Exact spacing is stored negated: -240 is shown as 12 pt.
      p.Add("line spacing exactly: " + Points(-f.LineSpacing));
    } else {
      p.Add("line spacing at least: " + Points(f.LineSpacing));
    }
  }
  if (Set(f.RightIndent)) p.Add("right indent: " + FormatTwips(f.RightIndent));
  if (Set(f.Alignment)) {
    static constexpr const char* alignments[4] = {"left alignment", "centered alignment",
                                                  "right alignment", "justified alignment"};
    if (f.Alignment >= 0 && f.Alignment < 4) p.Add(alignments[f.Alignment]);
  }
  AddSwitch(p, f.KeepNext, "keep with next paragraph", "do not keep with next paragraph");
  AddSwitch(p, f.KeepIntact, "keep intact", "do not keep intact");
  AddSwitch(p, f.PageBreakBefore, "page break before", "no page break before");
  AddSwitch(p, f.WidowControl, "widow/orphan control", "no widow/orphan control");
  if (f.NoHyphenate == 1) p.Add("do not hyphenate");
  // -20 is the marker for automatic spacing and must be caught before Points, which would turn it
  // into minus one point.
  if (Set(f.SpaceBefore)) p.Add("spacing before: ", f.SpaceBefore == -20 ? AnsiString("Auto") : Points(f.SpaceBefore));
  if (Set(f.SpaceAfter)) p.Add("spacing after: ", f.SpaceAfter == -20 ? AnsiString("Auto") : Points(f.SpaceAfter));
  if (Set(f.OutlineLevel)) {
    if (f.OutlineLevel == 9) p.Add("outline level: body text");
    else if (f.OutlineLevel >= 0 && f.OutlineLevel <= 8) p.Add("outline level: " + Integer(f.OutlineLevel + 1));
  }
  if (Set(f.TabTable) && f.TabTable != -1 && TabManager()) {
    if (const TTabTable* table = TabManager()->Table(f.TabTable)) p.Add("tabs: " + TabsText(*table));
  }
  // The resolver is empty by default, and calling an empty std::function throws, so it is tested
  // first; without one a list is left out.
  if (Set(f.List) && f.List != 0 && listKind) {
    switch (listKind(f.List)) {
      case 0: p.Add("simple bulleted list"); break;
      case 1: p.Add("simple numbered list"); break;
      case 2: {
        // Levels count from 0 but are shown from 1; an unset or negative level is shown as level
        // 1.
        const std::int32_t level = Set(f.ListLevel) && f.ListLevel >= 0 ? f.ListLevel : 0;
        p.Add("outline list (level " + Integer(level + 1) + ")");
        break;
      }
      default: break;
    }
  }
}

// Until the first clear or copy its format fields are 0, not NotSet, so HasData must be checked
// before they are used.
TParFormatClipboard TheParFormatClipboard;

}  // namespace

// The kinds have gaps (5 and 8, for example), so callers must test for nullptr as DescribeChar
// does. Kind 0 has a phrase, which lets an explicit "no underline" be told from an unset field.
const char* UnderlinePhrase(std::int32_t kind) {
  switch (kind) {
    case 0: return "not underline";
    case 1: return "single underline";
    case 2: return "word underline";
    case 3: return "double underline";
    case 4: return "dotted underline";
    case 6: return "thick underline";
    case 7: return "dash underline";
    case 9: return "dash-dot underline";
    case 10: return "dash-dot-dot underline";
    case 11: return "wave underline";
    case 20: return "thick dotted underline";
    case 23: return "thick dash underline";
    case 25: return "thick dash-dot underline";
    case 26: return "thick dash-dot-dot underline";
    case 27: return "heavy wave underline";
    case 39: return "long dash underline";
    case 43: return "double wave underline";
    case 55: return "thick long dash underline";
    default: return nullptr;
  }
}

void DescribeFormats(const TCharFormat& charFormat, const TParFormat& parFormat,
                     const AnsiString& separator, AnsiString& text, bool withDefaults,
                     const TListKindResolver& listKind) {
  // Built apart from text, so separator may be the same string as text, and text stays as it was
  // until both parts are done.
  AnsiString result;
  TPhrases phrases(separator, result);
  DescribeChar(charFormat, phrases, withDefaults);
  DescribePar(parFormat, phrases, listKind);
  text = std::move(result);
}

TParFormatClipboard& ParFormatClipboard() { return TheParFormatClipboard; }

void ClearParFormatClipboard() {
  TheParFormatClipboard = TParFormatClipboard();
  // A fresh record holds zeros, which would read as real settings, so the fields are set to NotSet
  // separately.
  ClearParFormat(TheParFormatClipboard.ParFormat);
}

void CopyParFormatToClipboard(const TParFormat& format, const AnsiString& styleName) {
  TParFormatClipboard& c = TheParFormatClipboard;
  c.ParFormat = format;
  // The style is an index into one document's list and means nothing in another, so the style's
  // name is stored beside the format instead.
  c.ParFormat.ParStyle = NotSet;
  c.ParFormat.OutlineLevel = NotSet;
  c.ParFormat.List = NotSet;
  c.ParFormat.ListLevel = NotSet;
  c.ParFormat.InTable = NotSet;
  c.StyleName = styleName;
  c.HasData = true;
}
