// Cursor images in their text form: refused or read with every pixel and the hot spot inside.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Pointer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::TCursorImage image;
  if (!platform::ParseCursorImage(std::string_view(reinterpret_cast<const char*>(data), size), image)) return 0;
  if (image.Width < 1 || image.Height < 1 || image.Width > platform::kMaxCursorSide ||
      image.Height > platform::kMaxCursorSide || image.HotX >= image.Width || image.HotY >= image.Height ||
      image.Pixels.size() != std::size_t(image.Width) * std::size_t(image.Height))
    std::abort();
  volatile int sink = int(image.At(image.Width - 1, image.Height - 1));
  (void)sink;
  return 0;
}
