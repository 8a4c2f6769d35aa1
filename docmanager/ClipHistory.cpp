/*
 * Turns the open clipboard into history entries, each a file on disk plus a caption and a source
 * address. CaptureClipData compares the clipboard with a remembered copy of its last capture,
 * while AddToHistory reads it again through the TClipHistoryItem constructor and puts the new item
 * in front. An item owns its file from construction to destruction, so dropping it from the list
 * is what wipes the file. A format of ClipFormatNotSet marks an item whose data could not be
 * stored, and AddToHistory discards such items. Pasting goes the other way: AsClipData reads the
 * file back and offers its bytes under MIME types.
 */
#include "docmanager/ClipHistory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "docmanager/ClipboardManager.h"
#include "foundation/ColorReduction.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/PNG.h"
#include "foundation/Unicode.h"
#include "platform/AtomicFile.h"

using platform::TClipFormat;

namespace {

bool IsBlank(char16_t c) { return c <= 32; }

// The whole block into the file made for it (already the user's alone); never through a link.
bool WritePrivateFile(const AnsiString& fileName, const std::string& bytes) {
  // Without O_CREAT the open fails unless the file already exists, so the name must come from a
  // call that made the file.
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  ::fchmod(fd, S_IRUSR | S_IWUSR);
  std::size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from the first unwritten byte.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // A delayed write error can surface only at close, so its result decides success too.
  return ::close(fd) == 0;
}

// The bytes "ab\0cd" become "ab"; bytes without a zero come back whole.
std::string CutAtZero(const std::string& bytes) {
  const std::size_t zero = bytes.find('\0');
  return zero == std::string::npos ? bytes : bytes.substr(0, zero);
}

// A bitmap of the clipboard (PNG for CF_BITMAP, a BMP file for CF_DIB) as the BMP file the
// history keeps: reduced to a palette when it has at most 256 colours. Empty when the picture
// cannot be read.
std::string HistoryBitmapFile(TClipFormat format, const std::string& bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  TPNGImage bitmap;
  const bool read = format == platform::CF_BITMAP ? bitmap.LoadFromMemory(data, bytes.size())
                                                  : bitmap.LoadFromBmp(data, bytes.size());
  if (!read || bitmap.Empty()) return {};
  ReduceBitmapToPalette(bitmap);
  const std::vector<std::uint8_t> file = bitmap.SaveToBmp();
  return std::string(file.begin(), file.end());
}

bool IsPictureFormat(TClipFormat f) {
  return f == platform::CF_BITMAP || f == platform::CF_DIB || f == platform::CF_ENHMETAFILE;
}

}  // namespace

// Works on the first 75 characters only, so a huge text costs no more than a short one. The text "
// Hello \r\nWorld" loses its leading blanks, is cut at the "\r", loses the trailing blank and
// comes back as "Hello" in quotation marks.
WideString HistoryTextCaption(const WideString& text) {
  WideString t = text.substr(0, std::min(text.size(), HistoryCaptionChars));
  const std::size_t zero = t.find(u'\0');
  if (zero != WideString::npos) t.resize(zero);
  std::size_t start = 0;
  while (start < t.size() && IsBlank(t[start])) ++start;
  t.erase(0, start);
  std::size_t cut = t.find(u'\r');
  if (cut == WideString::npos) cut = t.find(u'\n');
  if (cut != WideString::npos) t.resize(cut);
  start = 0;
  while (start < t.size() && IsBlank(t[start])) ++start;
  t.erase(0, start);
  while (!t.empty() && IsBlank(t.back())) t.pop_back();
  if (t.empty()) return t;
  // Only a text that lost characters gets the dots.
  const std::size_t wholeLength = std::min(text.size(), text.find(u'\0'));
  // With 75 characters before the first zero there are no dots, with 76 there are.
  if (wholeLength > HistoryCaptionChars) t += u"...";
  return u"\"" + t + u"\"";
}

