// Plain text files: reading 8-bit and Unicode text into paragraphs, writing a range as text.
#include "docfiles/PlainText.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "docfiles/RtfReader.h"
#include "document/Lists.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Unicode.h"
#include "platform/CodePage.h"

namespace {

// Turns the bytes of a text into the document's paragraphs, and a range of the document back into
// text. The reader prepares the starting formats, judges the encoding and runs one loop, 8-bit or
// Unicode; both loops append to the current paragraph and close it at each line break. A
// paragraph's Content holds tags and text, its PlainText only the characters. The writer walks the
// range paragraph by paragraph and sends out UTF-16, the stored bytes, or UTF-8 made from each
// run's code page. Utf8SequenceLength serves both the decoder and the validator that tells UTF-8
// from 8-bit text.
constexpr std::uint8_t CR = 13;
constexpr std::uint8_t LF = 10;
constexpr WideChar Replacement = 0xFFFD;

// The bytes that may go into a text run as they are. Control codes, 0x96, 0x97 and 0xA0 are held
// back: ReadAnsi passes them to SpecialCharOfAnsi, and ByteOf refuses them as the result of a
// conversion.
bool IsPlainByte(std::uint8_t b) { return b >= 32 && b != 0x96 && b != 0x97 && b != 0xA0; }

// The bytes of a UTF-8 sequence that starts with b (0: b starts none), and the bounds of its
// second byte (excluding overlong forms, surrogates and values above U+10FFFF).
int Utf8SequenceLength(std::uint8_t b, std::uint8_t& low, std::uint8_t& high) {
  low = 0x80;
  high = 0xBF;
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) {
    // After E0 a second byte below A0 would be an overlong form (E0 80 80 spells U+0000), and
    // after ED one above 9F would be a surrogate (ED A0 80 spells U+D800).
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
    return 4;
  }
  return 0;
}

// Decodes one UTF-8 character of the count bytes; its code point (Replacement when broken) and
// the bytes it takes (at least 1 when count > 0).
std::size_t DecodeUtf8(const std::uint8_t* b, std::size_t count, std::uint32_t& cp) {
  std::uint8_t low = 0;
  std::uint8_t high = 0;
  const int length = Utf8SequenceLength(b[0], low, high);
  if (length == 1) {
    cp = b[0];
    return 1;
  }
  cp = Replacement;
  if (length == 0) return 1;
  // The mask keeps the value bits of the first byte: a length of 3 gives 0xFF >> 4 = 0x0F. For E2
  // 82 AC the value goes from 0x2 to 0x82 and then to 0x20AC.
  std::uint32_t value = b[0] & (0xFFu >> (length + 1));
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= count) return static_cast<std::size_t>(i);
    const std::uint8_t c = b[i];
    // A broken sequence takes only the bytes before the one that does not fit, so that byte is
    // decoded afresh. E2 82 41 gives one Replacement for two bytes, and 41 then comes out as the
    // letter A.
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return static_cast<std::size_t>(i);
    value = (value << 6) | (c & 0x3Fu);
  }
  cp = value;
  return static_cast<std::size_t>(length);
}

// Serves one load. Its steps share the position in_.Pos: a step that looks at the buffer moves Pos
// past what it used and leaves the rest for the next one.
class TPlainTextReader {
 public:
  explicit TPlainTextReader(TDocLoadContext& ctx) : ctx_(ctx), in_(ctx.Input) {}

  bool Run() {
    // The formats come first, because StartPar copies the prefix and the paragraph format that
    // this call leaves behind.
    PrepareFormatting();
    StartPar(ctx_.CurrentPar);
    in_.FillReadBuffer();
    const TTextEncoding encoding = Encoding();
    if (encoding == TTextEncoding::Ansi) {
      ReadAnsi();
    } else {
      rtf_ = std::make_unique<TRtfReader>(ctx_);
      rtf_->CharFormat = charFormat_;
      ReadUnicode(encoding);
    }
    return true;
  }

