/*
 * Builds the tabbed Options dialog over a private copy of the program's options and writes the
 * result back when the user confirms. The Build methods create the controls and connect them; a
 * change then runs TakeControls, which reads the controls into Copy, and RefreshControls, which
 * shows Copy again with dependent boxes enabled, ticked or greyed. The flag refreshing_ keeps the
 * second step from triggering the first. Colours travel beside Copy, in EditedScheme and Schemes,
 * and are turned back into option fields on saving. ExecuteOptionsDialog runs the whole exchange:
 * it opens the form, then commits its state or puts back what was touched meanwhile.
 */
#include "services/ui/OptionsEditorForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "dialogs/AddressBookDialogs.h"
#include "dialogs/BackupDialogs.h"
#include "dialogs/SpellcheckersDialog.h"
#include "dialogs/FontDialog.h"
#include "foundation/Constant.h"
#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "foundation/OptionsHolder.h"
#include "foundation/SystemHelpers.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/NumericEdits.h"
#include "foundation/ui/QtText.h"
#include "foundation/Unicode.h"
#include "language/Spellcheck.h"
#include "language/SpellcheckerEdit.h"
#include "foundation/ui/StringEditors.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtShellDialogs.h"
#include "services/ui/OptionSubDialogs.h"

// The order is the page index used elsewhere: the constructor's switch picks the Build method by
// it, and DlgButtonsClick jumps to pages 0 and 3 to show a wrong number. Reordering the names
// means changing those places as well. The names also serve as object names of the pages.
const char* const OptionsPageNames[OptionsPageCount] = {"General", "View", "Edit", "Load / Save", "Colors",
                                                        "Spellcheck"};

namespace {

// In a caption a single & marks the shortcut letter, and && shows one ampersand. The box belongs
// to the parent widget, which deletes it.
QCheckBox* Check(QWidget* parent, const char* name, const char* caption, int x, int y, int w = 260) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(x, y, w, 22);
  return box;
}

QLabel* Label(QWidget* parent, const char* caption, int x, int y, int w) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->setGeometry(x, y, w, 20);
  return label;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int x, int y, int w = 150) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, y, w, 25);
  return button;
}

TUpDownEdit* UpDown(QWidget* parent, const char* name, int min, int max, int x, int y) {
  auto* edit = new TUpDownEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->SetNrOfDigitsAfterSeparator(0);
  edit->SetMin(min);
  edit->SetMax(max);
  edit->setGeometry(x, y, 50, 22);
  edit->AttachUpDown();
  return edit;
}

// The Edit page's plain boxes, in page order.
struct TEditBox {
  const char* Name;
  const char* Caption;
  // A pointer to member, applied as o.Edit.*Field both when reading and when showing the boxes, so
  // one table row ties caption, control and option together.
  bool TEditOptions::*Field;
};
// The position in the table also decides the layout: rows 0 to 6 fill the left column and rows 7
// to 13 the right one. The loops over it use the literal count 14, so adding a row means changing
// them and the EditChkBx array too.
constexpr TEditBox EditBoxes[14] = {
    {"RplcSelectionChkBx", "&Replace selection on input", &TEditOptions::ReplaceSel},
    {"SelWholeWordsChkBx", "Select &whole words automatically", &TEditOptions::SelWholeWords},
    {"DiscreteScrollingChkBx", "A&nticipatory scrolling", &TEditOptions::DiscrVerScroll},
    {"FrmtWithoutSelectionChkBx", "F&ormat without selection", &TEditOptions::FmtWithoutSel},
    {"URLsAsWordsChkBx", "&Treat Internet addresses as words", &TEditOptions::TreatURLsAsWords},
    {"TabLstLvlChkBx", "Tab and &Backspace change list levels", &TEditOptions::TabLstLvl},
    {"CtrlClkToFollowHLinkChkBx", "Us&e Ctrl+Click to follow hyperlink", &TEditOptions::CtrlClkToFollowHLink},
    {"ClickTypeChkBx", "&Click && Type", &TEditOptions::ClickType},
    {"DragDropChkBx", "&Drag && Drop", &TEditOptions::DragDrop},
    {"GrpUndoChkBx", "&Group undo", &TEditOptions::GroupUndo},
    {"UndoAfterSaveChkBx", "Undo &after save", &TEditOptions::UndoAfterSave},
    {"FindWordAtCursorChkBx", "&Find word at cursor", &TEditOptions::FindWordAtCursor},
    {"SmartCutPasteChkBx", "&Smart Cut && Paste", &TEditOptions::WiseCutPaste},
    {"ClprdHstrChkBx", "Clipboard &History", &TEditOptions::ClprdHstr},
};

// Row i stands for bit i of View.SpecSymbTypesEx, so reordering the rows would change what stored
// values mean. A tick is a set bit.
constexpr const char* SymbolBoxes[6][2] = {
    {"ViewTabsChkBx", "&Tab characters"},       {"ViewSpacesChkBx", "&Spaces"},
    {"ViewParsChkBx", "&Paragraph end marks"},   {"ViewOptHyphChkBx", "Optional h&yphens"},
    {"ViewBkmrksChkBx", "Book&mark delimiters"}, {"ViewFootEndChkBx", "F&ootnote/endnote automatic marks"}};
// Row i stands for bit i of View.FS_GUI, but the other way round from the symbol boxes: the boxes
// say what is hidden, so a tick is a cleared bit.
constexpr const char* FullScreenBoxes[8][2] = {
    {"FSMainMenuChkBx", "Main m&enu"},      {"FSToolbarChkBx", "Too&lbars"},
    {"FSRulerChkBx", "&Rulers"},            {"FSScrollbarChkBx", "Scroll&bars"},
    {"FSCtrlBrdChkBx", "&Control Board"},   {"FSDocBarChkBx", "Docume&nt Bar"},
    {"FSStatusBarChkBx", "Stat&us bar"},    {"FSTaskbarChkBx", "&Windows Taskbar"}};
// The spelling boxes after the first two, with their bits of Flags2.
constexpr struct {
  const char* Name;
  const char* Caption;
  // The mask is written out because it does not follow from the row number: the sixth row is 0x40,
  // not 0x20.
  std::uint16_t Bit;
} SpellBoxes[6] = {
    {"IgnoreCapWordsChkBx", "Ignore &capitalized words", 0x1},
    {"IgnoreAllCapsWordsChkBx", "Ignore &all-caps words", 0x2},
    {"IgnoreWordsWithNumsChkBx", "Ignore words with &numbers", 0x4},
    {"IgnoreMixedCaseChkBx", "Ignore words with &mixed case", 0x8},
    {"IgnoreURLsChkBx", "Ignore &Internet and file addresses", 0x10},
    {"ReportDbldWordsChkBx", "Report &doubled words", 0x40},
};

// Stops at one character, so the root "/" survives, while "/home/docs//" becomes "/home/docs". An
// empty string comes back empty.
AnsiString WithoutTrailingSeparator(AnsiString folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

// Asks Linux for the running executable through its /proc link. With the error_code overload a
// failed read gives an empty string instead of an exception.
AnsiString ProgramFile() {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? AnsiString() : path.string();
}

}  // namespace

