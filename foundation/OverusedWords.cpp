/*
 * Maps words to groups of related words and stores the user's own groups and word lists. A group
 * is a line of comma-separated words; an index entry pairs a word with the number of its line, so
 * an index is valid only with the lines it was built from. Built-in groups come from text
 * resources, the inflected ones through a compressed cache, and user groups from a settings block
 * with one entry a language. Searches are binary: an index must be filled, then sorted, then
 * searched with the same TWordFold.
 */
#include "foundation/OverusedWords.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "foundation/DataFolders.h"
#include "foundation/FrontCoding.h"
#include "foundation/ZStream.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace {

// Writes the low byte first whatever the byte order of the machine; TReader::I32 reads the same
// order back.
void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// A cursor over a block that answers false once anything would be read past its end.
class TReader {
 public:
  TReader(const std::uint8_t* data, std::size_t size) : p_(data), left_(size) {}
  // A read that fails leaves both the cursor and the output as they were, so a caller can chain
  // reads with || and stop at the first false.
  bool I32(std::int32_t& v) {
    if (left_ < 4) return false;
    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p_[0]) | (static_cast<std::uint32_t>(p_[1]) << 8) |
                                  (static_cast<std::uint32_t>(p_[2]) << 16) | (static_cast<std::uint32_t>(p_[3]) << 24));
    Skip(4);
    return true;
  }
  bool U16(std::uint32_t& v) {
    if (left_ < 2) return false;
    v = static_cast<std::uint32_t>(p_[0]) | (static_cast<std::uint32_t>(p_[1]) << 8);
    Skip(2);
    return true;
  }
  bool U8(std::uint32_t& v) {
    if (left_ < 1) return false;
    v = p_[0];
    Skip(1);
    return true;
  }
  bool Text(std::size_t n, AnsiString& s) {
    if (left_ < n) return false;
    s.assign(reinterpret_cast<const char*>(p_), n);
    Skip(n);
    return true;
  }
  std::size_t Left() const { return left_; }

 private:
  void Skip(std::size_t n) {
    p_ += n;
    left_ -= n;
  }
  const std::uint8_t* p_;
  std::size_t left_;
};

// Empty pieces are left out, so ",go,,went" gives "go" and "went". Spaces are kept as part of a
// word.
std::vector<AnsiString> SplitCommas(const AnsiString& line) {
  std::vector<AnsiString> words;
  std::size_t pos = 0;
  while (true) {
    const std::size_t comma = line.find(',', pos);
    AnsiString w = line.substr(pos, comma == AnsiString::npos ? AnsiString::npos : comma - pos);
    if (!w.empty()) words.push_back(std::move(w));
    if (comma == AnsiString::npos) break;
    pos = comma + 1;
  }
  return words;
}

// A word that stands in several lines gets an entry for each of them, which is how GroupsOf can
// return more than one group.
void IndexLine(TWordIndex& index, const AnsiString& line, std::int32_t group) {
  for (AnsiString& w : SplitCommas(line)) index.Add(w, group);
}

// An empty result means there is no folder for the cache, and LoadWordGroupIndex then works
// without one. Nothing is put between folder and name.
AnsiString CacheFileName(const AnsiString& cacheName) {
  const AnsiString folder = GetDataFolder(dfkCommon);
  return folder.empty() ? AnsiString() : folder + cacheName;
}

