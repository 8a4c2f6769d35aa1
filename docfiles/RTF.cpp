/*
 * Turns RTF control words into keyword codes and parameters, and writes plain bytes back as
 * escaped RTF. ParseControlWord lower-cases and measures a word in place; its Text and Length are
 * what FindKeyword takes, the code found can be put to the destination, private and header/footer
 * tests, and the GetParam functions read the number from the same TControlWord. Folding has to
 * come before the lookup, because the index knows lower-case letters only. The lookup and both
 * word lists bisect, so they depend on ascending order. For output, one byte-class table decides
 * which bytes go out unchanged, after a backslash or in hexadecimal.
 */
#include "docfiles/RTF.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// Keyword table

const std::array<const char*, RtfKeywordCount> RtfKeywordNames = {
    "aenddoc", "aendnotes", "aftncn", "aftnnalc", "aftnnar", "aftnnauc", "aftnnchi", "aftnnrlc",
    "aftnnruc", "aftnrestart", "aftnrstcont", "aftnsep", "aftnsepc", "aftnstart", "alt",
    "annotation", "atnauthor", "atnicn", "atnid", "atnref", "atntime", "atrfend", "atrfstart",
    "author", "autosavedorigfmt", "autosavedorigname", "b", "bkmkend", "bkmkstart", "blue",
    "brdrcf", "brdrdash", "brdrdashd", "brdrdashdd", "brdrdashdotstr", "brdrdashsm", "brdrdb",
    "brdrdot", "brdremboss", "brdrengrave", "brdrhair", "brdrinset", "brdrnone", "brdroutset",
    "brdrs", "brdrth", "brdrthtnlg", "brdrthtnmg", "brdrthtnsg", "brdrtnthlg", "brdrtnthmg",
    "brdrtnthsg", "brdrtnthtnlg", "brdrtnthtnmg", "brdrtnthtnsg", "brdrtriple", "brdrw",
    "brdrwavy", "brdrwavydb", "bullet", "buptim", "caps", "cell", "cellx", "cf", "charscalex",
    "chftn", "chftnsep", "chftnsepc", "clbrdrb", "clbrdrl", "clbrdrr", "clbrdrt", "clcbpat",
    "clippybank", "clpadb", "clpadfb", "clpadfl", "clpadfr", "clpadft", "clpadl", "clpadr",
    "clpadt", "clvertalb", "clvertalc", "clvertalt", "clvmgf", "clvmrg", "colno", "colortbl",
    "cols", "colsr", "colsx", "column", "colw", "comment", "company", "cpg", "creatim", "cs",
    "ctrl", "datafield", "deflang", "deflangcoding", "deftab", "deleted", "dn", "do", "doccomm",
    "dptxbxtext", "ds", "dskcharnr", "dskparnr", "dy", "embo", "emdash", "emfblip", "endash",
    "endnhere", "expnd", "expndtw", "f", "facingp", "falt", "fcharset", "fdecor", "fet", "fi",
    "field", "file", "filetbl", "fldinst", "fldrslt", "fmodern", "fn", "fnetwork", "fnil",
    "fontemb", "fontfile", "fonttbl", "footer", "footerf", "footerl", "footerr", "footery",
    "footnote", "fprq", "froman", "fs", "fscript", "fswiss", "ftnalt", "ftnbj", "ftncn", "ftnnalc",
    "ftnnar", "ftnnauc", "ftnnchi", "ftnnrlc", "ftnnruc", "ftnrestart", "ftnrstcont", "ftnrstpg",
    "ftnsep", "ftnsepc", "ftnstart", "ftntj", "generator", "green", "header", "headerf", "headerl",
    "headerr", "headery", "highlight", "hr", "htmautsp", "hyphauto", "hyphcaps", "hyphconsec",
    "hyphhotz", "hyphpar", "i", "ilvl", "impr", "info", "intbl", "jclisttab", "jpegblip",
    "jpegdata", "keep", "keepn", "keepnoff", "keepoff", "kerning", "keycode", "keywords",
    "landscape", "lang", "ldblquote", "levelfollow", "leveljc", "levellegal", "levelnfc",
    "levelnorestart", "levelnumbers", "levelpicture", "levelstartat", "leveltext", "lfolevel",
    "li", "line", "linebetcol", "list", "listhybrid", "listid", "listlevel", "listoverride",
    "listoverridecount", "listoverridestartat", "listoverridetable", "listpicture", "listsimple",
    "listtable", "listtext", "lndscpsxn", "lquote", "ls", "mac", "margb", "margbsxn", "margl",
    "marglsxn", "margmirror", "margr", "margrsxn", "margt", "margtsxn", "min", "mo", "nextfile",
    "nofpages", "nonshppict", "nosupersub", "nowidctlpar", "objalias", "objautlink", "objclass",
    "objdata", "object", "objemb", "objh", "objhtml", "objlink", "objname", "objocx", "objsect",
    "objtime", "objw", "operator", "outl", "outlinelevel", "page", "pagebb", "pagebboff", "paperh",
    "paperw", "par", "pard", "pghsxn", "pgncont", "pgndec", "pgnlcltr", "pgnlcrm", "pgnrestart",
    "pgnstarts", "pgnucltr", "pgnucrm", "pgwsxn", "pich", "pichgoal", "picprop", "picscalex",
    "picscaley", "pict", "picw", "picwgoal", "plain", "pn", "pnf", "pngblip", "pnhang", "pnindent",
    "pnlvl", "pnlvlblt", "pnprev", "pnseclvl", "pnstart", "pntext", "pntxta", "pntxtb", "printim",
    "private1", "qc", "qj", "ql", "qr", "rdblquote", "red", "result", "revtbl", "revtim", "ri",
    "row", "rquote", "rxe", "s", "sa", "saauto", "saftnnalc", "saftnnar", "saftnnauc", "saftnnchi",
    "saftnnrlc", "saftnnruc", "saftnrestart", "saftnrstcont", "saftnstart", "sb", "sbasedon",
    "sbauto", "sbkcol", "sbkeven", "sbknone", "sbkodd", "sbkpage", "scaps", "sec", "sect", "sectd",
    "sectfullsaved", "sftnbj", "sftnnalc", "sftnnar", "sftnnauc", "sftnnchi", "sftnnrlc",
    "sftnnruc", "sftnrestart", "sftnrstcont", "sftnrstpg", "sftnstart", "sftntj", "shad", "shift",
    "shppict", "sl", "slmult", "sn", "snext", "sp", "stloverrides", "strike", "striked",
    "stylesheet", "sub", "subject", "super", "sv", "tab", "tb", "tc", "template", "title",
    "titlepg", "tldot", "tlhyph", "tlul", "tqc", "tqdec", "tqr", "trbrdrb", "trbrdrh", "trbrdrl",
    "trbrdrr", "trbrdrt", "trbrdrv", "trcbpat", "trgaph", "trhdr", "trkeep", "trleft", "trowd",
    "trpaddb", "trpaddfb", "trpaddfl", "trpaddfr", "trpaddft", "trpaddl", "trpaddr", "trpaddt",
    "trqc", "trql", "trqr", "trrh", "trspdb", "trspdfb", "trspdfl", "trspdfr", "trspdft", "trspdl",
    "trspdr", "trspdt", "tx", "txe", "u", "uc", "ud", "ul", "ulc", "uld", "uldash", "uldashd",
    "uldashdd", "uldb", "ulhwave", "ulldash", "ulnone", "ulth", "ulthd", "ulthdash", "ulthdashd",
    "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave", "up", "upr", "useltbaln", "version",
    "viewscale", "viewzk", "widctlpar", "widowctrl", "wmetafile", "xe", "yr", "zoomtofitpage",
};

