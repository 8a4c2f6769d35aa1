/*
 * Moves the program's settings between the options record, a few lists and data blocks kept by the
 * holder, and a settings store, either an INI file or the registry. The load store is picked on
 * first use and may be swapped for an administrator's file by PrepareStartupStore, so that call
 * belongs before LoadOptions. LoadOptions and WriteOptions walk the same descriptor table section
 * by section; plain values go through ReadOption and WriteOption, the rest through ReadCustom and
 * WriteCustom. Values under the settings path that nobody here owns are kept in memory at load and
 * written back at save. A save picks its target anew from the switches and portable mode, not from
 * the store that was loaded.
 */
#include "foundation/OptionsHolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/Colors.h"
#include "foundation/CommandLine.h"
#include "foundation/Constant.h"
#include "foundation/DataFolders.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Languages.h"
#include "foundation/FrontCoding.h"
#include "foundation/AutocorrectSettings.h"
#include "foundation/SoundSettings.h"
#include "foundation/FormatPaletteSettings.h"
#include "foundation/HotKeySettings.h"
#include "foundation/MessageBox.h"
#include "foundation/StrUtils.h"
#include "platform/AtomicFile.h"
#include "platform/Registry.h"

const char* const RecentListSections[RecentListCount] = {
    "RecentDocs", "OpenDoc_Files", "SaveDocAs_Files", "InsertDoc_Files", "InsertPicture_Folders", "InsertPicture_Files",
};

namespace {

// Runs parallel to RecentListSections: entry i is the kind of the list stored in section i, so
// both arrays must change together. The constructor and LoadOptions build the lists from it.
constexpr std::uint8_t RecentListKinds[RecentListCount] = {flkFiles, flkFolders, flkFolders,
                                                             flkFiles, flkFolders, flkFiles};
// Bounds the loop when a stored Count is read and caps the number written, so a save never
// produces more schemes than a load accepts.
constexpr std::int32_t MaxStoredColorSchemes = 1000;

// A function-local static is built on first use, so it does not depend on the order in which other
// source files initialise their globals. It stays null until CreateOptionsHolder.
std::unique_ptr<TOptionsHolder>& Instance() {
  static std::unique_ptr<TOptionsHolder> holder;
  return holder;
}

// True only for regular files, reached through symbolic links too; a folder of that name or an
// empty path gives false.
bool FileExists(const AnsiString& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Folds ASCII letters only and ignores the locale; other bytes, such as those of UTF-8 letters,
// must match exactly.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

bool BeginsNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameNoCase(s.substr(0, prefix.size()), prefix);
}

// The formats a document can be saved in.
bool CanSaveFormat(int format) { return format == 0 || format == 1 || format == 2 || format == 4 || format == 6; }

// Sets a flag for a scope and clears it on every way out.
class TFlagScope {
 public:
  // The flag is cleared at the end whether or not it was set before, so two scopes for the same
  // bit must not be nested. Different bits nest well: an INI save holds ohfIniTarget around the
  // ohfWriting of WriteOptions.
  TFlagScope(std::uint8_t& flags, std::uint8_t bit) : flags_(flags), bit_(bit) { flags_ |= bit_; }
  ~TFlagScope() { flags_ &= static_cast<std::uint8_t>(~bit_); }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  std::uint8_t& flags_;
  std::uint8_t bit_;
};

// Whether the holder itself reads and writes the key (a path below the settings path).
bool IsOwnedKey(std::string_view key) {
  // The trailing backslash limits this to keys below DateTime, where the per-language formats
  // live; the DateTime key itself is recognised through the table.
  if (BeginsNoCase(key, "DateTime\\")) return true;
  if (SameNoCase(key, "WritingData") || SameNoCase(key, "EbookMeta")) return true;
  for (const char* section : RecentListSections)
    if (SameNoCase(key, section)) return true;
  for (const auto& d : OptionDescriptors()) {
    std::string_view section = d.Section;
    // Such an option is stored under a key made of its section and name: Section "A\" with Key "B"
    // owns "A\B". The section alone must not count as owned because of it, hence the continue.
    const bool ownKey = d.Codec == TOptionCodec::LongString || d.Codec == TOptionCodec::ByteBlock;
    if (ownKey) {
      if (SameNoCase(key, AnsiString(section) + d.Key)) return true;
      continue;
    }
    if (SameNoCase(key, section)) return true;
  }
  return false;
}

// Reads from the key that is already open. Preview and normal view differ in their scroll bar
// default (2 against 3), and only the preview has a stored mouse mode; the normal view always gets
// 0.
void LoadViewModeSet(TSettingsStorage& s, TViewModeSet& set, bool preview) {
  set.Ruler = s.ReadBool("Ruler", true);
  set.VerRuler = s.ReadBool("VerRuler", true);
  set.ScrollBars = static_cast<std::uint8_t>(s.ReadInteger("ScrollBars", 0, 3, preview ? 2 : 3));
  set.StatusBar = s.ReadBool("StatusBar", true);
  set.MouseMode = preview ? static_cast<std::uint8_t>(s.ReadInteger("MouseMode", 0, 6, 3)) : 0;
}

void SaveViewModeSet(TSettingsStorage& s, const TViewModeSet& set) {
  s.WriteBool("Ruler", set.Ruler);
  s.WriteBool("VerRuler", set.VerRuler);
  s.WriteInteger("ScrollBars", set.ScrollBars);
  s.WriteBool("StatusBar", set.StatusBar);
  s.WriteInteger("MouseMode", set.MouseMode);
}

AnsiString JoinBars(const std::vector<AnsiString>& lines) {
  AnsiString out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "||";
    out += lines[i];
  }
  return out;
}

