/*
 * Keeps the structure of a document in memory consistent while paragraphs and sections come, go
 * and change places. Paragraph edits end in InsertParsAt, DetachPars, ExchangePars or
 * MoveParBlock, which lower the numbering watermark, shift the field positions, correct the
 * ordered list of section breaks and mark the section index stale. SectionOf and other readers
 * then call UpdateSectionIndex, which settles pending changes and deals out paragraph ranges to
 * the sections. InsertPar and RemovePars also keep StoryCounts, which the lower-level calls leave
 * alone. The rest covers creation, teardown in a fixed order, the flag stack and the naming of new
 * documents.
 */
#include "document/Document.h"

#include "foundation/Styles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include <unistd.h>

#include "document/DialogServices.h"
#include "document/DocManagerServices.h"
#include "document/LayoutServices.h"
#include "document/ShellServices.h"
#include "foundation/Constant.h"
#include "foundation/Content.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/Unicode.h"
#include "platform/Fonts.h"

namespace {

// Hidden documents take a number too, because the constructor counts before it looks at its
// argument, and a number is not given back on destruction. Visible documents can therefore have
// gaps in their numbering.
std::int32_t DocCounter = 0;
// The new-document counter while no options record exists (tests, early start-up).
std::int32_t FallbackNewDocIndex = 1;

}  // namespace

// A note paragraph belongs where its reference stands; without one, after the main text.
std::int32_t IDocCoreRules::NoteReferencePar(TDoc& doc, std::int32_t notePar) {
  const std::int32_t par = doc.NoteReferenceParOf(notePar);
  return par >= 0 ? par : doc.StoryEnd(stMain);
}

// Looks for a run of closing marks followed by a blank, a control code or the end of the text. In
// "Ver 2.5 is out... Yes" the point at offset 5 is followed by a digit and passed over; the run at
// 14 to 16 is followed by a space, so the result is the first 17 characters, marks included.
// Without such a run the whole text is returned, and a missing paragraph gives an empty string.
AnsiString IDocCoreRules::FirstSentence(TDoc& doc, std::int32_t parIndex) {
  const TPar* par = doc.Par(parIndex);
  if (par == nullptr) return AnsiString();
  const std::uint8_t* text = par->PlainText.Data();
  std::int32_t n = par->CharCount();
  // The end mark is no part of the sentence.
  if (n > 0 && (text[n - 1] == pcParEnd || text[n - 1] == pcSectionBreak)) --n;
  std::int32_t end = n;
  for (std::int32_t i = 0; i < n; ++i) {
    if (text[i] != '.' && text[i] != '!' && text[i] != '?') continue;
    std::int32_t j = i;
    while (j < n && (text[j] == '.' || text[j] == '!' || text[j] == '?')) ++j;
    if (j == n || text[j] == ' ' || text[j] < 32) {
      end = j;
      break;
    }
    // The loop's own increment then continues at j, the first character after the run, so a run
    // such as "..." is judged once as a whole.
    i = j - 1;
  }
  return AnsiString(reinterpret_cast<const char*>(text), static_cast<std::size_t>(end));
}

namespace {

// Overwrites a file with zeros and deletes it.
void WipeAndDelete(const AnsiString& name) {
  if (name.empty()) return;
  // Opened for update, because this mode keeps the present contents and length, so the zeros go
  // over the existing bytes; a "w" mode would cut the file to nothing first. A file that cannot be
  // opened is still passed to remove below.
  if (std::FILE* f = std::fopen(name.c_str(), "r+b")) {
    if (std::fseek(f, 0, SEEK_END) == 0) {
      long size = std::ftell(f);
      // Measuring left the position at the end of the file; without going back to the start the
      // zeros would be appended.
      if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
        static const char zeros[4096] = {};
        while (size > 0) {
          // The last block may be shorter, so the file does not grow: 10000 bytes are written as
          // 4096, 4096 and 1808.
          const std::size_t chunk = static_cast<std::size_t>(std::min<long>(size, sizeof zeros));
          if (std::fwrite(zeros, 1, chunk, f) != chunk) break;
          size -= static_cast<long>(chunk);
        }
        std::fflush(f);
      }
    }
    std::fclose(f);
  }
  std::remove(name.c_str());
}

// Characters that become spaces in a suggested file name unless it is raw.
bool IsInvalidFileNameChar(unsigned char c) {
  switch (c) {
    case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '[': case ']':
    case '\\': case '{': case '}': case '|': case 132: case 147: case 148: case 171: case 187:
      return true;
    default:
      return false;
  }
}

// Turns unwanted characters into spaces and drops the leading ones; trailing spaces are left to
// the caller. Control codes are replaced even in a raw name. Text made of spaces alone becomes
// empty, which SuggestFileName takes as having no suggestion.
void CleanFileNameText(AnsiString& text, bool raw) {
  for (char& ch : text) {
    // Plain char may be signed, and codes above 127 would then be negative: they would pass the
    // test for control codes and miss the high cases of the switch.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || (!raw && IsInvalidFileNameChar(c))) ch = ' ';
  }
  const std::size_t first = text.find_first_not_of(' ');
  text.erase(0, first == AnsiString::npos ? text.size() : first);
}

// Hands out a reference, so that MakeUntitledFileName advances the stored counter itself, whether
// it lives in the options record or in the fallback.
std::int32_t& NewDocIndex() {
  TOptions* o = Options();
  return o != nullptr ? o->NewDoc_Index : FallbackNewDocIndex;
}

}  // namespace

