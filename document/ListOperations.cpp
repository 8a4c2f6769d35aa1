/*
 * Puts paragraphs into automatic lists, takes them out again and answers which list commands can
 * act. The functions work on ascending paragraph numbers from FragmentParagraphs or ListParagraphs
 * and know a list by its handle in the document, where 0 means none. Paragraph changes go through
 * the document's own format, delete and insert calls, mostly one call for a run of like
 * paragraphs; where text is added or removed, the caret is corrected and handed back through
 * PendingPostActions. Paragraphs whose style has a list are left alone until the style loses it.
 * RegisterListBodies connects the functions to operation codes.
 */
#include "document/ListOperations.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "document/Dispatcher.h"
#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/FormatSubOperations.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Styles.h"
#include "foundation/Units.h"
#include "platform/CodePage.h"

namespace {

TDocRange WholeParagraphs(const TDoc& doc, std::int32_t first, std::int32_t last) {
  TDocRange range;
  MakeRange(first, 0, last, doc.Par(last)->CharCount(), range);
  return range;
}

const TStyle* StyleOf(const TDoc& doc, std::int32_t par) {
  if (doc.Styles == nullptr) return nullptr;
  const std::int32_t style = doc.Par(par)->Format.ParStyle;
  return doc.Styles->ValidIndex(style) ? &(*doc.Styles)[style] : nullptr;
}

bool HasText(const TPar& par) { return par.CharCount() > 1; }

std::int32_t ListHandle(const TDoc& doc, const TAutoList& list) { return doc.ListHandles.HandleOf(&list); }

bool InList(const TDoc& doc, std::int32_t par, std::int32_t handle) {
  // Without the test for 0, a list that has no handle in the document would match the paragraphs
  // that are in no list, since their List is 0 as well.
  return handle != 0 && doc.Par(par)->Format.List == handle;
}

// The story range of a paragraph: the paragraphs a search for list neighbours may visit.
void StoryBounds(const TDoc& doc, std::int32_t par, std::int32_t& first, std::int32_t& last) {
  const int story = doc.StoryOf(par);
  first = doc.StoryStart(story);
  last = doc.StoryEnd(story);
}

// Typed bullets that a list replaces: "*", "-", ">", a private-use character (as symbol fonts
// use) or any first character in a symbol font.
bool IsTypedBullet(TPar& par) {
  const std::uint8_t c = par.PlainText.Data()[0];
  if (c == '*' || c == '-' || c == '>') return true;
  if (c == pcWideChar) {
    const WideString& wide = par.WideText();
    return !wide.empty() && wide[0] >= 0xE000 && wide[0] <= 0xF8FF;
  }
  if (c < 32) return false;
  TCharFormat format;
  par.GetCharFormatAt(0, format);
  const TFontManager* fonts = FontManager();
  return fonts != nullptr && format.Font >= 0 && format.Font < fonts->FontCount() &&
         fonts->Font(format.Font).Charset == platform::SYMBOL_CHARSET;
}
bool IsLetterOrDigit(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0;
}

// The number of characters of a typed bullet or number (with the space or tab after it) at the
// start of the paragraph; 0 when there is none.
std::int32_t TypedNumberLength(TPar& par) {
  const std::int32_t count = par.CharCount();
  const std::uint8_t* text = par.PlainText.Data();
  // A bullet counts only when a blank and then a letter or digit follow: "- Milk" gives 2, while
  // "-5" and "- -" do not pass here. The count of 3 also covers the reads of text[1] and text[2].
  if (count >= 3 && IsTypedBullet(par) && (text[1] == ' ' || text[1] == pcTab) && IsLetterOrDigit(text[2])) return 2;
  // Only the first blank is tried, and only within the first 13 characters. In "1. Milk" it is at
  // index 2, so the prefix is "1."; if that is recognized as a number, the result is 3, number and
  // blank together.
  for (std::int32_t at = 0; at < count && at <= 12; ++at) {
    if (text[at] != ' ' && text[at] != pcTab) continue;
    WideString levelText;
    std::vector<std::int32_t> formats;
    std::vector<std::int32_t> values;
    const AnsiString prefix(reinterpret_cast<const char*>(text), static_cast<std::size_t>(at));
    return DetectTypedListNumber(prefix, levelText, formats, values) ? at + 1 : 0;
  }
  return 0;
}


void KeepCaretAfterDelete(TDoc& doc, std::int32_t par, std::int32_t removed, TDocPosition& caret,
                          TCompoundFragment& selection) {
  if (caret.Par == par) caret.Offset = std::max(0, caret.Offset - removed);
  TDocPosition at;
  MakePosition(par, 0, at);
  selection.AdjustForTextReplace(at, removed, 0);
  (void)doc;
}

TParFormat UnsetParFormat() {
  TParFormat f;
  ClearParFormat(f);
  return f;
}

}  // namespace

