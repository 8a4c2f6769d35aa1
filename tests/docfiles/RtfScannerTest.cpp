#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "docfiles/RtfScanner.h"

namespace {

// One token as a short text: T(text) C(hex) H(hex bytes) W(word=param) S(char) U(hex) B(asked/passed)
// { {* } E. Consecutive text tokens are joined (a run may be cut at a refill).
std::string Describe(const TRtfToken& t) {
  char buf[64];
  switch (t.Kind) {
    case rtkEof: return "E";
    case rtkText: return "T(" + std::string(t.Data, static_cast<std::size_t>(t.Length)) + ")";
    case rtkChar: std::snprintf(buf, sizeof buf, "C(%02x)", t.Char); return buf;
    case rtkHex: {
      std::string s = "H(";
      for (int i = 0; i < t.Length; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02x" : "%02x", static_cast<unsigned char>(t.Data[i]));
        s += buf;
      }
      return s + ")";
    }
    case rtkWord: {
      std::string s = "W(";
      if (t.Code < 0) s += "?";
      s += std::string(t.Data, static_cast<std::size_t>(t.Length));
      if (t.HasParam) s += "=" + std::to_string(t.Param);
      return s + ")";
    }
    case rtkSymbol: std::snprintf(buf, sizeof buf, "S(%02x)", t.Char); return buf;
    case rtkUnicode: std::snprintf(buf, sizeof buf, "U(%04x)", static_cast<unsigned>(t.Unicode)); return buf;
    case rtkBinary: return "B(" + std::to_string(t.Param) + "/" + std::to_string(t.Length) + ")";
    case rtkGroupOpen: return t.Ignorable ? "{*" : "{";
    case rtkGroupClose: return "}";
  }
  return "!";
}

std::string Tokens(TRtfScanner& sc, int limit = 100000) {
  std::string out;
  bool lastText = false;
  for (int i = 0; i < limit; ++i) {
    const TRtfToken& t = sc.Next();
    if (t.Kind == rtkText && lastText) {
      out.pop_back();  // ")"
      out.append(t.Data, static_cast<std::size_t>(t.Length));
      out += ")";
      continue;
    }
    if (!out.empty()) out += " ";
    out += Describe(t);
    lastText = t.Kind == rtkText;
    if (t.Kind == rtkEof) break;
  }
  return out;
}

// The bytes in a block of exactly their size, so that a read past the end is caught.
struct ExactBlock {
  explicit ExactBlock(const std::string& s) : Size(s.size()), Data(new std::uint8_t[s.size() ? s.size() : 1]) {
    std::memcpy(Data.get(), s.data(), s.size());
  }
  std::size_t Size;
  std::unique_ptr<std::uint8_t[]> Data;
};

std::string ScanMemory(const std::string& s, bool stopAtTop = true) {
  ExactBlock block(s);
  TDocInput in;
  in.OpenMemory(block.Data.get(), block.Size);
  TRtfScanner sc(in);
  sc.SetStopAtTopGroupEnd(stopAtTop);
  return Tokens(sc);
}

// A stream over a string that can hand out short reads, fail, or end early.
class TTestStream : public TStream {
 public:
  explicit TTestStream(std::string data) : Data_(std::move(data)) {}
  std::int32_t Read(void* buffer, std::int32_t count) override {
    ++Reads;
    if (FailReads > 0) {
      --FailReads;
      return -1;
    }
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), Data_.size() - std::min(Pos_, Data_.size()));
    if (MaxRead > 0) n = std::min<std::size_t>(n, static_cast<std::size_t>(MaxRead));
    std::memcpy(buffer, Data_.data() + Pos_, n);
    Pos_ += n;
    return static_cast<std::int32_t>(n);
  }
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    if (origin == TSeekOrigin::soBeginning) Pos_ = static_cast<std::size_t>(offset);
    if (origin == TSeekOrigin::soCurrent) Pos_ = static_cast<std::size_t>(static_cast<std::int64_t>(Pos_) + offset);
    if (origin == TSeekOrigin::soEnd) Pos_ = static_cast<std::size_t>(static_cast<std::int64_t>(Data_.size()) + offset);
    return static_cast<std::int64_t>(Pos_);
  }
  std::int64_t Size() override { return static_cast<std::int64_t>(Data_.size()); }

  int MaxRead = 0;
  int FailReads = 0;
  int Reads = 0;

 private:
  std::string Data_;
  std::size_t Pos_ = 0;
};

