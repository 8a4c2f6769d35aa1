// TDocDispatcher: the owner of every open document. It opens document files, creates new
// documents from templates, finds and activates documents already open, closes documents,
// feeds the recent-document list and the folder histories, puts stored editing times into
// opened documents and answers which document is active. Exactly one exists while the program
// runs (GetDocDispatcher); it registers itself as the document model's IDocManagerServices and
// as the loader's ILoadServices for its lifetime.
//
// The dispatcher knows nothing of widgets. What it needs of the main window and of the
// document windows (MDI children, the document bar, captions, the status bar) it asks of
// IDocDispatcherHost, whose plain answers do nothing; the main window registers the real one.
// The same interface carries the calls into parts of the program that are not built yet
// (projects, pictures in documents, field results, side by side, the desktop's recent list,
// the Zivire Reza), each with a plain answer documented beside it.
//
// File names are compared exactly (names that differ in letter case are two files) after
// making them absolute and folding "." and "..".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docmanager/SideBySide.h"
#include "document/DocManagerServices.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "foundation/RecentFiles.h"
#include "foundation/WritingData.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

// ---------------------------------------------------------------------------------------------
// What the dispatcher asks of the windows and of later parts of the program

class IStyleSeams;
class TDocProject;

class IDocDispatcherHost {
 public:
  virtual ~IDocDispatcherHost() = default;

  // ---- document windows
  // The window of a new or opened document becomes an MDI child of the main window with the
  // document icon; maximised when asked, the main window's alignment held. (Window animation
  // has nothing to switch off on this system.)
  virtual void ShowDocWindow(TDoc& /*doc*/, bool /*maximise*/) {}
  virtual bool IsWindowMaximised(TDoc& /*doc*/) { return false; }
  virtual bool IsWindowMinimised(TDoc& /*doc*/) { return false; }
  // Puts the window in the normal state (a Zivire Reza document among maximised windows).
  virtual void RestoreWindowState(TDoc& /*doc*/) {}
  // The Zivire Reza's window stops being an MDI child and is hidden.
  virtual void HideClippyBankWindow(TDoc& /*doc*/) {}
  // The rulers of the window are repainted when shown (not hidden by full-screen mode).
  virtual void RepaintRulers(TDoc& /*doc*/) {}
  // The clip-file chooser and the word-completion list of the window are hidden.
  virtual void HideDocPopups(TDoc& /*doc*/) {}

  // ---- main window
  // The document bar is shown (option "DocBar", not hidden by full-screen mode).
  virtual bool IsDocBarShown() { return false; }
  virtual void AddDocButton(TDoc& /*doc*/, const AnsiString& /*caption*/, const AnsiString& /*hint*/) {}
  virtual void RemoveDocButton(TDoc& /*doc*/) {}
  virtual void RequestDocBarRebuild() {}
  // Brings the active document's button into view.
  virtual void ShowActiveDocButton() {}
  virtual void RefreshCaptions() {}
  virtual void RebuildWindowMenu() {}
  // TMainForm.SetStatusMode.
  virtual void SetStatusMode(int /*mode*/) {}
  // The progress of loading in the status bar; suppressed (the plain answer) without one.
  virtual bool LoadProgressSuppressed() { return true; }
  virtual void BeginLoadProgress(const AnsiString& /*text*/, std::int64_t /*range*/) {}
  virtual void StepLoadProgress(std::int64_t /*position*/) {}
  virtual void EndLoadProgress(bool /*full*/) {}
  // The find and replace, insert symbol, go to and overused words windows are hidden.
  virtual void HideToolWindows() {}
  // The command target for the time of a call (nullptr: the active document again).
  virtual void SetCommandTarget(TDoc* /*doc*/) {}
  // Runs a command on the document (the picture document's centring commands).
  virtual void ExecuteCommand(TDoc& /*doc*/, int /*command*/) {}

  // ---- later parts, with their plain answers
  // Opens a document project (docmanager/DocProject.h); the plain one lets only documents
  // without unsaved changes close. False: not opened.
  virtual bool OpenProject(const AnsiString& fileName);
  // The main window's caption (it names the open project).
  virtual void RefreshMainCaption() {}
  // Inserts the picture file into the new document, fitted to the page; false when it could
  // not, after telling the user (docmanager/InsertFile.h's InsertPictureFileAtSelection).
  virtual bool InsertPictureFile(TDoc& doc, const AnsiString& fileName);
  // Refreshes the fields of the main text (field results are not built yet).
  virtual void RefreshFields(TDoc& /*doc*/, const TDocRange& /*range*/) {}
  // Ends side-by-side viewing (not built yet).
  virtual void EndSideBySide() {}
  // Announces an opened file to the desktop's recent-files list (plain answer:
  // docmanager/DesktopRecent.h's list in the user's data folder).
  virtual void AnnounceRecentFile(const AnsiString& fileName);
  // The Zivire Reza document of the clipboard manager, nullptr while there is none.
  virtual TDoc* ClippyBankDocument() { return nullptr; }
  // A restored safe copy of the Zivire Reza replaces the bank's document: the bank takes the
  // new document and frees the old one, and shows the Zivire Reza at the next idle moment.
  // False: the bank does not take it (the new document is freed).
  virtual bool ReplaceClippyBankDocument(TDoc& /*doc*/) { return false; }
  // An emergency close after an exception is running (the Zivire Reza is then freed too).
  virtual bool IsEmergencyClosing() { return false; }
};
inline platform::TServiceSlot<IDocDispatcherHost> DocDispatcherHostSlot{"document dispatcher host",
                                                                        platform::PlainService};