TDateTime DateTimeNow() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // Adding the zone offset to the UTC seconds before the division makes the fraction the local
  // time of day. With an offset of 0, 43200 seconds after the epoch gives 25569.5, noon of 1
  // January 1970.
  const double seconds = static_cast<double>(t) + static_cast<double>(local.tm_gmtoff);
  return seconds / 86400.0 + 25569.0;  // 1 January 1970 is day 25569
}

std::int32_t LastDocNumber() { return DocCounter; }

// ---------------------------------------------------------------------------------------------
// Creation and destruction

TDoc::TDoc(bool hidden) {
  // The flag stays on for the whole constructor, so code called from here can tell a half-built
  // document from a finished one.
  SetFlag(dsCreating, true);
  DocNumber = ++DocCounter;

  PageRects.SetSize(800);
  std::memset(PageRects.Data(), 0, 800);
  Styles = MakeOwned(new TStyleList(this));

  DefaultCharFmt = DefaultCharFormat;
  ClearCharFormat(FootnoteMarkFormat);
  FootnoteMarkFormat.SuperSub = 1;
  EndnoteMarkFormat = FootnoteMarkFormat;
  // Nothing has been computed for the new document yet, so these marks make the first reader of
  // each derived result build it, as SectionOf does for the section index and the column widths.
  SetFlag(dsSectionIndexStale, true);
  SetFlag(dsColumnWidthsStale, true);
  SetFlag(dsFieldPositionsStale, true);
  SetFlag(dsDocMapStale, true);

  // A document starts with one paragraph and one section. UpdateSectionIndex gives the last
  // section whatever follows the final break, so this single section covers the main text without
  // any break paragraph.
  AppendNewPar(stMain);

  auto section = std::make_unique<TSection>(this);
  section->SetDefaults();
  AddSection(std::move(section));

  // The screen metrics exist before the first zoom is computed.
  ScreenDpi = platform::ScreenPixelsPerInch();
  // Falls back to 96 when the platform reports no usable resolution, so that the zoom computed
  // below starts from a positive value.
  if (ScreenDpi <= 0) ScreenDpi = 96;
  ZoomedDpiX = ZoomedDpiY = ScreenDpi;

  // The zoom is set before a window exists, so window updates are held off. A hidden document
  // keeps this flag on until CreateOwnWindow clears it.
  SetFlag(dsNoWindowUpdates, true);
  SetZoom(100);

  if (hidden) {
    SetFlag(dsHidden, true);
  } else {
    Window = DocWindowServices().CreateWindow(*this);
    SetFlag(dsNoWindowUpdates, false);
    SetFlag(dsOwnsWindow, true);
  }
  SetFlag(dsCreating, false);
}

void TDoc::CreateOwnWindow() {
  if (Window != nullptr) return;
  // Must be cleared along with creating the window: the destructor releases a window only when the
  // document is not marked hidden.
  SetFlag(dsHidden, false);
  Window = DocWindowServices().CreateWindow(*this);
  SetFlag(dsNoWindowUpdates, false);
  SetFlag(dsOwnsWindow, true);
}

// Closes the files first, then tells the services while the contents still exist, then lets go of
// the window, and frees the contents last. Code that the services run in answer can thus still
// read paragraphs and sections.
TDoc::~TDoc() {
  if (FileHandle >= 0) {
    ::close(FileHandle);
    FileHandle = -1;
  }
  if (Flag(dsSafeCopyOpen) || SafeCopyHandle >= 0) {
    // The handle is closed before the file is overwritten and deleted by name. The flag and the
    // handle are tested separately, so a copy marked open is removed even when its handle is
    // already gone.
    if (SafeCopyHandle >= 0) ::close(SafeCopyHandle);
    SafeCopyHandle = -1;
    WipeAndDelete(SafeCopyName);
    SetFlag(dsSafeCopyOpen, false);
  }

  DocManagerServices().DocDestroyed(this);
  DocLifetimeServices().DocDestroyed(this);

  if (!Flag(dsHidden) && Window != nullptr) {
    const bool destroy = Flag(dsWindowGoesWithDoc) || ShellServices().IsTerminating();
    TDocWindowLink* window = Window;
    // Cleared before the release, so code called from there finds a document without a window and
    // cannot use the one going away.
    Window = nullptr;
    DocWindowServices().ReleaseWindow(*this, window, destroy);
  }

  FreeContents();
}

// Order matters here. The lists that only point at fields and sections (BookmarkNames,
// LinkHistory, SortedSections) are emptied before Fields and Sections, which own the objects, and
// the queues of waiting paragraphs go directly after the paragraphs. The undo history goes before
// the styles, fields and sections, and the handle registries come last.
void TDoc::FreeContents() {
  Pars.Clear();
  sectionEnds_.clear();
  pendingSectionEnds_.clear();
  pendingFieldPars_.clear();
  bookmarkOrder_.clear();
  fieldEndsUpTo_.clear();
  StoryCounts = {};
  PostActionStack.clear();
  SparePostActions[0].reset();
  SparePostActions[1].reset();
  PostActions.Reset();
  PendingPostActions.Reset();
  OperationNesting.clear();
  CurrentOperation = nullptr;
  UndoHistory.clear();
  RepaintLines.Clear();
  UpdateRegion = TRect{};
  Styles.reset();
  Layout.reset();
  Pictures.clear();
  BookmarkNames.clear();
  LinkHistory.clear();
  Fields.clear();
  Lists.clear();
  InsertedLists.clear();
  SortedSections.clear();
  Sections.clear();
  Selection.Clear();
  FindFragment.Clear();
  FlagStack.clear();
  PageRects.Clear();
  SectionHandles.Clear();
  ObjectHandles.Clear();
  FieldHandles.Clear();
  ListHandles.Clear();
}

