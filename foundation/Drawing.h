// Drawing routines shared by the painting code: region and rectangle arithmetic, pixel
// patterns, the wave underline, dashed and three-dimensional frames, underline samples and
// the conversion of a document colour for a coloured background. They draw on a canvas
// (platform/Canvas.h) and keep no state between calls, except the shared point buffer.
#pragma once

#include <cstdint>

#include "foundation/Memory.h"
#include "platform/Canvas.h"

// The screen's logical pixels per inch over 96: MulDiv(value, ppi, 96).
int ScaleToScreenDpi(int value);

// region := region minus r.
void ExcludeRectFromRegion(const TRect& r, platform::TRegion& region);
// Clips r to bounds in place; false (Top and Bottom untouched) when nothing is left across.
bool ClipRect(TRect& r, const TRect& bounds);
inline bool PointsEqual(TPoint a, TPoint b) { return a.x == b.x && a.y == b.y; }
// dest := source moved by the find-and-replace window's offset (workspace to screen).
void WorkspaceRectToScreen(const TRect& source, TRect& dest);

// Pixel patterns: a period that starts at or before the end is drawn whole.
void DrawDottedLineH(platform::TCanvas& dc, int x1, int x2, int y, TColorRef color);
void DrawSparseDottedLineH(platform::TCanvas& dc, int x1, int x2, int y, TColorRef color);
void DrawTwoColorPatternLineH(platform::TCanvas& dc, int x1, int x2, int y, TColorRef a, TColorRef b);
void DrawTwoColorPatternLineV(platform::TCanvas& dc, int x, int y1, int y2, TColorRef a, TColorRef b);
void DrawDotPatternLineV(platform::TCanvas& dc, int x, int y1, int y2, TColorRef color);

// The wave underline from x1 to x2 (clipped there) around baseY. A period below 2 counts as 2.
void DrawWavyLine(platform::TCanvas& dc, int x1, int x2, int baseY, int phase, int period, int amplitude,
                  int width, TColorRef color);
// The one buffer of the process in which the wave underline builds its points (8 bytes a
// point, X then Y); preset to 253,440 bytes, never shrunk.
TMemory& SharedPointBuffer();

// A one-pixel outline of 4-pixel dashes in an 8-pixel period, the phase carried round the
// corners, filled with brush.
void DrawDashedFrame(platform::TCanvas& dc, int left, int top, int right, int bottom, const platform::TBrush& brush);
// Button-shadow line at y, button-highlight line at y + 1.
void DrawEtchedLine(platform::TCanvas& canvas, int x1, int x2, int y);
void DrawFrame3D(platform::TCanvas& canvas, const TRect& rect, TColorRef topLeft, TColorRef bottomRight);
// The preview of an underline kind (the character format's Underline codes) in the canvas's
// brush colour; kinds 0 and 2 as the texts "(None)" and "Words only" in the canvas font.
void DrawUnderlineSample(platform::TCanvas& canvas, const TRect& rect, int underlineKind, bool centerText);

// The colour in which a document colour meant for white paper is shown on background.
TColorRef AdjustColorToBackground(TColorRef color, TColorRef background);
