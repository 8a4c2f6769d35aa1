/*
 * Keeps strings and their object references in one vector whose size is the capacity; count_ marks
 * where the used slots end. Appending and moving go through Insert, and taking out a single item
 * goes through Delete, so the shifting of items happens in these two alone.
 */
#include "foundation/WideStringList.h"

#include <utility>

#include "platform/Locale.h"

void TWideStringList::Grow() {
  std::int32_t capacity = Capacity();
  // Capacity runs 0, 4, 8, 12, 28, 44, 60, 76, 95; the last step adds 76 / 4 = 19.
  std::int32_t delta = capacity > 64 ? capacity / 4 : (capacity > 8 ? 16 : 4);
  items_.resize(static_cast<std::size_t>(capacity + delta));
}

void TWideStringList::Add(WideString s) { Insert(count_, std::move(s)); }

void TWideStringList::AddObject(const WideString& s, void* object) {
  Add(s);
  items_[count_ - 1].Object = object;
}

void TWideStringList::Insert(std::int32_t index, WideString s) {
  QV_ASSERT(index >= 0 && index <= count_);
  if (count_ == Capacity()) Grow();
  // The slot at count_ is unused (empty string, no object); rotate it down to index.
  for (std::int32_t i = count_; i > index; --i) items_[i] = std::move(items_[i - 1]);
  // s is our own copy, so it may have come from an item that has just moved.
  items_[index].String = std::move(s);
  // A moved-from slot still holds its old pointer, since moving a raw pointer just copies it.
  items_[index].Object = nullptr;
  ++count_;
}

void TWideStringList::Delete(std::int32_t index) {
  QV_ASSERT(index >= 0 && index < count_);
  --count_;
  for (std::int32_t i = index; i < count_; ++i) items_[i] = std::move(items_[i + 1]);
  // For the last item the loop does not run, so this reset is what lets go of its string.
  items_[count_] = TWideStringItem{};
}

void TWideStringList::Move(std::int32_t curIndex, std::int32_t newIndex) {
  if (curIndex == newIndex) return;
  QV_ASSERT(curIndex >= 0 && curIndex < count_);
  QV_ASSERT(newIndex >= 0 && newIndex < count_);
  WideString s = std::move(items_[curIndex].String);
  void* object = items_[curIndex].Object;
  // Deleting first leaves a free slot, so Insert does not grow the array. Move(0, 2) on A B C D
  // leaves B C D, then gives B C A D.
  Delete(curIndex);
  Insert(newIndex, std::move(s));
  // Insert has set the reference to null, so the saved one goes back here.
  items_[newIndex].Object = object;
}

const WideString& TWideStringList::GetString(std::int32_t index) const {
  QV_ASSERT(index >= 0 && index < count_);
  return items_[index].String;
}

void TWideStringList::SetString(std::int32_t index, const WideString& s) {
  QV_ASSERT(index >= 0 && index < count_);
  items_[index].String = s;
}

void* TWideStringList::GetObject(std::int32_t index) const {
  QV_ASSERT(index >= 0 && index < count_);
  return items_[index].Object;
}

void TWideStringList::SetObject(std::int32_t index, void* object) {
  QV_ASSERT(index >= 0 && index < count_);
  items_[index].Object = object;
}

std::int32_t TWideStringList::IndexOf(const WideString& s) const {
  // The language is the low word of the locale; 0 compares in the user's language.
  auto lang = static_cast<platform::LangId>(locale_ & 0xFFFF);
  for (std::int32_t i = 0; i < count_; ++i)
    if (platform::CompareWide(items_[i].String, s, !caseSensitive_, lang) == 0) return i;
  return -1;
}

void TWideStringList::Clear() {
  if (count_ == 0) return;
  // clear() would keep the allocation; the swap frees it and Capacity() drops to 0.
  std::vector<TWideStringItem>().swap(items_);
  count_ = 0;
}
