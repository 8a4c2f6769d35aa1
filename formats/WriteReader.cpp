/*
 * Turns the bytes of a Write file into paragraphs of the document, working in one forward pass
 * over the text. The header gives the text's end and the pages of the run, paragraph and font
 * tables; fonts are read first because run properties refer to them by code. Two cursors, one for
 * character runs and one for paragraphs, then advance beside the text position, and their limits
 * decide when formatting tags and paragraph formats change. Damage found on the way is thrown as
 * an exception, which the outer function turns into one error message and a false result.
 */
#include "formats/WriteReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "docfiles/ForeignFormats.h"
#include "document/Pictures.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/TabTables.h"
#include "foundation/Unicode.h"
#include "foundation/ZStream.h"
#include "platform/Metafile.h"

namespace {

// Table positions in the header are page numbers, multiplied by this to get byte offsets. The
// first page is the header, so the text starts at byte 128.
constexpr std::size_t PageSize = 128;
// Write files are small: anything larger than this is no Write file.
constexpr std::int64_t MaxWriteFileSize = 256LL * 1024 * 1024;
// The document's state flag of the file preview panel's mode: nothing is read then.
constexpr int PreviewStateFlag = 123;
// The tab stops fill the end of the property: they start at byte 22 and take 4 bytes each, so 22 +
// 14 * 4 = 78. Changing the tab limit alone would let the tab loop read past the array.
constexpr int ParPropertySize = 78;
constexpr int CharPropertySize = 6;
constexpr int MaxTabs = 14;

// Ends the whole load from any depth. The text passed in is not shown to the user; ReadWriteBytes
// catches it as a std::exception and shows the general open error.
class EWriteRead : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Serves one load: Run is called once, and the cursors, current formats and position carry over
// from step to step. The bytes are used in place, so the caller's buffer must outlive the object.
class TWriteReader {
 public:
  TWriteReader(TDocLoadContext& context, const std::uint8_t* bytes, std::size_t size)
      : ctx_(context), doc_(context.Doc), data_(bytes), size_(size) {}

  void Run() {
    if (size_ < PageSize) throw EWriteRead("short file");
    fcMac_ = Dword(14);
    const std::uint32_t pnPara = Word(18);
    const std::uint32_t pnFfntb = Word(28);
    pages_ = static_cast<std::uint32_t>(size_ / PageSize);
    // Files that hold no page count (0) have the pages the file has.
    pnMac_ = Word(96);
    if (pnMac_ == 0) pnMac_ = pages_;
    // Text cannot end inside the header page or beyond the file. This check lets the main loop
    // index the data below fcMac_ without testing each byte.
    if (fcMac_ < PageSize || fcMac_ > size_) throw EWriteRead("text outside the file");
    // Rounds up to the first page after the text: with fcMac_ 300, (300 + 127) / 128 gives page 3,
    // as the text reaches into page 2.
    charPage_ = static_cast<std::uint32_t>((fcMac_ + PageSize - 1) / PageSize);
    if (pnPara < charPage_) throw EWriteRead("paragraph pages before the text's end");
    charLastPage_ = pnPara;  // character pages end where paragraph pages begin
    paraPage_ = pnPara;
    paraLastPage_ = std::min(pages_, pnMac_);
    // A font table lying behind the paragraph pages ends them, so its bytes are not taken for
    // paragraph entries.
    if (pnFfntb > pnPara && pnFfntb < paraLastPage_) paraLastPage_ = pnFfntb;
    if (pnFfntb < pnMac_) ReadFontTable(pnFfntb);

    defaultChar_ = ::DefaultCharFormat;
    charFormat_ = defaultChar_;
    parFormat_ = ::DefaultParFormat;
    char_.Page = charPage_;
    char_.Last = charLastPage_;
    para_.Page = paraPage_;
    para_.Last = paraLastPage_;
    // Both cursors must hold their first entry before any text is handled, since the skipping,
    // tagging and run limits below depend on them.
    NextCharRun();
    NextParagraph();
    ctx_.CurrentPar = ctx_.CurrentPar != nullptr ? ctx_.CurrentPar : doc_.AppendNewPar(stMain);
    pos_ = PageSize;
    // Header, footer and picture paragraphs may come before the first text. They are passed before
    // the start tags are written, so the tags match the run at the new position.
    SkipSpecialParagraphs();
    StartTags();
    const bool progress = !LoadServices().ProgressSuppressed();
    if (progress) LoadServices().BeginProgress(AnsiString(), fcMac_);
    while (pos_ < fcMac_) {
      const std::uint8_t b = data_[pos_];
      if (b == 9) {
        Special(pcTab);
        ++pos_;
      } else if (b == 12) {
        Special(pcPageBreak);
        ++pos_;
      } else if (b == 13) {
        Special(pcParEnd);
        // The format belongs to the paragraph just ended, so it is stored before NextParagraph
        // replaces parFormat_.
        Current()->Format = parFormat_;
        ctx_.CurrentPar = doc_.AppendNewPar(stMain);
        // A paragraph ends with two bytes, carriage return and line feed; both are passed here.
        pos_ += 2;
        while (pos_ >= para_.Lim && para_.Lim < fcMac_) NextParagraph();
        SkipSpecialParagraphs();
        StartTags();
        if (progress) LoadServices().StepProgress(pos_);
      } else if (b >= 32) {
        // A block of plain text stops at the run's limit, so that UpdateCharRun can put the new
        // formatting tags exactly between the two runs. At least one byte is taken each time,
        // which keeps the loop moving.
        const std::size_t end = std::min<std::size_t>(std::min<std::uint64_t>(char_.Lim, fcMac_), fcMac_);
        std::size_t to = pos_ + 1;
        while (to < end && data_[to] >= 32) ++to;
        Plain(reinterpret_cast<const char*>(data_ + pos_), static_cast<int>(to - pos_));
        pos_ = to;
      } else {
        // Other control bytes leave no trace in the document.
        ++pos_;
      }
      UpdateCharRun();
    }
    // The last paragraph has no end mark after it in the loop, so its format is set here.
    Current()->Format = parFormat_;
    if (progress) LoadServices().EndProgress(true);
  }

