// The steps a Click&Type double click hands to its operation (opcode 26): applied in order as
// one undoable edit of the target paragraph, the caret placed from the post-actions.
#pragma once

#include <array>
#include <cstdint>

// Kinds of step.
inline constexpr std::uint8_t ctsAddParagraphs = 0;   // Value empty paragraphs after the caret's line
inline constexpr std::uint8_t ctsSetAlignment = 1;    // the target paragraph's alignment
inline constexpr std::uint8_t ctsSetFirstIndent = 2;  // its first-line indent
inline constexpr std::uint8_t ctsInsertTab = 3;       // a tab character at offset Value
inline constexpr std::uint8_t ctsClearTabsFrom = 4;   // tab stops at or beyond Value removed
inline constexpr std::uint8_t ctsAddTabStop = 5;      // a tab stop at Value aligned by Align
inline constexpr std::uint8_t ctsSetCaretTab = 6;     // the inserted tab the caret ends after

inline constexpr int ClickAndTypeMaxSteps = 8;

struct TClickAndTypeStep {
  std::uint8_t Kind = 0;
  std::int32_t Value = 0;
  std::int32_t Align = 0;  // low byte only
  friend bool operator==(const TClickAndTypeStep&, const TClickAndTypeStep&) = default;
};

struct TClickAndTypePlacement {
  std::int32_t TargetPar = 0;
  std::int32_t StepCount = 0;
  std::array<TClickAndTypeStep, ClickAndTypeMaxSteps> Steps{};
};
