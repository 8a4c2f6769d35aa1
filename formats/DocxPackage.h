// The DOCX package as reader and writer share it: the part names and content types, the
// relationship and namespace names, the two name tables of the WordprocessingML vocabulary
// with their lookups, colours, highlight and underline names, and the package part names.
//
// Part names come from the package (relationship targets, content-type overrides), so they are
// resolved only inside the package: "." and ".." are folded, and a name that climbs above the
// package root, is absolute, or holds a backslash, NUL or a drive form is refused (empty).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Core.h"

// Content types (the part of a type after the common prefix is given where the reader asks).
inline constexpr const char* DocxTypePrefix = "application/vnd.openxmlformats-officedocument.";
inline constexpr const char* DocxMainType = "wordprocessingml.document.main+xml";
inline constexpr const char* DocxTemplateType = "wordprocessingml.template.main+xml";
inline constexpr const char* DocxSettingsType = "wordprocessingml.settings+xml";
inline constexpr const char* DocxStylesType = "wordprocessingml.styles+xml";
inline constexpr const char* DocxNumberingType = "wordprocessingml.numbering+xml";
inline constexpr const char* DocxFootnotesType = "wordprocessingml.footnotes+xml";
inline constexpr const char* DocxEndnotesType = "wordprocessingml.endnotes+xml";
inline constexpr const char* DocxHeaderType = "wordprocessingml.header+xml";
inline constexpr const char* DocxFooterType = "wordprocessingml.footer+xml";
inline constexpr const char* DocxThemeType = "theme+xml";
inline constexpr const char* DocxAppType = "extended-properties+xml";
inline constexpr const char* DocxCoreType = "application/vnd.openxmlformats-package.core-properties+xml";
inline constexpr const char* DocxRelsType = "application/vnd.openxmlformats-package.relationships+xml";

// Namespaces by role.
inline constexpr const char* NsContentTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr const char* NsPackageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char* NsOfficeRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* NsMarkupCompat = "http://schemas.openxmlformats.org/markup-compatibility/2006";
inline constexpr const char* NsVmlOffice = "urn:schemas-microsoft-com:office:office";
inline constexpr const char* NsMath = "http://schemas.openxmlformats.org/officeDocument/2006/math";
inline constexpr const char* NsVml = "urn:schemas-microsoft-com:vml";
inline constexpr const char* NsWordDrawing = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
inline constexpr const char* NsVmlWord = "urn:schemas-microsoft-com:office:word";
inline constexpr const char* NsWordMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char* NsWord2006 = "http://schemas.microsoft.com/office/word/2006/wordml";
inline constexpr const char* NsSchemaLibrary = "http://schemas.openxmlformats.org/schemaLibrary/2006/main";
inline constexpr const char* NsDrawingMain = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* NsDrawingPicture = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr const char* NsCoreProps = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
inline constexpr const char* NsDcElements = "http://purl.org/dc/elements/1.1/";
inline constexpr const char* NsDcTerms = "http://purl.org/dc/terms/";
inline constexpr const char* NsDcmiType = "http://purl.org/dc/dcmitype/";
inline constexpr const char* NsXsi = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* NsExtendedProps = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
inline constexpr const char* NsVariantTypes = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
inline constexpr const char* RelCoreProps = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";

// The element vocabulary: the local names after "w:", in byte order (entry 0: not found).
enum TDocxElement : int {
  deNotFound = 0,
  deAutoHyphenation = 1,
  deB = 2,
  deBookmarkEnd = 3,
  deBookmarkStart = 4,
  deBr = 5,
  deCaps = 6,
  deCol = 7,
  deColor = 8,
  deCols = 9,
  deDefaultTabStop = 10,
  deDoNotHyphenateCaps = 11,
  deDocDefaults = 12,
  deDrawing = 13,
  deDstrike = 14,
  deEmboss = 15,
  deEndnotePr = 16,
  deEndnoteRef = 17,
  deEndnoteReference = 18,
  deEvenAndOddHeaders = 19,
  deFldChar = 20,
  deFldSimple = 21,
  deFooterReference = 22,
  deFootnotePr = 23,
  deFootnoteRef = 24,
  deFootnoteReference = 25,
  deHeaderReference = 26,
  deHighlight = 27,
  deHyperlink = 28,
  deHyphenationZone = 29,
  deI = 30,
  deImprint = 31,
  deInd = 32,
  deInstrText = 33,
  deIsLgl = 34,
  deJc = 35,
  deKeepLines = 36,
  deKeepNext = 37,
  deKern = 38,
  deLang = 39,
  deLvl = 40,
  deLvlJc = 41,
  deLvlPicBulletId = 42,
  deLvlRestart = 43,
  deLvlText = 44,
  deMirrorMargins = 45,
  deNoBreakHyphen = 46,
  deNoEndnote = 47,
  deNoProof = 48,
  deNumFmt = 49,
  deNumPr = 50,
  deNumRestart = 51,
  deNumStart = 52,
  deNumStyleLink = 53,
  deObject = 54,
  deOutline = 55,
  deOutlineLvl = 56,
  deP = 57,
  dePPr = 58,
  dePStyle = 59,
  dePageBreakBefore = 60,
  dePgMar = 61,
  dePgNum = 62,
  dePgNumType = 63,
  dePgSz = 64,
  dePict = 65,
  dePos = 66,
  dePosition = 67,
  dePtab = 68,
  deR = 69,
  deRFonts = 70,
  deRPr = 71,
  deRStyle = 72,
  deSectPr = 73,
  deShadow = 74,
  deSmallCaps = 75,
  deSoftHyphen = 76,
  deSpacing = 77,
  deStart = 78,
  deStrike = 79,
  deStyle = 80,
  deSuff = 81,
  deSuppressAutoHyphens = 82,
  deSym = 83,
  deSz = 84,
  deT = 85,
  deTab = 86,
  deTabs = 87,
  deTitlePg = 88,
  deType = 89,
  deU = 90,
  deVertAlign = 91,
  deW = 92,
  deWidowControl = 93,
  deZoom = 94,
};
inline constexpr int DocxElementCount = 95;
extern const char* const DocxElementNames[DocxElementCount];