 private:
  struct TRunCursor {
    std::uint32_t Page = 0;  // the page of the next entry
    std::uint32_t Last = 0;  // the first page after this kind's pages
    int Entry = 0;           // the next entry on that page
    int PreviousOffset = -1; // the property offset of the previous entry of the same page
    std::uint64_t Lim = 0;   // the text position after the current run
  };

  // Reads two bytes, low byte first, and throws when they do not lie wholly in the file. Dword and
  // SignedWord rest on this.
  std::uint32_t Word(std::size_t at) const {
    if (at + 2 > size_) throw EWriteRead("outside the file");
    return static_cast<std::uint32_t>(data_[at] | (data_[at + 1] << 8));
  }
  std::uint32_t Dword(std::size_t at) const {
    if (at + 4 > size_) throw EWriteRead("outside the file");
    return Word(at) | (Word(at + 2) << 16);
  }
  std::int32_t SignedWord(std::size_t at) const { return static_cast<std::int16_t>(Word(at)); }

  // The next entry of a kind, page after page; bytes := the property (defaults overlaid by
  // the entry's block). False when the entry keeps the current property.
  bool NextEntry(TRunCursor& c, std::uint8_t* property, int propertySize, const std::uint8_t* defaults) {
    for (;;) {
      if (c.Page >= c.Last || c.Page >= pages_) throw EWriteRead("property pages end before the text");
      const std::size_t page = static_cast<std::size_t>(c.Page) * PageSize;
      const int count = data_[page + 127];
      // The entries must fit before the count byte: 4 + 20 * 6 = 124, while a 21st would end at
      // 130, outside the page.
      if (count > 20) throw EWriteRead("damaged property page");
      if (c.Entry >= count) {
        ++c.Page;
        c.Entry = 0;
        // Offsets count within one page, so an equal offset on the next page means a different
        // property.
        c.PreviousOffset = -1;
        continue;
      }
      const std::size_t entry = page + 4 + 6 * static_cast<std::size_t>(c.Entry);
      const std::uint64_t lim = Dword(entry);
      const std::uint32_t offset = Word(entry + 4);
      ++c.Entry;
      // Limits may repeat but not go back; the loops that compare them with the text position need
      // this order.
      if (lim < c.Lim) throw EWriteRead("runs out of order");
      c.Lim = lim;
      const bool same = static_cast<int>(offset) == c.PreviousOffset;
      c.PreviousOffset = static_cast<int>(offset);
      if (same) return false;
      std::memcpy(property, defaults, static_cast<std::size_t>(propertySize));
      // Offset 0xFFFF means no block, leaving the pure defaults.
      if (offset != 0xFFFF) {
        const std::size_t block = page + 4 + offset;
        if (4 + static_cast<std::size_t>(offset) >= 127) throw EWriteRead("property outside its page");
        const int n = data_[block];
        // The block's length byte and content must end before byte 127. With offset 100 the length
        // byte is at 104 and at most 22 bytes may follow: 4 + 100 + 1 + 22 = 127.
        if (4 + offset + 1 + static_cast<std::size_t>(n) > 127) throw EWriteRead("property outside its page");
        // A short block overrides only the leading bytes and the defaults stay behind it; a longer
        // one is cut to the buffer's size.
        std::memcpy(property, data_ + block + 1, static_cast<std::size_t>(std::min(n, propertySize)));
      }
      return true;
    }
  }

