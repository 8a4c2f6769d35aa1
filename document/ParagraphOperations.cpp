// Joining, splitting, sorting and moving whole paragraphs (the bodies of opcodes 19-22).
#include "document/ParagraphOperations.h"

#include <algorithm>
#include <memory>
#include <set>

#include "document/Caret.h"
#include "document/CharFormatAt.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/EditingSeams.h"
#include "document/InsertStream.h"
#include "document/OperationBodies.h"
#include "document/PostActions.h"
#include "document/SmartSpacing.h"
#include "document/StructSubOperations.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"

const char* const SingleParagraphMessage =
    "The \"%s\" operation can only be applied to a multiple selection of paragraphs.\rMake a selection of "
    "paragraphs and try again.";
const char* const ComplexExtentsMessage =
    "The \"%s\" operation cannot be applied to a selection containing complex bookmarks and fields.";
const char* const SortBreaksMessage =
    "The \"Sort paragraphs\" operation cannot be applied to paragraphs containing page, column or section breaks.";
const char* const ProgressMessage = "Performing %s ...";

namespace {

constexpr std::uint8_t LineBreakCode = 7;

bool WiseCutPaste() {
  TOptions* options = Options();
  return options == nullptr || options->Edit.WiseCutPaste;
}

// Characters before the paragraph's mark.
std::int32_t TextLength(const TDoc& doc, std::int32_t par) { return std::max(ParCharCount(doc, par) - 1, 0); }

std::uint8_t CharAt(const TDoc& doc, std::int32_t par, std::int32_t offset) {
  return doc.Par(par)->PlainText.Data()[offset];
}

std::uint8_t MarkCode(const TDoc& doc, std::int32_t par) {
  const std::int32_t n = ParCharCount(doc, par);
  return n > 0 ? CharAt(doc, par, n - 1) : 2;
}

TDocPosition At(std::int32_t par, std::int32_t offset) {
  TDocPosition p;
  MakePosition(par, offset, p);
  return p;
}

void Clamp(const TDoc& doc, std::int32_t& first, std::int32_t& last) {
  if (first > last) std::swap(first, last);
  first = std::clamp(first, 0, std::max(doc.ParCount() - 1, 0));
  last = std::clamp(last, first, std::max(doc.ParCount() - 1, 0));
}

void TypeBreak(TDoc& doc, const TDocPosition& at, std::uint16_t flags) {
  TMemory cr;
  cr.AppendByte(13);
  doc.InsertText(cr, at, flags);
}

// Progress over the paragraphs of a long join, unless one is already shown.
class TJoinProgress {
 public:
  TJoinProgress(std::int32_t span) {
    IOperationServices& services = OperationServices();
    if (span <= 50 || services.MainWindowShowsProgress()) return;
    on_ = true;
    services.BeginProgress(FormatMessageText(ProgressMessage, {JoinParagraphsName}), span + span / 10);
  }
  ~TJoinProgress() {
    if (on_) OperationServices().EndProgress();
  }
  void Step() {
    if (on_) OperationServices().StepProgress();
  }
  TJoinProgress(const TJoinProgress&) = delete;
  TJoinProgress& operator=(const TJoinProgress&) = delete;

 private:
  bool on_ = false;
};

// Puts a paragraph's content in place of the one it holds; every run swaps them back, so one
// Undo gives back the paragraph byte for byte.
class TReplaceParContentOperation : public TSubOperation {
 public:
  TReplaceParContentOperation(TDoc& doc, std::int32_t par, TMemory content)
      : TSubOperation(doc), par_(par), content_(std::move(content)) {}
  void Undo() override {
    TDoc& doc = *Doc;
    TPar* par = doc.Par(par_);
    if (par == nullptr) return;
    TMemory old;
    old.Assign(par->Content);
    par->SetContent(content_);
    content_ = std::move(old);
    ResetParagraphSpellState(*par);
    ReformatServices().ReformatParagraph(doc, par_, NotSet);
    OperationServices().RestartBackgroundSpellcheck(doc);
  }