// Turns a fragment, or the selection when it is null, into ascending paragraph numbers without
// duplicates. Callers rely on that order for binary searches and for finding neighbours by
// comparing adjacent entries. The document must have a paragraph, since std::clamp needs an upper
// bound that is not below the lower one.
std::vector<std::int32_t> FragmentParagraphs(const TDoc& doc, const TCompoundFragment* fragment) {
  std::unique_ptr<TCompoundFragment> selection;
  if (fragment == nullptr) {
    selection = doc.CreateSelectionFragment();
    fragment = selection.get();
  }
  // Gathered range by range, then put in order once: the enable tests of the list commands ask
  // for this at every refresh of the window, also over a whole long document.
  std::vector<std::int32_t> pars;
  const std::int32_t count = doc.ParCount();
  for (std::int32_t i = 0; i < fragment->Count(); ++i) {
    const TDocRange& r = *fragment->GetRange(i);
    // A range may have its end before its start or reach beyond the paragraphs there are; both are
    // evened out here. From paragraph 2, offset 5, to paragraph 4, offset 0, the result is 2 and
    // 3.
    std::int32_t first = std::clamp(std::min(r.Start.Par, r.End.Par), 0, count - 1);
    std::int32_t last = std::clamp(std::max(r.Start.Par, r.End.Par), 0, count - 1);
    // A range that ends at the start of a paragraph does not take that paragraph.
    if (last > first && (r.Start.Par < r.End.Par ? r.End.Offset : r.Start.Offset) == 0) --last;
    for (std::int32_t p = first; p <= last; ++p) pars.push_back(p);
  }
  if (fragment->Count() > 1) {
    std::sort(pars.begin(), pars.end());
    pars.erase(std::unique(pars.begin(), pars.end()), pars.end());
  }
  return pars;
}

bool StyleControlsList(const TDoc& doc, std::int32_t par) {
  const TStyle* style = StyleOf(doc, par);
  return style != nullptr && style->HasList();
}

// True only when at least one paragraph of the list is found and all that are found agree. On
// false the outputs may already hold the first one's values, so the caller has to set them itself.
// In a simple list the level is not compared.
bool SharedListIndents(const TDoc& doc, const TAutoList& list, const std::vector<std::int32_t>& pars,
                       std::int32_t level, std::int32_t& first, std::int32_t& left) {
  const std::int32_t handle = ListHandle(doc, list);
  bool found = false;
  for (const std::int32_t p : pars) {
    const TParFormat& f = doc.Par(p)->Format;
    if (handle == 0 || f.List != handle || (!list.Simple && f.ListLevel != level)) continue;
    if (!found) {
      first = f.FirstIndent;
      left = f.LeftIndent;
      found = true;
    } else if (first != f.FirstIndent || left != f.LeftIndent) {
      return false;
    }
  }
  return found;
}

