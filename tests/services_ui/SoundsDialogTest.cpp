// The Sounds dialog on the live settings of a sound manager over a device in memory: what it
// lists and shows for an event, playing, enabling and disabling, and Cancel putting back what
// the dialog opened with.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <string>

#include "foundation/DataPlugin.h"
#include "foundation/ui/DlgButtons.h"
#include "resources/ProgramResources.h"
#include "services/ui/SoundsDialog.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace services;

class TSilentBuffer final : public IAudioBuffer {
 public:
  explicit TSilentBuffer(std::uint32_t bytes) : ring_(bytes) {}
  std::uint32_t Size() const override { return static_cast<std::uint32_t>(ring_.size()); }
  bool Lock(std::uint32_t offset, std::uint32_t bytes, std::uint8_t*& part1, std::uint32_t& length1,
            std::uint8_t*& part2, std::uint32_t& length2) override {
    part1 = ring_.data() + offset;
    length1 = std::min<std::uint32_t>(bytes, Size() - offset);
    part2 = ring_.data();
    length2 = bytes - length1;
    return true;
  }
  void Unlock() override {}
  bool Play() override { return true; }
  void Stop() override {}
  void SetCurrentPosition(std::uint32_t) override {}
  std::uint32_t PlayPosition() override { return 0; }

 private:
  std::vector<std::uint8_t> ring_;
};

class TCountingDevice final : public IAudioDevice {
 public:
  std::unique_ptr<IAudioBuffer> CreateBuffer(const TWaveFormat&, std::uint32_t bytes) override {
    ++Started;
    return std::make_unique<TSilentBuffer>(bytes);
  }
  int Started = 0;
};

std::string Le32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string Wave() {
  const std::string fmt = std::string("\x01\x00\x01\x00", 4) + Le32(8000) + Le32(8000) + std::string("\x01\x00\x08\x00", 4);
  const std::string body = "WAVEfmt " + Le32(16) + fmt + "data" + Le32(100) + std::string(100, '\x40');
  return "RIFF" + Le32(static_cast<std::uint32_t>(body.size())) + body;
}

std::string Element(const std::string& name, const std::string& payload) {
  return Le32(static_cast<std::uint32_t>(2 + name.size() + payload.size())) + std::string(1, '\0') +
         std::string(1, static_cast<char>(name.size())) + name + payload;
}