 private:
  std::int32_t par_;
  TMemory content_;
};

// The paragraph's text while its lone line breaks are joined from the end to the start: left of
// the joint being decided the text is as it was, right of it every earlier decision is taken
// into account (breaks and spaces gone, spaces put in where breaks were). Each joint is decided
// as deleting its break with smart spacing would decide it; the paragraph changes once at the
// end, so that a paragraph of a million breaks is joined in one pass.
class TLineJoinText : public ISpacingText {
 public:
  TLineJoinText(TDoc& doc, std::int32_t parIndex) : doc_(doc), parIndex_(parIndex), par_(*doc.Par(parIndex)) {}

  // Walks the content once; false when it does not match the plain text (damaged content).
  bool Prepare() {
    const TPar& par = par_;
    n_ = std::max(par.CharCount() - 1, 0);
    chars_ = par.PlainText.Data();
    state_.assign(static_cast<std::size_t>(n_) + 1, Kept);
    next_.resize(static_cast<std::size_t>(n_) + 1);
    for (std::int32_t k = 0; k <= n_; ++k) next_[static_cast<std::size_t>(k)] = k;
    extentsBefore_.assign(static_cast<std::size_t>(n_) + 1, 0);
    std::int32_t index = 0;
    std::int32_t extents = 0;
    TCharFormat format = DefaultCharFormat;
    languages_.clear();
    languages_.emplace_back(0, format[cfLanguage]);
    TContentCursor c(par.Content);
    for (; !c.AtEnd(); c.Next()) {
      if (c.IsAttributeTag()) {
        c.ApplyTo(format);
        if (format[cfLanguage] != languages_.back().second) languages_.emplace_back(index, format[cfLanguage]);
      } else if (c.IsText()) {
        for (std::int32_t i = 0; i < c.RunLength(); ++i, ++index)
          if (index <= n_) extentsBefore_[static_cast<std::size_t>(index)] = extents;
      } else if (c.IsCharacterTag()) {
        if (index <= n_) extentsBefore_[static_cast<std::size_t>(index)] = extents;
        ++index;
      } else if (c.IsExtentTag()) {
        ++extents;
      }
    }
    alive_ = n_;
    return !c.IsMalformed() && index == par.CharCount();
  }

  std::int32_t CharCount() const { return n_; }
  // The language of the character before the offset (of the first one at 0), as the typing
  // formats read it.
  std::int32_t LanguageAt(std::int32_t offset) const {
    const std::int32_t index = std::max(0, offset - 1);
    auto it = std::upper_bound(languages_.begin(), languages_.end(), index,
                               [](std::int32_t i, const std::pair<std::int32_t, std::int32_t>& l) { return i < l.first; });
    return (it - 1)->second;
  }
  std::uint8_t Original(std::int32_t k) const { return chars_[k]; }
  // The break at k is taken out; the joint there is decided next.
  void BeginJoint(std::int32_t k) {
    joint_ = k;
    right_.clear();
    --alive_;
  }
  // The character after k in the text as it stands now is a line break.
  bool BreakAfter(std::int32_t k) const {
    const std::int32_t next = Find(k + 1);
    return next < n_ && state_[static_cast<std::size_t>(next)] == Kept && chars_[next] == LineBreakCode;
  }
  void Apply(const TSmartSpacingDecision& decision) {
    std::vector<std::int32_t> after;
    for (std::int32_t j = 0; j < decision.RemoveAfter; ++j) after.push_back(Right(j));
    for (std::int32_t j = 1; j <= decision.RemoveBefore; ++j) Remove(joint_ - j);
    for (const std::int32_t k : after) Remove(k);
    if (decision.AddSpace) {
      state_[static_cast<std::size_t>(joint_)] = Space;
      ++alive_;
    } else {
      Remove(joint_);
    }
  }
  bool Changed() const { return changed_; }
  void MarkChanged() { changed_ = true; }

  // The content with the decisions made: removed characters left out, a space where a break
  // became one; every tag stays.
  void BuildContent(TMemory& out) const {
    const TMemory& content = par_.Content;
    out.Clear();
    std::int32_t index = 0;
    for (TContentCursor c(content); !c.AtEnd(); c.Next()) {
      if (c.IsText()) {
        const std::uint8_t* run = c.RunData();
        std::int32_t from = 0;
        for (std::int32_t i = 0; i < c.RunLength(); ++i, ++index) {
          if (index >= n_ || state_[static_cast<std::size_t>(index)] == Kept) continue;
          out.AppendBlock(run + from, i - from);
          if (state_[static_cast<std::size_t>(index)] == Space) out.AppendByte(' ');
          from = i + 1;
        }
        out.AppendBlock(run + from, c.RunLength() - from);
        continue;
      }
      if (c.IsCharacterTag()) {
        const std::int32_t k = index++;
        if (k < n_ && state_[static_cast<std::size_t>(k)] != Kept) {
          if (state_[static_cast<std::size_t>(k)] == Space) out.AppendByte(' ');
          continue;
        }
      }
      out.AppendBlock(content.Data() + c.Offset(), c.ItemLength());
    }
  }

