/*
 * Reads a WordprocessingML package that is already unzipped into the document model. The
 * content-type list leads to the main part; settings, properties, numbering and styles are read
 * before the body, because paragraphs and runs look up the list handles, style indexes and theme
 * fonts those steps leave behind. The body walk then appends bytes and tags to the current
 * paragraph, with the walker holding the formats, open fields and last paragraph. Notes, headers
 * and footers are walked in the middle of it with a walker of their own, but share the document,
 * the open extents and the load's limits. A missing main part or an exception ends the load with
 * an error message and false.
 */
#include "formats/DocxReader.h"

#include <algorithm>
#include <array>
#include <cstring>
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
#include "foundation/Zip.h"
#include "platform/CodePage.h"

namespace {

// Fields nested deeper than this are counted but get no level. The seventeenth "begin" raises the
// depth to 17 without a push, and its "end" lowers it to 16 and returns without a pop, so the
// outer sixteen stay paired with their own ends.
constexpr int MaxFieldLevels = 16;
// More list instances than this in one package refer to nothing (each copies nine levels).
constexpr std::size_t MaxDocxLists = 16384;
// A tab kind used only while formats are merged. It marks a stop that the format removes, and has
// to stay in the tab table until the inherited stops have been merged in; RemoveClearedTabs drops
// it afterwards.
constexpr int TabClear = 5;
// The main part's body is parsed in pieces of whole items of about this many bytes.
constexpr std::size_t BodyPieceSize = 256u << 10;

// The budget of a load: bytes taken out of the package and elements walked.
struct TBudget {
  // Grows with the unpacked size of parts, relationship parts and pictures, and is compared with
  // byteLimit_ before each extraction.
  std::int64_t Bytes = 0;
  // Counts the elements of parsed parts. For a body kept as text it adds the number of "<" bytes
  // instead, which counts start and end tags alike and so comes out higher than the number of
  // elements.
  std::int64_t Elements = 0;
};

// Thrown when a part is too large for what is left of the byte limit or when the walk visits too
// many elements. It derives from std::runtime_error, so the handler in ReadDocxPackage turns it
// into a failed load.
class EDocxRead : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text in UTF-8; ASCII, the bulk of attribute values, as it is.
AnsiString Utf8Of(const WideString& text) {
  // The result is sized for one byte per character, which holds only for ASCII. The first
  // character from 0x80 up abandons it and converts the whole text anew.
  AnsiString out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0x80) return WideToUtf8(text);
    out[i] = static_cast<char>(text[i]);
  }
  return out;
}
// A missing attribute and an empty one both give an empty string. Callers for which the two differ
// ask HasAttr first.
AnsiString Utf8Attr(const TXML* e, std::string_view name) {
  const WideString* value = e->FindAttribute(name);
  return value == nullptr ? AnsiString() : Utf8Of(*value);
}
bool HasAttr(const TXML* e, std::string_view name) { return e->FindAttribute(name) != nullptr; }
// A value of the model's text (style and bookmark names, instructions).
AnsiString TextAttr(const TXML* e, std::string_view name) {
  const WideString* value = e->FindAttribute(name);
  return value == nullptr ? AnsiString() : WideToAnsi(*value);
}
// A style's name; one whose characters the model's code page lacks is made unique in the
// list, so that styles of names that came to be equal question marks stay apart.
AnsiString StyleName(const TXML* name, const TStyleList& list) {
  const WideString* value = name->FindAttribute("w:val");
  if (value == nullptr) return AnsiString();
  AnsiString result;
  bool lost = false;
  // The lost flag is set when characters had no counterpart in the code page, and only then is the
  // name made unique. If the conversion fails as a whole, WideToAnsi supplies the name and no
  // uniqueness is sought.
  if (!platform::WideToMultiByte(DefaultCodePage, *value, result, &lost)) return WideToAnsi(*value);
  return lost ? list.UniqueName(result) : result;
}
AnsiString Val(const TXML* e) { return Utf8Attr(e, "w:val"); }

// The element itself counts, so a leaf gives 1. The recursion goes as deep as the tree.
int CountElements(const TXML* e) {
  int n = 1;
  for (const auto& c : e->Items()) n += CountElements(c.get());
  return n;
}

// A property element without a value means "on", as in <w:b/>. Of the values given, only "on", "1"
// and "true" in exactly this spelling are on; "off", "0", an empty value and unknown words are
// off.
std::int32_t ToOnOff(const AnsiString& v, bool present) {
  if (!present) return 1;
  return v == "on" || v == "1" || v == "true" ? 1 : 0;
}


// How often the byte occurs in the text (counted in blocks that the compiler can vectorise).
std::int64_t CountByte(std::string_view text, char byte) {
  std::int64_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    // The block counter has eight bits, so a block covers at most 255 bytes: even if all of them
    // match, the counter reaches 255 and does not wrap. A text of 600 bytes is counted as 255, 255
    // and 90.
    const std::size_t stop = std::min(text.size(), i + 255);
    std::uint8_t block = 0;
    for (; i < stop; ++i) block = static_cast<std::uint8_t>(block + (text[i] == byte));
    n += block;
  }
  return n;
}

// The state of one load; Run is meant to be called once on a fresh object. The parsed parts belong
// to owned_ and live as long as the reader, which is why plain TXML pointers to them can be kept
// in the maps and members.
class TDocxReader {
 public:
  // The limit on unpacked bytes is 64 MiB plus a hundred times the package size, but no more than
  // ZipMaxExtractSize. A package of 1 MiB may thus unpack to 164 MiB if that constant allows it. A
  // negative size counts as 0.
  TDocxReader(TDocLoadContext& context, const TUnpackedZip& zip, std::int64_t packageSize)
      : ctx_(context), doc_(context.Doc), zip_(zip) {
    // Parts may unpack to far more than the package; a part of a gigabyte from a megabyte of
    // ZIP is refused rather than parsed.
    byteLimit_ = std::min<std::int64_t>(ZipMaxExtractSize, 64LL * 1024 * 1024 + 100 * std::max<std::int64_t>(packageSize, 0));
  }

  // The order of the steps matters. Settings give the note options and theme fonts, numbering
  // gives the list handles that w:numPr in styles asks for, and styles give the effective formats
  // that paragraphs are completed from. False means that there is no content-type list or no main
  // part.
  bool Run() {
    types_ = LoadEntry("[Content_Types].xml");
    if (types_->Count() == 0) return false;
    // The main part is loaded with its body cut out. The tree still holds an empty w:body element,
    // so a document that was found has a child and passes the Count test; if none is found, the
    // template type is tried.
    main_ = FindPart(DocxMainType, DocxTypePrefix, true);
    if (main_->Count() == 0) main_ = FindPart(DocxTemplateType, DocxTypePrefix, true);
    if (main_->Count() == 0) return false;
    // Every element a story walk may visit again (headers of many sections, notes named
    // many times) counts against this.
    elementLimit_ = 4 * budget_.Elements + 200000;
    // The note parts are loaded after elementLimit_ is set, so their size does not raise it. A
    // count of 1000 elements up to here allows 204000 visits, and the elements of notes and
    // headers come out of the same allowance.
    footnotes_ = FindPart(DocxFootnotesType);
    endnotes_ = FindPart(DocxEndnotesType);
    current_ = main_;
    ctx_.ParagraphListsResolved = true;
    ReadSettings();
    ReadProperties();
    ReadNumbering();
    ReadStyles();
    ReadBody();
    // The styles' own formats lose their cleared stops last. The effective formats the paragraphs
    // merge with are separate copies made in ReadStyles, and those still carry the marks.
    if (doc_.Styles != nullptr)
      for (int i = 0; i < doc_.Styles->Count(); ++i) RemoveClearedTabs((*doc_.Styles)[i].ParFormat);
    return true;
  }

 private:
  // ---- parts ----------------------------------------------------------------------------

  // splitBody: the main part, whose body is kept as text and parsed piece by piece as it is
  // read (ReadBody), so that a large document never stands as one tree.
  TXML* LoadEntry(const AnsiString& name, bool splitBody = false) {
    // Loads a part once and remembers the answer under its name. A part that is missing or does
    // not parse is remembered as the empty element too, so asking again neither unpacks nor parses
    // anything. Callers therefore get a valid pointer and test for emptiness, not for null.
    if (name.empty()) return XmlEmptyElement();
    if (auto found = loaded_.find(name); found != loaded_.end()) return found->second;
    TXML* result = XmlEmptyElement();
    std::vector<std::uint8_t> bytes;
    const std::int64_t left = byteLimit_ - budget_.Bytes;
    // The extraction may take at most what is left of the byte limit. When it fails although the
    // entry exists, the branch below throws, while a name that is not in the package simply gives
    // the empty element.
    if (left > 0 && zip_.ExtractToMemory(zip_.DestinationFolder() + name, bytes, left)) {
      budget_.Bytes += static_cast<std::int64_t>(bytes.size());
      const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      std::unique_ptr<TXML> root;
      std::size_t from = 0, to = 0;
      if (splitBody && FindBodyContent(all, from, to)) {
        // The text before and after the body's content is joined, so that the parser sees a
        // well-formed part with an empty body. The content itself is parsed later by ReadBody.
        root = ParseXml(std::string(all.substr(0, from)) + std::string(all.substr(to)));
        budget_.Elements += CountByte(all.substr(from, to - from), '<');
        // The bounds are offsets, not pointers, into the buffer that moves to mainBytes_ below.
        // ReadBody cuts the body out of that buffer with them.
        bodyFrom_ = from;
        bodyTo_ = to;
        mainBytes_ = std::move(bytes);
      } else {
        root = ParseXml(all);
      }
      // Once the tree stands, the text is given back at once and does not wait for the function's
      // end. In the split case the buffer has already moved to mainBytes_ and there is nothing
      // left to free here.
      bytes.clear();
      bytes.shrink_to_fit();
      if (root) {
        root->FileName = name;
        budget_.Elements += CountElements(root.get());
        result = root.get();
        owned_.push_back(std::move(root));
      }
    } else if (left <= 0 || zip_.Find(zip_.DestinationFolder() + name) != nullptr) {
      // An entry too large for what is left is a damaged package, not a missing part.
      if (zip_.Find(zip_.DestinationFolder() + name) != nullptr) throw EDocxRead("part too large");
    }
    loaded_[name] = result;
    return result;
  }

  // Where the content of the main part's body lies: after the body's start tag, before its
  // end tag.
  static bool FindBodyContent(std::string_view all, std::size_t& from, std::size_t& to) {
    // In "<w:body><w:p/></w:body>" the start tag closes at 7, so from is 8 and to is 14. A body
    // written as <w:body/>, or one without an end tag, gives false; the part is then parsed whole
    // and ReadBody walks the children in the tree.
    const std::size_t start = all.find("<w:body");
    if (start == std::string_view::npos) return false;
    const std::size_t close = all.find('>', start);
    if (close == std::string_view::npos || all[close - 1] == '/') return false;
    const std::size_t end = all.rfind("</w:body>");
    if (end == std::string_view::npos || end < close + 1) return false;
    from = close + 1;
    to = end;
    return true;
  }


