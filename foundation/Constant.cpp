/*
 * Holds the program's fixed texts and number tables as constant arrays, with a few small lookups
 * over them. Position is the key: parallel tables share one numbering, such as the field codes
 * that index both FieldNames and FieldDisplayNames, or the header and footer order that several
 * hint tables repeat. Moving an entry therefore means moving it in the sister tables and changing
 * the numbers that refer to it. Many texts are formats whose placeholders fix the number, type and
 * order of their arguments. The lookups change nothing and answer a miss with -1, a null pointer,
 * an empty text or the unchanged input.
 */
#include "foundation/Constant.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------
// Document formats and files

const TTextTable<7> DocFormatNames = {
    "Rich Text Format", "MS Word DOC", "MS Word DOCX", "OpenDocument ODF",
    "Encrypted Document", "Windows Write", "Plain Text"};

// Same order as DocFormatNames. Each entry is a description and a file pattern with a bar between
// them, the form of a Windows file dialog filter; entries joined into a longer filter need a
// further bar between them.
const TTextTable<7> DocFormatFilters = {
    "Rich Text Format (*.rtf)|*.rtf",      "MS Word DOC (*.doc)|*.doc",
    "MS Word DOCX (*.docx)|*.docx",        "OpenDocument ODF (*.odt)|*.odt",
    "Encrypted Documents (*.cod)|*.cod",   "Windows Write (*.wri)|*.wri",
    "Text Files (*.txt)|*.txt"};

// The position is the document format number: 0 is RTF, 3 is ODT, 6 is TXT. FormatFromName gives
// these numbers back and TemplateKindFormats stores them, so the order can't change alone.
const TTextTable<7> DocFormatShortNames = {"RTF", "DOC", "DOCX", "ODT", "COD", "WRI", "TXT"};

// The result is the position in DocFormatShortNames, so "DOCX" gives 2. No case is folded and no
// leading dot removed here: the name has to come in the form of the table, and anything else gives
// -1, which must be tested before it is used as an index.
int FormatFromName(const AnsiString& name) {
  for (std::size_t i = 0; i < DocFormatShortNames.size(); ++i)
    if (name == DocFormatShortNames[i]) return static_cast<int>(i);
  return -1;
}

// Indexed by template kind, which is not the document format number; TemplateKindFormats
// translates.
const TTextTable<5> TemplateKindNames = {"RTF Documents", "MS Word DOC Documents",
                                         "MS Word DOCX Documents", "Encrypted COD Documents",
                                         "Plain Text Documents"};
// From template kind to document format: kind 3, encrypted documents, is format 4, and kind 4,
// plain text, is format 6. Formats 3 and 5, ODT and WRI, have no template kind. A kind added to
// the names needs its format here as well, because an array element left out would be 0 and so
// mean RTF.
const std::array<int, 5> TemplateKindFormats = {0, 1, 2, 4, 6};
// Two file names, a rich text one and a plain one; both are RTF files by their extension, also the
// one named Plain.
const TTextTable<2> DefaultTemplateNames = {"Normal.rtf", "Plain.rtf"};

// Extensions in lower case and without a dot, so a file's extension needs the same form before it
// is compared with them.
const TTextTable<10> PictureExtensions = {"bmp", "emf", "wmf", "jpg", "gif",
                                          "png", "tif", "pcd", "pcx", "tga"};

// Descriptions of the program's own file types. They are a separate list from DocFormatNames: only
// the encrypted document occurs in both, at position 1 here and 4 there.
const TTextTable<5> FileTypeDescriptions = {"Quorvell Document", "Quorvell Encrypted Document",
                                            "Quorvell Document Project", "Quorvell Spellchecker",
                                            "Quorvell Sound Scheme"};

// Plain and UNICODE text are separate entries, so the position tells which of the two text forms
// is meant.
const TTextTable<6> PasteFormatNames = {"Plain Text", "Plain UNICODE Text", "Rich Text Format",
                                        "Metafile",   "Bitmap",             "Files"};

// Scheme names alone, without the colon or slashes that follow them in an address. "http" is also
// the beginning of "https", so a search by prefix has to check what comes after the name.
const TTextTable<11> UrlSchemes = {"ftp",  "http",   "https", "gopher", "mailto",  "news",
                                   "nntp", "telnet", "wais",  "file",   "prospero"};

// The first two are formats that take a number and then a text: 7 and ".tmp" would give
// "~Qzl7.tmp" and "Qzl7.tmp". The third has no placeholder and is used as it stands.
const TTextTable<3> TempFilePatterns = {"~Qzl%d%s", "Qzl%d%s", "tmp"};

// Looks the character up in AccentedCapitals and returns the one at the same position in
// AccentFoldedCapitals, so the two must stay equally long and in step. A character that is not in
// the first list comes back unchanged, which lets whole words be passed through one character at a
// time.
char FoldAccentedCapital(char c) {
  for (int i = 0; i < AccentFoldCount; ++i)
    if (AccentedCapitals[i] == c) return AccentFoldedCapitals[i];
  return c;
}

// The quotation marks inside the texts are part of what is displayed.
const TTextTable<2> DateFormatSourceNames = {
    "\"Short Date\" format from the Windows Regional Settings",
    "\"Long Date\" format from the Windows Regional Settings"};

// ---------------------------------------------------------------------------------------------
// Colours

const std::array<TColorName, 40> ColorNames = {{
    {"Black", 0x000000},        {"Brown", 0x003399},        {"Olive Green", 0x003333},
    {"Dark Green", 0x003300},   {"Dark Teal", 0x663300},    {"Dark Blue", 0x800000},
    {"Indigo", 0x993333},       {"Gray 80%", 0x333333},     {"Dark Red", 0x000080},
    {"Orange", 0x0066FF},       {"Dark Yellow", 0x008080},  {"Green", 0x008000},
    {"Teal", 0x808000},         {"Blue", 0xFF0000},         {"Blue-Gray", 0x996666},
    {"Gray 50%", 0x808080},     {"Red", 0x0000FF},          {"Light Orange", 0x0099FF},
    {"Lime", 0x00CC99},         {"Sea Green", 0x669933},    {"Aqua", 0xCCCC33},
    {"Light Blue", 0xFF6633},   {"Violet", 0x800080},       {"Gray 40%", 0x999999},
    {"Pink", 0xFF00FF},         {"Gold", 0x00CCFF},         {"Yellow", 0x00FFFF},
    {"Bright Green", 0x00FF00}, {"Turquoise", 0xFFFF00},    {"Sky Blue", 0xFFCC00},
    {"Plum", 0x663399},         {"Gray 25%", 0xC0C0C0},     {"Rose", 0xCC99FF},
    {"Tan", 0x99CCFF},          {"Light Yellow", 0x99FFFF}, {"Light Green", 0xCCFFCC},
    {"Light Turquoise", 0xFFFFCC}, {"Pale Blue", 0xFFCC99}, {"Lavender", 0xFF99CC},
    {"White", 0xFFFFFF},
}};

// One name for each colour slot, in the order of TColorSlot: entry 2 names csPageBackground, entry
// 12 csRulerNewTabPosition. The scheme texts below use the same order.
const TTextTable<13> ColorSchemeSlotNames = {
    "Auto Text",          "Special Symbol",          "Page Background",
    "Page Margin Border", "Interpage Space",         "Page Border and Shadow",
    "Ruler Background",   "Ruler Left/Right Margin", "Ruler Core",
    "Ruler Text",         "Ruler Tab Position",      "Ruler Grayed Tab Position",
    "Ruler New Tab Position"};

