// The invariants of complete pagination, for the property test and the fuzz target: every
// main-story line is on exactly one page and its page link names that page, tops rise within
// a column, and every note line of a note whose reference lies in the main text is placed
// once, on or after its reference's page.
#pragma once

#include <string>

class TDoc;

namespace view {

// An empty string when the pages keep the invariants, else what is wrong.
std::string CheckPaginationInvariants(TDoc& doc);

}  // namespace view
