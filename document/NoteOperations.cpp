/*
 * Inserts footnotes and endnotes, keeps their texts in the order of their references, converts
 * them from one kind to the other, reformats their marks and removes note and header or footer
 * text that is no longer referred to. A note is a pair of fields pointing at each other, one at
 * the reference and one around the text in the note story. New content is built as a tag stream
 * that names its fields by handle, so a field has to be registered before the stream is inserted.
 * Field positions are refreshed before ranges are read and again after edits that can shift them.
 * While dsNoteSortSuspended is set SortNoteTexts does nothing, which lets a caller finish a
 * half-made change first.
 */
#include "document/NoteOperations.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/InsertStream.h"
#include "document/Paragraph.h"
#include "document/StructSubOperations.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Unicode.h"
#include "platform/CodePage.h"
#include "foundation/Styles.h"

namespace {

// Makes sure the built-in style exists before looking up its index. The result is -1 when the
// document has no style table, and callers then skip the styling.
std::int32_t NoteStyle(TDoc& doc, bool endnote) {
  const int builtIn = endnote ? bsEndnoteText : bsFootnoteText;
  doc.EnsureBuiltInStyle(static_cast<std::uint8_t>(builtIn));
  return doc.Styles != nullptr ? doc.Styles->IndexOfBuiltIn(builtIn) : -1;
}

// Writes every field, NotSet ones included, with the field's index as the tag code, so nothing of
// the format in force before it carries over.
void AppendFormat(TMemory& stream, const TCharFormat& format) {
  for (int k = 0; k < CharFormatFieldCount; ++k) AppendTag(stream, static_cast<std::uint8_t>(k), format[k]);
}

// Writes just the fields that have a value, so the format lies over the one written before it.
void AppendSetFields(TMemory& stream, const TCharFormat& format) {
  for (int k = 0; k < CharFormatFieldCount; ++k)
    if (format[k] != NotSet) AppendTag(stream, static_cast<std::uint8_t>(k), format[k]);
}

// A character from 128 up is written as a tag holding its UTF-16 unit; a surrogate pair therefore
// becomes two tags.
void AppendCharacters(TMemory& stream, const WideString& custom) {
  for (const char16_t c : custom) {
    if (c < 128)
      stream.AppendByte(static_cast<std::uint8_t>(c));
    else
      AppendTag(stream, tcWideChar, static_cast<std::int32_t>(c));
  }
}

// The handle is taken while the pointer is still held here; ownership then passes to
// PendingStreamFields. Callers that need the field later must keep a raw pointer from before this
// call.
std::int32_t EnterField(TDoc& doc, TOwnedPtr<TField> field) {
  const std::int32_t handle = doc.FieldHandles.Register(field.get());
  doc.PendingStreamFields.push_back(std::move(field));
  return handle;
}

// The mark of a note: the automatic number, or the custom mark (at most its first ten
// characters); a mark from a symbol font stands in a SYMBOL field in that font, the text after
// it back in the format's font.
struct TMark {
  WideString Custom;
  AnsiString SymbolFont;
  std::int32_t Font = -1;  // the symbol font's table index

  // Custom is declared before SymbolFont and so is initialised first, which the test in the
  // initialiser relies on. Without a custom mark the symbol font is dropped, so an automatic
  // number never gets a SYMBOL field.
  explicit TMark(const TInsertNote_Options& options)
      : Custom(options.CustomMark.substr(0, CustomMarkMaxLength)),
        SymbolFont(Custom.empty() ? AnsiString() : options.SymbolFont) {
    if (SymbolFont.empty()) return;
    if (TFontManager* fonts = FontManager()) {
      Font = fonts->FindOrAddFont(SymbolFont, NotSet, false);
      // A font that is not a symbol font is looked up again with the character set of the mark's
      // language, if one is given. Font stays -1 without a font manager, and Append then writes no
      // font tags.
      const bool symbol = Font >= 0 && fonts->Font(Font).Charset == platform::SYMBOL_CHARSET;
      if (!symbol && options.MarkLanguage != 0)
        Font = fonts->FindOrAddFont(SymbolFont, GetLanguageCharset(options.MarkLanguage, true), false);
    }
  }