// Each scheme is a name and a text of 8 hexadecimal digits for a slot, the form
// TColorScheme::LoadFromText reads. A slot written as FFFFFFFF is unset and gets its fallback, and
// so do slots beyond the end of a shorter text: "Desert Soul" has 72 digits, that is 9 slots, so
// slots 9 to 12 fall back. Dropping or adding a single digit would shift all the slots after it.
const std::array<TColorSchemeInfo, 17> BuiltInColorSchemes = {{
    {"Standard", ""},
    {"Deep Blue", "00FFFF0000FFFFFF0080000000E0C1B800F1A99400FFFFFF00CA0E0400B8941600C4B65500FD1C540000FFFF00808080FFFFFFFF"},
    {"Mustard Mood", "00FF000000FFFF000099C6C8006262620000800000C0C0C000ABB72000BBE16A00D9D373000000FFFFFFFFFF0000FFFFFFFFFFFF"},
    {"Tomato Rhapsody", "00D6D66D00FFFFFF000404DB00FFFFFF000000800000FFFF0031B5CC003AB14D0097CC80000112E2000000000000FFFF00FFFF00"},
    {"Cucumber Paradise", "00800000008000000094B8270000FFFF00EEC41C00808000007ABB4F006488700086DF6C008000000000000000808080000000FF"},
    {"Titanic Silence", "008000000080000000C0C0C00040404000DDDFDB008080000097919100B3ACAC00CBC9C90068686800FF000000FFFFFF000000FF"},
    {"Lilac Mist", "FFFFFFFFFFFFFFFF00F1C5C60049370C00EB7A9E00CD3A6A00E3C99DFFFFFFFF00C5B127FFFFFFFFFFFFFFFF00FFFF00"},
    {"Atlantic Wind", "FFFFFFFFFFFFFFFF00E4DF0EFFFFFFFF0096833400FF000000DAC52C00B8AB34FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    {"Sleepwalker's Fantasy", "00FFFFFF0000FFFF0000000000E3FFE30080800000C9C9C900B0AE4600000000008080800000FF0000FFFFFF0017D8E80000FF80"},
    {"Arctic Kiss", "0000000000FF000000FCF3E40026151100F1C29400CD917E00FD8E8800E7BE3400FFFFFF00FD1C540000000000C0C0C0FFFFFFFF"},
    {"Desert Soul", "00455EA5001313D700D1F8FC006800D000A4AA55FFFFFFFF00B7C0E100788CC700C9F3F5"},
    {"Shark Mouth", "00B12E79000000FF00D0CCB0000606FF00BFCCFDFFFFFFFF00D5ACB500FFFFFF007791F7FFFFFFFFFFFFFFFFFFFFFFFF00FFFF00"},
    {"Green Dream", "000000000000000000E4FFD90080800000D2D1BDFFFFFFFF000BE005003AA63500FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF000000FF"},
    {"Coconut Nature", "00FFFF0000FFFFFF0040008000DCABDE007B8E8100FFFFFF00007DC80000B1EC"},
    {"Last Day of Pompeii", "FFFFFFFF000000CA00ADB0CD002D2D5E00B0D8FFFFFFFFFF000E25F300DBFFFF00B1B7FE00C5254500000000"},
    {"Simply Pink", "003F459400FF000000EBD7FF003D67E700B4B4CD001C768C0033BBFD00007AF400FFFFFF0000000000000000"},
    {"Plum Aroma", "00D9D9FF0000FF00009E6F0C0011F10500C5B57E007B063500FF9C3900D96C0000EAD2C80000000000000000"},
}};

// ---------------------------------------------------------------------------------------------
// Formatting names

const TTextTable<18> UnderlineNames = {
    "not underline",          "single underline",        "word underline",
    "double underline",       "dotted underline",        "thick underline",
    "dash underline",         "dash-dot underline",      "dash-dot-dot underline",
    "wave underline",         "thick dotted underline",  "thick dash underline",
    "thick dash-dot underline", "thick dash-dot-dot underline", "heavy wave underline",
    "long dash underline",    "double wave underline",   "thick long dash underline"};

// The placeholder stands for the tab position as text, so the number and its unit have to be
// formatted beforehand. Entry 0 adds no word for the kind.
const TTextTable<5> TabKindNames = {"%s", "%s centered", "%s right", "%s decimal", "%s bar"};

// Entries 2 to 5 are the section breaks, in the order of SectionBreakNames: section break kind k
// is entry k + 2 here.
const TTextTable<6> BreakNames = {"Page Break",
                                  "Column Break",
                                  "Section Break (Continuous)",
                                  "Section Break (Next Page)",
                                  "Section Break (Even Page)",
                                  "Section Break (Odd Page)"};

// The same four kinds as in BreakNames, in lower case for use within a sentence. Kind 1, the next
// page break, is entry 3 there.
const TTextTable<4> SectionBreakNames = {"continuous section break", "next page section break",
                                         "even page section break", "odd page section break"};

// Zoom choices that depend on the page or text size; percentages are not in this list.
const TTextTable<4> ZoomKindNames = {"Page Width", "Text Width", "Whole Pages", "Two Pages"};

// This order is shared by the five hint tables for headers and footers further down. It is not
// headers first and then footers: headers are 0, 1 and 4, footers 2, 3 and 5, with the first page
// pair at the end.
const TTextTable<6> HeaderFooterNames = {"Even Page Header", "Odd Page Header",
                                         "Even Page Footer", "Odd Page Footer",
                                         "First Page Header", "First Page Footer"};

// ---------------------------------------------------------------------------------------------
// Built-in styles

#define QV_ENGLISH_STYLE_NAMES                                                                   \
  "Normal", "Heading 1", "Heading 2", "Heading 3", "Heading 4", "Heading 5", "Heading 6",        \
      "Heading 7", "Heading 8", "Heading 9", "Index 1", "Index 2", "Index 3", "Index 4",          \
      "Index 5", "Index 6", "Index 7", "Index 8", "Index 9", "TOC 1", "TOC 2", "TOC 3", "TOC 4", \
      "TOC 5", "TOC 6", "TOC 7", "TOC 8", "TOC 9", "Normal Indent", "Footnote Text",            \
      "Annotation Text", "Header", "Footer", "Index Heading", "Caption", "Table of Figures",     \
      "Envelope Address", "Envelope Return", "Footnote Reference", "Annotation Reference",      \
      "Line Number", "Page Number", "Endnote Reference", "Endnote Text",                        \
      "Table of Authorities", "Macro Text", "TOA Heading", "List", "List 2", "List 3",          \
      "List 4", "List 5", "List Bullet", "List Bullet 2", "List Bullet 3", "List Bullet 4",     \
      "List Bullet 5", "List Number", "List Number 2", "List Number 3", "List Number 4",        \
      "List Number 5", "Title", "Closing", "Signature", "Default Paragraph Font", "Body Text",  \
      "Body Text Indent", "List Continue", "List Continue 2", "List Continue 3",               \
      "List Continue 4", "List Continue 5", "Message Header", "Subtitle", "Salutation", "Date", \
      "Body Text First Indent", "Body Text First Indent 2", "Note Heading", "Body Text 2",      \
      "Body Text 3", "Body Text Indent 2", "Body Text Indent 3", "Block Text", "Hyperlink",     \
      "Followed Hyperlink", "Strong", "Emphasis", "Document Map", "Plain Text", "TOC Title"

// Built from the same list as EnglishStyleNames, so at this point both tables hold equal texts.
// The position identifies the style: 0 is "Normal" and headings 1 to 9 are entries 1 to 9, so the
// heading level equals the index.
const TTextTable<BuiltInStyleCount> BuiltInStyleNames = {QV_ENGLISH_STYLE_NAMES};
// The English name at the same position as in BuiltInStyleNames and FrenchStyleNames. A name found
// in one language is translated by taking its index into another table, which works only while all
// three keep one order.
const TTextTable<BuiltInStyleCount> EnglishStyleNames = {QV_ENGLISH_STYLE_NAMES};
#undef QV_ENGLISH_STYLE_NAMES

// Code page 1252: \xE0 a grave, \xE9 e acute, \xE8 e grave, \xEA e circumflex.
const TTextTable<BuiltInStyleCount> FrenchStyleNames = {
    "Normal", "Titre 1", "Titre 2", "Titre 3", "Titre 4", "Titre 5", "Titre 6", "Titre 7",
    "Titre 8", "Titre 9", "Index 1", "Index 2", "Index 3", "Index 4", "Index 5", "Index 6",
    "Index 7", "Index 8", "Index 9", "TM 1", "TM 2", "TM 3", "TM 4", "TM 5", "TM 6", "TM 7",
    "TM 8", "TM 9", "Retrait normal", "Note de bas de page", "Annotation", "En-t\xEAte",
    "Pied de page", "Titre d'index", "L\xE9gende", "Table de nombres", "Adresse destinataire",
    "Adresse exp\xE9" "diteur", "Appel de note de bas de page", "Appel d'annotation",
    "Num\xE9ro de ligne", "Num\xE9ro de page", "Appel de note de fin", "Note de fin",
    "Table de r\xE9" "f\xE9rences juridiques", "Texte de macro",
    "Titre de table de r\xE9" "f\xE9rences", "Liste", "Liste 2", "Liste 3", "Liste 4", "Liste 5",
    "Liste \xE0 puces", "Liste \xE0 puces 2", "Liste \xE0 puces 3", "Liste \xE0 puces 4",
    "Liste \xE0 puces 5", "Liste \xE0 num\xE9ros", "Liste \xE0 num\xE9ros 2",
    "Liste \xE0 num\xE9ros 3", "Liste \xE0 num\xE9ros 4", "Liste \xE0 num\xE9ros 5", "Titre",
    "Salutations", "Signature", "Police par d\xE9" "faut", "Corps de texte",
    "Retrait corps de texte", "Liste continue", "Liste continue 2", "Liste continue 3",
    "Liste continue 4", "Liste continue 5", "En-t\xEAte de message", "Sous-titre", "Salutation",
    "Date", "Retrait corps et 1re ligne", "Retrait corps et 1re ligne 2",
    "En-t\xEAte de message", "Corps de texte 2", "Corps de texte 3", "Retrait corps de texte 2",
    "Retrait corps de texte 3", "Texte en majuscules", "Lien hypertexte",
    "Lien hypertexte suivi", "Gras", "Italique", "Plan de document", "Texte ordinaire",
    "Titre TM"};

// ---------------------------------------------------------------------------------------------
// Fields

const TTextTable<FieldTypeCount> FieldNames = {
    "?",           "?",            "BOOKMARK",    "REF",         "XE",          "FTNREF",
    "SET",         "IF",           "INDEX",       "TC",          "STYLEREF",    "RD",
    "SEQ",         "TOC",          "INFO",        "TITLE",       "SUBJECT",     "AUTHOR",
    "KEYWORDS",    "COMMENTS",     "LASTSAVEDBY", "CREATEDATE",  "SAVEDATE",    "PRINTDATE",
    "REVNUM",      "EDITTIME",     "NUMPAGES",    "NUMWORDS",    "NUMCHARS",    "FILENAME",
    "TEMPLATE",    "DATE",         "TIME",        "PAGE",        "=",           "QUOTE",
    "?",           "PAGEREF",      "ASK",         "FILLIN",      "?",           "NEXT",
    "NEXTIF",      "SKIPIF",       "MERGEREC",    "DDE",         "DDEAUTO",     "?",
    "PRINT",       "EQ",           "?",           "MACROBUTTON", "AUTONUMOUT",  "AUTONUMLGL",
    "AUTONUM",     "?",            "LINK",        "SYMBOL",      "EMBED",       "MERGEFIELD",
    "USERNAME",    "USERINITIALS", "USERADDRESS", "BARCODE",     "DOCVARIABLE", "SECTION",
    "SECTIONPAGES", "INCLUDEPICTURE", "INCLUDETEXT", "FILESIZE", "FORMTEXT",    "FORMCHECKBOX",
    "NOTEREF",     "TOA",          "TA",          "MERGESEQ",    "?",           "PRIVATE",
    "DATABASE",    "AUTOTEXT",     "COMPARE",     "ADDIN",       "?",           "FORMDROPDOWN",
    "ADVANCE",     "DOCPROPERTY",  "?",           "?",           "HYPERLINK",   "AUTOTEXTLIST",
    "LISTNUM",     "?"};

namespace {

// Builds the table by index instead of as a list, because only some field types have a display
// name. Being constexpr, it can be evaluated at compile time.
constexpr TTextTable<FieldTypeCount> MakeFieldDisplayNames() {
  TTextTable<FieldTypeCount> t{};
  // Fills all entries before the named ones are set. Without this the types that have no display
  // name would hold null pointers, and InsertableFieldDisplayName would pass them on to code that
  // expects a text.
  for (auto& s : t) s = "";
  // The indices are field type numbers, the positions in FieldNames: 10 is STYLEREF there, 15 is
  // TITLE and 90 is LISTNUM. Both tables have FieldTypeCount entries, so a wrong index still
  // compiles and merely names another field.
  t[10] = "Style Reference";
  t[13] = "TOC";
  t[15] = "Document Title";
  t[16] = "Document Subject";
  t[17] = "Document Author";
  t[18] = "Document Keywords";
  t[19] = "Document Comments";
  t[20] = "Last Saved By";
  t[21] = "Creation Date";
  t[22] = "Last Save Date";
  t[23] = "Print Date";
  // The numbers skip 24 and 25, REVNUM and EDITTIME, which keep the empty text.
  t[26] = "Page Count";
  t[27] = "Word Count";
  t[28] = "Character Count";
  t[29] = "Document Filename";
  t[31] = "Current Date";
  t[32] = "Current Time";
  t[33] = "Current Page Number";
  t[37] = "Page Reference";
  t[57] = "Symbol";
  t[65] = "Number of Current Section";
  t[66] = "Section Page Count";
  t[69] = "Document File Size";
  t[72] = "Note Reference";
  t[88] = "Hyperlink";
  t[90] = "List Element";
  return t;
}

}  // namespace

// Indexed by field type like FieldNames, but meant for display: type 26 is "NUMPAGES" there and
// "Page Count" here. An empty text means that the type has no display name.
const TTextTable<FieldTypeCount> FieldDisplayNames = MakeFieldDisplayNames();

// Code page 1252: \xC1 A acute, \xC4 A diaeresis, \xC9 E acute, \xD6 O diaeresis, \xDA U acute.
const TTextTable<FieldFormatSwitchCount * FieldFormatLanguageCount> FieldFormatSwitchWords = {
    "ALPHABETIC",  "ALPHABETIQUE",    "ALPHABETISCH",           "ALFAB\xC9TICO",
    "ARABIC",      "ARABE",           "ARABISCH",               "AR\xC1" "BIGO",
    "CAPS",        "INITIALESMAJ",    "INITIAL",                "MAY\xDASCULAS",
    "CARDTEXT",    "TEXTECARD",       "GRUNDTEXT",              "CARDTEXTO",
    "CHARFORMAT",  "FORMATCAR",       "ZEICHENFORMAT",          "FORMATOCAR\xC1" "C",
    "DOLLARTEXT",  "TEXTEMONNAIE",    "W\xC4HRUNGSTEXT",        "TEXTOMONEDA",
    "FIRSTCAP",    "PREMIEREMAJ",     "SATZANFANGGROSS",        "PRIMERAMAY\xDAS",
    "HEXLOWER",    "HEXMINUSCULE",    "HEXKLEINBUCHSTABEN",     "HEXMIN\xDAS",
    "MERGEFORMAT", "FUSIONFORMAT",    "FORMATVERBINDEN",        "COMFORMATO",
    "ORDINAL",     "ORDINAL",         "ORDNUNGSZAHL",           "ORDINAL",
    "ORDTEXT",     "TEXTEORD",        "ORDTEXT",                "ORDTEXTO",
    "ROMANUPPER",  "ROMAINMAJUSCULE", "R\xD6MISCHGROSSBUCHSTABEN", "ROMANOMAY\xDAS"};

// Translates a format switch word of any of the four languages into English. The table is a flat
// list with one row for each switch and the English word first in its row, so rounding the index
// down to the row start finds it: "GRUNDTEXT" is entry 14, 14 - 14 % 4 is 12, and entry 12 is
// "CARDTEXT". The words are in capitals and in code page 1252, and no case is folded here.
const char* EnglishFieldFormatSwitch(const AnsiString& word) {
  // Some words occur twice in a row, such as "ORDINAL" and "ORDTEXT". The first match is enough,
  // since its row, and so the English word, is the same.
  for (std::size_t i = 0; i < FieldFormatSwitchWords.size(); ++i)
    if (word == FieldFormatSwitchWords[i])
      return FieldFormatSwitchWords[i - i % FieldFormatLanguageCount];
  // An unknown word gives a null pointer and not an empty text, so the result has to be tested
  // before it is made into a string.
  return nullptr;
}

// The fields offered for insertion, in the order of this list and not of the field numbers. An
// entry begins with the field type, an index into FieldNames, followed by the field's switches,
// the kind of its further choices, a display name and a description. A type may occur more than
// once with different switches: 29 is the file name, and with \p the file name with its path. Such
// variants need a display name of their own to be told apart; an empty one takes the name from
// FieldDisplayNames.
const std::array<TInsertableFieldInfo, 25> InsertableFields = {{
    {15, "", 0, "", "The document title as found in the \"File | Properties...\" dialog"},
    {16, "", 0, "", "The document subject as found in the \"File | Properties...\" dialog"},
    {19, "", 0, "", "The comments found in the \"File | Properties...\" dialog"},
    {18, "", 0, "", "The keywords found in the \"File | Properties...\" dialog"},
    {17, "", 0, "", "The author's name as found in the \"File | Properties...\" dialog"},
    {20, "", 0, "", "The name of the user who last saved the document"},
    {29, "", 0, "", "The document filename (not including path)"},
    {29, "\\p", 0, "Document Filename (including path)", "The document filename (including path)"},
    {69, "", ifkNumber, "Document File Size (in bytes)", "The document size in bytes"},
    {69, "\\k", ifkNumber, "Document File Size (in kilobytes)", "The document size in kilobytes"},
    {21, "", ifkDate, "",
     "The date and time when the document was first saved (\"Created\" item in the \"Tools | Word Count...\" dialog)"},
    {22, "", ifkDate, "",
     "The date and time when the document was last saved (\"Modified\" item in the \"Tools | Word Count...\" dialog)"},
    {23, "", ifkDate, "",
     "The date and time when the document was last printed (\"Last printed\" item in the \"Tools | Word Count...\" dialog)"},
    {31, "", ifkDate, "", "The system current date"},
    {32, "", ifkTime, "", "The system current time"},
    {26, "", ifkNumber, "",
     "The document total number of pages (as found in the \"Tools | Word Count...\" dialog)"},
    {27, "", ifkNumber, "",
     "The document total number of words (as found in the \"Tools | Word Count...\" dialog)"},
    {28, "", ifkNumber, "",
     "The document total number of characters (as found in the \"Tools | Word Count...\" dialog)"},
    {33, "", ifkNumber, "", "The number of the corresponding page"},
    {65, "", ifkNumber, "", "The number of the corresponding section"},
    {66, "", ifkNumber, "", "The total number of pages in the current section"},
    {37, "", ifkBookmarkChoice, "", "Number of the page containing the bookmark specified below"},
    {10, "", ifkStyleChoice, "Style Reference (without numbering)",
     "Contents of the closest paragraph with style as specified below (without its automatic number, if any)"},
    {10, "\\n", ifkStyleChoice, "Style Reference (numbering only)",
     "Number of the closest paragraph with style as specified below (without its trailing periods, if any)"},
    {72, "", ifkNoteNumber, "", "Number of a footnote or endnote"},
}};

// The entry's own name comes first, then the general name of its field type. For the entry of type
// 21 this gives "Creation Date", while type 69 with \k has its own "Document File Size (in
// kilobytes)". The name in the entry may be empty but not null, since its first character is read.
const char* InsertableFieldDisplayName(const TInsertableFieldInfo& info) {
  if (info.DisplayName[0] != '\0') return info.DisplayName;
  // Keeps a field code outside the table from indexing past it; the answer is then an empty text,
  // as for a type without a display name.
  if (info.FieldCode < 0 || info.FieldCode >= FieldTypeCount) return "";
  return FieldDisplayNames[static_cast<std::size_t>(info.FieldCode)];
}

// ---------------------------------------------------------------------------------------------
// Unicode blocks (version 4.1 block list; Basic Latin from the blank on)

const std::array<TUnicodeRange, UnicodeRangeCount> UnicodeRanges = {{
    {0x0020, 0x007F, "Basic Latin"},
    {0x0080, 0x00FF, "Latin-1"},
    {0x0100, 0x017F, "Latin Extended-A"},
    {0x0180, 0x024F, "Latin Extended-B"},
    {0x0250, 0x02AF, "IPA Extensions"},
    {0x02B0, 0x02FF, "Spacing Modifier Letters"},
    {0x0300, 0x036F, "Combining Diacritical Marks"},
    {0x0370, 0x03FF, "Greek and Coptic"},
    {0x0400, 0x04FF, "Cyrillic"},
    {0x0500, 0x052F, "Cyrillic Supplementary"},
    {0x0530, 0x058F, "Armenian"},
    {0x0590, 0x05FF, "Hebrew"},
    {0x0600, 0x06FF, "Arabic"},
    {0x0700, 0x074F, "Syriac"},
    {0x0750, 0x077F, "Arabic Supplement"},
    {0x0780, 0x07BF, "Thaana"},
    {0x0900, 0x097F, "Devanagari"},
    {0x0980, 0x09FF, "Bengali"},
    {0x0A00, 0x0A7F, "Gurmukhi"},
    {0x0A80, 0x0AFF, "Gujarati"},
    {0x0B00, 0x0B7F, "Oriya"},
    {0x0B80, 0x0BFF, "Tamil"},
    {0x0C00, 0x0C7F, "Telugu"},
    {0x0C80, 0x0CFF, "Kannada"},
    {0x0D00, 0x0D7F, "Malayalam"},
    {0x0D80, 0x0DFF, "Sinhala"},
    {0x0E00, 0x0E7F, "Thai"},
    {0x0E80, 0x0EFF, "Lao"},
    {0x0F00, 0x0FFF, "Tibetan"},
    {0x1000, 0x109F, "Myanmar"},
    {0x10A0, 0x10FF, "Georgian"},
    {0x1100, 0x11FF, "Hangul Jamo"},
    {0x1200, 0x137F, "Ethiopic"},
    {0x1380, 0x139F, "Ethiopic Supplement"},
    {0x13A0, 0x13FF, "Cherokee"},
    {0x1400, 0x167F, "Unified Canadian Aboriginal Syllabics"},
    {0x1680, 0x169F, "Ogham"},
    {0x16A0, 0x16FF, "Runic"},
    {0x1700, 0x171F, "Tagalog"},
    {0x1720, 0x173F, "Hanunoo"},
    {0x1740, 0x175F, "Buhid"},
    {0x1760, 0x177F, "Tagbanwa"},
    {0x1780, 0x17FF, "Khmer"},
    {0x1800, 0x18AF, "Mongolian"},
    {0x1900, 0x194F, "Limbu"},
    {0x1950, 0x197F, "Tai Le"},
    {0x1980, 0x19DF, "New Tai Lue"},
    {0x19E0, 0x19FF, "Khmer Symbols"},
    {0x1A00, 0x1A1F, "Buginese"},
    {0x1D00, 0x1D7F, "Phonetic Extensions"},
    {0x1D80, 0x1DBF, "Phonetic Extensions Supplement"},
    {0x1DC0, 0x1DFF, "Combining Diacritical Marks Supplement"},
    {0x1E00, 0x1EFF, "Latin Extended Additional"},
    {0x1F00, 0x1FFF, "Greek Extended"},
    {0x2000, 0x206F, "General Punctuation"},
    {0x2070, 0x209F, "Superscripts and Subscripts"},
    {0x20A0, 0x20CF, "Currency Symbols"},
    {0x20D0, 0x20FF, "Combining Diacritical Marks for Symbols"},
    {0x2100, 0x214F, "Letterlike Symbols"},
    {0x2150, 0x218F, "Number Forms"},
    {0x2190, 0x21FF, "Arrows"},
    {0x2200, 0x22FF, "Mathematical Operators"},
    {0x2300, 0x23FF, "Miscellaneous Technical"},
    {0x2400, 0x243F, "Control Pictures"},
    {0x2440, 0x245F, "Optical Character Recognition"},
    {0x2460, 0x24FF, "Enclosed Alphanumerics"},
    {0x2500, 0x257F, "Box Drawing"},
    {0x2580, 0x259F, "Block Elements"},
    {0x25A0, 0x25FF, "Geometric Shapes"},
    {0x2600, 0x26FF, "Miscellaneous Symbols"},
    {0x2700, 0x27BF, "Dingbats"},
    {0x27C0, 0x27EF, "Miscellaneous Mathematical Symbols-A"},
    {0x27F0, 0x27FF, "Supplemental Arrows-A"},
    {0x2800, 0x28FF, "Braille Patterns"},
    {0x2900, 0x297F, "Supplemental Arrows-B"},
    {0x2980, 0x29FF, "Miscellaneous Mathematical Symbols-B"},
    {0x2A00, 0x2AFF, "Supplemental Mathematical Operators"},
    {0x2B00, 0x2BFF, "Miscellaneous Symbols and Arrows"},
    {0x2C00, 0x2C5F, "Glagolitic"},
    {0x2C80, 0x2CFF, "Coptic"},
    {0x2D00, 0x2D2F, "Georgian Supplement"},
    {0x2D30, 0x2D7F, "Tifinagh"},
    {0x2D80, 0x2DDF, "Ethiopic Extended"},
    {0x2E00, 0x2E7F, "Supplemental Punctuation"},
    {0x2E80, 0x2EFF, "CJK Radicals Supplement"},
    {0x2F00, 0x2FDF, "Kangxi Radicals"},
    {0x2FF0, 0x2FFF, "Ideographic Description Characters"},
    {0x3000, 0x303F, "CJK Symbols and Punctuation"},
    {0x3040, 0x309F, "Hiragana"},
    {0x30A0, 0x30FF, "Katakana"},
    {0x3100, 0x312F, "Bopomofo"},
    {0x3130, 0x318F, "Hangul Compatibility Jamo"},
    {0x3190, 0x319F, "Kanbun"},
    {0x31A0, 0x31BF, "Bopomofo Extended"},
    {0x31C0, 0x31EF, "CJK Strokes"},
    {0x31F0, 0x31FF, "Katakana Phonetic Extensions"},
    {0x3200, 0x32FF, "Enclosed CJK Letters and Months"},
    {0x3300, 0x33FF, "CJK Compatibility"},
    {0x3400, 0x4DBF, "CJK Unified Ideographs Extension A"},
    {0x4DC0, 0x4DFF, "Yijing Hexagram Symbols"},
    {0x4E00, 0x9FFF, "CJK Unified Ideographs"},
    {0xA000, 0xA48F, "Yi Syllables"},
    {0xA490, 0xA4CF, "Yi Radicals"},
    {0xA700, 0xA71F, "Modifier Tone Letters"},
    {0xA800, 0xA82F, "Syloti Nagri"},
    {0xAC00, 0xD7AF, "Hangul Syllables"},
    {0xD800, 0xDB7F, "High Surrogates"},
    {0xDB80, 0xDBFF, "High Private Use Surrogates"},
    {0xDC00, 0xDFFF, "Low Surrogates"},
    {0xE000, 0xF8FF, "Private Use Area"},
    {0xF900, 0xFAFF, "CJK Compatibility Ideographs"},
    {0xFB00, 0xFB4F, "Alphabetic Presentation Forms"},
    {0xFB50, 0xFDFF, "Arabic Presentation Forms-A"},
    {0xFE00, 0xFE0F, "Variation Selectors"},
    {0xFE10, 0xFE1F, "Vertical Forms"},
    {0xFE20, 0xFE2F, "Combining Half Marks"},
    {0xFE30, 0xFE4F, "CJK Compatibility Forms"},
    {0xFE50, 0xFE6F, "Small Form Variants"},
    {0xFE70, 0xFEFF, "Arabic Presentation Forms-B"},
    {0xFF00, 0xFFEF, "Halfwidth and Fullwidth Forms"},
}};

// Finds the block of a character by binary search and returns its index in UnicodeRanges, or -1.
// The blocks have gaps between them, so the block found by its upper end must also be checked at
// its lower end. A new block has to be inserted at its place in the order, which changes the
// indices of the blocks after it.
int FindUnicodeRange(WideChar ch) {
  // The blocks are sorted and do not overlap.
  std::size_t lo = 0, hi = UnicodeRanges.size();
  // Looks for the first block whose Last is not below ch. Blocks before lo all end below ch, and
  // blocks from hi on do not; the range shrinks at each turn because mid is less than hi.
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (ch > UnicodeRanges[mid].Last)
      lo = mid + 1;
    else
      hi = mid;
  }
  // For 0x0416 the search stops at entry 8, Cyrillic, which begins at 0x0400, so the result is 8.
  // For 0x0800 it stops at Devanagari, which begins only at 0x0900, so the character lies in a
  // gap. Above 0xFFEF lo equals the size, and the first test must fail before the entry is read.
  if (lo < UnicodeRanges.size() && ch >= UnicodeRanges[lo].First) return static_cast<int>(lo);
  // Also the answer for control characters below 0x0020, as Basic Latin begins at the blank.
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Language-specific options (code page 1252: \xE6 ae, \x9C oe, \xAA and \xBA ordinal indicators)

const std::array<TLangSpecificFlags, 1> SpellcheckLangSpecificFlags = {{
    {12, 1, "Accept unaccented uppercase words (EDITION) as correctly spelt", "", ""},
}};

// The \x escapes are single bytes of code page 1252. An escape takes in all the hexadecimal digits
// that follow it, so a text that goes on with a letter from a to f has to be split into two
// literals, as in "\x93" "curly\x94" further down. Here a quotation mark follows each escape and
// ends it.
const std::array<TLangSpecificFlags, 2> AutoCorrectLangSpecificFlags = {{
    {12, 3, "Replace \"ae\" with \"\xE6\", \"oe\" with \"\x9C\"", "", ""},
    {10, 1, "Replace \"a\" and \"o\" in ordinals with \"\xAA\" and \"\xBA\" (\"1o\" >> \"1\xBA\")", "", ""},
}};

// ---------------------------------------------------------------------------------------------
// Interface texts

const TTextTable<3> OverusedWordsPrompts = {
    "Enter word pairs.\rSeparate words with a comma.\r\rExample: problem,problematic",
    "Enter sets of two or more words.\rSeparate words with a comma.\r\rExamples:\rclose,closing\rbad,worse,worst",
    "Enter sets of two or more words.\rSeparate words with a comma.\r\rExamples:\rI,eye\rallusion,elusion,illusion"};
// The ampersand marks the access key of a label, and a double one shows a real ampersand. There
// are four labels but only three prompts in OverusedWordsPrompts: the last label, for unwanted
// words, has none, so an index valid here may be too large there.
const TTextTable<4> OverusedWordsLabels = {"Word to &ignore:", "&Inflected forms:", "&Homophones:",
                                           "&Unwanted words && phrases:"};
// Same order as OverusedWordsLabels, without access keys. The placeholder takes the words
// themselves as one text.
const TTextTable<4> OverusedWordsHints = {"Words to ignore: %s", "Inflected forms: %s",
                                          "Homophones: %s", "Unwanted words: %s"};

// Footnotes are 0 and endnotes 1. The access keys differ, n and e, so both labels can stand in one
// dialog.
const TTextTable<2> SelectNoteLabels = {"Select foot&note:", "Select end&note:"};
// Worded to be put into a sentence, hence without capitals.
const TTextTable<2> NotePositionNames = {"end of section", "end of document"};
// Ordered by how often the count starts again: not at all, with each section, with each page.
const TTextTable<3> NoteNumberingNames = {"numbering continues from previous section",
                                          "numbering restarts with each new section",
                                          "numbering restarts on each new page"};
// Concerns the place on the page, while NotePositionNames tells after which part of the document
// notes are gathered.
const TTextTable<2> FootnotePlacementNames = {"below text", "bottom of page"};
// Each text carries the word "orientation", so it can be shown alone.
const TTextTable<2> OrientationNames = {"portrait orientation", "landscape orientation"};
// The position identifies the category, so the names can be reworded freely but not reordered
// alone.
const TTextTable<6> SectionManagerCategories = {"Breaks",         "Page Settings",
                                                "Column Settings", "Page Numbering",
                                                "Headers/Footers", "Footnotes/Endnotes"};
// Captions of three unrelated panels; only the position links a panel to its text.
const TTextTable<3> PanelCaptions = {"Bullets & Numbers", "View Side by Side", "Select object"};
// Kinds of list as they are described in running text, hence in lower case.
const TTextTable<3> ListKindNames = {"simple bulleted", "simple numbered", "outline"};
// Two families of bullet characters, 0 for bullets and 1 for checkmarks.
const TTextTable<2> BulletKindNames = {"Bullets", "Checkmarks"};
// The index is not the number of columns. The list reads as two rows of four, odd counts and
// "Left" in the first, even counts and "Right" in the second, so entry i and entry i + 4 belong
// together. Entry 1 is "3 columns" and entry 5 is "4 columns"; entries 3 and 7 are not plain
// counts at all.
const TTextTable<8> ColumnChoiceNames = {"1 column",  "3 columns", "5 columns", "Left",
                                         "2 columns", "4 columns", "6 columns", "Right"};
// The range that settings are applied to. "This section" and "Selected sections" are separate
// entries, so the choice between singular and plural is made by index and not by changing the
// text.
const TTextTable<5> ApplyToNames = {"Whole document", "This point forward", "Selected text",
                                    "This section", "Selected sections"};

// Hints by action: create, view, create own, delete. The placeholder takes the name of the header
// or footer as a text in the middle of the sentence.
const TTextTable<4> HeaderFooterActionHints = {
    "Click to create %s for highlighted section", "Click to view %s",
    "Click to create own %s for highlighted section", "Click to delete %s"};
// The bare word, 0 for a header and 1 for a footer. HeaderFooterNames has another numbering, where
// entries 2, 3 and 5 are the footers.
const TTextTable<2> HeaderFooterWords = {"header", "footer"};
// In the order of HeaderFooterNames: entry 4 is the first page header. The placeholder takes the
// section number as an integer, unlike the text placeholders of the neighbouring tables.
const TTextTable<6> CreateOwnHeaderFooterHints = {
    "Create own Even Page header for Section %d", "Create own Odd Page header for Section %d",
    "Create own Even Page footer for Section %d", "Create own Odd Page footer for Section %d",
    "Create own First Page header for Section %d", "Create own First Page footer for Section %d"};
// Takes four arguments: the section number twice, then the name of the section whose header or
// footer is in use, then a closing sentence. With 3, 3 and "Section 2" entry 0 says that section 3
// is using the Even Page header of Section 2. The full stops are in the format, so the last two
// texts come without their own.
const TTextTable<6> NoIndividualHeaderFooterHints = {
    "Section %d has no defined individual Even Page header. The Even pages of Section %d are currently using the Even Page header of %s. %s.",
    "Section %d has no defined individual Odd Page header. The Odd pages of Section %d are currently using the Odd Page header of %s. %s.",
    "Section %d has no defined individual Even Page footer. The Even pages of Section %d are currently using the Even Page footer of %s. %s.",
    "Section %d has no defined individual Odd Page footer. The Odd pages of Section %d are currently using the Odd Page footer of %s. %s.",
    "Section %d has no defined individual First Page header. The First page of Section %d is currently using the First Page header of %s. %s.",
    "Section %d has no defined individual First Page footer. The First page of Section %d is currently using the First Page footer of %s. %s."};
// In the order of HeaderFooterNames. The two placeholders take the actions on offer, joined by
// "or", so both have to be supplied.
const TTextTable<6> HeaderFooterChoiceHints = {
    "Even Page header. %s or %s",  "Odd Page header. %s or %s",  "Even Page footer. %s or %s",
    "Odd Page footer. %s or %s",   "First Page header. %s or %s", "First Page footer. %s or %s"};
// Takes a single text, unlike the tables before and after it, so the three can't share one
// formatting call.
const TTextTable<6> NoOwnHeaderFooterHints = {
    "No own Even Page header. %s", "No own Odd Page header. %s",  "No own Even Page footer. %s",
    "No own Odd Page footer. %s",  "No own First Page header. %s", "No own First Page footer. %s"};
// For a header or footer that exists but has no content, as against NoOwnHeaderFooterHints, where
// the section has none of its own. Takes two texts like HeaderFooterChoiceHints.
const TTextTable<6> BlankHeaderFooterHints = {
    "Blank Even Page header. %s or %s", "Blank Odd Page header. %s or %s",
    "Blank Even Page footer. %s or %s", "Blank Odd Page footer. %s or %s",
    "Blank First Page header. %s or %s", "Blank First Page footer. %s or %s"};

// The position is the page number of the side panel, counted from 0.
const TTextTable<7> SidePanelPageNames = {"Headings", "Bookmarks",      "Sections",    "Styles",
                                          "Lists",    "Format Palette", "Clip Library"};
// From the most to the least significant part, so the first position where two versions differ
// names the size of the step between them.
const TTextTable<4> VersionPartNames = {"major version", "minor version", "minor release",
                                        "build"};
// Texts in pairs: target t has its name at 2 * t and its input label at 2 * t + 1. Bookmark is
// target 4, so its name is entry 8 and its label entry 9. A new target needs both texts, or all
// the pairs after it fall out of step.
const TTextTable<14> GoToTargetTexts = {
    "Page",     "&Enter page number:",     "Section",  "&Enter section number:",
    "Paragraph", "&Enter paragraph number:", "Line",     "&Enter line number:",
    "Bookmark", "&Choose bookmark:",       "Footnote", "&Enter footnote number",
    "Endnote",  "&Enter endnote number"};
// Code page 1252: \x93 \x94 curly double quotes, \xAB \xBB guillemets, \x84 low double quote.
const TTextTable<4> QuoteStyleNames = {"\x93" "curly\x94", "\xAB" "French\xBB",
                                       "\x84German\x93", "\xBBGerman guillemets\xAB"};
// Entry 0 takes two texts, the wrong and the right spelling, and entry 4 takes one, the style of
// quotation mark. The other entries have no placeholder. A carriage return breaks the line within
// a text.
const TTextTable<12> AutoCorrectActionNames = {
    "Replace\r\"%s\" with\r\"%s\"",
    "Correct two initial capitals",
    "Correct accidental use of CAPS LOCK key",
    "Capitalize first letter of sentence",
    "\"Straight\" quote\rReplace with %s quote",
    "Spare space(s) or tab(s) - Remove",
    "Add missing space(s)",
    "Replace ordinary space\rwith nonbreaking space",
    "Ordinal - Format abbreviation with superscript",
    "Fraction - Format with super/sub script (\xBD)",
    "Format hyperlink",
    "Replace manual bulleting or numbering with automatic"};
// Indexed by the state of the automatic spellcheck: disabled, waiting for a change, finished in
// three ways, and running. The three finished states tell apart a clean result, words that could
// not be checked for want of a language or spellchecker, and possible misspellings. The carriage
// returns set the line breaks of the hint.
const TTextTable<6> AutoSpellcheckStatusTexts = {
    "Automatic spellchecking disabled.\rRight-click for options.",
    "Automatic spellchecking will only start when changes are made to the current document.\rDouble-click the Quorvell status bar spellchecking icon (open book below)\rto start automatic spellchecking manually.",
    "Automatic spellchecking: operation complete. No misspelling to report.",
    "Automatic spellchecking: operation complete. Some words have no identifiable\rlanguage (<none> marking) or belong to a language with no installed spellchecker.\rRight-click words with a wavy underline for spelling suggestions.\rDouble-click the Quorvell status bar spellchecking icon (open book below)\rto move on to the next item.",
    "Automatic spellchecking: operation complete. Potential misspellings.\rRight-click words with a wavy underline for spelling suggestions.\rDouble-click the Quorvell status bar spellchecking icon\r(open book below) to move on to the next item.",
    "Automatic spellchecking: checking document.\rRight-click for options."};

// The position identifies the toolbar; the names are display texts.
const TTextTable<4> ToolbarNames = {"Standard", "Formatting", "Extended", "Preview"};
// Names of the lists within the toolbars, a numbering of its own beside ToolbarNames.
const TTextTable<4> ToolbarComboNames = {"Fonts", "Font Sizes", "Font Colors", "Highlight Colors"};
// The first seven entries are named after menus. The last two are not: one gathers special
// commands and the other covers all of them, so a command may belong to more than one category.
const TTextTable<9> CommandCategoryNames = {"File",  "Edit",  "View",
                                            "Insert", "Format", "Tools",
                                            "Window and Help", "Special Menu Commands",
                                            "All Commands"};

// From entry 14 on the quotation marks come in pairs, the left one at an even position and the
// right one just after it: 18 and 19 are the French pair. An entry inserted before them has to
// keep that in mind.
const TTextTable<22> SpecialCharacterNames = {
    "Long Dash",         "Short Dash",         "Nonbreaking Hyphen", "Optional Hyphen",
    "Nonbreaking Space", "Em Space",           "En Space",           "1/4 Em Space",
    "Copyright",         "Registered",         "Trademark",          "Section",
    "Paragraph",         "Dots",               "Left Quote",         "Right Quote",
    "Left Double Quote", "Right Double Quote", "Left French Quote",  "Right French Quote",
    "Left German Quote", "Right German Quote"};
// The access letters differ in all 19 entries, which is why some stand in the middle of a word,
// such as the u of "Col&umn Break" beside the c of "Pi&cture". A new or reworded entry needs a
// letter that is still free.
const TTextTable<19> FindSpecialItemNames = {
    "&Paragraph End Mark", "&Line Break",       "Col&umn Break",       "P&age Break",
    "Section &Break",      "&Tab",              "Pi&cture",            "&Object",
    "&Footnote Mark",      "Endnote Mar&k",     "Nonbreaking &Space",  "Nonbreaking &Hyphen",
    "Optio&nal Hyphen",    "Long &Dash",        "Sho&rt Dash",         "L&id Symbol",
    "An&y Character",      "Any Di&git",        "Any L&etter"};

// Entry 0 is for adding an address and entry 1 for changing one.
const TTextTable<2> AddressDialogCaptions = {"New Address", "Modify Address"};
// Only the first caption has a placeholder, for the name of the address book. The other two serve
// for choosing, one address or several.
const TTextTable<3> AddressBookCaptions = {"Edit Address Book - %s",
                                           "Choose Address From Address Book", "Choose Addresses"};

// This and the following portable install tables share one index: 0 is the way from the PC to a
// removable drive, 1 the way back to a PC. One value therefore picks all the texts of a run, and
// mixing the indices would warn about overwriting files on the wrong drive.
const TTextTable<2> PortableInstallNotes = {
    "All the settings and files of your standard copy of Quorvell will automatically be transferred to that removable drive.\rIn effect, a portable clone of your current Quorvell copy will be created on the removable drive.\r\rNote that Quorvell files already present on the removable drive (if any) will be overwritten with the corresponding Quorvell files from your PC.",
    "All the settings and files of your portable copy of Quorvell will automatically be transferred to your PC. In effect, a non-portable clone of your portable Quorvell copy will be created on your PC.\r\rNote that Quorvell files already present on your PC (if any) will be overwritten with the corresponding Quorvell files from the removable drive."};
// The first asks for a removable drive and the second for a fixed one, matching the direction in
// PortableInstallNotes.
const TTextTable<2> PortableInstallFolderPrompts = {
    "Please choose the removable drive and the folder where you want to install Quorvell:",
    "Please choose the fixed drive and the folder where you want to install Quorvell:"};
// Opening texts of the two directions. Both tell the user to click "Next", so they depend on the
// caption of that button.
const TTextTable<2> PortableInstallIntros = {
    "Installed on a removable drive (memory flash drive, external hard disk, etc), Quorvell Word Processor becomes portable and will travel with you.\r\r\rOnce created, such a portable copy of Quorvell can be run on any computer directly from the removable drive. No further install is required. Simply plug the removable drive into the host PC, then launch Quorvell from the removable drive itself: Quorvell will automatically use the settings stored on the removable drive. Any change to these settings will automatically be saved back to the removable drive. No traces will be left on the host PC.\r\r\rClick \"Next\" to proceed.",
    "This will install a non-portable copy of Quorvell Word Processor on the current host computer.\r\rClick \"Next\" to proceed."};
// Capitalised as a caption; PortableInstallTitles has the same wording in sentence style.
const TTextTable<2> PortableInstallCaptions = {"Install to Removable Drive", "Install to PC"};
// The three dots follow the usual menu convention that a dialog comes before anything is done.
const TTextTable<2> PortableInstallMenuItems = {"Install to Removable Drive...", "Install to PC..."};
// Differs from PortableInstallCaptions only in the capitals of entry 0, so a change of wording
// belongs in both.
const TTextTable<2> PortableInstallTitles = {"Install to removable drive", "Install to PC"};

// Two halves of 12 in the same order, first the forward and then the backward hints: target t is
// entry t going forward and t + 12 going back. "Next page" is entry 4 and "Previous page" entry
// 16. A new target has to be added to both halves, and the offset grows with it.
const TTextTable<24> BrowseButtonHints = {
    "Next find",              "Next graphic",       "Next heading",
    "Next section",           "Next page",          "Next field",
    "Next hyperlink",         "Next bookmark",      "Next footnote",
    "Next endnote",           "Next repetition",    "Next overlong sentence",
    "Previous find",          "Previous graphic",   "Previous heading",
    "Previous section",       "Previous page",      "Previous field",
    "Previous hyperlink",     "Previous bookmark",  "Previous footnote",
    "Previous endnote",       "Previous repetition", "Previous overlong sentence"};

// The placeholders take text, also for the font size, so a size such as 10.5 can be shown as it
// was formatted. The unit pt is already in the format.
const TTextTable<4> FindFormatValueTexts = {"Font (%s)", "Font size (%s pt)", "Font color (%s)",
                                            "Highlight color (%s)"};
// In this and the following tables of find texts, entry 0 concerns the text searched for and entry
// 1 the text that was found and is to be changed.
const TTextTable<2> FindStyleTexts = {"Search for \"%s\" style", "Apply \"%s\" style to found text"};
// Shown in place of FindStyleTexts when there is no style to name, hence without a placeholder.
const TTextTable<2> FindNoStyleTexts = {"No style specified to search for",
                                        "No style specified to apply to found text"};
// The placeholder takes a description of the paragraph format that fits after "for" as well as
// after "with".
const TTextTable<2> FindParFormatTexts = {"Search for %s", "Format found text with %s"};
// The counterpart of FindParFormatTexts for an empty choice, with the same meaning of the index.
const TTextTable<2> FindNoParFormatTexts = {
    "No paragraph format specified to search for",
    "No paragraph format specified to format found text with"};
// The language name is put between quotation marks by the format, so it is passed without them.
const TTextTable<2> FindLanguageTexts = {"Search for text marked with the \"%s\" language",
                                         "Mark found text with the \"%s\" language"};
// The counterpart of FindLanguageTexts when no language is chosen.
const TTextTable<2> FindNoLanguageTexts = {"No language specified to search for",
                                           "No language specified to mark found text with"};
// Worded like FindParFormatTexts but for font formats; the tables are separate because the texts
// for an empty choice differ.
const TTextTable<2> FindFontFormatTexts = {"Search for %s", "Format found text with %s"};
// The counterpart of FindFontFormatTexts without a format to describe.
const TTextTable<2> FindNoFontFormatTexts = {"No font format specified to search for",
                                             "No font format specified to format found text with"};
// Two captions for opposite steps, 0 to show more and 1 to show less.
const TTextTable<2> MoreLessTexts = {"More", "Less"};

// The number of pages does not follow from the index by a formula: the steps are 1, 2, 4, 6, 8 and
// 16, so entry 3 means 6 pages. Code that needs the number has to map the index itself.
const TTextTable<6> PagesPerSheetNames = {"1 page",  "2 pages", "4 pages",
                                          "6 pages", "8 pages", "16 pages"};
// The second wording counts the pages on one side of the sheet, which matters when both sides are
// printed. The access key is the h in both.
const TTextTable<2> PagesPerSheetLabels = {"Pages per s&heet:", "Pages per s&heet side:"};
// Odd pages are 1 and even pages 2, the reverse of HeaderFooterNames, where the even page comes
// first.
const TTextTable<3> PrintPageSetNames = {"All pages in range", "Odd pages only", "Even pages only"};

// Separate remarks on a document that do not exclude one another by their meaning, such as
// encrypted and restored.
const TTextTable<3> DocumentStateNames = {"Safe Copy created", "Restored from Safe Copy",
                                          "Encrypted"};
// The position is the number of the status bar field. StatusBarFieldCount fixes the size, so a new
// field has to raise that count together with this list.
const TTextTable<StatusBarFieldCount> StatusBarFieldNames = {
    "Caret position (page and section)", "Caret position (line and column)", "Modified",
    "Insert/Overwrite mode", "Status icons", "Current language", "Spellcheck status",
    "Characters without spaces", "Characters with spaces", "Words", "File size", "Writing time",
    "Writing speed"};
// Abbreviations of the two typing modes, 0 for insert and 1 for overwrite, short enough for a
// status bar field.
const TTextTable<2> InsertModeNames = {"Ins", "Ovr"};

// By the effect of the drop: move, copy, insert. Only the first mentions the Ctrl key, since that
// is the case it would change.
const TTextTable<3> DragDropPrompts = {"Move to where?   Hold the Ctrl key down to copy",
                                       "Copy to where?", "Insert to where?"};
// Entry i joins i + 2 alternatives, so two use entry 0 and six use entry 4; one alternative alone
// or more than six have no format here. All placeholders take text. The ^b and ^d around each of
// them are no placeholders and stay in the result, so whatever displays it has to understand them.
const TTextTable<5> AlternativeListFormats = {
    "^b%s^d or ^b%s^d", "^b%s^d, ^b%s^d, or ^b%s^d", "^b%s^d, ^b%s^d, ^b%s^d, or ^b%s^d",
    "^b%s^d, ^b%s^d, ^b%s^d, ^b%s^d, or ^b%s^d",
    "^b%s^d, ^b%s^d, ^b%s^d, ^b%s^d, ^b%s^d, or ^b%s^d"};
// Two wordings for one check box: the first suits a question, the second a plain message.
const TTextTable<2> OptionalMessageChecks = {"Do not a&sk again", "Do not &show this message again"};
// Entry 0 is the hint while white space is visible and entry 1 while it is hidden: each names what
// the double-click will do and not the present state.
const TTextTable<2> WhiteSpaceHints = {"Double-click to hide white space",
                                       "Double-click to show white space"};
