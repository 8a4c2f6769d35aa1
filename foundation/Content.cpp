/*
 * Reads, writes and tidies paragraph content streams, in which runs of 8-bit text alternate with
 * 8-byte tags. The tag helpers fix the byte layout, and TContentCursor uses them to classify the
 * item at its offset, so walking, counting and plain-text building share one idea of where an item
 * ends and where damage begins. NormalizeContent walks the stream once into a list of items,
 * reorders and drops items in that list, and rebuilds the bytes only if something changed. The
 * small switch functions translate between tag codes, plain codes, UTF-16 units and 8-bit text
 * bytes, which are separate numberings.
 */
#include "foundation/Content.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Only the low byte of the value survives in the default case: a special-character tag with value
// 0x0109 gives 9, pcTab.
std::uint8_t PlainCodeOf(std::uint8_t code, std::int32_t value) {
  switch (code) {
    case tcWideChar: return pcWideChar;
    case tcSectionBreak: return pcSectionBreak;
    case tcPicture: return pcPicture;
    case tcObject: return pcObject;
    default: return static_cast<std::uint8_t>(value);  // special characters (and 26, 27)
  }
}

// The result is an int so that -1 stays distinct from each unit 0..0xFFFF. A reserved code gives
// -1 here but still one byte in PlainCodeOf, so offsets in the UTF-16 text and in the plain text
// can differ.
int WideUnitOf(std::uint8_t code, std::int32_t value) {
  switch (code) {
    case tcSpecialChar: return static_cast<std::uint8_t>(value);
    case tcWideChar: return static_cast<std::uint16_t>(value);
    case tcSectionBreak: return pcSectionBreak;
    case tcPicture: return pcPicture;
    case tcObject: return pcObject;
    default: return -1;
  }
}

// Section breaks, pictures, objects and wide characters get nullptr, so a caller has to handle
// those codes itself before using the text.
const char16_t* ExportTextOf(std::uint8_t plainCode) {
  switch (plainCode) {
    case pcParEnd:
    case pcColumnBreak:
    case pcLineBreak: return u"\r\n";
    case pcPageBreak: return u"\f";
    case pcTab: return u"\t";
    case pcNoBreakSpace: return u" ";
    case pcNoBreakHyphen: return u"-";
    case pcEmDash: return u"\u2014";
    case pcEnDash: return u"\u2013";
    case pcOptionalHyphen:
    case pcNoteNumber: return u"";
    case pcEnSpace: return u"\u2002";
    case pcEmSpace: return u"\u2003";
    case pcQuarterEmSpace: return u"\u2005";
    default: return nullptr;
  }
}

std::int32_t ReadTagValue(const std::uint8_t* p) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit. Bytes 2C 01 00 00 give 300, and four FF bytes give -1.
  std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                    (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  return static_cast<std::int32_t>(v);
}