  // ISpacingText
  std::int32_t Length() const override { return alive_; }
  std::uint8_t At(std::int32_t i) const override {
    if (i < joint_) return chars_[i];
    const std::int32_t k = Right(i - joint_);
    if (k >= n_) return 0;
    return state_[static_cast<std::size_t>(k)] == Space ? ' ' : chars_[k];
  }
  bool LinkCovers(std::int32_t i, std::int32_t offset) const override {
    const std::int32_t at = OriginalOf(i);
    const std::int32_t before = OriginalOf(offset);
    TDocSpan link;
    TDocPosition position;
    MakePosition(parIndex_, at, position);
    doc_.GetLinkAt(position, link);
    return link.Length > 0 && link.Start.Offset < before && link.Start.Offset + link.Length > at;
  }
  bool ExtentTagAt(std::int32_t offset) const override {
    const std::int32_t to = OriginalOf(offset);
    const std::int32_t from = offset > 0 ? OriginalOf(offset - 1) : -1;
    // The extent tags from the character before on (or the start) up to the character.
    const std::int32_t count = extentsBefore_[static_cast<std::size_t>(std::clamp(to, 0, n_))] -
                               (from < 0 ? 0 : extentsBefore_[static_cast<std::size_t>(from)]);
    return count > 0;
  }

 private:
  static constexpr std::uint8_t Kept = 0;
  static constexpr std::uint8_t Removed = 1;
  static constexpr std::uint8_t Space = 2;

