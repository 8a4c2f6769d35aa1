// Reducing the colours of the selected pictures (opcode 55): each picture of more colours than
// asked for becomes a bitmap of at most that many, undoably, each under the progress
// "Processing image ..." ("Processing image %d of %d ..." for several).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/OperationBodies.h"
#include "document/Pictures.h"
#include "document/SectionPictures.h"
#include "document/StructSubOperations.h"
#include "foundation/ColorReduction.h"
#include "foundation/PNG.h"

void ReducePictureColors(TDoc& doc, int bits) {
  const std::int32_t most = 1 << (bits + 1);
  // The pictures of more colours than asked for, each reduced under a progress of its own.
  std::vector<std::pair<TDocObject*, std::int32_t>> pictures;
  for (const auto& [object, par] : SelectedPictures(doc)) {
    if (object == nullptr || object->Image == nullptr || object->IsOLEObject()) continue;
    if (object->Image->CountColors() > most) pictures.emplace_back(object, par);
  }
  IOperationServices& services = OperationServices();
  const bool progress = !services.MainWindowShowsProgress();
  const auto count = static_cast<std::int32_t>(pictures.size());
  for (std::int32_t i = 0; i < count; ++i) {
    auto [object, par] = pictures[static_cast<std::size_t>(i)];
    if (progress)
      services.BeginProgress(count == 1 ? AnsiString("Processing image ...")
                                        : "Processing image " + std::to_string(i + 1) + " of " + std::to_string(count) + " ...",
                             1);
    TDocObjectImage& image = *object->Image;
    std::unique_ptr<TBitmap> reduced;
    TBitmap drawn;
    if (image.SetPacked(false) && image.Render24(drawn)) reduced = ReduceColors(drawn, bits);
    if (progress) {
      services.StepProgress();
      services.EndProgress();
    }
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
