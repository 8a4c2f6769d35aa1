/*
 * Keeps a list of the document's sections beside a text describing the highlighted one, and turns
 * clicks on that text's links into document operations. Fill is the single place where list and
 * text are written; it also stores the document in doc_ and the listed sections in items_, which
 * the other methods rely on. A choice made by the user goes the other way: it is written to the
 * document's PanelSection, then Refresh leads back to Fill, which finds the row again from
 * PanelSection. Link codes enter through RunLink, which picks the action by code range. While Fill
 * or ForgetItems changes the list, filling_ is set so that the list's own signals are not taken
 * for a user's choice.
 */
#include "dialogs/SectionPanel.h"

#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QResizeEvent>

#include <algorithm>
#include <string>

#include "dialogs/FootnoteDialog.h"
#include "dialogs/PageSettingsDialog.h"
#include "dialogs/SectPropBox.h"
#include "docmanager/SectionDescription.h"
#include "document/ApplyTo.h"
#include "document/Caret.h"
#include "docfiles/DocLoad.h"
#include "document/Dispatcher.h"
#include "document/FieldResults.h"
#include "document/Document.h"
#include "document/HeaderFooterEdit.h"
#include "document/InsertStream.h"
#include "document/NoteOperations.h"
#include "document/PostActions.h"
#include "document/SectionHeaders.h"
#include "document/Section.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/ui/Forms.h"
#include "foundation/ui/Menus.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "view/Page.h"
#include "view/Pagination.h"
#include "view/ui/DocPreviewForm.h"

namespace {

// Row height in pixels; resizeEvent rounds the list's height to a multiple of it.
constexpr int ItemHeight = 18;

// The page setup given to the section, as one undoable operation.
void ChangeSectionPageSettings(TDoc& doc, const TSection& section, const TPageSetup& setup) {
  // The range runs from the start of the section's first paragraph to the end of its last one. The
  // setup is handed over whole, so a caller changing one setting must start from a copy of the
  // section's current setup.
  TChangePageSettingsParams params;
  params.Changes = setup;
  params.Range.Start = TDocPosition{section.FirstPar, 0, 0, 0};
  params.Range.End = TDocPosition{section.LastPar, ParCharCount(doc, section.LastPar), 0, 0};
  doc.ExecuteOperation(ocChangePageSettings, &params);
}

// Some page of the completed pagination shows the container as its header or footer. While
// the pagination is not complete (the document's window completes it in the background), the
// container counts as shown: the page asks again at the next refresh.
bool ContainerOnSomePage(TDoc& doc, const TField& container) {
  // The answer true is the cautious one: with an unfinished pagination, a container whose page is
  // not laid out yet would otherwise be described as unused.
  if (view::Pages(doc).empty() || !view::IsPaginationComplete(doc)) return true;
  for (const auto& page : view::Pages(doc))
    if (page != nullptr && (page->HeaderContainer == &container || page->FooterContainer == &container)) return true;
  return false;
}

// The placeholders are filled strictly in order: header or footer, the same word again, then the
// section number counted from 1. Rewording the text must keep that order or change the argument
// list in ViewHeaderFooter.
constexpr const char* UnusedContainerMessage =
    "Currently, none of the document pages use this %s. Accordingly, it cannot be viewed or edited in the document "
    "window.\r\rTo view or edit this %s in the document window, please create the appropriate pages for Section "
    "%d, and try again. You might also need to adjust the settings at the bottom of the \"Section properties\" box.";

constexpr const char* PreviewQuestion = "\r\rWould you like to preview the contents of this %s in a separate window?";

// Here the section number comes first and the word header or footer second, the reverse of the
// other patterns with a number.
constexpr const char* FirstPageFirstMessage =
    "You need to activate \"Different header and footer on the first page of Section %d\" before a First Page %s "
    "can be created.\r\rWould you like Quorvell to activate this option for you?";
constexpr const char* OddEvenFirstMessage =
    "You need to activate \"All the document sections have different headers/footers on odd and even pages\" before "
    "specific headers or footers can be created for odd or even pages.\r\rWould you like Quorvell to activate this "
    "option for you?";
// Takes the word once and the section number twice.
constexpr const char* NoPageForContainerMessage =
    "This %s cannot be created because currently no page of the required type belongs to Section %d.\rPlease "
    "create the required page type for Section %d, and try again.";

bool IsFooterSlot(int slot) { return slot == hfEvenFooter || slot == hfFooter || slot == hfFirstFooter; }

// The first page of the completed pagination that shows the container; -1 when none.
std::int32_t FirstPageShowing(TDoc& doc, const TField& container) {
  // Pagination is finished first, so -1 really means that no page shows the container.
  // ContainerOnSomePage, which runs at each fill, does not force this work and accepts an
  // uncertain answer instead.
  CaretServices().CompletePagination(doc);
  // Containers are compared by address, and page entries may be null. The result is a 0-based page
  // index.
  const auto& pages = view::Pages(doc);
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (pages[i] != nullptr && (pages[i]->HeaderContainer == &container || pages[i]->FooterContainer == &container))
      return static_cast<std::int32_t>(i);
  return -1;
}

// The container shows no text: its paragraphs are empty.
bool ContainerIsEmpty(TDoc& doc, const TField& container) {
  // Characters with codes up to 32 count as nothing, so a paragraph of two spaces is still empty,
  // while a single "1" (code 49) ends the search with false. The second loop condition keeps the
  // index inside the document's paragraphs.
  for (std::int32_t par = container.Start.Par; par <= container.End.Par && par < doc.ParCount(); ++par) {
    WideString text;
    doc.GetParagraphDisplayText(par, text);
    for (const auto c : text)
      if (c > 32) return false;
  }
  return true;
}

}  // namespace

