// The formatting operations: page settings, font format, stepping a character or paragraph
// attribute, the format brush, shrinking the page count, tabs and resetting to the style.
// TDoc::FormatParagraphs, which they share with the sub-operations, is in
// FormatSubOperations.cpp.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "document/Document.h"
#include "document/Editing.h"
#include "document/EditingSeams.h"
#include "document/FormatOperations.h"
#include "document/FormatSubOperations.h"
#include "document/InsertStream.h"
#include "document/Lists.h"
#include "document/Operation.h"
#include "document/PostActions.h"
#include "foundation/Content.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"

// Turns formatting requests on a document into undoable sub-operations. Most entry points first
// settle the ranges to work on through WorkingFragment, compute the new values within their
// limits, then build an operation, run its Redo and hand it over to AddSubOperation. Character
// steps, style resets and the format brush go through FormatFont, so its rules for a bare caret
// hold for them too. Values are read from the document as it stands, and requests over mixed
// formatting are split into runs or groups that share a value, since one operation carries one
// format. Page shrinking repeats the font size step and a pagination until the page count changes,
// and takes the steps back when it cannot.
const char* const ShrinkOnePageMessage = "Cannot shrink page count. Document has only one page.";
const char* const ShrinkFailedMessage = "Cannot shrink page count.";

namespace {

// Leaves the selection and caret for the actions that follow an edit. Without restoreSelection the
// pending selection is emptied, not left as it was, so one recorded earlier does not come back.
void FinishWithSelection(TDoc& doc, bool restoreSelection) {
  if (restoreSelection)
    doc.PendingPostActions.Selection.Assign(doc.Selection);
  else
    doc.PendingPostActions.Selection.Clear();
  doc.PendingPostActions.Caret = doc.Caret;
  doc.MergePostActions();
}

// Returns a reference, not a copy: either the list in the options or, when there are no options or
// their list is empty, the built-in one, which is made once on first use.
const std::vector<std::int32_t>& FontSizeList() {
  static const std::vector<std::int32_t> builtIn = DefaultFontSizes();
  const TOptions* options = Options();
  return options != nullptr && !options->General.FontSizes.empty() ? options->General.FontSizes : builtIn;
}

// Arithmetic on NotSet would give a meaningless number, so the steps below replace it with a real
// starting value first.
std::int32_t OrNotSet(std::int32_t value, std::int32_t whenNotSet) { return value == NotSet ? whenNotSet : value; }

}  // namespace

