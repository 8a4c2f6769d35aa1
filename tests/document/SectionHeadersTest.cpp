// "Same as Previous" on the header being edited: a section that shows the previous section's
// header gets a copy of its own, and one that has its own loses it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Dispatcher.h"
#include "document/DocView.h"
#include "document/Fields.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "document/PostActions.h"
#include "document/SectionHeaders.h"
#include "document/SectionOperations.h"
#include "foundation/PNG.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using namespace editingtest;
using testsupport::ContentBuilder;

// Page n shows section n.
struct SectionPages : IReformatServices {
  std::int32_t PageCount(TDoc& doc) override { return doc.SectionCount(); }
  TSection* SectionOfPage(TDoc& doc, std::int32_t page) override {
    return page >= 0 && page < doc.SectionCount() ? doc.Sections[static_cast<std::size_t>(page)].get() : nullptr;
  }
};

// The caret stands on the second page.
struct SecondPage : IDocWindowServices {
  std::int32_t CaretPage(TDoc&) override { return 1; }
};

class SameAsPrevious : public EditingTest {
 protected:
  SameAsPrevious()
      : pagesScope_(ReformatServicesSlot, pages_), windowScope_(DocWindowServicesSlot, window_),
        fieldScope_(OperationServicesSlot, FieldOperationServices()) {}

  SectionPages pages_;
  SecondPage window_;
  platform::TScopedService<IReformatServices> pagesScope_;
  platform::TScopedService<IDocWindowServices> windowScope_;
  platform::TScopedService<IOperationServices> fieldScope_;
};

// The text of the story's paragraphs, fields shown as <type ...>.
std::vector<std::string> StoryText(TDoc& doc, int story) {
  std::vector<std::string> out;
  for (std::int32_t p = doc.StoryStart(story); p <= doc.StoryEnd(story); ++p) {
    std::string text;
    for (TContentCursor c(doc.Par(p)->Content); !c.AtEnd(); c.Next()) {
      if (c.IsText()) {
        text.append(reinterpret_cast<const char*>(c.RunData()), static_cast<std::size_t>(c.RunLength()));
      } else if (c.IsExtentTag()) {
        const TField* f = doc.FieldHandles.Resolve(c.Value());
        const bool container = f != nullptr && f->Kind == fkHeaderFooter;
        text += c.Code() == tcExtentStart ? (container ? "[" : "<" + std::string(f != nullptr ? f->Instruction : "?"))
                                          : (container ? "]" : ">");
      }
    }
    out.push_back(text);
  }
  return out;
}

TEST_F(SameAsPrevious, SwitchesBetweenACopyAndThePreviousSectionsHeader) {
  auto doc = DocWithSections({{"one"}, {"two"}});
  TField* header = testsupport::AddTestField(*doc, fkHeaderFooter);
  TField* page = testsupport::AddTestField(*doc, fkField, ftPage, "PAGE");
  const std::int32_t h = doc->FieldHandles.HandleOf(header), f = doc->FieldHandles.HandleOf(page);
  doc->AppendNewPar(stHeadersFooters)->SetContent(ContentBuilder().Tag(tcExtentStart, h).Text("Head").ParEnd().bytes);
  doc->AppendNewPar(stHeadersFooters)
      ->SetContent(ContentBuilder().Text("Page ").Tag(tcExtentStart, f).Text("1").Tag(tcExtentEnd, f).ParEnd().Tag(tcExtentEnd, h).bytes);
  doc->SetFlag(dsFieldPositionsStale, true);
  doc->UpdateFieldPositions();
  doc->Sections[0]->HeaderFooters[hfHeader] = header;
  doc->EditedHeaderFooter = header;
  doc->EditedPage = 1;
  doc->Caret = TDocPosition{doc->StoryStart(stHeadersFooters), 2, 0, 0};
  const auto before = Snapshot(*doc);
  const std::vector<std::string> shared{"[Head", "Page <PAGE1>]"};
  ASSERT_EQ(StoryText(*doc, stHeadersFooters), shared);

  // Section 2 showed section 1's header: it gets a copy with a field of its own.
  doc->ExecuteOperation(ocSameAsPrevious, nullptr);
  TField* own = doc->Sections[1]->HeaderFooters[hfHeader];
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, header);
  EXPECT_EQ(doc->Sections[0]->HeaderFooters[hfHeader], header);
  EXPECT_EQ(doc->EditedHeaderFooter, own);
  EXPECT_EQ(StoryText(*doc, stHeadersFooters), (std::vector<std::string>{"[Head", "Page <PAGE1>]", "[Head", "Page <PAGE1>]"}));
  EXPECT_EQ(doc->Fields.size(), 4u);
  TDocRange range;
  doc->GetFieldRange(*own, range);
  EXPECT_EQ(doc->Caret.Par, range.Start.Par);
  EXPECT_EQ(doc->Caret.Offset, 0);
  ASSERT_EQ(doc->UndoIndex, 0);
  EXPECT_EQ(std::string(UndoNameText(doc->HistoryOperation(0)->UndoName)), "Same as Previous");

  // And back: its own header goes (an empty paragraph ends the story in its place), section
  // 1's is edited again.
  doc->ExecuteOperation(ocSameAsPrevious, nullptr);
  EXPECT_EQ(doc->Sections[1]->HeaderFooters[hfHeader], nullptr);
  EXPECT_EQ(doc->EditedHeaderFooter, header);
  EXPECT_EQ(StoryText(*doc, stHeadersFooters), (std::vector<std::string>{"[Head", "Page <PAGE1>]", ""}));
  EXPECT_EQ(doc->Fields.size(), 2u);
  EXPECT_EQ(doc->UndoIndex, 1);

  doc->Undo(true);
  EXPECT_EQ(doc->Sections[1]->HeaderFooters[hfHeader], own);
  doc->Undo(true);
  EXPECT_EQ(doc->Sections[1]->HeaderFooters[hfHeader], nullptr);
  EXPECT_EQ(Snapshot(*doc), before);
}

