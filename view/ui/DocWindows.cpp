#include "view/ui/DocWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

#include "document/Document.h"
#include "document/Paragraph.h"
#include "view/CaretGeometry.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"

void TDocReformatServices::ReformatParagraph(TDoc& doc, std::int32_t par, std::int32_t /*firstChangedLine*/) {
  if (doc.Par(par) == nullptr || doc.StoryOf(par) != stMain || view::PageCount(doc) == 0) return;
  // The first page that lost a line or holds the paragraph.
  std::int32_t page = std::clamp(doc.Caret.Page, 0, view::PageCount(doc) - 1);
  for (std::int32_t i = 0; i < view::PageCount(doc); ++i) {
    const TPage* p = view::PageAt(doc, i);
    bool hit = false;
    for (const view::TLine* line : p->Lines) hit = hit || line == nullptr || line->Par->Index() >= par;
    if (hit) {
      page = std::min(page, i);
      break;
    }
  }
  view::Paginate(doc, page, page, view::PageCount(doc));
  if (doc.Window != nullptr) doc.Window->ArrangePages();
}

void TDocReformatServices::Redraw(TDoc& doc) {
  if (TDocForm* f = doc.Window) f->Redraw();
}

TDocWindows::TDocWindows(QMdiArea& area)
    : area_(area), windowScope_(DocWindowServicesSlot, *this), caretScope_(CaretServicesSlot, *this) {}

TDocWindows::~TDocWindows() = default;

TDocForm* TDocWindows::FormOf(const TDoc& doc) { return doc.Window; }

TDocForm* TDocWindows::CreateWindow(TDoc& doc) {
  auto* form = new TDocForm(doc);
  QMdiSubWindow* sub = area_.addSubWindow(form);
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub->resize(640, 480);
  return form;
}

void TDocWindows::ReleaseWindow(TDoc& /*doc*/, TDocForm* window, bool /*destroy*/) {
  if (window == nullptr) return;
  window->Doc = nullptr;
  QWidget* frame = window->parentWidget() != nullptr ? window->parentWidget() : window;
  frame->hide();
  frame->deleteLater();
}

std::int32_t TDocWindows::ViewWidth(const TDoc& doc) { return doc.Window != nullptr ? doc.Window->ViewWidth : 0; }
std::int32_t TDocWindows::ViewHeight(const TDoc& doc) { return doc.Window != nullptr ? doc.Window->ViewHeight : 0; }

void TDocWindows::ArrangeControls(TDoc& doc) {
  if (TDocForm* f = doc.Window) {
    f->ArrangeControls();
    f->SetViewArea();
  }
}

void TDocWindows::RefreshLayout(TDoc& doc) {
  if (TDocForm* f = doc.Window) f->RefreshLayout();
}

void TDocWindows::HideSystemCaret(TDoc& doc) {
  if (TDocForm* f = doc.Window) f->HideSystemCaret();
}

void TDocWindows::RecreateCaret(TDoc& doc) {
  if (TDocForm* f = doc.Window) f->RecreateCaret();
}

void TDocWindows::ArrangePages(TDoc& doc) {
  if (TDocForm* f = doc.Window) {
    f->ArrangePages();
    f->UpdateScrollBars();
  }
}

std::int32_t TDocWindows::GetBestVisiblePage(TDoc& doc) {
  const std::int64_t centre = static_cast<std::int64_t>(doc.ScrollOrigin.Y) + ViewHeight(doc) / 2;
  for (std::size_t i = 0; i < doc.Pages.size(); ++i)
    if (doc.Pages[i]->Rect.bottom >= centre) return static_cast<std::int32_t>(i);
  return doc.Pages.empty() ? 0 : static_cast<std::int32_t>(doc.Pages.size()) - 1;
}

TRect TDocWindows::GetPageRect(TDoc& doc, std::int32_t page) {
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
  return view::ScrollToShow(doc, target, view::scJustVisible, doc.Window->Viewport());
}

TRect TDocWindows::GetCaretArea(TDoc& doc) {
  return doc.Window != nullptr ? view::CaretArea(doc, doc.Window->CaretShape) : TRect{};
}

void TDocWindows::ScrollContents(TDoc& doc, std::int32_t dx, std::int32_t dy) {
  if (TDocForm* f = doc.Window) f->ScrollContents(dx, dy);
}

void TDocWindows::Redraw(TDoc& doc) {
  if (TDocForm* f = doc.Window) f->Redraw();
}

void TDocWindows::UpdateScrollBars(TDoc& doc) {
  if (TDocForm* f = doc.Window) f->UpdateScrollBars();
}

void TDocWindows::LocatePosition(TDoc& doc, TDocPosition& position, bool preferPreviousLine) {
  view::LocatePosition(doc, position, preferPreviousLine);
}

void TDocWindows::UpdateCaretPosition(TDoc& doc) {
  if (TDocForm* f = doc.Window) f->UpdateCaretPosition();
}

bool TDocWindows::IsCaretInView(TDoc& doc) {
  return doc.Window == nullptr || view::IsCaretInView(doc, doc.Window->CaretShape, doc.Window->Viewport());
}

void TDocWindows::UpdateCaretShape(TDoc& doc) {
  if (TDocForm* f = doc.Window) f->UpdateCaretShape();
}

void TDocWindows::GetCaretShape(TDoc& doc, int& width, int& height, int& slant) {
  if (TDocForm* f = doc.Window) {
    width = f->CaretShape.Width;
    height = f->CaretShape.Height;
    slant = f->CaretShape.Italic ? f->CaretShape.Slant : 0;
    return;
  }
  ICaretServices::GetCaretShape(doc, width, height, slant);
}

void TDocWindows::ScrollCaretIntoView(TDoc& doc, int mode) {
  if (TDocForm* f = doc.Window) f->ScrollCaretIntoView(mode);
}

void TDocWindows::CompletePagination(TDoc& doc) {
  view::CompletePagination(doc);
  ArrangePages(doc);
}

bool TDocWindows::IsRangeVisible(TDoc& doc, const TDocRange& range) {
  return doc.Window == nullptr || doc.Window->IsRangeVisible(range);
}

platform::ISystemCaret* TDocWindows::SystemCaret(TDoc& doc) {
  return doc.Window != nullptr ? &doc.Window->Caret() : nullptr;
}

bool TDocWindows::RequestCaretShow(TDoc& doc) {
  TDocForm* f = doc.Window;
  if (f == nullptr) return false;
  if (!f->RequestCaretShow()) return false;
  f->ShowSystemCaret();
  return true;
}

bool TDocWindows::IsNavigationKeyHandled(TDoc& doc) {
  return doc.Window != nullptr && view::IsNavigationKey(doc.Window->LastKeyCode);
}

std::uint32_t TDocWindows::TrackingState(TDoc& doc) { return doc.Window != nullptr ? doc.Window->State : 0; }
