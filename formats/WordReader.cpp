/*
 * Loads a Word 6 or Word 97 document from its compound file into the document model. The entry
 * points turn away encrypted files and hand the rest to a reader object, which takes the file's
 * tables first because text is formatted through the fonts, lists and styles found there. Text
 * then flows story by story, piece by piece and character by character into the load context's
 * current paragraph, while member state carries the run format, open fields and pending marks
 * along. The main text goes first: notes link to references it created, and headers attach to
 * sections it made.
 */
#include "formats/WordReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "docfiles/ForeignFormats.h"
#include "document/Fields.h"
#include "document/Section.h"
#include "formats/WordCodes.h"
#include "formats/WordDocTables.h"
#include "formats/WordFile.h"
#include "formats/WordLists.h"
#include "formats/WordPictures.h"
#include "document/Pictures.h"
#include "document/DocView.h"
#include "document/FieldInstr.h"
#include "document/Lists.h"
#include "foundation/TabTables.h"
#include "formats/WordProps.h"
#include "formats/WordStories.h"
#include "formats/WordTables.h"
#include "foundation/Constant.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"
#include "platform/CodePage.h"

namespace {

using namespace WinWord;

// Open fields deeper than this are counted but make no field; their text stays.
constexpr int MaxFieldLevels = 16;

AnsiString ToAnsi(const std::u16string& text) {
  WideString wide(text.begin(), text.end());
  return WideToAnsi(wide);
}

// One object serves one load. The cursors over bookmarks and note references only move forward and
// nothing resets them, so Run is to be called once. The context, the storage and the file are held
// by reference and must outlive the reader.
class TWordReader {
 public:
  // The mode becomes two flags. Insertion into a note or header leaves out notes, headers, section
  // formatting and the breaks such a place cannot hold; the properties-only mode stops after the
  // settings.
  TWordReader(TDocLoadContext& context, const platform::TCompoundFile& storage, const TWordFile& file, TWordReadMode mode)
      : ctx_(context), doc_(context.Doc), storage_(storage), file_(file), word97_(file.IsWord97()), chp_(file, false), pap_(file, true),
        insertion_(mode == TWordReadMode::IntoNoteOrHeader), propertiesOnly_(mode == TWordReadMode::PropertiesOnly) {}

  void Run() {
    ReadSettings();
    // Callers that want only the properties get no fonts, styles or text, and no progress display
    // is begun for them.
    if (propertiesOnly_) return;
    ReadFonts();
    // The lists first: styles may number their paragraphs.
    ReadLists();
    ReadStyles();
    ReadBookmarks();
    pieces_ = file_.ReadPieceTable();
    seds_ = ReadSections(file_);
    codes_.Word97 = word97_;
    // The text codes name fonts, styles and lists by the file's numbers; these callbacks turn them
    // into the model's. An unknown font gives -1, which ResetCharacters later replaces with the
    // default font.
    codes_.ModelFont = [this](int n) -> std::int32_t {
      return n >= 0 && static_cast<std::size_t>(n) < fonts_.size() ? fonts_[static_cast<std::size_t>(n)] : -1;
    };
    codes_.ModelStyle = [this](int n) -> std::int32_t {
      return doc_.Styles != nullptr ? FindStyleByNumber(*doc_.Styles, n) : 0;
    };
    codes_.NormalizeLanguage = [](std::int32_t id) { return NormalizeLanguageId(id); };
    // False means there is nothing to apply. That covers unknown numbers and also the
    // note-reference styles, which ReadCharacterStyles leaves out of the map on purpose.
    codes_.CharacterStyle = [this](int number, TCharFormat& apply) {
      const auto found = charStyles_.find(number);
      if (found == charStyles_.end()) return false;
      // The links of a table of contents do not take the Hyperlink style.
      if (hyperlinkStyles_.count(number) != 0 && InsideField(13)) return false;
      apply = found->second;
      return true;
    };
    codes_.ListByLfo = [this](int lfo, TParFormat& state) { ListByLfo(lfo, state); };
    codes_.Word6List = [this](const TWordAnld& anld, int level, TParFormat& state) {
      AddWord6List(doc_, anld, level, state);
    };
    // Widening the first term makes the whole sum 64-bit, so four large lengths from a damaged
    // file cannot overflow it.
    const std::int64_t total = static_cast<std::int64_t>(file_.FibLong(Fib::CcpText)) + file_.FibLong(Fib::CcpFtn) +
                               file_.FibLong(Fib::CcpHdd) + file_.FibLong(Fib::CcpEdn);
    if (!LoadServices().ProgressSuppressed()) LoadServices().BeginProgress(AnsiString(), total);
    // In insertion mode the loop makes no pass, so the reference order stays empty and
    // PlaceReferences finds nothing to place.
    for (int kind = 0; kind < 2 && !insertion_; ++kind) {
      notes_[kind] = ReadNotes(file_, kind == 1);
      noteRefs_[kind].assign(notes_[kind].size(), nullptr);
      for (std::size_t i = 0; i < notes_[kind].size(); ++i) refOrder_.push_back({notes_[kind][i].RefCp, kind, i});
    }
    // Footnotes and endnotes are merged into one order by CP, so PlaceReferences can follow both
    // with a single cursor.
    std::stable_sort(refOrder_.begin(), refOrder_.end(),
                     [](const TRefEntry& a, const TRefEntry& b) { return a.Cp < b.Cp; });
    // This must come before the note stories, which look up the reference fields made here, and
    // before the headers, which need the sections its breaks create.
    ReadMainText();
    if (!insertion_) {
      ReadNoteStory(false);
      ReadNoteStory(true);
      ReadHeaderStory();
    }
    if (!LoadServices().ProgressSuppressed()) LoadServices().EndProgress(true);
  }

 private:
  // ---- document tables ----------------------------------------------------------------

  void ReadSettings() {
    const TWordDop dop = ParseDop(ReadDop(file_), word97_);
    // The file keeps these page and note settings for the whole document, while the model keeps
    // them in sections: the first section takes them, and without one they are dropped.
    TSection* first = doc_.Sections.empty() ? nullptr : doc_.Sections[0].get();
    if (first != nullptr) {
      first->PageSetup.FacingPages = dop.FacingPages ? 1 : 0;
      first->PageSetup.MirrorMargins = dop.MirrorMargins ? 1 : 0;
      first->Footnotes.Position = dop.FootnotePosition;
      first->Footnotes.NumberFormat = dop.FootnoteFormat;
      // The number comes from fourteen bits, so it already lies between 0 and 16383; in effect the
      // clamp turns 0 into 1.
      first->Footnotes.StartAt = std::clamp(dop.FootnoteStart, 1, 16383);
      first->Footnotes.Restart = static_cast<std::uint8_t>(dop.FootnoteRestart);
      first->Endnotes.Position = dop.EndnotePosition;
      first->Endnotes.NumberFormat = dop.EndnoteFormat;
      first->Endnotes.StartAt = std::clamp(dop.EndnoteStart, 1, 16383);
      first->Endnotes.Restart = static_cast<std::uint8_t>(dop.EndnoteRestart);
    }
    static constexpr std::uint8_t zoomModes[4] = {zmNone, zmWholePage, zmPageWidth, zmTextWidth};
    doc_.ZoomMode = zoomModes[std::clamp(dop.ZoomKind, 0, 3)];
    if (dop.DefaultTab > 0) doc_.DefaultTab = dop.DefaultTab;
    // A percentage outside 10 to 500, such as the 0 of a file that stores none, opens at 100.
    doc_.Zoom = dop.ZoomPercent >= 10 && dop.ZoomPercent <= 500 ? dop.ZoomPercent : 100;
    // A zero DTTM holds no date, so the model's own value is kept instead of a converted zero.
    if (dop.Created != 0) doc_.Props.Created = DttmToDate(dop.Created);
    if (dop.Revised != 0) doc_.Props.Revised = DttmToDate(dop.Revised);
    if (dop.Printed != 0) doc_.Props.Printed = DttmToDate(dop.Printed);
    DocPropsFromAssoc(ParseSttb(file_.ReadTable(Fib::SttbfAssoc), word97_), doc_.Props);
    // Word 97: the summary information replaces them when its code page is one we read.
    std::vector<std::uint8_t> bytes;
    platform::TSummaryInformation summary;
    // The associated strings were taken just before, so they remain when the stream is missing,
    // does not parse or uses a code page other than 1250 to 1257 or UTF-8 (65001).
    if (word97_ && storage_.ReadStream(platform::SummaryInformationStreamName, bytes) &&
        platform::ParseSummaryInformation(bytes.data(), bytes.size(), summary) &&
        ((summary.CodePage >= 1250 && summary.CodePage <= 1257) || summary.CodePage == 65001))
      DocPropsFromSummary(summary, doc_.Props);
  }

  void ListByLfo(int lfo, TParFormat& state) {
    TTabManager* tabs = TabManager();
    // LFO numbers in the codes count from 1 and lfoIndex_ from 0: number 3 is read from
    // lfoIndex_[2]. Numbers outside the index, and those whose entry is -1 because their list was
    // not found, leave the paragraph state as it is. In Word 6 files the index is empty, so this
    // test turns every number away.
    if (tabs == nullptr || lfo < 1 || static_cast<std::size_t>(lfo) > lfoIndex_.size()) return;
    const std::int32_t entry = lfoIndex_[static_cast<std::size_t>(lfo - 1)];
    if (entry >= 0) ApplyListLevel(lfoLists_[static_cast<std::size_t>(entry)], *tabs, state);
  }

  void ReadFonts() {
    // Set here because the rest depends on it: the character sets chosen below, the code page of
    // style names, and the conversion of 8-bit pieces in ReadPiece.
    macintosh_ = !word97_ && file_.FibWord(Fib::Chse) == 256;
    TFontManager* manager = FontManager();
    for (const TWordFont& font : ParseFontTable(file_.ReadTable(Fib::SttbfFfn), word97_)) {
      AnsiString name = ToAnsi(font.Name);
      // The alternative name is a substitute only: it is used when the font manager does not know
      // the family of the main name.
      if (!font.AltName.empty() && manager != nullptr && manager->IndexOfFamily(name) == -1) name = ToAnsi(font.AltName);
      std::int32_t model = manager != nullptr && !name.empty() ? manager->FindOrAddFont(name, font.Charset, true) : 0;
      // Word 6 text is in the code page of its font's character set: the font keeps the set (a
      // Macintosh file's text becomes Windows-1252).
      const std::int32_t charset = macintosh_ || font.Charset == 77 ? 0 : font.Charset;
      // The manager may answer with the right face in another character set. The same face is then
      // looked for in the wanted set, and the first answer stays if there is none.
      if (!word97_ && manager != nullptr && model >= 0 && model < manager->FontCount() && manager->Font(model).Charset != charset) {
        const std::int32_t other = manager->FindFontOfCharset(manager->Font(model).FontId, charset);
        if (other >= 0) model = other;
      }
      // One entry goes in for each font of the table, also for a nameless one, because the file
      // names fonts by their position; skipping one would shift all that follow.
      fonts_.push_back(model);
      const int codePage = platform::CodePageOfCharset(font.Charset);
      // Each code page is kept once, in the order of the fonts, which is the order in which
      // StyleName tries them after the language's own.
      if (codePage > 0 && std::find(fontCodePages_.begin(), fontCodePages_.end(), codePage) == fontCodePages_.end())
        fontCodePages_.push_back(codePage);
    }
  }

