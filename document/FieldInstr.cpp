/*
 * Translates between the text of field instructions and the values they carry, and formats field
 * results from them. SplitFieldInstruction is the base of most parsers here: it drops the field
 * name and returns the arguments without quotes or escapes, and the parsers then walk that list,
 * letting a switch consume the argument after it. The builders write text those parsers can read
 * back, quoting free text through QuoteFieldArgument. Number and date results first get their
 * format from the instruction and then pass through ApplyCaseSwitch. Two TField methods use the
 * same parsers to find a hyperlink switch and the note a reference points to.
 */
#include "document/FieldInstr.h"

#include <algorithm>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "foundation/Constant.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/StrUtils.h"
#include "foundation/Styles.h"
#include "foundation/Unicode.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace {

bool Contains(const AnsiString& text, const char* part) { return text.find(part) != AnsiString::npos; }

// The quote at i is escaped: an odd number of backslashes stands right before it.
bool IsEscapedQuote(const AnsiString& text, std::size_t i) {
  // In \" one backslash escapes the quote; in \\" the two stand for a backslash and the quote is a
  // real one.
  std::size_t backslashes = 0;
  while (backslashes < i && text[i - 1 - backslashes] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

AnsiString Quoted(const AnsiString& text) { return "\"" + QuoteFieldArgument(text) + "\""; }


}  // namespace

std::vector<AnsiString> SplitFieldInstruction(const AnsiString& instruction) {
  const AnsiString& in = instruction;
  const std::size_t n = in.size();
  // Blanks outside quotes become line breaks, and text glued to a closing quote is cut off,
  // walking from the end (the reversed text is built and turned round).
  AnsiString reversed;
  reversed.reserve(n + n / 4);
  bool inQuotes = false;
  for (std::size_t k = n; k-- > 0;) {
    const char c = in[k];
    if (c == ' ' && !inQuotes) {
      reversed += '\n';
      continue;
    }
    bool opening = false;
    // Walking backwards, the closing quote is met first and turns inQuotes on; the opening one
    // turns it off. Escaped quotes do not toggle, so blanks around them stay in the argument.
    if (c == '"' && (k == 0 || !IsEscapedQuote(in, k))) {
      inQuotes = !inQuotes;
      opening = !inQuotes;
      // Text that follows a closing quote without a blank starts a line of its own: "a"b gives a
      // and b.
      if (inQuotes && k != n - 1 && !reversed.empty() && reversed.back() != '\n') reversed += '\n';
    }
    reversed += c;
    // Text glued to an opening quote is an argument of its own: a switch such as \@"d.M.yy".
    if (opening && k > 0 && in[k - 1] != ' ') reversed += '\n';
  }
  AnsiString text(reversed.rbegin(), reversed.rend());

  // A doubled backslash stands for one; an escaped quote keeps its backslash until the quotes
  // around the argument are gone.
  AnsiString single;
  single.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    single += text[i];
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') ++i;
  }

  std::vector<AnsiString> lines = SplitTextLines(single);

  std::vector<AnsiString> args;
  for (AnsiString& l : lines) {
    if (!l.empty() && l.front() == '"') l.erase(0, 1);
    if (!l.empty() && l.back() == '"') l.pop_back();
    // Repeated blanks and "" leave empty lines, which are dropped. Each argument returned
    // therefore has at least one character, and the parsers below rely on that when they read its
    // first or last one.
    if (l.empty()) continue;
    AnsiString unescaped;
    unescaped.reserve(l.size());
    for (std::size_t i = 0; i < l.size(); ++i) {
      if (l[i] == '\\' && i + 1 < l.size() && l[i + 1] == '"') continue;
      unescaped += l[i];
    }
    args.push_back(std::move(unescaped));
  }
  if (!args.empty()) args.erase(args.begin());  // the field name
  return args;
}

