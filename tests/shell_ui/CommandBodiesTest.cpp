// The File, Edit and Insert command bodies on a real document window: keys through the
// hot-key manager, the editing commands on a small text, the clipboard commands with and
// without a clipboard manager.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "docfiles/SaveCommands.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "document/Editing.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/Memory.h"
#include "resources/CommandIds.h"
#include "resources/ProgramResources.h"
#include "shell/BrowseServices.h"
#include "shell/HotKeys.h"
#include "shell/HotKeysDialogServices.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenu.h"
#include "foundation/ui/Menus.h"
#include "platform/Shell.h"
#include "shell/ui/BrowseCommands.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/ProgramParts.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "view/ui/DocForm.h"

namespace {

std::string Text(TDoc& doc, std::int32_t par) {
  TPar* p = doc.Par(par);
  return p == nullptr ? std::string("<none>")
                      : std::string(reinterpret_cast<const char*>(p->PlainText.Data()), static_cast<std::size_t>(p->PlainText.Size()));
}

using shelluitest::TAcceptingSaveDialog;

class CommandBodiesTest : public shelluitest::CommandWindowFixture {
 protected:
  // The main story becomes these paragraphs, the caret at the start.
  void SetText(const std::vector<std::string>& pars) {
    doc->SelectAll();
    CommandManager().Execute(cmDelete);
    for (std::size_t i = 0; i < pars.size(); ++i) {
      if (i > 0) CommandManager().Execute(cmInsertParagraphEndMark);
      QTest::keyClicks(form, QString::fromStdString(pars[i]));
    }
    doc->SetCaret(0, 0, 0, 4);
  }

};

TEST_F(CommandBodiesTest, TypingEnterBackspaceUndoAndSaveByKeys) {
  ASSERT_NE(form, nullptr);
  SetText({"x"});
  const std::int32_t pars = doc->ParCount();
  QTest::keyClick(form, Qt::Key_End);
  QTest::keyClicks(form, "Hello");
  QTest::keyClick(form, Qt::Key_Return);
  EXPECT_EQ(doc->ParCount(), pars + 1);
  EXPECT_EQ(doc->Caret.Par, 1);
  QTest::keyClick(form, Qt::Key_Backspace);
  EXPECT_EQ(doc->ParCount(), pars);
  EXPECT_EQ(Text(*doc, 0).substr(0, 6), "xHello");
  QTest::keyClick(form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc->ParCount(), pars + 1);
  // Two strokes: Ctrl+K, Y deletes the current line.
  QTest::keyClick(form, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(form, Qt::Key_K, Qt::ControlModifier);
  QTest::keyClick(form, Qt::Key_Y);
  EXPECT_EQ(Text(*doc, 0).substr(0, 1), "\x02");
  QTest::keyClick(form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(*doc, 0).substr(0, 6), "xHello");
  // The test's file lies in a temporary folder: saving asks where, and the answer is taken.
  TAcceptingSaveDialog saveDialog;
  saveDialog.target = home.Dir().File("saved.rtf");
  platform::TScopedService<ISaveCommandServices> saveScope(SaveCommandServicesSlot, saveDialog);
  QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(doc->NeedsSaving());
  EXPECT_NE(testsupport::ReadFile(saveDialog.target).find("xHello"), std::string::npos);
}

TEST_F(CommandBodiesTest, AltCodeFromTheKeypadInsertsOneCharacter) {
  ASSERT_NE(form, nullptr);
  SetText({"ab"});
  // Alt stays held over the three digits, as the user types them.
  auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent e(type, key, mods, text);
    QApplication::sendEvent(form, &e);
  };
  const Qt::KeyboardModifiers alt = Qt::AltModifier | Qt::KeypadModifier;
  send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, {});
  for (int k : {Qt::Key_2, Qt::Key_3, Qt::Key_3}) {
    send(QEvent::KeyPress, k, alt, {});
    send(QEvent::KeyRelease, k, alt, {});
  }
  EXPECT_TRUE(HotKeyManager().CollectingCode());
  send(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier, {});
  EXPECT_FALSE(HotKeyManager().CollectingCode());
  // The code reached the window's insertion (the test fonts have no character for it).
  const bool inserted = Text(*doc, 0).substr(0, 3) == "\xE9" "ab";
  EXPECT_TRUE(inserted || (presenter.Texts.size() == 1 && presenter.Texts[0].find("code 233.") != std::string::npos));
}

