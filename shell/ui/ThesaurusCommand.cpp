/*
 * Looks up a word of the document in the thesaurus dialog and inserts the chosen synonym over it.
 * WordRange decides which text may be replaced; without such a range the dialog still opens, with
 * an empty word, and its result is dropped. The word is normalised before the lookup, and its own
 * kind of apostrophe is put back into the result.
 */
#include "shell/ui/ThesaurusCommand.h"

#include <QApplication>

#include "dialogs/ThesaurusDialog.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/LanguageServices.h"
#include "document/Paragraph.h"
#include "document/ThesaurusServices.h"
#include "foundation/Memory.h"

namespace {

constexpr std::uint8_t unThesaurus = 63;
constexpr std::int32_t kMaxWordLength = 64;

// The range to replace: the selection's one range when it lies in one paragraph, is shorter
// than 64 characters and holds whole words; without a selection the word at the caret.
bool WordRange(TDoc& doc, TDocRange& range) {
  if (doc.HasSelection()) {
    if (doc.Selection.Count() != 1) return false;
    range = doc.Selection.First();
    return range.Start.Par == range.End.Par && range.End.Offset - range.Start.Offset < kMaxWordLength &&
           doc.IsWholeWordRange(range);
  }
  TDocSpan word;
  doc.GetWordAt(doc.Caret, word);
  if (word.Length <= 0 || word.Length >= kMaxWordLength) return false;
  range.Start = word.Start;
  range.End = word.Start;
  // The length counts from the start: a word at offset 5 of length 4 ends at offset 9.
  range.End.Offset = word.Start.Offset + word.Length;
  return true;
}

}  // namespace

void RunThesaurusCommand(TDoc& doc) {
  TDocRange range;
  const bool mayReplace = WordRange(doc, range);
  AnsiString word;
  std::uint8_t apostrophe = 39;
  if (mayReplace) {
    doc.GetParagraphRangeText(range, word);
    const std::int32_t language = doc.SelCharFormat.Language;
    for (char& c : word) {
      const auto u = static_cast<std::uint8_t>(c);
      // Character 13 goes to the dialog as a hyphen. Other apostrophe forms become 39, and the
      // last one met is remembered for the way back.
      if (u == 13) {
        c = '-';
      } else if (u != 39 && LanguageServices().IsApostropheChar(u, language)) {
        apostrophe = u;
        c = 39;
      }
    }
  }
  AnsiString result;
  if (!ShowThesaurus(QApplication::activeWindow(), word, mayReplace, result) || !mayReplace) return;
  result = AdaptThesaurusCase(word, result);
  for (char& c : result)
    if (c == 39) c = static_cast<char>(apostrophe);
  // The range is selected first because the insert parameters carry only text, no position.
  doc.SetSelection(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, 0);
  TMemory text;
  text.AppendBlock(result.data(), static_cast<std::int32_t>(result.size()));
  TInsertTextParams params;
  params.Text = &text;
  doc.UndoNameOverride = unThesaurus;
  doc.ExecuteOperation(ocInsertText, &params);
}
