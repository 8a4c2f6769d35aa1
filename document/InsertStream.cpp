// Insertion streams into the document: the insert primitive (TDoc::InsertStream), plain text
// turned into a stream (TDoc::InsertText) with the font fallback for characters the running
// font lacks (TDoc::FindFontForCharacter).
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/Document.h"
#include "document/Editing.h"
#include "document/EditingSeams.h"
#include "document/InsertStream.h"
#include "document/Operation.h"
#include "document/PostActions.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Unicode.h"
#include "platform/CodePage.h"
#include "platform/Fonts.h"

// ---------------------------------------------------------------------------------------------
// Helpers shared with the other primitives

TCharFormat FormatInEffectAt(const TPar& par, std::int32_t offset) {
  // The format of the character before offset, which is what text typed there would continue.
  // Offset 0 and an empty paragraph have no such character and take the paragraph's start format.
  // Offsets past the end are cut back: with 5 characters, offset 9 reads character 4, the last
  // one.
  TCharFormat format;
  if (offset <= 0 || par.CharCount() == 0)
    par.GetStartCharFormat(format);
  else
    par.GetCharFormatAt(std::min(offset, par.CharCount()) - 1, format);
  return format;
}

void AppendAttributeDifferences(TMemory& stream, const TCharFormat& values, const TCharFormat& base) {
  // A field's index doubles as its tag code. A NotSet value writes nothing, so that field stays as
  // the stream had it.
  for (int k = 0; k < CharFormatFieldCount; ++k)
    if (values[k] != base[k] && values[k] != NotSet) AppendTag(stream, static_cast<std::uint8_t>(k), values[k]);
}

std::int32_t CountStreamBreaks(const TMemory& stream) {
  // Splitting yields one piece more than there are breaks, so a stream without a break gives one
  // piece and the count 0.
  return static_cast<std::int32_t>(SplitInsertionStream(stream).size()) - 1;
}

std::int32_t ParCharCount(const TDoc& doc, std::int32_t par) {
  const TPar* p = doc.Par(par);
  return p != nullptr ? p->CharCount() : 0;
}

void SortAndNormalize(TCompoundFragment& fragment) {
  // Works on a copy of the ranges, turning reversed ones round first because the sort looks only
  // at their starts. Ranges with equal starts keep their order.
  std::vector<TDocRange> ranges;
  for (std::int32_t i = 0; i < fragment.Count(); ++i) {
    TDocRange r = *fragment.GetRange(i);
    if (PositionBefore(r.End, r.Start)) std::swap(r.Start, r.End);
    ranges.push_back(r);
  }
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const TDocRange& a, const TDocRange& b) { return PositionBefore(a.Start, b.Start); });
  // The block flag is read before the ranges are rewritten and put back before Normalize, so that
  // Normalize runs with the caller's setting.
  const std::uint8_t block = fragment.BlockSelection;
  fragment.SetCount(static_cast<std::int32_t>(ranges.size()));
  for (std::size_t i = 0; i < ranges.size(); ++i) *fragment.GetRange(static_cast<std::int32_t>(i)) = ranges[i];
  fragment.BlockSelection = block;
  fragment.Normalize();
}

// ---------------------------------------------------------------------------------------------
// The insert primitive

