/*
 * Searches a document for words or word groups that repeat close to each other and for sentences
 * with too many words, and checks the user's comma-separated word lists. FindRepetition takes the
 * flat word list of CollectToolWords, compares each word with those that follow it, and lets
 * ExtendPair widen a hit to the repeated phrase around it. Matching and the ignored pairs depend
 * on the language data of the first word. FindOverlongSentence walks paragraph by paragraph and
 * counts with CountRangeWords. Both searches run forwards or backwards from a position and keep no
 * state between calls.
 */
#include "language/Repetitions.h"

#include <algorithm>

#include "document/Document.h"
#include "document/LanguageServices.h"
#include "document/Paragraph.h"
#include "foundation/OptionsHolder.h"
#include "foundation/OverusedWords.h"
#include "language/WordForms.h"

namespace {

// Words with this language never take part in a repetition, and ExtendPair stops at them.
constexpr std::int32_t kNoLanguage = 0x400;

// Accepts the codes that PlainSpan turns into 34, and 34 itself.
bool IsQuoteChar(std::uint8_t c) { return c == 132 || c == 147 || c == 148 || c == 171 || c == 187 || c == 34; }

// Empty text does not count as a number.
bool AllDigits(const AnsiString& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The text of [start, end) of a paragraph with its quotes and apostrophes made plain.
AnsiString PlainSpan(TPar& par, std::int32_t start, std::int32_t end, std::int32_t language) {
  const std::uint8_t* plain = par.PlainText.Data();
  AnsiString text;
  text.reserve(static_cast<std::size_t>(end - start));
  for (std::int32_t i = start; i < end; ++i) {
    std::uint8_t c = plain[i];
    // Each byte gives exactly one byte, so positions in the result match offsets in the paragraph;
    // CollectToolWords relies on this when it trims. Quote codes are handled first and so never
    // reach the apostrophe test.
    if (c == 132 || c == 147 || c == 148 || c == 171 || c == 187)
      c = 34;
    else if (c != 39 && c >= 128 && LanguageServices().IsApostropheChar(c, language))
      c = 39;
    else if (c == 146 || c == 145)
      c = 39;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

TOverusedWords_LangData& DataOf(std::int32_t language) { return OptionsHolder().GetOverusedWordsData(language); }

// Texts of different length are told apart before the fold is consulted.
bool SameFold(const AnsiString& a, const AnsiString& b, const TOverusedWords_LangData& data) {
  return a.size() == b.size() && data.Fold.Equal(a, b);
}

// Looks in one direction only, for b among the forms of a, so the caller asks twice with the words
// exchanged. Without a registered provider of word forms there is no match.
bool SeamForms(const AnsiString& a, const AnsiString& b, const TOverusedWords_LangData& data) {
  if (!WordFormsSlot.IsRegistered()) return false;
  std::vector<AnsiString> forms;
  WordFormsSlot.Get().FormsOf(a, data.LanguageId, forms);
  for (const AnsiString& f : forms)
    if (data.Fold.Equal(f, b)) return true;
  return false;
}

// The words between two word indexes (inclusive) of one paragraph, as the text of the range.
AnsiString RangeText(TDoc& doc, const std::vector<TToolWord>& words, std::size_t first, std::size_t last) {
  // Both indexes must lie in one paragraph, because the offsets are applied to the paragraph of
  // the first word. ExtendPair keeps to this by way of PlainSeparator.
  TPar* par = doc.Par(words[first].Par);
  return PlainSpan(*par, words[first].Start, words[last].End, words[first].Language);
}

// Only spaces, hyphens and quote characters lie between the two words of one paragraph.
bool PlainSeparator(TDoc& doc, const TToolWord& before, const TToolWord& after) {
  if (before.Par != after.Par) return false;
  const std::uint8_t* plain = doc.Par(before.Par)->PlainText.Data();
  for (std::int32_t i = before.End; i < after.Start; ++i) {
    const std::uint8_t c = plain[i];
    // A comma or full stop between the words ends the phrase. Code 39 may stand here because
    // CollectToolWords trims it off the words.
    if (c != ' ' && c != '-' && c != 13 && c != 39 && !IsQuoteChar(c)) return false;
  }
  return true;
}

// Both ranges include their last word, and A1 <= B1 < A2 <= B2 holds throughout. The struct is
// copied whole as the point to fall back to.
struct TPairState {
  std::size_t A1, B1, A2, B2;  // word indexes of the two ranges
};

// Grows the pair over the words before and after that repeat as well. A step over a number or
// an ignored pair stands only when a plain step follows it.
void ExtendPair(TDoc& doc, const std::vector<TToolWord>& words, const TRepetitionOptions& options,
                const TOverusedWords_LangData& data, TPairState& pair) {
  // Backwards.
  {
    // In "7 cat 7 cat" the pair of cats steps back over the two 7s, finds no plain word before
    // them and returns to the cats alone. In "the 7 cat the 7 cat" the step onto "the" confirms
    // the numbers, and they stay.
    TPairState saved = pair;
    bool tentative = false;
    while (pair.A1 > 0 && pair.A2 > 0) {
      const TToolWord& p1 = words[pair.A1 - 1];
      const TToolWord& p2 = words[pair.A2 - 1];
      if (p1.Language == kNoLanguage || p2.Language == kNoLanguage) break;
      if (!PlainSeparator(doc, p1, words[pair.A1]) || !PlainSeparator(doc, p2, words[pair.A2])) break;
      // Without this stop the second range would grow backwards into the first.
      if (pair.A2 - 1 <= pair.B1) break;  // the second's word lies in the first range
      if (!IsRepetitionMatch(p1.Text, p2.Text, options, data)) break;
      const bool weak = AllDigits(p1.Text) || IsIgnoredPair(p1.Text, p2.Text, data);
      // Only the first weak step of a run saves the pair, so a whole run of numbers is undone
      // together.
      if (weak && !tentative) {
        saved = pair;
        tentative = true;
      } else if (!weak) {
        tentative = false;
      }
      --pair.A1;
      --pair.A2;
    }
    if (tentative) pair = saved;
  }
  // Forwards.
  {
    TPairState saved = pair;
    bool tentative = false;
    // The first range may grow up to the word before A2 and no further: in "red car red car" the
    // pair of reds takes in both cars and ends there.
    while (pair.B2 + 1 < words.size() && pair.B1 + 1 < pair.A2) {
      const TToolWord& n1 = words[pair.B1 + 1];
      const TToolWord& n2 = words[pair.B2 + 1];
      if (n1.Language == kNoLanguage || n2.Language == kNoLanguage) break;
      if (!PlainSeparator(doc, words[pair.B1], n1) || !PlainSeparator(doc, words[pair.B2], n2)) break;
      if (!IsRepetitionMatch(n1.Text, n2.Text, options, data)) break;
      const bool weak = AllDigits(n1.Text) || IsIgnoredPair(n1.Text, n2.Text, data);
      if (weak && !tentative) {
        saved = pair;
        tentative = true;
      } else if (!weak) {
        tentative = false;
      }
      ++pair.B1;
      ++pair.B2;
    }
    if (tentative) pair = saved;
  }
}

// Strictly before: a word that starts exactly at p is not.
bool Before(std::int32_t par, std::int32_t offset, const TDocPosition& p) {
  return par < p.Par || (par == p.Par && offset < p.Offset);
}

}  // namespace

// Lists the words of text and notes in document order, so a distance in words is a difference of
// indexes. Missing paragraphs are passed over.
std::vector<TToolWord> CollectToolWords(TDoc& doc) {
  std::vector<TToolWord> words;
  TDocRange all;
  doc.GetTextAndNotesRange(all);
  for (std::int32_t p = all.Start.Par; p <= all.End.Par; ++p) {
    TPar* par = doc.Par(p);
    if (par == nullptr) continue;
    const std::int32_t length = par->CharCount();
    std::int32_t o = 0;
    while (o < length) {
      TDocSpan span;
      doc.GetWordAt(TDocPosition{p, o, 0, 0}, span);
      // A word counts only when it starts exactly at o; otherwise the scan moves on by one
      // character, which also guarantees progress.
      if (span.Length <= 0 || span.Start.Offset != o || span.Start.Par != p) {
        ++o;
        continue;
      }
      TToolWord w;
      w.Par = p;
      w.Start = o;
      w.End = std::min(length, o + span.Length);
      // Set before the trimming, so the scan continues behind the untrimmed word and does not meet
      // its last apostrophe again.
      o = w.End;
      w.Language = doc.GetLanguageAt(p, w.Start + 1);
      w.Text = PlainSpan(*par, w.Start, w.End, w.Language);
      // Start and End move along with the text: 'tis' in apostrophes at 10..15 becomes tis at
      // 11..14. Text made of apostrophes alone ends up empty and is dropped.
      while (!w.Text.empty() && w.Text.front() == '\'') {
        w.Text.erase(0, 1);
        ++w.Start;
      }
      while (!w.Text.empty() && w.Text.back() == '\'') {
        w.Text.pop_back();
        --w.End;
      }
      if (!w.Text.empty()) words.push_back(std::move(w));
    }
  }
  return words;
}

// Equal text always matches. Inflected forms and homophones count only when their option is on,
// each looked up in both the supplied and the user's groups.
bool IsRepetitionMatch(const AnsiString& a, const AnsiString& b, const TRepetitionOptions& options,
                       const TOverusedWords_LangData& data) {
  if (SameFold(a, b, data)) return true;
  if (options.ReportInflected) {
    if (data.WordsShareGroup(a, b, data.InflectedIndex) || data.WordsShareGroup(a, b, data.UserInflectedIndex))
      return true;
    if (SeamForms(a, b, data) || SeamForms(b, a, data)) return true;
  }
  if (options.ReportHomophones) {
    if (data.WordsShareGroup(a, b, data.HomophoneIndex) || data.WordsShareGroup(a, b, data.UserHomophoneIndex))
      return true;
  }
  return false;
}

// The order of the two words does not matter: the line "had,that" also covers "that" and "had".
// Whole lines are compared, so a space beside the comma prevents a match; CleanCustomListLines
// gives the form needed here.
bool IsIgnoredPair(const AnsiString& a, const AnsiString& b, const TOverusedWords_LangData& data) {
  const AnsiString ab = a + "," + b;
  const AnsiString ba = b + "," + a;
  for (const AnsiString& line : data.IgnoredPairs)
    if (SameFold(line, ab, data) || SameFold(line, ba, data)) return true;
  return false;
}

// Reports the nearest first word, in the chosen direction, that has a repetition after it. The
// result in out counts only when true is returned, since its texts are written before the last
// test.
bool FindRepetition(TDoc& doc, const TDocPosition& from, bool forward, bool afterStart,
                    const TRepetitionOptions& options, TRepetition& out) {
  const std::vector<TToolWord> words = CollectToolWords(doc);
  // Despite its name, MinDistance is the farthest a second word may lie from the first: with 3,
  // word 10 is compared with words 11 to 13.
  const std::int32_t distance = std::clamp(options.MinDistance, 1, 500);
  auto tryWord = [&](std::size_t i) {
    const TToolWord& w = words[i];
    if (w.Language == kNoLanguage || AllDigits(w.Text)) return false;
    const TOverusedWords_LangData& data = DataOf(w.Language);
    for (std::size_t j = i + 1; j < words.size() && j <= i + static_cast<std::size_t>(distance); ++j) {
      const TToolWord& v = words[j];
      // Skipped words still use up distance, as it is counted in indexes.
      if (v.Language == kNoLanguage) continue;
      if (!IsRepetitionMatch(w.Text, v.Text, options, data) || IsIgnoredPair(w.Text, v.Text, data)) continue;
      TPairState pair{i, i, j, j};
      ExtendPair(doc, words, options, data, pair);
      out.FirstText = RangeText(doc, words, pair.A1, pair.B1);
      out.SecondText = RangeText(doc, words, pair.A2, pair.B2);
      // Both ranges grow in step, so looking at the first is enough. A grown phrase can be an
      // ignored pair although its single words are not; the search then goes on with the next
      // candidate.
      const bool extended = pair.A1 != i || pair.B1 != i;
      if (extended && IsIgnoredPair(out.FirstText, out.SecondText, data)) continue;
      MakeRange(words[pair.A1].Par, words[pair.A1].Start, words[pair.B1].Par, words[pair.B1].End, out.First);
      MakeRange(words[pair.A2].Par, words[pair.A2].Start, words[pair.B2].Par, words[pair.B2].End, out.Second);
      return true;
    }
    return false;
  };
  if (forward) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      const TToolWord& w = words[i];
      // The test is on the word that starts the match; growing backwards can still put the start
      // of out.First before from.
      if (Before(w.Par, w.Start, from)) continue;
      if (afterStart && w.Par == from.Par && w.Start == from.Offset) continue;
      if (tryWord(i)) return true;
    }
  } else {
    // Going backwards, only the first word has to start before from, and the repeated one may lie
    // behind it. The decrement inside the condition lets the unsigned index reach 0 without
    // wrapping.
    for (std::size_t i = words.size(); i-- > 0;) {
      if (!Before(words[i].Par, words[i].Start, from)) continue;
      if (tryWord(i)) return true;
    }
  }
  return false;
}

// A word counts when it starts inside the range, even if it runs past the end; one that began
// earlier does not.
std::int32_t CountRangeWords(TDoc& doc, const TDocRange& range) {
  std::int32_t count = 0;
  for (std::int32_t p = range.Start.Par; p <= range.End.Par; ++p) {
    TPar* par = doc.Par(p);
    if (par == nullptr) continue;
    const std::int32_t first = p == range.Start.Par ? range.Start.Offset : 0;
    const std::int32_t last = p == range.End.Par ? std::min(range.End.Offset, par->CharCount()) : par->CharCount();
    std::int32_t o = first;
    while (o < last) {
      TDocSpan span;
      doc.GetWordAt(TDocPosition{p, o, 0, 0}, span);
      if (span.Length > 0 && span.Start.Offset == o && span.Start.Par == p) {
        ++count;
        o += span.Length;
      } else {
        ++o;
      }
    }
  }
  return count;
}

// A sentence of exactly minWords words is already reported. When none is found, sentence and words
// keep their values.
bool FindOverlongSentence(TDoc& doc, const TDocPosition& from, bool forward, std::int32_t minWords,
                          TDocRange& sentence, std::int32_t& words) {
  TDocRange all;
  doc.GetTextAndNotesRange(all);
  // The sentences of one paragraph, in order.
  auto sentencesOf = [&](std::int32_t p) {
    std::vector<TDocRange> list;
    TPar* par = doc.Par(p);
    if (par == nullptr) return list;
    // The last character of the paragraph is never used as a starting point, so a paragraph of one
    // character gives no sentences.
    const std::int32_t mark = par->CharCount() - 1;
    std::int32_t o = 0;
    while (o < mark) {
      TDocRange s;
      doc.GetSentenceAt(TDocPosition{p, o, 0, 0}, s);
      // A sentence that leaves the paragraph or does not end beyond o would stall the scan, so it
      // moves on by one character instead.
      if (s.End.Par != p || s.Start.Par != p || s.End.Offset <= o) {
        ++o;
        continue;
      }
      if (s.Start.Offset >= o && (list.empty() || list.back().Start.Offset != s.Start.Offset)) list.push_back(s);
      o = s.End.Offset;
    }
    return list;
  };
  auto check = [&](const TDocRange& s) {
    const std::int32_t n = CountRangeWords(doc, s);
    if (n < minWords) return false;
    sentence = s;
    words = n;
    return true;
  };
  // Only the paragraph to start in is clamped; the sentences are still compared with from itself.
  const std::int32_t start = std::clamp(from.Par, all.Start.Par, all.End.Par);
  if (forward) {
    for (std::int32_t p = start; p <= all.End.Par; ++p)
      for (const TDocRange& s : sentencesOf(p))
        if (!Before(s.Start.Par, s.Start.Offset, from) && check(s)) return true;
  } else {
    for (std::int32_t p = start; p >= all.Start.Par; --p) {
      const std::vector<TDocRange> list = sentencesOf(p);
      for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (Before(it->Start.Par, it->Start.Offset, from) && check(*it)) return true;
    }
  }
  return false;
}

namespace {

// Keeps empty items, so callers can see them: "a,,b" gives three, and an empty line gives one.
std::vector<AnsiString> SplitItems(const AnsiString& line) {
  std::vector<AnsiString> items;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    items.push_back(line.substr(start, comma == AnsiString::npos ? AnsiString::npos : comma - start));
    if (comma == AnsiString::npos) break;
    start = comma + 1;
  }
  return items;
}

// The cast keeps bytes from 128 up from counting as negative and being cut off as blanks.
AnsiString Trimmed(const AnsiString& s) {
  std::size_t a = 0;
  std::size_t b = s.size();
  while (a < b && static_cast<std::uint8_t>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<std::uint8_t>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

}  // namespace

// With pairs, exactly two items are needed, otherwise two or more: "a,b,c" passes only as a group.
// An empty item, as in "a,,b", refuses the line.
bool IsCustomListLineAccepted(const AnsiString& line, bool pairs) {
  const AnsiString t = Trimmed(line);
  if (t.empty() || t.back() == ',') return false;
  const std::vector<AnsiString> items = SplitItems(t);
  for (const AnsiString& item : items)
    if (Trimmed(item).empty()) return false;
  return pairs ? items.size() == 2 : items.size() >= 2;
}

// More lenient than IsCustomListLineAccepted, since empty items are left out instead of refusing
// the line: " a , ,b" becomes "a,b". A line with fewer than two items left is dropped.
std::vector<AnsiString> CleanCustomListLines(const std::vector<AnsiString>& lines) {
  std::vector<AnsiString> out;
  for (const AnsiString& line : lines) {
    std::vector<AnsiString> kept;
    for (const AnsiString& item : SplitItems(Trimmed(line))) {
      AnsiString t = Trimmed(item);
      if (!t.empty()) kept.push_back(std::move(t));
    }
    if (kept.size() < 2) continue;
    AnsiString joined = kept[0];
    for (std::size_t i = 1; i < kept.size(); ++i) joined += "," + kept[i];
    out.push_back(std::move(joined));
  }
  return out;
}
