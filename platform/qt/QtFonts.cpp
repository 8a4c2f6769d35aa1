/*
 * Finds fonts through Qt, measures them from their own tables and supplies the raw fonts that text
 * is drawn with. CreateFont resolves a logical font to a QRawFont and wraps it in a TQtFont, whose
 * constructor derives the pixel size and horizontal scale from the design metrics; later metric
 * queries scale those same numbers. RawFontOf gives drawing code the raw font at that pixel size.
 * The backend keeps its list of faces until a font file is newly added or removed.
 */
#include "platform/qt/QtFonts.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <map>
#include <optional>

#include "platform/CodePage.h"

namespace platform {

namespace {

std::string TableOf(const QRawFont& raw, const char* tag) {
  QByteArray bytes = raw.fontTable(tag);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The first letter sits in the highest byte: 0x68656164 gives "head".
QString TagText(std::uint32_t tag) {
  char t[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
  return QString::fromLatin1(t, 4);
}

// The design metrics of a raw font; from Qt's own numbers when the tables are damaged.
TDesignMetrics DesignMetricsOf(const QRawFont& raw) {
  TDesignMetrics m;
  if (ReadDesignMetrics(TableOf(raw, "head"), TableOf(raw, "hhea"), TableOf(raw, "OS/2"), m)) return m;
  // The failed read may have filled some fields, so the fallback starts from defaults.
  m = TDesignMetrics{};
  QRawFont design = raw;
  int upem = std::clamp(static_cast<int>(raw.unitsPerEm()), 16, 16384);
  // At a pixel size equal to the units per em, one pixel is one design unit, so the rounded values
  // below are already in font units.
  design.setPixelSize(upem);
  m.UnitsPerEm = upem;
  m.Ascent = static_cast<int>(design.ascent() + 0.5);
  m.Descent = static_cast<int>(design.descent() + 0.5);
  m.AvgCharWidth = static_cast<int>(design.averageCharWidth() + 0.5);
  return m;
}

// Keeps the face at up to three sizes: raw_ as created, for tables and the name; design_ at one
// pixel per design unit, for advances; drawing_ at the real size. advances_ and drawing_ are
// filled inside const calls, so threads must not share an object without a lock.
class TQtFont : public TFont {
 public:
  TQtFont(QRawFont raw, const TLogFont& lf) : raw_(std::move(raw)), lf_(lf) {
    // The order matters: design_ and ppem_ need the metrics, and the scale below needs ppem_.
    metrics_ = DesignMetricsOf(raw_);
    design_ = raw_;
    design_.setPixelSize(metrics_.UnitsPerEm);
    ppem_ = PixelsPerEmForHeight(lf.Height, metrics_);
    face_ = raw_.familyName().toUtf8().toStdString();
    if (lf.Width > 0) {
      TTextMetrics natural = ScaleDesignMetrics(metrics_, ppem_, 65536);
      // A 16.16 factor, 65536 being 1.0: width 12 over a natural average of 8 gives 98304, or 1.5.
      // The 64-bit product keeps large widths from overflowing. A width of 0 or less leaves the
      // natural scale.
      hscale_ = std::int64_t(lf.Width) * 65536 / std::max(1, natural.AveCharWidth);
    }
    symbol_ = CharsetOfFirstSubtable() == SYMBOL_CHARSET;
  }
  AnsiString FaceName() const override { return face_; }
  const TLogFont& LogFont() const override { return lf_; }
  TTextMetrics Metrics() const override {
    TTextMetrics t = ScaleDesignMetrics(metrics_, ppem_, hscale_);
    // Weight 0 means no preference, so the font's own weight is reported.
    t.Weight = lf_.Weight ? lf_.Weight : metrics_.Weight;
    t.Italic = lf_.Italic;
    t.Underlined = lf_.Underline;
    t.StruckOut = lf_.StrikeOut;
    t.CharSet = symbol_ ? SYMBOL_CHARSET : lf_.CharSet;
    bool fixed = QFontDatabase::isFixedPitch(raw_.familyName());
    // TMPF_FIXED_PITCH has the reverse of its name's meaning in Windows: the bit is set for
    // variable-pitch fonts.
    t.PitchAndFamily = static_cast<std::uint8_t>(TMPF_VECTOR | TMPF_TRUETYPE | (fixed ? FF_MODERN : TMPF_FIXED_PITCH));
    return t;
  }
  int UnitsPerEm() const override { return metrics_.UnitsPerEm; }
  int PixelsPerEm() const override { return ppem_; }
  std::int64_t HorizontalScale() const override { return hscale_; }
  // Gives the unscaled advance in design units. Each character is looked up once, and failures are
  // remembered too; on false, advance is left unchanged.
  bool DesignAdvance(char32_t ch, int& advance) const override {
    auto it = advances_.find(ch);
    if (it == advances_.end()) {
      std::optional<int> value;
      char32_t one = ch;
      QString text = QString::fromUcs4(&one, 1);
      QList<quint32> glyphs = design_.glyphIndexesForString(text);
      // Glyph 0 is the font's "missing" glyph, so it counts as no glyph.
      if (glyphs.size() == 1 && glyphs[0] != 0) {
        QList<QPointF> adv = design_.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        // Rounds halves away from zero: 612.5 gives 613, -3.5 gives -4.
        if (adv.size() == 1) value = static_cast<int>(adv[0].x() >= 0 ? adv[0].x() + 0.5 : adv[0].x() - 0.5);
      }
      it = advances_.emplace(ch, value).first;
    }
    if (!it->second) return false;
    advance = *it->second;
    return true;
  }
  // The raw font at the font's pixels per em, made once: text is drawn with it.
  const QRawFont& Drawing() const {
    if (!drawing_) {
      drawing_ = raw_;
      if (drawing_->isValid()) drawing_->setPixelSize(std::max(1, ppem_));
    }
    return *drawing_;
  }
  std::string FontTable(std::uint32_t tag) const override {
    QByteArray bytes = raw_.fontTable(TagText(tag).toLatin1().constData());
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }

 private:
  // SYMBOL_CHARSET when the font's only Windows subtable is the symbol one (3, 0).
  int CharsetOfFirstSubtable() const {
    std::string cmap = TableOf(raw_, "cmap");
    std::uint16_t n = 0;
    // The subtable count is at offset 2 and the 8-byte records start at 4, so record 2 has its
    // platform at 20 and its encoding at 22. A truncated table ends the loop, and the records read
    // so far decide.
    if (!ReadU16BE(cmap, 2, n)) return ANSI_CHARSET;
    bool symbol = false, unicode = false;
    for (std::size_t i = 0; i < n; ++i) {
      std::uint16_t p = 0, e = 0;
      if (!ReadU16BE(cmap, 4 + 8 * i, p) || !ReadU16BE(cmap, 6 + 8 * i, e)) break;
      if (p == 3 && e == 0) symbol = true;
      // Any Unicode subtable, platform 0 or Windows encoding 1 or 10, outweighs a symbol one.
      if ((p == 3 && (e == 1 || e == 10)) || p == 0) unicode = true;
    }
    return symbol && !unicode ? SYMBOL_CHARSET : ANSI_CHARSET;
  }

  QRawFont raw_;
  QRawFont design_;
  TLogFont lf_;
  TDesignMetrics metrics_;
  AnsiString face_;
  int ppem_ = 16;
  std::int64_t hscale_ = 65536;
  bool symbol_ = false;
  // An empty value records a character without a usable glyph.
  mutable std::map<char32_t, std::optional<int>> advances_;
  mutable std::optional<QRawFont> drawing_;
};

// The 64 pixels are only a starting size; raw fonts used for measuring or drawing get their own
// later. Weights from 600 up ask for bold, all others for normal. NoFontMerging asks Qt not to
// borrow missing glyphs from other fonts.
QFont QFontOf(const TLogFont& lf) {
  QFont f;
  if (!lf.FaceName.empty()) f.setFamilies({QString::fromUtf8(lf.FaceName.c_str())});
  f.setPixelSize(64);
  f.setWeight(lf.Weight >= 600 ? QFont::Bold : QFont::Normal);
  f.setItalic(lf.Italic != 0);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoFontMerging));
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

}  // namespace

struct TQtFontBackend::Impl {
  std::map<AnsiString, int> appFonts;  // path -> application font id
  // Unset means not listed yet, which differs from a finished but empty list.
  std::optional<std::vector<TFontFaceInfo>> faces;
};

TQtFontBackend::TQtFontBackend() : impl_(std::make_unique<Impl>()) {}
TQtFontBackend::~TQtFontBackend() = default;

std::vector<TFontFaceInfo> TQtFontBackend::EnumFaces() {
  if (impl_->faces) return *impl_->faces;
  std::vector<TFontFaceInfo> result;
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(family) || !QFontDatabase::isSmoothlyScalable(family)) continue;
    QFont f;
    f.setFamilies({family});
    f.setStyleStrategy(QFont::NoFontMerging);
    QRawFont raw = QRawFont::fromFont(f);
    // Qt may substitute another family for the one asked for; the name check keeps it from being
    // listed under the wrong name.
    if (!raw.isValid() || raw.familyName() != family) continue;
    TDesignMetrics m;
    ReadDesignMetrics(TableOf(raw, "head"), TableOf(raw, "hhea"), TableOf(raw, "OS/2"), m);
    std::vector<int> charsets = CharsetsOfCodePageRange(m.CodePageRange1);
    // A face is listed once for each charset, so without this one that declares none would vanish
    // from the list.
    if (charsets.empty()) charsets.push_back(ANSI_CHARSET);
    std::string os2 = TableOf(raw, "OS/2");
    std::uint16_t familyClass = 0;
    ReadU16BE(os2, 30, familyClass);
    // The high byte of the OS/2 family class is the class itself: 0x0805 gives 8, hence FF_SWISS.
    int cls = familyClass >> 8;
    bool fixed = QFontDatabase::isFixedPitch(family);
    std::uint8_t ff = fixed ? FF_MODERN : (cls == 8 ? FF_SWISS : (cls >= 1 && cls <= 7) ? FF_ROMAN : FF_DONTCARE);
    for (int cs : charsets) {
      TFontFaceInfo info;
      info.Name = family.toUtf8().toStdString();
      info.Charset = cs;
      info.PitchAndFamily = static_cast<std::uint8_t>(TMPF_VECTOR | TMPF_TRUETYPE | ff | (fixed ? 0 : TMPF_FIXED_PITCH));
      result.push_back(info);
    }
  }
  impl_->faces = result;
  return result;
}

