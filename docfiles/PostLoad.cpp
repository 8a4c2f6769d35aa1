// The post-load fix-ups.
#include "docfiles/PostLoad.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "document/Fields.h"
#include "document/Lists.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "platform/CodePage.h"

namespace {

// Puts a loaded document in order by changing it in place. RunPostLoadFixups calls the steps in a
// fixed order: style links and toggle values are settled first, then the styles are reduced to
// differences from their base, and only then are their lists and outline levels copied to the
// paragraphs. Where tags have to leave a paragraph, the other content items are copied into a new
// block that replaces its content. Field positions are updated last, after the steps that can
// remove fields or tags.
bool EqualNoCase(const AnsiString& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return i == a.size() && b[i] == 0;
}

// The on/off character fields that may hold the toggle value 129.
constexpr int ToggleFields[] = {2, 3, 4, 5, 9, 10, 11, 12, 13, 14};
// In a style this value stands for the opposite of what the style inherits;
// ResolveStyleInheritance replaces it with a plain value.
constexpr std::int32_t ToggleValue = 129;

}  // namespace

// Removes every tag of the field from the paragraphs and the field from the document.
void UnlinkField(TDoc& doc, TField* field) {
  // A field without a handle has no tags to look for. The handle is unregistered only after the
  // tags that carry it are gone, and the erase below drops the document's owning pointer, so the
  // caller must not use field afterwards.
  const std::int32_t handle = doc.FieldHandles.HandleOf(field);
  if (handle != 0) {
    for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
      TPar* par = doc.Par(p);
      bool found = false;
      TMemory rebuilt;
      for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
        if (c.IsExtentTag() && c.Value() == handle) {
          found = true;
          continue;
        }
        rebuilt.AppendBlock(c.Data() + c.Offset(), c.ItemLength());
      }
      if (found) par->SetContent(rebuilt);
    }
    doc.FieldHandles.Unregister(handle);
  }
  std::erase_if(doc.Fields, [field](const TOwnedPtr<TField>& f) { return f.get() == field; });
  doc.SetFlag(dsFieldPositionsStale, true);
}


// ---------------------------------------------------------------------------------------------
// Styles

void ResolveStyleInheritance(TStyleList& styles) {
  const int count = styles.Count();
  for (int i = 0; i < count; ++i) {
    TStyle& s = styles[i];
    if (s.BasedOn == i || !styles.ValidIndex(s.BasedOn)) s.BasedOn = -1;
  }
  // Cycles: walk each chain; the link that leads back into the chain is cut.
  std::vector<int> seenIn(static_cast<std::size_t>(count), -1);
  // seenIn holds the number of the walk that last met a style, so it needs no clearing between
  // walks. With 0 based on 1, 1 on 2 and 2 on 1, walk 0 meets 1 again from 2 and cuts the link of
  // 2.
  for (int i = 0; i < count; ++i) {
    int at = i;
    seenIn[static_cast<std::size_t>(at)] = i;
    for (int steps = 0; steps < count; ++steps) {
      const int next = styles[at].BasedOn;
      if (next < 0) break;
      if (seenIn[static_cast<std::size_t>(next)] == i) {
        styles[at].BasedOn = -1;
        break;
      }
      seenIn[static_cast<std::size_t>(next)] = i;
      at = next;
    }
  }
  // Toggles, parents first.
  std::vector<std::uint8_t> done(static_cast<std::size_t>(count), 0);
  std::vector<int> chain;
  for (int i = 0; i < count; ++i) {
    chain.clear();
    // The chain is gathered child first, up to a style already done, and worked through backwards.
    // A style's ancestors therefore hold no toggle values when its own are resolved.
    for (int at = i; at >= 0 && done[static_cast<std::size_t>(at)] == 0; at = styles[at].BasedOn) chain.push_back(at);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      TStyle& s = styles[*it];
      for (const int f : ToggleFields) {
        if (s.CharFormat[f] != ToggleValue) continue;
        std::int32_t inherited = DefaultCharFormat[f];
        for (int up = s.BasedOn, steps = 0; up >= 0 && steps < count; up = styles[up].BasedOn, ++steps) {
          if (styles[up].CharFormat[f] != NotSet) {
            inherited = styles[up].CharFormat[f];
            break;
          }
        }
        // With a parent at 1, a child holding 129 becomes 0, and a grandchild holding 129 becomes
        // 1 again.
        s.CharFormat[f] = (inherited & 0x7F) ^ 1;
      }
      done[static_cast<std::size_t>(*it)] = 1;
    }
  }
}

