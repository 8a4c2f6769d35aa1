/*
 * Finds the places where a word may be hyphenated. THyphManager reads the module's directory when
 * it is created and builds a language's TLangHyphData on the first request, unpacking its patterns
 * and word list and adding the user's own forms. A word is looked for among the user's forms, then
 * in the word list; failing both, it is split by rule and pattern levels move or drop the hyphens.
 * Lookups use lower-case keys in sorted lists, so each loader must lower-case, sort and clear the
 * result cache.
 */
#include "language/Hyphenation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "foundation/CommandLine.h"
#include "foundation/DataFolders.h"
#include "foundation/Languages.h"
#include "foundation/MessageBox.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Settings.h"
#include "foundation/StrUtils.h"

namespace {

constexpr std::uint8_t MsgHyphenationMissing = 26;
constexpr std::uint8_t MsgHyphenationLanguage = 27;

// Low byte first on any machine; the caller makes sure that four bytes are there.
std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The lines of a text as a string list takes them: CR LF, LF or CR end a line; a break at the
// very end starts no further line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // The views point into text, which must outlive them. Empty lines inside are kept: "a", CR LF,
  // LF, "b" gives "a", "" and "b".
  std::vector<std::string_view> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && text[j] != '\r' && text[j] != '\n') ++j;
    lines.push_back(text.substr(i, j - i));
    if (j < text.size() && text[j] == '\r') ++j;
    if (j < text.size() && text[j] == '\n') ++j;
    i = j;
  }
  return lines;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// 1 and 3 count as neither odd nor even here, just like the "#" of a gap without a level; code
// that accepts 3 tests for it separately.
bool IsOddLevel(char c) { return c == '5' || c == '7' || c == '9'; }
bool IsEvenLevel(char c) { return c == '2' || c == '4' || c == '6' || c == '8'; }

struct TPrefix {
  const char* Prefix;
  const char* Form;
};
// The first match wins, so a longer prefix must stand before a shorter one it begins with: "under"
// before "un", "des" before "de".
constexpr TPrefix EnglishPrefixes[] = {
    {"after", "af-ter-"}, {"air", "air-"},       {"anti", "an-ti-"},    {"under", "un-der-"},
    {"over", "over-"},    {"trans", "trans-"},   {"back", "back-"},     {"un", "un-"},
    {"in", "in-"},        {"non", "non-"},       {"re", "re-"},         {"out", "out-"},
    {"per", "per-"},      {"psycho", "psy-cho-"}, {"sub", "sub-"},      {"sup", "sup-"},
    {"para", "para-"},    {"semi", "semi-"},     {"pre", "pre-"},       {"tele", "tele-"},
    {"en", "en-"},        {"des", "des-"},       {"dis", "dis-"},       {"de", "de-"},
    {"mis", "mis-"},      {"micro", "mi-cro-"},  {"stereo", "stereo-"},
};

bool KeyLess(const AnsiString& a, const AnsiString& b) { return a < b; }

}  // namespace

char HyphLowerChar(unsigned char c) {
  // These are the capitals of code page 1252, independent of the system's locale: 196 becomes 228.
  // The multiplication sign, 215, lies among them but has no lower case.
  if ((c >= 'A' && c <= 'Z') || (c >= 192 && c <= 222 && c != 215)) return static_cast<char>(c + 32);
  switch (c) {
    case 138: return static_cast<char>(154);
    case 140: return static_cast<char>(156);
    case 142: return static_cast<char>(158);
    case 159: return static_cast<char>(255);
    default: return static_cast<char>(c);
  }
}

AnsiString HyphLowerCase(std::string_view text) {
  AnsiString r(text);
  for (char& c : r) c = HyphLowerChar(static_cast<unsigned char>(c));
  return r;
}

// Expects lower case. The gaps between the ranges leave out ç (231), ð (240), ñ (241) and the
// division sign (247).
bool IsHyphVowel(unsigned char c) {
  switch (c) {
    case 'a': case 'e': case 'i': case 'o': case 'u': case 'y': return true;
    default: break;
  }
  return (c >= 224 && c <= 230) || (c >= 232 && c <= 239) || (c >= 242 && c <= 246) || (c >= 248 && c <= 253);
}

// ---------------------------------------------------------------------------------------------
// Patterns

