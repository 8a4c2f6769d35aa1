/*
 * Tests the calculator at two levels. The lower one feeds strings to EvaluateCalcText, which fills
 * a value and a TCalcState, and lets FormatCalcResult turn both into text. The upper one runs
 * CalculateExpression on a document, where the selection or the caret supplies the expression and
 * a failure leads back to a selection and a dialog. Those dialogs go to a recording presenter
 * installed for the test, so their texts can be compared.
 */
#include "document/Calculator.h"

#include <gtest/gtest.h>

#include <string>

#include "document/Document.h"
#include "platform/Dialogs.h"
#include "platform/Locale.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

// The calculator's text of a sum, with "." standing for the system's decimal separator.
AnsiString Local(std::string text) {
  const WideChar separator = platform::DecimalSeparator();
  // A separator from 128 up does not fit one plain char, so the point then stays; with a comma,
  // "0.25" becomes "0,25".
  for (char& c : text)
    if (c == '.' && separator < 128) c = static_cast<char>(separator);
  return text;
}

// The state goes on to the formatter because the value alone carries no currency. An error becomes
// text too, so one table can hold results and failures.
AnsiString Calculate(const std::string& text) {
  TCalcState state;
  long double value = 0;
  if (!EvaluateCalcText(text, state, value)) return "error: " + state.Error;
  return FormatCalcResult(value, state);
}

TEST(CalculatorTest, EvaluatesTheNotationsOfWrittenArithmetic) {
  // A percentage is taken of the left operand before the operator applies: 100 + 5% is 100 + 5,
  // and 200 * 5% is 200 * 10 = 2000. A leading "/" divides 1. The pound literals are split because
  // a hex escape would swallow the digit 3.
  const struct {
    const char* Text;
    const char* Result;
  } cases[] = {
      {"2+3", "5"},
      {"2(3+4)", "14"},
      {"(1+2)(3+4)", "21"},
      {"100 + 5%", "105"},
      {"200 - 10%", "180"},
      {"200 * 5%", "2000"},
      {"1.5e3", "1500"},
      {"1,5E3", "1500"},
      {"2e-1 * 10", "2"},
      {"-3 + 5", "2"},
      {"2 * -3", "-6"},
      {"12 : 4", "3"},
      {"3 \xB7 4", "12"},
      {"/4", "0.25"},
      {"$12.50 + 3", "$15.50"},
      {"10 euros / 4", "2.5 \x80"},
      {"12 USD", "USD12"},
      {"7 eur", "7 EUR"},
      {"\xA3" "3", "\xA3" "3"},
      {"1/3", "0.333333"},
      {"10^12", "error: invalid number \"10^12\""},
      {"1000000 * 1000000", "1.000000e+12"},
  };
  for (const auto& c : cases) EXPECT_EQ(Calculate(c.Text), Local(c.Result)) << c.Text;
}

TEST(CalculatorTest, FailuresNameTheirPlace) {
  // Offsets count from 0 in the input, and length 0 marks a spot where something is missing.
  // Division by zero marks the whole divisor: "(2 - 2)" starts at 9 and has 7 characters.
  const struct {
    const char* Text;
    const char* Error;
    std::int32_t Offset;
    std::int32_t Length;
  } cases[] = {
      {"   ", "expression expected", 3, 0},
      {"2 apples", "invalid number \"apples\"", 2, 6},
      {"7/0", "division by zero", 2, 1},
      {"1 + (7 / (2 - 2))", "division by zero", 9, 7},
      {"(1+2", "closing bracket \")\" expected", 4, 0},
      {"2+", "expression expected", 2, 0},
      {"1e99999", "overflow", 0, 7},
      {"9^9^9", "invalid number \"9^9^9\"", 0, 5},
  };
  for (const auto& c : cases) {
    TCalcState state;
    long double value = 0;
    EXPECT_FALSE(EvaluateCalcText(c.Text, state, value)) << c.Text;
    EXPECT_EQ(state.Error, c.Error) << c.Text;
    EXPECT_EQ(state.ErrorOffset, c.Offset) << c.Text;
    EXPECT_EQ(state.ErrorLength, c.Length) << c.Text;
  }
}