// Works by rearranging a copy: the first section is made to look like the requested one, so that
// the container can appear from the first pages on. The steps below change the copy and not the
// user's document.
bool PreviewSectionHeaderFooter(TDoc& doc, const TSection& section, int slot) {
  // The document as RTF in memory, loaded into a document of its own.
  auto copy = std::make_unique<TDoc>(true);
  // Set before the load, since the flag concerns questions asked during loading.
  copy->SetFlag(dsNoLoadQuestions, true);
  // The copy must have a section at the same index, because the container is looked up there by
  // position. With index 2, at least three sections are needed.
  if (!CopyThroughRtf(doc, *copy) || copy->SectionCount() <= section.SectionIndex) return false;
  // Its first section takes the section's formatting and the container, with the kind of page
  // that shows it.
  TSection& first = *copy->Sections[0];
  TSection& same = *copy->Sections[static_cast<std::size_t>(section.SectionIndex)];
  TField* container = same.HeaderFooters[static_cast<std::size_t>(slot)];
  // For the document's first section the container is already in place, and there is nothing to
  // move.
  if (&first != &same) {
    first.AssignFormatting(same);
    first.HeaderFooters[static_cast<std::size_t>(slot)] = container;
    // The container is moved, not duplicated: its old slot is emptied so that two sections do not
    // refer to the same field.
    same.HeaderFooters[static_cast<std::size_t>(slot)] = nullptr;
  }
  // A first-page or even-page container shows only when its kind of page is switched on, and the
  // section may have it switched off. That can be the very reason why no page of the real document
  // shows it.
  if (slot == hfFirstHeader || slot == hfFirstFooter) first.PageSetup.TitlePage = 1;
  if (slot == hfEvenHeader || slot == hfEvenFooter) first.PageSetup.FacingPages = 1;
  first.ChangeCount++;
  TDocRange whole;
  copy->GetMainTextRange(whole);
  TFieldTypeMask every;
  every.set();
  // Fields of all types in the main text are updated before the layout, so that the pages are
  // built from the updated results.
  UpdateFields(*copy, nullptr, &whole, every);
  copy->ViewMode = vmPrintLayout;
  if (copy->Zoom != 100) copy->SetZoom(100);
  // Pagination comes after the changes to formatting, view mode and zoom, as the preview is to
  // show pages laid out with them. The copy is owned by this function and is destroyed when it
  // returns.
  view::CompletePagination(*copy);
  ShowDocumentPreview(*copy);
  return true;
}

