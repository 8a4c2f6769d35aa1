/*
 * Candidate forms are produced generously and filtered afterwards: GetBaseForms collects a word
 * and its prefix-stripped remainders, passes each once through the suffix and spelling rules, and
 * then drops entries that are too short or already indexed. Many candidates are not real words,
 * which does no harm because callers look for a form that two words have in common.
 * CollectRelatedForms puts word groups ahead of this guessing, and AreInflectedForms intersects
 * two such collections and caches the answer. The suffix and repair rules expect lower-case text,
 * so GetBaseForms lowers its input first. Texts are handled as single bytes of code page 1252.
 */
#include "language/WordForms.h"

#include <algorithm>

#include "foundation/OverusedWords.h"
#include "language/Spellcheck.h"

// Process-wide: once set, it affects each later English call of GetBaseForms until it is set back.
bool SkipPrefixes = false;

namespace {

// Entries must be lower case and not empty, since the loop reads p[0] and compares with a lowered
// word. Overlapping entries are all tried: "international" gives "ternational" through "in" and
// "national" through "inter".
const std::vector<const char*> kPrefixes = {
    "anti", "counter", "de", "dis", "dys", "extra", "fore", "hyper", "im", "in", "inter", "ir", "mega",
    "micro", "mid", "mini", "mis", "mono", "multi", "non", "out", "over", "post", "pre", "pro", "re", "semi",
    "sub", "super", "tele", "trans", "ultra", "un", "under",
};
// No longest match is sought; each fitting suffix adds its own stem. "organisation" yields
// "organisat", "organisa", "organis" and "organ" through "ion", "tion", "ation" and "isation". An
// empty entry would break the reads of s.back() and s[0].
const std::vector<const char*> kSuffixes = {
    "'", "ic", "istic", "'d", "ed", "anced", "enced", "ified", "ioned", "ered", "ised", "icised", "alised",
    "tionised", "erised", "atised", "itised", "ated", "icated", "erated", "ested", "ized", "icized",
    "alized", "tionized", "erized", "atized", "itized", "hood", "ee", "ance", "ence", "icide", "age", "like",
    "able", "ionable", "isable", "erisable", "izable", "erizable", "ible", "aire", "ure", "ture", "ature",
    "ise", "alise", "tionise", "erise", "atise", "itise", "ate", "icate", "erate", "ite", "ive", "ative",
    "ize", "alize", "tionize", "erize", "atize", "itize", "ing", "ancing", "encing", "ioning", "ering",
    "ising", "alising", "tionising", "erising", "atising", "itising", "ating", "icating", "erating",
    "esting", "ifying", "izing", "alizing", "tionizing", "erizing", "atizing", "itizing", "ish", "al",
    "ical", "istical", "ial", "atorial", "ential", "inal", "ional", "ational", "ational", "itional", "ental",
    "mental", "estal", "ual", "estual", "ival", "atival", "full", "ifull", "ful", "ism", "alism",
    "entialism", "inalism", "ationalism", "ionism", "tionism", "ationism", "atism", "ivism", "ativism",
    "ian", "ician", "arian", "itarian", "ion", "tion", "ation", "cation", "ification", "isation",
    "icisation", "alisation", "erisation", "atisation", "itisation", "ization", "alization", "atization",
    "itization", "ition", "erisazion", "ship", "anceship", "atorship", "antship", "er", "eer", "ancer",
    "ier", "ifier", "iser", "atiser", "izer", "atizer", "or", "ator", "icator", "s", "'s", "ics", "istics",
    "ereds", "hoods", "es", "ances", "ences", "icides", "ees", "ages", "cies", "acies", "eracies", "ancies",
    "encies", "ifies", "aries", "onaries", "ionaries", "eries", "ories", "atories", "ties", "ities",
    "icities", "alities", "entialities", "inalities", "abilities", "isabilities", "izabilities", "ibilities",
    "arities", "ivities", "alties", "ables", "isables", "izables", "ibles", "aires", "ures", "tures",
    "atures", "ises", "ises", "alises", "tionises", "erises", "atises", "itises", "enses", "nesses",
    "ednesses", "ienesses", "ablenesses", "iblenesses", "atenesses", "ivenesses", "ativenesses", "ingnesses",
    "alnesses", "ousnesses", "ates", "icates", "erates", "ites", "entes", "ives", "atives", "izes", "alizes",
    "tionizes", "erizes", "atizes", "itizes", "ings", "ancings", "erings", "isings", "alisings", "atings",
    "ifyings", "izings", "alizings", "als", "icals", "ials", "atorials", "entials", "inals", "ionals",
    "ationals", "ationals", "itionals", "mentals", "uals", "estuals", "ivals", "ativals", "fulls", "ifulls",
    "fuls", "isms", "alisms", "inalisms", "ationalisms", "ionisms", "tionisms", "ationisms", "atisms",
    "ivisms", "ians", "icians", "arians", "itarians", "ions", "tions", "ations", "cations", "ifications",
    "isations", "icisations", "alisations", "erisations", "atisations", "itisations", "izations",
    "alizations", "erizations", "atizations", "itizations", "itions", "ships", "anceships", "atorships",
    "antships", "ers", "ancers", "eers", "iers", "ifiers", "isers", "atisers", "izers", "atizers", "ors",
    "ators", "icators", "less", "ateless", "iveless", "ionless", "tionless", "ness", "edness", "ieness",
    "ableness", "ibleness", "ateness", "iveness", "ativeness", "ingness", "ishness", "iness", "liness",
    "ariness", "itariness", "alness", "entialness", "fullness", "fulness", "tionness", "lessness", "ousness",
    "uousness", "ants", "ents", "ients", "ments", "isements", "izements", "ests", "iests", "ists", "alists",
    "entialists", "ationalists", "ionists", "tionists", "ationists", "erists", "atists", "us", "ous", "ious",
    "itious", "uous", "ivous", "ant", "ent", "ient", "ment", "isement", "izement", "est", "iest", "ist",
    "alist", "entialist", "ationalist", "ionist", "tionist", "ationist", "erist", "atist", "cy", "acy",
    "eracy", "ancy", "ency", "ify", "ly", "ably", "isably", "izably", "ibly", "edly", "atedly", "ately",
    "ively", "atively", "ingly", "atingly", "ishly", "ily", "arily", "orily", "ally", "ically", "istically",
    "ially", "atorially", "entially", "ionally", "ationally", "ationally", "entally", "estally", "ually",
    "estually", "fully", "ifully", "arly", "lessly", "ionlessly", "ousnessly", "ously", "iously", "uously",
    "antly", "ently", "ary", "onary", "ionary", "tionary", "itary", "ery", "ory", "atory", "icatory", "ty",
    "ity", "icity", "ality", "entiality", "inality", "ability", "isability", "izability", "ibility", "arity",
    "ivity", "alty",
};

// English ending replacements: the first member is replaced by the second.
const std::pair<const char*, const char*> kReplacements[] = {
    {"phobiacs", "phobe"}, {"phobiac", "phobe"}, {"phobia", "phobe"}, {"men", "man"}};

// The low ten bits of a Windows language identifier are the primary language, so 0x409 and 0x809
// both give 9, English.
int Primary(std::int32_t language) { return language & 0x3FF; }

bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; }
// Accented letters are neither vowel nor consonant here, so the spelling repairs pass them by.
bool IsConsonant(char c) { return c >= 'a' && c <= 'z' && !IsVowel(c); }

