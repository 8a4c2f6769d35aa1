// Arbitrary 8-bit or UTF-16 text typed into a small document through the dispatcher, then
// undone: the paragraphs stay well-formed and the undo gives the document back byte for byte.
// The first byte chooses the kind of text, the place and whether a selection is replaced.
#include <cstdint>
#include <string>
#include <vector>

#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/DocTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  static const bool bodies = (RegisterEditingBodies(true), true);
  (void)bodies;
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  TDoc doc(false);
  testsupport::SetMainParagraphs(doc, {"One two", "", "three"});
  {
    testsupport::ContentBuilder b;
    b.Text("On").Tag(cfBold, 1).Text("e t").Tag(cfBold, 0).Text("wo").ParEnd();
    doc.Par(0)->SetContent(b.bytes);
  }
  doc.Par(2)->Format.LeftIndent = 720;
  const std::int32_t par = (mode >> 1) % 3;
  const std::int32_t offset = std::min<std::int32_t>((mode >> 3) & 7, doc.Par(par)->CharCount() - 1);
  doc.Caret.Par = par;
  doc.Caret.Offset = offset;
  if ((mode & 0x40) != 0 && offset > 0)
    doc.SetSelection(par, offset - 1, par, offset, 2);
  else
    doc.SetSelection(par, offset, par, offset, 2);
  doc.UpdateSelectionFormat();
  const std::vector<std::string> before = testsupport::ParSnapshot(doc, testsupport::CanonicalContent);

  TMemory text;
  text.AppendBlock(data + 1, static_cast<std::int32_t>(size - 1));
  TInsertTextParams params;
  params.Text = &text;
  params.Flags = (mode & 1) != 0 ? ieUtf16 : 0;
  doc.ExecuteOperation(ocInsertText, &params);
  fuzz::CheckParagraphs(doc);
  fuzz::Check(doc.StoryCounts[stMain] == doc.ParCount());
  if (doc.CanUndo()) doc.Undo(true);
  fuzz::Check(testsupport::ParSnapshot(doc, testsupport::CanonicalContent) == before);
  fuzz::Check(doc.SectionCount() == 1);
  return 0;
}
