#include "foundation/ParFormatMarks.h"

#include <memory>

namespace {

// '#' is a mark pixel, before the bitmap is inverted.
constexpr const char* MarkRows[3 * ParFormatMarkHeight] = {
    // Keep with next: two lines held by an arrow to the next one.
    "............",
    ".########...",
    "............",
    ".########...",
    ".....#......",
    "....###.....",
    "...#####....",
    "............",
    ".########...",
    "............",
    // Keep lines together: lines joined by a bracket.
    "............",
    ".##.######..",
    ".#..........",
    ".#..######..",
    ".#..........",
    ".#..######..",
    ".#..........",
    ".##.######..",
    "............",
    "............",
    // Page break before: a dashed break above the lines.
    "............",
    ".#.#.#.#.#..",
    "............",
    ".########...",
    "............",
    ".########...",
    "............",
    ".########...",
    "............",
    "............",
};

}  // namespace

platform::TCanvas& GetParFormatMarksDC() {
  static const std::unique_ptr<platform::TCanvas> canvas = [] {
    auto c = platform::CreateMemoryCanvas(ParFormatMarkWidth, 3 * ParFormatMarkHeight);
    c->FillSolidRect({0, 0, ParFormatMarkWidth, 3 * ParFormatMarkHeight}, 0xFFFFFF);
    for (int y = 0; y < 3 * ParFormatMarkHeight; ++y) {
      for (int x = 0; x < ParFormatMarkWidth; ++x) {
        if (MarkRows[y][x] == '#') c->SetPixel(x, y, 0x000000);
      }
    }
    c->InvertRect({0, 0, ParFormatMarkWidth, 3 * ParFormatMarkHeight});
    return c;
  }();
  return *canvas;
}
