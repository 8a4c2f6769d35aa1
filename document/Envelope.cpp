/*
 * Builds an envelope at the caret and recognises envelope pages afterwards. The registered
 * operation body reads the options and calls CreateEnvelope, which makes the section, sets its
 * page, brings in the two address styles and inserts the return block before the delivery block.
 * That order matters, because the height of the first block is subtracted from the space above the
 * second. Both blocks go in at the document's caret, so it is put back after the steps that
 * prepare the section. Page counting later relies on the built-in numbers of the two styles.
 */
#include "document/Envelope.h"

#include <algorithm>
#include <utility>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/FormatSubOperations.h"
#include "document/LayoutServices.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "document/SectionHeaders.h"
#include "document/SectionOperations.h"
#include "foundation/FormatRecords.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/Unicode.h"

namespace {

constexpr std::int32_t EnvelopeAddressStyle = 36;
constexpr std::int32_t EnvelopeReturnStyle = 37;

// A function-local static exists from its first use, so a loader can be installed even during
// static initialisation.
TEnvelopeStyleLoader& StyleLoader() {
  static TEnvelopeStyleLoader loader;
  return loader;
}

// Computes a * b / c in 64 bits, for a positive c rounded to the nearest with halves away from
// zero: 7 * 1 / 2 gives 4 and -7 * 1 / 2 gives -4. A zero c gives -1, and a result beyond 32 bits
// is clamped.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return -1;
  const long long p = static_cast<long long>(a) * b;
  const long long r = (p >= 0 ? p + c / 2 : p - c / 2) / c;
  return static_cast<std::int32_t>(std::clamp<long long>(r, INT32_MIN + 1, INT32_MAX));
}

bool EndsWithBreak(const AnsiString& s) { return s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0; }

// The styles 36 and 37 of the loader's document (else of the default sheet) replace the
// document's own of those names.
void ImportAddressStyles(TDoc& doc) {
  if (doc.Styles == nullptr) return;
  std::unique_ptr<TDoc> source;
  // The source document has to live until the import is done, since the sheet is only a pointer
  // into it.
  if (StyleLoader()) source = StyleLoader()();
  const TStyleList* sheet = source != nullptr ? source->Styles.get() : nullptr;
  // A sheet with only one of the two styles is passed over entirely rather than imported in part.
  if (sheet == nullptr || sheet->IndexOfBuiltIn(EnvelopeAddressStyle) < 0 || sheet->IndexOfBuiltIn(EnvelopeReturnStyle) < 0) {
    doc.EnsureBuiltInStyle(EnvelopeAddressStyle);
    doc.EnsureBuiltInStyle(EnvelopeReturnStyle);
    return;
  }
  // The import works on a copy, so a failed one leaves the document's own list as it was; a
  // successful copy is handed over through ChangeStyleList.
  TOwnedPtr<TStyleList> work = MakeOwned(new TStyleList(&doc));
  work->Assign(*doc.Styles);
  TImportStylesInfo info(sheet);
  info.Mode = 1;
  info.ReplaceListedOnly = 1;
  // These are positions in the loader's sheet, whereas info.Added and info.Replaced are used below
  // as positions in the copy.
  info.ToImport = {sheet->IndexOfBuiltIn(EnvelopeAddressStyle), sheet->IndexOfBuiltIn(EnvelopeReturnStyle)};
  if (!work->ImportStyles(info, false)) return;
  // A list handle names a list only in the document that made it.
  for (const std::int32_t i : info.Added)
    if (work->ValidIndex(i)) (*work)[i].ParFormat.List = 0;
  for (const std::int32_t i : info.Replaced)
    if (work->ValidIndex(i)) (*work)[i].ParFormat.List = 0;
  auto change = std::make_unique<TFormatStyleListInfo>();
  change->OtherStyles = std::move(work);
  change->KeepDirectFormatting = 1;
  doc.ChangeStyleList(nullptr, nullptr, std::move(change));
  doc.EnsureBuiltInStyle(EnvelopeAddressStyle);
  doc.EnsureBuiltInStyle(EnvelopeReturnStyle);
}

// Each UTF-16 unit goes in low byte first: U+20AC becomes AC 20.
TMemory Utf16Bytes(const AnsiString& utf8) {
  const WideString w = Utf8ToWide(utf8);
  TMemory m;
  for (WideChar c : w) {
    m.AppendByte(static_cast<std::uint8_t>(c & 0xFF));
    m.AppendByte(static_cast<std::uint8_t>(c >> 8));
  }
  return m;
}

}  // namespace

void SetEnvelopeStyleLoader(TEnvelopeStyleLoader loader) { StyleLoader() = std::move(loader); }

