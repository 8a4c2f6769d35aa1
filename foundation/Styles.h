// Styles and style sheets. Every document owns a style sheet (TStyleList); a paragraph names
// its paragraph style by index into it (TParFormat::ParStyle). A style holds a partial
// character and paragraph format (NotSet fields are inherited) and may be based on another
// style of the sheet. The single style manager holds the default sheet that new and imported
// documents start from, recognises the 92 built-in style names (foundation/Constant.h) and
// makes sure that a sheet has a Normal style.
//
// Style sheets come from files, so BasedOn and NextStyle may name styles that do not exist or
// form loops: the walks over them stop at an index out of range and at a style seen before.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/Constant.h"
#include "foundation/FormatRecords.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TStyleList;

// Flags of TStyle::GetEffectiveFormats.
inline constexpr int efUnset = 1;           // start from all NotSet instead of the defaults
inline constexpr int efKeepLanguage = 2;    // keep Language
inline constexpr int efListIndents = 4;     // indents from the style's list level

// Built-in style numbers used by the program.
inline constexpr int bsNormal = 0;
inline constexpr int bsHeading1 = 1;
inline constexpr int bsIndex1 = 10;
inline constexpr int bsToc1 = 19;
inline constexpr int bsNormalIndent = 28;
inline constexpr int bsFootnoteText = 29;
inline constexpr int bsHeader = 31;
inline constexpr int bsFooter = 32;
inline constexpr int bsEndnoteText = 43;
inline constexpr int bsMacroText = 45;
inline constexpr int bsDefaultParagraphFont = 65;
inline constexpr int bsHyperlink = 85;
inline constexpr int bsTocTitle = 91;

class TStyle {
 public:
  // A style of list (not added to it): indexes -1, formats all NotSet, no list.
  explicit TStyle(TStyleList* list);
  // A style of list with source's settings (Assign).
  static std::unique_ptr<TStyle> CreateCopy(TStyleList* list, const TStyle& source);
  TStyle(const TStyle&) = delete;
  TStyle& operator=(const TStyle&) = delete;

  // Copies BuiltInIndex, BasedOn, NextStyle, Name, DisplayName, HotKey and both formats.
  void Assign(const TStyle& source);

  // The style's formats with all it inherits; either pointer may be nullptr. Flags: ef*.
  void GetEffectiveFormats(TCharFormat* charFormat, TParFormat* parFormat, int flags) const;
  // The formats as text, joined by "; " (see TStyleServices for the wording).
  void GetDescription(bool withBase, AnsiString& text) const;

  bool IsHeading() const { return BuiltInIndex >= 1 && BuiltInIndex <= 9; }
  bool HasList() const { return ParFormat.List != 0; }
  // Built-in names that RTF writes in lower case.
  bool HasLowerCaseFileName() const {
    return BuiltInIndex >= 1 && BuiltInIndex <= 46 && BuiltInIndex != bsNormalIndent &&
           BuiltInIndex != bsMacroText;
  }

  TStyleList* List;
  std::int32_t SourceNumber = -1;  // the style's number in the file read; -1 none
  std::int32_t BuiltInIndex = -1;  // 0..91, -1 user style
  AnsiString Name;                 // as stored in files (built-in: the English name)
  AnsiString DisplayName;          // as shown
  std::int32_t BasedOn = -1;
  std::int32_t NextStyle = -1;
  std::int32_t HotKey = 0;
  TCharFormat CharFormat;
  TParFormat ParFormat;  // ParStyle: the style's own index; List 0 when the style has no list
  // Working fields of the style-list editor: the index the style came from (-1 for a style
  // the editor added) and its index in the sheet being edited.
  std::int32_t EditorSourceIndex = 0;
  std::int32_t EditorIndex = 0;
  // Working fields of the DOCX and OpenDocument readers.
  AnsiString ImportId;
  std::int32_t ImportValues[3] = {0, 0, 0};
  std::int32_t CharStyleNumber = -1;  // while RTF is read: the \cs number of a character style
  std::uint8_t WriterAdded = 0;       // added to a sheet by the Word document writer
};

// Parameters and results of TStyleList::ImportStyles.
class TImportStylesInfo {
 public:
  explicit TImportStylesInfo(const TStyleList* source) : Source(source) {}

  std::uint8_t Mode = 0;  // 0 keep a destination style of the same name, 1 replace it
  const TStyleList* Source;
  std::vector<std::int32_t> ToImport;  // source indexes
  std::vector<std::int32_t> Added;     // destination indexes
  std::vector<std::int32_t> Replaced;  // destination indexes
  // In replace mode only the styles listed in ToImport replace, not those they refer to.
  std::uint8_t ReplaceListedOnly = 0;
};

class TStyleList {
 public:
  explicit TStyleList(TDoc* doc = nullptr) : Doc(doc) {}
  TStyleList(const TStyleList&) = delete;
  TStyleList& operator=(const TStyleList&) = delete;

  int Count() const { return static_cast<int>(Items.size()); }
  TStyle& operator[](int index) { return *Items[index]; }
  const TStyle& operator[](int index) const { return *Items[index]; }
  bool ValidIndex(std::int32_t index) const { return index >= 0 && index < Count(); }

