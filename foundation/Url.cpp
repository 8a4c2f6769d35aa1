/*
 * Splits URLs into components, resolves relative ones against a base, and judges whether typed
 * text looks like a URL. ResolveRelativeUrl parses both texts with ParseUrl, fills the gaps in the
 * relative one from the base, folds the dot segments of a merged path and joins the pieces again.
 * LooksLikeUrl combines a test for a plausible dot with tests for a scheme, an at sign or a known
 * domain ending. Schemes are compared without regard to ASCII case, while the letter tests use
 * per-thread tables that follow DefaultCodePage.
 */
#include "foundation/Url.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/OptionsProgram.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace {

// Letters and capitals of the default code page, one table read per character. Rebuilt when
// the code page changes (that happens once, at start-up); one copy per thread.
struct TAnsiLetterTables {
  // Matches no code page, so the first call on a thread fills the tables.
  std::int32_t CodePage = -1;
  std::array<bool, 256> Letter{};
  std::array<bool, 256> Upper{};
};

// The reference points to the calling thread's own tables, and a later call on that thread refills
// them if DefaultCodePage has changed.
const TAnsiLetterTables& AnsiLetters() {
  thread_local TAnsiLetterTables tables;
  if (tables.CodePage == DefaultCodePage) return tables;
  tables.CodePage = DefaultCodePage;
  const bool singleByte = !platform::IsMultiByteCodePage(DefaultCodePage);
  for (int b = 0; b < 256; ++b) {
    bool letter = false, upper = false;
    // In a multi-byte code page a high byte may be only part of a character, so it counts neither
    // as a letter nor as a capital.
    if (b < 0x80 || !singleByte) {
      letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
      upper = b >= 'A' && b <= 'Z';
    } else {
      WideString wide;
      const char byte = static_cast<char>(b);
      if (platform::MultiByteToWide(DefaultCodePage, std::string_view(&byte, 1), wide) &&
          wide.size() == 1 && wide[0] != u'\uFFFD') {
        letter = platform::IsLetterWide(wide[0]);
        // A capital is a character that lower-casing changes.
        upper = platform::LowerCaseWide(wide)[0] != wide[0];
      }
    }
    tables.Letter[static_cast<size_t>(b)] = letter;
    tables.Upper[static_cast<size_t>(b)] = upper;
  }
  return tables;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

// Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and would
// be trimmed as blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The result is a view into the caller's text and is valid only as long as that text is unchanged.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

// A word (split at blanks, apostrophes and hyphens) that begins with a capital and has no
// other capital.
bool IsCapitalisedWord(std::string_view text, const TAnsiLetterTables& t) {
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\'' && text[end] != '-') ++end;
    if (end > i && t.Upper[static_cast<unsigned char>(text[i])]) {
      bool moreCapitals = false;
      for (size_t k = i + 1; k < end && !moreCapitals; ++k) {
        moreCapitals = t.Upper[static_cast<unsigned char>(text[k])];
      }
      // One such word is enough: "Com" and "x-Com" qualify, "com" and "COM" do not.
      if (!moreCapitals) return true;
    }
    i = end + 1;
  }
  return false;
}

// Takes what follows the first `mark` off text into piece.
void CutAtFirst(AnsiString& text, char mark, AnsiString& piece) {
  // Without the mark, both text and piece stay as they were.
  const size_t at = text.find(mark);
  if (at == AnsiString::npos) return;
  piece = text.substr(at + 1);
  text.resize(at);
}

