/*
 * Turns an in-memory document into the binary Word 97-2003 format, a compound file with a main
 * stream, a table stream and, when something was put there, a data stream. One writer object
 * serves one save. Fonts, style numbers and the choice of 8-bit or UTF-16 text are settled first.
 * The text pass then gathers notes, bookmarks, field marks and section ends, and the later steps
 * turn these into tables. Positions are derived from the bytes written so far, so text, property
 * pages and section data must be appended in their present order. The entry points turn exceptions
 * into a failure result.
 */
#include "formats/WordWriter.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "docfiles/DocLoad.h"
#include "docfiles/RtfLists.h"  // the levels of the used lists
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "formats/WordCodes.h"
#include "formats/WordDocTables.h"
#include "formats/WordFile.h"
#include "formats/WordPictures.h"
#include "formats/WordProps.h"
#include "formats/WordStories.h"
#include "formats/WordTables.h"
#include "formats/WordWriteTables.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "foundation/Units.h"
#include "platform/CodePage.h"
#include "platform/CompoundFile.h"
#include "platform/LittleEndian.h"

namespace {

using namespace WinWord;

// Written style numbers of the note-reference styles that exist only in the file.
constexpr int DefaultParagraphFontIstd = 10, FootnoteReferenceIstd = 11, EndnoteReferenceIstd = 12;
// Numbers 0 to 9 belong to Normal and the headings, 10 to 12 to the constants above; 13 and 14 are
// given to no style. The document's other styles count up from here.
constexpr int FirstUserIstd = 15;

// When the conversion fails the characters are copied one by one, so a name is still written.
std::u16string Utf16Of(const AnsiString& text) {
  WideString wide;
  if (!platform::MultiByteToWide(1252, text, wide)) return std::u16string(text.begin(), text.end());
  return std::u16string(wide.begin(), wide.end());
}

// For a single Write only: offsets, tables and collected marks pile up in the members, and Build
// moves the stream buffers out at the end.
class TWordWriter {
 public:
  explicit TWordWriter(TSaveContext& ctx) : ctx_(ctx), doc_(ctx.Doc), chpx_(false), papx_(true) {}

  void Write(std::vector<std::uint8_t>& out) {
    Build();
    // A false result from Finish becomes an exception, which both entry points report as a failed
    // save.
    if (!storage_.Finish(out)) throw std::length_error("document too large");
  }
  // The file handed to the sink in pieces, never whole in memory.
  void Write(const std::function<void(const std::uint8_t*, std::size_t)>& sink) {
    Build();
    if (!storage_.Finish(sink)) throw std::length_error("document too large");
  }

 private:
  // The streams, handed to the compound file (the main stream without a copy).
  void Build() {
    // Fonts, styles and the context come first because the property codes in the style sheet and
    // in the text runs hold the numbers fixed here.
    PrepareFonts();
    PrepareStyles();
    PrepareContext();
    // Decided once, before the first character is written: Cp divides by the character size, so a
    // change midway would falsify earlier positions.
    unicode_ = NeedsUnicode();
    // Must precede both the text, which carries the pictures in front of its last mark, and
    // WriteLists, whose levels refer to them by index.
    CollectPictureBullets();
    WriteStyleSheet();
    WriteText();
    WriteNoteTables();
    WriteBookmarks();
    WriteFieldTables();
    WriteLists();
    SetTable(Fib::Clx, MakeClx(totalCp_, static_cast<std::uint32_t>(FibSize), !unicode_));
    SetTable(Fib::SttbfFfn, MakeFontTable(fonts_));
    WriteDop();
    WriteProperties();
    // Set after the last append to the main stream, so that it covers the property pages and
    // section data too.
    fib_.SetLong(Fib::CbMac, Fc());
    // The header is complete only now, when each table has its offset. WriteText kept room for it
    // at the stream's start, which lies in main_ if nothing was spilled and otherwise at the
    // beginning of the temporary file.
    if (written_ == 0) {
      std::copy(fib_.Image().begin(), fib_.Image().end(), main_.begin());
    } else if (std::fseek(spill_.get(), 0, SEEK_SET) != 0 ||
               std::fwrite(fib_.Image().data(), 1, fib_.Image().size(), spill_.get()) != fib_.Image().size()) {
      throw std::runtime_error("cannot write the temporary file of the main stream");
    }
    // The stream is the first written_ bytes of the temporary file followed by what is left in
    // main_.
    storage_.CreateStream(MainStreamName)->Take(spill_, written_, std::move(main_));
    storage_.CreateStream(Table1StreamName)->Take(std::move(table_));
    if (!data_.empty()) storage_.CreateStream(DataStreamName)->Take(std::move(data_));
  }

  // ---- preparation ----------------------------------------------------------------------

  void PrepareFonts() {
    TFontManager* fm = FontManager();
    // Entries 0 and 1 are fixed, whatever the document uses. FontNumber answers 0 for a font it
    // doesn't know, so such text falls back to Times New Roman.
    fonts_.push_back({u"Times New Roman", {}, 0, 0});
    fonts_.push_back({u"Symbol", {}, 0, 2});
    if (fm == nullptr) return;
    const std::int32_t times = fm->FindOrAddFont("Times New Roman", 0, true);
    const std::int32_t symbol = fm->FindOrAddFont("Symbol", 2, true);
    // Entering both in the map keeps the loop below from adding them a second time.
    if (times >= 0) fontNumbers_[times] = 0;
    if (symbol >= 0) fontNumbers_[symbol] = 1;
    // The fonts SYMBOL fields name are in the table too.
    for (const auto& field : doc_.Fields) {
      // A font named only in such an instruction formats no text, so it has to be marked as used
      // before the loop below picks the used fonts.
      if (field == nullptr || field->Kind != fkField || field->FieldType != ftSymbol) continue;
      AnsiString name;
      ParseSymbolInstruction(field->Instruction, name);
      if (!name.empty()) ctx_.MarkFontUsed(fm->FindOrAddFont(name, NotSet, true));
    }
    for (int i = 0; i < fm->FontCount(); ++i) {
      if (!ctx_.IsFontUsed(i) || fontNumbers_.count(i) != 0) continue;
      // The number is the index the font is about to get, so nothing may be added to fonts_
      // between this line and the push_back.
      fontNumbers_[i] = static_cast<int>(fonts_.size());
      const AnsiString face = fm->Font(i).Name;
      TWordFont font;
      font.Name = Utf16Of(face);
      font.Charset = static_cast<std::uint8_t>(fm->Font(i).Charset);
      fonts_.push_back(std::move(font));
    }
  }

  // The pictures of the used lists' picture bullets, in list and level order: they are written
  // as hidden pictures inside "_PictureBullets" at the end of the text.
  void CollectPictureBullets() {
    for (std::int32_t handle : ctx_.UsedLists) {
      const int levels = SavedListLevelCount(doc_, handle);
      for (int l = 0; l < levels; ++l) {
        TSavedListLevel saved;
        if (!DescribeSavedListLevel(doc_, handle, l, saved) || saved.Picture == 0) continue;
        TDocObject* picture = doc_.ObjectHandles.Resolve(saved.Picture);
        // A picture shared by several levels is kept once. Its position in this vector is the
        // index that LevelOf stores in the level.
        if (picture != nullptr && std::find(bulletPictures_.begin(), bulletPictures_.end(), picture) == bulletPictures_.end())
          bulletPictures_.push_back(picture);
      }
    }
  }

  int FontNumber(std::int32_t font) const {
    const auto found = fontNumbers_.find(font);
    return found == fontNumbers_.end() ? 0 : found->second;
  }

