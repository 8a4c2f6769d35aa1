/*
 * Judges the spelling of words and looks after the dictionaries behind the verdict. The manager
 * makes one spellchecker for each configuration file it finds and hands them out by language,
 * while lexicons are shared by path and counted by use. A word goes from CheckWord through
 * remembered answers and option tests to GetSuggestions, which searches the lexicons, spelling
 * variants and compounds. CheckWordInContext then tries a rejected word joined to its neighbours
 * as a phrase. Edits of the user's lists end in ResetChecking, which raises the generation and
 * empties the word caches, so that old answers are not served again.
 */
#include "language/Spellcheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "document/DocManagerServices.h"
#include "document/LanguageServices.h"
#include "foundation/CharClasses.h"
#include "document/Document.h"
#include "foundation/DataFolders.h"
#include "foundation/FrontCoding.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Settings.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"
#include "language/LanguageResources.h"
#include "language/BackgroundSpellcheck.h"
#include "language/LanguageSeams.h"
#include "language/Suggestions.h"
#include "language/WordCompletion.h"
#include "platform/AtomicFile.h"
#include "platform/Shell.h"

namespace {

// The low ten bits of a language number name the language and the higher bits its regional
// variant: 0x0409 and 0x0809 both give 9.
int Primary(std::int32_t language) { return language & 0x3FF; }
bool IsEnglish(std::int32_t l) { return Primary(l) == 9; }
bool IsFrench(std::int32_t l) { return Primary(l) == 12; }
bool IsDutch(std::int32_t l) { return Primary(l) == 19; }

// Each ending begins with its only apostrophe, which CheckWordAt relies on when it drops the first
// character. No ending is the tail of another, so at most one can match a word and their order
// does not matter.
constexpr const char* Endings[] = {"'", "'d", "'ll", "'re", "'s", "'ve"};

// True for anything stat can reach, folders included; a path that cannot be examined counts as
// absent.
bool FileExists(const AnsiString& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Compares byte by byte from the end, folding case with the language's collation. The length test
// comes first because the substr below would otherwise start from a wrapped-around position.
bool EndsWithIgnoringCase(const TLexiconCollation& c, std::string_view word, std::string_view ending) {
  if (word.size() < ending.size()) return false;
  const std::string_view tail = word.substr(word.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i)
    if (c.Lower(static_cast<unsigned char>(tail[i])) != c.Lower(static_cast<unsigned char>(ending[i])))
      return false;
  return true;
}

// Parts of a word split at space, "'" and "-".
template <class F>
void ForEachPart(std::string_view word, F f) {
  // The loop runs one step past the last character so that the final part is closed as well. Empty
  // parts are passed over: "rock-'n'-roll" yields "rock", "n" and "roll".
  std::size_t start = 0;
  for (std::size_t i = 0; i <= word.size(); ++i)
    if (i == word.size() || word[i] == ' ' || word[i] == '\'' || word[i] == '-') {
      if (i > start) f(word.substr(start, i - start));
      start = i + 1;
    }
}

// True when the first letter is a capital and no later letter is: "Paris" and "A" pass, "PARIS"
// and "paris" do not. Characters without case are ignored, and a part with no letters gives false.
bool IsCapitalPart(const TLexiconCollation& c, std::string_view part) {
  bool first = true;
  for (unsigned char ch : part) {
    const bool upper = c.IsUpper(ch), lower = c.IsLower(ch);
    if (!upper && !lower) continue;
    if (first) {
      if (!upper) return false;
      first = false;
    } else if (upper) {
      return false;
    }
  }
  return !first;
}

// Irregular means both cases are present in a pattern other than one leading capital: "hOuse"
// starts small and "HOuse" has two capitals, so both count, while "House", "house" and "HOUSE" do
// not.
bool IsIrregularPart(const TLexiconCollation& c, std::string_view part) {
  int uppers = 0, lowers = 0;
  bool firstLower = false, seenLetter = false;
  for (unsigned char ch : part) {
    const bool upper = c.IsUpper(ch), lower = c.IsLower(ch);
    if (!upper && !lower) continue;
    if (!seenLetter) firstLower = lower;
    seenLetter = true;
    uppers += upper;
    lowers += lower;
  }
  return uppers > 0 && lowers > 0 && (firstLower || uppers > 1);
}

// Case is judged part by part, so "Anglo-Saxon" is regular although it holds two capitals.
bool HasIrregularCase(const TLexiconCollation& c, std::string_view word) {
  bool irregular = false;
  ForEachPart(word, [&](std::string_view p) { irregular = irregular || IsIrregularPart(c, p); });
  return irregular;
}

bool HasCapitalPart(const TLexiconCollation& c, std::string_view word) {
  bool capital = false;
  ForEachPart(word, [&](std::string_view p) { capital = capital || IsCapitalPart(c, p); });
  return capital;
}

// Only asks that no small letter is present, so "123" and an empty text pass too. A caller that
// needs real capitals has to test HasUpper as well.
bool IsAllCaps(const TLexiconCollation& c, std::string_view word) {
  return std::none_of(word.begin(), word.end(), [&](char ch) { return c.IsLower(static_cast<unsigned char>(ch)); });
}

bool HasUpper(const TLexiconCollation& c, std::string_view word) {
  return std::any_of(word.begin(), word.end(), [&](char ch) { return c.IsUpper(static_cast<unsigned char>(ch)); });
}

// Holds the single manager. It is empty until GetSpellcheckManager fills it, and
// FreeSpellcheckManager empties it again, after which the next request builds a new one.
std::unique_ptr<TSpellcheckManager>& ManagerInstance() {
  static std::unique_ptr<TSpellcheckManager> manager;
  return manager;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Word rules

bool IsApostropheCharacter(unsigned char c, std::int32_t language) {
  return ILanguageServices::MayBeApostrophe(c) && LanguageServices().IsApostropheChar(c, language);
}

bool IsCompoundingLanguage(std::int32_t language) {
  // The answer does more than allow compound splitting: it also switches off the early rejection
  // of phrases in GetSuggestions and the quick passing over of starts in CheckWordInContext, since
  // a text that is no entry may still split into entries.
  switch (Primary(language)) {
    case 6: case 7: case 11: case 19: case 20: case 29: return true;
    default: return false;
  }
}

// Returns false and leaves the word alone when it has no ligature. A capital ligature at the start
// becomes "Ae" or "Oe" if no capital follows, otherwise both letters are capitals: 0xC6 before
// "sop" gives "Aesop", before "SOP" it gives "AESOP". The word grows by one byte for each
// ligature, so offsets into it no longer hold afterwards.
bool ExpandLigatures(AnsiString& word) {
  const auto ligature = [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c == 0xE6 || c == 0x9C || c == 0xC6 || c == 0x8C;
  };
  if (std::none_of(word.begin(), word.end(), ligature)) return false;
  bool restLower = true;
  for (std::size_t i = 1; i < word.size(); ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    if ((c >= 'A' && c <= 'Z') || c == 0xC6 || c == 0x8C || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) restLower = false;
  }
  AnsiString out;
  out.reserve(word.size() + 4);
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    const bool mixed = i == 0 && restLower;
    if (c == 0xE6) out += "ae";
    else if (c == 0x9C) out += "oe";
    else if (c == 0xC6) out += mixed ? "Ae" : "AE";
    else if (c == 0x8C) out += mixed ? "Oe" : "OE";
    else out += static_cast<char>(c);
  }
  word = std::move(out);
  return true;
}

// The order matters: apostrophes are made plain first because the endings are compared with a
// plain one, and ligatures are expanded last, on what is left of the word.
void NormalizeWord(AnsiString& word, std::int32_t language, bool stripEndings) {
  for (char& ch : word) {
    if (ch == 13) ch = '-';
    else if (IsApostropheCharacter(static_cast<unsigned char>(ch), language)) ch = '\'';
  }
  // Words of one or two characters keep what they have. Longer ones lose a bare final apostrophe
  // or one ending, so "dogs'" becomes "dogs" and "it's" becomes "it".
  if (stripEndings && (IsEnglish(language) || IsDutch(language)) && word.size() > 2) {
    if (word.back() == '\'') {
      word.pop_back();
    } else {
      TLexiconCollation c(language);
      for (const char* e : Endings) {
        const std::string_view ending(e);
        if (IsDutch(language) && ending != "'s") continue;
        // The strict comparison keeps a word that is nothing but an ending, such as "'ll", from
        // being cut down to an empty text.
        if (ending.size() < word.size() && EndsWithIgnoringCase(c, word, ending)) {
          word.resize(word.size() - ending.size());
          break;
        }
      }
    }
  }
  if (IsEnglish(language) || IsFrench(language)) ExpandLigatures(word);
}

// Replaces one byte by one byte, so the length and the offsets stay those of the original text.
AnsiString NormalizeQuotes(const AnsiString& text, std::int32_t language) {
  AnsiString out(text);
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 132 || c == 147 || c == 148 || c == 171 || c == 187) ch = 34;
    else if (IsApostropheCharacter(c, language)) ch = 39;
  }
  return out;
}

// Cuts at the last backslash, colon or slash, so both path styles are reduced: "C:\dict\a.tlx"
// gives "a.tlx". A result that names no file (empty, "." or "..") comes back empty, and readNames
// skips it.
AnsiString LexiconFileNamePart(std::string_view value) {
  const std::size_t cut = value.find_last_of("\\:/");
  const std::string_view name = cut == std::string_view::npos ? value : value.substr(cut + 1);
  if (name.empty() || name == "." || name == "..") return AnsiString();
  return AnsiString(name);
}

// ---------------------------------------------------------------------------------------------
// TSpellchecker: description, lexicons

TSpellchecker::TSpellchecker(TSpellcheckManager& manager, const AnsiString& fileName)
    : FileName(fileName), Manager_(manager), Collation_(std::make_unique<TLexiconCollation>(0)) {
  // Both lists exist from the start, because CheckWordAt and GetSuggestions use them without
  // asking whether a configuration was loaded.
  ReplacementsLexicon.reset(new TSpellcheckLexicon(AnsiString(), 0));
  ChangeAllList.reset(new TSpellcheckLexicon(AnsiString(), 0));
  DictionaryFormsGeneration_ = manager.Generation;
}

