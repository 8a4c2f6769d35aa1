// A full disk for the save tests: a file-size limit set in a child process, so that it does not
// reach the test program.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "foundation/Content.h"
#include "foundation/Memory.h"

namespace testsupport {

// The files a child of InChildWithFileSizeLimit may write grow to this many bytes at the most.
inline constexpr rlim_t ChildFileSizeLimit = 100000;

// A paragraph's content (200,000 digits and the paragraph mark) far larger than the limit.
inline TMemory FarLargerThanTheFileSizeLimit() {
  TMemory text;
  for (int i = 0; i < 20000; ++i) text.AppendBlock("0123456789", 10);
  AppendTag(text, tcSpecialChar, pcParEnd);
  return text;
}

// Runs body in a child process with ChildFileSizeLimit (a write beyond it fails instead of
// raising SIGXFSZ): success when the child ran it and it returned true.
inline testing::AssertionResult InChildWithFileSizeLimit(const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return testing::AssertionFailure() << "fork failed";
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = ChildFileSizeLimit;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return testing::AssertionFailure() << "waitpid failed";
  if (!WIFEXITED(status)) return testing::AssertionFailure() << "the child did not exit";
  if (WEXITSTATUS(status) != 0) return testing::AssertionFailure() << "the child's body failed";
  return testing::AssertionSuccess();
}

}  // namespace testsupport