// Escapes text so that SplitFieldInstruction gives it back: a"b is written a\"b and c\d is written
// c\\d. The surrounding quotes are added by Quoted.
AnsiString QuoteFieldArgument(const AnsiString& text) {
  AnsiString out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The first argument that is neither \l, \o nor the value of one of them becomes the address, and
// later ones are ignored. So "x" \l "top" \o "tip" gives x, top and tip, in whatever order the
// three parts stand.
void ParseHyperlinkInstruction(const AnsiString& instruction, AnsiString& address, AnsiString& bookmark,
                               AnsiString& screenTip) {
  address.clear();
  bookmark.clear();
  screenTip.clear();
  const std::vector<AnsiString> args = SplitFieldInstruction(instruction);
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "\\l" || args[i] == "\\o") {
      AnsiString& target = args[i] == "\\l" ? bookmark : screenTip;
      // Stepping over the value keeps it from being taken as the address in the next round.
      if (i + 1 < args.size()) target = args[++i];
      continue;
    }
    if (address.empty()) address = args[i];
  }
}

// An address with an @ but neither // nor mailto: is taken for a mail address and gets the prefix,
// which is why address is passed by value. With a bookmark and no address only the \l part is
// written; with neither, an empty pair of quotes stands in the address's place.
AnsiString BuildHyperlinkInstruction(AnsiString address, const AnsiString& bookmark, const AnsiString& screenTip) {
  AnsiString out = "HYPERLINK ";
  if (Contains(address, "@") && !Contains(address, "//") && !Contains(address, "mailto:"))
    address = "mailto:" + address;
  if (!bookmark.empty()) {
    if (!address.empty()) out += Quoted(address) + " ";
    out += "\\l " + Quoted(bookmark);
  } else {
    out += Quoted(address);
  }
  if (!screenTip.empty()) out += " \\o " + Quoted(screenTip);
  return out;
}

// The options are set to defaults first, so a missing switch has a defined meaning: page numbers
// on, no right alignment, three levels and no title. Switches not handled here, such as \h, are
// skipped.
void ParseTocInstruction(const AnsiString& instruction, TGenerateTOC_Options& options) {
  options.PageNum = true;
  options.RightAlign = false;
  options.TabLeader = 0;
  options.Levels = 3;
  options.ShowTitle = false;
  options.Title.clear();
  const std::vector<AnsiString> args = SplitFieldInstruction(instruction);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const AnsiString& a = args[i];
    if (a == "\\e") {
      options.ShowTitle = true;
      if (i + 1 < args.size()) options.Title = args[++i];
    } else if (a == "\\n") {
      options.PageNum = false;
    } else if (a == "\\o") {
      // Only a range that starts at level 1 is taken. Its last character gives the depth, so 1-3
      // sets 3, and the clamp keeps anything else within 1 to 9.
      if (i + 1 < args.size() && args[i + 1][0] == '1') {
        options.Levels = std::clamp(args[i + 1].back() - '0', 1, 9);
        ++i;
      }
    } else if (a == "\\p") {
      // The separator after \p is stepped over, as no option holds it.
      ++i;
    } else if (a.size() == 3 && a[0] == '\\' && a[1] == 'r' && a[2] >= '1' && a[2] <= '4') {
      // Only the four leaders exist; any other digit is an unknown switch.
      options.RightAlign = true;
      // The digit is one higher than the stored leader: \r2 gives TabLeader 1, and
      // BuildTocInstruction adds the 1 back.
      options.TabLeader = static_cast<std::int8_t>(a[2] - '1');
    }
  }
}

// Levels 3 with page numbers, right alignment and TabLeader 1 gives TOC \h \o "1-3" \r2. Without
// right alignment \p " " takes the place of \r2, and without page numbers \n does, whatever the
// alignment.
AnsiString BuildTocInstruction(const TGenerateTOC_Options& options) {
  AnsiString out = "TOC \\h \\o \"1-" + std::to_string(options.Levels) + "\"";
  if (options.PageNum) {
    if (options.RightAlign)
      out += " \\r" + std::to_string(std::clamp<int>(options.TabLeader, 0, 3) + 1);
    else
      out += " \\p \" \"";
  } else {
    out += " \\n";
  }
  if (options.ShowTitle) out += " \\e " + Quoted(options.Title);
  return out;
}

