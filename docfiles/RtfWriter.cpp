/*
 * Writes a document, or a range of it, as RTF to the output held by the save context. Write puts
 * out the tables first, because the body refers to fonts, colours, styles and lists by number, and
 * then walks the paragraphs. WriteParagraphObject turns a paragraph's content tags into control
 * words and text, and calls the writers for fields, notes, sections, pictures and objects where
 * they occur. CurrentChar and CurrentPar mirror the formatting a reader has at that point, so just
 * the differences are written. Code that opens a group which changes formatting must put these
 * back when it closes the group. KeywordPending records that the last thing written was a control
 * word, so that plain text gets a blank before it.
 */
#include "docfiles/RtfWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "docfiles/RTF.h"
#include "docfiles/RtfLists.h"  // lists: the levels of the list tables
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "foundation/Unicode.h"
#include "foundation/ZStream.h"
#include "platform/CodePage.h"

namespace {

constexpr const char* GeneratorText = "Quorvell Word Processor 1.6.5.10;";

// The order of the names is that of the format numbers. A number outside 0 to 6 gives an empty
// text, for which WriteDestination writes no group.
const char* FormatShortName(std::int32_t format) {
  static const char* names[] = {"RTF", "DOC", "DOCX", "ODT", "COD", "WRI", "TXT"};
  return format >= 0 && format <= 6 ? names[format] : "";
}

// The caller passes the six words of one family (document or section, footnotes or endnotes), so
// the mapping from format numbers stands in one place. A number without a word gives kw_none, and
// the callers then write nothing.
int FootnoteNumberingWord(std::int32_t format, int ar, int ruc, int rlc, int auc, int alc, int chi) {
  switch (format) {
    case 0: return ar;
    case 1: return ruc;
    case 2: return rlc;
    case 3: return auc;
    case 4: return alc;
    case 9: return chi;
    default: return kw_none;
  }
}

// Days since 1970-01-01 to a civil date.
void CivilFromDays(long long z, int& y, int& m, int& d) {
  // Moves day 0 to 1 March of year 0, so that a leap day is the last day of its year. For
  // 1970-01-01 z becomes 719468, era 4, yoe 369 and doy 306; mp is then 10, which gives month 1,
  // day 1, and the year 1969 is raised to 1970 because January belongs to the next civil year.
  z += 719468;
  // Division truncates towards zero, so a negative z is lowered first to get the floor. Otherwise
  // doe would become negative for dates before year 0.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2 ? 1 : 0));
}

// The code page of a font-table entry's text; 0 for none known.
std::int32_t CodePageOfFontIndex(std::int32_t font) {
  const TFontManager* fm = FontManager();
  if (fm == nullptr || font < 0 || font >= fm->FontCount()) return 0;
  return CharsetToCodePage(fm->Font(font).Charset);
}

// Whether the bytes start a two-byte character of a double-byte code page.
bool StartsDoubleByteChar(std::int32_t codePage, const std::uint8_t* bytes, std::int32_t count) {
  // A lead byte that is the last of its run has no partner, so it is treated as a single byte.
  return count >= 2 && bytes[0] >= 0x80 && platform::IsDbcsLeadByte(codePage, bytes[0]);
}

bool SuperCompactOption() {
  // Without an options object the default of the settings structure decides, while the caret
  // option below counts as off.
  const TOptions* o = Options();
  return o != nullptr ? o->LoadSave.SuperCmpctSave : TLoadSaveOptions{}.SuperCmpctSave;
}

bool SaveCaretOption() {
  const TOptions* o = Options();
  return o != nullptr && o->LoadSave.SaveCaretPos;
}

}  // namespace

int WriteRtf(TSaveContext& ctx) {
  try {
    TRtfWriter writer(ctx);
    writer.Write();
    return srSaved;
  } catch (...) {
    // Whatever is thrown ends here, the EAbort of a refused encrypted header included, so callers
    // see just the result code. Output that has already left the buffer is not taken back.
    return srNotSaved;
  }
}

TRtfWriter::TRtfWriter(TSaveContext& ctx) : ctx_(ctx), doc_(ctx.Doc) {
  CurrentChar = DefaultCharFormat;
  CurrentPar = DefaultParFormat;
}

// ---------------------------------------------------------------------------------------------
// Words and text

void TRtfWriter::WriteKeyword(int index) {
  const TTagStrs& t = TagStrs();
  OutByte('\\');
  Out(t.Name(index), t.NameLength(index));
  // A blank is owed from here on. Without it, \b followed by the text "old" would be read as the
  // word \bold. The flag is left for the next writer to settle, because a following backslash,
  // brace or escape ends the word by itself and needs no blank.
  KeywordPending = true;
}

void TRtfWriter::WriteToggleKeyword(int index, bool on) {
  WriteKeyword(index);
  if (!on) OutByte('0');
}

void TRtfWriter::WriteKeywordNumber(int index, std::int64_t n) {
  WriteKeyword(index);
  // A 64-bit number takes at most 20 characters with its sign, so the conversion cannot run out of
  // room.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, n);
  Out(buf, static_cast<std::int32_t>(r.ptr - buf));
}

// The text goes out as it stands, without escaping, so it may hold RTF syntax. It must begin with
// a character that ends a control word, because no blank is put before it. An empty text leaves
// KeywordPending as it was.
void TRtfWriter::WriteRtfString(const char* text) {
  const auto n = static_cast<std::int32_t>(std::strlen(text));
  if (n == 0) return;
  Out(text, n);
  KeywordPending = false;
}

void TRtfWriter::WriteRtfString(const AnsiString& text) {
  if (text.empty()) return;
  Out(text.data(), static_cast<std::int32_t>(text.size()));
  KeywordPending = false;
}

void TRtfWriter::WriteDoubleByteChar(const std::uint8_t* bytes) {
  if (SuppressText) return;
  char escape[8];
  WriteHexEscapes(bytes, escape, 2);
  Out(escape, 8);
}

// Escapes text for use inside a group. It puts no blank before the text, so callers that have just
// written a control word write one first. A code page of 0 means that the bytes are taken one by
// one.
void TRtfWriter::WriteRtfText(const std::uint8_t* bytes, std::int32_t count, std::int32_t codePage) {
  const bool doubleByte = codePage != 0 && platform::IsMultiByteCodePage(codePage);
  std::int32_t i = 0;
  while (i < count) {
    const std::uint8_t cls = RtfCharClass[bytes[i]];
    // This test comes before the class of the byte, and both bytes are consumed together. The
    // second byte of such a character may have the value of a backslash or brace and must not be
    // handled as one.
    if (doubleByte && StartsDoubleByteChar(codePage, bytes + i, count - i)) {
      WriteDoubleByteChar(bytes + i);
      i += 2;
    } else if (cls == rccPlain) {
      const int n = CountRtfPlainChars(bytes + i, count - i);
      Out(bytes + i, n);
      i += n;
    } else if (cls == rccSyntax) {
      OutByte('\\');
      OutByte(bytes[i]);
      ++i;
    } else {
      i += WriteHighBytes(bytes + i, count - i);
    }
  }
  if (count > 0) KeywordPending = false;
}

void TRtfWriter::WriteRtfWideText(const WideString& text) {
  for (char16_t u : text) {
    if (u < 128) {
      if (u == '\\' || u == '{' || u == '}') OutByte('\\');
      OutByte(static_cast<std::uint8_t>(u));
    } else {
      WriteKeywordNumber(kw_u, static_cast<std::uint16_t>(u));
      OutByte('?');
    }
  }
  if (!text.empty()) KeywordPending = false;
}

std::int32_t TRtfWriter::WriteHighBytes(const std::uint8_t* bytes, std::int32_t count) {
  if (count <= 0) return 0;
  // The result is the number of bytes used up, and callers advance by it. The minimum of 1 keeps
  // their loops moving when the count function finds nothing. Suppressed text is used up in the
  // same way without being written.
  const std::int32_t n = std::max(1, CountRtfHighChars(bytes, count));
  if (SuppressText) return n;
  if (CompactMarks) {
    Out(bytes, n);
    return n;
  }
  // Each byte becomes four characters, so 64 bytes fill the array. A run of 100 bytes goes out as
  // 64 and then 36.
  char escape[4 * 64];
  for (std::int32_t done = 0; done < n;) {
    const std::int32_t chunk = std::min<std::int32_t>(64, n - done);
    WriteHexEscapes(bytes + done, escape, chunk);
    Out(escape, 4 * chunk);
    done += chunk;
  }
  return n;
}

void TRtfWriter::WriteHexBlock(const std::uint8_t* bytes, std::int32_t count) {
  if (count <= 0) return;
  KeywordPending = false;
  if (ctx_.ToMemory()) {
    char hex[2 * 1024];
    for (std::int32_t done = 0; done < count;) {
      const std::int32_t chunk = std::min<std::int32_t>(1024, count - done);
      BytesToHex(bytes + done, hex, chunk);
      Out(hex, 2 * chunk);
      done += chunk;
    }
    return;
  }
  while (count > 0) {
    // For a file the digits are built directly in the output buffer, bypassing Out, so BufferFill
    // has to be advanced by hand. A byte needs two digits, hence half the room. When less than one
    // pair fits, the buffer is flushed and the room measured again.
    std::int32_t room = ctx_.BufferRoom() / 2;
    if (room == 0) {
      ctx_.FlushOutput();
      room = ctx_.BufferRoom() / 2;
    }
    const std::int32_t n = std::min(room, count);
    BytesToHex(bytes, reinterpret_cast<char*>(ctx_.BufferAt()), n);
    ctx_.BufferFill += 2 * n;
    bytes += n;
    count -= n;
  }
}

// Writes {\*\word text}; the \* lets readers that do not know the word skip the group. An empty
// text leaves no trace in the output.
void TRtfWriter::WriteDestination(int index, const AnsiString& text) {
  if (text.empty()) return;
  WriteRtfString("{\\*");
  WriteKeyword(index);
  WriteRtfString(" ");
  WriteRtfText(text);
  WriteRtfString("}");
}

void TRtfWriter::WriteTextProperty(int index, const WideString& text) {
  const AnsiString ansi = WideToAnsi(text);
  if (ansi.empty()) return;
  const bool wide = std::any_of(text.begin(), text.end(), [](char16_t u) { return u > 127; });
  WriteRtfString("{");
  if (wide) {
    WriteKeyword(kw_upr);
    WriteRtfString("{");
  }
  WriteKeyword(index);
  WriteRtfString(" ");
  WriteRtfText(ansi);
  WriteRtfString("}");
  if (wide) {
    WriteRtfString("{\\*");
    WriteKeyword(kw_ud);
    WriteRtfString("{");
    WriteKeyword(index);
    WriteRtfString(" ");
    WriteRtfWideText(text);
    WriteRtfString("}}}");
  }
}

