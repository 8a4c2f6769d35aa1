// File > Envelopes: the Envelopes dialog run on the program's envelope options, its envelopes
// printed through the envelope print dialog and the print job, added to the active document
// (or a new one), previewed, and the address fonts edited.
#include "shell/ui/EnvelopeCommands.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "dialogs/AddressBookDialogs.h"
#include "dialogs/EnvelopeDialog.h"
#include "dialogs/FontDialog.h"
#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/Envelope.h"
#include "document/HeaderFooterEdit.h"
#include "document/Section.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "platform/Printing.h"
#include "platform/qt/QtCanvas.h"
#include "resources/CommandIds.h"
#include "shell/ClipLibraryServices.h"
#include "shell/CommandManager.h"
#include "shell/Envelopes.h"
#include "shell/PrintJob.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/PrintJobHost.h"
#include "view/Page.h"
#include "view/PaintPage.h"
#include "view/Pagination.h"

namespace {

TDoc* ActiveDoc() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher != nullptr ? dispatcher->GetActiveDoc() : nullptr;
}

// The pages of the document that show envelope lines around the caret (or the selection):
// first and last page index; false when there are none.
bool EnvelopePagesAtCaret(TDoc& doc, std::int32_t& first, std::int32_t& last) {
  if (doc.StoryOf(doc.Caret.Par) != stMain) return false;
  // Page numbers are read below, so the pagination has to be complete first.
  view::CompletePagination(doc);
  auto pageOf = [&](TDocPosition p) {
    // The position is taken by value, so locating it does not alter the caret or the selection. A
    // negative page number is raised to 0.
    view::LocatePosition(doc, p, false);
    return std::max(0, p.Page);
  };
  std::int32_t from = pageOf(doc.Caret), to = from;
  if (doc.HasSelection() && doc.Selection.Count() == 1) {
    from = pageOf(doc.Selection.First().Start);
    to = pageOf(doc.Selection.First().End);
  }
  bool found = false;
  for (std::int32_t page = from; page <= to && page < view::PageCount(doc); ++page) {
    TSection* section = view::PageAt(doc, page)->GetSection();
    if (section == nullptr) continue;
    // The search covers the whole section that the page belongs to, not just the paragraphs on
    // that page. Once one is found, the inner loop no longer runs.
    for (std::int32_t par = section->FirstPar; par <= section->LastPar && !found; ++par)
      found = IsEnvelopeParagraph(doc, par);
  }
  // The bounds are also set when nothing was found, so callers must go by the return value.
  // Outside the main story they are left untouched.
  first = from;
  last = to;
  return found;
}

QImage FirstPageImage(TDoc& doc) {
  // A document without pages gives a null image, and this check also keeps Pages(doc)[0] within
  // bounds.
  if (view::PageCount(doc) == 0) return {};
  const TPageSetup& ps = doc.Sections.front()->PageSetup;
  const int w = doc.TwipsToPixelsX(ps.PageWidth), h = doc.TwipsToPixelsY(ps.PageHeight);
  platform::TQtCanvas canvas(w, h);
  view::DrawPage(*view::Pages(doc)[0], canvas, 0, NotSet, 0);
  return canvas.Image();
}

void EditAddressFont(TEnvelopeOptions& options, int style) {
  std::unique_ptr<TDoc> styles = LoadEnvelopeStyleDocument();
  if (styles == nullptr || styles->Styles == nullptr) return;
  const std::int32_t index = styles->Styles->IndexOfBuiltIn(style);
  if (index < 0) return;
  // The dialog works on a copy, which is written back only when it is confirmed, so cancelling
  // leaves the style alone.
  TCharFormat format = (*styles->Styles)[index].CharFormat;
  if (!RunFontDialog(GetMainForm(), format, 1, 9000)) return;
  (*styles->Styles)[index].CharFormat = format;
  const AnsiString text = EnvelopeStyleText(*styles);
  // An empty result keeps the font text already stored in the options.
  if (!text.empty()) options.AddrFont = text;
}

}  // namespace

