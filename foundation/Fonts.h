// The program-wide font table and the font manager. Character formats name their font by an
// index into the table (TCharFormat::Font); an entry is a face name in one character set. The
// manager also keeps the installed families, the substitutions the system made, the user's
// font history and a cache of created fonts with their metrics and the widths of the 256
// 8-bit characters, and it offers the readers of the TrueType tables that list the
// characters a font covers and the family and style of font files.
//
// The system's font services come from the current platform font backend (platform/Fonts.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/FormatRecords.h"
#include "platform/Core.h"
#include "platform/Fonts.h"

struct TFontFamily {
  AnsiString Name;
  std::int32_t Charset = 0;  // the character set the enumeration reported first
  std::int32_t PitchAndFamily = 0;
  std::uint8_t Used = 0;     // a font-table entry refers to the family
};

// One entry of the font table.
class TRegFont {
 public:
  std::uint8_t Installed = 0;
  std::int32_t FamilyIndex = -1;
  std::int32_t FontId = 0;  // shared by all entries of one face in different character sets
  AnsiString Name;          // the face name as documents give it
  std::int32_t Charset = 0;
  std::int32_t OriginalCharset = 0;  // the character set fonts are created in
  std::shared_ptr<void> Object;      // owned by the entry; for other code's use
  // The code points the face covers (sorted), read from its 'cmap' on first use and kept for
  // the life of the manager; nullptr until then.
  std::shared_ptr<const std::vector<std::uint32_t>> CodePoints;

  // Copies the six fields above (not Object).
  void Assign(const TRegFont& source);
};

// A created font with its metrics and the widths of the 8-bit characters.
class TSharedFont {
 public:
  std::unique_ptr<platform::TFont> Handle;
  TCharFormat Format;  // the format it was made for; FontSize holds the requested height
  platform::TTextMetrics Metrics;
  std::int32_t Ascent = 0;   // ascent + external leading / 2, rounded down
  std::int32_t Descent = 0;  // descent + the rest of the external leading
  std::array<std::int32_t, 256> Widths{};  // 0 where the font gives none
  std::int32_t UseCount = 0;

  // Sum of the widths of the text's 8-bit characters.
  std::int32_t TextWidth(std::string_view text) const;
};

// Whether two formats give the same shared font (Font, height in FontSize, Bold, Italic,
// Strike, DoubleStrike, Underline and CharScale equal).
bool SameSharedFont(const TCharFormat& a, const TCharFormat& b);

// The system font description for a format (FontSize holds the pixel height).
void MakeLogFont(const TCharFormat& format, platform::TLogFont& lf);

// The alias of a face name in the program's font substitution table; false when it has none.
using TFontSubstituteLookup = std::function<bool(const AnsiString& name, AnsiString& alias)>;

// What the manager needs of the start-up.
struct TFontManagerSetup {
  bool PortableMode = false;
  AnsiString ProgramFolder;  // searched for private font files in portable mode
  TFontSubstituteLookup Substitutes;  // none: no aliases
};

class TFontManager {
 public:
  explicit TFontManager(TFontManagerSetup setup = {});
  ~TFontManager();
  TFontManager(const TFontManager&) = delete;
  TFontManager& operator=(const TFontManager&) = delete;

  // The entry for a face in a character set (NotSet: the face's first entry, else the
  // system's default set), made when missing.
  std::int32_t FindOrAddFont(const AnsiString& name, std::int32_t charset, bool tryShorterName);
  // The entry of the same face in another character set, cloned when missing; -1 when no
  // entry has that FontId.
  std::int32_t FindFontOfCharset(std::int32_t fontId, std::int32_t charset);
  int IndexOfFamily(const AnsiString& name) const;
  int IndexOfFont(const AnsiString& name) const;
  // Checks a font name typed in a dialog; may ask the user.
  bool ResolveFontName(std::int32_t& fontIndex, const AnsiString& name);
  void ResolveAlias(const AnsiString& name, bool installedOnly, AnsiString& face) const;
  // The names offered in font lists, each with its family index.
  void GetFontNames(std::vector<std::pair<AnsiString, int>>& names) const;
  // Finds or creates the shared font for the format at that height and selects it into dc
  // (when dc is given and select is set). Returns the font; nullptr only when no font at all
  // can be made.
  TSharedFont* SelectFont(const TCharFormat& format, std::int32_t height, platform::TFontDC* dc,
                          bool select, bool keepSubstitutions);
  void SortCacheByUse();
  // Rebuilds after the installed fonts changed.
  void Refresh();

  // Table access.
  int FontCount() const { return static_cast<int>(FontTable.size()); }
  const TRegFont& Font(int index) const;  // QV_ASSERT: index in range
  AnsiString FaceName(int index) const;   // TRegFont::GetFaceName
  const TFontFamily& Family(int index) const { return *Families[index]; }
  int FamilyCount() const { return static_cast<int>(Families.size()); }
  // The FontId of an entry; the entry itself when out of range.
  std::int32_t FaceIdOf(std::int32_t index) const;

