// Alignment, metrics, the zoomed widths and the position queries of a line.
#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "document/Document.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "foundation/TabTables.h"
#include "view/Line.h"
#include "view/Measuring.h"
#include "view/Page.h"

namespace view {

namespace {

// A zoom of zero or less counts as 100, so callers can divide by the result.
std::int32_t HorizontalZoom(const TDoc& doc) { return doc.Zoom > 0 ? doc.Zoom : 100; }
std::int32_t VerticalZoom(const TDoc& doc) { return doc.ZoomY > 0 ? doc.ZoomY : 100; }

// Everything of a line that the zoomed pass changes.
struct TSavedLine {
  std::int32_t ContentOffset, FirstChar, CharCount, Width, Index;
  std::int32_t BaseAscent, StartFormatIndex, Ascent, Descent, LayoutAscent, ContentLength, TopGap,
      NoteGap, Height, Top, SpacingOverlap, PageSlot;
  TPage* Page;
  TField* LastFootnoteRef;
  TField* LastEndnoteRef;
  bool Overhangs, Hyphenated, Drawing, HasFittedPicture, KeepsPositions;
  std::int16_t Column;

  // Leaves out the boundaries, which TLineGuard swaps, and the zoomed widths with their key and
  // left edge, which a rebuild's callers handle themselves.
  explicit TSavedLine(const TLine& l)
      : ContentOffset(l.ContentOffset), FirstChar(l.FirstChar), CharCount(l.CharCount), Width(l.Width),
        Index(l.Index), BaseAscent(l.BaseAscent), StartFormatIndex(l.StartFormatIndex),
        Ascent(l.Ascent), Descent(l.Descent), LayoutAscent(l.LayoutAscent),
        ContentLength(l.ContentLength), TopGap(l.TopGap), NoteGap(l.NoteGap), Height(l.Height), Top(l.Top),
        SpacingOverlap(l.SpacingOverlap), PageSlot(l.PageSlot), Page(l.Page), LastFootnoteRef(l.LastFootnoteRef()),
        LastEndnoteRef(l.LastEndnoteRef()), Overhangs(l.Overhangs), Hyphenated(l.Hyphenated), Drawing(l.Drawing),
        HasFittedPicture(l.HasFittedPicture), KeepsPositions(l.KeepsPositions), Column(l.Column) {}
  void RestoreTo(TLine& l) const {
    l.ContentOffset = ContentOffset;
    l.FirstChar = FirstChar;
    l.CharCount = CharCount;
    l.Width = Width;
    l.Index = Index;
    l.BaseAscent = BaseAscent;
    l.StartFormatIndex = StartFormatIndex;
    l.Column = Column;
    l.Ascent = Ascent;
    l.Descent = Descent;
    l.LayoutAscent = LayoutAscent;
    l.ContentLength = ContentLength;
    l.TopGap = TopGap;
    l.NoteGap = NoteGap;
    l.Height = Height;
    l.Top = Top;
    l.SpacingOverlap = SpacingOverlap;
    l.PageSlot = PageSlot;
    l.Page = Page;
    l.SetNoteRefs(LastFootnoteRef, LastEndnoteRef);
    l.Overhangs = Overhangs;
    l.Hyphenated = Hyphenated;
    l.Drawing = Drawing;
    l.HasFittedPicture = HasFittedPicture;
    l.KeepsPositions = KeepsPositions;
  }
};

// The shared measuring state, restored when the scope ends.
struct TMeasuringGuard {
  // The reference is declared first because the initialisers below read the state through it at
  // the moment the guard is made. The scratch and width buffers of the state are not saved, so
  // results written to them outlive the guard.
  TMeasuringState& m = Measuring();
  TCharFormat format = m.Format;
  TSharedFont* font = m.Font;
  TKerningPairs* kerning = m.Kerning;
  std::int32_t ascent = m.CurrentAscent;
  std::int32_t descent = m.CurrentDescent;
  bool reselect = m.ReselectDue;
  bool saved = m.Saved;
  TCharFormat savedFormat = m.SavedFormat;
  std::int32_t sa = m.SavedAscent, sd = m.SavedDescent, sb = m.SavedBaseAscent;
  std::vector<int> points = m.HyphenationPoints;
  std::vector<std::int32_t> optional = m.OptionalHyphens;
  ~TMeasuringGuard() {
    m.Format = format;
    m.Font = font;
    m.Kerning = kerning;
    m.CurrentAscent = ascent;
    m.CurrentDescent = descent;
    m.ReselectDue = reselect;
    m.Saved = saved;
    m.SavedFormat = savedFormat;
    m.SavedAscent = sa;
    m.SavedDescent = sd;
    m.SavedBaseAscent = sb;
    m.HyphenationPoints = std::move(points);
    m.OptionalHyphens = std::move(optional);
  }
};

// Lends a line the shared scratch boundaries for a rebuild, then swaps its own back and restores
// the other members. Whatever the rebuild measured must be copied out before the guard ends, since
// afterwards it is left in the scratch.
struct TLineGuard {
  TLine& line;
  TSavedLine saved;
  TLinePositions& scratch;
  explicit TLineGuard(TLine& l) : line(l), saved(l), scratch(Measuring().Scratch) { line.SwapPositions(scratch); }
  ~TLineGuard() {
    line.SwapPositions(scratch);
    saved.RestoreTo(line);
  }
};

// Sets the document's own zoomed mark for a scope and puts back the earlier value, not zero, so
// scopes can nest.
struct TZoomedFlag {
  TDoc& doc;
  std::uint8_t was;
  explicit TZoomedFlag(TDoc& d) : doc(d), was(d.ZoomedMeasuring) { doc.ZoomedMeasuring = 1; }
  ~TZoomedFlag() { doc.ZoomedMeasuring = was; }
};

// Nearest boundary among 0..maxBoundary to x; ties go to the later one when laterOnTie.
std::int32_t NearestBoundary(const TLine& line, std::int32_t x, std::int32_t maxBoundary, bool laterOnTie) {
  std::int32_t best = 0;
  std::int64_t bestD = INT64_MAX;
  for (std::int32_t b = 0; b <= maxBoundary; ++b) {
    // The difference is taken in 64 bits, since two 32-bit positions can lie further apart than 32
    // bits hold.
    const std::int64_t d = std::llabs(static_cast<std::int64_t>(line.GetCharX(b)) - x);
    if (d < bestD || (d == bestD && laterOnTie)) {
      best = b;
      bestD = d;
    }
  }
  return best;
}

}  // namespace

// Makes a block of exactly the size of other, which shrink_to_fit relies on. An empty source
// leaves this array on the shared empty block, whose header must not be written.
TIntArray& TIntArray::operator=(const TIntArray& other) {
  if (this == &other) return *this;
  Free();
  if (other.empty()) return *this;
  Reserve(other.size());
  std::memcpy(data(), other.data(), other.size() * sizeof(std::int32_t));
  block_->Size = other.size();
  return *this;
}

TIntArray& TIntArray::operator=(std::initializer_list<std::int32_t> values) {
  assign(values.size(), 0);
  std::copy(values.begin(), values.end(), data());
  // An empty list also gives the block back, whereas assigning an empty vector keeps the capacity.
  if (values.size() == 0) Free();
  return *this;
}

TIntArray& TIntArray::operator=(const std::vector<std::int32_t>& values) {
  assign(values.size(), 0);
  std::copy(values.begin(), values.end(), data());
  return *this;
}

// Grows the block, never shrinks it. The new header takes over the current size and the values are
// copied before the old block is freed, because Free points block_ at the shared empty block.
void TIntArray::Reserve(std::size_t capacity) {
  if (capacity <= Capacity()) return;
  void* memory = ::operator new(sizeof(TBlock) + capacity * sizeof(std::int32_t));
  auto* block = new (memory) TBlock{size(), capacity};
  if (block->Size > 0) std::memcpy(block->Values(), data(), block->Size * sizeof(std::int32_t));
  Free();
  block_ = block;
}

void TIntArray::assign(std::size_t count, std::int32_t value) {
  if (count > Capacity()) {
    // Freed before reserving, so that Reserve has no old values to copy: they are all about to be
    // overwritten.
    Free();
    Reserve(count);
  }
  // Still the shared empty block here means that count is 0. Return before its size is written.
  if (block_ == Empty()) return;
  std::fill_n(data(), count, value);
  block_->Size = count;
}

void TIntArray::resize(std::size_t count) {
  const std::size_t n = size();
  if (count > Capacity()) Reserve(count);
  if (block_ == Empty()) return;
  // Entries exposed again after an earlier shrink may hold old values, so all from the old size on
  // are cleared. Shrinking keeps the capacity.
  if (count > n) std::fill(data() + n, data() + count, 0);
  block_->Size = count;
}

void TIntArray::push_back(std::int32_t value) {
  const std::size_t n = size();
  // Capacity goes 8, 16, 32 and so on. An empty array has capacity 0 and so gets a block of its
  // own here, before the store below could reach the shared one.
  if (n == Capacity()) Reserve(std::max<std::size_t>(8, n * 2));
  block_->Values()[n] = value;
  block_->Size = n + 1;
}

void TIntArray::shrink_to_fit() {
  if (size() == Capacity()) return;
  if (empty()) {
    Free();
    return;
  }
  // The copy has a block of exact size. The move assignment swaps blocks, so the oversized one is
  // freed along with the local variable.
  TIntArray exact(*this);
  *this = std::move(exact);
}

void TLinePositions::WidenCompact() {
  // Dropped boundaries have nothing to unpack: the array is already empty and just becomes plain
  // again.
  if (narrowCount_ == kDropped) {
    narrowCount_ = kPlain;
    return;
  }
  // Must come before the count is reset, as Values needs it to read the packed form.
  data_ = Values();
  narrowCount_ = kPlain;
}

// The array is empty and the count negative, so size() gives 0 until a change makes the boundaries
// plain again.
void TLinePositions::Drop() {
  data_.Free();
  base_ = 0;
  narrowCount_ = kDropped;
}

void TLinePositions::assign(std::size_t count, std::int32_t value) {
  // All old values are replaced, so the compact form is given up without unpacking it.
  narrowCount_ = kPlain;
  data_.assign(count, value);
}

void TLinePositions::resize(std::size_t count) {
  Widen();
  data_.resize(count);
}

void TLinePositions::push_back(std::int32_t value) {
  Widen();
  data_.push_back(value);
}

void TLinePositions::Set(std::size_t i, std::int32_t value) {
  Widen();
  data_[i] = value;
}

void TLinePositions::ShiftFrom(std::size_t first, std::int64_t delta) {
  Widen();
  // The sum is formed in 64 bits and then clamped. A first index past the end changes nothing.
  for (std::size_t i = first; i < data_.size(); ++i) data_[i] = Clamp32(data_[i] + delta);
}

std::vector<std::int32_t> TLinePositions::Values() const {
  // Covers both the plain form and dropped boundaries, which give an empty vector.
  if (narrowCount_ < 0) return data_.Values();
  std::vector<std::int32_t> values(static_cast<std::size_t>(narrowCount_));
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = (*this)[i];
  return values;
}

// For example 80, 140, 205 become base 80 and the offsets 0, 60, 125, packed into two 32-bit
// entries. Does nothing to a form already compact, and dropped boundaries stay dropped.
void TLinePositions::Compact() {
  if (narrowCount_ >= 0) return;
  if (data_.empty()) {
    data_.Free();
    return;
  }
  const auto [low, high] = std::minmax_element(data_.begin(), data_.end());
  // The widest spread an unsigned 16-bit offset can hold is 65,535. Beyond it the boundaries stay
  // plain and lose their spare capacity.
  if (static_cast<std::int64_t>(*high) - *low > 0xFFFF) {
    data_.shrink_to_fit();
    return;
  }
  base_ = *low;
  TIntArray packed;  // a block of its own, without the spare capacity of the plain one
  // Rounded up, so an odd number of boundaries leaves the last half entry zero.
  packed.assign((data_.size() + 1) / 2, 0);
  auto* out = reinterpret_cast<unsigned char*>(packed.data());
  for (std::size_t i = 0; i < data_.size(); ++i) {
    const auto offset = static_cast<std::uint16_t>(static_cast<std::int64_t>(data_[i]) - base_);
    std::memcpy(out + i * sizeof offset, &offset, sizeof offset);
  }
  // The count is taken from the plain array, so it must be stored before the packed one replaces
  // it.
  narrowCount_ = static_cast<std::int32_t>(data_.size());
  data_ = std::move(packed);
}

// A centred or right-aligned list number stands with its middle or its end at the number
// position: the label line starts that much further left, and a tab after the number still
// ends at the tab stop it reached. The owner's text start takes the shift off again
// (LabelShift, in layout units).
void TLine::AlignListNumber() {
  // Applies to the first line of a label paragraph. For other alignments the shift is set to 0, so
  // that none remains from an earlier layout.
  if (Par->LabelOwner == nullptr || Index != 0) return;
  if (Par->LabelAlignment != 1 && Par->LabelAlignment != 2) {
    Par->LabelShift = 0;
    return;
  }
  // Limited to the last boundary that exists, and -1 when there are none.
  std::int32_t numberEnd = std::min<std::int32_t>(CharCount, static_cast<std::int32_t>(positions_.size()) - 1);
  if (numberEnd < 0) return;
  // The paragraph mark and the follower are no part of the number.
  while (numberEnd > 0 && CharAt(numberEnd - 1) >= 2 && CharAt(numberEnd - 1) <= 3) --numberEnd;
  const bool tab = numberEnd > 0 && CharAt(numberEnd - 1) == pcTab;
  // After this step numberEnd is the index of the follower, if there was one, and so the boundary
  // at which the number ends. One space at most is taken off.
  if (numberEnd > 0 && (tab || CharAt(numberEnd - 1) == ' ')) --numberEnd;
  const std::int64_t width = static_cast<std::int64_t>(positions_[static_cast<std::size_t>(numberEnd)]) - positions_[0];
  const std::int64_t shift = Par->LabelAlignment == 1 ? width / 2 : width;
  Par->LabelShift = static_cast<std::int32_t>(shift);
  if (shift == 0) return;
  // The whole line moves left, then everything from the tab's end on moves back, so the tab
  // absorbs the shift. With boundaries 0, 120 (number end) and 360 (tab end), right alignment
  // gives -120, 0 and 360: the tab grows from 240 to 360.
  positions_.ShiftFrom(0, -shift);
  if (tab) positions_.ShiftFrom(static_cast<std::size_t>(numberEnd + 1), shift);
}

// Distributes the room between the end of the text and the line's width. Needs the boundaries as
// built, in layout units or, in the zoomed pass, in device pixels.
void TLine::Align() {
  if (positions_.empty()) return;
  AlignListNumber();
  TDoc& doc = Doc();
  std::int32_t textEnd = CharCount;
  if (textEnd > 0) {
    const std::uint8_t last = CharAt(textEnd - 1);
    // A closing mark or break character and the spaces before it do not count as text, so they may
    // run past the right edge without affecting the alignment.
    if (last >= 2 && last <= 8) --textEnd;
  }
  while (textEnd > 0 && CharAt(textEnd - 1) == ' ') --textEnd;
  std::int64_t width = Width;
  // Width is in layout units, eight to a pixel at zoom 100, while this pass measures in device
  // pixels: 4800 at zoom 150 gives 900.
  if (IsZoomedPass(doc)) width = RoundDiv(width * HorizontalZoom(doc), 800);
  std::int64_t slack = width - positions_[static_cast<std::size_t>(textEnd)];
  // Text wider than the line is left where it is instead of being shifted left or squeezed.
  if (slack < 0) slack = 0;
  if (slack == 0) return;
  const std::int32_t alignment = Par->Format.Alignment;
  if (alignment == 1 || alignment == 2) {
    const std::int64_t shift = alignment == 1 ? slack / 2 : slack;
    positions_.ShiftFrom(0, shift);
    return;
  }
  // Justified text is stretched, except on the paragraph's last line.
  if (alignment != 3 || IsLastLine()) return;
  std::int32_t s = 0;
  while (s < textEnd && CharAt(s) == ' ') ++s;
  // Stretching begins after the last tab, and after any leading spaces, so text placed by a tab
  // stop keeps its start.
  std::int32_t start = s;
  for (std::int32_t i = s; i < textEnd; ++i)
    if (CharAt(i) == pcTab) start = i + 1;
  std::int32_t spaces = 0;
  for (std::int32_t i = start; i < textEnd; ++i)
    if (CharAt(i) == ' ') ++spaces;
  if (spaces == 0) return;
  const double per = static_cast<double>(slack) / spaces;
  // Taken before anything moves: the last character is placed after the loop and keeps this width.
  const std::int32_t lastWidth = positions_[static_cast<std::size_t>(CharCount)] - positions_[static_cast<std::size_t>(CharCount - 1)];
  std::int32_t k = 0;
  std::int64_t shift = 0;
  for (std::int32_t b = start + 1; b <= CharCount - 1; ++b) {
    if (CharAt(b - 1) == ' ' && k < spaces) {
      ++k;
      // The total shift is rounded, not each space's share, so errors don't add up. A slack of 10
      // over 4 spaces gives shifts of 2, 5, 8 and 10, that is extra widths of 2, 3, 3 and 2.
      shift = static_cast<std::int64_t>(std::nearbyint(k * per));  // ties to even
    }
    positions_.Set(static_cast<std::size_t>(b), Clamp32(positions_[static_cast<std::size_t>(b)] + shift));
  }
  if (CharCount >= 1)
    positions_.Set(
        static_cast<std::size_t>(CharCount),
        Clamp32(static_cast<std::int64_t>(positions_[static_cast<std::size_t>(CharCount - 1)]) + lastWidth));
}

void TLine::Finish() {
  TDoc& doc = Doc();
  // Comes first, while the line is still in the units it was built in.
  Align();
  // Kept before the ascent is converted to pixels, so the layout-unit value stays available.
  LayoutAscent = Ascent;
  Ascent = LayoutToPixelsY(doc, Ascent);
  Descent = LayoutToPixelsY(doc, Descent);
  BaseAscent = LayoutToPixelsY(doc, BaseAscent);
  TPar* label = Par->ListLabel.get();
  // The first line shares its band with the list number, so it takes the larger ascents of the
  // two. The label must have been laid out before, as PrepareParagraph sees to.
  if (label != nullptr && label->Content.Size() > 0 && label->LineCount() > 0 && Index == 0) {
    if (const TLine* ll = LayoutLine(label->Line(0))) {
      Ascent = std::max(Ascent, ll->Ascent);
      BaseAscent = std::max(BaseAscent, ll->BaseAscent);
      LayoutAscent = std::max(LayoutAscent, ll->LayoutAscent);
    }
  }
  Height = doc.ApplyLineSpacing(Ascent + Descent, BaseAscent + Descent, Par->Format);
  const bool last = IsLastLine();
  // A label paragraph gets -1, which keeps it out of the checks on neighbouring paragraphs below.
  const std::int32_t parIndex = Par->LabelOwner == nullptr ? Par->Index() : -1;
  // Compared before the space above and after is added, as that space would hide text taller than
  // its line spacing.
  if (static_cast<std::int64_t>(Ascent) + Descent > Height) {
    Overhangs = true;
    // With exact spacing the line above is marked too, be it in this paragraph or the last line of
    // the previous one in the same story.
    if (HasExactSpacing(Par->Format)) {
      if (Index > 0) {
        if (TLine* above = LayoutLine(Par->Line(Index - 1))) above->Overhangs = true;
      } else if (parIndex > 0) {
        TPar* prev = doc.Par(parIndex - 1);
        if (prev != nullptr && doc.StoryOf(parIndex - 1) == doc.StoryOf(parIndex) && prev->LineCount() > 0)
          if (TLine* above = LayoutLine(prev->Line(prev->LineCount() - 1))) above->Overhangs = true;
      }
    }
  } else if (last && parIndex >= 0) {
    TPar* next = doc.Par(parIndex + 1);
    if (next != nullptr && doc.StoryOf(parIndex + 1) == doc.StoryOf(parIndex) && next->LineCount() > 0 &&
        HasExactSpacing(next->Format))
      Overhangs = true;
  }
  if (last && Par->Format.SpaceAfter != 0 && Par->Format.SpaceAfter != NotSet) Overhangs = true;
  Height = Clamp32(static_cast<std::int64_t>(Height) + GetSpaceAbove());
  if (last) Height = Clamp32(static_cast<std::int64_t>(Height) + doc.TwipsToScreenPixels(Par->SpaceAfterInEffect));
  // Last, because any later change to a boundary would unpack them again.
  positions_.Compact();
}

const TLinePositions& TLine::XPositions() const {
  if (positions_.Dropped()) const_cast<TLine*>(this)->MeasurePositions();
  return positions_;
}

bool TLine::DropPositions() {
  if (positions_.Dropped() || positions_.empty() || Hyphenated || HasFittedPicture || KeepsPositions ||
      noteRefs_ != nullptr || Par->LabelOwner != nullptr)
    return false;
  positions_.Drop();
  return true;
}

// Rebuilds within the current flags, so callers must have turned wrapping off. The font and tab
// stops are shared by all lines and must be set up first. Finish runs as well, so the boundaries
// come out aligned, but it overwrites the metrics, which the callers' TLineGuard puts back.
void TLine::BuildAgain() {
  TDoc& doc = Doc();
  SetMeasuringFormat(doc, StartFormat());
  if (TTabManager* tabs = TabManager()) tabs->PrepareParagraphTabs(Par->Format.TabTable, Par->Format.RightIndent, doc.DefaultTab);
  TLayoutState state;
  state.Par = Par;
  state.ContentOffset = ContentOffset;
  state.CharIndex = FirstChar;
  BuildLineContent(*this, state, Clamp32(static_cast<std::int64_t>(ContentOffset) + ContentLength));
  Finish();
}

void TLine::MeasurePositions() {
  TDoc& doc = Doc();
  // Saved here because TLineGuard does not cover the zoomed members.
  const std::int32_t zoomKey = ZoomKey;
  const std::int32_t zoomedLeft = ZoomedLeft;
  TLinePositions measured;
  {
    // Guards unwind in reverse order: the line first, then the flags, then the measuring state.
    TMeasuringGuard measuringGuard;
    TFlagScope noWrap(doc, dsNoWrapping, true);
    TFlagScope notZoomed(doc, dsZoomedMeasuring, false);
    TFlagScope noInquiry(doc, dsHyphenationInquiry, false);
    TLineGuard lineGuard(*this);
    BuildAgain();
    // Copied while the line still holds the rebuilt boundaries. Once the guard ends, positions_ is
    // the dropped set again, which the move below replaces.
    measured = positions_;
  }
  positions_ = std::move(measured);
  ZoomKey = zoomKey;
  ZoomedLeft = zoomedLeft;
}

// Fits each character's device-pixel width to the layout at zoom 100: widths are scaled down from
// layout units, and the lost fractions are handed back as whole pixels to characters that a real
// measurement at the zoom shows to be too narrow.
void TLine::ComputeZoomedWidths() {
  TDoc& doc = Doc();
  const std::int32_t z = HorizontalZoom(doc);
  const std::int32_t zv = VerticalZoom(doc);
  // Both zooms in one number: 150 by 100 gives 150 * 65536 + 100 = 9830500. An equal key means the
  // widths are still valid.
  const std::int32_t key = static_cast<std::int32_t>((static_cast<std::uint32_t>(z) << 16) | static_cast<std::uint32_t>(zv));
  if (ZoomKey == key) return;
  // Must precede the zoomed pass below, which swaps the boundaries out and measures in other
  // units.
  XPositions();  // measured again when dropped
  if (positions_.empty()) positions_.assign(1, 0);
  std::vector<std::int32_t>& measured = Measuring().ZoomWidths;
  measured.assign(static_cast<std::size_t>(CharCount), 0);
  {
    TMeasuringGuard measuringGuard;
    TFlagScope noWrap(doc, dsNoWrapping, true);
    TLineGuard lineGuard(*this);
    TZoomedFlag zoomedModel(doc);
    TFlagScope zoomed(doc, dsZoomedMeasuring, true);
    BuildAgain();
    // The rebuild has overwritten CharCount, so the saved one is used. Characters that the rebuild
    // did not reach keep a measured width of 0.
    const std::int32_t n = std::min<std::int32_t>(lineGuard.saved.CharCount, static_cast<std::int32_t>(positions_.size()) - 1);
    for (std::int32_t i = 0; i < n; ++i)
      measured[static_cast<std::size_t>(i)] = positions_[static_cast<std::size_t>(i) + 1] - positions_[static_cast<std::size_t>(i)];
  }
  const std::int64_t x0 = positions_[0];
  ZoomedLeft = Clamp32(x0 * z / zv / 8);
  std::vector<std::int32_t>& base = Measuring().BaseWidths;
  base.assign(static_cast<std::size_t>(CharCount), 0);
  for (std::int32_t i = 0; i < CharCount; ++i)
    base[static_cast<std::size_t>(i)] = positions_[static_cast<std::size_t>(i) + 1] - positions_[static_cast<std::size_t>(i)];
  ZoomedWidths.assign(static_cast<std::size_t>(CharCount), 0);
  std::vector<bool> marked(static_cast<std::size_t>(CharCount), false);
  // Fractions lost so far, in 1/800 of a device pixel, because a layout width times the zoom
  // divided by 800 is the width in device pixels.
  std::int64_t error = 0;
  std::int64_t x = x0 * z / 800;
  for (std::int32_t i = 1; i <= CharCount; ++i) {
    const auto slot = static_cast<std::size_t>(i - 1);
    if (CharAt(i - 1) == pcTab) {
      // A tab reaches to its scaled end from wherever the rounded text before it stopped, which
      // absorbs the error so far. An end at 640 at zoom 100 is pixel 80; with x at 37 the tab gets
      // 43.
      const std::int64_t w = std::max<std::int64_t>(0, static_cast<std::int64_t>(positions_[static_cast<std::size_t>(i)]) * z / 800 - x);
      ZoomedWidths[slot] = Clamp32(w);
      x += w;
      error = 0;
      continue;
    }
    // Four characters of 50 units at zoom 100 get 6 pixels each and leave 200 each. At the fourth
    // the error reaches 800 and one pixel is handed out, making 25 in all, exactly 200 / 8.
    const std::int64_t g = static_cast<std::int64_t>(base[slot]) * z;
    std::int64_t w = g / 800;
    x += w;
    error += g % 800;
    const std::int64_t mw = measured[slot];
    // A width that lost less than a fifth of a pixel but still exceeds the measured one by more
    // than a pixel and more than a tenth gives up one pixel. With 8 measured and 10 scaled it
    // becomes 9. The error grows, so a later step can hand the pixel out again.
    if (g % 800 < 160 && z == zv && std::max<std::int64_t>(1, mw * 10 / 100) < w - mw) {
      --w;
      --x;
      error += platform::MulDiv(100, 800, z);
    }
    ZoomedWidths[slot] = Clamp32(w);
    // A whole pixel is owed, or more than half of one at the end of the line, where no later
    // character could take it.
    if (error >= 800 || (i == CharCount && error > 400)) {
      std::size_t cand = slot;
      std::int64_t d = measured[cand] - ZoomedWidths[cand];
      std::int64_t frac = (static_cast<std::int64_t>(base[cand]) * z) % 800;
      // Looks back over at most five characters and not beyond a tab, as a pixel added before a
      // tab would move the text off its stop.
      for (std::size_t back = 1; back <= 5 && back <= slot; ++back) {
        const std::size_t j = slot - back;
        if (CharAt(static_cast<std::int32_t>(j)) == pcTab) break;
        const std::int64_t dj = measured[j] - ZoomedWidths[j];
        const std::int64_t fj = (static_cast<std::int64_t>(base[j]) * z) % 800;
        // The character furthest below its measured width wins. Between equal shortfalls it is one
        // not yet widened that lost the larger fraction.
        const bool better = dj > d || (((dj == d && d > 0) || (dj == 0 && d < 0)) && !marked[j] && fj > frac);
        if (better) {
          cand = j;
          d = dj;
          frac = fj;
        }
      }
      // If even the best candidate is wider than measured, the pixel is held back until 1.3 pixels
      // (1040 / 800) are owed.
      if (d >= 0 || error >= 1040) {
        ZoomedWidths[cand] = Clamp32(static_cast<std::int64_t>(ZoomedWidths[cand]) + 1);
        ++x;
        marked[cand] = true;
        error -= 800;
      }
    }
  }
  // Set last, when widths and left edge are both complete.
  ZoomKey = key;
}

std::int32_t TLine::GetCharX(std::int32_t count) const {
  const_cast<TLine*>(this)->ComputeZoomedWidths();
  // Counts outside the line give its start or its end.
  const std::int32_t n = std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(ZoomedWidths.size()));
  std::int64_t sum = 0;
  for (std::int32_t i = 0; i < n; ++i) sum += ZoomedWidths[static_cast<std::size_t>(i)];
  const std::int32_t z = HorizontalZoom(Doc());
  // Widths are in device pixels and are brought back to zoom 100: 300 at zoom 150 gives 200.
  // ZoomedLeft is added after this, as it is not in device pixels.
  if (z != 100) {
    const std::int64_t p = sum * 100;
    std::int64_t q = p / z;
    if (p % z >= 50) ++q;
    sum = q;
  }
  return Clamp32(sum + ZoomedLeft);
}

