/*
 * Runs the symbol window, both as one long-lived modeless form and as a short-lived modal chooser.
 * What is chosen is not stored: the page in front, the text of the code edit, ActiveMap and the
 * maps' selections together name it, and Insert, copying and clip saving resolve it through
 * ChooseSymbol. The ready_ flag tells changes the code makes to the font and subset boxes from
 * changes the user makes, so the handlers do not set each other off. Actions on documents go
 * through replaceable function members that the constructor fills with defaults. FormInstance owns
 * the modeless form, whose state FreeInsertSymbolForm saves before destroying it, while
 * ChooseCharacter builds a form of its own for each call.
 */
#include "dialogs/InsertSymbolForm.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <memory>

#include <sys/stat.h>

#include "dialogs/CharMap.h"
#include "dialogs/HotKeyDialog.h"
#include "document/DocManagerServices.h"
#include "docmanager/ClipLibrary.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/InsertSymbol.h"
#include "document/ShellServices.h"
#include "foundation/Constant.h"
#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "platform/AtomicFile.h"
#include "resources/CommandIds.h"
#include "shell/ClipLibraryServices.h"
#include "shell/CommandManager.h"
#include "shell/HotKeys.h"

namespace dialogs {

// The order is the row order of the list, and ChooseSymbol uses the row number as an index here,
// so rows must not be sorted or filtered apart from this table. Shown is for display alone and may
// repeat: 0x93 stands for both "Left Double Quote" and "Right German Quote". Command is what
// identifies an entry.
const TSpecSymbol SpecialSymbols[22] = {
    {0x97, "Long Dash", 3011},          {0x96, "Short Dash", 3012},          {0x2D, "Nonbreaking Hyphen", 3008},
    {0x2D, "Optional Hyphen", 3009},    {0x20, "Nonbreaking Space", 3007},   {0x20, "Em Space", 3025},
    {0x20, "En Space", 3026},           {0x20, "1/4 Em Space", 3027},        {0xA9, "Copyright", 3004},
    {0xAE, "Registered", 3005},         {0x99, "Trademark", 3006},           {0xA7, "Section", 3023},
    {0xB6, "Paragraph", 3024},          {0x85, "Dots", 3010},                {0x91, "Left Quote", 3014},
    {0x92, "Right Quote", 3015},        {0x93, "Left Double Quote", 3016},   {0x94, "Right Double Quote", 3017},
    {0xAB, "Left French Quote", 3018},  {0xBB, "Right French Quote", 3019}, {0x84, "Left German Quote", 3020},
    {0x93, "Right German Quote", 3021},
};

namespace {

// Q and A convert as UTF-8 in both directions, so a font name read from a box and looked up again
// compares equal.
QString Q(const AnsiString& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
AnsiString A(const QString& s) { return s.toUtf8().toStdString(); }

// The character a Windows-1252 byte stands for.
char32_t FromCp1252(std::uint8_t b) {
  // Covers the bytes 0x80 to 0x9F, where Windows-1252 and Unicode differ. Bytes without a
  // character there, such as 0x81, map to themselves.
  static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                    0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  // For example, 0x97 gives high[0x17], which is 0x2014, the em dash, while 0xA9 lies outside the
  // table and is returned unchanged.
  return b >= 0x80 && b < 0xA0 ? high[b - 0x80] : b;
}

TOptions* Opts() { return Options(); }

}  // namespace

TInsertSymbolForm::TInsertSymbolForm(QWidget* parent) : QDialog(parent) {
  setObjectName("InsertSymbolForm");
  setWindowTitle("Symbols & Characters");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(false);
  auto* outer = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  outer->addWidget(Pages);

  auto* mapPage = new QWidget;
  auto* grid = new QGridLayout(mapPage);
  FontLbl = new QLabel("&Font:");
  FontCmbBx = new QComboBox;
  FontCmbBx->setObjectName("FontCmbBx");
  FontLbl->setBuddy(FontCmbBx);
  SubsetLbl = new QLabel("&Subset:");
  SubsetCmbBx = new QComboBox;
  SubsetCmbBx->setObjectName("SubsetCmbBx");
  SubsetLbl->setBuddy(SubsetCmbBx);
  auto* top = new QHBoxLayout;
  top->addWidget(FontLbl);
  top->addWidget(FontCmbBx, 1);
  top->addWidget(SubsetLbl);
  top->addWidget(SubsetCmbBx, 1);
  grid->addLayout(top, 0, 0, 1, 3);
  CharMap = new TCharMap(false);
  CharMap->setObjectName("CharMap");
  grid->addWidget(CharMap, 1, 0, 1, 3);
  FavLbl = new QLabel("Fa&vorite symbols:");
  AddToFavBtn = new QToolButton;
  AddToFavBtn->setText("+");
  AddToFavBtn->setToolTip("Add to Favorite symbols");
  DelFavBtn = new QToolButton;
  DelFavBtn->setText("-");
  DelFavBtn->setToolTip("Delete Favorite symbol");
  auto* favRow = new QHBoxLayout;
  favRow->addWidget(FavLbl);
  favRow->addStretch(1);
  favRow->addWidget(AddToFavBtn);
  favRow->addWidget(DelFavBtn);
  grid->addLayout(favRow, 2, 0, 1, 3);
  FavCharMap = new TCharMap(true);
  FavCharMap->setObjectName("FavCharMap");
  FavLbl->setBuddy(FavCharMap);
  grid->addWidget(FavCharMap, 3, 0, 1, 3);
  CodeLbl = new QLabel("Symbol &code:");
  CodeEdt = new QLineEdit;
  CodeEdt->setObjectName("CodeEdt");
  CodeLbl->setBuddy(CodeEdt);
  DecRadBtn = new QRadioButton("&decimal");
  HexRadBtn = new QRadioButton("&hexadecimal");
  HotKeyLbl = new QLabel("Hot key:");
  HotKeyEdt = new QLineEdit;
  HotKeyEdt->setReadOnly(true);
  HotKeyBtn = new QPushButton("Cha&nge...");
  HotKeyBtn->setEnabled(false);
  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(CodeLbl);
  codeRow->addWidget(CodeEdt);
  codeRow->addWidget(DecRadBtn);
  codeRow->addWidget(HexRadBtn);
  codeRow->addSpacing(12);
  codeRow->addWidget(HotKeyLbl);
  codeRow->addWidget(HotKeyEdt);
  codeRow->addWidget(HotKeyBtn);
  grid->addLayout(codeRow, 4, 0, 1, 3);
  Pages->addTab(mapPage, "Character Map");

  SpecSymbTabSheet = new QWidget;
  auto* specLayout = new QVBoxLayout(SpecSymbTabSheet);
  SpecSymbLstBx = new QTreeWidget;
  SpecSymbLstBx->setObjectName("SpecSymbLstBx");
  SpecSymbLstBx->setRootIsDecorated(false);
  SpecSymbLstBx->setHeaderLabels({"Character:", "", "Hot key:"});
  SpecSymbLstBx->header()->resizeSection(0, 50);
  SpecSymbLstBx->header()->resizeSection(1, 230);
  // Items are appended in table order, which keeps row n equal to SpecialSymbols[n].
  for (const TSpecSymbol& s : SpecialSymbols) {
    auto* item = new QTreeWidgetItem(SpecSymbLstBx);
    const char32_t shown = FromCp1252(s.Shown);
    item->setText(0, QString::fromUcs4(&shown, 1));
    item->setTextAlignment(0, Qt::AlignCenter);
    item->setFont(0, QFont("Times New Roman"));
    item->setText(1, s.Name);
    // The key text is read once, while the window is built.
    item->setText(2, Q(HotKeyManager().FirstKeyText(static_cast<TCommandId>(s.Command))));
  }
  // A current row from the start lets Insert work on this page before the user has clicked
  // anything.
  SpecSymbLstBx->setCurrentItem(SpecSymbLstBx->topLevelItem(0));
  specLayout->addWidget(SpecSymbLstBx);
  Pages->addTab(SpecSymbTabSheet, "Special Characters");

  ClipBtn = new QPushButton("Add to Clip Li&brary");
  CopyBtn = new QPushButton("S&end to Clipboard");
  InsertBtn = new QPushButton("Insert");
  InsertBtn->setDefault(true);
  CloseBtn = new QPushButton("Close");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ClipBtn);
  buttons->addWidget(CopyBtn);
  buttons->addStretch(1);
  buttons->addWidget(InsertBtn);
  buttons->addWidget(CloseBtn);
  outer->addLayout(buttons);

