// The List dialog: edits one list definition level by level (bulleted or numbered, number
// style, start value, level text with the numbers of higher levels, what follows the number,
// restart and legal numbering, alignment and indents) on three kind tabs (simple bulleted,
// simple numbered, outline), each starting from the list given or the gallery's default list
// of its kind.
#pragma once

#include <cstdint>

#include "document/Document.h"
#include "document/Lists.h"
#include "foundation/Styles.h"
#include "platform/Core.h"

class QWidget;

// What the List dialog offers.
enum : std::uint8_t {
  ldLowerHalf = 1,       // the List Gallery below the level controls
  ldNoListItem = 2,      // the gallery begins with a "(No list)" item that loads no list
  ldCurrentKindOnly = 4, // only the tab of the given list's kind
  ldApplyTo = 8,         // "&Apply changes to:" (needs applyTo and a list)
  ldMixed = 16,          // the selection holds several lists or listed and unlisted text (list is nullptr)
};

// The style whose list format the dialog edits. The distinct lists of the other styles of
// Styles are offered as style-controlled list formats; the edited style can be associated with
// one of them. On OK Associated is that list (nullptr without an association), which has then
// received a copy of the current list (the dialog changes it in place).
struct TListDialogStyle {
  const TStyleList* Styles = nullptr;
  std::int32_t StyleIndex = -1;
  AnsiString DisplayName;
  TAutoList* Associated = nullptr;
};

// Runs the dialog modally on list (nullptr: no list yet, nothing current until a kind tab is
// clicked or a gallery list loaded) at level. On OK chosen receives the edited definition
// (owned by the caller, not yet one of doc's lists; nullptr when no list is current) and level
// the current level (0 for a simple list, unchanged without a list); false on Cancel, leaving
// both alone. With ldMixed the dialog opens on the mixed-selection text and "(None)"; an OK
// while nothing was chosen leaves chosen empty and sets *stillMixed (when given). With ldApplyTo, applyTo receives 0 (the selected or current paragraphs) or 1 (the
// whole list); it is 0 when no list was given.
bool ExecuteListDialog(TDoc& doc, const TAutoList* list, std::int32_t& level, const AnsiString& caption,
                       TOwnedPtr<TAutoList>& chosen, std::uint8_t* applyTo = nullptr, QWidget* parent = nullptr,
                       std::uint8_t flags = ldLowerHalf, TListDialogStyle* style = nullptr,
                       bool* stillMixed = nullptr);

// The bullet symbol chooser on the level (its font, "Arial" when it has none, and its
// character): the chosen character in its font becomes the level's bullet, without a picture.
bool ChooseBulletSymbol(TListLevel& level);
// The bullet picture chooser, starting from the last bullet picture ("LastBulPic"): the chosen
// file, loaded as a picture of doc, becomes the level's bullet. A file that does not read as a
// picture leaves the level alone.
bool ChooseBulletPicture(TListLevel& level, TDoc& doc);

// Puts the level's own placeholder into a level text that lacks it: at the end, or before a
// closing separator ("." in ".", ")" in "()").
void InsertOwnPlaceholder(WideString& text, int level);
