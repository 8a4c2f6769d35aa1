/*
 * Suggests endings for the word or phrase before the caret and learns from words already typed.
 * Two sorted, counted lists, vocabulary and phrases, are loaded by a background thread from a
 * compressed user file or from a built-in resource, and the GUI thread must join that thread
 * before it touches them. A completion takes the vocabulary entries that begin with the typed
 * text, scores them by preceding words and by the document's own words, then groups, trims and
 * limits them. Learning feeds the same lists, with phrase keys built the way the scoring looks
 * them up.
 */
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
#include <unordered_set>

#include "document/Document.h"
#include "document/ShellServices.h"
#include "foundation/CharClasses.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "foundation/OverusedWords.h"
#include "language/LanguageResources.h"
#include "language/Spellcheck.h"
#include "language/WordForms.h"
#include "language/WordRanges.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Resources.h"

namespace {

int Primary(std::int32_t language) { return language & 0x3FF; }

// Lower case for each byte value, worked out once at the first call, so that comparing long lists
// needs no string conversion per character.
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

// Where one text is the beginning of the other, the shorter sorts first: "house" comes before
// "Houses". PrefixRange depends on this, since a prefix then sorts no later than the entries that
// begin with it.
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

// The lowest byte goes first whatever the machine's byte order, so the file reads the same
// everywhere.
void PutLE(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t GetLE(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Words "ab" and "cd" give the seven text bytes "ab\r\ncd\0" and eight count bytes. An empty list
// still writes its zero byte, which ReadList requires. A word holding a line break or a zero would
// break the format, so LearnWords keeps such words out.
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
  // The text must end in its zero byte and the counts come in whole groups of four; a further zero
  // inside the text is refused just below.
  if (textSize == 0 || text[textSize - 1] != 0 || countSize % 4 != 0) return false;
  const std::size_t entries = countSize / 4;
  const std::string_view all(reinterpret_cast<const char*>(text), textSize - 1);
  if (all.find('\0') != std::string_view::npos) return false;
  // No counts go with an empty text only. Without this case the loop would read the empty text as
  // one empty word.
  if (entries == 0) return all.empty();
  list.Words.reserve(entries);
  std::size_t from = 0;
  while (true) {
    const std::size_t end = all.find("\r\n", from);
    list.Words.emplace_back(all.substr(from, end == std::string_view::npos ? end : end - from));
    // Stops as soon as there are more words than counts, so a damaged text cannot grow the list
    // far beyond its reserve.
    if (list.Words.size() > entries) return false;
    if (end == std::string_view::npos) break;
    from = end + 2;
  }
  if (list.Words.size() != entries) return false;
  list.Counts.resize(entries);
  for (std::size_t i = entries; i-- > 0;) {
    const std::int32_t c = static_cast<std::int32_t>(GetLE(counts + 4 * i));
    // Counts are written as unsigned values; one above 0x7FFFFFFF would turn negative here and is
    // taken as damage.
    if (c < 0) return false;
    list.Counts[i] = c;
  }
  // The searches need the order of CompareCompletionText, which a file is not trusted to have. A
  // list already in order costs one pass.
  list.Sort();
  return true;
}

}  // namespace

// Case is ignored first and plain bytes decide a tie, so "Paris" and "paris" are neighbours, the
// capital first, and only identical texts compare equal. That makes it a strict order in which
// spellings of different case can be separate entries.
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
  // lower_bound finds the place where the text would stand; the exact comparison afterwards
  // rejects a neighbour that differs in case only.
  const auto it = std::lower_bound(Words.begin(), Words.end(), text, [](const AnsiString& e, std::string_view t) {
    return CompareCompletionText(e, t) < 0;
  });
  return it != Words.end() && *it == text ? static_cast<std::int32_t>(it - Words.begin()) : -1;
}

std::int32_t TCountedWords::CountOf(std::string_view text) const {
  const std::int32_t i = Find(text);
  return i < 0 ? 0 : Counts[static_cast<std::size_t>(i)];
}

// A known text gets one more and a new one enters with firstCount at its sorted place. Words and
// Counts are parallel, so both insertions use the same index. A count at 0x7FFFFFFF stays there
// instead of overflowing.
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

// Returns the half-open range of entries that begin with the prefix, case ignored. They stand
// together because the list is ordered by folded text first; for "hou" both "House" and "house"
// are inside. Without a match both ends are equal, and an empty prefix covers the whole list.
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
  // The index order is sorted rather than the words, so that each count can follow its word into
  // the new arrays.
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
  // The body is word text, word counts, phrase text and phrase counts, in that order. The header
  // holds the magic number and the four sizes uncompressed, since decoding needs them to size its
  // buffer and to cut the body apart.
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
  // compressBound gives the largest possible result, so the buffer is made that big and shortened
  // to the real length afterwards. A compression failure returns an empty vector, which Save takes
  // as failure.
  uLongf packed = compressBound(static_cast<uLong>(body.size()));
  out.resize(CompletionCacheHeaderSize + packed);
  if (compress2(out.data() + CompletionCacheHeaderSize, &packed, body.data(), static_cast<uLong>(body.size()),
                level) != Z_OK)
    return {};
  out.resize(CompletionCacheHeaderSize + packed);
  return out;
}