// ---------------------------------------------------------------------------------------------
// Formatting words

void TRtfWriter::WriteCharAttribute(int field, std::int32_t v) {
  // Writes the word for one field and leaves CurrentChar alone, so callers that go on in the same
  // group have to record the value themselves. Fields without a case write nothing.
  switch (field) {
    case cfFont: WriteKeywordNumber(kw_f, v); break;
    case cfFontSize: WriteKeywordNumber(kw_fs, v); break;
    case cfBold: WriteToggleKeyword(kw_b, v != 0); break;
    case cfItalic: WriteToggleKeyword(kw_i, v != 0); break;
    case cfStrike: WriteToggleKeyword(kw_strike, v != 0); break;
    case cfDoubleStrike: WriteKeywordNumber(kw_striked, v); break;
    case cfUnderline: {
      int word;
      switch (v) {
        case 0: word = kw_ulnone; break;
        case 1: word = kw_ul; break;
        case 2: word = kw_ulw; break;
        case 3: word = kw_uldb; break;
        case 4: word = kw_uld; break;
        case 6: word = kw_ulth; break;
        case 7: word = kw_uldash; break;
        case 9: word = kw_uldashd; break;
        case 10: word = kw_uldashdd; break;
        case 11: word = kw_ulwave; break;
        case 20: word = kw_ulthd; break;
        case 23: word = kw_ulthdash; break;
        case 25: word = kw_ulthdashd; break;
        case 26: word = kw_ulthdashdd; break;
        case 27: word = kw_ulhwave; break;
        case 39: word = kw_ulldash; break;
        case 43: word = kw_ululdbwave; break;
        // Any underline value without a case of its own goes out as the thick long dash.
        default: word = kw_ulthldash; break;
      }
      WriteKeyword(word);
      break;
    }
    case cfUnderlineColor: WriteKeywordNumber(kw_ulc, ctx_.ColorIndex(v)); break;
    case cfCharStyle: break;  // character styles go out only as the note words
    case cfSmallCaps: WriteToggleKeyword(kw_scaps, v != 0); break;
    case cfAllCaps: WriteToggleKeyword(kw_caps, v != 0); break;
    case cfShadow: WriteToggleKeyword(kw_shad, v != 0); break;
    case cfOutline: WriteToggleKeyword(kw_outl, v != 0); break;
    case cfEmboss: WriteToggleKeyword(kw_embo, v != 0); break;
    case cfEngrave: WriteToggleKeyword(kw_impr, v != 0); break;
    case cfTextColor: WriteKeywordNumber(kw_cf, ctx_.ColorIndex(v)); break;
    case cfHighlight: WriteKeywordNumber(kw_highlight, ctx_.ColorIndex(v)); break;
    case cfSuperSub:
      if (v == 0) WriteKeyword(kw_nosupersub);
      else if (v == 1) WriteKeyword(kw_super);
      else if (v == 2) WriteKeyword(kw_sub);
      break;
    case cfCharScale: WriteKeywordNumber(kw_charscalex, v); break;
    case cfCharSpacing:
      // The first word counts in quarter points and the second in twips. 20 twips are one point,
      // so 30 gives \expnd6 and \expndtw30. Readers that know only the older word get the rounded
      // value. The wider type keeps the product from overflowing.
      WriteKeywordNumber(kw_expnd, static_cast<std::int64_t>(v) * 4 / 20);
      WriteKeywordNumber(kw_expndtw, v);
      break;
    case cfVertOffset:
      if (v >= 0) WriteKeywordNumber(kw_up, 2 * static_cast<std::int64_t>(v));
      else WriteKeywordNumber(kw_dn, -2 * static_cast<std::int64_t>(v));
      break;
    case cfKerning: WriteKeywordNumber(kw_kerning, v); break;
    case cfLanguage: WriteKeywordNumber(kw_lang, v); break;
    default: break;
  }
}

void TRtfWriter::WriteCharDiff(const TCharFormat& target, int from, int to) {
  for (int i = from; i <= to; ++i) {
    // CurrentChar is updated field by field, so a second call with the same target writes nothing.
    // Both ends of the range are included.
    if (CurrentChar[i] == target[i]) continue;
    WriteCharAttribute(i, target[i]);
    CurrentChar[i] = target[i];
  }
}

void TRtfWriter::WriteParFormatFields(const TParFormat& now, const TParFormat& base) {
  // An unset field is skipped whatever the base holds. With a base that is wholly unset, as the
  // stylesheet passes, every set field counts as different.
  auto differs = [&](int i) { return now[i] != NotSet && now[i] != base[i]; };
  if (differs(pfFirstIndent)) WriteKeywordNumber(kw_fi, now.FirstIndent);
  if (differs(pfLeftIndent)) WriteKeywordNumber(kw_li, now.LeftIndent);
  // The rule tells readers how to take the spacing number, so a change of one writes both. The
  // loop below starts at pfRightIndent and does not visit fields numbered before it.
  if (differs(pfLineSpacing) || differs(pfLineRule)) {
    if (now.LineSpacing != NotSet) WriteKeywordNumber(kw_sl, now.LineSpacing);
    if (now.LineRule != NotSet) WriteKeywordNumber(kw_slmult, now.LineRule);
  }
  for (int i = pfRightIndent; i < ParFormatFieldCount; ++i) {
    if (!differs(i)) continue;
    const std::int32_t v = now[i];
    switch (i) {
      case pfRightIndent: WriteKeywordNumber(kw_ri, v); break;
      case pfAlignment:
        if (v == 0) WriteKeyword(kw_ql);
        else if (v == 1) WriteKeyword(kw_qc);
        else if (v == 2) WriteKeyword(kw_qr);
        else if (v == 3) WriteKeyword(kw_qj);
        break;
      case pfKeepNext: WriteKeyword(v != 0 ? kw_keepn : kw_keepnoff); break;
      case pfKeepIntact: WriteKeyword(v != 0 ? kw_keep : kw_keepoff); break;
      case pfPageBreakBefore: WriteKeyword(v != 0 ? kw_pagebb : kw_pagebboff); break;
      case pfWidowControl:
        // In the body the word that turns control off always goes first, followed by the one that
        // turns it on where wanted. A style needs just the one that applies.
        if (InStylesheet) {
          WriteKeyword(v != 0 ? kw_widctlpar : kw_nowidctlpar);
        } else {
          WriteKeyword(kw_nowidctlpar);
          if (v != 0) WriteKeyword(kw_widctlpar);
        }
        break;
      case pfNoHyphenate:
        // The field means "do not hyphenate" while the word means the opposite, so 0 gives
        // \hyphpar and anything else \hyphpar0.
        if (v == 0) WriteKeyword(kw_hyphpar);
        else WriteKeywordNumber(kw_hyphpar, 0);
        break;
      case pfSpaceBefore:
      case pfSpaceAfter: {
        const bool before = i == pfSpaceBefore;
        // The value -20 stands for automatic spacing. It is written as 280 twips plus the auto
        // word, so readers that do not know that word still leave a gap. Going from automatic to a
        // fixed value needs the auto word with 0, or it would stay in force.
        if (v == -20) {
          WriteKeywordNumber(before ? kw_sb : kw_sa, 280);
          WriteKeywordNumber(before ? kw_sbauto : kw_saauto, 1);
        } else {
          WriteKeywordNumber(before ? kw_sb : kw_sa, v);
          if (base[i] == -20) WriteKeywordNumber(before ? kw_sbauto : kw_saauto, 0);
        }
        break;
      }
      case pfParStyle: WriteKeywordNumber(kw_s, v); break;
      case pfOutlineLevel: {
        bool heading = false;
        if (now.ParStyle != NotSet && doc_.Styles && doc_.Styles->ValidIndex(now.ParStyle))
          heading = (*doc_.Styles)[now.ParStyle].IsHeading();
        // The level is left out for a paragraph in a heading style. For other paragraphs, and
        // where the style index is not valid, it is written.
        if (!heading) WriteKeywordNumber(kw_outlinelevel, v);
        break;
      }
      case pfTabTable: {
        const TTabManager* tm = TabManager();
        const TTabTable* table = (v != -1 && tm != nullptr) ? tm->Table(v) : nullptr;
        if (table == nullptr) break;
        // The whole table is written, not the difference from the base. The words for kind and
        // leader come before the position because \tx completes the stop and takes what was said
        // since the last one. A bar tab is complete with \tb and takes neither.
        for (TTabStop tab : table->Tabs) {
          if (InListTable) WriteKeyword(kw_jclisttab);
          const int kind = TabKind(tab);
          if (kind == tkBar) {
            WriteKeywordNumber(kw_tb, TabPosition(tab));
            continue;
          }
          if (kind == tkList) WriteKeyword(kw_jclisttab);
          else if (kind == tkCenter) WriteKeyword(kw_tqc);
          else if (kind == tkRight) WriteKeyword(kw_tqr);
          else if (kind == tkDecimal) WriteKeyword(kw_tqdec);
          const int leader = TabLeader(tab);
          if (leader == 1) WriteKeyword(kw_tldot);
          else if (leader == 2) WriteKeyword(kw_tlhyph);
          else if (leader == 3) WriteKeyword(kw_tlul);
          WriteKeywordNumber(kw_tx, TabPosition(tab));
        }
        break;
      }
      case pfList: {
        // \ls0: no list, though the paragraph's style has one.
        const std::int32_t n = v != 0 ? ctx_.ListNumber(v) : 0;
        // A list that has no number in this save gives 0 and is left out, as \ls0 would otherwise
        // remove the list the base may supply.
        if (n != 0 || (v == 0 && base.List != 0 && base.List != NotSet)) WriteKeywordNumber(kw_ls, n);
        break;
      }
      case pfListLevel: WriteKeywordNumber(kw_ilvl, v); break;
      case pfInTable:
        // Nothing is written for leaving a table, because WriteParFormatChange starts from \pard
        // in that case.
        if (v != 0) WriteKeyword(kw_intbl);
        break;
      default: break;
    }
  }
}

