/*
 * Routes a hyperlink target to whatever can open it. OpenHyperlinkTarget trims the target, refuses
 * it with an error box when IsAcceptableLinkTarget fails, and then picks one of three routes: web
 * address, mail address or file. The web and mail routes hand an address to the desktop. The file
 * route tries an already open document first, then opening inside the program, then the desktop,
 * asking the user before the last unless the name is a picture or a web file. Each route reports
 * its own failure, so the caller gets no result.
 */
#include "document/Hyperlinks.h"

#include <string_view>

#include "document/DocManagerServices.h"
#include "document/HyperlinkOps.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/Url.h"
#include "platform/Desktop.h"

namespace {

constexpr std::uint8_t OpenFileWarning = 15;

// Folds ASCII letters only, whatever the locale is, so the bytes of multi-byte UTF-8 characters
// are compared exactly.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiUpper(text[i]) != AsciiUpper(prefix[i])) return false;
  }
  return true;
}

AnsiString Trimmed(const AnsiString& text) {
  // Every byte up to the blank is cut at both ends, control characters included. The unsigned
  // casts matter: where char is signed, UTF-8 bytes from 128 up would be negative and would be cut
  // as blanks.
  size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

AnsiString WithText(std::string_view format, const AnsiString& text) { return FormatMessageText(format, {text}); }

// A link to a file: "file:" or a drive letter and a colon.
bool IsFileTarget(const AnsiString& target) {
  if (StartsWithNoCase(target, "file:")) return true;
  const auto first = static_cast<unsigned char>(target.empty() ? 0 : target[0]);
  return target.size() > 1 && target[1] == ':' &&
         ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'));
}

// The value 0 to 15 of a hex digit in either case, or -1, which FileLinkToPath takes as "not an
// escape".
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The local path of a "file:" link ("file:///p", "file://localhost/p", "file:/p", "file:p"),
// with its %XX escapes decoded; empty for a file on another host.
AnsiString FileLinkToPath(const AnsiString& link) {
  std::string_view rest(link);
  // Drops the five characters of "file:"; the caller must have checked that the link begins with
  // them.
  rest.remove_prefix(5);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost"))) {
      return AnsiString();
    }
    // A link that names a host but has no slash after it has no path, so the result is empty.
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  AnsiString path;
  path.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    // An escape is decoded only when two hex digits follow: "%41" gives 4 * 16 + 1 = 65, the
    // letter A. Otherwise the percent sign is copied as it stands, as in "100%" or "%zz".
    if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 &&
        HexValue(rest[i + 2]) >= 0) {
      path += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

void OpenWebAddress(AnsiString target) {
  AnsiString address;
  PrefixHttpWhenNoScheme(target, address);
  // The desktop's handlers need the scheme that "www." implies.
  if (StartsWithNoCase(address, "www")) address.insert(0, "http://");
  if (platform::DesktopServices().OpenUrl(address)) return;
  // The clipboard is filled before the box is shown, because the message tells the user that the
  // address is already there.
  platform::DesktopServices().SetClipboardText(address);
  ShowError(WithText("Error launching Web browser.\rYou might wish to visit this URL manually:\r\r%s"
                     "\r\rQuorvell has placed this URL onto the clipboard.",
                     address));
}

void OpenMailAddress(const AnsiString& target) {
  const AnsiString address = StartsWithNoCase(target, "MAILTO:") ? target : "MAILTO:" + target;
  if (!platform::DesktopServices().OpenUrl(address)) ShowError("Error launching Mail client.");
}

void OpenFileTarget(const AnsiString& target) {
  IDocManagerServices& docs = DocManagerServices();
  const bool fileLink = StartsWithNoCase(target, "file:");
  const AnsiString fileName = fileLink ? FileLinkToPath(target) : target;
  // An open document comes first, so following a link to it only activates its window and asks
  // nothing.
  if (TDoc* doc = docs.FindDoc(fileName, true)) {
    docs.ActivateDocWindow(doc);
    return;
  }
  const std::uint8_t pictureType = docs.GetPictureType(fileName);
  const TOptions* options = Options();
  if (options && options->LoadSave.OpenHLinksInPlace &&
      (docs.HasDocumentExtension(fileName) || pictureType != 255)) {
    docs.OpenFile(fileName);
    return;
  }
  if (pictureType == 255 && !docs.IsWebFile(fileName)) {
    MessageBoxDefaultButton = 1;  // No
    const AnsiString question = WithText(
        "Opening %s\r\rSome files can contain viruses or otherwise be harmful to your computer.\r"
        "It is important to be certain that this file is from a trustworthy source.\r\r"
        "Would you like to open this file?",
        target);
    if (ShowOptionalMessage(question, mkConfirmation, OpenFileWarning) != mrYes) return;
  }
  bool opened;
  // A file: link goes out as the decoded local path. An empty path, which is what a file on
  // another host gives, is never handed over and counts as not opened.
  if (fileLink) opened = !fileName.empty() && platform::DesktopServices().OpenLocalFile(fileName);
  else if (StartsWithSchemeOrWww(target) && !StartsWithNoCase(target, "www"))
    opened = platform::DesktopServices().OpenUrl(target);
  else opened = platform::DesktopServices().OpenLocalFile(target);
  if (!opened) {
    ShowError(WithText("Unable to open \"%s\".\rHyperlink might be associated with an obsolete file.",
                       target));
  }
}

}  // namespace

void OpenHyperlinkTarget(const AnsiString& rawTarget) {
  const AnsiString target = Trimmed(rawTarget);
  // Control characters, huge addresses, script links and schemes the program does not know
  // never reach the desktop's handlers.
  if (!IsAcceptableLinkTarget(target)) {
    // Only the copy for the message is changed: it is cut to 200 bytes plus dots, and control
    // characters become blanks so that they can't break up the box's text.
    AnsiString shown = target.size() > 200 ? target.substr(0, 200) + "..." : target;
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 32) c = ' ';
    ShowError(WithText("Unable to open \"%s\".\rHyperlink might be associated with an obsolete file.", shown));
    return;
  }
  if (!IsFileTarget(target) && LooksLikeUrl(target)) {
    if (target.find('@') == AnsiString::npos || target.find("//") != AnsiString::npos) {
      OpenWebAddress(target);
    } else {
      OpenMailAddress(target);
    }
    return;
  }
  OpenFileTarget(target);
}
