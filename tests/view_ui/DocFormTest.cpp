// The document window with real widgets on the project's fonts: documents opened through the
// dispatcher into an MDI area, keys and input-method text sent through QTest, the close
// question answered by the recording presenter.
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "docmanager/DocDisp.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/LanguageServices.h"
#include "document/Dispatcher.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "foundation/Options.h"
#include "foundation/MessageBox.h"
#include "foundation/ProcessRoot.h"
#include "foundation/ui/NumericEdits.h"
#include "platform/Sound.h"
#include "platform/qt/QtCursors.h"
#include "resources/ProgramResources.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/WindowSurface.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"
#include "view/LayoutDump.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/PageServices.h"
#include "view/Pagination.h"
#include "view/HotKeyService.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocPopups.h"

#include <QToolButton>
#include "resources/CommandIds.h"
#include "view/ui/DocWindows.h"
#include "tests/view_ui/DocWindowFixture.h"

namespace {

// Each test opens RTF text in a real window, sends it key, input-method or method calls, and reads
// the outcome back from the document (caret, scroll origin, paragraph text), the window and its
// painted picture. Where a test needs an exact spot, it first completes a position with
// LocatePosition and then hands it to PlaceCaret. Options, service slots, operation bodies and the
// typing-sound flag are shared beyond one window, so tests that change them put them back or hold
// them in a scope. The helpers in this class read a paragraph back as bytes or as UTF-16.
class DocFormTest : public viewuitest::DocWindowFixture {
 protected:
  // Reads the named file from the test data and writes its bytes out again through Write, so the
  // window works on the copy and a test that types or saves leaves the data file as it was.
  std::string CopyData(const std::string& name) {
    return Write(name, testsupport::ReadFile(std::string(QV_TEST_DATA_DIR) + "/rtf/" + name));
  }
  // The raw bytes of the paragraph, taken with their size, so a zero byte would not cut the string
  // short. Callers compare a prefix with substr rather than the whole string. Text outside the
  // code page has to be checked with ParWide instead.
  static std::string ParText(TDoc& doc, std::int32_t par) {
    const TMemory& t = doc.Par(par)->PlainText;
    return std::string(reinterpret_cast<const char*>(t.Data()), static_cast<std::size_t>(t.Size()));
  }
  // Reads the paragraph as UTF-16 from offset 0 over CharCount, which takes in the paragraph mark
  // as well; callers therefore cut the part they want with substr. A character outside the basic
  // plane takes up two units of the result.
  static std::u16string ParWide(TDoc& doc, std::int32_t par) {
    TDocSpan span;
    span.Start = TDocPosition{par, 0, 0, 0};
    span.Length = doc.Par(par)->CharCount();
    WideString w;
    doc.GetSpanWideText(span, false, w);
    return std::u16string(w.begin(), w.end());
  }
};

// Three paragraphs of 10, 6 and 10 characters, each followed by its mark. The last \par opens no
// fourth paragraph, and the tests below count on that: offsets 10 and 6 are the places just before
// the marks, and the last paragraph has index 2.
constexpr char kThreePars[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 first line\\par second\\par third para\\par}";

TEST_F(DocFormTest, LoFormattingTypingAndCtrlEnd) {
  TDocForm& form = Open(CopyData("lo-formatting.rtf"));
  TDoc& doc = *form.Doc;
  ASSERT_FALSE(view::Pages(doc).empty());
  // The view and the scroll range follow the arranged pages.
  EXPECT_EQ(form.ViewWidth, form.Surface().width());
  // The scroll range is what lies beyond the view: an extent of 2000 in a view of 600 gives a
  // maximum of 1400. A document shorter than the view gives 0, not a negative range.
  EXPECT_EQ(form.VerScrlBar95().maximum(), std::max(0, doc.DocExtent.bottom - form.ViewHeight));
  EXPECT_GE(doc.DocExtent.bottom, view::Pages(doc).back()->Rect.bottom);

  const std::int32_t par = doc.Caret.Par;
  const std::int32_t x0 = doc.CaretX;
  // Pending paints have to be done before the picture is taken, or they would show up later as
  // pixels changed by the typing.
  QApplication::processEvents();
  const QImage before = form.Surface().grab().toImage();
  QTest::keyClicks(&form, "Hello");
  EXPECT_EQ(ParText(doc, par).substr(0, 5), "Hello");
  EXPECT_EQ(doc.Caret.Offset, 5);
  EXPECT_GT(doc.CaretX, x0);
  EXPECT_TRUE(form.Caret().Exists());
  // The caret sits on the surface, so its place is the document position less the scroll origin.
  // ViewRect is not added here, unlike for points given in the form's own coordinates.
  EXPECT_EQ(form.Caret().Pos(), (TPoint{doc.CaretX - doc.ScrollOrigin.X, doc.CaretY - doc.ScrollOrigin.Y}));

  // The page frame is painted where the arrangement put the page, and the typed text on the
  // caret's line.
  QApplication::processEvents();
  const QImage shot = form.Surface().grab().toImage();
  int changed = 0;
  // Compares the two pictures in a band one caret high, from the left edge of the surface up to
  // the caret, which is where the five letters went. Both edges are clamped to the picture, since
  // reading a pixel outside a QImage is not valid.
  const int lineTop = std::max(0, doc.CaretY - doc.ScrollOrigin.Y);
  for (int y = lineTop; y < std::min(shot.height(), lineTop + form.CaretShape.Height); ++y)
    for (int x = 0; x < std::min(shot.width(), doc.CaretX - doc.ScrollOrigin.X); ++x)
      changed += shot.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
  // A loose limit: five letters of 12 point text change far more than 50 pixels, so the check does
  // not depend on the exact shape of the glyphs.
  EXPECT_GT(changed, 50);
  const TRect page = view::Pages(doc).front()->Rect;
  // Samples a column 20 pixels in from the page's left edge, or from the view's left edge when the
  // page begins further left, so that the corner of the frame does not matter.
  const int fx = std::max(0, page.left - doc.ScrollOrigin.X) + 20;
  const int fy = page.top - doc.ScrollOrigin.Y;
  // Two rows above the page are read below, so they must lie inside the picture.
  ASSERT_GE(fy, 2);
  // The frame lies just outside the page.
  EXPECT_EQ(shot.pixelColor(fx, fy - 1), QColor(0, 0, 0));
  EXPECT_EQ(shot.pixelColor(fx, fy - 2), QColor(128, 128, 128));
  EXPECT_EQ(shot.pixelColor(fx, fy + 2), QColor(255, 255, 255));

  // A low window, so that the end of the text lies below the view.
  form.parentWidget()->resize(700, 220);
  QApplication::processEvents();
  // Makes sure the smaller window really took effect; in a high view the end of the text might be
  // visible without scrolling and the checks below would prove little.
  ASSERT_LT(form.ViewHeight, 200);
  QTest::keyClick(&form, Qt::Key_End, Qt::ControlModifier);
  TDocRange story;
  doc.GetMainTextRange(story);
  EXPECT_EQ(doc.Caret.Par, story.End.Par);
  // Going to the end of the story needs the last page, so the key has to finish a pagination that
  // may have stopped earlier. The caret's line must then belong to the last page and the view must
  // have followed it down.
  EXPECT_TRUE(view::IsPaginationComplete(doc));
  view::TLine* last = view::LayoutLine(doc.Par(doc.Caret.Par)->Line(doc.Caret.Line));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(view::PageIndexOf(doc, last->Page), view::PageCount(doc) - 1);
  EXPECT_GT(doc.ScrollOrigin.Y, 0);
  EXPECT_TRUE(view::IsCaretInView(doc, form.CaretShape, form.Viewport()));
}

// One row of the key table: where the caret starts, the key, and where it must end. A caretOffset
// of -1 leaves the offset unchecked, for moves whose landing place depends on glyph widths. The
// name is printed when a check fails.
struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  TDocPosition start;
  std::int32_t caretPar, caretOffset;
  bool selection;
};