void ReduceStyleFormats(TDocLoadContext& context) {
  TDoc& doc = context.Doc;
  if (context.StylesAreDifferences || doc.Styles == nullptr) return;
  TStyleList& styles = *doc.Styles;
  const int count = styles.Count();
  std::vector<TCharFormat> chars(static_cast<std::size_t>(count));
  std::vector<TParFormat> pars(static_cast<std::size_t>(count));
  // All effective formats are taken before any style is reduced, because the second loop changes
  // in place the formats they are built from.
  for (int i = 0; i < count; ++i)
    styles[i].GetEffectiveFormats(&chars[static_cast<std::size_t>(i)], &pars[static_cast<std::size_t>(i)], efUnset);
  for (int i = 0; i < count; ++i) {
    TStyle& s = styles[i];
    TCharFormat baseChar = DefaultCharFormat;
    TParFormat basePar = DefaultParFormat;
    if (styles.ValidIndex(s.BasedOn)) {
      baseChar = chars[static_cast<std::size_t>(s.BasedOn)];
      basePar = pars[static_cast<std::size_t>(s.BasedOn)];
    }
    // With these unset in the base, a style's own ParStyle and List are not compared with
    // inherited ones. FixStyles turns an unset List into 0, so a list dropped here as equal to the
    // base's would be lost.
    basePar.ParStyle = NotSet;
    basePar.List = NotSet;
    ReduceCharFormat(s.CharFormat, baseChar);
    ReduceParFormat(s.ParFormat, basePar);
  }
}

void FixStyles(TDocLoadContext& context) {
  TDoc& doc = context.Doc;
  if (doc.Styles == nullptr) return;
  TStyleList& styles = *doc.Styles;
  for (int i = 0; i < styles.Count(); ++i) {
    TStyle& s = styles[i];
    s.CharFormat.Language = NotSet;
    // The outline level counts from 0: a heading with BuiltInIndex 1 gets level 0.
    if (s.IsHeading()) s.ParFormat.OutlineLevel = s.BuiltInIndex - 1;
    if (s.ParFormat.List == NotSet) s.ParFormat.List = 0;
    if (s.ParFormat.List != 0 && (s.ParFormat.ListLevel < 0 || s.ParFormat.ListLevel > 8)) s.ParFormat.ListLevel = 0;
  }
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    TPar* par = doc.Par(p);
    if (!styles.ValidIndex(par->Format.ParStyle)) continue;
    const TStyle& s = styles[par->Format.ParStyle];
    // The style's list replaces the paragraph's own unless the load has already settled the
    // paragraphs' lists. The level goes with it, since it was checked against 0 to 8 above
    // together with that list.
    if (s.ParFormat.List != 0 && !context.ParagraphListsResolved) {
      par->Format.List = s.ParFormat.List;
      par->Format.ListLevel = s.ParFormat.ListLevel;
    }
    if (s.IsHeading()) par->Format.OutlineLevel = s.ParFormat.OutlineLevel;
  }
}

// ---------------------------------------------------------------------------------------------
// Lists