// The "." and ".." folding of a merged relative path, each rule as one pass over the segments.
AnsiString FoldDotSegments(const AnsiString& merged, bool hasHost) {
  // Split at "/": n segments for n - 1 slashes.
  std::vector<std::string_view> segments;
  {
    // The segments are views into merged, which must stay unchanged until path has been built from
    // them.
    std::string_view rest(merged);
    for (;;) {
      const size_t slash = rest.find('/');
      segments.push_back(rest.substr(0, slash));
      if (slash == std::string_view::npos) break;
      rest.remove_prefix(slash + 1);
    }
  }
  // Every "./" at the start or after a "/" goes: a "." segment that a slash follows.
  {
    std::vector<std::string_view> kept;
    kept.reserve(segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
      // The last segment is kept here and in the ".." pass below, so segments never becomes empty
      // and back() is valid. A final "." is blanked afterwards, which turns "a/." into "a/".
      if (segments[i] == "." && i + 1 < segments.size()) continue;
      kept.push_back(segments[i]);
    }
    segments.swap(kept);
  }
  // A final "." goes (the path is "." or ends in "/.").
  if (segments.back() == ".") segments.back() = std::string_view();
  // Each "/../" goes with the segment before it, the first occurrence first: a ".." segment
  // with a slash on both sides cancels the segment kept before it.
  bool removed = false;
  {
    std::vector<std::string_view> kept;
    kept.reserve(segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
      // With "a/b/../c" the ".." removes "b" and leaves "a/c". A ".." with nothing kept before it
      // stays for now.
      if (segments[i] == ".." && !kept.empty() && i + 1 < segments.size()) {
        kept.pop_back();
        removed = true;
        continue;
      }
      kept.push_back(segments[i]);
    }
    segments.swap(kept);
  }
  AnsiString path;
  path.reserve(merged.size());
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) path += '/';
    path += segments[i];
  }
  // "a/../" folds to nothing; with a host the root slash is put back.
  if (removed && path.empty() && hasHost) path = "/";
  // A final "/.." goes with the last segment before it.
  if (path.size() > 2 && path.compare(path.size() - 3, 3, "/..") == 0) {
    // "a/b/.." is cut to "a/b" and then to "a/", so the result still names a folder.
    path.resize(path.size() - 3);
    const size_t slash = path.rfind('/');
    path.resize(slash == AnsiString::npos ? 0 : slash + 1);
    if (path.empty() && hasHost) path = "/";
  }
  // Any "../" still leading would climb above the root and is dropped. Each match proves three
  // more characters, so lead never passes the end of path.
  size_t lead = 0;
  while (path.compare(lead, 3, "../") == 0) lead += 3;
  path.erase(0, lead);
  return path;
}

}  // namespace

// The names must be lower case: ParseUrl stores the entry itself as the scheme, whatever case was
// typed, and compares it with "file".
const std::array<std::string_view, 11>& KnownUrlSchemes() {
  static constexpr std::array<std::string_view, 11> schemes = {
      "ftp", "http", "https", "gopher", "mailto", "news", "nntp", "telnet", "wais", "file", "prospero"};
  return schemes;
}

void ParseUrl(const AnsiString& url, TURLComponents& parts) {
  AnsiString text;
  ReplaceAll(url, "///", "//", text);
  parts = TURLComponents();
  text = AnsiString(TrimBlanks(text));

  // A single character before the colon, such as a drive letter, is taken as the scheme. "c:\dir"
  // gives the scheme "c", and its backslashes are kept.
  if (text.size() > 1 && text[1] == ':') {
    parts.Scheme = text.substr(0, 1);
    text.erase(0, 2);
  } else {
    for (std::string_view scheme : KnownUrlSchemes()) {
      // The colon must follow the name directly, so "https:" does not match "http".
      if (text.size() > scheme.size() && text[scheme.size()] == ':' &&
          StartsWithNoCase(text, scheme)) {
        parts.Scheme = AnsiString(scheme);
        text.erase(0, scheme.size() + 1);
        break;
      }
    }
    parts.IsFile = parts.Scheme == "file";
    if (parts.IsFile) std::replace(text.begin(), text.end(), '\\', '/');
  }

  // The order matters: a fragment may contain "?" and ";", and a query may contain ";". Cutting
  // all three before the host search also keeps a "//" inside a query from being read as a host.
  CutAtFirst(text, '#', parts.Fragment);
  CutAtFirst(text, '?', parts.Query);
  CutAtFirst(text, ';', parts.Parameters);

  const size_t slashes = text.find("//");
  if (slashes != AnsiString::npos) {
    size_t end = text.find('/', slashes + 2);
    if (end == AnsiString::npos) end = text.size();
    parts.Host = text.substr(slashes + 2, end - slashes - 2);
    // The slash that ends the host stays in text, so "//host/a" leaves "/a" and the path is marked
    // absolute below.
    text.erase(slashes, end - slashes);
  }

  if (!text.empty() && text[0] == '/') {
    text.erase(0, 1);
    parts.PathIsAbsolute = true;
  }
  parts.Path = std::move(text);
}