TSectionPanel::TSectionPanel(QWidget* parent) : TDocumentPanelPage(parent) {
  setFont(PanelPageFont(false));
  sectionsLabel_ = new QLabel(QStringLiteral("Sections:"), this);
  sectionsLabel_->setFont(PanelPageFont(true));
  list_ = new QListWidget(this);
  list_->setUniformItemSizes(true);
  list_->setProperty("commandTag", cmGoToPanelSectionStart);
  propertiesLabel_ = new QLabel(QStringLiteral("Section properties:"), this);
  propertiesLabel_->setFont(PanelPageFont(true));
  box_ = new TSectPropBox(this);
  // A click on a link and a double click on a hot area carry the same codes and share one handler.
  box_->LinkClicked = [this](std::int32_t code) { RunLink(code); };
  box_->HotAreaDoubleClicked = [this](std::int32_t code) { RunLink(code); };
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Rows set by Fill and rows lost in a clear also raise this signal. Without the check, a
    // refresh would overwrite PanelSection and start another refresh.
    if (filling_ || doc_ == nullptr) return;
    if (row >= 0 && row < static_cast<int>(items_.size())) doc_->PanelSection = items_[static_cast<std::size_t>(row)];
    Refresh();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    if (doc_ != nullptr) CommandManager().Execute(cmGoToPanelSectionStart);
  });
}

void TSectionPanel::resizeEvent(QResizeEvent* /*event*/) {
  const int w = width();
  const int h = height();
  sectionsLabel_->setGeometry(2, 0, w - 4, 16);
  // The list gets 40% of the height, at most 100 pixels, cut down to whole rows plus 4. A height
  // of 400 gives 160, limited to 100, then 5 rows of 18 plus 4, which is 94. A height of 30 gives
  // 12, no whole row, and the minimum of one row (18) applies.
  const int listHeight = std::max(ItemHeight, std::min(100, h * 40 / 100) / ItemHeight * ItemHeight + 4);
  list_->setGeometry(2, 17, w - 4, listHeight);
  const int labelTop = 17 + listHeight + 2;
  propertiesLabel_->setGeometry(2, labelTop, w - 4, 16);
  // At least 1, because the next line divides by it.
  const int lineHeight = std::max(1, box_->LineHeight());
  // The box is also sized in whole lines. With the height of 400 above, labelTop is 113 and 260
  // pixels remain; a line height of 14 gives 18 lines and a box of 18 * 14 + 8 = 260 pixels.
  const int visible = std::max(1, (h - labelTop - 27) / lineHeight);
  box_->SetVisibleLines(visible);
  box_->setGeometry(2, labelTop + 17, w - 4, visible * lineHeight + 8);
  box_->Arrange();
}

int TSectionPanel::HighlightedSection() const {
  // The row is checked against items_, that is, against the sections as they were at the last
  // fill.
  const int row = list_->currentRow();
  return doc_ != nullptr && row >= 0 && row < static_cast<int>(items_.size()) ? row : -1;
}

TSection* TSectionPanel::Highlighted() const {
  // The section is looked up by index in the document and not taken from items_, whose pointers
  // date from the last fill. The extra check against SectionCount covers a document that has lost
  // sections since then; callers must expect null.
  const int row = HighlightedSection();
  return row >= 0 && row < doc_->SectionCount() ? doc_->Sections[static_cast<std::size_t>(row)].get() : nullptr;
}

void TSectionPanel::ForgetItems() {
  // Clearing the list can signal a row change while doc_ is still set, hence the guard. Once doc_
  // is null, the link and highlight methods do nothing until the next Fill.
  filling_ = true;
  items_.clear();
  list_->clear();
  filling_ = false;
  doc_ = nullptr;
}