bool EndsWith(const AnsiString& s, std::string_view end) {
  // The size test must come first: with a longer ending the unsigned subtraction would wrap and
  // substr would throw.
  return s.size() >= end.size() && std::string_view(s).substr(s.size() - end.size()) == end;
}

// Needs n <= s.size(); callers have checked the length before they cut.
AnsiString Cut(const AnsiString& s, std::size_t n) { return s.substr(0, s.size() - n); }

void ApplyReplacements(const AnsiString& r, std::vector<AnsiString>& out) {
  for (const auto& [from, to] : kReplacements) {
    const std::size_t n = std::string_view(from).size();
    // At least three characters must stand before the ending: "workmen" becomes "workman", but
    // "women" (5 characters, limit 3 + 2) is left alone.
    if (r.size() > n + 2 && EndsWith(r, from)) out.push_back(Cut(r, n) + to);
  }
}

// The English repairs of an entry that no suffix explains.
void EnglishRepairs(const AnsiString& x, std::vector<AnsiString>& f) {
  // GetBaseForms runs these rules on each starting entry after the suffix loop, whether or not a
  // suffix matched. The length limits keep short words from being cut down to meaningless stems.
  const std::size_t n = x.size();
  auto consonantAt = [&](std::size_t i) { return i < n && IsConsonant(x[i]); };
  // "shiny" gives "shin" and "shine".
  if (n > 4 && x[n - 1] == 'y' && consonantAt(n - 2)) {
    f.push_back(Cut(x, 1));
    f.push_back(Cut(x, 1) + "e");
  }
  // "doggie" gives "dogg", "dogge" and "doggy"; only the last is a word, and the others simply
  // find no partner.
  if (n > 5 && EndsWith(x, "ie") && consonantAt(n - 3)) {
    f.push_back(Cut(x, 2));
    f.push_back(Cut(x, 2) + "e");
    f.push_back(Cut(x, 2) + "y");
  }
  if (n > 6) {
    if (EndsWith(x, "ies") && consonantAt(n - 4)) {
      f.push_back(Cut(x, 3));
      f.push_back(Cut(x, 3) + "e");
      f.push_back(Cut(x, 3) + "y");
    }
    // "chemistry" loses "ry" and becomes "chemist"; the plural "chemistries" reaches the same stem
    // through the "tries" rule at the end.
    if (EndsWith(x, "try")) f.push_back(Cut(x, 2));
    // Each "ph" is respelled as "f", so "sulphur" also yields "sulfur".
    if (x.find("ph") != AnsiString::npos) {
      AnsiString r;
      for (std::size_t i = 0; i < n; ++i) {
        if (x[i] == 'p' && i + 1 < n && x[i + 1] == 'h') {
          // Both letters are consumed: the extra step passes the "h".
          r += 'f';
          ++i;
        } else {
          r += x[i];
        }
      }
      f.push_back(r);
    }
  }
  if (n > 8 && EndsWith(x, "tries")) f.push_back(Cut(x, 4));
}

}  // namespace

