// Loading a document: Load fills a TDoc from a file or from a memory block. It opens and locks
// the file, buffers its bytes, checks or detects the format, runs the reader of that format
// inside one TDocLoadContext and completes the loaded document (stories, trailing paragraph,
// caret).
//
// Every reader (RTF here; plain text, encrypted and the foreign formats when they are built)
// runs inside the context and uses its services: the input (refilled with FillReadBuffer), the
// paragraph being filled (CurrentPar), the side-story paragraph lists, the extents whose end tag
// is still pending, the file's list definitions and character styles, the pending tab stops, the
// template document and the caret to restore.
//
// The file stays open after the load (TDoc::FileHandle, closed by the document) and carries a
// non-blocking advisory lock (flock) so that another instance of the program does not open it
// for writing at the same time; a file locked that way is treated as "used by another program".
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "docfiles/RtfScanner.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "foundation/FormatRecords.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TField;
class TAutoList;
class TUnpackedZip;
class TOleStorage;
class TOleStream;
class TDocLoadContext;
class ILinkedPictureServices;
class ILoadServices;

// ---------------------------------------------------------------------------------------------
// Formats

using TDocFormat = std::int32_t;
inline constexpr TDocFormat dfNotOpened = -1;
inline constexpr TDocFormat dfRtf = 0;
inline constexpr TDocFormat dfWordDoc = 1;
inline constexpr TDocFormat dfWordDocx = 2;
inline constexpr TDocFormat dfOdt = 3;        // read only
inline constexpr TDocFormat dfEncrypted = 4;
inline constexpr TDocFormat dfWrite = 5;      // read only
inline constexpr TDocFormat dfPlainText = 6;
inline constexpr TDocFormat dfDetect = 7;     // any value above 6 asks for detection

// "Rich Text Format", "MS Word DOC", ... ; "" outside 0..6.
const char* DocFormatName(TDocFormat format);

// Bits of the document dispatcher's flags that the loader reads (see ILoadServices).
inline constexpr std::uint16_t ddfReadOnly = 0x8;         // open files for reading only
inline constexpr std::uint16_t ddfLoadingTemplate = 0x20;
inline constexpr std::uint16_t ddfNoLockedQuestion = 0x40;
inline constexpr std::uint16_t ddfDropFinalParMark = 0x80;  // with 0x20 clear

// ---------------------------------------------------------------------------------------------
// The load request

struct TDocOpeningOptions {
  std::uint8_t Source = dsFile;  // dsFile or dsMemory (docfiles/RtfScanner.h)
  // In: the expected format, above 6 detect (file sources only). Out: the format read, or
  // dfNotOpened when the user declined or the format was refused.
  TDocFormat Format = dfDetect;
  AnsiString FileName;            // file to open; also named in messages
  const void* Buffer = nullptr;   // memory source: read where it lies, never copied or freed
  std::int32_t Size = 0;          // memory source: bytes in Buffer
  // Out: paragraphs read into the main text, less a trailing paragraph without a mark.
  std::int32_t ParagraphCount = 0;

  // What kind of document is loaded (the callers' marks on the document):
  // A safe copy of the program's own, or the program's collecting document: only then do the
  // private safe-copy words of the RTF (autosavedorigname, autosavedorigfmt, clippybank, ...)
  // act. In any other file they are ignored, so that an opened file can never redirect where
  // the next save writes.
  bool TrustedSource = false;
  // A safe copy being restored (implies TrustedSource): the name read from the copy stays.
  bool RestoringSafeCopy = false;
  // Previews: no question about a wrong format or binary bytes in a text file.
  bool NoFormatQuestion = false;
  // Previews, batch conversion: a file in use fails without offering a copy.
  bool NoCopyQuestion = false;
  // A whole document (with a window, batch-converted, a template), as opposed to a fragment
  // for paste and insert: a last paragraph without a mark gets one.
  bool WholeDocument = false;
  // The preview of the open dialog: the view is not set up after the load.
  bool OpenDialogPreview = false;

  // A load away from the program (a preview, a load off the GUI thread):
  // The services the load uses; nullptr: the registered ones (LoadServices()).
  ILoadServices* Services = nullptr;
  // Set from another thread: the load ends (false) at its next read from the file.
  const std::atomic<bool>* Cancel = nullptr;
  // The file is opened for reading only: no lock is taken, so no copy is made of a file in
  // use, and the handle is closed after the load.
  bool ReadOnlyOpen = false;
  // An encrypted file is refused (dfNotOpened) instead of asking for its password.
  bool RefuseEncrypted = false;
  // A hidden document is not laid out at the end of the load: the pages and the zoom are set
  // up later by CompleteDeferredViewSetUp on the GUI thread (layout uses the shared fonts).
  bool DeferViewSetUp = false;
};

// ---------------------------------------------------------------------------------------------
// What loading needs of the rest of the program. Do-nothing defaults until the owners register.

