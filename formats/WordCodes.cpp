/*
 * Reads and writes the lists of formatting codes in Word files, where each code is an opcode
 * followed by its operand. For reading, CodeSize measures one code, WalkCodes steps through a
 * list, and the Apply functions change character, paragraph, section or picture properties in list
 * order. Word 6 character, paragraph and section opcodes are first translated to Word 97 ones, so
 * one switch serves both formats. For writing, the Make functions build Word 97 lists, and
 * TLargeListStore moves a long paragraph list into a separate data buffer. NotSet marks a value
 * that no code has given.
 */
#include "formats/WordCodes.h"

#include <algorithm>

#include "document/Lists.h"
#include "platform/CodePage.h"
#include "platform/LittleEndian.h"

using platform::GetLE16;
using platform::GetLE32;

namespace WinWord {

namespace {

// The largest fixed size in the table is 12, so 255 cannot be mistaken for a real operand size.
constexpr std::uint8_t Var = 255;

// Operand sizes of the Word 6 one-byte opcodes; Var: a length byte follows.
constexpr std::array<std::uint8_t, 256> Word6Sizes = [] {
  // Opcodes that no call below names keep size 0 and measure one byte, the opcode alone. 23, 188
  // and 190 are among them because CodeSize handles their length rules before it looks here.
  std::array<std::uint8_t, 256> t{};
  auto set = [&t](int from, int to, std::uint8_t size) {
    for (int i = from; i <= to; ++i) t[static_cast<std::size_t>(i)] = size;
  };
  set(2, 2, 2), set(3, 3, Var), set(4, 11, 1), set(12, 12, Var), set(13, 14, 1), set(15, 15, Var), set(16, 19, 2);
  set(20, 20, 4), set(21, 22, 2), set(24, 25, 1), set(26, 28, 2), set(29, 29, 1), set(30, 36, 2), set(37, 37, 1);
  set(38, 43, 2), set(44, 44, 1), set(45, 49, 2), set(50, 51, 1), set(65, 67, 1), set(68, 68, Var), set(69, 69, 2);
  set(70, 70, 4), set(71, 71, 1), set(72, 72, 2), set(73, 73, 3), set(74, 74, Var), set(75, 75, 1), set(80, 80, 2);
  set(81, 82, Var), set(85, 92, 1), set(93, 93, 2), set(94, 94, 1), set(95, 95, 3), set(96, 97, 2), set(98, 98, 1);
  set(99, 99, 2), set(100, 102, 1), set(103, 103, Var), set(104, 104, 1), set(105, 106, Var), set(107, 107, 2);
  set(108, 108, Var), set(109, 110, 2), set(117, 119, 1), set(120, 120, Var), set(121, 124, 2), set(131, 132, 2);
  set(133, 133, Var), set(136, 137, 3), set(138, 139, 1), set(140, 141, 2), set(142, 143, 1), set(144, 145, 2);
  set(146, 147, 1), set(148, 149, 2), set(150, 153, 1), set(154, 157, 2), set(158, 159, 1), set(160, 161, 2);
  set(162, 162, 1), set(164, 171, 2), set(182, 184, 2), set(185, 186, 1), set(187, 187, 12), set(189, 189, 2);
  set(191, 191, Var), set(192, 192, 4), set(193, 193, 5), set(194, 194, 4), set(195, 195, 2), set(196, 196, 4);
  set(197, 198, 2), set(199, 199, 5), set(200, 200, 4);
  return t;
}();

// The operand size of a tab change with tolerances whose operand starts at q (left bytes);
// 0 when it runs past.
std::size_t TabChangeOperandSize(const std::uint8_t* q, std::size_t left) {
  if (left < 1) return 0;
  // An ordinary length byte counts the bytes after itself. The value 255 says the operand may be
  // too long for one byte, and its size is then worked out from the two tab counts inside it.
  if (q[0] != 255) return q[0] + 1u;
  if (left < 2) return 0;
  const std::size_t d = q[1];
  // Makes sure the count of additions, at index 4 * d + 2, can be read.
  if (left < 4 * d + 3) return 0;
  // Three single bytes (length and both counts), four bytes per deletion (position and tolerance)
  // and three per addition (position and descriptor). With 70 deletions and 2 additions that is
  // 280 + 6 + 3 = 289.
  return 4 * d + 3 * q[4 * d + 2] + 3;
}

}  // namespace

// Returns the whole length of the code at p, opcode included, or 0 when it does not fit into left
// bytes. No complete code measures 0, so WalkCodes can take it as the sign of a damaged list.
// Every branch checks that a length byte or word is present before reading it.
std::size_t CodeSize(const std::uint8_t* p, std::size_t left, bool word97) {
  std::size_t size = 0;
  if (word97) {
    if (left < 2) return 0;
    const std::uint16_t op = GetLE16(p);
    // The top three bits of a Word 97 opcode give its operand size. 0x0835 falls in group 0, one
    // byte, 3 in all; 0x4A43 in group 2, two bytes, 4 in all; 0x6870 in group 3, four bytes, 6 in
    // all. Group 6 has operands of variable length and ends up in the default branch.
    switch (op >> 13) {
      case 0: case 1: size = 3; break;
      case 2: case 4: case 5: size = 4; break;
      case 3: size = 6; break;
      case 7: size = 5; break;
      default:
        if (op == 0xC615) {
          const std::size_t operand = TabChangeOperandSize(p + 2, left - 2);
          if (operand == 0) return 0;
          size = 2 + operand;
        } else if (op == 0xD606 || op == 0xD608) {
          if (left < 4) return 0;
          // The length word of these two counts one more than the bytes that follow it: a length
          // of 10 means 2 + 2 + 9 = 13 bytes in all.
          size = GetLE16(p + 2) + 3u;
        } else {
          if (left < 3) return 0;
          size = p[2] + 3u;
        }
    }
  } else {
    if (left < 1) return 0;
    const std::uint8_t op = p[0];
    if (op == 23) {
      const std::size_t operand = TabChangeOperandSize(p + 1, left - 1);
      if (operand == 0) return 0;
      size = 1 + operand;
    } else if (op == 188 || op == 190) {
      if (left < 3) return 0;
      // The same rule after a one-byte opcode: a length of 10 gives 1 + 2 + 9 = 12.
      size = GetLE16(p + 1) + 2u;
    } else if (Word6Sizes[op] == Var) {
      if (left < 2) return 0;
      size = p[1] + 2u;
    } else {
      size = 1u + Word6Sizes[op];
    }
  }
  // The one place where a length taken from the file is checked against the bytes that are really
  // there.
  return size <= left ? size : 0;
}

// Calls visit for each code in order and returns false at the first one that does not fit. Codes
// visited before that point have already taken effect; the functions below ignore the result and
// keep them.
bool WalkCodes(const std::uint8_t* list, std::size_t n, bool word97, const std::function<void(const TWordCode&)>& visit) {
  // In Word 97 a code must start below n - 1, so a single byte left at the end is padding and not
  // a damaged code. A code may still reach into that last byte, which is why CodeSize gets n - at
  // and not end - at.
  const std::size_t end = word97 ? (n == 0 ? 0 : n - 1) : n;
  for (std::size_t at = 0; at < end;) {
    const std::size_t size = CodeSize(list + at, n - at, word97);
    if (size == 0) return false;
    const std::size_t head = word97 ? 2 : 1;
    // The operand points into the caller's list and is valid only as long as the list is. For
    // codes of variable length it begins with the length byte or word, so readers of such codes
    // start behind it.
    const TWordCode code{static_cast<std::uint16_t>(word97 ? GetLE16(list + at) : list[at]), list + at + head, size - std::min(size, head)};
    visit(code);
    at += size;
  }
  return true;
}

// Returns the Word 97 opcode for the short index inside a piece's prm. 0 means the index has no
// entry, and PieceCodes then yields an empty list.
std::uint16_t PrmOpcode(int index) {
  struct TEntry {
    std::uint8_t Index;
    std::uint16_t Opcode;
  };
  static constexpr TEntry table[] = {
      {4, 0x2602},   {5, 0x2403},   {6, 0x2404},   {7, 0x2405},   {8, 0x2406},   {9, 0x2407},   {10, 0x2408},
      {11, 0x2409},  {12, 0x260A},  {14, 0x240C},  {24, 0x2416},  {25, 0x2417},  {29, 0x261B},  {37, 0x2423},
      {44, 0x242A},  {50, 0x2430},  {51, 0x2431},  {53, 0x2433},  {54, 0x2434},  {55, 0x2435},  {56, 0x2436},
      {57, 0x2437},  {58, 0x2438},  {61, 0x243B},  {66, 0x0801},  {67, 0x0802},  {71, 0x0806},  {75, 0x080A},
      {77, 0x2A0C},  {78, 0x0858},  {79, 0x2859},  {83, 0x2A33},  {85, 0x0835},  {86, 0x0836},  {87, 0x0837},
      {88, 0x0838},  {89, 0x0839},  {90, 0x083A},  {91, 0x083B},  {92, 0x083C},  {94, 0x2A3E},  {98, 0x2A42},
      {100, 0x2A44}, {102, 0x2A46}, {104, 0x2A48}, {115, 0x2A53}, {116, 0x0854}, {117, 0x0855}, {118, 0x0856},
      {119, 0x2E00}, {120, 0x2640}, {127, 0xC08B},
  };
  for (const TEntry& e : table)
    if (e.Index == index) return e.Opcode;
  return 0;
}

std::vector<std::uint8_t> PieceCodes(std::uint16_t prm, const TWordPieceTable& pieces, bool word97) {
  if (prm == 0) return {};
  // An odd prm is a reference: the remaining bits index the code lists stored with the piece
  // table. An index beyond them gives no codes.
  if (prm & 1) {
    const std::size_t i = prm >> 1;
    return i < pieces.Grpprls.size() ? pieces.Grpprls[i] : std::vector<std::uint8_t>{};
  }
  // An even prm holds one code itself, with a seven-bit index in bits 1 to 7 and the operand in
  // the high byte. For example 0x01AA has index 85 and operand 1, which becomes opcode 0x0835
  // (bold) with operand 1, or in Word 6 the two bytes 85 and 1.
  const int index = (prm >> 1) & 0x7F;
  const std::uint8_t operand = static_cast<std::uint8_t>(prm >> 8);
  if (!word97) return {static_cast<std::uint8_t>(index), operand};
  const std::uint16_t op = PrmOpcode(index);
  if (op == 0) return {};
  // Every mapped opcode takes a one-byte operand; the list gets one spare byte for Word 97's
  // end rule (position below length - 1).
  return {static_cast<std::uint8_t>(op), static_cast<std::uint8_t>(op >> 8), operand, 0};
}

// Colours are 0x00BBGGRR, so index 2 (0xFF0000) is blue and index 6 (0x0000FF) is red. An index
// outside 0 to 16 gives the value of index 0.
std::int32_t IcoColor(int ico) {
  static constexpr std::uint32_t colors[17] = {0xFF000000, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF,
                                               0x0000FF,   0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000,
                                               0x800080,   0x000080, 0x008080, 0x808080, 0xC0C0C0};
  return static_cast<std::int32_t>(ico >= 0 && ico <= 16 ? colors[ico] : colors[0]);
}

// Must run before the first ApplySectionCodes on the object, so that FillDefaults can later tell
// values the file gave from those it left out.
void TWordSectionProps::Clear() {
  Values.fill(NotSet);
  ColumnWidths.fill(NotSet);
  ColumnSpacings.fill(NotSet);
}

void TWordSectionProps::FillDefaults() {
  // The position of each number must match the ws constants that index Values. The page is 12240
  // by 15840 twips, which is 8.5 by 11 inches. Entries that are NotSet here stay unset after
  // filling, as do the column widths and spacings, which this method does not touch.
  static constexpr std::int32_t defaults[WordSectionValueCount] = {
      1, 12240, 15840, 1800, 1800, 1440, 1440, 720, 720, 0, 0, 0, 2, 1, 720, 0, 0, 1, 0,
      NotSet, NotSet, NotSet, NotSet, NotSet, NotSet, NotSet, 1};
  for (int i = 0; i < WordSectionValueCount; ++i)
    if (Values[static_cast<std::size_t>(i)] == NotSet) Values[static_cast<std::size_t>(i)] = defaults[i];
  // Also catches a stored 0, which the loop above leaves alone because it is not NotSet.
  if (Values[wsColumnCount] == 0) Values[wsColumnCount] = 1;
}

// Relies on the order of the cf constants: a field inserted within either range becomes a toggle.
bool IsToggleField(int field) { return (field >= cfBold && field <= cfDoubleStrike) || (field >= cfSmallCaps && field <= cfEngrave); }

// Collects toggle codes before the style below them is known. Operand 129 means "the opposite",
// and a second 129 cancels the first and leaves the field unset. Every other operand, 128
// included, replaces what was there, and ResolveToggles settles 128 and 129 later.
std::int32_t ApplyToggle(std::int32_t current, std::int32_t operand) {
  if (operand == 129) return current == 129 ? NotSet : 129;
  return operand;
}

// Turns pending values into final ones. An unset field keeps the value in effect, 128 takes the
// value of base, and 129 flips the one in effect: 1 becomes 0 and 0 becomes 1. The special meaning
// of 128 and 129 holds for toggle fields only; in another field, such as a font size, they are
// plain numbers.
TCharFormat ResolveToggles(const TCharFormat& pending, const TCharFormat& base, const TCharFormat& inEffect) {
  TCharFormat out = inEffect;
  for (int f = 0; f < CharFormatFieldCount; ++f) {
    const std::int32_t v = pending[f];
    if (v == NotSet) continue;
    if (IsToggleField(f) && v == 128)
      out[f] = base[f];
    else if (IsToggleField(f) && v == 129)
      out[f] = (inEffect[f] & 0x7F) ^ 1;
    else
      out[f] = v;
  }
  return out;
}

namespace {

// ApplyCharCodes replaces a kind missing from this list by 1, so the model receives only the kinds
// listed.
bool KnownUnderline(int kind) {
  static constexpr int kinds[] = {0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 20, 23, 25, 26, 27, 39, 43, 55};
  return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

std::int32_t FontOf(const TWordCodeContext& c, int fileFont) {
  // A negative result stands for "no such font", both when the callback is absent and when it
  // finds none. Each caller decides what to do then.
  const std::int32_t font = c.ModelFont ? c.ModelFont(fileFont) : -1;
  return font;
}

// The character code of Word 6 as its Word 97 opcode, for the codes the reader honours; 0 for
// the others. Word 6 operands of the variable codes keep their length byte.
std::uint16_t CharOpcodeOfWord6(std::uint8_t op) {
  // The 0 for an unhandled opcode matches no case in ApplyCharCodes, so that code is skipped.
  switch (op) {
    case 65: return 0x0800;
    case 68: return 0x6A03;
    case 74: return 0x6A09;
    case 75: return 0x080A;
    case 80: return 0x4A30;
    case 93: return 0x4A4F;
    case 94: return 0x2A3E;
    case 96: return 0x8840;
    case 97: return 0x486D;
    case 98: return 0x2A42;
    case 99: return 0x4A43;
    case 101: return 0x4845;
    case 104: return 0x2A48;
    case 107: return 0x484B;
    case 117: return 0x0855;
    // 85 to 91 run in the same order as 0x0835 to 0x083B: 88 becomes 0x0838.
    default: return op >= 85 && op <= 91 ? static_cast<std::uint16_t>(0x0835 + (op - 85)) : 0;
  }
}

// A fixed-width operand that its list cut short (a damaged list, or a Word 6 code whose operand
// is narrower than the Word 97 code it is read as) reads zeros beyond its end, never the bytes
// after the list.
class TPaddedOperand {
 public:
  // The result points into this object when the operand is shorter than 16 bytes, so the object
  // must outlive its use. The buffer is zeroed only on construction; a second code read through
  // the same object could see bytes of the first, which is why every visit makes a new one.
  const std::uint8_t* Of(const TWordCode& code) {
    if (code.OperandSize >= sizeof bytes_) return code.Operand;
    std::copy_n(code.Operand, code.OperandSize, bytes_);
    return bytes_;
  }

 private:
  std::uint8_t bytes_[16] = {};
};

}  // namespace

// Applies a character code list on top of what props already holds. Toggle fields may end as 128
// or 129 and need ResolveToggles before use. Unknown opcodes are passed over, and absent callbacks
// in the context are tolerated.
void ApplyCharCodes(const std::uint8_t* list, std::size_t n, const TWordCodeContext& c, TWordCharProps& props) {
  TCharFormat& f = props.Format;
  WalkCodes(list, n, c.Word97, [&](const TWordCode& code) {
    TPaddedOperand padded;
    const std::uint8_t* o = padded.Of(code);
    const std::size_t size = code.OperandSize;
    const std::uint16_t op = c.Word97 ? code.Opcode : CharOpcodeOfWord6(static_cast<std::uint8_t>(code.Opcode));
    auto toggle = [&](int field) {
      // Checked on the real size, not the padded operand: an empty toggle code leaves the field as
      // it was and does not switch it off.
      if (size >= 1) f[field] = ApplyToggle(f[field], o[0]);
    };
    switch (op) {
      case 0x0800: props.Deleted = o[0]; break;
      case 0x6A03:
        // Word 6 puts a length byte before the offset.
        if (c.Word97 && size >= 4) props.PictureLocation = WinWord::GetI32(o);
        else if (!c.Word97 && size >= 5) props.PictureLocation = WinWord::GetI32(o + 1);
        else break;
        // Reached only when an offset was read; the else branch above leaves the switch first.
        props.Special = 1;
        break;
      case 0x6A09: {
        int font = 0, ch = 0;
        // Word 97 stores font and character as two words. Word 6 has a length byte, the font word
        // and a single character byte.
        if (c.Word97 && size >= 4) font = GetLE16(o), ch = GetLE16(o + 2);
        else if (!c.Word97 && size >= 4) font = GetLE16(o + 1), ch = o[3];
        else break;
        // Packs the file's font number into the low word and the character into the high word:
        // font 3 with character 0xF0B7 gives 0xF0B70003.
        props.SymbolCode = static_cast<std::int32_t>(static_cast<std::uint32_t>(font) | static_cast<std::uint32_t>(ch) << 16);
        // A symbol whose font is unknown keeps the current font, unlike the font code 0x4A4F,
        // which falls back to the default font.
        if (const std::int32_t model = FontOf(c, font); model >= 0) f.Font = model;
        props.Special = 1;
        break;
      }
      case 0x080A: props.Ole2 = o[0]; break;
      case 0x4A30: {
        const int number = GetLE16(o);
        TCharFormat apply;
        ClearCharFormat(apply);
        // A character style is laid over the current values. Fields it leaves unset stay, and its
        // toggles go through ApplyToggle like direct codes, so 129 in the style cancels a pending
        // 129. A style the callback does not know changes nothing, not even CharStyle.
        if (c.CharacterStyle && c.CharacterStyle(number, apply)) {
          for (int field = CharFormatFieldCount - 1; field >= 0; --field) {
            if (apply[field] == NotSet) continue;
            f[field] = IsToggleField(field) ? ApplyToggle(f[field], apply[field]) : apply[field];
          }
          f.CharStyle = number;
        }
        break;
      }
      case 0x0835: toggle(cfBold); break;
      case 0x0836: toggle(cfItalic); break;
      case 0x0837: toggle(cfStrike); break;
      case 0x0838: toggle(cfOutline); break;
      case 0x0839: toggle(cfShadow); break;
      case 0x083A: toggle(cfSmallCaps); break;
      case 0x083B: toggle(cfAllCaps); break;
      case 0x0854: toggle(cfEngrave); break;
      case 0x0858: toggle(cfEmboss); break;
      case 0x2A53: toggle(cfDoubleStrike); break;
      case 0x4A4F: {
        const std::int32_t model = FontOf(c, GetLE16(o));
        // An unknown font must not leave the earlier one in force, so the default takes its place.
        f.Font = model >= 0 ? model : c.DefaultFont;
        break;
      }
      case 0x4A50: {
        const std::int32_t model = FontOf(c, GetLE16(o));
        props.FarEastFont = model >= 0 ? model : c.DefaultFont;
        break;
      }
      case 0x2A3E: f.Underline = KnownUnderline(o[0]) ? o[0] : 1; break;
      case 0x8840: f.CharSpacing = WinWord::GetI16(o); break;
      case 0x486D: f.Language = c.NormalizeLanguage ? c.NormalizeLanguage(GetLE16(o)) : GetLE16(o); break;
      case 0x2A42: f.TextColor = IcoColor(o[0]); break;
      // This full colour and the indexed one above write the same field, so the later code in the
      // list wins. MakeCharCodes writes the index first for that reason to hold the exact colour
      // on reading.
      case 0x6870: f.TextColor = WinWord::GetI32(o); break;
      case 0x6877: f.UnderlineColor = WinWord::GetI32(o); break;
      // Masking leaves 0 to 31; IcoColor turns 17 to 31 into the value of index 0.
      case 0x2A0C: f.Highlight = IcoColor(o[0] & 31); break;
      case 0x4A43: f.FontSize = GetLE16(o); break;
      // The file's number is twice the model's, and MakeCharCodes doubles it again. Division drops
      // an odd half toward zero, so -5 becomes -2.
      case 0x4845: f.VertOffset = WinWord::GetI16(o) / 2; break;
      case 0x2A48: f.SuperSub = o[0]; break;
      case 0x484B: f.Kerning = GetLE16(o); break;
      case 0x4852: f.CharScale = GetLE16(o); break;
      case 0x0855: props.Special = o[0]; break;
      case 0x286F: props.FontHint = o[0]; break;
      case 0x6887: props.PictureBulletIndex = WinWord::GetI32(o); break;
      case 0x4888: props.PictureBulletFlag = GetLE16(o) & 1; break;
      default: break;
    }
  });
}

// Builds a new list for one Word 6 numbered paragraph and links the paragraph to it. Only the
// given level is filled in; the others keep what NewAutoList gave them.
void AddWord6List(TDoc& doc, const TWordAnld& anld, int level, TParFormat& state) {
  TOwnedPtr<TAutoList> list = NewAutoList();
  level = std::clamp(level, 0, 8);
  list->Simple = level == 0;
  TListLevel& l = list->Levels[static_cast<std::size_t>(level)];
  l.NumberFormat = anld.Nfc;
  l.Alignment = anld.Alignment;
  // The model keeps these texts as code page 1252 bytes, while the parsed ANLD holds them as
  // UTF-16.
  platform::WideToMultiByte(1252, anld.TextBefore, l.TextBefore);
  platform::WideToMultiByte(1252, anld.TextAfter, l.TextAfter);
  l.IncludePrevious = anld.PreviousLevel ? 1 : 0;
  // Unset fields are skipped so that they do not overwrite the level's initial character format.
  for (int f = 0; f < CharFormatFieldCount; ++f)
    if (anld.CharFormat[f] != NotSet) l.CharFormat[f] = anld.CharFormat[f];
  l.Start = anld.StartAt;
  // The indents are those state holds at this moment, so the result depends on which indent codes
  // have been applied before this call.
  l.ParFormat.FirstIndent = state.FirstIndent;
  l.ParFormat.LeftIndent = state.LeftIndent;
  // The list object now belongs to the document; state keeps only the handle.
  state.List = AddList(doc, std::move(list));
}

// Lays the paragraph format of one list level over state. The caller guarantees that entry.List is
// not null, as ApplyListByLfo does.
void ApplyListLevel(const TWordLfoList& entry, TTabManager& tabs, TParFormat& state) {
  // An unset or out-of-range level counts as level 0.
  const int level = state.ListLevel >= 0 && state.ListLevel <= 8 ? state.ListLevel : 0;
  const TParFormat& format = entry.List->Level(level).ParFormat;
  for (int f = 0; f < ParFormatFieldCount; ++f) {
    // The paragraph's own level chose the list level, and being in a table is no matter of the
    // list, so neither is copied.
    if (f == pfListLevel || f == pfInTable || format[f] == NotSet) continue;
    if (f == pfTabTable) {
      const TTabTable* own = tabs.Table(state.TabTable);
      const TTabTable* added = tabs.Table(format[f]);
      // Tabs are merged, not replaced: the paragraph keeps its own stops and gains those of the
      // level. The merged set is stored as a table and state refers to that, which leaves the two
      // source tables unchanged.
      TTabTable merged = own ? *own : TTabTable();
      if (added)
        for (TTabStop t : added->Tabs) merged.AddTab(t);
      merged.Sort();
      state.TabTable = tabs.AddTable(merged);
      continue;
    }
    state[f] = format[f];
  }
  // Set after the loop so that nothing copied from the level can replace the handle.
  state.List = entry.Handle;
}

bool ApplyListByLfo(int lfo, const std::vector<TWordLfoList>& lists, TTabManager& tabs, TParFormat& state) {
  // Searched from the back, so when several lists claim the same number the last one wins. The
  // number in the file counts from 1 and Lfos from 0: lfo 3 looks for 2. Without a match state
  // stays as it was.
  for (auto it = lists.rbegin(); it != lists.rend(); ++it) {
    if (it->List == nullptr || std::find(it->Lfos.begin(), it->Lfos.end(), lfo - 1) == it->Lfos.end()) continue;
    ApplyListLevel(*it, tabs, state);
    return true;
  }
  return false;
}

namespace {

TTabStop TabOfDescriptor(std::int32_t position, std::uint8_t descriptor) {
  // Bits 0 to 2 hold the kind and bits 3 to 5 the leader: 0x0A is kind 2 with leader 1. Kinds 5
  // and 7 become left tabs, and leaders above 3 become 3.
  int kind = descriptor & 7;
  if (kind == 5 || kind == 7) kind = tkLeft;
  int leader = (descriptor >> 3) & 7;
  if (leader > 3) leader = 3;
  return MakeTabStop(position, kind, leader);
}

// Reads the additions of a tab change at q (end: the operand's end) into tabs.
bool AddTabs(const std::uint8_t* q, const std::uint8_t* end, TTabTable& tabs) {
  if (q >= end) return false;
  const std::size_t a = *q++;
  // All positions come first, then all descriptors, so both parts must be complete before any stop
  // is read. With 2 additions that takes 4 + 2 = 6 bytes.
  if (static_cast<std::size_t>(end - q) < 3 * a) return false;
  for (std::size_t i = 0; i < a; ++i) {
    const std::uint8_t descriptor = q[2 * a + i];
    if ((descriptor & 7) == tkList) continue;
    const std::int32_t position = WinWord::GetI16(q + 2 * i);
    // Removing the old stop first keeps one stop per position, with the new kind and leader.
    tabs.DeleteTabAt(position);
    tabs.AddTab(TabOfDescriptor(position, descriptor));
  }
  return true;
}

void StoreTabs(const TWordCodeContext& c, TTabTable& tabs, TParFormat& state) {
  // Tab changes work on a copy from StartTabs, and only this call makes the copy the paragraph's
  // table. A change whose data runs short never gets here and has no effect at all.
  tabs.Sort();
  state.TabTable = c.AddTabTable ? c.AddTabTable(tabs) : -1;
}

TTabTable StartTabs(const TWordCodeContext& c, const TParFormat& state) { return c.StartingTabs ? c.StartingTabs(state) : TTabTable(); }

// Word 6 paragraph opcodes as the Word 97 opcode of the same effect; codes without one pass as
// 0x1000 + opcode.
std::uint16_t ParOpcodeOfWord6(std::uint8_t op) {
  switch (op) {
    case 2: return 0x4600;
    case 5: return 0x2403;
    case 7: return 0x2405;
    case 8: return 0x2406;
    case 9: return 0x2407;
    case 15: return 0xC60D;
    case 16: return 0x840E;
    case 17: return 0x840F;
    case 19: return 0x8411;
    case 20: return 0x6412;
    case 21: return 0xA413;
    case 22: return 0xA414;
    case 23: return 0xC615;
    case 44: return 0x242A;
    case 51: return 0x2431;
    // Gives 12 and 13 the codes 0x100C and 0x100D. A Word 97 list could contain the same numbers,
    // so their cases in ApplyParList also check c.Word97.
    default: return static_cast<std::uint16_t>(0x1000 + op);
  }
}

TWordAnld ParseAnld(const std::uint8_t* d, std::size_t n, const TWordCodeContext& c) {
  TWordAnld anld;
  ClearCharFormat(anld.CharFormat);
  std::vector<std::uint8_t> a(d, d + n);
  // Pads a short record with zeros so that the fixed offsets below, the last being the 32
  // characters from 20 to 51, can be read without further checks.
  a.resize(std::max<std::size_t>(n, 84), 0);
  anld.Nfc = a[0];
  anld.Alignment = static_cast<std::uint8_t>(std::min(a[3] & 3, 2));
  anld.PreviousLevel = a[3] & 4;
  const std::uint8_t set = a[3], values = a[4];
  static constexpr int fields[4] = {cfBold, cfItalic, cfSmallCaps, cfAllCaps};
  // Each property has a "given" bit in byte 3, from 0x10 up, and its value in byte 4, from bit 3
  // up. Byte 3 = 0x10 with byte 4 = 0x08 sets bold to 1; with byte 4 = 0 it sets bold to 0;
  // without the 0x10 bold stays unset.
  for (int i = 0; i < 4; ++i)
    if (set & (0x10 << i)) anld.CharFormat[fields[i]] = (values >> (3 + i)) & 1;
  // Strike and underline have their "given" bits in byte 4 instead, with the strike value in bit 7
  // and the underline kind in the low bits of byte 5.
  if (values & 1) anld.CharFormat.Strike = (values >> 7) & 1;
  if (values & 2) anld.CharFormat.Underline = a[5] & 7;
  if ((a[5] >> 3) <= 16) anld.CharFormat.TextColor = IcoColor(a[5] >> 3);
  if (const std::int32_t font = FontOf(c, GetLE16(a.data() + 6)); font >= 0) anld.CharFormat.Font = font;
  if (const int size = GetLE16(a.data() + 8); size != 0) anld.CharFormat.FontSize = size;
  anld.StartAt = GetLE16(a.data() + 10);
  // The number's text: 32 8-bit characters at 20.
  const std::size_t before = std::min<std::size_t>(a[1], 32), after = std::min<std::size_t>(a[2], 32 - before);
  auto text = [&](std::size_t from, std::size_t count) {
    std::u16string s;
    platform::MultiByteToWide(1252, std::string_view(reinterpret_cast<const char*>(a.data() + 20 + from), count), s);
    return s;
  };
  anld.TextBefore = text(0, before);
  anld.TextAfter = text(before, after);
  // A following text that is a single zero character is read as a full stop.
  if (anld.TextAfter == std::u16string(1, u'\0')) anld.TextAfter = u".";
  return anld;
}

void ApplyParList(const std::uint8_t* list, std::size_t n, const TWordCodeContext& c, TParFormat& s, bool nested) {
  // Word 6: a list level code of 12 keeps the paragraph out of the list of code 12.
  int word6Level = -1;
  // Needs a pass of its own, because code 12 may stand before code 13 in the list and must already
  // know the level. Levels 1 to 9 become 0 to 8, and other values become 0. word6Level stays -1
  // when there is no code 13.
  bool noWord6List = false;
  if (!c.Word97)
    WalkCodes(list, n, false, [&](const TWordCode& code) {
      if (code.Opcode != 13 || code.OperandSize < 1) return;
      const int v = code.Operand[0];
      if (v == 12) noWord6List = true;
      word6Level = v >= 1 && v <= 9 ? v - 1 : 0;
    });
  WalkCodes(list, n, c.Word97, [&](const TWordCode& code) {
    TPaddedOperand padded;
    const std::uint8_t* o = padded.Of(code);
    // Computed from o, since o may point into the padded copy and not into the list.
    const std::uint8_t* end = o + code.OperandSize;
    const std::uint16_t op = c.Word97 ? code.Opcode : ParOpcodeOfWord6(static_cast<std::uint8_t>(code.Opcode));
    switch (op) {
      case 0x4600: {
        const int number = GetLE16(o);
        // Inside the style sheet the file's own style number is kept; elsewhere it is mapped to
        // the model's. The ParagraphStyleSet callback is told about a new style only when the code
        // comes from outside a piece's own list.
        if (c.InStyleSheet) {
          s.ParStyle = number;
        } else {
          s.ParStyle = c.ModelStyle ? c.ModelStyle(number) : number;
          if (!c.FromPiece && c.ParagraphStyleSet) c.ParagraphStyleSet(s.ParStyle);
        }
        break;
      }
      case 0x2403:
      // Word 97 alignments above 3 become 0; Word 6 values pass unchanged.
      case 0x2461: s.Alignment = c.Word97 && o[0] > 3 ? 0 : o[0]; break;
      case 0x2405: s.KeepIntact = o[0]; break;
      case 0x2406: s.KeepNext = o[0]; break;
      case 0x2407: s.PageBreakBefore = o[0]; break;
      case 0x260A: s.ListLevel = o[0] > 8 ? 0 : o[0]; break;
      case 0x100D:
        if (!c.Word97) s.ListLevel = word6Level;
        break;
      case 0x100C:
        if (!c.Word97 && !noWord6List && c.Word6List && code.OperandSize >= 1)
          c.Word6List(ParseAnld(o + 1, std::min<std::size_t>(o[0], code.OperandSize - 1), c), std::max(word6Level, 0), s);
        break;
      case 0x460B:
        // ApplyListByLfo picks the level from state.ListLevel, so a callback that uses it needs
        // the level code to come first. MakeParCodes writes them in that order.
        if (c.ListByLfo) c.ListByLfo(GetLE16(o), s);
        break;
      case 0xC60D: {
        // Length byte, deletions, additions.
        const std::uint8_t* q = o + 1;
        if (q >= end) break;
        TTabTable tabs = StartTabs(c, s);
        const std::size_t d = *q++;
        if (static_cast<std::size_t>(end - q) < 2 * d) break;
        // Deletions go before additions, so a list may delete a position and set it again with
        // another kind.
        for (std::size_t i = 0; i < d; ++i) tabs.DeleteTabAt(WinWord::GetI16(q + 2 * i));
        if (!AddTabs(q + 2 * d, end, tabs)) break;
        StoreTabs(c, tabs, s);
        break;
      }
      case 0xC615: {
        const std::uint8_t* q = o + 1;
        if (q >= end) break;
        TTabTable tabs = StartTabs(c, s);
        // The length byte skipped above may be 255, so the ends are checked against the measured
        // operand instead.
        const std::size_t d = *q++;
        if (static_cast<std::size_t>(end - q) < 4 * d) break;
        for (std::size_t i = 0; i < d; ++i) {
          const std::int32_t at = WinWord::GetI16(q + 2 * i), tolerance = WinWord::GetI16(q + 2 * d + 2 * i);
          // Removes every stop within the tolerance, both ends included: 720 with tolerance 25
          // clears 695 to 745.
          std::erase_if(tabs.Tabs, [&](TTabStop t) { return TabPosition(t) >= at - tolerance && TabPosition(t) <= at + tolerance; });
        }
        if (!AddTabs(q + 4 * d, end, tabs)) break;
        StoreTabs(c, tabs, s);
        break;
      }
      case 0x840E:
      case 0x845D: s.RightIndent = WinWord::GetI16(o); break;
      case 0x840F:
      case 0x845E: s.LeftIndent = WinWord::GetI16(o); break;
      case 0x8411:
      case 0x8460: s.FirstIndent = WinWord::GetI16(o); break;
      case 0x6412:
        s.LineSpacing = WinWord::GetI16(o);
        s.LineRule = WinWord::GetI16(o + 2);
        break;
      case 0xA413: s.SpaceBefore = GetLE16(o); break;
      case 0xA414: s.SpaceAfter = GetLE16(o); break;
      case 0x242A: s.NoHyphenate = o[0]; break;
      case 0x2431: s.WidowControl = o[0]; break;
      case 0x245B:
        // -20 is the model's mark for automatic spacing. Turning automatic off clears only that
        // mark, so a spacing given as a number survives an operand of 0. The value code must
        // precede this one, or it would overwrite the mark; MakeParCodes keeps that order.
        if (o[0] == 1) s.SpaceBefore = -20;
        else if (o[0] == 0 && s.SpaceBefore == -20) s.SpaceBefore = 0;
        break;
      case 0x245C:
        if (o[0] == 1) s.SpaceAfter = -20;
        else if (o[0] == 0 && s.SpaceAfter == -20) s.SpaceAfter = 0;
        break;
      case 0x2640: s.OutlineLevel = o[0]; break;
      case 0x6645:
      case 0x6646: {
        // A large list inside a large list is not followed: such a list may name itself.
        if (nested || !c.ReadData) break;
        // Read as unsigned so that an offset of 2 GB or more does not turn negative.
        const std::int64_t offset = static_cast<std::uint32_t>(GetLE32(o));
        std::uint8_t size[2];
        c.ReadData(offset, size, 2);
        std::vector<std::uint8_t> codes(GetLE16(size));
        c.ReadData(offset + 2, codes.data(), static_cast<std::int64_t>(codes.size()));
        // At the offset lies a length word and then that many bytes of codes, the layout
        // TLargeListStore writes. They act on the same state at this point of the list, so codes
        // that follow in the outer list can still change their results.
        ApplyParList(codes.data(), codes.size(), c, s, true);
        break;
      }
      default: break;
    }
  });
}

}  // namespace

void ApplyParCodes(const std::uint8_t* list, std::size_t n, const TWordCodeContext& c, TParFormat& state) {
  ApplyParList(list, n, c, state, false);
  // A paragraph with a first-line indent leaves here with a left indent too, even if no code gave
  // one.
  if (state.FirstIndent != NotSet && state.LeftIndent == NotSet) state.LeftIndent = 0;
}

namespace {

std::uint16_t SectionOpcodeOfWord6(std::uint8_t op) {
  // 153 maps to 0x1099, which ApplySectionCodes accepts from Word 6 lists only. An opcode not
  // listed gives 0 and is ignored.
  static constexpr std::pair<std::uint8_t, std::uint16_t> map[] = {
      {136, 0xF203}, {137, 0xF204}, {138, 0x3005}, {142, 0x3009}, {143, 0x300A}, {144, 0x500B}, {145, 0x900C},
      {147, 0x300E}, {150, 0x3011}, {151, 0x3012}, {153, 0x1099}, {156, 0xB017}, {157, 0xB018}, {158, 0x3019},
      {161, 0x501C}, {162, 0x301D}, {164, 0xB01F}, {165, 0xB020}, {166, 0xB021}, {167, 0xB022}, {168, 0x9023},
      {169, 0x9024}};
  for (const auto& [w6, w97] : map)
    if (w6 == op) return w97;
  return 0;
}

}  // namespace

// Sets only the values the list mentions; the rest stay as they were, normally NotSet until
// FillDefaults. Applying a second list to the same object refines the first.
void ApplySectionCodes(const std::uint8_t* list, std::size_t n, bool word97, TWordSectionProps& p) {
  WalkCodes(list, n, word97, [&](const TWordCode& code) {
    TPaddedOperand padded;
    const std::uint8_t* o = padded.Of(code);
    const std::uint16_t op = word97 ? code.Opcode : SectionOpcodeOfWord6(static_cast<std::uint8_t>(code.Opcode));
    auto& v = p.Values;
    switch (op) {
      case 0xF203:
      case 0xF204: {
        // The operand is a column index and a word. A short operand is refused here, because the
        // padded zeros would otherwise count as column 0 with width 0.
        if (code.OperandSize < 3 || o[0] > 63) break;
        (op == 0xF203 ? p.ColumnWidths : p.ColumnSpacings)[o[0]] = GetLE16(o + 1);
        break;
      }
      case 0x3005: v[wsEvenlySpaced] = o[0]; break;
      case 0x3009: v[wsBreakCode] = o[0]; break;
      case 0x300A: v[wsTitlePage] = o[0]; break;
      // The file stores the number of columns less one, so 0 means a single column;
      // MakeSectionCodes subtracts the one again.
      case 0x500B: v[wsColumnCount] = GetLE16(o) + 1; break;
      case 0x900C: v[wsColumnSpacing] = GetLE16(o); break;
      case 0x300E: v[wsPageNumberFormat] = o[0]; break;
      case 0x3011: v[wsRestartNumbering] = o[0]; break;
      case 0x3012: v[wsEndnotesHere] = o[0]; break;
      case 0x1099:
        if (!word97) v[wsHeaderFlags] = o[0];
        break;
      case 0xB017: v[wsHeaderDistance] = GetLE16(o); break;
      case 0xB018: v[wsFooterDistance] = GetLE16(o); break;
      case 0x3019: v[wsLineBetween] = o[0]; break;
      case 0x501C: v[wsPageNumberStart] = GetLE16(o); break;
      case 0x301D: v[wsOrientation] = o[0]; break;
      case 0xB01F: v[wsPageWidth] = GetLE16(o); break;
      case 0xB020: v[wsPageHeight] = GetLE16(o); break;
      case 0xB021: v[wsLeft] = GetLE16(o); break;
      case 0xB022: v[wsRight] = GetLE16(o); break;
      case 0x9023: v[wsTop] = GetLE16(o); break;
      case 0x9024: v[wsBottom] = GetLE16(o); break;
      case 0x303B: if (word97) v[wsFootnotePosition] = o[0]; break;
      case 0x303C: if (word97) v[wsFootnoteRestart] = o[0]; break;
      case 0x303E: if (word97) v[wsEndnoteRestart] = o[0]; break;
      case 0x503F: if (word97) v[wsFootnoteStart] = GetLE16(o); break;
      case 0x5040: if (word97) v[wsFootnoteFormat] = GetLE16(o); break;
      case 0x5041: if (word97) v[wsEndnoteStart] = GetLE16(o); break;
      case 0x5042: if (word97) v[wsEndnoteFormat] = GetLE16(o); break;
      default: break;
    }
  });
}

void ApplyPictureCodes(const std::uint8_t* list, std::size_t n, bool word97, TWordPictureProps& props) {
  WalkCodes(list, n, word97, [&](const TWordCode& code) {
    // The operand begins with its length byte, followed by the two scales, so at least 5 bytes are
    // needed. This check is why the operand is read directly and not through a padded copy.
    if (code.Opcode != (word97 ? 0xCE01 : 120) || code.OperandSize < 5) return;
    props.ScaleX = GetLE16(code.Operand + 1);
    props.ScaleY = GetLE16(code.Operand + 3);
  });
}

// ---- writer ----------------------------------------------------------------------------

void PutCode(std::vector<std::uint8_t>& out, std::uint16_t opcode, std::int64_t operand, int size) {
  // Writes the low bytes of the operand, lowest first. The unsigned cast keeps the bits of
  // negative values: -360 in two bytes becomes 98 FE.
  platform::PutLE16(out, opcode);
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(operand) >> (8 * i)));
}

