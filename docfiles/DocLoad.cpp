// Loading a document: opening and locking the file, the format check and detection, running the
// reader inside the load context and completing the loaded document.
#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <utility>

#include "docfiles/ForeignFormats.h"
#include "docfiles/FormatDetect.h"
#include "docfiles/PostLoad.h"
#include "document/DocManagerServices.h"
#include "document/DocView.h"
#include "document/Lists.h"
#include "foundation/Content.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/ZStream.h"
#include "platform/Locale.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Services

AnsiString FormatMessage2(const char* pattern, const AnsiString& first, const AnsiString& second) {
  return FormatMessageText(pattern, {first, second});
}

// ---------------------------------------------------------------------------------------------
// The opened file as a stream (the descriptor belongs to the document).

class TFileHandleStream : public TStream {
 public:
  explicit TFileHandleStream(int fd) : fd_(fd) {}
  // Gives the number of bytes read, which may be fewer than asked, 0 at the end of the file or for
  // a count of zero or less, and -1 on a read error. A read interrupted by a signal is repeated
  // instead of being reported as an error.
  std::int32_t Read(void* buffer, std::int32_t count) override {
    if (count <= 0) return 0;
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, static_cast<std::size_t>(count));
      if (got >= 0) return static_cast<std::int32_t>(got);
      if (errno != EINTR) return -1;
    }
  }
  // Reports 0 bytes written, which keeps the stream read-only even when the descriptor was opened
  // for reading and writing.
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    const int whence =
        origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
    return static_cast<std::int64_t>(::lseek(fd_, static_cast<off_t>(offset), whence));
  }

 private:
  int fd_;
};

// The stream goes first because it holds the bare descriptor number, which the system may hand out
// again once it is closed. The -1 left in the document makes a second call do nothing.
void CloseDocHandle(TDocLoadContext& ctx) {
  ctx.File.reset();
  if (ctx.Doc.FileHandle >= 0) {
    ::close(ctx.Doc.FileHandle);  // also releases the lock
    ctx.Doc.FileHandle = -1;
  }
}

// Clearing the mark and the name lets the failure path, the normal end of a load and the context's
// destructor all call this without unlinking twice.
void DeleteTempCopy(TDocLoadContext& ctx) {
  if (ctx.TempCopyMade && !ctx.TempCopyName.empty()) ::unlink(ctx.TempCopyName.c_str());
  ctx.TempCopyMade = false;
  ctx.TempCopyName.clear();
}

// Everything a failed file load gives back: handle, temporary copy and folder, containers.
void ReleaseFile(TDocLoadContext& ctx) {
  // The foreign state is released while stream and descriptor still exist, and the copy is
  // unlinked last, after its descriptor is closed.
  ReleaseForeignState(ctx);
  CloseDocHandle(ctx);
  DeleteTempCopy(ctx);
}

// The outcome steers OpenDocumentFile: Locked leads to a working copy, Denied to a second try for
// reading only, Failed straight to the retry question.
enum class TOpenOutcome { Opened, Locked, Denied, Failed };

// Opens a regular file without blocking (a FIFO or device never stalls the open) and takes the
// lock for read-write opens. Locked: another instance holds the file.
TOpenOutcome OpenRegular(const AnsiString& name, bool readWrite, int& fd, int& error) {
  fd = ::open(name.c_str(), (readWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = errno;
    // These errors can mean that just writing is refused, so the caller may still succeed with a
    // read-only open. Others, such as ENOENT for a missing file, count as Failed.
    if (error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY) return TOpenOutcome::Denied;
    return TOpenOutcome::Failed;
  }
  struct stat st {};
  // The type is checked on the open descriptor and not on the path, so the answer concerns the
  // very file that will be read, even if the name is given to another file meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = EINVAL;
    ::close(fd);
    fd = -1;
    return TOpenOutcome::Failed;
  }
  // A file without any write permission is read-only for everyone, the superuser too.
  if (readWrite && (st.st_mode & 0222) == 0) {
    error = EACCES;
    ::close(fd);
    fd = -1;
    return TOpenOutcome::Denied;
  }
  // The non-blocking mode was needed for the open alone and is taken off again before reading.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // LOCK_NB makes flock answer at once instead of waiting for the holder. EWOULDBLOCK then means
  // that somebody else has the lock; another error, for instance from a file system that cannot
  // lock, gives Failed. The lock lasts as long as the descriptor stays open.
  if (readWrite && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno;
    ::close(fd);
    fd = -1;
    return error == EWOULDBLOCK ? TOpenOutcome::Locked : TOpenOutcome::Failed;
  }
  return TOpenOutcome::Opened;
}