// The choosers are replaceable function objects, and an empty result means that the user
// cancelled. The folder and the default file name are joined as they are, so DocumentsDataFolder
// has to end with its separator. Without options the holder is not asked, and the dialog starts
// from the bare file name.
std::function<AnsiString(QWidget*)> ChooseSettingsFileToSave = [](QWidget* parent) {
  const TOptions* o = Options();
  const QString start = AnsiToQ((o != nullptr ? OptionsHolder().Environment().DocumentsDataFolder : AnsiString()) +
                                DefaultSettingsFileName);
  return QToAnsi(QFileDialog::getSaveFileName(parent, QStringLiteral("Save Settings to File..."), start,
                                              QStringLiteral("INI files (*.ini)")));
};
std::function<AnsiString(QWidget*)> ChooseSettingsFileToLoad = [](QWidget* parent) {
  return QToAnsi(QFileDialog::getOpenFileName(parent, QStringLiteral("Load Settings from File..."), QString(),
                                              QStringLiteral("INI files (*.ini)")));
};
// The name is passed in as the proposal and comes back edited. False means cancelled and ends the
// Save As loop.
std::function<bool(const AnsiString&, WideString&)> AskColorSchemeName = [](const AnsiString& caption,
                                                                           WideString& name) {
  return ShowStringEditDialog(name, caption, {});
};

// Copy and Schemes are taken from the options first, and EditedScheme is loaded before the closing
// RefreshControls, which reads it to draw the colour list. That last call needs the controls of
// all six pages, so it must stay after the page loop.
TOptionsEditorForm::TOptionsEditorForm(QWidget* parent, const TOptions& options)
    : TStdDlgForm(parent, 470, 400), Copy(options), Schemes(options.UsrSchemes) {
  setObjectName(QStringLiteral("OptionsEditorForm"));
  setWindowTitle(QStringLiteral("Options"));
  SetHelpContext(24000);
  EditedScheme.LoadFromText(options.Colors);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setGeometry(6, 6, 458, 350);
  for (int i = 0; i < OptionsPageCount; ++i) {
    // Created without a parent; addTab hands the page over to the tab widget, which then owns it.
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(OptionsPageNames[i]));
    switch (i) {
      case 0: BuildGeneral(page); break;
      case 1: BuildView(page); break;
      case 2: BuildEdit(page); break;
      case 3: BuildLoadSave(page); break;
      case 4: BuildColors(page); break;
      default: BuildSpellcheck(page); break;
    }
    PageControl->addTab(page, QString::fromLatin1(OptionsPageNames[i]));
  }
  SaveToFileBtn = Button(this, "SaveToFileBtn", "Save to &File...", 6, 366, 110);
  LoadFromFileBtn = Button(this, "LoadFromFileBtn", "&Load from File...", 122, 366, 110);
  // TakeControls comes first because it turns the typed text into values, so the checks after it
  // judge what the user sees. The interval counts only while its box is ticked, matching
  // TakeControls, which ignores it otherwise.
  connect(SaveToFileBtn, &QPushButton::clicked, this, [this] {
    TakeControls();
    if (!DocsToRememberUpDnEdt->IsValid()) return DocsToRememberUpDnEdt->ShowInvalidMessage();
    if (SafeguardChkBx->isChecked() && !SafeguardIntervalUpDnEdt->IsValid())
      return SafeguardIntervalUpDnEdt->ShowInvalidMessage();
    const AnsiString file = ChooseSettingsFileToSave(this);
    if (!file.empty()) SaveToFile(file);
  });
  connect(LoadFromFileBtn, &QPushButton::clicked, this, [this] {
    const AnsiString file = ChooseSettingsFileToLoad(this);
    if (!file.empty()) LoadFromFile(file);
  });
  RefreshControls();
}

void TOptionsEditorForm::BuildGeneral(QWidget* page) {
  NewDocAtStartUpChkBx = Check(page, "NewDocAtStartUpChkBx", "Create a &new document at startup", 10, 10);
  ContNumerationChkBx = Check(page, "ContNumerationChkBx", "&Continuous numeration", 30, 34);
  ShowTemplatesChkBx = Check(page, "ShowTemplatesChkBx", "Always show tem&plates window", 10, 58);
  FullPathsChkBx = Check(page, "FullPathsChkBx", "Show &full paths", 10, 82);
  UpdateFldsChkBx = Check(page, "UpdateFldsChkBx", "&Update fields on print", 10, 106);
  FavFntChkBx = Check(page, "FavFntChkBx", "Use M&y Favorite Fonts only", 10, 130);
  QLabel* label0 = Label(page, "Number of items in the &histories:", 10, 160, 220);
  DocsToRememberUpDnEdt = UpDown(page, "DocsToRememberUpDnEdt", 0, 30, 232, 159);
  label0->setBuddy(DocsToRememberUpDnEdt);
  QLabel* label1 = Label(page, "&Measurement system:", 10, 190, 150);
  MeasSysCmbBx = new QComboBox(page);
  MeasSysCmbBx->setObjectName(QStringLiteral("MeasSysCmbBx"));
  for (const char* unit : {"Centimeters", "Inches", "Points", "Picas", "Millimeters"})
    MeasSysCmbBx->addItem(QString::fromLatin1(unit));
  MeasSysCmbBx->setGeometry(160, 188, 140, 22);
  label1->setBuddy(MeasSysCmbBx);
  QLabel* label2 = Label(page, "U&ser name:", 10, 220, 150);
  UserNameEdt = new QLineEdit(page);
  UserNameEdt->setObjectName(QStringLiteral("UserNameEdt"));
  UserNameEdt->setGeometry(160, 218, 200, 22);
  label2->setBuddy(UserNameEdt);
  FontSizesBtn = Button(page, "FontSizesBtn", "Font Si&zes...", 290, 10);
  OptMsgsBtn = Button(page, "OptMsgsBtn", "Option&al Messages...", 290, 40);
  FormatsBtn = Button(page, "FormatsBtn", "F&ormats && Templates...", 290, 70);
  FavFontsBtn = Button(page, "FavFontsBtn", "My Fa&vorite Fonts...", 290, 100);
  AddrBooksBtn = Button(page, "AddrBooksBtn", "Address &Books...", 290, 130);
  for (QCheckBox* box : {NewDocAtStartUpChkBx, ContNumerationChkBx, ShowTemplatesChkBx, FullPathsChkBx, UpdateFldsChkBx})
    connect(box, &QCheckBox::toggled, this, &TOptionsEditorForm::Changed);
  // Apart from changing the option, this marks the favourites as changed, so that OK hands the
  // list to the font manager. The refreshing_ test is needed because setChecked in RefreshControls
  // emits toggled too.
  connect(FavFntChkBx, &QCheckBox::toggled, this, [this] {
    if (!refreshing_) FavoritesChanged = true;
    Changed();
  });
  // Connected after the items are added. The first addItem moves the current index from -1 to 0,
  // and an early signal would run Changed while the controls of the later pages do not exist yet.
  // The other combo boxes connected to Changed follow the same order.
  connect(MeasSysCmbBx, &QComboBox::currentIndexChanged, this, &TOptionsEditorForm::Changed);
  DocsToRememberUpDnEdt->OnValueChanged = [this] { Changed(); };
  // The sub-dialogs get parts of Copy by reference, so what they change reaches the program's
  // options with the rest on OK. No refresh follows, since no control on this form shows these
  // values.
  connect(FontSizesBtn, &QPushButton::clicked, this, [this] { ExecuteFontSizesDialog(this, Copy.General.FontSizes); });
  connect(OptMsgsBtn, &QPushButton::clicked, this, [this] { ExecuteOptionalMessagesDialog(this, Copy.Internal.OptMsgs); });
  connect(FormatsBtn, &QPushButton::clicked, this,
          [this] { ExecuteFormatsTemplatesDialog(this, Copy.General.DefDocTemplates); });
  connect(FavFontsBtn, &QPushButton::clicked, this, &TOptionsEditorForm::EditFavoriteFonts);
  connect(AddrBooksBtn, &QPushButton::clicked, this, [this] { ShowAddressBookManager(this); });
}

