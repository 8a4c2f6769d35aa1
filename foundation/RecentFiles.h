// Most-recently-used lists: the recent-documents menu and the folder histories of the file
// dialogs. Each list is kept in a settings section of its own: "Count", one value per item
// named by a letter ("A" for the newest, up to "^" for the thirtieth) holding the path in
// portable form, and for folder histories "Locked".
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"

class TSettingsStorage;

enum TFileListKind : std::uint8_t {
  flkFiles = 0,
  flkFolders = 1,  // a file dialog's folder history, which can be locked
};

inline constexpr int MaxRecentFiles = 30;

class TFileList {
 public:
  explicit TFileList(std::uint8_t kind) : Kind(kind) {}

  std::uint8_t Kind;
  std::vector<AnsiString> Items;  // full paths, newest first; names compare exactly
  bool Locked = false;            // folder histories only: while set the list does not change

  // Reads the store's current section; values that are empty or cannot be read are skipped.
  void LoadFromStorage(TSettingsStorage& storage);
  // Writes the list to the store's current section; on the registry the letters of a longer
  // earlier list are removed first.
  void SaveToStorage(TSettingsStorage& storage) const;
  // Moves or inserts the name at the top, keeping at most DocsToKeep entries.
  void AddRecent(const AnsiString& fileName);
  void TrimToCount(int maxCount);
  // Drops entries that no longer exist; folders on removable volumes stay.
  void RemoveMissing();
};
