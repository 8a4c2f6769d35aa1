/*
 * Translates between the argument text of a field instruction and the choices of the Field dialog.
 * PresetFieldChoice reads a code into a TFieldDialogChoice; BuildFieldArguments writes a choice
 * back as text and takes from the old code a style or bookmark that the choice leaves empty. Both
 * find a row of InsertableFields and let its FormatKinds decide which parts apply. The instruction
 * parsers are given the code with the field's name in front, which WithName sees to.
 */
#include "dialogs/FieldArguments.h"

#include "document/FieldInstr.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Constant.h"


namespace {

bool Has(const AnsiString& code, const char* what) { return code.find(what) != AnsiString::npos; }

// The result is the 1-based place of the first listed word found anywhere in the code, or 0. Case
// counts: with the number words, "\* roman" gives 3 and "\* ROMAN" gives 4.
int FirstOf(const AnsiString& code, std::initializer_list<const char*> words) {
  int i = 1;
  for (const char* w : words) {
    if (Has(code, w)) return i;
    ++i;
  }
  return 0;
}

// The code as a whole instruction: with the field's name in front unless it has it.
AnsiString WithName(std::uint8_t type, const AnsiString& code) {
  const AnsiString name = type < FieldTypeCount ? FieldNames[type] : "";
  const auto first = code.find_first_not_of(' ');
  // The name counts only as a whole word, followed by a space or the end: for the name PAGE, a
  // code starting with PAGEREF still gets PAGE in front.
  if (first != AnsiString::npos && code.compare(first, name.size(), name) == 0 &&
      (code.size() == first + name.size() || code[first + name.size()] == ' '))
    return code;
  return name + " " + code;
}

AnsiString Quoted(const AnsiString& text) { return "\"" + QuoteFieldArgument(text) + "\""; }

void Append(AnsiString& out, const AnsiString& item) {
  if (item.empty()) return;
  if (!out.empty()) out += ' ';
  out += item;
}

// The first quoted or plain argument of the code that is not a switch.
AnsiString FirstArgument(std::uint8_t type, const AnsiString& code) {
  const auto args = SplitFieldInstruction(WithName(type, code));
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!args[i].empty() && args[i][0] == '\\') {
      ++i;  // a switch's value
      continue;
    }
    return args[i];
  }
  return {};
}

}  // namespace

void PresetFieldChoice(std::uint8_t fieldType, const AnsiString& code, TFieldDialogChoice& choice) {
  int row = -1;
  for (int i = 0; i < InsertableFieldCount && row < 0; ++i)
    if (InsertableFields[static_cast<std::size_t>(i)].FieldCode == fieldType) row = i;
  // A type that is not in the table leaves the choice as the caller passed it.
  if (row < 0) return;
  // Some types have a second row that differs by a switch, and the search above stops at the
  // first. For type 10, a code with \n therefore moves on to row 23.
  if (fieldType == 10 && Has(code, "\\n")) row = 23;
  if (fieldType == 29 && Has(code, "\\p")) row = 7;
  if (fieldType == 69 && Has(code, "\\k")) row = 9;
  choice.Row = row;
  const TInsertableFieldInfo& info = InsertableFields[static_cast<std::size_t>(row)];
  choice.Case = (info.FormatKinds & ifNoCase) != 0 ? 0 : FirstOf(code, {"Upper", "Lower", "FirstCap", "Caps"});
  if ((info.FormatKinds & ifNumber) != 0) {
    choice.Number = FirstOf(code, {"alphabetic", "ALPHABETIC", "roman", "ROMAN"});
    // Item 0 would write Arabic when the text is built again; item 5 writes no number switch.
    if (choice.Number == 0 && (fieldType == 33 || fieldType == 37)) choice.Number = nfDefaultNumbering;
  }
  if ((info.FormatKinds & (ifDate | ifTime)) != 0) choice.DateFormat = GetDateFormatSwitch(WithName(fieldType, code));
  if (fieldType == 37) {
    bool hyperlink = false;
    bool relative = false;
    AnsiString bookmark;
    ParsePageRefInstruction(WithName(fieldType, code), hyperlink, relative, bookmark);
    choice.Hyperlink = hyperlink;
    choice.RelativePosition = relative;
    choice.Bookmark = bookmark;
  } else if (fieldType == 72) {
    bool hyperlink = false;
    bool formatted = false;
    AnsiString bookmark;
    ParseNoteRefInstruction(WithName(fieldType, code), hyperlink, formatted, bookmark);
    choice.NoteHyperlink = hyperlink;
    choice.NoteFormatted = formatted;
    choice.NoteBookmark = bookmark;
  } else if (fieldType == 10) {
    choice.Style = FirstArgument(fieldType, code);
    choice.FromBottom = Has(code, "\\l");
  }
}

