// Header and footer editing: entering (the first section's missing containers in one
// operation), leaving, following the page, and page numbers in every header or footer.
#include <gtest/gtest.h>

#include <vector>

#include "document/DocView.h"
#include "document/FieldResults.h"
#include "document/Fields.h"
#include "document/HeaderFooterEdit.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "document/PostActions.h"
#include "foundation/Styles.h"
#include "resources/CommandIds.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using namespace editingtest;
using testsupport::ContentBuilder;

// Three pages, all of the first section.
struct Pages : IReformatServices {
  std::int32_t Count = 3;
  std::vector<std::pair<std::int32_t, TField*>> LaidOut;
  std::vector<std::int32_t> Removed;
  TDoc* Doc = nullptr;
  std::int32_t PageCount(TDoc&) override { return Count; }
  TSection* SectionOfPage(TDoc& doc, std::int32_t page) override {
    return page >= 0 && page < Count && !doc.Sections.empty() ? doc.Sections.front().get() : nullptr;
  }
  std::int32_t PageOfParagraph(TDoc&, std::int32_t) override { return 0; }
  void LayOutHeaderFooter(TDoc&, std::int32_t page, TField* container) override { LaidOut.emplace_back(page, container); }
  void RemoveEditedHeaderFooterLines(TDoc&, std::int32_t page) override { Removed.push_back(page); }
};

struct Window : IDocWindowServices {
  std::int32_t Page = 1;
  std::int32_t CaretPage(TDoc&) override { return Page; }
};

struct Shell : IHeaderFooterServices {
  bool Answer = true;
  TPageNumberSettings Settings;
  std::vector<int> Commands;
  bool AskPageNumberSettings(TDoc&, TPageNumberSettings& settings) override {
    settings = Settings;
    return Answer;
  }
  void RunCommand(TDoc&, int command) override { Commands.push_back(command); }
};

class HeaderFooters : public EditingTest {
 protected:
  HeaderFooters()
      : pagesScope_(ReformatServicesSlot, pages), windowScope_(DocWindowServicesSlot, window),
        shellScope_(HeaderFooterServicesSlot, shell), boxScope_(platform::MessageDialogPresenterSlot, boxes),
        fieldScope_(OperationServicesSlot, FieldOperationServices()) {
    doc = NewDoc({"first page text", "more", "last"});
    doc->Styles = MakeOwned(new TStyleList(doc.get()));
    doc->Styles->AddNew().Name = "Normal";
    IdentifyBuiltInStyles(*doc->Styles);
    doc->Caret = TDocPosition{1, 2, 0, 0};
  }
  TSection& First() { return *doc->Sections.front(); }
  std::int32_t HeaderPars() { return doc->StoryCounts[stHeadersFooters]; }

  Pages pages;
  Window window;
  Shell shell;
  testsupport::TRecordingPresenter boxes;
  std::unique_ptr<TDoc> doc;

 private:
  platform::TScopedService<IReformatServices> pagesScope_;
  platform::TScopedService<IDocWindowServices> windowScope_;
  platform::TScopedService<IHeaderFooterServices> shellScope_;
  platform::TScopedService<platform::IMessageDialogPresenter> boxScope_;
  platform::TScopedService<IOperationServices> fieldScope_;
};

