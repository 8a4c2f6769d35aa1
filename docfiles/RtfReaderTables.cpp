// The RTF reader's document tables: fonts, colours, the style sheet, dates, the generator and
// the safe-copy words. Lists (\listtable, \listoverridetable's overrides, \pn) are read by the
// list code once it exists (RegisterRtfDestination); until then they are skipped.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "docfiles/RtfReader.h"
#include "docfiles/RtfLists.h"  // lists: \pn in styles
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "foundation/Unicode.h"
#include "platform/CodePage.h"

namespace {

// Longer font names are cut: no face name comes near it, and shortening a name word by word
// to find a family stays cheap.
constexpr std::size_t MaxFontNameLength = 255;
constexpr std::size_t MaxStyleNameLength = 255;

void TrimFontName(AnsiString& name) {
  while (!name.empty()) {
    const auto c = static_cast<std::uint8_t>(name.back());
    if (c <= 13 || c == ' ' || c == ';')
      name.pop_back();
    else
      break;
  }
}

// Days from 30 December 1899 to the date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + 25569;  // 1970-01-01 is day 25569
}

// The character set a font's bytes are kept in. The Macintosh sets become the Windows sets
// of the same encoding: Roman (77) is read through the Macintosh translation as ANSI text, and
// the double-byte sets (78 Japanese, 79 Korean, 80 Simplified and 81 Traditional Chinese)
// encode as their Windows code pages do.
std::int32_t ModelCharset(std::int32_t charset) {
  switch (charset) {
    case 77: return platform::ANSI_CHARSET;
    case 78: return platform::SHIFTJIS_CHARSET;
    case 79: return platform::HANGEUL_CHARSET;
    case 80: return platform::GB2312_CHARSET;
    case 81: return platform::CHINESEBIG5_CHARSET;
    default: return charset;
  }
}

// The font-table index for a face name, shortened at its last blank as long as no installed
// family matches ("Arial Narrow Bold" finds Arial). The name keeps one word more than the
// family's, as the font manager keeps it when it shortens a name once.
std::int32_t FindFontShortening(TFontManager& fm, const AnsiString& name, std::int32_t charset) {
  for (AnsiString candidate = name;;) {
    const std::size_t blank = candidate.rfind(' ');
    if (fm.IndexOfFamily(candidate) >= 0 || blank == AnsiString::npos || blank == 0) break;
    const AnsiString shorter = candidate.substr(0, blank);
    if (fm.IndexOfFamily(shorter) >= 0) return fm.FindOrAddFont(candidate, charset, true);
    candidate = shorter;
  }
  return fm.FindOrAddFont(name, charset, true);
}