// Gives levels by indent, then strips typed numbers and sets list and indents run by run, and at
// the end puts caret and selection back. The list must have been added to the document before,
// because without a handle nothing happens.
void ApplyListTo(TDoc& doc, TAutoList& list, const TCompoundFragment* fragment) {
  const std::int32_t handle = ListHandle(doc, list);
  if (handle == 0) return;
  const std::vector<std::int32_t> pars = FragmentParagraphs(doc, fragment);
  if (pars.empty()) return;
  // Empty paragraphs outside a list are normally passed over, so blank lines between items get no
  // number. When the fragment has nothing but empty ones, they take the list after all.
  bool allEmpty = true;
  for (const std::int32_t p : pars)
    if (HasText(*doc.Par(p))) allEmpty = false;

  // Listless paragraphs at a few distinct indents take levels by indent.
  if (!list.Simple) {
    std::vector<std::int32_t> starts;
    std::vector<std::int32_t> candidates;
    for (const std::int32_t p : pars) {
      const TParFormat& f = doc.Par(p)->Format;
      if (f.List != 0 || StyleControlsList(doc, p)) continue;
      candidates.push_back(p);
      starts.push_back(f.LeftIndent + f.FirstIndent);
    }
    std::vector<std::int32_t> distinct = starts;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // One indent says nothing about levels, and with more than 8 the levels stay as they are.
    // Starts of 0, 720, 0 and 1440 have the distinct values 0, 720 and 1440 and so give levels 0,
    // 1, 0, 2.
    if (distinct.size() >= 2 && distinct.size() <= 8) {
      for (std::size_t i = 0; i < candidates.size(); ++i) {
        TParFormat level = UnsetParFormat();
        level.ListLevel = static_cast<std::int32_t>(
            std::lower_bound(distinct.begin(), distinct.end(), starts[i]) - distinct.begin());
        const TDocRange range = WholeParagraphs(doc, candidates[i], candidates[i]);
        doc.FormatParagraphs(nullptr, &range, level);
      }
    }
  }

  TDocPosition caret = doc.Caret;
  TCompoundFragment selection;
  selection.Assign(doc.Selection);
  bool deleted = false;
  // Runs of paragraphs that are next to each other, of one style and (multilevel) one level,
  // from the last to the first.
  std::size_t end = pars.size();
  while (end > 0) {
    std::size_t start = end - 1;
    auto eligible = [&](std::int32_t p) {
      const TPar& par = *doc.Par(p);
      return (HasText(par) || allEmpty || par.Format.List != 0) && !StyleControlsList(doc, p);
    };
    if (!eligible(pars[start])) {
      end = start;
      continue;
    }
    // Widen the run backwards while the paragraphs match the run's first one.
    while (start > 0) {
      const std::int32_t prev = pars[start - 1];
      const std::int32_t cur = pars[start];
      // Entries must be true neighbours: a gap in the numbers is a paragraph outside the fragment,
      // and the single range over the run would format it too.
      if (prev + 1 != cur || !eligible(prev)) break;
      const TParFormat& a = doc.Par(prev)->Format;
      const TParFormat& b = doc.Par(cur)->Format;
      if (a.ParStyle != b.ParStyle || (!list.Simple && a.ListLevel != b.ListLevel)) break;
      --start;
    }
    const std::int32_t first = pars[start];
    const std::int32_t last = pars[end - 1];
    std::int32_t level = doc.Par(first)->Format.ListLevel;
    if (level < 0 || level >= ListLevelCount) level = 0;

    TParFormat format = UnsetParFormat();
    format.List = handle;
    std::int32_t firstIndent = NotSet;
    std::int32_t leftIndent = NotSet;
    const int story = doc.StoryOf(doc.Caret.Par);
    std::vector<std::int32_t> storyPars;
    for (std::int32_t p = doc.StoryStart(story); p <= doc.StoryEnd(story); ++p)
      if (InList(doc, p, handle)) storyPars.push_back(p);
    // Paragraphs already in the list in the caret's story set the example when their indents agree
    // at this level; otherwise the list's definition decides. Runs done earlier in this loop can
    // count as well, as they are in the list by now.
    if (!SharedListIndents(doc, list, storyPars, level, firstIndent, leftIndent)) {
      firstIndent = list.Level(level).ParFormat.FirstIndent;
      leftIndent = list.Level(level).ParFormat.LeftIndent;
    }
    format.FirstIndent = firstIndent;
    format.LeftIndent = leftIndent;

    for (std::int32_t p = last; p >= first; --p) {
      const std::int32_t removed = TypedNumberLength(*doc.Par(p));
      if (removed == 0) continue;
      TDocPosition from;
      TDocPosition to;
      MakePosition(p, 0, from);
      MakePosition(p, removed, to);
      doc.DeleteRanges(nullptr, from, to, 0);
      KeepCaretAfterDelete(doc, p, removed, caret, selection);
      deleted = true;
    }
    const TDocRange range = WholeParagraphs(doc, first, last);
    doc.FormatParagraphs(nullptr, &range, format);
    end = start;
  }
  if (deleted) {
    doc.PendingPostActions.Caret = caret;
    doc.PendingPostActions.Selection.Assign(selection);
    doc.MergePostActions();
  }
}

// Takes each run of adjacent paragraphs with the same list and style out of the list in one call.
// Paragraphs whose style has a list are skipped, which is why DeleteList changes the styles first.
void RemoveListFrom(TDoc& doc, const TCompoundFragment* fragment) {
  const std::vector<std::int32_t> pars = FragmentParagraphs(doc, fragment);
  // ConvertListToText sets this flag around DeleteList, so that paragraphs whose numbers have
  // become text keep their indents.
  const bool keepIndents = doc.Flag(dsConvertingListNumbers);
  std::size_t i = 0;
  while (i < pars.size()) {
    const std::int32_t first = pars[i];
    const TParFormat& f = doc.Par(first)->Format;
    if (f.List == 0 || f.List == NotSet || StyleControlsList(doc, first)) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < pars.size() && pars[j] == pars[j - 1] + 1 && doc.Par(pars[j])->Format.List == f.List &&
           doc.Par(pars[j])->Format.ParStyle == f.ParStyle)
      ++j;
    const std::int32_t last = pars[j - 1];

    TParFormat format = UnsetParFormat();
    format.List = 0;
    format.ListLevel = 0;
    if (!keepIndents) {
      std::int32_t storyFirst = 0;
      std::int32_t storyLast = 0;
      StoryBounds(doc, std::clamp(doc.Caret.Par, 0, doc.ParCount() - 1), storyFirst, storyLast);
      // The indents come from a listless paragraph of the same style in the caret's story. Runs
      // handled earlier in this loop can qualify, since they have left their list.
      auto ordinary = [&](std::int32_t p) {
        return p >= storyFirst && p <= storyLast && p < doc.ParCount() && doc.Par(p)->Format.List == 0 &&
               doc.Par(p)->Format.ParStyle == f.ParStyle;
      };
      std::int32_t source = NotSet;
      for (std::int32_t p = std::min(first - 1, storyLast); p >= storyFirst; --p)
        if (ordinary(p)) {
          source = p;
          break;
        }
      // An ordinary paragraph right above wins; otherwise one right below beats a more distant one
      // above. For a run of 5 to 7 with ordinary paragraphs 2 and 8, the search above finds 2, but
      // that is not 4, so 8 is taken.
      if (source != NotSet && source != first - 1 && ordinary(last + 1)) source = last + 1;
      if (source == NotSet)
        for (std::int32_t p = std::max(last + 1, storyFirst); p <= storyLast; ++p)
          if (ordinary(p)) {
            source = p;
            break;
          }
      if (source != NotSet) {
        format.FirstIndent = doc.Par(source)->Format.FirstIndent;
        format.LeftIndent = doc.Par(source)->Format.LeftIndent;
      } else if (const TStyle* style = StyleOf(doc, first)) {
        TParFormat effective;
        style->GetEffectiveFormats(nullptr, &effective, 0);
        format.FirstIndent = effective.FirstIndent;
        format.LeftIndent = effective.LeftIndent;
      } else {
        format.FirstIndent = 0;
        format.LeftIndent = 0;
      }
    }
    const TDocRange range = WholeParagraphs(doc, first, last);
    doc.FormatParagraphs(nullptr, &range, format);
    i = j;
  }
}

