/*
 * Turns the list groups of an RTF stream into document lists and describes those lists to the
 * writers. Registered handlers each take a whole group during the read: a \list becomes a
 * definition in the load context, a \listoverride copies its definition into TDoc::Lists or adds
 * its number to a list made earlier, and a \pn with text makes a list of its own. A definition
 * must come before the overrides that name it, since the lookup happens at once. After the read
 * ResolveRtfStyleLists turns numbers kept in styles into handles, then ConvertOldNumbering joins
 * the \pn lists if no list table was read.
 */
#include "docfiles/RtfLists.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "docfiles/DocLoad.h"
#include "docfiles/RTF.h"
#include "docfiles/RtfReader.h"
#include "document/Document.h"
#include "document/Lists.h"
#include "document/Paragraph.h"
#include "foundation/FormatRecords.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "foundation/Unicode.h"

namespace {

// Level texts longer than this are cut (the RTF form counts its length in one byte).
constexpr std::size_t MaxLevelText = 255;
// Unset bytes of an override level.
constexpr std::uint8_t NotGiven = 255;

// The character and paragraph words a list level takes.
bool IsLevelFormatWord(int code) {
  // Only these words are passed on to HandleControlWord, because that method acts on section and
  // document words whatever target it is given: a \margl let through here would change the margins
  // of the document's last section.
  static const int words[] = {
      kw_b,        kw_caps,    kw_cf,      kw_charscalex, kw_dn,         kw_embo,       kw_expnd,
      kw_expndtw,  kw_f,       kw_fi,      kw_fs,         kw_hyphpar,    kw_i,          kw_impr,
      kw_jclisttab, kw_keep,   kw_keepn,   kw_keepnoff,   kw_keepoff,    kw_kerning,    kw_li,
      kw_nosupersub, kw_nowidctlpar, kw_outl, kw_pagebb,  kw_pagebboff,  kw_plain,      kw_qc,
      kw_qj,       kw_ql,      kw_qr,      kw_ri,         kw_sa,         kw_sb,         kw_scaps,
      kw_shad,     kw_sl,      kw_slmult,  kw_strike,     kw_striked,    kw_sub,        kw_super,
      kw_tb,       kw_tldot,   kw_tlhyph,  kw_tlul,       kw_tqc,        kw_tqdec,      kw_tqr,
      kw_tx,       kw_ul,      kw_ulc,     kw_uld,        kw_uldash,     kw_uldashd,    kw_uldashdd,
      kw_uldb,     kw_ulhwave, kw_ulldash, kw_ulnone,     kw_ulth,       kw_ulthd,      kw_ulthdash,
      kw_ulthdashd, kw_ulthdashdd, kw_ulthldash, kw_ululdbwave, kw_ulw,  kw_ulwave,     kw_up,
      kw_widctlpar};
  static const std::unordered_set<int> set(std::begin(words), std::end(words));
  return set.count(code) != 0;
}

int CodePageOf(const TRtfReader& reader) {
  return reader.AnsiCodePage != 0 ? reader.AnsiCodePage : DefaultCodePage;
}

WideString WideOf(const AnsiString& text, int codePage) {
  WideString out;
  if (!text.empty()) AnsiToWideInCodePage(text, codePage, out);
  return out;
}

// Calls onWord for every control word and onGroup for every nested group (the group's '{'
// just taken; onGroup must take the whole group) of the rest of the current group, up to and
// with its closing brace. Text is ignored.
template <typename Word, typename Group>
void ReadGroupParts(TRtfReader& reader, Word onWord, Group onGroup) {
  // The depth is taken inside the group, after its opening brace and destination word. onGroup
  // gets the code of the word behind the '{', or -1 if no word follows. That word is only peeked
  // at, so a callback that reads the group calls Next() first, and one that does not calls
  // SkipGroup().
  TRtfScanner& scan = reader.Scanner();
  const int base = scan.Depth();
  for (const TRtfToken* t; scan.NextInGroup(base, t);) {
    if (t->Kind == rtkWord) {
      onWord(*t);
    } else if (t->Kind == rtkGroupOpen) {
      const TRtfToken& p = scan.Peek();
      onGroup(p.Kind == rtkWord ? p.Code : -1);
    }
  }
}

// {\leveltext ...}: the text as UTF-16, without its length prefix and its trailing ';'.
void ReadLevelText(TRtfReader& reader, WideString& out) {
  // For \'02\'00.; the bytes 02, 00, '.' and ';' arrive. The ';' goes, then the first character,
  // the length, and 00 and '.' remain. The value of the length is not used; the end of the group
  // ends the text.
  TRtfScanner& scan = reader.Scanner();
  const int codePage = CodePageOf(reader);
  WideString text;
  // 257 characters are kept: the length, 255 of text and the ';'. total counts on past that, which
  // is how a cut text is told from a whole one. With exactly 255 characters of text total is 257,
  // both ends are removed and all 255 stay.
  std::size_t total = 0;
  WideChar lastChar = 0;
  auto add = [&](WideChar c) {
    // Only the first characters are kept; the last one decides about the trailing ';'.
    if (text.size() < MaxLevelText + 2) text.push_back(c);
    ++total;
    lastChar = c;
  };
  auto addBytes = [&](const char* bytes, int count) {
    for (int i = 0; i < count; ++i) {
      const auto b = static_cast<std::uint8_t>(bytes[i]);
      if (b < 0x80) {
        add(static_cast<WideChar>(b));
      } else {
        const WideString w = WideOf(AnsiString(1, static_cast<char>(b)), codePage);
        for (WideChar c : w) add(c);
      }
    }
  };
  const int base = scan.Depth();
  for (const TRtfToken* t; scan.NextAtGroupLevel(base, t);) {
    switch (t->Kind) {
      case rtkText:
        // Raw line ends are not text.
        for (int i = 0; i < t->Length; ++i)
          if (static_cast<std::uint8_t>(t->Data[i]) >= 32) addBytes(t->Data + i, 1);
        break;
      // Not filtered for values below 32 as raw text is, or the placeholders would be lost.
      case rtkHex: addBytes(t->Data, t->Length); break;  // \'00..\'08 are the placeholders
      case rtkChar: {
        const char c = static_cast<char>(t->Char);
        addBytes(&c, 1);
        break;
      }
      case rtkUnicode: add(t->Unicode); break;
      default: break;
    }
  }
  // A cut text lost its last characters, the ';' among them.
  if (total == text.size() && lastChar == u';') text.pop_back();
  if (!text.empty()) text.erase(0, 1);
  if (text.size() > MaxLevelText) text.resize(MaxLevelText);
  out = text;
}

// {\listlevel ...} into level.
void ReadListLevel(TRtfReader& reader, TListLevel& level) {
  TDocLoadContext& ctx = reader.Context();
  // Tab stops of the level are its own.
  TTabTable savedTabs;
  // HandleControlWord gathers \tx stops in the context's PendingTabs, which the open paragraph
  // uses too. They are put aside and restored at the end, otherwise the paragraph's stops would
  // land in the level, or the level's in the paragraph.
  savedTabs.Assign(ctx.PendingTabs);
  const std::int32_t savedKind = ctx.TabKind, savedLeader = ctx.TabLeader;
  ctx.PendingTabs.Clear();
  ctx.TabKind = ctx.TabLeader = 0;
  // Tags is false, so the formats go straight into the level and no tag reaches the current
  // paragraph.
  const TRtfFormatTarget target{&level.CharFormat, &level.ParFormat, false};
  ReadGroupParts(
      reader,
      [&](const TRtfToken& t) {
        const std::int32_t n = t.Param;
        switch (t.Code) {
          case kw_levelstartat: level.Start = n; break;
          case kw_levelnfc: level.NumberFormat = n; break;
          case kw_leveljc: level.Alignment = static_cast<std::uint8_t>(std::clamp(n, 0, 2)); break;
          case kw_levelfollow: level.Follow = static_cast<std::uint8_t>(std::clamp(n, 0, 2)); break;
          case kw_levellegal: level.Legal = t.ParamOr1() != 0 ? 1 : 0; break;
          case kw_levelnorestart: level.NoRestart = t.ParamOr1() != 0 ? 1 : 0; break;
          case kw_levelpicture:
            // Before any \listpicture the picture is resolved after loading; the level keeps
            // the number.
            if (reader.ListPictures.empty()) {
              level.PicturePending = 1;
              level.PictureNumber = n;
            } else if (n >= 0 && n < static_cast<std::int32_t>(reader.ListPictures.size())) {
              level.Picture = reader.ListPictures[static_cast<std::size_t>(n)];
            }
            break;
          default:
            if (t.Code >= 0 && IsLevelFormatWord(t.Code)) reader.HandleControlWord(t, &target);
            break;
        }
      },
      [&](int code) {
        if (code == kw_leveltext) {
          reader.Scanner().Next();
          ReadLevelText(reader, level.Text);
        } else {
          reader.Scanner().SkipGroup();
        }
      });
  if (!ctx.PendingTabs.IsEmpty()) {
    ctx.PendingTabs.Sort();
    if (TTabManager* tm = TabManager()) level.ParFormat.TabTable = tm->AddTable(ctx.PendingTabs);
  }
  ctx.PendingTabs.Assign(savedTabs);
  ctx.TabKind = savedKind;
  ctx.TabLeader = savedLeader;
}

// {\list ...}: a definition of ListDefinitions.
void ReadList(TRtfReader& reader) {
  TDocLoadContext& ctx = reader.Context();
  // The list is added before its content is read. The reference stays valid, because the container
  // holds owning pointers and its growth does not move the list.
  ctx.ListDefinitions.push_back(NewAutoList());
  TAutoList& list = *ctx.ListDefinitions.back();
  ReadGroupParts(
      reader,
      [&](const TRtfToken& t) {
        switch (t.Code) {
          case kw_listid: list.ListId = t.Param; break;
          case kw_listsimple: list.Simple = t.ParamOr1() != 0; break;
          case kw_listhybrid: list.Simple = false; break;
          default: break;
        }
      },
      [&](int code) {
        if (code != kw_listlevel) {
          reader.Scanner().SkipGroup();
          return;
        }
        reader.Scanner().Next();
        // Levels beyond the ninth all go to the last one.
        const int index = std::clamp(list.LevelsRead, 0, ListLevelCount - 1);
        ReadListLevel(reader, list.Levels[static_cast<std::size_t>(index)]);
        // The count stops at nine, so a tenth \listlevel is read over the ninth, and values it
        // does not give keep what the ninth gave.
        list.LevelsRead = std::min(list.LevelsRead + 1, ListLevelCount);
      });
}

// An override level whose every value is "not given".
TListLevel NotGivenLevel() {
  // ReadListLevel stores alignment and follow within 0..2 and its switches as 0 or 1, so 255
  // cannot be mistaken for a value from the file.
  TListLevel level;
  level.Start = NotSet;
  level.NumberFormat = NotSet;
  level.Alignment = level.Follow = level.NoRestart = level.Legal = NotGiven;
  return level;
}

// An empty text or a null picture counts as not given, so an override cannot clear either of them.
void ApplyOverrideLevel(const TListLevel& o, TListLevel& level) {
  if (o.Start != NotSet) level.Start = o.Start;
  if (o.NumberFormat != NotSet) level.NumberFormat = o.NumberFormat;
  if (o.Alignment != NotGiven) level.Alignment = o.Alignment;
  if (o.Follow != NotGiven) level.Follow = o.Follow;
  if (o.NoRestart != NotGiven) level.NoRestart = o.NoRestart;
  if (!o.Text.empty()) level.Text = o.Text;
  for (int f = 0; f < CharFormatFieldCount; ++f)
    if (o.CharFormat[f] != NotSet) level.CharFormat[f] = o.CharFormat[f];
  for (int f = 0; f < ParFormatFieldCount; ++f)
    if (o.ParFormat[f] != NotSet) level.ParFormat[f] = o.ParFormat[f];
  if (o.PicturePending != 0) {
    level.PicturePending = 1;
    level.PictureNumber = o.PictureNumber;
  }
  if (o.Picture != nullptr) level.Picture = o.Picture;
}

// {\listoverride ...}: a document list made from (or joining) a definition.
void ReadListOverride(TRtfReader& reader, int /*code*/) {
  TDocLoadContext& ctx = reader.Context();
  TDoc& doc = reader.Doc();
  // All levels start as not given and the \lfolevel groups fill them in order. They are applied at
  // the end, if this override makes a list of its own.
  std::array<TListLevel, ListLevelCount> levels;
  levels.fill(NotGivenLevel());
  std::int32_t listId = NotSet;
  std::int32_t number = 0;
  int current = 0;
  bool startAt = false;
  reader.Flags = static_cast<std::uint16_t>((reader.Flags | rfInListOverride) & ~rfOverrideStartAt);
  ReadGroupParts(
      reader,
      [&](const TRtfToken& t) {
        if (t.Code == kw_listid) listId = t.Param;
        else if (t.Code == kw_ls) number = std::max(t.Param, 1);
      },
      [&](int code) {
        if (code != kw_lfolevel) {
          reader.Scanner().SkipGroup();
          return;
        }
        reader.Scanner().Next();
        TListLevel& level = levels[static_cast<std::size_t>(current)];
        ReadGroupParts(
            reader,
            [&](const TRtfToken& t) {
              if (t.Code == kw_listoverridestartat) startAt = true;
              else if (t.Code == kw_levelstartat) level.Start = t.Param;
            },
            [&](int inner) {
              if (inner == kw_listlevel) {
                reader.Scanner().Next();
                ReadListLevel(reader, level);
              } else {
                reader.Scanner().SkipGroup();
              }
            });
        current = std::min(current + 1, ListLevelCount - 1);
      });
  reader.Flags = static_cast<std::uint16_t>(reader.Flags & ~(rfInListOverride | rfOverrideStartAt));

  const TAutoList* definition = nullptr;
  // Searched from the back, so of two definitions with the same \listid the later one counts.
  for (auto it = ctx.ListDefinitions.rbegin(); it != ctx.ListDefinitions.rend(); ++it) {
    if ((*it)->ListId == listId) {
      definition = it->get();
      break;
    }
  }
  // An override of a list the table does not define makes no list: its paragraphs get none.
  if (definition == nullptr) return;
  // Overrides without \listoverridestartat share one document list, which lets the numbering run
  // on between their paragraphs: \ls1 and \ls2 of one \listid both end up in its OverrideNumbers,
  // and the levels read above are not used. With \listoverridestartat a separate list is made,
  // which can have its own start.
  if (!startAt) {
    for (auto it = doc.Lists.rbegin(); it != doc.Lists.rend(); ++it) {
      TAutoList& existing = **it;
      if (!existing.OverrideNumbers.empty() && existing.ListId == listId) {
        existing.OverrideNumbers.push_back(number);
        return;
      }
    }
  }
  TOwnedPtr<TAutoList> list = NewAutoList();
  // A copy leaves the definition untouched for further overrides. ListId and OverrideNumbers must
  // both be filled: the search above joins by them, and FindRtfOverrideList goes by the number.
  list->Assign(*definition);
  list->OverrideNumbers.push_back(number);
  list->ListId = listId;
  for (int i = 0; i < list->UsedLevelCount(); ++i)
    ApplyOverrideLevel(levels[static_cast<std::size_t>(i)], list->Levels[static_cast<std::size_t>(i)]);
  AddList(doc, std::move(list));
}

void ReadListTableParts(TRtfReader& reader, int nesting);

// Starts at 1 where ReadListTable starts at 0. The limit of 2 then allows one more
// \listoverridetable inside this one and two inside a \listtable, so the recursion stays bounded
// however deep the file nests them.
void ReadListOverrideTable(TRtfReader& reader, int /*code*/) { ReadListTableParts(reader, 1); }

// The groups of \listtable and \listoverridetable; words and text between them are ignored.
void ReadListTableParts(TRtfReader& reader, int nesting) {
  ReadGroupParts(
      reader, [](const TRtfToken&) {},
      [&](int code) {
        TRtfScanner& scan = reader.Scanner();
        if (code == kw_list) {
          scan.Next();
          ReadList(reader);
        } else if (code == kw_listoverride) {
          scan.Next();
          ReadListOverride(reader, code);
        } else if (code == kw_listoverridetable && nesting < 2) {
          scan.Next();
          ReadListTableParts(reader, nesting + 1);
        } else if (code == kw_listpicture && (reader.Flags & rfInListPicture) == 0) {
          // The pictures of picture bullets, which the levels after it name by number.
          scan.Next();
          // While the flag is set, a \listpicture found inside this one is skipped.
          // ParseGroup(true) gives the group its own state, so formatting set in it ends with it.
          reader.Flags |= rfInListPicture;
          reader.ParseGroup(true);
          reader.Flags &= static_cast<std::uint16_t>(~rfInListPicture);
        } else {
          scan.SkipGroup();
        }
      });
}

void ReadListTable(TRtfReader& reader, int /*code*/) {
  ReadListTableParts(reader, 0);
  // Set for a table without lists too; from then on ConvertOldNumbering leaves the document alone.
  reader.Context().ListTableRead = true;
}

void ReadOldNumberingHandler(TRtfReader& reader, int /*code*/) {
  // No group state is saved for \pn, so the list and level written here stay in force after its
  // closing brace, for this paragraph and for those that copy its format.
  TParFormat& target = ((reader.Flags & rfInStyleSheet) != 0 && reader.CurrentStyle != nullptr)
                           ? reader.CurrentStyle->ParFormat
                           : reader.Context().CurrentPar->Format;
  ReadRtfOldNumbering(reader, target);
}

TAutoList* CanonicalOf(TAutoList* list, const std::unordered_map<TAutoList*, TAutoList*>& merged) {
  // Merges form chains (a run list may itself be merged later); every step leads to a list
  // that was merged later than the one before, so the walk ends.
  for (std::size_t guard = 0; guard <= merged.size(); ++guard) {
    // With A merged into B and B later into C, A leads to C in two steps and the third lookup,
    // which finds nothing, returns C. Two entries allow three rounds, just enough.
    auto found = merged.find(list);
    if (found == merged.end()) return list;
    list = found->second;
  }
  return list;
}

}  // namespace

