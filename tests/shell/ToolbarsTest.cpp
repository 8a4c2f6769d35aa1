// The toolbars' settings, built-in contents, list codec and command pictures.
#include "shell/Toolbars.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// An in-memory store: values by full key path and name.
class MemoryStore : public TSettingsStorage {
 public:
  // Keys are the opened path, a slash and the value's name, so equal names in different sections
  // stay apart.
  std::map<AnsiString, AnsiString> Values;
  AnsiString Current;
  // The base path is joined at the moment of opening, so whoever loads or saves must set BasePath
  // before it opens a key.
  void OpenKey(const AnsiString& name) override { Current = BasePath + name; }
  bool ReadBool(const AnsiString& name, bool def) override {
    auto it = Values.find(Current + "/" + name);
    // Only the text "1" reads as true; the default applies just when the value is missing, not
    // when it holds other text.
    return it == Values.end() ? def : it->second == "1";
  }
  void ReadString(const AnsiString& name, const AnsiString& def, AnsiString& value) override {
    auto it = Values.find(Current + "/" + name);
    value = it == Values.end() ? def : it->second;
  }
  void WriteBool(const AnsiString& name, bool v) override { Values[Current + "/" + name] = v ? "1" : "0"; }
  void WriteString(const AnsiString& name, const AnsiString& v) override { Values[Current + "/" + name] = v; }
  // Gives direct access by section, past OpenKey, for seeding a value or checking a saved one.
  // Reading a missing value creates an empty entry, as the map's index operator does.
  AnsiString& At(const AnsiString& section, const AnsiString& name) {
    return Values["\\Software\\Quorvell Word Processor\\Toolbars\\" + section + "/" + name];
  }
};

// The settings keep asking this owner which set is shown, so a test can flip the flag after they
// are built. It is declared before them and so outlives them.
struct TAlternative : IToolbarSetOwner {
  bool Alternative = false;
  bool ShowsAlternativeSets() const override { return Alternative; }
};

// Counts the separators or, with false, the real commands. The two results add up to the list's
// length.
int Count(const TCommandList& list, bool separators) {
  int n = 0;
  for (TCommandId c : list) n += (c == ToolbarSeparator) == separators;
  return n;
}

TEST(ToolbarSettings, BuiltInListsHaveTheirSizesAndEnds) {
  struct TCase {
    int Index;
    bool Alternative;
    int Commands, Separators;
    TCommandId Last;
  };
  const TCase cases[] = {
      {tbStandard, false, 26, 6, 6263},        {tbFormatting, false, 18, 3, ToolbarSeparator},
      {tbExtended, false, 26, 6, ToolbarSeparator}, {tbPreview, false, 15, 4, ToolbarSeparator},
      {tbHeaderFooter, false, 12, 5, ToolbarSeparator}, {tbStandard, true, 30, 7, 6263},
      {tbFormatting, true, 32, 3, ToolbarSeparator}, {tbExtended, true, 21, 6, ToolbarSeparator},
  };
  for (const TCase& c : cases) {
    // The separators belong to the list: the main standard toolbar has 26 + 6 = 32 entries. Most
    // lists here end in a separator, which is why the last entry is checked too.
    const TCommandList list = DefaultToolbarCommands(c.Index, c.Alternative);
    SCOPED_TRACE(testing::Message() << c.Index << (c.Alternative ? " alternative" : " main"));
    EXPECT_EQ(Count(list, false), c.Commands);
    EXPECT_EQ(Count(list, true), c.Separators);
    EXPECT_EQ(list.back(), c.Last);
  }
  EXPECT_EQ(DefaultToolbarCommands(tbStandard, true).size(), 37u);  // fills every slot
  EXPECT_EQ(DropDownCommands().size(), 24u);
  EXPECT_EQ(FormatBrushCommands().size(), 40u);
  EXPECT_EQ(DropDownCommands().front(), 100);
  EXPECT_EQ(FormatBrushCommands().back(), 12285);
}

