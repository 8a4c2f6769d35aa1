// The Insert commands of fields, tables of contents and notes: what they hand to their dialogs
// and operations, how their undo steps are named and joined, and the moves between notes.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/ApplyTo.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "document/SubOperation.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/WideStringList.h"
#include "resources/CommandIds.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "shell/InsertDialogServices.h"
#include "shell/ui/CommandBodies.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Three footnotes and two endnotes, referenced from the first and the third paragraph.
const char kNotesRtf[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\n"
    "{\\pard One{\\super\\chftn}{\\*\\footnote\\chftn\\pard Note A.\\par} and two{\\super\\chftn}"
    "{\\*\\footnote\\chftn\\pard Note B.\\par} end.\\par}\n"
    "{\\pard Plain paragraph.\\par}\n"
    "{\\pard Three{\\super\\chftn}{\\*\\footnote\\chftn\\pard Note C.\\par} and"
    "{\\super\\chftn}{\\*\\footnote\\ftnalt\\chftn\\pard End X.\\par} more"
    "{\\super\\chftn}{\\*\\footnote\\ftnalt\\chftn\\pard End Y.\\par}.\\par}\n"
    "}\n";

// Fixture with kNotesRtf open as a document. If the file fails to open, doc stays null, which is
// why each test begins by asserting it. Paragraph 0 holds the references of notes A and B,
// paragraph 1 has none, and paragraph 2 holds those of C, X and Y; the tests' caret positions
// depend on this layout.
class NoteFieldCommandsTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  // Runs after the members below are initialised, so the field services are already in place when
  // the file is read, and the pointer stored in doc is not reset by its own initialiser.
  NoteFieldCommandsTest() {
    const std::string path = home.Dir().File("notes.rtf");
    testsupport::WriteFile(path, kNotesRtf);
    if (dispatcher->OpenFile(path)) doc = dispatcher->GetActiveDoc();
  }
  TFieldServicesScope fieldServices;  // note texts and references known by their tags
  TProgramCommandBodies bodies;
  // Declared after bodies because it refers to it: members are destroyed in reverse order, so the
  // slot is released before the object it was given.
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  TDoc* doc = nullptr;
};

// A body that records the parameters and makes one change of its own.
struct TRecorder {
  explicit TRecorder(TOperationCode code) : code_(code) {}
  // Takes the body away again, so a recorder has to live as long as the commands that are to reach
  // it, and no registration leaks into the next test.
  ~TRecorder() { RegisterOperationBody(code_, nullptr); }
  // TParams must be the type the operation of this code is really run with, or its base TOpParams:
  // the cast below is not checked, and the parameters must not be null.
  template <typename TParams>
  void On(std::function<void(TDoc&, const TParams&)> seen) {
    RegisterOperationBody(code_, [seen](TDoc& d, const TOpParams* p, TOperationBodyResult&) {
      seen(d, static_cast<const TParams&>(*p));
      // The change is a real insertion of one x at the very start of the text, so the run leaves a
      // step that the tests can count through UndoIndex. It also moves everything in paragraph 0
      // one place on, and positions there that were taken before a run no longer fit.
      auto ins = std::make_unique<TInsDelOperation>(d, 0);
      ins->StartPar = 0;
      ins->StartOffset = 0;
      ins->Stream.AppendBlock("x", 1);
      // Redo carries out the insertion; only then does the document take ownership, after which
      // ins is null.
      ins->Redo();
      d.AddSubOperation(std::move(ins));
    });
  }
  TOperationCode code_;
};

