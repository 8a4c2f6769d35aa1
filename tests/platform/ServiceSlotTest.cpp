#include "platform/ServiceSlot.h"

#include <gtest/gtest.h>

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
  TLoud one(1);
  TLoud two(2);
  EXPECT_EQ(GreeterSlot.Register(&one), nullptr);
  EXPECT_EQ(GreeterSlot.Get().Greet(), 1);
  EXPECT_EQ(GreeterSlot.Register(&two), &one);
  EXPECT_EQ(GreeterSlot.Register(nullptr), &two);
  EXPECT_EQ(GreeterSlot.Get().Greet(), 0);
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
  EXPECT_DEATH(RequiredSlot.Get(), "test backend used before it was set up");
  struct : IRequired {
    int Answer() override { return 42; }
  } backend;
  platform::TScopedService scoped(RequiredSlot, backend);
  EXPECT_EQ(RequiredSlot.Get().Answer(), 42);
}

}  // namespace