  // Two passes: the first style with built-in index 0 to 9 takes that number, then the rest count
  // up from 15. The styles Normal, Heading 2, a custom one and a second Normal become 0, 2, 15 and
  // 16.
  void PrepareStyles() {
    const int count = doc_.Styles ? doc_.Styles->Count() : 0;
    styleNumbers_.assign(static_cast<std::size_t>(count), -1);
    bool normal = false;
    bool headings[10] = {};
    for (int i = 0; i < count; ++i) {
      const int sti = (*doc_.Styles)[i].BuiltInIndex;
      if (sti == 0 && !normal) {
        styleNumbers_[static_cast<std::size_t>(i)] = 0;
        normal = true;
      } else if (sti >= 1 && sti <= 9 && !headings[sti]) {
        styleNumbers_[static_cast<std::size_t>(i)] = sti;
        headings[sti] = true;
      }
    }
    int next = FirstUserIstd;
    for (int i = 0; i < count; ++i)
      if (styleNumbers_[static_cast<std::size_t>(i)] < 0) styleNumbers_[static_cast<std::size_t>(i)] = next++;
    // A document without a Normal style still has style 0.
    if (!normal && count > 0 && styleNumbers_[0] >= FirstUserIstd) {
      // Giving number 0 to the first style leaves a gap, which the higher numbers close. Three
      // custom styles numbered 15, 16 and 17 end as 0, 15 and 16.
      for (int& n : styleNumbers_)
        if (n > styleNumbers_[0]) --n;
      styleNumbers_[0] = 0;
    }
    // At least 15 slots, so that the three fixed character styles have a place even in a document
    // with few styles.
    cstd_ = FirstUserIstd;
    for (int n : styleNumbers_) cstd_ = std::max(cstd_, n + 1);
  }

  // An index outside the document's styles, a negative one included, counts as style 0.
  int StyleNumber(std::int32_t style) const {
    return style >= 0 && static_cast<std::size_t>(style) < styleNumbers_.size() ? styleNumbers_[static_cast<std::size_t>(style)] : 0;
  }

  void PrepareContext() {
    // The code makers reach fonts, styles and lists through these callbacks. Several capture this
    // writer, so a copied or moved writer would still call into the old object.
    wc_.FontNumber = [this](std::int32_t font) { return FontNumber(font); };
    wc_.ColorIndex = [](std::int32_t color) {
      return color == AutoColor ? 0 : FindNearestStandardColor(static_cast<TColorRef>(color));
    };
    wc_.StyleNumber = [this](std::int32_t style) { return StyleNumber(style); };
    wc_.IsHeadingStyle = [this](std::int32_t style) {
      return doc_.Styles && doc_.Styles->ValidIndex(style) && (*doc_.Styles)[style].IsHeading();
    };
    // Takes two steps: from the list's handle to its number in this save, and from there to the
    // number paragraphs refer to.
    wc_.LfoNumber = [this](std::int32_t list) { return LfoNumberOfList(ctx_.ListNumber(list)); };
    wc_.TabTable = [](std::int32_t table) -> const TTabTable* {
      const TTabManager* tm = TabManager();
      return tm != nullptr && table >= 0 ? tm->Table(table) : nullptr;
    };
  }

  // A character of 128 or above in a font whose code page is not 1252, the character 128, a
  // fixed space or a UTF-16 character makes the whole text UTF-16.
  bool NeedsUnicode() const {
    // Looks at the whole document even when only a range is saved, so a character outside the
    // range can also make the text UTF-16.
    for (std::int32_t p = 0; p < doc_.ParCount(); ++p) {
      const TPar* par = doc_.Par(p);
      // The font starts from the default in each paragraph, just as WriteParagraph starts its
      // format.
      std::int32_t font = DefaultCharFormat.Font;
      for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
        if (c.IsAttributeTag()) {
          if (c.Code() == cfFont) font = c.Value();
          continue;
        }
        if (c.IsText()) {
          const std::uint8_t* b = c.RunData();
          bool high = false;
          for (std::int32_t i = 0; i < c.RunLength(); ++i) {
            if (b[i] == 128) return true;
            high = high || b[i] > 128;
          }
          // 8-bit text is stored byte for byte and read as code page 1252, so high bytes of
          // another code page would turn into different characters.
          if (high && GetFontCodePage(font) != 1252) return true;
          continue;
        }
        if (c.IsTag() && c.Code() == tcWideChar) return true;
        if (c.IsTag() && c.Code() == tcSpecialChar) {
          const int code = c.Value() & 0xFF;
          // These spaces have no place in code page 1252; in 8-bit text they could only become
          // ordinary spaces.
          if (code == pcEnSpace || code == pcEmSpace || code == pcQuarterEmSpace) return true;
        }
      }
    }
    return false;
  }

  // ---- tables -----------------------------------------------------------------------------

  void SetTable(const TFibField& field, const std::vector<std::uint8_t>& bytes) {
    // An empty table leaves its header entry untouched. Otherwise the offset is the table stream's
    // length before the append, so the header must be set first.
    if (bytes.empty()) return;
    fib_.SetTable(field, static_cast<std::uint32_t>(table_.size()), static_cast<std::uint32_t>(bytes.size()));
    table_.insert(table_.end(), bytes.begin(), bytes.end());
  }

  void WriteStyleSheet() {
    // Slots that no style fills stay as default entries, which keeps each style at the index equal
    // to its number.
    std::vector<TWordStyle> sheet(static_cast<std::size_t>(cstd_));
    const int count = doc_.Styles ? doc_.Styles->Count() : 0;
    for (int i = 0; i < count; ++i) {
      const TStyle& style = (*doc_.Styles)[i];
      TWordStyle& s = sheet[static_cast<std::size_t>(StyleNumber(i))];
      s.Empty = false;
      // The built-in index is kept from 0 to 90; anything else is marked 4094, a user-defined
      // style.
      s.Sti = style.BuiltInIndex >= 0 && style.BuiltInIndex <= 90 ? static_cast<std::uint16_t>(style.BuiltInIndex) : 4094;
      s.Sgc = 1;
      // A style that names itself as its base counts as having none, which would otherwise be a
      // loop for a reader.
      const bool based = doc_.Styles->ValidIndex(style.BasedOn) && style.BasedOn != i;
      s.BaseIstd = based ? static_cast<std::uint16_t>(StyleNumber(style.BasedOn)) : 4095;
      // Without a valid next style, the style follows itself.
      s.NextIstd = static_cast<std::uint16_t>(doc_.Styles->ValidIndex(style.NextStyle) ? StyleNumber(style.NextStyle) : StyleNumber(i));
      s.Name = Utf16Of(style.Name);
      TCharFormat chars, baseChars = DefaultCharFormat;
      TParFormat pars, basePars = DefaultParFormat;
      // A style is stored as its difference from its base. Both sides are resolved in full first;
      // for a style without a base the other side is the default formats.
      style.GetEffectiveFormats(&chars, &pars, 0);
      if (based) (*doc_.Styles)[style.BasedOn].GetEffectiveFormats(&baseChars, &basePars, 0);
      const TTabTable* baseTabs = wc_.TabTable(basePars.TabTable);
      // The reduction below removes values equal to the base's, so the full set is kept for the
      // three fields that may have to be put back.
      const TCharFormat full = chars;
      ReduceCharFormat(chars, baseChars);
      ReduceParFormat(pars, basePars);
      // A style without a base names its font, size and language: readers start such a style
      // from defaults of their own (10 points, their default font), not from ours.
      if (!based)
        for (int f : {cfFont, cfFontSize, cfLanguage})
          if (full[f] != NotSet) chars[f] = full[f];
      pars.ParStyle = i;
      // Only a list that the style itself names and that has a number in this save is written; one
      // merely inherited is left to the base style. A level without a list has no meaning and goes
      // too.
      pars.List = style.ParFormat.List != 0 && style.ParFormat.List != NotSet && ctx_.ListNumber(style.ParFormat.List) != 0
                      ? style.ParFormat.List
                      : NotSet;
      if (pars.List == NotSet) pars.ListLevel = NotSet;
      s.ParUpx = MakeParCodes(pars, wc_, based ? baseTabs : nullptr, true);
      s.CharUpx = MakeCharCodes(chars, wc_);
    }
    auto characterStyle = [&](int istd, std::uint16_t sti, const char16_t* name, const TCharFormat* format) {
      TWordStyle& s = sheet[static_cast<std::size_t>(istd)];
      s.Empty = false;
      s.Sti = sti;
      s.Sgc = 2;
      // The two reference styles rest on the default character style, which itself has no base
      // (4095).
      s.BaseIstd = istd == DefaultParagraphFontIstd ? 4095 : DefaultParagraphFontIstd;
      s.NextIstd = static_cast<std::uint16_t>(istd);
      s.Name = name;
      if (format != nullptr) s.CharUpx = MakeCharCodes(*format, wc_);
    };
    characterStyle(DefaultParagraphFontIstd, 65, u"Default Paragraph Font", nullptr);
    // These two slots are the ones CloseRun names when noteMode_ is set, so their numbers must
    // agree with the constants used there.
    characterStyle(FootnoteReferenceIstd, 38, u"Footnote Reference", &doc_.FootnoteMarkFormat);
    characterStyle(EndnoteReferenceIstd, 42, u"Endnote Reference", &doc_.EndnoteMarkFormat);
    SetTable(Fib::Stsh, MakeStyleSheet(sheet));
  }

