// The program's data folders by kind, the program's location and portable mode, and the
// portable forms of the paths kept in the settings.
//
// Normal mode: kind 0 is "$XDG_DATA_HOME/Quorvell" (the system has no all-users folder a user
// may write), kinds 1 and 2 lie below it, kind 3 is "$XDG_CONFIG_HOME/Quorvell", kind 4 (the
// documents data folder) the documents folder + "Quorvell" and kind 5 that + "Spellcheck".
// Portable mode, when the program lies on a removable volume: kinds 0, 3 and 4 are the program
// folder itself, so the volume carries everything.
//
// Portable path forms: "%" + a path relative to the documents data folder, "%%" + a path
// relative to the program's volume (its mount root), "%U3_DEVICE_PATH%" read as "%%".
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

enum TDataFolderKind : std::uint8_t {
  dfkCommon = 0,
  dfkCommonHidden = 1,
  dfkCommonPublic = 2,
  dfkUserAppData = 3,
  dfkUserDocuments = 4,
  dfkSpellcheck = 5,
};
inline constexpr std::uint8_t DataFolderKindCount = 6;

// The shell's folders by the numbers the program asks for them with; CsidlFlagCreate added
// creates a missing folder. The folder has a trailing "/"; empty for other numbers or when it
// cannot be made.
inline constexpr int CsidlPersonal = 0x05;          // the documents folder
inline constexpr int CsidlDesktopDirectory = 0x10;
inline constexpr int CsidlAppData = 0x1A;           // $XDG_CONFIG_HOME
inline constexpr int CsidlLocalAppData = 0x1C;      // $XDG_DATA_HOME
inline constexpr int CsidlCommonAppData = 0x23;     // $XDG_DATA_HOME: no all-users folder a user may write
inline constexpr int CsidlFlagCreate = 0x8000;
AnsiString GetSpecialFolder(int csidl);

// The data folder of a kind with a trailing "/": computed on first use, kept, created with its
// missing parents; empty for kinds above 5.
AnsiString GetDataFolder(std::uint8_t kind);
// Forgets the folders found (after the program location or the environment changed).
void ResetDataFolders();

// The program's location, set once at start-up.
struct TProgramLocation {
  AnsiString Path;    // the program file, full path
  AnsiString Folder;  // its folder with a trailing "/"
  AnsiString Drive;   // the mount root of its volume, without a trailing "/" ("" for "/")
  bool PortableMode = false;
};
const TProgramLocation& ProgramLocation();
// Sets the location from the program file; portable mode when it lies on a removable volume.
void SetProgramLocation(const AnsiString& programPath);
// Sets every field as given (tests, and the start-up of a copy that knows better).
void SetProgramLocation(const TProgramLocation& location);

inline bool PortableMode() { return ProgramLocation().PortableMode; }

// Whether paths on the program's volume are to stay absolute: true while the settings of a
// non-portable copy of the program are written. The application services register their
// answer; the plain one is false.
class IProgramDrivePaths {
 public:
  virtual ~IProgramDrivePaths() = default;
  virtual bool KeepProgramDrivePaths() { return false; }
};
inline platform::TServiceSlot<IProgramDrivePaths> ProgramDrivePathsSlot{"program drive paths",
                                                                       platform::PlainService};

AnsiString EncodePortablePath(const AnsiString& path);
AnsiString DecodePortablePath(const AnsiString& stored);
// In portable mode, a missing path that does not lie on the program's volume is moved there
// (its first folders, as many as the program's mount root has, replaced by that root) when the
// file exists there; otherwise the path stays.
void MapPathToProgramDrive(AnsiString& path);
