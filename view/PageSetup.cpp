// The page setup of the page about to be built, the header and footer slots it shows, and
// how far they reach into the text area.
#include "view/PageSetup.h"

#include <algorithm>

#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/FieldResults.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "foundation/NumberText.h"
#include "foundation/Unicode.h"
#include "view/PageServices.h"
#include "view/Pagination.h"
#include "view/PaginationRun.h"

namespace view {

namespace {

bool IsHeaderSlot(int slot) { return slot == hfEvenHeader || slot == hfHeader || slot == hfFirstHeader; }

constexpr std::uint8_t ftNumPages = 26;
constexpr std::uint8_t ftPageNumber = 33;
constexpr std::uint8_t ftSection = 65;
constexpr std::uint8_t ftSectionPages = 66;

// Replaces the text between a field's tags in its paragraph (attribute tags stay) with text;
// false when nothing changed.
bool SetFieldText(TDoc& doc, TField& field, const AnsiString& text) {
  // A field whose tags lie in different paragraphs is left as it is, because the replacement below
  // rewrites one paragraph's content.
  if (field.Start.Par != field.End.Par) return false;
  TPar* par = doc.Par(field.Start.Par);
  if (par == nullptr) return false;
  const std::int32_t handle = doc.FieldHandles.HandleOf(&field);
  std::int32_t start = -1;
  std::int32_t end = -1;
  for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
    if (!c.IsTag() || c.Value() != handle) continue;
    // The replaceable range begins just behind the start tag and ends at the offset of the
    // matching end tag, so both tags survive the rewrite.
    if (c.Code() == tcExtentStart && start < 0) start = c.Offset() + ContentTagSize;
    if (c.Code() == tcExtentEnd && start >= 0) {
      end = c.Offset();
      break;
    }
  }
  if (start < 0 || end < start) return false;
  TMemory kept;
  AnsiString old;
  for (TContentCursor c(par->Content.Data(), end, start); !c.AtEnd(); c.Next()) {
    if (c.IsText()) {
      old.append(reinterpret_cast<const char*>(c.Data() + c.Offset()), static_cast<std::size_t>(c.RunLength()));
    } else if (c.IsTag()) {
      if (c.IsCharacterTag()) {
        // A character tag leaves a placeholder in the old text, so the comparison below sees a
        // difference from plain text of the same letters and the tag is replaced.
        old += '\x01';
      } else {
        kept.AppendBlock(c.Data() + c.Offset(), ContentTagSize);
      }
    }
  }
  if (old == text) return false;
  // The new content is the part up to and including the start tag, the kept tags, the new text,
  // then the rest from the end tag on. With the range 10 to 14, one kept tag and the text "12",
  // the bytes before 10 and from 14 on are copied unchanged.
  TMemory content;
  content.AppendBlock(par->Content.Data(), start);
  content.AppendBlock(kept.Data(), kept.Size());
  content.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
  content.AppendBlock(par->Content.Data() + end, par->Content.Size() - end);
  par->SetContent(content);
  field.Result = AnsiToWide(text);
  return true;
}

}  // namespace

void IPageFieldServices::UpdatePageFields(TDoc& doc, const TDocRange& range) {
  doc.UpdateFieldPositions();
  std::vector<std::pair<TField*, AnsiString>> changes;
  std::int32_t first = 0;
  std::int32_t last = -1;
  doc.FindFieldSpan(range, first, last);
  TFieldEvaluator evaluator(doc, &PageReformatServicesInstance());
  for (std::int32_t i = std::max(first, 0); first >= 0 && i <= last && i < static_cast<std::int32_t>(doc.Fields.size()); ++i) {
    const auto& f = doc.Fields[static_cast<std::size_t>(i)];
    // The range is compared by paragraph, not by offset, so a field elsewhere in the first or last
    // paragraph also counts.
    if (f->Kind != fkField || f->Start.Par < range.Start.Par || f->End.Par > range.End.Par) continue;
    switch (f->FieldType) {
      case ftPageNumber:
      case ftNumPages:
      case ftSection:
      // Texts are gathered first and written afterwards, so that rewriting one field cannot
      // disturb the walk or the evaluation of the next.
      case ftSectionPages: changes.emplace_back(f.get(), WideToAnsi(evaluator.Evaluate(*f))); break;
      default: break;
    }
  }
  // Each change moves the tags after it in its paragraph: that paragraph's positions are
  // brought up to date between changes.
  for (auto& [field, text] : changes)
    if (SetFieldText(doc, *field, text)) doc.UpdateFieldPositions();
}

void TPaginator::SelectPageSetup() {
  TSection* section = nullptr;
  // Notes still waiting from the last page come before the next body paragraph, so the section
  // they belong to decides the setup, footnotes ahead of endnotes.
  const TPage* last = LastPage();
  if (NextPar == 0)
    section = Doc.PageSetupSectionOf(0);
  else if (last != nullptr && !last->PendingFootnotes.empty())
    section = Doc.PageSetupSectionOfSection(SectionOfPar(last->PendingFootnotes.front().Par));
  else if (last != nullptr && !last->PendingEndnotes.empty())
    section = Doc.PageSetupSectionOfSection(SectionOfPar(last->PendingEndnotes.front().Par));
  else
    section = Doc.PageSetupSectionOf(std::min(NextPar, std::max(MainEnd, 0)));
  if (section == nullptr && !Doc.Sections.empty()) section = Doc.Sections.front().get();
  // The pointer goes into the section itself. Paginate returns early for a document without
  // sections, so the fallback above finds one there.
  PageSetup = &section->PageSetup;
}