// Leaves only the differences from the style. A field equal to the style becomes NotSet, and
// MakeCharCodes then writes nothing for it.
void UnsetStyleValues(TCharFormat& format, const TCharFormat& style) {
  for (int f = 0; f < CharFormatFieldCount; ++f)
    if (format[f] == style[f]) format[f] = NotSet;
}

std::vector<std::uint8_t> MakeLevelTabCodes(const TTabTable& tabs) {
  // At most 50 stops keep the length byte at 152 or less, below the 255 that TabChangeOperandSize
  // treats specially. Two stops give a length of 8: two counts, four position bytes and two
  // descriptors.
  const std::size_t a = std::min<std::size_t>(tabs.Tabs.size(), 50);
  std::vector<std::uint8_t> out;
  platform::PutLE16(out, 0xC615);
  out.push_back(static_cast<std::uint8_t>(2 + 3 * a));  // the operand's bytes after this one
  out.push_back(0);
  out.push_back(static_cast<std::uint8_t>(a));
  for (std::size_t i = 0; i < a; ++i) platform::PutLE16(out, static_cast<std::uint32_t>(TabPosition(tabs.Tabs[i])));
  for (std::size_t i = 0; i < a; ++i) out.push_back(static_cast<std::uint8_t>(TabKind(tabs.Tabs[i]) + TabLeader(tabs.Tabs[i]) * 8));
  return out;
}

