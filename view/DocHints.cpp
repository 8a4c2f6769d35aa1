/*
 * Builds the hint shown for a hit point: the target of a link, the text of a note, or the tip
 * about white space on a page gap. DocumentHint tests these cases in that order and hands the
 * field it found to LinkHintText or NoteHintText. Both read the document's text, trim it and cut
 * it to a limit. The result carries the field in Data, and an empty text leaves Show false, so
 * callers get a hint record in every case.
 */
#include "view/DocHints.h"

#include <algorithm>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "foundation/Files.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "view/HitTest.h"

namespace view {

namespace {

constexpr std::size_t MaxLinkHint = 128;
constexpr std::size_t MaxNoteHint = 1024;
constexpr int MoreNoteParagraphs = 16;

// Drops control characters as well as spaces at both ends. Text made of nothing else becomes
// empty, which callers use to choose a fallback or show no hint.
WideString Trimmed(const WideString& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] <= u' ') ++first;
  while (last > first && text[last - 1] <= u' ') --last;
  return text.substr(first, last - first);
}

WideString Wide(const char* text) { return AnsiToWide(AnsiString(text)); }

// The paragraph's text from the position to its end (without the mark).
WideString TextToParEnd(TDoc& doc, const TDocPosition& from) {
  const TPar* par = doc.Par(from.Par);
  if (par == nullptr) return WideString();
  WideString text;
  // The end is never before the start, even when the position is on the paragraph mark, so the
  // range can be empty but not reversed.
  const std::int32_t end = std::max(par->CharCount() - 1, from.Offset);
  doc.GetParagraphRangeWideText(TDocRange{from, TDocPosition{from.Par, end, 0, 0}}, true, text);
  return text;
}

// The sentence at a bookmark's start as the hint shows it.
WideString BookmarkSentence(TDoc& doc, const TField& bookmark) {
  TDocRange sentence;
  doc.GetSentenceAt(bookmark.Start, sentence);
  const TPar* par = doc.Par(sentence.Start.Par);
  if (par == nullptr) return WideString();
  WideString text;
  doc.GetParagraphRangeWideText(sentence, true, text);
  // A short rest of the paragraph is taken whole.
  if (!text.empty() && par->CharCount() - 1 - sentence.Start.Offset <= static_cast<std::int32_t>(MaxLinkHint)) {
    // The end of the sentence moves along with the longer text, because the enumerator test below
    // works on this range.
    sentence.End = TDocPosition{sentence.Start.Par, par->CharCount() - 1, 0, 0};
    text = TextToParEnd(doc, sentence.Start);
  }
  // A sentence that is only an enumerator ("1.", "a)", "IV.") gives the next one.
  const std::int32_t length = sentence.End.Par == sentence.Start.Par ? sentence.End.Offset - sentence.Start.Offset : 0;
  // A sentence that runs into another paragraph gets length 0 and skips the test. The stem leaves
  // out the last character, so "1." is tested as "1".
  if (length > 1) {
    const TDocSpan stem{sentence.Start, length - 1, 0};
    AnsiString plain;
    doc.GetSpanText(stem, plain);
    if (doc.IsEnumeratorAt(stem, plain)) {
      TDocRange next;
      doc.GetSentenceAt(TDocPosition{sentence.End.Par, sentence.End.Offset + 1, 0, 0}, next);
      doc.GetParagraphRangeWideText(next, true, text);
    }
  }
  // The list number belongs in front just when the sentence opens its paragraph.
  if (sentence.Start.Offset == 0) {
    WideString number;
    par->GetListNumberText(number);
    if (!number.empty()) text = number + u' ' + text;
  }
  return text;
}

}  // namespace

