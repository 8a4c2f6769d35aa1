/*
 * Builds the default records at compile time and provides the field-wise operations on formats.
 * The records are private and writable here, while other code sees them through const references,
 * so a start-up update reaches its readers without rebinding. The operations run over the fields
 * by index, with NotSet as the marker for "no value"; fonts are compared by face through
 * FontFacesSlot, and paragraph fields that depend on each other are reduced in pairs. Reducing a
 * fully set format against a base and completing it from the same base gives back an equal format,
 * though perhaps with another font index of the same face.
 */
#include "foundation/FormatRecords.h"

namespace {

constexpr TCharFormat MakeDefaultCharFormat(platform::LangId language) {
  TCharFormat f{};
  f.Font = 0;
  f.FontSize = 24;
  f.UnderlineColor = AutoColor;
  f.TextColor = AutoColor;
  f.CharStyle = -1;
  f.Highlight = NoHighlight;
  f.CharScale = 100;
  f.Language = language;
  return f;
}

constexpr TCharFormat MakePlainCharFormat(platform::LangId language) {
  TCharFormat f = MakeDefaultCharFormat(language);
  f.Font = NotSet;
  f.FontSize = NotSet;
  f.Language = 0;
  return f;
}

constexpr TCharFormat MakeBoldCharFormat(platform::LangId language) {
  TCharFormat f = MakeDefaultCharFormat(language);
  f.Bold = 1;
  return f;
}

// Spacing 240 under rule 1 is 240/240, single spacing. The tab table must be -1, because 0 would
// name a real table.
constexpr TParFormat MakeDefaultParFormat() {
  TParFormat f{};
  f.LineSpacing = 240;
  f.LineRule = 1;
  f.OutlineLevel = 9;
  f.TabTable = -1;
  return f;
}

constexpr TParFormat MakePlainParFormat() {
  TParFormat f = MakeDefaultParFormat();
  f.FirstIndent = NotSet;
  f.LeftIndent = NotSet;
  f.RightIndent = NotSet;
  f.Alignment = NotSet;
  return f;
}

constexpr TParFormat MakePlainParFormatWidow() {
  TParFormat f = MakePlainParFormat();
  f.WidowControl = 1;
  return f;
}

constexpr platform::LangId StartLanguage = 0x0409;

// Constant-initialised, so they hold sound values even before InitFormatRecords runs.
constinit TCharFormat gDefaultCharFormat = MakeDefaultCharFormat(StartLanguage);
constinit TCharFormat gPlainCharFormat = MakePlainCharFormat(StartLanguage);
constinit TCharFormat gBoldCharFormat = MakeBoldCharFormat(StartLanguage);
constinit TParFormat gDefaultParFormat = MakeDefaultParFormat();
constinit TParFormat gPlainParFormat = MakePlainParFormat();
constinit TParFormat gPlainParFormatWidow = MakePlainParFormatWidow();

}  // namespace

// Bound at compile time, so initialisers of other globals can read the records in any order.
constinit const TCharFormat& DefaultCharFormat = gDefaultCharFormat;
constinit const TCharFormat& PlainCharFormat = gPlainCharFormat;
constinit const TCharFormat& BoldCharFormat = gBoldCharFormat;
constinit const TParFormat& DefaultParFormat = gDefaultParFormat;
constinit const TParFormat& PlainParFormat = gPlainParFormat;
constinit const TParFormat& PlainParFormatWidow = gPlainParFormatWidow;

// Rebuilds the records in place, so the public references stay valid. This also sets the fonts
// back to 0, so SetDefaultFormatFonts has to come afterwards.
void InitFormatRecords(platform::LangId defaultLanguage) {
  gDefaultCharFormat = MakeDefaultCharFormat(defaultLanguage);
  gPlainCharFormat = MakePlainCharFormat(defaultLanguage);
  gBoldCharFormat = MakeBoldCharFormat(defaultLanguage);
  gDefaultParFormat = MakeDefaultParFormat();
  gPlainParFormat = MakePlainParFormat();
  gPlainParFormatWidow = MakePlainParFormatWidow();
}

void SetDefaultFormatFonts(std::int32_t documentFont, std::int32_t boldFont) {
  gDefaultCharFormat.Font = documentFont;
  gBoldCharFormat.Font = boldFont;
}

