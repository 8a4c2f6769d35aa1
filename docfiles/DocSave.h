// Saving a document: SaveToFile writes a document, or a range of it, to its file or to a memory
// block in one format, through the buffered output layer that every writer shares. It runs
// the pre-pass that numbers the colours, fonts and lists the writers refer to, the format-loss
// check that warns before a format drops formatting, and after a real save it updates the
// document's name, format, modified flag and undo history.
//
// A save to a file never writes into the existing file. The output goes to a new file created
// exclusively in the same folder (with the old file's mode, locked like a loaded document's
// file), is flushed to disk, checked where a check applies (encrypted documents), and only then
// renamed over the document's file. A failed write, a full disk, a cancel or a failed check
// leaves the old file byte for byte as it was, and the document stays modified. After a
// successful save a document that held its file open (TDoc::FileHandle) holds the new file,
// with the lock; the descriptor it held before is closed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "foundation/FormatRecords.h"
#include "foundation/Memory.h"
#include "foundation/StrUtils.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

namespace platform {
class TReplacementFile;
}

// ---------------------------------------------------------------------------------------------
// The save request

// TDocSavingOptions::Flags.
inline constexpr std::int32_t sfCopy = 1;        // name, format, modified state, undo history stay
inline constexpr std::int32_t sfSingleLine = 2;  // plain text on one line
inline constexpr std::int32_t sfWebPage = 4;     // HTML whatever Format says
inline constexpr std::int32_t sfUtf16 = 8;       // plain text in UTF-16

// Results of SaveToFile and of every writer.
inline constexpr int srSaved = 0;
inline constexpr int srNotSaved = 2;

struct TDocSavingOptions {
  std::uint8_t ToMemory = 0;  // 0: the document's file (FileName); 1: append to Target
  TDocRange Range;            // end exclusive
  TDocFormat Format = dfRtf;
  TMemory* Target = nullptr;  // not owned
  AnsiString OriginalFileName;  // the document's own name while a copy of it is written
  std::int32_t Flags = 0;       // sf*
  // After a save to a file the document holds the new file's handle (with the lock) also
  // when it held none before.
  bool KeepHandle = false;
};

// ---------------------------------------------------------------------------------------------
// What the writers need to know of model objects that other parts of the program own (fields,
// notes, lists, pictures). The plain services answer fields, notes and bookmarks from the
// document's TField objects and pictures and objects from its picture list; what they do not
// know the writers leave out.

struct TSavedField {
  int Kind = fkField;           // TFieldKind
  std::int32_t FieldType = -1;  // Word field type number of a field (57 SYMBOL, ...)
  AnsiString Instruction;       // 8-bit instruction text of a field
  AnsiString Name;              // bookmark name
  std::int32_t NoteText = 0;    // note reference: handle of its note text (kind 2)
  bool Endnote = false;         // note reference or note text: an endnote
};

struct TSavedListLevel {
  std::int32_t StartAt = 1;
  std::int32_t NumberFormat = 0;  // Word number-format code
  std::int32_t Justification = 0;
  std::int32_t Follow = 0;        // 0 tab, 1 space, 2 nothing
  bool Legal = false;
  bool NoRestart = false;
  WideString Text;                // the level text (placeholders as the level numbers say)
  AnsiString NumberPositions;     // BuildLevelNumberPositions
  TCharFormat CharFormat;         // NotSet fields are not written
  TParFormat ParFormat;           // NotSet fields come from DefaultParFormat
  std::int32_t Picture = 0;       // picture handle of a picture bullet, 0 none
};

struct TSavedPicture {
  bool KeepProportions = true;
  bool FitToPage = false;
  std::int32_t WidthTwips = 0;
  std::int32_t HeightTwips = 0;
  std::int32_t ScaleX = 100;
  std::int32_t ScaleY = 100;
  AnsiString Jpeg;      // the JPEG picture, when the image holds one
  AnsiString Png;       // PNG bytes (a bitmap's packed form, a metafile's rendering)
  AnsiString Metafile;  // Windows metafile bytes, when the image has them
  AnsiString Emf;       // the enhanced metafile of a picture kept as one
};

// The forms DescribePicture makes besides the picture's own (its JPEG, its PNG bytes, its own
// enhanced or Windows metafile): a metafile drawn as PNG, and a bitmap or enhanced metafile
// turned into a Windows metafile. A writer that holds metafiles as they are asks for neither
// and spares the memory and time of drawing them.
inline constexpr unsigned spPngRendering = 1;
inline constexpr unsigned spWindowsMetafile = 2;
inline constexpr unsigned spAllForms = spPngRendering | spWindowsMetafile;