WideString LinkHintText(TDoc& doc, const TField& link) {
  AnsiString address;
  AnsiString bookmark;
  AnsiString tip;
  if (link.FieldType == ftHyperlink) {
    ParseHyperlinkInstruction(link.Instruction, address, bookmark, tip);
  } else {
    // PAGEREF: its bookmark is the first argument.
    AnsiString unusedBookmark;
    // The first argument lands in the slot that holds the address for a hyperlink. address itself
    // stays empty, so the bookmark is looked up in this document.
    ParseHyperlinkInstruction(link.Instruction, bookmark, unusedBookmark, tip);
    tip.clear();
  }
  // The first source that exists wins: the tip, the address, the address with its bookmark, then
  // the sentence at the bookmark. If that is missing or blank, "#" and the name are shown.
  if (!tip.empty()) return AnsiToWide(tip);
  if (bookmark.empty()) return AnsiToWide(address);
  if (!address.empty()) return AnsiToWide(address + "#" + bookmark);
  // Must come before the bookmark's start is used, so that the sentence is read at its present
  // position.
  doc.UpdateFieldPositions();
  const TField* target = nullptr;
  for (const auto& [name, field] : doc.BookmarkNames)
    if (field != nullptr && SameTextIgnoreCase(name, bookmark)) target = field;
  if (target == nullptr) return AnsiToWide("#" + bookmark);
  WideString text = Trimmed(BookmarkSentence(doc, *target));
  if (text.size() > MaxLinkHint) text.resize(MaxLinkHint);
  if (text.empty()) text = AnsiToWide("#" + bookmark);
  return text;
}

WideString NoteHintText(TDoc& doc, const TField& noteReference) {
  const TField* note = noteReference.NoteText;
  if (note == nullptr) return WideString();
  TDocRange range;
  doc.GetFieldRange(*note, range);
  WideString text = TextToParEnd(doc, range.Start);
  if (!text.empty()) {
    const TField* symbol = doc.FindFieldAt(range.Start, nullptr, TFieldTypeSet{}, ftSymbol, fkField);
    // A symbol field at the very start of the note is its reference mark, which the hint leaves
    // out.
    if (symbol != nullptr && SamePosition(symbol->Start, range.Start)) text.erase(0, 1);
  }
  for (std::int32_t p = range.Start.Par + 1, n = 0; p <= range.End.Par && n < MoreNoteParagraphs; ++p, ++n) {
    text += u'\r';
    text += TextToParEnd(doc, TDocPosition{p, 0, 0, 0});
    // Stops reading once the text is longer than the limit, so a long note costs no more than
    // needed.
    if (text.size() > MaxNoteHint + 1) break;
  }
  text = Trimmed(text);
  if (text.size() > MaxNoteHint) {
    text.resize(MaxNoteHint);
    // The dots come on top of the limit, so a cut text has 1027 characters.
    text += Wide("...");
  }
  return text;
}

TDocHint DocumentHint(TDoc& doc, const TDocHitInfo& hit, const THitLists& lists, bool busy) {
  TDocHint hint;
  if (busy) return hint;
  const TOptions* o = Options();
  if (IsTextHitArea(hit.Area)) {
    const TField* link = !lists.Hyperlinks.empty() ? lists.Hyperlinks.front() : nullptr;
    const TField* field = !lists.Fields.empty() ? lists.Fields.front() : nullptr;
    if (link == nullptr && field != nullptr && field->FieldType == ftPageRef && field->HasHyperlinkSwitch()) link = field;
    if (link != nullptr) {
      WideString text = LinkHintText(doc, *link);
      // Without options Ctrl+Click is taken as required. While something is selected the text is
      // cleared, so no hint shows for the link.
      if (o == nullptr || o->Edit.CtrlClkToFollowHLink) {
        if (doc.HasSelection())
          text.clear();
        else if (!text.empty())
          text += Wide("\r\rUse Ctrl+Click to follow hyperlink");
      }
      hint.Data = link;
      hint.Text = text;
      hint.Show = !text.empty();
      hint.ReshowMs = 50;
      return hint;
    }
    const TField* reference = hit.NoteRef;
    // A cross-reference to a note counts just when the point is not on a note reference itself and
    // the field has the hyperlink switch.
    if (reference == nullptr && field != nullptr && field->FieldType == ftNoteRef && field->HasHyperlinkSwitch())
      reference = field->FindNoteReference(doc);
    if (reference != nullptr) {
      hint.Text = NoteHintText(doc, *reference);
      hint.Data = reference;
      hint.Show = !hint.Text.empty();
      hint.ReshowMs = hint.Show ? 50 : 0;
      return hint;
    }
    return hint;
  }
  if (hit.Area == haNone && hit.OnPageGap) {
    const bool hidden = o != nullptr && o->View.HideWhiteSpace;
    hint.Text = Wide(hidden ? "Double-click to show white space" : "Double-click to hide white space");
    hint.Show = true;
    hint.ReshowMs = 200;
  }
  return hint;
}

}  // namespace view
