// The input side of loading a document and the RTF token layer on top of it.
//
// TDocInput holds the bytes being read: either the program-wide read buffer of 64 KB + 35 bytes,
// refilled block by block from a file stream, or a caller's memory block read where it lies
// (never written, no guard byte after it). Every reader refills it with FillReadBuffer.
//
// TRtfScanner cuts the RTF in a TDocInput into tokens: text runs, special text bytes, decoded
// \'hh runs, control words with their parameters, control symbols, \uN characters (their
// fallback already passed according to \ucN, kept per group), \binN data (passed over), and
// group opens and closes with their depth. Tokens are read whole wherever they fall in the
// buffer; a group nested deeper than the depth limit is passed over whole.
//
// A reader on top of it: after a rtkGroupOpen, Peek shows the group's first token; when it is a
// destination word (IsDestinationWord), or the open is Ignorable, the reader either takes the
// word and reads the destination, or calls SkipGroup. The \uc value lives in the scanner (per
// group), so a reader takes a rtkUnicode character and never passes its fallback itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "docfiles/RTF.h"
#include "foundation/ZStream.h"  // TStream, EAbort
#include "platform/Core.h"

// ---------------------------------------------------------------------------------------------
// The read buffer

inline constexpr std::size_t ReadBufferSize = 65571;   // 64 KB + 35
inline constexpr std::size_t ReadBlockSize = 65536;    // one read from the file
inline constexpr std::size_t ReadRefillMargin = 32;    // refill when fewer bytes are unread

// The read buffer in effect on this thread: the shared one, or a private one while a
// TPrivateReadBuffer lives on it. Work off the GUI thread always brings a private one.
std::uint8_t* CurrentReadBuffer();

// Puts a private buffer of the same size in place of the current one for its lifetime (a load
// that runs while another one is in progress) and restores the previous one afterwards. Nests.
class TPrivateReadBuffer {
 public:
  TPrivateReadBuffer();
  ~TPrivateReadBuffer();
  TPrivateReadBuffer(const TPrivateReadBuffer&) = delete;
  TPrivateReadBuffer& operator=(const TPrivateReadBuffer&) = delete;

 private:
  std::unique_ptr<std::uint8_t[]> Own_;
  std::uint8_t* Previous_;
};

// Source kinds, as in the opening options.
inline constexpr std::uint8_t dsFile = 0;
inline constexpr std::uint8_t dsMemory = 1;

// The bytes of one load. Buffer[Pos..Limit) are unread. For a file source Buffer is the read
// buffer that was current when the input was opened, FileOffset is the file offset of
// Buffer[0], and Buffer[Limit] is always 0.
class TDocInput {
 public:
  // File source: Stream is read from its current position, which is file offset 0; FileSize is
  // the size found when the file was opened. Nothing is read until FillReadBuffer.
  void OpenFile(TStream& stream, std::int64_t fileSize);
  // Memory source: the bytes are read where they lie; nothing is ever copied or written.
  void OpenMemory(const void* data, std::size_t size);

  // When fewer than ReadRefillMargin bytes are unread and the file has bytes beyond the
  // buffer: moves the unread bytes to the start and reads the next block after them, then
  // Pos := 0. Does nothing for a memory source. A file that has fewer bytes than FileSize
  // said ends where its bytes end. A failed read asks OnReadError (true: try again); without
  // it, or when it declines, the load ends with EAbort.
  void FillReadBuffer();

  // Back to the file's start with an empty buffer (the encrypted format reads it again).
  void Rewind();

  bool IsMemory() const { return Source == dsMemory; }
  std::size_t Unread() const { return Limit - Pos; }
  // The file (or block) offset of Buffer[Pos].
  std::int64_t Offset() const { return FileOffset + static_cast<std::int64_t>(Pos); }
  // The bytes of a file source may be changed in place (decryption); null for memory.
  std::uint8_t* WritableBuffer() { return IsMemory() ? nullptr : Own_; }

  std::uint8_t Source = dsMemory;
  const std::uint8_t* Buffer = nullptr;
  std::size_t Limit = 0;
  std::size_t Pos = 0;
  std::int64_t FileOffset = 0;
  std::int64_t FileSize = 0;
  bool FirstFill = false;

  // A read failed: true to try again.
  std::function<bool()> OnReadError;
  // Bytes Buffer[Start, Start + Count) were just read from the file (decryption hook).
  std::function<void(TDocInput& input, std::size_t start, std::size_t count)> OnDataRead;
  // After each fill (loading progress).
  std::function<void(TDocInput& input)> OnFilled;

 private:
  TStream* Stream_ = nullptr;
  std::uint8_t* Own_ = nullptr;
};

// The length of the leading run of ordinary text bytes among the first Count: bytes other than
// 0-31, backslash, braces, 0x96, 0x97 and 0xA0.
std::size_t CountPlainChars(const std::uint8_t* bytes, std::size_t count);

// ---------------------------------------------------------------------------------------------
// Tokens