void InsertStreamHolding(TDoc& doc, const TMemory& stream, const TDocPosition& position, std::int32_t breaks,
                         std::uint8_t story, std::uint16_t flags, std::vector<std::unique_ptr<TSection>> sections) {
  (void)breaks;
  if (doc.ParCount() == 0) return;
  // A private copy, since format tags may be appended to it and it then moves into the operation,
  // while the caller's stream stays as it was.
  TMemory copy;
  copy.Assign(stream);

  // Where the content goes: one past the last paragraph only for whole paragraphs; never
  // behind a paragraph's mark.
  TDocPosition start = position;
  start.Par = std::max(start.Par, 0);
  // The number of breaks is counted from the stream itself, and it decides below whether a
  // position past the last paragraph is allowed.
  const std::int32_t count = CountStreamBreaks(copy);
  if (start.Par >= doc.ParCount() && count == 0) {
    start.Par = doc.ParCount() - 1;
    start.Offset = NotSet;
  }
  if (start.Par < doc.ParCount()) {
    const TPar& par = *doc.Par(start.Par);
    // The last valid offset is the one in front of the paragraph's mark: with 6 characters it is
    // 5. NotSet stands for that offset.
    const std::int32_t last = std::max(par.CharCount() - 1, 0);
    start.Offset = start.Offset == NotSet ? last : std::clamp(start.Offset, 0, last);
  } else {
    start.Par = doc.ParCount();
    start.Offset = 0;
  }

  IEditingSeams& seams = EditingSeams();
  std::vector<TField*> links;
  // Only an insertion without a break can stay within a link's text. The links are collected now,
  // while their text still equals their address, and retargeted at the end of this function once
  // the text has changed.
  if (count == 0) {
    TDocRange one;
    MakeRange(start.Par, start.Offset, start.Par, start.Offset + 1, one);
    links = seams.CollectSelfAddressedLinks(doc, one);
  }
  // Read once, so that the begin and end calls of the mark relocation are either both made or both
  // left out.
  const bool tracked = doc.Flag(dsInsertTracked);
  if (!tracked) seams.BeginMarkRelocation(doc, start, start);

  // The text behind the insertion keeps its own formatting.
  if ((flags & ieNoTrailingFormat) == 0 && start.Par < doc.ParCount()) {
    // Taken before the insertion, when the offset still refers to the old text. All fields are
    // then written behind the new content, so whatever formatting the stream ends with doesn't run
    // on into the text that follows.
    const TCharFormat after = FormatInEffectAt(*doc.Par(start.Par), start.Offset);
    for (int k = 0; k < CharFormatFieldCount; ++k) AppendTag(copy, static_cast<std::uint8_t>(k), after[k]);
  }

  // The operation takes over the stream and, through HoldSection and HoldField, the sections and
  // fields the stream refers to, so these stay alive as long as the history may undo or redo it.
  auto op = std::make_unique<TInsDelOperation>(doc, 0);
  op->Stream = std::move(copy);
  op->StartPar = start.Par;
  op->StartOffset = start.Offset;
  op->BreakCount = count;
  op->OwnsObjects = (flags & ieNoObjectOwnership) != 0 ? 0 : 1;
  op->Story = std::min<std::uint8_t>(story, stHeadersFooters);
  for (auto& section : sections) op->HoldSection(std::move(section));
  for (auto& section : doc.PendingStreamSections) op->HoldSection(std::move(section));
  for (auto& field : doc.PendingStreamFields) op->HoldField(std::move(field));
  // The pending lists are emptied once handed over, so the next insertion doesn't take the same
  // objects again.
  doc.PendingStreamSections.clear();
  doc.PendingStreamFields.clear();
  // The first insertion runs through the same code as a later redo. The end of the content is
  // asked for only afterwards, and before the operation is given away.
  op->Redo();
  TDocPosition end;
  op->GetContentEnd(end.Par, end.Offset);
  doc.PendingPostActions.Selection.Clear();
  doc.AddSubOperation(std::move(op));
  // Paragraphs added behind the last one started at an index that did not exist before, so the
  // start is brought back into range for the steps below.
  if (start.Par >= doc.ParCount()) start.Par = doc.ParCount() - 1;

  if (!tracked) seams.EndMarkRelocation(doc, end);

  TDocPosition caret = end;
  TDocRange selected;
  MakeRange(start.Par, start.Offset, end.Par, end.Offset, selected);
  if ((flags & ieSmartSpacing) != 0) {
    // The end is handled before the start, because a change at the start of the same paragraph
    // would shift the end's offset.
    const TSmartSpacingResult atEnd = seams.ApplySmartSpacing(doc, end);
    // False when removing blanks at the end used up the whole insertion. One blank inserted at 4
    // ends at 5; with one removed, 5 - 1 = 4 is not beyond the start, so the start is left alone
    // and the selection becomes empty.
    const bool startHandled = end.Par != start.Par || end.Offset - atEnd.RemovedBefore > start.Offset;
    TSmartSpacingResult atStart;
    if (startHandled) atStart = seams.ApplySmartSpacing(doc, start);
    // The caret goes behind a space added at the end, while the selection leaves added spaces out.
    // Four characters inserted at 5 end at 9; with a space added on both sides the caret is at 9 +
    // 1 + 1 = 11 and the selection runs from 6 to 10.
    caret.Offset = end.Offset - atEnd.RemovedBefore + (atEnd.SpaceAdded ? 1 : 0);
    if (start.Par == end.Par)
      caret.Offset += (atStart.SpaceAdded ? 1 : 0) - atStart.RemovedBefore - atStart.RemovedAfter;
    selected.End = caret;
    selected.End.Offset -= atEnd.SpaceAdded ? 1 : 0;
    if (startHandled)
      selected.Start.Offset += (atStart.SpaceAdded ? 1 : 0) - atStart.RemovedBefore;
    else
      selected.Start = selected.End;
  }
  if ((flags & ieSelectInserted) != 0)
    doc.PendingPostActions.Selection.SetSingleRange(selected.Start.Par, selected.Start.Offset, selected.End.Par,
                                                    selected.End.Offset);
  doc.Caret.Par = caret.Par;
  doc.Caret.Offset = caret.Offset;
  // The caret also goes into the pending post actions before they are merged, so both hold the
  // same position.
  doc.PendingPostActions.Caret = doc.Caret;
  doc.MergePostActions();

  if (!links.empty()) seams.RetargetLinks(doc, links);
  seams.SortNoteTexts(doc);
}