// The search respects case, and the case of the word picks the style: roman gives 3, ROMAN gives
// 4. A default of 255 stands for none and becomes 0.
std::int32_t GetNumberStyle(const AnsiString& instruction, std::int32_t defaultStyle) {
  if (Contains(instruction, "alphabetic")) return 1;
  if (Contains(instruction, "ALPHABETIC")) return 2;
  if (Contains(instruction, "roman")) return 3;
  if (Contains(instruction, "ROMAN")) return 4;
  return defaultStyle == 255 ? 0 : defaultStyle;
}

// Returns the argument after the last \@, so DATE \@ "d.M.yy" gives d.M.yy. A \@ with nothing
// behind it is ignored, and the result is empty when no format is found.
AnsiString GetDateFormatSwitch(const AnsiString& instruction) {
  const std::vector<AnsiString> args = SplitFieldInstruction(instruction);
  AnsiString format;
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "\\@") format = args[i + 1];
  return format;
}

// Reads the raw text rather than split arguments. Without a blank there is no code to read: 63 is
// returned and fontName keeps what the caller had in it. Otherwise fontName is cleared and set
// only if a closing quote is found.
std::int32_t ParseSymbolInstruction(const AnsiString& instruction, AnsiString& fontName) {
  const std::size_t blank = instruction.find(' ');
  if (blank == AnsiString::npos) return 63;
  std::int64_t code = 0;
  // Capping at each digit keeps the 64-bit sum from overflowing however many digits follow.
  for (std::size_t i = blank + 1; i < instruction.size() && instruction[i] >= '0' && instruction[i] <= '9'; ++i)
    code = std::min<std::int64_t>(code * 10 + (instruction[i] - '0'), 2147483647);
  fontName.clear();
  const std::size_t f = instruction.find("\\f ");
  if (f != AnsiString::npos && f + 4 <= instruction.size()) {
    // The switch and its blank take three characters and the opening quote the fourth, so the name
    // starts at f + 4.
    const std::size_t close = instruction.find('"', f + 4);
    if (close != AnsiString::npos) fontName = instruction.substr(f + 4, close - (f + 4));
  }
  return static_cast<std::int32_t>(code);
}

AnsiString BuildSymbolInstruction(std::int32_t code, const AnsiString& fontName) {
  AnsiString out = "SYMBOL " + std::to_string(code) + " \\f \"" + fontName + "\"";
  if (code > 255) out += " \\u";
  return out;
}

// The return value tells whether \l is present, not whether the style was found; a negative
// styleIndex means it was not. On success styleName becomes the name in the style sheet, otherwise
// it stays as written, up to its first comma.
bool ParseStyleRefInstruction(const TStyleList& styles, const AnsiString& instruction, std::int32_t& styleIndex,
                              bool& numberFlag, AnsiString& styleName) {
  bool lFlag = false;
  numberFlag = false;
  styleName.clear();
  bool named = false;
  const std::vector<AnsiString> args = SplitFieldInstruction(instruction);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const AnsiString& a = args[i];
    if (a == "\\l") {
      lFlag = true;
    } else if (a == "\\n") {
      numberFlag = true;
    } else if (a == "\\*") {
      // The value of \* is skipped so that a format word is not mistaken for the style name.
      ++i;
    } else if (!named && a[0] != '\\') {
      styleName = a;
      named = true;
    }
  }
  // What follows a comma is left out of the lookup: "Heading 1,h1" is looked up as "Heading 1".
  if (const std::size_t comma = styleName.find(','); comma != AnsiString::npos) styleName.resize(comma);
  styleIndex = styles.IndexOfName(styleName);
  if (styleIndex < 0) styleIndex = styles.IndexOfDisplayName(styleName);
  if (styleIndex < 0) {
    AnsiString english;
    FrenchToEnglishStyleName(styleName, english);
    if (!english.empty()) styleIndex = styles.IndexOfName(english);
  }
  if (styleIndex >= 0) styleName = styles[styleIndex].Name;
  return lFlag;
}

