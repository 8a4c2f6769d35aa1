/*
 * Loads an OpenDocument text package into the program's document. TOdtReader::Run sets the order:
 * content.xml up to its body, the styles and settings, then the body, which is parsed in pieces
 * while the walk turns elements into paragraphs, and last the metadata and the passes that need
 * the finished text. The walk keeps its place in members (run formats, list, story), and notes,
 * headers and footers save and restore these around a walk of their own. Damage and exceeded
 * limits are thrown as exceptions, which ReadOdtPackage turns into an error display and a false
 * result.
 */
#include "formats/OdtReader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "docfiles/ForeignFormats.h"
#include "docfiles/FormatDetect.h"
#include "docfiles/PostLoad.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/HyperlinkOps.h"
#include "document/Lists.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "formats/DocxPackage.h"
#include "foundation/Constant.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/StrUtils.h"
#include "foundation/TabTables.h"
#include "foundation/Unicode.h"
#include "foundation/XML.h"
#include "foundation/ZStream.h"
#include "foundation/Zip.h"
#include "platform/CodePage.h"

namespace {

// The body walker goes no deeper than this below office:text.
constexpr int MaxWalkDepth = 200;
// A paragraph grows by repeated blanks ("text:s" with "text:c") only up to this many characters.
constexpr std::int32_t MaxParagraphChars = 1 << 20;
// Both content.xml and styles.xml have automatic styles, and both may call one "P1". Those of
// styles.xml are registered with this prefix, as "_qzw_P1", so that the two can share one list;
// FindOdtStyle adds it again during headers and footers.
constexpr const char* AutoPrefix = "_qzw_";
// The body is parsed in pieces of whole items of about this many bytes.
constexpr std::size_t BodyPieceSize = 32u << 10;

class EOdtRead : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of a package entry taken out a block at a time, so that a large content.xml never
// stands whole in memory: a window over the text from Start() on, which grows at its end and
// is dropped from its front. Damaged data throws.
class TOdtEntryText {
 public:
  // The max in the initializer keeps a negative size from turning into a huge unsigned one, since
  // source_ is built before the checks in the body can throw. An entry that is stored without
  // compression must have equal sizes, because More copies Size bytes straight from the data.
  explicit TOdtEntryText(const TPackedFile& file) : file_(file), source_(file.Data, static_cast<std::size_t>(std::max(file.CompressedSize, 0))) {
    if (file.Size < 0 || file.Size > ZipMaxExtractSize || file.CompressedSize < 0) throw EOdtRead("damaged part");
    if (!file.Deflated) {
      if (file.CompressedSize != file.Size) throw EOdtRead("damaged part");
      return;
    }
    // A zip entry is a bare deflate stream without a zlib header, which the negative window size
    // selects, as in zlib itself.
    inflater_ = std::make_unique<TZDecompressionStream>(source_, -15);
    inflater_->InputLimit = file.CompressedSize;
    inflater_->OutputLimit = file.Size;
  }

  // Adds at least bytes to the window (fewer at the end of the text); false when nothing is left.
  bool More(std::size_t bytes = BlockSize) {
    const std::size_t before = text_.size();
    // produced_ counts from the start of the entry, while text_ holds just the window, so dropping
    // text from the front does not disturb the test for the end.
    while (produced_ < file_.Size && text_.size() - before < bytes) {
      const auto want = static_cast<std::int32_t>(std::min<std::int64_t>(BlockSize, file_.Size - produced_));
      const std::size_t at = text_.size();
      text_.resize(at + static_cast<std::size_t>(want));
      std::int32_t got = want;
      if (inflater_) got = inflater_->Read(text_.data() + at, want);
      else std::memcpy(text_.data() + at, file_.Data + produced_, static_cast<std::size_t>(want));
      // The entry's size promised more text than the data gives, so the part is damaged; returning
      // quietly would cut the document short.
      if (got <= 0) throw EOdtRead("damaged part");
      text_.resize(at + static_cast<std::size_t>(got));
      produced_ += got;
    }
    return text_.size() > before;
  }
  bool AtEnd() const { return produced_ >= file_.Size; }
  // The view points into text_, so it is no longer valid after More or Drop. Callers fetch it
  // again after each of these calls.
  std::string_view Window() const { return text_; }
  std::int64_t Start() const { return start_; }
  std::int64_t Size() const { return file_.Size; }
  void Drop(std::size_t count) {
    count = std::min(count, text_.size());
    text_.erase(0, count);
    // start_ keeps positions absolute: after 100 characters are dropped from a fresh window,
    // Start() gives 100. The progress display uses this.
    start_ += static_cast<std::int64_t>(count);
  }
  void Release() {
    std::string().swap(text_);
    inflater_.reset();
  }

 private:
  static constexpr std::size_t BlockSize = 64u << 10;
  TPackedFile file_;
  TMemoryStream source_;
  std::unique_ptr<TZDecompressionStream> inflater_;
  std::string text_;
  std::int64_t produced_ = 0, start_ = 0;
};

// A missing attribute and an empty one both give an empty string; HasAttr tells them apart. The
// UTF-8 form is the one ByAttr expects as a value to look for.
AnsiString Utf8Attr(const TXML* e, std::string_view name) {
  const WideString* value = e->FindAttribute(name);
  return value == nullptr ? AnsiString() : WideToUtf8(*value);
}
// The same in the ANSI form, in which style ids, bookmark names and links are kept. Ids are stored
// and looked up in this form, so the two sides must not mix the encodings.
AnsiString TextAttr(const TXML* e, std::string_view name) {
  const WideString* value = e->FindAttribute(name);
  return value == nullptr ? AnsiString() : WideToAnsi(*value);
}
bool HasAttr(const TXML* e, std::string_view name) { return e->FindAttribute(name) != nullptr; }
// The first child of that name whose attribute has the value (UTF-8).
const TXML* ByAttr(const TXML* parent, std::string_view name, std::string_view attribute, const AnsiString& value) {
  // When nothing matches, callers get an element that answers true to IsEmptyElement, so that
  // further FindChild and attribute calls need no null test.
  return parent->FindChildByAttribute(name, attribute, Utf8ToWide(value));
}

// The leading number of a value (digits, "-", "."), and where it ends.
bool LeadingNumber(std::string_view text, double& value, std::size_t& end) {
  // For "12.5pt" the value is 12.5 and end is 4, where the unit begins. end is also set when there
  // is no number. A lone "-" or "." passes the scan but is refused after strtod, which then
  // consumes nothing.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t from = i;
  while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '-' || text[i] == '.' || text[i] == '+')) ++i;
  end = i;
  if (i == from) return false;
  const std::string number(text.substr(from, i - from));
  char* stop = nullptr;
  value = std::strtod(number.c_str(), &stop);  // the C locale: "." is the decimal point
  if (stop == number.c_str() || !std::isfinite(value)) return false;
  return true;
}

// NaN, which is not equal to itself, gives 0. The lower bound is -2147483647 and not one less, so
// that a caller may negate the result or take its absolute value without overflow.
std::int32_t Saturate(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483647.0) return -2147483647;
  return static_cast<std::int32_t>(std::lround(v));
}

// Whatever follows the number is ignored and fractions are rounded: "150%" gives 150 and "2.5"
// gives 3. The fallback is for text that does not begin with a number, an empty string included.
std::int32_t IntOr(std::string_view text, std::int32_t fallback) {
  double v = 0;
  std::size_t end = 0;
  if (!LeadingNumber(text, v, end)) return fallback;
  return Saturate(v);
}

// Rounds halves away from zero: 7 * 1 / 2 gives 4 and -7 * 1 / 2 gives -4. The product is formed
// in 64 bits, so it cannot overflow; the result is clamped, and a divisor of 0 gives 0. The
// rounding takes a positive divisor for granted.
std::int32_t MulDivRound(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return 0;
  const std::int64_t p = static_cast<std::int64_t>(a) * b;
  const std::int64_t q = p >= 0 ? (p + c / 2) / c : (p - c / 2) / c;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(q, -2147483647, 2147483647));
}

}  // namespace

// "2.54cm" becomes 254 hundredths, and 254 * (1440 / 2.54) / 100 gives 1440 twips; "12pt" gives
// 240. Text without a leading number gives 0. A number with no unit, or with one not listed, is
// returned rounded but not converted.
std::int32_t OdtLengthToTwips(std::string_view text) {
  double v = 0;
  std::size_t end = 0;
  if (!LeadingNumber(text, v, end)) return 0;
  std::string_view unit = text.substr(end);
  while (!unit.empty() && unit.back() == ' ') unit.remove_suffix(1);
  // The value in hundredths of the unit, rounded, then scaled.
  const double hundredths = std::round(v * 100);
  double factor;  // twips per hundred units
  if (unit == "pt") factor = 20;
  else if (unit == "pc") factor = 240;
  else if (unit == "in") factor = 1440;
  else if (unit == "cm") factor = 1440 / 2.54;
  else if (unit == "mm") factor = 144 / 2.54;
  else if (unit == "px") factor = 15;
  else return Saturate(v);
  return Saturate(hundredths * factor / 100);
}

// The file writes red first, while the result has red in its lowest byte: "#FF8000" gives
// 0x0080FF. Any other length, a missing "#" or a character that is no hex digit gives the
// automatic colour.
std::int32_t ParseOdtColor(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return AutoColor;
  std::uint32_t rgb = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return AutoColor;
    rgb = (rgb << 4) | static_cast<std::uint32_t>(d);
  }
  const std::uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return static_cast<std::int32_t>(r | (g << 8) | (b << 16));
}

// Looks at the first character alone. "1", an empty string and anything unknown give 0.
// NumberFormatSwitch uses the result as an index into its five names, so a new code needs a name
// there too.
int OdtNumberFormatCode(std::string_view text) {
  if (text.empty()) return 0;
  switch (text[0]) {
    case 'a': return 1;
    case 'A': return 2;
    case 'i': return 3;
    case 'I': return 4;
    default: return 0;
  }
}

namespace {

// One of the four style lists with what the reader keeps beside each style.
struct TOdtStyleSet {
  // The vectors below run parallel to each other: RegisterOdtStyle adds one element to each per
  // style. EffChar and EffPar start as the style's own formats and are later completed from its
  // parents, while List keeps the styles themselves. Find gives an index into List.
  TStyleList* List = nullptr;
  std::vector<TCharFormat> EffChar;
  std::vector<TParFormat> EffPar;
  std::vector<AnsiString> MasterPage;
  std::vector<AnsiString> Parent, Next;
  std::unordered_map<AnsiString, std::int32_t> ById;  // the last style of an id
  std::int32_t Find(const AnsiString& id) const {
    const auto found = ById.find(id);
    return found == ById.end() ? -1 : found->second;
  }
};

class TOdtReader {
 public:
  TOdtReader(TDocLoadContext& context, const TUnpackedZip& zip, std::int64_t packageSize)
      : ctx_(context), doc_(context.Doc), zip_(zip), autoParList_(&context.Doc), autoTextList_(&context.Doc) {
    // The total of unpacked bytes is held to 64 MB plus 100 times the package's size, and never
    // above ZipMaxExtractSize. A package of 1 MB may so unpack to 164 MB. This keeps a tiny file
    // from filling the memory.
    byteLimit_ = std::min<std::int64_t>(ZipMaxExtractSize, 64LL * 1024 * 1024 + 100 * std::max<std::int64_t>(packageSize, 0));
  }

  bool Run() {
    // The order of the calls matters. The element limit needs the count of both parts.
    // ReadOdtStyles needs tabsRelative_ from the settings, and the body needs the completed
    // styles. The passes at the end look at finished paragraphs and fields.
    content_ = LoadContent();
    styles_ = LoadEntry("styles.xml");
    // An element may be met more than once, for example a header used by several sections, so the
    // limit is four visits per element plus a fixed allowance. The body's elements are not counted
    // yet; CountVisit adds them as they come.
    elementLimit_ = 4 * elements_ + 200000;
    ReadSettings();
    depth_ = -1;
    phase_ = 0;
    tocDepth_ = 9;
    ReadOdtStyles();
    ClearCharFormat(run_);
    run_ = ::DefaultCharFormat;
    ctx_.ParagraphListsResolved = true;
    ReadBody();
    // No paragraph or table of the body asked for a master page, so the first section still lacks
    // its page size, margins and headers.
    if (!masterRead_ && !doc_.Sections.empty() && !IsFragment()) ReadFirstMasterPage();
    ReadMeta();
    CloseExtents();
    // CloseExtents comes first: it puts its end tags into the last paragraph that holds text, so
    // that the empty paragraph after a trailing section break stays empty and can be removed here.
    RemoveTrailingSectionBreak();
    LinkOdtOutlineTargets();
    if (chapterFieldsSeen_) ResolveOdtChapterFields();
    return true;
  }

 private:
  // ---- parts ----------------------------------------------------------------------------

  TXML* LoadEntry(const AnsiString& name) {
    std::vector<std::uint8_t> bytes;
    const std::int64_t left = byteLimit_ - bytes_;
    // A missing part and one that is no well-formed XML both give the shared empty element, so an
    // absent settings.xml or meta.xml is no error. A part that cannot be unpacked within the
    // remaining byte allowance throws.
    if (zip_.Find(zip_.DestinationFolder() + name) == nullptr) return XmlEmptyElement();
    if (left <= 0 || !zip_.ExtractToMemory(zip_.DestinationFolder() + name, bytes, left)) throw EOdtRead("damaged part");
    bytes_ += static_cast<std::int64_t>(bytes.size());
    std::unique_ptr<TXML> root = ParseXml(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!root) return XmlEmptyElement();
    elements_ += CountElements(root.get());
    TXML* result = root.get();
    // Raw pointers into the tree are handed out and kept in content_ and styles_, so the tree has
    // to live as long as the reader.
    owned_.push_back(std::move(root));
    return result;
  }

  // content.xml up to the start of its body: the items of the body stay in the package and
  // ReadBody takes them out and parses them a piece at a time, so that neither the whole text
  // nor the whole tree of a large document stands in memory at once.
  TXML* LoadContent() {
    const AnsiString name = "content.xml";
    const TPackedFile* file = zip_.Find(zip_.DestinationFolder() + name);
    if (file == nullptr) return XmlEmptyElement();
    const std::int64_t left = byteLimit_ - bytes_;
    // The whole size of content.xml is charged against the limit at once, although its text is
    // taken out later in blocks.
    if (left <= 0 || file->Size > left) throw EOdtRead("damaged part");
    bytes_ += file->Size;
    body_ = std::make_unique<TOdtEntryText>(*file);
    TOdtEntryText& text = *body_;
    // The body starts after the start tag of office:text.
    std::size_t start = std::string_view::npos, close = std::string_view::npos, searched = 0;
    for (;;) {
      const std::string_view all = text.Window();
      if (start == std::string_view::npos) {
        // "<office:text" has 12 characters and may be cut by the edge of a block, so each new
        // search starts 12 characters before the end of the text already searched.
        start = all.find("<office:text", searched > 12 ? searched - 12 : 0);
        if (start == std::string_view::npos) searched = all.size();
      }
      if (start != std::string_view::npos) {
        close = all.find('>', start);
        if (close != std::string_view::npos) break;
      }
      if (!text.More()) break;
    }
    std::unique_ptr<TXML> root;
    const std::string_view all = text.Window();
    // Only a body with an open start tag is read in pieces. For "<office:text/>", or when the tag
    // is not found, the text is parsed whole and body_ is released, which tells ReadBody that
    // nothing is left to fetch.
    if (close != std::string_view::npos && all[close - 1] != '/') {
      // The tags still open at the body's start close at the end of the text parsed.
      root = ParseXml(all.substr(0, close + 1));
      // The window now begins with the body's first item, which is where ReadBody starts.
      text.Drop(close + 1);
    } else {
      // Each request asks for more than the window already holds, so the window at least doubles
      // until the text ends.
      while (text.More(text.Window().size() + 1)) {
      }
      root = ParseXml(text.Window());
      body_.reset();
    }
    if (!root) return XmlEmptyElement();
    elements_ += CountElements(root.get());
    TXML* result = root.get();
    owned_.push_back(std::move(root));
    return result;
  }

