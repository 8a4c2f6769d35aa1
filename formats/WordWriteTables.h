// What the Word writer puts down of the binary structure: the FIB (Word 97 layout, nFib 193),
// PLCs, the font table, the style sheet, the piece table of one piece, formatted disk pages of
// character and paragraph properties with their bin tables, and the list tables. Each reads
// back through the readers of WordFile.h, WordTables.h, WordDocTables.h and WordLists.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/WordDocTables.h"
#include "formats/WordFile.h"
#include "formats/WordLists.h"
#include "formats/WordStories.h"

namespace WinWord {

class TWordFibWriter {
 public:
  // wIdent 0xA5EC, nFib 193, lid 1033, flags 0x1200, nFibBack 101, fcMin 1536, csw 14, clw 22,
  // cbRgFcLcb 164, cswNew 2, nFibNew 0x010C and the bytes 02 00 D9 00 at 0x3FA.
  TWordFibWriter();
  void SetLong(const TFibField& field, std::int32_t value);
  void SetWord(const TFibField& field, std::uint16_t value);
  void SetTable(const TFibField& table, std::uint32_t fc, std::uint32_t lcb);
  void SetHasPicture();
  const std::vector<std::uint8_t>& Image() const { return fib_; }

 private:
  std::vector<std::uint8_t> fib_;
};

std::vector<std::uint8_t> MakePlc(const std::vector<std::int32_t>& positions, const std::vector<std::uint8_t>& entries);

// Word 97 FFN records of the fonts' names and charsets.
std::vector<std::uint8_t> MakeFontTable(const std::vector<TWordFont>& fonts);

// The style sheet: one STD per entry (an empty one for an Empty slot).
std::vector<std::uint8_t> MakeStyleSheet(const std::vector<TWordStyle>& styles);

// A Clx of one piece of count characters at fc of the main stream, 8-bit or UTF-16.
std::vector<std::uint8_t> MakeClx(std::int32_t count, std::uint32_t fc, bool eightBit);

// Runs of character or paragraph properties laid into 512-byte pages, in FC order.
class TFkpWriter {
 public:
  explicit TFkpWriter(bool paragraphs) : paragraphs_(paragraphs) {}
  // A run [fcStart, fcLimit); grpprl: CHPX codes, or istd and paragraph codes (at most 488
  // bytes: larger paragraph lists go to the Data stream first).
  void AddRun(std::int32_t fcStart, std::int32_t fcLimit, const std::vector<std::uint8_t>& grpprl);
  // Appends the pages to the main stream (padded to a page boundary first) and returns the
  // bin table; pageCount gets the number of pages. The runs must follow each other without
  // gaps; a run whose properties fill no page alone raises std::length_error. main may be the
  // end of the stream only: it then starts at the offset written (a multiple of the page size),
  // and pageWritten, called after each page, may move main's start out of it. The runs are
  // released.
  std::vector<std::uint8_t> Finish(std::vector<std::uint8_t>& main, std::int32_t& pageCount,
                                   std::uint64_t written = 0, const std::function<void()>& pageWritten = {});

 private:
  struct TRun {
    std::int32_t Start, Limit;
    std::uint32_t Properties;  // in properties_
  };
  std::vector<TRun> runs_;
  // Each distinct property list once: a document's many runs repeat a few of them.
  std::vector<std::string> properties_;
  std::unordered_map<std::string, std::uint32_t> propertyIndex_;
  bool paragraphs_;
};

// A field PLC of a story: {19, type} at begins, {0x94, 0xFF} at separators, {0x95, 0x80} at
// ends; the last CP is the story's count.
std::vector<std::uint8_t> MakeFieldPlc(const std::vector<TWordFieldMark>& marks, std::int32_t storyCount);

// SttbfBkmk, PlcfBkf and PlcfBkl of the bookmarks (ends in the order of their CPs, each start's
// BKF naming its end); lastCp closes both PLCs.
struct TWordBookmarkTables {
  std::vector<std::uint8_t> Names, Starts, Ends;
};
TWordBookmarkTables MakeBookmarkTables(const std::vector<TWordBookmark>& bookmarks, std::int32_t lastCp);

// The reference PLC (FRDs) and the text PLC of the notes; referencesEnd closes the first
// (ccpText + ccpFtn + ccpHdd + 1), the text PLC ends with the last note's end and that value
// plus 3.
struct TWordNoteTables {
  std::vector<std::uint8_t> References, Texts;
};
TWordNoteTables MakeNoteTables(const std::vector<TWordNote>& notes, std::int32_t referencesEnd);

// SttbListNames: one empty string per list.
std::vector<std::uint8_t> MakeListNames(std::size_t lists);

// PlcfSed: the sections' CP limits and the offsets of their SEPX in the main stream.
std::vector<std::uint8_t> MakeSectionTable(const std::vector<TWordSection>& sections);

// PlcfLst (with the LVLs behind the LSTFs; every LSTF's istds 4095) and PlfLfo with one LFO per list and no overrides.
std::vector<std::uint8_t> MakeListTable(const std::vector<TWordList>& lists);
// The LFO holds the lists in order and skips the number 2047, which paragraphs cannot name (it
// stands for the old numbering); a placeholder LFO of the list before fills that place.
std::vector<std::uint8_t> MakeLfoTable(const std::vector<TWordList>& lists);

// A paragraph's 1-based LFO number for list number n (1, 2, ...); 0 for 0.
inline constexpr std::int32_t ReservedLfoNumber = 2047;
inline constexpr std::int32_t LfoNumberOfList(std::int32_t n) { return n < ReservedLfoNumber ? n : n + 1; }
// The most lists a file can hold: the paragraphs' LFO numbers are signed 16-bit values.
inline constexpr std::int32_t MaxWordLists = 0x7FFF - 1;

}  // namespace WinWord