// Fills in the properties, makes sure the first paragraph has an end mark, and resets pages,
// styles and caret while display and scrolling are held off. A document loaded from a template
// keeps its text, since only a first paragraph without characters is touched.
void TDoc::InitAsNewDocument() {
  if (const TOptions* o = Options()) {
    Props.Author = AnsiToWide(o->General.UsrName);
    Props.Operator = Props.Author;
  }
  Props.Created = DateTimeNow();
  Props.Revised = Props.Created;

  SetFlag(dsDisplayEnabled, false);
  SetFlag(dsPagesComplete, false);
  for (int code : {dsQuietScroll, dsKeepClientArea, dsNoZoomRedraw, dsNoWindowUpdates, dsNoCaretScroll})
    SetFlag(code, true);

  if (TPar* first = Par(0); first != nullptr && first->CharCount() == 0) {
    AppendTag(first->Content, cfFontSize, 20);
    AppendTag(first->Content, tcSpecialChar, pcParEnd);
    // The tags were appended to the content directly, so the plain text derived from it has to be
    // made again before the caret is placed.
    first->RebuildPlainText();
  }

  DocWindowServices().ResetPages(*this);
  if (const TStyleManager* styles = StyleManager()) styles->EnsureNormalStyle(*Styles);
  // The caret stays at its paragraph and offset, placed anew (no caret scrolling meanwhile).
  SetCaret(Caret.Par, Caret.Offset, 0, 0);

  // Because dsUntitled is set, NeedsSaving answers true from now on even without an edit, unless
  // the document is marked dsClippyBank.
  for (int code : {dsScrollCaretArea, dsDisplayEnabled, dsCaretUnplaced, dsRefreshScrollBars,
                   dsUntitled, dsUntouchedNew})
    SetFlag(code, true);
  // These are cleared outright, not popped from the flag stack: a caller that had one of them on
  // before finds it off afterwards.
  for (int code : {dsQuietScroll, dsKeepClientArea, dsNoZoomRedraw, dsNoWindowUpdates, dsNoCaretScroll})
    SetFlag(code, false);
}

// ---------------------------------------------------------------------------------------------
// Stories and paragraphs

int TDoc::StoryOf(std::int32_t parIndex) const {
  // Adds up the story counts until the running end passes the index. With counts 10, 4, 2 and 3,
  // index 12 is not below 10 but is below 14, so it lies in the footnotes. An empty story leaves
  // the end unchanged and is never chosen; a negative index gives the first story that has
  // paragraphs.
  std::int64_t end = 0;
  for (int s = 0; s < StoryCount; ++s) {
    end += StoryCounts[static_cast<std::size_t>(s)];
    if (parIndex < end) return s;
  }
  return stHeadersFooters;
}

std::int32_t TDoc::StoryStart(int story) const {
  QV_ASSERT(story >= 0 && story < StoryCount);
  story = std::clamp(story, 0, StoryCount - 1);
  std::int32_t start = 0;
  for (int s = 0; s < story; ++s) start += StoryCounts[static_cast<std::size_t>(s)];
  return start;
}

// For an empty story the result lies one before its start, so StoryEnd + 1 is the place to append
// in both cases, and loops from StoryStart to StoryEnd run zero times.
std::int32_t TDoc::StoryEnd(int story) const {
  story = std::clamp(story, 0, StoryCount - 1);
  return StoryStart(story) + StoryCounts[static_cast<std::size_t>(story)] - 1;
}

// Only lowers the watermark and touches no paragraph, which keeps edits cheap; IndexOfPar does the
// numbering when an index is next asked for.
void TDoc::RenumberPars(std::int32_t from) { indexWatermark_ = std::min(indexWatermark_, std::max(from, 0)); }

// Swaps two entries and corrects what depends on their places. The section-break list needs work
// only when exactly one of the two ends a section; if both or neither do, the same positions
// remain valid.
void TDoc::ExchangePars(std::int32_t a, std::int32_t b) {
  QV_ASSERT(a >= 0 && a < ParCount() && b >= 0 && b < ParCount());
  if (a == b || a < 0 || b < 0 || a >= ParCount() || b >= ParCount()) return;
  Pars.Swap(a, b);
  RenumberPars(std::min(a, b));
  ShiftFieldPositions({{a, a + 1, b - a}, {b, b + 1, a - b}});
  const bool endsA = Pars.At(a)->endsSection_;
  if (endsA != Pars.At(b)->endsSection_) {
    // The section-break index held the position the ending paragraph came from.
    const std::int32_t from = endsA ? b : a;
    const std::int32_t to = endsA ? a : b;
    auto at = std::lower_bound(sectionEnds_.begin(), sectionEnds_.end(), from);
    if (at != sectionEnds_.end() && *at == from) sectionEnds_.erase(at);
    sectionEnds_.insert(std::lower_bound(sectionEnds_.begin(), sectionEnds_.end(), to), to);
  }
  SetFlag(dsSectionIndexStale, true);
}