void TPaginator::PrepareHeaderFooter() {
  HeaderExtra = FooterExtra = 0;
  HeaderContainer = FooterContainer = nullptr;
  if (!PrintLayout) return;
  std::int32_t reference = std::min(NextPar, std::max(MainEnd, 0));
  const TPage* last = LastPage();
  if (last != nullptr && !last->PendingEndnotes.empty()) {
    // While endnotes wait, the page continues after the body text. The last body paragraph already
    // on a page then names the section whose header and footer are shown.
    for (auto it = view::Pages(Doc).rbegin(); it != view::Pages(Doc).rend(); ++it)
      if (!(*it)->BodyLines.empty()) {
        reference = (*it)->BodyLines.back()->Par->Index();
        break;
      }
  }
  TSection* section = Doc.SectionOf(reference);
  if (section == nullptr) return;
  int header = hfHeader;
  int footer = hfFooter;
  const TPar* par = Doc.Par(reference);
  // The first-page slots need a paragraph that has no place on a page yet. When a long first
  // paragraph runs on to a second page, that page gets the ordinary slots.
  if (PageSetup->TitlePage != 0 && reference == section->FirstPar && par != nullptr && !par->IsLaidOutOnPages()) {
    header = hfFirstHeader;
    footer = hfFirstFooter;
  } else if (PageSetup->FacingPages != 0 && PageCount() % 2 == 1) {
    // The page being built has the index PageCount(), so its number is one higher: with 1 page
    // finished this is page 2, an even page.
    header = hfEvenHeader;
    footer = hfEvenFooter;
  }
  HeaderExtra = HeaderFooterExtent(section, header);
  FooterExtra = HeaderFooterExtent(section, footer);
}

void UpdateHeaderFooterFieldsForPage(TDoc& doc, const TDocRange& range, std::int32_t pageIndex, TSection* section) {
  doc.SetFlag(dsUpdatingPageFields, true);
  doc.PushFlagOn(dsRefreshingHeaderFooter);
  doc.PushFlagOn(dsFieldUpdateNoCaret);
  doc.PushFlagOn(dsQuietMessageSounds);
  doc.PageFieldNumber = pageIndex + 1;
  doc.PageFieldSection = section;
  const TDocPosition caret = doc.Caret;
  doc.BeginOperation(nullptr);
  doc.PushPostActions();
  PageFieldServicesSlot.Get().UpdatePageFields(doc, range);
  doc.UpdateFieldPositions();
  doc.PopPostActions();
  doc.EndOperation();
  doc.PageFieldSection = nullptr;
  doc.Caret = caret;
  // The count must match the three PushFlagOn calls above.
  doc.PopFlags(3);
  doc.SetFlag(dsUpdatingPageFields, false);
}

// Returns the pixels by which the header or footer reaches past its margin into the text area. The
// container is cleared first, so an early return leaves no container and an extent of 0.
std::int32_t TPaginator::HeaderFooterExtent(TSection* section, int slot) {
  const bool isHeader = IsHeaderSlot(slot);
  (isHeader ? HeaderContainer : FooterContainer) = nullptr;
  // An empty slot shows the container of the nearest earlier section that has one.
  TSection* c = section;
  // The walk goes back through the paragraph before each section's first one. It stops at
  // paragraph 0, and the guard bounds it by the section count.
  for (std::int32_t guard = 0; c != nullptr && c->HeaderFooters[static_cast<std::size_t>(slot)] == nullptr && c->FirstPar > 0 &&
                               guard <= Doc.SectionCount();
       ++guard) {
    TSection* before = Doc.SectionOf(c->FirstPar - 1);
    if (before == c) break;
    c = before;
  }
  if (c == nullptr || Doc.Flag(dsNoHeadersFooters)) return 0;
  TField* container = c->HeaderFooters[static_cast<std::size_t>(slot)];
  if (!Known(container) || container->Kind != fkHeaderFooter) return 0;
  TDocRange range;
  Doc.GetFieldRange(*container, range);
  if (Doc.StoryOf(range.Start.Par) != stHeadersFooters) return 0;

  // The fields are updated before the layout, because a longer page number can change the lines
  // and so the measured height.
  UpdateHeaderFooterFieldsForPage(Doc, range, PageCount(), section);

  std::int32_t content = 0;
  LayOutHeaderFooterLines(Doc, *PageSetup, container, isHeader, &content);
  (isHeader ? HeaderContainer : FooterContainer) = container;
  const std::int64_t distance = Px(isHeader ? PageSetup->HeaderDistance : PageSetup->FooterDistance);
  const std::int64_t margin = Px(isHeader ? PageSetup->MarginTop : PageSetup->MarginBottom);
  // With a distance of 48, content of 60 and a margin of 96 pixels the text area loses 12. With
  // content of 40 the sum is -8, and nothing is lost.
  return Clamp32(std::max<std::int64_t>(0, distance + content - margin));
}

}  // namespace view
