/*
 * Keeps the contents of the toolbars and finds the pictures for their commands. Built-in id tables
 * supply the defaults; the settings objects hold two lists per toolbar, the usual and the
 * alternative one, and the owner decides which of them callers get. Load and Save move the user
 * toolbars through the settings storage as hexadecimal text, while the fixed toolbars are rebuilt
 * from the tables. For drawing, a command is mapped to the one whose picture it shares, looked up
 * in a sorted id list, and its position there selects a 16-pixel cell of the image strip.
 */
#include "shell/Toolbars.h"

#include <algorithm>
#include <map>

#include "foundation/Resources.h"
#include "resources/ToolbarImages.h"

namespace {

constexpr TCommandId S = ToolbarSeparator;

// The built-in contents: a 0 ends a list shorter than MaxBuiltInEntries.
const TCommandList kStandard = {100, 120, 180, 200, 1260, S, 290, 280, 300, 1200, S, 3840, 3860, 3420, 3340, 3360, 3640, 4500,
                                S, 6000, 206100, 7000, S, 12440, 850, 800, 890, S, 100000, 101120, S, 6263};
const TCommandList kFormatting = {209050, 212100, 212200, 12120, 12140, 12160, 12180, 12200, 704, 705, 702, S,
                                  9080, 9081, 9082, 9083, S, 9320, 9321, 9322, S};
const TCommandList kExtended = {6500, 7200, 5050, 15600, S, 4540, 4531, 3630, 3540, 3560, 3580, 3620, 3600, 3680, 3700, S,
                                12020, 12040, 9020, 9040, S, 3980, 4000, 4020, S, 3930, 3931, S, 701, 8050, 600, S};
const TCommandList kPreview = {290, 280, 180, S, 6172, 6173, 6170, 6171, 6174, 206100, 703, 701, S, 6060, 6065, S, 4500, 12310, S};
const TCommandList kHeaderFooter = {3570, 3571, 15700, 3630, S, 3540, 3560, S, 260, 7300, S, 7340, S, 7350, 7400, 7401, S};
const TCommandList kStandardAlt = {220, 203, 205, 202, 230, 231, 160, S, 235, 122, 123, S, 320, 305, S,
                                   3880, 3900, 3200, 3500, 3345, 3380, S, 860, 863, 875, 880, S,
                                   90000, 90020, 90040, 90060, 90080, S, 640, 100070, S, 6263};
const TCommandList kFormattingAlt = {12320, 12220, 12240, 12340, 12360, 12380, 12400, 12162, 12166, 12168, 12150, 12170, 12171, S,
                                     9260, 9120, 9100, 9170, 9140, 9160, 9180, 9200, 9220, 9240, 9243, 9270, 9271, 9272, S,
                                     12000, 9000, 9280, 9300, 9310, S};
const TCommandList kExtendedAlt = {3440, 3445, 3460, 3480, 3485, 6400, S, 6172, 6173, 6170, 6171, 6174, S, 6020, 6060, 6065, S,
                                   5051, 5052, S, 12210, 12215, S, 3920, 3925, 4120, S};

// Handed out whole, without the built-in limit. The ids are not in ascending order (4020 comes
// before 3960), so IndexOfKey cannot search this list.
const TCommandList kDropDown = {100, 120, 200, 300, 1260, 3360, 3485, 4020, 3960, 3540, 3560, 3580,
                                3600, 3620, 702, 704, 705, 12440, 12445, 15600, 9320, 9321, 9322, 12160};
const TCommandList kFormatBrush = {702, 209050, 9000, 9080, 9081, 9082, 9083, 9180, 9200, 9220, 9270, 9271, 9272, 9273,
                                   209150, 12000, 704, 705, 12120, 12140, 12160, 12161, 12162, 12163, 12164, 12165, 12166,
                                   12167, 12168, 12170, 12171, 12180, 12200, 12210, 12215, 12520, 212100, 212200, 212400, 12285};

// Up to the first 0 entry or MaxBuiltInEntries.
TCommandList TakeBuiltIn(const TCommandList& table) {
  TCommandList list;
  for (TCommandId c : table) {
    // The size is tested before the push, so the result never exceeds MaxBuiltInEntries, and a
    // longer table is cut without notice.
    if (c == 0 || static_cast<int>(list.size()) == MaxBuiltInEntries) break;
    list.push_back(c);
  }
  return list;
}

// Takes both letter cases, although EncodeCommandList writes capitals only; -1 marks a character
// that is no digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Load and Save work under this base path and give the store its own back.
class TBasePathScope {
 public:
  // The old path is copied into saved_ before the body overwrites it; the destructor then restores
  // it however Load or Save is left.
  explicit TBasePathScope(TSettingsStorage& storage) : storage_(storage), saved_(storage.BasePath) {
    storage_.BasePath = AnsiString(SettingsBasePath) + "Toolbars\\";
  }
  ~TBasePathScope() { storage_.BasePath = saved_; }

