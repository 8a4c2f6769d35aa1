#include "language/WordCompletion.h"

#include <pthread.h>
#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <numeric>
#include <unordered_map>

#include "document/Document.h"
#include "document/ShellServices.h"
#include "foundation/CharClasses.h"
#include "foundation/Options.h"
#include "language/LanguageResources.h"
#include "language/Spellcheck.h"
#include "language/WordForms.h"
#include "language/WordRanges.h"
#include "platform/AtomicFile.h"
#include "platform/Resources.h"

namespace {

int Primary(std::int32_t language) { return language & 0x3FF; }

const std::array<std::uint8_t, 256>& FoldTable() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
      const AnsiString one(1, static_cast<char>(c));
      t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(LowerAnsi(one)[0]);
    }
    return t;
  }();
  return table;
}

int CompareFolded(std::string_view a, std::string_view b) {
  const auto& fold = FoldTable();
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = fold[static_cast<unsigned char>(a[i])], cb = fold[static_cast<unsigned char>(b[i])];
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CompareFolded(text.substr(0, prefix.size()), prefix) == 0;
}

void PutLE(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t GetLE(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void AppendList(std::vector<std::uint8_t>& text, std::vector<std::uint8_t>& counts, const TCountedWords& list) {
  for (std::size_t i = 0; i < list.Size(); ++i) {
    if (i > 0) {
      text.push_back('\r');
      text.push_back('\n');
    }
    text.insert(text.end(), list.Words[i].begin(), list.Words[i].end());
    PutLE(counts, static_cast<std::uint32_t>(list.Counts[i]));
  }
  text.push_back(0);
}

// One list from its text and counts; false when they do not agree.
bool ReadList(const std::uint8_t* text, std::size_t textSize, const std::uint8_t* counts, std::size_t countSize,
              TCountedWords& list) {
  list.Clear();
  if (textSize == 0 || text[textSize - 1] != 0 || countSize % 4 != 0) return false;
  const std::size_t entries = countSize / 4;
  const std::string_view all(reinterpret_cast<const char*>(text), textSize - 1);
  if (all.find('\0') != std::string_view::npos) return false;
  if (entries == 0) return all.empty();
  list.Words.reserve(entries);
  std::size_t from = 0;
  while (true) {
    const std::size_t end = all.find("\r\n", from);
    list.Words.emplace_back(all.substr(from, end == std::string_view::npos ? end : end - from));
    if (list.Words.size() > entries) return false;
    if (end == std::string_view::npos) break;
    from = end + 2;
  }
  if (list.Words.size() != entries) return false;
  list.Counts.resize(entries);
  for (std::size_t i = entries; i-- > 0;) {
    const std::int32_t c = static_cast<std::int32_t>(GetLE(counts + 4 * i));
    if (c < 0) return false;
    list.Counts[i] = c;
  }
  list.Sort();
  return true;
}

}  // namespace

int CompareCompletionText(std::string_view a, std::string_view b) {
  const int c = CompareFolded(a, b);
  return c != 0 ? c : a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// ---------------------------------------------------------------------------------------------
// TCountedWords

void TCountedWords::Clear() {
  Words.clear();
  Counts.clear();
}

std::int32_t TCountedWords::Find(std::string_view text) const {
  const auto it = std::lower_bound(Words.begin(), Words.end(), text, [](const AnsiString& e, std::string_view t) {
    return CompareCompletionText(e, t) < 0;
  });
  return it != Words.end() && *it == text ? static_cast<std::int32_t>(it - Words.begin()) : -1;
}

std::int32_t TCountedWords::CountOf(std::string_view text) const {
  const std::int32_t i = Find(text);
  return i < 0 ? 0 : Counts[static_cast<std::size_t>(i)];
}

void TCountedWords::Count(const AnsiString& text, std::int32_t firstCount) {
  const auto it = std::lower_bound(Words.begin(), Words.end(), text, [](const AnsiString& e, const AnsiString& t) {
    return CompareCompletionText(e, t) < 0;
  });
  const std::size_t at = static_cast<std::size_t>(it - Words.begin());
  if (it != Words.end() && *it == text) {
    if (Counts[at] < 0x7FFFFFFF) ++Counts[at];
    return;
  }
  Words.insert(it, text);
  Counts.insert(Counts.begin() + static_cast<std::ptrdiff_t>(at), firstCount);
}

std::pair<std::size_t, std::size_t> TCountedWords::PrefixRange(std::string_view prefix) const {
  const auto first = std::lower_bound(Words.begin(), Words.end(), prefix, [](const AnsiString& e, std::string_view p) {
    return CompareFolded(e, p) < 0;
  });
  auto last = first;
  while (last != Words.end() && StartsFolded(*last, prefix)) ++last;
  return {static_cast<std::size_t>(first - Words.begin()), static_cast<std::size_t>(last - Words.begin())};
}

void TCountedWords::Sort() {
  const auto less = [](const AnsiString& a, const AnsiString& b) { return CompareCompletionText(a, b) < 0; };
  if (std::is_sorted(Words.begin(), Words.end(), less)) return;
  std::vector<std::size_t> order(Words.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return less(Words[a], Words[b]); });
  std::vector<AnsiString> words;
  std::vector<std::int32_t> counts;
  words.reserve(order.size());
  counts.reserve(order.size());
  for (std::size_t i : order) {
    words.push_back(std::move(Words[i]));
    counts.push_back(Counts[i]);
  }
  Words = std::move(words);
  Counts = std::move(counts);
}

// ---------------------------------------------------------------------------------------------
// The file

std::vector<std::uint8_t> EncodeCompletionCache(const TCountedWords& vocabulary, const TCountedWords& phrases,
                                                int level) {
  std::vector<std::uint8_t> wordText, wordCounts, phraseText, phraseCounts;
  AppendList(wordText, wordCounts, vocabulary);
  AppendList(phraseText, phraseCounts, phrases);
  std::vector<std::uint8_t> body;
  body.reserve(wordText.size() + wordCounts.size() + phraseText.size() + phraseCounts.size());
  for (const auto* part : {&wordText, &wordCounts, &phraseText, &phraseCounts})
    body.insert(body.end(), part->begin(), part->end());
  std::vector<std::uint8_t> out;
  PutLE(out, CompletionCacheMagic);
  PutLE(out, static_cast<std::uint32_t>(wordText.size()));
  PutLE(out, static_cast<std::uint32_t>(wordCounts.size()));
  PutLE(out, static_cast<std::uint32_t>(phraseText.size()));
  PutLE(out, static_cast<std::uint32_t>(phraseCounts.size()));
  uLongf packed = compressBound(static_cast<uLong>(body.size()));
  out.resize(CompletionCacheHeaderSize + packed);
  if (compress2(out.data() + CompletionCacheHeaderSize, &packed, body.data(), static_cast<uLong>(body.size()),
                level) != Z_OK)
    return {};
  out.resize(CompletionCacheHeaderSize + packed);
  return out;
}

bool DecodeCompletionCache(const std::uint8_t* data, std::size_t size, TCountedWords& vocabulary,
                           TCountedWords& phrases) {
  vocabulary.Clear();
  phrases.Clear();
  if (data == nullptr || size <= CompletionCacheHeaderSize || size > MaxCompletionCache) return false;
  if (GetLE(data) != CompletionCacheMagic) return false;
  std::size_t sizes[4];
  std::uint64_t total = 0;
  for (int i = 0; i < 4; ++i) {
    sizes[i] = GetLE(data + 4 + 4 * i);
    total += sizes[i];
  }
  if (total > MaxCompletionCache) return false;
  std::vector<std::uint8_t> body(static_cast<std::size_t>(total) + 1);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(data + CompletionCacheHeaderSize);
  z.avail_in = static_cast<uInt>(size - CompletionCacheHeaderSize);
  z.next_out = body.data();
  z.avail_out = static_cast<uInt>(body.size());  // one byte more: a longer body shows
  int rc = Z_OK;
  while (rc == Z_OK && z.avail_out > 0) rc = inflate(&z, Z_NO_FLUSH);
  const std::size_t produced = body.size() - z.avail_out;
  inflateEnd(&z);
  if (rc != Z_STREAM_END || produced != total) return false;
  const std::uint8_t* p = body.data();
  const std::uint8_t* wordText = p;
  const std::uint8_t* wordCounts = wordText + sizes[0];
  const std::uint8_t* phraseText = wordCounts + sizes[1];
  const std::uint8_t* phraseCounts = phraseText + sizes[2];
  if (!ReadList(wordText, sizes[0], wordCounts, sizes[1], vocabulary) ||
      !ReadList(phraseText, sizes[2], phraseCounts, sizes[3], phrases)) {
    vocabulary.Clear();
    phrases.Clear();
    return false;
  }
  return true;
}

bool LoadBuiltInVocabulary(std::int32_t language, TCountedWords& vocabulary, TCountedWords& phrases) {
  RegisterCompletionResources();
  const platform::TResourceEntry* entry =
      platform::FindResource("COMPLETION_" + std::to_string(Primary(language)), "TXT");
  if (entry == nullptr) {
    vocabulary.Clear();
    phrases.Clear();
    return false;
  }
  return DecodeCompletionCache(entry->Data, entry->Size, vocabulary, phrases);
}

// ---------------------------------------------------------------------------------------------
// TCompletionCache

TCompletionCache::~TCompletionCache() { WaitForLoader(); }

void TCompletionCache::StartLoading(const AnsiString& fileName, std::int32_t language) {
  WaitForLoader();
  Vocabulary.Clear();
  Phrases.Clear();
  Changed = false;
  Rebuilt_ = false;
  // The resource tables are looked at here, on the GUI thread; the loader only reads the
  // resource's bytes, which never change.
  RegisterCompletionResources();
  const platform::TResourceEntry* builtIn =
      platform::FindResource("COMPLETION_" + std::to_string(Primary(language)), "TXT");
  Running_.store(true, std::memory_order_relaxed);
  Thread_ = std::thread([this, fileName, builtIn] { Run(fileName, builtIn); });
}

void TCompletionCache::Run(AnsiString fileName, const platform::TResourceEntry* builtIn) {
  // Idle priority keeps the start responsive; a waiter raises it again.
  sched_param param{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
  std::string bytes;
  bool loaded = false;
  if (platform::ReadWholeFile(fileName, MaxCompletionCache, bytes) == 0 && bytes.size() > CompletionCacheHeaderSize)
    loaded = DecodeCompletionCache(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), Vocabulary,
                                   Phrases);
  if (!loaded) {
    if (builtIn != nullptr) DecodeCompletionCache(builtIn->Data, builtIn->Size, Vocabulary, Phrases);
    Rebuilt_ = true;
  }
  // Publishes the lists to the GUI thread.
  Running_.store(false, std::memory_order_release);
}

void TCompletionCache::WaitForLoader() {
  if (!Thread_.joinable()) return;
  if (Running_.load(std::memory_order_acquire)) {
    sched_param param{};
    pthread_setschedparam(Thread_.native_handle(), SCHED_OTHER, &param);
  }
  Thread_.join();
}

bool TCompletionCache::Save(const AnsiString& fileName) {
  WaitForLoader();
  if (Vocabulary.Empty() || Phrases.Empty() || fileName.empty()) return false;
  const std::vector<std::uint8_t> bytes = EncodeCompletionCache(Vocabulary, Phrases, 6);
  if (bytes.empty()) return false;
  if (platform::WriteFileAtomically(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                               bytes.size())) != 0)
    return false;
  Changed = false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Determiners

namespace {

const std::vector<std::string_view> kEnglishSingular = {
    "a",     "an",    "eighth", "every", "everybody", "everyone", "fifth", "first", "fourth", "little", "much",
    "ninth", "one",   "second", "seventh", "sixth",   "tenth",    "that",  "there is", "third", "this"};
const std::vector<std::string_view> kEnglishPlural = {
    "eight",     "few",   "fewer", "five", "four",  "many",  "nine",   "one of the", "seven",
    "six",       "ten",   "there are", "these", "those", "three", "twenty", "two"};

// French (code page 1252).
const std::vector<std::string_view> kFrenchSingular = {
    "au", "aucun", "aucune", "autre", "beau", "bel", "belle", "bon", "bonne", "bref", "br\xE8""ve", "ce",
    "centi\xE8""me", "certain", "certaine", "cette", "chaque", "cinqui\xE8""me", "court", "courte", "de la",
    "dernier", "derni\xE8""re", "deuxi\xE8""me", "dixi\xE8""me", "douzi\xE8""me", "du", "\xE9""ni\xE8""me",
    "gentil", "gentille", "grand", "grande", "haut", "haute", "huiti\xE8""me", "jeune", "joli", "jolie", "l",
    "laquelle", "lequel", "leur", "long", "longue", "ma", "maint", "mainte", "mauvaise", "m\xE9""chant",
    "m\xE9""chante", "meilleur", "meilleure", "m\xEA""me", "milli\xE8""me", "mon", "neuvi\xE8""me", "notre",
    "nouveau", "nouvel", "nouvelle", "nul", "nulle", "onzi\xE8""me", "petit", "petite", "premier",
    "premi\xE8""re", "quatorzi\xE8""me", "quatri\xE8""me", "quel", "quelconque", "quelle", "quinzi\xE8""me",
    "sa", "seizi\xE8""me", "septi\xE8""me", "seul", "seule", "sixi\xE8""me", "son", "ta", "tel", "telle",
    "ton", "treizi\xE8""me", "troisi\xE8""me", "un", "une", "unique", "vieil", "vieille", "vingti\xE8""me",
    "votre", "vrai", "vraie",
};
const std::vector<std::string_view> kFrenchPlural = {
    "autres", "aux", "billion de", "billions de", "cent", "cent-un", "cent-une", "centaine de", "centaines de",
    "cents", "ces", "cinq", "cinquantaine de", "cinquantaines de", "cinquante", "des", "deux", "dix",
    "dix-huit", "dix-neuf", "dix-sept", "dizaine de", "dizaines de", "douzaine de", "douzaines de", "douze",
    "\xE8""s", "huit", "les", "leurs", "maintes", "maints", "m\xEA""mes", "mes", "mille", "milles",
    "milliard de", "milliards de", "millier de", "milliers de", "million de", "millions de", "neuf", "nos",
    "onze", "plusieurs", "quarantaine de", "quarantaines de", "quarante", "quatorze", "quatre", "quelles",
    "quelques", "quels", "quinze", "seize", "sept", "ses", "six", "soixantaine de", "soixantaines de",
    "soixante", "telles", "tels", "tes", "tous", "toutes", "treize", "trentaine de", "trentaines de", "trente",
    "trillion de", "trillions de", "trois", "un", "vingt", "vingt-et-un", "vingt-et-une", "vos",
};

bool InList(const std::vector<std::string_view>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

bool IsSingularDeterminer(std::int32_t language, std::string_view text) {
  if (Primary(language) == 9) return InList(kEnglishSingular, text);
  return Primary(language) == 12 && InList(kFrenchSingular, text);
}

bool IsPluralDeterminer(std::int32_t language, std::string_view text) {
  if (Primary(language) == 9) return InList(kEnglishPlural, text);
  return Primary(language) == 12 && InList(kFrenchPlural, text);
}

// ---------------------------------------------------------------------------------------------
// Completion

TCompletionSettings CurrentCompletionSettings() {
  TCompletionSettings s;
  if (const TOptions* o = Options()) {
    s.Enabled = o->Edit.PowerType;
    s.AddedLength = std::clamp(o->Edit.PowerType_SuggAddedLength, 1, 20);
    s.DontCollectEncrypted = o->Edit.PowerType_DontCollectEncDoc;
  }
  s.Overwrite = ShellServices().OvertypeMode();
  return s;
}

namespace {

constexpr std::size_t kLookBack = 63;
constexpr std::size_t kDocumentScanBytes = 32 * 1024;

struct TCandidate {
  AnsiString Text;
  std::int32_t Count = 0;  // vocabulary count
  std::int32_t Score = 0;
};

bool IsLetterLike(unsigned char c, std::int32_t language) {
  if (c == 39 || c == 96 || c == 145 || c == 146) return true;
  return !IsWordSeparator(c) && !IsApostropheCharacter(c, language);
}

bool IsAllUpper(std::string_view s) {
  bool letter = false;
  for (const char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (IsLowerAnsi(c)) return false;
    if (IsUpperAnsi(c)) letter = true;
  }
  return letter;
}

bool IsAllLower(std::string_view s) {
  for (const char ch : s)
    if (IsUpperAnsi(static_cast<unsigned char>(ch))) return false;
  return true;
}

// The entry in the case of the typed text.
AnsiString AdaptCase(const AnsiString& entry, const AnsiString& typed) {
  if (entry.compare(0, typed.size(), typed) == 0) return entry;
  if (IsAllUpper(typed)) return UpperAnsi(entry);
  if (!typed.empty() && IsUpperAnsi(static_cast<unsigned char>(typed[0])) && IsAllLower(entry)) {
    AnsiString r = entry;
    r[0] = UpperAnsi(r.substr(0, 1))[0];
    return r;
  }
  return entry;
}

class TCompleter {
 public:
  TCompleter(TSpellcheckManager& manager, TDoc& doc, const TCompletionSettings& settings, TSpellchecker& sc,
             std::int32_t language)
      : Manager_(manager), Doc_(doc), Settings_(settings), Sc_(sc), Cache_(*sc.CompletionCache), Language_(language) {}

  void Run(TCompletionResult& result) {
    Pass(result);
    // With elision the part after an elided article is completed too ("l'ordi").
    if (result.Words.empty() && (Primary(Language_) == 12 || Primary(Language_) == 16)) {
      Elision_ = true;
      Pass(result);
    }
  }

 private:
  bool Letter(unsigned char c) const {
    if (Elision_ && (c == 39 || c == 96 || c == 145 || c == 146 || IsApostropheCharacter(c, Language_))) return false;
    return IsLetterLike(c, Language_);
  }

  void Pass(TCompletionResult& result) {
    Candidates_.clear();
    TPar* par = Doc_.Par(Doc_.Caret.Par);
    const std::int32_t caret = Doc_.Caret.Offset;
    Plain_ = std::string_view(reinterpret_cast<const char*>(par->PlainText.Data()),
                              static_cast<std::size_t>(std::max(0, par->CharCount() - 1)));
    if (caret > static_cast<std::int32_t>(Plain_.size())) return;
    const std::size_t limit = Primary(Language_) == 12 ? 10 : 6;
    std::size_t start = caret > static_cast<std::int32_t>(kLookBack) ? caret - kLookBack : 0;
    // A cut word is skipped, and so are leading delimiters and quotes.
    if (start > 0)
      while (start < static_cast<std::size_t>(caret) && Letter(Byte(start - 1)) &&
             Letter(Byte(start)))
        ++start;
    while (start < static_cast<std::size_t>(caret) && !Letter(Byte(start))) ++start;
    while (start < static_cast<std::size_t>(caret)) {
      Typed_ = NormalizeQuotes(AnsiString(Plain_.substr(start, caret - start)), Language_);
      SpanStart_ = start;
      Collect();
      if (!Candidates_.empty()) break;
      // The first word and the delimiters after it go.
      while (start < static_cast<std::size_t>(caret) && Letter(Byte(start))) ++start;
      while (start < static_cast<std::size_t>(caret) && !Letter(Byte(start))) ++start;
    }
    if (Candidates_.empty()) return;
    if (SpanStart_ > 0 && Byte(SpanStart_ - 1) == '.') return;
    SentenceStart_ = Doc_.IsSentenceStart(TDocPosition{Doc_.Caret.Par, static_cast<std::int32_t>(SpanStart_), 0, 0});
    Rank(limit);
    if (Alternate_ != nullptr) MergeAlternate(limit);
    if (Candidates_.size() > limit) Candidates_.resize(limit);
    for (const TCandidate& c : Candidates_) result.Words.push_back(c.Text);
    result.Spellchecker = &Sc_;
    result.SpanStart = TDocPosition{Doc_.Caret.Par, static_cast<std::int32_t>(SpanStart_), 0, 0};
    result.SpanLength = caret - static_cast<std::int32_t>(SpanStart_);
  }

  void Rank(std::size_t limit) {
    FilterPhrases();
    Determiners();
    ScorePhrases();
    DocumentBonus(Doc_.Caret.Par);
    Order();
    GroupRelatedForms(3 * limit);
    LengthRule();
    PhraseDuplicates();
  }

  // The main spellchecker knows the text as a whole or each of its space- or hyphen-separated
  // parts.
  bool KnownByMain(const AnsiString& text) {
    if (Known(text)) return true;
    std::size_t from = 0;
    bool any = false;
    while (from <= text.size()) {
      const std::size_t end = std::min(text.find_first_of(" -", from), text.size());
      if (end > from) {
        if (!Known(text.substr(from, end - from))) return false;
        any = true;
      }
      from = end + 1;
    }
    return any;
  }

  // The other English variant's candidates for the same text that rank higher there join the
  // list before the first candidate with a lower score.
  void MergeAlternate(std::size_t limit) {
    TCompleter alt(Manager_, Doc_, Settings_, *Alternate_, Language_);
    alt.Plain_ = Plain_;
    alt.Typed_ = Typed_;
    alt.SpanStart_ = SpanStart_;
    alt.SentenceStart_ = SentenceStart_;
    alt.Elision_ = Elision_;
    alt.Collect();
    if (alt.Candidates_.empty()) return;
    alt.Rank(limit);
    bool inserted = false;
    for (const TCandidate& c : alt.Candidates_) {
      auto same = std::find_if(Candidates_.begin(), Candidates_.end(),
                               [&](const TCandidate& m) { return m.Text == c.Text; });
      if (same != Candidates_.end() && same->Score >= c.Score) continue;
      if (!KnownByMain(c.Text)) continue;
      if (same != Candidates_.end()) Candidates_.erase(same);
      const auto before = std::find_if(Candidates_.begin(), Candidates_.end(),
                                       [&](const TCandidate& m) { return m.Score < c.Score; });
      Candidates_.insert(before, c);
      inserted = true;
    }
    if (inserted) GroupRelatedForms(3 * limit);
  }

 public:
  // The other English variant, consulted as well (set by the caller when it is ready).
  TSpellchecker* Alternate_ = nullptr;

 private:
  unsigned char Byte(std::size_t i) const { return static_cast<unsigned char>(Plain_[i]); }

  bool Has(std::string_view text) const {
    for (const TCandidate& c : Candidates_)
      if (c.Text == text) return true;
    return false;
  }

  void Collect() {
    Candidates_.clear();
    if (Typed_.size() < 3) return;
    const auto [first, last] = Cache_.Vocabulary.PrefixRange(Typed_);
    for (std::size_t i = first; i < last; ++i) {
      const AnsiString text = AdaptCase(Cache_.Vocabulary.Words[i], Typed_);
      if (Has(text)) continue;
      Candidates_.push_back({text, Cache_.Vocabulary.Counts[i], 0});
    }
  }

  bool ContinuesTypedLowerCase(const AnsiString& c) const {
    return IsAllLower(c) && c.compare(0, Typed_.size(), Typed_) == 0;
  }

  // A phrase candidate gives way to a phrase typed more often that begins as it does.
  void FilterPhrases() {
    const auto range = Cache_.Phrases.PrefixRange(Typed_);
    const auto first = range.first;
    const auto last = range.second;
    if (first == last) return;
    std::erase_if(Candidates_, [&](const TCandidate& c) {
      if (c.Text.find(' ') == AnsiString::npos || c.Text.size() <= Typed_.size()) return false;
      if (!SentenceStart_ && ContinuesTypedLowerCase(c.Text)) return false;
      for (std::size_t i = first; i < last; ++i) {
        const AnsiString& p = Cache_.Phrases.Words[i];
        if (p.size() > Typed_.size() && p != c.Text && Cache_.Phrases.Counts[i] > c.Count) return true;
      }
      return false;
    });
  }

  bool Known(const AnsiString& word) { return Sc_.CheckWord(word, Language_, true, nullptr) == SpellCorrect; }

  // The words before the span: W1 the previous one, W2 the two previous ones, each with the
  // delimiters after it.
  void PreviousWords(AnsiString& w1, AnsiString& w2, AnsiString& word1, AnsiString& words2) const {
    std::size_t end = SpanStart_;
    std::size_t p = end;
    while (p > 0 && !Letter(Byte(p - 1))) --p;
    const std::size_t word1End = p;
    while (p > 0 && Letter(Byte(p - 1))) --p;
    if (p == word1End) return;
    w1 = AnsiString(Plain_.substr(p, end - p));
    word1 = AnsiString(Plain_.substr(p, word1End - p));
    std::size_t q = p;
    while (q > 0 && !Letter(Byte(q - 1))) --q;
    const std::size_t word2End = q;
    while (q > 0 && Letter(Byte(q - 1))) --q;
    if (q == word2End) {
      words2 = word1;
      return;
    }
    w2 = AnsiString(Plain_.substr(q, end - q));
    words2 = AnsiString(Plain_.substr(q, word1End - q));
  }

  void Determiners() {
    AnsiString w1, w2, word1, words2;
    PreviousWords(w1, w2, word1, words2);
    if (word1.empty()) return;
    word1 = LowerAnsi(NormalizeQuotes(word1, Language_));
    words2 = LowerAnsi(NormalizeQuotes(words2, Language_));
    const bool singular = IsSingularDeterminer(Language_, word1) || IsSingularDeterminer(Language_, words2);
    const bool plural =
        !singular && (IsPluralDeterminer(Language_, word1) || IsPluralDeterminer(Language_, words2));
    if (singular) {
      for (std::size_t i = 0; i < Candidates_.size();) {
        const AnsiString& c = Candidates_[i].Text;
        if (c.size() > 1 && (c.back() == 's' || c.back() == 'S') && Known(c.substr(0, c.size() - 1))) {
          const AnsiString single = c.substr(0, c.size() - 1);
          if (Has(single)) {
            Candidates_.erase(Candidates_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
          }
          Candidates_[i].Text = single;
        }
        ++i;
      }
    } else if (plural) {
      const bool english = Primary(Language_) == 9;
      for (std::size_t i = 0; i < Candidates_.size(); ++i) {
        const AnsiString c = Candidates_[i].Text;
        if (c.empty() || c.back() == 's' || c.back() == 'S') continue;
        const AnsiString many = c + (IsAllUpper(c) ? "S" : "s");
        if (!Known(many)) continue;
        if (english) {
          if (!Has(many)) {
            // The plural goes right after its singular, with its count, and is passed over.
            const auto count = Candidates_[i].Count;
            Candidates_.insert(Candidates_.begin() + static_cast<std::ptrdiff_t>(i + 1), {many, count, 0});
            ++i;
          }
        } else if (Has(many)) {
          Candidates_.erase(Candidates_.begin() + static_cast<std::ptrdiff_t>(i--));
        } else {
          Candidates_[i].Text = many;
        }
      }
    }
  }

  void ScorePhrases() {
    if (Candidates_.size() < 2) {
      for (TCandidate& c : Candidates_) c.Score = c.Count + 1;
      return;
    }
    AnsiString w1, w2, word1, words2;
    PreviousWords(w1, w2, word1, words2);
    w1 = NormalizeQuotes(w1, Language_);
    w2 = NormalizeQuotes(w2, Language_);
    bool any = false;
    for (TCandidate& c : Candidates_) {
      std::int32_t score = 0;
      if (!w2.empty()) score += 60 * Cache_.Phrases.CountOf(w2 + c.Text);
      if (!w1.empty() && w1.size() < (w2.empty() ? SIZE_MAX : w2.size()))
        score += 20 * Cache_.Phrases.CountOf(w1 + c.Text);
      c.Score = score;
      any = any || score > 0;
    }
    if (!any)
      for (TCandidate& c : Candidates_) c.Score = c.Count + 1;
  }

  // Words of the document equal to a candidate add to it, nearest paragraphs first. The scan
  // reads at most kDocumentScanBytes of text, so that a keystroke stays quick in a long
  // document and the bonus does not depend on the machine's speed.
  void DocumentBonus(std::int32_t caretPar) {
    std::int32_t back = caretPar, forward = caretPar + 1;
    const std::int32_t count = Doc_.ParCount();
    std::size_t budget = kDocumentScanBytes;
    Index_.clear();
    for (std::size_t i = 0; i < Candidates_.size(); ++i) Index_.emplace(Candidates_[i].Text, i);
    bool turn = false;
    while ((back >= 0 || forward < count) && budget > 0) {
      std::int32_t p;
      if ((turn && forward < count) || back < 0) p = forward++;
      else p = back--;
      turn = !turn;
      budget -= std::min(budget, ScanParagraph(p, p == caretPar));
    }
  }

  std::size_t ScanParagraph(std::int32_t index, bool caretPar) {
    TPar* par = Doc_.Par(index);
    if (par == nullptr) return 1;
    const std::string_view text(reinterpret_cast<const char*>(par->PlainText.Data()),
                                static_cast<std::size_t>(std::max(0, par->CharCount() - 1)));
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && !Letter(static_cast<unsigned char>(text[i]))) ++i;
      const std::size_t from = i;
      while (i < text.size() && Letter(static_cast<unsigned char>(text[i]))) ++i;
      if (i == from) break;
      // The word ending at the caret is the one being typed.
      if (caretPar && i == static_cast<std::size_t>(Doc_.Caret.Offset)) continue;
      const AnsiString word = NormalizeQuotes(AnsiString(text.substr(from, i - from)), Language_);
      if (const auto it = Index_.find(word); it != Index_.end()) Candidates_[it->second].Score += 3;
    }
    return text.size() + 1;
  }

  void Order() {
    std::stable_sort(Candidates_.begin(), Candidates_.end(), [](const TCandidate& a, const TCandidate& b) {
      if (a.Score != b.Score) return a.Score > b.Score;
      if (a.Count != b.Count) return a.Count > b.Count;
      return a.Text.size() < b.Text.size();
    });
  }

  // Forms of one word follow each other (the best one leads): within the first `span`
  // candidates, each later candidate related to the end of a chain joins it.
  void GroupRelatedForms(std::size_t span) {
    const std::size_t n = std::min(span, Candidates_.size());
    if (n <= 2) return;
    std::vector<std::vector<AnsiString>> forms(n);
    std::vector<int> classes(n);
    SkipPrefixes = true;
    for (std::size_t i = 0; i < n; ++i) {
      GetBaseForms(Candidates_[i].Text, Language_, forms[i], nullptr, 3);
      std::sort(forms[i].begin(), forms[i].end());
      classes[i] = GetCaseClass(Candidates_[i].Text, Language_);
    }
    SkipPrefixes = false;
    const auto related = [&](std::size_t x, std::size_t y) {
      if (classes[x] != classes[y]) return false;
      for (const AnsiString& f : forms[x])
        if (!f.empty() && std::binary_search(forms[y].begin(), forms[y].end(), f)) return true;
      return false;
    };
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t a = 0; a + 2 < n;) {
      std::size_t e = a;
      for (std::size_t k = e + 1; k < n; ++k)
        if (related(order[e], order[k])) {
          const std::size_t moved = order[k];
          order.erase(order.begin() + static_cast<std::ptrdiff_t>(k));
          order.insert(order.begin() + static_cast<std::ptrdiff_t>(e + 1), moved);
          ++e;
        }
      a = e + 1;
    }
    std::vector<TCandidate> grouped;
    grouped.reserve(Candidates_.size());
    for (std::size_t i : order) grouped.push_back(std::move(Candidates_[i]));
    for (std::size_t i = n; i < Candidates_.size(); ++i) grouped.push_back(std::move(Candidates_[i]));
    Candidates_ = std::move(grouped);
  }

  void LengthRule() {
    const std::size_t wanted = Typed_.size() + static_cast<std::size_t>(std::max(1, Settings_.AddedLength));
    for (std::size_t i = Candidates_.size(); i-- > 0;) {
      if (Candidates_[i].Text.size() >= wanted) continue;
      const std::int32_t score = Candidates_[i].Score;
      std::size_t end = i + 1;
      while (end < Candidates_.size() && Candidates_[end].Score * 2 < score) ++end;
      Candidates_.erase(Candidates_.begin() + static_cast<std::ptrdiff_t>(i),
                        Candidates_.begin() + static_cast<std::ptrdiff_t>(end));
    }
  }

  void PhraseDuplicates() {
    for (std::size_t i = Candidates_.size(); i-- > 1;) {
      const AnsiString& c = Candidates_[i].Text;
      const std::size_t space = c.find(' ');
      if (space == AnsiString::npos) continue;
      const AnsiString first = c.substr(0, space);
      for (std::size_t j = 0; j < i; ++j) {
        if (Candidates_[j].Text != first) continue;
        if (SentenceStart_ || (IsAllLower(first) && !ContinuesTypedLowerCase(c)))
          Candidates_.erase(Candidates_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }

  [[maybe_unused]] TSpellcheckManager& Manager_;
  TDoc& Doc_;
  const TCompletionSettings& Settings_;
  TSpellchecker& Sc_;
  TCompletionCache& Cache_;
  std::int32_t Language_;
  std::string_view Plain_;
  AnsiString Typed_;
  std::size_t SpanStart_ = 0;
  bool SentenceStart_ = false;
  bool Elision_ = false;
  std::vector<TCandidate> Candidates_;
  std::unordered_map<AnsiString, std::size_t> Index_;
};

}  // namespace

void CompleteWord(TSpellcheckManager& manager, TDoc& doc, const TCompletionSettings& settings,
                  TCompletionResult& result) {
  result = TCompletionResult{};
  if (!settings.Enabled || settings.Overwrite || doc.HasSelection() || doc.Caret.Offset < 3) return;
  TPar* par = doc.Par(doc.Caret.Par);
  if (par == nullptr) return;
  const std::int32_t length = std::max(0, par->CharCount() - 1);
  if (doc.Caret.Offset > length) return;
  const std::int32_t language = doc.GetLanguageAt(doc.Caret.Par, doc.Caret.Offset - 1);
  TSpellchecker* sc = manager.GetSpellchecker(language, true);
  if (sc == nullptr || sc->CompletionCache == nullptr || sc->CompletionCache->Loading()) return;
  sc->CompletionCache->WaitForLoader();  // the finished thread is released
  if (sc->CompletionCache->Vocabulary.Empty()) return;
  // The caret ends a word: a letter before it, a delimiter (or the paragraph's end) after.
  const std::uint8_t* text = par->PlainText.Data();
  if (!IsLetterLike(text[doc.Caret.Offset - 1], language)) return;
  if (doc.Caret.Offset < length && IsLetterLike(text[doc.Caret.Offset], language)) {
    // Inside a word: only when the word is unknown as a whole and the part after the caret is
    // a word of its own (typed in front of a word without a space).
    std::int32_t from = doc.Caret.Offset, to = doc.Caret.Offset;
    while (from > 0 && IsLetterLike(text[from - 1], language)) --from;
    while (to < length && IsLetterLike(text[to], language)) ++to;
    const auto piece = [&](std::int32_t a, std::int32_t b) {
      return AnsiString(reinterpret_cast<const char*>(text) + a, static_cast<std::size_t>(b - a));
    };
    const AnsiString rest = piece(doc.Caret.Offset, to);
    if (sc->CheckWord(piece(from, to), language, true, nullptr) == SpellCorrect) return;
    if (sc->CheckWord(rest, language, true, nullptr) != SpellCorrect &&
        sc->CompletionCache->Vocabulary.Find(rest) < 0)
      return;
  }
  TCompleter completer(manager, doc, settings, *sc, language);
  // English: the other variant too, when it is loaded and its vocabulary has been read.
  if ((language & 0x3FF) == 9) {
    const std::int32_t other = language == 0x409 ? 0x809 : 0x409;
    for (const auto& candidate : manager.Spellcheckers) {
      TSpellchecker& alt = *candidate;
      if (&alt == sc || alt.LangId != other || !alt.ConfigValid || !alt.LexiconsLoaded) continue;
      if (alt.CompletionCache == nullptr || alt.CompletionCache->Loading()) continue;
      alt.CompletionCache->WaitForLoader();
      if (!alt.CompletionCache->Vocabulary.Empty()) completer.Alternate_ = &alt;
      break;
    }
  }
  completer.Run(result);
}

void LearnWords(TSpellcheckManager& /*manager*/, TDoc& doc, const TWordRange& word, TSpellchecker& sc,
                const TCompletionSettings& settings) {
  if (!sc.CollectWords || sc.CompletionCache == nullptr || word.Length < 3) return;
  // Nothing typed in an encrypted document goes into the unencrypted cache (unless asked).
  if (settings.DontCollectEncrypted && doc.Format == 4) return;
  TPar* par = doc.Par(word.Par);
  if (par == nullptr || word.End() > std::max(0, par->CharCount() - 1)) return;
  TCompletionCache& cache = *sc.CompletionCache;
  cache.WaitForLoader();
  const std::string_view plain(reinterpret_cast<const char*>(par->PlainText.Data()),
                               static_cast<std::size_t>(word.End()));
  const std::int32_t language = sc.LangId;
  const AnsiString w = NormalizeQuotes(AnsiString(plain.substr(static_cast<std::size_t>(word.Offset))), language);
  // The file keeps one entry a line.
  const auto storable = [](std::string_view t) { return t.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; };
  if (!storable(w)) return;
  cache.Vocabulary.Count(w, 0);
  cache.Changed = true;
  std::size_t p = static_cast<std::size_t>(word.Offset);
  for (int n = 0; n < 2 && p > 0; ++n) {
    std::size_t q = p;
    while (q > 0 && !IsLetterLike(static_cast<unsigned char>(plain[q - 1]), language)) --q;
    const std::size_t wordEnd = q;
    while (q > 0 && IsLetterLike(static_cast<unsigned char>(plain[q - 1]), language)) --q;
    if (q == wordEnd) break;
    p = q;
    const AnsiString phrase = NormalizeQuotes(AnsiString(plain.substr(p)), language);
    if (!storable(phrase)) break;
    cache.Phrases.Count(phrase, 1);
  }
}