TEST(CalculatorTest, HugeAndDeepInputEndsWithAnAnswer) {
  // One state serves all the calls, so a success after failures also shows that an old error does
  // not linger.
  TCalcState state;
  long double value = 0;
  const std::string nested = std::string(1000, '(') + "2" + std::string(1000, ')');
  ASSERT_TRUE(EvaluateCalcText(nested, state, value));
  EXPECT_EQ(value, 2.0L);
  EXPECT_FALSE(EvaluateCalcText(std::string(10000, '('), state, value));
  EXPECT_EQ(state.Error, "closing bracket \")\" expected");
  // Balanced nesting has a limit between 1000 and 5000 levels; beyond it evaluation fails instead
  // of exhausting the stack.
  const std::string tooDeep = std::string(5000, '(') + "2" + std::string(5000, ')');
  EXPECT_FALSE(EvaluateCalcText(tooDeep, state, value));
  EXPECT_EQ(state.Error, "unknown error");
  // A flat chain is no nesting: 5000 additions and a last 1 give 5001.
  std::string sum;
  for (int i = 0; i < 5000; ++i) sum += "1+";
  EXPECT_FALSE(EvaluateCalcText(sum, state, value));
  EXPECT_EQ(state.Error, "expression expected");
  sum += "1";
  ASSERT_TRUE(EvaluateCalcText(sum, state, value));
  EXPECT_EQ(value, 5001.0L);
  const std::string longWord(10000, 'x');
  EXPECT_FALSE(EvaluateCalcText(longWord, state, value));
  EXPECT_EQ(state.Error, "invalid number \"" + std::string(64, 'x') + "...\"");
}

TEST(CalculatorTest, SelectedLinesAreAddedUp) {
  auto doc = editingtest::NewDoc({"1", "2", "3"});
  doc->SetSelection(0, 0, 2, 1, 0);
  AnsiString result;
  ASSERT_TRUE(CalculateExpression(*doc, result));
  EXPECT_EQ(result, "6");
}

TEST(CalculatorTest, AFailureSelectsItsPlaceAndShowsTheError) {
  testsupport::TRecordingPresenter presenter;
  // Declared after the presenter, so it is destroyed first and the slot's scope ends while the
  // presenter still exists.
  platform::TScopedService scoped(platform::MessageDialogPresenterSlot, presenter);
  auto doc = editingtest::NewDoc({"sum: 12", "7/0"});
  doc->SetSelection(0, 5, 1, 3, 0);
  AnsiString result;
  EXPECT_FALSE(CalculateExpression(*doc, result));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Calculation error: division by zero.");
  // The error's offset in the selected text must be mapped back to the document: the divisor 0 is
  // character 2 of paragraph 1.
  EXPECT_EQ(doc->Selection.First().Start.Par, 1);
  EXPECT_EQ(doc->Selection.First().Start.Offset, 2);
  EXPECT_EQ(doc->Selection.First().End.Offset, 3);
}

TEST(CalculatorTest, WithoutSelectionTheExpressionAroundTheCaretIsDetected) {
  testsupport::TRecordingPresenter yes(mrYes);
  platform::TScopedService scoped(platform::MessageDialogPresenterSlot, yes);
  auto doc = editingtest::NewDoc({"The total is 12 + 30 dollars here"});
  editingtest::Caret(*doc, 0, 16);
  AnsiString result;
  // Finding the expression only selects it and still returns false; the second call calculates the
  // selection.
  EXPECT_FALSE(CalculateExpression(*doc, result));
  ASSERT_TRUE(doc->HasSelection());
  AnsiString selected;
  doc->GetParagraphRangeText(doc->Selection.First(), selected);
  EXPECT_EQ(selected, "12 + 30 dollars");
  ASSERT_TRUE(CalculateExpression(*doc, result));
  EXPECT_EQ(result, "$42");

  auto words = editingtest::NewDoc({"no numbers at all"});
  editingtest::Caret(*words, 0, 3);
  // Emptied so that the count covers this call alone: the question, then the message that nothing
  // was found.
  yes.Texts.clear();
  EXPECT_FALSE(CalculateExpression(*words, result));
  ASSERT_EQ(yes.Texts.size(), 2u);
  EXPECT_NE(yes.Texts[1].find("could not detect any calculable expression"), AnsiString::npos);
}

}  // namespace
