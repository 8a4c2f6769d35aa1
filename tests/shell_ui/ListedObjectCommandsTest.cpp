// The context-menu commands on the objects the document window lists: a small document with a
// hyperlink, two page fields, a table of contents and a footnote, the window's lists filled as
// a context menu would leave them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "docmanager/ClipboardManager.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "shell/HyperlinkServices.h"
#include "shell/ui/CommandBodies.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/TestSupport.h"
#include "view/HitTest.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace {

// The tests address these paragraphs by index: 0 holds the hyperlink, 1 the two page fields, 2 the
// table of contents, 3 the note reference and 4 the plain text "end". Adding or moving a paragraph
// here changes what nearly every test below expects.
constexpr const char* kListedObjects =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
    "go {\\field{\\*\\fldinst HYPERLINK \"http://example.com/a\"}{\\fldrslt there}} now\\par "
    "page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} of {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par "
    "{\\field{\\*\\fldinst TOC \\\\o \"1-3\"}{\\fldrslt contents}}\\par "
    "note{\\super\\chftn}{\\footnote\\pard\\plain\\chftn  the note}\\par "
    "end\\par}";

// Opens the sample document through the dispatcher, so each test has a real window whose HitLists
// it can fill by hand and then run commands against.
class ListedObjectCommandsTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  ListedObjectCommandsTest() {
    // Created before the file is opened, so that fields and notes are already registered while it
    // is read.
    fieldServices = std::make_unique<TFieldServicesScope>();
    const std::string path = home.Dir().File("listed.rtf");
    testsupport::WriteFile(path, kListedObjects);
    // When opening fails, doc and form stay null. A constructor cannot end a test with a fatal
    // assertion, so each test checks form first.
    if (dispatcher->OpenFile(path)) doc = dispatcher->GetActiveDoc();
    if (doc != nullptr) form = DocFormOf(*doc);
  }

  // The field of that kind (and type), nullptr when none.
  TField* FieldOf(std::uint8_t kind, std::uint8_t type = ftAny) {
    for (const auto& f : doc->Fields)
      if (f->Kind == kind && (type == ftAny || f->FieldType == type)) return f.get();
    return nullptr;
  }
  // The whole extent of the field as the document reports it, the measure the tests hold
  // selections and recorded ranges against.
  TDocRange RangeOf(TField* field) {
    TDocRange r;
    doc->GetFieldRange(*field, r);
    return r;
  }
  std::string ParText(std::int32_t par) {
    TPar* p = doc->Par(par);
    return p == nullptr ? "<none>" : std::string(reinterpret_cast<const char*>(p->PlainText.Data()),
                                                 static_cast<std::size_t>(p->PlainText.Size()));
  }

  // Fields and notes as the program registers them.
  std::unique_ptr<TFieldServicesScope> fieldServices;
  TEditingBodiesScope editingBodies;
  TProgramCommandBodies bodies;
  // Must follow bodies, which it publishes: members are destroyed in reverse, so the slot is
  // released first.
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  TDoc* doc = nullptr;
  TDocForm* form = nullptr;
};

// The client point of a character of the main story.
QPoint PointAt(TDocForm& form, std::int32_t par, std::int32_t offset) {
  // Moves the caret to the character and reads the point off it, so the caret is left there as a
  // side effect. The position is located first because PlaceCaret works on the filled-in position.
  TDoc& doc = *form.Doc;
  TDocPosition p{par, offset, 0, 0};
  view::LocatePosition(doc, p, false);
  doc.PlaceCaret(p, 4);
  // Refreshes the caret shape, whose height is used for the point below.
  form.RecreateCaret();
  // Document coordinates become client ones by taking off the scroll origin and adding the view's
  // corner. One pixel right and half a caret down puts the point inside the character instead of
  // on its edge; max keeps it at least one pixel down when the height is 0 or 1.
  return QPoint(doc.CaretX - doc.ScrollOrigin.X + form.ViewRect.left + 1,
                doc.CaretY - doc.ScrollOrigin.Y + form.ViewRect.top + std::max(1, form.CaretShape.Height / 2));
}