TSpellchecker::~TSpellchecker() {
  // Unload comes first, as releasing lexicons writes changed dictionaries and reaches into the
  // manager's shared list; the manager must therefore still exist. SaveConfig stores the
  // completion cache too, so the cache is saved by itself only when the configuration is
  // unchanged.
  Unload();
  if (Modified) SaveConfig();
  else if (CompletionCache != nullptr && CompletionCache->Changed) CompletionCache->Save(CacheFileName);
}

void TSpellchecker::WaitForPowerTypeLoader() {
  if (CompletionCache != nullptr) CompletionCache->WaitForLoader();
}

TSpellcheckLexicon* TSpellchecker::NewWordList() const { return new TSpellcheckLexicon(AnsiString(), LangId); }

// May be called again on the same object. An exception on the way leaves ConfigValid false,
// although fields set before it keep what was read, so ConfigValid has to be checked before they
// are relied on.
bool TSpellchecker::LoadConfig() {
  ConfigValid = false;
  try {
    TIniFile ini(FileName, false);
    ini.OpenKey("General");
    LangId = ini.ReadInteger("Language", 0, 0xFFFF, 0);
    Collation_ = std::make_unique<TLexiconCollation>(LangId);
    // Works out the apostrophe test once for each byte value, so that CheckWordAt and
    // CheckWordInContext need only an index. The table depends on LangId and has to be filled
    // again whenever that changes.
    for (int c = 0; c < 256; ++c) Apostrophes_[c] = IsApostropheCharacter(static_cast<unsigned char>(c), LangId);
    // Made anew because the ones from the constructor were created for language 0; words held by
    // the previous lists are dropped.
    ReplacementsLexicon.reset(new TSpellcheckLexicon(AnsiString(), LangId));
    ChangeAllList.reset(new TSpellcheckLexicon(AnsiString(), LangId));

    // The letter set of the language's code page.
    const int cp = GetLanguageCodePage(LangId);
    bool member[256] = {};
    for (const char* s = " '-._"; *s; ++s) member[static_cast<unsigned char>(*s)] = true;
    for (int c = '0'; c <= '9'; ++c) member[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) member[c] = member[c + 32] = true;
    auto range = [&](int from, int to) { for (int c = from; c <= to; ++c) member[c] = true; };
    if (cp == 1252) {
      range(192, 221), range(224, 246), range(248, 253), range(255, 255);
      // The ranges above leave out 223, so it becomes a letter on this code page only for primary
      // language 7.
      if (Primary(LangId) == 7) member[223] = true;
    } else if (cp == 1250 || cp == 1257) {
      range(192, 222), range(224, 246), range(248, 254);
    } else {
      range(128, 255);
    }
    Letters.clear();
    // Puts the set into Letters as one-byte strings in rising byte order.
    for (int c = 32; c < 256; ++c)
      if (member[c]) Letters.emplace_back(1, static_cast<char>(c));

    RegisterLanguageResources();
    // The resource is chosen by primary language, so regional variants share one list. The lines
    // are front coded and must be expanded before they can be compared for order.
    PriorityWords = LoadTextResourceLines("PRIORITYWORDS_" + std::to_string(Primary(LangId)));
    ExpandFrontCodedLines(PriorityWords);
    // The converter sorts them with the same comparison; only a list out of order is sorted.
    const auto before = [&](const AnsiString& a, const AnsiString& b) { return Collation_->Compare(a, b) < 0; };
    if (!std::is_sorted(PriorityWords.begin(), PriorityWords.end(), before))
      std::stable_sort(PriorityWords.begin(), PriorityWords.end(), before);
    CollectWords = ini.ReadBool("PowerTypeCollectsWords", true);

    // The lexicon lists; a count is believed only as far as the section has keys.
    const std::vector<TStoredValue> values = ini.ListValues("");
    auto readNames = [&](const char* section, std::vector<TLexiconName>& names) {
      names.clear();
      std::int32_t keys = 0;
      for (const TStoredValue& v : values)
        if (::strcasecmp(v.Key.c_str(), section) == 0) ++keys;
      ini.OpenKey(section);
      const std::int32_t count = std::min(ini.ReadInteger("Count", 0, 0x7FFFFFFF, 0), keys);
      for (std::int32_t n = 1; n <= count; ++n) {
        // Only the file name is taken from the configuration and the manager's folder is put
        // before it. The resulting path is also the key under which spellcheckers find a shared
        // lexicon, so it must be built alike everywhere.
        const AnsiString name = LexiconFileNamePart(ini.ReadStr("Lexicon" + std::to_string(n)));
        if (!name.empty()) names.push_back({Manager_.Folder() + name, nullptr});
      }
    };
    readNames("Fixed Lexicons", FixedLexiconNames);
    readNames("Editable Lexicons", EditableLexiconNames);
    // Looks for the last dot or slash together, so a dot in a folder name is not taken for an
    // extension: "/a/en.qrvs" gives "/a/en.cache", and "/a.b/en" gives "/a.b/en.cache".
    const std::size_t dot = FileName.find_last_of("./");
    CacheFileName = (dot != AnsiString::npos && FileName[dot] == '.' ? FileName.substr(0, dot) : FileName) + ".cache";
    // When a configuration is read again, a changed cache is written out first, so that the file
    // handed to StartLoading already holds those changes.
    if (CompletionCache != nullptr && CompletionCache->Changed) CompletionCache->Save(CacheFileName);
    if (CompletionCache == nullptr) CompletionCache = std::make_unique<TCompletionCache>();
    CompletionCache->StartLoading(CacheFileName, LangId);
    ConfigValid = true;
    Modified = false;
  } catch (const std::exception&) {
    ConfigValid = false;
  }
  return ConfigValid;
}

// The counterpart of LoadConfig: lexicons are numbered from 1 and written without their folder,
// which readNames puts back. The completion cache is saved along with the configuration.
bool TSpellchecker::SaveConfig() {
  TIniFile ini(FileName, true);
  ini.OpenKey("General");
  ini.WriteInteger("Language", LangId);
  ini.WriteBool("PowerTypeCollectsWords", CollectWords);
  auto writeNames = [&](const char* section, const std::vector<TLexiconName>& names) {
    ini.OpenKey(section);
    ini.WriteInteger("Count", static_cast<std::int32_t>(names.size()));
    for (std::size_t n = 0; n < names.size(); ++n)
      ini.WriteString("Lexicon" + std::to_string(n + 1), LexiconFileNamePart(names[n].Path));
  };
  writeNames("Fixed Lexicons", FixedLexiconNames);
  writeNames("Editable Lexicons", EditableLexiconNames);
  const bool ok = ini.Save();
  Modified = false;
  if (CompletionCache != nullptr) CompletionCache->Save(CacheFileName);
  return ok;
}

// Starts with Unload, so that loading a second time does not count the shared lexicons twice. With
// an unusable configuration it returns with LexiconsLoaded false, which EnsureLoaded takes as
// failure.
void TSpellchecker::Load() {
  Unload();
  if (!ConfigValid) LoadConfig();
  if (!ConfigValid) return;
  LexiconsLoaded = true;
  UnsplitSuffixes.clear();
  if (IsEnglish(LangId))
    UnsplitSuffixes = {"able", "hood", "ion", "ling", "mania", "ness", "ology", "phobia", "ship", "some", "tropism"};
  // Runs backwards because LoadLexicon may erase the entry it was given; the entries still to come
  // have smaller indexes and do not move.
  for (std::size_t i = FixedLexiconNames.size(); i-- > 0;) LoadLexicon(FixedLexiconNames, i, false);
  for (std::size_t i = EditableLexiconNames.size(); i-- > 0;) LoadLexicon(EditableLexiconNames, i, true);
  // A fresh, empty list, so words ignored earlier are forgotten here; Reload puts the old list
  // back afterwards.
  IgnoreList.reset(NewWordList());
  Lexicons.push_back(IgnoreList.get());
  ExceptionsLexicon.reset(NewWordList());
  Lexicons.push_back(ExceptionsLexicon.get());
  for (const AnsiString& e : LanguageToolSeams().AutocorrectExceptions(LangId)) {
    if (e.empty()) continue;
    const auto last = static_cast<unsigned char>(e.back());
    // Leaves out exceptions that end in a separator other than a full stop or hyphen; an
    // abbreviation such as "etc." is kept.
    if (IsWordSeparator(last) && last != '.' && last != '-') continue;
    ExceptionsLexicon->AddWord(e);
  }
  // Kept apart from Lexicons: GetSuggestions adds it at the end for the time of one lookup. Each
  // key is stored with its index in the AutoCorrect list.
  ReplacementsLexicon.reset(NewWordList());
  for (const auto& [key, index] : LanguageToolSeams().AutocorrectReplacementKeys(LangId))
    ReplacementsLexicon->AddWord(key, index);
  // The beginnings of the multi-word entries are worked out now, not in a slice of checking.
  CannotBePhrase("a b");
}

void TSpellchecker::Unload() {
  if (!LexiconsLoaded) return;
  while (!Lexicons.empty()) ReleaseLexicon(Lexicons.back());
  // The two in-memory lists are freed only now, because ReleaseLexicon still reads their file
  // names in the loop above. The word caches go as well, since their answers came from the
  // lexicons just released.
  IgnoreList.reset();
  ExceptionsLexicon.reset();
  ClearWordCaches();
  LexiconsLoaded = false;
}

// Reads the lexicons again but keeps the words the user chose to ignore. The list is moved out
// before Load, whose Unload would free it, and then takes the place of the empty one Load made.
void TSpellchecker::Reload() {
  if (!LexiconsLoaded) return;
  std::unique_ptr<TSpellcheckLexicon> ignored = std::move(IgnoreList);
  Lexicons.erase(std::remove(Lexicons.begin(), Lexicons.end(), ignored.get()), Lexicons.end());
  Load();
  if (!LexiconsLoaded) return;
  Lexicons.erase(std::remove(Lexicons.begin(), Lexicons.end(), IgnoreList.get()), Lexicons.end());
  IgnoreList = std::move(ignored);
  Lexicons.push_back(IgnoreList.get());
}

