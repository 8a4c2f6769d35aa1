// lexconv: writes the spellchecker's packed lexicons and word resources from UTF-8 word lists.
//
//   lexconv lexicon LOCALE OUT.zlx WORDS...         one packed lexicon from the words of the lists
//   lexconv tails LOCALE OUT.zlx MISSPELLINGS WORDS...
//                                                   known misspellings ("wrong->right, right2")
//                                                   with their corrections as tails, leaving out
//                                                   every misspelling that is a word of WORDS
//   lexconv priority LOCALE OUT.txt WORDS           a word list resource in the front-coded
//                                                   column form (CR between lines)
//   lexconv completion LOCALE OUT.cache MISSPELLINGS WORDS...
//                                                   a completion cache (vocabulary, no phrases):
//                                                   the lists go from the most common words to
//                                                   the rarer ones, and a word's count falls
//                                                   with the first list that holds it; each
//                                                   known misspelling of a word adds one (the
//                                                   words people write most are misspelt in
//                                                   the most ways)
//
// Words are converted to the ANSI code page of LOCALE (a Windows locale id); words that do not
// convert, that hold control characters or the end byte, or that are longer than 255 bytes are
// dropped and counted. Entries are sorted with the lexicon order of the program itself
// (language/Collation.h), so a lexicon built on the machine that runs the program is in the
// order its lookups expect.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FrontCoding.h"
#include "language/Collation.h"
#include "language/LexiconFormat.h"
#include "platform/CodePage.h"

namespace {

struct TEntry {
  std::string Word;
  std::vector<std::string> Tail;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    pos = end + 1;
  }
  return out;
}

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// The word in the code page; false when it cannot be written there.
bool Convert(int codePage, const std::string& utf8, std::string& out) {
  WideString wide;
  if (!platform::MultiByteToWide(platform::CP_UTF8, utf8, wide)) return false;
  if (wide.find(u'\uFFFD') != WideString::npos) return false;
  bool usedDefault = false;
  if (!platform::WideToMultiByte(codePage, wide, out, &usedDefault) || usedDefault) return false;
  if (out.empty() || out.size() > 255) return false;
  for (unsigned char c : out)
    if (c < 32 || c == lexformat::EntryEnd) return false;
  return true;
}

void SortEntries(std::vector<TEntry>& entries, const TLexiconCollation& coll) {
  std::sort(entries.begin(), entries.end(), [&](const TEntry& a, const TEntry& b) {
    const int c = coll.Compare(a.Word, b.Word);
    return c != 0 ? c < 0 : a.Word < b.Word;
  });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const TEntry& a, const TEntry& b) { return a.Word == b.Word; }),
                entries.end());
}

std::size_t CommonPrefix(const std::string& a, const std::string& b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// The front-coded body and the store size.
std::string EncodeBody(const std::vector<std::string>& texts, const TLexiconCollation& coll,
                       std::uint32_t& storeSize) {
  std::string body;
  storeSize = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string& e = texts[i];
    storeSize += static_cast<std::uint32_t>(e.size() + 1);
    if (i == 0) {
      body += e;
      body += static_cast<char>(lexformat::EntryEnd);
      continue;
    }
    const std::string& prev = texts[i - 1];
    std::size_t p = std::min<std::size_t>({CommonPrefix(prev, e), lexformat::MaxPrefixByte, e.size() - 1});
    std::string suffix = e.substr(p);
    // The entry with its first character in the other case may share more with the one
    // before ("Polish" after "polish"); a final zero byte switches it back.
    const auto c0 = static_cast<unsigned char>(e[0]);
    const unsigned char other = coll.IsUpper(c0) ? coll.Lower(c0) : coll.Upper(c0);
    if (other != c0) {
      std::string switched = e;
      switched[0] = static_cast<char>(other);
      const unsigned char back = coll.Upper(other) != other ? coll.Upper(other) : coll.Lower(other);
      const std::size_t p2 = std::min<std::size_t>(CommonPrefix(prev, switched), lexformat::MaxPrefixByte);
      if (back == c0 && p2 > p + 1) {
        p = p2;
        suffix = switched.substr(p2) + '\0';
      }
    }
    if (p > 0 || static_cast<unsigned char>(suffix[0]) <= lexformat::MaxPrefixByte) body += static_cast<char>(p);
    body += suffix;
    body += static_cast<char>(lexformat::EntryEnd);
  }
  return body;
}