// Reverses JoinBars. Empty text gives no entries, not one empty entry, so an empty list survives a
// round trip. Empty pieces are kept otherwise: "a||||b" gives "a", "" and "b", and "a||" ends with
// an empty entry.
std::vector<AnsiString> SplitBars(const AnsiString& text) {
  std::vector<AnsiString> out;
  if (text.empty()) return out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t bars = text.find("||", pos);
    out.push_back(text.substr(pos, bars == AnsiString::npos ? AnsiString::npos : bars - pos));
    if (bars == AnsiString::npos) break;
    pos = bars + 2;
  }
  return out;
}

// For history options DefaultText is not a default but the prefix of the value names, and it also
// tells the two lists apart. Any prefix other than "Find_" selects the replace list.
std::vector<WideString>& HistoryField(TOptions& o, const TOptionDescriptor& d) {
  return std::strcmp(d.DefaultText, "Find_") == 0 ? o.Windows.StringsToFind : o.Windows.StringsToReplace;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Files and the registry

AnsiString ResolveSettingsFileName(const AnsiString& name) {
  // A name with a path delimiter anywhere is taken as a path and left alone; a bare name is placed
  // in the user's documents data folder.
  if (name.find(platform::PathDelim) != AnsiString::npos) return name;
  return GetDataFolder(dfkUserDocuments) + name;
}

AnsiString SettingsFileName() {
  return ResolveSettingsFileName(GetCommandLineSwitchValue(swSettingsFileName, DefaultSettingsFileName));
}

// Replaces every occurrence in one pass over the source. The search goes on behind each hit in the
// original text, so inserted text is never scanned again, even if the new prefix should contain
// the old one.
AnsiString ReplaceLegacySettingsPrefix(const AnsiString& text) {
  const AnsiString from = LegacySettingsBasePath;
  const AnsiString to = SettingsBasePath;
  AnsiString out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = text.find(from, pos);
    if (hit == AnsiString::npos) break;
    out.append(text, pos, hit - pos);
    out += to;
    pos = hit + from.size();
  }
  out.append(text, pos, AnsiString::npos);
  return out;
}

// The prefix is replaced in a temporary copy, so loading never changes the user's own file.
// Returns the path of the copy, or an empty string when the file cannot be read within the size
// limit or the copy cannot be written.
AnsiString PrepareIniFileCopy(const AnsiString& fileName) {
  std::string text;
  if (platform::ReadWholeFile(fileName, TIniFile::MaxFileSize, text) != 0) return AnsiString();
  const AnsiString copy = MakeTempFileNameOfKind(tfkTemp);
  if (copy.empty()) return copy;
  if (SaveStringToFile(copy, ReplaceLegacySettingsPrefix(text)) != 0) {
    ::unlink(copy.c_str());
    return AnsiString();
  }
  return copy;
}