// A delivery address "A\n\n" first becomes "A\r\n\r\n" and then "A"; as a return address it ends
// as "A\r\n". An empty delivery address stays empty, an empty return address becomes one break,
// and text of nothing but breaks keeps one in either case.
AnsiString TrimEnvelopeAddress(const AnsiString& input, bool isDelivery) {
  // Any line break counts as CR LF.
  AnsiString text;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '\r' || input[i] == '\n') {
      text += "\r\n";
      // The LF of a CR LF pair is skipped, or the pair would count as two breaks.
      if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') ++i;
    } else {
      text += input[i];
    }
  }
  if (isDelivery) {
    while (text.size() >= 3 && EndsWithBreak(text)) text.resize(text.size() - 2);
  } else {
    while (text.size() >= 4 && EndsWithBreak(text) && EndsWithBreak(text.substr(0, text.size() - 2)))
      text.resize(text.size() - 2);
    if (!EndsWithBreak(text)) text += "\r\n";
  }
  return text;
}

void InsertEnvelopeAddress(TDoc& doc, const AnsiString& input, std::int32_t builtInStyle, std::int32_t leftIndent,
                           bool isDelivery, std::int32_t spaceBefore, std::int32_t& height) {
  height = 0;
  const AnsiString text = TrimEnvelopeAddress(input, isDelivery);
  const std::int32_t firstPar = doc.Caret.Par;
  doc.UpdateTypingFormat(doc.Caret, true);
  doc.InsertText(Utf16Bytes(text), doc.Caret, ieUtf16);
  // After a return address the caret stands in the paragraph behind the closing break, so the
  // range covers that one too; the delivery address goes in there next and applies its own style.
  const std::int32_t lastPar = std::max(doc.Caret.Par, firstPar);
  const TPar* last = doc.Par(lastPar);
  const TDocRange range{TDocPosition{firstPar, 0, 0, 0},
                        TDocPosition{lastPar, last != nullptr ? last->CharCount() : 0, 0, 0}};

  std::int32_t fontSize = DefaultCharFormat.FontSize;
  const std::int32_t style = doc.Styles != nullptr ? doc.Styles->IndexOfBuiltIn(builtInStyle) : -1;
  if (style >= 0) {
    doc.ApplyStyle(nullptr, &range, style, true, nullptr, nullptr);
    // Fields the style leaves open are filled from the defaults, so the direct formatting has no
    // unset field.
    TCharFormat format = (*doc.Styles)[style].CharFormat;
    for (int k = 0; k < CharFormatFieldCount; ++k)
      if (format[k] == NotSet) format[k] = DefaultCharFormat[k];
    doc.FormatFont(nullptr, &range, format, 1);
    fontSize = format.FontSize;
  }
  // A line of the block is about 1.2 times its font size high; address lines are short
  // enough not to wrap on an envelope.
  std::int32_t lines = 0;
  for (std::int32_t p = firstPar; p <= lastPar; ++p) ++lines;
  if (!isDelivery && lines > 1) --lines;  // the paragraph after the block is not part of it
  // Twips from a font size in half-points: 24, which is 12 pt, gives 288 twips a line, and three
  // lines give 864.
  height = std::max<std::int32_t>(fontSize, 2) * 12 * lines;

  if (leftIndent != 0) {
    TParFormat indent;
    ClearParFormat(indent);
    indent.LeftIndent = leftIndent;
    doc.FormatParagraphs(nullptr, &range, indent);
  }
  if (spaceBefore != 0) {
    TParFormat before;
    ClearParFormat(before);
    before.SpaceBefore = spaceBefore;
    // Only the first paragraph gets the space; given to the whole range, it would push the address
    // lines apart.
    const TDocRange first{TDocPosition{firstPar, 0, 0, 0}, TDocPosition{firstPar, 0, 0, 0}};
    doc.FormatParagraphs(nullptr, &first, before);
    height += spaceBefore;
  }
}

