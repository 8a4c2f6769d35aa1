// The clipboard manager: the one owner of the program's clipboard traffic. It opens the
// clipboard (or the data of a drop) with a time-out, lists what it offers as program formats in
// the owner's order, tells what kind of content that is for pasting, reads it into an
// insertion stream or UTF-16 text for a target document, and writes a document's selection in
// all its formats at once (HTML when asked, RTF, pictures or text, the block and word markers).
//
// Reading never trusts the offer: every read stops at a zero or at the data's end, an offer
// above platform::MaxClipDataSize counts as none, a load or picture that fails leaves the
// output empty and the read answers false (the paste then ends without a message). A picture
// format reached only by the fallback of a text read is read as a picture, never as text.
//
// The copy renders every format before it sets any, so a failed rendering leaves the
// clipboard empty and the copy answers false for its caller to report.
//
// The "HTML Format" page is written in the private temporary folder's "QzlHTMLClip" folder,
// which is removed first without following a link planted as it or inside it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docmanager/ClippyBank.h"
#include "foundation/Memory.h"
#include "platform/Clipboard.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;

enum TClipContentKind : std::uint8_t { cckNone = 0, cckText = 1, cckRichText = 2, cckPicture = 3, cckFiles = 4 };

// What a read reports: the paragraph breaks of the stream, the format read.
struct TClipReadResult {
  std::int32_t ParagraphCount = 0;
  platform::TClipFormat Format = 0;
};

// The rows of the paste-format table: format and display name.
struct TPasteFormatRow {
  platform::TClipFormat Format;
  const char* Name;
};
inline constexpr int PasteFormatRowCount = 6;

// The encrypted-document question at shut-down (optional message 12).
inline constexpr std::uint8_t omUncodedClipboardData = 12;
extern const char* const UncodedClipboardDataPrompt;
// The Copy command's error box.
extern const char* const CopyErrorText;

class TClipboardManager {
 public:
  TClipboardManager();
  virtual ~TClipboardManager();
  TClipboardManager(const TClipboardManager&) = delete;
  TClipboardManager& operator=(const TClipboardManager&) = delete;

  // The registered ids.
  platform::TClipFormat RtfFormat() const { return rtf_; }
  platform::TClipFormat HtmlFormat() const { return html_; }
  platform::TClipFormat FileGroupFormat() const { return fileGroup_; }
  platform::TClipFormat ColumnBlockFormat() const { return columnBlock_; }
  platform::TClipFormat NonWholeWordsFormat() const { return nonWholeWords_; }
  platform::TClipFormat ClipLibraryFormat() const { return clipLibrary_; }
  TPasteFormatRow PasteFormatRow(int row) const;

  // Open with a time-out in milliseconds (0: one attempt); a second Open while open answers
  // true at once and lists nothing again. Close releases the clipboard.
  bool Open(std::int32_t timeout);
  void Close();
  bool IsOpen() const { return isOpen_; }
  // A drop's data replaces the clipboard for every query and read while it is set (nullptr:
  // the clipboard again). Set it while closed.
  void SetDropData(const platform::IClipData* data) { dropData_ = data; }
  const platform::IClipData* DropData() const { return dropData_; }

  const std::vector<platform::TClipFormat>& Formats() const { return formats_; }
  bool HasFormat(platform::TClipFormat format) const;
  // The bytes of a format offered, fetched once per Open; nullptr when none.
  const std::string* GetData(platform::TClipFormat format);
  // That format, else the first of CF_TEXT, CF_UNICODETEXT, RTF, CF_ENHMETAFILE, CF_BITMAP
  // that gives data (format is set to it); nullptr when none.
  const std::string* GetDataWithFallback(platform::TClipFormat& format);
  TClipContentKind GetContentKind() const;
  bool CanPaste() const { return GetContentKind() != cckNone; }
  bool HasPlainText() const { return GetContentKind() == cckText; }
  // -1 when no text format is offered.
  std::int32_t GetFirstTextFormat();
  platform::TClipFormat GetPreferredFormat();
  static bool IsPictureFormat(platform::TClipFormat format) {
    return format == platform::CF_ENHMETAFILE || format == platform::CF_BITMAP;
  }
  bool IsTextFormat(platform::TClipFormat format) const;
  // No locale is offered by the program's clipboards.
  std::uint32_t GetClipboardLocale() const { return 0; }
  AnsiString GetHtmlSourceUrl();
  // The address the read in progress came from ("" outside ReadClipboard).
  const AnsiString& SourceUrl() const { return sourceUrl_; }

  // Reads into output: UTF-16 text (low byte first) for CF_UNICODETEXT, an insertion stream
  // for everything else. The clipboard must be open. False: nothing to insert (silent abort).
  virtual bool ReadClipboard(TDoc& target, TMemory& output, bool plainText, platform::TClipFormat format,
                             TClipReadResult& result);

