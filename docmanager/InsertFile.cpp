#include "docmanager/InsertFile.h"

#include "docmanager/ClipboardManager.h"
#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/Pictures.h"
#include "foundation/Content.h"
#include "foundation/Files.h"
#include "foundation/Memory.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"

#include <vector>

namespace {

// The source of an insertion in a scratch document: an open document of the name gives its
// current content, saved or not (a new document never saved gives way to a file of its name);
// else the file is loaded.
bool LoadInsertionSource(TDoc& scratch, const AnsiString& fileName, TDocFormat format,
                         std::int32_t& paragraphs) {
  const TDocDispatcher* dispatcher = GetDocDispatcher();
  TDoc* open = dispatcher != nullptr ? dispatcher->FindDoc(fileName, true) : nullptr;
  if (open != nullptr && open->Flag(dsUntitled) && GetFileSizeByName(fileName) >= 0) open = nullptr;
  if (open != nullptr) {
    std::string rtf;
    TDocRange range;
    open->GetMainTextRange(range);
    return SaveRangeToMemory(*open, range, dfRtf, 0, rtf) && LoadScratchDocument(scratch, rtf, dfRtf, paragraphs);
  }
  TDocOpeningOptions options;
  options.Source = dsFile;
  options.FileName = fileName;
  options.Format = format;
  return LoadScratchDocument(scratch, options, paragraphs);
}

}  // namespace

bool InsertDocumentFile(TDoc& doc, const AnsiString& fileName, TDocFormat format, bool smartSpacing) {
  TDoc scratch(true);
  std::int32_t paragraphs = 0;
  if (!LoadInsertionSource(scratch, fileName, format, paragraphs)) return false;
  // Bookmarks of the file whose names the document uses already stay behind.
  RemoveFieldMarks(scratch, [&doc](const TField& field) {
    return field.Kind == fkBookmark && doc.BookmarkExists(field.Instruction, nullptr);
  });
  // A document with a default language gives it to all the inserted text.
  if (doc.DefaultLanguage != 0) {
    TCharFormat language;
    ClearCharFormat(language);
    language.Language = doc.DefaultLanguage;
    scratch.SelectAll();
    scratch.FormatFont(nullptr, nullptr, language, 0);
  }
  TMemory stream;
  doc.BuildStreamFromDocument(scratch, paragraphs, stream);
  if (stream.Size() == 0) return false;

  // Several selected ranges each get the content, from the last one so that the earlier
  // positions hold; the insertions are undone together.
  const TOptions* o = Options();
  std::vector<TDocRange> ranges;
  if (doc.Selection.Count() > 1 && o != nullptr && o->Edit.ReplaceSel)
    for (std::int32_t i = doc.Selection.Count(); i-- > 0;) ranges.push_back(*doc.Selection.GetRange(i));
  TFlagScope inserting(doc, dsInsertingFile, true);
  if (ranges.empty()) {
    TInsertStreamParams params;
    params.Stream = &stream;
    params.Breaks = paragraphs;
    params.Flags = smartSpacing ? ieSmartSpacing : 0;
    doc.ExecuteOperation(ocInsertStream, &params);
    return true;
  }
  bool first = true;
  for (const TDocRange& range : ranges) {
    doc.SetSelection(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, 2);
    TInsertStreamParams params;
    params.Stream = &stream;
    params.Breaks = paragraphs;
    const std::size_t before = doc.UndoHistory.size();
    doc.ExecuteOperation(ocInsertStream, &params);
    if (!first && doc.UndoHistory.size() > before)
      if (TOperation* last = doc.HistoryOperation(doc.UndoIndex)) last->UndoWithPrevious = 1;
    first = false;
  }
  return true;
}

bool InsertPictureFileAtSelection(TDoc& doc, const AnsiString& fileName, std::uint8_t type) {
  TDocPicture* picture = doc.InsertPictureFile(fileName, type, 0);
  if (picture == nullptr) return false;
  FitPictureToPage(doc, *picture);
  auto insert = [&doc](TDocObject* object) {
    TMemory stream;
    AppendTag(stream, tcPicture, doc.ObjectHandles.HandleOf(object));
    TInsertStreamParams params;
    params.Stream = &stream;
    doc.ExecuteOperation(ocInsertStream, &params);
  };
  // Several selected ranges each get a picture of their own, from the last range so that the
  // earlier positions hold; the ranges after the first get copies. One undo removes them all.
  const TOptions* o = Options();
  if (doc.Selection.Count() > 1 && o != nullptr && o->Edit.ReplaceSel) {
    std::vector<TDocRange> ranges;
    for (std::int32_t i = doc.Selection.Count(); i-- > 0;) ranges.push_back(*doc.Selection.GetRange(i));
    IOperationServices& services = OperationServices();
    const bool progress = !services.MainWindowShowsProgress();
    if (progress) services.BeginProgress(FormatMessageText("Performing %s ...", {"insert picture"}), static_cast<std::int32_t>(ranges.size()));
    bool first = true;
    for (const TDocRange& range : ranges) {
      TDocObject* object = first ? picture : ClonePicture(doc, picture);
      if (object == nullptr) break;
      doc.SetSelection(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, 2);
      const std::size_t before = doc.UndoHistory.size();
      insert(object);
      if (!first && doc.UndoHistory.size() > before)
        if (TOperation* last = doc.HistoryOperation(doc.UndoIndex)) last->UndoWithPrevious = 1;
      first = false;
      if (progress) services.StepProgress();
    }
    if (progress) services.EndProgress();
  } else {
    insert(picture);
  }
  if (TDocDispatcher* dispatcher = GetDocDispatcher()) dispatcher->PictureFiles().AddRecent(fileName);
  return true;
}
