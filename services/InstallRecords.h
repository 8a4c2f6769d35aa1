// What an installation leaves behind besides the program's files, shared by the setup program
// and the word processor: the install log ("Install.log", the list an uninstall removes), the
// install stamp ("install_stamp"), the update log ("Update.log", the shared files each user's
// copy must receive), the Install key and the uninstall entry in the registry, the default
// settings file, and the synchronisation that copies an update's shared files into the user's
// folders at start-up.
//
// The program files' folder of a per-user installation is "$XDG_DATA_HOME/Programs" (there is
// no folder for all users a user may write); the setup proposes its "Quorvell" sub-folder.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "foundation/Files.h"  // TDateTime
#include "platform/Core.h"

namespace services {

inline constexpr const char* InstallStampName = "install_stamp";
inline constexpr const char* UpdateLogName = "Update.log";
inline constexpr const char* InstallKeyPath = "\\Software\\Quorvell Word Processor\\Install";
inline constexpr const char* UninstallKeyPath =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvell Word Processor";
inline constexpr const char* ComponentsValueName = "COMPS (1.6.5.8)";
inline constexpr const char* ProgramFileName = "Quorvell";
inline constexpr const char* DisplayName = "Quorvell Word Processor";

// The install log of a run: lines "Made Dir: " + folder and "File Copy: " + file, unique
// ignoring case, in order; nothing is added while logging is suspended (calls nest).
class TInstallLog {
 public:
  void Log(const AnsiString& line);
  void LogFolder(const AnsiString& folder) { Log("Made Dir: " + folder); }
  void LogFile(const AnsiString& file) { Log("File Copy: " + file); }
  void Suspend();
  void Resume();
  bool Suspended() const;
  // Starts a new list; Load adds the lines of a file (a missing or unreadable one adds none).
  void Clear();
  void Load(const AnsiString& fileName);
  bool Save(const AnsiString& fileName) const;
  std::vector<AnsiString> Lines() const;

 private:
  mutable std::mutex mutex_;
  std::vector<AnsiString> lines_;
  int suspended_ = 0;
};

// The run's log (the setup program's and the portable copy's).
TInstallLog& InstallLog();
inline void LogInstallEntry(const AnsiString& line) { InstallLog().Log(line); }
inline void SuspendInstallLog() { InstallLog().Suspend(); }
inline void ResumeInstallLog() { InstallLog().Resume(); }
// Suspends the log for a scope.
struct TInstallLogSuspension {
  TInstallLogSuspension() { SuspendInstallLog(); }
  ~TInstallLogSuspension() { ResumeInstallLog(); }
  TInstallLogSuspension(const TInstallLogSuspension&) = delete;
  TInstallLogSuspension& operator=(const TInstallLogSuspension&) = delete;
};

// The install stamp: 8 bytes, the install time as a TDateTime (little-endian double).
TDateTime ReadInstallStamp(const AnsiString& folder);  // 0 when missing or short
bool WriteInstallStamp(const AnsiString& folder, TDateTime stamp);

// A stamp line: "*" and the 8 bytes of the time, each as two upper-case hexadecimal digits.
AnsiString StampLine(TDateTime stamp);
bool ParseStampLine(std::string_view line, TDateTime& stamp);

// The update log after one installation: the old text without empty lines, without the lines
// this installation lists again and without sections left empty, then this installation's
// stamp line and its sorted list. Lines end CR LF.
AnsiString MergeUpdateLog(std::string_view oldText, TDateTime stamp, std::vector<AnsiString> publicFiles);
// Reads, merges and writes "Update.log" in the folder; nothing when the list is empty.
bool WriteUpdateLog(const AnsiString& folder, TDateTime stamp, const std::vector<AnsiString>& publicFiles);
inline constexpr std::size_t MaxUpdateLogSize = 8u << 20;

// The files of an update log a user with the stamp UserStamp still has to receive: the
// files of every newer section below PublicFolder (ignoring case); OnlyWhenMissing for lines
// marked with TAB "!".
struct TPublicFileToCopy {
  AnsiString Source;
  bool OnlyWhenMissing = false;
};
std::vector<TPublicFileToCopy> PublicFilesToCopy(std::string_view updateLog, TDateTime userStamp,
                                                 const AnsiString& publicFolder);

// At start-up outside portable mode: when an installation happened after the user's last
// synchronisation, copies the shared files it placed into the documents data folder and the
// hidden folder into the user's folder (which carries the new stamp along).
void SyncPublicFilesAfterUpdate();

// The wizard's choices kept in the Install key.
struct TSetupOptions {
  AnsiString MainDir;                    // destination folder, no trailing "/"
  std::uint32_t Components = 0x7FFFFFFF;  // bit i: component i was checked
  bool InstallToAll = true;
  AnsiString Extensions = "B";           // A RTF, B COD, C DOC, D DOCX
  bool Launch = true;
};
// "$XDG_DATA_HOME/Programs/" and the default destination in it (no trailing "/").
AnsiString ProgramFilesFolder();
AnsiString DefaultDestination();
// The Install key read; a missing or no longer existing MAINDIR gives the default destination.
TSetupOptions ReadInstallSettings();
// The Install key written (the component bits above 6 kept as read).
void SaveInstallSettings(const TSetupOptions& options);
// The uninstall entry of a (non-portable) installation whose program lies in Folder.
void WriteUninstallEntry(const AnsiString& folder);
// LastRunVer of the settings, the largest i32 when missing.
std::int32_t PreviousVersion();
// The settings of the old key copied over when the program's own key has never been run.
void CopyLegacySettings();

// The default settings file's text.
AnsiString DefaultSettingsText();

}  // namespace services