std::string ScanFile(const std::string& s, std::int64_t claimedSize = -1) {
  TTestStream stream(s);
  TDocInput in;
  in.OpenFile(stream, claimedSize < 0 ? static_cast<std::int64_t>(s.size()) : claimedSize);
  TRtfScanner sc(in);
  return Tokens(sc);
}

TEST(RtfScanner, TokenKinds) {
  struct {
    const char* input;
    const char* tokens;
  } cases[] = {
      {"{\\rtf1 abc}", "{ W(?rtf=1) T(abc) } E"},
      {"{\\B x\\PAR\\Par}", "{ W(b) T(x) W(par) W(par) } E"},
      {"{a}b}c", "{ T(a) } E"},  // nothing after the document group is read
      {"}{a}", "{ T(a) } E"},    // a stray brace outside every group is dropped
      {"a\tb\x96" "c\r\nd\x01" "e\x97\xA0", "T(a) C(09) T(b) C(96) T(cde) C(97) C(a0) E"},
      {"\\~\\_\\-\\\\\\{\\}\\|\\:x", "S(7e) S(5f) S(2d) T(\\{}x) E"},
      {"a\\\nb\\\rc", "T(a) S(0a) T(b) S(0d) T(c) E"},
      {"\\'41\\'4A\\'e9x", "H(41 4a e9) T(x) E"},
      {"\\'4gx\\'", "T(4gx) E"},  // a broken escape is passed with its quote
      {"\\'4", "T(4) E"},
      {"{\\*\\foo x}{\\*}", "{* W(?foo) T(x) } E"},
      {"\\b-x\\fs-12 y\\li 5", "W(b=0) T(x) W(fs=-12) T(y) W(li) T(5) E"},
      {"\\fs99999999999 ", "W(fs=1215752191) E"},
      {"\\dn-2147483648 \\up2147483648 ", "W(dn=-2147483648) W(up=-2147483648) E"},
      {"\\pa", "W(?pa) E"},
      {"{\\private1 x\\private12 \\Private1}", "{ W(private1) T(x) W(?private=12) W(private1) } E"},
      {"x\\", "T(x) E"},
      {"\\*x", "T(x) E"},  // \* means nothing away from a group start
  };
  for (const auto& c : cases) EXPECT_EQ(ScanMemory(c.input), c.tokens) << c.input;
}