struct TSavedObject {
  int Kind = 0;  // 2 link, 3 automatic link, 4 HTML, 5 control, other embedded
  AnsiString ClassName;
  AnsiString Name;
  AnsiString Data;
  std::int32_t Picture = 0;  // handle of its picture (as for tag 28)
  TSavedPicture Image;       // used when Picture is 0
};

class ISaveServices {
 public:
  virtual ~ISaveServices() = default;

  // ---- the application
  // A batch conversion runs: no progress display.
  virtual bool BatchConversion() { return false; }
  virtual void BeginProgress(const AnsiString& /*text*/, std::int64_t /*range*/) {}
  virtual void StepProgress(std::int64_t /*position*/) {}
  virtual void EndProgress(bool /*full*/) {}
  // TMainForm.ShortenFileName.
  virtual AnsiString ShortenFileName(const AnsiString& name, int /*pixels*/) { return name; }
  // Recent-documents list, with the menu marked for rebuilding.
  virtual void AddRecent(const AnsiString& /*fileName*/) {}
  virtual void MarkRecentMenu() {}
  // The clip library panel must rescan.
  virtual void ClipLibraryChanged() {}
  // The file of the collecting document ("Zivire Reza.rtf" in the user-data folder).
  virtual AnsiString ClippyBankFileName() { return AnsiString(); }
  // TDoc.ClearUndoHistory; the default drops the history.
  virtual void ClearUndoHistory(TDoc& doc);
  // The document is shown full screen; its full-screen view settings again.
  virtual bool IsFullScreen(const TDoc& /*doc*/) { return false; }
  virtual void ApplyFullScreenViewSettings(TDoc& /*doc*/) {}

  // ---- encrypted documents (docfiles/Encrypt.h): the container for the document's password.
  // A document without a password is not saved encrypted (the save fails rather than write
  // the text unencrypted).
  virtual bool CanEncrypt();
  // The 42-byte container header for the document's password.
  virtual bool BuildEncryptedHeader(TDoc& doc, std::uint8_t* header42);
  // Encrypts bytes in place (the running check value follows them).
  virtual void Encrypt(std::uint8_t* bytes, std::int32_t count);
  // The 16-byte check value of what was encrypted.
  virtual void CheckBlock(std::uint8_t* block16);
  // Re-reads a written file with the document's password.
  virtual bool VerifyEncryptedFile(TDoc& doc, int fd);

  // ---- model objects
  virtual bool DescribeField(const TDoc& doc, std::int32_t handle, TSavedField& out);
  // TDoc.GetFieldRange: start and end (exclusive, after the end tag) of a field.
  virtual bool GetFieldRange(TDoc& doc, std::int32_t handle, TDocRange& range);
  // Levels of a list (9, or 1 for a simple list); 0 for an unknown list.
  virtual int ListLevelCount(const TDoc& /*doc*/, std::int32_t /*list*/) { return 0; }
  virtual bool DescribeListLevel(const TDoc& /*doc*/, std::int32_t /*list*/, int /*level*/,
                                 TSavedListLevel& /*out*/) {
    return false;
  }
  // A picture or object of the document's picture list: its size and scale, and its image as
  // JPEG (when it holds one), as PNG and as a Windows metafile that draws it (forms: which of
  // the made forms besides its own).
  virtual bool DescribePicture(const TDoc& doc, std::int32_t handle, TSavedPicture& out, unsigned forms = spAllForms);
  virtual bool DescribeObject(const TDoc& doc, std::int32_t handle, TSavedObject& out);
};
// The registered services, or the plain ones.
inline platform::TServiceSlot<ISaveServices> SaveServicesSlot{
    "save services", platform::PlainService};
inline ISaveServices& SaveServices() { return SaveServicesSlot.Get(); }

// ---------------------------------------------------------------------------------------------
// The writing context of one SaveToFile call, with the output layer

class TSaveContext {
 public:
  TSaveContext(TDoc& doc, const TDocSavingOptions& options);
  ~TSaveContext();
  TSaveContext(const TSaveContext&) = delete;
  TSaveContext& operator=(const TSaveContext&) = delete;

  TDoc& Doc;
  TDocSavingOptions Options;  // a private copy
  std::vector<std::int32_t> Colors;  // [0] automatic
  bool HasFootnotes = false;
  bool HasEndnotes = false;
  bool HasFarEastFont = false;
  std::int32_t ListCount = 0;
  std::int64_t ProgressPosition = 0;
  std::int32_t BufferFill = 0;
  std::int64_t BytesWritten = 0;

  // Used flags of the font-table entries, by font index.
  std::vector<std::uint8_t> UsedFonts;
  // The used lists in document order and their numbers (1, 2, ...).
  std::vector<std::int32_t> UsedLists;  // list handles
  std::unordered_map<std::int32_t, std::int32_t> ListNumbers;

