/*
 * Keeps the records of an installation and uses them at start-up to bring a user's copies up to
 * date. An installation adds a stamped section to the update log through WriteUpdateLog;
 * SyncPublicFilesAfterUpdate later compares the stamp in the hidden common folder with the user's
 * own, and copies the files of the newer sections. Stamps travel as 8 raw bytes in files and as
 * hexadecimal in log lines, and both readers turn a NaN into 0 so that comparisons stay
 * meaningful. The install log is shared state behind a mutex, while the setup choices live in the
 * registry.
 */
#include "services/InstallRecords.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/StrUtils.h"
#include "platform/AtomicFile.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/Sound.h"

namespace services {

namespace {

using platform::PathDelim;

// Folds ASCII letters only, whatever the locale; bytes of multi-byte characters must match
// exactly. The length never changes, which lets a matched prefix be cut off by its size.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

bool BeginsIgnoringCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameIgnoringCase(s.substr(0, prefix.size()), prefix);
}

bool LessIgnoringCase(const AnsiString& a, const AnsiString& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char x = Fold(a[i]), y = Fold(b[i]);
    // Compared as unsigned, bytes from 0x80 up sort after ASCII whether or not char is signed.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  return a.size() < b.size();
}

// Lines split at CR LF, LF or CR.
std::vector<AnsiString> SplitLines(std::string_view text) {
  std::vector<AnsiString> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(pos, end - pos));
    // Steps over the LF of a CR LF pair, so that "a\r\nb" gives two lines and not an empty one
    // between them.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    pos = end + 1;
  }
  return lines;
}

AnsiString JoinLines(const std::vector<AnsiString>& lines) {
  AnsiString text;
  for (const AnsiString& line : lines) text += line + "\r\n";
  return text;
}

bool Exists(const AnsiString& path) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

AnsiString StripTrailingDelims(AnsiString path) {
  while (path.size() > 1 && path.back() == PathDelim) path.pop_back();
  return path;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The install log

void TInstallLog::Log(const AnsiString& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  // While suspended the line is dropped, not queued for Resume. Otherwise the first spelling of a
  // line is the one kept.
  if (suspended_ != 0) return;
  for (const AnsiString& l : lines_)
    if (SameIgnoringCase(l, line)) return;
  lines_.push_back(line);
}

void TInstallLog::Suspend() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++suspended_;
}

void TInstallLog::Resume() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A Resume without a matching Suspend is ignored; a negative count would read as suspended in
  // Log.
  if (suspended_ > 0) --suspended_;
}

bool TInstallLog::Suspended() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return suspended_ != 0;
}

void TInstallLog::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

void TInstallLog::Load(const AnsiString& fileName) {
  std::string text;
  // The file is read before the lock is taken, so other threads can log meanwhile. Suspension is
  // not consulted: Load adds lines even while logging is suspended.
  if (platform::ReadWholeFile(fileName, 4u << 20, text) != 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const AnsiString& line : SplitLines(text)) {
    if (line.empty()) continue;
    bool known = false;
    for (const AnsiString& l : lines_) known = known || SameIgnoringCase(l, line);
    if (!known) lines_.push_back(line);
  }
}

bool TInstallLog::Save(const AnsiString& fileName) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return SaveStringToFile(fileName, JoinLines(lines_)) == 0;
}

std::vector<AnsiString> TInstallLog::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

TInstallLog& InstallLog() {
  static TInstallLog log;
  return log;
}

// ---------------------------------------------------------------------------------------------
// Stamps

TDateTime ReadInstallStamp(const AnsiString& folder) {
  std::string data;
  if (platform::ReadWholeFile(WithTrailingPathDelim(folder) + InstallStampName, 64, data) != 0 || data.size() < 8)
    return 0;
  double stamp = 0;
  std::memcpy(&stamp, data.data(), 8);
  return stamp == stamp ? stamp : 0;  // a NaN counts as no stamp
}

bool WriteInstallStamp(const AnsiString& folder, TDateTime stamp) {
  AnsiString bytes(8, '\0');
  std::memcpy(bytes.data(), &stamp, 8);
  return SaveStringToFile(WithTrailingPathDelim(folder) + InstallStampName, bytes) == 0;
}

// The bytes are written in memory order, so on a little-endian machine 1.0 becomes
// "*000000000000F03F".
AnsiString StampLine(TDateTime stamp) {
  static const char hex[] = "0123456789ABCDEF";
  unsigned char bytes[8];
  std::memcpy(bytes, &stamp, 8);
  AnsiString line = "*";
  for (unsigned char b : bytes) {
    line += hex[b >> 4];
    line += hex[b & 15];
  }
  return line;
}

bool ParseStampLine(std::string_view line, TDateTime& stamp) {
  // One "*" and 16 digits make 17 characters. On false the caller's stamp is left untouched.
  if (line.size() != 17 || line[0] != '*') return false;
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) {
    int value = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = line[1 + 2 * i + k];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else return false;
      // The high digit comes first: "F0" gives 15, then 15 * 16 + 0 = 240.
      value = value * 16 + d;
    }
    bytes[i] = static_cast<unsigned char>(value);
  }
  std::memcpy(&stamp, bytes, 8);
  if (stamp != stamp) stamp = 0;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The update log