// Chooses the ranges an operation works on: range wins over fragment, and fragment over the
// selection. The result is a copy, so sorting it leaves the caller's fragment and the selection
// alone. A range is taken as given, without sorting. A passed fragment that is only a caret keeps
// its own position; only the document's cleared selection is replaced by the document's caret.
TCompoundFragment WorkingFragment(const TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range) {
  TCompoundFragment work;
  if (range != nullptr) {
    work.SetSingleRange(range->Start.Par, range->Start.Offset, range->End.Par, range->End.Offset);
  } else {
    work = fragment != nullptr ? *fragment : doc.Selection;
    SortAndNormalize(work);
    // A cleared selection stands for the caret.
    if (fragment == nullptr && work.IsCaretOnly())
      work.SetSingleRange(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
  }
  return work;
}

// Settles attributes that cannot be on together. Partners are set to 0 and not to NotSet, so
// applying the format also switches them off in text that has them. Outline and shadow do not
// exclude each other.
void EnforceExclusiveAttributes(TCharFormat& format) {
  auto on = [&](int field) { return format[field] != NotSet && format[field] >= 1; };
  // The walk goes from the highest field index down, and a field switched off on the way no longer
  // counts as on when its turn comes. Of two conflicting attributes the one with the higher index
  // therefore wins.
  for (int field = CharFormatFieldCount - 1; field >= 0; --field) {
    if (!on(field)) continue;
    switch (field) {
      case cfDoubleStrike: format.Strike = 0; break;
      case cfStrike: format.DoubleStrike = 0; break;
      case cfAllCaps: format.SmallCaps = 0; break;
      case cfSmallCaps: format.AllCaps = 0; break;
      case cfEngrave: format.Shadow = format.Outline = format.Emboss = 0; break;
      case cfEmboss: format.Shadow = format.Outline = format.Engrave = 0; break;
      case cfOutline:
      case cfShadow: format.Emboss = format.Engrave = 0; break;
      default: break;
    }
  }
}

// Gives the value after one step, kept within the attribute's limits. For font sizes the step has
// several readings: -2000 and 2000 move to the next smaller or larger size in the list, a step
// above 2000 is a percentage, and the others are added to the size. An attribute that cannot be
// stepped returns its current value, even when that is NotSet.
std::int32_t StepCharValue(std::int32_t attribute, std::int32_t current, std::int32_t step) {
  switch (attribute) {
    case cfFontSize: {
      const std::int32_t size = OrNotSet(current, DefaultCharFormat.FontSize);
      std::int32_t result = size;
      const std::vector<std::int32_t>& sizes = FontSizeList();
      if (step == -2000) {
        // Searching from the back finds the nearest smaller size only if the list is in ascending
        // order; the forward search below depends on the same order. When no entry is smaller, the
        // size stays as it is.
        for (auto it = sizes.rbegin(); it != sizes.rend(); ++it)
          if (*it < size) {
            result = *it;
            break;
          }
      } else if (step == 2000) {
        for (const std::int32_t s : sizes)
          if (s > size) {
            result = s;
            break;
          }
      } else if (step > 2000) {
        // The percentage is the part above 2000: step 2150 means 150 percent, so size 24 becomes
        // 36.
        result = platform::MulDiv(size, step - 2000, 100);
      } else {
        result = size + std::clamp(step, -1999, 1999);
      }
      return std::clamp(result, 2, 2000);
    }
    case cfCharSpacing: {
      // The starting value is brought to an even number before the step is added, so even steps
      // give even spacings.
      const std::int32_t even = platform::MulDiv(OrNotSet(current, 0), 1, 2) * 2;
      return std::clamp(even + step, -20000, 20000);
    }
    case cfVertOffset:
      return std::clamp(OrNotSet(current, 0) + step, -1000, 1000);
    default:
      return current;
  }
}

// ---------------------------------------------------------------------------------------------
// Page settings

void TDoc::ChangePageSettings(const TPageSetup& changes, const TDocRange& range) {
  // One call makes one kind of change, chosen by the first set field in this order. All four
  // margins together mean a whole setup; a left margin with only some of the others changes the
  // left margin alone. If no margin or distance is set, the change is one of orientation.
  std::uint8_t kind = pkOrientation;
  if (changes.MarginLeft != NotSet) {
    kind = changes.MarginRight != NotSet && changes.MarginTop != NotSet && changes.MarginBottom != NotSet ? pkWholeSetup
                                                                                                          : pkMarginLeft;
  } else if (changes.MarginRight != NotSet) {
    kind = pkMarginRight;
  } else if (changes.MarginTop != NotSet) {
    kind = pkMarginTop;
  } else if (changes.MarginBottom != NotSet) {
    kind = pkMarginBottom;
  } else if (changes.HeaderDistance != NotSet) {
    kind = pkHeaderDistance;
  } else if (changes.FooterDistance != NotSet) {
    kind = pkFooterDistance;
  }
  const std::vector<TSection*> sections = GetSectionsOf(range);
  if (sections.empty()) return;
  auto op = std::make_unique<TChangePageParamsOperation>(*this);
  op->Range = range;
  op->ChangeKind = kind;
  // One record for each section, in the same order as the sections. A record starts as the
  // section's present setup and is then altered to hold what the change asks for.
  op->SavedSetups.resize(sections.size());
  for (std::size_t i = sections.size(); i-- > 0;) {
    TSection& section = *sections[i];
    TPageSetup& record = op->SavedSetups[i];
    record = section.PageSetup;
    if (kind == pkOrientation) continue;
    if (kind == pkWholeSetup) {
      // Whole setups come from dialogs; a field left unset keeps the section's value.
      record = changes;
      // The four margins need no such check, because this kind is chosen only when all of them are
      // set.
      for (std::int32_t TPageSetup::*field :
           {&TPageSetup::PageWidth, &TPageSetup::PageHeight, &TPageSetup::HeaderDistance, &TPageSetup::FooterDistance,
            &TPageSetup::TextWidth})
        if (record.*field == NotSet) record.*field = section.PageSetup.*field;
      continue;
    }
    // The limits come from the section whose page setup governs this one, which may be another
    // section; the record being changed is still the section's own.
    const TSection* group = PageSetupSectionOf(section.FirstPar);
    const TPageSetup& applies = group != nullptr ? group->PageSetup : section.PageSetup;
    switch (kind) {
      case pkMarginLeft:
        // Keeps at least 180 units of text between opposite margins. With a page width of 12240
        // and a right margin of 1440 the left margin can be at most 10620.
        record.MarginLeft = std::min(changes.MarginLeft, applies.PageWidth - applies.MarginRight - 180);
        break;
      case pkMarginRight:
        record.MarginRight = std::min(changes.MarginRight, applies.PageWidth - applies.MarginLeft - 180);
        break;
      case pkMarginTop:
        record.MarginTop = std::min(changes.MarginTop, applies.PageHeight - applies.MarginBottom - 180);
        break;
      case pkMarginBottom:
        record.MarginBottom = std::min(changes.MarginBottom, applies.PageHeight - applies.MarginTop - 180);
        break;
      case pkHeaderDistance:
        // A header or footer distance may take up to 40 percent of the page height: 6336 on a page
        // 15840 high.
        record.HeaderDistance = std::min(applies.PageHeight * 40 / 100, changes.HeaderDistance);
        break;
      case pkFooterDistance:
        record.FooterDistance = std::min(applies.PageHeight * 40 / 100, changes.FooterDistance);
        break;
      default:
        break;
    }
  }
  // The operation is carried out before it is handed over, since op is empty after the move.
  op->Redo();
  PendingPostActions.Caret = Caret;
  MergePostActions();
  AddSubOperation(std::move(op));
}

// ---------------------------------------------------------------------------------------------
// Font format

void TDoc::FormatFont(const TCompoundFragment* fragment, const TDocRange* range, const TCharFormat& format,
                      std::uint8_t flags) {
  // Works on a copy, as the highlight and the exclusive attributes are adjusted before use.
  // AnyHighlight is no colour to apply, so it counts as unset, and a format with nothing set ends
  // the call without an operation.
  TCharFormat f = format;
  if (f.Highlight == AnyHighlight) f.Highlight = NotSet;
  if (IsCharFormatUnset(f)) return;
  EnforceExclusiveAttributes(f);
  TCompoundFragment work = WorkingFragment(*this, fragment, range);

  const TOptions* options = Options();
  // With no options present, formatting the word at a bare caret is on.
  const bool withoutSelection = options == nullptr || options->Edit.FmtWithoutSel;
  if (work.IsCaretOnly() && (withoutSelection || Flag(dsFormatWordAtCaret))) {
    const TDocPosition caret = work.First().Start;
    TDocSpan word;
    if (f.Language == NotSet)
      GetWordAt(caret, word);
    else
      EditingSeams().GetSpellWordRange(*this, caret, word);
    const std::int32_t from = word.Start.Offset, to = word.Start.Offset + word.Length;
    // The caret must stand strictly within the word. For a word from 4 to 9, offsets 5 to 8 format
    // it, while 4 and 9 leave only the caret format to change. With dsFormatWordAtCaret and a
    // language set, the two edges count as well.
    const bool inside = word.Length > 0 && word.Start.Par == caret.Par &&
                        ((from < caret.Offset && caret.Offset < to) ||
                         (Flag(dsFormatWordAtCaret) && f.Language != NotSet && from <= caret.Offset && caret.Offset <= to));
    if (inside) {
      // The word replaces the caret in work, so the code below treats it like a selected range.
      work.SetSingleRange(caret.Par, from, caret.Par, to);
    } else if (ParCharCount(*this, caret.Par) == 1) {
      // In a paragraph of a single character the range is stretched to its end, so that character
      // takes the format instead of only the next typed text.
      work.SetSingleRange(caret.Par, caret.Offset, caret.Par, 1);
    }
  }

  // Nothing to format in the text: the set fields are only noted for the selection display and for
  // typing, and no operation is added.
  if (work.IsCaretOnly()) {
    for (int k = 0; k < CharFormatFieldCount; ++k)
      if (f[k] != NotSet) SelCharFormat[k] = TypingFormat[k] = f[k];
    if (Flag(dsDisplayEnabled)) SetFlag(dsCaretFormatPending, true);
    return;
  }
  if (Flag(dsCaretFormatPending)) CompleteCharFormat(f, SelCharFormat);
  for (std::int32_t i = 0; i < work.Count(); ++i) {
    const TDocRange& r = *work.GetRange(i);
    // Empty ranges and ranges reaching outside the document are passed over; the remaining ones
    // are still formatted.
    if (IsRangeEmpty(r) || r.Start.Par < 0 || r.End.Par >= ParCount()) continue;
    auto op = std::make_unique<TFormatFontOperation>(*this);
    op->StartPar = r.Start.Par;
    op->StartOffset = r.Start.Offset;
    op->EndPar = r.End.Par;
    // An end offset beyond the paragraph is cut to its character count.
    op->EndOffset = std::min(r.End.Offset, ParCharCount(*this, r.End.Par));
    op->NewFormat = f;
    op->Redo();
    AddSubOperation(std::move(op));
  }
  // Bit 0 of flags asks for the selection to be dropped afterwards instead of kept.
  FinishWithSelection(*this, (flags & 1) == 0);
}

// ---------------------------------------------------------------------------------------------
// Stepping a character attribute

void TDoc::StepCharAttribute(const TCompoundFragment* fragment, const TDocRange* range, std::int32_t attribute,
                             std::int32_t step) {
  // Only the attributes StepCharValue can step are accepted.
  if (attribute != cfFontSize && attribute != cfCharSpacing && attribute != cfVertOffset) return;
  TCompoundFragment work = WorkingFragment(*this, fragment, range);
  TCharFormat format;
  ClearCharFormat(format);
  if (work.IsCaretOnly()) {
    // At a caret the step starts from the format shown for the selection. The fragment is passed
    // on, so FormatFont may still widen it to the word around the caret.
    format[attribute] = StepCharValue(attribute, SelCharFormat[attribute], step);
    FormatFont(&work, nullptr, format, 0);
    return;
  }
  TCharFormat merged;
  // The first range starts the merged format and the later ones are merged into it; NotSet
  // afterwards means that the text holds differing values.
  for (std::int32_t i = 0; i < work.Count(); ++i) GetRangeCharFormat(*work.GetRange(i), merged, i > 0);
  if (merged[attribute] != NotSet) {
    format[attribute] = StepCharValue(attribute, merged[attribute], step);
    ReduceCharFormat(format, merged);
    for (std::int32_t i = 0; i < work.Count(); ++i) {
      const TDocRange r = *work.GetRange(i);
      FormatFont(nullptr, &r, format, 0);
    }
    return;
  }
  // Mixed values: each run of one value steps on its own.
  struct TRun {
    TDocRange Range;
    std::int32_t Value;
  };
  // The runs are gathered before any is formatted, because formatting changes the content the
  // cursor walks through. Stepping run by run keeps the differences: sizes 20 and 24 stepped by -1
  // become 19 and 23.
  std::vector<TRun> runs;
  for (std::int32_t i = 0; i < work.Count(); ++i) {
    const TDocRange r = *work.GetRange(i);
    for (std::int32_t p = r.Start.Par; p <= r.End.Par && p < ParCount(); ++p) {
      TPar& par = *Par(p);
      par.NormalizeTags();
      const std::int32_t from = p == r.Start.Par ? r.Start.Offset : 0;
      const std::int32_t to = p == r.End.Par ? r.End.Offset : par.CharCount();
      // The walk starts at the paragraph's beginning even if the range starts later, since an
      // earlier tag may set the value in force there. Until the first such tag the default
      // applies.
      std::int32_t value = DefaultCharFormat[attribute];
      std::int32_t runStart = 0, at = 0;
      // Ends the run at the current offset and cuts it to the range: a run from 3 to 10 in a range
      // from 5 to 20 is stored as 5 to 10. Runs left empty, such as those wholly before the range,
      // are dropped.
      auto close = [&] {
        const std::int32_t s = std::max(runStart, from), e = std::min(at, to);
        if (s < e) runs.push_back({TDocRange{TDocPosition{p, s, 0, 0}, TDocPosition{p, e, 0, 0}}, value});
      };
      for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
        if (c.IsTag() && c.Code() == attribute) {
          close();
          value = c.Value();
          runStart = at;
        }
        at += c.CharCount();
      }
      // No tag closes the last run of a paragraph, so it is closed here.
      close();
    }
  }
  for (const TRun& run : runs) {
    TCharFormat one;
    ClearCharFormat(one);
    one[attribute] = StepCharValue(attribute, run.Value, step);
    // A value already at its limit adds no operation. ShrinkPageCount depends on this: it takes an
    // unchanged number of sub-operations as the sign that nothing can shrink further.
    if (one[attribute] == run.Value) continue;
    FormatFont(nullptr, &run.Range, one, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Format brush, shrinking, tabs, reset to style

void TDoc::ApplyFormatBrush(const TCharFormat& charFormat, const TParFormat& parFormat, const AnsiString* styleName) {
  // A style name takes precedence: the two formats are then ignored, and a name the style table
  // does not know changes nothing.
  const std::unique_ptr<TCompoundFragment> pars = CreateSelectionFragment();
  if (styleName != nullptr) {
    if (Styles == nullptr) return;
    const std::int32_t style = Styles->IndexOfDisplayName(*styleName);
    if (style >= 0) ApplyStyle(pars.get(), nullptr, style, true, nullptr, nullptr);
    return;
  }
  FormatFont(nullptr, nullptr, charFormat, 0);
  if (!IsParFormatUnset(parFormat)) FormatParagraphs(pars.get(), nullptr, parFormat);
}

void TDoc::ShrinkPageCount() {
  IReformatServices& layout = ReformatServices();
  // Pagination has to be complete before the page count can be relied on.
  layout.CompletePagination(*this);
  if (layout.PageCount(*this) <= 1) {
    ShowInformation(ShrinkOnePageMessage);
    return;
  }
  const TCompoundFragment kept = Selection;
  TDocRange main;
  GetMainTextRange(main);
  // The steps below are called without a range and so work on the selection, which is why the
  // whole main text is selected for the time being.
  SetSelection(main.Start.Par, main.Start.Offset, main.End.Par, main.End.Offset, 1);
  for (;;) {
    const std::size_t before = CurrentOperation != nullptr ? CurrentOperation->SubOperations.size() : 0;
    // Size 2 is the smallest StepCharValue gives, so the text cannot shrink further. With mixed
    // sizes SelCharFormat does not show this, and the loop below sets the 2 itself once a pass
    // adds no sub-operation, which leads here on the next pass.
    if (SelCharFormat.FontSize == 2 || CurrentOperation == nullptr) {
      if (CurrentOperation != nullptr) {
        auto& subs = CurrentOperation->SubOperations;
        // Undoes from the newest to the oldest, since each step was made on the result of the one
        // before. This empties the whole list of the current operation.
        while (!subs.empty()) {
          subs.back()->Undo();
          subs.pop_back();
        }
      }
      // The text has its former sizes again, so the pages must be laid out anew to match.
      layout.Paginate(*this, 0, 0x7FFFFFFF, 0);
      ShowInformation(ShrinkFailedMessage);
      break;
    }
    const std::int32_t count = layout.PageCount(*this);
    StepCharAttribute(nullptr, nullptr, cfFontSize, -1);
    // Refreshes SelCharFormat, which the test at the top of the loop reads.
    UpdateSelectionFormat();
    layout.Paginate(*this, 0, 0x7FFFFFFF, 0);
    // Every run at the smallest size: nothing more to step.
    if (CurrentOperation->SubOperations.size() == before) SelCharFormat.FontSize = 2;
    else if (layout.PageCount(*this) != count) break;
  }
  // Puts back the user's selection after success and failure alike, and the format shown for it
  // with it.
  Selection = kept;
  UpdateSelectionFormat();
  PendingPostActions.Selection.Assign(kept);
  PendingPostActions.Caret = Caret;
  PendingPostActions.ReformatAll = 1;
  MergePostActions();
}

void TDoc::FormatTabs(std::int32_t defaultTabWidth, std::int32_t tabTable) {
  TCompoundFragment fragment;
  if (HasSelection())
    fragment = Selection;
  else
    fragment.SetSingleRange(Caret.Par, Caret.Offset, Caret.Par, Caret.Offset);
  auto op = std::make_unique<TFormatTabsOperation>(*this, defaultTabWidth, tabTable, fragment);
  op->Redo();
  AddSubOperation(std::move(op));
}

void TDoc::ResetToStyle(const TCompoundFragment* fragment, const TDocRange* range, bool characterFormatting) {
  TCompoundFragment work = WorkingFragment(*this, fragment, range);
  // Any caret-only fragment, even one passed in, is replaced by the document's own caret.
  if (work.IsCaretOnly()) work.SetSingleRange(Caret.Par, Caret.Offset, Caret.Par, Caret.Offset);
  if (Styles == nullptr) return;
  // Each part is reset to the style of its first paragraph, so a part in the middle must hold one
  // style only. The first and last paragraphs stand alone because they may be selected in part.
  // For paragraphs 2 to 7, with one style on 3 and 4 and another on 5 and 6, the parts are 2, 3-4,
  // 5-6 and 7.
  std::vector<TDocRange> parts;
  for (std::int32_t i = 0; i < work.Count(); ++i) {
    const TDocRange r = *work.GetRange(i);
    if (r.Start.Par == r.End.Par) {
      parts.push_back(r);
      continue;
    }
    parts.push_back(TDocRange{r.Start, TDocPosition{r.Start.Par, ParCharCount(*this, r.Start.Par), 0, 0}});
    for (std::int32_t p = r.Start.Par + 1; p < r.End.Par;) {
      const std::int32_t style = Par(p)->Format.ParStyle;
      std::int32_t q = p;
      while (q + 1 < r.End.Par && Par(q + 1)->Format.ParStyle == style) ++q;
      parts.push_back(TDocRange{TDocPosition{p, 0, 0, 0}, TDocPosition{q, ParCharCount(*this, q), 0, 0}});
      p = q + 1;
    }
    parts.push_back(TDocRange{TDocPosition{r.End.Par, 0, 0, 0}, r.End});
  }
  for (const TDocRange& part : parts) {
    const TPar* first = Par(part.Start.Par);
    // A part whose paragraph or style does not exist is left as it is.
    if (first == nullptr || !Styles->ValidIndex(first->Format.ParStyle)) continue;
    TCharFormat charFormat;
    TParFormat parFormat;
    (*Styles)[first->Format.ParStyle].GetEffectiveFormats(&charFormat, &parFormat, efListIndents);
    if (characterFormatting)
      FormatFont(nullptr, &part, charFormat, 0);
    else
      FormatParagraphs(nullptr, &part, parFormat);
  }
}

// ---------------------------------------------------------------------------------------------
// Stepping a paragraph attribute

void TDoc::StepParAttribute(const TCompoundFragment* fragment, const TDocRange* range, std::uint8_t kind,
                            std::int32_t step) {
  // Kinds 0 and 1 move the left indent, 2 and 3 lower and raise the space before, 4 and 5 the
  // space after, and 6 and 7 the list level.
  if (kind > 7) return;
  step = std::clamp(step, -31680, 31680);  // at most a page width: no overflow in the sums
  TCompoundFragment work = WorkingFragment(*this, fragment, range);
  struct TGroup {
    std::int32_t First;
    std::int32_t Last;
  };
  std::vector<TGroup> groups;
  // Compares just the fields this kind of step reads. A group gets one format computed from its
  // first paragraph, so its members must agree on them.
  auto same = [&](const TParFormat& a, const TParFormat& b) {
    switch (kind) {
      case 0:
      case 1: return a.LeftIndent == b.LeftIndent && a.FirstIndent == b.FirstIndent;
      case 2:
      case 3: return a.SpaceBefore == b.SpaceBefore;
      case 4:
      case 5: return a.SpaceAfter == b.SpaceAfter;
      default: return a.List == b.List && a.ListLevel == b.ListLevel;
    }
  };
  for (std::int32_t i = 0; i < work.Count(); ++i) {
    const TDocRange& r = *work.GetRange(i);
    const std::int32_t last = std::min(r.End.Par, ParCount() - 1);
    for (std::int32_t p = std::max(r.Start.Par, 0); p <= last; ++p) {
      bool fresh = groups.empty() || groups.back().Last != p - 1 || !same(Par(groups.back().First)->Format, Par(p)->Format);
      // Indents and spacing are limited by the page setup, so a section start in the main text
      // begins a new group. List levels do not depend on the page and may run across it.
      if (!fresh && kind < 6) {
        const TSection* section = SectionOf(p);
        fresh = section != nullptr && section->FirstPar == p && StoryOf(p) == stMain;
      }
      if (fresh)
        groups.push_back({p, p});
      else
        groups.back().Last = p;
    }
  }
  for (const TGroup& g : groups) {
    const TParFormat& now = Par(g.First)->Format;
    TParFormat format;
    ClearParFormat(format);
    const TSection* group = PageSetupSectionOf(g.Last);
    const TPageSetup setup = group != nullptr ? group->PageSetup : TPageSetup{};
    const std::int32_t textWidth = setup.TextWidth;
    // Moves a spacing by 60, between 0 and 40 percent of the page height: 100 goes down to 40 and
    // then to 0. The value -20 is not stepped by 60 but goes straight to 340 or 0.
    auto spaceStep = [&](std::int32_t value, bool up) {
      if (value == -20) return up ? 340 : 0;
      return up ? std::min(setup.PageHeight * 4 / 10, value + 60) : std::max(0, value - 60);
    };
    switch (kind) {
      case 0: {
        // The first-line indent is kept and moves along with the left one. A hanging first line
        // may not pass the edge: with a first indent of -360, a left indent of 500 stepped by -360
        // stops at 360 and not at 140.
        std::int32_t left = now.LeftIndent + step;
        if (now.FirstIndent < 0 && left < -now.FirstIndent)
          left = -now.FirstIndent;
        else
          left = std::clamp(left, 0, std::max(textWidth, 0));
        format.LeftIndent = left;
        format.FirstIndent = now.FirstIndent;
        break;
      }
      case 1: {
        const std::int32_t left = std::clamp(now.LeftIndent + step, 0, std::max(textWidth, 0));
        // Holds the first line where it is while the other lines move: left 720 and first 0
        // stepped by 360 become 1080 and -360, which again add up to 720.
        format.FirstIndent = now.LeftIndent + now.FirstIndent - left;
        format.LeftIndent = left;
        break;
      }
      case 2:
      case 3: format.SpaceBefore = spaceStep(now.SpaceBefore, kind == 3); break;
      case 4:
      case 5: format.SpaceAfter = spaceStep(now.SpaceAfter, kind == 5); break;
      default: {
        TAutoList* list = ListHandles.Resolve(now.List);
        // The continue statements in this case go on to the next group, so the formatting after
        // the switch is skipped for it.
        if (list == nullptr || list->Simple) continue;
        const std::int32_t level = now.ListLevel + (kind == 6 ? -1 : 1);
        if (level < 0 || level > 8) continue;
        // When the list comes from the paragraph style, the level changes by applying the style
        // tied to the neighbouring level. If there is no such style the group stays unchanged.
        if (Styles != nullptr && Styles->ValidIndex(now.ParStyle) && (*Styles)[now.ParStyle].HasList()) {
          const TStyle& style = (*Styles)[now.ParStyle];
          const std::int32_t other = Styles->IndexOfListLevel(style.ParFormat.List, style.ParFormat.ListLevel + (kind == 6 ? -1 : 1));
          if (other >= 0) {
            TDocRange whole;
            MakeRange(g.First, 0, g.Last, ParCharCount(*this, g.Last), whole);
            ApplyStyle(nullptr, &whole, other, true, nullptr, nullptr);
          }
          continue;
        }
        format.List = now.List;
        format.ListLevel = level;
        CompleteParFormat(format, list->Levels[static_cast<std::size_t>(level)].ParFormat);
        // Indents shared by every paragraph of the list at that level.
        bool first = true, agree = true;
        std::int32_t left = 0, firstIndent = 0;
        // Looks through the whole document, not just the selection, and stops at the first
        // disagreement. If the paragraphs at the target level share 1440 and -360, the moved ones
        // take these values; if they differ or there are none, the format completed from the list
        // level stands.
        for (std::int32_t p = 0; p < ParCount() && agree; ++p) {
          const TParFormat& f = Par(p)->Format;
          if (f.List != now.List || f.ListLevel != level) continue;
          if (first) left = f.LeftIndent, firstIndent = f.FirstIndent, first = false;
          else agree = f.LeftIndent == left && f.FirstIndent == firstIndent;
        }
        if (!first && agree) format.LeftIndent = left, format.FirstIndent = firstIndent;
        break;
      }
    }
    TDocRange whole;
    // Whole paragraphs are formatted, so offset 0 at both ends is enough to name them.
    MakeRange(g.First, 0, g.Last, 0, whole);
    FormatParagraphs(nullptr, &whole, format);
  }
}