// Stands in for the user at the dialogs. The shown members keep what a command handed in, the
// chosen ones are what it gets back, and accept or noteAnswer decides how the dialog ends.
struct TDialogs : IInsertDialogServices {
  bool ExecuteFieldDialog(TDoc&, std::uint8_t& fieldType, TWideStringList& instructions) override {
    // Recorded before accept is looked at, so a cancelled dialog still tells what it was shown.
    shownType = fieldType;
    shownInstructions.clear();
    for (std::int32_t i = 0; i < instructions.Count(); ++i) shownInstructions.push_back(WideToAnsi(instructions.GetString(i)));
    if (!accept) return false;
    fieldType = chosenType;
    // Each line gets the same instruction and the number of lines stays as it came: two listed
    // fields come back as two equal lines.
    for (std::int32_t i = 0; i < instructions.Count(); ++i) instructions.SetString(i, AnsiToWide(chosenInstruction));
    return true;
  }
  bool EditTableOfContents(TDoc&, TGenerateTOC_Options& options) override {
    shownLevels = options.Levels;
    if (!accept) return false;
    options.Levels = 5;
    options.Template = "chosen.dot";
    return true;
  }
  // The kind, the endnote start and the scope are written whatever the answer is, even for
  // ndCancel. A command that used them after a cancel would therefore be caught.
  int EditNoteOptions(TDoc&, TNoteOptions&, TNoteOptions& endnotes, TInsertNote_Options& note,
                      std::uint8_t& applyTo) override {
    shownKind = note.Kind;
    note.Kind = chosenKind;
    endnotes.StartAt = endnoteStart;
    applyTo = atWholeDocument;
    return noteAnswer;
  }
  bool accept = true;
  std::uint8_t shownType = 0;
  std::vector<AnsiString> shownInstructions;
  std::uint8_t chosenType = 33;
  AnsiString chosenInstruction;
  std::int32_t shownLevels = 0;
  std::uint8_t shownKind = 0;
  std::uint8_t chosenKind = 2;
  std::int32_t endnoteStart = 1;
  int noteAnswer = ndInsertNote;
};

// Availability is built up in stages: without dialogs the commands are off, with dialogs alone
// they are still off, and once the four operation bodies are registered as well they come on.
TEST_F(NoteFieldCommandsTest, DialogCommandsAreDisabledUntilTheDialogsExist) {
  ASSERT_NE(doc, nullptr);
  for (TCommandId command : {3630, 4600, 4930, 5050}) EXPECT_FALSE(CommandManager().IsEnabled(command)) << command;
  // Run anyway, a missing dialog is an internal error, not a silent nothing.
  EXPECT_THROW(bodies.Run(ICommandBodies::TBlock::Edit, 3630, CommandManager()), EServiceNotSetUp);
  EXPECT_THROW(bodies.Run(ICommandBodies::TBlock::Edit, 5050, CommandManager()), EServiceNotSetUp);
  TDialogs dialogs;
  platform::TScopedService<IInsertDialogServices> scope(InsertDialogServicesSlot, dialogs);
  // They need their operations too.
  for (TCommandId command : {3630, 4600, 4930, 5050}) EXPECT_FALSE(CommandManager().IsEnabled(command)) << command;
  // Held by pointer because TRecorder has a destructor and so no implicit move: a growing vector
  // of plain objects would copy them, and destroying the old copies would unregister the bodies.
  std::vector<std::unique_ptr<TRecorder>> operations;
  for (TOperationCode code : {ocInsertField, ocInsertTableOfContents, ocChangeFieldTypes, ocInsertNote}) {
    operations.push_back(std::make_unique<TRecorder>(code));
    // The base type is enough here, as nothing reads the parameters; only the presence of a body
    // matters.
    operations.back()->On<TOpParams>([](TDoc&, const TOpParams&) {});
  }
  for (TCommandId command : {3630, 4600, 4930, 5050}) EXPECT_TRUE(CommandManager().IsEnabled(command)) << command;
  // Inside a note a table of contents cannot go.
  std::vector<TDoc::TNoteTextExtent> notes;
  doc->ListNoteTexts(notes, stFootnotes);
  ASSERT_FALSE(notes.empty());
  // Puts the caret at the start of the first footnote's text, so the two checks below are made
  // from inside a note.
  doc->SetCaret(notes[0].Range.Start.Par, notes[0].Range.Start.Offset, 0, 4);
  EXPECT_FALSE(CommandManager().IsEnabled(cmTableOfContents));
  // Stays enabled inside a note because there it has other work: it takes the caret back to the
  // note's reference instead of inserting.
  EXPECT_TRUE(CommandManager().IsEnabled(cmInsertFootnoteWithAutomaticReferenceMark));
}

