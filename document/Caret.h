// The caret and the selection: what their code asks of layout, the document window and the
// other subsystems (the TDoc operations themselves are declared in Document.h).
//
// Until the document window and layout register theirs, the plain services answer: a
// position is located by the paragraph's own lines, the caret is always in view, nothing is
// drawn or scrolled, no window has a system caret.
#pragma once

#include <cstdint>

#include "document/Positions.h"
#include "platform/Caret.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TField;

class ICaretServices {
 public:
  virtual ~ICaretServices() = default;

  // -- layout
  // Lays the position's paragraph out on pages as needed and fills in Line (the Line field
  // on entry is the hint at a line boundary) and Page.
  virtual void LocatePosition(TDoc& doc, TDocPosition& position, bool preferPreviousLine);
  // CaretX, CaretY from the caret's page, line and offset.
  virtual void UpdateCaretPosition(TDoc& /*doc*/) {}
  virtual bool IsCaretInView(TDoc& /*doc*/) { return true; }
  // Measures the caret at the caret or selection start.
  virtual void UpdateCaretShape(TDoc& /*doc*/) {}
  // The measured caret: width and height in pixels and the slant of an italic caret.
  virtual void GetCaretShape(TDoc& /*doc*/, int& width, int& height, int& slant) {
    width = 1;
    height = 1;
    slant = 0;
  }
  // Mode 0 minimal, 3 with horizontal margin (the other modes of the window as well).
  virtual void ScrollCaretIntoView(TDoc& /*doc*/, int /*mode*/) {}
  virtual void CompletePagination(TDoc& /*doc*/) {}
  virtual bool IsRangeVisible(TDoc& /*doc*/, const TDocRange& /*range*/) { return true; }
  virtual std::int32_t FirstVisiblePage(TDoc& /*doc*/) { return 0; }
  virtual std::int32_t LastVisiblePage(TDoc& /*doc*/) { return -1; }
  // Draws one located line at once; caretHidden reports that the caret was hidden for it.
  virtual void DrawLine(TDoc& /*doc*/, const TDocPosition& /*line*/, bool& /*caretHidden*/) {}
  // Painting one document: its colour scheme and view options made current and its
  // document area the clip region; EndPaint removes the clip and makes those of the active
  // document current again.
  virtual void BeginPaint(TDoc& /*doc*/) {}
  virtual void EndPaint(TDoc& /*doc*/) {}

  // -- the document window
  // The window's system caret; nullptr while the document has no window.
  virtual platform::ISystemCaret* SystemCaret(TDoc& /*doc*/) { return nullptr; }
  // The origin of the text area inside the window (client pixels).
  virtual TPoint TextAreaOrigin(TDoc& /*doc*/) { return TPoint{}; }
  // Asks the window to show the caret when it may; whether it may.
  virtual bool RequestCaretShow(TDoc& /*doc*/) { return false; }
  // The left mouse button is held down in this document's window.
  virtual bool IsLeftButtonDown(TDoc& /*doc*/) { return false; }
  // The window is handling one of the navigation keys 33 to 40.
  virtual bool IsNavigationKeyHandled(TDoc& /*doc*/) { return false; }
  // The window's mouse tracking state bits; a ruler is being dragged.
  virtual std::uint32_t TrackingState(TDoc& /*doc*/) { return 0; }
  virtual bool IsRulerDragged(TDoc& /*doc*/) { return false; }

  // -- other subsystems
  // The selection changed: the main window's SelectionChanged byte is set and the
  // document window's popups are hidden.
  virtual void SelectionChanged(TDoc& /*doc*/) {}
  // Spell-checks the pending word now.
  virtual void CheckPendingSpellcheckWord(TDoc& /*doc*/, bool /*repaint*/) {}
  // The web address at a position; false when none.
  virtual bool GetUrlAt(TDoc& /*doc*/, const TDocPosition& /*position*/, TDocRange& /*url*/) {
    return false;
  }
  // The range of a header/footer container field (start and end positions of its tags);
  // false when unknown.
  virtual bool GetFieldRange(TDoc& doc, const TField* field, TDocRange& range);
};

// The registered services, or the plain ones.
inline platform::TServiceSlot<ICaretServices> CaretServicesSlot{
    "caret services", platform::PlainService};
inline ICaretServices& CaretServices() { return CaretServicesSlot.Get(); }

// Window tracking state bits: all mouse tracking modes, and those that hide the caret.
inline constexpr std::uint32_t TrackingModes = 0xA0A84;
inline constexpr std::uint32_t CaretHidingTrackingModes = 0x20A04;

// Virtual-key codes of the keyboard moves.
inline constexpr std::uint16_t vkEnd = 35;
inline constexpr std::uint16_t vkHome = 36;
inline constexpr std::uint16_t vkLeft = 37;
inline constexpr std::uint16_t vkUp = 38;
inline constexpr std::uint16_t vkRight = 39;
inline constexpr std::uint16_t vkDown = 40;