 private:
  TSettingsStorage& storage_;
  AnsiString saved_;
};

}  // namespace

const char* ToolbarDisplayName(int index) {
  static const char* const names[ToolbarCount] = {"Standard", "Formatting", "Extended", "Preview", ""};
  return index >= 0 && index < ToolbarCount ? names[index] : "";
}

const char* ToolbarSection(int index) {
  // These are key names in the stored settings: after a rename, lists saved under the old name are
  // no longer found. Only the user toolbars have one, as only they are stored.
  static const char* const sections[UserToolbarCount] = {"STANDARD", "FORMATTING", "EXTENDED"};
  return index >= 0 && index < UserToolbarCount ? sections[index] : "";
}

TCommandList DefaultToolbarCommands(int index, bool alternative) {
  switch (index) {
    case tbStandard: return TakeBuiltIn(alternative ? kStandardAlt : kStandard);
    case tbFormatting: return TakeBuiltIn(alternative ? kFormattingAlt : kFormatting);
    case tbExtended: return TakeBuiltIn(alternative ? kExtendedAlt : kExtended);
    // The preview and header/footer toolbars have a single list, so the alternative flag has no
    // effect on them.
    case tbPreview: return TakeBuiltIn(kPreview);
    case tbHeaderFooter: return TakeBuiltIn(kHeaderFooter);
    default: return {};
  }
}

const TCommandList& DropDownCommands() { return kDropDown; }
const TCommandList& FormatBrushCommands() { return kFormatBrush; }

bool IsToolbarBoxCommand(TCommandId command) {
  switch (command) {
    case 206100: case 209050: case 209150: case 212100: case 212200: case 212400: return true;
    default: return false;
  }
}

// Each id becomes exactly eight digits, highest first, with nothing between ids: 100 gives
// "00000064" and 3840 gives "00000F00". DecodeCommandList depends on this fixed width.
AnsiString EncodeCommandList(const TCommandList& list) {
  static const char kHex[] = "0123456789ABCDEF";
  AnsiString text;
  text.reserve(list.size() * 8);
  for (TCommandId c : list) {
    // The unsigned form keeps the shifts free of sign bits, so a negative id would also survive
    // the round trip.
    const auto v = static_cast<std::uint32_t>(c);
    for (int shift = 28; shift >= 0; shift -= 4) text += kHex[(v >> shift) & 15];
  }
  return text;
}

void DecodeCommandList(TCommandList& list, const AnsiString& text) {
  list.clear();
  // Characters after the last full group of eight are ignored: a text of 20 characters gives two
  // groups.
  const std::size_t groups = text.size() / 8;
  list.reserve(groups);
  for (std::size_t g = 0; g < groups; ++g) {
    std::uint32_t v = 0;
    bool valid = true;
    for (std::size_t i = 0; i < 8 && valid; ++i) {
      const int d = HexDigit(text[g * 8 + i]);
      valid = d >= 0;
      v = v << 4 | static_cast<std::uint32_t>(d < 0 ? 0 : d);
    }
    // A group with a bad digit is dropped alone. The next one still starts at its own multiple of
    // eight, so "0000006G00000064" gives just 100.
    if (valid) list.push_back(static_cast<TCommandId>(v));
  }
}

