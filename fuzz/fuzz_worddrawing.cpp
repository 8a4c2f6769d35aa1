// Office drawing records from outside, as a document's drawing group: the picture store and
// the shapes are indexed, and every shape id the bytes name finds its picture or none. Records
// longer than their container, junk between records and deep nesting neither crash nor hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/WordPictures.h"
#include "fuzz/FuzzSupport.h"
#include "platform/LittleEndian.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const WinWord::TWordDrawings drawings(bytes, nullptr);
  for (std::size_t at = 0; at + 4 <= size && at < 4096; at += 4) {
    WinWord::TWordShapeAnchor anchor;
    anchor.Spid = platform::GetLE32(data + at);
    const int picture = drawings.PictureOfShape(anchor.Spid);
    fuzz::Check(picture < static_cast<int>(drawings.StoreSize()));
    if (const auto p = drawings.FloatingPicture(anchor)) fuzz::Check(p->Width >= 1 && p->Height >= 1);
  }
  // The bytes as one inline picture record: drawing records after its PICF.
  WinWord::TOfficeRecord r;
  for (std::size_t at = WinWord::PicfSize; WinWord::ReadOfficeRecord(bytes, at, bytes.size(), r); at = r.End()) {
    fuzz::Check(r.End() <= bytes.size());
    WinWord::ParseBse(bytes, r, nullptr);
    WinWord::ParseBlip(bytes, r);
  }
  return 0;
}
