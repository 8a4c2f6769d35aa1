// The RTF dialect shared by the reader and the writer: the keyword table with its codes and
// lookup, the destination and private words, the header and footer slots, the byte classes and
// the lexical routines (control words, parameters, hexadecimal escapes, text runs).
//
// Neither side knows a word outside the keyword table. A word's code is its position in the
// sorted table; the reader dispatches on it and the writer emits a word by it. One name,
// "private1", ends with a digit: read as a control word it is "private" with the parameter 1,
// and the token layer (docfiles/RtfScanner.h) gives it its own code.
//
// Every routine that reads bytes takes an explicit end: none of them relies on a guard byte
// after the data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/Core.h"

// ---------------------------------------------------------------------------------------------
// Keyword table

inline constexpr int RtfKeywordCount = 449;
inline constexpr int RtfMaxKeywordLength = 19;  // "listoverridestartat"

// The code of every word of the table (its position in the sorted list).
enum TRtfKeyword : int {
  kw_none = -1,
  kw_aenddoc = 0,
  kw_aendnotes = 1,
  kw_aftncn = 2,
  kw_aftnnalc = 3,
  kw_aftnnar = 4,
  kw_aftnnauc = 5,
  kw_aftnnchi = 6,
  kw_aftnnrlc = 7,
  kw_aftnnruc = 8,
  kw_aftnrestart = 9,
  kw_aftnrstcont = 10,
  kw_aftnsep = 11,
  kw_aftnsepc = 12,
  kw_aftnstart = 13,
  kw_alt = 14,
  kw_annotation = 15,
  kw_atnauthor = 16,
  kw_atnicn = 17,
  kw_atnid = 18,
  kw_atnref = 19,
  kw_atntime = 20,
  kw_atrfend = 21,
  kw_atrfstart = 22,
  kw_author = 23,
  kw_autosavedorigfmt = 24,
  kw_autosavedorigname = 25,
  kw_b = 26,
  kw_bkmkend = 27,
  kw_bkmkstart = 28,
  kw_blue = 29,
  kw_brdrcf = 30,
  kw_brdrdash = 31,
  kw_brdrdashd = 32,
  kw_brdrdashdd = 33,
  kw_brdrdashdotstr = 34,
  kw_brdrdashsm = 35,
  kw_brdrdb = 36,
  kw_brdrdot = 37,
  kw_brdremboss = 38,
  kw_brdrengrave = 39,
  kw_brdrhair = 40,
  kw_brdrinset = 41,
  kw_brdrnone = 42,
  kw_brdroutset = 43,
  kw_brdrs = 44,
  kw_brdrth = 45,
  kw_brdrthtnlg = 46,
  kw_brdrthtnmg = 47,
  kw_brdrthtnsg = 48,
  kw_brdrtnthlg = 49,
  kw_brdrtnthmg = 50,
  kw_brdrtnthsg = 51,
  kw_brdrtnthtnlg = 52,
  kw_brdrtnthtnmg = 53,
  kw_brdrtnthtnsg = 54,
  kw_brdrtriple = 55,
  kw_brdrw = 56,
  kw_brdrwavy = 57,
  kw_brdrwavydb = 58,
  kw_bullet = 59,
  kw_buptim = 60,
  kw_caps = 61,
  kw_cell = 62,
  kw_cellx = 63,
  kw_cf = 64,
  kw_charscalex = 65,
  kw_chftn = 66,
  kw_chftnsep = 67,
  kw_chftnsepc = 68,
  kw_clbrdrb = 69,
  kw_clbrdrl = 70,
  kw_clbrdrr = 71,
  kw_clbrdrt = 72,
  kw_clcbpat = 73,
  kw_clippybank = 74,
  kw_clpadb = 75,
  kw_clpadfb = 76,
  kw_clpadfl = 77,
  kw_clpadfr = 78,
  kw_clpadft = 79,
  kw_clpadl = 80,
  kw_clpadr = 81,
  kw_clpadt = 82,
  kw_clvertalb = 83,
  kw_clvertalc = 84,
  kw_clvertalt = 85,
  kw_clvmgf = 86,
  kw_clvmrg = 87,
  kw_colno = 88,
  kw_colortbl = 89,
  kw_cols = 90,
  kw_colsr = 91,
  kw_colsx = 92,
  kw_column = 93,
  kw_colw = 94,
  kw_comment = 95,
  kw_company = 96,
  kw_cpg = 97,
  kw_creatim = 98,
  kw_cs = 99,
  kw_ctrl = 100,
  kw_datafield = 101,
  kw_deflang = 102,
  kw_deflangcoding = 103,
  kw_deftab = 104,
  kw_deleted = 105,
  kw_dn = 106,
  kw_do = 107,
  kw_doccomm = 108,
  kw_dptxbxtext = 109,
  kw_ds = 110,
  kw_dskcharnr = 111,
  kw_dskparnr = 112,
  kw_dy = 113,
  kw_embo = 114,
  kw_emdash = 115,
  kw_emfblip = 116,
  kw_endash = 117,
  kw_endnhere = 118,
  kw_expnd = 119,
  kw_expndtw = 120,
  kw_f = 121,
  kw_facingp = 122,
  kw_falt = 123,
  kw_fcharset = 124,
  kw_fdecor = 125,
  kw_fet = 126,
  kw_fi = 127,
  kw_field = 128,
  kw_file = 129,
  kw_filetbl = 130,
  kw_fldinst = 131,
  kw_fldrslt = 132,
  kw_fmodern = 133,
  kw_fn = 134,
  kw_fnetwork = 135,
  kw_fnil = 136,
  kw_fontemb = 137,
  kw_fontfile = 138,
  kw_fonttbl = 139,
  kw_footer = 140,
  kw_footerf = 141,
  kw_footerl = 142,
  kw_footerr = 143,
  kw_footery = 144,
  kw_footnote = 145,
  kw_fprq = 146,
  kw_froman = 147,
  kw_fs = 148,
  kw_fscript = 149,
  kw_fswiss = 150,
  kw_ftnalt = 151,
  kw_ftnbj = 152,
  kw_ftncn = 153,
  kw_ftnnalc = 154,
  kw_ftnnar = 155,
  kw_ftnnauc = 156,
  kw_ftnnchi = 157,
  kw_ftnnrlc = 158,
  kw_ftnnruc = 159,
  kw_ftnrestart = 160,
  kw_ftnrstcont = 161,
  kw_ftnrstpg = 162,
  kw_ftnsep = 163,
  kw_ftnsepc = 164,
  kw_ftnstart = 165,
  kw_ftntj = 166,
  kw_generator = 167,
  kw_green = 168,
  kw_header = 169,
  kw_headerf = 170,
  kw_headerl = 171,
  kw_headerr = 172,
  kw_headery = 173,
  kw_highlight = 174,
  kw_hr = 175,
  kw_htmautsp = 176,
  kw_hyphauto = 177,
  kw_hyphcaps = 178,
  kw_hyphconsec = 179,
  kw_hyphhotz = 180,
  kw_hyphpar = 181,
  kw_i = 182,
  kw_ilvl = 183,
  kw_impr = 184,
  kw_info = 185,
  kw_intbl = 186,
  kw_jclisttab = 187,
  kw_jpegblip = 188,
  kw_jpegdata = 189,
  kw_keep = 190,
  kw_keepn = 191,
  kw_keepnoff = 192,
  kw_keepoff = 193,
  kw_kerning = 194,
  kw_keycode = 195,
  kw_keywords = 196,
  kw_landscape = 197,
  kw_lang = 198,
  kw_ldblquote = 199,
  kw_levelfollow = 200,
  kw_leveljc = 201,
  kw_levellegal = 202,
  kw_levelnfc = 203,
  kw_levelnorestart = 204,
  kw_levelnumbers = 205,
  kw_levelpicture = 206,
  kw_levelstartat = 207,
  kw_leveltext = 208,
  kw_lfolevel = 209,
  kw_li = 210,
  kw_line = 211,
  kw_linebetcol = 212,
  kw_list = 213,
  kw_listhybrid = 214,
  kw_listid = 215,
  kw_listlevel = 216,
  kw_listoverride = 217,
  kw_listoverridecount = 218,
  kw_listoverridestartat = 219,
  kw_listoverridetable = 220,
  kw_listpicture = 221,
  kw_listsimple = 222,
  kw_listtable = 223,
  kw_listtext = 224,
  kw_lndscpsxn = 225,
  kw_lquote = 226,
  kw_ls = 227,
  kw_mac = 228,
  kw_margb = 229,
  kw_margbsxn = 230,
  kw_margl = 231,
  kw_marglsxn = 232,
  kw_margmirror = 233,
  kw_margr = 234,
  kw_margrsxn = 235,
  kw_margt = 236,
  kw_margtsxn = 237,
  kw_min = 238,
  kw_mo = 239,
  kw_nextfile = 240,
  kw_nofpages = 241,
  kw_nonshppict = 242,
  kw_nosupersub = 243,
  kw_nowidctlpar = 244,
  kw_objalias = 245,
  kw_objautlink = 246,
  kw_objclass = 247,
  kw_objdata = 248,
  kw_object = 249,
  kw_objemb = 250,
  kw_objh = 251,
  kw_objhtml = 252,
  kw_objlink = 253,
  kw_objname = 254,
  kw_objocx = 255,
  kw_objsect = 256,
  kw_objtime = 257,
  kw_objw = 258,
  kw_operator = 259,
  kw_outl = 260,
  kw_outlinelevel = 261,
  kw_page = 262,
  kw_pagebb = 263,
  kw_pagebboff = 264,
  kw_paperh = 265,
  kw_paperw = 266,
  kw_par = 267,
  kw_pard = 268,
  kw_pghsxn = 269,
  kw_pgncont = 270,
  kw_pgndec = 271,
  kw_pgnlcltr = 272,
  kw_pgnlcrm = 273,
  kw_pgnrestart = 274,
  kw_pgnstarts = 275,
  kw_pgnucltr = 276,
  kw_pgnucrm = 277,
  kw_pgwsxn = 278,
  kw_pich = 279,
  kw_pichgoal = 280,
  kw_picprop = 281,
  kw_picscalex = 282,
  kw_picscaley = 283,
  kw_pict = 284,
  kw_picw = 285,
  kw_picwgoal = 286,
  kw_plain = 287,
  kw_pn = 288,
  kw_pnf = 289,
  kw_pngblip = 290,
  kw_pnhang = 291,
  kw_pnindent = 292,
  kw_pnlvl = 293,
  kw_pnlvlblt = 294,
  kw_pnprev = 295,
  kw_pnseclvl = 296,
  kw_pnstart = 297,
  kw_pntext = 298,
  kw_pntxta = 299,
  kw_pntxtb = 300,
  kw_printim = 301,
  kw_private1 = 302,
  kw_qc = 303,
  kw_qj = 304,
  kw_ql = 305,
  kw_qr = 306,
  kw_rdblquote = 307,
  kw_red = 308,
  kw_result = 309,
  kw_revtbl = 310,
  kw_revtim = 311,
  kw_ri = 312,
  kw_row = 313,
  kw_rquote = 314,
  kw_rxe = 315,
  kw_s = 316,
  kw_sa = 317,
  kw_saauto = 318,
  kw_saftnnalc = 319,
  kw_saftnnar = 320,
  kw_saftnnauc = 321,
  kw_saftnnchi = 322,
  kw_saftnnrlc = 323,
  kw_saftnnruc = 324,
  kw_saftnrestart = 325,
  kw_saftnrstcont = 326,
  kw_saftnstart = 327,
  kw_sb = 328,
  kw_sbasedon = 329,
  kw_sbauto = 330,
  kw_sbkcol = 331,
  kw_sbkeven = 332,
  kw_sbknone = 333,
  kw_sbkodd = 334,
  kw_sbkpage = 335,
  kw_scaps = 336,
  kw_sec = 337,
  kw_sect = 338,
  kw_sectd = 339,
  kw_sectfullsaved = 340,
  kw_sftnbj = 341,
  kw_sftnnalc = 342,
  kw_sftnnar = 343,
  kw_sftnnauc = 344,
  kw_sftnnchi = 345,
  kw_sftnnrlc = 346,
  kw_sftnnruc = 347,
  kw_sftnrestart = 348,
  kw_sftnrstcont = 349,
  kw_sftnrstpg = 350,
  kw_sftnstart = 351,
  kw_sftntj = 352,
  kw_shad = 353,
  kw_shift = 354,
  kw_shppict = 355,
  kw_sl = 356,
  kw_slmult = 357,
  kw_sn = 358,
  kw_snext = 359,
  kw_sp = 360,
  kw_stloverrides = 361,
  kw_strike = 362,
  kw_striked = 363,
  kw_stylesheet = 364,
  kw_sub = 365,
  kw_subject = 366,
  kw_super = 367,
  kw_sv = 368,
  kw_tab = 369,
  kw_tb = 370,
  kw_tc = 371,
  kw_template = 372,
  kw_title = 373,
  kw_titlepg = 374,
  kw_tldot = 375,
  kw_tlhyph = 376,
  kw_tlul = 377,
  kw_tqc = 378,
  kw_tqdec = 379,
  kw_tqr = 380,
  kw_trbrdrb = 381,
  kw_trbrdrh = 382,
  kw_trbrdrl = 383,
  kw_trbrdrr = 384,
  kw_trbrdrt = 385,
  kw_trbrdrv = 386,
  kw_trcbpat = 387,
  kw_trgaph = 388,
  kw_trhdr = 389,
  kw_trkeep = 390,
  kw_trleft = 391,
  kw_trowd = 392,
  kw_trpaddb = 393,
  kw_trpaddfb = 394,
  kw_trpaddfl = 395,
  kw_trpaddfr = 396,
  kw_trpaddft = 397,
  kw_trpaddl = 398,
  kw_trpaddr = 399,
  kw_trpaddt = 400,
  kw_trqc = 401,
  kw_trql = 402,
  kw_trqr = 403,
  kw_trrh = 404,
  kw_trspdb = 405,
  kw_trspdfb = 406,
  kw_trspdfl = 407,
  kw_trspdfr = 408,
  kw_trspdft = 409,
  kw_trspdl = 410,
  kw_trspdr = 411,
  kw_trspdt = 412,
  kw_tx = 413,
  kw_txe = 414,
  kw_u = 415,
  kw_uc = 416,
  kw_ud = 417,
  kw_ul = 418,
  kw_ulc = 419,
  kw_uld = 420,
  kw_uldash = 421,
  kw_uldashd = 422,
  kw_uldashdd = 423,
  kw_uldb = 424,
  kw_ulhwave = 425,
  kw_ulldash = 426,
  kw_ulnone = 427,
  kw_ulth = 428,
  kw_ulthd = 429,
  kw_ulthdash = 430,
  kw_ulthdashd = 431,
  kw_ulthdashdd = 432,
  kw_ulthldash = 433,
  kw_ululdbwave = 434,
  kw_ulw = 435,
  kw_ulwave = 436,
  kw_up = 437,
  kw_upr = 438,
  kw_useltbaln = 439,
  kw_version = 440,
  kw_viewscale = 441,
  kw_viewzk = 442,
  kw_widctlpar = 443,
  kw_widowctrl = 444,
  kw_wmetafile = 445,
  kw_xe = 446,
  kw_yr = 447,
  kw_zoomtofitpage = 448,
};