void WritePacked(const std::string& path, std::int32_t locale, const std::vector<TEntry>& entries,
                 bool tails, const TLexiconCollation& coll) {
  std::vector<std::string> texts;
  texts.reserve(entries.size());
  for (const TEntry& e : entries) {
    std::string t = e.Word;
    for (const std::string& c : e.Tail) t += lexformat::TailSeparator + c;
    texts.push_back(std::move(t));
  }
  lexformat::THeader h;
  h.Magic = lexformat::Magic;
  h.WordCount = static_cast<std::uint32_t>(texts.size());
  const std::string body = EncodeBody(texts, coll, h.WordStoreSize);
  h.PackedSize = static_cast<std::uint32_t>(body.size());
  h.Locale = locale;
  h.HasTails = tails ? 1 : 0;
  uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(body.data()), static_cast<uLong>(body.size()), 9) != Z_OK)
    throw std::runtime_error("compression failed");
  packed.resize(packedSize);
  unsigned char header[lexformat::HeaderSize];
  lexformat::WriteHeader(h, header);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(header), lexformat::HeaderSize);
  out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
  if (!out) throw std::runtime_error(path + ": cannot be written");
}

std::vector<TEntry> ReadWords(const std::vector<std::string>& files, int codePage, std::size_t& dropped) {
  std::vector<TEntry> entries;
  for (const std::string& f : files)
    for (const std::string& line : Lines(ReadAll(f))) {
      const std::string w = Trim(line);
      if (w.empty() || w[0] == '#') continue;
      TEntry e;
      if (Convert(codePage, w, e.Word))
        entries.push_back(std::move(e));
      else
        ++dropped;
    }
  return entries;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() < 4) {
    std::fprintf(stderr,
                 "usage: lexconv lexicon LOCALE OUT.zlx WORDS...\n"
                 "       lexconv tails LOCALE OUT.zlx MISSPELLINGS WORDS...\n"
                 "       lexconv priority LOCALE OUT.txt WORDS...\n"
                 "       lexconv completion LOCALE OUT.cache MISSPELLINGS WORDS...\n");
    return 2;
  }
  const std::string& mode = args[0];
  const auto locale = static_cast<std::int32_t>(std::stol(args[1], nullptr, 0));
  const std::string& out = args[2];
  const TLexiconCollation coll(locale);
  std::size_t dropped = 0;
  if (mode == "lexicon") {
    std::vector<TEntry> entries = ReadWords({args.begin() + 3, args.end()}, coll.CodePage(), dropped);
    SortEntries(entries, coll);
    if (entries.empty()) throw std::runtime_error("no words");
    WritePacked(out, locale, entries, false, coll);
    std::printf("lexconv: %s: %zu words, %zu dropped\n", out.c_str(), entries.size(), dropped);
    return 0;
  }
  if (mode == "tails" && args.size() >= 5) {
    std::vector<TEntry> words = ReadWords({args.begin() + 4, args.end()}, coll.CodePage(), dropped);
    SortEntries(words, coll);
    std::vector<TEntry> entries;
    std::size_t known = 0;
    for (const std::string& line : Lines(ReadAll(args[3]))) {
      const std::size_t arrow = line.find("->");
      if (arrow == std::string::npos) continue;
      TEntry e;
      if (!Convert(coll.CodePage(), Trim(line.substr(0, arrow)), e.Word)) {
        ++dropped;
        continue;
      }
      std::stringstream fixes(line.substr(arrow + 2));
      std::string fix;
      while (std::getline(fixes, fix, ',')) {
        std::string converted;
        if (Convert(coll.CodePage(), Trim(fix), converted) &&
            std::find(e.Tail.begin(), e.Tail.end(), converted) == e.Tail.end())
          e.Tail.push_back(converted);
      }
      // A misspelling that is a word of the main list would reject a correct word.
      const auto it = std::lower_bound(words.begin(), words.end(), e.Word, [&](const TEntry& a, const std::string& b) {
        return coll.Compare(a.Word, b) < 0;
      });
      if (it != words.end() && coll.Equal(it->Word, e.Word)) {
        ++known;
        continue;
      }
      entries.push_back(std::move(e));
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const TEntry& a, const TEntry& b) {
      const int c = coll.Compare(a.Word, b.Word);
      return c != 0 ? c < 0 : a.Word < b.Word;
    });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const TEntry& a, const TEntry& b) { return a.Word == b.Word; }),
                  entries.end());
    if (entries.empty()) throw std::runtime_error("no misspellings");
    WritePacked(out, locale, entries, true, coll);
    std::printf("lexconv: %s: %zu misspellings, %zu left out as words, %zu dropped\n", out.c_str(), entries.size(),
                known, dropped);
    return 0;
  }
  if (mode == "completion" && args.size() >= 5) {
    // The corrections of the misspellings, counted by word.
    std::map<std::string, std::int32_t> corrections;
    for (const std::string& line : Lines(ReadAll(args[3]))) {
      const std::size_t arrow = line.find("->");
      if (arrow == std::string::npos) continue;
      std::size_t from = arrow + 2;
      while (from < line.size()) {
        std::size_t end = line.find(',', from);
        if (end == std::string::npos) end = line.size();
        std::string word = line.substr(from, end - from);
        while (!word.empty() && word.front() == ' ') word.erase(0, 1);
        while (!word.empty() && word.back() == ' ') word.pop_back();
        if (!word.empty()) ++corrections[word];
        from = end + 1;
      }
    }
    // Counts by list: 10, 2, then 1.
    std::map<std::string, std::int32_t> counts;
    for (std::size_t list = 4; list < args.size(); ++list) {
      const std::int32_t count = list == 4 ? 10 : list == 5 ? 2 : 1;
      for (const TEntry& e : ReadWords({args[list]}, coll.CodePage(), dropped)) {
        // Possessives are left to the typing; they would crowd out the words themselves.
        if (e.Word.size() >= 2 && e.Word.compare(e.Word.size() - 2, 2, "'s") == 0) continue;
        const auto known = corrections.find(e.Word);
        counts.emplace(e.Word, count + (known != corrections.end() ? std::min(known->second, 100) : 0));
      }
    }
    std::vector<std::pair<std::string, std::int32_t>> words(counts.begin(), counts.end());
    // The program's order of completion lists: letters folded (code page 1252), bytes on a tie.
    const auto fold = [](unsigned char c) -> unsigned char {
      if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<unsigned char>(c + 32);
      if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
      if (c == 0x9F) return 0xFF;
      return c;
    };
    std::sort(words.begin(), words.end(), [&](const auto& a, const auto& b) {
      const std::string& x = a.first;
      const std::string& y = b.first;
      for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        const unsigned char fx = fold(static_cast<unsigned char>(x[i])), fy = fold(static_cast<unsigned char>(y[i]));
        if (fx != fy) return fx < fy;
      }
      if (x.size() != y.size()) return x.size() < y.size();
      return x < y;
    });
    std::string body;
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (i > 0) body += "\r\n";
      body += words[i].first;
    }
    body += '\0';
    const std::size_t textSize = body.size();
    auto put = [](std::string& s, std::uint32_t v) {
      for (int b = 0; b < 4; ++b) s += static_cast<char>((v >> (8 * b)) & 0xFF);
    };
    for (const auto& w : words) put(body, static_cast<std::uint32_t>(w.second));
    body += '\0';  // the empty phrase list
    std::string file;
    put(file, 0xBFE54B04u);
    put(file, static_cast<std::uint32_t>(textSize));
    put(file, static_cast<std::uint32_t>(4 * words.size()));
    put(file, 1);
    put(file, 0);
    uLongf packed = compressBound(static_cast<uLong>(body.size()));
    std::string z(packed, '\0');
    if (compress2(reinterpret_cast<Bytef*>(z.data()), &packed, reinterpret_cast<const Bytef*>(body.data()),
                  static_cast<uLong>(body.size()), 9) != Z_OK)
      throw std::runtime_error("cannot compress");
    file.append(z.data(), packed);
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o << file;
    if (!o) throw std::runtime_error(out + ": cannot be written");
    std::printf("lexconv: %s: %zu words, %zu dropped\n", out.c_str(), words.size(), dropped);
    return 0;
  }
  if (mode == "priority") {
    std::vector<TEntry> entries = ReadWords({args.begin() + 3, args.end()}, coll.CodePage(), dropped);
    SortEntries(entries, coll);
    std::string text, prev;
    for (const TEntry& e : entries) {
      if (!text.empty()) text += '\r';
      text += FrontEncode(e.Word, prev);
      prev = e.Word;
    }
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o << text;
    if (!o) throw std::runtime_error(out + ": cannot be written");
    std::printf("lexconv: %s: %zu words, %zu dropped\n", out.c_str(), entries.size(), dropped);
    return 0;
  }
  std::fprintf(stderr, "lexconv: unknown mode %s\n", mode.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lexconv: %s\n", e.what());
    return 1;
  }
}
