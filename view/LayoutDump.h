// A text dump of a document's pages for golden-file tests and the developer tool
// tools/layoutdump: each page (index, page-setup section, header and footer containers,
// heights and offsets), each line on it (paragraph, index, column, top, height, spacing
// overlap, note gaps) and, optionally, each run of the line (format and text).
#pragma once

#include <cstdint>
#include <string>

class TDoc;

namespace view {

struct TLayoutDumpOptions {
  bool Runs = true;          // the runs of every line
  bool FirstLineOnly = false;  // only the first line of each page (summaries of long documents)
};

std::string DumpLayout(TDoc& doc, const TLayoutDumpOptions& options = {});
// The text of a paragraph's line, special characters as \xNN.
std::string LineText(const TDoc& doc, std::int32_t par, std::int32_t line);

}  // namespace view