  void ReadBody() {
    const TXML* text = content_->FindChild("office:body")->FindChild("office:text");
    // Reads what the tree of LoadContent holds below office:text: the entire body when the text
    // was parsed whole, nothing when it is read in pieces.
    ReadOdtElement(text);
    if (!body_) return;
    TOdtEntryText& body = *body_;
    const bool progress = !LoadServices().ProgressSuppressed();
    if (progress) LoadServices().BeginProgress(AnsiString(), body.Size());
    // Pieces of whole items; an item the window does not hold yet waits for more text (the
    // window at least doubles, so that a large item is scanned only a few times). The end tag
    // of office:text ends the body; other stray end tags go.
    bool ended = false;
    std::atomic<std::int64_t>& tags = bodyTags_;
    {  // the helper threads end before the text they read goes
      // Builds each piece as a small document of its own, with office:text put around whole items.
      // position is where the piece begins in content.xml and later drives the progress display.
      TXmlParseAhead pieces([&body, &ended, &tags](std::string& piece, std::int64_t& position) {
        if (ended) return false;
        position = body.Start();
        piece.assign("<office:text>");
        std::size_t at = 0;
        std::int64_t opened = 0;
        while (piece.size() < BodyPieceSize) {
          std::string_view window = body.Window();
          if (at >= window.size()) {
            if (body.More()) continue;
            ended = true;
            break;
          }
          std::size_t end = XmlItemEnd(window, at);
          // An item that reaches the end of the window may be cut off there, so it is looked at
          // again after more text has come, unless the text is at its end.
          if (end >= window.size() && !body.AtEnd()) {
            body.More(window.size());
            continue;
          }
          // Goes forward by at least one character, so that an odd item cannot keep the loop in
          // place.
          end = std::max(end, at + 1);
          const std::string_view item = window.substr(at, end - at);
          at = end;
          if (item.substr(0, 2) == "</") {
            // The character after the name is tested too, so that a longer element name beginning
            // with the same letters does not end the body.
            if (item.substr(0, 13) == "</office:text" && (item.size() == 13 || item[13] == '>' || item[13] == ' ')) {
              ended = true;
              break;
            }
            continue;
          }
          piece.append(item);
          // End tags are counted as well, so the sum is never below the number of elements in the
          // piece.
          for (const char c : item) opened += c == '<';
        }
        // Dropping waits until the loop is over, because at and the item views refer to the window
        // as it stood.
        body.Drop(at);
        // The count goes up before the piece is handed over, so the walk cannot meet elements that
        // have not raised its limit yet.
        tags.fetch_add(opened, std::memory_order_relaxed);
        piece += "</office:text>";
        // The wrapper alone is 13 + 14 = 27 characters. An empty piece therefore ends the reading
        // only when the body has ended too.
        return piece.size() > 27 || !ended;
      });
      std::unique_ptr<TXML> part;
      std::int64_t position = 0;
      while (pieces.Next(part, position)) {
        if (progress) LoadServices().StepProgress(position);
        // The piece's tree is replaced by the next one, so the walk must keep no pointer to its
        // elements after this call. Deferred paragraphs obey this: they are read before the
        // outermost paragraph returns. A piece that did not parse is null and is skipped.
        if (part) ReadOdtElement(part.get());
      }
      pieces.Free(std::move(part));
    }
    if (progress) LoadServices().EndProgress(true);
    body_.reset();
  }

  static std::int64_t CountElements(const TXML* e) {
    std::int64_t n = 1;
    for (const auto& c : e->Items()) n += CountElements(c.get());
    return n;
  }

  void CountVisit() {
    // Counts visits, not elements, because one tree can be walked many times. Both terms only grow
    // while the body is read, so the check never gets stricter on the way.
    if (++visited_ > elementLimit_ + 4 * bodyTags_.load(std::memory_order_relaxed)) throw EOdtRead("document too large");
  }

  // True for content in memory that is not loaded as a whole document. Such a fragment gets no
  // notes, headers, footers or sections of its own.
  bool IsFragment() const { return !ctx_.Options.WholeDocument && ctx_.IsMemorySource(); }

  // ---- settings and metadata ------------------------------------------------------------

  void ReadSettings() {
    TXML* settings = LoadEntry("settings.xml");
    // Tab positions count from the paragraph's indent unless the settings say "false"; a file
    // without that entry is read this way too.
    tabsRelative_ = true;
    for (const auto& set : settings->FindChild("office:settings")->Items()) {
      const AnsiString name = Utf8Attr(set.get(), "config:name");
      if (name == "ooo:view-settings") {
        const TXML* views = ByAttr(set.get(), "config:config-item-map-indexed", "config:name", "Views");
        const TXML* entry = views->FindChild("config:config-item-map-entry");
        for (const auto& item : entry->Items()) {
          if (item->Name != "config:config-item") continue;
          const AnsiString itemName = Utf8Attr(item.get(), "config:name");
          const AnsiString value = WideToUtf8(ItemText(item.get()));
          if (itemName == "ZoomType") {
            const std::int32_t t = IntOr(value, 0);
            doc_.ZoomMode = static_cast<std::uint8_t>(t == 1 ? 2 : t == 2 ? 3 : t == 3 ? 1 : 0);
          } else if (itemName == "ZoomFactor") {
            doc_.Zoom = std::clamp(IntOr(value, 100), 10, 500);
          }
        }
      } else if (name == "ooo:configuration-settings") {
        for (const auto& item : set->Items())
          if (item->Name == "config:config-item" && Utf8Attr(item.get(), "config:name") == "TabsRelativeToIndent")
            tabsRelative_ = WideToUtf8(ItemText(item.get())) != "false";
      }
    }
  }

  // The character data of an element, with or without text nodes.
  static WideString ItemText(const TXML* e) {
    // Depending on how the part was parsed, the characters stand in the element itself or in text
    // nodes below it. Text inside deeper elements is not collected.
    if (!e->Text.empty()) return e->Text;
    WideString out;
    for (const auto& c : e->Items())
      if (c->Name == XmlTextNodeName) out += c->Text;
    return out;
  }

  void ReadMeta() {
    TXML* meta = LoadEntry("meta.xml");
    TDocProps& p = doc_.Props;
    // Several meta:keyword elements add up to one list: "a" and "b" give "a, b". For the other
    // texts the last element wins. A date that does not parse leaves its property as it was.
    for (const auto& c : meta->FindChild("office:meta")->Items()) {
      const std::string& n = c->Name;
      const WideString text = ItemText(c.get());
      if (n == "dc:title") p.Title = text;
      else if (n == "dc:subject") p.Subject = text;
      else if (n == "dc:description") p.Comments = text;
      else if (n == "dc:creator") p.Operator = text;
      else if (n == "meta:initial-creator") p.Author = text;
      else if (n == "meta:keyword") p.Keywords = p.Keywords.empty() ? text : p.Keywords + u", " + text;
      else if (n == "dc:date" || n == "meta:creation-date" || n == "meta:print-date") {
        double value = 0;
        if (ParseDocxDate(WideToUtf8(text), value))
          (n == "dc:date" ? p.Revised : n == "meta:creation-date" ? p.Created : p.Printed) = value;
      }
    }
  }

  // ---- fonts ------------------------------------------------------------------------------

  std::int32_t FontOfFace(const AnsiString& faceName) {
    // Looks for the face in content.xml first and then in styles.xml. From "'Times New Roman',
    // serif" the quotes go and the part before the comma stays. A face that is not declared is
    // taken as the family name itself.
    if (const auto found = fontOf_.find(faceName); found != fontOf_.end()) return found->second;
    AnsiString family;
    for (TXML* root : {content_, styles_}) {
      const TXML* face = ByAttr(root->FindChild("office:font-face-decls"), "style:font-face", "style:name", faceName);
      if (face->IsEmptyElement()) continue;
      AnsiString f = TextAttr(face, "svg:font-family");
      f.erase(std::remove(f.begin(), f.end(), '\''), f.end());
      if (const std::size_t comma = f.find(','); comma != AnsiString::npos) f.resize(comma);
      while (!f.empty() && f.back() == ' ') f.pop_back();
      while (!f.empty() && f.front() == ' ') f.erase(0, 1);
      family = f;
      break;
    }
    if (family.empty()) family = WideToAnsi(Utf8ToWide(faceName));
    std::int32_t index = NotSet;
    if (TFontManager* fonts = FontManager(); fonts != nullptr && !family.empty()) index = fonts->FindOrAddFont(family, NotSet, true);
    // The cache stops growing at 4096 names; further ones are simply looked up again. A failed
    // lookup is remembered too, as NotSet.
    if (fontOf_.size() < 4096) fontOf_.emplace(faceName, index);
    return index;
  }

  // ---- properties -------------------------------------------------------------------------

  static int UnderlineKind(const AnsiString& style, bool bold, bool isDouble, bool words, std::int32_t current) {
    // For a solid line the tests run in the order words, double, bold, so "skip-white-space" wins
    // over both others. The dashed and dotted kinds heed just the bold width. A style not listed
    // keeps the current kind.
    if (style == "dash") return bold ? 23 : 7;
    if (style == "dot-dash") return bold ? 25 : 9;
    if (style == "dot-dot-dash") return bold ? 26 : 10;
    if (style == "dotted") return bold ? 20 : 4;
    if (style == "long-dash") return bold ? 55 : 39;
    if (style == "none") return 0;
    if (style == "solid") return words ? 2 : isDouble ? 3 : bold ? 6 : 1;
    if (style == "wave") return isDouble ? 43 : bold ? 27 : 11;
    return current;
  }

  // Sets the fields the element names and leaves the others alone, so that a field still NotSet
  // can be filled from a parent style later. Styles call it twice on the same pair of formats,
  // once for the paragraph and once for the text properties.
  void ReadOdtProperties(const TXML* e, TParFormat& p, TCharFormat& c) {
    if (e->IsEmptyElement()) return;
    for (const auto& [nameIndex, valueIndex] : AttributesOf(e)) {
      const AnsiString& name = nameIndex;
      const AnsiString& v = valueIndex;
      if (name == "fo:background-color") {
        if (v != "transparent") c.Highlight = ParseOdtColor(v);
      } else if (name == "fo:color") {
        c.TextColor = ParseOdtColor(v);
      } else if (name == "style:use-window-font-color") {
        if (v == "true") c.TextColor = AutoColor;
      } else if (name == "fo:font-size") {
        double n = 0;
        std::size_t end = 0;
        if (LeadingNumber(v, n, end)) {
          const std::string_view unit = std::string_view(v).substr(end);
          // Sizes are kept in half-points, and a percentage as a negative number until the size it
          // refers to is known: "12pt" gives 24 and "80%" gives -80. Code that reads FontSize
          // before ResolveRelative has run must expect both. A size of zero or in another unit is
          // ignored.
          if (unit == "pt" && n > 0) c.FontSize = std::clamp(Saturate(n * 2), 2, 3276);
          else if (unit == "%" && n > 0) c.FontSize = -std::clamp(Saturate(n), 1, 10000);
        }
      } else if (name == "fo:font-style") {
        c.Italic = v != "normal" ? 1 : 0;
      } else if (name == "fo:font-weight") {
        c.Bold = v != "normal" ? 1 : 0;
      } else if (name == "fo:font-variant") {
        if (v == "small-caps") {
          c.SmallCaps = 1;
          c.AllCaps = 0;
        } else {
          c.SmallCaps = 0;
        }
      } else if (name == "fo:text-transform") {
        if (v == "uppercase") {
          c.AllCaps = 1;
          c.SmallCaps = 0;
        } else {
          c.AllCaps = 0;
        }
      } else if (name == "fo:text-shadow") {
        c.Shadow = v != "none" ? 1 : 0;
        // Shadow and outline exclude each other here: switching one on clears the other, while
        // switching one off leaves the other alone.
        if (c.Shadow == 1) c.Outline = 0;
      } else if (name == "style:text-outline") {
        c.Outline = v == "true" ? 1 : 0;
        if (c.Outline == 1) c.Shadow = 0;
      } else if (name == "style:font-relief") {
        c.Emboss = v == "embossed" ? 1 : 0;
        c.Engrave = v == "engraved" ? 1 : 0;
      } else if (name == "fo:letter-spacing") {
        c.CharSpacing = v == "normal" ? 0 : OdtLengthToTwips(v);
      } else if (name == "style:letter-kerning") {
        c.Kerning = v == "true" ? 20 : 0;
      } else if (name == "style:text-position") {
        c.SuperSub = v.rfind("super", 0) == 0 ? 1 : v.rfind("sub", 0) == 0 ? 2 : 0;
      } else if (name == "style:text-scale") {
        c.CharScale = std::clamp(IntOr(v, 100), 1, 600);
      } else if (name == "fo:language") {
        if (v == "zxx") {
          c.Language = 1024;
        } else if (HasAttr(e, "fo:country")) {
          const int id = LanguageIdFromTag(v + "-" + Utf8Attr(e, "fo:country"));
          if (id > 0) c.Language = id;
        }
      } else if (name == "style:font-name") {
        const std::int32_t font = FontOfFace(Utf8Attr(e, "style:font-name"));
        if (font != NotSet) c.Font = font;
      } else if (name == "style:text-line-through-style") {
        if (v == "none") c.Strike = c.DoubleStrike = 0;
        else c.Strike = 1;
      } else if (name == "style:text-line-through-type") {
        // The line's type is handled after its style, by the order of the table in AttributesOf. A
        // solid line of type "double" thus first sets Strike and here ends as DoubleStrike alone.
        if (v == "double") {
          c.Strike = 0;
          c.DoubleStrike = 1;
        } else if (v == "none") {
          c.Strike = c.DoubleStrike = 0;
        } else {
          c.Strike = 1;
          c.DoubleStrike = 0;
        }
      } else if (name == "style:text-underline-style") {
        c.Underline = UnderlineKind(v, Utf8Attr(e, "style:text-underline-width") == "bold",
                                    Utf8Attr(e, "style:text-underline-type") == "double",
                                    Utf8Attr(e, "style:text-underline-mode") == "skip-white-space", c.Underline);
      } else if (name == "style:text-underline-color") {
        c.UnderlineColor = v == "font-color" ? AutoColor : ParseOdtColor(v);
      } else if (name == "fo:break-before") {
        p.PageBreakBefore = v == "page" ? 1 : 0;
      } else if (name == "fo:hyphenate") {
        p.NoHyphenate = v != "true" ? 1 : 0;
      } else if (name == "fo:keep-together") {
        p.KeepIntact = v == "always" ? 1 : 0;
      } else if (name == "fo:keep-with-next") {
        p.KeepNext = v == "always" ? 1 : 0;
      } else if (name == "fo:line-height") {
        // A percentage is stored as 240ths of a line with rule 1: "115%" gives 276. An exact
        // height is stored as a negative number, "0.5cm" as -283, while a minimum height further
        // down is positive. The sign is what tells the two apart, hence the abs in both places.
        if (!v.empty() && v.back() == '%') {
          p.LineSpacing = MulDivRound(240, std::clamp(IntOr(v, 100), 0, 10000), 100);
          p.LineRule = 1;
        } else if (v != "normal") {
          p.LineSpacing = -std::abs(OdtLengthToTwips(v));
          p.LineRule = 0;
        }
      } else if (name == "style:line-height-at-least") {
        p.LineSpacing = std::abs(OdtLengthToTwips(v));
        p.LineRule = 0;
      } else if (name == "style:line-spacing") {
        // Extra space between lines is added to a single line of 240: "2pt" gives 280.
        p.LineSpacing = std::clamp(240 + OdtLengthToTwips(v), 0, 31680);
        p.LineRule = 0;
      } else if (name == "fo:margin-top") {
        p.SpaceBefore = std::clamp(OdtLengthToTwips(v), 0, 31680);
      } else if (name == "fo:margin-bottom") {
        p.SpaceAfter = std::clamp(OdtLengthToTwips(v), 0, 31680);
      } else if (name == "fo:margin-left") {
        p.LeftIndent = std::clamp(OdtLengthToTwips(v), -31680, 31680);
      } else if (name == "fo:margin-right") {
        p.RightIndent = std::clamp(OdtLengthToTwips(v), -31680, 31680);
      } else if (name == "fo:text-indent") {
        p.FirstIndent = std::clamp(OdtLengthToTwips(v), -31680, 31680);
      } else if (name == "fo:orphans" || name == "fo:widows") {
        p.WidowControl = IntOr(v, 0) != 0 ? 1 : 0;
      } else if (name == "fo:text-align") {
        p.Alignment = v == "center" ? 1 : v == "end" || v == "right" ? 2 : v == "justify" ? 3 : 0;
      } else if (name == "style:tab-stop-distance") {
        const std::int32_t width = OdtLengthToTwips(v);
        // This is a setting of the document, not of the paragraph format: whichever style is read
        // last decides it for the whole document.
        if (width > 0) doc_.DefaultTab = std::clamp(width, 15, 31680);
      }
    }
    const TXML* tabs = e->FindChild("style:tab-stops");
    // An element that is present but holds no stops gives -1, which says "no tabs". A missing
    // element leaves NotSet, so that the parent's stops still come through. HasChild is needed to
    // tell these two cases apart.
    if (!tabs->IsEmptyElement() || HasChild(e, "style:tab-stops")) {
      TTabTable table;
      for (const auto& t : tabs->Items()) {
        if (t->Name != "style:tab-stop") continue;
        const std::int32_t position = OdtLengthToTwips(Utf8Attr(t.get(), "style:position"));
        if (position <= 0) continue;
        const AnsiString type = Utf8Attr(t.get(), "style:type");
        const int kind = type == "center" ? tkCenter : type == "char" ? tkDecimal : type == "right" ? tkRight : tkLeft;
        const AnsiString leaderText = Utf8Attr(t.get(), "style:leader-text");
        const char l = leaderText.empty() ? '\0' : leaderText[0];
        const int leader = l == '-' ? 2 : l == '.' ? 1 : l == '_' ? 3 : 0;
        table.AddTab(MakeTabStop(position, kind, leader));
      }
      TTabManager* manager = TabManager();
      if (table.IsEmpty() || manager == nullptr) {
        p.TabTable = -1;
      } else {
        table.Sort();
        p.TabTable = manager->AddTable(table);
      }
    }
  }