TEST_F(CommandBodiesTest, AltCodesThroughQTestWithTheKeypadModifier) {
  ASSERT_NE(form, nullptr);
  SetText({"ab"});
  // Alt stays held over the code's keys: the digits come from the keypad, "X" and A to F
  // from the letter keys.
  auto typeCode = [&](std::initializer_list<std::pair<Qt::Key, bool>> keys) {
    QTest::simulateEvent(form, true, Qt::Key_Alt, Qt::AltModifier, QString(), false, 0);
    for (auto [key, keypad] : keys) {
      const Qt::KeyboardModifiers mods = keypad ? Qt::AltModifier | Qt::KeypadModifier : Qt::AltModifier;
      QTest::simulateEvent(form, true, key, mods, QString(), false, 0);
      QTest::simulateEvent(form, false, key, mods, QString(), false, 0);
    }
    EXPECT_TRUE(HotKeyManager().CollectingCode());
    QTest::simulateEvent(form, false, Qt::Key_Alt, Qt::NoModifier, QString(), false, 0);
    EXPECT_FALSE(HotKeyManager().CollectingCode());
  };
  typeCode({{Qt::Key_6, true}, {Qt::Key_5, true}});                   // 65: "A"
  typeCode({{Qt::Key_X, false}, {Qt::Key_4, true}, {Qt::Key_B, false}});  // U+004B: "K"
  // A code with too many digits inserts nothing, and says nothing.
  typeCode({{Qt::Key_1, true}, {Qt::Key_1, true}, {Qt::Key_1, true}, {Qt::Key_1, true}, {Qt::Key_1, true},
            {Qt::Key_1, true}, {Qt::Key_1, true}, {Qt::Key_1, true}, {Qt::Key_1, true}, {Qt::Key_1, true},
            {Qt::Key_1, true}, {Qt::Key_1, true}, {Qt::Key_6, true}, {Qt::Key_5, true}});
  EXPECT_EQ(Text(*doc, 0).substr(0, 4), "AKab");
  EXPECT_TRUE(presenter.Texts.empty());
}

// The Hot Keys dialog as a test drives it: it gives Open another key, then answers.
struct TScriptedHotKeysDialog : IHotKeysDialogServices {
  bool ShowHotKeysDialog(THotKeyManager& keys) override {
    keys.SetCommandKeys(120, {MakeHotKey(4, 122)});
    return ok;
  }
  bool ok = false;
};

TEST_F(CommandBodiesTest, HotKeysCommandShowsTheDialogAndOkRenewsTheMenuCaptions) {
  EXPECT_TRUE(CommandManager().IsEnabled(cmHotKeys));  // the main window's own dialog
  TScriptedHotKeysDialog dialog;
  platform::TScopedService<IHotKeysDialogServices> dialogScope(HotKeysDialogServicesSlot, dialog);
  ASSERT_TRUE(CommandManager().IsEnabled(cmHotKeys));
  QAction* open = FindMenuItemByCommand(&GetMainForm()->MainMenu()->Bar(), 120);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->text().toStdString(), "&Open...\tCtrl+O");
  CommandManager().Execute(cmHotKeys);
  EXPECT_FALSE(HotKeyManager().HasOverride(120));
  EXPECT_EQ(open->text().toStdString(), "&Open...\tCtrl+O");
  dialog.ok = true;
  CommandManager().Execute(cmHotKeys);
  EXPECT_EQ(open->text().toStdString(), "&Open...\tCtrl+F11");
  HotKeyManager().DeleteOverride(120);
}

struct TEditCase {
  TCommandId Command;
  std::int32_t Offset;  // caret in the first paragraph
  std::vector<std::string> Expected;
};

TEST_F(CommandBodiesTest, EditingCommandsOnASmallText) {
  ASSERT_NE(form, nullptr);
  const std::vector<TEditCase> cases = {
      {3200, 0, {"ne two\x02", "four\x02"}},
      {3200, 7, {"one twofour\x02"}},              // before the mark: the paragraphs join
      {3220, 0, {"one two\x02", "four\x02"}},        // at the start of the story: nothing
      {3220, 3, {"on two\x02", "four\x02"}},
      {3260, 0, {"two\x02", "four\x02"}},
      {3300, 4, {"two\x02", "four\x02"}},
      {3320, 4, {"one\x02", "four\x02"}},            // the mark stays; smart spacing takes the blank
      {3000, 3, {"one\x02", " two\x02", "four\x02"}},
      {3001, 3, {"one\a two\x02", "four\x02"}},             // the line break's own code
      {3002, 3, {"one\x02", "\b two\x02", "four\x02"}},    // a paragraph end before the page break
      {3002, 0, {"\bone two\x02", "four\x02"}},            // at the paragraph's start alone
      {3012, 3, {"one\x0F two\x02", "four\x02"}},
  };
  for (const TEditCase& c : cases) {
    SetText({"one two", "four"});
    doc->SetCaret(0, c.Offset, 0, 4);
    CommandManager().Execute(c.Command);
    std::vector<std::string> got;
    for (std::int32_t p = 0; p < doc->ParCount() && p < 3; ++p) got.push_back(Text(*doc, p));
    got.resize(c.Expected.size());
    EXPECT_EQ(got, c.Expected) << c.Command << " at " << c.Offset;
    // Every change undoes in one step.
    CommandManager().Execute(cmUndo);
    EXPECT_EQ(Text(*doc, 0), "one two\x02") << c.Command;
  }
}