// Scope 3 keeps headers and footers only, scope 0 leaves them out, and another value, such as the
// 1 used below, takes all stories. The result is ascending; a list without a handle gives none.
std::vector<std::int32_t> ListParagraphs(const TDoc& doc, const TAutoList& list, int scope) {
  std::vector<std::int32_t> out;
  const std::int32_t handle = ListHandle(doc, list);
  if (handle == 0) return out;
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    if (!InList(doc, p, handle)) continue;
    const int story = doc.StoryOf(p);
    if (scope == 3 && story != stHeadersFooters) continue;
    if (scope == 0 && story == stHeadersFooters) continue;
    out.push_back(p);
  }
  return out;
}

namespace {

TCompoundFragment FragmentOf(const TDoc& doc, const std::vector<std::int32_t>& pars) {
  TCompoundFragment fragment;
  fragment.SetCount(0);
  for (const std::int32_t p : pars) fragment.InsertRange(fragment.Count(), WholeParagraphs(doc, p, p));
  return fragment;
}

}  // namespace

void DeleteList(TDoc& doc, TAutoList& list) {
  const TDocPosition caret = doc.Caret;
  // The styles that carry the list lose it first, so that their paragraphs can leave it.
  const std::int32_t handle = ListHandle(doc, list);
  if (handle != 0 && StyleUsesList(doc, list)) {
    // The change is prepared on a copy of the style sheet. ChangeStyleList gets that copy, owned
    // by info from the release on, with the indexes of the styles that differ.
    auto info = std::make_unique<TFormatStyleListInfo>();
    auto sheet = std::make_unique<TStyleList>(&doc);
    sheet->Assign(*doc.Styles);
    for (std::int32_t i = 0; i < sheet->Count(); ++i)
      if ((*sheet)[i].ParFormat.List == handle) {
        (*sheet)[i].ParFormat.List = 0;
        info->ChangedStyles.push_back(i);
      }
    info->OtherStyles = MakeOwned(sheet.release());
    doc.ChangeStyleList(nullptr, nullptr, std::move(info));
  }
  // The headers and footers first, then the other stories.
  for (const int scope : {3, 0}) {
    const std::vector<std::int32_t> pars = ListParagraphs(doc, list, scope);
    if (pars.empty()) continue;
    const TCompoundFragment fragment = FragmentOf(doc, pars);
    RemoveListFrom(doc, &fragment);
  }
  doc.PendingPostActions.Caret = caret;
  doc.MergePostActions();
}

// Collects by level what ApplyListCopy later gives to the copy's paragraphs: their merged
// paragraph formats and the merged formatting of their paragraph marks. Levels without paragraphs
// stay unset.
void GetListLevelFormatting(TDoc& doc, const TAutoList& list, std::array<TParFormat, ListLevelCount>& parFormats,
                            std::array<TCharFormat, ListLevelCount>& charFormats) {
  std::array<bool, ListLevelCount> seen{};
  for (int i = 0; i < ListLevelCount; ++i) {
    ClearParFormat(parFormats[static_cast<std::size_t>(i)]);
    ClearCharFormat(charFormats[static_cast<std::size_t>(i)]);
  }
  for (const std::int32_t p : ListParagraphs(doc, list, 1)) {
    const TPar& par = *doc.Par(p);
    std::int32_t level = par.Format.ListLevel;
    if (level < 0 || level >= ListLevelCount) level = 0;
    const auto g = static_cast<std::size_t>(level);
    TCharFormat mark;
    par.GetCharFormatAt(par.CharCount() - 1, mark);
    if (par.CharCount() > 1) {
      TCharFormat text;
      TDocRange range;
      MakeRange(p, 0, p, par.CharCount() - 1, range);
      doc.GetRangeCharFormat(range, text, true);
      // Only what sets the mark apart from the text is kept. With text of size 24, a mark of 32
      // stays 32 and a mark of 24 becomes unset, as does a field for which the text yields no
      // value. An empty paragraph keeps its whole mark format.
      for (int i = 0; i < CharFormatFieldCount; ++i)
        if (text[i] == NotSet || text[i] == mark[i]) mark[i] = NotSet;
    }
    TParFormat format = par.Format;
    // Style, list and level are not part of the look of a level; carried over, the list handle
    // would pull the copy's paragraphs back into the old list.
    format.ParStyle = NotSet;
    format.List = NotSet;
    format.ListLevel = NotSet;
    if (!seen[g]) {
      parFormats[g] = format;
      charFormats[g] = mark;
      seen[g] = true;
    } else {
      MergeParFormats(parFormats[g], format);
      MergeCharFormats(charFormats[g], mark);
    }
  }
}

