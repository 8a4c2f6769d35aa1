/*
 * Works out what the published update information means for the running version and prepares a
 * downloaded setup program to start at program end. Evaluation fills a TUpdateInformation from ini
 * sections; its digest is the expected value for QueueSetupWithDigest, which compares before it
 * sets the start-after-exit globals. The prompt rests on LastChkForUpd, written by NoteUpdateCheck
 * and read by UpdateCheckDue. The server record is one shared instance, so a changed Host affects
 * later calls of UpdateServerKnown.
 */
#include "services/Update.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "foundation/CharClasses.h"
#include "foundation/DataFolders.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/FileAssoc.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "foundation/OptionsState.h"
#include "foundation/Sha256.h"
#include "foundation/SystemHelpers.h"
#include "foundation/Unicode.h"

#ifndef QV_UPDATE_HOST
#define QV_UPDATE_HOST ""
#endif

namespace services {

namespace {

bool HasBlankOrControl(const AnsiString& text) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
  // blanks.
  for (char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return true;
  return false;
}

bool IsLowerHexDigest(const AnsiString& text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

AnsiString LowerAscii(AnsiString text) {
  for (char& c : text) c = LowerCaseChar(static_cast<unsigned char>(c));
  return text;
}

// Turns each "||" into CR LF, pairing from the left; a single "|" stays. "a|||b" becomes "a", a
// line break and "|b".
AnsiString LineBreaks(const AnsiString& details) {
  AnsiString out;
  out.reserve(details.size());
  for (std::size_t i = 0; i < details.size(); ++i) {
    if (details[i] == '|' && i + 1 < details.size() && details[i + 1] == '|') {
      out += "\r\n";
      ++i;
    } else {
      out += details[i];
    }
  }
  return out;
}

}  // namespace

TUpdateServer& UpdateServer() {
  static TUpdateServer server = [] {
    TUpdateServer s;
    s.Host = QV_UPDATE_HOST;
    return s;
  }();
  return server;
}

bool UpdateServerKnown() {
  const AnsiString& host = UpdateServer().Host;
  return !host.empty() && !HasBlankOrControl(host) && host.find('/') == AnsiString::npos;
}

void EvaluateUpdateInformation(TSettingsStorage& ini, TUpdateInformation& info) {
  info = TUpdateInformation();
  ini.OpenKey("General");
  const std::int32_t count = std::min(ini.ReadInteger("Update_Count", 0, 2147483647, 0), MaxUpdateSections);
  info.UpdateUrl = ini.ReadStr("Update_URL");
  info.SetupSha256 = LowerAscii(ini.ReadStr("Update_SHA256"));
  // Both this test and the later comparison know lower case only, hence the folding above. A
  // malformed digest becomes empty, which QueueSetupWithDigest refuses.
  if (!IsLowerHexDigest(info.SetupSha256)) info.SetupSha256.clear();
  info.BetaVersion = ini.ReadStr("Beta_Version");
  info.BetaUrl = ini.ReadStr("Beta_URL");
  bool newer = false;
  std::vector<AnsiString> pieces;  // in file order; shown the other way round
  for (std::int32_t n = 1; n <= count; ++n) {
    ini.OpenKey("Update_" + std::to_string(n));
    AnsiString version = ini.ReadStr("Version", RunningVersionText);
    if (version.empty()) version = RunningVersionText;
    // The sections must run from older to newer: after the first newer one, the rest are taken
    // without comparing their versions.
    if (!newer) newer = VersionToNumber(version) > RunningVersionNumber;
    if (!newer) continue;
    // A kind outside 0..3 counts as a build.
    std::int32_t kind = ini.ReadInteger("Type", -2147483647 - 1, 2147483647, 3);
    if (kind < 0 || kind > 3) kind = 3;
    const std::int32_t date = ini.ReadInteger("Release_Date", 0, 2147483647, 0);
    // A smaller number is a bigger change: starting from 4, the kinds 3, 1 and 2 leave Worst at 1,
    // a minor version.
    info.Worst = std::min(info.Worst, kind);
    const AnsiString heading = "Version " + version + " (released on " + ReleaseDateText(date) + ")";
    pieces.push_back(heading + "\r\n-------\r\n" + LineBreaks(ini.ReadStr("Details")) + "\r\n\r\n");
    info.Latest = version;
  }
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) info.Changes += *it;
}

void EvaluateUpdateInformationText(std::string_view text, TUpdateInformation& info) {
  TIniFile ini(AnsiString(), false);
  ini.LoadFromText(text);
  EvaluateUpdateInformation(ini, info);
}

AnsiString UpdateKindName(std::int32_t worst) {
  static const char* const names[] = {"major version", "minor version", "minor release", "build"};
  return worst >= 0 && worst <= 3 ? names[worst] : "build";
}

// Splits the digits by division: 20240229 gives 2024, 2 and 29. The table allows 29 days in
// February, so the leap year test has to turn 20230229 away, which comes back as plain digits. The
// month is checked before it indexes the table.
AnsiString ReleaseDateText(std::int32_t value) {
  const int year = value / 10000, month = value / 100 % 100, day = value % 100;
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > days[month - 1] ||
      (month == 2 && day == 29 && !leap))
    return std::to_string(value);
  return WideToAnsi(FormatDateTimeInLanguage(AnsiToWide("ddddd"), 0, EncodeDateTime(year, month, day)));
}