  // The part with its relationships.
  TXML* LoadPart(const AnsiString& name, bool splitBody = false) {
    // The relationships of "word/document.xml" are looked for in "word/_rels/document.xml.rels". A
    // part that already has its relationships, or was not found, is returned as it is.
    TXML* part = LoadEntry(name, splitBody);
    if (part->IsEmptyElement() || part->Relationships() != nullptr) return part;
    const std::size_t slash = name.rfind('/');
    const AnsiString folder = slash == AnsiString::npos ? AnsiString() : name.substr(0, slash + 1);
    const AnsiString file = slash == AnsiString::npos ? name : name.substr(slash + 1);
    const AnsiString relsName = folder + "_rels/" + file + ".rels";
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<TXML> rels;
    const std::int64_t left = byteLimit_ - budget_.Bytes;
    if (left > 0 && zip_.ExtractToMemory(zip_.DestinationFolder() + relsName, bytes, left)) {
      budget_.Bytes += static_cast<std::int64_t>(bytes.size());
      rels = ParseXml(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A part without a relationship entry gets an empty tree instead of none. The test above then
    // sees that the part is done, and lookups by id in it find nothing.
    part->SetRelationships(rels ? std::move(rels) : std::make_unique<TXML>());
    return part;
  }

  // Takes the first Override entry whose content type is exactly prefix plus suffix. The core
  // properties type is a complete type already, so its caller passes an empty prefix. Part names
  // are resolved from the package root, and a refused name ends as the empty element.
  TXML* FindPart(const char* suffix, const char* prefix = DocxTypePrefix, bool splitBody = false) {
    const WideString type = Utf8ToWide(AnsiString(prefix) + suffix);
    for (const auto& item : types_->Items()) {
      if (item->Name != "Override") continue;
      WideString value;
      if (!item->GetAttribute("ContentType", value) || value != type) continue;
      return LoadPart(ResolveDocxPartName(AnsiString(), Utf8Attr(item.get(), "PartName")), splitBody);
    }
    return XmlEmptyElement();
  }

  // The first relationship of the current part with that id, found through an index of the
  // part's relationships made on first use (a document may hold thousands of hyperlinks).
  const TXML* Relationship(const AnsiString& id) {
    // Ids are unique only within one part, so the lookup depends on current_: "rId1" of a header
    // is another target than "rId1" of the main part. Of two relationships with the same id,
    // try_emplace keeps the first.
    const TXML* rels = current_->Relationships();
    if (rels == nullptr || id.empty()) return XmlEmptyElement();
    auto [entry, made] = relationshipIndex_.try_emplace(rels);
    if (made)
      for (const auto& child : rels->Items())
        if (child->Name == "Relationship")
          if (const WideString* value = child->FindAttribute("Id")) entry->second.try_emplace(*value, child.get());
    const auto found = entry->second.find(Utf8ToWide(id));
    return found == entry->second.end() ? XmlEmptyElement() : found->second;
  }

  // The target is relative to the folder of the part that names it: "media/image1.png" in
  // "word/document.xml" becomes "word/media/image1.png". current_ must still be the part the
  // relationship came from.
  AnsiString RelatedName(const TXML* rel) const {
    return ResolveDocxPartName(DocxPartFolder(current_->FileName), Utf8Attr(rel, "Target"));
  }

  TXML* FindRelatedPart(const AnsiString& id) {
    const TXML* rel = Relationship(id);
    if (rel->IsEmptyElement() || Utf8Attr(rel, "TargetMode") == "External") return XmlEmptyElement();
    return LoadPart(RelatedName(rel));
  }

  // ---- on/off, numbers ------------------------------------------------------------------

  std::int32_t OnOff(const TXML* e) const {
    // While the run properties of a style are read, "on" is stored as 129 instead of 1. The mark
    // stays through the merging of styles; ComputeEffectiveFormats, ReadParagraph and
    // ApplyRunFormat turn it into 1 before it reaches the text.
    const std::int32_t value = OnOffPlain(e);
    return value == 1 && toggles_ ? 129 : value;
  }
  // The fallback serves both for a missing attribute and for one that is no number, since a
  // missing one arrives here as empty text.
  static std::int32_t IntAttr(const TXML* e, std::string_view name, std::int32_t fallback) {
    return DocxIntOr(Utf8Attr(e, name), fallback);
  }

  // ---- settings, theme and properties -----------------------------------------------------

  void ReadSettings() {
    // The note options start from the document's first section, if it has one, and are then
    // changed by the settings. They are kept in members because ReadDocxSection gives them to each
    // section it reads as its starting values.
    TSection* first = doc_.Sections.empty() ? nullptr : doc_.Sections[0].get();
    if (first != nullptr) {
      footnoteOptions_ = first->Footnotes;
      endnoteOptions_ = first->Endnotes;
    }
    TXML* settings = FindPart(DocxSettingsType);
    for (const auto& c : settings->Items()) {
      const TXML* e = c.get();
      switch (FindDocxElement(e->Name)) {
        case deAutoHyphenation: doc_.AutoHyphenate = static_cast<std::uint8_t>(OnOff(e)); break;
        // The distance is held between 15 and 31680 twips, so a file that says 0 gives 15 and not
        // a tab that never advances.
        case deDefaultTabStop: doc_.DefaultTab = std::clamp(IntAttr(e, "w:val", 720), 15, 31680); break;
        // The file says when capitals are not hyphenated and the model says when they are, so the
        // value is inverted.
        case deDoNotHyphenateCaps: doc_.HyphenateCaps = OnOff(e) != 0 ? 0 : 1; break;
        case deFootnotePr: ReadDocxNoteProperties(footnoteOptions_, e); break;
        case deEndnotePr: ReadDocxNoteProperties(endnoteOptions_, e); break;
        case deEvenAndOddHeaders:
          if (first != nullptr) first->PageSetup.FacingPages = static_cast<std::uint8_t>(OnOff(e));
          break;
        case deHyphenationZone: doc_.HyphenationZone = IntAttr(e, "w:val", 360); break;
        case deMirrorMargins:
          if (first != nullptr) first->PageSetup.MirrorMargins = static_cast<std::uint8_t>(OnOff(e));
          break;
        case deZoom: {
          const AnsiString v = Val(e);
          doc_.ZoomMode = static_cast<std::uint8_t>(v == "bestFit" ? 1 : v == "textFit" ? 2 : v == "fullPage" ? 3 : 0);
          if (HasAttr(e, "w:percent")) doc_.Zoom = std::clamp(IntAttr(e, "w:percent", 100), 10, 500);
          break;
        }
        default: break;
      }
    }
    TXML* theme = FindPart(DocxThemeType);
    const TXML* fonts = theme->FindChild("a:themeElements")->FindChild("a:fontScheme");
    // The theme names two Latin fonts that runs refer to by role only. They must be known before
    // styles and body are read, because ReadFonts replaces "minorHAnsi" and "majorHAnsi" by them.
    minorFont_ = TextAttr(fonts->FindChild("a:minorFont")->FindChild("a:latin"), "typeface");
    majorFont_ = TextAttr(fonts->FindChild("a:majorFont")->FindChild("a:latin"), "typeface");
  }

  // Changes only the options that have an element, so a section's properties lie over the
  // document's. An unknown number format gives 0 and an unknown restart rule 0, while an unknown
  // position leaves the one that was there.
  void ReadDocxNoteProperties(TNoteOptions& options, const TXML* e) {
    for (const auto& c : e->Items()) {
      const AnsiString v = Val(c.get());
      switch (FindDocxElement(c->Name)) {
        case deNumFmt:
          options.NumberFormat = v == "chicago" ? 9 : v == "lowerLetter" ? 4 : v == "lowerRoman" ? 2
                                 : v == "upperLetter" ? 3 : v == "upperRoman" ? 1 : 0;
          break;
        case deNumRestart: options.Restart = static_cast<std::uint8_t>(v == "eachPage" ? 2 : v == "eachSect" ? 1 : 0); break;
        case deNumStart: options.StartAt = DocxIntOr(v, 1); break;
        case dePos:
          if (v == "beneathText") options.Position = npBeneathText;
          else if (v == "docEnd") options.Position = npEndOfDocument;
          else if (v == "pageBottom") options.Position = npBottomOfPage;
          else if (v == "sectEnd") options.Position = npEndOfSection;
          break;
        default: break;
      }
    }
  }

  void ReadProperties() {
    TXML* core = FindPart(DocxCoreType, "");
    for (const auto& c : core->Items()) {
      const std::string& n = c->Name;
      TDocProps& p = doc_.Props;
      if (n == "dc:title") p.Title = c->Text;
      else if (n == "dc:subject") p.Subject = c->Text;
      else if (n == "dc:creator") p.Author = c->Text;
      else if (n == "cp:lastModifiedBy") p.Operator = c->Text;
      else if (n == "cp:keywords") p.Keywords = c->Text;
      else if (n == "dc:description") p.Comments = c->Text;
      else if (n == "dcterms:created" || n == "dcterms:modified" || n == "cp:lastPrinted") {
        double value = 0;
        // A date that does not parse leaves the property at the value it had.
        if (ParseDocxDate(WideToUtf8(c->Text), value))
          (n == "dcterms:created" ? p.Created : n == "dcterms:modified" ? p.Revised : p.Printed) = value;
      }
    }
    TXML* app = FindPart(DocxAppType);
    for (const auto& c : app->Items()) {
      // The caret position is kept in elements under the prefix qzw in the extended properties.
      // Text that is no number gives position 0.
      if (c->Name == "qzw:caretPosPar") ctx_.CaretPar = DocxIntOr(WideToUtf8(c->Text), 0);
      if (c->Name == "qzw:caretPosChar") ctx_.CaretChar = DocxIntOr(WideToUtf8(c->Text), 0);
    }
  }

  // ---- numbering --------------------------------------------------------------------------

  struct TAbstract {
    TOwnedPtr<TAutoList> List;
    // The id of a numbering style whose list stands in for this definition. It is empty for a
    // definition that brings its own levels.
    AnsiString StyleLink;
  };

  // Serves both a list definition and the overrides of a list instance. The levels found are
  // changed in place, and a level the parent does not mention keeps what it had.
  void ReadLevels(TAutoList& list, const TXML* parent) {
    for (const auto& c : parent->Items())
      if (FindDocxElement(c->Name) == deLvl) ReadLevel(list, c.get());
  }

  void ReadLevel(TAutoList& list, const TXML* e) {
    // The level number picks the slot, and one outside the range is moved to the nearest end, so a
    // damaged file cannot write past the array.
    const int index = std::clamp(IntAttr(e, "w:ilvl", 0), 0, ListLevelCount - 1);
    TListLevel& level = list.Levels[static_cast<std::size_t>(index)];
    for (const auto& c : e->Items()) {
      const AnsiString v = Val(c.get());
      switch (FindDocxElement(c->Name)) {
        case deStart: level.Start = DocxIntOr(v, 0); break;
        case deNumFmt: {
          static const std::pair<const char*, int> formats[] = {
              {"bullet", nfBullet},     {"cardinalText", nfCardinalText}, {"decimal", nfDecimal},
              {"decimalZero", nfDecimalZero}, {"lowerLetter", nfLowerLetter}, {"lowerRoman", nfLowerRoman},
              {"none", nfNone},         {"ordinal", nfOrdinal},           {"ordinalText", nfOrdinalText},
              {"upperLetter", nfUpperLetter}, {"upperRoman", nfUpperRoman}};
          // A format name that is not in the table leaves the level's number format unchanged.
          for (const auto& [name, code] : formats)
            if (v == name) level.NumberFormat = code;
          break;
        }
        case deLvlText: {
          WideString text, out;
          c->GetAttribute("w:val", text);
          // The placeholders "%1" to "%9" become single characters with the values 0 to 8, which
          // name the level whose number goes there. A level cannot refer to a deeper one: on index
          // 1 the text "%1.%3" becomes 0, ".", 1. A "%" without a digit from 1 to 9 after it stays
          // as text.
          for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
              out.push_back(static_cast<WideChar>(std::min(index, text[i + 1] - u'1')));
              ++i;
            } else {
              out.push_back(text[i]);
            }
          }
          level.Text = out;
          break;
        }
        case deLvlJc: level.Alignment = static_cast<std::uint8_t>(v == "center" ? 1 : v == "right" ? 2 : 0); break;
        case deSuff: level.Follow = static_cast<std::uint8_t>(v == "nothing" ? 2 : v == "space" ? 1 : 0); break;
        // Only the value "0" turns the restart off. Another value leaves the level restarting,
        // without the given level being kept.
        case deLvlRestart: level.NoRestart = v == "0" ? 1 : 0; break;
        case deIsLgl: level.Legal = static_cast<std::uint8_t>(OnOff(c.get())); break;
        case deLvlPicBulletId: {
          const TXML* bullet = numbering_->FindChildByAttribute("w:numPicBullet", "w:numPicBulletId", Utf8ToWide(v));
          TXML* saved = current_;
          // The bullet's image is named by a relationship of the numbering part, so that part has
          // to be current while the picture is read. Afterwards the lookups go on in the part that
          // was current before.
          current_ = numbering_;
          if (TDocObject* picture = ReadDocxVmlPicture(bullet->FindChild("w:pict"))) level.Picture = picture;
          current_ = saved;
          break;
        }
        case dePPr: ReadDocxParagraphProperties(level.ParFormat, c.get()); break;
        case deRPr: ReadDocxRunProperties(level.CharFormat, c.get()); break;
        default: break;
      }
    }
  }