  void NextCharRun() {
    static constexpr std::uint8_t defaults[CharPropertySize] = {1, 0, 24, 0, 0, 0};
    std::uint8_t p[CharPropertySize];
    if (!NextEntry(char_, p, CharPropertySize, defaults)) return;
    TCharFormat f = ::DefaultCharFormat;
    // The font code has nine bits: six from byte 1 above bold and italic, three from byte 4. Byte
    // 1 = 13 gives bold, no italic and code 3; with byte 4 = 1 the code becomes 3 + 64 = 67.
    const std::uint32_t code = static_cast<std::uint32_t>(p[1] >> 2) | (static_cast<std::uint32_t>(p[4] & 7) << 6);
    if (code < fontCodes_.size() && fontCodes_[code] != NotSet) f.Font = fontCodes_[code];
    if (p[2] >= 2) f.FontSize = p[2];
    f.Bold = p[1] & 1;
    f.Italic = (p[1] >> 1) & 1;
    f.Underline = p[3] & 1;
    // Read as signed: 250 becomes -6 and gives 2, while 6 gives 1.
    const auto vertical = static_cast<std::int8_t>(p[5]);
    f.SuperSub = vertical > 0 ? 1 : vertical < 0 ? 2 : 0;
    charFormat_ = f;
  }

  void NextParagraph() {
    std::array<std::uint8_t, ParPropertySize> defaults{};
    defaults[0] = 61;
    defaults[10] = 240;  // single line spacing
    std::uint8_t p[ParPropertySize];
    if (!NextEntry(para_, p, ParPropertySize, defaults.data())) return;
    TParFormat f = ::DefaultParFormat;
    f.Alignment = p[1] & 3;
    // Bytes 0x30 and 0xFD make 0xFD30, which as a signed value is -720, so hanging first lines
    // come through.
    auto signedAt = [&](int at) { return static_cast<std::int32_t>(static_cast<std::int16_t>(p[at] | (p[at + 1] << 8))); };
    f.RightIndent = std::clamp(signedAt(4), -31680, 31680);
    f.LeftIndent = std::clamp(signedAt(6), -31680, 31680);
    f.FirstIndent = std::clamp(signedAt(8), -31680, 31680);
    const std::int32_t spacing = signedAt(10);
    // Zero or negative spacing keeps the document's default.
    if (spacing > 0) f.LineSpacing = std::min(spacing, 31680);
    paraKind_ = p[16];
    const int firstTab = p[22] | (p[23] << 8);
    if (firstTab != 0) {
      TTabTable& tabs = ctx_.PendingTabs;
      tabs = TTabTable();
      for (int k = 0; k < MaxTabs; ++k) {
        const int at = 22 + 4 * k;
        const int position = p[at] | (p[at + 1] << 8);
        // A zero position ends the list, even when fewer than 14 tabs were read.
        if (position == 0) break;
        tabs.AddTab(MakeTabStop(position, (p[at + 2] & 7) != 0 ? tkDecimal : tkLeft, 0));
      }
      tabs.Sort();
      if (TTabManager* manager = TabManager(); manager != nullptr && !tabs.IsEmpty()) f.TabTable = manager->AddTable(tabs);
    }
    parFormat_ = f;
  }

