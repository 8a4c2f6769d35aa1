// Files, paths and temporary files: the program's temporary folder and the names in it, the
// clean-up at shut-down, the current-folder stack, small file and path queries and the display
// of long paths in a limited width.
//
// The temporary folder is the program's own private folder of the user (platform
// PrivateTempFolder), never a shared one: every temporary file and folder is created there
// exclusively (a name already taken, by a file or a link, is passed over), so nobody else can
// plant or redirect them. Temporary names are "~Qzl<n><ext>" with the first number whose
// creation succeeds; everything whose name begins with "~Qzl" there is the program's and goes
// when the program ends. Folder names that routines return end with "/" unless said otherwise.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Core.h"
#include "platform/Shell.h"

// The kinds of temporary files, with their extensions.
enum TTempFileKind : std::uint8_t {
  tfkTemp = 0,         // "tmp"
  tfkWorkingCopy = 1,  // "qrva": a document's working copy
  tfkRtf = 2,          // "rtf"
  tfkBitmap = 3,       // "bmp"
};
extern const char* const TempFileExtensions[4];

inline constexpr const char* TempNamePrefix = "~Qzl";
// The downloaded setup program of an update, removed at shut-down.
inline constexpr const char* DownloadedSetupName = "Quorvell Word Processor Setup.exe";

// The temporary folder with a trailing "/", found on first use and kept; empty when no private
// folder can be made (every temporary name is then empty too).
const AnsiString& GetTempFolder();
// Forgets the folder found, so that the next use looks again (after TMPDIR changed).
void ResetTempFolder();

// Creates a new empty file (mode 0600) "~Qzl<n><Extension>" in the temporary folder with the
// first number from 0 whose exclusive creation succeeds, and returns its name; empty when
// none could be created. Extension includes its dot.
AnsiString MakeTempFileName(const AnsiString& extension);
AnsiString MakeTempFileNameOfKind(std::uint8_t kind);
// The same with "Qzl<n>" (no tilde): a file that the clean-up leaves.
AnsiString MakeLastingTempFileName(const AnsiString& extension);
// Creates a new private folder "~Qzl<n>" there; its name without a trailing "/", or empty.
AnsiString CreateTempFolder();

// Removes, unless another instance of the program is running or another live process of ours
// (a converter, a second program) uses the temporary folder, every "~Qzl" entry of the
// temporary folder (files wiped first, folders with their content) and the downloaded setup
// program. Only the user's own entries inside the folder are touched; links are unlinked,
// never followed. Each process that uses the folder holds a shared lock on it from the first
// use to its end (or ResetTempFolder).
void CleanUpTempFiles();

// A new random GUID in registry form without braces: 36 upper-case characters.
AnsiString NewGuidString();

// Whether Name can be the name of a file in a folder: not empty, not "." or "..", no "/" or
// NUL, and a file of it exists in the temporary folder or can be created there (a probe file
// made by this call is removed again).
bool IsValidFileName(const AnsiString& name);

// Writes Text as the whole file; 0, or the errno value of the failure.
int SaveStringToFile(const AnsiString& fileName, const AnsiString& text);

// The current folder with a trailing "/".
AnsiString GetCurrentFolder();
// Keeps the current folder and makes it current again when the scope ends (nothing when the
// folder went away meanwhile): a command's dialogs and links leave it as it was. Scopes nest.
class TCurrentFolderScope {
 public:
  TCurrentFolderScope() : folder_(GetCurrentFolder()) {}
  ~TCurrentFolderScope();
  TCurrentFolderScope(const TCurrentFolderScope&) = delete;
  TCurrentFolderScope& operator=(const TCurrentFolderScope&) = delete;

 private:
  AnsiString folder_;
};

// Whether two texts (in DefaultCodePage) are equal by the user locale's comparison with case
// ignored. Not for file names: names that differ in letter case are two files.
bool SameTextIgnoreCase(const AnsiString& a, const AnsiString& b);

// The name without its extension (the last "." of the last path part and what follows).
AnsiString RemoveFileExt(const AnsiString& fileName);
// The path made absolute against the current folder, "." and ".." folded.
AnsiString ExpandToLongPath(const AnsiString& path);
AnsiString ExtractFileName(const AnsiString& path);
// The folder part with its trailing "/" (empty when the path has none).
AnsiString ExtractFilePath(const AnsiString& path);

// The size of a file in bytes (64-bit); -1 when it cannot be found.
std::int64_t GetFileSizeByName(const AnsiString& fileName);
// That size rounded up to whole allocation units of its folder's file system; -1 when missing.
std::int64_t GetFileSizeOnDisk(const AnsiString& fileName);

// Days since 30 December 1899 with the time of day as the fraction, in local time.
using TDateTime = double;
TDateTime Now();
// The file's last-write (or status-change) time in local time, truncated to two seconds;
// now when the file does not exist.
TDateTime GetFileTimeStamp(const AnsiString& fileName, bool lastWrite);
inline TDateTime GetFileCreationTime(const AnsiString& f) { return GetFileTimeStamp(f, false); }
inline TDateTime GetFileModifiedTime(const AnsiString& f) { return GetFileTimeStamp(f, true); }
// Days since 1 January of year 1 times 86400 plus the whole seconds of the time of day.
double DateTimeToSeconds(TDateTime value);

// "65 534 bytes", "64 KB", "1 MB", "16.00 MB" (spaces group the digits).
AnsiString FormatByteSize(std::int64_t size);
AnsiString FormatFileSize(const AnsiString& fileName);
AnsiString FormatFolderSize(const AnsiString& folder);

platform::TDriveType GetDriveTypeOfPath(const AnsiString& fileName);
// The mount root of the path's volume, without a trailing "/" ("" for the root file system).
AnsiString GetDrivePart(const AnsiString& fileName);
// Whether the path lies on a removable volume: removable media, or a disk on a USB or
// IEEE 1394 bus; network and virtual file systems never are. Cached per volume.
bool IsRemovableDrive(const AnsiString& fileName);
void ResetRemovableDriveCache();

// Sets a file's position to 0.
bool RewindFile(int fd);

// The text width of a string in the display's units.
using TTextWidth = std::function<int(const AnsiString&)>;

// The display form of a file in menus and lists, at most MaxWidth wide where it can be: the
// whole path when FullPaths is on or the path is a folder, else the file name; middle folders
// give way to "..." and a long last part loses its beginning.
AnsiString FitPathToWidth(const AnsiString& path, const TTextWidth& width, int maxWidth);
AnsiString FitPathToWidth(const AnsiString& path, const TTextWidth& width, int maxWidth, bool fullPaths);

// The hint of an edit that shows Text in EditWidth: the text when it is wider, else empty.
AnsiString ClippedTextHint(const AnsiString& text, int editWidth, const TTextWidth& width);
