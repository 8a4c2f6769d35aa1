// Browsing by object through the commands on real document windows: every browse kind on a
// document with a picture, fields, a hyperlink, a bookmark and notes; headings, pages and the
// bookmark moves on a small document of their own; the find and the overused-words tool
// through stand-ins; the chooser beside the window's browse-object button; the bookmark
// commands with their name check and operation.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <string>
#include <vector>

#include "document/Caret.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/StringEditors.h"
#include "resources/CommandIds.h"
#include "shell/BookmarkNames.h"
#include "shell/BrowseServices.h"
#include "shell/ui/ProgramParts.h"
#include "shell/CommandManager.h"
#include "shell/ui/BrowseCommands.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace {

// Headings (style "heading 1"), two bookmarks out of name order, a page break.
const char kHeadingsRtf[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}}\n"
    "\\pard\\plain\\s1 First heading\\par\n"
    "\\pard\\plain Body {\\*\\bkmkstart beta}text{\\*\\bkmkend beta} here\\par\n"
    "\\pard\\plain\\s1 Second heading\\par\n"
    "\\pard\\plain More {\\*\\bkmkstart alpha}words{\\*\\bkmkend alpha}\\par\n"
    "\\pard\\plain\\page Next page\\par\n"
    "\\pard\\plain\\s1 Last heading\\par}";

std::string At(const TDoc& doc) { return std::to_string(doc.Caret.Par) + "/" + std::to_string(doc.Caret.Offset); }

class BrowseCommandsTest : public shelluitest::CommandWindowFixture {
 protected:
  TFieldServicesScope fieldServices;  // as the program has them
  TDoc* OpenText(const std::string& name, const std::string& rtf) {
    const std::string path = home.Dir().File(name);
    testsupport::WriteFile(path, rtf);
    return dispatcher->OpenFile(path) ? dispatcher->GetActiveDoc() : nullptr;
  }
  // The caret after each browse step from the place, as far as the steps go on moving.
  std::vector<std::string> Walk(TDoc& doc, int kind, bool forward, std::int32_t par, std::int32_t offset) {
    Options()->Internal.NavObjType = static_cast<std::uint8_t>(kind);
    doc.SetCaret(par, offset, 0, 4);
    std::vector<std::string> places;
    for (int step = 0; step < 8; ++step) {
      CommandManager().Execute(forward ? 4226 : 4225);
      if (!places.empty() && places.back() == At(doc)) break;
      places.push_back(At(doc));
    }
    return places;
  }
};

TEST_F(BrowseCommandsTest, EveryKindOfObjectInTheStoriesSample) {
  // Paragraphs: 0 two footnote references (33, 51), 1 an endnote reference (23), 2 PAGE (13)
  // and DATE (27), 3 the bookmark "target" (0) and a REF (34), 4 a hyperlink (10), 5 a
  // picture (11); 6 and 7 the footnote texts, 8 the endnote text.
  TDoc* stories = Open("lo-stories.rtf", "stories.rtf");
  ASSERT_NE(stories, nullptr);
  struct TCase {
    int Kind;
    bool Forward;
    std::int32_t Par, Offset;
    std::vector<std::string> Places;
  };
  const TCase cases[] = {
      {1, true, 0, 0, {"5/11"}},
      {1, false, 8, 5, {"5/11"}},
      {5, true, 0, 0, {"2/13", "2/27", "3/34"}},  // neither the hyperlink nor the bookmark
      {5, false, 5, 3, {"3/34", "2/27", "2/13"}},
      {6, true, 0, 0, {"4/10"}},
      {7, true, 0, 0, {"3/0"}},
      {7, false, 5, 0, {"3/0"}},
      {8, true, 0, 0, {"0/33", "0/51"}},
      {8, false, 2, 0, {"0/51", "0/33"}},
      {9, true, 0, 0, {"1/23"}},
      // In a note story: from note text to note text of that story.
      {8, true, 6, 5, {"7/0"}},
      {8, false, 7, 5, {"6/0"}},
      {9, true, 8, 3, {"8/3"}},  // the only endnote text: the caret stays
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Walk(*stories, c.Kind, c.Forward, c.Par, c.Offset), c.Places)
        << "kind " << c.Kind << (c.Forward ? " forwards" : " backwards") << " from " << c.Par << "/" << c.Offset;
  }
  // A found field is selected; the next step passes over it.
  Options()->Internal.NavObjType = 6;
  stories->SetCaret(0, 0, 0, 4);
  CommandManager().Execute(cmBrowseNext);
  ASSERT_TRUE(stories->HasSingleRangeSelection());
  EXPECT_EQ(stories->Selection.First().Start.Offset, 10);
  EXPECT_EQ(stories->Selection.First().End.Offset, 26);
  // A found picture is selected as one character.
  Options()->Internal.NavObjType = 1;
  stories->SetCaret(0, 0, 0, 4);
  CommandManager().Execute(cmBrowseNext);
  ASSERT_TRUE(stories->HasSingleRangeSelection());
  EXPECT_EQ(stories->Selection.First().End.Offset, 12);
  EXPECT_EQ(CommandManager().Flags & cfBrowsing, 0u);
  // Browsing from a header edited in place leaves it first.
  stories->SetCaret(0, 0, 0, 4);
  CommandManager().Execute(cmHeaderAndFooter);
  ASSERT_NE(stories->EditedHeaderFooter, nullptr);
  Options()->Internal.NavObjType = 8;
  CommandManager().Execute(cmBrowseNext);
  EXPECT_EQ(stories->EditedHeaderFooter, nullptr);
  EXPECT_EQ(At(*stories), "0/33");
}