THyphPatterns::THyphPatterns(const std::vector<AnsiString>& patterns) {
  // The patterns become a tree of letters with its root at node 0. A digit is stored with the
  // number of letters before it, so ".ab3c" walks the letters ".abc" and keeps the pair 3 and '3'.
  nodes_.emplace_back();
  for (const AnsiString& text : patterns) {
    TPattern p;
    std::int32_t node = 0;
    std::uint8_t letters = 0;
    bool tooLong = false;
    for (char c : text) {
      if (IsDigit(c)) {
        p.Digits.emplace_back(letters, c);
        continue;
      }
      // Digit offsets are held in one byte, so a pattern of more than 255 letters is dropped.
      if (letters == 255) {
        tooLong = true;
        break;
      }
      ++letters;
      const auto u = static_cast<unsigned char>(c);
      std::int32_t next = Child(node, u);
      if (next < 0) {
        // Nodes are named by index, not by reference, because adding one may move the whole
        // vector.
        next = static_cast<std::int32_t>(nodes_.size());
        nodes_[static_cast<std::size_t>(node)].Next.emplace_back(u, next);
        nodes_.emplace_back();
      }
      node = next;
    }
    // A pattern without letters would end at the root and match at every place.
    if (tooLong || letters == 0) continue;
    nodes_[static_cast<std::size_t>(node)].Ends.push_back(static_cast<std::int32_t>(patterns_.size()));
    patterns_.push_back(std::move(p));
  }
  seen_.assign(patterns_.size(), 0);
}

std::int32_t THyphPatterns::Child(std::int32_t node, unsigned char c) const {
  for (const auto& [ch, next] : nodes_[static_cast<std::size_t>(node)].Next)
    if (ch == c) return next;
  return -1;
}

// Follows both the exact letter and the wildcard from each node, and applies the patterns ending
// at each node it passes through.
void THyphPatterns::Walk(std::int32_t node, std::string_view d, std::size_t start, std::size_t at, AnsiString& v,
                         std::vector<std::uint32_t>& seen, std::uint32_t stamp) const {
  const TNode& n = nodes_[static_cast<std::size_t>(node)];
  for (std::int32_t index : n.Ends) {
    std::uint32_t& mark = seen[static_cast<std::size_t>(index)];
    if (mark == stamp) continue;  // only a pattern's first match counts
    mark = stamp;
    for (const auto& [offset, level] : patterns_[static_cast<std::size_t>(index)].Digits) {
      const std::size_t place = start + offset;
      // The highest level wins a gap. The characters compare directly, and '#' sorts below the
      // digits, so a first digit replaces it.
      if (place < v.size() && v[place] < level) v[place] = level;
    }
  }
  if (at >= d.size()) return;
  const auto c = static_cast<unsigned char>(d[at]);
  const std::int32_t exact = Child(node, c);
  if (exact >= 0) Walk(exact, d, start, at + 1, v, seen, stamp);
  // The wildcard does not stand for the dots that mark the word's ends.
  if (c != '.') {
    const std::int32_t any = Child(node, '?');
    if (any >= 0) Walk(any, d, start, at + 1, v, seen, stamp);
  }
}

// The result is two longer than the word, and its index p is the gap before the word's p-th
// letter, counted from 1. For "abc" the pattern "b2c" matches at index 2 of ".abc." and puts '2'
// at index 3, the gap before "c".
AnsiString THyphPatterns::Levels(std::string_view w) const {
  AnsiString d;
  d.reserve(w.size() + 2);
  d += '.';
  d += w;
  d += '.';
  AnsiString v(d.size(), '#');
  if (patterns_.empty()) return v;
  // A new stamp for each word makes old entries of seen_ void without clearing them; only when the
  // counter wraps to 0 are they really cleared.
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  for (std::size_t k = 0; k < d.size(); ++k) Walk(0, d, k, k, v, seen_, stamp_);
  return v;
}

// ---------------------------------------------------------------------------------------------
// Syllable split and pattern refinement