// Takes the lexicon from the shared list, or reads it from its file, or creates an empty one, and
// finally asks the user whether to keep an entry that could not be loaded. A lexicon that is
// obtained gets one more use, which ReleaseLexicon takes back.
void TSpellchecker::LoadLexicon(std::vector<TLexiconName>& names, std::size_t index, bool createIfMissing) {
  const AnsiString path = names[index].Path;
  TSpellcheckLexicon* lex = nullptr;
  auto shared = Manager_.SharedLexicons.find(path);
  // A lexicon another spellchecker has loaded is used as it is, without reading the file again, so
  // an edit through one spellchecker is seen by the others.
  if (shared != Manager_.SharedLexicons.end()) {
    lex = shared->second.get();
  } else {
    std::unique_ptr<TSpellcheckLexicon> made;
    std::string bytes;
    if (platform::ReadWholeFile(path, MaxPackedFileSize, bytes) == 0) {
      // The file's content decides its kind, not its name. A plain word list larger than
      // MaxWordListFileSize is not loaded and leads to the question below, as does a packed file
      // that cannot be decoded.
      if (IsPackedLexicon(bytes)) {
        made = std::make_unique<TSpellcheckLexicon>(path, LangId);
        if (!DecodePackedLexicon(bytes, *made)) made.reset();
      } else if (bytes.size() <= MaxWordListFileSize) {
        made = std::make_unique<TSpellcheckLexicon>(path, LangId);
        LoadWordList(bytes, *made);
        for (const AnsiString& w : made->Words) NotePhraseLength(w);
      }
    }
    // An empty file is created only where nothing exists, so a dictionary that is present but
    // could not be read is not overwritten here.
    if (!made && createIfMissing && !FileExists(path) && platform::WriteFileAtomically(path, "") == 0)
      made = std::make_unique<TSpellcheckLexicon>(path, LangId);
    if (!made) {
      const AnsiString text = FormatMessageText(
          "Error loading spellcheck dictionary \"%s\".\r\rDo you wish to retain this dictionary and make "
          "another attempt later?",
          {path});
      // Answering no drops the entry and marks the configuration as modified. Answering yes keeps
      // the name; for a fixed lexicon the entry then stays without a lexicon, so code that walks
      // the names must expect a null pointer.
      if (ShowMessageBox(text, mkWarning, mbsYesNo) != mrYes) {
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(index));
        Modified = true;
        return;
      }
      if (!createIfMissing) return;
      made = std::make_unique<TSpellcheckLexicon>(path, LangId);
    }
    lex = made.get();
    Manager_.SharedLexicons[path] = std::move(made);
  }
  ++lex->UseCount;
  Lexicons.push_back(lex);
  names[index].Lexicon = lex;
}

// Detaches the lexicon from this spellchecker and gives up one use of it. The last user writes a
// changed word list and then removes it from the shared list, which destroys it, so the pointer
// must not be used after this call.
void TSpellchecker::ReleaseLexicon(TSpellcheckLexicon* lexicon) {
  if (!lexicon) return;
  Lexicons.erase(std::remove(Lexicons.begin(), Lexicons.end(), lexicon), Lexicons.end());
  for (auto* names : {&FixedLexiconNames, &EditableLexiconNames})
    for (TLexiconName& n : *names)
      if (n.Lexicon == lexicon) n.Lexicon = nullptr;
  if (lexicon->FileName.empty()) return;  // an in-memory list, owned here
  // With two spellcheckers on one dictionary the first release goes from 2 to 1 and stops here;
  // the second reaches 0 and goes on to write and remove it.
  if (--lexicon->UseCount > 0) return;
  if (lexicon->IsWordList && lexicon->Changed) {
    // Replaced as a whole, so that a failed write leaves the previous dictionary intact.
    if (platform::WriteFileAtomically(lexicon->FileName, WordListText(*lexicon)) != 0)
      ShowError(FormatMessageText("Error writing file \"%s\".", {lexicon->FileName}));
  }
  Manager_.SharedLexicons.erase(lexicon->FileName);
}

// A path already present in either list is left as it is. While the lexicons are not loaded only
// the name is noted, and Load reads the file later.
void TSpellchecker::AddLexicon(const AnsiString& fileName, int kind) {
  for (auto* names : {&FixedLexiconNames, &EditableLexiconNames})
    for (const TLexiconName& n : *names)
      if (n.Path == fileName) return;
  std::vector<TLexiconName>& names = kind == LexFixed ? FixedLexiconNames : EditableLexiconNames;
  if (kind == LexEditableCreate && !FileExists(fileName)) platform::WriteFileAtomically(fileName, "");
  names.push_back({fileName, nullptr});
  if (LexiconsLoaded) LoadLexicon(names, names.size() - 1, kind != LexFixed);
  Modified = true;
}

void TSpellchecker::RemoveLexicon(std::size_t index, bool editable) {
  std::vector<TLexiconName>& names = editable ? EditableLexiconNames : FixedLexiconNames;
  if (index >= names.size()) return;
  // Released while the entry still holds the pointer. An entry without a lexicon passes null,
  // which ReleaseLexicon accepts.
  ReleaseLexicon(names[index].Lexicon);
  names.erase(names.begin() + static_cast<std::ptrdiff_t>(index));
  Modified = true;
}

// Endings are stripped, so "dog's" is stored as "dog"; CheckWordAt later accepts "dog's" through
// that stem.
AnsiString TSpellchecker::PrepareUserWord(const AnsiString& word) const {
  AnsiString w = word;
  NormalizeWord(w, LangId, true);
  return w;
}

void TSpellchecker::AfterListChange() {
  // Marks of the word everywhere go: the generation rises and the documents are repainted.
  Manager_.ResetChecking();
  Manager_.Background().RepaintAll();
}

// Only picks the first free number, starting at 1. The file itself is created when LoadLexicon
// meets the missing path.
AnsiString GetNewUserDictionaryFileName(TSpellchecker& spellchecker) {
  for (int n = 1;; ++n) {
    const AnsiString path = spellchecker.Manager().Folder() + "My Dictionary " + std::to_string(n) + ".tlx";
    if (!FileExists(path)) return path;
  }
}

// A negative index adds a new dictionary and then uses entry 0, which is the new one if there was
// none before. Returns false when the index is past the end, the lexicon is not loaded, the word
// is empty after preparation, or ChooseWordCase returns false.
bool TSpellchecker::AddUserWord(const AnsiString& word, int index) {
  if (index < 0) {
    AddLexicon(GetNewUserDictionaryFileName(*this), LexEditable);
    index = 0;
  }
  if (static_cast<std::size_t>(index) >= EditableLexiconNames.size()) return false;
  TSpellcheckLexicon* lex = EditableLexiconNames[static_cast<std::size_t>(index)].Lexicon;
  if (!lex) return false;
  AnsiString w = PrepareUserWord(word);
  if (w.empty() || !LanguageToolSeams().ChooseWordCase(*this, w)) return false;
  lex->AddWord(w);
  NotePhraseLength(w);
  AfterListChange();
  return true;
}

bool TSpellchecker::EditUserDictionary(int index) {
  if (index < 0) {
    AddLexicon(GetNewUserDictionaryFileName(*this), LexEditable);
    index = 0;
  }
  if (static_cast<std::size_t>(index) >= EditableLexiconNames.size()) return false;
  const TLexiconName& name = EditableLexiconNames[static_cast<std::size_t>(index)];
  if (!name.Lexicon) return false;
  // The editor works on a copy, so cancelling leaves the dictionary as it was.
  std::vector<AnsiString> words = name.Lexicon->Words;
  const AnsiString title = FormatMessageText("Dictionary \"%s\"", {LexiconFileNamePart(name.Path)});
  if (!LanguageToolSeams().EditStringList(words, LangId, "&Words:", title)) return false;
  name.Lexicon->Words = std::move(words);
  // The words were replaced directly, so the lexicon needs a new revision: FollowPhraseLexicons
  // compares it to notice that its remembered phrase starts are out of date. Objects is cleared
  // because it runs parallel to the old words, and the new ones must be sorted before lookups can
  // find ranges in them.
  name.Lexicon->Revision = NextLexiconRevision();
  name.Lexicon->Objects.clear();
  name.Lexicon->SortWords();
  for (const AnsiString& w : name.Lexicon->Words) NotePhraseLength(w);
  name.Lexicon->Changed = true;
  AfterListChange();
  return true;
}

// The word goes into a list without a file, so it lasts no longer than the loaded lexicons. Before
// Load there is no such list and the call does nothing.
void TSpellchecker::IgnoreAll(const AnsiString& word) {
  if (!IgnoreList) return;
  const AnsiString w = PrepareUserWord(word);
  if (w.empty()) return;
  IgnoreList->AddWord(w);
  AfterListChange();
}

// Measures a phrase by its spaces: "a b c" gives 2, the number of neighbours needed beside one of
// its words. The value only grows and stops at 11, the same limit as MaxContextWords.
void TSpellchecker::NotePhraseLength(std::string_view entry) {
  const auto spaces = static_cast<std::int32_t>(std::count(entry.begin(), entry.end(), ' '));
  if (spaces > LongestPhrase) LongestPhrase = std::min(spaces, 11);
}

namespace {

// Words longer than this are not kept among the answers.
constexpr std::size_t MaxAnswerWord = 48;

}  // namespace

// The three caches must be emptied together, because Answers_ is asked before the other two and
// would go on giving the old verdict.
void TSpellchecker::ClearWordCaches() {
  KnownWords_.clear();
  UnknownWords_.clear();
  Answers_.Clear();
}

// Stores the ligature flag with the verdict so that it can be set again on a later hit. KnownCount
// records how many words were known at the time, which lets CheckWordAt distrust an older
// rejection.
void TSpellchecker::RememberAnswer(std::string_view word, std::uint64_t tag, int result, bool ligatures) {
  TAnswer& a = Answers_.FindOrInsert(word, tag);
  a.Result = static_cast<std::uint8_t>(result);
  a.Ligatures = ligatures;
  a.KnownCount = KnownAdded_;
}

// Without program options the manager's defaults apply. Bits in SuppressedOptions are taken out in
// both cases.
std::uint16_t TSpellchecker::OptionWord() const {
  const std::uint16_t word = Options() != nullptr ? Options()->Flags2 : Manager_.DefaultOptions;
  return static_cast<std::uint16_t>(word & ~SuppressedOptions);
}

// ---------------------------------------------------------------------------------------------
// Lookup

