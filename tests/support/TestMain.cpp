// Shared main of every test program: fixed machine-dependent settings, then the tests.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testsupport::PinEnvironment();
  return RUN_ALL_TESTS();
}
