// The style bodies: ApplyStyle (with and without reset), ChangeStyleList,
// UpdateStyleFromSelection, the Ensure*Style bodies and ReplaceListDefinition, and their
// registration for opcodes 9, 10 and 11.
#include "document/StyleBodies.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "document/Dispatcher.h"
#include "document/Fields.h"
#include "document/FormatOperations.h"
#include "document/FormatSubOperations.h"
#include "document/InsertStream.h"
#include "document/ListOperations.h"
#include "document/Lists.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "document/PostActions.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "foundation/MessageBox.h"
#include "foundation/OptionsState.h"
#include "foundation/StrUtils.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"

// Changes a document's style sheet, and the paragraphs that use it, through sub-operations that
// can be undone. An edited sheet starts as a copy from CopyOfSheet and goes in through
// TDoc::ChangeStyleList, while list definitions go through ReplaceListDefinition or
// AppendListUndoably. Applying a style with reset works paragraph by paragraph: the mixed
// attributes are found first, the text is cut into spans at links and notes, each span is
// formatted, and the paragraph format follows for the whole range. The opcode bodies unpack their
// parameters and call the TDoc members, and RegisterStyleBodies connects them.
const char* const SameStyleOnlyMessage =
    "The \"%s\" operation can only be applied to a selection of paragraphs of the same style.";
const char* const StyleProgressText = "Performing %s ...";

namespace {

const char* const ApplyStyleName = "apply style";
const char* const UpdateStyleName = "update style";

// ---------------------------------------------------------------------------------------------
// Applying a style with reset: the attributes that differ between the characters of a
// paragraph, and the spans between hyperlink and note-mark tags.

bool IsSpaceByte(std::uint8_t c) { return c == ' '; }

// The attributes on which two looked-at characters of the paragraph disagree (spaces are not
// looked at; fonts are compared by face).
std::array<bool, CharFormatFieldCount> MixedAttributes(const TPar& par) {
  std::array<bool, CharFormatFieldCount> mixed{};
  TCharFormat current = DefaultCharFormat;
  TCharFormat previous;
  bool seen = false;
  // Comparing neighbours is enough, since a mark stays once set: in plain, bold, plain the first
  // change already marks the attribute, and if no neighbours differ then no characters do.
  auto look = [&] {
    // The first character looked at has nothing to be compared with, and previous holds no usable
    // format until then.
    if (seen) {
      for (int f = 0; f < CharFormatFieldCount; ++f) {
        if (mixed[static_cast<std::size_t>(f)] || current[f] == previous[f]) continue;
        if (f == cfFont && FontsShareFace(current[f], previous[f])) continue;
        mixed[static_cast<std::size_t>(f)] = true;
      }
    }
    previous = current;
    seen = true;
  };
  for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
    if (c.IsAttributeTag()) {
      c.ApplyTo(current);
    } else if (c.IsText()) {
      const std::uint8_t* p = c.RunData();
      // One look covers the whole run, because a change of format needs an attribute tag and that
      // ends the run. A run of spaces alone is passed over, so a bold space between plain words
      // does not make bold count as mixed.
      if (std::any_of(p, p + c.RunLength(), [](std::uint8_t b) { return !IsSpaceByte(b); })) look();
    } else if (c.IsTag() && c.Code() == tcWideChar) {
      look();
    }
  }
  return mixed;
}

// How many counted fields of each kind enclose a position. ResetRange tests for nonzero, so the
// depth matters only for finding where the outermost field ends.
struct TNestingCounters {
  std::int32_t Links = 0;
  std::int32_t Notes = 0;
};

// Which counter an extent tag moves: 1 hyperlink outside a table of contents, 2 note
// reference or note-number mark, 0 none.
int CounterOf(TDoc& doc, std::int32_t handle) {
  const TField* field = doc.FieldHandles.Resolve(handle);
  if (field == nullptr) return 0;
  if (field->Kind == fkNoteReference || field->Kind == fkNoteNumberMark) return 2;
  if (field->Kind != fkField || field->FieldType != ftHyperlink) return 0;
  // The lookup below goes by the field's start, so positions must be current before it is read.
  doc.UpdateFieldPositions();
  // A link inside a table of contents moves no counter, so its text takes the style's colour and
  // underline like ordinary text.
  return doc.FindFieldAt(field->Start, nullptr, TFieldTypeSet{}, ftTableOfContents, fkField) == nullptr ? 1 : 0;
}

// The document has fields that move the counters (hyperlinks, note references and note-number
// marks); without them no field position is needed.
bool HasCountedFields(const TDoc& doc) {
  // Hyperlinks inside a table of contents count here too, so the answer can be true although no
  // counter will move. That costs some position updates but does not change the result.
  return std::any_of(doc.Fields.begin(), doc.Fields.end(), [](const TOwnedPtr<TField>& f) {
    return f->Kind == fkNoteReference || f->Kind == fkNoteNumberMark || (f->Kind == fkField && f->FieldType == ftHyperlink);
  });
}