  // The code page of a Word 6 file's names: Mac OS Roman in a Macintosh file, else its
  // language's.
  int Word6CodePage() const {
    if (macintosh_) return 10000;
    const int language = GetLanguageCodePage(NormalizeLanguageId(file_.FibWord(Fib::Lid)));
    return language > 0 ? language : 1252;
  }

  // A user style's name in the program's code page, or when it has characters that code page
  // lacks, in the file's (its language's, else that of one of its fonts): names of Japanese
  // styles in a Western code page would all be question marks, and styles of the same name are
  // taken for one another. A name no code page holds whole is made unique in the list, except
  // for the style at index self.
  AnsiString StyleName(const std::u16string& name, const TStyleList& list, std::int32_t self) const {
    AnsiString out;
    bool lost = false;
    // A conversion counts only when no character was lost; a result with replacement characters
    // sends the name on to the file's code pages.
    if (platform::WideToMultiByte(DefaultCodePage, name, out, &lost) && !lost) return out;
    std::vector<int> codePages{GetLanguageCodePage(NormalizeLanguageId(file_.FibWord(Fib::Lid)))};
    codePages.insert(codePages.end(), fontCodePages_.begin(), fontCodePages_.end());
    for (const int codePage : codePages) {
      AnsiString converted;
      lost = false;
      if (codePage > 0 && platform::WideToMultiByte(codePage, name, converted, &lost) && !lost) return converted;
    }
    AnsiString lossy = ToAnsi(name);
    // The cut comes before the name is made unique, since ReadStyles cuts at a comma as well:
    // cutting afterwards could make two distinct names equal again.
    const std::size_t comma = lossy.find(',');
    if (comma != AnsiString::npos) lossy.resize(comma);
    return list.UniqueName(lossy, self);
  }

