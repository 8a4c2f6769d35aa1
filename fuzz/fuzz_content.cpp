// Paragraph content streams from arbitrary bytes: walking both ways, the plain text and the
// normal form must stay inside the bytes, keep every character and be stable.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/Content.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

int KindOf(std::int32_t handle) { return static_cast<int>(static_cast<std::uint32_t>(handle) % 6); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  TMemory content;
  content.AssignBlock(data, static_cast<std::int32_t>(size));

  // Forward to the end (or the damage), then back to the start.
  TContentCursor c(content);
  std::int32_t items = 0;
  while (!c.AtEnd()) {
    Check(c.ItemLength() > 0);
    c.Next();
    ++items;
  }
  Check(c.Offset() <= content.Size());
  std::int32_t back = 0;
  while (c.Prev()) Check(++back <= content.Size());
  Check(c.Offset() == 0);

  TMemory plainBefore;
  BuildPlainText(content, plainBefore);

  TNormalizeContext ctx;
  ctx.FieldKind = &KindOf;
  ctx.IsSymbolFont = [](std::int32_t font) { return (font & 1) != 0; };
  ctx.IsSymbolField = [](std::int32_t h) { return h % 7 == 0; };
  std::int32_t oldSize = content.Size();
  TNormalizeResult first = NormalizeContent(content, ctx);
  Check(content.Size() <= oldSize);

  // Normalising never changes the characters.
  TMemory plainAfter;
  BuildPlainText(content, plainAfter);
  Check(plainAfter.Size() == plainBefore.Size());
  Check(plainAfter.Size() == 0 || std::memcmp(plainAfter.Data(), plainBefore.Data(),
                                              static_cast<std::size_t>(plainAfter.Size())) == 0);

  // The normal form is a fixed point.
  TNormalizeResult second = NormalizeContent(content, ctx);
  Check(!second.Changed);
  Check(second.Malformed == first.Malformed);
  Check(second.IndividualChars == first.IndividualChars && second.VertOffset == first.VertOffset);
  return 0;
}