std::unique_ptr<TFont> TQtFontBackend::CreateFont(const TLogFont& lf) {
  QRawFont raw = QRawFont::fromFont(QFontOf(lf));
  // A second try without the face name lets Qt choose its default family.
  if (!raw.isValid()) {
    TLogFont fallback = lf;
    fallback.FaceName.clear();
    raw = QRawFont::fromFont(QFontOf(fallback));
  }
  if (!raw.isValid()) return nullptr;
  // The original request is passed on, not the fallback: LogFont reports the name asked for,
  // FaceName the one found.
  return std::make_unique<TQtFont>(std::move(raw), lf);
}

bool TQtFontBackend::AddFontFile(const AnsiString& path) {
  // Registrations are not counted: after two adds of one path, a single remove takes the font
  // away.
  if (impl_->appFonts.count(path)) return true;
  int id = QFontDatabase::addApplicationFont(QString::fromUtf8(path.c_str()));
  if (id < 0) return false;
  impl_->appFonts[path] = id;
  impl_->faces.reset();
  return true;
}

bool TQtFontBackend::RemoveFontFile(const AnsiString& path) {
  auto it = impl_->appFonts.find(path);
  if (it == impl_->appFonts.end()) return false;
  bool ok = QFontDatabase::removeApplicationFont(it->second);
  // Forgotten even when Qt reports failure, so a second remove of the path returns false.
  impl_->appFonts.erase(it);
  impl_->faces.reset();
  return ok;
}

std::vector<AnsiString> TQtFontBackend::RegisteredFontFiles() {
  std::vector<AnsiString> result;
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::FontsLocation)) {
    QDirIterator it(folder, {"*.ttf", "*.TTF", "*.otf", "*.OTF"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) result.push_back(it.next().toUtf8().toStdString());
  }
  // unique drops only neighbouring duplicates, so the sort must come first; nested font folders
  // can yield a file twice.
  std::sort(result.begin(), result.end());
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}

// A TQtFont already holds its drawing font; any other TFont is matched afresh from its logical
// font on each call. The result can be invalid, so callers need to check isValid.
QRawFont RawFontOf(const TFont& font) {
  if (auto* qt = dynamic_cast<const TQtFont*>(&font)) return qt->Drawing();
  QRawFont raw = QRawFont::fromFont(QFontOf(font.LogFont()));
  if (raw.isValid()) raw.setPixelSize(std::max(1, font.PixelsPerEm()));
  return raw;
}

}  // namespace platform
