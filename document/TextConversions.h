// Text conversions (opcode 24): the characters of the selection rewritten in place, keeping
// their formatting, fields and objects: between keyboard layouts (text typed with the wrong
// layout active), upper, lower and inverted case, sentence and heading case by the language of
// the text, and a change of the fonts' character set. One Undo restores the text.
#pragma once

#include <cstdint>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;
struct TConvertTextParams;

// Conversion kinds; the undo name of a kind is 29 + kind.
inline constexpr std::uint8_t ckKeyboardLayouts = 0;
inline constexpr std::uint8_t ckUpperCase = 1;
inline constexpr std::uint8_t ckLowerCase = 2;
inline constexpr std::uint8_t ckInvertCase = 3;
inline constexpr std::uint8_t ckSentenceCase = 4;
inline constexpr std::uint8_t ckHeadingCase = 5;
inline constexpr std::uint8_t ckFontCharset = 6;

// What TConvertTextParams::Conversion points to for the keyboard layouts (when given; else
// Mode is the params' LayoutChoice): indexes into the layout manager's layouts.
struct TLayoutConversion {
  std::int32_t Mode = 0;  // 0 the active layout to the one before it, 1 asked in the dialog, 2 given
  std::int32_t Source = 0;
  std::int32_t Target = 0;
};
// For the character set change it points to an int32: a language (0 or more) whose character
// set is wanted, or a code page given negated.

// The dialog that asks which layout was wrongly used and which was meant (the two are never
// the same). Without a registration the proposal is taken as it is.
class IKeyLayoutChooser {
 public:
  virtual ~IKeyLayoutChooser() = default;
  // false: cancelled; the pair is then unchanged.
  virtual bool ChooseKeyLayouts(std::int32_t& /*source*/, std::int32_t& /*target*/) { return true; }
};
inline platform::TServiceSlot<IKeyLayoutChooser> KeyLayoutChooserSlot{"keyboard-layout chooser",
                                                                      platform::PlainService};

// The body of opcode 24.
void ConvertText(TDoc& doc, const TConvertTextParams& params);
// Registers (or removes) it.
void RegisterTextConversionBody(bool on);
