/*
 * Keeps owned paragraph pointers in blocks and translates a list index into a block and a place in
 * it. blocks_, starts_ and size_ must agree whenever a public method returns, so Insert and Remove
 * end by recounting starts_ from the first block whose successors may have moved. Look-ups go
 * through BlockOf, which tries the remembered lastBlock_ before it searches. Insert cuts blocks
 * that grew too big and Remove joins small neighbours.
 */
#include "document/ParList.h"

#include <algorithm>
#include <iterator>

#include "document/Paragraph.h"
#include "platform/Core.h"

// Writes lastBlock_ although it is const, so even look-ups from several threads need a lock around
// them.
std::size_t TParList::BlockOf(std::int32_t index) const {
  // Walks and repeated look-ups stay in one block or step to the next: those are tried first.
  const std::size_t last = lastBlock_;
  // lastBlock_ is not reset when blocks are joined or cleared, so it is checked before it is used.
  if (last < blocks_.size() && blocks_.size() == starts_.size()) {
    if (index >= starts_[last] && index < starts_[last] + static_cast<std::int32_t>(blocks_[last].size())) return last;
    const std::size_t next = last + 1;
    if (next < blocks_.size() && index >= starts_[next] &&
        index < starts_[next] + static_cast<std::int32_t>(blocks_[next].size())) {
      lastBlock_ = next;
      return next;
    }
  }
  // The last block whose first index is not after index.
  auto it = std::upper_bound(starts_.begin(), starts_.end(), index);
  // With starts 0, 1024 and 2048, index 1500 finds the entry 2048, and the block before it is 1.
  const auto b = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - starts_.begin() - 1, 0));
  lastBlock_ = b;
  return b;
}

TPar* TParList::AtOtherBlock(std::int32_t index) const {
  QV_ASSERT(index >= 0 && index < size_);
  const std::size_t b = BlockOf(index);
  return blocks_[b][static_cast<std::size_t>(index - starts_[b])].get();
}

// Only the pointers change places: the paragraphs keep their addresses, and the block sizes, and
// so starts_, stay as they are.
void TParList::Swap(std::int32_t a, std::int32_t b) {
  QV_ASSERT(a >= 0 && a < size_ && b >= 0 && b < size_);
  if (a < 0 || a >= size_ || b < 0 || b >= size_) return;
  const std::size_t ba = BlockOf(a);
  const std::size_t bb = BlockOf(b);
  std::swap(blocks_[ba][static_cast<std::size_t>(a - starts_[ba])], blocks_[bb][static_cast<std::size_t>(b - starts_[bb])]);
}

// Entries before fromBlock must already be right, because counting goes on from the block in front
// of it.
void TParList::RebuildStarts(std::size_t fromBlock) {
  starts_.resize(blocks_.size());
  std::int32_t start = fromBlock == 0 ? 0 : starts_[fromBlock - 1] + static_cast<std::int32_t>(blocks_[fromBlock - 1].size());
  for (std::size_t b = fromBlock; b < blocks_.size(); ++b) {
    starts_[b] = start;
    start += static_cast<std::int32_t>(blocks_[b].size());
  }
}

void TParList::Insert(std::int32_t index, std::vector<std::unique_ptr<TPar>> pars) {
  if (pars.empty()) return;
  index = std::clamp(index, 0, size_);
  if (blocks_.empty()) blocks_.emplace_back();
  // Into the block holding index, or the last block when appending.
  const std::size_t b = index == size_ ? blocks_.size() - 1 : BlockOf(index);
  // A list just given its first block has no starts_ entry yet; this supplies the one read below.
  if (index == size_) RebuildStarts(b);
  auto& block = blocks_[b];
  const auto at = static_cast<std::ptrdiff_t>(index - starts_[b]);
  block.insert(block.begin() + at, std::make_move_iterator(pars.begin()), std::make_move_iterator(pars.end()));
  size_ += static_cast<std::int32_t>(pars.size());
  // A block grown past twice the block size is cut into blocks of the block size.
  if (block.size() > 2 * BlockSize) {
    std::vector<std::vector<std::unique_ptr<TPar>>> pieces;
    // A block of 2500 becomes pieces of 1024, 1024 and 452.
    for (std::size_t from = 0; from < block.size(); from += BlockSize) {
      const std::size_t to = std::min(block.size(), from + BlockSize);
      pieces.emplace_back(std::make_move_iterator(block.begin() + static_cast<std::ptrdiff_t>(from)),
                          std::make_move_iterator(block.begin() + static_cast<std::ptrdiff_t>(to)));
    }
    // The reference block ends here; the pieces already own its paragraphs.
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b), std::make_move_iterator(pieces.begin()),
                   std::make_move_iterator(pieces.end()));
  }
  RebuildStarts(b);
}

// Hands the paragraphs over to the caller in list order; a range outside the list removes nothing
// and returns an empty vector.
std::vector<std::unique_ptr<TPar>> TParList::Remove(std::int32_t index, std::int32_t count) {
  std::vector<std::unique_ptr<TPar>> removed;
  QV_ASSERT(index >= 0 && count >= 0 && index + count <= size_);
  if (count <= 0 || index < 0 || index + count > size_) return removed;
  removed.reserve(static_cast<std::size_t>(count));
  const std::size_t first = BlockOf(index);
  std::size_t b = first;
  std::int32_t left = count;
  auto at = static_cast<std::size_t>(index - starts_[b]);
  while (left > 0) {
    auto& block = blocks_[b];
    // With starts 0 and 1024, removing 100 from index 1000 takes 24 from the first block and 76
    // from the next. Emptied blocks stay until the loop ends, so b keeps counting correctly.
    const std::size_t take = std::min(block.size() - at, static_cast<std::size_t>(left));
    auto from = block.begin() + static_cast<std::ptrdiff_t>(at);
    auto to = from + static_cast<std::ptrdiff_t>(take);
    removed.insert(removed.end(), std::make_move_iterator(from), std::make_move_iterator(to));
    block.erase(from, to);
    left -= static_cast<std::int32_t>(take);
    ++b;
    at = 0;
  }
  size_ -= count;
  // Emptied blocks go; a small block joins its neighbour when both fit in one.
  blocks_.erase(std::remove_if(blocks_.begin() + static_cast<std::ptrdiff_t>(first),
                               blocks_.begin() + static_cast<std::ptrdiff_t>(b),
                               [](const auto& block) { return block.empty(); }),
                blocks_.begin() + static_cast<std::ptrdiff_t>(b));
  // Joins up to one block size only, half the size at which Insert cuts, so a joined block is not
  // cut again by the next small insertion.
  if (first + 1 < blocks_.size() && blocks_[first].size() + blocks_[first + 1].size() <= BlockSize) {
    auto& next = blocks_[first + 1];
    blocks_[first].insert(blocks_[first].end(), std::make_move_iterator(next.begin()), std::make_move_iterator(next.end()));
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(first) + 1);
  }
  RebuildStarts(first > 0 ? first - 1 : 0);
  return removed;
}

// size_ and starts_ still describe the full list while the paragraphs are destroyed, so nothing a
// destructor runs may look up paragraphs here.
void TParList::Clear() {
  // Last first, like the list it replaces.
  for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b)
    while (!b->empty()) b->pop_back();
  blocks_.clear();
  starts_.clear();
  size_ = 0;
}
