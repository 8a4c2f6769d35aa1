// Sections of a document's main text: break kind, columns, page setup, header/footer
// containers, page numbering and note options, with their defaults, limits and column
// geometry.
#pragma once

#include <array>
#include <cstdint>

#include "document/Positions.h"

class TDoc;
class TField;

inline constexpr std::int32_t MaxColumns = 64;

// Section break kinds (the break that ends the section).
inline constexpr std::uint8_t sbContinuous = 0;
inline constexpr std::uint8_t sbNewPage = 1;
inline constexpr std::uint8_t sbEvenPage = 2;
inline constexpr std::uint8_t sbOddPage = 3;

// Header/footer slots.
inline constexpr int hfEvenHeader = 0;
inline constexpr int hfHeader = 1;
inline constexpr int hfEvenFooter = 2;
inline constexpr int hfFooter = 3;
inline constexpr int hfFirstHeader = 4;
inline constexpr int hfFirstFooter = 5;
inline constexpr int HeaderFooterSlots = 6;

// Twips, relative to the text area's left edge.
struct TColumnExtent {
  std::int32_t X = 0;           // start of the column
  std::int32_t Width = 0;
  std::int32_t SpaceAfter = 0;  // to the next column
  std::int32_t Left = 0;        // X less half the space before: the column's share starts here
  std::int32_t Right = 0;       // X + Width, plus half the space after except for the last
};

struct TSectionFormat {
  std::uint8_t BreakKind = sbNewPage;
  std::int32_t ColumnCount = 1;   // 1..64
  std::int32_t EqualColumns = 1;  // 1: columns of equal width
  std::int32_t ColumnSpacing = 720;
  std::array<TColumnExtent, MaxColumns> Columns{};  // unequal columns: Width and SpaceAfter
  std::int32_t LineBetweenColumns = 0;
};

struct TPageSetup {
  std::int32_t PageWidth = 12240;
  std::int32_t PageHeight = 15840;
  std::uint8_t Landscape = 0;
  std::int32_t TextHeightPixels = 0;  // cache: page height less top and bottom margin
  std::int32_t MarginLeft = 1800;
  std::int32_t MarginRight = 1800;
  std::int32_t MarginTop = 1440;
  std::int32_t MarginBottom = 1440;
  std::int32_t HeaderDistance = 720;
  std::int32_t FooterDistance = 720;
  std::uint8_t MirrorMargins = 0;
  std::uint8_t FacingPages = 0;
  std::uint8_t TitlePage = 0;
  std::uint8_t NoEndnotesHere = 0;
  // Screen-pixel caches: page width, page height, margins left, right, top, bottom.
  std::int32_t ScreenPageWidth = 0;
  std::int32_t ScreenPageHeight = 0;
  std::int32_t ScreenMarginLeft = 0;
  std::int32_t ScreenMarginRight = 0;
  std::int32_t ScreenMarginTop = 0;
  std::int32_t ScreenMarginBottom = 0;
  // Zoomed-pixel caches, the same six.
  std::int32_t ZoomedPageWidth = 0;
  std::int32_t ZoomedPageHeight = 0;
  std::int32_t ZoomedMarginLeft = 0;
  std::int32_t ZoomedMarginRight = 0;
  std::int32_t ZoomedMarginTop = 0;
  std::int32_t ZoomedMarginBottom = 0;
  std::int32_t TextWidth = 8640;  // page width less left and right margin, twips
};

// Note positions and restart kinds.
inline constexpr std::int32_t npEndOfSection = 0;
inline constexpr std::int32_t npBottomOfPage = 1;
inline constexpr std::int32_t npBeneathText = 2;
inline constexpr std::int32_t npEndOfDocument = 3;
inline constexpr std::uint8_t nrContinuous = 0;
inline constexpr std::uint8_t nrEachSection = 1;
inline constexpr std::uint8_t nrEachPage = 2;

struct TNoteOptions {
  std::int32_t Position = npBottomOfPage;
  std::int32_t NumberFormat = 0;  // list number format code
  std::int32_t StartAt = 1;
  std::uint8_t Restart = nrContinuous;
};

TNoteOptions DefaultFootnoteOptions();
TNoteOptions DefaultEndnoteOptions();  // end of document, lower-case roman

class TSection {
 public:
  explicit TSection(TDoc* doc);  // ChangeCount + 1; records hold their defaults

  TDoc* Doc;
  std::int32_t SectionIndex = 0;
  std::int32_t FirstPar = 0;
  std::int32_t LastPar = 0;
  TSectionFormat Format;
  TPageSetup PageSetup;  // meaningful for the first section of a page-setup group
  std::array<TField*, HeaderFooterSlots> HeaderFooters{};  // not owned
  std::uint8_t PageNumberFormat = 0;  // 0 decimal, 1 a, 2 A, 3 i, 4 I
  std::int32_t PageNumberStart = -1;  // -1: continue the numbering
  TNoteOptions Footnotes;
  TNoteOptions Endnotes;
  std::int32_t ChangeCount = 0;
  // Pagination found bottom-of-page footnotes in the columns before the continuous break that
  // ends the section, so the next section started a new page (the section dialog says why).
  std::uint8_t BottomFootnotesOnLastPage = 0;
  // The file stored this section with its complete settings (RTF \sectfullsaved): inserted into
  // an empty document, it gives that document its page settings.
  std::uint8_t CompleteSettings = 0;
  // Which headers and footers a Word 6 file says the section has (its header-presence byte).
  std::uint8_t Word6HeaderFlags = 0;

  void SetDefaults();
  // Format, page setup, page numbering and note options (not the containers).
  void AssignFormatting(const TSection& source);
  // With this section's format and the page setup of its page-setup group.
  void GetColumnExtent(std::int32_t column, TColumnExtent& extent) const;
  // The section's last paragraph lies before the range's end paragraph, or the range ends
  // in it at its character count (past the end mark).
  bool EndsWithin(const TDocRange& range) const;
  // Pages the section covers (at least 1).
  std::int32_t CountPages() const;
};

void SetDefaultPageSetup(TPageSetup& setup);
// Sizes 1440..31680, margins leaving 180 twips, header/footer distance at most 40 % height.
void ClampPageSetup(TPageSetup& setup);
// Column geometry; for sections of two or more columns (a single column gives the text width).
void GetColumnExtent(const TSectionFormat& format, const TPageSetup& setup, std::int32_t column,
                     TColumnExtent& extent);
// Unequal columns scaled so that widths and spaces fill the text width.
void FitColumnWidths(TSectionFormat& format, const TPageSetup& setup);