  static bool HasChild(const TXML* e, std::string_view name) {
    for (const auto& c : e->Items())
      if (c->Name == name) return true;
    return false;
  }

  // The element's attributes as names and UTF-8 values, in document order.
  static std::vector<std::pair<AnsiString, AnsiString>> AttributesOf(const TXML* e) {
    std::vector<std::pair<AnsiString, AnsiString>> out;
    // The result follows the order of this table, not that of the file, and ReadOdtProperties
    // depends on it where two attributes set the same field: "style:use-window-font-color" comes
    // after "fo:color" and so wins over it. A new attribute has to be added here as well, or it is
    // never seen.
    static constexpr std::string_view Known[] = {
        "fo:background-color", "fo:color", "style:use-window-font-color", "fo:font-size", "fo:font-style",
        "fo:font-weight", "fo:font-variant", "fo:text-transform", "fo:text-shadow", "style:text-outline",
        "style:font-relief", "fo:letter-spacing", "style:letter-kerning", "style:text-position",
        "style:text-scale", "fo:language", "style:font-name", "style:text-line-through-style",
        "style:text-line-through-type", "style:text-underline-style", "style:text-underline-color",
        "fo:break-before", "fo:hyphenate", "fo:keep-together", "fo:keep-with-next", "fo:line-height",
        "style:line-height-at-least", "style:line-spacing", "fo:margin-top", "fo:margin-bottom",
        "fo:margin-left", "fo:margin-right", "fo:text-indent", "fo:orphans", "fo:widows", "fo:text-align",
        "style:tab-stop-distance"};
    for (std::string_view name : Known)
      if (const WideString* v = e->FindAttribute(name)) out.emplace_back(AnsiString(name), WideToUtf8(*v));
    // "fo:margin" sets all four margins unless one of them is given itself.
    if (const WideString* all = e->FindAttribute("fo:margin"))
      for (const char* side : {"fo:margin-top", "fo:margin-bottom", "fo:margin-left", "fo:margin-right"})
        if (e->FindAttribute(side) == nullptr) out.emplace_back(side, WideToUtf8(*all));
    return out;
  }

  // Turns positions relative to the left indent into absolute ones: a stop at 720 with an indent
  // of 1440 moves to 2160. A new table is made, as the old one may be shared. Shifting twice would
  // move the stops twice, so callers do it just for a format whose own style gave the table.
  void ShiftTabsByIndent(TParFormat& f) {
    TTabManager* manager = TabManager();
    if (!tabsRelative_ || manager == nullptr || f.TabTable == NotSet || f.TabTable < 0 || f.LeftIndent == NotSet || f.LeftIndent == 0) return;
    const TTabTable* table = manager->Table(f.TabTable);
    if (table == nullptr) return;
    TTabTable shifted;
    for (TTabStop t : table->Tabs)
      shifted.AddTab(MakeTabStop(TabPosition(t) + f.LeftIndent, TabKind(t), TabLeader(t)));
    shifted.Sort();
    f.TabTable = manager->AddTable(shifted);
  }

  // ---- styles -----------------------------------------------------------------------------

  void RegisterOdtStyle(const TXML* e, bool automatic, bool prefixed) {
    // Styles without a name and those of other families are left out. A table style's master page
    // is therefore read from the XML by TableMasterPage.
    if (!HasAttr(e, "style:name")) return;
    const AnsiString family = Utf8Attr(e, "style:family");
    TOdtStyleSet* set;
    if (family == "paragraph") set = automatic ? &autoPar_ : &commonPar_;
    else if (family == "text") set = automatic ? &autoText_ : &commonText_;
    else return;
    auto style = std::make_unique<TStyle>(set->List);
    const AnsiString name = TextAttr(e, "style:name");
    // ImportId is the name the file's references use, while Name is the one shown. They differ
    // when a display name is given.
    style->ImportId = prefixed ? AutoPrefix + name : name;
    style->Name = HasAttr(e, "style:display-name") ? TextAttr(e, "style:display-name") : name;
    // Two common styles may carry the same display name, so the second gets a new one. Automatic
    // styles are not checked, since they are found by their id.
    if (!automatic && set->List->IndexOfName(style->Name) >= 0) style->Name = set->List->UniqueName(style->Name);
    style->DisplayName = style->Name;
    ClearCharFormat(style->CharFormat);
    ClearParFormat(style->ParFormat);
    ReadOdtProperties(e->FindChild("style:paragraph-properties"), style->ParFormat, style->CharFormat);
    ReadOdtProperties(e->FindChild("style:text-properties"), style->ParFormat, style->CharFormat);
    if (HasAttr(e, "style:default-outline-level")) {
      const std::int32_t n = IntOr(Utf8Attr(e, "style:default-outline-level"), 10);
      // Levels 1 to 10 become 0 to 9, and 9 means body text. An empty attribute gives 10 and so
      // also body text.
      style->ParFormat.OutlineLevel = std::clamp(n - 1, 0, 9);
    }
    // The id is copied here because the style is moved into the list before ById is filled.
    const AnsiString id = style->ImportId;
    set->Parent.push_back(TextAttr(e, "style:parent-style-name"));
    set->Next.push_back(TextAttr(e, "style:next-style-name"));
    set->MasterPage.push_back(Utf8Attr(e, "style:master-page-name"));
    set->EffChar.push_back(style->CharFormat);
    set->EffPar.push_back(style->ParFormat);
    const std::int32_t at = set->List->Add(std::move(style));
    set->ById[id] = at;
  }

  // A style of the set by its name as the file gives it (automatic styles of "styles.xml"
  // are found from headers and footers).
  std::int32_t FindOdtStyle(const TOdtStyleSet& set, const AnsiString& name) const {
    // Phase 3 is the walk of a header or footer, whose automatic styles come from styles.xml and
    // carry the prefix.
    if (phase_ == 3 && (&set == &autoPar_ || &set == &autoText_)) return set.Find(AutoPrefix + name);
    return set.Find(name);
  }

  void ReadNotesConfiguration(const TXML* styles) {
    if (doc_.Sections.empty()) return;
    TSection& first = *doc_.Sections[0];
    for (const auto& c : styles->Items()) {
      if (c->Name != "text:notes-configuration") continue;
      const AnsiString cls = Utf8Attr(c.get(), "text:note-class");
      if (cls != "footnote" && cls != "endnote") continue;
      TNoteOptions& o = cls == "footnote" ? first.Footnotes : first.Endnotes;
      const AnsiString fmt = Utf8Attr(c.get(), "style:num-format");
      if (!fmt.empty()) o.NumberFormat = fmt[0] == '1' ? 0 : fmt[0] == 'A' ? 3 : fmt[0] == 'I' ? 1 : fmt[0] == 'a' ? 4 : fmt[0] == 'i' ? 2 : o.NumberFormat;
      const AnsiString pos = Utf8Attr(c.get(), "text:footnotes-position");
      if (pos == "document") o.Position = npEndOfDocument;
      else if (pos == "page") o.Position = npBottomOfPage;
      else if (pos == "section") o.Position = npEndOfSection;
      else if (pos == "text") o.Position = npBeneathText;
      const AnsiString restart = Utf8Attr(c.get(), "text:start-numbering-at");
      if (restart == "chapter") o.Restart = 1;
      else if (restart == "document") o.Restart = 0;
      else if (restart == "page") o.Restart = 2;
      // The file counts from 0 and the program from 1, so a start value of 0 becomes 1.
      if (HasAttr(c.get(), "text:start-value")) o.StartAt = std::clamp(IntOr(Utf8Attr(c.get(), "text:start-value"), 0), 0, 32766) + 1;
    }
  }

  // Works from the general to the special: the default style, the common paragraph styles, the
  // common text styles, then the automatic styles, which are completed from the finished common
  // ones. The outline numbering comes last, as it adds to the completed paragraph styles.
  void ReadOdtStyles() {
    if (doc_.Styles == nullptr) doc_.Styles = MakeOwned(new TStyleList(&doc_));
    if (!ctx_.CharStyles) ctx_.CharStyles = std::make_unique<TStyleList>(&doc_);
    commonPar_.List = doc_.Styles.get();
    commonText_.List = ctx_.CharStyles.get();
    autoPar_.List = &autoParList_;
    autoText_.List = &autoTextList_;
    if (ctx_.DefaultCharFormat.FontSize == NotSet || ctx_.DefaultCharFormat.FontSize <= 0) ctx_.DefaultCharFormat.FontSize = 24;
    ClearCharFormat(defaultChar_);
    ClearParFormat(defaultPar_);
    const TXML* officeStyles = styles_->FindChild("office:styles");
    ReadNotesConfiguration(officeStyles);
    for (const auto& c : officeStyles->Items()) {
      if (c->Name == "style:default-style" && Utf8Attr(c.get(), "style:family") == "paragraph") {
        ReadOdtProperties(c->FindChild("style:paragraph-properties"), defaultPar_, defaultChar_);
        ReadOdtProperties(c->FindChild("style:text-properties"), defaultPar_, defaultChar_);
        ShiftTabsByIndent(defaultPar_);
        // A percentage in the default style has no parent to refer to, so it is taken of the
        // program's default size. Everything later relies on defaultChar_ holding no negative
        // size.
        if (defaultChar_.FontSize != NotSet && defaultChar_.FontSize < 0) defaultChar_.FontSize = MulDivRound(-defaultChar_.FontSize, ctx_.DefaultCharFormat.FontSize, 100);
      } else if (c->Name == "style:style") {
        RegisterOdtStyle(c.get(), false, false);
      }
    }
    TStyleList& pars = *commonPar_.List;
    // The style list may have held entries before, so position k in the parallel vectors belongs
    // to style firstRead + k in the list.
    const int firstRead = pars.Count() - static_cast<int>(commonPar_.Parent.size());
    for (int i = pars.Count() - 1; i >= firstRead && i >= 0; --i) {
      const std::size_t k = static_cast<std::size_t>(i - firstRead);
      const std::int32_t base = commonPar_.Find(commonPar_.Parent[k]);
      // A style that names itself as its parent is cut loose here; longer circles are stopped in
      // ComputeCommonEffective.
      pars[i].BasedOn = base == i ? -1 : base;
      const std::int32_t next = commonPar_.Find(commonPar_.Next[k]);
      pars[i].NextStyle = next < 0 ? 0 : next;
      pars[i].SourceNumber = i;
      pars[i].ParFormat.ParStyle = i;
    }
    ResolveStyleInheritance(pars);
    // A file without common paragraph styles gets the program's default set. The vectors and ById
    // are rebuilt to match, so that the paragraphs' lookups by name and index keep working.
    if (pars.Count() == 0) {
      if (StyleManager() != nullptr) pars.Assign(StyleManager()->Default);
      commonPar_ = TOdtStyleSet();
      commonPar_.List = doc_.Styles.get();
      for (int i = 0; i < pars.Count(); ++i) {
        commonPar_.Parent.emplace_back();
        commonPar_.Next.emplace_back();
        commonPar_.MasterPage.emplace_back();
        commonPar_.EffChar.push_back(::DefaultCharFormat);
        commonPar_.EffPar.push_back(::DefaultParFormat);
        commonPar_.EffPar.back().ParStyle = i;
        commonPar_.ById[pars[i].Name] = i;
      }
    } else {
      ComputeCommonEffective(firstRead);
    }
    // The text styles' own formats are overlaid on runs; their parents complete them.
    CompleteTextStyles(commonText_, nullptr);
    // Automatic styles.
    for (const auto& c : content_->FindChild("office:automatic-styles")->Items())
      if (c->Name == "style:style") RegisterOdtStyle(c.get(), true, false);
    for (const auto& c : styles_->FindChild("office:automatic-styles")->Items())
      if (c->Name == "style:style") RegisterOdtStyle(c.get(), true, true);
    // An automatic style has a common style as its parent, and that one is complete already, so
    // one step of completion is enough. The paragraph then shows the parent as its style, since
    // automatic styles do not appear in the document. The parent's size has to resolve a
    // percentage before the missing fields are filled in.
    for (int i = autoParList_.Count() - 1; i >= 0; --i) {
      const std::size_t k = static_cast<std::size_t>(i);
      const std::int32_t base = commonPar_.Find(autoPar_.Parent[k]);
      TCharFormat& ec = autoPar_.EffChar[k];
      TParFormat& ep = autoPar_.EffPar[k];
      if (base >= 0) {
        ResolveRelative(ec, commonPar_.EffChar[static_cast<std::size_t>(base)].FontSize);
        CompleteCharFormat(ec, commonPar_.EffChar[static_cast<std::size_t>(base)]);
        CompleteParFormat(ep, commonPar_.EffPar[static_cast<std::size_t>(base)]);
        ep.ParStyle = base;
      } else {
        ResolveRelative(ec, DefaultSize());
        CompleteCharFormat(ec, defaultChar_);
        CompleteParFormat(ep, defaultPar_);
        if (ep.ParStyle == NotSet) ep.ParStyle = 0;
      }
      // Just a table the style brought itself is shifted; one taken over from the parent has been
      // shifted already.
      if (autoParList_[i].ParFormat.TabTable != NotSet) ShiftTabsByIndent(ep);
    }
    CompleteTextStyles(autoText_, &commonText_);
    ReadOutlineStyle();
  }

  std::int32_t DefaultSize() const {
    return defaultChar_.FontSize != NotSet && defaultChar_.FontSize > 0 ? defaultChar_.FontSize : ctx_.DefaultCharFormat.FontSize;
  }
  static void ResolveRelative(TCharFormat& c, std::int32_t size) {
    // -150 against a size of 24 gives 36 half-points. A size that is positive or not set stays as
    // it is.
    if (c.FontSize != NotSet && c.FontSize < 0 && size > 0) c.FontSize = std::clamp(MulDivRound(-c.FontSize, size, 100), 2, 3276);
  }

  void ComputeCommonEffective(int firstRead) {
    TStyleList& pars = *commonPar_.List;
    const int count = pars.Count();
    // Holds for each style the number of the last chain that passed it. A chain that meets its own
    // number has run into a circle and stops, and the vector needs no clearing between styles.
    std::vector<std::int32_t> seen(static_cast<std::size_t>(count), -1);
    for (int i = count - 1; i >= std::max(0, firstRead); --i) {
      TCharFormat c = pars[i].CharFormat;
      TParFormat p = pars[i].ParFormat;
      seen[static_cast<std::size_t>(i)] = i;
      for (std::int32_t b = pars[i].BasedOn; pars.ValidIndex(b) && seen[static_cast<std::size_t>(b)] != i; b = pars[b].BasedOn) {
        seen[static_cast<std::size_t>(b)] = i;
        const TCharFormat& own = pars[b].CharFormat;
        // Percentages along the chain multiply: 80% of 50% gives -40, and a parent of 24 then
        // makes it 10 half-points. This must happen before CompleteCharFormat, which leaves a
        // field that is already set alone.
        if (c.FontSize != NotSet && c.FontSize < 0 && own.FontSize != NotSet) {
          if (own.FontSize < 0) c.FontSize = -std::clamp(MulDivRound(-c.FontSize, -own.FontSize, 100), 1, 100000);
          else c.FontSize = std::clamp(MulDivRound(-c.FontSize, own.FontSize, 100), 2, 3276);
        }
        CompleteCharFormat(c, own);
        CompleteParFormatMergingTabs(p, pars[b].ParFormat);
      }
      ResolveRelative(c, DefaultSize());
      CompleteCharFormat(c, defaultChar_);
      CompleteParFormatMergingTabs(p, defaultPar_);
      // The style's own percentage is replaced by the resolved size too, so that the list holds
      // real sizes. A style that sets no size stays without one.
      if (pars[i].CharFormat.FontSize != NotSet && pars[i].CharFormat.FontSize < 0) pars[i].CharFormat.FontSize = c.FontSize;
      if (pars[i].ParFormat.TabTable != NotSet) {
        ShiftTabsByIndent(p);
        pars[i].ParFormat.TabTable = p.TabTable;
      }
      p.ParStyle = i;
      commonPar_.EffChar[static_cast<std::size_t>(i - firstRead)] = c;
      commonPar_.EffPar[static_cast<std::size_t>(i - firstRead)] = p;
    }
  }

  // A text style's own format completed from its parent's (a common text style), so that a
  // span overlays all of it.
  void CompleteTextStyles(TOdtStyleSet& set, const TOdtStyleSet* parents) {
    const TOdtStyleSet& from = parents != nullptr ? *parents : set;
    for (std::size_t k = 0; k < set.EffChar.size(); ++k) {
      std::int32_t b = from.Find(set.Parent[k]);
      // The guard ends the climb after 64 parents, so that text styles naming each other in a
      // circle cannot hang the load.
      for (int guard = 0; b >= 0 && guard < 64; ++guard) {
        CompleteCharFormat(set.EffChar[k], from.EffChar[static_cast<std::size_t>(b)]);
        if (parents != nullptr) break;  // the common parent is complete already
        b = from.Find(from.Parent[static_cast<std::size_t>(b)]);
      }
    }
    // ApplyOdtRunFormat reads the common text styles through the list and not through EffChar, so
    // the completed formats are copied there.
    if (parents == nullptr)
      for (int i = 0; i < set.List->Count() && static_cast<std::size_t>(i) < set.EffChar.size(); ++i) (*set.List)[i].CharFormat = set.EffChar[static_cast<std::size_t>(i)];
  }

