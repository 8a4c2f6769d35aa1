// Formatting pictures: the size records the Picture dialog edited given to the selected
// pictures and objects, one undoable step.
#pragma once

#include <vector>

#include "document/Pictures.h"

class TDoc;

// The selected pictures and objects with their paragraphs, the one at the caret first.
std::vector<std::pair<TDocObject*, std::int32_t>> SelectedPictures(TDoc& doc);
// Each object takes the geometry of the same place (objects and geometries in one order);
// objects not in the document's selection stand in the caret's paragraph.
void FormatObjects(TDoc& doc, const std::vector<TDocObject*>& objects, const std::vector<TObjectGeometry>& geometries);
// The body of the format-objects opcode.
void RegisterFormatObjectsBody(bool on);
