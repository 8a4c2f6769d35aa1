// The shell: the user's special folders (XDG), the program's private per-user folders, the
// volume a path lies on (mount root, device, whether it is removable), the trash and the
// user's name.
//
// Folder answers come from the environment and need no backend. Volumes and the trash are
// answered by a registered backend (platform/qt has the real one); until one is registered
// every path lies on one fixed volume rooted at "/" and the trash takes nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

namespace platform {

// The program's name in folder names.
inline constexpr const char* ProgramFolderName = "Quorvell";

// The user's folders by the XDG rules, without a trailing "/": the variable when it is set to
// an absolute path, else the default below $HOME. Documents: $XDG_DOCUMENTS_DIR, else the
// entry of user-dirs.dirs in the config folder, else $HOME/Documents; the desktop likewise.
AnsiString UserDataHome();
AnsiString UserConfigHome();
AnsiString UserCacheHome();
AnsiString UserDocumentsFolder();
AnsiString UserDesktopFolder();
AnsiString UserHomeFolder();

// The folders where the system and the user's programs keep passing files: /tmp, /var/tmp,
// $TMPDIR when it is an absolute path, and the user's cache folder.
std::vector<AnsiString> SystemTemporaryFolders();

// The login name of the user the process runs as; empty when unknown.
AnsiString UserName();

// A folder that only this user can reach: a real folder (not a link) owned by the effective
// user, with no permission bits for group or others.
bool IsPrivateFolder(const AnsiString& path);

// Creates Path (mode 0700, its missing parents too) unless it exists, then checks that it is
// private. False when it is not: an existing folder is never loosened or taken over.
bool MakePrivateFolder(const AnsiString& path);

// The program's temporary folder, without a trailing "/": "$TMPDIR/Quorvell-<uid>" (TMPDIR
// defaults to /tmp), made private; when that name is taken by something that is not a
// private folder of the user, "$XDG_CACHE_HOME/Quorvell/tmp". Empty when neither can be
// made. Computed on every call; callers keep the answer.
AnsiString PrivateTempFolder();

// The folder of the instances' hand-over sockets, without a trailing "/":
// "$XDG_RUNTIME_DIR/Quorvell", else "<the temporary folder>-ipc" beside the temporary folder.
// Empty when no private folder can be made.
AnsiString PrivateRuntimeFolder();

// Creates a new file exclusively (never following or replacing a link or any other entry)
// with mode 0600 and returns its open descriptor, or -errno.
int CreateFileExclusive(const AnsiString& path);

// System drive types, numbered as the program stores them.
enum class TDriveType : std::uint8_t {
  Unknown = 0,
  NoRootDir = 1,
  Removable = 2,
  Fixed = 3,
  Remote = 4,
  CdRom = 5,
  RamDisk = 6,  // also every virtual file system (tmpfs, proc, overlay...)
};

struct TVolumeInfo {
  AnsiString Root;        // the mount root, without a trailing "/" except for "/" itself
  AnsiString Device;      // e.g. "/dev/sdb1"; empty when none
  AnsiString FileSystem;  // e.g. "ext4", "vfat", "nfs"
  TDriveType Type = TDriveType::Unknown;
  bool RemovableBus = false;  // a fixed disk on a USB or IEEE 1394 bus
};

class IShellBackend {
 public:
  virtual ~IShellBackend() = default;
  // The volume of Path, or of its nearest existing parent when Path does not exist.
  virtual TVolumeInfo VolumeOf(const AnsiString& path) = 0;
  // Moves a file or folder to the user's trash; false when it cannot.
  virtual bool MoveToTrash(const AnsiString& path) = 0;
};

// The backend used until one is registered: one fixed volume at "/", no trash.
IShellBackend& DefaultShellBackend();
// The registered backend (not owned).
inline TServiceSlot<IShellBackend> ShellBackendSlot{"shell backend", &DefaultShellBackend};
inline IShellBackend& ShellBackend() { return ShellBackendSlot.Get(); }

// A drive type from a file-system type name: remote for network file systems, RamDisk for
// virtual ones, Fixed otherwise. Shared by the backends.
TDriveType DriveTypeOfFileSystem(const AnsiString& fileSystem);

// Whether a block device ("/dev/sdb1") is removable by sysfs: its disk's "removable" flag is
// set or the disk hangs on a USB or IEEE 1394 bus. SysRoot is "/sys" but for tests.
struct TBlockDeviceInfo {
  bool RemovableMedia = false;
  bool RemovableBus = false;
};
TBlockDeviceInfo BlockDeviceInfo(const AnsiString& device, const AnsiString& sysRoot = "/sys");

}  // namespace platform