// Writes one code or a pair for each field that is set; an unset field produces nothing and so
// stays with the style.
std::vector<std::uint8_t> MakeCharCodes(const TCharFormat& f, const TWordWriteContext& c, int noteReferenceStyle) {
  std::vector<std::uint8_t> out;
  // The style goes first because reading lays its fields over the current ones; after the direct
  // codes it would replace them. A negative number means no note reference style.
  if (noteReferenceStyle >= 0) PutCode(out, 0x4A30, noteReferenceStyle, 2);
  auto set = [](std::int32_t v) { return v != NotSet; };
  if (set(f.Font)) {
    const int number = c.FontNumber ? c.FontNumber(f.Font) : f.Font;
    PutCode(out, 0x4A4F, number, 2);
    PutCode(out, 0x4A51, number, 2);
  }
  if (set(f.FontSize)) PutCode(out, 0x4A43, f.FontSize, 2);
  if (set(f.Bold)) PutCode(out, 0x0835, f.Bold, 1);
  if (set(f.Italic)) PutCode(out, 0x0836, f.Italic, 1);
  if (set(f.Strike)) PutCode(out, 0x0837, f.Strike, 1);
  if (set(f.DoubleStrike)) PutCode(out, 0x2A53, f.DoubleStrike, 1);
  if (set(f.Underline)) PutCode(out, 0x2A3E, f.Underline, 1);
  if (set(f.UnderlineColor)) PutCode(out, 0x6877, f.UnderlineColor, 4);
  if (set(f.SmallCaps)) PutCode(out, 0x083A, f.SmallCaps, 1);
  if (set(f.AllCaps)) PutCode(out, 0x083B, f.AllCaps, 1);
  if (set(f.Shadow)) PutCode(out, 0x0839, f.Shadow, 1);
  if (set(f.Outline)) PutCode(out, 0x0838, f.Outline, 1);
  if (set(f.Emboss)) PutCode(out, 0x0858, f.Emboss, 1);
  if (set(f.Engrave)) PutCode(out, 0x0854, f.Engrave, 1);
  if (set(f.TextColor)) {
    // The nearest palette entry comes from the callback, or is 0 without one, and the exact colour
    // follows in its own code.
    PutCode(out, 0x2A42, c.ColorIndex ? c.ColorIndex(f.TextColor) : 0, 1);
    PutCode(out, 0x6870, f.TextColor, 4);
  }
  if (set(f.Highlight)) PutCode(out, 0x2A0C, c.ColorIndex ? c.ColorIndex(f.Highlight) : 0, 1);
  if (set(f.SuperSub)) PutCode(out, 0x2A48, f.SuperSub, 1);
  if (set(f.CharScale)) PutCode(out, 0x4852, f.CharScale, 2);
  if (set(f.CharSpacing)) PutCode(out, 0x8840, f.CharSpacing, 2);
  if (set(f.VertOffset)) PutCode(out, 0x4845, f.VertOffset * 2, 2);
  if (set(f.Kerning)) PutCode(out, 0x484B, f.Kerning, 2);
  if (set(f.Language)) {
    PutCode(out, 0x486D, f.Language, 2);
    PutCode(out, 0x4873, f.Language, 2);
  }
  return out;
}

