/*
 * Keeps sheets of character and paragraph styles, works out the formats a style yields through its
 * bases, and merges one sheet into another. Styles refer to each other by index within their list,
 * so adding, deleting and importing all keep BasedOn, NextStyle and ParStyle in step with the
 * positions. Imports match styles by name on a working copy, which reaches the real sheet only if
 * the user does not cancel. A manager holds the default sheet and gives built-in styles their
 * standard names; it comes from the thread's own tables first, then from the shared managers.
 */
#include "foundation/Styles.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "foundation/SharedManagers.h"
#include "foundation/Unicode.h"
#include "platform/Locale.h"

namespace {

// --- Names compared without regard to case (user locale) -----------------------------------

bool IsAscii(const AnsiString& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Turkish and Azeri map I and i to other letters; their names take the locale path.
bool SpecialCaseLanguage() {
  // The low ten bits of a Windows language id are the primary language, so regional variants are
  // covered too.
  int primary = platform::UserDefaultLanguage() & 0x3FF;
  return primary == 0x1F || primary == 0x2C;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

WideString LowerWide(const AnsiString& s, int codePage) {
  WideString w;
  if (codePage == 0)
    w = AnsiToWide(s);
  else
    AnsiToWideInCodePage(s, codePage, w);
  return platform::LowerCaseWide(w);
}

// a in the default code page, b either too (codePageB 0) or in codePageB.
bool SameName(const AnsiString& a, const AnsiString& b, int codePageB = 0) {
  // Byte lengths are compared before any conversion, so names of different byte length never
  // match.
  if (a.size() != b.size()) return false;
  // Pure ASCII names need no conversion or locale call, which matters because the name searches
  // call this for style after style.
  if (IsAscii(a) && IsAscii(b) && !SpecialCaseLanguage()) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
  }
  return LowerWide(a, 0) == LowerWide(b, codePageB);
}

// Saturating arithmetic for indents from files.
std::int32_t Sat(std::int64_t v) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min() + 1;  // never NotSet
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(v, lo, hi));
}