  void Append(TDoc& doc, TMemory& stream, std::int32_t typingFont) const {
    if (Custom.empty()) {
      AppendTag(stream, tcSpecialChar, pcNoteNumber);
      return;
    }
    // Stays -1 when there is no symbol font; the closing part below tests it, so the start and end
    // tags are written as a pair or not at all.
    std::int32_t symbol = -1;
    if (!SymbolFont.empty()) {
      TOwnedPtr<TField> field = MakeField(fkField);
      field->FieldType = ftSymbol;
      field->Instruction = BuildSymbolInstruction(static_cast<std::int32_t>(Custom.front()), SymbolFont);
      symbol = EnterField(doc, std::move(field));
      AppendTag(stream, tcExtentStart, symbol);
      if (Font >= 0) AppendTag(stream, cfFont, Font);
    }
    AppendCharacters(stream, Custom);
    if (symbol >= 0) {
      if (Font >= 0) AppendTag(stream, cfFont, typingFont);
      AppendTag(stream, tcExtentEnd, symbol);
    }
  }
  std::int32_t Length() const { return static_cast<std::int32_t>(Custom.size()); }
};

// A field around the mark in the mark format over format; the text after it returns to format.
void AppendMarkField(TDoc& doc, TMemory& stream, std::int32_t handle, const TCharFormat& format,
                     const TCharFormat& marks, const TMark& mark) {
  // The full format comes first and the mark format over it, so fields the mark format leaves open
  // are taken from the surrounding text.
  AppendTag(stream, tcExtentStart, handle);
  AppendFormat(stream, format);
  AppendSetFields(stream, marks);
  // The font to return to after a symbol is the mark format's own when it sets one, otherwise that
  // of the surrounding format.
  mark.Append(doc, stream, marks[cfFont] != NotSet ? marks[cfFont] : format[cfFont]);
  AppendTag(stream, tcExtentEnd, handle);
  // The whole format is written again because the mark format may have changed any of its fields.
  AppendFormat(stream, format);
}

// Compares paragraph and offset and ignores the line. Equal positions give false, as the sort's
// ordering requires.
bool Before(const TDocPosition& a, const TDocPosition& b) {
  return a.Par != b.Par ? a.Par < b.Par : a.Offset < b.Offset;
}

// Whole paragraphs first..last of a note story go; the last paragraph of the document keeps
// its mark when nothing of the story would be left otherwise.
void DeleteWholeParagraphs(TDoc& doc, std::int32_t first, std::int32_t last, std::uint16_t flags) {
  // StoryEnd is the story's last paragraph. In a story of paragraphs 4..6, deleting 4..5 ends at
  // the start of 6, which takes the mark of 5 along; deleting 5..6 has no following paragraph to
  // end at, so the range stops behind the last character of 6.
  const int story = doc.StoryOf(first);
  if (last + 1 <= doc.StoryEnd(story)) {
    doc.DeleteRanges(nullptr, TDocPosition{first, 0, 0, 0}, TDocPosition{last + 1, 0, 0, 0}, flags);
  } else {
    doc.DeleteRanges(nullptr, TDocPosition{first, 0, 0, 0}, TDocPosition{last, ParCharCount(doc, last), 0, 0},
                     flags | ieLastMarkMayGo);
  }
}

}  // namespace

