// The RTF reader over arbitrary bytes, read as a memory block: it must end, stay inside the
// data and leave every paragraph with a well-formed content stream whose plain text matches it.
// Then the style bodies run over what was read (its style sheet may be damaged in every way):
// Normal applied with reset to everything, and Normal updated from the first paragraph.
#include <cstdint>

#include "docfiles/DocLoad.h"
#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  static const bool bodies = (RegisterEditingBodies(true), true);
  (void)bodies;
  TDoc doc(true);
  fuzz::Check(LoadMemory(doc, data, size, dfRtf, (size & 1) != 0));
  fuzz::CheckParagraphs(doc);
  if (doc.ParCount() == 0 || doc.StoryCounts[stMain] == 0) return 0;
  TDocRange all;
  doc.GetMainTextRange(all);
  doc.SetSelection(all.Start.Par, all.Start.Offset, all.End.Par, all.End.Offset, 2);
  TApplyStyleParams apply;
  apply.Style = 0;
  apply.ResetDirect = 1;
  doc.ExecuteOperation(ocApplyStyle, &apply);
  doc.SetSelection(0, 0, 0, 0, 2);
  doc.UpdateSelectionFormat();
  TUpdateStyleParams update;
  update.Style = 0;
  doc.ExecuteOperation(ocUpdateStyle, &update);
  fuzz::CheckParagraphs(doc);
  return 0;
}
