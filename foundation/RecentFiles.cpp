/*
 * Keeps a most-recently-used list in memory and moves it to and from the current section of a
 * settings store. Index 0 is the newest entry and is stored under the letter A. The caller opens
 * the section before loading or saving, since neither does so. A locked list refuses additions and
 * trimming.
 */
#include "foundation/RecentFiles.h"

#include <sys/stat.h>

#include <algorithm>

#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "foundation/Settings.h"
#include "platform/Registry.h"

namespace {

AnsiString Letter(int index) { return AnsiString(1, static_cast<char>('A' + index)); }

// Without an options record the built-in default applies.
int DocsToKeep() {
  const TOptions* options = Options();
  return options != nullptr ? options->General.DocsToKeep : TGeneralOptions().DocsToKeep;
}

bool FileExists(const AnsiString& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

void TFileList::LoadFromStorage(TSettingsStorage& storage) {
  const int count = storage.ReadInteger("Count", 0, MaxRecentFiles, 0);
  // Runs from the oldest letter to the newest because each item goes in at the front; A is
  // inserted last and so ends up first.
  for (int i = count - 1; i >= 0; --i) {
    AnsiString value;
    storage.ReadString(Letter(i), AnsiString(), value);
    if (value.empty()) continue;
    const AnsiString path = DecodePortablePath(value);
    if (!path.empty()) Items.insert(Items.begin(), path);
  }
  if (Kind == flkFolders) Locked = storage.ReadBool("Locked", false);
}

void TFileList::SaveToStorage(TSettingsStorage& storage) const {
  if (auto* registry = dynamic_cast<TRegistryEx*>(&storage); registry != nullptr && registry->Registry().HasCurrentKey())
    for (int i = 0; i < MaxRecentFiles; ++i) registry->Registry().DeleteValue(Letter(i));
  const int count = static_cast<int>(std::min<std::size_t>(Items.size(), MaxRecentFiles));
  storage.WriteInteger("Count", count);
  // Before the letters: in an ini file the line of the 27th letter, "[", reads as a section.
  if (Kind == flkFolders) storage.WriteBool("Locked", Locked);
  for (int i = 0; i < count; ++i) storage.WriteString(Letter(i), EncodePortablePath(Items[static_cast<std::size_t>(i)]));
}

void TFileList::AddRecent(const AnsiString& fileName) {
  if (Locked) return;
  const int keep = DocsToKeep();
  auto it = std::find(Items.begin(), Items.end(), fileName);
  // A name already listed only moves, so nothing is dropped for it. A new name first makes room:
  // with keep at 4 and four entries, the oldest goes and three remain before the insertion. With
  // keep at 0 a new name empties the list and is not added itself.
  if (it != Items.end()) Items.erase(it);
  else
    while (!Items.empty() && static_cast<int>(Items.size()) > keep - 1) Items.pop_back();
  if (keep > 0) Items.insert(Items.begin(), fileName);
}

void TFileList::TrimToCount(int maxCount) {
  if (Locked) return;
  while (!Items.empty() && static_cast<int>(Items.size()) > std::max(maxCount, 0)) Items.pop_back();
}

void TFileList::RemoveMissing() {
  // Goes backwards so that erasing an entry does not shift those still to be checked.
  for (std::size_t i = Items.size(); i-- > 0;) {
    const AnsiString& item = Items[i];
    const bool keep = Kind == flkFolders ? FolderExists(item) || IsRemovableDrive(item) : FileExists(item);
    if (!keep) Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
