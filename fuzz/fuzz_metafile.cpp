// Metafiles from outside (EMF and WMF): every record is checked against the data; playing a
// damaged one onto a canvas and converting it to WMF never reads out of bounds.
#include <cstddef>
#include <cstdint>

#include "platform/CanvasRecorder.h"
#include "platform/FakeFonts.h"
#include "platform/Metafile.h"
#include "platform/MetafileWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Text records select fonts and measure their strings.
  static platform::TFakeFontBackend fonts;
  static platform::TScopedService fontScope(platform::FontBackendSlot, fonts);
  std::unique_ptr<platform::TMetafile> metafile = platform::TMetafile::FromBytes(data, size);
  if (!metafile) return 0;
  platform::TRecordingCanvas canvas(24, 24);
  metafile->Play(canvas, TRect{0, 0, 24, 24});
  platform::TMetafilePict pict;
  if (!metafile->IsWmf()) platform::ConvertEmfToWmf(*metafile, pict);
  return 0;
}