void FormatReplaceQuestion(const AnsiString& name, AnsiString& text) {
  text = "Replace style \"" + name + "\" in destination style list with corresponding style from source style list?";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStyle

TStyle::TStyle(TStyleList* list) : List(list) {
  // Formats start out cleared, so that a new style passes on its base's values until it sets its
  // own. List is then put to 0 explicitly, since it is not inherited.
  ClearCharFormat(CharFormat);
  ClearParFormat(ParFormat);
  ParFormat.List = 0;
}

std::unique_ptr<TStyle> TStyle::CreateCopy(TStyleList* list, const TStyle& source) {
  auto style = std::make_unique<TStyle>(list);
  style->Assign(source);
  return style;
}

// List is left alone, so the style stays in its own sheet. ParStyle, BasedOn and NextStyle arrive
// as index numbers of the source's sheet; a caller copying between differently ordered sheets must
// renumber them afterwards, as Add and the import do.
void TStyle::Assign(const TStyle& source) {
  BuiltInIndex = source.BuiltInIndex;
  BasedOn = source.BasedOn;
  NextStyle = source.NextStyle;
  Name = source.Name;
  DisplayName = source.DisplayName;
  HotKey = source.HotKey;
  CharFormat = source.CharFormat;
  ParFormat = source.ParFormat;
}

// Lays the formats of the chain over a starting set, root base first, so the value nearest to the
// style wins. Fields that are NotSet in a style let the earlier value through. Either output
// pointer may be null.
void TStyle::GetEffectiveFormats(TCharFormat* charFormat, TParFormat* parFormat, int flags) const {
  // The chain: root base first, the style itself last.
  std::vector<const TStyle*> chain;
  chain.push_back(this);
  if (List != nullptr) {
    // The style's own index: ParStyle holds it; a style not (yet) in the list has no bases.
    std::int32_t self = ParFormat.ParStyle;
    // ParStyle is only a hint here, because a copied style carries the number of its source. If
    // that slot does not hold this very object, the list is searched; if it is not found, self
    // stays -1 and GetBaseChain adds nothing.
    if (!List->ValidIndex(self) || &(*List)[self] != this) {
      self = -1;
      for (std::int32_t i = 0; i < List->Count() && self < 0; ++i)
        if (&(*List)[i] == this) self = i;
    }
    std::vector<std::int32_t> bases;
    List->GetBaseChain(self, bases);
    for (std::int32_t b : bases) chain.push_back(&(*List)[b]);
  }
  std::reverse(chain.begin(), chain.end());

  const bool unset = (flags & efUnset) != 0;
  TCharFormat cf;
  TParFormat pf;
  // With efUnset the result shows only what the chain itself sets; otherwise the program defaults
  // fill the gaps.
  if (unset) {
    ClearCharFormat(cf);
    ClearParFormat(pf);
  } else {
    cf = DefaultCharFormat;
    pf = DefaultParFormat;
    pf.WidowControl = 0;
    pf.InTable = NotSet;
  }

  for (const TStyle* s : chain) {
    for (int i = 0; i < CharFormatFieldCount; ++i)
      if (s->CharFormat[i] != NotSet) cf[i] = s->CharFormat[i];
    for (int i = pfLineSpacing; i < ParFormatFieldCount; ++i)
      if (s->ParFormat[i] != NotSet) pf[i] = s->ParFormat[i];
    // The indents combine so that the first line keeps its place.
    const std::int32_t f = s->ParFormat.FirstIndent, l = s->ParFormat.LeftIndent;
    std::int32_t& F = pf.FirstIndent;
    std::int32_t& L = pf.LeftIndent;
    const bool fSet = f != NotSet, lSet = l != NotSet;
    // Both indents set, or none known so far: the pair is taken as it stands, including a NotSet
    // half.
    if ((fSet && lSet) || (F == NotSet && L == NotSet)) {
      F = f;
      L = l;
    } else if (lSet) {
      // A lone left indent gives the place of the first line when a hanging indent is inherited.
      // With F = -200 and l = 300, L becomes 500, so the first line starts at 500 - 200 = 300.
      L = (F != NotSet && F < 0) ? Sat(std::int64_t(l) - F) : l;
    } else if (fSet) {
      // The old hang is taken out of L before the new one goes in. From F = -200, L = 500, a style
      // with f = -100 gives L = 300, then 400; the first line stays at 300. F must still hold the
      // old value here, so it is assigned only afterwards.
      if (L != NotSet && F != NotSet && F < 0) L = Sat(std::int64_t(L) + F);
      F = f;
      if (L != NotSet && f < 0) L = Sat(std::int64_t(L) - f);
    }
  }

  // Outline level and list belong to the style itself: whatever the loop took from a base is
  // overwritten, even with NotSet.
  pf.OutlineLevel = ParFormat.OutlineLevel;
  pf.List = ParFormat.List;
  if (!(flags & efKeepLanguage)) cf.Language = NotSet;
  // Indents of the list level replace the combined ones, but only if the service supplies them. An
  // unset level counts as level 0.
  if ((flags & efListIndents) && HasList()) {
    std::int32_t first = 0, left = 0;
    std::int32_t level = ParFormat.ListLevel == NotSet ? 0 : ParFormat.ListLevel;
    if (StyleServices().ListLevelIndents(List ? List->Doc : nullptr, ParFormat.List, level, first, left)) {
      pf.FirstIndent = first;
      pf.LeftIndent = left;
    }
  }
  // 9 lies just past the heading levels 0 to 8, so a style without an outline level is not taken
  // for a heading.
  if (!unset && pf.OutlineLevel == NotSet) pf.OutlineLevel = 9;
  if (!HasList()) pf.ListLevel = unset ? NotSet : 0;

  if (charFormat) *charFormat = cf;
  if (parFormat) *parFormat = pf;
}

void TStyle::GetDescription(bool withBase, AnsiString& text) const {
  text.clear();
  const bool hasBase = List != nullptr && List->ValidIndex(BasedOn);
  TCharFormat cf = CharFormat;
  // A root style has no base name to stand for its font, so the default font and size are filled
  // in and described. This works on the copy cf; the style keeps its unset fields.
  if (withBase && !hasBase) {
    if (cf.Font == NotSet) cf.Font = DefaultCharFormat.Font;
    if (cf.FontSize == NotSet) cf.FontSize = DefaultCharFormat.FontSize;
  }
  std::vector<AnsiString> parts;
  StyleServices().DescribeFormats(cf, ParFormat, parts);
  for (const AnsiString& p : parts) {
    if (p.empty()) continue;
    if (!text.empty()) text += "; ";
    text += p;
  }
  if (withBase && hasBase) {
    const AnsiString& baseName = (*List)[BasedOn].DisplayName;
    // With a base named Normal and the parts "Bold" and "Centered", the text is "Normal + Bold;
    // Centered"; with no parts it is the base name alone.
    text = text.empty() ? baseName : baseName + " + " + text;
  }
  if (withBase && HotKey != 0) {
    const AnsiString key = StyleServices().HotKeyText(HotKey);
    text += "\r\nHot key: " + key;
  }
}

// ---------------------------------------------------------------------------------------------
// TStyleList

std::int32_t TStyleList::Add(std::unique_ptr<TStyle> style) {
  std::int32_t index = Count();
  style->List = this;
  style->ParFormat.ParStyle = index;
  Items.push_back(std::move(style));
  return index;
}

TStyle& TStyleList::AddNew() {
  std::int32_t i = Add(std::make_unique<TStyle>(this));
  return *Items[i];
}

void TStyleList::Assign(const TStyleList& source) {
  // Clearing Items would destroy the source if both were the same list.
  if (&source == this) return;
  Items.clear();
  for (const auto& s : source.Items) Add(TStyle::CreateCopy(this, *s));
}

void TStyleList::Delete(std::int32_t index) {
  QV_ASSERT(ValidIndex(index));
  if (!ValidIndex(index)) return;
  // Styles based on the deleted one move to its base. A style based on itself has no other base to
  // hand over, so its dependants get -1.
  std::int32_t deletedBase = Items[index]->BasedOn;
  if (deletedBase == index) deletedBase = -1;
  for (std::int32_t i = 0; i < Count(); ++i) {
    if (i == index) continue;
    TStyle& s = *Items[i];
    const std::int32_t newIndex = i > index ? i - 1 : i;
    // This must come before the decrement below. Deleting style 2, which is based on 4, first
    // turns a dependant's BasedOn from 2 into 4 and then into 3, the new place of that base.
    if (s.BasedOn == index) s.BasedOn = deletedBase;
    // The bases that follow the deleted style move down, also those just taken over from it.
    if (s.BasedOn > index) --s.BasedOn;
    // A following style that disappears is replaced by style 0; if style 0 is the one deleted, the
    // style follows itself, at its index after the removal.
    if (s.NextStyle == index)
      s.NextStyle = index == 0 ? newIndex : 0;
    else if (s.NextStyle > index)
      --s.NextStyle;
  }
  Items.erase(Items.begin() + index);
  // Every position behind the gap has moved, so ParStyle is written again to match.
  for (std::int32_t i = 0; i < Count(); ++i) Items[i]->ParFormat.ParStyle = i;
}

// Searches from the end, so among styles with equal names the last one is found.
// IndexOfDisplayName does the same.
std::int32_t TStyleList::IndexOfName(const AnsiString& name) const {
  for (std::int32_t i = Count() - 1; i >= 0; --i)
    if (SameName(Items[i]->Name, name)) return i;
  return -1;
}

// Returns the name itself if free, else the first free one of "name 2", "name 3" and so on. The
// style at except is ignored, so a style being renamed does not collide with itself; -1 excludes
// none.
AnsiString TStyleList::UniqueName(const AnsiString& name, std::int32_t except) const {
  auto taken = [&](const AnsiString& candidate) {
    for (std::int32_t i = 0; i < Count(); ++i)
      if (i != except && SameName(Items[i]->Name, candidate)) return true;
    return false;
  };
  if (!taken(name)) return name;
  for (int n = 2;; ++n) {
    AnsiString candidate = name + " " + std::to_string(n);
    if (!taken(candidate)) return candidate;
  }
}

std::int32_t TStyleList::IndexOfDisplayName(const AnsiString& name) const {
  for (std::int32_t i = Count() - 1; i >= 0; --i)
    if (SameName(Items[i]->DisplayName, name)) return i;
  return -1;
}

// The first match counts. Passing -1 finds the first style that is not built in.
std::int32_t TStyleList::IndexOfBuiltIn(std::int32_t builtInIndex) const {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (Items[i]->BuiltInIndex == builtInIndex) return i;
  return -1;
}

std::int32_t TStyleList::IndexOfHotKey(std::int32_t hotKey) const {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (Items[i]->HotKey == hotKey) return i;
  return -1;
}

std::int32_t TStyleList::IndexOfListLevel(std::int32_t list, std::int32_t level) const {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (Items[i]->ParFormat.List == list && Items[i]->ParFormat.ListLevel == level) return i;
  return -1;
}

// Appends the bases nearest first, without the style itself and without clearing dest. The seen
// marks end the walk when styles are based on each other in a circle or a style on itself.
void TStyleList::GetBaseChain(std::int32_t index, std::vector<std::int32_t>& dest) const {
  if (!ValidIndex(index)) return;
  std::vector<bool> seen(Count(), false);
  seen[index] = true;
  for (std::int32_t b = Items[index]->BasedOn; ValidIndex(b) && !seen[b]; b = Items[b]->BasedOn) {
    seen[b] = true;
    dest.push_back(b);
  }
}

// Appends to dest in depth-first order: if B and C are based on A, and D on B, then A gives B, D,
// C. Without recursive only B and C are given. The base itself is never listed, even in a circle.
void TStyleList::GetDerivedStyles(std::int32_t baseIndex, std::vector<std::int32_t>& dest,
                                  bool recursive) const {
  if (!ValidIndex(baseIndex)) return;
  // The styles based on each style, in list order, gathered once: the walk stays linear in
  // the size of the sheet.
  std::vector<std::vector<std::int32_t>> derived(static_cast<std::size_t>(Count()));
  for (std::int32_t i = 0; i < Count(); ++i)
    if (ValidIndex(Items[i]->BasedOn) && Items[i]->BasedOn != i)
      derived[static_cast<std::size_t>(Items[i]->BasedOn)].push_back(i);
  std::vector<bool> seen(Count(), false);
  seen[baseIndex] = true;
  // Depth first without recursion: each entry is a base and the next of its derived styles.
  std::vector<std::pair<std::int32_t, std::size_t>> stack{{baseIndex, 0}};
  while (!stack.empty()) {
    // These are references into the stack, so advancing next is remembered for the return to this
    // base. They dangle once emplace_back grows the stack, hence found is copied out first and
    // neither is used after it.
    auto& [base, next] = stack.back();
    const std::vector<std::int32_t>& children = derived[static_cast<std::size_t>(base)];
    while (next < children.size() && seen[children[next]]) ++next;
    if (next >= children.size()) {
      stack.pop_back();
      continue;
    }
    const std::int32_t found = children[next++];
    seen[found] = true;
    dest.push_back(found);
    if (recursive) stack.emplace_back(found, 0);
  }
}

void TStyleList::GetDisplayNames(std::vector<std::pair<AnsiString, std::int32_t>>& dest) const {
  dest.clear();
  for (std::int32_t i = 0; i < Count(); ++i) dest.emplace_back(Items[i]->DisplayName, i);
}

namespace {

// One import run over a working copy of the destination sheet.
class TStyleImport {
 public:
  TStyleImport(TImportStylesInfo& info, TStyleList& work, bool ask)
      : info_(info), source_(*info.Source), work_(work), ask_(ask) {}

  // The destination index for source index s; -1 for an index the source lacks and after
  // the user cancelled (Cancelled() then tells).
  std::int32_t Import(std::int32_t s) {
    if (cancelled_ || !source_.ValidIndex(s)) return -1;
    // A style reached as somebody's base or next style is struck off the list, so the outer loop
    // does not import it again.
    Remove(todo, s);
    const TStyle& src = source_[s];
    std::int32_t d = work_.IndexOfName(src.Name);
    if (d < 0) {
      d = work_.Add(TStyle::CreateCopy(&work_, src));
      // The style is in the working list and in done_ before its references are followed. A circle
      // of references therefore finds it by name and returns its index instead of recursing for
      // ever.
      done_.push_back(d);
      info_.Added.push_back(d);
      ImportReferences(d, src);
      return d;
    }
    if (!Contains(done_, d) && info_.Mode == 1 && !noToAll_ &&
        (Contains(info_.ToImport, s) || info_.ReplaceListedOnly == 0)) {
      done_.push_back(d);
      bool replace = true;
      if (ask_) {
        AnsiString text;
        FormatReplaceQuestion(src.DisplayName, text);
        MessageBoxLastButton = mbCancel;
        TModalResult r = ShowMessageBox(text, mkConfirmation, mbsSaveAll);
        // Closing the box without an answer counts as cancel.
        if (r == mrCancel || r == mrNone) {
          cancelled_ = true;
          return -1;
        }
        if (r == mrNo) replace = false;
        if (r == mrNoToAll) {
          replace = false;
          // Later existing styles are kept without asking; missing ones are still added.
          noToAll_ = true;
          ask_ = false;
        }
        if (r == mrYesToAll) ask_ = false;
      }
      if (replace) {
        TStyle& dst = work_[d];
        dst.Assign(src);
        // Assign brought the source's index along; the style must carry its place in the
        // destination.
        dst.ParFormat.ParStyle = d;
        info_.Replaced.push_back(d);
        ImportReferences(d, src);
      }
    }
    return d;
  }

  bool Cancelled() const { return cancelled_; }
  std::vector<std::int32_t> todo;

 private:
  // BasedOn and NextStyle of the style at d, copied from src, become destination indexes.
  void ImportReferences(std::int32_t d, const TStyle& src) {
    // Until this step the copied BasedOn is still a source index. Import returns the matching
    // destination index, adding the base if needed, or -1 if the source has no such style. Source
    // style 7 stored here as 3 is normal.
    if (src.BasedOn != -1) {
      std::int32_t b = Import(src.BasedOn);
      if (cancelled_) return;
      // The style is looked up by index after the recursion, which may have appended styles; d
      // itself stays right because the run never removes any.
      work_[d].BasedOn = b;
    }
    if (src.NextStyle != -1) {
      std::int32_t n = Import(src.NextStyle);
      if (cancelled_) return;
      work_[d].NextStyle = n;
    }
  }

  static bool Contains(const std::vector<std::int32_t>& v, std::int32_t x) {
    return std::find(v.begin(), v.end(), x) != v.end();
  }
  static void Remove(std::vector<std::int32_t>& v, std::int32_t x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
  }

  TImportStylesInfo& info_;
  const TStyleList& source_;
  TStyleList& work_;
  bool ask_;
  bool noToAll_ = false;
  bool cancelled_ = false;
  // Destination indexes already added or decided upon, including those the user chose to keep, so
  // no question is put twice.
  std::vector<std::int32_t> done_;
};

}  // namespace

// Returns false only after a cancel, with the sheet's styles not merged and both result lists
// empty. A missing source, or the sheet itself as source, merges nothing and returns true.
// Built-in styles are identified again in each case.
bool TStyleList::ImportStyles(TImportStylesInfo& info, bool ask) {
  info.Added.clear();
  info.Replaced.clear();
  bool ok = true;
  if (info.Source != nullptr && info.Source != this) {
    TStyleList work(Doc);
    work.Assign(*this);
    TStyleImport run(info, work, ask);
    run.todo = info.ToImport;
    while (!run.todo.empty() && !run.Cancelled()) {
      std::int32_t s = run.todo.front();
      run.todo.erase(run.todo.begin());
      run.Import(s);
    }
    ok = !run.Cancelled();
    if (ok) {
      for (std::int32_t i = 0; i < work.Count(); ++i) {
        if (i < Count()) {
          // The working copy only ever grows, so its first Count() styles match the existing ones
          // by index. They are overwritten in place, which keeps the style objects alive, and the
          // indexes in Added and Replaced hold for this sheet too.
          Items[i]->Assign(work[i]);
        } else {
          Add(TStyle::CreateCopy(this, work[i]));
        }
      }
    } else {
      info.Added.clear();
      info.Replaced.clear();
    }
  }
  ::IdentifyBuiltInStyles(*this);
  return ok;
}

// ---------------------------------------------------------------------------------------------
// TStyleManager

namespace {

void IdentifyBuiltIn(TStyleList& list) {
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    TStyle& s = list[i];
    s.BuiltInIndex = -1;
    int found = -1;
    // The names in BuiltInStyleNames take precedence; the English ones are tried only if none of
    // those fits. Both tables are read as Windows-1252.
    for (int k = 0; k < BuiltInStyleCount && found < 0; ++k)
      if (SameName(s.Name, BuiltInStyleNames[k], 1252)) found = k;
    for (int k = 0; k < BuiltInStyleCount && found < 0; ++k)
      if (SameName(s.Name, EnglishStyleNames[k], 1252)) found = k;
    if (found >= 0) {
      s.BuiltInIndex = found;
      // Name becomes the English form, so sheets made under other display names still match in
      // IndexOfName during an import.
      s.Name = EnglishStyleNames[found];
      s.DisplayName = BuiltInStyleNames[found];
      // Table places 1 to 9 get outline levels 0 to 8, replacing any level the style had.
      if (found >= 1 && found <= 9) s.ParFormat.OutlineLevel = found - 1;
    } else {
      s.DisplayName = s.Name;
    }
  }
}

TStyleManager* CurrentStyleManager() {
  if (const TThreadTables* own = ThreadTables(); own != nullptr && own->Styles != nullptr) return own->Styles;
  TFormattingManagers* managers = CurrentFormattingManagers();
  return managers ? managers->Styles.get() : nullptr;
}

}  // namespace