void TSingleToolbarSettings::SetDefaults(int index) {
  Visible = true;
  Commands = DefaultToolbarCommands(index, false);
  // A fixed toolbar gets the same list twice, so GetCommands returns the same contents whether or
  // not the alternative set is shown.
  AlternativeCommands = index < UserToolbarCount ? DefaultToolbarCommands(index, true) : Commands;
}

// Owner is not copied: the target stays with its own set, which goes on deciding which list
// GetCommands returns.
void TSingleToolbarSettings::Assign(const TSingleToolbarSettings& source) {
  Visible = source.Visible;
  Commands = source.Commands;
  AlternativeCommands = source.AlternativeCommands;
}

const TCommandList& TSingleToolbarSettings::GetCommands() const {
  // Without an owner the usual list is taken.
  return Owner != nullptr && Owner->AlternativeShown() ? AlternativeCommands : Commands;
}

// Edits through this reference go to the list shown at the time of the call. A reference kept
// while the owner switches sets still points to the earlier list, so fetch it again after a
// switch.
TCommandList& TSingleToolbarSettings::GetCommands() {
  return Owner != nullptr && Owner->AlternativeShown() ? AlternativeCommands : Commands;
}

TToolbarSettings::TToolbarSettings(IToolbarSetOwner* owner) : Owner(owner) {
  // Every toolbar object must exist before the loop below reaches into the set. The user toolbars
  // get no lists here; SetDefaults, Assign or Load fills them.
  for (auto& t : Toolbars) t = std::make_unique<TSingleToolbarSettings>(this);
  // The fixed toolbars are never stored: they hold their built-in lists from the start.
  for (int i = UserToolbarCount; i < ToolbarCount; ++i) Toolbar(i).SetDefaults(i);
}

void TToolbarSettings::SetDefaults() {
  // The five flags repeat the fallback values in Load; change both together, or a fresh set and a
  // set loaded from missing entries will differ.
  LargeButtons = false;
  DropDownMenus = ComboBoxHints = ShowHotKeys = DblCtrl = true;
  for (int i = 0; i < ToolbarCount; ++i) Toolbar(i).SetDefaults(i);
}

void TToolbarSettings::Assign(const TToolbarSettings& source) {
  LargeButtons = source.LargeButtons;
  DropDownMenus = source.DropDownMenus;
  ComboBoxHints = source.ComboBoxHints;
  ShowHotKeys = source.ShowHotKeys;
  DblCtrl = source.DblCtrl;
  for (int i = 0; i < ToolbarCount; ++i) Toolbar(i).Assign(source.Toolbar(i));
}

// Returns whether a set was saved before, not whether each entry was found. The fields are
// overwritten in either case, and the user toolbars do not fall back to their built-in lists here,
// so a caller that gets false has to choose the defaults itself.
bool TToolbarSettings::Load(TSettingsStorage& storage) {
  TBasePathScope scope(storage);
  storage.OpenKey("General Settings");
  const bool available = storage.ReadBool("Available", false);
  LargeButtons = storage.ReadBool("LargeButtons", false);
  DropDownMenus = storage.ReadBool("DropDownMenus", true);
  ComboBoxHints = storage.ReadBool("ComboBoxHints", true);
  ShowHotKeys = storage.ReadBool("ShowHotKeys", true);
  DblCtrl = storage.ReadBool("DblCtrl", true);
  auto readList = [&](const char* name, TCommandList& list) {
    AnsiString text;
    storage.ReadString(name, AnsiString(), text);
    DecodeCommandList(list, text);
    // With no KnownCommand set, every decoded id stays. Separators are exempt from the test
    // because they stand for no command.
    if (KnownCommand)
      std::erase_if(list, [this](TCommandId c) { return c != ToolbarSeparator && !KnownCommand(c); });
  };
  for (int i = 0; i < UserToolbarCount; ++i) {
    TSingleToolbarSettings& t = Toolbar(i);
    // The reads that follow are relative to the open key, so it must be opened before the
    // toolbar's entries are read.
    storage.OpenKey(ToolbarSection(i));
    t.Visible = storage.ReadBool("Visible", true);
    readList("Commands", t.Commands);
    readList("AlternativeCommands", t.AlternativeCommands);
  }
  for (int i = UserToolbarCount; i < ToolbarCount; ++i) Toolbar(i).SetDefaults(i);
  return available;
}