  // ---- text ---------------------------------------------------------------------------------

  std::int32_t Fc() const { return static_cast<std::int32_t>(written_ + main_.size()); }

  // The text makes most of the main stream: while it is written, the stream's start goes to a
  // temporary file in whole pieces, so that the document and the whole stream are never in
  // memory together; main_ keeps the rest (the whole stream when no file can be made). The
  // pieces are multiples of the property page size, so that pages stay aligned in main_.
  void SpillMain() {
    constexpr std::size_t Piece = std::size_t{1} << 16, Start = std::size_t{1} << 20;
    static_assert(Piece % FkpSize == 0);
    // Small streams never touch the disk: nothing is moved until main_ holds 1 MiB.
    if (main_.size() < Start || noSpill_) return;
    if (!spill_) {
      // A shared_ptr made with its own deleter calls it even for a null pointer, as when tmpfile
      // fails, and fclose must not be given null.
      spill_.reset(std::tmpfile(), [](std::FILE* f) {
        if (f != nullptr) std::fclose(f);
      });
      if (!spill_) {
        noSpill_ = true;
        return;
      }
    }
    // Rounds down to whole pieces. With 1,100,000 bytes in main_, 16 pieces or 1,048,576 bytes go
    // to the file and 51,424 stay.
    const std::size_t n = main_.size() / Piece * Piece;
    if (std::fwrite(main_.data(), 1, n, spill_.get()) != n) {
      // What is written stays valid up to written_; the rest stays in memory.
      noSpill_ = true;
      // Another attempt would append behind the incomplete piece and shift all that follows, so
      // spilling ends for good.
      return;
    }
    main_.erase(main_.begin(), main_.begin() + static_cast<std::ptrdiff_t>(n));
    // Grows by just what main_ lost, so Fc gives the same offset before and after the move.
    written_ += n;
  }
  // The text starts right behind the header, and 200 bytes of it are 200 characters in 8-bit text
  // or 100 in UTF-16. It holds only while nothing but text has been appended, so WriteText saves
  // the total before the property pages follow.
  std::int32_t Cp() const { return (Fc() - static_cast<std::int32_t>(FibSize)) / (unicode_ ? 2 : 1); }
  // Field marks, note texts and headers are placed relative to the start of their own story,
  // bookmarks and note references by the plain Cp.
  std::int32_t StoryCp() const { return Cp() - storyStart_; }

  void PutUnit(char16_t c) {
    // In 8-bit text only the low byte survives, so callers must pass a code that fits, as
    // Character does with 151 for the em dash.
    if (unicode_) platform::PutLE16(main_, c);
    else main_.push_back(static_cast<std::uint8_t>(c));
  }
  void PutBytes(const std::uint8_t* b, std::int32_t n, int codePage) {
    // NeedsUnicode has ruled out high bytes of other code pages in the document's text runs, so
    // the bytes can be copied as they are.
    if (!unicode_) {
      main_.insert(main_.end(), b, b + n);
      return;
    }
    WideString wide;
    // A double-byte code page can yield fewer characters than bytes, which is one reason why
    // positions come from the stream and not from counting source bytes. If the code page can't be
    // converted, 1252 is tried instead.
    if (!platform::MultiByteToWide(codePage, std::string_view(reinterpret_cast<const char*>(b), static_cast<std::size_t>(n)), wide))
      platform::MultiByteToWide(1252, std::string_view(reinterpret_cast<const char*>(b), static_cast<std::size_t>(n)), wide);
    for (WideChar w : wide) platform::PutLE16(main_, static_cast<std::uint32_t>(w));
  }

  // Closes the pending run at the current FC; extra codes go to it (special characters).
  void CloseRun(const std::vector<std::uint8_t>& extra = {}) {
    // An empty run is skipped, so callers may close freely before each change.
    if (Fc() <= runStart_) return;
    TCharFormat format = pending_;
    // Works on a copy, since pending_ goes on describing the text that follows.
    UnsetStyleValues(format, styleChar_);
    // While noteMode_ is set, the whole run takes the note-reference character style. A change of
    // mode therefore needs a CloseRun first.
    const int noteStyle = noteMode_ == 0 ? FootnoteReferenceIstd : noteMode_ == 1 ? EndnoteReferenceIstd : -1;
    std::vector<std::uint8_t> codes = MakeCharCodes(format, wc_, noteStyle);
    codes.insert(codes.end(), extra.begin(), extra.end());
    chpx_.AddRun(runStart_, Fc(), codes);
    // The next run starts where this one ended, so the runs follow one another without gaps.
    runStart_ = Fc();
  }

  // One character with the special mark, as a run of its own.
  void PutSpecial(char16_t c, const std::vector<std::uint8_t>& extra = {}) {
    // Text still pending must be closed first, or it would take on the special mark as well.
    CloseRun();
    PutUnit(c);
    std::vector<std::uint8_t> codes = extra;
    PutCode(codes, 0x0855, 1, 1);
    CloseRun(codes);
  }

  void WriteText() {
    // Zeros hold the header's place until Build fills it in.
    main_.assign(FibSize, 0);
    runStart_ = Fc();
    styleChar_ = DefaultCharFormat;
    const TDocRange& range = ctx_.Options.Range;
    // The range is clamped to the paragraphs that exist. If none remains the loop does nothing,
    // and lastPar below still names a paragraph for the closing marks.
    const std::int32_t first = std::max(range.Start.Par, 0);
    const std::int32_t last = std::min(range.End.Par, doc_.ParCount() - 1);
    story_ = stMain;
    storyStart_ = 0;
    doc_.UpdateSectionIndex();
    for (std::int32_t p = first; p <= last; ++p) {
      const TPar* par = doc_.Par(p);
      const std::int32_t from = p == first ? range.Start.Offset : 0;
      // Only the first and last paragraphs of the range are cut; those between are written whole.
      const std::int32_t to = p == last ? std::min(range.End.Offset, par->CharCount()) : par->CharCount();
      WriteParagraph(p, from, to, p == last);
      SpillMain();
      ++ctx_.ProgressPosition;
      ctx_.ReportSavingProgress();
    }
    ccpText_ = Cp();
    const std::int32_t lastPar = std::max(first, last);
    bool more = false;
    // The stories must follow in this order, footnotes, headers and endnotes, because the header
    // gives only their lengths and a reader adds these up to find each start. The |= form also
    // makes sure that each of them is written, which || would not.
    more |= WriteNoteStory(0, lastPar);
    more |= WriteHeaderStory(range);
    more |= WriteNoteStory(1, lastPar);
    if (more) {
      // One more paragraph mark closes the text as soon as any further story exists. It is in
      // totalCp_ but in none of the four story lengths.
      storyStart_ = Cp();
      story_ = stMain;
      WriteExtraMark(lastPar);
    }
    totalCp_ = Cp();
    // The end of the text has to be noted before the property pages are appended behind it.
    fcMac_ = Fc();
    fib_.SetLong(Fib::FcMac, fcMac_);
    fib_.SetLong(Fib::CcpText, ccpText_);
    fib_.SetLong(Fib::CcpFtn, ccpFtn_);
    fib_.SetLong(Fib::CcpHdd, ccpHdd_);
    fib_.SetLong(Fib::CcpEdn, ccpEdn_);
    TSection* lastSection = doc_.SectionOf(lastPar);
    // A section break adds its section when it is met; the last section has no break inside the
    // range and ends with the main text.
    sections_.push_back({ccpText_, lastSection});
    WriteHeaderTable();
    std::int32_t pages = 0;
    // The pages go into main_ behind the text. written_ is passed along because part of the stream
    // may already be in the file, and the callback lets the pages be spilled too.
    SetTable(Fib::PlcfBteChpx, chpx_.Finish(main_, pages, written_, [this] { SpillMain(); }));
    fib_.SetLong(Fib::CpnBteChp, pages);
    // The page count is reused, so the count for characters had to be stored before this call.
    SetTable(Fib::PlcfBtePapx, papx_.Finish(main_, pages, written_, [this] { SpillMain(); }));
    fib_.SetLong(Fib::CpnBtePap, pages);
    WriteLvcPage();
    WriteSections();
  }

