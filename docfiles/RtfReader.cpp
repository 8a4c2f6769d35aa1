/*
 * Reads an RTF stream into a document. A scanner delivers tokens and ParseBody hands them on: text
 * to the current paragraph, words to HandleControlWord, and groups either to a destination method,
 * which must take everything up to the closing brace, or to the state stack. Character formatting
 * lives in CharFormat and is written as tags into the paragraph's Content; the '}' of an ordinary
 * group restores the formats saved at its '{'. Each paragraph also keeps PlainText without those
 * tags. Flags and skipText_ tell the shared methods where they are being used, and ReadRtf
 * resolves the lists once the reader has finished.
 */
#include "docfiles/RtfReader.h"

#include "docfiles/RtfLists.h"  // lists: \ls, list tables, \pn

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "foundation/Unicode.h"
#include "platform/CodePage.h"

namespace {

// Moves a finished paragraph's bytes into a block of exactly their size: the growing block it
// leaves is taken up again by the next paragraph's, so the loaded document keeps no spare
// capacity in between.
void FitToSize(TMemory& memory) {
  // Size 0 is left alone because malloc(0) may return null. The bytes are copied before Attach
  // replaces the block they come from.
  const std::int32_t size = memory.Size();
  if (size == 0 || memory.Capacity() == size) return;
  void* block = std::malloc(static_cast<std::size_t>(size));
  if (block == nullptr) return;  // keep the larger block
  std::memcpy(block, memory.Data(), static_cast<std::size_t>(size));
  memory.Attach(block, size);
}

// Destinations nested deeper than this (a field in the result of a field in ...) are skipped.
constexpr int MaxDestinationNesting = 200;

// A function-local static is built on first use, so handlers can be registered whatever the order
// of static initialization. Entries start as null, which DispatchDestination takes as no handler.
std::array<TRtfDestinationHandler, RtfKeywordCount>& Handlers() {
  static std::array<TRtfDestinationHandler, RtfKeywordCount> handlers{};
  return handlers;
}

// Only a word without a code in the keyword table can match. The length is compared first, so a
// longer word with the same beginning fails and memcmp stays within the word.
bool IsWordNamed(const TRtfToken& t, const char* name) {
  const std::size_t n = std::strlen(name);
  return t.Kind == rtkWord && t.Code < 0 && t.WordLength == static_cast<int>(n) &&
         std::memcmp(t.Data, name, n) == 0;
}

// Multiplication that wraps around in 32 bits.
std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
  // Signed overflow is undefined in C++, while unsigned arithmetic wraps. \expnd multiplies
  // whatever number the file gives by 5, so the product can be too large.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// Underline kinds of the underline words, in the order of the keyword table's families.
int UnderlineKindOf(int code, const TRtfToken& t) {
  switch (code) {
    case kw_ul: return (t.HasParam && t.Param == 0) ? 0 : 1;
    case kw_ulnone: return 0;
    case kw_ulw: return 2;
    case kw_uldb: return 3;
    case kw_uld: return 4;
    case kw_ulth: return 6;
    case kw_uldash: return 7;
    case kw_uldashd: return 9;
    case kw_uldashdd: return 10;
    case kw_ulwave: return 11;
    case kw_ulthd: return 20;
    case kw_ulthdash: return 23;
    case kw_ulthdashd: return 25;
    case kw_ulthdashdd: return 26;
    case kw_ulhwave: return 27;
    case kw_ulldash: return 39;
    case kw_ululdbwave: return 43;
    case kw_ulthldash: return 55;
    default: return -1;
  }
}

// Note-number format codes of the ...nar, ...nauc, ...nalc, ...nruc, ...nrlc, ...nchi words.
int NoteFormatOf(int offset) {
  // offsets in the table: nalc, nar, nauc, nchi, nrlc, nruc
  static const int formats[6] = {4, 0, 3, 9, 2, 1};
  // The offset is the word's code minus that of its family's nalc word, so the six codes of a
  // family must follow each other in the order above: \ftnnauc is 2 after \ftnnalc and gives 3.
  // The callers' case labels keep the offset within 0..5; it is not checked here.
  return formats[offset];
}

}  // namespace

// Above ASCII only an exact single byte in DefaultCodePage counts. A character the conversion had
// to replace and a result of two bytes both give '?'.
char RtfAnsiByteOf(WideChar c) {
  if (c < 0x80) return static_cast<char>(c);
  AnsiString bytes;
  bool usedDefault = false;
  if (platform::WideToMultiByte(DefaultCodePage, std::u16string_view(&c, 1), bytes, &usedDefault) && !usedDefault &&
      bytes.size() == 1)
    return bytes[0];
  return '?';
}

// Returns the previous handler so that a caller can put it back; registering null brings back the
// built-in reading of the word. A code outside the table changes nothing and returns null.
TRtfDestinationHandler RegisterRtfDestination(int code, TRtfDestinationHandler handler) {
  if (code < 0 || code >= RtfKeywordCount) return nullptr;
  TRtfDestinationHandler old = Handlers()[static_cast<std::size_t>(code)];
  Handlers()[static_cast<std::size_t>(code)] = handler;
  return old;
}

// ---------------------------------------------------------------------------------------------

TRtfReader::TRtfReader(TDocLoadContext& context) : ctx_(context), scan_(context.Input) {
  CharFormat = ctx_.DefaultCharFormat;
  TDocFontInfo def;
  def.Number = RtfDefaultFontNumber;
  def.FontIndex = ctx_.DefaultCharFormat.Font;
  def.Name = "Times New Roman";
  def.Charset = DefaultCharset;
  FontTable.push_back(def);
  stack_.reserve(25);
}

TRtfReader::~TRtfReader() = default;

bool TRtfReader::Run() {
  TDoc& doc = ctx_.Doc;
  // Reading goes on in the last paragraph of the main story, or in a new one if there is none.
  // This must come before parsing, because text and formatting are written through CurrentPar.
  if (ctx_.CurrentPar == nullptr)
    ctx_.CurrentPar = doc.ParCount() > 0 ? doc.Par(doc.StoryEnd(stMain)) : doc.AppendNewPar(stMain);
  if (!doc.Sections.empty()) doc.Sections.front()->PageSetup.NoEndnotesHere = 1;
  if (ctx_.CharStyles == nullptr) ctx_.CharStyles = std::make_unique<TStyleList>(&doc);

  // ParseBody gets the depth inside the outer group, so that group's closing brace ends the read
  // and whatever follows is ignored.
  const TRtfToken& first = scan_.Next();
  if (first.Kind == rtkGroupOpen) ParseBody(scan_.Depth());
  CloseOpenExtents(ctx_);
  return true;
}

void TRtfReader::ParseGroup(bool scope) {
  // With scope, formatting set in the group ends at its closing brace; without, it carries on into
  // what follows. The destination word has been taken by now, so Depth() is the group's own.
  if (scope) PushGroupState();
  ParseBody(scan_.Depth());
}

