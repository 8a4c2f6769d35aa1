// Shared main of every test program: fixed machine-dependent settings, then the tests.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

// Fontconfig keeps its caches until the process ends; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testsupport::PinEnvironment();
  return RUN_ALL_TESTS();
}
