/*
 * Checks the object that sets up a process. While a TProcessRoot lives, the font backend, the
 * options and the font, kerning, tab and style managers can be reached through their global
 * accessors; its destruction takes them down again. Services registered through the root are
 * undone last first, so that an earlier registration reappears.
 */
#include "foundation/ProcessRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Kerning.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "platform/FakeFonts.h"

namespace {

struct INamed {
  virtual ~INamed() = default;
  virtual std::string Name() { return "plain"; }
};
struct TNamed : INamed {
  explicit TNamed(std::string name) : name_(std::move(name)) {}
  std::string Name() override { return name_; }
  std::string name_;
};
platform::TServiceSlot<INamed> NamedSlot{"named service", platform::PlainService};

TEST(ProcessRoot, SetsUpTheFontsOptionsAndManagersAndTakesThemDownAgain) {
  platform::TFakeFontBackend fonts;
  {
    TProcessRoot root(fonts);
    EXPECT_EQ(&platform::FontBackend(), &fonts);
    EXPECT_EQ(Options(), &root.Options());
    ASSERT_TRUE(FontManagerCreated());
    EXPECT_NE(KerningManager(), nullptr);
    EXPECT_NE(TabManager(), nullptr);
    // The style manager comes after the font manager and takes its default font.
    EXPECT_EQ(StyleManager()->Default[0].CharFormat.Font, FontManager()->DefaultFont);
    EXPECT_FALSE(platform::MessageDialogPresenterSlot.IsRegistered());
  }
  EXPECT_FALSE(FontManagerCreated());
  EXPECT_FALSE(platform::FontBackendSlot.IsRegistered());
}

TEST(ProcessRoot, ServicesAreUnregisteredInTheReverseOrder) {
  TNamed before("before");
  TNamed first("first");
  TNamed second("second");
  // Declared outside the root's block, so it outlives the root and is what the slot has to return
  // to.
  platform::TScopedService outside(NamedSlot, before);
  platform::TFakeFontBackend fonts;
  {
    TProcessRoot root(fonts);
    root.Register(NamedSlot, first);
    // Fills the same slot a second time. If each registration puts back what it replaced, undoing
    // them first to last would leave the slot on first instead of before.
    root.Register(NamedSlot, second);
    EXPECT_EQ(NamedSlot.Get().Name(), "second");
  }
  // Taken down last first: what was registered before the root is there again.
  EXPECT_EQ(NamedSlot.Get().Name(), "before");
}

#ifndef NDEBUG
// EXPECT_DEATH runs each statement in a child process, so these failures do not end or alter the
// test process itself.
TEST(ProcessRootDeathTest, ReachingAManagerOrTheOptionsWithoutARootFailsLoudly) {
  EXPECT_DEATH(FontManager(), "font manager used before it was set up");
  EXPECT_DEATH(TabManager(), "tab manager used before it was set up");
  EXPECT_DEATH(StyleManager(), "style manager used before it was set up");
  EXPECT_DEATH(Options(), "options used before they were set up");
  EXPECT_DEATH(platform::FontBackend(), "font backend used before it was set up");
}
#endif

}  // namespace