// One cancelled run, which must not reach the operation, then two accepted ones with different
// field types. Each accepted run has to add exactly one undo step.
TEST_F(NoteFieldCommandsTest, FieldDialogInsertsTheChosenFieldAsOneInsertFieldStep) {
  ASSERT_NE(doc, nullptr);
  TDialogs dialogs;
  platform::TScopedService<IInsertDialogServices> scope(InsertDialogServicesSlot, dialogs);
  struct TSeen {
    int type;
    AnsiString instruction;
    bool inDocLanguage;
  };
  std::vector<TSeen> seen;
  TRecorder insertField(ocInsertField);
  insertField.On<TInsertFieldParams>([&seen](TDoc& d, const TInsertFieldParams& p) {
    // The language is looked at while the operation runs, since the command sets it for that time
    // only; the last check of the test finds the flag cleared again. Missing arguments are
    // recorded as a marker text, so they fail the comparison instead of being dereferenced.
    seen.push_back({p.FieldType, p.Arguments != nullptr ? *p.Arguments : "<none>",
                    d.Flag(dsCommandLanguage) && d.CommandLanguage == d.GetTypingLanguage()});
  });
  dialogs.accept = false;
  CommandManager().Execute(cmInsertField);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(dialogs.shownType, 255);
  EXPECT_EQ(dialogs.shownInstructions, std::vector<AnsiString>{""});
  dialogs.accept = true;
  // A date field takes the typing language for its result; another type does not.
  const std::vector<std::pair<std::uint8_t, AnsiString>> chosen = {{31, "\\@ \"d MMMM\""}, {33, ""}};
  for (const auto& [type, instruction] : chosen) {
    dialogs.chosenType = type;
    dialogs.chosenInstruction = instruction;
    const std::int32_t undoBefore = doc->UndoIndex;
    CommandManager().Execute(cmInsertField);
    // An assertion and not an expectation, because the next line looks up the history entry at
    // this index.
    ASSERT_EQ(doc->UndoIndex, undoBefore + 1);
    EXPECT_STREQ(UndoNameText(doc->HistoryOperation(doc->UndoIndex)->UndoName), "insert field");
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].type, 31);
  EXPECT_EQ(seen[0].instruction, "\\@ \"d MMMM\"");
  EXPECT_TRUE(seen[0].inDocLanguage);
  EXPECT_EQ(seen[1].type, 33);
  EXPECT_FALSE(seen[1].inDocLanguage);
  EXPECT_FALSE(doc->Flag(dsCommandLanguage));
}