// Reads up to the brace that closes the level baseDepth. For {\rtf1 {\b x}} it is called with 1.
// The inner '{' saves a state at depth 2; its '}' arrives with depth 1, which pops that state but
// is not below 1, and the last '}' arrives with 0 and ends the loop.
void TRtfReader::ParseBody(int baseDepth) {
  for (;;) {
    const TRtfToken& t = scan_.Next();
    switch (t.Kind) {
      case rtkEof:
        return;
      // States are popped before the return, so the one that ParseGroup saved for this very group
      // is restored as well.
      case rtkGroupClose:
        while (!stack_.empty() && stack_.back().Depth > t.Depth) PopGroupState();
        if (t.Depth < baseDepth) return;
        break;
      case rtkGroupOpen:
        // When TryDestination returns true the group has been taken with its closing brace, so no
        // state may be saved for it.
        if (!TryDestination(t.Ignorable)) PushGroupState();
        break;
      case rtkText:
      case rtkHex:
        if (!skipText_) AppendFileText(t.Data, t.Length);
        break;
      case rtkChar:
        if (!skipText_) {
          const char c = static_cast<char>(t.Char);
          AppendFileText(&c, 1);
        }
        break;
      case rtkWord:
        HandleControlWord(t);
        break;
      case rtkSymbol:
        if (t.Char == '\r' || t.Char == '\n') {
          EndParagraph(kw_par);
        } else if (!skipText_) {
          AppendSpecialChar(t.Char == '~' ? pcNoBreakSpace : t.Char == '_' ? pcNoBreakHyphen : pcOptionalHyphen);
        }
        break;
      case rtkUnicode:
        if (!skipText_) HandleUnicode(t.Unicode);
        break;
      case rtkBinary:
        break;
    }
  }
}

// False means that nothing was taken and the group is ordinary content; true means that it was
// read or skipped up to its closing brace. After a plain '{' an unknown word leaves the group's
// text in the document, while after {\* the whole group is skipped, which is the RTF rule for
// destinations a reader does not know.
bool TRtfReader::TryDestination(bool ignorable) {
  const TRtfToken& p = scan_.Peek();
  if (p.Kind != rtkWord) {
    if (!ignorable) return false;
    scan_.SkipGroup();
    return true;
  }
  // The text that a writer of nested tables gives readers that know none: the cells are read
  // from the nested table itself.
  if (IsWordNamed(p, "nonesttables")) {
    scan_.SkipGroup();
    return true;
  }
  if (!ignorable && !IsDestinationWord(p.Code)) return false;
  const int code = p.Code;
  scan_.Next();  // the destination word
  // The code becomes an index into the handler table, so a word outside the keyword table must not
  // get further. The limit keeps the recursion through ParseBody from using up the call stack:
  // with 200 destinations open, the next one is skipped.
  if (code < 0 || destinationNesting_ >= MaxDestinationNesting) {
    scan_.SkipGroup();
    return true;
  }
  ++destinationNesting_;
  DispatchDestination(code);
  --destinationNesting_;
  return true;
}

void TRtfReader::DispatchDestination(int code) {
  // Registered handlers come first and so also replace cases of the switch below, as the list
  // handlers do for \listoverridetable.
  if (TRtfDestinationHandler handler = Handlers()[static_cast<std::size_t>(code)]) {
    handler(*this, code);
    return;
  }
  TDoc& doc = ctx_.Doc;
  switch (code) {
    case kw_fonttbl: ReadFontTable(); return;
    case kw_colortbl: ReadColorTable(); return;
    case kw_stylesheet: ReadStyleSheet(); return;
    case kw_info: ReadInfoGroup(); return;
    case kw_listoverridetable:
    case kw_shppict:
      ParseGroup(false);
      return;
    case kw_author: case kw_operator: case kw_title: case kw_subject: case kw_keywords: case kw_doccomm:
      ReadInfoText(code);
      return;
    case kw_creatim: doc.Props.Created = ReadDate(); return;
    case kw_revtim: doc.Props.Revised = ReadDate(); return;
    case kw_printim: doc.Props.Printed = ReadDate(); return;
    case kw_generator: ReadGenerator(); return;
    case kw_autosavedorigfmt:
      if (ctx_.AllowSafeCopyWords()) ReadAutosavedFormat(); else scan_.SkipGroup();
      return;
    case kw_autosavedorigname:
      if (ctx_.AllowSafeCopyWords()) ReadAutosavedName(); else scan_.SkipGroup();
      return;
    case kw_field: ReadField(); return;
    case kw_fldinst: ReadFieldInstruction(); return;
    case kw_fldrslt: ParseGroup(true); return;
    case kw_header: case kw_headerl: case kw_headerr: case kw_headerf:
    case kw_footer: case kw_footerl: case kw_footerr: case kw_footerf:
      ReadHeaderFooter(code);
      return;
    case kw_footnote: ReadFootnote(); return;
    case kw_bkmkstart: ReadBookmarkStart(); return;
    case kw_bkmkend: ReadBookmarkEnd(); return;
    case kw_upr: ReadUpr(); return;
    case kw_pict: ReadPicture(); return;
    case kw_object: ReadObject(); return;
    case kw_ud: ReadUd(); return;
    default:
      // pictures, objects, the list tables, \pn, and every destination that is not read:
      // skipped whole until a handler is registered for it.
      scan_.SkipGroup();
      return;
  }
}

void TRtfReader::ReadInfoGroup() {
  // Its words act as they come (\dskparnr, ...) and its destinations are read; the texts of
  // every other group (\manager, \category, \hlinkbase, ...) and loose text are no part of
  // the body.
  const bool skip = skipText_;
  skipText_ = true;
  const int base = scan_.Depth();
  for (const TRtfToken* t; scan_.NextInGroup(base, t);) {
    if (t->Kind == rtkWord) {
      // \sect ends a paragraph and \chftn inserts its character even while skipText_ is set, so
      // these two have to be held back here.
      if (t->Code != kw_sect && t->Code != kw_chftn) HandleControlWord(*t);
    } else if (t->Kind == rtkGroupOpen) {
      if (!TryDestination(t->Ignorable)) scan_.SkipGroup();
    }
  }
  skipText_ = skip;
}

void TRtfReader::ReadInfoText(int code) {
  WideString text;
  ReadGroupText(nullptr, &text);
  TDocProps& props = ctx_.Doc.Props;
  switch (code) {
    case kw_author: props.Author = text; break;
    case kw_operator: props.Operator = text; break;
    case kw_title: props.Title = text; break;
    case kw_subject: props.Subject = text; break;
    case kw_keywords: props.Keywords = text; break;
    case kw_doccomm: props.Comments = text; break;
    default: break;
  }
}