inline IDocDispatcherHost& DocDispatcherHost() { return DocDispatcherHostSlot.Get(); }

// ---------------------------------------------------------------------------------------------
// Flags

// Dispatcher flags (TDocDispatcher::Flags; 0x8, 0x20 and the loader's own bits are in
// docfiles/DocLoad.h).
inline constexpr std::uint16_t ddfStartUp = 0x1;
inline constexpr std::uint16_t ddfOpeningDoc = 0x2;
inline constexpr std::uint16_t ddfReopening = 0x4;
inline constexpr std::uint16_t ddfLoadingProject = 0x400;
inline constexpr std::uint16_t ddfSideBySide = 0x800;

// Sets dispatcher flags for a scope and clears them at its end (also when it raised).
class TDispatcherFlagScope {
 public:
  TDispatcherFlagScope(std::uint16_t& flags, std::uint16_t bits) : flags_(flags), bits_(bits) {
    flags_ = static_cast<std::uint16_t>(flags_ | bits_);
  }
  ~TDispatcherFlagScope() { flags_ = static_cast<std::uint16_t>(flags_ & ~bits_); }
  TDispatcherFlagScope(const TDispatcherFlagScope&) = delete;
  TDispatcherFlagScope& operator=(const TDispatcherFlagScope&) = delete;

 private:
  std::uint16_t& flags_;
  std::uint16_t bits_;
};

// OpenDoc flags.
inline constexpr std::uint8_t odfRestoreSafeCopy = 2;
inline constexpr std::uint8_t odfNotRecent = 4;

// The most documents open together (the hidden Zivire Reza not counted).
inline constexpr int MaxOpenDocs = 100;
// The name by which the Zivire Reza is opened: a NUL followed by "clippybank".
inline const AnsiString ClippyBankMarker("\0clippybank", 11);

// ---------------------------------------------------------------------------------------------
// File names, templates and filters

// The name made absolute against the current folder with "." and ".." folded; empty stays
// empty.
AnsiString ExpandDocFileName(const AnsiString& fileName);
// The default template of new documents of a format ("Template_DOC", ... of DefDocTemplates;
// formats without their own use the RTF one), relative to the templates folder.
AnsiString GetDefaultTemplateName(TDocFormat format);
// The open dialog's filter: the formats 0..6, "All Document Types" and "All Files (*.*)".
AnsiString BuildOpenFilter();
// The save dialog's filter: the formats that can be saved.
AnsiString BuildSaveFilter();
// The format an open-dialog filter index (1-based) asks for: 1..7 give formats 0..6, anything
// else detection.
TDocFormat OpenFilterIndexToFormat(int filterIndex);

// ---------------------------------------------------------------------------------------------
// The dispatcher

class TDocDispatcher {
 public:
  TDocDispatcher();
  ~TDocDispatcher();
  TDocDispatcher(const TDocDispatcher&) = delete;
  TDocDispatcher& operator=(const TDocDispatcher&) = delete;

  std::int32_t OpenCount = 0;  // documents opened or created since start-up
  std::vector<AnsiString> SafeCopies;
  TDoc* ChangingDoc = nullptr;
  std::int32_t ChangeNesting = 0;
  std::uint16_t Flags = 0;
  TDoc* SideBySideA = nullptr;
  TDoc* SideBySideB = nullptr;
  bool SideBySideActive = false;
  TDoc* PendingSideBySideA = nullptr;
  TDoc* PendingSideBySideB = nullptr;
  // The windows' state before side by side began.
  TSideBySideSaved SideBySideSavedA;
  TSideBySideSaved SideBySideSavedB;
  AnsiString DocsToReload;
  AnsiString DocToActivate;
  struct TPasswordCash {
    AnsiString FileName;
    AnsiString Password;  // obscured
  } EncryptionPasswordCash;
  // The templates folder with a trailing "/"; empty: the documents data folder + "Templates/".
  AnsiString TemplatesFolderOverride;
  // The open document project (docmanager/DocProject.h); nullptr: none.
  std::unique_ptr<TDocProject> Project;

  // The open documents in the order they were opened.
  std::int32_t DocCount() const { return static_cast<std::int32_t>(docs_.size()); }
  TDoc* Doc(std::int32_t index) const { return docs_[static_cast<std::size_t>(index)].get(); }
  bool IsOpenDoc(const TDoc* doc) const;
  // Moves the document at from to the place to of the list (the document bar's reordering).
  void MoveDoc(std::int32_t from, std::int32_t to);