  // The first item at or after k that is still there (n_ past the last).
  std::int32_t Find(std::int32_t k) const {
    while (next_[static_cast<std::size_t>(k)] != k) {
      const std::int32_t up = next_[static_cast<std::size_t>(k)];
      next_[static_cast<std::size_t>(k)] = next_[static_cast<std::size_t>(up)];
      k = up;
    }
    return k;
  }
  void Remove(std::int32_t k) {
    if (k < 0 || k >= n_ || state_[static_cast<std::size_t>(k)] == Removed) return;
    if (k != joint_ || state_[static_cast<std::size_t>(k)] == Space) --alive_;
    state_[static_cast<std::size_t>(k)] = Removed;
    next_[static_cast<std::size_t>(k)] = k + 1;
  }
  // The original index of the j-th item right of the joint.
  std::int32_t Right(std::int32_t j) const {
    while (static_cast<std::int32_t>(right_.size()) <= j) {
      const std::int32_t from = right_.empty() ? joint_ + 1 : right_.back() + 1;
      right_.push_back(from > n_ ? n_ : Find(from));
    }
    return right_[static_cast<std::size_t>(j)];
  }
  std::int32_t OriginalOf(std::int32_t i) const { return i < joint_ ? i : Right(i - joint_); }
  TDoc& doc_;
  std::int32_t parIndex_;
  const TPar& par_;
  const std::uint8_t* chars_ = nullptr;
  std::int32_t n_ = 0;
  std::int32_t alive_ = 0;
  std::int32_t joint_ = 0;
  bool changed_ = false;
  std::vector<std::uint8_t> state_;
  mutable std::vector<std::int32_t> next_;
  std::vector<std::int32_t> extentsBefore_;  // extent tags in front of each character
  std::vector<std::pair<std::int32_t, std::int32_t>> languages_;  // from a character on
  mutable std::vector<std::int32_t> right_;
};

// Every lone line break of the paragraph, from the end to the start, deleted with smart spacing
// (double breaks stay); the paragraph is replaced once by the result.
bool RemoveLineBreaks(TDoc& doc, std::int32_t par) {
  TLineJoinText text(doc, par);
  if (!text.Prepare()) return false;
  // What Undo gives back, before a query can bring the paragraph into normal form.
  TMemory original;
  original.Assign(doc.Par(par)->Content);
  const std::uint8_t timeSeparator = SpacingTimeSeparator();
  std::int32_t language = NotSet;
  TSpacingOptions options;
  for (std::int32_t i = text.CharCount() - 1; i >= 0; --i) {
    if (text.Original(i) != LineBreakCode) continue;
    const bool doubleBefore = i > 0 && text.Original(i - 1) == LineBreakCode;
    if (doubleBefore || text.BreakAfter(i)) {
      while (i > 0 && text.Original(i - 1) == LineBreakCode) --i;  // the whole run stays
      continue;
    }
    text.BeginJoint(i);
    const std::int32_t here = text.LanguageAt(i);
    if (here != language || language == NotSet) {
      language = here;
      options = SpacingOptionsSource().SpacingOptions(language);
    }
    text.Apply(DecideSmartSpacing(text, i, options, timeSeparator));
    text.MarkChanged();
  }
  if (!text.Changed()) return false;
  TMemory content;
  text.BuildContent(content);
  doc.Par(par)->Content.Assign(original);  // the same text; the replacement rebuilds the rest
  auto op = std::make_unique<TReplaceParContentOperation>(doc, par, std::move(content));
  op->Redo();
  doc.AddSubOperation(std::move(op));
  // A caret behind the joined text stands at its end.
  const std::int32_t end = TextLength(doc, par);
  for (TDocPosition* caret : {&doc.Caret, &doc.PendingPostActions.Caret})
    if (caret->Par == par) caret->Offset = std::min(caret->Offset, end);
  return true;
}

// A selection inside one paragraph that reaches line breaks or the paragraph's edges on
// both sides becomes a paragraph of its own; its index (NotSet: nothing changed).
std::int32_t MakeLineBlockParagraph(TDoc& doc, const TDocRange& selection) {
  const std::int32_t par = selection.Start.Par;
  const std::int32_t length = TextLength(doc, par);
  std::int32_t s = std::clamp(selection.Start.Offset, 0, length);
  std::int32_t e = std::clamp(selection.End.Offset, s, length);
  while (s > 0 && CharAt(doc, par, s - 1) != LineBreakCode) --s;
  while (e < length && CharAt(doc, par, e) != LineBreakCode) ++e;
  const bool breakAfter = e < length;
  const bool breakBefore = s > 0;
  if (!breakAfter && !breakBefore) return NotSet;
  TFlagScope keepLanguage(doc, dsKeepTypingLanguage, true);
  if (breakAfter) {
    std::int32_t from = e;
    if (WiseCutPaste())
      while (from > s && IsSpacingBlank(CharAt(doc, par, from - 1))) --from;
    doc.DeleteRanges(nullptr, At(par, from), At(par, e + 1), 0);
    TypeBreak(doc, At(par, from), 0);
  }
  if (breakBefore) {
    doc.DeleteRanges(nullptr, At(par, s - 1), At(par, s), 0);
    TypeBreak(doc, At(par, s - 1), 0);
    return par + 1;
  }
  return par;
}

// Where the characters of a paragraph in normal form stand in its content, and the extent
// marks (fields, bookmarks, notes) that follow each of them; false for damaged content.
struct TSplitMap {
  std::vector<std::int32_t> CharAt;    // content offset of each character, the mark included
  std::vector<std::int32_t> MarksEnd;  // [i + 1]: behind the marks after character i; [0]: at the start
  std::vector<std::uint8_t> Marked;    // [i + 1]: marks follow character i; [0]: marks at the start

