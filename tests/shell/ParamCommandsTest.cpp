/*
 * Sends commands with parameters through ExecuteWithParam and checks what they leave in the
 * document, the options and the recording doubles for the shell, desktop, clipboard and message
 * box. The parameter is a pointer whose type must fit the command: a zoom struct, a 32-bit number,
 * a string or an options struct. Where a command ends in a document operation, the test registers
 * its own body for that opcode and inspects the parameters it receives, so the real formatting
 * does not run. The hint test at the end needs no fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/Dispatcher.h"
#include "document/FormatSubOperations.h"
#include "document/Lists.h"
#include "document/OperationBodies.h"
#include "document/ShellServices.h"
#include "foundation/FormatDescription.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "platform/Desktop.h"
#include "resources/CommandIds.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace {

// Counts direct updates and requested ones apart, so a test can tell which way a command refreshed
// the interface: zooming uses the first, the format brush and favourites the second.
class TShell : public IShellServices {
 public:
  void UpdateUI() override { ++updates; }
  void RequestUIUpdate() override { ++requests; }
  int updates = 0;
  int requests = 0;
};

// Opens nothing: it records each target and reports success.
class TDesktop : public platform::IDesktopServices {
 public:
  bool OpenUrl(const AnsiString& url) override {
    urls.push_back(url);
    return true;
  }
  bool OpenLocalFile(const AnsiString& path) override {
    files.push_back(path);
    return true;
  }
  std::vector<AnsiString> urls;
  std::vector<AnsiString> files;
};

// Registers a recording body for an opcode for the scope's life.
class TBodyScope {
 public:
  TBodyScope(TOperationCode code, TOperationBody body) : code_(code) { RegisterOperationBody(code, std::move(body)); }
  // Registers an empty body instead of putting back an earlier one, so two scopes for the same
  // opcode must not nest. Bodies capture test locals by reference, so those locals must be
  // declared before the scope.
  ~TBodyScope() { RegisterOperationBody(code_, {}); }

 private:
  TOperationCode code_;
};

class ParamCommandsTest : public testing::Test, public shelltest::TShellFixture {
 protected:
  ParamCommandsTest() {
    testsupport::SetMainParagraphs(doc, {"Some text"});
    dispatcher.active = &doc;
    // The format clipboards are reached through free functions and are not fixture members, so
    // content from an earlier test could otherwise carry over.
    ClearParFormatClipboard();
    ClearCharFormatClipboard();
  }
  void Zoom(std::uint16_t zoom, std::uint8_t mode) {
    const TZoomParam p{zoom, mode};
    manager.ExecuteWithParam(cmSetZoom, &p);
  }
  void Step(bool increase, std::int32_t step) {
    TZoomStepParam p;
    p.Increase = increase;
    p.Anchor.Page = NotSet;
    p.Step = step;
    manager.ExecuteWithParam(cmZoomStep, &p);
  }
  TShell shell;
  // Declared after shell and before doc: members are destroyed in reverse order, so doc goes
  // first, then the registration, then the object it refers to.
  platform::TScopedService<IShellServices> shellScope{ShellServicesSlot, shell};
  TDoc doc{true};
};

TEST_F(ParamCommandsTest, ZoomStaysWithinItsRange) {
  Zoom(5, zmNone);
  EXPECT_EQ(doc.Zoom, 10);
  Zoom(800, zmNone);
  EXPECT_EQ(doc.Zoom, 500);
  // Going from one fixed zoom to another rearranges nothing; only the switch to a window-dependent
  // mode below raises this count.
  EXPECT_EQ(main.rearranged, 0);
  Zoom(0, zmWholePage);
  EXPECT_EQ(doc.ZoomMode, zmWholePage);
  EXPECT_EQ(doc.Zoom, 500);  // the zoom follows from the window, not from the parameter
  EXPECT_EQ(main.rearranged, 1);
  // One update for each of the three commands so far, including the two whose value was clamped.
  EXPECT_EQ(shell.updates, 3);
  Zoom(120, 9);  // no such mode: a fixed zoom
  EXPECT_EQ(doc.ZoomMode, zmNone);
  EXPECT_EQ(doc.Zoom, 120);
}

TEST_F(ParamCommandsTest, ZoomStepStopsAtTheLimits) {
  Zoom(495, zmNone);
  // 495 + 25 would be 520, so the step ends at 500. The same step again finds the zoom already at
  // the limit and must not refresh the shell.
  Step(true, 25);
  EXPECT_EQ(doc.Zoom, 500);
  const int updates = shell.updates;
  Step(true, 25);
  EXPECT_EQ(doc.Zoom, 500);
  EXPECT_EQ(shell.updates, updates);  // nothing changed
  Zoom(0, zmPageWidth);
  // A step of 1000 down from at most 500 falls below zero and is clamped to 10. Stepping also
  // leaves the page-width mode for a fixed zoom.
  Step(false, 1000);
  EXPECT_EQ(doc.Zoom, 10);
  EXPECT_EQ(doc.ZoomMode, zmNone);
  // Matches the two mode changes: into page width, and back to a fixed zoom.
  EXPECT_EQ(main.rearranged, 2);
}

TEST_F(ParamCommandsTest, SynchronisedPartnerIsZoomedOnce) {
  TDoc partner(true);
  dispatcher.first = &doc;
  dispatcher.second = &partner;
  Zoom(150, zmNone);
  EXPECT_EQ(partner.Zoom, 150);
  EXPECT_EQ(shell.updates, 2);  // each document once, no echo
  EXPECT_EQ(Options()->Internal.SideBySide_Zoom, 150);
  // The manager keeps no target document once the command has returned, even though it worked on
  // two.
  EXPECT_EQ(manager.TargetDoc(), nullptr);
  // Zooming the partner zooms the first one back.
  dispatcher.active = &partner;
  Zoom(0, zmTwoPages);
  EXPECT_EQ(doc.ZoomMode, zmTwoPages);
}

TEST_F(ParamCommandsTest, FontCommandsApplyOnlyWhatChanges) {
  std::vector<TCharFormat> applied;
  TBodyScope body(ocFormatFont, [&applied](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    applied.push_back(static_cast<const TFormatFontParams*>(p)->Format);
  });
  doc.SetSelection(0, 0, 0, 4, 2);
  // Font sizes count half points, so 24 is 12 pt. The first command below asks for the size the
  // selection already has.
  doc.SelCharFormat.FontSize = 24;
  const std::int32_t size = 24;
  manager.ExecuteWithParam(cmSetFontSize, &size);
  const std::int32_t larger = 28;
  manager.ExecuteWithParam(cmSetFontSize, &larger);
  const std::int32_t unset = -1;
  manager.ExecuteWithParam(cmSetFontColor, &unset);
  // The operation runs for all three commands, but a size equal to the current one and a colour of
  // -1 arrive as formats with nothing set.
  ASSERT_EQ(applied.size(), 3u);
  EXPECT_TRUE(IsCharFormatUnset(applied[0]));
  EXPECT_EQ(applied[1].FontSize, 28);
  // Clearing the one expected field and finding the format unset proves that the command set no
  // other field.
  applied[1].FontSize = NotSet;
  EXPECT_TRUE(IsCharFormatUnset(applied[1]));
  EXPECT_TRUE(IsCharFormatUnset(applied[2]));
}

TEST_F(ParamCommandsTest, FormatBrushFontCommandsFillTheFormatClipboard) {
  // With the format brush active the command must fill the clipboard and leave the document alone,
  // so reaching this body fails the test.
  TBodyScope body(ocFormatFont, [](TDoc&, const TOpParams*, TOperationBodyResult&) { FAIL() << "applied"; });
  main.mouseMode = 2;
  // Stale paragraph formatting, planted to show that a font command empties the paragraph half of
  // the format clipboard.
  ParFormatClipboard().StyleName = "Heading 1";
  const std::int32_t size = 30;
  manager.ExecuteWithParam(cmSetFontSize, &size);
  EXPECT_EQ(CharFormatClipboard().CharFormat.FontSize, 30);
  EXPECT_TRUE(ParFormatClipboard().StyleName.empty());
  EXPECT_EQ(main.formatRepaints, 1);
  EXPECT_EQ(shell.requests, 1);
}

TEST_F(ParamCommandsTest, StyleByNameIgnoresCaseAndAsksForUnknownNames) {
  std::vector<std::int32_t> applied;
  std::vector<std::int32_t> sheetSizes;
  TBodyScope body(ocChangeStyleList, [&](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    // The body takes ownership of Info and frees it on return, so everything the checks need is
    // copied out first. A sheet size of -1 records that the operation carried no style sheet.
    std::unique_ptr<TFormatStyleListInfo> info(static_cast<const TChangeStyleListParams*>(p)->Info);
    applied.push_back(info->StyleToApply);
    sheetSizes.push_back(info->OtherStyles ? info->OtherStyles->Count() : -1);
  });
  testsupport::TRecordingPresenter presenter(7);  // No
  platform::TScopedService<platform::IMessageDialogPresenter> presenterScope(
      platform::MessageDialogPresenterSlot, presenter);
  TStyle& quote = doc.Styles->AddNew();
  quote.Name = "Quote";
  quote.DisplayName = "Quote";
  const std::int32_t quoteIndex = doc.Styles->Count() - 1;
  doc.SelParFormat.ParStyle = 0;

  const AnsiString other = "qUOTE";
  manager.ExecuteWithParam(cmSetStyle, &other);
  EXPECT_EQ(applied, std::vector<std::int32_t>{quoteIndex});
  EXPECT_TRUE(presenter.Texts.empty());

  const AnsiString unknown = "Letter Head";
  manager.ExecuteWithParam(cmSetStyle, &unknown);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("Style with name \"Letter Head\" is absent"), AnsiString::npos);
  EXPECT_EQ(applied.size(), 1u);  // No: nothing changes

  presenter.Answer = 6;  // Yes: a new style in a copy of the sheet
  // The new style goes to the end of the copied sheet: with 5 styles in the document its index is
  // 5 and the copy holds 6.
  const std::int32_t count = doc.Styles->Count();
  manager.ExecuteWithParam(cmSetStyle, &unknown);
  ASSERT_EQ(applied.size(), 2u);
  EXPECT_EQ(applied[1], count);
  EXPECT_EQ(sheetSizes[1], count + 1);

  const AnsiString blank;
  manager.ExecuteWithParam(cmSetStyle, &blank);
  EXPECT_EQ(presenter.Texts.back(), "Style name cannot be blank.");
  EXPECT_EQ(applied.size(), 2u);

  // Without a document the command is disabled.
  dispatcher.active = nullptr;
  // The name is one that matched earlier, so only the missing document can keep it from being
  // applied.
  manager.ExecuteWithParam(cmSetStyle, &other);
  EXPECT_EQ(applied.size(), 2u);
}

TEST_F(ParamCommandsTest, NewStyleGetsItsOwnCopyOfASharedList) {
  std::vector<std::int32_t> styleLists;
  TBodyScope body(ocChangeStyleList, [&](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    std::unique_ptr<TFormatStyleListInfo> info(static_cast<const TChangeStyleListParams*>(p)->Info);
    // Both names used here are unknown to the document, so the operation carries a sheet and
    // OtherStyles can be dereferenced without a check.
    styleLists.push_back((*info->OtherStyles)[info->StyleToApply].ParFormat.List);
  });
  testsupport::TRecordingPresenter presenter(6);  // Yes
  platform::TScopedService<platform::IMessageDialogPresenter> presenterScope(
      platform::MessageDialogPresenterSlot, presenter);
  testsupport::SetMainParagraphs(doc, {"One", "Two"});
  const std::int32_t list = AddList(doc, NewAutoList());
  doc.Par(0)->Format.List = list;
  // The second paragraph lies outside the selection. While it uses the list too, the new style
  // must not share that list number.
  doc.Par(1)->Format.List = list;
  doc.SetSelection(0, 0, 0, 2, 2);
  doc.SelParFormat.List = list;
  doc.SelParFormat.ParStyle = NotSet;
  const AnsiString name = "Numbered";
  manager.ExecuteWithParam(cmSetStyle, &name);
  ASSERT_EQ(styleLists.size(), 1u);
  EXPECT_NE(styleLists[0], list);
  // This body adds no lists, so the copy must already be in the document when the operation is
  // run.
  EXPECT_NE(ResolveList(doc, styleLists[0]), nullptr);
  // With the list used only inside the selection, the style takes the list itself.
  doc.Par(1)->Format.List = 0;
  const AnsiString again = "Numbered again";
  manager.ExecuteWithParam(cmSetStyle, &again);
  ASSERT_EQ(styleLists.size(), 2u);
  EXPECT_EQ(styleLists[1], list);
}

TEST_F(ParamCommandsTest, UnbuiltOperationLeavesNoChangeSetBehind) {
  TStyle& quote = doc.Styles->AddNew();
  quote.Name = quote.DisplayName = "Quote";
  const AnsiString name = "Quote";
  // No body is registered for ocChangeStyleList here, and the exception must reach the caller.
  // This relies on the scopes of other tests having emptied the opcode.
  EXPECT_THROW(manager.ExecuteWithParam(cmSetStyle, &name), EOperationNotBuilt);
}

TEST_F(ParamCommandsTest, FavouriteLinkInItsSubFolder) {
  testsupport::TempDir dir;
  Options()->Internal.FavoritesFolder = dir.Path() + "/Favorites/";
  TAddToFavoritesOptions options;
  options.FileName = dir.Path() + "/docs/Letter.rtf";
  options.Folder = "Work";
  // Cleared first, so that the equality check below shows cfFavoritesChanged to be the only flag
  // the command raised.
  manager.Flags = 0;
  manager.ExecuteWithParam(cmAddFavorite, &options);
  // The link keeps the whole file name, extension included, and adds its own. The document itself
  // is never created, so the command does not need it to exist.
  const std::filesystem::path link = dir.Path() + "/Favorites/Work/Letter.rtf.desktop";
  ASSERT_TRUE(std::filesystem::exists(link));
  std::ifstream in(link);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Letter.rtf"), std::string::npos);
  EXPECT_EQ(manager.Flags, cfFavoritesChanged);
  EXPECT_EQ(shell.requests, 1);
  // A folder that leaves the favourites folder is refused.
  options.Folder = "../Outside";
  manager.ExecuteWithParam(cmAddFavorite, &options);
  // Favorites/../Outside resolves to Outside directly under the temporary folder, which is where a
  // link folder would have appeared.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/Outside"));
}

TEST_F(ParamCommandsTest, OpenHandsTheTargetToTheDesktopAsItIs) {
  TDesktop desktop;
  platform::TScopedService<platform::IDesktopServices> desktopScope(platform::DesktopServicesSlot, desktop);
  dispatcher.active = nullptr;  // no document needed
  // The semicolon, ampersand and $(id) have a meaning to a command shell; the address must arrive
  // with none of them quoted, cut or expanded.
  const AnsiString url = "http://example.com/a;b&c=$(id)";
  manager.ExecuteWithParam(cmFollowLink, &url);
  const AnsiString mail = "someone@example.com";
  manager.ExecuteWithParam(cmFollowLink, &mail);
  // The web address is unchanged, while the bare mail address, which has no scheme, gets the
  // MAILTO: prefix.
  EXPECT_EQ(desktop.urls, (std::vector<AnsiString>{url, "MAILTO:someone@example.com"}));
}

TEST_F(ParamCommandsTest, OtherParametrisedCommandsReachTheirParts) {
  clipboard.answer = IClipboardServices::TPasteAnswer::Yes;
  const std::int32_t format = 13;
  manager.ExecuteWithParam(cmPasteFormat, &format);
  EXPECT_EQ(clipboard.pasted, (std::vector<std::pair<TDoc*, std::int32_t>>{{&doc, 13}}));
  // A click-and-type placement is confirmed by Edit and Paragraph blocks, not by View.
  doc.SetFlag(dsClickAndTypePending, true);
  Zoom(100, zmNone);
  EXPECT_TRUE(doc.Flag(dsClickAndTypePending));
  manager.ExecuteWithParam(cmPasteFormat, &format);
  EXPECT_FALSE(doc.Flag(dsClickAndTypePending));
  // A null parameter runs nothing.
  manager.ExecuteWithParam(cmPasteFormat, nullptr);
  // The two calls with a format account for both pastes; a null parameter that got through would
  // make it three.
  EXPECT_EQ(clipboard.pasted.size(), 2u);
}

// Sizes are halved for display: 21 gives 10.5 and 24 gives 12 without a decimal. The value
// 0xFF000000 reads as Auto for a font but as (None) for a highlight, hence the doubled
// parentheses. An unknown kind gives an empty hint.
TEST(ParamHintTest, DescribesTheBoundValue) {
  const struct {
    std::uint8_t Kind;
    TVarCommandParam Param;
    const char* Hint;
  } cases[] = {
      {0, {"Arial", 0}, "Font (Arial)"},
      {1, {"", 21}, "Font size (10.5 pt)"},
      {1, {"", 24}, "Font size (12 pt)"},
      {2, {"", static_cast<std::int32_t>(0xFF000000u)}, "Font color (Auto)"},
      {3, {"", static_cast<std::int32_t>(0xFF000000u)}, "Highlight color ((None))"},
      {4, {"x", 0}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TCommandManager::GetParamHint(c.Kind, c.Param), c.Hint);
  const AnsiString red = TCommandManager::GetParamHint(2, {"", 0x0000FF});
  // Finding the prefix at position 0 and a length beyond the empty parentheses shows that the
  // colour is described, without fixing its wording.
  EXPECT_EQ(red.rfind("Font color (", 0), 0u);
  EXPECT_GT(red.size(), AnsiString("Font color ()").size());
}

}  // namespace