void FixListLevels(TDoc& doc) {
  TFontManager* fm = FontManager();
  for (auto& list : doc.Lists) {
    if (list == nullptr) continue;
    for (int l = 0; l < list->UsedLevelCount(); ++l) {
      TListLevel& level = list->Levels[static_cast<std::size_t>(l)];
      if (level.ParFormat.FirstIndent == NotSet) level.ParFormat.FirstIndent = 0;
      if (level.ParFormat.LeftIndent == NotSet) level.ParFormat.LeftIndent = 0;
      // Bullets in a symbol font are moved to the private-use range where such fonts keep their
      // characters: 0xB7 becomes 0xF0B7. Text above 255 is skipped, so a bullet already moved is
      // not moved twice.
      if (!IsBulletNumberFormat(level.NumberFormat) || level.Text.empty() || level.Text[0] > 255) continue;
      const std::int32_t font = level.CharFormat.Font;
      if (fm != nullptr && font >= 0 && font < fm->FontCount() && fm->Font(font).Charset == platform::SYMBOL_CHARSET)
        level.Text[0] = static_cast<WideChar>(0xF000 + level.Text[0]);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Caret and notes

void RestoreCaretBookmark(TDocLoadContext& context) {
  TDoc& doc = context.Doc;
  if (doc.Format != dfWordDoc) return;
  // The search runs from the back, and only the last such bookmark is used. It is removed even
  // when its name does not split into four parts; the return must follow at once, because
  // UnlinkField changes the list being walked.
  for (auto it = doc.Fields.rbegin(); it != doc.Fields.rend(); ++it) {
    TField* f = it->get();
    if (f == nullptr || f->Kind != fkBookmark || f->Instruction.rfind("_CursorPos_", 0) != 0) continue;
    std::vector<AnsiString> parts;
    std::size_t from = 0;
    for (;;) {
      const std::size_t at = f->Instruction.find('_', from);
      parts.push_back(f->Instruction.substr(from, at == AnsiString::npos ? AnsiString::npos : at - from));
      if (at == AnsiString::npos) break;
      from = at + 1;
    }
    // "_CursorPos_12_3" splits into "", "CursorPos", "12", "3".
    if (parts.size() == 4) {
      context.CaretPar = std::atoi(parts[2].c_str());
      context.CaretChar = std::atoi(parts[3].c_str());
    }
    UnlinkField(doc, f);
    return;
  }
}

void ApplyNoteReferenceStyles(TDocLoadContext& context) {
  TDoc& doc = context.Doc;
  if (context.CharStyles != nullptr) {
    bool footnote = false;
    bool endnote = false;
    for (int i = 0; i < context.CharStyles->Count(); ++i) {
      const TStyle& s = (*context.CharStyles)[i];
      if (!footnote && EqualNoCase(s.Name, "Footnote Reference")) {
        doc.FootnoteMarkFormat = s.CharFormat;
        footnote = true;
      } else if (!endnote && EqualNoCase(s.Name, "Endnote Reference")) {
        doc.EndnoteMarkFormat = s.CharFormat;
        endnote = true;
      }
    }
  }
  // The document keeps no character styles: the numbers of the file's go from the text.
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    TPar* par = doc.Par(p);
    bool found = false;
    // The first pass only looks for a set character style, so paragraphs without one are not
    // rebuilt. The rebuild then drops every character style tag, the NotSet ones included.
    for (TContentCursor c(par->Content); !c.AtEnd(); c.Next())
      if (c.IsAttributeTag() && c.Code() == cfCharStyle && c.Value() != NotSet) {
        found = true;
        break;
      }
    if (!found) continue;
    TMemory rebuilt;
    for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
      if (c.IsAttributeTag() && c.Code() == cfCharStyle) continue;
      rebuilt.AppendBlock(c.Data() + c.Offset(), c.ItemLength());
    }
    par->SetContent(rebuilt);
  }
}

void RunPostLoadFixups(TDocLoadContext& context) {
  TDoc& doc = context.Doc;
  if (doc.Styles != nullptr) ResolveStyleInheritance(*doc.Styles);
  ApplyPictureBullets(context);
  RestoreCaretBookmark(context);
  if (TStyleManager* manager = StyleManager()) {
    if (doc.Styles == nullptr) doc.Styles = MakeOwned(new TStyleList(&doc));
    manager->EnsureNormalStyle(*doc.Styles);
  }
  // The reduction goes before FixStyles, which writes outline levels and zero lists into the
  // styles that the reduction could otherwise take for differences to compare.
  ReduceStyleFormats(context);
  FixStyles(context);
  FixListLevels(doc);
  UpdateLinkedPictures(context);
  ApplyNoteReferenceStyles(context);
  // The fields' positions are placed now, while the document opens, so that the first lookup
  // after it (the first slice of the background spell check, a click into a field) does not
  // scan a big document.
  doc.UpdateFieldPositions();
}
