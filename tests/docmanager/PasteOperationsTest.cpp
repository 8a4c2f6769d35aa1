/*
 * Checks pasting, drag-moving and duplicating on small in-memory documents, down to the resulting
 * texts, formats, fields and undo steps. The fixture puts a fake clipboard and a clipboard manager
 * that can be told to fail into their service slots, so PasteClipboard reads what the test has
 * just offered. Moves and duplicates skip the clipboard and run through ExecuteOperation with a
 * parameter object. The usual pattern is to take a paragraph snapshot, act, compare the plain
 * texts, then undo and expect the snapshot again.
 */
#include "docmanager/PasteOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docmanager/InsertFile.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/LayoutServices.h"
#include "document/ListOperations.h"
#include "document/Operation.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Offers = std::vector<std::pair<std::string, std::string>>;

// The first space after \b0 only ends the control word and the second is text, so this reads as
// "bold tail", nine characters with the first four bold.
constexpr const char* BoldRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 \\b bold\\b0  tail}";

std::unique_ptr<TDoc> Doc(const std::vector<std::string>& pars) {
  auto doc = std::make_unique<TDoc>(false);
  doc->InitAsNewDocument();
  testsupport::SetMainParagraphs(*doc, pars);
  // Clearing comes last, so that setting up the paragraphs is no undo step and a test's first
  // change makes the history size 1.
  doc->ClearUndoHistory();
  return doc;
}

// StoryEnd is an inclusive paragraph index, hence the <=. One trailing \x02, the paragraph mark,
// is dropped, so an empty paragraph comes out as "".
std::vector<std::string> Texts(TDoc& doc) {
  std::vector<std::string> out;
  for (std::int32_t p = 0; p <= doc.StoryEnd(stMain); ++p) {
    std::string s = testsupport::Bytes(doc.Par(p)->PlainText);
    if (!s.empty() && s.back() == '\x02') s.pop_back();
    out.push_back(s);
  }
  return out;
}

// A manager whose reads fail from a given call on.
struct TFailingManager : TClipboardManager {
  // The default lies far beyond the reads a test makes, so the manager behaves like its base class
  // until a test lowers it.
  int FailFrom = 1 << 30;
  int Reads = 0;
  bool ReadClipboard(TDoc& target, TMemory& output, bool plain, platform::TClipFormat format,
                     TClipReadResult& result) override {
    // The count goes up before the comparison: FailFrom = 2 lets read 1 through and refuses read 2
    // and later ones. A refused read leaves output and result untouched.
    if (++Reads >= FailFrom) return false;
    return TClipboardManager::ReadClipboard(target, output, plain, format, result);
  }
};

// Member order matters: the services are declared before the scopes that refer to them, so on
// destruction each scope goes before its service.
struct PasteTest : testing::Test {
  platform::TFakeClipboard clipboard;
  platform::TScopedService<platform::IClipboard> scope{platform::ClipboardSlot, clipboard};
  TFailingManager manager;
  platform::TScopedService<TClipboardManager> managerScope{ClipboardManagerSlot, manager};
  PasteTest() {
    RegisterPasteBodies(true);
    Options()->Edit.WiseCutPaste = false;
  }
  ~PasteTest() override { RegisterPasteBodies(false); }
};

TEST_F(PasteTest, RichPasteKeepsFormatsAndUndoes) {
  auto doc = Doc({"abc"});
  const auto before = testsupport::ParSnapshot(*doc, testsupport::CanonicalContent);
  clipboard.SetForeignContent({{"text/plain", "bold tail"}, {"text/rtf", BoldRtf}});
  doc->PlaceCaret(TDocPosition{0, 1}, 4);
  PasteClipboard(*doc, false, 0);
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"abold tailbc"}));
  TCharFormat f;
  doc->GetCharFormatAt(TDocPosition{0, 3}, f);
  EXPECT_NE(f.Bold, 0);
  EXPECT_FALSE(clipboard.Opened);
  ASSERT_EQ(doc->UndoHistory.size(), 1u);
  EXPECT_EQ(doc->HistoryOperation(0)->UndoName, unPaste);

  // Plain: the text without its formats.
  PasteClipboard(*doc, true, 0);
  // The check relies on the caret standing behind the first paste, at 1 + 9 = 10. The second
  // "bold" then covers 10 to 14, with offset 12 inside it.
  doc->GetCharFormatAt(TDocPosition{0, 12}, f);
  EXPECT_EQ(f.Bold, 0);
  doc->Undo(true);
  doc->Undo(true);
  EXPECT_EQ(testsupport::ParSnapshot(*doc, testsupport::CanonicalContent), before);
}

