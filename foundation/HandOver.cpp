/*
 * Decides whether a newly started process can pass its command-line documents to an instance that
 * is already running, and sends them one by one over the platform's instance channel. The command
 * lines that are not handed over are ruled out first, then an instance is looked up, and only then
 * is anything sent to be opened or printed. The result tells the caller whether to end or to deal
 * with the documents itself.
 */
#include "foundation/HandOver.h"

#include <utility>

#include "foundation/CommandLine.h"

namespace {


char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool DefaultIsProjectFile(const AnsiString& fileName) {
  // Looking for dot and slash together keeps a dot in a folder name from counting: "a.qrvp/readme"
  // finds the slash last and is no project.
  const std::size_t dot = fileName.find_last_of("./");
  if (dot == AnsiString::npos || fileName[dot] != '.') return false;
  AnsiString ext = fileName.substr(dot);
  for (char& c : ext) c = LowerAscii(c);
  return ext == ".qrvp";
}

bool CanTakeDocuments(const AnsiString& instance) {
  std::int32_t answer = 0;
  // Only the low byte of the answer counts, so 256 means no.
  return platform::InstanceChannel().Send(instance, platform::hocCanTakeDocuments, AnsiString(),
                                          HandOverQueryTimeoutMs, answer) == platform::TSendOutcome::Answered &&
         (answer & 0xFF) != 0;
}

}  // namespace

bool IProjectFiles::IsProjectFile(const AnsiString& fileName) { return DefaultIsProjectFile(fileName); }

bool IsProjectFile(const AnsiString& fileName) { return ProjectFilesSlot.Get().IsProjectFile(fileName); }

AnsiString FindRunningInstance(std::uint8_t kind) {
  if (kind > ikCanPrint) return AnsiString();
  auto& channel = platform::InstanceChannel();
  for (const AnsiString& instance : channel.ListInstances()) {
    if (kind == ikAny ? channel.IsAlive(instance, HandOverQueryTimeoutMs) : CanTakeDocuments(instance))
      return instance;
  }
  return AnsiString();
}

bool AnotherInstanceRunning() { return !FindRunningInstance(ikAny).empty(); }

bool HandOverToRunningInstance() {
  std::uint8_t kind;
  if (CommandLineMode == clmFiles) kind = ikCanOpen;
  else if (CommandLineMode == clmPrint && !IsCommandLineSwitchSet(swPrintTo) && !IsCommandLineSwitchSet(swNoPrintDialog))
    kind = ikCanPrint;
  else return false;

  // One project file anywhere in the list keeps the whole list in this process.
  for (auto it = CommandLineFiles.rbegin(); it != CommandLineFiles.rend(); ++it)
    if (IsProjectFile(*it)) return false;
  // Names travel whole: when one is too long for a message, this process opens them all.
  for (const AnsiString& file : CommandLineFiles)
    if (file.size() > platform::MaxHandOverNameLength) return false;

  const AnsiString instance = FindRunningInstance(kind);
  if (instance.empty()) return false;

  auto& channel = platform::InstanceChannel();
  std::int32_t answer = 0;
  // Asked before hocRestore, which would change the answer; no answer counts as not minimised.
  const bool wasMinimised =
      channel.Send(instance, platform::hocIsMinimised, AnsiString(), HandOverQueryTimeoutMs, answer) ==
          platform::TSendOutcome::Answered &&
      answer == 1;
  channel.Send(instance, platform::hocRestore, AnsiString(), HandOverQueryTimeoutMs, answer);

  const std::uint8_t code = kind == ikCanOpen ? platform::hocOpen : platform::hocPrint;
  for (const AnsiString& file : CommandLineFiles) {
    // An instance that went away takes no more documents: this process opens them itself.
    if (channel.Send(instance, code, file, HandOverDocumentTimeoutMs, answer) == platform::TSendOutcome::Gone)
      return false;
  }
  if (kind == ikCanPrint && wasMinimised)
    channel.Send(instance, platform::hocMinimise, AnsiString(), HandOverQueryTimeoutMs, answer);
  return true;
}