void TDoc::InsertStream(const TMemory& stream, const TDocPosition& position, std::int32_t breaks, std::uint8_t story,
                        std::uint16_t flags) {
  InsertStreamHolding(*this, stream, position, breaks, story, flags, {});
}

// ---------------------------------------------------------------------------------------------
// Fonts that show a character

namespace {

// The face a font-table entry names, for creating it.
std::unique_ptr<platform::TFont> CreateFaceFont(const TCharFormat& format) {
  // Size, bold and italic are fixed so that they don't depend on the formatting passed in: the
  // font is created only to see which characters its face has.
  TCharFormat f = format;
  f.FontSize = 32;
  f.Bold = 0;
  f.Italic = 0;
  platform::TLogFont lf;
  MakeLogFont(f, lf);
  lf.Height = 32;
  return platform::FontBackend().CreateFont(lf);
}

std::shared_ptr<const std::vector<std::uint32_t>> ReadCodePoints(const platform::TFont* font) {
  // The list is sorted and free of duplicates because Contains searches it by halves. Without a
  // font the result is an empty list, not null, so a face that can't be created counts as read and
  // shows nothing.
  auto points = std::make_shared<std::vector<std::uint32_t>>();
  bool hasCmap = false;
  if (font != nullptr) GetFontCodePoints(*font, *points, hasCmap);
  std::sort(points->begin(), points->end());
  points->erase(std::unique(points->begin(), points->end()), points->end());
  return points;
}

bool Contains(const std::vector<std::uint32_t>& points, WideChar c) {
  return std::binary_search(points.begin(), points.end(), static_cast<std::uint32_t>(c));
}

// The code points of a font-table entry, read once and kept with the entry.
const std::vector<std::uint32_t>* EntryCodePoints(std::int32_t index) {
  TFontManager* fonts = FontManager();
  // Null means there is no such entry; callers take that as "covers nothing".
  if (fonts == nullptr || index < 0 || index >= fonts->FontCount()) return nullptr;
  TRegFont& entry = *fonts->FontTable[static_cast<std::size_t>(index)];
  if (entry.CodePoints == nullptr) {
    // Entries of one face in other character sets share the face's list.
    for (const auto& other : fonts->FontTable)
      if (other->FontId == entry.FontId && other->CodePoints != nullptr) entry.CodePoints = other->CodePoints;
  }
  if (entry.CodePoints == nullptr) {
    TCharFormat format = DefaultCharFormat;
    format.Font = index;
    const std::unique_ptr<platform::TFont> font = CreateFaceFont(format);
    entry.CodePoints = ReadCodePoints(font.get());
  }
  // The entry keeps the list, so the caller must not delete it.
  return entry.CodePoints.get();
}

AnsiString EntryName(std::int32_t index) {
  // The index isn't checked here: callers pass only a font for which Covers has just returned
  // true.
  TFontManager* fonts = FontManager();
  const TRegFont& entry = fonts->Font(index);
  if (entry.Installed != 0 && entry.FamilyIndex >= 0 && entry.FamilyIndex < fonts->FamilyCount())
    return fonts->Family(entry.FamilyIndex).Name;
  return entry.Name;
}

}  // namespace