AnsiString RuleHyphenate(std::string_view w, std::int32_t language) {
  AnsiString r(w);
  if (w.size() <= 3) return r;
  // The low ten bits hold the primary language, and 9 is English in every regional variety.
  const bool english = (language & 0x3FF) == 9;
  if (english) {
    for (const TPrefix& p : EnglishPrefixes) {
      // The prefix gets its fixed form and only the rest is split further, so "understand" becomes
      // "un-der-" plus "stand". The rest is shorter each time, which ends the recursion.
      const std::string_view prefix(p.Prefix);
      if (w.size() > prefix.size() && w.substr(0, prefix.size()) == prefix)
        return AnsiString(p.Form) + RuleHyphenate(w.substr(prefix.size()), language);
    }
  }
  auto at = [&](std::size_t a) { return static_cast<unsigned char>(w[a - 1]); };
  auto consonant = [&](std::size_t a) { return !IsHyphVowel(at(a)); };
  std::size_t a = w.size();
  // Goes from the end to the start, so a hyphen put in does not shift places still to come.
  // English "winter": "r", "e" and "t" are taken, a is 3, and the result is "win-ter".
  while (a > 0) {
    std::size_t n = 0;
    while (a > 0 && consonant(a)) {
      --a;
      ++n;
    }
    if (english) {
      if (a > 0 && !consonant(a)) --a;
      if (a > 0 && consonant(a)) {
        --a;
        ++n;
      }
    } else {
      while (a > 0 && !consonant(a)) --a;
      // Outside English all vowels in a row are taken together. Of several consonants before them,
      // the first stays with the syllable in front, so "monster" gives "mon-ster"; a single one
      // goes with the vowels.
      std::size_t m = 0;
      while (a > 0 && consonant(a) && (m == 0 || a == 1 || consonant(a - 1))) {
        --a;
        ++m;
      }
      n = m;
    }
    // Leaves at least two letters before the hyphen and three characters after it, hyphens already
    // set included.
    if (a > 1 && a + 2 < r.size() && n > 0) r.insert(a, 1, '-');
  }
  // The first syllable must hold a vowel.
  for (std::size_t i = 0; i < r.size(); ++i) {
    const auto c = static_cast<unsigned char>(r[i]);
    if (c == '-') continue;
    if (IsHyphVowel(c)) break;
    if (i + 1 < r.size() && r[i + 1] == '-') {
      r.erase(i + 1, 1);
      break;
    }
  }
  return r;
}

AnsiString PatternHyphenate(std::string_view w, const THyphPatterns& patterns, std::int32_t language) {
  AnsiString r = RuleHyphenate(w, language);
  // Patterns only correct hyphens that the rule has set; a word without one stays whole.
  if (r.find('-') == AnsiString::npos) return r;
  const AnsiString levels = patterns.Levels(w);
  // level(p): the level of the gap before w's character p (1-based); "#" outside the word.
  auto level = [&](std::ptrdiff_t p) -> char {
    if (p < 1 || static_cast<std::size_t>(p) > w.size()) return '#';
    return levels[static_cast<std::size_t>(p)];
  };
  const bool english = (language & 0x3FF) == 9;
  // R is walked 1-based as i; p is w's character after the current place.
  auto R = [&](std::size_t i) -> char { return i >= 1 && i <= r.size() ? r[i - 1] : '\0'; };
  auto moveRight = [&](std::size_t i) {
    // The hyphen at i goes behind the next character; dropped when another hyphen follows
    // right after its new place or one character later.
    r.erase(i - 1, 1);
    // Dropping it here keeps two hyphens from ending up side by side or only one letter apart.
    if (R(i + 1) == '-' || R(i + 2) == '-') return;
    r.insert(i, 1, '-');
  };
  auto moveLeft = [&](std::size_t i, std::size_t by) {
    r.erase(i - 1, 1);
    r.insert(i - 1 - by, 1, '-');
  };
  std::size_t i = 1;
  // i counts characters with hyphens and p only letters, so a hyphen at i lies in the gap before
  // letter p. Each branch below has to keep the two in step.
  std::ptrdiff_t p = 1;
  while (i < r.size()) {
    if (R(i) != '-') {
      ++i;
      ++p;
      continue;
    }
    // Only a gap with an even level rejects its hyphen; a gap without any level keeps it.
    if (!IsEvenLevel(level(p))) {
      ++i;
      continue;
    }
    // With "abc-def", '2' before "d" and '5' before "c", the hyphen moves to give "ab-cdef".
    // Character i is now "c", so p drops from 4 to 3.
    if (i > 3 && IsOddLevel(level(p - 1)) && R(i - 1) != '-') {
      moveLeft(i, 1);
      --p;
    } else if (i > 4 && IsOddLevel(level(p - 2)) && R(i - 3) != '-' && R(i - 1) != '-' && R(i - 2) != '-') {
      // The hyphen goes back two places, yet character i is again the letter just before the old
      // gap, so p drops by one here too.
      moveLeft(i, 2);
      --p;
    } else if (english) {
      const char next = level(p + 1);
      // The target gap is known not to be even, so the hyphen stays there when the walk reaches
      // it. At least three characters must remain behind it.
      if (i + 3 < r.size() && !IsEvenLevel(next) &&
          (!IsHyphVowel(static_cast<unsigned char>(R(i + 1))) || IsOddLevel(next))) {
        moveRight(i);
      } else if (i > 3 && (level(p - 1) == '3' || IsOddLevel(level(p - 1))) && R(i - 1) != '-') {
        moveLeft(i, 1);
        --p;
      } else {
        r.erase(i - 1, 1);
      }
    } else {
      // Outside English a move to the right needs an odd level, while a move to the left takes any
      // gap that is not even, one without a level included.
      if (i + 3 < r.size() && IsOddLevel(level(p + 1))) {
        moveRight(i);
      } else if (i > 3 && !IsEvenLevel(level(p - 1)) && R(i - 1) != '-') {
        moveLeft(i, 1);
        --p;
      } else {
        r.erase(i - 1, 1);
      }
    }
  }
  return r;
}

