#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Dispatcher.h"
#include "document/OperationBodies.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Styles.h"
#include "foundation/Settings.h"
#include "resources/CommandIds.h"
#include "resources/ProgramResources.h"
#include "shell/FormatPaletteServices.h"
#include "shell/HotKeys.h"
#include "shell/HotKeysDialogServices.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using TBlock = ICommandBodies::TBlock;

constexpr std::uint8_t kShift = 1, kAlt = 2, kCtrl = 4;

// The default bindings as the program's documentation lists them: each command with the texts
// of its keys in table order.
struct TListedBinding {
  TCommandId Command;
  std::vector<std::string> Keys;
};
const std::vector<TListedBinding> kListedBindings = {
    {0, {"Ctrl+K", "Ctrl+Shift+K", "Shift+Alt+K"}},
    {100, {"Ctrl+N"}},
    {120, {"Ctrl+O"}},
    {140, {"Ctrl+W"}},
    {180, {"Ctrl+S", "F2"}},
    {200, {"F12"}},
    {280, {"Ctrl+P"}},
    {290, {"Ctrl+F2"}},
    {800, {"F7"}},
    {880, {"Shift+F7"}},
    {3000, {"Enter"}},
    {3001, {"Shift+Enter"}},
    {3002, {"Ctrl+Enter"}},
    {3003, {"Tab"}},
    {3007, {"Ctrl+Shift+Space"}},
    {3008, {"Ctrl+Shift+-"}},
    {3009, {"Shift+Alt+-"}},
    {3011, {"Ctrl+Alt+-"}},
    {3012, {"Ctrl+-"}},
    {3022, {"Ctrl+Shift+Enter"}},
    {3200, {"Del"}},
    {3220, {"BkSp", "Shift+BkSp"}},
    {3240, {"Ctrl+BkSp"}},
    {3260, {"Ctrl+Del"}},
    {3280, {"Ctrl+K, Y"}},
    {3300, {"Ctrl+K, BkSp"}},
    {3320, {"Ctrl+K, Del"}},
    {3340, {"Ctrl+C", "Ctrl+Ins"}},
    {3360, {"Ctrl+V", "Shift+Ins"}},
    {3380, {"Ctrl+Alt+Ins"}},
    {3420, {"Ctrl+X", "Shift+Del"}},
    {3440, {"Ctrl+F8"}},
    {3445, {"Shift+Alt+F8"}},
    {3460, {"Ctrl+Alt+F8"}},
    {3480, {"Shift+F8"}},
    {3500, {"Ctrl+K, C"}},
    {3510, {"Shift+Alt+K, C"}},
    {3511, {"Shift+Alt+K, V"}},
    {3540, {"Shift+Alt+D"}},
    {3560, {"Shift+Alt+T"}},
    {3570, {"Shift+Alt+P"}},
    {3640, {"Ctrl+F"}},
    {3641, {"Ctrl+H"}},
    {3645, {"F3", "Shift+F5"}},
    {3646, {"Ctrl+Shift+F5"}},
    {3647, {"Ctrl+Shift+Alt+F5"}},
    {3648, {"Shift+Alt+F5", "Ctrl+Alt+Y"}},
    {3680, {"Ctrl+Shift+F12"}},
    {3700, {"Ctrl+Shift+Alt+F12"}},
    {3720, {"Ins"}},
    {3740, {"Ctrl+A", "Ctrl+5 (NumPad)"}},
    {3760, {"Ctrl+K, T"}},
    {3780, {"Ctrl+K, L"}},
    {3785, {"Ctrl+K, E"}},
    {3800, {"Ctrl+K, P"}},
    {3805, {"Ctrl+K, G"}},
    {3810, {"Ctrl+K, I"}},
    {3820, {"F5"}},
    {3840, {"Ctrl+Z", "Alt+BkSp"}},
    {3860, {"Ctrl+Y", "Ctrl+Shift+Z", "Shift+Alt+BkSp"}},
    {3920, {"Ctrl+Shift+U"}},
    {3925, {"Ctrl+Shift+K, U"}},
    {3930, {"Ctrl+Shift+K, A"}},
    {3931, {"Ctrl+Shift+K, Z"}},
    {3935, {"Shift+Alt+Up"}},
    {3936, {"Shift+Alt+Down"}},
    {3980, {"Shift+F3"}},
    {4000, {"Ctrl+F3"}},
    {4020, {"Ctrl+Shift+F3"}},
    {4120, {"Alt+=", "Alt+="}},
    {4220, {"Alt+5 (NumPad)"}},
    {4225, {"Ctrl+PgUp"}},
    {4226, {"Ctrl+PgDn"}},
    {4500, {"Ctrl+G"}},
    {4510, {"Ctrl+/ (NumPad)"}},
    {4511, {"Ctrl+* (NumPad)"}},
    {4531, {"Shift+Alt+B"}},
    {4546, {"Alt+Left"}},
    {4547, {"Alt+Right"}},
    {5000, {"Shift+F9"}},
    {5051, {"Ctrl+Alt+F"}},
    {5052, {"Ctrl+Alt+D"}},
    {6000, {"Ctrl+Shift+8"}},
    {6160, {"Ctrl+K, Z"}},
    {6170, {"Ctrl+Shift+K, P"}},
    {6171, {"Ctrl+Shift+K, T"}},
    {6172, {"Ctrl+Shift+K, 1"}},
    {6173, {"Ctrl+Shift+K, 2"}},
    {6174, {"Ctrl+Shift+K, 0"}},
    {6195, {"Ctrl+Shift+Alt+Down", "Ctrl+- (NumPad)"}},
    {6196, {"Ctrl+Shift+Alt+Up", "Ctrl++ (NumPad)"}},
    {6400, {"F8"}},
    {6500, {"F6"}},
    {7000, {"F9"}},
    {9000, {"Ctrl+Shift+G"}},
    {9020, {"Shift+Alt+C"}},
    {9040, {"Shift+Alt+V"}},
    {9060, {"Ctrl+Shift+S"}},
    {9080, {"Ctrl+L"}},
    {9081, {"Ctrl+E"}},
    {9082, {"Ctrl+R"}},
    {9083, {"Ctrl+J"}},
    {9100, {"Ctrl+M"}},
    {9120, {"Ctrl+Shift+M"}},
    {9140, {"Ctrl+T"}},
    {9160, {"Ctrl+Shift+T"}},
    {9170, {"Shift+Alt+M"}},
    {9180, {"Ctrl+1"}},
    {9200, {"Ctrl+5"}},
    {9220, {"Ctrl+2"}},
    {9240, {"Ctrl+0"}},
    {9243, {"Ctrl+Shift+0"}},
    {9246, {"Shift+Alt+0"}},
    {9260, {"Ctrl+Q"}},
    {9320, {"Ctrl+Shift+B"}},
    {12000, {"Ctrl+D"}},
    {12020, {"Ctrl+Shift+C"}},
    {12040, {"Ctrl+Shift+V"}},
    {12060, {"Ctrl+Shift+F"}},
    {12080, {"Ctrl+Shift+P"}},
    {12100, {"Ctrl+Shift+Q"}},
    {12120, {"Ctrl+B"}},
    {12140, {"Ctrl+I"}},
    {12160, {"Ctrl+U"}},
    {12161, {"Ctrl+Shift+W"}},
    {12170, {"Ctrl+K, S"}},
    {12180, {"Ctrl+Shift+="}},
    {12200, {"Ctrl+="}},
    {12220, {"Ctrl+["}},
    {12240, {"Ctrl+]"}},
    {12260, {"Ctrl+Shift+,"}},
    {12280, {"Ctrl+Shift+."}},
    {12300, {"Shift+Alt+S"}},
    {12320, {"Ctrl+Space"}},
    {12340, {"Ctrl+Alt+Left"}},
    {12360, {"Ctrl+Alt+Right"}},
    {12380, {"Ctrl+Alt+Up"}},
    {12400, {"Ctrl+Alt+Down"}},
    {90100, {"Alt+0"}},
    {90105, {"Alt+1"}},
    {90106, {"Alt+2"}},
    {90107, {"Alt+3"}},
    {90108, {"Alt+4"}},
    {90109, {"Alt+5"}},
    {90110, {"Alt+6"}},
    {90111, {"Alt+7"}},
    {90112, {"Alt+8"}},
    {90113, {"Alt+9"}},
    {100000, {"F1"}},
    {100020, {"Ctrl+F1"}},
    {100070, {"Shift+F1"}},
};