  bool Read(const TPar& par) {
    const std::int32_t count = par.CharCount();
    if (count < 1 || par.PlainText.Size() != count) return false;
    CharAt.assign(static_cast<std::size_t>(count), 0);
    MarksEnd.assign(static_cast<std::size_t>(count) + 1, 0);
    Marked.assign(static_cast<std::size_t>(count) + 1, 0);
    std::int32_t index = 0;
    TContentCursor c(par.Content);
    for (; !c.AtEnd(); c.Next()) {
      if (c.IsText()) {
        if (index + c.RunLength() > count) return false;
        for (std::int32_t k = 0; k < c.RunLength(); ++k, ++index) {
          CharAt[static_cast<std::size_t>(index)] = c.Offset() + k;
          MarksEnd[static_cast<std::size_t>(index) + 1] = c.Offset() + k + 1;
        }
      } else if (c.IsCharacterTag()) {
        if (index >= count) return false;
        CharAt[static_cast<std::size_t>(index)] = c.Offset();
        MarksEnd[static_cast<std::size_t>(index) + 1] = c.Offset() + c.ItemLength();
        ++index;
      } else if (c.IsExtentTag() && MarksEnd[static_cast<std::size_t>(index)] == c.Offset()) {
        // In normal form the marks stand right behind their character, in front of the
        // attribute tags of the next one.
        MarksEnd[static_cast<std::size_t>(index)] += c.ItemLength();
        Marked[static_cast<std::size_t>(index)] = 1;
      }
    }
    return !c.IsMalformed() && index == count;
  }
  // Marks follow one of the characters first..last (-1: the paragraph's start).
  bool AnyMarked(std::int32_t first, std::int32_t last) const {
    for (std::int32_t i = first; i <= last; ++i)
      if (Marked[static_cast<std::size_t>(i + 1)] != 0) return true;
    return false;
  }
};

// The formats of the characters at the given indices (ascending), in one walk.
std::vector<TCharFormat> FormatsAt(const TPar& par, const std::vector<std::int32_t>& indices) {
  std::vector<TCharFormat> out(indices.size(), DefaultCharFormat);
  std::size_t next = 0;
  std::int32_t index = 0;
  TCharFormat format = DefaultCharFormat;
  auto character = [&] {
    while (next < indices.size() && indices[next] == index) out[next++] = format;
    ++index;
  };
  for (TContentCursor c(par.Content); !c.AtEnd() && next < indices.size(); c.Next()) {
    if (c.IsAttributeTag()) {
      c.ApplyTo(format);
    } else if (c.IsText()) {
      for (std::int32_t k = 0; k < c.RunLength(); ++k) character();
    } else if (c.IsCharacterTag()) {
      character();
    }
  }
  return out;
}

// One paragraph split into several: it keeps the first part and the others come in behind it.
// Every run exchanges the paragraph's content and the paragraphs behind it, so one Undo gives
// back the paragraph byte for byte.
class TSplitParOperation : public TSubOperation {
 public:
  TSplitParOperation(TDoc& doc, std::int32_t par, TMemory firstContent, std::vector<std::unique_ptr<TPar>> rest)
      : TSubOperation(doc), par_(par), count_(static_cast<std::int32_t>(rest.size())),
        content_(std::move(firstContent)), held_(std::move(rest)) {}
  void Undo() override {
    TDoc& doc = *Doc;
    TPar* par = doc.Par(par_);
    if (par == nullptr) return;
    // Asked while the paragraph still counts as laid out, so that the request names its page.
    doc.RequestReformatFrom(par_);
    TMemory old;
    old.Assign(par->Content);
    par->SetContent(content_);
    content_ = std::move(old);
    ResetParagraphSpellState(*par);
    if (!held_.empty()) {
      const auto story = static_cast<std::size_t>(std::clamp(doc.StoryOf(par_), 0, StoryCount - 1));
      doc.InsertParsAt(par_ + 1, std::move(held_));
      held_.clear();
      doc.StoryCounts[story] += count_;
    } else {
      held_ = doc.RemovePars(par_ + 1, count_);
    }
    doc.RenumberPars(par_);
    doc.SetFlag(dsDocMapStale, true);
    if (par->Format.List != 0) OperationServices().UpdateListNumbersFrom(doc, par_);
    OperationServices().RestartBackgroundSpellcheck(doc);
  }

