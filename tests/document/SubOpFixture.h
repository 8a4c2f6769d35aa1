// The small document the formatting and structural sub-operation tests work on, and a snapshot
// of everything those sub-operations change, to compare documents before and after.
//
// Main text (nine paragraphs, three sections):
//   0 "charlie delta"                     list 1
//   1 "al" [bookmarks One, Two start] "pha" [One ends] [PAGE field "7"] [Two ends]   list 1
//   2 "bravo" + break of section A        (two equal columns)
//   3 "echo" [footnote reference]
//   4 Cyrillic text in the Cyrillic entry of Arial, then "x" in Times New Roman
//   5 "golf" [picture] + break of section B   (three equal columns, landscape)
//   6 "hotel" [endnote reference]
//   7 "india"                             list 2
//   8 "juliet"                            list 2, section C
// Footnotes: the footnote's text; endnotes: the endnote's text; headers: one header container.
// Styles: Normal, Heading 1 (on Normal), Quote (on Heading 1), Note (on Normal), Quote 2 (on
// Quote).
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Styles.h"
#include "tests/support/DocTestSupport.h"

namespace subopfixture {

using testsupport::ContentBuilder;

using testsupport::CanonicalContent;
// Snapshot passes this to ParSnapshot as the function that turns content into text, so paragraphs
// are compared by their canonical form and not by their raw bytes.
inline std::string Canonical(const TMemory& content) { return CanonicalContent(content); }

// Doc is declared first, so it exists before the constructor body and the helpers use it. It owns
// the sections, fields and picture that the raw pointers below name; they are borrowed and end
// with it. The order in the constructor matters: fonts, sections, lists and fields come before the
// paragraphs, because the tags and formats of the text refer to them.
struct Fixture {
  std::unique_ptr<TDoc> Doc = std::make_unique<TDoc>(true);
  TSection* A = nullptr;
  TSection* B = nullptr;
  TSection* C = nullptr;
  TField* One = nullptr;
  TField* Two = nullptr;
  TField* Page = nullptr;
  TField* FootRef = nullptr;
  TField* FootText = nullptr;
  TField* EndRef = nullptr;
  TField* EndText = nullptr;
  TField* Header = nullptr;
  TDocObject* Picture = nullptr;  // a 2 x 2 PNG picture in paragraph 5
  std::int32_t List1 = 0;
  std::int32_t List2 = 0;
  std::int32_t Arial = 0;
  std::int32_t ArialCyrillic = 0;
  std::int32_t Times = 0;
  std::int32_t TimesCyrillic = 0;

