#include "document/FieldResults.h"

#include <algorithm>
#include <optional>

#include "document/DocView.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/EditingSeams.h"
#include "document/FieldInstr.h"
#include "document/FieldMarks.h"
#include "document/LayoutServices.h"
#include "document/Paragraph.h"
#include "document/PostActions.h"
#include "document/Section.h"
#include "document/Statistics.h"
#include "document/StructSubOperations.h"
#include "document/SubOperation.h"
#include "foundation/CharClasses.h"
#include "foundation/Constant.h"
#include "foundation/Content.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Files.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/WideStringList.h"

const TFieldTypeSet LayoutDependentFieldTypes{10, 26, 37, 66, 72};
const TFieldTypeSet StatisticsFieldTypes{27, 28};

namespace {

constexpr std::uint8_t ftTitle = 15;
constexpr std::uint8_t ftSubject = 16;
constexpr std::uint8_t ftAuthor = 17;
constexpr std::uint8_t ftKeywords = 18;
constexpr std::uint8_t ftComments = 19;
constexpr std::uint8_t ftLastSavedBy = 20;
constexpr std::uint8_t ftCreateDate = 21;
constexpr std::uint8_t ftSaveDate = 22;
constexpr std::uint8_t ftPrintDate = 23;
constexpr std::uint8_t ftNumPagesType = 26;
constexpr std::uint8_t ftNumChars = 28;
constexpr std::uint8_t ftFileName = 29;
constexpr std::uint8_t ftSection = 65;
constexpr std::uint8_t ftSectionPages = 66;
constexpr std::uint8_t ftFileSize = 69;
constexpr std::size_t MaxResultLength = 256;

bool Has(const AnsiString& text, const char* what) { return text.find(what) != AnsiString::npos; }

WideString Wide(const AnsiString& text) { return AnsiToWide(text); }
WideString Number(const TField& field, std::int32_t n, std::int32_t style) { return Wide(FormatNumberResult(field, n, style)); }

// The user name of the program's settings (the previews of the clip library show it).
WideString UserName() {
  const TOptions* o = Options();
  return o != nullptr ? Wide(o->General.UsrName) : WideString();
}

bool IsAsciiAlnum(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The page index of the line that holds the position; -1 when it is on no page yet.
std::int32_t PageOf(IReformatServices& pages, TDoc& doc, std::int32_t par, std::int32_t offset) {
  TDocPosition at;
  MakePosition(par, offset, at);
  at.Page = -1;
  pages.LocatePosition(doc, at, false);
  return at.Page;
}

// The result text now between the field's marks, up to the end of its first paragraph.
WideString CurrentResult(TDoc& doc, const TDocRange& range) {
  WideString text;
  doc.GetParagraphRangeWideText(range, false, text);
  return text;
}

}  // namespace

void CountMainText(TDoc& doc, std::int32_t& words, std::int32_t& charsWithoutBlanks) {
  // The main text, whatever is selected; the quick count lays out no pages.
  const TCompoundFragment selection = doc.Selection;
  doc.Selection.Clear();
  TDocStatistics stats;
  {
    TFlagScope quick(doc, dsStatisticsQuick, true);
    ComputeStatistics(doc, stats);
  }
  doc.Selection = selection;
  words = stats.Words;
  charsWithoutBlanks = stats.CharsWithoutSpaces;
}

TFieldEvaluator::TFieldEvaluator(TDoc& doc, IReformatServices* pages)
    : doc_(doc), pages_(pages != nullptr ? *pages : ReformatServices()) {}

bool TFieldEvaluator::UsesStoredCounts(const TField& field) const {
  return doc_.Flag(dsUseStoredCounts) || doc_.StoryOf(field.Start.Par) == stHeadersFooters;
}

const TSection* TFieldEvaluator::CurrentSection(const TField& field) {
  if (doc_.Flag(dsUpdatingPageFields) && doc_.PageFieldSection != nullptr) return doc_.PageFieldSection;
  return doc_.SectionOf(field.Start.Par);
}

std::int32_t TFieldEvaluator::PageNumber(std::int32_t pageIndex, const TSection* section, std::int32_t& style) {
  style = section != nullptr ? section->PageNumberFormat : 0;
  const TSection* s = section;
  for (std::int32_t guard = 0; s != nullptr && guard <= doc_.SectionCount(); ++guard) {
    if (s->PageNumberStart >= 0) {
      // The section's first page: the page of its first paragraph, or the page being built
      // when that paragraph is not on a page yet.
      std::int32_t first = pageIndex;
      const TPar* par = doc_.Par(s->FirstPar);
      if (par != nullptr && (par->IsLaidOutOnPages() || !doc_.Flag(dsUpdatingPageFields))) {
        const std::int32_t onPage = pages_.PageOfParagraph(doc_, s->FirstPar);
        if (onPage != NotSet && onPage >= 0) first = std::min(onPage, pageIndex);
      }
      return s->PageNumberStart + (pageIndex - first);
    }
    if (s->FirstPar <= 0) break;
    const TSection* before = doc_.SectionOf(s->FirstPar - 1);
    if (before == s) break;
    s = before;
  }
  return pageIndex + 1;
}

WideString TFieldEvaluator::StyleRef(TField& field, TCharFormat& format) {
  std::int32_t style = -1;
  bool numbered = false;
  AnsiString name;
  if (doc_.Styles != nullptr) ParseStyleRefInstruction(*doc_.Styles, field.Instruction, style, numbered, name);
  const WideString missing = Wide("No paragraph with style \"" + name + "\" could be found!");
  if (style < 0) return missing;
  const std::int32_t mainFirst = doc_.StoryStart(stMain);
  const std::int32_t mainLast = doc_.StoryEnd(stMain);
  auto matches = [&](std::int32_t p) {
    TPar* par = doc_.Par(p);
    if (par == nullptr || par->Format.ParStyle != style) return false;
    if (par->CharCount() > 1) return true;
    WideString number;
    if (numbered) par->GetListNumberText(number);
    return !number.empty();
  };
  std::int32_t found = -1;
  auto forwards = [&](std::int32_t from, std::int32_t to) {
    for (std::int32_t p = from; found < 0 && p <= to; ++p)
      if (matches(p)) found = p;
  };
  auto backwards = [&](std::int32_t from, std::int32_t to) {
    for (std::int32_t p = from; found < 0 && p >= to; --p)
      if (matches(p)) found = p;
  };
  // A header or footer laid out for a page looks on that page first: its main-text paragraphs
  // ("\l": from the bottom), then back to the start and on to the end. A page still being
  // built looks back from the end of the last one built.
  std::int32_t pageFirst = -1;
  std::int32_t pageLast = -1;
  bool beyond = false;
  if (doc_.Flag(dsUpdatingPageFields)) {
    ILayoutServices& layout = LayoutServices();
    const std::int32_t pages = layout.PageCount(doc_);
    const std::int32_t page = doc_.PageFieldNumber - 1;
    beyond = page >= pages;
    const std::int32_t shown = std::min(page, pages - 1);
    for (std::int32_t line = 0; shown >= 0 && line < layout.PageLineCount(doc_, shown); ++line) {
      const std::int32_t p = layout.PageLinePar(doc_, shown, line);
      if (p < mainFirst || p > mainLast) continue;
      pageFirst = pageFirst < 0 ? p : std::min(pageFirst, p);
      pageLast = std::max(pageLast, p);
    }
  }
  if (pageLast >= 0 && beyond) {
    backwards(pageLast, mainFirst);
  } else if (pageLast >= 0) {
    if (Has(field.Instruction, "\\l"))
      backwards(pageLast, pageFirst);
    else
      forwards(pageFirst, pageLast);
    backwards(pageFirst - 1, mainFirst);
    forwards(pageLast + 1, mainLast);
  } else {
    const std::int32_t here = std::clamp(field.Start.Par, mainFirst, mainLast);
    backwards(here - 1, mainFirst);
    forwards(here + 1, mainLast);
  }
  if (found < 0) return missing;
  TPar& par = *doc_.Par(found);
  format.Language = doc_.GetLanguageAt(found, 0);
  WideString value;
  if (numbered) {
    par.GetListNumberText(value);
    while (!value.empty() && (value.back() < u' ' || value.back() == u'.' || value.back() == u'\t')) value.pop_back();
    if (value.empty()) return Wide("The closest paragraph with style \"" + name + "\" does not include numbering!");
  } else {
    doc_.GetParagraphDisplayText(found, value);
    while (!value.empty() && value.back() < u' ') value.pop_back();
  }
  return value.empty() ? missing : value;
}

namespace {
AnsiString BookmarkKey(const AnsiString& name) {
  AnsiString key = name;
  for (char& c : key) c = static_cast<char>(LowerCaseChar(static_cast<unsigned char>(c)));
  return key;
}
}  // namespace

TField* TFieldEvaluator::FindBookmark(const AnsiString& name) {
  doc_.UpdateFieldPositions();
  if (!bookmarksIndexed_) {
    // The first bookmark of each name, found once per update.
    bookmarks_.clear();
    for (const auto& [text, f] : doc_.BookmarkNames)
      if (f != nullptr) bookmarks_.emplace(BookmarkKey(text), f);
    bookmarksIndexed_ = true;
  }
  const auto it = bookmarks_.find(BookmarkKey(name));
  if (it != bookmarks_.end()) return it->second;
  // Names that compare equal only by the locale's rules.
  for (const auto& [text, f] : doc_.BookmarkNames)
    if (f != nullptr && SameTextIgnoreCase(text, name)) return f;
  return nullptr;
}

WideString TFieldEvaluator::PageRef(TField& field) {
  bool hyperlink = false;
  bool relative = false;
  AnsiString name;
  ParsePageRefInstruction(field.Instruction, hyperlink, relative, name);
  TField* bookmark = FindBookmark(name);
  if (bookmark == nullptr) return u"?";
  const TDocPosition at = bookmark->Start;
  const std::int32_t page = PageOf(pages_, doc_, at.Par, at.Offset);
  if (page < 0) {
    doc_.SetFlag(dsPageFieldsStale, true);
    return u"?";
  }
  std::int32_t style = 0;
  const std::int32_t n = PageNumber(page, doc_.SectionOf(at.Par), style);
  const bool inHeaders = doc_.StoryOf(field.Start.Par) == stHeadersFooters;
  if (relative && !inHeaders) {
    const std::int32_t own = PageOf(pages_, doc_, field.Start.Par, field.Start.Offset);
    if (own == page) return PositionBefore(at, field.Start) ? u"above" : u"below";
    return Wide("on page " + FormatNumberResult(field, n, style));
  }
  return Number(field, n, style);
}

WideString TFieldEvaluator::Compute(TField& field, TCharFormat& format) {
  const TDocProps& props = doc_.Props;
  const std::int32_t language = doc_.GetLanguageAt(field.Start.Par, field.Start.Offset);
  switch (field.FieldType) {
    case ftStyleRef: return StyleRef(field, format);
    case ftTitle: return props.Title;
    case ftSubject: return props.Subject;
    case ftAuthor: return doc_.Flag(dsShadeInRendering) ? UserName() : props.Author;
    case ftKeywords: return props.Keywords;
    case ftComments: return props.Comments;
    case ftLastSavedBy:
      if (doc_.Flag(dsShadeInRendering)) return UserName();
      // An untitled document was saved by nobody yet.
      return !props.Operator.empty() || doc_.Flag(dsUntitled) ? props.Operator : props.Author;
    case ftCreateDate: return FormatDateResultWide(field, language, props.Created);
    case ftSaveDate: return FormatDateResultWide(field, language, props.Revised);
    case ftPrintDate: return FormatDateResultWide(field, language, props.Printed);
    case ftDate:
    case ftTime: return FormatDateResultWide(field, language, CurrentDateTime());
    case ftNumPagesType: {
      const TStoredFieldCounts& stored = doc_.StoredFieldCounts;
      if (stored.Stored && UsesStoredCounts(field)) return Number(field, std::max(stored.Pages, 1), 0);
      std::int32_t pages = pages_.PageCount(doc_);
      if (doc_.Flag(dsUpdatingPageFields)) pages = std::max(pages, doc_.PageFieldNumber);
      return Number(field, std::max(pages, 1), 0);
    }
    case ftNumWords:
    case ftNumChars: {
      const TStoredFieldCounts& stored = doc_.StoredFieldCounts;
      if (stored.Words && UsesStoredCounts(field))
        return Number(field, field.FieldType == ftNumWords ? stored.WordCount : stored.CharCount, 0);
      if (!counted_) {
        CountMainText(doc_, words_, chars_);
        counted_ = true;
      }
      return Number(field, field.FieldType == ftNumWords ? words_ : chars_, 0);
    }
    case ftFileName: return Wide(Has(field.Instruction, "\\p") ? doc_.FileName : ExtractFileName(doc_.FileName));
    case ftPage: {
      // While a header or footer is laid out for a page: that page.
      const std::int32_t page = doc_.Flag(dsUpdatingPageFields) ? doc_.PageFieldNumber - 1
                                                                : std::max(PageOf(pages_, doc_, field.End.Par, field.End.Offset), 0);
      std::int32_t style = 0;
      const std::int32_t n = PageNumber(page, CurrentSection(field), style);
      return Number(field, n, style);
    }
    case ftPageRef: return PageRef(field);
    case ftSection: {
      const TSection* s = CurrentSection(field);
      return Number(field, s != nullptr ? s->SectionIndex + 1 : 1, 0);
    }
    case ftSectionPages: {
      const TSection* s = CurrentSection(field);
      if (s == nullptr) return Number(field, 1, 0);
      const TStoredFieldCounts& stored = doc_.StoredFieldCounts;
      const auto index = static_cast<std::size_t>(s->SectionIndex);
      if (stored.Stored && UsesStoredCounts(field) && s->SectionIndex >= 0 && index < stored.SectionPages.size())
        return Number(field, std::max(stored.SectionPages[index], 1), 0);
      return Number(field, s->CountPages(), 0);
    }
    case ftFileSize: {
      std::int64_t size = props.FileSize;
      if (Has(field.Instruction, "\\k")) size /= 1024;
      if (Has(field.Instruction, "\\m")) size /= 1048576;
      return Number(field, static_cast<std::int32_t>(size), 0);
    }
    case ftNoteRef: {
      TField* ref = field.FindNoteReference(doc_);
      if (ref == nullptr) return u"Note reference not found!";
      // "\f": the result looks like the reference mark.
      if (Has(field.Instruction, "\\f")) {
        TDocRange at;
        doc_.GetFieldRange(*ref, at);
        if (TPar* par = doc_.Par(at.Start.Par)) par->GetCharFormatAt(at.Start.Offset, format);
      }
      if (ref->AutoNumbered != 0) return Wide(ref->NumberText);
      TDocRange range;
      doc_.GetFieldRange(*ref, range);
      WideString text;
      doc_.GetParagraphRangeWideText(range, false, text);
      return text.substr(0, 1);
    }
    default: return field.Result;
  }
}

WideString TFieldEvaluator::Evaluate(TField& field, TCharFormat* format) {
  TCharFormat unused;
  TCharFormat& wanted = format != nullptr ? *format : unused;
  ClearCharFormat(wanted);
  // While the texts of headers and footers are put back by undo, a field shows what it showed.
  if (doc_.Flag(dsKeepStoredResults)) return field.Result;
  WideString value = Compute(field, wanted);
  // Numbers and dates went through the case switches already.
  switch (field.FieldType) {
    case ftTitle: case ftSubject: case ftAuthor: case ftKeywords: case ftComments: case ftLastSavedBy:
    case ftFileName: case ftStyleRef: case ftNoteRef:
      value = ApplyCaseSwitch(field, value, doc_.GetLanguageAt(field.Start.Par, field.Start.Offset));
      break;
    default: break;
  }
  if (value.size() > MaxResultLength) value.resize(MaxResultLength);
  return value;
}

// ---------------------------------------------------------------------------------------------
// The update

namespace {

bool Overlaps(const TField& f, const TDocRange& range) {
  if (IsRangeEmpty(range)) return !PositionBefore(range.Start, f.Start) && !PositionBefore(f.End, range.Start);
  return PositionBefore(f.Start, range.End) && PositionBefore(range.Start, f.End);
}

// The new result between the field's marks; the marks keep their places among the marks
// beside them. True when the old result was deleted (not swapped in place).
bool ReplaceResult(TDoc& doc, TFieldUpdateInfo& info) {
  TField& field = *info.Field;
  const TDocRange range = info.Range;
  if (info.FastReplace && TFastReplaceTextOperation::CanReplace(doc, range.Start.Par, range.Start.Offset,
                                                                static_cast<std::int32_t>(info.Value.size()))) {
    auto op = std::make_unique<TFastReplaceTextOperation>(doc, range.Start.Par, range.Start.Offset, WideToAnsi(info.Value));
    op->Apply();
    doc.AddSubOperation(std::move(op));
    return false;
  }
  const std::int32_t endBefore = ChangeFieldMark(doc, field, true, range.End, true, 0);
  const std::int32_t startBefore = ChangeFieldMark(doc, field, false, range.Start, true, 0);
  TMemory text;
  for (const char16_t c : info.Value) {
    text.AppendByte(static_cast<std::uint8_t>(c & 0xFF));
    text.AppendByte(static_cast<std::uint8_t>(c >> 8));
  }
  {
    TFlagScope tracked(doc, dsReplaceTracked, true);
    // A result is no link's text: the links around it stay as they are.
    TFlagScope links(doc, dsKeepHyperlinks, true);
    // Notes and headers whose marks went with an old result are cleaned up once, after the
    // last replacement.
    doc.ReplaceRangeWithText(range.Start, range.End, ieUtf16 | ieNoStoryCleanUp, text);
  }
  TDocPosition end = range.Start;
  end.Offset += static_cast<std::int32_t>(info.Value.size());
  if (!IsCharFormatUnset(info.CharFormat)) {
    const TDocRange result{range.Start, end};
    doc.FormatFont(nullptr, &result, info.CharFormat, 1);
  }
  ChangeFieldMark(doc, field, false, range.Start, false, startBefore);
  ChangeFieldMark(doc, field, true, end, false, endBefore);
  return true;
}

// The fields of the format that differ from the old result's first character; the others
// become NotSet. True when one is left.
bool ResultFormatDiffers(TDoc& doc, const TField& field, TCharFormat& format) {
  if (IsCharFormatUnset(format)) return false;
  TCharFormat old;
  if (TPar* par = doc.Par(field.Start.Par)) {
    TFlagScope plain(doc, dsPlainFormats, true);
    par->GetCharFormatAt(field.Start.Offset, old);
  }
  ReduceCharFormat(format, old);
  return !IsCharFormatUnset(format);
}

// Draft view lays the lines out to the window: an update of fields that depend on the pages
// sees the pages of the print layout, and the draft view comes back afterwards at the place it
// was scrolled to.
class TPrintLayoutForUpdate {
 public:
  TPrintLayoutForUpdate(TDoc& doc, bool switched) : doc_(doc), switched_(switched) {
    if (!switched_) return;
    for (const int flag : {dsKeepScrollPosition, dsQuietScroll, dsKeepClientArea, dsNoZoomRedraw, dsPaginationFieldsBehind})
      doc_.PushFlagOn(flag);
    doc_.PushFlagOff(dsDisplayEnabled);
    scroll_ = TPoint{doc_.ScrollOrigin.X, doc_.ScrollOrigin.Y};
    doc_.ViewMode = vmPrintLayout;
    DocWindowServices().Relayout(doc_);
  }
  ~TPrintLayoutForUpdate() {
    if (!switched_) return;
    doc_.ViewMode = vmDraft;
    DocWindowServices().Relayout(doc_);
    doc_.ScrollTo(scroll_);
    doc_.PopFlags(6);
  }
  TPrintLayoutForUpdate(const TPrintLayoutForUpdate&) = delete;
  TPrintLayoutForUpdate& operator=(const TPrintLayoutForUpdate&) = delete;

