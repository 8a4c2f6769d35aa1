#include "document/HyphenateRun.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/FormatPool.h"
#include "document/LayoutServices.h"
#include "document/Operation.h"
#include "document/PostActions.h"
#include "foundation/Content.h"
#include "foundation/MessageBox.h"

namespace {

bool ParSaysDoNotHyphenate(const TPar& par) { return par.Format.NoHyphenate != 0 && par.Format.NoHyphenate != NotSet; }

// Runs one operation of the run; every operation the run adds after its first is undone and
// redone with the one before it, so that the whole run is a single step.
void RunStep(TDoc& doc, std::uint8_t code, const TOpParams* params, std::int32_t& firstUndo) {
  const std::int32_t before = doc.UndoIndex;
  doc.ExecuteOperation(code, params);
  if (doc.UndoIndex == before) return;
  if (firstUndo < 0) {
    firstUndo = doc.UndoIndex;
    return;
  }
  if (TOperation* last = doc.HistoryOperation(doc.UndoIndex)) last->UndoWithPrevious = 1;
}

// Lays the paragraph out with the inquiry for one line on and reports whether layout found a
// word there it could break.
bool AskLayout(TDoc& doc, std::int32_t parIndex, std::int32_t line) {
  THyphenationInquiry& q = doc.HyphenationInquiry;
  q = THyphenationInquiry{};
  q.Par = parIndex;
  q.Line = line;
  doc.StateFlags[dsHyphenationInquiry] = 1;
  doc.StateFlags[dsHyphenationAnswer] = 0;
  TPar* par = doc.Par(parIndex);
  ReformatServices().ReformatParagraph(doc, parIndex, NotSet);
  if (par != nullptr && par->LineCount() == 0) {
    // Left to pagination: lay out as far as the paragraph.
    TDocPosition at;
    at.Par = parIndex;
    ReformatServices().LocatePosition(doc, at, false);
  }
  doc.StateFlags[dsHyphenationInquiry] = 0;
  return doc.StateFlags[dsHyphenationAnswer] != 0 && q.Par == parIndex && q.Word.Length > 0;
}

// The paragraph from offset from to offset to (both within it); the new end when the text
// changed. False when the user cancelled.
bool HyphenatePart(TDoc& doc, std::int32_t parIndex, std::int32_t from, std::int32_t to, const TAskHyphenation& ask,
                   THyphenationRunResult& result, std::int32_t& firstUndo) {
  TPar* par = doc.Par(parIndex);
  if (par == nullptr) return true;
  if (ParSaysDoNotHyphenate(*par)) {
    ++result.Skipped;
    return true;
  }
  ReformatServices().ReformatParagraph(doc, parIndex, NotSet);
  std::int32_t line = 0;
  for (std::int32_t i = 0; i < par->LineCount(); ++i) {
    const TLine* l = par->Line(i);
    if (l != nullptr && l->FirstChar <= from) line = i;
  }
  // A word is asked once: when declined it moves whole to the next line, which may report it
  // again.
  std::int32_t handledUntil = -1;
  // Each step either moves on a line or ends; the bound only guards against layout that
  // keeps reporting the same line.
  for (std::int32_t guard = 0; guard < 100000; ++guard, ++line) {
    if (!AskLayout(doc, parIndex, line)) {
      if (line + 1 >= par->LineCount()) break;
      const TLine* next = par->Line(line + 1);
      if (next == nullptr || next->FirstChar > to) break;
      continue;
    }
    const THyphenationInquiry q = doc.HyphenationInquiry;
    const std::int32_t ws = q.Word.Start.Offset;
    const std::int32_t wl = q.Word.Length;
    if (ws > to) break;
    if (ws < handledUntil) continue;
    THyphenationQuestion question;
    question.Word = q.Text;
    question.Language = q.Language;
    const auto length = static_cast<std::int32_t>(q.Text.size());
    question.LeadCount = 1;
    question.TailCount = std::max(2, length - q.SplitPosition);
    std::vector<std::int32_t> optional;
    for (std::int32_t i = ws; i < ws + wl && i < par->CharCount(); ++i)
      if (static_cast<std::uint8_t>(par->PlainText[i]) == pcOptionalHyphen) optional.push_back(i);
    question.OptionalHyphens = static_cast<std::int32_t>(optional.size());
    doc.SetSelection(parIndex, ws, parIndex, ws + wl, 2);
    ReformatServices().ScrollCaretIntoView(doc, 0);
    std::int32_t position = -1;
    if (!ask(question, position)) {
      result.Cancelled = true;
      return false;
    }
    // The word's own hyphens go, last first so that the earlier offsets hold.
    for (auto it = optional.rbegin(); it != optional.rend(); ++it) {
      TDeleteParams del;
      del.Start.Par = del.End.Par = parIndex;
      del.Start.Offset = *it;
      del.End.Offset = *it + 1;
      doc.SetSelection(parIndex, *it, parIndex, *it, 2);
      RunStep(doc, ocDelete, &del, firstUndo);
    }
    to -= static_cast<std::int32_t>(optional.size());
    if (position > 0 && position < length) {
      doc.SetSelection(parIndex, ws + position, parIndex, ws + position, 2);
      doc.SetCaret(parIndex, ws + position, 0, 0);
      TMemory hyphen;
      hyphen.AppendByte(31);
      TInsertTextParams insert;
      insert.Text = &hyphen;
      RunStep(doc, ocInsertText, &insert, firstUndo);
      ++to;
    }
    handledUntil = ws + wl - static_cast<std::int32_t>(optional.size()) + (position > 0 && position < length ? 1 : 0);
    par = doc.Par(parIndex);
    if (par == nullptr) break;
    to = std::min(to, par->CharCount());
  }
  return true;
}

}  // namespace