int TSpellchecker::CheckWord(const AnsiString& word, std::int32_t language, bool useCache,
                             std::vector<AnsiString>* suggestions) {
  return CheckWordAt(word, language, useCache, suggestions, 0);
}

// Depth is 0 for the word asked about and 1 for the stem left when an ending is removed. The cheap
// exits come first, then the lexicons, then the stem. Cached answers are used for rejections only
// when no suggestions are wanted, as the caches hold none.
int TSpellchecker::CheckWordAt(const AnsiString& word, std::int32_t language, bool useCache,
                               std::vector<AnsiString>* suggestions, int depth) {
  // A question asked before, answered by the caches as before.
  const bool rememberable = useCache && suggestions == nullptr && depth == 0;
  const std::uint16_t options = OptionWord();
  const bool remembered = rememberable && word.size() <= MaxAnswerWord;
  // Language and options are part of the key, so changing an option does not bring back answers
  // given under another: language 0x0409 with options 0x0041 makes 0x04090041.
  const std::uint64_t tag = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(language)) << 16) | options;
  if (remembered) {
    const TAnswer* a = Answers_.Find(word, tag);
    // A correct verdict holds until the caches are cleared. A rejection holds only while no
    // further word has become known and the change-all list is empty, since that list could now
    // answer SpellChangeAll.
    if (a != nullptr &&
        (a->Result == SpellCorrect || (a->KnownCount == KnownAdded_ && ChangeAllList->Words.empty()))) {
      // The flag describes the word checked last, so a remembered answer has to set or clear it
      // just as the full check would.
      if (a->Ligatures)
        Manager_.ManagerFlags |= mfLigaturesExpanded;
      else
        Manager_.ManagerFlags &= static_cast<std::uint8_t>(~mfLigaturesExpanded);
      return a->Result;
    }
  }
  const TLexiconCollation& c = *Collation_;
  AnsiString w = word;
  char apostrophe = '\'';
  // Going from the end to the start leaves the word's first apostrophe in the variable;
  // suggestions are given that character at the end, so they match what was typed.
  for (std::size_t i = w.size(); i-- > 0;) {
    if (w[i] == 13) {
      w[i] = '-';
    } else if (Apostrophes_[static_cast<unsigned char>(w[i])]) {
      apostrophe = w[i];
      w[i] = '\'';
    }
  }
  Manager_.ManagerFlags &= static_cast<std::uint8_t>(~mfLigaturesExpanded);
  const bool ligatures = (IsEnglish(language) || IsFrench(language)) && ExpandLigatures(w);
  if (ligatures) Manager_.ManagerFlags |= mfLigaturesExpanded;
  // Needed before the code below, which reads the first and last characters of the word.
  if (w.empty()) return SpellCorrect;
  if (useCache && KnownWords_.count(w)) {
    if (remembered) RememberAnswer(word, tag, SpellCorrect, ligatures);
    return SpellCorrect;
  }

  const auto first = static_cast<unsigned char>(w[0]);
  if ((options & soIgnoreCapitalized) && c.IsUpper(first)) return SpellCorrect;
  if ((options & soIgnoreAllCaps) && IsAllCaps(c, w) && HasUpper(c, w)) return SpellCorrect;
  // Text made only of digits, hyphens and full stops, such as "3.5-4", is correct whatever the
  // options. The option on the next line extends this to words that merely contain a digit, such
  // as "3rd".
  if (w.find_first_not_of("0123456789-.") == AnsiString::npos) return SpellCorrect;
  if ((options & soIgnoreNumbers) && w.find_first_of("0123456789") != AnsiString::npos) return SpellCorrect;
  if ((options & soIgnoreMixedCase) && HasIrregularCase(c, w)) return SpellCorrect;

  // Misspelt words are remembered too (without suggestions asked for), until the lexicons,
  // the lists or the options change; the change-all pairs are always asked.
  const bool useUnknown = useCache && !suggestions && ChangeAllList->Words.empty();
  // The key: the word, then the language and the options in six bytes.
  AnsiString unknownKey;
  if (useUnknown) {
    unknownKey.reserve(w.size() + 6);
    unknownKey = w;
    // The settings always take the last six bytes, so no word under one setting can make the same
    // key as another word under a different one.
    for (int shift = 0; shift < 32; shift += 8) unknownKey += static_cast<char>((static_cast<std::uint32_t>(language) >> shift) & 0xFF);
    unknownKey += static_cast<char>(options & 0xFF);
    unknownKey += static_cast<char>(options >> 8);
  }
  if (useUnknown && UnknownWords_.count(unknownKey)) {
    if (remembered) RememberAnswer(word, tag, SpellMisspelt, ligatures);
    return SpellMisspelt;
  }
  std::int32_t effective = language;
  // For French the regional variant is replaced by one of two codes. Only 0x0C0C makes
  // LookupWithVariants try accents on capital letters.
  if (IsFrench(language)) effective = LanguageToolSeams().AcceptUnaccentedCapitals(language) ? 0x0C0C : 0x040C;
  int result = GetSuggestions(w, effective, suggestions);

  // Endings: a possessive or contraction is checked on its stem. The stem itself is not taken
  // apart again, so that a word of repeated endings costs one more lookup, not one per ending.
  if (result != SpellCorrect && (IsEnglish(language) || IsDutch(language)) && depth == 0) {
    // An English "O'" is not reduced to its stem "O", so it stands or falls by the lookup of the
    // word itself.
    const bool lonelyO = w.back() == '\'' && IsEnglish(language) && c.UpperText(w.substr(0, w.size() - 1)) == "O";
    if (!lonelyO) {
      for (const char* e : Endings) {
        const std::string_view ending(e);
        if (!(w.size() > ending.size() && EndsWithIgnoringCase(c, w, ending) &&
              (IsEnglish(language) || ending == "'s")))
          continue;
        const AnsiString stem = w.substr(0, w.size() - ending.size());
        const std::string_view ownEnding = std::string_view(w).substr(stem.size());
        std::vector<AnsiString> stemSuggestions;
        result = CheckWordAt(stem, effective, useCache, suggestions ? &stemSuggestions : nullptr, depth + 1);
        const std::string_view afterApostrophe = ownEnding.substr(1);
        // A correct stem with small letters but an ending in capitals is turned into a
        // misspelling: "dog'S" is rejected and "dog's" is put first among the suggestions. "DOG'S"
        // passes, because its stem is in capitals too.
        if (result == SpellCorrect && ending.size() > 1 && !IsAllCaps(c, stem) && IsAllCaps(c, afterApostrophe)) {
          result = SpellMisspelt;
          if (suggestions) {
            suggestions->insert(suggestions->begin(), stem + apostrophe + AnsiString(ending.substr(1)));
          }
        } else if (result != SpellCorrect && suggestions) {
          suggestions->clear();
          // The suggestions were made for the stem, so each gets the typed ending back. A capital
          // ending is made small unless the suggestion is all capitals: "HOUSE" keeps "'S", while
          // "house" gets "'s".
          for (AnsiString& s : stemSuggestions) {
            const bool lower = IsAllCaps(c, afterApostrophe) && !IsAllCaps(c, s);
            suggestions->push_back(s + (lower ? c.LowerText(ownEnding) : AnsiString(ownEnding)));
          }
        }
        break;
      }
    }
  }
  // Only a word that was not yet known raises the count, and that makes rejections remembered
  // earlier be worked out again.
  if (result == SpellCorrect && useCache && KnownWords_.insert(w).second) ++KnownAdded_;
  if (result == SpellMisspelt && useUnknown) UnknownWords_.insert(unknownKey);
  if (remembered && ((result == SpellCorrect && useCache) || (result == SpellMisspelt && useUnknown)))
    RememberAnswer(word, tag, result, ligatures);
  // Lookups ran with the plain apostrophe; here the suggestions get back the one found in the
  // typed word.
  if (result != SpellCorrect && suggestions)
    for (AnsiString& s : *suggestions)
      std::replace(s.begin(), s.end(), '\'', apostrophe);
  return result;
}

// The word must not be empty, as its first character is read below. The change-all list decides
// before anything else; then come exclusions, the lexicons with their variants, Roman numerals and
// a lone "&", and last compound splitting. Suggestions are generated only if all of these fail.
int TSpellchecker::GetSuggestions(const AnsiString& word, std::int32_t language,
                                  std::vector<AnsiString>* suggestions) {
  if (suggestions) suggestions->clear();
  if (ChangeAllList) {
    const std::int64_t i = ChangeAllList->Find(word);
    if (i >= 0) {
      if (suggestions) {
        // The object stored with the word is an index into Replacements. If it is out of range no
        // suggestion is given, but the verdict is still SpellChangeAll.
        const auto r = static_cast<std::size_t>(ChangeAllList->Objects[static_cast<std::size_t>(i)]);
        if (r < ChangeAllList->Replacements.size()) suggestions->push_back(ChangeAllList->Replacements[r]);
      }
      return SpellChangeAll;
    }
  }
  // Several words that no entry can equal: nothing more to look up (unless they could be
  // split into parts or the lookup tries other spellings).
  if (!suggestions && !IsCompoundingLanguage(language) && language != 0x0807 && language != 0x0C0C &&
      CannotBePhrase(word))
    return SpellMisspelt;
  // These members are context for LookupWithVariants and SplitCompound. They are put back before
  // returning, because WholeWord_ is only a view of the caller's text and because a call may come
  // while another lookup is under way.
  const std::string_view saved = WholeWord_;
  const std::int32_t savedLanguage = LookupLanguage_;
  WholeWord_ = word;
  LookupLanguage_ = language;
  bool excluded = false;
  for (std::size_t i = Lexicons.size(); i-- > 0 && !excluded;) {
    const TSpellcheckLexicon* lex = Lexicons[i];
    if (!lex->IsWordList) continue;
    // An entry with a leading hyphen in a word list forbids the word: "-color" makes "color"
    // misspelt even if another dictionary has it. A word that itself begins with a hyphen is
    // looked up unchanged.
    if (word[0] == '-' ? lex->Find(word) >= 0 : lex->Find("-" + word) >= 0) excluded = true;
  }
  int result = SpellMisspelt;
  if (!excluded) {
    Lexicons.push_back(ReplacementsLexicon.get());
    result = LookupWithVariants(word) ? SpellCorrect : SpellMisspelt;
    Lexicons.pop_back();
  }
  if (result == SpellMisspelt) {
    // Accepts capital Roman numerals from 1 to 2500: "MMD" is 2500 and passes, "MMDC" is 2600 and
    // does not.
    if (word.find_first_not_of("CDILMVX") == AnsiString::npos) {
      const int value = RomanToNumber(word, -1);
      if (value > 0 && value <= 2500) result = SpellCorrect;
    }
    if (word == "&") result = SpellCorrect;
  }
  // Only unbroken words are split, and a forbidden word is not let in again through its parts.
  if (result == SpellMisspelt && !excluded && word.find_first_of("'-") == AnsiString::npos &&
      IsCompoundingLanguage(language)) {
    if (SplitCompound(word, 0)) result = SpellCorrect;
  }
  if (result == SpellMisspelt && suggestions) {
    GenerateSpellingSuggestions(*this, word, language, *suggestions);
    // The dictionaries may still hold the forbidden word, so it is removed from what the generator
    // offers, with and without the hyphen.
    if (excluded) {
      const AnsiString minus = "-" + word;
      suggestions->erase(std::remove_if(suggestions->begin(), suggestions->end(),
                                        [&](const AnsiString& s) {
                                          return Collation_->Equal(s, word) || Collation_->Equal(s, minus);
                                        }),
                         suggestions->end());
    }
  }
  WholeWord_ = saved;
  LookupLanguage_ = savedLanguage;
  return result;
}