// The names, in code order (ascending byte order).
extern const std::array<const char*, RtfKeywordCount> RtfKeywordNames;

// The index of the keyword table by the first letters of a word. The one instance is built on
// first use and lives until the program ends.
class TTagStrs {
 public:
  TTagStrs();

  // The code of Word (Length lower-case ASCII letters), -1 when it is not in the table.
  int FindKeyword(const char* word, int length) const;

  const char* Name(int code) const { return RtfKeywordNames[static_cast<std::size_t>(code)]; }
  int NameLength(int code) const { return Lengths_[static_cast<std::size_t>(code)]; }

 private:
  struct TCell {
    std::int16_t Word = -1;   // the two-letter word itself
    std::int16_t First = -1;  // first and last code of the longer words with this pair
    std::int16_t Last = -1;
  };
  std::array<std::int16_t, 26> OneLetter_;
  std::array<TCell, 26 * 26> TwoLetter_;
  std::array<const char*, RtfKeywordCount> Tails_;  // each name from its third character
  std::array<std::uint8_t, RtfKeywordCount> Lengths_;
};

const TTagStrs& TagStrs();

// TagStrs().FindKeyword.
int FindKeyword(const char* word, int length);

// ---------------------------------------------------------------------------------------------
// Destinations, private words, header and footer slots