  // Header, footer and picture paragraphs: a picture is made, the others are passed over.
  void SkipSpecialParagraphs() {
    // When header or footer bits are set together with the picture bit, the paragraph is passed
    // over without making a picture.
    while ((paraKind_ & 0x06) != 0 || (paraKind_ & 0x10) != 0) {
      // The limit must lie beyond the position, which guarantees that each round moves forward.
      if (para_.Lim <= pos_ || para_.Lim > fcMac_) throw EWriteRead("special paragraph outside the text");
      if ((paraKind_ & 0x10) != 0 && (paraKind_ & 0x06) == 0) ReadPicture(pos_, static_cast<std::size_t>(para_.Lim));
      pos_ = static_cast<std::size_t>(para_.Lim);
      if (para_.Lim >= fcMac_) {
        paraKind_ = 0;
        break;
      }
      NextParagraph();
      // The runs inside the skipped text are passed without tags; StartTags writes the format in
      // force once the skipping is done.
      UpdateCharRun(false);
    }
  }

  // The picture goes into the current paragraph, ahead of the text that follows, as its own
  // paragraph is not created. A wrong size ends the load, whereas an unreadable metafile is merely
  // left out.
  void ReadPicture(std::size_t from, std::size_t to) {
    if (to - from < 40) throw EWriteRead("short picture");
    const std::uint32_t mm = Word(from);
    if (mm == 227 || mm == 228) return;  // bitmaps and objects are not read
    const std::uint32_t dataSize = Dword(from + 32);
    // The subtraction cannot wrap, because at least 40 bytes were checked above.
    if (dataSize > to - from - 40) throw EWriteRead("picture outside its paragraph");
    const std::uint8_t* bits = data_ + from + 40;
    auto picture = std::make_unique<TDocPicture>(&doc_);
    TDocObjectImage& image = *picture->Image;
    image.ImageKind = ikMetafile;
    image.IsWmf = true;
    image.MetafilePict = platform::TMetafilePict{static_cast<std::int32_t>(mm & 0xF), SignedWord(from + 2), SignedWord(from + 4)};
    if (!platform::TMetafile::FromWmf(bits, dataSize, image.MetafilePict)) return;  // no metafile: no picture
    // The bytes are copied, so the picture does not depend on the file buffer.
    image.PackedData.assign(bits, bits + dataSize);
    image.UnpackedSize = static_cast<std::int32_t>(dataSize);
    image.Compressed = false;
    image.Packed = true;
    picture->ObjWidth = std::clamp<std::int32_t>(SignedWord(from + 10), 1, 31680);
    picture->ObjHeight = std::clamp<std::int32_t>(SignedWord(from + 12), 1, 31680);
    const std::uint32_t sx = Word(from + 36), sy = Word(from + 38);
    // The stored scale is divided by ten: 1000 gives 100. Zero means 100, and a value such as 5
    // would become 0 and is raised to 1.
    picture->ScaleX = sx == 0 ? 100 : std::clamp<std::int32_t>(static_cast<std::int32_t>(sx / 10), 1, 1000);
    picture->ScaleY = sy == 0 ? 100 : std::clamp<std::int32_t>(static_cast<std::int32_t>(sy / 10), 1, 1000);
    // Ownership passes to the document here; the tag refers to the picture by the returned handle.
    const std::int32_t handle = AddDocObject(doc_, std::move(picture));
    AppendTag(Current()->Content, tcPicture, handle);
    Current()->PlainText.AppendByte(pcPicture);
  }

  // When the position has reached the end of the current run, the runs up to the position
  // are taken and every field of the new run's format is written.
  void UpdateCharRun(bool tags = true) {
    if (pos_ < char_.Lim || char_.Lim >= fcMac_) return;
    while (char_.Lim <= pos_ && char_.Lim < fcMac_) NextCharRun();
    if (!tags) return;
    for (int i = CharFormatFieldCount - 1; i >= 0; --i)
      if (charFormat_[i] != NotSet) AppendTag(Current()->Content, static_cast<std::uint8_t>(i), charFormat_[i]);
  }

  void StartTags() {
    for (int i = CharFormatFieldCount - 1; i >= 0; --i)
      if (charFormat_[i] != NotSet && charFormat_[i] != ::DefaultCharFormat[i]) AppendTag(Current()->Content, static_cast<std::uint8_t>(i), charFormat_[i]);
  }