AnsiString HyphenationCompleteText(std::int32_t skipped) {
  if (skipped <= 0) return "Hyphenation is complete.";
  char buffer[640];
  std::snprintf(buffer, sizeof buffer,
                "Hyphenation is complete.\r\rQuorvell skipped over %d paragraph(s) which had the \"Do not hyphenate\" "
                "attribute set. If you now want to hyphenate these paragraphs either automatically or manually, you "
                "must first toggle the \"Do not hyphenate\" attribute off for these paragraphs (\"Format | "
                "Paragraph...\" dialog, \"Line and Page Breaks\" tab).",
                static_cast<int>(skipped));
  return buffer;
}

THyphenationRunResult HyphenateSelection(TDoc& doc, const THyphenationOptionsParams& options,
                                         const TAskHyphenation& ask) {
  THyphenationRunResult result;
  // The history index of the run's first operation, once it has one.
  std::int32_t firstUndo = -1;
  RunStep(doc, ocHyphenationOptions, &options, firstUndo);
  // Automatic hyphenation stays out of the lines while the user decides them one by one.
  const std::uint8_t autoHyphenate = doc.AutoHyphenate;
  doc.AutoHyphenate = 0;
  struct TPart {
    std::int32_t Par, From, To;
  };
  std::vector<TPart> parts;
  if (doc.Selection.IsCaretOnly()) {
    const int story = doc.StoryOf(doc.Caret.Par);
    for (std::int32_t p = doc.StoryStart(story); p <= doc.StoryEnd(story); ++p)
      parts.push_back({p, 0, std::max(doc.Par(p)->CharCount() - 1, 0)});
  } else {
    for (std::int32_t r = 0; r < doc.Selection.Count(); ++r) {
      const TDocRange& range = *doc.Selection.GetRange(r);
      for (std::int32_t p = range.Start.Par; p <= range.End.Par; ++p) {
        const TPar* par = doc.Par(p);
        if (par == nullptr) continue;
        const std::int32_t from = p == range.Start.Par ? range.Start.Offset : 0;
        const std::int32_t to = p == range.End.Par ? range.End.Offset : std::max(par->CharCount() - 1, 0);
        parts.push_back({p, from, to});
      }
    }
  }
  const TDocPosition caret = doc.Caret;
  try {
    for (const TPart& part : parts)
      if (!HyphenatePart(doc, part.Par, part.From, part.To, ask, result, firstUndo)) break;
  } catch (...) {
    doc.AutoHyphenate = autoHyphenate;
    doc.StateFlags[dsHyphenationInquiry] = 0;
    doc.StateFlags[dsHyphenationAnswer] = 0;
    throw;
  }
  doc.AutoHyphenate = autoHyphenate;
  doc.StateFlags[dsHyphenationAnswer] = 0;
  doc.RequestReformatFrom(0);
  if (result.Cancelled) return result;
  doc.SetCaret(std::min(caret.Par, doc.ParCount() - 1), caret.Offset, LastLineHint, 0);
  ShowInformation(HyphenationCompleteText(result.Skipped));
  return result;
}
