/*
 * Reads and writes desktop entries and finds where they lead. ResolveShortcut runs the reading
 * path: the file text goes through ParseDesktopEntry into a TDesktopEntry, whose Exec value
 * SplitDesktopExec cuts into arguments. CreateShortcut goes the other way with JoinDesktopExec.
 * Exec text carries two layers of escaping, so the writer quotes the arguments first and escapes
 * the value second, and the reader undoes them in reverse order. ReadInternetShortcutUrl scans
 * lines by itself, without groups, trimming or escapes.
 */
#include "foundation/ShortcutFiles.h"

#include <algorithm>
#include <utility>

#include "foundation/DataFolders.h"
#include "platform/AtomicFile.h"

namespace {


char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Calls line(text) for each line; CR LF, LF and CR end a line. Stops when line returns false.
template <typename F>
void ForEachLine(std::string_view text, F&& line) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (!line(text.substr(start, end - start))) return;
    start = end;
    // CR LF is stepped over as one line end, while LF CR counts as two and so yields an empty line
    // between.
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
  }
}

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The escapes of a string value: \s \n \t \r \\.
AnsiString UnescapeValue(std::string_view v) {
  AnsiString out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\' || i + 1 == v.size()) {
      out += v[i];
      continue;
    }
    switch (v[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      // An unknown escape keeps its backslash, so "\q" stays two characters.
      default:
        out += '\\';
        out += v[i];
    }
  }
  return out;
}

AnsiString EscapeValue(std::string_view v) {
  AnsiString out;
  out.reserve(v.size());
  for (char c : v) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// "%%" a percent sign; any other field code is dropped.
AnsiString ExpandFieldCodes(const AnsiString& arg) {
  AnsiString out;
  out.reserve(arg.size());
  for (size_t i = 0; i < arg.size(); ++i) {
    if (arg[i] != '%') {
      out += arg[i];
    } else if (i + 1 < arg.size()) {
      // The character after "%" is consumed whatever it is: "a%fb" gives "ab", and a "%" at the
      // very end vanishes.
      if (arg[++i] == '%') out += '%';
    }
  }
  return out;
}

bool ReadShortcutFile(const AnsiString& fileName, std::string& data) {
  return platform::ReadWholeFile(fileName, MaxShortcutFileSize, data) == 0;
}

}  // namespace

bool IsShortcutFile(const AnsiString& fileName) {
  static constexpr std::string_view ext = ".desktop";
  // Without this test the subtraction below would wrap round for names shorter than eight
  // characters.
  if (fileName.size() < ext.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i) {
    if (AsciiLower(fileName[fileName.size() - ext.size() + i]) != ext[i]) return false;
  }
  return true;
}

// Groups before the main one are skipped and the next group header ends the reading. A key given
// twice keeps its last value, and key names are matched with their case. entry is reset first, so
// nothing of an earlier call stays.
bool ParseDesktopEntry(std::string_view text, TDesktopEntry& entry) {
  entry = TDesktopEntry();
  bool inGroup = false, found = false;
  ForEachLine(text, [&](std::string_view line) {
    line = TrimSpaces(line);
    if (line.empty() || line.front() == '#') return true;
    if (line.front() == '[') {
      if (inGroup) return false;  // the main group has ended
      inGroup = line == "[Desktop Entry]";
      found = found || inGroup;
      return true;
    }
    if (!inGroup) return true;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return true;
    const std::string_view key = TrimSpaces(line.substr(0, eq));
    // Trimming comes before decoding, so a blank written as "\s" at either end survives. Only the
    // first "=" splits the line, which lets an address contain more of them.
    const AnsiString value = UnescapeValue(TrimSpaces(line.substr(eq + 1)));
    if (key == "Type") entry.Type = value;
    else if (key == "Name") entry.Name = value;
    else if (key == "Comment") entry.Comment = value;
    else if (key == "Exec") entry.Exec = value;
    else if (key == "Path") entry.Path = value;
    else if (key == "URL") entry.Url = value;
    return true;
  });
  return found;
}