// The dialog opens with the type of the first listed field and the instructions of all of them,
// and its one answer goes to the whole list. Here types 33 and 26 are listed, 33 is shown, and the
// chosen 26 is passed on for both fields.
TEST_F(NoteFieldCommandsTest, ModifyPropertiesEditsEveryListedField) {
  ASSERT_NE(doc, nullptr);
  TDialogs dialogs;
  platform::TScopedService<IInsertDialogServices> scope(InsertDialogServicesSlot, dialogs);
  std::vector<TField*> changed;
  int changedType = -1;
  std::vector<AnsiString> changedInstructions;
  TRecorder change(ocChangeFieldTypes);
  change.On<TChangeFieldTypesParams>([&](TDoc&, const TChangeFieldTypesParams& p) {
    changed = *p.Fields;
    changedType = p.FieldType;
    for (std::int32_t i = 0; i < p.Arguments->Count(); ++i) changedInstructions.push_back(WideToAnsi(p.Arguments->GetString(i)));
  });
  // Nothing listed: no dialog.
  DocFormOf(*doc)->HitLists.Clear();
  // Zero marks a dialog that was not asked: a call would have overwritten it with the field type
  // handed in.
  dialogs.shownType = 0;
  CommandManager().Execute(cmFieldModifyProperties);
  EXPECT_EQ(dialogs.shownType, 0);
  // The two fields are never put into the document. The command takes its fields from the hit
  // lists and the recorder replaces the operation, so listing them is enough.
  TOwnedPtr<TField> page = MakeField(fkField);
  page->FieldType = 33;
  page->Instruction = "PAGE \\* roman";
  TOwnedPtr<TField> pages = MakeField(fkField);
  pages->FieldType = 26;
  pages->Instruction = "NUMPAGES";
  DocFormOf(*doc)->HitLists.Fields = {page.get(), pages.get()};
  dialogs.chosenType = 26;
  dialogs.chosenInstruction = "NUMPAGES \\* Arabic";
  const std::int32_t undoBefore = doc->UndoIndex;
  CommandManager().Execute(cmFieldModifyProperties);
  EXPECT_EQ(dialogs.shownType, 33);
  EXPECT_EQ(dialogs.shownInstructions, (std::vector<AnsiString>{"PAGE \\* roman", "NUMPAGES"}));
  EXPECT_EQ(changed, (std::vector<TField*>{page.get(), pages.get()}));
  EXPECT_EQ(changedType, 26);
  EXPECT_EQ(changedInstructions, (std::vector<AnsiString>{"NUMPAGES \\* Arabic", "NUMPAGES \\* Arabic"}));
  ASSERT_EQ(doc->UndoIndex, undoBefore + 1);
  EXPECT_STREQ(UndoNameText(doc->HistoryOperation(doc->UndoIndex)->UndoName), "insert field");
  // The lists hold bare pointers to page and pages, which are freed when this test ends, while the
  // window belongs to the fixture and lives longer.
  DocFormOf(*doc)->HitLists.Clear();
}

// The first run has no selection and must pass the range of the text with its notes; the second
// has three characters selected and must pass a fragment.
TEST_F(NoteFieldCommandsTest, UpdateFieldsCoversTheSelectionOrTheTextAndNotes) {
  ASSERT_NE(doc, nullptr);
  struct TSeen {
    bool withFragment;
    TDocRange range;
    bool pageTypes;
  };
  std::vector<TSeen> seen;
  TRecorder update(ocUpdateFields);
  update.On<TUpdateFieldsParams>([&seen](TDoc&, const TUpdateFieldsParams& p) {
    seen.push_back({p.Fragment != nullptr, p.Range != nullptr ? *p.Range : TDocRange{},
                    p.Types.test(ftPage) && p.Types.test(ftPageRef) && p.Types.test(ftNoteRef)});
  });
  CommandManager().Execute(cmUpdateFields);
  doc->SetSelection(0, 0, 0, 3, 0);
  CommandManager().Execute(cmUpdateFields);
  TDocRange all;
  doc->GetTextAndNotesRange(all);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0].withFragment);
  EXPECT_TRUE(RangesEqual(seen[0].range, all));
  EXPECT_GT(all.End.Par, doc->StoryEnd(stMain));  // the notes are in it
  EXPECT_TRUE(seen[0].pageTypes);
  EXPECT_TRUE(seen[1].withFragment);
}