  // ---- lists ------------------------------------------------------------------------------

  const TXML* FindListStyle(const AnsiString& name) {
    // The list's name is looked up among the automatic styles of content.xml first and then among
    // the common styles of styles.xml. Outline styles are accepted too, since a list may refer to
    // one. The caller gets the empty element for an unknown name, and its list then keeps the
    // levels of a new list.
    for (TXML* root : {content_, styles_}) {
      const TXML* parent = root->FindChild(root == content_ ? "office:automatic-styles" : "office:styles");
      const TXML* found = ByAttr(parent, "text:list-style", "style:name", name);
      if (found->IsEmptyElement()) found = ByAttr(parent, "text:outline-style", "style:name", name);
      if (!found->IsEmptyElement()) return found;
    }
    return XmlEmptyElement();
  }

  void ReadListLevels(TAutoList& list, const TXML* style) {
    for (const auto& c : style->Items()) {
      const TXML* e = c.get();
      const bool bullet = e->Name == "text:list-level-style-bullet";
      const bool image = e->Name == "text:list-level-style-image";
      const bool number = e->Name == "text:list-level-style-number" || e->Name == "text:outline-level-style";
      if (!bullet && !image && !number) continue;
      const std::int32_t l = IntOr(Utf8Attr(e, "text:level"), 1);
      // The program has nine levels; a tenth in the file is ignored.
      if (l < 1 || l > 9) continue;
      TListLevel& level = list.Levels[static_cast<std::size_t>(l - 1)];
      if (HasAttr(e, "text:style-name")) {
        const AnsiString name = TextAttr(e, "text:style-name");
        // Automatic text styles go before common ones of the same name, as in ReadSpan.
        std::int32_t at = FindOdtStyle(autoText_, name);
        const TOdtStyleSet* set = &autoText_;
        if (at < 0) {
          at = commonText_.Find(name);
          set = &commonText_;
        }
        if (at >= 0) {
          level.CharFormat = set->EffChar[static_cast<std::size_t>(at)];
          if (level.CharFormat.TextColor != NotSet && level.CharFormat.Highlight != NotSet) level.CharFormat.TextColor = NotSet;
        }
      }
      level.Text.clear();
      if (bullet) {
        const WideString* ch = e->FindAttribute("text:bullet-char");
        // A bullet is one character: the first of a longer text, or the round bullet when the
        // attribute is missing or empty.
        level.Text = ch != nullptr && !ch->empty() ? ch->substr(0, 1) : WideString(1, u'\u2022');
        level.NumberFormat = nfBullet;
      } else if (image) {
        level.Text = WideString(1, static_cast<WideChar>(0xF0B7));
        level.NumberFormat = nfBullet;
        if (TDocObject* picture = LoadPackagePicture(TextAttr(e, "xlink:href"))) {
          level.Picture = picture;
          // The bullet's size: the smallest whose letters (85 % of the font's height) reach
          // the picture's height.
          const std::int32_t pixels = doc_.TwipsToScreenPixels(picture->ObjHeight);
          for (std::int32_t i = 2; i <= 2000; ++i)
            if (MulDivRound(doc_.FontSizeToHeight(2 * i), 85, 100) >= pixels || i == 2000) {
              level.CharFormat.FontSize = std::min(2 * i, 3276);
              break;
            }
        }
      } else {
        const AnsiString fmt = Utf8Attr(e, "style:num-format");
        if (!fmt.empty()) {
          level.NumberFormat = fmt == "a" ? nfLowerLetter : fmt == "A" ? nfUpperLetter : fmt == "i" ? nfLowerRoman : fmt == "I" ? nfUpperRoman : nfDecimal;
          const std::int32_t shown = IntOr(Utf8Attr(e, "text:display-levels"), 1);
          // A character with a value of 0 to 8 stands for the number of that level. Level 3 with
          // two display levels gives the characters 1, "." and 2, that is the second level's
          // number, a dot and the third's own. The prefix and suffix are put around this below.
          if (l - 1 > 0 && shown > 1)
            for (std::int32_t k = std::max<std::int32_t>(0, l - shown); k < l - 1; ++k) {
              level.Text += static_cast<WideChar>(k);
              level.Text += u'.';
            }
          level.Text += static_cast<WideChar>(l - 1);
        } else {
          level.NumberFormat = nfNone;
        }
        if (const WideString* prefix = e->FindAttribute("style:num-prefix")) level.Text = *prefix + level.Text;
        if (const WideString* suffix = e->FindAttribute("style:num-suffix")) level.Text += *suffix;
        level.Start = std::clamp(IntOr(Utf8Attr(e, "text:start-value"), 1), 0, 32767);
      }
      TParFormat ignored;
      ClearParFormat(ignored);
      // Read after the level's text style, so that what the level says itself wins. A percentage
      // left over is then taken of the document's default size.
      ReadOdtProperties(e->FindChild("style:text-properties"), ignored, level.CharFormat);
      ResolveRelative(level.CharFormat, DefaultSize());
      ReadOdtLevelPosition(e->FindChild("style:list-level-properties"), level, static_cast<std::size_t>(l - 1));
    }
  }

  void ReadOdtLevelPosition(const TXML* e, TListLevel& level, std::size_t index) {
    // A level is placed in one of two ways. With "label-alignment" the indents are final values.
    // Without it the file gives a distance that is added to the paragraph's own indent, which the
    // flag records and ReadOdtParagraph carries out: a space-before of 0.25 inch gives 360 twips
    // on top of that indent.
    relativeIndent_[index] = false;
    if (Utf8Attr(e, "text:list-level-position-and-space-mode") == "label-alignment") {
      const TXML* a = e->FindChild("style:list-level-label-alignment");
      const AnsiString follow = Utf8Attr(a, "text:label-followed-by");
      level.Follow = static_cast<std::uint8_t>(follow == "nothing" ? lfNone : follow == "space" ? lfSpace : lfTab);
      const AnsiString align = Utf8Attr(a, "text:label-alignment");
      if (align == "center") level.Alignment = 1;
      else if (align == "right") level.Alignment = 2;
      if (HasAttr(a, "fo:margin-left")) level.ParFormat.LeftIndent = OdtLengthToTwips(Utf8Attr(a, "fo:margin-left"));
      if (HasAttr(a, "fo:text-indent")) level.ParFormat.FirstIndent = OdtLengthToTwips(Utf8Attr(a, "fo:text-indent"));
      return;
    }
    std::int32_t a = 0;
    if (Utf8Attr(e, "fo:text-align") == "end")
      a = OdtLengthToTwips(Utf8Attr(e, "text:min-label-width")) + OdtLengthToTwips(Utf8Attr(e, "text:min-label-distance"));
    const std::int32_t c = OdtLengthToTwips(Utf8Attr(e, "text:space-before"));
    if (a != 0 || c != 0) {
      level.ParFormat.LeftIndent = std::clamp(a + c, -31680, 31680);
      relativeIndent_[index] = true;
    }
    const bool endsBlank = level.Text.empty() || level.Text.back() == u' ';
    level.Follow = static_cast<std::uint8_t>(level.ParFormat.LeftIndent == NotSet && endsBlank ? lfNone : lfSpace);
  }

  TAutoList* NewList(const TXML* style, const AnsiString& xmlId, const AnsiString& styleName) {
    TOwnedPtr<TAutoList> list = NewAutoList();
    list->XmlId = xmlId;
    list->ListStyleName = styleName;
    // ReadListLevels fills this array as it goes. It is cleared first, so that a level the style
    // leaves out does not keep the flag of the list read before, and it is stored under the new
    // list's address afterwards.
    relativeIndent_.fill(false);
    ReadListLevels(*list, style);
    // The address is taken before ownership moves to the document; the walk and listRelative_
    // refer to the list by it.
    TAutoList* raw = list.get();
    listRelative_[raw] = relativeIndent_;
    AddList(doc_, std::move(list));
    return raw;
  }

  void ReadOutlineStyle() {
    const TXML* outline = styles_->FindChild("office:styles")->FindChild("text:outline-style");
    if (outline->IsEmptyElement()) return;
    TAutoList* list = NewList(outline, AnsiString(), TextAttr(outline, "style:name"));
    const std::int32_t handle = doc_.ListHandles.HandleOf(list);
    TStyleList& pars = *commonPar_.List;
    for (int i = 0; i < pars.Count(); ++i) {
      TStyle& s = pars[i];
      // Outline level 9 is body text, so styles at that level and those without a level stay
      // unnumbered.
      if (s.ParFormat.OutlineLevel == NotSet || s.ParFormat.OutlineLevel >= 9) continue;
      // A level that shows nothing (no number, no text) numbers nothing: the heading stays
      // out of the list.
      const TListLevel& shown = list->Levels[static_cast<std::size_t>(s.ParFormat.OutlineLevel)];
      if (shown.NumberFormat == nfNone && shown.Text.empty()) continue;
      s.ParFormat.List = handle;
      s.ParFormat.ListLevel = s.ParFormat.OutlineLevel;
      const TListLevel& level = list->Levels[static_cast<std::size_t>(s.ParFormat.OutlineLevel)];
      // Paragraphs copy their format from EffPar and not from the style, so the list and its
      // indents have to be set there as well.
      if (static_cast<std::size_t>(i) < commonPar_.EffPar.size()) {
        TParFormat& ep = commonPar_.EffPar[static_cast<std::size_t>(i)];
        ep.List = handle;
        ep.ListLevel = s.ParFormat.OutlineLevel;
        if (level.ParFormat.LeftIndent != NotSet) ep.LeftIndent = level.ParFormat.LeftIndent;
        if (level.ParFormat.FirstIndent != NotSet) ep.FirstIndent = level.ParFormat.FirstIndent;
      }
    }
  }

  // ---- master pages -----------------------------------------------------------------------

  void ReadFirstMasterPage() {
    const TXML* masters = styles_->FindChild("office:master-styles");
    const TXML* page = ByAttr(masters, "style:master-page", "style:name", "Standard");
    // Without a page called "Standard" the first master page of the file is taken.
    if (page->IsEmptyElement()) page = masters->FindChild("style:master-page");
    if (page->IsEmptyElement()) return;
    ReadOdtMasterPage(Utf8Attr(page, "style:name"), *doc_.Sections[0]);
  }

  void ReadOdtMasterPage(const AnsiString& name, TSection& section) {
    // Set before anything else, so that Run does not apply the default page over this one at the
    // end.
    masterRead_ = true;
    const TXML* page = ByAttr(styles_->FindChild("office:master-styles"), "style:master-page", "style:name", name);
    const std::size_t count = doc_.Sections.size();
    TSection* previous = nullptr;
    // The section before this one, whose headers and page number format are compared below: none
    // for the first section, the last but one when this section is already at the end of the list,
    // and otherwise the last.
    if (doc_.Sections[0].get() != &section) previous = doc_.Sections.back().get() == &section && count >= 2 ? doc_.Sections[count - 2].get() : doc_.Sections.back().get();
    if (!IsFragment()) {
      ReadOdtHeaderFooter(page->FindChild("style:header"), hfHeader, section, previous);
      ReadOdtHeaderFooter(page->FindChild("style:header-left"), hfEvenHeader, section, previous);
      ReadOdtHeaderFooter(page->FindChild("style:footer"), hfFooter, section, previous);
      ReadOdtHeaderFooter(page->FindChild("style:footer-left"), hfEvenFooter, section, previous);
      if (&section == doc_.Sections[0].get())
        section.PageSetup.FacingPages = section.HeaderFooters[hfEvenHeader] != nullptr || section.HeaderFooters[hfEvenFooter] != nullptr ? 1 : 0;
    }
    const TXML* layout = ByAttr(styles_->FindChild("office:automatic-styles"), "style:page-layout", "style:name", Utf8Attr(page, "style:page-layout-name"));
    const TXML* props = layout->FindChild("style:page-layout-properties");
    TPageSetup& ps = section.PageSetup;
    auto length = [&](const char* attr, std::int32_t& into, std::int32_t lo, std::int32_t hi) {
      // A missing attribute leaves the section's present value, which for a later section was
      // copied from the one before. Widths and heights run from 1 to 22 inches, margins from 0 to
      // 11.
      if (HasAttr(props, attr)) into = std::clamp(OdtLengthToTwips(Utf8Attr(props, attr)), lo, hi);
    };
    length("fo:page-width", ps.PageWidth, 1440, 31680);
    length("fo:page-height", ps.PageHeight, 1440, 31680);
    length("fo:margin-left", ps.MarginLeft, 0, 15840);
    length("fo:margin-right", ps.MarginRight, 0, 15840);
    length("fo:margin-top", ps.MarginTop, 0, 15840);
    length("fo:margin-bottom", ps.MarginBottom, 0, 15840);
    if (HasAttr(props, "style:num-format")) {
      section.PageNumberFormat = static_cast<std::uint8_t>(OdtNumberFormatCode(Utf8Attr(props, "style:num-format")));
      // Page numbers start again at 1 when the format changes from the section before, for example
      // from roman numerals to arabic ones.
      if (previous != nullptr && previous->PageNumberFormat != section.PageNumberFormat) section.PageNumberStart = 1;
    }
    if (HasAttr(props, "style:print-orientation")) ps.Landscape = Utf8Attr(props, "style:print-orientation") == "portrait" ? 0 : 1;
    // The widths of unequal columns are worked out from the page width and margins, so this has to
    // follow the lines that set them.
    ReadOdtColumns(props, section);
    const TXML* header = layout->FindChild("style:header-style")->FindChild("style:header-footer-properties");
    if (HasAttr(header, "fo:margin-bottom")) {
      // In the file the top margin ends where the header begins, while the program measures the
      // text from the page's edge. With a margin of 1440, a gap of 288 and a least height of 576,
      // the header goes to 1440 and the text starts at 1440 + 576 = 2016. The footer below is
      // treated alike.
      ps.HeaderDistance = ps.MarginTop;
      const std::int32_t grow = std::max(OdtLengthToTwips(Utf8Attr(header, "fo:margin-bottom")), OdtLengthToTwips(Utf8Attr(header, "fo:min-height")));
      ps.MarginTop = std::clamp(ps.MarginTop + std::max(0, grow), 0, 15840);
    }
    const TXML* footer = layout->FindChild("style:footer-style")->FindChild("style:header-footer-properties");
    if (HasAttr(footer, "fo:margin-top")) {
      ps.FooterDistance = ps.MarginBottom;
      const std::int32_t grow = std::max(OdtLengthToTwips(Utf8Attr(footer, "fo:margin-top")), OdtLengthToTwips(Utf8Attr(footer, "fo:min-height")));
      ps.MarginBottom = std::clamp(ps.MarginBottom + std::max(0, grow), 0, 15840);
    }
  }

  void ReadOdtColumns(const TXML* props, TSection& section) {
    const TXML* cols = props->FindChild("style:columns");
    // Without a columns element the section keeps the columns it has; an element without
    // attributes sets one column.
    if (cols->IsEmptyElement() && !HasChild(props, "style:columns")) return;
    TSectionFormat& f = section.Format;
    f.ColumnCount = std::clamp(IntOr(Utf8Attr(cols, "fo:column-count"), 1), 1, MaxColumns);
    f.ColumnSpacing = HasAttr(cols, "fo:column-gap") ? std::clamp(OdtLengthToTwips(Utf8Attr(cols, "fo:column-gap")), 0, 31680) : 0;
    f.LineBetweenColumns = 0;
    std::vector<std::int32_t> rel, after;
    for (const auto& c : cols->Items()) {
      if (c->Name == "style:column-sep") {
        f.LineBetweenColumns = Utf8Attr(c.get(), "style:style") == "none" ? 0 : 1;
        continue;
      }
      if (c->Name != "style:column" || rel.size() >= static_cast<std::size_t>(MaxColumns)) continue;
      AnsiString w = Utf8Attr(c.get(), "style:rel-width");
      // A relative width is written like "4819*", so the last character goes.
      if (!w.empty()) w.pop_back();
      rel.push_back(std::clamp(IntOr(w, 0), 0, 1 << 20));
      after.push_back(HasAttr(c.get(), "fo:end-indent") ? OdtLengthToTwips(Utf8Attr(c.get(), "fo:end-indent")) : f.ColumnSpacing);
      // The space between two columns is the end indent of the left one plus the start indent of
      // the right one, so it is complete once the right one has been read.
      if (after.size() >= 2) after[after.size() - 2] += OdtLengthToTwips(Utf8Attr(c.get(), "fo:start-indent"));
    }
    f.EqualColumns = 1;
    std::int64_t total = 0;
    for (std::int32_t r : rel) total += r;
    if (rel.size() < 2 || total <= 0) return;
    f.EqualColumns = 0;
    f.ColumnCount = static_cast<std::int32_t>(rel.size());
    const std::int64_t text = std::max(0, section.PageSetup.PageWidth - section.PageSetup.MarginLeft - section.PageSetup.MarginRight);
    for (std::size_t i = 0; i < rel.size(); ++i) {
      // Each column gets its share of the text width less half of the space on either inner side.
      // With 9360 twips, shares 1 and 2 and a space of 720, the widths are 3120 - 360 = 2760 and
      // 6240 - 360 = 5880, which with the space add up to 9360 again.
      std::int64_t w = text * rel[i] / total;
      if (i + 1 < rel.size()) w -= after[i] / 2;
      if (i > 0) w -= after[i - 1] / 2;
      f.Columns[i].Width = static_cast<std::int32_t>(std::max<std::int64_t>(w, 0));
      f.Columns[i].SpaceAfter = std::clamp(after[i], 0, 31680);
    }
  }