  void ReadNumbering() {
    numbering_ = FindPart(DocxNumberingType);
    // Two passes: the list instances refer to the definitions by id, so the definitions have to be
    // collected first wherever they stand in the part. If two definitions share an id, the later
    // one is used.
    for (const auto& c : numbering_->Items()) {
      if (c->Name != "w:abstractNum") continue;
      TAbstract a;
      a.List = NewAutoList();
      a.List->ListId = IntAttr(c.get(), "w:abstractNumId", 0);
      a.List->Simple = Val(c->FindChild("w:multiLevelType")) == "singleLevel";
      ReadLevels(*a.List, c.get());
      const TXML* link = c->FindChild("w:numStyleLink");
      if (!link->IsEmptyElement()) a.StyleLink = Val(link);
      abstractById_[a.List->ListId] = abstracts_.size();
      abstracts_.push_back(std::move(a));
    }
    for (const auto& c : numbering_->Items()) {
      if (c->Name != "w:num") continue;
      if (listCount_ >= MaxDocxLists) break;
      TOwnedPtr<TAutoList> list = NewAutoList();
      // An instance whose definition is missing keeps the levels of a new list. It is still added,
      // so paragraphs naming it find a handle.
      const auto found = abstractById_.find(IntAttr(c->FindChild("w:abstractNumId"), "w:val", NotSet));
      AnsiString styleLink;
      if (found != abstractById_.end()) {
        list->Assign(*abstracts_[found->second].List);  // picture bullets are the document's, shared
        styleLink = abstracts_[found->second].StyleLink;
      }
      // The id is set after Assign, so the list ends up with the id of the instance whatever it
      // took over from the definition. The overrides also come after the copy and change only this
      // instance's levels, not the definition other instances copy from.
      list->ListId = IntAttr(c.get(), "w:numId", 0);
      for (const auto& o : c->Items())
        if (o->Name == "w:lvlOverride") ReadLevels(*list, o.get());
      // The id and the plain pointer are taken before the list is moved into the document. The
      // pointer serves ReadStyles, which fills lists with a style link once the numbering styles
      // are known.
      const std::int32_t id = list->ListId;
      TAutoList* raw = list.get();
      listHandles_[id] = AddList(doc_, std::move(list));
      ++listCount_;
      if (!styleLink.empty()) styleLinked_.push_back({raw, styleLink});
    }
  }

  // ---- styles -----------------------------------------------------------------------------

  struct TStyleIndex {
    std::unordered_map<AnsiString, std::int32_t> ById;
    // Gives -1 for an id that no style has. If several styles carry the same id, the index holds
    // the one read last.
    std::int32_t Find(const AnsiString& id) const {
      const auto found = ById.find(id);
      return found == ById.end() ? -1 : found->second;
    }
  };

  void ReadStyles() {
    TXML* styles = FindPart(DocxStylesType);
    // Sizes are in half points, as w:sz gives them, so 20 means ten points. It applies where
    // neither the run, its styles nor the document defaults name a size.
    ctx_.DefaultCharFormat.FontSize = 20;
    ClearCharFormat(defaultChar_);
    ClearParFormat(defaultPar_);
    if (doc_.Styles == nullptr) doc_.Styles = MakeOwned(new TStyleList(&doc_));
    TStyleList& parStyles = *doc_.Styles;
    if (!ctx_.CharStyles) ctx_.CharStyles = std::make_unique<TStyleList>(&doc_);
    // The numbering styles are needed only here, to follow the style links of lists at the end, so
    // they are not kept with the document.
    TStyleList numberingStyles(&doc_);
    TStyleIndex numberingIndex;
    // One entry for each paragraph style read, in the same order: links[k] belongs to style
    // firstRead + k. An entry must be added exactly when a style goes into parStyles, or the links
    // shift to the wrong styles.
    std::vector<std::pair<AnsiString, AnsiString>> links;  // based-on and next ids of paragraph styles
    const std::int32_t firstRead = parStyles.Count();        // the style links[0] belongs to
    for (const auto& c : styles->Items()) {
      const TXML* e = c.get();
      if (e->Name == "w:docDefaults") {
        ReadDocxParagraphProperties(defaultPar_, e->FindChild("w:pPrDefault")->FindChild("w:pPr"));
        ReadDocxRunProperties(defaultChar_, e->FindChild("w:rPrDefault")->FindChild("w:rPr"));
        doc_.DefaultLanguage = DocxIntOr(WideToUtf8(e->FindChild("qzw:defLang")->Text), 0);
        continue;
      }
      if (e->Name != "w:style") continue;
      const AnsiString type = Utf8Attr(e, "w:type");
      TStyleList* list = nullptr;
      TStyleIndex* index = nullptr;
      if (type == "character") {
        list = ctx_.CharStyles.get();
        index = &charIndex_;
      } else if (type == "numbering") {
        list = &numberingStyles;
        index = &numberingIndex;
      } else if (type == "paragraph" || type.empty()) {
        list = &parStyles;
        index = &parIndex_;
      } else {
        continue;
      }
      auto style = std::make_unique<TStyle>(list);
      style->ImportId = Utf8Attr(e, "w:styleId");
      style->Name = style->DisplayName = StyleName(e->FindChild("w:name"), *list);
      ClearCharFormat(style->CharFormat);
      ClearParFormat(style->ParFormat);
      ReadDocxParagraphProperties(style->ParFormat, e->FindChild("w:pPr"));
      // The flag is on only for the run properties. The document defaults above are read with it
      // off and store a plain 1.
      toggles_ = true;
      ReadDocxRunProperties(style->CharFormat, e->FindChild("w:rPr"));
      toggles_ = false;
      style->HotKey = DocxIntOr(WideToUtf8(e->FindChild("qzw:hotKey")->Text), 0);
      // The id is copied first because the style is moved into the list before its index is known.
      const AnsiString id = style->ImportId;
      if (list == &parStyles)
        links.emplace_back(Val(e->FindChild("w:basedOn")), Val(e->FindChild("w:next")));
      const std::int32_t at = list->Add(std::move(style));
      index->ById[id] = at;
    }
    // Paragraph formats read before the styles named styles by id: resolved now.
    // Styles the document held before (a package without a style part) keep their links.
    for (int i = parStyles.Count() - 1; i >= firstRead; --i) {
      TStyle& s = parStyles[i];
      const auto& link = links[static_cast<std::size_t>(i - firstRead)];
      // Links are resolved after the last style has been read, since a style may name one that
      // follows it. A style based on itself or on an unknown id has no base, and one without a
      // known next style is followed by itself.
      const std::int32_t base = parIndex_.Find(link.first);
      s.BasedOn = base == i ? -1 : base;
      const std::int32_t next = parIndex_.Find(link.second);
      s.NextStyle = next < 0 ? i : next;
      s.SourceNumber = i;
      s.ParFormat.ParStyle = i;
    }
    // A package that brings no paragraph styles, for a document that had none either, gets the
    // application's default styles. Paragraphs and the effective formats below then have a style 0
    // to refer to.
    if (parStyles.Count() == 0 && StyleManager() != nullptr) parStyles.Assign(StyleManager()->Default);
    ResolveStyleInheritance(parStyles);
    ComputeEffectiveFormats(parStyles);
    // A list with a style link takes its levels from the list the numbering style uses. This waits
    // until here because numbering is read before styles. An unknown style, or one that leads back
    // to the same list, changes nothing.
    for (const auto& [list, id] : styleLinked_) {
      const std::int32_t at = numberingIndex.Find(id);
      if (at < 0) continue;
      const TAutoList* source = ResolveList(doc_, numberingStyles[at].ParFormat.List);
      if (source != nullptr && source != list) list->Assign(*source);
    }
  }

  // Own settings completed along the based-on chain; a chain that loops stops at a style it
  // has already visited.
  void ComputeEffectiveFormats(const TStyleList& styles) {
    // For each style the formats of its bases are merged in from the nearest to the farthest, so
    // the nearest setting counts. seen holds the number of the style that visited an entry last
    // and needs no clearing between rounds. If 3 is based on 5 and 5 on 3, the round for 3 marks 3
    // and 5, meets 3 again and stops.
    effChar_.assign(static_cast<std::size_t>(styles.Count()), TCharFormat());
    effPar_.assign(static_cast<std::size_t>(styles.Count()), TParFormat());
    std::vector<std::int32_t> seen(static_cast<std::size_t>(styles.Count()), -1);
    for (int i = styles.Count() - 1; i >= 0; --i) {
      TCharFormat c = styles[i].CharFormat;
      TParFormat p = styles[i].ParFormat;
      seen[static_cast<std::size_t>(i)] = i;
      for (std::int32_t b = styles[i].BasedOn; styles.ValidIndex(b) && seen[static_cast<std::size_t>(b)] != i;
           b = styles[b].BasedOn) {
        seen[static_cast<std::size_t>(b)] = i;
        CompleteCharFormat(c, styles[b].CharFormat);
        CompleteParFormatMergingTabs(p, styles[b].ParFormat);
      }
      // The mark is turned into 1 only after the whole chain has been merged, so the merge still
      // sees which settings came from a style as "on".
      for (int f = 0; f < CharFormatFieldCount; ++f)
        if (c[f] == 129) c[f] = 1;
      effChar_[static_cast<std::size_t>(i)] = c;
      effPar_[static_cast<std::size_t>(i)] = p;
    }
  }

  // Builds a new table without the cleared stops instead of changing the one at hand, because
  // other formats may refer to that table by the same index. Must run after the last merge of
  // tabs, or the stops that were removed would come back from the style.
  static void RemoveClearedTabs(TParFormat& format) {
    TTabManager* manager = TabManager();
    if (manager == nullptr || format.TabTable == NotSet) return;
    const TTabTable* table = manager->Table(format.TabTable);
    if (table == nullptr) return;
    if (std::none_of(table->Tabs.begin(), table->Tabs.end(), [](TTabStop t) { return TabKind(t) == TabClear; })) return;
    TTabTable kept;
    for (TTabStop t : table->Tabs)
      if (TabKind(t) != TabClear) kept.AddTab(t);
    format.TabTable = manager->AddTable(kept);
  }

  // ---- property readers -------------------------------------------------------------------

  void ReadDocxParagraphProperties(TParFormat& f, const TXML* pPr) {
    // Sets only the fields for which the element has a usable value. The others keep what the
    // caller put there, normally NotSet, and are filled later from list level, style and defaults.
    for (const auto& c : pPr->Items()) {
      const TXML* e = c.get();
      switch (FindDocxElement(e->Name)) {
        case deInd: {
          std::int32_t v = 0;
          // The physical name is tried first and the reading-order name only if it gives no
          // number, so w:left wins over w:start.
          if (ParseDocxInt(Utf8Attr(e, "w:left"), v) || ParseDocxInt(Utf8Attr(e, "w:start"), v)) f.LeftIndent = v;
          if (ParseDocxInt(Utf8Attr(e, "w:right"), v) || ParseDocxInt(Utf8Attr(e, "w:end"), v)) f.RightIndent = v;
          if (ParseDocxInt(Utf8Attr(e, "w:firstLine"), v)) f.FirstIndent = v;
          // A hanging indent is a negative first-line indent: w:hanging="360" gives -360. It is
          // read after w:firstLine and so wins if both are present.
          if (ParseDocxInt(Utf8Attr(e, "w:hanging"), v)) f.FirstIndent = -v;
          break;
        }
        case deJc: {
          const AnsiString v = Val(e);
          if (v == "left") f.Alignment = 0;
          else if (v == "center") f.Alignment = 1;
          else if (v == "right") f.Alignment = 2;
          else if (v == "both") f.Alignment = 3;
          break;
        }
        case deKeepLines: f.KeepIntact = OnOffPlain(e); break;
        case deKeepNext: f.KeepNext = OnOffPlain(e); break;
        case deNumPr: {
          const TXML* num = e->FindChild("w:numId");
          if (!num->IsEmptyElement()) {
            // An unknown list id, and the id 0 when no list has it, gives 0 and not NotSet. The
            // field then counts as set, and the list of the paragraph's style is not merged into
            // it.
            const auto found = listHandles_.find(IntAttr(num, "w:val", NotSet));
            f.List = found == listHandles_.end() ? 0 : found->second;
          }
          const TXML* level = e->FindChild("w:ilvl");
          if (!level->IsEmptyElement()) f.ListLevel = std::clamp(IntAttr(level, "w:val", 0), 0, 8);
          break;
        }
        case deOutlineLvl: f.OutlineLevel = std::clamp(IntAttr(e, "w:val", 9), 0, 9); break;
        case dePStyle:
          // A style id that is not found gives style 0. During ReadNumbering the index is still
          // empty, so a style named by a list level also comes out as 0.
          f.ParStyle = std::max(0, parIndex_.Find(Val(e)));
          break;
        case dePageBreakBefore: f.PageBreakBefore = OnOffPlain(e); break;
        case deSpacing: {
          std::int32_t v = 0;
          // Automatic spacing is stored as -20 in place of a distance and wins over the number
          // beside it. The number is used only when the automatic form is absent or off.
          if (HasAttr(e, "w:beforeAutospacing") && ToOnOff(Utf8Attr(e, "w:beforeAutospacing"), true) == 1)
            f.SpaceBefore = -20;
          else if (ParseDocxInt(Utf8Attr(e, "w:before"), v))
            f.SpaceBefore = v;
          if (HasAttr(e, "w:afterAutospacing") && ToOnOff(Utf8Attr(e, "w:afterAutospacing"), true) == 1)
            f.SpaceAfter = -20;
          else if (ParseDocxInt(Utf8Attr(e, "w:after"), v))
            f.SpaceAfter = v;
          if (HasAttr(e, "w:line")) {
            // A spacing of 0 is taken as 240, one single line. The sign and LineRule carry the
            // kind: 360 with "exact" gives -360 and rule 0, with "atLeast" 360 and rule 0, and
            // with "auto" or no rule 360 and rule 1, which is one and a half lines.
            std::int32_t line = IntAttr(e, "w:line", 0);
            if (line == 0) line = 240;
            const AnsiString rule = Utf8Attr(e, "w:lineRule");
            if (HasAttr(e, "w:lineRule") && rule != "auto") {
              f.LineRule = 0;
              f.LineSpacing = rule == "exact" ? -std::abs(line) : std::abs(line);
            } else {
              f.LineRule = 1;
              f.LineSpacing = line;
            }
          }
          break;
        }
        case deSuppressAutoHyphens: f.NoHyphenate = OnOffPlain(e); break;
        case deTabs: ReadTabs(f, e); break;
        case deWidowControl: f.WidowControl = OnOffPlain(e); break;
        default: break;
      }
    }
  }

