// The document window's mouse: left-button presses, moves, releases and double clicks turned
// into caret placement and selections through the hit test, the pointer shape over each kind
// of place, and the wheel (a zoom step with Ctrl, else a scroll).
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

#include "document/Document.h"
#include "document/Paragraph.h"
#include "document/DocView.h"
#include "platform/KeyMap.h"
#include "platform/Pointer.h"
#include "platform/qt/QtCursors.h"
#include "view/HitTest.h"
#include "view/Line.h"
#include "view/Measuring.h"
#include "view/MouseSelection.h"
#include "view/PointerInput.h"
#include "view/Tracking.h"
#include "view/ui/DocForm.h"

namespace {

constexpr std::uint32_t kShiftClick = platform::MK_LBUTTON | platform::MK_SHIFT;
constexpr std::uint32_t kCtrlClick = platform::MK_LBUTTON | platform::MK_CONTROL;

TPoint ScreenPoint(const QMouseEvent* e) { return platform::ClientPoint(e->globalPosition()); }

}  // namespace

void TDocForm::HitTestAt(TPoint client, view::TDocHitInfo& hit) {
  view::THitContext context;
  context.ViewOrigin = TPoint{ViewRect.left, ViewRect.top};
  context.Selecting = (State & (dwsMouseSelecting | dwsColumnSelecting)) != 0;
  context.PointerTool = PointerToolActive && PointerToolActive();
  view::HitTest(*Doc, view::StoredPageArrangement(), client, context, hit);
}

int TDocForm::PointerShapeFor(const view::TDocHitInfo& hit) const {
  if (hit.OverObject && hit.Handle != 0) return view::ResizeHandlePointer(hit.Handle);
  if (hit.ClickAndType.Available && hit.ClickAndType.Cursor != 0) return hit.ClickAndType.Cursor;
  if (hit.Area == view::haLeftOfLine) return view::ToolSelectionBarPointer(view::kMouseNormal, hit.OnListLabel);
  if (!view::IsTextHitArea(hit.Area) || hit.OverSelection || hit.OverObject) return platform::crArrow;
  return view::ToolTextPointer(view::kMouseNormal, false);
}

void TDocForm::StartSelecting() {
  State |= dwsMouseSelecting;
  grabMouse();
}

void TDocForm::mousePressEvent(QMouseEvent* e) {
  if (CanHandleInput() && e->button() == Qt::RightButton && ContextMenuHandler) {
    e->accept();
    ContextMenuHandler(*this, platform::ClientPoint(e->position()));
    return;
  }
  if (!CanHandleInput() || e->button() != Qt::LeftButton) {
    TCommandForm::mousePressEvent(e);
    return;
  }
  e->accept();
  TDoc& doc = *Doc;
  setFocus(Qt::MouseFocusReason);
  const TPoint client = platform::ClientPoint(e->position());
  const std::uint32_t keys = platform::MouseKeyState(e->buttons(), e->modifiers());
  const bool alt = (e->modifiers() & Qt::AltModifier) != 0;
  const bool tripleTime =
      Clicks.IsTripleTime(Clock(), static_cast<std::uint32_t>(std::max(0, platform::DoubleClickTime())));
  view::TDocHitInfo hit;
  HitTestAt(client, hit);
  Goal.Forget();
  PageMoveAnchor = TRect{};
  if (!view::IsTextHitArea(hit.Area) || hit.Line == nullptr) return;
  // Where Click&Type would act the caret does not scroll while the press is handled.
  std::optional<TFlagScope> noScroll;
  if (hit.ClickAndType.Available) noScroll.emplace(doc, dsNoCaretScroll, true);

  if (view::StartColumnSelection(doc, ColumnSelection, hit, keys, alt)) {
    State |= dwsColumnSelecting;
    grabMouse();
    return;
  }
  if (keys == kCtrlClick && !hit.OverSelection && !hit.OnListLabel && !hit.OverUrl) {
    if (hit.Area == view::haLeftOfLine) {
      if (doc.HasSelection()) {
        view::StartLineSelection(doc, MouseSelection, *hit.Line, true);
        StartSelecting();
      } else {
        doc.SelectAll();
      }
    } else if (!doc.HasSelection()) {
      view::StartSentenceSelection(doc, MouseSelection, hit.Pos);
      StartSelecting();
    } else {
      view::StartCharacterSelection(doc, MouseSelection, hit.Pos, true);
      StartSelecting();
    }
    return;
  }
  if (keys == kCtrlClick && hit.OverSelection && tripleTime) {
    view::StartParagraphSelection(doc, MouseSelection, hit.Pos.Par, true);
    StartSelecting();
    return;
  }
  if (keys == kShiftClick) {
    if (!doc.HasSelection()) {
      doc.Anchor.Par = doc.Caret.Par;
      doc.Anchor.Offset = doc.Caret.Offset;
      MouseSelection.DragAnchorStart = MouseSelection.DragAnchorEnd = doc.Caret;
    }
    view::ExtendSelectionTo(doc, MouseSelection, hit.Pos, false);
    return;
  }
  if (hit.Area == view::haLeftOfLine && !hit.ClickAndType.Available) {
    if (tripleTime) {
      doc.SelectAll();
    } else {
      view::StartLineSelection(doc, MouseSelection, *hit.Line, false);
      StartSelecting();
    }
    return;
  }
  if (hit.OverSelection && tripleTime) {
    view::StartParagraphSelection(doc, MouseSelection, hit.Pos.Par, false);
    StartSelecting();
    return;
  }
  if (hit.OverSelection) {
    // A click inside the selection keeps it until the button comes up without a move.
    State |= dwsClickInSelection;
    PressScreenPoint = ScreenPoint(e);
    doc.PlaceCaret(hit.Pos, 0);
    grabMouse();
    return;
  }
  view::StartCharacterSelection(doc, MouseSelection, hit.Pos, false);
  StartSelecting();
}