 private:
  TDoc& doc_;
  bool switched_;
  TPoint scroll_{};
};

// A field of a header or footer that an update leaves alone: one that spans paragraphs, or
// whose result holds the marks of another field, a picture or an object.
bool IsComplexHeaderFooterField(TDoc& doc, const TField& field) {
  if (field.Start.Par != field.End.Par) return true;
  const TPar* par = doc.Par(field.Start.Par);
  const std::int32_t handle = doc.FieldHandles.HandleOf(&field);
  if (par == nullptr || handle == 0) return false;
  bool inside = false;
  for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
    if (!c.IsTag()) continue;
    if (c.IsExtentTag() && c.Value() == handle) {
      if (c.Code() == tcExtentEnd) return false;
      inside = true;
      continue;
    }
    if (inside && (c.IsExtentTag() || c.Code() == tcPicture || c.Code() == tcObject)) return true;
  }
  return false;
}

// A position saved before a result was replaced, moved with the text: inside the old result
// to at most the new result's end, at or after its end by the change of length (from a later
// paragraph of the old result into its first one).
void MoveWithResult(TDocPosition& at, const TDocRange& old, std::int32_t newEnd) {
  if (at.Par < old.Start.Par || (at.Par == old.Start.Par && at.Offset <= old.Start.Offset)) return;
  const std::int32_t joined = old.End.Par - old.Start.Par;
  if (at.Par > old.End.Par) {
    at.Par -= joined;
    return;
  }
  if (!PositionBefore(at, old.End)) {
    at.Offset = newEnd + (at.Par == old.End.Par ? at.Offset - old.End.Offset : 0);
  } else {
    at.Offset = at.Par == old.Start.Par ? std::min(at.Offset, newEnd) : newEnd;
  }
  at.Par = old.Start.Par;
}

}  // namespace

