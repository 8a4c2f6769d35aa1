// The drive box and the folder list that pick a drive and a folder for a copy of the program
// (the portable copy and the setup's destination page). A "drive" is a mounted volume, named
// by its mount root; CD-ROM drives and virtual file systems are never listed. The box can be
// limited to fixed or to removable drives (removable also counts USB and IEEE 1394 disks).
// Choosing the drive of the program files' folder opens its "Quorvell" folder when it exists.
#pragma once

#include <QComboBox>
#include <QListWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Core.h"

class TDirectoryListBox;

struct TDriveInfo {
  AnsiString Root;   // the mount root, "/" or without a trailing "/"
  AnsiString Label;  // the volume's name, empty when it has none
  bool Removable = false;
  bool CdRom = false;
};
// The mounted drives (QStorageInfo and the shell backend's removable test).
std::vector<TDriveInfo> ListMountedDrives();
// What the boxes list; tests set their own.
extern std::function<std::vector<TDriveInfo>()> DriveLister;

// The drive (mount root) of a path among the listed drives: the longest root above it.
AnsiString DriveOfPath(const AnsiString& path, const std::vector<TDriveInfo>& drives);

class TDriveComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TDriveComboBox(QWidget* parent = nullptr);

  TDirectoryListBox* DirList() const { return dirList_; }
  void SetDirList(TDirectoryListBox* list);
  AnsiString Drive() const { return drive_; }
  // 0 all drives, 1 fixed only, 2 removable only.
  std::uint8_t Filter = 0;
  // The drives listed when the list was last built, one root a line.
  AnsiString DriveMask() const { return mask_; }
  int DriveCount() const { return static_cast<int>(drives_.size()); }
  const std::vector<TDriveInfo>& Drives() const { return drives_; }
  // The drives now mounted, joined as DriveMask.
  static AnsiString CurrentDriveMask(std::vector<TDriveInfo>* drives = nullptr);

  void BuildList();
  void SetDrive(const AnsiString& root);

 signals:
  void Changed();

 private:
  TDirectoryListBox* dirList_ = nullptr;
  AnsiString drive_;
  AnsiString mask_;
  std::vector<TDriveInfo> drives_;
};

class TDirectoryListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TDirectoryListBox(QWidget* parent = nullptr);

  AnsiString Directory() const { return directory_; }
  TDriveComboBox* DriveCombo = nullptr;
  // The program files' folder whose drive opens its "Quorvell" sub-folder.
  AnsiString ProgramFilesFolder;

  void SetDrive(const AnsiString& root);
  // The folder, or its nearest existing parent (never above its drive's root).
  void SetDirectory(const AnsiString& path);
  void BuildList();
  // The folder an item stands for.
  AnsiString ItemPath(int row) const;

 signals:
  void Changed();

 private:
  AnsiString DriveOf(const AnsiString& path) const;
  AnsiString directory_;
  bool updating_ = false;
};
