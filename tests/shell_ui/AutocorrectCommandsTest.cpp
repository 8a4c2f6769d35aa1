// Where the Insert commands start AutoCorrect: after a break at the end of the text before it,
// after other special characters at the caret, never after an optional hyphen; and a French
// date inserted as text runs the ordinals rule after each of its words.
#include <string>
#include <vector>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"
#include "tests/shell_ui/ShellUiTestSupport.h"

namespace {

// One recorded call of either operation. For ocAutoCorrectAt the Delimiter field holds the call's
// Mode, so the 8 checked in the date test is a mode and not a character.
struct TTypedCall {
  int Delimiter;
  TDocPosition Position;
};

class AutocorrectCommandsTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  // Puts recorders in place of the two operation bodies, so the tests see which calls a command
  // makes and with what position, without any correction changing the text.
  AutocorrectCommandsTest() {
    doc = Open("lo-plain.rtf", "plain.rtf");
    RegisterOperationBody(ocAutoCorrectTyped, [this](TDoc&, const TOpParams* p, TOperationBodyResult&) {
      const auto& params = static_cast<const TAutoCorrectTypedParams&>(*p);
      typed.push_back({params.Delimiter, params.Position});
    });
    RegisterOperationBody(ocAutoCorrectAt, [this](TDoc&, const TOpParams* p, TOperationBodyResult&) {
      const auto& params = static_cast<const TAutoCorrectAtParams&>(*p);
      at.push_back({params.Mode, params.Position});
    });
  }
  // The recorders capture this, so they must be unregistered before the fixture goes; a later
  // dispatch would otherwise write into destroyed vectors.
  ~AutocorrectCommandsTest() override {
    RegisterOperationBody(ocAutoCorrectTyped, nullptr);
    RegisterOperationBody(ocAutoCorrectAt, nullptr);
  }

  TEditingBodiesScope editing;
  TProgramCommandBodies bodies;
  // Declared after bodies and so destroyed before it: the slot never outlives the object it was
  // given.
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  TDoc* doc = nullptr;
  std::vector<TTypedCall> typed;
  std::vector<TTypedCall> at;
};

TEST_F(AutocorrectCommandsTest, BreaksAndSpecialCharacters) {
  ASSERT_NE(doc, nullptr);
  const std::int32_t length = doc->Par(0)->CharCount();
  doc->PlaceCaret(TDocPosition{0, length - 1, 0, 0}, 4);
  CommandManager().Execute(cmInsertParagraphEndMark);
  // The size checks are fatal because the lines after them index the vector.
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0].Delimiter, 13);
  EXPECT_EQ(typed[0].Position.Par, 0);
  EXPECT_EQ(typed[0].Position.Offset, length - 1) << "the end of the text before the break";

  doc->PlaceCaret(TDocPosition{0, 3, 0, 0}, 4);
  CommandManager().Execute(cmInsertLineBreak);
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_EQ(typed[1].Delimiter, 11);
  // The position is where the line break went in, whereas the tab below reports the caret as it
  // stands after the insertion.
  EXPECT_EQ(typed[1].Position.Offset, 3);

  CommandManager().Execute(cmInsertTab);
  ASSERT_EQ(typed.size(), 3u);
  EXPECT_EQ(typed[2].Delimiter, 9);
  EXPECT_EQ(typed[2].Position.Offset, doc->Caret.Offset) << "after the character";

  CommandManager().Execute(cmInsertOptionalHyphen);
  EXPECT_EQ(typed.size(), 3u);
  // Switched back on straight after the command, so only this one tab runs with the option off;
  // the count staying at 3 shows that it made no call.
  Options()->Autocorrect.AsYouType = false;
  CommandManager().Execute(cmInsertTab);
  Options()->Autocorrect.AsYouType = true;
  EXPECT_EQ(typed.size(), 3u);
}

// Answers the format choice at once, as if the user had accepted the first format. Language is a
// plain member so that one object can serve both halves of the test.
struct TFrenchDate : IEditDialogServices {
  bool ChooseDateTimeFormat(TDoc&, std::int32_t& language, std::int32_t& index) override {
    language = Language;
    index = 0;
    return true;
  }
  std::int32_t Language = 1036;
};

TEST_F(AutocorrectCommandsTest, FrenchDatesGetTheirOrdinalEndings) {
  ASSERT_NE(doc, nullptr);
  TFrenchDate dialog;
  platform::TScopedService<IEditDialogServices> scope(EditDialogServicesSlot, dialog);
  Options()->UpdDtTm = false;
  doc->PlaceCaret(TDocPosition{0, 0, 0, 0}, 4);
  CommandManager().Execute(cmDateAndTime);
  // The insertion began at offset 0, so the caret's offset now bounds every word of the date.
  const std::int32_t end = doc->Caret.Offset;
  ASSERT_GT(end, 0);
  // Fatal, since at.back() below needs at least one element.
  ASSERT_FALSE(at.empty());
  for (const TTypedCall& call : at) {
    EXPECT_EQ(call.Delimiter, 8) << "the ordinals rule";
    EXPECT_GT(call.Position.Offset, 0);
    EXPECT_LE(call.Position.Offset, end);
  }
  // The date's last word ends at the caret, or before the space smart spacing put after it.
  EXPECT_GE(at.back().Position.Offset, end - 1);
  // Without this the calls of the French date would still be there and the final check would fail.
  at.clear();
  dialog.Language = 1033;
  CommandManager().Execute(cmDateAndTime);
  EXPECT_TRUE(at.empty()) << "only French dates";
}

}  // namespace
