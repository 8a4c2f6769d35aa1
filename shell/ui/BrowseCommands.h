// Browsing by object: the browse kind of the setting NavObjType, forwards or backwards.
#pragma once

#include <cstdint>
#include <functional>

class TDoc;

// The page that browsing by page goes to from page current of count: the next (at most the
// last) or the previous (at least the first); a page without lines is stepped over in the
// direction of travel unless that would leave the document's pages. -1 without pages.
std::int32_t BrowsePageTarget(std::int32_t current, std::int32_t count, bool forward,
                              const std::function<bool(std::int32_t)>& hasLines);

// Commands 4225 (backwards) and 4226 (forwards): by heading, section or page.
void BrowseObject(TDoc& doc, bool forward);