enum TDocxValue : int {
  dvNotFound = 0,
  dvBar = 1,
  dvBegin = 2,
  dvBeneathText = 3,
  dvBestFit = 4,
  dvBoth = 5,
  dvBullet = 6,
  dvCardinalText = 7,
  dvCenter = 8,
  dvCharacter = 9,
  dvChicago = 10,
  dvClear = 11,
  dvColumn = 12,
  dvContinuous = 13,
  dvDecimal = 14,
  dvDecimalZero = 15,
  dvDefault = 16,
  dvDocEnd = 17,
  dvDot = 18,
  dvEachPage = 19,
  dvEachSect = 20,
  dvEnd = 21,
  dvEven = 22,
  dvEvenPage = 23,
  dvFirst = 24,
  dvFullPage = 25,
  dvHeavy = 26,
  dvHyphen = 27,
  dvLeft = 28,
  dvLowerLetter = 29,
  dvLowerRoman = 30,
  dvMiddleDot = 31,
  dvNone = 32,
  dvNothing = 33,
  dvNumbering = 34,
  dvOddPage = 35,
  dvOrdinal = 36,
  dvOrdinalText = 37,
  dvPage = 38,
  dvPageBottom = 39,
  dvParagraph = 40,
  dvRight = 41,
  dvSectEnd = 42,
  dvSeparate = 43,
  dvSpace = 44,
  dvSubscript = 45,
  dvSuperscript = 46,
  dvTextFit = 47,
  dvTextWrapping = 48,
  dvUnderscore = 49,
  dvUpperLetter = 50,
  dvUpperRoman = 51,
};
inline constexpr int DocxValueCount = 52;
extern const char* const DocxValueNames[DocxValueCount];

// 0 unless the name is "w:" + a name of the table (exact bytes).
int FindDocxElement(std::string_view qualifiedName);
// 0 when the value is empty or not in the table.
int FindDocxValue(std::string_view value);

// "auto" and text that is not hexadecimal give AutoColor; "FF0000" gives red (0x0000FF).
std::int32_t ParseDocxColor(std::string_view text);
// AutoColor gives "auto"; else six upper-case digits red, green, blue.
AnsiString ColorToDocxHex(std::int32_t color);

// The 17 highlight names with their colours ("none" is NoHighlight).
struct TDocxHiliteColor {
  const char* Name;
  std::int32_t Color;
};
extern const TDocxHiliteColor DocxHiliteColors[17];
// A name outside the table gives NoHighlight.
std::int32_t FindHighlightColor(std::string_view name);
// The name of the table colour nearest to the colour ("none" for NoHighlight).
const char* NearestHighlightName(std::int32_t color, std::int32_t& tableColor);

struct TDocxUnderlineType {
  const char* Name;
  std::int32_t Kind;
};
extern const TDocxUnderlineType DocxUnderlineTypes[18];
// The kind of a name, NotSet when the name is not in the table.
std::int32_t FindDocxUnderline(std::string_view name);
// The name of a kind; "none" for a kind outside the table.
const char* DocxUnderlineName(std::int32_t kind);

// A part name resolved inside the package: relative to the folder of base (a part name
// without a leading "/", "" for the root) unless it starts with "/", "." and ".." folded.
// Empty for names that leave the package or that no package entry may have.
AnsiString ResolveDocxPartName(const AnsiString& baseFolder, const AnsiString& target);
// The folder of a part name ("word/document.xml" -> "word/").
AnsiString DocxPartFolder(const AnsiString& partName);

// A decimal integer as the readers take it: leading blanks and a sign allowed, fail on
// anything else (value unchanged); saturates at the 32-bit limits.
bool ParseDocxInt(std::string_view text, std::int32_t& value);
// The value, or fallback when the text is no number.
std::int32_t DocxIntOr(std::string_view text, std::int32_t fallback);

// W3CDTF dates of the document properties as the model's dates (days since 30 December 1899).
bool ParseDocxDate(std::string_view text, double& value);
AnsiString FormatDocxDate(double value);
