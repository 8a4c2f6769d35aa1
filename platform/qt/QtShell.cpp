/*
 * Finds the volume a path lies on and moves files to the trash. VolumeOf first climbs to a part of
 * the path that exists, asks Qt about its mount, and derives the drive type from the file system
 * and, for fixed disks, from the block device.
 */
#include "platform/qt/QtShell.h"

#include <sys/stat.h>

#include <QFile>
#include <QStorageInfo>
#include <QString>

namespace platform {

namespace {

// The path itself when it exists, else its nearest existing parent.
AnsiString NearestExisting(AnsiString path) {
  // For "/data/new/a.txt" with only "/data" present, the loop tries "/data/new" and stops at
  // "/data". A relative path with no existing part runs out of slashes and gives an empty string.
  struct stat st {};
  while (!path.empty() && ::stat(path.c_str(), &st) != 0) {
    const std::size_t slash = path.find_last_of(PathDelim);
    if (slash == AnsiString::npos) return AnsiString();
    // A slash at position 0 means the parent is the root, which must stay "/" and not become
    // empty.
    path = slash == 0 ? AnsiString("/") : path.substr(0, slash);
  }
  return path;
}

}  // namespace

TVolumeInfo TQtShellBackend::VolumeOf(const AnsiString& path) {
  TVolumeInfo info;
  const AnsiString existing = NearestExisting(path);
  if (existing.empty()) {
    info.Type = TDriveType::NoRootDir;
    return info;
  }
  const QStorageInfo storage(QString::fromUtf8(existing.data(), static_cast<qsizetype>(existing.size())));
  if (!storage.isValid()) {
    info.Type = TDriveType::NoRootDir;
    return info;
  }
  info.Root = storage.rootPath().toUtf8().toStdString();
  info.Device = storage.device().toStdString();
  info.FileSystem = storage.fileSystemType().toStdString();
  info.Type = DriveTypeOfFileSystem(info.FileSystem);
  // Only types found to be fixed are refined by the block device. A disk with fixed media on a
  // removable bus stays Fixed but has RemovableBus set.
  if (info.Type == TDriveType::Fixed) {
    const TBlockDeviceInfo device = BlockDeviceInfo(info.Device, SysRoot_);
    if (device.RemovableMedia) info.Type = TDriveType::Removable;
    info.RemovableBus = device.RemovableBus;
  }
  return info;
}

bool TQtShellBackend::MoveToTrash(const AnsiString& path) {
  return QFile::moveToTrash(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
}

}  // namespace platform