 private:
  TDocLoadContext& ctx_;
  TDocInput& in_;
  // Tags for the fields in which the text's character format differs from the load's default;
  // StartPar puts a copy at the front of each paragraph's Content.
  TMemory prefix_;
  TCharFormat charFormat_;
  TParFormat parFormat_;
  std::unique_ptr<TRtfReader> rtf_;
  bool bigEndian_ = false;
  char run_[4096];
  // The byte of each UTF-16 unit in the code page of the text's font: -2 not looked up yet,
  // -1 none (or a byte that stands for a special character).
  std::vector<std::int16_t> byteOf_;
  std::int32_t codePage_ = 0;

  // Gives the byte for one UTF-16 unit, or a negative value when the unit has to be stored as a
  // Unicode character. The code page is taken from charFormat_.Font at the first call and kept, so
  // the format must be settled before that.
  int ByteOf(WideChar c) {
    if (byteOf_.empty()) {
      byteOf_.assign(65536, -2);
      const TFontManager* fm = FontManager();
      const std::int32_t font = charFormat_.Font;
      codePage_ = fm != nullptr && font >= 0 && font < fm->FontCount() ? CharsetToCodePage(fm->Font(font).Charset)
                                                                       : DefaultCodePage;
    }
    std::int16_t& cached = byteOf_[c];
    if (cached == -2) {
      cached = -1;
      AnsiString bytes;
      bool usedDefault = false;
      // The conversion counts only if it needs no default character and gives one plain byte. In
      // code page 1252, U+00E9 gives E9 and is kept, while U+2013 gives 96, which IsPlainByte
      // refuses, so the answer stays -1. ReadUnicode deals with units below 0x80 before it asks.
      if (c >= 0x80 && codePage_ != 0 && !platform::IsMultiByteCodePage(codePage_) &&
          platform::WideToMultiByte(codePage_, std::u16string_view(&c, 1), bytes, &usedDefault) && !usedDefault &&
          bytes.size() == 1 && IsPlainByte(static_cast<std::uint8_t>(bytes[0])))
        cached = static_cast<std::uint8_t>(bytes[0]);
    }
    return cached;
  }

  void PrepareFormatting() {
    charFormat_ = ctx_.DefaultCharFormat;
    parFormat_ = ctx_.DefaultParFormat;
    TDoc* templ = ctx_.TemplateDoc;
    // Without a template that has paragraphs, the load's default formats stand and prefix_ stays
    // empty.
    if (templ == nullptr || templ->ParCount() == 0) return;
    TCharFormat format;
    templ->GetCharFormatAt(TDocPosition{templ->StoryStart(stMain), 0, 0, 0}, format);
    if (TFontManager* fm = FontManager(); fm != nullptr && format.Font >= 0 && format.Font < fm->FontCount()) {
      const std::int32_t font = fm->FindFontOfCharset(fm->FaceIdOf(format.Font), DefaultCharset);
      if (font >= 0) format.Font = font;
    }
    // The template's coding language is the text's language and the document's; without one
    // the language is not tagged.
    const std::int32_t coding = templ->DefaultLanguage;
    if (coding != 0) {
      format.Language = coding;
      ctx_.Doc.DefaultLanguage = coding;
    } else {
      format.Language = ctx_.DefaultCharFormat.Language;
    }
    for (int f = 0; f < CharFormatFieldCount; ++f)
      if (format[f] != ctx_.DefaultCharFormat[f]) AppendTag(prefix_, static_cast<std::uint8_t>(f), format[f]);
    charFormat_ = format;
    parFormat_ = templ->Par(templ->StoryStart(stMain))->Format;
  }

  void StartPar(TPar* par) {
    par->Content.SetSize(0);
    par->Content.AppendBlock(prefix_.Data(), prefix_.Size());
    par->PlainText.SetSize(0);
    par->Format = parFormat_;
  }

