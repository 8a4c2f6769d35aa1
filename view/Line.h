// Layout's line: a paragraph's content broken at the width of its column, measured in layout
// units (1/8 screen pixel at zoom 100) with fonts made eight times larger, then aligned, given
// its metrics in screen pixels and, when painted, its per-character widths at a zoom.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "document/LayoutServices.h"

class TDoc;
class TField;
class TPage;
namespace platform {
class TCanvas;
}

namespace view {

// Kinds of a pending right, centre or decimal tab.
struct TPendingTab {
  bool Active = false;
  std::int32_t CharIndex = 0;  // the tab's character on the line
  std::int32_t StartX = 0;
  std::int32_t StopX = 0;
  std::int32_t Distance = 0;
  int Kind = 0;
};

// A growable array of 32-bit values in one block that holds its own size and capacity: a line
// keeps one pointer for each of its arrays (none while empty), not a vector's three.
class TIntArray {
 public:
  TIntArray() = default;
  TIntArray(const TIntArray& other) { *this = other; }
  TIntArray(TIntArray&& other) noexcept : block_(std::exchange(other.block_, Empty())) {}
  ~TIntArray() { Free(); }
  TIntArray& operator=(const TIntArray& other);
  TIntArray& operator=(TIntArray&& other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  TIntArray& operator=(std::initializer_list<std::int32_t> values);
  TIntArray& operator=(const std::vector<std::int32_t>& values);

  std::size_t size() const { return block_->Size; }
  bool empty() const { return block_->Size == 0; }
  std::int32_t* data() { return block_->Values(); }
  const std::int32_t* data() const { return block_->Values(); }
  std::int32_t& operator[](std::size_t i) { return data()[i]; }
  std::int32_t operator[](std::size_t i) const { return data()[i]; }
  const std::int32_t* begin() const { return data(); }
  const std::int32_t* end() const { return data() + size(); }
  std::int32_t back() const { return (*this)[size() - 1]; }

  void assign(std::size_t count, std::int32_t value);
  void resize(std::size_t count);  // new entries 0
  void push_back(std::int32_t value);
  void shrink_to_fit();
  void Free() {
    if (block_ != Empty()) ::operator delete(block_);
    block_ = Empty();
  }
  std::vector<std::int32_t> Values() const { return std::vector<std::int32_t>(begin(), end()); }

 private:
  // The values follow the header in the block. The counts are not of the values' type, so
  // that a store to a value never makes the compiler load them again.
  struct TBlock {
    std::size_t Size;
    std::size_t Capacity;
    std::int32_t* Values() { return reinterpret_cast<std::int32_t*>(this + 1); }
    const std::int32_t* Values() const { return reinterpret_cast<const std::int32_t*>(this + 1); }
  };
  // The block of every empty array (no test for a missing block on the way to a value): it
  // is never written and never freed.
  static TBlock* Empty() { return &emptyBlock_; }
  static inline TBlock emptyBlock_{0, 0};
  std::size_t Capacity() const { return block_->Capacity; }
  void Reserve(std::size_t capacity);

  TBlock* block_ = Empty();
};

// A line's character boundaries. While the line is built they are a plain array; a finished
// line keeps them as 16-bit offsets from the smallest when they all fit (nearly every line: a
// page is far narrower than 65,536 layout units), two to an entry of the array, else as they
// are, the spare capacity returned. A change to the compact form widens it again. A finished
// line may also drop them (Drop) and measure them again when they are read.
class TLinePositions {
 public:
  std::size_t size() const {
    return narrowCount_ >= 0 ? static_cast<std::size_t>(narrowCount_) : data_.size();
  }
  bool empty() const { return size() == 0; }
  std::int32_t operator[](std::size_t i) const {
    if (narrowCount_ < 0) return data_[i];
    std::uint16_t offset = 0;
    std::memcpy(&offset, reinterpret_cast<const unsigned char*>(data_.data()) + i * sizeof offset,
                sizeof offset);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(base_) + offset);
  }
  std::int32_t front() const { return (*this)[0]; }
  std::int32_t back() const { return (*this)[size() - 1]; }

  void assign(std::size_t count, std::int32_t value);
  void resize(std::size_t count);
  void push_back(std::int32_t value);
  void Set(std::size_t i, std::int32_t value);
  void SetBack(std::int32_t value) { Set(size() - 1, value); }
  // Adds delta to every boundary from the first one on, each clamped to 32 bits.
  void ShiftFrom(std::size_t first, std::int64_t delta);
  // Into the compact form (the line is finished).
  void Compact();
  // Frees the boundaries; they read as none until they are set again.
  void Drop();
  bool Dropped() const { return narrowCount_ == kDropped; }
  std::vector<std::int32_t> Values() const;
  bool operator==(const TLinePositions& other) const { return Values() == other.Values(); }

