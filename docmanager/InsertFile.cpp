#include "docmanager/InsertFile.h"

#include "docmanager/ClipboardManager.h"
#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/Pictures.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/FormatRecords.h"
#include "foundation/Files.h"
#include "foundation/Memory.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "platform/CodePage.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"

#include <algorithm>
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

// The dispatcher's clip-library mode while a clip is inserted and its two modifiers.
struct TClipMode {
  bool On = false;
  bool KeepFormatting = false;  // Ctrl held: the clip keeps its formats
  bool KeepFonts = false;       // a clip of "Symbols" keeps its font
};

TClipMode ClipModeNow() {
  TClipMode mode;
  const TDocDispatcher* dispatcher = GetDocDispatcher();
  if (dispatcher == nullptr) return mode;
  mode.On = (dispatcher->Flags & ddfClipInsertionMode) != 0;
  mode.KeepFormatting = mode.On && (dispatcher->Flags & ddfKeepClipFormatting) != 0;
  mode.KeepFonts = mode.On && (dispatcher->Flags & ddfKeepClipFonts) != 0;
  return mode;
}

// Where a clip lands: the insertion's start, the typing format there and the format of the
// paragraph holding the selection's end (or the caret).
struct TLanding {
  TDocPosition Start;
  TCharFormat Typing;
  TParFormat Par;
};

TLanding LandingOf(TDoc& doc, bool replaceSel) {
  TLanding at;
  TDocPosition end = doc.Caret;
  if (doc.HasSelection()) {
    const TDocRange& first = doc.Selection.First();
    at.Start = replaceSel ? first.Start : first.End;
    end = first.End;
  } else {
    at.Start = doc.Caret;
  }
  at.Start.Line = 0;
  if (const TPar* par = doc.Par(end.Par)) at.Par = par->Format;
  doc.UpdateTypingFormat(at.Start, true);
  at.Typing = doc.TypingFormat;
  return at;
}

std::int32_t CharsetOfFont(std::int32_t font) {
  TFontManager* fonts = FontManager();
  if (fonts == nullptr || font < 0 || font >= fonts->FontCount()) return NotSet;
  return fonts->Font(font).Charset;
}

}  // namespace

TCharFormat AdaptClipCharFormat(const TCharFormat& clip, const TCharFormat& typing, bool keepFonts) {
  TCharFormat out = clip;
  for (int i = 0; i < CharFormatFieldCount; ++i)
    if (clip[i] == DefaultCharFormat[i]) out[i] = typing[i];
  out.FontSize = typing.FontSize;
  out.Language = typing.Language;
  out.Font = clip.Font;
  const std::int32_t clipCharset = CharsetOfFont(clip.Font);
  if (!keepFonts && clip.Font != NotSet && clipCharset != platform::SYMBOL_CHARSET && clipCharset == CharsetOfFont(typing.Font))
    out.Font = typing.Font;
  return out;
}

TParFormat AdaptClipParFormat(const TParFormat& clip, const TParFormat& target) {
  TParFormat out = clip;
  for (int i = 0; i < ParFormatFieldCount; ++i)
    if (clip[i] == DefaultParFormat[i]) out[i] = target[i];
  auto pair = [&](std::int32_t TParFormat::*a, std::int32_t TParFormat::*b) {
    out.*a = clip.*a;
    out.*b = clip.*b;
    if (target.*a != DefaultParFormat.*a || target.*b != DefaultParFormat.*b) {
      out.*a = target.*a;
      out.*b = target.*b;
    }
  };
  pair(&TParFormat::FirstIndent, &TParFormat::LeftIndent);
  pair(&TParFormat::LineSpacing, &TParFormat::LineRule);
  // Neither the style nor the tab table is handed over; table membership is the clip's own.
  out.ParStyle = NotSet;
  out.TabTable = NotSet;
  out.InTable = NotSet;
  return out;
}