TEST(RtfScanner, UnicodeAndFallback) {
  struct {
    const char* input;
    const char* tokens;
  } cases[] = {
      {"\\u-3913?x", "U(f0b7) T(x) E"},
      {"\\u8364 ?x", "U(20ac) T(x) E"},
      {"\\uc0\\u8364 x", "W(uc=0) U(20ac) T(x) E"},
      {"{\\uc2\\u8364\\'80\\'81y}", "{ W(uc=2) U(20ac) T(y) } E"},
      // \uc is kept per group: inner groups inherit it, a closing brace restores it.
      {"{\\uc2{\\u8364 ab}\\u8364 cd}", "{ W(uc=2) { U(20ac) } U(20ac) } E"},
      {"{{\\uc0}\\u8364 ?x}", "{ { W(uc=0) } U(20ac) T(x) } E"},
      // Control words and groups among the fallback are passed without counting.
      {"\\u8364\\par ?x", "U(20ac) T(x) E"},
      {"\\u8364{\\b z}?x", "U(20ac) T(x) E"},
      {"\\u8364\\{x", "U(20ac) T(x) E"},
      {"\\u8364\r\n?x", "U(20ac) T(x) E"},
      // The fallback stops at the brace that closes the group.
      {"{\\u8364}x", "{ U(20ac) } E"},
      {"{\\uc5\\u8364 ab}", "{ W(uc=5) U(20ac) } E"},
      // N modulo 65536; a \u without a parameter is an ordinary word.
      {"\\u70000?", "U(1170) E"},
      {"\\u99999999999?", "U(e7ff) E"},
      {"\\u x", "W(u) T(x) E"},
      {"\\uc-4\\u65?x", "W(uc=-4) U(0041) T(?x) E"},
      {"\\u65", "U(0041) E"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanMemory(c.input), c.tokens) << c.input;
  EXPECT_EQ(ScanMemory("{\\u8364}x", false), "{ U(20ac) } T(x) E");
}

TEST(RtfScanner, BinaryData) {
  EXPECT_EQ(ScanMemory("{\\bin4 {}\\x}y"), "{ B(4/4) } E");
  EXPECT_EQ(ScanMemory("{\\BIN3 \\'4x}"), "{ B(3/3) T(x) } E");
  EXPECT_EQ(ScanMemory("{\\bin99 abc"), "{ B(99/3) E");      // beyond the data
  EXPECT_EQ(ScanMemory("{\\bin-5 ab}"), "{ B(-5/0) T(ab) } E");
  EXPECT_EQ(ScanMemory("{\\bin2147483647 ab}"), "{ B(2147483647/3) E");
  // Also inside a passed group and among a fallback.
  EXPECT_EQ(ScanMemory("{{\\*\\foo\\bin2 }}x}y}"), "{ {* W(?foo) B(2/2) T(x) } T(y) } E");
  {
    ExactBlock block("{a{\\bin2 }}x}y}");  // the inner group is passed over: too deep
    TDocInput in;
    in.OpenMemory(block.Data.get(), block.Size);
    TRtfScanner sc(in);
    sc.SetMaxDepth(1);
    EXPECT_EQ(Tokens(sc), "{ T(ay) } E");
  }
  EXPECT_EQ(ScanMemory("{\\u65\\bin1 ??x}"), "{ U(0041) T(x) } E");
}

TEST(RtfScanner, LongWordsAndParameters) {
  std::string word(10000, 'q');
  EXPECT_EQ(ScanMemory("{\\" + word + " x}"), "{ W(?" + word.substr(0, 32) + ") T(x) } E");
  std::string digits(10000, '9');
  ExactBlock block("\\fs" + digits);
  TDocInput in;
  in.OpenMemory(block.Data.get(), block.Size);
  TRtfScanner sc(in);
  const TRtfToken& t = sc.Next();
  EXPECT_EQ(t.Code, kw_fs);
  EXPECT_EQ(t.ParamLength, 10000);
  EXPECT_EQ(sc.Next().Kind, rtkEof);
  EXPECT_EQ(ScanMemory("\\" + word), "W(?" + word.substr(0, 32) + ") E");  // the data ends in the word
}

TEST(RtfScanner, PeekAndSkipGroup) {
  ExactBlock block("{\\rtf1{\\*\\foo{\\bar}x}{\\b y}{\\colortbl;}{\\uc0{\\uc3}}\\u65 z}tail");
  TDocInput in;
  in.OpenMemory(block.Data.get(), block.Size);
  TRtfScanner sc(in);
  EXPECT_EQ(sc.Next().Kind, rtkGroupOpen);
  EXPECT_EQ(sc.Depth(), 1);
  EXPECT_EQ(Describe(sc.Next()), "W(?rtf=1)");  // not a word of the table
  const TRtfToken& open = sc.Next();
  EXPECT_TRUE(open.Ignorable);
  EXPECT_EQ(sc.Depth(), 2);
  const TRtfToken& peeked = sc.Peek();
  EXPECT_EQ(Describe(peeked), "W(?foo)");
  sc.SkipGroup();
  EXPECT_EQ(sc.Depth(), 1);
  // A group skipped while the look-ahead is its first word.
  EXPECT_EQ(sc.Next().Kind, rtkGroupOpen);
  EXPECT_TRUE(sc.Peek().IsWord(kw_b));
  sc.SkipGroup();
  EXPECT_EQ(sc.Depth(), 1);
  // A group skipped from inside, after its first word was taken.
  EXPECT_EQ(sc.Next().Kind, rtkGroupOpen);
  EXPECT_TRUE(sc.Next().IsWord(kw_colortbl));
  sc.SkipGroup();
  EXPECT_EQ(sc.Depth(), 1);
  // Skipping restores the \uc of the outer group.
  EXPECT_EQ(sc.Next().Kind, rtkGroupOpen);
  EXPECT_EQ(sc.Next().Code, kw_uc);
  EXPECT_EQ(sc.UnicodeSkip(), 0);
  EXPECT_EQ(sc.Peek().Kind, rtkGroupOpen);  // the look-ahead opened a group: it is skipped too
  sc.SkipGroup();
  EXPECT_EQ(sc.UnicodeSkip(), 1);
  EXPECT_EQ(Tokens(sc), "U(0041) } E");
  sc.SkipGroup();  // outside every group: nothing happens
  EXPECT_EQ(sc.Next().Kind, rtkEof);
}

TEST(RtfScanner, DepthLimit) {
  EXPECT_EQ(ScanMemory("{a{b{c{d{e}}x}f}g}"), "{ T(a) { T(b) { T(c) { T(d) { T(e) } } T(x) } T(f) } T(g) } E");
  {
    ExactBlock block("{a{b{c{d{e}}x}f}g}");
    TDocInput in;
    in.OpenMemory(block.Data.get(), block.Size);
    TRtfScanner sc(in);
    sc.SetMaxDepth(3);
    EXPECT_EQ(Tokens(sc), "{ T(a) { T(b) { T(cx) } T(f) } T(g) } E");
  }
  // 100,000 levels: the depth never passes the limit, the groups beyond it are passed over and
  // the text after the deep part is read.
  const int deep = 100000;
  std::string s = "{\\rtf1 " + std::string(deep, '{') + "x" + std::string(deep, '}') + "after}";
  ExactBlock block(s);
  TDocInput in;
  in.OpenMemory(block.Data.get(), block.Size);
  TRtfScanner sc(in);
  int maxDepth = 0;
  std::string text;
  int tokens = 0;
  for (;;) {
    const TRtfToken& t = sc.Next();
    ++tokens;
    maxDepth = std::max(maxDepth, t.Depth);
    if (t.Kind == rtkText) text.append(t.Data, static_cast<std::size_t>(t.Length));
    if (t.Kind == rtkEof) break;
  }
  EXPECT_EQ(maxDepth, RtfMaxGroupDepth);
  EXPECT_EQ(text, "after");
  EXPECT_LT(tokens, 2 * RtfMaxGroupDepth + 10);
  // Unbalanced: the data ends inside the groups.
  EXPECT_EQ(ScanMemory("{\\rtf1 {\\b x"), "{ W(?rtf=1) { W(b) T(x) E");
  EXPECT_EQ(ScanMemory(std::string(deep, '{')).substr(0, 4), "{ { ");
}

TEST(RtfScanner, FileSourceRefillsAndGuardByte) {
  std::string data(200000, 'a');
  for (std::size_t i = 0; i < data.size(); i += 1000) data[i] = static_cast<char>('b' + (i / 1000) % 20);
  TTestStream stream(data);
  TDocInput in;
  in.OpenFile(stream, static_cast<std::int64_t>(data.size()));
  in.FillReadBuffer();
  EXPECT_EQ(in.Limit, ReadBlockSize);
  EXPECT_EQ(in.Buffer[in.Limit], 0);
  in.Pos = in.Limit - 40;
  in.FillReadBuffer();  // 40 bytes unread: nothing happens
  EXPECT_EQ(in.FileOffset, 0);
  in.Pos = in.Limit - 10;
  in.FillReadBuffer();
  EXPECT_EQ(in.Pos, 0u);
  EXPECT_EQ(in.FileOffset, static_cast<std::int64_t>(ReadBlockSize - 10));
  EXPECT_EQ(in.Limit, ReadBlockSize + 10);
  EXPECT_EQ(std::memcmp(in.Buffer, data.data() + in.FileOffset, in.Limit), 0);
  EXPECT_EQ(in.Buffer[in.Limit], 0);
  // The last part of the file comes in one read when it fits (at most 65,568 bytes in all).
  in.Pos = in.Limit;
  in.FillReadBuffer();
  in.Pos = in.Limit - 31;
  in.FillReadBuffer();
  EXPECT_EQ(in.FileOffset + static_cast<std::int64_t>(in.Limit), 200000);
  EXPECT_LE(in.Limit, ReadBufferSize - 1);
  EXPECT_EQ(std::memcmp(in.Buffer, data.data() + in.FileOffset, in.Limit), 0);
  in.Pos = in.Limit;
  in.FillReadBuffer();
  EXPECT_EQ(in.Pos, in.Limit);  // the end: nothing more

  // 65,556 bytes fit the buffer: one read.
  TTestStream small(std::string(65556, 'x'));
  TDocInput in2;
  in2.OpenFile(small, 65556);
  in2.FillReadBuffer();
  EXPECT_EQ(in2.Limit, 65556u);
  EXPECT_EQ(small.Reads, 1);
}

TEST(RtfScanner, ShortReadsShrinkingFilesAndReadErrors) {
  std::string doc = "{\\rtf1 " + std::string(150000, 'x') + "\\'41\\u8364?\\par}";
  const std::string expected = "{ W(?rtf=1) T(" + std::string(150000, 'x') + ") H(41) U(20ac) W(par) } E";
  {
    TTestStream stream(doc);
    stream.MaxRead = 777;
    TDocInput in;
    in.OpenFile(stream, static_cast<std::int64_t>(doc.size()));
    TRtfScanner sc(in);
    EXPECT_EQ(Tokens(sc), expected);
  }
  {
    // The file has become shorter than its size said: the data ends where the bytes end.
    std::string cut = doc.substr(0, 100000);
    EXPECT_EQ(ScanFile(cut, static_cast<std::int64_t>(doc.size())), "{ W(?rtf=1) T(" + std::string(100000 - 7, 'x') + ") E");
    // A size of 0 gives no data.
    EXPECT_EQ(ScanFile(doc, 0), "E");
  }
  {
    TTestStream stream(doc);
    stream.FailReads = 2;
    TDocInput in;
    in.OpenFile(stream, static_cast<std::int64_t>(doc.size()));
    int asked = 0;
    in.OnReadError = [&] { return ++asked < 5; };
    TRtfScanner sc(in);
    EXPECT_EQ(Tokens(sc), expected);
    EXPECT_EQ(asked, 2);
  }
  {
    TTestStream stream(doc);
    TDocInput in;
    in.OpenFile(stream, static_cast<std::int64_t>(doc.size()));
    TRtfScanner sc(in);
    sc.Next();
    stream.FailReads = 1;  // the next refill fails and nobody asks to retry
    EXPECT_THROW(Tokens(sc), EAbort);
  }
}

TEST(RtfScanner, HooksAndRewind) {
  std::string doc = std::string(70000, 'y');
  TTestStream stream(doc);
  TDocInput in;
  in.OpenFile(stream, static_cast<std::int64_t>(doc.size()));
  std::vector<std::pair<std::size_t, std::size_t>> reads;
  int fills = 0;
  in.OnDataRead = [&](TDocInput& input, std::size_t start, std::size_t count) {
    reads.emplace_back(start, count);
    for (std::size_t i = 0; i < count; ++i) input.WritableBuffer()[start + i] = 'z';  // "decrypt"
  };
  in.OnFilled = [&](TDocInput&) { ++fills; };
  in.FillReadBuffer();
  in.Pos = in.Limit - 5;
  in.FillReadBuffer();
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0], std::make_pair(std::size_t{0}, ReadBlockSize));
  EXPECT_EQ(reads[1], std::make_pair(std::size_t{5}, std::size_t{70000 - ReadBlockSize}));
  EXPECT_EQ(fills, 2);
  EXPECT_EQ(in.Buffer[0], 'z');
  in.Rewind();
  EXPECT_EQ(in.Limit, 0u);
  in.FillReadBuffer();
  EXPECT_EQ(in.FileOffset, 0);
  EXPECT_EQ(in.Limit, ReadBlockSize);

  TDocInput mem;
  mem.OpenMemory(doc.data(), doc.size());
  EXPECT_EQ(mem.WritableBuffer(), nullptr);
  mem.FillReadBuffer();
  EXPECT_EQ(mem.Limit, doc.size());
}