  // Paragraph styles are entered in two steps: first each gets its place in the model's list, then
  // its name, base and formats are filled in. A style can therefore name a base that stands later
  // in the sheet. Character styles follow separately.
  void ReadStyles() {
    if (doc_.Styles == nullptr) doc_.Styles = MakeOwned(new TStyleList(&doc_));
    TStyleList& styles = *doc_.Styles;
    const std::vector<TWordStyle> sheet =
        file_.TableLcb(Fib::Stsh) > 0 ? ParseStyleSheet(file_.ReadTable(Fib::Stsh), word97_, Word6CodePage()) : std::vector<TWordStyle>();
    std::vector<std::int32_t> model(sheet.size(), -1);
    for (std::size_t istd = 0; istd < sheet.size(); ++istd) {
      const TWordStyle& s = sheet[istd];
      // Slots that are empty or hold no paragraph style keep -1 in the map, which is how the loop
      // below knows to pass over them.
      if (s.Empty || s.Sgc != 1) continue;
      auto style = std::make_unique<TStyle>(&styles);
      style->SourceNumber = static_cast<std::int32_t>(istd);
      style->BuiltInIndex = s.Sti < 91 ? s.Sti : -1;
      model[istd] = styles.Add(std::move(style));
    }
    // The sheet needs its own context, since Run sets up codes_ only after the styles are read; it
    // also marks the codes as coming from a style sheet.
    TWordCodeContext context;
    context.Word97 = word97_;
    context.InStyleSheet = true;
    context.ListByLfo = [this](int lfo, TParFormat& state) { ListByLfo(lfo, state); };
    context.ModelFont = [this](int n) -> std::int32_t {
      return n >= 0 && static_cast<std::size_t>(n) < fonts_.size() ? fonts_[static_cast<std::size_t>(n)] : -1;
    };
    // Twice, so that a base later in the sheet is complete the second time.
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t istd = 0; istd < sheet.size(); ++istd) {
        if (model[istd] < 0) continue;
        const TWordStyle& s = sheet[istd];
        TStyle& style = styles[model[istd]];
        // The base is given by the file's number, with 4095 for none, and is looked up among the
        // model's styles. The next line also clears a style that names itself, which would
        // otherwise be its own base.
        style.BasedOn = s.BaseIstd == 4095 ? -1 : FindStyleByNumber(styles, s.BaseIstd);
        if (style.BasedOn == model[istd]) style.BasedOn = -1;
        style.NextStyle = s.NextIstd;
        if (style.BuiltInIndex >= 0) {
          style.Name = WordBuiltInStyleName(style.BuiltInIndex);
        } else {
          AnsiString name = StyleName(s.Name, styles, model[istd]);
          // Word lists the aliases of a style after its name, separated by commas; the model takes
          // only the name.
          const std::size_t comma = name.find(',');
          if (comma != AnsiString::npos) name.resize(comma);
          style.Name = name;
        }
        style.DisplayName = style.Name;
        TParFormat par;
        ClearParFormat(par);
        // The first two bytes are the style's number and the codes start after them, so a block of
        // two bytes or fewer has nothing to apply.
        if (s.ParUpx.size() > 2) ApplyParCodes(s.ParUpx.data() + 2, s.ParUpx.size() - 2, context, par);
        // Set after the codes have been applied, so that nothing in them can replace the style's
        // own index.
        par.ParStyle = model[istd];
        style.ParFormat = par;
        TWordCharProps chars;
        if (!s.CharUpx.empty()) ApplyCharCodes(s.CharUpx.data(), s.CharUpx.size(), context, chars);
        // A style with a base can inherit its size; one without a base has nowhere to get it, so
        // it takes 20 half-points, which is 10 points.
        if (style.BasedOn < 0 && chars.Format.FontSize == NotSet) chars.Format.FontSize = 20;
        style.CharFormat = chars.Format;
      }
    }
    ReadCharacterStyles(sheet, context);
    // Without a usable style sheet the document still gets one style at index 0, since paragraphs
    // start out with style 0 and ResetCharacters takes their base format from it.
    if (styles.Count() == 0) {
      auto normal = std::make_unique<TStyle>(&styles);
      normal->BuiltInIndex = 0;
      normal->Name = normal->DisplayName = WordBuiltInStyleName(0);
      normal->SourceNumber = 0;
      ClearCharFormat(normal->CharFormat);
      normal->CharFormat.FontSize = 20;
      ClearParFormat(normal->ParFormat);
      normal->ParFormat.ParStyle = 0;
      styles.Add(std::move(normal));
    }
  }

  // The file's character styles, for the runs that name one and for the note-reference
  // styles; the document keeps none of them (the loader drops them after reading).
  void ReadCharacterStyles(const std::vector<TWordStyle>& sheet, const TWordCodeContext& context) {
    // Two passes: the first decodes what each style sets itself, the second adds up the chain of
    // bases. One pass would not do, as a base may stand later in the sheet than the style built on
    // it.
    if (ctx_.CharStyles == nullptr) ctx_.CharStyles = std::make_unique<TStyleList>(&doc_);
    TStyleList& chars = *ctx_.CharStyles;
    std::vector<TCharFormat> own(sheet.size());
    for (std::size_t istd = 0; istd < sheet.size(); ++istd) {
      ClearCharFormat(own[istd]);
      const TWordStyle& s = sheet[istd];
      // Style identifier 65 is left out in both loops. A chain may still run through such a style,
      // but its entry in own stays clear and adds nothing.
      if (s.Empty || s.Sgc != 2 || s.Sti == 65) continue;
      TWordCharProps props;
      if (!s.CharUpx.empty()) ApplyCharCodes(s.CharUpx.data(), s.CharUpx.size(), context, props);
      own[istd] = props.Format;
    }
    for (std::size_t istd = 0; istd < sheet.size(); ++istd) {
      const TWordStyle& s = sheet[istd];
      if (s.Empty || s.Sgc != 2 || s.Sti == 65) continue;
      // The based-on chain, nearest last, at most as long as the sheet (loops end it).
      std::vector<std::size_t> chain{istd};
      for (std::size_t at = istd; chain.size() <= sheet.size();) {
        const std::size_t base = sheet[at].BaseIstd;
        // The chain ends at a base beyond the sheet, an empty slot, a style of another kind or one
        // already in the chain, so a loop of bases cannot go round for ever.
        if (base >= sheet.size() || sheet[base].Empty || sheet[base].Sgc != 2 ||
            std::find(chain.begin(), chain.end(), base) != chain.end())
          break;
        chain.push_back(base);
        at = base;
      }
      TCharFormat effective;
      ClearCharFormat(effective);
      // The chain runs from the style itself to its farthest base, so it is walked backwards: for
      // style 12 on 11 on 10, the values of 10 are laid down first, then those of 11 and 12
      // override them.
      for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (int f = 0; f < CharFormatFieldCount; ++f)
          if (own[*it][f] != NotSet) effective[f] = own[*it][f];
      auto style = std::make_unique<TStyle>(&chars);
      style->SourceNumber = static_cast<std::int32_t>(istd);
      style->BuiltInIndex = s.Sti < 91 ? s.Sti : -1;
      style->Name = style->BuiltInIndex >= 0 ? WordBuiltInStyleName(style->BuiltInIndex) : StyleName(s.Name, chars, -1);
      style->DisplayName = style->Name;
      style->CharFormat = effective;
      // The note-reference styles become the note mark formats, which the program applies to
      // the marks itself: their runs do not take them.
      if (s.Sti != 38 && s.Sti != 42) charStyles_[static_cast<int>(istd)] = effective;
      // Remembered by the file's number, so that the CharacterStyle callback can decline these
      // styles inside a table of contents.
      if (s.Sti == 85) hyperlinkStyles_.insert(static_cast<int>(istd));
      chars.Add(std::move(style));
    }
  }

  void ReadBookmarks() {
    // Each bookmark becomes a field of the document before any text is read; bookmarks_ keeps only
    // a plain pointer to it. PlaceBookmarks writes its tags later, and CloseOpenFields removes
    // those whose start was not reached.
    for (const TWordBookmark& b : WinWord::ReadBookmarks(file_)) {
      // Nameless bookmarks, negative starts and reversed ranges are dropped. An empty range with
      // equal ends is kept.
      if (b.Name.empty() || b.Start < 0 || b.End < b.Start) continue;
      TOwnedPtr<TField> field = MakeField(fkBookmark);
      field->Instruction = ToAnsi(b.Name);
      bookmarks_.push_back({b.Start, b.End, field.get(), false});
      doc_.Fields.push_back(std::move(field));
    }
    // Ends are found through an index sorted by CP, never by a search per character.
    starts_.resize(bookmarks_.size());
    // Starts and ends need separate orders because ranges nest and overlap: with bookmark 0 over 5
    // to 20 and bookmark 1 over 8 to 10, the starts come as 0, 1 but the ends as 1, 0.
    ends_.resize(bookmarks_.size());
    for (std::size_t i = 0; i < bookmarks_.size(); ++i) starts_[i] = ends_[i] = i;
    std::stable_sort(starts_.begin(), starts_.end(),
                     [this](std::size_t a, std::size_t b) { return bookmarks_[a].Start < bookmarks_[b].Start; });
    std::stable_sort(ends_.begin(), ends_.end(),
                     [this](std::size_t a, std::size_t b) { return bookmarks_[a].End < bookmarks_[b].End; });
  }

  // A list level of the file as the model holds it.
  void LevelOf(const TWordListLevel& in, TListLevel& out, bool chars, bool pars) {
    TWordCodeContext context;
    context.Word97 = true;
    context.ModelFont = codes_.ModelFont;
    out.Start = in.StartAt;
    out.NumberFormat = in.Nfc;
    out.Alignment = static_cast<std::uint8_t>(std::min<int>(in.Alignment, 2));
    out.Legal = in.Legal ? 1 : 0;
    out.NoRestart = in.NoRestart ? 1 : 0;
    out.Follow = static_cast<std::uint8_t>(std::min<int>(in.Follow, 2));
    // An override of a list level may bring codes of one kind only; the kind it lacks keeps the
    // format copied from the list.
    if (chars) {
      TWordCharProps props;
      ClearCharFormat(props.Format);
      ApplyCharCodes(in.Chpx.data(), in.Chpx.size(), context, props);
      out.CharFormat = props.Format;
      // A picture bullet: the picture comes from the "_PictureBullets" bookmark after loading.
      if (props.PictureBulletFlag == 1 && props.PictureBulletIndex != NotSet && props.PictureBulletIndex >= 0) {
        out.PicturePending = 1;
        out.PictureNumber = props.PictureBulletIndex;
      }
    }
    if (pars) {
      TParFormat par;
      ClearParFormat(par);
      ApplyParCodes(in.Papx.data(), in.Papx.size(), context, par);
      if (par.TabTable == -1) par.TabTable = NotSet;
      out.ParFormat = par;
    }
    // A level read in full takes its text even when that is empty. An override with only part of
    // the codes and no text of its own keeps the text of the list.
    if (!in.NumberText.empty() || (chars && pars)) {
      out.Text.clear();
      // Characters of symbol fonts lie in the private range 0xF000 to 0xF0FF and are brought down
      // to their low byte: 0xF0B7 becomes 0xB7.
      for (char16_t c : in.NumberText)
        out.Text.push_back(static_cast<WideChar>(c >= 0xF000 && c <= 0xF0FF ? (c & 0xFF) : c));
    }
  }

  void ReadLists() {
    // Both tables are needed: text names an LFO, and the LFO names the list. Word 6 files take the
    // other way, through the Word6List callback.
    if (!word97_ || file_.TableLcb(Fib::PlcfLst) <= 0 || file_.TableLcb(Fib::PlfLfo) <= 0) return;
    const std::vector<TWordList> lists = WinWord::ReadLists(file_);
    const std::vector<TWordLfo> lfos = ParseLfos(file_.ReadTable(Fib::PlfLfo));
    // This vector owns the lists as read and lets them go at the end of the function.
    // temporaryById only points into it; the document receives copies.
    std::vector<TOwnedPtr<TAutoList>> temporary;
    // The lists by identifier; where several share one, the last one counts.
    std::unordered_map<std::int32_t, const TAutoList*> temporaryById;
    std::unordered_map<std::int32_t, TAutoList*> documentById;
    // Lists the document already has are entered first, so an LFO without overrides that names one
    // of them adds its number to that list instead of making a copy.
    for (const auto& list : doc_.Lists)
      if (list != nullptr) documentById[list->ListId] = list.get();
    for (const TWordList& l : lists) {
      TOwnedPtr<TAutoList> list = NewAutoList();
      list->ListId = l.Lsid;
      list->Simple = l.Simple;
      for (std::size_t i = 0; i < l.Levels.size() && i < ListLevelCount; ++i)
        LevelOf(l.Levels[i], list->Levels[i], true, true);
      temporaryById[l.Lsid] = list.get();
      temporary.push_back(std::move(list));
    }
    // An LFO without overrides shares the document's list of the same identifier: if LFOs 0 and 1
    // both name such a list, one list holds both numbers. An LFO with overrides gets its own copy,
    // as its levels differ. One naming an unknown list is skipped.
    for (std::size_t j = 0; j < lfos.size(); ++j) {
      const TWordLfo& lfo = lfos[j];
      const auto source = temporaryById.find(lfo.Lsid);
      if (source == temporaryById.end()) continue;
      const bool overrides = !lfo.Overrides.empty();
      if (!overrides) {
        const auto known = documentById.find(lfo.Lsid);
        if (known != documentById.end()) {
          known->second->WordLfoNumbers.push_back(static_cast<std::int32_t>(j));
          continue;
        }
      }
      TOwnedPtr<TAutoList> list = NewAutoList();
      list->CopyInto(*source->second, doc_);
      list->ListId = lfo.Lsid;
      list->WordLfoNumbers.push_back(static_cast<std::int32_t>(j));
      for (const TWordLfoLevel& o : lfo.Overrides) {
        // An override for a level the model does not have would write past the array, so it is
        // ignored.
        if (o.Ilvl >= ListLevelCount) continue;
        TListLevel& level = list->Levels[o.Ilvl];
        if (o.HasFormatting)
          LevelOf(o.Level, level, !o.Level.Chpx.empty(), !o.Level.Papx.empty());
        else if (o.HasStartAt)
          level.Start = o.StartAt;
      }
      documentById[lfo.Lsid] = list.get();
      AddList(doc_, std::move(list));
    }
    // This builds the lookup used by ListByLfo, from number to entry. It covers all lists of the
    // document that hold a number, including those that were there before this read.
    for (const auto& list : doc_.Lists) {
      if (list == nullptr || list->WordLfoNumbers.empty()) continue;
      TWordLfoList entry;
      entry.Lfos.assign(list->WordLfoNumbers.begin(), list->WordLfoNumbers.end());
      entry.List = list.get();
      entry.Handle = doc_.ListHandles.HandleOf(list.get());
      // The last list that holds a number answers for it.
      for (int n : entry.Lfos) {
        if (n < 0) continue;
        // Gaps are filled with -1: numbers 0 and 3 alone leave 1 and 2 without a list.
        if (static_cast<std::size_t>(n) >= lfoIndex_.size()) lfoIndex_.resize(static_cast<std::size_t>(n) + 1, -1);
        // The entry is pushed after this loop, so the present size is the index it will get.
        lfoIndex_[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(lfoLists_.size());
      }
      lfoLists_.push_back(std::move(entry));
    }
  }

  // ---- text -----------------------------------------------------------------------------

  struct TBookmark {
    // End is the first CP after the bookmark, since the end tag is written before the character
    // there.
    std::int32_t Start, End;
    TField* Field;
    // Set once the start tag is in the text; an end tag is written only for such a bookmark.
    bool Started;
  };
  // A field whose begin mark was read but not yet its end. Field stays null while the instruction
  // is collected, and afterwards too when it names no known type or lies inside another
  // instruction. StartPar and StartChars mark where the result begins, so that an empty result can
  // be recognized at the end mark.
  struct TOpenField {
    TField* Field = nullptr;
    std::int32_t Cp = 0;
    std::string Instruction;
    bool InInstruction = false;
    std::size_t StartPar = 0;
    std::int32_t StartChars = 0;
  };

  TPar* Current() { return ctx_.CurrentPar; }

  // Content mixes text with tags, while PlainText has one byte for each character. Both must grow
  // together here; tags that show nothing, such as attributes and extent ends, go into Content
  // alone.
  void AppendSpecial(std::uint8_t code) {
    AppendTag(Current()->Content, tcSpecialChar, code);
    Current()->PlainText.AppendByte(code);
  }
  // PlainText has room for one byte only, so it takes a placeholder there; the character's value
  // is found in the tag.
  void AppendWide(char16_t c) {
    AppendTag(Current()->Content, tcWideChar, static_cast<std::int32_t>(c));
    Current()->PlainText.AppendByte(pcWideChar);
  }
  void AppendPlain(const char* bytes, int count) {
    if (count <= 0) return;
    Current()->Content.AppendBlock(bytes, count);
    Current()->PlainText.AppendBlock(bytes, count);
  }

  // The attributes of the run that differ from those written last.
  void WriteAttributes() {
    // written_ records the value last written for each attribute, so a change of size from 20 to
    // 24 writes one tag and nothing else. A field that is not set writes nothing, and the earlier
    // value stays in force.
    for (int f = CharFormatFieldCount - 1; f >= 0; --f) {
      const std::int32_t value = run_.Format[f];
      if (value != NotSet && value != written_[f]) {
        AppendTag(Current()->Content, static_cast<std::uint8_t>(f), value);
        written_[f] = value;
      }
    }
  }

  // Builds the complete format of a run in layers, each overriding the one before: the context's
  // defaults, the paragraph's style, the codes found for this position in the property pages and
  // last the codes of the piece. The style comes from par_, so ResetParagraph must have run for
  // the same position first.
  void ResetCharacters(std::int32_t fc, const std::vector<std::uint8_t>& pieceCodes) {
    run_ = TWordCharProps();
    run_.Format = ctx_.DefaultCharFormat;
    run_.Format.FontSize = 20;
    run_.Format.Language = NormalizeLanguageId(file_.FibWord(Fib::Lid));
    run_.Format.CharStyle = 0;
    if (doc_.Styles != nullptr && doc_.Styles->ValidIndex(par_.ParStyle)) {
      TCharFormat style;
      (*doc_.Styles)[par_.ParStyle].GetEffectiveFormats(&style, nullptr, 0);
      for (int f = 0; f < CharFormatFieldCount; ++f)
        if (style[f] != NotSet) run_.Format[f] = style[f];
    }
    TFkpRun found;
    if (chp_.Find(fc, found)) {
      chpRun_ = {found.FcStart, found.FcLimit};
      TWordCharProps codes;
      ClearCharFormat(codes.Format);
      ApplyCharCodes(found.Grpprl.data(), found.Grpprl.size(), codes_, codes);
      // Toggles such as bold can mean the opposite of the style, so the codes are resolved against
      // the format built so far before they are merged into it.
      const TCharFormat resolved = ResolveToggles(codes.Format, run_.Format, run_.Format);
      for (int f = 0; f < CharFormatFieldCount; ++f)
        if (resolved[f] != NotSet) run_.Format[f] = resolved[f];
      run_.Special = codes.Special;
      run_.SymbolCode = codes.SymbolCode;
      run_.Deleted = codes.Deleted;
      run_.PictureLocation = codes.PictureLocation;
      run_.Ole2 = codes.Ole2;
      run_.FarEastFont = codes.FarEastFont;
      run_.FontHint = codes.FontHint;
      // Cleared first, since the codes of a run state only what they change and the scaling or
      // cropping of an earlier picture must not carry over.
      pictureProps_ = {};
      ApplyPictureCodes(found.Grpprl.data(), found.Grpprl.size(), word97_, pictureProps_);
    } else {
      // Nothing was found for this position. A range of one byte makes ReadPiece look again at the
      // next character instead of keeping these values.
      chpRun_ = {fc, fc + 1};
    }
    // Only format fields are taken from the piece; the special mark, the deletion flag and the
    // picture location remain those of the property page.
    if (!pieceCodes.empty()) {
      TWordCharProps codes;
      ClearCharFormat(codes.Format);
      ApplyCharCodes(pieceCodes.data(), pieceCodes.size(), codes_, codes);
      for (int f = 0; f < CharFormatFieldCount; ++f)
        if (codes.Format[f] != NotSet) run_.Format[f] = codes.Format[f];
    }
    // The font is settled in steps that each start from the one left by the step before: a valid
    // font first, then the far-east font, then the character set of the code-page run. The Word 6
    // flag comes last because it describes the final font.
    if (run_.Format.Font < 0) run_.Format.Font = ctx_.DefaultCharFormat.Font;
    if (run_.FontHint == 1) ApplyFarEastHint();
    ApplyRunCharset();
    if (!word97_) ApplyWord6Charset();
  }

  // Word 6 bytes above 127 of a font whose character set is not Windows-1252's go into the
  // paragraph as they are.
  void ApplyWord6Charset() {
    const TFontManager* fm = FontManager();
    const std::int32_t font = run_.Format.Font;
    // Symbol fonts (set 2) are named separately because their bytes are places in the font, not
    // letters of a code page.
    rawHighBytes_ = fm != nullptr && font >= 0 && font < fm->FontCount() &&
                    (fm->Font(font).Charset == 2 || platform::CodePageOfCharset(fm->Font(font).Charset) != 1252);
  }

  static bool IsFarEastCharset(std::int32_t charset) { return charset == 128 || charset == 134 || charset == 136; }

  // A run hinted as far-east text: its far-east font, or else the file's first far-east font
  // when the run's font is none.
  void ApplyFarEastHint() {
    const TFontManager* fm = FontManager();
    if (fm == nullptr) return;
    // A font number outside the manager's list counts as character set 0, so it is not taken for a
    // far-east font.
    auto charset = [&](std::int32_t font) { return font >= 0 && font < fm->FontCount() ? fm->Font(font).Charset : 0; };
    if (run_.FarEastFont >= 0) {
      run_.Format.Font = run_.FarEastFont;
      return;
    }
    if (IsFarEastCharset(charset(run_.Format.Font))) return;
    for (std::int32_t font : fonts_)
      if (IsFarEastCharset(charset(font))) {
        run_.Format.Font = font;
        return;
      }
  }

  // Builds the paragraph's format in the same layers as ResetCharacters does for runs, and finds
  // out whether the paragraph is the end of a table row. The result stays in par_ until the stream
  // position leaves papRun_.
  void ResetParagraph(std::int32_t fc, const std::vector<std::uint8_t>& pieceCodes) {
    par_ = ctx_.DefaultParFormat;
    par_.ParStyle = 0;
    rowEnd_ = false;
    TFkpRun found;
    if (pap_.Find(fc, found)) {
      papRun_ = {found.FcStart, found.FcLimit};
      // The first two bytes hold the style number and the codes follow, so shorter data gives
      // neither and the defaults stay.
      if (found.Grpprl.size() >= 2) {
        WalkCodes(found.Grpprl.data() + 2, found.Grpprl.size() - 2, word97_, [&](const TWordCode& code) {
          // The row-end flag is 0x2417 in Word 97 and 25 in Word 6. ReadPiece needs it to tell the
          // mark of a row from that of a cell, both being character 7.
          if ((code.Opcode == (word97_ ? 0x2417 : 25)) && code.OperandSize >= 1 && code.Operand[0] != 0) rowEnd_ = true;
        });
        const int istd = platform::GetLE16(found.Grpprl.data());
        if (doc_.Styles != nullptr) par_.ParStyle = FindStyleByNumber(*doc_.Styles, istd);
        // The paragraph's codes are changes to its style's format.
        if (doc_.Styles != nullptr && doc_.Styles->ValidIndex(par_.ParStyle)) {
          TParFormat style;
          (*doc_.Styles)[par_.ParStyle].GetEffectiveFormats(nullptr, &style, 0);
          // The style's format goes in before the paragraph's own codes so that those win. The
          // style number has just been set and must not be overwritten; the two list fields are
          // not inherited at this step.
          for (int f = 0; f < ParFormatFieldCount; ++f)
            if (f != pfParStyle && f != pfList && f != pfListLevel && style[f] != NotSet) par_[f] = style[f];
        }
        ApplyParCodes(found.Grpprl.data() + 2, found.Grpprl.size() - 2, codes_, par_);
      }
    } else {
      papRun_ = {fc, fc + 1};
    }
    if (!pieceCodes.empty()) {
      // A copy carries the flag, so that codes_ itself stays right for codes from the property
      // pages.
      TWordCodeContext fromPiece = codes_;
      fromPiece.FromPiece = true;
      ApplyParCodes(pieceCodes.data(), pieceCodes.size(), fromPiece, par_);
    }
  }

  // A new story's first paragraph holds no attribute yet: every attribute of its first run is
  // written again.
  void ForgetWrittenAttributes() {
    for (int f = 0; f < CharFormatFieldCount; ++f) written_[f] = ctx_.DefaultCharFormat[f];
  }

  // A new paragraph begins from the defaults, not from the end of the one before. Resetting
  // written_ makes every attribute that differs from them be written again, even if the run simply
  // goes on across the paragraph mark.
  void StartParagraphAttributes() {
    ClearCharFormat(written_);
    for (int f = 0; f < CharFormatFieldCount; ++f) written_[f] = ctx_.DefaultCharFormat[f];
    WriteAttributes();
  }

  void NewParagraph(int story, bool parEnd) {
    // A section break has already written its own end, and its caller passes false to avoid a
    // second one.
    if (parEnd) AppendSpecial(pcParEnd);
    ctx_.CurrentPar = doc_.AppendNewPar(story);
    ++completed_;
    // The new paragraph first takes the properties of the one just ended. EndParagraph replaces
    // them when the next character lies in another property range.
    Current()->Format = par_;
  }

  // ---- main text ------------------------------------------------------------------------

  void ReadMainText() {
    const std::int32_t end = file_.FibLong(Fib::CcpText);
    // The error is caught in ReadWordStorage, so a damaged length ends the load with the usual
    // message.
    if (end < 0) throw EWordReadError("negative text length");
    SetFieldMarks(ReadFieldMarks(file_, Fib::PlcfFldMom));
    story_ = stMain;
    storyStart_ = 0;
    completed_ = 0;
    sedIndex_ = 0;
    // The document already has its first section, which no break creates; it gets its formatting
    // here. The later ones are formatted by SectionBreak and by the call after the text.
    if (!doc_.Sections.empty() && !insertion_) ApplySection(*doc_.Sections.back(), 0);
    ReadStory(0, end);
    // A reference is closed by the character after it; one on the very last character has none, so
    // it is closed here.
    CloseReference();
    // No break follows the last section, so it is formatted from the last character: for a text of
    // 100 characters, the section holding CP 99.
    if (!seds_.empty() && !doc_.Sections.empty() && !insertion_) ApplySection(*doc_.Sections.back(), end - 1);
    // This goes before the trailing paragraph is examined. CloseExtent normally puts an end tag
    // into the paragraph before an empty one, which leaves the last paragraph bare enough to be
    // removed.
    CloseOpenFields();
    // The paragraph being built at the end is the last paragraph of the main text: a trailing
    // empty section is dropped with it; the empty paragraph after the final mark goes.
    DropTrailingSection();
    TPar* last = Current();
    // The final mark opened one more paragraph that got nothing but attribute tags. It stays when
    // it holds any other tag, or when it is the only paragraph.
    if (last != nullptr && last->CharCount() == 0 && OnlyAttributes(*last) && last->Index() > 0) {
      const std::int32_t index = last->Index();
      // The current paragraph is moved first, since it would otherwise point to the one being
      // removed.
      ctx_.CurrentPar = doc_.Par(index - 1);
      doc_.RemovePars(index, 1);
    }
  }

  static bool OnlyAttributes(const TPar& par) {
    // CharCount alone does not suffice: the start of an extent shows no character, yet removing
    // its paragraph would lose it.
    for (TContentCursor cursor(par.Content); !cursor.AtEnd(); cursor.Next())
      if (!cursor.IsTag() || !IsAttributeCode(cursor.Code())) return false;
    return true;
  }

  void DropTrailingSection() {
    TPar* last = Current();
    // A text ending in a section break has made SectionBreak open a section and a paragraph that
    // nothing entered. Both are taken away and the break becomes an ordinary paragraph end.
    // Nothing happens when there is one section only or the paragraph before does not end in a
    // break.
    if (last == nullptr || last->CharCount() != 0 || doc_.SectionCount() < 2) return;
    const std::int32_t index = last->Index();
    if (index < 1) return;
    TPar* before = doc_.Par(index - 1);
    if (before == nullptr || before->PlainText.Size() == 0 ||
        before->PlainText.Data()[before->PlainText.Size() - 1] != pcSectionBreak)
      return;
    ctx_.CurrentPar = before;
    doc_.RemovePars(index, 1);
    auto section = doc_.RemoveSection(doc_.SectionCount() - 1);
    // The handle is taken out while the section object still exists, so the table keeps none for
    // an object that is gone.
    if (section) doc_.SectionHandles.UnregisterObject(section.get());
    // The break that ended the last paragraph becomes a paragraph end.
    TMemory& content = before->Content;
    const std::int32_t size = content.Size();
    if (size >= ContentTagSize) {
      TMemory rebuilt;
      rebuilt.AppendBlock(content.Data(), size - ContentTagSize);
      AppendTag(rebuilt, tcSpecialChar, pcParEnd);
      before->SetContent(rebuilt);
    }
    before->PlainText.Data()[before->PlainText.Size() - 1] = pcParEnd;
    doc_.InvalidateSectionEnds();
  }

  void ApplySection(TSection& section, std::int32_t cp) {
    if (seds_.empty()) return;
    // A position beyond the last limit uses the last section: with two sections ending at 40 and
    // 100, CP 100 gives index 2, which becomes 1.
    const std::size_t i = std::min(SectionAfter(cp), seds_.size() - 1);
    TWordSectionProps props = SectionPropsOf(i);
    const auto v = [&](int k) { return props.Values[static_cast<std::size_t>(k)]; };
    TPageSetup& page = section.PageSetup;
    page.Landscape = v(wsOrientation) != 1 ? 1 : 0;
    page.PageWidth = v(wsPageWidth);
    page.PageHeight = v(wsPageHeight);
    page.MarginLeft = v(wsLeft);
    page.MarginRight = v(wsRight);
    // Word marks a fixed top or bottom margin with a negative value; the model takes only the
    // distance.
    page.MarginTop = std::abs(v(wsTop));
    page.MarginBottom = std::abs(v(wsBottom));
    page.HeaderDistance = v(wsHeaderDistance);
    page.FooterDistance = v(wsFooterDistance);
    page.TitlePage = v(wsTitlePage) != 0 ? 1 : 0;
    page.NoEndnotesHere = v(wsEndnotesHere) == 0 ? 1 : 0;
    section.Word6HeaderFlags = static_cast<std::uint8_t>(v(wsHeaderFlags));
    section.Format.ColumnCount = std::clamp(v(wsColumnCount), 1, 64);
    section.Format.EqualColumns = v(wsEvenlySpaced) != 0 ? 1 : 0;
    section.Format.ColumnSpacing = v(wsColumnSpacing);
    section.Format.LineBetweenColumns = v(wsLineBetween) != 0 ? 1 : 0;
    for (int c = 0; c < WordMaxColumns && c < static_cast<int>(section.Format.Columns.size()); ++c) {
      // Widths and spacings the file does not give leave the model's column as it was.
      if (props.ColumnWidths[static_cast<std::size_t>(c)] != NotSet)
        section.Format.Columns[static_cast<std::size_t>(c)].Width = props.ColumnWidths[static_cast<std::size_t>(c)];
      if (props.ColumnSpacings[static_cast<std::size_t>(c)] != NotSet)
        section.Format.Columns[static_cast<std::size_t>(c)].SpaceAfter =
            props.ColumnSpacings[static_cast<std::size_t>(c)];
    }
    section.PageNumberFormat = static_cast<std::uint8_t>(PageNumberFormatFromNfc(v(wsPageNumberFormat)));
    // -1 stands for numbering that does not restart in this section.
    section.PageNumberStart = v(wsRestartNumbering) != 0 ? v(wsPageNumberStart) : -1;
  }

  TWordSectionProps SectionPropsOf(std::size_t i) {
    TWordSectionProps props;
    // An index beyond the table, as after the last break, is allowed and gives plain defaults.
    if (i < seds_.size()) ApplySectionCodes(seds_[i].Sepx.data(), seds_[i].Sepx.size(), word97_, props);
    props.FillDefaults();
    return props;
  }

  // The first section whose limit lies above cp (the limits do not fall): a binary search, so
  // that many breaks over many sections stay cheap.
  std::size_t SectionAfter(std::int32_t cp) const {
    // With limits 40 and 100, CP 39 gives 0 and CP 40 gives 1; a CP of 100 or more gives 2, the
    // number of sections, so callers must test or limit the result.
    return static_cast<std::size_t>(
        std::upper_bound(seds_.begin(), seds_.end(), cp,
                         [](std::int32_t value, const TWordSection& s) { return value < s.CpLimit; }) -
        seds_.begin());
  }
  bool EndsSection(std::int32_t cp) const {
    const std::size_t i = SectionAfter(cp);
    // Character 12 is both the page break and the section mark. It is the latter on the last CP of
    // a section: for a limit of 50 that is CP 49.
    return i < seds_.size() && seds_[i].CpLimit == cp + 1;
  }

  // The break ends its paragraph as a paragraph mark does, without the mark.
  void SectionBreak(std::int32_t cp, std::int32_t nextFc, const std::vector<std::uint8_t>& codes) {
    TSection* last = doc_.Sections.empty() ? nullptr : doc_.Sections.back().get();
    // With no section to end, the break is no more than the end of a paragraph.
    if (last == nullptr) {
      EndParagraph(cp, nextFc, codes);
      return;
    }
    AppendTag(Current()->Content, tcSectionBreak, doc_.SectionHandleOf(last));
    Current()->PlainText.AppendByte(pcSectionBreak);
    // The section just read gets its formatting only now, at its end, from the entry that covers
    // the break.
    ApplySection(*last, cp);
    // Word stores the way a section begins with that section, the model with the break that ends
    // the one before it. The code is therefore read from the following section and kept in the
    // ended one.
    const std::size_t next = SectionAfter(cp + 1);
    const int code = SectionPropsOf(next).Values[wsBreakCode];
    switch (code) {
      case 0: last->Format.BreakKind = 0; break;
      case 2: last->Format.BreakKind = 1; break;
      case 3: last->Format.BreakKind = 2; break;
      case 4: last->Format.BreakKind = 3; break;
      // Codes without a case leave the kind the section already has.
      default: break;
    }
    auto section = std::make_unique<TSection>(&doc_);
    section->AssignFormatting(*last);
    // The kind just read is that of the break ending the previous section; no break ends
    // the new one yet, as in the other readers.
    section->Format.BreakKind = sbNewPage;
    doc_.AddSection(std::move(section));
    EndParagraph(cp, nextFc, codes, false);
  }

  // Reads the CPs [from, to) of the story being read, piece by piece.
  void ReadStory(std::int32_t from, std::int32_t to) {
    if (to <= from) return;
    for (const TWordPiece& piece : pieces_.Pieces) {
      // Only the part shared by the range and the piece is read: a range of 10 to 30 takes CPs 20
      // to 29 from a piece that covers 20 to 50.
      const std::int32_t cp0 = std::max(from, piece.Cp), cp1 = std::min(to, piece.CpEnd);
      if (cp1 <= cp0) continue;
      ReadPiece(piece, cp0, cp1);
    }
  }

  // Loads the bytes of one piece and sends each character on its way. The order of the tests
  // matters: properties are brought up to date first, then marks are placed, deleted text is
  // dropped, special characters are handled, instruction text is collected, and only what is left
  // becomes ordinary text.
  void ReadPiece(const TWordPiece& piece, std::int32_t cp0, std::int32_t cp1) {
    const int unit = piece.Compressed ? 1 : 2;
    // The offset is computed in 64 bits so that damaged values reach the range test below intact.
    // For UTF-16 text at offset 1000 whose piece starts at CP 50, CP 60 lies at 1000 + 10 * 2 =
    // 1020.
    const std::int64_t fc0 = static_cast<std::int64_t>(piece.Fc) + static_cast<std::int64_t>(cp0 - piece.Cp) * unit;
    const std::int64_t count = static_cast<std::int64_t>(cp1 - cp0);
    if (fc0 < 0 || fc0 + count * unit > static_cast<std::int64_t>(file_.MainSize()))
      throw EWordReadError("piece beyond the main stream");
    buffer_.resize(static_cast<std::size_t>(count * unit));
    file_.ReadMain(fc0, buffer_.data(), count * unit);
    // Converted in place, one byte for one byte, so the rest of the reader can treat the piece as
    // Windows-1252.
    if (macintosh_ && piece.Compressed)
      MacToAnsi(reinterpret_cast<const char*>(buffer_.data()), reinterpret_cast<char*>(buffer_.data()), static_cast<int>(count));
    // A UTF-16 piece of a Word 97 file becomes runs of one code page each, in fonts of the
    // matching character sets.
    codePageRuns_ = word97_ && !piece.Compressed && count > 0;
    if (codePageRuns_) {
      wide_.resize(static_cast<std::size_t>(count));
      for (std::int64_t k = 0; k < count; ++k)
        wide_[static_cast<std::size_t>(k)] = static_cast<WideChar>(platform::GetLE16(&buffer_[static_cast<std::size_t>(2 * k)]));
      runBytes_.resize(static_cast<std::size_t>(count));
      // runBytes_ holds one byte for each character, so the same index k serves the buffer, the
      // wide text and the converted bytes. runEnds_ gives the index just after each run.
      WideToAnsiRuns(wide_.data(), runBytes_.data(), static_cast<int>(count), runEnds_, runCodePages_);
      runIndex_ = 0;
      runCodePage_ = runCodePages_.empty() ? NotSet : runCodePages_[0];
    }
    const std::vector<std::uint8_t> codes = PieceCodes(piece.Prm, pieces_, word97_);
    // Paragraph before characters, because the run takes its base format from the paragraph's
    // style. Both are read anew for each piece, as the piece's own codes may differ even where the
    // property range goes on.
    ResetParagraph(static_cast<std::int32_t>(fc0), codes);
    ResetCharacters(static_cast<std::int32_t>(fc0), codes);
    Current()->Format = par_;
    WriteAttributes();
    for (std::int64_t k = 0; k < count; ++k) {
      const std::int32_t cp = cp0 + static_cast<std::int32_t>(k);
      const std::int32_t fc = static_cast<std::int32_t>(fc0 + k * unit);
      const char16_t c = piece.Compressed ? Windows1252(buffer_[static_cast<std::size_t>(k)])
                                          : static_cast<char16_t>(platform::GetLE16(&buffer_[static_cast<std::size_t>(2 * k)]));
      // A new code-page run changes nothing but the character set, so the font is refitted and the
      // rest of the format stays.
      if (codePageRuns_ && k >= runEnds_[runIndex_]) {
        while (runIndex_ + 1 < runEnds_.size() && k >= runEnds_[runIndex_]) ++runIndex_;
        runCodePage_ = runCodePages_[runIndex_];
        ApplyRunCharset();
        WriteAttributes();
      }
      // Property ranges are in stream offsets, not CPs, so they are compared with fc.
      if (fc < chpRun_.first || fc >= chpRun_.second) {
        ResetCharacters(fc, codes);
        WriteAttributes();
      }
      // Marks go in before the character and before the test for deletion, so a bookmark that
      // starts or ends on deleted text still gets its tags. PlaceReferences looks at the deletion
      // itself.
      if (story_ == stMain) {
        PlaceBookmarks(cp);
        PlaceReferences(cp);
      }
      // Deleted text is left out, but not the mark of a section: without its break the text after
      // it would fall into the wrong section.
      if (run_.Deleted != 0 && !(c == 12 && EndsSection(cp))) continue;
      // This precedes the collecting of instructions because the marks of a field nested in an
      // instruction are special characters too and must be seen.
      if (run_.Special != 0) {
        SpecialChar(c, cp);
        continue;
      }
      if (CollectingInstruction()) {
        if (c >= 32) AppendInstruction(c);
        continue;
      }
      // Field characters without the special mark: a begin skips up to its separator or end.
      if (skipPlainField_) {
        if (c == 20 || c == 21) skipPlainField_ = false;
        continue;
      }
      // Ordinary characters go into the paragraph in runs, up to the next change of properties
      // or code page, the next bookmark or note reference, and the progress step.
      if (IsPlainByte(c, piece.Compressed)) {
        // The bytes left in the property range become characters, rounded up: 7 bytes of UTF-16
        // reach the fourth character, which starts at byte 6.
        std::int64_t limit = std::min<std::int64_t>(count, (static_cast<std::int64_t>(chpRun_.second) - fc0 + unit - 1) / unit);
        if (codePageRuns_) limit = std::min<std::int64_t>(limit, runEnds_[runIndex_]);
        if (story_ == stMain) limit = std::min<std::int64_t>(limit, static_cast<std::int64_t>(NextMarkCp()) - cp0);
        limit = std::min<std::int64_t>(limit, (k / 4096 + 1) * 4096);
        std::int64_t j = k + 1;
        while (j < limit && IsPlainByte(piece.Compressed ? buffer_[static_cast<std::size_t>(j)]
                                                         : platform::GetLE16(&buffer_[static_cast<std::size_t>(2 * j)]),
                                        piece.Compressed))
          ++j;
        // A run of a single character is left to the switch below.
        if (j > k + 1) {
          std::string bytes(static_cast<std::size_t>(j - k), '\0');
          // An ASCII character in UTF-16 has its value in the low byte, the one at the even
          // offset.
          for (std::int64_t i = k; i < j; ++i)
            bytes[static_cast<std::size_t>(i - k)] =
                static_cast<char>(piece.Compressed ? buffer_[static_cast<std::size_t>(i)] : buffer_[static_cast<std::size_t>(2 * i)]);
          AppendPlain(bytes.data(), static_cast<int>(bytes.size()));
          // The loop adds one itself, so it goes on at j.
          k = j - 1;
          continue;
        }
      }
      switch (c) {
        case 19: skipPlainField_ = true; break;
        // In a paragraph flagged as the end of a row this is the row's mark, and only the
        // properties of what follows are taken over. Otherwise it ends a cell and falls through to
        // do what a paragraph mark does.
        case 7:
          if (rowEnd_) {
            // The row mark after a table row's cells ends no paragraph of its own.
            if (k + 1 < count) {
              ResetParagraph(fc + unit, codes);
              Current()->Format = par_;
            }
            break;
          }
          [[fallthrough]];
        case 13:
          // The next paragraph's properties also when its first character lies past this read.
          EndParagraph(cp, fc + unit, codes);
          break;
        case 9: AppendSpecial(pcTab); break;
        case 11: AppendSpecial(pcLineBreak); break;
        case 12:
          if (story_ == stMain && EndsSection(cp)) {
            // Text inserted into a note or header brings no section: the break ends its paragraph.
            if (insertion_) EndParagraph(cp, fc + unit, codes);
            else SectionBreak(cp, fc + unit, codes);
          } else if (!insertion_) {
            AppendSpecial(pcPageBreak);
          }
          break;
        case 14:
          if (!insertion_) AppendSpecial(pcColumnBreak);
          break;
        case 30: AppendSpecial(pcNoBreakHyphen); break;
        case 31: AppendSpecial(pcOptionalHyphen); break;
        // 8-bit pieces arrive with their dashes already turned into 0x2013 and 0x2014; the two low
        // codes catch UTF-16 text that carries the Windows-1252 values unconverted.
        case 0x96:
        case 0x2013: AppendSpecial(pcEnDash); break;
        case 0x97:
        case 0x2014: AppendSpecial(pcEmDash); break;
        case 0xA0: AppendSpecial(pcNoBreakSpace); break;
        case 0x2002: AppendSpecial(pcEnSpace); break;
        case 0x2003: AppendSpecial(pcEmSpace); break;
        default:
          // Controls without a case of their own disappear. The rest goes by its source: UTF-16
          // text of Word 97 through the code page of its run, high bytes of Word 6 fonts outside
          // Windows-1252 unchanged, and everything else through AppendChar.
          if (c < 32) break;
          if (codePageRuns_) AppendRunChar(c, static_cast<std::size_t>(k));
          else if (piece.Compressed && rawHighBytes_ && buffer_[static_cast<std::size_t>(k)] >= 0x80)
            AppendPlain(reinterpret_cast<const char*>(&buffer_[static_cast<std::size_t>(k)]), 1);
          else AppendChar(c);
          break;
      }
      if (story_ == stMain && (k % 4096) == 0 && !LoadServices().ProgressSuppressed())
        LoadServices().StepProgress(storyStart_ + cp);
    }
    // The runs belong to this piece alone; with the flag down, ApplyRunCharset no longer acts on
    // them.
    codePageRuns_ = false;
  }

  // A character that stands for itself as one byte of the paragraph (ASCII, and in 8-bit text
  // the upper half of Windows-1252 but the no-break space).
  static bool IsPlainByte(std::uint32_t c, bool eightBit) {
    return (c >= 32 && c < 0x7F) || (eightBit && c > 0xA0 && c <= 0xFF);
  }

  // The next CP at which a bookmark starts or ends or a note reference begins or ends.
  std::int32_t NextMarkCp() const {
    // The largest value stands for no mark at all, so it does not shorten the run in ReadPiece.
    std::int32_t next = 0x7FFFFFFF;
    if (nextStart_ < starts_.size()) next = std::min(next, bookmarks_[starts_[nextStart_]].Start);
    if (nextEnd_ < ends_.size()) next = std::min(next, bookmarks_[ends_[nextEnd_]].End);
    if (nextRef_ < refOrder_.size()) next = std::min(next, refOrder_[nextRef_].Cp);
    if (openRef_ != nullptr) next = std::min(next, openRefEnd_);
    return next;
  }

  // The current font in the character set of the code-page run (the default set for characters
  // of no code page); symbol fonts stay.
  void ApplyRunCharset() {
    if (!codePageRuns_) return;
    TFontManager* fm = FontManager();
    const std::int32_t font = run_.Format.Font;
    if (fm == nullptr || font < 0 || font >= fm->FontCount()) return;
    const std::int32_t charset = fm->Font(font).Charset;
    if (charset == 2) return;
    const std::int32_t face = fm->Font(font).FontId;
    // Characters of no code page look for the same face in set 1, the default; without one the
    // font stays.
    if (runCodePage_ == NotSet) {
      const std::int32_t other = charset != 1 ? fm->FindFontOfCharset(face, 1) : -1;
      if (other >= 0) run_.Format.Font = other;
      return;
    }
    // A font that already fits keeps its number, so no font tag is written. Otherwise a Western
    // font in a run of code page 1251, for example, gives way to the same face in the Cyrillic
    // set, if there is one.
    if (platform::CodePageOfCharset(charset) == runCodePage_) return;
    const std::int32_t other = fm->FindFontOfCharset(face, platform::CharsetOfCodePage(runCodePage_));
    if (other >= 0) run_.Format.Font = other;
  }

  // An ordinary character of a code-page run: its byte in the run's code page; C1 controls,
  // characters of no code page and characters the code page has no single byte for stay UTF-16.
  void AppendRunChar(char16_t c, std::size_t k) {
    if ((c >= 0x80 && c < 0xA0) || runCodePage_ == NotSet) {
      if (c == 0x2005) AppendSpecial(pcQuarterEmSpace);
      else AppendWide(c);
      return;
    }
    const char b = runBytes_[k];
    // The converter puts a question mark for what it cannot express, so only a question mark in
    // the text itself is real. Bytes below 32 would stand as controls in the paragraph.
    if ((b == '?' && c != u'?') || static_cast<std::uint8_t>(b) < 32) {
      AppendWide(c);
      return;
    }
    AppendPlain(&b, 1);
  }

  // A byte of an 8-bit piece as the Windows-1252 character it stands for.
  static char16_t Windows1252(std::uint8_t b) {
    // Built once, at the first call, for the 32 values where Windows-1252 departs from Unicode:
    // 0x96 becomes 0x2013. A byte the converter refuses keeps its own value, and bytes outside
    // this range equal their Unicode code.
    static const std::array<char16_t, 32> high = [] {
      std::array<char16_t, 32> table{};
      for (int i = 0; i < 32; ++i) {
        const char byte = static_cast<char>(0x80 + i);
        WideString wide;
        table[static_cast<std::size_t>(i)] =
            platform::MultiByteToWide(1252, std::string_view(&byte, 1), wide) && wide.size() == 1 ? static_cast<char16_t>(wide[0])
                                                                                                : static_cast<char16_t>(0x80 + i);
      }
      return table;
    }();
    return b >= 0x80 && b < 0xA0 ? high[b - 0x80] : static_cast<char16_t>(b);
  }

  void AppendChar(char16_t c) {
    // C1 controls are no characters of Windows-1252: they stay as they are.
    if (c >= 0x80 && c < 0xA0) {
      AppendWide(c);
      return;
    }
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      const char b = static_cast<char>(c);
      AppendPlain(&b, 1);
      return;
    }
    AnsiString bytes;
    // The euro sign 0x20AC becomes the byte 0x80 this way. A character Windows-1252 lacks comes
    // back as a question mark and is kept as UTF-16; a real question mark was dealt with above.
    if (WideToAnsiInCodePage(WideString(1, static_cast<WideChar>(c)), 1252, bytes) == 1 && bytes[0] != '?' &&
        static_cast<std::uint8_t>(bytes[0]) >= 32) {
      AppendPlain(bytes.data(), 1);
      return;
    }
    AppendWide(c);
  }

  void EndParagraph(std::int32_t cp, std::int32_t nextFc, const std::vector<std::uint8_t>& codes, bool parEnd = true) {
    (void)cp;
    NewParagraph(story_, parEnd);
    // Inside one property range the format copied by NewParagraph is right and no lookup is
    // needed. When the range changes, the run is rebuilt too, since a new paragraph style changes
    // its base format even if its own codes go on.
    if (nextFc >= 0 && (nextFc < papRun_.first || nextFc >= papRun_.second)) {
      ResetParagraph(nextFc, codes);
      Current()->Format = par_;
      ResetCharacters(nextFc, codes);
    }
    StartParagraphAttributes();
  }

  // ---- bookmarks --------------------------------------------------------------------------

  void PlaceBookmarks(std::int32_t cp) {
    // Starts are written before ends, so a bookmark whose start and end are the same CP gets its
    // two tags in the right order.
    while (nextStart_ < starts_.size() && bookmarks_[starts_[nextStart_]].Start <= cp) {
      TBookmark& b = bookmarks_[starts_[nextStart_++]];
      b.Started = true;
      AppendTag(Current()->Content, tcExtentStart, doc_.FieldHandles.Register(b.Field));
    }
    while (nextEnd_ < ends_.size() && bookmarks_[ends_[nextEnd_]].End <= cp) {
      TBookmark& b = bookmarks_[ends_[nextEnd_++]];
      if (!b.Started) continue;
      CloseExtent(b.Field);
    }
  }

  // The end tag in the current paragraph when it has text or the extent starts there, else at
  // the end of the paragraph before.
  void CloseExtent(TField* field) {
    const std::int32_t handle = doc_.FieldHandles.HandleOf(field);
    // A field without a handle has no start tag that an end could match.
    if (handle == 0) return;
    TPar* target = Current();
    if (target->PlainText.Size() == 0 && !IsObjectAtParagraphStart(ctx_, field)) {
      const std::int32_t index = target->Index();
      if (index > 0 && doc_.Par(index - 1) != nullptr) target = doc_.Par(index - 1);
    }
    AppendTag(target->Content, tcExtentEnd, handle);
  }

  // ---- note references ------------------------------------------------------------------

  struct TRefEntry {
    std::int32_t Cp;
    // Kind is 0 for footnotes and 1 for endnotes, and Index the place in the notes_ and noteRefs_
    // of that kind.
    int Kind;
    std::size_t Index;
  };

  void CloseReference() {
    if (openRef_ == nullptr) return;
    AppendTag(Current()->Content, tcExtentEnd, doc_.FieldHandles.HandleOf(openRef_));
    openRef_ = nullptr;
    // Outside a reference the number mark, character 2, has no note to count, so SpecialChar must
    // drop it.
    noteMarks_ = false;
  }

  void PlaceReferences(std::int32_t cp) {
    if (openRef_ != nullptr && cp >= openRefEnd_) CloseReference();
    while (nextRef_ < refOrder_.size() && refOrder_[nextRef_].Cp < cp) ++nextRef_;
    // References behind the current position have been skipped by the line above; they are not
    // placed late.
    if (nextRef_ >= refOrder_.size() || refOrder_[nextRef_].Cp != cp) return;
    const TRefEntry entry = refOrder_[nextRef_++];
    CloseReference();
    // A deleted reference makes no field, so its entry in noteRefs_ stays null and ReadNoteStory
    // leaves out the note it would have named.
    if (run_.Deleted != 0) return;
    TOwnedPtr<TField> ref = MakeField(fkNoteReference);
    ref->AutoNumbered = notes_[entry.Kind][entry.Index].AutoNumbered ? 1 : 0;
    AppendTag(Current()->Content, tcExtentStart, doc_.FieldHandles.Register(ref.get()));
    openRef_ = ref.get();
    // The extent covers the one character of the reference and is closed when the next one comes
    // up.
    openRefEnd_ = cp + 1;
    noteMarks_ = true;
    noteRefs_[entry.Kind][entry.Index] = ref.get();
    doc_.Fields.push_back(std::move(ref));
  }

  // ---- fields -------------------------------------------------------------------------------

  bool InsideField(int type) const {
    for (const TOpenField& f : fields_)
      if (f.Field != nullptr && f.Field->FieldType == type) return true;
    return false;
  }

  bool CollectingInstruction() const {
    // Any level counts, not only the innermost: the result of a field nested in an instruction is
    // itself part of that instruction.
    for (const TOpenField& f : fields_)
      if (f.InInstruction) return true;
    return false;
  }
  void AppendInstruction(char16_t c) {
    // The character goes to the innermost field still in its instruction. For a page number nested
    // in a condition, the inner instruction is collected with the inner field, while its result,
    // say 3, is added to the text of the condition.
    for (auto it = fields_.rbegin(); it != fields_.rend(); ++it) {
      if (!it->InInstruction) continue;
      if (c < 0x100) {
        it->Instruction.push_back(static_cast<char>(c));
      } else {
        AnsiString bytes;
        WideToAnsiInCodePage(WideString(1, static_cast<WideChar>(c)), 1252, bytes);
        it->Instruction += bytes.empty() ? AnsiString("?") : bytes;
      }
      return;
    }
  }

  // The story's field begins by CP, with their field types.
  void SetFieldMarks(const std::vector<TWordFieldMark>& marks) {
    // Only begin marks (19) carry the type that FieldTypeAt looks up; separators and ends are left
    // out.
    fieldMarks_.clear();
    for (const TWordFieldMark& m : marks)
      if (m.Char == 19) fieldMarks_.push_back(m);
    std::stable_sort(fieldMarks_.begin(), fieldMarks_.end(),
                     [](const TWordFieldMark& a, const TWordFieldMark& b) { return a.Cp < b.Cp; });
  }

  // The field type the field table gives the begin at cp (story-relative); -1 for none.
  int FieldTypeAt(std::int32_t cp) const {
    const auto found = std::lower_bound(fieldMarks_.begin(), fieldMarks_.end(), cp,
                                        [](const TWordFieldMark& m, std::int32_t v) { return m.Cp < v; });
    if (found == fieldMarks_.end() || found->Cp != cp) return -1;
    const int type = found->TypeOrFlags;
    // A number beyond the names, or one whose name is a question mark, counts as not listed, so
    // the first word of the instruction decides.
    return type < FieldTypeCount && std::strcmp(FieldNames[type], "?") != 0 ? type : -1;
  }

  // The field of an instruction: of the type the field table names (its first word becomes the
  // type's English name, as in files saved by a Word in another language), else of the type its
  // first word names.
  TField* MakeFieldOf(const std::string& text, std::int32_t beginCp) {
    std::size_t from = 0, to = text.size();
    while (from < to && static_cast<std::uint8_t>(text[from]) <= 32) ++from;
    while (to > from && static_cast<std::uint8_t>(text[to - 1]) <= 32) --to;
    if (from == to) return nullptr;
    std::string clean = text.substr(from, to - from);
    // An instruction of one word has no space; find then returns npos and substr takes the whole
    // text.
    AnsiString word = clean.substr(0, clean.find(' '));
    for (char& ch : word)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    int type = -1;
    for (int code = 0; code < FieldTypeCount; ++code) {
      const char* name = FieldNames[code];
      if (std::strcmp(name, "?") != 0 && word == name) {
        type = code;
        break;
      }
    }
    // The field table counts from the start of its story: a begin at CP 150 in a story starting at
    // 100 is listed as 50.
    const int listed = FieldTypeAt(beginCp - storyStart_);
    if (listed >= 0 && listed != type) {
      type = listed;
      // The type from the table wins and the word is replaced to match: an instruction starting
      // with SEITE but listed as a page field starts with PAGE afterwards.
      clean.replace(0, std::min(clean.find(' '), clean.size()), FieldNames[type]);
    }
    // No field is made for an unknown type. Its instruction is lost, but the result that follows
    // is read as ordinary text.
    if (type < 0) return nullptr;
    TOwnedPtr<TField> field = MakeField(fkField);
    field->FieldType = static_cast<std::uint8_t>(type);
    field->Instruction = clean;
    const std::int32_t handle = doc_.FieldHandles.Register(field.get());
    TField* raw = field.get();
    doc_.Fields.push_back(std::move(field));
    // The field counts as open until its end mark or CloseOpenFields takes it out again.
    ctx_.OpenExtents.push_back(raw);
    AppendTag(Current()->Content, tcExtentStart, handle);
    return raw;
  }

  void SpecialChar(char16_t c, std::int32_t cp) {
    switch (c) {
      case 19:
        // Every begin is counted, also those beyond the limit, so that ends pair off correctly.
        // fields_ holds at most sixteen: the 17th begin adds no entry, and its end brings the
        // depth back to 16 and returns before anything is popped.
        ++depth_;
        if (depth_ <= MaxFieldLevels) {
          TOpenField f;
          f.Cp = cp;
          f.InInstruction = true;
          fields_.push_back(std::move(f));
        }
        return;
      case 20:
        if (depth_ > MaxFieldLevels || fields_.empty()) return;
        // A second separator in the same field finds the instruction already finished and does
        // nothing.
        if (fields_.back().InInstruction) {
          fields_.back().InInstruction = false;
          bool enclosing = false;
          for (std::size_t i = 0; i + 1 < fields_.size(); ++i) enclosing = enclosing || fields_[i].InInstruction;
          // A field inside another's instruction gets no field in the model; only its result
          // counts, as text of the outer instruction.
          if (!enclosing) {
            fields_.back().Field = MakeFieldOf(fields_.back().Instruction, fields_.back().Cp);
            fields_.back().StartPar = static_cast<std::size_t>(Current()->Index());
            // Taken after the start tag was written, which adds nothing to PlainText, so any later
            // growth comes from the result.
            fields_.back().StartChars = Current()->PlainText.Size();
          }
        }
        return;
      case 21: {
        if (depth_ == 0) return;
        --depth_;
        if (depth_ >= MaxFieldLevels || fields_.empty()) return;
        TOpenField f = std::move(fields_.back());
        fields_.pop_back();
        if (f.InInstruction) {
          // A field without a result: made now; it shows a space.
          bool enclosing = false;
          for (const TOpenField& o : fields_) enclosing = enclosing || o.InInstruction;
          if (enclosing) return;
          f.Field = MakeFieldOf(f.Instruction, f.Cp);
          f.StartPar = static_cast<std::size_t>(Current()->Index());
          f.StartChars = Current()->PlainText.Size();
          // A SYMBOL field without a result shows its character in its font.
          if (f.Field != nullptr && f.Field->FieldType == ftSymbol && fields_.empty()) ShowSymbol(*f.Field);
        }
        if (f.Field == nullptr) return;
        // The same paragraph with the same number of characters means the result added nothing;
        // the space gives the extent something to cover.
        if (static_cast<std::size_t>(Current()->Index()) == f.StartPar && Current()->PlainText.Size() == f.StartChars)
          AppendPlain(" ", 1);
        CloseExtent(f.Field);
        std::erase(ctx_.OpenExtents, f.Field);
        return;
      }
      case 2:
        if (noteMarks_) AppendSpecial(pcNoteNumber);
        return;
      case 1:
        // The test for an instruction is needed here because ReadPiece sends special characters on
        // before it looks whether one is being collected.
        if (run_.PictureLocation >= 0 && !CollectingInstruction())
          AppendPicture(ReadInlinePicture(file_, run_.PictureLocation, run_.Ole2 != 0, pictureProps_));
        return;
      case 8:
        if (word97_ && !CollectingInstruction()) FloatingPicture(cp);
        return;
      default:
        if (run_.SymbolCode != 0 || IsSymbolChar(c)) {
          if (run_.SymbolCode == 0 && !IsSymbolChar(c)) return;
          // The code holds the character in its high word and the file's font number in its low
          // word: 0x00B70002 is character 0xB7 in font 2. Without a code, the special character
          // itself is shown in the font of the run.
          const char16_t ch = run_.SymbolCode != 0
                                  ? static_cast<char16_t>(static_cast<std::uint32_t>(run_.SymbolCode) >> 16)
                                  : c;
          if (ch < 32) return;
          const int number = run_.SymbolCode & 0xFFFF;
          std::int32_t font = run_.Format.Font;
          if (run_.SymbolCode != 0 && number >= 0 && static_cast<std::size_t>(number) < fonts_.size())
            font = fonts_[static_cast<std::size_t>(number)];
          AnsiString name;
          if (TFontManager* manager = FontManager(); manager != nullptr && font >= 0 && font < manager->FontCount())
            name = manager->FaceName(font);
          // The symbol becomes a field with the shown character as its result. Its extent is
          // closed a few lines on, so it is not entered among the open ones.
          TOwnedPtr<TField> field = MakeField(fkField);
          field->FieldType = ftSymbol;
          field->Instruction = BuildSymbolInstruction(ch, name);
          const std::int32_t handle = doc_.FieldHandles.Register(field.get());
          doc_.Fields.push_back(std::move(field));
          AppendTag(Current()->Content, tcExtentStart, handle);
          if (ch > 255)
            AppendWide(ch);
          else {
            const char b = static_cast<char>(ch);
            AppendPlain(&b, 1);
          }
          AppendTag(Current()->Content, tcExtentEnd, handle);
        } else if (c == 0x2002) {
          AppendSpecial(pcEnSpace);
        } else if (c == 0x2003) {
          AppendSpecial(pcEmSpace);
        }
        return;
    }
  }

  // ---- pictures -----------------------------------------------------------------------------

  void AppendPicture(const std::optional<TWordPictureData>& data) {
    // A missing picture, or one that cannot be decoded, leaves no trace in the paragraph, and the
    // text around it closes up.
    if (!data) return;
    std::unique_ptr<TDocPicture> picture = MakeDocPicture(doc_, *data);
    if (!picture) return;
    const std::int32_t handle = doc_.AddPicture(std::move(picture));
    AppendTag(Current()->Content, tcPicture, handle);
    Current()->PlainText.AppendByte(pcPicture);
  }

  // A floating shape's picture, placed inline at its anchor: the anchors of the story and the
  // drawing group are read once.
  void FloatingPicture(std::int32_t cp) {
    const bool headers = story_ == stHeadersFooters;
    std::vector<TWordShapeAnchor>& anchors = anchors_[headers ? 1 : 0];
    // The flag is needed besides the list, as a file without shapes leaves it empty and would be
    // read again for each anchor character.
    if (!anchorsRead_[headers ? 1 : 0]) {
      anchors = ReadShapeAnchors(file_, headers);
      std::stable_sort(anchors.begin(), anchors.end(),
                       [](const TWordShapeAnchor& a, const TWordShapeAnchor& b) { return a.Cp < b.Cp; });
      anchorsRead_[headers ? 1 : 0] = true;
    }
    // Header anchors count from the start of the header story, those of the main text from 0.
    const std::int32_t local = cp - (headers ? storyStart_ : 0);
    const auto found = std::lower_bound(anchors.begin(), anchors.end(), local,
                                        [](const TWordShapeAnchor& a, std::int32_t v) { return a.Cp < v; });
    if (found == anchors.end() || found->Cp != local) return;
    // The drawing group is indexed only when the first anchor is found, so files without floating
    // pictures do not pay for it.
    if (!drawings_) drawings_ = std::make_unique<TWordDrawings>(file_);
    AppendPicture(drawings_->FloatingPicture(*found));
  }

  void ShowSymbol(const TField& field) {
    AnsiString fontName;
    const std::int32_t code = ParseSymbolInstruction(field.Instruction, fontName);
    if (code < 32 || code > 0xFFFF) return;
    TFontManager* manager = FontManager();
    const std::int32_t runFont = run_.Format.Font;
    std::int32_t font = runFont;
    if (manager != nullptr && !fontName.empty()) font = manager->FindOrAddFont(fontName, NotSet, true);
    // The font is switched for this one character and switched back below, so written_ still tells
    // the truth without being touched.
    if (font != runFont) AppendTag(Current()->Content, cfFont, font);
    if (code > 255) {
      AppendWide(static_cast<char16_t>(code));
    } else {
      const char b = static_cast<char>(code);
      AppendPlain(&b, 1);
    }
    if (font != runFont) AppendTag(Current()->Content, cfFont, runFont);
  }

  static bool IsSymbolChar(char16_t c) {
    return c == 9 || c == 13 || c == 17 || c == 18 || c == 31 || c == 32 || c == 40 || (c >= 42 && c <= 255);
  }

  void CloseOpenFields() {
    // Bookmarks that end at or after the last character read were not reached by PlaceBookmarks,
    // so their ends are written here.
    if (story_ == stMain)
      for (; nextEnd_ < ends_.size(); ++nextEnd_) {
        TBookmark& b = bookmarks_[ends_[nextEnd_]];
        if (b.Started && b.Field != nullptr) CloseExtent(b.Field);
      }
    // The innermost field is closed first, so the end tags nest properly. Only fields that became
    // part of the model have a tag to close.
    while (!fields_.empty()) {
      if (fields_.back().Field != nullptr) {
        CloseExtent(fields_.back().Field);
        std::erase(ctx_.OpenExtents, fields_.back().Field);
      }
      fields_.pop_back();
    }
    depth_ = 0;
    // Bookmarks are placed in the main text only: the ones it did not start go, once (not per
    // note or header, which would make many notes cost their square).
    if (story_ != stMain) return;
    for (TBookmark& b : bookmarks_)
      if (!b.Started) {
        // Taking the handle away is what marks the bookmark for the removal below, which destroys
        // the field; the pointer is cleared because it would be left dangling.
        doc_.FieldHandles.UnregisterObject(b.Field);
        b.Field = nullptr;
      }
    std::erase_if(doc_.Fields, [this](const TOwnedPtr<TField>& f) {
      return f != nullptr && f->Kind == fkBookmark && doc_.FieldHandles.HandleOf(f.get()) == 0;
    });
  }

  // ---- notes --------------------------------------------------------------------------------

  // The note story: each note text is an extent over its paragraphs; the references in the
  // main text are not linked here (the note mark stays in the text).
  void ReadNoteStory(bool endnotes) {
    const std::int32_t count = file_.FibLong(endnotes ? Fib::CcpEdn : Fib::CcpFtn);
    // One character can only be the closing mark of the story.
    if (count <= 1) return;
    const std::vector<TWordNote>& notes = notes_[endnotes ? 1 : 0];
    const std::int32_t start = StoryStart(file_, endnotes ? TWordStory::Endnotes : TWordStory::Footnotes);
    const int story = endnotes ? stEndnotes : stFootnotes;
    story_ = story;
    storyStart_ = start;
    SetFieldMarks(ReadFieldMarks(file_, endnotes ? Fib::PlcfFldEdn : Fib::PlcfFldFtn));
    // Kept to be restored at the end, so that the main text's paragraph is current again when the
    // notes are done.
    TPar* mainCurrent = Current();
    std::size_t made = 0;
    for (const TWordNote& note : notes) {
      const std::int32_t from = std::clamp(note.TextStart, 0, count), to = std::clamp(note.TextEnd, 0, count);
      if (to <= from) continue;
      TField* reference = made < noteRefs_[endnotes ? 1 : 0].size() ? noteRefs_[endnotes ? 1 : 0][made] : nullptr;
      ++made;
      // No field was made in the main text for this note, for instance because its reference is
      // deleted, so its text is left out as well.
      if (reference == nullptr) continue;
      noteMarks_ = true;
      ctx_.CurrentPar = doc_.AppendNewPar(story);
      ForgetWrittenAttributes();
      TOwnedPtr<TField> text = MakeField(fkNoteText);
      text->IsEndnote = endnotes ? 1 : 0;
      AppendTag(Current()->Content, tcExtentStart, doc_.FieldHandles.Register(text.get()));
      TField* raw = text.get();
      // Linked in both directions, so the note's text and its reference can each find the other.
      raw->NoteReference = reference;
      reference->NoteText = raw;
      doc_.Fields.push_back(std::move(text));
      // The note's last paragraph mark is its end.
      ReadStory(start + from, start + to - 1);
      // Done for each note, so a field left open in one cannot run on into the next.
      CloseOpenFields();
      // The last mark was kept out of the read, so the paragraph is ended by hand; the extent's
      // end comes after it and takes in the whole last paragraph.
      AppendSpecial(pcParEnd);
      AppendTag(Current()->Content, tcExtentEnd, doc_.FieldHandles.HandleOf(raw));
    }
    noteMarks_ = false;
    ctx_.CurrentPar = mainCurrent;
  }

  // ---- headers and footers ----------------------------------------------------------------

  bool EarlierSectionHas(std::size_t section, std::size_t slot) const {
    for (std::size_t s = 0; s < section && s < doc_.Sections.size(); ++s)
      if (doc_.Sections[s]->HeaderFooters[slot] != nullptr) return true;
    return false;
  }

  // Six ranges per section; a range of a section that does not exist makes nothing, an empty
  // range leaves the slot empty. Bookmarks are not placed inside headers and footers.
  void ReadHeaderStory() {
    const std::int32_t count = file_.FibLong(Fib::CcpHdd);
    if (count <= 0) return;
    const THeaderRanges ranges = ReadSectionHeaderRanges(file_);
    const std::int32_t start = StoryStart(file_, TWordStory::Headers);
    story_ = stHeadersFooters;
    storyStart_ = start;
    SetFieldMarks(ReadFieldMarks(file_, Fib::PlcfFldHdr));
    TPar* mainCurrent = Current();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      // Range 14, for example, is slot 2 of section 2. The loop ends at the first range of a
      // section the document does not have.
      const std::size_t section = i / 6;
      if (section >= doc_.Sections.size()) break;
      const std::int32_t from = std::clamp(ranges[i].first, 0, count), to = std::clamp(ranges[i].second, 0, count);
      // A range of a paragraph mark alone is an empty story; one of an empty paragraph and the
      // closing mark an empty header or footer (one paragraph), kept where it takes the place
      // of an earlier section's.
      if (to - from <= 1) continue;
      const bool empty = to - from == 2 && file_.ReadText(pieces_, start + from, start + from + 1) == u"\r";
      if (empty && !EarlierSectionHas(section, i % 6)) continue;
      ctx_.CurrentPar = doc_.AppendNewPar(stHeadersFooters);
      ForgetWrittenAttributes();
      TOwnedPtr<TField> container = MakeField(fkHeaderFooter);
      AppendTag(Current()->Content, tcExtentStart, doc_.FieldHandles.Register(container.get()));
      TField* raw = container.get();
      doc_.Fields.push_back(std::move(container));
      doc_.Sections[section]->HeaderFooters[i % 6] = raw;
      // An empty header skips the read; the paragraph end written below then gives it its single
      // paragraph.
      if (!empty) ReadStory(start + from, start + to - 1);
      CloseOpenFields();
      AppendSpecial(pcParEnd);
      AppendTag(Current()->Content, tcExtentEnd, doc_.FieldHandles.HandleOf(raw));
    }
    ctx_.CurrentPar = mainCurrent;
  }

  TDocLoadContext& ctx_;
  TDoc& doc_;
  const platform::TCompoundFile& storage_;
  const TWordFile& file_;
  bool word97_;
  TWordPropertyPages chp_, pap_;
  bool insertion_ = false, propertiesOnly_ = false;
  TWordCodeContext codes_;
  TWordPieceTable pieces_;
  std::vector<TWordSection> seds_;
  std::vector<TWordFieldMark> fieldMarks_;
  std::vector<std::int32_t> fonts_;
  std::vector<TWordLfoList> lfoLists_;
  std::vector<std::int32_t> lfoIndex_;  // LFO number (0-based) -> the entry of lfoLists_; -1 none
  std::vector<std::uint8_t> buffer_;
  TWordCharProps run_;
  bool codePageRuns_ = false;
  // Word 6: a Macintosh file (its text in Mac OS Roman); a run whose bytes above 127 are no
  // Windows-1252 characters.
  bool macintosh_ = false;
  std::vector<int> fontCodePages_;  // of the file's fonts' character sets, each once
  bool rawHighBytes_ = false;
  std::vector<WideChar> wide_;
  std::vector<char> runBytes_;
  std::vector<int> runEnds_, runCodePages_;
  std::size_t runIndex_ = 0;
  int runCodePage_ = NotSet;
  std::unordered_map<int, TCharFormat> charStyles_;
  std::unordered_set<int> hyperlinkStyles_;
  TWordPictureProps pictureProps_;
  std::vector<TWordShapeAnchor> anchors_[2];
  bool anchorsRead_[2] = {false, false};
  std::unique_ptr<TWordDrawings> drawings_;
  // The attribute values last written as tags; WriteAttributes compares the run with them.
  TCharFormat written_;
  TParFormat par_;
  // The stream offsets, from first to just below second, for which run_ and par_ hold good.
  std::pair<std::int32_t, std::int32_t> chpRun_{0, 0}, papRun_{0, 0};
  int story_ = stMain;
  // The CP at which the current story begins in the whole text; field marks and header anchors
  // count from it.
  std::int32_t storyStart_ = 0;
  std::size_t completed_ = 0, sedIndex_ = 0;
  std::vector<TBookmark> bookmarks_;
  // Indexes into bookmarks_, ordered by start and by end. The two cursors below point to the first
  // of each not yet written.
  std::vector<std::size_t> starts_, ends_;
  std::size_t nextStart_ = 0, nextEnd_ = 0;
  std::vector<TOpenField> fields_;
  int depth_ = 0;
  bool noteMarks_ = false;
  bool rowEnd_ = false;
  bool skipPlainField_ = false;
  std::vector<TWordNote> notes_[2];
  // Filled by PlaceReferences in the order of notes_; null where no reference field was made.
  std::vector<TField*> noteRefs_[2];
  std::vector<TRefEntry> refOrder_;
  std::size_t nextRef_ = 0;
  TField* openRef_ = nullptr;
  std::int32_t openRefEnd_ = 0;
};

