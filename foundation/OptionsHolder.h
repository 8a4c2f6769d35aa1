// TOptionsHolder: the one owner of the settings store of a run. It chooses the store once
// (the null store, the registry or an ini file) from the command-line switches and portable
// mode, fills the options record and the other settings it keeps at start-up, writes them all
// back at shut-down or into an exported ini file, and carries the per-document writing data
// and e-book metadata.
//
// Settings of parts of the program that do not read them yet (toolbars, hot keys, sounds,
// AutoCorrect lists, hyphenation, the format palette and others) are carried as they were
// read: every key below the program's settings path that the holder does not write itself is
// written back unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/Options.h"
#include "foundation/OverusedWords.h"
#include "foundation/RecentFiles.h"
#include "foundation/Settings.h"
#include "foundation/WritingData.h"
#include "platform/Core.h"

// The view settings of the document windows, one set for the normal views and one for the
// print preview.
struct TViewModeSet {
  bool Ruler = true;
  bool VerRuler = true;
  std::uint8_t ScrollBars = 3;  // 0..3
  bool StatusBar = true;
  std::uint8_t MouseMode = 0;   // 0..6
  friend bool operator==(const TViewModeSet&, const TViewModeSet&) = default;
};

// Flags of the holder.
inline constexpr std::uint8_t ohfWriting = 1;           // options are being written
inline constexpr std::uint8_t ohfIniTarget = 2;         // the target is an ini file
inline constexpr std::uint8_t ohfOverusedUnpacked = 4;  // the overused-words data was unpacked

// The settings path of the program's earlier versions, copied once.
inline constexpr const char* LegacySettingsBasePath = "\\Software\\Tarnwick, Inc.\\Quorvell.1_x\\";
// The version number this program writes as LastRunVer (1.6.5.10).
inline constexpr std::int32_t ProgramVersionNumber = 10605010;
inline constexpr const char* DefaultSettingsFileName = "Quorvell.ini";
inline constexpr const char* InstallStampFileName = "install_stamp";

// The six recent-file lists, in the order of RecentListSections.
enum TRecentListIndex : std::uint8_t {
  rlRecentDocs = 0,
  rlOpenDocFiles = 1,
  rlSaveDocAsFiles = 2,
  rlInsertDocFiles = 3,
  rlInsertPictureFolders = 4,
  rlInsertPictureFiles = 5,
};
inline constexpr int RecentListCount = 6;
extern const char* const RecentListSections[RecentListCount];

class TOptionsHolder {
 public:
  explicit TOptionsHolder(TOptionsEnvironment environment);
  ~TOptionsHolder();
  TOptionsHolder(const TOptionsHolder&) = delete;
  TOptionsHolder& operator=(const TOptionsHolder&) = delete;

  std::uint8_t Flags = 0;
  TViewModeSet NormalViewSet;
  TViewModeSet PreviewViewSet{true, true, 2, true, 3};
  // Kept here until the document dispatcher owns them.
  std::vector<TFileList> RecentLists;
  TWritingDataList WritingData;
  TEbookMetaList EbookMeta;
  // The overused-words data of the languages asked for so far.
  TOverusedWordsList OverusedWords;
  // The day the saving walks compare with; today by default.
  std::function<TCalendarDate()> Today;

  const TOptionsEnvironment& Environment() const { return Environment_; }

  // The store, chosen on the first call; its BasePath is set to the settings path on every
  // call.
  TSettingsStorage& GetStorage();
  // The start-up's look at the store before loading: reads LastRunVer; on a first run of an
  // installed copy (LastRunVer 0, no install stamp) an administrator's settings file replaces
  // the store; a LastRunVer of 0 then becomes the current version.
  void PrepareStartupStore();
  // Replaces the store (the start-up's first-run file; tests).
  void SetStorage(std::unique_ptr<TSettingsStorage> storage);

  // Fills the options and the settings kept here from the store.
  void LoadOptions();
  // Writes all settings to the target the switches and portable mode choose. False, with the
  // reason, when the target could not be written.
  bool SaveOptions(AnsiString* errorText = nullptr);
  bool SaveOptionsToRegistry(AnsiString* errorText = nullptr);
  bool SaveOptionsToIniFile(const AnsiString& fileName, AnsiString* errorText = nullptr);
  // Writes everything into a store (the saves above use it).
  void WriteOptions(TSettingsStorage& storage);

  // The overused-words data of a language (its low 10 bits); the saved user data is unpacked
  // on the first call. English starts with its default ignored pairs.
  TOverusedWords_LangData& GetOverusedWordsData(std::int32_t languageId);

  // After the options dialog: the dialogs' measurement unit set from the options, the colour
  // scheme applied to the colour manager, the recent-file lists trimmed to DocsToKeep and both
  // find-and-replace histories to DocsToKeep entries.
  // (The open documents, the clipboard history, the toolbars and the spellcheckers take the
  // options themselves once they exist.)
  void ApplyOptions();

  // Makes a view-mode set current: its rulers, scroll bars and status bar go into the view
  // options.
  void ApplyViewModeSet(const TViewModeSet& set);
  // The first folder of file dialogs: the documents folder of the options (created when
  // missing) when UseDocFolder is on, else the current folder; with a trailing "/".
  AnsiString GetInitialDocumentFolder();
  AnsiString GetBackupFolder() const;

 private:
  void ChooseStorage();
  // Reads or writes every option of the section in the table's order.
  void ForEachInSection(TSettingsStorage& s, const char* section, bool writing);
  bool ReadCustom(TSettingsStorage& s, const TOptionDescriptor& d);
  bool WriteCustom(TSettingsStorage& s, const TOptionDescriptor& d);
  void KeepForeignValues(TSettingsStorage& s);
  // Leaves out the keys given, which other parts wrote themselves this time.
  void WriteForeignValues(TSettingsStorage& s, const std::vector<AnsiString>& written);

  TOptionsEnvironment Environment_;
  std::unique_ptr<TSettingsStorage> Storage_;
  std::vector<TStoredValue> Foreign_;  // values of keys the holder does not own, as read
};

// The program's holder, from CreateOptionsHolder (TProcessRoot, after the options) to
// FreeOptionsHolder.
TOptionsHolder& OptionsHolder();
bool OptionsHolderCreated();
TOptionsHolder& CreateOptionsHolder(const TOptionsEnvironment& environment);
void FreeOptionsHolder();

// The settings file: a name with a folder part is used as it is, a bare name lies in the
// documents data folder.
AnsiString ResolveSettingsFileName(const AnsiString& name);
// The settings file of the switches: the value of sfn, else "Quorvell.ini", resolved.
AnsiString SettingsFileName();
// The text of a settings file with the sections of the earlier versions' path moved to the
// current one.
AnsiString ReplaceLegacySettingsPrefix(const AnsiString& text);
// Writes that text to a new private temporary file (mode 0600) and returns its name; empty
// when the file cannot be read or no temporary file can be made.
AnsiString PrepareIniFileCopy(const AnsiString& fileName);
// Copies the registry settings of the earlier versions once, when the current path has no
// LastRunVer and the old one has.
void MigrateLegacyRegistryKey();
// An administrator's settings file for the first run: the first "Quorvell/Quorvell.ini" in
// $XDG_CONFIG_DIRS (default /etc/xdg), else "Quorvell.ini" in data folder kind 0; empty when
// none exists.
AnsiString FindAdministratorSettingsFile();