TEST_F(HeaderFooters, EnteringMakesTheMissingContainersInOneOperation) {
  // A bookmark in the main text, field positions current: entering rescans only the headers
  // and footers, and the bookmark keeps its place.
  TField* mark = testsupport::AddTestField(*doc, fkBookmark, 0, "here");
  const std::int32_t h = doc->FieldHandles.HandleOf(mark);
  doc->Par(2)->SetContent(ContentBuilder().Text("la").Tag(tcExtentStart, h).Text("st").Tag(tcExtentEnd, h).ParEnd().bytes);
  doc->SetFlag(dsFieldPositionsStale, true);
  doc->UpdateFieldPositions();
  const auto before = Snapshot(*doc);
  EXPECT_TRUE(ToggleHeaderFooterEditing(*doc, nullptr, 1, nullptr));
  EXPECT_EQ(doc->UndoIndex, 0);
  EXPECT_EQ(doc->HistoryOperation(0)->UndoName, 53);
  EXPECT_EQ(HeaderPars(), 6);
  for (TField* f : First().HeaderFooters) {
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Kind, fkHeaderFooter);
  }
  // Each container's paragraph has the style of its slot.
  const std::int32_t header = doc->Styles->IndexOfBuiltIn(bsHeader), footer = doc->Styles->IndexOfBuiltIn(bsFooter);
  ASSERT_GE(header, 0);
  ASSERT_GE(footer, 0);
  for (int slot = 0; slot < HeaderFooterSlots; ++slot) {
    TDocRange r;
    doc->GetFieldRange(*First().HeaderFooters[static_cast<std::size_t>(slot)], r);
    EXPECT_EQ(doc->StoryOf(r.Start.Par), stHeadersFooters);
    EXPECT_EQ(doc->Par(r.Start.Par)->Format.ParStyle, IsHeaderSlotIndex(slot) ? header : footer) << slot;
  }
  // The positions are those a full rescan finds.
  std::vector<std::pair<TDocPosition, TDocPosition>> kept;
  for (const auto& f : doc->Fields) kept.emplace_back(f->Start, f->End);
  doc->SetFlag(dsFieldPositionsStale, true);
  doc->UpdateFieldPositions();
  for (std::size_t i = 0; i < doc->Fields.size(); ++i) {
    EXPECT_EQ(doc->Fields[i]->Start.Par, kept[i].first.Par) << i;
    EXPECT_EQ(doc->Fields[i]->Start.Offset, kept[i].first.Offset) << i;
    EXPECT_EQ(doc->Fields[i]->End.Par, kept[i].second.Par) << i;
    EXPECT_EQ(doc->Fields[i]->End.Offset, kept[i].second.Offset) << i;
  }
  TDocRange bookmark;
  doc->GetFieldRange(*mark, bookmark);
  EXPECT_EQ(bookmark.Start.Par, 2);
  EXPECT_EQ(bookmark.Start.Offset, 2);
  // The header of the caret's page is edited, the caret in it; the print layout was asked for.
  EXPECT_EQ(doc->EditedHeaderFooter, First().HeaderFooters[hfHeader]);
  EXPECT_EQ(doc->EditedPage, 1);
  EXPECT_EQ(doc->StoryOf(doc->Caret.Par), stHeadersFooters);
  ASSERT_FALSE(pages.LaidOut.empty());
  EXPECT_EQ(pages.LaidOut.back(), std::make_pair(1, First().HeaderFooters[hfHeader]));
  EXPECT_EQ(shell.Commands, std::vector<int>{cmPrintPreview});

  // Leaving without a caret: back where the caret was.
  EXPECT_FALSE(ToggleHeaderFooterEditing(*doc, nullptr, 1, nullptr));
  EXPECT_EQ(doc->EditedHeaderFooter, nullptr);
  EXPECT_EQ(doc->Caret.Par, 1);
  EXPECT_EQ(doc->Caret.Offset, 2);
  EXPECT_EQ(pages.Removed.back(), 1);

  // All six exist: entering again makes no operation.
  EXPECT_FALSE(ToggleHeaderFooterEditing(*doc, First().HeaderFooters[hfFooter], 2, nullptr));
  EXPECT_EQ(doc->UndoIndex, 0);
  EXPECT_EQ(doc->EditedHeaderFooter, First().HeaderFooters[hfFooter]);
  const TDocPosition elsewhere{2, 1, 0, 0};
  ToggleHeaderFooterEditing(*doc, nullptr, 2, &elsewhere);
  EXPECT_EQ(doc->Caret.Par, 2);
  EXPECT_EQ(doc->Caret.Offset, 1);

  doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), before);
  EXPECT_EQ(First().HeaderFooters[hfHeader], nullptr);
}