// The remembered section when it is still there; else the one section of the header or
// footer being edited, of the selection or of the caret; -1 when that is not exactly one.
std::int32_t TSectionPanel::FindHighlight(TDoc& doc) const {
  // The remembered pointer is only compared, not followed, so a section that no longer exists is
  // simply not found and the search goes on below.
  if (doc.PanelSection != nullptr)
    for (std::int32_t i = 0; i < doc.SectionCount(); ++i)
      if (doc.Sections[static_cast<std::size_t>(i)].get() == doc.PanelSection) return i;
  std::vector<TSection*> sections;
  // The order matters: an edited header or footer is assigned to a section through its page, and
  // only without one do the selection and then the caret decide.
  if (doc.EditedHeaderFooter != nullptr) {
    if (TSection* s = ReformatServices().SectionOfPage(doc, doc.EditedPage)) sections.push_back(s);
  } else if (doc.HasSelection()) {
    sections = doc.GetSectionsOfFragment(doc.Selection);
  } else if (TSection* s = doc.SectionOf(doc.Caret.Par)) {
    sections.push_back(s);
  }
  // A selection reaching over two sections yields two entries and therefore -1, no highlight.
  return sections.size() == 1 ? sections.front()->SectionIndex : -1;
}

void TSectionPanel::Fill(TSidePanelRefresh& refresh) {
  TDoc& doc = *refresh.Doc;
  // Brought up to date first, because FindHighlight may return a section's stored SectionIndex as
  // the list row.
  doc.UpdateSectionIndex();
  const std::int32_t count = doc.SectionCount();
  // The list is rebuilt only when needed. An equal count is not enough to keep it: deleting one
  // section and adding another leaves the number unchanged, so the loop below also compares the
  // pointers one by one.
  bool rebuild = refresh.SectionsChanged || &doc != doc_ || static_cast<std::int32_t>(items_.size()) != count;
  for (std::int32_t i = 0; !rebuild && i < count; ++i)
    rebuild = items_[static_cast<std::size_t>(i)] != doc.Sections[static_cast<std::size_t>(i)].get();
  doc_ = &doc;
  const std::int32_t highlight = FindHighlight(doc);
  // Covers both the rebuild and the row change below, which would otherwise be handled as a choice
  // of the user.
  filling_ = true;
  if (rebuild) {
    list_->setUpdatesEnabled(false);
    list_->clear();
    items_.clear();
    items_.reserve(static_cast<std::size_t>(count));
    QStringList names;
    names.reserve(count);
    for (std::int32_t i = 0; i < count; ++i) {
      items_.push_back(doc.Sections[static_cast<std::size_t>(i)].get());
      names.push_back(QStringLiteral("Section %1").arg(i + 1));
    }
    list_->addItems(names);
    for (int i = 0; i < list_->count(); ++i) list_->item(i)->setSizeHint(QSize(0, ItemHeight));
    list_->setUpdatesEnabled(true);
    // Marks the change as handled in the caller's structure.
    refresh.SectionsChanged = false;
  }
  // A highlight of -1 leaves the list without a current row.
  if (list_->currentRow() != highlight) list_->setCurrentRow(highlight);
  if (highlight >= 0) list_->scrollToItem(list_->item(highlight));
  filling_ = false;

  if (highlight < 0) {
    box_->SetText(NoSectionSelectedText, palette().color(QPalette::Disabled, QPalette::Text));
    return;
  }
  TSectionDescriptionOptions options;
  // One bit per part of the description; RunLink flips these bits when a part is opened or closed.
  options.ExpandedParts = Options()->Internal.SectMan_PropCategories;
  options.ContainerShown = [&doc](const TField& container) { return ContainerOnSomePage(doc, container); };
  AnsiString text;
  BuildSectionDescription(doc, highlight, text, options);
  box_->SetText(text, palette().color(QPalette::WindowText));
}