// One search for covering fonts: the candidates are gathered once, each font is looked at
// once, and every character's answer is kept for the rest of the call.
class TFontFinder {
 public:
  explicit TFontFinder(TDoc& doc) : doc_(doc) {}

  AnsiString Find(WideChar c, const TCharFormat& format) {
    // One answer is kept per character, together with the font it was asked for. Asking with
    // another running font searches again and replaces it, since the running font is the first
    // candidate.
    if (auto it = answers_.find(c); it != answers_.end() && it->second.first == format.Font) return it->second.second;
    AnsiString name = Search(c, format);
    answers_[c] = {format.Font, name};
    return name;
  }

  // Answers are kept per face (all character sets of a face share its code points).
  bool Covers(std::int32_t font, WideChar c) {
    TFontManager* fonts = FontManager();
    if (fonts == nullptr || font < 0 || font >= fonts->FontCount()) return false;
    const std::int32_t face = fonts->FaceIdOf(font);
    // Successive characters mostly share a face, so its table is kept at hand and the map is
    // looked up only when the face changes. The pointer stays valid as the map grows, because
    // unordered_map doesn't move its elements.
    if (face != coverageFace_ || coverage_ == nullptr) {
      coverageFace_ = face;
      auto& table = coverageByFace_[face];
      // One byte for each of the 65,536 UTF-16 units: 0 is not looked up yet, 1 is covered, 2 is
      // not covered.
      if (table.empty()) table.assign(0x10000, 0);
      coverage_ = &table;
    }
    std::uint8_t& known = (*coverage_)[c];
    if (known == 0) {
      const std::vector<std::uint32_t>* points = EntryCodePoints(font);
      known = points != nullptr && Contains(*points, c) ? 1 : 2;
    }
    return known == 1;
  }

 private:
  AnsiString Search(WideChar c, const TCharFormat& format) {
    // The first hit wins: the running font, then the document's own fonts, then the usual faces,
    // then each installed family. An empty name means that none of them has the character.
    TFontManager* fonts = FontManager();
    if (fonts == nullptr) return {};
    if (Covers(format.Font, c)) return EntryName(format.Font);
    // Put off until the running font has failed, so text that it can show costs no walk through
    // the document.
    if (!documentFontsRead_) ReadDocumentFonts();
    for (const std::int32_t font : documentFonts_)
      if (font != format.Font && Covers(font, c)) return EntryName(font);
    // The usual faces, when they are installed (a stand-in's coverage says nothing of theirs).
    for (const char* face : {"Arial", "Times New Roman", "Arial Unicode MS", "Symbol"}) {
      const int family = fonts->IndexOfFamily(face);
      if (family < 0) continue;
      const std::int32_t font = fonts->FindOrAddFont(face, platform::DEFAULT_CHARSET, false);
      if (font >= 0 && Covers(font, c)) return EntryName(font);
    }
    // Every installed family.
    if (familyPoints_.empty()) familyPoints_.resize(static_cast<std::size_t>(fonts->FamilyCount()));
    // Also bounded by the list's size, which was fixed at the first search, in case the number of
    // families has changed since.
    for (int i = 0; i < fonts->FamilyCount() && i < static_cast<int>(familyPoints_.size()); ++i) {
      auto& points = familyPoints_[static_cast<std::size_t>(i)];
      const AnsiString& name = fonts->Family(i).Name;
      // Each family is read once per finder, from its font-table entry when it has one. Otherwise
      // a font is created from the name alone, without adding an entry to the table.
      if (points == nullptr) {
        const int entry = fonts->IndexOfFont(name);
        if (entry >= 0) {
          const std::vector<std::uint32_t>* known = EntryCodePoints(entry);
          points = known != nullptr ? std::make_shared<std::vector<std::uint32_t>>(*known)
                                    : std::make_shared<std::vector<std::uint32_t>>();
        } else {
          platform::TLogFont lf;
          lf.Height = 32;
          lf.FaceName = name;
          const std::unique_ptr<platform::TFont> font = platform::FontBackend().CreateFont(lf);
          points = ReadCodePoints(font.get());
        }
      }
      if (Contains(*points, c)) return name;
    }
    return {};
  }