TEST_F(PasteTest, TwoRangesAreFilledAsOneStep) {
  auto doc = Doc({"one two three"});
  const auto before = testsupport::ParSnapshot(*doc, testsupport::CanonicalContent);
  clipboard.SetForeignContent({{"text/plain;charset=utf-8", "X"}});
  // A call ending in 2 followed by one ending in 4 gives two ranges, here "one" (0 to 3) and
  // "three" (8 to 13).
  doc->SetSelection(0, 0, 0, 3, 2);
  doc->SetSelection(0, 8, 0, 13, 4);
  ASSERT_EQ(doc->Selection.Count(), 2);
  PasteClipboard(*doc, false, 0);
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"X two X"}));
  ASSERT_EQ(doc->UndoHistory.size(), 1u);
  doc->Undo(true);
  EXPECT_EQ(testsupport::ParSnapshot(*doc, testsupport::CanonicalContent), before);

  // A column block is pasted once at the caret, not into each range.
  clipboard.SetForeignContent({{"text/plain", "X"}, {"application/x-quorvell-column-block", "1"}});
  doc->SetSelection(0, 0, 0, 3, 2);
  doc->SetSelection(0, 8, 0, 13, 4);
  PasteClipboard(*doc, false, 0);
  EXPECT_EQ(Texts(*doc)[0], "Xone two three");  // the caret of that selection is 0, 0
}

// A read that fails at the second range keeps the first as one undo step and closes
// everything it opened.
TEST_F(PasteTest, ReadFailureAtTheSecondRangeCommitsWhatWasPasted) {
  auto doc = Doc({"one two three"});
  const auto before = testsupport::ParSnapshot(*doc, testsupport::CanonicalContent);
  clipboard.SetForeignContent({{"text/rtf", "{\\rtf1\\ansi X}"}});
  doc->SetSelection(0, 0, 0, 3, 2);
  doc->SetSelection(0, 8, 0, 13, 4);
  // One read is made for each range. The result keeps "one" and replaces "three", so the ranges
  // are filled from the last to the first. That order keeps earlier offsets valid: an X put over
  // "one" first would shift "three" from 8 to 6.
  manager.FailFrom = 2;
  const std::int32_t depth = doc->FlagStackDepth();
  PasteClipboard(*doc, false, 0);
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"one two X"}));
  ASSERT_EQ(doc->UndoHistory.size(), 1u);
  EXPECT_TRUE(doc->NeedsSaving());
  EXPECT_FALSE(clipboard.Opened);
  EXPECT_FALSE(manager.IsOpen());
  EXPECT_EQ(doc->FlagStackDepth(), depth);
  EXPECT_EQ(doc->CurrentOperation, nullptr);
  doc->Undo(true);
  EXPECT_EQ(testsupport::ParSnapshot(*doc, testsupport::CanonicalContent), before);
}

TEST_F(PasteTest, NothingPastableChangesNothing) {
  // The RTF case passes its length of 10 explicitly, because a string built from the literal alone
  // would stop at the leading zero byte. The image has the eight signature bytes of a PNG but no
  // valid chunk after them.
  const Offers cases[] = {
      {},
      {{"text/rtf", std::string("\0{\\rtf1 x}", 10)}},
      {{"image/png", "\x89PNG\r\n\x1A\nbroken"}},
      {{"text/uri-list", "file:///tmp/a\r\n"}},  // files wait for the document dispatcher
  };
  for (const Offers& offers : cases) {
    auto doc = Doc({"abc"});
    const auto before = testsupport::ParSnapshot(*doc, testsupport::CanonicalContent);
    clipboard.SetForeignContent(offers);
    PasteClipboard(*doc, false, 0);
    EXPECT_EQ(testsupport::ParSnapshot(*doc, testsupport::CanonicalContent), before) << testing::PrintToString(offers);
    EXPECT_TRUE(doc->UndoHistory.empty());
    EXPECT_FALSE(clipboard.Opened);
    // The enable test goes by the kind offered: a file list counts as nothing while files
    // cannot be dropped.
    if (offers.empty() || offers[0].first == "text/uri-list") {
      EXPECT_FALSE(ClipboardHasPasteData());
    }
  }
}

