// A font backend for tests: a fixed list of faces in which every character is the same number
// of design units wide, with fixed ascent and descent, so that layout results can be worked
// out by hand. Its fonts carry small 'head', 'hhea', 'OS/2', 'cmap' and 'name' tables.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Fonts.h"

namespace platform {

struct TFakeFace {
  AnsiString Name;
  std::vector<int> Charsets{0};  // as the enumeration reports them, first one first
  bool Outline = true;
  bool FixedPitch = false;
  bool Symbol = false;   // maps U+F020..U+F0FF only, with a symbol 'cmap'
  int Advance = 1024;    // design units of every character (units per em 2048)
};

class TFakeFontBackend : public TFontBackend {
 public:
  static constexpr int kUnitsPerEm = 2048;
  static constexpr int kAscent = 1638;   // design units
  static constexpr int kDescent = 410;
  static constexpr int kAvgCharWidth = 1024;

  // Faces "Arial", "Times New Roman", "Courier New" (character sets 0, 238, 204, 161) and
  // "Symbol" (2); unknown faces give "Arial".
  TFakeFontBackend();
  explicit TFakeFontBackend(std::vector<TFakeFace> faces, AnsiString fallback = "Arial");

  std::vector<TFontFaceInfo> EnumFaces() override;
  std::unique_ptr<TFont> CreateFont(const TLogFont& lf) override;
  bool AddFontFile(const AnsiString& path) override;
  bool RemoveFontFile(const AnsiString& path) override;
  std::vector<AnsiString> RegisteredFontFiles() override { return RegisteredFiles; }

  // What RegisteredFontFiles reports.
  std::vector<AnsiString> RegisteredFiles;

  // A face the system gives in place of another (as a fontconfig alias would).
  void SetAlias(const AnsiString& requested, const AnsiString& given);
  std::vector<TFakeFace>& Faces() { return faces_; }
  const std::vector<AnsiString>& AddedFiles() const { return added_; }
  int CreatedCount() const { return created_; }

  // Table builders (also used by tests of the table readers).
  static std::string BuildHead(int unitsPerEm, std::uint16_t macStyle);
  static std::string BuildHhea(int ascender, int descender, int lineGap);
  static std::string BuildOs2(int avgCharWidth, int winAscent, int winDescent, std::uint32_t cpRange1);
  struct TSegment {
    std::uint16_t Start, End;
  };
  // Format 4 subtable under platform 3 encoding 1 (or 0 when symbol); the 0xFFFF end segment
  // is added.
  static std::string BuildCmap(const std::vector<TSegment>& segments, bool symbol);
  // Name id 1 (family) in platform 3 (UTF-16BE) and platform 1 (8-bit) records.
  static std::string BuildName(const AnsiString& family);

 private:
  const TFakeFace* Find(const AnsiString& name) const;
  std::vector<TFakeFace> faces_;
  AnsiString fallback_;
  std::map<AnsiString, AnsiString> aliases_;  // upper-case requested name -> given
  std::vector<AnsiString> added_;
  int created_ = 0;
};

}  // namespace platform