std::int32_t TLine::CharIndexAtX(std::int32_t x) const {
  if (CharCount <= 0) return 0;
  // Right of the last character's start the answer is the end of the line, but on a paragraph's
  // last line it stays before the final character.
  if (x > GetCharX(CharCount - 1)) return CharCount - (IsLastLine() ? 1 : 0);
  for (std::int32_t b = 0; b <= CharCount - 1; ++b) {
    const std::int32_t xb = GetCharX(b);
    if (xb < x) continue;
    // The nearer of the two boundaries around x wins, and a tie goes to the right one. Between 10
    // and 18, x = 13 gives the left boundary and 14 the right.
    if (b > 0 && static_cast<std::int64_t>(x) - GetCharX(b - 1) < static_cast<std::int64_t>(xb) - x) return b - 1;
    return b;
  }
  return CharCount - 1;
}

void TLine::GetBlockSelectionRange(std::int32_t leftX, std::int32_t rightX, std::int32_t& first,
                                   std::int32_t& last) const {
  first = last = 0;
  if (leftX == rightX) return;
  // On a paragraph's last line the selection stops before the final character.
  const std::int32_t maxB = std::max(0, CharCount - (IsLastLine() ? 1 : 0));
  // Ties go inwards from both edges, so a character cut exactly in half is left out. The maximum
  // keeps the range from turning backwards.
  first = NearestBoundary(*this, leftX, maxB, true);
  last = std::max(first, NearestBoundary(*this, rightX, maxB, false));
}