TEST_F(HeaderFooters, RefreshEndsEditingWhenThePageIsGone) {
  window.Page = 2;
  ToggleHeaderFooterEditing(*doc, nullptr, 2, nullptr);
  TField* edited = doc->EditedHeaderFooter;
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(doc->EditedPage, 2);
  RefreshEditedHeaderFooter(*doc);
  EXPECT_EQ(doc->EditedHeaderFooter, edited);
  pages.Count = 2;  // page 2 no longer exists
  RefreshEditedHeaderFooter(*doc);
  EXPECT_EQ(doc->EditedHeaderFooter, nullptr);
}

// A header holding only a PAGE field counts as empty; a PAGE field followed by text does not.
TEST_F(HeaderFooters, PageNumbersNeedEmptyHeadersOrFooters) {
  ToggleHeaderFooterEditing(*doc, nullptr, 0, nullptr);
  ToggleHeaderFooterEditing(*doc, nullptr, 0, nullptr);
  TField* footer = First().HeaderFooters[hfFooter];
  TDocRange r;
  doc->GetFieldRange(*footer, r);
  TField* page = testsupport::AddTestField(*doc, fkField, ftPage, "PAGE");
  const std::int32_t hf = doc->FieldHandles.HandleOf(footer), hp = doc->FieldHandles.HandleOf(page);
  for (const bool withText : {false, true}) {
    ContentBuilder b;
    b.Tag(tcExtentStart, hf).Tag(tcExtentStart, hp).Text("7").Tag(tcExtentEnd, hp);
    if (withText) b.Text(" of many");
    b.ParEnd().Tag(tcExtentEnd, hf);
    doc->Par(r.Start.Par)->SetContent(b.bytes);
    doc->SetFlag(dsFieldPositionsStale, true);
    const std::int32_t undo = doc->UndoIndex;
    boxes.Texts.clear();
    shell.Settings.Position = 1;
    InsertPageNumbers(*doc);
    if (withText) {
      ASSERT_EQ(boxes.Texts.size(), 1u);
      EXPECT_EQ(boxes.Texts[0], NonEmptyHeadersMessage);
      EXPECT_EQ(doc->UndoIndex, undo);
    } else {
      EXPECT_TRUE(boxes.Texts.empty());
      EXPECT_GT(doc->UndoIndex, undo);
      doc->Undo(true);
      EXPECT_EQ(doc->UndoIndex, undo);
    }
  }
}

// Inside footers: left on odd pages (slot 3), right on even pages (slot 2), the odd/even
// option on; one undo takes back the containers, the page setup and the numbers.
TEST_F(HeaderFooters, PageNumbersInsideFootersAreUndoneTogether) {
  const auto before = Snapshot(*doc);
  shell.Settings.Position = 1;
  shell.Settings.Alignment = 3;
  shell.Settings.ShowOnFirstPage = false;
  InsertPageNumbers(*doc);
  ASSERT_NE(doc->EditedHeaderFooter, nullptr);
  EXPECT_EQ(First().PageSetup.FacingPages, 1);
  EXPECT_EQ(First().PageSetup.TitlePage, 1);
  auto numberOf = [&](int slot) {
    TDocRange r;
    doc->GetFieldRange(*First().HeaderFooters[static_cast<std::size_t>(slot)], r);
    TDocRange f;
    const TField* field = doc->UpdateFieldPositions().FindFieldAt(TDocPosition{r.Start.Par, 0, 0, 0}, &f,
                                                                   TFieldTypeSet{}, ftPage, fkField);
    return std::make_pair(field != nullptr, doc->Par(r.Start.Par)->Format.Alignment);
  };
  EXPECT_EQ(numberOf(hfFooter), std::make_pair(true, 0));
  EXPECT_EQ(numberOf(hfEvenFooter), std::make_pair(true, 2));
  EXPECT_FALSE(numberOf(hfFirstFooter).first);
  EXPECT_FALSE(numberOf(hfHeader).first);
  // The edited container is a footer now.
  EXPECT_EQ(doc->EditedHeaderFooter, HeaderFooterServices().ContainerOnPage(*doc, doc->EditedPage, false));
  ToggleHeaderFooterEditing(*doc, nullptr, 0, nullptr);
  doc->Undo(true);
  EXPECT_FALSE(doc->CanUndo());
  EXPECT_EQ(Snapshot(*doc), before);
  EXPECT_EQ(First().PageSetup.FacingPages, 0);

  shell.Answer = false;  // cancelled: nothing
  InsertPageNumbers(*doc);
  EXPECT_FALSE(doc->CanUndo());
}