TEST_F(ListedObjectCommandsTest, TheWindowsHitListsAreWhatTheCommandsTake) {
  ASSERT_NE(form, nullptr);
  form->resize(600, 400);
  const QPoint link = PointAt(*form, 0, 5);  // inside "there"
  view::TDocHitInfo hit;
  // Besides filling hit, the call leaves the objects under the point in form->HitLists, and the
  // command below works from those. HyperlinksAtCaret finds the link too, since PointAt has put
  // the caret in it.
  form->HitTestAt(TPoint{link.x(), link.y()}, hit);
  ASSERT_EQ(form->HitLists.Hyperlinks.size(), 1u);
  EXPECT_EQ(MainWindowServices().HyperlinksAtCaret(doc), 1);
  CommandManager().Execute(cmHlinkSelect);
  ASSERT_TRUE(doc->HasSingleRangeSelection());
  EXPECT_TRUE(RangesEqual(doc->Selection.First(), RangeOf(FieldOf(fkField, ftHyperlink))));
}

// Records the selection each copy takes and the hyperlinks the clipboard manager is told.
struct TCopyRecorder : IClipboardServices {
  // Both records are copies taken during the call. The command puts the selection back afterwards
  // and CopiedHyperlinks is null again by then, so keeping a pointer to either would lose what is
  // being tested. A null list is recorded as an empty one.
  bool CopySelection(TDoc& doc, std::int32_t) override {
    copied.push_back(doc.Selection);
    const std::vector<TField*>* told = ClipboardManager().CopiedHyperlinks;
    toldLinks.push_back(told != nullptr ? *told : std::vector<TField*>{});
    return true;
  }
  std::vector<TCompoundFragment> copied;
  std::vector<std::vector<TField*>> toldLinks;
};

TEST_F(ListedObjectCommandsTest, SelectAndCopyTakeTheListedObjectsOfEachKind) {
  ASSERT_NE(form, nullptr);
  TField* link = FieldOf(fkField, ftHyperlink);
  TField* toc = FieldOf(fkField, ftTableOfContents);
  TField* page = FieldOf(fkField, ftPage);
  ASSERT_TRUE(link != nullptr && toc != nullptr && page != nullptr);
  // Filled directly, without a hit test, with one object in each list, so that each pair of
  // commands must pick the list of its own kind.
  form->HitLists.Hyperlinks = {link};
  form->HitLists.TocFields = {toc};
  form->HitLists.Fields = {page};
  TClipboardManager manager;
  // The recorder asks ClipboardManager() for the links during a copy, so the manager has to be in
  // its slot before any command runs.
  platform::TScopedService<TClipboardManager> managerScope(ClipboardManagerSlot, manager);
  TCopyRecorder clipboard;
  platform::TScopedService<IClipboardServices> clipboardScope(ClipboardServicesSlot, clipboard);
  struct TCase {
    TCommandId Select, Copy;
    TField* Field;
    bool TellsLinks;
  };
  // Each case runs Copy before Select: Copy must leave no selection, which could not be checked
  // once Select has made one.
  for (const TCase& c : {TCase{4550, 4555, link, true}, TCase{4640, 4645, toc, false}, TCase{4910, 4915, page, false}}) {
    // The caret goes to "end", where there is no field, so the copied range can only come from the
    // listed object.
    doc->SetCaret(4, 1, 0, 4);
    CommandManager().Execute(c.Copy);
    ASSERT_EQ(clipboard.copied.size(), 1u) << c.Copy;
    EXPECT_EQ(clipboard.copied[0].Count(), 1);
    EXPECT_TRUE(RangesEqual(clipboard.copied[0].First(), RangeOf(c.Field))) << c.Copy;
    // Just the hyperlink copy announces its links; for the table and the page field the recorder
    // sees an empty list.
    EXPECT_EQ(clipboard.toldLinks[0], c.TellsLinks ? std::vector<TField*>{link} : std::vector<TField*>{}) << c.Copy;
    EXPECT_EQ(manager.CopiedHyperlinks, nullptr);
    // The copy leaves the selection as it was.
    EXPECT_FALSE(doc->HasSelection()) << c.Copy;
    EXPECT_EQ(doc->Caret.Par, 4);
    // Emptied so that index 0 is the next case's own copy and the size check of 1 holds again.
    clipboard.copied.clear();
    clipboard.toldLinks.clear();

    CommandManager().Execute(c.Select);
    EXPECT_EQ(doc->Selection.Count(), 1) << c.Select;
    EXPECT_TRUE(RangesEqual(doc->Selection.First(), RangeOf(c.Field))) << c.Select;
  }
}

