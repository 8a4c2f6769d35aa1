// Operation services for tests that record the progress an operation shows: the texts begun,
// the last maximum, the steps and the ends. Base is the services the rest comes from (the
// plain ones, or the field services where the operation updates fields).
#pragma once

#include <cstdint>
#include <vector>

#include "document/OperationBodies.h"

namespace testsupport {

template <class Base = IOperationServices>
struct TRecordingProgress : Base {
  std::vector<AnsiString> Begun;
  std::int32_t Max = 0, Steps = 0, Ended = 0;
  void BeginProgress(const AnsiString& text, std::int32_t max) override {
    Begun.push_back(text);
    Max = max;
  }
  void StepProgress() override { ++Steps; }
  void EndProgress() override { ++Ended; }
};

}  // namespace testsupport