// Both lists are emptied at the start and again if either proves bad, so a caller gets two
// complete lists or two empty ones.
bool DecodeCompletionCache(const std::uint8_t* data, std::size_t size, TCountedWords& vocabulary,
                           TCountedWords& phrases) {
  vocabulary.Clear();
  phrases.Clear();
  if (data == nullptr || size <= CompletionCacheHeaderSize || size > MaxCompletionCache) return false;
  if (GetLE(data) != CompletionCacheMagic) return false;
  std::size_t sizes[4];
  // Four 32-bit sizes can add up to more than 32 bits hold; the 64-bit sum keeps the limit test
  // below honest.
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
  // A loader still running writes to these lists, so it must have finished before they are
  // cleared. Assigning to a joinable thread object would also end the program.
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
  // Set before the thread exists, so Loading cannot report an end too early. Relaxed order is
  // enough, because starting a thread already makes earlier writes visible to it.
  Running_.store(true, std::memory_order_relaxed);
  Thread_ = std::thread([this, fileName, builtIn] { Run(fileName, builtIn); });
}

// Works in the background thread and fills the lists without a lock; nobody else may touch them
// until Running_ is false. The user's file is tried first, then the built-in data. If neither can
// be decoded the lists stay empty, and Rebuilt_ records that the user's file did not supply them.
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

// Joins the thread once; later calls find nothing joinable and return at once, so callers can use
// it freely before they touch the lists.
void TCompletionCache::WaitForLoader() {
  if (!Thread_.joinable()) return;
  // An idle-priority thread could be kept waiting by any other busy program while the GUI thread
  // blocks in join, so it gets normal priority first.
  if (Running_.load(std::memory_order_acquire)) {
    sched_param param{};
    pthread_setschedparam(Thread_.native_handle(), SCHED_OTHER, &param);
  }
  Thread_.join();
}

bool TCompletionCache::Save(const AnsiString& fileName) {
  WaitForLoader();
  // Nothing is written unless both lists have entries, so an unsuccessful load cannot replace a
  // user's file with an empty one.
  if (Vocabulary.Empty() || Phrases.Empty() || fileName.empty()) return false;
  const std::vector<std::uint8_t> bytes = EncodeCompletionCache(Vocabulary, Phrases, 6);
  if (bytes.empty()) return false;
  if (platform::WriteFileAtomically(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                               bytes.size())) != 0)
    return false;
  // Cleared only after the write succeeded; after a failure the lists still count as unsaved.
  Changed = false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Determiners

namespace {

// The determiner lists are in lower case and compared exactly, so callers lower the text first. An
// entry of two words, such as "there is", can match the two words before the span.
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

// A plain linear search: the lists are short and are consulted a few times per completion, so
// their order does not matter.
bool InList(const std::vector<std::string_view>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

// Languages other than English (9) and French (12) have no determiners here, so their candidates
// keep their number. "un" is in both French lists; Determiners asks for the singular first and so
// treats it as singular.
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
  // Without an options object the defaults of the structure stay in force. The added length is
  // held between 1 and 20 whatever was stored.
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

// Count comes from the vocabulary and breaks ties; Score is set later from phrases and the
// document and decides the order.
struct TCandidate {
  AnsiString Text;
  std::int32_t Count = 0;  // vocabulary count
  std::int32_t Score = 0;
};

bool IsLetterLike(unsigned char c, std::int32_t language) {
  // Quotation marks used as apostrophes belong to a word whatever the language, so "don't" stays
  // whole. TCompleter takes them out again for its elision pass.
  if (c == 39 || c == 96 || c == 145 || c == 146) return true;
  return !IsWordSeparator(c) && !IsApostropheCharacter(c, language);
}

// Needs at least one capital, so "123" is not all upper case. IsAllLower only forbids capitals, so
// "123" passes there.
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
  // An entry that already continues the typed letters keeps its own case. Otherwise "HOU" turns
  // "house" into "HOUSE" and "Hou" turns it into "House", while a typed "hou" leaves "House" as it
  // is.
  if (entry.compare(0, typed.size(), typed) == 0) return entry;
  if (IsAllUpper(typed)) return UpperAnsi(entry);
  // Only an entry without capitals gets its first letter raised, so a name with its own capitals
  // is not altered.
  if (!typed.empty() && IsUpperAnsi(static_cast<unsigned char>(typed[0])) && IsAllLower(entry)) {
    AnsiString r = entry;
    r[0] = UpperAnsi(r.substr(0, 1))[0];
    return r;
  }
  return entry;
}

// The characters of the paragraph's plain text that stand in symbol fonts (empty when none
// does): they end words as delimiters do.
std::vector<bool> SymbolFontChars(const TPar& par) {
  std::vector<bool> symbols;
  // Without individual character formatting the content need not be walked, and the empty result
  // means that no character is marked.
  if ((par.Flags() & pflIndividualChars) == 0) return symbols;
  const TFontManager* fonts = FontManager();
  const auto symbolFont = [fonts](std::int32_t font) {
    return fonts != nullptr && font >= 0 && font < fonts->FontCount() &&
           fonts->Font(font).Charset == platform::SYMBOL_CHARSET;
  };
  bool inSymbolFont = symbolFont(DefaultCharFormat.Font);
  bool any = false;
  std::vector<bool> marks;
  // The marks must line up with the plain text: a text run adds one mark for each of its
  // characters and a character tag adds one, while attribute tags add none and only switch the
  // current font.
  for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
    if (c.IsText()) {
      marks.insert(marks.end(), static_cast<std::size_t>(c.RunLength()), inSymbolFont);
      any = any || (inSymbolFont && c.RunLength() > 0);
    } else if (c.IsCharacterTag()) {
      marks.push_back(false);
    } else if (c.IsAttributeTag() && c.Code() == cfFont) {
      inSymbolFont = symbolFont(c.Value());
    }
  }
  if (any) symbols = std::move(marks);
  return symbols;
}

