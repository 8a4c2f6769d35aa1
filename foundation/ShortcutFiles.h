// Shortcut files. Desktop entries (".desktop", the Desktop Entry format) are the program's
// shell links: an application entry names a program, one argument and a working folder; a
// link entry names an address. Internet shortcuts (".url") and link entries both carry their
// address on a line "URL=...".
//
// Every reader takes damaged or binary input without harm: a file is read up to a fixed size,
// and what cannot be understood gives an empty answer.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

// The largest shortcut file that is read.
inline constexpr size_t MaxShortcutFileSize = 1 << 20;

// The file name ends in ".desktop", ignoring case.
bool IsShortcutFile(const AnsiString& fileName);

// The keys of a desktop entry's main group that the program uses, as text (escapes decoded).
struct TDesktopEntry {
  AnsiString Type;  // "Application" or "Link"
  AnsiString Name;
  AnsiString Comment;
  AnsiString Exec;  // the command with its own quoting, see SplitDesktopExec
  AnsiString Path;  // the working folder
  AnsiString Url;
};

// Reads the "[Desktop Entry]" group; false when the text has none.
bool ParseDesktopEntry(std::string_view text, TDesktopEntry& entry);

// An Exec value as its arguments: blanks separate them, double quotes group them (with "\"
// before '"', '`', '$' and '\'), "%%" is a percent sign and the other field codes are
// dropped. False for an unterminated quote or an empty command.
bool SplitDesktopExec(std::string_view exec, std::vector<AnsiString>& args);

// The arguments as an Exec value: each one double-quoted by the rules above, "%" doubled.
AnsiString JoinDesktopExec(const std::vector<AnsiString>& args);

// Target := linkFile; then, when linkFile is a readable desktop entry: the argument text (the
// arguments after the program, joined by blanks) when it begins with "%" decoded as a portable
// path, else the program (an application) or the address (a link); each up to 2,048
// characters.
void ResolveShortcut(const AnsiString& linkFile, AnsiString& target);

// Writes an application entry to linkFile: target as the program, arguments (when not empty)
// as its one argument, the working folder, the description (when not empty) as its comment.
// Failures are not reported.
void CreateShortcut(const AnsiString& linkFile, const AnsiString& target, const AnsiString& arguments,
                    const AnsiString& workingFolder, const AnsiString& description);

// With content: the lines of content, url starting as the whole content; without: the lines of
// the file (url starting empty). The first line that begins with "URL=" sets url to the rest.
void ReadInternetShortcutUrl(const AnsiString& fileName, const AnsiString* content, AnsiString& url);

// How a portable path in a shortcut's argument text becomes a path; plain: DecodePortablePath.
class IPortablePathDecoder {
 public:
  virtual ~IPortablePathDecoder() = default;
  virtual AnsiString Decode(const AnsiString& stored);
};
inline platform::TServiceSlot<IPortablePathDecoder> PortablePathDecoderSlot{"portable path decoder",
                                                                           platform::PlainService};
