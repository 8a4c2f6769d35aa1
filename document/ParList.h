// The document's paragraph list: paragraphs of all stories in one sequence, kept in blocks of
// about a thousand so that inserting or removing paragraphs anywhere moves one block's
// entries, not the whole list. Indexed access finds the block by binary search over the
// blocks' first indices.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TPar;

class TParList {
 public:
  std::int32_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // The paragraph at index 0..Size()-1.
  TPar* At(std::int32_t index) const {
    // Walks and repeated look-ups stay in the block of the last look-up.
    const std::size_t b = lastBlock_;
    if (b < blocks_.size() && b < starts_.size() && index >= starts_[b] &&
        static_cast<std::size_t>(index - starts_[b]) < blocks_[b].size())
      return blocks_[b][static_cast<std::size_t>(index - starts_[b])].get();
    return AtOtherBlock(index);
  }
  // Inserts the paragraphs in front of index (0..Size()).
  void Insert(std::int32_t index, std::vector<std::unique_ptr<TPar>> pars);
  // Takes count paragraphs out from index on (the caller keeps index and count in range).
  std::vector<std::unique_ptr<TPar>> Remove(std::int32_t index, std::int32_t count);
  void Clear();
  // Exchanges the paragraphs at two indexes (both in range).
  void Swap(std::int32_t a, std::int32_t b);
  // Calls fn(index, paragraph) for the paragraphs from..Size()-1 in order; stops early when
  // fn returns false.
  template <typename Fn>
  void ForEachFrom(std::int32_t from, Fn fn) const {
    if (from < 0) from = 0;
    if (from >= size_) return;
    std::size_t b = BlockOf(from);
    std::int32_t i = from;
    std::size_t at = static_cast<std::size_t>(from - starts_[b]);
    for (; b < blocks_.size(); ++b, at = 0) {
      const auto& block = blocks_[b];
      for (; at < block.size(); ++at, ++i)
        if (!fn(i, block[at].get())) return;
    }
  }

 private:
  static constexpr std::size_t BlockSize = 1024;
  std::size_t BlockOf(std::int32_t index) const;  // the block holding index (< Size())
  TPar* AtOtherBlock(std::int32_t index) const;
  void RebuildStarts(std::size_t fromBlock);

  std::vector<std::vector<std::unique_ptr<TPar>>> blocks_;
  std::vector<std::int32_t> starts_;  // first index of each block
  std::int32_t size_ = 0;
  mutable std::size_t lastBlock_ = 0;  // the block of the last look-up (checked against starts_)
};