  // The plain value without the style mark, for paragraph and section properties and for places
  // that compare with 1. The attribute is looked up once, where HasAttr and Utf8Attr would search
  // twice.
  std::int32_t OnOffPlain(const TXML* e) const {
    const WideString* v = e->FindAttribute("w:val");
    return v == nullptr ? 1 : ToOnOff(Utf8Of(*v), true);
  }

  void ReadTabs(TParFormat& f, const TXML* tabs) {
    TTabTable table;
    for (const auto& c : tabs->Items()) {
      // A stop without a position cannot be placed and is skipped, as is one of an unknown kind.
      // Cleared stops go into the table like the others, because they are needed when it is merged
      // with inherited tabs.
      if (FindDocxElement(c->Name) != deTab || !HasAttr(c.get(), "w:pos")) continue;
      const AnsiString v = Val(c.get());
      int kind;
      if (v == "left") kind = tkLeft;
      else if (v == "center") kind = tkCenter;
      else if (v == "right") kind = tkRight;
      else if (v == "decimal") kind = tkDecimal;
      else if (v == "bar") kind = tkBar;
      else if (v == "clear") kind = TabClear;
      else continue;
      const AnsiString l = Utf8Attr(c.get(), "w:leader");
      const int leader = l == "dot" || l == "middleDot" ? 1 : l == "hyphen" ? 2 : l == "heavy" || l == "underscore" ? 3 : 0;
      table.AddTab(MakeTabStop(IntAttr(c.get(), "w:pos", 0), kind, leader));
    }
    TTabManager* manager = TabManager();
    // Without a usable stop the field becomes NotSet, so the paragraph takes the tabs of its
    // style. An empty table would count as a setting of its own.
    if (table.IsEmpty() || manager == nullptr) {
      f.TabTable = NotSet;
      return;
    }
    table.Sort();
    f.TabTable = manager->AddTable(table);
  }

  std::int32_t FontIndex(const AnsiString& name) {
    TFontManager* fonts = FontManager();
    if (fonts == nullptr || name.empty()) return NotSet;
    // Runs name the same few fonts over and over: answers are kept while no font is added.
    if (fonts != fontCacheOwner_ || fonts->FontCount() != fontCacheCount_) {
      fontCache_.clear();
      fontCacheOwner_ = fonts;
      fontCacheCount_ = fonts->FontCount();
    }
    if (const auto found = fontCache_.find(name); found != fontCache_.end()) return found->second;
    const std::int32_t index = fonts->FindOrAddFont(name, NotSet, true);
    // An answer is kept only if the call added no font. After an addition the count no longer
    // matches, so the next call clears the cache and starts it again with the new count.
    if (fonts->FontCount() == fontCacheCount_) fontCache_.emplace(name, index);
    return index;
  }

  void ReadDocxRunProperties(TCharFormat& f, const TXML* rPr) {
    const TXML* own = nullptr;  // the first of our own highlight colours
    for (const auto& c : rPr->Items()) {
      const TXML* e = c.get();
      if (e->Name == "qzw:hilite") {
        f.Highlight = DocxIntOr(WideToUtf8(e->Text), NoHighlight);
        // Several such elements may stand in one run, and the first decides. Its value is set
        // again after the loop, because a later one or a w:highlight would have overwritten it by
        // then.
        if (own == nullptr) own = e;
        continue;
      }
      if (e->Name == "w:kerning") {  // not WordprocessingML, but written by some programs
        f.Kerning = IntAttr(e, "w:val", 0);
        continue;
      }
      const AnsiString v = Val(e);
      switch (FindDocxElement(e->Name)) {
        case deB: f.Bold = OnOff(e); break;
        case deI: f.Italic = OnOff(e); break;
        case deStrike: f.Strike = OnOff(e); break;
        case deDstrike: f.DoubleStrike = OnOff(e); break;
        case deCaps: f.AllCaps = OnOff(e); break;
        case deSmallCaps: f.SmallCaps = OnOff(e); break;
        case deShadow: f.Shadow = OnOff(e); break;
        case deOutline: f.Outline = OnOff(e); break;
        case deEmboss: f.Emboss = OnOff(e); break;
        case deImprint: f.Engrave = OnOff(e); break;
        case deColor: f.TextColor = ParseDocxColor(v); break;
        case deHighlight:
          f.Highlight = FindHighlightColor(v);
          break;
        case deKern: f.Kerning = DocxIntOr(v, 0); break;
        case deLang: {
          const int id = LanguageIdFromTag(v);
          if (id > 1024) f.Language = id;
          break;
        }
        case deNoProof:
          // Text not to be proofed is stored as language 1024, which is why w:lang accepts only
          // ids above that number. Between w:lang and w:noProof the later element counts.
          // w:noProof switched off changes nothing.
          if (OnOffPlain(e) == 1) f.Language = 1024;
          break;
        // The file counts in half points and the division drops the odd half toward zero: 5 gives
        // 2 and -5 gives -2.
        case dePosition: f.VertOffset = DocxIntOr(v, 0) / 2; break;
        case deRFonts: ReadFonts(f, e); break;
        // A style that is not found gives -1, which differs from NotSet: ApplyRunFormat finds no
        // style for it and does not fall back to the base.
        case deRStyle: f.CharStyle = charIndex_.Find(v); break;
        case deSpacing: f.CharSpacing = DocxIntOr(v, 0); break;
        case deSz: {
          const std::int32_t size = DocxIntOr(v, 0);
          // Sizes outside 1 to 1000 points are ignored, and the run keeps the size it inherits.
          if (size >= 2 && size <= 2000) f.FontSize = size;
          break;
        }
        case deU: {
          const std::int32_t kind = FindDocxUnderline(v);
          if (kind != NotSet) f.Underline = kind;
          if (HasAttr(e, "w:color")) f.UnderlineColor = ParseDocxColor(Utf8Attr(e, "w:color"));
          break;
        }
        case deVertAlign: f.SuperSub = v == "superscript" ? 1 : v == "subscript" ? 2 : 0; break;
        case deW: f.CharScale = DocxIntOr(v, 100); break;
        default: break;
      }
    }
    // The own colour wins over the standard name wherever the two stand in the element.
    if (own != nullptr) f.Highlight = DocxIntOr(WideToUtf8(own->Text), NoHighlight);
  }

  void ReadFonts(TCharFormat& f, const TXML* e) {
    // Three sources are tried in rising order of weight: the named font, the theme font, and the
    // East Asian font if the hint asks for it. Each overwrites the one before, but only with a
    // name that is not empty.
    if (const WideString* ascii = e->FindAttribute("w:ascii")) {
      const AnsiString& name = FontName(*ascii);
      if (!name.empty()) f.Font = FontIndex(name);
    }
    // The first East Asian font named anywhere in the load is kept and serves all later hints,
    // including those of runs that name another one.
    if (eastAsianFont_.empty()) eastAsianFont_ = TextAttr(e, "w:eastAsia");
    if (const WideString* theme = e->FindAttribute("w:asciiTheme")) {
      const AnsiString& name = *theme == u"minorHAnsi" ? minorFont_ : *theme == u"majorHAnsi" ? majorFont_ : empty_;
      if (!name.empty()) f.Font = FontIndex(name);
    }
    const WideString* hint = e->FindAttribute("w:hint");
    if (hint != nullptr && *hint == u"eastAsia" && !eastAsianFont_.empty()) f.Font = FontIndex(eastAsianFont_);
  }

  // A font name of the file in the model's code page: runs name the same few fonts over and
  // over, so each distinct name is converted once (up to a few thousand of them).
  const AnsiString& FontName(const WideString& value) {
    if (const auto found = fontNames_.find(value); found != fontNames_.end()) return found->second;
    // When the table is full the answer goes into one shared string. The reference returned is
    // then good only until the next call, so callers must use the name before they ask for
    // another.
    if (fontNames_.size() >= 4096) return scratchName_ = WideToAnsi(value);
    return fontNames_.emplace(value, WideToAnsi(value)).first->second;
  }

  // ---- the body ---------------------------------------------------------------------------

  struct TOpenLevel {
    // Stays null when the instruction gives no field the model knows, or when the field stands
    // inside the instruction of another. The result is then kept as ordinary text and no end tag
    // is written.
    TField* Field = nullptr;
    AnsiString Instruction;
    bool InInstruction = true;
    // Where the result starts, as a paragraph and its character count. EndField compares both with
    // the position at the end to tell whether the result is empty.
    TPar* StartPar = nullptr;
    std::int32_t StartChars = 0;
  };

  // What one story walk keeps (fresh for the body and for each header, footer and note).
  struct TWalker {
    // Run holds what the run itself sets, Base the paragraph's format completed from style and
    // defaults, and Written what the tags in the paragraph say so far. ApplyRunFormat compares the
    // first two with the third and writes only the differences.
    TCharFormat Run, Base, Written;
    std::vector<TOpenLevel> Levels;
    int Depth = 0;
    bool InParagraph = false;
    // A note reference with a mark of its own, whose start tag is written but not its end. The
    // text or symbol that follows is the mark, and after it ClosePendingReference writes the end
    // tag.
    TField* PendingReference = nullptr;
    int Story = stMain;
    TPar* Previous = nullptr;
    // The extents below this index were opened by an outer story. This walk must not close them,
    // so CloseStoryExtents stops here.
    std::size_t OpenExtentsAtStart = 0;
  };

  TPar* Current() { return ctx_.CurrentPar; }

  // Content and PlainText are kept in step: the first gets a tag and the second one byte for each
  // character. Positions are counted in characters, so code that adds a character to one must add
  // it to the other.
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
  void StartTag(TField* field) { AppendTag(Current()->Content, tcExtentStart, doc_.FieldHandles.Register(field)); }

  // The document owns the field from here on. The plain pointer returned stays good for the tags
  // and links that are written afterwards.
  TField* AddField(TOwnedPtr<TField> field) {
    TField* raw = field.get();
    doc_.FieldHandles.Register(raw);
    doc_.Fields.push_back(std::move(field));
    return raw;
  }

  TPar* NewParagraph() {
    // The paragraph just finished is remembered before the new one takes its place. End tags that
    // come when the new one is still empty go back to it.
    walker_.Previous = Current();
    ctx_.CurrentPar = walker_.Story == stMain ? doc_.AppendNewPar(stMain) : ctx_.NewStoryPar(walker_.Story);
    return Current();
  }

  // Works for both ways the main part can be loaded. If the body was parsed with the part, the
  // first loop reads its children and the text is empty; if it was cut out, the tree's body has no
  // children and the pieces supply the items.
  void ReadBody() {
    walker_ = TWalker();
    ClearCharFormat(walker_.Run);
    current_ = main_;
    TXML* body = main_->FindChild("w:body");
    // Each child of the body is freed once it is read: the body is walked only once.
    auto& children = const_cast<std::vector<std::unique_ptr<TXML>>&>(body->Items());
    for (auto& child : children) {
      ReadElement(child.get());
      child.reset();
    }
    // The body kept as text: parsed in pieces of whole items on helper threads while the
    // pieces parsed before are read.
    const std::string_view text(reinterpret_cast<const char*>(mainBytes_.data()), mainBytes_.size());
    // This is a view into mainBytes_, also used by the source that feeds the parser. The buffer
    // must not be changed or freed until the last piece has been taken.
    const std::string_view content = bodyTo_ > bodyFrom_ ? text.substr(bodyFrom_, bodyTo_ - bodyFrom_) : std::string_view();
    const bool progress = !content.empty() && !LoadServices().ProgressSuppressed();
    if (progress) LoadServices().BeginProgress(AnsiString(), static_cast<std::int64_t>(content.size()));
    std::size_t at = 0;  // taken by the source only
    // Each piece is wrapped in a body element of its own to make it parseable. Whole items are
    // added until the piece reaches the limit, so it can grow past it: of items of 100, 200 and 50
    // KB the first two make one piece and the third the next.
    TXmlParseAhead pieces([content, &at](std::string& piece, std::int64_t& position) {
      if (at >= content.size()) return false;
      position = static_cast<std::int64_t>(at);
      piece.assign("<w:body>");
      while (at < content.size() && piece.size() < BodyPieceSize) {
        // The end is at least one byte further on, so the loop advances even if XmlItemEnd finds
        // no item.
        const std::size_t end = std::max(XmlItemEnd(content, at), at + 1);
        if (content.compare(at, 2, "</") != 0) piece.append(content.substr(at, end - at));  // stray end tags go
        at = end;
      }
      piece += "</w:body>";
      return true;
    });
    std::unique_ptr<TXML> part;
    std::int64_t position = 0;
    while (pieces.Next(part, position)) {
      if (progress) LoadServices().StepProgress(position);
      // A piece that does not parse gives no tree and is passed over; the reading goes on with the
      // next one.
      if (part)
        for (const auto& child : part->Items()) ReadElement(child.get());
    }
    pieces.Free(std::move(part));
    if (progress) LoadServices().EndProgress(true);
    mainBytes_.clear();
    mainBytes_.shrink_to_fit();
    CloseStoryExtents();
  }