const std::vector<const char*>& EnglishPrefixes() { return kPrefixes; }
const std::vector<const char*>& EnglishSuffixes() { return kSuffixes; }

bool IsUpperAnsi(unsigned char c) {
  // 0xD7 is the multiplication sign in the middle of the capitals; the four single codes are
  // capitals that code page 1252 keeps outside the Latin-1 block.
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x8A || c == 0x8C || c == 0x8E ||
         c == 0x9F;
}

bool IsLowerAnsi(unsigned char c) {
  // Also true for letters without a capital in this code page, such as 0xDF (sharp s) and 0xB5
  // (micro sign), so UpperAnsi can leave a lower-case letter unchanged.
  return (c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7) || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x83 ||
         c == 0xAA || c == 0xB5 || c == 0xBA;
}

AnsiString LowerAnsi(const AnsiString& text) {
  AnsiString r = text;
  for (char& ch : r) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would miss
    // the range tests.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') ch = static_cast<char>(c + 32);
    else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) ch = static_cast<char>(c + 32);
    else if (c == 0x8A || c == 0x8C || c == 0x8E) ch = static_cast<char>(c + 16);
    else if (c == 0x9F) ch = static_cast<char>(0xFF);
  }
  return r;
}

AnsiString UpperAnsi(const AnsiString& text) {
  AnsiString r = text;
  for (char& ch : r) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // The ranges mirror LowerAnsi. 0xFF needs its own case, because subtracting 32 would give
    // 0xDF, the sharp s, instead of 0x9F.
    if (c >= 'a' && c <= 'z') ch = static_cast<char>(c - 32);
    else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) ch = static_cast<char>(c - 32);
    else if (c == 0x9A || c == 0x9C || c == 0x9E) ch = static_cast<char>(c - 16);
    else if (c == 0xFF) ch = static_cast<char>(0x9F);
  }
  return r;
}

