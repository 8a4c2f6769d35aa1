/*
 * Computes arithmetic written in the document's text, either in the selection or in a stretch
 * found around the caret. The evaluator splits the text at its weakest operators first and
 * recurses into the pieces, working on byte offsets throughout, so the place of a failure can be
 * selected in the paragraph. A failure travels as an exception up to EvaluateCalcText, which turns
 * it into the error fields of the caller's state. That state also gathers the currencies and the
 * two-decimal style met on the way, and the formatting of the result reads them.
 * CalculateExpression adds up the values of all selected paragraph parts; DetectExpression only
 * selects and leaves the calculation to a later call.
 */
#include "document/Calculator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "document/Caret.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "document/RangeText.h"
#include "foundation/MessageBox.h"
#include "foundation/StrUtils.h"
#include "platform/Locale.h"

namespace {

constexpr std::uint8_t kMiddleDot = 183;
constexpr std::uint8_t unCalculateExpression = 36;
constexpr std::uint8_t omDetectExpression = 34;

// In this order, so that plural forms are removed first.
constexpr std::array<std::string_view, 10> kCurrencies = {"dollars", "dollar", "euros", "euro", "usd",
                                                         "eur",     "$",      "\x80",  "\xA3", "\xA5"};

// Thrown by the evaluator and caught in EvaluateCalcText. Offset counts from the start of the
// evaluated text, and a Length of 0 marks a mere position. A null Message stands for an invalid
// number, whose text is then in Detail.
struct TCalcFailure {
  const char* Message;
  std::int32_t Offset;
  std::int32_t Length;
  AnsiString Detail;
};

// A percentage keeps its written figure (10 for "10%") with the flag set, because only the caller
// knows which amount it is a share of.
struct TOperand {
  long double Value = 0;
  bool Percent = false;
};

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(std::uint8_t c) { return !IsDigit(c) && IsAnsiAlphaNumeric(c); }
bool IsSign(std::uint8_t c) { return c == '+' || c == '-'; }
bool IsFactorOperator(std::uint8_t c) { return c == '*' || c == '/' || c == ':' || c == kMiddleDot; }
// Changes ASCII letters only, so the currency signs above 127 compare unchanged.
std::uint8_t Lower(std::uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + 32) : c; }

// Each method takes a half-open stretch [b, e) of the text. Sum splits at signs, Product at factor
// operators, and Leaf takes what is left: a percentage, a bracket, a signed operand or a number.
// Percentages and brackets lead back to Expression one level deeper.
class TEvaluator {
 public:
  TEvaluator(const AnsiString& text, TCalcState& state) : text_(text), state_(state) {}

  long double Run() { return Expression(0, static_cast<std::int32_t>(text_.size()), 0).Value; }

 private:
  std::uint8_t At(std::int32_t i) const { return static_cast<std::uint8_t>(text_[static_cast<std::size_t>(i)]); }

  void Trim(std::int32_t& b, std::int32_t& e) const {
    while (b < e && At(b) == ' ') ++b;
    while (e > b && At(e - 1) == ' ') --e;
  }

  // Stops an infinite or undefined intermediate result at once, so it can't reach later steps.
  // Such a failure names no place in the text.
  static long double Checked(long double value) {
    if (!std::isfinite(value)) throw TCalcFailure{"overflow", 0, 0, {}};
    return value;
  }

  void Enter(std::int32_t depth, std::int32_t at) const {
    if (depth > CalcMaxDepth) throw TCalcFailure{"unknown error", at, 0, {}};
  }

  // The entry for a whole text, a bracket's inside and the part before "%". Sum relies on the
  // trimming here: it takes a sign as leading only when it stands exactly at b.
  TOperand Expression(std::int32_t b, std::int32_t e, std::int32_t depth) {
    Enter(depth, b);
    Trim(b, e);
    if (b >= e) throw TCalcFailure{"expression expected", e, 0, {}};
    return Sum(b, e, depth);
  }

  // A sign right after "E" or "e" that follows a digit, and is followed by a digit.
  bool IsExponentSign(std::int32_t i, std::int32_t e) const {
    // Keeps "1e+5" in one piece: the "+" at offset 2 has "e" before it, a digit before that and a
    // digit after it.
    return i >= 2 && i + 1 < e && (At(i - 1) == 'e' || At(i - 1) == 'E') && IsDigit(At(i - 2)) && IsDigit(At(i + 1));
  }