TEST(RtfScanner, PrivateReadBuffers) {
  std::uint8_t* shared = CurrentReadBuffer();
  {
    TPrivateReadBuffer outer;
    std::uint8_t* first = CurrentReadBuffer();
    EXPECT_NE(first, shared);
    {
      TPrivateReadBuffer inner;
      EXPECT_NE(CurrentReadBuffer(), first);
      EXPECT_NE(CurrentReadBuffer(), shared);
    }
    EXPECT_EQ(CurrentReadBuffer(), first);
  }
  EXPECT_EQ(CurrentReadBuffer(), shared);
}

// Tokens read whole wherever they fall around the first refill point: a control word with its
// parameter, a hex escape, a \uN with its fallback and the other forms, at every offset from -40
// to +40 around 65,536, through a file and through a memory block.
TEST(RtfScanner, TokensStraddlingTheRefillPoint) {
  struct {
    const char* token;
    const char* expected;
  } forms[] = {
      {"\\fs123456 ", "W(fs=123456)"},
      {"\\'e9", "H(e9)"},
      {"\\u8364?", "U(20ac)"},
      {"\\uc2\\u-3913\\'80\\'81", "W(uc=2) U(f0b7)"},
      {"{\\*\\listoverridestartat-77 ", "{* W(listoverridestartat=-77)"},
      {"\\bin12 {{{{{{}}}}}}", "B(12/12)"},
  };
  for (const auto& f : forms) {
    for (int delta = -40; delta <= 40; ++delta) {
      const std::size_t at = static_cast<std::size_t>(65536 + delta);
      std::string doc = "{\\rtf1 ";
      doc += std::string(at - doc.size(), 'x');
      doc += f.token;
      doc += "zz}";
      const std::string expected =
          "{ W(?rtf=1) T(" + std::string(at - 7, 'x') + ") " + f.expected + " T(zz) } E";
      const std::string fromFile = ScanFile(doc);
      ASSERT_EQ(fromFile, expected) << f.token << " at " << delta;
      ASSERT_EQ(ScanMemory(doc), expected) << f.token << " at " << delta;
    }
  }
}

TEST(RtfScanner, CountPlainChars) {
  const std::uint8_t text[] = {'a', 'b', 'c', 'd', 'e', 0xE9, 'f', 0x96, 'g'};
  EXPECT_EQ(CountPlainChars(text, 9), 7u);
  EXPECT_EQ(CountPlainChars(text, 3), 3u);
  EXPECT_EQ(CountPlainChars(text + 7, 2), 0u);
  const std::uint8_t specials[] = {'\\', '{', '}', 0x97, 0xA0, 9, 13, 10, 0};
  for (std::uint8_t b : specials) EXPECT_EQ(CountPlainChars(&b, 1), 0u) << int(b);
}

}  // namespace
