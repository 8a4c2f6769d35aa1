/*
 * Shows a document window's ruler and turns mouse work on it into document operations.
 * UpdateFromDocument takes a snapshot of the document, PaintSnapshot draws it into an image, and
 * paintEvent copies that image to the screen. A left press that begins a drag fills Drag, and
 * moves change Drag and the picture while the document stays as it is. On release ButtonUp copies
 * Drag, ends the mode through CancelMode and hands the copy to ApplyDrag, which runs the
 * operation. Guide lines are drawn by inverting the window's pixels, so each drawing must be
 * matched by one erasing with the same positions.
 */
#include "view/ui/Ruler.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QToolTip>

#include "docmanager/DocDisp.h"
#include "document/ApplyTo.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Section.h"
#include "foundation/Colors.h"
#include "foundation/MessageBox.h"
#include "foundation/TabTables.h"
#include "platform/Fonts.h"
#include "platform/Sound.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/WindowSurface.h"
#include "resources/CommandIds.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocMouseServices.h"

namespace {

TColorRef Slot(int slot) { return ActiveSchemeColor(slot); }

QString Q(const AnsiString& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

TPoint PointOf(const QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  return TPoint{p.x(), p.y()};
}

bool AltHeld(const QMouseEvent* e) { return (e->modifiers() & Qt::AltModifier) != 0; }

}  // namespace

// Shared by the rulers of all windows, which is why a change goes through RepaintAllRulers. Clicks
// on the selector keep it within 0 to 4.
int TRuler::CurrentTabKind = 0;

TRuler::TRuler(TDocForm& form, bool vertical, QWidget* parent) : QWidget(parent), Vertical(vertical), form_(form) {
  // Qt does not clear the background of an opaque widget, so paintEvent must cover the whole
  // exposed rectangle, with the image or with a plain fill.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  // Moves without a button show the sizing pointers and the new-tab preview.
  setMouseTracking(true);
}

// The hint is a window of its own without a parent, so Qt does not delete it along with the ruler.
TRuler::~TRuler() { delete feedbackHint_; }

int TRuler::Dpi() const { return form_.Doc != nullptr ? form_.Doc->ScreenDpi : 96; }

void TRuler::UpdateFromDocument() {
  // RefreshSuppressed is held by ButtonUp while it ends a drag, so that the old values are not
  // painted for a moment before the operation runs.
  if (RefreshSuppressed || !form_.CanHandleInput() || isHidden()) return;
  TDoc& doc = *form_.Doc;
  if (!doc.Flag(dsDisplayEnabled)) return;
  const view::TRulerSnapshot now = view::TakeRulerSnapshot(doc, form_.ViewRect);
  if (Dragging()) {
    // While dragging the document part stays the drag's; only the scroll position follows.
    if (now.ScrollPos.x == Drag.Snapshot.ScrollPos.x && now.ScrollPos.y == Drag.Snapshot.ScrollPos.y) return;
    // The view scrolled under the guide lines: the window is painted afresh without them and
    // they are drawn again where the dragged value now stands.
    Drag.Snapshot.ScrollPos = Drag.Start.ScrollPos = now.ScrollPos;
    // The flag is cleared without inverting: the redraw has already removed the lines, and a
    // second inversion by EraseGuideLines would draw them again.
    if (guideShown_) {
      guideShown_ = false;
      form_.Redraw();
    }
    PaintSnapshot(Drag.Snapshot);
    ShowDragFeedback();
    return;
  }
  // With Painted false the picture is drawn even when nothing in the snapshot changed; resizeEvent
  // and CancelMode rely on this.
  if (!Painted || view::RulerSnapshotChanged(Snapshot, now, Vertical)) PaintSnapshot(now);
}

// The snapshot is kept even when the ruler has no size yet, so that hit tests and a later painting
// have it. Only a real painting sets Painted.
void TRuler::PaintSnapshot(const view::TRulerSnapshot& snapshot) {
  Snapshot = snapshot;
  if (width() <= 0 || height() <= 0) return;
  if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
  if (font_ == nullptr) {
    platform::TLogFont lf;
    // Seven points in pixels: at 96 dpi that is 7 * 96 / 72, about 9. The minus sign asks for a
    // character height rather than a cell height.
    lf.Height = -platform::MulDiv(7, Dpi(), 72);
    lf.FaceName = "Arial";
    lf.CharSet = 0;  // the vertical ruler's numbers are turned by the painter
    font_ = platform::FontBackend().CreateFont(lf);
  }
  PaintImage();
  Painted = true;
  ++paintCount_;
  update();
}

// Draws the current Snapshot and the overlays into the existing image. PaintSnapshot must have
// created the image and font before; DragTo and SetNewTab call this directly to refresh only the
// picture.
void TRuler::PaintImage() {
  platform::TQtCanvas canvas(&image_);
  view::PaintRuler(canvas, Snapshot, Vertical, width(), height(), Dpi(), CurrentTabKind, font_.get());
  if (Vertical) return;
  const view::TRulerGeometry g = view::ComputeRulerGeometry(Snapshot, false, Dpi());
  // A stop being dragged keeps a grey glyph at its old place.
  if (Drag.Mode == view::rdTab && Drag.TabIndex >= 0 && Drag.TabIndex < Drag.Start.Tabs.Count()) {
    // Drag.Start still holds the table from before the drag, while Snapshot already shows the stop
    // at its new place. The remainder by 5 keeps the glyph number within 0 to 4.
    const TTabStop t = Drag.Start.Tabs[Drag.TabIndex];
    view::DrawTabGlyph(canvas, TabKind(t) % 5, g.ZeroPoint + view::RulerTwipsToPixels(Snapshot, TabPosition(t)),
                       g.PageBand.bottom, Slot(csRulerGrayedTabPosition));
  }
  if (newTabShown_)
    view::DrawTabGlyph(canvas, std::clamp(CurrentTabKind, 0, 4), g.ZeroPoint + view::RulerTwipsToPixels(Snapshot, newTabPos_),
                       g.PageBand.bottom, Slot(csRulerNewTabPosition));
}

void TRuler::paintEvent(QPaintEvent* e) {
  // While pages are being printed or painting is held the ruler keeps showing what it showed
  // (the window paints again afterwards, and its rulers with it).
  if (form_.PaintingHeld()) {
    // The old image is still copied below; the flag records that a repaint was asked for in the
    // meantime.
    if (form_.Doc != nullptr && form_.Doc->Flag(dsPaintingHeld)) form_.Doc->SetFlag(dsRepaintRequested, true);
  } else {
    // A valid image is only checked against the document. When that paints anew, update()
    // schedules one more paint event, which then finds the same snapshot and stops. A missing or
    // wrongly sized image is rebuilt at once, from the drag's snapshot if one is running.
    if (Painted && image_.size() == size())
      UpdateFromDocument();
    else if (Dragging())
      PaintSnapshot(Drag.Snapshot);
    else
      PaintSnapshot(form_.CanHandleInput() ? view::TakeRulerSnapshot(*form_.Doc, form_.ViewRect) : Snapshot);
  }
  QPainter painter(this);
  if (image_.isNull())
    painter.fillRect(e->rect(), palette().button());
  else
    painter.drawImage(e->rect(), image_, e->rect());
}

void TRuler::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The image is rebuilt by the next paintEvent, not here, so several resizes in a row cost one
  // painting.
  Painted = false;
  update();
}