void TToolbarSettings::Save(TSettingsStorage& storage) const {
  TBasePathScope scope(storage);
  storage.OpenKey("General Settings");
  // This is the mark that Load returns; without it a saved set would be reported as absent.
  storage.WriteBool("Available", true);
  storage.WriteBool("LargeButtons", LargeButtons);
  storage.WriteBool("DropDownMenus", DropDownMenus);
  storage.WriteBool("ComboBoxHints", ComboBoxHints);
  storage.WriteBool("ShowHotKeys", ShowHotKeys);
  storage.WriteBool("DblCtrl", DblCtrl);
  for (int i = 0; i < UserToolbarCount; ++i) {
    const TSingleToolbarSettings& t = Toolbar(i);
    storage.OpenKey(ToolbarSection(i));
    storage.WriteBool("Visible", t.Visible);
    // Both lists are written directly rather than through GetCommands, so the result does not
    // depend on which set is shown.
    storage.WriteString("Commands", EncodeCommandList(t.Commands));
    storage.WriteString("AlternativeCommands", EncodeCommandList(t.AlternativeCommands));
  }
}

// One lookup, not a chain: 9001 gives 9000, and an id not in the map gives itself. No target in
// the map is also a key; a new entry must likewise name the final owner, since its target is not
// looked up again.
TCommandId PictureOwner(TCommandId command) {
  static const std::map<TCommandId, TCommandId> sharing = {
      {4230, 3640},   {4231, 150200}, {9531, 150200}, {4232, 6580},  {4233, 150235}, {4234, 100},   {4235, 3630},
      {4236, 4540},   {4541, 4540},   {4237, 150231}, {4238, 5051},  {4239, 5052},   {4534, 3930},  {4900, 5000},
      {9001, 9000},   {9002, 9000},   {15812, 9000},  {9301, 9300},  {9302, 9300},   {9500, 1000010001},
      {9501, 1000010000}, {9502, 9332}, {9503, 9334}, {9534, 9334},  {9504, 9335},   {9535, 9335},  {9505, 6582},
      {9506, 6583},   {9530, 3580},   {9609, 9310},   {12001, 12000}, {12002, 12000}, {15811, 12000},
      {12441, 12440}, {12442, 12440}, {15825, 9508},  {15830, 702},  {90402, 90020}, {90403, 90040}};
  auto it = sharing.find(command);
  return it != sharing.end() ? it->second : command;
}

// Binary search, so keys must be in ascending order; otherwise present ids can be missed. In {100,
// 120, 180} the search for 180 tries index 1, then 2. An empty list skips the loop and gives -1.
int IndexOfKey(const std::vector<TCommandId>& keys, TCommandId command) {
  int lo = 0, hi = static_cast<int>(keys.size()) - 1;
  while (hi >= lo) {
    const int mid = lo + (hi - lo) / 2;
    if (keys[static_cast<std::size_t>(mid)] < command) lo = mid + 1;
    else if (keys[static_cast<std::size_t>(mid)] == command) return mid;
    else hi = mid - 1;
  }
  return -1;
}

namespace {

bool LoadStrip(const char* name, TBitmap& bitmap) {
  const TResourceBlock block = GetResourceData(name, "BITMAP");
  // A missing resource gives false before the bitmap is touched. The callers here ignore the
  // result; DrawCommandGlyph tests for an empty strip instead.
  return block.Data != nullptr && bitmap.LoadFromBmp(block.Data, block.Size);
}

}  // namespace