// LastRunVer under Internal serves as the mark that a key holds real settings. The copy is made
// only when the current key lacks the mark and the legacy one has it, so settings already saved
// under the current key are not overwritten by older ones.
void MigrateLegacyRegistryKey() {
  platform::TRegistry reg(platform::HKEY_CURRENT_USER);
  const AnsiString current = SettingsBasePath;
  const AnsiString legacy = LegacySettingsBasePath;
  auto hasLastRunVer = [&](const AnsiString& base) {
    if (!reg.OpenKey(base + "Internal", false)) return false;
    const bool has = reg.ValueExists("LastRunVer");
    reg.CloseKey();
    return has;
  };
  if (hasLastRunVer(current) || !hasLastRunVer(legacy)) return;
  // Both base paths end in a backslash, as the plain append of "Internal" above shows; CopyKey is
  // given the key names without it.
  reg.CopyKey(legacy.substr(0, legacy.size() - 1), current.substr(0, current.size() - 1));
}

// Searches the XDG configuration folders in their order of preference and then the common data
// folder; the first file found wins. An unset and an empty variable both mean /etc/xdg.
AnsiString FindAdministratorSettingsFile() {
  const char* env = std::getenv("XDG_CONFIG_DIRS");
  const AnsiString dirs = env != nullptr && *env != '\0' ? env : "/etc/xdg";
  std::size_t pos = 0;
  // The last part has no colon behind it: colon becomes the length, pos moves one past it and the
  // loop ends. For "/a::b:/c" the empty part and the relative "b" are skipped, and /a and /c are
  // tried.
  while (pos <= dirs.size()) {
    std::size_t colon = dirs.find(':', pos);
    if (colon == AnsiString::npos) colon = dirs.size();
    AnsiString dir = dirs.substr(pos, colon - pos);
    pos = colon + 1;
    if (dir.empty() || dir[0] != platform::PathDelim) continue;  // only absolute folders count
    AddTrailingPathDelim(dir);
    const AnsiString candidate = dir + platform::ProgramFolderName + "/" + DefaultSettingsFileName;
    if (FileExists(candidate)) return candidate;
  }
  const AnsiString common = GetDataFolder(dfkCommon);
  if (!common.empty() && FileExists(common + DefaultSettingsFileName)) return common + DefaultSettingsFileName;
  return AnsiString();
}

// ---------------------------------------------------------------------------------------------
// The holder

TOptionsHolder::TOptionsHolder(TOptionsEnvironment environment) : Environment_(std::move(environment)) {
  // Kept as a replaceable function, so that the date used for pruning in WriteOptions can be set
  // from outside. The :: is needed because the member hides the global function of the same name.
  Today = [] { return ::Today(); };
  // LoadOptions and WriteOptions index RecentLists by section number, so there must be one list
  // per section from the start.
  for (std::uint8_t kind : RecentListKinds) RecentLists.emplace_back(kind);
}

TOptionsHolder::~TOptionsHolder() = default;

// The switches are tested in order of precedence: load nothing, INI file, registry. Without a
// switch, portable mode uses its file if there is one, and everything else ends at the registry.
void TOptionsHolder::ChooseStorage() {
  auto iniOrNull = [&](bool report) -> std::unique_ptr<TSettingsStorage> {
    const AnsiString file = SettingsFileName();
    if (FileExists(file)) {
      const AnsiString copy = PrepareIniFileCopy(file);
      if (!copy.empty()) return std::make_unique<TIniFile>(copy, false);
    }
    if (report) ShowError("Cannot open file \"" + file + "\".");
    return nullptr;
  };
  auto registry = [] {
    MigrateLegacyRegistryKey();
    return std::make_unique<TRegistryEx>();
  };
  if (IsCommandLineSwitchSet(swDontLoadSettings)) {
    Storage_ = std::make_unique<TSettingsStorage>();
  } else if (IsCommandLineSwitchSet(swLoadSettingsFromIni)) {
    // A file asked for by switch that cannot be opened is reported, and a plain TSettingsStorage
    // takes its place; there is no fall back to the registry, unlike in the portable case below.
    Storage_ = iniOrNull(true);
    if (!Storage_) Storage_ = std::make_unique<TSettingsStorage>();
  } else if (IsCommandLineSwitchSet(swLoadSettingsFromReg)) {
    Storage_ = registry();
  } else if (PortableMode() && FileExists(SettingsFileName())) {
    Storage_ = iniOrNull(false);
    if (!Storage_) Storage_ = registry();
  } else {
    Storage_ = registry();
  }
}

// BasePath is set on every call, because a store handed in through SetStorage has not been given
// one here and writers change it for a while.
TSettingsStorage& TOptionsHolder::GetStorage() {
  if (!Storage_) ChooseStorage();
  Storage_->BasePath = SettingsBasePath;
  return *Storage_;
}