void TOptionsEditorForm::BuildView(QWidget* page) {
  Label(page, "Special symbols:", 10, 8, 200);
  for (int i = 0; i < 6; ++i) {
    ViewSymbChkBx[i] = Check(page, SymbolBoxes[i][0], SymbolBoxes[i][1], 20, 28 + 22 * i, 230);
    connect(ViewSymbChkBx[i], &QCheckBox::toggled, this, &TOptionsEditorForm::Changed);
  }
  ViewAllSymbChkBx = Check(page, "ViewAllSymbChkBx", "&All", 20, 160, 200);
  // Writes the bits straight into Copy instead of calling Changed: the six boxes still show the
  // old state, and TakeControls would read it back over the new one. Switching off clears just the
  // six low bits, so 255 becomes 192 (0xC0) and the two bits without a box stay.
  connect(ViewAllSymbChkBx, &QCheckBox::toggled, this, [this](bool on) {
    if (refreshing_) return;
    if (on)
      Copy.View.SpecSymbTypesEx = 255;
    else
      Copy.View.SpecSymbTypesEx &= static_cast<std::uint8_t>(~0x3F);
    RefreshControls();
  });
  auto* group = new QGroupBox(QStringLiteral("\"Full Screen\" mode hides:"), page);
  group->setGeometry(260, 8, 185, 200);
  for (int i = 0; i < 8; ++i) {
    FullScreenChkBx[i] = Check(group, FullScreenBoxes[i][0], FullScreenBoxes[i][1], 10, 20 + 22 * i, 170);
    connect(FullScreenChkBx[i], &QCheckBox::toggled, this, &TOptionsEditorForm::Changed);
  }
  QLabel* label3 = Label(page, "&Field shading:", 10, 220, 100);
  FieldShadingCmbBx = new QComboBox(page);
  FieldShadingCmbBx->setObjectName(QStringLiteral("FieldShadingCmbBx"));
  for (const char* item : {"Never", "When the \"Special Symbols\" mode is on", "Always"})
    FieldShadingCmbBx->addItem(QString::fromLatin1(item));
  FieldShadingCmbBx->setGeometry(110, 218, 260, 22);
  label3->setBuddy(FieldShadingCmbBx);
  connect(FieldShadingCmbBx, &QComboBox::currentIndexChanged, this, &TOptionsEditorForm::Changed);
  PicPlchldChkBx = Check(page, "PicPlchldChkBx", "Picture placehol&ders", 10, 250);
  DraftWrapToWndChkBx = Check(page, "DraftWrapToWndChkBx", "Draft view: wrap to w&indow", 10, 274);
  connect(PicPlchldChkBx, &QCheckBox::toggled, this, &TOptionsEditorForm::Changed);
  connect(DraftWrapToWndChkBx, &QCheckBox::toggled, this, &TOptionsEditorForm::Changed);
}

void TOptionsEditorForm::BuildEdit(QWidget* page) {
  for (int i = 0; i < 14; ++i) {
    // Seven boxes to a column: i = 9 lands in the right column at x = 258, in row 9 % 7 = 2, at y
    // = 10 + 24 * 2 = 58.
    EditChkBx[i] = Check(page, EditBoxes[i].Name, EditBoxes[i].Caption, i < 7 ? 10 : 258, 10 + 24 * (i % 7), i < 7 ? 245 : 190);
    connect(EditChkBx[i], &QCheckBox::toggled, this, &TOptionsEditorForm::Changed);
  }
  auto* group = new QGroupBox(QStringLiteral("Default formatting for hyperlinks"), page);
  group->setGeometry(10, 190, 435, 60);
  Label(group, "Color:", 10, 24, 50);
  HLinkColorCmbBx = new QComboBox(group);
  HLinkColorCmbBx->setObjectName(QStringLiteral("HLinkColorCmbBx"));
  // The data is stored as the unsigned value 4278190080, not as the negative number the same bits
  // make in an int32. RefreshControls casts through uint32 before searching for the same reason;
  // without that cast this item would not be found.
  HLinkColorCmbBx->addItem(QStringLiteral("Auto"), QVariant(static_cast<qlonglong>(0xFF000000u)));
  for (const TColorName& c : ColorNames)
    HLinkColorCmbBx->addItem(QString::fromLatin1(c.Name), QVariant(static_cast<qlonglong>(c.Color)));
  HLinkColorCmbBx->setGeometry(60, 22, 150, 22);
  HLinkULineChkBx = Check(group, "HLinkULineChkBx", "&Underline", 230, 22, 150);
  connect(HLinkColorCmbBx, &QComboBox::currentIndexChanged, this, &TOptionsEditorForm::Changed);
  connect(HLinkULineChkBx, &QCheckBox::toggled, this, &TOptionsEditorForm::Changed);
}