// Repaints from the snapshots the rulers already hold, since only the tab kind changed and not the
// documents. Rulers that were never painted are passed over, as they will pick up the kind at
// their first painting. The sound is played once, not once per window.
void RepaintAllRulers() {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    for (std::int32_t i = 0; i < dispatcher->DocCount(); ++i)
      if (TDocForm* form = DocFormOf(*dispatcher->Doc(i)); form != nullptr && form->Ruler().Painted)
        form->Ruler().PaintSnapshot(form->Ruler().Snapshot);
  platform::PlaySoundEvent(seRulerTabSwitch);
}

// ---------------------------------------------------------------------------------------------
// Editing with the mouse

view::TRulerHit TRuler::HitTest(TPoint p) const { return view::RulerHitTest(Snapshot, Vertical, Dpi(), p); }

QString TRuler::HintTextAt(TPoint p) const {
  const view::TRulerHit hit = HitTest(p);
  // The preview's position matters only over the text strip; elsewhere NotSet is passed and the
  // text depends on the hit alone.
  return Q(view::RulerHintText(Snapshot, hit, hit.Kind == view::rkTextStrip ? NewTabPos() : NotSet));
}

void TRuler::mousePressEvent(QMouseEvent* e) {
  if (!form_.CanHandleInput()) return;
  e->accept();
  if (e->button() == Qt::RightButton) {
    // The window's mouse mode ends first; then the ruler's menu of the main window.
    form_.CancelMode();
    if (QMenu* menu = DocMouseServices().PopupMenu(Vertical ? "VERRULER" : "RULER"))
      menu->popup(e->globalPosition().toPoint());
    return;
  }
  if (e->button() == Qt::LeftButton) LeftButtonDown(PointOf(e), false);
}

