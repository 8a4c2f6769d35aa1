/*
 * Keeps the open documents and carries out opening, creating, closing and template loading for
 * them. OpenFile sorts a name into project, picture or document; the picture and document paths
 * and NewDoc build a TDoc held by a local owner and hand it to AddToDocs, which stores it in docs_
 * and shows its window. CloseDoc takes it out again and frees it, except for the Zivire Reza
 * document, which normally goes back to the host. Dialogs, windows and captions are reached
 * through DocDispatcherHost, while two nested classes offer the dispatcher to the document model
 * and the loader through service slots. The Flags bits tell these parts which operation is under
 * way, and TDispatcherFlagScope limits such a bit to one block.
 */
#include "docmanager/DocDisp.h"

#include "docmanager/DocProject.h"

#include <algorithm>
#include <exception>

#include "docfiles/DocSave.h"
#include "docmanager/DesktopRecent.h"
#include "docfiles/SaveCommands.h"
#include "document/DocView.h"
#include "docmanager/InsertFile.h"
#include "document/Pictures.h"
#include "document/ShellServices.h"
#include "document/StyleBodies.h"
#include "foundation/Colors.h"
#include "foundation/Constant.h"
#include "foundation/DataFolders.h"
#include "foundation/DocumentFolders.h"
#include "foundation/FileAssoc.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/HandOver.h"
#include "foundation/Memory.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Resources.h"
#include "foundation/StrUtils.h"
#include "resources/CommandIds.h"
#include "resources/ProgramResources.h"

namespace {

// Set by the constructor and cleared by the destructor; it does not own the dispatcher. The free
// function GetActiveDoc answers null while it is unset.
TDocDispatcher* TheDispatcher = nullptr;

constexpr const char* LimitMessage =
    "In order to spare your system resources and to ensure that editing in Quorvell remains "
    "fluid, no more than %s documents can be opened together. Please close some of the "
    "presently opened documents before opening or creating any new document.";
constexpr const char* CannotOpenFileMessage = "Cannot open file \"%s\".";
constexpr const char* DefaultTemplateQuestion =
    "%s\r\rThis change will affect all new documents created from the \"%s\" template.";
constexpr const char* NormalTemplateName = "Normal.rtf";
constexpr const char* PlainTemplateName = "Plain.rtf";
// The key under which OpenDoc looks up the editing times of the Zivire Reza, in place of a file
// name.
constexpr const char* ClippyBankTimesName = "Zivire Reza";

// A negative size means there is no such file, so an empty file of 0 bytes still counts as
// existing.
bool FileExistsByName(const AnsiString& name) { return GetFileSizeByName(name) >= 0; }

// A name a file from outside can have: no control character (NUL, line breaks, ...). Such a
// name would not survive the settings (the recent lists are stored line by line).
bool IsAcceptableFileName(const AnsiString& name) {
  // The cast matters: where char is signed, the bytes of a UTF-8 letter are negative and would
  // fall below 32, refusing names with accents.
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 32; });
}

// The extension of the file's last part in lower case, without its dot; empty when none.
AnsiString LowerExtension(const AnsiString& fileName) {
  const AnsiString ext = fileName.substr(RemoveFileExt(fileName).size());
  return ext.empty() ? ext : NormalizeExtension(ext).substr(1);
}

bool IsAbsolutePath(const AnsiString& name) { return !name.empty() && name[0] == '/'; }

// The name is not in its absolute, folded form yet.
bool NeedsFolding(const AnsiString& name) {
  // A relative or empty name counts as unfolded. FindDoc uses this test to expand an open
  // document's name only when it has to: "/a/../Report.rtf" needs it, "/a/Report.rtf" does not.
  if (!IsAbsolutePath(name)) return true;
  if (name.find("//") != AnsiString::npos || name.find("/./") != AnsiString::npos ||
      name.find("/../") != AnsiString::npos)
    return true;
  return name.ends_with("/.") || name.ends_with("/..");
}