  void EndPar() {
    TPar* ending = ctx_.CurrentPar;
    // The end character must go into the old paragraph before CurrentPar moves on. Each break
    // opens a new paragraph, so a text that ends in CR LF leaves a last one without text. Its
    // Content starts from the prefix again, and the RTF reader's format is set back to match.
    AppendTag(ending->Content, tcSpecialChar, pcParEnd);
    ending->PlainText.AppendByte(pcParEnd);
    TPar* par = ctx_.Doc.AppendNewPar(stMain);
    StartPar(par);
    ctx_.CurrentPar = par;
    if (rtf_ != nullptr) rtf_->CharFormat = charFormat_;
  }

  void AppendBytes(const void* bytes, std::int32_t count) {
    TPar* par = ctx_.CurrentPar;
    par->Content.AppendBlock(bytes, count);
    par->PlainText.AppendBlock(bytes, count);
  }

  void AppendSpecial(std::uint8_t code) {
    TPar* par = ctx_.CurrentPar;
    AppendTag(par->Content, tcSpecialChar, code);
    par->PlainText.AppendByte(code);
  }

  // The encoding of the input; the position passes a byte-order mark.
  TTextEncoding Encoding() {
    const std::uint8_t* b = in_.Buffer + in_.Pos;
    const std::size_t n = in_.Unread();
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
      in_.Pos += 3;
      return TTextEncoding::Utf8Bom;
    }
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
      bigEndian_ = b[0] == 0xFE;
      in_.Pos += 2;
      return bigEndian_ ? TTextEncoding::Utf16Be : TTextEncoding::Utf16Le;
    }
    if (in_.IsMemory()) return DetectTextEncoding(b, n);
    // A file is judged whole: one pass over it, then back to its start.
    TUtf8Validator validator;
    for (;;) {
      in_.FillReadBuffer();
      if (in_.Unread() == 0) break;
      validator.Feed(in_.Buffer + in_.Pos, in_.Unread());
      in_.Pos = in_.Limit;
      if (!validator.Valid()) break;
    }
    // Finish makes a sequence cut off by the end of the file count as broken. Rewind then undoes
    // the scan; no mark was found on this path, so there is none to pass again. Pure ASCII is
    // valid but has no multi-byte sequence, and so is read as 8-bit text.
    validator.Finish();
    in_.Rewind();
    in_.FillReadBuffer();
    return validator.Valid() && validator.MultiByte() ? TTextEncoding::Utf8 : TTextEncoding::Ansi;
  }

  void ReadAnsi() {
    for (;;) {
      in_.FillReadBuffer();
      const std::size_t unread = in_.Unread();
      if (unread == 0) return;
      const std::uint8_t* b = in_.Buffer + in_.Pos;
      const std::uint8_t c = b[0];
      if (c == CR || c == LF) {
        ++in_.Pos;
        // The buffer may end between CR and LF. Filling it here lets the LF be seen, so that the
        // pair stays one break.
        in_.FillReadBuffer();
        if (c == CR && in_.Unread() > 0 && in_.Buffer[in_.Pos] == LF) ++in_.Pos;
        EndPar();
      } else if (IsPlainByte(c)) {
        std::size_t run = 1;
        while (run < unread && IsPlainByte(b[run])) ++run;
        AppendBytes(b, static_cast<std::int32_t>(run));
        in_.Pos += run;
      } else {
        if (const std::uint8_t special = SpecialCharOfAnsi(c)) AppendSpecial(special);
        ++in_.Pos;
      }
    }
  }

  // The next UTF-16 unit at the position and the bytes it takes; 0 bytes at the end. Code
  // points above U+FFFF come as their high surrogate with 4 bytes taken (pending_ keeps the
  // low one).
  std::size_t PeekUnit(TTextEncoding encoding, WideChar& unit, WideChar& low) {
    low = 0;
    const std::size_t n = in_.Unread();
    const std::uint8_t* b = in_.Buffer + in_.Pos;
    if (encoding == TTextEncoding::Utf8 || encoding == TTextEncoding::Utf8Bom) {
      if (n == 0) return 0;
      std::uint32_t cp = 0;
      const std::size_t used = DecodeUtf8(b, n, cp);
      if (cp > 0xFFFF) {
        // For U+1F600 the rest is 0xF600: its upper bits, 0x3D, give D83D, and its lower ten,
        // 0x200, give DE00.
        cp -= 0x10000;
        unit = static_cast<WideChar>(0xD800 + (cp >> 10));
        low = static_cast<WideChar>(0xDC00 + (cp & 0x3FF));
      } else {
        unit = static_cast<WideChar>(cp);
      }
      return used;
    }
    if (n < 2) {
      if (n == 1) {  // an odd byte at the end
        unit = Replacement;
        return 1;
      }
      return 0;
    }
    auto read16 = [this](const std::uint8_t* p) {
      return static_cast<WideChar>(bigEndian_ ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
    };
    unit = read16(b);
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      unit = Replacement;  // a low surrogate without its high one
      return 2;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const WideChar next = n >= 4 ? read16(b + 2) : 0;
      if (next >= 0xDC00 && next <= 0xDFFF) {
        low = next;
        return 4;
      }
      // Only the two bytes of the lone high surrogate are taken, so the unit after it is still
      // read on its own.
      unit = Replacement;
      return 2;
    }
    return 2;
  }

  void ReadUnicode(TTextEncoding encoding) {
    const bool utf8 = encoding == TTextEncoding::Utf8 || encoding == TTextEncoding::Utf8Bom;
    char ascii[256];
    for (;;) {
      in_.FillReadBuffer();
      // Runs of UTF-8 whose characters are single bytes of the font's code page go in at once.
      if (utf8) {
        const std::uint8_t* b = in_.Buffer + in_.Pos;
        const std::size_t unread = in_.Unread();
        std::size_t i = 0;
        std::size_t n = 0;
        // i counts bytes of input and n bytes of output. Inside a longer text, 61 C3 A9 in code
        // page 1252 moves i by 3 and n by 2, so Pos advances by i while the paragraph grows by n.
        while (i < unread && n < sizeof run_) {
          const std::uint8_t c = b[i];
          if (c >= 32 && c < 0x80) {
            run_[n++] = static_cast<char>(c);
            ++i;
            continue;
          }
          // Control characters, and sequences that may be cut by the buffer's end, go the
          // slow way.
          if (c < 0x80 || unread - i < 4) break;
          std::uint32_t cp = 0;
          const std::size_t used = DecodeUtf8(b + i, unread - i, cp);
          // Replacement ends the run whether it came from a broken sequence or stood in the text.
          // If nothing was gathered, control falls to the single-unit path below, which takes at
          // least one byte or returns, so the loop cannot stand still.
          if (cp > 0xFFFF || cp == Replacement) break;
          const int byte = ByteOf(static_cast<WideChar>(cp));
          if (byte < 0) break;
          run_[n++] = static_cast<char>(byte);
          i += used;
        }
        if (n > 0) {
          AppendBytes(run_, static_cast<std::int32_t>(n));
          in_.Pos += i;
          continue;
        }
      }
      WideChar unit = 0;
      WideChar low = 0;
      const std::size_t used = PeekUnit(encoding, unit, low);
      if (used == 0) return;
      in_.Pos += used;
      if (unit == CR || unit == LF) {
        in_.FillReadBuffer();
        WideChar next = 0;
        WideChar nextLow = 0;
        const std::size_t nextUsed = PeekUnit(encoding, next, nextLow);
        if (unit == CR && nextUsed > 0 && next == LF) in_.Pos += nextUsed;
        EndPar();
      } else if (unit < 32) {
        if (const std::uint8_t special = SpecialCharOfAnsi(static_cast<std::uint8_t>(unit))) AppendSpecial(special);
      } else if (unit < 0x80) {
        // Gather the ASCII units that follow (UTF-16).
        int count = 0;
        // Only UTF-16 gets here, since the run loop above takes the UTF-8 characters from 32 to
        // 127. The unit that ends the gathering is only peeked at and stays for the next round.
        ascii[count++] = static_cast<char>(unit);
        for (;;) {
          if (count == static_cast<int>(sizeof ascii)) break;
          in_.FillReadBuffer();
          WideChar more = 0;
          WideChar moreLow = 0;
          const std::size_t moreUsed = PeekUnit(encoding, more, moreLow);
          if (moreUsed == 0 || more < 32 || more >= 0x80) break;
          in_.Pos += moreUsed;
          ascii[count++] = static_cast<char>(more);
        }
        AppendBytes(ascii, count);
      } else if (unit == 0xFEFF && low == 0) {
        // a zero-width no-break space (a mark repeated inside the text) carries nothing
      } else if (const int byte = low == 0 ? ByteOf(unit) : -1; byte >= 0) {
        const char b = static_cast<char>(byte);
        AppendBytes(&b, 1);
      } else {
        rtf_->AppendUnicode(unit);
        if (low != 0) rtf_->AppendUnicode(low);
      }
    }
  }
};

