/*
 * Turns a paragraph's text into searchable keys, for single words and for phrases of several
 * words. BuildWordList keeps the result with the paragraph and builds it again only while the
 * paragraph's valid flag is off. The builder walks the content one sentence at a time, collecting
 * words and the separators between them, then writes the sentence's keys into a pool that the
 * items point into by offset and length. Last it sorts an index over the keys, which IndexOf
 * searches; both must order keys the same way.
 */
#include "document/WordLists.h"

#include <algorithm>
#include <numeric>

#include "document/Document.h"
#include "document/LanguageServices.h"
#include "foundation/CharClasses.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "platform/CodePage.h"

namespace {

// Bytes are compared as unsigned and without regard to case, and a key that begins another comes
// first: "car" before "card". The builder's sort has to agree with this, or the binary search
// misses keys.
int CompareKeys(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(LowerCaseChar(static_cast<unsigned char>(a[i])));
    const auto y = static_cast<unsigned char>(LowerCaseChar(static_cast<unsigned char>(b[i])));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool IsSymbolCharsetFont(std::int32_t font) {
  const TFontManager* fonts = FontManager();
  return fonts != nullptr && font >= 0 && font < fonts->FontCount() &&
         fonts->Font(font).Charset == platform::SYMBOL_CHARSET;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsPhraseBreak(char c) {
  return c == '"' || c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}

}  // namespace

// Returns a position among the items, not within the index. When a key occurs more than once,
// which of its items comes back is open, since the builder's sort does not order equal keys.
std::int32_t TParWordList::IndexOf(std::string_view key) const {
  auto it = std::lower_bound(index_.begin(), index_.end(), key,
                             [&](std::int32_t i, std::string_view k) { return CompareKeys(Key(i), k) < 0; });
  if (it == index_.end() || CompareKeys(Key(*it), key) != 0) return -1;
  return *it;
}

std::size_t TParWordList::ByteSize() const {
  return pool_.capacity() + items_.capacity() * sizeof(TItem) + index_.capacity() * sizeof(std::int32_t) +
         sizeof(*this);
}

// Good for one Build: the position, sentence number and collected words start from their initial
// values and Build does not reset them.
class TWordListBuilder {
 public:
  TWordListBuilder(TPar& par, std::int32_t parIndex, TParWordList& list)
      : par_(par), doc_(*par.Doc), p_(parIndex), list_(list), language_(DefaultCharFormat.Language) {}

  void Build() {
    list_.pool_.clear();
    list_.items_.clear();
    list_.index_.clear();
    const std::int32_t count = par_.CharCount();
    plain_ = par_.PlainText.Data();
    if (count > 1) {
      TDocRange sentence;
      doc_.GetSentenceAt(TDocPosition{p_, 0, 0, 0}, sentence);
      end_ = sentence.End.Offset;
    }
    if (end_ > 0) Walk();
    auto& items = list_.items_;
    if (items.size() >= 2)
      std::sort(items.begin(), items.end(), [](const TParWordList::TItem& a, const TParWordList::TItem& b) {
        return a.Sentence != b.Sentence ? a.Sentence < b.Sentence : a.Record.Start < b.Record.Start;
      });
    list_.index_.resize(items.size());
    std::iota(list_.index_.begin(), list_.index_.end(), 0);
    // Sorted on a case-folded copy of the keys, compared bytewise as CompareKeys does; the
    // first eight bytes of each key, packed, settle most comparisons.
    std::string folded = list_.pool_;
    for (char& c : folded) c = LowerCaseChar(static_cast<unsigned char>(c));
    const std::string_view keys(folded);
    std::vector<std::uint64_t> prefix(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The first character lands in the highest byte, so comparing the numbers compares the
      // characters in order. Short keys are filled up with zeros: "ab" gives 0x6162000000000000.
      std::uint64_t packed = 0;
      for (std::uint32_t k = 0; k < 8; ++k)
        packed = (packed << 8) | (k < items[i].KeyLength ? static_cast<unsigned char>(keys[items[i].KeyOffset + k]) : 0u);
      prefix[i] = packed;
    }
    auto key = [&](std::int32_t i) {
      const TParWordList::TItem& item = items[static_cast<std::size_t>(i)];
      return keys.substr(item.KeyOffset, item.KeyLength);
    };
    std::sort(list_.index_.begin(), list_.index_.end(), [&](std::int32_t a, std::int32_t b) {
      const std::uint64_t pa = prefix[static_cast<std::size_t>(a)];
      const std::uint64_t pb = prefix[static_cast<std::size_t>(b)];
      if (pa != pb) return pa < pb;
      return key(a) < key(b);
    });
  }

 private:
  struct TSentenceWord {
    AnsiString Key;
    TWordEntry Record;
  };

  // i_ is the offset in the plain text: a text byte and a character tag each advance it by one,
  // while an attribute tag does not move it but may change the font or language for what follows.
  void Walk() {
    const std::int32_t count = par_.CharCount();
    ILanguageServices& language = LanguageServices();
    for (TContentCursor c(par_.Content); !c.AtEnd() && i_ < count; c.Next()) {
      if (c.IsText()) {
        const std::uint8_t* run = c.RunData();
        for (std::int32_t k = 0; k < c.RunLength() && i_ < count; ++k) {
          std::uint8_t ch = run[k];
          if (symbolFont_) {
            FinishWord();
            separator_ += ' ';
          } else {
            // Apostrophes and quotes are brought to one form before the separator test, so that
            // the keys and the phrase breaks need to know just ' and ".
            if (language.IsApostropheChar(ch, language_)) ch = '\'';
            if (ch == 132 || ch == 147 || ch == 148 || ch == 171 || ch == 187) ch = '"';
            const bool delimiter =
                IsWordSeparator(ch) || (ch == '\'' && language.IsElisionLanguage(language_));
            if (delimiter) {
              // A comma, point, slash or colon between digits stays in the word: "3.5" is one
              // word, while the point in "3. " ends it. The look ahead uses the plain text because
              // the next digit may be in another run.
              const bool numberPart = (ch == ',' || ch == '.' || ch == '/' || ch == ':') && !word_.empty() &&
                                      IsDigit(word_.back()) && i_ + 1 < count &&
                                      IsDigit(static_cast<char>(plain_[i_ + 1]));
              if (numberPart) {
                word_ += static_cast<char>(ch);
              } else {
                FinishWord();
                if (ch != '#' && ch != '$' && ch != 128) separator_ += static_cast<char>(ch);
              }
            } else {
              FlushSeparator();
              if (word_.empty()) wordStart_ = i_;
              word_ += static_cast<char>(ch);
            }
          }
          ++i_;
          SentenceCheck();
        }
      } else if (c.IsAttributeTag()) {
        if (c.Code() == cfFont) symbolFont_ = IsSymbolCharsetFont(c.Value());
        if (c.Code() == cfLanguage) language_ = c.Value();
      } else if (c.IsCharacterTag()) {
        FinishWord();
        const std::uint8_t plain = c.PlainCode();
        separator_ += c.Code() == tcSpecialChar && plain >= pcNoBreakHyphen && plain <= pcOptionalHyphen ? '-' : ' ';
        ++i_;
        SentenceCheck();
      }
    }
  }

  void FinishWord() {
    if (word_.empty()) return;
    TDocSpan link;
    doc_.GetLinkAt(TDocPosition{p_, wordStart_, 0, 0}, link);
    // A word in a link still gets its record, with an empty key, so that it keeps its place and
    // phrases can pass over it.
    if (link.Length != 0) word_.clear();
    if (language_ != 1024) {
      TSentenceWord w;
      w.Record.Start = wordStart_;
      w.Record.End = i_;
      ILanguageServices& language = LanguageServices();
      // Start follows each apostrophe cut from the front, and End what is cut from the back: five
      // characters stripped to three move End back by two.
      while (!word_.empty() && word_[0] == '\'' && language.SpellcheckerRejects(word_, language_)) {
        word_.erase(0, 1);
        ++w.Record.Start;
      }
      if (word_.find('\'') != AnsiString::npos) {
        if (word_.back() == '\'') {
          word_.pop_back();
          --w.Record.End;
        } else {
          const auto before = static_cast<std::int32_t>(word_.size());
          language.StripWordEndings(word_, language_, true);
          w.Record.End += static_cast<std::int32_t>(word_.size()) - before;
        }
      }
      if (word_ == "&") word_.clear();
      if (!word_.empty()) {
        AnsiString number, rest;
        bool roman = false;
        const bool integer = std::all_of(word_.begin(), word_.end(), IsDigit);
        if (integer || language.SplitLeadingNumber(word_, false, number, roman, rest)) w.Record.HasNumber = 1;
        w.Key = language.GetWordKey(word_, language_);
      }
      words_.push_back(std::move(w));
    }
    word_.clear();
    separator_.clear();
  }

  void FlushSeparator() {
    // Called again for later characters of a word, but adds at most one separator per finished
    // word: at the second character there are already as many separators as words. Blanks in a row
    // shrink to one.
    if (words_.size() <= separators_.size()) return;
    AnsiString s;
    for (char c : separator_) {
      if (c == ' ' && !s.empty() && s.back() == ' ') continue;
      s += c;
    }
    if (s.empty()) s = " ";
    separators_.push_back(std::move(s));
  }

  void SentenceCheck() {
    if (i_ < end_) return;
    FinishWord();
    if (!words_.empty()) {
      FlushSeparator();
      RecordSentence();
    }
    ++sentence_;
    words_.clear();
    separators_.clear();
    separator_.clear();
    const std::int32_t count = par_.CharCount();
    if (i_ < count - 1) {
      TDocRange next;
      doc_.GetSentenceAt(TDocPosition{p_, end_ + 1, 0, 0}, next);
      // The new end lies past i_ whatever the sentence search gives, so at least one more
      // character is read before the next check closes a sentence.
      end_ = std::max(next.End.Offset, i_ + 1);
    } else {
      end_ = count + 1;
    }
  }

  // The sentence's keys and separators as one text of the pool: word j's key at keyAt[j].
  void RecordSentence() {
    std::string& pool = list_.pool_;
    const auto n = static_cast<std::int32_t>(words_.size());
    std::vector<std::uint32_t> keyAt(static_cast<std::size_t>(n));
    for (std::int32_t j = 0; j < n; ++j) {
      keyAt[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(pool.size());
      // Keys "the", "big" and "dog" with blanks between make "the big dog", starting at 0, 4 and
      // 8; the phrase "the big" is then offset 0, length 7, with no text of its own.
      pool += words_[static_cast<std::size_t>(j)].Key;
      if (j + 1 < n) pool += Separator(j);
    }
    for (std::int32_t j = 0; j < n; ++j) {
      const TSentenceWord& w = words_[static_cast<std::size_t>(j)];
      Add(keyAt[static_cast<std::size_t>(j)], static_cast<std::uint32_t>(w.Key.size()), w.Record);
    }
    for (std::int32_t w = 0; w + 1 < n; ++w) {
      const TSentenceWord& first = words_[static_cast<std::size_t>(w)];
      if (first.Key.empty()) continue;
      // No phrase starts behind a hyphen: in "well-known fact" none begins at "known".
      if (w > 0 && !Separator(w - 1).empty() && Separator(w - 1).back() == '-') continue;
      TWordEntry phrase = first.Record;
      phrase.IsPhrase = 1;
      // While no word is passed over, the phrase's key is a piece of the sentence's text;
      // after that it is a text of its own.
      bool contiguous = true;
      AnsiString own;
      std::uint32_t ownAt = 0;
      bool ownAdded = false;
      const std::int32_t last = std::min(n - 1, w + MaxPhraseWords - 1);
      for (std::int32_t f = w + 1; f <= last; ++f) {
        const TSentenceWord& next = words_[static_cast<std::size_t>(f)];
        if (next.Key.empty()) {
          // With the middle one of three words passed over, own starts as the first key; the last
          // separator and key are then added to it. Passed-over words still count towards
          // MaxPhraseWords.
          if (contiguous) own = PhraseText(w, f - 1);
          contiguous = false;
          continue;
        }
        const AnsiString& before = Separator(f - 1);
        if (std::any_of(before.begin(), before.end(), IsPhraseBreak)) break;
        phrase.HasNumber |= next.Record.HasNumber;
        phrase.End = next.Record.End;
        if (!contiguous) {
          own += before;
          own += next.Key;
        }
        const AnsiString& after = Separator(f);
        // A phrase does not end before a hyphen: "very well-known" gives no entry for "very well",
        // but the loop goes on to the full phrase.
        if (!after.empty() && after[0] == '-') continue;
        if (contiguous) {
          const std::uint32_t from = keyAt[static_cast<std::size_t>(w)];
          const std::uint32_t to = keyAt[static_cast<std::size_t>(f)] + static_cast<std::uint32_t>(next.Key.size());
          Add(from, to - from, phrase);
        } else {
          // Prefixes of one text share it: the text grows, earlier entries keep their lengths.
          if (!ownAdded) {
            ownAt = static_cast<std::uint32_t>(pool.size());
            ownAdded = true;
          }
          // The phrase's own text is still at the pool's end, so cutting back to ownAt and
          // appending the longer text leaves the earlier entries' bytes unchanged.
          pool.resize(ownAt);
          pool += own;
          Add(ownAt, static_cast<std::uint32_t>(own.size()), phrase);
        }
      }
    }
  }

  // The phrase text of words w..f while none is passed over.
  AnsiString PhraseText(std::int32_t w, std::int32_t f) const {
    AnsiString text = words_[static_cast<std::size_t>(w)].Key;
    for (std::int32_t j = w + 1; j <= f; ++j) {
      if (words_[static_cast<std::size_t>(j)].Key.empty()) continue;
      text += Separator(j - 1);
      text += words_[static_cast<std::size_t>(j)].Key;
    }
    return text;
  }

  // An index outside the list gives an empty separator, so callers need no check at either end.
  const AnsiString& Separator(std::int32_t j) const {
    static const AnsiString none;
    return j >= 0 && j < static_cast<std::int32_t>(separators_.size()) ? separators_[static_cast<std::size_t>(j)]
                                                                       : none;
  }

  void Add(std::uint32_t keyOffset, std::uint32_t keyLength, const TWordEntry& record) {
    TParWordList::TItem item;
    item.KeyOffset = keyOffset;
    item.KeyLength = keyLength;
    item.Sentence = sentence_;
    item.Record = record;
    list_.items_.push_back(item);
  }

  TPar& par_;
  TDoc& doc_;
  std::int32_t p_;
  TParWordList& list_;
  const std::uint8_t* plain_ = nullptr;
  std::int32_t end_ = 0;
  AnsiString word_;
  std::int32_t wordStart_ = 0;
  AnsiString separator_;
  std::int32_t i_ = 0;
  bool symbolFont_ = false;
  std::int32_t language_;
  std::vector<TSentenceWord> words_;
  std::vector<AnsiString> separators_;
  std::int32_t sentence_ = 0;
};

const TParWordList& BuildWordList(TPar& par, std::int32_t parIndex) {
  par.NormalizeTags();
  // The cast gives null both when there is no list yet and when the paragraph holds another kind;
  // either way a new list is made and marked as not built.
  auto* list = dynamic_cast<TParWordList*>(par.Words.get());
  if (list == nullptr) {
    par.Words = std::make_unique<TParWordList>();
    list = static_cast<TParWordList*>(par.Words.get());
    par.ClearFlagBits(pflWordListValid);
  }
  if ((par.Flags() & pflWordListValid) == 0) {
    TWordListBuilder(par, parIndex, *list).Build();
    par.SetFlagBits(pflWordListValid);
  }
  // Done on each call, since a paragraph's index can change while its words stay valid.
  for (auto& item : list->items_) item.Record.Par = parIndex;
  return *list;
}
