// Document projects: a small ".qrvp" text file that names a set of documents. Opening one
// closes the open documents and opens that set; saving one records which documents are open
// and which is active. At most one project is open at a time: the dispatcher's Project.
//
// The file is 8-bit text, one document a line, lines separated by CR LF (none after the
// last). A line is an optional "*" (the active document) and a path in portable form
// (EncodePortablePath); a bare file name lies in the project file's folder. Only the first
// MaxProjectLines lines count and empty ones are skipped. A file is outside data: a control
// byte other than CR and LF makes the whole file invalid, a file above MaxProjectFileSize is
// not read, and a line too long for a file name is skipped.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Core.h"

class TDoc;
class TDocDispatcher;

inline constexpr std::size_t MaxProjectLines = 100;
inline constexpr std::size_t MaxProjectFileSize = 16 << 20;
// A longer line cannot name a file: it is skipped.
inline constexpr std::size_t MaxProjectPath = 4096;

struct TProjectEntry {
  AnsiString Path;
  bool Active = false;
};

// The documents a project text names, in file order: false (entries empty) when the text holds
// a forbidden control byte. Paths are decoded from their portable form; a name without a
// folder is put in projectFolder (with its trailing "/").
bool ParseProjectText(std::string_view text, const AnsiString& projectFolder, std::vector<TProjectEntry>& entries);

// The project text of the dispatcher's open documents: untitled documents, the Zivire Reza and
// restored safe copies whose file is gone are left out; "*" marks the active one.
AnsiString BuildProjectText(const TDocDispatcher& dispatcher);

// The path with its volume (mount root) replaced by the project file's volume; the path itself
// when both lie on one volume.
AnsiString SwapToProjectDrive(const AnsiString& path, const AnsiString& projectFile);

class TDocProject {
 public:
  explicit TDocProject(AnsiString fileName = {}) : FileName(std::move(fileName)) {}

  AnsiString FileName;

  // Reads the whole file into text, offering Retry on a failure; true also makes fileName the
  // project's.
  bool LoadFromFile(const AnsiString& fileName, std::string& text);
  // Writes the open documents as a project file, only when the text differs from the file's;
  // a failed write offers Retry, Ignore (true without writing) and Cancel (false).
  bool SaveToFile(const AnsiString& fileName) const;
};

// The project's file name without folder and extension (the captions and questions show it).
AnsiString ProjectTitle(const TDocProject& project);
// A project is open in the running program.
bool HasDocProject();

// Opens the project file in place of the open documents: mayClose asks each open document
// (the Zivire Reza excepted) before anything closes; the first refusal leaves everything as
// it was. An open project is saved first. Nothing while a project is being opened (a project
// inside a project), while starting up with documents or a project open, or when this
// project is the open one. True when the project was opened.
bool OpenDocProject(TDocDispatcher& dispatcher, const AnsiString& fileName,
                    const std::function<bool(TDoc&)>& mayClose);