// A position is the number of letters before the hyphen: "win-ter" gives 3. Hyphens at either end
// and repeated ones are ignored, so "-a--b-" gives only 1.
void HyphensToPositions(std::string_view form, std::vector<int>& positions) {
  positions.clear();
  int p = 0;
  int length = 0;
  for (char c : form)
    if (c != '-') ++length;
  for (char c : form) {
    if (c != '-') {
      ++p;
      continue;
    }
    if (p > 0 && p < length && (positions.empty() || positions.back() != p)) positions.push_back(p);
  }
}

// ---------------------------------------------------------------------------------------------
// A language's data

TLangHyphData::TLangHyphData(std::int32_t langId) : LangId(langId & 0x3FF) {}

// The block holds a size and the pattern text, a size and the word text, then one hyphen mask per
// word line. Any misfit empties everything, so no half-loaded language is left behind.
bool TLangHyphData::LoadBlock(std::string_view block) {
  auto fail = [&] {
    HyphPatterns.clear();
    HyphWords.clear();
    Patterns = THyphPatterns();
    HasData = false;
    cache_.clear();
    return false;
  };
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
  const std::size_t size = block.size();
  if (size < 4) return fail();
  const std::uint32_t patternSize = Le32(bytes);
  // Sizes are compared with what is left instead of being added up, so a huge value cannot
  // overflow past the test.
  if (patternSize > size - 4) return fail();
  const std::string_view patternText = block.substr(4, patternSize);
  std::size_t at = 4 + static_cast<std::size_t>(patternSize);
  if (size - at < 4) return fail();
  const std::uint32_t wordSize = Le32(bytes + at);
  at += 4;
  if (wordSize > size - at) return fail();
  const std::string_view wordText = block.substr(at, wordSize);
  at += wordSize;

  HyphPatterns.clear();
  for (std::string_view line : SplitLines(patternText))
    if (!line.empty()) HyphPatterns.emplace_back(line);

  HyphWords.clear();
  AnsiString previous;
  for (std::string_view line : SplitLines(wordText)) {
    AnsiString word;
    if (!line.empty() && static_cast<unsigned char>(line[0]) < 'Z') {
      // A first character below 'Z' tells how many letters are taken from the previous word: after
      // "winter", "3dow" gives "window". A count beyond the previous word's length rejects the
      // block.
      const int count = static_cast<unsigned char>(line[0]) - '0';
      if (count < 0 || static_cast<std::size_t>(count) > previous.size()) return fail();
      word.assign(previous, 0, static_cast<std::size_t>(count));
      word.append(line.substr(1));
    } else {
      word.assign(line);
    }
    // The mask's size follows from the word's length, so words must be rebuilt exactly and in
    // order, or all later masks would be read from the wrong place.
    const int maskSize = HyphenMaskSize(word.size());
    if (size - at < static_cast<std::size_t>(maskSize)) return fail();
    std::uint32_t mask = 0;
    for (int b = 0; b < maskSize; ++b) mask |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(b)]) << (8 * b);
    at += static_cast<std::size_t>(maskSize);
    if (!word.empty()) HyphWords.emplace_back(HyphLowerCase(word), mask);
    // Kept as it was before lower-casing, since the next line's count refers to it.
    previous = std::move(word);
  }
  // Lower-casing can change the order, and Compute needs a sorted list for its binary search.
  // Being stable, the sort leaves the first listed of equal words in front, where the search finds
  // it.
  std::stable_sort(HyphWords.begin(), HyphWords.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Patterns = THyphPatterns(HyphPatterns);
  HasData = true;
  cache_.clear();
  return true;
}