// Puts the reference at the caret, then the text at the end of the note story, and leaves the
// caret in the new text. Any kind other than 1 makes an endnote.
void InsertNote(TDoc& doc, const TInsertNote_Options& options) {
  const bool endnote = options.Kind != 1;
  const std::uint8_t story = endnote ? stEndnotes : stFootnotes;
  TDocPosition at = doc.Caret;
  // The note replaces the first selected range. Its ends may be in reverse order, so they are
  // swapped when needed, and the insert position is read again from the caret because the deletion
  // moves it.
  if (doc.HasSelection()) {
    const TDocRange first = doc.Selection.First();
    const TDocPosition start = Before(first.End, first.Start) ? first.End : first.Start;
    const TDocPosition end = Before(first.End, first.Start) ? first.Start : first.End;
    doc.DeleteRanges(nullptr, start, end, 0);
    at = doc.Caret;
  }
  at.Line = 0;
  TCharFormat format;
  doc.GetCharFormatAt(at, format);
  const TCharFormat& marks = endnote ? doc.EndnoteMarkFormat : doc.FootnoteMarkFormat;

  TOwnedPtr<TField> referenceField = MakeField(fkNoteReference);
  TOwnedPtr<TField> textField = MakeField(fkNoteText);
  // Raw pointers are kept because EnterField takes the owning ones; text is still needed at the
  // end to find the new paragraph.
  TField* reference = referenceField.get();
  TField* text = textField.get();
  const TMark mark(options);
  reference->AutoNumbered = mark.Custom.empty() ? 1 : 0;
  text->IsEndnote = endnote ? 1 : 0;
  // The two fields are linked before either is inserted, so the sort can find the reference from
  // the text.
  reference->NoteText = text;
  text->NoteReference = reference;

  doc.UpdateTypingFormat(at, true);
  TMemory referenceStream;
  const std::int32_t r = EnterField(doc, std::move(referenceField));
  AppendMarkField(doc, referenceStream, r, format, marks, mark);
  {
    // The note's text is not in its story yet, so sorting waits until both halves are there.
    TFlagScope suspended(doc, dsNoteSortSuspended, true);
    doc.InsertStream(referenceStream, at, 0, static_cast<std::uint8_t>(doc.StoryOf(at.Par)), 0);
  }

  const std::int32_t style = NoteStyle(doc, endnote);
  // Without a note style the text starts from the default character format.
  TCharFormat styleFormat = DefaultCharFormat;
  if (style >= 0) (*doc.Styles)[style].GetEffectiveFormats(&styleFormat, nullptr, efListIndents);
  TMemory textStream;
  const std::int32_t t = EnterField(doc, std::move(textField));
  const std::int32_t m = EnterField(doc, MakeField(fkNoteNumberMark));
  // The text field encloses the whole paragraph, its end mark included; the number mark is a field
  // of its own inside it, followed by a space.
  AppendTag(textStream, tcExtentStart, t);
  AppendMarkField(doc, textStream, m, styleFormat, marks, mark);
  textStream.AppendByte(' ');
  AppendTag(textStream, tcSpecialChar, pcParEnd);
  AppendTag(textStream, tcExtentEnd, t);
  textStream.AppendByte(29);
  {
    // A whole paragraph at the end of the story; the sort puts it behind the notes whose
    // references come earlier.
    TFlagScope block(doc, dsNotesBlockInsert, true);
    doc.InsertStream(textStream, TDocPosition{doc.StoryEnd(story) + 1, 0, 0, 0}, 1, story, ieNoTrailingFormat);
  }
  doc.UpdateFieldPositions();
  TDocRange range;
  doc.GetFieldRange(*text, range);
  if (style >= 0) {
    doc.ApplyStyle(nullptr, &range, style, true, nullptr, nullptr);
    doc.UpdateFieldPositions();
    doc.GetFieldRange(*text, range);
  }
  // The caret goes behind the mark and the space after it. An automatic number counts as one
  // character, giving offset 2; a custom mark of three characters gives offset 4.
  doc.Caret = TDocPosition{range.Start.Par, std::max<std::int32_t>(1, mark.Length()) + 1, 0, 0};
  doc.PendingPostActions.Caret = doc.Caret;
  doc.PendingPostActions.Selection.Clear();
  doc.MergePostActions();
}

