// The small page picture of the page-layout dialogs: the page (and with mirrored margins its
// facing page) at a scale that fits the rectangle, grey text lines in blocks that show which
// part of the document a setting applies to, the columns of a section format, the page
// number's place and a frame with a shadow.
#pragma once

#include <cstdint>

#include "document/Section.h"
#include "platform/Canvas.h"
#include "platform/Core.h"

// The page-number dialog's settings.
struct TPageNumberSettings {
  std::uint8_t Position = 1;   // 0 top of page (headers), 1 bottom of page (footers)
  std::uint8_t Alignment = 1;  // 0 left, 1 centre, 2 right, 3 inside, 4 outside
  bool ShowOnFirstPage = true;
};

// Drawing flags.
inline constexpr std::uint8_t ptFrame = 1;     // a frame and a shadow round the page
inline constexpr std::uint8_t ptEnvelope = 2;  // an envelope (not drawn by this picture yet)

// Apply-to codes (TDoc apply-to choices).
inline constexpr std::uint8_t atWholeDocument = 0;
inline constexpr std::uint8_t atThisPointForward = 1;
inline constexpr std::uint8_t atSelectedText = 2;
inline constexpr std::uint8_t atThisSection = 3;
inline constexpr std::uint8_t atSelectedSections = 4;
inline constexpr std::uint8_t atNone = 255;

// The colours of the picture's parts.
inline constexpr TColorRef ThumbnailTextColor = platform::RGB(160, 160, 160);
inline constexpr TColorRef ThumbnailFrameColor = platform::RGB(0, 0, 0);
inline constexpr TColorRef ThumbnailShadowColor = platform::RGB(128, 128, 128);
inline constexpr TColorRef ThumbnailNumberColor = platform::RGB(0, 0, 0);

// Where the picture puts its parts, in pixels of the rectangle (for the painter and its tests).
struct TThumbnailGeometry {
  bool Drawn = false;       // false: the rectangle is too small, only the background shows
  double TwipsPerPixel = 0;
  TRect Pages[2];           // the page and, with mirrored margins, its facing page
  int PageCount = 0;
};
TThumbnailGeometry ThumbnailGeometry(const TRect& rect, const TPageSetup& setup, bool mirror);

// Paints the picture into rect of the canvas (through an off-screen canvas filled with the
// canvas brush). applyTo atNone (or 0) shows one block of text; numbers and format may be
// nullptr.
void DrawPageThumbnail(platform::TCanvas& canvas, const TRect& rect, const TPageSetup& setup, std::uint8_t flags,
                       std::uint8_t applyTo, const TPageNumberSettings* numbers, const TSectionFormat* format);