namespace {
// Shared by the two reference fields, which differ only in their second switch. With \p as second,
// PAGEREF Top \h \p gives the bookmark Top and sets both flags. The first argument that is neither
// switch is the bookmark.
void ParseRefInstruction(const AnsiString& instruction, const char* second, bool& hyperlink, bool& secondFlag,
                         AnsiString& bookmark) {
  hyperlink = false;
  secondFlag = false;
  bookmark.clear();
  bool named = false;
  for (const AnsiString& a : SplitFieldInstruction(instruction)) {
    if (a == "\\h") {
      hyperlink = true;
    } else if (a == second) {
      secondFlag = true;
    } else if (!named) {
      bookmark = a;
      named = true;
    }
  }
}
}  // namespace

void ParsePageRefInstruction(const AnsiString& instruction, bool& hyperlink, bool& pageFlag, AnsiString& bookmark) {
  ParseRefInstruction(instruction, "\\p", hyperlink, pageFlag, bookmark);
}

void ParseNoteRefInstruction(const AnsiString& instruction, bool& hyperlink, bool& formatFlag, AnsiString& bookmark) {
  ParseRefInstruction(instruction, "\\f", hyperlink, formatFlag, bookmark);
}

// The table of names comes first, then the first word of the instruction. If that word is empty,
// as with a leading blank, the whole instruction is returned.
AnsiString GetFieldDisplayName(const TField& field) {
  if (field.FieldType < FieldTypeCount) {
    const char* name = FieldDisplayNames[field.FieldType];
    if (name != nullptr && *name != 0) return name;
  }
  const AnsiString word = field.Instruction.substr(0, field.Instruction.find(' '));
  return word.empty() ? field.Instruction : word;
}

// ---------------------------------------------------------------------------------------------
// Results

WideString ApplyCaseSwitch(const TField& field, const WideString& text, std::int32_t language) {
  const AnsiString& in = field.Instruction;
  const char* switches[] = {"Upper", "Lower", "FirstCap", "Caps"};
  int which = -1;
  // The words are searched in the whole instruction, and the first of this list wins: with both
  // Upper and Lower present the result is upper case.
  for (int i = 0; i < 4 && which < 0; ++i)
    if (Contains(in, switches[i])) which = i;
  // A language outside 1 to 65535 is passed on as 0.
  const auto lang = static_cast<platform::LangId>(language > 0 && language <= 0xFFFF ? language : 0);
  switch (which) {
    // Upper, Lower and FirstCap case by the user's locale.
    case 0: return platform::UpperCaseWide(text);
    case 1: return platform::LowerCaseWide(text);
    // "hELLO world" becomes "Hello world": everything is lowered before the first character is
    // raised.
    case 2: {
      if (text.empty()) return text;
      WideString out = platform::LowerCaseWide(text);
      out[0] = platform::UpperCaseWide(out.substr(0, 1))[0];
      return out;
    }
    case 3: {
      if (text.empty()) return text;
      // Cased in UTF-16 by the language, so that no character is lost to a code page.
      WideString out = platform::LowerCaseWide(text, lang);
      bool inWord = false;
      for (char16_t& c : out) {
        const bool wordChar = platform::IsAlphaNumericWide(c);
        // Only the first letter or digit after another kind of character is raised: "hELLO world"
        // becomes "Hello World", while "3rd" stays, since its word starts with the digit.
        if (wordChar && !inWord) c = platform::UpperCaseWide(WideString(1, c), lang)[0];
        inWord = wordChar;
      }
      return out;
    }
    default: return text;
  }
}

