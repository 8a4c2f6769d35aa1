/*
 * Turns packed lexicon files and plain word lists into sorted entries that can be searched, and
 * word lists back into text. DecodePackedLexicon checks the header, inflates the body, rebuilds
 * the entries and derives the first-byte index that PackedEqualRange needs; LoadWordList fills and
 * sorts Words for EqualRange, Find and AddWord. The searches are binary, so they hold only while
 * the entries keep the order of the lexicon's own collation. Each search sets its key in that
 * shared collation before comparing, so two searches on one lexicon must not be interleaved.
 * Changes made here take a fresh Revision, which tells HasPhraseStart that its cached list is
 * stale.
 */
#include "language/Lexicon.h"

#include <algorithm>
#include <atomic>

#include "foundation/FrontCoding.h"
#include "foundation/ZStream.h"
#include "language/LexiconFormat.h"

namespace {

// The result is false in every case, so a check can store its reason and leave in one statement;
// with a null error the reason is dropped.
bool Fail(AnsiString* error, const char* why) {
  if (error) *error = why;
  return false;
}

// zlib cannot inflate more than about 1032 bytes from one byte of input.
constexpr std::uint64_t MaxInflateRatio = 1040;

}  // namespace

// Counting starts at 1, which keeps 0 free as the "nothing cached yet" value of
// PhraseStartsRevision_. The counter is atomic, so lexicons made on different threads still get
// different numbers.
std::uint64_t NextLexiconRevision() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

TSpellcheckLexicon::TSpellcheckLexicon(const AnsiString& fileName, std::int32_t locale)
    : FileName(fileName), LexiconLocale(locale), Collation_(std::make_unique<TLexiconCollation>(locale)) {
  // Zero is a valid entry index, so "no entry with this first byte" has to be written in
  // explicitly.
  FirstIndex.fill(LexNotSet);
  LastIndex.fill(LexNotSet);
}

// The view stops at the first zero byte. In a lexicon with tails that byte stands where the TAB
// was, so the corrections stay out of the word.
std::string_view TSpellcheckLexicon::EntryWord(std::int32_t i) const {
  const char* start = WordStore.data() + WordStart[static_cast<std::size_t>(i)];
  return std::string_view(start);
}

// The difference of the two offsets, less the closing zero, is the length of the whole entry; it
// exceeds the word only when a tail follows. "teh" with the correction "the" is stored in 8 bytes,
// and 8 - 1 = 7 is more than 3.
bool TSpellcheckLexicon::EntryHasTail(std::int32_t i) const {
  const auto n = static_cast<std::size_t>(i);
  return WordStart[n + 1] - WordStart[n] - 1 > EntryWord(i).size();
}

std::vector<AnsiString> TSpellcheckLexicon::EntryTail(std::int32_t i) const {
  std::vector<AnsiString> tail;
  const auto n = static_cast<std::size_t>(i);
  // Starts just past the zero that ends the word. For an entry without a tail this already equals
  // end, so the result is empty.
  std::size_t pos = WordStart[n] + EntryWord(i).size() + 1;
  const std::size_t end = WordStart[n + 1];
  while (pos < end) {
    std::string_view item(WordStore.data() + pos);
    tail.emplace_back(item);
    pos += item.size() + 1;
  }
  return tail;
}

// Sorts a list of indexes rather than the words, so that each object can follow its word to the
// new place. The sort is stable: entries that compare equal keep their order. Objects of a
// different length than Words cannot be matched up and are replaced by zeros.
void TSpellcheckLexicon::SortWords() {
  Revision = NextLexiconRevision();
  const TLexiconCollation& c = *Collation_;
  if (Objects.size() != Words.size()) Objects.assign(Words.size(), 0);
  std::vector<std::size_t> order(Words.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return c.Compare(Words[a], Words[b]) < 0; });
  std::vector<AnsiString> words(Words.size());
  std::vector<std::int32_t> objects(Words.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    words[i] = std::move(Words[order[i]]);
    objects[i] = Objects[order[i]];
  }
  Words = std::move(words);
  Objects = std::move(objects);
}

