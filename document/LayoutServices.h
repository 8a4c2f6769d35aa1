// What the document model asks of layout and pagination: the lines a paragraph is broken
// into, the line builder that fills them, and the pages they are placed on. Layout registers
// its implementation at start-up; until then (and in tests that register none) the plain
// services answer: every paragraph becomes one line without widths, and there are no pages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/FormatRecords.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TPar;
class TLine;

// A page of the document's layout as the model sees it: pagination derives its page type
// from it, and a laid-out line's placement names the page it is on.
class TLayoutPage {
 protected:
  TLayoutPage() = default;
  ~TLayoutPage() = default;
};

// What layout keeps of a document beyond the lines of its paragraphs (its pages). Layout
// derives its own type and creates it for a document on first use; the document owns it and
// frees it with its contents (after the paragraphs, whose lines leave their pages first).
class TDocLayout {
 public:
  virtual ~TDocLayout() = default;
};

// The line builder's shared state while one paragraph is broken into lines.
struct TLayoutState {
  TPar* Par = nullptr;
  std::int32_t ContentOffset = 0;    // where the next line starts consuming content
  std::int32_t CharIndex = 0;        // the character index at ContentOffset
  TCharFormat Format;                // layout character format in effect there
  std::int32_t PendingVertical = 0;  // vertical offset carried into the next line
};

// One laid-out line of a paragraph; the paragraph owns its lines. Layout derives its own line
// type; this base consumes the rest of the paragraph in one line, measures nothing, keeps no
// start format and is on no page (the plain services' line below keeps both).
class TLine {
 public:
  // width: the line width in 1/8 screen pixels; index: the line's index in the paragraph.
  TLine(TPar& par, std::int32_t width, std::int32_t index);
  virtual ~TLine();
  TLine(const TLine&) = delete;
  TLine& operator=(const TLine&) = delete;

  TPar* Par;
  std::int32_t Width;
  std::int32_t Index;
  std::int32_t ContentOffset = 0;  // content offset where the line starts
  std::int32_t FirstChar = 0;      // first character of the line
  std::int32_t CharCount = 0;      // characters in the line

  // The layout character format in effect at ContentOffset (here the default format; the
  // plain line keeps a copy, layout's line names it in the document's format pool).
  virtual TCharFormat StartFormat() const;
  virtual void SetStartFormat(const TCharFormat& /*format*/) {}
  // Consumes content from the shared state and fills the line up to its width: advances the
  // state's ContentOffset and CharIndex, applies the attribute tags it passes to its Format
  // and sets CharCount. Must consume at least one item while content is left. (The paragraph
  // sets ContentOffset, FirstChar and the start format before it calls Build.)
  virtual void Build(TLayoutState& state);
  // Alignment, justification, conversion to zoomed pixels, the list label's layout.
  virtual void Finish() {}
  // x after the first count characters (the line's left edge plus their widths); the plain
  // line measures nothing and answers 0.
  virtual std::int32_t GetCharX(std::int32_t count) const;
  // The line's last character is a column, line or page break.
  bool EndsWithBreak() const;
  // The page pagination placed the line on; nullptr when it is on none.
  virtual TLayoutPage* PlacedPage() const { return nullptr; }
  bool IsPlacedOnPage() const { return PlacedPage() != nullptr; }
  // The column of its section pagination placed the line in; -1 when it is in none.
  virtual std::int32_t PlacedColumn() const { return -1; }
};

// The plain services' line: it keeps a copy of its start format when that is not the default
// format, and the page a caller puts it on.
class TPlainLine : public TLine {
 public:
  using TLine::TLine;

  TLayoutPage* Page = nullptr;

  TCharFormat StartFormat() const override;
  void SetStartFormat(const TCharFormat& format) override;
  TLayoutPage* PlacedPage() const override { return Page; }

 private:
  std::unique_ptr<TCharFormat> startFormat_;  // nullptr: the default format
};

class ILayoutServices {
 public:
  virtual ~ILayoutServices() = default;

  // A new, empty line for the paragraph (the plain services: a TPlainLine).
  virtual std::unique_ptr<TLine> CreateLine(TPar& par, std::int32_t width, std::int32_t index);
  // Before lines are built: makes the paragraph's tab table current, converts the state's
  // font size and pending vertical value to layout units and selects its font.
  virtual void PrepareParagraph(TPar& /*par*/, TLayoutState& /*state*/) {}
  // A width in twips as 1/8 screen pixels (the plain services: 96 pixels per inch).
  virtual std::int32_t TwipsToLineUnits(const TDoc* doc, std::int32_t twips);

  // How many fill characters span a tab as it was laid out: the tab is character charIndex of
  // the paragraph (or list label), fill a character of 8-bit text measured in the font of
  // format (sizes in half-points). -1 when the paragraph has no measured lines (the plain
  // services). The web-page writer fills tabs with it.
  virtual std::int32_t TabFillCount(TPar& /*par*/, std::int32_t /*charIndex*/, const TCharFormat& /*format*/,
                                    char /*fill*/) {
    return -1;
  }

  // Pages built so far, and of each the paragraphs of its lines in order.
  virtual std::int32_t PageCount(const TDoc& /*doc*/) { return 0; }
  virtual std::int32_t PageLineCount(const TDoc& /*doc*/, std::int32_t /*page*/) { return 0; }
  virtual std::int32_t PageLinePar(const TDoc& /*doc*/, std::int32_t /*page*/, std::int32_t /*line*/) {
    return -1;
  }
};

// The registered services, or the plain ones.
inline platform::TServiceSlot<ILayoutServices> LayoutServicesSlot{
    "layout services", platform::PlainService};
inline ILayoutServices& LayoutServices() { return LayoutServicesSlot.Get(); }
