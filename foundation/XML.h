// TXML: the program's small XML element tree, its parser and its writer, for the office
// formats that are ZIP packages of XML parts (DOCX, OpenDocument text, EPUB).
//
// Attributes of all elements live in two program-wide pools (XmlAttributePools); an element
// holds the index range of its own. Lookups that find nothing return the shared empty element
// (XmlEmptyElement()), never null, so that lookups can be chained. The writer emits UTF-8
// without indentation. The parser never rejects input, expands no entities (only the five
// predefined ones and character references), skips DOCTYPE whole and caps the depth of
// nesting: elements deeper than XmlMaxDepth are skipped with their content.
//
// The pools and the switches are set up and restored by one TXmlScope around the work on one
// document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/WideStringList.h"
#include "platform/Core.h"

// Elements nested deeper than this (the root is at depth 1) are skipped with their content.
inline constexpr int XmlMaxDepth = 512;

// The name of the text nodes that the parser makes while XmlTextNodes is on.
inline constexpr const char* XmlTextNodeName = "content:qzw";

// Attribute numbers from this one on are those of the piece being read (TXmlParseAhead), in
// the pools' Piece.
inline constexpr std::int32_t XmlPieceAttributeBase = 1 << 30;

struct TXmlAttributePools {
  std::vector<AnsiString> Names;
  TWideStringList Values;  // always as long as Names
  // The attributes of the tree TXmlParseAhead handed out last, numbered from 0 here and from
  // XmlPieceAttributeBase in the tree; null when none is being read.
  const TXmlAttributePools* Piece = nullptr;

  // Drops the attributes from index count on: those of trees already freed, when no tree that
  // is still in use received attributes after them.
  void Truncate(std::size_t count);
};

// The pools in effect; null outside a TXmlScope (adding an attribute then fails with
// std::logic_error, and elements read no attributes).
extern TXmlAttributePools* XmlAttributePools;

// Parser: the OpenDocument whitespace rules (below), and text segments as child elements named
// XmlTextNodeName in document order. Writer: xml:space="preserve" on elements whose text
// begins or ends with a space, and CR LF before each element and before each end tag of an
// element with children.
extern bool XmlOdfSpaceRules;
extern bool XmlTextNodes;
extern bool XmlMarkPreservedSpace;
extern bool XmlWriteLineBreaks;

struct TXmlSwitches {
  bool OdfSpaceRules = false;
  bool TextNodes = false;
  bool MarkPreservedSpace = false;
  bool WriteLineBreaks = false;
};

// Fresh, empty pools and the given switches for the scope's life; the pools and switches in
// effect before are restored when it ends. Switches may be changed inside the scope.
class TXmlScope {
 public:
  explicit TXmlScope(const TXmlSwitches& switches = {});
  ~TXmlScope();
  TXmlScope(const TXmlScope&) = delete;
  TXmlScope& operator=(const TXmlScope&) = delete;

  TXmlAttributePools& Pools() { return pools_; }

 private:
  TXmlAttributePools pools_;
  TXmlAttributePools* previousPools_;
  TXmlSwitches previous_;
};

class TXML {
 public:
  TXML() = default;
  explicit TXML(AnsiString name) : Name(std::move(name)) {}
  ~TXML();
  TXML(const TXML&) = delete;
  TXML& operator=(const TXML&) = delete;

  // Elements are made and freed by the hundred thousand for a large part: freed ones are kept
  // on a short list of this thread for the next (emptied when the outermost TXmlScope ends).
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;

  AnsiString Name;   // with its prefix as written ("w:p")
  WideString Text;   // the character data, all segments joined (unless text nodes are in use)
  std::int32_t FirstAttribute = -1;
  std::int32_t LastAttribute = -1;
  bool PreserveSpace = false;
  AnsiString FileName;  // root elements: the file read from or to be written to
  bool IsComment = false;  // written as "<!-- Name=Text -->"

  // The child elements in document order; the element owns them.
  int Count() const { return static_cast<int>(items_.size()); }
  TXML* Item(int index) const { return items_[static_cast<std::size_t>(index)].get(); }
  const std::vector<std::unique_ptr<TXML>>& Items() const { return items_; }

  // A second tree attached to this element (the relationships of a package part); null when
  // none. XmlEmptyElement's is itself.
  TXML* Relationships() const { return relationships_; }
  void SetRelationships(std::unique_ptr<TXML> tree);

  bool IsEmptyElement() const;