  void ReadOdtHeaderFooter(const TXML* e, int slot, TSection& section, TSection* previous) {
    section.HeaderFooters[static_cast<std::size_t>(slot)] = nullptr;
    const bool missing = e->IsEmptyElement() && e->Count() == 0;
    // A page without this header gets none, unless the section before has one. Then a header
    // holding one empty paragraph is made, so that the slot is not left null.
    if (missing && (previous == nullptr || previous->HeaderFooters[static_cast<std::size_t>(slot)] == nullptr)) return;
    TOwnedPtr<TField> container = MakeField(fkHeaderFooter);
    TField* raw = container.get();
    // The start tag names the field by its handle, so it is registered before the story is read.
    // If nothing is kept, it is unregistered below and freed with the container.
    const std::int32_t handle = doc_.FieldHandles.Register(raw);
    bool kept = false;
    SideStory(3, [&] {
      auto& list = StoryList(stHeadersFooters);
      const std::size_t first = list.size();
      ctx_.CurrentPar = ctx_.NewStoryPar(stHeadersFooters);
      AppendTag(Current()->Content, tcExtentStart, handle);
      if (missing) {
        Special(pcParEnd);
        ctx_.CurrentPar = ctx_.NewStoryPar(stHeadersFooters);
      } else {
        ReadOdtElement(e);
      }
      if (DropTrailing(stHeadersFooters, first)) {
        AppendTag(Current()->Content, tcExtentEnd, handle);
        kept = true;
      } else {
        // Removes whatever the walk added, start tag included, so that no tag is left that names
        // the unregistered field.
        list.resize(std::min(list.size(), first));
      }
    });
    if (!kept) {
      doc_.FieldHandles.UnregisterObject(raw);
      return;
    }
    doc_.Fields.push_back(std::move(container));
    section.HeaderFooters[static_cast<std::size_t>(slot)] = raw;
  }

  // ---- side stories -----------------------------------------------------------------------

  struct TWalkState {
    // The walk's place, as SaveState takes it and RestoreState puts it back. A new member that
    // belongs to the walk needs a place in all three and a starting value in SideStory, or a note
    // would change the state of the paragraph around it.
    TCharFormat Run, Base, Written;
    bool InParagraph = false;
    std::vector<const TXML*> Deferred;
    TAutoList* List = nullptr;
    int Depth = -1;
    bool NumberedItem = false, Unnumbered = false;
    int Phase = 0;
    int Story = stMain;
    TPar* Previous = nullptr;
    std::size_t OpenExtentsAtStart = 0;
    std::vector<std::uint8_t> NoteMark;
    bool NoteMarkWaiting = false;
    TField* NoteText = nullptr;
  };

  TWalkState SaveState() {
    TWalkState s;
    s.Run = run_;
    s.Base = base_;
    s.Written = written_;
    s.InParagraph = inParagraph_;
    // The waiting paragraphs are moved out and not copied, so a saved state must be restored for
    // them to be read at all.
    s.Deferred = std::move(deferred_);
    s.List = list_;
    s.Depth = depth_;
    s.NumberedItem = numberedItem_;
    s.Unnumbered = unnumbered_;
    s.Phase = phase_;
    s.Story = story_;
    s.Previous = previous_;
    s.OpenExtentsAtStart = openAtStart_;
    s.NoteMarkWaiting = noteMarkWaiting_;
    s.NoteText = noteText_;
    return s;
  }
  void RestoreState(TWalkState&& s) {
    run_ = s.Run;
    base_ = s.Base;
    written_ = s.Written;
    inParagraph_ = s.InParagraph;
    deferred_ = std::move(s.Deferred);
    list_ = s.List;
    depth_ = s.Depth;
    numberedItem_ = s.NumberedItem;
    unnumbered_ = s.Unnumbered;
    phase_ = s.Phase;
    story_ = s.Story;
    previous_ = s.Previous;
    openAtStart_ = s.OpenExtentsAtStart;
    noteMarkWaiting_ = s.NoteMarkWaiting;
    noteText_ = s.NoteText;
  }

  template <typename Body>
  void SideStory(int phase, Body&& body) {
    TWalkState saved = SaveState();
    TPar* savedPar = ctx_.CurrentPar;
    inParagraph_ = false;
    deferred_.clear();
    list_ = nullptr;
    depth_ = -1;
    numberedItem_ = unnumbered_ = false;
    phase_ = phase;
    // Phase 3 stands for headers and footers; for notes the phase is the number of their story
    // itself.
    story_ = phase == 3 ? stHeadersFooters : phase;
    previous_ = nullptr;
    // Fields and bookmarks open around the note remain open. Its own CloseExtents goes down to
    // this mark and no further.
    openAtStart_ = ctx_.OpenExtents.size();
    noteMarkWaiting_ = false;
    run_ = ::DefaultCharFormat;
    try {
      body();
      // Runs before the state is restored, because it works with the side story's paragraph, story
      // number and mark.
      CloseExtents();
    } catch (...) {
      // The place is put back before the exception goes on, so that the load context does not keep
      // pointing into the side story.
      RestoreState(std::move(saved));
      ctx_.CurrentPar = savedPar;
      throw;
    }
    RestoreState(std::move(saved));
    ctx_.CurrentPar = savedPar;
  }

  // For the side stories: the paragraphs of the main text belong to the document and are added by
  // NewParagraph directly.
  std::vector<std::unique_ptr<TPar>>& StoryList(int story) { return ctx_.StoryPars[static_cast<std::size_t>(story - 1)]; }

  bool DropTrailing(int story, std::size_t firstIndex) {
    // Each paragraph that ends opens a new one, so a finished story has an empty one too many,
    // which is removed here. The result says whether any paragraph is left since firstIndex. A
    // single paragraph holding tags but no characters counts as nothing and goes as well.
    auto& list = StoryList(story);
    if (list.size() > firstIndex && list.back()->CharCount() == 0 && list.back().get() == Current()) {
      TPar* last = list.back().get();
      if (list.size() - 1 > firstIndex || last->Content.Size() == 0) {
        list.pop_back();
        ctx_.CurrentPar = list.size() > firstIndex ? list.back().get() : nullptr;
        return list.size() > firstIndex;
      }
      list.pop_back();
      ctx_.CurrentPar = nullptr;
      return false;
    }
    return list.size() > firstIndex;
  }

  // Ends of the fields and bookmarks the walk left open: at its last character.
  void CloseExtents() {
    TPar* target = Current();
    if (target == nullptr) return;
    // Between paragraphs the current one is still empty, so the end tags belong to the one before.
    // The loop goes from the last extent opened to the first, which closes inner ones before outer
    // ones.
    if (target->CharCount() == 0 && previous_ != nullptr) target = previous_;
    for (std::size_t i = ctx_.OpenExtents.size(); i > openAtStart_; --i) {
      const std::int32_t handle = doc_.FieldHandles.HandleOf(ctx_.OpenExtents[i - 1]);
      if (handle != 0) AppendTag(target->Content, tcExtentEnd, handle);
    }
    ctx_.OpenExtents.resize(openAtStart_);
    // The bookmarks of this story have just been closed, so an end tag met later must not find
    // them again.
    std::erase_if(openBookmarks_, [this](const auto& b) { return b.Story == story_; });
  }

  // ---- content ----------------------------------------------------------------------------

  TPar* Current() { return ctx_.CurrentPar; }
  // A character goes into both buffers: into PlainText as one byte, and into Content as a byte or
  // a tag. Offsets in the text rely on the two holding the same characters, so neither may be
  // written alone. Format, extent and field tags go into Content and do not count as characters.
  void Special(std::uint8_t code) {
    AppendTag(Current()->Content, tcSpecialChar, code);
    Current()->PlainText.AppendByte(code);
  }
  void Wide(WideChar c) {
    AppendTag(Current()->Content, tcWideChar, c);
    Current()->PlainText.AppendByte(pcWideChar);
  }
  void Plain(const char* bytes, int count) {
    if (count <= 0) return;
    Current()->Content.AppendBlock(bytes, count);
    Current()->PlainText.AppendBlock(bytes, count);
  }
  void StartTag(TField* field) { AppendTag(Current()->Content, tcExtentStart, doc_.FieldHandles.HandleOf(field)); }
  void EndTag(TField* field) { AppendTag(Current()->Content, tcExtentEnd, doc_.FieldHandles.HandleOf(field)); }

  TField* AddField(TOwnedPtr<TField> field) {
    TField* raw = field.get();
    // Registration has to come before StartTag and EndTag, which write the handle. The document
    // owns the field from here on.
    doc_.FieldHandles.Register(raw);
    doc_.Fields.push_back(std::move(field));
    return raw;
  }

  TPar* NewParagraph() {
    // previous_ is the paragraph just ended. End tags and section breaks go there while the new
    // one is still empty.
    previous_ = Current();
    ctx_.CurrentPar = story_ == stMain ? doc_.AppendNewPar(stMain) : ctx_.NewStoryPar(story_);
    return Current();
  }

  // Writes a tag for each field whose wanted value differs from what was written last. The value
  // comes from run_, then from the run's character style, then from the paragraph's base_. If a
  // span raises 24 to 28, one tag says 28, and after run_ is restored another says 24. written_
  // must therefore match the tags in the content at all times.
  void ApplyOdtRunFormat() {
    const TStyleList* chars = ctx_.CharStyles.get();
    const std::int32_t styleIndex = run_.CharStyle;
    const TStyle* style = chars != nullptr && styleIndex != NotSet && chars->ValidIndex(styleIndex) ? &(*chars)[styleIndex] : nullptr;
    for (int i = CharFormatFieldCount - 1; i >= 0; --i) {
      std::int32_t v = run_[i];
      if (v == NotSet && style != nullptr && i != cfCharStyle) v = style->CharFormat[i];
      if (v == NotSet) v = base_[i];
      if (i == cfFontSize && v != NotSet && v < 0) v = std::clamp(MulDivRound(-v, base_.FontSize > 0 ? base_.FontSize : DefaultSize(), 100), 2, 3276);
      if (v == NotSet || v == written_[i]) continue;
      AppendTag(Current()->Content, static_cast<std::uint8_t>(i), v);
      written_[i] = v;
    }
  }

  static int SpecialOf(WideChar c) {
    switch (c) {
      // 0x96 and 0x97 are the dashes of code page 1252, which some texts carry over unconverted
      // into Unicode.
      case 0x96:
      case 0x2013: return pcEnDash;
      case 0x97:
      case 0x2014: return pcEmDash;
      case 0xA0: return pcNoBreakSpace;
      case 0x2002: return pcEnSpace;
      case 0x2003: return pcEmSpace;
      case 0x2005: return pcQuarterEmSpace;
      case 0x2011: return pcNoBreakHyphen;
      case 0xAD: return pcOptionalHyphen;
      default: return 0;
    }
  }

  void WriteOdtText(const WideString& text) {
    if (Current() == nullptr) return;
    std::size_t from = 0;
    while (from < text.size()) {
      std::size_t to = from;
      while (to < text.size() && SpecialOf(text[to]) == 0) ++to;
      if (to > from) TextSegment(text.data() + from, static_cast<int>(to - from));
      if (to < text.size()) Special(static_cast<std::uint8_t>(SpecialOf(text[to])));
      // Steps over the special character. When there was none, this passes the end of the text and
      // stops the loop.
      from = to + 1;
    }
  }

  void TextSegment(const WideChar* text, int count) {
    bytes_buf_.resize(static_cast<std::size_t>(count));
    int ascii = 0;
    // Plain ASCII needs no conversion and forms a single run. The first other character sends the
    // whole segment through WideToAnsiRuns, which splits it by code page.
    while (ascii < count && text[ascii] >= 0x20 && text[ascii] < 0x7F) {
      bytes_buf_[static_cast<std::size_t>(ascii)] = static_cast<char>(text[ascii]);
      ++ascii;
    }
    if (ascii == count) {
      ends_.assign(1, count);
      pages_.assign(1, 1252);
    } else {
      WideToAnsiRuns(text, bytes_buf_.data(), count, ends_, pages_);
    }
    int start = 0;
    for (std::size_t r = 0; r < ends_.size(); ++r) {
      const int end = std::min(ends_[r], count);
      // No code page holds these characters, so they are written as Unicode ones; control
      // characters are left out.
      if (pages_[r] == NotSet) {
        for (int k = start; k < end; ++k)
          if (text[k] >= 32) Wide(text[k]);
      } else {
        // The run's characters in the variant of the run's font for that code page.
        const std::int32_t runFont = written_.Font;
        std::int32_t variant = runFont;
        if (TFontManager* fonts = FontManager(); fonts != nullptr && runFont >= 0 && runFont < fonts->FontCount())
          variant = fonts->FindFontOfCharset(fonts->FaceIdOf(runFont), CodePageToCharset(pages_[r]));
        // Bytes of another code page read correctly only in a font of that character set. The font
        // is switched for this run and switched back after it, which leaves written_.Font true
        // without being touched.
        const bool switched = variant >= 0 && variant != runFont && runFont != NotSet;
        if (switched) AppendTag(Current()->Content, cfFont, variant);
        int plainFrom = start;
        for (int k = start; k < end; ++k) {
          const char b = bytes_buf_[static_cast<std::size_t>(k)];
          // A "?" that was no question mark in the source is a character the code page lacks. It
          // ends the block of plain bytes and is written as a Unicode character, so that it is not
          // lost. Control characters end the block too and are dropped.
          if (static_cast<std::uint8_t>(b) >= 32 && !(b == '?' && text[k] != u'?')) continue;
          Plain(bytes_buf_.data() + plainFrom, k - plainFrom);
          plainFrom = k + 1;
          if (b == '?' || text[k] >= 32) Wide(text[k]);
        }
        Plain(bytes_buf_.data() + plainFrom, end - plainFrom);
        if (switched) AppendTag(Current()->Content, cfFont, runFont);
      }
      start = end;
    }
  }

  // ---- the walker -------------------------------------------------------------------------

  void ReadOdtElement(const TXML* e) {
    // Elements nested deeper are left out without an error, which protects the stack from a file
    // built of endless nesting.
    if (++walkDepth_ > MaxWalkDepth) {
      --walkDepth_;
      return;
    }
    for (const auto& child : e->Items()) ReadChild(child.get());
    --walkDepth_;
  }

