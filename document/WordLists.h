// The words and phrases of a paragraph: one entry per word and per phrase (a run of two to 33
// words inside one sentence), each with its key (the word's normal form from the spellchecker
// of its language, or a phrase made of such keys), its sentence and the characters it covers.
// The word-frequency computation and the overused-words tool read them; the list is cached
// per paragraph behind paragraph flag 0x20, which every content change clears.
//
// Keys are kept compact: each sentence's keys and separators are one text in a pool shared by
// the paragraph's entries, and a word's or phrase's key is a piece of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/Paragraph.h"

struct TWordEntry {
  std::int32_t Par = 0;    // global paragraph index, refreshed on every request
  std::int32_t Start = 0;  // character offsets
  std::int32_t End = 0;
  std::uint8_t HasNumber = 0;
  std::uint8_t IsPhrase = 0;
  std::uint8_t Unwanted = 0;  // set by the word-frequency computation in its own copies
};

// Phrases span at most this many words.
inline constexpr std::int32_t MaxPhraseWords = 33;

class TParWordList : public TParWords {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  // Words: the key and sentence number (0, 1, ... in the paragraph) of entry i.
  std::string_view Key(std::int32_t i) const {
    const TItem& item = items_[static_cast<std::size_t>(i)];
    return std::string_view(pool_).substr(item.KeyOffset, item.KeyLength);
  }
  std::int32_t Sentence(std::int32_t i) const { return items_[static_cast<std::size_t>(i)].Sentence; }
  // WordRecords: the entry of Words[i].
  const TWordEntry& Record(std::int32_t i) const { return items_[static_cast<std::size_t>(i)].Record; }
  // WordIndex: the indexes of Words sorted by key without regard to case.
  const std::vector<std::int32_t>& WordIndex() const { return index_; }
  // An entry with that key (without regard to case), -1 when none.
  std::int32_t IndexOf(std::string_view key) const;
  // Bytes the list holds (keys, entries and index).
  std::size_t ByteSize() const;

 private:
  friend class TWordListBuilder;
  friend const TParWordList& BuildWordList(TPar& par, std::int32_t parIndex);
  struct TItem {
    std::uint32_t KeyOffset = 0;
    std::uint32_t KeyLength = 0;
    std::int32_t Sentence = 0;
    TWordEntry Record;
  };
  std::string pool_;
  std::vector<TItem> items_;
  std::vector<std::int32_t> index_;
};

// TPar.BuildWordList: brings the paragraph's list up to date and stores parIndex in every
// entry's Par. Returns the list.
const TParWordList& BuildWordList(TPar& par, std::int32_t parIndex);