struct TProgramResources {
  TProgramResources() { resources::RegisterProgramResources(); }
};

class HotKeyTest : public testing::Test, public TProgramResources, public shelltest::TShellFixture {
 protected:
  // The commands the bodies ran, in order.
  std::vector<TCommandId> Ran() const {
    std::vector<TCommandId> out;
    for (const auto& r : bodies.runs) out.push_back(r.Command);
    return out;
  }
  THotKeyManager hotKeys{manager};
};

TEST_F(HotKeyTest, DefaultTableMatchesTheListing) {
  std::vector<TCommandId> commands;
  std::vector<std::string> texts;
  for (const TListedBinding& b : kListedBindings)
    for (const std::string& k : b.Keys) {
      commands.push_back(b.Command);
      texts.push_back(k);
    }
  ASSERT_EQ(hotKeys.DefaultKeys().size(), 167u);
  ASSERT_EQ(commands.size(), 167u);
  for (std::size_t i = 0; i < commands.size(); ++i) {
    EXPECT_EQ(hotKeys.DefaultCommands()[i], commands[i]) << i;
    EXPECT_EQ(THotKeyManager::KeyToText(hotKeys.DefaultKeys()[i]), texts[i]) << commands[i];
  }
  // The keys whose texts do not tell them apart: "=" as 0x3D and 0xBB, keypad 5 as Clear.
  EXPECT_EQ(hotKeys.GetDefaultKeys(4120), (THotKeyList{MakeHotKey(kAlt, 0x3D), MakeHotKey(kAlt, 0xBB)}));
  EXPECT_EQ(hotKeys.GetDefaultKeys(4220), THotKeyList{MakeHotKey(kAlt, 12)});
  EXPECT_EQ(hotKeys.GetDefaultKeys(3740), (THotKeyList{MakeHotKey(kCtrl, 'A'), MakeHotKey(kCtrl, 101)}));
  EXPECT_EQ(hotKeys.GetDefaultKeys(90105), THotKeyList{MakeHotKey(kAlt, '1')});
}