void TRtfReader::ReadUpr() {
  const int base = scan_.Depth();
  bool first = true;
  for (const TRtfToken* t; scan_.NextInGroup(base, t);) {
    if (t->Kind != rtkGroupOpen) continue;
    if (first) {
      first = false;
      scan_.SkipGroup();  // the 8-bit form
    } else if (!TryDestination(t->Ignorable)) {
      scan_.SkipGroup();
    }
  }
}

void TRtfReader::ReadUd() {
  // Loose text adds nothing here and nested groups count only if they are destinations. The loop
  // takes the closing brace without popping, so the states from this depth on are popped after it.
  PushGroupState();
  const int base = scan_.Depth();
  for (const TRtfToken* t; scan_.NextInGroup(base, t);) {
    if (t->Kind == rtkWord) {
      HandleControlWord(*t);
    } else if (t->Kind == rtkGroupOpen) {
      if (!TryDestination(t->Ignorable)) scan_.SkipGroup();
    }
  }
  while (!stack_.empty() && stack_.back().Depth >= base) PopGroupState();
}

// ---------------------------------------------------------------------------------------------
// Text

void TRtfReader::AppendText(const char* bytes, int count) {
  // Both buffers must receive the same bytes in the same order. Callers pass only bytes of 32 and
  // above; a tab, for one, goes through AppendSpecialChar.
  if (count <= 0) return;
  TPar* par = ctx_.CurrentPar;
  par->Content.AppendBlock(bytes, count);
  par->PlainText.AppendBlock(bytes, count);
}

void TRtfReader::AppendBytes(const char* bytes, int count, bool specials) {
  // Ordinary bytes are appended in runs, and i goes up to count itself so that the last run is
  // written too. For 'ab', 0x96, 'c' with specials set, 'ab' is appended, 0x96 becomes an en dash
  // and 'c' follows; without specials all four bytes form one run.
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes);
  int runStart = 0;
  for (int i = 0; i <= count; ++i) {
    const bool plain = i < count && b[i] >= 32 && !(specials && (b[i] == 0x96 || b[i] == 0x97 || b[i] == 0xA0));
    if (plain) continue;
    AppendText(bytes + runStart, i - runStart);
    if (i < count) AddSpecialByte(b[i]);  // other control bytes are dropped
    runStart = i + 1;
  }
}

// Only 10001 to 10099 are considered. 10007 is used if the platform can convert it, while a
// multi-byte page such as 10001 gives CP_MACROMAN.
std::int32_t TRtfReader::MacSourceCodePage() const {
  // \ansicpg names the Macintosh code page of the text (10007 Cyrillic, ...); the fixed table
  // serves Mac OS Roman and every code page that cannot be converted.
  if (AnsiCodePage > platform::CP_MACROMAN && AnsiCodePage < platform::CP_MACROMAN + 100 &&
      platform::IsCodePageSupported(AnsiCodePage) && !platform::IsMultiByteCodePage(AnsiCodePage))
    return AnsiCodePage;
  return platform::CP_MACROMAN;
}

void TRtfReader::AppendFileText(const char* bytes, int count) {
  if (count <= 0) return;
  // The charset of the current font decides how the bytes are understood, not \ansicpg.
  const std::int32_t codePage = CodePageOfFont(CharFormat.Font);
  // In a double-byte code page the bytes 0x96, 0x97 and 0xA0 are parts of characters.
  if (platform::IsMultiByteCodePage(codePage)) {
    AppendBytes(bytes, count, false);
    return;
  }
  // The Macintosh translation applies to the fonts of the Roman set only; other fonts name
  // their own character set.
  if ((Flags & rfMacCharset) == 0 || codePage != 1252) {
    AppendBytes(bytes, count, true);
    return;
  }
  const std::int32_t source = MacSourceCodePage();
  if (source == platform::CP_MACROMAN) {
    macBuffer_.resize(static_cast<std::size_t>(count));
    MacToAnsi(bytes, macBuffer_.data(), count);
    // Translated bytes may be special characters.
    AppendBytes(macBuffer_.data(), count, true);
    return;
  }
  // Another Macintosh code page: each character as if it came as \uN (the font follows it).
  WideString wide;
  platform::MultiByteToWide(source, std::string_view(bytes, static_cast<std::size_t>(count)), wide);
  for (const WideChar c : wide) HandleUnicode(c);
}

void TRtfReader::AppendSpecialChar(std::uint8_t plainCode) {
  TPar* par = ctx_.CurrentPar;
  AppendTag(par->Content, tcSpecialChar, plainCode);
  par->PlainText.AppendByte(plainCode);
}

void TRtfReader::AppendWideChar(WideChar c) {
  TPar* par = ctx_.CurrentPar;
  // The character's code is in the tag alone; PlainText gets the same placeholder byte for each
  // wide character.
  AppendTag(par->Content, tcWideChar, static_cast<std::int32_t>(c));
  par->PlainText.AppendByte(pcWideChar);
}

// False means that nothing was added. HandleUnicode then appends the byte as text, while
// AppendBytes ignores the result and so drops other control bytes. 0x96, 0x97 and 0xA0 are the en
// dash, em dash and no-break space of Windows-1252.
bool TRtfReader::AddSpecialByte(std::uint8_t b) {
  switch (b) {
    case 0x09: AppendSpecialChar(pcTab); return true;
    case 0x96: AppendSpecialChar(pcEnDash); return true;
    case 0x97: AppendSpecialChar(pcEmDash); return true;
    case 0xA0: AppendSpecialChar(pcNoBreakSpace); return true;
    default: return false;
  }
}

// tagRun_ marks a stretch of attribute tags at the end of the paragraph. While its End equals the
// content's size nothing has been added behind it, and a second value for a field overwrites the
// first: \f1\b\f2 leaves one bold tag and one font tag with the value of \f2. Text, or tags that
// PopGroupState adds directly, move the size on, and the next change starts a new stretch.
void TRtfReader::SetCharField(int field, std::int32_t value) {
  if (CharFormat[field] == value) return;
  CharFormat[field] = value;
  TMemory& content = ctx_.CurrentPar->Content;
  // Changes that follow each other before any character (\plain\f1 after the font table's
  // first font, ...) keep one tag a field: the earlier value never applied to a character, and
  // a font no character uses would still reach the font table of the next save.
  if (tagRun_.Par == ctx_.CurrentPar && tagRun_.End == content.Size()) {
    for (std::int32_t at = tagRun_.Start; at + ContentTagSize <= tagRun_.End; at += ContentTagSize) {
      const std::uint8_t* tag = content.Data() + at;
      if (!IsTagAt(tag, ContentTagSize) || tag[1] > tcLastAttribute) break;  // not the run it was
      if (tag[1] == field) {
        // Byte 1 of a tag is its code and the value starts at byte 3, so it can be changed in
        // place without moving any content.
        WriteTagValue(content.Data() + at + 3, value);
        return;
      }
    }
  } else {
    tagRun_ = {ctx_.CurrentPar, content.Size(), content.Size()};
  }
  AppendTag(content, static_cast<std::uint8_t>(field), value);
  tagRun_.End = content.Size();
}

