// The toolbar boxes: what typed values read as and the warnings of bad ones, the boxes as the
// rows hold them (widths, items, the underline kinds), a choice or Enter running the box's
// command with its value, Esc, and the boxes following the active document.
#include "shell/ui/ToolbarBoxes.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/ui/QtText.h"
#include "shell/ui/ToolbarManager.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ToolbarTestHost.h"

namespace {

// FollowDispatcher is set in the constructor, so it already holds when the fixture hands this host
// to the toolbar manager.
struct TBoxHost : testsupport::TTestToolbarHost {
  TBoxHost() : TTestToolbarHost(0, -1) { FollowDispatcher = true; }
};

// One command as a box ran it. The defaulted comparison takes in all three fields, so an expected
// entry also spells out the field its command doesn't use: -2 beside a text, an empty Text beside
// a number.
struct TRun {
  TCommandId Command;
  std::int32_t Value;  // the zoom as percentage | mode << 16; -2 for a text
  AnsiString Text;
  friend bool operator==(const TRun&, const TRun&) = default;
};

// Replaces the Run and Warn hooks of the boxes with recorders. A test types or chooses something
// and then compares the two lists, in order, with what it expects.
class ToolbarBoxesTest : public shelluitest::MainFormFixture {
 protected:
  // GoogleTest calls this once, before the first fixture object is built, so the resources are
  // registered by the time any constructor below installs boxes.
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  ToolbarBoxesTest() {
    // Box() can only find commands that are listed in one of these rows. The lists are set before
    // Install and before a test calls ArrangeToolbars.
    manager.Settings.Toolbar(tbStandard).Commands = {206100, 209150, 212400};
    manager.Settings.Toolbar(tbFormatting).Commands = {209050, 212100, 212200};
    manager.Settings.Toolbar(tbExtended).Commands.clear();
    boxes->Install();
    // The parameter comes untyped and the command id alone tells its type, so each cast here has
    // to match what that box passes. A box added to the fixture with another parameter type needs
    // its own case.
    boxes->Run = [this](TCommandId command, const void* param) {
      TRun run{command, -2, {}};
      switch (command) {
        case 206100: {
          const auto& z = *static_cast<const TZoomParam*>(param);
          // Packs both fields into one number so that a single comparison covers them: 150 with
          // mode 0 stays 150, while zoom 0 with mode 3 becomes 3 << 16, that is 196608.
          run.Value = z.Zoom | (z.Mode << 16);
          break;
        }
        case 209050:
        // Both text commands leave Value at the -2 it was initialised with.
        case 212100: run.Text = *static_cast<const AnsiString*>(param); break;
        // Reached by 209150, 212200 and 212400, whose parameter is a plain 32-bit number.
        default: run.Value = *static_cast<const std::int32_t*>(param); break;
      }
      runs.push_back(run);
    };
    boxes->Warn = [this](const AnsiString& text) { warnings.push_back(text); };
  }
  // Finds the box by its object name, such as "ToolbarComboBox206100", anywhere below the host's
  // area. The result is null when no box of that name exists there.
  TToolbarComboBox* Box(TCommandId command) {
    return host.Area.findChild<TToolbarComboBox*>(QStringLiteral("ToolbarComboBox%1").arg(command));
  }
  // Types the text into the box and presses Enter.
  void Enter(TCommandId command, const QString& text) {
    TToolbarComboBox* box = Box(command);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_NE(box, nullptr);
    // setText replaces whatever the box showed, so successive calls don't add to each other's
    // text.
    box->lineEdit()->setText(text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  }

  TBoxHost host;
  // Members are built in the order they are declared: the manager takes the host and the boxes
  // take the manager, so these three lines must keep their order.
  TToolbarManager manager{CommandManager(), host, nullptr};
  TToolbarBoxes* boxes = new TToolbarBoxes(manager);
  std::vector<TRun> runs;
  std::vector<AnsiString> warnings;
};

TEST(ToolbarBoxInputTest, TypedZoomsAndSizesReadAsTheBoxesTakeThem) {
  struct TCase {
    const char* Text;
    TBoxInput Result;
    int Value;
  };
  // Both ends of 10 to 500 are accepted, and 9 and 501 fall just outside. Repeated percent signs
  // are tolerated, but a blank between digits is not. The twenty-digit number counts as Invalid
  // rather than OutOfRange.
  for (const TCase& c : {TCase{"150 %", TBoxInput::Ok, 150}, TCase{"150", TBoxInput::Ok, 150}, TCase{"10%%", TBoxInput::Ok, 10},
                         TCase{"500", TBoxInput::Ok, 500}, TCase{"9", TBoxInput::OutOfRange, 0},
                         TCase{"501 %", TBoxInput::OutOfRange, 0}, TCase{"abc", TBoxInput::Invalid, 0},
                         TCase{"", TBoxInput::Invalid, 0}, TCase{"1 5", TBoxInput::Invalid, 0},
                         TCase{"99999999999999999999", TBoxInput::Invalid, 0}}) {
    int value = 0;
    EXPECT_EQ(ParseZoomText(c.Text, value), c.Result) << c.Text;
    // The value is compared only for accepted texts; the 0 in the other rows is not checked.
    if (c.Result == TBoxInput::Ok) {
      EXPECT_EQ(value, c.Value) << c.Text;
    }
  }
  // Sizes are typed in points and read as half points, with a comma or a dot: 10.5 gives 21 and
  // 1000 gives 2000. A finer fraction is lost, as 10,7 would be 21.4 half points and reads as 21.
  for (const TCase& c : {TCase{"10,5", TBoxInput::Ok, 21}, TCase{"10.5", TBoxInput::Ok, 21}, TCase{"12", TBoxInput::Ok, 24},
                         TCase{"1", TBoxInput::Ok, 2}, TCase{"1000", TBoxInput::Ok, 2000}, TCase{"10,7", TBoxInput::Ok, 21},
                         TCase{"0.5", TBoxInput::OutOfRange, 0}, TCase{"1000.5", TBoxInput::OutOfRange, 0},
                         TCase{"big", TBoxInput::Invalid, 0}}) {
    int value = 0;
    EXPECT_EQ(ParseFontSizeText(c.Text, value), c.Result) << c.Text;
    if (c.Result == TBoxInput::Ok) {
      EXPECT_EQ(value, c.Value) << c.Text;
    }
  }
  // The way back from half points to text: an odd count shows one decimal with a dot, an even one
  // shows none.
  EXPECT_EQ(HalfPointsText(21), "10.5");
  EXPECT_EQ(HalfPointsText(24), "12");
  EXPECT_EQ(NumberRangeWarning("10%", "500%"), "The number must be between 10% and 500%.");
}

TEST_F(ToolbarBoxesTest, TheRowsHoldTheBoxesWithTheirItems) {
  manager.ArrangeToolbars();
  const std::vector<std::pair<TCommandId, int>> widths = {{206100, 55}, {209150, 80}, {212400, 85},
                                                          {209050, 110}, {212100, 120}, {212200, 48}};
  for (const auto& [command, width] : widths) {
    TToolbarComboBox* box = Box(command);
    ASSERT_NE(box, nullptr) << command;
    EXPECT_EQ(box->width(), width) << command;
    // The box sits in a parent 10 pixels wider than itself, 65 for the zoom box of 55, and that
    // parent carries the command id as a property.
    EXPECT_EQ(box->parentWidget()->width(), width + 10) << command;
    EXPECT_EQ(box->parentWidget()->property("qvTag").toInt(), command);
    EXPECT_EQ(box->maxVisibleItems(), 25);
  }
  EXPECT_FALSE(Box(209150)->isEditable());
  EXPECT_TRUE(Box(212200)->isEditable());
  TToolbarComboBox* outline = Box(209150);
  ASSERT_EQ(outline->count(), 10);
  EXPECT_EQ(outline->itemText(0), "Body text");
  // The row and the stored level differ: "Body text" is row 0 but stands for 9, and "Level 9" is
  // row 9 but stands for 8. Code that handles a choice has to go by the item data.
  EXPECT_EQ(outline->itemData(0).toInt(), 9);
  EXPECT_EQ(outline->itemText(9), "Level 9");
  EXPECT_EQ(outline->itemData(9).toInt(), 8);
  TToolbarComboBox* underline = Box(212400);
  ASSERT_EQ(underline->count(), 18);
  std::vector<int> kinds;
  for (int i = 0; i < underline->count(); ++i) kinds.push_back(underline->itemData(i).toInt());
  // The kinds come in display order, not in numeric order. Row 2 holding kind 1 is what the test
  // of chosen values relies on.
  EXPECT_EQ(kinds, (std::vector<int>{0, 2, 1, 3, 6, 4, 20, 7, 23, 39, 55, 9, 25, 10, 26, 11, 27, 43}));
  // The fonts depend on the machine, so only their presence is checked.
  EXPECT_GT(Box(212100)->count(), 0);  // the font names
  EXPECT_EQ(Box(212200)->itemText(0), "8");
}

TEST_F(ToolbarBoxesTest, TypedAndChosenValuesRunTheCommandsAndBadOnesWarn) {
  ASSERT_NE(Open("lo-plain.rtf", "plain.rtf"), nullptr);
  manager.ArrangeToolbars();
  manager.UpdateToolbars();
  TToolbarComboBox* zoom = Box(206100);
  ASSERT_NE(zoom, nullptr);
  ASSERT_EQ(zoom->count(), 13);  // print layout: nine presets and four modes
  EXPECT_EQ(zoom->currentText(), "100%");

  // Of these four texts only the first runs the command; 9 and 501 warn about the range and "much"
  // about an invalid number.
  Enter(206100, "150 %");
  Enter(206100, "9");
  Enter(206100, "501");
  Enter(206100, "much");
  // The activated signal is what Qt sends for a user's choice, so emitting it stands for a click
  // on the item. A mode arrives with zoom 0 and its number in the upper half, a preset as its
  // percentage with mode 0.
  emit zoom->activated(zoom->findText("Whole Pages"));
  emit zoom->activated(zoom->findText("75%"));
  Enter(212200, "10,5");
  Enter(212200, "10.5");
  Enter(212200, "0.5");
  Enter(212200, "x");
  Enter(209050, "Heading 1");
  Enter(212100, "Liberation Serif");
  // Row 0 of the outline box carries 9 and row 2 of the underline box carries 1, which are the
  // values recorded, not the row numbers.
  emit Box(209150)->activated(0);
  emit Box(212400)->activated(2);
  EXPECT_EQ(runs, (std::vector<TRun>{{206100, 150, {}},
                                     {206100, 3 << 16, {}},
                                     {206100, 75, {}},
                                     {212200, 21, {}},
                                     {212200, 21, {}},
                                     {209050, -2, "Heading 1"},
                                     {212100, -2, "Liberation Serif"},
                                     {209150, 9, {}},
                                     {212400, 1, {}}}));
  // One warning for each refused text, in typing order. The size warning names its limits in
  // points, though the command takes half points.
  EXPECT_EQ(warnings, (std::vector<AnsiString>{"The number must be between 10% and 500%.",
                                               "The number must be between 10% and 500%.",
                                               "The specified number is invalid.",
                                               "The number must be between 1 and 1000.",
                                               "The specified number is invalid."}));
  EXPECT_TRUE(manager.HandlersEnabled);
  EXPECT_GE(host.Focused, 13);  // every run gives the document the focus back

  // Esc gives the focus back without running anything.
  const int focused = host.Focused;
  // Esc must add exactly one focus call and leave the nine recorded runs as they are.
  QTest::keyClick(Box(212200)->lineEdit(), Qt::Key_Escape);
  EXPECT_EQ(host.Focused, focused + 1);
  EXPECT_EQ(runs.size(), 9u);
}

TEST_F(ToolbarBoxesTest, AnEmptySizeBoxDoesNothingOnMixedSizesAndClearsTheBrushSize) {
  TDoc* doc = Open("lo-plain.rtf", "plain.rtf");
  ASSERT_NE(doc, nullptr);
  manager.ArrangeToolbars();
  // Written straight into the document's selection format, which brings about the mixed state
  // without formatting any text.
  doc->SelCharFormat.FontSize = NotSet;  // mixed sizes
  Enter(212200, "");
  EXPECT_TRUE(runs.empty());
  EXPECT_TRUE(warnings.empty());
  host.Brush = true;
  // With the brush on, a text of blanks counts as empty and sends NotSet as the size. The earlier
  // Enter recorded nothing, so this is the only run.
  Enter(212200, " ");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Value, NotSet);
}

TEST_F(ToolbarBoxesTest, TheBoxesFollowTheCaretFormat) {
  TDoc* doc = Open("lo-plain.rtf", "plain.rtf");
  ASSERT_NE(doc, nullptr);
  manager.ArrangeToolbars();
  // The three values are set directly and reach the boxes through UpdateToolbars: 21 half points
  // show as "10.5", and kind 3 and level 9 select the items carrying those numbers.
  doc->SelCharFormat.FontSize = 21;
  doc->SelCharFormat.Underline = 3;
  doc->SelParFormat.OutlineLevel = 9;
  manager.UpdateToolbars();
  EXPECT_EQ(Box(212200)->currentText(), "10.5");
  EXPECT_EQ(Box(212400)->currentData().toInt(), 3);
  EXPECT_EQ(Box(209150)->currentText(), "Body text");
  EXPECT_FALSE(Box(212100)->currentText().isEmpty());
  EXPECT_FALSE(Box(209050)->currentText().isEmpty());  // the caret's style
  doc->SelCharFormat.FontSize = NotSet;
  doc->SelCharFormat.Underline = NotSet;
  doc->SelParFormat.OutlineLevel = NotSet;
  manager.UpdateToolbars();
  // A mixed value has no item to show, so the editable box goes empty and the other two have no
  // current item.
  EXPECT_EQ(Box(212200)->currentText(), "");
  EXPECT_EQ(Box(212400)->currentIndex(), -1);
  EXPECT_EQ(Box(209150)->currentIndex(), -1);

  // In draft view with text wrapped to the window only the nine percentages are offered.
  TOptions* o = Options();
  ASSERT_NE(o, nullptr);
  o->View.Draft_WrapToWnd = true;
  doc->ViewMode = vmDraft;
  manager.UpdateToolbars();
  EXPECT_EQ(Box(206100)->count(), 9);
  // The offered zooms depend on this option as well as on the view, so the next update has to
  // refill the list: "Text Width" then follows the nine percentages as row 9.
  o->View.Draft_WrapToWnd = false;
  manager.UpdateToolbars();
  EXPECT_EQ(Box(206100)->count(), 10);
  EXPECT_EQ(Box(206100)->itemText(9), "Text Width");
}

// The preview hints draw a sample of the highlighted item: the style as text, the font and
// the size in their own look.
TEST_F(ToolbarBoxesTest, ThePreviewHintsDrawTheirSamples) {
  testsupport::TQtCanvasBackendScope canvases;
  TDoc* doc = Open("lo-plain.rtf", "plain.rtf");
  ASSERT_NE(doc, nullptr);
  manager.ArrangeToolbars();
  // Counts the pixels that differ from the top left corner, so a hint that paints its own plain
  // background still counts as 0. The sample must leave that corner free.
  auto inked = [](const QImage& image) {
    const QRgb background = image.pixel(0, 0);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != background ? 1 : 0;
    return count;
  };
  for (TCommandId command : {209050, 212100, 212200}) {
    TToolbarComboBox* box = Box(command);
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->count(), 0) << command;
    QImage image(230, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      // The inner block ends the painter before the pixels are read.
      QPainter painter(&image);
      boxes->DrawComboBoxHint(painter, *box, 0, image.rect());
    }
    // A low threshold instead of an exact count, because glyphs differ between fonts and machines.
    EXPECT_GT(inked(image), 20) << command;
    QImage none(230, 50, QImage::Format_RGB32);
    none.fill(Qt::white);
    {
      QPainter painter(&none);
      boxes->DrawComboBoxHint(painter, *box, -1, none.rect());  // nothing highlighted
    }
    EXPECT_EQ(inked(none), 0) << command;
  }
}

}  // namespace

