/*
 * Checks that applying the color scheme reads the palette from the options and lays out the
 * documents once.
 */
#include "document/ScreenColors.h"

#include <gtest/gtest.h>

#include "document/DocManagerServices.h"
#include "foundation/Colors.h"
#include "foundation/Options.h"

namespace {

class CountingDocs : public IDocManagerServices {
 public:
  int Relayouts = 0;
  void RelayoutDocs() override { ++Relayouts; }
};

TEST(ScreenColorsTest, ApplyingTheSchemeLaysOutTheDocumentsAgain) {
  CountingDocs docs;
  // Must be in place before the scheme is applied, so that the layout call reaches the counter.
  platform::TScopedService scoped(DocManagerServicesSlot, docs);
  Options()->Colors = "0000FF00";
  ApplyColorScheme();
  ASSERT_NE(ColorManager(), nullptr);
  EXPECT_EQ(ColorManager()->ActivePalette().Colors[csAutoText].Color(), 0x0000FF00u);
  EXPECT_EQ(docs.Relayouts, 1);
}

}  // namespace
