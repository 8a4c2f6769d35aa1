// Changing the installed spellcheckers and their dictionaries: an edit transaction that backs up
// every spellchecker file before the first change (Rollback puts them back), uninstalling a
// spellchecker with its files (shared dictionaries stay), and the checks of a dictionary file
// chosen for install and of a new user dictionary's name.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Core.h"

class TSpellcheckManager;
class TSpellchecker;

class TSpellcheckerEdit {
 public:
  explicit TSpellcheckerEdit(TSpellcheckManager& manager) : Manager_(manager) {}
  ~TSpellcheckerEdit();
  TSpellcheckerEdit(const TSpellcheckerEdit&) = delete;
  TSpellcheckerEdit& operator=(const TSpellcheckerEdit&) = delete;

  bool Active() const { return Active_; }
  // Every spellchecker's files flushed and copied to a new backup folder.
  void Begin();
  // The backups copied back and the spellcheckers found anew (files made meanwhile stay).
  void Rollback();
  // The backups dropped; the documents' checking starts again.
  void End();

 private:
  void Backup(const AnsiString& path);
  TSpellcheckManager& Manager_;
  bool Active_ = false;
  AnsiString Folder_;
  std::vector<std::pair<AnsiString, AnsiString>> Backups_;  // file, its backup
};

// The spellchecker's description, its dictionaries (unless another spellchecker lists a file
// of the same name) and its word cache are wiped and deleted; it leaves the manager's list.
void UninstallSpellchecker(TSpellcheckManager& manager, std::size_t index);

// Why the file cannot be added to the spellchecker as a main (packed) or user (word list)
// dictionary: outside the spellcheck folder, too large, damaged, or of another language;
// empty when it can.
AnsiString CheckDictionaryForInstall(TSpellchecker& spellchecker, const AnsiString& path, bool main);
// Why the file name cannot be a new user dictionary's: empty, with "/", "\\", "..", control
// characters or a character that file names cannot hold; empty when it can.
AnsiString CheckUserDictionaryName(const AnsiString& name);

// The language name of a spellchecker (the description file's name when the language is unknown).
AnsiString SpellcheckerCaption(TSpellchecker& spellchecker);