namespace {

// The font hint's sample is the selected text, else the word the caret is in (with formatting
// without a selection on), else the font's name with its hot key; the size hint's the size with
// its key.
TEST_F(ToolbarBoxesTest, TheHintSamplesComeFromTheSelectionAndShowHotKeys) {
  TDoc* doc = Open("lo-plain.rtf", "plain.rtf");
  ASSERT_NE(doc, nullptr);
  WideString first;
  doc->GetParagraphDisplayText(0, first);
  const QString text = WideToQ(first);
  const int space = static_cast<int>(text.indexOf(QLatin1Char(' ')));
  // Also rules out -1, a paragraph without a blank, and makes sure that offset 1 used below lies
  // inside the first word.
  ASSERT_GT(space, 2);
  // A selection (with blanks round it) is the sample, trimmed.
  doc->SetSelection(0, 0, 0, space + 1, 2);
  // The selection runs one character past the word and so takes in the blank, which the sample
  // must drop.
  EXPECT_EQ(boxes->FontSampleText(), text.left(space));
  // The caret inside the first word: that word, while formatting without a selection is on.
  TDocPosition at = doc->Caret;
  at.Par = 0;
  at.Offset = 1;
  doc->PlaceCaret(at, 4);
  TOptions* o = Options();
  ASSERT_NE(o, nullptr);
  o->Edit.FmtWithoutSel = true;
  EXPECT_EQ(boxes->FontSampleText(), text.left(space));
  o->Edit.FmtWithoutSel = false;
  // With the option off and nothing selected there is no sample, and the empty result lets the
  // hint fall back to the font's name.
  EXPECT_EQ(boxes->FontSampleText(), QString());
  o->Edit.FmtWithoutSel = true;
  at.Offset = 0;
  doc->PlaceCaret(at, 4);  // before the word, not inside it
  EXPECT_EQ(boxes->FontSampleText(), QString());

  bool shown = true;
  // Captures the flag by reference, so changing it later takes effect at the next hint without
  // setting the hook again.
  boxes->ShowHotKeys = [&shown] { return shown; };
  // List 0 is asked by font name and list 1 by size in half points, so 24 here is the key for 12
  // points. An empty answer means no key, and the hint then shows no brackets.
  boxes->ComplexKeyText = [](int list, const TVarCommandParam& p) -> AnsiString {
    if (list == 0 && p.Text == "Liberation Serif") return "Ctrl+Alt+S";
    if (list == 1 && p.Value == 24) return "Ctrl+Alt+2";
    return {};
  };
  EXPECT_EQ(boxes->FontHintText("Liberation Serif", {}), "Liberation Serif (Ctrl+Alt+S)");
  EXPECT_EQ(boxes->FontHintText("Liberation Sans", {}), "Liberation Sans");
  EXPECT_EQ(boxes->FontHintText("Liberation Serif", "selected"), "selected");  // the key goes with the name only
  EXPECT_EQ(boxes->SizeHintText(24), "12 (Ctrl+Alt+2)");
  EXPECT_EQ(boxes->SizeHintText(21), "10.5");
  shown = false;
  EXPECT_EQ(boxes->FontHintText("Liberation Serif", {}), "Liberation Serif");
  EXPECT_EQ(boxes->SizeHintText(24), "12");
}

}  // namespace

