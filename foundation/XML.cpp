#include "foundation/XML.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Unicode.h"
#include "platform/AtomicFile.h"

TXmlAttributePools* XmlAttributePools = nullptr;
bool XmlOdfSpaceRules = false;
bool XmlTextNodes = false;
bool XmlMarkPreservedSpace = false;
bool XmlWriteLineBreaks = false;

namespace {

TXmlSwitches CurrentSwitches() {
  return {XmlOdfSpaceRules, XmlTextNodes, XmlMarkPreservedSpace, XmlWriteLineBreaks};
}

void ApplySwitches(const TXmlSwitches& s) {
  XmlOdfSpaceRules = s.OdfSpaceRules;
  XmlTextNodes = s.TextNodes;
  XmlMarkPreservedSpace = s.MarkPreservedSpace;
  XmlWriteLineBreaks = s.WriteLineBreaks;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The free list of elements: blocks of freed elements linked through their first bytes. Under
// AddressSanitizer every element goes to the heap, so that a use after free is still caught.

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool XmlReuseElements = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool XmlReuseElements = false;
#else
constexpr bool XmlReuseElements = true;
#endif
#else
constexpr bool XmlReuseElements = true;
#endif

// At most this many freed elements are kept (about 10 MB).
constexpr std::size_t MaxFreeElements = 65536;

struct TFreeElement {
  TFreeElement* Next;
};

// Plain data, so that it can be used at any time in the thread's life.
struct TFreeElements {
  TFreeElement* Head;
  std::size_t Count;
};
thread_local TFreeElements freeElements = {nullptr, 0};

void ReleaseFreeElements() {
  while (freeElements.Head != nullptr) {
    TFreeElement* next = freeElements.Head->Next;
    ::operator delete(static_cast<void*>(freeElements.Head));
    freeElements.Head = next;
  }
  freeElements.Count = 0;
}

}  // namespace

void* TXML::operator new(std::size_t size) {
  if (XmlReuseElements && size == sizeof(TXML) && freeElements.Head != nullptr) {
    TFreeElement* block = freeElements.Head;
    freeElements.Head = block->Next;
    --freeElements.Count;
    return block;
  }
  return ::operator new(size);
}

void TXML::operator delete(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (XmlReuseElements && size == sizeof(TXML) && freeElements.Count < MaxFreeElements) {
    static_assert(sizeof(TXML) >= sizeof(TFreeElement) && alignof(TXML) >= alignof(TFreeElement));
    freeElements.Head = ::new (block) TFreeElement{freeElements.Head};
    ++freeElements.Count;
    return;
  }
  ::operator delete(block);
}

void TXmlAttributePools::Truncate(std::size_t count) {
  if (count >= Names.size()) return;
  Names.resize(count);
  while (static_cast<std::size_t>(Values.Count()) > count) Values.Delete(Values.Count() - 1);
}

TXmlScope::TXmlScope(const TXmlSwitches& switches)
    : previousPools_(XmlAttributePools), previous_(CurrentSwitches()) {
  XmlAttributePools = &pools_;
  ApplySwitches(switches);
}

TXmlScope::~TXmlScope() {
  XmlAttributePools = previousPools_;
  ApplySwitches(previous_);
  if (previousPools_ == nullptr) ReleaseFreeElements();
}

// ---------------------------------------------------------------------------------------------
// The tree.

TXML* XmlEmptyElement() {
  static TXML* empty = [] {
    auto* e = new TXML;  // lives as long as the process
    e->relationships_ = e;
    return e;
  }();
  return empty;
}

TXML::~TXML() {
  // Children are destroyed one level at a time through the vector; the parser's depth cap
  // keeps the recursion short for trees read from files.
}

bool TXML::IsEmptyElement() const { return this == XmlEmptyElement(); }

void TXML::SetRelationships(std::unique_ptr<TXML> tree) {
  if (IsEmptyElement()) return;
  ownedRelationships_ = std::move(tree);
  relationships_ = ownedRelationships_.get();
}

TXML* TXML::FindChild(std::string_view name) const {
  for (const auto& child : items_)
    if (child->Name == name) return child.get();
  return XmlEmptyElement();
}

TXML* TXML::FindChildByAttribute(std::string_view name, std::string_view attribute,
                                 const WideString& value) const {
  for (const auto& child : items_) {
    if (child->Name != name) continue;
    const WideString* v = child->FindAttribute(attribute);
    if (v != nullptr && *v == value) return child.get();
  }
  return XmlEmptyElement();
}

namespace {

// The pools that hold the element's attributes and their numbers there (first > last when it
// has none that can be found).
const TXmlAttributePools* AttributesOf(const TXML& e, std::int32_t& first, std::int32_t& last) {
  first = 0;
  last = -1;
  const TXmlAttributePools* pools = XmlAttributePools;
  if (e.FirstAttribute < 0 || pools == nullptr) return nullptr;
  first = e.FirstAttribute;
  last = e.LastAttribute;
  if (first >= XmlPieceAttributeBase) {
    pools = pools->Piece;
    if (pools == nullptr) {
      last = -1;
      return nullptr;
    }
    first -= XmlPieceAttributeBase;
    last -= XmlPieceAttributeBase;
  }
  last = std::min<std::int32_t>(last, static_cast<std::int32_t>(pools->Names.size()) - 1);
  return pools;
}

}  // namespace

const WideString* TXML::FindAttribute(std::string_view name) const {
  std::int32_t first = 0, last = -1;
  const TXmlAttributePools* pools = AttributesOf(*this, first, last);
  for (std::int32_t i = first; i <= last; ++i)
    if (pools->Names[static_cast<std::size_t>(i)] == name) return &pools->Values.GetString(i);
  return nullptr;
}

bool TXML::GetAttribute(std::string_view name, WideString& value) const {
  const WideString* found = FindAttribute(name);
  if (found == nullptr) return false;
  value = *found;
  return true;
}

bool TXML::GetWordAttribute(std::string_view name, AnsiString& value) const {
  WideString w;
  AnsiString full = "w:";
  full.append(name);
  if (!GetAttribute(full, w)) {
    value.clear();
    return false;
  }
  value = WideToAnsi(w);
  return true;
}

TXML* TXML::AddChild(const AnsiString& name) {
  if (IsEmptyElement()) return this;
  items_.push_back(std::make_unique<TXML>(name));
  return items_.back().get();
}

TXML* TXML::AdoptChild(std::unique_ptr<TXML> child) {
  if (IsEmptyElement() || !child) return XmlEmptyElement();
  if (items_.empty()) items_.reserve(4);  // most elements that have children have a few
  items_.push_back(std::move(child));
  return items_.back().get();
}

namespace {

// Appends (name, value) to the pools as the element's last attribute.
// The attribute's number is its place in the pools plus base.
void AppendAttribute(TXmlAttributePools& pools, TXML& element, std::string_view name, WideString&& value,
                     std::int32_t base = 0) {
  pools.Names.emplace_back(name);
  pools.Values.Add(std::move(value));
  element.LastAttribute = static_cast<std::int32_t>(pools.Names.size()) - 1 + base;
  if (element.FirstAttribute == -1) element.FirstAttribute = element.LastAttribute;
}

}  // namespace

void TXML::AddAttributeW(AnsiString name, WideString value) {
  if (IsEmptyElement()) return;
  if (!XmlAttributePools) throw std::logic_error("XML attribute pools are not set up");
  AppendAttribute(*XmlAttributePools, *this, name, std::move(value));
}

namespace {

// Whether the code page turns every ASCII character but NUL into itself (looked at once for
// each code page a thread uses).
bool AsciiIsItself(int codePage) {
  thread_local int checked = -1;
  thread_local bool itself = false;
  if (checked != codePage) {
    AnsiString ascii;
    for (int c = 1; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
    WideString wide;
    AnsiToWideInCodePage(ascii, codePage, wide);
    itself = wide.size() == ascii.size() && std::equal(ascii.begin(), ascii.end(), wide.begin());
    checked = codePage;
  }
  return itself;
}

}  // namespace

void TXML::AddAttribute(const AnsiString& name, const AnsiString& value) {
  // Most values are numbers and ASCII names: widened as they are where the code page agrees.
  const bool ascii = std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) - 1u < 0x7Fu; });
  AddAttributeW(name, ascii && AsciiIsItself(DefaultCodePage) ? WideString(value.begin(), value.end()) : AnsiToWide(value));
}

