// File associations, uninstall and version numbers.
//
// The program registers itself per user by the desktop's rules: a desktop entry
// ("quorvell.desktop" in $XDG_DATA_HOME/applications, with an open and a print action), a
// shared-mime-info package naming the program's own file types (.cod, .qrvp, .qrvs, .qrvn),
// the defaults in $XDG_CONFIG_HOME/mimeapps.list and icons in the user's hicolor theme. What
// it needs to give an extension back is kept in the registry: under HKEY_CLASSES_ROOT\<ext>
// "Quorvell_Save" (the previous default, written once) and "Quorvell_Last" (the program's
// own), and under the settings' Internal key "FileAssoc", the extensions the user chose.
//
// Uninstalling is driven by "Install.log" in the program folder: "File Copy: " lines name
// installed files, "Made Dir: " lines created folders. Only entries inside the program folder
// are removed, never through a link.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Core.h"

struct TAssociationKind {
  const char* Extension;  // ".rtf"
  const char* ProgId;     // "Quorvell.Document"
  const char* MimeType;   // the desktop's type of the extension
  const char* IconName;   // the hicolor icon of the type
  int IconIndex;
};
inline constexpr int AssociationKindCount = 5;
// Kinds 0..2 are document kinds the user chooses; 3 and 4 are always associated.
const TAssociationKind& AssociationKind(int index);

inline constexpr const char* DesktopEntryName = "quorvell.desktop";
inline constexpr const char* MimePackageName = "quorvell.xml";
inline constexpr const char* ProgramIconName = "quorvell";
inline constexpr const char* InstallLogName = "Install.log";

// The Exec form of one argument by the Desktop Entry rules: in double quotes, with '"', '`',
// '$' and '\' escaped by a backslash and '%' doubled, then the string escapes of the value.
AnsiString QuoteDesktopExecArgument(const AnsiString& argument);
// The texts written.
AnsiString DesktopEntryText(const AnsiString& programPath);
AnsiString MimePackageText();

// Lower case with a leading "." (added when missing).
AnsiString NormalizeExtension(const AnsiString& extension);
// The desktop's type of an extension the program can take ("" when it knows none).
AnsiString MimeTypeOfExtension(const AnsiString& extension);

// mimeapps.list: the default applications of a type ("" when none) and setting them (an
// empty value removes the line).
AnsiString GetDefaultApplication(const AnsiString& mimeType);
void SetDefaultApplication(const AnsiString& mimeType, const AnsiString& desktopIds);

// The desktop entry, the type package and the icons, and the desktop's databases updated
// (update-mime-database, update-desktop-database, run with argument lists where installed).
void RegisterProgIDs();
void RegisterFileType(const AnsiString& extension, bool record);
void AssociateExtension(const AnsiString& extension, const AnsiString& progId, bool record);
// List: extensions separated by "_" (the value of switch assoc); empty: all five kinds.
void RegisterFileAssociations(const AnsiString& list);
void UnregisterFileType(const AnsiString& extension);
void UnregisterFileAssociations();
// Removes the desktop entry, the type package and the icons (uninstall).
void RemoveDesktopIntegration();

// The install log read: every "File Copy: " and "Made Dir: " line in order.
struct TInstallLogEntry {
  bool IsFolder = false;
  AnsiString Path;
};
inline constexpr std::size_t MaxInstallLogSize = 4u << 20;
std::vector<TInstallLogEntry> ParseInstallLog(std::string_view text);
// Whether the path lies inside the folder (after folding "." and ".."; relative paths are
// taken from the folder) with no link on the way; the path folded in Resolved.
bool IsInsideFolderWithoutLinks(const AnsiString& path, const AnsiString& folder, AnsiString& resolved);

// Removes the program (asks first; reports what it did by message boxes).
void UninstallProgram();

// "a.b.c.d" -> a x 10000000 + b x 100000 + c x 1000 + d; every further part adds its value; a
// part that is not a number counts 0; the result saturates at the 32-bit limits.
std::int32_t VersionToNumber(const AnsiString& text);