enum TRtfTokenKind : std::uint8_t {
  rtkEof,         // the end of the data, or of the document group
  rtkText,        // Data/Length: a run of ordinary text bytes; also the literal \\, \{ and \}
  rtkChar,        // Char: a text byte that is a special character: tab, 0x96, 0x97 or 0xA0
  rtkHex,         // Data/Length: the bytes of a run of consecutive \'hh escapes
  rtkWord,        // a control word: Code (-1 outside the table), Data/Length its folded letters
  rtkSymbol,      // Char: '~', '_', '-', or CR or LF (a backslash before a line end: \par)
  rtkUnicode,     // \uN: Unicode := N modulo 65536; the fallback has been passed
  rtkBinary,      // \binN: Param bytes asked for, Length bytes passed over
  rtkGroupOpen,   // '{'; Ignorable when "\*" followed it at once (it is consumed)
  rtkGroupClose,  // '}'
};

// The letters kept of a control word; longer words are measured but are never in the table.
inline constexpr int RtfMaxWordLetters = 32;

// Groups nested deeper than this are passed over whole.
inline constexpr int RtfMaxGroupDepth = 3000;

struct TRtfToken {
  TRtfTokenKind Kind = rtkEof;
  const char* Data = nullptr;  // valid until the next Next, Peek or SkipGroup
  int Length = 0;
  int Code = -1;               // rtkWord (kw_u for rtkUnicode)
  int WordLength = 0;          // letters of the word (all of them, also beyond the kept ones)
  bool HasParam = false;       // a '-' or digits followed the letters
  int ParamLength = 0;         // parameter characters, the sign included
  std::int32_t Param = 0;      // 0 without digits; wraps around in 32 bits
  std::uint8_t Char = 0;
  WideChar Unicode = 0;
  bool Ignorable = false;
  int Depth = 0;               // the group depth after the token

  // The parameter, or 1 when the word has none (on/off words).
  std::int32_t ParamOr1() const { return HasParam ? Param : 1; }
  bool IsWord(int code) const { return Kind == rtkWord && Code == code; }
};

class TRtfScanner {
 public:
  // Scans Input from its Pos. Input must outlive the scanner.
  explicit TRtfScanner(TDocInput& input);

  // The next token; rtkEof again and again at the end.
  const TRtfToken& Next();
  // The token Next will return, without taking it.
  const TRtfToken& Peek();

  // Passes the rest of the innermost open group (as of the last token taken) and its closing
  // brace; after a rtkGroupOpen that is the whole group. Does nothing outside any group.
  void SkipGroup();

  // Walking the rest of one group: Depth is Depth() taken inside the group before the walk.
  // NextInGroup sets Token to the next token of the group and is true; it is false at the end
  // of the data or once the group's closing brace is taken. The closing braces of nested groups
  // are passed over; their openings come out (the caller reads or skips each nested group).
  //   const int depth = scan.Depth();
  //   for (const TRtfToken* t; scan.NextInGroup(depth, t);) ...
  bool NextInGroup(int depth, const TRtfToken*& token);
  // The same, with every nested group passed over whole: only the group's own tokens come out.
  bool NextAtGroupLevel(int depth, const TRtfToken*& token);

  // The group depth as of the last token taken.
  int Depth() const { return ReturnedDepth_; }
  // The \uc value in effect at the current depth (1 until a \uc says otherwise).
  int UnicodeSkip() const { return UcStack_.back(); }

  // After the outermost group closes, Next gives rtkEof (on by default: whatever follows the
  // document group is not read).
  void SetStopAtTopGroupEnd(bool stop) { StopAtTopGroupEnd_ = stop; }
  void SetMaxDepth(int depth) { MaxDepth_ = depth < 1 ? 1 : depth; }

  TDocInput& Input() { return In_; }

 private:
  int PeekByte();
  bool Ensure(std::size_t count);
  void Scan(TRtfToken& t);
  // Reads the letters, parameter and delimiting blank of a word (Pos after the backslash).
  void ReadWord(TRtfToken& t, char* letters);
  void ScanWord(TRtfToken& t);
  void ScanHexRun(TRtfToken& t);
  // Passes the fallback of a \uN: Count characters; control words and groups among it are
  // passed without counting; it never goes past the brace that closes the group.
  void PassFallback(std::int32_t count);
  // Passes up to Count bytes; the bytes passed.
  std::size_t PassBytes(std::size_t count);
  // Passes bytes from inside Levels open groups until all of them are closed; the number still
  // open when the data ends.
  int PassGroups(int levels);
  void OpenGroup();
  void CloseGroup();

  TDocInput& In_;
  TRtfToken Current_;
  TRtfToken Lookahead_;
  bool HasLookahead_ = false;
  int Depth_ = 0;          // as scanned (a looked-ahead token included)
  int ReturnedDepth_ = 0;  // as of the last token taken
  int MaxDepth_ = RtfMaxGroupDepth;
  bool StopAtTopGroupEnd_ = true;
  bool Ended_ = false;
  std::vector<std::int32_t> UcStack_;  // the \uc value per open group, [0] outside any
  char WordBuf_[2][RtfMaxWordLetters];
  char HexBuf_[2][256];
  char ScratchWord_[RtfMaxWordLetters];
  int Slot_ = 0;  // which of the two buffers the token being scanned uses
};
