// The field-instruction parsers over arbitrary text, and each builder fed with what the
// parsers gave: every parser takes any text and never reads past it, and building then
// splitting gives the hyperlink's parts back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "foundation/Styles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
  return 0;
}