namespace {

// Does not fold case: an upper-case letter gives -1, which FindKeyword turns into "not in the
// table".
inline int LetterIndex(char c) { return (c >= 'a' && c <= 'z') ? c - 'a' : -1; }

}  // namespace

// Builds the index in one pass over the sorted names. Words sharing their first two letters have
// consecutive codes, so a first and a last code describe the whole group. Each name must begin
// with a lower-case letter, and its second character, if any, must be one too; otherwise the array
// index would be negative.
TTagStrs::TTagStrs() {
  // OneLetter_ has no initial values of its own, while the cells of TwoLetter_ start at -1 through
  // their member initializers.
  OneLetter_.fill(-1);
  for (int code = 0; code < RtfKeywordCount; ++code) {
    const char* name = RtfKeywordNames[static_cast<std::size_t>(code)];
    const std::size_t length = std::strlen(name);
    Lengths_[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(length);
    Tails_[static_cast<std::size_t>(code)] = length > 2 ? name + 2 : name + length;
    const auto c16 = static_cast<std::int16_t>(code);
    if (length == 1) {
      OneLetter_[static_cast<std::size_t>(LetterIndex(name[0]))] = c16;
      continue;
    }
    // The letter pair is a two-digit number in base 26: "pn" is 15 * 26 + 13 = 403.
    TCell& cell = TwoLetter_[static_cast<std::size_t>(LetterIndex(name[0]) * 26 + LetterIndex(name[1]))];
    if (length == 2) {
      cell.Word = c16;
    } else {
      // Last moves on with every longer word and First stays at the earliest. For "pn" the cell
      // ends up with Word 288 (pn), First 289 (pnf) and Last 300 (pntxtb).
      cell.Last = c16;
      if (cell.First < 0) cell.First = c16;
    }
  }
}

// One- and two-letter words are answered straight from the index; longer ones are searched for
// only among the words with the same first two letters. Word needs no terminating zero, since
// Length alone bounds the reading.
int TTagStrs::FindKeyword(const char* word, int length) const {
  if (word == nullptr || length <= 0 || length > RtfMaxKeywordLength) return -1;
  const int first = LetterIndex(word[0]);
  if (first < 0) return -1;
  if (length == 1) return OneLetter_[static_cast<std::size_t>(first)];
  const int second = LetterIndex(word[1]);
  if (second < 0) return -1;
  const TCell& cell = TwoLetter_[static_cast<std::size_t>(first * 26 + second)];
  if (length == 2) return cell.Word;
  // Without this exit the bisection would start at -1 and read before the start of Tails_.
  if (cell.First < 0) return -1;

  // Bisection over the longer words of the pair, compared from the third letter.
  const char* tail = word + 2;
  // "pntext" as an example: the range 289 to 300 gives 294 (pnlvlblt, less), then 297 (pnstart,
  // less), then 299 (pntxta, greater), then 298, which matches.
  const int tailLength = length - 2;
  int lo = cell.First;
  int hi = cell.Last;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const char* name = Tails_[static_cast<std::size_t>(mid)];
    const int nameTail = Lengths_[static_cast<std::size_t>(mid)] - 2;
    int cmp = 0;  // < 0: the table name is less
    const int common = std::min(tailLength, nameTail);
    for (int i = 0; i < common && cmp == 0; ++i) {
      cmp = static_cast<unsigned char>(name[i]) - static_cast<unsigned char>(tail[i]);
    }
    // Reached with 0 when one tail begins with the other. Looking for "pnlvl" at "pnlvlblt" gives
    // 6 - 3 = 3, so the search goes on below it; only equal lengths leave 0, a match.
    if (cmp == 0) cmp = nameTail - tailLength;  // a shorter table name sorts first
    if (cmp == 0) return mid;
    if (cmp < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return -1;
}

// The local static is built once, even when threads make the first call together, and is only read
// afterwards.
const TTagStrs& TagStrs() {
  static const TTagStrs instance;
  return instance;
}

int FindKeyword(const char* word, int length) { return TagStrs().FindKeyword(word, length); }

// ---------------------------------------------------------------------------------------------
// Destinations, private words, header and footer slots

const std::array<std::int16_t, RtfDestinationCount> RtfDestinationWords = {
    kw_aftncn, kw_aftnsep, kw_aftnsepc, kw_annotation, kw_atnauthor, kw_atnicn, kw_atnid,
    kw_atnref, kw_atntime, kw_atrfend, kw_atrfstart, kw_author, kw_autosavedorigfmt,
    kw_autosavedorigname, kw_bkmkend, kw_bkmkstart, kw_buptim, kw_colortbl, kw_comment, kw_company,
    kw_creatim, kw_datafield, kw_do, kw_doccomm, kw_dptxbxtext, kw_falt, kw_field, kw_file,
    kw_filetbl, kw_fldinst, kw_fldrslt, kw_fnetwork, kw_fontemb, kw_fontfile, kw_fonttbl,
    kw_footer, kw_footerf, kw_footerl, kw_footerr, kw_footnote, kw_ftncn, kw_ftnsep, kw_ftnsepc,
    kw_generator, kw_header, kw_headerf, kw_headerl, kw_headerr, kw_info, kw_jpegdata, kw_keywords,
    kw_levelnumbers, kw_leveltext, kw_lfolevel, kw_list, kw_listlevel, kw_listoverride,
    kw_listoverridetable, kw_listpicture, kw_listtable, kw_listtext, kw_nextfile, kw_nonshppict,
    kw_objalias, kw_objclass, kw_objdata, kw_object, kw_objname, kw_objsect, kw_objtime,
    kw_operator, kw_picprop, kw_pict, kw_pn, kw_pnseclvl, kw_pntext, kw_pntxta, kw_pntxtb,
    kw_printim, kw_private1, kw_result, kw_revtbl, kw_revtim, kw_rxe, kw_shppict, kw_stylesheet,
    kw_subject, kw_tc, kw_template, kw_title, kw_txe, kw_ud, kw_upr, kw_xe,
};

// The list must stay ascending and fill RtfDestinationCount exactly: missing entries would become
// zeros at its end and break the order that the binary search needs. The code -1 of an unknown
// word gives false.
bool IsDestinationWord(int code) {
  return std::binary_search(RtfDestinationWords.begin(), RtfDestinationWords.end(), code);
}

// Ascending, for the binary search below. The two autosavedorig words are also in
// RtfDestinationWords, so one code can pass both tests.
const std::array<std::int16_t, RtfPrivateWordCount> RtfPrivateWords = {
    kw_autosavedorigfmt, kw_autosavedorigname, kw_clippybank, kw_deflangcoding, kw_dskcharnr,
    kw_dskparnr,         kw_sectfullsaved,     kw_stloverrides, kw_zoomtofitpage,
};

bool IsPrivateWord(int code) {
  return std::binary_search(RtfPrivateWords.begin(), RtfPrivateWords.end(), code);
}

// "header" and "headerr" share a slot, as do "footer" and "footerr", so a caller that meets both
// words of a pair in one section gets the same slot twice.
int RtfHeaderFooterSlot(int code) {
  switch (code) {
    case kw_headerl: return 0;
    case kw_header:
    case kw_headerr: return 1;
    case kw_footerl: return 2;
    case kw_footer:
    case kw_footerr: return 3;
    case kw_headerf: return 4;
    case kw_footerf: return 5;
    default: return -1;
  }
}

// ---------------------------------------------------------------------------------------------
// Byte classes and lexical routines

namespace {

// Every byte value gets exactly one class, so the scanning loops need a single table look-up per
// byte.
constexpr std::array<std::uint8_t, 256> MakeRtfCharClass() {
  std::array<std::uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    if (b < 32) {
      t[static_cast<std::size_t>(b)] = rccControl;
    } else if (b == '\\' || b == '{' || b == '}') {
      t[static_cast<std::size_t>(b)] = rccSyntax;
    } else if (b < 128) {
      // Byte 127 lands here too and is therefore written unchanged, not as an escape.
      t[static_cast<std::size_t>(b)] = rccPlain;
    } else {
      t[static_cast<std::size_t>(b)] = rccHigh;
    }
  }
  return t;
}

// The 0 for anything but an ASCII letter doubles as the end-of-word signal in ParseControlWord.
// The ranges are spelled out, so the locale has no influence.
inline char FoldLetter(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') return static_cast<char>(c);
  return 0;
}

inline int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr char LowerHexDigits[] = "0123456789abcdef";

}  // namespace

// The initializer is a constant expression, so the table is filled before any run-time
// initialization of other globals could use it.
const std::array<std::uint8_t, 256> RtfCharClass = MakeRtfCharClass();

// The length is compared first, so a "{" or "{\" cut off by the end of the data gives false
// without reading further.
bool IsIgnorableGroupStart(const char* p, const char* end) {
  return end - p >= 3 && p[0] == '{' && p[1] == '\\' && p[2] == '*';
}

// Gives 0 for control symbols such as \' or \{ as well, which sets them apart from words made of
// letters.
char IsControlWordStart(const char* p, const char* end) {
  if (end - p < 2 || p[0] != '\\') return 0;
  return FoldLetter(static_cast<unsigned char>(p[1]));
}

// Text points into the caller's buffer, so the buffer must stay in place while the word is used.
// For "Fs24 x" the letters become "fs", Length is 2 and End is 5, counting the digits and one
// blank. Empty input, or input that starts with no letter, gives Length 0.
void ParseControlWord(char* p, const char* end, TControlWord& word) {
  word.Text = p;
  const std::ptrdiff_t avail = end > p ? end - p : 0;
  std::ptrdiff_t i = 0;
  while (i < avail) {
    const char folded = FoldLetter(static_cast<unsigned char>(p[i]));
    if (folded == 0) break;
    p[i] = folded;
    ++i;
  }
  word.Length = static_cast<int>(i);
  // A blank right after the letters closes the word, so in "b 12" the 12 is text and not a
  // parameter.
  if (i < avail && p[i] == ' ') {
    word.End = static_cast<int>(i + 1);
    return;
  }
  if (i < avail && p[i] == '-') ++i;
  while (i < avail && IsDigit(p[i])) ++i;
  // Only one blank belongs to the word; a second one is document text and stays for the caller.
  if (i < avail && p[i] == ' ') ++i;
  word.End = static_cast<int>(i);
}

// Derived from End and Length, as the word does not store it. For "fs24 " it is 5 - 2 = 3, less 1
// for the blank. Testing n first keeps an empty word, with End 0, from reading the byte before
// Text.
int GetParamLength(const TControlWord& word) {
  int n = word.End - word.Length;
  if (n > 0 && word.Text[word.End - 1] == ' ') --n;
  return n > 0 ? n : 0;
}

// Accumulates without sign because signed overflow is undefined in C++. So 4294967295 reads as -1,
// and "-5" is built as 5 and then subtracted from 0.
std::int32_t GetParamValue(const TControlWord& word) {
  const int paramLength = GetParamLength(word);
  const char* p = word.Text + word.Length;
  const char* end = p + paramLength;
  bool negative = false;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  }
  std::uint32_t value = 0;  // wraps around like the 32-bit register it models
  for (; p < end; ++p) value = value * 10u + static_cast<std::uint32_t>(*p - '0');
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

// Tells a missing parameter from an explicit zero, as on/off words need: "b" gives 1, "b0" gives
// 0.
std::int32_t GetParamValueOr1(const TControlWord& word) {
  return GetParamLength(word) == 0 ? 1 : GetParamValue(word);
}

// The result is the number of bytes not consumed, so the caller works out the decoded count as
// (available - result) / 4. With \'41\'42x and 9 available, "AB" is stored at p, 1 is returned and
// the rest begins at p + 8; the bytes between still hold old input.
int DecodeHexEscapes(char* p, int available) {
  int in = 0;
  int out = 0;
  while (available - in >= 4 && p[in] == '\\' && p[in + 1] == '\'') {
    const int hi = HexValue(static_cast<unsigned char>(p[in + 2]));
    const int lo = HexValue(static_cast<unsigned char>(p[in + 3]));
    // A malformed escape ends the run and is left whole in the unconsumed part.
    if (hi < 0 || lo < 0) break;
    // Writing in place cannot overwrite unread input, since out advances by one while in advances
    // by four.
    p[out++] = static_cast<char>(hi * 16 + lo);
    in += 4;
  }
  return available - in;
}

// The cursor moves only after both digits of a pair have proved valid. "4a4" stores 0x4a, returns
// 1 and leaves the cursor on the last 4. Line breaks between digits stop it as well, so a caller
// has to step over them and call again for the remaining count.
int HexToBytes(const char*& cursor, const char* end, std::uint8_t* out, int count) {
  int written = 0;
  while (written < count && end - cursor >= 2) {
    const int hi = HexValue(static_cast<unsigned char>(cursor[0]));
    const int lo = HexValue(static_cast<unsigned char>(cursor[1]));
    if (hi < 0 || lo < 0) break;
    out[written++] = static_cast<std::uint8_t>(hi * 16 + lo);
    cursor += 2;
  }
  return written;
}

// Adds no terminating zero; the caller supplies room for exactly the digits.
void BytesToHex(const std::uint8_t* bytes, char* out, int count) {
  for (int i = 0; i < count; ++i) {
    *out++ = LowerHexDigits[bytes[i] >> 4];
    *out++ = LowerHexDigits[bytes[i] & 15];
  }
}

// Escapes whatever it is given, plain letters included, and adds no terminating zero: byte 0xE9
// becomes \'e9.
void WriteHexEscapes(const std::uint8_t* bytes, char* out, int count) {
  for (int i = 0; i < count; ++i) {
    *out++ = '\\';
    *out++ = '\'';
    *out++ = LowerHexDigits[bytes[i] >> 4];
    *out++ = LowerHexDigits[bytes[i] & 15];
  }
}

// Gives 0 when the first byte is of another class, so a caller looping over text must deal with
// that byte itself to make progress.
int CountRtfPlainChars(const std::uint8_t* bytes, int count) {
  int n = 0;
  while (n < count && RtfCharClass[bytes[n]] == rccPlain) ++n;
  return n;
}

int CountRtfHighChars(const std::uint8_t* bytes, int count) {
  int n = 0;
  while (n < count && RtfCharClass[bytes[n]] == rccHigh) ++n;
  return n;
}

// Alternates between copying a whole plain run and writing one byte that needs escaping, so each
// pass uses up at least one byte even when the run is empty. The bytes a, { and 10 come out as
// a\{\'0a. Tabs and line breaks get no control words here; a caller that wants \tab or \par must
// emit them itself.
void AppendRtfText(AnsiString& out, const char* bytes, std::size_t count) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes);
  std::size_t i = 0;
  while (i < count) {
    std::size_t run = i;
    while (run < count && RtfCharClass[b[run]] == rccPlain) ++run;
    out.append(bytes + i, run - i);
    i = run;
    // The text ended with a plain run; going on would read b[count].
    if (i >= count) break;
    if (RtfCharClass[b[i]] == rccSyntax) {
      out.push_back('\\');
      out.push_back(bytes[i]);
    } else {
      // Exactly the four characters of one escape without a terminator, hence the explicit length
      // in the append.
      char escape[4];
      WriteHexEscapes(b + i, escape, 1);
      out.append(escape, 4);
    }
    ++i;
  }
}

void AppendRtfUnicodeChar(AnsiString& out, WideChar c) {
  out += "\\u";
  out += std::to_string(static_cast<unsigned>(c));
  out.push_back('?');
}

// The brace must be the very first byte: leading blanks or a byte order mark give false. A bare
// "{\rtf" of five bytes is too short, and the sixth byte may have any value.
bool IsRtfSignature(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < 6) return false;
  return data[0] == '{' && data[1] == '\\' && FoldLetter(data[2]) == 'r' && FoldLetter(data[3]) == 't' &&
         FoldLetter(data[4]) == 'f';
}
