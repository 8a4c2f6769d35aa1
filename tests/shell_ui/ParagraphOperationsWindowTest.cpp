// Deleting a word, joining, sorting and moving paragraphs by the keys in a real document window:
// the paragraphs after each step and after its Undo, and the saved RTF as LibreOffice reads it.
#include <QTest>

#include <string>
#include <vector>

#include "docfiles/SaveCommands.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Paragraph.h"
#include "resources/ProgramResources.h"
#include "shell/HotKeys.h"
#include "shell/ui/CommandBodies.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"
#include "view/ui/DocForm.h"

namespace {

using Strings = std::vector<std::string>;

// The paragraphs' texts without their closing marks.
Strings Texts(TDoc& doc) {
  Strings texts;
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    const TPar* par = doc.Par(p);
    std::string text(reinterpret_cast<const char*>(par->PlainText.Data()), static_cast<std::size_t>(par->PlainText.Size()));
    if (!text.empty() && text.back() == '\x02') text.pop_back();
    texts.push_back(text);
  }
  return texts;
}

using shelluitest::TAcceptingSaveDialog;

class ParagraphOperationsWindowTest : public shelluitest::CommandWindowFixture {
 protected:
  void Type(const Strings& pars) { TypeParagraphs(pars); }
  // Selects the paragraphs from the second to the fourth with the keyboard. The second
  // Shift+Down goes on from the end of a selection of a whole paragraph.
  void SelectMiddle() {
    QTest::keyClick(form, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(form, Qt::Key_Down);
    QTest::keyClick(form, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(form, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(form, Qt::Key_End, Qt::ShiftModifier);
    ASSERT_TRUE(doc->HasSingleRangeSelection());
    EXPECT_EQ(doc->Selection.First().Start.Par, 1);
    EXPECT_EQ(doc->Selection.First().Start.Offset, 0);
    EXPECT_EQ(doc->Selection.First().End.Par, 3);
  }
  void Undo() { QTest::keyClick(form, Qt::Key_Z, Qt::ControlModifier); }

};

TEST_F(ParagraphOperationsWindowTest, KeysJoinSortAndMoveAndEachUndoes) {
  ASSERT_NE(form, nullptr);
  const Strings typed = {"one two three", "cherry", "apple", "banana", "end"};
  Type(typed);
  ASSERT_EQ(Texts(*doc), typed);

  // Ctrl+Del before "two": the word goes, and one space stays between its neighbours.
  QTest::keyClick(form, Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < 4; ++i) QTest::keyClick(form, Qt::Key_Right);
  ASSERT_EQ(doc->Caret.Offset, 4);
  QTest::keyClick(form, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Texts(*doc), (Strings{"one three", "cherry", "apple", "banana", "end"}));
  Undo();
  EXPECT_EQ(Texts(*doc), typed);

  struct TStep {
    const char* what;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    Strings expected;
  };
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  const TStep steps[] = {
      {"join (Ctrl+Shift+U)", {{Qt::Key_U, ctrlShift}}, {"one two three", "cherry apple banana", "end"}},
      {"sort ascending (Ctrl+Shift+K, A)",
       {{Qt::Key_K, ctrlShift}, {Qt::Key_A, Qt::NoModifier}},
       {"one two three", "apple", "banana", "cherry", "end"}},
      {"sort descending (Ctrl+Shift+K, Z)",
       {{Qt::Key_K, ctrlShift}, {Qt::Key_Z, Qt::NoModifier}},
       {"one two three", "cherry", "banana", "apple", "end"}},
      {"move up (Shift+Alt+Up)",
       {{Qt::Key_Up, Qt::ShiftModifier | Qt::AltModifier}},
       {"cherry", "apple", "banana", "one two three", "end"}},
      {"move down (Shift+Alt+Down)",
       {{Qt::Key_Down, Qt::ShiftModifier | Qt::AltModifier}},
       {"one two three", "end", "cherry", "apple", "banana"}},
  };
  for (const TStep& s : steps) {
    SelectMiddle();
    for (const auto& [key, mods] : s.keys) QTest::keyClick(form, key, mods);
    EXPECT_EQ(Texts(*doc), s.expected) << s.what;
    Undo();
    EXPECT_EQ(Texts(*doc), typed) << s.what << ", undone";
  }
  EXPECT_TRUE(presenter.Texts.empty()) << presenter.Texts.front();

  // Sorted once more and saved: LibreOffice reads the paragraphs in the same order.
  SelectMiddle();
  QTest::keyClick(form, Qt::Key_K, ctrlShift);
  QTest::keyClick(form, Qt::Key_A);
  const Strings sorted = {"one two three", "apple", "banana", "cherry", "end"};
  ASSERT_EQ(Texts(*doc), sorted);
  TAcceptingSaveDialog saveDialog;
  saveDialog.target = home.Dir().File("sorted.rtf");
  platform::TScopedService<ISaveCommandServices> saveScope(SaveCommandServicesSlot, saveDialog);
  QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
  ASSERT_FALSE(doc->NeedsSaving());
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  ASSERT_TRUE(testsupport::LibreOfficeConvert(home.Dir(), {"sorted.rtf"}, "txt:Text (encoded):UTF8"));
  std::string expected;
  for (const std::string& p : sorted) expected += p + "\n";
  EXPECT_EQ(testsupport::LibreOfficeText(home.Dir().File("sorted.txt")), expected);
}

}  // namespace