// Moves whole blocks of paragraphs, one block per note, into the order of their references. Each
// move is recorded as a sub-operation, and a story already in order is left untouched.
void SortNoteTexts(TDoc& doc) {
  if (doc.Flag(dsNoteSortSuspended)) return;
  doc.UpdateFieldPositions();
  for (const int story : {stFootnotes, stEndnotes}) {
    std::vector<TDoc::TNoteTextExtent> notes;
    doc.ListNoteTexts(notes, story);
    if (notes.size() < 2) continue;
    struct TBlock {
      std::int32_t First;
      std::int32_t Count;
      TDocPosition Key;
      std::size_t Order;
    };
    std::vector<TBlock> blocks;
    blocks.reserve(notes.size());
    bool sorted = true;
    for (const TDoc::TNoteTextExtent& n : notes) {
      const TField* text = doc.FieldHandles.Resolve(n.Field);
      TDocPosition key{0x7FFFFFFF, 0x7FFFFFFF, 0, 0};  // a note without reference keeps to the end
      if (text != nullptr && text->NoteReference != nullptr) key = text->NoteReference->Start;
      blocks.push_back({n.Range.Start.Par, n.Range.End.Par - n.Range.Start.Par + 1, key, blocks.size()});
      // Comparing each block with the one before it is enough to find out whether the story is in
      // order; equal keys count as ordered.
      if (blocks.size() > 1 && Before(key, blocks[blocks.size() - 2].Key)) sorted = false;
    }
    if (sorted) continue;
    std::vector<std::size_t> order(blocks.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    // The stable sort keeps notes with equal keys, such as several without a reference, in their
    // present order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return Before(blocks[a].Key, blocks[b].Key); });
    // The paragraph where the next block belongs. With A at 10 (one paragraph), B at 11 (two) and
    // C at 13 (one), wanted as C, A, B: C moves to 10, A and B shift to 11 and 12, and target
    // becomes 11. A and B are then in place and need no move.
    std::int32_t target = doc.StoryStart(story);
    for (const std::size_t k : order) {
      TBlock& block = blocks[k];
      if (block.First > target) {
        auto op = std::make_unique<TMoveParsOperation>(doc);
        op->FirstPar = block.First;
        op->Count = block.Count;
        op->TargetPar = target;
        if (!op->Apply()) return;
        doc.AddSubOperation(std::move(op));
        // The blocks between the target and the moved one's old place move down behind it.
        for (TBlock& other : blocks)
          if (&other != &block && other.First >= target && other.First < block.First) other.First += block.Count;
        block.First = target;
        target += block.Count;
      } else {
        target = block.First + block.Count;
      }
    }
  }
  doc.UpdateFieldPositions();
}

// Restyles each note text and moves it to the other story, then switches the kind of the notes in
// one operation and sorts. Null entries and fields of other kinds are passed over; if nothing
// remains, the document is unchanged.
void ConvertNotes(TDoc& doc, const std::vector<TField*>& noteTexts) {
  std::vector<TField*> notes;
  for (TField* note : noteTexts)
    if (note != nullptr && note->Kind == fkNoteText) notes.push_back(note);
  if (notes.empty()) return;
  {
    // Until the kinds are switched below, the moved texts stand in a story that does not match
    // their kind, so no sorting may happen in between.
    TFlagScope suspended(doc, dsNoteSortSuspended, true);
    // Each note is put at the start of the target story, so going backwards keeps the given order:
    // of notes 1, 2, 3, note 3 goes first, then 2 before it, then 1 before both.
    for (std::size_t k = notes.size(); k-- > 0;) {
      TField& note = *notes[k];
      doc.UpdateFieldPositions();
      TDocRange range;
      doc.GetFieldRange(note, range);
      const bool endnote = note.IsEndnote != 0;
      // The style is that of the kind the note is about to become.
      const std::int32_t style = NoteStyle(doc, !endnote);
      if (style >= 0) {
        doc.ApplyStyle(nullptr, &range, style, true, nullptr, nullptr);
        doc.UpdateFieldPositions();
        doc.GetFieldRange(note, range);
      }
      const int from = doc.StoryOf(range.Start.Par);
      if (from != stFootnotes && from != stEndnotes) continue;
      const int to = from == stFootnotes ? stEndnotes : stFootnotes;
      auto op = std::make_unique<TMoveParsOperation>(doc);
      op->FirstPar = range.Start.Par;
      // The range may end beyond the story, so the count is cut off at the story's last paragraph.
      // A range 5..6 in a story ending at 5 moves one paragraph.
      op->Count = std::min(range.End.Par, doc.StoryEnd(from)) - range.Start.Par + 1;
      op->TargetPar = doc.StoryStart(to);
      op->CrossesStories = 1;
      op->SourceStory = static_cast<std::uint8_t>(from);
      op->TargetStory = static_cast<std::uint8_t>(to);
      if (op->Apply()) doc.AddSubOperation(std::move(op));
    }
  }
  auto flip = std::make_unique<TConvertNotesOperation>(doc);
  flip->Notes = notes;
  flip->Redo();
  doc.AddSubOperation(std::move(flip));
  // Sorting has to come after the flag scope has ended, and it merges the moved notes with those
  // already in the target story.
  SortNoteTexts(doc);
  doc.UpdateFieldPositions();
  TDocRange first;
  doc.GetFieldRange(*notes.front(), first);
  doc.Caret = first.Start;
  doc.Caret.Line = 0;
  doc.PendingPostActions.Caret = doc.Caret;
  doc.PendingPostActions.Selection.Clear();
  doc.MergePostActions();
}

void FormatNotes(TDoc& doc, const TDocRange& range, const TNoteOptions& footnotes, const TNoteOptions& endnotes,
                 const TCharFormat& footnoteMarks, const TCharFormat& endnoteMarks) {
  doc.UpdateFieldPositions();
  bool marksChanged = false;
  for (const int kind : {1, 2}) {
    const TCharFormat& wanted = kind == 1 ? footnoteMarks : endnoteMarks;
    // A kind whose mark format is already the wanted one is skipped, so its marks are not touched.
    if (CharFormatsEqual(wanted, kind == 1 ? doc.FootnoteMarkFormat : doc.EndnoteMarkFormat)) continue;
    marksChanged = true;
    const int story = kind == 1 ? stFootnotes : stEndnotes;
    std::vector<TField*> marks;
    for (const auto& f : doc.Fields) {
      // References are picked by the kind of their note text, since they stand in the main text or
      // elsewhere; number marks are picked by the story they stand in.
      if (f->Kind == fkNoteReference && f->NoteText != nullptr && (f->NoteText->IsEndnote != 0) == (kind == 2))
        marks.push_back(f.get());
      else if (f->Kind == fkNoteNumberMark && doc.StoryOf(f->Start.Par) == story)
        marks.push_back(f.get());
    }
    // The marks were collected first so that no walk over doc.Fields is under way while the
    // formatting edits the document.
    for (TField* mark : marks) {
      TDocRange r;
      doc.GetFieldRange(*mark, r);
      doc.FormatFont(nullptr, &r, wanted, 0);
    }
  }
  // The constructor takes the endnote values before the footnote values, the reverse of this
  // function's parameters.
  auto op = std::make_unique<TFormatNotesOperation>(doc, endnoteMarks, footnoteMarks, endnotes, footnotes, range);
  op->Redo();
  // When neither the options nor the marks changed, the operation is dropped and nothing is
  // recorded.
  if (op->Changed == 0 && !marksChanged) return;
  doc.Caret.Line = 0;
  doc.PendingPostActions.Caret = doc.Caret;
  doc.PendingPostActions.Selection.Assign(doc.Selection);
  doc.MergePostActions();
  doc.AddSubOperation(std::move(op));
}

void DeleteOrphanedStories(TDoc& doc, std::uint16_t flags) {
  doc.UpdateFieldPositions();
  // A note text may still point to a reference that has left the document. The set lets the
  // pointer be compared with the present fields without reading through it.
  std::unordered_set<const TField*> fields;
  for (const auto& f : doc.Fields) fields.insert(f.get());
  auto present = [&](const TField* f) { return fields.count(f) != 0; };
  // From the back, so that the places of the ones still to go stay put.
  std::vector<std::pair<std::int32_t, std::int32_t>> gone;
  for (const int story : {stFootnotes, stEndnotes}) {
    std::vector<TDoc::TNoteTextExtent> notes;
    doc.ListNoteTexts(notes, story);
    for (const TDoc::TNoteTextExtent& n : notes) {
      const TField* text = doc.FieldHandles.Resolve(n.Field);
      if (text == nullptr || (text->NoteReference != nullptr && present(text->NoteReference))) continue;
      gone.emplace_back(n.Range.Start.Par, n.Range.End.Par);
    }
  }
  // Headers and footers that a section uses. One that no section names is still kept while it is
  // being edited.
  std::unordered_set<const TField*> named;
  for (const auto& s : doc.Sections)
    for (const TField* f : s->HeaderFooters)
      if (f != nullptr) named.insert(f);
  for (const auto& f : doc.Fields) {
    if (f->Kind != fkHeaderFooter || f.get() == doc.EditedHeaderFooter) continue;
    if (named.count(f.get()) != 0) continue;
    if (doc.StoryOf(f->Start.Par) != stHeadersFooters) continue;
    // The maximum keeps the range at one paragraph or more if the field's end lies before its
    // start.
    gone.emplace_back(f->Start.Par, std::max(f->Start.Par, f->End.Par));
  }
  // Notes and headers were gathered story by story, so this sort is what gives the back-to-front
  // order: with 4..4 and 12..13 to go, removing 12..13 first leaves 4 valid.
  std::sort(gone.begin(), gone.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [first, last] : gone) DeleteWholeParagraphs(doc, first, last, flags);
}

// Carries over the document's two mark formats and the given kind; the other options keep their
// defaults.
TInsertNote_Options NoteWithDocumentMarks(const TDoc& doc, std::uint8_t kind) {
  TInsertNote_Options note;
  note.FootnoteMarkFormat = doc.FootnoteMarkFormat;
  note.EndnoteMarkFormat = doc.EndnoteMarkFormat;
  note.Kind = kind;
  return note;
}
