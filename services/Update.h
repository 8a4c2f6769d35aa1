// The update check without its windows: the update server (a setting of the build), the update
// information it publishes and what it says of the running version, the monthly prompt, and the
// downloaded setup program checked against the information's SHA-256 before it is queued to run
// at program end.
#pragma once

#include <cstdint>

#include "foundation/Settings.h"
#include "platform/Core.h"
#include "services/Download.h"

namespace services {

inline constexpr const char* UpdateInformationName = "update_quorvell_en.txt";
inline constexpr const char* RunningVersionText = "1.6.5.10";
inline constexpr std::int32_t RunningVersionNumber = 10605010;
// The information is a small text: a longer answer is refused, and no more update sections are
// read than a real file could sensibly list.
inline constexpr std::int64_t MaxUpdateInformationSize = 1 << 20;
inline constexpr std::int32_t MaxUpdateSections = 4096;
inline constexpr const char* ReleaseNotesPath = "/en/news/release_notes.php?v=1.6.5.10";

// The server the information and the setup program come from: the build's QV_UPDATE_HOST
// ("name" or "name:port", empty for none) until changed (tests). Only https is ever used.
struct TUpdateServer {
  AnsiString Host;
  TDownloadSettings Download;  // limits and, for tests, their own certificate authority
};
TUpdateServer& UpdateServer();
// A host is named: without one the program never connects for updates.
bool UpdateServerKnown();

// What the information says, as the check dialog shows it.
struct TUpdateInformation {
  std::int32_t Worst = 4;  // the largest kind of change among the newer versions; 4: none is newer
  AnsiString Latest;       // the version of the section read last among the newer ones
  AnsiString Changes;      // their headings and details, the section read last first
  AnsiString UpdateUrl;    // the setup program's path on the server
  AnsiString SetupSha256;  // its digest, 64 lower-case hexadecimal digits; empty when none is given
  AnsiString BetaVersion;
  AnsiString BetaUrl;
};

// Reads the information from an ini store (sections General and Update_1 ...).
void EvaluateUpdateInformation(TSettingsStorage& ini, TUpdateInformation& info);
// The same from the text of the file.
void EvaluateUpdateInformationText(std::string_view text, TUpdateInformation& info);

// "major version", "minor version", "minor release", "build" for 0 to 3.
AnsiString UpdateKindName(std::int32_t worst);
// The short date of a yyyymmdd value; a value that is no date is shown as the number.
AnsiString ReleaseDateText(std::int32_t value);
// The beta version is newer than the running one.
bool BetaOffered(const TUpdateInformation& info);
// The beta page may be opened: an https address without blanks or control characters.
bool SafeBetaAddress(const AnsiString& address);
// The setup program's path on the server is usable: not empty, no blanks, control characters
// or "://" (it is always a path on the update server).
bool SafeServerPath(const AnsiString& path);

// Where the setup program is downloaded: the temporary folder's DownloadedSetupName.
AnsiString UpdateSetupFile();
// The downloaded setup program matches the digest: it is made executable for its owner and
// queued to start at program end with the one argument "-d" + the program folder. False, with
// nothing queued, when the digest is missing or differs (the file is then deleted).
bool QueueVerifiedSetup(const AnsiString& setupFile, const AnsiString& expectedSha256);
// The same with the file's digest already computed (on the worker that downloaded it).
bool QueueSetupWithDigest(const AnsiString& setupFile, const AnsiString& expectedSha256, const AnsiString& digest);

// The monthly prompt: ChkForUpdts is on, more than 29 days passed since LastChkForUpd and an
// update server is known.
bool UpdateCheckDue();
// LastChkForUpd := today.
void NoteUpdateCheck();

}  // namespace services