void TRuler::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!form_.CanHandleInput() || e->button() != Qt::LeftButton) return;
  e->accept();
  const view::TRulerHit hit = HitTest(PointOf(e));
  switch (hit.Kind) {
    // Qt sends a double click in place of the second press, so it is passed on as a press;
    // otherwise every second quick click on the selector would be lost.
    case view::rkTabSelector: LeftButtonDown(PointOf(e), true); return;
    case view::rkTextStrip:
    case view::rkTabStop:
    case view::rkTextColumnBand:
      if (!Vertical) {
        // The command gets the index of the stop that was hit, or NotSet for a hit between the
        // stops.
        const std::int32_t stop = hit.Kind == view::rkTabStop ? hit.TabIndex : NotSet;
        DocFormHost().RunCommandWithParam(form_, cmShowTabs, &stop);
        return;
      }
      // On the vertical ruler these places have no tabs and fall through to the page settings
      // below.
      break;
    case view::rkFirstIndent:
    case view::rkLeftIndent:
    case view::rkLeftIndentBox:
    case view::rkRightIndent: DocFormHost().RunCommand(form_, cmParagraph); return;
    case view::rkColumnGap:
    case view::rkColumnRightEdge:
    case view::rkColumnGapHandle:
    case view::rkNextColumnEdge: DocFormHost().RunCommand(form_, cmColumns); return;
    default: break;
  }
  DocFormHost().RunCommand(form_, cmPageSettings);
}

void TRuler::LeftButtonDown(TPoint p, bool doubleClick) {
  QToolTip::hideText();
  // Pending painting is finished and the caret hidden before any guide line is inverted, because
  // either one changing pixels under a line would spoil its erasing. ButtonUp asks for the caret
  // again on each of its paths.
  form_.UpdateWindow();
  form_.HideSystemCaret();
  // The preview must go before the press is handled, or it would stay on the ruler during a drag.
  SetNewTab(false, 0);
  const view::TRulerHit hit = HitTest(p);
  feedback_ = view::TRulerFeedback{};
  if (hit.Kind == view::rkTabSelector) {
    // Steps 0, 1, 2, 3, 4 and back to 0.
    CurrentTabKind = CurrentTabKind >= 4 ? 0 : CurrentTabKind + 1;
    RepaintAllRulers();
    return;
  }
  if (doubleClick) return;
  if (hit.Kind == view::rkTextStrip && !Vertical) {
    AddTabAt(p);
    return;
  }
  // False means that nothing at this place can be dragged. The mouse is then not grabbed, and the
  // release only asks for the caret.
  if (!view::BeginRulerDrag(Drag, Snapshot, Vertical, Dpi(), hit, p)) return;
  grabMouse();
  ShowDragFeedback();
}

