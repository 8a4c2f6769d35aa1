// The installed TrueType and OpenType font files with their family names and styles, for
// embedding in e-books.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Core.h"

struct TInstalledFontFile {
  AnsiString Path;
  AnsiString FileName;  // the name without its folder
  AnsiString Family;    // UTF-8
  int Style = 0;        // 1 bold, 2 italic
};

// The family name and style of a font file's bytes (its first face); false when the data is
// no TrueType or OpenType font or its tables are damaged.
bool ReadFontFileFace(const std::string& data, TInstalledFontFile& out);

// Every registered font file the system gives, in its order; files that cannot be read are
// left out.
std::vector<TInstalledFontFile> ListInstalledFontFiles();
