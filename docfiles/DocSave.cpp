/*
 * Writes a document to a file or into memory in the format its options name, then brings the
 * document's own state up to date. SaveToFile builds a TSaveContext, and RunWriter picks the
 * format writer, which sends its bytes through the context's output layer. File output collects in
 * one shared buffer, which FlushOutput encrypts if the format needs it and writes to a replacement
 * file; that file takes the target's place at Commit, after the flush to disk and the check.
 * Memory output is appended straight to the caller's TMemory. Separate functions work out which
 * formatting a format would lose and ask the user about it.
 */
#include "docfiles/DocSave.h"
#include "docfiles/SaveSelection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <unistd.h>

#include "docfiles/PlainText.h"
#include "docfiles/RtfLists.h"  // lists: levels of the used lists
#include "docfiles/RtfWriter.h"
#include "document/Fields.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/Unicode.h"
#include "foundation/ZStream.h"
#include "document/EditServices.h"
#include "document/ShellServices.h"
#include "platform/FileWrite.h"

namespace {

// The output buffer that all saves to files share; it only grows.
TMemory& OutputBuffer() {
  // Each file save points into this one block, so two file saves must not be interleaved: the
  // second would overwrite bytes that the first has not flushed yet.
  static TMemory buffer;
  return buffer;
}
constexpr std::int32_t MinOutputBuffer = 65536;

// RunWriter looks writers up here by the dw constants and SetDocWriter replaces them. A save that
// needs an empty slot returns srNotSaved. The RTF writer is called directly and has no slot.
TDocWriter registeredWriters[4] = {WritePlainText, nullptr, nullptr, nullptr};

AnsiString FormatMessageN(const char* pattern, std::initializer_list<AnsiString> args) {
  return FormatMessageText(pattern, args);
}

AnsiString ClipLibraryFolder() {
  TOptions* o = Options();
  return o != nullptr ? o->ClipLib.ClipLibraryFolder : AnsiString();
}

// Walks the characters of a range, calling visit(par, content cursor, position) for every
// item at a character position inside [start, end).
template <typename Visit>
void ForEachItemIn(const TDoc& doc, const TDocRange& range, Visit visit) {
  const std::int32_t last = std::min(range.End.Par, doc.ParCount() - 1);
  for (std::int32_t p = std::max(range.Start.Par, 0); p <= last; ++p) {
    const TPar* par = doc.Par(p);
    if (par == nullptr) continue;
    const std::int32_t from = p == range.Start.Par ? range.Start.Offset : 0;
    // Only the range's last paragraph has an end limit; in the paragraphs before it the walk runs
    // to the end of the content.
    const std::int32_t to = p == range.End.Par ? range.End.Offset : 0x7FFFFFFF;
    std::int32_t pos = 0;
    for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
      // The end is exclusive even for items that take up no character position: a tag sitting
      // exactly at the end offset is not visited.
      if (pos >= to) break;
      // A text run that begins before the range but reaches into it is visited too, with its own
      // start as the position. With from = 5, a run of 4 characters at 3 qualifies because 3 + 4 >
      // 5, and visit receives 3, so a visitor that needs exact bounds must clip the run itself.
      if (pos >= from || (c.IsText() && pos + c.RunLength() > from)) visit(p, c, pos);
      pos += c.CharCount();
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Services

void ISaveServices::ClearUndoHistory(TDoc& doc) {
  doc.UndoHistory.clear();
  // -1 stands for no current undo step. SaveToFile copies this index into SavedMarker, so the
  // history has to be cleared before that copy is made.
  doc.UndoIndex = -1;
}

// Copies the parts of a field that matter for its kind into a plain record. A handle that does not
// resolve gives false and leaves out untouched; otherwise out is reset first, so members that the
// kind does not use hold their defaults.
bool ISaveServices::DescribeField(const TDoc& doc, std::int32_t handle, TSavedField& out) {
  const TField* field = doc.FieldHandles.Resolve(handle);
  if (field == nullptr) return false;
  out = TSavedField{};
  out.Kind = field->Kind;
  switch (field->Kind) {
    case fkField:
      out.FieldType = field->FieldType;
      out.Instruction = field->Instruction;
      break;
    // A bookmark keeps its name in the Instruction member, so it is handed out as Name here.
    case fkBookmark: out.Name = field->Instruction; break;
    case fkNoteReference:
      // A reference without a note text keeps NoteText at its default, and Endnote then says
      // nothing about the kind of note.
      if (field->NoteText != nullptr) {
        out.NoteText = doc.FieldHandles.HandleOf(field->NoteText);
        out.Endnote = field->NoteText->IsEndnote != 0;
      }
      break;
    case fkNoteText: out.Endnote = field->IsEndnote != 0; break;
    default: break;
  }
  return true;
}

bool ISaveServices::GetFieldRange(TDoc& doc, std::int32_t handle, TDocRange& range) {
  const TField* field = doc.FieldHandles.Resolve(handle);
  if (field == nullptr) return false;
  doc.GetFieldRange(*field, range);
  return true;
}

// Installs a writer and returns the one it replaces, so that a caller can put it back. nullptr
// comes back both for a kind outside 0 to 3, where nothing changes, and for a slot that was empty.
TDocWriter SetDocWriter(int kind, TDocWriter writer) {
  if (kind < 0 || kind > 3) return nullptr;
  TDocWriter old = registeredWriters[kind];
  registeredWriters[kind] = writer;
  return old;
}

// ---------------------------------------------------------------------------------------------
// Writing context and output layer

TSaveContext::TSaveContext(TDoc& doc, const TDocSavingOptions& options) : Doc(doc), Options(options) {
  // From here on a non-null memory_ is what tells the output methods that this is a memory save;
  // they then bypass the shared buffer and the file.
  if (Options.ToMemory != 0) memory_ = Options.Target;
}

TSaveContext::~TSaveContext() = default;

// Gives the position of a color in the table. A color that is not there yields 0, which is the
// automatic color once PrepareWriterTables has put AutoColor first.
std::int32_t TSaveContext::ColorIndex(std::int32_t color) const {
  for (std::size_t i = 0; i < Colors.size(); ++i)
    if (Colors[i] == color) return static_cast<std::int32_t>(i);
  return 0;
}

// Numbers start at 1, so 0 is free to mean that the list is not among those being written.
std::int32_t TSaveContext::ListNumber(std::int32_t list) const {
  auto found = ListNumbers.find(list);
  return found == ListNumbers.end() ? 0 : found->second;
}

// Flags a font for the font table. The flags are sized on demand to the font manager's full count,
// and an index the manager does not know is ignored instead of growing the table.
void TSaveContext::MarkFontUsed(std::int32_t font) {
  if (font < 0 || font == NotSet) return;
  if (font >= static_cast<std::int32_t>(UsedFonts.size())) {
    const TFontManager* fm = FontManager();
    if (fm == nullptr || font >= fm->FontCount()) return;
    UsedFonts.resize(static_cast<std::size_t>(fm->FontCount()), 0);
  }
  UsedFonts[static_cast<std::size_t>(font)] = 1;
}

void TSaveContext::AddColor(std::int32_t color) {
  if (color == NotSet) return;
  if (std::find(Colors.begin(), Colors.end(), color) == Colors.end()) Colors.push_back(color);
}

// Takes a fresh pointer and length from the shared buffer. This must follow each SetSize, since
// resizing may move the memory.
void TSaveContext::AttachBuffer() {
  TMemory& buffer = OutputBuffer();
  buffer_ = buffer.Data();
  bufferLength_ = buffer.Size();
}

// Starts output to a file from the beginning. SaveToFile uses the same context again when the user
// retries, so the fill and the file position must both go back to 0, or the new file would start
// with leftovers of the failed attempt.
void TSaveContext::AttachFile(int fd, const AnsiString& displayName) {
  fd_ = fd;
  displayName_ = displayName;
  if (OutputBuffer().Size() < MinOutputBuffer) OutputBuffer().SetSize(MinOutputBuffer);
  AttachBuffer();
  BufferFill = 0;
  BytesWritten = 0;
}

// Appends bytes of any length, cutting them at the buffer's end. With a 65536-byte buffer filled
// to 65000, a block of 1000 puts 536 bytes in, flushes, and puts the other 464 at the start. A
// buffer that is exactly full is not flushed until more data arrives.
void TSaveContext::WriteOutputBlock(const void* data, std::int32_t count) {
  if (count <= 0) return;
  if (memory_ != nullptr) {
    memory_->AppendBlock(data, count);
    return;
  }
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (count > 0) {
    if (BufferFill >= bufferLength_) FlushOutput();
    const std::int32_t n = std::min(count, bufferLength_ - BufferFill);
    std::memcpy(buffer_ + BufferFill, p, static_cast<std::size_t>(n));
    BufferFill += n;
    p += n;
    count -= n;
  }
}

// Makes sure that count bytes fit in one piece behind BufferFill, for code that fills the buffer
// directly. The call can flush and can move the buffer, so pointers into it must be taken
// afterwards.
void TSaveContext::EnsureOutputRoom(std::int32_t count) {
  if (memory_ != nullptr) return;
  if (BufferFill + count > bufferLength_) FlushOutput();
  if (count > bufferLength_) {
    // The buffer is empty at this point, because a count larger than the whole buffer also met the
    // flush condition above. The size is rounded up to an even number: 70001 becomes 70002.
    OutputBuffer().SetSize(count + (count & 1));
    AttachBuffer();
  }
}

// Writes the collected bytes at the current file position and empties the buffer. WriteReplacement
// does not flush what a writer leaves behind, so a writer has to call this before it reports
// srSaved.
void TSaveContext::FlushOutput() {
  if (memory_ != nullptr || BufferFill == 0) return;
  if (fd_ < 0) throw EAbort();
  if (Options.Format == dfEncrypted) {
    // The first 42 bytes of the file stay unencrypted. A first flush of 65536 bytes encrypts 65494
    // of them, and later flushes encrypt the whole buffer.
    const std::int32_t from = BytesWritten == 0 ? std::min<std::int32_t>(42, BufferFill) : 0;
    SaveServices().Encrypt(buffer_ + from, BufferFill - from);
  }
  // Encryption works in place and therefore stays outside this loop, or a retry would encrypt the
  // same bytes twice. Each attempt writes the full buffer at the same offset, which also covers a
  // partly written block. Giving up throws EAbort, which RunWriterInDocumentView turns into a
  // failed save.
  for (;;) {
    const int error = platform::WriteAt(fd_, buffer_, static_cast<std::size_t>(BufferFill), BytesWritten);
    if (error == 0) break;
    if (ShowMessageBox(FormatDocMessage("Error writing file \"%s\".", displayName_), mkError, mbsRetryCancel) !=
        mrRetry)
      throw EAbort();
  }
  BytesWritten += BufferFill;
  BufferFill = 0;
}

void TSaveContext::ReportSavingProgress() {
  // SaveToFile opens no progress display in these two cases, so there is nothing to step.
  if (ToMemory() || SaveServices().BatchConversion()) return;
  SaveServices().StepProgress(ProgressPosition);
}

// ---------------------------------------------------------------------------------------------
// Pre-pass

void PrepareWriterTables(TSaveContext& ctx) {
  TDoc& doc = ctx.Doc;
  const TFontManager* fm = FontManager();
  // Collects the fonts, colors and lists that a writer must declare before the text that refers to
  // them. The font flags are assigned anew, which also clears the marks of an earlier attempt with
  // the same context.
  ctx.UsedFonts.assign(fm != nullptr ? static_cast<std::size_t>(fm->FontCount()) : 0u, 0);
  ctx.MarkFontUsed(DefaultCharFormat.Font);
  // ResetFormatting names the document's own default font: it must be in the table too.
  ctx.MarkFontUsed(doc.DefaultCharFmt.Font);
  std::vector<std::int32_t> usedLists;
  auto markList = [&](std::int32_t list) {
    if (list != 0 && list != NotSet && std::find(usedLists.begin(), usedLists.end(), list) == usedLists.end())
      usedLists.push_back(list);
  };

  if (doc.Styles) {
    for (int i = doc.Styles->Count() - 1; i >= 0; --i) {
      const TStyle& s = (*doc.Styles)[i];
      ctx.MarkFontUsed(s.CharFormat.Font);
      ctx.AddColor(s.CharFormat.TextColor);
      ctx.AddColor(s.CharFormat.Highlight);
      ctx.AddColor(s.CharFormat.UnderlineColor);
      markList(s.ParFormat.List);
    }
  }
  for (std::int32_t p = doc.ParCount() - 1; p >= 0; --p) {
    const TPar* par = doc.Par(p);
    markList(par->Format.List);
    for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
      if (!c.IsAttributeTag()) continue;
      switch (c.Code()) {
        case cfFont: ctx.MarkFontUsed(c.Value()); break;
        case cfUnderlineColor:
        case cfTextColor:
        case cfHighlight: ctx.AddColor(c.Value()); break;
        default: break;
      }
    }
  }

  ctx.ListCount = 0;
  ctx.UsedLists.clear();
  ctx.ListNumbers.clear();
  // With this flag set, lists that no style or paragraph refers to are written as well.
  const bool allLists = doc.Flag(dsWriteAllLists);
  for (const auto& list : doc.Lists) {
    const std::int32_t handle = doc.ListHandles.HandleOf(list.get());
    if (handle == 0) continue;
    // Numbers follow the order of doc.Lists, not the order of use, and skip unused lists. With
    // handles 7, 9 and 12 of which 9 is unused, 7 gets number 1 and 12 gets number 2.
    if (!allLists && std::find(usedLists.begin(), usedLists.end(), handle) == usedLists.end()) continue;
    const int levels = SavedListLevelCount(doc, handle);
    for (int level = levels - 1; level >= 0; --level) {
      TSavedListLevel info;
      if (!DescribeSavedListLevel(doc, handle, level, info)) continue;
      ctx.MarkFontUsed(info.CharFormat.Font);
      ctx.AddColor(info.CharFormat.TextColor);
      ctx.AddColor(info.CharFormat.UnderlineColor);
    }
    ++ctx.ListCount;
    ctx.UsedLists.push_back(handle);
    ctx.ListNumbers[handle] = ctx.ListCount;
  }
  // The note reference styles carry the note mark formats.
  for (const TCharFormat* mark : {&doc.FootnoteMarkFormat, &doc.EndnoteMarkFormat}) {
    ctx.MarkFontUsed(mark->Font);
    ctx.AddColor(mark->TextColor);
    ctx.AddColor(mark->Highlight);
    ctx.AddColor(mark->UnderlineColor);
  }

  // This reads the finished font flags, so it has to come after every MarkFontUsed call above.
  ctx.HasFarEastFont = false;
  if (fm != nullptr) {
    for (std::size_t i = 0; i < ctx.UsedFonts.size(); ++i) {
      if (ctx.UsedFonts[i] == 0) continue;
      const std::int32_t cs = fm->Font(static_cast<int>(i)).Charset;
      if (cs == 128 || cs == 134 || cs == 136) ctx.HasFarEastFont = true;
    }
  }

  // Rebuilds the table with AutoColor at index 0, the value ColorIndex falls back to. A collected
  // list of red, AutoColor, blue becomes AutoColor, red, blue, so red has index 1. Indexes taken
  // before this step are not valid after it.
  std::vector<std::int32_t> colors;
  colors.push_back(AutoColor);
  for (std::int32_t c : ctx.Colors)
    if (c != NotSet && c != AutoColor) colors.push_back(c);
  ctx.Colors = std::move(colors);
}

void ShowSavingProgress(TSaveContext& ctx) {
  TDoc& doc = ctx.Doc;
  AnsiString text;
  // While a backup or safe copy is written, doc.FileName is the file being produced, so the
  // message shows OriginalFileName instead.
  if (doc.Flag(dsWritingBackup))
    text = FormatDocMessage("Creating backup for \"%s\" ...", SaveServices().ShortenFileName(ctx.Options.OriginalFileName, 350));
  else if (doc.Flag(dsWritingSafeCopy))
    text = FormatDocMessage("Creating a Safe Copy for \"%s\" ...",
                         SaveServices().ShortenFileName(ctx.Options.OriginalFileName, 350));
  else
    text = FormatDocMessage("Saving document \"%s\" ...", SaveServices().ShortenFileName(doc.FileName, 350));
  // The total is the number of paragraphs with both ends counted: paragraphs 10 to 14 give 5.
  SaveServices().BeginProgress(text, ctx.Options.Range.End.Par - ctx.Options.Range.Start.Par + 1);
}

// ---------------------------------------------------------------------------------------------
// Helpers for the writers

void CharFormatAtPosition(const TDoc& doc, std::int32_t par, std::int32_t offset, TCharFormat& out) {
  const TPar* p = doc.Par(par);
  if (p == nullptr) {
    out = DefaultCharFormat;
    return;
  }
  // The format is taken from the character before the offset, so offset 5 asks for character 4. At
  // the start of a paragraph there is none before it, and character 0 is used.
  p->GetCharFormatAt(offset > 0 ? offset - 1 : 0, out);
}

// Tells whether a field's text is no more than an empty paragraph. A field that cannot be found
// counts as empty.
bool IsTextObjectEmpty(TDoc& doc, std::int32_t fieldHandle) {
  TDocRange range;
  if (!SaveServices().GetFieldRange(doc, fieldHandle, range)) return true;
  // A range that ends at offset 0 of the next paragraph still covers just one: from paragraph 4 to
  // (5, 0) passes, while (5, 1) already means there is content.
  if (range.Start.Par != range.End.Par && !(range.End.Par == range.Start.Par + 1 && range.End.Offset == 0))
    return false;
  const TPar* par = doc.Par(range.Start.Par);
  if (par == nullptr) return true;
  return par->CharCount() == 0 || (par->CharCount() == 1 && par->PlainText[0] == pcParEnd);
}

int GetFontCodePage(std::int32_t font) {
  const TFontManager* fm = FontManager();
  if (fm == nullptr || font < 0 || font >= fm->FontCount()) return DefaultCodePage;
  const std::int32_t cs = fm->Font(font).Charset;
  if (cs == 2) return 1252;
  return CharsetToCodePage(cs);
}

// Looks for a note reference of the wanted kind: 1 for endnotes, 255 for either, and another value
// such as 0 for footnotes. ForEachItemIn cannot be stopped early, so after a hit the visitor just
// returns at once.
bool HasNoteReferenceIn(TDoc& doc, const TDocRange& range, int kind) {
  bool found = false;
  ForEachItemIn(doc, range, [&](std::int32_t, const TContentCursor& c, std::int32_t) {
    if (found || !c.IsTag() || c.Code() != tcExtentStart) return;
    TSavedField f;
    if (!SaveServices().DescribeField(doc, c.Value(), f) || f.Kind != fkNoteReference) return;
    bool endnote = f.Endnote;
    // The reference may not carry the endnote mark itself, so the note text is asked too; a mark
    // on either one makes it an endnote.
    if (f.NoteText != 0) {
      TSavedField note;
      if (SaveServices().DescribeField(doc, f.NoteText, note)) endnote = endnote || note.Endnote;
    }
    if (kind == 255 || (kind == 1) == endnote) found = true;
  });
  return found;
}

// Covers the main story from its first character to the end of its last paragraph. The end offset
// is that paragraph's character count, which as an exclusive end takes in its last character.
TDocRange WholeDocumentRange(const TDoc& doc) {
  TDocRange range;
  const std::int32_t last = std::max(doc.StoryEnd(stMain), 0);
  const TPar* par = doc.Par(last);
  MakeRange(0, 0, last, par != nullptr ? par->CharCount() : 0, range);
  return range;
}

void CloseFileHandle(TDoc& doc) {
  if (doc.FileHandle >= 0) {
    ::close(doc.FileHandle);
    // Resetting to -1 makes a second call harmless and keeps a number that the system may hand out
    // again from being closed by mistake.
    doc.FileHandle = -1;
  }
}

// ---------------------------------------------------------------------------------------------
// Format loss

AnsiString CollectFormatLosses(TDoc& doc, const TDocRange* given, TDocFormat format) {
  // Returns the text of the loss warning, or an empty string when nothing would be lost. These
  // three formats are taken to keep everything, so the document is not scanned for them.
  if (format == dfRtf || format == dfWordDocx || format == dfEncrypted) return AnsiString();
  TDocRange range;
  if (given != nullptr) {
    range = *given;
    // A given range is widened to whole paragraphs, so a selection in the middle of a paragraph is
    // judged by all of that paragraph.
    range.Start.Offset = 0;
    const TPar* endPar = doc.Par(range.End.Par);
    range.End.Offset = endPar != nullptr ? endPar->CharCount() : 0;
  } else {
    range = WholeDocumentRange(doc);
  }
  AnsiString items;
  if (format == dfWordDoc) {
    static const std::int32_t standard[16] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF,
                                              0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000, 0x800080,
                                              0x000080, 0x008080, 0x808080, 0xC0C0C0};
    bool advanced = false;
    ForEachItemIn(doc, range, [&](std::int32_t, const TContentCursor& c, std::int32_t) {
      if (!c.IsTag() || c.Code() != cfHighlight) return;
      const std::int32_t v = c.Value();
      if (v == NoHighlight || std::find(std::begin(standard), std::end(standard), v) != std::end(standard)) return;
      advanced = true;
    });
    if (advanced) items += "\r\n* Advanced highlight colors.";
  } else {
    // The remaining formats are judged by variation: all paragraph formats are merged into one and
    // all character formats into another, and a field that ends as NotSet had differing values.
    // Text formatted the same way throughout is therefore not reported, whatever that formatting
    // is.
    TParFormat parMerged{};
    TCharFormat charMerged{};
    bool firstPar = true, firstChar = true, wide = false, pictures = false;
    const std::int32_t last = std::min(range.End.Par, doc.ParCount() - 1);
    for (std::int32_t p = std::max(range.Start.Par, 0); p <= last; ++p) {
      const TPar* par = doc.Par(p);
      if (firstPar) parMerged = par->Format;
      else MergeParFormats(parMerged, par->Format);
      firstPar = false;
      TCharFormat current;
      par->GetStartCharFormat(current);
      std::int32_t pos = 0;
      const std::int32_t to = p == range.End.Par ? range.End.Offset : 0x7FFFFFFF;
      for (TContentCursor c(par->Content); !c.AtEnd() && pos < to; c.Next()) {
        // Attribute tags change the running format and are no characters themselves, so they are
        // applied to current and leave pos alone.
        if (c.IsAttributeTag()) {
          c.ApplyTo(current);
          continue;
        }
        if (!c.IsCharacter()) continue;
        if (firstChar) charMerged = current;
        else MergeCharFormats(charMerged, current);
        firstChar = false;
        if (c.IsTag() && c.Code() == tcWideChar) wide = true;
        if (c.IsTag() && (c.Code() == tcPicture || c.Code() == tcObject)) pictures = true;
        pos += c.CharCount();
      }
    }
    bool parMixed = false;
    // Differences in widow control alone do not count as a loss.
    for (int i = 0; i < ParFormatFieldCount; ++i)
      if (i != pfWidowControl && parMerged[i] == NotSet) parMixed = true;
    bool charMixed = false;
    for (int i = 0; i <= 21; ++i)
      if (charMerged[i] == NotSet) charMixed = true;
    if (parMixed) items += "\r\n* Paragraph formatting.";
    if (charMixed) items += "\r\n* Font formatting.";
    if (wide) items += "\r\n* UNICODE characters that cannot be converted to ANSI.";
    if (pictures) items += "\r\n* Pictures.";
  }
  if (items.empty()) return items;
  AnsiString out("\rThe following formatting will be lost:\r");
  out.append(items);
  return out;
}

// Returns true when the caller should have another format chosen, and false when the save may go
// on.
bool CheckFormatLoss(TDoc& doc, const TDocRange* range, TDocFormat format) {
  const AnsiString name = DocFormatName(format);
  if (format == dfOdt || format == dfWrite) {
    ShowInformation(FormatDocMessage(
        "This version of Quorvell does not support saving documents in the \"%s\" format. Please choose another format.",
        name));
    return true;
  }
  if (doc.Flag(dsFormatLossAnswered)) return false;
  const AnsiString losses = CollectFormatLosses(doc, range, format);
  if (losses.empty()) return false;
  // Only a check of the whole document records that the question was put. A check of a given range
  // leaves the flag alone, so it does not silence later checks.
  if (range == nullptr) doc.SetFlag(dsFormatLossAnswered, true);
  const AnsiString text = FormatMessageN(
      "\"%s\" contains formatting which will be lost as a result of converting to format \"%s\".%s\r\rPress \"Yes\" "
      "to save in format \"%s\".\rPress \"No\" to select another format.",
      {doc.FileName, name, losses, name});
  return ShowOptionalMessage(text, mkWarning, 2) == mrNo;
}

// ---------------------------------------------------------------------------------------------
// SaveToFile

namespace {

// Chooses the writer. The web page flag is tested first and overrides the format, and that path
// does not build the font, color and list tables here. The tables are built for the formats
// numbered below dfPlainText.
int RunWriter(TSaveContext& ctx) {
  const TDocSavingOptions& o = ctx.Options;
  if ((o.Flags & sfWebPage) != 0) {
    return registeredWriters[dwWebPage] != nullptr ? registeredWriters[dwWebPage](ctx) : srNotSaved;
  }
  if (o.Format >= 0 && o.Format < dfPlainText) PrepareWriterTables(ctx);
  switch (o.Format) {
    case dfRtf:
    case dfOdt:
    case dfEncrypted:
    case dfWrite: return WriteRtf(ctx);
    case dfWordDoc: return registeredWriters[dwWordDoc] != nullptr ? registeredWriters[dwWordDoc](ctx) : srNotSaved;
    case dfWordDocx:
      return registeredWriters[dwWordDocx] != nullptr ? registeredWriters[dwWordDocx](ctx) : srNotSaved;
    default: return registeredWriters[dwPlainText] != nullptr ? registeredWriters[dwPlainText](ctx) : srNotSaved;
  }
}

// The writer with the document's own view settings in place of full-screen ones; any exception
// it lets through is a failed save.
int RunWriterInDocumentView(TSaveContext& ctx, bool fullScreen) {
  TDoc& doc = ctx.Doc;
  if (fullScreen) doc.RestoreViewSettings();
  int result;
  // Catching everything, including the EAbort from FlushOutput, ensures that the full-screen
  // settings are put back below however the writer ends.
  try {
    result = RunWriter(ctx);
  } catch (...) {
    result = srNotSaved;
  }
  if (fullScreen) SaveServices().ApplyFullScreenViewSettings(doc);
  return result;
}

// One write of the file: a new file beside the target, the writer, the flush to disk and the
// check. 0 when the new file is ready to replace the target; 2 when the save failed for good;
// 1 when a step after the writer failed and the user asked to try again.
int WriteReplacement(TSaveContext& ctx, platform::TReplacementFile& file, const AnsiString& target,
                     bool fullScreen) {
  TDoc& doc = ctx.Doc;
  const AnsiString retryText = FormatDocMessage("Error writing file \"%s\".", target);
  int error = file.Create(target);
  if (error != 0) return ShowMessageBox(retryText, mkError, mbsRetryCancel) == mrRetry ? 1 : srNotSaved;
  ctx.AttachFile(file.Handle(), target);
  // AddColor appends, and PrepareWriterTables does not empty the table first, so colors from a
  // previous attempt have to go here.
  ctx.Colors.clear();
  // No retry is offered after a failed writer: FlushOutput has already asked the user about write
  // errors.
  if (RunWriterInDocumentView(ctx, fullScreen) != srSaved) return srNotSaved;
  error = file.Sync();
  if (error != 0) return ShowMessageBox(retryText, mkError, mbsRetryCancel) == mrRetry ? 1 : srNotSaved;
  // The check reads the new file before Commit, so a failure here leaves the existing target in
  // place.
  if (ctx.Options.Format == dfEncrypted && !SaveServices().VerifyEncryptedFile(doc, file.Handle())) {
    ShowError(FormatDocMessage(
        "CRC check failed. The \"%s\" file might be corrupted.\rQuorvell will most likely be unable to open this "
        "document with your original password.\r\rWe strongly recommend that you resave this file under another "
        "document format.",
        target));
    return srNotSaved;
  }
  return srSaved;
}

}  // namespace

// Runs a complete save: prepares the document, writes it, and on success updates the file handle,
// flags, undo state and recent list. The caller gets srSaved or another code for failure; the user
// has normally been asked about disk errors by then.
int SaveToFile(TDoc& doc, TDocSavingOptions& options) {
  TSaveContext ctx(doc, options);
  TDocSavingOptions& o = ctx.Options;
  if (o.ToMemory != 0 && o.Target == nullptr) return srNotSaved;
  ctx.HasFootnotes = HasNoteReferenceIn(doc, o.Range, 0);
  ctx.HasEndnotes = HasNoteReferenceIn(doc, o.Range, 1);
  // The flag is set for the lifetime of this scope object, so each return below also ends it.
  TFlagScope saving(doc, dsSaving, true);
  if (const TOptions* opt = Options()) doc.Props.Operator = AnsiToWide(opt->General.UsrName);
  const bool batch = SaveServices().BatchConversion();
  const bool fullScreen = SaveServices().IsFullScreen(doc);

  if (o.ToMemory != 0) return RunWriterInDocumentView(ctx, fullScreen);

  const TDateTime revisedBefore = doc.Props.Revised;
  // The date has to change before the writer runs so that the file contains it. Failed saves put
  // the old one back; safe copies and plain copies do not touch it.
  if (!doc.Flag(dsWritingSafeCopy) && (o.Flags & sfCopy) == 0) doc.Props.Revised = DateTimeNow();
  if (!batch) ShowSavingProgress(ctx);
  if (o.Format == dfEncrypted && !SaveServices().CanEncrypt()) {
    // Never write the text of an encrypted document unencrypted.
    if (!batch) SaveServices().EndProgress(false);
    doc.Props.Revised = revisedBefore;
    return srNotSaved;
  }

  const AnsiString target = doc.FileName;
  platform::TReplacementFile file;
  int result = srNotSaved;
  // Each pass writes the whole file again into a new replacement. Result 1 means the user chose to
  // retry, and a failed Commit joins the same path, so the replacement is discarded before the
  // next pass or before giving up.
  for (;;) {
    result = WriteReplacement(ctx, file, target, fullScreen);
    if (result == srSaved) {
      const int error = file.Commit();
      if (error == 0) break;
      result = ShowMessageBox(FormatDocMessage("Error writing file \"%s\".", target), mkError, mbsRetryCancel) == mrRetry
                   ? 1
                   : srNotSaved;
    }
    file.Discard();
    if (result != 1) break;
  }

  if (result == srSaved) {
    // The document now holds the new file, with its lock, when it held the old one.
    const int fd = file.ReleaseHandle();
    if (doc.FileHandle >= 0 || o.KeepHandle) {
      if (doc.FileHandle >= 0) ::close(doc.FileHandle);
      doc.FileHandle = fd;
    } else {
      ::close(fd);
    }
  } else {
    doc.Props.Revised = revisedBefore;
  }

  if (result == srSaved && (o.Flags & sfWebPage) == 0) {
    // An extract is entered in the recent list, but the document itself keeps its modified state
    // and undo history.
    if (doc.Flag(dsWritingExtract)) {
      SaveServices().AddRecent(doc.FileName);
      SaveServices().MarkRecentMenu();
      ShellServices().RequestUIUpdate();
    } else if ((o.Flags & sfCopy) == 0 ||
               (doc.Flag(dsClippyBank) && !doc.Flag(dsWritingSafeCopy) && !doc.Flag(dsWritingBackup))) {
      const AnsiString clipFolder = ClipLibraryFolder();
      const AnsiString clippyFile = SaveServices().ClippyBankFileName();
      const bool isClippyFile = !clippyFile.empty() && doc.FileName == clippyFile;
      bool stop = false;
      // Files inside the clip library folder are kept out of the recent list, and saving there
      // does not change the document's format or its untitled and template flags.
      if (!IsPathInFolder(doc.FileName, clipFolder)) {
        if (doc.Flag(dsClippyBank)) {
          if (!isClippyFile) SaveServices().AddRecent(doc.FileName);
        } else {
          doc.SetFlag(dsUntitled, false);
          doc.SetFlag(dsFromTemplate, false);
          doc.Format = o.Format;
          doc.SetFlag(dsPageFieldsStale, true);
          SaveServices().AddRecent(doc.FileName);
        }
        SaveServices().MarkRecentMenu();
        ShellServices().RequestUIUpdate();
      }
      // A dsClippyBank document saved under any name but ClippyBankFileName() stays modified and
      // keeps its undo history.
      if (doc.Flag(dsClippyBank) && !isClippyFile) stop = true;
      if (!stop) {
        doc.SetModified(false);
        const TOptions* opt = Options();
        if (opt == nullptr || !opt->Edit.UndoAfterSave) SaveServices().ClearUndoHistory(doc);
        // This comes after the optional clearing, so the marker matches the index in force: -1 for
        // a cleared history, or the current step, say 7, when undo is kept after saving.
        doc.SavedMarker = doc.UndoIndex;
      }
    }
  }
  if (!batch) SaveServices().EndProgress(result == srSaved);
  ShellServices().UpdateUI();
  // Unlike the bookkeeping above, this also runs for copies and web pages, since any new file in
  // the folder changes the library.
  if (result == srSaved && IsPathInFolder(doc.FileName, ClipLibraryFolder())) {
    SaveServices().ClipLibraryChanged();
    ShellServices().RequestUIUpdate();
  }
  return result == srSaved ? srSaved : srNotSaved;
}

int SaveDocumentToFile(TDoc& doc, const AnsiString& fileName, TDocFormat format) {
  // SaveToFile takes its target from doc.FileName, so the name has to be set before the call.
  doc.FileName = fileName;
  TDocSavingOptions o;
  o.Range = WholeDocumentRange(doc);
  o.Format = format;
  return SaveToFile(doc, o);
}

// Appends the whole main story to target, which the caller owns and must keep alive during the
// call. SaveToFile leaves early for memory saves, so the file handle, modified flag, undo history
// and recent list are not touched.
int SaveDocumentToMemory(TDoc& doc, TMemory& target, TDocFormat format) {
  TDocSavingOptions o;
  o.ToMemory = 1;
  o.Target = &target;
  o.Range = WholeDocumentRange(doc);
  o.Format = format;
  return SaveToFile(doc, o);
}

// The :: is needed: inside the class the plain name would find this member and not the free
// function.
int TDoc::SaveToFile(TDocSavingOptions& options) { return ::SaveToFile(*this, options); }
