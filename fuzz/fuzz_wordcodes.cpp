// Word property codes from outside: the first byte picks the layout (bit 0: Word 97) and what
// the rest is read as (character, paragraph, section or picture codes, or a piece's PRM); the
// bytes also stand for the Data stream of large paragraph lists. Walking and applying codes
// never reads past a list or the Data bytes, and never loops.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/WordCodes.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool word97 = data[0] & 1;
  const int kind = (data[0] >> 1) & 7;
  const std::vector<std::uint8_t> list(data + 1, data + size);
  TTabManager tabs;
  WinWord::TWordCodeContext c;
  c.Word97 = word97;
  c.InStyleSheet = data[0] & 0x80;
  c.ModelFont = [](int n) { return n < 8 ? n : -1; };
  c.NormalizeLanguage = [](std::int32_t id) { return id; };
  c.CharacterStyle = [](int number, TCharFormat& apply) {
    apply.Bold = 129;
    return number % 2 == 0;
  };
  c.ModelStyle = [](int n) { return n; };
  c.StartingTabs = [&](const TParFormat& s) {
    const TTabTable* t = tabs.Table(s.TabTable);
    return t ? *t : TTabTable();
  };
  c.AddTabTable = [&](const TTabTable& t) { return tabs.AddTable(t); };
  c.ListByLfo = [](int, TParFormat& s) { s.List = 1; };
  c.Word6List = [](const WinWord::TWordAnld& a, int level, TParFormat& s) {
    fuzz::Check(level >= 0 && level <= 8 && a.Alignment <= 2);
    s.List = 1;
  };
  c.ReadData = [&](std::int64_t offset, void* buffer, std::int64_t count) {
    if (offset < 0 || count < 0 || static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(count) > list.size())
      throw EWordReadError("past the Data stream");
    std::copy_n(list.begin() + offset, count, static_cast<std::uint8_t*>(buffer));
  };
  try {
    switch (kind) {
      case 0: {
        WinWord::TWordCharProps props;
        WinWord::ApplyCharCodes(list.data(), list.size(), c, props);
        break;
      }
      case 1: {
        TParFormat s;
        ClearParFormat(s);
        WinWord::ApplyParCodes(list.data(), list.size(), c, s);
        fuzz::Check(s.ListLevel == NotSet || (s.ListLevel >= 0 && s.ListLevel <= 8));
        break;
      }
      case 2: {
        WinWord::TWordSectionProps props;
        WinWord::ApplySectionCodes(list.data(), list.size(), word97, props);
        props.FillDefaults();
        break;
      }
      case 3: {
        WinWord::TWordPictureProps props;
        WinWord::ApplyPictureCodes(list.data(), list.size(), word97, props);
        break;
      }
      default: {
        if (list.size() < 2) break;
        TWordPieceTable pieces;
        pieces.Grpprls.push_back(list);
        const std::vector<std::uint8_t> codes =
            WinWord::PieceCodes(static_cast<std::uint16_t>(list[0] | list[1] << 8), pieces, word97);
        WinWord::TWordCharProps props;
        WinWord::ApplyCharCodes(codes.data(), codes.size(), c, props);
        break;
      }
    }
  } catch (const EWordReadError&) {
  }
  return 0;
}