void TOptionsEditorForm::BuildLoadSave(QWidget* page) {
  SuperCompactRTFChkBx = Check(page, "SuperCompactRTFChkBx", "Save s&upercompact RTF documents", 10, 10, 300);
  FileNameFromDocChkBx = Check(page, "FileNameFromDocChkBx", "E&xtract file name from document", 10, 34, 300);
  ReloadDocsChkBx = Check(page, "ReloadDocsChkBx", "Re&load open documents at startup", 10, 58, 300);
  OfferDocPropChkBx = Check(page, "OfferDocPropChkBx", "Offer document prop&erties on saving", 10, 82, 300);
  SaveCaretPosChkBx = Check(page, "SaveCaretPosChkBx", "Save cursor &position", 10, 106, 300);
  SafeguardChkBx = Check(page, "SafeguardChkBx", "&Safeguard every", 10, 134, 120);
  SafeguardIntervalUpDnEdt = UpDown(page, "SafeguardIntervalUpDnEdt", 0, 120, 132, 134);
  Label(page, "minutes (against system failure & crashes)", 198, 135, 254)->setTextFormat(Qt::PlainText);
  UseDocFldrChkBx = Check(page, "UseDocFldrChkBx", "Suggest saving &documents to:", 10, 164, 300);
  DocFldrEdt = new QLineEdit(page);
  DocFldrEdt->setObjectName(QStringLiteral("DocFldrEdt"));
  DocFldrEdt->setReadOnly(true);
  DocFldrEdt->setGeometry(30, 190, 310, 22);
  BrowseFldrBtn = Button(page, "BrowseFldrBtn", "B&rowse...", 348, 189, 90);
  HLinkChkBx = Check(page, "HLinkChkBx", "Open &hyperlinks to supported documents in Quorvell", 10, 222, 400);
  LoadImgChkBx = Check(page, "LoadImgChkBx", "Download images from the &Web", 10, 246, 300);
  BackupBtn = Button(page, "BackupBtn", "&Backup Files...", 10, 280, 130);
  for (QCheckBox* box : {SuperCompactRTFChkBx, FileNameFromDocChkBx, ReloadDocsChkBx, OfferDocPropChkBx,
                         SaveCaretPosChkBx, UseDocFldrChkBx, HLinkChkBx, LoadImgChkBx})
    connect(box, &QCheckBox::toggled, this, &TOptionsEditorForm::Changed);
  // LoadSave.AutoSave holds both the tick and the minutes, with 0 for off. The interval box is
  // blank while off, so ticking puts 3 minutes into Copy first and lets RefreshControls fill and
  // enable the box. Going through Changed would read the blank box instead.
  connect(SafeguardChkBx, &QCheckBox::toggled, this, [this](bool on) {
    if (refreshing_) return;
    Copy.LoadSave.AutoSave = on ? 3 : 0;
    RefreshControls();
  });
  SafeguardIntervalUpDnEdt->OnValueChanged = [this] { Changed(); };
  // The folder is created beforehand so that the chooser has an existing place to start from; a
  // failure to create it is ignored. The path is kept with a trailing slash, "/home/docs" becoming
  // "/home/docs/", while the edit box shows it without one. Cancelling leaves DocFolder as it was.
  connect(BrowseFldrBtn, &QPushButton::clicked, this, [this] {
    AnsiString folder = WithoutTrailingSeparator(Copy.LoadSave.DocFolder);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder), ec);
    if (!platform::BrowseForFolder("Choose a home folder for your Quorvell documents:", folder)) return;
    Copy.LoadSave.DocFolder = WithoutTrailingSeparator(folder) + "/";
    RefreshControls();
  });
  connect(BackupBtn, &QPushButton::clicked, this, [this] { ShowBackupFilesDialog(Copy.LoadSave); });
}

void TOptionsEditorForm::BuildColors(QWidget* page) {
  QLabel* label4 = Label(page, "Color &Scheme:", 10, 10, 100);
  ColorSchemeCmbBx = new QComboBox(page);
  ColorSchemeCmbBx->setObjectName(QStringLiteral("ColorSchemeCmbBx"));
  ColorSchemeCmbBx->setGeometry(10, 30, 250, 22);
  label4->setBuddy(ColorSchemeCmbBx);
  SaveAsBtn = Button(page, "SaveAsBtn", "Sa&ve As...", 270, 29, 80);
  DeleteBtn = Button(page, "DeleteBtn", "&Delete", 356, 29, 80);
  QLabel* label5 = Label(page, "&Item:", 10, 62, 100);
  ColorElementLstBx = new QListWidget(page);
  ColorElementLstBx->setObjectName(QStringLiteral("ColorElementLstBx"));
  ColorElementLstBx->setGeometry(10, 82, 250, 206);
  label5->setBuddy(ColorElementLstBx);
  ColorElementLstBx->setIconSize(QSize(14, 14));
  for (const char* name : ColorSchemeSlotNames) ColorElementLstBx->addItem(QString::fromLatin1(name));
  QLabel* label6 = Label(page, "&Color:", 270, 62, 100);
  ColorCmbBx = new QComboBox(page);
  ColorCmbBx->setObjectName(QStringLiteral("ColorCmbBx"));
  ColorCmbBx->setGeometry(270, 82, 166, 22);
  label6->setBuddy(ColorCmbBx);
  SmrtClrsChkBx = Check(page, "SmrtClrsChkBx", "Opti&mize onscreen contrast of text colors", 10, 294, 330);
  ApplyBtn = Button(page, "ApplyBtn", "&Apply", 356, 292, 80);
  // Qt emits activated for choices of the user, not for setCurrentIndex. The chosen index is
  // remembered before the refresh so that, when two schemes have equal colours, RefreshColors
  // keeps the one picked rather than searching for a match.
  connect(ColorSchemeCmbBx, &QComboBox::activated, this, [this](int index) {
    if (refreshing_ || index < 0) return;
    schemeIndex_ = index;
    EditedScheme.Assign(Schemes.Schemes()[static_cast<std::size_t>(index)]);
    RefreshControls();
  });
  // Another item needs its own colour shown in the colour box. RefreshColors may set the row
  // itself, and without the test that would start a second refresh inside the first.
  connect(ColorElementLstBx, &QListWidget::currentRowChanged, this, [this] {
    if (!refreshing_) RefreshControls();
  });
  // Double-clicking an item opens the full colour chooser, starting from the colour GetColor gives
  // for it. The result is cut to its low 24 bits, so it cannot be negative and cannot be mistaken
  // for the -1 that stands for "System Color".
  connect(ColorElementLstBx, &QListWidget::itemDoubleClicked, this, [this] {
    const int slot = ColorElementLstBx->currentRow();
    if (slot < 0) return;
    TColorRef color = EditedScheme.GetColor(slot);
    if (!ChooseMoreColor(this, color)) return;
    EditedScheme.Colors[static_cast<std::size_t>(slot)] = static_cast<std::int32_t>(color & 0xFFFFFF);
    RefreshControls();
  });
  // The item data is the value to store, including -1 for "System Color". It goes into
  // EditedScheme alone; the saved schemes stay as they are until Save As.
  connect(ColorCmbBx, &QComboBox::activated, this, [this](int index) {
    const int slot = ColorElementLstBx->currentRow();
    if (refreshing_ || slot < 0 || index < 0) return;
    EditedScheme.Colors[static_cast<std::size_t>(slot)] = static_cast<std::int32_t>(ColorCmbBx->itemData(index).toLongLong());
    RefreshControls();
  });
  connect(SmrtClrsChkBx, &QCheckBox::toggled, this, &TOptionsEditorForm::Changed);
  // Proposes the name of the user scheme last selected, or a free name when there is none. A
  // refused name shows its error and the question is asked again with the same text variable; the
  // loop ends on success or cancel.
  connect(SaveAsBtn, &QPushButton::clicked, this, [this] {
    WideString name = AnsiToWide(ProposedName.empty() ? Schemes.FreeSchemeName() : ProposedName);
    for (;;) {
      if (!AskColorSchemeName("Save Color Scheme As", name)) return;
      AnsiString error;
      if (SaveSchemeAs(WideToAnsi(name), &error)) return;
      ShowError(error);
    }
  });
  connect(DeleteBtn, &QPushButton::clicked, this, &TOptionsEditorForm::DeleteScheme);
  connect(ApplyBtn, &QPushButton::clicked, this, &TOptionsEditorForm::ApplyColors);
}