class ILoadServices {
 public:
  virtual ~ILoadServices() = default;
  // The document dispatcher's flags (ddf*).
  virtual std::uint16_t DispatcherFlags() { return 0; }
  // The command-line switch "sd" (never offer copies of files in use) was given.
  virtual bool NoCopySwitch() { return false; }
  // The program-wide switch for batch work: no progress display and no status texts.
  virtual bool ProgressSuppressed() { return true; }
  virtual void BeginProgress(const AnsiString& /*text*/, std::int64_t /*range*/) {}
  virtual void StepProgress(std::int64_t /*position*/) {}
  virtual void EndProgress(bool /*full*/) {}
  // The file lies on a removable drive (its handle is not kept open after the load).
  virtual bool IsRemovableDrive(const AnsiString& /*fileName*/) { return false; }
  // The template document of a format's default template (plain text and Write files), or
  // nullptr. ownedByDispatcher: the dispatcher knows it as a document (the loader must not
  // free it).
  virtual TDoc* TemplateDocument(TDocFormat /*format*/, bool& ownedByDispatcher) {
    ownedByDispatcher = true;
    return nullptr;
  }
  // A new temporary file name of kind 0 (extension "tmp"); empty: the default in $TMPDIR.
  virtual AnsiString NewTempFileName() { return AnsiString(); }
  // The post-load fix-ups (styles, lists, the caret bookmark, note styles) in their order; the
  // default runs RunPostLoadFixups (docfiles/PostLoad.h).
  virtual void RunFixups(TDocLoadContext& context);
  // Numbers the paragraphs of lists and builds their labels after the load; the default runs
  // UpdateListNumbers (document/Lists.h).
  virtual void UpdateListNumbers(TDoc& doc);
  // The file lies in the templates folder (plain text and Write files there take no template);
  // the default asks the document manager's services.
  virtual bool IsInTemplatesFolder(const AnsiString& fileName);
  // Fetching pictures linked by INCLUDEPICTURE fields; the default is the registered services.
  virtual ILinkedPictureServices& LinkedPictures();
};
// The registered services, or the plain ones.
inline platform::TServiceSlot<ILoadServices> LoadServicesSlot{
    "load services", platform::PlainService};
inline ILoadServices& LoadServices() { return LoadServicesSlot.Get(); }

// The services of a load that reaches no part of the program and may run off the GUI thread:
// no progress, no dispatcher flags, no question; the answers about templates are given
// beforehand by the caller (on the GUI thread). Linked pictures beside the document are read,
// others are never fetched.
class TDetachedLoadServices : public ILoadServices {
 public:
  TDetachedLoadServices();
  ~TDetachedLoadServices() override;

  // Given by the caller before the load.
  bool InTemplatesFolder = false;
  // The template document of plain text and Write files; the caller owns it (nullptr: none).
  TDoc* Template = nullptr;
  // Out: the format whose template was asked for (dfNotOpened when none was).
  TDocFormat TemplateAsked = dfNotOpened;

  std::uint16_t DispatcherFlags() override { return 0; }
  bool NoCopySwitch() override { return true; }
  bool ProgressSuppressed() override { return true; }
  TDoc* TemplateDocument(TDocFormat format, bool& ownedByDispatcher) override;
  AnsiString NewTempFileName() override { return AnsiString(); }
  bool IsInTemplatesFolder(const AnsiString& /*fileName*/) override { return InTemplatesFolder; }
  ILinkedPictureServices& LinkedPictures() override;

 private:
  std::unique_ptr<ILinkedPictureServices> pictures_;
};

// ---------------------------------------------------------------------------------------------
// The load context

class TDocLoadContext {
 public:
  TDocLoadContext(TDoc& doc, TDocOpeningOptions& options);
  ~TDocLoadContext();
  TDocLoadContext(const TDocLoadContext&) = delete;
  TDocLoadContext& operator=(const TDocLoadContext&) = delete;

  TDocOpeningOptions& Options;
  TDoc& Doc;
  // The services of this load: Options.Services, else the registered ones.
  ILoadServices& Services;
  bool Result = false;

  // The bytes being read: Input.Buffer, Limit, Pos, FileOffset, FileSize, FirstFill. Readers
  // call FillReadBuffer before each step; a memory source never refills and has no guard byte.
  TDocInput Input;
  void FillReadBuffer() { Input.FillReadBuffer(); }
  bool IsMemorySource() const { return Options.Source == dsMemory; }

  // The file actually opened: the file itself or its temporary copy.
  AnsiString OpenedName;
  bool TempCopyMade = false;
  AnsiString TempCopyName;
  AnsiString TempFolder;
  // The stream over the opened file (Doc.FileHandle); null for memory sources.
  std::unique_ptr<TStream> File;
  // DOCX/ODT package, Word storage and stream, the Word file's FIB: filled by the foreign
  // formats when they are built.
  TOwnedPtr<TUnpackedZip> Zip;
  TOwnedPtr<TOleStorage> Storage;
  TOwnedPtr<TOleStream> Stream;
  std::array<std::uint8_t, 1536> Fib{};
  std::uint8_t WordTestState = 0;  // 0 untested, 1 Word file with the storage open, 2 not Word

