// Several documents handed on at once: dropped files (opened, inserted or linked), documents
// prepared as files (a modified or never saved document is saved as a temporary copy under its
// own name), saved together into a zip file or handed to the desktop's e-mail program as
// attachments through "xdg-email" with an argument list (never one joined command line, so a
// name with quotes or a leading "-" stays one argument). The functions on the dispatcher are
// declared in docmanager/DocDisp.h.
#pragma once

#include <functional>
#include <vector>

#include "platform/Core.h"

class TDocDispatcher;

// A prepared file: its name and whether it is a temporary copy made for the purpose.
struct TPreparedFile {
  AnsiString FileName;
  bool Temporary = false;
};

// Each document (by index into the dispatcher's documents) as a file: the document's own file
// when it is saved and not modified, else a copy in a temporary folder of its own under the
// document's bare name. False, after the save's message, when a copy failed.
bool PrepareDocFiles(TDocDispatcher& dispatcher, const std::vector<std::int32_t>& docIndexes,
                     std::vector<TPreparedFile>& files);
// Wipes the temporary copies, the last first.
void DeleteTempDocFiles(std::vector<TPreparedFile>& files);

// The documents stored in a new zip file under their bare names; a failure removes the file.
bool SaveDocsAsZip(TDocDispatcher& dispatcher, const std::vector<std::int32_t>& docIndexes,
                   const AnsiString& zipFileName);
bool SaveAllDocsAsZip(TDocDispatcher& dispatcher, const AnsiString& zipFileName);

// Runs a program with its arguments (argv[0] the program, found on the path) and waits for it;
// its exit status, or -1 when it did not start. Tests put their own in place.
using TProgramRunner = std::function<int(const std::vector<AnsiString>& argv)>;
TProgramRunner SetProgramRunner(TProgramRunner runner);

// The arguments that hand the files to the e-mail program.
std::vector<AnsiString> BuildEmailArguments(const std::vector<TPreparedFile>& files);
// The documents as attachments of a new message of the desktop's e-mail program. The
// temporary copies stay until the program ends (the mail program reads them after
// "xdg-email" has returned). False when the program could not be started, after telling the
// user.
bool SendDocsByEmail(TDocDispatcher& dispatcher, const std::vector<std::int32_t>& docIndexes);
bool SendAllDocsByEmail(TDocDispatcher& dispatcher);
// One file (a zip of documents) as the attachment of a new message.
bool SendFileByEmail(const AnsiString& fileName);