  ActiveMap = CharMap;
  // The active document is looked up at the time of the call, so the modeless window follows the
  // user from document to document. With no document open the call does nothing. The code travels
  // as decimal text, 169 as "169".
  InsertCharacter = [](const AnsiString& font, std::int32_t code) {
    TDoc* doc = DocManagerServices().GetActiveDoc();
    if (doc == nullptr) return;
    TInsertSymbolParams params;
    params.Font = FontManager() != nullptr ? FontManager()->FindOrAddFont(font, NotSet, false) : 0;
    params.Characters = std::to_string(code);
    params.Flags = 2;
    doc->ExecuteOperation(ocInsertSymbol, &params);
  };
  RunCommand = [](std::int32_t command) { CommandManager().Execute(static_cast<TCommandId>(command)); };
  CopySymbol = [](const TChosenSymbol& symbol) {
    // A scratch document of its own holds the symbol; Copy takes it from there.
    TDoc scratch(true);
    // FillSymbolScratch directs the command manager at the scratch document only for its own
    // duration, so the copy below needs a target scope again. That scope is declared after scratch
    // and is therefore destroyed before it.
    FillSymbolScratch(scratch, symbol);
    TCommandManager& commands = CommandManager();
    const TCommandManager::TTargetDocScope target(commands, &scratch);
    scratch.SetSelection(0, 0, 0, 1, 2);
    commands.Execute(cmCopy);
  };
  ShowClip = [](const AnsiString& clipFile) {
    // Without a registered clip library there is nothing to show the clip in, and the saved file
    // simply stays on disk.
    if (!ClipLibraryServicesSlot.IsRegistered()) return;
    ClipLibraryServices().SetCurrentClip(clipFile);
    ShellServices().RequestUIUpdate();
  };
  FindFontFor = [](std::int32_t code) {
    AnsiString name;
    if (TDoc* doc = DocManagerServices().GetActiveDoc()) {
      // The typing format is brought up to date at the caret first, because the search below is
      // given that format. With no active document the name stays empty, which ChooseSymbol
      // reports as no font found.
      doc->UpdateTypingFormat(doc->Caret, true);
      doc->FindFontForCharacter(static_cast<WideChar>(code), doc->TypingFormat, name);
    }
    return name;
  };