// The rows sit at the boundaries where a move can go wrong: story start and end, and both sides of
// a paragraph mark. Offset 10 in paragraph 0 is before the mark, so Right goes to offset 0 of
// paragraph 1, while Shift+Right keeps the caret in paragraph 0 at 11 to show the mark as
// selected. Ctrl+Right from 0 passes "first " and stops at 6.
TEST_F(DocFormTest, NavigationKeys) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  ASSERT_EQ(ParText(doc, 0).substr(0, 10), "first line");
  // Paragraph 0 "first line" (10 characters and its mark), 1 "second", 2 "third para".
  const KeyCase cases[] = {
      {"Right", Qt::Key_Right, Qt::NoModifier, {0, 3, 0, 0}, 0, 4, false},
      {"Left at the story start", Qt::Key_Left, Qt::NoModifier, {0, 0, 0, 0}, 0, 0, false},
      {"Left at offset 0 goes before the mark", Qt::Key_Left, Qt::NoModifier, {1, 0, 0, 0}, 0, 10, false},
      {"Right before the mark", Qt::Key_Right, Qt::NoModifier, {0, 10, 0, 0}, 1, 0, false},
      {"Shift+Right selects the mark", Qt::Key_Right, Qt::ShiftModifier, {0, 10, 0, 0}, 0, 11, true},
      {"Ctrl+Up at the first paragraph", Qt::Key_Up, Qt::ControlModifier, {0, 0, 0, 0}, 0, 0, false},
      {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, {0, 4, 0, 0}, 1, 0, false},
      {"Ctrl+Down in the last paragraph", Qt::Key_Down, Qt::ControlModifier, {2, 2, 0, 0}, 2, 10, false},
      {"Home", Qt::Key_Home, Qt::NoModifier, {1, 4, 0, 0}, 1, 0, false},
      {"End stops before the mark", Qt::Key_End, Qt::NoModifier, {1, 1, 0, 0}, 1, 6, false},
      {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, {2, 4, 0, 0}, 0, 0, false},
      {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, {0, 0, 0, 0}, 0, 6, false},
      {"Down to the next paragraph", Qt::Key_Down, Qt::NoModifier, {0, 3, 0, 0}, 1, -1, false},
      {"Up from the first line stays", Qt::Key_Up, Qt::NoModifier, {0, 3, 0, 0}, 0, 3, false},
      {"Shift+Down onto a short last line stops before the mark", Qt::Key_Down, Qt::ShiftModifier, {0, 10, 0, 0}, 1,
       6, true},
      {"Page Up at the top", Qt::Key_PageUp, Qt::NoModifier, {2, 3, 0, 0}, 0, 0, false},
      {"Alt+Left is left to the hot keys", Qt::Key_Left, Qt::AltModifier, {1, 3, 0, 0}, 1, 3, false},
  };
  for (const KeyCase& c : cases) {
    // LocatePosition fills in the position it is given, so the constant row is copied first. The
    // remembered x is dropped before the key; otherwise a vertical move in one row would aim at
    // the column left over from the row before.
    TDocPosition start = c.start;
    view::LocatePosition(doc, start, false);
    doc.PlaceCaret(start, 4);
    form.Goal.Forget();
    QTest::keyClick(&form, c.key, c.mods);
    EXPECT_EQ(doc.Caret.Par, c.caretPar) << c.name;
    if (c.caretOffset >= 0) {
      EXPECT_EQ(doc.Caret.Offset, c.caretOffset) << c.name;
    }
    EXPECT_EQ(doc.HasSelection(), c.selection) << c.name;
  }
  // A selection collapses to its start with Left, to its end with Right.
  doc.SetSelection(0, 2, 0, 5, 2);
  // The selection runs from 2 to 5. An ordinary step left from either end would give 1 or 4, so
  // offset 2 shows that the key only collapsed the selection.
  QTest::keyClick(&form, Qt::Key_Left);
  EXPECT_FALSE(doc.HasSelection());
  EXPECT_EQ(doc.Caret.Offset, 2);
  // Down and Up again come back to the remembered x.
  TDocPosition start{0, 3, 0, 0};
  view::LocatePosition(doc, start, false);
  doc.PlaceCaret(start, 4);
  form.Goal.Forget();
  // The remembered x is forgotten once, before the first press, so the four presses share the x of
  // offset 3. They pass through "second" to "third para" and back; taking a new x on each line
  // could drift by a character, as glyph widths differ between the lines.
  QTest::keyClick(&form, Qt::Key_Down);
  QTest::keyClick(&form, Qt::Key_Down);
  QTest::keyClick(&form, Qt::Key_Up);
  QTest::keyClick(&form, Qt::Key_Up);
  EXPECT_EQ(doc.Caret.Par, 0);
  EXPECT_EQ(doc.Caret.Offset, 3);
}

TEST_F(DocFormTest, InputMethodTextAndCharactersOutsideTheCodePage) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  TDocPosition start{1, 0, 0, 0};
  view::LocatePosition(doc, start, false);
  doc.PlaceCaret(start, 4);
  // A surrogate pair is one character; the lone half at the end is dropped.
  const std::u16string commit = u"\u03bb\U0001F600x\xD800";
  QInputMethodEvent e;
  e.setCommitString(QString::fromStdU16String(commit));
  QApplication::sendEvent(&form, &e);
  EXPECT_EQ(ParWide(doc, 1).substr(0, 10), std::u16string(u"\u03bb\U0001F600xsecond"));
  // A Cyrillic character typed in a Western document goes in as itself.
  QKeyEvent zhe(QEvent::KeyPress, 0x6d6, Qt::NoModifier, QString::fromStdU16String(u"\u0436"));
  QApplication::sendEvent(&form, &zhe);
  // Offset 4 follows the four units committed before, so the letter was put in at the caret and
  // was not replaced by a code page substitute.
  EXPECT_EQ(ParWide(doc, 1).substr(4, 1), u"\u0436");
  // The candidate window goes to the caret.
  const QRect r = static_cast<QWidget&>(form).inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // The rectangle is in the form's coordinates: the document position less the scroll origin, plus
  // the offset of the view inside the form.
  EXPECT_EQ(r.topLeft(), QPoint(doc.CaretX - doc.ScrollOrigin.X + form.ViewRect.left,
                                doc.CaretY - doc.ScrollOrigin.Y + form.ViewRect.top));
  EXPECT_EQ(r.height(), form.CaretShape.Height);
  // A long commit string is taken whole.
  QInputMethodEvent big;
  big.setCommitString(QString(500, QChar('a')));
  QApplication::sendEvent(&form, &big);
  // 7 is "second" with its mark, 5 is the four units of the first commit and the Cyrillic letter,
  // 500 the long commit: 512 in all. The lone surrogate half adds nothing.
  EXPECT_EQ(doc.Par(1)->CharCount(), 7 + 5 + 500);
}

// Numbered paragraphs from 0 to count - 1, each on its own line, to fill several pages. Tests
// check the number of pages themselves, since it depends on the fonts and the layout. The numbers
// make prefixes of one another: "paragraph number 2" is also the beginning of 20 and 200.
std::string ManyPars(int count) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
  for (int i = 0; i < count; ++i) rtf += "paragraph number " + std::to_string(i) + "\\par ";
  return rtf + "}";
}

TEST_F(DocFormTest, PageMovesKeepTheirPlaceAndEndAtTheStoryEnds) {
  TDocForm& form = Open(Write("many.rtf", ManyPars(150)));
  TDoc& doc = *form.Doc;
  std::int32_t lastPar = doc.Caret.Par;
  std::int32_t lastScroll = doc.ScrollOrigin.Y;
  QTest::keyClick(&form, Qt::Key_PageDown);
  EXPECT_GT(doc.Caret.Par, lastPar);
  // One press scrolls nine tenths of the view height, rounded to the nearest pixel: a height of
  // 455 gives (4095 + 5) / 10 = 410. The tenth left over keeps some lines in sight from one view
  // to the next.
  EXPECT_EQ(doc.ScrollOrigin.Y - lastScroll, (form.ViewHeight * 9 + 5) / 10);
  const TRect anchor = form.PageMoveAnchor;
  EXPECT_FALSE(anchor.IsEmpty());
  // Further presses keep the anchor until the bottom; there the caret goes to the story end.
  for (int i = 0; i < 200 && doc.ScrollOrigin.Y < doc.DocExtent.bottom - form.ViewHeight; ++i) {
    lastPar = doc.Caret.Par;
    QTest::keyClick(&form, Qt::Key_PageDown);
    EXPECT_GE(doc.Caret.Par, lastPar);
    EXPECT_EQ(form.PageMoveAnchor, anchor);
  }
  EXPECT_TRUE(view::IsPaginationComplete(doc));
  EXPECT_GE(view::PageCount(doc), 3);
  const std::int32_t bottom = doc.ScrollOrigin.Y;
  // At the bottom nothing is left to scroll, so this press moves the caret alone: to the last
  // line, just before the final mark, with the scroll origin unchanged.
  QTest::keyClick(&form, Qt::Key_PageDown);
  TDocRange story;
  doc.GetMainTextRange(story);
  EXPECT_EQ(doc.Caret.Par, story.End.Par);
  // The caret cannot stand after the story's final mark: it stays just before it.
  EXPECT_EQ(doc.Caret.Offset, doc.Par(story.End.Par)->CharCount() - 1);
  EXPECT_EQ(doc.Caret.Line, doc.Par(story.End.Par)->LineCount() - 1);
  EXPECT_EQ(doc.ScrollOrigin.Y, bottom);
  // Another key forgets the anchor.
  QTest::keyClick(&form, Qt::Key_Left);
  EXPECT_TRUE(form.PageMoveAnchor.IsEmpty());
}