void RegisterRtfListHandlers() {
  // \listoverride is registered by itself as well, for one that stands outside its table.
  RegisterRtfDestination(kw_listtable, &ReadListTable);
  RegisterRtfDestination(kw_listoverridetable, &ReadListOverrideTable);
  RegisterRtfDestination(kw_listoverride, &ReadListOverride);
  RegisterRtfDestination(kw_pn, &ReadOldNumberingHandler);
}

std::int32_t FindRtfOverrideList(const TDoc& doc, std::int32_t number) {
  // Going backwards makes the later of two overrides with the same number win.
  for (auto it = doc.Lists.rbegin(); it != doc.Lists.rend(); ++it) {
    const auto& numbers = (*it)->OverrideNumbers;
    if (std::find(numbers.begin(), numbers.end(), number) != numbers.end()) return doc.ListHandles.HandleOf(it->get());
  }
  return 0;
}

void ReadRtfOldNumbering(TRtfReader& reader, TParFormat& target) {
  // Builds one level from the \pn words and puts it into a new list. Without a \pntxtb or \pntxta
  // group no list is made, though a level number already read stays in target. The indents are
  // taken from target as they stand, so \li and \fi after the group do not reach the level.
  TListLevel level;
  level.Start = 0;
  level.NumberFormat = 0;
  bool hasText = false;
  ReadGroupParts(
      reader,
      [&](const TRtfToken& t) {
        const std::int32_t n = t.Param;
        switch (t.Code) {
          case kw_pnf: level.CharFormat.Font = reader.FontOfNumber(n); break;
          case kw_pnlvl:
            // \pnlvl counts from 1 and the model from 0: \pnlvl3 gives 2, \pnlvl12 gives 8. The
            // subtraction is done in 64 bits, as the smallest 32-bit number would overflow.
            target.ListLevel = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{n} - 1, 0, 8));
            break;
          case kw_pnlvlblt:
            level.NumberFormat = nfBullet;
            target.ListLevel = 0;
            break;
          case kw_pnprev: level.IncludePrevious = t.ParamOr1() != 0 ? 1 : 0; break;
          case kw_pnstart: level.Start = n; break;
          default: break;
        }
      },
      [&](int code) {
        if (code == kw_pntxtb || code == kw_pntxta) {
          reader.Scanner().Next();
          AnsiString text;
          reader.ReadGroupText(&text, nullptr);
          (code == kw_pntxtb ? level.TextBefore : level.TextAfter) = text;
          hasText = true;
        } else {
          reader.Scanner().SkipGroup();
        }
      });
  if (!hasText) return;
  level.ParFormat.FirstIndent = target.FirstIndent;
  level.ParFormat.LeftIndent = target.LeftIndent;
  level.Text = WideOf(level.TextBefore + level.TextAfter, CodePageOf(reader));
  if (target.ListLevel < 0 || target.ListLevel > 8) target.ListLevel = 0;
  TOwnedPtr<TAutoList> list = NewAutoList();
  list->Simple = true;
  // The level goes to its own index although the list is simple; ConvertOldNumbering copies it
  // from there into the joined list.
  list->Levels[static_cast<std::size_t>(target.ListLevel)] = level;
  target.List = AddList(reader.Doc(), std::move(list));
}