void TSectionPanel::HighlightSection(int index) {
  if (doc_ == nullptr || index < 0 || index >= doc_->SectionCount()) return;
  // The row is not set here. Fill moves it, as FindHighlight prefers the remembered section to the
  // caret.
  doc_->PanelSection = doc_->Sections[static_cast<std::size_t>(index)].get();
  Refresh();
}

void TSectionPanel::ToggleSetupFlag(std::int32_t code) {
  TSection* section = Highlighted();
  if (section == nullptr) return;
  doc_->PanelSection = section;
  CommandManager().Execute(cmGoToPanelSection);
  // Works on a copy, so that the section itself changes only through the undoable operation at the
  // end.
  TPageSetup setup = section->PageSetup;
  // A reference into the copy. The last branch takes whatever code is left, so callers may pass
  // only the four check box codes.
  std::uint8_t& flag = code == slMirrorMargins      ? setup.MirrorMargins
                       : code == slSuppressEndnotes ? setup.NoEndnotesHere
                       : code == slDifferentFirstPage ? setup.TitlePage
                                                      : setup.FacingPages;
  // A nonzero value of whatever size counts as on and becomes 0.
  flag = flag != 0 ? 0 : 1;
  ChangeSectionPageSettings(*doc_, *section, setup);
}

void TSectionPanel::RunPageSettings(bool paper) {
  TSection* section = Highlighted();
  if (section == nullptr) return;
  doc_->PanelSection = section;
  CommandManager().Execute(cmGoToPanelSection);
  // The dialog starts from the section's current setup, and its result is applied only after OK;
  // otherwise the section stays as it was.
  TPageFormatForm form(nullptr, *doc_, section->PageSetup, psOnlyThisSection);
  form.Pages->setCurrentIndex(paper ? 1 : 0);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return;
  ChangeSectionPageSettings(*doc_, *section, form.Setup);
}

void TSectionPanel::ShowBreakMenu(bool before) {
  TSection* section = Highlighted();
  if (section == nullptr) return;
  TDoc& doc = *doc_;
  if (doc.EditedHeaderFooter != nullptr) CommandManager().Execute(cmHeaderAndFooter);
  doc.PanelSection = section;
  // The break before a section belongs to the end of the previous section. For a section of
  // paragraphs 5 to 9, that is paragraph 4, and the break after it is in paragraph 9. The
  // document's first section has no break before it: the result is -1 and no menu appears.
  const std::int32_t par = before ? section->FirstPar - 1 : section->LastPar;
  if (par < 0) return;
  // Puts the caret before the paragraph's last character, or at 0 in an empty paragraph, so that
  // the menu's commands act at the break.
  doc.SetCaret(par, std::max(0, ParCharCount(doc, par) - 1), 0, 0);
  // Set again after the caret move, so that the next refresh highlights this section whatever the
  // steps above left there.
  doc.PanelSection = section;
  QMenu menu(this);
  LoadMenuResource(&menu, "SECTBREAK", true);
  // Command states are asked for now that the caret is at the break, not before.
  for (QAction* action : menu.actions()) action->setEnabled(CommandManager().IsEnabled(CommandOf(action)));
  QAction* chosen = menu.exec(QCursor::pos());
  if (chosen != nullptr) CommandManager().Execute(CommandOf(chosen));
}