// ---------------------------------------------------------------------------------------------
// Writing.

namespace {

// The ASCII characters that go out as they are, in text and in attribute values.
struct TPlainXmlChars {
  bool Text[128] = {};
  bool Attribute[128] = {};
  constexpr TPlainXmlChars() {
    for (int c = 0x20; c < 0x80; ++c) {
      Text[c] = c != '&' && c != '<' && c != '>';
      Attribute[c] = Text[c] && c != '"' && c != '\'';
    }
  }
};
constexpr TPlainXmlChars PlainXmlChars;

}  // namespace

void XmlWriteEscaped(const WideString& text, bool attribute, AnsiString& out) {
  const WideChar* s = text.data();
  const std::size_t n = text.size();
  const bool* plain = attribute ? PlainXmlChars.Attribute : PlainXmlChars.Text;
  std::size_t i = 0;
  while (i < n) {
    // A run of characters that go out as they are.
    std::size_t j = i;
    while (j < n && s[j] < 0x80 && plain[s[j]]) ++j;
    if (j > i) {
      const std::size_t at = out.size();
      out.resize(at + (j - i));
      char* d = out.data() + at;
      for (std::size_t k = i; k < j; ++k) *d++ = static_cast<char>(s[k]);
    }
    if (j >= n) break;
    i = j;
    WideChar c = s[i];
    if (c >= 0x80) {
      std::size_t k = i;
      while (k < n && s[k] >= 0x80) ++k;
      const std::size_t at = out.size();
      out.resize(at + 3 * (k - i));
      int written = WideToUtf8Buffer(s + i, out.data() + at, static_cast<int>(2 * (k - i)));
      out.resize(at + static_cast<std::size_t>(written));
      i = k;
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t': case '\n': case '\r':
        // Kept in text; in attribute values written as references so that a reader keeps
        // them instead of turning them into spaces.
        if (attribute) {
          out += c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;";
        } else {
          out.push_back(static_cast<char>(c));
        }
        break;
      default:
        break;  // other control characters cannot be written in XML 1.0
    }
    ++i;
  }
}