// A run from the context menu lends the program's options to one table and puts them back
// afterwards, while a run from the menu bar changes them for good.
TEST_F(NoteFieldCommandsTest, TableOfContentsFromAContextMenuStartsFromThatTableAndRestoresTheOptions) {
  ASSERT_NE(doc, nullptr);
  TDialogs dialogs;
  platform::TScopedService<IInsertDialogServices> scope(InsertDialogServicesSlot, dialogs);
  std::vector<TGenerateTOC_Options> ran;
  TRecorder toc(ocInsertTableOfContents);
  // Copies the options during the run, because the command restores them before it returns and a
  // kept pointer would show the restored values.
  toc.On<TInsertTableOfContentsParams>([&ran](TDoc&, const TInsertTableOfContentsParams& p) { ran.push_back(*p.Options); });
  TGenerateTOC_Options& options = Options()->Internal.TOC;
  options.Levels = 3;
  options.Title = "Contents";
  TOwnedPtr<TField> table = MakeField(fkField);
  table->FieldType = ftTableOfContents;
  // The instruction is what the dialog must start from: levels "1-2" give the shown 2 instead of
  // the program's 3, and the \n switch gives PageNum false. The dialog then raises the levels to
  // 5, which is what the operation receives.
  table->Instruction = "TOC \\o \"1-2\" \\n";
  DocFormOf(*doc)->HitLists.TocFields = {table.get()};

  CommandManager().MenuItemClick(4600, true);
  EXPECT_EQ(dialogs.shownLevels, 2);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].Levels, 5);
  EXPECT_FALSE(ran[0].PageNum);
  // The program's choices are back, but for the template the dialog chose.
  EXPECT_EQ(options.Levels, 3);
  EXPECT_TRUE(options.PageNum);
  EXPECT_EQ(options.Template, "chosen.dot");

  // From the menu bar the dialog works on the program's choices and keeps them.
  CommandManager().Execute(cmTableOfContents);
  EXPECT_EQ(dialogs.shownLevels, 3);
  // Nothing is restored this time: the 3 shown became the dialog's 5 and stays.
  EXPECT_EQ(options.Levels, 5);
  // Cancelled: no table, and a context-menu run still restores the choices.
  dialogs.accept = false;
  // Four differs from both the table's 2 and the dialog's 5, so finding it afterwards proves that
  // the restore happened on the cancelled run too.
  options.Levels = 4;
  CommandManager().MenuItemClick(4600, true);
  // Still the two accepted runs, one from each menu.
  EXPECT_EQ(ran.size(), 2u);
  EXPECT_EQ(options.Levels, 4);
  DocFormOf(*doc)->HitLists.Clear();
}

// Changed settings and an inserted note are separate history entries, so a run records none, one
// or two; when there are two, the note is tied to the settings and both are undone together.
TEST_F(NoteFieldCommandsTest, FootnoteDialogAppliesSettingsAndInsertsTheNoteAsOneStep) {
  ASSERT_NE(doc, nullptr);
  TDialogs dialogs;
  platform::TScopedService<IInsertDialogServices> scope(InsertDialogServicesSlot, dialogs);
  std::vector<int> kinds;
  TRecorder insertNote(ocInsertNote);
  insertNote.On<TInsertNoteParams>([&kinds](TDoc&, const TInsertNoteParams& p) { kinds.push_back(p.Options->Kind); });
  // Starts from kind 1 while the dialog always chooses 2, so the stored kind shows whether the
  // answer was taken over.
  Options()->Internal.NoteKind = 1;
  doc->SetCaret(0, 1, 0, 4);

  struct Case {
    int answer;
    std::int32_t endnoteStart;
    bool inserted;
    bool settingsChanged;
    std::uint8_t kindAfter;
  };
  // The rows run in order on the same document, and each builds on the one before. Cancel leaves
  // the start number at 1, the second row makes it 5, the third finds 5 already there and so
  // records the note alone, and the fourth changes it to 9 and records two steps.
  const Case cases[] = {
      {ndCancel, 7, false, false, 1},
      {ndApplySettings, 5, false, true, 2},
      {ndInsertNote, 5, true, false, 2},  // settings as they are: the note stands alone
      {ndInsertNote, 9, true, true, 2},
  };
  for (const Case& c : cases) {
    dialogs.noteAnswer = c.answer;
    dialogs.endnoteStart = c.endnoteStart;
    kinds.clear();
    const std::int32_t undoBefore = doc->UndoIndex;
    CommandManager().Execute(cmFootnote);
    const int recorded = doc->UndoIndex - undoBefore;
    EXPECT_EQ(recorded, (c.inserted ? 1 : 0) + (c.settingsChanged ? 1 : 0)) << c.answer << " " << c.endnoteStart;
    EXPECT_EQ(kinds, c.inserted ? std::vector<int>{2} : std::vector<int>{}) << c.answer;
    if (c.inserted) {
      // The note is the last entry. It is joined to the previous one only if that is the settings
      // change of the same run; otherwise undoing it would also take back an unrelated step.
      EXPECT_EQ(doc->HistoryOperation(doc->UndoIndex)->UndoWithPrevious != 0, c.settingsChanged);
    }
    EXPECT_EQ(Options()->Internal.NoteKind, c.kindAfter);
    EXPECT_EQ(doc->Sections.front()->Endnotes.StartAt, c.answer == ndCancel ? 1 : c.endnoteStart);
  }
  EXPECT_EQ(dialogs.shownKind, 2);  // the kind chosen last
}

