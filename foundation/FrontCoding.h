// Front-coded word lists: the compact form of the program's word-list resources and of the
// sorted path lists in the settings. A byte b from 14 to 31 at the start of a column or item
// stands for the first b - 13 characters (1 to 18) of a reference text, and the rest of the
// column or item follows it. A reference shorter than the count gives all of itself.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Core.h"

inline constexpr unsigned char FirstPrefixCode = 14;
inline constexpr unsigned char LastPrefixCode = 31;
inline constexpr int MaxSharedPrefix = LastPrefixCode - 13;  // 18

// One item decoded against its reference.
AnsiString ExpandFrontCode(std::string_view item, std::string_view reference);

// The coded form of Text after Previous: Text whole when it shares at most one leading
// character with Previous, else the code of the shared length (at most 18) and the rest.
AnsiString FrontEncode(std::string_view text, std::string_view previous);

// Column form, in place: each line holds one column or two separated by its first TAB. The
// first line stays as it is; every later line's columns are decoded against the same columns
// of the previous decoded line (a line without a TAB gives an empty second column).
void ExpandFrontCodedLines(std::vector<AnsiString>& lines);

// Item form, in place: lines of items separated by ","; each item is decoded against the
// item decoded before it, across line ends (the very first reference is empty).
void ExpandFrontCodedItems(std::vector<AnsiString>& lines);

// A text split into lines at CR, LF or CR LF (a last empty line is not added).
std::vector<AnsiString> SplitTextLines(std::string_view text);

// The lines of the "TXT" resource of that name; empty when the program has none.
std::vector<AnsiString> LoadTextResourceLines(const AnsiString& resourceName);