  void WalkChildren(const TXML* e) {
    for (const auto& c : e->Items()) ReadElement(c.get());
  }

  // Ends of fields and bookmarks left open by the walk: at its last character.
  void CloseStoryExtents() {
    TPar* target = Current();
    // After the last paragraph mark the walk stands in a new, empty paragraph. The end tags belong
    // after the last character, so they go to the paragraph before it if there is one.
    if (target->CharCount() == 0 && walker_.Previous != nullptr) target = walker_.Previous;
    // Backwards, so that the extent opened last is closed first and the tags nest.
    for (std::size_t i = ctx_.OpenExtents.size(); i > walker_.OpenExtentsAtStart; --i) {
      const std::int32_t handle = doc_.FieldHandles.HandleOf(ctx_.OpenExtents[i - 1]);
      if (handle != 0) AppendTag(target->Content, tcExtentEnd, handle);
    }
    ctx_.OpenExtents.resize(walker_.OpenExtentsAtStart);
    // Bookmarks that this story left open are forgotten. Notes of one kind share a story number,
    // so the end of a bookmark in the next note could otherwise match one from here.
    openBookmarks_.erase(std::remove_if(openBookmarks_.begin(), openBookmarks_.end(),
                                        [this](const auto& b) { return b.second.Story == walker_.Story; }),
                         openBookmarks_.end());
  }

  void CountVisit() {
    // Counts visits and not distinct elements, so a header used by a thousand sections is counted
    // a thousand times. This bounds the work that a small package can cause.
    if (++visited_ > elementLimit_) throw EDocxRead("document too large");
  }

  // Elements without a case of their own are walked through, so text inside unknown wrappers is
  // kept. Tables have no case either, and their paragraphs arrive as ordinary ones. Property
  // elements are left out because their owners read them.
  void ReadElement(const TXML* e) {
    CountVisit();
    switch (FindDocxElement(e->Name)) {
      case deP: ReadParagraph(e); return;
      case deR: ReadRun(e); return;
      case deHyperlink: ReadHyperlink(e); return;
      case deFldSimple: {
        TField* field = CreateField(TextAttr(e, "w:instr"));
        TPar* startPar = Current();
        // The count is taken after the start tag has been written, so that only characters of the
        // result are compared in EndField.
        const std::int32_t startChars = startPar->CharCount();
        WalkChildren(e);
        if (field != nullptr) EndField(field, startPar, startChars, true);
        return;
      }
      case deBookmarkStart: BookmarkStart(e); return;
      case deBookmarkEnd: BookmarkEnd(e); return;
      case deSectPr:
        // Section properties directly in the body describe the last section. In the other parts
        // they are ignored.
        if (IsMainPart()) ReadDocxSection(e);
        return;
      case dePPr:
      case deRPr:
        return;
      default: WalkChildren(e); return;
    }
  }

  bool IsMainPart() const { return current_ == main_; }

  void ReadParagraph(const TXML* e) {
    // A paragraph inside another is skipped with its text. Reading it would end the outer
    // paragraph in the middle and replace the formats the walker holds for it.
    if (walker_.InParagraph) return;
    walker_.InParagraph = true;
    const TXML* pPr = e->FindChild("w:pPr");
    TParFormat f;
    ClearParFormat(f);
    // The sources follow from the nearest to the farthest: the paragraph's own settings, its list
    // level, its style, the style's list level, the document defaults and the built-in format. A
    // setting made early must stand when the later ones are merged in, so the order of these calls
    // is the order of precedence.
    ReadDocxParagraphProperties(f, pPr);
    if (const TListLevel* level = ResolveListLevel(doc_, f.List == NotSet ? 0 : f.List, f.ListLevel == NotSet ? 0 : f.ListLevel))
      CompleteParFormatMergingTabs(f, level->ParFormat);
    const std::int32_t style = f.ParStyle == NotSet ? 0 : std::max(0, f.ParStyle);
    if (static_cast<std::size_t>(style) < effPar_.size()) {
      const TParFormat& sp = effPar_[static_cast<std::size_t>(style)];
      CompleteParFormatMergingTabs(f, sp);
      if (sp.List != NotSet && sp.List != 0)
        if (const TListLevel* level = ResolveListLevel(doc_, sp.List, sp.ListLevel == NotSet ? 0 : sp.ListLevel))
          CompleteParFormatMergingTabs(f, level->ParFormat);
    }
    CompleteParFormatMergingTabs(f, defaultPar_);
    // All sources of tabs have been merged by now, so the cleared stops have done their work. The
    // completion after this line supplies the remaining fields.
    RemoveClearedTabs(f);
    CompleteParFormat(f, ::DefaultParFormat);
    if (f.ParStyle == NotSet || f.ParStyle < 0) f.ParStyle = 0;
    if (f.TabTable == NotSet) f.TabTable = -1;
    Current()->Format = f;

    TCharFormat base = static_cast<std::size_t>(style) < effChar_.size() ? effChar_[static_cast<std::size_t>(style)] : TCharFormat();
    if (static_cast<std::size_t>(style) >= effChar_.size()) ClearCharFormat(base);
    CompleteCharFormat(base, defaultChar_);
    CompleteCharFormat(base, ctx_.DefaultCharFormat);
    for (int i = 0; i < CharFormatFieldCount; ++i)
      if (base[i] == 129) base[i] = 1;
    base.CharStyle = -1;
    walker_.Base = base;
    // Each paragraph starts from the built-in format and not from where the one before ended. Its
    // first tags therefore give the whole difference from that format, and the paragraph can stand
    // on its own.
    walker_.Written = ::DefaultCharFormat;
    walker_.Written.CharStyle = -1;
    walker_.Run = base;
    ApplyRunFormat();
    WalkChildren(e);
    // The paragraph mark.
    ClearCharFormat(walker_.Run);
    const TXML* markProps = pPr->FindChild("w:rPr");
    // The properties of the paragraph mark are read into an empty run format after the runs.
    // Without any, the mark returns to the paragraph's base, whatever the last run looked like.
    if (markProps->Count() > 0) ReadDocxRunProperties(walker_.Run, markProps);
    ApplyRunFormat();
    const TXML* sectPr = pPr->FindChild("w:sectPr");
    // Section properties in a paragraph end the section with that paragraph. They fill the current
    // last section, a section break takes the place of the paragraph end, and a new section is
    // added for what follows. In notes and headers an ordinary paragraph end is written instead.
    if (!sectPr->IsEmptyElement() && IsMainPart() && !doc_.Sections.empty()) {
      ReadDocxSection(sectPr);
      TSection* last = doc_.Sections.back().get();
      AppendTag(Current()->Content, tcSectionBreak, doc_.SectionHandleOf(last));
      Current()->PlainText.AppendByte(pcSectionBreak);
      auto next = std::make_unique<TSection>(&doc_);
      // The new section starts with the layout of the one just ended; ReadDocxSection changes it
      // when the section's own properties are met.
      next->AssignFormatting(*last);
      next->Footnotes = footnoteOptions_;
      next->Endnotes = endnoteOptions_;
      doc_.AddSection(std::move(next));
    } else {
      Special(pcParEnd);
    }
    // A new paragraph is opened after each one read, so a walk ends with an empty one too many.
    // CloseStoryExtents, EndField and DropTrailing count on that.
    NewParagraph();
    walker_.InParagraph = false;
  }

  // The run's format completed from its character style and the paragraph's base; every field
  // that differs from what the content says now is written as a tag.
  void ApplyRunFormat() {
    // A field is taken from the run, then from its character style, then from the base. With base
    // 0 and a style that says bold, the first run writes a tag with 1 and Written becomes 1; the
    // next run without the style falls back to 0 and writes a tag again.
    const TStyleList* chars = ctx_.CharStyles.get();
    const std::int32_t styleIndex = walker_.Run.CharStyle;
    const TStyle* style = chars != nullptr && styleIndex != NotSet && chars->ValidIndex(styleIndex) ? &(*chars)[styleIndex] : nullptr;
    // Inside a table of contents the underline and colour of the "Hyperlink" style are passed over
    // and the paragraph's own are used. Such settings made in the run itself still hold.
    const bool tocLink = style != nullptr && style->Name == "Hyperlink" && InTocField();
    for (int i = CharFormatFieldCount - 1; i >= 0; --i) {
      std::int32_t v = walker_.Run[i];
      if (v == NotSet && style != nullptr && i != cfCharStyle && !(tocLink && (i == cfUnderline || i == cfTextColor))) {
        v = style->CharFormat[i];
        if (v == 129) v = 1;
      }
      if (v == NotSet) v = walker_.Base[i];
      if (v == NotSet || v == walker_.Written[i]) continue;
      AppendTag(Current()->Content, static_cast<std::uint8_t>(i), v);
      walker_.Written[i] = v;
    }
  }

  bool InTocField() const {
    // Looks at the outer levels as well, since the entries of a table of contents can hold fields
    // of their own.
    for (const TOpenLevel& l : walker_.Levels)
      if (l.Field != nullptr && l.Field->FieldType == 13) return true;
    return false;
  }

  void ReadRun(const TXML* e) {
    // A run starts from the paragraph's base, so nothing of the previous run's format carries
    // over, even when this one has no properties.
    walker_.Run = walker_.Base;
    walker_.Run.CharStyle = NotSet;
    ApplyRunFormat();
    for (const auto& c : e->Items()) {
      const TXML* child = c.get();
      CountVisit();
      switch (FindDocxElement(child->Name)) {
        case deRPr:
          ClearCharFormat(walker_.Run);
          ReadDocxRunProperties(walker_.Run, child);
          ApplyRunFormat();
          break;
        case deT: Text(child->Text); break;
        case deTab:
        case dePtab: Special(pcTab); break;
        case deBr: {
          const AnsiString type = Utf8Attr(child, "w:type");
          if (type.empty() || type == "textWrapping")
            Special(pcLineBreak);
          else if ((type == "column" || type == "page") && IsMainPart())
            Special(type == "page" ? pcPageBreak : pcColumnBreak);
          break;
        }
        case deNoBreakHyphen: Special(pcNoBreakHyphen); break;
        case deSoftHyphen: Special(pcOptionalHyphen); break;
        case deFootnoteRef:
        case deEndnoteRef: Special(pcNoteNumber); break;
        case deFootnoteReference: ReadDocxNote(child, stFootnotes); break;
        case deEndnoteReference: ReadDocxNote(child, stEndnotes); break;
        case deFldChar: FieldChar(Utf8Attr(child, "w:fldCharType")); break;
        case deInstrText:
          // Instruction text goes to the innermost level that is still collecting. An instruction
          // may be split over several runs, so the pieces are appended.
          for (auto it = walker_.Levels.rbegin(); it != walker_.Levels.rend(); ++it)
            if (it->InInstruction) {
              it->Instruction += WideToAnsi(child->Text);
              break;
            }
          break;
        case dePgNum: {
          TOwnedPtr<TField> field = MakeField(fkField);
          field->FieldType = 33;
          field->Instruction = "PAGE";
          TField* raw = AddField(std::move(field));
          // The page number element becomes a complete PAGE field with "1" as its result. It opens
          // and closes at once and is not added to the open extents.
          StartTag(raw);
          Plain("1", 1);
          AppendTag(Current()->Content, tcExtentEnd, doc_.FieldHandles.HandleOf(raw));
          break;
        }
        case deSym: Symbol(child); break;
        case deDrawing: ReadDocxDrawing(child); break;
        case dePict:
        case deObject:
          // Without a picture no tag is written. For a linked image ReadDocxBlip has already
          // written a field in its place.
          if (TDocObject* picture = ReadDocxVmlPicture(child)) PictureTag(picture);
          break;
        default:
          if (child->Name == "w:ruby") ReadRubyBase(child);
          break;
      }
    }
  }