TEST(ToolbarSettings, FirstRunTakesTheDefaultsAndGetCommandsFollowsTheSet) {
  MemoryStore store;
  store.BasePath = "\\Elsewhere\\";
  TAlternative owner;
  TToolbarSettings settings(&owner);
  // An empty store makes Load return false, and the defaults then come from a separate call to
  // SetDefaults. Load must also put back the caller's base path, even on this early way out.
  EXPECT_FALSE(settings.Load(store));  // nothing stored
  EXPECT_EQ(store.BasePath, "\\Elsewhere\\");
  settings.SetDefaults();
  EXPECT_FALSE(settings.LargeButtons);
  EXPECT_TRUE(settings.DropDownMenus && settings.ComboBoxHints && settings.ShowHotKeys && settings.DblCtrl);
  for (int i = 0; i < UserToolbarCount; ++i) EXPECT_TRUE(settings.Toolbar(i).Visible);
  EXPECT_EQ(settings.Toolbar(tbStandard).GetCommands(), DefaultToolbarCommands(tbStandard, false));
  // The set is chosen at each GetCommands call, so the change shows without reloading or setting
  // defaults again.
  owner.Alternative = true;
  EXPECT_EQ(settings.Toolbar(tbStandard).GetCommands(), DefaultToolbarCommands(tbStandard, true));
  // The fixed toolbars look the same in both sets.
  EXPECT_EQ(settings.Toolbar(tbPreview).GetCommands(), DefaultToolbarCommands(tbPreview, false));
  // The owner's flag still applies to a fixed toolbar, but both of its lists hold the same
  // commands, so the answer does not change.
  EXPECT_EQ(settings.Toolbar(tbHeaderFooter).AlternativeCommands, settings.Toolbar(tbHeaderFooter).Commands);
}

TEST(ToolbarSettings, SaveAndLoadRoundTripWithoutTheFixedToolbars) {
  MemoryStore store;
  TToolbarSettings out;
  out.SetDefaults();
  out.LargeButtons = true;
  out.DblCtrl = false;
  out.Toolbar(tbExtended).Visible = false;
  // Emptied but still marked visible: the round trip must keep an empty list empty and not bring
  // the built-in commands back.
  out.Toolbar(tbFormatting).Commands.clear();
  out.Save(store);
  EXPECT_EQ(store.At("General Settings", "Available"), "1");
  // Eight digits an entry: (26 + 6) * 8 = 256. The value begins with 100 and 120, which are 64 and
  // 78 in hexadecimal.
  EXPECT_EQ(store.At("STANDARD", "Commands").size(), 256u);  // 26 commands and 6 separators
  EXPECT_EQ(store.At("STANDARD", "Commands").substr(0, 16), "0000006400000078");
  // The fixed toolbars must leave no trace in the store under any key.
  for (const auto& [key, value] : store.Values) {
    EXPECT_EQ(key.find("Preview"), AnsiString::npos);
    EXPECT_EQ(key.find("Header"), AnsiString::npos);
  }
  TToolbarSettings in;
  ASSERT_TRUE(in.Load(store));
  EXPECT_TRUE(in.LargeButtons);
  EXPECT_FALSE(in.DblCtrl);
  EXPECT_FALSE(in.Toolbar(tbExtended).Visible);
  EXPECT_TRUE(in.Toolbar(tbFormatting).Commands.empty());  // stays empty, so not shown
  // This runs over the fixed toolbars as well. They were not saved, so after loading they must
  // hold their built-in commands again.
  for (int i = 0; i < ToolbarCount; ++i) {
    EXPECT_EQ(in.Toolbar(i).Commands, out.Toolbar(i).Commands) << i;
    EXPECT_EQ(in.Toolbar(i).AlternativeCommands, out.Toolbar(i).AlternativeCommands) << i;
  }
  TToolbarSettings copy;
  copy.Assign(in);
  EXPECT_TRUE(copy.LargeButtons);
  // Assign has to carry the alternative lists along with the flags, whichever set is shown.
  EXPECT_EQ(copy.Toolbar(tbStandard).AlternativeCommands.size(), 37u);
}

