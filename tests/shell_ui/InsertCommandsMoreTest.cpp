// The Insert commands of the Date and Time dialog, pictures, and hyperlink, field and table of
// contents removal.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/OperationBodies.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"
#include "tests/shell_ui/ShellUiTestSupport.h"

namespace {

class InsertCommandsMoreTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  InsertCommandsMoreTest() { doc = Open("lo-plain.rtf", "plain.rtf"); }

  TProgramCommandBodies bodies;
  // Declared after bodies, so it is destroyed first and the slot does not outlive the object it
  // points to.
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  TDoc* doc = nullptr;
};

struct TDateDialogStandIn : IEditDialogServices {
  // Writes the choice even when it returns false, so a command has to go by the result and not by
  // the changed arguments.
  bool ChooseDateTimeFormat(TDoc&, std::int32_t& language, std::int32_t& index) override {
    ++shown;
    language = chosenLanguage;
    index = chosenIndex;
    return accept;
  }
  int shown = 0;
  bool accept = false;
  std::int32_t chosenLanguage = 1036;
  std::int32_t chosenIndex = 0;
};

TEST_F(InsertCommandsMoreTest, DateAndTimeDialogChoosesLanguageAndFormat) {
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(CommandManager().IsEnabled(cmDateAndTime));
  std::vector<int> types;
  // Records the field type of each insertion and changes nothing in the document.
  RegisterOperationBody(ocInsertField, [&](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    types.push_back(static_cast<const TInsertFieldParams&>(*p).FieldType);
  });
  TDateDialogStandIn dialog;
  platform::TScopedService<IEditDialogServices> scope(EditDialogServicesSlot, dialog);
  ASSERT_TRUE(CommandManager().IsEnabled(cmDateAndTime));
  // With this option on, an accepted choice arrives as an insert-field operation, which the body
  // above records.
  Options()->UpdDtTm = true;
  CommandManager().Execute(cmDateAndTime);  // cancelled
  dialog.accept = true;
  // French has 28 date formats: index 20 is still a date there, as the last one.
  const int frenchDates = DateFormatCountOf(DateTimeLanguageGroup(1036));
  dialog.chosenIndex = frenchDates - 1;
  CommandManager().Execute(cmDateAndTime);
  dialog.chosenIndex = frenchDates;
  CommandManager().Execute(cmDateAndTime);
  // The options are shared by the whole program, so the flag is put back for later tests.
  Options()->UpdDtTm = false;
  RegisterOperationBody(ocInsertField, nullptr);
  // Three dialogs but only two fields: the cancelled one inserted nothing.
  EXPECT_EQ(dialog.shown, 3);
  EXPECT_EQ(types, (std::vector<int>{31, 32}));
}

struct TPictureDialogStandIn : IMainWindowServices {
  bool HasPictureDialog() override { return true; }
  // A null folder means the command named none, and is recorded as "<last>" to tell it from a real
  // path.
  void InsertPictureFromDialog(TDoc&, const AnsiString* folder) override {
    folders.push_back(folder != nullptr ? *folder : AnsiString("<last>"));
  }
  std::vector<AnsiString> folders;
};

TEST_F(InsertCommandsMoreTest, PicturesOpenTheDialogAsLastTimeOrInTheClipartFolder) {
  ASSERT_NE(doc, nullptr);
  TPictureDialogStandIn main;
  platform::TScopedService<IMainWindowServices> scope(MainWindowServicesSlot, main);
  // Only the path is built here; the folder is not created, so finding it at the end shows that
  // the command made it.
  const std::string library = home.Dir().File("Clip Library");
  Options()->ClipLib.ClipLibraryFolder = library;
  CommandManager().Execute(cmInsertPicture);
  CommandManager().Execute(cmInspicClipartGallery);
  EXPECT_EQ(main.folders, (std::vector<AnsiString>{"<last>", library + "/Images"}));
  struct stat st {};
  EXPECT_EQ(::stat((library + "/Images").c_str(), &st), 0);
}

struct TLinkAtCaret : IMainWindowServices {
  bool HyperlinkTextDiffersAtCaret(TDoc*) override { return true; }
};

TEST_F(InsertCommandsMoreTest, RemovalCommandsRunTheirOperations) {
  ASSERT_NE(doc, nullptr);
  TLinkAtCaret main;  // Convert To URL needs a link whose text is not its address
  platform::TScopedService<IMainWindowServices> scope(MainWindowServicesSlot, main);
  std::vector<int> ran;
  const std::vector<std::pair<TCommandId, TOperationCode>> cases = {{4560, ocDeactivateHyperlinks},
                                                                    {4561, ocShowHyperlinkAddresses},
                                                                    {4650, ocRemoveTableOfContents},
                                                                    {4920, ocRemoveFields}};
  for (const auto& [command, code] : cases)
    RegisterOperationBody(code, [&ran, code = code](TDoc&, const TOpParams*, TOperationBodyResult&) { ran.push_back(code); });
  for (const auto& [command, code] : cases) {
    // Emptied for each command, so that each has to run its own operation exactly once and no
    // other of the four.
    ran.clear();
    CommandManager().Execute(command);
    EXPECT_EQ(ran, std::vector<int>{code}) << command;
  }
  for (const auto& [command, code] : cases) RegisterOperationBody(code, nullptr);
}

}  // namespace
