// AutoCorrect's changes written with the program's settings: the lists as differences from the
// built-in ones (added lines under the list's name, removed built-in lines under name + "_Rmv"),
// read back by the next start, and not overwritten by the values the start had read.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/AutocorrectSettings.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Settings.h"
#include "language/AutocorrectLists.h"
#include "language/AutocorrectOptions.h"
#include "resources/ProgramResources.h"
#include "tests/support/ProcessTestSupport.h"

namespace {

TEST(AutocorrectSettings, ChangedListsSurviveARestart) {
  resources::RegisterProgramResources();
  testsupport::ScopedProcessRoot root;
  {
    // What an earlier run stored.
    TRegistryEx store;
    store.BasePath = SettingsBasePath;
    store.OpenKey("Autocorrect\\9");
    store.WriteInteger("Quotes", 0);
    store.BasePath += "Autocorrect\\9\\";
    store.WriteLongString("OtherEx", "oldword");
    store.Flush(nullptr);
  }
  OptionsHolder().LoadOptions();
  {
    TAutocorrectManager manager;
    platform::TScopedService<IAutocorrectSettings> settings{AutocorrectSettingsSlot, manager};
    TAutocorrectLangOptions& o = manager.GetLangOptions(0x0409);
    ASSERT_TRUE(o.IsOtherException("oldword"));
    o.OtherEx.erase(std::find(o.OtherEx.begin(), o.OtherEx.end(), AnsiString("oldword")));
    const std::int32_t teh = o.FindPair("teh");
    ASSERT_GE(teh, 0);
    o.RplcTxt.erase(o.RplcTxt.begin() + teh);
    o.SetPair("qvl", "Quorvell");
    o.Quotes = 2;
    ASSERT_TRUE(OptionsHolder().SaveOptionsToRegistry());
  }
  TRegistryEx store;
  store.BasePath = SettingsBasePath;
  TAutocorrectLangOptions next(0x0409, store);
  EXPECT_FALSE(next.IsOtherException("oldword"));
  EXPECT_LT(next.FindPair("teh"), 0);
  EXPECT_GE(next.FindPair("qvl"), 0);
  EXPECT_EQ(next.Quotes, 2);
  store.BasePath = AnsiString(SettingsBasePath) + "Autocorrect\\9\\";
  AnsiString removed, added;
  store.ReadLongString("RplcTxt_Rmv", "", removed);
  store.ReadLongString("RplcTxt", "", added);
  EXPECT_EQ(removed.rfind("teh\t", 0), 0u) << removed;
  EXPECT_EQ(added.rfind("qvl\t", 0), 0u) << added;
}

}  // namespace
