/*
 * Decides which folders hold the program's data and rewrites stored paths so that they still fit
 * when a removable volume is mounted under another name. One shared location record chooses
 * between folders beside the program and folders in the user's home, and each answer is kept after
 * its first request. Setting the location drops the kept answers, because they were computed from
 * the old one. Encoding and decoding use that same record and the documents data folder, so a
 * stored path takes its meaning from the location in force when it is read back.
 */
#include "foundation/DataFolders.h"

#include <sys/stat.h>

#include <utility>

#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "platform/Shell.h"

namespace {

using platform::PathDelim;

AnsiString Folders[DataFolderKindCount];
bool Known[DataFolderKindCount] = {};
TProgramLocation Location;

bool BeginsWith(const AnsiString& s, const AnsiString& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// An empty folder stays empty, so a base that could not be found does not grow into a path of its
// own; nested calls pass the emptiness on.
AnsiString Below(AnsiString folder, const char* name) {
  if (folder.empty()) return folder;
  AddTrailingPathDelim(folder);
  return folder + name + "/";
}

AnsiString ComputeFolder(std::uint8_t kind) {
  // Without a program folder, portable mode falls through to the folders in the user's home.
  if (Location.PortableMode && !Location.Folder.empty()) {
    switch (kind) {
      case dfkCommonHidden: return Location.Folder + "Hidden/";
      case dfkCommonPublic: return Location.Folder + "Public/";
      case dfkSpellcheck: return Location.Folder + "Spellcheck/";
      default: return Location.Folder;
    }
  }
  const AnsiString documents = platform::UserDocumentsFolder();
  auto dataHome = [&]() {
    const AnsiString data = platform::UserDataHome();
    // A data home of "" or "/" counts as not set, hence the test for more than one character, and
    // the documents folder takes its place.
    return Below(data.size() > 1 ? data : documents, platform::ProgramFolderName);
  };
  switch (kind) {
    case dfkCommon: return dataHome();
    case dfkCommonHidden: return Below(dataHome(), "Hidden");
    case dfkCommonPublic: return Below(dataHome(), "Public");
    case dfkUserAppData: {
      const AnsiString config = platform::UserConfigHome();
      return Below(config.size() > 1 ? config : documents, platform::ProgramFolderName);
    }
    case dfkUserDocuments: return Below(documents, platform::ProgramFolderName);
    case dfkSpellcheck: return Below(Below(documents, platform::ProgramFolderName), "Spellcheck");
    default: return AnsiString();
  }
}

// True for folders as well as files, so MapPathToProgramDrive also moves folder paths.
bool FileExists(const AnsiString& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The number of folder names in a mount root ("/media/u/STICK" has three).
std::size_t Depth(const AnsiString& root) {
  // Only a delimiter followed by a name counts, so "/media//u/" gives 2: doubled and trailing
  // delimiters add nothing.
  std::size_t n = 0;
  for (std::size_t i = 0; i < root.size(); ++i)
    if (root[i] == PathDelim && i + 1 < root.size() && root[i + 1] != PathDelim) ++n;
  return n;
}

}  // namespace

AnsiString GetSpecialFolder(int csidl) {
  AnsiString folder;
  // The create flag is masked off before the number is compared: 0x801A selects the same folder as
  // 0x1A.
  switch (csidl & ~CsidlFlagCreate) {
    case CsidlPersonal: folder = platform::UserDocumentsFolder(); break;
    case CsidlDesktopDirectory: folder = platform::UserDesktopFolder(); break;
    case CsidlAppData: folder = platform::UserConfigHome(); break;
    case CsidlLocalAppData:
    case CsidlCommonAppData: folder = platform::UserDataHome(); break;
    default: return AnsiString();
  }
  if ((csidl & CsidlFlagCreate) != 0 && !CreateFolderPath(folder)) return AnsiString();
  return WithTrailingPathDelim(folder);
}

AnsiString GetDataFolder(std::uint8_t kind) {
  if (kind >= DataFolderKindCount) return AnsiString();
  // A separate flag is needed because an empty folder is a valid answer too; it is kept and not
  // computed again until ResetDataFolders.
  if (!Known[kind]) {
    Folders[kind] = ComputeFolder(kind);
    if (!Folders[kind].empty()) CreateFolderPath(Folders[kind]);
    Known[kind] = true;
  }
  return Folders[kind];
}

void ResetDataFolders() {
  for (std::uint8_t k = 0; k < DataFolderKindCount; ++k) {
    Folders[k].clear();
    Known[k] = false;
  }
}

const TProgramLocation& ProgramLocation() { return Location; }

void SetProgramLocation(const AnsiString& programPath) {
  TProgramLocation location;
  location.Path = ExpandToLongPath(programPath);
  location.Folder = ExtractFilePath(location.Path);
  location.Drive = GetDrivePart(location.Path);
  location.PortableMode = IsRemovableDrive(location.Path);
  SetProgramLocation(location);
}

void SetProgramLocation(const TProgramLocation& location) {
  Location = location;
  // The two fields are normalised in opposite ways: Folder gets a delimiter so names can be
  // appended directly, Drive loses its own so that "/" becomes "" and Drive + "/..." has no
  // doubled delimiter.
  AddTrailingPathDelim(Location.Folder);
  while (!Location.Drive.empty() && Location.Drive.back() == PathDelim) Location.Drive.pop_back();
  ResetDataFolders();
}


AnsiString EncodePortablePath(const AnsiString& path) {
  // This folder ends in a delimiter, so the remainder has none in front: "a/b.txt" below it is
  // stored as "%a/b.txt". It is tested before the volume, so in portable mode a path inside the
  // program folder gets the single "%".
  const AnsiString documents = GetDataFolder(dfkUserDocuments);
  if (!documents.empty() && BeginsWith(path, documents)) return "%" + path.substr(documents.size());
  // The delimiter in the comparison keeps "/media/u/STICK2" from matching the root
  // "/media/u/STICK". It stays in the stored text: "/media/u/STICK/a" becomes "%%/a".
  if (Location.PortableMode && !ProgramDrivePathsSlot.Get().KeepProgramDrivePaths() && !Location.Drive.empty() &&
      BeginsWith(path, Location.Drive + PathDelim))
    return "%%" + path.substr(Location.Drive.size());
  return path;
}

AnsiString DecodePortablePath(const AnsiString& stored) {
  static const AnsiString device = "%U3_DEVICE_PATH%";
  // The longer marks must be tested first, since both of them also begin with the single "%".
  if (BeginsWith(stored, device)) return Location.Drive + stored.substr(device.size());
  if (BeginsWith(stored, "%%")) return Location.Drive + stored.substr(2);
  if (BeginsWith(stored, "%")) return GetDataFolder(dfkUserDocuments) + stored.substr(1);
  return stored;
}

void MapPathToProgramDrive(AnsiString& path) {
  if (!Location.PortableMode || path.empty() || Location.Drive.empty() || path[0] != PathDelim) return;
  if (BeginsWith(path, Location.Drive + PathDelim) || FileExists(path)) return;
  // Skip as many folder names of the path as the program's mount root has.
  std::size_t pos = 0;
  // With the root "/media/u/STICK" three names are skipped, so "/media/u/OLD/x/a.txt" leaves
  // "/x/a.txt" and becomes "/media/u/STICK/x/a.txt". A path with too few names is left alone.
  for (std::size_t n = Depth(Location.Drive); n > 0; --n) {
    while (pos < path.size() && path[pos] == PathDelim) ++pos;
    pos = path.find(PathDelim, pos);
    if (pos == AnsiString::npos) return;
  }
  const AnsiString moved = Location.Drive + path.substr(pos);
  if (FileExists(moved)) path = moved;
}