// Chooses the shorter way from one paragraph format to the next. The return value tells whether
// the formats differ; the caller then has to set CurrentPar, since this method does not.
bool TRtfWriter::WriteParFormatChange(const TParFormat& now, const TParFormat& current) {
  if (now == current) return false;
  int d = 0, b = 0;
  for (int i = 0; i < ParFormatFieldCount; ++i) {
    // d counts the words needed to go on from the current format, b those needed after a reset.
    // With d = 2 and b = 5 the two changes are written; with d = 5 and b = 2 the reset is the
    // shorter way, unless one of the conditions below forces it anyway.
    if (now[i] != current[i]) ++d;
    if (now[i] != DefaultParFormat[i]) ++b;
  }
  // A new paragraph style starts from \pard: readers give a paragraph its style's formats
  // at \sN, and only \pard leaves none of the previous paragraph's behind.
  const bool reset = now.ParStyle != current.ParStyle || (now.List == 0 && current.List != 0) ||
                     (now.KeepNext == 0 && current.KeepNext != 0) ||
                     (now.KeepIntact == 0 && current.KeepIntact != 0) ||
                     (now.PageBreakBefore == 0 && current.PageBreakBefore != 0) ||
                     (now.InTable == 0 && current.InTable != 0) ||
                     (now.OutlineLevel == 9 && current.OutlineLevel != 9) ||
                     (now.TabTable != current.TabTable && current.TabTable != -1);
  if (d <= b && !reset) {
    WriteParFormatFields(now, current);
  } else {
    // At the defaults the output is where \pard would take it.
    if (!(current == DefaultParFormat)) WriteKeyword(kw_pard);
    WriteParFormatFields(now, StyleBaseFormat(now));
  }
  return true;
}

TParFormat TRtfWriter::StyleBaseFormat(const TParFormat& now) const {
  // A field is written when it differs from the default (our reader starts from that at
  // \pard) or from the style (other readers start from that); the base below differs from
  // now exactly then.
  TParFormat base = DefaultParFormat;
  if (doc_.Styles == nullptr || !doc_.Styles->ValidIndex(now.ParStyle)) return base;
  TParFormat style;
  (*doc_.Styles)[now.ParStyle].GetEffectiveFormats(nullptr, &style, 0);
  for (int i = 0; i < ParFormatFieldCount; ++i) {
    if (i == pfParStyle || style[i] == NotSet) continue;
    // Suppose the default left indent is 0 and the style has 720. A paragraph with 0 gets the base
    // 720, so \li0 is written. A paragraph with 720 keeps the base 0, so \li720 is written
    // although the style has it too.
    if (now[i] != style[i]) base[i] = style[i];
  }
  return base;
}

// Brings the reader and the mirrored state to the same known point. \plain does not give the
// document's own default font and size, so these are written after it. Inside a group the caller
// saves CurrentChar and CurrentPar before this call and restores them after the closing brace.
void TRtfWriter::ResetFormatting() {
  WriteKeyword(kw_plain);
  WriteCharAttribute(cfFont, doc_.DefaultCharFmt.Font);
  WriteCharAttribute(cfFontSize, doc_.DefaultCharFmt.FontSize);
  WriteKeyword(kw_pard);
  CurrentPar = DefaultParFormat;
  CurrentChar = doc_.DefaultCharFmt;
}

// ---------------------------------------------------------------------------------------------
// Frame and tables

void TRtfWriter::Write() {
  const bool toFile = ctx_.ToFile();
  const std::int32_t format = ctx_.Options.Format;
  // The header has to be the first thing in the file, ahead of the opening brace.
  if (toFile && format == dfEncrypted) WriteEncryptedHeader();
  const bool compactCase = toFile && (format == dfEncrypted || doc_.Flag(dsWritingSafeCopy) || SuperCompactOption());
  // CompactMarks lets bytes above 127 and paragraph ends go out in short form. Under the compact
  // cases it stays off when a Far East font is in use, but the document's own compact flag sets it
  // regardless. CompactPictures has no such condition.
  CompactMarks = doc_.Flag(dsCompactRtf) || (compactCase && !ctx_.HasFarEastFont);
  CompactPictures = doc_.Flag(dsCompactRtf) || compactCase;
  KeywordPending = false;
  InStylesheet = InListTable = SuppressText = NotePending = false;
  WriteRtfString("{\\rtf1\\ansi");
  WriteKeywordNumber(kw_deflang, doc_.DefaultCharFmt.Language);
  if (doc_.DefaultLanguage != 0) WriteKeywordNumber(kw_deflangcoding, doc_.DefaultLanguage);
  KeywordPending = true;
  // The stylesheet must come before the body for a second reason: it sets DefaultCharStyle, from
  // which the style numbers of note references are counted.
  WriteFontTable();
  WriteColorTable();
  WriteStylesheet();
  WriteListTables();
  WriteInfoGroup();
  WriteDocumentSettings();
  WriteBody();
  WriteRtfString("}");
  if (toFile) {
    // The text is flushed before the check block is asked for, so nothing of it is still waiting
    // in the buffer at that time. The 16 bytes follow the last brace and need a flush of their
    // own.
    ctx_.FlushOutput();
    if (format == dfEncrypted) {
      std::uint8_t block[16] = {};
      SaveServices().CheckBlock(block);
      Out(block, 16);
      ctx_.FlushOutput();
    }
  }
}

void TRtfWriter::WriteEncryptedHeader() {
  const bool batch = SaveServices().BatchConversion();
  // The progress display is taken down while the header is built and put back afterwards, also
  // when the building failed and the exception follows. A batch conversion skips both steps.
  if (!batch) SaveServices().EndProgress(false);
  std::uint8_t header[42] = {};
  const bool ok = SaveServices().BuildEncryptedHeader(doc_, header);
  if (!batch) ShowSavingProgress(ctx_);
  if (!ok) throw EAbort();
  Out(header, 42);
}

void TRtfWriter::WriteFontTable() {
  const bool compact = CompactMarks;
  // Font names have their high bytes escaped even in a compact save. The former setting is put
  // back at the end.
  CompactMarks = false;
  WriteRtfString("{");
  WriteKeyword(kw_fonttbl);
  if (const TFontManager* fm = FontManager()) {
    for (int i = 0; i < fm->FontCount(); ++i) {
      // Unused fonts leave gaps in the numbering. The number written is the index in the font
      // manager, the same one that \f uses in the text, so entries must not be renumbered here.
      if (!ctx_.IsFontUsed(i)) continue;
      const TRegFont& font = fm->Font(i);
      std::int32_t charset = font.Charset;
      // Charset 1 means "default" and tells a reader nothing about the bytes, so an installed font
      // takes the charset of its family. That also decides the code page used to escape the name.
      if (charset == 1 && font.Installed && font.FamilyIndex >= 0 && font.FamilyIndex < fm->FamilyCount())
        charset = fm->Family(font.FamilyIndex).Charset;
      WriteRtfString("{");
      WriteKeywordNumber(kw_f, i);
      WriteKeywordNumber(kw_fcharset, charset);
      WriteRtfString(" ");
      WriteRtfText(font.Name, CharsetToCodePage(charset));
      WriteRtfString(";}");
    }
  }
  WriteRtfString("}");
  CompactMarks = compact;
}

void TRtfWriter::WriteColorTable() {
  WriteRtfString("{");
  WriteKeyword(kw_colortbl);
  // The lone semicolon is entry 0, the automatic colour, which has no components. The loop
  // therefore starts at 1, and positions in the table agree with the indexes ColorIndex gives.
  WriteRtfString(";");
  for (std::size_t i = 1; i < ctx_.Colors.size(); ++i) {
    const auto v = static_cast<std::uint32_t>(ctx_.Colors[i]);
    // Red is in the lowest byte and blue in the third: 0x00FF8000 gives red 0, green 128 and blue
    // 255.
    WriteKeywordNumber(kw_red, v & 0xFF);
    WriteKeywordNumber(kw_green, (v >> 8) & 0xFF);
    WriteKeywordNumber(kw_blue, (v >> 16) & 0xFF);
    WriteRtfString(";");
  }
  WriteRtfString("}");
}

void TRtfWriter::WriteStyleHotKey(std::int32_t hotKey) {
  if (hotKey == 0) return;
  // The low byte holds the modifier bits and the next byte the key. Zero for the whole value means
  // that the style has no key.
  const int modifiers = hotKey & 0xFF;
  const int key = (hotKey >> 8) & 0xFF;
  WriteRtfString("{\\*");
  WriteKeyword(kw_keycode);
  WriteRtfString(" ");
  if (modifiers & 0x01) WriteKeyword(kw_shift);
  if (modifiers & 0x04) WriteKeyword(kw_ctrl);
  if (modifiers & 0x02) WriteKeyword(kw_alt);
  WriteRtfString(" ");
  // These are the function keys: 0x70 gives \fn1 and 0x87 gives \fn24. Other keys are written as a
  // character, escaped where needed.
  if (key >= 0x70 && key <= 0x87) {
    WriteKeywordNumber(kw_fn, key - 0x6F);
  } else {
    const auto b = static_cast<std::uint8_t>(key);
    WriteRtfText(&b, 1);
  }
  WriteRtfString("}");
}