TEST_F(ListedObjectCommandsTest, SeveralListedObjectsSelectInDocumentOrderAndStaleEntriesAreLeftOut) {
  ASSERT_NE(form, nullptr);
  TField* link = FieldOf(fkField, ftHyperlink);
  TField* page = FieldOf(fkField, ftPage);
  TField* pages = FieldOf(fkField, 26);
  TField stranger;  // not a field of the document: a list left from before a change
  // Five entries, out of order, with page listed twice and one unknown field. Three ranges must
  // remain: link from paragraph 0, then page and pages from paragraph 1.
  form->HitLists.Fields = {pages, &stranger, page, link, page};
  CommandManager().Execute(cmFieldSelect);
  ASSERT_EQ(doc->Selection.Count(), 3);
  EXPECT_TRUE(RangesEqual(*doc->Selection.GetRange(0), RangeOf(link)));
  EXPECT_TRUE(RangesEqual(*doc->Selection.GetRange(1), RangeOf(page)));
  EXPECT_TRUE(RangesEqual(*doc->Selection.GetRange(2), RangeOf(pages)));
  EXPECT_TRUE(doc->Selection.IsOrdered());
  // Nothing listed that is still there: the selection stays.
  form->HitLists.Fields = {&stranger};
  // Drops the three ranges from before, so a selection found after the command could only come
  // from the stale entry.
  doc->SetCaret(4, 1, 0, 4);
  CommandManager().Execute(cmFieldSelect);
  EXPECT_FALSE(doc->HasSelection());
  form->HitLists.Clear();  // the stand-in goes with the test
}

TEST_F(ListedObjectCommandsTest, DeleteTakesTheListedObjectsButNeverANotesFinalMark) {
  ASSERT_NE(form, nullptr);
  form->HitLists.Hyperlinks = {FieldOf(fkField, ftHyperlink)};
  CommandManager().Execute(cmHlinkDelete);
  // Both spaces around the link stay, hence two between "go" and "now".
  EXPECT_EQ(ParText(0), "go  now\x02");
  form->HitLists.Fields = {FieldOf(fkField, ftPage)};
  CommandManager().Execute(cmFieldDelete);
  EXPECT_EQ(ParText(1), "page  of 1\x02");
  // One undo brings back the page field alone. The hyperlink stays deleted, so the two deletions
  // are separate steps.
  CommandManager().Execute(cmUndo);
  EXPECT_EQ(ParText(1), "page 1 of 1\x02");
  EXPECT_EQ(ParText(0), "go  now\x02");
  // A note text reaches its note's final paragraph mark: refused with the message.
  TField* note = FieldOf(fkNoteText);
  ASSERT_NE(note, nullptr);
  form->HitLists.Fields = {note};
  // Kept to show that the refused deletion records no undo step.
  const std::int32_t undo = doc->UndoIndex;
  CommandManager().Execute(cmFieldDelete);
  EXPECT_EQ(doc->UndoIndex, undo);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("deleting the last paragraph mark of a footnote/endnote is not allowed"),
            std::string::npos);
}

TEST_F(ListedObjectCommandsTest, DeletingATableOfContentsUndoesWithItsRemovalAsOneStep) {
  ASSERT_NE(form, nullptr);
  form->HitLists.TocFields = {FieldOf(fkField, ftTableOfContents)};
  // The removal stands in for the real one with a change of its own.
  RegisterOperationBody(ocRemoveTableOfContents, [](TDoc& d, const TOpParams* p, TOperationBodyResult&) {
    // The removal is called without parameters.
    EXPECT_EQ(p, nullptr);
    TMemory text;
    text.AppendByte('x');
    // Start and end are the same position, so this inserts "x" before "end" and replaces nothing.
    // It gives the removal an undo entry of its own.
    d.ReplaceRangeWithText(TDocPosition{4, 0}, TDocPosition{4, 0}, 0, text);
  });
  const std::int32_t undo = doc->UndoIndex;
  CommandManager().Execute(cmTocDelete);
  RegisterOperationBody(ocRemoveTableOfContents, nullptr);
  EXPECT_EQ(ParText(2), "\x02");
  EXPECT_EQ(ParText(4), "xend\x02");
  // Two entries are recorded, one for the removal and one for the field's deletion, yet the single
  // undo below reverts both. Paragraph 2 keeps its mark throughout, so "end" is still paragraph 4.
  EXPECT_EQ(doc->UndoIndex, undo + 2);
  CommandManager().Execute(cmUndo);
  EXPECT_EQ(ParText(2), "contents\x02");
  EXPECT_EQ(ParText(4), "end\x02");
}