bool BetaOffered(const TUpdateInformation& info) {
  return VersionToNumber(info.BetaVersion) >= RunningVersionNumber + 1;
}

bool SafeBetaAddress(const AnsiString& address) {
  return address.size() > 8 && LowerAscii(address.substr(0, 8)) == "https://" && !HasBlankOrControl(address) &&
         address.find_first_of("\"<>\\") == AnsiString::npos;
}

bool SafeServerPath(const AnsiString& path) {
  return !path.empty() && !HasBlankOrControl(path) && path.find("://") == AnsiString::npos &&
         path.find('\\') == AnsiString::npos;
}

// Empty when there is no temporary folder, so test the result before use. The name is appended as
// it is: the folder must already end in its separator.
AnsiString UpdateSetupFile() {
  const AnsiString& folder = GetTempFolder();
  return folder.empty() ? AnsiString() : folder + DownloadedSetupName;
}

bool QueueVerifiedSetup(const AnsiString& setupFile, const AnsiString& expectedSha256) {
  AnsiString digest;
  // A file that cannot be hashed gets an empty digest, which equals no valid expected one, so it
  // takes the same refusal path as a mismatch.
  if (!Sha256OfFile(setupFile, digest)) digest.clear();
  return QueueSetupWithDigest(setupFile, expectedSha256, digest);
}

bool QueueSetupWithDigest(const AnsiString& setupFile, const AnsiString& expectedSha256, const AnsiString& digest) {
  // The form of the expected digest is checked first; otherwise a missing one would match an empty
  // computed one.
  if (!IsLowerHexDigest(expectedSha256) || digest != expectedSha256) {
    WipeAndDeleteFile(setupFile);
    return false;
  }
  // Done before the globals are set, so a failure here leaves nothing queued; the file itself
  // stays.
  if (::chmod(setupFile.c_str(), 0700) != 0) return false;
  StartAfterExitProgram = setupFile;
  StartAfterExitParameters = {"-d" + ProgramLocation().Folder};
  return true;
}

bool UpdateCheckDue() {
  const TOptions* o = Options();
  if (o == nullptr || !o->Internal.ChkForUpdts || !UpdateServerKnown()) return false;
  // Counted on the calendar: the stored key does not grow across the turn of a year.
  return DaysSinceDateSortKey(o->Internal.LastChkForUpd, Today()) > 29;
}

void NoteUpdateCheck() {
  if (TOptions* o = Options()) o->Internal.LastChkForUpd = TodayDateSortKey();
}

}  // namespace services