inline constexpr int RtfDestinationCount = 94;
// The codes that open a destination group (with or without a preceding \*), ascending.
extern const std::array<std::int16_t, RtfDestinationCount> RtfDestinationWords;
bool IsDestinationWord(int code);

// The program's own words outside the published vocabulary.
inline constexpr int RtfPrivateWordCount = 9;
extern const std::array<std::int16_t, RtfPrivateWordCount> RtfPrivateWords;
bool IsPrivateWord(int code);

// The header or footer slot of a section that Code fills: 0 headerl, 1 header and headerr,
// 2 footerl, 3 footer and footerr, 4 headerf, 5 footerf; -1 for any other word.
int RtfHeaderFooterSlot(int code);

// ---------------------------------------------------------------------------------------------
// Byte classes and lexical routines

// 0: bytes 0-31; 1: bytes 32-127 other than backslash and braces; 2: backslash, { and };
// 3: bytes 128-255.
inline constexpr std::uint8_t rccControl = 0;
inline constexpr std::uint8_t rccPlain = 1;
inline constexpr std::uint8_t rccSyntax = 2;
inline constexpr std::uint8_t rccHigh = 3;
extern const std::array<std::uint8_t, 256> RtfCharClass;

// A control word parsed in place: Text is its first letter, End the offset from Text to the
// first byte after the letters, the parameter and one delimiting blank, Length the number of
// letters.
struct TControlWord {
  const char* Text = nullptr;
  int End = 0;
  int Length = 0;
};