// A paragraph that grows a line cannot be patched into its page: the pages are laid out again
// from the first one that reaches it, with or without note lines (of paragraphs after the main
// text) on the first page, and end as a fresh pagination of the whole document makes them.
TEST_F(DocFormTest, AParagraphThatGrowsALineLaysThePagesOutAgainFromItsOwn) {
  for (const bool note : {false, true}) {
    std::string rtf = ManyPars(400);
    // find returns the first match, which is paragraph 2 itself and not 20 or 200, so the note
    // reference lands at the end of an early paragraph and its note on the first page. The check
    // of FootnoteLines below confirms it in both rounds.
    const std::string second = "paragraph number 2";
    if (note)
      rtf.insert(rtf.find(second) + second.size(), "{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} a note\\par}");
    TDocForm& form = Open(Write(note ? "note.rtf" : "plain.rtf", rtf));
    TDoc& doc = *form.Doc;
    view::CompletePagination(doc);
    ASSERT_GE(view::PageCount(doc), 8) << note;
    EXPECT_EQ(!view::PageAt(doc, 0)->FootnoteLines.empty(), note);
    // Paragraph 300 lies many pages after the first, so the new layout has to begin in the middle
    // of the document. The caret goes just before the mark. It is set on the document directly,
    // and RecreateCaret then brings the window's caret along.
    doc.SetCaret(300, doc.Par(300)->CharCount() - 1, 0, 4);
    form.RecreateCaret();
    const std::int32_t lines = doc.Par(300)->LineCount();
    QTest::keyClicks(&form, QString(90, QLatin1Char('x')));
    // Without an added line the edit could be patched into its page and the test would miss the
    // path it is meant for. Ninety letters without a space are enough to need another line.
    ASSERT_GT(doc.Par(300)->LineCount(), lines) << note;
    // The pagination after the edit is finished first and its layout written down; then the pages
    // are made afresh from page 0 and written down with the same options. Equal dumps mean that
    // starting in the middle gave the same pages as starting at the beginning. The order matters,
    // as the second pagination replaces the result of the first.
    view::CompletePagination(doc);
    const view::TLayoutDumpOptions firstLines{false, true};
    const std::string afterTheEdit = view::DumpLayout(doc, firstLines);
    view::Paginate(doc, 0, view::AllPages, view::PageCount(doc));
    EXPECT_EQ(afterTheEdit, view::DumpLayout(doc, firstLines)) << note;
  }
}

TEST_F(DocFormTest, WindowRulesScrollBarsAndThePageHint) {
  TDocForm& form = Open(Write("many.rtf", ManyPars(150)));
  TDoc& doc = *form.Doc;
  view::CompletePagination(doc);
  // The pages must be complete before they are arranged, and arranged before the bars are updated,
  // because the scroll range comes from the extent of the arranged pages.
  form.ArrangePages();
  form.UpdateScrollBars();
  // Never below 100 x 100.
  form.resize(40, 30);
  EXPECT_GE(form.width(), 100);
  EXPECT_GE(form.height(), 100);
  form.parentWidget()->resize(700, 500);
  QApplication::processEvents();
  // A scroll bar that gets the focus hands it back.
  form.VerScrlBar95().setFocus();
  EXPECT_TRUE(form.hasFocus());
  // Moving the bar scrolls the document.
  form.VerScrlBar95().setValue(300);
  EXPECT_EQ(doc.ScrollOrigin.Y, 300);
  // The thumb dragged to the second page's centre shows its number.
  const TRect second = view::Pages(doc)[1]->Rect;
  // The argument is a scroll position, that is, the top of the view, so half the view height is
  // taken off to bring the page's centre to the middle. A page from 1100 to 2100 in a view of 400
  // gives 1600 - 200 = 1400.
  form.VerScrlBar95TrackBarDrag((second.top + second.bottom) / 2 - form.ViewHeight / 2);
  EXPECT_TRUE(form.State & dwsPageHint);
  EXPECT_EQ(form.PageHintText(), QStringLiteral("Page 2"));
  form.EndPageHint();
  EXPECT_FALSE(form.State & dwsPageHint);
  EXPECT_TRUE(form.PageHintText().isEmpty());
}

// Keeps the sound event numbers in the order they were played. It plays nothing itself; a test
// installs it in the sound slot for its own scope and clears Events when it wants to look at one
// step alone.
struct RecordingSounds : platform::ISoundEventPlayer {
  void PlaySoundEvent(std::int32_t event) override { Events.push_back(event); }
  std::vector<std::int32_t> Events;
};

// The hint names the page and then the headings that hold there, one for each outline level,
// parted by carriage returns, the lower level indented. "Section b" stands after 120 body
// paragraphs, so page 2 still shows "Section a". On the last page "Section b" has replaced it,
// since both are of level 1, while "Chapter one" of level 0 stays.
TEST_F(DocFormTest, PageHintListsTheHeadingsInForce) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
                    "{\\pard\\outlinelevel0 Chapter one\\par}{\\pard\\outlinelevel1 Section a\\par}\\pard ";
  for (int i = 0; i < 120; ++i) rtf += "body text " + std::to_string(i) + "\\par ";
  rtf += "{\\pard\\outlinelevel1 Section b\\par}\\pard tail\\par}";
  TDocForm& form = Open(Write("headings.rtf", rtf));
  TDoc& doc = *form.Doc;
  ASSERT_EQ(doc.Par(0)->Format.OutlineLevel, 0);
  view::CompletePagination(doc);
  form.ArrangePages();
  ASSERT_GE(view::PageCount(doc), 3);
  // Drags the thumb so that the page's centre is in the middle of the view and returns the hint.
  // The page index starts at 0, the number in the hint at 1.
  auto hintAt = [&](int page) {
    const TRect r = view::Pages(doc)[static_cast<std::size_t>(page)]->Rect;
    form.VerScrlBar95TrackBarDrag((r.top + r.bottom) / 2 - form.ViewHeight / 2);
    return form.PageHintText();
  };
  EXPECT_EQ(hintAt(0), QStringLiteral("Page 1\rChapter one\r       Section a"));
  EXPECT_EQ(hintAt(1), QStringLiteral("Page 2\rChapter one\r       Section a"));
  const int last = view::PageCount(doc) - 1;
  EXPECT_EQ(hintAt(last), QStringLiteral("Page %1\rChapter one\r       Section b").arg(last + 1));
  form.EndPageHint();
}

TEST_F(DocFormTest, TypingRunsUndoAsOneAndPlaysTheKeySounds) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  RecordingSounds sounds;
  platform::TScopedService soundScope(platform::SoundEventPlayerSlot, sounds);
  // A static flag, shared by all document windows, so it is switched off again right after the
  // keys and before the checks.
  TDocForm::TypingSoundsOn = true;
  QTest::keyClicks(&form, "ab");
  QTest::keyClick(&form, Qt::Key_CapsLock);
  QTest::keyClicks(&form, "c");
  TDocForm::TypingSoundsOn = false;
  // The letters a, b and c give 12100, 12101 and 12102; the two numbers between them come from the
  // click on Caps Lock. A change to the order in which key sounds are played shows up here.
  EXPECT_EQ(sounds.Events, (std::vector<std::int32_t>{12100, 12101, 12420, 12470, 12102}));
  EXPECT_EQ(ParText(doc, 0).substr(0, 4), "abcf");
  EXPECT_EQ(doc.TypingCount, 3);
  // One Undo takes back all three letters, although Caps Lock was pressed between the second and
  // the third: a key that inserts nothing does not break the typing run.
  doc.Undo(true);
  EXPECT_EQ(ParText(doc, 0).substr(0, 5), "first");
}