bool TLangHyphData::LoadCompressed(std::string_view compressed) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  std::string out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  int rc = Z_OK;
  char chunk[16384];
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(chunk, sizeof chunk - z.avail_out);
    // Limits the memory that a small compressed block can claim.
    if (out.size() > MaxHyphenationBlock) {
      rc = Z_DATA_ERROR;
      break;
    }
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
      rc = Z_BUF_ERROR;  // the stream ends before its end
      break;
    }
  }
  // Reached by success and errors alike, so the inflate state is released on every path after
  // inflateInit succeeded.
  inflateEnd(&z);
  if (rc != Z_STREAM_END) {
    HasData = false;
    return false;
  }
  return LoadBlock(out);
}

void TLangHyphData::SetUserHyphenations(const std::vector<AnsiString>& lines) {
  std::vector<std::pair<AnsiString, std::size_t>> keys;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    AnsiString key;
    for (char c : lines[i])
      if (c != '-') key += HyphLowerChar(static_cast<unsigned char>(c));
    if (!key.empty()) keys.emplace_back(std::move(key), i);
  }
  // Equal words must keep the order of their lines, since the last one wins: "pro-ject" followed
  // by "proj-ect" leaves "proj-ect" under the key "project".
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return KeyLess(a.first, b.first); });
  UserKeys.clear();
  UserForms.clear();
  cache_.clear();
  for (auto& [key, line] : keys) {
    // A later entry for the same word replaces an earlier one.
    if (!UserKeys.empty() && UserKeys.back() == key) {
      UserForms.back() = lines[line];
      continue;
    }
    UserKeys.push_back(std::move(key));
    UserForms.push_back(lines[line]);
  }
}

void TLangHyphData::ReadUserHyphenations(TSettingsStorage& store) {
  // The caller's base path is put back after the read, so the store is handed back pointing where
  // it did.
  const AnsiString saved = store.BasePath;
  AnsiString text;
  store.ReadLongString("Hyphenation\\" + std::to_string(LangId), AnsiString(), text);
  store.BasePath = saved;
  AnsiString lines;
  BarsToLineBreaks(text, lines);
  std::vector<AnsiString> list;
  for (std::string_view line : SplitLines(lines)) list.emplace_back(line);
  SetUserHyphenations(list);
}

void TLangHyphData::SaveUserHyphenations(TSettingsStorage& store) const {
  AnsiString text;
  // Only the forms are written, in the order of their keys; reading them back derives the keys
  // again.
  for (const AnsiString& form : UserForms) {
    text += form;
    text += "\r\n";
  }
  AnsiString bars;
  LineBreaksToBars(text, bars);
  const AnsiString saved = store.BasePath;
  store.BasePath = saved + "Hyphenation\\";
  store.WriteLongString(std::to_string(LangId), bars);
  store.BasePath = saved;
}

void TLangHyphData::Hyphenate(std::string_view word, std::vector<int>& positions) const {
  const AnsiString w = HyphLowerCase(word);
  const auto cached = cache_.find(w);
  if (cached != cache_.end()) {
    positions = cached->second;
    return;
  }
  Compute(w, positions);
  // The cache is simply emptied when full, which bounds its size; an entry lost that way is
  // computed again on demand.
  if (cache_.size() >= 50000) cache_.clear();
  cache_.emplace(w, positions);
}