TStyleManager::TStyleManager(std::int32_t defaultFont) {
  auto add = [this](int builtIn) -> TStyle& {
    TStyle& s = Default.AddNew();
    s.Name = EnglishStyleNames[builtIn];
    return s;
  };
  // Must be added first: the BasedOn and NextStyle values of 0 below refer to it.
  TStyle& normal = add(bsNormal);
  normal.NextStyle = 0;
  normal.CharFormat.Font = defaultFont;
  normal.CharFormat.FontSize = 20;
  for (int n = 1; n <= 9; ++n) {
    TStyle& h = add(bsHeading1 + n - 1);
    h.BasedOn = 0;
    h.NextStyle = 0;
    h.ParFormat.OutlineLevel = n - 1;
    h.ParFormat.ListLevel = n - 1;
  }
  for (int builtIn : {bsHeader, bsFooter}) {
    TStyle& s = add(builtIn);
    s.BasedOn = 0;
    // ParStyle is the style's own index, set by Add, so a header or footer paragraph is followed
    // by another of its kind.
    s.NextStyle = s.ParFormat.ParStyle;
  }
  TStyle& tocTitle = add(bsTocTitle);
  tocTitle.CharFormat.FontSize = 24;
  tocTitle.CharFormat.Bold = 1;
  tocTitle.ParFormat.Alignment = 1;
  tocTitle.ParFormat.KeepNext = 1;
  tocTitle.ParFormat.SpaceBefore = 120;
  for (int n = 1; n <= 9; ++n) {
    TStyle& t = add(bsToc1 + n - 1);
    // Each level is indented 240 further: level 1 at 0, level 3 at 480.
    t.ParFormat.LeftIndent = (n - 1) * 240;
  }
  for (int builtIn : {bsFootnoteText, bsEndnoteText}) {
    TStyle& s = add(builtIn);
    s.BasedOn = 0;
    s.NextStyle = s.ParFormat.ParStyle;
    s.CharFormat.FontSize = 20;
  }
  IdentifyBuiltInStyles(Default);
}