// A footer shows the number of the page it was laid out for: undo and redo of an edit in it
// put back the texts its fields showed when the edit was made, not what another page left.
TEST_F(HeaderFooters, UndoPutsBackTheTextsOfFooterFields) {
  shell.Settings.Position = 1;
  InsertPageNumbers(*doc);
  ASSERT_NE(doc->EditedHeaderFooter, nullptr);
  TDocRange footer;
  doc->GetFieldRange(*doc->EditedHeaderFooter, footer);
  TField* page = nullptr;
  for (const auto& f : doc->UpdateFieldPositions().Fields)
    if (f->Kind == fkField && f->FieldType == ftPage && !PositionBefore(f->Start, footer.Start) &&
        !PositionBefore(footer.End, f->End))
      page = f.get();
  ASSERT_NE(page, nullptr);
  auto shown = [&] {
    WideString text;
    doc->UpdateFieldPositions();
    doc->GetParagraphRangeWideText(TDocRange{page->Start, page->End}, false, text);
    return text;
  };
  const WideString before = shown();
  Caret(*doc, footer.Start.Par, 0);
  Type(*doc, "x");
  // Laid out for another page: the field shows another number, an unrecorded change.
  auto showOtherPage = [&] {
    page->Result = u"9";
    TFieldTypeMask types;
    types.set(ftPage);
    TFlagScope keep(*doc, dsKeepStoredResults, true);
    doc->UpdateFieldPositions().GetFieldRange(*doc->EditedHeaderFooter, footer);
    doc->BeginOperation(nullptr);
    UpdateFields(*doc, nullptr, &footer, types);
    doc->EndOperation();
    ASSERT_EQ(shown(), u"9");
  };
  showOtherPage();
  doc->Undo(true);
  EXPECT_EQ(shown(), before);
  EXPECT_FALSE(doc->Flag(dsKeepStoredResults));
  showOtherPage();
  doc->Redo();
  EXPECT_EQ(shown(), before);
  WideString typed;
  doc->GetParagraphRangeWideText(TDocRange{TDocPosition{footer.Start.Par, 0, 0, 0}, TDocPosition{footer.Start.Par, 1, 0, 0}},
                                 false, typed);
  EXPECT_EQ(typed, u"x");
}

// Damaged settings: a zero-size page, duplicated and missing containers, many sections.
TEST_F(HeaderFooters, DamagedSectionsNeverCrash) {
  First().PageSetup.PageWidth = First().PageSetup.PageHeight = 0;
  ToggleHeaderFooterEditing(*doc, nullptr, 0, nullptr);
  TField* shared = First().HeaderFooters[hfHeader];
  First().HeaderFooters[hfEvenHeader] = shared;
  First().HeaderFooters[hfFirstHeader] = nullptr;
  ToggleHeaderFooterEditing(*doc, nullptr, 0, nullptr);
  ToggleHeaderFooterEditing(*doc, shared, 7, nullptr);  // a page that does not exist yet
  RefreshEditedHeaderFooter(*doc);
  ToggleHeaderFooterEditing(*doc, nullptr, 0, nullptr);
  for (int i = 0; i < 10000; ++i) doc->AddSection(std::make_unique<TSection>(doc.get()));
  shell.Settings.Position = 0;
  InsertPageNumbers(*doc);
  ToggleHeaderFooterEditing(*doc, nullptr, 0, nullptr);
  doc->UndoAll();
  EXPECT_GE(doc->ParCount(), 3);
}

}  // namespace