bool FontsShareFace(std::int32_t fontA, std::int32_t fontB) {
  // Two NotSet fonts do not share a face; callers that want them to count as equal compare the
  // indices first.
  if (fontA == NotSet || fontB == NotSet) return false;
  IFontFaces& faces = FontFacesSlot.Get();
  return fontA == fontB || faces.FaceOf(fontA) == faces.FaceOf(fontB);
}

void ClearCharFormat(TCharFormat& f) {
  for (int i = 0; i < CharFormatFieldCount; ++i) f[i] = NotSet;
}

void ClearParFormat(TParFormat& f) {
  for (int i = 0; i < ParFormatFieldCount; ++i) f[i] = NotSet;
}

bool IsCharFormatUnset(const TCharFormat& f) {
  for (int i = 0; i < CharFormatFieldCount; ++i)
    if (f[i] != NotSet) return false;
  return true;
}

bool IsParFormatUnset(const TParFormat& f) {
  for (int i = 0; i < ParFormatFieldCount; ++i)
    if (f[i] != NotSet) return false;
  return true;
}

// Not the opposite of IsCharFormatUnset: a partly filled format has unset fields without being
// unset.
bool CharFormatHasUnset(const TCharFormat& f) {
  for (int i = 0; i < CharFormatFieldCount; ++i)
    if (f[i] == NotSet) return true;
  return false;
}

bool SameParFormat(const TParFormat& a, const TParFormat& b) { return a == b; }

bool CharFormatsEqual(const TCharFormat& a, const TCharFormat& b) {
  if (a.Font != b.Font && !FontsShareFace(a.Font, b.Font)) return false;
  // Starts at 1 because field 0, the font, was compared by face above.
  for (int i = 1; i < CharFormatFieldCount; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// a is the running result: start it with the first format and merge the others in turn. A field
// that has become NotSet stays so, whatever b holds.
void MergeCharFormats(TCharFormat& a, const TCharFormat& b) {
  if (a.Font != b.Font && !FontsShareFace(a.Font, b.Font)) a.Font = NotSet;
  for (int i = 1; i < CharFormatFieldCount; ++i)
    if (a[i] != b[i]) a[i] = NotSet;
}

void MergeParFormats(TParFormat& a, const TParFormat& b) {
  for (int i = 0; i < ParFormatFieldCount; ++i)
    if (a[i] != b[i]) a[i] = NotSet;
}

void ReduceCharFormat(TCharFormat& a, const TCharFormat& base) {
  if (FontsShareFace(a.Font, base.Font)) a.Font = NotSet;
  for (int i = 1; i < CharFormatFieldCount; ++i)
    if (a[i] == base[i]) a[i] = NotSet;
}

void ReduceParFormat(TParFormat& a, const TParFormat& base) {
  // FirstIndent is relative to LeftIndent, so the two are dropped or kept together: first -360
  // with left 720 against a base of -360 and 360 keeps both. Only a first indent of 0 on both
  // sides may go alone.
  if (a.FirstIndent == base.FirstIndent && a.LeftIndent == base.LeftIndent) {
    a.FirstIndent = NotSet;
    a.LeftIndent = NotSet;
  } else if (a.FirstIndent == 0 && base.FirstIndent == 0) {
    a.FirstIndent = NotSet;
  }
  // Spacing and rule are also a pair, since 240 is one line under rule 1 but 12 pt under rule 0.
  if (a.LineSpacing == base.LineSpacing && a.LineRule == base.LineRule) {
    a.LineSpacing = NotSet;
    a.LineRule = NotSet;
  }
  // Relies on the index order: the four paired fields come before pfRightIndent.
  for (int i = pfRightIndent; i < ParFormatFieldCount; ++i)
    if (a[i] == base[i]) a[i] = NotSet;
}

// Fields are filled independently, so one that is NotSet in b as well stays NotSet.
void CompleteCharFormat(TCharFormat& a, const TCharFormat& b) {
  for (int i = CharFormatFieldCount - 1; i >= 0; --i)
    if (a[i] == NotSet) a[i] = b[i];
}

void CompleteParFormat(TParFormat& a, const TParFormat& b) {
  for (int i = ParFormatFieldCount - 1; i >= 0; --i)
    if (a[i] == NotSet) a[i] = b[i];
}
