// A document laid out by the view's line builder on a chosen font backend, and the
// invariants every laid-out paragraph keeps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/Document.h"
#include "document/LayoutServices.h"
#include "document/Paragraph.h"
#include "foundation/Fonts.h"
#include "platform/ServiceSlot.h"
#include "tests/support/DocTestSupport.h"
#include "view/Line.h"
#include "view/Measuring.h"

namespace viewtest {

using Content = testsupport::ContentBuilder;
using Strings = std::vector<std::string>;

inline view::TLine& LineOf(TPar& par, std::int32_t index) {
  auto* line = dynamic_cast<view::TLine*>(par.Line(index));
  EXPECT_NE(line, nullptr);
  return *line;
}

// The lines cover the content without gap, every line takes at least one item (while content
// is left), the paragraph has a line, and each line has CharCount + 1 positions.
inline void ExpectInvariants(TPar& par, const std::string& where = "") {
  ASSERT_GE(par.LineCount(), 1) << where;
  std::int32_t offset = 0;
  std::int32_t chars = 0;
  for (std::int32_t i = 0; i < par.LineCount(); ++i) {
    auto* line = dynamic_cast<view::TLine*>(par.Line(i));
    ASSERT_NE(line, nullptr) << where;
    EXPECT_EQ(line->ContentOffset, offset) << where << " line " << i;
    EXPECT_EQ(line->FirstChar, chars) << where << " line " << i;
    EXPECT_EQ(static_cast<std::int32_t>(line->XPositions().size()), line->CharCount + 1) << where << " line " << i;
    if (i + 1 < par.LineCount()) {
      EXPECT_GT(line->ContentLength, 0) << where << " line " << i;
    }
    offset += line->ContentLength;
    chars += line->CharCount;
  }
  EXPECT_EQ(offset, par.Content.Size()) << where;
  EXPECT_EQ(chars, par.CharCount()) << where;
}

// The text of each line.
inline std::vector<std::string> LineTexts(TPar& par) {
  std::vector<std::string> out;
  for (std::int32_t i = 0; i < par.LineCount(); ++i) {
    const ::TLine& l = *par.Line(i);
    out.emplace_back(reinterpret_cast<const char*>(par.PlainText.Data()) + l.FirstChar,
                     static_cast<std::size_t>(l.CharCount));
  }
  return out;
}

// A process root on the fake fonts with the view's layout registered.
class FakeLayoutTest : public testing::Test {
 protected:
  testsupport::ScopedProcessRoot root;
  platform::TScopedService<ILayoutServices> layout{LayoutServicesSlot, view::LayoutServicesInstance()};
  TDoc doc{true};

  // A main-text paragraph of the content, laid out at width layout units.
  TPar& Lay(Content& c, std::int32_t width, const TParFormat* format = nullptr) {
    TPar* par = doc.AppendNewPar(stMain);
    if (format != nullptr) par->Format = *format;
    par->SetContent(c.bytes);
    par->NormalizeTags();
    par->FormatLines(0, width);
    return *par;
  }
  // Width of one character of the fake font at 12 pt, in layout units.
  std::int32_t CharWidth() {
    TCharFormat f = DefaultCharFormat;
    f.FontSize = view::SizeToLayout(doc, f.FontSize);
    view::SelectFont(doc, f, 0);
    return view::Measuring().Font->Widths['a'];
  }
};

}  // namespace viewtest