TEST(HotKeyTextTest, KeysAndTwoStrokeKeys) {
  const std::pair<THotKeyCode, const char*> cases[] = {
      {MakeHotKey(kCtrl | kShift | kAlt, 116), "Ctrl+Shift+Alt+F5"},
      {MakeHotKey(kCtrl, 'K', 'Y'), "Ctrl+K, Y"},
      {MakeHotKey(kShift | kAlt, 'K', 8), "Shift+Alt+K, BkSp"},
      {MakeHotKey(kCtrl, 0xDB), "Ctrl+["},
      {MakeHotKey(kCtrl, 0xBE), "Ctrl+."},
      {MakeHotKey(kCtrl, 96), "Ctrl+0 (NumPad)"},
      {MakeHotKey(0, 111), "/ (NumPad)"},
      {MakeHotKey(0, 135), "F24"},
      {MakeHotKey(0, 27), "Esc"},
  };
  for (auto [key, text] : cases) EXPECT_EQ(THotKeyManager::KeyToText(key), text);
}

TEST_F(HotKeyTest, OverridesDecideWhichKeysACommandHas) {
  const THotKeyCode ctrlS = MakeHotKey(kCtrl, 'S'), f2 = MakeHotKey(0, 113), ctrlF11 = MakeHotKey(kCtrl, 122);
  EXPECT_EQ(hotKeys.FindCommand(ctrlS), 180);
  // A default key the user removed runs nothing although it is still in the table.
  hotKeys.RemoveKey(180, ctrlS);
  EXPECT_EQ(hotKeys.FindCommand(ctrlS), -1);
  EXPECT_EQ(hotKeys.FindCommand(f2), 180);
  EXPECT_EQ(hotKeys.GetCommandKeys(180), THotKeyList{f2});
  // An empty record: no keys at all; restoring deletes the record.
  hotKeys.SetCommandKeys(180, {});
  EXPECT_TRUE(hotKeys.GetCommandKeys(180).empty());
  EXPECT_EQ(hotKeys.FindCommand(f2), -1);
  hotKeys.DeleteOverride(180);
  EXPECT_FALSE(hotKeys.HasOverride(180));
  EXPECT_EQ(hotKeys.FindCommand(ctrlS), 180);
  // A key given to another command is found there first; adding a default key writes a record.
  hotKeys.AddKey(100, ctrlF11);
  hotKeys.AddKey(120, ctrlS);
  EXPECT_EQ(hotKeys.FindCommand(ctrlS), 120);
  EXPECT_EQ(hotKeys.FindCommand(ctrlF11), 100);
  hotKeys.AddKey(140, MakeHotKey(kCtrl, 'W'));
  EXPECT_TRUE(hotKeys.HasOverride(140));
  // Records go to the front, one per command, and survive the blob.
  const std::vector<std::uint8_t> blob = hotKeys.OverridesBlob();
  THotKeyManager again(manager);
  again.SetOverridesBlob(blob.data(), blob.size());
  EXPECT_EQ(again.OverridesBlob(), blob);
  EXPECT_EQ(again.FindCommand(ctrlS), 120);
  EXPECT_EQ(again.GetCommandKeys(100), (THotKeyList{MakeHotKey(kCtrl, 'N'), ctrlF11}));
  EXPECT_EQ(blob[0], 140 & 0xFF);
}

std::vector<std::uint8_t> Ints(std::initializer_list<std::int64_t> values) {
  std::vector<std::uint8_t> out;
  for (std::int64_t v : values)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
  return out;
}

