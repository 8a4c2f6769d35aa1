#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "document/Dispatcher.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "resources/ProgramResources.h"
#include "shell/CommandUiServices.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/DocTestSupport.h"

namespace {

using shelltest::TBodies;
using TBlock = ICommandBodies::TBlock;

class CommandManagerTest : public testing::Test, public shelltest::TShellFixture {};

TEST(CommandBlockTest, IdentifiersFallIntoTheirBlocks) {
  const std::pair<TCommandId, TCommandBlock> cases[] = {
      {50, TCommandBlock::Escape},       {99, TCommandBlock::None},
      {100, TCommandBlock::File},        {1000, TCommandBlock::File},
      {1099, TCommandBlock::File},       {2999, TCommandBlock::File},
      {3000, TCommandBlock::Edit},       {5999, TCommandBlock::Edit},
      {6000, TCommandBlock::View},       {9000, TCommandBlock::Paragraph},
      {11999, TCommandBlock::Paragraph}, {12000, TCommandBlock::Font},
      {15000, TCommandBlock::Objects},   {17999, TCommandBlock::Objects},
      {18000, TCommandBlock::None},      {90000, TCommandBlock::Window},
      {93000, TCommandBlock::None},      {100000, TCommandBlock::Help},
      {150000, TCommandBlock::MenuItem}, {200600, TCommandBlock::ParamFile},
      {203500, TCommandBlock::ParamEdit}, {206100, TCommandBlock::ParamView},
      {209050, TCommandBlock::ParamParagraph}, {212100, TCommandBlock::ParamFont},
      {215000, TCommandBlock::None},     {0, TCommandBlock::None},
      {-5, TCommandBlock::None},         {2000000000, TCommandBlock::None},
  };
  for (auto [command, block] : cases) EXPECT_EQ(CommandBlock(command), block) << command;
}

TEST_F(CommandManagerTest, ExecuteDispatchesAndAlwaysClosesTheRun) {
  manager.Execute(cmNewDocument);     // File, enabled without a document
  manager.Execute(cmQuorvellTips);  // Help
  EXPECT_EQ(bodies.runs, (std::vector<TBodies::TRun>{{TBlock::File, 100, nullptr, InitialCommandFlags},
                                                      {TBlock::Help, 101100, nullptr, InitialCommandFlags}}));
  // Save without a document is disabled: no body, but the user action and the drop-downs
  // are still handled.
  bodies.runs.clear();
  manager.Execute(cmSaveDocument);
  EXPECT_TRUE(bodies.runs.empty());
  EXPECT_EQ(main.popupHides, 3);
  EXPECT_EQ(main.userActions, 3);
  EXPECT_EQ(main.overflowCloses, 3);
  // Outside every block: enabled, runs nothing.
  EXPECT_TRUE(manager.IsEnabled(18000));
  EXPECT_TRUE(manager.IsEnabled(93000));
  manager.Execute(18000);
  manager.Execute(cmEscapeHotKey);
  manager.Execute(150000);
  EXPECT_TRUE(bodies.runs.empty());
  EXPECT_EQ(main.userActions, 6);
}

TEST_F(CommandManagerTest, ExceptionOfABodySkipsTheClosingSteps) {
  bodies.onRun = [](TCommandId, TCommandManager&) { throw std::runtime_error("body"); };
  EXPECT_THROW(manager.Execute(cmOpenDocument), std::runtime_error);
  EXPECT_EQ(main.popupHides, 1);
  EXPECT_EQ(main.userActions, 0);
  EXPECT_EQ(main.overflowCloses, 0);
}

TEST_F(CommandManagerTest, NestedRunsGoThroughEveryStep) {
  bodies.onRun = [](TCommandId command, TCommandManager& m) {
    if (command == cmOpenDocument) m.Execute(cmNewDocument);
  };
  manager.Execute(cmOpenDocument);
  ASSERT_EQ(bodies.runs.size(), 2u);
  EXPECT_EQ(bodies.runs[1].Command, 100);
  EXPECT_EQ(main.userActions, 2);
  EXPECT_EQ(main.overflowCloses, 2);
}

TEST_F(CommandManagerTest, PopupBitOnlyForContextMenuItemsAndOnlyDuringTheCommand) {
  manager.MenuItemClick(120, true);
  manager.MenuItemClick(100, false);
  ASSERT_EQ(bodies.runs.size(), 2u);
  EXPECT_NE(bodies.runs[0].Flags & cfFromPopupMenu, 0u);
  EXPECT_EQ(bodies.runs[1].Flags & cfFromPopupMenu, 0u);
  EXPECT_EQ(manager.Flags & cfFromPopupMenu, 0u);
  // Cleared also when the body fails.
  bodies.onRun = [](TCommandId, TCommandManager&) { throw std::runtime_error("body"); };
  EXPECT_THROW(manager.MenuItemClick(120, true), std::runtime_error);
  EXPECT_EQ(manager.Flags & cfFromPopupMenu, 0u);
}

TEST_F(CommandManagerTest, ClickAndTypePlacementIsConfirmedByEditingCommandsOnly) {
  TDoc doc(true);
  dispatcher.active = &doc;
  const std::pair<TCommandId, bool> cases[] = {
      {3340, false}, {3000, true}, {9080, true}, {12120, true}, {15600, true}, {6000, false}, {120, false}};
  for (auto [command, confirms] : cases) {
    doc.SetFlag(dsClickAndTypePending, true);
    manager.Execute(command);
    // 3340 Copy is disabled without a selection: nothing happens at all.
    EXPECT_EQ(doc.Flag(dsClickAndTypePending), !confirms) << command;
  }
}

TEST_F(CommandManagerTest, TargetDocumentOverridesTheActiveOne) {
  TDoc active(true);
  TDoc other(true);
  dispatcher.active = &active;
  EXPECT_EQ(manager.GetTargetDoc(), &active);
  {
    TCommandManager::TTargetDocScope scope(manager, &other);
    manager.Execute(cmOpenDocument);
    EXPECT_EQ(bodies.runs.back().Doc, &other);
  }
  EXPECT_EQ(manager.TargetDoc(), nullptr);
  EXPECT_EQ(manager.GetTargetDoc(), &active);
  dispatcher.active = nullptr;
  EXPECT_EQ(manager.GetTargetDoc(), nullptr);
}

TEST_F(CommandManagerTest, FreedDocumentIsNeverTheTarget) {
  auto doc = std::make_unique<TDoc>(true);
  TDoc keeper(true);
  manager.SetTargetDoc(doc.get());
  doc.reset();
  EXPECT_EQ(manager.TargetDoc(), nullptr);
  EXPECT_EQ(manager.GetTargetDoc(), nullptr);

  // A scope that saved the freed document restores nil, not the dangling pointer.
  auto saved = std::make_unique<TDoc>(true);
  manager.SetTargetDoc(saved.get());
  {
    TCommandManager::TTargetDocScope outer(manager, &keeper);
    {
      TCommandManager::TTargetDocScope inner(manager, saved.get());
      saved.reset();  // freed while it is both the target and a saved value
      EXPECT_EQ(manager.TargetDoc(), nullptr);
    }
    EXPECT_EQ(manager.TargetDoc(), &keeper);
  }
  EXPECT_EQ(manager.TargetDoc(), nullptr);
  // Another document's end leaves the target alone.
  manager.SetTargetDoc(&keeper);
  { TDoc passing(true); }
  EXPECT_EQ(manager.TargetDoc(), &keeper);
}

TEST_F(CommandManagerTest, ClipboardMessagesRunTheirCommands) {
  TDoc doc(true);
  testsupport::SetMainParagraphs(doc, {"Text"});
  dispatcher.active = &doc;
  doc.SetSelection(0, 0, 0, 2, 2);
  clipboard.answer = IClipboardServices::TPasteAnswer::Yes;
  using M = TCommandManager::TClipboardMessage;
  for (M m : {M::Cut, M::Copy, M::Paste, M::Clear}) EXPECT_TRUE(manager.HandleClipboardMessage(m));
  std::vector<TCommandId> run;
  for (auto& r : bodies.runs) run.push_back(r.Command);
  EXPECT_EQ(run, (std::vector<TCommandId>{3420, 3340, 3360, 3200}));
  // With an empty clipboard Paste is disabled; the message is still handled.
  bodies.runs.clear();
  manager.Flags |= cfClipboardChanged;
  clipboard.answer = IClipboardServices::TPasteAnswer::No;
  EXPECT_TRUE(manager.HandleClipboardMessage(M::Paste));
  EXPECT_TRUE(bodies.runs.empty());
}

TEST_F(CommandManagerTest, NewCommandsSinceTheLastRunVersion) {
  manager.CollectNewCommands(10605001);
  EXPECT_EQ(manager.NewCommands(), (std::vector<TCommandId>{660}));
  EXPECT_EQ(main.notice, manager.NewCommands());
  manager.CollectNewCommands(10604000);
  EXPECT_EQ(manager.NewCommands(), (std::vector<TCommandId>{660, 233, 8101, 8100}));
  manager.CollectNewCommands(0);
  EXPECT_EQ(manager.NewCommands().size(), 20u);
  EXPECT_EQ(manager.NewCommands().back(), 90400);
  // The current version (what a first installation counts as) lists nothing.
  main.notice.clear();
  manager.CollectNewCommands(ProgramVersion);
  EXPECT_TRUE(manager.NewCommands().empty());
  EXPECT_TRUE(main.notice.empty());
  Options()->Internal.LastRunVer = 10605005;
  manager.CollectNewCommands();
  EXPECT_EQ(manager.NewCommands(), (std::vector<TCommandId>{660}));
}

TEST_F(CommandManagerTest, ControlsReachTheManagerThroughTheirServices) {
  resources::RegisterProgramResources();
  TCommandUiServices ui(manager);
  platform::TScopedService<IUiServices> scope(UiServicesSlot, ui);
  EXPECT_EQ(UiServices().CommandHint(120), "Open document");
  EXPECT_EQ(UiServices().CommandHint(18000), "");
  UiServices().ExecuteCommand(cmOpenDocument);
  UiServices().ExecuteCommand(cmSaveDocument);  // disabled without a document
  ASSERT_EQ(bodies.runs.size(), 1u);
  EXPECT_EQ(bodies.runs[0].Command, 120);
}

TEST_F(CommandManagerTest, StartsWithItsInitialFlags) {
  EXPECT_EQ(manager.Flags, 0xE1u);
  EXPECT_EQ(manager.TargetDoc(), nullptr);
}

}  // namespace