bool TLine::HoldsSelectedObject() const {
  const TDoc& doc = Doc();
  if (!doc.IsSingleObjectSelected()) return false;
  const TDocPosition& start = doc.Selection.First().Start;
  // The end is exclusive: an object at that offset belongs to the next line.
  return start.Par == Par->Index() && start.Offset >= FirstChar && start.Offset < FirstChar + CharCount;
}

bool TLine::EndsWithPageBreak() const {
  if (CharCount <= 0) return false;
  const std::uint8_t c = CharAt(CharCount - 1);
  if (c == pcColumnBreak || c == pcPageBreak) return true;
  if (c != pcSectionBreak) return false;
  const TSection* section = Par->GetSectionBreak();
  // A section break ends the page just for the kinds from sbNewPage to sbOddPage.
  return section != nullptr && section->Format.BreakKind >= sbNewPage && section->Format.BreakKind <= sbOddPage;
}

bool TLine::IsLonePageBreak() const { return CharCount == 1 && EndsWithPageBreak(); }

std::int32_t TLine::GetSpaceAbove() const {
  if (Par->LabelOwner != nullptr) {
    // A label has no spacing of its own. When Drawing is set it takes the space above its owner's
    // line of the same index, so that both sit at the same height.
    if (!Drawing) return 0;
    const TLine* owner = LayoutLine(Par->LabelOwner->Line(Index));
    return owner != nullptr ? owner->GetSpaceAbove() : 0;
  }
  std::int64_t space = 0;
  bool firstOfPar = Index == 0;
  // When the paragraph's first line is nothing but a column or page break, the second counts as
  // the first, so the space before lands above the text.
  if (Index == 1) {
    const TLine* first = LayoutLine(Par->Line(0));
    if (first != nullptr && first->CharCount == 1) {
      const std::uint8_t c = first->CharAt(0);
      firstOfPar = c == pcColumnBreak || c == pcPageBreak;
    }
  }
  const std::uint8_t c0 = CharAt(0);
  if (firstOfPar && !(CharCount > 0 && (c0 == pcSectionBreak || c0 == pcColumnBreak || c0 == pcPageBreak)))
    space = Doc().TwipsToScreenPixels(Par->SpaceBeforeInEffect);
  // The two gaps apply to lines further down the paragraph as well.
  return Clamp32(space + TopGap + NoteGap);
}