void TSectionPanel::ViewHeaderFooter(int slot) {
  TSection* section = Highlighted();
  TField* container = section != nullptr ? section->HeaderFooters[static_cast<std::size_t>(slot)] : nullptr;
  if (container == nullptr) return;
  TDoc& doc = *doc_;
  if (doc.EditedHeaderFooter == container) {
    // Already edited: brought into view.
    CaretServices().ScrollCaretIntoView(doc, 1);
    return;
  }
  // The command is run only while a header or footer is being edited, to leave that one before
  // another is opened.
  if (doc.EditedHeaderFooter != nullptr) CommandManager().Execute(cmHeaderAndFooter);
  const std::int32_t page = FirstPageShowing(doc, *container);
  if (page >= 0) {
    EditHeaderFooterOfPage(doc, container, page);
  } else {
    const char* what = IsFooterSlot(slot) ? "footer" : "header";
    const AnsiString text =
        FormatPatternText(UnusedContainerMessage, {what, what, std::to_string(section->SectionIndex + 1)});
    // A preview is offered only if there is text to see; an empty container gets just the
    // explanation.
    if (ContainerIsEmpty(doc, *container)) {
      ShowMessageBox(text, mkInformation, mbsOK);
    } else if (ShowOptionalMessage(text + FormatPatternText(PreviewQuestion, {what}), mkConfirmation, 44) == mrYes) {
      PreviewSectionHeaderFooter(doc, *section, slot);
    }
  }
  doc.PanelSection = section;
}

void TSectionPanel::RunHeaderFooterLink(int slot, int action) {
  TSection* section = Highlighted();
  if (section == nullptr) return;
  TDoc& doc = *doc_;
  // Headers and footers are seen and edited on the pages.
  if (doc.ViewMode != vmPrintLayout) doc.SetViewMode(vmPrintLayout);
  if (action == hlViewEdit) {
    ViewHeaderFooter(slot);
    return;
  }
  const std::string number = std::to_string(section->SectionIndex + 1);
  const char* what = IsFooterSlot(slot) ? "footer" : "header";
  if (action == hlDelete) {
    // Editing ends before the deletion, since the edited container may be the one about to go.
    if (doc.EditedHeaderFooter != nullptr) CommandManager().Execute(cmHeaderAndFooter);
    DeleteSectionHeaderFooter(doc, *section, slot);
    doc.PanelSection = section;
    return;
  }
  if (action == hlCreate) {
    // A slot for first or even pages needs its kind of page switched on. ToggleSetupFlag flips the
    // flag, so it must be called only when the flag is 0; otherwise it would switch the option
    // off. A refusal ends the action with nothing created. The check is skipped for hlCreateOwn.
    if ((slot == hfFirstHeader || slot == hfFirstFooter) && section->PageSetup.TitlePage == 0) {
      if (ShowMessageBox(FormatPatternText(FirstPageFirstMessage, {number, what}), mkConfirmation, mbsYesNo) != mrYes)
        return;
      ToggleSetupFlag(slDifferentFirstPage);
    } else if ((slot == hfEvenHeader || slot == hfEvenFooter) && section->PageSetup.FacingPages == 0) {
      if (ShowMessageBox(OddEvenFirstMessage, mkConfirmation, mbsYesNo) != mrYes) return;
      ToggleSetupFlag(slDifferentOddEven);
    }
  }
  if (doc.EditedHeaderFooter != nullptr) CommandManager().Execute(cmHeaderAndFooter);
  TField* made = CreateSectionHeaderFooter(doc, *section, slot, action == hlCreateOwn);
  doc.PanelSection = section;
  if (made == nullptr) return;
  // Searched after the creation, because FirstPageShowing compares pages with the new container
  // itself.
  const std::int32_t page = FirstPageShowing(doc, *made);
  if (page >= 0) {
    EditHeaderFooterOfPage(doc, made, page);
  } else if (action == hlCreate) {
    // A container no page shows would only be found again in the properties box.
    doc.Undo(true);
    // The redo entry is dropped as well, so that the container just taken back cannot return
    // through Redo. Only hlCreate takes this path; a container made by hlCreateOwn stays even if
    // no page shows it.
    doc.ClearRedoHistory();
    ShowMessageBox(FormatPatternText(NoPageForContainerMessage, {what, number, number}), mkInformation, mbsOK);
  }
}