// The target counts in the order before the move. With first 2, count 3 and target 8, the block 2
// to 4 lands at 5 and its field positions move by +3, while paragraphs 5 to 7 move by -3. A target
// inside the block or at either edge would change nothing and returns early.
void TDoc::MoveParBlock(std::int32_t first, std::int32_t count, std::int32_t target) {
  const std::int32_t n = ParCount();
  QV_ASSERT(first >= 0 && count > 0 && first + count <= n && target >= 0 && target <= n &&
            (target < first || target > first + count));
  if (first < 0 || count <= 0 || first + count > n || target < 0 || target > n) return;
  if (target >= first && target <= first + count) return;
  // The paragraphs keep their bookkeeping: only their places change.
  std::vector<std::unique_ptr<TPar>> block = Pars.Remove(first, count);
  Pars.Insert(target < first ? target : target - count, std::move(block));
  if (target < first)
    ShiftFieldPositions({{first, first + count, target - first}, {target, first, count}});
  else
    ShiftFieldPositions({{first, first + count, target - count - first}, {first + count, target, -count}});
  const std::int32_t lo = std::min(first, target);
  const std::int32_t hi = std::max(first + count, target);
  // The section-break index over the stretch that changed order is taken from the paragraphs.
  auto from = std::lower_bound(sectionEnds_.begin(), sectionEnds_.end(), lo);
  auto to = std::lower_bound(from, sectionEnds_.end(), hi);
  std::vector<std::int32_t> ends;
  // Reads the recorded endsSection_, not the paragraph's present content, so the list keeps
  // matching the marks. Paragraphs whose content changed are still waiting in the pending queue
  // and are settled by ResolveSectionEnds.
  Pars.ForEachFrom(lo, [&](std::int32_t i, const TPar* par) {
    if (i >= hi) return false;
    if (par->endsSection_) ends.push_back(i);
    return true;
  });
  from = sectionEnds_.erase(from, to);
  sectionEnds_.insert(from, ends.begin(), ends.end());
  RenumberPars(lo);
  SetFlag(dsSectionIndexStale, true);
}

std::int32_t TDoc::IndexOfPar(const TPar& par) const {
  const std::int32_t known = par.index_;
  // A stored number counts only below the watermark, and the list is asked whether this paragraph
  // really stands there. Otherwise the numbering goes on from the watermark up to the paragraph,
  // and the watermark moves just behind it.
  if (known >= 0 && known < indexWatermark_ && known < ParCount() && Pars.At(known) == &par) return known;
  std::int32_t found = -1;
  Pars.ForEachFrom(indexWatermark_, [&](std::int32_t i, const TPar* at) {
    at->index_ = i;
    if (at != &par) return true;
    found = i;
    return false;
  });
  QV_ASSERT(found >= 0);  // a paragraph marked as listed stands in the list
  if (found < 0) return known;
  indexWatermark_ = found + 1;
  return found;
}

// Takes ownership of the paragraphs and enters them in the list, the field positions and the
// section-break list. StoryCounts is not touched, so a caller other than InsertPar has to adjust
// it, or the story functions give wrong ranges.
void TDoc::InsertParsAt(std::int32_t index, std::vector<std::unique_ptr<TPar>> pars) {
  index = std::clamp(index, 0, ParCount());
  const auto count = static_cast<std::int32_t>(pars.size());
  if (count == 0) return;
  std::vector<std::int32_t> ends;
  for (std::int32_t i = 0; i < count; ++i) {
    TPar& par = *pars[static_cast<std::size_t>(i)];
    par.Doc = this;
    par.inList_ = true;
    par.sectionPending_ = false;
    par.endsSection_ = par.EndsInSectionBreak();
    if (par.endsSection_) ends.push_back(index + i);
  }
  // The vector is moved into the list below, so plain pointers are kept to report the paragraphs'
  // extents once they stand in their places.
  std::vector<TPar*> inserted;
  inserted.reserve(pars.size());
  for (const auto& par : pars) inserted.push_back(par.get());
  Pars.Insert(index, std::move(pars));
  RenumberPars(index);
  ShiftFieldPositions({{index, INT32_MAX, count}});
  for (TPar* par : inserted) par->NoteExtentChange();
  auto at = std::lower_bound(sectionEnds_.begin(), sectionEnds_.end(), index);
  // Breaks at or behind the insertion point move up by count before the new ones go in front of
  // them, which keeps the list ascending.
  for (auto it = at; it != sectionEnds_.end(); ++it) *it += count;
  sectionEnds_.insert(at, ends.begin(), ends.end());
  SetFlag(dsSectionIndexStale, true);
}

std::vector<std::unique_ptr<TPar>> TDoc::DetachPars(std::int32_t index, std::int32_t count) {
  std::vector<std::unique_ptr<TPar>> removed;
  index = std::clamp(index, 0, ParCount());
  count = std::clamp(count, 0, ParCount() - index);
  if (count == 0) return removed;
  removed = Pars.Remove(index, count);
  for (const auto& par : removed) {
    // The pending queues hold plain pointers. A removed paragraph has to leave them here, because
    // its new owner may free it before the next update reads the queues.
    if (par->sectionPending_)
      pendingSectionEnds_.erase(std::remove(pendingSectionEnds_.begin(), pendingSectionEnds_.end(), par.get()),
                                pendingSectionEnds_.end());
    if (par->fieldsPending_)
      pendingFieldPars_.erase(std::remove(pendingFieldPars_.begin(), pendingFieldPars_.end(), par.get()),
                              pendingFieldPars_.end());
    par->inList_ = false;
    par->sectionPending_ = false;
    par->endsSection_ = false;
    par->fieldsPending_ = false;
  }
  RenumberPars(index);
  ShiftFieldPositions({{index + count, INT32_MAX, -count}}, index, index + count);
  auto from = std::lower_bound(sectionEnds_.begin(), sectionEnds_.end(), index);
  auto to = std::lower_bound(from, sectionEnds_.end(), index + count);
  // The breaks behind the gap are lowered first, while the iterators are still valid, then those
  // in the gap are erased. With breaks at 3, 7 and 12, removing 4 paragraphs from index 5 leaves 3
  // and 8.
  for (auto it = to; it != sectionEnds_.end(); ++it) *it -= count;
  sectionEnds_.erase(from, to);
  SetFlag(dsSectionIndexStale, true);
  return removed;
}

