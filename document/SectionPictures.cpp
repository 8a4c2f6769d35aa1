/*
 * Collects the selected pictures and gives each one its own geometry record, as the body of the
 * format-objects opcode. Objects and geometries are paired by index alone, so the order
 * SelectedPictures returns is what the caller's records must follow. Each changed object gets its
 * own sub-operation.
 */
#include "document/SectionPictures.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "document/StructSubOperations.h"
#include "foundation/Content.h"

std::vector<std::pair<TDocObject*, std::int32_t>> SelectedPictures(TDoc& doc) {
  std::vector<std::pair<TDocObject*, std::int32_t>> list;
  doc.SelectionHasObjects(&list);
  const TDocObject* atCaret = doc.GetObjectAt(doc.Caret.Par, doc.Caret.Offset);
  // A caret right behind a picture counts as being at it, so both ends of a one-picture selection
  // find it.
  if (atCaret == nullptr && doc.Caret.Offset > 0) atCaret = doc.GetObjectAt(doc.Caret.Par, doc.Caret.Offset - 1);
  auto first = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == atCaret; });
  // Only the found entry moves and the rest keep their order: A B C with C at the caret becomes C
  // A B.
  if (first != list.end()) std::rotate(list.begin(), first, first + 1);
  return list;
}

void FormatObjects(TDoc& doc, const std::vector<TDocObject*>& objects, const std::vector<TObjectGeometry>& geometries) {
  std::vector<std::pair<TDocObject*, std::int32_t>> selected;
  doc.SelectionHasObjects(&selected);
  for (std::size_t i = 0; i < objects.size() && i < geometries.size(); ++i) {
    TDocObject* object = objects[i];
    // Unchanged objects are skipped, so they leave no sub-operation to undo.
    if (object == nullptr || GeometryOf(*object) == geometries[i]) continue;
    auto found = std::find_if(selected.begin(), selected.end(), [&](const auto& e) { return e.first == object; });
    const std::int32_t par = found != selected.end() ? found->second : doc.Caret.Par;
    auto op = std::make_unique<TFormatObjOperation>(doc, par, object);
    op->Geometry = geometries[i];
    // Redo applies the new geometry; the operation is handed over afterwards, as the move empties
    // op.
    op->Redo();
    doc.AddSubOperation(std::move(op));
  }
  doc.PendingPostActions.Caret = doc.Caret;
  doc.PendingPostActions.Selection.Assign(doc.Selection);
  doc.MergePostActions();
}

void RegisterFormatObjectsBody(bool on) {
  if (!on) {
    RegisterOperationBody(ocFormatObjects, nullptr);
    return;
  }
  RegisterOperationBody(ocFormatObjects, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = static_cast<const TFormatObjectsParams&>(*p);
    std::vector<TDocObject*> objects;
    if (params.Objects != nullptr) {
      objects = *params.Objects;
    } else {
      for (const auto& [object, par] : SelectedPictures(doc)) objects.push_back(object);
    }
    std::vector<TObjectGeometry> geometries;
    if (params.Formats != nullptr) {
      // The division drops an incomplete record at the end of the data.
      const std::int32_t count = params.Formats->Size() / static_cast<std::int32_t>(sizeof(TObjectGeometry));
      geometries.resize(static_cast<std::size_t>(count));
      if (count > 0) std::memcpy(geometries.data(), params.Formats->Data(), geometries.size() * sizeof(TObjectGeometry));
    }
    FormatObjects(doc, objects, geometries);
  });
}
