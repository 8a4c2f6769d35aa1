// TWideStringList: a list of UTF-16 strings, each with an object reference, for text in any
// script (items of the Unicode controls, attribute values of the XML tree, search histories,
// field results kept for undo).
//
// The array grows in steps (by 4 up to a capacity of 8, by 16 up to 64, then by a quarter).
// Lookups are linear and locale-aware; the list is never sorted and sends no notifications.
// Index arguments are the caller's promise: 0..Count-1 (0..Count for Insert), checked by
// QV_ASSERT in debug builds only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"

struct TWideStringItem {
  WideString String;
  // Any pointer-sized reference; the list never frees or interprets it.
  void* Object = nullptr;
};

class TWideStringList {
 public:
  TWideStringList() = default;
  TWideStringList(const TWideStringList&) = delete;
  TWideStringList& operator=(const TWideStringList&) = delete;

  std::int32_t Count() const { return count_; }
  std::int32_t Capacity() const { return static_cast<std::int32_t>(items_.size()); }

  // The locale (LCID) of IndexOf's comparison; 0, the user's language, after creation.
  std::uint32_t Locale() const { return locale_; }
  void SetLocale(std::uint32_t locale) { locale_ = locale; }
  // False after creation: IndexOf ignores case.
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool value) { caseSensitive_ = value; }

  void Add(WideString s);
  void AddObject(const WideString& s, void* object);
  // Index may be Count (appends).
  void Insert(std::int32_t index, WideString s);
  void Delete(std::int32_t index);
  // NewIndex counts in the list after the item has been taken out.
  void Move(std::int32_t curIndex, std::int32_t newIndex);

  const WideString& GetString(std::int32_t index) const;
  void SetString(std::int32_t index, const WideString& s);
  void* GetObject(std::int32_t index) const;
  void SetObject(std::int32_t index, void* object);

  // The first index whose string equals s by the locale comparison (ignoring case unless
  // CaseSensitive), else -1.
  std::int32_t IndexOf(const WideString& s) const;

  // Empties the list and frees the array; an empty list keeps its array.
  void Clear();

 private:
  void Grow();

  std::vector<TWideStringItem> items_;  // size() is the capacity; the first count_ in use
  std::int32_t count_ = 0;
  std::uint32_t locale_ = 0;
  bool caseSensitive_ = false;
};