// The returned vector is dropped on the spot, and that frees the paragraphs. The story counts stay
// the caller's business.
void TDoc::ErasePars(std::int32_t index, std::int32_t count) { DetachPars(index, count); }

void TDoc::InvalidateSectionEnds() {
  sectionEndsExact_ = false;
  SetFlag(dsSectionIndexStale, true);
}

void TDoc::NoteSectionEndChange(TPar& par) {
  // The mark lets a paragraph into the queue only once, however often it changes. Paragraphs
  // outside the list are ignored, since InsertParsAt reads their ending when they enter it.
  if (!par.inList_ || par.sectionPending_) return;
  par.sectionPending_ = true;
  pendingSectionEnds_.push_back(&par);
  SetFlag(dsSectionIndexStale, true);
}

std::vector<std::int32_t> TDoc::ScanSectionEnds() const {
  std::vector<std::int32_t> ends;
  Pars.ForEachFrom(0, [&](std::int32_t p, const TPar* par) {
    if (par->EndsInSectionBreak()) ends.push_back(p);
    return true;
  });
  return ends;
}

// Works in one of two ways. When the list is not known to be exact, all paragraphs are scanned and
// the queue is dropped, as the scan covers it. Otherwise only the queued paragraphs are examined.
void TDoc::ResolveSectionEnds() {
  if (!sectionEndsExact_) {
    sectionEnds_ = ScanSectionEnds();
    Pars.ForEachFrom(0, [](std::int32_t, TPar* par) {
      par->endsSection_ = par->EndsInSectionBreak();
      par->sectionPending_ = false;
      return true;
    });
    pendingSectionEnds_.clear();
    sectionEndsExact_ = true;
    return;
  }
  for (TPar* par : pendingSectionEnds_) {
    par->sectionPending_ = false;
    const bool ends = par->EndsInSectionBreak();
    // endsSection_ records whether the paragraph's position is in sectionEnds_. Comparing with it
    // avoids a second entry for a paragraph that changed but still ends in a break.
    if (ends == par->endsSection_) continue;
    par->endsSection_ = ends;
    const std::int32_t index = par->Index();
    auto at = std::lower_bound(sectionEnds_.begin(), sectionEnds_.end(), index);
    if (ends)
      sectionEnds_.insert(at, index);
    else if (at != sectionEnds_.end() && *at == index)
      sectionEnds_.erase(at);
  }
  pendingSectionEnds_.clear();
#ifndef NDEBUG
  // A change behind the paragraphs' backs would leave the index wrong: debug builds check it.
  QV_ASSERT(sectionEnds_ == ScanSectionEnds());
#endif
}

TPar* TDoc::InsertPar(int story, std::int32_t index, std::unique_ptr<TPar> par) {
  QV_ASSERT(story >= 0 && story < StoryCount && par != nullptr);
  story = std::clamp(story, 0, StoryCount - 1);
  const std::int32_t first = StoryStart(story);
  const std::int32_t last = first + StoryCounts[static_cast<std::size_t>(story)];
  QV_ASSERT(index >= first && index <= last);
  index = std::clamp(index, first, last);
  TPar* p = par.get();
  std::vector<std::unique_ptr<TPar>> one;
  one.push_back(std::move(par));
  InsertParsAt(index, std::move(one));
  ++StoryCounts[static_cast<std::size_t>(story)];
  // Its content may still be filled without Reformat (readers): the next update scans.
  sectionEndsExact_ = false;
  return p;
}

TPar* TDoc::AppendPar(int story, std::unique_ptr<TPar> par) {
  story = std::clamp(story, 0, StoryCount - 1);
  return InsertPar(story, StoryEnd(story) + 1, std::move(par));
}

TPar* TDoc::AppendNewPar(int story) {
  auto par = std::make_unique<TPar>(this);
  par->Format = DefaultParFormat;
  return AppendPar(story, std::move(par));
}

// Corrects the story counts before the paragraphs leave the list, because the split between
// stories is worked out from the old counts.
std::vector<std::unique_ptr<TPar>> TDoc::RemovePars(std::int32_t index, std::int32_t count) {
  std::vector<std::unique_ptr<TPar>> removed;
  index = std::clamp(index, 0, ParCount());
  count = std::clamp(count, 0, ParCount() - index);
  if (count == 0) return removed;
  // Each story loses the part of the stretch that lies in it.
  std::int32_t start = 0;
  for (int s = 0; s < StoryCount; ++s) {
    auto& c = StoryCounts[static_cast<std::size_t>(s)];
    const std::int32_t lo = std::max(start, index);
    const std::int32_t hi = std::min(start + c, index + count);
    // Has to come before the count is reduced, so that the next story is measured from its old
    // start. With counts 10 and 4, removing 5 from index 8 takes 2 from the main text and 3 from
    // the footnotes.
    start += c;
    if (hi > lo) c -= hi - lo;
  }
  return DetachPars(index, count);
}