bool TSpellchecker::LookupWord(const AnsiString& word) {
  // The pattern search of the suggestion generator is not part of plain lookups.
  return LookupInLexicons(word);
}

template <class F>
void TSpellchecker::ForEachPhraseLexicon(F f) const {
  // What the lookups consult: the lexicons, and the replacements that suggestions look in.
  bool replacements = false;
  for (const TSpellcheckLexicon* lex : Lexicons)
    if (lex != nullptr) {
      replacements |= lex == ReplacementsLexicon.get();
      f(lex);
    }
  // The replacements come last whether or not GetSuggestions has pushed them onto Lexicons. The
  // sequence compared in FollowPhraseLexicons therefore stays the same during a lookup, and the
  // remembered starts survive it.
  if (!replacements && ReplacementsLexicon) f(ReplacementsLexicon.get());
}

// Compares the lexicons and their revisions with those seen last time. If nothing changed, the
// remembered phrase starts stay valid; otherwise they are dropped and the space characters are
// collected again.
void TSpellchecker::FollowPhraseLexicons() {
  std::size_t n = 0;
  bool current = true;
  ForEachPhraseLexicon([&](const TSpellcheckLexicon* lex) {
    current = current && n < PhraseLexicons_.size() && PhraseLexicons_[n].first == lex &&
              PhraseLexicons_[n].second == lex->Revision;
    ++n;
  });
  if (current && n == PhraseLexicons_.size()) return;
  PhraseLexicons_.clear();
  PhraseStarts_.Clear();
  PhraseSpaces_.fill(false);
  bool first = true, same = true;
  ForEachPhraseLexicon([&](const TSpellcheckLexicon* lex) {
    PhraseLexicons_.emplace_back(lex, lex->Revision);
    if (first) PhraseSpaces_ = lex->SpaceBytes();
    else same = same && PhraseSpaces_ == lex->SpaceBytes();
    first = false;
  });
  // If the lexicons disagree on what counts as a space, none is assumed. CannotBePhrase and
  // CannotBeginPhrase then return false for each word, which turns the shortcut off instead of
  // rejecting a phrase wrongly.
  if (!same) PhraseSpaces_.fill(false);
}

// Remembers negative answers as well as positive ones. They belong to the lexicons as last seen by
// FollowPhraseLexicons, so that must have run since any change.
bool TSpellchecker::IsPhraseStart(std::string_view start) {
  if (const bool* known = PhraseStarts_.Find(start)) return *known;
  bool found = false;
  ForEachPhraseLexicon([&](const TSpellcheckLexicon* lex) { found = found || lex->HasPhraseStart(start); });
  PhraseStarts_.Insert(start, found);
  return found;
}

// True means that no entry can equal this text, because none with several words begins with its
// first word. A text without a space gives false, which says nothing about whether it is correct.
bool TSpellchecker::CannotBePhrase(std::string_view word) {
  FollowPhraseLexicons();
  std::size_t space = 0;
  while (space < word.size() && !PhraseSpaces_[static_cast<unsigned char>(word[space])]) ++space;
  if (space == word.size()) return false;
  return !IsPhraseStart(word.substr(0, space));
}

// Unlike CannotBePhrase, this does not call FollowPhraseLexicons; the caller has to do so first.
bool TSpellchecker::CannotBeginPhrase(std::string_view word) {
  // As CannotBePhrase(word + ' '), without making that text.
  std::size_t space = 0;
  while (space < word.size() && !PhraseSpaces_[static_cast<unsigned char>(word[space])]) ++space;
  if (space == word.size() && !PhraseSpaces_[static_cast<unsigned char>(' ')]) return false;
  return !IsPhraseStart(word.substr(0, space));
}

bool TSpellchecker::LookupInLexicons(std::string_view word) {
  if (word.empty()) return false;
  if (CannotBePhrase(word)) return false;
  const bool strict = (OptionWord() & soStrictCase) != 0;
  // A character stands for at most a few of another spelling (a ligature, the sharp s), so a
  // word far longer than every entry can equal none of them, unless it holds characters the
  // comparison passes over (control characters, the soft hyphen).
  const bool passable = std::any_of(word.begin(), word.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c < 32 || c == 0xAD || c == 0x7F;
  });
  // The first lexicon with an acceptable entry ends the search. The length test for packed
  // lexicons is generous: with a longest entry of 10 bytes, words of up to 4 * 10 + 16 = 56 bytes
  // are still looked up.
  for (const TSpellcheckLexicon* lex : Lexicons) {
    bool found = false;
    if (lex->IsWordList) {
      const auto [from, to] = lex->EqualRange(word);
      for (std::size_t i = from; i < to && !found; ++i)
        found = !strict || IsCaseCompatible(word, lex->Words[i]);
      // A word that AutoCorrect replaces is always misspelt.
      if (found && lex == ReplacementsLexicon.get()) found = false;
    } else if (!lex->OnlyTails && (passable || word.size() <= 4 * lex->LongestWord + 16)) {
      // Every entry equal to the word counts, so that "polish" is found beside "Polish".
      const auto [from, to] = lex->PackedEqualRange(word);
      for (std::int32_t i = from; i < to && !found; ++i)
        found = !lex->EntryHasTail(i) && (!strict || IsCaseCompatible(word, lex->EntryWord(i)));
    }
    if (found) return true;
  }
  return false;
}

// Tries the word as given, and only then other spellings that depend on LookupLanguage_, so
// GetSuggestions must have set that member.
bool TSpellchecker::LookupWithVariants(const AnsiString& word) {
  if (LookupWord(word)) return true;
  const std::int32_t e = LookupLanguage_;
  if (e == 0x0807) {
    AnsiString x = word;
    bool replaced = false;
    // Each turn replaces the first "ss", so the loop ends when none is left or one stands at the
    // very start. Only the form with all these pairs replaced is looked up: "Strasse" is tried
    // once, with byte 0xDF in place of its "ss".
    for (std::size_t p = x.find("ss"); p != AnsiString::npos && p > 0; p = x.find("ss")) {
      x.replace(p, 2, "\xDF");
      replaced = true;
    }
    if (replaced && LookupWord(x)) return true;
  }
  if (e == 0x0C0C && HasUpper(*Collation_, word)) {
    // Each row holds a plain capital and its three accented forms. At most four places are varied,
    // which limits the search to 4 * 4 * 4 * 4 = 256 spellings; "ETAT" is found when its E is
    // tried as byte 201.
    static const unsigned char rows[5][4] = {
        {'A', 192, 193, 194}, {'E', 200, 201, 202}, {'I', 204, 205, 206}, {'O', 210, 211, 212}, {'U', 217, 218, 219}};
    std::vector<std::pair<std::size_t, int>> places;  // position, row
    for (std::size_t i = 0; i < word.size() && places.size() < 4; ++i)
      for (int r = 0; r < 5; ++r)
        if (static_cast<unsigned char>(word[i]) == rows[r][0]) places.push_back({i, r});
    AnsiString x = word;
    std::function<bool(std::size_t)> tryAt = [&](std::size_t k) -> bool {
      // All places are filled in at this point. The unchanged spelling is skipped, because it was
      // looked up at the start.
      if (k == places.size()) return k > 0 && x != word && LookupWord(x);
      for (int v = 0; v < 4; ++v) {
        x[places[k].first] = static_cast<char>(rows[places[k].second][v]);
        if (tryAt(k + 1)) return true;
      }
      x[places[k].first] = word[places[k].first];
      return false;
    };
    if (!places.empty() && tryAt(0)) return true;
  }
  // Accepts a name set in capitals after its small-lettered prefix: "MacKENZIE" is looked up as
  // "MacKenzie". At least two characters must follow the prefix, and they must contain no small
  // letter.
  if (word.size() > 4 && word[0] == 'M') {
    for (std::string_view lead : {std::string_view("Mc"), std::string_view("Mac")}) {
      if (word.compare(0, lead.size(), lead) != 0 || word.size() <= lead.size() + 1) continue;
      const std::string_view rest = std::string_view(word).substr(lead.size());
      if (!IsAllCaps(*Collation_, rest)) continue;
      const AnsiString x = AnsiString(lead) + rest[0] + Collation_->LowerText(rest.substr(1));
      if (LookupWord(x)) return true;
    }
  }
  return false;
}

// Used for strict case. A small-letter entry accepts "house", "House" and "HOUSE". The entry
// "Polish" accepts "Polish" and "POLISH" but not "polish". An entry such as "NATO", with no part
// in capitalized form, accepts only itself.
bool TSpellchecker::IsCaseCompatible(std::string_view word, std::string_view entry) const {
  const TLexiconCollation& c = *Collation_;
  if (word == entry) return true;
  if (HasIrregularCase(c, word)) return false;
  if (!HasUpper(c, entry)) return true;
  return HasCapitalPart(c, entry) && (HasCapitalPart(c, word) || IsAllCaps(c, word));
}