  void ReadDocumentFonts() {
    // A flag of its own rather than a test for an empty list, since a document without font tags
    // would otherwise be read again for each search.
    documentFontsRead_ = true;
    // Paragraphs are read from the last to the first, and that order is the order in which their
    // fonts are tried.
    for (std::int32_t p = doc_.ParCount() - 1; p >= 0; --p) {
      const TPar& par = *doc_.Par(p);
      for (TContentCursor cur(par.Content); !cur.AtEnd(); cur.Next()) {
        if (!cur.IsTag() || cur.Code() != cfFont) continue;
        if (std::find(documentFonts_.begin(), documentFonts_.end(), cur.Value()) == documentFonts_.end())
          documentFonts_.push_back(cur.Value());
      }
    }
  }

  TDoc& doc_;
  std::unordered_map<WideChar, std::pair<std::int32_t, AnsiString>> answers_;
  std::vector<std::int32_t> documentFonts_;
  bool documentFontsRead_ = false;
  std::vector<std::shared_ptr<const std::vector<std::uint32_t>>> familyPoints_;
  std::int32_t coverageFace_ = -1;
  std::unordered_map<std::int32_t, std::vector<std::uint8_t>> coverageByFace_;
  std::vector<std::uint8_t>* coverage_ = nullptr;
};

void TDoc::FindFontForCharacter(WideChar c, const TCharFormat& format, AnsiString& name) {
  // The finder lives for this one character. InsertText keeps a single finder for its whole text
  // instead, so repeated characters are answered from its tables.
  TFontFinder finder(*this);
  name = finder.Find(c, format);
}

// ---------------------------------------------------------------------------------------------
// Plain text

namespace {

// Builds the insertion stream and keeps count of it. The member running must always match what the
// tags written so far have set, since later tags are worked out from it. The member items counts
// content only, not format tags, so zero means there is nothing to insert even when the stream
// isn't empty.
struct TTextStreamBuilder {
  TDoc& doc;
  TDocPosition at;
  TMemory stream;
  TCharFormat running;
  std::int32_t breaks = 0;
  std::int32_t items = 0;
  std::vector<std::unique_ptr<TSection>> sections;

  void Tag(std::uint8_t code, std::int32_t value) { AppendTag(stream, code, value); }

  void ParagraphBreak() {
    Tag(tcSpecialChar, pcParEnd);
    stream.AppendByte(StreamParBreak);
    // Taken against DefaultCharFormat rather than the format before the break, so the new
    // paragraph restates every field in which running departs from the defaults.
    AppendAttributeDifferences(stream, running, DefaultCharFormat);
    ++breaks;
    ++items;
  }

  void SectionBreak(std::uint8_t kind) {
    TSection* here = doc.SectionOf(at.Par);
    auto section = std::make_unique<TSection>(&doc);
    if (here != nullptr) section->AssignFormatting(*here);
    section->Format.BreakKind = kind;
    // The stream carries only this handle; the section itself travels beside it in the sections
    // list and must reach the operation together with the stream.
    const std::int32_t handle = doc.SectionHandles.Register(section.get());
    // Done for the first new section only. Further breaks in the same text find the list filled
    // and leave the headers where they are.
    if (sections.empty() && here != nullptr) EditingSeams().MoveHeadersToNewSection(doc, here, section.get());
    sections.push_back(std::move(section));
    Tag(tcSectionBreak, handle);
    stream.AppendByte(StreamParBreak);
    AppendAttributeDifferences(stream, running, DefaultCharFormat);
    ++breaks;
    ++items;
  }