// The counters in force at offset 0 of a paragraph.
TNestingCounters CountersAt(TDoc& doc, std::int32_t par) {
  TNestingCounters counters;
  // Nothing can be open before the first paragraph, so the position update and the lookups are
  // spared.
  if (par <= 0) return counters;
  doc.UpdateFieldPositions();
  TDocPosition at;
  MakePosition(par, 0, at);
  if (doc.FindFieldAt(at, nullptr, TFieldTypeSet{}, ftHyperlink, fkField) != nullptr &&
      doc.FindFieldAt(at, nullptr, TFieldTypeSet{}, ftTableOfContents, fkField) == nullptr)
    counters.Links = 1;
  if (doc.FindFieldAt(at, nullptr, TFieldTypeSet{}, ftAny, fkNoteReference) != nullptr ||
      doc.FindFieldAt(at, nullptr, TFieldTypeSet{}, ftAny, fkNoteNumberMark) != nullptr)
    counters.Notes = 1;
  return counters;
}

// A stretch of one paragraph, in character offsets with End exclusive, and the counters that hold
// for all of it.
struct TSpan {
  std::int32_t Start = 0;
  std::int32_t End = 0;
  TNestingCounters Counters;
};

// The spans of a paragraph between the tags that move the counters; counters carries on to
// the next paragraph. A counter never falls below 0 (an end whose start lies before the range).
std::vector<TSpan> SpansOf(TDoc& doc, const TPar& par, TNestingCounters& counters) {
  std::vector<TSpan> spans;
  std::int32_t start = 0, at = 0;
  // Ends the running span with the counters in force so far; two tags at the same place yield no
  // empty span. For "ab", link start, "cd", link end, "e" the spans are 0-2, 2-4 and 4-5, and the
  // middle one has Links 1.
  auto close = [&] {
    if (at > start) spans.push_back({start, at, counters});
    start = at;
  };
  for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
    if (c.IsExtentTag()) {
      const int which = CounterOf(doc, c.Value());
      if (which == 0) continue;
      // The span must be closed before the counter moves, or the text in front of the tag would be
      // given the state behind it.
      close();
      std::int32_t& counter = which == 1 ? counters.Links : counters.Notes;
      counter = c.Code() == tcExtentStart ? counter + 1 : std::max(counter - 1, 0);
      continue;
    }
    at += c.CharCount();
  }
  // The last span reaches to the paragraph's full character count, even where the walk over the
  // content counted fewer.
  at = std::max(at, par.CharCount());
  close();
  return spans;
}

// Paragraph indexes of a range that exist.
std::int32_t LastParOf(const TDoc& doc, const TDocRange& range) { return std::min(range.End.Par, doc.ParCount() - 1); }

void ResetRange(TDoc& doc, const TDocRange& range, const TCharFormat& applied, const TCharFormat& explicitChar,
                const TParFormat& parFormat, bool progress, bool counted) {
  // The starting state is looked up once, and SpansOf then carries it from paragraph to paragraph.
  // The loop must therefore visit the paragraphs in order and skip none.
  TNestingCounters counters = counted ? CountersAt(doc, range.Start.Par) : TNestingCounters{};
  const std::int32_t last = LastParOf(doc, range);
  for (std::int32_t p = std::max(range.Start.Par, 0); p <= last; ++p) {
    TPar& par = *doc.Par(p);
    par.NormalizeTags();
    // Taken before any span is formatted, because FormatFont changes the very attributes that are
    // compared here.
    const std::array<bool, CharFormatFieldCount> mixed = MixedAttributes(par);
    // SpansOf returns a finished list, so the formatting in the loop body does not disturb a walk
    // over the paragraph's content. The offsets stay valid because formatting changes no
    // characters.
    for (const TSpan& span : SpansOf(doc, par, counters)) {
      TCharFormat format = applied;
      // NotSet leaves an attribute as it is in the text: links keep their colour and underline,
      // and note marks keep their raised or lowered position.
      if (span.Counters.Links != 0) format[cfTextColor] = format[cfUnderline] = NotSet;
      if (span.Counters.Notes != 0) format[cfSuperSub] = NotSet;
      // An attribute that varies within the paragraph survives unless the style sets it itself.
      // One bold word among plain ones stays bold under a style that says nothing about bold,
      // whereas a paragraph that is bold throughout is not mixed and takes the style's value.
      for (int f = 0; f < CharFormatFieldCount; ++f)
        if (mixed[static_cast<std::size_t>(f)] && explicitChar[f] == NotSet) format[f] = NotSet;
      if (IsCharFormatUnset(format)) continue;
      TDocRange spanRange;
      MakeRange(p, span.Start, p, span.End, spanRange);
      doc.FormatFont(nullptr, &spanRange, format, 0);
    }
    if (progress) OperationServices().StepProgress();
  }
  // The paragraph format needs no spans, so one call covers all paragraphs of the range after
  // their characters are done.
  TDocRange whole;
  MakeRange(range.Start.Par, 0, last, 0, whole);
  doc.FormatParagraphs(nullptr, &whole, parFormat);
}

