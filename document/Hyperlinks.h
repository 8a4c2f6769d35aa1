// Following a hyperlink: web and mail addresses go to the desktop's handlers, a document that
// is open comes to the front, the program's own files open in it, and any other file is opened
// by the desktop only after the user has confirmed it.
#pragma once

#include "platform/Core.h"

// Follows target (UTF-8; blanks at both ends are ignored):
// - a web address (it looks like a URL, holds no "@" or holds "//", and is no file: link)
//   opens as an address, with "http://" in front when it names no scheme; when no handler
//   takes it, it is put on the clipboard and an error box says so;
// - a mail address (looks like a URL otherwise) opens as "MAILTO:" + target;
// - a file (a plain path, a drive path or a file: link): an open document with that name is
//   activated; with the option to open hyperlinks in place, the program's documents and
//   pictures are opened by the program; other files are opened by the desktop after the user
//   answers Yes to the confirmation (No is the default), web pages without asking.
void OpenHyperlinkTarget(const AnsiString& target);
