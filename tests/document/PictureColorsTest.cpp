// Colour reduction of the selected pictures: a picture of many colours keeps at most the number
// asked for, undoably, under a progress for each picture; one that has no more is left as it is.
#include <gtest/gtest.h>

#include "document/Dispatcher.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "foundation/PNG.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/RecordingProgress.h"

namespace {

using namespace editingtest;

// Gives an empty string when the history has no operation at the undo index, so a missing entry
// shows up as a failed comparison.
std::string LastUndoName(TDoc& doc) {
  const TOperation* op = doc.HistoryOperation(doc.UndoIndex);
  return op != nullptr ? UndoNameText(op->UndoName) : "";
}

class PictureColors : public EditingTest {};

// The returned handle is what a picture tag in the content refers to.
std::int32_t AddPng(TDoc& doc, const TBitmap& bmp) {
  TPNGImage png(bmp);
  return doc.AddPicture(NewPngPicture(&doc, png.SaveToMemory()));
}

TEST_F(PictureColors, ManyColoursReducedOnceAndUndone) {
  auto doc = NewDoc({""});
  TBitmap many(32, 16, 24);
  // The x and y parts lie in separate bytes, so all 32 * 16 = 512 pixels have different colours.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) many.SetPixelColor(x, y, static_cast<std::uint32_t>(x * 8 << 16 | y * 16 << 8 | (x + y) * 4));
  TBitmap two(8, 8, 24);
  two.Fill(0xFFFFFF);
  two.SetPixelColor(1, 1, 0x000080);
  const std::int32_t a = AddPng(*doc, many), b = AddPng(*doc, two);
  doc->Par(0)->SetContent(testsupport::ContentBuilder().Tag(tcPicture, a).Tag(tcPicture, b).ParEnd().bytes);
  TDocObject* first = doc->GetObjectAt(0, 0);
  TDocObject* second = doc->GetObjectAt(0, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Kept to show that a picture within the limit still has the same image object afterwards, not
  // an equal copy.
  TDocObjectImage* secondImage = second->Image.get();
  ASSERT_GT(first->Image->CountColors(), 4);
  // Characters 0 and 1 are the two pictures; the paragraph's end mark is left out of the range.
  doc->SetSelection(0, 0, 0, 2, 2);
  TProcessPicturesParams params;
  params.Kind = 1;  // at most 4 colours
  doc->ExecuteOperation(ocProcessPictures, &params);
  // The stored count is zeroed so that CountColors counts the pixels again and does not answer
  // with the number found before the reduction.
  first->Image->ColorCount = 0;
  EXPECT_LE(first->Image->CountColors(), 4);
  EXPECT_EQ(second->Image.get(), secondImage);  // two colours: unchanged
  EXPECT_EQ(LastUndoName(*doc), "format picture");
  doc->Undo(true);
  // Undo brings back the old image, and the count is reset once more for the same reason.
  first->Image->ColorCount = 0;
  EXPECT_GT(first->Image->CountColors(), 4);
}

TEST_F(PictureColors, EachReducedPictureShowsItsProgress) {
  testsupport::TRecordingProgress<> progress;
  // The cast hands the slot the interface it works with instead of the recorder's own type.
  platform::TScopedService scope(OperationServicesSlot, static_cast<IOperationServices&>(progress));
  auto doc = NewDoc({""});
  // The 16 * 16 pixels have 256 different colours, far above the limit of 4.
  TBitmap many(16, 16, 24);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) many.SetPixelColor(x, y, static_cast<std::uint32_t>(x * 16 << 16 | y * 16 << 8));
  TBitmap two(4, 4, 24);
  two.Fill(0xFFFFFF);
  const std::int32_t a = AddPng(*doc, many), b = AddPng(*doc, two), c = AddPng(*doc, many);
  doc->Par(0)->SetContent(testsupport::ContentBuilder().Tag(tcPicture, a).Tag(tcPicture, b).Tag(tcPicture, c).ParEnd().bytes);
  TProcessPicturesParams params;
  params.Kind = 1;
  doc->SetSelection(0, 0, 0, 3, 2);
  doc->ExecuteOperation(ocProcessPictures, &params);
  // The two-colour picture needs nothing and shows nothing.
  EXPECT_EQ(progress.Begun, (std::vector<AnsiString>{"Processing image 1 of 2 ...", "Processing image 2 of 2 ..."}));
  EXPECT_EQ(progress.Ended, 2);
  // The recorder is shared by both documents, so the first two entries go before the next run.
  progress.Begun.clear();
  auto one = NewDoc({""});
  const std::int32_t d = AddPng(*one, many);
  one->Par(0)->SetContent(testsupport::ContentBuilder().Tag(tcPicture, d).ParEnd().bytes);
  one->SetSelection(0, 0, 0, 1, 2);
  one->ExecuteOperation(ocProcessPictures, &params);
  // A single picture to reduce is announced without a number.
  EXPECT_EQ(progress.Begun, (std::vector<AnsiString>{"Processing image ..."}));
}

}  // namespace