AnsiString FormatNumberResult(const TField& field, std::int32_t number, std::int32_t defaultStyle) {
  AnsiString text;
  FormatNumber(number, GetNumberStyle(field.Instruction, defaultStyle), text);
  return WideToAnsi(ApplyCaseSwitch(field, AnsiToWide(text)));
}

namespace {

// A backslash in a picture makes the character after it literal (LibreOffice writes the
// separators of its own date formats so): it becomes that character in quotes.
AnsiString QuoteEscapedCharacters(const AnsiString& pattern) {
  AnsiString out;
  out.reserve(pattern.size());
  bool quoted = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\'') quoted = !quoted;
    // d\.M becomes d'.'M. Inside quotes, before a quote or at the very end the backslash stays;
    // wrapping a quote in quotes would upset their pairing.
    if (c == '\\' && !quoted && i + 1 < pattern.size() && pattern[i + 1] != '\'') {
      out += '\'';
      out += pattern[++i];
      out += '\'';
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

// A value of 0 counts as no date and gives empty text. Without a \@ format, the first entry of the
// language's list is used, from the times for a time field and from the dates for other types.
WideString FormatDateResultWide(const TField& field, std::int32_t language, TDateTime value) {
  if (value == 0) return WideString();
  AnsiString pattern = QuoteEscapedCharacters(GetDateFormatSwitch(field.Instruction));
  if (pattern.empty()) {
    const std::uint8_t kinds = field.FieldType == ftTime ? dtkTimes : dtkDates;
    const auto list = DateTimeFormatInfo().GetLanguageInfo(language).GetFormatList(kinds, false, value);
    if (!list.empty()) pattern = list.front().Format;
  }
  return ApplyCaseSwitch(field, FormatDateTimeInLanguage(AnsiToWide(pattern), language, value), language);
}

// The bytes are in the code page of the given language, so a reader has to decode them with that
// same one.
AnsiString FormatDateResult(const TField& field, std::int32_t language, TDateTime value) {
  AnsiString text;
  WideToAnsiInCodePage(FormatDateResultWide(field, language, value), GetLanguageCodePage(language), text);
  return text;
}

// ---------------------------------------------------------------------------------------------
// TField

bool TField::HasHyperlinkSwitch() const {
  // Stays false for field types other than the two reference types, even if their instruction
  // holds \h.
  bool hyperlink = false;
  bool other = false;
  AnsiString bookmark;
  if (FieldType == ftPageRef)
    ParsePageRefInstruction(Instruction, hyperlink, other, bookmark);
  else if (FieldType == ftNoteRef)
    ParseNoteRefInstruction(Instruction, hyperlink, other, bookmark);
  return hyperlink;
}

TField* TField::FindNoteReference(TDoc& doc) const {
  // Field positions must be current before the bookmark's range is read and searched below.
  doc.UpdateFieldPositions();
  bool hyperlink = false;
  bool format = false;
  AnsiString name;
  ParseNoteRefInstruction(Instruction, hyperlink, format, name);
  TField* bookmark = nullptr;
  for (const auto& [key, field] : doc.BookmarkNames)
    if (platform::CompareWide(AnsiToWide(key), AnsiToWide(name), true) == 0) {
      bookmark = field;
      break;
    }
  if (bookmark == nullptr) return nullptr;
  TDocRange range;
  doc.GetFieldRange(*bookmark, range);
  TField* found = doc.FindFieldAt(range.Start, nullptr, TFieldTypeSet{}, ftAny, fkNoteReference);
  // The end of the range lies behind its last character. For a bookmark from offset 5 to 8 the
  // search tries 5 and then 7, so a note mark at either edge is found. An end at offset 0 is not
  // followed back into the paragraph before.
  if (found == nullptr && !IsRangeEmpty(range) && range.End.Offset > 0) {
    TDocPosition before = range.End;
    before.Offset -= 1;
    found = doc.FindFieldAt(before, nullptr, TFieldTypeSet{}, ftAny, fkNoteReference);
  }
  return found;
}