void TRuler::AddTabAt(TPoint p) {
  TDoc& doc = *form_.Doc;
  const TTabTable& shown = Snapshot.Tabs;
  // The limit counts only for stops that are really set. With TabsSet false the new table starts
  // empty, so there is always room for one stop.
  if (Snapshot.TabsSet && shown.Count() >= MaxTabs) {
    PaintSnapshot(Snapshot);
    ShowWarning("The Number of Tab Positions in a Tab Table cannot exceed " + std::to_string(MaxTabs) + ".");
    return;
  }
  const view::TRulerGeometry g = view::ComputeRulerGeometry(Snapshot, false, Dpi());
  const std::int32_t pos =
      view::SnapToGrid(view::RulerPixelsToTwips(Snapshot, p.x - g.ZeroPoint), NotSet, false, Snapshot.UnitIndex);
  // A click at or left of the zero point, beyond the column's width or on an existing stop after
  // snapping does nothing.
  if (pos <= 0 || pos > g.ColumnWidthTwips || (Snapshot.TabsSet && shown.HasTabAt(pos))) return;
  TTabTable table;
  // The operation replaces the whole table, so the stops already set are copied in first. AddTab
  // may leave the new one out of order, hence the sort.
  if (Snapshot.TabsSet) table.Assign(shown);
  table.AddTab(MakeTabStop(pos, CurrentTabKind, 0));
  table.Sort();
  TFormatTabsParams params;
  params.DefaultTabWidth = doc.DefaultTab;
  params.TabTable = TabManager()->AddTable(table);
  doc.ExecuteOperation(ocFormatTabs, &params);
  platform::PlaySoundEvent(seRulerTabPlaced);
  UpdateFromDocument();
}

void TRuler::mouseMoveEvent(QMouseEvent* e) {
  if (!form_.CanHandleInput()) return;
  e->accept();
  const TPoint p = PointOf(e);
  if (!Dragging()) {
    switch (view::RulerPointerKind(HitTest(p).Kind)) {
      case 1: setCursor(Qt::SizeHorCursor); break;
      case 2: setCursor(Qt::SizeVerCursor); break;
      default: setCursor(Qt::ArrowCursor); break;
    }
    // A move over the ruler means the pointer is inside, whatever the enter messages said.
    if (rect().contains(QPoint(p.x, p.y))) mouseInside_ = true;
    // With the left button held but no drag running, as after a press on the selector, no preview
    // is shown.
    if (!(e->buttons() & Qt::LeftButton)) Hover(p);
    return;
  }
  DragTo(p, AltHeld(e));
}

// Repeats the last drag move after the window has scrolled under a resting pointer. Only the
// coordinate along the ruler comes from formPoint, which is in the form's coordinates; the one
// across it and the Alt state stay as the last real move left them.
void TRuler::ReplayDragMove(TPoint formPoint) {
  if (!Dragging() || !form_.CanHandleInput()) return;
  // The drag follows the new scroll position first.
  UpdateFromDocument();
  const QPoint inRuler = mapFrom(&form_, QPoint(formPoint.x, formPoint.y));
  TPoint p = lastDragPoint_;
  if (Vertical)
    p.y = inRuler.y();
  else
    p.x = inRuler.x();
  DragTo(p, lastDragAlt_);
}

// Returns whether the pointer is past an end of the ruler and by how much: negative before the
// start, positive after the end. On a horizontal ruler 600 wide, x = -5 gives -5 and x = 612 gives
// 12; x = 600 gives 0 but still returns true, so the result must be tested and not the distance.
bool TRuler::AutoScrollDistance(TPoint formPoint, std::int32_t& distance) const {
  const QPoint p = mapFrom(&form_, QPoint(formPoint.x, formPoint.y));
  if (!Vertical) {
    distance = p.x() < 0 ? p.x() : p.x() >= width() ? p.x() - width() : 0;
    return p.x() < 0 || p.x() >= width();
  }
  // A vertical ruler scrolls only while the page's margin area is still near that end. With y =
  // -8, a leading area starting at 5 gives -8 and true, one starting at 30 gives 0 and false.
  const view::TRulerGeometry g = view::ComputeRulerGeometry(Snapshot, true, Dpi());
  if (p.y() < 0 && g.LeadingMarginArea.top < 20) {
    distance = p.y();
    return true;
  }
  if (p.y() >= height() && g.TrailingMarginArea.bottom > height() - 20) {
    distance = p.y() - height();
    return true;
  }
  distance = 0;
  return false;
}