TEST_F(DocFormTest, WindowsCascadeAndActivationSetsTheActiveDocument) {
  EXPECT_EQ(windows.NextWindowPosition(true, 900, 700, 26), (TPoint{0, 0}));
  int steps = 0;
  TPoint p{};
  // Counts the steps until the cascade returns to the left edge. With a height of 700, 19 steps of
  // 26 make 494 and leave 206 pixels; a 20th would make 520 and leave 180, too little, so it
  // begins again at 0. The limit of 100 ends the loop if the cascade never returns.
  do {
    p = windows.NextWindowPosition(false, 900, 700, 26);
    ++steps;
  } while (p.x != 0 && steps < 100);
  // 19 steps of 26 stay more than 200 pixels above the bottom; the 20th starts again.
  EXPECT_EQ(steps, 20);

  // Windows that open maximised would have no cascaded places of their own to compare.
  Options()->Maximize = false;
  TDocForm& first = Open(Write("a.rtf", kThreePars));
  TDocForm& second = Open(Write("b.rtf", kThreePars));
  EXPECT_EQ(first.parentWidget()->pos(), QPoint(6, 6));
  EXPECT_GT(second.parentWidget()->pos().x(), 6);
  area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first.parentWidget()));
  EXPECT_EQ(dispatcher->GetActiveDoc(), first.Doc);
  area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second.parentWidget()));
  EXPECT_EQ(dispatcher->GetActiveDoc(), second.Doc);
  EXPECT_TRUE(second.hasFocus());
  // A document in preview gives previews its zoom.
  first.Doc->PreviewMode = 1;
  first.Doc->Zoom = 63;
  first.Doc->ZoomMode = zmNone;
  area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first.parentWidget()));
  first.Doc->PreviewMode = 0;
  EXPECT_TRUE(first.hasFocus());
  EXPECT_EQ(Options()->Windows.Preview_ZoomFactor, 63);
  EXPECT_EQ(Options()->Windows.Preview_ZoomKind, zmNone);
  // Makes the second window active again, so that finding the first document active after
  // MaximiseWindow shows that maximising also activates.
  area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second.parentWidget()));
  // The dispatcher's host shows the windows; maximised and back.
  EXPECT_EQ(host.Shown, 2);
  TDocWindows::MaximiseWindow(*first.Doc);
  EXPECT_TRUE(host.IsWindowMaximised(*first.Doc));
  EXPECT_EQ(dispatcher->GetActiveDoc(), first.Doc);
  host.RestoreWindowState(*first.Doc);
  EXPECT_FALSE(host.IsWindowMaximised(*first.Doc));
}

// The offsets fall inside the runs of the text "plain italic caps x" followed by "sup": 3 is in
// "plain", 9 in "italic" (6 to 11), 15 in "caps" (13 to 16) and 21 in "sup" (19 to 21). Rewording
// the text means counting them again.
TEST_F(DocFormTest, CaretShapesOfItalicSmallCapitalsAndSuperscript) {
  TDocForm& form = Open(Write("shapes.rtf",
                              "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs22 plain {\\i italic} "
                              "{\\scaps caps} x{\\super sup}\\par}"));
  TDoc& doc = *form.Doc;
  // Puts the caret at the offset and makes the window's caret anew before its shape is read. It
  // returns a copy, but doc.CaretY changes with each call, so a value needed later has to be saved
  // before the next one.
  auto at = [&](std::int32_t offset) {
    TDocPosition p{0, offset, 0, 0};
    view::LocatePosition(doc, p, false);
    doc.PlaceCaret(p, 4);
    form.RecreateCaret();
    return form.CaretShape;
  };
  const view::TCaretShape plain = at(3);
  const std::int32_t plainY = doc.CaretY;
  EXPECT_FALSE(plain.Italic);
  // An upright caret is one pixel wide below a height of 16 and two from there on.
  EXPECT_EQ(plain.Width, plain.Height < 16 ? 1 : 2);
  const view::TCaretShape italic = at(9);
  ASSERT_TRUE(italic.Italic);
  // The slant needs room: a quarter of the height, rounded up, and one pixel more. A height of 17
  // gives 20 / 4 + 1 = 6. The image of the real caret must have the same width, or the slanted
  // stroke would be cut off.
  EXPECT_EQ(italic.Width, (italic.Height + 3) / 4 + 1);
  EXPECT_EQ(form.Caret().Image().Width(), italic.Width);
  // Small capitals: as tall as the normal-size font.
  const view::TCaretShape caps = at(15);
  EXPECT_NEAR(caps.Height, plain.Height, 2);
  // Superscript: shorter, its top at the full-size ascent above the baseline.
  const view::TCaretShape sup = at(21);
  EXPECT_LT(sup.Height, plain.Height);
  EXPECT_NEAR(doc.CaretY, plainY, 2);
}

// The form of the code picks its table: one leading zero means ANSI, none OEM, two Unicode in
// decimal, and X Unicode in hexadecimal. The four accepted codes go in one after another at the
// caret, three times U+00E9 and once U+03BB, which with "second" make the ten characters compared.
// Codes far beyond Unicode's range, and 0, are refused and insert nothing.
TEST_F(DocFormTest, CharactersByCode) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  TDocPosition start{1, 0, 0, 0};
  view::LocatePosition(doc, start, false);
  doc.PlaceCaret(start, 4);
  EXPECT_TRUE(form.InsertCharacterByCode("0233"));   // ANSI
  EXPECT_TRUE(form.InsertCharacterByCode("130"));    // OEM 130 is U+00E9 too
  EXPECT_TRUE(form.InsertCharacterByCode("00233"));  // Unicode
  EXPECT_TRUE(form.InsertCharacterByCode("X3BB"));
  EXPECT_FALSE(form.InsertCharacterByCode("123456789012"));
  EXPECT_FALSE(form.InsertCharacterByCode("X123456789"));
  EXPECT_FALSE(form.InsertCharacterByCode("0"));
  EXPECT_EQ(ParWide(doc, 1).substr(0, 10), std::u16string(u"\u00e9\u00e9\u00e9\u03bbsecond"));
  // A character no font of the test fonts has gives the information and inserts nothing.
  presenter.Texts.clear();
  EXPECT_FALSE(form.InsertCharacterByCode("X4E00"));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Sorry but no font on your system has a character with code 4E00.");
}

// Tab finds its list command enabled and runs it, so the hot keys never see it. Backspace finds
// its command disabled and goes on to the hot key service, which receives key 8. Neither key
// changes the paragraph's text.
TEST_F(DocFormTest, TabAndBackspaceAtAParagraphStartGoToTheListCommands) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  std::vector<int> ran;
  std::vector<int> hotKeys;
  formHost.Enabled = [](TDocForm&, int command) { return command == cmDemoteListItem; };
  formHost.Run = [&](TDocForm&, int command) { ran.push_back(command); };
  struct TRecordingHotKeys : IHotKeyService {
    explicit TRecordingHotKeys(std::vector<int>& keys) : Keys(keys) {}
    bool HandleKey(const platform::TKeyStroke& key) override {
      Keys.push_back(key.VirtualKey);
      return false;
    }
    std::vector<int>& Keys;
  } recorder(hotKeys);
  platform::TScopedService<IHotKeyService> hotKeyScope(HotKeyServiceSlot, recorder);
  TDocPosition start{1, 0, 0, 0};
  view::LocatePosition(doc, start, false);
  doc.PlaceCaret(start, 4);
  QTest::keyClick(&form, Qt::Key_Tab);
  QTest::keyClick(&form, Qt::Key_Backspace);  // promoting is not enabled: on to the hot keys
  // The callbacks refer to variables of this test, while formHost belongs to the fixture. They are
  // taken out before those variables go away, so that closing the window later cannot call into
  // them.
  formHost.Enabled = nullptr;
  formHost.Run = nullptr;
  EXPECT_EQ(ran, (std::vector<int>{9341}));
  EXPECT_EQ(hotKeys, (std::vector<int>{8}));
  EXPECT_EQ(ParText(doc, 1).substr(0, 6), "second");
}

