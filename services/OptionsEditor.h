// The model behind the Options dialog and its small dialogs, without widgets: the colour
// schemes (17 built-in ones and the user's), the optional-message list and its answer bytes,
// the font-size list, the savable formats of new documents, the checks a settings file passes
// before the program restarts on it, the mouse modes of the Tools menu, the favourite folders
// and the extensions offered for association.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/Colors.h"
#include "platform/Core.h"

// ---- colour schemes

inline constexpr int BuiltInColorSchemeCount = 17;

// The built-in schemes with their names, in their fixed order.
const std::vector<TColorScheme>& BuiltInColorSchemeList();

// The scheme list of the dialog: the built-in ones first, then the user's (name, text).
class TColorSchemeList {
 public:
  TColorSchemeList();
  explicit TColorSchemeList(const std::vector<std::pair<AnsiString, AnsiString>>& userSchemes);

  const std::vector<TColorScheme>& Schemes() const { return schemes_; }
  // The user's schemes as stored (name, text).
  std::vector<std::pair<AnsiString, AnsiString>> UserSchemes() const;
  static bool IsBuiltIn(int index) { return index >= 0 && index < BuiltInColorSchemeCount; }
  // The first scheme with exactly that name (case included), -1 when none.
  int IndexOfName(const AnsiString& name) const;
  // The first scheme whose colours equal the scheme's, -1 when none.
  int IndexOfEqual(const TColorScheme& scheme) const;
  // "Color Scheme %d" with the smallest number from 1 that no scheme uses.
  AnsiString FreeSchemeName() const;
  // Why the name cannot be used for Save As; empty when it can.
  AnsiString CheckSaveName(const AnsiString& name) const;
  // Saves the colours under the name (checked first): a new user scheme at the end, or the
  // user scheme of that name overwritten. The scheme's index; -1 with the error when refused.
  int SaveAs(const AnsiString& name, const TColorScheme& colors, AnsiString* error = nullptr);
  // Removes a user scheme; a built-in one is refused with the message.
  bool Delete(int index, AnsiString* error = nullptr);

 private:
  std::vector<TColorScheme> schemes_;
};

// ---- optional messages

inline constexpr int ListedOptionalMessageCount = 46;
// The table rows the Optional Messages dialog lists, in its order.
extern const std::uint8_t ListedOptionalMessages[ListedOptionalMessageCount];

// The list text of a message: line breaks as spaces, "%s" as "###" and "%d" as "#".
AnsiString OptionalMessageListText(const char* text);
// The buttons offered as assumed answers: the message's buttons without Cancel.
std::vector<std::uint8_t> OptionalAnswerButtons(std::uint16_t buttons);
// The answer byte after the user unticked the message: the remembered button when the
// message offers it, else its first button but Cancel (the old button when it has none); bit 7
// set.
std::uint8_t UntickedAnswer(std::uint8_t answer, std::uint16_t buttons);

// ---- font sizes (half points)

// "10.5" for 21, "12" for 24.
AnsiString FontSizeText(std::int32_t halfPoints);
// Adds the size in points (rounded to half points); returns the index of the size in the list
// (already listed: its index).
int AddFontSize(std::vector<std::int32_t>& sizes, double points);
// Removes the size at the index; false when only one is left.
bool RemoveFontSize(std::vector<std::int32_t>& sizes, int index);
inline constexpr const char* LastFontSizeMessage = "Font sizes must include at least one item.";

// ---- formats and templates

struct TSavableFormat {
  const char* Name;
  std::int32_t Format;  // TDocFormat
};
inline constexpr int SavableFormatCount = 5;
extern const TSavableFormat SavableFormats[SavableFormatCount];
inline constexpr int TemplateKindCount = 5;
struct TDefDocTemplates;
AnsiString& TemplateOfKind(TDefDocTemplates& templates, int kind);

// ---- settings files

// The largest settings file the program loads.
inline constexpr std::int64_t MaxSettingsFileSize = 4 * 1024 * 1024;
// Why the file cannot be loaded as the program's settings (too large, binary, not in the
// settings-file form, or holding no settings of this program); empty when it can.
AnsiString CheckSettingsFileForLoading(const AnsiString& fileName);
// The same check on a file's text (the fuzz target and tests use it).
AnsiString CheckSettingsText(const char* data, std::size_t size);
// The argument list of the program started to load the file: -lsi -sfn FILE.
std::vector<AnsiString> LoadSettingsArguments(const AnsiString& fileName);

// ---- mouse modes

// The mode command 700 + n or 750 chooses from the mode m (the Format Brush's 704 and 705 are
// handled before).
std::uint8_t NextMouseMode(std::int32_t command, std::uint8_t mode);

// ---- favourites

// The favourites folder (with a trailing "/") and its sub-folders at any depth, relative
// to it without a trailing "/": the folder itself ("") first, each folder before its own.
std::vector<AnsiString> ListFavoriteFolders(const AnsiString& root);
// What the Add to Favorites list shows for a relative folder: the root's own name for "",
// else the last component after 5 spaces a component.
AnsiString FavoriteFolderLabel(const AnsiString& root, const AnsiString& relative);

// ---- file associations

// The extensions offered for association: the fixed list minus the associated ones (compared
// in lower case).
std::vector<AnsiString> AssociationChoices(const std::vector<AnsiString>& associated);
// The extensions the program is associated with, sorted, without dots: those of the settings'
// FileAssoc list whose class still names one of the program's types and whose desktop type
// still opens with the program's desktop entry.
std::vector<AnsiString> AssociatedExtensions();
// An extension the user typed, in lower case without its dot; empty when it is not one
// (letters, digits, "_", "+" and "-", at most 16 characters).
AnsiString CheckedExtension(const AnsiString& text);

// The page the Options dialog showed last.
extern int LastOptionsPage;
