// Random formatting and structural sub-operations on the small fixture document, each as one
// operation of the history: undoing all of them gives back the first document (contents,
// paragraph formats, sections with page setups and note options, styles, lists, fields and
// bookmark names, document settings, the picture's size, scale and image), redoing all of them
// the last. Along the way some steps are undone and redone at once, so every sub-operation
// also runs again after its own undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/document/SubOpFixture.h"
#include "tests/document/SubOpServices.h"
#include "tests/support/SubOpSteps.h"

namespace {

using subopfixture::Fixture;
using subopfixture::RecordingServices;
using subopfixture::Snapshot;

TEST(FormatSubOperationsPropertyTest, UndoAllGivesTheFirstDocumentRedoAllTheLast) {
  for (const unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    RecordingServices services;
    Fixture f;
    TDoc& doc = *f.Doc;
    const auto first = Snapshot(doc);
    testsupport::TStepTargets targets;
    targets.Times = f.Times;
    targets.ArialCyrillic = f.ArialCyrillic;
    targets.Header = f.Header;
    targets.FootText = f.FootText;
    targets.EndText = f.EndText;
    targets.Page = f.Page;
    testsupport::SubOperationSteps steps(doc, targets, seed);
    int made = 0;
    for (int i = 0; i < 600; ++i) {
      if (steps.Step()) ++made;
      // Now and then the last few steps are undone and redone at once.
      if (i % 50 == 49 && doc.UndoIndex >= 3) {
        const auto now = Snapshot(doc);
        for (int k = 0; k < 3; ++k) doc.Undo(false);
        for (int k = 0; k < 3; ++k) doc.Redo();
        ASSERT_EQ(Snapshot(doc), now) << "step " << i;
      }
    }
    EXPECT_GT(made, 400);
    const auto last = Snapshot(doc);
    doc.UndoAll();
    EXPECT_EQ(Snapshot(doc), first);
    doc.RedoAll();
    EXPECT_EQ(Snapshot(doc), last);
  }
}

}  // namespace