  // The six lists the options holder loads and saves.
  TFileList& RecentDocFiles();
  TFileList& OpenDocFolders();
  TFileList& SaveDocFolders();
  TFileList& InsertDocFiles();
  TFileList& PictureFolders();
  TFileList& PictureFiles();
  TWritingDataList& EditingTimes();
  TEbookMetaList& EbookMetadata();

  // The document of the active document window; the window's activation handler sets it.
  TDoc* GetActiveDoc() const { return active_; }
  void SetActiveDoc(TDoc* doc) { active_ = doc; }

  // Opens a project, a picture or a document file.
  bool OpenFile(const AnsiString& fileName);
  // Opens one document file (or, by ClippyBankMarker, shows the Zivire Reza). Format 0..6
  // forces a format, 7 or more detects it; Flags odf*.
  bool OpenDoc(const AnsiString& fileName, TDocFormat format, std::uint8_t flags);
  bool NewDoc(const AnsiString& templateName, TDocFormat format, bool fromTemplate);
  // Removes and frees the document (hides the Zivire Reza); saving was asked before.
  void CloseDoc(TDoc* doc, bool freeWindowNow);
  // The open document of that name, searched from the last; with expand the name is made
  // absolute and mapped to the program's drive first.
  TDoc* FindDoc(const AnsiString& fileName, bool expand) const;
  bool IsDocOpen(const AnsiString& fileName) const { return FindDoc(fileName, true) != nullptr; }
  // Fewer than MaxOpenDocs open; else the limit message and false.
  bool CanOpenMoreDocs() const;

  // ---- start-up (docmanager/StartUp.h)
  // Fills SafeCopies with the safe copies no running instance holds (a copy of size 0 is
  // wiped); true when there is one.
  bool FindSafeCopies();
  // The documents of the start-up: the safe copies offered, the previous run's and the
  // command line's documents, print mode, the start-up document.
  void StartUp();
  // Creates the templates folder (one level); false when it cannot be used.
  bool EnsureTemplatesFolder();

  // Two documents side by side (again tiled when it runs); nullptr, nullptr ends it.
  void SetSideBySide(TDoc* a, TDoc* b);

  // ---- dropped files, zip and e-mail (docmanager/SendDocument.h)
  // Mode 0 opens the files, 1 inserts them into the target document, 2 inserts hyperlinks to
  // them; one drop is one undo step.
  void DropFiles(const std::vector<AnsiString>& files, std::uint8_t mode);

  // ---- templates
  AnsiString GetTemplatesFolder() const;
  bool IsBuiltInTemplate(const AnsiString& fileName) const;
  bool IsInTemplatesFolder(const AnsiString& fileName) const;
  // The template document of that name (relative to the templates folder; empty: Normal.rtf):
  // an open document of the name, else one loaded hidden. The caller frees it unless IsOpenDoc.
  TDoc* GetTemplateDoc(const AnsiString& fileName);
  // Loads the built-in template "Normal.rtf" or "Plain.rtf" (by the bare name; others give
  // Normal) into doc, which takes the name whatever the result.
  bool LoadBuiltInTemplate(const AnsiString& fileName, TDocOpeningOptions& options, TDoc& doc);
  // Asks whether the change is to go into the general default template; on Yes applies it to
  // that template's document and saves it when it is not open.
  void ChangeDefaultTemplate(const AnsiString& message, const std::function<void(TDoc&)>& apply);

  // ---- changes
  void BeginDocChange(TDoc* doc);
  void EndDocChange();
  bool IsInDocChange() const { return ChangeNesting > 0; }

  // ---- views
  void RelayoutDocs();
  void RelayoutAllDocs();
  void ApplyViewOptions(TDoc& doc);
  void SelectColorScheme(TDoc* doc);
  void HideViewMarks();
  void RestoreViewMarks();
  void HideDocPopups();

  ILoadServices& LoadServicesOfDispatcher();

 private:
  class TModelServices;
  class TLoadServices;

  // A new document with a window, view mode from the new-document options.
  std::unique_ptr<TDoc> CreateDocWithWindow();
  // Appends to Docs, refreshes captions and the document bar, shows the window (maximised
  // when the option says so and nothing was active).
  void AddToDocs(std::unique_ptr<TDoc> doc, TDoc* previouslyActive);
  void RecordRecent(const AnsiString& fileName);
  bool FillFromTemplate(TDoc& doc, AnsiString templateName, TDocFormat format, bool fromTemplate);
  bool OpenPictureFile(const AnsiString& fileName);
  std::unique_ptr<TDoc> TakeFromDocs(TDoc* doc);

  std::vector<std::unique_ptr<TDoc>> docs_;
  TDoc* active_ = nullptr;
  std::uint8_t savedViewMarks_[3] = {0, 0, 0};
  std::unique_ptr<TModelServices> modelServices_;
  std::unique_ptr<TLoadServices> loadServices_;
  std::unique_ptr<platform::TScopedService<IDocManagerServices>> modelScope_;
  std::unique_ptr<platform::TScopedService<ILoadServices>> loadScope_;
  std::unique_ptr<platform::TScopedService<IStyleSeams>> styleScope_;
};

// The single dispatcher (nullptr outside its lifetime) and the active document.
TDocDispatcher* GetDocDispatcher();
TDoc* GetActiveDoc();
