// The Insert commands of fields, tables of contents and notes: Update Fields, the Field dialog
// for a new field or for the fields under a context menu, the table of contents, footnotes
// and endnotes, and the moves between notes and their references.
#include <vector>

#include "document/ApplyTo.h"
#include "document/Caret.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/NoteOperations.h"
#include "document/Operation.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/WideStringList.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/InsertDialogServices.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/EditCommands.h"
#include "view/HitTest.h"
#include "view/ui/DocForm.h"

namespace {

constexpr std::uint8_t unInsertField = 49;

IInsertDialogServices& Dialogs() { return InsertDialogServicesSlot.Get(); }

// The objects of the document window's hit lists (those under the last context menu).
const view::THitLists* HitListsOf(const TDoc& doc) { return doc.Window != nullptr ? &DocFormOf(doc)->HitLists : nullptr; }

// Every operation recorded after undoBefore is an "insert field" that undoes with the one
// before it: one step.
void NameAsOneFieldStep(TDoc& doc, std::int32_t undoBefore) {
  for (std::int32_t i = undoBefore + 1; i <= doc.UndoIndex; ++i) {
    TOperation* op = doc.HistoryOperation(i);
    if (op == nullptr) continue;
    op->UndoName = unInsertField;
    if (i > undoBefore + 1) op->UndoWithPrevious = 1;
  }
}

// CREATEDATE, SAVEDATE, PRINTDATE, DATE and TIME show their moment in the document's language.
bool IsDateField(std::uint8_t type) { return type == 21 || type == 22 || type == 23 || type == 31 || type == 32; }

// 3630.
void InsertFieldFromDialog(TDoc& doc) {
  const std::int32_t undoBefore = doc.UndoIndex;
  std::uint8_t type = 255;
  TWideStringList instructions;
  instructions.Add(WideString());
  if (!Dialogs().ExecuteFieldDialog(doc, type, instructions)) return;
  const AnsiString instruction = instructions.Count() > 0 ? WideToAnsi(instructions.GetString(0)) : AnsiString();
  TInsertFieldParams params;
  params.FieldType = type;
  params.Arguments = &instruction;
  if (IsDateField(type)) {
    editcommands::TInsertionLanguage language(doc, doc.GetTypingLanguage());
    doc.ExecuteOperation(ocInsertField, &params);
  } else {
    doc.ExecuteOperation(ocInsertField, &params);
  }
  NameAsOneFieldStep(doc, undoBefore);
}

// 4930: the Field dialog on the listed fields' instructions; the edited ones replace them.
void EditListedFields(TDoc& doc) {
  const view::THitLists* lists = HitListsOf(doc);
  if (lists == nullptr || lists->Fields.empty()) return;
  const std::vector<TField*> fields = lists->Fields;
  const std::int32_t undoBefore = doc.UndoIndex;
  TWideStringList instructions;
  for (const TField* field : fields) instructions.Add(AnsiToWide(field->Instruction));
  std::uint8_t type = fields.front()->FieldType;
  if (!Dialogs().ExecuteFieldDialog(doc, type, instructions)) return;
  TChangeFieldTypesParams params;
  params.Fields = &fields;
  params.FieldType = type;
  params.Arguments = &instructions;
  doc.ExecuteOperation(ocChangeFieldTypes, &params);
  NameAsOneFieldStep(doc, undoBefore);
}

// 5000: the fields of the selection, or of the main text and the notes.
void UpdateFields(TDoc& doc) {
  if (doc.HasSelection()) return doc.RefreshFields(&doc.Selection, nullptr);
  TDocRange range;
  doc.GetTextAndNotesRange(range);
  doc.RefreshFields(nullptr, &range);
}

// 4600. From a context menu the dialog starts from the table under it, and the program's own
// choices come back afterwards (but for the template, which stays as the dialog left it).
void EditTableOfContents(TDoc& doc, const TCommandManager& manager) {
  TOptions* o = Options();
  if (o == nullptr) return;
  TGenerateTOC_Options& toc = o->Internal.TOC;
  struct TRestore {
    TGenerateTOC_Options& Toc;
    const TGenerateTOC_Options Saved;
    bool Active;
    ~TRestore() {
      if (!Active) return;
      AnsiString chosenTemplate = Toc.Template;
      Toc = Saved;
      Toc.Template = std::move(chosenTemplate);
    }
  } restore{toc, toc, (manager.Flags & cfFromPopupMenu) != 0};
  if (restore.Active) {
    const view::THitLists* lists = HitListsOf(doc);
    if (lists != nullptr && !lists->TocFields.empty()) ParseTocInstruction(lists->TocFields.front()->Instruction, toc);
  }
  if (!Dialogs().EditTableOfContents(doc, toc)) return;
  TInsertTableOfContentsParams params;
  params.Options = &toc;
  doc.ExecuteOperation(ocInsertTableOfContents, &params);
}

// 5050: the footnote dialog on the note settings of the selection's section; the settings it
// applies and the note it inserts undo as one step.
void ShowNoteOptions(TDoc& doc) {
  TOptions* o = Options();
  const TDocPosition at = doc.HasSelection() ? doc.Selection.First().Start : doc.Caret;
  const TSection* section = doc.SectionOf(at.Par);
  if (section == nullptr && !doc.Sections.empty()) section = doc.Sections.front().get();
  TNoteSettings settings;
  settings.Footnotes = section != nullptr ? section->Footnotes : DefaultFootnoteOptions();
  settings.Endnotes = section != nullptr ? section->Endnotes : DefaultEndnoteOptions();
  TInsertNote_Options note = NoteWithDocumentMarks(doc, o != nullptr ? o->Internal.NoteKind : 1);
  std::uint8_t applyTo = atThisSection;
  const int answer = Dialogs().EditNoteOptions(doc, settings.Footnotes, settings.Endnotes, note, applyTo);
  if (answer != ndInsertNote && answer != ndApplySettings) return;
  if (o != nullptr && (note.Kind == 1 || note.Kind == 2)) o->Internal.NoteKind = note.Kind;
  settings.FootnoteMarkFormat = note.FootnoteMarkFormat;
  settings.EndnoteMarkFormat = note.EndnoteMarkFormat;
  const std::int32_t serialBefore = doc.GetLastOperationSerial();
  ApplyToSections(doc, applyTo, nullptr, &settings, nullptr, nullptr, skNotes);
  if (answer != ndInsertNote) return;
  const bool settingsChanged = doc.GetLastOperationSerial() != serialBefore;
  const std::int32_t undoBefore = doc.UndoIndex;
  TInsertNoteParams params;
  params.Options = &note;
  doc.ExecuteOperation(ocInsertNote, &params);
  if (settingsChanged && doc.UndoIndex > undoBefore) editcommands::LinkToPrevious(doc);
}

// A note of a story with where its text and its reference stand.
struct TNoteStop {
  TDocRange Text;
  TDocRange Reference;
};

// The notes of the footnote (1) or endnote (2) story, in the story's order; notes whose
// reference is missing are left out.
std::vector<TNoteStop> ListNotes(TDoc& doc, int story) {
  std::vector<TDoc::TNoteTextExtent> texts;
  doc.ListNoteTexts(texts, story);
  std::vector<TNoteStop> notes;
  for (const TDoc::TNoteTextExtent& text : texts) {
    const TField* field = doc.FieldHandles.Resolve(text.Field);
    if (field == nullptr || field->NoteReference == nullptr) continue;
    TNoteStop stop;
    stop.Text = text.Range;
    doc.GetFieldRange(*field->NoteReference, stop.Reference);
    notes.push_back(stop);
  }
  return notes;
}

void GoToReference(TDoc& doc, const TNoteStop& note) {
  doc.SetCaret(note.Reference.Start.Par, note.Reference.Start.Offset, LastLineHint, 4);
}

void GoToNoteText(TDoc& doc, const TNoteStop& note) {
  doc.SetCaret(note.Text.Start.Par, note.Text.Start.Offset, 0, 4);
  CaretServices().ScrollCaretIntoView(doc, 1);
}

// The index of the note whose text holds the position, -1 when none does.
int NoteHolding(const std::vector<TNoteStop>& notes, const TDocPosition& at) {
  for (std::size_t i = 0; i < notes.size(); ++i)
    if (IsPositionInRange(at, notes[i].Text) || SamePosition(at, notes[i].Text.End)) return static_cast<int>(i);
  return -1;
}

struct TNeighbourNotes {
  int Previous = -1;
  int Current = -1;
  int Next = -1;
  bool InStory = false;  // the caret is in the notes' story
};

// The previous, current and next note relative to the caret: by their references from
// outside the story, by the note text holding the caret inside it. orAtCaret: a note whose
// reference ends right at the caret counts as current when the current one lies after it.
TNeighbourNotes FindNeighbourNotes(TDoc& doc, const std::vector<TNoteStop>& notes, int story, bool orAtCaret) {
  TNeighbourNotes result;
  if (notes.empty()) return result;
  const int last = static_cast<int>(notes.size()) - 1;
  const TDocPosition caret = doc.Caret;
  result.InStory = doc.StoryOf(caret.Par) == story;
  if (result.InStory) {
    int current = NoteHolding(notes, caret);
    if (current < 0) {
      // Between notes: the first that starts after the caret, else the last.
      current = last;
      for (int i = 0; i <= last; ++i)
        if (PositionBefore(caret, notes[static_cast<std::size_t>(i)].Text.Start)) {
          current = i;
          break;
        }
    }
    result.Current = current;
    result.Previous = current > 0 ? current - 1 : 0;
    result.Next = current < last ? current + 1 : last;
    return result;
  }
  const auto reference = [&notes](int i) -> const TDocRange& { return notes[static_cast<std::size_t>(i)].Reference; };
  int atCaret = -1;
  for (int i = 0; i <= last; ++i) {
    const TDocPosition& start = reference(i).Start;
    if (PositionBefore(start, caret)) {
      if (result.Previous < 0 || PositionBefore(reference(result.Previous).Start, start)) result.Previous = i;
    } else if (PositionBefore(caret, start)) {
      if (result.Next < 0 || PositionBefore(start, reference(result.Next).Start)) result.Next = i;
    } else if (atCaret < 0) {
      atCaret = i;
    }
  }
  const bool hasPrevious = result.Previous >= 0;
  if (!hasPrevious) result.Previous = 0;
  if (result.Next < 0) result.Next = last;
  result.Current = atCaret >= 0 ? atCaret : result.Next;
  if (orAtCaret && hasPrevious && PositionBefore(caret, reference(result.Current).Start) &&
      SamePosition(reference(result.Previous).End, caret))
    result.Current = result.Previous;
  return result;
}

// 5065-5070.
void NavigateNotes(TDoc& doc, TCommandId command) {
  const bool footnotes = command == cmGoToFootnote || command == cmPreviousFootnote || command == cmNextFootnote;
  const int story = footnotes ? stFootnotes : stEndnotes;
  const bool toCurrent = command == cmGoToFootnote || command == cmGoToEndnote;
  const std::vector<TNoteStop> notes = ListNotes(doc, story);
  const TNeighbourNotes found = FindNeighbourNotes(doc, notes, story, toCurrent);
  if (found.Current < 0) return;
  const int chosen = toCurrent ? found.Current : (command == cmPreviousFootnote || command == cmPreviousEndnote) ? found.Previous : found.Next;
  const TNoteStop& note = notes[static_cast<std::size_t>(chosen)];
  // Go to: across to the other end of the note. Previous and next: within the caret's story.
  if (toCurrent != found.InStory)
    GoToNoteText(doc, note);
  else
    GoToReference(doc, note);
}

// 5051 and 5052. Inside a note the command goes back to the note's reference instead.
void InsertNote(TDoc& doc, std::uint8_t kind) {
  const int story = doc.GetSelectionStory();
  if (story == stFootnotes || story == stEndnotes) {
    const TDocPosition at = doc.HasSelection() ? doc.Selection.First().Start : doc.Caret;
    const std::vector<TNoteStop> notes = ListNotes(doc, story);
    const int holding = NoteHolding(notes, at);
    if (holding >= 0) GoToReference(doc, notes[static_cast<std::size_t>(holding)]);
    return;
  }
  const TInsertNote_Options note = NoteWithDocumentMarks(doc, kind);
  TInsertNoteParams params;
  params.Options = &note;
  doc.ExecuteOperation(ocInsertNote, &params);
}

}  // namespace

bool RunNoteFieldCommand(TCommandId command, TDoc& doc, TCommandManager& manager) {
  switch (command) {
    case cmInsertField: InsertFieldFromDialog(doc); return true;
    case cmTableOfContents: EditTableOfContents(doc, manager); return true;
    case cmFieldModifyProperties: EditListedFields(doc); return true;
    case cmUpdateFields: UpdateFields(doc); return true;
    case cmFootnote: ShowNoteOptions(doc); return true;
    case cmInsertFootnoteWithAutomaticReferenceMark:
    case cmInsertEndnoteWithAutomaticReferenceMark: InsertNote(doc, static_cast<std::uint8_t>(command - 5050)); return true;
    case cmGoToFootnote:
    case cmGoToEndnote:
    case cmPreviousFootnote:
    case cmNextFootnote:
    case cmPreviousEndnote:
    case cmNextEndnote: NavigateNotes(doc, command); return true;
    default: return false;
  }
}
