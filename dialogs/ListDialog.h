// The List dialog: edits one list definition level by level (bulleted or numbered, number
// style, start value, level text with the numbers of higher levels, what follows the number,
// restart and legal numbering, alignment and indents) on three kind tabs (simple bulleted,
// simple numbered, outline), each starting from the list given or the gallery's default list
// of its kind.
#pragma once

#include <cstdint>

#include "document/Document.h"
#include "document/Lists.h"
#include "platform/Core.h"

class QWidget;

// Runs the dialog modally on list (nullptr: no list yet) at level. On OK chosen receives the
// edited definition (owned by the caller, not yet one of doc's lists) and level the current
// level (0 for a simple list); false on Cancel, leaving both alone. applyTo, when given, shows
// "&Apply changes to:" and receives 0 (the selected or current paragraphs) or 1 (the whole
// list).
bool ExecuteListDialog(TDoc& doc, const TAutoList* list, std::int32_t& level, const AnsiString& caption,
                       TOwnedPtr<TAutoList>& chosen, std::uint8_t* applyTo = nullptr, QWidget* parent = nullptr);

// Puts the level's own placeholder into a level text that lacks it: at the end, or before a
// closing separator ("." in ".", ")" in "()").
void InsertOwnPlaceholder(WideString& text, int level);