void CreateEnvelope(TDoc& doc, const AnsiString& delivery, const AnsiString* returnAddress, bool wholeDocument,
                    const TEnvelopeOptions& options) {
  if (doc.ParCount() == 0 || doc.Sections.empty()) return;
  doc.UpdateSectionIndex();
  // 1. A section of its own.
  TSection* section = doc.SectionOf(doc.Caret.Par);
  const TPar* par = doc.Par(doc.Caret.Par);
  const bool atSectionStart = section != nullptr && doc.Caret.Par == section->FirstPar && doc.Caret.Offset == 0;
  const bool holdsText = par != nullptr && par->CharCount() > 1;
  if (!atSectionStart || holdsText || (!wholeDocument && doc.SectionCount() == 1)) {
    // The selection is dropped first so that the break goes in at the caret and does not replace
    // selected text.
    if (doc.HasSelection()) doc.ClearSelection(0);
    TMemory sectionBreak;
    sectionBreak.AppendByte(12);
    sectionBreak.AppendByte(0);
    sectionBreak.AppendByte(sbNewPage);
    doc.ReplaceSelectionWithText(sectionBreak, 0);
    // The break has changed the sections, so the index and the section pointer are both taken
    // afresh.
    doc.UpdateSectionIndex();
    section = doc.SectionOf(doc.Caret.Par);
  }
  if (section == nullptr) return;
  // The containers go into the headers and footers story; the caret stays in the main text.
  const TDocPosition caret = doc.Caret;
  GiveSectionEmptyHeadersFooters(doc, *section);
  doc.Caret = caret;
  doc.Selection.Clear();

  // 2. The envelope's page and a single column.
  const std::int32_t width = std::clamp(options.Width, 1440, 31680);
  const std::int32_t height = std::clamp(options.Height, 1440, 31680);
  TPageSetup page;
  SetDefaultPageSetup(page);
  page.PageWidth = width;
  page.PageHeight = height;
  page.Landscape = 1;
  // Without margins, the indent and the space before measure from the edges of the page, and the
  // text width equals the page width.
  page.MarginLeft = page.MarginRight = page.MarginTop = page.MarginBottom = 0;
  page.HeaderDistance = page.FooterDistance = 0;
  page.TextWidth = width;
  const TDocRange here{doc.Caret, doc.Caret};
  doc.ChangePageSettings(page, here);
  TSectionFormat format;
  format.BreakKind = sbNewPage;
  format.ColumnCount = 1;
  format.EqualColumns = 1;
  format.ColumnSpacing = 720;
  FormatSections(doc, here, format);

  // 3. The address styles.
  ImportAddressStyles(doc);
  doc.Caret = caret;

  // 4. and 5. The two blocks.
  std::int32_t returnHeight = 0;
  // Offsets are ten-thousandths of the page size: a width of 9000 with RA_Left 500 gives an indent
  // of 450. Without a return address returnHeight stays 0.
  if (returnAddress != nullptr && !returnAddress->empty())
    InsertEnvelopeAddress(doc, *returnAddress, EnvelopeReturnStyle, MulDiv(width, options.RA_Left, 10000), false,
                          MulDiv(height, options.RA_Top, 10000), returnHeight);
  std::int32_t deliveryHeight = 0;
  // The space counts from the foot of the return block: height 6000 with DA_Top 5000 gives 3000,
  // and a returnHeight of 1000 leaves 2000. A return block reaching lower than that gives 0, not a
  // negative space.
  InsertEnvelopeAddress(doc, delivery, EnvelopeAddressStyle, MulDiv(width, options.DA_Left, 10000), true,
                        std::max(0, MulDiv(height, options.DA_Top, 10000) - returnHeight), deliveryHeight);
}

bool IsEnvelopeParagraph(TDoc& doc, std::int32_t par) {
  const TPar* p = doc.Par(par);
  if (p == nullptr || doc.Styles == nullptr) return false;
  // ParStyle is a position in this document's sheet, so it has to be turned into a built-in number
  // before the comparison.
  const std::int32_t style = p->Format.ParStyle;
  if (!doc.Styles->ValidIndex(style)) return false;
  const std::int32_t b = (*doc.Styles)[style].BuiltInIndex;
  return b == EnvelopeAddressStyle || b == EnvelopeReturnStyle;
}

std::int32_t CountEnvelopePages(TDoc& doc) {
  ILayoutServices& layout = LayoutServices();
  const std::int32_t pages = layout.PageCount(doc);
  std::int32_t count = 0;
  // With five pages of which 3 and 4, counted from 0, hold address lines, the result is 2. Page 0
  // is not examined, so a one-page document gives 0.
  for (std::int32_t page = pages - 1; page >= 1; --page) {
    bool envelope = false;
    const std::int32_t lines = layout.PageLineCount(doc, page);
    for (std::int32_t line = 0; line < lines && !envelope; ++line)
      envelope = IsEnvelopeParagraph(doc, layout.PageLinePar(doc, page, line));
    if (!envelope) break;
    ++count;
  }
  return count;
}

void RegisterEnvelopeBody(bool on) {
  if (!on) {
    RegisterOperationBody(ocEnvelope, nullptr);
    return;
  }
  RegisterOperationBody(ocEnvelope, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    // The cast relies on the envelope opcode being sent with TEnvelopeParams.
    const auto& params = static_cast<const TEnvelopeParams&>(*p);
    const TOptions* o = Options();
    const TEnvelopeOptions options = o != nullptr ? o->Internal.Envelopes : TEnvelopeOptions{};
    // Flags bit 0: the whole (empty) document may become the envelope; bit 1: a return address.
    const bool hasReturn = (params.Flags & 2) != 0 || !params.Return.empty();
    CreateEnvelope(doc, params.Delivery, hasReturn ? &params.Return : nullptr, (params.Flags & 1) != 0, options);
    doc.PendingPostActions.Caret = doc.Caret;
    doc.PendingPostActions.Selection.Clear();
    doc.MergePostActions();
  });
}