TEST_F(PasteTest, MoveAndDuplicateAsOperations) {
  // Offsets count in the text before the operation: in "one two four six", 0 to 4 is "one ".
  // Dropped at 8, before "four", it gives "two one four six". Dropped at 16, the text end, "four "
  // lands behind "six" with its own trailing space, hence "one two sixfour ".
  struct Case {
    TOperationCode Code;
    int Start, End, Target;
    const char* After;  // nullptr: nothing changes
  } cases[] = {
      {ocDragMove, 0, 4, 8, "two one four six"},
      {ocDragMove, 4, 8, 0, "two one four six"},
      {ocDragMove, 8, 13, 16, "one two sixfour "},
      {ocDragMove, 0, 4, 2, nullptr},  // into itself
      {ocDragMove, 0, 4, 4, nullptr},  // just behind itself
      {ocDuplicate, 0, 4, 8, "one two one four six"},
  };
  for (const Case& c : cases) {
    auto doc = Doc({"one two four six"});
    const auto before = testsupport::ParSnapshot(*doc, testsupport::CanonicalContent);
    std::unique_ptr<TOpParams> params;
    auto fill = [&](auto& p) {
      p.Start = TDocPosition{0, c.Start};
      p.End = TDocPosition{0, c.End};
      p.Drop = TDocPosition{0, c.Target};
    };
    if (c.Code == ocDragMove) {
      auto p = std::make_unique<TDragMoveParams>();
      fill(*p);
      params = std::move(p);
    } else {
      auto p = std::make_unique<TDuplicateParams>();
      fill(*p);
      params = std::move(p);
    }
    doc->ExecuteOperation(c.Code, params.get());
    if (c.After == nullptr) {
      EXPECT_TRUE(doc->UndoHistory.empty()) << c.Start << " " << c.Target;
      EXPECT_EQ(testsupport::ParSnapshot(*doc, testsupport::CanonicalContent), before);
      continue;
    }
    EXPECT_EQ(Texts(*doc)[0], c.After);
    ASSERT_EQ(doc->UndoHistory.size(), 1u);
    doc->Undo(true);
    EXPECT_EQ(testsupport::ParSnapshot(*doc, testsupport::CanonicalContent), before);
  }
}

// A line of a monospaced layout: each character advance wide.
class TMonospacedLine : public TLine {
 public:
  TMonospacedLine(TPar& par, std::int32_t index, std::int32_t advance)
      : TLine(par, 10000, index), advance_(advance) {}
  // Counts outside the line are clamped: with five characters of 77 each, a count of 9 gives 385
  // and a negative one gives 0.
  std::int32_t GetCharX(std::int32_t count) const override {
    return std::clamp(count, 0, CharCount) * advance_;
  }

 private:
  std::int32_t advance_;
};

// Lines of a monospaced layout: each line lineLength characters (the last also holds the
// paragraph mark), each character advance wide.
void LayOutMonospaced(TPar& par, std::int32_t lineLength, std::int32_t advance) {
  par.FreeLines();
  const std::int32_t chars = par.CharCount();
  // count is set in the body and used by the loop step, so first lands on the character after the
  // line just added. lineLength must be at least 1, or the loop would stop advancing on a
  // paragraph of two or more characters.
  for (std::int32_t first = 0, index = 0, count = 0; first < chars; first += count, ++index) {
    // The + 1 keeps the paragraph mark from getting a line of its own. With 16 characters and
    // lineLength 5, the lines hold 5, 5 and 6.
    count = chars - first <= lineLength + 1 ? chars - first : lineLength;
    auto line = std::make_unique<TMonospacedLine>(par, index, advance);
    line->FirstChar = first;
    line->CharCount = count;
    par.AppendLine(std::move(line));
  }
}