// Where the notes of the document stand: the starts of their texts and references.
struct TStops {
  std::vector<TDocPosition> Text, Reference;
};
// Text[i] and Reference[i] belong to the same note, in the order ListNoteTexts gives them. The
// positions are a snapshot, so they must be taken again after any change of the text before them.
TStops StopsOf(TDoc& doc, int story) {
  TStops stops;
  std::vector<TDoc::TNoteTextExtent> notes;
  doc.ListNoteTexts(notes, story);
  for (const TDoc::TNoteTextExtent& n : notes) {
    TDocRange ref;
    // A note's entry names its field by handle, and that field leads to the reference in the main
    // text. Both are dereferenced unchecked, so each listed note needs a live field with a
    // reference.
    doc.GetFieldRange(*doc.FieldHandles.Resolve(n.Field)->NoteReference, ref);
    stops.Text.push_back(n.Range.Start);
    stops.Reference.push_back(ref.Start);
  }
  return stops;
}

// From the main text the commands insert, as kind 1 for a footnote and 2 for an endnote. From
// inside a note they only move the caret to its reference.
TEST_F(NoteFieldCommandsTest, InsertNoteInsideANoteGoesBackToItsReference) {
  ASSERT_NE(doc, nullptr);
  std::vector<int> kinds;
  TRecorder insertNote(ocInsertNote);
  insertNote.On<TInsertNoteParams>([&kinds](TDoc& d, const TInsertNoteParams& p) {
    EXPECT_EQ(p.Options->EndnoteMarkFormat.FontSize, 17);
    (void)d;
    EXPECT_TRUE(p.Options->CustomMark.empty());
    kinds.push_back(p.Options->Kind);
  });
  // A value chosen to be recognised: finding 17 in the recorded options shows that the mark format
  // comes from the document.
  doc->EndnoteMarkFormat.FontSize = 17;
  doc->SetCaret(1, 2, 0, 4);
  CommandManager().Execute(cmInsertFootnoteWithAutomaticReferenceMark);
  CommandManager().Execute(cmInsertEndnoteWithAutomaticReferenceMark);
  EXPECT_EQ(kinds, (std::vector<int>{1, 2}));
  // Taken only now, because both recorded insertions put an x into paragraph 0 and so moved the
  // first two references.
  const TStops foot = StopsOf(*doc, stFootnotes);
  ASSERT_EQ(foot.Text.size(), 3u);
  // Two characters into note B, so the note has to be found from within its text and not just from
  // its start.
  doc->SetCaret(foot.Text[1].Par, foot.Text[1].Offset + 2, 0, 4);
  CommandManager().Execute(cmInsertEndnoteWithAutomaticReferenceMark);
  // No third entry: the command did not reach the operation, so the reference position read above
  // still holds.
  EXPECT_EQ(kinds.size(), 2u);
  EXPECT_TRUE(SamePosition(doc->Caret, foot.Reference[1]));
}