// ---------------------------------------------------------------------------------------------
// Writing

class TPlainTextWriter {
 public:
  explicit TPlainTextWriter(TSaveContext& ctx)
      : ctx_(ctx),
        doc_(ctx.Doc),
        utf16_((ctx.Options.Flags & sfUtf16) != 0),
        singleLine_((ctx.Options.Flags & sfSingleLine) != 0) {}

  void Run() {
    ctx_.ProgressPosition = 0;
    TDocRange range = ctx_.Options.Range;
    const TPar* endPar = doc_.Par(range.End.Par);
    const TPar* startPar = doc_.Par(range.Start.Par);
    if (startPar == nullptr || endPar == nullptr || range.End.Par < range.Start.Par) return;
    // A file does not get the last character of a range that runs to the end of its last
    // paragraph: "abc" with its mark has End.Offset 4 and is written up to 3, without a closing
    // line break. finalMarkDropped_ tells ListNumberText that this paragraph still counts as
    // whole.
    if (ctx_.ToFile() && range.End.Offset == endPar->CharCount() && range.End.Offset > 0) {
      --range.End.Offset;
      finalMarkDropped_ = true;
    }
    endPar_ = range.End.Par;
    if (ctx_.ToFile() && utf16_) {
      ctx_.WriteOutputByte(0xFF);
      ctx_.WriteOutputByte(0xFE);
    }
    if (range.Start.Par == range.End.Par) {
      WriteParagraphText(range.Start.Par, range.Start.Offset, range.End.Offset);
    } else {
      WriteParagraphText(range.Start.Par, range.Start.Offset, startPar->CharCount());
      ++ctx_.ProgressPosition;
      ctx_.ReportSavingProgress();
      for (std::int32_t p = range.Start.Par + 1; p < range.End.Par; ++p) {
        WriteParagraphText(p, 0, doc_.Par(p)->CharCount());
        ++ctx_.ProgressPosition;
        ctx_.ReportSavingProgress();
      }
      WriteParagraphText(range.End.Par, 0, range.End.Offset);
    }
    if (ctx_.ToFile()) ctx_.FlushOutput();
  }