  // Sends each element to its handler. The order of the tests matters: the named elements come
  // first, then the ones to be ignored, and the last branch treats any other text, drawing, office
  // or table element as a mere container whose children are read. An element of another namespace
  // is skipped with its content.
  void ReadChild(const TXML* c) {
    CountVisit();
    const std::string& n = c->Name;
    if (n == XmlTextNodeName) {
      // Text between paragraphs is just the file's layout and is not written.
      if (inParagraph_) WriteOdtText(c->Text);
    } else if (n == "text:p" || n == "text:h") {
      ReadOdtParagraph(c);
    } else if (n == "text:list") {
      ReadOdtList(c);
    } else if (n == "text:list-item") {
      ReadOdtListItem(c);
    } else if (n == "text:list-header") {
      const bool saved = unnumbered_;
      // Paragraphs of a list header get the list's indent but no number. The old value is put
      // back, since headers can be nested in items.
      unnumbered_ = true;
      ReadOdtElement(c);
      unnumbered_ = saved;
    } else if (n == "text:span") {
      ReadSpan(c);
    } else if (n == "text:a" || n == "draw:a") {
      if (HasAttr(c, "xlink:href") && inParagraph_) ReadHyperlink(c);
      else ReadOdtElement(c);
    } else if (n == "text:s") {
      if (!inParagraph_) return;
      // A missing count means one blank, and a count that is no number means none. The sum is held
      // below MaxParagraphChars, so that a short element cannot ask for gigabytes of blanks.
      std::int32_t blanks = HasAttr(c, "text:c") ? std::max(0, IntOr(Utf8Attr(c, "text:c"), 0)) : 1;
      blanks = std::min(blanks, std::max(0, MaxParagraphChars - Current()->CharCount()));
      if (blanks > 0) WriteOdtText(WideString(static_cast<std::size_t>(blanks), u' '));
    } else if (n == "text:tab") {
      if (inParagraph_) Special(pcTab);
    } else if (n == "text:line-break") {
      if (!inParagraph_) return;
      const TParFormat& f = Current()->Format;
      if (f.Alignment == 3 && f.TabTable == -1 && !HoldsTab()) Special(pcTab);
      Special(pcLineBreak);
    } else if (n == "text:soft-page-break" || n == "text:sequence-decls" || n == "text:tracked-changes" ||
               n == "office:forms" || n == "text:variable-decls" || n == "text:user-field-decls") {
    } else if (n == "text:bookmark") {
      // Bookmarks are not read in headers and footers, whose content may be walked once for every
      // section that uses the page.
      if (phase_ != 3 && inParagraph_) Bookmark(c, true);
    } else if (n == "text:bookmark-start") {
      if (phase_ != 3 && inParagraph_) Bookmark(c, false);
    } else if (n == "text:bookmark-end") {
      BookmarkEnd(c);
    } else if (n == "text:note") {
      if (!inParagraph_) return;
      const AnsiString cls = Utf8Attr(c, "text:note-class");
      if (cls.empty()) return;
      ReadOdtNote(c, cls == "footnote" ? stFootnotes : stEndnotes);
    } else if (n == "draw:frame") {
      ReadFrame(c);
    } else if (n == "text:section") {
      ReadSection(c);
    } else if (n == "table:table" || n == "table:table-row" || n == "table:table-cell" || n == "table:table-column" || n == "table:table-header-rows" || n == "table:table-rows") {
      // Tables are not built: the paragraphs of their cells follow one another in the text. The
      // table's style may still ask for a new page, which has to be known before its first
      // paragraph.
      if (n == "table:table") TableMasterPage(c);
      ReadOdtElement(c);
    } else if (n == "text:table-of-content") {
      ReadTableOfContents(c);
    } else if (n == "text:chapter") {
      if (!inParagraph_) return;
      const std::int32_t level = std::clamp(IntOr(Utf8Attr(c, "text:outline-level"), 1), 1, 10);
      // The field first names "Heading" and the level. ResolveOdtChapterFields replaces this once
      // the whole text is known.
      chapterFieldsSeen_ = true;
      FieldWithContent(c, ftStyleRef, " \"Heading " + std::to_string(level) + "\"");
    } else if (const int type = FixedFieldType(n); type >= 0) {
      if (!inParagraph_) return;
      AnsiString extra;
      if (type == 33 || type == 26 || type == 27 || type == 28) extra = NumberFormatSwitch(c);
      else if (type == 31 || type == 32 || type == 21 || type == 22 || type == 23) extra = DateFormatSwitch(c);
      else if (type == 29 && Utf8Attr(c, "text:display") == "full") extra = " \\p";
      FieldWithContent(c, type, extra);
    } else if (n == "office:annotation" || n == "office:annotation-end" || n == "text:note-citation" || n == "text:note-body" ||
               n == "draw:image" || n == "svg:title" || n == "svg:desc" || n == "text:table-of-content-source" ||
               n == "text:alphabetical-index-source" || n == "text:illustration-index-source" || n == "text:sequence-decl" ||
               n == "style:tab-stops" || n == "text:reference-mark-start" || n == "text:reference-mark-end" ||
               n == "text:toc-mark" || n == "text:alphabetical-index-mark" || n == "text:alphabetical-index-mark-start" ||
               n == "text:alphabetical-index-mark-end" || n == "text:change" || n == "text:change-start" || n == "text:change-end") {
      // Of this group just the note body has children that are read; the others are dropped,
      // comments and index marks among them.
      if (n == "text:note-body") ReadOdtElement(c);
    } else if (n.rfind("text:", 0) == 0 || n.rfind("draw:", 0) == 0 || n.rfind("office:", 0) == 0 || n.rfind("table:", 0) == 0) {
      ReadOdtElement(c);
    }
  }

  bool HoldsTab() const {
    const TMemory& plain = ctx_.CurrentPar->PlainText;
    for (std::int32_t k = 0; k < plain.Size(); ++k)
      if (static_cast<std::uint8_t>(plain.Data()[k]) == pcTab) return true;
    return false;
  }

  static int FixedFieldType(const std::string& n) {
    static const std::unordered_map<std::string, int> types = {
        {"text:page-number", 33}, {"text:page-count", 26}, {"text:word-count", 27}, {"text:character-count", 28},
        {"text:date", 31}, {"text:time", 32}, {"text:creation-date", 21}, {"text:creation-time", 21},
        {"text:modification-date", 22}, {"text:modification-time", 22}, {"text:print-date", 23}, {"text:print-time", 23},
        {"text:title", 15}, {"text:subject", 16}, {"text:initial-creator", 17}, {"text:keywords", 18},
        {"text:description", 19}, {"text:creator", 20}, {"text:file-name", 29}};
    const auto found = types.find(n);
    return found == types.end() ? -1 : found->second;
  }

  AnsiString NumberFormatSwitch(const TXML* c) {
    if (!HasAttr(c, "style:num-format")) return AnsiString();
    static const char* const names[] = {"Arabic", "alphabetic", "ALPHABETIC", "roman", "ROMAN"};
    // "i" gives code 3 and so the switch for lower-case roman numerals.
    return AnsiString(" \\* ") + names[OdtNumberFormatCode(Utf8Attr(c, "style:num-format"))];
  }

  AnsiString DateFormatSwitch(const TXML* c) {
    if (!HasAttr(c, "style:data-style-name")) return AnsiString();
    const AnsiString picture = ReadOdtDateFormat(Utf8Attr(c, "style:data-style-name"));
    if (picture.empty()) return AnsiString();
    return " \\@ \"" + picture + "\"";
  }

  AnsiString ReadOdtDateFormat(const AnsiString& name) {
    const TXML* style = XmlEmptyElement();
    // Searches content.xml before styles.xml, and in each the automatic styles before the common
    // ones. When none matches, the empty element gives an empty picture, and the field gets no
    // format switch.
    for (TXML* root : {content_, styles_}) {
      const TXML* autos = root->FindChild("office:automatic-styles");
      style = ByAttr(autos, "number:date-style", "style:name", name);
      if (style->IsEmptyElement()) style = ByAttr(autos, "number:time-style", "style:name", name);
      if (style->IsEmptyElement()) {
        const TXML* common = root->FindChild("office:styles");
        style = ByAttr(common, "number:date-style", "style:name", name);
        if (style->IsEmptyElement()) style = ByAttr(common, "number:time-style", "style:name", name);
      }
      if (!style->IsEmptyElement()) break;
    }
    // Found before the loop, because the AM/PM element mostly follows the hours, which need to
    // know it: "h" for twelve hours and "H" for twenty-four.
    const bool ampm = !style->FindChild("number:am-pm")->IsEmptyElement() || HasChild(style, "number:am-pm");
    AnsiString out;
    // A long day, ".", a long month, "." and a long year give "dd.MM.yyyy". A month written as
    // text gives "MMM" or "MMMM".
    for (const auto& c : style->Items()) {
      const std::string& n = c->Name;
      const bool isShort = Utf8Attr(c.get(), "number:style") != "long";
      const bool textual = Utf8Attr(c.get(), "number:textual") == "true";
      if (n == "number:am-pm") out += "tt";
      else if (n == "number:day") out += isShort ? "d" : "dd";
      else if (n == "number:day-of-week") out += isShort ? "ddd" : "dddd";
      else if (n == "number:hours") out += ampm ? (isShort ? "h" : "hh") : (isShort ? "H" : "HH");
      else if (n == "number:minutes") out += isShort ? "m" : "mm";
      else if (n == "number:month") out += textual ? (isShort ? "MMM" : "MMMM") : (isShort ? "M" : "MM");
      else if (n == "number:seconds") out += isShort ? "s" : "ss";
      else if (n == "number:year") out += isShort ? "yy" : "yyyy";
      else if (n == "number:text") {
        AnsiString t = WideToAnsi(ItemText(c.get()));
        // The picture is put between quotation marks in the instruction, so a quotation mark
        // within it would end it too early.
        std::erase(t, '"');
        out += t;
      }
      if (out.size() > 256) break;
    }
    return out;
  }

  TField* StartOdtField(int type, const AnsiString& extra) {
    TOwnedPtr<TField> field = MakeField(fkField);
    field->FieldType = static_cast<std::uint8_t>(type);
    field->Instruction = AnsiString(FieldNames[static_cast<std::size_t>(type)]) + extra;
    TField* raw = AddField(std::move(field));
    // Listed as open while its result is read, so that CloseExtents could end it if the walk
    // stopped inside.
    ctx_.OpenExtents.push_back(raw);
    StartTag(raw);
    return raw;
  }

  // The element's children are the field's result; a blank when they add nothing.
  void FinishOdtField(const TXML* c, TField* field) {
    TPar* startPar = Current();
    const std::int32_t startChars = startPar->CharCount();
    ReadOdtElement(c);
    // A field must have some result to stand on, so a blank is written when the children gave no
    // character. The paragraph is compared too, since a count from another paragraph would say
    // nothing.
    if (Current() == startPar && Current()->CharCount() == startChars) Plain(" ", 1);
    EndTag(field);
    std::erase(ctx_.OpenExtents, field);
  }

  void FieldWithContent(const TXML* c, int type, const AnsiString& extra) { FinishOdtField(c, StartOdtField(type, extra)); }

  void ReadTableOfContents(const TXML* c) {
    const TXML* source = c->FindChild("text:table-of-content-source");
    const std::int32_t savedDepth = tocDepth_;
    const bool savedIn = inToc_;
    tocDepth_ = std::clamp(IntOr(Utf8Attr(source, "text:outline-level"), 9), 1, 9);
    inToc_ = true;
    // The field's content is the index body's paragraphs; its start and end tags stand in
    // the first and last of them.
    TOwnedPtr<TField> field = MakeField(fkField);
    field->FieldType = 13;
    field->Instruction = AnsiString(FieldNames[13]) + " \\h \\o \"1-9\"";
    TField* raw = AddField(std::move(field));
    // The start tag waits until the first paragraph of the index has its formats; ReadOdtParagraph
    // then writes it and clears this member.
    pendingTocStart_ = raw;
    ctx_.OpenExtents.push_back(raw);
    TPar* before = Current();
    const std::int32_t beforeChars = before->CharCount();
    ReadOdtElement(c->FindChild("text:index-body"));
    if (pendingTocStart_ == raw) {  // no paragraph: nothing to hold the field
      // The handle goes before the field itself is erased, because the call needs the object.
      pendingTocStart_ = nullptr;
      std::erase(ctx_.OpenExtents, raw);
      doc_.FieldHandles.UnregisterObject(raw);
      std::erase_if(doc_.Fields, [raw](const auto& f) { return f.get() == raw; });
    } else {
      // After the last index paragraph the current one is the empty next, so the end tag goes to
      // the one before.
      TPar* target = Current()->CharCount() == 0 && previous_ != nullptr ? previous_ : Current();
      (void)before;
      (void)beforeChars;
      AppendTag(target->Content, tcExtentEnd, doc_.FieldHandles.HandleOf(raw));
      std::erase(ctx_.OpenExtents, raw);
    }
    tocDepth_ = savedDepth;
    inToc_ = savedIn;
  }

  void ReadSpan(const TXML* c) {
    const AnsiString name = TextAttr(c, "text:style-name");
    // An automatic style is looked for first, then a common one. If neither exists, the span has
    // no effect and its text is read with the format around it.
    std::int32_t at = FindOdtStyle(autoText_, name);
    const TOdtStyleSet* set = &autoText_;
    if (at < 0) {
      at = commonText_.Find(name);
      set = &commonText_;
    }
    if (at < 0 || !inParagraph_) {
      ReadOdtElement(c);
      return;
    }
    const TCharFormat saved = run_;
    TCharFormat own = set->EffChar[static_cast<std::size_t>(at)];
    // A percentage refers to the size of the text around the span, which may itself come from an
    // outer span, so it is resolved before the overlay.
    ResolveRelative(own, CurrentSize());
    for (int i = 0; i < CharFormatFieldCount; ++i)
      if (own[i] != NotSet && i != cfCharStyle) run_[i] = own[i];
    // Run styles are numbered by the common text styles. For an automatic style the common parent
    // is named, and the differences are already in run_ as single fields.
    if (set == &commonText_) run_.CharStyle = at;
    else if (const std::int32_t parent = commonText_.Find(autoText_.Parent[static_cast<std::size_t>(at)]); parent >= 0) run_.CharStyle = parent;
    ApplyOdtRunFormat();
    ReadOdtElement(c);
    // Restoring run_ and applying it again writes the tags that lead back to the format before the
    // span.
    run_ = saved;
    ApplyOdtRunFormat();
  }

  std::int32_t CurrentSize() const {
    if (run_.FontSize != NotSet && run_.FontSize > 0) return run_.FontSize;
    return base_.FontSize != NotSet && base_.FontSize > 0 ? base_.FontSize : DefaultSize();
  }

  void ReadHyperlink(const TXML* c) {
    const AnsiString href = TextAttr(c, "xlink:href");
    AnsiString address = href, bookmark;
    // "#Intro|outline" gives an empty address and the bookmark "Intro|outline". The sign "|" may
    // come encoded as "%7C" and is decoded, because LinkOdtOutlineTargets looks for the ending
    // "|outline".
    if (const std::size_t hash = href.find('#'); hash != AnsiString::npos) {
      address = href.substr(0, hash);
      bookmark = href.substr(hash + 1);
      for (std::size_t at; (at = bookmark.find("%7C")) != AnsiString::npos;) bookmark.replace(at, 3, "|");
    }
    TOwnedPtr<TField> field = MakeField(fkField);
    field->FieldType = 88;
    field->Instruction = BuildHyperlinkInstruction(address, bookmark, AnsiString());
    TField* raw = AddField(std::move(field));
    // The depth of the table of contents the link stands in, or 9 elsewhere. LinkOdtOutlineTargets
    // needs it to know which headings that table lists.
    linkDepth_[raw] = inToc_ ? tocDepth_ : 9;
    ctx_.OpenExtents.push_back(raw);
    StartTag(raw);
    const TCharFormat saved = run_;
    // In a table of contents the links keep the look of their paragraphs; elsewhere they get the
    // hyperlink format.
    if (!inToc_) {
      const TCharFormat link = HyperlinkCharFormat();
      for (int i = 0; i < CharFormatFieldCount; ++i)
        if (link[i] != NotSet) run_[i] = link[i];
      ApplyOdtRunFormat();
    }
    TPar* startPar = Current();
    const std::int32_t startChars = startPar->CharCount();
    ReadOdtElement(c);
    if (Current() == startPar && Current()->CharCount() == startChars) Plain(" ", 1);
    run_ = saved;
    ApplyOdtRunFormat();
    EndTag(raw);
    std::erase(ctx_.OpenExtents, raw);
  }

  struct TOpenBookmark {
    AnsiString Name;
    TField* Field;
    int Story;
  };