// ---------------------------------------------------------------------------------------------
// Lists added to the document by a style update: undone by taking the definition out again.

class TAppendListOperation : public TSubOperation {
 public:
  TAppendListOperation(TDoc& doc, TOwnedPtr<TAutoList> list) : TSubOperation(doc), held_(std::move(list)) {}
  // Works in both directions, depending on who owns the definition: with held_ filled the list
  // goes into the document, and with held_ empty it is found by its address and taken out again.
  void Undo() override {
    TDoc& doc = *Doc;
    if (held_ != nullptr) {
      doc.Lists.push_back(std::move(held_));
      return;
    }
    for (auto it = doc.Lists.begin(); it != doc.Lists.end(); ++it) {
      if (it->get() != list_) continue;
      // Only ownership moves, not the object, so list_ and the registered handle still mean the
      // same definition when it goes back in.
      held_ = std::move(*it);
      doc.Lists.erase(it);
      return;
    }
  }
  // Registers the held definition and enters it; its handle.
  std::int32_t Enter() {
    // The address must be noted while held_ still owns the list, because entering it empties
    // held_.
    list_ = held_.get();
    const std::int32_t handle = Doc->ListHandles.Register(list_);
    Redo();
    return handle;
  }

 private:
  TOwnedPtr<TAutoList> held_;
  TAutoList* list_ = nullptr;
};

// Gives the document its own copy of source and returns the handle that a paragraph format can
// refer to. The source is not changed, and undoing the operation takes the copy out of Lists.
std::int32_t AppendListUndoably(TDoc& doc, const TAutoList& source) {
  TOwnedPtr<TAutoList> copy = NewAutoList();
  copy->Assign(source);
  auto op = std::make_unique<TAppendListOperation>(doc, std::move(copy));
  const std::int32_t handle = op->Enter();
  doc.AddSubOperation(std::move(op));
  return handle;
}

// Both 0 (no list) and NotSet (no single answer) mean that there is no definition to look up.
bool HasNoList(std::int32_t list) { return list == 0 || list == NotSet; }

// ---------------------------------------------------------------------------------------------
// Built-in styles brought in from a template or the default sheet.

TOwnedPtr<TStyleList> CopyOfSheet(TDoc& doc) {
  // Edits go to this copy, so an import that fails halfway can be dropped without touching the
  // document. A document without styles yields an empty sheet.
  TOwnedPtr<TStyleList> copy = MakeOwned(new TStyleList(&doc));
  if (doc.Styles != nullptr) copy->Assign(*doc.Styles);
  return copy;
}

// Hands the finished sheet over for good. The imports pass keepDirect true, and the table of
// contents styles made from nothing pass false.
void CommitSheet(TDoc& doc, TOwnedPtr<TStyleList> sheet, bool keepDirect) {
  auto info = std::make_unique<TFormatStyleListInfo>();
  info->OtherStyles = std::move(sheet);
  info->KeepDirectFormatting = keepDirect ? 1 : 0;
  doc.ChangeStyleList(nullptr, nullptr, std::move(info));
}

// Styles that came from another document keep no list: a list handle means something only
// in the document that made it. Any style whose list the document does not know loses it.
void DropForeignLists(TDoc& doc, TStyleList& sheet, const std::vector<std::int32_t>& imported, bool foreign) {
  // Imported styles lose the list even if the handle resolves here, since the same number may
  // belong to an unrelated list of this document.
  for (const std::int32_t i : imported)
    if (foreign && sheet.ValidIndex(i)) sheet[i].ParFormat.List = 0;
  for (std::int32_t i = 0; i < sheet.Count(); ++i)
    if (!HasNoList(sheet[i].ParFormat.List) && ResolveList(doc, sheet[i].ParFormat.List) == nullptr)
      sheet[i].ParFormat.List = 0;
}

// A centre tab at half and a right tab at the full text width of the first paragraph's page.
std::int32_t HeaderFooterTabTable(TDoc& doc) {
  TTabManager* tabs = TabManager();
  if (tabs == nullptr) return NotSet;
  const TSection* section = doc.ParCount() > 0 ? doc.PageSetupSectionOf(0) : nullptr;
  const TPageSetup setup = section != nullptr ? section->PageSetup : TPageSetup{};
  // With a page 12000 wide and margins of 1500 on both sides the text width is 9000, which puts
  // the centre tab at 4500 and the right tab at 9000. Margins wider than the page give 0.
  const std::int32_t width = std::clamp(setup.PageWidth - setup.MarginLeft - setup.MarginRight, 0, MaxTabPosition);
  // Half the width would lie below the smallest tab position, so no table is made and the caller
  // leaves the styles' tabs alone.
  if (width < 2 * MinTabPosition) return NotSet;
  TTabTable table;
  table.AddTab(MakeTabStop(width / 2, tkCenter, 0));
  table.AddTab(MakeTabStop(width, tkRight, 0));
  return tabs->AddTable(table);
}