  bool ToMemory() const { return Options.ToMemory != 0; }
  bool ToFile() const { return Options.ToMemory == 0; }
  // The colour's index in Colors; 0 when it is not there.
  std::int32_t ColorIndex(std::int32_t color) const;
  // The list's number for the writers; 0 when the list is not used.
  std::int32_t ListNumber(std::int32_t list) const;
  bool IsFontUsed(std::int32_t font) const {
    return font >= 0 && font < static_cast<std::int32_t>(UsedFonts.size()) && UsedFonts[static_cast<std::size_t>(font)] != 0;
  }
  void MarkFontUsed(std::int32_t font);
  void AddColor(std::int32_t color);

  // ---- output layer
  void WriteOutputByte(std::uint8_t value) {
    if (memory_ != nullptr) {
      memory_->AppendByte(value);
      return;
    }
    if (BufferFill >= bufferLength_) FlushOutput();
    buffer_[BufferFill++] = value;
  }
  void WriteOutputWord(std::uint16_t value) {
    WriteOutputByte(static_cast<std::uint8_t>(value & 0xFF));
    WriteOutputByte(static_cast<std::uint8_t>(value >> 8));
  }
  void WriteOutputBlock(const void* data, std::int32_t count);
  // Flushes when count bytes do not fit; lengthens the buffer when count alone exceeds it.
  void EnsureOutputRoom(std::int32_t count);
  // Writes the buffered bytes to the file; "Error writing file" with Retry and Cancel on a
  // failure, Cancel raising EAbort.
  void FlushOutput();
  void ReportSavingProgress();
  // The free room of the output buffer (0 for memory output) and where it starts; writers
  // that fill the buffer directly advance BufferFill themselves.
  std::int32_t BufferRoom() const { return memory_ != nullptr ? 0 : bufferLength_ - BufferFill; }
  std::uint8_t* BufferAt() { return buffer_ + BufferFill; }
  bool BufferFull() const { return memory_ == nullptr && BufferFill >= bufferLength_; }

  // The file the output goes to (set by SaveToFile).
  void AttachFile(int fd, const AnsiString& displayName);

 private:
  TMemory* memory_ = nullptr;
  std::uint8_t* buffer_ = nullptr;
  std::int32_t bufferLength_ = 0;
  int fd_ = -1;
  AnsiString displayName_;
  void AttachBuffer();
};

// ---------------------------------------------------------------------------------------------
// Entry points

// TDoc.SaveToFile: srSaved or srNotSaved.
int SaveToFile(TDoc& doc, TDocSavingOptions& options);

// The whole document as one range: from the first paragraph to the end of the last main-text
// paragraph (past its last character).
TDocRange WholeDocumentRange(const TDoc& doc);
// Convenience for tools and tests: the whole document to a file (its FileName becomes name) or
// to memory, in a format; the document's state is updated as by a Save.
int SaveDocumentToFile(TDoc& doc, const AnsiString& fileName, TDocFormat format = dfRtf);
int SaveDocumentToMemory(TDoc& doc, TMemory& target, TDocFormat format = dfRtf);

// TDoc.CheckFormatLoss: true when the document must not be saved in the format (it cannot be
// saved, or the user chose to pick another format). range: nullptr for the whole document.
bool CheckFormatLoss(TDoc& doc, const TDocRange* range, TDocFormat format);
// The list of what would be lost ("\r\n* Pictures." ...), empty when nothing is.
AnsiString CollectFormatLosses(TDoc& doc, const TDocRange* range, TDocFormat format);

// TDoc.CloseFileHandle.
void CloseFileHandle(TDoc& doc);

// The pre-pass (formats 0 to 5): used fonts, the colour table, list numbers.
void PrepareWriterTables(TSaveContext& ctx);
void ShowSavingProgress(TSaveContext& ctx);
// The header, footer or note text is one paragraph holding only its end mark (or is unknown).
bool IsTextObjectEmpty(TDoc& doc, std::int32_t fieldHandle);
// 1252 for a symbol font, else the code page of the font's character set.
int GetFontCodePage(std::int32_t font);
// A note reference of that kind (0 footnote, 1 endnote, 255 either) starts inside the range.
bool HasNoteReferenceIn(TDoc& doc, const TDocRange& range, int kind);
// The character format at a position: that of the character before it (of the first one at
// offset 0).
void CharFormatAtPosition(const TDoc& doc, std::int32_t par, std::int32_t offset, TCharFormat& out);

// Writers other than RTF register here when they are built (web page, Word); the plain-text
// slot holds WritePlainText (docfiles/PlainText.h) until another is registered.
using TDocWriter = int (*)(TSaveContext& ctx);
inline constexpr int dwPlainText = 0;
inline constexpr int dwWebPage = 1;
inline constexpr int dwWordDoc = 2;
inline constexpr int dwWordDocx = 3;
TDocWriter SetDocWriter(int kind, TDocWriter writer);