TEST_F(ListedObjectCommandsTest, UpdatesHandTheirOptionsRangesAndFieldTypesOver) {
  ASSERT_NE(form, nullptr);
  TField* toc = FieldOf(fkField, ftTableOfContents);
  TField* page = FieldOf(fkField, ftPage);
  form->HitLists.TocFields = {toc};
  form->HitLists.Fields = {page};
  // Without the operation's body the command is disabled and does nothing.
  EXPECT_FALSE(CommandManager().IsEnabled(cmTocUpdateEntireTable));
  CommandManager().Execute(cmTocUpdateEntireTable);
  // The option would have been switched on for an update, so 0 shows that Execute stopped before
  // touching it.
  EXPECT_EQ(Options()->Internal.TOC.UpdateExisting, 0);

  int tables = 0;
  RegisterOperationBody(ocInsertTableOfContents, [&](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = static_cast<const TInsertTableOfContentsParams&>(*p);
    // The command passes the program's own options, not a copy. UpdateExisting is 1 just while the
    // operation runs and is back to 0 afterwards, as checked further down.
    EXPECT_EQ(params.Options, &Options()->Internal.TOC);
    EXPECT_EQ(params.Options->UpdateExisting, 1);
    ++tables;
  });
  // Holds the range by value and notes only whether a fragment was given, so nothing depends on
  // the parameters after the call.
  struct TSeen {
    bool Fragment;
    TDocRange Range;
    bool HasRange;
    TFieldTypeMask Types;
  };
  std::vector<TSeen> updates;
  RegisterOperationBody(ocUpdateFields, [&](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = static_cast<const TUpdateFieldsParams&>(*p);
    updates.push_back({params.Fragment != nullptr, params.Range != nullptr ? *params.Range : TDocRange{},
                       params.Range != nullptr, params.Types});
  });
  // The entire update goes to the insert operation. The three commands after it go to the field
  // update and fill updates[0] to updates[2] in this order.
  CommandManager().Execute(cmTocUpdateEntireTable);
  CommandManager().Execute(cmTocUpdatePageNumbersOnly);
  CommandManager().Execute(cmFieldUpdate);
  // Covers characters 0 to 4, the word "page", and not the field itself. The field type still
  // comes from the listed field, while the place to update now comes from the selection.
  doc->SetSelection(1, 0, 1, 4, 0);
  CommandManager().Execute(cmFieldUpdate);
  // The bodies capture locals of this test by reference, so they must be taken out before it ends.
  RegisterOperationBody(ocInsertTableOfContents, nullptr);
  RegisterOperationBody(ocUpdateFields, nullptr);

  EXPECT_EQ(tables, 1);
  EXPECT_EQ(Options()->Internal.TOC.UpdateExisting, 0);
  ASSERT_EQ(updates.size(), 3u);
  TFieldTypeMask pageRefs, pageFields;
  pageRefs.set(ftPageRef);
  pageFields.set(ftPage);
  // The table's page numbers in its range.
  EXPECT_FALSE(updates[0].Fragment);
  EXPECT_TRUE(updates[0].HasRange && RangesEqual(updates[0].Range, RangeOf(toc)));
  EXPECT_EQ(updates[0].Types, pageRefs);
  // The listed field of its own type: in its range without a selection, else in the selection.
  EXPECT_FALSE(updates[1].Fragment);
  EXPECT_TRUE(updates[1].HasRange && RangesEqual(updates[1].Range, RangeOf(page)));
  EXPECT_EQ(updates[1].Types, pageFields);
  EXPECT_TRUE(updates[2].Fragment);
  EXPECT_FALSE(updates[2].HasRange);
  EXPECT_EQ(updates[2].Types, pageFields);
}

