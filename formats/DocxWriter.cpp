/*
 * Turns a document into a WordprocessingML package and hands the finished bytes to the save
 * context. Each part is built as an XML tree and kept until the end, except the body: its
 * paragraphs are serialized and deflated one at a time, then dropped from the tree. Paragraph and
 * run properties are written as differences from what a reader would derive from style, list and
 * defaults, so the effective formats must be prepared before the body. Notes, headers and footers
 * are written when the body reaches them, nested inside the paragraph or section in progress.
 * Package then joins parts, relationships and media into one archive.
 */
#include "formats/DocxWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "docfiles/RtfLists.h"
#include "docfiles/SaveSelection.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "formats/DocxPackage.h"
#include "foundation/Content.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "foundation/Unicode.h"
#include "foundation/XML.h"
#include "foundation/Zip.h"
#include "platform/AtomicFile.h"

namespace {

// zlib's default level: the parts are XML text, for which the top level costs twice the time
// for a few per cent of size.
constexpr int DocxCompressionLevel = 6;
// Ends in a carriage return, and each user adds the line feed, so a part starts with a
// CRLF-terminated line. WriteBody and Package must build this opening identically, because Package
// compares the main part's text with the prefix already deflated.
constexpr const char* XmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";

// Formats without regard to the locale. The longest 64-bit value, -9223372036854775808, takes 20
// characters, so the 24-byte buffer suffices and the result of to_chars needs no check.
AnsiString Num(std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return AnsiString(buf, r.ptr);
}

// Appends the text without the characters XML 1.0 cannot hold; lone surrogates go too.
void AppendXmlSafe(const WideString& text, WideString& out) {
  const std::size_t n = text.size();
  // The output is first grown by the full input length, since filtering can shorten the text but
  // not lengthen it. Characters are then written through a raw pointer, and the unused tail is cut
  // off at the end.
  const std::size_t at = out.size();
  out.resize(at + n);
  WideChar* d = out.data() + at;
  for (std::size_t i = 0; i < n; ++i) {
    const WideChar c = text[i];
    // The fast path for ordinary text: everything from the space up to the last code unit before
    // the surrogates is legal and is copied without further tests.
    if (c >= 0x20 && c < 0xD800) {
      *d++ = c;
      continue;
    }
    // Of the control characters only tab, line feed and carriage return are legal in XML 1.0; the
    // noncharacters FFFE and FFFF are not.
    if ((c < 0x20 && c != 9 && c != 10 && c != 13) || c == 0xFFFE || c == 0xFFFF) continue;
    // A high surrogate is copied only together with the low one after it, and the inner increment
    // consumes that second half. A high surrogate at the end of the text or before any other
    // character is dropped.
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        *d++ = c;
        *d++ = text[++i];
      }
      continue;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) continue;
    *d++ = c;
  }
  out.resize(static_cast<std::size_t>(d - out.data()));
}

WideString XmlSafe(const WideString& text) {
  WideString out;
  AppendXmlSafe(text, out);
  return out;
}
// For 8-bit strings such as style names, font names and field instructions: widened first, then
// filtered, so they can go into an attribute or text node directly.
WideString SafeAnsi(const AnsiString& text) { return XmlSafe(AnsiToWide(text)); }

// MulDiv in 64 bits, rounded, kept inside 32 bits.
std::int64_t MulDiv64(std::int64_t a, std::int64_t b, std::int64_t c) {
  // A zero divisor gives 0 instead of a division fault. Half the divisor is added away from zero
  // before dividing, so for a positive divisor halves round outwards: 7*1/2 gives 4 and -7*1/2
  // gives -4.
  if (c == 0) return 0;
  const std::int64_t p = a * b;
  return (p >= 0 ? p + c / 2 : p - c / 2) / c;
}

// Thrown when the package cannot be completed. WriteDocx catches it with everything else and
// returns only a status, so the message does not reach its caller.
class EDocxWrite : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Removes the folder on every way out.
struct TFolderGuard {
  // An empty name means there is nothing to remove, so the guard can exist before the folder is
  // created and stays harmless if creation fails.
  AnsiString Folder;
  ~TFolderGuard() {
    if (!Folder.empty()) WipeAndDeleteFolder(Folder);
  }
};

// One object writes one document: the counters, the sets of names already given and the part maps
// all accumulate, so Write is to be called once per instance.
class TDocxWriter {
 public:
  explicit TDocxWriter(TSaveContext& ctx) : ctx_(ctx), doc_(ctx.Doc) {}

  void Write() {
    // The scope lasts until Write returns, so the same switches hold both for body paragraphs
    // serialized early by FlushBody and for the trees serialized in Package. If they differed, the
    // prefix check on the main part could fail.
    TXmlSwitches switches;
    switches.MarkPreservedSpace = true;
    TXmlScope scope(switches);
    doc_.UpdateSectionIndex();
    doc_.UpdateFieldPositions();
    // The content types root has to exist before anything else is declared, because DefaultType
    // and Override add their entries straight to it.
    types_ = NewRoot("[Content_Types].xml", "Types");
    types_->AddAttribute("xmlns", NsContentTypes);
    DefaultType("rels", DocxRelsType);
    DefaultType("xml", "application/xml");
    TXML* packageRels = NewRoot("_rels/.rels", "Relationships");
    packageRels->AddAttribute("xmlns", NsPackageRels);
    const std::pair<const char*, std::string> fixed[] = {
        {"word/document.xml", std::string(NsOfficeRels) + "/officeDocument"},
        {"docProps/core.xml", RelCoreProps},
        {"docProps/app.xml", std::string(NsOfficeRels) + "/extended-properties"}};
    // The package-level relationships carry their own Ids rId1 to rId3, written here directly.
    // They do not use the counter in Relationship, which is no conflict because Ids need to be
    // unique only within one relationships part.
    for (int i = 0; i < 3; ++i) {
      TXML* r = packageRels->AddChild("Relationship");
      r->AddAttribute("Id", "rId" + Num(i + 1));
      r->AddAttribute("Type", fixed[i].second);
      r->AddAttribute("Target", fixed[i].first);
    }
    Override("/word/document.xml", std::string(DocxTypePrefix) + DocxMainType);
    document_ = NewRoot("word/document.xml", "w:document");
    StoryNamespaces(document_);
    WriteSettings();
    WriteProperties();
    // Must precede WriteStyles and WriteBody: both rely on the style Ids and on the completed
    // formats made here. The body comes last because the main part's root must not change once its
    // opening text has gone to the deflater.
    PrepareStyles();
    WriteNumbering();
    WriteStyles();
    TXML* body = document_->AddChild("w:body");
    WriteBody(body);
    Package();
  }

 private:
  // ---- package --------------------------------------------------------------------------

  TXML* NewRoot(const AnsiString& name, const AnsiString& element) {
    auto root = std::make_unique<TXML>(element);
    root->FileName = name;
    TXML* raw = root.get();
    parts_[name] = std::move(root);
    return raw;
  }

  void StoryNamespaces(TXML* root) {
    const std::pair<const char*, const char*> ns[] = {
        {"xmlns:ve", NsMarkupCompat}, {"xmlns:o", NsVmlOffice},   {"xmlns:r", NsOfficeRels},
        {"xmlns:m", NsMath},          {"xmlns:v", NsVml},         {"xmlns:wp", NsWordDrawing},
        {"xmlns:w10", NsVmlWord},     {"xmlns:w", NsWordMain},    {"xmlns:wne", NsWord2006}};
    for (const auto& [name, uri] : ns) root->AddAttribute(name, uri);
  }

  void DefaultType(const char* extension, const char* type) {
    // Set even when the extension turns out to be known already. That is merely cautious: it makes
    // FlushBody keep the attribute pools for this paragraph, which costs memory but cannot damage
    // another part.
    foreignAttributes_ = true;
    if (!defaultTypes_.insert(extension).second) return;
    TXML* d = types_->AddChild("Default");
    d->AddAttribute("Extension", extension);
    d->AddAttribute("ContentType", type);
  }

  void Override(const AnsiString& part, const AnsiString& type) {
    foreignAttributes_ = true;
    TXML* o = types_->AddChild("Override");
    o->AddAttribute("PartName", part);
    o->AddAttribute("ContentType", type);
  }

  // The relationship's Id from the source part's relationships; an internal target already
  // named gets its Id again.
  AnsiString Relationship(const AnsiString& source, const AnsiString& type, const AnsiString& target, bool external) {
    foreignAttributes_ = true;
    auto& rels = rels_[source];
    if (!rels) {
      rels = std::make_unique<TXML>("Relationships");
      rels->AddAttribute("xmlns", NsPackageRels);
    }
    const WideString wideTarget = Utf8ToWide(target);
    if (!external) {
      // Only entries without TargetMode, that is internal ones, are candidates for reuse. The
      // match is by target alone and ignores the type, so one target should not be asked for under
      // two different types.
      for (const auto& r : rels->Items()) {
        WideString t, mode;
        if (r->GetAttribute("Target", t) && t == wideTarget && !r->GetAttribute("TargetMode", mode)) {
          WideString id;
          r->GetAttribute("Id", id);
          return WideToUtf8(id);
        }
      }
    }
    const AnsiString id = "rId" + Num(++relationCounter_);
    TXML* r = rels->AddChild("Relationship");
    r->AddAttribute("Id", id);
    r->AddAttribute("Type", std::string(NsOfficeRels) + "/" + type);
    r->AddAttributeW("Target", XmlSafe(wideTarget));
    if (external) r->AddAttribute("TargetMode", "External");
    return id;
  }

