// The model side of left-button selection in the document window: the selection units
// started by presses and double clicks (character, word, sentence, line, paragraph), their
// extension on each move, Ctrl ranges, the start of a column selection with Alt, the 2-pixel
// rule of a press inside the selection and the counting of triple clicks. The window calls
// these with its hit record; they change the document only through TDoc's caret and
// selection calls.
#pragma once

#include <cstdint>

#include "document/Document.h"
#include "view/HitTest.h"
#include "view/Tracking.h"

namespace view {

// Key-state bits of mouse messages.
inline constexpr std::uint32_t mkLButton = 1;
inline constexpr std::uint32_t mkShift = 4;
inline constexpr std::uint32_t mkControl = 8;

// A press that has not moved by this many pixels on either axis is still a click.
inline constexpr std::int32_t ClickSlop = 2;
bool MovedFromPress(TPoint pressScreen, TPoint nowScreen);

// Double and triple clicks: a press within the double-click time of the last double click,
// with fewer than three moves in between, is a triple click.
struct TClickCounter {
  std::uint32_t LastDoubleClickTick = 0;
  std::int32_t TripleClickMoves = 0;
  void DoubleClicked(std::uint32_t now);
  // A mouse move: after three the triple click is no longer possible.
  void Moved();
  bool IsTripleTime(std::uint32_t now, std::uint32_t doubleClickTime) const;
};

// A press in character unit: the caret to the position (clearing the selection unless add),
// anchor and drag anchors there.
void StartCharacterSelection(TDoc& doc, TMouseSelection& state, const TDocPosition& position, bool add);
// Ctrl+click with nothing selected: the sentence at the position.
void StartSentenceSelection(TDoc& doc, TMouseSelection& state, const TDocPosition& position);
// The hit line (selection bar); add: as a further range.
void StartLineSelection(TDoc& doc, TMouseSelection& state, const TLine& line, bool add);
// The whole paragraph; add: as a further range.
void StartParagraphSelection(TDoc& doc, TMouseSelection& state, std::int32_t par, bool add);
// A double click in text: the word at the position, or the single character left of the
// click when it is no space and lies outside the word. add: as a further range.
void StartWordSelection(TDoc& doc, TMouseSelection& state, const TDocHitInfo& hit, bool add);

// Alt+press with exactly the left button and no header or footer being edited: the caret to
// the position and the column selection anchored there. False when it does not apply.
bool StartColumnSelection(TDoc& doc, TColumnSelection& column, const TDocHitInfo& hit, std::uint32_t keyState,
                          bool altDown);

// One move step of a mouse selection in its unit; ctrl: ranges are added. Nothing when the
// hit paragraph lies in another story than the anchor.
void TrackSelection(TDoc& doc, TMouseSelection& state, const TDocHitInfo& hit, bool ctrl);

}  // namespace view
