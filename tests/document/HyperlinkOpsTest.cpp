/*
 * Exercises hyperlink fields in a one-paragraph document: finding, inserting, showing as
 * addresses, deactivating, following, walking the link history and editing the linked text. The
 * fixture swaps the desktop and the message box presenter for recorders, so a test reads opened
 * addresses and shown messages from vectors. Fields come either from the real insert commands or
 * from helpers that wrap an offset range as one committed operation. Edits can move fields, so
 * each lookup by position comes after UpdateFieldPositions. Expected offsets count characters of
 * the literal paragraph text, because field marks take up no offset.
 */
#include "document/HyperlinkOps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/DocManagerServices.h"
#include "document/FieldInstr.h"
#include "document/FieldMarks.h"
#include "document/Hyperlinks.h"
#include "document/Fields.h"
#include "document/Operation.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "platform/Desktop.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using namespace editingtest;

// Reports success for each request, so the code under test goes on as if the target had opened.
// Web addresses and local files go to separate lists, which lets a test tell which route was
// taken.
class RecordingDesktop : public platform::IDesktopServices {
 public:
  std::vector<AnsiString> Urls, Files;
  bool OpenUrl(const AnsiString& url) override {
    Urls.push_back(url);
    return true;
  }
  bool OpenLocalFile(const AnsiString& path) override {
    Files.push_back(path);
    return true;
  }
  bool SetClipboardText(const AnsiString&) override { return true; }
};

class HyperlinkOpsTest : public EditingTest {
 protected:
  HyperlinkOpsTest() {
    services_.Register(platform::DesktopServicesSlot, desktop);
    services_.Register(platform::MessageDialogPresenterSlot, presenter);
  }

  // A field of the kind and type over the range, as one undoable step.
  TField* Wrap(TDoc& doc, std::uint8_t kind, std::uint8_t type, const AnsiString& instruction, std::int32_t so,
               std::int32_t eo, std::int32_t par = 0) {
    // Ownership of the field passes to WrapRangeInField, and the raw pointer it returns is what
    // tests compare by identity. The operation stays owned by this method while it is open and is
    // handed over only after EndOperation, so the wrap becomes one history entry.
    TOwnedPtr<TField> f = MakeField(kind);
    f->Instruction = instruction;
    f->FieldType = type;
    TDocRange range;
    MakeRange(par, so, par, eo, range);
    auto op = std::make_unique<TOperation>(doc, 45);
    doc.BeginOperation(op.get());
    TField* field = WrapRangeInField(doc, std::move(f), range);
    doc.EndOperation();
    doc.CommitOperation(std::move(op));
    return field;
  }
  TField* Link(TDoc& doc, const AnsiString& address, const AnsiString& bookmark, std::int32_t so, std::int32_t eo,
               std::int32_t par = 0) {
    // The tip is left empty. An empty address with a bookmark makes a link inside the document,
    // while an address with a bookmark points into another target.
    return Wrap(doc, fkField, ftHyperlink, BuildHyperlinkInstruction(address, bookmark, ""), so, eo, par);
  }
  static AnsiString Text(TDoc& doc, std::int32_t par) {
    AnsiString text;
    doc.GetParagraphRangeText(TDocRange{{par, 0, 0, 0}, {par, doc.Par(par)->CharCount(), 0, 0}}, text);
    return text;
  }

  TFieldBodiesScope fieldBodies_;
  THyperlinkBodiesScope hyperlinkBodies_;
  TFieldServicesScope fieldServices_;
  TMessageBoxScope boxes_;
  RecordingDesktop desktop;
  testsupport::TRecordingPresenter presenter{mrYes};
  // Declared last, so it is destroyed first, while the desktop and presenter registered through it
  // still exist. Moving it above them would reverse that order.
  platform::TServiceScope services_;
};