TEST_F(HotKeyTest, DamagedBlobsKeepTheRecordsBeforeTheDamage) {
  const THotKeyCode f11 = MakeHotKey(0, 122);
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> Blob;
    std::vector<TCommandId> Overridden;
  };
  std::vector<TCase> cases = {
      {"empty", {}, {}},
      {"terminator only", Ints({0}), {}},
      {"no terminator", Ints({100, 1, f11}), {100}},
      {"count past the end", Ints({100, 1, f11, 120, 1000, f11}), {100}},
      {"negative count", Ints({100, 1, f11, 120, -1, f11, 0}), {100}},
      {"huge count", Ints({100, 0x7FFFFFFF}), {}},
      {"record cut short", Ints({100}), {}},
      {"trailing bytes", [] { auto b = Ints({100, 0, 0}); b.push_back(7); return b; }(), {100}},
      {"duplicate command", Ints({100, 1, f11, 100, 0, 0}), {100}},
  };
  // A million records in a blob that holds only their commands and counts.
  std::vector<std::uint8_t> many(8u * 1000000u, 0);
  for (std::uint32_t i = 0; i < 1000000; ++i) {
    const std::uint32_t command = 1 + i;
    for (int b = 0; b < 4; ++b) many[8 * i + b] = static_cast<std::uint8_t>(command >> (8 * b));
  }
  cases.push_back({"a million records", many, {1, 2}});
  for (const TCase& c : cases) {
    THotKeyManager m(manager);
    m.SetOverridesBlob(c.Blob.data(), c.Blob.size());
    for (TCommandId command : c.Overridden) EXPECT_TRUE(m.HasOverride(command)) << c.Name << " " << command;
    if (std::string(c.Name) != "a million records") {
      EXPECT_EQ(m.HasOverride(120), false) << c.Name;
      // What was kept writes back and reads back the same.
      const auto blob = m.OverridesBlob();
      THotKeyManager n(manager);
      n.SetOverridesBlob(blob.data(), blob.size());
      EXPECT_EQ(n.OverridesBlob(), blob) << c.Name;
    }
  }
  EXPECT_EQ(hotKeys.FindCommand(f11), -1);
}

TEST_F(HotKeyTest, TwoStrokeKeysClearAndAltGr) {
  TDoc doc(true);
  dispatcher.active = &doc;
  // Ctrl+K then Y, and Ctrl+K then Ctrl+Y (Ctrl held between the strokes).
  EXPECT_EQ(hotKeys.HandleKey(kCtrl, 'K'), 1);
  EXPECT_EQ(hotKeys.CurrentKey(), MakeHotKey(kCtrl, 'K'));
  EXPECT_EQ(hotKeys.HandleKey(0, 'Y'), 1);
  EXPECT_EQ(hotKeys.HandleKey(kCtrl, 17), 0);  // Ctrl itself is not a key
  EXPECT_EQ(hotKeys.HandleKey(kCtrl, 'K'), 1);
  EXPECT_EQ(hotKeys.HandleKey(kCtrl, 17), 0);
  EXPECT_EQ(hotKeys.HandleKey(kCtrl, 'Y'), 1);
  EXPECT_EQ(hotKeys.CurrentKey(), 0u);
  // A pair that runs nothing ends the pair.
  EXPECT_EQ(hotKeys.HandleKey(kCtrl, 'K'), 1);
  EXPECT_EQ(hotKeys.HandleKey(0, 'Q'), 0);
  EXPECT_EQ(hotKeys.CurrentKey(), 0u);
  // Keypad 5 without Num Lock arrives as Clear: with Alt alone 4220, with Ctrl Select all.
  EXPECT_EQ(hotKeys.HandleKey(kAlt, 12), 1);
  EXPECT_EQ(hotKeys.HandleKey(kCtrl, 12), 1);
  // AltGr keys never run hot keys.
  EXPECT_EQ(hotKeys.HandleKey(kCtrl | kAlt, 0xBD, true), 0);
  EXPECT_EQ(Ran(), (std::vector<TCommandId>{3280, 3280, 4220, 3740}));
  EXPECT_EQ(hotKeys.Flags & 2, 0);
  // A key with no binding and no document window is left to the window.
  EXPECT_EQ(hotKeys.HandleKey(kCtrl | kShift, 'J'), 0);
}

class TRecordingHost : public IHotKeyHost {
 public:
  TDoc* ActiveDocThatCanAct() override { return doc; }
  bool InsertCharacterByCode(std::string_view code) override {
    codes.emplace_back(code);
    return true;
  }
  TDoc* doc = nullptr;
  std::vector<std::string> codes;
};

