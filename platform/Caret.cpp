#include "platform/Caret.h"

namespace platform {

void TRecordingCaret::Create(int width, int height, int slant) {
  exists_ = true;
  width_ = width;
  height_ = height;
  slant_ = slant;
  hideCount_ = 1;
  Calls.push_back("create " + std::to_string(width) + "x" + std::to_string(height) + "/" +
                  std::to_string(slant));
}

void TRecordingCaret::Destroy() {
  if (!exists_) return;
  exists_ = false;
  hideCount_ = 0;
  Calls.push_back("destroy");
}

void TRecordingCaret::SetPos(int x, int y) {
  x_ = x;
  y_ = y;
  Calls.push_back("pos " + std::to_string(x) + "," + std::to_string(y));
}

void TRecordingCaret::Show() {
  if (!exists_) return;
  if (hideCount_ > 0) --hideCount_;
  Calls.push_back("show");
}

void TRecordingCaret::Hide() {
  if (!exists_) return;
  ++hideCount_;
  Calls.push_back("hide");
}

}  // namespace platform
