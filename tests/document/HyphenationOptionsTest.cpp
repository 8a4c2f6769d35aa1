// The hyphenation-options operation: the document's four settings change in one undoable step.
#include <gtest/gtest.h>

#include "document/Dispatcher.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using namespace editingtest;

class HyphenationOptionsTest : public EditingTest {};

TEST_F(HyphenationOptionsTest, SettingsChangeAndUndo) {
  auto doc = NewDoc({"one"});
  // Each value differs from what a new document holds (0, 1, 360 and 0, as the checks after Undo
  // show), so a field that was not written would be noticed.
  THyphenationOptionsParams params;
  params.AutoHyphenate = 1;
  params.HyphenateCaps = 0;
  params.HyphenationZone = 720;
  params.HyphenationLimit = 3;
  const std::int32_t before = doc->UndoIndex;
  doc->ExecuteOperation(ocHyphenationOptions, &params);
  EXPECT_EQ(doc->AutoHyphenate, 1);
  EXPECT_EQ(doc->HyphenateCaps, 0);
  EXPECT_EQ(doc->HyphenationZone, 720);
  EXPECT_EQ(doc->HyphenationLimit, 3);
  // The four fields share one step. Because the repeated run adds none, the single Undo below
  // takes back the first run.
  EXPECT_EQ(doc->UndoIndex, before + 1);
  doc->ExecuteOperation(ocHyphenationOptions, &params);  // the same settings: no step
  EXPECT_EQ(doc->UndoIndex, before + 1);
  doc->Undo(true);
  EXPECT_EQ(doc->AutoHyphenate, 0);
  EXPECT_EQ(doc->HyphenateCaps, 1);
  EXPECT_EQ(doc->HyphenationZone, 360);
  EXPECT_EQ(doc->HyphenationLimit, 0);
  doc->Redo();
  EXPECT_EQ(doc->AutoHyphenate, 1);
  EXPECT_EQ(doc->HyphenationZone, 720);
}

}  // namespace
