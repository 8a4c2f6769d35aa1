#include "document/EditingSeams.h"

#include "document/Document.h"

std::vector<std::string> IEditingSeams::OpenSeams() const {
  return {"mark relocation", "field lookup", "smart spacing", "note order", "sections",
          "styles",          "lists",        "pictures",      "spelling"};
}

void IEditingSeams::GetSpellWordRange(TDoc& doc, const TDocPosition& position, TDocSpan& out) {
  doc.GetWordAt(position, out);
}
