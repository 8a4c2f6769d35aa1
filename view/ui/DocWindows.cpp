#include "view/ui/DocWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>
#include <vector>

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/LanguageServices.h"
#include "foundation/Options.h"
#include "document/Paragraph.h"
#include "document/ShellServices.h"
#include "platform/qt/WindowSurface.h"
#include "view/CaretGeometry.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/Pagination.h"
#include "view/PaintDocument.h"
#include "view/Reformat.h"
#include "view/ui/DocForm.h"
#include "view/ui/Ruler.h"

void TDocReformatServices::ReformatParagraph(TDoc& doc, std::int32_t par, std::int32_t firstChangedLine) {
  // A paragraph that keeps its lines is patched into its pages; its changed lines are queued.
  if (view::ReformatParagraph(doc, par, firstChangedLine)) return;
  if (doc.Par(par) == nullptr || doc.StoryOf(par) != stMain || view::PageCount(doc) == 0) return;
  // The first page that lost a line or holds the paragraph (or one after it), the caret's page
  // at the latest. A lost line leaves an empty slot, found by a pointer test on each page
  // before it; the body lines run in paragraph order across the pages, so the first page that
  // reaches the paragraph is found by bisection on the pages' last body lines (a key in a
  // long document asks a few lines for their index, not every line before the caret).
  std::int32_t page = std::clamp(doc.Caret.Page, 0, view::PageCount(doc) - 1);
  for (std::int32_t i = 0; i < page; ++i) {
    const std::vector<view::TLine*>& lines = view::PageAt(doc, i)->Lines;
    if (std::find(lines.begin(), lines.end(), nullptr) != lines.end()) {
      page = i;
      break;
    }
  }
  // The index of the last paragraph laid out on the pages up to i; -1 none.
  auto lastParUpTo = [&doc](std::int32_t i) -> std::int32_t {
    for (; i >= 0; --i) {
      const std::vector<view::TLine*>& body = view::PageAt(doc, i)->BodyLines;
      for (auto it = body.rbegin(); it != body.rend(); ++it)
        if (*it != nullptr) return (*it)->Par->Index();
    }
    return -1;
  };
  std::int32_t low = 0;
  while (low < page) {
    const std::int32_t mid = low + (page - low) / 2;
    if (lastParUpTo(mid) >= par)
      page = mid;
    else
      low = mid + 1;
  }
  view::Paginate(doc, page, page, view::PageCount(doc));
  if (doc.Window != nullptr) DocFormOf(doc)->ArrangePages();
  // An edit that dropped the paragraph's lines before it came here asked for no repagination
  // (it was on no page then): asked now that it is on its page again, the post actions
  // repaint from it.
  doc.RequestReformatFrom(par);
}

std::int32_t TDocReformatServices::FirstVisiblePage(TDoc& doc) {
  return doc.Window != nullptr ? DocFormOf(doc)->Arrangement.GetFirstVisiblePage(doc) : IReformatServices::FirstVisiblePage(doc);
}

std::int32_t TDocReformatServices::LastVisiblePage(TDoc& doc) {
  return doc.Window != nullptr ? DocFormOf(doc)->Arrangement.GetLastVisiblePage(doc) : IReformatServices::LastVisiblePage(doc);
}

namespace {

// The line's band in its window, painted with the window's next update.
void InvalidateLine(TDoc& doc, std::int32_t par, std::int32_t line) {
  const TPar* p = doc.Par(par);
  const view::TLine* l = p != nullptr ? view::LayoutLine(p->Line(line)) : nullptr;
  if (doc.Window != nullptr && l != nullptr) DocFormOf(doc)->InvalidateLine(*l);
}

}  // namespace

void TDocReformatServices::DrawLine(TDoc& doc, std::int32_t par, std::int32_t line) { InvalidateLine(doc, par, line); }

void TDocReformatServices::RepaintRange(TDoc& doc, const TDocRange& range) { doc.RepaintRange(range); }

void TDocReformatServices::RepaintSelectionChange(TDoc& doc, const TDocRange& range) {
  doc.RepaintSelectionChange(range);
}

