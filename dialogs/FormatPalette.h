// The Format Palette: named formats (a character and a paragraph format with an optional hot
// key) the user applies to the selection or loads into the Format Brush. The items are the
// styles 1..n of a small document that is never shown, so that the palette is stored in the
// settings as RTF by the ordinary writer and read back by the ordinary reader. One palette
// serves the program; it is made on first use. Its hidden document also draws one-line
// samples for the Styles page.
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/FormatPaletteSettings.h"
#include "foundation/FormatRecords.h"
#include "platform/Core.h"
#include "shell/FormatPaletteServices.h"

class TDoc;
class TStyle;
class TSettingsStorage;

// The settings value under the settings root that holds the palette.
inline constexpr const char* FormatPaletteSetting = "FormatPalette";
// A stored palette larger than this is no palette of ours (the built-in one is 700 bytes): it
// is left stored but not read.
inline constexpr std::size_t MaxStoredFormatPalette = std::size_t{4} << 20;
// The longest item name.
inline constexpr std::size_t MaxFormatNameLength = 255;

class TFormatPalette {
 public:
  // Loads the stored palette; the built-in one when the switch dls is given, nothing is
  // stored or the stored value does not load.
  TFormatPalette();
  ~TFormatPalette();
  TFormatPalette(const TFormatPalette&) = delete;
  TFormatPalette& operator=(const TFormatPalette&) = delete;

  TDoc& Doc() const { return *doc_; }
  // The items, counted from 1 (style 0 of the document is no item).
  std::int32_t Count() const;
  bool ValidItem(std::int32_t index) const { return index >= 1 && index <= Count(); }
  TStyle& Item(std::int32_t index) const;

  // Replaces the document by one read from the RTF text (an empty document when it does not
  // load); whether it loaded.
  bool LoadFromRtf(const void* text, std::size_t size);
  // The built-in palette (the resource "FMTPALETTE"); Modified becomes false.
  void LoadDefault();
  // Writes the setting into the store (its BasePath the settings root): the palette as RTF,
  // or empty while it is the built-in one. A stored value that did not load is left as it
  // was until the palette changes. The keys written, relative to the settings root.
  std::vector<AnsiString> SaveToSettings(TSettingsStorage& storage) const;
  // The palette differs from the built-in one; any change sets it.
  bool Modified = true;
  void SetModified() {
    Modified = true;
    keepStored_ = false;
  }
  // The stored value could not be read and stays as it is at the next save.
  bool KeepsStoredValue() const { return keepStored_; }

  // The item equals the Format Brush's formats: the character format field by field and the
  // paragraph format with its style and list left out.
  bool MatchesCurrentFormat(std::int32_t index) const;
  // The first matching item, or -1; its name (empty when none matches).
  std::int32_t FindMatchingFormat() const;
  AnsiString GetMatchingFormatName() const;

  // The item's text ("%s (%s)" with its hot key when asked and it has one).
  AnsiString ItemText(std::int32_t index, bool withHotKey) const;
  // The width the item's text takes drawn in its format, + 10 pixels.
  std::int32_t MeasureFormat(std::int32_t index, bool withHotKey) const;
  // One entry of the palette's list, of that size: the item's text in its format on the page
  // colour, a red triple frame when it matches the Format Brush, a blue frame at inset when
  // highlighted.
  QImage DrawFormat(std::int32_t index, int width, int height, int inset, bool showHotKey, bool brushMatch,
                    bool highlighted) const;

  // Editing. A new item "Format %d" (the lowest number no item name uses) with the format
  // when given; its index.
  std::int32_t AddFormat(const TCharFormat* format);
  AnsiString NewFormatName() const;
  // Whether name may be the name of the item (0: a new one); the refusal's text otherwise.
  bool CheckFormatName(const AnsiString& name, std::int32_t index, AnsiString& message) const;
  void DeleteFormat(std::int32_t index);
  // Moves the item to the place; false outside 1..Count.
  bool MoveFormat(std::int32_t index, std::int32_t to);
  // The item that carries the hot key, 0 when none.
  std::int32_t ItemOfHotKey(THotKeyCode key) const;

 private:
  std::unique_ptr<TDoc> doc_;
  bool keepStored_ = false;
};

// The program's palette, made on first use; whether it was made; freeing it (at the end).
TFormatPalette& FormatPalette();
bool FormatPaletteCreated();
void FreeFormatPalette();

// The first paragraph of the scratch document becomes the text in the format, laid out as one
// line; drawn at (x, vertically centred) on an image of the size in the page colour with the
// line's start left, x0 is where the line's text starts (for callers that shift it). The
// returned width is the line's text width.
struct TSampleLine {
  QImage Image;
  std::int32_t TextWidth = 0;
};
TSampleLine DrawSampleLine(TDoc& scratch, const AnsiString& text, const TCharFormat& charFormat,
                           const TParFormat& parFormat, int width, int height, int left, bool draw,
                           int maxStartPercent = 0);

// Applies the item (from 1) in the active document: with a selection and no Format Brush,
// its formats are pasted as one undo step; otherwise the Format Brush takes them.
void ApplyFormatPaletteItem(std::int32_t index);

// The palette's services for the hot-key manager and the options saver, registered by the
// program for its run.
class TFormatPaletteServices : public IFormatPaletteServices, public IFormatPaletteSettings {
 public:
  std::int32_t FormatPaletteItemOfKey(THotKeyCode key) override;
  void ApplyFormatPaletteItem(std::int32_t index) override;
  // Only a palette that exists writes its setting.
  std::vector<AnsiString> WriteFormatPaletteSettings(TSettingsStorage& storage) override;
};