void TOptionsEditorForm::BuildSpellcheck(QWidget* page) {
  SplChkAsYouTypeChkBx = Check(page, "SplChkAsYouTypeChkBx", "Spellcheck As-You-&Type", 10, 10, 300);
  UlineSpellMistChkBx = Check(page, "UlineSpellMistChkBx", "&Underline misspellings", 30, 34, 300);
  for (int i = 0; i < 6; ++i) {
    SpellFlagChkBx[i] = Check(page, SpellBoxes[i].Name, SpellBoxes[i].Caption, 10, 66 + 24 * i, 300);
    connect(SpellFlagChkBx[i], &QCheckBox::toggled, this, &TOptionsEditorForm::Changed);
  }
  connect(SplChkAsYouTypeChkBx, &QCheckBox::toggled, this, &TOptionsEditorForm::SpellcheckAsYouTypeToggled);
  SpellcheckersBtn = Button(page, "SpellcheckersBtn", "&Spellcheckers && Dictionaries...", 10, 222, 220);
  // The editing session starts when this button is first pressed and is kept for later presses, so
  // several visits form one unit. ExecuteOptionsDialog closes it with End on OK or Rollback
  // otherwise; starting a new session on each press would lose the earlier starting point.
  connect(SpellcheckersBtn, &QPushButton::clicked, this, [this] {
    TSpellcheckManager& manager = GetSpellcheckManager();
    if (SpellcheckerEdit == nullptr) {
      SpellcheckerEdit = std::make_unique<TSpellcheckerEdit>(manager);
      SpellcheckerEdit->Begin();
    }
    ExecuteSpellcheckEditDialog(this, manager);
  });
  connect(UlineSpellMistChkBx, &QCheckBox::toggled, this, &TOptionsEditorForm::Changed);
}

// The unique_ptr that holds SpellcheckerEdit needs the complete TSpellcheckerEdit type where it is
// destroyed, and it is complete here.
TOptionsEditorForm::~TOptionsEditorForm() = default;

// Works on the form's own FavoriteFonts, which ExecuteOptionsDialog fills from the font manager
// and gives back on OK. Cancelling returns before the list is cleared. Without a font manager the
// list of installed fonts is simply empty. Blank entries are dropped on the way back, and the list
// counts as changed even if the user confirmed it unaltered.
void TOptionsEditorForm::EditFavoriteFonts() {
  // Every installed font is offered, whatever the favourites restriction says.
  TWideStringList list, installed;
  for (const AnsiString& name : FavoriteFonts) list.Add(AnsiToWide(name));
  if (const TFontManager* fonts = FontManagerCreated() ? FontManager() : nullptr)
    for (int f = 0; f < fonts->FamilyCount(); ++f) installed.Add(AnsiToWide(fonts->Family(f).Name));
  if (!ShowStringListEditDialog(list, &installed, "Favorite Fonts", "&Favorite Fonts:", 0, 0, false, {}, {}, {}))
    return;
  FavoriteFonts.clear();
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const AnsiString name = WideToAnsi(list.GetString(i));
    if (!name.empty()) FavoriteFonts.push_back(name);
  }
  FavoritesChanged = true;
}

// Handles the tie between as-you-type checking and Copy.Edit.PowerType, which cannot stay on
// without it. Switching checking off asks first and, if confirmed, switches PowerType off and
// records that this happened automatically. Switching it on offers to enable PowerType as well,
// and accepting clears that record. Where PowerType needs no change, no question is asked. The
// checkbox itself reaches Flags2 through the closing Changed.
void TOptionsEditorForm::SpellcheckAsYouTypeToggled(bool on) {
  if (refreshing_) return;
  if (!on && Copy.Edit.PowerType) {
    if (ShowOptionalMessage("Spellcheck-As-You-Type is required by the Quorvell Razar Edov feature (Tools | Razar "
                            "Edov). Disabling Spellcheck-As-You-Type will also disable Razar Edov.\r\rDo you still "
                            "want to disable Spellcheck-As-You-Type?",
                            mkConfirmation, 40) != mrYes) {
      // TakeControls has not run yet, so Copy.Flags2 still has the old bit and showing Copy again
      // undoes the click.
      RefreshControls();  // ticked again
      return;
    }
    Copy.Edit.PowerType = false;
    Copy.Edit.PowerType_AutoDisabled = true;
  } else if (on && !Copy.Edit.PowerType) {
    if (ShowOptionalMessage("Spellcheck-As-You-Type is now enabled. Would you like to also enable the Quorvell "
                            "Razar Edov feature (Tools | Razar Edov)?",
                            mkConfirmation, 41) == mrYes) {
      Copy.Edit.PowerType = true;
      Copy.Edit.PowerType_AutoDisabled = false;
    }
  }
  Changed();
}

// The common handler of most controls. Taking comes before showing, or the refresh would overwrite
// the user's change with the old value. The refresh is needed for what depends on the change, such
// as the "All" box and the enabled states. During a refresh this must do nothing: setChecked emits
// signals, and reading controls that are only half updated would spoil Copy.
void TOptionsEditorForm::Changed() {
  if (refreshing_) return;
  TakeControls();
  RefreshControls();
}