std::int32_t TLine::GetTextBottom() const {
  return Clamp32(static_cast<std::int64_t>(GetSpaceAbove()) + Ascent + Descent);
}

namespace {

bool IsHeaderFooterLine(const TLine& line) {
  // Label paragraphs are ruled out before the story is looked up by index.
  return line.Par != nullptr && line.Par->Doc != nullptr && line.Par->LabelOwner == nullptr &&
         line.Par->Doc->StoryOf(line.Par->Index()) == stHeadersFooters;
}

const TLine* NextLineOnPage(const TLine& line) {
  if (line.Page == nullptr) return nullptr;
  const auto& lines = line.Page->Lines;
  // Starts at slot 0 when the line has no slot (-1), and skips empty slots.
  for (std::size_t i = static_cast<std::size_t>(std::max(line.PageSlot, -1) + 1); i < lines.size(); ++i)
    if (lines[i] != nullptr) return lines[i];
  return nullptr;
}

}  // namespace

std::int32_t TLine::GetBoxHeight() const {
  TDoc& doc = Doc();
  // The height is a minimum: a following line in the same column can stretch the box down to its
  // own top. Both tops are scaled before subtracting, so the box ends where the next line starts,
  // with no gap from rounding.
  std::int32_t h = doc.ScaleByZoom(Height);
  if (const TLine* next = NextLineOnPage(*this)) {
    // A line without a column (-1) is taken to share column 0. Header and footer lines are not
    // measured against body lines.
    const bool sameColumn = next->Column == Column || (Column == -1 && next->Column == 0);
    if (sameColumn && IsHeaderFooterLine(*next) == IsHeaderFooterLine(*this))
      h = std::max(h, doc.ScaleByZoom(next->Top) - doc.ScaleByZoom(Top));
  }
  return h == 0 ? 1 : h;
}