  // A paragraph mark with the properties of the paragraph at index p.
  void WriteExtraMark(std::int32_t p) {
    const TPar* par = doc_.Par(p);
    const std::int32_t start = Fc();
    SetParagraphBase(par);
    pending_ = DefaultCharFormat;
    // Moves the run start to here, so any run before must already be closed; otherwise its text
    // would get no character properties.
    runStart_ = Fc();
    PutUnit(13);
    CloseRun();
    AddPapx(par, start);
  }

  void SetParagraphBase(const TPar* par) {
    TCharFormat style = DefaultCharFormat;
    if (doc_.Styles && doc_.Styles->ValidIndex(par->Format.ParStyle)) {
      TCharFormat effective;
      (*doc_.Styles)[par->Format.ParStyle].GetEffectiveFormats(&effective, nullptr, 0);
      style = effective;
    }
    // CloseRun measures runs against this format. It may only change when the previous paragraph's
    // last run is closed, which WriteParagraph does at its end.
    styleChar_ = style;
  }

  // Writes the characters from up to but not including to. The cursor walks the whole paragraph
  // even for a part, since attribute tags in front of the part decide its format. pos counts a
  // text run by its length and a character tag as one.
  void WriteParagraph(std::int32_t p, std::int32_t from, std::int32_t to, bool lastOfRange) {
    TPar* par = doc_.Par(p);
    // Can change the content, so it comes before any cursor is made.
    par->NormalizeTags();
    const std::int32_t parStart = Fc();
    SetParagraphBase(par);
    TCharFormat format = DefaultCharFormat;
    // The format at the paragraph's start (attribute tags before its first character).
    for (TContentCursor c(par->Content); !c.AtEnd() && !c.IsCharacter(); c.Next()) c.ApplyTo(format);
    if (format != pending_) {
      CloseRun();
      pending_ = format;
    }
    codePage_ = GetFontCodePage(pending_.Font);
    // Only the end of the main range gets bookmarks and bullet pictures; the last paragraph of a
    // note or header does not.
    const bool mainLast = lastOfRange && story_ == stMain;
    bool wroteEnd = false;
    std::int32_t pos = 0;
    for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
      if (c.IsAttributeTag()) {
        // A tag that repeats the current value does not split the run. A real change closes it
        // first, because CloseRun uses pending_ as it stands.
        if (pending_[c.Code()] != c.Value()) {
          CloseRun();
          pending_[c.Code()] = c.Value();
          if (c.Code() == cfFont) codePage_ = GetFontCodePage(c.Value());
        }
        continue;
      }
      if (c.IsExtentTag()) {
        // An end tag exactly at the limit still belongs to the part, so an extent covering its
        // last character is closed there; a start tag at the limit belongs to what follows.
        if (pos >= from && (pos < to || c.Code() == tcExtentEnd)) Extent(c.Code(), c.Value(), par, pos);
        continue;
      }
      if (c.IsText()) {
        const std::int32_t n = c.RunLength();
        // Cuts the run to the wanted part. With from 5, to 9 and a run of 7 characters at pos 3, a
        // is 2 and b is 6, so 4 bytes are written: characters 5 to 8.
        const std::int32_t a = std::max(from - pos, 0), b = std::min(to - pos, n);
        if (b > a) PutBytes(c.RunData() + a, b - a, codePage_);
        pos += n;
        continue;
      }
      if (!c.IsCharacterTag()) continue;
      if (pos >= from && pos < to) {
        // A section break ends its paragraph just as a paragraph mark does.
        const bool endsPar = (c.Code() == tcSpecialChar && (c.Value() & 0xFF) == pcParEnd) || c.Code() == tcSectionBreak;
        const bool final = pos + 1 == par->CharCount() && endsPar;
        if (mainLast && final && pos + 1 == to) {
          // The range's final mark: the hidden bookmarks go in front of it, open fields end.
          BeforeFinalMark(par, pos);
          PutUnit(13);
          wroteEnd = true;
        } else {
          Character(c, p, lastOfRange && final);
          if (final) wroteEnd = true;
        }
      }
      ++pos;
    }
    // A part that stops short of the paragraph's own mark still needs one. Saving up to offset 4
    // of a 10-character paragraph gives 4 characters and an added mark.
    if (!wroteEnd && (lastOfRange || to < par->CharCount())) {
      if (mainLast) BeforeFinalMark(par, pos);
      PutUnit(13);
    }
    // What is still open, such as a bookmark reaching past the range, ends behind the final mark.
    // Fields were already ended in front of it.
    if (mainLast) CloseOpenExtents(par);
    CloseRun();
    // Comes last because the paragraph's properties cover the bytes from parStart to the current
    // end, its mark included.
    AddPapx(par, parStart);
  }

  void Character(const TContentCursor& c, std::int32_t p, bool lastChar) {
    const std::int32_t value = c.Value();
    switch (c.Code()) {
      case tcSpecialChar:
        switch (value & 0xFF) {
          case pcParEnd: PutUnit(13); break;
          case pcColumnBreak: PutUnit(14); break;
          case pcLineBreak: PutUnit(11); break;
          case pcPageBreak: PutUnit(12); break;
          case pcTab: PutUnit(9); break;
          case pcNoBreakSpace: PutUnit(160); break;
          case pcNoBreakHyphen: PutUnit(30); break;
          case pcEmDash: PutUnit(unicode_ ? 0x2014 : 151); break;
          case pcEnDash: PutUnit(unicode_ ? 0x2013 : 150); break;
          case pcOptionalHyphen: PutUnit(31); break;
          case pcNoteNumber: PutSpecial(2); break;
          case pcEnSpace: PutUnit(unicode_ ? 0x2002 : 32); break;
          case pcEmSpace: PutUnit(unicode_ ? 0x2003 : 32); break;
          case pcQuarterEmSpace: PutUnit(unicode_ ? 0x2005 : 32); break;
          default: break;
        }
        break;
      // Any such tag makes NeedsUnicode answer true, so the unit isn't cut to a byte here.
      case tcWideChar: PutUnit(static_cast<char16_t>(value & 0xFFFF)); break;
      case tcSectionBreak:
        // A break at the very end of the range, or inside a note or header, becomes a plain
        // paragraph mark. The final section gets its entry from WriteText instead.
        if (lastChar || story_ != stMain) {
          PutUnit(13);
        } else {
          PutUnit(12);
          // Taken after the break character is written, so the section's limit includes it.
          sections_.push_back({Cp(), doc_.ResolveSection(value)});
          (void)p;
        }
        break;
      case tcReserved26:
      case tcReserved27: PutUnit(7); break;
      case tcPicture:
      case tcObject: Picture(doc_.ObjectHandles.Resolve(value), false); break;
      default: break;
    }
  }

  void Picture(TDocObject* object, bool hidden) {
    // An object without an image, or one that gives no record, leaves no character in the text.
    if (object == nullptr || !object->Image) return;
    const std::vector<std::uint8_t> record = MakePictureRecord(*object);
    if (record.empty()) return;
    // The record's offset in the data stream, read before the append. The picture character
    // carries it in its codes, which is how a reader finds the record.
    const std::uint32_t location = static_cast<std::uint32_t>(data_.size());
    data_.insert(data_.end(), record.begin(), record.end());
    std::vector<std::uint8_t> codes;
    PutCode(codes, 0x6A03, location, 4);
    if (hidden) PutCode(codes, 0x083C, 1, 1);
    PutSpecial(1, codes);
    fib_.SetHasPicture();
  }

  // ---- extents ------------------------------------------------------------------------------

  struct TOpen {
    // An extent whose start has been written and whose end has not. The vector keeps them in order
    // of opening, innermost last.
    std::int32_t Handle;
    int Kind;
  };

  bool IsOpen(std::int32_t handle) const {
    return std::any_of(open_.begin(), open_.end(), [&](const TOpen& o) { return o.Handle == handle; });
  }

  void Extent(std::uint8_t code, std::int32_t handle, const TPar* par, std::int32_t pos) {
    (void)par;
    (void)pos;
    TSavedField f;
    // A handle that can't be described is passed over, start and end alike.
    if (!SaveServices().DescribeField(doc_, handle, f)) return;
    if (code == tcExtentEnd) {
      // An end is honoured only if its start was written; this keeps the end of a field that began
      // in front of the range from leaving a lone end mark.
      if (IsOpen(handle)) CloseExtent(handle, f);
      return;
    }
    switch (f.Kind) {
      case fkField: {
        CloseRun();
        // Each mark's position is noted before its character is written. For the instruction PAGE
        // at position 10, the begin mark is at 10, the instruction with its two spaces at 11 to 16
        // and the separator at 17.
        fields_[story_].push_back({StoryCp(), 19, static_cast<std::uint8_t>(std::clamp(f.FieldType, 0, 255))});
        PutSpecial(19);
        const AnsiString instruction = " " + f.Instruction + " ";
        PutBytes(reinterpret_cast<const std::uint8_t*>(instruction.data()), static_cast<std::int32_t>(instruction.size()), codePage_);
        CloseRun();
        fields_[story_].push_back({StoryCp(), 20, 0xFF});
        PutSpecial(20);
        break;
      }
      case fkBookmark:
        // Returning here, and not breaking, keeps the extent out of open_, so its end tag is
        // ignored as well.
        if (story_ != stMain || f.Name.empty()) return;
        bookmarkIndex_[handle] = bookmarks_.size();
        // Start and end are equal for now; CloseExtent finds the entry again through
        // bookmarkIndex_ and moves the end.
        bookmarks_.push_back({Utf16Of(f.Name), Cp(), Cp()});
        break;
      case fkNoteReference: {
        if (story_ != stMain) return;
        bool endnote = f.Endnote;
        TSavedField note;
        // Either the reference or the note text it points to can make this an endnote.
        if (f.NoteText != 0 && SaveServices().DescribeField(doc_, f.NoteText, note)) endnote = endnote || note.Endnote;
        const TField* field = doc_.FieldHandles.Resolve(handle);
        // Only the position of the reference is known here. The text positions are filled in when
        // WriteNoteStory writes the note.
        notes_[endnote ? 1 : 0].push_back({Cp(), field != nullptr && field->AutoNumbered != 0, f.NoteText});
        CloseRun();
        noteMode_ = endnote ? 1 : 0;
        break;
      }
      case fkNoteNumberMark:
        CloseRun();
        // The number in front of a note's own text takes its style from the story it stands in.
        noteMode_ = story_ == stEndnotes ? 1 : 0;
        break;
      default: return;
    }
    open_.push_back({handle, f.Kind});
  }

  void CloseExtent(std::int32_t handle, const TSavedField& f) {
    switch (f.Kind) {
      case fkField:
        fields_[story_].push_back({StoryCp(), 21, 0x80});
        PutSpecial(21);
        break;
      case fkBookmark:
        // Covers all that was written since the start, hidden pictures and field codes included.
        if (const auto it = bookmarkIndex_.find(handle); it != bookmarkIndex_.end()) bookmarks_[it->second].End = Cp();
        break;
      case fkNoteReference:
      case fkNoteNumberMark:
        // The run is closed while the mode is still set, so that it gets the reference style; only
        // then is the mode cleared.
        CloseRun();
        noteMode_ = -1;
        break;
      default: break;
    }
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
      if (it->Handle == handle) {
        // A reverse iterator's base lies one element further on, so the next one's base is the
        // found element itself, which erase needs.
        open_.erase(std::next(it).base());
        break;
      }
  }

  // Works from the innermost outwards. Each turn removes an entry, through CloseExtent or by
  // pop_back when the handle can't be described, so the loop comes to an end.
  void CloseOpenExtents(const TPar*) {
    while (!open_.empty()) {
      const TOpen o = open_.back();
      TSavedField f;
      if (SaveServices().DescribeField(doc_, o.Handle, f)) CloseExtent(o.Handle, f);
      else open_.pop_back();
    }
  }

  // In front of the main range's last paragraph mark: fields still open end; the caret
  // bookmark and the pictures of picture bullets (hidden, inside "_PictureBullets").
  void BeforeFinalMark(const TPar* par, std::int32_t) {
    // Collected first, since CloseExtent erases from open_ and would spoil a loop over it. Going
    // from the back closes inner fields before outer ones.
    std::vector<TOpen> fields;
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
      if (it->Kind == fkField) fields.push_back(*it);
    for (const TOpen& o : fields) {
      TSavedField f;
      if (SaveServices().DescribeField(doc_, o.Handle, f)) CloseExtent(o.Handle, f);
    }
    if (!bulletPictures_.empty()) {
      const std::size_t index = bookmarks_.size();
      bookmarks_.push_back({u"_PictureBullets", Cp(), Cp()});
      for (TDocObject* picture : bulletPictures_) Picture(picture, true);
      bookmarks_[index].End = Cp();
    }
    // Covers no text: the paragraph and offset are in the name itself.
    if (!caretBookmark_.empty()) bookmarks_.push_back({caretBookmark_, Cp(), Cp()});
    (void)par;
  }

  // ---- paragraph properties -----------------------------------------------------------------

  void AddPapx(const TPar* par, std::int32_t start) {
    if (Fc() <= start) return;
    TParFormat format = par->Format;
    const std::int32_t list = format.List;
    // A list without a number in this save has no table entry to refer to, so the paragraph is
    // written as an unlisted one.
    const bool listed = list != 0 && list != NotSet && ctx_.ListNumber(list) != 0;
    if (!listed) {
      format.List = NotSet;
      format.ListLevel = NotSet;
    }
    // Has to come before own is copied and the format reduced, so that its change is in both.
    if (listed) AddListTabAtLeftIndent(format);
    const std::int32_t style = doc_.Styles && doc_.Styles->ValidIndex(format.ParStyle) ? format.ParStyle : 0;
    TParFormat styleFormat = DefaultParFormat;
    if (doc_.Styles && doc_.Styles->ValidIndex(style)) (*doc_.Styles)[style].GetEffectiveFormats(nullptr, &styleFormat, 0);
    const TParFormat own = format;
    ReduceParFormat(format, styleFormat);
    if (listed) {
      // The reduction drops a list that equals the style's, so it is put back.
      format.List = list;
      format.ListLevel = own.ListLevel;
      // The level's paragraph fields apply on reading: the paragraph's own values follow them.
      const int levels = SavedListLevelCount(doc_, list);
      TSavedListLevel level;
      const int index = levels == 1 ? 0 : std::clamp(own.ListLevel, 0, 8);
      // Take a paragraph and style that both have indent 0 while the list level sets 360. The
      // reduction would drop the 0 and a reader would end with 360, so each field the level sets
      // is written again from the paragraph.
      if (DescribeSavedListLevel(doc_, list, index, level))
        for (int f = 0; f < ParFormatFieldCount; ++f)
          if (f != pfTabTable && f != pfList && f != pfListLevel && level.ParFormat[f] != NotSet) format[f] = own[f];
    }
    // Set after the reduction and always to a usable style: an invalid one becomes the document's
    // first.
    format.ParStyle = style;
    std::vector<std::uint8_t> codes = MakeParCodes(format, wc_, wc_.TabTable(styleFormat.TabTable), false);
    // Place may move codes into the data stream and hand back others in their stead, so only its
    // result may go to the page writer.
    codes = large_.Place(codes, data_);
    papx_.AddRun(start, Fc(), codes);
  }

  // ---- stories ------------------------------------------------------------------------------

  // The paragraphs of a container (note text, header or footer).
  void WriteContainer(std::int32_t handle) {
    TDocRange range;
    if (!SaveServices().GetFieldRange(doc_, handle, range)) return;
    std::int32_t last = range.End.Par;
    // A range that ends at offset 0 takes nothing from that paragraph. One from paragraph 4 to
    // offset 0 of paragraph 6 writes 4 and 5.
    if (range.End.Offset == 0 && last > range.Start.Par) --last;
    last = std::min(last, doc_.ParCount() - 1);
    for (std::int32_t q = std::max(range.Start.Par, 0); q <= last; ++q) {
      const TPar* par = doc_.Par(q);
      WriteParagraph(q, 0, par->CharCount(), q == last);
    }
    // Nothing may stay open here, or it would run on into the next note or header.
    CloseOpenExtents(nullptr);
  }

  bool WriteNoteStory(int kind, std::int32_t lastPar) {
    // Filled while the main text was written, so the note texts come in the order of their
    // references.
    std::vector<TNoteRef>& refs = notes_[kind];
    if (refs.empty()) return false;
    story_ = kind == 0 ? stFootnotes : stEndnotes;
    storyStart_ = Cp();
    for (TNoteRef& ref : refs) {
      ref.TextStart = StoryCp();
      if (ref.NoteText != 0) WriteContainer(ref.NoteText);
      if (StoryCp() == ref.TextStart) {
        // A note without text keeps its paragraph mark.
        WriteExtraMark(lastPar);
      }
      ref.TextEnd = StoryCp();
    }
    // The story's own closing mark is part of its length. Two notes of 6 and 4 characters cover 0
    // to 6 and 6 to 10, and the story counts 11.
    WriteExtraMark(lastPar);
    (kind == 0 ? ccpFtn_ : ccpEdn_) = StoryCp();
    return true;
  }

  bool WriteHeaderStory(const TDocRange& range) {
    if (doc_.Flag(dsWritingSafeCopy) && doc_.EditedHeaderFooter != nullptr) return false;
    const std::vector<TSection*> sections = doc_.GetSectionsOf(range);
    // An empty range takes the previous section's header: an empty header or footer that
    // follows one written before is written too, as an empty paragraph and the closing mark.
    std::vector<bool> written(HeaderFooterSlots, false);
    // Says whether a slot gets text: when its container has content, when the section starts
    // behind the range's first paragraph, or when an earlier section has filled the same slot.
    auto counts = [&](const TSection* s, int slot) {
      const TField* container = s->HeaderFooters[static_cast<std::size_t>(slot)];
      if (container == nullptr) return false;
      return !IsTextObjectEmpty(doc_, doc_.FieldHandles.HandleOf(container)) || range.Start.Par < s->FirstPar ||
             written[static_cast<std::size_t>(slot)];
    };
    bool any = false;
    for (const TSection* s : sections)
      for (int slot = 0; slot < HeaderFooterSlots; ++slot) any = any || counts(s, slot);
    if (!any) return false;
    story_ = stHeadersFooters;
    storyStart_ = Cp();
    // The format puts six separator texts for notes in front of the headers. They are empty here,
    // so their seven bounds are all 0.
    headerCps_.assign(7, 0);
    for (const TSection* s : sections) {
      for (int slot = 0; slot < HeaderFooterSlots; ++slot) {
        if (counts(s, slot)) {
          written[static_cast<std::size_t>(slot)] = true;
          const TField* container = s->HeaderFooters[static_cast<std::size_t>(slot)];
          const std::int32_t at = StoryCp();
          WriteContainer(doc_.FieldHandles.HandleOf(container));
          // A mark alone would be no header.
          while (StoryCp() - at < 2 && IsTextObjectEmpty(doc_, doc_.FieldHandles.HandleOf(container)))
            WriteExtraMark(std::max(range.Start.Par, 0));
          // Covers a container that has content but from which no paragraph was written.
          if (StoryCp() == at) WriteExtraMark(std::max(range.Start.Par, 0));
        }
        // Added for skipped slots too, because a header is found by its place in the list: slot k
        // of section n, both from 0, starts at entry 6 + n * HeaderFooterSlots + k. Two equal
        // bounds mean an empty slot.
        headerCps_.push_back(StoryCp());
      }
    }
    WriteExtraMark(std::max(std::min(range.End.Par, doc_.ParCount() - 1), 0));
    headerCps_.push_back(StoryCp());
    ccpHdd_ = StoryCp();
    return true;
  }

  void WriteHeaderTable() {
    if (headerCps_.empty()) return;
    SetTable(Fib::PlcfHdd, MakePlc(headerCps_, {}));
  }

  void WriteLvcPage() {
    // Fills up to a page boundary. main_ alone can be measured because only whole pages' worth of
    // bytes was moved to the file.
    main_.resize((main_.size() + FkpSize - 1) / FkpSize * FkpSize, 0);
    // The page number counts from the start of the whole stream. With 1,048,576 bytes in the file,
    // 1,024 in main_ and pages of 512 bytes, it is 2050.
    const std::uint32_t page = static_cast<std::uint32_t>((written_ + main_.size()) / FkpSize);
    const std::size_t at = main_.size();
    main_.resize(at + FkpSize, 0);
    const std::int32_t fcMac = fcMac_;
    platform::SetLE32(main_, at, static_cast<std::uint32_t>(FibSize));
    platform::SetLE32(main_, at + 4, static_cast<std::uint32_t>(fcMac));
    main_[at + 8] = 0xFE;
    main_[at + 508] = 2, main_[at + 509] = 1, main_[at + 510] = 1, main_[at + 511] = 1;
    std::vector<std::uint8_t> entry;
    platform::PutLE32(entry, page);
    // A single entry spans the whole text, from the end of the header to fcMac.
    SetTable(Fib::PlcfbteLvc, MakePlc({static_cast<std::int32_t>(FibSize), fcMac}, entry));
    fib_.SetLong(Fib::CpnBteLvc, 1);
  }

  static int BreakCodeOf(std::uint8_t kind) {
    switch (kind) {
      case sbContinuous: return 0;
      case sbEvenPage: return 3;
      case sbOddPage: return 4;
      // Any other kind starts a new page, the same code that the first section gets.
      default: return 2;
    }
  }

  void WriteSections() {
    std::vector<TWordSection> seds;
    const TSection* before = nullptr;
    for (const auto& [cp, section] : sections_) {
      TWordSection sed;
      sed.CpLimit = cp;
      // The document keeps a break's kind with the section in front of it, while the file states
      // how a section begins. So the code comes from the preceding section: if the first ends with
      // a continuous break, the first gets 2 and the second 0.
      const std::vector<std::uint8_t> codes =
          section != nullptr ? MakeSectionCodes(SectionProps(*section), before != nullptr ? BreakCodeOf(before->Format.BreakKind) : 2)
                             : std::vector<std::uint8_t>();
      if (!codes.empty()) {
        // The section data is a two-byte length and the codes, and the table entry points at the
        // length. With no codes the entry keeps its default.
        sed.FcSepx = Fc();
        platform::PutLE16(main_, static_cast<std::uint32_t>(codes.size()));
        main_.insert(main_.end(), codes.begin(), codes.end());
      }
      seds.push_back(std::move(sed));
      before = section;
    }
    SetTable(Fib::PlcfSed, MakeSectionTable(seds));
  }

  static TWordSectionProps SectionProps(const TSection& s) {
    TWordSectionProps props;
    auto& v = props.Values;
    const TPageSetup& ps = s.PageSetup;
    v[wsOrientation] = ps.Landscape ? 2 : 1;
    v[wsPageWidth] = ps.PageWidth;
    v[wsPageHeight] = ps.PageHeight;
    v[wsLeft] = ps.MarginLeft;
    v[wsRight] = ps.MarginRight;
    v[wsTop] = ps.MarginTop;
    v[wsBottom] = ps.MarginBottom;
    v[wsHeaderDistance] = ps.HeaderDistance;
    v[wsFooterDistance] = ps.FooterDistance;
    v[wsTitlePage] = ps.TitlePage;
    // The document's flag says no endnotes here, the file's value says endnotes here, hence the
    // reversal.
    v[wsEndnotesHere] = ps.NoEndnotesHere ? 0 : 1;
    v[wsColumnCount] = s.Format.ColumnCount;
    v[wsEvenlySpaced] = s.Format.EqualColumns;
    v[wsColumnSpacing] = s.Format.ColumnSpacing;
    v[wsLineBetween] = s.Format.LineBetweenColumns;
    // Stops at the shorter of the two column arrays.
    for (int c = 0; c < WordMaxColumns && c < MaxColumns; ++c) {
      props.ColumnWidths[static_cast<std::size_t>(c)] = s.Format.Columns[static_cast<std::size_t>(c)].Width;
      props.ColumnSpacings[static_cast<std::size_t>(c)] = s.Format.Columns[static_cast<std::size_t>(c)].SpaceAfter;
    }
    v[wsPageNumberFormat] = NfcFromPageNumberFormat(s.PageNumberFormat);
    // A negative start number means that numbering goes on from the section before; the start is
    // then stored as 0.
    v[wsRestartNumbering] = s.PageNumberStart >= 0 ? 1 : 0;
    v[wsPageNumberStart] = std::max(s.PageNumberStart, 0);
    v[wsFootnotePosition] = s.Footnotes.Position;
    v[wsFootnoteFormat] = s.Footnotes.NumberFormat;
    v[wsFootnoteStart] = s.Footnotes.StartAt;
    v[wsFootnoteRestart] = s.Footnotes.Restart;
    v[wsEndnoteFormat] = s.Endnotes.NumberFormat;
    v[wsEndnoteStart] = s.Endnotes.StartAt;
    v[wsEndnoteRestart] = s.Endnotes.Restart;
    return props;
  }

  void WriteNoteTables() {
    const std::int32_t referencesEnd = ccpText_ + ccpFtn_ + ccpHdd_ + 1;
    const TFibField tables[2][2] = {{Fib::PlcffndRef, Fib::PlcffndTxt}, {Fib::PlcfendRef, Fib::PlcfendTxt}};
    for (int kind = 0; kind < 2; ++kind) {
      if (notes_[kind].empty()) continue;
      std::vector<TWordNote> notes;
      for (const TNoteRef& r : notes_[kind]) notes.push_back({r.Cp, r.AutoNumbered, r.TextStart, r.TextEnd});
      const TWordNoteTables made = MakeNoteTables(notes, referencesEnd);
      SetTable(tables[kind][0], made.References);
      SetTable(tables[kind][1], made.Texts);
    }
  }

  void WriteBookmarks() {
    if (bookmarks_.empty()) return;
    std::vector<TWordBookmark> marks;
    // Names are cut to 255 characters.
    for (const TWordBookmark& b : bookmarks_) marks.push_back({b.Name.substr(0, 255), b.Start, b.End});
    const TWordBookmarkTables made = MakeBookmarkTables(marks, ccpText_ + ccpFtn_ + ccpHdd_ + ccpEdn_);
    SetTable(Fib::SttbfBkmk, made.Names);
    SetTable(Fib::PlcfBkf, made.Starts);
    SetTable(Fib::PlcfBkl, made.Ends);
  }

  void WriteFieldTables() {
    const std::pair<int, TFibField> order[] = {{stMain, Fib::PlcfFldMom},
                                               {stHeadersFooters, Fib::PlcfFldHdr},
                                               {stFootnotes, Fib::PlcfFldFtn},
                                               {stEndnotes, Fib::PlcfFldEdn}};
    // Indexed by the story constants, with endnotes ahead of headers, which is not the order of
    // the stories in the text. A change to those constants must be repeated here.
    const std::int32_t counts[StoryCount] = {ccpText_, ccpFtn_, ccpEdn_, ccpHdd_};
    for (const auto& [story, field] : order) SetTable(field, MakeFieldPlc(fields_[story], counts[story]));
  }

  void WriteLists() {
    if (ctx_.UsedLists.empty()) return;
    std::vector<TWordList> lists;
    for (std::int32_t handle : ctx_.UsedLists) {
      TWordList list;
      // Shifts the list numbers above 65535, so list 1 gets the identifier 65536.
      list.Lsid = ctx_.ListNumber(handle) + 65535;
      const int levels = SavedListLevelCount(doc_, handle);
      list.Simple = levels == 1;
      // A list has either one level or nine. A level that can't be described is added with default
      // values, so that the count stays right.
      for (int l = 0; l < (list.Simple ? 1 : 9); ++l) {
        TSavedListLevel saved;
        TWordListLevel level;
        if (DescribeSavedListLevel(doc_, handle, l, saved)) level = LevelOf(saved);
        list.Levels.push_back(std::move(level));
      }
      lists.push_back(std::move(list));
    }
    std::vector<std::uint8_t> lst = MakeListTable(lists);
    // The LVLs follow the LSTFs, outside lcbPlcfLst.
    const std::size_t lstfs = 2 + 28 * lists.size();
    // Set directly, since SetTable would record the length of the whole block.
    fib_.SetTable(Fib::PlcfLst, static_cast<std::uint32_t>(table_.size()), static_cast<std::uint32_t>(lstfs));
    table_.insert(table_.end(), lst.begin(), lst.end());
    SetTable(Fib::PlfLfo, MakeLfoTable(lists));
    SetTable(Fib::SttbListNames, MakeListNames(lists.size()));
  }

  TWordListLevel LevelOf(const TSavedListLevel& saved) {
    TWordListLevel level;
    level.StartAt = saved.StartAt;
    level.Nfc = static_cast<std::uint8_t>(saved.NumberFormat);
    level.Alignment = static_cast<std::uint8_t>(saved.Justification);
    level.Legal = saved.Legal;
    level.NoRestart = saved.NoRestart;
    for (std::size_t i = 0; i < level.NumberPositions.size() && i < saved.NumberPositions.size(); ++i)
      level.NumberPositions[i] = static_cast<std::uint8_t>(saved.NumberPositions[i]);
    level.Follow = static_cast<std::uint8_t>(saved.Follow);
    // A copy without style, list and level, which would point the level back at a paragraph's own
    // settings. The tabs are taken out as well and written by MakeLevelTabCodes.
    TParFormat pf = saved.ParFormat;
    const std::int32_t tabs = pf.TabTable;
    pf.TabTable = NotSet;
    pf.ParStyle = NotSet;
    pf.List = NotSet;
    pf.ListLevel = NotSet;
    level.Papx = MakeParCodes(pf, wc_, nullptr, true);
    if (const TTabTable* table = wc_.TabTable(tabs); table != nullptr && !table->IsEmpty()) {
      const std::vector<std::uint8_t> t = MakeLevelTabCodes(*table);
      level.Papx.insert(level.Papx.end(), t.begin(), t.end());
    }
    level.Chpx = MakeCharCodes(saved.CharFormat, wc_);
    std::int32_t index = 0, flag = 0;
    if (saved.Picture != 0) {
      if (TDocObject* picture = doc_.ObjectHandles.Resolve(saved.Picture)) {
        const auto found = std::find(bulletPictures_.begin(), bulletPictures_.end(), picture);
        if (found != bulletPictures_.end()) {
          index = static_cast<std::int32_t>(found - bulletPictures_.begin());
          flag = 1;
        }
      }
    }
    // Both codes are written for a level without a picture too; the flag of 0 then shows that
    // index 0 names none.
    PutCode(level.Chpx, 0x6887, index, 4);
    PutCode(level.Chpx, 0x4888, flag, 2);
    level.NumberText.assign(saved.Text.begin(), saved.Text.end());
    return level;
  }

  void WriteDop() {
    TWordDop dop;
    // The file has one set of note and page settings for the whole document, so the first
    // section's are used. Without sections the defaults stay.
    const TSection* first = doc_.Sections.empty() ? nullptr : doc_.Sections[0].get();
    if (first != nullptr) {
      dop.FacingPages = first->PageSetup.FacingPages != 0;
      dop.MirrorMargins = first->PageSetup.MirrorMargins != 0;
      dop.FootnotePosition = first->Footnotes.Position;
      dop.FootnoteRestart = first->Footnotes.Restart;
      dop.FootnoteStart = first->Footnotes.StartAt;
      dop.FootnoteFormat = first->Footnotes.NumberFormat;
      dop.EndnotePosition = first->Endnotes.Position;
      dop.EndnoteRestart = first->Endnotes.Restart;
      dop.EndnoteStart = first->Endnotes.StartAt;
      dop.EndnoteFormat = first->Endnotes.NumberFormat;
    }
    dop.AutoHyphenate = doc_.AutoHyphenate != 0;
    dop.HyphenateCaps = doc_.HyphenateCaps != 0;
    dop.DefaultTab = doc_.DefaultTab;
    dop.HyphenationZone = doc_.HyphenationZone;
    dop.ConsecutiveHyphens = doc_.HyphenationLimit;
    dop.DefaultLanguage = doc_.DefaultCharFmt.Language == NotSet ? 0 : doc_.DefaultCharFmt.Language;
    dop.Created = DateToDttm(doc_.Props.Created);
    dop.Revised = DateToDttm(doc_.Props.Revised);
    dop.Printed = DateToDttm(doc_.Props.Printed);
    std::int32_t zoom = doc_.Zoom;
    std::uint8_t mode = doc_.ZoomMode;
    // When the view in use isn't the one to be saved, the zoom kept for the saved view is written,
    // so that the two match.
    if (doc_.ViewMode != doc_.SavedViewMode) {
      zoom = doc_.SavedViewZoom.Percent;
      mode = doc_.SavedViewZoom.Mode;
    }
    dop.ZoomPercent = zoom;
    dop.ZoomKind = mode == zmPageWidth ? 2 : mode == zmTextWidth ? 3 : mode == zmWholePage ? 1 : 0;
    const std::vector<std::uint8_t> bytes = MakeDop(dop);
    SetTable(Fib::Dop, bytes);
  }

  void WriteProperties() {
    TDocProps props = doc_.Props;
    std::vector<std::u16string> assoc = AssocOfDocProps(props);
    // An operator who is also the author is left blank here and, under its own number, in the
    // summary information below.
    if (props.Operator == props.Author) assoc[7].clear();
    for (std::u16string& s : assoc) s = s.substr(0, 256);
    SetTable(Fib::SttbfAssoc, MakeSttb(assoc));
    std::map<std::uint32_t, std::u16string> strings = SummaryOfDocProps(props, WordWriterApplication);
    if (props.Operator == props.Author) strings[8].clear();
    storage_.SetSummaryInformation(strings);
  }

  // Filled in two stages: the reference's position during the main text, and the bounds of the
  // note's text, relative to its story, when that story is written.
  struct TNoteRef {
    std::int32_t Cp = 0;
    bool AutoNumbered = false;
    std::int32_t NoteText = 0;
    std::int32_t TextStart = 0, TextEnd = 0;
  };

 public:
  // The caret bookmark's name, when one is written.
  std::u16string caretBookmark_;

 private:
  TSaveContext& ctx_;
  TDoc& doc_;
  TWordFibWriter fib_;
  platform::TCompoundFileWriter storage_;
  std::vector<std::uint8_t> main_, table_, data_;
  std::shared_ptr<std::FILE> spill_;  // the start of the main stream, written_ bytes
  std::uint64_t written_ = 0;
  bool noSpill_ = false;
  bool unicode_ = false;
  std::vector<TWordFont> fonts_;
  std::unordered_map<std::int32_t, int> fontNumbers_;
  std::vector<int> styleNumbers_;
  int cstd_ = FirstUserIstd;
  TWordWriteContext wc_;
  TFkpWriter chpx_, papx_;
  TLargeListStore large_;
  // The format of the text from runStart_ onwards. Close the run before changing it.
  TCharFormat pending_ = DefaultCharFormat;
  TCharFormat styleChar_ = DefaultCharFormat;
  std::int32_t fcMac_ = 0;
  std::int32_t runStart_ = 0;
  int codePage_ = 1252;
  int story_ = stMain;
  std::int32_t storyStart_ = 0;
  std::int32_t ccpText_ = 0, ccpFtn_ = 0, ccpHdd_ = 0, ccpEdn_ = 0, totalCp_ = 0;
  // -1 for ordinary text, 0 inside a footnote reference, 1 inside an endnote reference.
  int noteMode_ = -1;
  std::vector<TOpen> open_;
  std::vector<TWordFieldMark> fields_[StoryCount];
  std::vector<TWordBookmark> bookmarks_;
  std::unordered_map<std::int32_t, std::size_t> bookmarkIndex_;
  std::vector<TNoteRef> notes_[2];
  // Each section with the position just behind its last character, in text order.
  std::vector<std::pair<std::int32_t, TSection*>> sections_;
  std::vector<std::int32_t> headerCps_;
  std::vector<TDocObject*> bulletPictures_;
};

