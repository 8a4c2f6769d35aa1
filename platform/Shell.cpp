/*
 * Works out the user's folders from the environment, user-dirs.dirs and the password database, and
 * builds the program's private folders on top of them. Environment values and user-dirs entries
 * count only as absolute paths; otherwise the next source is tried. The private folders all go
 * through MakePrivateFolder, which creates first and checks afterwards, so an existing folder is
 * accepted only if it passes the same test as a new one. The rest classifies file systems and
 * block devices for backends, and supplies the backend that answers while none is registered.
 */
#include "platform/Shell.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace platform {

namespace {

AnsiString Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? AnsiString(value) : AnsiString();
}

// Stops at one character so that the root survives: "/a//" becomes "/a", "/" stays "/".
AnsiString StripTrailingDelims(AnsiString path) {
  while (path.size() > 1 && path.back() == PathDelim) path.pop_back();
  return path;
}

// An XDG variable when it holds an absolute path, else $HOME + Fallback.
AnsiString XdgFolder(const char* variable, const char* fallback) {
  AnsiString value = Env(variable);
  if (!value.empty() && value[0] == PathDelim) return StripTrailingDelims(value);
  return UserHomeFolder() + fallback;
}

// The value of a variable in user-dirs.dirs: "$HOME/rest" or an absolute path.
AnsiString FromUserDirs(const std::string& variable) {
  // A file that cannot be opened makes the first getline fail, which gives the same empty answer
  // as a missing entry.
  std::ifstream in(UserConfigHome() + "/user-dirs.dirs");
  std::string line;
  const std::string key = variable + "=";
  while (std::getline(in, line)) {
    // The name must start the line and be followed directly by "=", so commented or indented
    // entries are passed over.
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // With a home of "/home/u", "$HOME/Docs" becomes "/home/u/Docs". A value that is still not
    // absolute is skipped and the search goes on, so the first usable entry wins.
    if (value.compare(0, 5, "$HOME") == 0) value = UserHomeFolder() + value.substr(5);
    if (!value.empty() && value[0] == PathDelim) return StripTrailingDelims(value);
  }
  return AnsiString();
}

bool MakeFolderChain(const AnsiString& path) {
  if (path.empty()) return false;
  // Makes each prefix in turn, parents first: "/a/b" tries "/a", then "/a/b". Starting at 1 avoids
  // an empty prefix for the leading delimiter.
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != PathDelim) continue;
    const AnsiString part = path.substr(0, i);
    // EEXIST is no failure, since the upper folders normally exist. If the name belongs to a plain
    // file, the mkdir below it fails instead.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

AnsiString ReadFirstLine(const AnsiString& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

AnsiString RealPath(const AnsiString& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return AnsiString();
  return buffer;
}

class TDefaultShellBackend final : public IShellBackend {
 public:
  TVolumeInfo VolumeOf(const AnsiString&) override {
    TVolumeInfo info;
    info.Root = "/";
    info.Type = TDriveType::Fixed;
    return info;
  }
  bool MoveToTrash(const AnsiString&) override { return false; }
};


}  // namespace

AnsiString UserHomeFolder() {
  AnsiString home = Env("HOME");
  if (home.empty()) {
    // The password entry of the effective user steps in only when HOME is unset or empty.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
  }
  return StripTrailingDelims(home);
}

AnsiString UserDataHome() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }
AnsiString UserConfigHome() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }
AnsiString UserCacheHome() { return XdgFolder("XDG_CACHE_HOME", "/.cache"); }

std::vector<AnsiString> SystemTemporaryFolders() {
  std::vector<AnsiString> folders = {"/tmp", "/var/tmp", UserCacheHome()};
  if (const AnsiString tmp = Env("TMPDIR"); !tmp.empty() && tmp[0] == PathDelim) folders.push_back(tmp);
  return folders;
}

// Asks the environment first, then user-dirs.dirs, and only then falls back to a folder under the
// home.
AnsiString UserDirectory(const char* kind, const char* fallback) {
  const std::string variable = std::string("XDG_") + kind + "_DIR";
  AnsiString value = Env(variable.c_str());
  if (!value.empty() && value[0] == PathDelim) return StripTrailingDelims(value);
  value = FromUserDirs(variable);
  return value.empty() ? UserHomeFolder() + "/" + fallback : value;
}

AnsiString UserDocumentsFolder() { return UserDirectory("DOCUMENTS", "Documents"); }
AnsiString UserDesktopFolder() { return UserDirectory("DESKTOP", "Desktop"); }

AnsiString UserName() {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
  return Env("USER");
}