  // Appends the style (which becomes the list's), setting its ParStyle to its index.
  std::int32_t Add(std::unique_ptr<TStyle> style);
  // A new style of this list, appended.
  TStyle& AddNew();
  // Frees the list's styles and appends copies of source's.
  void Assign(const TStyleList& source);
  void Clear() { Items.clear(); }
  // Removes a style, re-basing the styles based on it and renumbering the references.
  void Delete(std::int32_t index);

  // Index or -1. Names are compared without regard to case, from the last style back.
  std::int32_t IndexOfName(const AnsiString& name) const;
  std::int32_t IndexOfDisplayName(const AnsiString& name) const;
  // The name, or when a style other than except has it, the name followed by the first of
  // " 2", " 3", ... that no style has. For names that lost characters in conversion (to
  // question marks): styles of such equal names would be taken for one another.
  AnsiString UniqueName(const AnsiString& name, std::int32_t except = -1) const;
  std::int32_t IndexOfBuiltIn(std::int32_t builtInIndex) const;
  std::int32_t IndexOfHotKey(std::int32_t hotKey) const;
  // The first style whose paragraph format has that list and list level.
  std::int32_t IndexOfListLevel(std::int32_t list, std::int32_t level) const;
  bool IsHotKeyUsed(std::int32_t hotKey) const { return hotKey != 0 && IndexOfHotKey(hotKey) != -1; }

  // Appends the indexes of the style's bases, nearest first.
  void GetBaseChain(std::int32_t index, std::vector<std::int32_t>& dest) const;
  // Appends the styles based on baseIndex in list order, each followed (when recursive) by
  // its own derived styles.
  void GetDerivedStyles(std::int32_t baseIndex, std::vector<std::int32_t>& dest, bool recursive) const;
  // Each style's display name with its index.
  void GetDisplayNames(std::vector<std::pair<AnsiString, std::int32_t>>& dest) const;

  // Imports styles of info.Source (with the styles they are based on and followed by). False
  // when the user cancelled; the sheet is then unchanged. With ask, replacing a style is
  // confirmed in a message box.
  bool ImportStyles(TImportStylesInfo& info, bool ask);

  std::vector<std::unique_ptr<TStyle>> Items;
  TDoc* Doc;  // the owning document; nullptr for sheets of no document
};

class TStyleManager {
 public:
  // Builds the default sheet; Normal takes defaultFont (the font manager's default font).
  explicit TStyleManager(std::int32_t defaultFont);
  TStyleManager(const TStyleManager&) = delete;
  TStyleManager& operator=(const TStyleManager&) = delete;

  // Gives each style of the sheet whose name is a built-in name (display or English, without
  // regard to case) its built-in index, English name and display name; nothing while
  // Disabled is set.
  void IdentifyBuiltInStyles(TStyleList& list) const;
  // Imports Normal of the default sheet, with the styles it refers to, in keep mode.
  void EnsureNormalStyle(TStyleList& list) const;

  TStyleList Default;
  std::uint8_t Disabled = 0;
};

// The English built-in name of a French one ("Titre 1" -> "Heading 1"), without regard to
// case; empty when name is no French built-in name.
void FrenchToEnglishStyleName(const AnsiString& name, AnsiString& english);

// The program's style manager, from CreateStyleManager (CreateSharedManagers) to
// FreeStyleManager. Reaching it outside that time is a set-up error, checked in debug builds.
// CreateStyleManager takes the default font of the font manager when there is one (else 0).
TStyleManager* StyleManager();
TStyleManager& CreateStyleManager();
void FreeStyleManager();

// Built-in identification through the program's style manager (or without one, as an enabled
// manager does it).
void IdentifyBuiltInStyles(TStyleList& list);

// ---------------------------------------------------------------------------------------------
// What styles need of other parts of the program, registered at start-up. The plain services
// know no list, describe no format and name no hot key.
class IStyleServices {
 public:
  virtual ~IStyleServices() = default;
  // The indents of a list level (list: TParFormat::List; level 0 when the list definition is
  // single-level); false when the list is unknown. Used with efListIndents.
  virtual bool ListLevelIndents(const TDoc* /*doc*/, std::int32_t /*list*/, std::int32_t /*level*/,
                                std::int32_t& /*firstIndent*/, std::int32_t& /*leftIndent*/) {
    return false;
  }
  // The texts describing the set fields of a character and a paragraph format (format
  // description text); parts are joined by "; ".
  virtual void DescribeFormats(const TCharFormat& /*charFormat*/, const TParFormat& /*parFormat*/,
                               std::vector<AnsiString>& /*parts*/) {}
  // The text of a hot key ("Ctrl+Alt+1").
  virtual AnsiString HotKeyText(std::int32_t /*hotKey*/) { return AnsiString(); }
};
inline platform::TServiceSlot<IStyleServices> StyleServicesSlot{"style services", platform::PlainService};
inline IStyleServices& StyleServices() { return StyleServicesSlot.Get(); }