  void Bookmark(const TXML* c, bool point) {
    const AnsiString name = TextAttr(c, "text:name");
    if (name.empty()) return;
    AnsiString key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); });
    // Names are compared without regard to case, and the first bookmark of a name wins.
    if (!bookmarkNames_.insert(key).second) return;
    TOwnedPtr<TField> field = MakeField(fkBookmark);
    field->Instruction = name;
    TField* raw = AddField(std::move(field));
    StartTag(raw);
    if (point) {
      EndTag(raw);
      return;
    }
    ctx_.OpenExtents.push_back(raw);
    openBookmarks_.push_back({name, raw, story_});
  }

  void BookmarkEnd(const TXML* c) {
    const AnsiString name = TextAttr(c, "text:name");
    // Searched from the newest on, and within the same story, so that a note cannot end a bookmark
    // of the main text.
    for (auto it = openBookmarks_.rbegin(); it != openBookmarks_.rend(); ++it) {
      if (it->Name != name || it->Story != story_) continue;
      TField* field = it->Field;
      TPar* target = Current();
      // An end between two paragraphs belongs at the end of the first. When the bookmark starts in
      // the still empty current paragraph, its end must stay there too, or it would stand before
      // its start.
      if (target->CharCount() == 0 && !IsObjectAtParagraphStart(ctx_, field) && previous_ != nullptr) target = previous_;
      AppendTag(target->Content, tcExtentEnd, doc_.FieldHandles.HandleOf(field));
      std::erase(ctx_.OpenExtents, field);
      // Turns the reverse position into the forward one that erase needs.
      openBookmarks_.erase(std::next(it).base());
      return;
    }
  }

  // ---- paragraphs -------------------------------------------------------------------------

  void ReadOdtParagraph(const TXML* e) {
    // A paragraph within a paragraph comes from a text box or the like. It waits until the outer
    // one has ended, as a paragraph's content cannot hold another.
    if (inParagraph_) {
      if (deferred_.size() < 100000) deferred_.push_back(e);
      numberedItem_ = false;
      return;
    }
    const bool heading = e->Name == "text:h";
    // Levels count from 0, and 9 is body text. A heading without a level is taken as level 1, that
    // is 0.
    std::int32_t level = heading ? 0 : 9;
    if (HasAttr(e, "text:outline-level")) level = std::clamp(IntOr(Utf8Attr(e, "text:outline-level"), 10) - 1, 0, 9);
    AnsiString styleName = TextAttr(e, "text:style-name");
    if (heading && styleName.empty() && level < 9) styleName = "Heading " + std::to_string(level + 1);
    const TOdtStyleSet* set = &commonPar_;
    // The style is sought in steps: as a common style, as an automatic one, by its shown name, and
    // for a heading by its level. Whatever fails all of these gets the first paragraph style.
    std::int32_t at = commonPar_.Find(styleName);
    if (at < 0) {
      at = FindOdtStyle(autoPar_, styleName);
      set = &autoPar_;
    }
    if (at < 0) {
      // The name as shown ("Heading 1" for LibreOffice's "Heading_20_1").
      at = commonPar_.List->IndexOfName(styleName);
      set = &commonPar_;
      // A result of -1 turns into a huge number in the cast and so also ends as "not found", like
      // an index beyond the completed formats.
      if (static_cast<std::size_t>(at) >= commonPar_.EffPar.size()) at = -1;
    }
    if (at < 0 && heading && styleName.rfind("Heading", 0) != 0) {
      // A heading whose style is unknown keeps its level through the heading style.
      at = commonPar_.Find("Heading " + std::to_string(std::min(level, 8) + 1));
      set = &commonPar_;
    }
    TParFormat f;
    TCharFormat base;
    const AnsiString* master = nullptr;
    bool ownLeft = false;
    if (at >= 0) {
      f = set->EffPar[static_cast<std::size_t>(at)];
      base = set->EffChar[static_cast<std::size_t>(at)];
      master = &set->MasterPage[static_cast<std::size_t>(at)];
      // Asks the style's own format and not the completed one: an indent the style sets itself
      // goes before the list's, an inherited one does not.
      ownLeft = (*set->List)[at].ParFormat.LeftIndent != NotSet;
    } else {
      f = commonPar_.EffPar.empty() ? ::DefaultParFormat : commonPar_.EffPar[0];
      base = commonPar_.EffChar.empty() ? ::DefaultCharFormat : commonPar_.EffChar[0];
    }
    f.OutlineLevel = level;
    // Lists.
    if (numberedItem_ && !unnumbered_ && list_ != nullptr) {
      f.List = doc_.ListHandles.HandleOf(list_);
      f.ListLevel = std::min(8, depth_);
    }
    if (list_ != nullptr && depth_ >= 0) {
      const std::size_t li = static_cast<std::size_t>(std::min(8, depth_));
      const TListLevel& lv = list_->Levels[li];
      const auto rel = listRelative_.find(list_);
      const bool relative = rel != listRelative_.end() && rel->second[li];
      if (relative) {
        // A relative level adds to the paragraph's indent: 720 with a level of 360 gives 1080. A
        // final value replaces it, unless the style has an indent of its own.
        if (lv.ParFormat.LeftIndent != NotSet) f.LeftIndent = std::clamp((f.LeftIndent == NotSet ? 0 : f.LeftIndent) + lv.ParFormat.LeftIndent, -31680, 31680);
      } else if (!ownLeft) {
        if (lv.ParFormat.LeftIndent != NotSet) f.LeftIndent = lv.ParFormat.LeftIndent;
        if (numberedItem_ && lv.ParFormat.FirstIndent != NotSet) f.FirstIndent = lv.ParFormat.FirstIndent;
      }
    }
    numberedItem_ = false;
    // Each call fills just what is still unset, so the order gives the rank: the style, the file's
    // default style, the program's defaults.
    CompleteParFormat(f, defaultPar_);
    CompleteParFormat(f, ::DefaultParFormat);
    if (f.ParStyle == NotSet || f.ParStyle < 0) f.ParStyle = 0;
    if (f.TabTable == NotSet) f.TabTable = -1;
    CompleteCharFormat(base, defaultChar_);
    CompleteCharFormat(base, ctx_.DefaultCharFormat);
    ResolveRelative(base, DefaultSize());
    base.CharStyle = -1;
    // Sections from master pages.
    if (phase_ == 0 && !IsFragment() && !doc_.Sections.empty()) {
      // A page break before a paragraph in a section with a named master page also ends that
      // section, and the text goes on with the "Standard" page. A master page already waiting,
      // such as one from a table, is not replaced.
      if (pendingMaster_.empty()) {
        if (master != nullptr && !master->empty()) pendingMaster_ = *master;
        else if (f.PageBreakBefore == 1 && !sectionMaster_.empty() && !sectionMaster_.back().empty()) pendingMaster_ = "Standard";
      }
      if (!pendingMaster_.empty()) StartMasterSection();
    }
    Current()->Format = f;
    // Kept for lists that continue the numbering, by the last list used and by the list's style
    // name. Notes and headers do not count.
    if (story_ == stMain && f.List != 0 && f.List != NotSet)
      if (TAutoList* listed = ResolveList(doc_, f.List)) {
        lastListed_ = listed;
        if (lastListedByStyle_.size() < 65536 || lastListedByStyle_.count(listed->ListStyleName) != 0)
          lastListedByStyle_[listed->ListStyleName] = listed;
      }
    // The paragraph begins as if the default format had been written and run_ asked for nothing.
    // ApplyOdtRunFormat then writes the tags in which the paragraph's base differs from that
    // default.
    base_ = base;
    written_ = ::DefaultCharFormat;
    written_.CharStyle = -1;
    run_ = base;
    ClearCharFormat(run_);
    ApplyOdtRunFormat();
    // The note's mark has to stand after the format tags and before the text of the first
    // paragraph.
    if (noteMarkWaiting_) {
      noteMarkWaiting_ = false;
      InsertNoteMark(f.FirstIndent != 0);
    }
    if (pendingTocStart_ != nullptr) {
      StartTag(pendingTocStart_);
      pendingTocStart_ = nullptr;
    }
    inParagraph_ = true;
    ReadOdtElement(e);
    inParagraph_ = false;
    Special(pcParEnd);
    NewParagraph();
    if (!handlingDeferred_ && !deferred_.empty()) {
      // While this is set, paragraphs read here leave their own nested ones in deferred_, and the
      // loop takes them in the next round. The waiting paragraphs do not belong to the list around
      // them, so the list is put aside.
      handlingDeferred_ = true;
      TAutoList* savedList = list_;
      const int savedDepth = depth_;
      list_ = nullptr;
      depth_ = -1;
      // Paragraphs deferred by deferred paragraphs (a text box in a text box) follow them.
      while (!deferred_.empty()) {
        // The vector is moved out first, because reading its items can add new ones to deferred_.
        std::vector<const TXML*> items = std::move(deferred_);
        deferred_.clear();
        for (const TXML* item : items) {
          if (item->Name == "text:list") ReadOdtList(item);
          else ReadOdtParagraph(item);
        }
      }
      list_ = savedList;
      depth_ = savedDepth;
      handlingDeferred_ = false;
    }
  }

  void StartMasterSection() {
    const AnsiString name = std::move(pendingMaster_);
    pendingMaster_.clear();
    if (sectionMaster_.size() < doc_.Sections.size()) sectionMaster_.resize(doc_.Sections.size());
    // If nothing stands before, or a break is there already, the last section has no text yet and
    // simply takes the new page.
    if (previous_ != nullptr && !EndsWithSectionBreak(previous_)) {
      if (sectionMaster_.size() >= 4096) return;  // enough sections: the page goes on
      // The break must be written while the ending section is still the last one, as it names the
      // last section. The next one is added after that.
      TurnEndIntoSectionBreak(previous_);
      auto next = std::make_unique<TSection>(&doc_);
      next->AssignFormatting(*doc_.Sections.back());
      next->Format.BreakKind = sbNewPage;
      // The copied start number is taken back, so that the new section does not repeat it.
      next->PageNumberStart = -1;
      doc_.AddSection(std::move(next));
      // Keeps the list parallel to the document's sections; the new last place gets the name
      // below.
      sectionMaster_.resize(doc_.Sections.size());
    }
    sectionMaster_.back() = name;
    TWalkState saved = SaveState();
    ReadOdtMasterPage(name, *doc_.Sections.back());
    RestoreState(std::move(saved));
  }

  static bool EndsWithSectionBreak(const TPar* par) {
    const TMemory& plain = par->PlainText;
    return plain.Size() > 0 && static_cast<std::uint8_t>(plain.Data()[plain.Size() - 1]) == pcSectionBreak;
  }

  // The paragraph's end mark (the last tag of its content and byte of its plain text) becomes
  // a section break naming the last section.
  void TurnEndIntoSectionBreak(TPar* par) {
    TMemory& plain = par->PlainText;
    if (plain.Size() == 0 || static_cast<std::uint8_t>(plain.Data()[plain.Size() - 1]) != pcParEnd) return;
    plain.SetSize(plain.Size() - 1);
    plain.AppendByte(pcSectionBreak);
    TMemory& content = par->Content;
    // The end mark was written last: a special-character tag of pcParEnd.
    TMemory mark;
    AppendTag(mark, tcSpecialChar, pcParEnd);
    if (content.Size() >= mark.Size() && std::equal(mark.Data(), mark.Data() + mark.Size(), content.Data() + content.Size() - mark.Size()))
      content.SetSize(content.Size() - mark.Size());
    // Remembers where the break's tag stands. End tags may be written after it later, so
    // RemoveTrailingSectionBreak could not find it from the end of the content.
    lastBreakPar_ = par;
    lastBreakOffset_ = content.Size();
    lastBreakHandle_ = doc_.SectionHandleOf(doc_.Sections.back().get());
    AppendTag(content, tcSectionBreak, lastBreakHandle_);
  }

  void TableMasterPage(const TXML* c) {
    // A table's page applies to its first paragraph, through pendingMaster_. A page already
    // waiting goes first.
    if (phase_ != 0 || !pendingMaster_.empty()) return;
    const AnsiString name = Utf8Attr(c, "table:style-name");
    if (name.empty()) return;
    const TXML* style = ByAttr(content_->FindChild("office:automatic-styles"), "style:style", "style:name", name);
    const AnsiString master = Utf8Attr(style, "style:master-page-name");
    if (!master.empty()) pendingMaster_ = master;
    else if (Utf8Attr(style->FindChild("style:table-properties"), "fo:break-before") == "page") pendingMaster_ = "Standard";
  }

  void ReadOdtList(const TXML* e) {
    if (inParagraph_) {
      if (deferred_.size() < 100000) deferred_.push_back(e);
      return;
    }
    TAutoList* saved = list_;
    ++depth_;
    // The outermost list chooses the numbering; lists inside it are further levels of the same
    // one.
    if (depth_ == 0) {
      const AnsiString styleName = TextAttr(e, "text:style-name");
      if (Utf8Attr(e, "text:continue-numbering") == "true" && !doc_.Lists.empty()) {
        // The list of the nearest paragraph before that has one (of that list style).
        list_ = doc_.Lists.back().get();
        if (story_ == stMain) {
          if (styleName.empty()) {
            if (lastListed_ != nullptr) list_ = lastListed_;
          } else if (const auto found = lastListedByStyle_.find(styleName); found != lastListedByStyle_.end()) {
            list_ = found->second;
          }
        }
      } else if (const AnsiString cont = TextAttr(e, "text:continue-list"); !cont.empty()) {
        list_ = nullptr;
        // The newest list with that id is taken. It then gets this list's own id, so that a third
        // list naming this one as its predecessor is found as well. An unknown id leaves the
        // paragraphs without a list.
        for (auto it = doc_.Lists.rbegin(); it != doc_.Lists.rend(); ++it)
          if (*it != nullptr && (*it)->XmlId == cont) {
            list_ = it->get();
            break;
          }
        if (list_ != nullptr && HasAttr(e, "xml:id")) list_->XmlId = TextAttr(e, "xml:id");
      } else if (doc_.Lists.size() < 65536) {
        // A list of its own for each list element makes the numbering start anew, even when two
        // share a style.
        list_ = NewList(FindListStyle(Utf8Attr(e, "text:style-name")), TextAttr(e, "xml:id"), styleName);
      } else {
        list_ = nullptr;
      }
    }
    ReadOdtElement(e);
    --depth_;
    // Put back so that a list in a table cell or text box does not change the one around it.
    list_ = saved;
  }

  void ReadOdtListItem(const TXML* e) {
    if (list_ != nullptr && depth_ >= 0 && depth_ <= 8) {
      const bool saved = numberedItem_;
      // The item's first paragraph uses up the flag. It is cleared again afterwards in case the
      // item held no paragraph, or the number would go to whatever follows.
      numberedItem_ = true;
      ReadOdtElement(e);
      (void)saved;
      numberedItem_ = false;
    } else {
      ReadOdtElement(e);
    }
  }

  // ---- notes ------------------------------------------------------------------------------

  void SuperscriptMark(const std::function<void()>& mark) {
    // The two tags cancel each other, so written_ is left as it is and still matches the content
    // afterwards. Text that is already raised needs no tags.
    const bool raise = written_.SuperSub != 1;
    if (raise) AppendTag(Current()->Content, cfSuperSub, 1);
    mark();
    if (raise) AppendTag(Current()->Content, cfSuperSub, written_.SuperSub == NotSet ? 0 : written_.SuperSub);
  }

  void ReadOdtNote(const TXML* e, int story) {
    // Notes are read from the main text of a whole document. One within a header or another note
    // is left out with its text.
    if (phase_ != 0 || IsFragment()) return;
    const TXML* citation = e->FindChild("text:note-citation");
    TOwnedPtr<TField> reference = MakeField(fkNoteReference);
    // A citation with a label carries a mark of its own; without one the number is counted by the
    // program.
    reference->AutoNumbered = HasAttr(citation, "text:label") ? 0 : 1;
    TField* ref = AddField(std::move(reference));
    StartTag(ref);
    SuperscriptMark([&] {
      if (ref->AutoNumbered != 0) {
        Special(pcNoteNumber);
      } else {
        const std::int32_t before = Current()->CharCount();
        ReadOdtElement(citation);
        if (Current()->CharCount() == before) Plain("?", 1);
      }
    });
    EndTag(ref);
    TOwnedPtr<TField> textField = MakeField(fkNoteText);
    textField->IsEndnote = story == stEndnotes ? 1 : 0;
    TField* text = AddField(std::move(textField));
    text->NoteReference = ref;
    ref->NoteText = text;
    TOwnedPtr<TField> markField = MakeField(fkNoteNumberMark);
    TField* mark = AddField(std::move(markField));
    // Handed to InsertNoteMark through these members, because the mark can be written only when
    // the first paragraph of the note has been set up.
    noteMarkField_ = mark;
    noteMarkAuto_ = ref->AutoNumbered != 0;
    noteLabel_ = ref->AutoNumbered != 0 ? WideString() : ItemText(citation);
    SideStory(story, [&] {
      auto& list = StoryList(story);
      const std::size_t first = list.size();
      ctx_.CurrentPar = ctx_.NewStoryPar(story);
      noteText_ = text;
      noteMarkWaiting_ = true;
      ReadOdtElement(e->FindChild("text:note-body"));
      // Whatever the note's text left open has to end before the note's own end tag below. The
      // second call in SideStory then finds nothing to close.
      CloseExtents();
      // A note without any text still gets one paragraph with a blank, so that its field has a
      // start and an end.
      if (!DropTrailing(story, first)) {
        ctx_.CurrentPar = ctx_.NewStoryPar(story);
        StartTag(text);
        Plain(" ", 1);
        Special(pcParEnd);
      }
      // DropTrailing has made the last real paragraph the current one, so the tag lands there.
      EndTag(text);
    });
    if (noteMarkField_ != nullptr) {  // the note body held no paragraph: the mark has no place
      TField* unused = noteMarkField_;
      noteMarkField_ = nullptr;
      doc_.FieldHandles.UnregisterObject(unused);
      std::erase_if(doc_.Fields, [unused](const auto& f) { return f.get() == unused; });
    }
  }

  // Opens the note's text and writes its number or label in a small field of its own. A first line
  // with an indent gets a tab after the mark, as the caller tells.
  void InsertNoteMark(bool tabAfter) {
    if (noteText_ == nullptr) return;
    StartTag(noteText_);
    if (noteMarkField_ != nullptr) {
      StartTag(noteMarkField_);
      SuperscriptMark([&] {
        if (noteMarkAuto_) Special(pcNoteNumber);
        else if (!noteLabel_.empty()) WriteOdtText(noteLabel_);
        else Plain("?", 1);
      });
      EndTag(noteMarkField_);
      noteMarkField_ = nullptr;
    }
    if (tabAfter) Special(pcTab);
  }

  // ---- frames and pictures ----------------------------------------------------------------

  void ReadFrame(const TXML* c) {
    const TXML* image = c->FindChild("draw:image");
    // A frame outside a paragraph or without a size gives no picture, but its text boxes are still
    // read below.
    if (inParagraph_ && HasAttr(c, "svg:width") && HasAttr(c, "svg:height") && HasAttr(image, "xlink:href")) {
      const AnsiString href = TextAttr(image, "xlink:href");
      if (TDocObject* picture = LoadPackagePicture(href)) {
        const std::int32_t w = OdtLengthToTwips(Utf8Attr(c, "svg:width")), h = OdtLengthToTwips(Utf8Attr(c, "svg:height"));
        // The frame's size becomes a percentage of the picture's own: 2880 twips for a picture of
        // 1440 gives 200. It is held between 1 and 1000, and a picture without a size is not
        // scaled.
        if (picture->ObjWidth > 0) picture->ScaleX = std::clamp(MulDivRound(w, 100, picture->ObjWidth), 1, 1000);
        if (picture->ObjHeight > 0) picture->ScaleY = std::clamp(MulDivRound(h, 100, picture->ObjHeight), 1, 1000);
        AppendTag(Current()->Content, tcPicture, doc_.ObjectHandles.HandleOf(picture));
        Current()->PlainText.AppendByte(pcPicture);
      } else if (IsExternal(href)) {
        LinkedPicture(href);
      }
    }
    // Text boxes: their paragraphs follow the current one.
    for (const auto& child : c->Items())
      if (child->Name == "draw:text-box") ReadOdtElement(child.get());
  }

  static bool IsExternal(const AnsiString& href) {
    return href.rfind("http://", 0) == 0 || href.rfind("https://", 0) == 0 || href.rfind("file:", 0) == 0 || href.rfind("../", 0) == 0 || (!href.empty() && href[0] == '/');
  }

  // A picture outside the package stays a link; the load's fix-ups decide whether it is
  // fetched.
  void LinkedPicture(AnsiString target) {
    for (std::size_t at; (at = target.find("%20")) != AnsiString::npos;) target.replace(at, 3, " ");
    // Relative links start at the package as a folder: "../" is the document's own folder.
    if (target.rfind("../", 0) == 0) target.erase(0, 3);
    else if (target.rfind("file://", 0) == 0) target.erase(0, 7);
    TOwnedPtr<TField> field = MakeField(fkField);
    field->FieldType = 67;
    field->Instruction = "INCLUDEPICTURE \"" + QuoteFieldArgument(target) + "\"";
    TField* raw = AddField(std::move(field));
    // The field gets a blank as its result until a picture takes its place.
    StartTag(raw);
    Plain(" ", 1);
    EndTag(raw);
  }

  TDocObject* LoadPackagePicture(const AnsiString& href) {
    if (IsExternal(href)) return nullptr;
    const AnsiString name = ResolveDocxPartName(AnsiString(), href);
    // A picture that is missing, too large or not readable gives null and the text goes on without
    // it, whereas a damaged XML part ends the load. A picture used twice is loaded twice, and each
    // time its bytes count towards the limit.
    if (name.empty() || zip_.Find(zip_.DestinationFolder() + name) == nullptr) return nullptr;
    std::vector<std::uint8_t> bytes;
    const std::int64_t left = std::min<std::int64_t>(byteLimit_ - bytes_, static_cast<std::int64_t>(MaxPictureFileSize));
    if (left <= 0 || !zip_.ExtractToMemory(zip_.DestinationFolder() + name, bytes, left)) return nullptr;
    bytes_ += static_cast<std::int64_t>(bytes.size());
    const std::uint8_t type = DetectPictureType(bytes.data(), bytes.size(), name);
    auto picture = std::make_unique<TDocPicture>(&doc_);
    bool ok = false;
    try {
      ok = LoadPicture(*picture, type, bytes);
    } catch (const std::exception&) {
      ok = false;
    }
    if (!ok) return nullptr;
    // The address is taken before the document becomes the owner.
    TDocObject* raw = picture.get();
    doc_.AddPicture(std::move(picture));
    return raw;
  }

  // ---- sections ---------------------------------------------------------------------------

  void ReadSection(const TXML* c) {
    // A section within a section, a note or a paragraph, or one too many, is read as plain content
    // without breaks.
    if (inSection_ || phase_ != 0 || IsFragment() || inParagraph_ || doc_.Sections.size() >= 4096) {
      ReadOdtElement(c);
      return;
    }
    inSection_ = true;
    // The current paragraph is empty and becomes the section's first. With 6 paragraphs this is 5;
    // after two more have been read there are 8, and the last of the section is 6.
    const std::int32_t firstPar = doc_.ParCount() - 1;
    TPar* before = previous_;
    ReadOdtElement(c);
    inSection_ = false;
    const std::int32_t lastPar = doc_.ParCount() - 2;  // the current one is the empty next
    if (lastPar < firstPar) return;
    if (sectionMaster_.size() < doc_.Sections.size()) sectionMaster_.resize(doc_.Sections.size());
    // The text before ends with a break of its own and keeps its columns, and a copy of its
    // section goes on for the text read here. At the start of the document or right after a break
    // the last section is used directly.
    if (firstPar > 0 && before != nullptr && !EndsWithSectionBreak(doc_.Par(firstPar - 1))) {
      doc_.Sections.back()->Format.BreakKind = sbContinuous;
      TurnEndIntoSectionBreak(doc_.Par(firstPar - 1));
      auto copy = std::make_unique<TSection>(&doc_);
      copy->AssignFormatting(*doc_.Sections.back());
      doc_.AddSection(std::move(copy));
      sectionMaster_.resize(doc_.Sections.size());
    }
    // Copied before the section's own columns are read, so that these do not carry over to the
    // text that follows.
    auto next = std::make_unique<TSection>(&doc_);
    next->AssignFormatting(*doc_.Sections.back());
    next->Format.BreakKind = sbContinuous;
    next->PageNumberStart = -1;
    // The section's own columns.
    const TXML* style = ByAttr(content_->FindChild("office:automatic-styles"), "style:style", "style:name", Utf8Attr(c, "text:style-name"));
    TSection& own = *doc_.Sections.back();
    own.Format.ColumnCount = 1;
    own.Format.EqualColumns = 1;
    ReadOdtColumns(style->FindChild("style:section-properties"), own);
    doc_.Sections.back()->Format.BreakKind = sbContinuous;
    TPar* last = doc_.Par(lastPar);
    // The break names the last section, so it has to be written before the next one is added.
    if (!EndsWithSectionBreak(last)) TurnEndIntoSectionBreak(last);
    next->Format.ColumnCount = 1;
    next->Format.EqualColumns = 1;
    doc_.AddSection(std::move(next));
    sectionMaster_.resize(doc_.Sections.size());
  }

  // A document that ends with a section break has no empty paragraph after it.
  void RemoveTrailingSectionBreak() {
    const std::int32_t count = doc_.ParCount();
    // Works just on a break the reader made itself; the test for an empty last paragraph below
    // keeps any text after the break.
    if (count <= 1 || doc_.Sections.size() < 2 || lastBreakPar_ == nullptr) return;
    TPar* last = doc_.Par(count - 1);
    TPar* before = doc_.Par(count - 2);
    if (last->CharCount() != 0 || last->Content.Size() != 0 || !EndsWithSectionBreak(before)) return;
    doc_.RemovePars(count - 1, 1);
    ctx_.CurrentPar = before;
    // The break names the section that follows it: that last section goes, the one named in
    // the break takes the end.
    doc_.Sections.pop_back();
    TMemory& plain = before->PlainText;
    plain.SetSize(plain.Size() - 1);
    plain.AppendByte(pcParEnd);
    TMemory& content = before->Content;
    // The break's tag becomes the paragraph end; end tags written after it stay.
    TMemory breakTag, endTag;
    AppendTag(breakTag, tcSectionBreak, lastBreakHandle_);
    AppendTag(endTag, tcSpecialChar, pcParEnd);
    // If the recorded place belongs to another paragraph, the tag is left alone and a paragraph
    // end is added at the end instead.
    if (lastBreakPar_ == before && lastBreakOffset_ + breakTag.Size() <= content.Size()) {
      content.DeleteBlock(lastBreakOffset_, breakTag.Size());
      content.InsertBlock(endTag.Data(), lastBreakOffset_, endTag.Size());
    } else {
      AppendTag(content, tcSpecialChar, pcParEnd);
    }
  }

  // ---- post-passes ------------------------------------------------------------------------

  void LinkOdtOutlineTargets() {
    // Links to headings name a target like "Title|outline" for which the file has no bookmark. The
    // links are matched to the headings in document order, the first link to the first heading
    // that its table of contents covers, and each heading gets a bookmark "h1", "h2" and so on,
    // leaving out names already in use.
    std::unordered_set<AnsiString> existing;
    for (const auto& f : doc_.Fields)
      if (f != nullptr && f->Kind == fkBookmark) existing.insert(f->Instruction);
    std::vector<TField*> links;
    for (const auto& f : doc_.Fields) {
      if (f == nullptr || f->Kind != fkField || f->FieldType != 88) continue;
      AnsiString address, bookmark, tip;
      ParseHyperlinkInstruction(f->Instruction, address, bookmark, tip);
      // "|outline" has 8 characters, so something must stand before it.
      if (bookmark.size() > 8 && bookmark.ends_with("|outline") && !existing.count(bookmark)) links.push_back(f.get());
    }
    if (links.empty()) return;
    std::size_t next = 0;
    std::int32_t counter = 1;
    for (std::int32_t i = 0; i < doc_.ParCount() && next < links.size(); ++i) {
      TPar* par = doc_.Par(i);
      const auto depth = linkDepth_.find(links[next]);
      const std::int32_t limit = depth == linkDepth_.end() ? 9 : depth->second;
      // Levels count from 0: a depth of 3 takes the levels 0, 1 and 2, that is Heading 1 to
      // Heading 3.
      if (par->Format.OutlineLevel >= limit || par->Format.OutlineLevel < 0) continue;
      while (existing.count("h" + std::to_string(counter))) ++counter;
      const AnsiString name = "h" + std::to_string(counter++);
      TOwnedPtr<TField> field = MakeField(fkBookmark);
      field->Instruction = name;
      TField* raw = AddField(std::move(field));
      TMemory tags;
      AppendTag(tags, tcExtentStart, doc_.FieldHandles.HandleOf(raw));
      AppendTag(tags, tcExtentEnd, doc_.FieldHandles.HandleOf(raw));
      // The bookmark goes to the front by writing the content anew after its two tags. PlainText
      // stays as it is, since tags are no characters.
      TMemory rest;
      rest.AppendBlock(par->Content.Data(), par->Content.Size());
      par->Content.SetSize(0);
      par->Content.AppendBlock(tags.Data(), tags.Size());
      par->Content.AppendBlock(rest.Data(), rest.Size());
      AnsiString address, bookmark, tip;
      ParseHyperlinkInstruction(links[next]->Instruction, address, bookmark, tip);
      links[next]->Instruction = BuildHyperlinkInstruction(address, name, tip);
      ++next;
    }
  }

  void ResolveOdtChapterFields() {
    const TStyleList& styles = *doc_.Styles;
    // Each level gets the paragraph style used most often at that level, so that the field finds
    // headings whose style is not called "Heading". With equal counts the later style wins, and
    // styles without a paragraph are passed over.
    std::vector<std::int64_t> uses(static_cast<std::size_t>(styles.Count()), 0);
    for (std::int32_t i = 0; i < doc_.ParCount(); ++i) {
      const std::int32_t s = doc_.Par(i)->Format.ParStyle;
      if (styles.ValidIndex(s)) ++uses[static_cast<std::size_t>(s)];
    }
    std::array<std::int32_t, 9> chosen;
    chosen.fill(-1);
    for (int s = 0; s < styles.Count(); ++s) {
      const std::int32_t level = styles[s].ParFormat.OutlineLevel;
      if (level == NotSet || level < 0 || level >= 9 || uses[static_cast<std::size_t>(s)] == 0) continue;
      std::int32_t& c = chosen[static_cast<std::size_t>(level)];
      if (c < 0 || uses[static_cast<std::size_t>(s)] >= uses[static_cast<std::size_t>(c)]) c = s;
    }
    for (const auto& f : doc_.Fields) {
      if (f == nullptr || f->Kind != fkField || f->FieldType != ftStyleRef) continue;
      const AnsiString& ins = f->Instruction;
      const std::size_t close = ins.rfind('"');
      if (close == AnsiString::npos || close == 0) continue;
      // In an instruction ending in "Heading 2" with its quotation mark, the digit is "2", which
      // selects chosen[1]. A level that no style uses keeps the name it has.
      const char digit = ins[close - 1];
      if (digit < '1' || digit > '9') continue;
      if (close >= 2 && ins[close - 2] >= '0' && ins[close - 2] <= '9') continue;  // "Heading 10" and above
      const std::int32_t c = chosen[static_cast<std::size_t>(digit - '1')];
      if (c >= 0) f->Instruction = "STYLEREF \"" + styles[c].Name + "\"";
    }
  }

  TDocLoadContext& ctx_;
  TDoc& doc_;
  const TUnpackedZip& zip_;
  // bytes_ counts unpacked bytes against byteLimit_, pictures included; visited_ counts elements
  // met against elementLimit_ and the body's tags.
  std::int64_t byteLimit_ = 0, bytes_ = 0, elements_ = 0, elementLimit_ = 0, visited_ = 0;
  TXmlOwnerList owned_;
  // The rest of content.xml from the body's first item on, while the body is read; the '<'
  // of the body's items taken out so far (they raise the element limit as they come).
  std::unique_ptr<TOdtEntryText> body_;
  // Atomic because the pieces are prepared on other threads while the walk reads the sum.
  std::atomic<std::int64_t> bodyTags_{0};
  TXML* content_ = XmlEmptyElement();
  TXML* styles_ = XmlEmptyElement();
  TStyleList autoParList_, autoTextList_;
  TOdtStyleSet commonPar_, commonText_, autoPar_, autoText_;
  TCharFormat defaultChar_;
  TParFormat defaultPar_;
  bool tabsRelative_ = true;
  std::unordered_map<AnsiString, std::int32_t> fontOf_;
  std::array<bool, 9> relativeIndent_{};
  std::unordered_map<const TAutoList*, std::array<bool, 9>> listRelative_;
  // The walk.
  TCharFormat run_{}, base_{}, written_{};
  bool inParagraph_ = false, handlingDeferred_ = false;
  std::vector<const TXML*> deferred_;
  TAutoList* list_ = nullptr;
  int depth_ = -1;
  // The first says that the next paragraph gets the list's number, the second that a list header
  // is being read, which gets none.
  bool numberedItem_ = false, unnumbered_ = false;
  // 0 in the main text, 3 in headers and footers, otherwise the number of the note story.
  int phase_ = 0;
  int story_ = stMain;
  TPar* previous_ = nullptr;
  std::size_t openAtStart_ = 0;
  int walkDepth_ = 0;
  // The master page the next paragraph of the main text has to start, or empty.
  AnsiString pendingMaster_;
  // The master page name per section, parallel to the document's sections. It is brought to their
  // number before use, and a section without a page has an empty name.
  std::vector<AnsiString> sectionMaster_;
  bool masterRead_ = false;
  bool inSection_ = false, inToc_ = false, chapterFieldsSeen_ = false;
  std::int32_t tocDepth_ = 9;
  TField* pendingTocStart_ = nullptr;
  // The paragraph, place and section handle of the last break written.
  TPar* lastBreakPar_ = nullptr;
  std::int32_t lastBreakOffset_ = 0;
  std::int32_t lastBreakHandle_ = 0;
  TAutoList* lastListed_ = nullptr;
  std::unordered_map<AnsiString, TAutoList*> lastListedByStyle_;
  std::unordered_map<const TField*, std::int32_t> linkDepth_;
  bool noteMarkWaiting_ = false, noteMarkAuto_ = true;
  TField* noteText_ = nullptr;
  TField* noteMarkField_ = nullptr;
  WideString noteLabel_;
  // Lower-case names of the bookmarks taken so far, for the whole document.
  std::unordered_set<AnsiString> bookmarkNames_;
  std::vector<TOpenBookmark> openBookmarks_;
  std::vector<char> bytes_buf_;
  std::vector<int> ends_, pages_;
};

}  // namespace