bool IsPrivateFolder(const AnsiString& path) {
  struct stat st {};
  // lstat looks at the entry itself, so a link fails the directory test even when it points to a
  // private folder.
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return false;
  // The mask 077 covers all group and other bits: mode 0700 passes, 0750 does not.
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

bool MakePrivateFolder(const AnsiString& path) {
  // The delimiters must go before the check: with a trailing "/", lstat would follow a link
  // instead of reporting it.
  const AnsiString folder = StripTrailingDelims(path);
  if (folder.empty() || folder[0] != PathDelim) return false;
  const std::size_t parentEnd = folder.find_last_of(PathDelim);
  // A parentEnd of 0 means the folder lies directly under "/", so there is no parent to make.
  if (parentEnd > 0 && !MakeFolderChain(folder.substr(0, parentEnd))) return false;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // An existing entry also gets this far through EEXIST; this check decides whether it may be
  // used.
  return IsPrivateFolder(folder);
}

AnsiString PrivateTempFolder() {
  AnsiString base = Env("TMPDIR");
  if (base.empty() || base[0] != PathDelim) base = "/tmp";
  base = StripTrailingDelims(base);
  // Avoids a doubled delimiter when TMPDIR is "/": the name becomes "/Quorvell-1000" for user id
  // 1000.
  if (base == "/") base.clear();
  const AnsiString name = base + "/" + ProgramFolderName + "-" + std::to_string(::geteuid());
  if (MakePrivateFolder(name)) return name;
  const AnsiString fallback = UserCacheHome() + "/" + ProgramFolderName + "/tmp";
  if (MakePrivateFolder(fallback)) return fallback;
  return AnsiString();
}

AnsiString PrivateRuntimeFolder() {
  AnsiString runtime = Env("XDG_RUNTIME_DIR");
  // The runtime folder must itself be private before anything is made in it; otherwise the
  // temporary folder's name is used.
  if (!runtime.empty() && runtime[0] == PathDelim && IsPrivateFolder(StripTrailingDelims(runtime))) {
    const AnsiString name = StripTrailingDelims(runtime) + "/" + ProgramFolderName;
    if (MakePrivateFolder(name)) return name;
  }
  const AnsiString temp = PrivateTempFolder();
  if (temp.empty()) return AnsiString();
  const AnsiString beside = temp + "-ipc";
  return MakePrivateFolder(beside) ? beside : AnsiString();
}

int CreateFileExclusive(const AnsiString& path) {
  // O_EXCL makes an existing name fail with EEXIST, so success means this call created the file.
  // The caller owns the descriptor and must close it.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  return fd >= 0 ? fd : -errno;
}

IShellBackend& DefaultShellBackend() {
  static TDefaultShellBackend backend;
  return backend;
}

TDriveType DriveTypeOfFileSystem(const AnsiString& fs) {
  static const char* const remote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p",
                                       "fuse.sshfs", "sshfs", "davfs", "fuse.davfs", "ceph", "glusterfs",
                                       "fuse.glusterfs", "lustre", "gfs2", "ocfs2"};
  static const char* const virtualFs[] = {"tmpfs", "ramfs", "proc", "sysfs", "devtmpfs", "devpts",
                                          "cgroup", "cgroup2", "debugfs", "securityfs", "tracefs",
                                          "configfs", "fusectl", "pstore", "bpf", "mqueue", "hugetlbfs",
                                          "autofs", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs"};
  for (const char* name : remote)
    if (fs == name) return TDriveType::Remote;
  for (const char* name : virtualFs)
    if (fs == name) return TDriveType::RamDisk;
  if (fs == "iso9660" || fs == "udf") return TDriveType::CdRom;
  // A name on none of the lists counts as a fixed disk; only an empty one is Unknown.
  return fs.empty() ? TDriveType::Unknown : TDriveType::Fixed;
}

TBlockDeviceInfo BlockDeviceInfo(const AnsiString& device, const AnsiString& sysRoot) {
  TBlockDeviceInfo info;
  const std::string_view prefix = "/dev/";
  if (device.compare(0, prefix.size(), prefix) != 0) return info;
  const AnsiString name = device.substr(prefix.size());
  // Only a single plain name may be joined to the sysfs path. A nested device such as
  // "/dev/mapper/x" therefore reports both flags false.
  if (name.empty() || name.find(PathDelim) != AnsiString::npos || name == "." || name == "..") return info;
  // The entries under class/block are links; resolving them gives the real device path, which the
  // partition step and the bus test below depend on.
  AnsiString node = RealPath(sysRoot + "/class/block/" + name);
  if (node.empty()) return info;
  struct stat st {};
  // A partition's folder lies inside its disk's folder, and the "removable" flag belongs to the
  // disk: ".../sda/sda1" is cut to ".../sda".
  if (::stat((node + "/partition").c_str(), &st) == 0) node = node.substr(0, node.find_last_of(PathDelim));
  info.RemovableMedia = ReadFirstLine(node + "/removable") == "1";
  // The device path runs through the controllers the disk hangs on.
  info.RemovableBus = node.find("/usb") != AnsiString::npos || node.find("/firewire") != AnsiString::npos ||
                      node.find("/ieee1394") != AnsiString::npos;
  return info;
}

}  // namespace platform