int DaysInMonth(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return days[m - 1];
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Fonts

std::int32_t TRtfReader::FontOfNumber(std::int32_t number) const {
  auto it = std::lower_bound(FontTable.begin(), FontTable.end(), number,
                             [](const TDocFontInfo& e, std::int32_t n) { return e.Number < n; });
  if (it != FontTable.end() && it->Number == number) return it->FontIndex;
  return FontTable.front().FontIndex;
}

void TRtfReader::ReadFontTable() {
  const int tableDepth = scan_.Depth();
  const std::size_t firstFileEntry = FontTable.size();
  TDocFontInfo entry;
  bool inEntry = false;
  bool entryDone = false;  // the ';' of an entry group was met: the rest of the group is passed
  auto begin = [&]() {
    entry = TDocFontInfo();
    entry.Charset = NotSet;
    inEntry = true;
  };
  auto commit = [&]() {
    if (!inEntry) return;
    inEntry = false;
    TrimFontName(entry.Name);
    if (entry.Name.empty()) return;
    if (entry.Charset == NotSet && AnsiCodePage != 0 && AnsiCodePage != 1252) {
      const int charset = platform::CharsetOfCodePage(AnsiCodePage);
      if (charset >= 0) entry.Charset = ModelCharset(charset);
    }
    FontTable.push_back(entry);
  };
  auto appendName = [&](const char* bytes, int count) {
    for (int i = 0; i < count && entry.Name.size() < MaxFontNameLength; ++i) {
      if (bytes[i] == ';') {
        commit();
        entryDone = scan_.Depth() > tableDepth;
        return;
      }
      entry.Name.push_back(bytes[i]);
    }
  };

  for (bool done = false; !done;) {
    const TRtfToken& t = scan_.Next();
    switch (t.Kind) {
      case rtkEof:
        done = true;
        break;
      case rtkGroupClose:
        if (t.Depth < tableDepth) {
          done = true;
        } else if (t.Depth == tableDepth) {
          commit();
          entryDone = false;
        }
        break;
      case rtkGroupOpen:
        if (t.Ignorable || entryDone) {
          scan_.SkipGroup();
        } else if (t.Depth == tableDepth + 1) {
          commit();
          begin();
        } else {
          // The text of a nested group belongs to the name.
          AnsiString text;
          ReadGroupText(&text, nullptr);
          if (!inEntry) begin();
          appendName(text.data(), static_cast<int>(text.size()));
        }
        break;
      case rtkWord:
        if (entryDone) break;
        if (!inEntry) begin();
        if (t.Code == kw_f) {
          entry.Number = t.Param;
        } else if (t.Code == kw_fcharset) {
          entry.Charset = ModelCharset(t.Param);
        } else if (t.Code == kw_cpg && entry.Charset == NotSet) {
          const int charset = platform::CharsetOfCodePage(t.Param);
          if (charset >= 0) entry.Charset = charset;
        }
        break;
      case rtkText:
      case rtkHex:
        if (entryDone) break;
        if (!inEntry) begin();
        appendName(t.Data, t.Length);
        break;
      case rtkChar:
        if (entryDone || t.Char < 32) break;
        if (!inEntry) begin();
        appendName(reinterpret_cast<const char*>(&t.Char), 1);
        break;
      case rtkUnicode: {
        if (entryDone) break;
        if (!inEntry) begin();
        const char b = RtfAnsiByteOf(t.Unicode);
        if (static_cast<std::uint8_t>(b) >= 32) appendName(&b, 1);
        break;
      }
      case rtkSymbol:
      case rtkBinary:
        break;
    }
  }
  commit();

  TFontManager* fm = FontManager();
  for (std::size_t i = firstFileEntry; i < FontTable.size(); ++i) {
    TDocFontInfo& e = FontTable[i];
    e.FontIndex = fm != nullptr ? FindFontShortening(*fm, e.Name, e.Charset) : ctx_.DefaultCharFormat.Font;
  }
  if (FontTable.size() > firstFileEntry) {
    // The text starts in the \deff font, or else in the file's first font.
    std::size_t first = firstFileEntry;
    for (std::size_t i = firstFileEntry; i < FontTable.size(); ++i)
      if (DefaultFontNumber != NotSet && FontTable[i].Number == DefaultFontNumber) {
        first = i;
        break;
      }
    std::int32_t font = FontTable[first].FontIndex;
    if (fm != nullptr && font >= 0 && font < fm->FontCount()) {
      const TRegFont& reg = fm->Font(font);
      const bool symbolFamily = reg.Installed != 0 && reg.FamilyIndex >= 0 && reg.FamilyIndex < fm->FamilyCount() &&
                                fm->Family(reg.FamilyIndex).Charset == platform::SYMBOL_CHARSET;
      if (!symbolFamily) {
        const std::int32_t ansi = fm->FindFontOfCharset(fm->FaceIdOf(font), 0);
        if (ansi >= 0) font = ansi;
      }
    }
    SetCharField(cfFont, font);
  }
  std::stable_sort(FontTable.begin(), FontTable.end(),
                   [](const TDocFontInfo& a, const TDocFontInfo& b) { return a.Number < b.Number; });
}

// ---------------------------------------------------------------------------------------------
// Colours

std::int32_t TRtfReader::ColorOfIndex(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= ColorTable.size()) return AutoColor;
  return ColorTable[static_cast<std::size_t>(index)];
}