TEST(ToolbarListCodec, EncodesEightUpperCaseDigitsAndDecodesWhatIsValid) {
  // 100 is 64 in hexadecimal, the separator is 7FFFFFFF, and -1 is written as its 32-bit pattern,
  // FFFFFFFF.
  EXPECT_EQ(EncodeCommandList({100, ToolbarSeparator, -1}), "000000647FFFFFFFFFFFFFFF");
  EXPECT_EQ(EncodeCommandList({}), "");
  struct TCase {
    const char* Text;
    TCommandList Expected;
  };
  // Text is read in fixed groups of eight. A bad group is dropped whole and does not shift the
  // next one, so "zz0000C8" costs only itself. In the last case the escape is one control
  // character: the first group has a space in it, and the second is only seven characters long, so
  // nothing is left.
  const TCase cases[] = {
      {"", {}},
      {"00000064000000C8A", {100, 200}},          // 17 characters: the last is ignored
      {"0000006", {}},                            // a short group alone
      {"0000ea600000Ea60", {60000, 60000}},       // lower case and duplicates
      {"00000064zz0000C8000000C8", {100, 200}},   // a group with other characters is skipped
      {"0000 064\0010000C8", {}},
  };
  for (const TCase& c : cases) {
    // Starts filled, so a decoder that appended instead of replacing would fail, even for empty
    // text.
    TCommandList list{1, 2, 3};
    DecodeCommandList(list, c.Text);
    EXPECT_EQ(list, c.Expected) << c.Text;
  }
  TCommandList list;
  // The explicit length of 16 keeps the text after the NUL. The literal is split because an octal
  // escape would otherwise take in the zeros that follow it. The first group holds the NUL and is
  // skipped; the second gives 200.
  DecodeCommandList(list, AnsiString("0000006\0" "000000C8", 16));  // a NUL inside the value
  EXPECT_EQ(list, (TCommandList{200}));
  const TCommandList standard = DefaultToolbarCommands(tbStandard, false);
  DecodeCommandList(list, EncodeCommandList(standard));
  EXPECT_EQ(list, standard);
}

TEST(ToolbarListCodec, LoadDropsUnknownCommandsAndTakesLongAndOddValues) {
  MemoryStore store;
  // With this flag set Load reads the stored lists and returns true.
  store.At("General Settings", "Available") = "1";
  AnsiString big;
  // 10000 groups alternate between 100 and the separator, 80000 characters in all, and the three
  // digits added at the end are too short for a group. The list must not be cut to a toolbar's
  // usual size.
  for (int i = 0; i < 10000; ++i) big += i % 2 ? "7FFFFFFF" : "00000064";
  store.At("STANDARD", "Commands") = big + "000";
  store.At("FORMATTING", "Commands") = "00000064" "0000007B" "00000064" "7FFFFFFF" "000000C";
  TToolbarSettings settings;
  // The filter has to be set before Load, which applies it while reading. It accepts only 100, so
  // 123 is dropped, yet the separators stay although the filter would refuse them. Duplicates stay
  // as well.
  settings.KnownCommand = [](TCommandId c) { return c == 100; };
  ASSERT_TRUE(settings.Load(store));
  EXPECT_EQ(settings.Toolbar(tbStandard).Commands.size(), 10000u);
  EXPECT_EQ(settings.Toolbar(tbFormatting).Commands, (TCommandList{100, 100, ToolbarSeparator}));
  // Once the store counts as available, a missing list loads as empty and is not replaced by the
  // defaults.
  EXPECT_TRUE(settings.Toolbar(tbExtended).Commands.empty());
}