AnsiString BuildFieldArguments(const TFieldDialogChoice& choice, const AnsiString& code, std::int32_t language) {
  const int row = choice.Row >= 0 && choice.Row < InsertableFieldCount ? choice.Row : 0;
  const TInsertableFieldInfo& info = InsertableFields[static_cast<std::size_t>(row)];
  AnsiString out;
  Append(out, info.Switch);
  if ((info.FormatKinds & ifStyle) != 0) Append(out, Quoted(!choice.Style.empty() ? choice.Style : FirstArgument(static_cast<std::uint8_t>(info.FieldCode), code)));
  if ((info.FormatKinds & ifSearchDirection) != 0 && choice.FromBottom) Append(out, "\\l");
  if ((info.FormatKinds & ifBookmark) != 0) {
    AnsiString bookmark = choice.Bookmark;
    // An empty choice keeps the bookmark of this code. The two flags parsed along with it are
    // dropped, since the switches come from the choice.
    if (bookmark.empty()) {
      bool h = false, p = false;
      ParsePageRefInstruction(WithName(static_cast<std::uint8_t>(info.FieldCode), code), h, p, bookmark);
    }
    Append(out, Quoted(bookmark));
  }
  if (static_cast<std::uint8_t>(info.FieldCode) == 37) {
    if (choice.Hyperlink) Append(out, "\\h");
    if (choice.RelativePosition) Append(out, "\\p");
  }
  if ((info.FormatKinds & (ifDate | ifTime)) != 0 && !choice.DateFormat.empty())
    Append(out, "\\@ " + Quoted(DateFormatToFieldPicture(choice.DateFormat, language)));
  static const char* const cases[] = {"Upper", "Lower", "FirstCap", "Caps"};
  // Case 0 writes nothing, so the names are shifted by one: 3 writes "\* FirstCap".
  if ((info.FormatKinds & ifNoCase) == 0 && choice.Case >= 1 && choice.Case <= 4) Append(out, AnsiString("\\* ") + cases[choice.Case - 1]);
  static const char* const numbers[] = {"Arabic", "alphabetic", "ALPHABETIC", "roman", "ROMAN"};
  // Number is the index itself, so 3 writes "\* roman"; nfDefaultNumbering (5) falls outside the
  // range and writes nothing.
  if ((info.FormatKinds & ifNumber) != 0 && choice.Number >= 0 && choice.Number <= 4) Append(out, AnsiString("\\* ") + numbers[choice.Number]);
  if (static_cast<std::uint8_t>(info.FieldCode) == 72) {
    AnsiString bookmark = choice.NoteBookmark;
    if (bookmark.empty()) {
      bool h = false, f = false;
      ParseNoteRefInstruction(WithName(static_cast<std::uint8_t>(info.FieldCode), code), h, f, bookmark);
    }
    Append(out, Quoted(bookmark));
    if (choice.NoteFormatted) Append(out, "\\f");
    if (choice.NoteHyperlink) Append(out, "\\h");
  }
  Append(out, "\\* MERGEFORMAT");
  return out;
}