// The order is by plain bytes, not by TWordFold. It matters for the ignored pairs, because
// HasUserData compares their joined text with the default text.
std::vector<AnsiString> SortedLines(const AnsiString& text) {
  std::vector<AnsiString> lines = SplitTextLines(text);
  std::erase(lines, AnsiString());
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Folding and indexes

TWordFold::TWordFold(std::int32_t languageId) {
  // The ASCII letters are folded first, so they work even when the language has no usable
  // single-byte code page and the constructor returns early.
  for (int b = 0; b < 256; ++b) Fold_[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b >= 'A' && b <= 'Z' ? b + 32 : b);
  // Keeps the primary language and sets the default sublanguage: 0x0809 becomes 0x0009 and then
  // 0x0409.
  const auto lang = static_cast<platform::LangId>((languageId & 0x3FF) | 0x400);
  const int cp = platform::LanguageAnsiCodePage(lang);
  if (cp == 0 || platform::IsMultiByteCodePage(cp) || !platform::IsCodePageSupported(cp)) return;
  for (int b = 128; b < 256; ++b) {
    const char c = static_cast<char>(b);
    WideString wide;
    AnsiString back;
    if (!platform::MultiByteToWide(cp, std::string_view(&c, 1), wide)) continue;
    bool lost = false;
    // A byte is folded only when its lower-case form is again a single byte of the code page;
    // otherwise it keeps standing for itself, so the table never holds a lossy replacement.
    if (platform::WideToMultiByte(cp, platform::LowerCaseWide(wide, lang), back, &lost) && !lost && back.size() == 1)
      Fold_[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(back[0]);
  }
}

// Compares folded byte values, with a shorter word before a longer one that starts with it. The
// order is not alphabetical for accented letters, but it only has to be the same for sorting and
// searching.
int TWordFold::Compare(std::string_view a, std::string_view b) const {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t x = Fold_[static_cast<std::uint8_t>(a[i])], y = Fold_[static_cast<std::uint8_t>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The sort is stable so that equal words stay in the order they were added. Find then lands on the
// earliest line holding the word, and GroupsOf lists groups in line order.
void TWordIndex::Sort(const TWordFold& fold) {
  std::stable_sort(Items.begin(), Items.end(),
                   [&](const TWordIndexEntry& a, const TWordIndexEntry& b) { return fold.Compare(a.Word, b.Word) < 0; });
}

bool TWordIndex::IsSorted(const TWordFold& fold) const {
  // Equal neighbours are allowed, since a word may belong to several groups.
  for (std::size_t i = 1; i < Items.size(); ++i)
    if (fold.Compare(Items[i - 1].Word, Items[i].Word) > 0) return false;
  return true;
}

std::int32_t TWordIndex::Find(std::string_view word, const TWordFold& fold) const {
  // lower_bound gives the first of several equal entries, which GroupsOf relies on to walk forward
  // over all of them. On an unsorted index the search can miss words that are there.
  auto it = std::lower_bound(Items.begin(), Items.end(), word,
                             [&](const TWordIndexEntry& e, std::string_view w) { return fold.Compare(e.Word, w) < 0; });
  if (it == Items.end() || !fold.Equal(it->Word, word)) return -1;
  return static_cast<std::int32_t>(it - Items.begin());
}

std::vector<std::int32_t> TWordIndex::GroupsOf(std::string_view word, const TWordFold& fold) const {
  std::vector<std::int32_t> groups;
  for (std::int32_t i = Find(word, fold); i >= 0 && i < static_cast<std::int32_t>(Items.size()) &&
                                          fold.Equal(Items[static_cast<std::size_t>(i)].Word, word);
       ++i)
    groups.push_back(Items[static_cast<std::size_t>(i)].Group);
  return groups;
}

// ---------------------------------------------------------------------------------------------
// The cache

std::int32_t ProgramFileDateStamp() {
  struct stat st {};
  // 0 stands for an unknown date. It is still used as a stamp, so a cache written with 0 matches
  // as long as the date stays unknown.
  if (ProgramLocation().Path.empty() || ::stat(ProgramLocation().Path.c_str(), &st) != 0) return 0;
  std::tm t{};
  const std::time_t when = st.st_mtime;
  if (!::localtime_r(&when, &t)) return 0;
  // The year has seven bits, so it is held to 1980..2107. Seconds are halved to fit five bits: 6
  // May 2024, 10:20:30 gives 0x58A6528F. From 2044 on the result is negative, which does no harm
  // because stamps are only compared for equality.
  const int year = std::clamp(t.tm_year + 1900 - 1980, 0, 127);
  const std::uint32_t stamp = (static_cast<std::uint32_t>(year) << 25) | (static_cast<std::uint32_t>(t.tm_mon + 1) << 21) |
                              (static_cast<std::uint32_t>(t.tm_mday) << 16) | (static_cast<std::uint32_t>(t.tm_hour) << 11) |
                              (static_cast<std::uint32_t>(t.tm_min) << 5) | static_cast<std::uint32_t>(t.tm_sec / 2);
  return static_cast<std::int32_t>(stamp);
}

// Layout: stamp, group count, each group with a 2-byte length, entry count, then each word with a
// 1-byte length and its group number. The one group "go,went" with its two entries takes 37 bytes.
// A group or word too long for its length field gives an empty result, and the caller then writes
// no cache. The index must already be sorted, as DecodeWordGroupCache rejects any other order.
std::vector<std::uint8_t> EncodeWordGroupCache(std::int32_t stamp, const std::vector<AnsiString>& groups,
                                               const TWordIndex& index) {
  std::vector<std::uint8_t> out;
  PutI32(out, stamp);
  PutI32(out, static_cast<std::int32_t>(groups.size()));
  for (const AnsiString& g : groups) {
    if (g.size() > 0xFFFF) return {};
    out.push_back(static_cast<std::uint8_t>(g.size()));
    out.push_back(static_cast<std::uint8_t>(g.size() >> 8));
    out.insert(out.end(), g.begin(), g.end());
  }
  PutI32(out, static_cast<std::int32_t>(index.Items.size()));
  for (const TWordIndexEntry& e : index.Items) {
    if (e.Word.size() > 0xFF) return {};
    out.push_back(static_cast<std::uint8_t>(e.Word.size()));
    out.insert(out.end(), e.Word.begin(), e.Word.end());
    PutI32(out, e.Group);
  }
  return out;
}

bool DecodeWordGroupCache(const std::uint8_t* data, std::size_t size, std::int32_t stamp,
                          std::vector<AnsiString>& groups, TWordIndex& index, const TWordFold& fold) {
  groups.clear();
  index.Clear();
  TReader r(data, size);
  std::int32_t storedStamp = 0, count = 0;
  // Clearing both outputs matters to LoadWordGroupIndex, which rebuilds from the resource when the
  // index is empty; half-read entries would pass for a loaded index.
  auto fail = [&] {
    groups.clear();
    index.Clear();
    return false;
  };
  if (size <= 4 || !r.I32(storedStamp) || storedStamp != stamp) return fail();
  // Every group takes at least 2 bytes and every entry 5: a count beyond that is damage.
  if (!r.I32(count) || count < 0 || static_cast<std::size_t>(count) > r.Left() / 2) return fail();
  groups.resize(static_cast<std::size_t>(count));
  for (AnsiString& g : groups) {
    std::uint32_t len = 0;
    if (!r.U16(len) || !r.Text(len, g)) return fail();
  }
  if (!r.I32(count) || count < 0 || static_cast<std::size_t>(count) > r.Left() / 5) return fail();
  index.Items.resize(static_cast<std::size_t>(count));
  for (TWordIndexEntry& e : index.Items) {
    std::uint32_t len = 0;
    if (!r.U8(len) || !r.Text(len, e.Word) || !r.I32(e.Group)) return fail();
    // Group numbers are checked here because they are used as positions in groups.
    if (e.Group < 0 || static_cast<std::size_t>(e.Group) >= groups.size()) return fail();
  }
  // Bytes left over mean a damaged block. The order is checked again with the current fold, since
  // the binary searches depend on it.
  if (r.Left() != 0 || !index.IsSorted(fold)) return fail();
  return true;
}

std::vector<AnsiString> LoadWordGroupIndex(TWordIndex& index, const AnsiString& resourceName,
                                           const AnsiString& cacheName, const TWordFold& fold, int cacheLevel) {
  std::vector<AnsiString> groups;
  index.Clear();
  bool cached = false;
  std::int32_t stamp = 0;
  // Without a cache name, as for the homophones, both the reading and the writing of a cache are
  // skipped.
  const AnsiString cacheFile = cacheName.empty() ? AnsiString() : CacheFileName(cacheName);
  if (!cacheFile.empty()) {
    stamp = ProgramFileDateStamp();
    std::string bytes;
    if (platform::ReadWholeFile(cacheFile, MaxWordGroupCache, bytes) == 0 && !bytes.empty()) {
      std::vector<std::uint8_t> raw;
      try {
        DecompressBuffer(bytes.data(), bytes.size(), raw, 0, MaxWordGroupCache);
        cached = DecodeWordGroupCache(raw.data(), raw.size(), stamp, groups, index, fold);
      } catch (const EZlibError&) {
        cached = false;
      }
    }
  }
  // The test is on the entries and not on cached, so a cache that decodes to no words is also
  // replaced from the resource.
  if (index.Items.empty()) {
    groups = LoadTextResourceLines(resourceName);
    // The lines must be expanded before they are split, because a front-coded line holds only what
    // differs from the line before it. The position after expansion becomes the group number.
    ExpandFrontCodedItems(groups);
    for (std::size_t i = 0; i < groups.size(); ++i) IndexLine(index, groups[i], static_cast<std::int32_t>(i));
    index.Sort(fold);
    cached = false;
  }
  if (!cacheFile.empty() && !index.Items.empty() && !cached) {
    // The stamp is the one read before loading, so a cache with another stamp is replaced here and
    // the next start can use the new one.
    const std::vector<std::uint8_t> raw = EncodeWordGroupCache(stamp, groups, index);
    if (!raw.empty()) {
      try {
        std::vector<std::uint8_t> packed;
        CompressBuffer(raw.data(), raw.size(), packed, cacheLevel);
        platform::WriteFileAtomically(cacheFile, std::string_view(reinterpret_cast<const char*>(packed.data()), packed.size()));
      } catch (const EZlibError&) {
        // The cache only saves time.
      }
    }
  }
  return groups;
}

// ---------------------------------------------------------------------------------------------
// The language data

TOverusedWords_LangData::TOverusedWords_LangData(std::int32_t languageId)
    : LanguageId(languageId & 0x3FF), Fold(languageId & 0x3FF) {
  // LanguageId holds only the primary language, so every variant of English (0x0409, 0x0809)
  // arrives here as 9.
  if (LanguageId == 9) DefaultIgnoredPairs = EnglishDefaultIgnoredPairs;
}

void TOverusedWords_LangData::LoadLanguageResources() {
  const AnsiString id = std::to_string(LanguageId);
  InflectedGroups = LoadWordGroupIndex(InflectedIndex, "INFLECTEDFORMS_" + id, "infl" + id + ".tmp", Fold);
  // The returned lines are dropped: for homophones only the index is kept, which is enough to tell
  // whether two words share a group.
  LoadWordGroupIndex(HomophoneIndex, "HOMOPHONES_" + id, AnsiString(), Fold);
  BuildUserIndexes();
}

void TOverusedWords_LangData::BuildUserIndexes() {
  UserInflectedIndex.Clear();
  // A line sharing a word with an earlier group joins it (at the group of the first shared
  // word found) and leaves its place; the walk goes on with the line that moved there.
  std::vector<std::pair<AnsiString, std::int32_t>> owners;  // sorted by fold
  auto ownerOf = [&](const AnsiString& w) -> std::int32_t {
    auto it = std::lower_bound(owners.begin(), owners.end(), w,
                               [&](const auto& e, const AnsiString& x) { return Fold.Compare(e.first, x) < 0; });
    return it != owners.end() && Fold.Equal(it->first, w) ? it->second : -1;
  };
  // Inserts in front of equal words, so after a merge ownerOf finds the newest owner of a word.
  auto own = [&](const AnsiString& w, std::int32_t group) {
    auto it = std::lower_bound(owners.begin(), owners.end(), w,
                               [&](const auto& e, const AnsiString& x) { return Fold.Compare(e.first, x) < 0; });
    owners.insert(it, {w, group});
  };
  std::size_t i = 0;
  while (i < UserInflectedGroups.size()) {
    const std::vector<AnsiString> words = SplitCommas(UserInflectedGroups[i]);
    std::int32_t target = -1;
    for (const AnsiString& w : words)
      if ((target = ownerOf(w)) >= 0) break;
    if (target >= 0 && static_cast<std::size_t>(target) < i) {
      // The user's list itself is changed, so the merged line is also what gets stored. With
      // "go,went", "run,ran", "went,gone" the third line joins the first as "go,went,went,gone";
      // the shared word stands in it twice.
      UserInflectedGroups[static_cast<std::size_t>(target)] += "," + UserInflectedGroups[i];
      // Only lines after i move up, and they have no group number yet, so the numbers already in
      // owners stay right.
      UserInflectedGroups.erase(UserInflectedGroups.begin() + static_cast<std::ptrdiff_t>(i));
      for (const AnsiString& w : words) own(w, target);
      continue;
    }
    for (const AnsiString& w : words) own(w, static_cast<std::int32_t>(i));
    ++i;
  }
  for (const auto& [w, g] : owners) UserInflectedIndex.Add(w, g);
  UserInflectedIndex.Sort(Fold);
  // Homophone lines are not merged: a word may sit in several of them and then has an entry for
  // each.
  UserHomophoneIndex.Clear();
  for (std::size_t j = 0; j < UserHomophoneGroups.size(); ++j)
    IndexLine(UserHomophoneIndex, UserHomophoneGroups[j], static_cast<std::int32_t>(j));
  UserHomophoneIndex.Sort(Fold);
}

bool TOverusedWords_LangData::SameWord(const AnsiString& a, const AnsiString& b) const {
  const auto lang = static_cast<platform::LangId>(LanguageId | 0x400);
  WideString wa, wb;
  // Unlike Fold.Equal this compares wide text by the rules of the language. Code page 1252 stands
  // in when the language has none, and the byte fold decides when either word cannot be converted.
  const int cp = platform::LanguageAnsiCodePage(lang);
  if (!platform::MultiByteToWide(cp != 0 ? cp : 1252, a, wa) || !platform::MultiByteToWide(cp != 0 ? cp : 1252, b, wb))
    return Fold.Equal(a, b);
  return platform::CompareWide(wa, wb, true, lang) == 0;
}

bool TOverusedWords_LangData::WordsShareGroup(const AnsiString& word1, const AnsiString& word2,
                                              const TWordIndex& index) const {
  // Checks all groups of both words, not just the first: with "a,b" and "b,c", b shares a group
  // with a and with c, but a and c share none. A word missing from the index gives false.
  const std::vector<std::int32_t> first = index.GroupsOf(word1, Fold);
  if (first.empty()) return false;
  for (std::int32_t g : index.GroupsOf(word2, Fold))
    if (std::find(first.begin(), first.end(), g) != first.end()) return true;
  return false;
}

// Adds the words of the first group that holds the word, the word itself included, and tags each
// with data. An unknown word adds nothing. groups has to be the list that index was built from.
void TOverusedWords_LangData::AddWordGroup(const AnsiString& word, std::int32_t data, const std::vector<AnsiString>& groups,
                                           const TWordIndex& index,
                                           std::vector<std::pair<AnsiString, std::int32_t>>& dest) const {
  const std::int32_t at = index.Find(word, Fold);
  if (at < 0) return;
  const std::int32_t group = index.Items[static_cast<std::size_t>(at)].Group;
  if (group < 0 || static_cast<std::size_t>(group) >= groups.size()) return;
  for (AnsiString& w : SplitCommas(groups[static_cast<std::size_t>(group)])) dest.emplace_back(std::move(w), data);
}

// Ignored pairs count only when they differ from the default text. Where that default is not
// empty, a list the user has emptied is therefore a change too and gets stored.
bool TOverusedWords_LangData::HasUserData() const {
  return !UserInflectedGroups.empty() || !UserHomophoneGroups.empty() || !UnwantedWords.empty() ||
         JoinCrLfLines(IgnoredPairs) != DefaultIgnoredPairs;
}

// The last line ends with a line break as well, so an empty list gives empty text and the result
// can be compared with DefaultIgnoredPairs directly.
AnsiString JoinCrLfLines(const std::vector<AnsiString>& lines) {
  AnsiString text;
  for (const AnsiString& l : lines) text += l + "\r\n";
  return text;
}

// ---------------------------------------------------------------------------------------------
// The settings block

TOverusedWordsList DecodeOverusedUserData(const std::uint8_t* data, std::size_t size) {
  TOverusedWordsList list;
  TReader r(data, size);
  while (r.Left() > 0) {
    std::int32_t id = 0;
    // A record is the language id and four texts, each with a 4-byte length, in the order
    // OverusedUserDataToBlock writes them: inflected groups, homophone groups, ignored pairs,
    // unwanted words.
    AnsiString texts[4];
    bool ok = r.I32(id);
    for (AnsiString& t : texts) {
      std::int32_t len = 0;
      ok = ok && r.I32(len) && len >= 0 && r.Text(static_cast<std::size_t>(len), t);
    }
    // A damaged record ends the reading, as the start of the next one cannot be found; the records
    // before it are kept.
    if (!ok) break;
    // The constructor reduces the id to the primary language, so records for 0x0409 and 0x0809
    // count as the same language and the first one wins.
    auto entry = std::make_unique<TOverusedWords_LangData>(id);
    entry->UserInflectedGroups = SplitTextLines(texts[0]);
    entry->UserHomophoneGroups = SplitTextLines(texts[1]);
    entry->IgnoredPairs = SortedLines(texts[2]);
    entry->UnwantedWords = SortedLines(texts[3]);
    // One entry a language: a repeated record is dropped.
    const bool repeated = std::any_of(list.begin(), list.end(), [&](const auto& e) { return e->LanguageId == entry->LanguageId; });
    if (!repeated) list.push_back(std::move(entry));
  }
  return list;
}

std::vector<std::uint8_t> OverusedUserDataToBlock(const TOverusedWordsList& list) {
  std::vector<std::uint8_t> raw;
  for (const auto& e : list) {
    // Leaving out unchanged entries means that a list with no user data gives an empty block,
    // which OverusedUserDataFromBlock reads back as an empty list.
    if (!e->HasUserData()) continue;
    PutI32(raw, e->LanguageId);
    for (const auto* lines : {&e->UserInflectedGroups, &e->UserHomophoneGroups, &e->IgnoredPairs, &e->UnwantedWords}) {
      const AnsiString text = JoinCrLfLines(*lines);
      PutI32(raw, static_cast<std::int32_t>(text.size()));
      raw.insert(raw.end(), text.begin(), text.end());
    }
  }
  std::vector<std::uint8_t> block;
  if (!raw.empty()) CompressBuffer(raw.data(), raw.size(), block);
  return block;
}

TOverusedWordsList OverusedUserDataFromBlock(const std::vector<std::uint8_t>& block) {
  if (block.empty()) return {};
  std::vector<std::uint8_t> raw;
  try {
    DecompressBuffer(block.data(), block.size(), raw, 0, MaxWordGroupCache);
  } catch (const EZlibError&) {
    // A block that cannot be unpacked is treated like an absent one, so loading the settings goes
    // on without user data.
    return {};
  }
  return DecodeOverusedUserData(raw.data(), raw.size());
}
