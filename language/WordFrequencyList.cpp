/*
 * Turns the counted words of a document into the items of a frequency list, then lets a caller
 * step through an item's occurrences or export the list as text. BuildFrequencyList reads and
 * filters entries, collects the forms of each word, merges entries linked by those forms, and
 * finally orders the items. Each entry is a slice of the shared record array, and merging joins
 * slices into one item. FindOccurrence depends on the document order that the merge restores.
 */
#include "language/WordFrequencyList.h"

#include <algorithm>
#include <functional>
#include <string>

#include "foundation/OverusedWords.h"
#include "language/WordForms.h"

namespace {

// Limits only the forms shown in an item's text; the records of further forms are still counted.
constexpr std::size_t kMaxShownForms = 256;

// First and Count describe a run in frequencies.Records whose first record carries the count and
// flags. Merged means the entry already belongs to an item, so it cannot be counted twice.
struct TEntry {
  AnsiString Text;
  std::int32_t First = 0;
  std::int32_t Count = 0;
  bool Numeral = false;
  bool Phrase = false;
  bool Unwanted = false;
  std::vector<AnsiString> Forms;  // the word's group, in group order
  bool Merged = false;
};

}  // namespace

std::vector<TFrequencyItem> BuildFrequencyList(const TWordFrequencies& frequencies, const TFrequencyOptions& options,
                                               const TOverusedWords_LangData* langData) {
  const TWordFold fold = langData != nullptr ? langData->Fold : TWordFold(frequencies.Language & 0x3FF);
  const std::int32_t recordCount = static_cast<std::int32_t>(frequencies.Records.size());
  std::vector<TEntry> entries;
  for (const auto& [text, first] : frequencies.Phrases) {
    if (first < 0 || first >= recordCount) continue;
    const TWordOccurrence& head = frequencies.Records[static_cast<std::size_t>(first)];
    TEntry e;
    e.Text = text;
    e.First = first;
    // Keeps the run inside the array: with 100 records, a first index of 98 and a stored count of
    // 5, two are taken. A count of 0 becomes 1.
    e.Count = std::clamp(head.Count, 1, recordCount - first);
    e.Numeral = head.Entry.HasNumber != 0;
    e.Phrase = head.Entry.IsPhrase != 0;
    e.Unwanted = head.Entry.Unwanted != 0;
    if ((e.Numeral && !options.ReportNumerals) || (e.Phrase && !options.ReportPhrases)) continue;
    entries.push_back(std::move(e));
  }

  if (options.GroupInflected) {
    for (TEntry& e : entries) {
      if (e.Phrase) continue;
      std::vector<std::pair<AnsiString, std::int32_t>> found;
      if (langData != nullptr) {
        // Custom groups are read before built-in ones, and that order later decides how the forms
        // are shown.
        langData->AddWordGroup(e.Text, 0, langData->UserInflectedGroups, langData->UserInflectedIndex, found);
        langData->AddWordGroup(e.Text, 0, langData->InflectedGroups, langData->InflectedIndex, found);
      }
      for (const auto& f : found) e.Forms.push_back(f.first);
      // Forms are guessed only when neither kind of group knows the word.
      if (found.empty()) WordFormsSlot.Get().FormsOf(e.Text, frequencies.Language, e.Forms);
    }
  }
  auto same = [&](const AnsiString& a, const AnsiString& b) { return fold.Equal(a, b); };

  std::vector<TFrequencyItem> items;
  // Walking from the end decides which entry starts a group. This matters because links run one
  // way: "walks" may list "walk" without "walk" listing "walks".
  for (std::size_t k = entries.size(); k-- > 0;) {
    TEntry& e = entries[k];
    if (e.Merged) continue;
    std::vector<std::size_t> group{k};
    e.Merged = true;
    if (options.GroupInflected && !e.Phrase) {
      // Every entry that is a form of a collected one, and so on.
      for (std::size_t g = 0; g < group.size(); ++g) {
        const std::vector<AnsiString> forms = entries[group[g]].Forms;
        for (std::size_t other = 0; other < entries.size(); ++other) {
          TEntry& o = entries[other];
          if (o.Merged || o.Phrase) continue;
          if (std::any_of(forms.begin(), forms.end(), [&](const AnsiString& f) { return same(f, o.Text); })) {
            o.Merged = true;
            group.push_back(other);
          }
        }
      }
    }
    TFrequencyItem item;
    item.Numeral = e.Numeral;
    item.Phrase = e.Phrase;
    for (const std::size_t index : group) {
      const TEntry& g = entries[index];
      // One unwanted member marks the whole item.
      item.Unwanted = item.Unwanted || g.Unwanted;
      for (std::int32_t r = 0; r < g.Count; ++r)
        item.Records.push_back(frequencies.Records[static_cast<std::size_t>(g.First + r)].Entry);
    }
    // The runs were appended entry by entry, so they must be sorted by paragraph and start before
    // FindOccurrence can search them.
    std::stable_sort(item.Records.begin(), item.Records.end(), [](const TWordEntry& a, const TWordEntry& b) {
      return a.Par != b.Par ? a.Par < b.Par : a.Start < b.Start;
    });
    if (group.size() == 1) {
      item.Text = e.Text;
    } else {
      // The forms of the word's own group first, in their order, then the other forms met.
      std::vector<AnsiString> shown;
      // Guessed stems that are not in the document are kept out of the text by this test.
      auto occurs = [&](const AnsiString& form) {
        return std::any_of(group.begin(), group.end(), [&](std::size_t i) { return same(entries[i].Text, form); });
      };
      auto add = [&](const AnsiString& form) {
        if (shown.size() < kMaxShownForms && occurs(form) &&
            std::none_of(shown.begin(), shown.end(), [&](const AnsiString& s) { return same(s, form); }))
          shown.push_back(form);
      };
      for (const AnsiString& form : e.Forms) add(form);
      std::vector<AnsiString> rest;
      for (const std::size_t i : group) rest.push_back(entries[i].Text);
      // Shorter forms come first, equal lengths by the language's comparison: "write / writes /
      // written".
      std::sort(rest.begin(), rest.end(), [&](const AnsiString& a, const AnsiString& b) {
        return a.size() != b.size() ? a.size() < b.size() : fold.Compare(a, b) < 0;
      });
      for (const AnsiString& form : rest) add(form);
      for (std::size_t i = 0; i < shown.size(); ++i) item.Text += (i > 0 ? " / " : "") + shown[i];
    }
    items.push_back(std::move(item));
  }

  std::stable_sort(items.begin(), items.end(), [&](const TFrequencyItem& a, const TFrequencyItem& b) {
    // Equal counts fall through to the alphabetical comparison.
    if (!options.AlphaSort && a.Count() != b.Count()) return a.Count() > b.Count();
    return fold.Compare(a.Text, b.Text) < 0;
  });
  // Runs after the sort; being stable, it keeps that order within both halves.
  if (options.BringUnwantedToTop)
    std::stable_partition(items.begin(), items.end(), [](const TFrequencyItem& i) { return i.Unwanted; });
  return items;
}