void TRtfWriter::WriteStylesheet() {
  InStylesheet = true;
  WriteRtfString("{");
  WriteKeyword(kw_stylesheet);
  const int count = doc_.Styles ? doc_.Styles->Count() : 0;
  for (int i = 0; i < count; ++i) {
    const TStyle& style = (*doc_.Styles)[i];
    WriteRtfString("{");
    // Style 0 goes without a number, which readers take as \s0.
    if (i > 0) WriteKeywordNumber(kw_s, i);
    WriteStyleHotKey(style.HotKey);
    if (style.BasedOn >= 0 && style.BasedOn < count) WriteKeywordNumber(kw_sbasedon, style.BasedOn);
    // A next style outside the table is replaced by the style itself, so that no reference leads
    // nowhere.
    WriteKeywordNumber(kw_snext, style.NextStyle >= 0 && style.NextStyle < count ? style.NextStyle : i);
    TCharFormat cf;
    TParFormat pf;
    style.GetEffectiveFormats(&cf, &pf, 0);
    // The effective values are kept because the reduction that follows drops what equals the plain
    // formats, and the comparison with the base style needs the full values.
    const TCharFormat effectiveChar = cf;
    const TParFormat effectivePar = pf;
    ReduceCharFormat(cf, PlainCharFormat);
    ReduceParFormat(pf, PlainParFormat);
    if (style.BasedOn >= 0 && style.BasedOn < count && style.BasedOn != i) {
      // Readers build a style on its base: what differs from the base is written even when
      // it is the plain value (not bold under a bold base: \b0).
      TCharFormat baseChar;
      TParFormat basePar;
      (*doc_.Styles)[style.BasedOn].GetEffectiveFormats(&baseChar, &basePar, 0);
      for (int f = 0; f < CharFormatFieldCount; ++f) {
        // The base style may use another font entry with the same face, and such a difference is
        // not written.
        const bool same = f == cfFont ? FontsShareFace(effectiveChar.Font, baseChar.Font)
                                      : effectiveChar[f] == baseChar[f];
        if (cf[f] == NotSet && !same) cf[f] = effectiveChar[f];
      }
      // Indents and line spacing are kept as pairs: if one half differs from the base style, both
      // are written, since a reader would otherwise combine one new half with one inherited half.
      auto keepPair = [&](int a, int b) {
        if (effectivePar[a] == basePar[a] && effectivePar[b] == basePar[b]) return;
        pf[a] = effectivePar[a];
        pf[b] = effectivePar[b];
      };
      keepPair(pfFirstIndent, pfLeftIndent);
      keepPair(pfLineSpacing, pfLineRule);
      for (int f = pfRightIndent; f < ParFormatFieldCount; ++f)
        if (pf[f] == NotSet && effectivePar[f] != basePar[f]) pf[f] = effectivePar[f];
    }
    // Level 9 is body text and needs no word. A heading's level follows from the style itself.
    if (pf.OutlineLevel == 9 || style.IsHeading()) pf.OutlineLevel = NotSet;
    TParFormat unset;
    ClearParFormat(unset);
    for (int f = 0; f < CharFormatFieldCount; ++f)
      if (cf[f] != NotSet) WriteCharAttribute(f, cf[f]);
    pf.ParStyle = NotSet;
    WriteParFormatFields(pf, unset);
    // This group lists what the style itself sets, without the inherited values and without any
    // reduction. The words before it carry the combined format for readers that skip the group.
    WriteRtfString("{\\*");
    WriteKeyword(kw_stloverrides);
    for (int f = 0; f < CharFormatFieldCount; ++f)
      if (style.CharFormat[f] != NotSet) WriteCharAttribute(f, style.CharFormat[f]);
    TParFormat own = style.ParFormat;
    own.ParStyle = NotSet;
    WriteParFormatFields(own, unset);
    WriteRtfString("} ");
    AnsiString name = style.Name;
    if (style.HasLowerCaseFileName())
      for (char& ch : name)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    WriteRtfText(name);
    WriteRtfString(";}");
  }
  // Character styles are numbered on from the paragraph styles. With 10 of those, 0 to 9, the
  // default character style is 10, the footnote reference 11 and the endnote reference 12.
  // WriteExtent and CloseExtent count on this order.
  DefaultCharStyle = count;
  WriteRtfString("{\\*");
  WriteKeywordNumber(kw_cs, DefaultCharStyle);
  WriteRtfString("\\additive Default Paragraph Font;}");
  for (int mark = 1; mark <= 2; ++mark) {
    WriteRtfString("{\\*");
    WriteKeywordNumber(kw_cs, DefaultCharStyle + mark);
    WriteRtfString("\\additive");
    WriteKeywordNumber(kw_sbasedon, DefaultCharStyle);
    const TCharFormat& fmt = mark == 1 ? doc_.FootnoteMarkFormat : doc_.EndnoteMarkFormat;
    for (int f = 0; f < CharFormatFieldCount; ++f)
      if (fmt[f] != NotSet) WriteCharAttribute(f, fmt[f]);
    WriteRtfString(" ");
    WriteRtfString(mark == 1 ? "Footnote Reference" : "Endnote Reference");
    WriteRtfString(";}");
  }
  WriteRtfString("}");
  InStylesheet = false;
}

void TRtfWriter::WriteListTables() {
  InListTable = true;
  WriteRtfString("{\\*");
  WriteKeyword(kw_listtable);
  // The levels come from the document's lists (docfiles/RtfLists.h).
  // Picture bullets first, list by list and level by level.
  listPictures_.clear();
  // Pictures are gathered before any level is written because a level refers to its picture by
  // position in this list. A picture used by two levels is entered twice, and the search further
  // down gives both levels the first position.
  for (std::int32_t list : ctx_.UsedLists) {
    const int levels = SavedListLevelCount(doc_, list);
    for (int level = 0; level < levels; ++level) {
      TSavedListLevel info;
      if (DescribeSavedListLevel(doc_, list, level, info) && info.Picture != 0) listPictures_.push_back(info.Picture);
    }
  }
  if (!listPictures_.empty()) {
    const bool compact = CompactPictures;
    // Bullets go out in their compact form whatever the save uses for other pictures.
    CompactPictures = true;
    WriteRtfString("{\\*");
    WriteKeyword(kw_listpicture);
    for (std::int32_t picture : listPictures_) {
      WriteRtfString("{\\*");
      WriteKeyword(kw_shppict);
      WritePicture(picture);
      WriteRtfString("}");
    }
    WriteRtfString("}");
    CompactPictures = compact;
  }
  for (std::int32_t list : ctx_.UsedLists) {
    const int levels = SavedListLevelCount(doc_, list);
    WriteRtfString("{");
    WriteKeyword(kw_list);
    if (levels == 1) WriteKeyword(kw_listsimple);
    for (int level = 0; level < levels; ++level) {
      TSavedListLevel info;
      if (!DescribeSavedListLevel(doc_, list, level, info)) continue;
      std::int32_t pictureIndex = -1;
      if (info.Picture != 0) {
        auto found = std::find(listPictures_.begin(), listPictures_.end(), info.Picture);
        if (found != listPictures_.end()) pictureIndex = static_cast<std::int32_t>(found - listPictures_.begin());
      }
      WriteListLevel(info, pictureIndex);
    }
    // The override table below repeats this number to tie \ls to its list, so both places must use
    // the same sum. List number 1 gets the id 65536.
    WriteKeywordNumber(kw_listid, 65535 + static_cast<std::int64_t>(ctx_.ListNumber(list)));
    WriteRtfString("}");
  }
  WriteRtfString("}{\\*");
  WriteKeyword(kw_listoverridetable);
  for (std::int32_t list : ctx_.UsedLists) {
    const std::int32_t n = ctx_.ListNumber(list);
    WriteRtfString("{");
    WriteKeyword(kw_listoverride);
    WriteKeywordNumber(kw_listid, 65535 + static_cast<std::int64_t>(n));
    WriteKeywordNumber(kw_listoverridecount, 0);
    WriteKeywordNumber(kw_ls, n);
    WriteRtfString("}");
  }
  WriteRtfString("}");
  InListTable = false;
}

void TRtfWriter::WriteListLevel(const TSavedListLevel& level, std::int32_t pictureIndex) {
  WriteRtfString("{");
  WriteKeyword(kw_listlevel);
  WriteKeywordNumber(kw_levelstartat, level.StartAt);
  WriteKeywordNumber(kw_levelnfc, level.NumberFormat);
  if (pictureIndex >= 0) WriteKeywordNumber(kw_levelpicture, pictureIndex);
  WriteKeywordNumber(kw_leveljc, level.Justification);
  const bool compact = CompactMarks;
  CompactMarks = false;
  WriteRtfString("{");
  WriteKeyword(kw_leveltext);
  WriteRtfString(" ");
  char escape[4];
  // The level text starts with its length as one escaped byte, so it is capped at 255. A number
  // placeholder followed by a full stop has length 2 and starts with \'02.
  const auto length = static_cast<std::uint8_t>(std::min<std::size_t>(level.Text.size(), 255));
  WriteHexEscapes(&length, escape, 1);
  Out(escape, 4);
  for (char16_t u : level.Text) {
    // Characters below 32 stand for the numbers of list levels and are written as hex escapes,
    // because readers drop such bytes when they appear raw.
    if (u < 32) {
      const auto b = static_cast<std::uint8_t>(u);
      WriteHexEscapes(&b, escape, 1);
      Out(escape, 4);
      KeywordPending = false;
    } else if (u < 128) {
      if (u == '\\' || u == '{' || u == '}') OutByte('\\');
      else if (KeywordPending) OutByte(' ');
      OutByte(static_cast<std::uint8_t>(u));
      KeywordPending = false;
    } else {
      WriteKeywordNumber(kw_u, static_cast<std::uint16_t>(u));
      // The blank ends the number and is consumed with it; the question mark is the fallback
      // character.
      WriteRtfString(" ?");
    }
  }
  WriteRtfString(";}");
  WriteRtfString("{");
  WriteKeyword(kw_levelnumbers);
  WriteRtfString(" ");
  WriteRtfText(level.NumberPositions);
  WriteRtfString(";}");
  CompactMarks = compact;
  WriteKeywordNumber(kw_levelfollow, level.Follow);
  if (level.Legal) WriteKeyword(kw_levellegal);
  if (level.NoRestart) WriteKeyword(kw_levelnorestart);
  for (int f = 0; f < CharFormatFieldCount; ++f)
    if (level.CharFormat[f] != NotSet) WriteCharAttribute(f, level.CharFormat[f]);
  TParFormat pf = level.ParFormat;
  // Unset fields are filled with the defaults first, so the comparison after it writes just what
  // departs from them.
  CompleteParFormat(pf, DefaultParFormat);
  WriteParFormatFields(pf, DefaultParFormat);
  WriteRtfString("}");
}

void TRtfWriter::WriteDate(int word, double date) {
  if (date == 0) return;
  double days = std::floor(date);
  long long seconds = std::llround((date - days) * 86400.0);
  // Rounding can give a full day: 0.999999 of a day is 86399.9 seconds and rounds to 86400. It is
  // carried into the next day, or the hour would be written as 24.
  if (seconds >= 86400) {
    days += 1;
    seconds -= 86400;
  }
  int y = 0, m = 0, d = 0;
  // Day 0 of the stored date is 1899-12-30, which lies 25569 days before 1970-01-01. A date of 0
  // means "not set" and has already been turned away.
  CivilFromDays(static_cast<long long>(days) - 25569, y, m, d);
  WriteRtfString("{");
  WriteKeyword(word);
  WriteKeywordNumber(kw_yr, y);
  WriteKeywordNumber(kw_mo, m);
  WriteKeywordNumber(kw_dy, d);
  WriteKeywordNumber(kw_hr, seconds / 3600);
  WriteKeywordNumber(kw_min, (seconds / 60) % 60);
  WriteKeywordNumber(kw_sec, seconds % 60);
  WriteRtfString("}");
}

void TRtfWriter::WriteInfoGroup() {
  const TDocProps& props = doc_.Props;
  WriteDestination(kw_generator, GeneratorText);
  WriteRtfString("{");
  WriteKeyword(kw_info);
  const bool safeCopy = doc_.Flag(dsWritingSafeCopy);
  if (safeCopy) {
    WriteDestination(kw_autosavedorigname, ctx_.Options.OriginalFileName);
    WriteDestination(kw_autosavedorigfmt, FormatShortName(doc_.Format));
  }
  // The operator is left out when it equals the author, and the revision time likewise when it
  // equals the creation time.
  if (props.Operator != props.Author) WriteTextProperty(kw_operator, props.Operator);
  WriteDate(kw_creatim, props.Created);
  if (props.Revised != props.Created) WriteDate(kw_revtim, props.Revised);
  WriteDate(kw_printim, props.Printed);
  WriteTextProperty(kw_title, props.Title);
  WriteTextProperty(kw_subject, props.Subject);
  WriteTextProperty(kw_author, props.Author);
  WriteTextProperty(kw_keywords, props.Keywords);
  WriteTextProperty(kw_doccomm, props.Comments);
  if (safeCopy && doc_.Flag(dsClippyBank)) WriteKeyword(kw_clippybank);
  // A safety copy and a save of the clip bank keep the caret position whatever the option says.
  // Otherwise the option has to be on and the save must not be a copy.
  if (safeCopy || doc_.Flag(dsSavingClippyBank) || (SaveCaretOption() && (ctx_.Options.Flags & sfCopy) == 0)) {
    // While a header or footer is edited, the caret stands in that text, so the position
    // remembered from before is written. Zero values are left out.
    const TDocPosition& caret = doc_.EditedHeaderFooter != nullptr ? doc_.SavedCaret : doc_.Caret;
    if (caret.Par > 0) WriteKeywordNumber(kw_dskparnr, caret.Par);
    if (caret.Offset > 0) WriteKeywordNumber(kw_dskcharnr, caret.Offset);
  }
  WriteRtfString("}");
}