  Fixture() {
    TDoc& doc = *Doc;
    TFontManager& fonts = *FontManager();
    Arial = fonts.FindOrAddFont("Arial", 0, false);
    ArialCyrillic = fonts.FindOrAddFont("Arial", 204, false);
    Times = fonts.FindOrAddFont("Times New Roman", 0, false);
    TimesCyrillic = fonts.FindOrAddFont("Times New Roman", 204, false);

    // The section the new document starts with is kept as the last one. Inserting A at index 0
    // gives A, C; inserting B at index 1 then gives A, B, C. C has no break tag in the text, since
    // a break closes a section that another one follows.
    C = doc.Sections[0].get();
    A = doc.InsertSection(0, MakeSection(2, 12240, 15840, 0));
    B = doc.InsertSection(1, MakeSection(3, 15840, 12240, 1));
    C->SetDefaults();
    for (TSection* s : {A, B, C}) {
      s->Footnotes = DefaultFootnoteOptions();
      s->Endnotes = DefaultEndnoteOptions();
    }
    B->PageNumberFormat = 3;
    B->PageNumberStart = 5;

    List1 = AddList(doc, NewAutoList());
    List2 = AddList(doc, NewAutoList());
    // Both lists come from NewAutoList; the number format of this first level is the one setting
    // in which the fixture makes them differ.
    ResolveList(doc, List2)->Levels[0].NumberFormat = nfLowerLetter;

    One = AddField(fkBookmark, 0, "One");
    Two = AddField(fkBookmark, 0, "Two");
    Page = AddField(fkField, 33, "PAGE");
    FootRef = AddField(fkNoteReference);
    FootText = AddField(fkNoteText);
    EndRef = AddField(fkNoteReference);
    EndText = AddField(fkNoteText);
    Header = AddField(fkHeaderFooter);
    // A note is tied together in both directions, and both links must be set by hand here. Of the
    // endnote's two fields only the text field is marked as an endnote.
    FootText->NoteReference = FootRef;
    FootRef->NoteText = FootText;
    EndText->NoteReference = EndRef;
    EndText->IsEndnote = 1;
    EndRef->NoteText = EndText;
    A->HeaderFooters[hfHeader] = Header;

    Set(0, Text("charlie delta").ParEnd(), List1);
    // The two bookmarks overlap without nesting: Two starts inside One and ends behind it. One
    // covers "pha", Two covers "pha7", and the PAGE field lies in Two only. Extent marks are not
    // characters, so the plain text is "alpha7" and the end mark.
    Set(1, Text("al").Tag(tcExtentStart, H(One)).Tag(tcExtentStart, H(Two)).Text("pha").Tag(tcExtentEnd, H(One))
               .Tag(tcExtentStart, H(Page)).Text("7").Tag(tcExtentEnd, H(Page)).Tag(tcExtentEnd, H(Two)).ParEnd(),
        List1);
    // The section break takes the place of the paragraph end mark, so ParEnd must not follow it.
    Set(2, Text("bravo").Tag(tcSectionBreak, doc.SectionHandleOf(A)));
    Set(3, Text("echo").Tag(tcExtentStart, H(FootRef)).Special(pcNoteNumber).Tag(tcExtentEnd, H(FootRef)).ParEnd());
    // The text is stored one byte per character and reads as Cyrillic only under the font entry
    // with charset 204, so the font tag has to stand in front of it. The space after the last
    // escape also ends it: a hex digit written directly behind would become part of the escape.
    Set(4, ContentBuilder().Tag(cfFont, ArialCyrillic).Text("\xCF\xF0\xE8\xE2\xE5\xF2 ").Tag(cfFont, Times).Text("x")
               .ParEnd());
    TBitmap pixels(2, 2, 24);
    pixels.SetPixelColor(1, 0, 0x0000FF);
    std::unique_ptr<TDocPicture> picture = NewPngPicture(&doc, TPNGImage(pixels).SaveToMemory());
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
    Picture = picture.get();
    const std::int32_t pictureHandle = AddDocObject(doc, std::move(picture));
    Set(5, Text("golf").Tag(tcPicture, pictureHandle).Tag(tcSectionBreak, doc.SectionHandleOf(B)));
    Set(6, Text("hotel").Tag(tcExtentStart, H(EndRef)).Special(pcNoteNumber).Tag(tcExtentEnd, H(EndRef)).ParEnd());
    Set(7, Text("india").ParEnd(), List2);
    Set(8, Text("juliet").ParEnd(), List2);
    // Notes and headers live in stories of their own, so their paragraphs do not go through Set,
    // which appends to the main text only. Each one wraps its text in the extent of the field it
    // belongs to.
    doc.AppendNewPar(stFootnotes)
        ->SetContent(ContentBuilder().Tag(tcExtentStart, H(FootText)).Text("note one").Tag(tcExtentEnd, H(FootText))
                         .ParEnd().bytes);
    doc.AppendNewPar(stEndnotes)
        ->SetContent(ContentBuilder().Tag(tcExtentStart, H(EndText)).Text("end note").Tag(tcExtentEnd, H(EndText))
                         .ParEnd().bytes);
    doc.AppendNewPar(stHeadersFooters)
        ->SetContent(ContentBuilder().Tag(tcExtentStart, H(Header)).Text("header").Tag(tcExtentEnd, H(Header))
                         .ParEnd().bytes);

    TStyleList& styles = *doc.Styles;
    styles.Clear();
    // A style's index is its place in this sequence, 0 to 4, and both BasedOn and ParStyle refer
    // to it. The chain for "Quote 2" is 4, 2, 1, 0. Inserting a style in the middle would shift
    // these numbers and the ParStyle values below.
    AddStyle("Normal", -1, bsNormal);
    AddStyle("Heading 1", 0, bsHeading1).CharFormat.Bold = 1;
    AddStyle("Quote", 1, -1).ParFormat.LeftIndent = 720;
    AddStyle("Note", 0, -1).CharFormat.Italic = 1;
    AddStyle("Quote 2", 2, -1).ParFormat.RightIndent = 360;
    doc.Par(3)->Format.ParStyle = 1;
    doc.Par(4)->Format.ParStyle = 2;
    doc.Par(6)->Format.ParStyle = 3;
    doc.Par(7)->Format.ParStyle = 4;
    // SetContent fills paragraphs without telling the document where fields and section breaks
    // ended up, so both indexes are marked stale. The section index is brought up to date at once;
    // Snapshot does the same for the field positions.
    doc.SetFlag(dsFieldPositionsStale, true);
    doc.SetFlag(dsSectionIndexStale, true);
    doc.UpdateSectionIndex();
  }

  // Returns the builder by value so that a chain can start from it. In a call of Set the temporary
  // lives until the call has returned, which is long enough because Set passes on the bytes before
  // that.
  static ContentBuilder Text(const std::string& s) {
    ContentBuilder b;
    b.Text(s);
    return b;
  }
  std::int32_t H(TField* f) const { return Doc->FieldHandles.HandleOf(f); }