// Reads the word at offset 10, so the caller must have at least the first 12 bytes.
bool IsEncryptedFib(const std::uint8_t* fib) { return (platform::GetLE16(fib + 0x0A) & FibEncrypted) != 0; }

}  // namespace

AnsiString WordBuiltInStyleName(int sti) {
  // Numbers outside the table give an empty name instead of reading past it.
  if (sti < 0 || sti >= BuiltInStyleCount) return AnsiString();
  return EnglishStyleNames[sti];
}

bool ReadWordStorage(TDocLoadContext& context, const platform::TCompoundFile& storage, TWordReadMode mode) {
  try {
    const auto main = storage.OpenStream(MainStreamName);
    std::uint8_t head[12] = {};
    // Tested before the file is taken apart, so that an encrypted document gets its own message
    // and not the general one for a file that cannot be opened. A missing or very short stream
    // goes on to the reader.
    if (main && main->ReadAt(0, head, sizeof head) && IsEncryptedFib(head)) {
      // Text handed over in memory fails without a message, since the message names a file.
      if (!context.IsMemorySource())
        ShowInformation(FormatDocMessage(
            "Document \"%s\" cannot be opened because Quorvell does not support MS Word encrypted documents.",
            context.Options.FileName));
      return false;
    }
    const TWordFile file(storage);
    TWordReader reader(context, storage, file, mode);
    reader.Run();
    return true;
  } catch (const std::exception&) {
    // Any error of the reader or the storage ends here. What was read until then stays in the
    // document, so a caller that gets false must not use it as complete.
    context.ShowOpenError();
    return false;
  }
}

