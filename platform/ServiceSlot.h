// One place where a service of another part of the program is registered: the font backend,
// the message dialog presenter, the services the document code asks of layout, the shell and
// the other subsystems, the program-wide objects of the start-up and the document window's
// host.
//
// A slot is declared once, next to its interface, as an inline variable:
//
//   inline platform::TServiceSlot<IShellServices> ShellServicesSlot{"shell services",
//                                                                  platform::PlainService};
//
// and answers Get() with the registered service. What it answers while nothing is registered
// is chosen per slot:
//   - PlainService: a default-constructed instance of the interface itself, whose virtual
//     functions are the documented do-nothing (or rule-of-thumb) answers;
//   - a fallback function: the instance it returns (for interfaces whose plain answers live
//     in a class of their own, such as the recording canvas backend);
//   - no default (RequiredService): reaching the slot is a set-up error and ends the program
//     with a message naming the service.
//
// A service is registered in one of two ways only: through the process root
// (TProcessRoot::Register, foundation/ProcessRoot.h), which unregisters in the reverse order
// at shut-down, or for the life of a scope object (TScopedService, or TServiceScope for
// several), which restores what was registered before. Every slot is listed while it exists
// (TServiceSlotBase::All), so the program can tell which of them nobody registers.
// Slots are used on the GUI thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace platform {

// Ends the program: "<name> used before it was set up".
[[noreturn]] void ServiceMissing(const char* name);

struct TPlainServiceTag {};
struct TRequiredServiceTag {};
inline constexpr TPlainServiceTag PlainService{};
inline constexpr TRequiredServiceTag RequiredService{};

template <class T>
class TScopedService;

// What every slot has whatever its interface: its name, whether something is registered, and
// its place in the list of slots.
class TServiceSlotBase {
 public:
  TServiceSlotBase(const TServiceSlotBase&) = delete;
  TServiceSlotBase& operator=(const TServiceSlotBase&) = delete;

  bool IsRegistered() const { return registered_ != nullptr; }
  const char* Name() const { return name_; }

  // Every slot that exists now, in the order they were made.
  static std::vector<const TServiceSlotBase*> All();

 protected:
  explicit TServiceSlotBase(const char* name);
  ~TServiceSlotBase();

  const char* name_;
  void* registered_ = nullptr;

 private:
  TServiceSlotBase* next_ = nullptr;
};

template <class T>
class TServiceSlot : public TServiceSlotBase {
 public:
  TServiceSlot(const char* name, TPlainServiceTag) : TServiceSlotBase(name), plain_(&Plain) {}
  TServiceSlot(const char* name, TRequiredServiceTag) : TServiceSlotBase(name) {}
  TServiceSlot(const char* name, T& (*fallback)()) : TServiceSlotBase(name), plain_(fallback) {}

  // The registered service, else the plain one; a required slot without a registration ends
  // the program.
  T& Get() const {
    if (registered_ != nullptr) return *static_cast<T*>(registered_);
    if (plain_ != nullptr) return plain_();
    ServiceMissing(name_);
  }
  // The registered service, nullptr while none is.
  T* Registered() const { return static_cast<T*>(registered_); }

 private:
  friend class TScopedService<T>;

  // Registers the service (nullptr: none again); returns the previous registration.
  T* Register(T* service) {
    T* previous = Registered();
    registered_ = service;
    return previous;
  }

  static T& Plain() {
    static T plain;
    return plain;
  }

  T& (*plain_)() = nullptr;
};

// A registration that ends with its object.
class TScopedRegistration {
 public:
  virtual ~TScopedRegistration() = default;
};

// Registers a service (or none: nullptr) for the life of the object and restores the previous
// registration after it (tests, the program's windows, and scopes that stand in for a service
// for a while). The caller keeps the service alive that long.
template <class T>
class TScopedService : public TScopedRegistration {
 public:
  TScopedService(TServiceSlot<T>& slot, std::type_identity_t<T>& service)
      : slot_(slot), previous_(slot.Register(&service)) {}
  TScopedService(TServiceSlot<T>& slot, std::nullptr_t) : slot_(slot), previous_(slot.Register(nullptr)) {}
  ~TScopedService() override { slot_.Register(previous_); }
  TScopedService(const TScopedService&) = delete;
  TScopedService& operator=(const TScopedService&) = delete;

 private:
  TServiceSlot<T>& slot_;
  T* previous_;
};

// Several scoped registrations, ended in the reverse order of the calls when the scope goes
// (or at Clear).
class TServiceScope {
 public:
  TServiceScope() = default;
  ~TServiceScope() { Clear(); }
  TServiceScope(const TServiceScope&) = delete;
  TServiceScope& operator=(const TServiceScope&) = delete;

  template <class T>
  void Register(TServiceSlot<T>& slot, std::type_identity_t<T>& service) {
    registrations_.push_back(std::make_unique<TScopedService<T>>(slot, service));
  }
  void Clear() {
    while (!registrations_.empty()) registrations_.pop_back();
  }

 private:
  std::vector<std::unique_ptr<TScopedRegistration>> registrations_;
};

}  // namespace platform
