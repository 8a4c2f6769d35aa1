// The application object: an idle pass when the loop is about to wait, never inside itself
// (a box shown from the idle handler runs a nested loop), none while the loop is busy.
#include "platform/qt/Application.h"

#include <stdexcept>

#include "tests/shell_ui/ShellUiTestSupport.h"

namespace {

using shelluitest::App;
using shelluitest::RunLoopFor;

TEST(Application, IdleHandlerIsNeverReenteredByANestedLoop) {
  platform::Application& app = App();
  int depth = 0, deepest = 0, passes = 0;
  app.SetIdleHandler([&] {
    ++passes;
    deepest = std::max(deepest, ++depth);
    if (passes == 1) RunLoopFor(50);  // as a message box would
    --depth;
  });
  RunLoopFor(150);
  app.SetIdleHandler(nullptr);
  EXPECT_EQ(deepest, 1);
  EXPECT_GE(passes, 2);
}

TEST(Application, QuietLoopRunsNoIdlePasses) {
  platform::Application& app = App();
  int passes = 0;
  app.SetIdleHandler([&] { ++passes; });
  RunLoopFor(20);
  const int afterWake = passes;
  RunLoopFor(200);  // only the loop's own end-timer wakes it
  app.SetIdleHandler(nullptr);
  EXPECT_LE(passes - afterWake, 3);
}

TEST(Application, ExceptionOfTheIdleHandlerGoesToTheExceptionHandler) {
  platform::Application& app = App();
  std::string message;
  app.SetExceptionHandler([&](const std::string& m) { message = m; });
  app.SetIdleHandler([] { throw std::runtime_error("idle failed"); });
  RunLoopFor(30);
  app.SetIdleHandler(nullptr);
  app.SetExceptionHandler(nullptr);
  EXPECT_EQ(message, "idle failed");
}

}  // namespace