// The first section has no previous one: its own header stays; outside editing nothing happens.
TEST_F(SameAsPrevious, NothingForTheFirstSectionOrOutsideEditing) {
  auto doc = DocWithSections({{"one"}, {"two"}});
  TField* header = testsupport::AddTestField(*doc, fkHeaderFooter);
  const std::int32_t h = doc->FieldHandles.HandleOf(header);
  doc->AppendNewPar(stHeadersFooters)->SetContent(ContentBuilder().Tag(tcExtentStart, h).Text("Head").ParEnd().Tag(tcExtentEnd, h).bytes);
  doc->SetFlag(dsFieldPositionsStale, true);
  doc->UpdateFieldPositions();
  doc->Sections[0]->HeaderFooters[hfHeader] = header;
  doc->ExecuteOperation(ocSameAsPrevious, nullptr);
  doc->EditedHeaderFooter = header;
  doc->EditedPage = 0;
  doc->ExecuteOperation(ocSameAsPrevious, nullptr);
  EXPECT_FALSE(doc->CanUndo());
  EXPECT_EQ(doc->Sections[0]->HeaderFooters[hfHeader], header);
}

// The copy takes the bookmarks and pictures along: each bookmark under a name of its own, each
// picture as a picture of its own; a bookmark that only starts in the header is left out. Undo
// takes the copy's bookmarks away again.
TEST_F(SameAsPrevious, TheCopyHasItsOwnBookmarksAndPictures) {
  auto doc = DocWithSections({{"one"}, {"two"}});
  TField* header = testsupport::AddTestField(*doc, fkHeaderFooter);
  TField* logo = testsupport::AddTestField(*doc, fkBookmark, 0, "Logo");
  TField* taken = testsupport::AddTestField(*doc, fkBookmark, 0, "Logo_1");
  TField* open = testsupport::AddTestField(*doc, fkBookmark, 0, "Open");
  TBitmap pixels(2, 2, 24);
  pixels.SetPixelColor(1, 0, 0x0000FF);
  const std::int32_t picture = AddDocObject(*doc, NewPngPicture(doc.get(), TPNGImage(pixels).SaveToMemory()));
  const std::int32_t h = doc->FieldHandles.HandleOf(header), b = doc->FieldHandles.HandleOf(logo),
                     t = doc->FieldHandles.HandleOf(taken), o = doc->FieldHandles.HandleOf(open);
  TField* footer = testsupport::AddTestField(*doc, fkHeaderFooter);
  const std::int32_t f = doc->FieldHandles.HandleOf(footer);
  doc->Par(0)->SetContent(ContentBuilder().Tag(tcExtentStart, t).Text("one").Tag(tcExtentEnd, t).ParEnd().bytes);
  doc->AppendNewPar(stHeadersFooters)
      ->SetContent(ContentBuilder().Tag(tcExtentStart, h).Tag(tcExtentStart, o).Tag(tcExtentStart, b).Text("Head")
                       .Tag(tcPicture, picture).Tag(tcExtentEnd, b).ParEnd().Tag(tcExtentEnd, h).bytes);
  doc->AppendNewPar(stHeadersFooters)
      ->SetContent(ContentBuilder().Tag(tcExtentStart, f).Text("Foot").Tag(tcExtentEnd, o).ParEnd().Tag(tcExtentEnd, f)
                       .bytes);
  doc->SetFlag(dsFieldPositionsStale, true);
  doc->UpdateFieldPositions();
  doc->Sections[0]->HeaderFooters[hfHeader] = header;
  doc->Sections[0]->HeaderFooters[hfFooter] = footer;
  doc->EditedHeaderFooter = header;
  doc->EditedPage = 1;
  doc->Caret = TDocPosition{doc->StoryStart(stHeadersFooters), 0, 0, 0};

  doc->ExecuteOperation(ocSameAsPrevious, nullptr);
  ASSERT_NE(doc->Sections[1]->HeaderFooters[hfHeader], nullptr);
  EXPECT_EQ(StoryText(*doc, stHeadersFooters), (std::vector<std::string>{"[<Open<LogoHead>]", "[Foot>]", "[<Logo_2Head>]"}));
  const TPar& copy = *doc->Par(doc->StoryEnd(stHeadersFooters));
  std::int32_t copiedPicture = 0;
  for (TContentCursor c(copy.Content); !c.AtEnd(); c.Next())
    if (c.IsTag() && c.Code() == tcPicture) copiedPicture = c.Value();
  ASSERT_NE(copiedPicture, 0);
  EXPECT_NE(copiedPicture, picture);
  TDocObject* object = doc->ObjectHandles.Resolve(copiedPicture);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(SamePackedPicture(object, doc->ObjectHandles.Resolve(picture)));
  EXPECT_TRUE(doc->BookmarkExists("Logo_2", nullptr));

  doc->Undo(true);
  EXPECT_FALSE(doc->BookmarkExists("Logo_2", nullptr));
  EXPECT_EQ(StoryText(*doc, stHeadersFooters), (std::vector<std::string>{"[<Open<LogoHead>]", "[Foot>]"}));
  doc->Redo();
  EXPECT_TRUE(doc->BookmarkExists("Logo_2", nullptr));
}