void TRtfReader::ReadColorTable() {
  const int tableDepth = scan_.Depth();
  ColorTable.clear();
  std::uint32_t red = 0, green = 0, blue = 0;
  bool empty = true;
  for (const TRtfToken* t; scan_.NextAtGroupLevel(tableDepth, t);) {
    if (t->Kind == rtkWord) {
      const std::uint32_t low = static_cast<std::uint32_t>(t->Param) & 0xFFu;
      if (t->Code == kw_red) red = low;
      else if (t->Code == kw_green) green = low;
      else if (t->Code == kw_blue) blue = low;
      empty = false;
      continue;
    }
    if (t->Kind == rtkText) {
      for (int i = 0; i < t->Length; ++i) {
        if (t->Data[i] != ';') continue;
        ColorTable.push_back(empty ? AutoColor : static_cast<std::int32_t>(red | (green << 8) | (blue << 16)));
        red = green = blue = 0;
        empty = true;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Style sheet

void TRtfReader::ReadStyleSheet() {
  TDoc& doc = ctx_.Doc;
  Flags |= rfInStyleSheet;
  ctx_.StylesAreDifferences = false;
  TPar* par = ctx_.CurrentPar;
  const std::int32_t contentLength = par->Content.Size();
  const std::int32_t plainLength = par->PlainText.Size();

  auto list = new TStyleList(&doc);
  doc.Styles = MakeOwned(list);
  const TStyleManager* manager = StyleManager();
  std::unique_ptr<TStyle> normal;
  if (manager != nullptr && manager->Default.Count() > 0) {
    normal = TStyle::CreateCopy(list, manager->Default[0]);
  } else {
    normal = std::make_unique<TStyle>(list);
    normal->BuiltInIndex = bsNormal;
    normal->Name = normal->DisplayName = "Normal";
    normal->CharFormat = ctx_.DefaultCharFormat;
    normal->ParFormat = ctx_.DefaultParFormat;
  }
  normal->SourceNumber = 0;
  normal->BasedOn = -1;
  list->Add(std::move(normal));

  const int sheetDepth = scan_.Depth();
  for (const TRtfToken* t; scan_.NextInGroup(sheetDepth, t);) {
    if (t->Kind == rtkGroupOpen) {
      if (t->Depth == sheetDepth + 1)
        ReadStyleEntry(t->Depth);
      else
        scan_.SkipGroup();
    }
  }

  // Styles without a name are named "Style N" with numbers no style name uses.
  int number = 1;
  for (int i = 0; i < list->Count(); ++i) {
    TStyle& style = (*list)[i];
    if (!style.Name.empty()) continue;
    AnsiString name;
    for (;; ++number) {
      name = "Style " + std::to_string(number);
      if (list->IndexOfName(name) < 0) break;
    }
    ++number;
    style.Name = style.DisplayName = name;
  }
  ResolveStyleNumbers();

  // Text met in the sheet is not part of the document.
  if (ctx_.CurrentPar == par) {
    par->Content.SetSize(std::min(contentLength, par->Content.Size()));
    par->PlainText.SetSize(std::min(plainLength, par->PlainText.Size()));
  }
  CurrentStyle = nullptr;
  Flags &= static_cast<std::uint16_t>(~rfInStyleSheet);
}

void TRtfReader::ResolveStyleNumbers() {
  TStyleList& list = *ctx_.Doc.Styles;
  for (int i = 0; i < list.Count(); ++i) {
    TStyle& style = list[i];
    style.NextStyle = FindStyleByNumber(list, style.NextStyle);
    style.ParFormat.ParStyle = i;
  }
  for (int i = 0; i < list.Count(); ++i) {
    TStyle& style = list[i];
    if (style.BasedOn == -1) continue;
    style.BasedOn = style.BasedOn == 222 ? -1 : FindStyleByNumber(list, style.BasedOn);
  }
}

void TRtfReader::ReadStyleEntry(int entryDepth) {
  TDoc& doc = ctx_.Doc;
  TStyleList& list = *doc.Styles;
  auto style = std::make_unique<TStyle>(&list);
  CurrentStyle = style.get();
  ctx_.PendingTabs.Clear();
  ctx_.TabKind = ctx_.TabLeader = 0;
  const TRtfFormatTarget target{&style->CharFormat, &style->ParFormat, false};
  bool discard = false;
  bool named = false;
  AnsiString name;
  bool lost = false;  // characters of the name that the program's code page lacks became '?'
  auto loses = [&](const WideString& text) {
    for (const WideChar c : text)
      if (c != '?' && RtfAnsiByteOf(c) == '?') lost = true;
  };

  auto readName = [&](const char* start, int count) {
    name.clear();
    for (int i = 0; i < count; ++i) name.push_back(start[i]);
    AnsiString rest;
    WideString wideRest;
    ReadGroupText(&rest, &wideRest);  // up to and with the entry's closing brace
    loses(wideRest);
    name += rest;
    named = true;
  };

  bool done = false;  // the name was read, up to the entry's closing brace
  for (const TRtfToken* next; !done && scan_.NextInGroup(entryDepth, next);) {
    const TRtfToken& t = *next;
    switch (t.Kind) {
      case rtkGroupOpen: {
        if (!t.Ignorable) {
          // A nested group starts the name.
          AnsiString first;
          WideString wideFirst;
          ReadGroupText(&first, &wideFirst);
          loses(wideFirst);
          readName(first.data(), static_cast<int>(first.size()));
          done = true;
          break;
        }
        const TRtfToken& p = scan_.Peek();
        if (p.Kind == rtkWord && p.Code == kw_keycode) {
          scan_.Next();
          ReadStyleHotKey();
        } else if (p.Kind == rtkWord && p.Code == kw_stloverrides) {
          scan_.Next();
          ctx_.StylesAreDifferences = true;
          const std::int32_t parStyle = style->ParFormat.ParStyle;
          ClearCharFormat(style->CharFormat);
          ClearParFormat(style->ParFormat);
          style->ParFormat.ParStyle = parStyle;
          // The tab stops of the full format are no part of the differences either.
          ctx_.PendingTabs.Clear();
          ctx_.TabKind = ctx_.TabLeader = 0;
          const int depth = scan_.Depth();
          for (const TRtfToken* w; scan_.NextAtGroupLevel(depth, w);)
            if (w->Kind == rtkWord) HandleControlWord(*w, &target);
        } else if (p.Kind == rtkWord && p.Code == kw_pn) {
          scan_.Next();
          ReadRtfOldNumbering(*this, style->ParFormat);  // lists: \pn in a style makes a list
        } else {
          scan_.SkipGroup();
        }
        break;
      }
      case rtkWord:
        if (t.Code == kw_cs) style->CharStyleNumber = t.Param;
        else if (t.Code == kw_sbasedon) style->BasedOn = t.Param;
        else if (t.Code == kw_snext) style->NextStyle = t.Param;
        else if (t.Code == kw_ds) discard = true;
        else HandleControlWord(t, &target);
        break;
      case rtkText: {
        int skip = 0;
        while (skip < t.Length && t.Data[skip] == ' ') ++skip;
        if (skip == t.Length) break;
        readName(t.Data + skip, t.Length - skip);
        done = true;
        break;
      }
      case rtkHex:
        readName(t.Data, t.Length);
        done = true;
        break;
      case rtkChar:
        if (t.Char == '\t') break;
        readName(reinterpret_cast<const char*>(&t.Char), 1);
        done = true;
        break;
      case rtkUnicode: {
        const char b = RtfAnsiByteOf(t.Unicode);
        loses(WideString(1, t.Unicode));
        readName(&b, 1);
        done = true;
        break;
      }
      case rtkSymbol:
      case rtkBinary:
      case rtkEof:         // never: NextInGroup ends the walk there
      case rtkGroupClose:  // only of nested groups
        break;
    }
  }
  CurrentStyle = nullptr;

  // Control bytes are never part of a name.
  name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return static_cast<std::uint8_t>(c) < 32; }),
             name.end());
  if (!name.empty() && name.back() == ';') name.pop_back();
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.size() > MaxStyleNameLength) name.resize(MaxStyleNameLength);

  if (discard) {
    ctx_.PendingTabs.Clear();
    return;
  }
  if (style->CharStyleNumber != -1) {
    TStyleList& chars = *ctx_.CharStyles;
    style->List = &chars;
    style->Name = style->DisplayName = lost ? chars.UniqueName(name) : name;
    ctx_.PendingTabs.Clear();
    chars.Add(std::move(style));
    return;
  }
  if (named && name == "Normal") {
    TStyle& normal = list[0];
    const std::int32_t builtIn = normal.BuiltInIndex;
    normal.Assign(*style);
    normal.BuiltInIndex = builtIn;
    normal.Name = normal.DisplayName = name;
    normal.ParFormat.ParStyle = 0;
    normal.BasedOn = -1;
    ApplyPendingTabs(normal.ParFormat);
    return;
  }
  // A second entry of a name is dropped, unless the name only came to equal another's by
  // losing characters in conversion.
  if (named && lost) name = list.UniqueName(name);
  if (named && (style->ParFormat.ParStyle == NotSet || list.IndexOfName(name) >= 0)) {
    ctx_.PendingTabs.Clear();
    return;
  }
  style->Name = style->DisplayName = name;
  style->SourceNumber = style->ParFormat.ParStyle;
  ApplyPendingTabs(style->ParFormat);
  list.Add(std::move(style));
}