// Both the tool and the full screen are reported as on from the start, so the order of the results
// shows which one Escape ends first. Five presses give three commands: the first only clears the
// tracking flag, then come 700 for the tool and 7000 for the full screen, the fourth finds
// nothing, and the fifth gives 290 for the preview.
TEST_F(DocFormTest, EscapeEndsTrackingThenThePointerToolThenFullScreenThenPreview) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  std::vector<int> ran;
  bool pointer = true;
  bool full = true;
  formHost.Run = [&](TDocForm&, int command) { ran.push_back(command); };
  formHost.PointerTool = [&] { return pointer; };
  formHost.FullScreen = [&] { return full; };
  form.State |= dwsMouseSelecting;
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.State & dwsMouseSelecting);
  QTest::keyClick(&form, Qt::Key_Escape);
  pointer = false;
  QTest::keyClick(&form, Qt::Key_Escape);
  full = false;
  QTest::keyClick(&form, Qt::Key_Escape);  // nothing left to end
  form.Doc->PreviewMode = 1;
  QTest::keyClick(&form, Qt::Key_Escape);
  form.Doc->PreviewMode = 0;
  formHost.Run = nullptr;
  formHost.PointerTool = nullptr;
  formHost.FullScreen = nullptr;
  EXPECT_EQ(ran, (std::vector<int>{700, 7000, 290}));
}

TEST_F(DocFormTest, TheAppsKeyOpensTheContextMenuAtTheCaretInsideTheSelection) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  std::vector<TPoint> menus;
  formHost.Menu = [&](TDocForm&, TPoint p) { menus.push_back(p); };
  doc.SetSelection(1, 1, 1, 4, 2);
  TDocPosition outside{0, 2, 0, 0};
  view::LocatePosition(doc, outside, false);
  // Assigned directly, so that the caret moves to another paragraph while the selection from 1 to
  // 4 stays. The key must then bring it back into the selection: to offset 3, one character before
  // the end.
  doc.Caret = outside;
  QTest::keyClick(&form, Qt::Key_Menu);
  formHost.Menu = nullptr;
  EXPECT_EQ(doc.Caret.Par, 1);
  EXPECT_EQ(doc.Caret.Offset, 3);
  ASSERT_EQ(menus.size(), 1u);
  // The menu point lies one pixel right of the caret and half a caret height down, at least one
  // pixel, converted to the form's coordinates. With a height of 18 it is 9 pixels below the
  // caret's top.
  EXPECT_EQ(menus[0], (TPoint{doc.CaretX + 1 - doc.ScrollOrigin.X + form.ViewRect.left,
                              doc.CaretY + std::max(1, form.CaretShape.Height / 2) - doc.ScrollOrigin.Y +
                                  form.ViewRect.top}));
}

// Cancel must leave the document open and still joined to its window; No closes it without saving.
// After the second close the test asks the dispatcher alone and no longer touches form or doc, as
// the document is gone.
TEST_F(DocFormTest, CloseQuestion) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  QTest::keyClicks(&form, "x");
  ASSERT_NE(doc.Modified, 0);
  presenter.Answer = mrCancel;
  form.parentWidget()->close();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("has been modified. Save changes?"), std::string::npos);
  EXPECT_EQ(dispatcher->DocCount(), 1);
  EXPECT_EQ(doc.Window, &form);
  presenter.Answer = mrNo;
  form.parentWidget()->close();
  EXPECT_EQ(dispatcher->DocCount(), 0);
}

TEST_F(DocFormTest, AutoScrollWaitsForTheGateOnlyWhileADragMayStart) {
  TDocForm& form = Open(CopyData("lo-formatting.rtf"));
  TDoc& doc = *form.Doc;
  std::uint32_t now = 1000;
  // The test's own clock stands in for real time, so the waiting time passes only when now is
  // changed and no tick depends on how fast the machine is.
  form.Clock = [&] { return now; };
  EXPECT_EQ(form.AutoScrollTimer().timerType(), Qt::PreciseTimer);
  form.State |= dwsSelectionDragMayStart;
  form.CheckAutoScroll(TPoint{50, form.ViewRect.bottom + 30}, false);
  EXPECT_TRUE(form.State & dwsAutoScrolling);
  // The clock still shows the time at which scrolling was set up, so this tick finds the gate
  // closed and nothing moves. After 200 more on the clock the next tick scrolls by (200 + 4) / 9 =
  // 22 pixels.
  form.AutoScrollTick();
  EXPECT_EQ(doc.ScrollOrigin.Y, 0);
  now += 200;
  form.AutoScrollTick();
  const std::int32_t first = doc.ScrollOrigin.Y;
  EXPECT_EQ(first, (40 * 5 + 4) / 9);
  // The clock is not moved for this tick: once open, the gate does not hold back the ticks that
  // follow. The step must be larger than the first one of 22 pixels.
  form.AutoScrollTick();
  EXPECT_GT(doc.ScrollOrigin.Y - first, first);  // faster and faster
  form.State &= ~dwsSelectionDragMayStart;
  form.CancelMode();
  EXPECT_FALSE(form.AutoScrollTimer().isActive());
}

}  // namespace

namespace {

// Body paragraphs with one header and one footer of a single paragraph each. "head text" and "foot
// text" begin with letters of nearly equal width, so a caret that keeps its x lands at about the
// same offset in both.
std::string WithHeaderAndFooter(int pars) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
                    "{\\header\\pard head text\\par}{\\footer\\pard foot text\\par}";
  for (int i = 0; i < pars; ++i) rtf += "body text " + std::to_string(i) + "\\par ";
  return rtf + "}";
}

TEST_F(DocFormTest, UpAndDownLeaveTheEditedHeaderOrFooterForTheNeighbouringOne) {
  TDocForm& form = Open(Write("hf.rtf", WithHeaderAndFooter(120)));
  TDoc& doc = *form.Doc;
  view::CompletePagination(doc);
  ASSERT_GE(view::PageCount(doc), 3);
  ASSERT_NE(view::Pages(doc)[0]->HeaderContainer, nullptr);
  ASSERT_NE(view::Pages(doc)[0]->FooterContainer, nullptr);
  // Opens the header or footer of the page for editing and puts the caret at offset 2 of its first
  // paragraph. The remembered x is dropped, so the next vertical move takes its column from this
  // place.
  auto edit = [&](std::int32_t page, bool header) {
    view::EditHeaderFooterOn(doc, view::HeaderFooterOf(doc, page, header));
    TDocRange range;
    doc.GetEditedHeaderFooterRange(range);
    TDocPosition p{range.Start.Par, 2, 0, 0};
    view::LocatePosition(doc, p, false);
    doc.PlaceCaret(p, 4);
    form.Goal.Forget();
  };
  // True when the right container is being edited, on the right page, and the caret really stands
  // in the header and footer story; a caret left behind in the body fails the check. Pages count
  // from 0.
  auto at = [&](std::int32_t page, bool header) {
    const view::THeaderFooterOnPage want = view::HeaderFooterOf(doc, page, header);
    return doc.EditedHeaderFooter == want.Container && doc.EditedPage == page &&
           doc.StoryOf(doc.Caret.Par) == stHeadersFooters;
  };
  edit(1, true);
  const struct {
    Qt::Key key;
    std::int32_t page;
    bool header;
  } steps[] = {
      {Qt::Key_Down, 1, false},  // header -> footer of the same page
      {Qt::Key_Down, 2, true},   // footer -> header of the next page
      {Qt::Key_Up, 1, false},    // header -> footer of the previous page
      {Qt::Key_Up, 1, true},     // footer -> header of the same page
      {Qt::Key_Up, 0, false},
      {Qt::Key_Up, 0, true},
      {Qt::Key_Up, 0, true},     // nothing before the first page's header
  };
  for (const auto& step : steps) {
    QTest::keyClick(&form, step.key);
    EXPECT_TRUE(at(step.page, step.header)) << "page " << step.page << (step.header ? " header" : " footer");
    // The caret keeps its x: "head" and "foot" put the third character at much the same place.
    EXPECT_NEAR(doc.Caret.Offset, 2, 1);
  }
  // The lines of the edited one are on its page only.
  std::int32_t onPages = 0;
  for (const auto& page : view::Pages(doc))
    for (view::TLine* line : page->Lines)
      if (line != nullptr && doc.StoryOf(line->Par->Index()) == stHeadersFooters) ++onPages;
  EXPECT_EQ(onPages, doc.Par(doc.Caret.Par)->LineCount());
  // A page move from the top of the first page reaches the lower half of that page: its
  // footer becomes the edited one, the caret at its start.
  doc.ScrollTo(TPoint{doc.ScrollOrigin.X, 0});
  edit(0, true);
  QTest::keyClick(&form, Qt::Key_PageDown);
  EXPECT_TRUE(at(0, false));
  EXPECT_EQ(doc.Caret.Offset, 0);
  // From the last page's footer Down goes nowhere.
  const std::int32_t last = view::PageCount(doc) - 1;
  edit(last, false);
  QTest::keyClick(&form, Qt::Key_Down);
  EXPECT_TRUE(at(last, false));
}

