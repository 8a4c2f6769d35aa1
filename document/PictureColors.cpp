// Reducing the colours of the selected pictures (opcode 55): each picture of more colours than
// asked for becomes a bitmap of at most that many, undoably.
#include <memory>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Pictures.h"
#include "document/SectionPictures.h"
#include "document/StructSubOperations.h"
#include "foundation/ColorReduction.h"
#include "foundation/PNG.h"

void ReducePictureColors(TDoc& doc, int bits) {
  const std::int32_t most = 1 << (bits + 1);
  for (const auto& [object, par] : SelectedPictures(doc)) {
    if (object == nullptr || object->Image == nullptr || object->IsOLEObject()) continue;
    TDocObjectImage& image = *object->Image;
    if (image.CountColors() <= most) continue;
    if (!image.SetPacked(false)) continue;
    TBitmap drawn;
    if (!image.Render24(drawn)) continue;
    std::unique_ptr<TBitmap> reduced = ReduceColors(drawn, bits);
    if (!reduced) continue;
    ReduceBitmapToPalette(*reduced);
    auto replacement = std::make_unique<TDocObjectImage>(object);
    replacement->ImageKind = ikBitmap;
    replacement->Bitmap = std::make_unique<TPNGImage>(*reduced);
    replacement->Packed = false;
    replacement->ColorCount = most;
    auto op = std::make_unique<TChangeObjImageOperation>(doc, par, std::move(replacement), object);
    op->Redo();
    doc.AddSubOperation(std::move(op));
  }
  doc.PendingPostActions.Caret = doc.Caret;
  doc.PendingPostActions.Selection.Assign(doc.Selection);
  doc.MergePostActions();
}

void RegisterPictureColorsBody(bool on) {
  if (!on) {
    RegisterOperationBody(ocProcessPictures, nullptr);
    return;
  }
  RegisterOperationBody(ocProcessPictures, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = static_cast<const TProcessPicturesParams&>(*p);
    ReducePictureColors(doc, params.Kind & 7);
  });
}