// Imports the built-in styles the document lacks from source and commits them; true when
// something was imported.
bool ImportMissingBuiltIns(TDoc& doc, const TStyleList& source, const std::vector<std::int32_t>& builtIns,
                           bool defaultSheet) {
  if (doc.Styles == nullptr) return false;
  TImportStylesInfo info(&source);
  info.Mode = 0;
  info.ReplaceListedOnly = 1;
  for (const std::int32_t b : builtIns) {
    const std::int32_t s = source.IndexOfBuiltIn(b);
    // A style the document already has is not listed, so the user's own version of it is kept.
    if (s >= 0 && doc.Styles->IndexOfBuiltIn(b) < 0) info.ToImport.push_back(s);
  }
  if (info.ToImport.empty()) return false;
  TOwnedPtr<TStyleList> work = CopyOfSheet(doc);
  if (!work->ImportStyles(info, false) || info.Added.empty()) return false;
  DropForeignLists(doc, *work, info.Added, source.Doc != &doc);
  if (defaultSheet) {
    const std::int32_t table = HeaderFooterTabTable(doc);
    for (const std::int32_t i : info.Added) {
      if (!work->ValidIndex(i)) continue;
      const std::int32_t b = (*work)[i].BuiltInIndex;
      // Only styles from the default sheet get tabs fitted to this document's page; those from a
      // template keep the tabs they came with.
      if (table != NotSet && (b == bsHeader || b == bsFooter)) (*work)[i].ParFormat.TabTable = table;
    }
  }
  CommitSheet(doc, std::move(work), true);
  return true;
}

// The template first, then the style manager's default sheet.
void EnsureBuiltIns(TDoc& doc, const std::vector<std::int32_t>& builtIns) {
  if (doc.Styles == nullptr) return;
  // Looks at doc.Styles afresh on every call, because a successful import commits another sheet in
  // between.
  auto missing = [&] {
    return std::any_of(builtIns.begin(), builtIns.end(), [&](std::int32_t b) { return doc.Styles->IndexOfBuiltIn(b) < 0; });
  };
  if (!missing()) return;
  bool owned = false;
  if (TDoc* templ = StyleSeams().DefaultTemplateDoc(doc, owned)) {
    // Frees an owned template at the end of this block, after its styles have been copied. For a
    // template that is not owned the pointer is empty and nothing is freed.
    std::unique_ptr<TDoc> freed(owned ? templ : nullptr);
    if (templ != &doc && templ->Styles != nullptr) ImportMissingBuiltIns(doc, *templ->Styles, builtIns, false);
  }
  if (!missing()) return;
  if (const TStyleManager* manager = StyleManager()) ImportMissingBuiltIns(doc, manager->Default, builtIns, true);
}

// ---------------------------------------------------------------------------------------------
// The registered bodies

class TStyleBodies : public IStyleBodies {
 public:
  void ApplyStyle(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range, std::int32_t styleIndex,
                  bool reset, const TCharFormat* charFormat, const TParFormat* parFormat) override;
  void UpdateStyleFromSelection(TDoc& doc, std::int32_t styleIndex) override;
};

