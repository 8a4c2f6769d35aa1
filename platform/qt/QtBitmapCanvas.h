// The fast way between bitmaps and image canvases: a bitmap is drawn on a TQtCanvas as one
// image (nearest pixel, within the clip), and a TQtCanvas is read into a bitmap row by row.
#pragma once

namespace platform {

class IBitmapCanvasBridge;

// The bridge of platform/BitmapCanvas.h for Qt canvases (TQtCanvasScope registers it).
IBitmapCanvasBridge& QtBitmapBridge();

}  // namespace platform