  void Special(std::uint8_t code) {
    Tag(tcSpecialChar, code);
    ++items;
  }

  void Byte(std::uint8_t b) {
    stream.AppendByte(b);
    ++items;
  }

  void SwitchFont(std::int32_t font) {
    // A negative index is the callers' "no such font" and leaves the running font as it is.
    if (font < 0 || font == running.Font) return;
    running.Font = font;
    Tag(cfFont, font);
  }

  // One unit below 32 or a special byte by the table; true when it was one of those.
  template <typename Unit>
  bool Control(const Unit* text, std::int32_t n, std::int32_t& i, std::uint32_t unit) {
    // Takes at most two units for a break, so CR LF CR LF gives two paragraphs breaks and not
    // four. The index is moved to the last unit used; the caller's loop steps past it.
    if (unit == 13 || unit == 10) {
      ParagraphBreak();
      if (i + 1 < n && (text[i + 1] == 13 || text[i + 1] == 10)) ++i;  // CR LF, LF CR, CR CR, LF LF
      return true;
    }
    // A section break is three units: 12, 0 and the kind. When the sequence is cut short or the
    // kind is above sbOddPage, nothing is consumed and the 12 is treated like any other control
    // unit.
    if (unit == 12 && i + 2 < n && text[i + 1] == 0) {
      const std::uint32_t kind = text[i + 2];
      if (kind <= sbOddPage) {
        SectionBreak(static_cast<std::uint8_t>(kind));
        i += 2;
        return true;
      }
    }
    if (unit < 256) {
      if (const std::uint8_t special = SpecialCharOfAnsi(static_cast<std::uint8_t>(unit)); special != 0) {
        Special(special);
        return true;
      }
    }
    // True also for dropped units, so the caller doesn't insert them as text.
    return unit < 32;  // other control bytes are dropped
  }
};

}  // namespace