void TDocForm::mouseMoveEvent(QMouseEvent* e) {
  if (!CanHandleInput()) {
    TCommandForm::mouseMoveEvent(e);
    return;
  }
  e->accept();
  const TPoint client = platform::ClientPoint(e->position());
  const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  if ((State & dwsClickInSelection) && view::MovedFromPress(PressScreenPoint, ScreenPoint(e)))
    State &= ~dwsClickInSelection;
  Clicks.Moved();
  const bool tracking = (State & (dwsMouseSelecting | dwsColumnSelecting)) != 0;
  if (!tracking) {
    view::TDocHitInfo hit;
    HitTestAt(client, hit);
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber == nullptr || grabber == this)
      platform::SetControlCursorNow(this, PointerShapeFor(hit));
    return;
  }
  CheckAutoScroll(client, ctrl);
  lastMovePoint_ = client;
  TrackSelectionAt(client, ctrl);
}

void TDocForm::TrackSelectionAt(TPoint client, bool ctrl) {
  TDoc& doc = *Doc;
  view::TDocHitInfo hit;
  HitTestAt(client, hit);
  if (!view::IsTextHitArea(hit.Area) || hit.Line == nullptr) return;
  if (State & dwsMouseSelecting) {
    view::TrackSelection(doc, MouseSelection, hit, ctrl);
  } else {
    view::TColumnSelectionInfo info = ColumnSelection.Info;
    info.ColumnCurrent = hit.Pos;
    info.ColumnCurrentX = hit.X;
    view::TrackColumnSelection(doc, ColumnSelection, info);
  }
  Goal.Forget();
  PageMoveAnchor = TRect{};
}

void TDocForm::mouseReleaseEvent(QMouseEvent* e) {
  if (!CanHandleInput() || e->button() != Qt::LeftButton) {
    TCommandForm::mouseReleaseEvent(e);
    return;
  }
  e->accept();
  TDoc& doc = *Doc;
  if (State & dwsClickInSelection) {
    // The caret stays where the button went down.
    doc.ClearSelection(0);
    State &= ~dwsClickInSelection;
  }
  CancelMode();
}

void TDocForm::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!CanHandleInput() || e->button() != Qt::LeftButton) {
    TCommandForm::mouseDoubleClickEvent(e);
    return;
  }
  e->accept();
  TDoc& doc = *Doc;
  const TPoint client = platform::ClientPoint(e->position());
  const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  view::TDocHitInfo hit;
  HitTestAt(client, hit);
  Goal.Forget();
  PageMoveAnchor = TRect{};
  if (hit.Area == view::haNone) {
    RunCommand(hit.OnPageGap ? 8110 : 260);  // hide/show white space, Page Settings...
    return;
  }
  if (!view::IsTextHitArea(hit.Area) || hit.Line == nullptr || hit.ClickAndType.Available || hit.OverObject) return;
  // The press before the double click may have started a selection: it ends here.
  CancelMode();
  if (hit.Area == view::haLeftOfLine) {
    view::StartParagraphSelection(doc, MouseSelection, hit.Pos.Par, ctrl);
  } else {
    view::StartWordSelection(doc, MouseSelection, hit, ctrl);
  }
  StartSelecting();
  Clicks.DoubleClicked(Clock());
}

void TDocForm::WheelZoom(int command) {
  if (CommandRunner) {
    RunCommand(command);
    return;
  }
  TDoc& doc = *Doc;
  const std::int32_t step = command == view::kCmdZoomIn ? 10 : -10;
  const std::int32_t zoom = std::clamp(doc.Zoom + step, MinZoom, MaxZoom);
  if (zoom != doc.Zoom) doc.SetZoom(zoom);
}

void TDocForm::wheelEvent(QWheelEvent* e) {
  if (!CanHandleInput()) {
    TCommandForm::wheelEvent(e);
    return;
  }
  e->accept();
  TDoc& doc = *Doc;
  std::uint8_t mods = 0;
  if (e->modifiers() & Qt::ShiftModifier) mods |= platform::kShiftBit;
  if (e->modifiers() & Qt::AltModifier) mods |= platform::kAltBit;
  if (e->modifiers() & Qt::ControlModifier) mods |= platform::kCtrlBit;
  // A sideways wheel's delta arrives on x only when nothing turned on y.
  const QPoint angle = e->angleDelta();
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  const view::TWheelPlan plan = view::PlanWheel(delta, mods, QApplication::wheelScrollLines(), ViewHeight);
  if (plan.Command != 0) {
    WheelZoom(plan.Command);
    return;
  }
  if (!plan.Scroll) return;
  const std::int64_t by = static_cast<std::int64_t>(plan.Steps) * plan.PixelsPerStep * (plan.Up ? -1 : 1);
  TPoint target{doc.ScrollOrigin.X, view::Clamp32(doc.ScrollOrigin.Y + by)};
  doc.ClampScrollPosition(target);
  if (target.y != doc.ScrollOrigin.Y) doc.ScrollTo(target);
}