void TrySuffix(const AnsiString& x, const AnsiString& s, bool english, std::vector<AnsiString>& forms) {
  // The stem keeps at least three characters, which also makes t.back() and the one-letter cuts
  // below valid.
  if (x.size() <= s.size() + 2 || !EndsWith(x, s)) return;
  const AnsiString t = Cut(x, s.size());
  forms.push_back(t);
  if (!english) return;
  const char c = t.back();
  // A suffix starting with a vowel (here "y" counts as one) may have changed the end of the stem,
  // so the likely earlier spellings are added beside the plain stem.
  if (IsVowel(s[0])) {
    // "running" leaves "runn" and then "run"; "trafficking" leaves "traffick" and then "traffic".
    if ((IsConsonant(c) && t.size() >= 2 && t[t.size() - 2] == c) || EndsWith(t, "ck")) forms.push_back(Cut(t, 1));
    // "happier" leaves "happi", which becomes "happy".
    if (c == 'i') forms.push_back(Cut(t, 1) + "y");
    // "making" leaves "mak", from which "make" is restored; the "y" variant is added without
    // checking whether it is a word.
    if (IsConsonant(c)) {
      forms.push_back(t + "e");
      forms.push_back(t + "y");
    }
    // "agreed" leaves "agre", since the suffix took one "e" of the stem, and "agree" is restored.
    if (s == "ed" && c == 'e') forms.push_back(t + "e");
    // "wolves" leaves "wolv" and gives "wolf"; "knives" leaves "kniv" and gives "knife".
    if (s == "es" && c == 'v') {
      forms.push_back(Cut(t, 1) + "f");
      forms.push_back(Cut(t, 1) + "fe");
    }
  }
  // "abolition" without "tion" is "aboli", which becomes "abolish".
  if (s.compare(0, 4, "tion") == 0 && c == 'i') forms.push_back(t + "sh");
}

void GetBaseForms(const AnsiString& word, std::int32_t language, std::vector<AnsiString>& list,
                  const TOverusedWords_LangData* data, std::size_t minLength) {
  const AnsiString w = LowerAnsi(word);
  // Marks where this call's entries begin. An index is kept because an iterator would not survive
  // the list growing.
  const std::size_t m = list.size();
  list.push_back(w);
  const bool english = Primary(language) == 9;
  const bool french = Primary(language) == 12;
  if ((english || french) && !w.empty()) {
    std::vector<AnsiString> f{w};
    if (english && w.size() > 6 && w.back() == 'e') f.push_back(Cut(w, 1));
    if (english && !SkipPrefixes) {
      for (const char* prefix : kPrefixes) {
        const std::string_view p(prefix);
        // The remainder must have at least four characters: "redone" gives "done", while "undo" is
        // not split.
        if (p[0] != w[0] || w.size() <= p.size() + 3 || w.compare(0, p.size(), p) != 0) continue;
        const AnsiString r = w.substr(p.size());
        f.push_back(r);
        if (r.size() > 6 && r.back() == 'e') f.push_back(Cut(r, 1));
        // The replaced form goes straight to list, so it gets no suffix stripping but still passes
        // the final filter.
        ApplyReplacements(r, list);
      }
    }
    // Counting down from the size at the start visits only the starting entries; stems appended to
    // f meanwhile lie above i and are not stripped again. Counting up to f.size() would strip
    // stems of stems.
    for (std::size_t i = f.size(); i-- > 0;) {
      // A copy, because TrySuffix appends to f and a reference could dangle when the vector grows.
      const AnsiString x = f[i];
      if (x.empty()) continue;
      if (french) {
        TrySuffix(x, "s", false, f);
        continue;
      }
      for (const char* suffix : kSuffixes) {
        const std::string_view s(suffix);
        // Comparing last letters first avoids building a string for suffixes that cannot match.
        if (s.back() == x.back()) TrySuffix(x, AnsiString(s), true, f);
      }
      EnglishRepairs(x, f);
    }
    list.insert(list.end(), f.begin(), f.end());
    if (english) ApplyReplacements(w, list);
  }
  // The word itself is filtered too, so a call can end up adding nothing; CollectRelatedForms and
  // FormsOf put the word back themselves.
  const auto drop = [&](const AnsiString& e) {
    return e.size() < minLength || (data != nullptr && data->InflectedIndex.Find(e, data->Fold) >= 0);
  };
  list.erase(std::remove_if(list.begin() + static_cast<std::ptrdiff_t>(m), list.end(), drop), list.end());
}