void TRtfReader::ReadStyleHotKey() {
  TStyle* style = CurrentStyle;
  std::int32_t modifiers = 0;
  std::int32_t key = 0;
  const int depth = scan_.Depth();
  for (const TRtfToken* t; scan_.NextAtGroupLevel(depth, t);) {
    if (t->Kind == rtkWord) {
      if (t->Code == kw_shift) modifiers |= 1;
      else if (t->Code == kw_alt) modifiers |= 2;
      else if (t->Code == kw_ctrl) modifiers |= 4;
      else if (t->Code == kw_fn) key = std::clamp(t->Param, 1, 24) + 111;  // F1..F24
    } else if (t->Kind == rtkText || t->Kind == rtkHex) {
      for (int i = 0; i < t->Length; ++i)
        if (static_cast<std::uint8_t>(t->Data[i]) >= 32) key = static_cast<std::uint8_t>(t->Data[i]);
    }
  }
  // The modifier bits in the low byte, the key in the second (as the writer takes them).
  if (style != nullptr) style->HotKey = key == 0 ? 0 : modifiers | (key << 8);
}

// ---------------------------------------------------------------------------------------------
// Information

TDateTime TRtfReader::ReadDate() {
  std::fill(std::begin(DateParts), std::end(DateParts), 0);
  const int depth = scan_.Depth();
  for (const TRtfToken* t; scan_.NextAtGroupLevel(depth, t);) {
    if (t->Kind != rtkWord) continue;
    switch (t->Code) {
      case kw_yr: DateParts[0] = t->Param; break;
      case kw_mo: DateParts[1] = t->Param; break;
      case kw_dy: DateParts[2] = t->Param; break;
      case kw_hr: DateParts[3] = t->Param; break;
      case kw_min: DateParts[4] = t->Param; break;
      case kw_sec: DateParts[5] = t->Param; break;
      default: break;
    }
  }
  const int y = DateParts[0], m = DateParts[1], d = DateParts[2];
  const int h = DateParts[3], mi = DateParts[4], s = DateParts[5];
  // A date of zeros is no date (what the writer leaves out, and other programs write for a
  // document never printed).
  if (y == 0 && m == 0 && d == 0) return 0;
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m) || h < 0 || h > 23 || mi < 0 ||
      mi > 59 || s < 0 || s > 59)
    return DateTimeNow();
  return static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d))) +
         (h * 3600.0 + mi * 60.0 + s) / 86400.0;
}

