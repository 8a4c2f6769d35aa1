// The clipboard: program format ids, the MIME types each stands for, the data a clipboard owner
// or a drag offers (MIME types in the owner's order, their bytes), and the system clipboard the
// program opens, reads and fills. Qt's clipboard is registered at start-up
// (platform/qt/QtClipboard.h); until then the clipboard is empty and refuses data.
//
// Program formats keep the numbers of the system the documents come from: the predefined ones
// below, registered names from 0xC000 on (once per process). Each program format is offered
// under one or more MIME types:
//   CF_UNICODETEXT  text/plain;charset=utf-8   CF_TEXT  text/plain   (both carry UTF-8)
//   "Rich Text Format"  text/rtf and "Rich Text Format" (application/rtf read too)
//   "HTML Format"  text/html (the HTML part) and "HTML Format" (the whole CF_HTML block)
//   CF_BITMAP  image/png   CF_DIB  image/bmp (read only)   CF_ENHMETAFILE  image/x-emf
//   CF_HDROP  text/uri-list of file addresses
//   "FileGroupDescriptor" (drops only): one address that is not a file, in text/x-moz-url or
//   text/uri-list
//   "Column Block", "Non-whole Words", "QZLCLIPLIB" + process id: private
//   application/x-quorvell-... types; the last counts only in a drag that the program started.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

namespace platform {

using TClipFormat = std::uint32_t;
inline constexpr TClipFormat CF_TEXT = 1;
inline constexpr TClipFormat CF_BITMAP = 2;
inline constexpr TClipFormat CF_METAFILEPICT = 3;
inline constexpr TClipFormat CF_DIB = 8;
inline constexpr TClipFormat CF_UNICODETEXT = 13;
inline constexpr TClipFormat CF_ENHMETAFILE = 14;
inline constexpr TClipFormat CF_HDROP = 15;
inline constexpr TClipFormat CF_LOCALE = 16;

// The id of a registered format name (the same id for the same name, compared without case,
// for the whole process); registered ids start at 0xC000.
TClipFormat RegisterClipboardFormat(const std::string& name);
// The registered name of an id; "" for predefined and unknown ids.
std::string ClipboardFormatName(TClipFormat format);

// The registered names of the program's own formats.
inline constexpr const char* RtfFormatName = "Rich Text Format";
inline constexpr const char* HtmlFormatName = "HTML Format";
inline constexpr const char* FileGroupDescriptorName = "FileGroupDescriptor";
inline constexpr const char* FileContentsName = "FileContents";
inline constexpr const char* ColumnBlockName = "Column Block";
inline constexpr const char* NonWholeWordsName = "Non-whole Words";
// "QZLCLIPLIB" followed by this process's id.
std::string ClipLibraryFormatName();

// The most bytes taken from one offer; a bigger offer counts as no data.
inline constexpr std::size_t MaxClipDataSize = 256u * 1024 * 1024;

// What a clipboard owner or a drag offers.
class IClipData {
 public:
  virtual ~IClipData() = default;
  // The MIME types in the owner's order.
  virtual std::vector<std::string> MimeTypes() const = 0;
  // The bytes of one type; false when it gives none.
  virtual bool Fetch(const std::string& mimeType, std::string& bytes) const = 0;
  // A drag started by this program (its private clip-library type counts only then).
  virtual bool IsOwnDrag() const { return false; }
};

// Offers held in memory (tests, the fuzz target, data built before it goes to the clipboard).
class TMemoryClipData : public IClipData {
 public:
  TMemoryClipData() = default;
  explicit TMemoryClipData(std::vector<std::pair<std::string, std::string>> offers, bool ownDrag = false)
      : Offers(std::move(offers)), OwnDrag(ownDrag) {}
  std::vector<std::string> MimeTypes() const override;
  bool Fetch(const std::string& mimeType, std::string& bytes) const override;
  bool IsOwnDrag() const override { return OwnDrag; }

  std::vector<std::pair<std::string, std::string>> Offers;
  bool OwnDrag = false;
};

// One program format found in the data and the MIME type it is read from.
struct TClipOffer {
  TClipFormat Format = 0;
  std::string MimeType;
};
// The program formats the data offers, each once, in the order of their first MIME type; drop
// data also gives "FileGroupDescriptor" and the clip-library format.
std::vector<TClipOffer> ProgramFormatsOf(const IClipData& data, bool drop);
// The MIME types a format is offered under, the first the main one; none for formats the
// program never writes.
std::vector<std::string> MimeTypesOfFormat(TClipFormat format);
// The addresses of a text/uri-list (comment lines and blank lines left out; at most maxLines
// lines are looked at).
std::vector<std::string> UriListEntries(const std::string& bytes, std::size_t maxLines = 100000);
// A file address: "file:" followed by an absolute path.
bool IsFileUri(const std::string& uri);
// The address a "FileGroupDescriptor" offer delivers: the first line of text/x-moz-url, the
// one entry of a text/uri-list; "" when there is none.
std::string FileGroupAddress(const std::string& mimeType, const std::string& bytes);

// The system clipboard.
class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // One attempt to take the clipboard for reading or writing; false while another holds it.
  virtual bool TryOpen() { return true; }
  virtual void Release() {}
  // The clock the time-out of an opening is measured on (milliseconds).
  virtual std::uint32_t Ticks() { return TickCount(); }
  // What the clipboard holds now (nullptr: nothing). Valid until the content changes.
  virtual const IClipData* Content() { return nullptr; }
  // Replaces the whole content by the offers, together (an empty list empties it); the
  // program then owns the clipboard. False when the clipboard takes no data.
  virtual bool SetContent(const std::vector<std::pair<std::string, std::string>>& /*offers*/) { return false; }
  // The content is the program's own (its last SetContent, not replaced by another program).
  virtual bool OwnsContent() { return false; }
};

inline TServiceSlot<IClipboard> ClipboardSlot{"clipboard", PlainService};
inline IClipboard& Clipboard() { return ClipboardSlot.Get(); }

// A clipboard in memory for tests: another program can hold it (every attempt then fails
// and moves the fake clock on by AttemptTicks) or own its content.
class TFakeClipboard : public IClipboard {
 public:
  bool TryOpen() override;
  void Release() override { Opened = false; }
  std::uint32_t Ticks() override { return FakeTicks; }
  const IClipData* Content() override { return data_.Offers.empty() ? nullptr : &data_; }
  bool SetContent(const std::vector<std::pair<std::string, std::string>>& offers) override;
  bool OwnsContent() override { return Owned; }
  // Another program puts its offers there.
  void SetForeignContent(std::vector<std::pair<std::string, std::string>> offers);
  const std::vector<std::pair<std::string, std::string>>& Offers() const { return data_.Offers; }

  bool HeldByOther = false;
  bool Opened = false;
  bool Owned = false;
  std::uint32_t FakeTicks = 0;
  std::uint32_t AttemptTicks = 10;
  std::int32_t Attempts = 0;
  std::int32_t Fetches = 0;  // bytes fetched from the content

 private:
  class TCountingData : public TMemoryClipData {
   public:
    explicit TCountingData(TFakeClipboard& owner) : owner_(owner) {}
    bool Fetch(const std::string& mimeType, std::string& bytes) const override;

   private:
    TFakeClipboard& owner_;
  };
  TCountingData data_{*this};
};

}  // namespace platform
