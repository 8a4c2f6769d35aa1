// Field instructions: splitting an instruction into its arguments, quoting arguments, the
// parsers and builders of the instructions the program understands and writes (HYPERLINK,
// TOC, SYMBOL, STYLEREF, PAGEREF, NOTEREF), and the helpers that turn numbers and dates into
// field results.
//
// Instructions come from documents: every parser takes any text, ignores unknown switches,
// leaves defaults where arguments are missing and never reads past the text.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/DateTimeFormat.h"
#include "foundation/OptionsState.h"
#include "platform/Core.h"

class TField;
class TStyleList;

// The arguments of an instruction, in order, without the field name. Quoted arguments keep
// their blanks; a quote is escaped by an odd number of backslashes before it, and a doubled
// backslash stands for one.
std::vector<AnsiString> SplitFieldInstruction(const AnsiString& instruction);
// A backslash before every double quote and every backslash: SplitFieldInstruction of the
// result in quotes gives the text back.
AnsiString QuoteFieldArgument(const AnsiString& text);

void ParseHyperlinkInstruction(const AnsiString& instruction, AnsiString& address, AnsiString& bookmark,
                               AnsiString& screenTip);
// An address with "@" and neither "//" nor "mailto:" gets "mailto:" in front.
AnsiString BuildHyperlinkInstruction(AnsiString address, const AnsiString& bookmark, const AnsiString& screenTip);

// The choices of a table of contents that its instruction holds (TGenerateTOC_Options of the
// options record: page numbers, right alignment, tab leader, levels, title).
void ParseTocInstruction(const AnsiString& instruction, TGenerateTOC_Options& options);
AnsiString BuildTocInstruction(const TGenerateTOC_Options& options);

// 1 "alphabetic", 2 "ALPHABETIC", 3 "roman", 4 "ROMAN" (substrings, exact case, tried in that
// order); otherwise defaultStyle, where 255 gives 0.
std::int32_t GetNumberStyle(const AnsiString& instruction, std::int32_t defaultStyle);
// The argument after the last "\@" that has one; empty when there is none.
AnsiString GetDateFormatSwitch(const AnsiString& instruction);

// The character code (63 without a blank; saturating at 2147483647); the quoted name after
// "\f ", empty without one. Without a blank fontName is left as it is.
std::int32_t ParseSymbolInstruction(const AnsiString& instruction, AnsiString& fontName);
AnsiString BuildSymbolInstruction(std::int32_t code, const AnsiString& fontName);

// The "\l" flag; styleIndex -1 when the style is not in the list.
bool ParseStyleRefInstruction(const TStyleList& styles, const AnsiString& instruction, std::int32_t& styleIndex,
                              bool& numberFlag, AnsiString& styleName);
void ParsePageRefInstruction(const AnsiString& instruction, bool& hyperlink, bool& pageFlag, AnsiString& bookmark);
void ParseNoteRefInstruction(const AnsiString& instruction, bool& hyperlink, bool& formatFlag, AnsiString& bookmark);

// The display name of the field's type, else the instruction's first word, else the whole
// instruction.
AnsiString GetFieldDisplayName(const TField& field);

// The first of "Upper", "Lower", "FirstCap", "Caps" in the instruction decides the case of the
// text: the first three by the user's locale, "Caps" by the language (0: the user's), in
// UTF-16 so that no character is lost.
WideString ApplyCaseSwitch(const TField& field, const WideString& text, std::int32_t language = 0);
// The number in the instruction's number style, through the case switch.
AnsiString FormatNumberResult(const TField& field, std::int32_t number, std::int32_t defaultStyle);
// The moment in the "\@" pattern, else the language's first date (TIME: time) format; 0 gives
// the empty text. The result is in the language's code page.
AnsiString FormatDateResult(const TField& field, std::int32_t language, TDateTime value);
WideString FormatDateResultWide(const TField& field, std::int32_t language, TDateTime value);