// An index past the end counts as unmarked, which lets the empty vector stand for a paragraph
// without symbol fonts.
bool InSymbolFont(const std::vector<bool>& symbols, std::size_t i) { return i < symbols.size() && symbols[i]; }

// Leaves option bits out of a spellchecker's lookups for its lifetime.
class TSuppressedOptions {
 public:
  // The earlier bits are kept and put back as a whole, so scopes on one spellchecker can be nested
  // as long as they end in reverse order. A null spellchecker makes the object do nothing.
  TSuppressedOptions(TSpellchecker* sc, std::uint16_t bits) : Sc_(sc), Saved_(sc != nullptr ? sc->SuppressedOptions : 0) {
    if (Sc_ != nullptr) Sc_->SuppressedOptions |= bits;
  }
  ~TSuppressedOptions() {
    if (Sc_ != nullptr) Sc_->SuppressedOptions = Saved_;
  }
  TSuppressedOptions(const TSuppressedOptions&) = delete;
  TSuppressedOptions& operator=(const TSuppressedOptions&) = delete;

 private:
  TSpellchecker* Sc_;
  std::uint16_t Saved_;
};

// The ignore options: capitalised and all-capital words, words with numbers, mixed case.
constexpr std::uint16_t kIgnoreOptions = soIgnoreCapitalized | soIgnoreAllCaps | soIgnoreNumbers | soIgnoreMixedCase;

// The forms of candidates that do not change while the program runs (the words of a built-in
// inflection group, else the base forms), as numbers, kept across keystrokes: the next
// letter's candidates are mostly the last ones again.
class TFormsMemo {
 public:
  // The sorted numbers of the word's fixed forms.
  const std::vector<std::uint32_t>& Fixed(const AnsiString& word, std::int32_t language,
                                          const TOverusedWords_LangData& data) {
    // Both maps go together, because the stored forms are numbers handed out by Ids_ and mean
    // nothing without it. A change of language data or language makes them stale, and the size
    // limits keep a long session from growing them without end.
    if (&data != Data_ || language != Language_ || Forms_.size() > 65536 || Ids_.size() > (1u << 20)) {
      Forms_.clear();
      Ids_.clear();
      Data_ = &data;
      Language_ = language;
    }
    const auto it = Forms_.find(word);
    if (it != Forms_.end()) return it->second;
    std::vector<std::pair<AnsiString, std::int32_t>> group;
    data.AddWordGroup(word, 0, data.InflectedGroups, data.InflectedIndex, group);
    std::vector<AnsiString> words;
    for (auto& g : group) words.push_back(std::move(g.first));
    // Base forms are the fallback for a word that its built-in inflection group does not cover.
    if (words.empty()) GetBaseForms(word, language, words, &data, 3);
    std::vector<std::uint32_t> ids;
    for (const AnsiString& w : words)
      if (!w.empty()) ids.push_back(Id(w));
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // Growth of the map does not move its elements, so the returned reference holds until the maps
    // are cleared by a later call.
    return Forms_.emplace(word, std::move(ids)).first->second;
  }
  // The number of a form (letter case ignored).
  std::uint32_t Id(const AnsiString& form) {
    // The size before insertion is the next free number, so forms are numbered 0, 1, 2 and so on;
    // a form seen before keeps the number it has.
    return Ids_.emplace(LowerAnsi(form), static_cast<std::uint32_t>(Ids_.size())).first->second;
  }

 private:
  const TOverusedWords_LangData* Data_ = nullptr;
  std::int32_t Language_ = 0;
  std::unordered_map<AnsiString, std::vector<std::uint32_t>> Forms_;
  std::unordered_map<AnsiString, std::uint32_t> Ids_;
};

TFormsMemo& FormsMemo() {
  static TFormsMemo memo;
  return memo;
}

class TSkipPrefixesScope {
 public:
  // The flag is global and leaving sets it to false instead of its former value, so these scopes
  // must not be nested.
  TSkipPrefixesScope() { SkipPrefixes = true; }
  ~TSkipPrefixesScope() { SkipPrefixes = false; }
  TSkipPrefixesScope(const TSkipPrefixesScope&) = delete;
  TSkipPrefixesScope& operator=(const TSkipPrefixesScope&) = delete;
};