void TLangHyphData::Compute(const AnsiString& w, std::vector<int>& positions) const {
  positions.clear();
  const auto user = std::lower_bound(UserKeys.begin(), UserKeys.end(), w);
  // The user's form decides alone: one without hyphens gives no positions and so forbids breaking
  // the word. It works even where the language has no data.
  if (user != UserKeys.end() && *user == w) {
    HyphensToPositions(UserForms[static_cast<std::size_t>(user - UserKeys.begin())], positions);
    return;
  }
  if (!HasData) return;
  const auto found = std::lower_bound(HyphWords.begin(), HyphWords.end(), w,
                                      [](const auto& entry, const AnsiString& key) { return entry.first < key; });
  if (found != HyphWords.end() && found->first == w) {
    // Bit p stands for a hyphen after p letters, so 8 (bit 3) on "winter" gives "win-ter". Bit 0
    // is not used, and a word's last letter is never followed by a break.
    for (int p = 1; p < 32 && static_cast<std::size_t>(p) < w.size(); ++p)
      if ((found->second >> p) & 1u) positions.push_back(p);
    return;
  }
  HyphensToPositions(PatternHyphenate(w, Patterns, LangId), positions);
}

// ---------------------------------------------------------------------------------------------
// The manager

THyphManager::THyphManager(const AnsiString& path, bool reportMissing, bool userLists)
    : path_(path), userLists_(userLists) {
  // Without a path the manager still works, but only with the user's own hyphenations.
  if (path.empty()) return;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (reportMissing)
      QueueMessageBox("The Quorvell hyphenation module is not installed. Please use the setup of Quorvell to "
                      "install the hyphenation module.",
                      mkInformation, mbsOK, MsgHyphenationMissing);
    return;
  }
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    QueueMessageBox("Cannot open file \"" + path + "\".", mkError, mbsOK);
    return;
  }
  fileSize_ = static_cast<std::uint64_t>(st.st_size);
  unsigned char head[4];
  unsigned char tail[4];
  // Eight bytes are the least that hold the magic and the directory's size; the upper limit fits
  // the 32-bit offsets of the entries.
  bool good = fileSize_ >= 8 && fileSize_ <= 0xFFFFFFFFu && ::pread(fd_, head, 4, 0) == 4 &&
              Le32(head) == HyphenationMagic &&
              ::pread(fd_, tail, 4, static_cast<off_t>(fileSize_ - 4)) == 4;
  if (good) {
    const std::uint32_t dirSize = Le32(tail);
    // The directory lies between the magic and its size field, and holds whole entries.
    good = dirSize <= fileSize_ - 8 && dirSize % 12 == 0;
    if (good) {
      std::vector<unsigned char> dir(dirSize);
      // In a file of 1000 bytes with a directory of 24, the directory runs from 972 to 996 and
      // holds two entries of language, offset and size.
      const std::uint64_t dirStart = fileSize_ - 4 - dirSize;
      good = dirSize == 0 || ::pread(fd_, dir.data(), dirSize, static_cast<off_t>(dirStart)) ==
                                 static_cast<ssize_t>(dirSize);
      for (std::size_t i = 0; good && i + 12 <= dir.size(); i += 12) {
        // An entry pointing outside the blocks keeps its language but loses its size, so
        // GetLangData treats that language as unsupported while the others stay usable. The sum is
        // taken in 64 bits so that it cannot wrap.
        TEntry e{static_cast<std::int32_t>(Le32(&dir[i]) & 0x3FF), Le32(&dir[i + 4]), Le32(&dir[i + 8])};
        // A block lies between the magic and the directory.
        if (e.Size > 0 && (e.Offset < 4 || static_cast<std::uint64_t>(e.Offset) + e.Size > dirStart)) e.Size = 0;
        directory_.push_back(e);
      }
    }
  }
  if (!good) {
    directory_.clear();
    ReportDamaged();
    return;
  }
  valid_ = true;
}

THyphManager::~THyphManager() {
  if (fd_ >= 0) ::close(fd_);
}