 private:
  TSaveContext& ctx_;
  TDoc& doc_;
  bool utf16_;
  bool singleLine_;
  bool finalMarkDropped_ = false;
  std::int32_t endPar_ = 0;
  WideString wide_;  // one paragraph's text for UTF-8 and UTF-16 output
  AnsiString bytes_;

  // The list number written in front of a whole paragraph saved to a file, with its space.
  bool ListNumberText(const TPar& par, std::int32_t p, std::int32_t start, std::int32_t end, WideString& out) {
    out.clear();
    if (!ctx_.ToFile() || start != 0) return false;
    if (end != par.CharCount() && !(finalMarkDropped_ && p == endPar_)) return false;
    if (par.Format.List == 0 || par.Format.List == NotSet || par.ListLabel == nullptr) return false;
    const TListLevel* level = ResolveListLevel(doc_, par.Format.List, par.Format.ListLevel);
    // A bullet is written as "* ". A number loses its own trailing spaces and gets exactly one
    // back, so "1.  " becomes "1. ".
    if (level != nullptr && IsBulletNumberFormat(level->NumberFormat)) {
      out = u"*";
    } else {
      par.GetListNumberText(out);
      while (!out.empty() && out.back() == u' ') out.pop_back();
    }
    out += u' ';
    return true;
  }