// Replaces the store before or instead of the automatic choice. Passing null makes the next
// GetStorage choose again.
void TOptionsHolder::SetStorage(std::unique_ptr<TSettingsStorage> storage) { Storage_ = std::move(storage); }

// Looks for an administrator's settings file when the user seems to have no settings yet: not
// portable, no LastRunVer stored and no install stamp in the user's data folder.
void TOptionsHolder::PrepareStartupStore() {
  TSettingsStorage& s = GetStorage();
  TOptions& o = *Options();
  s.OpenKey("Internal");
  o.Internal.LastRunVer = s.ReadInteger("LastRunVer", OptNotSet, 2147483647, 0);
  if (!PortableMode() && o.Internal.LastRunVer == 0 && !FileExists(GetDataFolder(dfkUserAppData) + InstallStampFileName)) {
    const AnsiString admin = FindAdministratorSettingsFile();
    if (!admin.empty()) {
      // This destroys the store that s refers to, so s must not be used from here on.
      Storage_ = std::make_unique<TIniFile>(admin, false);
      Storage_->BasePath = SettingsBasePath;
    }
  }
  // Zero means that no earlier run was recorded; the run then counts as one of the present
  // version.
  if (o.Internal.LastRunVer == 0) o.Internal.LastRunVer = ProgramVersionNumber;
}

// Handles the stored forms ReadOption leaves alone. The section's key must already be open, as
// ForEachInSection sees to. False means the codec is not known here either.
bool TOptionsHolder::ReadCustom(TSettingsStorage& s, const TOptionDescriptor& d) {
  TOptions& o = *Options();
  switch (d.Codec) {
    case TOptionCodec::DocFormatName: {
      const int format = FormatFromName(s.ReadStr(d.Key));
      // Unknown names and formats that cannot be saved both end as format 0, so the field never
      // holds a format that a save would refuse.
      std::get<TIntRef>(d.Field)(o) = CanSaveFormat(format) ? format : 0;
      return true;
    }
    case TOptionCodec::HistoryList: {
      std::vector<WideString>& list = HistoryField(o, d);
      list.clear();
      const std::int32_t count = s.ReadInteger(d.Key, d.Min, d.Max, 0);
      // Counting down while inserting at the front keeps the stored order: value 0 is inserted
      // last and ends up first. Damaged or empty entries drop out without leaving a gap.
      for (std::int32_t i = count - 1; i >= 0; --i) {
        // Only whole units: an entry with digits left over was damaged and goes.
        WideString text;
        const AnsiString hex = s.ReadStr(HistoryValueName(d.DefaultText, i));
        if (hex.size() % 4 == 0 && HexToWideString(hex, text) && !text.empty()) list.insert(list.begin(), text);
      }
      return true;
    }
    case TOptionCodec::ColorSchemes: {
      o.UsrSchemes.clear();
      const std::int32_t count = s.ReadInteger("Count", 0, MaxStoredColorSchemes, 0);
      for (std::int32_t i = count - 1; i >= 0; --i) {
        const AnsiString name = s.ReadStr("Name" + std::to_string(i));
        // A scheme without a name is skipped, so the list may be shorter than Count; the next save
        // numbers the schemes afresh.
        if (name.empty()) continue;
        o.UsrSchemes.insert(o.UsrSchemes.begin(), {name, s.ReadStr("Data" + std::to_string(i))});
      }
      return true;
    }
    case TOptionCodec::MultiLine: {  // the AutoCorrect file extensions
      // A marker that tells a missing value from a stored empty one: missing leaves the present
      // extensions as they are, empty text clears the list.
      const AnsiString missing("\x01");
      const AnsiString text = s.ReadStr(d.Key, missing);
      if (text == missing) return true;
      std::vector<AnsiString> exts = SplitBars(text);
      std::erase(exts, AnsiString());
      std::sort(exts.begin(), exts.end());
      o.Autocorrect.FileExts = std::move(exts);
      return true;
    }
    default:
      return false;
  }
}