std::int32_t TLine::GetColumnX() const {
  if (Column < 0 || Par == nullptr || Par->Doc == nullptr) return 0;
  TDoc& doc = Doc();
  // A list label is looked up through the paragraph that owns it.
  const std::int32_t par = Par->LabelOwner != nullptr ? Par->LabelOwner->Index() : Par->Index();
  TSection* section = doc.SectionOf(par);
  if (section == nullptr) return 0;
  TColumnExtent extent;
  section->GetColumnExtent(Column, extent);
  std::int64_t x = doc.TwipsToPixelsX(extent.X);
  if (Column > 0) {
    if (TSection* setup = doc.PageSetupSectionOfSection(section)) x += setup->PageSetup.ZoomedMarginLeft;
  }
  return Clamp32(x);
}

bool TLine::IsLastColumnLineOfSection() const {
  if (Page == nullptr || Column < 0 || Par == nullptr || Par->Doc == nullptr) return true;
  TDoc& doc = Doc();
  const TSection* own = doc.SectionOf(Par->Index());
  const auto& lines = Page->Lines;
  // Looks at the slots after this line's and ignores lines outside the main story. A line without
  // a page or column counts as last.
  for (std::size_t i = static_cast<std::size_t>(std::max(PageSlot, -1) + 1); i < lines.size(); ++i) {
    const TLine* later = lines[i];
    if (later == nullptr || later->Par == nullptr || later->Column <= Column) continue;
    if (doc.StoryOf(later->Par->Index()) != stMain) continue;
    if (doc.SectionOf(later->Par->Index()) == own) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<::TLine> TLayoutServices::CreateLine(TPar& par, std::int32_t width, std::int32_t index) {
  // A paragraph without a document gets the base service's line, as view::TLine needs the document
  // to measure.
  if (par.Doc == nullptr) return ILayoutServices::CreateLine(par, width, index);
  return std::make_unique<TLine>(par, width, index);
}

void TLayoutServices::PrepareParagraph(TPar& par, TLayoutState& state) {
  if (par.Doc == nullptr) return;
  TDoc& doc = *par.Doc;
  // Line offsets are content offsets of the normal form: bring it about before the first
  // line, as the queries made while building (words, languages, sections) would otherwise
  // normalise the content under the builder.
  if (state.ContentOffset == 0) par.NormalizeTags();
  TPar* label = par.ListLabel.get();
  // Finish reads the label's first line, so the label is laid out before its owner. This must
  // precede the tab and font setup below, since laying out the label changes that shared state.
  if (label != nullptr && label != &par && label->Content.Size() > 0 && label->LineCount() == 0 && label->Doc != nullptr)
    label->Reformat(true, TabLimit);
  if (TTabManager* tabs = TabManager()) tabs->PrepareParagraphTabs(par.Format.TabTable, par.Format.RightIndent, doc.DefaultTab);
  SetMeasuringFormat(doc, state.Format);
}

std::int32_t TLayoutServices::TwipsToLineUnits(const TDoc* doc, std::int32_t twips) {
  // Without a document 96 pixels per inch are assumed: 1440 twips make 768 units, and 15 twips
  // make 8, one pixel.
  if (doc == nullptr) return RoundDiv(static_cast<std::int64_t>(twips) * 8 * 96, 1440);
  return TwipsToLayoutX(*doc, twips);
}

TLayoutServices& LayoutServicesInstance() {
  static TLayoutServices services;
  return services;
}

}  // namespace view