// Reads the controls into Copy. A number that is not valid, or a combo box with nothing selected,
// leaves the earlier value in place, so a caller that must report a wrong number has to check it
// itself. Scheme colours are not collected here because their handlers write to EditedScheme
// directly.
void TOptionsEditorForm::TakeControls() {
  TOptions& o = Copy;
  o.General.NewDocAtStartUp = NewDocAtStartUpChkBx->isChecked();
  o.General.NewDocsContNum = ContNumerationChkBx->isChecked();
  o.General.AlwaysShowTemplWnd = ShowTemplatesChkBx->isChecked();
  o.General.FullPaths = FullPathsChkBx->isChecked();
  o.General.UpdFlds = UpdateFldsChkBx->isChecked();
  o.General.FavFonts = FavFntChkBx->isChecked();
  DocsToRememberUpDnEdt->UpdateValueFromText();
  if (DocsToRememberUpDnEdt->IsValid()) o.General.DocsToKeep = DocsToRememberUpDnEdt->Value();
  // The index is -1 when nothing is selected, and the cast would turn that into 255.
  if (MeasSysCmbBx->currentIndex() >= 0) o.General.Measurements = static_cast<std::uint8_t>(MeasSysCmbBx->currentIndex());
  o.General.UsrName = QToAnsi(UserNameEdt->text());

  // Starts from all ones and clears the bit of each unticked box. With just "Tab characters"
  // unticked the result is 254, and with all six unticked it is 192, since bits 6 and 7 have no
  // box and come out set.
  std::uint8_t symbols = 255;
  for (int i = 0; i < 6; ++i)
    if (!ViewSymbChkBx[i]->isChecked()) symbols &= static_cast<std::uint8_t>(~(1u << i));
  o.View.SpecSymbTypesEx = symbols;
  // Here a tick clears the bit. Hiding the main menu (bit 0) and the rulers (bit 2) gives 255 - 1
  // - 4 = 250.
  std::uint8_t fullScreen = 255;
  for (int i = 0; i < 8; ++i)
    if (FullScreenChkBx[i]->isChecked()) fullScreen &= static_cast<std::uint8_t>(~(1u << i));
  o.View.FS_GUI = fullScreen;
  if (FieldShadingCmbBx->currentIndex() >= 0) o.View.FldShading = static_cast<std::uint8_t>(FieldShadingCmbBx->currentIndex());
  o.View.PicPlchld = PicPlchldChkBx->isChecked();
  o.View.Draft_WrapToWnd = DraftWrapToWndChkBx->isChecked();

  for (int i = 0; i < 14; ++i) o.Edit.*EditBoxes[i].Field = EditChkBx[i]->isChecked();
  if (HLinkColorCmbBx->currentIndex() >= 0)
    o.Edit.HLinkColor = static_cast<std::int32_t>(HLinkColorCmbBx->currentData().toLongLong());
  o.Edit.HLinkULine = HLinkULineChkBx->isChecked() ? 1 : 0;

  o.LoadSave.SuperCmpctSave = SuperCompactRTFChkBx->isChecked();
  o.LoadSave.GetFileNameFromDoc = FileNameFromDocChkBx->isChecked();
  o.LoadSave.ReloadDocs = ReloadDocsChkBx->isChecked();
  o.LoadSave.OfferDocProp = OfferDocPropChkBx->isChecked();
  o.LoadSave.SaveCaretPos = SaveCaretPosChkBx->isChecked();
  // An interval of 0 is stored like an unticked box, so the next refresh removes the tick.
  if (SafeguardChkBx->isChecked()) {
    SafeguardIntervalUpDnEdt->UpdateValueFromText();
    if (SafeguardIntervalUpDnEdt->IsValid()) o.LoadSave.AutoSave = SafeguardIntervalUpDnEdt->Value();
  } else {
    o.LoadSave.AutoSave = 0;
  }
  o.LoadSave.UseDocFolder = UseDocFldrChkBx->isChecked();
  o.LoadSave.OpenHLinksInPlace = HLinkChkBx->isChecked();
  o.LoadSave.DnldImgsFromWeb = LoadImgChkBx->isChecked();

  o.SmrtClrs = SmrtClrsChkBx->isChecked();

  // Starts from the present flags so that bits without a box on this page are carried over, while
  // scStrictCase is set on each pass.
  std::uint16_t flags = o.Flags2 | scStrictCase;
  // Sets or clears one bit and leaves the others alone: clearing 0x4 in 0x47 gives 0x43.
  auto put = [&flags](std::uint16_t bit, bool on) { flags = on ? (flags | bit) : (flags & static_cast<std::uint16_t>(~bit)); };
  put(scCheckAsYouType, SplChkAsYouTypeChkBx->isChecked());
  put(scUnderlineMisspellings, UlineSpellMistChkBx->isChecked());
  for (int i = 0; i < 6; ++i) put(SpellBoxes[i].Bit, SpellFlagChkBx[i]->isChecked());
  o.Flags2 = flags;
}

// Shows Copy in the controls and sets which of them are enabled. The flag mutes the handlers while
// the setters emit their signals. It must be lowered again at the end, so an early return in
// between would leave the dialog deaf to further input.
void TOptionsEditorForm::RefreshControls() {
  refreshing_ = true;
  const TOptions& o = Copy;
  NewDocAtStartUpChkBx->setChecked(o.General.NewDocAtStartUp);
  ContNumerationChkBx->setChecked(o.General.NewDocsContNum);
  ContNumerationChkBx->setEnabled(o.General.NewDocAtStartUp);
  ShowTemplatesChkBx->setChecked(o.General.AlwaysShowTemplWnd);
  FullPathsChkBx->setChecked(o.General.FullPaths);
  UpdateFldsChkBx->setChecked(o.General.UpdFlds);
  FavFntChkBx->setChecked(o.General.FavFonts);
  // An invalid entry is left as typed; replacing it would hide the mistake from the user before OK
  // can report it.
  if (DocsToRememberUpDnEdt->IsValid()) DocsToRememberUpDnEdt->SetValue(o.General.DocsToKeep);
  MeasSysCmbBx->setCurrentIndex(o.General.Measurements);
  if (QToAnsi(UserNameEdt->text()) != o.General.UsrName) UserNameEdt->setText(AnsiToQ(o.General.UsrName));

  for (int i = 0; i < 6; ++i) ViewSymbChkBx[i]->setChecked((o.View.SpecSymbTypesEx & (1u << i)) != 0);
  // This box has no option of its own: it is ticked when all six low bits are set. 0xDF & 0x3F is
  // 0x1F, so one missing symbol leaves it unticked.
  ViewAllSymbChkBx->setChecked((o.View.SpecSymbTypesEx & 0x3F) == 0x3F);
  for (int i = 0; i < 8; ++i) FullScreenChkBx[i]->setChecked((o.View.FS_GUI & (1u << i)) == 0);
  FieldShadingCmbBx->setCurrentIndex(o.View.FldShading);
  PicPlchldChkBx->setChecked(o.View.PicPlchld);
  DraftWrapToWndChkBx->setChecked(o.View.Draft_WrapToWnd);

  for (int i = 0; i < 14; ++i) EditChkBx[i]->setChecked(o.Edit.*EditBoxes[i].Field);
  int colorIndex = HLinkColorCmbBx->findData(QVariant(static_cast<qlonglong>(static_cast<std::uint32_t>(o.Edit.HLinkColor))));
  // A colour outside the named list gets an item of its own at the end, so that the current index
  // is valid and TakeControls reads the same colour back. This list is not rebuilt, so the item
  // stays and is found by later refreshes.
  if (colorIndex < 0) {
    AnsiString name;
    TColorManager::GetColorName(static_cast<TColorRef>(o.Edit.HLinkColor), name);
    HLinkColorCmbBx->addItem(AnsiToQ(name), QVariant(static_cast<qlonglong>(static_cast<std::uint32_t>(o.Edit.HLinkColor))));
    colorIndex = HLinkColorCmbBx->count() - 1;
  }
  HLinkColorCmbBx->setCurrentIndex(colorIndex);
  HLinkULineChkBx->setChecked(o.Edit.HLinkULine == 1);

  SuperCompactRTFChkBx->setChecked(o.LoadSave.SuperCmpctSave);
  FileNameFromDocChkBx->setChecked(o.LoadSave.GetFileNameFromDoc);
  ReloadDocsChkBx->setChecked(o.LoadSave.ReloadDocs);
  OfferDocPropChkBx->setChecked(o.LoadSave.OfferDocProp);
  SaveCaretPosChkBx->setChecked(o.LoadSave.SaveCaretPos);
  // Since 0 means off, the number alone decides the tick and whether the interval box is enabled
  // and filled.
  SafeguardChkBx->setChecked(o.LoadSave.AutoSave > 0);
  SafeguardIntervalUpDnEdt->setEnabled(o.LoadSave.AutoSave > 0);
  if (o.LoadSave.AutoSave > 0) {
    // Wrong text stays visible for the later error message, but a blank box is filled, because it
    // was cleared while safeguarding was off.
    if (SafeguardIntervalUpDnEdt->IsValid() || SafeguardIntervalUpDnEdt->text().isEmpty())
      SafeguardIntervalUpDnEdt->SetValue(o.LoadSave.AutoSave);
    if (SafeguardIntervalUpDnEdt->text().isEmpty()) SafeguardIntervalUpDnEdt->setText(QString::number(o.LoadSave.AutoSave));
  } else {
    SafeguardIntervalUpDnEdt->clear();
  }
  UseDocFldrChkBx->setChecked(o.LoadSave.UseDocFolder);
  DocFldrEdt->setText(AnsiToQ(WithoutTrailingSeparator(o.LoadSave.DocFolder)));
  DocFldrEdt->setToolTip(DocFldrEdt->text());
  DocFldrEdt->setEnabled(o.LoadSave.UseDocFolder);
  BrowseFldrBtn->setEnabled(o.LoadSave.UseDocFolder);
  HLinkChkBx->setChecked(o.LoadSave.OpenHLinksInPlace);
  LoadImgChkBx->setChecked(o.LoadSave.DnldImgsFromWeb);

  SmrtClrsChkBx->setChecked(o.SmrtClrs);
  RefreshColors();

  SplChkAsYouTypeChkBx->setChecked((o.Flags2 & scCheckAsYouType) != 0);
  UlineSpellMistChkBx->setChecked((o.Flags2 & scUnderlineMisspellings) != 0);
  UlineSpellMistChkBx->setEnabled((o.Flags2 & scCheckAsYouType) != 0);
  for (int i = 0; i < 6; ++i) SpellFlagChkBx[i]->setChecked((o.Flags2 & SpellBoxes[i].Bit) != 0);
  refreshing_ = false;
}

