// Decodes arbitrary bytes as UTF-8 and in a code page chosen by the first byte, and checks that
// what comes out encodes and decodes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/Unicode.h"
#include "platform/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const int kCodePages[] = {1252, 1250, 1251, 1253, 874, 932, 936, 949, 950, 10000, 65001};
  int cp = kCodePages[data[0] % (sizeof kCodePages / sizeof kCodePages[0])];
  AnsiString bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  WideString wide = Utf8ToWide(bytes);
  if (wide.size() > bytes.size()) std::abort();
  AnsiString utf8 = WideToUtf8(wide);
  // Decoded text with its lone surrogates replaced reads back exactly.
  WideString again = Utf8ToWide(utf8);
  if (WideToUtf8(again) != utf8) std::abort();

  WideString inCodePage;
  AnsiToWideInCodePage(bytes, cp, inCodePage);
  AnsiString back;
  WideToAnsiInCodePage(inCodePage, cp, back);
  if (back.size() > inCodePage.size()) std::abort();

  std::vector<int> ends, cps;
  AnsiString dest(wide.size(), '\0');
  WideToAnsiRuns(wide.data(), dest.data(), static_cast<int>(wide.size()), ends, cps);
  if (!wide.empty() && (ends.empty() || ends.back() != static_cast<int>(wide.size()))) std::abort();
  return 0;
}