bool TOptionsHolder::WriteCustom(TSettingsStorage& s, const TOptionDescriptor& d) {
  TOptions& o = *Options();
  switch (d.Codec) {
    case TOptionCodec::DocFormatName: {
      const std::int32_t format = std::get<TIntRef>(d.Field)(o);
      // A number outside 0 to 6 would index past the names, so it is written as format 0.
      s.WriteString(d.Key, DocFormatShortNames[format >= 0 && format < 7 ? static_cast<std::size_t>(format) : 0]);
      return true;
    }
    case TOptionCodec::HistoryList: {
      const std::vector<WideString>& list = HistoryField(o, d);
      // Capped at d.Max, the same bound ReadCustom passes when it reads the count.
      const std::size_t count = std::min<std::size_t>(list.size(), static_cast<std::size_t>(d.Max));
      s.WriteInteger(d.Key, static_cast<std::int32_t>(count));
      for (std::size_t i = 0; i < count; ++i) {
        AnsiString hex;
        WideStringToHex(list[i], hex);
        s.WriteString(HistoryValueName(d.DefaultText, static_cast<int>(i)), hex);
      }
      return true;
    }
    case TOptionCodec::ColorSchemes: {
      const std::size_t count = std::min<std::size_t>(o.UsrSchemes.size(), MaxStoredColorSchemes);
      s.WriteInteger("Count", static_cast<std::int32_t>(count));
      for (std::size_t i = 0; i < count; ++i) {
        s.WriteString("Name" + std::to_string(i), o.UsrSchemes[i].first);
        s.WriteString("Data" + std::to_string(i), o.UsrSchemes[i].second);
      }
      return true;
    }
    case TOptionCodec::MultiLine:
      s.WriteString(d.Key, JoinBars(o.Autocorrect.FileExts));
      return true;
    default:
      return false;
  }
}

// Sections are compared exactly, so "OverusedWords" and "OverusedWords\" are two different
// sections and need a call each. The key is opened only when the first option that needs it turns
// up.
void TOptionsHolder::ForEachInSection(TSettingsStorage& s, const char* section, bool writing) {
  TOptions& o = *Options();
  bool open = false;
  for (const auto& d : OptionDescriptors()) {
    if (std::strcmp(d.Section, section) != 0) continue;
    // Long strings and byte blocks open a key of their own.
    const bool ownKey = d.Codec == TOptionCodec::LongString || d.Codec == TOptionCodec::ByteBlock;
    if (!ownKey && !open) {
      s.OpenKey(section);
      open = true;
    }
    if (writing) {
      if (!WriteOption(s, o, d, Environment_)) WriteCustom(s, d);
    } else if (!ReadOption(s, o, d, Environment_)) {
      ReadCustom(s, d);
    }
    // Such an option has moved the store to its own key, so the section must be opened again
    // before the next plain value.
    if (ownKey) open = false;
  }
}

// Values under the settings path that belong to other parts are remembered here, so that saving
// into a different store does not lose them. A repeated load starts the list afresh.
void TOptionsHolder::KeepForeignValues(TSettingsStorage& s) {
  Foreign_.clear();
  const std::size_t base = std::strlen(SettingsBasePath);
  for (TStoredValue& v : s.ListValues(SettingsBasePath))
    if (!IsOwnedKey(std::string_view(v.Key).substr(base))) Foreign_.push_back(std::move(v));
}

void TOptionsHolder::WriteForeignValues(TSettingsStorage& s, const std::vector<AnsiString>& written) {
  const AnsiString saved = s.BasePath;
  // The kept keys are full paths that already begin with the settings path; with BasePath left in
  // place it would be put in front twice.
  s.BasePath.clear();
  const AnsiString* open = nullptr;
  const std::size_t base = std::strlen(SettingsBasePath);
  for (const TStoredValue& v : Foreign_) {
    const std::string_view key = std::string_view(v.Key).substr(base);
    // A key that its owner has just written is skipped whole; otherwise the old values from the
    // load would overwrite the new ones.
    if (std::any_of(written.begin(), written.end(), [&](const AnsiString& w) { return SameNoCase(key, w); })) continue;
    // Reopens only when the key changes. The pointer into Foreign_ stays valid because the loop
    // does not alter the list.
    if (!open || !SameNoCase(*open, v.Key)) {
      s.OpenKey(v.Key);
      open = &v.Key;
    }
    if (v.IsInteger)
      s.WriteInteger(v.Name, v.Integer);
    else
      s.WriteString(v.Name, v.Text);
  }
  s.BasePath = saved;
}

