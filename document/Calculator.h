// The expression calculator: arithmetic written in the document (decimal numbers in either
// notation, currency words and signs, percentages, the four operations with ":" and the middle
// dot, implicit multiplication and parentheses) evaluated on 80-bit values, the sum of the
// selected lines formatted for the clipboard, and the detection of an expression around the
// caret. The calculator changes nothing in the document but its selection.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"

class TDoc;

// What one evaluation records: the currency tokens removed from numbers (their indexes:
// 0 "dollars", 1 "dollar", 2 "euros", 3 "euro", 4 "usd", 5 "eur", 6 "$", 7 the euro sign,
// 8 the pound sign, 9 the yen sign), whether a number had exactly two decimals, and on
// failure the message and the place (offset and length in the evaluated text).
struct TCalcState {
  std::vector<std::uint8_t> Currencies;
  bool TwoDecimals = false;
  AnsiString Error;
  std::int32_t ErrorOffset = 0;
  std::int32_t ErrorLength = 0;
};

// Texts longer than this are refused with "unknown error" before any evaluation, and so is
// nesting deeper than CalcMaxDepth parentheses.
inline constexpr std::int32_t CalcMaxTextLength = 100000;
inline constexpr std::int32_t CalcMaxDepth = 1200;

// Evaluates one 8-bit text (code page 1252). False with state.Error set on failure.
bool EvaluateCalcText(const AnsiString& text, TCalcState& state, long double& value);

// The clipboard text of a sum: fixed notation below 10^10 (six decimals, trailing zeros removed,
// two decimals kept when a number had two), else scientific; the system decimal separator; the
// currency of the first matching recorded token.
AnsiString FormatCalcResult(long double sum, const TCalcState& state);

// One text of paragraph par starting at offset start: on failure, unless silent, the error place
// is selected in the paragraph and "Calculation error: %s." shown.
bool EvaluateExpression(TDoc& doc, std::int32_t par, std::int32_t start, const AnsiString& text, bool silent,
                        TCalcState& state, long double& value);

// The command: with a selection, every paragraph part of it evaluated and the sum's text put in
// result (true); without one, the offer to detect an expression (false, nothing calculated).
bool CalculateExpression(TDoc& doc, AnsiString& result);

// The longest expression around the caret (32 characters each side, up to 64 in all) selected.
bool DetectExpression(TDoc& doc);