AnsiString MergeUpdateLog(std::string_view oldText, TDateTime stamp, std::vector<AnsiString> publicFiles) {
  // A file listed again moves to the new section. With old lines S1, a, b, S2, c and the new list
  // b, c, the first loop leaves S1, a, S2; the empty S2 is then removed, and the result is S1, a,
  // S3, b, c.
  std::sort(publicFiles.begin(), publicFiles.end(), LessIgnoringCase);
  std::vector<AnsiString> lines = SplitLines(oldText);
  // Runs from the end so that an erase does not shift the lines still to be visited. Whole lines
  // are compared, so "x" and "x" with a TAB "!" mark are different entries.
  for (std::size_t i = lines.size(); i-- > 0;) {
    bool drop = lines[i].empty();
    for (std::size_t k = 0; !drop && k < publicFiles.size(); ++k) drop = SameIgnoringCase(lines[i], publicFiles[k]);
    if (drop) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
  }
  TDateTime ignored = 0;
  auto isStamp = [&](const AnsiString& line) { return ParseStampLine(line, ignored); };
  // Of two neighbouring stamps the earlier has no files and goes; a run of them shrinks to its
  // last one. That leaves at most one stamp at the end for the next step to remove.
  for (std::size_t i = lines.size(); i-- > 1;)
    if (isStamp(lines[i]) && isStamp(lines[i - 1])) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i - 1));
  if (!lines.empty() && isStamp(lines.back())) lines.pop_back();
  lines.push_back(StampLine(stamp));
  lines.insert(lines.end(), publicFiles.begin(), publicFiles.end());
  return JoinLines(lines);
}

bool WriteUpdateLog(const AnsiString& folder, TDateTime stamp, const std::vector<AnsiString>& publicFiles) {
  if (publicFiles.empty()) return true;
  const AnsiString name = WithTrailingPathDelim(folder) + UpdateLogName;
  std::string old;
  // An old log that cannot be read counts as empty, and the written file then holds only the new
  // section.
  if (platform::ReadWholeFile(name, MaxUpdateLogSize, old) != 0) old.clear();
  return SaveStringToFile(name, MergeUpdateLog(old, stamp, publicFiles)) == 0;
}

std::vector<TPublicFileToCopy> PublicFilesToCopy(std::string_view updateLog, TDateTime userStamp,
                                                 const AnsiString& publicFolder) {
  std::vector<TPublicFileToCopy> files;
  // Lines before the first stamp belong to no section and are skipped. With a user stamp of 10 and
  // sections 9, 10 and 12, only the files under 12 are taken.
  bool newer = false;
  for (const AnsiString& line : SplitLines(updateLog)) {
    TDateTime stamp = 0;
    if (ParseStampLine(line, stamp)) {
      newer = stamp > userStamp;
      continue;
    }
    if (!newer || line.empty() || !BeginsIgnoringCase(line, publicFolder)) continue;
    TPublicFileToCopy file;
    file.Source = line;
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\t!") == 0) {
      file.Source.resize(line.size() - 2);
      file.OnlyWhenMissing = true;
    }
    files.push_back(std::move(file));
  }
  return files;
}

namespace {

// Whether Relative stays below its folder: no empty, "." or ".." part.
bool IsPlainRelativePath(const AnsiString& relative) {
  if (relative.empty() || relative[0] == PathDelim) return false;
  std::size_t pos = 0;
  // Using <= gives a trailing delimiter its empty last part, which is refused.
  while (pos <= relative.size()) {
    std::size_t end = relative.find(PathDelim, pos);
    if (end == AnsiString::npos) end = relative.size();
    const std::string_view part = std::string_view(relative).substr(pos, end - pos);
    if (part.empty() || part == "." || part == "..") return false;
    pos = end + 1;
  }
  return true;
}

}  // namespace