 private:
  std::int32_t par_;
  std::int32_t count_;
  TMemory content_;
  std::vector<std::unique_ptr<TPar>> held_;
};

// Splits the paragraph in front of each start (ascending, inside its text) in one step, with
// the result of typing a paragraph break at each start from the last to the first: the new
// marks take markFormat, the paragraphs the paragraph's format, every character its format and
// every extent mark stays behind its character. With smart spacing the ordinary spaces at the
// end of each part and at the start of each new one go, unless a mark stands among or behind
// them. The number of paragraphs added (0: damaged content, nothing changed).
std::int32_t SplitAtLineStarts(TDoc& doc, std::int32_t parIndex, const std::vector<std::int32_t>& starts,
                               bool smartSpacing, const TCharFormat& markFormat) {
  TPar& par = *doc.Par(parIndex);
  // What Undo gives back, before the paragraph is brought into normal form.
  TMemory original;
  original.Assign(par.Content);
  par.NormalizeTags();
  TSplitMap map;
  if (!map.Read(par)) return 0;
  const std::uint8_t* text = par.PlainText.Data();

  // The parts [from, to) of the characters, decided from the last break to the first as the
  // breaks would be typed: each one at its start or at the end of what is left in front of it.
  const std::size_t breaks = starts.size();
  std::vector<std::pair<std::int32_t, std::int32_t>> parts(breaks + 1);
  std::int32_t end = par.CharCount() - 1;
  for (std::size_t j = breaks; j-- > 0;) {
    const std::int32_t s = std::min(starts[j], end);
    std::int32_t from = s;
    std::int32_t before = s;
    if (smartSpacing) {
      while (from < end && text[from] == ' ') ++from;
      if (map.AnyMarked(s, from - 1)) from = s;
      while (before > 0 && text[before - 1] == ' ') --before;
      if (before < s && map.AnyMarked(before - 1, s - 1)) before = s;
    }
    parts[j + 1] = {from, end};
    end = before;
  }
  parts[0] = {0, end};

  std::vector<std::int32_t> needed;  // the formats of each part's first and last character
  for (std::size_t j = 0; j <= breaks; ++j) {
    const auto [from, to] = parts[j];
    if (j > 0 && (from < to || j == breaks)) needed.push_back(from);
    if (j < breaks && from < to) needed.push_back(to - 1);
  }
  const std::vector<TCharFormat> formats = FormatsAt(par, needed);
  std::size_t nextFormat = 0;
  const TMemory& content = par.Content;
  auto build = [&](std::size_t j, TMemory& out) {
    const auto [from, to] = parts[j];
    const bool empty = from >= to;
    if (j > 0 && (!empty || j == breaks)) AppendAttributeDifferences(out, formats[nextFormat++], DefaultCharFormat);
    if (j == breaks) {
      out.AppendBlock(content.Data() + map.CharAt[static_cast<std::size_t>(from)], content.Size() - map.CharAt[static_cast<std::size_t>(from)]);
      return;
    }
    if (j == 0 || !empty) {
      const std::int32_t begin = j == 0 ? 0 : map.CharAt[static_cast<std::size_t>(from)];
      out.AppendBlock(content.Data() + begin, map.MarksEnd[static_cast<std::size_t>(to)] - begin);
    }
    AppendAttributeDifferences(out, markFormat, empty ? DefaultCharFormat : formats[nextFormat++]);
    AppendTag(out, tcSpecialChar, pcParEnd);
  };
  TMemory head;
  build(0, head);
  std::vector<std::unique_ptr<TPar>> rest;
  rest.reserve(breaks);
  for (std::size_t j = 1; j <= breaks; ++j) {
    TMemory bytes;
    build(j, bytes);
    auto piece = std::make_unique<TPar>(&doc);
    piece->Format = par.Format;
    piece->SetContent(bytes);
    rest.push_back(std::move(piece));
  }
  par.Content.Assign(original);  // the same text; the split rebuilds the rest
  auto op = std::make_unique<TSplitParOperation>(doc, parIndex, std::move(head), std::move(rest));
  op->Redo();
  doc.AddSubOperation(std::move(op));
  return static_cast<std::int32_t>(breaks);
}

bool IsBlankParagraph(const TDoc& doc, std::int32_t par) {
  const std::int32_t length = TextLength(doc, par);
  for (std::int32_t i = 0; i < length; ++i)
    if (!IsSpacingBlank(CharAt(doc, par, i))) return false;
  return true;
}

void RestoreSelection(TDoc& doc, std::int32_t first, std::int32_t last) {
  doc.PendingPostActions.Selection.SetSingleRange(first, 0, last, ParCharCount(doc, last));
  doc.MergePostActions();
}

// A field, bookmark or note text with one mark in the block and the other in the paragraph
// it passes: moving the block would put the end mark before the start mark.
bool MoveCutsExtent(const TDoc& doc, std::int32_t first, std::int32_t last, std::int32_t passed) {
  const bool passedAbove = passed < first;
  std::set<std::int32_t> open;  // extents of the passed paragraph that run on into the block
  for (const TParExtent& e : ListParExtents(doc, *doc.Par(passed)))
    if (passedAbove ? e.End == ExtentAfter : e.Start == ExtentBefore) open.insert(e.Field);
  if (open.empty()) return false;
  for (std::int32_t p = first; p <= last; ++p)
    for (const TParExtent& e : ListParExtents(doc, *doc.Par(p))) {
      if (open.count(e.Field) == 0) continue;
      if (passedAbove ? e.End != ExtentAfter : e.Start != ExtentBefore) return true;
    }
  return false;
}

}  // namespace