void ConvertOldNumbering(TDocLoadContext& context) {
  TDoc& doc = context.Doc;
  // The steps below treat every document list as made by \pn, which holds only if no list table
  // was read.
  if (context.ListTableRead || doc.Lists.empty()) return;
  // 1. Single-level lists with the texts before and after the number as their text.
  for (auto& list : doc.Lists) {
    list->Simple = true;
    // Provisional: step 3 takes an empty text as the sign of a level to be filled in, and rebuilds
    // the texts of numbered levels.
    for (TListLevel& level : list->Levels) level.Text = WideOf(level.TextBefore + level.TextAfter, DefaultCodePage);
  }
  // 2. Consecutive list paragraphs of a story join the list of the first of them.
  std::unordered_map<TAutoList*, TAutoList*> merged;
  // run is the list that the paragraphs of the story are joining. If three paragraphs in a row
  // bring the lists A, B and C, A becomes the run, and B and C hand it their level and are noted
  // in merged. A paragraph without a list ends the run, while a bullet at level 0 keeps its own
  // list and lets the run go on past it. A paragraph whose list was merged before keeps its handle
  // until step 4.
  auto walk = [&](TAutoList*& run, TPar& par) {
    TAutoList* list = ResolveList(doc, par.Format.List);
    if (list == nullptr) {
      run = nullptr;
      return;
    }
    const int level = std::clamp(par.Format.ListLevel, 0, ListLevelCount - 1);
    if (level == 0 && IsBulletNumberFormat(list->Levels[0].NumberFormat)) return;
    if (list != run && merged.count(list) == 0) {
      if (run != nullptr) {
        run->Levels[static_cast<std::size_t>(level)] = list->Levels[static_cast<std::size_t>(level)];
        par.Format.List = doc.ListHandles.HandleOf(run);
        merged[list] = run;
      } else {
        run = list;
      }
    }
    if (level > 0 && run != nullptr) run->Simple = false;
  };
  // A run does not go on from one story into the next. The context holds side stories only, so its
  // index is one lower: story 1 is StoryPars[0].
  for (int story = 0; story < StoryCount; ++story) {
    TAutoList* run = nullptr;
    if (doc.StoryCounts[static_cast<std::size_t>(story)] > 0)
      for (std::int32_t p = doc.StoryStart(story); p <= doc.StoryEnd(story); ++p) walk(run, *doc.Par(p));
    if (story > 0)
      for (auto& par : context.StoryPars[static_cast<std::size_t>(story - 1)]) walk(run, *par);
  }
  // 3. Level texts with their placeholders; equal bullet lists become one.
  std::vector<TAutoList*> kept;
  for (auto& owned : doc.Lists) {
    TAutoList* list = owned.get();
    if (merged.count(list) != 0) continue;
    if (!list->Simple) {
      // A level with an empty text copies the one before it, 720 further in: a left indent of 360
      // on level 0 gives 1080 on level 1 and 1800 on level 2. The order matters, since each copy
      // builds on the last.
      for (int i = 1; i < ListLevelCount; ++i) {
        TListLevel& level = list->Levels[static_cast<std::size_t>(i)];
        if (!level.Text.empty()) continue;
        level = list->Levels[static_cast<std::size_t>(i - 1)];
        if (level.ParFormat.LeftIndent != NotSet) level.ParFormat.LeftIndent += 720;
        level.IncludePrevious = 1;
      }
    }
    for (int i = 0; i < list->UsedLevelCount(); ++i) {
      TListLevel& level = list->Levels[static_cast<std::size_t>(i)];
      if (!IsNumberingNumberFormat(level.NumberFormat)) continue;
      // The placeholder of a number is a character whose value is the level index. With '.' after
      // the number, level 0 becomes 00 '.' and level 1 with IncludePrevious 00 '.' 01 '.'. Level 1
      // needs the rebuilt text of level 0, so the levels must go upward.
      WideString text;
      if (i > 0 && level.IncludePrevious != 0) text = list->Levels[static_cast<std::size_t>(i - 1)].Text;
      AnsiString after = level.TextAfter;
      if (level.TextBefore.empty() && level.TextAfter.empty() && level.NumberFormat != nfNone) after = ".";
      text += WideOf(level.TextBefore, DefaultCodePage);
      text.push_back(static_cast<WideChar>(i));
      text += WideOf(after, DefaultCodePage);
      if (text.size() > MaxLevelText) text.resize(MaxLevelText);
      level.Text = text;
    }
    if (list->Simple && IsBulletNumberFormat(list->Levels[0].NumberFormat)) {
      // The later bullet list is entered in merged like a joined one, so step 4 redirects its
      // paragraphs and removes it.
      auto same = std::find_if(kept.begin(), kept.end(), [&](TAutoList* k) { return k->SameAs(*list, false); });
      if (same != kept.end()) {
        merged[list] = *same;
        continue;
      }
    }
    kept.push_back(list);
  }
  // 4. Paragraphs and styles refer to the lists that remain.
  auto canonical = [&](std::int32_t& handle) {
    TAutoList* list = ResolveList(doc, handle);
    // Must run while the merged lists are still registered, since their handles are resolved here
    // one last time.
    if (list != nullptr) handle = doc.ListHandles.HandleOf(CanonicalOf(list, merged));
  };
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) canonical(doc.Par(p)->Format.List);
  for (auto& pars : context.StoryPars)
    for (auto& par : pars) canonical(par->Format.List);
  if (doc.Styles)
    for (int i = 0; i < doc.Styles->Count(); ++i) canonical((*doc.Styles)[i].ParFormat.List);
  std::erase_if(doc.Lists, [&](const TOwnedPtr<TAutoList>& list) {
    if (merged.count(list.get()) == 0) return false;
    // Done before erase_if destroys the list, so that no handle is left for an object that is
    // gone.
    doc.ListHandles.UnregisterObject(list.get());
    return true;
  });
}