void TDocReformatServices::DrawPage(TDoc& doc, std::int32_t page, std::int32_t fromPar) {
  TDocForm* form = DocFormOf(doc);
  const TPage* p = page >= 0 && page < view::PageCount(doc) ? view::PageAt(doc, page) : nullptr;
  if (form == nullptr || p == nullptr) return;
  // The page from the top of the paragraph's first line on it (the lines above it keep their
  // place), else the whole page: its lines were built again and may have moved.
  std::int32_t top = p->Rect.top;
  const TPar* from = fromPar != NotSet ? doc.Par(fromPar) : nullptr;
  for (const view::TLine* line : p->Lines)
    if (from != nullptr && line != nullptr && line->Par == from) {
      top = p->Rect.top + doc.ScaleByZoomY(line->Top);
      break;
    }
  form->Surface().InvalidateRect(TRect{p->Rect.left - doc.ScrollOrigin.X, top - doc.ScrollOrigin.Y,
                                       p->Rect.right - doc.ScrollOrigin.X, p->Rect.bottom - doc.ScrollOrigin.Y});
}

void TDocReformatServices::Redraw(TDoc& doc) {
  // The post actions ask for this while they hold the display off (as for DrawLine and
  // DrawPage): the whole view is invalidated all the same and painted once they are over
  // (TDocForm::Redraw keeps still while the display is off).
  if (TDocForm* f = DocFormOf(doc)) f->Surface().InvalidateRect(TRect{0, 0, f->ViewWidth, f->ViewHeight});
}

TDocWindows::TDocWindows(QMdiArea& area)
    : area_(area), windowScope_(DocWindowServicesSlot, *this), caretScope_(CaretServicesSlot, *this) {
  // The active document is the one of the window being activated, none when no window is.
  QObject::connect(&area_, &QMdiArea::subWindowActivated, &area_, [](QMdiSubWindow* sub) {
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (dispatcher == nullptr) return;
    TDoc* active = nullptr;
    for (std::int32_t i = dispatcher->DocCount() - 1; i >= 0 && sub != nullptr; --i) {
      TDoc* doc = dispatcher->Doc(i);
      if (doc->Window != nullptr && DocFormOf(*doc)->parentWidget() == sub) {
        active = doc;
        break;
      }
    }
    dispatcher->SetActiveDoc(active);
    if (active == nullptr || active->Window == nullptr) return;
    // The view of the active document is the one new documents get; in preview its zoom is
    // the one previews open with.
    if (TOptions* o = Options()) {
      o->ViewMode = active->PreviewMode != 0 ? active->SavedViewMode : active->ViewMode;
      if (active->PreviewMode != 0) {
        o->Windows.Preview_ZoomFactor = active->Zoom;
        o->Windows.Preview_ZoomKind = active->ZoomMode;
      }
    }
    DocFormOf(*active)->setFocus();
    ShellServices().RequestUIUpdate();
  });
}

TDocWindows::~TDocWindows() = default;

TPoint TDocWindows::NextWindowPosition(bool onlyWindow, int areaWidth, int areaHeight, int step) {
  if (onlyWindow) {
    lastPosition_ = TPoint{};
    return lastPosition_;
  }
  TPoint p{lastPosition_.x + step, lastPosition_.y + step};
  if (p.x + 200 >= areaWidth || p.y + 200 >= areaHeight) p = TPoint{};
  lastPosition_ = p;
  return p;
}

TDocForm* TDocWindows::FormOf(const TDoc& doc) { return DocFormOf(doc); }

namespace {

QMdiSubWindow* FrameOf(const TDoc& doc) {
  return doc.Window != nullptr ? qobject_cast<QMdiSubWindow*>(DocFormOf(doc)->parentWidget()) : nullptr;
}

}  // namespace

void TDocWindows::ShowWindow(TDoc& doc, bool maximise) {
  QMdiSubWindow* frame = FrameOf(doc);
  if (frame == nullptr) return;
  DocFormOf(doc)->UpdateIcon();
  if (maximise)
    frame->showMaximized();
  else
    frame->show();
  BringToFront(doc);
}

bool TDocWindows::IsWindowMaximised(const TDoc& doc) {
  const QMdiSubWindow* frame = FrameOf(doc);
  return frame != nullptr && frame->isMaximized();
}

bool TDocWindows::IsWindowMinimised(const TDoc& doc) {
  const QMdiSubWindow* frame = FrameOf(doc);
  return frame != nullptr && frame->isMinimized();
}

void TDocWindows::RestoreWindow(TDoc& doc) {
  if (QMdiSubWindow* frame = FrameOf(doc)) frame->showNormal();
}

void TDocWindows::MaximiseWindow(TDoc& doc) {
  if (QMdiSubWindow* frame = FrameOf(doc)) frame->showMaximized();
}