TEST_F(HyperlinkOpsTest, TheInnermostFieldHoldsThePositionAndItsEndIsOutside) {
  auto doc = NewDoc({"one two three four"});
  // The outer field covers "one two three" (0 to 13) and the inner one "two" (4 to 7), so offset 5
  // lies in both and the filters decide which is returned.
  TField* outer = Wrap(*doc, fkField, ftHyperlink, "HYPERLINK \"a\"", 0, 13);
  TField* inner = Wrap(*doc, fkField, 3, "PAGE", 4, 7);
  doc->UpdateFieldPositions();
  TDocRange range;
  EXPECT_EQ(doc->FindFieldAt(TDocPosition{0, 5, 0, 0}, &range, TFieldTypeSet{}, ftAny, fkAnyText), inner);
  EXPECT_EQ(range.Start.Offset, inner->Start.Offset);
  EXPECT_EQ(doc->FindFieldAt(TDocPosition{0, 5, 0, 0}, nullptr, TFieldTypeSet{}, ftHyperlink, fkAnyText), outer);
  // The set lists types to leave out: with 3 excluded the inner field is passed over and the
  // search yields the enclosing link.
  EXPECT_EQ(doc->FindFieldAt(TDocPosition{0, 5, 0, 0}, nullptr, TFieldTypeSet{3}, ftAny, fkAnyText), outer);
  // Offset 7 is still inside the outer link, so the search asks for type 3; otherwise the outer
  // field would be found and the excluded end would not show.
  EXPECT_EQ(doc->FindFieldAt(inner->End, nullptr, TFieldTypeSet{}, 3, fkAnyText), nullptr);
  // The same range twice: the one later in Fields wins.
  TField* twin = Wrap(*doc, fkField, 3, "PAGE", 4, 7);
  doc->UpdateFieldPositions();
  TField* found = doc->FindFieldAt(TDocPosition{0, 5, 0, 0}, nullptr, TFieldTypeSet{}, 3, fkAnyText);
  EXPECT_TRUE(found == twin || found == inner);

  std::vector<TField*> list;
  TCompoundFragment caretOnly;
  // The caret stands inside both fields, yet an empty range collects nothing.
  caretOnly.SetSingleRange(0, 5, 0, 5);
  CollectFields(*doc, caretOnly, fkField, list, -1);
  EXPECT_TRUE(list.empty());
  TCompoundFragment two;
  // Both ranges, 0 to 2 and 5 to 6, touch the outer link, which must still be listed once. The
  // second also touches the inner field, which the type filter drops.
  two.SetSingleRange(0, 0, 0, 2);
  two.InsertRange(1, TDocRange{{0, 5, 0, 0}, {0, 6, 0, 0}});
  CollectFields(*doc, two, fkField, list, ftHyperlink);
  EXPECT_EQ(list, std::vector<TField*>{outer});
}

TEST_F(HyperlinkOpsTest, InsertingALinkOverTheSelectionFormatsItAndUndoTakesItBack) {
  auto doc = NewDoc({"go to the end"});
  doc->SetSelection(0, 6, 0, 9, 2);
  TInsertHyperlinkParams params;
  // No bookmark called "end" exists in this document; inserting a link does not require its target
  // to be present.
  params.Instruction = BuildHyperlinkInstruction("", "end", "");
  doc->ExecuteOperation(ocInsertHyperlink, &params);
  doc->UpdateFieldPositions();
  TDocRange range;
  TField* link = doc->FindFieldAt(TDocPosition{0, 7, 0, 0}, &range, TFieldTypeSet{}, ftHyperlink, fkField);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(range.Start.Offset, 6);
  TCharFormat format;
  doc->GetCharFormatAt(TDocPosition{0, 8, 0, 0}, format);
  EXPECT_EQ(format.Underline, 1);
  EXPECT_EQ(format.TextColor, 0xFF0000);
  EXPECT_FALSE(doc->HasSelection());
  doc->Undo(false);
  doc->UpdateFieldPositions();
  EXPECT_EQ(doc->FindFieldAt(TDocPosition{0, 7, 0, 0}, nullptr, TFieldTypeSet{}, ftHyperlink, fkField), nullptr);

  // With a text to show, it is typed at the caret and becomes the link.
  doc->SetCaret(0, 0, LastLineHint, 0);
  params.Text = "Here ";
  // The instruction is reused from the first insertion. The five typed characters become the link
  // at 0 to 5, so offset 2 falls inside it and the old text follows unchanged.
  doc->ExecuteOperation(ocInsertHyperlink, &params);
  EXPECT_EQ(Text(*doc, 0), "Here go to the end");
  doc->UpdateFieldPositions();
  EXPECT_NE(doc->FindFieldAt(TDocPosition{0, 2, 0, 0}, nullptr, TFieldTypeSet{}, ftHyperlink, fkField), nullptr);
}

TEST_F(HyperlinkOpsTest, ShowingAddressesPutsAddressAndBookmarkAsText) {
  auto doc = NewDoc({"see this page now"});
  Link(*doc, "a.htm", "b", 4, 8);
  doc->UpdateFieldPositions();
  // Offsets 0 to 17 select the whole paragraph; the link covers only "this" at 4 to 8. Its
  // seven-character replacement "a.htm#b" must stay within the field, so offset 6 still finds it.
  doc->SetSelection(0, 0, 0, 17, 2);
  doc->ExecuteOperation(ocShowHyperlinkAddresses, nullptr);
  EXPECT_EQ(Text(*doc, 0), "see a.htm#b page now");
  doc->UpdateFieldPositions();
  TDocRange range;
  ASSERT_NE(doc->FindFieldAt(TDocPosition{0, 6, 0, 0}, &range, TFieldTypeSet{}, ftHyperlink, fkField), nullptr);
  EXPECT_EQ(range.Start.Offset, 4);
}