// The caret out of view; the scrolls asked for besides the minimal one of every caret move.
struct TCaretOutOfView : ICaretServices {
  bool IsCaretInView(TDoc&) override { return false; }
  void ScrollCaretIntoView(TDoc&, int mode) override {
    if (mode != 0) modes.push_back(mode);
  }
  std::vector<int> modes;
};

TEST_F(BrowseCommandsTest, MeetingOnlyTheCurrentObjectBringsTheCaretIntoView) {
  TDoc* stories = Open("lo-stories.rtf", "stories.rtf");
  ASSERT_NE(stories, nullptr);
  TCaretOutOfView caret;
  platform::TScopedService<ICaretServices> scope(CaretServicesSlot, caret);
  // The only bookmark, with the caret on it: passed over; the caret stays, the selection goes
  // and the view comes to the caret.
  Options()->Internal.NavObjType = 7;
  stories->SetCaret(3, 0, 0, 4);
  stories->SetSelection(3, 0, 3, 4, 2);
  CommandManager().Execute(cmBrowseNext);
  EXPECT_EQ(At(*stories), "3/0");
  EXPECT_FALSE(stories->HasSelection());
  EXPECT_EQ(caret.modes, (std::vector<int>{2, 5}));
  // A found object scrolls in the direction of travel; nothing at all, nothing.
  caret.modes.clear();
  Options()->Internal.NavObjType = 6;
  CommandManager().Execute(cmBrowseNext);
  EXPECT_EQ(At(*stories), "4/10");
  EXPECT_EQ(caret.modes, std::vector<int>{6});
  caret.modes.clear();
  stories->SetCaret(0, 0, 0, 4);
  CommandManager().Execute(cmBrowsePrevious);
  EXPECT_EQ(At(*stories), "0/0");
  EXPECT_TRUE(caret.modes.empty());
}

TEST_F(BrowseCommandsTest, HeadingsSectionsAndPagesStayInsideTheDocument) {
  TDoc* doc2 = OpenText("headings.rtf", kHeadingsRtf);
  ASSERT_NE(doc2, nullptr);
  ASSERT_EQ(doc2->StoryEnd(0), 5);
  EXPECT_EQ(Walk(*doc2, 2, true, 1, 2), (std::vector<std::string>{"2/0", "5/0"}));
  // From the last heading there is nothing further: the caret stays.
  EXPECT_EQ(Walk(*doc2, 2, true, 5, 3), (std::vector<std::string>{"5/3"}));
  EXPECT_EQ(Walk(*doc2, 2, false, 5, 3), (std::vector<std::string>{"2/0", "0/0"}));
  // One section reaching the end of the text: the start of the caret's paragraph.
  EXPECT_EQ(Walk(*doc2, 3, true, 3, 2), (std::vector<std::string>{"3/0"}));
  // Pages: the next page and then no further than the last.
  view::CompletePagination(*doc2);
  const std::int32_t pages = view::PageCount(*doc2);
  ASSERT_GE(pages, 2);
  const std::vector<std::string> onwards = Walk(*doc2, 4, true, 0, 0);
  ASSERT_EQ(onwards.size(), static_cast<std::size_t>(pages - 1));
  CommandManager().Execute(cmBrowseNext);
  EXPECT_EQ(At(*doc2), onwards.back());  // on the last page, Next page stays there
  EXPECT_EQ(Walk(*doc2, 4, false, doc2->Caret.Par, doc2->Caret.Offset).back(), "0/0");
  // Browsing by page is disabled in draft view.
  doc2->SetViewMode(vmDraft);
  EXPECT_FALSE(CommandManager().IsEnabled(cmBrowseNext));
}

