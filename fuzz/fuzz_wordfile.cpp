// Word files from outside: the FIB, every table it locates, the string tables, fonts, styles,
// sections, bookmarks, DOP, lists, fields, notes and headers, the piece table with the main
// text, the properties of the text through the bin tables and FKPs with their codes, and the
// pictures those codes and the shape anchors name. A damaged file raises
// the read error; nothing crashes, hangs or reads outside a stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/WordCodes.h"
#include "formats/WordDocTables.h"
#include "formats/WordFile.h"
#include "formats/WordLists.h"
#include "formats/WordPictures.h"
#include "formats/WordProps.h"
#include "formats/WordStories.h"
#include "formats/WordTables.h"

// Feeds the input to the Word reader as an in-memory compound file and calls its decoders one
// after another, from single tables to formatted text. The tables and lists are decoded first,
// each with its own catch for EWordReadError, so a damaged one doesn't keep the later ones from
// running. The piece table and the bin tables come last and are read without such a catch, since
// the loop over the pieces depends on them; an error there ends the run through the outer catch.
// Most results are thrown away: the test is that only EWordReadError comes out.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto file = platform::TCompoundFile::OpenMemory(std::vector<std::uint8_t>(data, data + size));
  // Bytes that don't open as a compound file give a null pointer and end the run here.
  if (!file) return 0;
  try {
    const TWordFile word(*file);
    namespace F = WinWord::Fib;
    for (const WinWord::TFibField& table :
         {F::Stsh, F::PlcffndRef, F::PlcffndTxt, F::PlcfSed, F::PlcfHdd, F::PlcfBteChpx, F::PlcfBtePapx, F::SttbfFfn,
          F::PlcfFldMom, F::PlcfFldHdr, F::PlcfFldFtn, F::SttbfBkmk, F::PlcfBkf, F::PlcfBkl, F::Dop, F::SttbfAssoc,
          F::PlcfendRef, F::PlcfendTxt, F::PlcfFldEdn, F::PlcspaMom, F::PlcspaHdr, F::DggInfo, F::PlcfLst, F::PlfLfo}) {
      // The try sits inside the loop, so a table that can't be read or parsed costs only its own
      // turn.
      try {
        TWordPlc::Parse(word.ReadTable(table), 4);
      } catch (const EWordReadError&) {
      }
    }
    for (const WinWord::TFibField& sttb : {F::SttbfBkmk, F::SttbfAssoc, F::SttbListNames}) {
      try {
        WinWord::ParseSttb(word.ReadTable(sttb), word.IsWord97());
      } catch (const EWordReadError&) {
      }
    }
    // Catches EWordReadError alone; an exception of another type still escapes and fails the run.
    const auto guarded = [](auto&& decode) {
      try {
        decode();
      } catch (const EWordReadError&) {
      }
    };
    guarded([&] { WinWord::ParseFontTable(word.ReadTable(F::SttbfFfn), word.IsWord97()); });
    guarded([&] { WinWord::ParseStyleSheet(word.ReadTable(F::Stsh), word.IsWord97()); });
    guarded([&] { WinWord::ReadSections(word); });
    guarded([&] { WinWord::ReadBookmarks(word); });
    guarded([&] { WinWord::ReadDop(word); });
    guarded([&] { WinWord::ReadLists(word); });
    guarded([&] { WinWord::ParseLfos(word.ReadTable(F::PlfLfo)); });
    guarded([&] { WinWord::StoryStart(word, WinWord::TWordStory::Endnotes); });
    for (const WinWord::TFibField& fields : {F::PlcfFldMom, F::PlcfFldHdr, F::PlcfFldFtn, F::PlcfFldEdn})
      guarded([&] { WinWord::ReadFieldMarks(word, fields); });
    guarded([&] { WinWord::ReadNotes(word, false); });
    guarded([&] { WinWord::ReadNotes(word, true); });
    guarded([&] { WinWord::ReadHeaderRanges(word); });
    guarded([&] { WinWord::ReadSectionHeaderRanges(word); });
    guarded([&] { WinWord::ParseDop(WinWord::ReadDop(word), word.IsWord97()); });
    guarded([&] {
      TDocProps props;
      WinWord::DocPropsFromAssoc(WinWord::ParseSttb(word.ReadTable(F::SttbfAssoc), word.IsWord97()), props);
    });
    // Every run of the first pieces through the property pages (with their fallbacks).
    guarded([&] {
      WinWord::TWordPropertyPages chars(word, false), pars(word, true);
      WinWord::TFkpRun run;
      const TWordPieceTable all = word.ReadPieceTable();
      // Shared by all pieces and by both page readers, so 4096 bounds the whole walk, not each
      // piece. It is tested before Find, which is no longer called once the limit is reached.
      std::size_t steps = 0;
      for (std::size_t i = 0; i < all.Pieces.size() && i < 16; ++i)
        for (auto* pages : {&chars, &pars})
          for (std::int64_t fc = all.Pieces[i].Fc; steps < 4096 && pages->Find(static_cast<std::int32_t>(fc), run) && run.FcLimit > fc;
               ++steps)
            fc = run.FcLimit;
    });
    guarded([&] {
      const WinWord::TWordDrawings drawings(word);
      for (const WinWord::TWordShapeAnchor& anchor : WinWord::ReadShapeAnchors(word, false)) drawings.FloatingPicture(anchor);
    });
    // Read again outside guarded, because everything below needs the pieces.
    const TWordPieceTable pieces = word.ReadPieceTable();
    word.ReadText(pieces, 0, word.FibLong(F::CcpText));
    // The properties at the start of each piece.
    const auto chpx = WinWord::TWordBinTable::Parse(word.ReadTable(F::PlcfBteChpx), word.IsWord97());
    const auto papx = WinWord::TWordBinTable::Parse(word.ReadTable(F::PlcfBtePapx), word.IsWord97());
    // One buffer serves every page; the paragraph page overwrites the character page of the same
    // piece.
    std::vector<std::uint8_t> page(WinWord::FkpSize);
    WinWord::TFkpRun run;
    for (std::size_t i = 0; i < pieces.Pieces.size() && i < 64; ++i) {
      const auto fc = static_cast<std::int32_t>(pieces.Pieces[i].Fc);
      // A negative page number means that no page covers fc.
      if (const std::int64_t pn = chpx.PageFor(fc); pn >= 0) {
        // Pages are numbered in units of 512 bytes, so page 3 starts at byte 1536. The product is
        // computed in 64 bits.
        word.ReadMain(pn * 512, page.data(), WinWord::FkpSize);
        if (WinWord::FindChpxRun(page.data(), fc, run)) {
          WinWord::TWordCodeContext context;
          context.Word97 = word.IsWord97();
          WinWord::TWordCharProps props;
          WinWord::ApplyCharCodes(run.Grpprl.data(), run.Grpprl.size(), context, props);
          WinWord::TWordPictureProps picture;
          // The same codes are applied a second time, now for the picture properties that
          // ReadInlinePicture takes along with the location from props.
          WinWord::ApplyPictureCodes(run.Grpprl.data(), run.Grpprl.size(), word.IsWord97(), picture);
          if (props.PictureLocation >= 0)
            guarded([&] { WinWord::ReadInlinePicture(word, props.PictureLocation, props.Ole2 != 0, picture); });
        }
      }
      if (const std::int64_t pn = papx.PageFor(fc); pn >= 0) {
        word.ReadMain(pn * 512, page.data(), WinWord::FkpSize);
        if (WinWord::FindPapxRun(page.data(), fc, word.IsWord97(), run)) {
          WinWord::TWordCodeContext context;
          context.Word97 = word.IsWord97();
          // Lets paragraph codes fetch bytes from the file's Data stream; a read error raised
          // there is caught by the guarded call around ApplyParCodes.
          context.ReadData = [&](std::int64_t offset, void* buffer, std::int64_t count) { word.ReadData(offset, buffer, count); };
          TParFormat state;
          ClearParFormat(state);
          // The istd first, then the codes.
          if (run.Grpprl.size() > 2) guarded([&] { WinWord::ApplyParCodes(run.Grpprl.data() + 2, run.Grpprl.size() - 2, context, state); });
        }
      }
    }
  } catch (const EWordReadError&) {
  }
  return 0;
}
