/*
 * Builds envelopes as document sections and prints them. A style document is loaded from the
 * AddrFont option or from the built-in template, and a loader for it is handed to the envelope
 * operation. AddEnvelopes then runs that operation once per delivery address. MakeEnvelopeDocument
 * does this in a fresh document and paginates it, and PrintEnvelopes passes the result to the
 * print job. The options are shared state: falling back to the template also fills AddrFont, so
 * later loads start from there.
 */
#include "shell/Envelopes.h"

#include <algorithm>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/RtfScanner.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Envelope.h"
#include "document/Operation.h"
#include "foundation/Options.h"
#include "foundation/Resources.h"
#include "foundation/Styles.h"
#include "view/Pagination.h"

namespace {

// Gives nullptr for empty data as well as for a failed load, so callers need a single test. The
// format is fixed to RTF and the two question options are set, as the bytes come from a setting or
// a resource and not from a file the user chose.
std::unique_ptr<TDoc> LoadRtf(const void* data, std::size_t size) {
  if (data == nullptr || size == 0) return nullptr;
  auto doc = std::make_unique<TDoc>(true);
  TDocOpeningOptions options;
  options.Source = dsMemory;
  options.Format = dfRtf;
  options.Buffer = data;
  options.Size = static_cast<std::int32_t>(size);
  options.WholeDocument = true;
  options.NoFormatQuestion = true;
  options.NoCopyQuestion = true;
  if (!doc->Load(options)) return nullptr;
  return doc;
}

bool HasAddressStyles(const TDoc* doc) {
  return doc != nullptr && doc->Styles != nullptr && doc->Styles->IndexOfBuiltIn(36) >= 0 &&
         doc->Styles->IndexOfBuiltIn(37) >= 0;
}

}  // namespace

// The setting counts only if both address styles are in it; otherwise the template is tried under
// the same test. AddrFont is overwritten only after the template has passed, so a template that
// fails leaves the setting as it was.
std::unique_ptr<TDoc> LoadEnvelopeStyleDocument() {
  TOptions* o = Options();
  if (o != nullptr && !o->Internal.Envelopes.AddrFont.empty()) {
    const AnsiString& text = o->Internal.Envelopes.AddrFont;
    std::unique_ptr<TDoc> doc = LoadRtf(text.data(), text.size());
    if (HasAddressStyles(doc.get())) return doc;
  }
  const TResourceBlock block = GetResourceData("ENVADDRFNT", "DOCTEMPLATE");
  std::vector<std::uint8_t> copy(block.Data, block.Data + block.Size);
  std::unique_ptr<TDoc> doc = LoadRtf(copy.data(), copy.size());
  if (!HasAddressStyles(doc.get())) return nullptr;
  if (o != nullptr) {
    AnsiString text(copy.begin(), copy.end());
    AnsiString line;
    for (char c : text)
      if (c != '\r' && c != '\n') line += c;
    o->Internal.Envelopes.AddrFont = line;
  }
  return doc;
}

print::TEnvelopeFeed EnvelopeFeed() {
  print::TEnvelopeFeed feed;
  if (const TOptions* o = Options()) {
    // A stored method outside 0 to 5 is moved to the nearer end: 9 becomes 5 and -1 becomes 0.
    // Without options the feed keeps its default values.
    feed.Method = std::clamp<int>(o->Internal.Envelopes.FeedMethod, 0, 5);
    feed.FaceUp = o->Internal.Envelopes.FeedFace;
  }
  return feed;
}

void InstallEnvelopeStyles() { SetEnvelopeStyleLoader([] { return LoadEnvelopeStyleDocument(); }); }

AnsiString EnvelopeStyleText(TDoc& styles) {
  TMemory rtf;
  // A nonzero result means that saving failed and gives an empty text. With an empty AddrFont,
  // LoadEnvelopeStyleDocument goes to the template.
  if (SaveDocumentToMemory(styles, rtf, dfRtf) != 0) return {};
  AnsiString line;
  for (std::int32_t i = 0; i < rtf.Size(); ++i) {
    const char c = static_cast<char>(rtf.Data()[i]);
    if (c != '\r' && c != '\n') line += c;
  }
  return line;
}

void AddEnvelopes(TDoc& doc, const TEnvelopeJob& job, bool inNewDocument) {
  InstallEnvelopeStyles();
  bool first = true;
  for (const AnsiString& delivery : job.Deliveries) {
    TEnvelopeParams params;
    params.Delivery = delivery;
    const bool withReturn = !job.OmitReturn && !job.Return.empty();
    if (withReturn) params.Return = job.Return;
    // Bit 1 lets the first envelope take over the empty document, and bit 2 says that a return
    // address is given. Three deliveries with a return address in a new document get the flags 3,
    // 2 and 2.
    params.Flags = static_cast<std::uint8_t>((first && inNewDocument ? 1 : 0) | (withReturn ? 2 : 0));
    const std::int32_t before = doc.UndoIndex;
    doc.ExecuteOperation(ocEnvelope, &params);
    // The index is compared because an operation that recorded nothing would leave an older one on
    // top of the history, and that one would then be tied to its predecessor by mistake. The first
    // envelope is not tied, so undo stops there.
    if (!first && doc.UndoIndex > before)
      if (TOperation* last = doc.HistoryOperation(doc.UndoIndex)) last->UndoWithPrevious = 1;
    first = false;
  }
}

std::unique_ptr<TDoc> MakeEnvelopeDocument(const TEnvelopeJob& job) {
  // A new document with the address styles' sheet (Normal and the two styles).
  std::unique_ptr<TDoc> doc = LoadEnvelopeStyleDocument();
  // Without a style document the envelopes are still made, in a plain new document.
  if (doc == nullptr) doc = std::make_unique<TDoc>(true);
  doc->FileName = "Envelopes";
  doc->Caret = TDocPosition{doc->StoryEnd(stMain), 0, 0, 0};
  AddEnvelopes(*doc, job, true);
  view::ResetPages(*doc);
  view::CompletePagination(*doc);
  return doc;
}

print::TPrintResult PrintEnvelopes(const TEnvelopeJob& job, const print::TPrintRequest& request,
                                   platform::IPrinting& printing, print::IPrintJobHost& host) {
  if (job.Deliveries.empty()) return print::TPrintResult::Cancelled;
  std::unique_ptr<TDoc> doc = MakeEnvelopeDocument(job);
  print::TPrintRequest r = request;
  // The caller's request is copied, and the settings that choose or rearrange pages are reset,
  // since they were made for another document. The envelope feed then replaces that of the
  // request.
  r.Ranges.clear();
  r.Layout = 0;
  r.ActualPaper = 0;
  r.Booklets = false;
  r.TwoSided = false;
  r.Feed = EnvelopeFeed();
  return print::RunPrintJob(*doc, r, printing, host);
}