  // Without medium: every format of the selection onto the clipboard (which must be open),
  // LastCopyFormat set. With medium: only that format's bytes. False when a rendering
  // failed (the clipboard is then empty).
  bool CopySelection(TDoc& doc, platform::TClipFormat format, std::string* medium);
  // Every MIME type and its bytes that one format of the selection is offered under (a drag's
  // data: "HTML Format" gives text/html too). False when the rendering failed.
  bool CopySelectionOffers(TDoc& doc, platform::TClipFormat format,
                           std::vector<std::pair<std::string, std::string>>& offers);
  // Plain text alone on the clipboard (8-bit in the default code page, offered as UTF-8).
  void SetAnsiText(const AnsiString& text);
  // False when the user chose to keep the program running.
  bool CanShutDown();

  // The copy flags of the command manager for the next copy.
  bool CopyAsHtml = false;
  bool PlainCopy = false;
  TDocFormat LastCopyFormat = dfRtf;
  // The hyperlinks a copy from their context menu describes (nullptr: none).
  const std::vector<class TField*>* CopiedHyperlinks = nullptr;
  std::uint32_t SequenceNumber = 0;
  AnsiString HtmlTempFolder;

 private:
  bool RenderFormat(TDoc& source, const TDocRange& range, TDoc& selectionDoc, platform::TClipFormat format,
                    std::vector<std::pair<std::string, std::string>>& offers);
  bool RenderHtml(TDoc& source, std::string& block, std::string& htmlPart);
  bool ReadText(TDoc& target, platform::TClipFormat format, const std::string& bytes, TMemory& output,
                TClipReadResult& result);
  bool ReadPicture(TDoc& target, platform::TClipFormat format, TMemory& output);
  const std::string* Fetch(std::size_t index);

  platform::TClipFormat rtf_, html_, fileGroup_, fileContents_, columnBlock_, nonWholeWords_, clipLibrary_;
  std::vector<platform::TClipFormat> formats_;
  std::vector<std::string> mimeTypes_;
  std::vector<std::unique_ptr<std::string>> fetched_;
  std::vector<bool> fetchTried_;
  bool isOpen_ = false;
  bool openedClipboard_ = false;
  const platform::IClipData* dropData_ = nullptr;
  const platform::IClipData* data_ = nullptr;
  AnsiString sourceUrl_;
};

// The one manager of the run (created at start-up; a test registers its own).
inline platform::TServiceSlot<TClipboardManager> ClipboardManagerSlot{"clipboard manager", platform::PlainService};
inline TClipboardManager& ClipboardManager() { return ClipboardManagerSlot.Get(); }

// Opens the manager for the life of the object and closes it at its end, also when the work
// raised.
class TClipboardOpen {
 public:
  TClipboardOpen(TClipboardManager& manager, std::int32_t timeout) : manager_(manager), open_(manager.Open(timeout)) {}
  ~TClipboardOpen() {
    if (open_) manager_.Close();
  }
  TClipboardOpen(const TClipboardOpen&) = delete;
  TClipboardOpen& operator=(const TClipboardOpen&) = delete;
  explicit operator bool() const { return open_; }

 private:
  TClipboardManager& manager_;
  bool open_;
};

// A range of a document saved into memory in a format (sf* flags as for SaveToFile); false when
// the save failed.
bool SaveRangeToMemory(TDoc& doc, const TDocRange& range, TDocFormat format, std::int32_t flags, std::string& out);
// A hidden scratch document loaded from memory as a fragment, its last paragraph given a mark
// so that a stream built from it takes all its text; paragraphs: the whole paragraphs read.
bool LoadScratchDocument(TDoc& scratch, std::string_view bytes, TDocFormat format, std::int32_t& paragraphs);
// The same from any source (a file's load shows its own messages); a file in use is read
// through a copy without asking.
bool LoadScratchDocument(TDoc& scratch, TDocOpeningOptions& options, std::int32_t& paragraphs);

// The marks of the chosen fields and bookmarks leave the paragraphs of a scratch document;
// their text stays, the fields go (TDoc.RemoveField for documents without history).
void RemoveFieldMarks(TDoc& doc, const std::function<bool(const class TField&)>& chosen);

// TDoc.FitPictureToPage: both scales the largest that fit the available width and the caret
// page's height between its margins (never above 100 %). The width is the text width for one
// column (or an unset count) and while a header or footer is edited; with several columns the
// widest column of the selection's section, or without a selection the caret line's column
// (the widest when the line is not placed).
std::int32_t PictureFitWidth(TDoc& doc);
void FitPictureToPage(TDoc& doc, class TDocObject& picture);