void THyphManager::ReportDamaged() {
  // One message per manager, however many blocks turn out to be damaged.
  if (damageReported_) return;
  damageReported_ = true;
  QueueMessageBox("The current Quorvell hyphenation module (\"" + path_ +
                      "\") is of a wrong version, or is corrupted. Please use the setup of Quorvell to re-install "
                      "the hyphenation module.",
                  mkInformation, mbsOK);
}

bool THyphManager::ReadBlock(const TEntry& entry, std::string& out) {
  out.resize(entry.Size);
  std::size_t done = 0;
  // pread may deliver less than asked, so reading goes on until the block is full; an error or the
  // end of the file before that fails.
  while (done < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(entry.Offset + done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

TLangHyphData& THyphManager::GetLangData(std::int32_t language) {
  // Regional varieties share one set of data: 1033 and 2057 both become 9.
  const std::int32_t id = language & 0x3FF;
  for (auto& data : loaded_)
    if (data->LangId == id) return *data;
  auto data = std::make_unique<TLangHyphData>(id);
  bool listed = false;
  if (valid_) {
    for (const TEntry& e : directory_) {
      if (e.LangId != id) continue;
      listed = e.Size > 0;
      if (listed) {
        std::string block;
        // A block that fails leaves the language without data, but it is still stored below, so
        // loading is not tried again for each word.
        if (!ReadBlock(e, block) || !data->LoadCompressed(block)) ReportDamaged();
      }
      break;
    }
  }
  if (!userLists_) {
  } else if (OptionsHolderCreated()) {
    data->ReadUserHyphenations(OptionsHolder().GetStorage());
  } else {
    TRegistryEx store;
    store.BasePath = SettingsBasePath;
    data->ReadUserHyphenations(store);
  }
  // The language's data is kept from here on, so this message comes once per language, and not at
  // all when no module could be opened.
  if (!listed && valid_ && !MessageBoxesSuppressed) {
    AnsiString name;
    GetLangManager().GetLanguageName(id, name);
    QueueMessageBox("Sorry but the Quorvell hyphenation module currently does not support the \"" + name +
                        "\" language.",
                    mkInformation, mbsOK, MsgHyphenationLanguage);
  }
  // The vector holds pointers, so references returned earlier stay valid when it grows.
  loaded_.push_back(std::move(data));
  return *loaded_.back();
}

void THyphManager::SaveUserHyphenations(TSettingsStorage& store, bool all) {
  for (auto& data : loaded_) {
    // Covers only languages loaded so far; the stored lists of others are not touched, even with
    // all set.
    if (!all && !data->UserChanged) continue;
    data->SaveUserHyphenations(store);
    data->UserChanged = false;
  }
}

bool THyphManager::HasHyphenationData(std::int32_t language) {
  const TLangHyphData& data = GetLangData(language);
  return data.HasData || !data.UserKeys.empty();
}

void THyphManager::Hyphenate(std::int32_t language, const AnsiString& word, std::vector<int>& points) {
  GetLangData(language).Hyphenate(word, points);
}

namespace {
std::unique_ptr<THyphManager>& ManagerInstance() {
  static std::unique_ptr<THyphManager> manager;
  return manager;
}
}  // namespace

THyphManager& GetHyphManager() {
  auto& m = ManagerInstance();
  if (!m) {
    AnsiString path;
    // With the shutdown switch set, or the program's folder unknown, the path stays empty and no
    // module is opened.
    if (!IsCommandLineSwitchSet(swShutDown) && !ProgramLocation().Folder.empty())
      path = ProgramLocation().Folder + HyphenationFileName;
    m = std::make_unique<THyphManager>(path);
  }
  return *m;
}

// Ends the life of all language data handed out; a later GetHyphManager starts with a new manager.
void FreeHyphManager() { ManagerInstance().reset(); }

namespace {
// Asks for the manager at every call instead of keeping it, so the service stays usable after
// FreeHyphManager and opens the module only when first needed.
class TLazyHyphenationServices : public IHyphenationServices {
 public:
  bool HasHyphenationData(std::int32_t language) override { return GetHyphManager().HasHyphenationData(language); }
  void Hyphenate(std::int32_t language, const AnsiString& word, std::vector<int>& points) override {
    GetHyphManager().Hyphenate(language, word, points);
  }
};
}  // namespace

IHyphenationServices& HyphenationToolServices() {
  static TLazyHyphenationServices services;
  return services;
}