// The find and replace form as browsing sees it.
struct TFindStandIn : IFindBrowseServices {
  void ShowFindPage() override { calls.push_back("page"); }
  bool HasSearchItem() override { return hasItem; }
  bool SearchUpwards() override { return upwards; }
  void SetSearchUpwards(bool up) override { upwards = up; }
  void SearchOnce() override {
    calls.push_back(std::string("search") + (upwards ? " up" : " down") +
                    ((CommandManager().Flags & cfBrowsing) != 0 ? " quietly" : ""));
  }
  bool hasItem = true;
  bool upwards = true;
  std::vector<std::string> calls;
};

struct TOverusedStandIn : IOverusedWordsServices {
  void StepOnPage(int page, bool next) override { steps.emplace_back(page, next); }
  std::vector<std::pair<int, bool>> steps;
};

struct TFindFormStandIn : IFindReplaceForm {
  void ShowFindReplace(int page) override { shown.push_back(page); }
  std::vector<int> shown;
};

TEST_F(BrowseCommandsTest, FindAndOverusedWordsThroughTheirParts) {
  ASSERT_NE(doc, nullptr);
  Options()->Internal.NavObjType = 0;
  EXPECT_FALSE(CommandManager().IsEnabled(cmBrowseNext));  // no find form yet
  TFindStandIn find;
  platform::TScopedService<IFindBrowseServices> findScope(FindBrowseServicesSlot, find);
  TFindFormStandIn dialogs;
  platform::TScopedService<IFindReplaceForm> dialogScope(FindReplaceFormSlot, dialogs);
  ASSERT_TRUE(CommandManager().IsEnabled(cmBrowseNext));
  CommandManager().Execute(cmBrowseNext);
  CommandManager().Execute(cmBrowsePrevious);
  EXPECT_EQ(find.calls, (std::vector<std::string>{"page", "search down quietly", "page", "search up quietly"}));
  EXPECT_TRUE(find.upwards);  // the user's direction comes back
  // Nothing to search for yet: the form opens on its Find page.
  find.hasItem = false;
  CommandManager().Execute(cmBrowseNext);
  EXPECT_EQ(dialogs.shown, std::vector<int>{0});

  Options()->Internal.NavObjType = 11;
  EXPECT_FALSE(CommandManager().IsEnabled(cmBrowsePrevious));
  TOverusedStandIn overused;
  platform::TScopedService<IOverusedWordsServices> overusedScope(OverusedWordsServicesSlot, overused);
  CommandManager().Execute(cmBrowsePrevious);
  Options()->Internal.NavObjType = 10;
  CommandManager().Execute(cmBrowseNext);
  EXPECT_EQ(overused.steps, (std::vector<std::pair<int, bool>>{{1, false}, {0, true}}));
}

