// The start the Options dialog's Load from File asks for: with -lsi -sfn FILE the program takes
// its settings from that file, even though the language list opened the store before the
// command line was read.
#include <fstream>

#include "foundation/Languages.h"
#include "foundation/Options.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/Program.h"
#include "tests/shell_ui/ShellUiTestSupport.h"

namespace {

using shelluitest::App;

class SettingsFileStartTest : public shelluitest::ProgramRunFixture {};

TEST_F(SettingsFileStartTest, TheSettingsOfTheFileNamedOnTheCommandLineAreLoaded) {
  GetLangManager();  // the store is opened early, as at a real start
  const std::string file = home.Dir().File("chosen.ini");
  std::ofstream(file) << "[\\Software\\Quorvell Word Processor\\General]\r\nMeasurements=4\r\nDocsToKeep=7\r\n";
  int measurements = -1, kept = -1;
  setup.Arguments = {"-lsi", "-sfn", file};
  setup.OnStarted = [&] {
    measurements = Options()->General.Measurements;
    kept = Options()->General.DocsToKeep;
    GetMainForm()->close();
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_EQ(measurements, 4);
  EXPECT_EQ(kept, 7);
}

}  // namespace