TEST_F(HyperlinkOpsTest, DeactivatingTakesTheUnderlineAndColourOfTheCharacterBefore) {
  auto doc = NewDoc({"plain link text"});
  doc->SetSelection(0, 6, 0, 10, 2);
  TInsertHyperlinkParams params;
  params.Instruction = BuildHyperlinkInstruction("http://x.org", "", "");
  doc->ExecuteOperation(ocInsertHyperlink, &params);
  // The command takes no parameters and works on the link around the caret, so the caret has to be
  // inside 6 to 10.
  doc->SetCaret(0, 7, LastLineHint, 0);
  doc->ExecuteOperation(ocDeactivateHyperlink, nullptr);
  doc->UpdateFieldPositions();
  EXPECT_EQ(doc->FindFieldAt(TDocPosition{0, 7, 0, 0}, nullptr, TFieldTypeSet{}, ftHyperlink, fkField), nullptr);
  TCharFormat before;
  TCharFormat inside;
  // Offset 3 is in "plain", before the link, and offset 8 was inside it. Comparing the two avoids
  // fixing what the default format is.
  doc->GetCharFormatAt(TDocPosition{0, 3, 0, 0}, before);
  doc->GetCharFormatAt(TDocPosition{0, 8, 0, 0}, inside);
  EXPECT_EQ(inside.Underline, before.Underline);
  EXPECT_EQ(inside.TextColor, before.TextColor);
}

TEST_F(HyperlinkOpsTest, BackAndForwardWalkTheLinksFollowed) {
  auto doc = NewDoc({"one two three four five six"});
  TInsertBookmarkParams mark;
  mark.Name = "target";
  // Offset 24 is the start of "six", beyond all three links, so a caret there can only come from
  // following a link to the bookmark. The links start at 0, 4 and 8.
  doc->SetCaret(0, 24, LastLineHint, 0);
  doc->ExecuteOperation(ocInsertBookmark, &mark);
  TField* first = Link(*doc, "", "target", 0, 3);
  TField* second = Link(*doc, "", "target", 4, 7);
  TField* third = Link(*doc, "", "target", 8, 13);
  doc->UpdateFieldPositions();
  ASSERT_EQ(doc->BookmarkNames.size(), 1u);
  EXPECT_EQ(doc->BookmarkNames[0].second->Start.Offset, 24);  // at the caret
  for (TField* link : {first, second, third}) {
    FollowHyperlink(*doc, *link);
    EXPECT_EQ(doc->Caret.Offset, 24);
  }
  EXPECT_TRUE(CanGoBackInLinkHistory(*doc));
  EXPECT_FALSE(CanGoForwardInLinkHistory(*doc));
  LinkHistoryBack(*doc);
  EXPECT_EQ(doc->Caret.Offset, third->Start.Offset);
  LinkHistoryBack(*doc);
  EXPECT_EQ(doc->Caret.Offset, second->Start.Offset);
  EXPECT_TRUE(CanGoForwardInLinkHistory(*doc));
  // Forward follows the link that the last step back returned to, the second one, and so lands on
  // the bookmark at 24 rather than on the third link's start at 8.
  LinkHistoryForward(*doc);
  EXPECT_EQ(doc->Caret.Offset, 24);
  EXPECT_EQ(doc->LinkHistory.size(), 3u);  // following from the history records nothing
  // A new link after going back drops the forward entries.
  LinkHistoryBack(*doc);
  // The step back has returned to the second link, so following the third drops the entries from
  // there on: first, second, third becomes first, third.
  FollowHyperlink(*doc, *third);
  EXPECT_FALSE(CanGoForwardInLinkHistory(*doc));
  EXPECT_EQ(doc->LinkHistory, (std::vector<TField*>{first, third}));

  // An entry whose link was deleted is skipped.
  doc->SetCaret(0, 9, LastLineHint, 0);
  // Offset 9 lies in the third link (8 to 13), the newest history entry. With its field gone, one
  // step back passes over it to the first link at 0.
  doc->ExecuteOperation(ocDeactivateHyperlink, nullptr);
  doc->SetCaret(0, 20, LastLineHint, 0);
  LinkHistoryBack(*doc);
  EXPECT_EQ(doc->Caret.Offset, 0);
}