 private:
  void Widen() {
    if (narrowCount_ != kPlain) WidenCompact();
  }
  void WidenCompact();

  static constexpr std::int32_t kPlain = -1;
  static constexpr std::int32_t kDropped = -2;

  TIntArray data_;
  std::int32_t base_ = 0;
  std::int32_t narrowCount_ = kPlain;  // entries in the compact form, else kPlain or kDropped
};

// ZoomKey of a line without zoomed widths.
inline constexpr std::int32_t NoZoomKey = static_cast<std::int32_t>(0x80000000u);

class TLine : public ::TLine {
 public:
  TLine(TPar& par, std::int32_t width, std::int32_t index);
  ~TLine() override;

  // The 32-bit members come first: they fill the base's tail, then the flags and the column,
  // the pointers and the boundaries follow without padding between them.
  std::int32_t ZoomedLeft = 0;
  std::int32_t BaseAscent = 0;
  std::int32_t ZoomKey = NoZoomKey;
  std::int32_t StartFormatIndex = -1;  // in the document's format pool
  std::int32_t Ascent = 0;
  std::int32_t Descent = 0;
  std::int32_t LayoutAscent = 0;
  std::int32_t ContentLength = 0;
  std::int32_t TopGap = 0;
  std::int32_t NoteGap = 0;
  std::int32_t Height = 0;
  std::int32_t Top = 0;
  std::int32_t SpacingOverlap = 0;
  std::int32_t PageSlot = 0;
  bool Overhangs : 1 = false;
  bool Hyphenated : 1 = false;
  bool Drawing : 1 = false;
  bool HasFittedPicture : 1 = false;
  // Building the line again from its start would not give its boundaries: it ended at its last
  // break after a character past the break had kerned the break's boundary, or it was built
  // for a hyphenation inquiry.
  bool KeepsPositions : 1 = false;
  std::int16_t Column = -1;  // at most 64 columns
  TIntArray ZoomedWidths;
  TPage* Page = nullptr;

  // The last footnote and endnote references on the line (nullptr: none). Few lines hold
  // one: the two share a record of their own, made while one is set.
  TField* LastFootnoteRef() const { return noteRefs_ != nullptr ? noteRefs_->Footnote : nullptr; }
  TField* LastEndnoteRef() const { return noteRefs_ != nullptr ? noteRefs_->Endnote : nullptr; }
  void SetNoteRefs(TField* footnote, TField* endnote);
  void SetLastNoteRef(bool endnote, TField* field) {
    if (endnote)
      SetNoteRefs(LastFootnoteRef(), field);
    else
      SetNoteRefs(field, LastEndnoteRef());
  }

  // CharCount + 1 boundaries in layout units: entry 0 the start x, entry i the end of
  // character i. Measured again first when the line dropped them.
  const TLinePositions& XPositions() const;
  // A finished line that nothing shows or asks about frees its boundaries when building it
  // again from its start gives the same ones (no hyphen at its end, no picture, no note
  // reference, no kerning across its last break); true when they went.
  bool DropPositions();
  bool PositionsDropped() const { return positions_.Dropped(); }
  // Trades the boundaries with other (the zoomed pass builds into a scratch of its own).
  void SwapPositions(TLinePositions& other) { std::swap(positions_, other); }