TEST_F(CommandBodiesTest, SelectingCommandsAndOneUndoForSeveralRanges) {
  ASSERT_NE(form, nullptr);
  SetText({"one two three", "four"});
  doc->SetCaret(0, 5, 0, 4);
  CommandManager().Execute(cmSelectCurrentWord);
  ASSERT_TRUE(doc->HasSingleRangeSelection());
  EXPECT_EQ(doc->Selection.First().Start.Offset, 4);
  CommandManager().Execute(cmSelectCurrentParagraph);
  EXPECT_EQ(doc->Selection.First().End.Offset, 14);
  // A character into three ranges replaces each and undoes as one step.
  doc->SetSelection(0, 0, 0, 1, 2);
  doc->SetSelection(0, 4, 0, 5, 4);
  doc->SetSelection(1, 0, 0 + 1, 1, 4);
  ASSERT_EQ(doc->Selection.Count(), 3);
  CommandManager().Execute(cmSymbolCopyright);
  EXPECT_EQ(Text(*doc, 0), "\xA9ne \xA9wo three\x02");
  EXPECT_EQ(Text(*doc, 1).substr(0, 4), "\xA9our");
  CommandManager().Execute(cmUndo);
  EXPECT_EQ(Text(*doc, 0), "one two three\x02");
  EXPECT_EQ(Text(*doc, 1).substr(0, 4), "four");
  // An em space goes in as a UTF-16 character, which the document keeps as its special space.
  doc->SetCaret(0, 0, 0, 4);
  CommandManager().Execute(cmInsertEmSpace);
  EXPECT_EQ(static_cast<unsigned char>(Text(*doc, 0)[0]), pcEmSpace);
}

TEST_F(CommandBodiesTest, DuplicateAtTheEndOfTheStoryAddsAParagraphMarkFirst) {
  ASSERT_NE(form, nullptr);
  SetText({"one", "two"});
  // Without a selection: the information, nothing runs.
  CommandManager().Execute(cmDuplicateSelection);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("\"duplicate text\" operation can only be applied to a selection"),
            std::string::npos);
  // The duplicate operation as the window runs it: its parameters are recorded.
  TDuplicateParams seen;
  RegisterOperationBody(ocDuplicate, [&seen](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    const auto& d = static_cast<const TDuplicateParams&>(*p);
    seen.Start = d.Start;
    seen.End = d.End;
    seen.Drop = d.Drop;
    seen.Flags = d.Flags;
  });
  const std::int32_t pars = doc->ParCount();
  const std::int32_t last = pars - 1;
  doc->SetSelection(last, 0, last, doc->Par(last)->CharCount(), 2);
  CommandManager().Execute(cmDuplicateSelection);
  RegisterOperationBody(ocDuplicate, nullptr);
  EXPECT_EQ(doc->ParCount(), pars + 1);  // the mark to put the copy after
  EXPECT_EQ(seen.Start.Par, last);
  EXPECT_EQ(seen.End.Offset, 3);       // one character earlier than the selection's end
  EXPECT_EQ(seen.Drop.Par, last + 1);  // the start of the next paragraph
  EXPECT_EQ(seen.Drop.Offset, 0);
  EXPECT_EQ(doc->HistoryOperation(doc->UndoIndex)->UndoName, 24);  // "duplicate text"
}

// A clipboard manager whose copy succeeds or fails.
struct TClipboardStandIn : IClipboardServices {
  bool CopySelection(TDoc&, std::int32_t timeoutMs) override {
    ++copies;
    waited = timeoutMs;
    return succeed;
  }
  bool succeed = true;
  int copies = 0;
  std::int32_t waited = 0;
};