void TStyleBodies::ApplyStyle(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range,
                              std::int32_t styleIndex, bool reset, const TCharFormat* charFormat,
                              const TParFormat* parFormat) {
  if (doc.Styles == nullptr || !doc.Styles->ValidIndex(styleIndex) || doc.ParCount() == 0) return;
  const TCompoundFragment work = WorkingFragment(doc, fragment, range);
  if (work.Count() == 0) return;
  // Paragraph index at which the main text ends; it sets the length of the progress display and
  // tells when to close it.
  const std::int32_t mainLast = doc.StoryCounts[stMain] - 1;
  const bool progress = doc.Flag(dsShowStyleProgress) && work.First().Start.Par == 0;
  if (progress)
    OperationServices().BeginProgress(FormatMessageText(StyleProgressText, {ApplyStyleName}), mainLast + 1);

  if (!reset) {
    TParFormat format;
    ClearParFormat(format);
    // The only field set, so direct character and paragraph formatting stays as it is.
    format.ParStyle = styleIndex;
    for (std::int32_t i = 0; i < work.Count(); ++i) doc.FormatParagraphs(nullptr, work.GetRange(i), format);
  } else {
    const TStyle& style = (*doc.Styles)[styleIndex];
    TCharFormat applied, explicitChar;
    TParFormat parStyle;
    style.GetEffectiveFormats(&applied, &parStyle, efListIndents);
    // A second reading that leaves NotSet what the style does not set. The first reading fills in
    // such values, so it could not tell ResetRange which attributes the style really asks for.
    style.GetEffectiveFormats(&explicitChar, nullptr, efUnset);
    // A caller's format replaces the style's as a whole instead of being merged with it, but
    // explicitChar still comes from the style and still decides over mixed attributes.
    if (charFormat != nullptr) applied = *charFormat;
    if (parFormat != nullptr) parStyle = *parFormat;
    // Set last, so that a parFormat from the caller cannot lead the paragraphs to another style.
    parStyle.ParStyle = styleIndex;
    doc.SetFlag(dsCaretFormatPending, false);
    // Field positions are brought up to date only where a counter needs them.
    const bool counted = HasCountedFields(doc);
    for (std::int32_t i = 0; i < work.Count(); ++i)
      ResetRange(doc, *work.GetRange(i), applied, explicitChar, parStyle, progress, counted);
  }
  if (progress && work.Last().End.Par >= mainLast) OperationServices().EndProgress();
}

void TStyleBodies::UpdateStyleFromSelection(TDoc& doc, std::int32_t styleIndex) {
  // With -1 the style is that of the selected paragraphs, which is NotSet when they differ; the
  // user is then told why nothing happens.
  const std::int32_t index = styleIndex == -1 ? doc.SelParFormat.ParStyle : styleIndex;
  if (index == NotSet) {
    ShowInformation(FormatMessageText(SameStyleOnlyMessage, {UpdateStyleName}));
    return;
  }
  if (doc.Styles == nullptr || !doc.Styles->ValidIndex(index)) return;
  TStyleList& sheet = *doc.Styles;
  const TStyle& style = sheet[index];

  // The base: the based-on style's effective formats, else the document defaults.
  TCharFormat baseChar = DefaultCharFormat;
  TParFormat basePar = DefaultParFormat;
  // A style that names itself as its base is treated as having none, and the document defaults
  // serve instead.
  if (sheet.ValidIndex(style.BasedOn) && style.BasedOn != index)
    sheet[style.BasedOn].GetEffectiveFormats(&baseChar, &basePar, efListIndents);
  TParFormat par = doc.SelParFormat;
  TCharFormat chr = doc.SelCharFormat;
  // The indents are noted before par is reduced against the base below, because the list level
  // needs full values. Where the selection's paragraphs disagree, the base's indent is used.
  const std::int32_t wantFirst = par.FirstIndent != NotSet ? par.FirstIndent : basePar.FirstIndent;
  const std::int32_t wantLeft = par.LeftIndent != NotSet ? par.LeftIndent : basePar.LeftIndent;
  const std::int32_t selList = doc.SelParFormat.List;
  ReduceParFormat(par, basePar);
  ReduceCharFormat(chr, baseChar);
  if (style.IsHeading()) par.OutlineLevel = style.BuiltInIndex - 1;
  par.ParStyle = index;
  // The language of the selected text and its being in a table belong to the place, not to the
  // style, so neither is taken over.
  chr[cfLanguage] = NotSet;
  par.InTable = NotSet;

  // The list the style refers to (none unless the selection has one).
  par.List = 0;
  if (TAutoList* list = HasNoList(selList) ? nullptr : ResolveList(doc, selList)) {
    std::int32_t level = doc.SelParFormat.ListLevel == NotSet ? 0 : doc.SelParFormat.ListLevel;
    // A simple list has one level, and a level out of range would index outside the list, so both
    // use level 0.
    if (list->Simple || level < 0 || level >= ListLevelCount) level = 0;
    bool foreign = false;
    for (std::int32_t p = 0; p < doc.ParCount() && !foreign; ++p) {
      const TParFormat& f = doc.Par(p)->Format;
      if (f.List != selList || f.ParStyle == index) continue;
      // True once a paragraph of another style uses this list although its style has none, for
      // instance a body paragraph numbered by hand. Changing the shared definition would move that
      // paragraph too, so the style gets a list of its own.
      foreign = !sheet.ValidIndex(f.ParStyle) || HasNoList(sheet[f.ParStyle].ParFormat.List);
    }
    const TParFormat& levelFormat = list->Level(level).ParFormat;
    std::int32_t refers = selList;
    // The style's indents must agree with those of its list level. If they differ, the changed
    // level goes into a new list when others share this one, and otherwise into the same list
    // object, whose handle stays selList.
    if (levelFormat.FirstIndent != wantFirst || levelFormat.LeftIndent != wantLeft) {
      auto copy = std::make_unique<TAutoList>();
      copy->Assign(*list);
      copy->Level(level).ParFormat.FirstIndent = wantFirst;
      copy->Level(level).ParFormat.LeftIndent = wantLeft;
      if (foreign)
        refers = AppendListUndoably(doc, *copy);
      else
        doc.ReplaceListDefinition(*list, std::move(copy));
    } else if (foreign) {
      // The indents already agree, but the list is still shared, so a later change to the style's
      // list must not reach the other paragraphs.
      refers = AppendListUndoably(doc, *list);
    }
    par.List = refers;
  }

  // The style already looks like the selection, so the sheet is not swapped and the paragraphs are
  // not reset.
  if (SameParFormat(par, style.ParFormat) && CharFormatsEqual(chr, style.CharFormat)) return;

  auto info = std::make_unique<TFormatStyleListInfo>();
  TOwnedPtr<TStyleList> copy = CopyOfSheet(doc);
  (*copy)[index].ParFormat = par;
  (*copy)[index].CharFormat = chr;
  info->ChangedStyles.push_back(index);
  // Styles based on this one inherit from it and change along with it, so they are listed as
  // changed too.
  sheet.GetDerivedStyles(index, info->ChangedStyles, true);
  info->OtherStyles = std::move(copy);
  doc.ChangeStyleList(nullptr, nullptr, std::move(info));

  // The paragraphs are reset only if the style was taken from the selection itself. A style named
  // by index need not be the one the selected paragraphs have.
  if (styleIndex != -1 || !doc.HasSelection()) return;
  // A copy, so that widening the ranges does not alter what the user has selected.
  TCompoundFragment whole = doc.Selection;
  for (std::int32_t i = 0; i < whole.Count(); ++i) {
    TDocRange& r = *whole.GetRange(i);
    r.Start.Offset = 0;
    // Stops before the last character: a paragraph of 12 characters ends at 11, an empty one at 0.
    r.End.Offset = std::max(ParCharCount(doc, r.End.Par) - 1, 0);
  }
  // Two ranges in one paragraph overlap once both are widened to all of it, so they must be put in
  // order and merged first.
  SortAndNormalize(whole);
  doc.ResetToStyle(&whole, nullptr, true);
}

