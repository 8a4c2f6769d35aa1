/*
 * Exercises service slots: what an empty slot answers, how scoped registrations nest and unwind,
 * and how slots are listed while they exist. Two slots at namespace scope serve the tests, one
 * falling back to the plain interface and one ending the program when empty. Because the slots are
 * shared, each test uses scopes to leave them unregistered for the next.
 */
#include "platform/ServiceSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

struct IGreeter {
  virtual ~IGreeter() = default;
  virtual int Greet() { return 0; }  // the plain answer
};

struct TLoud : IGreeter {
  explicit TLoud(int value) : Value(value) {}
  int Greet() override { return Value; }
  int Value;
};

struct IRequired {
  virtual ~IRequired() = default;
  virtual int Answer() = 0;
};

platform::TServiceSlot<IGreeter> GreeterSlot{"greeter", platform::PlainService};
platform::TServiceSlot<IRequired> RequiredSlot{"test backend", platform::RequiredService};

TEST(ServiceSlot, PlainSlotAnswersWithTheInterfaceUntilSomethingIsRegistered) {
  EXPECT_FALSE(GreeterSlot.IsRegistered());
  EXPECT_EQ(GreeterSlot.Get().Greet(), 0);
  EXPECT_EQ(GreeterSlot.Registered(), nullptr);
  TLoud one(1);
  {
    platform::TScopedService scoped(GreeterSlot, one);
    EXPECT_EQ(GreeterSlot.Get().Greet(), 1);
    EXPECT_EQ(GreeterSlot.Registered(), &one);
    // None for a while: the plain answer again.
    platform::TScopedService<IGreeter> none(GreeterSlot, nullptr);
    EXPECT_FALSE(GreeterSlot.IsRegistered());
    EXPECT_EQ(GreeterSlot.Get().Greet(), 0);
  }
  EXPECT_FALSE(GreeterSlot.IsRegistered());
}

TEST(ServiceSlot, AScopeEndsItsRegistrationsInTheReverseOrder) {
  TLoud outer(1);
  TLoud inner(2);
  // The optional lets the test end the scope at a chosen point while both services are still
  // alive.
  std::optional<platform::TServiceScope> scope(std::in_place);
  scope->Register(GreeterSlot, outer);
  scope->Register(GreeterSlot, inner);
  EXPECT_EQ(GreeterSlot.Get().Greet(), 2);
  // Inner ends first and puts outer back, then outer ends and leaves the slot empty. In the order
  // of registration, the last step would put outer back and the slot would stay registered.
  scope.reset();
  EXPECT_FALSE(GreeterSlot.IsRegistered());
}

TEST(ServiceSlot, EverySlotIsListedWhileItExists) {
  const auto listed = [](const platform::TServiceSlotBase* slot) {
    const auto all = platform::TServiceSlotBase::All();
    return std::find(all.begin(), all.end(), slot) != all.end();
  };
  EXPECT_TRUE(listed(&GreeterSlot));
  EXPECT_TRUE(listed(&RequiredSlot));
  const platform::TServiceSlotBase* gone = nullptr;
  {
    platform::TServiceSlot<IGreeter> local{"local", platform::PlainService};
    gone = &local;
    EXPECT_TRUE(listed(gone));
    // A new slot goes to the end of the list.
    EXPECT_STREQ(platform::TServiceSlotBase::All().back()->Name(), "local");
  }
  // The slot is destroyed by now; its address is only compared, not followed.
  EXPECT_FALSE(listed(gone));
}

TEST(ServiceSlot, ScopedRegistrationsNestAndRestoreWhatWasThere) {
  TLoud outer(1);
  TLoud inner(2);
  {
    platform::TScopedService a(GreeterSlot, outer);
    {
      platform::TScopedService b(GreeterSlot, inner);
      EXPECT_EQ(GreeterSlot.Get().Greet(), 2);
    }
    EXPECT_EQ(GreeterSlot.Get().Greet(), 1);
  }
  EXPECT_FALSE(GreeterSlot.IsRegistered());
}

TEST(ServiceSlotDeathTest, RequiredSlotWithoutRegistrationEndsTheProgramNamingTheService) {
  // The death check runs the call in a child process, so this process goes on with the slot still
  // empty and can register a backend.
  EXPECT_DEATH(RequiredSlot.Get(), "test backend used before it was set up");
  struct : IRequired {
    int Answer() override { return 42; }
  } backend;
  platform::TScopedService scoped(RequiredSlot, backend);
  EXPECT_EQ(RequiredSlot.Get().Answer(), 42);
}

}  // namespace