void TDocWindows::BringToFront(TDoc& doc) {
  QMdiSubWindow* frame = FrameOf(doc);
  if (frame == nullptr) return;
  if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
  frame->raise();
  DocFormOf(doc)->setFocus();
}

TDocWindowLink* TDocWindows::CreateWindow(TDoc& doc) {
  auto* form = new TDocForm(doc);
  QMdiSubWindow* sub = area_.addSubWindow(form);
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  const TPoint p = NextWindowPosition(area_.subWindowList().size() == 1, area_.width(), area_.height(),
                                      sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub) +
                                          sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
  sub->setGeometry(p.x + 6, p.y + 6, std::max(100, area_.width() - 12 - p.x - 6),
                   std::max(100, area_.height() - 12 - p.y - 6));
  return form;
}

void TDocWindows::ReleaseWindow(TDoc& /*doc*/, TDocWindowLink* link, bool /*destroy*/) {
  auto* window = static_cast<TDocForm*>(link);
  if (window == nullptr) return;
  window->Doc = nullptr;
  QWidget* frame = window->parentWidget() != nullptr ? window->parentWidget() : window;
  frame->hide();
  frame->deleteLater();
}

std::int32_t TDocWindows::ViewWidth(const TDoc& doc) { return doc.Window != nullptr ? DocFormOf(doc)->ViewWidth : 0; }
std::int32_t TDocWindows::ViewHeight(const TDoc& doc) { return doc.Window != nullptr ? DocFormOf(doc)->ViewHeight : 0; }

void TDocWindows::ArrangeControls(TDoc& doc) {
  if (TDocForm* f = DocFormOf(doc)) {
    f->ArrangeControls();
    f->SetViewArea();
  }
}

void TDocWindows::RefreshLayout(TDoc& doc) {
  if (TDocForm* f = DocFormOf(doc)) f->RefreshLayout();
}

void TDocWindows::HideSystemCaret(TDoc& doc) {
  if (TDocForm* f = DocFormOf(doc)) f->HideSystemCaret();
}

void TDocWindows::RecreateCaret(TDoc& doc) {
  if (TDocForm* f = DocFormOf(doc)) f->RecreateCaret();
}

void TDocWindows::KeepCaretShown(TDoc& doc, bool keep) {
  if (TDocForm* f = DocFormOf(doc)) f->KeepCaretShown(keep);
}

void TDocWindows::ArrangePages(TDoc& doc) {
  if (TDocForm* f = DocFormOf(doc)) {
    f->ArrangePages();
    f->UpdateScrollBars();
  }
}

std::int32_t TDocWindows::GetBestVisiblePage(TDoc& doc) {
  return doc.Window != nullptr ? std::max(0, DocFormOf(doc)->Arrangement.GetMostVisiblePage(doc)) : 0;
}

TRect TDocWindows::GetPageRect(TDoc& doc, std::int32_t page) {
  if (doc.Window != nullptr) return DocFormOf(doc)->Arrangement.GetPageRect(doc, page);
  const TPage* p = view::PageAt(doc, page);
  return p != nullptr ? p->Rect : TRect{};
}

std::int32_t TDocWindows::CaretPage(TDoc& doc) {
  TPar* par = doc.Par(doc.Caret.Par);
  const view::TLine* line = par != nullptr ? view::LayoutLine(par->Line(doc.Caret.Line)) : nullptr;
  return line != nullptr && line->Page != nullptr ? view::PageIndexOf(doc, line->Page) : -1;
}

std::int32_t TDocWindows::PageTextLeft(TDoc& doc, std::int32_t page) {
  const TPage* p = view::PageAt(doc, page);
  return p != nullptr ? p->Rect.left + view::ZoomedLeftMargin(doc, *p) : 0;
}

TPoint TDocWindows::GetScrollToShow(TDoc& doc, const TRect& target) {
  if (doc.Window == nullptr) return IDocWindowServices::GetScrollToShow(doc, target);
  return view::ScrollToShow(doc, target, view::scJustVisible, DocFormOf(doc)->Viewport());
}

TRect TDocWindows::GetCaretArea(TDoc& doc) {
  return doc.Window != nullptr ? view::CaretArea(doc, DocFormOf(doc)->CaretShape) : TRect{};
}

void TDocWindows::ScrollContents(TDoc& doc, std::int32_t dx, std::int32_t dy) {
  if (TDocForm* f = DocFormOf(doc)) f->ScrollContents(dx, dy);
}

