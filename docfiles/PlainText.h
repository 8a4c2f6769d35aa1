// Plain text files: the reader (format 6, and every format value without a reader of its own)
// and the writer of SaveToFile's plain-text slot.
//
// Reading: a file that starts with a UTF-8 or UTF-16 byte-order mark, or that is valid UTF-8
// holding multi-byte sequences, is Unicode text; its characters are stored as the RTF reader
// stores \uN characters (in the font's code page, the same face in another character set, or
// as UTF-16 tags). Anything else is 8-bit text in the character set of its formatting. CR LF
// ends a paragraph, and so does every other CR or LF on its own: Windows, Linux and old
// Macintosh files keep their empty lines. Tab, vertical tab, form feed and a few other control
// codes become special characters; other control codes are dropped.
//
// Writing: 8-bit files are UTF-8 without a mark (each run converted from its font's code page,
// UTF-16 characters as themselves); UTF-16 files are little-endian and start with FF FE.
// Memory saves (clipboard texts, the calculator's one-line text) keep the 8-bit bytes as the
// paragraphs store them and UTF-16 without a mark.
#pragma once

#include <cstddef>
#include <cstdint>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"

// The reader of plain text; registered as the built-in reader of dfPlainText.
bool ReadPlainText(TDocLoadContext& context);

// The writer of plain text (SaveToFile's dwPlainText slot, registered by default).
int WritePlainText(TSaveContext& ctx);

// How a text is encoded, judged from its bytes.
enum class TTextEncoding : std::uint8_t { Ansi, Utf8, Utf8Bom, Utf16Le, Utf16Be };
// Judges the whole text: a mark, else valid UTF-8 with a multi-byte sequence, else 8-bit.
TTextEncoding DetectTextEncoding(const std::uint8_t* bytes, std::size_t count);

// A scan of UTF-8 validity over a text given in pieces: Feed each piece in order, then
// Finish. Valid: nothing broken so far; MultiByte: some sequence of two or more bytes seen.
class TUtf8Validator {
 public:
  void Feed(const std::uint8_t* bytes, std::size_t count);
  void Finish() {
    if (pending_ != 0) valid_ = false;
  }
  bool Valid() const { return valid_; }
  bool MultiByte() const { return multiByte_; }

 private:
  bool valid_ = true;
  bool multiByte_ = false;
  int pending_ = 0;          // continuation bytes still expected
  std::uint8_t lowLimit_ = 0x80;   // bounds of the next continuation byte
  std::uint8_t highLimit_ = 0xBF;
};