namespace {

// A hint the style box draws into as the preview window does.
class THintWindow : public QWidget {
 public:
  // The width of 200 is the starting point the growth test measures against.
  THintWindow(TToolbarBoxes& boxes, TToolbarComboBox& box) : boxes_(boxes), box_(box) { resize(200, 30); }

 protected:
  // Drawing may widen this very widget while its painter is active, which is the case the test
  // below is after. Row 0 is drawn because that is the item whose style the test renames.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    boxes_.DrawComboBoxHint(painter, box_, 0, rect());
  }

 private:
  TToolbarBoxes& boxes_;
  TToolbarComboBox& box_;
};

// A style whose sample is wider than the hint widens the hint to the sample's line.
TEST_F(ToolbarBoxesTest, TheStyleHintGrowsToALongSample) {
  testsupport::TQtCanvasBackendScope canvases;
  TDoc* doc = Open("lo-plain.rtf", "plain.rtf");
  ASSERT_NE(doc, nullptr);
  manager.ArrangeToolbars();
  TToolbarComboBox* box = Box(209050);
  ASSERT_NE(box, nullptr);
  ASSERT_GT(box->count(), 0);
  // The item data is an index into the document's styles, not the row. The reference makes the new
  // name land in the document's own style.
  TStyle& style = (*doc->Styles)[box->itemData(0).toInt()];
  style.DisplayName = "A style with a rather long name to preview";
  THintWindow hint(*boxes, *box);
  // grab() renders the widget through paintEvent without showing it on screen.
  hint.grab();
  EXPECT_GT(hint.width(), 200);
  const int grown = hint.width();
  // A second drawing at the grown width must find enough room; otherwise the hint would widen with
  // every repaint.
  hint.grab();
  EXPECT_EQ(hint.width(), grown);  // drawn again at its new width, it stays
}

}  // namespace