void TRuler::DragTo(TPoint p, bool alt) {
  lastDragPoint_ = p;
  lastDragAlt_ = alt;
  // Beyond the ruler's ends the window scrolls along it.
  const QRect view(form_.ViewRect.left, form_.ViewRect.top, form_.ViewRect.right - form_.ViewRect.left,
                   form_.ViewRect.bottom - form_.ViewRect.top);
  const QPoint inForm = mapTo(&form_, QPoint(p.x, p.y));
  const bool beyond = Vertical ? (p.y < 0 || p.y >= height()) : (p.x < 0 || p.x >= width());
  // Across the ruler the middle of the view is passed, so that only the direction along the ruler
  // can scroll. Once the pointer is back within the ruler, the view's centre is passed to a
  // running scroll, a point that is past no edge.
  if (beyond)
    form_.CheckAutoScroll(Vertical ? TPoint{view.center().x(), inForm.y()} : TPoint{inForm.x(), view.center().y()}, false);
  else if (form_.State & dwsAutoScrolling)
    form_.CheckAutoScroll(TPoint{view.center().x(), view.center().y()}, false);
  const view::TRulerStep step = view::MoveRulerDrag(Drag, p, alt);
  if (step.Sound != 0) platform::PlaySoundEvent(step.Sound);
  if (step.Changed) {
    // MoveRulerDrag has changed only Drag.Snapshot; hit tests and painting read Snapshot, so it is
    // copied over before the image is drawn.
    Snapshot = Drag.Snapshot;
    PaintImage();
    update();
  }
  ShowDragFeedback();
}

void TRuler::mouseReleaseEvent(QMouseEvent* e) {
  if (!form_.CanHandleInput() || e->button() != Qt::LeftButton) return;
  e->accept();
  ButtonUp();
}

void TRuler::ButtonUp() {
  // A press that began no drag has still hidden the caret.
  if (!Dragging()) {
    form_.RequestCaretShow();
    return;
  }
  // Copied because CancelMode empties Drag before ApplyDrag needs the values.
  const view::TRulerDrag d = Drag;
  if (!view::RulerDragChanged(d)) {
    form_.CancelMode();
    CancelMode();
    form_.RequestCaretShow();
    return;
  }
  // For a tab the ruler first goes back to its state before the drag, then the operation runs. The
  // other drags below keep the dragged picture until the operation is done.
  if (d.Mode == view::rdTab) {
    CancelMode();
    ApplyDrag(d);
    form_.CancelMode();
    form_.RequestCaretShow();
    return;
  }
  RefreshSuppressed = true;
  form_.CancelMode();
  CancelMode();
  RefreshSuppressed = false;
  ApplyDrag(d);
  // Both rulers are refreshed, as a changed margin or column can concern either. This also puts
  // the old value back on the ruler when ApplyDrag left the document unchanged, as it does for a
  // margin without enough room.
  form_.Ruler().UpdateFromDocument();
  form_.VerRuler().UpdateFromDocument();
  form_.RequestCaretShow();
}