void WriteTagValue(std::uint8_t* p, std::int32_t value) {
  // Shifting the unsigned copy gives negative values the same byte pattern that ReadTagValue turns
  // back: 300 is written as 2C 01 00 00.
  auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// dest must have room for 8 bytes. The value sits at bytes 3 to 6, so it is unaligned and goes
// through WriteTagValue rather than an int32 store.
void WriteTag(std::uint8_t* dest, std::uint8_t code, std::int32_t value, std::uint8_t tabInfo) {
  dest[0] = TagLead;
  dest[1] = code;
  dest[2] = tabInfo;
  WriteTagValue(dest + 3, value);
  dest[7] = TagTrail;
}

bool IsTagAt(const std::uint8_t* p, std::int32_t left) {
  // The length is tested first, so p[7] is read only when 8 bytes are there.
  return left >= ContentTagSize && p[0] == TagLead && p[1] <= tcLastCode && p[7] == TagTrail;
}

void AppendTag(TMemory& content, std::uint8_t code, std::int32_t value) {
  std::uint8_t tag[ContentTagSize];
  WriteTag(tag, code, value);
  content.AppendBlock(tag, ContentTagSize);
}

void InsertTag(TMemory& content, std::int32_t offset, std::uint8_t code, std::int32_t value) {
  // Only the range is asserted. An offset inside a tag would split that tag, so the caller must
  // pass an item boundary.
  QV_ASSERT(offset >= 0 && offset <= content.Size());
  std::uint8_t tag[ContentTagSize];
  WriteTag(tag, code, value);
  content.InsertBlock(tag, offset, ContentTagSize);
}

std::int32_t TextRunLength(const std::uint8_t* p, std::int32_t left) {
  // A negative length would become a huge size_t in the memchr call below.
  if (left <= 0) return 0;
  const void* zero = std::memchr(p, 0, static_cast<std::size_t>(left));
  return zero ? static_cast<std::int32_t>(static_cast<const std::uint8_t*>(zero) - p) : left;
}

// Expects plain codes, not 8-bit text bytes: a page break is 8 here, while 12 is a no-break space.
bool ContainsBreak(const std::uint8_t* plain, std::int32_t length) {
  for (std::int32_t i = 0; i < length; ++i) {
    std::uint8_t c = plain[i];
    if (c == pcPageBreak || c == pcLineBreak || c == pcColumnBreak) return true;
  }
  return false;
}

bool ContainsTab(const std::uint8_t* plain, std::int32_t length) {
  return length > 0 && std::memchr(plain, pcTab, static_cast<std::size_t>(length)) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// TContentCursor

TContentCursor::TContentCursor(const std::uint8_t* data, std::int32_t size, std::int32_t offset)
    : data_(data), size_(size < 0 || !data ? 0 : size) {
  // By now a null pointer or a negative size has become size 0, so Seek settles on offset 0 and
  // Decode reports End without reading data_.
  Seek(offset);
}

// Sets the item state from offset_ alone, so each move of the cursor has to finish here. tag_ is
// written only at a well-formed tag and keeps its old fields otherwise.
void TContentCursor::Decode() {
  runLength_ = 0;
  if (offset_ >= size_) {
    item_ = TContentItem::End;
    return;
  }
  const std::uint8_t* p = data_ + offset_;
  std::int32_t left = size_ - offset_;
  if (p[0] != TagLead) {
    item_ = TContentItem::Text;
    // The first byte is not 0x00, so the run is at least one byte long and Next always moves on
    // from text.
    runLength_ = TextRunLength(p, left);
    return;
  }
  if (!IsTagAt(p, left)) {
    // runLength_ stays 0, so ItemLength is 0 and Next refuses to step into the damage.
    item_ = TContentItem::Malformed;
    return;
  }
  item_ = TContentItem::Tag;
  tag_.Code = p[1];
  tag_.TabInfo = p[2];
  tag_.Value = ReadTagValue(p + 3);
}

std::int32_t TContentCursor::ItemLength() const {
  switch (item_) {
    case TContentItem::Text: return runLength_;
    case TContentItem::Tag: return ContentTagSize;
    default: return 0;
  }
}

// Attribute and extent tags count 0, which keeps character positions independent of formatting.
std::int32_t TContentCursor::CharCount() const {
  if (IsText()) return runLength_;
  return IsCharacterTag() ? 1 : 0;
}

bool TContentCursor::Next() {
  std::int32_t step = ItemLength();
  if (step == 0) return false;
  offset_ += step;
  Decode();
  return true;
}

// With a tag at 0..7 and "abc" at 8..10, Prev from 11 finds no tag ending there and scans back to
// 8; a second Prev sees the whole tag and goes to 0. From inside a run it goes to the start of
// that same run.
bool TContentCursor::Prev() {
  if (offset_ <= 0) return false;
  const std::uint8_t* p = data_;
  std::int32_t at = offset_;
  if (at >= ContentTagSize && p[at - 1] == TagTrail && IsTagAt(p + at - ContentTagSize, ContentTagSize)) {
    offset_ = at - ContentTagSize;
  } else {
    // A text run: back to just after the tag before it (text bytes are never 0x01).
    std::int32_t i = at - 1;
    while (i > 0 && p[i - 1] != TagTrail) --i;
    offset_ = i;
  }
  Decode();
  return true;
}

void TContentCursor::SkipText(std::int32_t count) {
  QV_ASSERT(count >= 0 && count <= RunLength());
  // A count equal to the run length is allowed and lands on the item after the run, which Decode
  // then reads.
  count = std::clamp(count, 0, RunLength());
  if (count == 0) return;
  offset_ += count;
  Decode();
}

// Inside a tag, Decode would take the tag's own bytes for text or damage, so the offset must not
// point there.
void TContentCursor::Seek(std::int32_t offset) {
  QV_ASSERT(offset >= 0 && offset <= size_);
  offset_ = std::clamp(offset, 0, size_);
  Decode();
}

void TContentCursor::SkipNonCharacterTags() {
  while (IsAttributeTag() || IsExtentTag()) Next();
}

// ---------------------------------------------------------------------------------------------
// Plain text

std::int32_t CountContentChars(const std::uint8_t* content, std::int32_t size) {
  std::int32_t count = 0;
  for (TContentCursor c(content, size); !c.AtEnd(); c.Next()) count += c.CharCount();
  return count;
}

// The second walk must write exactly what CharCount counted, since nothing checks out against the
// end of the buffer. "ab", a tab tag, an attribute tag and "c" count 2 + 1 + 0 + 1 = 4 and give a,
// b, 9, c. content must not point into plain, which is resized before content is read again.
void BuildPlainText(const std::uint8_t* content, std::int32_t size, TMemory& plain) {
  // Sized once to the character count, then filled.
  std::int32_t count = CountContentChars(content, size);
  plain.SetSize(count);
  std::uint8_t* out = plain.Data();
  for (TContentCursor c(content, size); !c.AtEnd(); c.Next()) {
    if (c.IsText()) {
      std::memcpy(out, c.RunData(), static_cast<std::size_t>(c.RunLength()));
      out += c.RunLength();
    } else if (c.IsCharacterTag()) {
      *out++ = c.PlainCode();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Normal form

namespace {

enum class ItemClass : std::uint8_t { Character, Attribute, Extent };

// One step of the walk. offset and length refer to the original stream and no bytes are copied, so
// that stream must stay unchanged until the rebuild has finished.
struct Item {
  std::int32_t offset;
  std::int32_t length;
  ItemClass cls;
  std::uint8_t code;
  std::int32_t value;
  int kind;  // field kind of an extent tag; -1 until asked
  bool text;  // a run of text (else a tag)
};

// A directly preceding extent tag x and the following extent tag y change places.
bool ExtentsSwap(const Item& x, const Item& y) {
  bool xStart = x.code == tcExtentStart;
  bool yStart = y.code == tcExtentStart;
  // Of two starts, the note's goes first: bookmark start, note start becomes note start, bookmark
  // start.
  if (xStart && yStart) return IsNoteKind(y.kind) && !IsNoteKind(x.kind);
  // A note text that starts right where a bookmark ends is moved in front of that end.
  if (!xStart && yStart) return y.kind == fkNoteText && x.kind == fkBookmark;
  // Of two ends, the note's goes last, the mirror image of the rule for starts.
  if (!xStart && !yStart) return !IsNoteKind(y.kind) && IsNoteKind(x.kind);
  // A start directly followed by an end is never swapped, so an empty extent keeps its start in
  // front.
  return false;
}

struct TNormalizeScratch {
  std::vector<Item> Items, Ordered, Attributes;
  std::vector<bool> Keep;
  bool Busy = false;
};

// The lists of a paragraph of more items than this are given back after it, not kept.
constexpr std::size_t KeptScratchItems = 4096;

// Marks the lists as taken for its lifetime. The destructor also runs when an exception leaves
// NormalizeContent, so Busy cannot stay set.
class TScratchUse {
 public:
  explicit TScratchUse(TNormalizeScratch& scratch) : scratch_(scratch) { scratch_.Busy = true; }
  ~TScratchUse() {
    scratch_.Busy = false;
    // Attributes and Keep never hold more elements than Items, so these two capacities decide for
    // all four. Swapping with an empty vector gives the memory back, which clear would not.
    if (scratch_.Items.capacity() > KeptScratchItems || scratch_.Ordered.capacity() > KeptScratchItems) {
      std::vector<Item>().swap(scratch_.Items);
      std::vector<Item>().swap(scratch_.Ordered);
      std::vector<Item>().swap(scratch_.Attributes);
      std::vector<bool>().swap(scratch_.Keep);
    }
  }
  TScratchUse(const TScratchUse&) = delete;
  TScratchUse& operator=(const TScratchUse&) = delete;

 private:
  TNormalizeScratch& scratch_;
};

}  // namespace

// Works on the stream up to any damage and copies the rest behind it. The context's functions must
// not change content, because data and size are taken once at the start.
TNormalizeResult NormalizeContent(TMemory& content, const TNormalizeContext& context) {
  TNormalizeResult result;
  const std::uint8_t* data = content.Data();
  const std::int32_t size = content.Size();

  // Scratch lists kept from call to call (a document normalises its paragraphs in a row); a
  // call made from inside one, through the context's questions, uses lists of its own.
  thread_local TNormalizeScratch kept;
  TNormalizeScratch own;
  TNormalizeScratch& scratch = kept.Busy ? own : kept;
  // Declared after own, so it is destroyed first, while the lists it refers to still exist.
  const TScratchUse use(scratch);
  std::vector<Item>& items = scratch.Items;
  std::vector<Item>& ordered = scratch.Ordered;
  std::vector<Item>& attributes = scratch.Attributes;
  std::vector<bool>& keep = scratch.Keep;
  items.clear();
  TContentCursor c(content);
  for (; !c.AtEnd(); c.Next()) {
    // Character is the starting class, so it covers text runs and the reserved codes as well as
    // the other character tags.
    Item it{c.Offset(), c.ItemLength(), ItemClass::Character, 0, 0, -1, c.IsText()};
    if (c.IsTag()) {
      it.code = c.Code();
      it.value = c.Value();
      if (IsAttributeCode(it.code)) it.cls = ItemClass::Attribute;
      else if (IsExtentCode(it.code)) it.cls = ItemClass::Extent;
    }
    items.push_back(it);
  }
  const std::int32_t tailOffset = c.Offset();  // damaged bytes from here on are kept as they are
  result.Malformed = c.IsMalformed();

  auto fieldKind = [&](std::int32_t handle) {
    return context.FieldKind ? context.FieldKind(handle) : static_cast<int>(fkField);
  };

  // Steps 1 and 2, per group of adjacent non-character tags.
  ordered.clear();
  ordered.reserve(items.size());
  for (std::size_t i = 0; i < items.size();) {
    if (items[i].cls == ItemClass::Character) {
      ordered.push_back(items[i++]);
      continue;
    }
    // Extents go straight to ordered while attributes wait in their own list, which puts the
    // extents of the group in front.
    std::size_t firstExtent = ordered.size();
    attributes.clear();
    for (; i < items.size() && items[i].cls != ItemClass::Character; ++i) {
      if (items[i].cls == ItemClass::Extent) ordered.push_back(items[i]);
      else attributes.push_back(items[i]);
    }
    // A single extent has nothing to change places with, so the context is not asked for its kind.
    // All kinds are filled in before the first comparison.
    if (ordered.size() - firstExtent >= 2) {
      for (std::size_t k = firstExtent; k < ordered.size(); ++k) ordered[k].kind = fieldKind(ordered[k].value);
      // Adjacent swaps until none applies (each swap removes one inversion of a fixed order,
      // so this ends).
      for (std::size_t k = firstExtent + 1; k < ordered.size(); ++k)
        for (std::size_t j = k; j > firstExtent && ExtentsSwap(ordered[j - 1], ordered[j]); --j)
          std::swap(ordered[j - 1], ordered[j]);
    }
    // Attribute tags of different codes at one place mean the same in any order: they go in
    // the order of their codes, so that a stream whose tags were taken out and put back (undo
    // of a formatting change) is the same bytes again. Tags of one code keep their order (the
    // last of them wins below).
    const auto byCode = [](const Item& a, const Item& b) { return a.code < b.code; };
    if (!std::is_sorted(attributes.begin(), attributes.end(), byCode))  // mostly they are
      std::stable_sort(attributes.begin(), attributes.end(), byCode);
    ordered.insert(ordered.end(), attributes.begin(), attributes.end());
  }

  // Step 3: redundant attribute tags.
  keep.assign(ordered.size(), true);
  // running is the format after the tags seen so far, atLastChar the format at the last character.
  // pending holds, for each field, the index of the kept tag since that character, or -1; while it
  // is -1, running and atLastChar agree in that field.
  TCharFormat running = DefaultCharFormat;
  TCharFormat atLastChar = DefaultCharFormat;
  long pending[CharFormatFieldCount];
  std::fill(std::begin(pending), std::end(pending), -1L);
  for (std::size_t k = 0; k < ordered.size(); ++k) {
    const Item& it = ordered[k];
    if (it.cls == ItemClass::Character) {
      atLastChar = running;
      std::fill(std::begin(pending), std::end(pending), -1L);
      continue;
    }
    if (it.cls != ItemClass::Attribute) continue;
    // No character lies between the two tags, so the earlier one has no effect and goes. If the
    // field was 20 at the last character, tags 24 and then 20 both go; with 24 and then 28 only 28
    // stays.
    if (pending[it.code] >= 0) {
      keep[static_cast<std::size_t>(pending[it.code])] = false;
      pending[it.code] = -1;
      if (it.value == atLastChar[it.code]) keep[k] = false;
      else pending[it.code] = static_cast<long>(k);
    } else if (it.value == running[it.code]) {
      keep[k] = false;
    } else {
      pending[it.code] = static_cast<long>(k);
    }
    running[it.code] = it.value;
  }

  // Step 4: attribute tags after the last character, while the stream is 16 bytes or more.
  std::int64_t newSize = size - tailOffset;
  for (std::size_t k = 0; k < ordered.size(); ++k)
    if (keep[k]) newSize += ordered[k].length;
  for (std::size_t k = ordered.size(); k-- > 0 && ordered[k].cls != ItemClass::Character;) {
    // Five text bytes and two trailing attribute tags make 21 bytes: the last tag goes, leaving
    // 13, and the loop stops with the first tag kept. An empty paragraph can keep one attribute
    // tag the same way.
    if (newSize < 2 * ContentTagSize) break;
    // Extent tags are passed over, not removed, so attributes in front of them are still reached.
    if (keep[k] && ordered[k].cls == ItemClass::Attribute) {
      keep[k] = false;
      newSize -= ContentTagSize;
    }
  }

  // Rebuild when anything moved or went.
  bool changed = false;
  // ordered holds the same items as items, so comparing offsets place by place finds any move.
  for (std::size_t k = 0; k < ordered.size() && !changed; ++k)
    changed = !keep[k] || ordered[k].offset != items[k].offset;
  if (changed) {
    // The rebuilt stream takes exactly its size: a document laid out after loading keeps no
    // spare capacity in the streams it normalised (an edit grows them again as it needs).
    auto* block = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(std::max<std::int64_t>(newSize, 1))));
    // At least 1 byte is requested because malloc(0) may return null, which would look like a
    // failure here. newSize is 0 when, for example, the only item was a redundant attribute tag.
    if (block == nullptr) throw std::bad_alloc();
    std::uint8_t* out = block;
    for (std::size_t k = 0; k < ordered.size(); ++k) {
      if (!keep[k]) continue;
      std::memcpy(out, data + ordered[k].offset, static_cast<std::size_t>(ordered[k].length));
      out += ordered[k].length;
    }
    if (size > tailOffset) std::memcpy(out, data + tailOffset, static_cast<std::size_t>(size - tailOffset));
    // Both copies above read through data, which points at the old bytes, so the new block is
    // attached only after them. The code below uses the item list alone.
    content.Attach(block, static_cast<std::int32_t>(newSize));
    result.Changed = true;
  }

  // The facts about the result, from the items it is made of (their bytes are the result).
  running = DefaultCharFormat;
  bool haveLastFont = false;
  std::int32_t lastFont = 0;
  bool lastFontSymbol = false;
  for (std::size_t k = 0; k < ordered.size(); ++k) {
    if (!keep[k]) continue;
    const Item& it = ordered[k];
    if (it.text) {
      if (!result.IndividualChars && context.IsSymbolFont) {
        // The context is asked only when the font differs from that of the last run checked, and
        // not at all once IndividualChars is set.
        if (!haveLastFont || running.Font != lastFont) {
          haveLastFont = true;
          lastFont = running.Font;
          lastFontSymbol = context.IsSymbolFont(running.Font);
        }
        if (lastFontSymbol) result.IndividualChars = true;
      }
      continue;
    }
    const std::uint8_t code = it.code;
    if (it.cls == ItemClass::Attribute) {
      running[code] = it.value;
      // Set by the tag itself, even when no character follows it.
      if (code == cfVertOffset && it.value != 0) result.VertOffset = true;
      continue;
    }
    if (it.cls == ItemClass::Extent) result.Extents = true;
    if (code == tcWideChar) {
      result.IndividualChars = true;
    } else if (code == tcExtentStart && context.IsSymbolField && context.IsSymbolField(it.value)) {
      result.IndividualChars = true;
    }
  }
  return result;
}

// Input and result are different numberings: byte 12 gives pcPageBreak, which is 8, while plain
// code 12 is a no-break space. Bytes 10 and 13 give 0 like ordinary characters, so line ends are
// left to the caller.
std::uint8_t SpecialCharOfAnsi(std::uint8_t c) {
  switch (c) {
    case 9: return pcTab;
    case 11: return pcLineBreak;
    case 12: return pcPageBreak;
    case 15: return pcColumnBreak;
    case 16: return pcNoBreakHyphen;
    case 31: return pcOptionalHyphen;
    case 150: return pcEnDash;
    case 151: return pcEmDash;
    case 160: return pcNoBreakSpace;
    default: return 0;
  }
}

// The nine codes SpecialCharOfAnsi can return map back to the same bytes. The en, em and
// quarter-em spaces become an ordinary space and do not survive a round trip.
std::uint8_t AnsiOfSpecialChar(std::uint8_t plainCode) {
  switch (plainCode) {
    case pcColumnBreak: return 15;
    case pcLineBreak: return 11;
    case pcPageBreak: return 12;
    case pcTab: return 9;
    case pcNoBreakSpace: return 160;
    case pcNoBreakHyphen: return 16;
    case pcEmDash: return 151;
    case pcEnDash: return 150;
    case pcOptionalHyphen: return 31;
    case pcEnSpace:
    case pcEmSpace:
    case pcQuarterEmSpace: return ' ';
    default: return 0;
  }
}