void TOptionsHolder::LoadOptions() {
  TSettingsStorage& s = GetStorage();
  TOptions& o = *Options();
  ForEachInSection(s, "Internal", false);
  // Done right after Internal is read, so relative paths resolved later in the load start from
  // this folder. A missing folder is ignored and the current one stays.
  if (const AnsiString dir = DecodePortablePath(o.Windows.InitDir); !dir.empty() && FolderExists(dir))
    (void)::chdir(dir.c_str());
  ForEachInSection(s, "Internal\\TOC", false);
  ForEachInSection(s, "Internal\\Envelopes", false);
  ForEachInSection(s, "Internal\\Envelopes\\", false);
  ForEachInSection(s, "Internal\\Menus", false);
  ForEachInSection(s, "Internal\\Menus\\", false);
  ForEachInSection(s, "Internal\\MainWnd", false);
  ForEachInSection(s, "Internal\\FindReplace", false);
  ForEachInSection(s, "NewDocParams", false);
  ForEachInSection(s, "Preview", false);
  s.OpenKey("Preview");
  LoadViewModeSet(s, PreviewViewSet, true);
  ForEachInSection(s, "", false);
  ForEachInSection(s, "General", false);
  // Must follow the General section, which would otherwise bring the stored values back. Without
  // continued numbering the counters start at 1 in every run.
  if (!o.General.NewDocsContNum) {
    o.NewDoc_Index = 1;
    o.Internal.SavePict_Index = 1;
    o.Internal.SavePict_Web_Index = 1;
  }
  ForEachInSection(s, "DefDocTemplates", false);
  for (int i = 0; i < RecentListCount; ++i) {
    s.OpenKey(RecentListSections[i]);
    // A fresh list replaces the old one, so loading twice does not add entries to those of the
    // first load.
    RecentLists[static_cast<std::size_t>(i)] = TFileList(RecentListKinds[i]);
    RecentLists[static_cast<std::size_t>(i)].LoadFromStorage(s);
  }
  ForEachInSection(s, "View", false);
  s.OpenKey("View");
  LoadViewModeSet(s, NormalViewSet, false);
  // Copies the normal view's set into the View options, replacing what those fields held before;
  // the preview's set is only kept in the holder.
  ApplyViewModeSet(NormalViewSet);
  ForEachInSection(s, "Edit", false);
  ForEachInSection(s, "LoadSave", false);
  if (!o.Settings.BackupFolder.empty()) CreateFolderPath(DecodePortablePath(o.Settings.BackupFolder));
  ForEachInSection(s, "Print", false);
  ForEachInSection(s, "PageNum", false);
  ForEachInSection(s, "ColorScheme", false);
  ForEachInSection(s, "ColorScheme\\UsrSchemes", false);
  ForEachInSection(s, "Spellcheck", false);
  ForEachInSection(s, "Autocorrect", false);
  ForEachInSection(s, "SaveAsWeb", false);
  ForEachInSection(s, "ClipLib", false);
  ForEachInSection(s, "DateTime", false);
  // Emptied first, so that languages from an earlier load do not linger beside those of this
  // store.
  DateTimeFormatInfo().Languages.clear();
  DateTimeFormatInfo().Load(s);
  ForEachInSection(s, "OverusedWords", false);
  ForEachInSection(s, "OverusedWords\\", false);
  WritingData = WritingDataFromBlock(s.ReadBinary("WritingData"));
  EbookMeta = EbookMetaFromBlock(s.ReadBinary("EbookMeta"));
  KeepForeignValues(s);
}