// A column block goes into the following lines at the character nearest the caret's column;
// rows that find no line get new paragraphs at the end of the main text.
TEST_F(PasteTest, ColumnBlockFillsTheFollowingLines) {
  constexpr std::int32_t advance = 77;
  auto doc = Doc({"aaaaabbbbbccccc", "ddddd", "eeeee"});
  LayOutMonospaced(*doc->Par(0), 5, advance);  // three lines
  LayOutMonospaced(*doc->Par(1), 6, advance);
  LayOutMonospaced(*doc->Par(2), 6, advance);
  const auto before = testsupport::ParSnapshot(*doc, testsupport::CanonicalContent);
  clipboard.SetForeignContent({{"text/plain", "1\r\n2\r\n3\r\n4\r\n5"}, {"application/x-quorvell-column-block", "1"}});
  doc->PlaceCaret(TDocPosition{0, 7, 0, 1}, 4);  // line 2, column 2
  doc->Caret.Line = 1;
  PasteClipboard(*doc, false, 0);
  // Row 1 goes into the caret's line ("bb1bbb"), row 2 into the third line ("cc2ccc"), rows 3 and
  // 4 into the one-line paragraphs below, and row 5 finds no line and becomes a paragraph.
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"aaaaabb1bbbcc2ccc", "dd3ddd", "ee4eee", "5"}));
  ASSERT_EQ(doc->UndoHistory.size(), 1u);
  doc->Undo(true);
  EXPECT_EQ(testsupport::ParSnapshot(*doc, testsupport::CanonicalContent), before);

  // At the end of the document every row but the first gets a paragraph of its own.
  auto end = Doc({"xyz"});
  LayOutMonospaced(*end->Par(0), 10, advance);
  clipboard.SetForeignContent({{"text/rtf", "{\\rtf1\\ansi \\b 1\\b0\\par 2\\par 3\\par}"},
                               {"application/x-quorvell-column-block", "1"}});
  end->PlaceCaret(TDocPosition{0, 3}, 4);
  PasteClipboard(*end, false, 0);
  EXPECT_EQ(Texts(*end), (std::vector<std::string>{"xyz1", "2", "3"}));
  TCharFormat f;
  end->GetCharFormatAt(TDocPosition{0, 4}, f);
  EXPECT_NE(f.Bold, 0);
}

// A word dragged forward with smart spacing: one space at the old place and one on each side
// at the new place. Two ranges dragged into the middle of a paragraph start a new paragraph.
TEST_F(PasteTest, MovesWithSmartSpacingAndSeveralRanges) {
  auto doc = Doc({"one two three four"});
  const auto before = testsupport::ParSnapshot(*doc, testsupport::CanonicalContent);
  TDragMoveParams params;
  params.Start = TDocPosition{0, 4};
  params.End = TDocPosition{0, 7};  // "two"
  params.Drop = TDocPosition{0, 13};  // after "three"
  // Without adjusted spaces the bare word would leave two spaces behind and join its new
  // neighbour: "one  threetwo four".
  params.Flags = ieSmartSpacing;
  doc->ExecuteOperation(ocDragMove, &params);
  EXPECT_EQ(Texts(*doc)[0], "one three two four");
  doc->Undo(true);
  EXPECT_EQ(testsupport::ParSnapshot(*doc, testsupport::CanonicalContent), before);

  auto two = Doc({"alpha beta", "gamma delta"});
  const auto twoBefore = testsupport::ParSnapshot(*two, testsupport::CanonicalContent);
  // The ranges are "alpha" and "beta"; the space between them at offset 5 is not selected and so
  // remains as the whole first paragraph.
  two->SetSelection(0, 0, 0, 5, 2);
  two->SetSelection(0, 6, 0, 10, 4);
  ASSERT_EQ(two->Selection.Count(), 2);
  // The parameters hold only a pointer, so the dragged ranges are copied into a local that
  // outlives the call and does not change with the document's selection.
  const TCompoundFragment dragged = two->Selection;
  TDragMoveParams several;
  several.Dragged = &dragged;
  several.Drop = TDocPosition{1, 6};  // before "delta"
  two->ExecuteOperation(ocDragMove, &several);
  const std::vector<std::string> texts = Texts(*two);
  EXPECT_EQ(texts, (std::vector<std::string>{" ", "gamma ", "alpha", "beta", "delta"}));
  ASSERT_EQ(two->UndoHistory.size(), 1u);
  two->Undo(true);
  EXPECT_EQ(testsupport::ParSnapshot(*two, testsupport::CanonicalContent), twoBefore);
}

