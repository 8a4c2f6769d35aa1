// Shared main of every test program: fixed machine-dependent settings, then the tests.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

// Fontconfig keeps its caches until the process ends, and Qt its primary keyboard device once a
// key event names none; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:QInputDevice\n";
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testsupport::PinEnvironment();
  return RUN_ALL_TESTS();
}