TAutoList* ApplyListCopy(TDoc& doc, TAutoList& list, const TCompoundFragment* fragment) {
  std::array<TParFormat, ListLevelCount> parFormats;
  std::array<TCharFormat, ListLevelCount> charFormats;
  // Must be read before ApplyListTo, which can move paragraphs from the old list to the copy and
  // change their indents.
  GetListLevelFormatting(doc, list, parFormats, charFormats);
  auto copy = NewAutoList();
  copy->Assign(list);
  TAutoList* raw = copy.get();
  // The copy has to be in the document before ApplyListTo, which does nothing for a list without a
  // handle. The move passes on ownership only, so raw still points to the same object.
  AddList(doc, std::move(copy));
  ApplyListTo(doc, *raw, fragment);
  const std::int32_t handle = ListHandle(doc, *raw);
  for (int level = 0; level < raw->UsedLevelCount(); ++level) {
    const auto g = static_cast<std::size_t>(level);
    for (const std::int32_t p : ListParagraphs(doc, *raw, 0)) {
      const TPar& par = *doc.Par(p);
      if (par.Format.List != handle || (!raw->Simple && par.Format.ListLevel != level)) continue;
      const TDocRange whole = WholeParagraphs(doc, p, p);
      doc.FormatParagraphs(nullptr, &whole, parFormats[g]);
      if (IsCharFormatUnset(charFormats[g])) continue;
      TDocRange mark;
      MakeRange(p, par.CharCount() - 1, p, par.CharCount(), mark);
      doc.FormatFont(nullptr, &mark, charFormats[g], 0);
    }
  }
  return raw;
}

// Writes each label into its paragraph as text and only then removes the list, since the labels
// are found through the list's paragraphs.
void ConvertListToText(TDoc& doc, TAutoList& list) {
  TDocPosition caret = doc.Caret;
  const std::vector<std::int32_t> pars = ListParagraphs(doc, list, 1);
  for (auto it = pars.rbegin(); it != pars.rend(); ++it) {
    const TPar& par = *doc.Par(*it);
    if (par.ListLabel == nullptr || par.ListLabel->CharCount() == 0) continue;
    TMemory stream;
    // A full set of default format tags goes in front, so that the label's own tags build on a
    // known format and not on whatever is in effect at the insertion point.
    for (int i = 0; i < CharFormatFieldCount; ++i) AppendTag(stream, static_cast<std::uint8_t>(i), DefaultCharFormat[i]);
    stream.AppendMemory(par.ListLabel->Content);
    const std::int32_t length = par.ListLabel->CharCount();
    TDocPosition at;
    MakePosition(*it, 0, at);
    doc.UpdateTypingFormat(at, true);
    doc.InsertStream(stream, at, 0, static_cast<std::uint8_t>(doc.StoryOf(*it)), 0);
    if (caret.Par == *it) caret.Offset += length;
  }
  // The flag makes RemoveListFrom leave the indents. Its earlier value is put back rather than
  // false, so that a caller that had set it still finds it set.
  const bool was = doc.Flag(dsConvertingListNumbers);
  doc.SetFlag(dsConvertingListNumbers, true);
  DeleteList(doc, list);
  doc.SetFlag(dsConvertingListNumbers, was);
  doc.PendingPostActions.Selection.Clear();
  doc.PendingPostActions.Caret = caret;
  doc.MergePostActions();
}

bool StyleUsesList(const TDoc& doc, const TAutoList& list) {
  const std::int32_t handle = ListHandle(doc, list);
  if (handle == 0 || doc.Styles == nullptr) return false;
  for (int i = 0; i < doc.Styles->Count(); ++i)
    if ((*doc.Styles)[i].ParFormat.List == handle) return true;
  return false;
}

bool ParagraphsInSameList(const TDoc& doc, std::int32_t a, std::int32_t b) {
  if (a < 0 || b < 0 || a >= doc.ParCount() || b >= doc.ParCount()) return false;
  const std::int32_t list = doc.Par(a)->Format.List;
  return ResolveList(doc, list) != nullptr && doc.Par(b)->Format.List == list;
}

// With level NotSet, or for a simple list, each paragraph of the list must be in the selection;
// otherwise those of other levels are passed over. A list without paragraphs gives false.
bool ListFullySelected(const TDoc& doc, const TAutoList& list, std::int32_t level) {
  const std::int32_t handle = ListHandle(doc, list);
  const std::vector<std::int32_t> selected = FragmentParagraphs(doc, nullptr);
  bool any = false;
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    if (!InList(doc, p, handle)) continue;
    any = true;
    if (level != NotSet && !list.Simple && doc.Par(p)->Format.ListLevel != level) continue;
    if (!std::binary_search(selected.begin(), selected.end(), p)) return false;
  }
  return any;
}