void TXML::WriteElement(AnsiString& out) const {
  if (XmlWriteLineBreaks) out += "\r\n";
  if (IsComment) {
    // The value may not hold "--", which would end or break the comment.
    AnsiString value = WideToAnsi(Text);
    AnsiString safe;
    safe.reserve(value.size());
    for (char ch : value) {
      if (ch == '-' && !safe.empty() && safe.back() == '-') safe.push_back(' ');
      safe.push_back(ch);
    }
    if (!safe.empty() && safe.back() == '-') safe.push_back(' ');
    out += "<!-- ";
    out += Name;
    out += '=';
    out += safe;
    out += " -->";
    return;
  }
  out += '<';
  out += Name;
  std::int32_t first = 0, last = -1;
  if (const TXmlAttributePools* pools = AttributesOf(*this, first, last)) {
    for (std::int32_t i = first; i <= last; ++i) {
      out += ' ';
      out += pools->Names[static_cast<std::size_t>(i)];
      out += "=\"";
      XmlWriteEscaped(pools->Values.GetString(i), true, out);
      out += '"';
    }
  }
  if (XmlMarkPreservedSpace && !Text.empty() && (Text.front() == ' ' || Text.back() == ' '))
    out += " xml:space=\"preserve\"";
  if (Text.empty() && items_.empty()) {
    out += "/>";
    return;
  }
  out += '>';
  XmlWriteEscaped(Text, false, out);
  for (const auto& child : items_) child->WriteElement(out);
  if (!items_.empty() && XmlWriteLineBreaks) out += "\r\n";
  out += "</";
  out += Name;
  out += '>';
}

void TXML::SaveToFile(const AnsiString& header) const {
  AnsiString out = header;
  WriteElement(out);
  const AnsiString folder = ExtractFilePath(FileName);
  if (!folder.empty()) CreateFolderPath(folder);
  int error = platform::WriteFileAtomically(FileName, out);
  if (error != 0)
    throw EXmlFileError("Cannot create file \"" + FileName + "\": " + platform::ErrorMessage(error));
}

// ---------------------------------------------------------------------------------------------
// Parsing.