TEST_F(ListedObjectCommandsTest, NoteCommandsGoToConvertAndDelete) {
  ASSERT_NE(form, nullptr);
  TField* reference = FieldOf(fkNoteReference);
  TField* note = FieldOf(fkNoteText);
  ASSERT_TRUE(reference != nullptr && note != nullptr);
  form->HitLists.NoteRefs = {reference};
  CommandManager().Execute(cmNoterefGoToFootnote);
  EXPECT_TRUE(SamePosition(doc->Caret, RangeOf(note).Start));
  form->HitLists.NoteTexts = {note};
  // An endnote command run on a footnote's text: it finds the reference all the same.
  CommandManager().Execute(cmNoteGoToEndnoteReference);
  EXPECT_TRUE(SamePosition(doc->Caret, RangeOf(reference).Start));

  // Conversion: the listed note texts, else the texts of the listed references.
  std::vector<std::vector<TField*>> converted;
  RegisterOperationBody(ocConvertNotes, [&](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    converted.push_back(*static_cast<const TConvertNotesParams&>(*p).Notes);
  });
  // Both lists are filled here and the texts win. The next command has just the reference left and
  // must find its text, so both calls hand over the same note.
  CommandManager().Execute(cmConvertToFootnotes);
  form->HitLists.NoteTexts.clear();
  CommandManager().Execute(cmNoteSwapFootnotesAndEndnotes);
  form->HitLists.NoteRefs.clear();
  CommandManager().Execute(cmConvertToEndnotes);  // nothing listed: nothing to convert
  RegisterOperationBody(ocConvertNotes, nullptr);
  // Two entries for three commands: with both lists empty the operation is not called at all.
  EXPECT_EQ(converted, (std::vector<std::vector<TField*>>{{note}, {note}}));

  // Deleting a listed note deletes its reference (the delete operation takes the note with it).
  form->HitLists.NoteTexts = {note};
  // NoteRefs is empty by now, so the reference to delete is found from the note's text. Its \x11
  // leaves paragraph 3.
  CommandManager().Execute(cmNoteDelete);
  EXPECT_EQ(ParText(3), "note\x02");
  EXPECT_EQ(FieldOf(fkNoteReference), nullptr);
  CommandManager().Execute(cmUndo);
  EXPECT_EQ(ParText(3), "note\x11\x02");
  // Looked up afresh, since the earlier pointer need not be the field that undo brings back.
  EXPECT_NE(FieldOf(fkNoteReference), nullptr);
}

// Records the calls and changes nothing in the document, LinkHistoryIndex included.
struct TLinkRecorder : IHyperlinkServices {
  void FollowHyperlink(TDoc&, TField& link) override { followed.push_back(&link); }
  void HistoryBack(TDoc&) override { ++backs; }
  void HistoryForward(TDoc&) override { ++forwards; }
  std::vector<TField*> followed;
  int backs = 0;
  int forwards = 0;
};

TEST_F(ListedObjectCommandsTest, HyperlinksAreFollowedAndTheHistoryWalkedThroughTheirService) {
  ASSERT_NE(form, nullptr);
  TField* link = FieldOf(fkField, ftHyperlink);
  form->HitLists.Hyperlinks = {link};
  doc->LinkHistory = {link, link};
  // Index 0 of two entries. As the recorder never moves it, the history commands all meet the same
  // state in the loop below.
  doc->LinkHistoryIndex = 0;
  // Without the service the commands are disabled, and its plain answers throw.
  for (TCommandId command : {4545, 4546, 4547}) EXPECT_FALSE(CommandManager().IsEnabled(command)) << command;
  IHyperlinkServices plain;
  EXPECT_THROW(plain.FollowHyperlink(*doc, *link), EServiceNotSetUp);
  EXPECT_THROW(plain.HistoryBack(*doc), EServiceNotSetUp);

  TLinkRecorder links;
  // Published only now, so the checks above ran with the slot empty.
  platform::TScopedService<IHyperlinkServices> scope(HyperlinkServicesSlot, links);
  for (TCommandId command : {4545, 4546, 4547}) {
    EXPECT_TRUE(CommandManager().IsEnabled(command)) << command;
    CommandManager().Execute(command);
  }
  EXPECT_EQ(links.followed, std::vector<TField*>{link});
  EXPECT_EQ(links.backs, 1);
  EXPECT_EQ(links.forwards, 1);
  // Open wants exactly one listed hyperlink.
  form->HitLists.Hyperlinks.clear();
  // The service is still in its slot, so the empty list alone disables the command.
  EXPECT_FALSE(CommandManager().IsEnabled(cmHlinkOpen));
}

}  // namespace