void TOptionsHolder::WriteOptions(TSettingsStorage& s) {
  TFlagScope writing(Flags, ohfWriting);
  TOptions& o = *Options();
  s.BasePath = SettingsBasePath;
  {
    // The stored values are changed for the write only and then put back. Several saves in one run
    // therefore agree: with RunCount 7 in memory, each writes 8. At the largest 32-bit value the
    // count stays put instead of overflowing.
    const std::int32_t runCount = o.Internal.RunCount;
    const std::int32_t lastRunVer = o.Internal.LastRunVer;
    o.Internal.RunCount = runCount == 2147483647 ? runCount : runCount + 1;
    o.Internal.LastRunVer = ProgramVersionNumber;
    ForEachInSection(s, "Internal", true);
    o.Internal.RunCount = runCount;
    o.Internal.LastRunVer = lastRunVer;
  }
  ForEachInSection(s, "Internal\\TOC", true);
  ForEachInSection(s, "Internal\\Envelopes", true);
  ForEachInSection(s, "Internal\\Envelopes\\", true);
  ForEachInSection(s, "Internal\\Menus", true);
  ForEachInSection(s, "Internal\\Menus\\", true);
  ForEachInSection(s, "Internal\\MainWnd", true);
  ForEachInSection(s, "DefDocTemplates", true);
  for (int i = 0; i < RecentListCount; ++i) {
    s.OpenKey(RecentListSections[i]);
    RecentLists[static_cast<std::size_t>(i)].SaveToStorage(s);
  }
  ForEachInSection(s, "Internal\\FindReplace", true);
  ForEachInSection(s, "NewDocParams", true);
  ForEachInSection(s, "Preview", true);
  s.OpenKey("Preview");
  SaveViewModeSet(s, PreviewViewSet);
  ForEachInSection(s, "General", true);
  ForEachInSection(s, "View", true);
  s.OpenKey("View");
  SaveViewModeSet(s, NormalViewSet);
  ForEachInSection(s, "Edit", true);
  ForEachInSection(s, "LoadSave", true);
  ForEachInSection(s, "Print", true);
  ForEachInSection(s, "PageNum", true);
  ForEachInSection(s, "", true);
  std::vector<AnsiString> ownedNow;  // keys of other parts written here this time
  // Without a language manager LangHistory is not added to ownedNow, so a history kept from the
  // load as a foreign value goes back unchanged instead of being lost.
  if (const TLangManager* languages = LangManagerIfCreated()) {
    languages->SaveHistory(s);
    ownedNow.push_back("LangHistory");
  }
  // Each writer returns the keys it wrote. They are collected for WriteForeignValues, which has to
  // come after all of them.
  for (AnsiString& key : HotKeySettingsSlot.Get().WriteHotKeySettings(s)) ownedNow.push_back(std::move(key));
  for (AnsiString& key : FormatPaletteSettingsSlot.Get().WriteFormatPaletteSettings(s)) ownedNow.push_back(std::move(key));
  for (AnsiString& key : AutocorrectSettingsSlot.Get().WriteAutocorrectSettings(s)) ownedNow.push_back(std::move(key));
  for (AnsiString& key : SoundSettingsWriterSlot.Get().WriteSoundSettings(s)) ownedNow.push_back(std::move(key));
  ForEachInSection(s, "ColorScheme", true);
  ForEachInSection(s, "ColorScheme\\UsrSchemes", true);
  ForEachInSection(s, "Spellcheck", true);
  ForEachInSection(s, "Autocorrect", true);
  ForEachInSection(s, "SaveAsWeb", true);
  ForEachInSection(s, "ClipLib", true);
  ForEachInSection(s, "DateTime", true);
  DateTimeFormatInfo().Save(s);
  ForEachInSection(s, "OverusedWords", true);
  {
    // Until the data was unpacked the block goes back as it came; an empty one is written
    // too, so that no older block stays behind.
    const std::vector<std::uint8_t> block =
        (Flags & ohfOverusedUnpacked) != 0 ? OverusedUserDataToBlock(OverusedWords) : o.OverusedWords.LangCustomData;
    // The block has a key of its own below OverusedWords, so the base path is extended for this
    // one write. It is done here rather than through the table because its source depends on
    // ohfOverusedUnpacked.
    const AnsiString saved = s.BasePath;
    s.BasePath += "OverusedWords\\";
    s.WriteBinary("LangCustomData", block);
    s.BasePath = saved;
  }
  // Pruning changes the data in memory as well, not just what is written.
  PruneWritingData(WritingData, Today());
  s.WriteBinary("WritingData", WritingDataToBlock(WritingData));
  PruneEbookMeta(EbookMeta);
  s.WriteBinary("EbookMeta", EbookMetaToBlock(EbookMeta));
  WriteForeignValues(s, ownedNow);
  s.BasePath = SettingsBasePath;
}

// WriteOptions only fills the TIniFile; the outcome of the save is that of file.Save. The
// ohfIniTarget flag stays set until after it.
bool TOptionsHolder::SaveOptionsToIniFile(const AnsiString& fileName, AnsiString* errorText) {
  TFlagScope ini(Flags, ohfIniTarget);
  TIniFile file(fileName, true);
  WriteOptions(file);
  return file.Save(errorText);
}

bool TOptionsHolder::SaveOptionsToRegistry(AnsiString* errorText) {
  TRegistryEx registry;
  WriteOptions(registry);
  return registry.Flush(errorText);
}

