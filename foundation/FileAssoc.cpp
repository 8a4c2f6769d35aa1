/*
 * Makes the program the default for its document types on a freedesktop system, undoes that, and
 * removes the installed program. Registration writes a desktop entry, a MIME package and icons to
 * the user's data folder, then goes through RegisterFileType and AssociateExtension for each
 * extension. The previous default is kept in the registry's class key, and the extensions to undo
 * are collected in the "FileAssoc" value, separated by blanks. Unregistering reads both back, so
 * it must run while they still exist. UninstallProgram drives the whole removal from the install
 * log. VersionToNumber is independent of the rest.
 */
#include "foundation/FileAssoc.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "foundation/Constant.h"
#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/FrontCoding.h"
#include "foundation/HandOver.h"
#include "foundation/MessageBox.h"
#include "foundation/Resources.h"
#include "foundation/Settings.h"
#include "platform/AtomicFile.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

// POSIX leaves this declaration to the program; RunTool passes it on so that the tools run in the
// same environment.
extern char** environ;

namespace {

// The order matters. Entry 0 has no icon and is left out of the MIME package, the entries from 3
// on are registered without being recorded, and FileTypeDescriptions is read with the same index.
// The last number selects the icon in IconResources.
const TAssociationKind Kinds[AssociationKindCount] = {
    {".rtf", "Quorvell.Document", "application/rtf", nullptr, 1},
    {".cod", "Quorvell.EncryptedDocument", "application/x-quorvell-encrypted-document",
     "application-x-quorvell-encrypted-document", 2},
    {".qrvp", "Quorvell.DocumentProject", "application/x-quorvell-project", "application-x-quorvell-project", 1},
    {".qrvs", "Quorvell.SpellcheckSystem", "application/x-quorvell-spellchecker", "application-x-quorvell-spellchecker",
     3},
    {".qrvn", "Quorvell.SoundScheme", "application/x-quorvell-sound-scheme", "application-x-quorvell-sound-scheme", 4},
};
// The icon resources by icon index (0 the program's).
const char* const IconResources[5] = {"QUORVELL", "DOCUMENT", "ENCRYPTED", "SPELLCHECK", "SOUNDS"};

// Types of further document extensions the program opens.
const struct {
  const char* Extension;
  const char* MimeType;
} OtherTypes[] = {
    {".doc", "application/msword"},
    {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {".odt", "application/vnd.oasis.opendocument.text"},
    {".txt", "text/plain"},
    {".wri", "application/x-mswrite"},
    {".htm", "text/html"},
    {".html", "text/html"},
};

constexpr const char* DefaultSection = "[Default Applications]";
const AnsiString ClassesKeyPrefix = "\\";
const AnsiString InternalKey = AnsiString(SettingsBasePath) + "Internal";

AnsiString Folder(AnsiString path) {
  AddTrailingPathDelim(path);
  return path;
}
AnsiString DataHome() { return Folder(platform::UserDataHome()); }
AnsiString ConfigHome() { return Folder(platform::UserConfigHome()); }
AnsiString MimeAppsFile() { return ConfigHome() + "mimeapps.list"; }

bool WriteTextFile(const AnsiString& path, const AnsiString& text) {
  // The target folders may not exist yet in a new user account, so they are created before the
  // write.
  CreateFolderPath(ExtractFilePath(path));
  return platform::WriteFileAtomically(path, text) == 0;
}

bool WriteResourceFile(const char* resource, const AnsiString& path) {
  const TResourceBlock block = GetResourceData(resource, "ICON");
  if (!block.Data) return false;
  return WriteTextFile(path, AnsiString(reinterpret_cast<const char*>(block.Data), block.Size));
}

// Runs a tool with an argument list (no shell), its output discarded; nothing when missing.
void RunTool(const char* tool, const AnsiString& argument) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The argument array needs writable strings, hence the copies.
  std::string name = tool, arg = argument;
  char* argv[] = {name.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // A nonzero result means that nothing was started, so there is no process to wait for. The
  // tool's own exit status is ignored.
  if (posix_spawnp(&pid, tool, &actions, nullptr, argv, environ) == 0) {
    int status = 0;
    // A signal can interrupt the wait, which is then repeated so that no finished child is left
    // behind.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

// Has to run after the files have been written or removed, since the tools rebuild their caches
// from these folders.
void UpdateDesktopDatabases() {
  RunTool("update-mime-database", DataHome() + "mime");
  RunTool("update-desktop-database", DataHome() + "applications");
}

AnsiString ReadText(const AnsiString& path) {
  std::string text;
  // The limit passed is 1 MiB; when reading fails the text counts as empty.
  if (platform::ReadWholeFile(path, 1u << 20, text) != 0) return AnsiString();
  return text;
}

// The part before the first semicolon, or the whole text when there is none:
// "a.desktop;b.desktop;" gives "a.desktop".
AnsiString FirstEntry(const AnsiString& list) { return list.substr(0, list.find(';')); }

// Leaves the registry object on the internal key. Callers rely on this when they write or delete
// "FileAssoc" through the same object afterwards.
AnsiString ReadFileAssoc(platform::TRegistry& reg) {
  if (!reg.OpenKey(InternalKey, false)) return AnsiString();
  return reg.ReadString("FileAssoc").value_or(AnsiString());
}

}  // namespace

const TAssociationKind& AssociationKind(int index) { return Kinds[std::clamp(index, 0, AssociationKindCount - 1)]; }

// Escapes in two layers, because a reader first undoes the string escapes and then the quoting. A
// dollar sign becomes \$ and then \\$, and a single backslash ends up as four. A percent sign is
// doubled so that it is not taken for a field code such as %F.
AnsiString QuoteDesktopExecArgument(const AnsiString& argument) {
  AnsiString quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  // The string escapes of a value come on top of the quoting.
  AnsiString value;
  for (char c : quoted) {
    switch (c) {
      case '\\': value += "\\\\"; break;
      case '\n': value += "\\n"; break;
      case '\r': value += "\\r"; break;
      case '\t': value += "\\t"; break;
      default: value += c;
    }
  }
  return value;
}

// The %F stays outside the quoted program path so that the desktop replaces it with the chosen
// files. The print action is the same command with -p.
AnsiString DesktopEntryText(const AnsiString& programPath) {
  AnsiString types;
  for (const auto& k : Kinds) types += AnsiString(k.MimeType) + ";";
  const AnsiString program = QuoteDesktopExecArgument(programPath);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.4\n"
         "Name=Quorvell\n"
         "GenericName=Word Processor\n"
         "Comment=Write, format and print documents\n"
         "Exec=" + program + " %F\n"
         "Icon=" + ProgramIconName + "\n"
         "Terminal=false\n"
         "Categories=Office;WordProcessor;\n"
         "MimeType=" + types + "\n"
         "Actions=print;\n"
         "\n"
         "[Desktop Action print]\n"
         "Name=Print\n"
         "Exec=" + program + " -p %F\n";
}

AnsiString MimePackageText() {
  AnsiString text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  // Starts at 1 because entry 0 has no icon name to write. The strings go in without XML escaping,
  // so the table and the descriptions must not contain markup characters.
  for (int i = 1; i < AssociationKindCount; ++i) {
    const TAssociationKind& k = Kinds[i];
    text += AnsiString("  <mime-type type=\"") + k.MimeType + "\">\n";
    text += AnsiString("    <comment>") + FileTypeDescriptions[static_cast<std::size_t>(i)] + "</comment>\n";
    text += AnsiString("    <icon name=\"") + k.IconName + "\"/>\n";
    text += AnsiString("    <glob pattern=\"*") + k.Extension + "\"/>\n";
    text += "  </mime-type>\n";
  }
  text += "</mime-info>\n";
  return text;
}

// Lowers ASCII letters only, independent of the locale, and adds a missing dot: "RTF" becomes
// ".rtf" and an empty text becomes ".".
AnsiString NormalizeExtension(const AnsiString& extension) {
  AnsiString ext = extension;
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (ext.empty() || ext[0] != '.') ext.insert(ext.begin(), '.');
  return ext;
}

AnsiString MimeTypeOfExtension(const AnsiString& extension) {
  const AnsiString ext = NormalizeExtension(extension);
  for (const auto& k : Kinds)
    if (ext == k.Extension) return k.MimeType;
  for (const auto& t : OtherTypes)
    if (ext == t.Extension) return t.MimeType;
  // An empty result tells the callers that there is no default application to set or restore.
  return AnsiString();
}

AnsiString GetDefaultApplication(const AnsiString& mimeType) {
  bool inSection = false;
  for (const AnsiString& line : SplitTextLines(ReadText(MimeAppsFile()))) {
    if (!line.empty() && line[0] == '[') {
      inSection = line == DefaultSection;
      continue;
    }
    // The "=" belongs to the comparison so that a type does not match a longer one beginning with
    // the same text. The value is returned whole, with all its entries and semicolons.
    if (inSection && line.compare(0, mimeType.size() + 1, mimeType + "=") == 0) return line.substr(mimeType.size() + 1);
  }
  return AnsiString();
}

// Replaces the type's line in the default section, or adds it there; empty desktopIds removes the
// line. All other lines are kept in their order.
void SetDefaultApplication(const AnsiString& mimeType, const AnsiString& desktopIds) {
  std::vector<AnsiString> lines = SplitTextLines(ReadText(MimeAppsFile()));
  const AnsiString entry = mimeType + "=" + desktopIds;
  std::ptrdiff_t section = -1;
  bool done = false;
  for (std::size_t i = 0; i < lines.size() && !done; ++i) {
    if (!lines[i].empty() && lines[i][0] == '[') {
      // The value is -1 before the default section, its line number inside it, and -2 after it.
      // Lines of other sections, which may name the same type, are thus left alone.
      section = lines[i] == DefaultSection ? static_cast<std::ptrdiff_t>(i) : (section >= 0 ? -2 : section);
      continue;
    }
    if (section >= 0 && lines[i].compare(0, mimeType.size() + 1, mimeType + "=") == 0) {
      if (desktopIds.empty())
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      else
        lines[i] = entry;
      done = true;
    }
  }
  if (!done && !desktopIds.empty()) {
    // The type had no line yet. The new one goes directly below the section heading, and the
    // section is appended when the file has none.
    auto it = std::find(lines.begin(), lines.end(), AnsiString(DefaultSection));
    if (it == lines.end()) {
      lines.push_back(DefaultSection);
      lines.push_back(entry);
    } else {
      lines.insert(it + 1, entry);
    }
  }
  AnsiString text;
  for (const AnsiString& l : lines) text += l + "\n";
  WriteTextFile(MimeAppsFile(), text);
}

// Writes the files first and refreshes the databases last, so that they pick up the new types and
// icons in one go.
void RegisterProgIDs() {
  const AnsiString data = DataHome();
  WriteTextFile(data + "applications/" + DesktopEntryName, DesktopEntryText(ProgramLocation().Path));
  WriteTextFile(data + "mime/packages/" + MimePackageName, MimePackageText());
  const AnsiString icons = data + "icons/hicolor/scalable/";
  WriteResourceFile(IconResources[0], icons + "apps/" + ProgramIconName + ".svg");
  for (const auto& k : Kinds)
    if (k.IconName) WriteResourceFile(IconResources[k.IconIndex], icons + "mimetypes/" + k.IconName + ".svg");
  UpdateDesktopDatabases();
}

void RemoveDesktopIntegration() {
  const AnsiString data = DataHome();
  std::remove((data + "applications/" + DesktopEntryName).c_str());
  std::remove((data + "mime/packages/" + MimePackageName).c_str());
  const AnsiString icons = data + "icons/hicolor/scalable/";
  std::remove((icons + "apps/" + ProgramIconName + ".svg").c_str());
  for (const auto& k : Kinds)
    if (k.IconName) std::remove((icons + "mimetypes/" + k.IconName + ".svg").c_str());
  UpdateDesktopDatabases();
}

void AssociateExtension(const AnsiString& extension, const AnsiString& progId, bool record) {
  if (record) {
    platform::TRegistry user(platform::HKEY_CURRENT_USER);
    AnsiString assoc = ReadFileAssoc(user);
    // The blank after the extension belongs to the search, so ".htm" is not mistaken for a listed
    // ".html". An extension is recorded only once.
    if (assoc.find(extension + " ") == AnsiString::npos && user.OpenKey(InternalKey, true))
      user.WriteString("FileAssoc", assoc + extension + " ");
  }
  platform::TRegistry classes(platform::HKEY_CLASSES_ROOT);
  if (!classes.OpenKey(ClassesKeyPrefix + extension, true)) return;
  const AnsiString mime = MimeTypeOfExtension(extension);
  // Saved on the first registration only; a second one would store the program itself as the
  // earlier default. It must also be read before SetDefaultApplication changes it below.
  if (!classes.ValueExists("Quorvell_Save")) classes.WriteString("Quorvell_Save", mime.empty() ? AnsiString() : GetDefaultApplication(mime));
  classes.WriteString("", progId);
  // A second copy of what was written, by which UnregisterFileType can tell whether the class
  // value has been changed since.
  classes.WriteString("Quorvell_Last", progId);
  if (!mime.empty()) SetDefaultApplication(mime, AnsiString(DesktopEntryName) + ";");
}

void RegisterFileType(const AnsiString& extension, bool record) {
  const AnsiString ext = NormalizeExtension(extension);
  // An extension without a kind of its own, such as ".doc", is registered under the first kind.
  AnsiString progId = Kinds[0].ProgId;
  for (const auto& k : Kinds)
    if (ext == k.Extension) progId = k.ProgId;
  AssociateExtension(ext, progId, record);
}

// The list separates extensions with "_": "rtf_doc" registers ".rtf" and then ".doc", and empty
// parts are skipped. An empty list stands for all the program's own kinds.
void RegisterFileAssociations(const AnsiString& list) {
  RegisterProgIDs();
  if (!list.empty()) {
    std::size_t pos = 0;
    while (pos <= list.size()) {
      std::size_t sep = list.find('_', pos);
      if (sep == AnsiString::npos) sep = list.size();
      if (sep > pos) RegisterFileType(list.substr(pos, sep - pos), true);
      pos = sep + 1;
    }
    // These kinds are registered whatever the list says and are not recorded;
    // UnregisterFileAssociations removes them with a loop of its own.
    for (int i = 3; i < AssociationKindCount; ++i) RegisterFileType(Kinds[i].Extension, false);
  } else {
    for (int i = 0; i < AssociationKindCount; ++i) RegisterFileType(Kinds[i].Extension, i < 3);
  }
}

void UnregisterFileType(const AnsiString& extension) {
  // An empty text or a lone dot names no extension.
  if (extension.size() <= 1) return;
  const AnsiString ext = NormalizeExtension(extension);
  {
    platform::TRegistry classes(platform::HKEY_CLASSES_ROOT);
    if (classes.OpenKey(ClassesKeyPrefix + ext, false) && classes.ValueExists("Quorvell_Save")) {
      const AnsiString saved = classes.ReadString("Quorvell_Save").value_or(AnsiString());
      const AnsiString last = classes.ReadString("Quorvell_Last").value_or(AnsiString());
      // The class value is removed only if it is still the one written at registration; a later
      // choice by the user or another program stays.
      if (classes.ReadString("").value_or(AnsiString()) == last) classes.DeleteValue("");
      const AnsiString mime = MimeTypeOfExtension(ext);
      // The earlier default returns only while this program is still the first entry. An empty
      // saved value removes the line altogether.
      if (!mime.empty() && FirstEntry(GetDefaultApplication(mime)) == DesktopEntryName) SetDefaultApplication(mime, saved);
      classes.DeleteValue("Quorvell_Last");
      // With this value gone, the next registration saves the default of that time again.
      classes.DeleteValue("Quorvell_Save");
    }
  }
  platform::TRegistry user(platform::HKEY_CURRENT_USER);
  AnsiString assoc = ReadFileAssoc(user);
  const std::size_t at = assoc.find(ext + " ");
  if (at == AnsiString::npos) return;
  assoc.erase(at, ext.size() + 1);
  if (assoc.empty())
    user.DeleteValue("FileAssoc");
  else
    user.WriteString("FileAssoc", assoc);
}

void UnregisterFileAssociations() {
  std::vector<AnsiString> listed;
  {
    platform::TRegistry user(platform::HKEY_CURRENT_USER);
    const AnsiString assoc = ReadFileAssoc(user);
    // The list has already been read, so the value can go at once; the calls below then find
    // nothing left to update in it.
    if (user.HasCurrentKey()) user.DeleteValue("FileAssoc");
    std::size_t pos = 0;
    while (pos < assoc.size()) {
      std::size_t blank = assoc.find(' ', pos);
      if (blank == AnsiString::npos) blank = assoc.size();
      if (blank > pos) listed.push_back(assoc.substr(pos, blank - pos));
      pos = blank + 1;
    }
  }
  // Undoes the registrations in the reverse of the order in which they were recorded.
  for (auto it = listed.rbegin(); it != listed.rend(); ++it) UnregisterFileType(*it);
  for (int i = 3; i < AssociationKindCount; ++i) UnregisterFileType(Kinds[i].Extension);
}

// ---------------------------------------------------------------------------------------------
// Uninstall

std::vector<TInstallLogEntry> ParseInstallLog(std::string_view text) {
  static const std::string_view fileCopy = "File Copy: ", madeDir = "Made Dir: ";
  std::vector<TInstallLogEntry> entries;
  for (const AnsiString& line : SplitTextLines(text)) {
    TInstallLogEntry e;
    // A line with neither prefix is not an entry and is skipped; the rest of a matching line is
    // the path.
    if (line.compare(0, fileCopy.size(), fileCopy) == 0) {
      e.Path = line.substr(fileCopy.size());
    } else if (line.compare(0, madeDir.size(), madeDir) == 0) {
      e.IsFolder = true;
      e.Path = line.substr(madeDir.size());
    } else {
      continue;
    }
    // A zero character would end the path early in the system calls, and a different file would be
    // meant.
    if (e.Path.empty() || e.Path.find('\0') != AnsiString::npos) continue;
    entries.push_back(std::move(e));
  }
  return entries;
}

bool IsInsideFolderWithoutLinks(const AnsiString& path, const AnsiString& folder, AnsiString& resolved) {
  // The base ends with a delimiter so that "/opt/prog" does not accept "/opt/program2/x".
  const AnsiString base = Folder(ExpandToLongPath(folder));
  resolved = ExpandToLongPath(!path.empty() && path[0] == platform::PathDelim ? path : base + path);
  while (resolved.size() > 1 && resolved.back() == platform::PathDelim) resolved.pop_back();
  // The program folder itself is refused as well, since an entry must be longer than the base.
  if (resolved.size() <= base.size() || resolved.compare(0, base.size(), base) != 0) return false;
  // Every folder between the program folder and the entry must be a real folder.
  for (std::size_t pos = resolved.find(platform::PathDelim, base.size()); pos != AnsiString::npos;
       pos = resolved.find(platform::PathDelim, pos + 1)) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link in place of a folder is refused. For
    // "a/b/c" the folders a and a/b are examined; the last part is left to the caller.
    if (::lstat(resolved.substr(0, pos).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  }
  return true;
}

// Nothing is changed until no other instance runs, the user has agreed and the log has been read.
// After that, a step that fails does not stop the ones that follow.
void UninstallProgram() {
  if (AnotherInstanceRunning()) {
    ShowInformation("There are running instances of Quorvell Word Processor on your computer.\rPlease close them first.");
    return;
  }
  if (ShowMessageBox("Are you sure that you want to completely remove Quorvell Word Processor from your computer?",
                     mkConfirmation, mbsYesNo) != mrYes)
    return;
  const TProgramLocation& program = ProgramLocation();
  const AnsiString logName = program.Folder + InstallLogName;
  std::string text;
  if (platform::ReadWholeFile(logName, MaxInstallLogSize, text) != 0) {
    ShowError("Cannot open install log file (\"" + logName + "\").\rUnable to uninstall.");
    return;
  }
  const std::vector<TInstallLogEntry> entries = ParseInstallLog(text);
  // Going backwards removes files logged after their folder before the folder itself, and rmdir
  // takes only an empty folder. Entries outside the program folder are skipped.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    AnsiString path;
    if (!IsInsideFolderWithoutLinks(it->Path, program.Folder, path)) continue;
    if (it->IsFolder)
      ::rmdir(path.c_str());
    else if (path == program.Path)
      ::unlink(path.c_str());  // a running program's file can go; the process keeps it open
    else
      WipeAndDeleteFile(path);
  }
  WipeAndDeleteFile(logName);
  // The common data folder falls back to the documents data folder, which stays.
  const AnsiString common = GetDataFolder(dfkCommon);
  const AnsiString documents = GetDataFolder(dfkUserDocuments);
  // The common folder is wiped only when neither folder's path begins with the other's, because
  // wiping an enclosing folder would take the user's documents data with it.
  if (!common.empty() && common.compare(0, documents.size(), documents) != 0 &&
      documents.compare(0, common.size(), common) != 0)
    WipeAndDeleteFolder(common);
  // Must come before the registry keys are deleted, as it reads back what registration stored in
  // the registry.
  UnregisterFileAssociations();
  RemoveDesktopIntegration();
  {
    platform::TRegistry user(platform::HKEY_CURRENT_USER);
    user.DeleteKey("\\Software\\Quorvell Word Processor");
    user.DeleteKey("\\Software\\Tarnwick, Inc.\\Quorvell.1_x");
    platform::TRegistry machine(platform::HKEY_LOCAL_MACHINE);
    machine.DeleteKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvell Word Processor");
  }
  ::rmdir(program.Folder.c_str());
  ShowInformation("Uninstallation complete.\rYou might need to remove the following folder manually:\r\r" + documents);
}

// ---------------------------------------------------------------------------------------------
// Version numbers

std::int32_t VersionToNumber(const AnsiString& text) {
  static const std::int64_t weights[] = {10000000, 100000, 1000, 1};
  // Parts and sums are held far beyond 32 bits and far below 64-bit overflow.
  constexpr std::int64_t limit = 10000000000, totalLimit = 100000000000000000;
  std::int64_t total = 0;
  std::size_t pos = 0, index = 0;
  while (pos <= text.size()) {
    std::size_t dot = text.find('.', pos);
    if (dot == AnsiString::npos) dot = text.size();
    const std::string_view part = std::string_view(text).substr(pos, dot - pos);
    std::int64_t value = 0;
    bool negative = false;
    std::size_t i = 0;
    if (!part.empty() && (part[0] == '-' || part[0] == '+')) {
      negative = part[0] == '-';
      i = 1;
    }
    bool number = i < part.size();
    for (; i < part.size() && number; ++i) {
      if (part[i] < '0' || part[i] > '9')
        number = false;
      else
        value = std::min(limit, value * 10 + (part[i] - '0'));
    }
    // A part that is empty or holds anything but digits after its sign counts as 0, and the parts
    // after it still count.
    if (!number) value = 0;
    if (negative) value = -value;
    // Parts after the fourth also have weight 1, so "1.2.3.4.5" gives 10203009.
    const std::int64_t weight = weights[std::min<std::size_t>(index, 3)];
    total = std::clamp(total + value * weight, -totalLimit, totalLimit);
    ++index;
    pos = dot + 1;
  }
  // A result too large for 32 bits stops at the limit: "300" would be 3000000000 and gives
  // 2147483647.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}