  void ReadFontTable(std::uint32_t page) {
    if (page >= pages_) throw EWriteRead("font table outside the file");
    std::size_t at = static_cast<std::size_t>(page) * PageSize;
    const std::uint32_t count = Word(at);
    at += 2;
    TFontManager* fonts = FontManager();
    while (fontCodes_.size() < count) {
      const std::uint32_t length = Word(at);
      if (length == 0) break;
      if (length == 0xFFFF) {
        // The table goes on at the start of the next page, never beyond the file's pages.
        ++page;
        if (page >= pages_ || page >= pnMac_) throw EWriteRead("font table runs past the file");
        at = static_cast<std::size_t>(page) * PageSize;
        continue;
      }
      if (at + 3 > size_) throw EWriteRead("font entry outside the file");
      std::size_t name = at + 3;
      AnsiString face;
      while (name < size_ && data_[name] != 0 && face.size() < 33) face += static_cast<char>(data_[name++]);
      // An entry without a usable font is still stored as NotSet, because a run's code is the
      // entry's place in the list; dropping it would shift all later codes.
      std::int32_t index = NotSet;
      if (fonts != nullptr && !face.empty()) {
        index = fonts->IndexOfFont(face);
        if (index < 0) index = fonts->FindOrAddFont(face, DefaultCharset, true);
        if (index < 0) index = NotSet;
      }
      fontCodes_.push_back(index);
      // The length does not count its own two bytes: an entry at byte 2 with length 7 is followed
      // by one at byte 11.
      at += static_cast<std::size_t>(length) + 2;
      if (at >= size_) break;
    }
  }

  TPar* Current() { return ctx_.CurrentPar; }
  // Special and Plain write to both Content and PlainText, which must stay in step; the tag in
  // Content has its counterpart as a single byte in PlainText.
  void Special(std::uint8_t code) {
    AppendTag(Current()->Content, tcSpecialChar, code);
    Current()->PlainText.AppendByte(code);
  }
  void Plain(const char* bytes, int count) {
    if (count <= 0) return;
    Current()->Content.AppendBlock(bytes, count);
    Current()->PlainText.AppendBlock(bytes, count);
  }

  TDocLoadContext& ctx_;
  TDoc& doc_;
  const std::uint8_t* data_;
  std::size_t size_;
  std::uint64_t fcMac_ = 0;
  std::uint32_t pnMac_ = 0, pages_ = 0;
  std::uint32_t charPage_ = 0, charLastPage_ = 0, paraPage_ = 0, paraLastPage_ = 0;
  TRunCursor char_, para_;
  std::vector<std::int32_t> fontCodes_;
  TCharFormat defaultChar_, charFormat_;
  TParFormat parFormat_;
  // Kind bits of the paragraph entry last taken. An entry that repeats the previous property keeps
  // them, so consecutive header or picture paragraphs are all recognised.
  std::uint8_t paraKind_ = 0;
  std::size_t pos_ = PageSize;
};

}  // namespace

bool ReadWriteBytes(TDocLoadContext& context, const std::uint8_t* bytes, std::size_t size) {
  try {
    TWriteReader reader(context, bytes, size);
    reader.Run();
    return true;
  } catch (const std::exception&) {
  }
  context.ShowOpenError();
  return false;
}

bool ReadWriteDocument(TDocLoadContext& context) {
  // Counts as success, with the document left empty.
  if (context.Doc.Flag(PreviewStateFlag)) return true;
  if (context.IsMemorySource()) {
    const auto* bytes = static_cast<const std::uint8_t*>(context.Options.Buffer);
    if (bytes == nullptr || context.Options.Size <= 0) return false;
    return ReadWriteBytes(context, bytes, static_cast<std::size_t>(context.Options.Size));
  }
  std::vector<std::uint8_t> buffer;
  try {
    if (!context.File || context.Input.FileSize <= 0 || context.Input.FileSize > MaxWriteFileSize) throw EWriteRead("no file");
    buffer.resize(static_cast<std::size_t>(context.Input.FileSize));
    // The caller's file position is put back after the read.
    const std::int64_t saved = context.File->Position();
    context.File->SetPosition(0);
    const std::int32_t read = context.File->Read(buffer.data(), static_cast<std::int32_t>(buffer.size()));
    context.File->SetPosition(saved);
    if (read <= 0) throw EWriteRead("read error");
    // A short read shrinks the buffer, so the checks work with the bytes really present.
    buffer.resize(static_cast<std::size_t>(read));
  } catch (const std::exception&) {
    context.ShowOpenError();
    return false;
  }
  // Called outside the try block, as ReadWriteBytes reports its own errors and the message appears
  // once.
  return ReadWriteBytes(context, buffer.data(), buffer.size());
}

void RegisterWriteReader() { RegisterDocReader(dfWrite, ReadWriteDocument); }