// Does one completion for one spellchecker. Pass picks the span before the caret, Collect gathers
// the entries that begin with it and Rank scores and prunes them. The object holds references and
// a view of the paragraph's text, so it must not outlive the call, and the document must stay
// unchanged meanwhile.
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
    // In the elision pass apostrophes part words, so "l'ordi" yields the span "ordi" instead of
    // the whole text.
    if (Elision_ && (c == 39 || c == 96 || c == 145 || c == 146 || IsApostropheCharacter(c, Language_))) return false;
    return IsLetterLike(c, Language_);
  }
  // A letter of the caret paragraph (a character in a symbol font never is one).
  bool LetterAt(std::size_t i) const { return !InSymbolFont(Symbols_, i) && Letter(Byte(i)); }

  void Pass(TCompletionResult& result) {
    Candidates_.clear();
    TPar* par = Doc_.Par(Doc_.Caret.Par);
    const std::int32_t caret = Doc_.Caret.Offset;
    // The last character of the paragraph is its end mark and is left out.
    Plain_ = std::string_view(reinterpret_cast<const char*>(par->PlainText.Data()),
                              static_cast<std::size_t>(std::max(0, par->CharCount() - 1)));
    if (caret > static_cast<std::int32_t>(Plain_.size())) return;
    Symbols_ = SymbolFontChars(*par);
    const std::size_t limit = Primary(Language_) == 12 ? 10 : 6;
    // The span begins at most 63 characters before the caret. If that point falls inside a word,
    // the word's remainder is passed over below, so matching does not begin in the middle of a
    // word.
    std::size_t start = caret > static_cast<std::int32_t>(kLookBack) ? caret - kLookBack : 0;
    // A cut word is skipped, and so are leading delimiters, quotes and symbol-font characters.
    if (start > 0)
      while (start < static_cast<std::size_t>(caret) && LetterAt(start - 1) && LetterAt(start)) ++start;
    while (start < static_cast<std::size_t>(caret) && !LetterAt(start)) ++start;
    // The longest text is tried first and loses its first word after each failure: "in the hou",
    // then "the hou", then "hou". A phrase that fits therefore wins over the single word at its
    // end.
    while (start < static_cast<std::size_t>(caret)) {
      Typed_ = NormalizeQuotes(AnsiString(Plain_.substr(start, caret - start)), Language_);
      SpanStart_ = start;
      Collect();
      if (!Candidates_.empty()) break;
      // The first word and the delimiters after it go.
      while (start < static_cast<std::size_t>(caret) && LetterAt(start)) ++start;
      while (start < static_cast<std::size_t>(caret) && !LetterAt(start)) ++start;
    }
    if (Candidates_.empty()) return;
    if (SpanStart_ > 0 && Byte(SpanStart_ - 1) == '.') return;
    SentenceStart_ = Doc_.IsSentenceStart(TDocPosition{Doc_.Caret.Par, static_cast<std::int32_t>(SpanStart_), 0, 0});
    // The limit is applied only after ranking and merging, so that a good candidate far down the
    // alphabet or from the other variant is not cut off unseen.
    Rank();
    if (Alternate_ != nullptr) MergeAlternate();
    if (Candidates_.size() > limit) Candidates_.resize(limit);
    for (const TCandidate& c : Candidates_) result.Words.push_back(c.Text);
    result.Spellchecker = &Sc_;
    result.SpanStart = TDocPosition{Doc_.Caret.Par, static_cast<std::int32_t>(SpanStart_), 0, 0};
    result.SpanLength = caret - static_cast<std::int32_t>(SpanStart_);
  }

  // The order of the steps matters. Determiners changes texts, so it comes before the scoring that
  // looks them up. ScorePhrases overwrites Score, so the document's bonus must follow it.
  // LengthRule compares neighbours and PhraseDuplicates looks at earlier entries, so both need the
  // final order.
  void Rank() {
    FilterPhrases();
    Determiners();
    ScorePhrases();
    DocumentBonus(Doc_.Caret.Par);
    Order();
    GroupRelatedForms();
    LengthRule();
    PhraseDuplicates();
  }

  // The main spellchecker knows the text as a whole or each of its space- or hyphen-separated
  // parts, strict capitalisation left out as well (and so the word caches, which keep the
  // answers of the usual options).
  bool KnownByMain(const AnsiString& text) {
    const TSuppressedOptions strict(&Sc_, soStrictCase);
    const auto known = [this](const AnsiString& word) {
      return Sc_.CheckWord(word, Language_, false, nullptr) == SpellCorrect;
    };
    if (known(text)) return true;
    std::size_t from = 0;
    bool any = false;
    // Two separators side by side leave an empty part, which is skipped; a text of separators
    // alone leaves any false and is not known.
    while (from <= text.size()) {
      const std::size_t end = std::min(text.find_first_of(" -", from), text.size());
      if (end > from) {
        if (!known(text.substr(from, end - from))) return false;
        any = true;
      }
      from = end + 1;
    }
    return any;
  }

  // The other English variant's candidates for the same text that rank higher there join the
  // list before the first candidate with a lower score.
  void MergeAlternate() {
    // The second completer takes over the span already found and ranks its own vocabulary for it,
    // so both score lists concern the same text. Its Pass is not run, and its own Alternate_ stays
    // null.
    TCompleter alt(Manager_, Doc_, Settings_, *Alternate_, Language_);
    alt.Plain_ = Plain_;
    alt.Symbols_ = Symbols_;
    alt.Typed_ = Typed_;
    alt.SpanStart_ = SpanStart_;
    alt.SentenceStart_ = SentenceStart_;
    alt.Elision_ = Elision_;
    alt.Collect();
    if (alt.Candidates_.empty()) return;
    alt.Rank();
    bool inserted = false;
    for (const TCandidate& c : alt.Candidates_) {
      auto same = std::find_if(Candidates_.begin(), Candidates_.end(),
                               [&](const TCandidate& m) { return m.Text == c.Text; });
      // For a text in both lists the higher score wins. With 12 here and 9 there nothing changes;
      // with 9 here and 12 there the entry is taken out and put back further up.
      if (same != Candidates_.end() && same->Score >= c.Score) continue;
      if (!KnownByMain(c.Text)) continue;
      if (same != Candidates_.end()) Candidates_.erase(same);
      // Equal scores keep the main candidates in front, since only a strictly lower one is
      // displaced.
      const auto before = std::find_if(Candidates_.begin(), Candidates_.end(),
                                       [&](const TCandidate& m) { return m.Score < c.Score; });
      Candidates_.insert(before, c);
      inserted = true;
    }
    // An insertion may have separated related forms, so they are grouped again.
    if (inserted) GroupRelatedForms();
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
    // Fewer than three characters would match too much. The empty list also tells Pass to go on to
    // a shorter span.
    if (Typed_.size() < 3) return;
    const auto [first, last] = Cache_.Vocabulary.PrefixRange(Typed_);
    // Entries of other case may adapt to one text; it is taken once.
    std::unordered_set<AnsiString> taken;
    for (std::size_t i = first; i < last; ++i) {
      AnsiString text = AdaptCase(Cache_.Vocabulary.Words[i], Typed_);
      if (!taken.insert(text).second) continue;
      // Where several spellings adapt to one text, the first in list order gives its count.
      Candidates_.push_back({std::move(text), Cache_.Vocabulary.Counts[i], 0});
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
      // Single words are not filtered here, nor are candidates that add nothing to the typed text.
      if (c.Text.find(' ') == AnsiString::npos || c.Text.size() <= Typed_.size()) return false;
      // Within a sentence, a lower-case candidate that continues the typed letters exactly is kept
      // whatever phrases compete with it.
      if (!SentenceStart_ && ContinuesTypedLowerCase(c.Text)) return false;
      for (std::size_t i = first; i < last; ++i) {
        const AnsiString& p = Cache_.Phrases.Words[i];
        // The rival need share only the typed text: after "in th", a learned phrase "in this case"
        // counted 5 removes a candidate "in the end" counted 2.
        if (p.size() > Typed_.size() && p != c.Text && Cache_.Phrases.Counts[i] > c.Count) return true;
      }
      return false;
    });
  }

  bool Known(const AnsiString& word) { return Sc_.CheckWord(word, Language_, true, nullptr) == SpellCorrect; }

  // The words before the span: W1 the previous one, W2 the two previous ones, each with the
  // delimiters after it.
  void PreviousWords(AnsiString& w1, AnsiString& w2, AnsiString& word1, AnsiString& words2) const {
    // For "in the hou" with the span at "hou", w1 is "the ", word1 "the", w2 "in the " and words2
    // "in the". The delimiters stay in w1 and w2 because a candidate is appended to them to form a
    // phrase key.
    std::size_t end = SpanStart_;
    std::size_t p = end;
    while (p > 0 && !LetterAt(p - 1)) --p;
    const std::size_t word1End = p;
    while (p > 0 && LetterAt(p - 1)) --p;
    // No word stands before the span, so all four results stay empty and callers test for that.
    if (p == word1End) return;
    w1 = AnsiString(Plain_.substr(p, end - p));
    word1 = AnsiString(Plain_.substr(p, word1End - p));
    std::size_t q = p;
    while (q > 0 && !LetterAt(q - 1)) --q;
    const std::size_t word2End = q;
    while (q > 0 && LetterAt(q - 1)) --q;
    // With a single word before the span, words2 repeats it and w2 stays empty, so ScorePhrases
    // skips the longer key.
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
    // The determiner lists hold plain lower-case text, so a capital at the start of a sentence
    // must be lowered before the search.
    word1 = LowerAnsi(NormalizeQuotes(word1, Language_));
    words2 = LowerAnsi(NormalizeQuotes(words2, Language_));
    const bool singular = IsSingularDeterminer(Language_, word1) || IsSingularDeterminer(Language_, words2);
    const bool plural =
        !singular && (IsPluralDeterminer(Language_, word1) || IsPluralDeterminer(Language_, words2));
    if (singular) {
      for (std::size_t i = 0; i < Candidates_.size();) {
        const AnsiString& c = Candidates_[i].Text;
        // After "this", "houses" becomes "house", or goes if "house" is already in the list. "bus"
        // stays unless the spellchecker knows "bu".
        if (c.size() > 1 && (c.back() == 's' || c.back() == 'S') && Known(c.substr(0, c.size() - 1))) {
          // Copied before the list changes, because c refers into the candidate that is erased or
          // rewritten.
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
      // English keeps the singular and adds the plural behind it, while French puts the plural in
      // its place: after "des", "maison" gives way to "maisons".
      const bool english = Primary(Language_) == 9;
      for (std::size_t i = 0; i < Candidates_.size(); ++i) {
        // A copy, since the insertion below may move the candidates in memory.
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
          // Stepping back lets the loop's own step reach the candidate that moved up. At 0 the
          // unsigned index wraps round, and the next step brings it back to 0.
          Candidates_.erase(Candidates_.begin() + static_cast<std::ptrdiff_t>(i--));
        } else {
          Candidates_[i].Text = many;
        }
      }
    }
  }

  // Counts how often a candidate has followed the words before the span. If "in the house" was
  // learned twice and "the house" three times, "house" scores 60 * 2 + 20 * 3 = 180. If no
  // candidate has such a history, all fall back to vocabulary count plus one.
  void ScorePhrases() {
    // A lone candidate has no rival to be ranked against, so the phrase lookups are spared.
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
    // The two directions take turns: from paragraph 5 the order is 5, 6, 4, 7, 3. When one side
    // runs out, the other goes on alone.
    std::int32_t back = caretPar, forward = caretPar + 1;
    const std::int32_t count = Doc_.ParCount();
    std::size_t budget = kDocumentScanBytes;
    // Rebuilt for each scan, since the texts may have changed in Determiners. It holds positions,
    // so the candidates must not be moved before the scan is over.
    Index_.clear();
    for (std::size_t i = 0; i < Candidates_.size(); ++i) Index_.emplace(Candidates_[i].Text, i);
    bool turn = false;
    while ((back >= 0 || forward < count) && budget > 0) {
      std::int32_t p;
      if ((turn && forward < count) || back < 0) p = forward++;
      else p = back--;
      turn = !turn;
      // The subtraction stops at zero, so a paragraph longer than the remaining budget is still
      // read whole and ends the scan.
      budget -= std::min(budget, ScanParagraph(p, p == caretPar));
    }
  }

  // Each word equal to a candidate adds 3 to it; a single space and a word after it make a
  // phrase (up to 62 characters), and a phrase equal to a candidate adds 1 to it and takes the 3
  // back from the shorter candidate credited last. Hyphens count as letters here.
  std::size_t ScanParagraph(std::int32_t index, bool caretPar) {
    TPar* par = Doc_.Par(index);
    if (par == nullptr) return 1;
    const std::string_view text(reinterpret_cast<const char*>(par->PlainText.Data()),
                                static_cast<std::size_t>(std::max(0, par->CharCount() - 1)));
    const std::vector<bool> ownSymbols = caretPar ? std::vector<bool>() : SymbolFontChars(*par);
    const std::vector<bool>& symbols = caretPar ? Symbols_ : ownSymbols;
    const auto letter = [&](std::size_t i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      return !InSymbolFont(symbols, i) && (c == '-' || Letter(c));
    };
    // SIZE_MAX never equals a position, so the caret tests below have no effect in other
    // paragraphs.
    const std::size_t caret = caretPar ? static_cast<std::size_t>(Doc_.Caret.Offset) : SIZE_MAX;
    constexpr std::size_t kLongestPhrase = 62;
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && !letter(i)) ++i;
      const std::size_t from = i;
      while (i < text.size() && letter(i)) ++i;
      if (i == from) break;
      // The word ending at the caret is the one being typed.
      if (i == caret) continue;
      TCandidate* last = nullptr;
      if (const auto it = Index_.find(NormalizeQuotes(AnsiString(text.substr(from, i - from)), Language_));
          it != Index_.end()) {
        last = &Candidates_[it->second];
        // Compared with exact case after the quotes are made uniform, so "House" in the text does
        // not help "house".
        last->Score += 3;
      }
      std::size_t end = i;
      // With candidates "ice" and "ice cream", the text "ice cream" first gives "ice" 3, then
      // gives "ice cream" 1 and takes the 3 back. i stays after the first word, so the outer loop
      // still counts "cream" by itself.
      while (end + 1 < text.size() && text[end] == ' ' && letter(end + 1)) {
        std::size_t next = end + 1;
        while (next < text.size() && letter(next)) ++next;
        // A phrase that ends at the caret is still being typed and must not support itself.
        if (next - from > kLongestPhrase || next == caret) break;
        end = next;
        const auto it = Index_.find(NormalizeQuotes(AnsiString(text.substr(from, end - from)), Language_));
        // No match yet does not stop the phrase; one more word may complete a longer candidate.
        if (it == Index_.end()) continue;
        TCandidate& phrase = Candidates_[it->second];
        phrase.Score += 1;
        if (last != nullptr && last->Text.size() < phrase.Text.size()) last->Score -= 3;
        last = &phrase;
      }
    }
    // The extra one makes empty paragraphs use up budget too, so a document of many blank lines
    // cannot prolong the scan.
    return text.size() + 1;
  }

  // Score decides, then vocabulary count, then the shorter text. Remaining ties keep their earlier
  // order, so the same input gives the same list.
  void Order() {
    std::stable_sort(Candidates_.begin(), Candidates_.end(), [](const TCandidate& a, const TCandidate& b) {
      if (a.Score != b.Score) return a.Score > b.Score;
      if (a.Count != b.Count) return a.Count > b.Count;
      return a.Text.size() < b.Text.size();
    });
  }

  // Forms of one word follow each other, the best one leading, once the overused-words tool's
  // language data is at hand. Each candidate's forms: the words of its custom and built-in
  // inflection groups, or its base forms when the built-in group has none; two candidates are
  // related when they share a form and their dictionary spellings have one case class. From
  // each anchor a chain takes every later candidate, in order, related to the chain's end.
  void GroupRelatedForms() {
    const std::size_t n = Candidates_.size();
    // Two candidates or fewer cannot be regrouped, because the first one keeps its place.
    if (n <= 2 || !OptionsHolderCreated() || (OptionsHolder().Flags & ohfOverusedUnpacked) == 0) return;
    const TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsData(Language_);
    // Each candidate's forms as sorted numbers: its custom group's words and its fixed forms;
    // and the (form, candidate) pairs sorted, which give the candidates holding a form.
    TFormsMemo& memo = FormsMemo();
    std::vector<std::vector<std::uint32_t>> forms(n);
    std::vector<std::pair<std::uint32_t, std::size_t>> holders;
    {
      const TSkipPrefixesScope skip;
      std::vector<std::pair<AnsiString, std::int32_t>> custom;
      for (std::size_t i = 0; i < n; ++i) {
        const AnsiString& word = Candidates_[i].Text;
        std::vector<std::uint32_t>& f = forms[i];
        // The memo's list is copied, since the custom forms added next belong to this call only
        // and must not enter the memo.
        f = memo.Fixed(word, Language_, data);
        if (!data.UserInflectedIndex.Items.empty()) {
          custom.clear();
          data.AddWordGroup(word, 0, data.UserInflectedGroups, data.UserInflectedIndex, custom);
          for (const auto& c : custom)
            if (!c.first.empty()) f.push_back(memo.Id(c.first));
          std::sort(f.begin(), f.end());
          f.erase(std::unique(f.begin(), f.end()), f.end());
        }
        for (const std::uint32_t id : f) holders.emplace_back(id, i);
      }
    }
    // If form 7 belongs to candidates 0 and 2, the pairs (7, 0) and (7, 2) now stand side by side,
    // so the holders of a form can be read as one range.
    std::sort(holders.begin(), holders.end());
    // Each candidate's forms as ranges of the pairs.
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> ranges(n);
    for (std::size_t i = 0; i < n; ++i)
      for (const std::uint32_t id : forms[i]) {
        const auto from = std::lower_bound(holders.begin(), holders.end(), std::make_pair(id, std::size_t{0}));
        auto to = from;
        while (to != holders.end() && to->first == id) ++to;
        // A form held by one candidate relates it to nothing and is left out.
        if (to - from > 1)
          ranges[i].emplace_back(static_cast<std::size_t>(from - holders.begin()),
                                 static_cast<std::size_t>(to - holders.begin()));
      }
    // -1 means not yet asked. The dictionary lookup is made only for candidates that share a form,
    // and once for each.
    std::vector<int> classes(n, -1);
    const auto caseClass = [&](std::size_t i) {
      if (classes[i] < 0) {
        AnsiString form;
        Sc_.GetDictionaryForm(Candidates_[i].Text, form);
        classes[i] = GetCaseClass(form.empty() ? Candidates_[i].Text : form, Language_);
      }
      return classes[i];
    };
    // order gives the candidate at a place and pos the place of a candidate; the two must be
    // changed together, because the search compares places.
    std::vector<std::size_t> order(n), pos(n), chain, tail;
    std::iota(order.begin(), order.end(), 0);
    std::iota(pos.begin(), pos.end(), 0);
    std::vector<char> chained(n, 0);
    // The anchor needs at least two candidates after it; a single one already follows it.
    for (std::size_t a = 0; a + 2 < n;) {
      chain.clear();
      std::size_t end = order[a], at = a;
      while (true) {
        // The first candidate after the chain's end, in the current order, related to it.
        std::size_t best = n;
        // Of the candidates sharing a form with the chain's end, the one at the nearest later
        // place is taken. Since at only moves forward, the chain ends after at most n steps.
        for (const auto& [from, to] : ranges[end])
          for (std::size_t h = from; h < to; ++h) {
            const std::size_t y = holders[h].second;
            if (pos[y] > at && pos[y] < best && caseClass(y) == caseClass(end)) best = pos[y];
          }
        if (best == n) break;
        end = order[best];
        at = best;
        chain.push_back(end);
      }
      if (!chain.empty()) {
        tail.clear();
        for (const std::size_t c : chain) chained[c] = 1;
        // The chain moves up behind its anchor and the others follow in their old order: with A,
        // B, C, D and C related to A, the result is A, C, B, D.
        tail.insert(tail.end(), chain.begin(), chain.end());
        for (std::size_t k = a + 1; k < n; ++k)
          if (!chained[order[k]]) tail.push_back(order[k]);
        for (const std::size_t c : chain) chained[c] = 0;
        for (std::size_t k = 0; k < tail.size(); ++k) {
          order[a + 1 + k] = tail[k];
          pos[tail[k]] = a + 1 + k;
        }
      }
      // The members of the chain are not used as anchors again; the next group starts behind them.
      a += chain.size() + 1;
    }
    // The candidates themselves move only here, because holders and ranges refer to their original
    // indices.
    std::vector<TCandidate> grouped;
    grouped.reserve(n);
    for (const std::size_t i : order) grouped.push_back(std::move(Candidates_[i]));
    Candidates_ = std::move(grouped);
  }

  // Drops candidates that add too few letters. With "hou" typed and 3 letters wanted, "house" has
  // 5 of the 6 needed and goes. If it scored 10, the candidates directly after it that score below
  // 5 go too, so that weak ones do not move up into its place.
  void LengthRule() {
    const std::size_t wanted = Typed_.size() + static_cast<std::size_t>(std::max(1, Settings_.AddedLength));
    // Going from the end keeps the indices of the candidates still to be tested valid after an
    // erasure.
    for (std::size_t i = Candidates_.size(); i-- > 0;) {
      if (Candidates_[i].Text.size() >= wanted) continue;
      const std::int32_t score = Candidates_[i].Score;
      std::size_t end = i + 1;
      while (end < Candidates_.size() && Candidates_[end].Score * 2 < score) ++end;
      Candidates_.erase(Candidates_.begin() + static_cast<std::ptrdiff_t>(i),
                        Candidates_.begin() + static_cast<std::ptrdiff_t>(end));
    }
  }

  // Removes a phrase when its first word stands earlier in the list as a candidate of its own. At
  // the start of a sentence that is enough; elsewhere the first word must be without capitals and
  // the phrase must not continue the typed text in lower case.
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
  // A view into the paragraph's own text, so positions in it are caret offsets. Typed_ is a copy
  // with uniform quotes and serves for comparing only.
  std::string_view Plain_;
  AnsiString Typed_;
  std::size_t SpanStart_ = 0;
  bool SentenceStart_ = false;
  bool Elision_ = false;
  std::vector<bool> Symbols_;
  std::vector<TCandidate> Candidates_;
  std::unordered_map<AnsiString, std::size_t> Index_;
};

}  // namespace