int GetCaseClass(const AnsiString& word, std::int32_t /*language*/) {
  // partStart is true until the first character of a part has been seen. A digit also ends it, so
  // the capital in "3Dfx" is not an initial.
  bool upper = false, lower = false, onlyInitials = true, partStart = true;
  for (const char ch : word) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == ' ' || c == '\'' || c == '-') {
      partStart = true;
      continue;
    }
    if (IsUpperAnsi(c)) {
      upper = true;
      if (!partStart) onlyInitials = false;
    } else if (IsLowerAnsi(c)) {
      lower = true;
    }
    partStart = false;
  }
  // "don't" is 0, "Jean-Paul" 1 and "McDonald" 2. The test for 3 comes before the one for
  // initials, so a lone "A" is 3, not 1. Text without letters is 0.
  if (!upper) return 0;
  if (!lower) return 3;
  return onlyInitials ? 1 : 2;
}

void CollectRelatedForms(const AnsiString& word, std::int32_t language, const TOverusedWords_LangData& data,
                         std::vector<AnsiString>& forms, int depth) {
  std::vector<std::pair<AnsiString, std::int32_t>> custom, builtIn;
  data.AddWordGroup(word, 0, data.UserInflectedGroups, data.UserInflectedIndex, custom);
  data.AddWordGroup(word, 0, data.InflectedGroups, data.InflectedIndex, builtIn);
  for (const auto& b : builtIn) forms.push_back(b.first);
  // Passing data removes stems that a built-in group holds, so an ungrouped word is not tied to
  // such a group through a guessed stem.
  if (builtIn.empty()) GetBaseForms(word, language, forms, &data, 3);
  for (std::size_t i = custom.size(); i-- > 0;) {
    const AnsiString& t = custom[i].first;
    // Forms already listed are not followed again, which cuts most repeated work when custom
    // groups overlap.
    if (t == word || std::find(forms.begin(), forms.end(), t) != forms.end()) continue;
    forms.push_back(t);
    // Custom groups may chain; a cycle ends at the depth limit.
    if (depth < 8) CollectRelatedForms(t, language, data, forms, depth + 1);
  }
  // Added in its original spelling and without a duplicate check, so the result is never empty.
  forms.push_back(word);
}

bool AreInflectedForms(const AnsiString& a, const AnsiString& b, std::int32_t language, TOverusedWords_LangData& data,
                       TSpellchecker* spellchecker) {
  // The order matters: "a/b" and "b/a" are separate entries. A cached answer is returned before
  // the groups or the spellchecker are consulted, so it stands as long as its entry does.
  const AnsiString key = a + "/" + b;
  if (auto it = data.InflectedFormsCache.find(key); it != data.InflectedFormsCache.end()) return it->second;
  bool compare = spellchecker == nullptr;
  if (!compare) {
    AnsiString fa, fb;
    spellchecker->GetDictionaryForm(a, fa);
    spellchecker->GetDictionaryForm(b, fb);
    // A word without a dictionary form is judged by its own spelling. "Polish" (1) and "polished"
    // (0) would then differ and go on only if a group lists both.
    compare = GetCaseClass(fa.empty() ? a : fa, language) == GetCaseClass(fb.empty() ? b : fb, language);
  }
  if (!compare)
    compare = data.WordsShareGroup(a, b, data.InflectedIndex) || data.WordsShareGroup(a, b, data.UserInflectedIndex);
  bool answer = false;
  if (compare) {
    std::vector<AnsiString> fa, fb;
    CollectRelatedForms(a, language, data, fa);
    CollectRelatedForms(b, language, data, fb);
    // Lowering must precede the sort, as it can change the order that binary_search relies on.
    for (AnsiString& f : fa) f = LowerAnsi(f);
    std::sort(fa.begin(), fa.end());
    for (const AnsiString& f : fb)
      if (!f.empty() && std::binary_search(fa.begin(), fa.end(), LowerAnsi(f))) {
        answer = true;
        break;
      }
  }
  data.InflectedFormsCache.emplace(key, answer);
  return answer;
}

void TWordFormsService::FormsOf(const AnsiString& word, std::int32_t language, std::vector<AnsiString>& forms) {
  forms.clear();
  GetBaseForms(word, language, forms);
  // The exact spelling is looked for, so "Running" is put in front of "running". With the default
  // minimum of four letters "run" is dropped here, although CollectRelatedForms would keep it.
  if (std::find(forms.begin(), forms.end(), word) == forms.end()) forms.insert(forms.begin(), word);
}

TWordFormsService& WordFormsService() {
  // Created on the first call; later calls return the same object.
  static TWordFormsService service;
  return service;
}
