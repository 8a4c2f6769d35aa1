// The "Options" dialog: six pages (General, View, Edit, Load / Save, Colors, Spellcheck) over a
// copy of the program's options, written back on OK; the colour schemes with Apply, Save As
// and Delete; saving the settings into an ini file and loading them from one by restarting
// the program.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/Options.h"
#include "foundation/ui/Forms.h"
#include "services/OptionsEditor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TUpDownEdit;
class TSpellcheckerEdit;

inline constexpr int OptionsPageCount = 6;
extern const char* const OptionsPageNames[OptionsPageCount];

class TOptionsEditorForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TOptionsEditorForm(QWidget* parent, const TOptions& options);
  ~TOptionsEditorForm() override;

  TOptions Copy;
  std::vector<AnsiString> FavoriteFonts;
  TColorScheme EditedScheme;
  TColorSchemeList Schemes;
  AnsiString ProposedName;
  bool FavoritesChanged = false;
  bool ColorsApplied = false;
  // The program queued to start at program end (Load from File).
  bool RestartQueued = false;
  // Begun at the first use of Spellcheckers & Dictionaries: Cancel rolls the spellcheckers'
  // files back to their state before it, OK keeps them.
  std::unique_ptr<TSpellcheckerEdit> SpellcheckerEdit;

  QTabWidget* PageControl = nullptr;
  // General
  QCheckBox* NewDocAtStartUpChkBx = nullptr;
  QCheckBox* ContNumerationChkBx = nullptr;
  QCheckBox* ShowTemplatesChkBx = nullptr;
  QCheckBox* FullPathsChkBx = nullptr;
  QCheckBox* UpdateFldsChkBx = nullptr;
  QCheckBox* FavFntChkBx = nullptr;
  TUpDownEdit* DocsToRememberUpDnEdt = nullptr;
  QComboBox* MeasSysCmbBx = nullptr;
  QLineEdit* UserNameEdt = nullptr;
  QPushButton* FontSizesBtn = nullptr;
  QPushButton* OptMsgsBtn = nullptr;
  QPushButton* FormatsBtn = nullptr;
  QPushButton* FavFontsBtn = nullptr;
  QPushButton* AddrBooksBtn = nullptr;
  // View
  QCheckBox* ViewSymbChkBx[6] = {};
  QCheckBox* ViewAllSymbChkBx = nullptr;
  QCheckBox* FullScreenChkBx[8] = {};
  QComboBox* FieldShadingCmbBx = nullptr;
  QCheckBox* PicPlchldChkBx = nullptr;
  QCheckBox* DraftWrapToWndChkBx = nullptr;
  // Edit
  QCheckBox* EditChkBx[14] = {};
  QComboBox* HLinkColorCmbBx = nullptr;
  QCheckBox* HLinkULineChkBx = nullptr;
  // Load / Save
  QCheckBox* SuperCompactRTFChkBx = nullptr;
  QCheckBox* FileNameFromDocChkBx = nullptr;
  QCheckBox* ReloadDocsChkBx = nullptr;
  QCheckBox* OfferDocPropChkBx = nullptr;
  QCheckBox* SaveCaretPosChkBx = nullptr;
  QCheckBox* SafeguardChkBx = nullptr;
  TUpDownEdit* SafeguardIntervalUpDnEdt = nullptr;
  QCheckBox* UseDocFldrChkBx = nullptr;
  QLineEdit* DocFldrEdt = nullptr;
  QPushButton* BrowseFldrBtn = nullptr;
  QCheckBox* HLinkChkBx = nullptr;
  QCheckBox* LoadImgChkBx = nullptr;
  QPushButton* BackupBtn = nullptr;
  // Colors
  QComboBox* ColorSchemeCmbBx = nullptr;
  QPushButton* SaveAsBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;
  QListWidget* ColorElementLstBx = nullptr;
  QComboBox* ColorCmbBx = nullptr;
  QCheckBox* SmrtClrsChkBx = nullptr;
  QPushButton* ApplyBtn = nullptr;
  // Spellcheck
  QCheckBox* SplChkAsYouTypeChkBx = nullptr;
  QCheckBox* UlineSpellMistChkBx = nullptr;
  QPushButton* SpellcheckersBtn = nullptr;
  QCheckBox* SpellFlagChkBx[6] = {};  // bits 0, 1, 2, 3, 4, 6
  // Bottom
  QPushButton* SaveToFileBtn = nullptr;
  QPushButton* LoadFromFileBtn = nullptr;

  // Controls from the copy, and the copy from the controls.
  void RefreshControls();
  void TakeControls();
  // The Colors page's buttons.
  bool SaveSchemeAs(const AnsiString& name, AnsiString* error = nullptr);
  void DeleteScheme();
  void ApplyColors();
  // Save to File and Load from File with the file already chosen (the buttons ask for it).
  bool SaveToFile(const AnsiString& fileName);
  bool LoadFromFile(const AnsiString& fileName);
  void DlgButtonsClick(QObject* sender) override;

 private:
  void BuildGeneral(QWidget* page);
  void BuildView(QWidget* page);
  void BuildEdit(QWidget* page);
  void BuildLoadSave(QWidget* page);
  void BuildColors(QWidget* page);
  void BuildSpellcheck(QWidget* page);
  void Changed();
  void RefreshColors();
  void SpellcheckAsYouTypeToggled(bool on);
  // "My Favorite Fonts...": the favourites edited with every installed font offered.
  void EditFavoriteFonts();
  bool refreshing_ = false;
  int schemeIndex_ = -1;
};

// File choosers of the dialog; tests replace them. Empty: cancelled.
extern std::function<AnsiString(QWidget*)> ChooseSettingsFileToSave;
extern std::function<AnsiString(QWidget*)> ChooseSettingsFileToLoad;
extern std::function<bool(const AnsiString&, WideString&)> AskColorSchemeName;
// Redraws the documents, toolbars and side panel in the colours of the moment (set by the
// program; Apply and Cancel after Apply call it).
extern std::function<void()> OptionsRepaintHook;

// Runs the dialog at the page on the program's options: true when the options were changed
// (OK), after they were written back and applied to the options holder. The window refresh is
// the caller's.
bool ExecuteOptionsDialog(int page);
