#include "docfiles/RtfScanner.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// The read buffer

namespace {

// The buffer is made and zeroed at the first call and stays until the program ends. A thread that
// works only with private buffers does not bring it into being.
std::uint8_t* SharedReadBuffer() {
  static const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[ReadBufferSize]());
  return buffer.get();
}

// Per thread: a load off the GUI thread puts its own buffer in place (the shared one is the
// GUI thread's).
thread_local std::uint8_t* ReadBufferInEffect = nullptr;  // null: the shared one

}  // namespace

std::uint8_t* CurrentReadBuffer() {
  return ReadBufferInEffect != nullptr ? ReadBufferInEffect : SharedReadBuffer();
}

// Previous_ takes the old pointer before the body replaces it, which is what makes nesting work.
// Objects on one thread must end in the reverse order of their creation, and an input opened
// meanwhile keeps pointing at this buffer, so it must not be read once the object is gone.
TPrivateReadBuffer::TPrivateReadBuffer()
    : Own_(new std::uint8_t[ReadBufferSize]()), Previous_(ReadBufferInEffect) {
  ReadBufferInEffect = Own_.get();
}

TPrivateReadBuffer::~TPrivateReadBuffer() { ReadBufferInEffect = Previous_; }

void TDocInput::OpenFile(TStream& stream, std::int64_t fileSize) {
  Source = dsFile;
  Stream_ = &stream;
  Own_ = CurrentReadBuffer();
  Own_[0] = 0;
  Buffer = Own_;
  Limit = 0;
  Pos = 0;
  FileOffset = 0;
  FileSize = fileSize > 0 ? fileSize : 0;
}

void TDocInput::OpenMemory(const void* data, std::size_t size) {
  Source = dsMemory;
  Stream_ = nullptr;
  Own_ = nullptr;
  Buffer = static_cast<const std::uint8_t*>(data);
  // A null block counts as empty whatever size was passed, so later reads see the end of the data
  // at once.
  Limit = Buffer != nullptr ? size : 0;
  Pos = 0;
  FileOffset = 0;
  FileSize = static_cast<std::int64_t>(Limit);
}

void TDocInput::Rewind() {
  if (Source != dsFile) {
    Pos = 0;
    return;
  }
  Stream_->Seek(0, TSeekOrigin::soBeginning);
  FileOffset = 0;
  Limit = 0;
  Pos = 0;
  Own_[0] = 0;
}