std::string SchemeWith(const std::string& event) {
  std::vector<std::uint8_t> compressed;
  const std::string wave = Wave();
  CompressBuffer(wave.data(), wave.size(), compressed);
  return Le32(DataPluginKindSoundScheme) +
         Element("SOUND", Element("EVENT", event) + Element("WAVE", std::string(compressed.begin(), compressed.end())));
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class SoundsDialogTest : public dialogtest::DialogFixture {
 protected:
  static void SetUpTestSuite() {
    DialogFixture::SetUpTestSuite();
    resources::RegisterProgramResources();
  }
  void SetUp() override {
    Write(dir.File("scheme.qrvn"), SchemeWith("START"));
    Write(dir.File("key.wav"), Wave());
    Write(dir.File("broken.wav"), "RIFF");
    sounds.Settings().SchemeFile = dir.File("scheme.qrvn");
  }
  // Selects the list entry of an event.
  void Select(TSoundSettingsForm& form, std::int32_t code) {
    for (int i = 0; i < form.EventLstBx->count(); ++i)
      if (form.EventLstBx->item(i)->data(Qt::UserRole).toInt() == code) return form.EventLstBx->setCurrentRow(i);
    FAIL() << "no entry for " << code;
  }

  testsupport::TempDir dir;
  TCountingDevice device;
  TSoundManager sounds{nullptr, &device};
};

TEST_F(SoundsDialogTest, ListsTheEventsAndShowsWhatEachHas) {
  sounds.Settings().SetOverride(12000, dir.File("key.wav"));
  TSoundSettingsForm form(nullptr, sounds);
  EXPECT_EQ(form.windowTitle(), "Sounds");
  EXPECT_EQ(form.EventLstBx->count(), 67);
  EXPECT_EQ(form.EventLstBx->item(0)->text(), "Program start");
  EXPECT_EQ(form.SchemeEdt->text(), "scheme.qrvn");
  EXPECT_TRUE(form.RmvBtn->isEnabled());
  // The scheme's start sound, a custom keystroke, and an event without any sound.
  EXPECT_EQ(form.PictureOf(200), 1);
  EXPECT_TRUE(form.PlayBtn->isEnabled());
  EXPECT_FALSE(form.CustSndClearBtn->isEnabled());
  Select(form, 12000);
  EXPECT_EQ(form.PictureOf(12000), 3);
  EXPECT_EQ(form.CustSndEdt->text().toStdString(), dir.File("key.wav"));
  EXPECT_TRUE(form.CustSndClearBtn->isEnabled());
  Select(form, 220);
  EXPECT_EQ(form.PictureOf(220), -1);
  EXPECT_FALSE(form.PlayBtn->isEnabled());
  form.EnableChkBx->click();
  EXPECT_TRUE(sounds.Settings().IsDisabled(220));
  EXPECT_EQ(form.PictureOf(220), 0);
}

TEST_F(SoundsDialogTest, DisableAllThenOkKeepsEveryEventDisabled) {
  WhenModal([](QWidget* w) {
    auto* form = static_cast<TSoundSettingsForm*>(w);
    form->DisableAllBtn->click();
    form->Buttons()->Buttons[0]->Click();
  });
  EXPECT_TRUE(RunSoundSettingsDialog(nullptr, sounds));
  EXPECT_EQ(sounds.Settings().DisabledEvents.size(), 67u);
  EXPECT_TRUE(sounds.Settings().IsDisabled(13000));
}

TEST_F(SoundsDialogTest, CancelPutsBackTheEventsAndTheScheme) {
  sounds.Settings().DisabledEvents = {2060};
  WhenModal([](QWidget* w) {
    auto* form = static_cast<TSoundSettingsForm*>(w);
    form->EnableAllBtn->click();
    form->RmvBtn->click();
    EXPECT_EQ(form->SchemeEdt->text(), "(None)");
    EXPECT_FALSE(form->RmvBtn->isEnabled());
    form->Buttons()->Buttons[1]->Click();
  });
  EXPECT_FALSE(RunSoundSettingsDialog(nullptr, sounds));
  EXPECT_EQ(sounds.Settings().DisabledEvents, std::vector<std::int32_t>{2060});
  EXPECT_EQ(sounds.Settings().SchemeFile, dir.File("scheme.qrvn"));
  EXPECT_TRUE(sounds.HasSchemeSound(200));
}

TEST_F(SoundsDialogTest, PlayPlaysWhatThereIsAndWarnsWhenItCannot) {
  TSoundSettingsForm form(nullptr, sounds);
  form.ChooseFile = [this](const QString& title, const QString&, const QString&, const QString&) {
    EXPECT_EQ(title, "Choose Sound File");
    return AnsiString(dir.File("broken.wav"));
  };
  Select(form, 220);
  form.Play();  // no sound at all: nothing happens
  EXPECT_EQ(device.Started, 0);
  EXPECT_TRUE(presenter.Texts.empty());
  Select(form, 200);
  form.Play();
  EXPECT_EQ(device.Started, 1);
  // A custom sound that cannot be played gives the warning.
  form.BrowseCustom();
  EXPECT_EQ(form.PictureOf(200), 3);
  form.Play();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Unable to play sound.");
  // Removing the scheme leaves custom sounds playable.
  sounds.Settings().SetOverride(200, dir.File("key.wav"));
  form.Remove();
  form.Play();
  EXPECT_EQ(device.Started, 2);
  EXPECT_EQ(presenter.Texts.size(), 1u);
}

}  // namespace