TEST_F(HotKeyTest, AltCodesAreCollectedUntilAltIsReleased) {
  TDoc doc(true);
  dispatcher.active = &doc;
  TRecordingHost host;
  host.doc = &doc;
  platform::TScopedService<IHotKeyHost> hostScope(HotKeyHostSlot, host);
  auto type = [&](std::initializer_list<int> keys) {
    for (int k : keys) EXPECT_TRUE(hotKeys.SysKeyDown(kAlt, k, true)) << k;
    return hotKeys.SysKeyUp(18);
  };
  EXPECT_TRUE(type({98, 99, 99}));
  // Hexadecimal digits from the keypad, A to F from the letter keys.
  EXPECT_TRUE(type({'X', 98, 102, 99, 'A'}));
  EXPECT_EQ(host.codes, (std::vector<std::string>{"233", "X263A"}));
  // Too many digits insert nothing.
  EXPECT_TRUE(type({97, 97, 97, 97, 97, 97, 97, 97, 97, 97, 97, 97, 97, 97, 97}));
  EXPECT_EQ(host.codes.size(), 2u);
  // Another key ends the collection without inserting and goes to the hot keys (Alt+Left).
  EXPECT_TRUE(hotKeys.SysKeyDown(kAlt, 98, true));
  EXPECT_FALSE(hotKeys.SysKeyDown(kAlt, 'Q', true));
  EXPECT_FALSE(hotKeys.CollectingCode());
  EXPECT_FALSE(hotKeys.SysKeyUp(18));
  // Num Lock off: keypad keys act as navigation; their character is dropped.
  EXPECT_FALSE(hotKeys.SysKeyDown(kAlt, 40, false));
  EXPECT_TRUE(hotKeys.DropNextChar);
  EXPECT_EQ(host.codes.size(), 2u);
  // A character after a key that ran nothing runs the key it stands for.
  EXPECT_TRUE(hotKeys.SysChar(U'0'));
  EXPECT_EQ(Ran(), std::vector<TCommandId>{90100});
}

TEST_F(HotKeyTest, ParametrisedAndSymbolLinesFromTheSettings) {
  TRegistryEx storage;
  storage.BasePath = SettingsBasePath;
  storage.BasePath += "General\\";
  storage.WriteLongString("ComplexCmdHotKeys0", "Arial\t1284||no tab||Times\t99999999999||Courier New\t1540");
  storage.WriteLongString("ComplexCmdHotKeys1", "24\t1285||x\t1286");
  storage.WriteLongString("SymbolHotKeys", "Symbol\t169\t1287||Symbol\t20\t1288||\t200\t1289||Wingdings\t70000\t1290||a\tb\tc\td");
  storage.BasePath = SettingsBasePath;
  THotKeyManager m(manager);
  m.LoadSettings(storage);
  TVarCommandParam param;
  int list = -1;
  EXPECT_EQ(m.FindComplexCommand(1540, list, param), 3);
  EXPECT_EQ(list, 0);
  EXPECT_EQ(param.Text, "Courier New");
  EXPECT_EQ(m.FindComplexCommand(1285, list, param), 0);
  EXPECT_EQ(list, 1);
  EXPECT_EQ(param.Value, 24);
  EXPECT_EQ(m.FindComplexCommand(1286, list, param), -1);  // "x" is no size
  param.Text = "Arial";
  EXPECT_EQ(m.FindComplexKey(0, param), 1284u);
  std::int32_t code = 0;
  AnsiString font;
  EXPECT_EQ(m.FindSymbolByKey(1287, code, font), 0);
  EXPECT_EQ(code, 169);
  EXPECT_EQ(font, "Symbol");
  m.DropInvalidSymbolLines();
  EXPECT_EQ(m.SymbolHotKeys, std::vector<AnsiString>{"Symbol\t169\t1287"});
  // Missing overrides give the defaults; what is saved reads back the same.
  EXPECT_EQ(m.FindCommand(MakeHotKey(kCtrl, 'N')), 100);
  m.SetCommandKeys(100, {});
  m.SaveSettings(storage);
  THotKeyManager n(manager);
  n.LoadSettings(storage);
  EXPECT_EQ(n.OverridesBlob(), m.OverridesBlob());
  EXPECT_EQ(n.ComplexCmdHotKeys[0], m.ComplexCmdHotKeys[0]);
  EXPECT_EQ(n.SymbolHotKeys, m.SymbolHotKeys);
}