std::int32_t FindOccurrence(const TFrequencyItem& item, const TDocPosition& caret, bool forward) {
  const std::int32_t n = item.Count();
  if (n == 0) return -1;
  // Strict comparisons here and in the forward test pass over a record starting exactly at the
  // caret, so repeated steps move on. With starts 5 and 20 in one paragraph and the caret at 5,
  // both directions give index 1, backward by wrapping.
  auto before = [&](const TWordEntry& r) { return r.Par < caret.Par || (r.Par == caret.Par && r.Start < caret.Offset); };
  if (forward) {
    for (std::int32_t i = 0; i < n; ++i) {
      const TWordEntry& r = item.Records[static_cast<std::size_t>(i)];
      if (r.Par > caret.Par || (r.Par == caret.Par && r.Start > caret.Offset)) return i;
    }
    return 0;
  }
  for (std::int32_t i = n; i-- > 0;)
    if (before(item.Records[static_cast<std::size_t>(i)])) return i;
  return n - 1;
}

AnsiString FrequencyListText(const std::vector<TFrequencyItem>& items) {
  AnsiString text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Written before each line but the first, so the text has no trailing line break and an empty
    // list gives an empty string.
    if (i > 0) text += "\r\n";
    text += items[i].Text + "\t" + std::to_string(items[i].Count());
  }
  return text;
}