  // Ruby keeps its base text, runs of their own; the ruby text above it has no place in the
  // model and goes. The enclosing run's format holds again after it.
  void ReadRubyBase(const TXML* ruby) {
    // The base text consists of runs, and each of them resets the walker's run format. The copy
    // brings back the format of the enclosing run for what follows in it.
    const TCharFormat outer = walker_.Run;
    WalkChildren(ruby->FindChild("w:rubyBase"));
    walker_.Run = outer;
    ApplyRunFormat();
  }

  void ClosePendingReference() {
    if (walker_.PendingReference == nullptr) return;
    AppendTag(Current()->Content, tcExtentEnd, doc_.FieldHandles.HandleOf(walker_.PendingReference));
    walker_.PendingReference = nullptr;
  }

  void Symbol(const TXML* e) {
    // A symbol without a font is left out, because its code has a meaning only together with the
    // font.
    const AnsiString font = TextAttr(e, "w:font");
    if (font.empty()) return;
    const std::int32_t index = FontIndex(font);
    // The font is switched by tags of its own around the character and back to the one in Written.
    // Written is not changed, so ApplyRunFormat still knows the true state.
    if (index != NotSet) AppendTag(Current()->Content, cfFont, index);
    const std::int32_t code = static_cast<std::int32_t>(HexToInteger(Utf8Attr(e, "w:char")));
    // Code 0, codes above 0xFFFF and the halves of surrogate pairs are refused, as none of them is
    // a character by itself. "F0B7" passes and is written as one wide character.
    if (code > 0 && code <= 0xFFFF && !(code >= 0xD800 && code <= 0xDFFF)) Wide(static_cast<WideChar>(code));
    if (index != NotSet) AppendTag(Current()->Content, cfFont, walker_.Written.Font);
    ClosePendingReference();
  }

  // 0x96 and 0x97 are the bytes of the two dashes in Windows-1252. They turn up as characters in
  // text that was converted without a code page, and are treated like the real dashes. 0 means no
  // special code.
  static int SpecialOf(WideChar c) {
    switch (c) {
      case 0x96:
      case 0x2013: return pcEnDash;
      case 0x97:
      case 0x2014: return pcEmDash;
      case 0xA0: return pcNoBreakSpace;
      case 0x2002: return pcEnSpace;
      case 0x2003: return pcEmSpace;
      case 0x2005: return pcQuarterEmSpace;
      default: return 0;
    }
  }

  void Text(const WideString& text) {
    // Printable ASCII only, the bulk of most text: one run of the Western code page as it is.
    const std::size_t n = text.size();
    std::size_t ascii = 0;
    while (ascii < n && text[ascii] >= 0x20 && text[ascii] < 0x7F) ++ascii;
    if (ascii == n) {
      if (n > 0) {
        std::vector<char>& bytes = segmentBytes_;
        bytes.resize(n);
        for (std::size_t k = 0; k < n; ++k) bytes[k] = static_cast<char>(text[k]);
        // The font tag has to stand before the bytes it applies to, so the font is chosen first.
        UseCodePageFont(1252);
        Plain(bytes.data(), static_cast<int>(n));
      }
      ClosePendingReference();
      return;
    }
    // Only 0x96, 0x97 and 0xA0 cut the text here. "a", a no-break space and "b" are written as a
    // segment, a special code and a segment; U+2013 and the wide spaces stay in their segment and
    // are left to the code page split.
    std::size_t from = 0;
    while (from < text.size()) {
      // Characters with a special code of their own are written one by one.
      std::size_t to = from;
      while (to < text.size() && (text[to] < 0x96 || (text[to] != 0x96 && text[to] != 0x97 && text[to] != 0xA0))) ++to;
      if (to > from) TextSegment(text.data() + from, static_cast<int>(to - from));
      if (to < text.size()) Special(static_cast<std::uint8_t>(SpecialOf(text[to])));
      from = to + 1;
    }
    ClosePendingReference();
  }

  // The run's font switched to the face's variant for the code page's character set.
  void UseCodePageFont(int codePage) {
    TFontManager* fonts = FontManager();
    if (fonts == nullptr) return;
    // Looks for the same face in the character set the bytes belong to. A font index outside the
    // list, or a face without such a variant, changes nothing.
    const std::int32_t font = walker_.Run.Font != NotSet ? walker_.Run.Font : walker_.Written.Font;
    if (font < 0 || font >= fonts->FontCount()) return;
    const std::int32_t variant = fonts->FindFontOfCharset(fonts->FaceIdOf(font), CodePageToCharset(codePage));
    if (variant >= 0 && variant != walker_.Written.Font) {
      // The variant is set in the run's format, so later text of the same run keeps it until
      // another code page is needed.
      walker_.Run.Font = variant;
      ApplyRunFormat();
    }
  }

  void TextSegment(const WideChar* text, int count) {
    std::vector<char>& bytes = segmentBytes_;
    std::vector<int>& ends = segmentEnds_;
    std::vector<int>& pages = segmentPages_;
    bytes.resize(static_cast<std::size_t>(count));
    // Printable ASCII, the bulk of most text, is one run of the Western code page as it is.
    int ascii = 0;
    while (ascii < count && text[ascii] >= 0x20 && text[ascii] < 0x7F) {
      bytes[static_cast<std::size_t>(ascii)] = static_cast<char>(text[ascii]);
      ++ascii;
    }
    if (ascii == count) {
      ends.assign(1, count);
      pages.assign(1, 1252);
    } else {
      // Splits the segment into stretches with one code page each: ends holds the index after each
      // stretch, pages its code page, or NotSet where none has the characters. bytes receives the
      // converted text, one byte for each character.
      WideToAnsiRuns(text, bytes.data(), count, ends, pages);
    }
    int start = 0;
    for (std::size_t r = 0; r < ends.size(); ++r) {
      const int end = std::min(ends[r], count);
      if (pages[r] == NotSet) {
        for (int k = start; k < end; ++k) {
          const WideChar c = text[k];
          if (c < 32) continue;  // control characters have no place in text
          if (const int s = SpecialOf(c)) {
            Special(static_cast<std::uint8_t>(s));
          } else {
            Wide(c);
          }
        }
      } else {
        UseCodePageFont(pages[r]);
        // Bytes go in whole runs, up to a character that needs a tag or is dropped.
        int plainFrom = start;
        for (int k = start; k < end; ++k) {
          const char b = bytes[static_cast<std::size_t>(k)];
          // A "?" in the bytes whose source is not "?" marks a character that could not be
          // converted. For "ab", such a character and "c", the bytes are "ab?c": "ab" is written
          // as a block, the character as a wide one, then "c".
          if (static_cast<std::uint8_t>(b) >= 32 && !(b == '?' && text[k] != u'?')) continue;
          Plain(bytes.data() + plainFrom, k - plainFrom);
          plainFrom = k + 1;
          // What remains after this test are control characters, which are dropped.
          if (b == '?' || text[k] >= 32) Wide(text[k]);  // a character the code page has no single byte for
        }
        Plain(bytes.data() + plainFrom, end - plainFrom);
      }
      start = end;
    }
  }

  // ---- fields, hyperlinks, bookmarks --------------------------------------------------------

  TField* CreateField(const AnsiString& instruction) {
    // The first word of the trimmed instruction, in ASCII capitals, is looked up in FieldNames,
    // whose index is the field type; " page \* MERGEFORMAT " gives PAGE. An empty instruction, "?"
    // or an unknown name gives null, and the caller then keeps the result as plain text.
    std::size_t a = 0, b = instruction.size();
    while (a < b && static_cast<std::uint8_t>(instruction[a]) <= ' ') ++a;
    while (b > a && static_cast<std::uint8_t>(instruction[b - 1]) <= ' ') --b;
    if (a == b) return nullptr;
    const AnsiString text = instruction.substr(a, b - a);
    std::size_t wordEnd = 0;
    while (wordEnd < text.size() && static_cast<std::uint8_t>(text[wordEnd]) > ' ') ++wordEnd;
    AnsiString name = text.substr(0, wordEnd);
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    if (name == "?") return nullptr;
    for (int type = 0; type < FieldTypeCount; ++type) {
      if (name != FieldNames[type]) continue;
      TOwnedPtr<TField> field = MakeField(fkField);
      field->FieldType = static_cast<std::uint8_t>(type);
      field->Instruction = text;
      TField* raw = AddField(std::move(field));
      // From here the field counts as open. EndField takes it off the list, and if the end never
      // comes, CloseStoryExtents closes it with the story.
      ctx_.OpenExtents.push_back(raw);
      StartTag(raw);
      return raw;
    }
    return nullptr;
  }

  // The field's end: a blank for an empty result; the end tag in the current paragraph when it
  // holds characters (or always, for fields inside one paragraph), else after the previous one.
  void EndField(TField* field, TPar* startPar, std::int32_t startChars, bool sameParagraph) {
    if (Current() == startPar && Current()->CharCount() == startChars) Plain(" ", 1);
    TPar* target = Current();
    // After a paragraph end the walk stands in a new, empty paragraph. An end tag there would draw
    // the field into the following text, so it goes to the paragraph before.
    if (!sameParagraph && Current()->CharCount() == 0 && walker_.Previous != nullptr && doc_.ParCount() > 1)
      target = walker_.Previous;
    AppendTag(target->Content, tcExtentEnd, doc_.FieldHandles.HandleOf(field));
    std::erase(ctx_.OpenExtents, field);
  }

  bool OuterInInstruction() const {
    // The last level is the one being handled and is left out. Writing i + 1 on the left avoids
    // size() - 1, which would wrap for an empty list.
    for (std::size_t i = 0; i + 1 < walker_.Levels.size(); ++i)
      if (walker_.Levels[i].InInstruction) return true;
    return false;
  }

  void FieldChar(const AnsiString& type) {
    if (type == "begin") {
      // For a "begin", the text " PAGE ", a "separate", the text "3" and an "end", this pushes a
      // level that collects the instruction; "separate" makes the field and notes where the result
      // starts, "3" is written as text, and "end" pops the level and writes the end tag.
      ++walker_.Depth;
      if (walker_.Depth <= MaxFieldLevels) walker_.Levels.push_back(TOpenLevel());
    } else if (type == "separate") {
      if (walker_.Depth > MaxFieldLevels || walker_.Levels.empty()) return;
      TOpenLevel& top = walker_.Levels.back();
      // A second "separate" on the same level is ignored, as the field has already been made.
      if (!top.InInstruction) return;
      top.InInstruction = false;
      if (OuterInInstruction()) return;
      top.Field = CreateField(top.Instruction);
      top.StartPar = Current();
      top.StartChars = Current()->CharCount();
    } else if (type == "end") {
      if (walker_.Depth == 0) return;
      --walker_.Depth;
      // Levels beyond the deepest kept are only counted; their text stays as it is.
      if (walker_.Depth >= MaxFieldLevels || walker_.Levels.empty()) return;
      TOpenLevel top = std::move(walker_.Levels.back());
      walker_.Levels.pop_back();
      // An end without a "separate" means a field without a result. It is made only now, so start
      // and end meet at the same position and EndField puts a blank between them.
      if (top.InInstruction) {
        top.InInstruction = false;
        for (const TOpenLevel& l : walker_.Levels)
          if (l.InInstruction) return;
        top.Field = CreateField(top.Instruction);
        top.StartPar = Current();
        top.StartChars = Current()->CharCount();
      }
      if (top.Field != nullptr) EndField(top.Field, top.StartPar, top.StartChars, false);
    }
  }

  void ReadHyperlink(const TXML* e) {
    // A link inside the document has no relationship id. The address is then empty and the anchor
    // alone leads to the target.
    const TXML* rel = Relationship(Utf8Attr(e, "r:id"));
    const AnsiString address = WideToAnsi(Utf8ToWide(Utf8Attr(rel, "Target")));
    TOwnedPtr<TField> field = MakeField(fkField);
    field->FieldType = 88;
    field->Instruction = BuildHyperlinkInstruction(address, TextAttr(e, "w:anchor"), TextAttr(e, "w:tooltip"));
    TField* raw = AddField(std::move(field));
    ctx_.OpenExtents.push_back(raw);
    StartTag(raw);
    TPar* startPar = Current();
    const std::int32_t startChars = startPar->CharCount();
    WalkChildren(e);
    EndField(raw, startPar, startChars, true);
  }

  struct TOpenBookmark {
    TField* Field;
    int Story;
  };

