// The field-instruction parsers over arbitrary text, and each builder fed with what the
// parsers gave: every parser takes any text and never reads past it, and building then
// splitting gives the hyperlink's parts back. Then a field of an updatable type with that
// instruction is inserted into a small document and updated: it gets a result of at most 256
// characters, and undo gives the document back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "document/FieldInstr.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "foundation/Styles.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/DocTestSupport.h"

namespace {

// The updatable types, by index.
std::uint8_t UpdatableType(std::uint8_t choice) {
  std::vector<std::uint8_t> types;
  for (int t = 0; t < 96; ++t)
    if (UpdatableFieldTypes.Contains(t)) types.push_back(static_cast<std::uint8_t>(t));
  return types[choice % types.size()];
}

void EvaluateInDocument(const AnsiString& instruction, std::uint8_t choice) {
  static TFieldServicesScope services;
  static TEditingBodiesScope editing;
  static TFieldBodiesScope fields;
  TDoc doc(false);
  testsupport::SetMainParagraphs(doc, {"Heading one", "text with a mark", "more"});
  doc.Props.Title = u"title";
  doc.Props.FileSize = 2047;
  doc.SetSelection(1, 5, 1, 9, 2);
  TInsertBookmarkParams bookmark;
  bookmark.Name = "mark";
  doc.ExecuteOperation(ocInsertBookmark, &bookmark);
  const std::vector<std::string> before = testsupport::ParSnapshot(doc, testsupport::CanonicalContent);
  const std::int32_t history = doc.UndoIndex;
  doc.SetSelection(2, 2, 2, 2, 2);
  doc.Caret.Par = 2;
  doc.Caret.Offset = 2;
  const std::uint8_t type = UpdatableType(choice);
  // The arguments: the instruction without a leading field name.
  TInsertFieldParams params;
  params.FieldType = type;
  params.Arguments = &instruction;
  doc.ExecuteOperation(ocInsertField, &params);
  TDocRange all;
  doc.GetDocumentRange(all);
  TUpdateFieldsParams update;
  update.Range = &all;
  for (int t = 0; t < 96; ++t) update.Types.set(static_cast<std::size_t>(t));
  doc.ExecuteOperation(ocUpdateFields, &update);
  fuzz::CheckParagraphs(doc);
  doc.UpdateFieldPositions();
  for (const auto& f : doc.Fields) {
    fuzz::Check(!PositionBefore(f->End, f->Start));
    if (f->Kind == fkField) fuzz::Check(f->Result.size() <= 256);
  }
  while (doc.UndoIndex > history) doc.Undo(true);
  fuzz::Check(testsupport::ParSnapshot(doc, testsupport::CanonicalContent) == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  const AnsiString text(reinterpret_cast<const char*>(data), size);
  SplitFieldInstruction(text);

  AnsiString address, bookmark, tip;
  ParseHyperlinkInstruction(text, address, bookmark, tip);
  AnsiString address2, bookmark2, tip2;
  ParseHyperlinkInstruction(BuildHyperlinkInstruction(address, bookmark, tip), address2, bookmark2, tip2);
  if (bookmark2 != bookmark || tip2 != tip) std::abort();

  TGenerateTOC_Options toc;
  ParseTocInstruction(text, toc);
  if (toc.TabLeader < 0 || toc.TabLeader > 3 || toc.Levels < 1 || toc.Levels > 9) std::abort();
  BuildTocInstruction(toc);

  AnsiString font;
  const std::int32_t code = ParseSymbolInstruction(text, font);
  BuildSymbolInstruction(code, font);

  TStyleList styles;
  styles.AddNew().Name = "Normal";
  std::int32_t index = 0;
  bool flag = false, flag2 = false;
  AnsiString name;
  ParseStyleRefInstruction(styles, text, index, flag, name);
  ParsePageRefInstruction(text, flag, flag2, name);
  ParseNoteRefInstruction(text, flag, flag2, name);
  GetNumberStyle(text, 255);

  TField field;
  field.Instruction = text;
  field.FieldType = size > 0 ? data[0] % 96 : 31;
  GetDateFormatSwitch(text);
  GetFieldDisplayName(field);
  FormatNumberResult(field, static_cast<std::int32_t>(size), 0);
  FormatDateResult(field, 1036, 45443.5);
  EvaluateInDocument(text, size > 0 ? data[0] : 0);
  return 0;
}