TEST_F(CommandBodiesTest, CutDeletesOnlyWhatReachedTheClipboard) {
  ASSERT_NE(form, nullptr);
  SetText({"one two"});
  doc->SetSelection(0, 0, 0, 3, 2);
  // Without a clipboard manager the clipboard commands are disabled.
  EXPECT_FALSE(CommandManager().IsEnabled(cmCut));
  EXPECT_FALSE(CommandManager().IsEnabled(cmCopy));
  TClipboardStandIn clipboard;
  platform::TScopedService<IClipboardServices> scope(ClipboardServicesSlot, clipboard);
  EXPECT_TRUE(CommandManager().IsEnabled(cmCut));
  clipboard.succeed = false;
  CommandManager().Execute(cmCut);
  EXPECT_EQ(clipboard.copies, 1);
  EXPECT_EQ(clipboard.waited, 10000);
  EXPECT_EQ(Text(*doc, 0), "one two\x02");
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("Error copying data to the clipboard."), std::string::npos);
  clipboard.succeed = true;
  CommandManager().Execute(cmCut);
  EXPECT_EQ(Text(*doc, 0), " two\x02");
}

TEST(BrowsePageTest, TargetStaysWithinThePages) {
  struct TCase {
    std::int32_t Current, Count;
    bool Forward;
    std::set<std::int32_t> Blank;
    std::int32_t Expected;
  };
  const TCase cases[] = {
      {0, 3, true, {}, 1},  {2, 3, true, {}, 2},   {0, 3, false, {}, 0},
      {0, 3, true, {1}, 2},  // a blank page is stepped over
      {1, 3, true, {2}, 2},  // a blank last page is as far as it goes
      {1, 3, false, {0}, 0}, {0, 1, true, {0}, 0}, {0, 0, true, {}, -1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(BrowsePageTarget(c.Current, c.Count, c.Forward, [&](std::int32_t p) { return !c.Blank.count(p); }),
              c.Expected)
        << c.Current << "/" << c.Count << (c.Forward ? " forward" : " back");
}

// The mail program and the dispatcher's zip writer.
struct TMailStandIn : IMailServices {
  bool SaveDocsAsZip(const std::vector<TDoc*>& docs, int fd) override {
    zipped = docs;
    return ::write(fd, "PK", 2) == 2;
  }
  bool SendAttachment(const AnsiString& path, const AnsiString& title) override {
    sent.emplace_back(path, title);
    return true;
  }
  std::vector<TDoc*> zipped;
  std::vector<std::pair<AnsiString, AnsiString>> sent;
};

TEST_F(CommandBodiesTest, SendZippedMakesItsZipExclusivelyInThePrivateFolder) {
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(CommandManager().IsEnabled(cmSendDocumentByEmailZipped));  // no mail program
  TMailStandIn mail;
  platform::TScopedService<IMailServices> scope(MailServicesSlot, mail);
  ASSERT_TRUE(CommandManager().IsEnabled(cmSendDocumentByEmailZipped));
  // Something already stands under the name: a link to a file of the user's.
  const AnsiString folder = platform::PrivateTempFolder();
  const std::string victim = home.Dir().File("victim.txt");
  testsupport::WriteFile(victim, "keep");
  ASSERT_EQ(::symlink(victim.c_str(), (folder + "/plain.zip").c_str()), 0);
  CommandManager().Execute(cmSendDocumentByEmailZipped);
  ASSERT_EQ(mail.sent.size(), 1u);
  EXPECT_EQ(mail.sent[0].first, folder + "/~Qzl1.zip");
  EXPECT_EQ(mail.sent[0].second, "plain.zip");
  EXPECT_EQ(mail.zipped, std::vector<TDoc*>{doc});
  EXPECT_EQ(testsupport::ReadFile(victim), "keep");
  struct stat st {};
  ASSERT_EQ(::stat(mail.sent[0].first.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(testsupport::ReadFile(mail.sent[0].first), "PK");  // kept for the mail program
  ::unlink((folder + "/plain.zip").c_str());
  ::unlink(mail.sent[0].first.c_str());
}

TEST_F(CommandBodiesTest, ShiftAltDInsertsTheDateWithNonbreakingSpaces) {
  ASSERT_NE(form, nullptr);
  SetText({"x"});
  // The language's default date format, changed to one with blanks.
  TLangDateTimeFormatInfo& us = DateTimeFormatInfo().GetLanguageInfo(doc->GetTypingLanguage());
  const std::vector<AnsiString> saved = us.Overrides;
  us.Overrides.resize(static_cast<std::size_t>(us.DefDateFmt) + 1);
  us.Overrides[static_cast<std::size_t>(us.DefDateFmt)] = "d MMMM yyyy";
  QTest::keyClick(form, Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier);
  us.Overrides = saved;
  const std::string text = Text(*doc, 0);
  ASSERT_GT(text.size(), 3u);
  // Before "x" (and the blank that smart spacing puts between them).
  std::string date = text.substr(0, text.find('x'));
  if (!date.empty() && date.back() == ' ') date.pop_back();
  EXPECT_EQ(date.find(' '), std::string::npos) << testing::PrintToString(date);
  EXPECT_NE(date.find_first_of("0123456789"), std::string::npos) << date;
  EXPECT_EQ(std::count(date.begin(), date.end(), static_cast<char>(pcNoBreakSpace)), 2) << testing::PrintToString(date);
  CommandManager().Execute(cmUndo);
  EXPECT_EQ(Text(*doc, 0), "x\x02");
}

TEST_F(CommandBodiesTest, EnterInAListItemLeavesNoKeptFormatForLaterInsertions) {
  TDoc* lists = Open("lo-lists.rtf", "lists.rtf");
  ASSERT_NE(lists, nullptr);
  std::int32_t item = -1, plain = -1;
  for (std::int32_t p = 0; p < lists->ParCount(); ++p) {
    const TPar* par = lists->Par(p);
    if (par->CharCount() < 3) continue;
    if (item < 0 && par->Format.List != 0) item = p;
    if (plain < 0 && par->Format.List == 0) plain = p;
  }
  ASSERT_GE(item, 0);
  ASSERT_GE(plain, 0);
  // Enter at the end of a list item: the new paragraph stays in the list.
  lists->SetCaret(item, lists->Par(item)->CharCount() - 1, 0x7fffffff, 4);
  const std::int32_t undo = lists->UndoIndex;
  CommandManager().Execute(cmInsertParagraphEndMark);
  ASSERT_GT(lists->UndoIndex, undo);
  EXPECT_NE(lists->Par(item + 1)->Format.List, 0);
  // A later character elsewhere is one insertion and nothing more.
  const std::int32_t at = plain > item ? plain + 1 : plain;
  lists->SetCaret(at, 1, 0, 4);
  const std::int32_t before = lists->UndoIndex;
  CommandManager().Execute(cmSymbolCopyright);
  EXPECT_EQ(lists->UndoIndex, before + 1);
  EXPECT_EQ(static_cast<unsigned char>(Text(*lists, at)[1]), 0xA9);
}

struct TFindStandIn : IFindReplaceForm {
  void ShowFindReplace(int page) override { calls.push_back("page " + std::to_string(page)); }
  void Repeat(int action) override { calls.push_back("repeat " + std::to_string(action)); }
  std::vector<std::string> calls;
};

TEST_F(CommandBodiesTest, FindKeysReachTheFindFormOnlyWhenItExists) {
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(CommandManager().IsEnabled(cmFind));
  QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier);  // disabled: nothing, no error
  TFindStandIn find;
  platform::TScopedService<IFindReplaceForm> scope(FindReplaceFormSlot, find);
  IFindBrowseServices browsing;
  platform::TScopedService<IFindBrowseServices> browsingScope(FindBrowseServicesSlot, browsing);
  QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClick(form, Qt::Key_H, Qt::ControlModifier);
  QTest::keyClick(form, Qt::Key_F3);
  QTest::keyClick(form, Qt::Key_F5, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(find.calls, (std::vector<std::string>{"page 0", "page 1", "repeat 0", "repeat 3"}));
}

TEST(ClipboardServiceTest, UnregisteredClipboardThrowsAnInternalError) {
  IClipboardServices plain;
  TDoc doc(true);
  EXPECT_THROW(plain.CopySelection(doc, 0), EServiceNotSetUp);
  EXPECT_THROW(plain.PasteClipboard(doc, false), EServiceNotSetUp);
}

}  // namespace

namespace {

TEST_F(CommandBodiesTest, AutomaticHyphenationSwitchesInOneUndoStep) {
  ASSERT_NE(form, nullptr);
  const std::uint8_t before = doc->AutoHyphenate;
  EXPECT_TRUE(CommandBodies().HasBody(cmAutomaticHyphenation));
  CommandManager().Execute(cmAutomaticHyphenation);
  EXPECT_EQ(doc->AutoHyphenate, before != 0 ? 0 : 1);
  CommandManager().Execute(cmUndo);
  EXPECT_EQ(doc->AutoHyphenate, before);
}

}  // namespace
