// The document window's hints: the target of the link under the pointer (its screen tip, its
// address, or the text at the bookmark it points to), the text of the note under a note
// reference, and the tip to hide or show white space over the gap between pages. Each comes
// with the time after which it is asked for again, so that it follows the pointer.
#pragma once

#include <cstdint>

#include "platform/Core.h"

class TDoc;
class TField;

namespace view {

struct TDocHitInfo;
struct THitLists;

struct TDocHint {
  bool Show = false;
  WideString Text;
  const TField* Data = nullptr;  // the link or note reference the hint describes
  std::int32_t ReshowMs = 0;
};

// The text a link's hint shows before the Ctrl+Click line: its tip, else its address (and
// "#" and the bookmark), else the sentence at the bookmark it points to.
WideString LinkHintText(TDoc& doc, const TField& link);
// The note text's first paragraph and at most 16 more, at most 1024 characters and "...".
WideString NoteHintText(TDoc& doc, const TField& noteReference);

// The hint at the hit (tracking, a pointer tool or a capture elsewhere: none, Show false and
// the record untouched).
TDocHint DocumentHint(TDoc& doc, const TDocHitInfo& hit, const THitLists& lists, bool busy);

}  // namespace view