void ResolveRelativeUrl(const AnsiString& base, const AnsiString& relative, TURLComponents& parts,
                        AnsiString& url) {
  const AnsiString baseText(TrimBlanks(base));
  const AnsiString relativeText(TrimBlanks(relative));
  ParseUrl(relativeText, parts);
  // With no base, no relative text, or a relative text with its own scheme, there is nothing to
  // merge. An empty relative text gives the base as url, while parts still describes the relative
  // text.
  if (baseText.empty() || relativeText.empty() || !parts.Scheme.empty()) {
    url = baseText.empty() || !relativeText.empty() ? relativeText : baseText;
    return;
  }

  TURLComponents baseParts;
  ParseUrl(baseText, baseParts);
  parts.Scheme = baseParts.Scheme;
  parts.IsFile = baseParts.IsFile;
  if (parts.Host.empty()) {
    parts.Host = baseParts.Host;
    if (!parts.PathIsAbsolute) {
      if (!parts.Path.empty()) {
        const size_t slash = baseParts.Path.rfind('/');
        // Drops the last segment of the base path but keeps its slash: "a/b" and "../c" merge to
        // "a/../c", which folds to "c".
        AnsiString merged = slash == AnsiString::npos ? AnsiString() : baseParts.Path.substr(0, slash + 1);
        merged += parts.Path;
        parts.Path = FoldDotSegments(merged, !parts.Host.empty());
      } else {
        parts.Path = baseParts.Path;
        if (parts.Parameters.empty()) {
          parts.Parameters = baseParts.Parameters;
          if (parts.Query.empty()) parts.Query = baseParts.Query;
        }
      }
    }
  }

  url.clear();
  if (!parts.Scheme.empty()) url += parts.Scheme + ":";
  if (!parts.Host.empty()) url += "//" + parts.Host;
  // The path is stored without its leading slash, except for the lone "/" that folding may leave;
  // that one must not get a second slash.
  if (parts.Path == "/") url += "/";
  else if (!parts.Path.empty()) url += "/" + parts.Path;
  if (!parts.Parameters.empty()) url += ";" + parts.Parameters;
  if (!parts.Query.empty()) url += "?" + parts.Query;
  if (!parts.Fragment.empty()) url += "#" + parts.Fragment;
}

bool StartsWithSchemeOrWww(std::string_view text) {
  if (StartsWithNoCase(text, "www")) return true;
  for (std::string_view scheme : KnownUrlSchemes()) {
    if (text.size() > scheme.size() && text[scheme.size()] == ':' && StartsWithNoCase(text, scheme)) {
      return true;
    }
  }
  return false;
}

bool HasDomainLikeDot(std::string_view text) {
  const TAnsiLetterTables& t = AnsiLetters();
  for (size_t i = text.find('.'); i != std::string_view::npos; i = text.find('.', i + 1)) {
    if (i + 1 >= text.size()) break;
    const auto next = static_cast<unsigned char>(text[i + 1]);
    // A digit alone is enough, as in "10.1", but letters must come in pairs, so "e.g" fails.
    if (next >= '0' && next <= '9') return true;
    if (i + 2 < text.size() && t.Letter[next] && t.Letter[static_cast<unsigned char>(text[i + 2])]) {
      return true;
    }
  }
  return false;
}

bool HasWebDomainExtension(std::string_view text) {
  // A backslash or colon after the last dot means the dot does not begin an ending, as in
  // "a.com:80".
  const size_t at = text.find_last_of(".\\:");
  if (at == std::string_view::npos || text[at] != '.') return false;
  const std::string_view extension = text.substr(at + 1);
  if (extension.empty()) return false;
  // Keeps a sentence typed without a blank, such as "end.In", from passing as a domain. "COM" gets
  // through because it has more than one capital.
  if (IsCapitalisedWord(extension, AnsiLetters())) return false;
  AnsiString lower(extension);
  for (char& c : lower) c = AsciiLower(c);
  const std::vector<AnsiString>& domains = AutocorrectDomains();
  // The search needs the list sorted in byte order, and only lower-case entries can match.
  return std::binary_search(domains.begin(), domains.end(), lower);
}

bool LooksLikeUrl(std::string_view text) {
  if (text.empty() || !HasDomainLikeDot(text)) return false;
  return StartsWithSchemeOrWww(text) || text.find('@') != std::string_view::npos ||
         HasWebDomainExtension(text);
}

void PrefixHttpWhenNoScheme(const AnsiString& text, AnsiString& result) {
  result = StartsWithSchemeOrWww(text) ? text : "http://" + text;
}