  void BookmarkStart(const TXML* e) {
    const AnsiString name = TextAttr(e, "w:name");
    if (name.empty()) return;
    AnsiString key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    // Names are unique in the whole document regardless of case, and only the first bookmark of a
    // name is kept. A header read again for another section therefore brings no second copy. The
    // end of a dropped bookmark finds no open entry and is passed over.
    if (!bookmarkNames_.insert(key).second) return;
    TOwnedPtr<TField> field = MakeField(fkBookmark);
    field->Instruction = name;
    field->Number = IntAttr(e, "w:id", 0);
    TField* raw = AddField(std::move(field));
    ctx_.OpenExtents.push_back(raw);
    StartTag(raw);
    openBookmarks_.push_back({Utf8Attr(e, "w:id"), TOpenBookmark{raw, walker_.Story}});
  }

  void BookmarkEnd(const TXML* e) {
    const AnsiString id = Utf8Attr(e, "w:id");
    // Searched from the back, so that if an id is used twice the one opened last is closed first.
    // The story must match too, since a bookmark cannot begin in one story and end in another.
    for (auto it = openBookmarks_.rbegin(); it != openBookmarks_.rend(); ++it) {
      if (it->first != id || it->second.Story != walker_.Story) continue;
      TField* field = it->second.Field;
      TPar* target = Current();
      // An end in a paragraph that is still empty belongs after the text before it. The exception
      // is a bookmark that starts at the beginning of this same paragraph, whose end must not come
      // before its start.
      if (target->CharCount() == 0 && !IsObjectAtParagraphStart(ctx_, field) && walker_.Previous != nullptr)
        target = walker_.Previous;
      AppendTag(target->Content, tcExtentEnd, doc_.FieldHandles.HandleOf(field));
      std::erase(ctx_.OpenExtents, field);
      // A reverse iterator's base points one element further on. The base of its successor is the
      // element found here, which is the one erase needs.
      openBookmarks_.erase(std::next(it).base());
      return;
    }
  }

  // ---- notes, headers and footers -----------------------------------------------------------

  // Runs a walk of a side story with its own walker; the main walker comes back afterwards.
  template <typename Body>
  void SideStory(int story, TXML* part, Body&& body) {
    // Formats, field levels, the pending reference, the current part and the current paragraph are
    // all replaced for the side story. They are put back on an exception too, so the outer state
    // is whole wherever it is caught.
    TWalker saved = std::move(walker_);
    TXML* savedPart = current_;
    TPar* savedPar = ctx_.CurrentPar;
    walker_ = TWalker();
    ClearCharFormat(walker_.Run);
    walker_.Story = story;
    walker_.OpenExtentsAtStart = ctx_.OpenExtents.size();
    current_ = part;
    try {
      body();
    } catch (...) {
      walker_ = std::move(saved);
      current_ = savedPart;
      ctx_.CurrentPar = savedPar;
      throw;
    }
    walker_ = std::move(saved);
    current_ = savedPart;
    ctx_.CurrentPar = savedPar;
  }

  std::vector<std::unique_ptr<TPar>>& StoryList(int story) { return ctx_.StoryPars[static_cast<std::size_t>(story - 1)]; }