namespace {

inline bool IsXmlSpace(unsigned char b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; }

// The bytes that go into text as they are, up to the terminator of text ('<') or of a quoted
// value ('"'): printable ASCII but for '&' and the terminator.
// Also the bytes that end an element's name (white space, '/', '>') and an attribute's name
// (those and '=').
struct TPlainBytes {
  bool Text[256] = {};
  bool Value[256] = {};
  bool ElementNameEnd[256] = {};
  bool AttributeNameEnd[256] = {};
  constexpr TPlainBytes() {
    for (int b = 0x20; b < 0x80; ++b) Text[b] = Value[b] = b != '&';
    Text[static_cast<unsigned char>('<')] = false;
    Value[static_cast<unsigned char>('"')] = false;
    for (const unsigned char b : {' ', '\t', '\n', '\r', '/', '>'}) ElementNameEnd[b] = AttributeNameEnd[b] = true;
    AttributeNameEnd[static_cast<unsigned char>('=')] = true;
  }
};
constexpr TPlainBytes PlainBytes;

class TXmlParser {
 public:
  // Attributes go to pools (none are read when null), numbered from base.
  TXmlParser(const char* data, std::size_t size, TXmlAttributePools* pools, bool odfSpaceRules, bool textNodes,
             std::int32_t base = 0)
      : p_(reinterpret_cast<const unsigned char*>(data)), end_(p_ + size), pools_(pools), base_(base),
        odfSpaceRules_(odfSpaceRules), textNodes_(textNodes) {}

  std::unique_ptr<TXML> ParseElement(TXML* parent, int depth);

 private:
  void SkipSpace() {
    while (p_ < end_ && IsXmlSpace(*p_)) ++p_;
  }
  // Moves past the next occurrence of the byte (or to the end).
  void SkipPast(unsigned char b) {
    const void* hit = std::memchr(p_, b, static_cast<std::size_t>(end_ - p_));
    p_ = hit ? static_cast<const unsigned char*>(hit) + 1 : end_;
  }
  void SkipDeclaration();
  void SkipElement();
  void ReadText(WideString& target, unsigned char terminator);
  void ReadReference(WideString& target, unsigned char terminator);
  void ReadUtf8(WideString& target, unsigned char terminator);
  bool KeepsSpaces(const TXML& element) const;
  static void TrimSpaces(WideString& text);