// Duplicate with flag bit 8: the copy keeps the field's text but not the field.
TEST_F(PasteTest, DuplicateWithoutFields) {
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 see {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}"
      "{\\fldrslt here} now\\par}";
  for (const std::uint16_t flags : {std::uint16_t{0}, std::uint16_t{0x100}}) {
    TDoc doc(false);
    ASSERT_TRUE(LoadMemory(doc, rtf.data(), rtf.size(), dfRtf, true));
    doc.ClearUndoHistory();
    ASSERT_EQ(doc.Fields.size(), 1u);
    const std::string text = Texts(doc)[0];
    TDuplicateParams params;
    // The range is the paragraph without its mark and the drop is its end. A move there changes
    // nothing, but a duplicate is valid and gives the text twice.
    params.Start = TDocPosition{0, 0};
    params.End = TDocPosition{0, static_cast<std::int32_t>(text.size())};
    params.Drop = TDocPosition{0, static_cast<std::int32_t>(text.size())};
    params.Flags = flags;
    doc.ExecuteOperation(ocDuplicate, &params);
    EXPECT_EQ(Texts(doc)[0], text + text);
    EXPECT_EQ(doc.Fields.size(), flags == 0 ? 2u : 1u);
    doc.Undo(true);
    EXPECT_EQ(Texts(doc)[0], text);
    EXPECT_EQ(doc.Fields.size(), 1u);
  }
}

// Random pastes (rich, plain, over two ranges, as a column block), moves and duplicates on a
// small document: undoing all of them gives back the first document.
TEST_F(PasteTest, UndoOfEveryStepGivesBackTheFirstDocument) {
  std::mt19937 random(20261219);
  const Offers offers[] = {
      {{"text/rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\b bo\\b0 ld\\par two\\par}"}},
      {{"text/plain;charset=utf-8", "x\ny z"}},
      {{"text/plain", "a\r\nb\r\nc"}, {"application/x-quorvell-column-block", "1"}},
  };
  for (int round = 0; round < 60; ++round) {
    auto doc = Doc({"one two three", "four five", "", "six seven eight nine"});
    const auto before = testsupport::ParSnapshot(*doc, testsupport::CanonicalContent);
    // Reads the document at the time of the call, so positions stay in range after earlier steps
    // changed the paragraphs. CharCount includes the mark and is therefore at least 1, which keeps
    // the modulo from dividing by zero.
    auto position = [&] {
      const std::int32_t par = static_cast<std::int32_t>(random() % static_cast<unsigned>(doc->ParCount()));
      const std::int32_t length = doc->Par(par)->CharCount();
      return TDocPosition{par, static_cast<std::int32_t>(random() % static_cast<unsigned>(length))};
    };
    for (int step = 0; step < 4; ++step) {
      TDocPosition a = position(), b = position();
      // Puts the positions in document order, as the ranges below run from a to b. Equal positions
      // remain an empty range.
      if (b.Par < a.Par || (b.Par == a.Par && b.Offset < a.Offset)) std::swap(a, b);
      switch (random() % 5) {
        case 0:
        case 1: {
          clipboard.SetForeignContent(offers[random() % 3]);
          doc->SetSelection(a.Par, a.Offset, b.Par, b.Offset, 2);
          PasteClipboard(*doc, random() % 2 == 0, 0);
          break;
        }
        case 2: {
          clipboard.SetForeignContent(offers[random() % 2]);
          doc->SetSelection(a.Par, a.Offset, a.Par, a.Offset, 2);
          // Replaces the caret set above by two ranges when a and b are in different paragraphs;
          // each runs from its paragraph's start and may be empty.
          if (b.Par > a.Par) {
            doc->SetSelection(a.Par, 0, a.Par, a.Offset, 2);
            doc->SetSelection(b.Par, 0, b.Par, b.Offset, 4);
          }
          PasteClipboard(*doc, false, 0);
          break;
        }
        default: {
          // May fall inside a to b, where a move does nothing and adds no step.
          const TDocPosition target = position();
          if (random() % 2 == 0) {
            TDragMoveParams params;
            params.Start = a;
            params.End = b;
            params.Drop = target;
            doc->ExecuteOperation(ocDragMove, &params);
          } else {
            TDuplicateParams params;
            params.Start = a;
            params.End = b;
            params.Drop = target;
            doc->ExecuteOperation(ocDuplicate, &params);
          }
          break;
        }
      }
    }
    while (doc->CanUndo()) doc->Undo(true);
    ASSERT_EQ(testsupport::ParSnapshot(*doc, testsupport::CanonicalContent), before) << "round " << round;
  }
}