  // The pooled format StartFormatIndex names (set by Build, not by the paragraph).
  TCharFormat StartFormat() const override;
  void SetStartFormat(const TCharFormat& /*format*/) override {}
  TLayoutPage* PlacedPage() const override;
  std::int32_t PlacedColumn() const override { return Column; }
  void Build(TLayoutState& state) override;
  // Alignment, then the metrics in screen pixels and the box height.
  void Finish() override;
  void Align();
  void AlignListNumber();
  // Makes ZoomedWidths and ZoomedLeft valid for the document's zoom pair.
  void ComputeZoomedWidths();
  // Paints the line with the top-left corner of its band at (x, y) of the canvas (view/LinePaint.cpp).
  void Draw(platform::TCanvas& dc, std::int32_t x, std::int32_t y);
  // x of boundary n in screen pixels at zoom 100, from the zoomed widths.
  std::int32_t GetCharX(std::int32_t count) const override;
  std::int32_t CharIndexAtX(std::int32_t x) const;
  // The boundaries nearest two x positions (units of GetCharX) of a block selection.
  void GetBlockSelectionRange(std::int32_t leftX, std::int32_t rightX, std::int32_t& first,
                              std::int32_t& last) const;
  // The document has exactly one object selected and it lies on this line.
  bool HoldsSelectedObject() const;
  bool EndsWithPageBreak() const;
  bool IsLonePageBreak() const;
  std::int32_t GetSpaceAbove() const;
  std::int32_t GetTextBottom() const;
  // Height at the zoom in device pixels (never 0); the distance to the next line on the page
  // once pages exist.
  std::int32_t GetBoxHeight() const;
  // The column's x at the zoom: 0 without a column, else the column's left offset plus, for
  // columns after the first, the page's left margin.
  std::int32_t GetColumnX() const;
  // No later line on the page that belongs to the same section lies in a later column.
  bool IsLastColumnLineOfSection() const;
  // Puts the line on a page at a slot of its Lines (the model's placement follows), or takes
  // it off its page.
  void PlaceOn(TPage* page, std::int32_t slot);
  void ClearPage();

  TDoc& Doc() const;
  bool IsLastLine() const;
  // The plain code of character i of the line (0 outside).
  std::uint8_t CharAt(std::int32_t i) const;

 private:
  friend class TLineBuilder;
  friend struct TLineCopy;

  // Builds the line again from its start and content, no further, in the current measuring
  // mode (the callers keep the line's other members and the measuring state).
  void BuildAgain();
  // Builds the line again from its start at layout size for its boundaries alone.
  void MeasurePositions();

  struct TNoteRefs {
    TField* Footnote = nullptr;
    TField* Endnote = nullptr;
  };
  std::unique_ptr<TNoteRefs> noteRefs_;
  TLinePositions positions_;
};

// The layout line of a model line (nullptr for another kind).
inline TLine* LayoutLine(::TLine* line) { return dynamic_cast<TLine*>(line); }
// Exact line spacing: the measured rule with a negative spacing.
inline bool HasExactSpacing(const TParFormat& f) {
  return f.LineRule == 0 && f.LineSpacing < 0 && f.LineSpacing != NotSet;
}

// Builds the line from the state's content offset, reading no content at or after limit.
void BuildLineContent(TLine& line, TLayoutState& state, std::int32_t limit);

// What line building needs to know of pictures and objects: a size in twips, the scale in
// percent and whether it is fitted to the page. The plain answers read the document's own
// objects (a handle that names none measures 0 x 0 at 100 %).
struct TObjectMetrics {
  std::int32_t Width = 0;   // twips
  std::int32_t Height = 0;
  std::int32_t ScaleX = 100;
  std::int32_t ScaleY = 100;
  bool FitToPage = false;
};
class IObjectMetricsServices {
 public:
  virtual ~IObjectMetricsServices() = default;
  virtual TObjectMetrics Metrics(TDoc& doc, std::uint8_t code, std::int32_t handle);
  // Stores the scale computed for an object fitted to the page.
  virtual void SetFittedScale(TDoc& doc, std::int32_t handle, std::int32_t percent);
};
inline platform::TServiceSlot<IObjectMetricsServices> ObjectMetricsSlot{"object metrics", platform::PlainService};

// Layout's services for the document model: view::TLine, the tab stops and font of a
// paragraph, and line widths rounded half up.
class TLayoutServices : public ILayoutServices {
 public:
  std::unique_ptr<::TLine> CreateLine(TPar& par, std::int32_t width, std::int32_t index) override;
  void PrepareParagraph(TPar& par, TLayoutState& state) override;
  std::int32_t TwipsToLineUnits(const TDoc* doc, std::int32_t twips) override;
  // The pages built so far (view/PageServices.cpp).
  std::int32_t PageCount(const TDoc& doc) override;
  std::int32_t PageLineCount(const TDoc& doc, std::int32_t page) override;
  std::int32_t PageLinePar(const TDoc& doc, std::int32_t page, std::int32_t line) override;
  // HtmlTabs.cpp: the tab's width in its line over the fill's advance in the format's font.
  std::int32_t TabFillCount(TPar& par, std::int32_t charIndex, const TCharFormat& format, char fill) override;
};

// The program's instance (the process root registers it in LayoutServicesSlot).
TLayoutServices& LayoutServicesInstance();

}  // namespace view