  // FillFonts and SetFontAndChar change this box with ready_ cleared, so FontChosen runs for a
  // user's choice or for the font switch in ChooseSymbol, not for refilling.
  connect(FontCmbBx, &QComboBox::currentTextChanged, this, [this] {
    if (ready_) FontChosen();
  });
  connect(SubsetCmbBx, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!ready_) return;
    CharMap->SelectSubset(index);
    FavCharMap->update();
  });
  connect(CharMap, &TCharMap::SubsetsChanged, this, [this] { FillSubsets(); });
  connect(CharMap, &TCharMap::SelectionChanged, this, [this] {
    // While a favourite is being edited, a change in the main map must not overwrite the code
    // edit. During setup and programmatic changes, when ready_ is false, the main map's code is
    // shown regardless.
    if (ActiveMap == CharMap || !ready_) ShowCode(CharMap);
    if (ready_) {
      const bool was = ready_;
      // Moving the subset box to the block of the selected character would otherwise run its
      // handler, which calls SelectSubset and would act on the map that has just changed.
      ready_ = false;
      if (CharMap->SelectedChar()) {
        const int block = FindUnicodeRange(static_cast<WideChar>(*CharMap->SelectedChar()));
        const auto& subsets = CharMap->Subsets();
        for (std::size_t i = 0; i < subsets.size(); ++i)
          if (subsets[i].Block == block) SubsetCmbBx->setCurrentIndex(static_cast<int>(i));
      }
      ready_ = was;
    }
  });
  connect(FavCharMap, &TCharMap::SelectionChanged, this, [this] {
    // A favourite selected from code, as AddFavourite does, leaves the code edit alone as long as
    // the main map is the active one.
    if (ActiveMap == FavCharMap) ShowCode(FavCharMap);
  });
  for (TCharMap* map : {CharMap, FavCharMap}) {
    connect(map, &TCharMap::FocusEntered, this, [this, map] {
      // ActiveMap has to be set before ShowCode, since the hot key and the highlight refreshed
      // from there depend on EditedMap, which reads it.
      ActiveMap = map;
      ShowCode(map);
      RepaintMaps();
    });
    connect(map, &TCharMap::Activated, this, [this] { Insert(); });
  }
  connect(CodeEdt, &QLineEdit::textEdited, this, [this] { CodeTyped(); });
  connect(DecRadBtn, &QRadioButton::toggled, this, [this] { BaseChanged(); });
  connect(AddToFavBtn, &QToolButton::clicked, this, [this] { AddFavourite(); });
  connect(DelFavBtn, &QToolButton::clicked, this, [this] { DeleteFavourite(); });
  connect(InsertBtn, &QPushButton::clicked, this, [this] { Insert(); });
  connect(HotKeyBtn, &QPushButton::clicked, this, [this] { ChangeHotKey(); });
  connect(CopyBtn, &QPushButton::clicked, this, [this] { SendToClipboard(); });
  connect(ClipBtn, &QPushButton::clicked, this, [this] { AddToClipLibrary(); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(SpecSymbLstBx, &QTreeWidget::itemDoubleClicked, this, [this] { Insert(); });

  // The window's state from the settings.
  TOptions* o = Opts();
  // The base is known before a button is checked. Checking the decimal button runs BaseChanged at
  // once, but the code edit is still empty then, so no number is converted.
  hex_ = o != nullptr && o->Internal.InsertSymbol.InsSymbol_Hex;
  (hex_ ? HexRadBtn : DecRadBtn)->setChecked(true);
  SetFavouriteLines(HotKeyManager().FavoriteSymbols);
  FillFonts();
  QString font = o != nullptr ? Q(o->Internal.InsertSymbol.InsSymbol_Font) : QString("Symbol");
  // A saved font that is no longer in the list falls back to "Symbol".
  if (FontCmbBx->findText(font) < 0) font = "Symbol";
  const std::int32_t code = o != nullptr ? o->Internal.InsertSymbol.InsSymbol_Symbol : 32;
  // Set before the call below because SetFontAndChar restores the value it finds. Were it still
  // false, the subset box would not follow the first selected character.
  ready_ = true;
  SetFontAndChar(font, static_cast<char32_t>(code));
}

TInsertSymbolForm::~TInsertSymbolForm() = default;

void TInsertSymbolForm::FillFonts() {
  // The earlier value is kept and put back instead of setting true, so a call made during
  // construction or from within another guarded step does not switch the handlers on too early.
  // The other methods that clear ready_ do the same.
  const bool was = ready_;
  ready_ = false;
  const QString current = FontCmbBx->currentText();
  FontCmbBx->clear();
  QStringList names;
  if (TFontManager* fonts = FontManager()) {
    std::vector<std::pair<AnsiString, int>> list;
    fonts->GetFontNames(list);
    for (const auto& [name, kind] : list) names << Q(name);
  }
  // The fonts Qt knows stand in when there is no font manager or it reports no names.
  if (names.isEmpty()) names = QFontDatabase::families();
  names.removeDuplicates();
  FontCmbBx->addItems(names);
  if (!current.isEmpty()) FontCmbBx->setCurrentText(current);
  ready_ = was;
}

void TInsertSymbolForm::FillSubsets() {
  const bool was = ready_;
  ready_ = false;
  SubsetCmbBx->clear();
  // Box entries keep the order of Subsets(), because the box's index is passed straight to
  // SelectSubset.
  for (const auto& s : CharMap->Subsets()) SubsetCmbBx->addItem(s.Name, s.Block);
  // With a single subset, or a font without a character map, there is nothing to choose and both
  // label and box are hidden.
  const bool shown = CharMap->Subsets().size() > 1 && CharMap->HasCmap();
  SubsetLbl->setVisible(shown);
  SubsetCmbBx->setVisible(shown);
  ready_ = was;
}

// A symbol hot key belongs to a font and code together, so a new font calls for a new lookup even
// when the code stays the same.
void TInsertSymbolForm::FontChosen() {
  CharMap->SetFont(FontCmbBx->currentText());
  RepaintMaps();
  RefreshHotKey();
}

// The map gets the font directly, even when the box does not list it. ready_ is cleared for the
// box change, which would otherwise run FontChosen and set the font twice, and is restored before
// Select so that the selection handler can move the subset box.
void TInsertSymbolForm::SetFontAndChar(const QString& font, char32_t code) {
  const bool was = ready_;
  ready_ = false;
  if (FontCmbBx->findText(font) >= 0) FontCmbBx->setCurrentText(font);
  CharMap->SetFont(font);
  ready_ = was;
  CharMap->Select(code);
  ActiveMap = CharMap;
  ShowCode(CharMap);
  Pages->setCurrentIndex(0);
  RefreshHotKey();
}

void TInsertSymbolForm::ShowCode(TCharMap* map) {
  // With nothing selected the edit keeps its text, so a code the user has typed is not wiped.
  if (!map->SelectedChar()) return;
  const auto code = static_cast<std::uint32_t>(*map->SelectedChar());
  // Hexadecimal is written without a prefix and in lower case: code 169 shows as "a9".
  CodeEdt->setText(hex_ ? QString::number(code, 16) : QString::number(code));
  RefreshHotKey();
  RepaintMaps();
}

std::optional<std::int32_t> TInsertSymbolForm::ReadCode() const {
  const AnsiString text = A(CodeEdt->text().trimmed());
  if (text.empty()) return std::nullopt;
  if (hex_) {
    // NotSet is the marker for text that is not a hexadecimal number, and is turned into nullopt
    // like any other invalid input.
    const std::int32_t v = HexToInteger(text);
    if (v == NotSet) return std::nullopt;
    return v;
  }
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // The whole text has to be a number: "12a" stops at the "a" and is refused. A number too large
  // for strtol comes back as LONG_MAX and fails the upper limit.
  if (end == nullptr || *end != '\0' || v < 0 || v > 0x10FFFF) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

TCharMap* TInsertSymbolForm::EditedMap() const {
  const std::optional<std::int32_t> code = ReadCode();
  // The favourites count as edited only while they are active and their selected character still
  // equals the code in the edit. With favourite 169 selected, typing 170 makes the main map the
  // edited one, and so changes the font that applies.
  if (ActiveMap == FavCharMap && !FavCharMap->Chars().empty() && code && FavCharMap->SelectedChar() &&
      static_cast<std::int32_t>(*FavCharMap->SelectedChar()) == *code)
    return FavCharMap;
  return CharMap;
}

void TInsertSymbolForm::CodeTyped() {
  if (!ready_) return;
  // Typing a code always refers to the main map's font, even if a favourite was active before.
  ActiveMap = CharMap;
  const std::optional<std::int32_t> code = ReadCode();
  if (code && CharMap->Contains(static_cast<char32_t>(*code))) {
    const bool was = ready_;
    ready_ = false;
    const QString text = CodeEdt->text();
    CharMap->Select(static_cast<char32_t>(*code));
    // Selecting the character runs ShowCode, which rewrites the edit in its standard form. Putting
    // the typed text back keeps "0169" from turning into "169" under the user's hands. setText
    // does not emit textEdited, so this method is not entered again.
    CodeEdt->setText(text);
    ready_ = was;
  }
  RefreshHotKey();
  RepaintMaps();
}

void TInsertSymbolForm::BaseChanged() {
  // Has to come before hex_ changes: "169" typed as decimal would afterwards be read as
  // hexadecimal 0x169, which is 361. Read here it becomes "a9".
  const std::optional<std::int32_t> code = ReadCode();  // in the old base
  hex_ = HexRadBtn->isChecked();
  // Stored at once and not first in SaveState, so the base chosen in a modal chooser is remembered
  // too.
  if (TOptions* o = Opts()) o->Internal.InsertSymbol.InsSymbol_Hex = hex_;
  // A code outside 32 to 65535, or an invalid text, stays as typed and is from now on read in the
  // new base.
  if (code && *code >= 32 && *code <= 65535)
    CodeEdt->setText(hex_ ? QString::number(*code, 16) : QString::number(*code));
}

// At most one map is marked active, and neither is when the code in the edit matches no selection,
// for example while a code missing from the font is being typed.
void TInsertSymbolForm::RepaintMaps() {
  TCharMap* edited = EditedMap();
  const std::optional<std::int32_t> code = ReadCode();
  for (TCharMap* map : {CharMap, FavCharMap}) {
    const bool match = code && map->SelectedChar() && static_cast<std::int32_t>(*map->SelectedChar()) == *code;
    map->SetActive(map == edited && match);
  }
}

void TInsertSymbolForm::RefreshHotKey() {
  TCharMap* map = EditedMap();
  const std::optional<std::int32_t> code = ReadCode();
  const bool named = code && map->SelectedChar() && static_cast<std::int32_t>(*map->SelectedChar()) == *code;
  // The code may be named by the edited map's selection or merely exist in the main map's font.
  // Both conditions require a valid code, which is why it can be dereferenced in the other branch.
  if (!named && !(code && CharMap->Contains(static_cast<char32_t>(*code)))) {
    HotKeyEdt->clear();
    HotKeyBtn->setEnabled(false);
  } else {
    // Key code 0 means that the symbol has no hot key.
    const THotKeyCode key = HotKeyManager().FindSymbolHotKey(*code, A(SymbolFont()));
    HotKeyEdt->setText(key != 0 ? Q(THotKeyManager::KeyToText(key)) : QString("(None)"));
    HotKeyBtn->setEnabled(true);
  }
  AddToFavBtn->setEnabled(!CharMap->Chars().empty());
  DelFavBtn->setEnabled(!FavCharMap->Chars().empty());
}

QString TInsertSymbolForm::SymbolFont() {
  TCharMap* map = EditedMap();
  return map == FavCharMap ? map->SelectedFont() : CharMap->FontName();
}

void TInsertSymbolForm::ChangeHotKey() {
  const std::optional<std::int32_t> code = ReadCode();
  if (!code) return;
  const AnsiString font = A(SymbolFont());
  THotKeyManager& keys = HotKeyManager();
  // Receives the index of the symbol's entry in SymbolHotKeys, and -1 means there is none yet. It
  // decides below between replacing, appending and erasing.
  std::int32_t line = -1;
  THotKeyCode key = keys.FindSymbolHotKey(*code, font, &line);
  const AnsiString title = FormatMessageText("'%s' symbol #%s", {font, std::to_string(*code)});
  if (!ShowHotKeyDialog(this, key, title, true)) return;
  if (key != 0) {
    // An entry is font, code and key separated by tabs, with both numbers in decimal whatever base
    // the window shows.
    const AnsiString entry = font + "\t" + std::to_string(*code) + "\t" + std::to_string(static_cast<std::int32_t>(key));
    if (line >= 0)
      keys.SymbolHotKeys[static_cast<std::size_t>(line)] = entry;
    else
      keys.SymbolHotKeys.push_back(entry);
  } else if (line >= 0) {
    keys.SymbolHotKeys.erase(keys.SymbolHotKeys.begin() + line);
  }
  RefreshHotKey();
}

void TInsertSymbolForm::AddFavourite() {
  if (!CharMap->SelectedChar()) return;
  const char32_t c = *CharMap->SelectedChar();
  const QString font = CharMap->FontName();
  // SetFavourites takes the complete list, so characters and fonts, which run parallel in the map,
  // are gathered into pairs first.
  std::vector<std::pair<char32_t, QString>> favs;
  for (std::size_t i = 0; i < FavCharMap->Chars().size(); ++i) favs.emplace_back(FavCharMap->Chars()[i], FavCharMap->Fonts()[i]);
  // A favourite is the pair of character and font: the same code may appear again in another font.
  // An existing pair is not added twice, just selected.
  if (!FavCharMap->Contains(c, font)) favs.emplace_back(c, font);
  FavCharMap->SetFavourites(favs);
  FavCharMap->Select(c, font);
  RefreshHotKey();
}

void TInsertSymbolForm::DeleteFavourite() {
  if (FavCharMap->Chars().empty()) return;
  const int index = FavCharMap->SelectedIndex();
  std::vector<std::pair<char32_t, QString>> favs;
  for (std::size_t i = 0; i < FavCharMap->Chars().size(); ++i)
    if (static_cast<int>(i) != index) favs.emplace_back(FavCharMap->Chars()[i], FavCharMap->Fonts()[i]);
  FavCharMap->SetFavourites(favs);
  if (favs.empty()) {
    // An empty favourites map cannot be the edited one, so the main map takes over along with the
    // focus.
    ActiveMap = CharMap;
    CharMap->setFocus();
  } else {
    // The entry that moves into the freed place is selected. Deleting index 2 of three leaves two,
    // and min(2, 1) selects index 1, the new last one.
    const auto& next = favs[static_cast<std::size_t>(std::min(index, static_cast<int>(favs.size()) - 1))];
    FavCharMap->Select(next.first, next.second);
  }
  RefreshHotKey();
}

// The counterpart of SetFavouriteLines, with codes in decimal regardless of hex_ because they are
// read back that way.
std::vector<AnsiString> TInsertSymbolForm::FavouriteLines() const {
  std::vector<AnsiString> lines;
  for (std::size_t i = 0; i < FavCharMap->Chars().size(); ++i)
    lines.push_back(A(FavCharMap->Fonts()[i]) + "\t" + std::to_string(static_cast<std::uint32_t>(FavCharMap->Chars()[i])));
  return lines;
}

void TInsertSymbolForm::SetFavouriteLines(const std::vector<AnsiString>& lines) {
  std::vector<std::pair<char32_t, QString>> favs;
  for (const AnsiString& line : lines) {
    const std::size_t tab = line.find('\t');
    // A line needs a font name and exactly one tab: "Symbol<TAB>169" passes, while a line starting
    // with a tab or holding a second one is skipped. Skipping drops just that line.
    if (tab == AnsiString::npos || tab == 0 || line.find('\t', tab + 1) != AnsiString::npos) continue;
    char* end = nullptr;
    const long code = std::strtol(line.c_str() + tab + 1, &end, 10);
    // An empty number, trailing characters or a code outside 32 to 65535 also drops the line.
    if (end == line.c_str() + tab + 1 || *end != '\0' || code < 32 || code > 65535) continue;
    favs.emplace_back(static_cast<char32_t>(code), Q(line.substr(0, tab)));
  }
  FavCharMap->SetFavourites(favs);
}

void TInsertSymbolForm::SaveState() const {
  if (TOptions* o = Opts()) {
    o->Internal.InsertSymbol.InsSymbol_Font = A(CharMap->FontName());
    // Without a selection the previously saved code is kept, though the font is still written.
    if (CharMap->SelectedChar())
      o->Internal.InsertSymbol.InsSymbol_Symbol = std::clamp(static_cast<std::int32_t>(*CharMap->SelectedChar()), 32, 65535);
    o->Internal.InsertSymbol.InsSymbol_Hex = hex_;
  }
  // Replaces the manager's whole list, so favourites must have been loaded into the map before, as
  // the constructor does.
  HotKeyManager().FavoriteSymbols = FavouriteLines();
}

bool TInsertSymbolForm::Insert() {
  // A chooser returns a character and its font, and a special character has just a command, so
  // this page yields nothing there.
  if (Pages->currentWidget() == SpecSymbTabSheet && Mode != 0) return false;
  TChosenSymbol symbol;
  if (!ChooseSymbol(symbol)) return false;
  if (Mode != 0) {
    // Ends exec() in ChooseCharacter, which then reads the character from the maps itself. The
    // symbol resolved here served as the check that there is one.
    accept();
  } else if (symbol.Command != 0) {
    if (RunCommand) RunCommand(symbol.Command);
  } else if (InsertCharacter) {
    InsertCharacter(symbol.Font, symbol.Code);
  }
  return true;
}

void TInsertSymbolForm::SendToClipboard() {
  TChosenSymbol symbol;
  if (ChooseSymbol(symbol) && CopySymbol) CopySymbol(symbol);
}

AnsiString SymbolClipFileName(const TChosenSymbol& symbol) {
  if (symbol.Command != 0) {
    for (const TSpecSymbol& s : SpecialSymbols) {
      if (s.Command != symbol.Command) continue;
      AnsiString name = s.Name;
      // "1/4 Em Space" becomes "1_4 Em Space.rtf", as a slash would be taken for a folder. A
      // command not in the table gives an empty name, on which AddToClipLibrary stops.
      std::replace(name.begin(), name.end(), '/', '_');
      return name + ".rtf";
    }
    return AnsiString();
  }
  char code[16];
  // The code is decimal, padded to five digits: 169 in Symbol gives "Symbol (#00169).rtf". The
  // same symbol therefore always gets the same file name.
  std::snprintf(code, sizeof code, "%05d", static_cast<int>(symbol.Code));
  // A font name never names another folder.
  AnsiString font = symbol.Font;
  std::replace(font.begin(), font.end(), '/', '_');
  return font + " (#" + code + ").rtf";
}

void FillSymbolScratch(TDoc& scratch, const TChosenSymbol& symbol) {
  scratch.InitAsNewDocument();
  if (symbol.Command != 0) {
    TCommandManager& commands = CommandManager();
    // Without this scope the command would go to the command manager's usual target instead of the
    // scratch document.
    const TCommandManager::TTargetDocScope target(commands, &scratch);
    commands.Execute(static_cast<TCommandId>(symbol.Command));
    return;
  }
  TInsertSymbolParams params;
  params.Font = FontManager() != nullptr ? FontManager()->FindOrAddFont(symbol.Font, NotSet, false) : 0;
  params.Characters = std::to_string(symbol.Code);
  params.Flags = 2;
  scratch.ExecuteOperation(ocInsertSymbol, &params);
}

AnsiString TInsertSymbolForm::AddToClipLibrary() {
  TChosenSymbol symbol;
  if (!ChooseSymbol(symbol)) return AnsiString();
  const AnsiString name = SymbolClipFileName(symbol);
  if (name.empty()) return AnsiString();
  AnsiString folder = ProgramClipLibrary().Folder();
  // The library folder may come with or without a closing slash, and exactly one is wanted before
  // the subfolder.
  if (folder.empty() || folder.back() != '/') folder += '/';
  folder += ClipSymbolsFolder;
  platform::CreateFolders(folder);
  const AnsiString file = folder + "/" + name;
  {
    // The block ends the scratch document's life before the file is examined and shown.
    TDoc scratch(true);
    FillSymbolScratch(scratch, symbol);
    scratch.SaveCopyAs(file, false);
  }
  struct stat st{};
  // The result is judged by the disk: the path is shown and returned only if a regular file exists
  // there.
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return AnsiString();
  if (ShowClip) ShowClip(file);
  return file;
}

bool TInsertSymbolForm::ChooseSymbol(TChosenSymbol& symbol) {
  if (Pages->currentWidget() == SpecSymbTabSheet) {
    const int row = SpecSymbLstBx->indexOfTopLevelItem(SpecSymbLstBx->currentItem());
    // No current item gives -1, which must not reach the table.
    if (row < 0) return false;
    symbol.Command = SpecialSymbols[row].Command;
    return true;
  }
  const std::optional<std::int32_t> code = ReadCode();
  TCharMap* map = EditedMap();
  // A map without characters ends the choice without a message.
  if (map->Chars().empty()) return false;
  // The normal case: the edit and the selection agree. From here on the code is either unreadable
  // or not the selected character.
  if (code && map->SelectedChar() && static_cast<std::int32_t>(*map->SelectedChar()) == *code) {
    symbol.Font = A(SymbolFont());
    symbol.Code = *code;
    return true;
  }
  if (!code) {
    ShowInformation("The specified number is invalid.");
    CodeEdt->setFocus();
    return false;
  }
  const AnsiString typed = A(CodeEdt->text());
  // The font list is hidden in this mode, so switching to another font is not offered.
  if (Mode == 2) {
    ShowInformation("Sorry but the selected font has no character with code " + typed + ".");
    return false;
  }
  if (ShowMessageBox("Sorry but the selected font has no character with code " + typed +
                         ".\rWould you like Quorvell to search for a character with same code in your installed fonts?",
                     mkConfirmation, mbsYesNo) != mrYes)
    return false;
  const AnsiString found = FindFontFor ? FindFontFor(*code) : AnsiString();
  // Changing the box runs FontChosen, which gives the map the new font, and only then can the
  // character be selected in it. The result is still false: the user sees the character found and
  // has to confirm it by pressing Insert again.
  if (!found.empty() && FontCmbBx->findText(Q(found)) >= 0) {
    FontCmbBx->setCurrentText(Q(found));
    CharMap->Select(static_cast<char32_t>(*code));
    return false;
  }
  ShowInformation("Sorry but no font on your system has a character with code " + typed + ".");
  return false;
}

namespace {
// The modeless form lives here from its first use until FreeInsertSymbolForm. References from
// InsertSymbolForm become invalid at that point, and a later call builds a new form.
std::unique_ptr<TInsertSymbolForm>& FormInstance() {
  static std::unique_ptr<TInsertSymbolForm> form;
  return form;
}
}  // namespace

TInsertSymbolForm& InsertSymbolForm() {
  auto& form = FormInstance();
  if (!form) form = std::make_unique<TInsertSymbolForm>();
  return *form;
}

void ShowInsertSymbolForm() {
  TInsertSymbolForm& form = InsertSymbolForm();
  form.Mode = 0;
  form.show();
  form.raise();
  form.activateWindow();
}

void RefreshInsertSymbolFonts() {
  // Goes to the holder directly, because InsertSymbolForm would create the window merely to
  // refresh it.
  if (auto& form = FormInstance()) form->RefreshFonts();
}

// Has to run while the options, the hot key manager and the QApplication still exist: SaveState
// uses the first two, and a widget must not outlive the last. A second call does nothing.
void FreeInsertSymbolForm() {
  auto& form = FormInstance();
  if (form) form->SaveState();
  form.reset();
}

// The font is written only when a character was accepted, so after Cancel the caller's value is
// unchanged.
std::int32_t ChooseCharacter(AnsiString& font, std::int32_t initial, const std::vector<char32_t>* marked,
                             std::uint8_t mode, QWidget* parent) {
  TInsertSymbolForm form(parent);
  form.Mode = mode;
  // Replaces the tool window flags from the constructor, including staying on top, and is done
  // before the window is shown because changing flags hides a visible widget.
  form.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  form.setModal(true);
  form.InsertBtn->setText("OK");
  form.CloseBtn->setText("Cancel");
  // A font that is not installed is added to the list so that the box can show the caller's
  // current choice.
  if (form.FontCmbBx->findText(Q(font)) < 0 && !font.empty()) form.FontCmbBx->addItem(Q(font));
  form.SetFontAndChar(Q(font), static_cast<char32_t>(initial > 0 ? initial : 32));
  if (marked != nullptr) {
    // SetFontAndChar loaded the font without a restriction. It is set again with the marked
    // characters, after which initial is selected anew.
    form.CharMap->SetFont(Q(font), marked);
    if (initial > 0) form.CharMap->Select(static_cast<char32_t>(initial));
  }
  form.FontLbl->setVisible(mode != 2);
  form.FontCmbBx->setVisible(mode != 2);
  form.Pages->setTabVisible(1, false);
  // The favourites are hidden along with the hot key controls, which leaves the main map for the
  // user to choose from.
  for (QWidget* w : std::initializer_list<QWidget*>{form.FavLbl, form.AddToFavBtn, form.DelFavBtn, form.FavCharMap,
                                                    form.HotKeyLbl, form.HotKeyEdt, form.HotKeyBtn, form.CopyBtn})
    w->setVisible(false);
  if (form.exec() != QDialog::Accepted) return 0;
  TCharMap* map = form.EditedMap();
  if (!map->SelectedChar()) return 0;
  font = A(map == form.FavCharMap ? map->SelectedFont() : form.CharMap->FontName());
  return static_cast<std::int32_t>(*map->SelectedChar());
}

}  // namespace dialogs

#include "dialogs/EditDialogServices.h"

// The document passed in is not used; the insertion goes to whichever document is active when the
// user presses Insert.
void TEditDialogServices::ShowInsertSymbol(TDoc&) { dialogs::ShowInsertSymbolForm(); }

void TEditDialogServices::ShowInsertSymbolOn(TDoc&, std::int32_t code, const AnsiString& fontName) {
  dialogs::ShowInsertSymbolForm();
  // For a code outside this range the window still opens, with its present font and selection.
  if (code > 0 && code <= 0x10FFFF)
    dialogs::InsertSymbolForm().SetFontAndChar(QString::fromLatin1(fontName.data(), static_cast<qsizetype>(fontName.size())),
                                               static_cast<char32_t>(code));
}

#include "dialogs/BulletSymbolChooser.h"

namespace dialogs {

IBulletSymbolChooser& BulletSymbolWindow() {
  // The list bullet's font and character, chosen in the window as a chooser.
  class TChooser : public IBulletSymbolChooser {
   public:
    bool ChooseSymbol(std::int32_t& font, char16_t& symbol) override {
      TFontManager* fonts = FontManager();
      // A negative font index means no font yet, and the chooser then starts in "Symbol".
      AnsiString name = fonts != nullptr && font >= 0 ? fonts->FaceName(font) : AnsiString("Symbol");
      const std::int32_t code = ChooseCharacter(name, symbol, nullptr, 1);
      // Cancel gives 0, and a code above 0xFFFF does not fit the char16_t. Either way both
      // arguments keep their values, since they are assigned only below.
      if (code <= 0 || code > 0xFFFF) return false;
      if (fonts != nullptr) font = fonts->FindOrAddFont(name, NotSet, false);
      symbol = static_cast<char16_t>(code);
      return true;
    }
  };
  // The chooser holds no state, so one static object serves all callers and the reference stays
  // valid until the program ends.
  static TChooser chooser;
  return chooser;
}

}  // namespace dialogs