void SyncPublicFilesAfterUpdate() {
  const platform::TSoundEventsMuted muted;
  const AnsiString userFolder = GetDataFolder(dfkUserAppData);
  const AnsiString hiddenFolder = GetDataFolder(dfkCommonHidden);
  if (userFolder.empty() || hiddenFolder.empty()) return;
  const TDateTime userStamp = ReadInstallStamp(userFolder);
  const TDateTime hiddenStamp = ReadInstallStamp(hiddenFolder);
  // Equal stamps mean the user is already up to date; a missing hidden stamp reads as 0 and is not
  // newer than a missing user stamp.
  if (!(hiddenStamp > userStamp)) return;
  std::string log;
  const AnsiString logName = GetDataFolder(dfkCommon) + UpdateLogName;
  if (platform::ReadWholeFile(logName, MaxUpdateLogSize, log) != 0) log.clear();
  const AnsiString publicFolder = GetDataFolder(dfkCommonPublic);
  const AnsiString docsFolder = GetDataFolder(dfkUserDocuments);
  if (!publicFolder.empty() && !docsFolder.empty()) {
    for (const TPublicFileToCopy& file : PublicFilesToCopy(log, userStamp, publicFolder)) {
      const AnsiString relative = file.Source.substr(publicFolder.size());
      // A line that climbs out of the documents data folder is passed over.
      if (!IsPlainRelativePath(relative)) continue;
      const AnsiString target = docsFolder + relative;
      // Files marked with TAB "!" never replace what the user already has; the others are
      // overwritten.
      if (file.OnlyWhenMissing && Exists(target)) continue;
      CreateFolderPath(ExtractFilePath(target));
      // O_NOFOLLOW makes the open fail when the target itself is a symbolic link, instead of
      // writing through it.
      CopyFileInto(file.Source, target, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
    }
  }
  // Comes last because it brings the new install stamp into the user's folder. Copied earlier, an
  // interruption would leave the stamps equal, and the next start would skip the remaining shared
  // files.
  CopyFolderTree(hiddenFolder, userFolder, true);
}

// ---------------------------------------------------------------------------------------------
// The Install key and the uninstall entry

AnsiString ProgramFilesFolder() {
  AnsiString data = platform::UserDataHome();
  // An empty data home, or just "/", falls back to the usual place below the home folder.
  if (data.size() <= 1) data = platform::UserHomeFolder() + "/.local/share";
  return WithTrailingPathDelim(data) + "Programs/";
}

AnsiString DefaultDestination() { return ProgramFilesFolder() + platform::ProgramFolderName; }

TSetupOptions ReadInstallSettings() {
  TSetupOptions options;
  // Set before the key is opened, so every early return and every missing value still leaves a
  // usable destination.
  options.MainDir = DefaultDestination();
  platform::TRegistry reg(platform::HKEY_CURRENT_USER);
  if (!reg.OpenKey(InstallKeyPath, false)) return options;
  if (auto dir = reg.ReadString("MAINDIR"); dir && !dir->empty() && FolderExists(*dir))
    options.MainDir = StripTrailingDelims(*dir);
  // The registry holds a signed 32-bit integer; the casts here and in SaveInstallSettings carry
  // all 32 component bits through unchanged.
  if (auto comps = reg.ReadInteger(ComponentsValueName)) options.Components = static_cast<std::uint32_t>(*comps);
  if (auto all = reg.ReadInteger("INSTALLTOALL")) options.InstallToAll = *all != 0;
  if (auto ext = reg.ReadString("EXTENSIONS")) options.Extensions = *ext;
  if (auto launch = reg.ReadInteger("LAUNCH")) options.Launch = *launch != 0;
  return options;
}

void SaveInstallSettings(const TSetupOptions& options) {
  platform::TRegistry reg(platform::HKEY_CURRENT_USER);
  if (!reg.OpenKey(InstallKeyPath, true)) return;
  reg.WriteString("MAINDIR", options.MainDir);
  reg.WriteInteger(ComponentsValueName, static_cast<std::int32_t>(options.Components));
  reg.WriteInteger("INSTALLTOALL", options.InstallToAll ? 1 : 0);
  reg.WriteString("EXTENSIONS", options.Extensions);
  reg.WriteInteger("LAUNCH", options.Launch ? 1 : 0);
}

void WriteUninstallEntry(const AnsiString& folder) {
  platform::TRegistry reg(platform::HKEY_LOCAL_MACHINE);
  if (!reg.OpenKey(UninstallKeyPath, true)) return;
  reg.WriteString("DisplayName", DisplayName);
  // The quotes keep a program path with spaces together as one argument, apart from "-ui".
  reg.WriteString("UninstallString", "\"" + WithTrailingPathDelim(folder) + ProgramFileName + "\" -ui");
}

std::int32_t PreviousVersion() {
  platform::TRegistry reg(platform::HKEY_CURRENT_USER);
  // With the largest value standing for "unknown", a test whether the previous version is below
  // some number is false for a first run.
  if (!reg.OpenKey("\\Software\\Quorvell Word Processor\\Internal", false))
    return std::numeric_limits<std::int32_t>::max();
  return reg.ReadInteger("LastRunVer").value_or(std::numeric_limits<std::int32_t>::max());
}

void CopyLegacySettings() {
  platform::TRegistry reg(platform::HKEY_CURRENT_USER);
  // LastRunVer marks settings already in use, and these must not be overwritten by the old ones.
  // The same value must exist under the old key before its whole tree, not just "Internal", is
  // copied.
  if (reg.OpenKey("\\Software\\Quorvell Word Processor\\Internal", false) && reg.ValueExists("LastRunVer")) return;
  reg.CloseKey();
  if (!reg.OpenKey("\\Software\\Tarnwick, Inc.\\Quorvell.1_x\\Internal", false) || !reg.ValueExists("LastRunVer"))
    return;
  reg.CloseKey();
  reg.CopyKey("\\Software\\Tarnwick, Inc.\\Quorvell.1_x", "\\Software\\Quorvell Word Processor");
}

AnsiString DefaultSettingsText() {
  return "[\\Software\\Quorvell Word Processor\\Sounds\\General Settings]\r\nSoundScheme=Basic.qrvn";
}

}  // namespace services