const char* const JoinParagraphsName = "join paragraphs";
const char* const SortParagraphsName = "sort paragraphs";

void TDoc::JoinParagraphs(std::int32_t first, std::int32_t last) {
  if (ParCount() == 0) return;
  Clamp(*this, first, last);
  TJoinProgress progress(last - first);
  bool changed = false;

  if (HasSelection()) {
    const TDocRange selection = Selection.First();
    if (selection.Start.Par == selection.End.Par && first == last) {
      const std::int32_t block = MakeLineBlockParagraph(*this, selection);
      if (block != NotSet) {
        changed = true;
        first = last = block;
      }
    }
    for (std::int32_t p = first; p <= last; ++p) {
      if (RemoveLineBreaks(*this, p)) {
        changed = true;
        RestoreSelection(*this, p, p);
      }
      progress.Step();
    }
  }
  if (first == last) {
    if (!changed) ShowInformation(FormatMessageText(SingleParagraphMessage, {JoinParagraphsName}));
    return;
  }

  std::int32_t boundariesAtBlanks = 0;
  bool anyJoin = false;
  for (std::int32_t p = first; p < last; ++p) {
    const bool blank = IsBlankParagraph(*this, p) || IsBlankParagraph(*this, p + 1);
    if (blank)
      ++boundariesAtBlanks;
    else
      anyJoin = true;
  }
  if (!anyJoin) return;
  if (!changed) {
    PendingPostActions.Selection.Clear();
    MergePostActions();
  }
  std::int32_t p = first;
  std::int32_t end = last;
  bool blankHere = IsBlankParagraph(*this, p);
  while (p < end) {
    const bool blankNext = IsBlankParagraph(*this, p + 1);
    if (!blankHere && !blankNext) {
      DeleteRanges(nullptr, At(p, TextLength(*this, p)), At(p + 1, 0), ieSmartSpacing);
      --end;
      progress.Step();
      continue;  // the joined paragraph meets the next one
    }
    ++p;
    blankHere = blankNext;
  }
  RestoreSelection(*this, first, first + boundariesAtBlanks);
}

void TDoc::SplitParagraphs(std::int32_t first, std::int32_t last) {
  if (ParCount() == 0) return;
  Clamp(*this, first, last);
  if (first == last && Par(first)->LineCount() == 0) return;
  const TCompoundFragment saved = Selection;
  PendingPostActions.Selection.Clear();
  MergePostActions();
  TDocPosition lastPosition = At(last, 0);
  CaretServices().LocatePosition(*this, lastPosition, false);

  // The marks of the new paragraph ends take the typing format, as a typed break would.
  TCharFormat markFormat = TypingFormat;
  CompleteCharFormat(markFormat, DefaultCharFormat);
  const bool smartSpacing = WiseCutPaste();
  std::int32_t added = 0;
  for (std::int32_t p = last; p >= first; --p) {
    const TPar& par = *Par(p);
    if (par.LineCount() < 2) continue;
    std::vector<std::int32_t> starts;
    for (std::int32_t k = 1; k < par.LineCount(); ++k) {
      const std::int32_t start = par.Line(k)->FirstChar;
      if (start > 0 && start < TextLength(*this, p) && (starts.empty() || start > starts.back())) starts.push_back(start);
    }
    if (!starts.empty()) added += SplitAtLineStarts(*this, p, starts, smartSpacing, markFormat);
  }
  if (added == 0) {
    PendingPostActions.Selection.Assign(saved);
    MergePostActions();
    return;
  }
  if (!Flag(dsUndoRedoRunning)) {
    SelCharFormat = TypingFormat;
    SetFlag(dsCaretFormatPending, true);
    SetFlag(dsKeepSelCharFormat, true);
  }
  EditingSeams().SortNoteTexts(*this);
  const std::int32_t resultLast = last + added;
  Caret = At(resultLast, TextLength(*this, resultLast));
  PendingPostActions.Caret = Caret;
  RestoreSelection(*this, first, resultLast);
}