// Works from the copy alone, since Drag is already empty here. The modes differ in their
// operation: indents and tabs go to paragraphs, columns and margins to sections.
void TRuler::ApplyDrag(const view::TRulerDrag& d) {
  TDoc& doc = *form_.Doc;
  switch (d.Mode) {
    case view::rdIndent: {
      TFormatParagraphsParams params;
      ClearParFormat(params.Format);
      if (d.IndentKind == 3) {
        params.Format.RightIndent = d.DragFormat.RightIndent;
      } else {
        // First and left indent are sent together, whichever of them was dragged; the right indent
        // (kind 3) goes alone.
        params.Format.FirstIndent = d.DragFormat.FirstIndent;
        params.Format.LeftIndent = d.DragFormat.LeftIndent;
      }
      TFlagScope noScroll(doc, dsNoCaretScroll, true);
      doc.ExecuteOperation(ocFormatParagraphs, &params);
      break;
    }
    case view::rdTab: {
      TTabTable table;
      // The table is built again without the dragged stop, which then returns at its new position
      // with its old kind and leader. With stops at 720, 1440 and 2880 and the second dragged to
      // 3600, the result is 720, 2880, 3600; if it was removed, 720 and 2880.
      for (int i = 0; i < d.Start.Tabs.Count(); ++i)
        if (i != d.TabIndex) table.Tabs.push_back(d.Start.Tabs[i]);
      if (!d.TabRemoved) {
        const TTabStop t = d.Start.Tabs[d.TabIndex];
        table.Tabs.push_back(MakeTabStop(d.TabValue, TabKind(t), TabLeader(t)));
      }
      table.Sort();
      TFormatTabsParams params;
      params.DefaultTabWidth = doc.DefaultTab;
      params.TabTable = TabManager()->AddTable(table);  // an empty table: none
      doc.ExecuteOperation(ocFormatTabs, &params);
      platform::PlaySoundEvent(seRulerTabPlaced);
      break;
    }
    case view::rdColumnEdge:
    case view::rdColumnGap: {
      TSectionFormat format = d.Snapshot.SectionFormat;
      format.BreakKind = 255;
      std::uint8_t code = atThisSection;
      if (doc.HasSelection()) {
        // Selected sections all of equal or all of unequal columns take the change together.
        TDocRange whole{doc.Selection.First().Start, doc.Selection.Last().End};
        const bool caretInside = !PositionBefore(doc.Caret, whole.Start) && !PositionBefore(whole.End, doc.Caret);
        const std::vector<TSection*> sections = doc.GetSectionsOf(whole);
        bool same = !sections.empty();
        for (const TSection* s : sections) same = same && s->Format.EqualColumns == sections.front()->Format.EqualColumns;
        // If the caret is outside or the sections are mixed, for example equal, equal, unequal,
        // only the caret's section changes.
        if (caretInside && same) code = atSelectedSections;
      }
      ApplyToSections(doc, code, nullptr, nullptr, nullptr, &format, skSectionFormat);
      break;
    }
    case view::rdMargin: {
      std::uint8_t field = d.MarginField;
      std::int32_t value = d.MarginValue;
      // On a mirrored page of odd index the ruler shows the margins swapped.
      if (d.Start.PageSetup.MirrorMargins != 0 && d.Start.CaretPage >= 0 && (d.Start.CaretPage & 1) != 0) {
        if (field == view::rmLeft)
          field = view::rmRight;
        else if (field == view::rmRight)
          field = view::rmLeft;
      }
      // The margin next to an edited header or footer leaves room for its content.
      if (d.Start.EditedHeaderFooter != nullptr && (field == view::rmTop || field == view::rmBottom) &&
          (d.MarginField == view::rmTop || d.MarginField == view::rmBottom)) {
        const TPageSetup& p = d.Start.PageSetup;
        const std::int32_t room =
            (d.Start.EditingHeader ? p.HeaderDistance : p.FooterDistance) + d.Start.EditedContentHeight * 15;
        // With a distance of 720 and a content height of 20 the room is 720 + 300 = 1020. A value
        // of 1000 is refused, 1100 is taken, and exactly 1020 is taken only when the margin was
        // larger before the drag.
        if (!(value > room || (value == room && value < d.MarginStart))) return;
      }
      TPageSetup setup;
      // Every field starts as NotSet and the switch fills in the one that was dragged, so the
      // others are not given values of their own.
      setup.PageWidth = setup.PageHeight = NotSet;
      setup.MarginLeft = setup.MarginRight = setup.MarginTop = setup.MarginBottom = NotSet;
      setup.HeaderDistance = setup.FooterDistance = NotSet;
      setup.TextWidth = NotSet;
      switch (field) {
        case view::rmLeft: setup.MarginLeft = value; break;
        case view::rmRight: setup.MarginRight = value; break;
        case view::rmTop: setup.MarginTop = value; break;
        case view::rmBottom: setup.MarginBottom = value; break;
        case view::rmHeader: setup.HeaderDistance = value; break;
        default: setup.FooterDistance = value; break;
      }
      const TSection* section = doc.SectionOf(doc.Caret.Par);
      if (section == nullptr) return;
      // From the caret section's first to its last paragraph; ExpandToPageSetupGroups turns this
      // into the range that the page setup is applied to.
      const TDocRange own{TDocPosition{section->FirstPar, 0, 0, 0}, TDocPosition{section->LastPar, 0, 0, 0}};
      TDocRange group;
      ExpandToPageSetupGroups(doc, own, group);
      ApplyToSections(doc, atThisSection, &group, nullptr, &setup, nullptr, skPageSetup);
      break;
    }
    default: break;
  }
}