// Saving switched off counts as success, so the caller has no error to show. Portable mode always
// saves to the INI file, even if none existed and the load came from the registry.
bool TOptionsHolder::SaveOptions(AnsiString* errorText) {
  if (IsCommandLineSwitchSet(swDontSaveSettings)) return true;
  if (IsCommandLineSwitchSet(swSaveSettingsToIni)) return SaveOptionsToIniFile(SettingsFileName(), errorText);
  if (IsCommandLineSwitchSet(swSaveSettingsToReg)) return SaveOptionsToRegistry(errorText);
  if (PortableMode()) return SaveOptionsToIniFile(SettingsFileName(), errorText);
  return SaveOptionsToRegistry(errorText);
}

// Returns the data of a language, creating it on first request. The stored block is unpacked only
// at the first call; until then WriteOptions passes it through untouched.
TOverusedWords_LangData& TOptionsHolder::GetOverusedWordsData(std::int32_t languageId) {
  // Keeps the primary language and drops the regional variant: 0x0409 and 0x0809 both become 0x009
  // and share one entry.
  const std::int32_t id = languageId & 0x3FF;
  if ((Flags & ohfOverusedUnpacked) == 0) {
    Flags |= ohfOverusedUnpacked;
    std::vector<std::uint8_t>& block = Options()->OverusedWords.LangCustomData;
    for (auto& entry : OverusedUserDataFromBlock(block)) {
      entry->LoadLanguageResources();
      OverusedWords.push_back(std::move(entry));
    }
    // From here on the unpacked list is the only source, and the flag makes WriteOptions build the
    // block from it.
    block.clear();
  }
  for (auto& entry : OverusedWords)
    if (entry->LanguageId == id) return *entry;
  auto entry = std::make_unique<TOverusedWords_LangData>(id);
  // Only a new language starts with the default ignored pairs; entries from the stored block keep
  // their own.
  entry->IgnoredPairs = SplitTextLines(entry->DefaultIgnoredPairs);
  entry->LoadLanguageResources();
  OverusedWords.push_back(std::move(entry));
  // The entry is a heap object of its own, so the reference stays valid when further languages are
  // added.
  return *OverusedWords.back();
}

void TOptionsHolder::ApplyOptions() {
  TOptions& o = *Options();
  if (TColorManager* colors = ColorManager()) colors->ApplyScheme();
  // A negative number is treated as 0; cast to size_t below, it would become a huge limit. The
  // same limit governs the recent lists and both search histories, which lose entries from the
  // end.
  const int keep = std::max(o.General.DocsToKeep, 0);
  for (TFileList& list : RecentLists) list.TrimToCount(keep);
  for (auto* history : {&o.Windows.StringsToFind, &o.Windows.StringsToReplace})
    if (history->size() > static_cast<std::size_t>(keep)) history->resize(static_cast<std::size_t>(keep));
}

// MouseMode is left out: it stays in the set and has no part in this copy.
void TOptionsHolder::ApplyViewModeSet(const TViewModeSet& set) {
  TViewOptions& view = Options()->View;
  view.Ruler = set.Ruler;
  view.VerRuler = set.VerRuler;
  view.ScrollBars = set.ScrollBars;
  view.StatusBar = set.StatusBar;
}

// The configured folder is created if need be and returned with a trailing delimiter. The current
// folder is used when the option is off or the decoded path is empty.
AnsiString TOptionsHolder::GetInitialDocumentFolder() {
  const TOptions& o = *Options();
  if (o.LoadSave.UseDocFolder) {
    AnsiString folder = DecodePortablePath(o.LoadSave.DocFolder);
    if (!folder.empty()) {
      AddTrailingPathDelim(folder);
      CreateFolderPath(folder);
      return folder;
    }
  }
  return GetCurrentFolder();
}

AnsiString TOptionsHolder::GetBackupFolder() const { return DecodePortablePath(Options()->Settings.BackupFolder); }

TOptionsHolder& OptionsHolder() {
  QV_ASSERT(Instance() != nullptr && "options holder used before it was set up");
  return *Instance();
}

bool OptionsHolderCreated() { return Instance() != nullptr; }

// Replaces and destroys a holder that already exists, so references obtained from OptionsHolder
// earlier must not be kept across this call.
TOptionsHolder& CreateOptionsHolder(const TOptionsEnvironment& environment) {
  Instance() = std::make_unique<TOptionsHolder>(environment);
  return *Instance();
}

void FreeOptionsHolder() { Instance().reset(); }