bool TDoc::SortParagraphs(std::int32_t first, std::int32_t last, bool descending) {
  if (ParCount() == 0) return false;
  Clamp(*this, first, last);
  if (first == last) {
    ShowInformation(FormatMessageText(SingleParagraphMessage, {SortParagraphsName}));
    return false;
  }
  TDocRange range;
  MakeRange(first, 0, last, ParCharCount(*this, last), range);
  if (RangeCutsComplexExtent(range)) {
    ShowInformation(FormatMessageText(ComplexExtentsMessage, {SortParagraphsName}));
    return false;
  }
  for (std::int32_t p = first; p <= last; ++p) {
    const TMemory& text = Par(p)->PlainText;
    const std::uint8_t* data = text.Data();
    if (std::any_of(data, data + text.Size(), [](std::uint8_t c) { return c == 3 || c == 6 || c == 8; })) {
      ShowInformation(SortBreaksMessage);
      return false;
    }
  }

  bool sorted = false;
  std::int32_t p = first;
  while (p <= last) {
    const std::int32_t start = p;
    std::int32_t end = p;
    const std::uint8_t mark = MarkCode(*this, p);
    if (mark != 4 && mark != 5) {
      // A group inside a table cell ends before the cell's last paragraph (whose mark ends
      // the cell); one outside tables before the next table paragraph.
      const bool inTable = Par(p)->Format.InTable != 0;
      while (end + 1 <= last) {
        const std::int32_t next = end + 1;
        const std::uint8_t nextMark = MarkCode(*this, next);
        if (inTable ? (nextMark == 4 || nextMark == 5) : Par(next)->Format.InTable != 0) break;
        end = next;
      }
    }
    if (end > start) {
      auto op = std::make_unique<TSortParsOperation>(*this, descending ? 1 : 0, end, start);
      op->Redo();
      AddSubOperation(std::move(op));
      sorted = true;
    }
    p = end + 1;
  }
  Caret = At(Caret.Par, 0);
  PendingPostActions.Caret = Caret;
  RestoreSelection(*this, first, last);
  return sorted;
}

void TDoc::MoveParagraphs(std::int32_t direction) {
  if (ParCount() == 0 || direction == 0) return;
  const bool up = direction < 0;
  const std::unique_ptr<TCompoundFragment> fragment = CreateSelectionFragment();
  const std::int32_t first = std::clamp(fragment->First().Start.Par, 0, ParCount() - 1);
  const std::int32_t last = std::clamp(fragment->GetRange(fragment->Count() - 1)->End.Par, first, ParCount() - 1);
  const std::int32_t count = last - first + 1;
  const int story = StoryOf(Caret.Par);
  if (StoryOf(first) != story || StoryOf(last) != story) return;
  const std::int32_t storyStart = StoryStart(story);
  const std::int32_t storyEnd = StoryEnd(story);
  if (up) {
    if (first <= storyStart) return;
    if (Par(first - 1)->EndsInSectionBreak() && last >= storyEnd) return;
  } else {
    if (last >= storyEnd) return;
    if (Par(last)->EndsInSectionBreak() && last >= storyEnd - 1) return;
  }
  if (MoveCutsExtent(*this, first, last, up ? first - 1 : last + 1)) return;

  auto op = std::make_unique<TMoveParsOperation>(*this);
  op->FirstPar = first;
  op->Count = count;
  op->TargetPar = up ? first - 1 : first + count + 1;
  op->SourceStory = op->TargetStory = static_cast<std::uint8_t>(story);
  if (!op->Apply()) return;
  AddSubOperation(std::move(op));

  const std::int32_t step = up ? -1 : 1;
  if (HasSelection()) {
    TDocRange moved;
    moved.Start = fragment->First().Start;
    moved.End = fragment->GetRange(fragment->Count() - 1)->End;
    moved.Start.Par += step;
    moved.End.Par += step;
    SetSelection(moved.Start.Par, moved.Start.Offset, moved.End.Par, moved.End.Offset, 2);
    Caret = up ? moved.Start : moved.End;
    SetFlag(dsCaretOnMovedSelection, true);
  } else {
    Caret.Par += step;
  }
  SetFlag(dsScrollAfterMove, true);
  PendingPostActions.Caret = Caret;
  PendingPostActions.Selection.Assign(Selection);
  MergePostActions();
}
