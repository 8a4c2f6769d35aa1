// Linked into the test programs whose every test runs inside a fresh process root: set up
// before the test's fixture is made, taken down after it is gone.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/ProcessTestSupport.h"

namespace testsupport {

namespace {

std::unique_ptr<ScopedProcessRoot> current;

class ProcessRootPerTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { current = std::make_unique<ScopedProcessRoot>(); }
  void OnTestEnd(const testing::TestInfo&) override { current.reset(); }
};

[[maybe_unused]] const bool installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new ProcessRootPerTest);
  return true;
}();

}  // namespace

ScopedProcessRoot& CurrentProcessRoot() { return *current; }
void EndCurrentProcessRoot() { current.reset(); }

}  // namespace testsupport