  // The first child of exactly that name, else XmlEmptyElement.
  TXML* FindChild(std::string_view name) const;
  // The first child of that name with an attribute of that name and exactly that value.
  TXML* FindChildByAttribute(std::string_view name, std::string_view attribute,
                             const WideString& value) const;
  // True and the value of the first attribute of exactly that name; false, value unchanged.
  bool GetAttribute(std::string_view name, WideString& value) const;
  // The value of the first attribute of exactly that name in the pools, else null.
  const WideString* FindAttribute(std::string_view name) const;
  // The same for "w:" + name, in the system code page; value cleared when missing.
  bool GetWordAttribute(std::string_view name, AnsiString& value) const;

  // A new child without attributes appended to the children. On XmlEmptyElement nothing is
  // added and XmlEmptyElement is returned.
  TXML* AddChild(const AnsiString& name);
  TXML* AddWordChild(const AnsiString& name) { return AddChild("w:" + name); }
  // Takes an element made elsewhere (the parser) as the last child; returns it.
  TXML* AdoptChild(std::unique_ptr<TXML> child);

  // Appends (name, value) to the pools and makes it the element's last attribute. All
  // attributes of one element must be added before another element receives one.
  void AddAttribute(const AnsiString& name, const AnsiString& value);  // value in DefaultCodePage
  void AddAttributeW(AnsiString name, WideString value);
  void AddWordAttribute(const AnsiString& name, const AnsiString& value) {
    AddAttribute("w:" + name, value);
  }

  // Header bytes as given, then the tree, as the new content of FileName (folders of its path
  // created first). Raises EXmlFileError when the file cannot be written.
  void SaveToFile(const AnsiString& header) const;
  // The tree as UTF-8 markup appended to out.
  void WriteElement(AnsiString& out) const;

 private:
  std::vector<std::unique_ptr<TXML>> items_;
  TXML* relationships_ = nullptr;
  std::unique_ptr<TXML> ownedRelationships_;
  friend TXML* XmlEmptyElement();
};

// The shared empty element: no name, text, children or attributes. Never change it.
TXML* XmlEmptyElement();

class EXmlFileError : public std::exception {
 public:
  explicit EXmlFileError(AnsiString message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  AnsiString message_;
};

using TXmlOwnerList = std::vector<std::unique_ptr<TXML>>;

// Parses the first element of the bytes; null when they hold none.
std::unique_ptr<TXML> ParseXml(std::string_view data);

// The end of the item at offset at of an XML text, for reading a large part a piece at a time:
// an element with all it holds, a comment, a CDATA section, a processing instruction or a
// declaration, or a run of text; a stray end tag is one item too. Quoted attribute values may
// hold ">". The text's size when the item does not end in it.
std::size_t XmlItemEnd(std::string_view text, std::size_t at);

// Parses a series of texts on helper threads while the caller works on the trees made before
// (a large part read a piece at a time). The source hands out the texts in order (called on
// one thread at a time, never at once on two), each with a position of the caller's choosing;
// Next returns the trees in the same order. A tree's attributes stay in pools of its own,
// which are the Piece of the pools in effect from Next to Free (or the next Next): they never
// enter the shared pools. A few texts are parsed ahead and no more; without helper threads
// the texts are parsed by Next itself.
class TXmlParseAhead {
 public:
  using TSource = std::function<bool(std::string& text, std::int64_t& position)>;  // false: no more

  explicit TXmlParseAhead(TSource source);
  ~TXmlParseAhead();
  TXmlParseAhead(const TXmlParseAhead&) = delete;
  TXmlParseAhead& operator=(const TXmlParseAhead&) = delete;

  // The tree of the next text (null when it held no element) and the text's position; false
  // after the last. The tree handed out before is freed. What the source or the parser threw
  // is thrown here.
  bool Next(std::unique_ptr<TXML>& tree, std::int64_t& position);
  // The tree handed out last, done with: freed with its attributes by a helper thread.
  void Free(std::unique_ptr<TXML> tree);

  struct TState;

 private:
  std::unique_ptr<TState> state_;
};

// The root element of the file, its FileName set, added to owner (when given, which then owns
// it; otherwise the caller does). XmlEmptyElement when the file does not exist or holds no
// element. A file that exists but cannot be read raises EXmlFileError.
TXML* LoadXMLFile(const AnsiString& fileName, TXmlOwnerList* owner);

// Appends the text to out escaped for element content (attribute false) or for a
// double-quoted attribute value (attribute true), in UTF-8.
void XmlWriteEscaped(const WideString& text, bool attribute, AnsiString& out);
