// The clipboard history: the last contents of the clipboard (copied in any program), newest
// first, each kept in a temporary file of its own so that the Paste button's list and Edit >
// Paste from History can paste it again. A bitmap (PNG or BMP on the clipboard) is kept as a BMP
// file, reduced to a palette when it has at most 256 colours; other formats as their bytes.
//
// What another program put on the clipboard may be a secret: each entry's file lies in the
// program's private temporary folder, is created for the user alone (mode 0600) and is wiped
// before it is deleted when the entry goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Core.h"

class TClipboardManager;

// No data could be read for an entry.
inline constexpr platform::TClipFormat ClipFormatNotSet = 0xFFFFFFFFu;
// The most characters a caption takes from a text.
inline constexpr std::size_t HistoryCaptionChars = 75;

// The menu caption of a text: its first line of at most 75 characters, trimmed, "..." when the
// text was longer, in double quotation marks; empty when no text is left.
WideString HistoryTextCaption(const WideString& text);

class TClipHistoryItem {
 public:
  // Reads the format (or the manager's fallback) from the open clipboard into a new temporary
  // file; Format() is ClipFormatNotSet when nothing was read. clipCounter numbers the captions
  // of entries without text.
  TClipHistoryItem(TClipboardManager& manager, platform::TClipFormat format, std::int32_t& clipCounter);
  // The file is wiped and deleted.
  ~TClipHistoryItem();
  TClipHistoryItem(const TClipHistoryItem&) = delete;
  TClipHistoryItem& operator=(const TClipHistoryItem&) = delete;

  platform::TClipFormat Format() const { return format_; }
  const AnsiString& FileName() const { return fileName_; }
  const WideString& Caption() const { return caption_; }
  const AnsiString& SourceUrl() const { return sourceUrl_; }
  // The stored bytes (text cut at its first zero); false when the file cannot be read.
  bool ReadData(std::string& bytes) const;
  // The entry as clipboard data to paste from: its bytes under the MIME types of its format.
  platform::TMemoryClipData AsClipData() const;

 private:
  AnsiString fileName_;
  platform::TClipFormat format_ = ClipFormatNotSet;
  WideString caption_;
  AnsiString sourceUrl_;
};

class TClipHistory {
 public:
  // Entries, the newest at index 0.
  std::size_t Count() const { return items_.size(); }
  TClipHistoryItem& Item(std::size_t index) { return *items_[index]; }
  // CaptureClipData: the open clipboard's preferred format and bytes differ from the last
  // capture's (a file list always counts as new); they are remembered for the next one.
  bool CaptureClipData(TClipboardManager& manager);
  // A new entry of the open clipboard's preferred format at the front; the oldest beyond
  // keep go (nothing with keep 0). False when nothing could be read.
  bool AddToHistory(TClipboardManager& manager, std::int32_t keep);
  // The entry moves to the front.
  void MoveToFront(std::size_t index);
  // Frees every entry (their files are wiped).
  void Clear() { items_.clear(); }
  std::int32_t ClipCounter = 0;

 private:
  std::vector<std::unique_ptr<TClipHistoryItem>> items_;
  platform::TClipFormat lastCaptureFormat_ = ClipFormatNotSet;
  std::string clipData_;
};