void TSectionPanel::RunLink(std::int32_t code) {
  if (doc_ == nullptr) return;
  // Codes are told apart by range: the lowest ones open or close a part of the description, those
  // from slSection up name a section, and the rest are actions on the highlighted section.
  if (code >= 0 && code < DescriptionParts) {
    std::uint8_t& parts = Options()->Internal.SectMan_PropCategories;
    // Exclusive or flips one bit and keeps the others: code 2 has the mask 4, so 5 (parts 0 and 2
    // open) becomes 1 (part 0 open). The byte has room for codes 0 to 7.
    parts = static_cast<std::uint8_t>(parts ^ (1 << code));
  } else if (code >= slSection) {
    HighlightSection(code - slSection);
    // HighlightSection has already refreshed the page.
    return;
  } else if (Highlighted() == nullptr) {
    return;
  } else {
    doc_->PanelSection = Highlighted();
    switch (code) {
      case slBreakBefore:
      case slBreakAfter: ShowBreakMenu(code == slBreakBefore); break;
      case slColumns: {
        TCommandManager& manager = CommandManager();
        manager.Execute(cmGoToPanelSection);
        // The flags are shared by all commands, so the bit is set for this one call and the
        // previous value is put back.
        const std::uint32_t flags = manager.Flags;
        manager.Flags |= 0x1000;  // the dialog applies to the section
        manager.Execute(cmColumns);
        manager.Flags = flags;
        break;
      }
      case slPaper:
      case slMargins: RunPageSettings(code == slPaper); break;
      case slPageNumbering:
        CommandManager().Execute(cmGoToPanelSection);
        CommandManager().Execute(cmPageNumberingFormat);
        break;
      case slFootnotes:
      case slEndnotes: EditNoteOptions(code == slEndnotes ? 2 : 1); break;
      case slMirrorMargins:
      case slSuppressEndnotes:
      case slDifferentFirstPage:
      case slDifferentOddEven: ToggleSetupFlag(code); break;
      default:
        // Slot and action are packed into one code, four actions to a slot: an offset of 9 from
        // slHeaderFooter is slot 2, action 1. New link codes must stay out of this range.
        if (code >= slHeaderFooter && code < slDifferentFirstPage) {
          RunHeaderFooterLink((code - slHeaderFooter) / 4, (code - slHeaderFooter) % 4);
          break;
        }
        // An unknown code has changed nothing, so no refresh follows.
        return;
    }
  }
  Refresh();
}

// The Footnote & Endnote dialog (options only) on the highlighted section's note options and the
// document's note-mark formats; on OK the options go to that section, the caret moving to its
// start first when there is a selection or the caret lies outside it.
void TSectionPanel::EditNoteOptions(std::uint8_t kind) {
  TSection* section = Highlighted();
  if (section == nullptr) return;
  // The dialog edits this copy of the section's options; a cancel leaves the section as it was.
  TNoteSettings settings;
  settings.Footnotes = section->Footnotes;
  settings.Endnotes = section->Endnotes;
  TInsertNote_Options note = NoteWithDocumentMarks(*doc_, kind);
  std::uint8_t applyTo = atThisSection;
  // The value returned in applyTo is not used: the options go to this section in any case.
  if (ExecuteFootnoteDialog(doc_, settings.Footnotes, settings.Endnotes, true, note, applyTo) == fnCancel) return;
  // The mark formats come back in note, not in settings, and have to be carried over before the
  // options are applied.
  settings.FootnoteMarkFormat = note.FootnoteMarkFormat;
  settings.EndnoteMarkFormat = note.EndnoteMarkFormat;
  if (doc_->HasSelection() || doc_->Caret.Par < section->FirstPar || doc_->Caret.Par > section->LastPar)
    doc_->SetCaret(section->FirstPar, 0, 0, 0);
  // The section is not passed as an argument, which is why the caret had to be placed inside it
  // first.
  ApplyToSections(*doc_, atThisSection, nullptr, &settings, nullptr, nullptr, skNotes);
}

std::unique_ptr<TSidePanelPage> MakeSectionsPage(QWidget* parent) { return std::make_unique<TSectionPanel>(parent); }