// True if the word can be cut into entries of at least three bytes each: "Hausboot" passes with
// "Haus" and "boot". At depth 0 the whole word is not looked up again, since GetSuggestions has
// just failed to find it. Words over MaxCompoundLength are refused, which bounds the work.
bool TSpellchecker::SplitCompound(const AnsiString& part, int depth) {
  if (part.size() < (depth == 0 ? 2u : 3u) || part.size() > MaxCompoundLength) return false;
  if (depth > 0 && part.size() != WholeWord_.size() && LookupWithVariants(part)) return true;
  // The rests of one word are its tails; each one found unsplittable is remembered, so the
  // search takes polynomial time instead of trying the same rest again and again.
  std::vector<std::int8_t> memo(part.size() + 1, -1);
  const std::string_view saved = WholeWord_;
  if (depth == 0) WholeWord_ = part;
  bool ok = false;
  const std::size_t n = part.size();
  const std::size_t longest = LongestPart(part[0]);
  // The first part starts at three bytes and leaves at least three for the rest, so a word under
  // six bytes is never split.
  for (std::size_t k = 3; k + 3 <= n && k <= longest + 1 && !ok; ++k)
    if (LookupWithVariants(part.substr(0, k)) && SplitRest(part, k, memo)) ok = true;
  WholeWord_ = saved;
  return ok;
}

std::size_t TSpellchecker::LongestPart(char first) const {
  // The parts tried are no longer than the longest entry that could match them (the sharp s
  // variant may be one byte longer).
  std::size_t longest = 0;
  // Packed lexicons know their longest entry for each first byte, which keeps the limit tight.
  // Word lists are run through in full, so this costs time in proportion to their size on each
  // call.
  for (const TSpellcheckLexicon* lex : Lexicons) {
    if (lex->IsWordList)
      for (const AnsiString& w : lex->Words) longest = std::max(longest, w.size());
    else if (!lex->OnlyTails)
      longest = std::max<std::size_t>(longest, lex->LongestByFirst[static_cast<unsigned char>(first)]);
  }
  return longest + 1;
}

// The memo is indexed by where the rest begins: -1 is not yet tried, 0 cannot be split, 1 can. The
// rest is first looked up whole and then cut again; each cut moves at least three bytes on, so the
// recursion ends.
bool TSpellchecker::SplitRest(std::string_view word, std::size_t from, std::vector<std::int8_t>& memo) {
  if (memo[from] >= 0) return memo[from] != 0;
  const std::size_t n = word.size() - from;
  bool ok = false;
  if (n >= 3) {
    const AnsiString rest(word.substr(from));
    ok = LookupWithVariants(rest);
    const std::size_t longest = LongestPart(rest[0]);
    for (std::size_t k = 3; !ok && k + 3 <= n && k <= longest + 1; ++k)
      ok = LookupWithVariants(rest.substr(0, k)) && SplitRest(word, from + k, memo);
  }
  memo[from] = ok ? 1 : 0;
  return ok;
}

// Finds the spelling in which a word should be shown, whatever its case in the text. Entries of
// kind 0 come from the dictionary and are final. Kind 1 marks an unknown word, whose cached
// spelling may still change. A new generation empties the cache, because the lexicons may have
// changed.
void TSpellchecker::GetDictionaryForm(const AnsiString& word, AnsiString& form) {
  if (Manager_.Generation != DictionaryFormsGeneration_) {
    DictionaryForms_.clear();
    DictionaryFormsGeneration_ = Manager_.Generation;
  }
  const AnsiString key = Collation_->LowerText(word);
  auto it = DictionaryForms_.find(key);
  if (it == DictionaryForms_.end()) {
    std::vector<AnsiString> list;
    if (CheckWord(key, LangId, true, &list) == SpellCorrect) {
      form = key;
      DictionaryForms_[key] = {key, 0};
    } else if (!list.empty() && Collation_->LowerText(list[0]) == key) {
      // The small-letter form was rejected only for its case: for "paris" the first suggestion is
      // "Paris", which is the same word in small letters, so that becomes the form.
      form = list[0];
      DictionaryForms_[key] = {list[0], 0};
    } else {
      form = word;
      DictionaryForms_[key] = {word, 1};
    }
    return;
  }
  auto& [cached, kind] = it->second;
  if (kind == 0 || cached == word) {
    form = cached;
    return;
  }
  auto uppers = [&](const AnsiString& s) {
    return std::count_if(s.begin(), s.end(), [&](char ch) { return Collation_->IsUpper(static_cast<unsigned char>(ch)); });
  };
  // An unknown word keeps the spelling with the fewest capitals seen so far, the newest winning a
  // tie. After "ZORB" and then "Zorb", a later "ZORB" also gets "Zorb".
  if (uppers(cached) >= uppers(word)) {
    cached = word;
    form = word;
  } else {
    form = cached;
  }
}

// ---------------------------------------------------------------------------------------------
// The manager

TSpellcheckManager::TSpellcheckManager(const AnsiString& folder)
    : Folder_(folder.empty() ? GetDataFolder(dfkSpellcheck) : folder) {
  // File names are appended to the folder directly, so it has to end in a slash.
  if (!Folder_.empty() && Folder_.back() != '/') Folder_ += '/';
}

TSpellcheckManager::~TSpellcheckManager() {
  // Every spellchecker releases its lexicons (writing changed dictionaries) before the shared
  // list goes.
  Spellcheckers.clear();
  SharedLexicons.clear();
}

// Searches subfolders too and ignores the case of the extension. A file that cannot be read or has
// language 0 is passed over. Only the objects are made here; the full configuration and the
// lexicons are loaded when first needed.
void TSpellcheckManager::FindSpellcheckers() {
  std::error_code ec;
  std::vector<AnsiString> files;
  for (auto it = std::filesystem::recursive_directory_iterator(Folder_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::filesystem::path& p = it->path();
    AnsiString ext = p.extension().string();
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ext == ".qrvs") files.push_back(p.string());
  }
  for (const AnsiString& f : files) {
    try {
      TIniFile ini(f, false);
      ini.OpenKey("General");
      if (ini.ReadInteger("Language", 0, 0xFFFF, 0) != 0)
        Spellcheckers.push_back(std::make_unique<TSpellchecker>(*this, f));
    } catch (const std::exception&) {
    }
  }
}

// Compares primary languages only and loads configurations but no lexicons, so true does not
// promise that GetSpellchecker can load one.
bool TSpellcheckManager::HasSpellchecker(std::int32_t language) {
  for (auto& s : Spellcheckers) {
    if (!s->ConfigValid) s->LoadConfig();
    if (s->ConfigValid && Primary(s->LangId) == Primary(language)) return true;
  }
  return false;
}

// Goes backwards because a spellchecker with an unusable configuration is erased on the way when
// load is set. If several have the same language, the last one wins.
TSpellchecker* TSpellcheckManager::ExactPass(std::int32_t language, bool load) {
  for (std::size_t i = Spellcheckers.size(); i-- > 0;) {
    TSpellchecker& s = *Spellcheckers[i];
    if (!s.ConfigValid) s.LoadConfig();
    if (!s.ConfigValid) {
      if (load) DiscardSpellchecker(i);
      continue;
    }
    if (s.LangId == language) return load ? EnsureLoaded(i) : &s;
  }
  return nullptr;
}

// Looks for the exact language, then for a related English one, then for the same primary
// language. With load set the result has its lexicons loaded, and ones that fail are removed from
// the list, so indexes kept from before the call may no longer fit.
TSpellchecker* TSpellcheckManager::GetSpellchecker(std::int32_t language, bool load) {
  const std::size_t before = Spellcheckers.size();
  if (TSpellchecker* s = ExactPass(language, load)) return s;
  (void)before;
  // English variants outside the range fall back on one of two: 0x3409 takes 0x409, while 0x0C09
  // (3081) takes 0x809. Both fallbacks lie within the range, so they are not searched for a second
  // time.
  if (Primary(language) == 9 && !(language >= 1024 && language <= 3071)) {
    const std::int32_t other = language >= 0x3400 && language <= 0x37FF ? 0x409 : 0x809;
    if (TSpellchecker* s = ExactPass(other, load)) return s;
  }
  for (std::size_t i = 0; i < Spellcheckers.size(); ++i) {
    TSpellchecker& s = *Spellcheckers[i];
    // Returning at once matters here, because EnsureLoaded may erase the element and shift those
    // after it.
    if (s.ConfigValid && Primary(s.LangId) == Primary(language)) return load ? EnsureLoaded(i) : &s;
  }
  return nullptr;
}

// On failure the spellchecker is destroyed and null returned; the index and any reference to it
// are then void.
TSpellchecker* TSpellcheckManager::EnsureLoaded(std::size_t index) {
  TSpellchecker& s = *Spellcheckers[index];
  if (!s.LexiconsLoaded) s.Load();
  if (s.LexiconsLoaded) return &s;
  DiscardSpellchecker(index);
  return nullptr;
}

void TSpellcheckManager::DiscardSpellchecker(std::size_t index) {
  const AnsiString file = Spellcheckers[index]->FileName;
  ShowError(FormatMessageText("Error initializing the \"%s\" spellchecker.", {file}));
  const std::size_t dot = file.find_last_of("./");
  // The file is set aside under another extension, "en.qrvs" becoming "en._sc", so
  // FindSpellcheckers does not pick it up at the next start. An older file set aside under that
  // name is deleted first.
  const AnsiString aside = (dot != AnsiString::npos && file[dot] == '.' ? file.substr(0, dot) : file) + "._sc";
  ::unlink(aside.c_str());
  ::rename(file.c_str(), aside.c_str());
  Spellcheckers.erase(Spellcheckers.begin() + static_cast<std::ptrdiff_t>(index));
}

// Clears the caches of all spellcheckers, not just the one whose list changed, because lexicons
// are shared between them. The raised generation also makes GetDictionaryForm drop its remembered
// forms.
void TSpellcheckManager::ResetChecking() {
  ++Generation;
  Background().RestartAll();
  for (auto& s : Spellcheckers) s->ClearWordCaches();
}

