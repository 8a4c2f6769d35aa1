// Batch conversion without widgets: the document types a run converts from and the formats it
// converts to, the search of the source folder (and its sub-folders) for the files of the chosen
// types, the target name of each file below the target folder, and the run itself, which loads
// every listed file into a hidden document and saves it in the target format.
//
// The search never follows a symbolic link to a folder (a link loop cannot make it run forever,
// and a link cannot lead it out of the chosen tree), passes over names beginning with "." and
// over the target folder itself when it lies inside the source folder. A file that does not
// load, or whose save fails, is reported as failed and the run goes on with the next file; a
// target file that exists already is replaced only when the host agrees.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "docfiles/DocLoad.h"
#include "platform/Core.h"

class TDoc;

// The source types, in the order of their boxes (tags 1 to 6).
struct TBatchSourceType {
  const char* Caption;  // "RTF"
  const char* Pattern;  // "*.rtf"
};
inline constexpr std::array<TBatchSourceType, 6> BatchSourceTypes{{{"RTF", "*.rtf"},
                                                                    {"DOC", "*.doc"},
                                                                    {"DOCX", "*.docx"},
                                                                    {"ODT", "*.odt"},
                                                                    {"COD", "*.cod"},
                                                                    {"TXT", "*.txt"}}};

// The targets, in the order of the list; the e-book target has no document format.
struct TBatchTarget {
  const char* Caption;  // "DOCX"; also the target files' extension in lower case
  TDocFormat Format;    // dfNotOpened for the e-book
};
inline constexpr std::array<TBatchTarget, 6> BatchTargets{{{"RTF", dfRtf},
                                                           {"DOC", dfWordDoc},
                                                           {"DOCX", dfWordDocx},
                                                           {"COD", dfEncrypted},
                                                           {"TXT", dfPlainText},
                                                           {"EPUB", dfNotOpened}}};
inline constexpr int BatchEpubTarget = 5;

// The e-book writer of the EPUB target: the document (paginated) written to fileName with the
// e-book options made from its properties; true when written. The e-book export is the
// writer unless another is set (tests); without one the EPUB target is not offered.
using TBatchEbookWriter = bool (*)(TDoc& doc, const AnsiString& fileName);
void SetBatchEbookWriter(TBatchEbookWriter writer);
TBatchEbookWriter BatchEbookWriter();
// The target can be chosen: every document format, the EPUB one only with its writer.
bool BatchTargetAvailable(int index);
// The index of the target of that caption (ignoring case); -1 when none.
int FindBatchTarget(const AnsiString& caption);

// "*.doc" matches "a.DOC" but not "a.docx"; "*" and "*.*" match every name.
bool MatchesBatchPattern(const AnsiString& name, const AnsiString& pattern);

// The folder with a trailing "/".
AnsiString WithTrailingSlash(const AnsiString& folder);

// The files of the folder matching the pattern, with their full names: with sub-folders first
// those of every sub-folder (recursively, in the order the file system lists them; neither
// hidden names nor links to folders nor the excluded folder), then the folder's own files.
void FindBatchFiles(const AnsiString& folder, const AnsiString& pattern, bool subFolders,
                    std::vector<AnsiString>& files, const AnsiString& excludedFolder = AnsiString());

// The list of a run: the files of every pattern in box order, sorted, each name once.
std::vector<AnsiString> ListBatchFiles(const AnsiString& sourceFolder, const std::vector<AnsiString>& patterns,
                                       bool subFolders, const AnsiString& targetFolder = AnsiString());

// The target of a file: the target folder + its path below the source folder, its extension
// replaced by "." + the target's caption in lower case.
AnsiString BatchTargetName(const AnsiString& sourceFolder, const AnsiString& file, const AnsiString& targetFolder,
                           int target);

// What became of one listed file.
enum class TBatchOutcome : std::uint8_t {
  Converted,
  Failed,    // did not load, or was not saved
  Skipped,   // vanished since the listing, or its target exists and was kept
};

struct TBatchReportItem {
  AnsiString Source;
  AnsiString Target;
  TBatchOutcome Outcome = TBatchOutcome::Converted;
  AnsiString Reason;  // why it failed or was skipped
};

struct TBatchReport {
  std::vector<TBatchReportItem> Items;
  bool Cancelled = false;  // the user ended the run (password or replace question cancelled)
  int Count(TBatchOutcome outcome) const;
  // "Converted: 3, failed: 1, skipped: 0." and a line for every file not converted.
  AnsiString Summary() const;
};

// The answer to a target that exists.
enum class TBatchReplace : std::uint8_t { Replace, ReplaceAll, Keep, KeepAll, Cancel };

// What the run asks of its host (the dialog, a tool, a test).
class IBatchHost {
 public:
  virtual ~IBatchHost() = default;
  // Before each file: "Converting document %d of %d (%s) ...".
  virtual void Progress(int /*number*/, int /*count*/, const AnsiString& /*file*/) {}
  // The password of the encrypted target files, asked once per run; false ends the run.
  virtual bool AskPassword(AnsiString& /*password*/) { return false; }
  // The target exists already.
  virtual TBatchReplace AskReplace(const AnsiString& /*target*/) { return TBatchReplace::Keep; }
  // Messages the load and save operations showed for the file being converted are collected
  // by the host when it wants them in the report; the latest one is taken as the reason.
  virtual AnsiString LastMessage() { return AnsiString(); }
};

struct TBatchJob {
  AnsiString SourceFolder;
  AnsiString TargetFolder;
  int Target = 2;  // index in BatchTargets
  std::vector<AnsiString> Files;  // as ListBatchFiles made them
};

// "Converting document %d of %d (%s) ..." with the number, the count and the file's name.
AnsiString BatchProgressText(int number, int count, const AnsiString& file);

// Converts the job's files one after the other.
TBatchReport RunBatchConversion(const TBatchJob& job, IBatchHost& host);