  // The last character before i that is not a space, 0 when none from b.
  std::uint8_t PreviousNonSpace(std::int32_t b, std::int32_t i) const {
    while (i > b && At(i - 1) == ' ') --i;
    return i > b ? At(i - 1) : 0;
  }

  TOperand Sum(std::int32_t b, std::int32_t e, std::int32_t depth) {
    // Signs that stand between two terms; one before any other character leads.
    std::vector<std::int32_t> signs;
    std::int32_t level = 0;
    bool leading = false;
    // Only signs outside brackets split. A sign after another sign or a factor operator belongs to
    // the operand that follows and is left for Leaf: "2*-3" has no split here, and "5--3" splits
    // once, into 5 and "-3", giving 8.
    for (std::int32_t i = b; i < e; ++i) {
      const std::uint8_t c = At(i);
      if (c == '(') ++level;
      else if (c == ')') --level;
      else if (level == 0 && IsSign(c)) {
        if (i == b) {
          leading = true;
          continue;
        }
        const std::uint8_t before = PreviousNonSpace(b, i);
        if (IsExponentSign(i, e) || IsSign(before) || IsFactorOperator(before)) continue;
        signs.push_back(i);
      }
    }
    if (signs.empty() && !leading) return Product(b, e, depth);
    const std::int32_t firstEnd = signs.empty() ? e : signs.front();
    // A leading sign applies to the whole first term, so "-2*3" is the negated product.
    TOperand first = Term(leading ? b + 1 : b, firstEnd, depth);
    long double value = leading && At(b) == '-' ? -first.Value : first.Value;
    if (signs.empty()) return {value, first.Percent};
    for (std::size_t k = 0; k < signs.size(); ++k) {
      const std::int32_t from = signs[k] + 1;
      const std::int32_t to = k + 1 < signs.size() ? signs[k + 1] : e;
      TOperand term = Term(from, to, depth);
      // A percentage is taken of the running value, not of the first term: "200+10%+10%" goes from
      // 200 to 220 and then to 242.
      long double amount = term.Percent ? Checked(value * term.Value * 0.01L) : term.Value;
      value = Checked(At(signs[k]) == '-' ? value - amount : value + amount);
    }
    return {value, false};
  }

  // An empty term, as after the sign in "5+", is an error here, because Leaf would let an empty
  // stretch count as 1.
  TOperand Term(std::int32_t b, std::int32_t e, std::int32_t depth) {
    Trim(b, e);
    if (b >= e) throw TCalcFailure{"expression expected", e, 0, {}};
    return Product(b, e, depth);
  }

  // Whether a factor starts at i without an operator (implicit multiplication).
  bool ImplicitAt(std::int32_t b, std::int32_t i, std::int32_t e) const {
    // The first character of a stretch can't begin a second factor; without this test At(i - 1)
    // would also read outside the stretch.
    if (i <= b) return false;
    const std::uint8_t c = At(i);
    const std::uint8_t prev = At(i - 1);
    const bool letter = IsLetter(c);
    const bool digit = IsDigit(c);
    if (c == '(' && (prev == ')' || IsDigit(prev) || IsLetter(prev))) return true;
    if ((digit || letter) && prev == ')') return true;
    if (letter && IsDigit(prev)) {
      // An "e" followed by a digit or a sign is left to the number, as in "2e5". In "5euro" it is
      // followed by "u", so a factor starts there, and the currency word then counts as 1.
      const bool exponent = (c == 'e' || c == 'E') && i + 1 < e && (IsSign(At(i + 1)) || IsDigit(At(i + 1)));
      return !exponent;
    }
    // Across spaces, "5 usd", "2 (3)" and "usd 5" are products. Two numbers with only a space
    // between them are not, and end as an invalid number.
    if (prev == ' ') {
      const std::uint8_t before = PreviousNonSpace(b, i);
      if ((letter || c == '(') && IsDigit(before)) return true;
      if ((digit || letter) && IsLetter(before)) return true;
    }
    return false;
  }