void UpdateFields(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range, const TFieldTypeMask& types) {
  bool layout = false;
  for (int t = 0; t < 96 && !layout; ++t) layout = types.test(static_cast<std::size_t>(t)) && LayoutDependentFieldTypes.Contains(t);
  // Stored results need neither the print layout nor the pages.
  if (doc.Flag(dsKeepStoredResults)) layout = false;
  const bool forPage = doc.Flag(dsUpdatingPageFields);
  const TPrintLayoutForUpdate printLayout(doc, layout && !forPage && doc.ViewMode == vmDraft);
  if (layout && !forPage) ReformatServices().CompletePagination(doc);
  std::vector<TDocRange> ranges;
  if (range != nullptr) {
    ranges.push_back(*range);
  } else {
    const TCompoundFragment& from = fragment != nullptr ? *fragment : doc.Selection;
    for (std::int32_t i = 0; i < from.Count(); ++i) ranges.push_back(*from.GetRange(i));
  }
  TFieldEvaluator evaluator(doc);
  // An update in a header or footer leaves its complex fields as they are.
  const bool inHeaders = !ranges.empty() && doc.StoryOf(ranges.front().Start.Par) == stHeadersFooters;
  std::vector<TFieldUpdateInfo> queue;
  std::vector<TField*> handled;
  for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
    std::int32_t first = -1;
    std::int32_t last = -1;
    doc.FindFieldSpan(*r, first, last);
    for (std::int32_t i = last; first >= 0 && i >= first; --i) {
      TField& f = *doc.Fields[static_cast<std::size_t>(i)];
      if (f.Kind != fkField || !types.test(f.FieldType) || !UpdatableFieldTypes.Contains(f.FieldType)) continue;
      if (!Overlaps(f, *r) || std::find(handled.begin(), handled.end(), &f) != handled.end()) continue;
      if (inHeaders && IsComplexHeaderFooterField(doc, f)) continue;
      handled.push_back(&f);
      TFieldUpdateInfo info;
      info.Field = &f;
      info.Range = TDocRange{f.Start, f.End};
      WideString value = evaluator.Evaluate(f, &info.CharFormat);
      const auto cr = value.find(u'\r');
      if (cr != WideString::npos) value.resize(cr);
      // Control characters of an instruction (a foreign file's) are no text of a result: in
      // the paragraph they would stand for content tags.
      value.erase(std::remove_if(value.begin(), value.end(), [](char16_t c) { return c < 0x20 && c != u'\t'; }),
                  value.end());
      if (value.empty()) value = u"(None)";
      f.Result = value;
      const WideString old = CurrentResult(doc, info.Range);
      const bool formatDiffers = ResultFormatDiffers(doc, f, info.CharFormat);
      if (old == value && f.Start.Par == f.End.Par && !formatDiffers) continue;
      info.FastReplace = !formatDiffers && f.Start.Par == f.End.Par && old.size() == value.size() &&
                         std::all_of(old.begin(), old.end(), IsAsciiAlnum) && std::all_of(value.begin(), value.end(), IsAsciiAlnum);
      info.Value = std::move(value);
      queue.push_back(std::move(info));
    }
  }
  if (queue.empty()) return;
  TDocPosition caret = doc.Caret;
  TCompoundFragment selection = doc.Selection;
  // A selection follows the replaced results unless the update keeps it (or it is a caret).
  const bool moveSelection = !doc.Flag(dsFieldUpdateNoCaret) && doc.HasSelection();
  // From the last field to the first, so that the ranges still to be replaced stay where they were.
  std::stable_sort(queue.begin(), queue.end(), [](const TFieldUpdateInfo& a, const TFieldUpdateInfo& b) {
    return PositionBefore(b.Range.Start, a.Range.Start);
  });
  // A replacement changes nothing before its own start: a field that ends before the first
  // place replaced so far keeps the range it was evaluated with. One that reaches into a
  // replaced result (it holds it, or it was inside one) is looked up again.
  bool replacedAny = false;
  bool replacedText = false;
  TDocPosition replacedFrom;
  // The note texts are put in the order of their references once, after the last result.
  std::optional<TFlagScope> noteSort(std::in_place, doc, dsNoteSortSuspended, true);
  for (TFieldUpdateInfo& info : queue) {
    if (replacedAny && !PositionBefore(info.Range.End, replacedFrom)) {
      const bool present =
          std::any_of(doc.Fields.begin(), doc.Fields.end(), [&](const auto& f) { return f.get() == info.Field; });
      if (!present) continue;
      doc.GetFieldRange(*info.Field, info.Range);
    }
    const bool inMain = doc.StoryOf(info.Range.Start.Par) == stMain;
    const TDocRange old = info.Range;
    const bool replaced = ReplaceResult(doc, info);
    if (replaced && inMain) replacedText = true;
    const std::int32_t newEnd = old.Start.Offset + static_cast<std::int32_t>(info.Value.size());
    if (replaced && (old.End.Par != old.Start.Par || old.End.Offset != newEnd)) {
      MoveWithResult(caret, old, newEnd);
      for (std::int32_t i = 0; moveSelection && i < selection.Count(); ++i) {
        TDocRange& r = *selection.GetRange(i);
        MoveWithResult(r.Start, old, newEnd);
        MoveWithResult(r.End, old, newEnd);
      }
    }
    replacedFrom = info.Range.Start;
    replacedAny = true;
  }
  noteSort.reset();
  if (replacedText) {
    TFlagScope untracked(doc, dsDeleteTracked, false);
    EditingSeams().DeleteOrphanedStories(doc, ieNoStoryCleanUp);
    EditingSeams().SortNoteTexts(doc);
  }
  doc.UpdateFieldPositions();
  TDocPosition back = caret;
  if (TPar* par = doc.Par(back.Par)) back.Offset = std::min(back.Offset, std::max(par->CharCount() - 1, 0));
  doc.PendingPostActions.Caret = back;
  doc.PendingPostActions.Selection = selection;
  doc.MergePostActions();
}