  void WriteWide(const WideString& text) {
    if (utf16_) {
      for (const WideChar c : text) ctx_.WriteOutputWord(c);
      return;
    }
    AnsiString utf8;
    WideToUtf8(text, utf8);
    ctx_.WriteOutputBlock(utf8.data(), static_cast<std::int32_t>(utf8.size()));
  }

  void WriteParagraphText(std::int32_t p, std::int32_t start, std::int32_t end) {
    TPar* par = doc_.Par(p);
    if (par == nullptr) return;
    // start is clamped first because it is the lower bound for end. An inverted range becomes
    // empty this way: with 10 characters, start 7 and end 3 give 7 and 7.
    start = std::clamp(start, 0, par->CharCount());
    end = std::clamp(end, start, par->CharCount());
    WideString number;
    const bool hasNumber = ListNumberText(*par, p, start, end, number);
    if (utf16_) {
      if (hasNumber) WriteWide(number);
      TDocSpan span;
      span.Start.Par = p;
      span.Start.Offset = start;
      span.Length = end - start;
      wide_.clear();
      doc_.GetSpanWideText(span, false, wide_);
      WriteWide(wide_);
      return;
    }
    if (ctx_.ToMemory()) {
      WriteBytes(*par, start, end);
      return;
    }
    wide_ = hasNumber ? number : WideString();
    AppendUnicodeText(*par, start, end, wide_);
    WriteWide(wide_);
  }

  // The 8-bit table: what a code below 32 becomes (nullptr: nothing).
  const char* ControlText(std::uint8_t code) const {
    switch (code) {
      case 2: case 3: case 4: case 5: case 6: case 7: return singleLine_ ? " " : "\r\n";
      case 8: return singleLine_ ? " " : "\f";
      case 9: return singleLine_ ? " " : "\t";
      case 10: case 11: case 12: case 19: case 20: case 21: return " ";
      case 13: return "-";
      // \x97 and \x96 are the em and en dash of code page 1252 and suit byte output only.
      // AppendUnicodeText takes the dashes before it asks this table, because widened they would
      // be U+0097 and U+0096.
      case 14: return singleLine_ ? "-" : "\x97";
      case 15: return singleLine_ ? "-" : "\x96";
      case 16: return singleLine_ ? "-" : nullptr;
      case 18: return "?";
      default: return nullptr;
    }
  }

  // Memory output: the stored bytes, codes by the table.
  void WriteBytes(const TPar& par, std::int32_t start, std::int32_t end) {
    const std::uint8_t* plain = par.PlainText.Data();
    std::int32_t i = start;
    while (i < end) {
      std::int32_t run = i;
      while (run < end && plain[run] >= 32) ++run;
      if (run > i) {
        ctx_.WriteOutputBlock(plain + i, run - i);
        i = run;
        continue;
      }
      if (const char* text = ControlText(plain[i])) ctx_.WriteOutputBlock(text, static_cast<std::int32_t>(std::strlen(text)));
      ++i;
    }
  }