std::vector<std::uint8_t> MakeTabOperand(const std::vector<std::int32_t>& deletions, const std::vector<TTabStop>& additions) {
  const std::size_t d = std::min<std::size_t>(deletions.size(), 50), a = std::min<std::size_t>(additions.size(), 50);
  std::vector<std::uint8_t> out;
  // Holds the place of the length byte, which is known only at the end.
  out.push_back(0);
  out.push_back(static_cast<std::uint8_t>(d));
  for (std::size_t i = 0; i < d; ++i) platform::PutLE16(out, static_cast<std::uint32_t>(deletions[i]));
  out.push_back(static_cast<std::uint8_t>(a));
  for (std::size_t i = 0; i < a; ++i) platform::PutLE16(out, static_cast<std::uint32_t>(TabPosition(additions[i])));
  for (std::size_t i = 0; i < a; ++i)
    out.push_back(static_cast<std::uint8_t>(TabKind(additions[i]) + TabLeader(additions[i]) * 8));
  // With 50 deletions and 50 additions the operand has 2 + 100 + 150 = 252 bytes after this one,
  // so the length fits in a byte.
  out[0] = static_cast<std::uint8_t>(std::min<std::size_t>(255, out.size() - 1));
  return out;
}

// Builds a paragraph's code list, or a style's when forStyle is on. styleTabs are the tabs already
// in force below it and may be null.
std::vector<std::uint8_t> MakeParCodes(const TParFormat& f, const TWordWriteContext& c, const TTabTable* styleTabs,
                                       bool forStyle) {
  std::vector<std::uint8_t> out;
  auto set = [](std::int32_t v) { return v != NotSet; };
  // The style number is a bare word with no opcode. TLargeListStore::Place counts on these first
  // two bytes being the style when it splits the list.
  if (set(f.ParStyle)) platform::PutLE16(out, static_cast<std::uint32_t>(c.StyleNumber ? c.StyleNumber(f.ParStyle) : f.ParStyle));
  if (set(f.ListLevel)) PutCode(out, 0x260A, f.ListLevel, 1);
  if (set(f.List) && f.List != 0) PutCode(out, 0x460B, c.LfoNumber ? c.LfoNumber(f.List) : 0, 2);
  // Writes the same value under two opcodes; ApplyParList reads either one into the same field.
  auto pair = [&](std::int32_t v, std::uint16_t a, std::uint16_t b, int size) {
    if (!set(v)) return;
    PutCode(out, a, v, size);
    PutCode(out, b, v, size);
  };
  pair(f.FirstIndent, 0x8411, 0x8460, 2);
  pair(f.LeftIndent, 0x840F, 0x845E, 2);
  // The spacing sits in the low word and the rule in the high word: 240 with rule 1 is 0x000100F0.
  // The mask keeps the sign bits of a negative spacing out of the rule.
  if (set(f.LineSpacing)) PutCode(out, 0x6412, (f.LineSpacing & 0xFFFF) | (std::int64_t(set(f.LineRule) ? f.LineRule : 0) << 16), 4);
  pair(f.RightIndent, 0x840E, 0x845D, 2);
  pair(f.Alignment, 0x2403, 0x2461, 1);
  if (set(f.KeepNext)) PutCode(out, 0x2406, f.KeepNext, 1);
  if (set(f.KeepIntact)) PutCode(out, 0x2405, f.KeepIntact, 1);
  if (set(f.PageBreakBefore)) PutCode(out, 0x2407, f.PageBreakBefore, 1);
  if (set(f.WidowControl)) PutCode(out, 0x2431, f.WidowControl, 1);
  if (set(f.NoHyphenate)) PutCode(out, 0x242A, f.NoHyphenate, 1);
  auto spacing = [&](std::int32_t v, std::uint16_t value, std::uint16_t automatic) {
    if (!set(v)) return;
    // Automatic spacing is written as the number 280 plus the flag 1, any other value with the
    // flag 0. Reading it back gives 280 first and then the mark -20 again.
    PutCode(out, value, v == -20 ? 280 : v, 2);
    PutCode(out, automatic, v == -20 ? 1 : 0, 1);
  };
  spacing(f.SpaceBefore, 0xA413, 0x245B);
  spacing(f.SpaceAfter, 0xA414, 0x245C);
  // A heading style speaks for its own outline level, so the code is left out there.
  if (set(f.OutlineLevel) && !(set(f.ParStyle) && c.IsHeadingStyle && c.IsHeadingStyle(f.ParStyle)))
    PutCode(out, 0x2640, f.OutlineLevel, 1);
  const TTabTable* own = set(f.TabTable) && c.TabTable ? c.TabTable(f.TabTable) : nullptr;
  const bool styleHasTabs = styleTabs && !styleTabs->IsEmpty();
  // For a paragraph, an absent or empty table of its own still needs codes if the style has tabs,
  // because each of them must be deleted. A style without own tabs writes nothing.
  if ((own && !own->IsEmpty()) || (!forStyle && styleHasTabs)) {
    std::vector<std::int32_t> deletions;
    std::vector<TTabStop> additions;
    const TTabTable none;
    const TTabTable& mine = own ? *own : none;
    if (forStyle) {
      // A style deletes all the tabs below it and lists its own in full. A position may appear in
      // both parts, since reading deletes before it adds.
      if (styleTabs)
        for (TTabStop t : styleTabs->Tabs) deletions.push_back(TabPosition(t));
      additions = mine.Tabs;
    } else {
      // A paragraph writes only the difference. With style tabs at 720 and 1440 and own tabs at
      // 1440 and 2160, it deletes 720 and adds 2160. Whole stops are compared, so one with a
      // changed kind or leader is deleted and added again.
      if (styleTabs)
        for (TTabStop t : styleTabs->Tabs)
          if (std::find(mine.Tabs.begin(), mine.Tabs.end(), t) == mine.Tabs.end()) deletions.push_back(TabPosition(t));
      for (TTabStop t : mine.Tabs)
        if (!styleTabs || std::find(styleTabs->Tabs.begin(), styleTabs->Tabs.end(), t) == styleTabs->Tabs.end())
          additions.push_back(t);
    }
    if (!deletions.empty() || !additions.empty()) {
      platform::PutLE16(out, 0xC60D);
      const std::vector<std::uint8_t> operand = MakeTabOperand(deletions, additions);
      out.insert(out.end(), operand.begin(), operand.end());
    }
  }
  // A paragraph outside a table says nothing about tables: peers take every in-table code, even
  // 0, as the start of a table search.
  if (set(f.InTable) && (forStyle || f.InTable != 0)) PutCode(out, 0x2416, f.InTable, 1);
  return out;
}

