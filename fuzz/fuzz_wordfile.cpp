// Word files from outside: the FIB, every table it locates and the piece table with the main
// text. A damaged file raises the read error; nothing crashes, hangs or reads outside a stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/WordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto file = platform::TCompoundFile::OpenMemory(std::vector<std::uint8_t>(data, data + size));
  if (!file) return 0;
  try {
    const TWordFile word(*file);
    namespace F = WinWord::Fib;
    for (const WinWord::TFibField& table :
         {F::Stsh, F::PlcffndRef, F::PlcffndTxt, F::PlcfSed, F::PlcfHdd, F::PlcfBteChpx, F::PlcfBtePapx, F::SttbfFfn,
          F::PlcfFldMom, F::PlcfFldHdr, F::PlcfFldFtn, F::SttbfBkmk, F::PlcfBkf, F::PlcfBkl, F::Dop, F::SttbfAssoc,
          F::PlcfendRef, F::PlcfendTxt, F::PlcfFldEdn, F::PlcspaMom, F::PlcspaHdr, F::DggInfo, F::PlcfLst, F::PlfLfo}) {
      try {
        TWordPlc::Parse(word.ReadTable(table), 4);
      } catch (const EWordReadError&) {
      }
    }
    const TWordPieceTable pieces = word.ReadPieceTable();
    word.ReadText(pieces, 0, word.FibLong(F::CcpText));
  } catch (const EWordReadError&) {
  }
  return 0;
}