// Finds the first entry not below the key by halving, then walks forward over the equal ones. When
// nothing matches, both ends are the place where the word would belong.
std::pair<std::size_t, std::size_t> TSpellcheckLexicon::EqualRange(std::string_view word) const {
  const TLexiconCollation& c = *Collation_;
  if (Words.empty()) return {0, 0};
  c.SetKey(word);
  std::size_t lo = 0, hi = Words.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (c.CompareWithKey(Words[mid]) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  std::size_t end = lo;
  while (end < Words.size() && c.CompareWithKey(Words[end]) == 0) ++end;
  return {lo, end};
}

// With several equal entries this is the first of them.
std::int64_t TSpellcheckLexicon::Find(std::string_view word) const {
  const auto r = EqualRange(word);
  return r.first < r.second ? static_cast<std::int64_t>(r.first) : -1;
}

// The new entry goes behind those already equal to it, which keeps the order without a new sort:
// with equals at [3, 5) it lands at 5. Duplicates are not refused. Objects is brought to the
// length of Words first, since both are inserted into at the same index.
std::size_t TSpellcheckLexicon::AddWord(const AnsiString& word, std::int32_t object) {
  if (Objects.size() != Words.size()) Objects.assign(Words.size(), 0);
  const auto r = EqualRange(word);
  Words.insert(Words.begin() + static_cast<std::ptrdiff_t>(r.second), word);
  Objects.insert(Objects.begin() + static_cast<std::ptrdiff_t>(r.second), object);
  Changed = true;
  Revision = NextLexiconRevision();
  return r.second;
}

// Empties only the word list side; Changed and the packed fields stay as they are.
void TSpellcheckLexicon::Clear() {
  Revision = NextLexiconRevision();
  Words.clear();
  Objects.clear();
  Replacements.clear();
}

std::pair<std::int32_t, std::int32_t> TSpellcheckLexicon::PackedEqualRange(std::string_view word) const {
  if (word.empty() || WordCount == 0) return {0, 0};
  // Bytes from 128 up may be negative as plain char and would index before the array.
  const auto c = static_cast<unsigned char>(word[0]);
  if (FirstIndex[c] == LexNotSet) return {0, 0};
  const TLexiconCollation& coll = *Collation_;
  coll.SetKey(word);
  // LastIndex is inclusive, the search range is not. The range may also hold entries with other
  // first bytes, which does no harm because the whole store is in one order.
  std::int32_t lo = FirstIndex[c], hi = LastIndex[c] + 1;
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (coll.CompareWithKey(EntryWord(mid)) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  std::int32_t end = lo;
  while (end <= LastIndex[c] && coll.CompareWithKey(EntryWord(end)) == 0) ++end;
  return {lo, end};
}

// The size is tested first, so the four magic bytes and the later ReadHeader stay inside the file.
bool IsPackedLexicon(std::string_view file) {
  return file.size() >= static_cast<std::size_t>(lexformat::HeaderSize) &&
         lexformat::ReadU32(reinterpret_cast<const unsigned char*>(file.data())) == lexformat::Magic;
}

// Tests the header against the limits before anything is allocated from its numbers. The fields of
// lex are filled as the entries are read, so after a false result lex can hold part of the file
// and is not fit for searching.
bool DecodePackedLexicon(std::string_view file, TSpellcheckLexicon& lex, AnsiString* error) {
  using namespace lexformat;
  lex.Revision = NextLexiconRevision();
  if (!IsPackedLexicon(file)) return Fail(error, "not a packed lexicon");
  const THeader h = ReadHeader(reinterpret_cast<const unsigned char*>(file.data()));
  const std::string_view packed = file.substr(HeaderSize);
  if (h.PackedSize == 0 || h.WordCount == 0) return Fail(error, "empty body");
  // These limits also keep the sizes within std::int32_t for the reads below and within the 32-bit
  // offsets of WordStart.
  if (h.WordCount > MaxWordCount || h.PackedSize > MaxBodySize || h.WordStoreSize > MaxBodySize)
    return Fail(error, "header beyond the limits");
  // Every entry takes at least two bytes of the body and adds at most 64 to its text.
  if (h.WordCount > h.PackedSize / 2 + 1) return Fail(error, "more entries than the body holds");
  // The factor 64 is the longest prefix, 63 bytes, plus the closing zero. The product needs 64
  // bits, as a body at the limit times 64 is far above 32.
  if (h.WordStoreSize > std::uint64_t(h.PackedSize) * 64u + h.WordCount)
    return Fail(error, "store larger than the body can give");
  // Keeps a tiny file from claiming a huge buffer: 100 packed bytes allow at most 100 * 1040 + 64
  // = 104064.
  if (std::uint64_t(h.PackedSize) > std::uint64_t(packed.size()) * MaxInflateRatio + 64u)
    return Fail(error, "body too small for its size");

  std::string body(h.PackedSize, '\0');
  try {
    TMemoryStream source(packed.data(), packed.size());
    TZDecompressionStream z(source, 15);
    z.OutputLimit = h.PackedSize;
    std::int32_t got = 0;
    // One Read may give less than was asked for, so the loop goes on until the buffer is full or
    // nothing more comes.
    while (got < static_cast<std::int32_t>(h.PackedSize)) {
      const std::int32_t n = z.Read(body.data() + got, static_cast<std::int32_t>(h.PackedSize) - got);
      if (n <= 0) break;
      got += n;
    }
    if (got != static_cast<std::int32_t>(h.PackedSize)) return Fail(error, "body shorter than its size");
    char extra;
    if (z.Read(&extra, 1) != 0) return Fail(error, "body longer than its size");
  } catch (const std::exception&) {
    return Fail(error, "damaged body");
  }

  lex.IsWordList = false;
  lex.LexiconLocale = h.Locale;
  lex.HasTails = h.HasTails != 0;
  lex.Collation_ = std::make_unique<TLexiconCollation>(h.Locale);
  const TLexiconCollation& coll = *lex.Collation_;
  lex.WordStore.clear();
  // Reserves at most 64 MiB up front whatever the header claims; a larger store grows as its
  // entries really arrive.
  lex.WordStore.reserve(std::min<std::size_t>(h.WordStoreSize, std::size_t(64) << 20) + 4);
  lex.WordStart.clear();
  lex.WordStart.reserve(h.WordCount + 1u);
  lex.FirstIndex.fill(LexNotSet);
  lex.LastIndex.fill(LexNotSet);
  lex.LongestWord = 0;
  lex.LongestByFirst.fill(0);

  std::size_t pos = 0;
  // Place and length of the previous entry in WordStore, from which the next prefix is copied.
  std::size_t prevStart = 0, prevLen = 0;
  std::string entry;
  while (pos < body.size()) {
    if (lex.WordStart.size() >= h.WordCount) return Fail(error, "more entries than the header counts");
    entry.clear();
    // The first entry has nothing to borrow from, so its first byte is text even when it is 0x3F
    // or less.
    if (!lex.WordStart.empty()) {
      const auto b = static_cast<unsigned char>(body[pos]);
      if (b <= MaxPrefixByte) {
        if (b > prevLen) return Fail(error, "prefix longer than the entry before");
        // Example: after "walk" the bytes 04 'e' 'd' 7F give "walked". The copy covers the
        // previous entry with its tail, which is why TABs become zero bytes only after the last
        // entry is read.
        entry.assign(lex.WordStore, prevStart, b);
        ++pos;
      }
    }
    if (pos >= body.size()) return Fail(error, "entry without text");
    // Searching from pos + 1 gives every suffix at least one byte, so suffix.back() below is
    // valid.
    const std::size_t end = body.find(static_cast<char>(EntryEnd), pos + 1);
    if (end == std::string::npos) return Fail(error, "entry without its end byte");
    std::string_view suffix(body.data() + pos, end - pos);
    pos = end + 1;
    bool switchCase = false;
    // After "polish" the bytes 06 00 7F mean the same six letters with the first one switched: the
    // suffix becomes empty and the entry "Polish".
    if (!lex.WordStart.empty() && static_cast<unsigned char>(suffix.back()) == CaseSwitch) {
      switchCase = true;
      suffix.remove_suffix(1);
    }
    entry.append(suffix);
    // A prefix of 0 followed by a lone case switch leaves nothing, and entry[0] is read next. A
    // zero inside the text would later pass for the end of the word.
    if (entry.empty() || entry.find('\0') != std::string::npos) return Fail(error, "entry holds a zero byte");
    if (switchCase) {
      const auto c = static_cast<unsigned char>(entry[0]);
      entry[0] = static_cast<char>(coll.Upper(c) != c ? coll.Upper(c) : coll.Lower(c));
    }
    if (lex.WordStore.size() + entry.size() + 1 > h.WordStoreSize)
      return Fail(error, "entries larger than the header's store");
    const auto index = static_cast<std::int32_t>(lex.WordStart.size());
    // Must be taken before the append, while the size of the store is still the start of this
    // entry.
    prevStart = lex.WordStore.size();
    prevLen = entry.size();
    lex.WordStart.push_back(static_cast<std::uint32_t>(prevStart));
    lex.WordStore.append(entry);
    lex.WordStore.push_back('\0');
    const auto first = static_cast<unsigned char>(entry[0]);
    if (lex.FirstIndex[first] == LexNotSet) lex.FirstIndex[first] = index;
    lex.LastIndex[first] = index;
  }
  if (lex.WordStart.size() != h.WordCount) return Fail(error, "fewer entries than the header counts");
  if (lex.WordStore.size() != h.WordStoreSize) return Fail(error, "store smaller than the header says");
  // The extra offset closes the last entry, so EntryHasTail and EntryTail can read WordStart[i +
  // 1] for it too.
  lex.WordStart.push_back(static_cast<std::uint32_t>(lex.WordStore.size()));
  lex.WordCount = static_cast<std::int32_t>(h.WordCount);

  // Tails: the word ends at the first TAB, the corrections are separated by zero bytes.
  if (lex.HasTails)
    std::replace(lex.WordStore.begin(), lex.WordStore.end(), TailSeparator, '\0');

  // The entries must be in the order every search assumes.
  std::string_view prev;
  bool present[256] = {};
  // Starts from HasTails and is cleared by the first entry without a tail.
  lex.OnlyTails = lex.HasTails;
  for (std::int32_t i = 0; i < lex.WordCount; ++i) {
    const std::string_view word = lex.EntryWord(i);
    // An entry that began with a TAB has no word left, and word[0] is used below.
    if (word.empty()) return Fail(error, "entry with an empty word");
    // Equal neighbours are allowed, for instance two entries that differ only in case.
    if (i > 0 && coll.Compare(prev, word) > 0) return Fail(error, "entries out of order");
    lex.LongestWord = std::max(lex.LongestWord, word.size());
    for (unsigned char f : {static_cast<unsigned char>(word[0]), coll.Upper(static_cast<unsigned char>(word[0])),
                            coll.Lower(static_cast<unsigned char>(word[0]))})
      lex.LongestByFirst[f] = static_cast<std::uint16_t>(std::max<std::size_t>(lex.LongestByFirst[f], std::min<std::size_t>(word.size(), 0xFFFF)));
    if (lex.OnlyTails && !lex.EntryHasTail(i)) lex.OnlyTails = false;
    prev = word;
  }
  // Goes over the whole store, so characters that occur only in corrections enter the Alphabet as
  // well.
  for (unsigned char c : lex.WordStore) present[c] = true;

  // A word is looked up in the range of its first byte whatever its case.
  for (int c = 32; c < 256; ++c) {
    const unsigned char u = coll.Upper(static_cast<unsigned char>(c));
    const unsigned char w = coll.Lower(static_cast<unsigned char>(c));
    if (u == w) continue;
    if (lex.FirstIndex[u] == LexNotSet) {
      lex.FirstIndex[u] = lex.FirstIndex[w];
      lex.LastIndex[u] = lex.LastIndex[w];
    } else if (lex.FirstIndex[w] == LexNotSet) {
      lex.FirstIndex[w] = lex.FirstIndex[u];
      lex.LastIndex[w] = lex.LastIndex[u];
    } else {
      // Both cases get the span that covers both: 'A' at 0..4 and 'a' at 2..9 become 0..9 for
      // each. The loop meets the pair again at its other letter, which changes nothing.
      const std::int32_t first = std::min(lex.FirstIndex[u], lex.FirstIndex[w]);
      const std::int32_t last = std::max(lex.LastIndex[u], lex.LastIndex[w]);
      lex.FirstIndex[u] = lex.FirstIndex[w] = first;
      lex.LastIndex[u] = lex.LastIndex[w] = last;
    }
  }
  lex.Alphabet.clear();
  for (int c = 32; c < 256; ++c)
    if (present[c]) lex.Alphabet.emplace_back(1, static_cast<char>(c));
  std::stable_sort(lex.Alphabet.begin(), lex.Alphabet.end(),
                   [&](const AnsiString& a, const AnsiString& b) { return coll.Compare(a, b) < 0; });
  return true;
}

void LoadWordList(std::string_view text, TSpellcheckLexicon& lex) {
  lex.IsWordList = true;
  lex.Clear();
  for (AnsiString& line : SplitTextLines(text)) {
    if (line.empty() || line[0] == '#' || line[0] == ';') {
      // The dropped line will be absent from WordListText, so the list now differs from its
      // source.
      lex.Changed = true;
      continue;
    }
    lex.Words.push_back(std::move(line));
  }
  // A final line without its line end also counts as a line; an empty last line was only the
  // end of the one before.
  lex.Objects.assign(lex.Words.size(), 0);
  lex.SortWords();
}

// Entries come out in sorted order; Objects and Replacements are not written.
std::string WordListText(const TSpellcheckLexicon& lex) {
  std::string out;
  for (const AnsiString& w : lex.Words) {
    out += w;
    out += "\r\n";
  }
  return out;
}

// Works the table out on the first call and keeps it. It stays all false for an order that passes
// over spaces.
const std::array<bool, 256>& TSpellcheckLexicon::SpaceBytes() const {
  if (!SpaceBytesKnown_) {
    SpaceBytesKnown_ = true;
    const TLexiconCollation& c = *Collation_;
    SpaceBytes_.fill(false);
    // An order that passes over spaces finds entries with spaces for texts without them.
    if (c.Equal("ab", "a b") || !c.Equal(" ", " ")) return SpaceBytes_;
    for (int b = 1; b < 256; ++b) SpaceBytes_[static_cast<std::size_t>(b)] = c.Equal(AnsiString(1, static_cast<char>(b)), " ");
    SpaceBytes_[' '] = true;
  }
  return SpaceBytes_;
}

// Rebuilds the list of phrase starts when Revision has moved, then searches it by halving. The
// entry "ad hoc" adds "ad", so start "ad" is found while "ad hoc" itself is not.
bool TSpellcheckLexicon::HasPhraseStart(std::string_view start) const {
  if (PhraseStartsRevision_ != Revision) {
    PhraseStartsRevision_ = Revision;
    PhraseStarts_.clear();
    const std::array<bool, 256>& space = SpaceBytes();
    // Only the text before the first space byte is kept; an entry without one adds nothing.
    auto note = [&](std::string_view entry) {
      for (std::size_t i = 0; i < entry.size(); ++i)
        if (space[static_cast<unsigned char>(entry[i])]) {
          PhraseStarts_.emplace_back(entry.substr(0, i));
          return;
        }
    };
    if (IsWordList) {
      for (const AnsiString& w : Words) note(w);
    } else {
      for (std::int32_t i = 0; i < WordCount; ++i) note(EntryWord(i));
    }
    const TLexiconCollation& c = *Collation_;
    std::sort(PhraseStarts_.begin(), PhraseStarts_.end(),
              [&](const AnsiString& a, const AnsiString& b) { return c.Compare(a, b) < 0; });
  }
  if (PhraseStarts_.empty()) return false;
  const TLexiconCollation& c = *Collation_;
  c.SetKey(start);
  std::size_t lo = 0, hi = PhraseStarts_.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (c.CompareWithKey(PhraseStarts_[mid]) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  // The search stops at the first start not below the key, which may be a different text, so
  // equality is still to be tested.
  return lo < PhraseStarts_.size() && c.CompareWithKey(PhraseStarts_[lo]) == 0;
}
