#include "docmanager/InsertFile.h"

#include "docmanager/ClipboardManager.h"
#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/Pictures.h"
#include "foundation/Content.h"
#include "foundation/Memory.h"

bool InsertDocumentFile(TDoc& doc, const AnsiString& fileName, TDocFormat format, bool smartSpacing) {
  TDoc scratch(true);
  TDocOpeningOptions options;
  options.Source = dsFile;
  options.FileName = fileName;
  options.Format = format;
  std::int32_t paragraphs = 0;
  if (!LoadScratchDocument(scratch, options, paragraphs)) return false;
  // Bookmarks of the file whose names the document uses already stay behind.
  RemoveFieldMarks(scratch, [&doc](const TField& field) {
    return field.Kind == fkBookmark && doc.BookmarkExists(field.Instruction, nullptr);
  });
  TMemory stream;
  doc.BuildStreamFromDocument(scratch, paragraphs, stream);
  if (stream.Size() == 0) return false;
  TInsertStreamParams params;
  params.Stream = &stream;
  params.Breaks = paragraphs;
  params.Flags = smartSpacing ? ieSmartSpacing : 0;
  TFlagScope inserting(doc, dsInsertingFile, true);
  doc.ExecuteOperation(ocInsertStream, &params);
  return true;
}

bool InsertPictureFileAtSelection(TDoc& doc, const AnsiString& fileName, std::uint8_t type) {
  TDocPicture* picture = doc.InsertPictureFile(fileName, type, 0);
  if (picture == nullptr) return false;
  FitPictureToPage(doc, *picture);
  TMemory stream;
  AppendTag(stream, tcPicture, doc.ObjectHandles.HandleOf(picture));
  TInsertStreamParams params;
  params.Stream = &stream;
  doc.ExecuteOperation(ocInsertStream, &params);
  if (TDocDispatcher* dispatcher = GetDocDispatcher()) dispatcher->PictureFiles().AddRecent(fileName);
  return true;
}