  // The paragraph being filled (of Doc's main story while the main text is read).
  TPar* CurrentPar = nullptr;
  // Paragraphs of the footnote, endnote and header/footer stories ([0] story 1 .. [2] story
  // 3), appended to the document after the reader ends.
  std::array<std::vector<std::unique_ptr<TPar>>, 3> StoryPars;
  // A new paragraph of the document (DefaultParFormat, empty), appended to StoryPars of the
  // story (1..3).
  TPar* NewStoryPar(int story);
  // Fields whose end tag is still pending (owned by Doc.Fields).
  std::vector<TField*> OpenExtents;
  // The lists defined by the file's list table.
  std::vector<TOwnedPtr<TAutoList>> ListDefinitions;
  // The file's character styles (TCharFormat::CharStyle numbers them while the file is read).
  std::unique_ptr<TStyleList> CharStyles;
  // Tab stops collected for the next paragraph format; kind and leader of the next stop.
  TTabTable PendingTabs;
  std::int32_t TabKind = 0;
  std::int32_t TabLeader = 0;
  // The template document of plain text and Write files (nullptr otherwise).
  TDoc* TemplateDoc = nullptr;
  bool TemplateOwnedElsewhere = true;

  TCharFormat DefaultCharFormat;
  TParFormat DefaultParFormat;
  // Caret to restore (\dskparnr, \dskcharnr): paragraph over all stories, character offset.
  std::int32_t CaretPar = 0;
  std::int32_t CaretChar = 0;
  // The format named by a safe copy (\autosavedorigfmt), NotSet otherwise.
  std::int32_t AutosavedFormat = NotSet;
  bool StylesAreDifferences = true;
  bool ListTableRead = false;
  // The reader gave every paragraph its list already (its own, else its style's), so a
  // paragraph's "no list" stands against a style that has one (DOCX numId 0).
  bool ParagraphListsResolved = false;

  // The private safe-copy words may act (Options.TrustedSource or RestoringSafeCopy).
  bool AllowSafeCopyWords() const { return Options.TrustedSource || Options.RestoringSafeCopy; }

  // Shows "Error opening document "%s"." for a file source, once per load (a memory source
  // fails silently). Readers call it when they give up on damaged data or a read error.
  void ShowOpenError();
  bool OpenErrorShown() const { return openErrorShown_; }

 private:
  bool openErrorShown_ = false;
};

// ---------------------------------------------------------------------------------------------
// Entry points

// Fills doc from the file or memory block of options; true when the document was read.
// options.Format becomes the format read (dfNotOpened when not opened) and
// options.ParagraphCount the paragraphs read.
bool Load(TDoc& doc, TDocOpeningOptions& options);

// The view set-up a load with DeferViewSetUp left out (pages reset, zoom applied); on the GUI
// thread.
void CompleteDeferredViewSetUp(TDoc& doc);

// Convenience for tools and tests: a file with detection (or the given format), a hidden
// document's worth of marks (no questions).
bool LoadFile(TDoc& doc, const AnsiString& fileName, TDocFormat format = dfDetect,
              bool wholeDocument = true);
// The source's main text saved as RTF to memory and loaded into target as a whole document;
// false when either step fails.
bool CopyThroughRtf(TDoc& source, TDoc& target);
// A memory block in the given format (no detection for memory sources).
bool LoadMemory(TDoc& doc, const void* data, std::size_t size, TDocFormat format,
                bool wholeDocument = false);

// A reader of one format: runs inside the context, true on success. The RTF reader is
// ReadRtf (docfiles/RtfReader.h); the others register through docfiles/ForeignFormats.h.
using TDocReader = bool (*)(TDocLoadContext& context);

// ---------------------------------------------------------------------------------------------
// Services for all readers

// The message with its first "%s" replaced by arg.
AnsiString FormatDocMessage(const char* pattern, const AnsiString& arg);
// Index of the last style whose file number equals number; 0 (Normal) when none.
std::int32_t FindStyleByNumber(const TStyleList& styles, std::int32_t number);
// The current paragraph begins, after attribute tags (0-22) and extent tags (30, 31) only,
// with the start tag of that field.
bool IsObjectAtParagraphStart(TDocLoadContext& context, const TField* field);
// 0 becomes the program's default language, 1..99 become id + 1024, others pass.
std::int32_t NormalizeLanguageId(std::int32_t id);
// A path read from a file, made native: every "\" becomes "/", then every "//" becomes "/".
AnsiString NativePathSlashes(const AnsiString& path);
// Appends the end tag of every field still in OpenExtents (last first) to CurrentPar and
// drops empty entries from the document's field list.
void CloseOpenExtents(TDocLoadContext& context);
