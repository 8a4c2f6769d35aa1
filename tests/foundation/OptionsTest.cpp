/*
 * Checks how option values are defaulted, stored, read back and repaired. Most tests follow one
 * path: an environment with fixed screen, folders and date feeds SetDefaultOptions,
 * WritePlainOptions sends the record to a store, and ReadPlainOptions fills a second record that
 * already holds defaults. The store is a map in memory, an ini file or the registry, so the same
 * rules are seen through different back ends. Further tests call the text codecs, the date
 * arithmetic and the packed positions directly. The last one builds the environment from the
 * program's own services, with the desktop and the home folders replaced.
 */
#include "foundation/Options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Settings.h"
#include "platform/Desktop.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

namespace {

// An in-memory store: values by "section/name", texts as the ini file keeps them.
class MemoryStore : public TSettingsStorage {
 public:
  std::map<AnsiString, AnsiString> Values;
  AnsiString Current;

  // A section exists here as soon as one value lies under it; there are no empty sections. The
  // slash added to the prefix keeps a section from matching another whose name merely starts the
  // same way.
  bool KeyExists(const AnsiString& name) override {
    const AnsiString prefix = BasePath + name + "/";
    for (const auto& [k, v] : Values)
      if (k.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // Replaces the current section instead of descending from it, because BasePath is put in front
  // each time. The read and write methods below work on Current, so this must be called before
  // them.
  void OpenKey(const AnsiString& name) override { Current = BasePath + name; }
  // A stored text other than "1" reads as false; the default is used just for a missing value.
  bool ReadBool(const AnsiString& name, bool def) override {
    auto it = Values.find(Current + "/" + name);
    return it == Values.end() ? def : it->second == "1";
  }
  // A missing value returns the default without clamping, so a default outside the range survives.
  std::int32_t ReadInteger(const AnsiString& name, std::int32_t mn, std::int32_t mx,
                           std::int32_t def) override {
    auto it = Values.find(Current + "/" + name);
    if (it == Values.end()) return def;
    // Parsed as 64 bits so that a number beyond 32 bits is clamped below rather than wrapped. Text
    // that is not a number makes stoll throw, which fails the test.
    const long long v = std::stoll(it->second);
    return static_cast<std::int32_t>(v < mn ? mn : v > mx ? mx : v);
  }
  void ReadString(const AnsiString& name, const AnsiString& def, AnsiString& value) override {
    auto it = Values.find(Current + "/" + name);
    value = it == Values.end() ? def : it->second;
  }
  void WriteBool(const AnsiString& name, bool v) override { Values[Current + "/" + name] = v ? "1" : "0"; }
  void WriteInteger(const AnsiString& name, std::int32_t v) override {
    Values[Current + "/" + name] = std::to_string(v);
  }
  void WriteString(const AnsiString& name, const AnsiString& v) override {
    Values[Current + "/" + name] = v;
  }
  // Bypasses both BasePath and Current, so the caller passes the section with the base path
  // already in front.
  void Set(const AnsiString& section, const AnsiString& name, const AnsiString& v) {
    Values[section + "/" + name] = v;
  }
};

TOptionsEnvironment Env(int w = 1280, int h = 1024) {
  TOptionsEnvironment e;
  e.ScreenWidth = w;
  e.ScreenHeight = h;
  // The work area is 40 pixels shorter than the screen (0 to 984 for a height of 1024), so a limit
  // taken from the wrong one of the two shows up in a test.
  e.WorkArea = {0, 0, w, h - 40};
  e.MetricSystem = false;
  e.UserName = "Ada";
  e.DocumentsDataFolder = "/home/ada/Quorvell/";
  e.CurrentFolder = "/home/ada";
  e.RichTextClipboardFormat = 49400;
  // The date is fixed, so expectations about it do not depend on the day the tests run.
  e.Today = DateSortKey(2024, 5, 17);
  return e;
}

TEST(OptionsDefaults, FreshStoreGivesTheDefaults) {
  const TOptionsEnvironment env = Env();
  TOptions o;
  SetDefaultOptions(o, env);
  // The base class itself serves as a store that holds nothing, so every default asserted below
  // must also survive a read.
  TSettingsStorage nullStore;
  ReadPlainOptions(nullStore, o, env);
  EXPECT_EQ(o.Internal.LastChkForUpd, DateSortKey(2024, 5, 17));
  EXPECT_EQ(o.Internal.PasteSpec_Fmt, 49400);
  // 1280 * 32768 equals 640 * 65536: the high word holds half the screen width, 640, and the low
  // word two thirds of the height, 682.
  EXPECT_EQ(o.Internal.OpenDlgSize, 1280 * 32768 + 1024 * 2 / 3);
  EXPECT_EQ(o.Internal.OptMsgs.Size(), 49);
  EXPECT_EQ(o.Internal.FloatTlbrPos, OptNotSet);
  EXPECT_EQ(o.Internal.NoteKind, 1);
  EXPECT_EQ(o.Internal.TOC.Title, "Table Of Contents");
  EXPECT_EQ(o.Internal.TOC.TabLeader, 1);
  EXPECT_EQ(o.Internal.Envelopes.Width, 9360);
  EXPECT_EQ(o.Internal.FavoritesFolder, "/home/ada/Quorvell/Favorites");
  EXPECT_EQ(o.Windows.MainWnd_x, 1280 / 6);
  EXPECT_EQ(o.Windows.MainWnd_cy, 1024 * 4 / 6);
  EXPECT_EQ(o.Windows.InitDir, "/home/ada");
  EXPECT_EQ(o.General.Measurements, 1);
  EXPECT_EQ(o.General.UsrName, "Ada");
  EXPECT_EQ(o.SaveAsWeb.Author, "Ada");
  EXPECT_EQ(o.General.FontSizes, DefaultFontSizes());
  // A quarter of this screen would be 320, yet 170 is expected; the 600 pixel screen below gets
  // its quarter, 150.
  EXPECT_EQ(o.View.DocBarWidth, 170);
  EXPECT_EQ(o.View.SBarPanels, 0x1A7F);
  EXPECT_EQ(o.LoadSave.DocFolder, "/home/ada/Quorvell/Documents/");
  EXPECT_EQ(o.Settings.BackupFolder, "/home/ada/Quorvell/Backup");
  EXPECT_EQ(o.Print.BookletSize, BookletSizeNotChosen);
  EXPECT_EQ(o.Flags2, 0x1F0 | scStrictCase);
  EXPECT_TRUE(o.Edit.PowerType);
  EXPECT_EQ(o.ColPal.size(), 41u);
  EXPECT_EQ(o.ColPal[0], 0xFF000000u);
  EXPECT_EQ(o.Autocorrect.FileExts.size(), 62u);
  EXPECT_EQ(o.Settings.FontHistory, "Arial||Times New Roman||Verdana");

  // A narrow screen changes some defaults: the panel mask loses the bits 0x1800 (0x1A7F becomes
  // 0x27F), and the window width follows the screen, 600 * 4 / 6 = 400.
  TOptions small;
  SetDefaultOptions(small, Env(600, 480));
  EXPECT_EQ(small.View.DocBarWidth, 600 / 4);
  EXPECT_EQ(small.View.SBarPanels, 0x27F);
  EXPECT_EQ(small.Windows.MainWnd_cx, 600 * 4 / 6);
}

// Before the options are loaded no optional message has an answer: a box shown that early is
// shown, not answered from whatever the heap held.
TEST(OptionsDefaults, NewRecordRemembersNoMessageAnswer) {
  {
    TMemory dirty;  // leaves a block of that size with other bytes for the record to reuse
    dirty.SetSize(OptionalMessageCount);
    // The fill is not zero, so a byte the record fails to clear is seen. The block must be
    // released at the closing brace before the record is made, or the allocator could not hand it
    // out again.
    std::memset(dirty.Data(), 0xAA, static_cast<std::size_t>(OptionalMessageCount));
  }
  TOptions o;
  // Stops the test on a wrong size, since the loop would otherwise index past the end.
  ASSERT_EQ(o.Internal.OptMsgs.Size(), OptionalMessageCount);
  for (std::int32_t i = 0; i < OptionalMessageCount; ++i) EXPECT_EQ(o.Internal.OptMsgs[i], 0) << i;
}

TEST(OptionsDescriptors, EveryOptionHasAKeyAndAConsistentRange) {
  const TOptionsEnvironment env = Env();
  std::map<std::pair<AnsiString, AnsiString>, int> seen;
  for (const auto& d : OptionDescriptors()) {
    ASSERT_NE(d.Key, nullptr);
    EXPECT_GT(std::strlen(d.Key), 0u);
    // Limits are computed per environment because both the range and the stored name can depend on
    // the screen, as OpenDlgSize shows at the end of this test.
    const TOptionLimits l = OptionLimits(d, env);
    if (d.Kind != TOptionKind::String && d.Kind != TOptionKind::Custom &&
        d.Kind != TOptionKind::Bool) {
      EXPECT_LE(l.Min, l.Max) << d.Section << "/" << d.Key;
    }
    // Counts by the name from the limits, not by d.Key, since that is the name a value is stored
    // under. Two options with one section and name would overwrite each other in a store.
    const int count = ++seen[std::make_pair(AnsiString(d.Section), l.Key)];
    EXPECT_EQ(count, 1) << "twice: " << d.Section << "/" << d.Key;
  }
  EXPECT_NE(FindOptionDescriptor("Internal", "OptMsgs"), nullptr);
  const TOptionDescriptor* size = FindOptionDescriptor("Internal", "OpenDlgSize");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(OptionLimits(*size, env).Key, "OpenDlgSize_1280x1024");
  // The maximum packs the whole screen, width in the high word and height in the low one: 1280 *
  // 65536 + 1024 = 83887104.
  EXPECT_EQ(OptionLimits(*size, env).Max, 1280 * 65536 + 1024);
}

TEST(OptionsStorage, RoundTripThroughAStore) {
  const TOptionsEnvironment env = Env();
  TOptions o;
  SetDefaultOptions(o, env);
  o.Internal.RunCount = 7;
  o.Internal.NoteKind = 2;
  // The top bit is set, so a byte treated as signed on the way would not come back as 0x86.
  o.Internal.OptMsgs[5] = 0x86;
  o.Internal.Envelopes.AddrFont = "Arial,10";
  o.Internal.MainMenu = {1, 2, 0xFE};
  o.General.FontSizes = {20, 24};
  o.Edit.DragDrop = false;
  o.Print.BookletSize = 16;
  o.Windows.MainWnd_State = 0;
  o.ColPal = {0xFF000000u, 0x123456};
  o.Internal.TOC.TabLeader = -1;
  MemoryStore store;
  // Must be set before writing: the options code names sections relative to it. It ends in its own
  // separator, as the full names looked up below show.
  store.BasePath = SettingsBasePath;
  WritePlainOptions(store, o, env);
  EXPECT_EQ(store.Values.at(AnsiString(SettingsBasePath) + "Edit/Drag&Drop"), "0");
  // The kind is stored as a flag: 2 is written as "1" and 1 as "0".
  EXPECT_EQ(store.Values.at(AnsiString(SettingsBasePath) + "Internal/NoteKind"), "1");
  // Each size takes eight hex digits with the lowest byte first: 20 is 0x14, hence 14000000, and
  // 24 is 0x18, hence 18000000.
  EXPECT_EQ(store.Values.at(AnsiString(SettingsBasePath) + "General/FontSizes"), "1400000018000000");
  // Writing must leave the base path as it found it, since the same store is read next.
  EXPECT_EQ(store.BasePath, SettingsBasePath);

  // A second record starting from defaults, so the changed values can reach it only through the
  // store.
  TOptions back;
  SetDefaultOptions(back, env);
  ReadPlainOptions(store, back, env);
  EXPECT_EQ(back.Internal.RunCount, 7);
  EXPECT_EQ(back.Internal.NoteKind, 2);
  EXPECT_EQ(back.Internal.OptMsgs[5], 0x86);
  EXPECT_EQ(back.Internal.Envelopes.AddrFont, "Arial,10");
  EXPECT_EQ(back.Internal.MainMenu, (std::vector<std::uint8_t>{1, 2, 0xFE}));
  EXPECT_EQ(back.General.FontSizes, (std::vector<std::int32_t>{20, 24}));
  EXPECT_FALSE(back.Edit.DragDrop);
  EXPECT_EQ(back.Print.BookletSize, 16);
  EXPECT_EQ(back.Windows.MainWnd_State, 0);
  EXPECT_EQ(back.ColPal, (std::vector<TColorRef>{0xFF000000u, 0x123456}));
  EXPECT_EQ(back.Internal.TOC.TabLeader, -1);
}

TEST(OptionsStorage, RoundTripThroughAnIniFile) {
  const TOptionsEnvironment env = Env();
  testsupport::TempDir dir;
  TOptions o;
  SetDefaultOptions(o, env);
  o.Internal.Envelopes.AddrFont = AnsiString(1500, 'f');  // a long string in chunks
  // Index 48 is the last of the 49 answers, so a list cut short in the file would lose it.
  o.Internal.OptMsgs[48] = 0x82;
  o.View.SBarPanels = 0x1234;
  {
    TIniFile ini(dir.File("q.ini"), true);
    ini.BasePath = SettingsBasePath;
    WritePlainOptions(ini, o, env);
    ASSERT_TRUE(ini.Save());
  }
  // The file is opened anew after the writer has been saved and destroyed, so what is read comes
  // from disk.
  TIniFile ini(dir.File("q.ini"), false);
  ini.BasePath = SettingsBasePath;
  TOptions back;
  SetDefaultOptions(back, env);
  ReadPlainOptions(ini, back, env);
  EXPECT_EQ(back.Internal.Envelopes.AddrFont, o.Internal.Envelopes.AddrFont);
  EXPECT_EQ(back.Internal.OptMsgs[48], 0x82);
  EXPECT_EQ(back.View.SBarPanels, 0x1234);
  EXPECT_EQ(back.Settings.FontHistory, "Arial||Times New Roman||Verdana");
}

// Positions that were never set are saved as "not set" (outside their range) and must read
// back as not set from either store, not clamped to the screen's corner.
TEST(OptionsStorage, NotSetPositionsStayNotSetThroughBothStores) {
  const TOptionsEnvironment env = Env();
  testsupport::TempDir dir;
  // Keeps the test away from the real registry; it has to precede the first TRegistryEx.
  platform::UseInMemoryRegistry();
  TOptions o;
  SetDefaultOptions(o, env);
  ASSERT_EQ(o.Internal.FloatTlbrPos, OptNotSet);
  ASSERT_EQ(o.OverusedWords.x, OptNotSet);
  for (const bool registry : {true, false}) {
    std::unique_ptr<TSettingsStorage> out;
    if (registry)
      out = std::make_unique<TRegistryEx>();
    else
      out = std::make_unique<TIniFile>(dir.File("n.ini"), true);
    out->BasePath = SettingsBasePath;
    WritePlainOptions(*out, o, env);
    // The writer goes away before the reader is made, so the reader cannot share its state.
    out.reset();
    std::unique_ptr<TSettingsStorage> in;
    if (registry)
      in = std::make_unique<TRegistryEx>();
    else
      in = std::make_unique<TIniFile>(dir.File("n.ini"), false);
    in->BasePath = SettingsBasePath;
    TOptions back;
    SetDefaultOptions(back, env);
    ReadPlainOptions(*in, back, env);
    EXPECT_EQ(back.Internal.FloatTlbrPos, OptNotSet) << (registry ? "registry" : "ini");
    EXPECT_EQ(back.OverusedWords.x, OptNotSet) << (registry ? "registry" : "ini");
    EXPECT_EQ(back.OverusedWords.y, OptNotSet) << (registry ? "registry" : "ini");
  }
}

TEST(OptionsStorage, StoredValuesAreClampedAndRulesApplied) {
  const TOptionsEnvironment env = Env();
  const AnsiString base = SettingsBasePath;
  MemoryStore store;
  store.BasePath = base;
  store.Set(base + "Internal", "SavePict_Digits", "50");
  // Packed as y = 5000 and x = 0, far below the work area.
  store.Set(base + "Internal", "FloatTlbrPos1", std::to_string(5000 * 65536));
  // The window's values lie in a nested section, whose name joins the two parts with a backslash.
  store.Set(base + "Internal\\MainWnd", "cx", "100");
  store.Set(base + "Print", "BookletSize", "30");
  store.Set(base + "Spellcheck", "Flags2", "0");
  store.Set(base + "View", "FS_GUI", "511");
  store.Set(base + "View", "SBarPanels", "-1");
  store.Set(base + "Internal", "OptMsgs", "80");
  TOptions o;
  SetDefaultOptions(o, env);
  ReadPlainOptions(store, o, env);
  EXPECT_EQ(o.Internal.SavePict_Digits, 10);
  std::int32_t mn, mx;
  FloatTlbrPosRange(env.WorkArea, mn, mx);
  // With a work area of 1280 x 984 the largest position is 974 * 65536 + 1270. The stored x of 0
  // therefore turns into 1270: the halves are not clamped one by one.
  EXPECT_EQ(o.Internal.FloatTlbrPos, mx);  // clamped as one packed number
  EXPECT_EQ(o.Windows.MainWnd_cx, 370);
  EXPECT_EQ(o.Print.BookletSize, 28);
  // Even a stored 0 comes back with scStrictCase set, so that bit does not depend on the stored
  // value.
  EXPECT_EQ(o.Flags2, scStrictCase);
  // No stored value names PowerType, and its default is true; it is switched off as a consequence
  // of other values, and PowerType_AutoDisabled records that.
  EXPECT_FALSE(o.Edit.PowerType);
  EXPECT_TRUE(o.Edit.PowerType_AutoDisabled);
  EXPECT_EQ(o.View.FS_GUI, 0xFF);
  // -1 keeps its low 16 bits. Clamping to 0..0xFFFF would have given 0 and hidden all panels.
  EXPECT_EQ(o.View.SBarPanels, 0xFFFF);
  EXPECT_EQ(o.Internal.OptMsgs.Size(), 49);
  EXPECT_EQ(o.Internal.OptMsgs[0], 0x80);
}

TEST(OptionsCodecs, OptMsgsIsPaddedNeverTruncated) {
  TMemory m;
  OptMsgsFromHex("", m);
  EXPECT_EQ(m.Size(), 49);
  // 120 zeros are 60 bytes and the damaged pair is one more, so the list grows to 61 instead of
  // stopping at 49.
  OptMsgsFromHex(AnsiString(120, '0') + "8z", m);  // a damaged pair reads as 0
  EXPECT_EQ(m.Size(), 61);
  EXPECT_EQ(m[60], 0);
  m[3] = 0x82;
  const AnsiString hex = OptMsgsToHex(m);
  EXPECT_EQ(hex.size(), 122u);
  // Byte 3 starts at digit 6, two digits to a byte.
  EXPECT_EQ(hex.substr(6, 2), "82");
}

TEST(OptionsCodecs, FontSizes) {
  // The default list is written as empty text.
  EXPECT_EQ(FontSizesToText(DefaultFontSizes()), "");
  // The two literals join into one text holding 24 twice; the duplicate is dropped.
  EXPECT_EQ(FontSizesFromText("18000000" "18000000"), (std::vector<std::int32_t>{24}));
  // 1 and 3000 are dropped; the rest sorted.
  EXPECT_EQ(FontSizesFromText("01000000" "b80b0000" "28000000" "14000000"),
            (std::vector<std::int32_t>{20, 40}));
  // When no usable size is left, the defaults are taken instead of an empty list.
  EXPECT_EQ(FontSizesFromText("01000000"), DefaultFontSizes());
  EXPECT_EQ(FontSizesFromText("zz"), DefaultFontSizes());
}

TEST(OptionsCodecs, BookletSizeAndColours) {
  // Sizes go down to a multiple of four, 30 to 28, and stop at 64; the "not chosen" value passes
  // unchanged.
  EXPECT_EQ(NormalizeBookletSize(30), 28);
  EXPECT_EQ(NormalizeBookletSize(100), 64);
  EXPECT_EQ(NormalizeBookletSize(BookletSizeNotChosen), BookletSizeNotChosen);
  EXPECT_EQ(ColorPaletteFromText("?", true), (std::vector<TColorRef>{0xFF000000u}));
  EXPECT_EQ(ColorPaletteFromText("000000000000", true).size(), 41u);
  EXPECT_EQ(ColorPaletteFromText("", false).size(), 41u);
  EXPECT_EQ(ColorPaletteToText({0xFF000000u}), "?");
  EXPECT_EQ(DefaultColorPalette()[1], 0x003399u);
  // Text too short for a colour leaves all 16 places at 0xFFFFFFFF.
  EXPECT_EQ(CustomColorsFromText("00"), std::vector<TColorRef>(16, 0xFFFFFFFFu));
  std::vector<TColorRef> custom(16, 0x00112233);
  EXPECT_EQ(CustomColorsFromText(CustomColorsToText(custom)), custom);
}

TEST(OptionsCodecs, DocsToReloadKeepsSemicolonsInNames) {
  // The names put a semicolon in the middle, at the start and at the end. 3B is the ASCII code of
  // a semicolon, so "what?3B.rtf" checks that a name that already looks escaped is not turned into
  // another one.
  const std::vector<AnsiString> names = {"%Letters/a;b.rtf", "/tmp/x.rtf", ";start", "end;",
                                         "what?3B.rtf", "%%Docs/plain.rtf"};
  const AnsiString value = JoinDocsToReload(names);
  // The leading semicolon marks a list; a value without it, as with project.qvp below, is one
  // single name.
  EXPECT_EQ(value.substr(0, 1), ";");
  EXPECT_EQ(SplitDocsToReload(value), names);
  // Values written before the escaping read unchanged.
  EXPECT_EQ(SplitDocsToReload(";%a.rtf;;C:\\b.rtf"),
            (std::vector<AnsiString>{"%a.rtf", "C:\\b.rtf"}));
  EXPECT_EQ(SplitDocsToReload("project.qvp"), (std::vector<AnsiString>{"project.qvp"}));
  EXPECT_EQ(SplitDocsToReload(EscapeReloadName("my;project.qvp")),
            (std::vector<AnsiString>{"my;project.qvp"}));
  EXPECT_TRUE(SplitDocsToReload("").empty());
}

TEST(OptionsDays, DaysPassCountOnTheCalendarAcrossNewYear) {
  // The stored key of 30 December is larger than that of 2 January after it.
  const std::int32_t dec30 = DateSortKey(2023, 12, 30);
  EXPECT_GT(dec30, DateSortKey(2024, 1, 2));
  EXPECT_EQ(DaysSinceDateSortKey(dec30, {2024, 1, 2}), 3);
  EXPECT_EQ(DaysSinceDateSortKey(DateSortKey(2024, 5, 17), {2024, 5, 17}), 0);
  EXPECT_EQ(DaysSinceDateSortKey(DateSortKey(2024, 2, 28), {2024, 3, 1}), 2);  // leap year
  // Ten days left in November, 31 in December and 5 in January make 46.
  EXPECT_EQ(DaysSinceDateSortKey(DateSortKey(2023, 11, 20), {2024, 1, 5}), 46);
  EXPECT_EQ(DaysSinceDateSortKey(DateSortKey(2024, 6, 1), {2024, 5, 30}), -2);
  // A key of 0, as when no date was stored, counts as more than 730000 days ago, so any waiting
  // period has passed.
  EXPECT_GT(DaysSinceDateSortKey(0, {2024, 5, 30}), 365 * 2000);
}

TEST(OptionsState, SmallStoredForms) {
  EXPECT_EQ(NoteKindFromStored(true), 2);
  EXPECT_EQ(NoteKindFromStored(false), 1);
  EXPECT_EQ(OpenDlgSizeKey(1920, 1080), "OpenDlgSize_1920x1080");
  EXPECT_EQ(HistoryValueName("Find_", 0), "Find_A");
  EXPECT_EQ(HistoryValueName("Replace_", 1), "Replace_B");
  std::int32_t mn, mx;
  FloatTlbrPosRange({10, 20, 1000, 700}, mn, mx);
  // The rectangle is left, top, right, bottom. The smallest position is its top left corner, the
  // largest lies 10 pixels inside the bottom right one: 700 - 10 = 690 and 1000 - 10 = 990.
  EXPECT_EQ(mn, 20 * 65536 + 10);
  EXPECT_EQ(mx, 690 * 65536 + 990);
}

TEST(OptionsInstance, CreateAndFree) {
  TOptions& o = CreateOptions(Env());
  EXPECT_EQ(Options(), &o);
  EXPECT_EQ(o.General.UsrName, "Ada");
  // Frees the shared instance so that no later test finds it; the reference o must not be used
  // after this.
  FreeOptions();
}

}  // namespace

// The program's environment on a fresh home: the screen from the desktop services, and the
// default folders absolute paths in the documents data folder, whatever the current folder.
struct TScreenDesktop : platform::IDesktopServices {
  bool ScreenSize(TPoint& size) override {
    size = {1600, 900};
    return true;
  }
  // Starts at 30 rather than 0, so the work area cannot be mistaken for the screen.
  bool WorkArea(TRect& area) override {
    area = {0, 30, 1600, 900};
    return true;
  }
};

TEST(OptionsEnvironment, ProgramEnvironmentGivesAbsoluteDataFoldersAndTheScreen) {
  testsupport::TempDir home, cwd;
  for (const char* sub : {"data", "config", "docs"}) ASSERT_TRUE(CreateFolderPath(home.File(sub)));
  setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", home.File("docs").c_str(), 1);
  // Follows each change of the variables, here and at the end, so that folders worked out from an
  // earlier environment are not used.
  ResetDataFolders();
  TScreenDesktop desktop;
  // The desktop is declared first and so outlives the scope that refers to it.
  platform::TScopedService<platform::IDesktopServices> desktopScope(platform::DesktopServicesSlot, desktop);
  TOptionsEnvironment env;
  {
    TCurrentFolderScope inCwd;
    // The current folder belongs to the whole process, so the change is made inside a scope object
    // that ends with this block.
    ASSERT_EQ(::chdir(cwd.Path().c_str()), 0);
    env = ProgramOptionsEnvironment();
    TOptions o;
    SetDefaultOptions(o, env);
    const AnsiString data = home.File("docs") + "/Quorvell/";
    EXPECT_EQ(env.DocumentsDataFolder, data);
    EXPECT_EQ(env.CurrentFolder, cwd.Path() + "/");
    // rfind with position 0 tests for a prefix: each default folder must lie under the documents
    // data folder.
    for (const AnsiString& folder : {o.LoadSave.DocFolder, o.Settings.BackupFolder, o.Internal.FavoritesFolder,
                                     o.Internal.Envelopes.AddressBooksFolder, o.ClipLib.ClipLibraryFolder})
      EXPECT_EQ(folder.rfind(data, 0), 0u) << folder;
    EXPECT_EQ(o.LoadSave.DocFolder, data + "Documents/");
    EXPECT_EQ(o.Settings.BackupFolder, data + "Backup");
    // The main window's first place: 1/6 in from the top left, 4/6 of the screen.
    EXPECT_EQ(o.Windows.MainWnd_State, 2);
    // In whole numbers this is x 266, y 150, width 1066 and height 600.
    EXPECT_EQ(o.Windows.MainWnd_x, 1600 / 6);
    EXPECT_EQ(o.Windows.MainWnd_y, 900 / 6);
    EXPECT_EQ(o.Windows.MainWnd_cx, 1600 * 4 / 6);
    EXPECT_EQ(o.Windows.MainWnd_cy, 900 * 4 / 6);
  }
  EXPECT_EQ(env.ScreenWidth, 1600);
  EXPECT_EQ(env.ScreenHeight, 900);
  EXPECT_EQ(env.WorkArea, (TRect{0, 30, 1600, 900}));
  // A folder made from a relative path would have appeared here.
  EXPECT_TRUE(IsFolderEmpty(cwd.Path()));
  for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) unsetenv(v);
  ResetDataFolders();
}
