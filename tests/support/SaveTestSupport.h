// Helpers for the tests of the save commands, safe copies and backups: a message presenter
// that records every box and answers from a rule, save-command services that answer the
// dialogs from a script, file times and modes, and text typed as committed operations.
// Header-only, like DocTestSupport.h.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docfiles/DocSave.h"
#include "docfiles/SaveCommands.h"
#include "document/DocManagerServices.h"
#include "document/Document.h"
#include "document/Operation.h"
#include "document/SubOperation.h"
#include "foundation/MessageBox.h"
#include "platform/Dialogs.h"

namespace testsupport {

// Records the text of every box; answers with the rule's modal result (Cancel without one).
class RecordingPresenter : public platform::IMessageDialogPresenter {
 public:
  std::vector<AnsiString> Texts;
  std::function<std::uint16_t(const AnsiString&)> Answer;
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    Texts.push_back(d.Text);
    platform::TMessageDialogAnswer a;
    a.ModalResult = Answer ? Answer(d.Text) : mrCancel;
    for (std::size_t i = 0; i < d.Buttons.size(); ++i)
      if (d.Buttons[i].ModalResult == a.ModalResult) a.Button = static_cast<int>(i);
    return a;
  }
  void ShowPlainMessage(const AnsiString& text, const AnsiString&) override { Texts.push_back(text); }
  // Some box's text contains the part.
  bool Showed(const std::string& part) const {
    for (const AnsiString& t : Texts)
      if (t.find(part) != AnsiString::npos) return true;
    return false;
  }
};

// The entries of a folder (without "." and ".."), sorted.
inline std::vector<std::string> FolderEntries(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(path.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Another holder (another instance of the program) would be refused the file's lock.
inline bool LockedAgainstOthers(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool refused = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return refused;
}

// The save dialogs answered from a script: each entry is the file and type chosen, or a cancel.
struct ScriptedSaveCommands : ISaveCommandServices {
  struct TChoice {
    bool Ok = false;
    AnsiString FileName;
    TDocFormat FileType = -1;  // -1: the preset type
  };
  std::deque<TChoice> Choices;
  std::vector<TSaveDialog> Shown;  // the dialogs as they were preset
  int DialogsDone = 0;
  bool PropertiesAnswer = true;
  int PropertiesShown = 0;
  AnsiString Password;  // empty: the password question is cancelled
  std::vector<int> Commands;
  int EditingTimesStored = 0;
  int Renamed = 0;

  void Choose(const AnsiString& fileName, TDocFormat type = -1) { Choices.push_back({true, fileName, type}); }
  void Cancel() { Choices.push_back({}); }

  bool RunSaveDialog(TSaveDialog& dialog) override {
    Shown.push_back(dialog);
    if (Choices.empty()) return false;
    const TChoice choice = Choices.front();
    Choices.pop_front();
    if (!choice.Ok) return false;
    dialog.FileName = choice.FileName;
    if (choice.FileType >= 0) dialog.FileType = choice.FileType;
    return true;
  }
  void SaveDialogDone() override { ++DialogsDone; }
  bool RunDocumentProperties(TDoc&) override {
    ++PropertiesShown;
    return PropertiesAnswer;
  }
  bool AskPasswordForSaving(TDoc&, AnsiString& obscured) override {
    obscured = Password;
    return !Password.empty();
  }
  void StoreEditingTime(TDoc&) override { ++EditingTimesStored; }
  void ExecuteCommand(int command) override { Commands.push_back(command); }
  void DocumentRenamed(TDoc&) override { ++Renamed; }
};

// Open documents by name, for the "another open document" and "never remove" rules.
struct OpenDocuments : IDocManagerServices {
  std::vector<AnsiString> Names;
  bool IsDocOpen(const AnsiString& fileName) override {
    for (const AnsiString& n : Names)
      if (n == fileName) return true;
    return false;
  }
};

// The services a save command test answers, registered for the life of the object.
struct SaveCommandScopes {
  RecordingPresenter presenter;
  platform::TScopedService<platform::IMessageDialogPresenter> presenterScope{
      platform::MessageDialogPresenterSlot, presenter};
  ScriptedSaveCommands commands;
  platform::TScopedService<ISaveCommandServices> commandScope{SaveCommandServicesSlot, commands};
  OpenDocuments open;
  platform::TScopedService<IDocManagerServices> openScope{DocManagerServicesSlot, open};
};

// Recent-file additions of the saves.
struct RecordingSaveServices : ISaveServices {
  std::vector<AnsiString> Recent;
  AnsiString ClippyBankFile;
  void AddRecent(const AnsiString& fileName) override { Recent.push_back(fileName); }
  AnsiString ClippyBankFileName() override { return ClippyBankFile; }
};

// The local time as seconds since the epoch (the tests run in UTC).
inline std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

inline void SetFileTime(const std::string& path, std::time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

inline unsigned FileMode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0u;
}

inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Inserts text at the start of a paragraph as one committed operation (as typing would).
inline void TypeAtStart(TDoc& doc, const std::string& text, std::int32_t par = 0) {
  auto operation = std::make_unique<TOperation>(doc, 15);
  doc.BeginOperation(operation.get());
  auto ins = std::make_unique<TInsDelOperation>(doc, 0);
  ins->StartPar = par;
  ins->StartOffset = 0;
  ins->Stream.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
  ins->Redo();
  doc.AddSubOperation(std::move(ins));
  doc.EndOperation();
  doc.CommitOperation(std::move(operation));
}

}  // namespace testsupport