// format_ is set only once the file is fully written, so each early return leaves the item marked
// as unread. fileName_ is set first, so the destructor also removes the file of a failed item.
TClipHistoryItem::TClipHistoryItem(TClipboardManager& manager, TClipFormat format, std::int32_t& clipCounter) {
  fileName_ = MakeTempFileNameOfKind(tfkTemp);
  if (fileName_.empty()) return;
  TClipFormat fetched = format;
  const std::string* data = manager.GetDataWithFallback(fetched);
  if (data == nullptr) return;
  if (fetched == platform::CF_BITMAP || fetched == platform::CF_DIB) {
    // A bitmap is kept as a BMP file; one that cannot be read is no entry.
    const std::string bmp = HistoryBitmapFile(fetched, *data);
    if (bmp.empty() || !WritePrivateFile(fileName_, bmp)) return;
    // The file now holds a BMP whichever format was fetched, and AsClipData relies on this to
    // offer image/bmp.
    fetched = platform::CF_DIB;
  } else if (!WritePrivateFile(fileName_, *data)) {
    return;
  }
  format_ = fetched;

  WideString text;
  bool hasText = false;
  // The caption comes from the clipboard's text even when the stored format is another one.
  if (manager.HasFormat(platform::CF_UNICODETEXT) || manager.HasFormat(platform::CF_TEXT)) {
    const TClipFormat textFormat = manager.HasFormat(platform::CF_UNICODETEXT) ? platform::CF_UNICODETEXT : platform::CF_TEXT;
    if (const std::string* bytes = manager.GetData(textFormat)) {
      // Both text formats carry UTF-8 here.
      text = Utf8ToWide(CutAtZero(*bytes));
      hasText = true;
    }
  }
  if (hasText) caption_ = HistoryTextCaption(text);
  // Blank text gives an empty caption too. The counter moves only here: at 4, the entry becomes
  // "Clip 5" or "Clip 5 (picture)", and failed reads use up no number.
  if (caption_.empty()) {
    ++clipCounter;
    const bool picture = IsPictureFormat(format_) || manager.HasFormat(platform::CF_BITMAP) ||
                         manager.HasFormat(platform::CF_DIB);
    caption_ = Utf8ToWide("Clip " + std::to_string(clipCounter) + (picture ? " (picture)" : ""));
  }
  sourceUrl_ = manager.GetHtmlSourceUrl();
}

TClipHistoryItem::~TClipHistoryItem() {
  if (!fileName_.empty()) WipeAndDeleteFile(fileName_);
}

bool TClipHistoryItem::ReadData(std::string& bytes) const {
  if (format_ == ClipFormatNotSet) return false;
  if (platform::ReadWholeFile(fileName_, platform::MaxClipDataSize, bytes) != 0) return false;
  // Other formats may hold zeros as data, so only text is cut.
  if (format_ == platform::CF_UNICODETEXT || format_ == platform::CF_TEXT) bytes = CutAtZero(bytes);
  return true;
}

// An unreadable entry gives data without offers.
platform::TMemoryClipData TClipHistoryItem::AsClipData() const {
  platform::TMemoryClipData data;
  std::string bytes;
  if (!ReadData(bytes)) return data;
  std::vector<std::string> mimes = format_ == platform::CF_DIB ? std::vector<std::string>{"image/bmp"}
                                                              : platform::MimeTypesOfFormat(format_);
  for (const std::string& mime : mimes) data.Offers.emplace_back(mime, bytes);
  return data;
}

bool TClipHistory::CaptureClipData(TClipboardManager& manager) {
  TClipFormat format = manager.GetPreferredFormat();
  if (format == platform::CF_BITMAP) format = platform::CF_DIB;
  if (format == platform::CF_METAFILEPICT) format = platform::CF_ENHMETAFILE;
  std::string bytes;
  if (format != platform::CF_HDROP) {
    TClipFormat fetched = format;
    const std::string* data = manager.GetDataWithFallback(fetched);
    // A bitmap was asked for as CF_DIB above; when that gives nothing, CF_BITMAP is tried.
    if (data == nullptr && format == platform::CF_DIB) {
      fetched = platform::CF_BITMAP;
      data = manager.GetDataWithFallback(fetched);
    }
    format = fetched;
    // Text is cut before the comparison, so differing bytes after its zero do not count as a
    // change.
    if (data != nullptr) bytes = format == platform::CF_ENHMETAFILE || format == platform::CF_DIB ||
                                         format == platform::CF_BITMAP ? *data : CutAtZero(*data);
  }
  // Must be worked out before the two members are overwritten. A file list is never read above, so
  // its bytes stay empty and the format alone makes it count as changed.
  const bool changed = format != lastCaptureFormat_ || format == platform::CF_HDROP || bytes != clipData_;
  lastCaptureFormat_ = format;
  clipData_ = std::move(bytes);
  return changed;
}

bool TClipHistory::AddToHistory(TClipboardManager& manager, std::int32_t keep) {
  if (keep <= 0) return false;
  auto item = std::make_unique<TClipHistoryItem>(manager, manager.GetPreferredFormat(), ClipCounter);
  if (item->Format() == ClipFormatNotSet) return false;
  // With keep 3 and three entries, the insertion makes four and the loop drops the last, whose
  // destructor wipes its file.
  items_.insert(items_.begin(), std::move(item));
  while (items_.size() > static_cast<std::size_t>(keep)) items_.pop_back();
  return true;
}

// Index 2 of A, B, C, D gives C, A, B, D. Only the pointers move; an index out of range changes
// nothing.
void TClipHistory::MoveToFront(std::size_t index) {
  if (index == 0 || index >= items_.size()) return;
  std::rotate(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(index),
              items_.begin() + static_cast<std::ptrdiff_t>(index) + 1);
}