bool TDoc::IsParInactive(std::int32_t parIndex) const {
  if (Flag(dsRendering) || PreviewMode != 0) return false;
  const bool headerFooter = StoryOf(parIndex) == stHeadersFooters;
  return EditedHeaderFooter == nullptr ? headerFooter : !headerFooter;
}

// ---------------------------------------------------------------------------------------------
// Sections

TSection* TDoc::InsertSection(std::int32_t index, std::unique_ptr<TSection> section) {
  QV_ASSERT(section != nullptr);
  index = std::clamp(index, 0, SectionCount());
  TSection* s = section.get();
  // The owner and the handle are set before the section enters the list, so a break tag can name
  // it as soon as it is there.
  s->Doc = this;
  SectionHandles.Register(s);
  Sections.insert(Sections.begin() + index, std::move(section));
  SetFlag(dsSectionIndexStale, true);
  return s;
}

std::unique_ptr<TSection> TDoc::RemoveSection(std::int32_t index) {
  if (index < 0 || index >= SectionCount()) return nullptr;
  std::unique_ptr<TSection> s = std::move(Sections[static_cast<std::size_t>(index)]);
  Sections.erase(Sections.begin() + index);
  // SortedSections does not own its entries and is rebuilt only at the next update, so the pointer
  // is taken out now, before the caller can free the section.
  SortedSections.erase(std::remove(SortedSections.begin(), SortedSections.end(), s.get()),
                       SortedSections.end());
  SetFlag(dsSectionIndexStale, true);
  return s;
}

TSection* TDoc::AddSection(std::unique_ptr<TSection> section) {
  return InsertSection(SectionCount(), std::move(section));
}

// Walks the breaks in order, each closing the section its handle names; the last section takes
// what remains. With main paragraphs 0 to 9 and breaks at 3 and 6, the sections get 0 to 3, 4 to 6
// and 7 to 9. A break that names no listed section, or names the last one, is passed over and its
// paragraphs fall to the next section that closes.
void TDoc::UpdateSectionIndex() {
  if (!Flag(dsSectionIndexStale)) return;
  SetFlag(dsSectionIndexStale, false);
  if (Sections.empty()) {
    SortedSections.clear();
    return;
  }
  TSection* last = Sections.back().get();
  // A break counts only when it names a section of the list (not one held outside it).
  std::vector<const TSection*> members;
  members.reserve(Sections.size());
  for (const auto& s : Sections) members.push_back(s.get());
  std::sort(members.begin(), members.end());
  std::int32_t next = 0;
  std::int32_t start = 0;
  const std::int32_t mainEnd = StoryEnd(stMain);
  ResolveSectionEnds();
  for (const std::int32_t p : sectionEnds_) {
    // The list holds breaks of all stories in ascending order, so the first one behind the main
    // text ends the walk.
    if (p > mainEnd) break;
    const TPar* par = Pars.At(p);
    TSection* s = ResolveSection(par->SectionBreakHandle());
    if (s == nullptr || s == last || !std::binary_search(members.begin(), members.end(), s)) continue;  // ends no section
    s->SectionIndex = next++;
    s->FirstPar = start;
    s->LastPar = p;
    start = p + 1;
  }
  last->SectionIndex = next;
  last->FirstPar = start;
  last->LastPar = mainEnd;

  SortedSections.clear();
  SortedSections.reserve(Sections.size());
  for (const auto& s : Sections) SortedSections.push_back(s.get());
  std::stable_sort(SortedSections.begin(), SortedSections.end(),
                   [](const TSection* a, const TSection* b) { return a->FirstPar < b->FirstPar; });
  ComputeMaxPageExtent();
}

void TDoc::RefitColumnWidths() {
  for (const auto& s : Sections) {
    // Equal columns and single columns need no fitting. The others are fitted to the page setup of
    // the first section of their group, which is the one that applies to the page.
    if (s->Format.EqualColumns == 1 || s->Format.ColumnCount < 2) continue;
    FitColumnWidths(s->Format, PageSetupSectionOfSection(s.get())->PageSetup);
  }
}

// Notes are first traded for a main-text paragraph: that of their reference, or the last one in
// draft view and for endnotes placed at the end of the document. A binary search over
// SortedSections then finds the section. Header and footer paragraphs lie behind all ranges and
// fall through to the last section, unless one is being edited on an existing page.
TSection* TDoc::SectionOf(std::int32_t parIndex) {
  UpdateSectionIndex();
  if (Sections.empty()) return nullptr;
  if (Flag(dsColumnWidthsStale)) {
    SetFlag(dsColumnWidthsStale, false);
    RefitColumnWidths();
  }
  const int story = StoryOf(parIndex);
  if (story == stFootnotes) {
    parIndex = ViewMode == vmDraft ? StoryEnd(stMain) : DocCoreRules().NoteReferencePar(*this, parIndex);
  } else if (story == stEndnotes) {
    parIndex = ViewMode == vmDraft || Sections.back()->Endnotes.Position == npEndOfDocument
                   ? StoryEnd(stMain)
                   : DocCoreRules().NoteReferencePar(*this, parIndex);
  } else if (story == stHeadersFooters && EditedHeaderFooter != nullptr && EditedPage >= 0 &&
             EditedPage < LayoutServices().PageCount(*this)) {
    return PageSetupSectionOfPage(EditedPage);
  }
  std::int32_t lo = 0;
  std::int32_t hi = static_cast<std::int32_t>(SortedSections.size()) - 1;
  while (lo <= hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    TSection* s = SortedSections[static_cast<std::size_t>(mid)];
    if (parIndex < s->FirstPar)
      hi = mid - 1;
    else if (parIndex <= s->LastPar)
      return s;
    else
      lo = mid + 1;
  }
  return Sections.back().get();
}