// A closing quote ends the argument at once, so "a"b gives two arguments; a quote inside an
// unquoted word is an ordinary character.
bool SplitDesktopExec(std::string_view exec, std::vector<AnsiString>& args) {
  args.clear();
  size_t i = 0;
  while (i < exec.size()) {
    while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t')) ++i;
    if (i == exec.size()) break;
    AnsiString arg;
    if (exec[i] == '"') {
      ++i;
      bool closed = false;
      while (i < exec.size()) {
        const char c = exec[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < exec.size() &&
            (exec[i] == '"' || exec[i] == '`' || exec[i] == '$' || exec[i] == '\\')) {
          arg += exec[i++];
        } else {
          arg += c;
        }
      }
      if (!closed) {
        args.clear();
        return false;
      }
    } else {
      while (i < exec.size() && exec[i] != ' ' && exec[i] != '\t') arg += exec[i++];
    }
    // A field code standing alone is no argument.
    if (arg.size() == 2 && arg[0] == '%' && arg[1] != '%') continue;
    args.push_back(ExpandFieldCodes(arg));
  }
  return !args.empty();
}

// SplitDesktopExec gives the same arguments back: 50% is written as "50%%", and a"b as "a\"b".
AnsiString JoinDesktopExec(const std::vector<AnsiString>& args) {
  AnsiString exec;
  for (const AnsiString& arg : args) {
    if (!exec.empty()) exec += ' ';
    exec += '"';
    for (char c : arg) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') exec += '\\';
      exec += c;
      if (c == '%') exec += '%';
    }
    exec += '"';
  }
  return exec;
}

// The longest argument text and target a link gives.
constexpr size_t MaxLinkText = 2048;

void ResolveShortcut(const AnsiString& linkFile, AnsiString& target) {
  // Set first, so that an unreadable file, a link without an address or a broken command leaves
  // the link file itself as the answer.
  target = linkFile;
  std::string data;
  TDesktopEntry entry;
  if (!ReadShortcutFile(linkFile, data) || !ParseDesktopEntry(data, entry)) return;
  if (entry.Type == "Link") {
    if (!entry.Url.empty()) target = entry.Url.substr(0, MaxLinkText);
    return;
  }
  std::vector<AnsiString> args;
  if (!SplitDesktopExec(entry.Exec, args)) return;
  AnsiString argumentText;
  for (size_t i = 1; i < args.size(); ++i) {
    if (i > 1) argumentText += ' ';
    argumentText += args[i];
  }
  argumentText.resize(std::min(argumentText.size(), MaxLinkText));
  if (!argumentText.empty() && argumentText[0] == '%') {
    target = PortablePathDecoderSlot.Get().Decode(argumentText);
  } else {
    // A true result from SplitDesktopExec means at least one argument, so args[0] exists.
    target = args[0].substr(0, MaxLinkText);
  }
}

void CreateShortcut(const AnsiString& linkFile, const AnsiString& target, const AnsiString& arguments,
                    const AnsiString& workingFolder, const AnsiString& description) {
  std::vector<AnsiString> args{target};
  if (!arguments.empty()) args.push_back(arguments);
  // The entry's name is the link file's name without folder and extension.
  AnsiString name = linkFile.substr(linkFile.rfind('/') + 1);
  // 8 is the length of ".desktop", which IsShortcutFile has just found at the end.
  if (IsShortcutFile(name)) name.resize(name.size() - 8);
  AnsiString text = "[Desktop Entry]\nType=Application\nName=" + EscapeValue(name) + "\n";
  if (!description.empty()) text += "Comment=" + EscapeValue(description) + "\n";
  // JoinDesktopExec must run before EscapeValue: a quote in an argument becomes \" and then \\" in
  // the file, and the reader removes the outer layer first.
  text += "Exec=" + EscapeValue(JoinDesktopExec(args)) + "\n";
  text += "Path=" + EscapeValue(workingFolder) + "\n";
  platform::WriteFileAtomically(linkFile, text);
}

void ReadInternetShortcutUrl(const AnsiString& fileName, const AnsiString* content, AnsiString& url) {
  std::string data;
  std::string_view lines;
  if (content) {
    data = *content;  // content may be url itself
    url = data;
    lines = data;
  } else {
    url.clear();
    if (!ReadShortcutFile(fileName, data)) return;
    lines = data;
  }
  ForEachLine(lines, [&](std::string_view line) {
    if (line.substr(0, 4) != "URL=") return true;
    // The first match wins whatever group it is in; returning false ends the scan.
    url = AnsiString(line.substr(4));
    return false;
  });
}

AnsiString IPortablePathDecoder::Decode(const AnsiString& stored) { return DecodePortablePath(stored); }