// Leaves the result empty whenever completion does not apply, so callers need look only at its
// words. The checks go from cheap to costly, since this runs while the user types.
void CompleteWord(TSpellcheckManager& manager, TDoc& doc, const TCompletionSettings& settings,
                  TCompletionResult& result) {
  result = TCompletionResult{};
  if (!settings.Enabled || settings.Overwrite || doc.HasSelection() || doc.Caret.Offset < 3) return;
  TPar* par = doc.Par(doc.Caret.Par);
  if (par == nullptr) return;
  const std::int32_t length = std::max(0, par->CharCount() - 1);
  if (doc.Caret.Offset > length) return;
  // The character before the caret decides the language, as it belongs to the word being typed.
  const std::int32_t language = doc.GetLanguageAt(doc.Caret.Par, doc.Caret.Offset - 1);
  TSpellchecker* sc = manager.GetSpellchecker(language, true);
  // A vocabulary still loading means no suggestions for now, so typing does not wait for the
  // background thread.
  if (sc == nullptr || sc->CompletionCache == nullptr || sc->CompletionCache->Loading()) return;
  sc->CompletionCache->WaitForLoader();  // the finished thread is released
  if (sc->CompletionCache->Vocabulary.Empty()) return;
  // The lookups leave the ignore options out (an ignored word is not a known one).
  const TSuppressedOptions ignoring(sc, kIgnoreOptions);
  // The caret ends a word: a letter before it, a delimiter (or the paragraph's end) after;
  // characters in symbol fonts delimit words.
  const std::uint8_t* text = par->PlainText.Data();
  const std::vector<bool> symbols = SymbolFontChars(*par);
  const auto letterAt = [&](std::int32_t i) {
    return !InSymbolFont(symbols, static_cast<std::size_t>(i)) && IsLetterLike(text[i], language);
  };
  if (!letterAt(doc.Caret.Offset - 1)) return;
  if (doc.Caret.Offset < length && letterAt(doc.Caret.Offset)) {
    // Inside a word: only when the word is unknown as a whole and the part after the caret is
    // a word of its own (typed in front of a word without a space).
    std::int32_t from = doc.Caret.Offset, to = doc.Caret.Offset;
    while (from > 0 && letterAt(from - 1)) --from;
    while (to < length && letterAt(to)) ++to;
    const auto piece = [&](std::int32_t a, std::int32_t b) {
      return AnsiString(reinterpret_cast<const char*>(text) + a, static_cast<std::size_t>(b - a));
    };
    const AnsiString rest = piece(doc.Caret.Offset, to);
    // With "hou" typed directly before "tree", "houtree" is unknown but "tree" is a word, so
    // completion goes on. Inside a known word such as "houses" it stops here.
    if (sc->CheckWord(piece(from, to), language, true, nullptr) == SpellCorrect) return;
    if (sc->CheckWord(rest, language, true, nullptr) != SpellCorrect &&
        sc->CompletionCache->Vocabulary.Find(rest) < 0)
      return;
  }
  TCompleter completer(manager, doc, settings, *sc, language);
  // English: the other variant too, when it is loaded and its vocabulary has been read.
  if ((language & 0x3FF) == 9) {
    // Of the English variants, 0x409 is paired with 0x809 and any other with 0x409.
    const std::int32_t other = language == 0x409 ? 0x809 : 0x409;
    for (const auto& candidate : manager.Spellcheckers) {
      TSpellchecker& alt = *candidate;
      // Only a spellchecker that is already set up and loaded is used; nothing is loaded here for
      // the sake of the second opinion.
      if (&alt == sc || alt.LangId != other || !alt.ConfigValid || !alt.LexiconsLoaded) continue;
      if (alt.CompletionCache == nullptr || alt.CompletionCache->Loading()) continue;
      alt.CompletionCache->WaitForLoader();
      if (!alt.CompletionCache->Vocabulary.Empty()) completer.Alternate_ = &alt;
      break;
    }
  }
  // Must last until Run has returned, because the second spellchecker is asked there. With no
  // alternate it does nothing.
  const TSuppressedOptions alternateIgnoring(completer.Alternate_, kIgnoreOptions);
  completer.Run(result);
}