// A numbered list copied from the document, pasted (or inserted as a file) below an equal
// list, continues that list's numbers within the one undo step.
TEST_F(PasteTest, PastedAndInsertedListsContinueTheEqualListAbove) {
  TEditingBodiesScope bodies;
  TFieldServicesScope renumbering;
  auto numbered = [](TDoc& doc) {
    auto list = NewAutoList();
    list->Simple = true;
    list->Levels[0].Text = WideString{char16_t{0}, u'.'};
    list->Levels[0].ParFormat.LeftIndent = 360;
    list->Levels[0].ParFormat.FirstIndent = -360;
    // AddList takes over the list and returns the handle that the paragraphs store. Only
    // paragraphs 0 and 1 get it; the third stays outside the list.
    const std::int32_t handle = AddList(doc, std::move(list));
    for (std::int32_t p = 0; p < 2; ++p) doc.Par(p)->Format.List = handle;
    UpdateListNumbers(doc);
    doc.ClearUndoHistory();
  };
  // Each paragraph's number in its list (0 outside any).
  auto numbers = [](TDoc& doc) {
    std::vector<std::int32_t> out;
    for (std::int32_t p = 0; p < doc.ParCount(); ++p) out.push_back(doc.Par(p)->ListNumber);
    return out;
  };

  const testsupport::TempDir folder;
  const std::string file = folder.File("pasted-list.rtf");
  // The same two paragraphs go in through the clipboard and through a saved RTF file, and both
  // routes must give the same result.
  for (const bool asFile : {false, true}) {
    auto doc = Doc({"one", "two", "three"});
    numbered(*doc);
    const auto before = testsupport::ParSnapshot(*doc, testsupport::CanonicalContent);
    const auto numbersBefore = numbers(*doc);
    if (asFile) {
      TDocRange range;
      MakeRange(0, 0, 2, 0, range);
      std::string rtf;
      ASSERT_TRUE(SaveRangeToMemory(*doc, range, dfRtf, 0, rtf));
      testsupport::WriteFile(file, rtf);
      doc->PlaceCaret(TDocPosition{2, 0}, 4);
      ASSERT_TRUE(InsertDocumentFile(*doc, file, dfRtf, false));
    } else {
      doc->SetSelection(0, 0, 2, 0, 2);
      ASSERT_TRUE(manager.CopySelection(*doc, 0, nullptr));
      doc->PlaceCaret(TDocPosition{2, 0}, 4);
      PasteClipboard(*doc, false, 0);
    }
    ASSERT_EQ(Texts(*doc), (std::vector<std::string>{"one", "two", "one", "two", "three"})) << asFile;
    EXPECT_EQ(numbers(*doc), (std::vector<std::int32_t>{1, 2, 3, 4, 0})) << asFile;
    // Equal handles mean that the pasted paragraphs joined the existing list rather than a copy of
    // it.
    EXPECT_EQ(doc->Par(3)->Format.List, doc->Par(0)->Format.List);
    EXPECT_TRUE(doc->InsertedLists.empty());
    ASSERT_EQ(doc->UndoHistory.size(), 1u);
    doc->Undo(true);
    EXPECT_EQ(testsupport::ParSnapshot(*doc, testsupport::CanonicalContent), before);
    EXPECT_EQ(numbers(*doc), numbersBefore);
  }
}

// A dropped address pastes as its text, made a hyperlink to itself.
TEST_F(PasteTest, DroppedAddressPastesItsUrl) {
  auto doc = Doc({"ab"});
  platform::TMemoryClipData drop(Offers{{"text/uri-list", "https://example.com/page\r\n"}});
  manager.SetDropData(&drop);
  doc->PlaceCaret(TDocPosition{0, 1}, 4);
  PasteClipboard(*doc, false, 0);
  // The manager belongs to the fixture and outlives drop, so its pointer is cleared before drop
  // goes out of scope.
  manager.SetDropData(nullptr);
  EXPECT_EQ(Texts(*doc)[0], "ahttps://example.com/pageb");
  EXPECT_EQ(doc->UndoHistory.size(), 1u);
  doc->UpdateFieldPositions();
  TDocRange range;
  const TField* link = doc->FindFieldAt(TDocPosition{0, 5}, &range, TFieldTypeSet{}, ftHyperlink, fkField);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Instruction, "HYPERLINK \"https://example.com/page\"");
  // The address has 24 characters and starts at 1, behind the "a", so the link ends at 25.
  EXPECT_EQ(range.Start.Offset, 1);
  EXPECT_EQ(range.End.Offset, 25);
}

TEST(PasteSeams, OpenSeamsAreNamed) {
  // The names are looked up one by one, so further open seams do not fail the test.
  const std::vector<std::string> open = IPasteSeams().OpenSeams();
  EXPECT_NE(std::find(open.begin(), open.end(), "drop files"), open.end());
  EXPECT_NE(std::find(open.begin(), open.end(), "paste special dialog"), open.end());
}

}  // namespace