// True when the bytes in [p, end) begin with "{\*".
bool IsIgnorableGroupStart(const char* p, const char* end);

// The lower-case letter when [p, end) begins with a backslash and an ASCII letter, else 0.
char IsControlWordStart(const char* p, const char* end);

// P is the byte after the backslash. Folds the letters to lower case in place and measures the
// word, its parameter (an optional '-' and digits) and one delimiting blank; never looks at
// End or beyond.
void ParseControlWord(char* p, const char* end, TControlWord& word);

// The signed parameter (0 without digits); values wrap around in 32 bits.
std::int32_t GetParamValue(const TControlWord& word);
// The parameter, or 1 when the word has none.
std::int32_t GetParamValueOr1(const TControlWord& word);
// The number of parameter characters, the sign included.
int GetParamLength(const TControlWord& word);

// Decodes the run of consecutive \'hh escapes that starts at P in place (the bytes are stored
// from P on) and returns Available less 4 for each escape decoded. Reads at most Available
// bytes.
int DecodeHexEscapes(char* p, int available);

// Reads pairs of hexadecimal digits (either case) from Cursor up to End into Out, at most
// Count bytes; stops at the first character that is not a digit (a lone last digit is left
// unused). Cursor moves past what was used. Returns the bytes written.
int HexToBytes(const char*& cursor, const char* end, std::uint8_t* out, int count);
// Two lower-case digits per byte, high nibble first (2 x Count characters).
void BytesToHex(const std::uint8_t* bytes, char* out, int count);
// \'hh for each byte (4 x Count characters).
void WriteHexEscapes(const std::uint8_t* bytes, char* out, int count);

// The length of the leading run of class-1 (respectively class-3) bytes among the first Count.
int CountRtfPlainChars(const std::uint8_t* bytes, int count);
int CountRtfHighChars(const std::uint8_t* bytes, int count);

// Writer forms: 8-bit text with class-1 bytes as they are, class-2 bytes after a backslash and
// every other byte as \'hh; a UTF-16 character as \uN? with N unsigned.
void AppendRtfText(AnsiString& out, const char* bytes, std::size_t count);
void AppendRtfUnicodeChar(AnsiString& out, WideChar c);

// True when the data begins like an RTF document: at least 6 bytes, "{\" and the letters
// r, t, f in either case.
bool IsRtfSignature(const std::uint8_t* data, std::size_t size);