  // Drops the walk's trailing empty paragraph; false when none is left of the walk.
  bool DropTrailing(int story, std::size_t firstIndex) {
    auto& list = StoryList(story);
    // Only the paragraph the walk stands in is dropped, and only if it has no characters. On
    // false, tags in it are gone with it and CurrentPar is null, so the caller has to open a new
    // paragraph or give up the story.
    if (list.size() > firstIndex && list.back()->CharCount() == 0 && list.back().get() == Current()) {
      TPar* last = list.back().get();
      // Tags it holds (the start of the story's container) stay only with a first paragraph.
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

  const TXML* NoteElement(int story, const AnsiString& id) {
    auto& index = noteIndex_[story == stFootnotes ? 0 : 1];
    TXML* part = story == stFootnotes ? footnotes_ : endnotes_;
    // The index is made at the first lookup, so a document with many notes does not search the
    // part for each. If an id occurs twice, the first note has it.
    if (index.empty())
      for (const auto& c : part->Items())
        if (c->Name == (story == stFootnotes ? "w:footnote" : "w:endnote")) index.emplace(Utf8Attr(c.get(), "w:id"), c.get());
    const auto found = index.find(id);
    return found == index.end() ? XmlEmptyElement() : found->second;
  }

  void ReadDocxNote(const TXML* e, int story) {
    // References to notes are followed only from the main part, so a note cannot lead into another
    // note or into itself.
    if (!IsMainPart()) return;
    ClosePendingReference();
    TOwnedPtr<TField> reference = MakeField(fkNoteReference);
    reference->AutoNumbered =
        HasAttr(e, "w:customMarkFollows") && ToOnOff(Utf8Attr(e, "w:customMarkFollows"), true) == 1 ? 0 : 1;
    TField* ref = AddField(std::move(reference));
    StartTag(ref);
    if (ref->AutoNumbered != 0) {
      // A numbered reference is complete at once: start tag, number character, end tag. One with a
      // mark of its own stays open until the mark has been written.
      Special(pcNoteNumber);
      AppendTag(Current()->Content, tcExtentEnd, doc_.FieldHandles.HandleOf(ref));
    }
    TField* pending = ref->AutoNumbered != 0 ? nullptr : ref;
    const TXML* note = NoteElement(story, Utf8Attr(e, "w:id"));
    TOwnedPtr<TField> textField = MakeField(fkNoteText);
    textField->IsEndnote = story == stEndnotes ? 1 : 0;
    TField* text = AddField(std::move(textField));
    // The reference and the note's text point to each other, which ties the place in the main text
    // to its note.
    text->NoteReference = ref;
    ref->NoteText = text;
    SideStory(story, story == stFootnotes ? footnotes_ : endnotes_, [&] {
      // The number of paragraphs the story had before this note. Those from this index on belong
      // to the note, and DropTrailing leaves the earlier ones alone.
      const std::size_t first = StoryList(story).size();
      ctx_.CurrentPar = ctx_.NewStoryPar(story);
      StartTag(text);
      WalkChildren(note);
      CloseStoryExtents();
      // A note that is empty or not found still gets one paragraph with a blank. The start tag is
      // written again, because the first one went with the dropped paragraph.
      if (!DropTrailing(story, first)) {
        ctx_.CurrentPar = ctx_.NewStoryPar(story);
        StartTag(text);
        Plain(" ", 1);
        Special(pcParEnd);
      }
      AppendTag(Current()->Content, tcExtentEnd, doc_.FieldHandles.HandleOf(text));
    });
    walker_.PendingReference = pending;
  }

  void ReadDocxHeaderFooter(int slot, const AnsiString& id) {
    TXML* part = FindRelatedPart(id);
    if (part->IsEmptyElement() || doc_.Sections.empty()) return;
    TOwnedPtr<TField> container = MakeField(fkHeaderFooter);
    TField* raw = container.get();
    // The tags need a handle while the part is being read, but whether the container has text is
    // known only afterwards. Until then it belongs to this function, and the handle is taken back
    // if nothing was kept.
    const std::int32_t handle = doc_.FieldHandles.Register(raw);
    bool kept = false;
    SideStory(stHeadersFooters, part, [&] {
      const std::size_t first = StoryList(stHeadersFooters).size();
      ctx_.CurrentPar = ctx_.NewStoryPar(stHeadersFooters);
      AppendTag(Current()->Content, tcExtentStart, handle);
      WalkChildren(part);
      CloseStoryExtents();
      if (DropTrailing(stHeadersFooters, first)) {
        AppendTag(Current()->Content, tcExtentEnd, handle);
        kept = true;
      } else {
        auto& list = StoryList(stHeadersFooters);
        // Drops all that this walk added to the story. The minimum keeps resize from growing the
        // list with null paragraphs when it is already shorter.
        list.resize(std::min(list.size(), first));
      }
    });
    if (!kept) {
      doc_.FieldHandles.UnregisterObject(raw);
      return;
    }
    doc_.Fields.push_back(std::move(container));
    // The container goes to the last section, which is the one whose properties are being read. It
    // is moved into the document first, and the plain pointer stays good.
    doc_.Sections.back()->HeaderFooters[static_cast<std::size_t>(slot)] = raw;
  }

  // ---- sections -----------------------------------------------------------------------------

  void ReadDocxSection(const TXML* sectPr) {
    // The section described is the last one in the list, also when the properties stand at its
    // end. It must exist; the note options start again from the document's settings.
    TSection& s = *doc_.Sections.back();
    s.Footnotes = footnoteOptions_;
    s.Endnotes = endnoteOptions_;
    // The section came with the previous one's setup, but a first page of its own and restarted
    // page numbers hold only where its own properties say so.
    s.PageSetup.TitlePage = 0;
    s.PageNumberStart = -1;
    s.PageNumberFormat = 0;
    int filled = 0;
    bool colsSeen = false;
    // Header and footer parts are read after the walk in slot order, so that their story does
    // not depend on the order of the references (the last reference of a slot counts).
    std::array<AnsiString, hfFirstFooter + 1> references;
    for (const auto& c : sectPr->Items()) {
      const TXML* e = c.get();
      switch (FindDocxElement(e->Name)) {
        case deCols: {
          colsSeen = true;
          // The element describes the section's whole column setup: what it leaves out is
          // one column of equal width without a line, never the previous section's value.
          s.Format.EqualColumns = HasAttr(e, "w:equalWidth") ? ToOnOff(Utf8Attr(e, "w:equalWidth"), true) : 1;
          s.Format.ColumnCount = HasAttr(e, "w:num") ? std::clamp(IntAttr(e, "w:num", 1), 1, MaxColumns) : 1;
          s.Format.LineBetweenColumns = HasAttr(e, "w:sep") ? ToOnOff(Utf8Attr(e, "w:sep"), true) : 0;
          if (HasAttr(e, "w:space")) s.Format.ColumnSpacing = IntAttr(e, "w:space", 720);
          if (s.Format.EqualColumns == 0)
            for (const auto& col : e->Items()) {
              if (FindDocxElement(col->Name) != deCol || filled >= MaxColumns) continue;
              const std::int32_t w = IntAttr(col.get(), "w:w", 0);
              // A column without a width is skipped and takes no slot, so the filled columns stay
              // together at the front.
              if (w == 0) continue;
              TColumnExtent& slot = s.Format.Columns[static_cast<std::size_t>(filled++)];
              slot.Width = w;
              if (HasAttr(col.get(), "w:space")) slot.SpaceAfter = IntAttr(col.get(), "w:space", 720);
            }
          break;
        }
        case deFootnotePr: ReadDocxNoteProperties(s.Footnotes, e); break;
        case deEndnotePr: ReadDocxNoteProperties(s.Endnotes, e); break;
        case deHeaderReference:
        case deFooterReference: {
          if (!HasAttr(e, "w:type") || !HasAttr(e, "r:id")) break;
          const AnsiString type = Utf8Attr(e, "w:type");
          const bool header = FindDocxElement(e->Name) == deHeaderReference;
          const int slot = type == "even" ? (header ? hfEvenHeader : hfEvenFooter)
                           : type == "first" ? (header ? hfFirstHeader : hfFirstFooter)
                                             : (header ? hfHeader : hfFooter);
          references[static_cast<std::size_t>(slot)] = Utf8Attr(e, "r:id");
          break;
        }
        case deNoEndnote: s.PageSetup.NoEndnotesHere = static_cast<std::uint8_t>(OnOffPlain(e)); break;
        case dePgMar:
          // Top and bottom margins may be negative in the file, which the standard uses for a
          // margin that does not give way to the header. The model gets the size without the sign.
          s.PageSetup.MarginTop = std::abs(IntAttr(e, "w:top", 1440));
          s.PageSetup.MarginBottom = std::abs(IntAttr(e, "w:bottom", 1440));
          s.PageSetup.MarginLeft = IntAttr(e, "w:left", 1800);
          s.PageSetup.MarginRight = IntAttr(e, "w:right", 1800);
          s.PageSetup.HeaderDistance = IntAttr(e, "w:header", 720);
          s.PageSetup.FooterDistance = IntAttr(e, "w:footer", 720);
          break;
        case dePgNumType: {
          s.PageNumberStart = IntAttr(e, "w:start", -1);
          const AnsiString fmt = Utf8Attr(e, "w:fmt");
          s.PageNumberFormat = static_cast<std::uint8_t>(fmt == "lowerLetter" ? 1 : fmt == "upperLetter" ? 2 : fmt == "lowerRoman" ? 3 : fmt == "upperRoman" ? 4 : 0);
          break;
        }
        case dePgSz:
          s.PageSetup.PageWidth = IntAttr(e, "w:w", 12240);
          s.PageSetup.PageHeight = IntAttr(e, "w:h", 15840);
          s.PageSetup.Landscape = Utf8Attr(e, "w:orient") == "landscape" ? 1 : 0;
          break;
        case deTitlePg: s.PageSetup.TitlePage = static_cast<std::uint8_t>(OnOffPlain(e)); break;
        case deType:
          // The file gives the kind of break with the section that starts after it, and the model
          // keeps it with the section before. In the third section "evenPage" goes to the second;
          // for the first there is nowhere to put it.
          if (doc_.Sections.size() >= 2) {
            const AnsiString v = Val(e);
            doc_.Sections[doc_.Sections.size() - 2]->Format.BreakKind =
                v == "continuous" ? sbContinuous : v == "evenPage" ? sbEvenPage : v == "oddPage" ? sbOddPage : sbNewPage;
          }
          break;
        default: break;
      }
    }
    // For columns of unequal width the number of columns described counts, not w:num: with
    // w:num="3" and two usable widths the section has two columns. There is at least one.
    if (s.Format.EqualColumns == 0 && (colsSeen || filled > 0)) s.Format.ColumnCount = std::max(1, filled);
    for (std::size_t slot = 0; slot < references.size(); ++slot)
      if (!references[slot].empty()) ReadDocxHeaderFooter(static_cast<int>(slot), references[slot]);
  }

  // ---- pictures -------------------------------------------------------------------------------

  void PictureTag(TDocObject* picture) {
    AppendTag(Current()->Content, tcPicture, doc_.ObjectHandles.HandleOf(picture));
    Current()->PlainText.AppendByte(pcPicture);
  }

  static std::int32_t ScaleOf(std::int64_t extent, std::int32_t twips) {
    if (twips <= 0) return 100;
    // An inch has 914400 EMU and 1440 twips, so extent * 1440 / (twips * 9144) is a percentage,
    // and half the divisor is added to round. An extent of 457200 for a picture 1440 twips wide
    // gives 50. A picture without a size gives 100, which also avoids a division by zero.
    const std::int64_t scale = (extent * 1440 + twips * 9144LL / 2) / (static_cast<std::int64_t>(twips) * 9144);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(scale, 1, 1000));
  }

  void ReadDocxDrawing(const TXML* e) {
    // A picture in the line and a floating one are both read as a picture in the text at this
    // place. An extent that is missing or not positive leaves the picture's own scale.
    const TXML* frame = e->FindChild("wp:inline");
    if (frame->IsEmptyElement()) frame = e->FindChild("wp:anchor");
    const TXML* extent = frame->FindChild("wp:extent");
    const std::int64_t cx = DocxIntOr(Utf8Attr(extent, "cx"), 0), cy = DocxIntOr(Utf8Attr(extent, "cy"), 0);
    const TXML* blip = frame->FindChild("a:graphic")->FindChild("a:graphicData")->FindChild("pic:pic")->FindChild("pic:blipFill")->FindChild("a:blip");
    TDocObject* picture = ReadDocxBlip(blip);
    if (picture == nullptr) return;
    if (cx > 0) picture->ScaleX = ScaleOf(cx, picture->ObjWidth);
    if (cy > 0) picture->ScaleY = ScaleOf(cy, picture->ObjHeight);
    if (!frame->FindChild("qzw:zoomToFitPage")->IsEmptyElement()) picture->FitToPage = 1;
    PictureTag(picture);
  }

  TDocObject* ReadDocxBlip(const TXML* e) {
    // The attribute depends on the element: r:id in VML, r:embed in DrawingML, and r:link if that
    // is empty.
    AnsiString id = Utf8Attr(e, e->Name == "v:imagedata" ? "r:id" : "r:embed");
    if (id.empty()) id = Utf8Attr(e, "r:link");
    const TXML* rel = Relationship(id);
    if (rel->IsEmptyElement()) return nullptr;
    // A linked image is not fetched. It becomes an INCLUDEPICTURE field with a blank as its
    // result, written here at once; the null returned tells the caller to write no picture tag.
    if (Utf8Attr(rel, "TargetMode") == "External") {
      AnsiString target = WideToAnsi(Utf8ToWide(Utf8Attr(rel, "Target")));
      for (std::size_t at; (at = target.find("%20")) != AnsiString::npos;) target.replace(at, 3, " ");
      TOwnedPtr<TField> field = MakeField(fkField);
      field->FieldType = 67;
      field->Instruction = "INCLUDEPICTURE \"" + QuoteFieldArgument(target) + "\"";
      TField* raw = AddField(std::move(field));
      StartTag(raw);
      Plain(" ", 1);
      AppendTag(Current()->Content, tcExtentEnd, doc_.FieldHandles.HandleOf(raw));
      return nullptr;
    }
    const AnsiString name = RelatedName(rel);
    if (name.empty()) return nullptr;
    std::vector<std::uint8_t> bytes;
    // A picture is limited by its own maximum and by what is left for the whole load. One that is
    // too large is left out and the document still opens, whereas LoadEntry throws in such a case.
    const std::int64_t left = std::min<std::int64_t>(byteLimit_ - budget_.Bytes, static_cast<std::int64_t>(MaxPictureFileSize));
    if (left <= 0 || !zip_.ExtractToMemory(zip_.DestinationFolder() + name, bytes, left)) return nullptr;
    budget_.Bytes += static_cast<std::int64_t>(bytes.size());
    const std::uint8_t type = DetectPictureType(bytes.data(), bytes.size(), name);
    auto picture = std::make_unique<TDocPicture>(&doc_);
    bool ok = false;
    try {
      ok = LoadPicture(*picture, type, bytes);
    } catch (const std::exception&) {
      ok = false;
    }
    if (!ok) return nullptr;
    TDocObject* raw = picture.get();
    doc_.AddPicture(std::move(picture));
    return raw;
  }

  // "width:72pt;height:1in" and the like; in EMU.
  static void VmlExtent(const AnsiString& style, std::int64_t& width, std::int64_t& height) {
    std::size_t from = 0;
    while (from < style.size()) {
      std::size_t to = style.find(';', from);
      if (to == AnsiString::npos) to = style.size();
      const AnsiString decl = style.substr(from, to - from);
      from = to + 1;
      const std::size_t colon = decl.find(':');
      if (colon == AnsiString::npos) continue;
      AnsiString name = decl.substr(0, colon), value = decl.substr(colon + 1);
      auto trim = [](AnsiString& s) {
        while (!s.empty() && s.front() == ' ') s.erase(0, 1);
        while (!s.empty() && s.back() == ' ') s.pop_back();
      };
      trim(name);
      trim(value);
      if (name != "width" && name != "height") continue;
      double number = 0;
      double factor = 1;
      if (value.size() > 2) {
        const AnsiString unit = value.substr(value.size() - 2);
        if (unit == "in") factor = 72;
        value.resize(value.size() - 2);
      }
      char* end = nullptr;
      errno = 0;
      number = std::strtod(value.c_str(), &end);  // the C locale: "." is the decimal point
      // Text without a number, negative values and anything from ten million up are skipped. The
      // condition is negated so that NaN fails it as well.
      if (end == value.c_str() || !(number >= 0 && number < 1e7)) continue;
      // A point has 12700 EMU and an inch 72 points, so "1in" and "72pt" both give 914400. The
      // half rounds to the nearest whole number.
      const std::int64_t emu = static_cast<std::int64_t>(number * factor * 12700 + 0.5);
      (name == "width" ? width : height) = emu;
    }
  }

  TDocObject* ReadDocxVmlPicture(const TXML* e) {
    const TXML* shape = e->FindChild("v:shape");
    if (shape->IsEmptyElement()) shape = e->FindChild("v:rect");
    std::int64_t width = 0, height = 0;
    // The displayed size stands in the shape's style text and not in the image element, so it is
    // read before the image and turned into a scale once the picture's own size is known.
    VmlExtent(Utf8Attr(shape, "style"), width, height);
    TDocObject* picture = ReadDocxBlip(shape->FindChild("v:imagedata"));
    if (picture == nullptr) return nullptr;
    if (width > 0) {
      picture->ScaleX = ScaleOf(width, picture->ObjWidth);
      picture->ScaleY = ScaleOf(height, picture->ObjHeight);
    }
    picture->ObjectFlag = Utf8Attr(shape->FindChild("o:lock"), "aspectratio") == "t" ? 1 : 0;
    return picture;
  }

  TDocLoadContext& ctx_;
  TDoc& doc_;
  const TUnpackedZip& zip_;
  std::int64_t byteLimit_ = 0;
  std::int64_t elementLimit_ = 0;
  std::int64_t visited_ = 0;
  TBudget budget_;
  // Owns the parsed parts. The pointers in loaded_, relationshipIndex_ and noteIndex_ and the part
  // members lead into these trees, so nothing may be removed from here during a load.
  TXmlOwnerList owned_;
  std::vector<std::uint8_t> mainBytes_;
  std::size_t bodyFrom_ = 0, bodyTo_ = 0;
  // Part name to tree, with the empty element for parts that were not found.
  std::unordered_map<AnsiString, TXML*> loaded_;
  std::unordered_map<AnsiString, std::int32_t> fontCache_;  // see FontIndex
  std::unordered_map<WideString, AnsiString> fontNames_;    // see FontName
  AnsiString scratchName_;
  const TFontManager* fontCacheOwner_ = nullptr;
  int fontCacheCount_ = -1;
  // Relationship trees (they live as long as their parts) -> their children by id.
  std::unordered_map<const TXML*, std::unordered_map<WideString, const TXML*>> relationshipIndex_;
  TXML* types_ = XmlEmptyElement();
  TXML* main_ = XmlEmptyElement();
  TXML* footnotes_ = XmlEmptyElement();
  TXML* endnotes_ = XmlEmptyElement();
  TXML* numbering_ = XmlEmptyElement();
  // The part being read, against which relationship ids are resolved. Code that reads from another
  // part has to switch it and put it back.
  TXML* current_ = XmlEmptyElement();
  TNoteOptions footnoteOptions_ = DefaultFootnoteOptions();
  TNoteOptions endnoteOptions_ = DefaultEndnoteOptions();
  AnsiString minorFont_, majorFont_, eastAsianFont_, empty_;
  bool toggles_ = false;
  TCharFormat defaultChar_;
  TParFormat defaultPar_;
  std::vector<TAbstract> abstracts_;
  std::unordered_map<std::int32_t, std::size_t> abstractById_;
  // List ids of the file to the document's list handles. ReadNumbering has to fill it before
  // paragraph properties are read.
  std::unordered_map<std::int32_t, std::int32_t> listHandles_;
  std::size_t listCount_ = 0;
  std::vector<std::pair<TAutoList*, AnsiString>> styleLinked_;
  TStyleIndex parIndex_, charIndex_;
  // Formats by paragraph style index with the based-on chain merged in, so that a paragraph needs
  // one lookup and not a walk along the chain.
  std::vector<TCharFormat> effChar_;
  std::vector<TParFormat> effPar_;
  TWalker walker_;
  // The buffers of TextSegment, kept from one text to the next.
  std::vector<char> segmentBytes_;
  std::vector<int> segmentEnds_, segmentPages_;
  std::unordered_set<AnsiString> bookmarkNames_;
  std::vector<std::pair<AnsiString, TOpenBookmark>> openBookmarks_;
  // Notes by id, footnotes first and endnotes second, as the two kinds number their ids
  // separately.
  std::unordered_map<AnsiString, const TXML*> noteIndex_[2];
};

}  // namespace

bool ReadDocxPackage(TDocLoadContext& context, const TUnpackedZip& zip, std::int64_t packageSize) {
  try {
    // Declared before the reader, so it is destroyed after the reader and its trees.
    TXmlScope scope;
    TDocxReader reader(context, zip, packageSize);
    // The reader writes straight into the context's document, so after a failure the document may
    // already hold part of the content.
    if (reader.Run()) return true;
  } catch (const std::exception&) {
  }
  context.ShowOpenError();
  return false;
}

bool ReadDocx(TDocLoadContext& context) {
  if (context.IsMemorySource()) {
    const auto* bytes = static_cast<const std::uint8_t*>(context.Options.Buffer);
    // An empty buffer gives false without an error message, unlike the failures further down.
    if (bytes == nullptr || context.Options.Size <= 0) return false;
    // The bytes are copied for the unpacker. The folder name is empty, so entries are looked up
    // under their plain names.
    const TUnpackedZip zip(std::vector<std::uint8_t>(bytes, bytes + context.Options.Size), AnsiString());
    return ReadDocxPackage(context, zip, context.Options.Size);
  }
  if (!OpenZipPackage(context) || !context.Zip) {
    context.ShowOpenError();
    return false;
  }
  return ReadDocxPackage(context, *context.Zip, context.Input.FileSize);
}

// Has to be called before a file of this format can be opened through the registered readers.
void RegisterDocxReader() { RegisterDocReader(dfWordDocx, ReadDocx); }