TEST_F(DocFormTest, PageMovesInTheWholePageZoomsGoByTheBrowseCommands) {
  TDocForm& form = Open(Write("many.rtf", ManyPars(150)));
  TDoc& doc = *form.Doc;
  view::CompletePagination(doc);
  ASSERT_GE(view::PageCount(doc), 3);
  // The index of the page that holds the caret's line, or -1 when that line is not laid out or
  // belongs to no page.
  auto pageOfCaret = [&] {
    view::TLine* line = view::LayoutLine(doc.Par(doc.Caret.Par)->Line(doc.Caret.Line));
    return line != nullptr && line->Page != nullptr ? view::PageIndexOf(doc, line->Page) : -1;
  };
  // The browse command here goes one page on, to the page's first line.
  std::vector<int> ran;
  std::vector<int> browse;
  // Stands in for the browse command. It notes the command and the browse object before it looks
  // at the range, so a command that finds no further page is recorded too, though it does not move
  // the caret.
  formHost.Run = [&](TDocForm&, int command) {
    ran.push_back(command);
    browse.push_back(Options()->Internal.NavObjType);
    const std::int32_t next = pageOfCaret() + (command == cmBrowseNext ? 1 : -1);
    if (next < 0 || next >= view::PageCount(doc)) return;
    view::TLine* first = view::Pages(doc)[static_cast<std::size_t>(next)]->BodyLines.front();
    doc.MoveCaretTo(TDocPosition{first->Par->Index(), first->FirstChar, 0, first->Index}, true, 34);
  };
  Options()->Internal.NavObjType = 2;
  ASSERT_EQ(doc.ViewMode, vmPrintLayout);
  doc.ZoomMode = zmWholePage;
  QTest::keyClick(&form, Qt::Key_PageDown);
  EXPECT_EQ(ran, (std::vector<int>{4226}));
  EXPECT_EQ(pageOfCaret(), 1);
  doc.ZoomMode = zmTwoPages;
  // From page 1 the first command goes back to page 0. The second would go to -1, so the caret
  // stays, but the command is still noted. That is why two entries of 4225 are expected and the
  // caret ends on page 0.
  QTest::keyClick(&form, Qt::Key_PageUp);  // one page back, so once more
  EXPECT_EQ(ran, (std::vector<int>{4226, 4225, 4225}));
  EXPECT_EQ(pageOfCaret(), 0);
  formHost.Run = nullptr;
  // Pages is the browse object meanwhile; the user's choice comes back.
  EXPECT_EQ(browse, (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(Options()->Internal.NavObjType, 2);
  // The options outlive this test, so the value 2 chosen for it is replaced before the next one.
  Options()->Internal.NavObjType = 4;
}

// The paragraph is one run of 60 short words, 360 characters, which needs several lines at either
// width. Halving the window from 700 to 350 must therefore give it more lines when draft lines
// wrap to the window.
TEST_F(DocFormTest, DraftLinesWrapToTheWindowWhenItIsResized) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
  for (int i = 0; i < 60; ++i) rtf += "words ";
  TDocForm& form = Open(Write("long.rtf", rtf + "\\par}"));
  TDoc& doc = *form.Doc;
  Options()->View.Draft_WrapToWnd = true;
  doc.SetViewMode(vmDraft);
  form.RefreshLayout();
  form.parentWidget()->resize(700, 500);
  QApplication::processEvents();
  view::CompletePagination(doc);
  const std::int32_t wide = doc.Par(0)->LineCount();
  form.parentWidget()->resize(350, 500);
  QApplication::processEvents();
  view::CompletePagination(doc);
  const std::int32_t narrow = doc.Par(0)->LineCount();
  // Switched off before the checks, because a failing ASSERT leaves the function at once and would
  // leave the option on for later tests.
  Options()->View.Draft_WrapToWnd = false;
  EXPECT_GT(narrow, wide);
  // The caret is still on a line of the new layout.
  view::TLine* line = view::LayoutLine(doc.Par(doc.Caret.Par)->Line(doc.Caret.Line));
  ASSERT_NE(line, nullptr);
  EXPECT_NE(line->Page, nullptr);
}

}  // namespace

namespace {

TEST_F(DocFormTest, ADelimiterRunsAutoCorrectAndHandsTheEndedWordToTheSpellchecker) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  RecordingSounds sounds;
  platform::TScopedService soundScope(platform::SoundEventPlayerSlot, sounds);
  std::vector<std::pair<int, std::int32_t>> corrected;  // delimiter, caret offset
  // Records what typing hands to AutoCorrect and changes no text. The registration is not tied to
  // a scope and refers to a local variable, so it has to be taken out again with nullptr before
  // the test ends.
  RegisterOperationBody(ocAutoCorrectTyped, [&](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    const auto* params = static_cast<const TAutoCorrectTypedParams*>(p);
    corrected.emplace_back(params->Delimiter, params->Position.Offset);
  });
  // The spellchecker here finds every word misspelt.
  struct TMisspeltEverywhere : ILanguageServices {
    void CheckPendingWord(TDoc& d, bool) override {
      TDoc::TPendingSpellWord& w = d.PendingSpellWord;
      if (w.Pending == 0) return;
      TPar& par = *d.Par(w.Par);
      par.ExtendCheckedSpan(0, par.CharCount());
      par.AddSpellMark(w.Start, w.Start + w.Length, SpellColorMisspelled);
      Checked.emplace_back(w.Start, w.Length);
      w.Pending = 0;
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> Checked;
  } spellchecker;
  platform::TScopedService<ILanguageServices> spellcheckerScope(LanguageServicesSlot, spellchecker);
  const auto& checked = spellchecker.Checked;
  TDocPosition end{1, 6, 0, 0};
  view::LocatePosition(doc, end, false);
  doc.PlaceCaret(end, 4);
  // Typed at the end of "second": the space takes offset 6 and leaves the caret at 7, where
  // AutoCorrect sees it. The letters a and b then take 7 and 8, so the pending word starts at 7
  // with length 2.
  QTest::keyClicks(&form, " ab");
  // The word being typed waits for the spellchecker.
  EXPECT_EQ(doc.PendingSpellWord.Pending, 1);
  EXPECT_EQ(doc.PendingSpellWord.Start, 7);
  EXPECT_EQ(doc.PendingSpellWord.Length, 2);
  EXPECT_EQ(corrected, (std::vector<std::pair<int, std::int32_t>>{{' ', 7}}));
  // Forgets the sounds of the keys so far, so that just those of the space that ends the word are
  // compared.
  sounds.Events.clear();
  QTest::keyClicks(&form, " ");
  // The space ended the word: AutoCorrect saw it at the caret, the word was checked and its
  // mark ends just before the space.
  EXPECT_EQ(corrected.back(), (std::pair<int, std::int32_t>{' ', 10}));
  EXPECT_EQ(doc.PendingSpellWord.Pending, 0);
  ASSERT_FALSE(checked.empty());
  EXPECT_EQ(checked.back(), (std::pair<std::int32_t, std::int32_t>{7, 2}));
  EXPECT_EQ(sounds.Events, (std::vector<std::int32_t>{2180}));
  // An apostrophe triggers AutoCorrect too; a letter does not; without AutoCorrect as you type
  // nothing runs.
  QTest::keyClicks(&form, "x'");
  EXPECT_EQ(corrected.size(), 3u);
  EXPECT_EQ(corrected.back(), (std::pair<int, std::int32_t>{'\'', 12}));
  Options()->Autocorrect.AsYouType = false;
  QTest::keyClicks(&form, ",");
  Options()->Autocorrect.AsYouType = true;
  RegisterOperationBody(ocAutoCorrectTyped, nullptr);
  EXPECT_EQ(corrected.size(), 3u);
}

}  // namespace