TEnvelopeCommandHooks& EnvelopeCommandHooks() {
  // One shared object for the whole program. ShowEnvelopesDialog uses a hook that is set in place
  // of the corresponding dialog.
  static TEnvelopeCommandHooks hooks;
  return hooks;
}

void ShowEnvelopesDialog() {
  TOptions* o = Options();
  TEnvelopeOptions local;
  // The dialog edits the program's options directly through this reference. Without options it
  // works on the local set, whose changes are lost on return.
  TEnvelopeOptions& options = o != nullptr ? o->Internal.Envelopes : local;
  platform::IPrinting& printing = platform::PrintingSlot.Get();

  // "Print envelope(s) selected in the document" applies when the caret's page (or the
  // selection) shows envelope lines; with envelope pages at the end, the caret goes there.
  TDoc* doc = ActiveDoc();
  std::int32_t firstPage = 0, lastPage = 0;
  bool selected = doc != nullptr && EnvelopePagesAtCaret(*doc, firstPage, lastPage);
  if (doc != nullptr && !selected && !doc->HasSelection() && doc->StoryOf(doc->Caret.Par) == stMain &&
      CountEnvelopePages(*doc) > 0) {
    const std::int32_t end = doc->StoryEnd(stMain);
    // StoryEnd gives a paragraph index, and the caret goes before that paragraph's last character:
    // offset 11 for 12 characters, 0 for an empty one. This happens only without a selection, so
    // none is lost.
    doc->SetCaret(end, std::max(0, doc->Par(end)->CharCount() - 1), 0, 0);
    selected = EnvelopePagesAtCaret(*doc, firstPage, lastPage);
  }

  TEnvelopeForm form(GetMainForm(), options, selected);
  const TEnvelopeCommandHooks& hooks = EnvelopeCommandHooks();
  auto chooseFile = [&](std::string& name) {
    if (hooks.ChoosePdfFile) return hooks.ChoosePdfFile(name);
    const QString file = QFileDialog::getSaveFileName(&form, QStringLiteral("Print to File"), QString::fromStdString(name),
                                                      QStringLiteral("PDF files (*.pdf)"));
    name = file.toStdString();
    return !file.isEmpty();
  };
  form.OnPrint = [&](const TEnvelopeJob& job) {
    print::TPrintRequest request;
    // False tells the wrapper installed further down that nothing was printed, so no address is
    // remembered.
    if (!ExecutePrintEnvelopesDialog(request, printing, chooseFile)) return false;
    TPrintJobHost host(GetMainForm());
    PrintEnvelopes(job, request, printing, host);
    return true;
  };
  form.OnPrintSelected = [&] {
    if (doc == nullptr) return;
    print::TPrintRequest request;
    if (!ExecutePrintEnvelopesDialog(request, printing, chooseFile)) return;
    // Replaces the page range in the request with the pages found before the dialog opened,
    // counted from 0.
    request.Ranges = {{firstPage, lastPage}};
    request.Feed = EnvelopeFeed();
    TPrintJobHost host(GetMainForm());
    print::RunPrintJob(*doc, request, printing, host);
  };
  form.OnAddToDocument = [&](const TEnvelopeJob& job) {
    // The active document is fetched again here instead of using doc, because the command below
    // may create a new one. That can also fail, hence the second null test.
    TDoc* target = ActiveDoc();
    if (target == nullptr) {
      CommandManager().Execute(cmNewDocument);
      target = ActiveDoc();
    }
    if (target == nullptr) return;
    // Header or footer editing is ended first, because the caret is about to move into the main
    // text.
    if (target->EditedHeaderFooter != nullptr) ToggleHeaderFooterEditing(*target, nullptr, 0, nullptr);
    const std::int32_t end = target->StoryEnd(stMain);
    target->SetCaret(end, std::max(0, target->Par(end)->CharCount() - 1), 0, 0);
    AddEnvelopes(*target, job, false);
  };
  form.OnPreview = [&](const TEnvelopeJob& job) {
    // The preview document lives only for this call. A job with several envelopes still shows just
    // the first page.
    std::unique_ptr<TDoc> preview = MakeEnvelopeDocument(job);
    QDialog window(&form);
    window.setWindowTitle(QStringLiteral("Envelope Preview"));
    auto* layout = new QVBoxLayout(&window);
    auto* picture = new QLabel(&window);
    picture->setObjectName(QStringLiteral("PreviewPicture"));
    picture->setPixmap(QPixmap::fromImage(FirstPageImage(*preview)));
    layout->addWidget(picture);
    window.exec();
  };
  form.OnEditFont = [&](int style) { EditAddressFont(options, style); };
  // The address buttons choose from the address books (made first when there are none).
  form.OnChooseAddress = hooks.ChooseAddress ? hooks.ChooseAddress : [&](bool, AnsiString& address) {
    if (!EnsureAddressBooks(&form)) return false;
    TEnvAddressList chosen;
    if (!ChooseAddresses(&form, {}, chosen, false, options)) return false;
    // Relies on a successful choice leaving at least one entry in the list, since front() on an
    // empty list is undefined.
    address = chosen.front().Address;
    return true;
  };
  form.OnChooseAddresses = hooks.ChooseAddresses ? hooks.ChooseAddresses : [&](TEnvAddressList& list) {
    if (!EnsureAddressBooks(&form)) return false;
    return ChooseAddresses(&form, {}, list, true, options);
  };
  // These two outlive the handlers and carry the last printed or added job past the end of the
  // dialog. Previewing, or printing the selected envelopes, does not change them.
  bool single = false;
  AnsiString delivery;
  // The handler is copied before OnPrint is replaced. The wrapper calls this copy; calling
  // form.OnPrint instead would make it call itself without end.
  const auto print = form.OnPrint;
  form.OnPrint = [&](const TEnvelopeJob& job) {
    if (!print(job)) return false;
    single = form.AddresseeRadBtn1->isChecked();
    // A job without deliveries gives an empty address, which prevents the offer to save after the
    // dialog closes.
    delivery = job.Deliveries.empty() ? AnsiString() : job.Deliveries.front();
    return true;
  };
  const auto add = form.OnAddToDocument;
  form.OnAddToDocument = [&](const TEnvelopeJob& job) {
    add(job);
    single = form.AddresseeRadBtn1->isChecked();
    delivery = job.Deliveries.empty() ? AnsiString() : job.Deliveries.front();
  };
  form.exec();
  // An address used for one envelope may go into a book.
  if (single && !delivery.empty()) OfferToSaveAddress(GetMainForm(), TrimEnvelopeAddress(delivery, true));
}

namespace {

class TAddressBookDialogServices : public IAddressBookServices {
 public:
  bool CanUseAddressBooks() override { return EnsureAddressBooks(GetMainForm()); }
  bool ChooseAddresses(std::vector<AnsiString>& addresses) override {
    TOptions* o = Options();
    TEnvelopeOptions local;
    TEnvAddressList list;
    // The leading :: is needed because the member function of the same name hides the global one.
    if (!::ChooseAddresses(GetMainForm(), {}, list, true, o != nullptr ? o->Internal.Envelopes : local)) return false;
    // The caller's list is replaced only after a confirmed choice; on cancel it keeps its
    // contents.
    addresses.clear();
    for (const TEnvAddress& a : list) addresses.push_back(a.Address);
    return true;
  }
  void ShowAddressBooks() override { ShowAddressBookManager(GetMainForm()); }
};

}  // namespace

IAddressBookServices& AddressBookDialogServices() {
  // Created on the first call and kept until the program ends, so the returned reference can be
  // stored.
  static TAddressBookDialogServices services;
  return services;
}