namespace {

// The inserted clip takes the formats of the place it landed in, as a step undone with the
// insertion.
void AdaptInsertedClip(TDoc& doc, const TLanding& at, bool keepFonts, bool wholeParagraphs) {
  TDocRange range{at.Start, doc.Caret};
  range.End.Line = 0;
  if (range.End.Offset == 0 && range.End.Par > range.Start.Par) {
    const std::int32_t p = range.End.Par - 1;
    range.End = TDocPosition{p, std::max(0, doc.Par(p)->CharCount() - 1), 0, 0};
  }
  if (!PositionBefore(range.Start, range.End)) return;
  const TCompoundFragment selection = doc.Selection;
  const TDocPosition caret = doc.Caret;
  const bool done = RunRecordedOperation(
      doc, unInsertClip,
      [&] {
        TCharFormat clip;
        doc.GetRangeCharFormat(range, clip, false);
        doc.SetFlag(dsCaretFormatPending, false);
        doc.FormatFont(nullptr, &range, AdaptClipCharFormat(clip, at.Typing, keepFonts), 0);
        if (wholeParagraphs) {
          TParFormat par;
          doc.GetRangeParFormat(range, par, false);
          doc.FormatParagraphs(nullptr, &range, AdaptClipParFormat(par, at.Par));
        }
      },
      [&](TPostActions& after) {
        after.Selection.Assign(selection);
        after.Caret = caret;
      },
      false);
  if (done)
    if (TOperation* last = doc.HistoryOperation(doc.UndoIndex)) last->UndoWithPrevious = 1;
}

// The fields of the caret's story are brought up to date after a clip, undone with it.
void UpdateFieldsAfterClip(TDoc& doc) {
  if (FindOperationBody(ocUpdateFields) == nullptr) return;  // a program without field bodies
  const int story = doc.StoryOf(doc.Caret.Par);
  const std::int32_t first = doc.StoryStart(story);
  const std::int32_t last = doc.StoryEnd(story);
  if (last < first) return;
  const TDocRange range{TDocPosition{first, 0, 0, 0}, TDocPosition{last, std::max(0, doc.Par(last)->CharCount() - 1), 0, 0}};
  TUpdateFieldsParams update;
  update.Range = &range;
  update.Types = UpdatableFieldTypeMask();
  doc.UndoNameOverride = unInsertClip;
  doc.ExecuteOperation(ocUpdateFields, &update);
  if (doc.Flag(dsOperationCommitted))
    if (TOperation* op = doc.HistoryOperation(static_cast<std::int32_t>(doc.UndoHistory.size()) - 1))
      op->UndoWithPrevious = 1;
}

}  // namespace

bool InsertDocumentFile(TDoc& doc, const AnsiString& fileName, TDocFormat format, bool smartSpacing) {
  const TClipMode clipMode = ClipModeNow();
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
  const bool plainClip = scratch.Format >= dfPlainText;
  TMemory stream;
  doc.BuildStreamFromDocument(scratch, paragraphs, stream);
  if (stream.Size() == 0) return false;

  // Several selected ranges each get the content, from the last one so that the earlier
  // positions hold; the insertions are undone together.
  const TOptions* o = Options();
  const bool replaceSel = o == nullptr || o->Edit.ReplaceSel;
  std::vector<TDocRange> ranges;
  if (doc.Selection.Count() > 1 && replaceSel)
    for (std::int32_t i = doc.Selection.Count(); i-- > 0;) ranges.push_back(*doc.Selection.GetRange(i));
  TFlagScope inserting(doc, dsInsertingFile, true);
  const bool adapt = clipMode.On && !clipMode.KeepFormatting && !plainClip;
  // One insertion at the selection; true when it was recorded.
  auto insertHere = [&](std::uint16_t flags) {
    const TLanding at = adapt ? LandingOf(doc, replaceSel) : TLanding{};
    TInsertStreamParams params;
    params.Stream = &stream;
    params.Breaks = paragraphs;
    params.Flags = flags;
    const std::size_t before = doc.UndoHistory.size();
    if (clipMode.On) doc.UndoNameOverride = unInsertClip;
    doc.ExecuteOperation(ocInsertStream, &params);
    if (doc.UndoHistory.size() == before) return false;
    if (adapt) AdaptInsertedClip(doc, at, clipMode.KeepFonts, paragraphs > 0);
    return true;
  };
  if (ranges.empty()) {
    insertHere(smartSpacing && !clipMode.On ? ieSmartSpacing : 0);
  } else {
    bool first = true;
    for (const TDocRange& range : ranges) {
      doc.SetSelection(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, 2);
      const std::int32_t mark = doc.UndoIndex;
      if (insertHere(0) && !first)
        if (TOperation* op = doc.HistoryOperation(mark + 1)) op->UndoWithPrevious = 1;
      first = false;
    }
  }
  if (clipMode.On) UpdateFieldsAfterClip(doc);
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