// No recorder is registered and these commands only move the caret, so the positions collected
// first stay right for all the cases.
TEST_F(NoteFieldCommandsTest, NoteNavigationFindsThePreviousCurrentAndNextNote) {
  ASSERT_NE(doc, nullptr);
  const TStops foot = StopsOf(*doc, stFootnotes);
  const TStops end = StopsOf(*doc, stEndnotes);
  // The sizes are asserted because the table below indexes into both lists.
  ASSERT_EQ(foot.Text.size(), 3u);
  ASSERT_EQ(end.Text.size(), 2u);
  const TDocPosition docStart{0, 0, 0, 0};
  const TDocPosition plain{1, 3, 0, 0};  // between the second and the third footnote
  const TDocPosition atB = foot.Reference[1];
  TDocPosition inB = foot.Text[1];
  inB.Offset += 2;
  TDocPosition inX = end.Text[0];
  inX.Offset += 1;
  struct Case {
    const char* name;
    TDocPosition from;
    TCommandId command;
    TDocPosition to;
  };
  // From paragraph 1, between B and C, previous finds B, next finds C, and going to the footnote
  // also takes C, the one that follows. At the ends there is no wrapping: previous before the
  // first reference lands on that first one, and next in the last endnote stays with it.
  const std::vector<Case> cases = {
      // From the main text: previous and next go to references, the current one to its text.
      {"next footnote from the start", docStart, 5068, foot.Reference[0]},
      {"previous footnote before all", docStart, 5067, foot.Reference[0]},
      {"next footnote from between", plain, 5068, foot.Reference[2]},
      {"previous footnote from between", plain, 5067, foot.Reference[1]},
      {"go to footnote from between", plain, 5065, foot.Text[2]},
      {"go to footnote at its reference", atB, 5065, foot.Text[1]},
      {"next endnote from between", plain, 5070, end.Reference[0]},
      {"previous endnote before all", plain, 5069, end.Reference[0]},
      // From inside the story: neighbours go to their texts, the current one to its reference.
      {"next footnote inside", inB, 5068, foot.Text[2]},
      {"previous footnote inside", inB, 5067, foot.Text[0]},
      {"go to footnote inside", inB, 5065, foot.Reference[1]},
      {"next endnote at the last", end.Text[1], 5070, end.Text[1]},
      {"previous endnote inside the first", inX, 5069, end.Text[0]},
      {"go to endnote inside", inX, 5066, end.Reference[0]},
  };
  // Each case sets its own caret, so the rows don't depend on one another.
  for (const Case& c : cases) {
    doc->SetCaret(c.from.Par, c.from.Offset, 0, 4);
    CommandManager().Execute(c.command);
    EXPECT_TRUE(SamePosition(doc->Caret, c.to)) << c.name << ": at " << doc->Caret.Par << "," << doc->Caret.Offset
                                                << " not " << c.to.Par << "," << c.to.Offset;
  }
}

// The end of a reference still counts as that note for the go-to command, though the caret has
// passed it.
TEST_F(NoteFieldCommandsTest, GoToNoteRightAfterAReferenceTakesThatNote) {
  ASSERT_NE(doc, nullptr);
  const TStops foot = StopsOf(*doc, stFootnotes);
  ASSERT_EQ(foot.Text.size(), 3u);
  // The caret just after the first reference: that note, not the next one.
  TDocRange first;
  std::vector<TDoc::TNoteTextExtent> notes;
  doc->ListNoteTexts(notes, stFootnotes);
  // Read directly because StopsOf keeps only the starts of the references, and here the end is
  // needed.
  doc->GetFieldRange(*doc->FieldHandles.Resolve(notes[0].Field)->NoteReference, first);
  doc->SetCaret(first.End.Par, first.End.Offset, 0, 4);
  CommandManager().Execute(cmGoToFootnote);
  EXPECT_TRUE(SamePosition(doc->Caret, foot.Text[0]));
  // Set again because the command before moved the caret into the note, and from there the next
  // footnote would be reached at its text, not at its reference.
  doc->SetCaret(first.End.Par, first.End.Offset, 0, 4);
  CommandManager().Execute(cmNextFootnote);
  EXPECT_TRUE(SamePosition(doc->Caret, foot.Reference[1]));
}

}  // namespace