// Looks for a list like the given one that the fragment's paragraphs could join, first upwards
// from the last range, then downwards, within its story. Nothing here rules out the given list
// itself when it has paragraphs outside the fragment; MergeInsertedLists tests for that.
TAutoList* FindContinuableList(TDoc& doc, const TAutoList& list, const TCompoundFragment* fragment) {
  std::unique_ptr<TCompoundFragment> selection;
  if (fragment == nullptr || fragment->IsCaretOnly()) {
    selection = doc.CreateSelectionFragment();
    fragment = selection.get();
  }
  const std::vector<std::int32_t> pars = FragmentParagraphs(doc, fragment);
  if (pars.empty() || fragment->Count() == 0) return nullptr;
  // The ranges as whole paragraphs.
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
  for (std::int32_t i = 0; i < fragment->Count(); ++i) {
    const TDocRange& r = *fragment->GetRange(i);
    ranges.emplace_back(std::min(r.Start.Par, r.End.Par), std::max(r.Start.Par, r.End.Par));
  }
  const auto& lastRange = ranges.back();
  const int story = doc.StoryOf(lastRange.first);
  std::int32_t storyFirst = 0;
  std::int32_t storyLast = 0;
  StoryBounds(doc, lastRange.first, storyFirst, storyLast);
  if (story == stHeadersFooters) {
    // Headers and footers share one story, so the search is narrowed to the edited one when the
    // range lies in it.
    TDocRange edited;
    doc.GetEditedHeaderFooterRange(edited);
    if (edited.Start.Par <= lastRange.first && lastRange.first <= edited.End.Par) {
      storyFirst = edited.Start.Par;
      storyLast = edited.End.Par;
    }
  }
  auto inFragment = [&](std::int32_t p) { return std::binary_search(pars.begin(), pars.end(), p); };
  auto within = [&](std::int32_t p, std::int64_t distance) {
    for (const auto& r : ranges)
      if (std::llabs(static_cast<long long>(p) - r.first) <= distance ||
          std::llabs(static_cast<long long>(p) - r.second) <= distance ||
          (p >= r.first && p <= r.second))
        return true;
    return false;
  };
  auto acceptable = [&](TAutoList* candidate) {
    // A list that a style carries is not joined, nor is one that differs. Bullets are accepted at
    // any distance, as they have no count to continue, and so is any match in headers and footers.
    if (candidate == nullptr || !candidate->SameAs(list, false) || StyleUsesList(doc, *candidate)) return false;
    if (candidate->IsBulletsOnly() || story == stHeadersFooters) return true;
    const std::vector<std::int32_t> own = ListParagraphs(doc, *candidate, 0);
    if (own.empty()) return true;
    for (const std::int32_t p : own)
      if (within(p, 1)) return true;
    // A numbered list that does not touch the fragment has to earn its place: a single paragraph
    // may be up to 10 away, one unbroken run is refused, and a list with gaps is measured by those
    // gaps.
    if (own.size() == 1) return within(own.front(), 10);
    bool contiguous = true;
    for (std::size_t i = 1; i < own.size(); ++i)
      if (own[i] - own[i - 1] > 1) contiguous = false;
    if (contiguous) return false;
    // The runs of the list's paragraphs: twice the mean distance between their last paragraphs.
    std::vector<std::int32_t> runEnds;
    for (std::size_t i = 0; i < own.size(); ++i)
      if (i + 1 == own.size() || own[i + 1] != own[i] + 1) runEnds.push_back(own[i]);
    if (runEnds.size() < 2) return false;
    // A list with paragraphs 3, 4, 10, 11 and 20 has runs ending at 4, 11 and 20. The mean
    // distance is (20 - 4) / 2 = 8, so the list is accepted within 16 paragraphs. With at least
    // two runs the divisor cannot be 0.
    const double mean = static_cast<double>(runEnds.back() - runEnds.front()) / static_cast<double>(runEnds.size() - 1);
    const auto distance = static_cast<std::int64_t>(std::nearbyint(2 * mean));
    for (const std::int32_t p : own)
      if (within(p, distance)) return true;
    return false;
  };
  std::set<const TAutoList*> tried;
  auto visit = [&](std::int32_t p) -> TAutoList* {
    if (inFragment(p)) return nullptr;
    TAutoList* candidate = ResolveList(doc, doc.Par(p)->Format.List);
    // Each list is judged once, because the answer does not depend on which of its paragraphs led
    // to it.
    if (candidate == nullptr || !tried.insert(candidate).second) return nullptr;
    return acceptable(candidate) ? candidate : nullptr;
  };
  for (std::int32_t p = std::min(lastRange.first - 1, storyLast); p >= storyFirst; --p)
    if (TAutoList* found = visit(p)) return found;
  for (std::int32_t p = std::max(lastRange.second + 1, storyFirst); p <= storyLast; ++p)
    if (TAutoList* found = visit(p)) return found;
  return nullptr;
}