// Copies a file into the empty temporary file reserved for it.
bool CopyIntoTempFile(const AnsiString& from, const AnsiString& to) {
  // O_CREAT is left out because the reserved file must exist already, and O_NOFOLLOW refuses a
  // symbolic link found in its place.
  const bool ok = CopyFileInto(from, to, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (!ok) ::unlink(to.c_str());
  return ok;
}

// Each round takes a new temporary name, and the loop ends with a finished copy or when the user
// does not choose Retry. The context learns of the copy on success alone, so DeleteTempCopy finds
// nothing to remove after a failure.
bool MakeTempCopy(TDocLoadContext& ctx) {
  for (;;) {
    const AnsiString name = MakeTempFileNameOfKind(tfkWorkingCopy);
    if (!name.empty() && CopyIntoTempFile(ctx.Options.FileName, name)) {
      ctx.TempCopyName = name;
      ctx.TempCopyMade = true;
      return true;
    }
    if (!name.empty()) ::unlink(name.c_str());
    if (ShowMessageBox(FormatDocMessage("Error making a copy of file \"%s\".", ctx.Options.FileName), mkError,
                       mbsRetryCancel) != mrRetry)
      return false;
  }
}

// Each round first tries a locked read-write open and falls back according to the outcome; Retry
// in the last question starts another round. On success the document's FileHandle and the
// context's OpenedName are set together, and dsReadOnly or dsOpenedAsCopy records which fallback
// was taken.
bool OpenDocumentFile(TDocLoadContext& ctx) {
  TDoc& doc = ctx.Doc;
  const AnsiString& name = ctx.Options.FileName;
  for (;;) {
    int fd = -1;
    int error = 0;
    if (ctx.Options.ReadOnlyOpen) {
      // For reading only: no lock, so a file in use is read as it is.
      if (OpenRegular(name, false, fd, error) == TOpenOutcome::Opened) {
        doc.FileHandle = fd;
        doc.SetFlag(dsReadOnly, true);
        ctx.OpenedName = name;
        return true;
      }
      ShowMessageBox(FormatDocMessage("Cannot open file \"%s\".", name), mkError, mbsOK);
      return false;
    }
    TOpenOutcome outcome = OpenRegular(name, true, fd, error);
    if (outcome == TOpenOutcome::Opened) {
      // The read-only setting is applied after the locked open succeeded, so a file locked by
      // another instance still goes through the branch for locked files. Closing the first
      // descriptor gives up the lock, and the second open takes none.
      if ((ctx.Services.DispatcherFlags() & ddfReadOnly) != 0) {
        ::close(fd);
        fd = -1;
        if (OpenRegular(name, false, fd, error) != TOpenOutcome::Opened) outcome = TOpenOutcome::Failed;
        else doc.SetFlag(dsReadOnly, true);
      }
      // A failed reopening leaves fd at -1, which skips this block and leads to the retry question
      // below.
      if (fd >= 0) {
        doc.FileHandle = fd;
        ctx.OpenedName = name;
        return true;
      }
    } else if (outcome == TOpenOutcome::Locked) {
      // Each of the three switches suppresses just the question; the working copy is then made
      // without asking.
      if (!ctx.Options.NoCopyQuestion && (ctx.Services.DispatcherFlags() & ddfNoLockedQuestion) == 0 &&
          !ctx.Services.NoCopySwitch()) {
        if (ShowOptionalMessage(FormatDocMessage("File \"%s\" is used by another program. Make a copy?", name),
                                mkConfirmation, 0) != mrYes)
          return false;
      }
      if (!MakeTempCopy(ctx)) return false;
      if (OpenRegular(ctx.TempCopyName, true, fd, error) == TOpenOutcome::Opened) {
        doc.FileHandle = fd;
        ctx.OpenedName = ctx.TempCopyName;
        doc.SetFlag(dsOpenedAsCopy, true);
        return true;
      }
      // The copy is removed before the retry question, because another round makes a new one and
      // would overwrite the remembered name.
      DeleteTempCopy(ctx);
    } else if (outcome == TOpenOutcome::Denied) {
      // Write access was refused, so the file is opened for reading without a lock and the
      // document is marked read-only.
      if (OpenRegular(name, false, fd, error) == TOpenOutcome::Opened) {
        doc.FileHandle = fd;
        doc.SetFlag(dsReadOnly, true);
        ctx.OpenedName = name;
        return true;
      }
    }
    if (ShowMessageBox(FormatDocMessage("Cannot open file \"%s\".", name), mkError, mbsRetryCancel) != mrRetry)
      return false;
  }
}

// The file's creation time (its birth time where the file system keeps one, else its change
// time) as a local date and time.
TDateTime FileCreationTime(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return 0;
  std::time_t t = st.st_mtime < st.st_ctime ? st.st_mtime : st.st_ctime;
  std::tm local{};
  localtime_r(&t, &local);
  // Seconds become days in local time, counted from the zero day of TDateTime. With t = 43200 and
  // a zone offset of 0 the result is 0.5 + 25569 = 25569.5; with an offset of 3600 seconds it is
  // one twenty-fourth of a day more.
  return (static_cast<double>(t) + static_cast<double>(local.tm_gmtoff)) / 86400.0 + 25569.0;
}

// ---------------------------------------------------------------------------------------------
// Running the reader

TDocReader ReaderOf(TDocFormat format) {
  // Values above dfPlainText have no reader of their own and are read as plain text, so 7
  // (dfDetect) gives the same reader as 6.
  return FindDocReader(format > dfPlainText ? dfPlainText : format);
}

// Runs the reader; false on failure. A cancelled read ends silently; any other exception shows
// the error box for file sources.
bool RunReader(TDocLoadContext& ctx, TDocReader reader) {
  // The cancel check that Load installs in OnFilled throws EAbort from inside the reader, and it
  // ends here as a plain false. For other exceptions ShowOpenError keeps count itself, so a reader
  // that has already shown the box does not cause a second one.
  try {
    return reader(ctx);
  } catch (const EAbort&) {
    return false;
  } catch (const std::exception&) {
    ctx.ShowOpenError();
    return false;
  }
}

// Looks at PlainText, not at the tagged content, so the two must be in step when this is called. A
// null or empty paragraph gives false, which also keeps the index CharCount() - 1 from going below
// zero.
bool EndsWithPlainCode(const TPar* par, std::uint8_t code) {
  return par != nullptr && par->CharCount() > 0 && par->PlainText.Data()[par->CharCount() - 1] == code;
}

// Removes the last character tag of the paragraph when it is a paragraph end, and its plain
// byte; false when the paragraph does not end that way.
bool RemoveFinalParMark(TPar* par) {
  if (!EndsWithPlainCode(par, pcParEnd)) return false;
  TMemory& content = par->Content;
  const std::int32_t size = content.Size();
  // The last character tag of the content: scan for it.
  std::int32_t lastTag = -1;
  // PlainText tells that the mark exists but not where its tag lies in the content, so the content
  // is walked from the start and the last match is kept.
  for (TContentCursor cursor(content.Data(), size); !cursor.AtEnd(); cursor.Next()) {
    if (cursor.IsCharacterTag()) lastTag = cursor.Offset();
  }
  if (lastTag < 0) return false;
  TMemory rebuilt;
  // What follows the removed tag is kept as well, so attribute tags behind the mark survive. The
  // new content is put together in a separate block and handed over through SetContent.
  rebuilt.AppendBlock(content.Data(), lastTag);
  rebuilt.AppendBlock(content.Data() + lastTag + ContentTagSize, size - lastTag - ContentTagSize);
  par->SetContent(rebuilt);
  return true;
}

void AppendParEnd(TPar* par) {
  AppendTag(par->Content, tcSpecialChar, pcParEnd);
  // AppendTag changes the content alone; without the rebuilding, a later EndsWithPlainCode would
  // still see the paragraph without its mark.
  par->RebuildPlainText();
}

// A final section break becomes a paragraph mark: its tag removed, a paragraph-end tag put last.
void SectionBreakToParMark(TPar* par) {
  TMemory& content = par->Content;
  const std::int32_t size = content.Size();
  std::int32_t lastBreak = -1;
  for (TContentCursor cursor(content.Data(), size); !cursor.AtEnd(); cursor.Next()) {
    if (cursor.IsTag() && cursor.Code() == tcSectionBreak) lastBreak = cursor.Offset();
  }
  TMemory rebuilt;
  if (lastBreak >= 0) {
    rebuilt.AppendBlock(content.Data(), lastBreak);
    rebuilt.AppendBlock(content.Data() + lastBreak + ContentTagSize, size - lastBreak - ContentTagSize);
  } else {
    // With no break tag found the content is taken over whole; the paragraph mark is appended in
    // either case.
    rebuilt.AppendBlock(content.Data(), size);
  }
  AppendTag(rebuilt, tcSpecialChar, pcParEnd);
  par->SetContent(rebuilt);
}

// The order matters: until the side stories are appended at the end, ParCount() of every format
// but Word DOC is the size of the main story, and the last main paragraph, the count and the final
// mark are all worked out from it. A Word DOC document arrives with its stories in place and
// StoryCounts filled.
void CompleteDocument(TDocLoadContext& ctx) {
  TDoc& doc = ctx.Doc;
  TDocOpeningOptions& opt = ctx.Options;
  const bool wordFormat = doc.Format == dfWordDoc;

  // Document-wide settings kept per section follow the first section.
  if (doc.SectionCount() > 1) {
    const TSection& first = *doc.Sections[0];
    for (std::size_t i = 1; i < doc.Sections.size(); ++i) {
      TSection& s = *doc.Sections[i];
      s.PageSetup.FacingPages = first.PageSetup.FacingPages;
      s.PageSetup.MirrorMargins = first.PageSetup.MirrorMargins;
      s.Endnotes.Position = first.Endnotes.Position;
    }
  }

  // The paragraph the reader filled last is the main story's last one.
  const std::int32_t mainCount = wordFormat ? doc.StoryCounts[stMain] : doc.ParCount();
  // In a Word DOC document the reader may have finished in a side story, whose paragraphs have
  // indexes from mainCount upwards; the last main paragraph is then taken instead. For the other
  // formats it is taken in any case.
  if (!wordFormat || ctx.CurrentPar == nullptr || ctx.CurrentPar->Index() >= mainCount)
    ctx.CurrentPar = mainCount > 0 ? doc.Par(mainCount - 1) : nullptr;
  if (ctx.CurrentPar == nullptr) return;

  // The empty paragraph opened by a final paragraph mark is dropped.
  if (!wordFormat && ctx.CurrentPar->CharCount() == 0 && doc.ParCount() > 1) {
    TPar* before = doc.Par(ctx.CurrentPar->Index() - 1);
    if (before != nullptr && !EndsWithPlainCode(before, pcSectionBreak)) {
      doc.RemovePars(ctx.CurrentPar->Index(), 1);
      ctx.CurrentPar = before;
    }
  }

  opt.ParagraphCount = wordFormat ? doc.StoryCounts[stMain] : doc.ParCount();
  TPar* last = ctx.CurrentPar;
  if (!EndsWithPlainCode(last, pcParEnd)) {
    // A whole document gets the missing mark and keeps its count. A fragment is left as it is, and
    // its unfinished last paragraph is not counted: three paragraphs with the last one unmarked
    // give 2. A fragment ending in a section break counts in full.
    if (opt.WholeDocument) {
      if (EndsWithPlainCode(last, pcSectionBreak))
        SectionBreakToParMark(last);
      else
        AppendParEnd(last);
    } else if (last->CharCount() == 0 || !EndsWithPlainCode(last, pcSectionBreak)) {
      --opt.ParagraphCount;
    }
  }

  const std::uint16_t flags = ctx.Services.DispatcherFlags();
  // This follows the step above, so a mark just added there is taken off again. The count goes
  // down when a mark was really removed.
  if ((flags & ddfDropFinalParMark) != 0 && (flags & ddfLoadingTemplate) == 0 && doc.Format < dfPlainText) {
    if (RemoveFinalParMark(last)) --opt.ParagraphCount;
  }

  if (!wordFormat) {
    // The main count must be read before the loop, because AppendPar adds to the same document.
    // StoryPars is indexed from 0 while stories count from 1, so story 1 lies in StoryPars[0]; the
    // paragraphs pass into the document's ownership story by story.
    doc.StoryCounts = {doc.ParCount(), 0, 0, 0};
    for (int story = stFootnotes; story <= stHeadersFooters; ++story) {
      for (auto& par : ctx.StoryPars[static_cast<std::size_t>(story - 1)]) doc.AppendPar(story, std::move(par));
      ctx.StoryPars[static_cast<std::size_t>(story - 1)].clear();
    }
  }
}

// Brings the caret read from the file into range, writes it back to the context and sets up the
// view. Hidden documents take a short path without the display flags; visible ones are set up with
// updates held back until the end.
void PlaceLoadedCaret(TDocLoadContext& ctx) {
  TDoc& doc = ctx.Doc;
  const TOptions* options = Options();
  const bool keep = (options != nullptr && options->LoadSave.SaveCaretPos) || doc.Flag(dsClippyBank);
  std::int32_t par = 0;
  std::int32_t chr = 0;
  if (keep) {
    // The range ends with the endnotes, so a damaged or outdated position cannot put the caret
    // into the headers and footers, which come after them.
    const std::int32_t lastPar = doc.StoryEnd(stEndnotes);
    par = ctx.CaretPar < 0 ? 0 : ctx.CaretPar;
    if (par > lastPar) par = lastPar < 0 ? 0 : lastPar;
    const TPar* p = doc.Par(par);
    const std::int32_t length = p != nullptr ? p->CharCount() : 0;
    chr = ctx.CaretChar < 0 ? 0 : ctx.CaretChar;
    // The offset stays on an existing character: 15 in a paragraph of 10 characters becomes 9, and
    // in an empty paragraph it becomes 0.
    if (chr > length - 1) chr = length > 0 ? length - 1 : 0;
  }
  ctx.CaretPar = par;
  ctx.CaretChar = chr;

  if (doc.IsHidden()) {
    // Laid out too when printed or converted: its list paragraphs need their labels.
    ctx.Services.UpdateListNumbers(doc);
    doc.Caret.Par = par;
    doc.Caret.Offset = chr;
    // The caret is set before this return, so a deferred document has its position already; pages
    // and zoom follow in CompleteDeferredViewSetUp.
    if (ctx.Options.DeferViewSetUp) return;
    DocWindowServices().ResetPages(doc);
    doc.SetFlag(dsNoWindowUpdates, true);
    doc.SetZoom(doc.Zoom);
    // Set once more, so that the loaded position holds whatever the page reset and the zoom did to
    // the caret.
    doc.Caret.Par = par;
    doc.Caret.Offset = chr;
    return;
  }
  doc.SetFlag(dsDisplayEnabled, false);
  doc.SetFlag(dsPagesComplete, false);
  for (int code : {dsQuietScroll, dsKeepClientArea, dsNoZoomRedraw, dsNoWindowUpdates}) doc.SetFlag(code, true);
  {
    TFlagScope scope(doc, 90, true);
    ctx.Services.UpdateListNumbers(doc);
    // Both sets of post actions are emptied after the numbering, so nothing queued up to this
    // point is carried out later.
    doc.PostActions = TPostActions();
    doc.PendingPostActions = TPostActions();
  }
  // Page set-ups come from the file and are brought into range before the pages are reset from
  // them.
  for (auto& section : doc.Sections) ClampPageSetup(section->PageSetup);
  DocWindowServices().ResetPages(doc);
  // A preview leaves here with the four flags above still set and dsDisplayEnabled still off.
  if (ctx.Options.OpenDialogPreview) return;
  doc.SetZoom(doc.Zoom);
  if (par == 0 && chr == 0) {
    // A caret at the very start needs no scrolling; the flag is held for this one call by the
    // scope object.
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    doc.SetCaret(par, chr, 0, 0);
  } else {
    doc.SetCaret(par, chr, 0, 0);
  }
  doc.SetFlag(dsCaretUnplaced, false);
  for (int code : {dsRefreshScrollBars, dsScrollCaretArea, dsDisplayEnabled}) doc.SetFlag(code, true);
  for (int code : {dsQuietScroll, dsKeepClientArea, dsNoZoomRedraw, dsNoWindowUpdates}) doc.SetFlag(code, false);
}

// The reading steps shared by file and memory sources.
bool ReadAndComplete(TDocLoadContext& ctx) {
  TDoc& doc = ctx.Doc;
  TDocOpeningOptions& opt = ctx.Options;
  const bool fromFile = opt.Source == dsFile;

  ctx.CurrentPar = doc.ParCount() > 0 ? doc.Par(doc.StoryEnd(stMain)) : doc.AppendNewPar(stMain);
  ctx.TabKind = ctx.TabLeader = 0;
  ctx.CaretPar = ctx.CaretChar = 0;

  // Plain text and Write files take the formatting of their default template.
  if (fromFile && doc.Format >= dfWrite && !ctx.Services.IsInTemplatesFolder(opt.FileName)) {
    TPrivateReadBuffer privateBuffer;
    // Starting from true means that a service which leaves the variable alone keeps its template:
    // the loader deletes a template only on an explicit false.
    bool ownedElsewhere = true;
    ctx.TemplateDoc = ctx.Services.TemplateDocument(doc.Format, ownedElsewhere);
    ctx.TemplateOwnedElsewhere = ownedElsewhere;
    if (ctx.TemplateDoc != nullptr) {
      if (ctx.TemplateDoc->Styles != nullptr) {
        if (doc.Styles == nullptr) doc.Styles = MakeOwned(new TStyleList(&doc));
        doc.Styles->Assign(*ctx.TemplateDoc->Styles);
      }
      if (!ctx.TemplateDoc->Sections.empty() && !doc.Sections.empty())
        doc.Sections[0]->AssignFormatting(*ctx.TemplateDoc->Sections[0]);
      doc.ZoomMode = ctx.TemplateDoc->ZoomMode;
      doc.Zoom = ctx.TemplateDoc->Zoom;
    }
  }

  ctx.CharStyles = std::make_unique<TStyleList>(&doc);
  ctx.PendingTabs.Clear();
  // Remembered to find out whether the reader set a creation date. If the value is unchanged
  // afterwards, the date is taken from the file itself.
  const TDateTime createdBefore = doc.Props.Created;

  const TDocReader reader = ReaderOf(doc.Format);
  bool ok = false;
  if (reader == nullptr) {
    ctx.ShowOpenError();  // a format that cannot be read in this build
  } else {
    ok = RunReader(ctx, reader);
  }
  // This clean-up runs after success and failure alike. OpenExtents holds pointers to fields that
  // the document owns, so they must not be kept beyond the reading.
  ctx.PendingTabs.Clear();
  ctx.ListDefinitions.clear();
  ctx.OpenExtents.clear();
  if (ctx.TemplateDoc != nullptr && !ctx.TemplateOwnedElsewhere) delete ctx.TemplateDoc;
  // Setting the pointer to null keeps the context's destructor from deleting the template a second
  // time.
  ctx.TemplateDoc = nullptr;

  if (!ok) {
    // A memory source has neither handle nor progress display, so there is nothing to give back
    // for it.
    if (fromFile) {
      ReleaseFile(ctx);
      if (!ctx.Services.ProgressSuppressed()) ctx.Services.EndProgress(false);
    }
    ctx.CharStyles.reset();
    return false;
  }

  if (fromFile) {
    if (opt.RestoringSafeCopy) {
      if (doc.FileName.empty()) {
        AnsiString untitled;
        doc.MakeUntitledFileName(untitled);
        doc.FileName = untitled;
        doc.SetFlag(dsUntitled, true);
      }
    } else {
      doc.FileName = opt.FileName;
    }
    // The size is held in 32 bits and cut off at the top: a file of 3,000,000,000 bytes is
    // recorded as 2147483647. A document read from a temporary copy records 0.
    doc.Props.FileSize = ctx.TempCopyMade ? 0 : static_cast<std::int32_t>(ctx.Input.FileSize > INT32_MAX ? INT32_MAX : ctx.Input.FileSize);
    // Needs the open descriptor, so it has to come before the handle is closed or moved below.
    if (doc.Props.Created == createdBefore) doc.Props.Created = FileCreationTime(doc.FileHandle);
    ctx.File.reset();
    // In the ordinary case the handle stays open and keeps the lock. A read-only document holds no
    // lock, a temporary copy is about to be deleted, and an open handle would keep a removable
    // drive busy.
    const bool closeHandle =
        doc.Flag(dsReadOnly) || ctx.TempCopyMade || ctx.Services.IsRemovableDrive(ctx.OpenedName);
    ReleaseForeignState(ctx);
    if (opt.RestoringSafeCopy) {
      // The copy's handle stays apart from the document's own file.
      doc.SafeCopyName = opt.FileName;
      // The handle is moved, not duplicated: with FileHandle at -1 it has a single owner. This
      // branch comes before the closing one, so a safe copy's handle stays open even when
      // closeHandle is true.
      doc.SafeCopyHandle = doc.FileHandle;
      doc.FileHandle = -1;
      doc.SetFlag(dsSafeCopyOpen, true);
      doc.Props.FileSize = 0;
      doc.SetModified(true);
      doc.SavedMarker = -2;  // no undo step matches the saved state
    } else if (closeHandle) {
      CloseDocHandle(ctx);
    }
    DeleteTempCopy(ctx);
  }

  CompleteDocument(ctx);

  ctx.Services.RunFixups(ctx);
  // The format is replaced after CompleteDocument, which decides by the format actually read. A
  // value outside 0 to 6 is ignored and the document keeps the format of the copy.
  if (opt.RestoringSafeCopy && ctx.AutosavedFormat != NotSet && ctx.AutosavedFormat >= dfRtf &&
      ctx.AutosavedFormat <= dfPlainText)
    doc.Format = ctx.AutosavedFormat;

  // Placed after the fix-ups, which may still change the styles, the lists and the caret position
  // that this step uses.
  PlaceLoadedCaret(ctx);
  if (fromFile && !ctx.Services.ProgressSuppressed()) ctx.Services.EndProgress(true);
  ctx.CharStyles.reset();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

const char* DocFormatName(TDocFormat format) {
  // Indexed by the format value, so the order must follow the df constants from dfRtf (0) to
  // dfPlainText (6).
  static const char* const Names[] = {"Rich Text Format", "MS Word DOC",   "MS Word DOCX", "OpenDocument ODF",
                                      "Encrypted Document", "Windows Write", "Plain Text"};
  return format >= 0 && format <= dfPlainText ? Names[format] : "";
}

void ILoadServices::RunFixups(TDocLoadContext& context) { RunPostLoadFixups(context); }
// The leading :: selects the free function; without it the member would call itself without end.
void ILoadServices::UpdateListNumbers(TDoc& doc) { ::UpdateListNumbers(doc); }
bool ILoadServices::IsInTemplatesFolder(const AnsiString& fileName) {
  return DocManagerServices().IsInTemplatesFolder(fileName);
}
ILinkedPictureServices& ILoadServices::LinkedPictures() { return LinkedPictureServicesSlot.Get(); }

namespace {
// Pictures beside the document only: nothing else is fetched, nobody is asked.
class TLocalPicturesOnly final : public ILinkedPictureServices {
 public:
  bool ConfirmFetch(const std::vector<AnsiString>& /*targets*/) override { return false; }
};
}  // namespace

TDetachedLoadServices::TDetachedLoadServices() : pictures_(std::make_unique<TLocalPicturesOnly>()) {}
// Defined here, where ILinkedPictureServices is a complete type; the header merely declares it,
// and the unique_ptr member needs the full type to delete its object.
TDetachedLoadServices::~TDetachedLoadServices() = default;

TDoc* TDetachedLoadServices::TemplateDocument(TDocFormat format, bool& ownedByDispatcher) {
  // Reported as owned elsewhere because the template belongs to the caller, which keeps the loader
  // from deleting it. The format asked for is recorded even when no template was given.
  ownedByDispatcher = true;
  TemplateAsked = format;
  return Template;
}

ILinkedPictureServices& TDetachedLoadServices::LinkedPictures() { return *pictures_; }

void CompleteDeferredViewSetUp(TDoc& doc) {
  DocWindowServices().ResetPages(doc);
  doc.SetFlag(dsNoWindowUpdates, true);
  doc.SetZoom(doc.Zoom);
}

TDocLoadContext::TDocLoadContext(TDoc& doc, TDocOpeningOptions& options)
    : Options(options),
      Doc(doc),
      Services(options.Services != nullptr ? *options.Services : LoadServices()),
      DefaultCharFormat(::DefaultCharFormat), DefaultParFormat(::DefaultParFormat) {}

TDocLoadContext::~TDocLoadContext() {
  // Whatever way the load ended, nothing temporary survives it.
  ReleaseForeignState(*this);
  // Just the stream is dropped; the descriptor under it stays with the document, which goes on
  // using it after a successful load.
  File.reset();
  DeleteTempCopy(*this);
  if (TemplateDoc != nullptr && !TemplateOwnedElsewhere) delete TemplateDoc;
}

TPar* TDocLoadContext::NewStoryPar(int story) {
  QV_ASSERT(story >= stFootnotes && story <= stHeadersFooters);
  auto par = std::make_unique<TPar>(&Doc);
  par->Format = ::DefaultParFormat;
  // The pointer stays valid when the vector grows, because the vector moves the owning pointers
  // and not the paragraphs. CompleteDocument later hands the paragraphs to the document.
  TPar* raw = par.get();
  StoryPars[static_cast<std::size_t>(story - 1)].push_back(std::move(par));
  return raw;
}

void TDocLoadContext::ShowOpenError() {
  if (openErrorShown_ || Options.Source != dsFile) return;
  openErrorShown_ = true;
  ShowError(FormatDocMessage("Error opening document \"%s\".", Options.FileName));
}

bool Load(TDoc& doc, TDocOpeningOptions& options) {
  TDocLoadContext ctx(doc, options);
  ILoadServices& services = ctx.Services;

  if (options.Source == dsMemory) {
    doc.Format = options.Format;
    // A null buffer or a negative size is refused before the input is opened; a size of 0 with a
    // valid buffer goes on to the reader.
    if (options.Buffer == nullptr || options.Size < 0) {
      options.Format = dfNotOpened;
      return false;
    }
    ctx.Input.OpenMemory(options.Buffer, static_cast<std::size_t>(options.Size));
    ctx.Result = ReadAndComplete(ctx);
    return ctx.Result;
  }

  if (!OpenDocumentFile(ctx)) return false;
  ctx.File = std::make_unique<TFileHandleStream>(doc.FileHandle);
  struct stat st {};
  // If the size cannot be found out, loading goes on with 0, which is then also the range of the
  // progress display.
  const std::int64_t fileSize = ::fstat(doc.FileHandle, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
  const bool progress = !services.ProgressSuppressed();
  if (progress) services.BeginProgress(FormatDocMessage("Loading document \"%s\" ...", options.FileName), fileSize);

  ctx.Input.OpenFile(*ctx.File, fileSize);
  // Returning true asks for another attempt at the read. The message names the file actually
  // opened, which may be the temporary copy.
  ctx.Input.OnReadError = [&ctx]() {
    return ShowMessageBox(FormatDocMessage("Error reading file \"%s\".", ctx.OpenedName), mkError, mbsRetryCancel) ==
           mrRetry;
  };
  const std::atomic<bool>* cancel = options.Cancel;
  if (progress || cancel != nullptr) {
    ctx.Input.OnFilled = [&services, progress, cancel](TDocInput& in) {
      // Relaxed order is enough, since the flag stands alone and no other data is passed along
      // with it. The exception is what carries the cancellation out through the reader's own code.
      if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) throw EAbort();
      if (progress) services.StepProgress(in.Offset());
    };
  }

  // Shared exit for failures before the reader runs. Read errors keep the format in the options,
  // while a refused or declined format is reported to the caller as dfNotOpened.
  auto fail = [&](bool keepFormat) {
    ReleaseFile(ctx);
    if (progress) services.EndProgress(false);
    if (!keepFormat) options.Format = dfNotOpened;
    return false;
  };

  ctx.Input.FirstFill = true;
  try {
    ctx.Input.FillReadBuffer();
  } catch (const std::exception&) {
    return fail(true);
  }
  ctx.Input.FirstFill = false;

  TDocFormat format = options.Format;
  // A definite format is checked against the file first. If dfRtf is asked for and the file does
  // not match, Yes in the question starts detection, and No, or a load without questions, ends in
  // dfNotOpened.
  if (format > dfPlainText) {
    format = DetectFormat(ctx);
  } else if (!IsFormatSignature(ctx, format)) {
    if (options.NoFormatQuestion) {
      format = dfNotOpened;
    } else {
      const AnsiString text = FormatMessage2(
          "File \"%s\" is not a valid file in format \"%s\". Attempt to detect real format of the file?",
          options.FileName, DocFormatName(format));
      format = ShowMessageBox(text, mkWarning, mbsYesNo) == mrYes ? DetectFormat(ctx) : dfNotOpened;
    }
  }
  // Asked for detected and requested plain text alike. With NoFormatQuestion the check is skipped
  // and the file is read as text.
  if (format >= dfPlainText && !options.NoFormatQuestion && ContainsBinaryBytes(ctx)) {
    const AnsiString text = FormatDocMessage(
        "File \"%s\" does not seem to be a valid text document in any of the formats supported by Quorvell. "
        "Would you still like to open it in Quorvell as a plain text document?",
        options.FileName);
    if (ShowOptionalMessage(text, mkConfirmation, 36) != mrYes) format = dfNotOpened;
  }
  // Placed after detection, so it catches an encrypted file whether its format was given or found
  // out.
  if (format == dfEncrypted && options.RefuseEncrypted) format = dfNotOpened;
  if (format == dfNotOpened) return fail(false);

  doc.Format = format;
  options.Format = format;
  // Testing for a Word file can leave its storage open (state 1). When another format is read in
  // the end, that storage is released before its reader starts.
  if (ctx.WordTestState == 1 && format != dfWordDoc) ReleaseForeignState(ctx);

  if (format == dfEncrypted) {
    // The encrypted container reads the file again from its start with decryption on.
    if (ReaderOf(dfEncrypted) == nullptr) {
      ctx.ShowOpenError();
      return fail(true);
    }
    try {
      ctx.Input.Rewind();
      ctx.Input.FillReadBuffer();
    } catch (const std::exception&) {
      return fail(true);
    }
  }

  ctx.Result = ReadAndComplete(ctx);
  return ctx.Result;
}

bool LoadFile(TDoc& doc, const AnsiString& fileName, TDocFormat format, bool wholeDocument) {
  TDocOpeningOptions options;
  options.Source = dsFile;
  options.FileName = fileName;
  options.Format = format;
  options.WholeDocument = wholeDocument;
  return Load(doc, options);
}

bool CopyThroughRtf(TDoc& source, TDoc& target) {
  TMemory block;
  TDocSavingOptions save;
  save.ToMemory = 1;
  save.Format = dfRtf;
  save.Target = &block;
  source.GetMainTextRange(save.Range);
  // The loading is skipped when saving fails. The block must outlive LoadMemory, because a memory
  // source is read where it lies.
  return source.SaveToFile(save) == srSaved && LoadMemory(target, block.Data(), block.Size(), dfRtf, true);
}

bool LoadMemory(TDoc& doc, const void* data, std::size_t size, TDocFormat format, bool wholeDocument) {
  TDocOpeningOptions options;
  options.Source = dsMemory;
  options.Buffer = data;
  // The option holds a signed 32-bit size, so larger values are limited to INT32_MAX instead of
  // turning negative, which Load would refuse.
  options.Size = size > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(size);
  options.Format = format;
  options.WholeDocument = wholeDocument;
  return Load(doc, options);
}

// ---------------------------------------------------------------------------------------------
// Services for all readers

AnsiString FormatDocMessage(const char* pattern, const AnsiString& arg) { return FormatMessageText(pattern, {arg}); }

std::int32_t FindStyleByNumber(const TStyleList& styles, std::int32_t number) {
  // The search runs backwards, so a later style with the same number wins: for the file numbers 0,
  // 5, 5 a search for 5 gives index 2.
  for (int i = styles.Count() - 1; i >= 0; --i)
    if (styles[i].SourceNumber == number) return i;
  return 0;
}

bool IsObjectAtParagraphStart(TDocLoadContext& context, const TField* field) {
  const TPar* par = context.CurrentPar;
  if (par == nullptr || field == nullptr) return false;
  const std::int32_t handle = context.Doc.FieldHandles.HandleOf(field);
  if (handle == 0) return false;
  // The walk ends at the first text, and at any tag that is neither attribute nor extent. Start
  // tags of other fields are passed over, so a field nested at the very beginning is found too.
  for (TContentCursor cursor(par->Content); !cursor.AtEnd() && cursor.IsTag(); cursor.Next()) {
    const int code = cursor.Code();
    if (code == tcExtentStart && cursor.Value() == handle) return true;
    if (!IsAttributeCode(code) && !IsExtentCode(code)) return false;
  }
  return false;
}

std::int32_t NormalizeLanguageId(std::int32_t id) {
  if (id == 0) return static_cast<std::int32_t>(platform::UserDefaultLanguage());
  // For example, 7 becomes 1031, while 1031 itself passes unchanged.
  if (id >= 1 && id <= 99) return id + 1024;
  return id;
}

AnsiString NativePathSlashes(const AnsiString& path) {
  AnsiString out;
  out.reserve(path.size());
  for (char c : path) {
    const char d = c == '\\' ? '/' : c;
    // Comparing with the last character written shortens a run of any length in one pass, mixed
    // slashes included: a, two backslashes, a slash and b become a/b. A double slash at the start
    // is shortened as well.
    if (d == '/' && !out.empty() && out.back() == '/') continue;
    out += d;
  }
  return out;
}

void CloseOpenExtents(TDocLoadContext& context) {
  TDoc& doc = context.Doc;
  if (context.CurrentPar != nullptr && !context.OpenExtents.empty()) {
    // Going backwards keeps the extents nested: if A was opened before B, the end tag of B is
    // written first. A field without a handle gets no tag.
    for (auto it = context.OpenExtents.rbegin(); it != context.OpenExtents.rend(); ++it) {
      const std::int32_t handle = doc.FieldHandles.HandleOf(*it);
      if (handle != 0) AppendTag(context.CurrentPar->Content, tcExtentEnd, handle);
    }
    context.CurrentPar->RebuildPlainText();
  }
  context.OpenExtents.clear();
  std::erase_if(doc.Fields, [](const TOwnedPtr<TField>& f) { return f == nullptr; });
}

// The :: is needed here too, as the plain name would find this member and not the free function.
bool TDoc::Load(TDocOpeningOptions& options) { return ::Load(*this, options); }