// The picture keys in strip order, as the program's table must hold them.
const TCommandList kPictureKeys = {
    0, 100, 105, 120, 122, 123, 125, 140, 160, 180, 200, 202, 203, 205, 220, 230, 231, 235, 240, 260, 265, 280, 290, 300, 305, 320,
    600, 640, 641, 701, 702, 703, 704, 705, 706, 800, 850, 860, 863, 864, 875, 880, 890, 895, 896, 897, 898, 1200, 1245, 1260,
    3200, 3340, 3345, 3360, 3380, 3420, 3440, 3445, 3460, 3480, 3485, 3500, 3540, 3560, 3570, 3571, 3580, 3600, 3620, 3630,
    3640, 3641, 3645, 3646, 3680, 3700, 3840, 3860, 3880, 3900, 3920, 3925, 3930, 3931, 3940, 3960, 3980, 4000, 4020, 4120,
    4225, 4226, 4227, 4240, 4241, 4500, 4510, 4511, 4530, 4531, 4532, 4533, 4535, 4536, 4540, 4546, 4547, 4600, 5000, 5050,
    5051, 5052, 5100, 5105, 5200, 5205, 5210, 5212, 5213, 5215, 5250, 6000, 6020, 6060, 6065, 6170, 6171, 6172, 6173, 6174,
    6263, 6400, 6500, 6550, 6551, 6570, 6571, 6575, 6580, 6581, 6582, 6583, 7000, 7200, 7300, 7340, 7350, 7400, 7401, 8050,
    8100, 8101, 8110, 9000, 9020, 9040, 9080, 9081, 9082, 9083, 9100, 9120, 9140, 9160, 9170, 9180, 9200, 9220, 9240, 9243,
    9246, 9250, 9251, 9255, 9256, 9260, 9270, 9271, 9272, 9273, 9280, 9300, 9310, 9315, 9320, 9321, 9322, 9330, 9331, 9332,
    9333, 9334, 9335, 9340, 9341, 9350, 9351, 9370, 9371, 9507, 9508, 9520, 9521, 9532, 9600, 9601, 9610, 9615, 9620, 9625,
    12000, 12020, 12040, 12120, 12140, 12150, 12160, 12161, 12162, 12163, 12164, 12165, 12166, 12167, 12168, 12170, 12171,
    12180, 12200, 12210, 12215, 12220, 12240, 12285, 12310, 12320, 12340, 12360, 12380, 12400, 12440, 12445, 15600, 15661,
    15662, 15663, 15664, 15670, 15700, 15800, 15810, 15820, 90000, 90020, 90040, 90060, 90080, 90401, 90405, 90406, 100000,
    100070, 101120, 150200, 150230, 150231, 150235, 150240, 150250, 150340, 151000, 151001, 151002, 151003, 151004, 151005,
    1000000000, 1000001000, 1000001010, 1000001020, 1000001030, 1000001040, 1000001050, 1000010000, 1000010001, 1000010010,
    1000010011};