std::int32_t TRtfReader::PlainFont() const {
  // \deff may come before the font table, so only its number is kept and the font is looked up
  // when \plain needs it. The binary search needs FontTable sorted by Number; a number that is not
  // in it gives the default format's font.
  if (DefaultFontNumber != NotSet && DefaultFontNumber != RtfDefaultFontNumber) {
    // The table is sorted by number once it has been read.
    auto it = std::lower_bound(FontTable.begin(), FontTable.end(), DefaultFontNumber,
                               [](const TDocFontInfo& e, std::int32_t n) { return e.Number < n; });
    if (it != FontTable.end() && it->Number == DefaultFontNumber) return it->FontIndex;
  }
  return ctx_.DefaultCharFormat.Font;
}

std::int32_t TRtfReader::CodePageOfFont(std::int32_t font) const {
  const TFontManager* fm = FontManager();
  if (fm == nullptr || font < 0 || font >= fm->FontCount()) return DefaultCodePage;
  return CharsetToCodePage(fm->Font(font).Charset);
}

// Tries one form after another: ASCII, one byte in the current font's code page, one byte in
// another code page with the font changed around it, and last a special or wide character. U+0416
// has no byte under a Windows-1252 font; with 1251 as its page it becomes 0xC6 between a change to
// a font of that charset, if one is found, and the change back.
void TRtfReader::HandleUnicode(WideChar c) {
  if (c < 0x80) {
    const char b = static_cast<char>(c);
    if (c >= 32) AppendText(&b, 1); else AddSpecialByte(static_cast<std::uint8_t>(c));
    return;
  }
  // From here on the bytes are of the model's code pages: never translated again.
  const std::u16string_view one(&c, 1);
  AnsiString bytes;
  bool usedDefault = false;
  // A character of the current font's code page needs no font change.
  const std::int32_t current = CodePageOfFont(CharFormat.Font);
  if (current != 0 && !platform::IsMultiByteCodePage(current) &&
      platform::WideToMultiByte(current, one, bytes, &usedDefault) && !usedDefault && bytes.size() == 1) {
    const auto b = static_cast<std::uint8_t>(bytes[0]);
    // U+2013 is 0x96 in Windows-1252, which AddSpecialByte turns into the same en dash that
    // \endash inserts.
    if (!AddSpecialByte(b) && b > 31) AppendText(bytes.data(), 1);
    return;
  }
  const int codePage = CodePageOfWideChar(c, 0);
  bytes.clear();
  usedDefault = false;
  if (codePage == 0 || !platform::WideToMultiByte(codePage, one, bytes, &usedDefault) || usedDefault ||
      bytes.size() != 1) {
    switch (c) {
      case 0x2002: AppendSpecialChar(pcEnSpace); return;
      case 0x2003: AppendSpecialChar(pcEmSpace); return;
      case 0x2005: AppendSpecialChar(pcQuarterEmSpace); return;
      case 0x2013: AppendSpecialChar(pcEnDash); return;
      case 0x2014: AppendSpecialChar(pcEmDash); return;
      default: AppendWideChar(c); return;
    }
  }
  const auto b = static_cast<std::uint8_t>(bytes[0]);
  const std::int32_t oldFont = CharFormat.Font;
  TFontManager* fm = FontManager();
  bool switched = false;
  if ((Flags & rfInStyleSheet) == 0 && fm != nullptr && codePage != current) {
    const std::int32_t other = fm->FindFontOfCharset(fm->FaceIdOf(oldFont), CodePageToCharset(codePage));
    if (other >= 0 && other != oldFont) {
      SetCharField(cfFont, other);
      switched = true;
    }
  }
  if (!AddSpecialByte(b) && b > 31) AppendText(bytes.data(), 1);
  // CharFormat.Font must be the old one again, or the text that follows would be read in the other
  // font's code page.
  if (switched) SetCharField(cfFont, oldFont);
}

void TRtfReader::AppendTextTo(AnsiString* ansi, WideString* wide, const char* bytes, int count) {
  // Either target may be null. The ANSI text takes each byte as it is. The wide text converts
  // bytes from 0x80 on one at a time, with the page of \ansicpg first, then Mac Roman after \mac,
  // then the default page. Control bytes, raw line ends among them, are left out.
  for (int i = 0; i < count; ++i) {
    const char c = bytes[i];
    if (static_cast<std::uint8_t>(c) < 32) continue;
    if (ansi != nullptr) ansi->push_back(c);
    if (wide != nullptr) {
      if (static_cast<std::uint8_t>(c) < 0x80) {
        wide->push_back(static_cast<WideChar>(c));
      } else {
        WideString w;
        const std::int32_t codePage = AnsiCodePage != 0                 ? AnsiCodePage
                                       : (Flags & rfMacCharset) != 0 ? platform::CP_MACROMAN
                                                                     : DefaultCodePage;
        AnsiToWideInCodePage(AnsiString(1, c), codePage, w);
        *wide += w;
      }
    }
  }
}

