/*
 * Keeps the table of fonts that character formats name by index, ties its entries to the installed
 * families, and creates and caches the device fonts. EnumerateFamilies builds the sorted Families,
 * MatchFamilies links FontTable to them, and later entries are only appended, so an index once
 * given stays valid. SelectFont tries the last used font, then the cache, then CreateSharedFont. A
 * thread with its own tables works on a manager copied by CopyTables, whose new entries
 * AdoptAddedFonts takes back. The last part reads big-endian TrueType tables and gives up on or
 * skips data that does not fit its bounds.
 */
#include "foundation/Fonts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "foundation/Folders.h"
#include "foundation/FormatRecords.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/SharedManagers.h"
#include "platform/CodePage.h"

namespace {

using platform::FontTag;
using platform::ReadU16BE;
using platform::ReadU32BE;

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

AnsiString UpperName(const AnsiString& s) {
  AnsiString r = s;
  for (char& c : r) c = UpperAscii(c);
  return r;
}

// Face names compare without regard to (ASCII) case, as the system compares them.
int CompareNames(const AnsiString& a, const AnsiString& b) {
  // Families is sorted in this order and FindOrAddFont searches it by halves, so both must keep
  // using this function. Bytes compare as unsigned, and a name that begins another comes first:
  // "Arial" before "Arial Narrow".
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(UpperAscii(a[i]));
    unsigned char y = static_cast<unsigned char>(UpperAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameName(const AnsiString& a, const AnsiString& b) { return CompareNames(a, b) == 0; }

// The name without its last word (from the last space on); empty when it has one word.
AnsiString WithoutLastWord(const AnsiString& name) {
  std::size_t pos = name.rfind(' ');
  if (pos == AnsiString::npos) return {};
  return name.substr(0, pos);
}

std::int32_t SystemDefaultCharset() {
  // A code page without a character set of its own gives a negative value, which is replaced by
  // the ANSI set.
  int cs = platform::CharsetOfCodePage(platform::ResolveCodePage(platform::CP_ACP));
  return cs < 0 ? platform::ANSI_CHARSET : cs;
}

// NotSet marks an attribute that the format leaves open; here it counts as off.
bool IsSet(std::int32_t v) { return v != 0 && v != NotSet; }

// The font manager's faces, registered while it exists.
struct TManagerFaces final : IFontFaces {
  explicit TManagerFaces(TFontManager& manager) : manager_(manager) {}
  // The faces of the manager in effect on the asking thread (a private copy off the GUI thread).
  std::int32_t FaceOf(std::int32_t index) override {
    if (const TThreadTables* own = ThreadTables(); own != nullptr && own->Fonts != nullptr)
      return own->Fonts->FaceIdOf(index);
    return manager_.FaceIdOf(index);
  }

 private:
  // Only a reference is held, so the service registration must end before the manager does;
  // FreeFontManager keeps that order.
  TFontManager& manager_;
};

TFontManager* CurrentFontManager() {
  // A thread's own tables come first, so that its additions go to its copy and not to the shared
  // manager.
  if (const TThreadTables* own = ThreadTables(); own != nullptr && own->Fonts != nullptr) return own->Fonts;
  TFormattingManagers* managers = CurrentFormattingManagers();
  return managers ? managers->Fonts.get() : nullptr;
}

// The start-up's default formats name the document and interface fonts. The format records
// keep them constant for everyone else; the font manager sets the font once.
void ApplyDefaultFonts(std::int32_t documentFont, std::int32_t defaultFont) {
  SetDefaultFormatFonts(documentFont, defaultFont);
}

bool FavouriteFontsOnly() {
  TOptions* o = Options();
  // Without an options object all families are offered.
  return o && o->General.FavFonts;
}

// A table of a TrueType/OpenType file by tag; false when missing or outside the file.
bool FindFileTable(const std::string& file, std::uint32_t tag, std::string& table) {
  std::uint16_t numTables = 0;
  if (!ReadU16BE(file, 4, numTables)) return false;
  for (std::size_t i = 0; i < numTables; ++i) {
    // The directory starts at byte 12 with 16 bytes a record: tag, checksum, offset, length. The
    // third record (i = 2) starts at 44, with its offset at 52 and its length at 56.
    std::size_t rec = 12 + 16 * i;
    std::uint32_t t = 0, offset = 0, length = 0;
    if (!ReadU32BE(file, rec, t) || !ReadU32BE(file, rec + 8, offset) ||
        !ReadU32BE(file, rec + 12, length))
      return false;
    if (t != tag) continue;
    // The length is compared with what is left after the offset; adding the two 32-bit values
    // could overflow. The first test keeps the subtraction from going below zero.
    if (offset > file.size() || length > file.size() - offset) return false;
    table = file.substr(offset, length);
    return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void TRegFont::Assign(const TRegFont& source) {
  // CodePoints is not copied here; the manager's copying constructor takes it over separately.
  Installed = source.Installed;
  FamilyIndex = source.FamilyIndex;
  FontId = source.FontId;
  Name = source.Name;
  Charset = source.Charset;
  OriginalCharset = source.OriginalCharset;
}

std::int32_t TSharedFont::TextWidth(std::string_view text) const {
  std::int32_t w = 0;
  // The cast matters: a plain char above 127 may be negative and would index before the array.
  for (char c : text) w += Widths[static_cast<std::uint8_t>(c)];
  return w;
}

bool SameSharedFont(const TCharFormat& a, const TCharFormat& b) {
  // This is the cache key. Formats that differ only in other fields share one device font, while a
  // NotSet attribute and one that is 0 count as different although both are drawn as off.
  return a.Font == b.Font && a.FontSize == b.FontSize && a.Bold == b.Bold && a.Italic == b.Italic &&
         a.Strike == b.Strike && a.DoubleStrike == b.DoubleStrike && a.Underline == b.Underline &&
         a.CharScale == b.CharScale;
}

bool IsPrivateUseCodePoint(std::uint32_t codePoint) { return codePoint >= 0xE000 && codePoint <= 0xF8FF; }

// ---------------------------------------------------------------------------------------------
// The manager

TFontManager::TFontManager(TFontManagerSetup setup) : setup_(std::move(setup)) {
  // The program's own font files must be registered before the enumeration, or their families
  // would be missing from it.
  if (setup_.PortableMode) AddPrivateFonts();
  EnumerateFamilies();
  MatchFamilies();
  // Every outline face, once, in the character set it is offered in first.
  AnsiString previous;
  for (const auto& face : platform::FontBackend().EnumFaces()) {
    // Only repeats that follow each other are passed over; a name that returns later is looked up
    // again by FindOrAddFont.
    if (!(face.PitchAndFamily & platform::TMPF_VECTOR) || face.Name == previous) continue;
    previous = face.Name;
    FindOrAddFont(face.Name, face.Charset, true);
  }
  std::int32_t sys = SystemDefaultCharset();
  // These entries are made even when the face is not installed, so the three indexes always name
  // an entry. Shortened names are not tried, since a standard font should not be tied to another
  // family.
  DefaultFont = FindOrAddFont("Arial", sys, false);
  DocumentFont = FindOrAddFont("Times New Roman", sys, false);
  SymbolFont = FindOrAddFont("Symbol", platform::DEFAULT_CHARSET, false);
}

TFontManager::~TFontManager() {
  // The pointer to the last used font leads into Cache and must go first. The device fonts in turn
  // go before the files they may come from are removed.
  ForgetLastUsed();
  Cache.clear();
  if (setup_.PortableMode) RemovePrivateFonts();
}

void TFontManager::AddPrivateFonts() {
  for (const char* ext : {".ttf", ".ttc", ".otf"}) {
    std::vector<AnsiString> files = FindFilesRecursive(setup_.ProgramFolder, AnsiString("*") + ext);
    std::sort(files.begin(), files.end());
    // Only files that the backend accepted are remembered, so RemovePrivateFonts takes back just
    // what was added here.
    for (const AnsiString& file : files)
      if (platform::FontBackend().AddFontFile(file)) PrivateFontFiles.push_back(file);
  }
  if (!PrivateFontFiles.empty()) platform::BroadcastFontChange();
}

void TFontManager::RemovePrivateFonts() {
  for (const AnsiString& file : PrivateFontFiles) platform::FontBackend().RemoveFontFile(file);
  bool any = !PrivateFontFiles.empty();
  PrivateFontFiles.clear();
  if (any) platform::BroadcastFontChange();
}

void TFontManager::EnumerateFamilies() {
  // From here until MatchFamilies has run, the FamilyIndex values in FontTable still refer to the
  // old list, so the two are called one after the other.
  Families.clear();
  AnsiString previous;
  for (const auto& face : platform::FontBackend().EnumFaces()) {
    if (!(face.PitchAndFamily & platform::TMPF_VECTOR)) continue;
    if (face.Charset == platform::OEM_CHARSET) continue;
    // Names beginning with "@" are the variants of East Asian faces for vertical writing, not
    // families of their own.
    if (!face.Name.empty() && face.Name[0] == '@') continue;
    if (face.Name.empty() || face.Name == previous) continue;
    previous = face.Name;
    auto family = std::make_unique<TFontFamily>();
    family->Name = face.Name;
    family->Charset = face.Charset;
    family->PitchAndFamily = face.PitchAndFamily;
    Families.push_back(std::move(family));
  }
  // The binary search in FindOrAddFont needs this order.
  std::stable_sort(Families.begin(), Families.end(),
                   [](const auto& a, const auto& b) { return CompareNames(a->Name, b->Name) < 0; });
}

void TFontManager::MatchFamilies() {
  // Runs parallel to FontTable and has to grow with it when entries are added below.
  std::vector<bool> matched(FontTable.size(), false);
  auto match = [&](std::size_t entry, int family) {
    FontTable[entry]->Installed = 1;
    FontTable[entry]->FamilyIndex = family;
    Families[family]->Used = 1;
    matched[entry] = true;
  };
  // Every entry of a family's name is matched, in all its character sets: an entry for the
  // same face in a second character set is as installed as the first.
  for (std::size_t f = 0; f < Families.size(); ++f)
    for (std::size_t e = 0; e < FontTable.size(); ++e)
      if (!matched[e] && SameName(FontTable[e]->Name, Families[f]->Name)) match(e, static_cast<int>(f));
  for (std::size_t e = FontTable.size(); e-- > 0;) {
    if (matched[e]) continue;
    AnsiString shorter = WithoutLastWord(FontTable[e]->Name);
    if (shorter.empty()) continue;
    int f = IndexOfFamily(shorter);
    if (f >= 0) {
      match(e, f);
      break;
    }
  }
  for (std::size_t f = 0; f < Families.size(); ++f) {
    // A family that no entry refers to gets one in its own character set, so after this loop every
    // family can be reached through the table.
    if (Families[f]->Used) continue;
    auto entry = std::make_unique<TRegFont>();
    entry->Installed = 1;
    entry->FamilyIndex = static_cast<int>(f);
    entry->FontId = NextFontId++;
    entry->Name = Families[f]->Name;
    entry->Charset = entry->OriginalCharset = Families[f]->Charset;
    Families[f]->Used = 1;
    FontTable.push_back(std::move(entry));
    matched.push_back(true);
  }
  for (std::size_t e = 0; e < FontTable.size(); ++e)
    if (!matched[e]) {
      // The entry stays in the table with its name, because documents may hold its index; a later
      // Refresh can tie it to a family again.
      FontTable[e]->Installed = 0;
      FontTable[e]->FamilyIndex = -1;
    }
}

// Returns the index of an entry for the name and character set and appends one when none fits. The
// family is looked up first, if wanted also under the name without its last word. Installed
// entries are searched when there is a family, entries that are not installed otherwise. An entry
// of the same name in another character set lends its FontId, so the character sets of one face
// share an id. NotSet as the character set accepts the first entry of the name.
std::int32_t TFontManager::FindOrAddFont(const AnsiString& name, std::int32_t charset,
                                         bool tryShorterName) {
  auto search = [&](const AnsiString& n) -> int {
    auto it = std::lower_bound(Families.begin(), Families.end(), n, [](const auto& fam, const AnsiString& key) {
      return CompareNames(fam->Name, key) < 0;
    });
    // lower_bound gives only the place where the name would stand, so the name found there still
    // has to be compared.
    if (it != Families.end() && SameName((*it)->Name, n)) return static_cast<int>(it - Families.begin());
    return -1;
  };
  int family = search(name);
  if (family < 0 && tryShorterName) {
    AnsiString shorter = WithoutLastWord(name);
    if (!shorter.empty()) family = search(shorter);
  }
  std::int32_t fontId = -1;
  const int count = FontCount();
  if (family >= 0) {
    if (charset == NotSet) {
      for (int i = 0; i < count; ++i)
        if (FontTable[i]->Installed && FontTable[i]->FamilyIndex == family && SameName(FontTable[i]->Name, name))
          return i;
      charset = SystemDefaultCharset();
    }
    // A face found through its shortened name ("Arial Narrow" drawn as "Arial") keeps its own
    // name: only entries of that name are the same face.
    for (int i = count; i-- > 0;) {
      const TRegFont& e = *FontTable[i];
      if (!e.Installed || e.FamilyIndex != family || !SameName(e.Name, name)) continue;
      if (e.Charset == charset) return i;
      fontId = e.FontId;
    }
  } else {
    if (charset == NotSet) {
      for (int i = 0; i < count; ++i)
        if (!FontTable[i]->Installed && SameName(FontTable[i]->Name, name)) return i;
      charset = SystemDefaultCharset();
    }
    for (int i = 0; i < count; ++i) {
      const TRegFont& e = *FontTable[i];
      if (e.Installed || !SameName(e.Name, name)) continue;
      if (e.Charset == charset) return i;
      fontId = e.FontId;
    }
  }
  if (family >= 0) {
    // Symbol faces and other faces never share a character set.
    std::int32_t familyCharset = Families[family]->Charset;
    // Asking for "Symbol" with DEFAULT_CHARSET arrives here when its family has SYMBOL_CHARSET.
    // The second call asks for that set, finds the entry MatchFamilies made, or appends one, and
    // does not get here again.
    if (familyCharset == platform::SYMBOL_CHARSET && charset != platform::SYMBOL_CHARSET)
      return FindOrAddFont(name, platform::SYMBOL_CHARSET, tryShorterName);
    if (charset == platform::SYMBOL_CHARSET && familyCharset != platform::SYMBOL_CHARSET)
      return FindOrAddFont(name, SystemDefaultCharset(), tryShorterName);
  }
  auto entry = std::make_unique<TRegFont>();
  // A new id is drawn only for a face that is new to the table.
  entry->FontId = fontId >= 0 ? fontId : NextFontId++;
  entry->Name = name;
  entry->FamilyIndex = family;
  entry->Installed = family >= 0 ? 1 : 0;
  entry->Charset = entry->OriginalCharset = charset;
  if (family >= 0) Families[family]->Used = 1;
  FontTable.push_back(std::move(entry));
  // The count was taken before the entry was appended, so it is the new entry's index.
  return count;
}

std::int32_t TFontManager::FindFontOfCharset(std::int32_t fontId, std::int32_t charset) {
  // The first entry with this id serves as the model for name and family; an unknown id gives -1.
  int model = -1;
  for (int i = 0; i < FontCount(); ++i)
    if (FontTable[i]->FontId == fontId) {
      model = i;
      break;
    }
  if (model < 0) return -1;
  const TRegFont& m = *FontTable[model];
  if (m.Installed && m.FamilyIndex >= 0 && m.FamilyIndex < FamilyCount()) {
    std::int32_t familyCharset = Families[m.FamilyIndex]->Charset;
    // True when exactly one of the two is the symbol set. The family's own set then replaces the
    // one asked for, which keeps symbol faces and text faces apart.
    if ((familyCharset == platform::SYMBOL_CHARSET) != (charset == platform::SYMBOL_CHARSET))
      charset = familyCharset;
  }
  // No entry before the model has this id, so the search can start there.
  for (int i = model; i < FontCount(); ++i)
    if (FontTable[i]->FontId == fontId && FontTable[i]->Charset == charset) return i;
  auto entry = std::make_unique<TRegFont>();
  // Taking over the FontId makes the new entry another character set of the same face, not a new
  // face.
  entry->Assign(m);
  entry->Charset = entry->OriginalCharset = charset;
  FontTable.push_back(std::move(entry));
  return FontCount() - 1;
}

int TFontManager::IndexOfFamily(const AnsiString& name) const {
  for (int i = FamilyCount(); i-- > 0;)
    if (SameName(Families[i]->Name, name)) return i;
  return -1;
}

int TFontManager::IndexOfFont(const AnsiString& name) const {
  for (int i = 0; i < FontCount(); ++i)
    if (SameName(FontTable[i]->Name, name)) return i;
  return -1;
}

const TRegFont& TFontManager::Font(int index) const {
  // The index must have been checked by the caller; FaceIdOf is the lookup that accepts any
  // number.
  QV_ASSERT(index >= 0 && index < FontCount());
  return *FontTable[index];
}

AnsiString TFontManager::FaceName(int index) const {
  const TRegFont& e = Font(index);
  // An entry "Arial Narrow" that was tied to the family "Arial" gives "Arial", the name it is
  // drawn with.
  if (e.Installed && e.FamilyIndex >= 0 && e.FamilyIndex < FamilyCount()) return Families[e.FamilyIndex]->Name;
  return e.Name;
}

std::int32_t TFontManager::FaceIdOf(std::int32_t index) const {
  // A number outside the table is its own id, so two different unknown fonts do not become equal.
  if (index < 0 || index >= FontCount()) return index;
  return FontTable[index]->FontId;
}

bool TFontManager::ResolveFontName(std::int32_t& fontIndex, const AnsiString& name) {
  if (name.empty()) {
    // A blank name is accepted only where no font was set, and then nothing changes. On every
    // refusal the caller's index keeps its value.
    if (fontIndex == NotSet) return true;
    ShowInformation("Font name cannot be blank.");
    return false;
  }
  // The whole table is searched, including entries that are not installed, so a missing font that
  // the table already names raises no question.
  if (IndexOfFont(name) < 0) {
    AnsiString text = "The \"" + name + "\" font is absent from the System Font List. Use this font anyway?";
    // Closing the box is no agreement either.
    if (ShowOptionalMessage(text, mkWarning, 10) != mrYes) return false;
  }
  std::int32_t charset = 0;
  // The character set of the former font is carried over to the new one.
  if (fontIndex != NotSet && fontIndex >= 0 && fontIndex < FontCount()) charset = FontTable[fontIndex]->Charset;
  fontIndex = FindOrAddFont(name, charset, true);
  return true;
}

// Finds the face to use in place of a name. The configured substitutes are followed until one is
// an installed family. Failing that, installedOnly gives an empty face; otherwise a replacement
// noted by CreateSharedFont is taken, and at last the name itself.
void TFontManager::ResolveAlias(const AnsiString& name, bool installedOnly, AnsiString& face) const {
  if (setup_.Substitutes) {
    std::set<AnsiString> visited{UpperName(name)};
    AnsiString current = name, alias;
    // The set of visited names, in upper case, ends a circle: with A to B and B to A, the second
    // step cannot insert A again and the loop stops.
    while (setup_.Substitutes(current, alias) && visited.insert(UpperName(alias)).second) {
      if (IndexOfFamily(alias) >= 0) {
        face = alias;
        return;
      }
      current = alias;
    }
  }
  if (installedOnly) {
    face.clear();
    return;
  }
  for (std::size_t i = 0; i < SubstFrom.size() && i < SubstTo.size(); ++i)
    if (SameName(SubstFrom[i], name)) {
      face = SubstTo[i];
      return;
    }
  face = name;
}

void TFontManager::GetFontNames(std::vector<std::pair<AnsiString, int>>& names) const {
  names.clear();
  for (const AnsiString& n : FontHistory) {
    // A remembered font that is not installed now is left out of the list but stays in the
    // history.
    int f = IndexOfFamily(n);
    if (f >= 0) names.emplace_back(n, f);
  }
  if (FavouriteFontsOnly()) return;
  for (int f = 0; f < FamilyCount(); ++f) {
    // Families already listed from the history are not repeated.
    bool inHistory = std::any_of(FontHistory.begin(), FontHistory.end(),
                                 [&](const AnsiString& n) { return SameName(n, Families[f]->Name); });
    if (!inHistory) names.emplace_back(Families[f]->Name, f);
  }
}

void TFontManager::SetFontHistoryText(const AnsiString& text) {
  FontHistory.clear();
  std::size_t start = 0;
  // The end position itself is allowed, since substr there gives an empty item, which is dropped.
  // "Arial||||Symbol" gives two names.
  while (start <= text.size()) {
    std::size_t bar = text.find("||", start);
    AnsiString item = text.substr(start, bar == AnsiString::npos ? AnsiString::npos : bar - start);
    if (!item.empty()) FontHistory.push_back(item);
    if (bar == AnsiString::npos) break;
    start = bar + 2;
  }
  std::stable_sort(FontHistory.begin(), FontHistory.end(),
                   [](const AnsiString& a, const AnsiString& b) { return CompareNames(a, b) < 0; });
}

AnsiString TFontManager::FontHistoryText() const {
  AnsiString text;
  for (std::size_t i = 0; i < FontHistory.size(); ++i) {
    if (i) text += "||";
    text += FontHistory[i];
  }
  return text;
}

void MakeLogFont(const TCharFormat& format, platform::TLogFont& lf) {
  lf = platform::TLogFont{};
  lf.Height = format.FontSize;
  // Bold gives 400 + 300 = 700, the usual bold weight.
  lf.Weight = platform::FW_NORMAL + (IsSet(format.Bold) ? 300 : 0);
  lf.Italic = IsSet(format.Italic) ? 1 : 0;
  lf.Underline = format.Underline == NotSet ? 0 : static_cast<std::uint8_t>(format.Underline & 0xFF);
  lf.StrikeOut = IsSet(format.Strike) ? 1 : 0;
  TFontManager* m = FontManager();
  // Without a usable font index the record returns with its attributes but no face.
  // CreateSharedFont relies on this and fills in the face from its own table.
  if (!m || format.Font < 0 || format.Font >= m->FontCount()) return;
  const TRegFont& e = m->Font(format.Font);
  lf.CharSet = static_cast<std::uint8_t>(e.OriginalCharset);
  if (e.Installed && e.FamilyIndex >= 0 && e.FamilyIndex < m->FamilyCount())
    lf.FaceName = m->Family(e.FamilyIndex).Name;
  else
    m->ResolveAlias(e.Name, false, lf.FaceName);
  // One place of the face field belongs to the closing zero.
  if (lf.FaceName.size() > platform::LF_FACESIZE - 1) lf.FaceName.resize(platform::LF_FACESIZE - 1);
}

// Builds a device font with its metrics and the widths of all 256 byte values. The font may be
// created several times: plainly, with a scaled width, and again when another face came back than
// was asked for. Each creation replaces the handle and metrics of the one before. Null is returned
// when the table is empty or the backend cannot create a font.
std::unique_ptr<TSharedFont> TFontManager::CreateSharedFont(const TCharFormat& format, bool keepSubstitutions,
                                                            platform::TFontDC* dc, std::int32_t height) {
  // A format naming no entry (a damaged document) is drawn in the interface font.
  TCharFormat f = format;
  f.FontSize = height;
  if (f.Font < 0 || f.Font >= FontCount()) f.Font = DefaultFont >= 0 && DefaultFont < FontCount() ? DefaultFont : 0;
  if (FontCount() == 0) return nullptr;
  const TRegFont& entry = *FontTable[f.Font];
  const TFontFamily* family =
      entry.Installed && entry.FamilyIndex >= 0 && entry.FamilyIndex < FamilyCount() ? Families[entry.FamilyIndex].get()
                                                                                     : nullptr;
  AnsiString requested = family ? family->Name : entry.Name;
  AnsiString alias;
  // This alias only tells whether an installed replacement exists; the face name itself is chosen
  // below.
  ResolveAlias(entry.Name, true, alias);
  bool available = family != nullptr || !alias.empty();

  // The description, built here from this manager's table (MakeLogFont reads the program's).
  platform::TLogFont lf;
  {
    TCharFormat plain = f;
    plain.Font = NotSet;
    MakeLogFont(plain, lf);
    lf.CharSet = static_cast<std::uint8_t>(entry.OriginalCharset);
    if (family) {
      lf.FaceName = family->Name;
    } else {
      ResolveAlias(entry.Name, false, lf.FaceName);
    }
    if (lf.FaceName.size() > platform::LF_FACESIZE - 1) lf.FaceName.resize(platform::LF_FACESIZE - 1);
  }
  if (family && (family->Charset == platform::SHIFTJIS_CHARSET || family->Charset == platform::GB2312_CHARSET ||
                 family->Charset == platform::CHINESEBIG5_CHARSET))
    lf.CharSet = platform::DEFAULT_CHARSET;
  lf.OutPrecision = 0;
  lf.ClipPrecision = 0;

  platform::TFontBackend& backend = platform::FontBackend();
  auto result = std::make_unique<TSharedFont>();
  result->Format = f;
  // The index asked for is kept, not the one drawn with. SelectFont compares it, and with the
  // replacement in its place a damaged format would miss the cache at every call.
  result->Format.Font = format.Font;
  // The record is captured by reference, so each call uses the changes made to it since the last
  // one.
  auto create = [&]() -> bool {
    auto font = backend.CreateFont(lf);
    if (!font) return false;
    result->Handle = std::move(font);
    if (dc) dc->SelectFont(*result->Handle);
    result->Metrics = result->Handle->Metrics();
    return true;
  };
  if (!create()) return nullptr;

  if (f.CharScale != 100 && f.CharScale != NotSet && f.CharScale > 0) {
    // The average width is known only after the first creation. With 12 and a scale of 150 the
    // width becomes 18. It is kept at 1 or more because a width of 0 asks for the face's natural
    // width.
    lf.Width = std::max(1, platform::MulDiv(result->Metrics.AveCharWidth, f.CharScale, 100));
    if (!create()) return nullptr;
  }

  // The backend may answer with another face than the one named, which shows only in the name of
  // the created font.
  AnsiString given = result->Handle->FaceName();
  if (SameName(given, requested)) {
    if (!available) {
      // A face of that name that is no outline font: use the interface's Unicode face.
      lf.FaceName = "Arial Unicode MS";
      if (!create()) return nullptr;
    }
  } else {
    int cs = lf.CharSet;
    bool symbolFamily = family && family->Charset == platform::SYMBOL_CHARSET;
    // The character set can be what led to another face. It is opened to the default set for an
    // uncommon set without an available face, and for an installed text face asked for in the ANSI
    // set.
    if ((cs != platform::ANSI_CHARSET && cs != platform::DEFAULT_CHARSET && !available) ||
        (cs == platform::ANSI_CHARSET && entry.Installed && !symbolFamily)) {
      lf.CharSet = platform::DEFAULT_CHARSET;
      if (!create()) return nullptr;
    }
    if (!keepSubstitutions) {
      given = result->Handle->FaceName();
      if (!SameName(given, requested)) {
        bool known = false;
        for (std::size_t i = 0; i < SubstFrom.size(); ++i)
          if (SubstFrom[i] == requested && SubstTo[i] == given) known = true;
        if (!known) {
          SubstFrom.push_back(requested);
          SubstTo.push_back(given);
        }
      }
    }
  }

  const platform::TTextMetrics& tm = result->Metrics;
  result->Ascent = tm.Ascent + tm.ExternalLeading / 2;
  // The descent takes the rest of the leading, so that none is lost to rounding: of 5 units, 2 go
  // above and 3 below.
  result->Descent = tm.Descent + (tm.ExternalLeading - tm.ExternalLeading / 2);
  // When the widths cannot be read in one call they are read singly, and a character that fails
  // again counts as 0 wide.
  if (!result->Handle->CharWidths(0, 255, result->Widths.data())) {
    for (int c = 0; c < 256; ++c) {
      std::int32_t w = 0;
      result->Widths[c] = result->Handle->CharWidths(c, c, &w) ? w : 0;
    }
  }
  return result;
}

// Returns the device font for the format at this height. The manager keeps ownership; the pointer
// holds until Refresh or the manager's end, as nothing else empties the cache.
TSharedFont* TFontManager::SelectFont(const TCharFormat& format, std::int32_t height, platform::TFontDC* dc,
                                      bool select, bool keepSubstitutions) {
  TCharFormat f = format;
  f.FontSize = height;
  if (lastUsed_ && SameSharedFont(lastUsed_->Format, f)) {
    // With FontSelected already set the device is not touched. A caller that turns to another
    // device, or has selected something else in this one, needs ForgetLastUsed first.
    if (select && !FontSelected) {
      if (dc) dc->SelectFont(*lastUsed_->Handle);
      FontSelected = 1;
    }
    return lastUsed_;
  }
  for (auto& cached : Cache) {
    if (cached.get() == lastUsed_ || !SameSharedFont(cached->Format, f)) continue;
    lastUsed_ = cached.get();
    if (select && dc) dc->SelectFont(*cached->Handle);
    FontSelected = select ? 1 : 0;
    // Counted when a font becomes the current one, not at repeated requests for it.
    ++cached->UseCount;
    return lastUsed_;
  }
  auto created = CreateSharedFont(format, keepSubstitutions, dc, height);
  if (!created) return nullptr;
  Cache.insert(Cache.begin(), std::move(created));
  // The cache holds pointers, so inserting and sorting move those and not the fonts; addresses
  // handed out earlier stay good.
  lastUsed_ = Cache.front().get();
  ++lastUsed_->UseCount;
  // CreateSharedFont has already selected the font in the device, whatever select says.
  FontSelected = 1;
  return lastUsed_;
}

void TFontManager::SortCacheByUse() {
  // Frequent fonts move to the front, where the search in SelectFont meets them sooner.
  std::stable_sort(Cache.begin(), Cache.end(),
                   [](const auto& a, const auto& b) { return a->UseCount > b->UseCount; });
}

void TFontManager::ForgetLastUsed() {
  // Has to happen before Cache is cleared, or the pointer would outlive its font.
  lastUsed_ = nullptr;
  FontSelected = 0;
}

TFontManager::TFontManager(const TFontManager& source, TCopyTag) {
  // The tables are copied in depth, so the copy can be changed without touching the source. Device
  // fonts, the list of private font files, the portable mode and the refresh callback are not
  // taken over; the font files remain the source's concern.
  setup_.Substitutes = source.setup_.Substitutes;
  setup_.ProgramFolder = source.setup_.ProgramFolder;
  SubstFrom = source.SubstFrom;
  SubstTo = source.SubstTo;
  NextFontId = source.NextFontId;
  DefaultFont = source.DefaultFont;
  DocumentFont = source.DocumentFont;
  SymbolFont = source.SymbolFont;
  FontHistory = source.FontHistory;
  Families.reserve(source.Families.size());
  for (const auto& family : source.Families) Families.push_back(std::make_unique<TFontFamily>(*family));
  FontTable.reserve(source.FontTable.size());
  for (const auto& font : source.FontTable) {
    auto entry = std::make_unique<TRegFont>();
    entry->Assign(*font);
    entry->CodePoints = font->CodePoints;
    FontTable.push_back(std::move(entry));
  }
}

std::unique_ptr<TFontManager> TFontManager::CopyTables() const {
  return std::unique_ptr<TFontManager>(new TFontManager(*this, TCopyTag{}));
}

bool TFontManager::AdoptAddedFonts(const TFontManager& copy, const TTableMark& mark) {
  const TTableMark now = Mark();
  // The copy's new entries can be appended only if this manager still stands as it did at the
  // mark; otherwise their indexes and ids could already mean something else. False leaves the
  // manager unchanged.
  if (now.Fonts != mark.Fonts || now.Families != mark.Families || now.NextFontId != mark.NextFontId ||
      now.Refreshes != mark.Refreshes || copy.FontCount() < mark.Fonts)
    return false;
  // With 40 fonts at the mark and 43 in the copy, entries 40 to 42 are appended and get the same
  // indexes here, so formats made with the copy remain right.
  for (int i = mark.Fonts; i < copy.FontCount(); ++i) {
    auto entry = std::make_unique<TRegFont>();
    entry->Assign(*copy.FontTable[static_cast<std::size_t>(i)]);
    if (entry->FamilyIndex >= 0 && entry->FamilyIndex < FamilyCount())
      Families[static_cast<std::size_t>(entry->FamilyIndex)]->Used = 1;
    FontTable.push_back(std::move(entry));
  }
  // Ids that the copy has given out must not be given again.
  NextFontId = std::max(NextFontId, copy.NextFontId);
  return true;
}

void TFontManager::Refresh() {
  // Raising the count makes marks taken earlier invalid, so a copy from before the refresh is not
  // adopted. Matching needs the new families. Fonts and replacements found under the old ones are
  // then dropped, and the callback comes last to see the finished state.
  ++refreshes_;
  EnumerateFamilies();
  MatchFamilies();
  ForgetLastUsed();
  Cache.clear();
  SubstFrom.clear();
  SubstTo.clear();
  if (OnRefresh) OnRefresh();
}

TFontManager* FontManager() {
  TFontManager* manager = CurrentFontManager();
  // FontManagerCreated answers the same question without the assertion.
  QV_ASSERT(manager != nullptr && "font manager used before it was set up");
  return manager;
}

bool FontManagerCreated() { return CurrentFontManager() != nullptr; }

TFontManager& CreateFontManager(TFontManagerSetup setup) {
  // The old manager goes before the new one registers its font files and its faces service. Below,
  // each object refers to the one made before it, which fixes their order.
  FreeFontManager();
  TFormattingManagers& managers = FormattingManagersInEffect();
  managers.Fonts = std::make_unique<TFontManager>(std::move(setup));
  managers.Faces = std::make_unique<TManagerFaces>(*managers.Fonts);
  managers.FacesRegistration = std::make_unique<platform::TScopedService<IFontFaces>>(FontFacesSlot, *managers.Faces);
  ApplyDefaultFonts(managers.Fonts->DocumentFont, managers.Fonts->DefaultFont);
  return *managers.Fonts;
}

void FreeFontManager() {
  TFormattingManagers* managers = CurrentFormattingManagers();
  if (!managers || !managers->Fonts) return;
  // The service is withdrawn first, so nobody can ask it for a face while the manager is being
  // destroyed.
  managers->FacesRegistration.reset();
  managers->Fonts.reset();
  managers->Faces.reset();
}

// ---------------------------------------------------------------------------------------------
// Table readers

void GetCmapCodePoints(const std::string& cmap, std::vector<std::uint32_t>& dest, bool& hasCmap) {
  hasCmap = false;
  struct TSeg {
    std::uint32_t start, end;
  };
  std::vector<TSeg> segs;
  std::uint16_t numTables = 0;
  if (ReadU16BE(cmap, 2, numTables)) {
    for (std::size_t i = 0; i < numTables; ++i) {
      std::uint16_t platformId = 0, encodingId = 0;
      std::uint32_t offset = 0;
      std::size_t rec = 4 + 8 * i;
      if (!ReadU16BE(cmap, rec, platformId) || !ReadU16BE(cmap, rec + 2, encodingId) ||
          !ReadU32BE(cmap, rec + 4, offset))
        break;
      // Platform 3 is Windows, with encoding 0 for symbol fonts and 1 for the Unicode basic plane.
      if (platformId != 3 || (encodingId != 0 && encodingId != 1)) continue;
      std::uint16_t format = 0, segX2 = 0;
      if (ReadU16BE(cmap, offset, format) && format == 4 && ReadU16BE(cmap, std::size_t(offset) + 6, segX2)) {
        std::size_t segCount = segX2 / 2;
        std::size_t ends = std::size_t(offset) + 14;
        // Format 4 stores all end codes, two bytes of padding and then all start codes. With the
        // subtable at 20 and 3 segments, the ends begin at 34 and the starts at 34 + 6 + 2 = 42.
        std::size_t starts = ends + 2 * segCount + 2;
        std::vector<TSeg> read;
        bool ok = true;
        for (std::size_t s = 0; s < segCount && ok; ++s) {
          std::uint16_t e = 0, st = 0;
          ok = ReadU16BE(cmap, ends + 2 * s, e) && ReadU16BE(cmap, starts + 2 * s, st);
          read.push_back({st, e});
        }
        // A table that breaks off early is dropped whole, so no half-read list is taken for the
        // font's coverage.
        if (ok) {
          segs = std::move(read);
          hasCmap = true;
        }
      }
      break;  // only the first Unicode subtable counts
    }
  }
  std::size_t used = segs.size();
  if (hasCmap) {
    if (used > 0) --used;  // the 0xFFFF terminator
  } else {
    // Without a usable table the single-byte range is assumed, which leaves 32 to 127, 161 to 172
    // and 174 to 255 after the exclusions below.
    segs = {{0, 255}};
    used = 1;
  }
  // Segments come in ascending order; one that reaches back over an earlier one is damage and
  // left out (else a crafted table could list the same code points without end).
  std::int64_t covered = -1;
  for (std::size_t s = 0; s < used; ++s) {
    const TSeg& seg = segs[s];
    if ((seg.start <= 31 && seg.end <= 31) || seg.end == 0xFFFF) continue;
    if (std::int64_t(seg.start) <= covered || seg.start > seg.end) continue;
    covered = seg.end;
    for (std::uint32_t cp = std::max<std::uint32_t>(32, seg.start); cp <= seg.end; ++cp) {
      // These are the C1 controls, the no-break space and the soft hyphen.
      if ((cp >= 128 && cp <= 160) || cp == 173) continue;
      dest.push_back(cp);
    }
  }
}

void GetFontCodePoints(const platform::TFont& font, std::vector<std::uint32_t>& dest, bool& hasCmap) {
  GetCmapCodePoints(font.FontTable(FontTag('c', 'm', 'a', 'p')), dest, hasCmap);
}

bool ReadHeadTable(const std::string& head, int& unitsPerEm, std::uint16_t& macStyle) {
  std::uint16_t upem = 0, style = 0;
  if (!ReadU16BE(head, 18, upem) || !ReadU16BE(head, 44, style)) return false;
  // The format allows 16 to 16384 units. The caller's values are written only after every test has
  // passed.
  if (upem < 16 || upem > 16384) return false;
  unitsPerEm = upem;
  macStyle = style;
  return true;
}

bool ReadFamilyName(const std::string& name, AnsiString& family) {
  std::uint16_t count = 0, stringOffset = 0;
  if (!ReadU16BE(name, 2, count) || !ReadU16BE(name, 4, stringOffset)) return false;
  for (std::size_t i = 0; i < count; ++i) {
    // Records of 12 bytes follow a header of 6, with the name id at 6, the length at 8 and the
    // offset at 10. Id 1 is the family name.
    std::size_t rec = 6 + 12 * i;
    std::uint16_t nameId = 0, length = 0, offset = 0;
    if (!ReadU16BE(name, rec + 6, nameId) || !ReadU16BE(name, rec + 8, length) || !ReadU16BE(name, rec + 10, offset))
      return false;
    if (nameId != 1 || offset == 0) continue;
    std::size_t start = std::size_t(stringOffset) + offset;
    if (start > name.size() || length > name.size() - start) continue;  // lies about its length
    std::string text = name.substr(start, length);
    // A Latin name stored in UTF-16 begins with a zero byte, so it is cut to nothing and skipped;
    // the search goes on to a record in single bytes.
    std::size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    if (text.empty()) continue;
    family = text;
    return true;
  }
  return false;
}

bool ReadFontFileInfo(const std::string& fileBytes, AnsiString& family, std::uint16_t& styleBits) {
  std::uint32_t sfnt = 0;
  // Accepts single TrueType and OpenType files. A collection begins with another tag and is
  // refused.
  if (!ReadU32BE(fileBytes, 0, sfnt) || (sfnt != 0x00010000u && sfnt != FontTag('O', 'T', 'T', 'O'))) return false;
  std::string nameTable;
  if (!FindFileTable(fileBytes, FontTag('n', 'a', 'm', 'e'), nameTable)) return false;
  if (!ReadFamilyName(nameTable, family)) return false;
  styleBits = 0;
  std::string head;
  int upem = 0;
  std::uint16_t macStyle = 0;
  // A missing or damaged head table does not fail the file; its style stays 0. Otherwise bit 0 is
  // bold and bit 1 italic, so 3 means both.
  if (FindFileTable(fileBytes, FontTag('h', 'e', 'a', 'd'), head) && ReadHeadTable(head, upem, macStyle))
    styleBits = macStyle & 3;
  return true;
}

void GetRegisteredFontFiles(std::vector<std::pair<AnsiString, int>>& names,
                            std::vector<std::pair<AnsiString, std::uint16_t>>& files) {
  constexpr std::uintmax_t kMaxFontFile = 256u << 20;
  for (const AnsiString& path : platform::FontBackend().RegisteredFontFiles()) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // A file of less than 12 bytes cannot hold the header. The upper limit of 256 MB bounds the
    // memory taken, since each file is read whole.
    if (ec || size < 12 || size > kMaxFontFile) continue;
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) continue;
    AnsiString family;
    std::uint16_t style = 0;
    if (!ReadFontFileInfo(bytes, family, style)) continue;
    // The file is added first, so that size minus 1 is its index. The names are sorted afterwards
    // while the files keep their order, and the stored index still leads from one to the other.
    files.emplace_back(path, style);
    names.emplace_back(family, static_cast<int>(files.size()) - 1);
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const auto& a, const auto& b) { return CompareNames(a.first, b.first) < 0; });
}