  // Written and implied operators have the same rank and run from left to right: "6/2(3)" is 6/2 =
  // 3, then 3*3 = 9.
  TOperand Product(std::int32_t b, std::int32_t e, std::int32_t depth) {
    struct TSplit {
      std::int32_t At;
      std::int32_t Length;  // 0: implicit
      std::uint8_t Op;
    };
    std::vector<TSplit> splits;
    std::int32_t level = 0;
    for (std::int32_t i = b; i < e; ++i) {
      const std::uint8_t c = At(i);
      if (level == 0) {
        if (IsFactorOperator(c)) {
          splits.push_back({i, 1, c});
          continue;
        }
        // Tested before the level changes, so that an opening bracket outside all others can
        // itself start a factor. Length 0 makes the next factor begin at this very character.
        if (ImplicitAt(b, i, e)) splits.push_back({i, 0, '*'});
      }
      if (c == '(') ++level;
      else if (c == ')') --level;
    }
    if (splits.empty()) return Leaf(b, e, depth);

    // A leading operator before any operand is skipped; "/" and ":" make a reciprocal.
    std::size_t next = 0;
    bool reciprocal = false;
    std::int32_t start = b;
    if (splits.front().Length == 1 && splits.front().At == b) {
      reciprocal = splits.front().Op == '/' || splits.front().Op == ':';
      start = b + 1;
      next = 1;
    }
    const std::int32_t firstEnd = next < splits.size() ? splits[next].At : e;
    TOperand first = Factor(start, firstEnd, depth);
    // A single factor after a skipped "*" is returned whole, so it keeps its percent flag.
    if (next >= splits.size() && !reciprocal) return first;
    long double value = first.Value;
    if (reciprocal) {
      if (value == 0) throw Failure("division by zero", start, firstEnd);
      value = Checked(1.0L / value);
    }
    for (std::size_t k = next; k < splits.size(); ++k) {
      const std::int32_t from = splits[k].At + splits[k].Length;
      const std::int32_t to = k + 1 < splits.size() ? splits[k + 1].At : e;
      TOperand factor = Factor(from, to, depth);
      long double f = factor.Percent ? Checked(value * factor.Value * 0.01L) : factor.Value;
      if (splits[k].Op == '/' || splits[k].Op == ':') {
        if (f == 0) throw Failure("division by zero", from, to);
        value = Checked(value / f);
      } else {
        value = Checked(value * f);
      }
    }
    return {value, false};
  }

  // Trims the stretch so that the selected error covers the operand without the spaces around it.
  TCalcFailure Failure(const char* message, std::int32_t b, std::int32_t e) const {
    Trim(b, e);
    return TCalcFailure{message, b, e - b, {}};
  }

  TOperand Factor(std::int32_t b, std::int32_t e, std::int32_t depth) {
    Trim(b, e);
    if (b >= e) throw TCalcFailure{"expression expected", e, 0, {}};
    return Leaf(b, e, depth);
  }

  TOperand Leaf(std::int32_t b, std::int32_t e, std::int32_t depth) {
    Trim(b, e);
    if (b >= e) return {1.0L, false};
    // Comes before the bracket and sign tests, so the "%" applies to everything in front of it:
    // "(1+2)%" is 3 percent.
    if (At(e - 1) == '%') {
      TOperand inner = Expression(b, e - 1, depth + 1);
      return {inner.Value, true};
    }
    if (At(b) == '(') {
      if (e - b < 2 || At(e - 1) != ')') throw TCalcFailure{"closing bracket \")\" expected", e, 0, {}};
      // Brackets drop the percent flag: "200+10%" is 220, but "200+(10%)" is 210.
      return {Expression(b + 1, e - 1, depth + 1).Value, false};
    }
    // A sign left in front of an operand (after an operator or another sign).
    if (IsSign(At(b))) {
      TOperand inner = Leaf(b + 1, e, depth + 1);
      return {At(b) == '-' ? -inner.Value : inner.Value, inner.Percent};
    }
    return {Number(b, e), false};
  }