void TRtfReader::ReadGroupText(AnsiString* ansi, WideString* wide) {
  const int base = scan_.Depth();
  // Only states above this mark belong to groups opened in here; popping further would end the
  // formatting of an enclosing group too early.
  const std::size_t stackBase = stack_.size();
  for (;;) {
    const TRtfToken& t = scan_.Next();
    switch (t.Kind) {
      case rtkEof:
        while (stack_.size() > stackBase) PopGroupState();
        return;
      case rtkGroupClose:
        while (stack_.size() > stackBase && stack_.back().Depth > t.Depth) PopGroupState();
        if (t.Depth < base) return;
        break;
      case rtkGroupOpen:
        if (t.Ignorable) {
          scan_.SkipGroup();
        } else if ((Flags & rfInFieldInstruction) != 0) {
          // In a field instruction nested destinations are skipped as well, so that the text of a
          // field inside it does not mix with the instruction.
          const TRtfToken& p = scan_.Peek();
          if (p.Kind == rtkWord && IsDestinationWord(p.Code)) scan_.SkipGroup(); else PushGroupState();
        } else {
          PushGroupState();
        }
        break;
      case rtkText:
      case rtkHex:
        AppendTextTo(ansi, wide, t.Data, t.Length);
        break;
      case rtkChar: {
        const char c = static_cast<char>(t.Char);
        AppendTextTo(ansi, wide, &c, 1);
        break;
      }
      case rtkWord: {
        TRtfFormatTarget target;
        if ((Flags & rfInStyleSheet) != 0 && CurrentStyle != nullptr) {
          target = {&CurrentStyle->CharFormat, &CurrentStyle->ParFormat, false};
        } else {
          target = {&CharFormat, &ctx_.CurrentPar->Format, true};
        }
        // Only formatting: words that insert characters or end paragraphs do nothing here.
        HandleControlWord(t, &target);
        break;
      }
      case rtkUnicode:
        if (wide != nullptr) wide->push_back(t.Unicode);
        if (ansi != nullptr) {
          const char b = RtfAnsiByteOf(t.Unicode);
          if (static_cast<std::uint8_t>(b) >= 32) ansi->push_back(b);
        }
        break;
      case rtkSymbol:
      case rtkBinary:
        break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Group states, paragraphs, sections

void TRtfReader::ApplyPendingTabs(TParFormat& format) {
  // \tx stops gather until a paragraph ends or a group opens. With none pending the format keeps
  // the table it has, which may come from the paragraph before. Clearing them keeps the next
  // paragraph from applying them again.
  if (ctx_.PendingTabs.IsEmpty()) return;
  ctx_.PendingTabs.Sort();
  if (TTabManager* tm = TabManager()) format.TabTable = tm->AddTable(ctx_.PendingTabs);
  ctx_.PendingTabs.Clear();
}

void TRtfReader::PushGroupState() {
  // Must come before the copy: with stops still pending, a paragraph that ends inside the group
  // would use them up and the '}' would bring back a format without them. In the style sheet the
  // stops belong to the style, not to this paragraph.
  if ((Flags & rfInStyleSheet) == 0) ApplyPendingTabs(ctx_.CurrentPar->Format);
  stack_.push_back(TGroupState{CharFormat, ctx_.CurrentPar->Format, skipText_, scan_.Depth()});
}

void TRtfReader::PopGroupState() {
  if (stack_.empty()) return;
  const TGroupState& s = stack_.back();
  // After {\b x} the saved bold value differs from the current one, so a tag with the saved value
  // goes in front of the next character. The tags go into the paragraph that is current now, which
  // need not be the one where the group opened. s refers into the stack, so pop_back comes last.
  for (int f = CharFormatFieldCount - 1; f >= 0; --f) {
    if (s.Char[f] != CharFormat[f])
      AppendTag(ctx_.CurrentPar->Content, static_cast<std::uint8_t>(f), s.Char[f]);
  }
  CharFormat = s.Char;
  ctx_.CurrentPar->Format = s.Par;
  skipText_ = s.SkipText;
  stack_.pop_back();
}

TPar* TRtfReader::NewPar() {
  tagRun_ = {};
  TDoc& doc = ctx_.Doc;
  if (TargetPars != nullptr) {
    auto par = std::make_unique<TPar>(&doc);
    par->Format = ctx_.DefaultParFormat;
    TargetPars->push_back(std::move(par));
    return TargetPars->back().get();
  }
  return doc.AppendNewPar(stMain);
}

void TRtfReader::EndParagraph(int code) {
  if ((Flags & rfInFieldInstruction) != 0) return;
  // \sect passes even in skipped text, so the sections keep their boundaries.
  if (skipText_ && code != kw_sect) return;
  TDoc& doc = ctx_.Doc;
  TPar* ending = ctx_.CurrentPar;
  if (code == kw_sect && !Restricted && !doc.Sections.empty()) {
    TSection* last = doc.Sections.back().get();
    // The break names the section that ends here, and the new one starts with a copy of its
    // formatting. Words such as \cols act on doc.Sections.back(), so from now on they change the
    // new section only.
    AppendTag(ending->Content, tcSectionBreak, doc.SectionHandleOf(last));
    ending->PlainText.AppendByte(pcSectionBreak);
    auto section = std::make_unique<TSection>(&doc);
    section->AssignFormatting(*last);
    doc.AddSection(std::move(section));
    CurrentColumn = 0;
  } else {
    AppendSpecialChar(pcParEnd);
  }
  // The tabs are applied before the format is copied, so the next paragraph inherits them. The
  // buffers are fitted once nothing more is added to them.
  ApplyPendingTabs(ending->Format);
  FitToSize(ending->Content);
  FitToSize(ending->PlainText);
  TPar* par = NewPar();
  par->Format = ending->Format;
  ctx_.CurrentPar = par;
  // Tags do not carry over a paragraph's end, so the new one starts with a tag for each field that
  // differs from the default format.
  for (int f = CharFormatFieldCount - 1; f >= 0; --f) {
    if (CharFormat[f] != ctx_.DefaultCharFormat[f])
      AppendTag(par->Content, static_cast<std::uint8_t>(f), CharFormat[f]);
  }
}

// ---------------------------------------------------------------------------------------------
// Control words

void TRtfReader::HandleControlWord(const TRtfToken& t, const TRtfFormatTarget* given) {
  // The target is a format given by the caller, the style being read, or the reader's own state.
  // Only for the last is body set, so words that insert characters or end paragraphs do nothing
  // while styles, list levels or group texts are read. Section and document words act with any
  // target.
  TRtfFormatTarget target;
  bool body = false;
  if (given != nullptr) {
    target = *given;
  } else if ((Flags & rfInStyleSheet) != 0 && CurrentStyle != nullptr) {
    target = {&CurrentStyle->CharFormat, &CurrentStyle->ParFormat, false};
  } else {
    target = {&CharFormat, &ctx_.CurrentPar->Format, true};
    body = true;  // characters and paragraph ends may be inserted
  }
  TCharFormat& cf = *target.Char;
  TParFormat& pf = *target.Par;
  TDoc& doc = ctx_.Doc;
  const int code = t.Code;
  const std::int32_t n = t.Param;

  // Only changes to the reader's own CharFormat become tags; a style or list level just stores the
  // value.
  auto setChar = [&](int field, std::int32_t value) {
    if (target.Tags && target.Char == &CharFormat)
      SetCharField(field, value);
    else
      cf[field] = value;
  };
  auto insertChar = [&](std::uint8_t plainCode) {
    if (body && !skipText_) AppendSpecialChar(plainCode);
  };
  auto insertByte = [&](char b) {
    if (body && !skipText_) AppendText(&b, 1);
  };
  TSection* last = doc.Sections.empty() ? nullptr : doc.Sections.back().get();

  if (code < 0) {
    // Words outside the keyword table that other programs write and that change what the
    // text means.
    if (IsWordNamed(t, "ansicpg") && n > 0) {
      AnsiCodePage = n;
    } else if (IsWordNamed(t, "deff") && t.HasParam) {
      DefaultFontNumber = n;
    } else if (IsWordNamed(t, "nestcell")) {
      // EndParagraph treats cells and rows as it does \par, so a nested table becomes a series of
      // paragraphs.
      if (body) EndParagraph(kw_cell);  // a cell of a nested table
    } else if (IsWordNamed(t, "nestrow")) {
      if (body) EndParagraph(kw_row);
    }
    return;
  }

  const int ulKind = UnderlineKindOf(code, t);
  if (ulKind >= 0) {
    setChar(cfUnderline, ulKind);
    return;
  }

  switch (code) {
    // ---- character toggles and values
    case kw_b: setChar(cfBold, t.ParamOr1()); break;
    case kw_i: setChar(cfItalic, t.ParamOr1()); break;
    case kw_strike: setChar(cfStrike, t.ParamOr1()); break;
    case kw_caps: setChar(cfAllCaps, t.ParamOr1()); break;
    case kw_scaps: setChar(cfSmallCaps, t.ParamOr1()); break;
    case kw_shad: setChar(cfShadow, t.ParamOr1()); break;
    case kw_outl: setChar(cfOutline, t.ParamOr1()); break;
    case kw_embo: setChar(cfEmboss, t.ParamOr1()); break;
    case kw_impr: setChar(cfEngrave, t.ParamOr1()); break;
    case kw_striked: setChar(cfDoubleStrike, (t.HasParam && n != 0) ? 1 : 0); break;
    case kw_f: setChar(cfFont, FontOfNumber(n)); break;
    // \fs counts half points, so \fs24 is 12 points. A size outside 1 to 1000 points is ignored
    // and the earlier one stays.
    case kw_fs: if (n >= 2 && n <= 2000) setChar(cfFontSize, n); break;
    case kw_cf: setChar(cfTextColor, ColorOfIndex(n)); break;
    case kw_highlight: setChar(cfHighlight, ColorOfIndex(n)); break;
    case kw_ulc: setChar(cfUnderlineColor, ColorOfIndex(n)); break;
    case kw_charscalex: if (n >= 1 && n <= 600) setChar(cfCharScale, n); break;
    // \expnd counts quarter points, \expndtw twentieths of a point, the unit stored here: \expnd4
    // gives 20.
    case kw_expnd: setChar(cfCharSpacing, WrapMul(5, n)); break;
    case kw_expndtw: setChar(cfCharSpacing, n); break;
    case kw_up: setChar(cfVertOffset, n / 2); break;
    case kw_dn: setChar(cfVertOffset, -(n / 2)); break;
    case kw_kerning: setChar(cfKerning, n); break;
    case kw_lang: setChar(cfLanguage, NormalizeLanguageId(n)); break;
    case kw_cs: setChar(cfCharStyle, n); break;
    case kw_super: setChar(cfSuperSub, 1); break;
    case kw_sub: setChar(cfSuperSub, 2); break;
    case kw_nosupersub: setChar(cfSuperSub, 0); break;
    case kw_plain:
      // Covers the fields numbered below cfLanguage. Because of setChar, a field of the current
      // format that already has its default value adds no tag.
      for (int f = 0; f < cfLanguage; ++f) setChar(f, f == cfFont ? PlainFont() : ctx_.DefaultCharFormat[f]);
      // The language of \deflang (the default character format's).
      setChar(cfLanguage, doc.DefaultCharFmt.Language);
      break;

    // ---- paragraph
    case kw_pard:
      // Stops gathered so far belong to the format that is being reset. Widow control is set again
      // because \widowctrl applies to the whole document and must outlast \pard.
      ctx_.PendingTabs.Clear();
      pf = ctx_.DefaultParFormat;
      pf.WidowControl = WidowControl ? 1 : 0;
      break;
    case kw_fi: pf.FirstIndent = n; break;
    case kw_li: pf.LeftIndent = n; break;
    case kw_ri: pf.RightIndent = n; break;
    case kw_sb: pf.SpaceBefore = n; break;
    case kw_sa: pf.SpaceAfter = n; break;
    case kw_sbauto:
      // -20 marks automatic spacing, and \sbauto0 removes only that mark: \sb120\sbauto0 keeps
      // 120, \sbauto1\sbauto0 gives 0. \saauto works alike.
      if (n == 1) pf.SpaceBefore = -20; else if (pf.SpaceBefore == -20) pf.SpaceBefore = 0;
      break;
    case kw_saauto:
      if (n == 1) pf.SpaceAfter = -20; else if (pf.SpaceAfter == -20) pf.SpaceAfter = 0;
      break;
    case kw_sl:
      // \sl resets the rule, so \slmult has to follow its \sl to have an effect. 240 is single
      // spacing in twentieths of a point.
      pf.LineSpacing = (n == 0 || n == 1000) ? 240 : n;
      pf.LineRule = 0;
      break;
    case kw_slmult:
      pf.LineRule = (pf.LineSpacing != NotSet && pf.LineSpacing < 0) ? 0 : n;
      break;
    case kw_ql: pf.Alignment = 0; break;
    case kw_qc: pf.Alignment = 1; break;
    case kw_qr: pf.Alignment = 2; break;
    case kw_qj: pf.Alignment = 3; break;
    case kw_keep: pf.KeepIntact = 1; break;
    case kw_keepoff: pf.KeepIntact = 0; break;
    case kw_keepn: pf.KeepNext = 1; break;
    case kw_keepnoff: pf.KeepNext = 0; break;
    case kw_pagebb: pf.PageBreakBefore = 1; break;
    case kw_pagebboff: pf.PageBreakBefore = 0; break;
    case kw_widctlpar: pf.WidowControl = 1; break;
    case kw_nowidctlpar: pf.WidowControl = 0; break;
    // The field means the opposite of the word: \hyphpar0 sets it to 1.
    case kw_hyphpar: pf.NoHyphenate = (t.HasParam && n == 0) ? 1 : 0; break;
    case kw_outlinelevel: pf.OutlineLevel = (n >= 0 && n <= 9) ? n : 9; break;
    case kw_s:
      if ((Flags & rfInStyleSheet) != 0)
        pf.ParStyle = n;
      else
        pf.ParStyle = doc.Styles != nullptr ? FindStyleByNumber(*doc.Styles, n) : 0;
      break;
    case kw_ls:
      // In the style sheet the number is kept and resolved after loading. Elsewhere it names
      // the list of a list override; a number no override defined leaves the list as it is.
      if ((Flags & rfInStyleSheet) != 0) {
        pf.List = n;
      } else if (const std::int32_t list = FindRtfOverrideList(doc, n); list != 0) {  // lists
        pf.List = list;
      }
      break;
    case kw_ilvl: pf.ListLevel = std::clamp(n, 0, 8); break;

    // ---- tabs
    case kw_tqc: ctx_.TabKind = 1; break;
    case kw_tqr: ctx_.TabKind = 2; break;
    case kw_tqdec: ctx_.TabKind = 3; break;
    case kw_jclisttab: ctx_.TabKind = tkList; break;
    case kw_tldot: ctx_.TabLeader = 1; break;
    case kw_tlhyph: ctx_.TabLeader = 2; break;
    case kw_tlul: ctx_.TabLeader = 3; break;
    case kw_tx:
      // Kind and leader apply to one stop only: \tqr\tldot\tx9000\tx9500 gives kind 2 with leader
      // 1 at 9000 and kind 0 without a leader at 9500. A stop announced by \jclisttab is not added
      // to the table.
      if (ctx_.TabKind != tkList) ctx_.PendingTabs.AddTab(MakeTabStop(n, ctx_.TabKind, ctx_.TabLeader));
      ctx_.TabKind = ctx_.TabLeader = 0;
      break;
    case kw_tb: ctx_.PendingTabs.AddTab(MakeTabStop(n, 4, 0)); break;

    // ---- characters
    case kw_par: case kw_cell: case kw_row: case kw_sect:
      if (body) EndParagraph(code);
      break;
    case kw_line: insertChar(pcLineBreak); break;
    case kw_tab: insertChar(pcTab); break;
    case kw_emdash: insertChar(pcEmDash); break;
    case kw_endash: insertChar(pcEnDash); break;
    case kw_bullet: insertByte('\x95'); break;
    case kw_lquote: insertByte('\x91'); break;
    case kw_rquote: insertByte('\x92'); break;
    case kw_ldblquote: insertByte('\x93'); break;
    case kw_rdblquote: insertByte('\x94'); break;
    case kw_chftn: if (body) AppendSpecialChar(pcNoteNumber); break;
    case kw_page:
      if ((Flags & rfInFieldInstruction) == 0 && !Restricted) insertChar(pcPageBreak);
      break;
    case kw_column: if (!Restricted) insertChar(pcColumnBreak); break;
    // skipText_ is part of the group state, so the end of the enclosing group ends the skipping.
    case kw_deleted: skipText_ = true; break;

    // ---- sections
    case kw_sbknone: case kw_sbkpage: case kw_sbkeven: case kw_sbkodd:
      // The word comes in the section it describes, but the kind is stored in the section before,
      // whose break leads here. In the first section the word does nothing.
      if (doc.Sections.size() >= 2) {
        TSection& ended = *doc.Sections[doc.Sections.size() - 2];
        ended.Format.BreakKind = code == kw_sbknone ? sbContinuous
                                 : code == kw_sbkpage ? sbNewPage
                                 : code == kw_sbkeven ? sbEvenPage : sbOddPage;
      }
      break;
    case kw_sectd:
      // The first section is not reset, because the document's own page words were stored in it.
      // Later sections get defaults and then the page size and margins of the first. Note options,
      // facing pages and mirrored margins are saved across the reset.
      if (doc.Sections.size() >= 2 && (Flags & (rfAltNote | rfInHeaderFooter)) == 0) {
        const TSection& firstSection = *doc.Sections.front();
        const TNoteOptions footnotes = last->Footnotes;
        const TNoteOptions endnotes = last->Endnotes;
        const std::uint8_t facing = last->PageSetup.FacingPages;
        const std::uint8_t mirror = last->PageSetup.MirrorMargins;
        last->SetDefaults();
        last->Footnotes = footnotes;
        last->Endnotes = endnotes;
        last->PageSetup.FacingPages = facing;
        last->PageSetup.MirrorMargins = mirror;
        last->PageSetup.PageWidth = firstSection.PageSetup.PageWidth;
        last->PageSetup.PageHeight = firstSection.PageSetup.PageHeight;
        last->PageSetup.MarginLeft = firstSection.PageSetup.MarginLeft;
        last->PageSetup.MarginRight = firstSection.PageSetup.MarginRight;
        last->PageSetup.MarginTop = firstSection.PageSetup.MarginTop;
        last->PageSetup.MarginBottom = firstSection.PageSetup.MarginBottom;
        last->PageSetup.NoEndnotesHere = (WriterVersion >= 1 && WriterVersion <= 10601999) ? 0 : 1;
      }
      break;
    case kw_sectfullsaved: if (last != nullptr) last->CompleteSettings = 1; break;
    case kw_cols: if (last != nullptr && n >= 1 && n <= MaxColumns) last->Format.ColumnCount = n; break;
    case kw_colsx: if (last != nullptr) last->Format.ColumnSpacing = n; break;
    case kw_colno:
      // \cols has to come first: with two columns \colno3 is taken as 2.
      if (last != nullptr) CurrentColumn = std::clamp(n, 1, std::max(1, last->Format.ColumnCount));
      break;
    case kw_colw: case kw_colsr:
      // Meant for the column chosen by \colno; without one they are ignored.
      if (last != nullptr && CurrentColumn >= 1 && CurrentColumn <= MaxColumns) {
        // \colno counts from 1, the array from 0. A single width or gap is enough to end equal
        // columns.
        TColumnExtent& column = last->Format.Columns[static_cast<std::size_t>(CurrentColumn - 1)];
        if (code == kw_colw) column.Width = n; else column.SpaceAfter = n;
        last->Format.EqualColumns = 0;
      }
      break;
    case kw_linebetcol: if (last != nullptr) last->Format.LineBetweenColumns = t.ParamOr1() != 0 ? 1 : 0; break;
    case kw_titlepg: if (last != nullptr) last->PageSetup.TitlePage = 1; break;
    case kw_endnhere: if (last != nullptr) last->PageSetup.NoEndnotesHere = 0; break;
    // \pgnstarts5 and \pgnrestart give 5 in either order, since 1 is set only while the start is
    // negative.
    case kw_pgnrestart: if (last != nullptr && last->PageNumberStart < 0) last->PageNumberStart = 1; break;
    case kw_pgncont: if (last != nullptr) last->PageNumberStart = -1; break;
    case kw_pgnstarts: if (last != nullptr) last->PageNumberStart = std::max(n, 0); break;
    case kw_pgndec: if (last != nullptr) last->PageNumberFormat = 0; break;
    case kw_pgnlcltr: if (last != nullptr) last->PageNumberFormat = 1; break;
    case kw_pgnucltr: if (last != nullptr) last->PageNumberFormat = 2; break;
    case kw_pgnlcrm: if (last != nullptr) last->PageNumberFormat = 3; break;
    case kw_pgnucrm: if (last != nullptr) last->PageNumberFormat = 4; break;
    // The document's word and the section's word share a case; before the first \sect both reach
    // the first section, from which \sectd copies.
    case kw_paperw: case kw_pgwsxn: if (last != nullptr) last->PageSetup.PageWidth = n; break;
    case kw_paperh: case kw_pghsxn: if (last != nullptr) last->PageSetup.PageHeight = n; break;
    case kw_margl: case kw_marglsxn: if (last != nullptr) last->PageSetup.MarginLeft = n; break;
    case kw_margr: case kw_margrsxn: if (last != nullptr) last->PageSetup.MarginRight = n; break;
    case kw_margt: case kw_margtsxn: if (last != nullptr) last->PageSetup.MarginTop = n; break;
    case kw_margb: case kw_margbsxn: if (last != nullptr) last->PageSetup.MarginBottom = n; break;
    case kw_headery: if (last != nullptr) last->PageSetup.HeaderDistance = n; break;
    case kw_footery: if (last != nullptr) last->PageSetup.FooterDistance = n; break;
    case kw_landscape: case kw_lndscpsxn: if (last != nullptr) last->PageSetup.Landscape = 1; break;

    // ---- note options of the current section
    case kw_ftnbj: case kw_sftnbj: if (last != nullptr) last->Footnotes.Position = npBottomOfPage; break;
    case kw_ftntj: case kw_sftntj: if (last != nullptr) last->Footnotes.Position = npBeneathText; break;
    case kw_ftnnalc: case kw_ftnnar: case kw_ftnnauc: case kw_ftnnchi: case kw_ftnnrlc: case kw_ftnnruc:
      if (last != nullptr) last->Footnotes.NumberFormat = NoteFormatOf(code - kw_ftnnalc);
      break;
    case kw_sftnnalc: case kw_sftnnar: case kw_sftnnauc: case kw_sftnnchi: case kw_sftnnrlc: case kw_sftnnruc:
      if (last != nullptr) last->Footnotes.NumberFormat = NoteFormatOf(code - kw_sftnnalc);
      break;
    case kw_aftnnalc: case kw_aftnnar: case kw_aftnnauc: case kw_aftnnchi: case kw_aftnnrlc: case kw_aftnnruc:
      if (last != nullptr) last->Endnotes.NumberFormat = NoteFormatOf(code - kw_aftnnalc);
      break;
    case kw_saftnnalc: case kw_saftnnar: case kw_saftnnauc: case kw_saftnnchi: case kw_saftnnrlc:
    case kw_saftnnruc:
      if (last != nullptr) last->Endnotes.NumberFormat = NoteFormatOf(code - kw_saftnnalc);
      break;
    case kw_ftnstart: case kw_sftnstart:
      if (last != nullptr && n >= 1 && n <= 16383) last->Footnotes.StartAt = n;
      break;
    case kw_aftnstart: case kw_saftnstart:
      if (last != nullptr && n >= 1 && n <= 16383) last->Endnotes.StartAt = n;
      break;
    case kw_ftnrestart: case kw_sftnrestart: if (last != nullptr) last->Footnotes.Restart = nrEachSection; break;
    case kw_ftnrstcont: case kw_sftnrstcont: if (last != nullptr) last->Footnotes.Restart = nrContinuous; break;
    case kw_ftnrstpg: case kw_sftnrstpg: if (last != nullptr) last->Footnotes.Restart = nrEachPage; break;
    case kw_aenddoc: if (last != nullptr) last->Endnotes.Position = npEndOfDocument; break;
    case kw_aendnotes: if (last != nullptr) last->Endnotes.Position = npEndOfSection; break;
    case kw_aftnrestart: case kw_saftnrestart: if (last != nullptr) last->Endnotes.Restart = nrEachSection; break;
    case kw_aftnrstcont: case kw_saftnrstcont: if (last != nullptr) last->Endnotes.Restart = nrContinuous; break;
    case kw_ftnalt: Flags |= rfAltNote; break;

    // ---- document settings
    // \deflang is the language of the default character format, which the writer writes back
    // as \deflang; the document's own language (DefaultLanguage, 0 for none) travels as
    // \deflangcoding, written only when it is set. Taking \deflang as DefaultLanguage would
    // give every loaded file a language of its own and add \deflangcoding to its next save.
    case kw_deflang: {
      const std::int32_t language = NormalizeLanguageId(n);
      doc.DefaultCharFmt.Language = language;
      // In the body cf is CharFormat itself, and writing to it directly would leave the paragraph
      // without a tag for the new language.
      if (body) SetCharField(cfLanguage, language); else cf.Language = language;
      break;
    }
    case kw_deflangcoding:
      CodingLanguage = n;
      doc.DefaultLanguage = n;
      break;
    case kw_deftab: doc.DefaultTab = n < 1 ? 720 : n; break;
    case kw_widowctrl:
      WidowControl = true;
      if (ctx_.CurrentPar != nullptr) ctx_.CurrentPar->Format.WidowControl = 1;
      break;
    case kw_facingp: if (!doc.Sections.empty()) doc.Sections.front()->PageSetup.FacingPages = 1; break;
    case kw_margmirror: if (!doc.Sections.empty()) doc.Sections.front()->PageSetup.MirrorMargins = 1; break;
    case kw_hyphauto: doc.AutoHyphenate = t.ParamOr1() != 0 ? 1 : 0; break;
    case kw_hyphcaps: doc.HyphenateCaps = t.ParamOr1() != 0 ? 1 : 0; break;
    case kw_hyphconsec: doc.HyphenationLimit = std::max(n, 0); break;
    case kw_hyphhotz: doc.HyphenationZone = std::max(n, 0); break;
    case kw_viewscale: doc.Zoom = std::clamp(n, MinZoom, MaxZoom); break;
    case kw_viewzk: {
      static const std::uint8_t modes[4] = {zmNone, zmWholePage, zmPageWidth, zmTextWidth};
      if (n >= 0 && n <= 3) doc.ZoomMode = modes[n];
      break;
    }
    case kw_mac: Flags |= rfMacCharset; break;
    case kw_clippybank:
      if (ctx_.AllowSafeCopyWords()) doc.SetFlag(dsClippyBank, true);
      break;
    case kw_dskparnr: ctx_.CaretPar = n; break;
    case kw_dskcharnr: ctx_.CaretChar = n; break;
    default:
      break;  // accepted and ignored
  }
}

// ---------------------------------------------------------------------------------------------

bool ReadRtf(TDocLoadContext& context) {
  TDocInput& in = context.Input;
  if (context.Doc.Format == dfEncrypted) {
    // The RTF of an encrypted document follows the container's 42-byte header.
    std::size_t skip = 42;
    while (skip > 0) {
      // The buffer may hold less than the whole header: with 30 bytes unread those are passed
      // over, and after another fill the remaining 12. If nothing is unread after a fill, the loop
      // gives up.
      in.FillReadBuffer();
      const std::size_t take = std::min(skip, in.Unread());
      if (take == 0) break;
      in.Pos += take;
      skip -= take;
    }
  }
  // lists: their destinations, registered once whichever thread loads first
  static const bool listHandlers = (RegisterRtfListHandlers(), true);
  (void)listHandlers;
  TRtfReader reader(context);
  const bool read = reader.Run();
  // lists: style lists named by \ls numbers, and lists made by \pn
  ResolveRtfStyleLists(context);
  // Comes second because it resolves the list handles of the styles, which before the step above
  // may still be \ls numbers.
  ConvertOldNumbering(context);
  return read;
}