void TSpellcheckManager::ReloadSpellcheckers() {
  for (auto& s : Spellcheckers)
    if (s->LexiconsLoaded) s->Reload();
  // Done once, after all reloads, so that checking starts again with the complete new set of
  // lexicons.
  ResetChecking();
  Background().RepaintAll();
}

// Unlike the spellchecker's own OptionWord, this does not take out suppressed bits.
std::uint16_t TSpellcheckManager::OptionWord() const {
  std::uint16_t word = DefaultOptions;
  if (const TOptions* o = Options()) word = o->Flags2;
  return word;
}

TBackgroundSpellcheck& TSpellcheckManager::Background() {
  if (!Background_) Background_ = std::make_unique<TBackgroundSpellcheck>(*this);
  return *Background_;
}

// All fields are reset first, so each early return below leaves a state that reports nothing
// wrong. GetWordRange is given the caret position, and an empty range afterwards means there is no
// word to judge.
void TSpellcheckManager::UpdateWordAtCaret(TDoc* doc) {
  TMisspeltWordAtCaretPos& w = WordAtCaret;
  w.Misspelt = false;
  w.Doubled = false;
  w.NoSpellchecker = false;
  w.Spellchecker = nullptr;
  w.Word.clear();
  w.DoubledPhrase.clear();
  w.Suggestions.clear();
  w.WordRange = TWordRange{};
  if (doc == nullptr) doc = DocManagerServices().GetActiveDoc();
  if (doc == nullptr) return;
  const TDocPosition caret = doc->Caret;
  GetWordRange(*this, *doc, caret, w.WordRange, w.LangId);
  // The word just typed before a space.
  if (w.WordRange.Length == 0) {
    if (const TPar* par = doc->Par(caret.Par)) {
      // Steps back over separators to the end of the word before the caret: after "the " with the
      // caret at 4, the position becomes 3 and the range of "the" is taken. The start is held
      // inside the paragraph, because the byte before it is read.
      std::int32_t at = std::min(caret.Offset, std::max(par->CharCount() - 1, 0));
      while (at > 0 && IsWordSeparator(par->PlainText.Data()[at - 1])) --at;
      if (at < caret.Offset && at > 0) GetWordRange(*this, *doc, TDocPosition{caret.Par, at, 0, 0}, w.WordRange, w.LangId);
    }
  }
  if (w.WordRange.Length == 0) return;
  // Addresses are not checked; setting the length to zero reports that there is no word.
  if (w.WordRange.IsAddress) {
    w.WordRange.Length = 0;
    return;
  }
  w.Word = WordRangeText(*doc, w.WordRange);
  w.WordSpan = TDocRange{TDocPosition{w.WordRange.Par, w.WordRange.Offset, 0, 0},
                         TDocPosition{w.WordRange.Par, w.WordRange.End(), 0, 0}};
  if (Background().State(*doc) == 1) Background().Restart(*doc);
  // The first test needs only configurations. Loading the lexicons can still fail, so the flag is
  // set again from the pointer.
  w.NoSpellchecker = !HasSpellchecker(w.LangId);
  if (!w.NoSpellchecker) {
    w.Spellchecker = GetSpellchecker(w.LangId, true);
    w.NoSpellchecker = w.Spellchecker == nullptr;
  }
  if (w.Spellchecker == nullptr) return;
  const TPar* par = doc->Par(w.WordRange.Par);
  const std::string_view plain(reinterpret_cast<const char*>(par->PlainText.Data()),
                               static_cast<std::size_t>(par->CharCount()));
  // Both checks must reject the word. The context is examined only after the word alone has
  // failed, so a word that is correct merely as part of a phrase is not marked.
  w.Misspelt = w.Spellchecker->CheckWord(w.Word, w.LangId, true, &w.Suggestions) == SpellMisspelt &&
               w.Spellchecker->CheckWordInContext(plain, static_cast<std::size_t>(w.WordRange.Offset),
                                                  static_cast<std::size_t>(w.WordRange.Length), w.LangId,
                                                  &w.Suggestions, w.Word) == SpellMisspelt;
  // Doubled words are looked for only when the word itself is not misspelt and bit 0x40 of the
  // options is set.
  if (w.Misspelt || (OptionWord() & 0x40) == 0) return;
  // Doubled words.
  std::int32_t before = w.WordRange.Offset;
  while (before > 0 && par->PlainText.Data()[before - 1] == ' ') --before;
  // A doubled word needs at least one space before it and some text before that space.
  if (before == w.WordRange.Offset || before == 0) return;
  TWordRange prior;
  std::int32_t priorLanguage = 0;
  GetWordRange(*this, *doc, TDocPosition{w.WordRange.Par, before - 1, 0, 0}, prior, priorLanguage);
  if (!IsDoubledPhrase(*doc, prior, w.WordRange)) return;
  // The phrase runs from the start of the earlier word to the end of the later one, with the
  // spaces between.
  const TWordRange phrase{w.WordRange.Par, prior.Offset, 0, 0, w.WordRange.End() - prior.Offset, false};
  const AnsiString text = WordRangeText(*doc, phrase);
  // A repetition the dictionaries hold as a phrase is left alone, so an entry "tut tut" keeps that
  // text from being marked.
  if (w.Spellchecker->GetSuggestions(text, w.LangId, nullptr) == SpellMisspelt &&
      w.Spellchecker->CheckWordInContext(plain, static_cast<std::size_t>(phrase.Offset),
                                         static_cast<std::size_t>(phrase.Length), w.LangId, nullptr,
                                         text) == SpellMisspelt) {
    w.Misspelt = true;
    w.Doubled = true;
    w.DoubledPhrase = text;
  }
}

// On the first call the shipped files are copied before the search, so that spellcheckers just
// installed are found at once.
TSpellcheckManager& GetSpellcheckManager() {
  auto& m = ManagerInstance();
  if (!m) {
    CopyShippedSpellcheckFiles(ShippedSpellcheckFolder(), GetDataFolder(dfkSpellcheck));
    m = std::make_unique<TSpellcheckManager>();
    m->FindSpellcheckers();
  }
  return *m;
}

void FreeSpellcheckManager() { ManagerInstance().reset(); }

AnsiString ShippedSpellcheckFolder() {
  const AnsiString& folder = ProgramLocation().Folder;
  return folder.empty() ? AnsiString() : folder + "Spellcheck/";
}