namespace {

// Answers for the word and clip lists with fixed words and keeps what it was asked and told. The
// two clips come back in reverse order on purpose, so a test can see that the window sorts them.
// InsertClip puts nothing into the document, which leaves the typed abbreviation as the only text
// that can change.
struct FakePopupSources : view::ITypingPopupServices {
  std::vector<AnsiString> WordCompletions(TDoc& doc, std::int32_t& wordStart) override {
    // Completions of "wor" typed at the start of a paragraph.
    const TMemory& t = doc.Par(doc.Caret.Par)->PlainText;
    const std::string text(reinterpret_cast<const char*>(t.Data()), static_cast<std::size_t>(doc.Caret.Offset));
    // Whatever comes before "wor" in the paragraph does not matter: "world wor" with the caret at
    // 9 gives a word start of 6. An empty list means there is nothing to offer, and wordStart is
    // then left as it was.
    if (text.size() < 3 || text.substr(text.size() - 3) != "wor") return {};
    wordStart = doc.Caret.Offset - 3;
    return {"word", "world", "worry"};
  }
  void CompletionAccepted(TDoc&, const AnsiString& word) override { Accepted.push_back(word); }
  std::vector<AnsiString> FindClips(const view::TClipAbbreviation& a) override {
    Searched.push_back(a);
    return {"Logos/" + a.Abbreviation + "-b.rtf", "Logos/" + a.Abbreviation + "-a.rtf"};
  }
  bool InsertClip(TDoc&, const AnsiString& clip) override {
    Inserted.push_back(clip);
    return false;
  }
  std::vector<AnsiString> Accepted;
  std::vector<view::TClipAbbreviation> Searched;
  std::vector<AnsiString> Inserted;
};

TEST_F(DocFormTest, TheWordCompletionListFollowsTypingAndEnterTakesTheChosenWord) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  FakePopupSources sources;
  platform::TScopedService popups(view::TypingPopupServicesSlot, sources);
  TDocPosition start{1, 0, 0, 0};
  view::LocatePosition(doc, start, false);
  doc.PlaceCaret(start, 4);
  QTest::keyClicks(&form, "wo");
  EXPECT_FALSE(form.WordListShown());
  QTest::keyClicks(&form, "r");
  ASSERT_TRUE(form.WordListShown());
  EXPECT_EQ(form.WordList()->Current(), "word");
  // The list sits under the caret line and does not take the focus.
  EXPECT_GE(form.WordList()->y(), form.mapToGlobal(QPoint(0, doc.CaretY - doc.ScrollOrigin.Y + form.ViewRect.top)).y());
  EXPECT_TRUE(form.hasFocus());
  // Down and Up move in the list, not in the document.
  QTest::keyClick(&form, Qt::Key_Down);
  QTest::keyClick(&form, Qt::Key_Down);
  QTest::keyClick(&form, Qt::Key_Up);
  EXPECT_EQ(doc.Caret.Par, 1);
  EXPECT_EQ(doc.Caret.Offset, 3);
  EXPECT_EQ(form.WordList()->Current(), "world");
  // Enter replaces the typed "wor" with the chosen word and reports it to the service. The list
  // uses up the key, so the paragraph is not split and the count stays at three.
  QTest::keyClick(&form, Qt::Key_Return);
  EXPECT_FALSE(form.WordListShown());
  EXPECT_EQ(ParText(doc, 1).substr(0, 11), "worldsecond");
  EXPECT_EQ(sources.Accepted, (std::vector<AnsiString>{"world"}));
  EXPECT_EQ(doc.ParCount(), 3);  // Enter split nothing
  // Typing it again and Esc: the list goes, the text stays.
  QTest::keyClicks(&form, " wor");
  ASSERT_TRUE(form.WordListShown());
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.WordListShown());
  EXPECT_EQ(ParText(doc, 1).substr(0, 15), "world worsecond");
  // A navigation key with the list hidden moves the caret and keeps it hidden.
  QTest::keyClicks(&form, "x");
  QTest::keyClick(&form, Qt::Key_Left);
  EXPECT_FALSE(form.WordListShown());
}

// Asterisks followed by three letters open the clip list; with two letters it stays closed. Both
// ways out take the typed abbreviation away, "**abc" with Esc and "*xyz" with Enter, so the
// paragraph begins with "second" again each time. Enter also hands the highlighted clip to the
// service.
TEST_F(DocFormTest, ClipAbbreviationsOpenTheClipListWhoseEscOrEnterReplacesThem) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  FakePopupSources sources;
  platform::TScopedService popups(view::TypingPopupServicesSlot, sources);
  Options()->ClipLib.ReplaceAsYouType = true;
  TDocPosition start{1, 0, 0, 0};
  view::LocatePosition(doc, start, false);
  doc.PlaceCaret(start, 4);
  QTest::keyClicks(&form, "**ab");
  EXPECT_FALSE(form.ClipListShown());
  QTest::keyClicks(&form, "c");
  ASSERT_TRUE(form.ClipListShown());
  ASSERT_FALSE(sources.Searched.empty());
  EXPECT_EQ(sources.Searched.back(), (view::TClipAbbreviation{2, "abc", 0}));
  // Sorted entries; Esc takes the typed abbreviation away again.
  EXPECT_EQ(form.ClipList()->Items().front(), "Logos/abc-a.rtf");
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.ClipListShown());
  EXPECT_EQ(ParText(doc, 1).substr(0, 6), "second");
  // Enter deletes it and inserts the highlighted clip.
  QTest::keyClicks(&form, "*xyz");
  ASSERT_TRUE(form.ClipListShown());
  // End moves to the last entry, which after sorting is the one ending in -b although the service
  // returned it first.
  QTest::keyClick(&form, Qt::Key_End);
  QTest::keyClick(&form, Qt::Key_Return);
  Options()->ClipLib.ReplaceAsYouType = false;
  EXPECT_FALSE(form.ClipListShown());
  EXPECT_EQ(sources.Inserted, (std::vector<AnsiString>{"Logos/xyz-b.rtf"}));
  EXPECT_EQ(ParText(doc, 1).substr(0, 6), "second");
}

}  // namespace

namespace {

TEST_F(DocFormTest, ScrollBarOptionsPlaceTheBarsAndTheButtonsThatRunTheirCommands) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  std::vector<int> ran;
  formHost.Run = [&](TDocForm&, int command) { ran.push_back(command); };
  // The order of the buttons here is the order of the commands expected below. The callback only
  // records them, so the view does not change and the print layout button remains the checked one.
  for (QToolButton* b : {&form.DraftSpdBtn(), &form.PrintLayoutSpdBtn(), &form.NavPrevBtn(), &form.NavObjBtn(),
                         &form.NavNextBtn()})
    b->click();
  formHost.Run = nullptr;
  EXPECT_EQ(ran, (std::vector<int>{8100, 8101, 4225, 4227, 4226}));
  EXPECT_TRUE(form.PrintLayoutSpdBtn().isChecked());
  // The view buttons above the vertical bar, the browse buttons below it; the horizontal bar
  // (a letter page is wider than the view) reaches the browse panel.
  const int w = form.width();
  ASSERT_TRUE(form.HorScrlBar95().isVisible());
  // The parts of the right edge join without gaps: the view panel takes the top 32 pixels, the
  // browse panel the bottom 64, and the vertical bar what lies between. In a form 500 high the bar
  // runs from 32 to 436. The horizontal bar ends 16 pixels short of the right edge, where the
  // browse panel stands.
  EXPECT_EQ(form.ViewPanel().geometry(), QRect(w - 16, 0, 16, 32));
  EXPECT_EQ(form.VerScrlBar95().geometry().top(), 32);
  EXPECT_EQ(form.VerScrlBar95().geometry().bottom() + 1, form.NavPanel().geometry().top());
  EXPECT_EQ(form.NavPanel().geometry().bottom() + 1, form.height());
  EXPECT_EQ(form.NavPanel().height(), 4 * 16);
  EXPECT_EQ(form.HorScrlBar95().geometry(), QRect(0, form.height() - 16, w - 16, 16));
  // In bars, 1 stands for the horizontal bar and 2 for the vertical one, so 3 shows both. The
  // whole page and page width zooms hide the horizontal bar even when it is chosen, as the page
  // then fits the width.
  const struct {
    std::uint8_t bars;
    std::uint8_t zoomMode;
    bool vertical, horizontal;
  } cases[] = {
      {0, zmNone, false, false}, {1, zmNone, false, true},      {2, zmNone, true, false},
      {3, zmNone, true, true},   {3, zmWholePage, true, false}, {3, zmPageWidth, true, false},
  };
  for (const auto& c : cases) {
    Options()->View.ScrollBars = c.bars;
    doc.ZoomMode = c.zoomMode;
    form.RefreshLayout();
    EXPECT_EQ(form.VerScrlBar95().isVisible(), c.vertical) << int(c.bars) << " " << int(c.zoomMode);
    EXPECT_EQ(form.NavPanel().isVisible(), c.vertical) << int(c.bars);
    EXPECT_EQ(form.HorScrlBar95().isVisible(), c.horizontal) << int(c.bars) << " " << int(c.zoomMode);
    // The view gives up 16 pixels on the right just while the vertical bar is shown, and takes
    // them back when it is hidden.
    EXPECT_EQ(form.ViewRect.right, w - (c.vertical ? 16 : 0));
  }
  Options()->View.ScrollBars = 3;
  doc.ZoomMode = zmNone;
  form.RefreshLayout();
}