bool ReadOdtPackage(TDocLoadContext& context, const TUnpackedZip& zip, std::int64_t packageSize) {
  try {
    // The switches apply to the parsing done while scope lives, so it is made before the reader
    // and goes after it.
    TXmlScope scope(TXmlSwitches{.OdfSpaceRules = true, .TextNodes = true});
    TOdtReader reader(context, zip, packageSize);
    // Any exception, from a damaged part or an exceeded limit, ends up below as one error display.
    // What was read until then stays in the document, and the false result tells the caller not to
    // use it.
    if (reader.Run()) return true;
  } catch (const std::exception&) {
  }
  context.ShowOpenError();
  return false;
}

bool ReadOdt(TDocLoadContext& context) {
  if (context.IsMemorySource()) {
    const auto* bytes = static_cast<const std::uint8_t*>(context.Options.Buffer);
    // An empty buffer fails without a message, unlike a file that cannot be opened.
    if (bytes == nullptr || context.Options.Size <= 0) return false;
    // The bytes are copied for the package, which lives until the reader has returned.
    const TUnpackedZip zip(std::vector<std::uint8_t>(bytes, bytes + context.Options.Size), AnsiString());
    return ReadOdtPackage(context, zip, context.Options.Size);
  }
  if (!OpenZipPackage(context) || !context.Zip) {
    context.ShowOpenError();
    return false;
  }
  return ReadOdtPackage(context, *context.Zip, context.Input.FileSize);
}

void RegisterOdtReader() {
  RegisterDocReader(dfOdt, ReadOdt);
  // A test for this format that is registered already stays in place.
  if (FindDocFormatTest(dfOdt) == nullptr) RegisterDocFormatTest(dfOdt, IsOdtPackage);
}