// Shows the scheme list, the swatches and the colour of the selected item from Schemes and
// EditedScheme. It relies on RefreshControls having raised refreshing_, because it changes the
// list's row.
void TOptionsEditorForm::RefreshColors() {
  const std::vector<TColorScheme>& schemes = Schemes.Schemes();
  // The items are rebuilt only when their number differs. The loop that follows renews the texts,
  // which covers a list of the same length with other names.
  if (ColorSchemeCmbBx->count() != static_cast<int>(schemes.size())) {
    ColorSchemeCmbBx->clear();
    for (const TColorScheme& s : schemes) ColorSchemeCmbBx->addItem(AnsiToQ(s.Name));
  }
  for (int i = 0; i < static_cast<int>(schemes.size()); ++i)
    ColorSchemeCmbBx->setItemText(i, AnsiToQ(schemes[static_cast<std::size_t>(i)].Name));
  // The remembered index holds while that scheme still equals the edited colours; otherwise a
  // matching scheme is looked for. A negative index means that the colours match none: the box
  // then shows no scheme and Delete is disabled.
  if (schemeIndex_ < 0 || schemeIndex_ >= static_cast<int>(schemes.size()) ||
      !TColorManager::SchemesEqual(schemes[static_cast<std::size_t>(schemeIndex_)], EditedScheme))
    schemeIndex_ = Schemes.IndexOfEqual(EditedScheme);
  ColorSchemeCmbBx->setCurrentIndex(schemeIndex_);
  // Left alone when no scheme matches, so after changing a colour of a user scheme, Save As still
  // proposes that scheme's name. For a built-in scheme it is emptied, which makes Save As ask for
  // a free name.
  if (schemeIndex_ >= 0)
    ProposedName = TColorSchemeList::IsBuiltIn(schemeIndex_) ? AnsiString() : schemes[static_cast<std::size_t>(schemeIndex_)].Name;
  DeleteBtn->setEnabled(schemeIndex_ >= 0);

  for (int slot = 0; slot < ColorSlotCount; ++slot) {
    QPixmap swatch(14, 14);
    swatch.fill(QColor(platform::QRgbOf(EditedScheme.GetColor(slot))));
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    // With a one-pixel pen drawRect reaches one pixel beyond the given size, so 13 draws the frame
    // along the edge of the 14-pixel swatch.
    painter.drawRect(0, 0, 13, 13);
    painter.end();
    ColorElementLstBx->item(slot)->setIcon(QIcon(swatch));
  }
  // Guarantees a valid slot before it is used as an index into Colors.
  if (ColorElementLstBx->currentRow() < 0) ColorElementLstBx->setCurrentRow(0);
  const int slot = ColorElementLstBx->currentRow();
  // Rebuilt on each refresh, so a special colour added for one item does not remain in the list
  // for the next.
  ColorCmbBx->clear();
  ColorCmbBx->addItem(QStringLiteral("System Color"), QVariant(static_cast<qlonglong>(-1)));
  for (const TColorName& c : ColorNames) ColorCmbBx->addItem(QString::fromLatin1(c.Name), QVariant(static_cast<qlonglong>(c.Color)));
  const std::int32_t value = EditedScheme.Colors[static_cast<std::size_t>(slot)];
  // The signed value is searched as it is, so -1 finds "System Color". Casting through uint32, as
  // done for the hyperlink colour, would make it 4294967295 and miss that item.
  int index = ColorCmbBx->findData(QVariant(static_cast<qlonglong>(value)));
  if (index < 0) {
    AnsiString name;
    TColorManager::GetColorName(static_cast<TColorRef>(value), name);
    ColorCmbBx->addItem(AnsiToQ(name), QVariant(static_cast<qlonglong>(value)));
    index = ColorCmbBx->count() - 1;
  }
  ColorCmbBx->setCurrentIndex(index);
}

// Saves the edited colours in the form's own scheme list, which reaches the program's options on
// OK. On failure it returns false, leaves the selection unchanged and passes the error text to the
// caller. On success the new index is remembered, so the saved scheme is selected even if another
// has equal colours.
bool TOptionsEditorForm::SaveSchemeAs(const AnsiString& name, AnsiString* error) {
  const int index = Schemes.SaveAs(name, EditedScheme, error);
  if (index < 0) return false;
  schemeIndex_ = index;
  RefreshControls();
  return true;
}

void TOptionsEditorForm::DeleteScheme() {
  AnsiString error;
  const int index = ColorSchemeCmbBx->currentIndex();
  if (index < 0) return;
  // Delete may fail without a text, and then nothing is shown.
  if (!Schemes.Delete(index, &error)) {
    if (!error.empty()) ShowError(error);
    return;
  }
  // The old index no longer points to the deleted scheme and may now name its successor. The
  // edited colours are kept, and the refresh looks for another scheme that equals them.
  schemeIndex_ = -1;
  RefreshControls();
}