  const unsigned char* p_;
  const unsigned char* end_;
  TXmlAttributePools* pools_;
  std::int32_t base_;
  bool odfSpaceRules_;
  bool textNodes_;
};

// After "<!" or "<?": to the ">" that closes it, nested "<" and ">" counted so that an internal
// subset is skipped whole.
void TXmlParser::SkipDeclaration() {
  int level = 1;
  while (p_ < end_) {
    unsigned char b = *p_++;
    if (b == '<') {
      ++level;
    } else if (b == '>') {
      if (--level == 0) return;
    }
  }
}

// An element too deep to keep: p_ is just past its name; skips its tag and content up to the
// matching end tag without building anything.
void TXmlParser::SkipElement() {
  int level = 0;
  for (;;) {
    // Inside a tag: to its ">"; a "/" outside a quoted value makes it an empty element.
    bool empty = false;
    while (p_ < end_ && *p_ != '>') {
      if (*p_ == '"') {
        ++p_;
        SkipPast('"');
        continue;
      }
      if (*p_ == '/') empty = true;
      ++p_;
    }
    if (p_ < end_) ++p_;
    if (!empty) ++level;
    // Content: to the next tag that opens or closes an element.
    for (;;) {
      if (level == 0 || p_ >= end_) return;
      SkipPast('<');
      if (p_ >= end_) return;
      if (*p_ == '/') {
        SkipPast('>');
        --level;
        continue;
      }
      if (end_ - p_ >= 3 && std::memcmp(p_, "!--", 3) == 0) {
        p_ += 3;
        while (p_ < end_ && !(end_ - p_ >= 3 && std::memcmp(p_, "-->", 3) == 0)) ++p_;
        p_ = end_ - p_ >= 3 ? p_ + 3 : end_;
        continue;
      }
      if (*p_ == '!' || *p_ == '?') {
        SkipDeclaration();
        continue;
      }
      break;  // a start tag
    }
  }
}

void TXmlParser::ReadReference(WideString& target, unsigned char terminator) {
  ++p_;  // the ampersand
  const unsigned char* start = p_;
  while (p_ < end_ && *p_ != ';' && *p_ != terminator) ++p_;
  std::string_view ref(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
  if (p_ < end_ && *p_ == ';') ++p_;
  if (ref == "lt") {
    target.push_back('<');
  } else if (ref == "gt") {
    target.push_back('>');
  } else if (ref == "amp") {
    target.push_back('&');
  } else if (ref == "apos") {
    target.push_back('\'');
  } else if (ref == "quot") {
    target.push_back('"');
  } else if (ref.size() >= 2 && ref[0] == '#') {
    std::uint32_t value = 0;
    bool any = false;
    if (ref[1] == 'x' || ref[1] == 'X') {
      for (std::size_t i = 2; i < ref.size(); ++i) {
        char c = ref[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return;
        value = std::min<std::uint32_t>(value * 16 + static_cast<std::uint32_t>(d), 0x7FFFFFFF);
        any = true;
      }
    } else {
      for (std::size_t i = 1; i < ref.size(); ++i) {
        char c = ref[i];
        if (c < '0' || c > '9') return;
        value = std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(c - '0'), 0x7FFFFFFF);
        any = true;
      }
    }
    if (!any || value < 32 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return;
    if (value >= 0x10000) {
      value -= 0x10000;
      target.push_back(static_cast<WideChar>(0xD800 + (value >> 10)));
      target.push_back(static_cast<WideChar>(0xDC00 + (value & 0x3FF)));
    } else {
      target.push_back(static_cast<WideChar>(value));
    }
  }
  // Unknown names and other entities give nothing: no entity is ever expanded.
}

// One UTF-8 sequence at p_ (a byte of 0x80 or above). A broken sequence gives U+FFFD and the
// byte that broke it is read again as usual.
void TXmlParser::ReadUtf8(WideString& target, unsigned char /*terminator*/) {
  // The terminator is ASCII, so it always breaks a sequence and is read again.
  const TUtf8Sequence seq = DecodeUtf8Sequence(p_, end_, true);
  p_ += seq.Length;
  std::uint32_t c = seq.Code;
  if (c >= 0x10000) {
    c -= 0x10000;
    target.push_back(static_cast<WideChar>(0xD800 + (c >> 10)));
    target.push_back(static_cast<WideChar>(0xDC00 + (c & 0x3FF)));
  } else {
    target.push_back(static_cast<WideChar>(c));
  }
}

// Appends the text up to the terminator (or the end) to target; control bytes (zero included)
// are dropped.
void TXmlParser::ReadText(WideString& target, unsigned char terminator) {
  while (p_ < end_) {
    unsigned char b = *p_;
    if (b == terminator) return;
    if (b >= 0x80) {
      ReadUtf8(target, terminator);
    } else if (b == '&') {
      ReadReference(target, terminator);
    } else if (b < 0x20) {
      ++p_;
    } else {
      // A run of plain ASCII in one step.
      const bool* plain = terminator == '<' ? PlainBytes.Text : terminator == '"' ? PlainBytes.Value : nullptr;
      const unsigned char* q = p_;
      if (plain != nullptr) {
        while (q < end_ && plain[*q]) ++q;
      } else {
        while (q < end_ && *q >= 0x20 && *q < 0x80 && *q != '&' && *q != terminator) ++q;
      }
      const std::size_t at = target.size();
      target.resize(at + static_cast<std::size_t>(q - p_));
      WideChar* out = target.data() + at;
      for (const unsigned char* r = p_; r < q; ++r) *out++ = *r;
      p_ = q;
    }
  }
}

bool TXmlParser::KeepsSpaces(const TXML& element) const {
  if (!odfSpaceRules_) return element.PreserveSpace;
  const AnsiString& n = element.Name;
  if (n == "text:p" || n == "text:h" || n == "text:a" || n == "text:span" || n == "text:bookmark")
    return true;
  if (n.size() > 13 && (n.compare(0, 15, "text:bookmark-e") == 0 || n.compare(0, 15, "text:bookmark-s") == 0))
    return true;
  if (n.size() >= 14 && n.compare(0, 13, "text:ref-poin") == 0) return true;
  if (n.size() == 11 && (n.compare(0, 4, "numb") == 0 || n.compare(4, 4, "er:t") == 0)) return true;
  return false;
}

void TXmlParser::TrimSpaces(WideString& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == u' ') ++b;
  while (e > b && text[e - 1] == u' ') --e;
  if (b == 0 && e == text.size()) return;
  text = text.substr(b, e - b);
}

std::unique_ptr<TXML> TXmlParser::ParseElement(TXML* parent, int depth) {
  for (;;) {
    SkipPast('<');
    if (p_ >= end_) return nullptr;
    const unsigned char* nameStart = p_;
    while (p_ < end_ && !PlainBytes.ElementNameEnd[*p_]) ++p_;
    const std::size_t nameLength = static_cast<std::size_t>(p_ - nameStart);
    std::string_view name(reinterpret_cast<const char*>(nameStart), nameLength);

    if (name.empty() || name[0] == '!' || name[0] == '?') {
      if (name.compare(0, 3, "!--") == 0) {
        // A comment: to "-->". Only "<!--" followed by white space can hold a private value.
        p_ = nameStart + 3;
        const unsigned char* textStart = p_;
        while (p_ < end_ && !(end_ - p_ >= 3 && std::memcmp(p_, "-->", 3) == 0)) ++p_;
        AnsiString text(reinterpret_cast<const char*>(textStart), static_cast<std::size_t>(p_ - textStart));
        const bool closed = end_ - p_ >= 3;
        p_ = closed ? p_ + 3 : end_;
        if (closed && parent && name.size() == 3 && text.size() >= 5 && text.compare(1, 4, "qzw:") == 0) {
          text = text.substr(1, text.size() - 2);
          std::size_t eq = text.find('=');
          // The name must be one that can be written back as an element name.
          if (eq != AnsiString::npos &&
              text.find_first_of(" \t\r\n<>\"'&/!?") >= eq) {
            TXML* element = parent->AddChild(text.substr(0, eq));
            WideString value = AnsiToWide(text.substr(eq + 1));
            std::erase_if(value, [](WideChar c) { return c < 0x20; });  // as in any other text
            element->Text = std::move(value);
          }
        }
      } else {
        p_ = nameStart;
        SkipDeclaration();
      }
      if (parent) return nullptr;
      continue;  // at the top level: the next "<"
    }

    if (depth > XmlMaxDepth) {
      SkipElement();
      return nullptr;
    }

    auto element = std::make_unique<TXML>();
    element->Name.assign(name);
    element->PreserveSpace = parent ? parent->PreserveSpace : false;

    // Attributes.
    bool content = false;
    while (p_ < end_) {
      SkipSpace();
      if (p_ >= end_) break;
      if (*p_ == '/') {
        SkipPast('>');
        return element;
      }
      if (*p_ == '>') {
        ++p_;
        content = true;
        break;
      }
      const unsigned char* attrStart = p_;
      while (p_ < end_ && !PlainBytes.AttributeNameEnd[*p_]) ++p_;
      std::string_view attrName(reinterpret_cast<const char*>(attrStart), static_cast<std::size_t>(p_ - attrStart));
      while (p_ < end_ && (IsXmlSpace(*p_) || *p_ == '=')) ++p_;
      if (p_ >= end_ || *p_ != '"') continue;  // single-quoted and bare values are not read
      ++p_;
      WideString value;
      ReadText(value, '"');
      if (p_ < end_) ++p_;
      if (attrName.empty() || pools_ == nullptr) continue;
      if (!odfSpaceRules_ && attrName == "xml:space") element->PreserveSpace = value != u"default";
      AppendAttribute(*pools_, *element, attrName, std::move(value), base_);
    }
    if (!content) return element;

    // Content.
    const bool keep = KeepsSpaces(*element);
    while (p_ < end_) {
      if (*p_ == '<') {
        if (end_ - p_ >= 2 && p_[1] == '/') {
          SkipPast('>');
          return element;
        }
        auto child = ParseElement(element.get(), depth + 1);
        if (child) element->AdoptChild(std::move(child));
        continue;
      }
      if (textNodes_) {
        WideString segment;
        ReadText(segment, '<');
        if (!keep) TrimSpaces(segment);
        if (!segment.empty()) element->AddChild(XmlTextNodeName)->Text = std::move(segment);
      } else {
        ReadText(element->Text, '<');
        if (!keep) TrimSpaces(element->Text);
      }
    }
    return element;
  }
}

}  // namespace

std::unique_ptr<TXML> ParseXml(std::string_view data) {
  TXmlParser parser(data.data(), data.size(), XmlAttributePools, XmlOdfSpaceRules, XmlTextNodes);
  return parser.ParseElement(nullptr, 1);
}

// ---------------------------------------------------------------------------------------------
// Parsing ahead on helper threads.

namespace {

// Texts parsed ahead of the caller; each parsed piece is a tree of some ten times its text.
constexpr std::size_t ParseAheadTexts = 4;
constexpr std::size_t ParseAheadThreads = 3;

struct TParsed {
  std::unique_ptr<TXML> Tree;
  TXmlAttributePools Pools;  // the tree's attributes, numbered from 0
  std::int64_t Position = 0;
  std::exception_ptr Error;
};

}  // namespace

struct TXmlParseAhead::TState {
  TSource Source;
  bool Attributes = false;  // pools were in effect: attributes are read
  bool OdfSpaceRules = false;
  bool TextNodes = false;
  std::mutex Lock;
  std::condition_variable Changed;
  std::map<std::uint64_t, std::unique_ptr<TParsed>> Done;  // by number of text
  std::deque<std::unique_ptr<TParsed>> ToFree;
  std::unique_ptr<TParsed> Current;          // handed out last (its tree is the caller's)
  TXmlAttributePools* CurrentPools = nullptr;  // whose Piece it is
  std::uint64_t Taken = 0;     // texts taken from the source
  std::uint64_t Returned = 0;  // trees handed out by Next
  bool SourceEnded = false;
  bool Stopping = false;
  std::exception_ptr Failure;  // a helper could not go on
  std::vector<std::thread> Threads;