TSection* TDoc::PageSetupSectionOfSection(TSection* section) const {
  if (Sections.empty()) return nullptr;
  auto it = std::find_if(Sections.begin(), Sections.end(),
                         [section](const auto& s) { return s.get() == section; });
  // A section that is not in the list has no neighbours to join and is returned as it is.
  if (it == Sections.end()) return section;
  while (it != Sections.begin() && (*(it - 1))->Format.BreakKind == sbContinuous) --it;
  return it->get();
}

TSection* TDoc::PageSetupSectionOf(std::int32_t parIndex) {
  return PageSetupSectionOfSection(SectionOf(parIndex));
}

TSection* TDoc::PageSetupSectionOfPage(std::int32_t pageIndex) {
  ILayoutServices& layout = LayoutServices();
  const std::int32_t pages = layout.PageCount(*this);
  // Starts at the wanted page, or the last one if it lies beyond, and goes back until a page has a
  // line outside the headers and footers. Skipping header paragraphs also matters for SectionOf,
  // which would otherwise come back here for them.
  for (std::int32_t page = std::min(pageIndex, pages - 1); page >= 0; --page) {
    const std::int32_t lines = layout.PageLineCount(*this, page);
    if (lines <= 0) continue;
    for (std::int32_t line = 0; line < lines; ++line) {
      const std::int32_t par = layout.PageLinePar(*this, page, line);
      if (par >= 0 && par < ParCount() && StoryOf(par) != stHeadersFooters)
        return PageSetupSectionOfSection(SectionOf(par));
    }
  }
  return Sections.empty() ? nullptr : Sections.back().get();
}

void TDoc::GetCaretPageSetup(TPageSetup& out) {
  if (TSection* s = PageSetupSectionOf(Caret.Par)) out = s->PageSetup;
}

std::vector<TSection*> TDoc::GetSectionsOf(const TDocRange& range) {
  std::vector<TSection*> result;
  TSection* a = SectionOf(range.Start.Par);
  TSection* b = SectionOf(range.End.Par);
  auto pos = [this](TSection* s) {
    for (std::size_t i = 0; i < Sections.size(); ++i)
      if (Sections[i].get() == s) return static_cast<std::int32_t>(i);
    return static_cast<std::int32_t>(-1);
  };
  std::int32_t ia = pos(a);
  std::int32_t ib = pos(b);
  if (ia < 0 || ib < 0) return result;
  // Notes are placed by their reference, so the end of a range can belong to an earlier section
  // than its start.
  if (ia > ib) std::swap(ia, ib);
  for (std::int32_t i = ia; i <= ib; ++i) result.push_back(Sections[static_cast<std::size_t>(i)].get());
  return result;
}

std::vector<TSection*> TDoc::GetSectionsOfFragment(const TCompoundFragment& fragment) {
  std::vector<TSection*> result;
  std::unordered_set<TSection*> seen;
  for (std::int32_t i = 0; i < fragment.Count(); ++i)
    for (TSection* s : GetSectionsOf(*fragment.GetRange(i)))
      if (seen.insert(s).second) result.push_back(s);
  return result;
}

// Starts with the format of the first selected section and marks the column fields that differ as
// NotSet; the other fields keep the first section's values. With a bare caret the section is
// copied unmerged.
void TDoc::GetSelectionSectionFormat(TSectionFormat& out) {
  if (Selection.IsCaretOnly()) {
    if (TSection* s = SectionOf(Caret.Par)) out = s->Format;
    return;
  }
  TSection* first = SectionOf(Selection.First().Start.Par);
  if (first == nullptr) return;
  // Comparisons use this copy, not the output, which may already hold NotSet from an earlier
  // section.
  const TSectionFormat base = first->Format;
  out = base;
  IDialogServices& dialogs = DialogServices();
  auto merge = [&](TSection* s) {
    if (s == first) return;
    if (!dialogs.ColumnLayoutsEqual(base, s->Format)) out.ColumnCount = NotSet;
    if (s->Format.LineBetweenColumns != base.LineBetweenColumns) out.LineBetweenColumns = NotSet;
    if (s->Format.EqualColumns != base.EqualColumns) out.EqualColumns = NotSet;
  };
  for (std::int32_t i = 0; i < Selection.Count(); ++i) {
    const TDocRange& r = *Selection.GetRange(i);
    if (StoryOf(r.Start.Par) == stMain) {
      for (TSection* s : GetSectionsOf(r)) merge(s);
    } else {
      merge(SectionOf(r.Start.Par));
    }
  }
}

void TDoc::GetMaxPageExtent(TMaxPageExtent& out) {
  UpdateSectionIndex();
  out = MaxPageExtent;
}