// Returns the number of files copied. A file that cannot be read, is too large or cannot be
// written is passed over and the rest go on. Nothing happens if either folder is empty or both are
// the same one.
int CopyShippedSpellcheckFiles(const AnsiString& source, const AnsiString& target) {
  if (source.empty() || target.empty()) return 0;
  std::error_code ec;
  if (std::filesystem::equivalent(source, target, ec)) return 0;
  int copied = 0;
  for (auto it = std::filesystem::directory_iterator(source, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const AnsiString name = it->path().filename().string();
    std::string bytes;
    if (platform::ReadWholeFile(it->path().string(), MaxPackedFileSize, bytes) != 0) continue;
    const AnsiString dest = (target.back() == '/' ? target : target + "/") + name;
    if (FileExists(dest)) continue;  // the user's own file stays
    // Written whole under a private name, then linked to its name: link never replaces a
    // file, so one the user made meanwhile stays, and a half-copied file is never seen.
    const AnsiString part = dest + ".part" + std::to_string(::getpid());
    // The process number in the name keeps two running copies of the program from writing to the
    // same partial file.
    const int fd = platform::CreateFileExclusive(part);
    if (fd < 0) continue;
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
      // A write may take fewer bytes than asked for, so the loop goes on from where the last one
      // stopped.
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        ok = false;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    // The content is forced to disk before the file gets its final name, so that name does not
    // appear for data that could still be lost.
    if (::fsync(fd) != 0) ok = false;
    ::close(fd);
    ::chmod(part.c_str(), 0644);
    // If the name has been taken meanwhile the link fails; the partial file is removed and the
    // file is not counted.
    ok = ok && ::link(part.c_str(), dest.c_str()) == 0;
    ::unlink(part.c_str());
    if (!ok) continue;
    ++copied;
  }
  return copied;
}

// ---------------------------------------------------------------------------------------------
// Context

namespace {

// Codes that can stand inside a word without belonging to it. They do not end a word, and they are
// dropped when its text is collected.
bool LeftOutOfWords(unsigned char c) { return (c >= 2 && c <= 5) || c == 10 || c == 11 || c == 16 || c == 17; }
// Codes passed over between the checked word and its neighbours; any other separator stops the
// collecting unless it is a quote character.
bool SkippedBeforeWords(unsigned char c) { return c == 12 || c == 19 || c == 20 || c == 21 || c == 32; }
// While context is checked, "-" and code 13 belong to words.
bool EndsContextWord(unsigned char c) { return c != '-' && c != 13 && IsWordSeparator(c) && !LeftOutOfWords(c); }
// The neighbours a word is looked up with on each side at most (the longest phrase has as many
// spaces).
constexpr std::size_t MaxContextWords = 11;
bool IsQuoteWord(std::string_view w) {
  if (w.size() != 1) return false;
  const auto c = static_cast<unsigned char>(w[0]);
  return c == 34 || c == 39 || c == 96 || c == 132 || (c >= 145 && c <= 148) || c == 171 || c == 187;
}

}  // namespace

// Meant for a word already rejected by itself. It joins the word with its neighbours in each
// combination that could be an entry, and a single accepted phrase makes the word correct. The
// positions refer to the text, whereas the word may be given in a changed spelling.
int TSpellchecker::CheckWordInContext(std::string_view text, std::size_t offset, std::size_t length,
                                      std::int32_t language, std::vector<AnsiString>* suggestions,
                                      const AnsiString& word) {
  if (offset > text.size()) return SpellMisspelt;
  length = std::min(length, text.size() - offset);
  AnsiString w = word;
  for (char& ch : w) {
    if (ch == 13) ch = '-';
    else if (Apostrophes_[static_cast<unsigned char>(ch)]) ch = '\'';
  }
  // An entry with n spaces has n + 1 words, so n neighbours on a side are enough. With no
  // multi-word entry noted the limit is 0 and no phrase is tried.
  const auto limit = std::min<std::size_t>(static_cast<std::size_t>(std::max(LongestPhrase, 0)), MaxContextWords);
  // Neighbours, nearest first; a single quote character counts as a word of its own. A side
  // is collected up to `upTo` words and can be taken further later. A neighbour that its
  // normal form leaves as it stands in the text is that piece of the text; any other one is
  // made in the side's own strings.
  // Plain: taken as it stands, with no character that keeps a phrase from beginning with it
  // at once (set only where the slot is filled).
  struct TNeighbour {
    const char* Data;
    std::size_t Size;
    bool Plain;
  };
  TNeighbour leftWords[MaxContextWords], rightWords[MaxContextWords];
  static_assert(2 * MaxContextWords <= std::tuple_size_v<decltype(ContextWords_)>);
  std::size_t li0 = 0, ri0 = 0;
  // The characters of from..to stand in the word's normal form as they are (none is left out,
  // none is an optional hyphen, an apostrophe or a ligature).
  auto asItStands = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const auto c = static_cast<unsigned char>(text[k]);
      if (c == 13 || LeftOutOfWords(c) || ILanguageServices::MayBeApostrophe(c)) return false;
      if (c == 0xE6 || c == 0x9C || c == 0xC6 || c == 0x8C) return false;
    }
    return true;
  };
  std::size_t leftPos = offset, rightPos = offset + length;
  bool leftDone = false, rightDone = false;
  // Keeps its position and count between calls, so a later call with a higher limit goes on where
  // the last one stopped instead of starting over.
  auto collect = [&](bool toLeft, std::size_t upTo) {
    std::size_t& count = toLeft ? li0 : ri0;
    std::size_t& pos = toLeft ? leftPos : rightPos;
    bool& done = toLeft ? leftDone : rightDone;
    while (!done && count < std::min(upTo, limit)) {
      std::size_t from = 0, to = 0;
      if (toLeft) {
        while (pos > 0 && SkippedBeforeWords(static_cast<unsigned char>(text[pos - 1]))) --pos;
        to = pos;
        while (pos > 0 && !EndsContextWord(static_cast<unsigned char>(text[pos - 1]))) --pos;
        from = pos;
      } else {
        while (pos < text.size() && SkippedBeforeWords(static_cast<unsigned char>(text[pos]))) ++pos;
        from = pos;
        while (pos < text.size() && !EndsContextWord(static_cast<unsigned char>(text[pos]))) ++pos;
        to = pos;
      }
      TNeighbour& slot = (toLeft ? leftWords : rightWords)[count];
      // The left side uses the first half of ContextWords_ and the right side the second. The
      // slots only point into these strings or into the text, so neither may change until the
      // phrases have been tried.
      AnsiString& made = ContextWords_[(toLeft ? 0 : MaxContextWords) + count];
      std::string_view nw;
      slot.Plain = from < to && asItStands(from, to);
      if (slot.Plain) {
        nw = text.substr(from, to - from);
      } else {
        // The characters words keep, or a lone quote character after all.
        made.clear();
        for (std::size_t k = from; k < to; ++k)
          if (!LeftOutOfWords(static_cast<unsigned char>(text[k]))) made += text[k];
        if (made.empty()) {
          // No word lies before the next separator. If that separator is a quote character it is
          // taken as a word of its own, and the position moves past it so that the next turn goes
          // on behind it.
          if (toLeft && pos > 0 && IsQuoteWord(text.substr(pos - 1, 1))) made.assign(1, text[--pos]);
          else if (!toLeft && pos < text.size() && IsQuoteWord(text.substr(pos, 1))) made.assign(1, text[pos++]);
        }
        // Endings stay on neighbours, because a phrase may contain them; they are removed later
        // from the whole phrase if it is not found as it stands.
        NormalizeWord(made, LangId, false);
        nw = made;
      }
      if (nw.empty()) {
        done = true;
        break;
      }
      slot.Data = nw.data();
      slot.Size = nw.size();
      ++count;
    }
  };
  // Only the nearest word on the right is needed to pass over hopeless starts; the rest is
  // collected for the first start that is not.
  collect(true, limit);
  collect(false, 1);

  int result = SpellMisspelt;
  const auto li = static_cast<int>(li0);
  auto ri = static_cast<int>(ri0);
  const auto left = [&](int k) {
    const TNeighbour& n = leftWords[static_cast<std::size_t>(k)];
    return std::string_view(n.Data, n.Size);
  };
  const auto right = [&](int k) {
    const TNeighbour& n = rightWords[static_cast<std::size_t>(k)];
    return std::string_view(n.Data, n.Size);
  };
  // Every phrase that begins with a word no multi-word entry begins with is passed over at
  // once, where its lookups could not try other beginnings: no hyphen before the word is
  // dropped, no quote is glued to it, and nothing in it changes when it is looked up.
  const bool quickStarts = !IsCompoundingLanguage(language) && language != 0x0807 && language != 0x0C0C;
  // The nearest word on the left that holds a hyphen (li when none does).
  int firstHyphened = 0;
  while (firstHyphened < li && left(firstHyphened).find('-') == std::string_view::npos) ++firstHyphened;
  // Here i = -1 means that the phrase begins with the word itself, and a higher i that it begins
  // with that left neighbour. A false answer only means the phrases have to be tried, so any
  // doubtful case returns false.
  auto hopelessStart = [&](int i) {
    if (!quickStarts || i >= firstHyphened) return false;
    const std::string_view first = i >= 0 ? left(i) : std::string_view(w);
    const std::string_view second = i >= 1 ? left(i - 1) : i == 0 ? std::string_view(w) : ri == 0 ? std::string_view(w) : right(0);
    if (first.empty() || IsQuoteWord(first) || IsQuoteWord(second)) return false;
    // A plain neighbour holds none of these characters.
    if (i < 0 || !leftWords[static_cast<std::size_t>(i)].Plain) {
      for (char ch : first) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 13 || c == '\'' || c == 230 || c == 156 || c == 198 || c == 140 ||
            (ILanguageServices::MayBeApostrophe(c) && IsApostropheCharacter(c, language)))
          return false;
      }
    }
    return CannotBeginPhrase(first);
  };
  // The lexicons stay as they are while the word is looked up in its context.
  if (quickStarts) FollowPhraseLexicons();
  // The value -1 stands for no neighbour on that side, and the pair of two such values is the word
  // alone, which is skipped. With 2 words on the left and 3 on the right there are 3 * 4 - 1 = 11
  // phrases at most.
  for (int i = -1; i < li && result != SpellCorrect; ++i) {
    if ((i >= 0 || ri > 0) && hopelessStart(i)) continue;
    // After the first start that gets this far, the right side is already complete and this call
    // does nothing.
    collect(false, limit);
    ri = static_cast<int>(ri0);
    for (int j = -1; j < ri && result != SpellCorrect; ++j) {
      if (i == -1 && j == -1) continue;
      std::vector<std::string_view> parts;
      // The left words are stored nearest first, so counting down puts them in reading order.
      for (int k = i; k >= 0; --k) parts.push_back(left(k));
      parts.push_back(w);
      for (int k = 0; k <= j; ++k) parts.push_back(right(k));
      AnsiString phrase;
      for (std::size_t k = 0; k < parts.size(); ++k) {
        // A quote character is joined to the words on both its sides without a space.
        const bool glue = k == 0 || IsQuoteWord(parts[k]) || IsQuoteWord(parts[k - 1]);
        if (!glue) phrase += ' ';
        phrase += parts[k];
      }
      auto hyphens = [](int from, int to, const auto& side) {
        int n = 0;
        for (int k = from; k <= to; ++k) {
          const std::string_view part = side(k);
          n += static_cast<int>(std::count(part.begin(), part.end(), '-'));
        }
        return n;
      };
      const int dropLeft = i >= 0 ? hyphens(0, i, left) : 0;
      const int dropRight = j >= 0 ? hyphens(0, j, right) : 0;
      // A neighbour with hyphens may belong to the phrase only in part, so the text up to a hyphen
      // is cut from the left and from a hyphen on at the right. "well-to" before "do" is tried as
      // "well-to do" and then, with one hyphen dropped, as "to do".
      for (int a = 0; a <= dropLeft && result != SpellCorrect; ++a)
        for (int b = 0; b <= dropRight && result != SpellCorrect; ++b) {
          std::size_t from = 0, to = phrase.size();
          for (int n = 0; n < a && from < to; ++from)
            if (phrase[from] == '-') ++n;
          for (int n = 0; n < b && to > from; --to)
            if (phrase[to - 1] == '-') ++n;
          if (from >= to) continue;
          AnsiString variant = phrase.substr(from, to - from);
          if (GetSuggestions(variant, language, nullptr) == SpellCorrect) result = SpellCorrect;
          else if (IsEnglish(language) && variant.find('\'') != AnsiString::npos) {
            // The phrase failed as it stands; without its possessive or contraction it may still
            // be an entry.
            NormalizeWord(variant, language, true);
            if (GetSuggestions(variant, language, nullptr) == SpellCorrect) result = SpellCorrect;
          }
        }
    }
  }

  // An English plural ending in parentheses after its word: "box(es)".
  if (result == SpellMisspelt && IsEnglish(language) && offset > 1 && offset + length < text.size() &&
      text[offset - 1] == '(' && text[offset + length] == ')') {
    const AnsiString lower = Collation_->LowerText(w);
    if (lower == "s" || lower == "es") {
      // Starts at the opening parenthesis and gathers the word before it backwards, so that
      // "box(es)" is looked up as "boxes".
      std::size_t pos = offset - 1;
      AnsiString before;
      while (pos > 0 && !IsWordSeparator(static_cast<unsigned char>(text[pos - 1]))) {
        const auto c = static_cast<unsigned char>(text[--pos]);
        if (!LeftOutOfWords(c)) before.insert(before.begin(), static_cast<char>(c));
      }
      if (!before.empty()) {
        result = GetSuggestions(before + w, language, nullptr);
        if (result == SpellMisspelt && suggestions) {
          // If the joined word is wrong, the other plural ending is tried: for "box(s)" the text
          // "boxes" is looked up and "es" is offered. The suggestion replaces only the letters
          // between the parentheses.
          const AnsiString other = w.size() == 2 ? AnsiString(1, w[1]) : (w == "S" ? AnsiString("ES") : AnsiString("es"));
          if (GetSuggestions(before + other, language, nullptr) == SpellCorrect) *suggestions = {other};
        }
      }
    }
  }
  return result;
}