  // Reads one operand and notes in the state any currency written with it. Currency names and
  // signs may stand on either side of the digits, as in "$5" and "5$".
  long double Number(std::int32_t b, std::int32_t e) {
    AnsiString number = text_.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b));
    for (std::size_t index = 0; index < kCurrencies.size(); ++index) {
      const std::string_view token = kCurrencies[index];
      for (std::size_t at = 0; at + token.size() <= number.size();) {
        bool same = true;
        for (std::size_t k = 0; k < token.size() && same; ++k)
          same = Lower(static_cast<std::uint8_t>(number[at + k])) == static_cast<std::uint8_t>(token[k]);
        if (!same) {
          ++at;
          continue;
        }
        // The position stays where it is after a removal, since the following characters have
        // moved up to it.
        number.erase(at, token.size());
        state_.Currencies.push_back(static_cast<std::uint8_t>(index));
      }
    }
    std::int32_t nb = 0;
    std::int32_t ne = static_cast<std::int32_t>(number.size());
    while (nb < ne && number[static_cast<std::size_t>(nb)] == ' ') ++nb;
    while (ne > nb && number[static_cast<std::size_t>(ne - 1)] == ' ') --ne;
    // The neutral factor: "5 usd" has been split into 5 and "usd", and 5*1 leaves the amount as it
    // is.
    if (nb >= ne) return 1.0L;  // only currency
    number = number.substr(static_cast<std::size_t>(nb), static_cast<std::size_t>(ne - nb));
    // Both "," and "." are the decimal separator; the conversion itself is independent of the
    // locale, so the text is read with ".".
    bool plain = IsDigit(static_cast<std::uint8_t>(number[0])) || number[0] == '.' || number[0] == ',';
    // The check of the characters also keeps out words that from_chars would accept as numbers,
    // such as "inf" and "nan".
    for (char& c : number) {
      if (c == ',') c = '.';
      const auto u = static_cast<std::uint8_t>(c);
      if (!IsDigit(u) && c != '.' && c != 'e' && c != 'E' && !IsSign(u)) plain = false;
    }
    long double value = 0;
    if (plain) {
      const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
      if (error == std::errc::result_out_of_range) throw TCalcFailure{"overflow", b, e - b, {}};
      // The conversion must use up the whole text. As both separators become ".", "1,234.5" turns
      // into "1.234.5", stops at the second point and is invalid; "1,234" reads as 1.234.
      plain = error == std::errc() && end == number.data() + number.size();
    }
    if (!plain) {
      // Shows the operand as it was typed, with its currency, rather than the reduced copy. The
      // cut at 64 characters affects the message only, not the reported length.
      AnsiString shown = text_.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b));
      if (shown.size() > 64) shown = shown.substr(0, 64) + "...";
      throw TCalcFailure{nullptr, b, e - b, shown};
    }
    // One number such as "1.50" is enough to set this, and nothing here clears it again.
    if (number.size() > 3 && number[number.size() - 3] == '.') state_.TwoDecimals = true;
    return Checked(value);
  }

  // A reference, so the text must outlive the evaluator.
  const AnsiString& text_;
  TCalcState& state_;
};

// A separator outside ASCII has no sure one-byte form here, so the point stays.
AnsiString WithSeparator(AnsiString text) {
  const WideChar separator = platform::DecimalSeparator();
  const char local = separator > 0 && separator < 128 ? static_cast<char>(separator) : '.';
  for (char& c : text)
    if (c == '.') c = local;
  return text;
}

// The indexes are positions in kCurrencies; a change of its order must be repeated in the calls of
// FormatCalcResult.
bool Recorded(const TCalcState& state, std::initializer_list<std::uint8_t> indexes) {
  for (const std::uint8_t index : indexes)
    if (std::find(state.Currencies.begin(), state.Currencies.end(), index) != state.Currencies.end()) return true;
  return false;
}

// The characters of a part of a paragraph, one byte each: special characters read as spaces
// so that offsets stay those of the paragraph.
AnsiString PartText(TPar& par, std::int32_t from, std::int32_t to) {
  AnsiString text;
  const std::int32_t count = par.CharCount();
  from = std::clamp(from, 0, count);
  // Uses the clamped start as its lower bound, since std::clamp requires bounds in order. A
  // reversed range thus gives an empty text.
  to = std::clamp(to, from, count);
  for (std::int32_t i = from; i < to; ++i) {
    const std::uint8_t c = par.PlainText.Data()[i];
    text.push_back(c < 32 ? ' ' : static_cast<char>(c));
  }
  return text;
}

