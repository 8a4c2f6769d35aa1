// A memory limit for the decoder tests: a child process may map only a little more data memory
// than it holds when it starts, so a decoder that allocates what a file merely declares fails
// the child (an allocation beyond the limit ends it), while the test program runs on untouched.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

namespace testsupport {

// Data memory (VmData) of this process in bytes, 0 when unknown.
inline rlim_t CurrentDataMemory() {
  FILE* f = std::fopen("/proc/self/status", "re");
  if (f == nullptr) return 0;
  char line[256];
  rlim_t kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmData:", 7) == 0) kb = std::strtoull(line + 7, nullptr, 10);
  std::fclose(f);
  return kb * 1024;
}

// Runs body in a child that may allocate about `bytes` more: success when the child ran it
// within the limit and it returned true.
inline testing::AssertionResult InChildWithMemoryLimit(rlim_t bytes, const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return testing::AssertionFailure() << "fork failed";
  if (child == 0) {
    std::set_new_handler([] { _exit(3); });
    rlimit limit{};
    ::getrlimit(RLIMIT_DATA, &limit);
    limit.rlim_cur = CurrentDataMemory() + bytes;
    if (::setrlimit(RLIMIT_DATA, &limit) != 0) _exit(4);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return testing::AssertionFailure() << "waitpid failed";
  if (!WIFEXITED(status)) return testing::AssertionFailure() << "the child did not exit";
  if (WEXITSTATUS(status) == 1) return testing::AssertionFailure() << "the child's body failed";
  if (WEXITSTATUS(status) != 0) return testing::AssertionFailure() << "the child ran out of memory (" << WEXITSTATUS(status) << ")";
  return testing::AssertionSuccess();
}

}  // namespace testsupport
