// The rich message viewer: its codes, the wrapping of its lines (empty lines from "^p^p", a
// word wider than the control alone on its line, punctuation kept with its word, styles
// carried over line ends) and the painted text in the codes' colours.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <QCheckBox>

#include "foundation/ui/RichViewer.h"
#include "platform/qt/MessageDialog.h"
#include "tests/foundation_ui/UiTestSupport.h"

namespace {

// Ten pixels a character, whatever the style.
int TenEach(const AnsiString& piece, const TRichStyle&) { return static_cast<int>(piece.size()) * 10; }

std::vector<AnsiString> Wrapped(const AnsiString& text, int width) {
  std::vector<AnsiString> out;
  for (const TMessageLine& line : WrapRichText(text, width, TenEach)) out.push_back(PlainRichText(text, line));
  return out;
}

TEST(RichViewerWrap, LinesOfTheWidth) {
  struct Case {
    const char* text;
    int width;
    std::vector<AnsiString> lines;
  };
  const Case cases[] = {
      {"one two three", 80, {"one two ", "three"}},
      {"a^p^pb", 100, {"a", "", "b"}},                          // an empty line
      {"tiny enormousword end", 60, {"tiny ", "enormousword ", "end"}},  // alone, cut off at the right
      {"abc ^bdef^b ghi", 70, {"abc def ", "ghi"}},  // a space never begins a line
      {"x^zy^", 100, {"xy"}},                                     // unknown codes are dropped
      {"", 100, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrapped(c.text, c.width), c.lines) << c.text;
}

TEST(RichViewerWrap, PunctuationNeverBeginsALine) {
  // "aaaa " fills the line; the comma after the code joins it although it does not fit.
  const AnsiString text = "aaaa ^b,^b next";
  const std::vector<TMessageLine> lines = WrapRichText(text, 50, TenEach);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(PlainRichText(text, lines[0]), "aaaa ,");
  // A letter in its place begins the next line.
  EXPECT_EQ(Wrapped("aaaa ^bx^b next", 50).front(), "aaaa ");
}

TEST(RichViewerWrap, StylesCarryOverLineEnds) {
  const AnsiString text = "plain ^b^Rbold red^d back";
  const std::vector<TMessageLine> lines = WrapRichText(text, 90, TenEach);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].StartStyle, TRichStyle{});
  EXPECT_TRUE(lines[1].StartStyle.Bold);
  EXPECT_EQ(lines[1].StartStyle.Color, 6);
  EXPECT_EQ(lines[2].StartStyle, TRichStyle{});  // "^d" before " back"
  TRichStyle s;
  for (char code : {'b', 'i', 'u', 's', 'G'}) EXPECT_TRUE(ApplyRichCode(code, s));
  EXPECT_EQ(s, (TRichStyle{true, true, true, true, 8}));
  EXPECT_FALSE(ApplyRichCode('x', s));
  ApplyRichCode('d', s);
  EXPECT_EQ(s, TRichStyle{});
}

TEST(RichViewerWidget, PaintsTheHeaderAndTheColouredText) {
  uitest::App();
  TRichViewer viewer;
  viewer.resize(300, 120);
  viewer.HeaderHeight = 20;
  viewer.Margin = 5;
  viewer.FontSize = 12;
  viewer.BackgroundColor = Qt::white;
  bool header = false;
  viewer.OnPaintHeader = [&](QPainter& painter, const QRect& band) {
    header = band == QRect(0, 5, 300, 20);
    painter.fillRect(band, Qt::black);
  };
  viewer.SetText("^RMMMM^p^BMMMM");
  ASSERT_EQ(viewer.Lines().size(), 2u);
  EXPECT_GT(viewer.LineHeight(), 0);
  const QImage image = viewer.grab().toImage();
  EXPECT_TRUE(header);
  EXPECT_EQ(image.pixelColor(150, 10), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(150, 2), QColor(Qt::white));
  bool red = false, blue = false;
  const int top = 25;  // below the header band
  for (int y = top; y < top + 2 * viewer.LineHeight(); ++y)
    for (int x = 0; x < 120; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (y < top + viewer.LineHeight() && c == QColor(255, 0, 0)) red = true;
      if (y >= top + viewer.LineHeight() && c == QColor(0, 0, 255)) blue = true;
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
  // A resize wraps again.
  viewer.resize(40, 120);
  EXPECT_GT(viewer.Lines().size(), 1u);
}

TEST(RichViewerWidget, TheMessageBoxDrawsItsExplanationWithTheViewer) {
  uitest::App();
  TRichExplanationViewers viewers;
  platform::TScopedService registration(platform::ExplanationViewerSlot, viewers);
  platform::TMessageDialogDescription d;
  d.Caption = "Confirm";
  d.Text = "Go on?";
  d.Icon = platform::TDialogIcon::Question;
  d.Buttons = {{"&Yes", 6, 0}, {"&No", 7, 1}};
  d.DontAskCaption = "Do not a&sk again";
  d.ExplanationText = "Please click on the relevant button above (^bYes^d or ^bNo^d).^p^p^b^RCaution!^d ^Bclear it^A.";
  platform::TMessageDlgForm form(d);
  auto* viewer = form.findChild<TRichViewer*>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Text(), d.ExplanationText);
  EXPECT_EQ(viewer->Margin, 4);
  EXPECT_EQ(viewer->FontSize, 8);
  // As high as its wrapped lines (at least the text, the empty line and the caution) plus the margins.
  EXPECT_GE(viewer->Lines().size(), 3u);
  EXPECT_EQ(viewer->height(), static_cast<int>(viewer->Lines().size()) * viewer->LineHeight() + 8);
  const int boxHeight = form.height();
  form.findChild<QCheckBox*>()->setChecked(true);
  EXPECT_EQ(form.height(), boxHeight + viewer->height() + 8);
  // The caution is drawn in red and the warning after it in blue.
  const QImage image = viewer->grab().toImage();
  bool red = false, blue = false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // The small text is smoothed: a pixel leaning clearly to the colour counts.
      red = red || (c.red() > 180 && c.green() < 90 && c.blue() < 90);
      blue = blue || (c.blue() > 180 && c.red() < 90 && c.green() < 90);
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
}

}  // namespace