// Gives a reference into the options holder, so a change made through the list getters below lands
// directly in the settings. The assertion guards the indexing against a holder whose lists were
// not set up.
TFileList& HolderList(TRecentListIndex index) {
  std::vector<TFileList>& lists = OptionsHolder().RecentLists;
  QV_ASSERT(lists.size() == RecentListCount);
  return lists[index];
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Plain answers that say something

bool IDocDispatcherHost::InsertPictureFile(TDoc& doc, const AnsiString& fileName) {
  return InsertPictureFileAtSelection(doc, fileName);
}

// The leading colons choose the free function; without them the name would mean this method. Its
// result is dropped, so a desktop list that cannot be written does not stop a document from
// opening.
void IDocDispatcherHost::AnnounceRecentFile(const AnsiString& fileName) {
  ::AnnounceRecentFile(fileName, DesktopRecentFilesPath());
}

// ---------------------------------------------------------------------------------------------
// File names, templates and filters

AnsiString ExpandDocFileName(const AnsiString& fileName) {
  // An empty name is passed back unexpanded, which lets FindDoc and OpenDoc still recognise it as
  // empty afterwards.
  return fileName.empty() ? fileName : ExpandToLongPath(fileName);
}

AnsiString GetDefaultTemplateName(TDocFormat format) {
  const TOptions* o = Options();
  // Without options the answer is a bare file name, which GetTemplateDoc looks up in the templates
  // folder.
  if (o == nullptr) return NormalTemplateName;
  const TDefDocTemplates& t = o->General.DefDocTemplates;
  switch (format) {
    case dfWordDoc: return t.Template_DOC;
    case dfWordDocx: return t.Template_DOCX;
    case dfEncrypted: return t.Template_COD;
    case dfPlainText: return t.Template_TXT;
    default: return t.Template_RTF;
  }
}

AnsiString BuildOpenFilter() {
  AnsiString filter;
  // The format filters come first and in the order of the array, because OpenFilterIndexToFormat
  // turns a position in this list back into a format.
  for (const char* f : DocFormatFilters) filter += AnsiString(f) + "|";
  filter += "All Document Types|*.rtf;*.doc;*.docx;*.dot;*.odt;*.cod;*.wri;*.txt|All Files (*.*)|*.*";
  return filter;
}

AnsiString BuildSaveFilter() {
  AnsiString filter;
  // Formats that cannot be saved are skipped, so after the first one skipped a position in this
  // filter no longer equals the format's number plus one.
  for (TDocFormat f = dfRtf; f <= dfPlainText; ++f)
    if (CanSaveFormat(f)) filter += AnsiString(DocFormatFilters[static_cast<std::size_t>(f)]) + "|";
  // Drops the separator left after the last entry.
  if (!filter.empty()) filter.pop_back();
  return filter;
}

TDocFormat OpenFilterIndexToFormat(int filterIndex) {
  // Filter positions count from 1 and formats from 0: position 1 gives format 0 and position 7
  // gives 6. The remaining positions, such as "All Files", leave the format to be detected.
  return filterIndex >= 1 && filterIndex <= 7 ? filterIndex - 1 : dfDetect;
}

// ---------------------------------------------------------------------------------------------
// The services the dispatcher registers

namespace {

// The view options of the document's mode (the preview has a set of its own) become current.
void ApplyViewModeSetOf(const TDoc& doc) {
  TOptionsHolder& holder = OptionsHolder();
  holder.ApplyViewModeSet(doc.PreviewMode != 0 ? holder.PreviewViewSet : holder.NormalViewSet);
}

}  // namespace

// Answers the document model's questions by passing them to the dispatcher. The dispatcher owns
// this object and registers it in its constructor, so the reference stays valid as long as the
// slot holds it.
class TDocDispatcher::TModelServices : public IDocManagerServices {
 public:
  explicit TModelServices(TDocDispatcher& d) : d_(d) {}
  void BeginDocChange(TDoc* doc) override { d_.BeginDocChange(doc); }
  void EndDocChange() override { d_.EndDocChange(); }
  bool IsDocOpen(const AnsiString& fileName) override { return d_.IsDocOpen(fileName); }
  bool IsInTemplatesFolder(const AnsiString& fileName) override { return d_.IsInTemplatesFolder(fileName); }
  AnsiString InitialDocumentFolder() override { return GetInitialDocumentFolder(); }
  TDoc* GetActiveDoc() override { return d_.GetActiveDoc(); }
  void DocDestroyed(TDoc* doc) override {
    // A document freed behind the dispatcher's back (it closes its own through CloseDoc)
    // leaves the list without being freed a second time.
    if (std::unique_ptr<TDoc> gone = d_.TakeFromDocs(doc)) (void)gone.release();
    // The pointers kept beside the list do not own their documents, so each one naming this
    // document is cleared here; left alone, it would point at freed memory.
    if (d_.active_ == doc) d_.active_ = nullptr;
    if (d_.ChangingDoc == doc) d_.ChangingDoc = nullptr;
    for (TDoc** p : {&d_.SideBySideA, &d_.SideBySideB, &d_.PendingSideBySideA, &d_.PendingSideBySideB})
      if (*p == doc) *p = nullptr;
  }
  bool IsDispatcherDoc(TDoc* doc) override { return d_.IsOpenDoc(doc); }
  // Gives the other document of the pair that should scroll along, or null for a document outside
  // the pair or when synchronous scrolling is off.
  TDoc* SyncScrollPartner(TDoc* doc) override {
    const TOptions* o = Options();
    // Not while side by side ends (each document takes its own zoom back).
    if (!d_.SideBySideActive || (d_.Flags & ddfSideBySide) == 0 || doc == nullptr || o == nullptr || !o->Internal.SideBySide_SyncScroll) return nullptr;
    return doc == d_.SideBySideA ? d_.SideBySideB : doc == d_.SideBySideB ? d_.SideBySideA : nullptr;
  }
  // Painting and the preview switch: the document's set, the command target left as it is.
  void ApplyViewOptions(TDoc* doc) override {
    if (doc != nullptr) ApplyViewModeSetOf(*doc);
  }
  TDoc* FindDoc(const AnsiString& fileName, bool expand) override { return d_.FindDoc(fileName, expand); }
  void ActivateDocWindow(TDoc* doc) override {
    if (doc != nullptr) doc->ActivateWindow();
  }
  void OpenFile(const AnsiString& fileName) override { d_.OpenFile(fileName); }
  bool HasDocumentExtension(const AnsiString& fileName) override {
    const AnsiString ext = LowerExtension(fileName);
    // A name without an extension never matches, whatever FormatExtension gives for a format.
    for (TDocFormat f = dfRtf; f <= dfPlainText; ++f)
      if (!ext.empty() && ext == FormatExtension(f)) return true;
    return false;
  }
  std::uint8_t GetPictureType(const AnsiString& fileName) override { return PictureTypeOfExtension(fileName); }
  bool IsWebFile(const AnsiString& fileName) override {
    static const char* const web[] = {"htm", "html", "shtml", "xml", "cgi", "pl",  "php", "asp",
                                      "wav", "midi", "wmv",   "avi", "mp3", "mpg", "mpeg"};
    // The list is in lower case, so the extension is lowered first: "Page.HTML" is found as
    // "html". A name without an extension matches no entry.
    const AnsiString ext = LowerExtension(fileName);
    return std::any_of(std::begin(web), std::end(web), [&](const char* e) { return ext == e; });
  }
  void RelayoutDocs() override { d_.RelayoutDocs(); }

 private:
  TDocDispatcher& d_;
};

// Serves the loader and the style bodies with one object, which the constructor registers in two
// slots.
class TDocDispatcher::TLoadServices : public ILoadServices, public IStyleSeams {
 public:
  explicit TLoadServices(TDocDispatcher& d) : d_(d) {}
  // The style bodies import Header, Footer and note styles from the default template.
  TDoc* DefaultTemplateDoc(TDoc& doc, bool& owned) override {
    // TemplateDocument reports whether the dispatcher holds the document, while the caller here
    // wants to know whether it must free it, so the answer is turned round. A hidden template
    // gives open = false and owned = true.
    bool open = true;
    TDoc* templ = TemplateDocument(static_cast<TDocFormat>(doc.Format), open);
    owned = !open;
    return templ;
  }
  std::uint16_t DispatcherFlags() override { return d_.Flags; }
  // Loading shows its progress in the main window's status bar.
  bool ProgressSuppressed() override { return DocDispatcherHost().LoadProgressSuppressed(); }
  void BeginProgress(const AnsiString& text, std::int64_t range) override {
    DocDispatcherHost().BeginLoadProgress(text, range);
  }
  void StepProgress(std::int64_t position) override { DocDispatcherHost().StepLoadProgress(position); }
  void EndProgress(bool full) override { DocDispatcherHost().EndLoadProgress(full); }
  TDoc* TemplateDocument(TDocFormat format, bool& ownedByDispatcher) override {
    // Stays true when null is returned, so the caller has nothing to free.
    ownedByDispatcher = true;
    // A template being loaded takes no template of its own (a plain-text template would
    // otherwise ask for itself).
    if ((d_.Flags & ddfLoadingTemplate) != 0) return nullptr;
    TDoc* doc = d_.GetTemplateDoc(GetDefaultTemplateName(format));
    // GetTemplateDoc returns either an open document, which docs_ keeps, or a fresh one that
    // belongs to the caller. Only the list can tell the two apart.
    ownedByDispatcher = doc == nullptr || d_.IsOpenDoc(doc);
    return doc;
  }

 private:
  TDocDispatcher& d_;
};

// ---------------------------------------------------------------------------------------------
// Creation and destruction

TDocDispatcher* GetDocDispatcher() { return TheDispatcher; }

void TDocDispatcher::MoveDoc(std::int32_t from, std::int32_t to) {
  const auto count = static_cast<std::int32_t>(docs_.size());
  // Both positions must exist before the move. The target is the final position, counted after the
  // removal: moving 0 to 2 in A, B, C gives B, C, A.
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
  auto moved = std::move(docs_[static_cast<std::size_t>(from)]);
  docs_.erase(docs_.begin() + from);
  docs_.insert(docs_.begin() + to, std::move(moved));
}

TDoc* GetActiveDoc() { return TheDispatcher != nullptr ? TheDispatcher->GetActiveDoc() : nullptr; }

TDocDispatcher::TDocDispatcher()
    : modelServices_(std::make_unique<TModelServices>(*this)),
      loadServices_(std::make_unique<TLoadServices>(*this)) {
  // Only one dispatcher may exist at a time, as the free functions and the service slots refer to
  // a single one.
  QV_ASSERT(TheDispatcher == nullptr);
  TheDispatcher = this;
  resources::RegisterProgramResources();  // the built-in templates
  modelScope_ = std::make_unique<platform::TScopedService<IDocManagerServices>>(DocManagerServicesSlot,
                                                                                *modelServices_);
  loadScope_ = std::make_unique<platform::TScopedService<ILoadServices>>(LoadServicesSlot, *loadServices_);
  styleScope_ = std::make_unique<platform::TScopedService<IStyleSeams>>(StyleSeamsSlot, *loadServices_);
}

TDocDispatcher::~TDocDispatcher() {
  // Runs from the last document to the first, since CloseDoc removes the entry it closes and the
  // lower positions stay valid. An exception is swallowed so that the others are still closed and
  // none leaves the destructor.
  for (std::int32_t i = DocCount(); i-- > 0;) {
    try {
      CloseDoc(Doc(i), true);
    } catch (...) {
    }
  }
  docs_.clear();
  // The services are withdrawn only after the documents are gone, because closing a document can
  // still call them, and in the reverse of the order in which they were registered.
  styleScope_.reset();
  loadScope_.reset();
  modelScope_.reset();
  if (TheDispatcher == this) TheDispatcher = nullptr;
}

ILoadServices& TDocDispatcher::LoadServicesOfDispatcher() { return *loadServices_; }

// Compares addresses only and never looks into the document, so it may be asked about a pointer
// whose document has already been freed.
bool TDocDispatcher::IsOpenDoc(const TDoc* doc) const {
  return doc != nullptr &&
         std::any_of(docs_.begin(), docs_.end(), [doc](const std::unique_ptr<TDoc>& d) { return d.get() == doc; });
}

TFileList& TDocDispatcher::RecentDocFiles() { return HolderList(rlRecentDocs); }
TFileList& TDocDispatcher::OpenDocFolders() { return HolderList(rlOpenDocFiles); }
TFileList& TDocDispatcher::SaveDocFolders() { return HolderList(rlSaveDocAsFiles); }
TFileList& TDocDispatcher::InsertDocFiles() { return HolderList(rlInsertDocFiles); }
TFileList& TDocDispatcher::PictureFolders() { return HolderList(rlInsertPictureFolders); }
TFileList& TDocDispatcher::PictureFiles() { return HolderList(rlInsertPictureFiles); }
TWritingDataList& TDocDispatcher::EditingTimes() { return OptionsHolder().WritingData; }
TEbookMetaList& TDocDispatcher::EbookMetadata() { return OptionsHolder().EbookMeta; }

// ---------------------------------------------------------------------------------------------
// Finding documents

TDoc* TDocDispatcher::FindDoc(const AnsiString& fileName, bool expand) const {
  AnsiString name = fileName;
  if (expand) {
    name = ExpandDocFileName(name);
    MapPathToProgramDrive(name);
  }
  if (name.empty()) return nullptr;
  // Both sides in their absolute, folded form: "a/../Report.rtf" is "Report.rtf", while
  // "report.rtf" is another file.
  const AnsiString wanted = ExpandDocFileName(name);
  // Searches from the newest document back, so if two carry the same name the later one in the
  // list is found.
  for (std::size_t i = docs_.size(); i-- > 0;) {
    TDoc* doc = docs_[i].get();
    const AnsiString& own = doc->FileName;
    if (own == wanted || (NeedsFolding(own) && ExpandDocFileName(own) == wanted)) return doc;
  }
  return nullptr;
}

// Tells the user itself when the limit is reached; callers just give up without a message of their
// own.
bool TDocDispatcher::CanOpenMoreDocs() const {
  if (DocCount() < MaxOpenDocs) return true;
  ShowInformation(FormatMessageText(LimitMessage, {std::to_string(MaxOpenDocs)}));
  return false;
}

// ---------------------------------------------------------------------------------------------
// Opening

bool TDocDispatcher::OpenFile(const AnsiString& fileName) {
  // A project is not itself a document, so the limit is not applied to it here and the host opens
  // it. The project test also comes before the picture test.
  const bool project = IsProjectFile(fileName);
  if (!project && !CanOpenMoreDocs()) return false;
  AnsiString name = fileName;
  MapPathToProgramDrive(name);
  if (!project && PictureTypeOfExtension(name) != pftNone) return OpenPictureFile(name);
  if (project) return DocDispatcherHost().OpenProject(name);
  // Documents opened again as part of a reopening are kept out of the recent lists.
  return OpenDoc(name, dfDetect, (Flags & ddfReopening) != 0 ? odfNotRecent : 0);
}

bool TDocDispatcher::OpenPictureFile(const AnsiString& fileName) {
  IDocDispatcherHost& host = DocDispatcherHost();
  // Noted before the new document appears, because AddToDocs maximises a window only when no
  // document was active before it.
  TDoc* previous = active_;
  std::unique_ptr<TDoc> doc = CreateDocWithWindow();
  doc->InitAsNewDocument();
  doc->Format = dfRtf;
  AnsiString untitled;
  doc->MakeUntitledFileName(untitled);
  doc->FileName = untitled;
  if (!IsAcceptableFileName(fileName)) {
    ShowError(FormatMessageText(CannotOpenFileMessage, {fileName}));
    return false;
  }
  if (!host.InsertPictureFile(*doc, fileName)) return false;  // it has told the user
  // Inserting the picture counts as a change. Clearing the history and the modified mark makes the
  // document start out clean, so the insertion cannot be undone.
  doc->ClearUndoHistory();
  doc->SavedMarker = -1;
  doc->SetModified(false);
  TDoc* d = doc.get();
  // From here docs_ owns the document and d is only a pointer to it. The two alignment commands
  // run after this, on a document that is in the list and has its window.
  AddToDocs(std::move(doc), previous);
  host.ExecuteCommand(*d, cmCenteredAlign);
  host.ExecuteCommand(*d, cmCenterDocumentHorizontally);
  // Named after the picture, in the document's own folder with the document's extension,
  // unless an open document has that name already.
  const AnsiString named = ExtractFilePath(d->FileName) + RemoveFileExt(ExtractFileName(fileName)) + "." +
                           d->DefaultExtension();
  if (FindDoc(named, false) == nullptr) d->FileName = named;
  host.RefreshCaptions();
  host.RequestDocBarRebuild();
  ShellServices().RequestUIUpdate();
  ++OpenCount;
  return true;
}

std::unique_ptr<TDoc> TDocDispatcher::CreateDocWithWindow() {
  // Ordinary documents are made with false here, while GetTemplateDoc makes its hidden templates
  // with true.
  auto doc = std::make_unique<TDoc>(false);
  if (const TOptions* o = Options()) {
    doc->ViewMode = o->ViewMode;
    doc->SavedViewMode = o->ViewMode;
  }
  return doc;
}

void TDocDispatcher::RecordRecent(const AnsiString& fileName) {
  RecentDocFiles().AddRecent(fileName);
  DocDispatcherHost().AnnounceRecentFile(fileName);
  AnsiString folder = ExtractFilePath(fileName);
  // The folder is stored without its final slash, "/home/a/" as "/home/a", but the root "/" is
  // kept, as it would otherwise become empty.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  OpenDocFolders().AddRecent(folder);
}

void TDocDispatcher::AddToDocs(std::unique_ptr<TDoc> doc, TDoc* previouslyActive) {
  IDocDispatcherHost& host = DocDispatcherHost();
  // The plain pointer has to be taken before the move, which leaves doc empty.
  TDoc* d = doc.get();
  docs_.push_back(std::move(doc));
  // The Zivire Reza never opens maximised.
  const bool bank = d->Flag(dsClippyBank);
  host.RefreshCaptions();
  if (host.IsDocBarShown())
    host.AddDocButton(*d, ExtractFileName(d->FileName), d->FileName);
  else
    host.RequestDocBarRebuild();
  const TOptions* o = Options();
  // Only the first window is maximised, meaning one opened while no document was active. CloseDoc
  // stores the wish in the options when the last document closes.
  const bool maximise = o != nullptr && o->Maximize && previouslyActive == nullptr && !bank;
  host.ShowDocWindow(*d, maximise);
}

bool TDocDispatcher::OpenDoc(const AnsiString& fileName, TDocFormat format, std::uint8_t flags) {
  IDocDispatcherHost& host = DocDispatcherHost();
  // The marker stands for the Zivire Reza and is no file name, so it skips expansion, the search
  // among open documents and the name check.
  const bool clippyBank = fileName == ClippyBankMarker;
  TDoc* previous = active_;
  AnsiString name = clippyBank ? fileName : ExpandDocFileName(fileName);

  if (!clippyBank) {
    if (TDoc* open = FindDoc(name, true)) {
      open->ActivateWindow();
      // During start-up no question is asked and the answer stays no: the open document is just
      // brought to the front. False is returned then too, as nothing new was opened.
      bool revert = false;
      if ((Flags & ddfStartUp) == 0) {
        const AnsiString text = FormatMessageText(OptionalMessages[1].Text, {name, name});
        revert = ShowOptionalMessage(text, mkConfirmation, 1) == mrYes;
      }
      if (!revert) {
        if ((flags & odfNotRecent) == 0) RecordRecent(name);
        host.RefreshCaptions();
        return false;
      }
      // The open copy is closed first, so that the file is loaded afresh and its place counts as
      // free in the limit check below. If closing throws, the opening still goes on.
      try {
        CloseDoc(open, true);
      } catch (...) {
      }
      // Read again because closing may have changed the active document, and the old pointer could
      // name the one just freed.
      previous = active_;
    }
  }

  // Restoring a safe copy is not held to the limit, so unsaved work is not refused for want of a
  // free place.
  if ((flags & odfRestoreSafeCopy) == 0 && !clippyBank && !CanOpenMoreDocs()) return false;

  // Names from outside never hold a NUL or a line break: refused as the loader refuses a file
  // it cannot open, so that such a name never reaches the recent lists and the settings.
  if (!clippyBank && (name.empty() || !IsAcceptableFileName(name))) {
    ShowError(FormatMessageText(CannotOpenFileMessage, {name}));
    return false;
  }

  std::unique_ptr<TDoc> owned;
  TDoc* doc = nullptr;
  if (clippyBank) {
    doc = host.ClippyBankDocument();
    if (doc == nullptr) return false;
    doc->CreateOwnWindow();
  } else {
    owned = CreateDocWithWindow();
    doc = owned.get();
    if ((flags & odfRestoreSafeCopy) != 0) doc->SetFlag(dsRestoredSafeCopy, true);

    bool loaded = false;
    doc->SetFlag(dsBeingOpened, true);  // until the end of the opening
    {
      // The flag is set only while the file loads; it is taken back at the end of this block, on
      // failure as well.
      TDispatcherFlagScope loading(Flags, ddfOpeningDoc);
      TDocOpeningOptions options;
      options.Source = dsFile;
      options.Format = format;
      options.FileName = name;
      options.WholeDocument = true;
      if ((flags & odfRestoreSafeCopy) != 0) {
        options.RestoringSafeCopy = true;
        options.TrustedSource = true;
      }
      // A file on disk wins over the built-in template of the same name, so a changed Normal.rtf
      // is the one opened. A missing file that is no built-in template goes to Load, which reports
      // it.
      if (FileExistsByName(name) || !IsBuiltInTemplate(name))
        loaded = doc->Load(options);
      else
        loaded = LoadBuiltInTemplate(name, options, *doc);
    }
    if (!loaded) return false;  // the loader has told the user; the document goes with owned
  }

  const AnsiString timesName = clippyBank ? AnsiString(ClippyBankTimesName) : doc->FileName;
  if (const TEditingTimeRecord* times = EditingTimes().Find(timesName)) {
    // Seconds become milliseconds, 90 giving 90000. The value is widened first, since 3000000
    // seconds would already exceed 32 bits after the multiplication.
    doc->EditingTime = static_cast<std::int64_t>(times->EditingSeconds) * 1000;
    doc->TypingCount = times->TypingCount;
  }

  if ((flags & (odfRestoreSafeCopy | odfNotRecent)) == 0 && !clippyBank) RecordRecent(doc->FileName);

  const TOptions* o = Options();
  const bool isBank = doc->Flag(dsClippyBank);
  if (isBank && o != nullptr && o->Maximize) host.RestoreWindowState(*doc);

  if ((flags & odfRestoreSafeCopy) != 0 && isBank && owned) {
    if (TDoc* old = host.ClippyBankDocument()) doc->FileName = old->FileName;
    TDoc* bank = owned.release();
    if (!host.ReplaceClippyBankDocument(*bank)) delete bank;
  } else {
    if (owned) {
      AddToDocs(std::move(owned), previous);
    } else if (!IsOpenDoc(doc)) {
      // The Zivire Reza is shown again. The list holds it like any document, but CloseDoc
      // hands it back to the bank instead of freeing it.
      AddToDocs(std::unique_ptr<TDoc>(doc), previous);
    }

    // The untouched start-up document gives way to the first real one.
    if (OpenCount == 1 && o != nullptr && o->General.NewDocAtStartUp && !clippyBank && DocCount() > 1) {
      TDoc* first = Doc(0);
      if (first != doc && first->Flag(dsUntitled) && first->UndoHistory.empty()) {
        try {
          CloseDoc(first, true);
        } catch (...) {
        }
      }
    }
  }

  ++OpenCount;
  if ((Flags & ddfReopening) == 0) host.SetStatusMode(0);
  doc->SetFlag(dsBeingOpened, false);
  host.ShowActiveDocButton();
  return true;
}

// ---------------------------------------------------------------------------------------------
// New documents

bool TDocDispatcher::FillFromTemplate(TDoc& doc, AnsiString templateName, TDocFormat format, bool fromTemplate) {
  // Without a chosen template the format decides which default template is used, and the name
  // passed in is ignored.
  if (!fromTemplate) templateName = GetDefaultTemplateName(format);
  TDoc* templ = GetTemplateDoc(templateName);
  if (templ == nullptr) return false;
  // Frees the template on every way out when it was loaded just for this; an open document used as
  // a template belongs to docs_ and is left alone.
  std::unique_ptr<TDoc> hiddenTemplate(IsOpenDoc(templ) ? nullptr : templ);

  if (!CopyThroughRtf(*templ, doc)) return false;

  if (!fromTemplate)
    doc.Format = format >= dfRtf && format <= dfPlainText ? format : dfRtf;
  else
    doc.Format = CanSaveFormat(templ->Format) ? templ->Format : dfRtf;
  AnsiString untitled;
  doc.MakeUntitledFileName(untitled);
  // Holds only when the template found bears exactly the name asked for, not when a built-in one
  // stepped in. The new document then takes over its extension: from "/t/Letter.docx" an untitled
  // name ends in "docx".
  if (fromTemplate && templ->FileName == templateName) {
    const AnsiString file = ExtractFileName(templateName);
    const std::size_t dot = file.rfind('.');
    if (dot != AnsiString::npos) untitled = ChangeFileExtension(untitled, file.substr(dot + 1));
  }
  doc.FileName = untitled;
  return true;
}

bool TDocDispatcher::NewDoc(const AnsiString& templateName, TDocFormat format, bool fromTemplate) {
  if (!CanOpenMoreDocs()) return false;
  IDocDispatcherHost& host = DocDispatcherHost();
  // Noted before the new document exists, for the decision on maximising in AddToDocs.
  TDoc* previous = active_;
  try {
    std::unique_ptr<TDoc> doc = CreateDocWithWindow();
    if (!FillFromTemplate(*doc, templateName, format, fromTemplate)) return false;
    if (doc->Format == dfEncrypted) {
      // No password, no document (the dialog answers as cancelled until it exists).
      AnsiString obscured;
      if (!SaveCommandServices().AskPasswordForSaving(*doc, obscured)) return false;
      doc->Password = obscured;
    }
    doc->InitAsNewDocument();
    TDoc* d = doc.get();
    AddToDocs(std::move(doc), previous);
    TDocRange main;
    d->GetMainTextRange(main);
    host.RefreshFields(*d, main);
    // Follows the refresh of the fields, which changes the text. Otherwise a new document could
    // start out modified, with an undo step the user never made.
    d->ClearUndoHistory();
    d->SavedMarker = -1;
    d->SetModified(false);
  } catch (...) {
    return false;  // the half-built document has gone with its owner
  }
  ++OpenCount;
  host.SetStatusMode(0);
  host.ShowActiveDocButton();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Closing

std::unique_ptr<TDoc> TDocDispatcher::TakeFromDocs(TDoc* doc) {
  // Gives the ownership to the caller, or null when the document is not in the list. The pointer
  // is moved out before the entry is erased, so erasing does not destroy the document.
  auto it = std::find_if(docs_.begin(), docs_.end(), [doc](const std::unique_ptr<TDoc>& d) { return d.get() == doc; });
  if (it == docs_.end()) return nullptr;
  std::unique_ptr<TDoc> owned = std::move(*it);
  docs_.erase(it);
  return owned;
}

// Takes the document out of the list, updates the host's menus and buttons, and only then frees
// it. The order matters because the host calls still use the document.
void TDocDispatcher::CloseDoc(TDoc* doc, bool freeWindowNow) {
  if (!IsOpenDoc(doc)) return;  // not one of ours (or closed already)
  IDocDispatcherHost& host = DocDispatcherHost();
  IShellServices& shell = ShellServices();
  const bool terminating = shell.IsTerminating();
  // The side by side view is ended while both documents are still in the list, before one of its
  // halves disappears.
  if ((Flags & ddfSideBySide) != 0 && (doc == SideBySideA || doc == SideBySideB)) SetSideBySide(nullptr, nullptr);

  // Only the last document leaves its window state behind for the next one. The preview is left
  // first, which puts the normal view settings back.
  if (!terminating && DocCount() == 1 && Doc(0) == doc && active_ == doc) {
    if (doc->PreviewMode != 0) doc->RestoreViewSettings();
    // The next document window opens the way the last one was (not the Zivire Reza's, which
    // is never maximised).
    TOptions* o = Options();
    if (o != nullptr && !doc->Flag(dsClippyBank)) o->Maximize = host.IsWindowMaximised(*doc);
  }

  // Out of the list before it is destroyed, so a call to DocDestroyed in the meantime finds no
  // entry to release.
  std::unique_ptr<TDoc> owned = TakeFromDocs(doc);
  host.RebuildWindowMenu();
  if (host.IsDocBarShown() && !terminating)
    host.RemoveDocButton(*doc);
  else
    host.RequestDocBarRebuild();

  // In an emergency closing the Zivire Reza is freed like any other document instead of being
  // handed back.
  if (!doc->Flag(dsClippyBank) || host.IsEmergencyClosing()) {
    if (freeWindowNow) doc->SetFlag(dsWindowGoesWithDoc, true);
    owned.reset();  // a document not in Docs is not the dispatcher's to free
  } else {
    // The bank keeps its document: only its window goes.
    (void)owned.release();
    host.HideClippyBankWindow(*doc);
  }

  // With no document left there is none to be active, and the tool windows have nothing to work
  // on.
  if (docs_.empty()) {
    active_ = nullptr;
    shell.UpdateUI();
    host.HideToolWindows();
  }
  host.ShowActiveDocButton();
  shell.RequestUIUpdate();
}

// ---------------------------------------------------------------------------------------------
// Templates

AnsiString TDocDispatcher::GetTemplatesFolder() const {
  if (!TemplatesFolderOverride.empty()) return WithTrailingPathDelim(TemplatesFolderOverride);
  return GetDataFolder(dfkUserDocuments) + "Templates/";
}

bool TDocDispatcher::IsBuiltInTemplate(const AnsiString& fileName) const {
  // Goes by the path alone, whether or not a file exists there: Normal.rtf and Plain.rtf directly
  // in the templates folder. A file of the same name elsewhere is not a built-in template.
  const AnsiString folder = GetTemplatesFolder();
  const AnsiString name = ExpandDocFileName(fileName);
  return name == ExpandDocFileName(folder + NormalTemplateName) ||
         name == ExpandDocFileName(folder + PlainTemplateName);
}

bool TDocDispatcher::IsInTemplatesFolder(const AnsiString& fileName) const {
  AnsiString folder = ExpandDocFileName(GetTemplatesFolder());
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  const AnsiString name = ExpandDocFileName(fileName);
  // The character after the folder name must be a slash, so "/t/Templates2/a.rtf" is not taken to
  // lie in "/t/Templates". The folder itself does not count as inside.
  return name.size() > folder.size() && name.compare(0, folder.size(), folder) == 0 &&
         name[folder.size()] == '/';
}

bool TDocDispatcher::LoadBuiltInTemplate(const AnsiString& fileName, TDocOpeningOptions& options, TDoc& doc) {
  const AnsiString bare = ExtractFileName(fileName);
  // Any name other than the plain one gets the normal template.
  const char* resource = SameTextIgnoreCase(bare, PlainTemplateName) ? "PLAIN" : "NORMAL";
  const TResourceBlock block = GetResourceData(resource, "DOCTEMPLATE");
  // The loader reads from this copy, which ends with the function. The options still point to it
  // afterwards, so the caller must not load with them again.
  std::vector<std::uint8_t> copy(block.Data, block.Data + block.Size);
  options.Source = dsMemory;
  options.Format = dfRtf;
  options.Buffer = copy.data();
  options.Size = static_cast<std::int32_t>(copy.size());
  options.WholeDocument = true;
  const bool loaded = !copy.empty() && doc.Load(options);
  // Set after loading, so that the document goes by the template's file name although its text
  // came from memory.
  doc.FileName = fileName;
  return loaded;
}

TDoc* TDocDispatcher::GetTemplateDoc(const AnsiString& fileName) {
  // Stays set during the whole search and load; TemplateDocument then answers null, which stops a
  // template from asking for a template in turn.
  TDispatcherFlagScope templ(Flags, ddfLoadingTemplate);
  const AnsiString name = fileName.empty() ? AnsiString(NormalTemplateName) : fileName;
  // A full name (an open document offered as a template) stands for itself; any other is
  // relative to the templates folder. An open document of that name gives its current text.
  const AnsiString folder = GetTemplatesFolder();
  const AnsiString full = ExpandDocFileName(IsAbsolutePath(name) ? name : folder + name);
  // Returned without a change of owner. Callers must check with IsOpenDoc and free the result only
  // when it is not in the list.
  if (TDoc* open = FindDoc(full, false)) return open;

  std::unique_ptr<TDoc> doc;
  if (FileExistsByName(full)) {
    doc = std::make_unique<TDoc>(true);
    // Marks a document that is loaded only as a source. With the question options below, loading
    // it does not put questions to the user.
    doc->SetFlag(dsTemplateDocument, true);
    doc->SetFlag(dsNoLoadQuestions, true);
    TDocOpeningOptions options;
    options.FileName = full;
    options.Format = dfDetect;
    options.WholeDocument = true;
    options.NoFormatQuestion = true;
    options.NoCopyQuestion = true;
    // A template file that fails to load is dropped, and the built-in text below takes its place.
    if (!doc->Load(options)) doc.reset();
  } else if (!IsBuiltInTemplate(full)) {
    // The user is told about the missing template, yet the work goes on with the built-in normal
    // one. A missing built-in template is no error and is not reported.
    ShowError(FormatMessageText(CannotOpenFileMessage, {full}));
  }
  if (!doc) {
    doc = std::make_unique<TDoc>(true);
    doc->SetFlag(dsTemplateDocument, true);
    const AnsiString builtIn = IsBuiltInTemplate(full) ? full : ExpandDocFileName(folder + NormalTemplateName);
    TDocOpeningOptions options;
    if (!LoadBuiltInTemplate(builtIn, options, *doc)) return nullptr;
  }
  // The caller becomes the owner of this hidden document.
  return doc.release();
}

void TDocDispatcher::ChangeDefaultTemplate(const AnsiString& message, const std::function<void(TDoc&)>& apply) {
  const TOptions* o = Options();
  // Uses the template of the format set as default, or RTF when there are no options.
  const AnsiString templateName = GetDefaultTemplateName(o != nullptr ? o->General.DefDocTemplates.DefDocFmt : dfRtf);
  const AnsiString text = FormatMessageText(DefaultTemplateQuestion, {message, ExtractFileName(templateName)});
  if (ShowMessageBox(text, mkConfirmation, mbsYesNo) != mrYes) return;
  TDoc* doc = GetTemplateDoc(templateName);
  if (doc == nullptr) return;
  // A template the user has open is changed in place and not saved here. A hidden one has to be
  // saved at once, as it is freed at the end of this function.
  if (IsOpenDoc(doc)) {
    apply(*doc);
    return;
  }
  std::unique_ptr<TDoc> hidden(doc);
  apply(*hidden);
  hidden->Save();
}

// ---------------------------------------------------------------------------------------------
// Changes

void TDocDispatcher::BeginDocChange(TDoc* doc) {
  // Names the document of the latest call, also when calls are nested. EndDocChange lowers only
  // the depth, so this pointer stays after the change has ended.
  ChangingDoc = doc;
  ++ChangeNesting;
}

void TDocDispatcher::EndDocChange() {
  // A surplus call leaves the depth at 0 instead of making it negative, which would upset the next
  // pair.
  if (ChangeNesting > 0) --ChangeNesting;
}

// ---------------------------------------------------------------------------------------------
// Views

void TDocDispatcher::RelayoutDocs() {
  IDocDispatcherHost& host = DocDispatcherHost();
  IDocWindowServices& windows = DocWindowServices();
  for (const std::unique_ptr<TDoc>& d : docs_) {
    TDoc& doc = *d;
    // Minimised windows are passed over entirely, unlike in RelayoutAllDocs, which lays out the
    // text of every document.
    if (host.IsWindowMinimised(doc)) continue;
    windows.ArrangeControls(doc);
    {
      // Display is switched off only for the layout. The inner block ends before the zoom is set,
      // so the rulers and the caret are renewed with the flag restored.
      TFlagScope display(doc, dsDisplayEnabled, false);
      windows.Relayout(doc);
    }
    doc.SetZoom(doc.Zoom);
    host.RepaintRulers(doc);
    windows.RecreateCaret(doc);
  }
  ShellServices().UpdateUI();
}

void TDocDispatcher::RelayoutAllDocs() {
  for (const std::unique_ptr<TDoc>& d : docs_) DocWindowServices().Relayout(*d);
}

void TDocDispatcher::ApplyViewOptions(TDoc& doc) {
  IDocDispatcherHost& host = DocDispatcherHost();
  // The document is the command target only while its view set is applied. Afterwards the target
  // is cleared, not put back to an earlier one.
  host.SetCommandTarget(&doc);
  ApplyViewModeSetOf(doc);
  host.SetCommandTarget(nullptr);
}

void TDocDispatcher::SelectColorScheme(TDoc* doc) {
  if (doc == nullptr) return;
  TColorManager* colors = ColorManager();
  if (colors == nullptr) return;
  // The preview uses the default palette rather than the colours of the chosen scheme.
  if (doc->PreviewMode != 0)
    colors->SelectDefaultPalette();
  else
    colors->SelectSchemePalette();
}

void TDocDispatcher::HideViewMarks() {
  TOptions* o = Options();
  if (o == nullptr) return;
  // There is room for one saved state only. A second call before RestoreViewMarks would save the
  // hidden values and lose the user's settings, so the two must be called in turn.
  savedViewMarks_[0] = o->View.FldShading;
  savedViewMarks_[1] = o->View.SpecSymbols ? 1 : 0;
  savedViewMarks_[2] = o->View.MarginBorders ? 1 : 0;
  o->View.FldShading = 0;
  o->View.SpecSymbols = false;
  o->View.MarginBorders = false;
}

void TDocDispatcher::RestoreViewMarks() {
  TOptions* o = Options();
  if (o == nullptr) return;
  // Expects an earlier HideViewMarks, whose saved values it puts back in the same three places.
  o->View.FldShading = savedViewMarks_[0];
  o->View.SpecSymbols = savedViewMarks_[1] != 0;
  o->View.MarginBorders = savedViewMarks_[2] != 0;
}

void TDocDispatcher::HideDocPopups() {
  if (active_ != nullptr) DocDispatcherHost().HideDocPopups(*active_);
}