void TDocWindows::Redraw(TDoc& doc) {
  if (TDocForm* f = DocFormOf(doc)) f->Redraw();
}

void TDocWindows::UpdateWindow(TDoc& doc) {
  if (TDocForm* f = DocFormOf(doc)) f->UpdateWindow();
}

std::int32_t TDocWindows::FirstVisiblePage(TDoc& doc) {
  return doc.Window != nullptr ? DocFormOf(doc)->Arrangement.GetFirstVisiblePage(doc) : ICaretServices::FirstVisiblePage(doc);
}

std::int32_t TDocWindows::LastVisiblePage(TDoc& doc) {
  return doc.Window != nullptr ? DocFormOf(doc)->Arrangement.GetLastVisiblePage(doc) : ICaretServices::LastVisiblePage(doc);
}

void TDocWindows::DrawLine(TDoc& doc, const TDocPosition& line, bool& caretHidden) {
  // The caret comes off the pixels around the paint and goes back on: it stays shown.
  caretHidden = false;
  InvalidateLine(doc, line.Par, line.Line);
}

void TDocWindows::EndPaint(TDoc& doc) { UpdateWindow(doc); }

void TDocWindows::Relayout(TDoc& doc) {
  if (TDocForm* f = DocFormOf(doc)) f->CancelMode();
  view::Relayout(doc);
}

void TDocWindows::UpdateScrollBars(TDoc& doc) {
  if (TDocForm* f = DocFormOf(doc)) f->UpdateScrollBars();
}

void TDocWindows::LocatePosition(TDoc& doc, TDocPosition& position, bool preferPreviousLine) {
  view::LocatePosition(doc, position, preferPreviousLine);
}

void TDocWindows::UpdateCaretPosition(TDoc& doc) {
  if (TDocForm* f = DocFormOf(doc)) f->UpdateCaretPosition();
}

bool TDocWindows::IsCaretInView(TDoc& doc) {
  return doc.Window == nullptr || view::IsCaretInView(doc, DocFormOf(doc)->CaretShape, DocFormOf(doc)->Viewport());
}

void TDocWindows::UpdateCaretShape(TDoc& doc) {
  if (TDocForm* f = DocFormOf(doc)) f->UpdateCaretShape();
}

void TDocWindows::GetCaretShape(TDoc& doc, int& width, int& height, int& slant) {
  if (TDocForm* f = DocFormOf(doc)) {
    width = f->CaretShape.Width;
    height = f->CaretShape.Height;
    slant = f->CaretShape.Italic ? f->CaretShape.Slant : 0;
    return;
  }
  ICaretServices::GetCaretShape(doc, width, height, slant);
}

void TDocWindows::ScrollCaretIntoView(TDoc& doc, int mode) {
  if (TDocForm* f = DocFormOf(doc)) f->ScrollCaretIntoView(mode);
}

void TDocWindows::CompletePagination(TDoc& doc) {
  view::CompletePagination(doc);
  ArrangePages(doc);
}

bool TDocWindows::IsRangeVisible(TDoc& doc, const TDocRange& range) {
  return doc.Window == nullptr || DocFormOf(doc)->IsRangeVisible(range);
}

platform::ISystemCaret* TDocWindows::SystemCaret(TDoc& doc) {
  return doc.Window != nullptr ? &DocFormOf(doc)->Caret() : nullptr;
}

bool TDocWindows::RequestCaretShow(TDoc& doc) {
  TDocForm* f = DocFormOf(doc);
  if (f == nullptr) return false;
  if (!f->RequestCaretShow()) return false;
  f->ShowSystemCaret();
  return true;
}

void TDocWindows::CheckPendingSpellcheckWord(TDoc& doc, bool repaint) { LanguageServices().CheckPendingWord(doc, repaint); }

bool TDocWindows::IsNavigationKeyHandled(TDoc& doc) {
  return doc.Window != nullptr && view::IsNavigationKey(DocFormOf(doc)->LastKeyCode);
}

std::uint32_t TDocWindows::TrackingState(TDoc& doc) { return doc.Window != nullptr ? DocFormOf(doc)->State : 0; }

bool TDocWindows::IsRulerDragged(TDoc& doc) {
  TDocForm* form = doc.Window != nullptr ? DocFormOf(doc) : nullptr;
  return form != nullptr && (form->Ruler().Dragging() || form->VerRuler().Dragging());
}