// Writes a section's codes from props that need not have gone through FillDefaults. The break kind
// comes from the argument, not from the stored wsBreakCode.
std::vector<std::uint8_t> MakeSectionCodes(const TWordSectionProps& p, int breakCode) {
  std::vector<std::uint8_t> out;
  const auto& v = p.Values;
  // Supplies the fallback for an unset value, so NotSet itself never reaches the file through it.
  auto value = [&](int i, std::int32_t fallback) { return v[static_cast<std::size_t>(i)] == NotSet ? fallback : v[static_cast<std::size_t>(i)]; };
  if (value(wsOrientation, 1) == 2) PutCode(out, 0x301D, 2, 1);
  PutCode(out, 0xB01F, value(wsPageWidth, 12240), 2);
  PutCode(out, 0xB020, value(wsPageHeight, 15840), 2);
  PutCode(out, 0xB021, value(wsLeft, 1800), 2);
  PutCode(out, 0xB022, value(wsRight, 1800), 2);
  PutCode(out, 0x9023, value(wsTop, 1440), 2);
  PutCode(out, 0x9024, value(wsBottom, 1440), 2);
  // Distances of 720 are left out, while page size and margins above are written every time.
  if (value(wsHeaderDistance, 720) != 720) PutCode(out, 0xB017, value(wsHeaderDistance, 720), 2);
  if (value(wsFooterDistance, 720) != 720) PutCode(out, 0xB018, value(wsFooterDistance, 720), 2);
  if (value(wsTitlePage, 0)) PutCode(out, 0x300A, 1, 1);
  if (value(wsEndnotesHere, 1) == 0) PutCode(out, 0x3012, 0, 1);
  const int columns = std::clamp(value(wsColumnCount, 1), 1, WordMaxColumns);
  if (columns > 1) PutCode(out, 0x500B, columns - 1, 2);
  if (breakCode != 2) PutCode(out, 0x3009, breakCode, 1);
  if (columns > 1) {
    if (!value(wsEvenlySpaced, 1)) PutCode(out, 0x3005, 0, 1);
    if (value(wsColumnSpacing, 720) != 720) PutCode(out, 0x900C, value(wsColumnSpacing, 720), 2);
    // Every column gets a width and a spacing, 0 where unset. The index is the low byte and the
    // value the next two: column 1 with width 4320 (0x10E0) gives the bytes 01 E0 10, as
    // ApplySectionCodes expects.
    for (int i = 0; i < columns; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      PutCode(out, 0xF203, i | (std::int64_t(p.ColumnWidths[k] == NotSet ? 0 : p.ColumnWidths[k]) & 0xFFFF) << 8, 3);
      PutCode(out, 0xF204, i | (std::int64_t(p.ColumnSpacings[k] == NotSet ? 0 : p.ColumnSpacings[k]) & 0xFFFF) << 8, 3);
    }
    if (value(wsLineBetween, 0)) PutCode(out, 0x3019, value(wsLineBetween, 0), 1);
  }
  PutCode(out, 0x300E, value(wsPageNumberFormat, 0), 1);
  // The start number is written only along with the restart flag.
  if (value(wsRestartNumbering, 0)) {
    PutCode(out, 0x3011, 1, 1);
    PutCode(out, 0x501C, value(wsPageNumberStart, 1), 2);
  }
  PutCode(out, 0x303B, value(wsFootnotePosition, 0), 1);
  PutCode(out, 0x5040, value(wsFootnoteFormat, 0), 2);
  PutCode(out, 0x503F, value(wsFootnoteStart, 1), 2);
  PutCode(out, 0x303C, value(wsFootnoteRestart, 0), 1);
  PutCode(out, 0x5042, value(wsEndnoteFormat, 2), 2);
  PutCode(out, 0x5041, value(wsEndnoteStart, 1), 2);
  PutCode(out, 0x303E, value(wsEndnoteRestart, 0), 1);
  return out;
}

