/*
 * Builds and saves the desktop's XML bookmark list with one document added as its last entry.
 * AnnounceRecentFile reads the list, fills in the entry's type and time, passes both to
 * AddRecentBookmark and writes back the text it returns. AddRecentBookmark parses the old list
 * into one tree and copies it into a second, leaving out the document's earlier bookmark but
 * keeping its first time and its use count. Both trees store their attributes in the pools of one
 * TXmlScope, which has to be open before the parsing and outlive the trees.
 */
#include "docmanager/DesktopRecent.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <sys/time.h>

#include "docfiles/HtmlWriter.h"
#include "foundation/CharClasses.h"
#include "foundation/FileAssoc.h"
#include "foundation/Files.h"
#include "foundation/Unicode.h"
#include "foundation/XML.h"
#include "platform/AtomicFile.h"
#include "platform/Shell.h"

namespace {

constexpr const char* ApplicationName = "Quorvell";
constexpr const char* ApplicationExec = "'Quorvell %u'";
constexpr const char* XmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr const char* BookmarkNamespace = "http://www.freedesktop.org/standards/desktop-bookmarks";
constexpr const char* MimeNamespace = "http://www.freedesktop.org/standards/shared-mime-info";

AnsiString FileUri(const AnsiString& fileName) { return "file://" + UrlEscape(fileName, true); }

// The URI with its %HH escapes decoded, so that two spellings of one file compare equal.
AnsiString DecodedUri(const AnsiString& uri) {
  AnsiString out;
  out.reserve(uri.size());
  for (std::size_t i = 0; i < uri.size(); ++i) {
    // An escape needs two characters after the percent sign, so one cut short at the end of the
    // text stays as it is. The same goes for one whose digits are not hexadecimal, since
    // HexDigitValue then gives 16 or more. For example "%2F" gives 2 * 16 + 15 = 47, a slash.
    if (uri[i] == '%' && i + 2 < uri.size()) {
      const std::uint8_t hi = HexDigitValue(static_cast<unsigned char>(uri[i + 1]));
      const std::uint8_t lo = HexDigitValue(static_cast<unsigned char>(uri[i + 2]));
      if (hi < 16 && lo < 16) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += uri[i];
  }
  return out;
}

AnsiString AttributeText(const TXML& element, std::string_view name) {
  WideString value;
  element.GetAttribute(name, value);
  AnsiString text;
  WideToUtf8(value, text);
  return text;
}

// The element's attributes added to `to`, in their order.
void CopyAttributes(const TXML& from, TXML& to, TXmlAttributePools& pools) {
  // A negative first index marks an element without attributes. Otherwise its attributes lie side
  // by side in the pools, from the first index to the last inclusive.
  if (from.FirstAttribute < 0) return;
  for (std::int32_t a = from.FirstAttribute; a <= from.LastAttribute; ++a) {
    const AnsiString name = pools.Names[static_cast<std::size_t>(a)];  // copies: the pools grow
    const WideString value = pools.Values.GetString(a);
    to.AddAttributeW(name, value);
  }
}

// The element's text and children copied below `to`, whose own attributes are complete: each
// copy receives all its attributes before any child is made.
void CopyContent(const TXML& from, TXML& to, TXmlAttributePools& pools) {
  to.Text = from.Text;
  to.IsComment = from.IsComment;
  to.PreserveSpace = from.PreserveSpace;
  for (const std::unique_ptr<TXML>& child : from.Items()) {
    TXML* copy = to.AddChild(child->Name);
    // The attributes go in before the recursion because an element's attributes must form one
    // unbroken run in the shared pools. A grandchild made first would put its own in between.
    CopyAttributes(*child, *copy, pools);
    CopyContent(*child, *copy, pools);
  }
}

// This program's use count in a bookmark's application list; 0 when it has none.
int OwnUseCount(const TXML& bookmark) {
  const TXML* apps = bookmark.FindChild("info")->FindChild("metadata")->FindChild("bookmark:applications");
  for (const std::unique_ptr<TXML>& app : apps->Items()) {
    if (app->Name != "bookmark:application" || AttributeText(*app, "name") != ApplicationName) continue;
    const AnsiString count = AttributeText(*app, "count");
    int n = 0;
    for (char c : count) {
      // A count that is not a plain number, or is too large, is taken as 1. The limit is tested
      // before the multiplication, so n reaches at most 1000000009 and fits in an int.
      if (c < '0' || c > '9' || n > 100000000) return 1;
      n = n * 10 + (c - '0');
    }
    return n;
  }
  return 0;
}

}  // namespace

bool AddRecentBookmark(std::string_view existing, const TRecentFileEntry& entry, AnsiString& result) {
  // Declared before the trees so that it is destroyed after them; their attributes live in its
  // pools.
  TXmlScope scope;
  std::unique_ptr<TXML> old;
  bool blank = true;
  for (char c : existing)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') blank = false;
  if (!blank) {
    old = ParseXml(existing);
    if (!old || old->Name != "xbel") return false;
  }

  const AnsiString href = FileUri(entry.FileName);
  const AnsiString wanted = DecodedUri(href);
  // A file new to the list was added now; the loop below replaces this with the earlier time when
  // it finds a bookmark of the same file.
  AnsiString added = entry.When;
  int count = 0;

  TXmlAttributePools& pools = scope.Pools();
  TXML root("xbel");
  if (old) {
    CopyAttributes(*old, root, pools);
    for (const std::unique_ptr<TXML>& child : old->Items())
      if (child->Name == "bookmark" && DecodedUri(AttributeText(*child, "href")) == wanted) {
        const AnsiString was = AttributeText(*child, "added");
        if (!was.empty()) added = was;
        count = OwnUseCount(*child);
      }
  }
  WideString value;
  // The version and the two namespaces are added only when the old root lacks them, so a list from
  // another program keeps its own values. The prefixes written further down depend on these
  // declarations.
  if (!root.GetAttribute("version", value)) root.AddAttribute("version", "1.0");
  if (!root.GetAttribute("xmlns:bookmark", value)) root.AddAttribute("xmlns:bookmark", BookmarkNamespace);
  if (!root.GetAttribute("xmlns:mime", value)) root.AddAttribute("xmlns:mime", MimeNamespace);

  // Every other bookmark and element as it was; the file's own bookmark goes to the end.
  if (old) {
    for (const std::unique_ptr<TXML>& child : old->Items()) {
      // The same test as in the first pass, on decoded addresses, so a bookmark whose address was
      // escaped differently is dropped too and the file is not listed twice.
      if (child->Name == "bookmark" && DecodedUri(AttributeText(*child, "href")) == wanted) continue;
      TXML* copy = root.AddChild(child->Name);
      CopyAttributes(*child, *copy, pools);
      CopyContent(*child, *copy, pools);
    }
  }

  TXML* bookmark = root.AddChild("bookmark");
  bookmark->AddAttribute("href", href);
  bookmark->AddAttribute("added", added);
  bookmark->AddAttribute("modified", entry.When);
  bookmark->AddAttribute("visited", entry.When);
  TXML* metadata = bookmark->AddChild("info")->AddChild("metadata");
  metadata->AddAttribute("owner", "http://freedesktop.org");
  metadata->AddChild("mime:mime-type")
      ->AddAttribute("type", entry.MimeType.empty() ? AnsiString("application/octet-stream") : entry.MimeType);
  TXML* app = metadata->AddChild("bookmark:applications")->AddChild("bookmark:application");
  app->AddAttribute("name", ApplicationName);
  app->AddAttribute("exec", ApplicationExec);
  app->AddAttribute("modified", entry.When);
  // The carried count plus this use: 3 becomes 4, and a file without an earlier bookmark starts at
  // 1.
  app->AddAttribute("count", std::to_string(count + 1));

  AnsiString text = XmlHeader;
  root.WriteElement(text);
  text += "\n";
  // Set only here, after the last way to fail, so the caller's text is unchanged when false is
  // returned.
  result = std::move(text);
  return true;
}

AnsiString DesktopRecentFilesPath() { return platform::UserDataHome() + "/recently-used.xbel"; }

AnsiString RecentFileTimeNow() {
  timeval now{};
  ::gettimeofday(&now, nullptr);
  const std::time_t seconds = now.tv_sec;
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[96];
  // The year in tm counts from 1900 and the month from 0, so 126 and 11 give "2026-12". The
  // microseconds are padded to six digits: 42 is written as "000042".
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06ldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<long>(now.tv_usec));
  return text;
}

bool AnnounceRecentFile(const AnsiString& fileName, const AnsiString& listPath) {
  std::string existing;
  const int read = platform::ReadWholeFile(listPath, MaxRecentListBytes, existing);
  // A missing file is no failure: the text stays empty and a new list is started. With other
  // errors the function stops, because writing would replace a list that was not read.
  if (read != 0 && read != ENOENT) return false;
  TRecentFileEntry entry;
  entry.FileName = fileName;
  // What RemoveFileExt cuts off is the extension with its dot; without one the type stays empty
  // and AddRecentBookmark writes the general type.
  const AnsiString ext = fileName.substr(RemoveFileExt(fileName).size());
  entry.MimeType = ext.empty() ? AnsiString() : MimeTypeOfExtension(ext);
  entry.When = RecentFileTimeNow();
  AnsiString text;
  if (!AddRecentBookmark(existing, entry, text)) return false;
  // The folder is made only when the list was missing, and only once the new text is ready.
  if (read == ENOENT && platform::CreateFolders(ExtractFilePath(listPath)) != 0) return false;
  return platform::WriteFileAtomically(listPath, text) == 0;
}