bool ReadWordDocument(TDocLoadContext& context) {
  if (IsEncryptedFib(context.Fib.data()) && context.WordTestState == 1) {
    ShowInformation(FormatDocMessage(
        "Document \"%s\" cannot be opened because Quorvell does not support MS Word encrypted documents.",
        context.Options.FileName));
    return false;
  }
  std::unique_ptr<platform::TCompoundFile> storage;
  if (context.IsMemorySource()) {
    const auto* bytes = static_cast<const std::uint8_t*>(context.Options.Buffer);
    // The bytes are copied, so the storage does not depend on the caller's buffer. With neither
    // bytes nor a file handle, storage stays null and the open error is shown.
    if (bytes != nullptr && context.Options.Size > 0)
      storage = platform::TCompoundFile::OpenMemory(
          std::vector<std::uint8_t>(bytes, bytes + context.Options.Size));
  } else if (context.Doc.FileHandle >= 0) {
    // The document's own handle (or that of its temporary copy): nothing is closed or reopened.
    storage = platform::TCompoundFile::OpenHandle(context.Doc.FileHandle);
  }
  if (!storage) {
    context.ShowOpenError();
    return false;
  }
  return ReadWordStorage(context, *storage);
}

// Must be called before a document of this format is opened, as the loader finds ReadWordDocument
// through this entry.
void RegisterWordReader() { RegisterDocReader(dfWordDoc, ReadWordDocument); }