void ChangeFieldTypes(TDoc& doc, const std::vector<TField*>& fields, std::uint8_t type, const TWideStringList* arguments) {
  for (std::size_t i = fields.size(); i-- > 0;) {
    TField* field = fields[i];
    if (field == nullptr) continue;
    auto op = std::make_unique<TChangeFieldPropsOperation>(doc);
    op->Field = field;
    op->FieldType = type;
    op->Instruction = type < FieldTypeCount ? FieldNames[type] : AnsiString("?");
    if (arguments != nullptr && static_cast<std::int32_t>(i) < arguments->Count() && !arguments->GetString(static_cast<std::int32_t>(i)).empty())
      op->Instruction += " " + WideToAnsi(arguments->GetString(static_cast<std::int32_t>(i)));
    op->Redo();
    doc.AddSubOperation(std::move(op));
    TDocRange range;
    doc.GetFieldRange(*field, range);
    TFieldTypeMask types;
    types.set(type);
    UpdateFields(doc, nullptr, &range, types);
  }
}

// ---------------------------------------------------------------------------------------------
// Header and footer texts through undo and redo: a header shows the results of the page it was
// laid out for, so the texts it showed when an edit was made come back with that edit.

namespace {

// The updatable fields inside a header or footer container, in the document's field order.
std::vector<TField*> HeaderFooterFields(TDoc& doc, TField* container, TDocRange& range) {
  std::vector<TField*> fields;
  if (container == nullptr) return fields;
  doc.UpdateFieldPositions();
  const bool present =
      std::any_of(doc.Fields.begin(), doc.Fields.end(), [&](const auto& f) { return f.get() == container; });
  if (!present) return fields;
  doc.GetFieldRange(*container, range);
  std::int32_t first = -1;
  std::int32_t last = -1;
  doc.FindFieldSpan(range, first, last);
  for (std::int32_t i = first; first >= 0 && i <= last; ++i) {
    TField* f = doc.Fields[static_cast<std::size_t>(i)].get();
    if (f == container || f->Kind != fkField || !UpdatableFieldTypes.Contains(f->FieldType)) continue;
    if (PositionBefore(f->Start, range.Start) || PositionBefore(range.End, f->End)) continue;
    fields.push_back(f);
  }
  return fields;
}

}  // namespace

void TFieldOperationServices::CollectFieldTexts(TDoc& doc, TField* container, TWideStringList& texts) {
  TDocRange range;
  for (TField* f : HeaderFooterFields(doc, container, range))
    texts.AddObject(CurrentResult(doc, TDocRange{f->Start, f->End}), f);
}

void TFieldOperationServices::RestoreFieldTexts(TDoc& doc, TField* container, const TWideStringList& texts) {
  TDocRange range;
  const std::vector<TField*> fields = HeaderFooterFields(doc, container, range);
  if (fields.empty()) return;
  // Only fields still in the container take their texts back; a list from a damaged history
  // never reaches a field that is gone.
  for (std::int32_t i = texts.Count() - 1; i >= 0; --i) {
    auto* f = static_cast<TField*>(texts.GetObject(i));
    if (std::find(fields.begin(), fields.end(), f) != fields.end()) f->Result = texts.GetString(i);
  }
  const TFieldTypeMask types = UpdatableFieldTypeMask();
  TFlagScope keep(doc, dsKeepStoredResults, true);
  doc.BeginOperation(nullptr);
  doc.PushPostActions();
  UpdateFields(doc, nullptr, &range, types);
  doc.PopPostActions();
  doc.EndOperation();
}