TEST_F(HotKeyTest, UnusedKeysLeaveOutBoundKeysAndAltAlone) {
  hotKeys.ComplexCmdHotKeys[0].push_back("Arial\t" + std::to_string(MakeHotKey(kCtrl | kShift, 'A')));
  const THotKeyList keys = hotKeys.ListUnusedKeys(true);
  auto has = [&](THotKeyCode k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
  EXPECT_FALSE(has(MakeHotKey(kCtrl, 'N')));         // bound
  EXPECT_FALSE(has(MakeHotKey(kCtrl | kShift, 'A')));  // a font key
  EXPECT_FALSE(has(MakeHotKey(0, 'A')));             // letters need a modifier
  EXPECT_FALSE(has(MakeHotKey(kAlt, 'A')));          // Alt alone is never offered
  EXPECT_FALSE(has(MakeHotKey(kShift, '1')));        // digits only with Ctrl
  EXPECT_TRUE(has(MakeHotKey(0, 122)));               // F11
  EXPECT_TRUE(has(MakeHotKey(kCtrl, '3')));
  EXPECT_TRUE(has(MakeHotKey(kCtrl | kShift | kAlt, 'Q')));
  EXPECT_TRUE(has(MakeHotKey(kCtrl, 'K', 'A')));
  EXPECT_FALSE(has(MakeHotKey(kCtrl, 'K', 'Y')));
  EXPECT_FALSE(hotKeys.ListUnusedKeys(false).empty());
}

// A palette whose items carry the keys given (item n has keys[n - 1]) and records what it applies.
class TRecordingPalette : public IFormatPaletteServices {
 public:
  std::int32_t FormatPaletteItemOfKey(THotKeyCode key) override {
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return static_cast<std::int32_t>(i + 1);
    return 0;
  }
  void ApplyFormatPaletteItem(std::int32_t index) override { applied.push_back(index); }
  std::vector<THotKeyCode> keys;
  std::vector<std::int32_t> applied;
};

TEST_F(HotKeyTest, FormatPaletteItemsComeAfterCommandsAndNeedADocument) {
  const THotKeyCode ctrlShiftAltQ = MakeHotKey(kCtrl | kShift | kAlt, 'Q'), ctrlN = MakeHotKey(kCtrl, 'N');
  // Without a palette no key applies an item and every key is free of one.
  TDoc doc(true);
  TRecordingHost host;
  platform::TScopedService<IHotKeyHost> hostScope(HotKeyHostSlot, host);
  host.doc = &doc;
  EXPECT_FALSE(hotKeys.RunHotKey(ctrlShiftAltQ));
  auto unused = [&](THotKeyCode key) {
    const THotKeyList keys = hotKeys.ListUnusedKeys(false);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  EXPECT_TRUE(unused(ctrlShiftAltQ));
  TRecordingPalette palette;
  palette.keys = {MakeHotKey(kCtrl | kShift | kAlt, 'W'), ctrlShiftAltQ, ctrlN};
  platform::TScopedService<IFormatPaletteServices> paletteScope(FormatPaletteServicesSlot, palette);
  EXPECT_FALSE(unused(ctrlShiftAltQ));
  hotKeys.Flags = 0;
  EXPECT_TRUE(hotKeys.RunHotKey(ctrlShiftAltQ));
  EXPECT_EQ(hotKeys.Flags, 1);
  // A command holding the same key wins; without a document window that can act, nothing.
  EXPECT_TRUE(hotKeys.RunHotKey(ctrlN));
  host.doc = nullptr;
  EXPECT_FALSE(hotKeys.RunHotKey(ctrlShiftAltQ));
  EXPECT_EQ(palette.applied, std::vector<std::int32_t>{2});
  EXPECT_EQ(Ran(), std::vector<TCommandId>{100});
}

// The dialog as a test drives it: it changes the keys, then answers OK or Cancel.
class TScriptedHotKeysDialog : public IHotKeysDialogServices {
 public:
  bool ShowHotKeysDialog(THotKeyManager& keys) override {
    ++shown;
    keys.SetCommandKeys(100, {});
    keys.AddComplexKey(1, TVarCommandParam{"", 24}, MakeHotKey(kCtrl | kAlt, 'J'));
    keys.SymbolHotKeys.push_back("Symbol\t169\t" + std::to_string(MakeHotKey(kCtrl | kAlt, 'K')));
    return ok;
  }
  bool ok = false;
  int shown = 0;
};

class TChangeCountingHost : public IHotKeyHost {
 public:
  void HotKeysChanged() override { ++changes; }
  int changes = 0;
};

TEST_F(HotKeyTest, TheHotKeysDialogKeepsItsChangesOnlyWithOk) {
  const THotKeyCode ctrlN = MakeHotKey(kCtrl, 'N');
  hotKeys.ComplexCmdHotKeys[0].push_back("Arial\t1284");
  // Without the dialog the command is disabled, and running the body anyway is an error.
  EXPECT_FALSE(manager.IsEnabled(cmHotKeys));
  EXPECT_THROW(hotKeys.ShowHotKeysDialog(), EServiceNotSetUp);
  TScriptedHotKeysDialog dialog;
  platform::TScopedService<IHotKeysDialogServices> dialogScope(HotKeysDialogServicesSlot, dialog);
  TChangeCountingHost host;
  platform::TScopedService<IHotKeyHost> hostScope(HotKeyHostSlot, host);
  EXPECT_TRUE(manager.IsEnabled(cmHotKeys));
  // Cancel: the command and parametrised keys come back; the symbol line the dialog added stays.
  hotKeys.ShowHotKeysDialog();
  EXPECT_EQ(hotKeys.FindCommand(ctrlN), 100);
  EXPECT_FALSE(hotKeys.HasOverride(100));
  EXPECT_EQ(hotKeys.ComplexCmdHotKeys[0], std::vector<AnsiString>{"Arial\t1284"});
  EXPECT_TRUE(hotKeys.ComplexCmdHotKeys[1].empty());
  EXPECT_EQ(hotKeys.SymbolHotKeys.size(), 1u);
  EXPECT_EQ(host.changes, 0);
  // OK: the changes stay and the captions and hints are told.
  dialog.ok = true;
  hotKeys.ShowHotKeysDialog();
  EXPECT_EQ(hotKeys.FindCommand(ctrlN), -1);
  EXPECT_EQ(hotKeys.ComplexCmdHotKeys[1].size(), 1u);
  EXPECT_EQ(host.changes, 1);
  EXPECT_EQ(dialog.shown, 2);
}

TEST_F(HotKeyTest, SavingTheOptionsWritesTheKeysOverWhatWasRead) {
  const testsupport::TempDir home;
  const std::string file = home.File("keys.ini");
  // What an earlier run saved: Ctrl+N taken from New, a font key.
  {
    THotKeyManager earlier(manager);
    earlier.SetCommandKeys(100, {});
    earlier.ComplexCmdHotKeys[0] = {"Arial\t1284"};
    TIniFile ini(file, true);
    ini.BasePath = SettingsBasePath;
    earlier.SaveSettings(ini);
    ASSERT_TRUE(ini.Save());
  }
  {
    TIniFile ini(file, false);
    ini.BasePath = SettingsBasePath;
    hotKeys.LoadSettings(ini);
  }
  ASSERT_TRUE(hotKeys.GetCommandKeys(100).empty());
  // The holder read the file too (it carries keys it does not own); this run's keys win.
  OptionsHolder().SetStorage(std::make_unique<TIniFile>(file, false));
  OptionsHolder().LoadOptions();
  hotKeys.DeleteOverride(100);
  for (TCommandId c = 20000; c < 20060; ++c) hotKeys.SetCommandKeys(c, {MakeHotKey(kCtrl | kAlt, 'A' + c % 26, 'B')});
  hotKeys.ComplexCmdHotKeys[2] = {"255\t1285", "16711680\t1286"};
  hotKeys.SymbolHotKeys = {"Symbol\t169\t1287"};
  hotKeys.FavoriteSymbols = {"Symbol\t169", "Wingdings\t74"};
  {
    platform::TScopedService<IHotKeySettings> settings(HotKeySettingsSlot, hotKeys);
    ASSERT_TRUE(OptionsHolder().SaveOptionsToIniFile(file));
  }
  // The blob as hexadecimal text in chunks of 512 characters, written once; the lists with "||".
  const std::string text = testsupport::ReadFile(file);
  const std::string header = "[\\Software\\Quorvell Word Processor\\General\\HotKeyOverridesEx]\r\n";
  const std::size_t at = text.find(header);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(text.find(header, at + 1), std::string::npos);
  const std::string section = text.substr(at + header.size(), text.find('[', at + 1) - at - header.size());
  EXPECT_NE(section.find("Count=3\r\n"), std::string::npos) << section;
  const std::size_t chunk = section.find("0=");
  ASSERT_NE(chunk, std::string::npos);
  EXPECT_EQ(section.find("\r\n", chunk) - chunk - 2, 512u);
  EXPECT_NE(text.find("255\t1285||16711680\t1286"), std::string::npos);
  TIniFile ini(file, false);
  ini.BasePath = SettingsBasePath;
  THotKeyManager next(manager);
  next.LoadSettings(ini);
  EXPECT_EQ(next.OverridesBlob(), hotKeys.OverridesBlob());
  EXPECT_FALSE(next.HasOverride(100));
  for (int i = 0; i < ComplexKeyListCount; ++i) EXPECT_EQ(next.ComplexCmdHotKeys[i], hotKeys.ComplexCmdHotKeys[i]) << i;
  EXPECT_EQ(next.SymbolHotKeys, hotKeys.SymbolHotKeys);
  EXPECT_EQ(next.FavoriteSymbols, hotKeys.FavoriteSymbols);
}

// A host with a document window that can act and the main window's colour controls.
class TColorHost : public IHotKeyHost {
 public:
  TDoc* ActiveDocThatCanAct() override { return doc; }
  std::uint8_t PointerTool() override { return tool; }
  void SetCurrentColor(bool highlight, std::int32_t color) override { colors.emplace_back(highlight, color); }
  TDoc* doc = nullptr;
  std::uint8_t tool = 0;
  std::vector<std::pair<bool, std::int32_t>> colors;
};

TEST_F(HotKeyTest, StyleSymbolAndParametrisedKeysRunInThatOrder) {
  TDoc doc(true);
  dispatcher.active = &doc;
  TColorHost host;
  host.doc = &doc;
  platform::TScopedService<IHotKeyHost> hostScope(HotKeyHostSlot, host);
  std::vector<std::string> ops;
  RegisterOperationBody(ocApplyStyle, [&](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    const auto& a = static_cast<const TApplyStyleParams&>(*p);
    ops.push_back("style " + std::to_string(a.Style) + " " + std::to_string(a.ResetDirect));
  });
  RegisterOperationBody(ocInsertSymbol, [&](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    const auto& a = static_cast<const TInsertSymbolParams&>(*p);
    ops.push_back("symbol " + a.Characters + " " + std::to_string(a.Flags));
  });
  RegisterOperationBody(ocFormatFont, [&](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    ops.push_back("size " + std::to_string(static_cast<const TFormatFontParams&>(*p).Format.FontSize));
  });
  auto key = [](int c) { return MakeHotKey(kCtrl | kAlt, c); };
  auto line = [](const std::string& text, THotKeyCode k) { return text + "\t" + std::to_string(k); };
  doc.Styles->Add(std::make_unique<TStyle>(doc.Styles.get()));
  doc.Styles->Add(std::make_unique<TStyle>(doc.Styles.get()));
  (*doc.Styles)[1].HotKey = static_cast<std::int32_t>(key('1'));
  // Lines that are not a font, a code of 32 to 65535 and a key are dropped when met.
  hotKeys.SymbolHotKeys = {line("Symbol\t169", key('1')), line("Symbol\t169", key('2')), "Symbol\t20\t5",
                           line("\t65", key('6')), "no tabs"};
  hotKeys.ComplexCmdHotKeys[1] = {line("24", key('2')), line("24", key('3'))};
  hotKeys.ComplexCmdHotKeys[2] = {line("255", key('4'))};
  hotKeys.ComplexCmdHotKeys[3] = {line(std::to_string(AutoColorValue), key('5'))};
  testsupport::SetMainParagraphs(doc, {"Some text"});
  doc.SetSelection(0, 0, 0, 4, 2);
  ASSERT_TRUE(doc.HasSelection());
  doc.SelCharFormat.FontSize = 20;
  for (int c : {'1', '2', '3', '4', '5'}) EXPECT_TRUE(hotKeys.RunHotKey(key(c))) << static_cast<char>(c);
  // With its tool on and a selection, a colour key applies the colour.
  host.tool = 5;
  EXPECT_TRUE(hotKeys.RunHotKey(key('4')));
  // A key that runs nothing still counts as the user's action.
  const int actions = main.userActions;
  EXPECT_FALSE(hotKeys.RunHotKey(key('6')));
  EXPECT_EQ(main.userActions, actions + 1);
  for (TOperationCode code : {ocApplyStyle, ocInsertSymbol, ocFormatFont}) RegisterOperationBody(code, nullptr);
  EXPECT_EQ(ops, (std::vector<std::string>{"style 1 1", "symbol 169 2", "size 24"}));
  EXPECT_EQ(hotKeys.SymbolHotKeys.size(), 2u);
  EXPECT_EQ(host.colors, (std::vector<std::pair<bool, std::int32_t>>{{false, 255}, {true, AutoColorValue}, {false, 255}}));
  EXPECT_EQ(Ran(), (std::vector<TCommandId>{705, 704, 12520}));
}

TEST_F(HotKeyTest, TheEscHotKeyStopsALongOperationOnce) {
  // During a long operation: the cancel request, and the key is taken.
  hotKeys.RegisterEscapeHotKey();
  hotKeys.RegisterEscapeHotKey();
  manager.Flags |= cfLongOperation;
  EXPECT_EQ(hotKeys.HandleKey(kShift, 27), 0);  // Shift+Esc is another key
  EXPECT_EQ(manager.Flags & cfCancelRequested, 0u);
  EXPECT_EQ(hotKeys.HandleKey(0, 27), 1);
  EXPECT_NE(manager.Flags & cfCancelRequested, 0u);
  EXPECT_FALSE(hotKeys.EscapeRegistered);
  manager.Flags &= ~(cfLongOperation | cfCancelRequested);
  EXPECT_EQ(hotKeys.HandleKey(0, 27), 0);
  // During a mouse capture it goes on as a plain Esc, which a user's binding may take.
  hotKeys.SetCommandKeys(100, {MakeHotKey(0, 27)});
  hotKeys.RegisterEscapeHotKey();
  EXPECT_EQ(hotKeys.HandleKey(0, 27), 1);
  EXPECT_FALSE(hotKeys.EscapeRegistered);
  EXPECT_EQ(manager.Flags & cfCancelRequested, 0u);
  EXPECT_EQ(Ran(), std::vector<TCommandId>{100});
}

TEST_F(HotKeyTest, EscInFullScreenLeavesItFromAnyWindow) {
  EXPECT_EQ(hotKeys.CnKeyDown(0, 27), 0);
  main.fullScreen = true;
  EXPECT_EQ(hotKeys.CnKeyDown(0, 27), 1);
  EXPECT_EQ(hotKeys.CnKeyDown(kCtrl, 'N'), 1);
  EXPECT_EQ(Ran(), (std::vector<TCommandId>{7000, 100}));
}

}  // namespace