  // Takes the next text and parses it into its own pools; false at the end of the source.
  // Called with the lock held, which is let go for the parsing.
  bool ParseNext(std::unique_lock<std::mutex>& held, std::uint64_t& number, std::unique_ptr<TParsed>& result) {
    result = std::make_unique<TParsed>();
    std::string text;
    number = Taken++;
    try {
      if (!Source(text, result->Position)) {
        SourceEnded = true;
        --Taken;
        return false;
      }
    } catch (...) {
      SourceEnded = true;
      result->Error = std::current_exception();
      return true;
    }
    held.unlock();
    try {
      TXmlParser parser(text.data(), text.size(), Attributes ? &result->Pools : nullptr, OdfSpaceRules, TextNodes,
                        XmlPieceAttributeBase);
      result->Tree = parser.ParseElement(nullptr, 1);
    } catch (...) {
      result->Error = std::current_exception();
    }
    held.lock();
    return true;
  }

  void Work() {
    std::unique_lock<std::mutex> held(Lock);
    for (;;) {
      Changed.wait(held, [this] {
        return Stopping || !ToFree.empty() || (!SourceEnded && Taken - Returned < ParseAheadTexts);
      });
      if (!ToFree.empty()) {
        std::unique_ptr<TParsed> done = std::move(ToFree.front());
        ToFree.pop_front();
        held.unlock();
        done.reset();
        held.lock();
        continue;
      }
      if (Stopping) break;
      try {
        std::uint64_t number = 0;
        std::unique_ptr<TParsed> result;
        if (ParseNext(held, number, result)) Done[number] = std::move(result);
      } catch (...) {
        if (!held.owns_lock()) held.lock();
        Failure = std::current_exception();
        SourceEnded = true;
      }
      Changed.notify_all();
    }
    held.unlock();
    ReleaseFreeElements();
  }
};

TXmlParseAhead::TXmlParseAhead(TSource source) : state_(std::make_unique<TState>()) {
  state_->Source = std::move(source);
  state_->Attributes = XmlAttributePools != nullptr;
  state_->OdfSpaceRules = XmlOdfSpaceRules;  // the switches in effect now hold for every text
  state_->TextNodes = XmlTextNodes;
  const unsigned cores = std::thread::hardware_concurrency();
  const std::size_t threads = cores <= 1 ? 0 : std::min<std::size_t>(ParseAheadThreads, cores - 1);
  try {
    for (std::size_t t = 0; t < threads; ++t) state_->Threads.emplace_back([state = state_.get()] { state->Work(); });
  } catch (const std::system_error&) {
    // Fewer helpers, or none: Next parses what is left to do.
  }
}

TXmlParseAhead::~TXmlParseAhead() {
  Free(nullptr);
  {
    std::lock_guard<std::mutex> held(state_->Lock);
    state_->Stopping = true;
  }
  state_->Changed.notify_all();
  for (std::thread& t : state_->Threads) t.join();
}

bool TXmlParseAhead::Next(std::unique_ptr<TXML>& tree, std::int64_t& position) {
  Free(std::move(tree));
  TState& s = *state_;
  std::unique_ptr<TParsed> parsed;
  {
    std::unique_lock<std::mutex> held(s.Lock);
    const std::uint64_t wanted = s.Returned;
    // While the tree wanted is not ready, the next text no helper has taken yet is parsed
    // here (all of them when there are no helpers, or none gets the processor), up to twice
    // as far ahead as the helpers go.
    while (s.Done.count(wanted) == 0 && !(s.SourceEnded && s.Taken == wanted) && !s.Failure) {
      std::uint64_t number = 0;
      if (!s.SourceEnded && s.Taken - s.Returned < 2 * ParseAheadTexts) {
        if (s.ParseNext(held, number, parsed)) s.Done[number] = std::move(parsed);
        continue;
      }
      s.Changed.wait(held);
    }
    const auto found = s.Done.find(wanted);
    if (found == s.Done.end()) {
      if (s.Failure) std::rethrow_exception(s.Failure);
      return false;
    }
    parsed = std::move(found->second);
    s.Done.erase(found);
    ++s.Returned;
  }
  s.Changed.notify_all();
  if (parsed->Error) std::rethrow_exception(parsed->Error);
  position = parsed->Position;
  tree = std::move(parsed->Tree);
  s.Current = std::move(parsed);
  s.CurrentPools = XmlAttributePools;
  if (s.CurrentPools != nullptr) s.CurrentPools->Piece = &s.Current->Pools;
  return true;
}

void TXmlParseAhead::Free(std::unique_ptr<TXML> tree) {
  TState& s = *state_;
  if (s.CurrentPools != nullptr && s.CurrentPools->Piece == &s.Current->Pools) s.CurrentPools->Piece = nullptr;
  s.CurrentPools = nullptr;
  if (!s.Current) return;
  s.Current->Tree = std::move(tree);
  if (s.Threads.empty()) return s.Current.reset();
  std::unique_ptr<TParsed> oldest;
  {
    std::lock_guard<std::mutex> held(s.Lock);
    s.ToFree.push_back(std::move(s.Current));
    // Helpers that get no processor leave the freeing here.
    if (s.ToFree.size() > 2) {
      oldest = std::move(s.ToFree.front());
      s.ToFree.pop_front();
    }
  }
  s.Changed.notify_all();
}

TXML* LoadXMLFile(const AnsiString& fileName, TXmlOwnerList* owner) {
  std::string data;
  int error = platform::ReadWholeFile(fileName, static_cast<std::size_t>(1) << 31, data);
  if (error == ENOENT || error == ENOTDIR) return XmlEmptyElement();
  if (error != 0)
    throw EXmlFileError("Cannot open file \"" + fileName + "\": " + platform::ErrorMessage(error));
  std::unique_ptr<TXML> root = ParseXml(data);
  if (!root) return XmlEmptyElement();
  root->FileName = fileName;
  TXML* result = root.get();
  if (owner) {
    owner->push_back(std::move(root));
  } else {
    root.release();  // the caller owns it
  }
  return result;
}

namespace {

std::size_t SkipPast(std::string_view t, std::size_t i, std::string_view what) {
  const std::size_t at = t.find(what, i);
  return at == std::string_view::npos ? t.size() : at + what.size();
}

// The bytes that end a run of a start tag's text: its end and the quotes of values.
struct TTagStops {
  bool Stop[256] = {};
  constexpr TTagStops() {
    for (const unsigned char b : {'>', '"', '\''}) Stop[b] = true;
  }
  constexpr bool operator[](unsigned char b) const { return Stop[b]; }
};
constexpr TTagStops TagStops{};

}  // namespace

std::size_t XmlItemEnd(std::string_view t, std::size_t i) {
  if (i >= t.size()) return t.size();
  if (t[i] != '<') {
    const std::size_t next = t.find('<', i);
    return next == std::string_view::npos ? t.size() : next;
  }
  int depth = 0;
  while (i < t.size()) {
    if (t[i] != '<') {
      i = t.find('<', i);
      if (i == std::string_view::npos) return t.size();
      continue;
    }
    const char next = i + 1 < t.size() ? t[i + 1] : '\0';
    if (next == '!' && t.compare(i, 4, "<!--") == 0) {
      i = SkipPast(t, i + 4, "-->");
    } else if (next == '!' && t.compare(i, 9, "<![CDATA[") == 0) {
      i = SkipPast(t, i + 9, "]]>");
    } else if (next == '?') {
      i = SkipPast(t, i + 2, "?>");
    } else if (next == '!') {
      i = SkipPast(t, i + 2, ">");
    } else if (next == '/') {
      i = SkipPast(t, i + 2, ">");
      --depth;
    } else {
      std::size_t k = i + 1;  // a start tag
      for (;;) {
        while (k < t.size() && !TagStops[static_cast<unsigned char>(t[k])]) ++k;
        if (k >= t.size()) return t.size();
        if (t[k] == '>') break;
        k = t.find(t[k], k + 1);  // the end of the quoted value
        if (k == std::string_view::npos) return t.size();
        ++k;
      }
      if (t[k - 1] != '/') ++depth;
      i = k + 1;
    }
    if (depth <= 0) return i;
  }
  return t.size();
}