void TRtfWriter::WriteDocumentSettings() {
  std::int32_t zoom = doc_.Zoom;
  std::uint8_t mode = doc_.ZoomMode;
  // Full screen view has a zoom of its own, so the values saved on entering it are written.
  if (SaveServices().IsFullScreen(doc_)) {
    zoom = doc_.SavedViewZoom.Percent;
    mode = doc_.SavedViewZoom.Mode;
  }
  // Settings that equal the value readers assume are left out, here and below: 100 percent, tabs
  // every 720 twips, notes that start at 1.
  if (zoom != 100) WriteKeywordNumber(kw_viewscale, zoom);
  if (mode == zmPageWidth) WriteKeywordNumber(kw_viewzk, 2);
  else if (mode == zmTextWidth) WriteKeywordNumber(kw_viewzk, 3);
  else if (mode == zmWholePage || mode == zmTwoPages) WriteKeywordNumber(kw_viewzk, 1);
  if (doc_.DefaultTab != 720) WriteKeywordNumber(kw_deftab, doc_.DefaultTab);
  WriteKeyword(kw_htmautsp);
  WriteKeyword(kw_useltbaln);
  // The note options of the first section also serve as those of the whole document. Later
  // WriteSectionFormat writes the options again for each section it handles.
  const TSection* first = doc_.Sections.empty() ? nullptr : doc_.Sections.front().get();
  if (first != nullptr) {
    const TNoteOptions& fn = first->Footnotes;
    if (fn.Position == 1) WriteKeyword(kw_ftnbj);
    else if (fn.Position == 2) WriteKeyword(kw_ftntj);
    int word = FootnoteNumberingWord(fn.NumberFormat, kw_ftnnar, kw_ftnnruc, kw_ftnnrlc, kw_ftnnauc, kw_ftnnalc, kw_ftnnchi);
    if (word != kw_none) WriteKeyword(word);
    if (fn.StartAt != 1) WriteKeywordNumber(kw_ftnstart, fn.StartAt);
    if (fn.Restart == 1) WriteKeyword(kw_ftnrestart);
    else if (fn.Restart == 2) WriteKeyword(kw_ftnrstpg);
  }
  if (doc_.AutoHyphenate) WriteKeywordNumber(kw_hyphauto, 1);
  if (!doc_.HyphenateCaps) WriteKeywordNumber(kw_hyphcaps, 0);
  if (doc_.HyphenationZone != 360) WriteKeywordNumber(kw_hyphhotz, doc_.HyphenationZone);
  if (doc_.HyphenationLimit != 0) WriteKeywordNumber(kw_hyphconsec, doc_.HyphenationLimit);
  if (first != nullptr) {
    const TNoteOptions& en = first->Endnotes;
    if (en.Position == 0) WriteKeyword(kw_aendnotes);
    else if (en.Position == 3) WriteKeyword(kw_aenddoc);
    int word = FootnoteNumberingWord(en.NumberFormat, kw_aftnnar, kw_aftnnruc, kw_aftnnrlc, kw_aftnnauc, kw_aftnnalc, kw_aftnnchi);
    if (word != kw_none) WriteKeyword(word);
    if (en.StartAt != 1) WriteKeywordNumber(kw_aftnstart, en.StartAt);
    if (en.Restart == 1) WriteKeyword(kw_aftnrestart);
  }
}

// ---------------------------------------------------------------------------------------------
// Body

void TRtfWriter::WriteParEnd() {
  if (CompactMarks) {
    // A backslash before a carriage return means the same as \par and takes two bytes. It is a
    // control symbol, not a word, so no blank is owed after it.
    Out("\\\r", 2);
    KeywordPending = false;
  } else {
    WriteKeyword(kw_par);
  }
}

void TRtfWriter::WriteBody() {
  const TDocRange& range = ctx_.Options.Range;
  doc_.UpdateSectionIndex();
  if (doc_.StoryOf(range.Start.Par) == stMain) {
    TSection* section = doc_.SectionOf(range.Start.Par);
    // The first section's format goes ahead of the text, but only when the range reaches the end
    // of that section. A smaller extract says nothing about page layout.
    if (section != nullptr && section->EndsWithin(range)) WriteSectionFormat(*section);
  }
  // The value 1 tells readers that footnotes and endnotes may both occur.
  WriteKeywordNumber(kw_fet, ctx_.HasEndnotes ? 1 : 0);
  if (ctx_.HasFootnotes || ctx_.HasEndnotes) {
    const int words[4] = {kw_ftnsep, kw_ftnsepc, kw_aftnsep, kw_aftnsepc};
    // The four separators alternate between the normal and the continued one, so the parity of i
    // picks the mark.
    for (int i = 0; i < 4; ++i) {
      WriteRtfString("{\\*");
      WriteKeyword(words[i]);
      WriteKeyword(kw_pard);
      WriteKeyword(kw_plain);
      WriteKeyword(i % 2 == 0 ? kw_chftnsep : kw_chftnsepc);
      WriteParEnd();
      WriteRtfString("}");
    }
  }
  ResetFormatting();

  // The range is cut to the paragraphs that exist. If it starts behind the last one, neither
  // branch below writes anything.
  const std::int32_t first = std::max(range.Start.Par, 0);
  const std::int32_t last = std::min(range.End.Par, doc_.ParCount() - 1);
  if (first == last) {
    WriteParagraph(first, range.Start.Offset, range.End.Offset);
  } else if (first < last) {
    WriteParagraph(first, range.Start.Offset, doc_.Par(first)->CharCount());
    ctx_.ProgressPosition = 1;
    ctx_.ReportSavingProgress();
    for (std::int32_t p = first + 1; p < last; ++p) {
      WriteParagraph(p, 0, doc_.Par(p)->CharCount());
      ++ctx_.ProgressPosition;
      ctx_.ReportSavingProgress();
    }
    WriteParagraph(last, 0, range.End.Offset);
  }
  // Fields and bookmarks whose end lies outside the range are closed here, the last opened first,
  // so that the braces match. CloseExtent takes the handle off the list; one that can no longer be
  // described is removed directly, or the loop would not end.
  while (!OpenExtents.empty()) {
    const std::int32_t handle = OpenExtents.back();
    TSavedField f;
    if (SaveServices().DescribeField(doc_, handle, f)) CloseExtent(handle, f.Kind, last);
    else OpenExtents.pop_back();
  }
  const TPar* endPar = doc_.Par(last);
  // A file whose range stops inside a paragraph gets a paragraph end, so its last line is
  // complete. Memory output leaves it out.
  if (ctx_.ToFile() && endPar != nullptr && range.End.Offset < endPar->CharCount()) WriteKeyword(kw_par);
}

void TRtfWriter::WriteParagraph(std::int32_t p, std::int32_t start, std::int32_t end) {
  TPar* par = doc_.Par(p);
  if (par == nullptr) return;
  WriteParagraphObject(*par, p, start, end);
}

void TRtfWriter::WriteListLabel(TPar& par, std::int32_t p) {
  TPar* label = par.ListLabel.get();
  if (label == nullptr) return;
  // The label is written in a group of its own. After the closing brace the reader is back at the
  // state before it, so the mirrored state is put back as well.
  const TCharFormat savedChar = CurrentChar;
  const TParFormat savedPar = CurrentPar;
  TPar* savedParagraph = CurrentParagraph;
  WriteRtfString("{");
  WriteKeyword(kw_listtext);
  ResetFormatting();
  // The label's format is compared with that of its paragraph, so shared settings are not written
  // again inside the group.
  CurrentPar = par.Format;
  label->NormalizeTags();
  TMemory original;
  bool replaced = false;
  if (label->CharCount() > 0 && label->PlainText[0] == pcPicture) {
    // A picture bullet shows the first character of the level text instead.
    TSavedListLevel level;
    const int levels = SavedListLevelCount(doc_, par.Format.List);
    // A list with a single level uses that level, whatever level the paragraph names.
    const int index = levels == 1 ? 0 : par.Format.ListLevel;
    if (DescribeSavedListLevel(doc_, par.Format.List, index, level) && !level.Text.empty()) {
      original.Assign(label->Content);
      TMemory changed;
      changed.Assign(label->Content);
      // The picture tag is replaced by one byte of the level text, so the character count of the
      // label stays the same. The loop ends right after the change because the cursor was set up
      // for the former content.
      for (TContentCursor c(changed); !c.AtEnd(); c.Next()) {
        if (c.IsTag() && c.Code() == tcPicture) {
          const std::int32_t at = c.Offset();
          changed.DeleteBlock(at, ContentTagSize);
          const auto b = static_cast<std::uint8_t>(level.Text[0] & 0xFF);
          changed.InsertBlock(&b, at, 1);
          break;
        }
      }
      label->SetContent(changed);
      replaced = true;
    }
  }
  if (label->CharCount() > 0) WriteParagraphObject(*label, p, 0, label->CharCount());
  // The label belongs to the document, so its content is put back once it has been written.
  if (replaced) label->SetContent(original);
  CurrentChar = savedChar;
  CurrentPar = savedPar;
  CurrentParagraph = savedParagraph;
  WriteRtfString("}");
}