void TDoc::ComputeMaxPageExtent() {
  TMaxPageExtent m;
  for (std::size_t i = Sections.size(); i-- > 0;) {
    // Only the first section of a group joined by continuous breaks supplies page measures, as in
    // PageSetupSectionOfSection, so the values stored in the later ones must not enlarge the
    // result.
    if (i > 0 && Sections[i - 1]->Format.BreakKind == sbContinuous) continue;  // not a group start
    const TPageSetup& ps = Sections[i]->PageSetup;
    m.WidthTwips = std::max(m.WidthTwips, ps.PageWidth);
    m.HeightTwips = std::max(m.HeightTwips, ps.PageHeight);
    m.TextWidthTwips = std::max(m.TextWidthTwips, ps.TextWidth);
  }
  m.WidthScreen = TwipsToScreenPixels(m.WidthTwips);
  m.HeightScreen = TwipsToScreenPixels(m.HeightTwips);
  m.WidthZoomed = TwipsToPixelsX(m.WidthTwips);
  m.HeightZoomed = TwipsToPixelsY(m.HeightTwips);
  MaxPageExtent = m;
}

// ---------------------------------------------------------------------------------------------
// State flags

void TDoc::PushFlagOn(int code) {
  QV_ASSERT(code >= 0 && code < StateFlagCount);
  // An entry keeps the flag's code in the low byte and its former value in bit 16: code 43 that
  // was on is stored as 0x1002B. Nested pushes of one flag therefore unwind correctly in reverse
  // order.
  FlagStack.push_back((code & 0xFF) | (Flag(code) ? 0x10000 : 0));
  SetFlag(code, true);
}

void TDoc::PushFlagOff(int code) {
  QV_ASSERT(code >= 0 && code < StateFlagCount);
  FlagStack.push_back((code & 0xFF) | (Flag(code) ? 0x10000 : 0));
  SetFlag(code, false);
}

void TDoc::PopFlags(std::int32_t count) {
  for (; count > 0 && !FlagStack.empty(); --count) {
    const std::int32_t entry = FlagStack.back();
    FlagStack.pop_back();
    const int code = entry & 0xFF;
    if (code < StateFlagCount) SetFlag(code, (entry & 0x10000) != 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Changes, saving state and names

void TDoc::BeginChange() { DocManagerServices().BeginDocChange(this); }

void TDoc::EndChange() { DocManagerServices().EndDocChange(); }

void TDoc::SetModified(bool modified) {
  const std::uint8_t value = modified ? 1 : 0;
  // Leaves early when nothing changes, so repeated edits do not each request a refresh of the user
  // interface.
  if (Modified == value) return;
  Modified = value;
  ShellServices().RequestUIUpdate();
}

bool TDoc::IsTemplateFile() const {
  return !Flag(dsUntitled) && DocManagerServices().IsInTemplatesFolder(FileName);
}

bool TDoc::NeedsSaving() const {
  return (Modified != 0 || Flag(dsUntitled) || IsTemplateFile()) && !Flag(dsClippyBank);
}

AnsiString TDoc::DefaultExtension() const {
  AnsiString ext = Format >= 0 && Format < static_cast<std::int32_t>(DocFormatShortNames.size())
                       ? AnsiString(DocFormatShortNames[static_cast<std::size_t>(Format)])
                       : AnsiString("RTF");
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext;
}

// Tries numbers until a name is not that of an open document. From a counter of 7 it tries Doc07
// and stores 8; after 99 the counter returns to 1. Should a full round find nothing, the attempt
// number itself is used from 101 on, which keeps growing, so the search does not circle forever.
void TDoc::MakeUntitledFileName(AnsiString& out) {
  const AnsiString folder = DocManagerServices().InitialDocumentFolder();
  const AnsiString ext = DefaultExtension();
  std::int32_t& counter = NewDocIndex();
  for (std::int32_t attempt = 1;; ++attempt) {
    if (counter < 1 || counter > 99) counter = 1;
    const std::int32_t number = attempt > 100 ? attempt : counter;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", static_cast<int>(number));
    counter = counter >= 99 ? 1 : counter + 1;
    out = folder + "Doc" + digits + "." + ext;
    if (!DocManagerServices().IsDocOpen(out)) return;
  }
}

void TDoc::SuggestFileName(const AnsiString& defaultName, bool raw, AnsiString& out) {
  AnsiString text;
  const std::int32_t mainEnd = StoryEnd(stMain);
  for (std::int32_t p = 0; p <= mainEnd && text.empty(); ++p) {
    // A paragraph of one character holds at most its end mark and has no text to offer.
    if (Pars.At(p)->CharCount() <= 1) continue;
    text = DocCoreRules().FirstSentence(*this, p);
    // The closing marks are stripped inside the loop, so a paragraph consisting only of such marks
    // leaves the text empty and the search goes on to the next one.
    while (!text.empty() && (text.back() == '!' || text.back() == '.' || text.back() == '?'))
      text.pop_back();
  }
  CleanFileNameText(text, raw);
  if (text.empty()) {
    out = defaultName;
    return;
  }
  // A raw suggestion is returned without a length limit or extension. Otherwise the text is cut to
  // 100 characters, blanks left at the cut are removed, and the extension of the default name is
  // added afterwards, so the cut cannot damage it.
  if (!raw) {
    if (text.size() > 100) text.resize(100);
    CleanFileNameText(text, raw);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const std::size_t dot = defaultName.find_last_of('.');
    const std::size_t slash = defaultName.find_last_of("/\\");
    // A dot counts as the start of an extension only behind the last path separator: "a.b/name"
    // has none, while "a/name.rtf" gives ".rtf".
    if (dot != AnsiString::npos && (slash == AnsiString::npos || dot > slash))
      text += defaultName.substr(dot);
  }
  out = text;
}
