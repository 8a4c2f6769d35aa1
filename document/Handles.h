// 32-bit handles for objects that content tags and stored streams refer to (sections,
// pictures, objects, fields, lists). A tag value is a signed 32-bit number, which cannot hold
// a pointer, so each document numbers these objects in a registry of its own per kind.
//
// - 0 means none; handles start at 1 and are never reused while the registry lives, so a
//   stale handle resolves to nullptr rather than to a different object.
// - The registry does not own its objects: the document's membership lists do. An object can
//   stay registered while it is out of the document (held by a sub-operation for undo), so
//   the tags that name it still resolve.
// - Copying content between documents registers the objects in the target document and
//   rewrites the tags with the new handles.
#pragma once

#include <cstdint>
#include <unordered_map>

template <typename T>
class THandleRegistry {
 public:
  THandleRegistry() = default;
  THandleRegistry(const THandleRegistry&) = delete;
  THandleRegistry& operator=(const THandleRegistry&) = delete;

  // A new handle for obj (>= 1). Registering the same object twice gives it its existing
  // handle; nullptr gives 0.
  std::int32_t Register(T* obj) {
    if (obj == nullptr) return 0;
    auto found = byObject_.find(obj);
    if (found != byObject_.end()) return found->second;
    if (next_ == INT32_MAX) return 0;  // exhausted: never wrap to a used value
    const std::int32_t handle = ++next_;
    byHandle_.emplace(handle, obj);
    byObject_.emplace(obj, handle);
    return handle;
  }

  // The object of a handle; nullptr for 0, unknown or unregistered handles.
  T* Resolve(std::int32_t handle) const {
    if (handle == 0) return nullptr;
    auto found = byHandle_.find(handle);
    return found == byHandle_.end() ? nullptr : found->second;
  }

  // The handle of a registered object, 0 when it is not registered.
  std::int32_t HandleOf(const T* obj) const {
    if (obj == nullptr) return 0;
    auto found = byObject_.find(const_cast<T*>(obj));
    return found == byObject_.end() ? 0 : found->second;
  }

  // Forgets the handle; the number is not given out again. Unknown handles are ignored.
  void Unregister(std::int32_t handle) {
    auto found = byHandle_.find(handle);
    if (found == byHandle_.end()) return;
    byObject_.erase(found->second);
    byHandle_.erase(found);
  }

  // Forgets the object's handle, if it has one.
  void UnregisterObject(const T* obj) { Unregister(HandleOf(obj)); }

  std::int32_t Count() const { return static_cast<std::int32_t>(byHandle_.size()); }

  // Calls fn(object) for every registered object, in no particular order.
  template <typename Fn>
  void ForEach(Fn fn) const {
    for (const auto& entry : byHandle_) fn(entry.second);
  }

  // Forgets every handle; numbering continues after the last handle given out.
  void Clear() {
    byHandle_.clear();
    byObject_.clear();
  }

 private:
  std::int32_t next_ = 0;
  std::unordered_map<std::int32_t, T*> byHandle_;
  std::unordered_map<T*, std::int32_t> byObject_;
};
