// The operation bodies of typing, deleting, replacing and formatting, registered with the
// dispatcher by opcode with their parameter records.
#include <memory>
#include <utility>

#include "document/ClickAndTypeBody.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Envelope.h"
#include "document/FormatSubOperations.h"
#include "document/InsertSymbol.h"
#include "document/ListOperations.h"
#include "document/OperationBodies.h"
#include "document/PostActions.h"
#include "document/SectionOperations.h"
#include "document/StructSubOperations.h"
#include "document/StyleBodies.h"
#include "document/TextConversions.h"

namespace {

// The downcast is unchecked and dereferences the pointer, so each body must name the record type
// that belongs to its opcode and must be given a record. A body paired with the wrong type would
// read foreign memory without any error.
template <typename T>
const T& As(const TOpParams* params) {
  return static_cast<const T&>(*params);
}

// A null text counts as empty text. The empty block is static because the function returns a
// reference, which must stay valid after the call.
const TMemory& TextOf(const TMemory* text) {
  static const TMemory empty;
  return text != nullptr ? *text : empty;
}

// With on false the body passed in is dropped and a null body goes to the dispatcher for that
// opcode.
void Register(TOperationCode code, TOperationBody body, bool on) { RegisterOperationBody(code, on ? std::move(body) : nullptr); }

}  // namespace