bool SaveCaretOption() {
  const TOptions* o = Options();
  return o != nullptr && o->LoadSave.SaveCaretPos;
}

// "_CursorPos_<paragraph>_<offset>" for the caret, when it is kept and one number is positive.
std::u16string CaretBookmarkName(TSaveContext& ctx) {
  TDoc& doc = ctx.Doc;
  // The two document flags ask for the caret whatever the user's option says. The option counts
  // only when the save isn't flagged as a copy.
  const bool wanted = doc.Flag(dsWritingSafeCopy) || doc.Flag(dsClippyBank) ||
                      (SaveCaretOption() && (ctx.Options.Flags & sfCopy) == 0);
  if (!wanted) return {};
  // While a header or footer is edited the live caret is in there, so the one saved for the main
  // text is used.
  const TDocPosition caret = doc.EditedHeaderFooter != nullptr ? doc.SavedCaret : doc.Caret;
  if (caret.Par <= 0 && caret.Offset <= 0) return {};
  const AnsiString name = "_CursorPos_" + std::to_string(caret.Par) + "_" + std::to_string(caret.Offset);
  // If the document already has a bookmark of this name, a second one would clash with it.
  if (doc.BookmarkExists(name, nullptr)) return {};
  return std::u16string(name.begin(), name.end());
}