// Shows the edited colours in the running program while the dialog stays open. The contrast option
// is switched only for the repaint and then put back, because it is committed with Copy on OK. The
// colour text stays in the live options, and ColorsApplied tells ExecuteOptionsDialog to restore
// it when the dialog is cancelled.
void TOptionsEditorForm::ApplyColors() {
  TOptions* o = Options();
  if (o == nullptr) return;
  EditedScheme.SaveToText(o->Colors);
  const bool smart = o->SmrtClrs;
  o->SmrtClrs = SmrtClrsChkBx->isChecked();
  if (TColorManager* manager = ColorManager()) manager->ApplyScheme();
  if (OptionsRepaintHook) OptionsRepaintHook();
  o->SmrtClrs = smart;
  ColorsApplied = true;
}

// The holder saves the live options, so the form's state is put in their place for the duration of
// the call and the former state is restored before an error is shown. Saving to a file therefore
// does not commit the dialog. A message is made up from the file name when the holder gives none.
bool TOptionsEditorForm::SaveToFile(const AnsiString& fileName) {
  TOptions* o = Options();
  if (o == nullptr) return false;
  TakeControls();
  TOptions current = *o;
  *o = Copy;
  // Must follow the assignment of Copy, which still holds the colour text and user schemes from
  // when the dialog opened.
  EditedScheme.SaveToText(o->Colors);
  o->UsrSchemes = Schemes.UserSchemes();
  AnsiString error;
  const bool saved = OptionsHolder().SaveOptionsToIniFile(fileName, &error);
  *o = current;
  if (!saved) ShowError(error.empty() ? "Cannot create file \"" + fileName + "\"." : error);
  return saved;
}

// Does not read the settings into the form: after a check and a confirmation it arranges a restart
// of the program with arguments that name the file. False means that the file was refused or the
// user declined, and the dialog stays open.
bool TOptionsEditorForm::LoadFromFile(const AnsiString& fileName) {
  const AnsiString problem = CheckSettingsFileForLoading(fileName);
  if (!problem.empty()) {
    ShowError(problem);
    return false;
  }
  if (ShowMessageBox("Do you want to load the settings from \"" + fileName + "\", and restart Quorvell?",
                     mkConfirmation, mbsYesNo) != mrYes)
    return false;
  StartAfterExitProgram = ProgramFile();
  StartAfterExitParameters = LoadSettingsArguments(fileName);
  RestartQueued = true;
  // Closing as cancelled makes ExecuteOptionsDialog drop the form's changes instead of storing
  // them before the restart.
  SetModalResult(mrCancel);
  CloseIfResult();
  return true;
}

// Button 0 is the one that confirms. Its numbers are checked before TakeControls, which would
// silently keep the old value for a wrong one. On an error the page with the box is brought
// forward and the result is reset to mrNone, so the dialog stays open. Other buttons go straight
// to the base class.
void TOptionsEditorForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0]) {
    DocsToRememberUpDnEdt->UpdateValueFromText();
    if (!DocsToRememberUpDnEdt->IsValid()) {
      PageControl->setCurrentIndex(0);
      DocsToRememberUpDnEdt->ShowInvalidMessage();
      SetModalResult(mrNone);
      return;
    }
    // Checked only while ticked, because the box is blank when safeguarding is off.
    if (SafeguardChkBx->isChecked() && !SafeguardIntervalUpDnEdt->IsValid()) {
      PageControl->setCurrentIndex(3);
      SafeguardIntervalUpDnEdt->ShowInvalidMessage();
      SetModalResult(mrNone);
      return;
    }
    TakeControls();
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

// Empty until someone assigns it, hence the test before each call; calling an empty std::function
// throws.
std::function<void()> OptionsRepaintHook;

// Runs the dialog and returns true when it was confirmed. Without options it returns false and
// shows nothing. The snapshots taken before the form opens serve the cancel branch at the end.
bool ExecuteOptionsDialog(int page) {
  TOptions* o = Options();
  if (o == nullptr) return false;
  const std::vector<std::int32_t> fontSizes = o->General.FontSizes;
  const TAnswerBlock answers = o->Internal.OptMsgs;
  const AnsiString colors = o->Colors;
  TOptionsEditorForm form(nullptr, *o);
  TFontManager* fonts = FontManagerCreated() ? FontManager() : nullptr;
  // The form does not fetch the favourites itself, so they are handed over before it is shown.
  if (fonts != nullptr) form.FavoriteFonts = fonts->FontHistory;
  // A page number out of range is brought to the nearest page: 9 opens page 5 and -1 opens page 0.
  LastOptionsPage = std::clamp(page, 0, OptionsPageCount - 1);
  form.PageControl->setCurrentIndex(LastOptionsPage);
  PlaceDialogWhenShown(&form);
  const bool ok = form.exec() == mrOk;
  // Remembered after cancelling too, so a caller can reopen the dialog where the user left it.
  LastOptionsPage = form.PageControl->currentIndex();
  if (ok) {
    // What the dialog does not edit stays as the program has it now (a sub-dialog such as
    // Backup Files may have moved a folder meanwhile).
    const std::vector<std::uint8_t> langData = o->OverusedWords.LangCustomData;
    TProgramSettings settings = o->Settings;
    TWindowSettings windows = o->Windows;
    *o = form.Copy;
    o->OverusedWords.LangCustomData = langData;
    o->Settings = std::move(settings);
    o->Windows = std::move(windows);
    // The edited colours and schemes live outside Copy, so they are written after the assignment,
    // which would otherwise bring back the old ones.
    form.EditedScheme.SaveToText(o->Colors);
    o->UsrSchemes = form.Schemes.UserSchemes();
    if (form.FavoritesChanged && fonts != nullptr) {
      AnsiString text;
      // Joins the names with "||" between them and none in front, so two fonts A and B give
      // "A||B".
      for (const AnsiString& name : form.FavoriteFonts) text += (text.empty() ? "" : "||") + name;
      fonts->SetFontHistoryText(text);
    }
    // Comes after the fields have been written, so that the complete new options are applied at
    // once.
    if (OptionsHolderCreated()) OptionsHolder().ApplyOptions();
  }
  // There is a session only if the spellcheckers dialog was opened from the form. It must be
  // closed either way: End on OK, Rollback otherwise.
  if (form.SpellcheckerEdit != nullptr) {
    if (ok)
      form.SpellcheckerEdit->End();
    else
      form.SpellcheckerEdit->Rollback();
  }
  // The form edits its own copy, so little needs undoing: the font sizes and message answers are
  // set back to their snapshots, and the colours are restored and repainted only if Apply was
  // used.
  if (!ok) {
    o->General.FontSizes = fontSizes;
    o->Internal.OptMsgs = answers;
    if (form.ColorsApplied) {
      o->Colors = colors;
      if (TColorManager* manager = ColorManager()) manager->ApplyScheme();
      if (OptionsRepaintHook) OptionsRepaintHook();
    }
  }
  return ok;
}