TEST_F(DocFormTest, OpeningAHeaderAloneDoesNotAskBeforeClosing) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  QTest::keyClicks(&form, "x");
  ASSERT_EQ(doc.UndoHistory.size(), 1u);
  // Gives the one recorded step the name that opening a header leaves behind, so the history looks
  // as if nothing else had been done. The document must then close without a question, where the
  // same typing under its own name makes it ask.
  doc.HistoryOperation(0)->UndoName = 53;  // "Header and Footer"
  presenter.Texts.clear();
  form.parentWidget()->close();
  EXPECT_TRUE(presenter.Texts.empty());
  EXPECT_EQ(dispatcher->DocCount(), 0);
}

}  // namespace

namespace {

// RTF indents are in twips, 1440 to the inch, so \ri8400 takes about 5.8 inches from the right and
// leaves a very short line. The second and third paragraphs have the same indent and differ in
// alignment, so the missing bell in the third comes from its centring, and in the first from its
// full width.
TEST_F(DocFormTest, TypingNearTheEndOfALeftAlignedLineRingsTheBell) {
  TDocForm& form = Open(Write("narrow.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
                                            "\\pard wide line\\par\\pard\\ri8400 x\\par\\pard\\qc\\ri8400 y\\par}"));
  TDoc& doc = *form.Doc;
  RecordingSounds sounds;
  platform::TScopedService soundScope(platform::SoundEventPlayerSlot, sounds);
  TDocForm::TypingSoundsOn = true;
  // Types one letter at the given place and tells whether event 12500 was among the sounds. The
  // events are cleared just before the key, so an earlier call cannot count.
  auto typeAt = [&](std::int32_t par, std::int32_t offset) {
    TDocPosition p{par, offset, 0, 0};
    view::LocatePosition(doc, p, false);
    doc.PlaceCaret(p, 4);
    sounds.Events.clear();
    QTest::keyClicks(&form, "a");
    return std::find(sounds.Events.begin(), sounds.Events.end(), 12500) != sounds.Events.end();
  };
  const bool wide = typeAt(0, 4);
  const bool narrow = typeAt(1, 1);
  const bool centred = typeAt(2, 1);
  TDocForm::TypingSoundsOn = false;
  EXPECT_FALSE(wide);
  EXPECT_TRUE(narrow);
  EXPECT_FALSE(centred);
}

// A typed character paints the lines it changed, not the whole view again.
TEST_F(DocFormTest, ATypedCharacterPaintsOnlyTheChangedLines) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  const std::int32_t par = doc.Caret.Par;
  // The first letter and the event round settle the paints due from opening the window; one of
  // those coming later would wipe out the mark and fail the test for the wrong reason.
  QTest::keyClicks(&form, "x");
  QApplication::processEvents();
  // A mark far below the caret's line, where no line of the document changes.
  const TRect mark{2, form.ViewHeight - 14, 12, form.ViewHeight - 4};
  // Painted straight onto the surface, without the document knowing of it. Any repaint of that
  // area would cover the red, so finding it at a point inside the mark after the next letter shows
  // that the area was left alone.
  form.Surface().Canvas().FillSolidRect(mark, platform::RGB(255, 0, 0));
  QTest::keyClicks(&form, "y");
  QApplication::processEvents();
  EXPECT_EQ(ParText(doc, par).substr(0, 2), "xy");
  EXPECT_EQ(form.Surface().Image().pixelColor(5, form.ViewHeight - 9), QColor(255, 0, 0));
}

}  // namespace

namespace {

// Tells the view whether a print job is running, by a switch that the test sets and clears.
struct PrintingShell : view::IPaginationShellServices {
  bool PrintingInProgress() override { return Printing; }
  bool Printing = false;
};

TEST_F(DocFormTest, HeldPaintingAndPrintJobsKeepThePictureUntilTheyEnd) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  PrintingShell shell;
  platform::TScopedService shellScope(view::PaginationShellSlot, shell);
  QApplication::processEvents();
  const TRect mark{2, 2, 12, 12};
  // Paints a red mark, holds painting, asks for the area to be painted and runs the events: the
  // mark must survive. After the release it must vanish without a new request from the test. That
  // repaint may come a little later, so the test waits for it up to a limit. The result is true
  // only if both halves hold.
  auto markStays = [&](auto hold, auto release) {
    form.Surface().Canvas().FillSolidRect(mark, platform::RGB(255, 0, 0));
    hold();
    form.Surface().InvalidateRect(mark);
    QApplication::processEvents();
    const bool kept = form.Surface().Image().pixelColor(5, 5) == QColor(255, 0, 0);
    release();
    // Painted again once the hold is over.
    const bool repainted = QTest::qWaitFor(
        [&] { return form.Surface().Image().pixelColor(5, 5) != QColor(255, 0, 0); }, testsupport::EventWaitCapMs);
    return kept && repainted;
  };
  EXPECT_TRUE(markStays([&] { doc.SetFlag(dsPaintingHeld, true); }, [&] { doc.SetFlag(dsPaintingHeld, false); }));
  // The missed paint was noted for the operation that held it.
  EXPECT_TRUE(doc.Flag(dsRepaintRequested));
  // Cleared by hand, so that finding it unset after the print job shows that printing, unlike the
  // document's own hold, does not set it.
  doc.SetFlag(dsRepaintRequested, false);
  EXPECT_TRUE(markStays([&] { shell.Printing = true; }, [&] { shell.Printing = false; }));
  EXPECT_FALSE(doc.Flag(dsRepaintRequested));
}

}  // namespace

namespace {

TEST_F(DocFormTest, CtrlDuringASelectionDragSwitchesItToCopyingAndBack) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  auto image = [](const QCursor& c) { return c.bitmap().toImage(); };
  auto shows = [&](int shape) { return image(form.cursor()) == image(platform::PointerCursor(shape)); };
  // The cursor images must be registered before the pointers are compared. The check that follows
  // makes sure the two shapes look different; with equal pictures the comparisons further down
  // would hold whatever the window did.
  resources::RegisterProgramResources();  // the cursor images
  ASSERT_NE(image(platform::PointerCursor(12)), image(platform::PointerCursor(8)));
  // Sets the state of a running drag by hand, with a drop mark shown, so that no mouse moves are
  // needed and Ctrl alone decides between moving and copying.
  form.State |= dwsSelectionDragMayStart | dwsDropMark;
  QTest::keyPress(&form, Qt::Key_Control);
  EXPECT_TRUE(form.State & dwsDragCopies);
  EXPECT_TRUE(shows(12));
  QTest::keyRelease(&form, Qt::Key_Control);
  EXPECT_FALSE(form.State & dwsDragCopies);
  EXPECT_TRUE(shows(8));
  // Takes the made-up drag away again, so that the window is not closed in the middle of one.
  form.State &= ~(dwsSelectionDragMayStart | dwsDropMark);
}

}  // namespace