void ResolveRtfStyleLists(TDocLoadContext& context) {
  TDoc& doc = context.Doc;
  if (!doc.Styles) return;
  // Each style leaves this loop with 0 or a list handle, which ConvertOldNumbering counts on when
  // it resolves the styles.
  for (int i = 0; i < doc.Styles->Count(); ++i) {
    TParFormat& format = (*doc.Styles)[i].ParFormat;
    if (format.List == NotSet) {
      format.List = 0;
      continue;
    }
    if (format.List == 0) continue;
    // A list made by \pn in the style sheet is a list already; any other value is the \ls
    // number the style sheet gave.
    const TAutoList* made = ResolveList(doc, format.List);
    // Numbers and handles share the field and may coincide. If a style says \ls3 and handle 3
    // happens to be a list made by an override, its OverrideNumbers is not empty, so the 3 is
    // still looked up as a number. A number that no override defined becomes 0.
    if (made == nullptr || !made->OverrideNumbers.empty()) format.List = FindRtfOverrideList(doc, format.List);
    if (format.List != 0 && (format.ListLevel < 0 || format.ListLevel > 8)) format.ListLevel = 0;
  }
}

int SavedListLevelCount(const TDoc& doc, std::int32_t handle) {
  const TAutoList* list = ResolveList(doc, handle);
  if (list == nullptr) return SaveServices().ListLevelCount(doc, handle);
  return list->UsedLevelCount();
}

bool DescribeSavedListLevel(const TDoc& doc, std::int32_t handle, int level, TSavedListLevel& out) {
  const TAutoList* list = ResolveList(doc, handle);
  if (list == nullptr) return SaveServices().DescribeListLevel(doc, handle, level, out);
  // Refused before anything is written to out: level 1 of a simple list returns false.
  if (level < 0 || level >= list->UsedLevelCount()) return false;
  const TListLevel& l = list->Levels[static_cast<std::size_t>(level)];
  out.StartAt = l.Start;
  out.NumberFormat = l.NumberFormat;
  out.Justification = l.Alignment;
  out.Follow = l.Follow;
  out.Legal = l.Legal != 0;
  out.NoRestart = l.NoRestart != 0;
  out.Text = l.Text;
  out.NumberPositions.clear();
  BuildLevelNumberPositions(l.Text, out.NumberPositions);
  out.CharFormat = l.CharFormat;
  out.ParFormat = l.ParFormat;
  out.Picture = l.Picture != nullptr ? doc.ObjectHandles.HandleOf(l.Picture) : 0;
  return true;
}