TToolbarImageTable::TToolbarImageTable() {
  // The image resources have to be registered before the lookups below can find them.
  resources::RegisterToolbarImages();
  const TResourceBlock block = GetResourceData("TOOLBARIMAGECOMMANDS", "TOOLBARIMAGECOMMANDS");
  // Stops before an incomplete last entry, and leaves Commands empty when the resource is missing,
  // so that every lookup then gives -1.
  for (std::uint32_t at = 0; block.Data != nullptr && at + 4 <= block.Size; at += 4) {
    // Ids are stored lowest byte first: 64 00 00 00 in hexadecimal is 100. The bytes are widened
    // before shifting so that the top one cannot run into a sign bit.
    const std::uint32_t v = block.Data[at] | static_cast<std::uint32_t>(block.Data[at + 1]) << 8 |
                            static_cast<std::uint32_t>(block.Data[at + 2]) << 16 |
                            static_cast<std::uint32_t>(block.Data[at + 3]) << 24;
    // The order is kept as stored, because an id's position is also its picture's position in the
    // strips. The resource must therefore be sorted by id, with the strips in the same order.
    Commands.push_back(static_cast<TCommandId>(v));
  }
  LoadStrip("NORMALTOOLBARIMAGES", Normal16);
  LoadStrip("GRAYEDTOOLBARIMAGES", Grayed16);
}

void TToolbarImageTable::LoadLarge() {
  // The large strips are read on first demand, not in the constructor; later calls return here
  // once they are loaded.
  if (LargeLoaded()) return;
  LoadStrip("NORMALTOOLBARIMAGES32", Normal32);
  LoadStrip("GRAYEDTOOLBARIMAGES32", Grayed32);
}

// The shared picture is resolved first, so 12441 is searched as 12440.
int TToolbarImageTable::IndexOfCommand(TCommandId command) const { return IndexOfKey(Commands, PictureOwner(command)); }

void TToolbarImageTable::DrawCommandGlyph(TCommandId command, TBitmap& bitmap) const {
  bitmap.SetPixelFormat(4);
  // The fill comes before any exit, so a command without a picture leaves a fully transparent
  // bitmap rather than old pixels.
  bitmap.Fill(ToolbarTransparentColor);
  const int index = IndexOfCommand(command);
  if (index < 0 || Normal16.Empty()) return;
  for (int y = 0; y < 16 && y < bitmap.Height() && y < Normal16.Height(); ++y)
    for (int x = 0; x < 16 && x < bitmap.Width(); ++x) {
      // Pictures stand side by side, 16 pixels each: index 3 reads columns 48 to 63.
      const int sx = index * 16 + x;
      // A strip shorter than the id list ends the row here, and the remaining pixels stay
      // transparent.
      if (sx >= Normal16.Width()) break;
      bitmap.SetPixelColor(x, y, Normal16.PixelColor(sx, y));
    }
}

bool ColorBarFor(TCommandId command, const TRect& button, std::uint32_t color, TColorRef pageBackground,
                 TColorRef automaticText, TColorBar& bar) {
  if (command != 704 && command != 705) return false;
  // This value means that no bar is drawn; bar is left as it was, so callers must check the result
  // before using it.
  if (color == 0x80000000u) return false;
  const int h = button.Height();
  // All measures come from the height, so on a wider button the bar stays under the square at the
  // left. With a height of 21 it runs from 3 to 18 across and from 14 to 18 down, relative to the
  // button's corner.
  bar.Rect = TRect{button.left + h / 7, button.top + 2 * h / 3, button.left + h - h / 7, button.top + 2 * h / 3 + h / 5};
  // 0xFF000000 stands for the automatic colour, which is the page background for 704 and the
  // automatic text colour for 705. Any other value loses its top byte.
  bar.Color = color == 0xFF000000u ? (command == 704 ? pageBackground : automaticText) : static_cast<TColorRef>(color & 0xFFFFFF);
  return true;
}