void SelectInParagraph(TDoc& doc, std::int32_t par, std::int32_t from, std::int32_t to) {
  doc.SetSelection(par, from, par, to, 0);
  TDocPosition caret;
  MakePosition(par, to, caret);
  doc.PlaceCaret(caret, 0);
  CaretServices().ScrollCaretIntoView(doc, 0);
}

}  // namespace

// Sets the value only on success. Only the error text is cleared at the start: currencies and the
// two-decimal flag stay, so that one state can serve several paragraphs, and a failed text may
// leave its own behind.
bool EvaluateCalcText(const AnsiString& text, TCalcState& state, long double& value) {
  state.Error.clear();
  if (static_cast<std::int64_t>(text.size()) > CalcMaxTextLength) {
    state.Error = "unknown error";
    state.ErrorOffset = 0;
    state.ErrorLength = 0;
    return false;
  }
  try {
    value = TEvaluator(text, state).Run();
    return true;
  } catch (const TCalcFailure& failure) {
    state.Error = failure.Message != nullptr ? AnsiString(failure.Message)
                                             : FormatMessageText("invalid number \"%s\"", {failure.Detail});
    state.ErrorOffset = failure.Offset;
    state.ErrorLength = failure.Length;
  } catch (...) {
    state.Error = "unknown error";
    state.ErrorOffset = 0;
    state.ErrorLength = 0;
  }
  return false;
}

AnsiString FormatCalcResult(long double sum, const TCalcState& state) {
  char buffer[128];
  AnsiString number;
  if (std::fabs(sum) < 1e10L) {
    std::snprintf(buffer, sizeof buffer, "%.6Lf", sum);
    number = buffer;
    // Six decimals are printed and at most this many zeros removed: 12.5 becomes "12.5", or
    // "12.50" when the state asks for two decimals.
    const std::size_t keep = state.TwoDecimals ? 4 : 6;
    std::size_t removed = 0;
    while (removed < keep && !number.empty() && number.back() == '0') {
      number.pop_back();
      ++removed;
    }
    if (!number.empty() && number.back() == '.') number.pop_back();
    // A tiny negative value such as -0.0000001 rounds to "-0.000000" and would otherwise show a
    // sign on zero.
    if (number == "-0") number = "0";
  } else {
    std::snprintf(buffer, sizeof buffer, "%.6Le", sum);
    number = buffer;
  }
  number = WithSeparator(number);
  // The first match decides, and amounts are added without conversion: "5 euros + 3 $" gives "$8".
  if (Recorded(state, {0, 1, 6})) return "$" + number;
  if (Recorded(state, {4})) return "USD" + number;
  if (Recorded(state, {5})) return number + " EUR";
  if (Recorded(state, {2, 3, 7})) return number + " \x80";
  if (Recorded(state, {8})) return "\xA3" + number;
  if (Recorded(state, {9})) return number + "\xA5";
  return number;
}

// Start is the paragraph offset of the text's first character. With start 10, the zero divisor in
// "2+8/0" is at offset 4 with length 1, so 14 to 15 is selected before the message appears. A
// silent call leaves the selection alone and shows nothing.
bool EvaluateExpression(TDoc& doc, std::int32_t par, std::int32_t start, const AnsiString& text, bool silent,
                        TCalcState& state, long double& value) {
  if (EvaluateCalcText(text, state, value)) return true;
  if (!silent) {
    const std::int32_t from = start + std::clamp(state.ErrorOffset, 0, static_cast<std::int32_t>(text.size()));
    const std::int32_t to = from + std::max(state.ErrorLength, 0);
    SelectInParagraph(doc, par, from, std::min(to, start + static_cast<std::int32_t>(text.size())));
    ShowError(FormatMessageText("Calculation error: %s.", {state.Error}));
  }
  return false;
}

