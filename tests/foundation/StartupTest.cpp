/*
 * Checks the program's start: its own path, and the scope object that creates the shared font,
 * colour, layout and bitmap managers. Font substitution lookups work only while such a scope is
 * alive. A nested scope puts its own set in front and restores the outer one when it ends. Both
 * scope tests install a fake font backend first, create the options before the managers and free
 * them after.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>

#include "foundation/Colors.h"
#include "foundation/KeyboardLayouts.h"
#include "foundation/Options.h"
#include "foundation/SharedManagers.h"
#include "foundation/Startup.h"
#include "platform/FakeFonts.h"
#include "platform/ServiceSlot.h"

TEST(StartupTest, TheProgramPathIsTheRunningFile) {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  ASSERT_GT(n, 0);
  // readlink adds no terminating NUL, so the text is built from the returned length. The argument
  // has no influence where the system can name the running file.
  EXPECT_EQ(ReadProgramPath("ignored"), AnsiString(buffer, static_cast<std::size_t>(n)));
}

TEST(StartupTest, SharedManagersComeAndGoWithTheirScopeAndFeedTheSubstitutionTable) {
  platform::TFakeFontBackend fonts;
  platform::TScopedService backend(platform::FontBackendSlot, fonts);
  CreateOptions(TOptionsEnvironment{});
  AnsiString alias;
  EXPECT_FALSE(FindFontSubstitute("Arial", alias));  // no lists outside the scope
  {
    TFormattingManagersScope managers({}, true);
    EXPECT_NE(ColorManager(), nullptr);
    EXPECT_NE(LayoutManager(), nullptr);
    EXPECT_NE(SharedCaretBitmap(), nullptr);
    EXPECT_NE(SharedServiceBitmap(0), nullptr);
    EXPECT_NE(SharedServiceBitmap(1), nullptr);
    // Indexes 0 and 1 are the valid ones; another gives null instead of reading past the pair.
    EXPECT_EQ(SharedServiceBitmap(2), nullptr);
    EXPECT_EQ(FontSubstitutionRows().size(), 71u);
    const struct {
      const char* name;
      const char* substitute;
    } cases[] = {{"arial", "Helvetica"},       {"CG TIMES (W1)", "Times New Roman"},
                 {"ZapfDingbats", "Zapf Dingbats"}, {"Tms Rmn", "Times Roman"}};
    for (const auto& c : cases) {
      // The lookup ignores case: "arial" finds the row for Arial and gives Helvetica.
      ASSERT_TRUE(FindFontSubstitute(c.name, alias)) << c.name;
      EXPECT_EQ(alias, c.substitute);
    }
    // The name is compared whole, so a list of two known names matches no row.
    EXPECT_FALSE(FindFontSubstitute("Arial,Helvetica", alias));
  }
  EXPECT_EQ(ColorManager(), nullptr);
  EXPECT_EQ(LayoutManager(), nullptr);
  EXPECT_EQ(SharedCaretBitmap(), nullptr);
  EXPECT_EQ(SharedServiceBitmap(0), nullptr);
  // The same lookup succeeded inside the scope; the table empties with the managers.
  EXPECT_FALSE(FindFontSubstitute("Arial", alias));
  FreeOptions();
}

TEST(StartupTest, AnInnerManagersScopeHasItsOwnAndGivesTheOuterOnesBack) {
  platform::TFakeFontBackend fonts;
  platform::TScopedService backend(platform::FontBackendSlot, fonts);
  CreateOptions(TOptionsEnvironment{});
  {
    TFormattingManagersScope outer;
    TFontManager* outerFonts = FontManager();
    TColorManager* outerColors = ColorManager();
    TServiceBitmap* outerBitmap = SharedServiceBitmap(0);
    {
      TFormattingManagersScope inner;
      EXPECT_NE(FontManager(), outerFonts);
      EXPECT_NE(ColorManager(), outerColors);
      EXPECT_NE(SharedServiceBitmap(0), outerBitmap);
      // Both ways to the current font manager must lead to one object, so the addresses of its
      // default font are compared.
      EXPECT_EQ(&CurrentFormattingManagers()->Fonts->DefaultFont, &FontManager()->DefaultFont);
    }
    EXPECT_EQ(FontManager(), outerFonts);
    EXPECT_EQ(ColorManager(), outerColors);
    EXPECT_EQ(SharedServiceBitmap(0), outerBitmap);
    AnsiString alias;
    EXPECT_TRUE(FindFontSubstitute("Arial", alias));
    // Freed by hand while the outer scope is still alive, so the scope's end has to cope with
    // managers that are already gone.
    FreeSharedManagers();  // the outer scope's, which then frees nothing more
    EXPECT_EQ(ColorManager(), nullptr);
    EXPECT_FALSE(FontManagerCreated());
  }
  EXPECT_EQ(CurrentFormattingManagers(), nullptr);
  FreeOptions();
}
