/*
 * Turns a list of source files into files of one target format, one after the other, asking the
 * host for decisions on the way. FindBatchFiles walks a folder tree for one pattern, and
 * ListBatchFiles merges the results of several patterns into the sorted list a job carries.
 * RunBatchConversion takes each listed file through its checks, the load, the folder creation and
 * the save, and puts the outcome in a TBatchReport. BatchTargetName decides where each result
 * goes, keeping the folder structure found below the source folder. The only state kept between
 * runs is the e-book writer pointer, which both the availability check and the run consult.
 */
#include "formats/BatchConversion.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "docfiles/DocSave.h"
#include "docfiles/Encrypt.h"
#include "docfiles/FormatDetect.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/PostActions.h"
#include "formats/Ebook.h"
#include "foundation/Files.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/StrUtils.h"

namespace fs = std::filesystem;

namespace {

// The EPUB target: the e-book options made from the document's own properties (the title, or
// the target's name without its extension; the author, or the user's name; subject, comments
// as the description, today's date), the other fields empty; written once pagination is done.
bool WriteBatchEbook(TDoc& doc, const AnsiString& target) {
  TSaveDocAsEbook_Options options;
  AnsiString stem = ExtractFileName(target);
  // Only the last extension goes, so a target "a.b.epub" gives the title "a.b".
  if (stem.rfind('.') != AnsiString::npos) stem.erase(stem.rfind('.'));
  options.Title = doc.Props.Title.empty() ? AnsiToWide(stem) : doc.Props.Title;
  const TOptions* o = Options();
  options.Author = doc.Props.Author.empty() && o != nullptr ? AnsiToWide(o->General.UsrName) : doc.Props.Author;
  options.Subject = doc.Props.Subject;
  options.Description = doc.Props.Comments;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char today[16];
  std::strftime(today, sizeof today, "%Y-%m-%d", &local);
  options.Date = AnsiToWide(today);
  ReformatServices().CompletePagination(doc);
  return TryWriteEbook(doc, target, options);
}

TBatchEbookWriter ebookWriter = WriteBatchEbook;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 are where char is signed.
AnsiString Lower(AnsiString s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsHiddenName(const AnsiString& name) { return !name.empty() && name[0] == '.'; }

// Compares what the paths resolve to, so two spellings of one folder, or a link and its
// destination, count as the same. A path that does not exist yields an error and therefore false,
// and an empty excluded folder excludes nothing.
bool SameFolder(const AnsiString& a, const AnsiString& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  return fs::equivalent(fs::path(a), fs::path(b), ec) && !ec;
}

// lstat: the entry itself, never what a link points to.
bool IsRealFolder(const AnsiString& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A regular file, or a link to one.
bool IsFile(const AnsiString& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

AnsiString FileNameOf(const AnsiString& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

// Bytes a text file does not hold among its first 4 KB.
bool LooksBinary(const AnsiString& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(4096);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer makes read() fail, so the count comes from gcount(), which also
  // is 0 when the file could not be opened.
  return HasBinaryBytes(bytes.data(), static_cast<std::size_t>(in.gcount()));
}

}  // namespace

void SetBatchEbookWriter(TBatchEbookWriter writer) { ebookWriter = writer; }
TBatchEbookWriter BatchEbookWriter() { return ebookWriter; }

bool BatchTargetAvailable(int index) {
  if (index < 0 || index >= static_cast<int>(BatchTargets.size())) return false;
  return index != BatchEpubTarget || ebookWriter != nullptr;
}

int FindBatchTarget(const AnsiString& caption) {
  for (std::size_t i = 0; i < BatchTargets.size(); ++i)
    if (Lower(caption) == Lower(BatchTargets[i].Caption)) return static_cast<int>(i);
  return -1;
}

// Only the part from the name's last dot is compared, so "*.gz" matches "a.tar.gz". A leading dot
// does not start an extension: ".doc" does not match "*.doc". A pattern that does not begin with
// "*." must equal the whole name, again without regard to case.
bool MatchesBatchPattern(const AnsiString& name, const AnsiString& pattern) {
  if (pattern == "*" || pattern == "*.*") return true;
  if (pattern.size() < 2 || pattern[0] != '*' || pattern[1] != '.') return Lower(name) == Lower(pattern);
  const AnsiString ext = Lower(pattern.substr(1));  // ".doc"
  const std::size_t dot = name.find_last_of('.');
  if (dot == AnsiString::npos || dot == 0) return false;
  return Lower(name.substr(dot)) == ext;
}

AnsiString WithTrailingSlash(const AnsiString& folder) {
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + '/';
}

// Appends to files without clearing it, which lets the recursion and ListBatchFiles gather into
// one vector. The rules for hidden names and the excluded folder apply to the entries below
// folder, not to folder itself.
void FindBatchFiles(const AnsiString& folder, const AnsiString& pattern, bool subFolders,
                    std::vector<AnsiString>& files, const AnsiString& excludedFolder) {
  const AnsiString base = WithTrailingSlash(folder);
  std::vector<AnsiString> names;
  std::error_code ec;
  // The names are collected first, so the directory is closed again before the recursion starts
  // and deep trees do not hold one open handle per level. An error ends the listing, and the names
  // read so far are still used.
  for (fs::directory_iterator it(fs::path(base), ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  if (subFolders) {
    for (const AnsiString& name : names) {
      if (IsHiddenName(name)) continue;
      const AnsiString path = base + name;
      if (!IsRealFolder(path) || SameFolder(path, excludedFolder)) continue;
      FindBatchFiles(path, pattern, true, files, excludedFolder);
    }
  }
  for (const AnsiString& name : names) {
    if (IsHiddenName(name) || !MatchesBatchPattern(name, pattern)) continue;
    const AnsiString path = base + name;
    // Links to files are accepted here although links to folders are not entered above. A folder
    // called "x.doc" matches the pattern but is dropped by this test.
    if (IsFile(path)) files.push_back(path);
  }
}

std::vector<AnsiString> ListBatchFiles(const AnsiString& sourceFolder, const std::vector<AnsiString>& patterns,
                                       bool subFolders, const AnsiString& targetFolder) {
  std::vector<AnsiString> files;
  for (const AnsiString& pattern : patterns) FindBatchFiles(sourceFolder, pattern, subFolders, files, targetFolder);
  // A file that two patterns match, such as "*" and "*.doc", is in the list twice. Sorting puts
  // the copies side by side, which unique needs, and makes the order of the run independent of the
  // file system.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

// With source "/in", file "/in/a/b.x.doc", target folder "/out" and the DOCX target, the result is
// "/out/a/b.x.docx". Files "a.doc" and "a.rtf" in one folder share a target, so the second one
// meets the existing-target question of the run. The target must be a valid index into
// BatchTargets.
AnsiString BatchTargetName(const AnsiString& sourceFolder, const AnsiString& file, const AnsiString& targetFolder,
                           int target) {
  const AnsiString source = WithTrailingSlash(sourceFolder);
  // The prefix compared ends in a slash, so "/in2/x.doc" is not taken to lie below "/in". A file
  // outside the source folder keeps just its name and lands directly in the target folder.
  AnsiString relative = file.compare(0, source.size(), source) == 0 ? file.substr(source.size()) : FileNameOf(file);
  const std::size_t slash = relative.find_last_of('/');
  const std::size_t dot = relative.find_last_of('.');
  const std::size_t nameStart = slash == AnsiString::npos ? 0 : slash + 1;
  // A dot counts only after the first character of the file name: the one in "v1.2/readme" belongs
  // to the folder, and a leading dot is part of the name.
  if (dot != AnsiString::npos && dot > nameStart) relative.erase(dot);
  return WithTrailingSlash(targetFolder) + relative + "." + Lower(BatchTargets[static_cast<std::size_t>(target)].Caption);
}

int TBatchReport::Count(TBatchOutcome outcome) const {
  return static_cast<int>(std::count_if(Items.begin(), Items.end(),
                                        [&](const TBatchReportItem& i) { return i.Outcome == outcome; }));
}

// Lines are separated by "\r". Converted files appear only in the counts, and a reason follows in
// parentheses when there is one.
AnsiString TBatchReport::Summary() const {
  AnsiString text = "Converted: " + std::to_string(Count(TBatchOutcome::Converted)) +
                    ", failed: " + std::to_string(Count(TBatchOutcome::Failed)) +
                    ", skipped: " + std::to_string(Count(TBatchOutcome::Skipped)) + ".";
  if (Cancelled) text += "\rThe conversion was cancelled.";
  for (const TBatchReportItem& item : Items) {
    if (item.Outcome == TBatchOutcome::Converted) continue;
    text += AnsiString("\r") + (item.Outcome == TBatchOutcome::Failed ? "Failed: " : "Skipped: ") + item.Source;
    if (!item.Reason.empty()) text += " (" + item.Reason + ")";
  }
  return text;
}

AnsiString BatchProgressText(int number, int count, const AnsiString& file) {
  return "Converting document " + std::to_string(number) + " of " + std::to_string(count) + " (" + FileNameOf(file) +
         ") ...";
}

// Each file either ends in exactly one call of finish or cancels the run. A cancelled run reports
// neither the file it stopped at nor the later ones: cancelling at the third of five files leaves
// two items. job.Target must be a valid index into BatchTargets.
TBatchReport RunBatchConversion(const TBatchJob& job, IBatchHost& host) {
  TBatchReport report;
  const int count = static_cast<int>(job.Files.size());
  const TBatchTarget& target = BatchTargets[static_cast<std::size_t>(job.Target)];
  AnsiString password;  // obscured, for this run only
  bool passwordAsked = false;
  bool replaceAll = false, keepAll = false;

  for (int i = 0; i < count && !report.Cancelled; ++i) {
    TBatchReportItem item;
    item.Source = job.Files[static_cast<std::size_t>(i)];
    item.Target = BatchTargetName(job.SourceFolder, item.Source, job.TargetFolder, job.Target);
    // Stores a copy of item, so changes made to item after the call would not reach the report.
    auto finish = [&](TBatchOutcome outcome, const AnsiString& reason) {
      item.Outcome = outcome;
      item.Reason = reason;
      report.Items.push_back(item);
    };
    // The list may be older than the run, so each file is looked up again. A vanished file is not
    // announced through Progress, which can make the displayed numbers jump.
    if (!IsFile(item.Source)) {
      finish(TBatchOutcome::Skipped, "The file no longer exists.");
      continue;
    }
    host.Progress(i + 1, count, item.Source);

    std::error_code ec;
    // Keeps a save from overwriting its own source, as with a TXT file converted to TXT in the
    // same folder, or a target that is a link to the source. A target that does not exist yet
    // makes equivalent report an error and return false.
    if (SameFolder(item.Source, item.Target) || fs::equivalent(item.Source, item.Target, ec)) {
      finish(TBatchOutcome::Skipped, "The target is the document itself.");
      continue;
    }
    // symlink_status looks at the entry itself, so a link whose destination is gone still counts
    // as existing and the host is asked.
    if (fs::exists(fs::symlink_status(item.Target, ec))) {
      // Once an "all" answer is given the host is not asked again, so at most one of the two flags
      // is ever set.
      TBatchReplace answer = replaceAll ? TBatchReplace::Replace : keepAll ? TBatchReplace::Keep : host.AskReplace(item.Target);
      if (answer == TBatchReplace::ReplaceAll) replaceAll = true, answer = TBatchReplace::Replace;
      if (answer == TBatchReplace::KeepAll) keepAll = true, answer = TBatchReplace::Keep;
      if (answer == TBatchReplace::Cancel) {
        report.Cancelled = true;
        break;
      }
      if (answer == TBatchReplace::Keep) {
        finish(TBatchOutcome::Skipped, "The target file exists.");
        continue;
      }
      if (IsRealFolder(item.Target)) {
        finish(TBatchOutcome::Failed, "A folder has the target's name.");
        continue;
      }
    }

    // A new document for each file, destroyed at every continue, so no content or setting carries
    // over to the next one.
    TDoc doc(true);
    doc.SetFlag(dsNoLoadQuestions, true);
    TDocOpeningOptions options;
    options.FileName = item.Source;
    options.Format = dfDetect;
    options.WholeDocument = true;
    options.NoCopyQuestion = true;
    // No question per file: a file that is no document of any format fails below instead.
    options.NoFormatQuestion = true;
    const bool loaded = Load(doc, options);
    // Reads the format after Load, relying on it to have replaced dfDetect by the detected one.
    // Files recognised as another format are not examined for binary bytes.
    if (loaded && options.Format == dfPlainText && LooksBinary(item.Source)) {
      finish(TBatchOutcome::Failed, "File \"" + item.Source +
                                        "\" does not seem to be a valid text document in any of the formats supported "
                                        "by Quorvell.");
      continue;
    }
    if (!loaded) {
      const AnsiString message = host.LastMessage();
      finish(TBatchOutcome::Failed, message.empty() ? AnsiString("The document could not be read.") : message);
      continue;
    }
    CloseFileHandle(doc);
    doc.SetFlag(dsRefreshingHeaderFooter, true);

    const AnsiString folder = fs::path(item.Target).parent_path().string();
    // Creates the sub-folders mirrored from the source tree, after the load so that an unreadable
    // file leaves no empty folder behind. The error code is not consulted; the next test judges by
    // whether the folder is there, and its second half accepts a link to a folder.
    fs::create_directories(fs::path(folder), ec);
    if (!IsRealFolder(folder) && !fs::is_directory(fs::path(folder), ec)) {
      finish(TBatchOutcome::Failed, "Cannot create folder \"" + folder + "\".");
      continue;
    }

    bool saved = false;
    if (target.Format == dfNotOpened) {
      saved = ebookWriter != nullptr && ebookWriter(doc, item.Target);
    } else {
      if (target.Format == dfEncrypted) {
        // The question waits until the first file is ready to be saved, so a run in which nothing
        // loads never asks. Declining or giving an empty password ends the run. Later files reuse
        // the obscured form, which is what doc.Password receives.
        if (!passwordAsked) {
          passwordAsked = true;
          AnsiString plain;
          if (!host.AskPassword(plain) || plain.empty()) {
            report.Cancelled = true;
            break;
          }
          password = GetEncryptionManager().ObscureText(plain);
          std::fill(plain.begin(), plain.end(), '\0');
        }
        doc.Password = password;
      }
      doc.Format = target.Format;
      doc.FileName = item.Target;
      TDocSavingOptions o;
      o.Range = WholeDocumentRange(doc);
      o.Format = target.Format;
      o.Flags = sfCopy;
      // Any result other than srSaved is reported as a failure.
      saved = SaveToFile(doc, o) == srSaved;
    }
    if (saved) {
      finish(TBatchOutcome::Converted, AnsiString());
    } else {
      const AnsiString message = host.LastMessage();
      finish(TBatchOutcome::Failed, message.empty() ? AnsiString("The document could not be saved.") : message);
    }
  }
  // The cancelling branches leave the loop with break instead of returning, so this is reached on
  // those paths too.
  std::fill(password.begin(), password.end(), '\0');
  return report;
}