// Looks ahead for attribute changes, characters and then changes that take all of them back, as in
// bold on, a word, bold off. Such a run can be written as {\b word}, since the closing brace
// restores the rest. CurrentChar must still hold the values from before the first change when this
// is called.
bool TRtfWriter::IsTemporaryRun(const std::uint8_t* data, std::int32_t offset, std::int32_t stop) const {
  TContentCursor c(data, stop, offset);
  bool changed[CharFormatFieldCount] = {};
  int changedCount = 0;
  while (!c.AtEnd() && c.IsAttributeTag()) {
    if (!changed[c.Code()]) ++changedCount;
    changed[c.Code()] = true;
    c.Next();
  }
  if (changedCount == 0) return false;
  while (!c.AtEnd() && c.IsCharacter()) c.Next();
  bool restored[CharFormatFieldCount] = {};
  int restoredCount = 0;
  if (c.AtEnd() || !c.IsAttributeTag()) return false;
  while (!c.AtEnd() && c.IsAttributeTag()) {
    const int code = c.Code();
    // A tag that sets an attribute not changed before, or a value other than the one in force
    // before the run, means that the closing brace would not give the right state.
    if (!changed[code] || c.Value() != CurrentChar[code]) return false;
    if (!restored[code]) ++restoredCount;
    restored[code] = true;
    c.Next();
  }
  if (c.IsMalformed()) return false;
  // Counts distinct attributes, so a repeated tag does not hide one that was not restored. Bold
  // and italic on but only bold off gives 2 against 1 and is no temporary run.
  return restoredCount == changedCount;
}

void TRtfWriter::WriteParagraphObject(TPar& par, std::int32_t p, std::int32_t start, std::int32_t end) {
  CurrentParagraph = &par;
  // Normalizing may rewrite the content, so it has to happen before the data pointer and size
  // below are taken.
  par.NormalizeTags();
  const std::int32_t list = par.Format.List;
  // The label goes out only with the start of the paragraph. A paragraph that is itself a label
  // has an owner and gets none, which also ends the recursion through WriteListLabel.
  if (start == 0 && list != 0 && list != NotSet && par.LabelOwner == nullptr && par.ListLabel) WriteListLabel(par, p);
  CurrentParagraph = &par;

  TParFormat format = par.Format;
  // The list tab is added to a local copy, so the document's own format is not changed by saving.
  if (list != 0 && list != NotSet) AddListTabAtLeftIndent(format);
  if (WriteParFormatChange(format, CurrentPar)) CurrentPar = format;

  const std::uint8_t* data = par.Content.Data();
  const std::int32_t size = par.Content.Size();
  TContentCursor c(data, size, 0);
  TCharFormat startFormat = DefaultCharFormat;
  std::int32_t pos = 0;
  if (start == 0) {
    // Attributes before the first character are gathered into one format and written as a single
    // difference. Extents that open here are written at once, ahead of that difference.
    while (!c.AtEnd() && c.IsTag()) {
      if (c.IsAttributeTag()) c.ApplyTo(startFormat);
      else if (c.Code() == tcExtentStart) WriteExtent(c.Tag(), p, 0);
      else break;
      c.Next();
    }
  } else {
    // For a start inside the paragraph the walk counts characters and applies every attribute
    // passed on the way. With start 5 and a first run of 8 characters, the cursor moves 5
    // characters into the run. An extent that opens exactly at the start is left for the main
    // loop, while earlier ones are not written.
    while (!c.AtEnd()) {
      if (c.IsAttributeTag()) {
        c.ApplyTo(startFormat);
      } else if (c.IsExtentTag()) {
        if (pos == start && c.Code() == tcExtentStart) break;
      } else {
        if (pos >= start) break;
        const std::int32_t n = c.CharCount();
        if (c.IsText() && pos + n > start) {
          c.SkipText(start - pos);
          pos = start;
          break;
        }
        pos += n;
      }
      c.Next();
    }
  }
  WriteCharDiff(startFormat, 0, CharFormatFieldCount - 1);

  std::int32_t stop = c.Offset();
  // The stop offset lies behind the last character wanted, found from character end - 1. Extent
  // ends that follow directly are included, so a field that finishes there is closed in this
  // paragraph. The result is not allowed to fall before the cursor.
  if (end > 0 && end > pos) {
    TContentCursor e(data, size, par.ContentOffsetOf(end - 1));
    if (e.IsText()) e.SkipText(1);
    else e.Next();
    while (!e.AtEnd() && e.IsTag() && e.Code() == tcExtentEnd) e.Next();
    stop = std::max(stop, e.Offset());
  }

  bool groupOpen = false;
  TCharFormat groupSaved;
  while (!c.AtEnd() && c.Offset() < stop) {
    if (c.IsAttributeTag()) {
      // These are the tags that take the temporary run back. The closing brace does that for the
      // reader, so they are skipped and the saved format returns.
      if (groupOpen) {
        while (!c.AtEnd() && c.Offset() < stop && c.IsAttributeTag()) c.Next();
        WriteRtfString("}");
        CurrentChar = groupSaved;
        groupOpen = false;
        continue;
      }
      if (IsTemporaryRun(data, c.Offset(), stop)) {
        groupSaved = CurrentChar;
        WriteRtfString("{");
        while (!c.AtEnd() && c.Offset() < stop && c.IsAttributeTag()) {
          WriteCharAttribute(c.Code(), c.Value());
          CurrentChar[c.Code()] = c.Value();
          c.Next();
        }
        groupOpen = true;
        continue;
      }
      WriteCharAttribute(c.Code(), c.Value());
      CurrentChar[c.Code()] = c.Value();
      c.Next();
      continue;
    }
    if (c.IsText()) {
      const std::int32_t at = c.Offset();
      const std::int32_t len = std::min(c.RunLength(), stop - at);
      const std::uint8_t* b = c.RunData();
      // The code page follows the current font, so attribute tags before the run must have been
      // applied already. It decides which bytes form pairs.
      const std::int32_t codePage = CodePageOfFontIndex(CurrentChar.Font);
      const bool doubleByte = platform::IsMultiByteCodePage(codePage);
      std::int32_t i = 0;
      while (i < len) {
        const std::uint8_t cls = RtfCharClass[b[i]];
        std::int32_t n = 1;
        if (doubleByte && StartsDoubleByteChar(codePage, b + i, len - i)) {
          // Both bytes escaped, also in compact form: a second byte may be \, { or }.
          if (KeywordPending && CompactMarks && !SuppressText) OutByte(' ');
          KeywordPending = false;
          WriteDoubleByteChar(b + i);
          n = 2;
        } else if (cls == rccPlain) {
          // While a note is waiting, one character is written at a time, because the note must
          // follow the first character of its reference and not the whole run.
          n = NotePending ? 1 : CountRtfPlainChars(b + i, len - i);
          if (KeywordPending) {
            OutByte(' ');
            KeywordPending = false;
          }
          if (!SuppressText) Out(b + i, n);
        } else if (cls == rccSyntax) {
          // The backslash ends a preceding control word, so no blank is needed before an escaped
          // character.
          if (!SuppressText) {
            OutByte('\\');
            OutByte(b[i]);
            KeywordPending = false;
          }
        } else {
          // A hex escape starts with a backslash and needs no blank. In compact form the byte goes
          // out raw, and there a pending word must be ended first.
          if (KeywordPending && CompactMarks && !SuppressText) OutByte(' ');
          KeywordPending = false;
          n = WriteHighBytes(b + i, NotePending ? 1 : len - i);
        }
        i += n;
        pos += n;
        if (NotePending && !SuppressText) WriteNoteText();
      }
      // The loop worked on the run's bytes without moving the cursor, which now goes to the end of
      // the part written. That may be short of the end of the run when the range stops inside it.
      c.Seek(at + len);
      continue;
    }
    if (c.IsCharacterTag()) {
      const std::int32_t value = c.Value();
      switch (c.Code()) {
        case tcSpecialChar: {
          switch (static_cast<std::uint8_t>(value & 0xFF)) {
            case pcParEnd: WriteParEnd(); break;
            case pcColumnBreak: WriteKeyword(kw_column); break;
            case pcLineBreak: WriteKeyword(kw_line); break;
            case pcPageBreak: WriteKeyword(kw_page); break;
            case pcTab: WriteKeyword(kw_tab); break;
            case pcNoBreakSpace: WriteRtfString("\\~"); break;
            case pcNoBreakHyphen: WriteRtfString("\\_"); break;
            case pcEmDash: WriteKeyword(kw_emdash); break;
            case pcEnDash: WriteKeyword(kw_endash); break;
            case pcOptionalHyphen: WriteRtfString("\\-"); break;
            case pcNoteNumber: WriteKeyword(kw_chftn); break;
            case pcEnSpace:
            case pcEmSpace:
            case pcQuarterEmSpace: {
              const std::uint8_t code = static_cast<std::uint8_t>(value & 0xFF);
              // These are U+2002, U+2003 and U+2005. Of the two blanks that follow, the first ends
              // the number and the second is the fallback character.
              WriteKeywordNumber(kw_u, code == pcEnSpace ? 8194 : code == pcEmSpace ? 8195 : 8197);
              WriteRtfString("  ");
              break;
            }
            default: break;
          }
          if (NotePending && !SuppressText) WriteNoteText();
          break;
        }
        case tcWideChar:
          if (!SuppressText) {
            WriteKeywordNumber(kw_u, static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF)));
            WriteRtfString("?");
          }
          KeywordPending = false;
          if (NotePending && !SuppressText) WriteNoteText();
          break;
        case tcSectionBreak: {
          // The next section's format follows the break, because \sectd starts that section from
          // the defaults. The kind of break comes from the section that the tag itself names.
          WriteKeyword(kw_sect);
          WriteKeyword(kw_sectd);
          if (TSection* next = doc_.SectionOf(p + 1)) WriteSectionFormat(*next);
          if (TSection* own = doc_.ResolveSection(value)) WriteSectionBreakKind(*own);
          break;
        }
        case tcReserved26:
          WriteKeyword(kw_cell);
          // In the last paragraph of the range the row is closed as well, since no row end follows
          // in the output.
          if (p == ctx_.Options.Range.End.Par) {
            WriteKeyword(kw_row);
            WriteKeyword(kw_pard);
            WriteParEnd();
          }
          break;
        case tcReserved27: WriteKeyword(kw_row); break;
        case tcPicture: WritePicture(value); break;
        case tcObject: WriteObject(value); break;
        default: break;
      }
      // What was written for the tag may have gone through other paragraphs, so the current one is
      // set again. A character tag counts as one position, whatever its output.
      CurrentParagraph = &par;
      ++pos;
      c.Next();
      continue;
    }
    if (c.IsExtentTag()) {
      WriteExtent(c.Tag(), p, pos);
      CurrentParagraph = &par;
    }
    c.Next();
  }
  // The range can end inside a temporary run. Its group is then closed here, or the braces would
  // not match.
  if (groupOpen) {
    WriteRtfString("}");
    CurrentChar = groupSaved;
  }
  if (!CompactMarks) {
    // Readers drop line ends that have no backslash, so these only break up the file. They also
    // end a control word, which settles the pending blank.
    Out("\r\n", 2);
    KeywordPending = false;
  }
}

bool TRtfWriter::IsOpenExtent(std::int32_t handle) const {
  return std::find(OpenExtents.begin(), OpenExtents.end(), handle) != OpenExtents.end();
}

