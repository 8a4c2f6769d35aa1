// Arbitrary paragraph bytes and separator strings: the smart-spacing context at every offset,
// then text inserted and deleted with smart spacing at one offset and the paragraph's lines
// joined, each undone, which gives the document back byte for byte. Layout of the input: a byte choosing the offset, the lengths
// of the SepL and SepR strings (one byte each), the strings, the paragraph's bytes (bytes below
// 32 become special characters where the paragraph text has them, else are dropped).
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "document/Dispatcher.h"
#include "document/EditingSeams.h"
#include "document/Editing.h"
#include "document/LanguageServices.h"
#include "fuzz/FuzzSupport.h"
#include "language/AutocorrectOptions.h"
#include "platform/ServiceSlot.h"
#include "tests/support/DocTestSupport.h"

namespace {

struct FuzzSpacing : ISpacingOptionsSource {
  TSpacingOptions Options;
  TSpacingOptions SpacingOptions(std::int32_t) override { return Options; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  static const bool bodies = (RegisterEditingBodies(true), true);
  (void)bodies;
  if (size < 3) return 0;
  const std::uint8_t at = data[0];
  std::size_t pos = 3;
  auto take = [&](std::size_t n) {
    n = std::min(n, size - pos);
    std::string s(reinterpret_cast<const char*>(data + pos), n);
    pos += n;
    return s;
  };
  const std::string sepL = take(data[1]);
  const std::string sepR = take(data[2]);
  FuzzSpacing spacing;
  const TSpacingOptions defaults = DefaultSpacingOptions(9);
  spacing.Options.SepL = ReadSeparatorSet(sepL, defaults.SepL);
  spacing.Options.SepR = ReadSeparatorSet(sepR, defaults.SepR);
  spacing.Options.Quotes = static_cast<std::uint8_t>(at & 3);
  spacing.Options.TwoSentSpcs = (at & 4) != 0;
  platform::TScopedService scope(SpacingOptionsSlot, static_cast<ISpacingOptionsSource&>(spacing));

  TDoc doc(false);
  testsupport::ContentBuilder b;
  for (; pos < size; ++pos) {
    const std::uint8_t c = data[pos];
    if (c >= 32)
      b.Text(std::string(1, static_cast<char>(c)));
    else if (c == 7 || c == 9 || c == 12 || c == 13 || c == 14 || c == 15 || (c >= 19 && c <= 21))
      b.Special(c);
  }
  b.ParEnd();
  doc.Par(0)->SetContent(b.bytes);
  const std::int32_t length = doc.Par(0)->CharCount();
  std::array<std::uint8_t, 5> context{};
  for (std::int32_t o = 0; o <= length; ++o) {
    doc.GetSmartSpacingContext(0, o, context, &spacing.Options);
    fuzz::Check(context[0] <= 3 && context[1] <= 3 && context[2] + context[3] + context[4] >= 1);
  }
  const std::vector<std::string> before = testsupport::ParSnapshot(doc, testsupport::CanonicalContent);
  const std::int32_t offset = std::min<std::int32_t>(at >> 3, length - 1);
  {
    TMemory word;
    word.AppendBlock("ab", 2);
    doc.Caret.Par = 0;
    doc.Caret.Offset = offset;
    doc.SetSelection(0, offset, 0, offset, 2);
    TInsertTextParams params;
    params.Text = &word;
    params.Flags = ieSmartSpacing;
    doc.ExecuteOperation(ocInsertText, &params);
    fuzz::CheckParagraphs(doc);
    if (doc.CanUndo()) doc.Undo(true);
    fuzz::Check(testsupport::ParSnapshot(doc, testsupport::CanonicalContent) == before);
  }
  if (offset + 1 < length) {
    TDeleteParams params;
    MakePosition(0, offset, params.Start);
    MakePosition(0, offset + 1, params.End);
    params.Flags = ieSmartSpacing;
    doc.ExecuteOperation(ocDelete, &params);
    fuzz::CheckParagraphs(doc);
    if (doc.CanUndo()) doc.Undo(true);
    fuzz::Check(testsupport::ParSnapshot(doc, testsupport::CanonicalContent) == before);
  }
  {
    // The paragraph's lone line breaks joined in one pass, and undone.
    doc.Caret.Par = 0;
    doc.Caret.Offset = 0;
    doc.SetSelection(0, 0, 0, std::max(length - 1, 0), 2);
    TJoinParagraphsParams params;
    doc.ExecuteOperation(ocJoinParagraphs, &params);
    fuzz::CheckParagraphs(doc);
    if (doc.CanUndo()) doc.Undo(true);
    fuzz::Check(testsupport::ParSnapshot(doc, testsupport::CanonicalContent) == before);
  }
  return 0;
}