  void Package() {
    // The map's ordering sets the order of the archive entries. In ASCII "[" sorts before "_" and
    // "_" before lower-case letters, so [Content_Types].xml comes first and _rels/.rels second,
    // followed by docProps and word.
    std::map<AnsiString, std::string> entries;
    for (const auto& [name, root] : parts_) {
      AnsiString text = XmlDeclaration;
      text += "\n";
      root->WriteElement(text);
      if (root.get() == document_) {
        // The body went out paragraph by paragraph, deflated as it went: the rest of the part
        // follows it.
        const std::size_t at = text.find("<w:body/>");
        // FlushBody has emptied the body element, so it serializes as the nine characters
        // "<w:body/>". The text before it must still equal the prefix sent to the deflater in
        // WriteBody; an attribute added to the root since then would make the archive disagree
        // with the tree, and the save stops instead.
        if (at == AnsiString::npos || !bodyDeflater_ || text.compare(0, at, bodyPrefix_) != 0) throw EDocxWrite("no body");
        const AnsiString rest = "</w:body>" + text.substr(at + 9);
        bodyDeflater_->Append(rest.data(), rest.size());
        text.clear();  // a place in the order of the entries
      }
      entries[name] = std::move(text);
    }
    for (const auto& [source, rels] : rels_) {
      // A part's relationships live in a _rels folder beside it: word/document.xml gives
      // word/_rels/document.xml.rels.
      const std::size_t slash = source.rfind('/');
      const AnsiString folder = slash == AnsiString::npos ? AnsiString() : source.substr(0, slash + 1);
      const AnsiString file = slash == AnsiString::npos ? source : source.substr(slash + 1);
      AnsiString text = XmlDeclaration;
      text += "\n";
      rels->WriteElement(text);
      entries[folder + "_rels/" + file + ".rels"] = std::move(text);
    }
    for (auto& [name, bytes] : media_) entries[name] = std::move(bytes);
    // Declared outside the inner block, so the archive object is gone before the file is read
    // back, and the folder is removed only after its bytes are in memory. An exception in between
    // also removes it.
    TFolderGuard guard;
    guard.Folder = CreateTempFolder();
    if (guard.Folder.empty()) throw EDocxWrite("no temporary folder");
    const AnsiString archive = guard.Folder + "/package.docx";
    {
      TZipSwitches switches = CurrentZipSwitches();
      switches.CompressionLevel = DocxCompressionLevel;
      const TZipScope level(switches);
      TZipFile zip;
      if (!zip.Open(archive)) throw EDocxWrite("cannot create the package");
      // The main part has only an empty placeholder in the map; its data comes from the deflater,
      // already compressed. Other entries are compressed as they are added.
      for (const auto& [name, bytes] : entries) {
        const bool added = name == document_->FileName ? zip.AddDeflated(*bodyDeflater_, name)
                                                         : zip.AddBlock(bytes.data(), bytes.size(), name);
        if (!added) throw EDocxWrite("cannot add a part");
      }
      if (!zip.Close()) throw EDocxWrite("cannot finish the package");
    }
    std::string bytes;
    if (platform::ReadWholeFile(archive, static_cast<std::size_t>(ZipMaxExtractSize), bytes) != 0)
      throw EDocxWrite("cannot read the package");
    // The output takes a 32-bit length, so the package is passed on in blocks of at most 1 MiB.
    // Nothing of the package is sent to the output before this point, where the archive is
    // complete and has been read back.
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1 << 20);
      ctx_.WriteOutputBlock(bytes.data() + at, static_cast<std::int32_t>(n));
      at += n;
    }
    if (ctx_.ToFile()) ctx_.FlushOutput();
  }

  // ---- settings and properties -----------------------------------------------------------

  TXML* Val(TXML* parent, const AnsiString& name, const AnsiString& value) {
    TXML* e = parent->AddChild(name);
    e->AddAttribute("w:val", value);
    return e;
  }

  void WriteSettings() {
    Override("/word/settings.xml", std::string(DocxTypePrefix) + DocxSettingsType);
    Relationship("word/document.xml", "settings", "settings.xml", false);
    TXML* s = NewRoot("word/settings.xml", "w:settings");
    const std::pair<const char*, const char*> ns[] = {{"xmlns:o", NsVmlOffice}, {"xmlns:r", NsOfficeRels}, {"xmlns:m", NsMath},
                                                      {"xmlns:v", NsVml},       {"xmlns:w10", NsVmlWord},   {"xmlns:w", NsWordMain},
                                                      {"xmlns:sl", NsSchemaLibrary}};
    for (const auto& [n, uri] : ns) s->AddAttribute(n, uri);
    static const char* const modes[] = {"none", "bestFit", "textFit", "fullPage", "fullPage"};
    TXML* zoom = s->AddChild("w:zoom");
    zoom->AddAttribute("w:val", modes[std::min<int>(doc_.ZoomMode, 4)]);
    zoom->AddAttribute("w:percent", Num(doc_.Zoom));
    // Mirrored margins and different even and odd headers are settings of the whole document in
    // this format, so they are taken from the first section. A document without sections gets
    // neither.
    const TSection* first = doc_.Sections.empty() ? nullptr : doc_.Sections[0].get();
    if (first != nullptr && first->PageSetup.MirrorMargins) s->AddChild("w:mirrorMargins");
    Val(s, "w:defaultTabStop", Num(doc_.DefaultTab));
    if (doc_.AutoHyphenate) s->AddChild("w:autoHyphenation");
    Val(s, "w:hyphenationZone", Num(doc_.HyphenationZone));
    if (!doc_.HyphenateCaps) s->AddChild("w:doNotHyphenateCaps");
    if (first != nullptr && first->PageSetup.FacingPages) s->AddChild("w:evenAndOddHeaders");
    // The Ids 0 and 1 are those WriteDocxNote gives to the separator and the continuation
    // separator. Changing them in one place only would leave the settings pointing at ordinary
    // notes or at none.
    for (int kind = 0; kind < 2; ++kind) {
      if (!(kind == 0 ? ctx_.HasFootnotes : ctx_.HasEndnotes)) continue;
      TXML* pr = s->AddChild(kind == 0 ? "w:footnotePr" : "w:endnotePr");
      for (const char* id : {"0", "1"}) {
        TXML* n = pr->AddChild(kind == 0 ? "w:footnote" : "w:endnote");
        n->AddAttribute("w:id", id);
      }
    }
  }

  void WriteProperties() {
    Override("/docProps/core.xml", DocxCoreType);
    TXML* core = NewRoot("docProps/core.xml", "cp:coreProperties");
    const std::pair<const char*, const char*> ns[] = {{"xmlns:cp", NsCoreProps},     {"xmlns:dc", NsDcElements}, {"xmlns:dcterms", NsDcTerms},
                                                      {"xmlns:dcmitype", NsDcmiType}, {"xmlns:xsi", NsXsi}};
    for (const auto& [n, uri] : ns) core->AddAttribute(n, uri);
    const TDocProps& p = doc_.Props;
    // An empty property gets no element at all instead of an empty one. The date helper does the
    // same for 0, which stands for no date, and for a value that FormatDocxDate cannot turn into
    // text.
    auto text = [&](const char* name, const WideString& value) {
      if (!value.empty()) core->AddChild(name)->Text = XmlSafe(value);
    };
    auto date = [&](const char* name, double value, bool typed) {
      const AnsiString t = FormatDocxDate(value);
      if (value == 0 || t.empty()) return;
      TXML* e = core->AddChild(name);
      // The dcterms elements need the xsi:type attribute; cp:lastPrinted belongs to another
      // namespace and is written without it.
      if (typed) e->AddAttribute("xsi:type", "dcterms:W3CDTF");
      e->Text = Utf8ToWide(t);
    };
    text("dc:creator", p.Author);
    date("dcterms:created", p.Created, true);
    // The last editor is left out when equal to the author, and the modification date when equal
    // to the creation date, so a reader finding neither has to fall back on the first pair.
    if (p.Operator != p.Author) text("cp:lastModifiedBy", p.Operator);
    if (p.Revised != p.Created) date("dcterms:modified", p.Revised, true);
    date("cp:lastPrinted", p.Printed, false);
    text("dc:title", p.Title);
    text("dc:subject", p.Subject);
    text("cp:keywords", p.Keywords);
    text("dc:description", p.Comments);

    Override("/docProps/app.xml", std::string(DocxTypePrefix) + DocxAppType);
    TXML* app = NewRoot("docProps/app.xml", "Properties");
    app->AddAttribute("xmlns", NsExtendedProps);
    app->AddAttribute("xmlns:vt", NsVariantTypes);
    app->AddChild("Application")->Text = u"Quorvell Word Processor";
    OwnItem(app, "qzw:appVersion", "1.6.5.10");
    const TOptions* options = Options();
    if (options != nullptr && options->LoadSave.SaveCaretPos && (ctx_.Options.Flags & sfCopy) == 0) {
      // While a header or footer is being edited, SavedCaret is written in place of Caret. Zero
      // values are omitted, so an absent item means the first paragraph or the first position.
      const TDocPosition caret = doc_.EditedHeaderFooter != nullptr ? doc_.SavedCaret : doc_.Caret;
      if (caret.Par > 0) OwnItem(app, "qzw:caretPosPar", Num(caret.Par));
      if (caret.Offset > 0) OwnItem(app, "qzw:caretPosChar", Num(caret.Offset));
    }
  }

  static void OwnItem(TXML* parent, const AnsiString& name, const AnsiString& value) {
    TXML* e = parent->AddChild(name);
    // The qzw prefix is not declared on any root written here, so these items depend on the
    // IsComment flag. Written as ordinary elements, they would make their part invalid for a
    // namespace-aware parser.
    e->IsComment = true;
    e->Text = Utf8ToWide(value);
  }

  // ---- styles -------------------------------------------------------------------------------

  const TStyleList* Styles() const { return doc_.Styles.get(); }

  void PrepareStyles() {
    const TStyleList* styles = Styles();
    const int count = styles != nullptr ? styles->Count() : 0;
    styleIds_.assign(static_cast<std::size_t>(count), AnsiString());
    std::unordered_set<AnsiString> given;  // lower case
    auto lower = [](AnsiString s) {
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
    // Ids are compared without regard to case, and the Ids of the two note-reference character
    // styles are taken in advance, so a paragraph style with such a name cannot collide with them.
    for (const char* reserved : {"FootnoteReference", "EndnoteReference"}) given.insert(lower(reserved));
    int counter = 0;
    // The Id is the name's ASCII letters and digits: "Heading 1" becomes "Heading1". Going from
    // the last style to the first gives later styles the first claim: with "Body" at 1 and "body"
    // at 2, style 2 gets "body" and style 1 gets "Style0". A name without such characters also
    // takes a counter Id.
    for (int i = count - 1; i >= 0; --i) {
      AnsiString id;
      for (char c : (*styles)[i].Name)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) id += c;
      // The counter skips ids already given, so that no two styles share one.
      while (id.empty() || given.count(lower(id)) != 0) id = "Style" + Num(counter++);
      given.insert(lower(id));
      styleIds_[static_cast<std::size_t>(i)] = id;
    }
    // What the reader makes of each style: own settings completed along the based-on chain.
    effChar_.assign(static_cast<std::size_t>(count), TCharFormat());
    effPar_.assign(static_cast<std::size_t>(count), TParFormat());
    // Holds for each style the number of the last walk that visited it, so it need not be cleared
    // between styles. It ends a based-on cycle: with 3 based on 5 and 5 based on 3, the walk for 3
    // completes from 5, meets 3 again and stops.
    std::vector<int> seen(static_cast<std::size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
      TCharFormat c = (*styles)[i].CharFormat;
      TParFormat p = (*styles)[i].ParFormat;
      p.ParStyle = NotSet;
      seen[static_cast<std::size_t>(i)] = i;
      for (std::int32_t b = (*styles)[i].BasedOn; styles->ValidIndex(b) && seen[static_cast<std::size_t>(b)] != i; b = (*styles)[b].BasedOn) {
        seen[static_cast<std::size_t>(b)] = i;
        // Completion fills only fields still unset, so walking from the nearest base outwards lets
        // the nearest setting win.
        CompleteCharFormat(c, (*styles)[b].CharFormat);
        TParFormat base = (*styles)[b].ParFormat;
        base.ParStyle = NotSet;
        CompleteParFormatMergingTabs(p, base);
      }
      effChar_[static_cast<std::size_t>(i)] = c;
      effPar_[static_cast<std::size_t>(i)] = p;
    }
    // These formats go into the document defaults and are also the layer beneath the styles in
    // CharBase and ParBase. The two uses must agree, or runs and paragraphs would be compared with
    // defaults the reader does not see. The size 20 is in half-points, so 10 points.
    ClearCharFormat(defaultChar_);
    defaultChar_.Font = ::DefaultCharFormat.Font;
    defaultChar_.FontSize = 20;
    defaultChar_.Language = doc_.ParCount() > 0 ? doc_.GetLanguageAt(0, 0) : ::DefaultCharFormat.Language;
    ClearParFormat(defaultPar_);
    defaultPar_.LineSpacing = ::DefaultParFormat.LineSpacing;
    defaultPar_.LineRule = ::DefaultParFormat.LineRule;
  }

  // As the reader completes a format from a base: unset fields and tab stops of the base.
  AnsiString StyleId(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < styleIds_.size() ? styleIds_[static_cast<std::size_t>(index)] : AnsiString();
  }

  void WriteStyles() {
    Override("/word/styles.xml", std::string(DocxTypePrefix) + DocxStylesType);
    Relationship("word/document.xml", "styles", "styles.xml", false);
    TXML* root = NewRoot("word/styles.xml", "w:styles");
    root->AddAttribute("xmlns:r", NsOfficeRels);
    root->AddAttribute("xmlns:w", NsWordMain);
    TXML* defaults = root->AddChild("w:docDefaults");
    WriteDocxRunProperties(defaults->AddChild("w:rPrDefault"), defaultChar_);
    WriteDocxParagraphProperties(defaults->AddChild("w:pPrDefault"), defaultPar_, nullptr, true);
    if (doc_.DefaultLanguage != 0) OwnItem(defaults, "qzw:defLang", Num(doc_.DefaultLanguage));
    // While set, no w:pStyle is written: a style names its parent through w:basedOn, not through a
    // paragraph property.
    styleMode_ = true;
    const TStyleList* styles = Styles();
    for (int i = 0; styles != nullptr && i < styles->Count(); ++i) {
      const TStyle& s = (*styles)[i];
      TXML* e = root->AddChild("w:style");
      e->AddAttribute("w:type", "paragraph");
      if (i == 0) e->AddAttribute("w:default", "1");
      e->AddAttribute("w:styleId", StyleId(i));
      e->AddChild("w:name")->AddAttributeW("w:val", SafeAnsi(s.Name));
      TCharFormat chars = s.CharFormat;
      TParFormat pars = s.ParFormat;
      pars.ParStyle = NotSet;
      // A style based on itself counts as having no base, matching the walk in PrepareStyles,
      // which does not complete a style from itself.
      const bool hasBase = styles->ValidIndex(s.BasedOn) && s.BasedOn != i;
      const TCharFormat* baseChar = hasBase ? &effChar_[static_cast<std::size_t>(s.BasedOn)] : nullptr;
      if (hasBase) Val(e, "w:basedOn", StyleId(s.BasedOn));
      // An on/off field set in both would read back as a toggle of the base's value.
      for (int f : {cfBold, cfItalic, cfStrike, cfDoubleStrike, cfSmallCaps, cfAllCaps, cfShadow, cfOutline, cfEmboss, cfEngrave}) {
        // If the base is bold and the style is bold too, the style's own field is dropped and
        // inherited instead. A style that turns bold off keeps its 0 and is written with
        // w:val="0".
        const std::int32_t inherited = baseChar != nullptr ? (*baseChar)[f] : NotSet;
        if (chars[f] == 1 && inherited == 1) chars[f] = NotSet;
      }
      // List 0 means no list. It is worth writing, as numbering instance 0, only where the base
      // has a list to switch off; otherwise it is dropped.
      if (pars.List == 0 && (!hasBase || effPar_[static_cast<std::size_t>(s.BasedOn)].List == 0 ||
                             effPar_[static_cast<std::size_t>(s.BasedOn)].List == NotSet))
        pars.List = NotSet;
      if (styles->ValidIndex(s.NextStyle) && s.NextStyle != i) Val(e, "w:next", StyleId(s.NextStyle));
      // The completed base, not just the direct parent's own settings, is passed on, so Tabs can
      // write a clear entry for every inherited stop the style no longer has.
      const TParFormat* basePar = hasBase ? &effPar_[static_cast<std::size_t>(s.BasedOn)] : nullptr;
      WriteDocxParagraphProperties(e, pars, basePar, true);
      chars.CharStyle = NotSet;
      WriteDocxRunProperties(e, chars);
      if (s.HotKey != 0) OwnItem(e, "qzw:hotKey", Num(s.HotKey));
    }
    // The note-reference character styles of the package only.
    for (int kind = 0; kind < 2; ++kind) {
      if (!(kind == 0 ? ctx_.HasFootnotes : ctx_.HasEndnotes)) continue;
      TXML* e = root->AddChild("w:style");
      e->AddAttribute("w:type", "character");
      e->AddAttribute("w:styleId", kind == 0 ? "FootnoteReference" : "EndnoteReference");
      e->AddChild("w:name")->AddAttribute("w:val", kind == 0 ? "Footnote Reference" : "Endnote Reference");
      TCharFormat mark = kind == 0 ? doc_.FootnoteMarkFormat : doc_.EndnoteMarkFormat;
      mark.CharStyle = NotSet;
      WriteDocxRunProperties(e, mark);
    }
    styleMode_ = false;
  }

  // ---- numbering ----------------------------------------------------------------------------

  void WriteNumbering() {
    // Without used lists there is no part, no content type and no relationship, so nothing points
    // at a missing numbering.xml.
    if (ctx_.UsedLists.empty()) return;
    Override("/word/numbering.xml", std::string(DocxTypePrefix) + DocxNumberingType);
    Relationship("word/document.xml", "numbering", "numbering.xml", false);
    TXML* root = NewRoot("word/numbering.xml", "w:numbering");
    StoryNamespaces(root);
    TXML* saved = currentPart_;
    // WriteDocxImageFile ties a picture to the part in currentPart_. At this stage no body part
    // has been set, so bullet images need the numbering root here, and their relationships then
    // land in the numbering part's own list.
    currentPart_ = root;
    // Picture bullets first, then one abstract definition and one instance a list.
    std::map<std::pair<std::int32_t, int>, int> bullets;
    for (std::int32_t handle : ctx_.UsedLists) {
      const TAutoList* list = ResolveList(doc_, handle);
      if (list == nullptr) continue;
      for (int l = 0; l < list->UsedLevelCount(); ++l) {
        const TDocObject* picture = list->Levels[static_cast<std::size_t>(l)].Picture;
        if (picture == nullptr) continue;
        const std::int32_t pictureHandle = doc_.ObjectHandles.HandleOf(const_cast<TDocObject*>(picture));
        TSavedPicture info;
        if (pictureHandle == 0 || !SaveServices().DescribePicture(doc_, pictureHandle, info, 0)) continue;
        const int number = static_cast<int>(bullets.size());
        TXML* b = root->AddChild("w:numPicBullet");
        b->AddAttribute("w:numPicBulletId", Num(number));
        // A level is entered only after its image has been written, so the level loop below refers
        // to a picture bullet only when there is one.
        if (WriteDocxVmlPicture(b, info)) bullets[{handle, l}] = number;
      }
    }
    for (std::int32_t handle : ctx_.UsedLists) {
      const TAutoList* list = ResolveList(doc_, handle);
      if (list == nullptr) continue;
      // The same number identifies the abstract definition, its instance and the w:numId of
      // paragraphs. All three come from ListNumber, so they match without a table of their own.
      const std::int32_t number = ctx_.ListNumber(handle);
      TXML* a = root->AddChild("w:abstractNum");
      a->AddAttribute("w:abstractNumId", Num(number));
      Val(a, "w:multiLevelType", list->Simple ? "singleLevel" : "multilevel");
      for (int l = 0; l < list->UsedLevelCount(); ++l) {
        const TListLevel& level = list->Levels[static_cast<std::size_t>(l)];
        TXML* e = a->AddChild("w:lvl");
        e->AddAttribute("w:ilvl", Num(l));
        Val(e, "w:start", Num(level.Start));
        static const std::pair<int, const char*> formats[] = {
            {nfBullet, "bullet"},        {nfCardinalText, "cardinalText"}, {nfDecimal, "decimal"},
            {nfDecimalZero, "decimalZero"}, {nfLowerLetter, "lowerLetter"}, {nfLowerRoman, "lowerRoman"},
            {nfNone, "none"},            {nfOrdinal, "ordinal"},           {nfOrdinalText, "ordinalText"},
            {nfUpperLetter, "upperLetter"}, {nfUpperRoman, "upperRoman"}};
        for (const auto& [code, name] : formats)
          if (level.NumberFormat == code) Val(e, "w:numFmt", name);
        WideString text;
        // Values 0 to 8 in the level text are placeholders for the number of that level and become
        // %1 to %9. A text of 0, full stop, 1 is thus written as "%1.%2"; other characters pass
        // through.
        for (WideChar c : level.Text) {
          if (c <= 8) {
            text.push_back(u'%');
            text.push_back(static_cast<WideChar>(u'1' + c));
          } else {
            text.push_back(c);
          }
        }
        if (const auto found = bullets.find({handle, l}); found != bullets.end()) Val(e, "w:lvlPicBulletId", Num(found->second));
        Val(e, "w:lvlJc", level.Alignment == 1 ? "center" : level.Alignment == 2 ? "right" : "left");
        e->AddChild("w:lvlText")->AddAttributeW("w:val", XmlSafe(text));
        Val(e, "w:suff", level.Follow == 1 ? "space" : level.Follow == 2 ? "nothing" : "tab");
        if (level.NoRestart) Val(e, "w:lvlRestart", "0");
        if (level.Legal) e->AddChild("w:isLgl");
        TParFormat pars = level.ParFormat;
        // The level's own format must not name a style or a list, or the definition would contain
        // a numbering reference inside itself.
        pars.ParStyle = pars.List = pars.ListLevel = NotSet;
        styleMode_ = true;
        WriteDocxParagraphProperties(e, pars, nullptr, true);
        styleMode_ = false;
        TCharFormat chars = level.CharFormat;
        chars.CharStyle = NotSet;
        WriteDocxRunProperties(e, chars);
      }
    }
    for (std::int32_t handle : ctx_.UsedLists) {
      if (ResolveList(doc_, handle) == nullptr) continue;
      const std::int32_t number = ctx_.ListNumber(handle);
      TXML* n = root->AddChild("w:num");
      n->AddAttribute("w:numId", Num(number));
      Val(n, "w:abstractNumId", Num(number));
    }
    currentPart_ = saved;
  }

  // ---- property writers -------------------------------------------------------------------

  static void OnOff(TXML* parent, const char* name, std::int32_t value) {
    // Three cases: unset writes nothing and so inherits, 0 writes an explicit off, and any other
    // value writes the bare element, which means on.
    if (value == NotSet) return;
    TXML* e = parent->AddChild(name);
    if (value == 0) e->AddAttribute("w:val", "0");
  }

  // Fields of format that are set; base (or nullptr) for the tab stops to clear.
  void WriteDocxParagraphProperties(TXML* parent, const TParFormat& f, const TParFormat* base, bool always) {
    // With always set, an empty w:pPr is written even when no field is set, as the defaults,
    // styles and list levels here do.
    if (IsParFormatUnset(f) && !always) return;
    TXML* pPr = parent->AddChild("w:pPr");
    WriteDocxParagraphPropertiesInto(pPr, f, base);
  }

  // The elements follow the sequence the schema prescribes for w:pPr, from w:pStyle to
  // w:outlineLvl. A new property has to be inserted at its place in that sequence, not appended.
  void WriteDocxParagraphPropertiesInto(TXML* pPr, const TParFormat& f, const TParFormat* base) {
    if (f.ParStyle != NotSet && !styleMode_ && f.ParStyle != 0) Val(pPr, "w:pStyle", StyleId(f.ParStyle));
    OnOff(pPr, "w:keepNext", f.KeepNext);
    OnOff(pPr, "w:keepLines", f.KeepIntact);
    OnOff(pPr, "w:pageBreakBefore", f.PageBreakBefore);
    OnOff(pPr, "w:widowControl", f.WidowControl);
    if (f.List != NotSet || f.ListLevel != NotSet) {
      TXML* num = pPr->AddChild("w:numPr");
      if (f.ListLevel != NotSet) Val(num, "w:ilvl", Num(std::clamp(f.ListLevel, 0, 8)));
      // Number 0 switches numbering off explicitly, which a paragraph needs when its style would
      // otherwise give it a list.
      if (f.List != NotSet) Val(num, "w:numId", Num(f.List == 0 ? 0 : ctx_.ListNumber(f.List)));
    }
    if (f.TabTable != NotSet) Tabs(pPr, f, base);
    OnOff(pPr, "w:suppressAutoHyphens", f.NoHyphenate);
    if (f.SpaceBefore != NotSet || f.SpaceAfter != NotSet || f.LineSpacing != NotSet) {
      TXML* s = pPr->AddChild("w:spacing");
      if (f.SpaceBefore != NotSet) {
        // The value -20 marks automatic spacing. It is written as the autospacing flag together
        // with 280 twentieths of a point, 14 points, as a plain figure; other values go out
        // unchanged with the flag off.
        s->AddAttribute("w:before", Num(f.SpaceBefore == -20 ? 280 : f.SpaceBefore));
        s->AddAttribute("w:beforeAutospacing", f.SpaceBefore == -20 ? "1" : "0");
      }
      if (f.SpaceAfter != NotSet) {
        s->AddAttribute("w:after", Num(f.SpaceAfter == -20 ? 280 : f.SpaceAfter));
        s->AddAttribute("w:afterAutospacing", f.SpaceAfter == -20 ? "1" : "0");
      }
      if (f.LineSpacing != NotSet) {
        // A nonzero rule means a multiple of the line height and is written as it stands.
        // Otherwise the sign decides: -240 becomes exactly 240 twentieths, 12 points, while 240
        // becomes at least that.
        const bool multiple = f.LineRule != NotSet && f.LineRule != 0;
        s->AddAttribute("w:line", Num(multiple ? f.LineSpacing : std::abs(f.LineSpacing)));
        s->AddAttribute("w:lineRule", multiple ? "auto" : f.LineSpacing < 0 ? "exact" : "atLeast");
      }
    }
    if (f.FirstIndent != NotSet || f.LeftIndent != NotSet || f.RightIndent != NotSet) {
      TXML* ind = pPr->AddChild("w:ind");
      if (f.LeftIndent != NotSet) ind->AddAttribute("w:left", Num(f.LeftIndent));
      if (f.RightIndent != NotSet) ind->AddAttribute("w:right", Num(f.RightIndent));
      if (f.FirstIndent != NotSet) {
        // The format has separate attributes for the two directions: -360 is written as a hanging
        // indent of 360. Widening before the negation keeps the smallest 32-bit value from
        // overflowing.
        if (f.FirstIndent < 0)
          ind->AddAttribute("w:hanging", Num(-static_cast<std::int64_t>(f.FirstIndent)));
        else
          ind->AddAttribute("w:firstLine", Num(f.FirstIndent));
      }
    }
    if (f.Alignment != NotSet) {
      static const char* const names[] = {"left", "center", "right", "both"};
      Val(pPr, "w:jc", names[std::clamp(f.Alignment, 0, 3)]);
    }
    if (f.OutlineLevel != NotSet) Val(pPr, "w:outlineLvl", Num(f.OutlineLevel));
  }

  void Tabs(TXML* pPr, const TParFormat& f, const TParFormat* base) {
    TTabManager* manager = TabManager();
    if (manager == nullptr) return;
    const TTabTable* own = manager->Table(f.TabTable);
    const TTabTable* inherited = base != nullptr ? manager->Table(base->TabTable) : nullptr;
    std::vector<std::pair<std::int32_t, TTabStop>> stops;  // position, stop (kind 5: clear)
    // Inherited stops that the paragraph lacks have to be cleared by name, since leaving them out
    // would keep them. With a base of 720 and 1440 and own stops at 1440 and 2880, the result is
    // clear 720, then 1440 and 2880.
    if (inherited != nullptr)
      for (TTabStop t : inherited->Tabs)
        if (own == nullptr || !own->HasTabAt(TabPosition(t))) stops.emplace_back(TabPosition(t), MakeTabStop(TabPosition(t), 5, 0));
    if (own != nullptr)
      for (TTabStop t : own->Tabs) stops.emplace_back(TabPosition(t), t);
    if (stops.empty()) return;
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    TXML* tabs = pPr->AddChild("w:tabs");
    static const char* const kinds[] = {"left", "center", "right", "decimal", "bar", "clear", "left"};
    static const char* const leaders[] = {"none", "dot", "hyphen", "underscore"};
    for (const auto& [pos, t] : stops) {
      TXML* tab = tabs->AddChild("w:tab");
      tab->AddAttribute("w:val", kinds[std::min(TabKind(t), 6)]);
      if (TabKind(t) != 5 && TabLeader(t) != 0) tab->AddAttribute("w:leader", leaders[std::min(TabLeader(t), 3)]);
      tab->AddAttribute("w:pos", Num(pos));
    }
  }

  AnsiString FontName(std::int32_t font) const {
    const TFontManager* fonts = FontManager();
    if (fonts == nullptr || font < 0 || font >= fonts->FontCount()) return AnsiString();
    return fonts->Font(font).Name;  // the name the document holds, not the face drawn for it
  }

  void WriteDocxRunProperties(TXML* parent, const TCharFormat& f, const char* charStyle = nullptr) {
    // Nothing set writes no element, unless a character style has to be named, as for note
    // references.
    if (IsCharFormatUnset(f) && charStyle == nullptr) return;
    TXML* rPr = parent->AddChild("w:rPr");
    if (charStyle != nullptr) Val(rPr, "w:rStyle", charStyle);
    if (f.Font != NotSet) {
      const WideString name = SafeAnsi(FontName(f.Font));
      // A font index outside the manager's list gives an empty name, and then the font is left to
      // inheritance instead of being written as an empty attribute.
      if (!name.empty()) {
        TXML* fonts = rPr->AddChild("w:rFonts");
        fonts->AddAttributeW("w:ascii", name);
        fonts->AddAttributeW("w:hAnsi", name);
        fonts->AddAttributeW("w:eastAsia", name);
      }
    }
    OnOff(rPr, "w:b", f.Bold);
    OnOff(rPr, "w:i", f.Italic);
    OnOff(rPr, "w:caps", f.AllCaps);
    OnOff(rPr, "w:smallCaps", f.SmallCaps);
    OnOff(rPr, "w:strike", f.Strike);
    OnOff(rPr, "w:dstrike", f.DoubleStrike);
    OnOff(rPr, "w:outline", f.Outline);
    OnOff(rPr, "w:shadow", f.Shadow);
    OnOff(rPr, "w:emboss", f.Emboss);
    OnOff(rPr, "w:imprint", f.Engrave);
    // Language 1024 is written as the no-proofing mark, and the language tag further down is
    // skipped for it.
    if (f.Language == 1024) Val(rPr, "w:noProof", "1");
    if (f.TextColor != NotSet) Val(rPr, "w:color", ColorToDocxHex(f.TextColor));
    if (f.CharSpacing != NotSet) Val(rPr, "w:spacing", Num(f.CharSpacing));
    if (f.CharScale != NotSet) Val(rPr, "w:w", Num(f.CharScale));
    if (f.Kerning != NotSet) Val(rPr, "w:kern", Num(f.Kerning));
    // The format counts this offset in half-points, hence the doubling: 3 becomes 6. The font size
    // below is passed on unchanged, being in half-points already.
    if (f.VertOffset != NotSet) Val(rPr, "w:position", Num(2LL * f.VertOffset));
    if (f.FontSize != NotSet) Val(rPr, "w:sz", Num(f.FontSize));
    if (f.Highlight != NotSet) {
      // The format knows only a fixed set of highlight names. NearestHighlightName returns the
      // closest one and the colour it stands for; if that is not the exact colour, the true value
      // is kept in an item of its own.
      std::int32_t table = NoHighlight;
      Val(rPr, "w:highlight", NearestHighlightName(f.Highlight, table));
      if (table != f.Highlight) OwnItem(rPr, "qzw:hilite", Num(f.Highlight));
    }
    if (f.Underline != NotSet || f.UnderlineColor != NotSet) {
      TXML* u = rPr->AddChild("w:u");
      u->AddAttribute("w:val", DocxUnderlineName(f.Underline == NotSet ? 0 : f.Underline));
      if (f.UnderlineColor != NotSet) u->AddAttribute("w:color", ColorToDocxHex(f.UnderlineColor));
    }
    if (f.SuperSub != NotSet) Val(rPr, "w:vertAlign", f.SuperSub == 1 ? "superscript" : f.SuperSub == 2 ? "subscript" : "baseline");
    if (f.Language != NotSet && f.Language != 1024) {
      AnsiString tag;
      LanguageTagFromId(f.Language, tag);
      Val(rPr, "w:lang", tag);
    }
  }

  // ---- the body -------------------------------------------------------------------------------

  struct TParagraphState {
    // These three pointers lead into the tree below container_. Once a body paragraph has been
    // flushed they are stale, until WriteDocxParagraph replaces the whole state.
    TXML* Paragraph = nullptr;
    TXML* PPr = nullptr;
    // Null means that the next content opens a new run. CloseRun just clears it, leaving the run
    // in the tree.
    TXML* Run = nullptr;
    // Format is the running character format built up from the content's attribute tags; Base is
    // what a reader would assume without any run properties. Their difference is what a run
    // writes.
    TCharFormat Format;
    TCharFormat Base;
    int CodePage = 1252;
    // Set once the paragraph's mark or section break has been passed. Extent ends met after it are
    // put off to the next paragraph.
    bool EndWritten = false;
    int Story = stMain;
    WideChar HighSurrogate = 0;  // the first half of a pair whose second is still to come
  };

  // The character format a paragraph's runs are read against, as the reader completes it.
  TCharFormat CharBase(std::int32_t style) const {
    // Layers are added from the strongest to the weakest: style, document defaults, program
    // defaults. Since each step fills only unset fields, changing the order would change which
    // value wins.
    TCharFormat base;
    ClearCharFormat(base);
    if (style >= 0 && static_cast<std::size_t>(style) < effChar_.size()) base = effChar_[static_cast<std::size_t>(style)];
    CompleteCharFormat(base, defaultChar_);
    TCharFormat program = ::DefaultCharFormat;
    program.FontSize = 20;
    CompleteCharFormat(base, program);
    base.CharStyle = -1;
    return base;
  }

  // The paragraph format the reader makes from the style and list alone.
  TParFormat ParBase(const TParFormat& own) const {
    TParFormat f;
    ClearParFormat(f);
    // The paragraph's own list level is applied before the style, so its indents win. With 720
    // from the level and 0 from the style the base is 720: a paragraph at 720 writes nothing, and
    // one at 0 writes its indent.
    f.List = own.List;
    f.ListLevel = own.ListLevel;
    f.ParStyle = own.ParStyle;
    if (const TListLevel* level = ResolveListLevel(doc_, f.List == NotSet ? 0 : f.List, f.ListLevel == NotSet ? 0 : f.ListLevel))
      CompleteParFormatMergingTabs(f, level->ParFormat);
    const std::int32_t style = own.ParStyle == NotSet ? 0 : own.ParStyle;
    if (style >= 0 && static_cast<std::size_t>(style) < effPar_.size()) {
      const TParFormat& sp = effPar_[static_cast<std::size_t>(style)];
      CompleteParFormatMergingTabs(f, sp);
      if (sp.List != NotSet && sp.List != 0)
        if (const TListLevel* level = ResolveListLevel(doc_, sp.List, sp.ListLevel == NotSet ? 0 : sp.ListLevel)) CompleteParFormatMergingTabs(f, level->ParFormat);
    }
    CompleteParFormatMergingTabs(f, defaultPar_);
    CompleteParFormat(f, ::DefaultParFormat);
    // An unset table becomes -1, so a paragraph whose own table is -1 shows no difference and
    // writes no tabs.
    if (f.TabTable == NotSet) f.TabTable = -1;
    return f;
  }

  void WriteBody(TXML* body) {
    body_ = body;
    // The part up to the body goes to the deflater first; Package checks that it stayed so.
    AnsiString text = XmlDeclaration;
    text += "\n";
    document_->WriteElement(text);
    const std::size_t at = text.find("<w:body/>");
    if (at == AnsiString::npos) throw EDocxWrite("no body");
    // From here on the main part's root is frozen: this text is already compressed and cannot be
    // changed. Package adds the closing tags.
    bodyPrefix_ = text.substr(0, at);
    bodyDeflater_ = std::make_unique<TZipDeflater>(DocxCompressionLevel);
    text = bodyPrefix_ + "<w:body>";
    bodyDeflater_->Append(text.data(), text.size());
    const TDocRange& range = ctx_.Options.Range;
    WriteDocxRange(range, document_, body, stMain);
    // The last section has no break in the text to carry its properties, so they become the final
    // child of the body. A range that starts in another story gets none.
    if (doc_.StoryOf(range.Start.Par) == stMain) {
      const std::int32_t last = std::clamp(range.End.Par, 0, std::max(0, doc_.ParCount() - 1));
      if (TSection* section = doc_.SectionOf(last)) WriteDocxSection(*section, body);
    }
    // Sends out those section properties. A mark of 0 leaves the attribute pools untouched.
    FlushBody(0);
  }

  // The body's finished children go out as text at once and leave the tree; their attributes
  // leave the pools too unless other parts received attributes meanwhile (from the mark on).
  void FlushBody(std::int32_t poolMark) {
    auto& items = const_cast<std::vector<std::unique_ptr<TXML>>&>(body_->Items());
    for (auto& item : items) item->WriteElement(bodyText_);
    items.clear();
    if (bodyDeflater_) bodyDeflater_->Append(bodyText_.data(), bodyText_.size());
    bodyText_.clear();
    // With a mark of 120 and a paragraph that added 15 attributes, the pools shrink from 135 back
    // to 120. If a note, header or relationship was written meanwhile, part of those 15 belongs to
    // a tree still in memory, so they all stay.
    if (poolMark <= 0 || foreignAttributes_ || XmlAttributePools == nullptr) return;
    TXmlAttributePools& pools = *XmlAttributePools;
    while (pools.Values.Count() > poolMark) pools.Values.Delete(pools.Values.Count() - 1);
    if (static_cast<std::int32_t>(pools.Names.size()) > poolMark) pools.Names.resize(static_cast<std::size_t>(poolMark));
  }

  void WriteDocxRange(const TDocRange& range, TXML* part, TXML* container, int story) {
    TXML* savedPart = currentPart_;
    TXML* savedContainer = container_;
    currentPart_ = part;
    container_ = container;
    const std::int32_t first = std::max(range.Start.Par, 0);
    const std::int32_t last = std::min(range.End.Par, doc_.ParCount() - 1);
    for (std::int32_t p = first; p <= last; ++p) {
      const TPar* par = doc_.Par(p);
      if (par == nullptr) continue;
      const std::int32_t start = p == first ? range.Start.Offset : 0;
      const std::int32_t end = p == last ? range.End.Offset : par->CharCount();
      // Outside the main story, a range ending at offset 0 of a later paragraph does not include
      // that paragraph; writing it would add an empty one at the end. In the main story it is
      // written.
      if (p == last && p != first && end == 0 && story != stMain) break;
      const std::int32_t poolMark = XmlAttributePools != nullptr ? static_cast<std::int32_t>(XmlAttributePools->Names.size()) : 0;
      // The flag covers one paragraph: anything that adds attributes to a different part sets it
      // again before FlushBody looks at it.
      foreignAttributes_ = false;
      WriteDocxParagraph(p, start, end, p == last, story);
      // Note, header and footer containers are not flushed; their trees stay in memory until
      // Package.
      if (container == body_) FlushBody(poolMark);
      if (story == stMain) {
        ++ctx_.ProgressPosition;
        ctx_.ReportSavingProgress();
      }
    }
    currentPart_ = savedPart;
    container_ = savedContainer;
  }

  // The paragraph's properties, made on demand; they stay its first child.
  TXML* PPr() {
    if (state_.PPr != nullptr) return state_.PPr;
    TXML* p = state_.Paragraph;
    state_.PPr = p->AddChild("w:pPr");
    auto& items = const_cast<std::vector<std::unique_ptr<TXML>>&>(p->Items());
    // AddChild appends, but w:pPr has to be the first child of its paragraph. The rotation moves
    // the new element to the front and keeps the order of the others.
    std::rotate(items.begin(), items.end() - 1, items.end());
    return state_.PPr;
  }

  TXML* CurrentRun() {
    if (state_.Run != nullptr) return state_.Run;
    // A run left empty (or holding only its properties) goes.
    TXML* p = state_.Paragraph;
    // Closing a run does not remove it, so format changes with no text between them would leave
    // empty runs behind. The leftover is dropped here, just before the next run is added.
    if (p->Count() > 0) {
      TXML* last = p->Item(p->Count() - 1);
      if (last->Name == "w:r" && (last->Count() == 0 || (last->Count() == 1 && last->Item(0)->Name == "w:rPr"))) {
        std::vector<std::unique_ptr<TXML>>& items = const_cast<std::vector<std::unique_ptr<TXML>>&>(p->Items());
        items.pop_back();
      }
    }
    state_.Run = p->AddChild("w:r");
    TCharFormat base = state_.Base;
    const char* style = nullptr;
    // Within a note reference, the reader also applies the reference character style. Its set
    // fields are laid over the base, so that only what differs from the mark's own format is
    // written beside the style's name.
    if (insideRef_[0] || insideRef_[1]) {
      const TCharFormat& mark = insideRef_[0] ? doc_.FootnoteMarkFormat : doc_.EndnoteMarkFormat;
      for (int i = 0; i < CharFormatFieldCount; ++i)
        if (mark[i] != NotSet && i != cfCharStyle) base[i] = mark[i];
      style = insideRef_[0] ? "FootnoteReference" : "EndnoteReference";
    }
    TCharFormat diff = state_.Format;
    for (int i = 0; i < CharFormatFieldCount; ++i)
      if (diff[i] == base[i] || i == cfCharStyle) diff[i] = NotSet;
    WriteDocxRunProperties(state_.Run, diff, style);
    return state_.Run;
  }

  void AppendText(const WideString& text) {
    safeText_.clear();
    // A character outside the Basic Multilingual Plane comes as two UTF-16 tags: the first
    // half waits for the second.
    const bool split = !text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF;
    // For U+1F600 the first call brings D83D, which is stored and writes nothing; the second
    // brings DE00, and both go out together. If no low half follows, the stored one is filtered
    // out as a lone surrogate.
    if (state_.HighSurrogate != 0 || split) {
      WideString joined = state_.HighSurrogate != 0 ? WideString(1, state_.HighSurrogate) + text : text;
      state_.HighSurrogate = split ? joined.back() : 0;
      if (split) joined.pop_back();
      AppendXmlSafe(joined, safeText_);
    } else {
      AppendXmlSafe(text, safeText_);
    }
    // Checked before CurrentRun, so text with nothing left to write does not open a run.
    if (safeText_.empty()) return;
    TXML* run = CurrentRun();
    TXML* t = run->Count() > 0 ? run->Item(run->Count() - 1) : nullptr;
    // Only a text element at the very end of the run is extended. After a tab or break a new one
    // is begun, which keeps the order of the content.
    if (t == nullptr || t->Name != "w:t") t = run->AddChild("w:t");
    t->Text += safeText_;
  }

  void CloseRun() { state_.Run = nullptr; }

  // A field character in a run of its own: peers that find text or another field character
  // in the same run misread the paragraph (LibreOffice numbers the next one).
  void FieldCharRun(const char* type) {
    CloseRun();
    CurrentRun()->AddChild("w:fldChar")->AddAttribute("w:fldCharType", type);
    CloseRun();
  }

  void WriteDocxParagraph(std::int32_t p, std::int32_t start, std::int32_t end, bool lastOfRange, int story) {
    TPar* par = doc_.Par(p);
    par->NormalizeTags();
    state_ = TParagraphState();
    state_.Story = story;
    state_.Paragraph = container_->AddChild("w:p");
    // Paragraph properties: what differs from what the reader makes of style and list.
    const TParFormat& own = par->Format;
    const TParFormat base = ParBase(own);
    TParFormat f;
    ClearParFormat(f);
    // Style, list and level are handled separately below, and pfInTable is left out. For the
    // others, a value equal to the base is omitted because the reader arrives at it unaided.
    for (int i = 0; i < ParFormatFieldCount; ++i)
      if (i != pfParStyle && i != pfList && i != pfListLevel && i != pfInTable && own[i] != base[i]) f[i] = own[i];
    f.ParStyle = own.ParStyle;
    // Line spacing and its rule go together.
    if (f.LineSpacing != NotSet || f.LineRule != NotSet) {
      // The rule decides how the number is read, so a difference in one writes both; the number
      // alone could be taken as a multiple instead of a height.
      f.LineSpacing = own.LineSpacing;
      f.LineRule = own.LineRule;
    }
    const std::int32_t styleIndex = own.ParStyle == NotSet ? 0 : own.ParStyle;
    const bool styleList = styleIndex >= 0 && static_cast<std::size_t>(styleIndex) < effPar_.size() &&
                           effPar_[static_cast<std::size_t>(styleIndex)].List != NotSet && effPar_[static_cast<std::size_t>(styleIndex)].List != 0;
    // If the style has a list, the paragraph states its own even when it has none: list 0 then
    // cancels the style's numbering.
    if ((own.List != 0 && own.List != NotSet) || styleList) {
      f.List = own.List == NotSet ? 0 : own.List;
      f.ListLevel = own.ListLevel == NotSet ? 0 : own.ListLevel;
    }
    TParFormat withoutStyle = f;
    if (withoutStyle.ParStyle == 0) withoutStyle.ParStyle = NotSet;
    if (!IsParFormatUnset(withoutStyle)) {
      state_.PPr = state_.Paragraph->AddChild("w:pPr");
      WriteDocxParagraphPropertiesInto(state_.PPr, withoutStyle, &base);
    }
    state_.Base = CharBase(styleIndex);
    state_.Format = ::DefaultCharFormat;
    state_.CodePage = GetFontCodePage(state_.Format.Font);

    // Ends left over from the paragraph before.
    std::vector<std::int32_t> deferred;
    // Swapped out first because EndExtent may fill the list again. The new paragraph's EndWritten
    // is still false, so these ends are written now, ahead of its content.
    deferred.swap(deferred_);
    for (std::int32_t handle : deferred) EndExtent(handle, lastOfRange);

    // Counts character positions: a text run adds its length and a character tag one, while
    // attribute and extent tags add nothing. The range limits use the same count.
    std::int32_t index = 0;
    std::vector<std::uint8_t> bytes;
    for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
      if (c.IsAttributeTag()) {
        // Attribute tags are applied even before the start of the range, so that the first
        // character written has its right format. A tag that changes nothing does not split the
        // run.
        if (state_.Format[c.Code()] != c.Value()) {
          c.ApplyTo(state_.Format);
          if (c.Code() == cfFont) state_.CodePage = GetFontCodePage(state_.Format.Font);
          CloseRun();
        }
        continue;
      }
      if (c.IsText()) {
        const std::int32_t n = c.RunLength();
        // Cuts the run to the range: with start 3, end 8 and ten characters from index 0, the
        // characters 3 to 7 are written. A run outside the range gives an empty or negative length
        // and is skipped.
        const std::int32_t from = std::max(start - index, 0), to = std::min(end - index, n);
        if (to > from) {
          runBytes_.assign(reinterpret_cast<const char*>(c.RunData()) + from, static_cast<std::size_t>(to - from));
          AnsiToWideInCodePage(runBytes_, state_.CodePage, runText_);
          AppendText(runText_);
        }
        index += n;
        continue;
      }
      if (c.IsExtentTag()) {
        // A start tag right at the end of the range is left out, since its content lies beyond it,
        // unless that is also the paragraph's end. An end tag counts at both limits, so that an
        // extent closing exactly there is closed.
        const bool inside = c.Code() == tcExtentStart ? (index >= start && (index < end || index == par->CharCount()))
                                                      : (index >= start && index <= end);
        if (inside) {
          if (c.Code() == tcExtentStart)
            StartExtent(c.Value(), par, c.Offset());
          else
            EndExtent(c.Value(), lastOfRange);
        }
        continue;
      }
      if (!c.IsCharacterTag()) continue;
      if (index >= start && index < end) CharacterTag(c, p);
      ++index;
    }
    // Extents still open at the end of the range are closed newest first, so that fields and
    // bookmarks begun here also end. Passing true prevents deferral; each call then removes an
    // entry, and the loop terminates.
    if (lastOfRange) {
      while (!openExtents_.empty()) EndExtent(openExtents_.back(), true);
      deferred_.clear();
    }
    // The paragraph mark's format.
    TCharFormat mark = state_.Format;
    // The format in force after the last tag belongs to the paragraph mark. Its differences go
    // into the paragraph's properties, not into a run.
    for (int i = 0; i < CharFormatFieldCount; ++i)
      if (mark[i] == state_.Base[i] || i == cfCharStyle) mark[i] = NotSet;
    if (!IsCharFormatUnset(mark)) {
      TXML* pPr = PPr();
      // The mark's properties stand before a section's properties.
      TXML* sect = nullptr;
      if (pPr->Count() > 0 && pPr->Item(pPr->Count() - 1)->Name == "w:sectPr") {
        auto& items = const_cast<std::vector<std::unique_ptr<TXML>>&>(pPr->Items());
        std::unique_ptr<TXML> moved = std::move(items.back());
        items.pop_back();
        WriteDocxRunProperties(pPr, mark);
        sect = pPr->AdoptChild(std::move(moved));
      } else {
        WriteDocxRunProperties(pPr, mark);
      }
      (void)sect;
    }
    // A run left with nothing but properties goes.
    TXML* pe = state_.Paragraph;
    if (pe->Count() > 0) {
      TXML* last = pe->Item(pe->Count() - 1);
      if (last->Name == "w:r" && (last->Count() == 0 || (last->Count() == 1 && last->Item(0)->Name == "w:rPr")))
        const_cast<std::vector<std::unique_ptr<TXML>>&>(pe->Items()).pop_back();
    }
  }

  void CharacterTag(const TContentCursor& c, std::int32_t p) {
    switch (c.Code()) {
      case tcSpecialChar: {
        const int code = c.Value() & 0xFF;
        switch (code) {
          case pcColumnBreak:
          case pcLineBreak:
          case pcPageBreak: {
            TXML* br = CurrentRun()->AddChild("w:br");
            br->AddAttribute("w:type", code == pcColumnBreak ? "column" : code == pcPageBreak ? "page" : "textWrapping");
            break;
          }
          case pcTab: CurrentRun()->AddChild("w:tab"); break;
          case pcNoBreakHyphen: CurrentRun()->AddChild("w:noBreakHyphen"); break;
          case pcOptionalHyphen: CurrentRun()->AddChild("w:softHyphen"); break;
          // The number element exists only inside a note's text, in two forms. In any other story
          // the tag writes nothing.
          case pcNoteNumber: {
            const int story = doc_.StoryOf(p);
            if (story == stFootnotes) CurrentRun()->AddChild("w:footnoteRef");
            else if (story == stEndnotes) CurrentRun()->AddChild("w:endnoteRef");
            break;
          }
          case pcNoBreakSpace: AppendText(u"\u00A0"); break;
          case pcEmDash: AppendText(u"\u2014"); break;
          case pcEnDash: AppendText(u"\u2013"); break;
          case pcEnSpace: AppendText(u"\u2002"); break;
          case pcEmSpace: AppendText(u"\u2003"); break;
          case pcQuarterEmSpace: AppendText(u"\u2005"); break;
          // These codes put nothing into the paragraph; they only record that its mark has been
          // passed, for the deferral in EndExtent.
          case 2:
          case 3:
          case 4:
          case 5: state_.EndWritten = true; break;
          default: break;
        }
        return;
      }
      case tcWideChar: AppendText(WideString(1, static_cast<WideChar>(c.Value() & 0xFFFF))); return;
      // The format keeps a section's properties in the last paragraph of that section, so the
      // break becomes part of this paragraph's w:pPr.
      case tcSectionBreak:
        state_.EndWritten = true;
        if (TSection* section = doc_.ResolveSection(c.Value())) WriteDocxSection(*section, PPr());
        return;
      case tcPicture:
      case tcObject: WriteDocxDrawing(c.Value(), c.Code() == tcObject); return;
      default: return;
    }
  }

  // ---- extents --------------------------------------------------------------------------------

  TField* FieldOf(std::int32_t handle) const { return doc_.FieldHandles.Resolve(handle); }

  // A bookmark's number: its place in the document's field list.
  std::int32_t BookmarkNumber(const TField* field) {
    // The lookup table is built on first use and not refreshed, so the field list must not change
    // during the save. A field missing from it gets 0.
    if (fieldIndex_.empty())
      for (std::size_t i = 0; i < doc_.Fields.size(); ++i) fieldIndex_.emplace(doc_.Fields[i].get(), static_cast<std::int32_t>(i));
    const auto found = fieldIndex_.find(field);
    return found == fieldIndex_.end() ? 0 : found->second;
  }

  void StartExtent(std::int32_t handle, TPar* par, std::int32_t offset) {
    TField* field = FieldOf(handle);
    if (field == nullptr) return;
    switch (field->Kind) {
      case fkField:
        // A field is written as begin, instruction, separate, then the content between its tags as
        // the result. EndExtent adds the closing character, so the extent has to stay in
        // openExtents_ until then.
        FieldCharRun("begin");
        CurrentRun()->AddChild("w:instrText")->Text = SafeAnsi(" " + field->Instruction + " ");
        FieldCharRun("separate");
        break;
      case fkBookmark: {
        CloseRun();
        TXML* b = state_.Paragraph->AddChild("w:bookmarkStart");
        // The number is remembered for the field, so that the bookmark's end, possibly in a later
        // paragraph, carries the same Id.
        b->AddAttribute("w:id", Num(bookmarkIds_.emplace(field, BookmarkNumber(field)).first->second));
        b->AddAttributeW("w:name", SafeAnsi(field->Instruction));
        break;
      }
      case fkNoteReference: {
        // The attribute tags right after the reference's start apply to its run.
        for (TContentCursor c(par->Content, offset); c.Next() && c.IsAttributeTag();) c.ApplyTo(state_.Format);
        WriteDocxNote(*field);
        break;
      }
      case fkNoteNumberMark:
        insideRef_[state_.Story == stEndnotes ? 1 : 0] = true;
        CloseRun();
        break;
      // Leaves without recording the extent, so its end tag is not found in openExtents_ and
      // writes nothing either.
      default: return;  // note texts and header containers are the parts themselves
    }
    openExtents_.push_back(handle);
  }

  void EndExtent(std::int32_t handle, bool lastOfRange) {
    // Searched from the back, so the most recently opened entry matches. An end whose start was
    // not written, for example because it lay before the range, is ignored.
    const auto it = std::find(openExtents_.rbegin(), openExtents_.rend(), handle);
    if (it == openExtents_.rend()) return;
    if (state_.EndWritten && !lastOfRange) {
      // After the paragraph's mark: the end opens the next paragraph (it stays open till then).
      if (std::find(deferred_.begin(), deferred_.end(), handle) == deferred_.end()) deferred_.push_back(handle);
      return;
    }
    // A reverse iterator refers to the element before its base; stepping once more and taking the
    // base gives the forward position of the same entry.
    openExtents_.erase(std::next(it).base());
    TField* field = FieldOf(handle);
    if (field == nullptr) return;
    switch (field->Kind) {
      case fkField: FieldCharRun("end"); break;
      case fkBookmark: {
        CloseRun();
        const auto found = bookmarkIds_.find(field);
        state_.Paragraph->AddChild("w:bookmarkEnd")->AddAttribute("w:id", Num(found != bookmarkIds_.end() ? found->second : 0));
        break;
      }
      case fkNoteReference:
      case fkNoteNumberMark:
        insideRef_[0] = insideRef_[1] = false;
        CloseRun();
        break;
      default: break;
    }
  }

  // ---- notes, headers, footers ----------------------------------------------------------------

  void WriteDocxNote(const TField& reference) {
    foreignAttributes_ = true;
    const TField* text = reference.NoteText;
    const bool endnote = reference.IsEndnote != 0 || (text != nullptr && text->IsEndnote != 0);
    const int kind = endnote ? 1 : 0;
    // The notes part is created with the first note of its kind. Ids 0 and 1 go to the separators,
    // so real notes count from 2 and match what WriteSettings lists.
    if (notes_[kind] == nullptr) {
      const char* file = endnote ? "endnotes.xml" : "footnotes.xml";
      notes_[kind] = NewRoot(std::string("word/") + file, endnote ? "w:endnotes" : "w:footnotes");
      StoryNamespaces(notes_[kind]);
      Override(std::string("/word/") + file, std::string(DocxTypePrefix) + (endnote ? DocxEndnotesType : DocxFootnotesType));
      Relationship("word/document.xml", endnote ? "endnotes" : "footnotes", file, false);
      for (int i = 0; i < 2; ++i) {
        TXML* n = notes_[kind]->AddChild(endnote ? "w:endnote" : "w:footnote");
        n->AddAttribute("w:type", i == 0 ? "separator" : "continuationSeparator");
        n->AddAttribute("w:id", Num(i));
        TXML* s = n->AddChild("w:p")->AddChild("w:pPr")->AddChild("w:spacing");
        s->AddAttribute("w:after", "0");
        s->AddAttribute("w:line", "240");
        s->AddAttribute("w:lineRule", "auto");
        n->Item(0)->AddChild("w:r")->AddChild(i == 0 ? "w:separator" : "w:continuationSeparator");
      }
      nextNote_[kind] = 2;
    }
    const std::int32_t id = nextNote_[kind]++;
    TXML* element = notes_[kind]->AddChild(endnote ? "w:endnote" : "w:footnote");
    element->AddAttribute("w:id", Num(id));
    TDocRange range;
    const std::int32_t textHandle = text != nullptr ? doc_.FieldHandles.HandleOf(const_cast<TField*>(text)) : 0;
    // The note's text is written while the referring paragraph is unfinished. NestedRange puts the
    // paragraph's state back, and only then does the reference get its run.
    if (textHandle != 0 && SaveServices().GetFieldRange(doc_, textHandle, range)) {
      NestedRange(WholeParagraphs(range), notes_[kind], element, endnote ? stEndnotes : stFootnotes);
    }
    // A note must contain at least one paragraph, even if its text is missing or empty.
    if (element->Count() == 0) element->AddChild("w:p");
    CloseRun();
    // Set before CurrentRun is asked for, because the run's style is chosen when the run is
    // created.
    insideRef_[kind] = true;
    TXML* r = CurrentRun()->AddChild(endnote ? "w:endnoteReference" : "w:footnoteReference");
    if (reference.AutoNumbered == 0) r->AddAttribute("w:customMarkFollows", "1");
    r->AddAttribute("w:id", Num(id));
  }

  // The paragraphs of a note text or header/footer container, whole: its range ends after the
  // end tag, at offset 0 of the paragraph that follows when the tag closes a paragraph.
  TDocRange WholeParagraphs(const TDocRange& range) const {
    std::int32_t last = range.End.Par;
    // A range from paragraph 10 to offset 0 of paragraph 12 covers 10 and 11, so the last one is
    // 11. The end is then moved to that paragraph's full length.
    if (range.End.Offset == 0 && last > range.Start.Par) --last;
    TDocRange whole;
    whole.Start.Par = range.Start.Par;
    whole.End.Par = last;
    const TPar* lastPar = doc_.Par(last);
    whole.End.Offset = lastPar != nullptr ? lastPar->CharCount() : 0;
    return whole;
  }

  // A side story written in the middle of the paragraph being written.
  void NestedRange(const TDocRange& range, TXML* part, TXML* container, int story) {
    foreignAttributes_ = true;
    const TParagraphState saved = state_;
    std::vector<std::int32_t> savedOpen, savedDeferred;
    // The open extents are taken away for the duration. Otherwise the last paragraph of the nested
    // range would close the outer paragraph's fields and bookmarks inside the note or header.
    savedOpen.swap(openExtents_);
    savedDeferred.swap(deferred_);
    const bool refs[2] = {insideRef_[0], insideRef_[1]};
    insideRef_[0] = insideRef_[1] = false;
    WriteDocxRange(range, part, container, story);
    // The nested loop clears the flag for each of its paragraphs. Setting it again tells the outer
    // FlushBody that the pools now hold attributes of another part.
    foreignAttributes_ = true;
    openExtents_.swap(savedOpen);
    deferred_.swap(savedDeferred);
    insideRef_[0] = refs[0];
    insideRef_[1] = refs[1];
    state_ = saved;
  }

  void WriteDocxHeaderFooter(const TSection& section, int slot, TXML* sectPr) {
    foreignAttributes_ = true;
    TField* container = section.HeaderFooters[static_cast<std::size_t>(slot)];
    if (container == nullptr) return;
    // Only an extract of a selection leaves them out; copies of the whole document keep them.
    if (doc_.Flag(dsWritingExtract) && doc_.EditedHeaderFooter != nullptr) return;
    if (!section.EndsWithin(ctx_.Options.Range)) return;
    const std::int32_t handle = doc_.FieldHandles.HandleOf(container);
    if (handle == 0) return;
    // An empty header or footer is skipped only when its section begins at or before the start of
    // the range. In later sections it is written, because in this format a missing reference
    // continues the previous section's header.
    if (IsTextObjectEmpty(doc_, handle) && section.FirstPar <= ctx_.Options.Range.Start.Par) return;
    TDocRange range;
    if (!SaveServices().GetFieldRange(doc_, handle, range)) return;
    const bool header = slot == hfEvenHeader || slot == hfHeader || slot == hfFirstHeader;
    const int n = header ? headerCount_++ : footerCount_++;
    const AnsiString file = AnsiString(header ? "header" : "footer") + Num(n) + ".xml";
    TXML* root = NewRoot("word/" + file, header ? "w:hdr" : "w:ftr");
    StoryNamespaces(root);
    Override("/word/" + file, std::string(DocxTypePrefix) + (header ? DocxHeaderType : DocxFooterType));
    const AnsiString id = Relationship("word/document.xml", header ? "header" : "footer", file, false);
    TXML* ref = sectPr->AddChild(header ? "w:headerReference" : "w:footerReference");
    ref->AddAttribute("w:type", slot == hfEvenHeader || slot == hfEvenFooter ? "even"
                                : slot == hfFirstHeader || slot == hfFirstFooter ? "first" : "default");
    ref->AddAttribute("r:id", id);
    NestedRange(WholeParagraphs(range), root, root, stHeadersFooters);
    if (root->Count() == 0) root->AddChild("w:p");
  }

  void WriteDocxNoteProperties(TXML* parent, const char* name, const TNoteOptions& o) {
    TXML* pr = parent->AddChild(name);
    static const char* const positions[] = {"sectEnd", "pageBottom", "beneathText", "docEnd"};
    Val(pr, "w:pos", positions[std::clamp(o.Position, 0, 3)]);
    const char* format = o.NumberFormat == 1 ? "upperRoman" : o.NumberFormat == 2 ? "lowerRoman" : o.NumberFormat == 3 ? "upperLetter"
                         : o.NumberFormat == 4 ? "lowerLetter" : o.NumberFormat == 9 ? "chicago" : "decimal";
    Val(pr, "w:numFmt", format);
    Val(pr, "w:numStart", Num(o.StartAt));
    Val(pr, "w:numRestart", o.Restart == nrEachPage ? "eachPage" : o.Restart == nrEachSection ? "eachSect" : "continuous");
  }

  void WriteDocxSection(const TSection& section, TXML* parent) {
    TXML* s = parent->AddChild("w:sectPr");
    for (int slot : {hfEvenHeader, hfHeader, hfEvenFooter, hfFooter, hfFirstHeader, hfFirstFooter}) WriteDocxHeaderFooter(section, slot, s);
    WriteDocxNoteProperties(s, "w:footnotePr", section.Footnotes);
    WriteDocxNoteProperties(s, "w:endnotePr", section.Endnotes);
    const auto& sections = doc_.Sections;
    for (std::size_t i = 1; i < sections.size(); ++i) {
      // The kind of break is stored with the section before it, while w:type describes how the
      // section itself begins, hence the step back by one. The first section has no type, and a
      // new page is the default and is omitted.
      if (sections[i].get() != &section) continue;
      const std::uint8_t kind = sections[i - 1]->Format.BreakKind;
      if (kind != sbNewPage) Val(s, "w:type", kind == sbContinuous ? "continuous" : kind == sbEvenPage ? "evenPage" : "oddPage");
    }
    const TPageSetup& page = section.PageSetup;
    TXML* size = s->AddChild("w:pgSz");
    size->AddAttribute("w:w", Num(page.PageWidth));
    size->AddAttribute("w:h", Num(page.PageHeight));
    if (page.Landscape) size->AddAttribute("w:orient", "landscape");
    TXML* margins = s->AddChild("w:pgMar");
    margins->AddAttribute("w:top", Num(page.MarginTop));
    margins->AddAttribute("w:right", Num(page.MarginRight));
    margins->AddAttribute("w:bottom", Num(page.MarginBottom));
    margins->AddAttribute("w:left", Num(page.MarginLeft));
    margins->AddAttribute("w:header", Num(page.HeaderDistance));
    margins->AddAttribute("w:footer", Num(page.FooterDistance));
    margins->AddAttribute("w:gutter", "0");
    TXML* numbers = s->AddChild("w:pgNumType");
    static const char* const formats[] = {"decimal", "lowerLetter", "upperLetter", "lowerRoman", "upperRoman"};
    numbers->AddAttribute("w:fmt", formats[std::min<int>(section.PageNumberFormat, 4)]);
    // A start of -1 means that page numbering continues from the section before, which is
    // expressed by leaving the attribute out.
    if (section.PageNumberStart != -1) numbers->AddAttribute("w:start", Num(section.PageNumberStart));
    const TSectionFormat& f = section.Format;
    TXML* cols = s->AddChild("w:cols");
    const int count = std::clamp(f.ColumnCount, 1, MaxColumns);
    if (!f.EqualColumns) cols->AddAttribute("w:equalWidth", "0");
    if (f.LineBetweenColumns) cols->AddAttribute("w:sep", "1");
    cols->AddAttribute("w:space", Num(f.ColumnSpacing));
    if (count > 1) cols->AddAttribute("w:num", Num(count));
    // Single columns are listed only when their widths differ; the last one has no gap after it.
    if (count > 1 && !f.EqualColumns)
      for (int i = 0; i < count; ++i) {
        TXML* col = cols->AddChild("w:col");
        col->AddAttribute("w:w", Num(f.Columns[static_cast<std::size_t>(i)].Width));
        if (i + 1 < count) col->AddAttribute("w:space", Num(f.Columns[static_cast<std::size_t>(i)].SpaceAfter));
      }
    if (page.NoEndnotesHere) s->AddChild("w:noEndnote");
    if (page.TitlePage) s->AddChild("w:titlePg");
  }

  // ---- pictures -------------------------------------------------------------------------------

  // The picture's own forms only: metafiles go into the package as they are.
  bool Describe(std::int32_t handle, bool object, TSavedPicture& out) {
    if (!object) return SaveServices().DescribePicture(doc_, handle, out, 0);
    TSavedObject info;
    if (!SaveServices().DescribeObject(doc_, handle, info)) return false;
    // An object shows either a picture of the document, described through its handle, or the image
    // it carries itself.
    if (info.Picture != 0) return SaveServices().DescribePicture(doc_, info.Picture, out, 0);
    out = info.Image;
    return true;
  }

  // The picture as a part of its own, in the form it holds: JPEG, an enhanced or a Windows
  // metafile as it is (as Word writes them), else PNG; its relationship Id from the part being
  // written.
  AnsiString WriteDocxImageFile(const TSavedPicture& picture) {
    const char* extension = nullptr;
    const char* type = nullptr;
    AnsiString bytes;
    // The first form present wins. A Windows metafile is taken only if the conversion to a
    // placeable one gives bytes; otherwise the choice falls through to PNG. With no form at all
    // the result is empty, and the callers write no picture.
    if (!picture.Jpeg.empty()) {
      extension = "jpeg", type = "image/jpeg", bytes = picture.Jpeg;
    } else if (!picture.Emf.empty()) {
      extension = "emf", type = "image/x-emf", bytes = picture.Emf;
    } else if (!picture.Metafile.empty() && !(bytes = PlaceableWindowsMetafile(picture)).empty()) {
      extension = "wmf", type = "image/x-wmf";
    } else if (!picture.Png.empty()) {
      extension = "png", type = "image/png", bytes = picture.Png;
    } else {
      return AnsiString();
    }
    DefaultType(extension, type);
    const AnsiString file = "image" + Num(++pictureCount_) + "." + extension;
    media_["word/media/" + file] = std::move(bytes);
    // The relationship belongs to the part being written, so a picture in a header is registered
    // with that header and not with the main document.
    return Relationship(currentPart_->FileName, "image", "media/" + file, false);
  }

  void WriteDocxDrawing(std::int32_t handle, bool object) {
    TSavedPicture picture;
    if (!Describe(handle, object, picture)) return;
    // Scaled first, then converted from twips to the drawing unit, 12700 to a point. A width of
    // 1440 twips at 50 per cent gives 720 and then 457200, half an inch.
    const std::int64_t cx = MulDiv64(MulDiv64(picture.WidthTwips, picture.ScaleX, 100), 12700, 20);
    const std::int64_t cy = MulDiv64(MulDiv64(picture.HeightTwips, picture.ScaleY, 100), 12700, 20);
    const AnsiString id = WriteDocxImageFile(picture);
    // Returns before a run is requested, so a picture without an image leaves no trace in the
    // paragraph.
    if (id.empty()) return;
    TXML* inline_ = CurrentRun()->AddChild("w:drawing")->AddChild("wp:inline");
    TXML* extent = inline_->AddChild("wp:extent");
    extent->AddAttribute("cx", Num(cx));
    extent->AddAttribute("cy", Num(cy));
    TXML* docPr = inline_->AddChild("wp:docPr");
    docPr->AddAttribute("id", Num(pictureCount_));
    docPr->AddAttribute("name", "");
    TXML* graphic = inline_->AddChild("a:graphic");
    graphic->AddAttribute("xmlns:a", NsDrawingMain);
    TXML* data = graphic->AddChild("a:graphicData");
    data->AddAttribute("uri", NsDrawingPicture);
    TXML* pic = data->AddChild("pic:pic");
    pic->AddAttribute("xmlns:pic", NsDrawingPicture);
    TXML* nv = pic->AddChild("pic:nvPicPr");
    TXML* cNvPr = nv->AddChild("pic:cNvPr");
    cNvPr->AddAttribute("id", "0");
    cNvPr->AddAttribute("name", "");
    nv->AddChild("pic:cNvPicPr")->AddChild("a:picLocks")->AddAttribute("noChangeAspect", picture.KeepProportions ? "1" : "0");
    TXML* fill = pic->AddChild("pic:blipFill");
    fill->AddChild("a:blip")->AddAttribute("r:embed", id);
    fill->AddChild("a:srcRect");
    fill->AddChild("a:stretch")->AddChild("a:fillRect");
    TXML* sp = pic->AddChild("pic:spPr");
    sp->AddAttribute("bwMode", "auto");
    TXML* xfrm = sp->AddChild("a:xfrm");
    TXML* off = xfrm->AddChild("a:off");
    off->AddAttribute("x", "0");
    off->AddAttribute("y", "0");
    TXML* ext = xfrm->AddChild("a:ext");
    ext->AddAttribute("cx", Num(cx));
    ext->AddAttribute("cy", Num(cy));
    TXML* geometry = sp->AddChild("a:prstGeom");
    geometry->AddAttribute("prst", "rect");
    geometry->AddChild("a:avLst");
    sp->AddChild("a:noFill");
    if (picture.FitToPage) OwnItem(inline_, "qzw:zoomToFitPage", "1");
  }

  // Picture bullets; false when the picture has no image to write.
  bool WriteDocxVmlPicture(TXML* parent, const TSavedPicture& picture) {
    foreignAttributes_ = true;
    const AnsiString id = WriteDocxImageFile(picture);
    if (id.empty()) return false;
    TXML* shape = parent->AddChild("w:pict")->AddChild("v:shape");
    // Points with "." whatever the locale.
    auto points = [](std::int64_t twips, std::int32_t scale) {
      // A twip is a twentieth of a point: 300 twips at 100 per cent become 15. Six significant
      // digits fit the buffer easily.
      const double value = static_cast<double>(twips) * scale / 100.0 * 0.05;
      char buf[32];
      const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
      return AnsiString(buf, r.ptr);
    };
    shape->AddAttribute("style", "width:" + points(picture.WidthTwips, picture.ScaleX) + "pt;height:" +
                                     points(picture.HeightTwips, picture.ScaleY) + "pt");
    TXML* data = shape->AddChild("v:imagedata");
    data->AddAttribute("r:id", id);
    data->AddAttribute("o:title", "");
    if (picture.KeepProportions) {
      TXML* lock = shape->AddChild("o:lock");
      lock->AddAttribute("v:ext", "edit");
      lock->AddAttribute("aspectratio", "t");
    }
    return true;
  }

  TSaveContext& ctx_;
  TDoc& doc_;
  // Owns the trees of all parts by entry name; the raw part pointers below lead into it. The map
  // of relationships is keyed by the name of the source part.
  std::map<AnsiString, std::unique_ptr<TXML>> parts_;
  std::map<AnsiString, std::unique_ptr<TXML>> rels_;
  std::map<AnsiString, std::string> media_;
  std::unordered_set<std::string> defaultTypes_;
  TXML* types_ = nullptr;
  TXML* document_ = nullptr;
  TXML* body_ = nullptr;
  AnsiString bodyText_;  // the body's paragraphs not yet handed to the deflater
  AnsiString bodyPrefix_;
  std::unique_ptr<TZipDeflater> bodyDeflater_;
  // Scratch text of the paragraph being written, kept to spare allocations.
  AnsiString runBytes_;
  WideString runText_;
  WideString safeText_;
  // True when a part other than the body paragraph in progress may have received attributes. Code
  // that adds such attributes has to set it, or FlushBody could cut them from the shared pools.
  bool foreignAttributes_ = false;
  TXML* currentPart_ = nullptr;
  TXML* container_ = nullptr;
  TXML* notes_[2] = {nullptr, nullptr};
  std::int32_t nextNote_[2] = {2, 2};
  int relationCounter_ = 0;
  int pictureCount_ = 0;
  int headerCount_ = 1;
  int footerCount_ = 1;
  bool styleMode_ = false;
  // Footnotes at 0, endnotes at 1, as in notes_ and nextNote_. While one is set, new runs take the
  // matching reference style.
  bool insideRef_[2] = {false, false};
  std::vector<AnsiString> styleIds_;
  std::vector<TCharFormat> effChar_;
  std::vector<TParFormat> effPar_;
  TCharFormat defaultChar_;
  TParFormat defaultPar_;
  TParagraphState state_;
  // Handles of extents whose start has been written and whose end has not, oldest first. Those in
  // deferred_ remain here too until the next paragraph writes their end.
  std::vector<std::int32_t> openExtents_;
  std::vector<std::int32_t> deferred_;
  std::unordered_map<const TField*, std::int32_t> bookmarkIds_;
  std::unordered_map<const TField*, std::int32_t> fieldIndex_;
};

}  // namespace

// No exception leaves this function; any failure, running out of memory included, becomes
// srNotSaved. Trees and temporary folder are released by their owners on the way out.
int WriteDocx(TSaveContext& ctx) {
  try {
    TDocxWriter writer(ctx);
    writer.Write();
    return srSaved;
  } catch (...) {
    return srNotSaved;
  }
}

// Connects WriteDocx with the dwWordDocx format, so this has to run before a save in that format
// can reach the code above.
void RegisterDocxWriter() { SetDocWriter(dwWordDocx, WriteDocx); }