  // The font history as the options keep it ("Arial||Times New Roman").
  void SetFontHistoryText(const AnsiString& text);
  AnsiString FontHistoryText() const;

  // The fonts lists that the manager owns, open for the code that reads and writes documents.
  std::vector<AnsiString> PrivateFontFiles;
  std::uint8_t FontSelected = 0;
  std::vector<std::unique_ptr<TSharedFont>> Cache;  // most recently created first
  std::vector<AnsiString> SubstFrom;
  std::vector<AnsiString> SubstTo;
  std::int32_t NextFontId = 0;
  std::int32_t DefaultFont = 0;
  std::int32_t DocumentFont = 0;
  std::int32_t SymbolFont = 0;
  std::vector<AnsiString> FontHistory;  // sorted without regard to case
  std::vector<std::unique_ptr<TFontFamily>> Families;
  std::vector<std::unique_ptr<TRegFont>> FontTable;

  // Hooks called by Refresh: the kerning pairs are freed, the open documents laid out again
  // and the Insert Symbol dialog's font list refreshed.
  std::function<void()> OnRefresh;

  // A private copy of the tables (families, font table, substitutions, the default faces) for
  // work on another thread: it creates no fonts of its own before it is asked and adds no
  // private font files. Made on the thread that owns this manager.
  std::unique_ptr<TFontManager> CopyTables() const;
  // Where the tables stood: what AdoptAddedFonts checks before taking a copy's additions.
  struct TTableMark {
    int Fonts = 0;
    int Families = 0;
    std::int32_t NextFontId = 0;
    std::uint32_t Refreshes = 0;
  };
  TTableMark Mark() const { return {FontCount(), FamilyCount(), NextFontId, refreshes_}; }
  // Appends the entries the copy made after mark (a copy made when this manager stood at
  // mark), at the same indices, and marks their families used; false and nothing changed when
  // this manager no longer stands at mark.
  bool AdoptAddedFonts(const TFontManager& copy, const TTableMark& mark);

 private:
  struct TCopyTag {};
  TFontManager(const TFontManager& source, TCopyTag);

  void EnumerateFamilies();
  void MatchFamilies();
  std::unique_ptr<TSharedFont> CreateSharedFont(const TCharFormat& format, bool keepSubstitutions,
                                                platform::TFontDC* dc, std::int32_t height);
  void ForgetLastUsed();
  void AddPrivateFonts();
  void RemovePrivateFonts();

  TFontManagerSetup setup_;
  TSharedFont* lastUsed_ = nullptr;
  std::uint32_t refreshes_ = 0;
};

// The program's font manager, from CreateFontManager (CreateSharedManagers) to
// FreeFontManager. Reaching it outside that time is a set-up error, checked in debug builds.
TFontManager* FontManager();
bool FontManagerCreated();
TFontManager& CreateFontManager(TFontManagerSetup setup = {});
void FreeFontManager();

bool IsPrivateUseCodePoint(std::uint32_t codePoint);

// ---------------------------------------------------------------------------------------------
// TrueType table readers. They read outside data: every offset and length is checked, and a
// damaged table gives the fallback (or false), never a read outside the bytes.

// The code points a 'cmap' table covers, in the way the Insert Symbol dialog lists them: the
// first subtable of platform 3 with encoding 0 or 1 in format 4; without one (or when it is
// damaged) one segment 0..255 is assumed (hasCmap false). Control characters, 128..160 and
// 173 are left out.
void GetCmapCodePoints(const std::string& cmap, std::vector<std::uint32_t>& dest, bool& hasCmap);
// The same for the font selected in dc (the shared font's handle).
void GetFontCodePoints(const platform::TFont& font, std::vector<std::uint32_t>& dest, bool& hasCmap);

// unitsPerEm and macStyle of a 'head' table; false when it is too short or unitsPerEm is
// outside 16..16384.
bool ReadHeadTable(const std::string& head, int& unitsPerEm, std::uint16_t& macStyle);

// The first name record with name id 1, a non-zero offset and non-empty text (the bytes up to
// the first zero byte) of a 'name' table; false when there is none.
bool ReadFamilyName(const std::string& name, AnsiString& family);

// One font file: a TrueType (00 01 00 00) or OpenType ("OTTO") file's family name from its
// 'name' table and the style bits (1 bold, 2 italic) from its 'head' table; false when the
// file is of another kind, damaged or without a family name.
bool ReadFontFileInfo(const std::string& fileBytes, AnsiString& family, std::uint16_t& styleBits);

// The TrueType and OpenType files registered in the system: files (path, style bits) and
// names (family, index into files), names sorted.
void GetRegisteredFontFiles(std::vector<std::pair<AnsiString, int>>& names,
                            std::vector<std::pair<AnsiString, std::uint16_t>>& files);