// Returns papx unchanged when it is shorter than 481 bytes or its codes exceed what a length word
// can express. Otherwise the codes move to data and an 8-byte list remains: the style word, opcode
// 0x6646 and the offset.
std::vector<std::uint8_t> TLargeListStore::Place(const std::vector<std::uint8_t>& papx, std::vector<std::uint8_t>& data) {
  if (papx.size() < 481 || papx.size() - 2 > 0xFFFF) return papx;
  const std::vector<std::uint8_t> codes(papx.begin() + 2, papx.end());
  std::uint32_t offset = 0;
  // Paragraphs with identical codes share one stored copy. The remembered offsets hold only for
  // the buffer they were made in, so one store must always be given the same data, and bytes
  // already in it must not move.
  const auto known = std::find_if(stored_.begin(), stored_.end(), [&](const auto& e) { return e.first == codes; });
  if (known != stored_.end()) {
    offset = known->second;
  } else {
    offset = static_cast<std::uint32_t>(data.size());
    // The length word leaves out both itself and the style: a papx of 500 bytes stores 498, as F2
    // 01, followed by the codes.
    platform::PutLE16(data, static_cast<std::uint32_t>(codes.size()));
    data.insert(data.end(), codes.begin(), codes.end());
    stored_.emplace_back(codes, offset);
  }
  std::vector<std::uint8_t> out(papx.begin(), papx.begin() + 2);
  PutCode(out, 0x6646, offset, 4);
  return out;
}

}  // namespace WinWord
