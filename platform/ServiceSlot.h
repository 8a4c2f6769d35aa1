// One place where a service of another part of the program is registered: the font backend,
// the message dialog presenter, the services the document code asks of layout, the shell and
// the other subsystems.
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
// The owner of a service registers it at start-up (through TProcessRoot, which unregisters
// in the reverse order at shut-down); tests register theirs for a scope with TScopedService.
// Slots are used on the GUI thread only.
#pragma once

#include <type_traits>

namespace platform {

// Ends the program: "<name> used before it was set up".
[[noreturn]] void ServiceMissing(const char* name);

struct TPlainServiceTag {};
struct TRequiredServiceTag {};
inline constexpr TPlainServiceTag PlainService{};
inline constexpr TRequiredServiceTag RequiredService{};

template <class T>
class TServiceSlot {
 public:
  constexpr TServiceSlot(const char* name, TPlainServiceTag) : name_(name), plain_(&Plain) {}
  constexpr TServiceSlot(const char* name, TRequiredServiceTag) : name_(name) {}
  constexpr TServiceSlot(const char* name, T& (*fallback)()) : name_(name), plain_(fallback) {}
  TServiceSlot(const TServiceSlot&) = delete;
  TServiceSlot& operator=(const TServiceSlot&) = delete;

  // The registered service, else the plain one; a required slot without a registration ends
  // the program.
  T& Get() const {
    if (registered_ != nullptr) return *registered_;
    if (plain_ != nullptr) return plain_();
    ServiceMissing(name_);
  }
  // Registers the service (nullptr: none again). The caller keeps it alive while it is
  // registered. Returns the previous registration.
  T* Register(T* service) {
    T* previous = registered_;
    registered_ = service;
    return previous;
  }
  bool IsRegistered() const { return registered_ != nullptr; }
  const char* Name() const { return name_; }

 private:
  static T& Plain() {
    static T plain;
    return plain;
  }

  const char* name_;
  T& (*plain_)() = nullptr;
  T* registered_ = nullptr;
};

// Registers a service for the life of the object and restores the previous registration
// after it (tests, and scopes that stand in for a service for a while).
template <class T>
class TScopedService {
 public:
  TScopedService(TServiceSlot<T>& slot, std::type_identity_t<T>& service)
      : slot_(slot), previous_(slot.Register(&service)) {}
  ~TScopedService() { slot_.Register(previous_); }
  TScopedService(const TScopedService&) = delete;
  TScopedService& operator=(const TScopedService&) = delete;

 private:
  TServiceSlot<T>& slot_;
  T* previous_;
};

}  // namespace platform