void TRuler::CancelMode() {
  // Ending the mode can lead back here through the window; the nested call returns at once and the
  // outer one finishes the work.
  if (cancelling_) return;
  cancelling_ = true;
  SetNewTab(false, 0);
  if (Dragging()) {
    delete feedbackHint_;
    feedbackHint_ = nullptr;
    EraseGuideLines();
    // Kept aside because the next line clears Drag. Drag must be empty before UpdateFromDocument
    // runs, or that would take its dragging branch and keep the dragged values.
    const view::TRulerSnapshot start = Drag.Start;
    Drag = view::TRulerDrag{};
    if (!RefreshSuppressed) {
      // The document is as it was: the ruler shows it again.
      Snapshot = start;
      Painted = false;
      UpdateFromDocument();
      // UpdateFromDocument returns early for a hidden ruler or a document whose display is off.
      // The picture from before the drag is then painted instead.
      if (!Painted) PaintSnapshot(Snapshot);
    }
  }
  EraseGuideLines();
  // Only a grab of its own is released; the mouse may be held by another widget.
  if (QWidget::mouseGrabber() == this) releaseMouse();
  cancelling_ = false;
}

// ---------------------------------------------------------------------------------------------
// Feedback: the guide lines across the document window and the value hint

void TRuler::InvertGuides(const view::TRulerFeedback& f) {
  // Calling this twice with the same feedback restores the pixels, which is how EraseGuideLines
  // works. Each position is in ruler pixels, and NotSet means that the line is absent.
  platform::TWindowSurface& surface = form_.Surface();
  platform::TCanvas& canvas = surface.Canvas();
  const TRect area{0, 0, surface.width(), surface.height()};
  // Ruler pixels to the surface: the horizontal ruler starts at the window's left edge, the
  // vertical one at the view's top.
  const int shift = Vertical ? 0 : -form_.ViewRect.left;
  auto line = [&](std::int32_t pos, bool dense) {
    if (pos == NotSet) return;
    const int at = pos + shift;
    view::InvertGuideLine(canvas, area, !Vertical, at, dense);
    surface.UpdateRect(Vertical ? TRect{0, at, area.right, at + 1} : TRect{at, 0, at + 1, area.bottom});
  };
  line(f.Pos, true);
  line(f.Extra1, false);
  line(f.Extra2, false);
}

void TRuler::EraseGuideLines() {
  if (!guideShown_) return;
  guideShown_ = false;
  // feedback_ must still hold the positions that were drawn, so ShowDragFeedback erases before it
  // stores the new ones.
  InvertGuides(feedback_);
}