void TRtfReader::ReadGenerator() {
  AnsiString text;
  ReadGroupText(&text, nullptr);
  static const char prefix[] = "Quorvell Word Processor ";
  const std::size_t prefixLength = sizeof prefix - 1;
  WriterVersion = 0;
  if (text.size() <= prefixLength || text.compare(0, prefixLength, prefix) != 0) return;
  AnsiString version = text.substr(prefixLength);
  if (!version.empty() && version.back() == ';') version.pop_back();
  std::int64_t parts[4] = {0, 0, 0, 0};
  int index = 0;
  for (char c : version) {
    if (c >= '0' && c <= '9') {
      parts[index] = std::min<std::int64_t>(parts[index] * 10 + (c - '0'), 100000);
    } else if (c == '.' && index < 3) {
      ++index;
    } else {
      return;
    }
  }
  if (index != 3) return;
  const std::int64_t v = parts[0] * 10000000 + parts[1] * 100000 + parts[2] * 1000 + parts[3];
  WriterVersion = static_cast<std::int32_t>(std::min<std::int64_t>(v, 2147483647));
}

void TRtfReader::ReadAutosavedFormat() {
  AnsiString text;
  ReadGroupText(&text, nullptr);
  static const char* const names[] = {"RTF", "DOC", "DOCX", "ODT", "COD", "WRI", "TXT"};
  ctx_.AutosavedFormat = NotSet;
  for (int i = 0; i < 7; ++i)
    if (text == names[i]) ctx_.AutosavedFormat = i;
}

void TRtfReader::ReadAutosavedName() {
  AnsiString text;
  ReadGroupText(&text, nullptr);
  ctx_.Doc.FileName = NativePathSlashes(text);
}