// Moves the paragraphs of each inserted list, or those within the range, to a matching list nearby
// if there is one. A match that was itself inserted is refused, so inserted lists do not merge
// with each other.
void MergeInsertedLists(TDoc& doc, const std::vector<TAutoList*>& inserted, const TDocRange* range) {
  for (TAutoList* list : inserted) {
    if (list == nullptr) continue;
    std::vector<std::int32_t> pars;
    for (const std::int32_t p : ListParagraphs(doc, *list, 1))
      if (range == nullptr || (p >= range->Start.Par && p <= range->End.Par)) pars.push_back(p);
    if (pars.empty()) continue;
    const TCompoundFragment fragment = FragmentOf(doc, pars);
    TAutoList* found = FindContinuableList(doc, *list, &fragment);
    if (found == nullptr || std::find(inserted.begin(), inserted.end(), found) != inserted.end()) continue;
    ApplyListTo(doc, *found, &fragment);
  }
}

void MergeInsertedLists(TDoc& doc, const TDocRange* range) {
  if (doc.InsertedLists.empty()) return;
  std::vector<std::int32_t> handles;
  // The swap empties the document's note before the merge starts, so a later call does not take
  // the same handles again.
  handles.swap(doc.InsertedLists);
  std::vector<TAutoList*> inserted;
  for (const std::int32_t handle : handles) {
    TAutoList* list = ResolveList(doc, handle);
    if (list != nullptr && std::find(inserted.begin(), inserted.end(), list) == inserted.end())
      inserted.push_back(list);
  }
  MergeInsertedLists(doc, inserted, range);
}

// Replaces the earlier note, which MergeInsertedLists later uses up. Bounds outside the document
// are cut to it, and handles are kept in order of first appearance.
void NoteListsOfParagraphs(TDoc& doc, std::int32_t first, std::int32_t last) {
  doc.InsertedLists.clear();
  first = std::max(first, 0);
  last = std::min(last, doc.ParCount() - 1);
  for (std::int32_t p = first; p <= last; ++p) {
    const std::int32_t handle = doc.Par(p)->Format.List;
    if (ResolveList(doc, handle) != nullptr &&
        std::find(doc.InsertedLists.begin(), doc.InsertedLists.end(), handle) == doc.InsertedLists.end())
      doc.InsertedLists.push_back(handle);
  }
}

// Returns whether at least one selected level gets another size. With apply false the same steps
// run but nothing is changed, so the call serves as a test.
bool ResizeListNumberFont(TDoc& doc, bool grow, bool apply) {
  bool changed = false;
  std::vector<std::pair<TAutoList*, std::array<bool, ListLevelCount>>> marked;
  for (const std::int32_t p : FragmentParagraphs(doc, nullptr)) {
    TAutoList* list = ResolveList(doc, doc.Par(p)->Format.List);
    if (list == nullptr) continue;
    auto it = std::find_if(marked.begin(), marked.end(), [&](const auto& m) { return m.first == list; });
    if (it == marked.end()) it = marked.insert(marked.end(), {list, {}});
    std::int32_t level = doc.Par(p)->Format.ListLevel;
    it->second[static_cast<std::size_t>(level >= 0 && level < ListLevelCount ? level : 0)] = true;
  }
  for (auto& [list, levels] : marked) {
    const std::int32_t handle = ListHandle(doc, *list);
    for (int level = 0; level < list->UsedLevelCount(); ++level) {
      bool used = levels[static_cast<std::size_t>(level)];
      if (list->Simple)
        used = std::find(levels.begin(), levels.end(), true) != levels.end();
      if (!used) continue;
      std::int32_t size = list->Level(level).CharFormat.FontSize;
      if (size == NotSet) {
        // Without a size in the level, the paragraph marks of the whole list supply it, not just
        // the selected ones: the largest when growing, the smallest when shrinking.
        for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
          const TPar& par = *doc.Par(p);
          if (par.Format.List != handle || (!list->Simple && par.Format.ListLevel != level)) continue;
          TCharFormat mark;
          par.GetCharFormatAt(par.CharCount() - 1, mark);
          if (size == NotSet || (grow ? mark.FontSize > size : mark.FontSize < size)) size = mark.FontSize;
        }
      }
      if (size == NotSet) continue;
      // The step is 15 percent but at least 4. Size 40 goes to 46 or 34; size 20 would have a step
      // of 3 and so goes to 24 or 16. Growing at 2000 or shrinking at 2 changes nothing, and the
      // level is left out.
      const std::int32_t step = std::max(4, ScaleByPercent(size, 15));
      const std::int32_t next = grow ? std::min(2000, size + step) : std::max(2, size - step);
      if (next == size) continue;
      changed = true;
      if (!apply) continue;
      auto op = std::make_unique<TFormatListLevelOperation>(doc);
      op->List = list;
      op->Level = level;
      op->LevelCharFormat = list->Level(level).CharFormat;
      op->LevelCharFormat.FontSize = next;
      op->Redo();
      doc.AddSubOperation(std::move(op));
    }
  }
  return changed;
}