void TRuler::ShowDragFeedback() {
  const view::TRulerFeedback now = view::RulerDragFeedback(Drag);
  if (guideShown_ && now.Pos == feedback_.Pos && now.Extra1 == feedback_.Extra1 && now.Text == feedback_.Text) return;
  EraseGuideLines();
  feedback_ = now;
  // No position to show: the old line is already erased, and the hint is only hidden so that it
  // can be used again later in the drag.
  if (now.Pos == NotSet) {
    if (feedbackHint_ != nullptr) feedbackHint_->hide();
    return;
  }
  if (feedbackHint_ == nullptr) {
    // Made at the first need in a drag and owned by the ruler; CancelMode deletes it when the drag
    // ends.
    feedbackHint_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    feedbackHint_->setObjectName(QStringLiteral("RulerFeedbackHint"));
    feedbackHint_->setAutoFillBackground(true);
    QPalette palette = feedbackHint_->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
    feedbackHint_->setPalette(palette);
  }
  feedbackHint_->setText(Q(now.Text));
  const QSize text = feedbackHint_->fontMetrics().size(0, feedbackHint_->text());
  feedbackHint_->resize(text.width() + 5, text.height() + 2);
  // The hint stands 20 pixels beyond the ruler's inner edge, next to the guide line.
  const QPoint at = Vertical ? mapToGlobal(QPoint(width() + 20, now.Pos + 1)) : mapToGlobal(QPoint(now.Pos + 1, height() + 20));
  feedbackHint_->move(at);
  feedbackHint_->show();
  InvertGuides(now);
  guideShown_ = true;
}

// ---------------------------------------------------------------------------------------------
// Hover: the new-tab preview and the hints

void TRuler::SetNewTab(bool shown, std::int32_t pos) {
  // While the preview is hidden its position does not matter, so hiding it twice paints nothing.
  if (newTabShown_ == shown && (!shown || newTabPos_ == pos)) return;
  newTabShown_ = shown;
  newTabPos_ = pos;
  if (Painted) {
    PaintImage();
    update();
  }
}

void TRuler::Hover(TPoint p) {
  // The preview belongs to the horizontal ruler and is left alone while the document itself is
  // tracking the mouse.
  if (Vertical || !mouseInside_ || (form_.Doc != nullptr && form_.Doc->IsMouseTracking())) return;
  const view::TRulerHit hit = HitTest(p);
  if (hit.Kind != view::rkTextStrip) {
    SetNewTab(false, 0);
    return;
  }
  const std::int32_t pos = view::NewTabPosition(Snapshot, Dpi(), p.x);
  if (pos != NotSet) {
    SetNewTab(true, pos);
  } else if (newTabShown_) {
    // No new position is offered here, yet the preview stays while the pointer still snaps to it.
    // With the preview at 1440, a point that snaps to 1440 keeps it and one that snaps to any
    // other value hides it.
    const view::TRulerGeometry g = view::ComputeRulerGeometry(Snapshot, false, Dpi());
    const std::int32_t at =
        view::SnapToGrid(view::RulerPixelsToTwips(Snapshot, p.x - g.ZeroPoint), NotSet, false, Snapshot.UnitIndex);
    if (at != newTabPos_) SetNewTab(false, 0);
  }
}

void TRuler::enterEvent(QEnterEvent* e) {
  mouseInside_ = true;
  QWidget::enterEvent(e);
}

void TRuler::leaveEvent(QEvent* e) {
  mouseInside_ = false;
  SetNewTab(false, 0);
  QWidget::leaveEvent(e);
}

bool TRuler::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    // During a drag the ruler shows its own value hint, so the ordinary one is held back.
    const QString text = Dragging() ? QString() : HintTextAt(TPoint{help->pos().x(), help->pos().y()});
    if (text.isEmpty()) {
      QToolTip::hideText();
      e->ignore();
    } else {
      const view::TRulerHit hit = HitTest(TPoint{help->pos().x(), help->pos().y()});
      // The last argument is the display time in milliseconds, shorter over the text strip.
      QToolTip::showText(help->globalPos(), text, this, QRect(), hit.Kind == view::rkTextStrip ? 250 : 500);
    }
    return true;
  }
  return QWidget::event(e);
}