// The Sections page's Create, create own and Delete: the first new container of a document
// brings the first section's other five, empty; create own copies the nearest earlier
// section's container; each is one "format sections" step, and undo takes all of it back.
TEST_F(SameAsPrevious, SectionsGetAndLoseContainersOfTheirOwn) {
  auto doc = DocWithSections({{"one"}, {"two"}});
  const auto before = Snapshot(*doc);
  TSection& first = *doc->Sections[0];
  TSection& second = *doc->Sections[1];
  EXPECT_EQ(PreviousHeaderFooter(*doc, second, hfFooter), nullptr);
  EXPECT_EQ(CreateSectionHeaderFooter(*doc, second, hfFooter, true), nullptr);  // nothing to copy
  EXPECT_FALSE(doc->CanUndo());

  TField* header = CreateSectionHeaderFooter(*doc, second, hfHeader, false);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(second.HeaderFooters[hfHeader], header);
  for (int slot = 0; slot < HeaderFooterSlots; ++slot) EXPECT_NE(first.HeaderFooters[static_cast<std::size_t>(slot)], nullptr) << slot;
  EXPECT_EQ(StoryText(*doc, stHeadersFooters).size(), 7u);
  ASSERT_EQ(doc->UndoIndex, 0);
  EXPECT_EQ(std::string(UndoNameText(doc->HistoryOperation(0)->UndoName)), "format sections");
  EXPECT_EQ(CreateSectionHeaderFooter(*doc, second, hfHeader, false), nullptr);  // taken

  // The first section's footer gets text (unrecorded); the second section's own footer copies it.
  TDocRange range;
  doc->GetFieldRange(*first.HeaderFooters[hfFooter], range);
  TMemory text;
  text.AppendBlock("Foot", 4);
  doc->InsertText(text, TDocPosition{range.Start.Par, 0, 0, 0}, 0);
  TField* footer = CreateSectionHeaderFooter(*doc, second, hfFooter, true);
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(StoryText(*doc, stHeadersFooters).back(), "[Foot]");
  EXPECT_EQ(doc->UndoIndex, 1);

  EXPECT_TRUE(DeleteSectionHeaderFooter(*doc, second, hfHeader));
  EXPECT_EQ(second.HeaderFooters[hfHeader], nullptr);
  EXPECT_FALSE(DeleteSectionHeaderFooter(*doc, second, hfHeader));
  EXPECT_EQ(doc->UndoIndex, 2);
  EXPECT_EQ(StoryText(*doc, stHeadersFooters).size(), 7u);

  while (doc->CanUndo()) doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), before);
}

}  // namespace