bool CanShiftListLevel(const TDoc& doc, int delta) {
  for (const std::int32_t p : FragmentParagraphs(doc, nullptr)) {
    const TParFormat& f = doc.Par(p)->Format;
    const TAutoList* list = ResolveList(doc, f.List);
    if (list == nullptr || list->Simple) continue;
    const std::int32_t level = f.ListLevel + delta;
    if (f.ListLevel < 0 || f.ListLevel >= ListLevelCount || level < 0 || level >= ListLevelCount) continue;
    const TStyle* style = StyleOf(doc, p);
    if (style == nullptr || !style->HasList()) return true;
    const std::int32_t styleLevel = std::clamp(style->ParFormat.ListLevel, 0, ListLevelCount - 1);
    // For a paragraph whose style has a list, the sheet must hold a style for the target level of
    // that list: style level 1 with delta 1 needs one for level 2. One paragraph that can move is
    // enough.
    if (doc.Styles->IndexOfListLevel(style->ParFormat.List, styleLevel + delta) >= 0) return true;
  }
  return false;
}

namespace {

// The selection's list when the start and resume commands may act on it.
const TAutoList* StartableList(const TDoc& doc) {
  const TAutoList* list = ResolveList(doc, doc.SelParFormat.List);
  if (list == nullptr || StyleUsesList(doc, *list)) return nullptr;
  for (int level = 0; level < list->UsedLevelCount(); ++level)
    if (list->IsNumberedLevel(level)) return list;
  return nullptr;
}

// A paragraph before the selection, in the caret's story, whose list passes the test.
template <typename Test>
bool EarlierListParagraph(const TDoc& doc, Test test) {
  const std::vector<std::int32_t> pars = FragmentParagraphs(doc, nullptr);
  if (pars.empty()) return false;
  const int story = doc.StoryOf(std::clamp(doc.Caret.Par, 0, doc.ParCount() - 1));
  // The test is also called with nullptr, for paragraphs whose handle leads to no list, so it has
  // to allow for that.
  for (std::int32_t p = std::min(pars.front() - 1, doc.StoryEnd(story)); p >= doc.StoryStart(story); --p)
    if (test(ResolveList(doc, doc.Par(p)->Format.List))) return true;
  return false;
}

}  // namespace

bool CanStartNewList(const TDoc& doc) {
  const TAutoList* list = StartableList(doc);
  return list != nullptr && EarlierListParagraph(doc, [&](const TAutoList* other) { return other == list; });
}

// Resuming needs a different list above that matches the selected one. The selected list itself is
// excluded, since it already continues from there.
bool CanResumeList(const TDoc& doc) {
  const TAutoList* list = StartableList(doc);
  return list != nullptr && EarlierListParagraph(doc, [&](const TAutoList* other) {
           return other != nullptr && other != list && other->SameAs(*list, true);
         });
}

const TListLevel* SelectedBulletLevel(const TDoc& doc) {
  const TAutoList* list = nullptr;
  std::int32_t level = NotSet;
  for (const std::int32_t p : FragmentParagraphs(doc, nullptr)) {
    const TParFormat& f = doc.Par(p)->Format;
    const TAutoList* own = ResolveList(doc, f.List);
    if (own == nullptr) continue;
    const std::int32_t used = own->UsedLevelIndex(std::clamp(f.ListLevel, 0, ListLevelCount - 1));
    // Two lists or two used levels in the selection give nullptr, while paragraphs without a list
    // do not count.
    if (list != nullptr && (own != list || used != level)) return nullptr;
    list = own;
    level = used;
  }
  return list != nullptr && list->IsBulletLevel(level) ? &list->Level(level) : nullptr;
}

namespace {

template <typename T>
const T& As(const TOpParams* params) {
  // The cast is unchecked, so each body must name the parameter type its operation code is sent
  // with.
  return static_cast<const T&>(*params);
}

}  // namespace

// With on false each code gets a null body in place of its function. Bodies that take a fragment
// pass nullptr and so act on the selection, and those that take a list do nothing when it is null.
void RegisterListBodies(bool on) {
  auto reg = [on](TOperationCode code, TOperationBody body) { RegisterOperationBody(code, on ? std::move(body) : nullptr); };
  reg(ocApplyList, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    if (TAutoList* list = As<TApplyListParams>(p).List) ApplyListTo(doc, *list, nullptr);
  });
  reg(ocRemoveList, [](TDoc& doc, const TOpParams*, TOperationBodyResult&) { RemoveListFrom(doc, nullptr); });
  reg(ocDetachListFromStyles, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    // This reaches further than the styles: DeleteList also takes paragraphs out of the list.
    if (TAutoList* list = As<TDetachListFromStylesParams>(p).List) DeleteList(doc, *list);
  });
  reg(ocApplyListCopy, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    if (TAutoList* list = As<TApplyListCopyParams>(p).List) ApplyListCopy(doc, *list, nullptr);
  });
  reg(ocConvertListToText, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    if (TAutoList* list = As<TConvertListToTextParams>(p).List) ConvertListToText(doc, *list);
  });
  reg(ocResizeListNumberFont, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    ResizeListNumberFont(doc, As<TResizeListNumberFontParams>(p).Grow != 0, true);
  });
  reg(ocReplaceListDefinition, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TReplaceListDefinitionParams>(p);
    if (params.DocList == nullptr || params.NewDefinition == nullptr) return;
    auto definition = std::make_unique<TAutoList>();
    definition->Assign(*params.NewDefinition);
    doc.ReplaceListDefinition(*params.DocList, std::move(definition));
  });
}