TStyleBodies& Bodies() {
  static TStyleBodies bodies;
  return bodies;
}

// The cast is not checked. The parameters must be of the type that belongs to the opcode, and
// params must not be null.
template <typename T>
const T& As(const TOpParams* params) {
  return static_cast<const T&>(*params);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TDoc members

void TDoc::ChangeStyleList(const TCompoundFragment* fragment, const TDocRange* range,
                           std::unique_ptr<TFormatStyleListInfo> info) {
  if (info == nullptr) return;
  // Definitions a dialog edited in place go back to their earlier state and take the edit
  // again through an undoable replacement.
  const std::size_t lists = std::min(info->EarlierLists.size(), Lists.size());
  for (std::size_t i = 0; i < lists; ++i) {
    const TAutoList* earlier = info->EarlierLists[i].get();
    TAutoList* current = Lists[i].get();
    if (earlier == nullptr || current == nullptr || earlier->SameAs(*current, false)) continue;
    auto edited = std::make_unique<TAutoList>();
    edited->Assign(*current);
    // The earlier state goes back into the same object, so handles to the list still hold, and the
    // replacement below records that state as the one to return to on undo.
    current->Assign(*earlier);
    ReplaceListDefinition(*current, std::move(edited));
  }
  info->EarlierLists.clear();
  // Read now, because info is moved into the operation below and is empty afterwards.
  const std::int32_t toApply = info->StyleToApply;
  if (info->OtherStyles != nullptr) {
    auto op = std::make_unique<TFormatStyleListOperation>(*this, std::move(info));
    op->Redo();
    AddSubOperation(std::move(op));
  }
  if (toApply != -1) {
    // The style is applied as part of a larger step, so ApplyStyle shows no progress of its own.
    // It runs after the sheet is swapped, so toApply is an index into the new sheet.
    TFlagScope quiet(*this, dsShowStyleProgress, false);
    ApplyStyle(fragment, range, toApply, true, nullptr, nullptr);
  }
  PendingPostActions.Selection.Assign(Selection);
  PendingPostActions.Caret = Caret;
  MergePostActions();
}

void TDoc::ReplaceListDefinition(TAutoList& list, std::unique_ptr<TAutoList> newDefinition) {
  if (newDefinition == nullptr) return;
  auto op = std::make_unique<TFormatAutoListOperation>(*this);
  op->DocList = &list;
  op->OtherDefinition = std::move(newDefinition);
  op->Redo();
  // Redo has exchanged the two definitions, so OtherDefinition now holds the former one. The
  // reference outlives the move below because only the pointer to the operation changes hands.
  const TAutoList& old = *op->OtherDefinition;
  AddSubOperation(std::move(op));

  const std::int32_t handle = ListHandles.HandleOf(&list);
  // A list without a handle cannot be named by any paragraph, so there is nothing more to bring up
  // to date.
  if (handle == 0) return;
  TCompoundFragment pars;
  pars.SetCount(0);
  // One range per paragraph, so that the loop below can test each paragraph's level by itself.
  for (std::int32_t p = 0; p < ParCount(); ++p)
    if (Par(p)->Format.List == handle) pars.InsertRange(pars.Count(), TDocRange{TDocPosition{p, 0, 0, 0}, TDocPosition{p, ParCharCount(*this, p), 0, 0}});
  if (pars.Count() == 0) return;
  StyleSeams().ApplyList(*this, list, pars);

  // Levels whose kind or indents changed give their paragraphs the level's paragraph format.
  for (int level = 0; level < list.UsedLevelCount(); ++level) {
    const TListLevel& now = list.Level(level);
    const TListLevel& before = old.Level(level);
    // An unchanged level is skipped, which spares direct indents in its paragraphs. If only level
    // 2 moves from a left indent of 720 to 1080, just the paragraphs on level 2 are formatted.
    if (list.IsBulletLevel(level) == old.IsBulletLevel(level) && now.NumberFormat == before.NumberFormat &&
        now.ParFormat.FirstIndent == before.ParFormat.FirstIndent && now.ParFormat.LeftIndent == before.ParFormat.LeftIndent)
      continue;
    for (std::int32_t i = 0; i < pars.Count(); ++i) {
      const TDocRange& r = *pars.GetRange(i);
      // In a simple list all paragraphs share the one level, whatever ListLevel they carry.
      if (!list.Simple && Par(r.Start.Par)->Format.ListLevel != level) continue;
      FormatParagraphs(nullptr, &r, now.ParFormat);
    }
  }
  PendingPostActions.Selection.Assign(Selection);
  PendingPostActions.Caret = Caret;
  MergePostActions();
}

void TDoc::EnsureHeaderFooterStyles() { EnsureBuiltIns(*this, {bsHeader, bsFooter}); }

void TDoc::EnsureBuiltInStyle(std::uint8_t builtInIndex) {
  if (builtInIndex >= BuiltInStyleCount) return;
  EnsureBuiltIns(*this, {builtInIndex});
}

void TDoc::EnsureTocStyles(TDoc* source1, TDoc* source2, TDoc* source3, const TGenerateTOC_Options& options,
                           bool keepExisting) {
  if (Styles == nullptr) return;
  const std::int32_t levels = std::clamp(options.Levels, 1, 9);
  const bool keep = keepExisting;
  std::vector<std::int32_t> wanted{bsTocTitle};
  // Level 1 maps to bsToc1 itself; with 3 levels the list holds the title and bsToc1 to bsToc1 +
  // 2. The rising order matters in step 2, where each level is built from the one before.
  for (std::int32_t k = 1; k <= levels; ++k) wanted.push_back(bsToc1 - 1 + k);

  // 1. Imports from the sources.
  TOwnedPtr<TStyleList> work = CopyOfSheet(*this);
  bool listed = false;
  std::vector<std::int32_t> imported;
  TDoc* const sources[3] = {source1, source2, source3};
  for (int k = 0; k < 3; ++k) {
    TDoc* source = sources[k];
    if (source == nullptr || source == this || source->Styles == nullptr) continue;
    // The first two sources may overwrite existing styles unless keepExisting is set; the third
    // just fills gaps.
    const bool replace = k < 2 && !keep;
    TImportStylesInfo info(source->Styles.get());
    info.Mode = replace ? 1 : 0;
    if (k == 0) {
      // The first source offers its whole sheet, the others only the title and the wanted levels.
      for (std::int32_t s = 0; s < source->Styles->Count(); ++s) info.ToImport.push_back(s);
    } else {
      info.ReplaceListedOnly = 1;
      for (const std::int32_t b : wanted) {
        const std::int32_t s = source->Styles->IndexOfBuiltIn(b);
        // Asks the working copy, not the document, so a gap filled by an earlier source is no
        // longer a gap for a later one.
        if (s >= 0 && (replace || work->IndexOfBuiltIn(b) < 0)) info.ToImport.push_back(s);
      }
    }
    if (info.ToImport.empty()) continue;
    listed = true;
    if (!work->ImportStyles(info, false)) continue;
    imported.insert(imported.end(), info.Added.begin(), info.Added.end());
    imported.insert(imported.end(), info.Replaced.begin(), info.Replaced.end());
  }
  if (listed) {
    DropForeignLists(*this, *work, imported, true);
    CommitSheet(*this, std::move(work), true);
  }

  // 2. The styles still missing are made.
  work = CopyOfSheet(*this);
  const TStyleManager* manager = StyleManager();
  bool created = false;
  for (const std::int32_t b : wanted) {
    if (work->IndexOfBuiltIn(b) >= 0) continue;
    const std::int32_t normal = std::max(work->IndexOfBuiltIn(bsNormal), 0);
    const std::int32_t fromDefault = manager != nullptr ? manager->Default.IndexOfBuiltIn(b) : -1;
    TStyle& style = work->AddNew();
    const std::int32_t self = work->Count() - 1;
    style.Name = EnglishStyleNames[b];
    style.DisplayName = BuiltInStyleNames[b];
    if (fromDefault >= 0) {
      style.Name = manager->Default[fromDefault].Name;
      style.DisplayName = manager->Default[fromDefault].DisplayName;
    }
    // The style follows itself unless the level before it leads to some other style.
    style.NextStyle = self;
    std::int32_t normalLeft = 0;
    if (work->ValidIndex(normal) && normal != self) {
      TParFormat normalPar;
      (*work)[normal].GetEffectiveFormats(nullptr, &normalPar, efListIndents);
      normalLeft = normalPar.LeftIndent == NotSet ? 0 : normalPar.LeftIndent;
    }
    const std::int32_t level = b - bsToc1 + 1;  // 1..9 for the level styles
    // The title and level 1 have no predecessor. A level made earlier in this loop is found as
    // well, because it is given its BuiltInIndex at the end of its turn.
    const std::int32_t previous = b == bsTocTitle || level < 2 ? -1 : work->IndexOfBuiltIn(b - 1);
    if (b == bsTocTitle) {
      if (fromDefault >= 0) {
        style.CharFormat = manager->Default[fromDefault].CharFormat;
        style.ParFormat = manager->Default[fromDefault].ParFormat;
      }
      style.BasedOn = normal;
    } else if (previous >= 0 && previous != self) {
      const TStyle& before = (*work)[previous];
      style.BasedOn = before.BasedOn;
      // A predecessor that is followed by itself is not copied here, or level 3 would be followed
      // by level 2 instead of by itself.
      if (work->ValidIndex(before.NextStyle) && before.NextStyle != previous) style.NextStyle = before.NextStyle;
      style.CharFormat = before.CharFormat;
      style.ParFormat = before.ParFormat;
      TParFormat effective;
      before.GetEffectiveFormats(nullptr, &effective, efListIndents);
      // Goes by the effective indent, since the previous level may inherit its own. From 0 at
      // level 1 the steps lead to 240 at level 2 and 480 at level 3.
      style.ParFormat.LeftIndent = (effective.LeftIndent == NotSet ? 0 : effective.LeftIndent) + 240;
    } else {
      style.BasedOn = normal;
      style.ParFormat.LeftIndent = (level - 1) * 240 + normalLeft;
    }
    // The format copied from another style still carries that style's number and must name this
    // one.
    style.ParFormat.ParStyle = self;
    if (!HasNoList(style.ParFormat.List) && ResolveList(*this, style.ParFormat.List) == nullptr) style.ParFormat.List = 0;
    // What identifying the built-in styles of the whole sheet again would give this one; the
    // sheet is identified once at the end.
    style.BuiltInIndex = b;
    created = true;
  }
  if (!created) return;
  IdentifyBuiltInStyles(*work);
  CommitSheet(*this, std::move(work), false);
}

// ---------------------------------------------------------------------------------------------
// Registration

void IStyleSeams::ApplyList(TDoc& doc, TAutoList& list, const TCompoundFragment& paragraphs) {
  ApplyListTo(doc, list, &paragraphs);
}

void RegisterStyleBodies(bool on) {
  // Switching off registers an empty body for the opcode in place of the given one.
  auto reg = [on](TOperationCode code, TOperationBody body) { RegisterOperationBody(code, on ? std::move(body) : nullptr); };
  reg(ocApplyStyle, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TApplyStyleParams>(p);
    doc.ApplyStyle(nullptr, nullptr, params.Style, params.ResetDirect != 0, nullptr, nullptr);
  });
  reg(ocChangeStyleList, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    // Takes ownership of the raw Info pointer, so the parameters must not be run a second time or
    // free it themselves.
    doc.ChangeStyleList(nullptr, nullptr, std::unique_ptr<TFormatStyleListInfo>(As<TChangeStyleListParams>(p).Info));
  });
  reg(ocUpdateStyle, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    doc.UpdateStyleFromSelection(As<TUpdateStyleParams>(p).Style);
  });
  // The bodies stand in for the style services while no other is registered.
  static std::optional<platform::TScopedService<IStyleBodies>> registration;
  if (on) {
    // A service that is already registered keeps its place, and calling this twice changes
    // nothing.
    if (!StyleBodiesSlot.IsRegistered()) registration.emplace(StyleBodiesSlot, Bodies());
  } else if (registration && StyleBodiesSlot.Registered() == &Bodies()) {
    registration.reset();
  }
}
