// Text files of word lists (user dictionaries, exception lists): read as UTF-8 when the bytes
// are valid UTF-8, else in the list language's code page; written atomically as UTF-8, one
// item a line. Files larger than kMaxListFileSize are refused.
#pragma once

#include <functional>
#include <vector>

#include "platform/Core.h"

inline constexpr std::size_t kMaxListFileSize = std::size_t(16) << 20;

// The lines of the file (CR LF, LF and CR all end a line); false when it cannot be read.
bool ReadListFile(const AnsiString& path, int codePage, std::vector<WideString>& lines);
// Whether the bytes are valid UTF-8 (a byte-order mark allowed).
bool IsValidUtf8(const std::string& bytes);
// What the list editor keeps of loaded lines: sorted (ignoring case), without empty lines,
// lines the validator rejects and lines equal to the one before.
std::vector<WideString> CleanLoadedList(std::vector<WideString> lines,
                                        const std::function<bool(const WideString&)>& validator);
// False when the file cannot be written (the old file is then unchanged).
bool WriteListFile(const AnsiString& path, const std::vector<WideString>& items);