void TRtfWriter::WriteExtent(const TContentTag& tag, std::int32_t p, std::int32_t position) {
  const std::int32_t handle = tag.Value;
  TSavedField f;
  if (!SaveServices().DescribeField(doc_, handle, f)) return;
  if (tag.Code == tcExtentEnd) {
    // An end is written only if its start was. When the range begins inside a field, its closing
    // braces would have no partners.
    if (IsOpenExtent(handle)) CloseExtent(handle, f.Kind, p);
    return;
  }
  switch (f.Kind) {
    case fkField: {
      // A field has two formats: that of the text before it, used for the instruction, and that at
      // its own position, used for the result.
      TCharFormat before = DefaultCharFormat;
      TCharFormat inside = DefaultCharFormat;
      if (CurrentParagraph != nullptr) {
        CurrentParagraph->GetCharFormatAt(position > 0 ? position - 1 : 0, before);
        CurrentParagraph->GetCharFormatAt(position, inside);
      }
      WriteCharDiff(before, 0, CharFormatFieldCount - 1);
      // Saved before the outer brace, so the pair describes the state to which the reader returns
      // when the field is closed.
      PushFormatState();
      WriteRtfString("{");
      WriteCharDiff(inside, 1, CharFormatFieldCount - 1);
      WriteRtfString("{");
      WriteKeyword(kw_field);
      WriteRtfString("{\\*");
      WriteKeyword(kw_fldinst);
      WriteRtfString("{");
      WriteCharAttribute(cfFont, before.Font);
      const int type = f.FieldType;
      if ((type == 21 || type == 22 || type == 23 || type == 31 || type == 32) && before.Language != inside.Language)
        WriteCharAttribute(cfLanguage, inside.Language);
      WriteRtfString("  ");
      WriteRtfText(f.Instruction);
      WriteRtfString(" ");
      // Closes the instruction and opens the result. Four groups are open once the result has
      // begun: the outer one, the field, the result and its inner group. CloseExtent ends them
      // with four braces.
      WriteRtfString("}}{");
      WriteKeyword(kw_fldrslt);
      WriteRtfString("{");
      WriteCharAttribute(cfFont, inside.Font);
      CurrentChar.Font = inside.Font;
      // For this type the result stays empty: its characters are counted but not written until
      // CloseExtent clears the flag.
      SuppressText = type == 57;
      break;
    }
    case fkBookmark: WriteDestination(kw_bkmkstart, f.Name); break;
    case fkNoteReference: {
      bool endnote = f.Endnote;
      TSavedField note;
      if (f.NoteText != 0 && SaveServices().DescribeField(doc_, f.NoteText, note)) endnote = endnote || note.Endnote;
      // The note text is not written yet, because in RTF it follows the reference character. The
      // handle is kept, and the text loop calls WriteNoteText after the next character.
      pendingNote_ = handle;
      WriteKeywordNumber(kw_cs, DefaultCharStyle + (endnote ? 2 : 1));
      NotePending = true;
      break;
    }
    case fkNoteNumberMark: {
      const int story = doc_.StoryOf(p);
      if (story == stFootnotes) WriteKeywordNumber(kw_cs, DefaultCharStyle + 1);
      else if (story == stEndnotes) WriteKeywordNumber(kw_cs, DefaultCharStyle + 2);
      break;
    }
    default: break;
  }
  OpenExtents.push_back(handle);
}

void TRtfWriter::CloseExtent(std::int32_t handle, int kind, std::int32_t p) {
  switch (kind) {
    case fkField:
      SuppressText = false;
      WriteRtfString("}}}}");
      PopFormatState();
      break;
    case fkBookmark: {
      TSavedField f;
      if (SaveServices().DescribeField(doc_, handle, f)) WriteDestination(kw_bkmkend, f.Name);
      break;
    }
    case fkNoteReference:
      // Covers a reference whose range held no character that was written, so the note is still
      // waiting and would otherwise be lost.
      if (NotePending && pendingNote_ == handle) WriteNoteText();
      WriteKeywordNumber(kw_cs, DefaultCharStyle);
      break;
    case fkNoteNumberMark: {
      const int story = doc_.StoryOf(p);
      if (story == stFootnotes || story == stEndnotes) WriteKeywordNumber(kw_cs, DefaultCharStyle);
      break;
    }
    default: break;
  }
  // The search runs from the newest entry back. For a reverse iterator, the base of its successor
  // points at the element itself, which is what erase needs.
  auto found = std::find(OpenExtents.rbegin(), OpenExtents.rend(), handle);
  if (found != OpenExtents.rend()) OpenExtents.erase(std::next(found).base());
}

void TRtfWriter::PushFormatState() {
  CharStack.push_back(CurrentChar);
  ParStack.push_back(CurrentPar);
}

void TRtfWriter::PopFormatState() {
  if (CharStack.empty() || ParStack.empty()) return;
  const TCharFormat restored = CharStack.back();
  // The closing brace has taken the reader back to the saved format, while the text goes on with
  // CurrentChar. What differs between the two is therefore written again. CurrentChar itself does
  // not change.
  for (int i = CharFormatFieldCount - 1; i >= 0; --i)
    if (restored[i] != CurrentChar[i]) WriteCharAttribute(i, CurrentChar[i]);
  CharStack.pop_back();
  WriteParFormatChange(CurrentPar, ParStack.back());
  ParStack.pop_back();
}

void TRtfWriter::WriteNoteText() {
  // Cleared before anything is written, because the note's paragraphs go through the same text
  // loop and would otherwise start this note again. The reference handle is copied for the same
  // reason.
  NotePending = false;
  const std::int32_t reference = pendingNote_;
  pendingNote_ = 0;
  TSavedField f;
  if (!SaveServices().DescribeField(doc_, reference, f) || f.NoteText == 0) return;
  TSavedField note;
  const bool endnote = f.Endnote || (SaveServices().DescribeField(doc_, f.NoteText, note) && note.Endnote);
  const TCharFormat savedChar = CurrentChar;
  const TParFormat savedPar = CurrentPar;
  TPar* savedParagraph = CurrentParagraph;
  WriteRtfString("{");
  WriteKeyword(kw_footnote);
  if (endnote) WriteKeyword(kw_ftnalt);
  ResetFormatting();
  TDocRange range;
  if (SaveServices().GetFieldRange(doc_, f.NoteText, range)) {
    std::int32_t last = range.End.Par;
    // A range that ends at offset 0 covers nothing of that paragraph, so the one before it is the
    // last. A range within a single paragraph keeps it.
    if (range.End.Offset == 0 && last > range.Start.Par) --last;
    last = std::min(last, doc_.ParCount() - 1);
    for (std::int32_t q = range.Start.Par; q <= last; ++q) {
      TPar* par = doc_.Par(q);
      std::int32_t end = par->CharCount();
      // The last paragraph end of the note is left out. If it were written, readers would show an
      // empty line at the end of the note.
      if (q == last && end > 0 && par->PlainText[end - 1] == pcParEnd) --end;
      WriteParagraph(q, 0, end);
    }
    TCharFormat endFormat;
    // With its end mark left out, the last paragraph may not have shown the format that holds at
    // its end, so that format is written before the group closes.
    CharFormatAtPosition(doc_, last, doc_.Par(last) != nullptr ? doc_.Par(last)->CharCount() : 0, endFormat);
    WriteCharDiff(endFormat, 0, CharFormatFieldCount - 1);
    // The note text's end lies past the mark that is left out.
    auto found = std::find(OpenExtents.rbegin(), OpenExtents.rend(), f.NoteText);
    if (found != OpenExtents.rend()) OpenExtents.erase(std::next(found).base());
  }
  WriteRtfString("}");
  CurrentChar = savedChar;
  CurrentPar = savedPar;
  CurrentParagraph = savedParagraph;
}

