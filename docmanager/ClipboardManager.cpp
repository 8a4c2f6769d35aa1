/*
 * Moves document content to the clipboard and back, and reads the data of a drop the same way.
 * Open takes down the list of formats offered; queries and reads then work from that list,
 * fetching bytes on first demand and keeping them until Close. A read needs an open manager: RTF
 * and 8-bit text go through a scratch document into an insertion stream, Unicode text goes
 * straight to UTF-16, and a picture becomes a single tag. A copy renders the selection, or a clip
 * document built from it, into a list of offers that is set in one call.
 */
#include "docmanager/ClipboardManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_set>
#include <string_view>

#include "docfiles/DocSave.h"
#include "docfiles/HtmlWriter.h"
#include "docfiles/PlainText.h"
#include "docfiles/SaveSelection.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/LayoutServices.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/MessageBox.h"
#include "foundation/Unicode.h"
#include "platform/AtomicFile.h"

using platform::TClipFormat;

const char* const UncodedClipboardDataPrompt =
    "The Windows clipboard contains uncoded data copied from an encrypted document. Do you want to leave that "
    "data available to other applications?";
const char* const CopyErrorText =
    "Error copying data to the clipboard. This error might be caused by lack of system resources.";

namespace {

constexpr const char* HtmlClipFolderName = "QzlHTMLClip";
constexpr const char* StartFragmentLine = "<!--StartFragment-->\r\n";
constexpr const char* EndFragmentLine = "<!--EndFragment-->\r\n";
// Byte length of the header RenderHtml puts before the page: 13 for the version line, then 22, 20,
// 26 and 24 for the four offset lines, each counted with its ten digits and CR LF. Changing the
// header text means changing this number, or all four offsets point to the wrong bytes.
constexpr std::size_t HtmlHeaderSize = 105;

// The bytes up to the first zero (or all).
std::string UpToZero(const std::string& bytes) {
  const std::size_t zero = bytes.find('\0');
  return zero == std::string::npos ? bytes : bytes.substr(0, zero);
}

// Every LF not preceded by CR becomes CR LF.
std::string LoneLfToCrLf(const std::string& text) {
  // "a\nb\r\nc" becomes "a\r\nb\r\nc": the pair that is already complete stays as it is. The test
  // for i == 0 keeps the look-back from reading before the text.
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// UTF-8 text appended as UTF-16 (low byte first) with each lone LF made CR LF; converted in
// pieces that end after an LF (never inside a sequence), so that only the output grows with the
// text. Returns the CR LF pairs written.
std::int32_t AppendUtf8AsUtf16(std::string_view text, TMemory& out) {
  constexpr std::size_t Piece = 1 << 20;
  std::int32_t breaks = 0;
  char before = '\0';
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(text.size(), at + Piece);
    // A cut is made only after an LF, since the byte 0x0A never occurs inside a multi-byte UTF-8
    // sequence. Text without a further LF is taken whole as the last piece, however long it is.
    if (end < text.size()) {
      const std::size_t lf = text.find('\n', end);
      end = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    std::string piece;
    piece.reserve(end - at + 64);
    for (std::size_t i = at; i < end; ++i) {
      const char c = text[i];
      if (c == '\n') {
        if ((i == at ? before : text[i - 1]) != '\r') piece += '\r';
        // Counts pairs that were complete already as well as those completed here, so "a\nb\r\nc"
        // gives 2. The caller uses the sum as the paragraph count.
        ++breaks;
      }
      piece += c;
    }
    before = text[end - 1];
    const WideString wide = Utf8ToWide(piece);
    out.AppendBlock(wide.data(), static_cast<std::int32_t>(wide.size() * sizeof(WideChar)));
    at = end;
  }
  return breaks;
}

// CR LF and lone CR become LF.
std::string ToLfLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // Skips the LF of a pair so that it gives one line end: "a\r\nb\rc" becomes "a\nb\nc".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Pads with zeros on the left, so 105 becomes "0000000105". The fixed width keeps the HTML
// header's length independent of the offsets written in it; a number longer than ten digits is not
// cut.
std::string TenDigits(std::size_t n) {
  std::string s = std::to_string(n);
  return std::string(s.size() < 10 ? 10 - s.size() : 0, '0') + s;
}

// The URL character set of the "SourceURL:" line.
bool IsUrlChar(unsigned char c) {
  // Bytes from 0x80 up belong to the address apart from these five values. The parameter is
  // unsigned because a signed char would make such bytes negative and send them to the control
  // character test below.
  if (c >= 0x80) return c != 0x84 && c != 0x93 && c != 0x94 && c != 0xAB && c != 0xBB;
  if (c < 0x21 || c == 0x7F) return false;
  return std::strchr("[]^{|}`", c) == nullptr;
}

}  // namespace

// Saves through the document's ordinary save path with a memory block as the target. The block
// lives only for this call, so its bytes are copied out by length, zeros included; when the save
// fails, out keeps its former content.
bool SaveRangeToMemory(TDoc& doc, const TDocRange& range, TDocFormat format, std::int32_t flags, std::string& out) {
  TMemory block;
  TDocSavingOptions o;
  o.ToMemory = 1;
  o.Target = &block;
  o.Range = range;
  o.Format = format;
  o.Flags = flags;
  if (doc.SaveToFile(o) != srSaved) return false;
  out.assign(reinterpret_cast<const char*>(block.Data()), static_cast<std::size_t>(block.Size()));
  return true;
}

bool LoadScratchDocument(TDoc& scratch, std::string_view bytes, TDocFormat format, std::int32_t& paragraphs) {
  TDocOpeningOptions options;
  options.Source = dsMemory;
  options.Format = format;
  // The options only point at the caller's bytes, which must therefore stay alive and unchanged
  // until the load has returned.
  options.Buffer = bytes.data();
  options.Size = static_cast<std::int32_t>(bytes.size());
  options.NoFormatQuestion = true;
  if (!LoadScratchDocument(scratch, options, paragraphs)) return false;
  scratch.Format = format;
  return true;
}

bool LoadScratchDocument(TDoc& scratch, TDocOpeningOptions& options, std::int32_t& paragraphs) {
  options.NoCopyQuestion = true;
  if (!scratch.Load(options)) return false;
  // Taken before a missing mark is added below, so the count is the loader's own and does not
  // include that mark.
  paragraphs = options.ParagraphCount;
  // The stream takes the last paragraph without its mark: one without a mark gets one.
  const std::int32_t last = scratch.StoryEnd(stMain);
  TPar* par = last >= 0 ? scratch.Par(last) : nullptr;
  // The test for an empty paragraph comes first, because the look at the last character would
  // otherwise use index -1.
  if (par != nullptr && (par->CharCount() == 0 || par->PlainText.Data()[par->CharCount() - 1] != pcParEnd)) {
    AppendTag(par->Content, tcSpecialChar, pcParEnd);
    // The mark was added to the content alone; the plain text is a separate copy and has to be
    // rebuilt before anyone looks for the mark there.
    par->RebuildPlainText();
  }
  return true;
}

namespace {

// The whole scratch text takes the language.
void GiveLanguage(TDoc& scratch, std::int32_t language) {
  TCharFormat format;
  // The format is cleared first so that the language is the one field given a value before it is
  // applied to the whole selection.
  ClearCharFormat(format);
  format.Language = language;
  scratch.SelectAll();
  scratch.FormatFont(nullptr, nullptr, format, 0);
}

// One range from the start of the main text to its last paragraph mark or the character before.
bool CoversWholeMainText(const TDoc& doc) {
  if (!doc.HasSingleRangeSelection()) return false;
  const TDocRange& range = doc.Selection.First();
  const std::int32_t last = doc.StoryEnd(stMain);
  // Accepts an end before or after the final mark: with a last paragraph of 6 characters, mark
  // included, offsets 5 and 6 both count as the whole text. The copy methods use a true answer to
  // write HTML from the document itself, without a clip document.
  return range.Start.Par == 0 && range.Start.Offset == 0 && range.End.Par == last &&
         range.End.Offset >= doc.Par(last)->CharCount() - 1;
}

// The scratch's text (given the target's default language when it has text) as an insertion
// stream for the target.
bool StreamFromScratch(TDoc& target, TDoc& scratch, std::int32_t paragraphs, TMemory& output,
                       TClipReadResult& result) {
  // A scratch holding one paragraph of a single character has just its mark and no text to give a
  // language to. A default language of 0 leaves the scratch as it was loaded. RTF comes through
  // here as well as plain text.
  if (target.DefaultLanguage != 0 &&
      (scratch.ParCount() > 1 || (scratch.ParCount() == 1 && scratch.Par(0)->CharCount() > 1)))
    GiveLanguage(scratch, target.DefaultLanguage);
  output.Clear();
  target.BuildStreamFromDocument(scratch, paragraphs, output);
  result.ParagraphCount = paragraphs;
  return output.Size() > 0;
}

// The main text of a clip document without its final character, so that the closing paragraph mark
// is not copied along. If nothing is left of the last paragraph, the range ends after the whole of
// the one before: an end at paragraph 3, offset 1 becomes paragraph 2 at its full character count.
// A clip of one empty paragraph gives an empty range at offset 0.
TDocRange ClipDocumentRange(TDoc& clip) {
  TDocRange range;
  clip.GetMainTextRange(range);
  range.End.Offset -= 1;
  if (range.End.Offset <= 0 && range.End.Par > range.Start.Par) {
    range.End.Par -= 1;
    range.End.Offset = clip.Par(range.End.Par)->CharCount();
  }
  if (range.End.Offset < 0) range.End.Offset = 0;
  return range;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TClipboardManager::TClipboardManager()
    : rtf_(platform::RegisterClipboardFormat(platform::RtfFormatName)),
      html_(platform::RegisterClipboardFormat(platform::HtmlFormatName)),
      fileGroup_(platform::RegisterClipboardFormat(platform::FileGroupDescriptorName)),
      fileContents_(platform::RegisterClipboardFormat(platform::FileContentsName)),
      columnBlock_(platform::RegisterClipboardFormat(platform::ColumnBlockName)),
      nonWholeWords_(platform::RegisterClipboardFormat(platform::NonWholeWordsName)),
      clipLibrary_(platform::RegisterClipboardFormat(platform::ClipLibraryFormatName())) {
  const AnsiString& temp = GetTempFolder();
  // Joined without a separator, so the temporary folder's name has to end in one. With no
  // temporary folder the name stays empty, which makes RenderHtml fail and lets CanShutDown skip
  // its folder removal.
  if (!temp.empty()) HtmlTempFolder = temp + HtmlClipFolderName + "/";
}

TClipboardManager::~TClipboardManager() { Close(); }

// The order of rows 0 to 4 is also the order in which GetDataWithFallback tries formats, so moving
// a row changes what a failed read falls back to. A row outside the table gives format 0 and an
// empty name.
TPasteFormatRow TClipboardManager::PasteFormatRow(int row) const {
  switch (row) {
    case 0: return {platform::CF_TEXT, "Plain Text"};
    case 1: return {platform::CF_UNICODETEXT, "Plain UNICODE Text"};
    case 2: return {rtf_, "Rich Text Format"};
    case 3: return {platform::CF_ENHMETAFILE, "Metafile"};
    case 4: return {platform::CF_BITMAP, "Bitmap"};
    case 5: return {platform::CF_HDROP, "Files"};
    default: return {0, ""};
  }
}

// With drop data set, the system clipboard is not touched and Close has nothing to release. Opens
// are not counted: a second one returns at once, and the first Close ends the access for every
// holder.
bool TClipboardManager::Open(std::int32_t timeout) {
  if (isOpen_) return true;
  if (dropData_ != nullptr) {
    data_ = dropData_;
    openedClipboard_ = false;
  } else {
    platform::IClipboard& clipboard = platform::Clipboard();
    const std::uint32_t start = clipboard.Ticks();
    bool ok = clipboard.TryOpen();
    // A timeout of 0 or less leaves it at the one attempt above.
    while (!ok && timeout > 0 && clipboard.Ticks() - start < static_cast<std::uint32_t>(timeout))
      ok = clipboard.TryOpen();
    if (!ok) return false;
    openedClipboard_ = true;
    data_ = clipboard.Content();
  }
  formats_.clear();
  mimeTypes_.clear();
  // A clipboard without content still opens successfully; it just lists no formats, so the queries
  // answer none.
  if (data_ != nullptr)
    for (const platform::TClipOffer& offer : platform::ProgramFormatsOf(*data_, dropData_ != nullptr)) {
      formats_.push_back(offer.Format);
      mimeTypes_.push_back(offer.MimeType);
    }
  fetched_.clear();
  fetched_.resize(formats_.size());
  fetchTried_.assign(formats_.size(), false);
  isOpen_ = true;
  return true;
}

// The format list stays behind after closing, but the fetched bytes go, so pointers handed out by
// GetData and GetDataWithFallback must not be used beyond this point.
void TClipboardManager::Close() {
  if (!isOpen_) return;
  if (openedClipboard_) platform::Clipboard().Release();
  openedClipboard_ = false;
  isOpen_ = false;
  data_ = nullptr;
  fetched_.clear();
  fetchTried_.clear();
}

bool TClipboardManager::HasFormat(TClipFormat format) const {
  return std::find(formats_.begin(), formats_.end(), format) != formats_.end();
}

const std::string* TClipboardManager::Fetch(std::size_t index) {
  // The check for an open manager matters because Close empties the fetch tables but not the
  // format list: an index can still be valid for the list when the tables have no entry for it.
  if (!isOpen_ || data_ == nullptr || index >= formats_.size()) return nullptr;
  if (!fetchTried_[index]) {
    // Marked before the attempt, so a format that fails or is too large is not asked for again
    // until the next Open; later calls get nullptr straight away.
    fetchTried_[index] = true;
    std::string bytes;
    if (data_->Fetch(mimeTypes_[index], bytes) && bytes.size() <= platform::MaxClipDataSize) {
      // What is kept for a file group is the address drawn from it, not the raw block. That is why
      // IsTextFormat counts the format as text and ReadText can treat it like 8-bit text.
      if (formats_[index] == fileGroup_) bytes = platform::FileGroupAddress(mimeTypes_[index], bytes);
      fetched_[index] = std::make_unique<std::string>(std::move(bytes));
    }
  }
  return fetched_[index].get();
}

const std::string* TClipboardManager::GetData(TClipFormat format) {
  const auto at = std::find(formats_.begin(), formats_.end(), format);
  if (at == formats_.end()) return nullptr;
  return Fetch(static_cast<std::size_t>(at - formats_.begin()));
}

const std::string* TClipboardManager::GetDataWithFallback(TClipFormat& format) {
  if (const std::string* data = GetData(format)) return data;
  // Stops before the file list in row 5, which cannot be read as text or as a picture. When
  // nothing gives data, the caller's format is left unchanged.
  for (int row = 0; row < 5; ++row) {
    const TClipFormat candidate = PasteFormatRow(row).Format;
    if (const std::string* data = GetData(candidate)) {
      format = candidate;
      return data;
    }
  }
  return nullptr;
}

// RTF decides at once, wherever it stands in the list. Plain text is only provisional, so text
// followed by a bitmap is reported as a picture; between pictures and files the one listed first
// wins. A file group counts as text only during a drop.
TClipContentKind TClipboardManager::GetContentKind() const {
  if (HasFormat(rtf_)) return cckRichText;
  TClipContentKind kind = cckNone;
  for (TClipFormat format : formats_) {
    switch (format) {
      case platform::CF_TEXT:
      case platform::CF_UNICODETEXT: kind = cckText; break;
      case platform::CF_BITMAP:
      case platform::CF_METAFILEPICT:
      case platform::CF_DIB:
      case platform::CF_ENHMETAFILE: return cckPicture;
      case platform::CF_HDROP: return cckFiles;
      default:
        if (format == fileGroup_ && dropData_ != nullptr) return cckText;
        break;
    }
  }
  return kind;
}

std::int32_t TClipboardManager::GetFirstTextFormat() {
  for (std::size_t i = 0; i < formats_.size(); ++i) {
    const TClipFormat format = formats_[i];
    const bool text = format == platform::CF_TEXT || format == platform::CF_UNICODETEXT ||
                      (dropData_ != nullptr && format == fileGroup_);
    if (!text) continue;
    // On the clipboard a text format counts only if its bytes can be fetched, so an offer without
    // data is passed over. In a drop the offer alone is enough and nothing is fetched here.
    if (dropData_ == nullptr && Fetch(i) == nullptr) continue;
    // Unicode text is preferred even when the 8-bit format is listed first.
    if (format == platform::CF_TEXT && HasFormat(platform::CF_UNICODETEXT)) return platform::CF_UNICODETEXT;
    return static_cast<std::int32_t>(format);
  }
  return -1;
}

TClipFormat TClipboardManager::GetPreferredFormat() {
  switch (GetContentKind()) {
    case cckText: {
      const std::int32_t first = GetFirstTextFormat();
      return first < 0 ? 0 : static_cast<TClipFormat>(first);
    }
    case cckRichText: return rtf_;
    case cckFiles: return platform::CF_HDROP;
    default: break;
  }
  // Reached for pictures and also when nothing usable is offered. On an empty clipboard the result
  // is CF_ENHMETAFILE, for which ReadPicture then finds no data and answers false, so a returned
  // format is no proof that it is offered.
  if (HasFormat(platform::CF_BITMAP)) return platform::CF_BITMAP;
  if (dropData_ == nullptr) return HasFormat(platform::CF_DIB) ? platform::CF_DIB : platform::CF_ENHMETAFILE;
  if (HasFormat(platform::CF_ENHMETAFILE)) return platform::CF_ENHMETAFILE;
  if (HasFormat(platform::CF_DIB)) return platform::CF_DIB;
  return platform::CF_METAFILEPICT;
}

bool TClipboardManager::IsTextFormat(TClipFormat format) const {
  return format == platform::CF_TEXT || format == platform::CF_UNICODETEXT || format == rtf_ || format == fileGroup_;
}

AnsiString TClipboardManager::GetHtmlSourceUrl() {
  if (!HasFormat(html_)) return {};
  const std::string* block = GetData(html_);
  if (block == nullptr) return {};
  static constexpr std::string_view key = "SourceURL:";
  const std::size_t at = block->find(key);
  if (at == std::string::npos) return {};
  std::string url;
  // Spaces are let through here and trimmed afterwards, so blanks after the key do not end the
  // address early. The line end does, since CR and LF lie below 0x21.
  for (std::size_t i = at + key.size(); i < block->size(); ++i) {
    const unsigned char c = static_cast<unsigned char>((*block)[i]);
    if (c != ' ' && !IsUrlChar(c)) break;
    url += static_cast<char>(c);
  }
  const std::size_t first = url.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return url.substr(first, url.find_last_not_of(' ') - first + 1);
}

// ---------------------------------------------------------------------------------------------
// Reading

bool TClipboardManager::ReadClipboard(TDoc& target, TMemory& output, bool plainText, TClipFormat format,
                                      TClipReadResult& result) {
  result = TClipReadResult{};
  output.Clear();
  if (!isOpen_) return false;
  // Kept in the member only for the length of the read, so that code called from it can ask
  // SourceUrl, and cleared again before returning.
  sourceUrl_ = GetHtmlSourceUrl();
  TClipFormat choice = 0;
  if (plainText) {
    // Plain text overrides the format the caller asked for. If no text is offered, the choice
    // stays 0 and the read ends false.
    const std::int32_t first = GetFirstTextFormat();
    if (first >= 0) choice = static_cast<TClipFormat>(first);
  } else if (format != 0 && HasFormat(format)) {
    choice = format;
  } else {
    choice = GetPreferredFormat();
  }
  result.Format = choice;
  bool ok = false;
  if (choice != 0 && IsTextFormat(choice)) {
    // A copy, because the fallback may change it: if RTF is chosen but cannot be fetched and
    // CF_TEXT can, the bytes are read, and reported in the result, as CF_TEXT.
    TClipFormat used = choice;
    const std::string* bytes = GetDataWithFallback(used);
    if (bytes != nullptr && IsTextFormat(used)) {
      result.Format = used;
      ok = ReadText(target, used, *bytes, output, result);
    } else if (bytes != nullptr && IsPictureFormat(used) && format == 0) {
      // The fallback ended on a picture: its bytes are a picture, never text.
      result.Format = used;
      ok = ReadPicture(target, used, output);
    }
  } else if (choice != 0) {
    // A file list also arrives here, as it is not a text format; ReadPicture does not know it and
    // answers false, so the read gives nothing to insert.
    ok = ReadPicture(target, choice, output);
  }
  sourceUrl_.clear();
  if (!ok) {
    output.Clear();
    result.ParagraphCount = 0;
  }
  return ok;
}

bool TClipboardManager::ReadText(TDoc& target, TClipFormat format, const std::string& bytes, TMemory& output,
                                 TClipReadResult& result) {
  // Reads stop at a zero; RTF keeps its bytes as they are (a line end there is no paragraph).
  const std::size_t zero = bytes.find('\0');
  const std::string_view data(bytes.data(), zero == std::string::npos ? bytes.size() : zero);
  if (format == rtf_) {
    if (data.empty()) return false;
    TDoc scratch(true);
    std::int32_t paragraphs = 0;
    if (!LoadScratchDocument(scratch, data, dfRtf, paragraphs)) return false;
    // Bookmarks whose names the target has already are dropped.
    RemoveFieldMarks(scratch, [&target](const TField& field) {
      return field.Kind == fkBookmark && target.BookmarkExists(field.Instruction, nullptr);
    });
    return StreamFromScratch(target, scratch, paragraphs, output, result);
  }
  // Other programs put UTF-8 under text/plain: such text is read as Unicode, not in a code page.
  if (format == platform::CF_TEXT &&
      DetectTextEncoding(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()) == TTextEncoding::Utf8) {
    format = platform::CF_UNICODETEXT;
    result.Format = format;
  }
  if (format == platform::CF_UNICODETEXT) {
    output.Clear();
    // No scratch document is involved: the output is bare UTF-16 text, and the paragraph count is
    // the number of line breaks, so "a\nb" gives 1.
    result.ParagraphCount = AppendUtf8AsUtf16(data, output);
    return output.Size() > 0;
  }
  // What is left is 8-bit text that was not recognised as UTF-8, and the address of a dropped file
  // group. Both are loaded as a plain text document.
  const std::string text = LoneLfToCrLf(std::string(data));
  if (text.empty()) return false;
  TDoc scratch(true);
  std::int32_t paragraphs = 0;
  if (!LoadScratchDocument(scratch, text, dfPlainText, paragraphs)) return false;
  return StreamFromScratch(target, scratch, paragraphs, output, result);
}

bool TClipboardManager::ReadPicture(TDoc& target, TClipFormat format, TMemory& output) {
  std::uint8_t type = pftNone;
  switch (format) {
    case platform::CF_BITMAP: type = pftPng; break;
    case platform::CF_DIB: type = pftBmp; break;
    case platform::CF_ENHMETAFILE: type = pftEmf; break;
    default: return false;
  }
  const std::string* bytes = GetData(format);
  if (bytes == nullptr || bytes->empty()) return false;
  const std::vector<std::uint8_t> data(bytes->begin(), bytes->end());
  auto picture = std::make_unique<TDocPicture>(&target);
  if (!LoadPictureAsType(*picture, type, data)) return false;
  // A picture without a positive size could not be scaled, as FitPictureToPage divides by width
  // and height. All checks come before AddPicture, so a failed read leaves no picture in the
  // target.
  if (picture->ObjWidth <= 0 || picture->ObjHeight <= 0) return false;
  FitPictureToPage(target, *picture);
  const std::int32_t handle = target.AddPicture(std::move(picture));
  output.Clear();
  // The whole stream is one picture tag holding the handle; the picture itself already belongs to
  // the target document.
  AppendTag(output, tcPicture, handle);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool TClipboardManager::RenderHtml(TDoc& source, std::string& block, std::string& htmlPart) {
  block.clear();
  htmlPart.clear();
  if (HtmlTempFolder.empty()) return false;
  AnsiString folder = HtmlTempFolder;
  // Without the trailing slash, lstat below looks at the entry itself; with it, a link would be
  // followed to its target.
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  // Recreated empty; whatever stands there (a link included) is removed, never followed.
  WipeAndDeleteFolder(folder);
  // mkdir fails if anything still stands at the path, so the page is written only into a folder
  // created here, open to the current user alone.
  if (::mkdir(folder.c_str(), 0700) != 0) return false;
  struct stat st{};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  const AnsiString page = HtmlTempFolder + "clip.htm";
  if (SaveAsWebPage(source, page, true) != srSaved) {
    WipeAndDeleteFile(page);
    return false;
  }
  std::string html;
  const int error = platform::ReadWholeFile(page, platform::MaxClipDataSize, html);
  // Done before the result is examined, so the copied text does not stay on disk when reading
  // fails.
  WipeAndDeleteFile(page);
  if (error != 0) return false;
  if (html.empty()) return true;  // nothing offered
  std::size_t startFragment = html.find(StartFragmentLine);
  std::size_t endFragment = html.find(EndFragmentLine);
  startFragment = startFragment == std::string::npos ? 0 : startFragment + std::strlen(StartFragmentLine);
  // The fragment ends two bytes before its marker line; a missing marker, or one too near the
  // start for the subtraction, gives the end of the page. For a page of 500 bytes with the start
  // marker at 200 and the end marker at 400, the fragment runs from 222 to 398, and the header
  // says 327 and 503 after adding its own 105.
  endFragment = endFragment == std::string::npos || endFragment < 2 ? html.size() : endFragment - 2;
  if (endFragment < startFragment) endFragment = startFragment;
  block = "Version:0.9\r\nStartHTML:" + TenDigits(HtmlHeaderSize) + "\r\nEndHTML:" +
          TenDigits(HtmlHeaderSize + html.size()) + "\r\nStartFragment:" + TenDigits(HtmlHeaderSize + startFragment) +
          "\r\nEndFragment:" + TenDigits(HtmlHeaderSize + endFragment) + "\r\n";
  block += html;
  htmlPart = std::move(html);
  return true;
}

// Adds the offers of one format to the list. Having nothing to offer, such as no object at the
// start of the range, still counts as success; false is kept for a failed save or page and makes
// CopySelection give up the whole copy.
bool TClipboardManager::RenderFormat(TDoc& source, const TDocRange& range, TDoc& selectionDoc, TClipFormat format,
                                     std::vector<std::pair<std::string, std::string>>& offers) {
  auto put = [&](const std::string& bytes) {
    if (bytes.empty()) return;
    for (const std::string& mime : platform::MimeTypesOfFormat(format)) offers.emplace_back(mime, bytes);
  };
  if (format == rtf_) {
    std::string rtf;
    if (!SaveRangeToMemory(source, range, dfRtf, 0, rtf)) return false;
    put(UpToZero(rtf));
    return true;
  }
  if (format == platform::CF_UNICODETEXT || format == platform::CF_TEXT) {
    std::string utf16;
    if (!SaveRangeToMemory(source, range, dfPlainText, sfUtf16, utf16)) return false;
    WideString wide(utf16.size() / 2, 0);
    if (!wide.empty()) std::memcpy(wide.data(), utf16.data(), wide.size() * sizeof(WideChar));
    // The byte order mark belongs to a file, not to clipboard text. It has to go before the
    // conversion, or it would end up as UTF-8 bytes at the start of the offer.
    if (!wide.empty() && wide[0] == 0xFEFF) wide.erase(0, 1);
    const std::size_t zero = wide.find(WideChar(0));
    if (zero != WideString::npos) wide.resize(zero);
    put(ToLfLineEnds(WideToUtf8(wide)));
    return true;
  }
  if (format == platform::CF_BITMAP || format == platform::CF_ENHMETAFILE) {
    TDocObject* object = source.GetObjectAt(range.Start.Par, range.Start.Offset);
    if (object == nullptr) return true;
    std::int32_t handle = source.ObjectHandles.HandleOf(object);
    TSavedPicture picture;
    if (object->IsOLEObject()) {
      TSavedObject saved;
      if (!SaveServices().DescribeObject(source, handle, saved)) return true;
      // An embedded object is offered through the picture that stands for it, so the handle
      // changes from the object's to that picture's.
      handle = saved.Picture;
    }
    if (handle == 0 || !SaveServices().DescribePicture(source, handle, picture)) return true;
    put(PictureFileBytes(picture, format == platform::CF_BITMAP ? ptPng : ptEmf));
    return true;
  }
  if (format == html_) {
    std::string block, part;
    if (!RenderHtml(source, block, part)) return false;
    if (block.empty()) return true;
    offers.emplace_back("text/html", part);
    offers.emplace_back(platform::HtmlFormatName, block);
    return true;
  }
  if (format == columnBlock_ || format == nonWholeWords_) {
    // These two formats are mere markers whose presence is the message. They need one byte of
    // content because put drops empty data.
    put(std::string(1, '\1'));
    return true;
  }
  (void)selectionDoc;
  return true;
}

bool TClipboardManager::CopySelectionOffers(TDoc& doc, TClipFormat format,
                                            std::vector<std::pair<std::string, std::string>>& offers) {
  offers.clear();
  const bool html = format == html_ && !CoversWholeMainText(doc);
  std::unique_ptr<TClippyBank> clip;
  TDoc* source = &doc;
  TDocRange range;
  if (!doc.HasSingleRangeSelection() || html) {
    clip = std::make_unique<TClippyBank>(doc);
    if (!clip->AppendSelection(doc)) return false;
    // The source now lies inside the clip object, which is declared outside the branch so that it
    // lives until rendering is finished.
    source = &clip->Doc();
    range = ClipDocumentRange(*source);
  } else {
    range = doc.Selection.First();
  }
  // The flag is set on whichever document is rendered, and only while this scope lasts.
  TFlagScope copying(*source, dsWritingExtract, true);
  return RenderFormat(*source, range, doc, format, offers);
}

bool TClipboardManager::CopySelection(TDoc& doc, TClipFormat format, std::string* medium) {
  const bool single = doc.HasSingleRangeSelection();
  // The web-page writer writes whole documents: an HTML copy always goes through a clip
  // document that holds only the copied text.
  const bool html = (CopyAsHtml || (medium != nullptr && format == html_)) && !CoversWholeMainText(doc);
  std::unique_ptr<TClippyBank> clip;
  TDoc* source = &doc;
  TDocRange range;
  if (!single || html) {
    clip = std::make_unique<TClippyBank>(doc);
    if (!clip->AppendSelection(doc)) {
      // Nothing from an earlier copy is left to be pasted by mistake. When a caller wanted only
      // the bytes, the clipboard is not touched.
      if (medium == nullptr) platform::Clipboard().SetContent({});
      return false;
    }
    source = &clip->Doc();
    range = ClipDocumentRange(*source);
  } else {
    range = doc.Selection.First();
  }
  std::vector<std::pair<std::string, std::string>> offers;
  bool ok = true;
  {
    TFlagScope copying(*source, dsWritingExtract, true);
    if (medium != nullptr) {
      ok = RenderFormat(*source, range, doc, format, offers);
      // Emptied even when rendering failed, so the caller does not keep bytes from before.
      medium->clear();
      for (const auto& [mime, bytes] : offers) {
        // The main type of the format: the whole block for "HTML Format".
        if (format == html_ ? mime == platform::HtmlFormatName : true) {
          *medium = bytes;
          break;
        }
      }
      return ok;
    }
    // The list's order becomes the order of the offers: HTML, RTF, pictures or text, then the
    // markers. A single object is offered as pictures instead of text.
    std::vector<TClipFormat> list;
    if (CopyAsHtml) list.push_back(html_);
    if (!PlainCopy) list.push_back(rtf_);
    if (source->IsSingleObjectRange(range)) {
      list.push_back(platform::CF_ENHMETAFILE);
      list.push_back(platform::CF_BITMAP);
    } else {
      list.push_back(platform::CF_UNICODETEXT);
      list.push_back(platform::CF_TEXT);
    }
    // Asked of the original document, since the clip document holds the copied text but not the
    // way it was selected.
    const bool block = doc.Selection.BlockSelection != 0;
    if (block) list.push_back(columnBlock_);
    if (block || !single || !doc.IsWholeWordFragment(doc.Selection)) list.push_back(nonWholeWords_);
    for (TClipFormat f : list) {
      // The two text formats carry the same bytes: render them once.
      if (f == platform::CF_TEXT) {
        std::string text;
        for (const auto& offer : offers)
          if (offer.first == "text/plain;charset=utf-8") text = offer.second;
        if (!text.empty()) offers.emplace_back("text/plain", text);
        continue;
      }
      if (!RenderFormat(*source, range, doc, f, offers)) {
        ok = false;
        break;
      }
    }
  }
  if (!ok) {
    platform::Clipboard().SetContent({});
    return false;
  }
  if (!platform::Clipboard().SetContent(offers)) return false;
  // Set only once the clipboard has taken the content. It is the format of the original document,
  // which CanShutDown compares with the encrypted one.
  LastCopyFormat = doc.Format;
  return true;
}

// The text goes from the code page through UTF-16 to UTF-8. An empty text leaves the clipboard's
// present content in place.
void TClipboardManager::SetAnsiText(const AnsiString& text) {
  if (text.empty()) return;
  platform::Clipboard().SetContent({{"text/plain", ToLfLineEnds(WideToUtf8(AnsiToWide(text)))}});
}

bool TClipboardManager::CanShutDown() {
  // Asks only while the clipboard still holds this program's content and the last copy came from
  // an encrypted document. Cancel stops the shut-down, No empties the clipboard, and another
  // answer leaves the data there.
  if (platform::Clipboard().OwnsContent() && LastCopyFormat == dfEncrypted) {
    const TModalResult answer = ShowOptionalMessage(UncodedClipboardDataPrompt, mkWarning, omUncodedClipboardData);
    if (answer == mrCancel) return false;
    if (answer == mrNo) {
      TClipboardOpen open(*this, 10000);
      if (open) platform::Clipboard().SetContent({});
    }
  }
  if (!HtmlTempFolder.empty()) {
    AnsiString folder = HtmlTempFolder;
    // Takes off the slash so that lstat sees a link as a link. RenderHtml deletes its page but
    // leaves the folder, which is removed here.
    folder.pop_back();
    struct stat st{};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ::rmdir(folder.c_str());  // only when empty
  }
  return true;
}

// The marks of the chosen fields and bookmarks leave the paragraphs of a scratch document;
// their text stays, the fields go.
void RemoveFieldMarks(TDoc& doc, const std::function<bool(const TField&)>& chosen) {
  // The handles are collected first because both later passes need them: one to recognise the
  // marks in the paragraphs, the other to pick out the fields.
  std::unordered_set<std::int32_t> handles;
  for (const auto& field : doc.Fields)
    if (field != nullptr && chosen(*field)) handles.insert(doc.FieldHandles.HandleOf(field.get()));
  if (handles.empty()) return;
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    TPar& par = *doc.Par(p);
    TMemory kept;
    bool changed = false;
    for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
      if (c.IsExtentTag() && handles.count(c.Value()) != 0) {
        changed = true;
        continue;
      }
      kept.AppendBlock(c.Data() + c.Offset(), c.ItemLength());
    }
    // Content is replaced only after the cursor has finished walking it, and only where a mark was
    // actually left out.
    if (changed) par.SetContent(kept);
  }
  std::vector<TOwnedPtr<TField>> left;
  for (auto& field : doc.Fields) {
    if (field != nullptr && handles.count(doc.FieldHandles.HandleOf(field.get())) != 0) {
      // The handle is released while the field still exists; the object itself goes when the list
      // is replaced below.
      doc.FieldHandles.UnregisterObject(field.get());
      continue;
    }
    left.push_back(std::move(field));
  }
  doc.Fields = std::move(left);
  // Taking out marks shifts what follows them in a paragraph, so recorded field positions no
  // longer hold.
  doc.SetFlag(dsFieldPositionsStale, true);
}

std::int32_t PictureFitWidth(TDoc& doc) {
  TPageSetup setup;
  doc.GetCaretPageSetup(setup);
  const std::int32_t textWidth = setup.PageWidth - setup.MarginLeft - setup.MarginRight;
  TSectionFormat format;
  if (TSection* section = doc.SectionOf(doc.Caret.Par)) format = section->Format;
  // A selection's section format takes precedence over that of the caret's section.
  if (doc.HasSelection()) doc.GetSelectionSectionFormat(format);
  if (format.ColumnCount == NotSet || format.ColumnCount <= 1 || doc.EditedHeaderFooter != nullptr) return textWidth;
  auto columnWidth = [&](std::int32_t column) {
    TColumnExtent extent;
    GetColumnExtent(format, setup, column, extent);
    return extent.Width;
  };
  // Limits the loop and the caret's column to the number of columns a section can have.
  const std::int32_t columns = std::min<std::int32_t>(format.ColumnCount, MaxColumns);
  if (!doc.HasSelection()) {
    // The column the caret's line stands in, as pagination placed it.
    const TPar* par = doc.Par(doc.Caret.Par);
    const TLine* line = par != nullptr ? par->Line(doc.Caret.Line) : nullptr;
    const std::int32_t column = line != nullptr ? line->PlacedColumn() : -1;
    // A line without a valid placement falls through to the widest column.
    if (column >= 0 && column < columns) return columnWidth(column);
  }
  std::int32_t widest = 0;
  for (std::int32_t c = 0; c < columns; ++c) widest = std::max(widest, columnWidth(c));
  return widest > 0 ? widest : textWidth;
}

void FitPictureToPage(TDoc& doc, TDocObject& picture) {
  TPageSetup setup;
  doc.GetCaretPageSetup(setup);
  // Margins wider than the page would give zero or less; at least 1 keeps the factors from turning
  // negative.
  const std::int64_t width = std::max<std::int64_t>(1, PictureFitWidth(doc));
  const std::int64_t height = std::max<std::int64_t>(1, setup.PageHeight - setup.MarginTop - setup.MarginBottom);
  if (picture.ObjWidth <= 0 || picture.ObjHeight <= 0) return;
  auto factor = [](std::int64_t available, std::int64_t size) {
    // Percentage rounded to the nearest whole number and capped at 100, so small pictures are not
    // enlarged: 1000 available for a size of 1500 gives 100750 / 1500 = 67. The 64-bit type leaves
    // room for the multiplication by 100.
    return std::min<std::int64_t>(100, (available * 100 + size / 2) / size);
  };
  const std::int32_t scale =
      static_cast<std::int32_t>(std::min(factor(width, picture.ObjWidth), factor(height, picture.ObjHeight)));
  // Both directions take the smaller factor, which keeps the proportions: 75 for the width and 60
  // for the height scale both to 60. The lower limit of 1 keeps a huge picture from being scaled
  // to nothing.
  picture.ScaleX = picture.ScaleY = std::max(1, scale);
}