void TDoc::InsertText(const TMemory& text, const TDocPosition& position, std::uint16_t flags) {
  if (ParCount() == 0) return;
  TTextStreamBuilder b{*this, position, {}, TypingFormat, 0, 0, {}};
  // Only the paragraph is brought into range here, because its format is read below;
  // InsertStreamHolding limits the offset.
  b.at.Par = std::clamp(b.at.Par, 0, ParCount() - 1);
  CompleteCharFormat(b.running, DefaultCharFormat);
  // The format around the insertion is needed twice: for the tags in front of byte text and for
  // those at the end that lead back to it.
  const TCharFormat inEffect = FormatInEffectAt(*Par(b.at.Par), b.at.Offset);
  TFontManager* fonts = FontManager();

  if ((flags & ieUtf16) == 0) {
    AppendAttributeDifferences(b.stream, b.running, inEffect);
    const std::uint8_t* p = text.Data();
    const std::int32_t n = text.Size();
    for (std::int32_t i = 0; i < n; ++i) {
      // Runs of plain bytes go in as a block.
      std::int32_t j = i;
      while (j < n && p[j] >= 32 && SpecialCharOfAnsi(p[j]) == 0) ++j;
      if (j > i) {
        b.stream.AppendBlock(p + i, j - i);
        b.items += j - i;
        // The loop's own increment follows: for 5 plain bytes from index 0, j is 5, i becomes 4
        // and the next pass starts at 5.
        i = j - 1;
        continue;
      }
      // The result can be ignored: a byte that ends a plain run is below 32 or special, and
      // Control deals with both.
      b.Control(p, n, i, p[i]);
    }
  } else {
    // Two bytes make a unit, low byte first, and an odd last byte is ignored: 7 bytes give 3
    // units.
    const std::int32_t n = text.Size() / 2;
    std::vector<WideChar> units(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k)
      units[static_cast<std::size_t>(k)] =
          static_cast<WideChar>(text.Data()[2 * k] | (static_cast<unsigned>(text.Data()[2 * k + 1]) << 8));
    std::vector<char> bytes(static_cast<std::size_t>(n));
    std::vector<int> runEnds, runCodePages;
    // Gives a byte for each unit, and runs of units that share a code page; a NotSet code page
    // marks a run without one.
    if (n > 0) WideToAnsiRuns(units.data(), bytes.data(), n, runEnds, runCodePages);
    auto charsetOfRun = [&](std::size_t r) {
      return runCodePages[r] == NotSet ? platform::DEFAULT_CHARSET : CodePageToCharset(runCodePages[r]);
    };
    // The entry of the running face in another character set, or -1 when the running font is not
    // in the table.
    auto sameFaceIn = [&](std::int32_t charset) {
      if (fonts == nullptr || b.running.Font < 0 || b.running.Font >= fonts->FontCount()) return -1;
      return fonts->FindFontOfCharset(fonts->FaceIdOf(b.running.Font), charset);
    };
    // The first run's font is set before the tags are written, so it goes out with the full set
    // below and needs no second font tag.
    if (!runEnds.empty() && runCodePages[0] != NotSet) {
      const std::int32_t font = sameFaceIn(charsetOfRun(0));
      if (font >= 0) b.running.Font = font;
    }
    for (int k = 0; k < CharFormatFieldCount; ++k) b.Tag(static_cast<std::uint8_t>(k), b.running[k]);

    TFontFinder finder(*this);
    std::size_t run = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      // Run ends are exclusive: with ends 3 and 7, units 0 to 2 belong to the first run and unit 3
      // moves on to the second. A run without a code page keeps the running font.
      while (run + 1 < runEnds.size() && i >= runEnds[run]) {
        ++run;
        if (runCodePages[run] != NotSet) b.SwitchFont(sameFaceIn(charsetOfRun(run)));
      }
      const WideChar u = units[static_cast<std::size_t>(i)];
      const std::uint8_t byte = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
      // Text runs hold no byte below 32: such a conversion goes in as the UTF-16 unit.
      const bool hasCodePage = !runCodePages.empty() && runCodePages[run] != NotSet && byte >= 32;
      if (u < 32) {
        b.Control(units.data(), n, i, u);
        continue;
      }
      // These spaces and the special bytes below come before the font check, so they never cause a
      // change of font.
      if (u == 0x2002 || u == 0x2003 || u == 0x2005) {
        b.Special(u == 0x2002 ? pcEnSpace : u == 0x2003 ? pcEmSpace : pcQuarterEmSpace);
        continue;
      }
      if (hasCodePage && SpecialCharOfAnsi(byte) != 0) {
        b.Special(SpecialCharOfAnsi(byte));
        continue;
      }
      if (fonts != nullptr && !finder.Covers(b.running.Font, u)) {
        // A character no font shows keeps the running font.
        const AnsiString name = finder.Find(u, b.running);
        // The substitute stays the running font for what follows, until a new run or a character
        // it lacks changes it again. It is asked for in the run's character set, because the byte
        // written below is in that run's code page.
        if (!name.empty()) b.SwitchFont(fonts->FindOrAddFont(name, charsetOfRun(run), false));
      }
      if (hasCodePage)
        b.Byte(byte);
      else
        b.Tag(tcWideChar, u), ++b.items;
    }
  }

  // Nothing but format tags was built, so no operation is added and the caret stays where it was.
  if (b.items == 0) {
    PendingPostActions.Caret = Caret;
    MergePostActions();
    for (auto& section : b.sections) SectionHandles.UnregisterObject(section.get());
    return;
  }
  // Leads from the format the new text ends with back to the one in effect before it: if only bold
  // was switched on, a single tag switches it off again. This replaces the full set
  // InsertStreamHolding would append, hence ieNoTrailingFormat.
  AppendAttributeDifferences(b.stream, inEffect, b.running);
  InsertStreamHolding(*this, b.stream, b.at, b.breaks, static_cast<std::uint8_t>(StoryOf(b.at.Par)),
                      flags | ieNoTrailingFormat, std::move(b.sections));
}
