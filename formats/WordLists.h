// Word 97 list tables: the list definitions (PlcfLst: LSTFs and their levels) and the list
// overrides (PlfLfo). Damaged tables raise EWordReadError.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/WordFile.h"

namespace WinWord {

struct TWordListLevel {
  std::int32_t StartAt = 0;
  std::uint8_t Nfc = 0;
  std::uint8_t Alignment = 0;  // jc
  bool Legal = false, NoRestart = false;
  std::array<std::uint8_t, 9> NumberPositions{};  // rgbxchNums: 1-based, 0 ends
  std::uint8_t Follow = 0;                       // 0 tab, 1 space, 2 nothing
  std::int32_t DxaSpace = 0, DxaIndent = 0;
  std::vector<std::uint8_t> Papx, Chpx;
  std::u16string NumberText;  // characters 0-8 are level placeholders
};

struct TWordList {
  std::int32_t Lsid = 0, Tplc = 0;
  std::array<std::uint16_t, 9> Istd{};
  bool Simple = false;  // one level instead of nine
  std::vector<TWordListLevel> Levels;
};

struct TWordLfoLevel {
  std::int32_t StartAt = 0;
  std::uint8_t Ilvl = 0;
  bool HasStartAt = false, HasFormatting = false;
  TWordListLevel Level;  // when HasFormatting
};

struct TWordLfo {
  std::int32_t Lsid = 0;
  std::vector<TWordLfoLevel> Overrides;
};

// The list definitions from the bytes at fcPlcfLst up to fcPlfLfo (the levels follow the
// LSTF array, so lcbPlcfLst does not cover them).
std::vector<TWordList> ReadLists(const TWordFile& file);
std::vector<TWordList> ParseLists(const std::vector<std::uint8_t>& data);
std::vector<TWordLfo> ParseLfos(const std::vector<std::uint8_t>& table);

}  // namespace WinWord