  // The defaults come first, because setting them after the sizes and columns would overwrite
  // those. The section is not part of the document until the caller hands it to InsertSection.
  std::unique_ptr<TSection> MakeSection(std::int32_t columns, std::int32_t width, std::int32_t height,
                                        std::uint8_t landscape) {
    auto s = std::make_unique<TSection>(Doc.get());
    s->SetDefaults();
    s->Format.ColumnCount = columns;
    s->Format.EqualColumns = 1;
    s->PageSetup.PageWidth = width;
    s->PageSetup.PageHeight = height;
    s->PageSetup.Landscape = landscape;
    return s;
  }

  // The field is registered for a handle and then moved into Doc->Fields. The vector holds owning
  // pointers, so the returned address stays good when the vector grows.
  TField* AddField(std::uint8_t kind, std::uint8_t type = 0, const char* instruction = "") {
    TOwnedPtr<TField> f = MakeField(kind);
    f->FieldType = type;
    f->Instruction = instruction;
    TField* field = f.get();
    Doc->FieldHandles.Register(field);
    Doc->Fields.push_back(std::move(f));
    return field;
  }

  // basedOn is the index of a style added earlier, or -1 for a style without a base.
  TStyle& AddStyle(const char* name, std::int32_t basedOn, std::int32_t builtIn) {
    TStyle& s = Doc->Styles->AddNew();
    s.Name = name;
    s.DisplayName = name;
    s.BasedOn = basedOn;
    s.BuiltInIndex = builtIn;
    return s;
  }