  // File output in 8-bit mode: the same table, each run in its font's code page made UTF-16,
  // the dashes as themselves, UTF-16 characters as themselves.
  void AppendUnicodeText(const TPar& par, std::int32_t start, std::int32_t end, WideString& out) {
    TCharFormat format;
    // The walk begins at the paragraph's start even when the range begins later, since a run's
    // font depends on the attribute tags before it. index counts characters: a text run adds its
    // length, a character tag one, other tags nothing.
    par.GetStartCharFormat(format);
    std::int32_t index = 0;
    WideString converted;
    for (TContentCursor c(par.Content); !c.AtEnd() && index < end; c.Next()) {
      if (c.IsAttributeTag()) {
        c.ApplyTo(format);
        continue;
      }
      if (c.IsText()) {
        const std::int32_t length = c.RunLength();
        // With start 3 and end 8, a run of 5 at index 0 gives from 3 and to 5; a longer run after
        // it, at index 5, gives from 0 and to 3.
        const std::int32_t from = std::max(start - index, 0);
        const std::int32_t to = std::min(end - index, length);
        if (to > from) {
          bytes_.assign(reinterpret_cast<const char*>(c.RunData()) + from, static_cast<std::size_t>(to - from));
          AnsiToWideInCodePage(bytes_, GetFontCodePage(format.Font), converted);
          out += converted;
        }
        index += length;
        continue;
      }
      if (!c.IsCharacterTag()) continue;
      if (index >= start) {
        const std::uint8_t code = c.PlainCode();
        if (code == pcWideChar) {
          out += static_cast<WideChar>(WideUnitOf(c.Code(), c.Value()));
        } else if (code == pcEmDash && !singleLine_) {
          out += u'\u2014';
        } else if (code == pcEnDash && !singleLine_) {
          out += u'\u2013';
        } else if (const char* text = code < 32 ? ControlText(code) : nullptr) {
          for (const char* t = text; *t != 0; ++t) out += static_cast<WideChar>(static_cast<std::uint8_t>(*t));
        }
      }
      ++index;
    }
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------

void TUtf8Validator::Feed(const std::uint8_t* bytes, std::size_t count) {
  // pending_ and the two limits last between calls, so a sequence may be split over pieces: E2 at
  // the end of one leaves pending_ at 2, and 82 AC at the start of the next bring it to 0.
  for (std::size_t i = 0; i < count && valid_; ++i) {
    // Eight ASCII bytes at a time between sequences.
    while (pending_ == 0 && i + 8 <= count) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      // The mask tests the top bit of all eight bytes, which works in either byte order. The skip
      // needs pending_ to be 0, or ASCII inside an unfinished sequence would go unnoticed.
      if ((word & 0x8080808080808080ull) != 0) break;
      i += 8;
    }
    if (i >= count) break;
    const std::uint8_t b = bytes[i];
    if (pending_ > 0) {
      if (b < lowLimit_ || b > highLimit_) {
        valid_ = false;
        return;
      }
      lowLimit_ = 0x80;
      highLimit_ = 0xBF;
      --pending_;
      continue;
    }
    if (b < 0x80) continue;
    const int length = Utf8SequenceLength(b, lowLimit_, highLimit_);
    if (length == 0) {
      valid_ = false;
      return;
    }
    pending_ = length - 1;
    multiByte_ = true;
  }
}

// The bytes 63 61 66 E9 end in an open sequence, so Finish makes them invalid and the answer is
// Ansi; 63 61 66 C3 A9 give Utf8. An empty text is Ansi too, and UTF-16 is known only by its mark.
TTextEncoding DetectTextEncoding(const std::uint8_t* bytes, std::size_t count) {
  if (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return TTextEncoding::Utf8Bom;
  if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return TTextEncoding::Utf16Le;
  if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return TTextEncoding::Utf16Be;
  TUtf8Validator validator;
  validator.Feed(bytes, count);
  validator.Finish();
  return validator.Valid() && validator.MultiByte() ? TTextEncoding::Utf8 : TTextEncoding::Ansi;
}

bool ReadPlainText(TDocLoadContext& context) {
  TPlainTextReader reader(context);
  return reader.Run();
}

int WritePlainText(TSaveContext& ctx) {
  try {
    TPlainTextWriter writer(ctx);
    // An exception thrown while writing, whatever its type, ends here as srNotSaved and does not
    // reach the caller.
    writer.Run();
    return srSaved;
  } catch (...) {
    return srNotSaved;
  }
}