void TRtfWriter::WriteSectionFormat(const TSection& section) {
  const TDocRange& range = ctx_.Options.Range;
  // True for the section in which the range starts. Its page setup goes out in document-wide
  // words, that of later sections in section words and just where it differs from the starting
  // section.
  const bool first = range.Start.Par >= section.FirstPar;
  const TPageSetup& ps = section.PageSetup;
  TPageSetup base;
  const TPageSetup* basePtr = nullptr;
  if (!first) {
    if (const TSection* start = doc_.SectionOf(range.Start.Par)) {
      base = start->PageSetup;
      basePtr = &base;
    }
  }
  auto put = [&](std::int32_t value, std::int32_t baseValue, int docWord, int sectWord) {
    // Without a base every value is written. With a document width of 12240, a later section of
    // the same width writes nothing, and one of 15840 writes \pgwsxn15840.
    if (basePtr == nullptr || value != baseValue) WriteKeywordNumber(first ? docWord : sectWord, value);
  };
  put(ps.PageWidth, base.PageWidth, kw_paperw, kw_pgwsxn);
  put(ps.PageHeight, base.PageHeight, kw_paperh, kw_pghsxn);
  put(ps.MarginLeft, base.MarginLeft, kw_margl, kw_marglsxn);
  put(ps.MarginRight, base.MarginRight, kw_margr, kw_margrsxn);
  put(ps.MarginTop, base.MarginTop, kw_margt, kw_margtsxn);
  put(ps.MarginBottom, base.MarginBottom, kw_margb, kw_margbsxn);
  if (ps.Landscape) WriteKeyword(kw_lndscpsxn);
  if (first && ps.MirrorMargins) WriteKeyword(kw_margmirror);
  if (ps.HeaderDistance != 720) WriteKeywordNumber(kw_headery, ps.HeaderDistance);
  if (ps.FooterDistance != 720) WriteKeywordNumber(kw_footery, ps.FooterDistance);
  if (first && ps.FacingPages) WriteKeyword(kw_facingp);
  if (ps.TitlePage) WriteKeyword(kw_titlepg);
  if (!ps.NoEndnotesHere) WriteKeyword(kw_endnhere);

  switch (section.PageNumberFormat) {
    case 0: WriteKeyword(kw_pgndec); break;
    case 2: WriteKeyword(kw_pgnucltr); break;
    case 3: WriteKeyword(kw_pgnlcrm); break;
    case 4: WriteKeyword(kw_pgnucrm); break;
    default: WriteKeyword(kw_pgnlcltr); break;
  }
  // The value -1 means that numbering goes on from the section before; any other value restarts it
  // there.
  if (section.PageNumberStart == -1) {
    WriteKeyword(kw_pgncont);
  } else {
    WriteKeyword(kw_pgnrestart);
    WriteKeywordNumber(kw_pgnstarts, section.PageNumberStart);
  }

  const TSectionFormat& sf = section.Format;
  if (sf.ColumnCount > 1) {
    WriteKeywordNumber(kw_cols, sf.ColumnCount);
    if (sf.ColumnSpacing != 720) WriteKeywordNumber(kw_colsx, sf.ColumnSpacing);
    if (!sf.EqualColumns) {
      // The count is limited to the size of the column array. Each column gives its number, its
      // width and the space behind it, except for the last, which has no space after it.
      const int count = std::min(sf.ColumnCount, MaxColumns);
      for (int i = 0; i < count; ++i) {
        WriteKeywordNumber(kw_colno, i + 1);
        WriteKeywordNumber(kw_colw, sf.Columns[static_cast<std::size_t>(i)].Width);
        if (i + 1 < count) WriteKeywordNumber(kw_colsr, sf.Columns[static_cast<std::size_t>(i)].SpaceAfter);
      }
    }
    if (sf.LineBetweenColumns) WriteKeyword(kw_linebetcol);
  }

  auto emptyOrMissing = [&](int slot) {
    const TField* container = section.HeaderFooters[static_cast<std::size_t>(slot)];
    return container == nullptr || IsTextObjectEmpty(doc_, doc_.FieldHandles.HandleOf(container));
  };
  // Without an even-page header one text serves both sides and takes the plain word. With one, the
  // normal header becomes the right-hand version. In the first section an empty even header counts
  // as missing; in later ones it is kept, as it may have to replace an inherited one. Footers
  // follow the same rule.
  if (section.HeaderFooters[hfEvenHeader] == nullptr || (first && emptyOrMissing(hfEvenHeader))) {
    WriteHeaderFooter(section, hfHeader, kw_header, first);
  } else {
    WriteHeaderFooter(section, hfHeader, kw_headerr, first);
    WriteHeaderFooter(section, hfEvenHeader, kw_headerl, first);
  }
  WriteHeaderFooter(section, hfFirstHeader, kw_headerf, first);
  if (section.HeaderFooters[hfEvenFooter] == nullptr || (first && emptyOrMissing(hfEvenFooter))) {
    WriteHeaderFooter(section, hfFooter, kw_footer, first);
  } else {
    WriteHeaderFooter(section, hfFooter, kw_footerr, first);
    WriteHeaderFooter(section, hfEvenFooter, kw_footerl, first);
  }
  WriteHeaderFooter(section, hfFirstFooter, kw_footerf, first);

  const TNoteOptions& fn = section.Footnotes;
  if (fn.Position == 1) WriteKeyword(kw_sftnbj);
  else if (fn.Position == 2) WriteKeyword(kw_sftntj);
  WriteKeywordNumber(kw_sftnstart, fn.StartAt);
  if (fn.Restart == 0) WriteKeyword(kw_sftnrstcont);
  else if (fn.Restart == 1) WriteKeyword(kw_sftnrestart);
  else if (fn.Restart == 2) WriteKeyword(kw_sftnrstpg);
  int word = FootnoteNumberingWord(fn.NumberFormat, kw_sftnnar, kw_sftnnruc, kw_sftnnrlc, kw_sftnnauc, kw_sftnnalc,
                                   kw_sftnnchi);
  if (word != kw_none) WriteKeyword(word);
  const TNoteOptions& en = section.Endnotes;
  WriteKeywordNumber(kw_saftnstart, en.StartAt);
  if (en.Restart == 0) WriteKeyword(kw_saftnrstcont);
  else if (en.Restart == 1) WriteKeyword(kw_saftnrestart);
  word = FootnoteNumberingWord(en.NumberFormat, kw_saftnnar, kw_saftnnruc, kw_saftnnrlc, kw_saftnnauc, kw_saftnnalc,
                               kw_saftnnchi);
  if (word != kw_none) WriteKeyword(word);

  const TPar* endPar = doc_.Par(range.End.Par);
  // Marks a section whose end lies within the range, so that a reader can tell it from one that
  // was cut off.
  if (section.LastPar < range.End.Par ||
      (section.LastPar == range.End.Par && endPar != nullptr && range.End.Offset >= endPar->CharCount()))
    WriteKeyword(kw_sectfullsaved);
}

void TRtfWriter::WriteSectionBreakKind(const TSection& section) {
  switch (section.Format.BreakKind) {
    case sbContinuous: WriteKeyword(kw_sbknone); break;
    case sbEvenPage: WriteKeyword(kw_sbkeven); break;
    case sbOddPage: WriteKeyword(kw_sbkodd); break;
    default: break;
  }
}

void TRtfWriter::WriteHeaderFooter(const TSection& section, int slot, int word, bool first) {
  TField* container = section.HeaderFooters[static_cast<std::size_t>(slot)];
  if (container == nullptr) return;
  if (doc_.Flag(dsWritingExtract) && doc_.EditedHeaderFooter != nullptr) return;
  // A section that the range does not reach the end of gets no headers or footers, in line with
  // WriteBody, which leaves out its whole format.
  if (!section.EndsWithin(ctx_.Options.Range)) return;
  const std::int32_t handle = doc_.FieldHandles.HandleOf(container);
  // An empty text is skipped in the first section, where there is nothing it could override. Later
  // sections write it, because readers would otherwise carry on the one from the section before.
  if (first && IsTextObjectEmpty(doc_, handle)) return;
  TDocRange range;
  if (!SaveServices().GetFieldRange(doc_, handle, range)) return;
  const TCharFormat savedChar = CurrentChar;
  const TParFormat savedPar = CurrentPar;
  TPar* savedParagraph = CurrentParagraph;
  WriteRtfString("{");
  WriteKeyword(word);
  ResetFormatting();
  std::int32_t last = range.End.Par;
  if (range.End.Offset == 0 && last > range.Start.Par) --last;
  last = std::min(last, doc_.ParCount() - 1);
  for (std::int32_t q = std::max(range.Start.Par, 0); q <= last; ++q) WriteParagraph(q, 0, doc_.Par(q)->CharCount());
  WriteRtfString("}");
  CurrentChar = savedChar;
  CurrentPar = savedPar;
  CurrentParagraph = savedParagraph;
}

// The result has the form {\sp{\sn name}{\sv value}}, one name with its value.
void TRtfWriter::WriteShapeProperty(int index, std::int32_t value) {
  static const char* names[] = {"fLockAspectRatio"};
  WriteRtfString("{");
  WriteKeyword(kw_sp);
  WriteRtfString("{");
  WriteKeyword(kw_sn);
  WriteRtfString(" ");
  WriteRtfString(names[index == 0 ? 0 : 0]);
  WriteRtfString("}{");
  WriteKeyword(kw_sv);
  WriteRtfString(" ");
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  Out(buf, static_cast<std::int32_t>(r.ptr - buf));
  WriteRtfString("}}");
}

void TRtfWriter::WritePicture(std::int32_t handle) {
  TSavedPicture picture;
  if (!SaveServices().DescribePicture(doc_, handle, picture)) return;
  WritePictureData(picture);
}

void TRtfWriter::WritePictureData(const TSavedPicture& picture) {
  WriteRtfString("{");
  WriteKeyword(kw_pict);
  if (!picture.KeepProportions) {
    WriteRtfString("{\\*");
    WriteKeyword(kw_picprop);
    WriteShapeProperty(0, 0);
    WriteRtfString("}");
  }
  // Without metafile bytes the picture goes out in the form it has.
  const bool compact = CompactPictures || picture.Metafile.empty();
  // The word must agree with the bytes written below: JPEG where there is one, otherwise PNG, and
  // a metafile in the third case. The same test on picture.Jpeg picks the data further down.
  if (compact) WriteKeyword(!picture.Jpeg.empty() ? kw_jpegblip : kw_pngblip);
  else WriteKeywordNumber(kw_wmetafile, 8);
  // The first pair of sizes is in hundredths of a millimetre and the second in twips. A width of
  // 1440 twips is one inch and gives \picw2540 and \picwgoal1440.
  WriteKeywordNumber(kw_picw, platform::MulDiv(picture.WidthTwips, 2540, 1440));
  WriteKeywordNumber(kw_pich, platform::MulDiv(picture.HeightTwips, 2540, 1440));
  WriteKeywordNumber(kw_picwgoal, picture.WidthTwips);
  WriteKeywordNumber(kw_pichgoal, picture.HeightTwips);
  if (picture.ScaleX != 100) WriteKeywordNumber(kw_picscalex, picture.ScaleX);
  if (picture.ScaleY != 100) WriteKeywordNumber(kw_picscaley, picture.ScaleY);
  if (picture.FitToPage) WriteKeyword(kw_zoomtofitpage);
  WriteRtfString(" ");
  if (ctx_.ToFile() && ctx_.BufferFull()) ctx_.FlushOutput();
  auto hex = [&](const AnsiString& bytes) {
    WriteHexBlock(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::int32_t>(bytes.size()));
  };
  if (compact) {
    hex(!picture.Jpeg.empty() ? picture.Jpeg : picture.Png);
  } else {
    // Output to memory carries the JPEG in an ignorable group beside the metafile, so a reader
    // that knows the word can take the original. Files leave it out.
    if (!picture.Jpeg.empty() && ctx_.ToMemory()) {
      WriteRtfString("{\\*");
      WriteKeyword(kw_jpegdata);
      WriteRtfString(" ");
      hex(picture.Jpeg);
      WriteRtfString("}");
    }
    hex(picture.Metafile);
  }
  WriteRtfString("}");
}

void TRtfWriter::WriteObject(std::int32_t handle) {
  TSavedObject object;
  if (!SaveServices().DescribeObject(doc_, handle, object)) return;
  WriteRtfString("{");
  WriteKeyword(kw_object);
  switch (object.Kind) {
    case 2: WriteKeyword(kw_objlink); break;
    case 3: WriteKeyword(kw_objautlink); break;
    case 4: WriteKeyword(kw_objhtml); break;
    case 5: WriteKeyword(kw_objocx); break;
    // Kinds without a case are written as embedded objects.
    default: WriteKeyword(kw_objemb); break;
  }
  if (!object.ClassName.empty()) {
    WriteRtfString("{\\*");
    WriteKeyword(kw_objclass);
    WriteRtfString(" ");
    WriteRtfText(object.ClassName);
    WriteRtfString("}");
  }
  if (!object.Name.empty()) {
    WriteRtfString("{\\*");
    WriteKeyword(kw_objname);
    WriteRtfString(" ");
    WriteRtfText(object.Name);
    WriteRtfString("}");
  }
  WriteRtfString("{\\*");
  WriteKeyword(kw_objdata);
  WriteRtfString(" ");
  WriteHexBlock(reinterpret_cast<const std::uint8_t*>(object.Data.data()), static_cast<std::int32_t>(object.Data.size()));
  WriteRtfString("}{");
  WriteKeyword(kw_result);
  // The result is what readers show when they cannot run the object. A picture of the document is
  // used where the object names one, otherwise the image stored with the object.
  if (object.Picture != 0) WritePicture(object.Picture);
  else WritePictureData(object.Image);
  WriteRtfString("}}");
}