  // Appends main paragraphs until index par exists: with two paragraphs, Set(2, ...) adds one.
  // Content and list are both replaced, so calling it again without a list takes the paragraph out
  // of its list.
  void Set(std::int32_t par, const ContentBuilder& content, std::int32_t list = 0) {
    while (Doc->StoryCounts[stMain] <= par) Doc->AppendNewPar(stMain);
    TPar& p = *Doc->Par(par);
    p.SetContent(content.bytes);
    p.Format.List = list;
  }
};

// The comma closes each number, so 1 followed by 23 gives "1,23," and cannot be mistaken for 12
// followed by 3.
inline void Put(std::string& out, std::int64_t v) { out += std::to_string(v) + ","; }

inline std::string SectionText(const TSection& s) {
  std::string out;
  const TSectionFormat& f = s.Format;
  // The braces turn fields of different widths into one element type for the list, and refuse to
  // compile if a value could be narrowed.
  for (std::int64_t v : {std::int64_t{f.BreakKind}, std::int64_t{f.ColumnCount}, std::int64_t{f.EqualColumns},
                         std::int64_t{f.ColumnSpacing}, std::int64_t{f.LineBetweenColumns}})
    Put(out, v);
  for (const TColumnExtent& c : f.Columns) {
    Put(out, c.Width);
    Put(out, c.SpaceAfter);
  }
  const TPageSetup& p = s.PageSetup;
  for (std::int64_t v : {std::int64_t{p.PageWidth}, std::int64_t{p.PageHeight}, std::int64_t{p.Landscape},
                         std::int64_t{p.MarginLeft}, std::int64_t{p.MarginRight}, std::int64_t{p.MarginTop},
                         std::int64_t{p.MarginBottom}, std::int64_t{p.HeaderDistance}, std::int64_t{p.FooterDistance},
                         std::int64_t{p.MirrorMargins}, std::int64_t{p.FacingPages}, std::int64_t{p.TitlePage},
                         std::int64_t{p.NoEndnotesHere}})
    Put(out, v);
  // Headers are written as addresses, so undo must bring back the same field object and not an
  // equal copy. Such a text can be compared only with one from the same document in the same run.
  for (const TField* hf : s.HeaderFooters) out += std::to_string(reinterpret_cast<std::uintptr_t>(hf)) + ",";
  Put(out, s.PageNumberFormat);
  Put(out, s.PageNumberStart);
  for (const TNoteOptions* n : {&s.Footnotes, &s.Endnotes}) {
    Put(out, n->Position);
    Put(out, n->NumberFormat);
    Put(out, n->StartAt);
    Put(out, n->Restart);
  }
  return out;
}

inline std::string CharFormatText(const TCharFormat& f) {
  std::string out;
  // Runs over the format by index up to its field count, so a field added to that range is
  // compared without a change here.
  for (int i = 0; i < CharFormatFieldCount; ++i) Put(out, f[i]);
  return out;
}

inline std::string ParFormatText(const TParFormat& f) {
  std::string out;
  for (int i = 0; i < ParFormatFieldCount; ++i) Put(out, f[i]);
  return out;
}

// An object by its handle: size, scale and flags, and its image's kind, state and packed bytes.
inline std::string PictureText(const TDoc& doc, const TDocObject& o) {
  std::string out = std::to_string(doc.ObjectHandles.HandleOf(&o)) + "|";
  for (std::int64_t v : {std::int64_t{o.ObjWidth}, std::int64_t{o.ObjHeight}, std::int64_t{o.ScaleX},
                         std::int64_t{o.ScaleY}, std::int64_t{o.ObjectFlag}, std::int64_t{o.FitToPage},
                         std::int64_t{o.FitScale}})
    Put(out, v);
  const TDocObjectImage* image = o.Image.get();
  if (image == nullptr) return out + "no image";
  Put(out, image->ImageKind);
  Put(out, image->Packed ? 1 : 0);
  // Records whether the image points back to the object that holds it; an image handed over
  // without its owner being updated shows up as a 0.
  Put(out, image->Owner == &o ? 1 : 0);
  static const char* const hex = "0123456789abcdef";
  // Two digits per byte, high half first: 0x1F becomes "1f".
  for (const std::uint8_t b : image->PackedData) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

// Contents (canonical normal form), paragraph formats and plain texts; story counts; sections
// with page setups and note options; styles; list definitions; the field list with types,
// instructions and note kinds; the bookmark names; the document-wide settings; the pictures and
// objects by handle (the order of the picture list carries no meaning: an object that changes
// its image moves to its end).
inline std::vector<std::string> Snapshot(TDoc& doc) {
  std::vector<std::string> out = testsupport::ParSnapshot(doc, Canonical);
  std::string counts;
  for (const std::int32_t c : doc.StoryCounts) Put(counts, c);
  out.push_back("stories " + counts);
  for (const auto& s : doc.Sections) out.push_back("section " + SectionText(*s));
  // A document without a style list simply gives no style lines.
  if (doc.Styles != nullptr) {
    for (const auto& s : doc.Styles->Items)
      out.push_back("style " + s->Name + "|" + s->DisplayName + "|" + std::to_string(s->BasedOn) + "|" +
                    CharFormatText(s->CharFormat) + ParFormatText(s->ParFormat));
  }
  for (const auto& list : doc.Lists) {
    std::string l = "list " + std::to_string(list->Simple);
    for (const TListLevel& level : list->Levels) {
      Put(l, level.Start);
      Put(l, level.NumberFormat);
      l += CharFormatText(level.CharFormat) + ParFormatText(level.ParFormat);
    }
    out.push_back(l);
  }
  std::vector<std::string> fields;
  // The address stands for the identity of the field, as with the headers in SectionText.
  for (const auto& f : doc.Fields)
    fields.push_back(std::to_string(reinterpret_cast<std::uintptr_t>(f.get())) + "|" + std::to_string(f->Kind) + "|" +
                     std::to_string(f->FieldType) + "|" + f->Instruction + "|" + std::to_string(f->IsEndnote));
  // Sorting takes the order of doc.Fields out of the comparison, so a field that undo puts back at
  // another place in the list still matches.
  std::sort(fields.begin(), fields.end());
  for (auto& f : fields) out.push_back("field " + f);
  std::vector<std::string> pictures;
  for (const auto& p : doc.Pictures) pictures.push_back(PictureText(doc, *p));
  std::sort(pictures.begin(), pictures.end());
  for (auto& p : pictures) out.push_back("picture " + p);
  // Setting the flag makes the update work from the present text, so the bookmark names read below
  // are current. This is why Snapshot needs a document it may change.
  doc.SetFlag(dsFieldPositionsStale, true);
  doc.UpdateFieldPositions();
  std::string names;
  for (const auto& [name, field] : doc.BookmarkNames) names += name + ";";
  out.push_back("bookmarks " + names);
  std::string settings;
  for (std::int64_t v : {std::int64_t{doc.DefaultTab}, std::int64_t{doc.DefaultLanguage}, std::int64_t{doc.AutoHyphenate},
                         std::int64_t{doc.HyphenateCaps}, std::int64_t{doc.HyphenationZone},
                         std::int64_t{doc.HyphenationLimit}})
    Put(settings, v);
  out.push_back("settings " + settings + CharFormatText(doc.FootnoteMarkFormat) + CharFormatText(doc.EndnoteMarkFormat));
  return out;
}

// The plain text of a paragraph without its end mark.
inline std::string TextOf(TDoc& doc, std::int32_t par) {
  const TPar& p = *doc.Par(par);
  std::string s(reinterpret_cast<const char*>(p.PlainText.Data()), static_cast<std::size_t>(p.CharCount()));
  // Takes off one closing mark, of either kind: "bravo" with its section break gives "bravo".
  // Other special characters, such as a note number, stay in the text. The test for an empty
  // string must come first, because back() needs a character.
  if (!s.empty() && (s.back() == pcParEnd || s.back() == pcSectionBreak)) s.pop_back();
  return s;
}

}  // namespace subopfixture