// Switching on and off runs through the same list, with the flag handed on to the groups
// registered elsewhere. A body added here is therefore also removed by the call with false, with
// no second list to keep in step.
void RegisterEditingBodies(bool on) {
  RegisterStyleBodies(on);
  RegisterSectionNoteBodies(on);
  RegisterListBodies(on);
  RegisterClickAndTypeBody(on);
  RegisterTextConversionBody(on);
  RegisterInsertSymbolBody(on);
  RegisterEnvelopeBody(on);
  Register(ocChangePageSettings, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TChangePageSettingsParams>(p);
    doc.ChangePageSettings(params.Changes, params.Range);
  }, on);
  Register(ocFormatParagraphs, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TFormatParagraphsParams>(p);
    doc.FormatParagraphs(params.Fragment, params.Range, params.Format);
  }, on);
  Register(ocFormatFont, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TFormatFontParams>(p);
    doc.FormatFont(params.Fragment, params.Range, params.Format, params.Flags);
  }, on);
  // The record's attribute and step are all that is passed on; fragment and range go in as null,
  // unlike in the font body above.
  Register(ocStepCharAttribute, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TStepCharAttributeParams>(p);
    doc.StepCharAttribute(nullptr, nullptr, params.Attribute, params.Step);
  }, on);
  // An empty style name is turned into a null pointer. Otherwise the pointer leads into the
  // parameter record itself, so it is good only as long as that record lives.
  Register(ocFormatBrush, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TFormatBrushParams>(p);
    doc.ApplyFormatBrush(params.CharFormat, params.ParFormat, params.StyleName.empty() ? nullptr : &params.StyleName);
  }, on);
  Register(ocShrinkPageCount, [](TDoc& doc, const TOpParams*, TOperationBodyResult&) { doc.ShrinkPageCount(); }, on);
  Register(ocChangeDefaultLanguage, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const std::int32_t language = As<TChangeDefaultLanguageParams>(p).Language;
    // Choosing the language already set ends here, before an operation exists, so no sub-operation
    // is added.
    if (language == doc.DefaultLanguage) return;
    auto op = std::make_unique<TChangeDefLangOperation>(doc);
    // The old language has to be stored before the next line overwrites it. Going from 1033 to
    // 1031, the operation holds 1033 and the document 1031.
    op->Language = doc.DefaultLanguage;
    doc.DefaultLanguage = language;
    doc.AddSubOperation(std::move(op));
    // The current selection and caret are put into the pending post actions first, so that the
    // merge below finds them there.
    doc.PendingPostActions.Selection.Assign(doc.Selection);
    doc.PendingPostActions.Caret = doc.Caret;
    doc.MergePostActions();
  }, on);
  Register(ocHyphenationOptions, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<THyphenationOptionsParams>(p);
    // One differing setting is enough to go on. The operation then carries all four, the unchanged
    // ones included.
    if (params.AutoHyphenate == doc.AutoHyphenate && params.HyphenateCaps == doc.HyphenateCaps &&
        params.HyphenationZone == doc.HyphenationZone && params.HyphenationLimit == doc.HyphenationLimit)
      return;
    // The operation exchanges its settings with the document's: holding the new ones, its
    // exchange now puts them in and keeps the old ones for undo.
    auto op = std::make_unique<TChangeHyphOptionsOperation>(doc);
    op->AutoHyphenate = params.AutoHyphenate;
    op->HyphenateCaps = params.HyphenateCaps;
    op->HyphenationZone = params.HyphenationZone;
    op->HyphenationLimit = params.HyphenationLimit;
    // All four settings must be filled in before this exchange, which swaps them as a set. With a
    // limit of 2 in the document and 3 in the record, the document ends with 3 and the operation
    // with 2.
    op->Undo();
    doc.AddSubOperation(std::move(op));
  }, on);
  Register(ocPageNumbers, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    // The sections of the page whose header or footer is being edited, else those from the
    // selection's start to its end, else the caret's.
    const auto& params = As<TPageNumbersParams>(p);
    // The section index is brought up to date before any section is looked up below.
    doc.UpdateSectionIndex();
    TSection* first = nullptr;
    TSection* last = nullptr;
    // One section serves as both ends here. If the page yields none, the choice falls through to
    // the selection and then to the caret.
    if (doc.EditedHeaderFooter != nullptr) first = last = ReformatServices().SectionOfPage(doc, doc.EditedPage);
    if (first == nullptr && doc.HasSelection()) {
      // Only the first range of the selection counts; further ranges do not widen the span.
      first = doc.SectionOf(doc.Selection.First().Start.Par);
      last = doc.SectionOf(doc.Selection.First().End.Par);
    }
    // If either end is missing, both are replaced by the caret's section, so the span never mixes
    // ends from two sources. If the caret has no section either, nothing changes.
    if (first == nullptr || last == nullptr) first = last = doc.SectionOf(doc.Caret.Par);
    if (first == nullptr || last == nullptr) return;
    TDocRange range;
    // The range runs from the first section's first paragraph to the last section's last one, so
    // whole sections are covered. A selection from the middle of section 2 into section 4 gives
    // all of 2 to 4.
    MakeRange(first->FirstPar, 0, last->LastPar, 0, range);
    TPageNumbering numbering;
    numbering.Format = params.Format;
    numbering.Start = params.Start;
    auto op = std::make_unique<TFormatPageNumberOperation>(doc, numbering, range);
    // Without any numbering entries there is nothing to exchange; the operation is freed on return
    // and not recorded.
    if (op->Numbering.empty()) return;
    // Holding the new numbering, the exchange puts it in and keeps the old one for undo.
    op->Undo();
    doc.AddSubOperation(std::move(op));
  }, on);
  Register(ocFormatTabs, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TFormatTabsParams>(p);
    doc.FormatTabs(params.DefaultTabWidth, params.TabTable);
  }, on);
  Register(ocResetToStyle, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TResetToStyleParams>(p);
    doc.ResetToStyle(params.Fragment, params.Range, params.Character != 0);
  }, on);
  Register(ocStepParAttribute, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TStepParAttributeParams>(p);
    doc.StepParAttribute(params.Fragment, params.Range, params.Kind, params.Step);
  }, on);
  Register(ocInsertStream, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TInsertStreamParams>(p);
    doc.ReplaceSelectionWithStream(TextOf(params.Stream), params.Breaks, params.Flags);
    // Merging has to follow the insertion, since the lists it deals with come in with the stream.
    // The plain text body below has no such step.
    MergeInsertedLists(doc);
  }, on);
  Register(ocInsertText, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TInsertTextParams>(p);
    doc.ReplaceSelectionWithText(TextOf(params.Text), params.Flags);
  }, on);
  Register(ocDelete, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TDeleteParams>(p);
    doc.DeleteRanges(params.Fragment, params.Start, params.End, params.Flags);
  }, on);
  // Works on the start and end given in the record, where the two insert bodies above replace the
  // selection.
  Register(ocReplaceRange, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TReplaceRangeParams>(p);
    doc.ReplaceRangeWithText(params.Start, params.End, params.Flags, TextOf(params.Text));
  }, on);
  Register(ocJoinParagraphs, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TJoinParagraphsParams>(p);
    doc.JoinParagraphs(params.First, params.Last);
  }, on);
  Register(ocSplitParagraphs, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TSplitParagraphsParams>(p);
    doc.SplitParagraphs(params.First, params.Last);
  }, on);
  // The one body here that reports back: whether the sort took place goes to the caller through
  // the result record.
  Register(ocSortParagraphs, [](TDoc& doc, const TOpParams* p, TOperationBodyResult& result) {
    const auto& params = As<TSortParagraphsParams>(p);
    result.Sorted = doc.SortParagraphs(params.First, params.Last, params.Descending != 0);
  }, on);
  Register(ocMoveParagraphs, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    doc.MoveParagraphs(As<TMoveParagraphsParams>(p).Direction);
  }, on);
}