void TStyleManager::IdentifyBuiltInStyles(TStyleList& list) const {
  if (Disabled) return;
  IdentifyBuiltIn(list);
}

// Mode 0 adds the default sheet's style 0 if its name is missing and never replaces an existing
// one, so no question appears although ask is true.
void TStyleManager::EnsureNormalStyle(TStyleList& list) const {
  TImportStylesInfo info(&Default);
  info.Mode = 0;
  info.ToImport.push_back(0);
  list.ImportStyles(info, true);
}

// With a manager its Disabled switch is respected; without one the styles are identified directly.
void IdentifyBuiltInStyles(TStyleList& list) {
  if (TStyleManager* manager = CurrentStyleManager())
    manager->IdentifyBuiltInStyles(list);
  else
    IdentifyBuiltIn(list);
}

// Gives the empty text when no French name matches. The two arguments must be different strings,
// because english is cleared before name is read.
void FrenchToEnglishStyleName(const AnsiString& name, AnsiString& english) {
  english.clear();
  WideString lowered = LowerWide(name, 0);
  for (int i = 0; i < BuiltInStyleCount; ++i) {
    WideString french = LowerWide(FrenchStyleNames[i], 1252);
    if (french.size() == lowered.size() && french == lowered) {
      english = EnglishStyleNames[i];
      return;
    }
  }
}

TStyleManager* StyleManager() {
  TStyleManager* manager = CurrentStyleManager();
  QV_ASSERT(manager != nullptr && "style manager used before it was set up");
  return manager;
}

TStyleManager& CreateStyleManager() {
  // The default font is read once, here; with no font manager yet, the default sheet gets font 0.
  const std::int32_t font = FontManagerCreated() ? FontManager()->DefaultFont : 0;
  TFormattingManagers& managers = FormattingManagersInEffect();
  managers.Styles = std::make_unique<TStyleManager>(font);
  return *managers.Styles;
}

void FreeStyleManager() {
  // Does nothing if the shared managers do not exist. A style manager in a thread's own tables is
  // not touched.
  if (TFormattingManagers* managers = CurrentFormattingManagers()) managers->Styles.reset();
}
