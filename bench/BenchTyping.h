// The typing body the model, undo and typing benchmarks register for ocInsertText: the text of
// the parameters inserted at the caret as one sub-operation (a paragraph break in it splits the
// paragraph), the caret after it.
#pragma once

#include <cstdint>
#include <memory>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "document/SubOperation.h"

namespace bench {

inline void InsertTypedText(TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
  const auto& params = static_cast<const TInsertTextParams&>(*p);
  auto ins = std::make_unique<TInsDelOperation>(doc, 0);
  ins->StartPar = doc.Caret.Par;
  ins->StartOffset = doc.Caret.Offset;
  ins->Stream.AppendMemory(*params.Text);
  const std::uint8_t* text = params.Text->Data();
  for (std::int32_t i = 0; i < params.Text->Size(); ++i)
    if (text[i] == StreamParBreak) ++ins->BreakCount;
  ins->Redo();
  TDocPosition end;
  ins->GetContentEnd(end.Par, end.Offset);
  doc.AddSubOperation(std::move(ins));
  doc.PendingPostActions.Caret = end;
  doc.MergePostActions();
}

}  // namespace bench