// Writes the document into out: a vector of bytes or a sink of pieces.
template <typename TOut>
void WriteWith(TSaveContext& context, TOut& out) {
  TWordWriter writer(context);
  // Must be set before Write, as the bookmark is added in the middle of the text pass.
  writer.caretBookmark_ = CaretBookmarkName(context);
  writer.Write(out);
}

}  // namespace

bool BuildWordDocument(TSaveContext& context, std::vector<std::uint8_t>& out) {
  try {
    WriteWith(context, out);
    return true;
  } catch (const std::exception&) {
    // out may have been partly filled by then, so its content counts only when the result is true.
    return false;
  }
}

int WriteWordDocument(TSaveContext& context) {
  // Checked before any output is made, so the user gets a reason and nothing has been written yet.
  if (context.ListCount > MaxWordLists) {
    ShowError(FormatDocMessage("Document \"%s\" has more lists than a Word 97-2003 document can hold. It was not saved.",
                               context.Doc.FileName));
    return srNotSaved;
  }
  try {
    const std::function<void(const std::uint8_t*, std::size_t)> sink = [&context](const std::uint8_t* data,
                                                                                  std::size_t count) {
      for (std::size_t at = 0; at < count;) {
        // Blocks of at most 1 MiB keep the count within the 32-bit size that WriteOutputBlock
        // takes. A piece of 2,500,000 bytes goes out as two full blocks and one of 402,848.
        const std::size_t n = std::min<std::size_t>(count - at, 1 << 20);
        context.WriteOutputBlock(data + at, static_cast<std::int32_t>(n));
        at += n;
      }
    };
    WriteWith(context, sink);
    // Inside the try block, so an exception while flushing also counts as not saved.
    if (context.ToFile()) context.FlushOutput();
  } catch (...) {
    // Catches everything, including exceptions from the output calls that don't derive from
    // std::exception.
    return srNotSaved;
  }
  return srSaved;
}

void RegisterWordWriter() { SetDocWriter(dwWordDoc, WriteWordDocument); }