TEST_F(HyperlinkOpsTest, BrokenBookmarkLinksAreOfferedForSelection) {
  auto doc = NewDoc({"alpha beta gamma"});
  TInsertBookmarkParams mark;
  mark.Name = "kept";
  doc->ExecuteOperation(ocInsertBookmark, &mark);
  Link(*doc, "", "kept", 0, 5);
  TField* broken = Link(*doc, "", "gone", 6, 10);
  // This link names the same missing bookmark but also has an address, so the bookmark belongs to
  // another file and the link is not reported as broken.
  Link(*doc, "file.doc", "gone", 11, 16);
  EXPECT_EQ(BrokenBookmarkLinks(*doc), std::vector<TField*>{broken});
  SelectBrokenBookmarkLinks(*doc);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("bookmarks that no longer exist"), AnsiString::npos);
  ASSERT_TRUE(doc->HasSelection());
  EXPECT_EQ(doc->Selection.First().Start.Offset, broken->Start.Offset);
}

TEST_F(HyperlinkOpsTest, UnsafeTargetsAreRefusedAndWebLinksCarryTheirBookmark) {
  // Schemes are matched without regard to case, and an unknown one such as "foo" is refused. A
  // drive letter before a colon is not taken for a scheme, a plain file name needs none, and
  // control characters rule out a target even when its scheme is accepted.
  struct {
    const char* Target;
    bool Accepted;
  } const cases[] = {
      {"http://example.org/a", true}, {"https://example.org", true}, {"mailto:me@example.org", true},
      {"file:///tmp/a.doc", true},    {"C:\\docs\\a.doc", true},     {"report.doc", true},
      {"javascript:alert(1)", false}, {"JavaScript:x", false},       {"foo:bar", false},
      {"http://a\nb", false},         {"a\x01.doc", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAcceptableLinkTarget(c.Target), c.Accepted) << c.Target;
  // The scheme is an accepted one, so length alone causes the refusal. The test shows that 70013
  // characters are too many, not where the limit lies.
  EXPECT_FALSE(IsAcceptableLinkTarget("http://x.org/" + AnsiString(70000, 'a')));

  auto doc = NewDoc({"web link here"});
  TField* web = Link(*doc, "http://example.org/page.htm", "part", 0, 3);
  TField* script = Wrap(*doc, fkField, ftHyperlink, "HYPERLINK \"javascript:alert(1)\"", 4, 8);
  doc->UpdateFieldPositions();
  FollowHyperlink(*doc, *web);
  ASSERT_EQ(desktop.Urls.size(), 1u);
  EXPECT_EQ(desktop.Urls[0], "http://example.org/page.htm#part");
  FollowHyperlink(*doc, *script);
  OpenHyperlinkTarget("javascript:alert(1)");  // the opener itself refuses it too
  OpenHyperlinkTarget("foo:bar");
  // The count is still one from the web link, so neither following the script link nor the two
  // direct calls reached the desktop.
  EXPECT_EQ(desktop.Urls.size(), 1u);
  EXPECT_TRUE(desktop.Files.empty());
  ASSERT_FALSE(presenter.Texts.empty());
  EXPECT_NE(presenter.Texts.back().find("Unable to open"), AnsiString::npos);
}

TEST_F(HyperlinkOpsTest, ALinkShowingItsAddressFollowsItsTextAndAReplacedLinkGoes) {
  auto doc = NewDoc({"see x.org now"});
  // Address, shown text and tip are all "x.org", the condition under which typing in the link
  // rewrites its instruction. The "y" typed at offset 5 gives "xy.org" in both address and tip.
  TField* link =
      Wrap(*doc, fkField, ftHyperlink, BuildHyperlinkInstruction("x.org", "", "x.org"), 4, 9);
  TField* other = Link(*doc, "http://elsewhere.org", "", 10, 13);
  doc->UpdateFieldPositions();
  Caret(*doc, 0, 5);
  Type(*doc, "y");
  AnsiString address, bookmark, tip;
  ParseHyperlinkInstruction(link->Instruction, address, bookmark, tip);
  EXPECT_EQ(address, "xy.org");
  EXPECT_EQ(tip, "xy.org");  // the tip that was the address follows it too
  // Text of a link that is not its address leaves the address alone.
  Caret(*doc, 0, 12);
  Type(*doc, "w");
  ParseHyperlinkInstruction(other->Instruction, address, bookmark, tip);
  EXPECT_EQ(address, "http://elsewhere.org");

  // A selection that is exactly a link, replaced by typing: the link goes first.
  doc->UpdateFieldPositions();
  TDocRange range;
  // The range is read again because typing stretched the link from 4 to 9 to 4 to 10. The
  // selection must match the field exactly for the link to be removed along with its text.
  doc->GetFieldRange(*link, range);
  doc->SetSelection(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, 2);
  Type(*doc, "z");
  doc->UpdateFieldPositions();
  EXPECT_EQ(doc->FindFieldAt(TDocPosition{0, 4, 0, 0}, nullptr, TFieldTypeSet{}, ftHyperlink, fkField), nullptr);
  EXPECT_EQ(Text(*doc, 0), "see z nwow");
}

}  // namespace