TEST(ToolbarImages, TheTableAndStripsMatchTheListing) {
  const TToolbarImageTable images;
  // The size is checked first because a command's place in this list is also its picture's place
  // in the strip: a key added or lost shifts every later picture.
  ASSERT_EQ(kPictureKeys.size(), 287u);
  EXPECT_EQ(images.Commands, kPictureKeys);
  // One row of square pictures: 287 * 16 = 4592 pixels wide.
  EXPECT_EQ(images.Normal16.Width(), 287 * 16);
  EXPECT_EQ(images.Normal16.Height(), 16);
  EXPECT_EQ(images.Grayed16.Width(), 287 * 16);
  EXPECT_EQ(images.IndexOfCommand(0), 0);
  EXPECT_EQ(images.IndexOfCommand(100), 1);
  EXPECT_EQ(images.IndexOfCommand(1000010011), 286);
  // A command without a picture gives -1, so the result must be tested before it is used as a
  // position.
  EXPECT_EQ(images.IndexOfCommand(150), -1);
  EXPECT_EQ(images.IndexOfCommand(2147483647), -1);
  // Some commands have no key of their own and borrow another's picture, so a lookup has to go
  // beyond the plain table.
  EXPECT_EQ(images.IndexOfCommand(15812), images.IndexOfCommand(9000));
  EXPECT_EQ(images.IndexOfCommand(90403), images.IndexOfCommand(90040));
  EXPECT_EQ(images.IndexOfCommand(9500), images.IndexOfCommand(1000010001));
  // Every picture has something drawn on its olive ground, and the grayed one is grey.
  for (int i = 0; i < 287; ++i) {
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const std::uint32_t c = images.Grayed16.PixelColor(i * 16 + x, y);
        // Ground pixels are left out of the grey test, since olive itself is not grey.
        if (images.Normal16.PixelColor(i * 16 + x, y) == ToolbarTransparentColor) continue;
        ++opaque;
        // Grey means that all three colour bytes are equal; the middle one is compared with each
        // of the others.
        EXPECT_TRUE((c >> 16) == ((c >> 8) & 255) && (c & 255) == ((c >> 8) & 255)) << i;
      }
    // More than 8 of the 256 pixels must be drawn, which catches an empty or shifted cell.
    EXPECT_GT(opaque, 8) << "picture " << i;
  }
}

TEST(ToolbarImages, LargeStripsAndGlyphs) {
  TToolbarImageTable images;
  // The large strips are not there after construction; LoadLarge must run before they are used.
  EXPECT_FALSE(images.LargeLoaded());
  images.LoadLarge();
  EXPECT_EQ(images.Normal32.Width(), 287 * 32);
  EXPECT_EQ(images.Grayed32.Height(), 32);
  TBitmap glyph(16, 16, 24);
  images.DrawCommandGlyph(12120, glyph);
  // The call changes the caller's bitmap from 24 bits a pixel to 4, so its old format cannot be
  // relied on afterwards.
  EXPECT_EQ(glyph.BitCount(), 4);
  int drawn = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) drawn += glyph.PixelColor(x, y) != ToolbarTransparentColor;
  EXPECT_GT(drawn, 8);
  // The same bitmap is used again on purpose: the picture drawn before must be wiped, not left
  // standing.
  images.DrawCommandGlyph(150, glyph);  // no picture: olive only
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(glyph.PixelColor(x, y), ToolbarTransparentColor);
}

TEST(ToolbarImages, ColorBar) {
  TColorBar bar;
  const TRect button{10, 20, 33, 42};  // height 22
  ASSERT_TRUE(ColorBarFor(704, button, 0x00FF00, 0x111111, 0x222222, bar));
  // The bar is 16 wide and 4 high. It starts 3 pixels in from the button's left edge, 10 + 3 = 13,
  // and ends 4 above its bottom, 42 - 4 = 38.
  EXPECT_EQ(bar.Rect, (TRect{13, 34, 29, 38}));
  EXPECT_EQ(bar.Color, 0x00FF00u);
  ASSERT_TRUE(ColorBarFor(704, button, 0xFF000000u, 0x111111, 0x222222, bar));
  EXPECT_EQ(bar.Color, 0x111111u);  // automatic: the page background
  // For the same automatic colour, command 705 takes the last of the two fallback colours, where
  // 704 takes the first.
  ASSERT_TRUE(ColorBarFor(705, button, 0xFF000000u, 0x111111, 0x222222, bar));
  EXPECT_EQ(bar.Color, 0x222222u);
  EXPECT_FALSE(ColorBarFor(705, button, 0x80000000u, 0, 0, bar));  // not set: no bar
  // A command that shows no colour gets no bar, whatever colour is passed.
  EXPECT_FALSE(ColorBarFor(12120, button, 0, 0, 0, bar));
}

}  // namespace