bool CalculateExpression(TDoc& doc, AnsiString& result) {
  if (!doc.HasSelection()) {
    const TModalResult answer = ShowOptionalMessage(
        "No calculable expression is currently selected in this document.\r"
        "Would you like Quorvell to try to detect, then select such an expression in the document?",
        mkConfirmation, omDetectExpression);
    if (answer == mrYes) {
      if (!DetectExpression(doc))
        ShowInformation(
            "Quorvell could not detect any calculable expression in this document.\r"
            "Please, select the desired expression manually and try again.");
    } else {
      ShowInformation(FormatMessageText("The \"%s\" operation can only be applied to a selection of text.\r"
                                        "Make a selection and try again.",
                                        {UndoNameText(unCalculateExpression)}));
    }
    // Returns false even after a successful detection: the expression is now selected, but nothing
    // has been calculated and the result is untouched.
    return false;
  }
  TCalcState state;
  long double sum = 0;
  // The ranges are copied first: a failure changes the selection.
  std::vector<TDocRange> ranges;
  for (std::int32_t r = 0; r < doc.Selection.Count(); ++r) ranges.push_back(*doc.Selection.GetRange(r));
  for (const TDocRange& range : ranges) {
    // Each paragraph part is an expression of its own, and the values are added: "2*3" above "4"
    // gives 10.
    for (std::int32_t p = range.Start.Par; p <= range.End.Par; ++p) {
      TPar* par = doc.Par(p);
      if (par == nullptr) continue;
      const std::int32_t text = std::max(par->CharCount() - 1, 0);  // without the paragraph mark
      const std::int32_t from = p == range.Start.Par ? range.Start.Offset : 0;
      const std::int32_t to = p == range.End.Par ? std::min(range.End.Offset, text) : text;
      if (to <= from) continue;
      const AnsiString part = PartText(*par, from, to);
      // A blank part is passed over, as evaluating it would fail with "expression expected". A
      // selection of nothing but blanks therefore gives 0.
      if (part.find_first_not_of(' ') == AnsiString::npos) continue;
      long double value = 0;
      // The first failure ends the whole calculation, with the faulty place selected and the
      // result unset.
      if (!EvaluateExpression(doc, p, from, part, false, state, value)) return false;
      sum += value;
    }
  }
  // Each value is finite by itself, but their sum can still overflow.
  if (!std::isfinite(sum)) {
    ShowError(FormatMessageText("Calculation error: %s.", {"overflow"}));
    return false;
  }
  result = FormatCalcResult(sum, state);
  return true;
}

bool DetectExpression(TDoc& doc) {
  const std::int32_t parIndex = doc.Caret.Par;
  TPar* par = doc.Par(parIndex);
  if (par == nullptr) return false;
  const std::int32_t length = std::max(par->CharCount() - 1, 0);
  const std::int32_t caret = std::clamp(doc.Caret.Offset, 0, length);
  // The window holds up to 64 characters, 32 on each side, and a side with fewer leaves its share
  // to the other: with the caret at 10 of 100, before is 10 and after grows to 54.
  std::int32_t before = std::min(caret, 32);
  std::int32_t after = std::min(length - caret, 32);
  if (before < 32) after = std::min(length - caret, 64 - before);
  if (after < 32) before = std::min(caret, 64 - after);
  const std::int32_t first = caret - before;
  const AnsiString text = PartText(*par, first, caret + after);
  std::int32_t bestStart = -1;
  std::int32_t bestLength = 0;
  // Tries each stretch of the window that contains or touches the caret and keeps the longest that
  // evaluates; among equals the first found stays.
  for (std::int32_t s = 0; s <= before; ++s) {
    for (std::int32_t e = before; e <= before + after; ++e) {
      if (e <= s) continue;
      // A fresh state for each try keeps the currencies of one candidate out of the next.
      TCalcState state;
      long double value = 0;
      const AnsiString candidate = text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
      if (!EvaluateCalcText(candidate, state, value)) continue;
      // Lengths are compared without outer spaces and without a leading "/" or ":", which the
      // evaluator accepts as a reciprocal. In "Total: 5+3" the stretch from the colon evaluates,
      // but only "5+3" is selected.
      std::int32_t cs = s;
      std::int32_t ce = e;
      while (cs < ce && (text[static_cast<std::size_t>(cs)] == ' ' || text[static_cast<std::size_t>(cs)] == '/' ||
                         text[static_cast<std::size_t>(cs)] == ':'))
        ++cs;
      while (ce > cs && text[static_cast<std::size_t>(ce - 1)] == ' ') --ce;
      if (ce - cs > bestLength) {
        bestStart = cs;
        bestLength = ce - cs;
      }
    }
  }
  if (bestStart < 0) return false;
  // Adding first turns window offsets back into paragraph offsets.
  SelectInParagraph(doc, parIndex, first + bestStart, first + bestStart + bestLength);
  return true;
}