// Counts a finished word, and the phrases it ends, in the spellchecker's lists. Changed marks them
// for a later Save.
void LearnWords(TSpellcheckManager& /*manager*/, TDoc& doc, const TWordRange& word, TSpellchecker& sc,
                const TCompletionSettings& settings) {
  if (!sc.CollectWords || sc.CompletionCache == nullptr || word.Length < 3) return;
  // Nothing typed in an encrypted document goes into the unencrypted cache (unless asked).
  if (settings.DontCollectEncrypted && doc.Format == 4) return;
  TPar* par = doc.Par(word.Par);
  if (par == nullptr || word.End() > std::max(0, par->CharCount() - 1)) return;
  TCompletionCache& cache = *sc.CompletionCache;
  cache.WaitForLoader();
  // The view ends with the word, so the phrases cut from it below end there too, and text after
  // the word plays no part.
  const std::string_view plain(reinterpret_cast<const char*>(par->PlainText.Data()),
                               static_cast<std::size_t>(word.End()));
  const std::int32_t language = sc.LangId;
  const AnsiString w = NormalizeQuotes(AnsiString(plain.substr(static_cast<std::size_t>(word.Offset))), language);
  // The file keeps one entry a line.
  const auto storable = [](std::string_view t) { return t.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; };
  if (!storable(w)) return;
  // A new word enters with 0 and reaches 1 at its second use, whereas a phrase starts at 1, since
  // CountOf gives 0 for an unknown phrase.
  cache.Vocabulary.Count(w, 0);
  cache.Changed = true;
  std::size_t p = static_cast<std::size_t>(word.Offset);
  // Goes back over one and then two earlier words: for "in the house" it counts "the house" and
  // "in the house". The delimiters are kept as typed, as ScorePhrases does when it joins the same
  // words to a candidate.
  for (int n = 0; n < 2 && p > 0; ++n) {
    std::size_t q = p;
    while (q > 0 && !IsLetterLike(static_cast<unsigned char>(plain[q - 1]), language)) --q;
    const std::size_t wordEnd = q;
    while (q > 0 && IsLetterLike(static_cast<unsigned char>(plain[q - 1]), language)) --q;
    if (q == wordEnd) break;
    p = q;
    const AnsiString phrase = NormalizeQuotes(AnsiString(plain.substr(p)), language);
    // The longer phrase would contain the same line break or zero, so there is no point in going
    // on.
    if (!storable(phrase)) break;
    cache.Phrases.Count(phrase, 1);
  }
}