TEST_F(BrowseCommandsTest, ChooserShowsBesideTheButtonWithoutActivationAndSetsTheKind) {
  ASSERT_NE(form, nullptr);
  form->show();
  form->window()->activateWindow();
  QWidget* active = QApplication::activeWindow();
  CommandManager().Execute(cmSelectBrowseObject);
  TBrowseObjectChooser* chooser = BrowseObjectChooser(CommandManager(), false);
  ASSERT_NE(chooser, nullptr);
  EXPECT_TRUE(chooser->isVisible());
  EXPECT_EQ(QApplication::activeWindow(), active);
  const QPoint button = form->NavObjBtn().mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(chooser->FixedPosition().x(), button.x() - chooser->width());
  EXPECT_LE(chooser->FixedPosition().y(), button.y());
  // The current kind (page) is pressed; choosing the bookmark stores it and hides the chooser.
  EXPECT_TRUE(chooser->Button(4)->isChecked());
  EXPECT_FALSE(chooser->Button(7)->isChecked());
  QTest::mouseClick(chooser->Button(7), Qt::LeftButton);
  EXPECT_EQ(Options()->Internal.NavObjType, 7);
  EXPECT_FALSE(chooser->isVisible());
  // Shown again, it is the same chooser.
  CommandManager().Execute(cmSelectBrowseObject);
  EXPECT_EQ(BrowseObjectChooser(CommandManager(), false), chooser);
  EXPECT_TRUE(chooser->Button(7)->isChecked());
  QTest::keyClick(chooser, Qt::Key_Escape);
  EXPECT_FALSE(chooser->isVisible());
  // A key for the document window, or a press in it, hides the chooser too.
  CommandManager().Execute(cmSelectBrowseObject);
  QTest::keyClick(form, Qt::Key_Shift);
  EXPECT_FALSE(chooser->isVisible());
  CommandManager().Execute(cmSelectBrowseObject);
  QTest::mousePress(form, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(form, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(chooser->isVisible());
}

// The bookmark panel: what was asked of it, and its stored position.
struct TPanelStandIn : IBookmarkPanelServices {
  void GoToHighlighted(TDoc&) override { calls.push_back(4530); }
  void RenameHighlighted(TDoc&) override { calls.push_back(4532); }
  void DeleteHighlighted(TDoc&) override { calls.push_back(4533); }
  void LinkSelectionToHighlighted(TDoc&) override { calls.push_back(4536); }
  std::int32_t StoredPosition(TDoc&) override { return position; }
  void SetStoredPosition(TDoc&, std::int32_t p) override { position = p; }
  std::vector<TCommandId> calls;
  std::int32_t position = 3;
};

TEST_F(BrowseCommandsTest, BookmarkMovesSortOrderAndPanel) {
  TDoc* marks = OpenText("marks.rtf", kHeadingsRtf);
  ASSERT_NE(marks, nullptr);
  marks->SetCaret(0, 0, 0, 4);
  CommandManager().Execute(cmNextBookmark);
  EXPECT_EQ(At(*marks), "1/5");
  CommandManager().Execute(cmNextBookmark);
  EXPECT_EQ(At(*marks), "3/5");
  CommandManager().Execute(cmNextBookmark);  // past the last one: round to the first
  EXPECT_EQ(At(*marks), "1/5");
  CommandManager().Execute(cmPreviousBookmark);  // none ends before it: round to the last
  EXPECT_EQ(At(*marks), "3/5");
  CommandManager().Execute(cmPreviousBookmark);
  EXPECT_EQ(At(*marks), "1/5");
  // With a selection the next one starts after its end.
  marks->SetSelection(1, 5, 1, 9, 2);
  CommandManager().Execute(cmNextBookmark);
  EXPECT_EQ(At(*marks), "3/5");
  EXPECT_FALSE(marks->HasSelection());

  // Without a panel its commands are disabled; the sort order works without one.
  EXPECT_FALSE(CommandManager().IsEnabled(cmGoToBookmark));
  CommandManager().Execute(cmSortBookmarksByName);
  EXPECT_EQ(Options()->Internal.BkmkSort, 0);
  marks->UpdateFieldPositions();
  ASSERT_EQ(marks->BookmarkNames.size(), 2u);
  EXPECT_EQ(marks->BookmarkNames[0].first, "alpha");
  TPanelStandIn panel;
  platform::TScopedService<IBookmarkPanelServices> scope(BookmarkPanelServicesSlot, panel);
  CommandManager().Execute(cmSortBookmarksByLocation);
  EXPECT_EQ(Options()->Internal.BkmkSort, 1);
  EXPECT_EQ(CommandManager().GetCheckState(cmSortBookmarksByLocation), 0);
  marks->UpdateFieldPositions();
  EXPECT_EQ(marks->BookmarkNames[0].first, "beta");  // by location
  EXPECT_EQ(panel.position, -4);
  CommandManager().Execute(cmSortBookmarksByName);
  EXPECT_EQ(panel.position, -4);  // already invalid: left so
  for (TCommandId command : {4530, 4532, 4533, 4536}) {
    ASSERT_TRUE(CommandManager().IsEnabled(command)) << command;
    CommandManager().Execute(command);
  }
  EXPECT_EQ(panel.calls, (std::vector<TCommandId>{4530, 4532, 4533, 4536}));
}

TEST_F(BrowseCommandsTest, BookmarkNameCheck) {
  TDoc* marks = OpenText("marks.rtf", kHeadingsRtf);
  ASSERT_NE(marks, nullptr);
  struct TCase {
    const char16_t* Name;
    const char* Message;  // nullptr: accepted
  };
  const TCase cases[] = {
      {u"My Mark", nullptr},
      {u"Mark_2", nullptr},
      {u"", "Please specify a name for the bookmark."},
      {u"_picturebullets", "\"_picturebullets\" is a reserved bookmark name. Please choose another name."},
      {u"a.b", "Sorry but bookmark names cannot contain the following character:\r\r."},
      {u"say\u201Chi", "Sorry but bookmark names cannot contain the following character:\r\r\x93"},
      {u"2nd", "Sorry but bookmark names must begin with a letter."},
      {u"ALPHA", "Bookmark \"ALPHA\" already exists. Please choose another name."},
  };
  for (const TCase& c : cases) {
    presenter.Texts.clear();
    EXPECT_EQ(ValidateBookmarkName(marks, c.Name), c.Message == nullptr) << testing::PrintToString(c.Message);
    if (c.Message == nullptr) {
      EXPECT_TRUE(presenter.Texts.empty());
    } else {
      ASSERT_EQ(presenter.Texts.size(), 1u);
      EXPECT_NE(presenter.Texts[0].find(c.Message), std::string::npos) << presenter.Texts[0];
    }
  }
  // A name in use becomes the highlighted bookmark.
  ASSERT_NE(marks->PanelBookmark, nullptr);
  EXPECT_EQ(static_cast<const TField*>(marks->PanelBookmark)->Instruction, "alpha");
}

TEST_F(BrowseCommandsTest, NewBookmarkRunsTheOperationWithUnderscores) {
  TDoc* marks = OpenText("marks.rtf", kHeadingsRtf);
  ASSERT_NE(marks, nullptr);
  std::vector<AnsiString> names;
  RegisterOperationBody(ocInsertBookmark, [&](TDoc&, const TOpParams* params, TOperationBodyResult&) {
    names.push_back(static_cast<const TInsertBookmarkParams*>(params)->Name);
  });
  marks->SetSelection(1, 0, 1, 4, 2);  // "Body"
  AnsiString proposed;
  std::int32_t limit = 0;
  // The editor: the proposal read, a name in use refused once, then "My Mark".
  QTimer::singleShot(0, [&] {
    TStrEditForm* editor = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* e = qobject_cast<TStrEditForm*>(w); e != nullptr && e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    proposed = WideToAnsi(editor->StrEdt->GetText());
    limit = StringEditMaxLength;
    editor->StrEdt->SetText(u"alpha");
    QTest::mouseClick(editor->Buttons()->Buttons[0], Qt::LeftButton);
    EXPECT_TRUE(editor->isVisible());
    editor->StrEdt->SetText(u"My Mark");
    QTest::mouseClick(editor->Buttons()->Buttons[0], Qt::LeftButton);
  });
  CommandManager().Execute(cmNewBookmark);
  RegisterOperationBody(ocInsertBookmark, {});
  EXPECT_EQ(proposed, "Body");
  EXPECT_EQ(limit, 40);
  EXPECT_EQ(StringEditMaxLength, 0);
  EXPECT_EQ(names, std::vector<AnsiString>{"My_Mark"});
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("already exists"), std::string::npos);

  // Without a selection the proposal is the sentence from the caret, made a free name.
  marks->SetCaret(3, 0, 0, 4);
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* e = qobject_cast<TStrEditForm*>(w); e != nullptr && e->isVisible()) {
        proposed = WideToAnsi(e->StrEdt->GetText());
        e->reject();
      }
  });
  CommandManager().Execute(cmNewBookmark);
  EXPECT_EQ(proposed, "More_words");
  EXPECT_EQ(names.size(), 1u);
}

}  // namespace
