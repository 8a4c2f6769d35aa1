// URLs: splitting a URL into its pieces, making a relative URL absolute against a base, and
// deciding whether a word of text is a web or e-mail address (AutoCorrect's URL formatting and
// hyperlink targets use the same test).
//
// Texts are 8-bit in the default code page; letters and case follow that code page.
#pragma once

#include <array>
#include <string_view>

#include "platform/Core.h"

struct TURLComponents {
  AnsiString Scheme;      // a known scheme in lower case, or the drive letter of "X:"
  AnsiString Host;        // after "//" up to the next "/"
  AnsiString Path;        // the rest, without a leading "/"
  AnsiString Parameters;  // after ";"
  AnsiString Query;       // after "?"
  AnsiString Fragment;    // after "#"
  bool PathIsAbsolute = false;
  bool IsFile = false;  // the scheme is "file"
};

// The schemes a URL may begin with, in the order they are tried.
const std::array<std::string_view, 11>& KnownUrlSchemes();

// Splits url: "///" becomes "//", blanks at both ends go, then the scheme (or drive letter),
// fragment, query, parameters, host and path are taken off in that order. For "file" every
// backslash becomes "/"; a drive path keeps its backslashes.
void ParseUrl(const AnsiString& url, TURLComponents& parts);

// relative made absolute against base: parts receives the resolved pieces, url their text.
// An empty base or relative, or a relative with a scheme of its own, is taken as it stands.
// "." and ".." segments are folded in one pass, so the time is linear in the length.
void ResolveRelativeUrl(const AnsiString& base, const AnsiString& relative, TURLComponents& parts,
                        AnsiString& url);

// Text begins, ignoring case, with a known scheme and ":" or with "www".
bool StartsWithSchemeOrWww(std::string_view text);

// Somewhere a "." is followed by two letters, or by a decimal digit.
bool HasDomainLikeDot(std::string_view text);

// The extension (after the last "." that no "\" or ":" follows) is a known top-level domain,
// ignoring case, and not a capitalised word ("com" and "COM" pass, "Com" does not).
bool HasWebDomainExtension(std::string_view text);

// Text is not empty, has a domain-like dot, and begins with a scheme or "www", holds an "@",
// or ends in a top-level domain.
bool LooksLikeUrl(std::string_view text);

// text with "http://" in front unless it begins with a scheme or "www".
void PrefixHttpWhenNoScheme(const AnsiString& text, AnsiString& result);