void TDocInput::FillReadBuffer() {
  if (Source != dsFile || Stream_ == nullptr) return;
  if (Limit - Pos >= ReadRefillMargin) return;
  if (FileSize - (FileOffset + static_cast<std::int64_t>(Limit)) <= 0) return;

  const std::size_t unread = Limit - Pos;
  std::memmove(Own_, Own_ + Pos, unread);
  FileOffset += static_cast<std::int64_t>(Pos);
  const std::int64_t rest = FileSize - FileOffset;  // the unread bytes included
  // The block must fit with its unread bytes and the closing 0. At most 31 bytes are unread here.
  // With 65568 or fewer bytes left, the whole rest is taken and the 0 lands at index 65568 at
  // most; otherwise 31 + 65536 puts it at 65567 at most. Both lie inside the 65571 bytes.
  const std::size_t count =
      rest < static_cast<std::int64_t>(ReadBlockSize + 33) ? static_cast<std::size_t>(rest) - unread : ReadBlockSize;

  std::size_t got = 0;
  while (got < count) {
    const std::int32_t n = Stream_->Read(Own_ + unread + got, static_cast<std::int32_t>(count - got));
    if (n < 0) {
      if (!OnReadError || !OnReadError()) {
        // The unread bytes have already been moved to the front, so Limit and Pos must match that
        // before the exception leaves, or the input would describe the old layout.
        Limit = unread;
        Pos = 0;
        Own_[Limit] = 0;
        throw EAbort();
      }
      // A failed read may have moved the stream, so the retry goes back to the exact offset of the
      // first byte still wanted.
      Stream_->Seek(FileOffset + static_cast<std::int64_t>(unread + got), TSeekOrigin::soBeginning);
      continue;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // A file that has become shorter ends where its bytes end.
  if (got < count) FileSize = FileOffset + static_cast<std::int64_t>(unread + got);

  Limit = unread + got;
  Pos = 0;
  Own_[Limit] = 0;
  // The hook gets just the new bytes, starting at the old unread count. The bytes moved to the
  // front went through it in an earlier fill, and changing them in place twice would spoil them.
  // It runs before OnFilled, so that one sees the final bytes.
  if (OnDataRead && got > 0) OnDataRead(*this, unread, got);
  if (OnFilled) OnFilled(*this);
}

namespace {

constexpr std::array<std::uint8_t, 256> MakeOrdinaryTextTable() {
  std::array<std::uint8_t, 256> t{};
  for (int b = 32; b < 256; ++b) t[static_cast<std::size_t>(b)] = 1;
  t['\\'] = t['{'] = t['}'] = 0;
  t[0x96] = t[0x97] = t[0xA0] = 0;
  return t;
}

constexpr std::array<std::uint8_t, 256> OrdinaryText = MakeOrdinaryTextTable();

// Doubles as the letter test: 0 means that the byte cannot belong to a control word.
inline char FoldLetter(int c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') return static_cast<char>(c);
  return 0;
}

inline bool IsHexDigit(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline int HexValue(std::uint8_t c) {
  if (c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// Tokens for escaped characters point into this constant, so their Data does not depend on the
// read buffer.
constexpr char LiteralChars[] = "\\{}";

// Runs longer than this are cut into several text tokens.
constexpr std::size_t MaxTextRun = 1 << 20;

}  // namespace

std::size_t CountPlainChars(const std::uint8_t* bytes, std::size_t count) {
  std::size_t n = 0;
  // Table entries are 0 or 1, so the & of four of them is 1 only when all four bytes are ordinary.
  // The loop below finishes the last few bytes, or the group of four that failed.
  while (n + 4 <= count && OrdinaryText[bytes[n]] & OrdinaryText[bytes[n + 1]] & OrdinaryText[bytes[n + 2]] &
                               OrdinaryText[bytes[n + 3]]) {
    n += 4;
  }
  while (n < count && OrdinaryText[bytes[n]]) ++n;
  return n;
}

// ---------------------------------------------------------------------------------------------
// The scanner

TRtfScanner::TRtfScanner(TDocInput& input) : In_(input) { UcStack_.push_back(1); }

int TRtfScanner::PeekByte() {
  if (In_.Pos >= In_.Limit) {
    In_.FillReadBuffer();
    if (In_.Pos >= In_.Limit) return -1;
  }
  return In_.Buffer[In_.Pos];
}

// A refill happens only below ReadRefillMargin unread bytes, so Count must not exceed 32. Within
// that limit, false means that the data ends first. The callers here ask for 2 or 4.
bool TRtfScanner::Ensure(std::size_t count) {
  if (In_.Limit - In_.Pos < count) In_.FillReadBuffer();
  return In_.Limit - In_.Pos >= count;
}

const TRtfToken& TRtfScanner::Next() {
  if (HasLookahead_) {
    Current_ = Lookahead_;
    HasLookahead_ = false;
  } else {
    Slot_ ^= 1;
    Scan(Current_);
  }
  ReturnedDepth_ = Current_.Depth;
  return Current_;
}

const TRtfToken& TRtfScanner::Peek() {
  if (!HasLookahead_) {
    // Word letters and hex bytes live in two alternating buffers, so scanning ahead does not
    // overwrite those of the token already taken.
    Slot_ ^= 1;
    Scan(Lookahead_);
    HasLookahead_ = true;
  }
  return Lookahead_;
}

void TRtfScanner::OpenGroup() {
  ++Depth_;
  UcStack_.push_back(UcStack_.back());
}

void TRtfScanner::CloseGroup() {
  if (Depth_ == 0) return;
  --Depth_;
  UcStack_.pop_back();
  if (Depth_ == 0 && StopAtTopGroupEnd_) Ended_ = true;
}

void TRtfScanner::SkipGroup() {
  if (ReturnedDepth_ <= 0) return;
  // Depth_ may be ahead of the last token taken when a token was peeked. Taken depth 2 with a
  // peeked '{' gives Depth_ 3, target 1 and two levels to pass. With a peeked '}' Depth_ is
  // already 1 and nothing is left to pass.
  const int target = ReturnedDepth_ - 1;
  HasLookahead_ = false;  // its effect on the depth is already counted
  const int open = Depth_ - target;
  if (open > 0) {
    const int left = PassGroups(open);
    for (int i = 0; i < open - left; ++i) CloseGroup();
  }
  ReturnedDepth_ = Depth_;
}

bool TRtfScanner::NextInGroup(int depth, const TRtfToken*& token) {
  for (;;) {
    const TRtfToken& t = Next();
    if (t.Kind == rtkEof) return false;
    if (t.Kind == rtkGroupClose) {
      // A token's depth is taken after the brace. With depth 2, a nested close leaves 2 and the
      // walk goes on, while the group's own close leaves 1 and ends it.
      if (t.Depth < depth) return false;
      continue;
    }
    token = &t;
    return true;
  }
}

bool TRtfScanner::NextAtGroupLevel(int depth, const TRtfToken*& token) {
  while (NextInGroup(depth, token)) {
    if (token->Kind != rtkGroupOpen) return true;
    SkipGroup();
  }
  return false;
}

void TRtfScanner::Scan(TRtfToken& t) {
  t = TRtfToken();
  for (;;) {
    if (Ended_) {
      t.Kind = rtkEof;
      break;
    }
    const int b = PeekByte();
    if (b < 0) {
      t.Kind = rtkEof;
      break;
    }
    if (OrdinaryText[static_cast<std::size_t>(b)]) {
      const std::size_t n =
          CountPlainChars(In_.Buffer + In_.Pos, std::min(In_.Limit - In_.Pos, MaxTextRun));
      t.Kind = rtkText;
      t.Data = reinterpret_cast<const char*>(In_.Buffer + In_.Pos);
      t.Length = static_cast<int>(n);
      In_.Pos += n;
      break;
    }
    if (b == '{') {
      ++In_.Pos;
      // The brace is already consumed, so one level is open for PassGroups. Neither the open nor
      // its close becomes a token, and Depth_ stays as it is.
      if (Depth_ >= MaxDepth_) {
        PassGroups(1);  // too deep: the whole group is passed over
        continue;
      }
      OpenGroup();
      t.Kind = rtkGroupOpen;
      if (Ensure(2) && In_.Buffer[In_.Pos] == '\\' && In_.Buffer[In_.Pos + 1] == '*') {
        In_.Pos += 2;
        t.Ignorable = true;
      }
      break;
    }
    if (b == '}') {
      ++In_.Pos;
      if (Depth_ == 0) continue;  // a stray brace outside every group
      CloseGroup();
      t.Kind = rtkGroupClose;
      break;
    }
    if (b == '\\') {
      if (!Ensure(2)) {  // a backslash that ends the data
        In_.Pos = In_.Limit;
        continue;
      }
      const std::uint8_t c = In_.Buffer[In_.Pos + 1];
      if (FoldLetter(c) != 0) {
        ++In_.Pos;
        ScanWord(t);
        break;
      }
      if (c == '\'') {
        if (Ensure(4) && IsHexDigit(In_.Buffer[In_.Pos + 2]) && IsHexDigit(In_.Buffer[In_.Pos + 3])) {
          ScanHexRun(t);
          break;
        }
        In_.Pos += 2;  // a broken escape is ignored like any unknown symbol
        continue;
      }
      In_.Pos += 2;
      if (c == '\\' || c == '{' || c == '}') {
        t.Kind = rtkText;
        t.Data = std::strchr(LiteralChars, c);
        t.Length = 1;
        break;
      }
      if (c == '~' || c == '_' || c == '-' || c == '\r' || c == '\n') {
        t.Kind = rtkSymbol;
        t.Char = c;
        break;
      }
      continue;  // every other control symbol is ignored with its character
    }
    ++In_.Pos;
    if (b == '\t' || b == 0x96 || b == 0x97 || b == 0xA0) {
      t.Kind = rtkChar;
      t.Char = static_cast<std::uint8_t>(b);
      break;
    }
    // CR, LF and the other bytes below 32 are dropped.
  }
  t.Depth = Depth_;
}

void TRtfScanner::ReadWord(TRtfToken& t, char* letters) {
  int length = 0;
  for (;;) {
    const int b = PeekByte();
    if (b < 0) break;
    const char folded = FoldLetter(b);
    if (folded == 0) break;
    if (length < RtfMaxWordLetters) letters[length] = folded;
    if (length < INT_MAX) ++length;
    ++In_.Pos;
  }
  t.Kind = rtkWord;
  t.Data = letters;
  t.WordLength = length;
  t.Length = std::min(length, RtfMaxWordLetters);

  int b = PeekByte();
  if (b == ' ') {
    ++In_.Pos;
  } else {
    int paramLength = 0;
    bool negative = false;
    std::uint32_t value = 0;  // wraps around in 32 bits without undefined behaviour
    // The sign counts as a parameter character, so a lone '-' gives HasParam with Param 0. For
    // \li-720 the digits build 720, ParamLength is 4 and Param becomes -720. One blank after the
    // number belongs to the word and is consumed.
    if (b == '-') {
      negative = true;
      paramLength = 1;
      ++In_.Pos;
      b = PeekByte();
    }
    while (b >= '0' && b <= '9') {
      value = value * 10u + static_cast<std::uint32_t>(b - '0');
      if (paramLength < INT_MAX) ++paramLength;
      ++In_.Pos;
      b = PeekByte();
    }
    if (b == ' ') ++In_.Pos;
    t.HasParam = paramLength > 0;
    t.ParamLength = paramLength;
    t.Param = static_cast<std::int32_t>(negative ? 0u - value : value);
  }
  t.Code = length <= RtfMaxKeywordLength ? FindKeyword(letters, length) : -1;
  // The one name of the table that ends with a digit: "private" and the parameter "1".
  if (t.Code < 0 && length == 7 && t.ParamLength == 1 && t.Param == 1 && std::memcmp(letters, "private", 7) == 0) {
    letters[7] = '1';
    t.Code = kw_private1;
    t.WordLength = t.Length = 8;
    t.HasParam = false;
    t.ParamLength = 0;
    t.Param = 0;
  }
}

namespace {

inline bool IsBinWord(const TRtfToken& t) {
  return t.Code < 0 && t.WordLength == 3 && std::memcmp(t.Data, "bin", 3) == 0;
}

}  // namespace

void TRtfScanner::ScanWord(TRtfToken& t) {
  ReadWord(t, WordBuf_[Slot_]);
  if (t.Code == kw_u && t.HasParam) {
    t.Kind = rtkUnicode;
    t.Unicode = static_cast<WideChar>(static_cast<std::uint32_t>(t.Param) & 0xFFFFu);
    PassFallback(UcStack_.back());
  } else if (t.Code == kw_uc) {
    // Changes just the innermost group's entry, so the outer value returns when the group closes.
    // A missing or negative number counts as 0. The word still comes out as a token.
    UcStack_.back() = std::max<std::int32_t>(t.Param, 0);
  } else if (IsBinWord(t)) {
    t.Kind = rtkBinary;
    const std::size_t asked = t.Param > 0 ? static_cast<std::size_t>(t.Param) : 0;
    // The data is passed as raw bytes, since braces and backslashes in it are not syntax. Length
    // falls short of the number asked for when the data ends early.
    const std::size_t passed = PassBytes(asked);
    t.Length = static_cast<int>(passed);
    t.Data = nullptr;
  }
}

void TRtfScanner::ScanHexRun(TRtfToken& t) {
  char* out = HexBuf_[Slot_];
  int n = 0;
  // A run longer than 256 escapes comes out as several tokens. Scan has checked the first escape,
  // so the token holds at least one byte.
  while (n < static_cast<int>(sizeof HexBuf_[0]) && Ensure(4) && In_.Buffer[In_.Pos] == '\\' &&
         In_.Buffer[In_.Pos + 1] == '\'' && IsHexDigit(In_.Buffer[In_.Pos + 2]) &&
         IsHexDigit(In_.Buffer[In_.Pos + 3])) {
    out[n++] = static_cast<char>(HexValue(In_.Buffer[In_.Pos + 2]) * 16 + HexValue(In_.Buffer[In_.Pos + 3]));
    In_.Pos += 4;
  }
  t.Kind = rtkHex;
  t.Data = out;
  t.Length = n;
}

std::size_t TRtfScanner::PassBytes(std::size_t count) {
  std::size_t passed = 0;
  while (passed < count && PeekByte() >= 0) {
    const std::size_t take = std::min(count - passed, In_.Limit - In_.Pos);
    In_.Pos += take;
    passed += take;
  }
  return passed;
}

void TRtfScanner::PassFallback(std::int32_t count) {
  TRtfToken scratch;
  while (count > 0) {
    const int b = PeekByte();
    if (b < 0 || b == '}') return;  // the fallback never reaches past its group
    if (b == '{') {
      ++In_.Pos;
      PassGroups(1);
      continue;
    }
    if (b == '\\') {
      if (!Ensure(2)) {
        In_.Pos = In_.Limit;
        return;
      }
      const std::uint8_t c = In_.Buffer[In_.Pos + 1];
      if (FoldLetter(c) != 0) {  // control words are passed without counting
        ++In_.Pos;
        ReadWord(scratch, ScratchWord_);
        if (IsBinWord(scratch) && scratch.Param > 0) PassBytes(static_cast<std::size_t>(scratch.Param));
        continue;
      }
      // A hex escape counts as one fallback character, and so does any other control symbol. Bytes
      // below 32, such as line ends, are passed without counting.
      if (c == '\'' && Ensure(4) && IsHexDigit(In_.Buffer[In_.Pos + 2]) && IsHexDigit(In_.Buffer[In_.Pos + 3])) {
        In_.Pos += 4;
      } else {
        In_.Pos += 2;
      }
      --count;
      continue;
    }
    ++In_.Pos;
    if (b > 31) --count;
  }
}

int TRtfScanner::PassGroups(int levels) {
  TRtfToken scratch;
  while (levels > 0) {
    const int b = PeekByte();
    if (b < 0) break;
    if (b == '{') {
      ++In_.Pos;
      if (levels < INT_MAX) ++levels;
    } else if (b == '}') {
      ++In_.Pos;
      --levels;
    } else if (b == '\\') {
      if (!Ensure(2)) {
        In_.Pos = In_.Limit;
        break;
      }
      if (FoldLetter(In_.Buffer[In_.Pos + 1]) != 0) {
        ++In_.Pos;
        // Words are read in full here for the sake of \bin, whose data may hold braces that must
        // not change the level count. Other symbols are passed as two bytes, so \{ and \} do not
        // count either.
        ReadWord(scratch, ScratchWord_);
        if (IsBinWord(scratch) && scratch.Param > 0) PassBytes(static_cast<std::size_t>(scratch.Param));
      } else {
        In_.Pos += 2;
      }
    } else {
      const std::uint8_t* p = In_.Buffer + In_.Pos;
      const std::uint8_t* end = In_.Buffer + In_.Limit;
      while (p < end && *p != '{' && *p != '}' && *p != '\\') ++p;
      In_.Pos = static_cast<std::size_t>(p - In_.Buffer);
    }
  }
  return levels;
}
