/*
 * Changes to the spellcheckers on disk, made so that they can be undone. Begin writes pending
 * settings out and copies each spellchecker's files to a temporary folder; after that the caller
 * either calls Rollback, which copies them back and has the manager find its spellcheckers again,
 * or End, which keeps the changes and drops the copies. Uninstalling works on the manager's list
 * directly and does not open a transaction itself, so a caller who wants it undoable calls Begin
 * first. The checks return a message for the user, and an empty string means no objection.
 */
#include "language/SpellcheckerEdit.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Unicode.h"
#include "language/Lexicon.h"
#include "language/LexiconFormat.h"
#include "language/Spellcheck.h"
#include "platform/AtomicFile.h"

namespace {

// True for a regular file only; a folder, or a path that stat cannot reach, counts as absent.
bool Exists(const AnsiString& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whatever the target held before is overwritten, which is what Rollback needs to replace changed
// files.
bool Copy(const AnsiString& from, const AnsiString& to) {
  return CopyFileInto(from, to, O_WRONLY | O_CREAT | O_TRUNC);
}

AnsiString FileNamePart(const AnsiString& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

// The closing slash is kept: "/a/b.dic" gives "/a/". A path without a slash gives an empty folder.
AnsiString FolderPart(const AnsiString& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

bool SameIgnoringCase(const AnsiString& a, const AnsiString& b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

AnsiString Quoted(const char* before, const AnsiString& name, const char* after) {
  AnsiString s = before;
  s += name;
  s += after;
  return s;
}

// Every file of a spellchecker: the description, the dictionaries and the word cache.
std::vector<AnsiString> FilesOf(const TSpellchecker& s) {
  std::vector<AnsiString> files{s.FileName};
  for (const auto* names : {&s.FixedLexiconNames, &s.EditableLexiconNames})
    for (const TLexiconName& n : *names) files.push_back(n.Path);
  if (!s.CacheFileName.empty()) files.push_back(s.CacheFileName);
  return files;
}

}  // namespace

TSpellcheckerEdit::~TSpellcheckerEdit() {
  // A transaction left open is ended, not rolled back: the changes stay unless Rollback was
  // called.
  if (Active_) End();
}

void TSpellcheckerEdit::Backup(const AnsiString& path) {
  if (path.empty() || !Exists(path)) return;
  // A dictionary can be listed by several spellcheckers. The first copy is the one to keep, so a
  // path already backed up is skipped.
  for (const auto& b : Backups_)
    if (b.first == path) return;
  // The copy is named by its place in the list ("0", "1", ...), so files of the same name from
  // different folders do not collide.
  const AnsiString copy = Folder_ + "/" + std::to_string(Backups_.size());
  Backups_.push_back({path, copy});
  Copy(path, copy);  // a failed copy is not reported
}

void TSpellcheckerEdit::Begin() {
  if (Active_) return;
  for (std::size_t i = Manager_.Spellcheckers.size(); i-- > 0;) {
    TSpellchecker& s = *Manager_.Spellcheckers[i];
    // The dictionary names come from the description, so it has to be loaded before FilesOf can
    // list them.
    if (!s.ConfigValid) s.LoadConfig();
    if (s.LexiconsLoaded) s.Unload();
    // Unsaved settings are written before the copying, or a rollback would lose them. When saving
    // fails the spellchecker stays marked as modified.
    if (s.Modified && s.SaveConfig()) s.Modified = false;
  }
  Folder_ = CreateTempFolder();
  Backups_.clear();
  // A second loop, so that the spellcheckers have all been unloaded and saved before the first
  // file is copied.
  for (auto& s : Manager_.Spellcheckers)
    for (const AnsiString& f : FilesOf(*s)) Backup(f);
  Active_ = true;
}

void TSpellcheckerEdit::Rollback() {
  if (!Active_) return;
  // The spellcheckers in memory are dropped before their files are replaced; FindSpellcheckers
  // then builds the list from the restored files. References to the old spellcheckers are invalid
  // from here on.
  Manager_.Spellcheckers.clear();
  for (const auto& [file, copy] : Backups_) Copy(copy, file);
  Manager_.FindSpellcheckers();
  // End comes last because it clears the list of backups and deletes the folder they are read
  // from.
  End();
}

void TSpellcheckerEdit::End() {
  if (!Active_) return;
  Backups_.clear();
  if (!Folder_.empty()) WipeAndDeleteFolder(Folder_);
  Folder_.clear();
  Manager_.ResetChecking();
  Active_ = false;
}

void UninstallSpellchecker(TSpellcheckManager& manager, std::size_t index) {
  // An index past the end does nothing.
  if (index >= manager.Spellcheckers.size()) return;
  TSpellchecker& s = *manager.Spellcheckers[index];
  if (!s.ConfigValid) s.LoadConfig();
  if (s.LexiconsLoaded) s.Unload();
  // Compares file names without their folders and without regard to case, so "/x/Medical.dic"
  // counts as shared with "/y/medical.dic". The other descriptions are loaded when needed, since
  // an unloaded one would seem to list nothing.
  auto sharedElsewhere = [&](const AnsiString& path) {
    for (std::size_t i = 0; i < manager.Spellcheckers.size(); ++i) {
      if (i == index) continue;
      TSpellchecker& other = *manager.Spellcheckers[i];
      if (!other.ConfigValid) other.LoadConfig();
      for (const auto* names : {&other.FixedLexiconNames, &other.EditableLexiconNames})
        for (const TLexiconName& n : *names)
          if (SameIgnoringCase(FileNamePart(n.Path), FileNamePart(path))) return true;
    }
    return false;
  };
  WipeAndDeleteFile(s.FileName);
  for (const auto* names : {&s.FixedLexiconNames, &s.EditableLexiconNames})
    for (const TLexiconName& n : *names)
      if (!sharedElsewhere(n.Path)) WipeAndDeleteFile(n.Path);
  if (!s.CacheFileName.empty()) WipeAndDeleteFile(s.CacheFileName);
  s.Modified = false;  // nothing is written back
  // The reference s dies with this line, so everything that uses it comes before.
  manager.Spellcheckers.erase(manager.Spellcheckers.begin() + static_cast<std::ptrdiff_t>(index));
  manager.ResetChecking();
}

// The checks run from cheap to costly and the first that fails gives the message: folder, size and
// reading, then contents. The file is neither changed nor added here.
AnsiString CheckDictionaryForInstall(TSpellchecker& spellchecker, const AnsiString& path, bool main) {
  const AnsiString folder = spellchecker.Manager().Folder();
  if (!SameIgnoringCase(FolderPart(path), folder))
    return Quoted("Spellchecker files should be stored under this folder:\r\r", folder, "");
  const AnsiString name = FileNamePart(path);
  std::string data;
  const int error = platform::ReadWholeFile(path, main ? MaxPackedFileSize : MaxWordListFileSize, data);
  if (error == EFBIG) return Quoted("The dictionary \"", name, "\" is too large to be used.");
  if (error != 0) return Quoted("The dictionary \"", name, "\" cannot be read.");
  if (main) {
    // A throwaway lexicon: the file is decoded completely just to see whether it can be.
    TSpellcheckLexicon lexicon(path, spellchecker.LangId);
    if (!IsPackedLexicon(data) || !DecodePackedLexicon(data, lexicon))
      return Quoted("The dictionary \"", name, "\" is damaged and cannot be used.");
    const std::int32_t locale =
        data.size() >= static_cast<std::size_t>(lexformat::HeaderSize)
            ? lexformat::ReadHeader(reinterpret_cast<const unsigned char*>(data.data())).Locale
            : 0;
    // Only the low ten bits, the primary language, are compared: 0x0409 and 0x0809 both give 9, so
    // regional variants of one language accept each other's dictionaries.
    if ((locale & 0x3FF) != (spellchecker.LangId & 0x3FF)) {
      AnsiString language;
      GetLanguageName(spellchecker.LangId, language);
      return Quoted("The dictionary \"", name, "\" is not a dictionary of ") + language + ".";
    }
  } else if (data.find('\0') != std::string::npos) {
    // A word list is plain text, so a zero byte shows that it is some other kind of file.
    return Quoted("The dictionary \"", name, "\" is damaged and cannot be used.");
  }
  return {};
}

AnsiString CheckUserDictionaryName(const AnsiString& name) {
  // Two dots are refused anywhere in the name, so "a..b" fails too. Bytes above 127 pass, which
  // lets accented names through.
  if (name.empty() || name == "." || name == ".." || name.find("..") != AnsiString::npos ||
      std::any_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 32 || u == 127 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
               c == '<' || c == '>' || c == '|';
      }))
    return Quoted("\"", name, "\" cannot be the name of a dictionary file.");
  return {};
}

AnsiString SpellcheckerCaption(TSpellchecker& spellchecker) {
  if (!spellchecker.ConfigValid) spellchecker.LoadConfig();
  AnsiString name;
  if (spellchecker.LangId > 0) GetLanguageName(spellchecker.LangId, name);
  if (!name.empty()) return name;
  AnsiString file = FileNamePart(spellchecker.FileName);
  const std::size_t dot = file.rfind('.');
  // Only the last extension is cut, "my.words.cfg" giving "my.words", and a name that begins with
  // its only dot is kept whole.
  if (dot != AnsiString::npos && dot > 0) file.erase(dot);
  return file;
}
