// The Insert Symbol window ("Symbols & Characters"): a character map of the chosen font with
// its Unicode subsets, a row of favourite symbols each in its own font, the code of the
// selected character in decimal or hexadecimal with its symbol hot key, and a page of the 22
// special characters. Modeless it inserts into the active document; as a modal chooser it
// hands a character back to another dialog (footnote marks, list bullets).
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Core.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TDoc;

namespace dialogs {

class TCharMap;

// A row of the "Special Characters" page.
struct TSpecSymbol {
  std::uint8_t Shown;  // the Windows-1252 code shown
  const char* Name;
  std::int32_t Command;
};
extern const TSpecSymbol SpecialSymbols[22];

// The symbol the window names: a special character's command, or a character in a font.
struct TChosenSymbol {
  std::int32_t Command = 0;
  AnsiString Font;
  std::int32_t Code = 0;
};

class TInsertSymbolForm : public QDialog {
  Q_OBJECT

 public:
  // Mode 0: the modeless insert window; 1: a chooser with the font list; 2: a chooser of a
  // Unicode character without it.
  explicit TInsertSymbolForm(QWidget* parent = nullptr);
  ~TInsertSymbolForm() override;

  QTabWidget* Pages;
  QLabel* FontLbl;
  QComboBox* FontCmbBx;
  QLabel* SubsetLbl;
  QComboBox* SubsetCmbBx;
  TCharMap* CharMap;
  QLabel* FavLbl;
  QToolButton* AddToFavBtn;
  QToolButton* DelFavBtn;
  TCharMap* FavCharMap;
  QLabel* CodeLbl;
  QLineEdit* CodeEdt;
  QRadioButton* DecRadBtn;
  QRadioButton* HexRadBtn;
  QLabel* HotKeyLbl;
  QLineEdit* HotKeyEdt;
  QPushButton* HotKeyBtn;
  QWidget* SpecSymbTabSheet;
  QTreeWidget* SpecSymbLstBx;
  QPushButton* ClipBtn;
  QPushButton* CopyBtn;
  QPushButton* InsertBtn;
  QPushButton* CloseBtn;

  std::uint8_t Mode = 0;
  TCharMap* ActiveMap;

  // What Insert does in the modeless window: the character in the font goes into the active
  // document; a special character's command runs there. The program's defaults use the
  // document manager's active document and the command manager.
  std::function<void(const AnsiString& font, std::int32_t code)> InsertCharacter;
  std::function<void(std::int32_t command)> RunCommand;
  // A font of the system that has the character (empty when none).
  std::function<AnsiString(std::int32_t code)> FindFontFor;
  // What "Send to Clipboard" does with the chosen symbol: the program's default puts it into a
  // scratch document and copies it from there.
  std::function<void(const TChosenSymbol& symbol)> CopySymbol;
  // What "Add to Clip Library" does with the saved clip: the program's default has the clip
  // library show and select it.
  std::function<void(const AnsiString& clipFile)> ShowClip;

  // The main map's font := font, the code selected, the first page shown.
  void SetFontAndChar(const QString& font, char32_t code);
  // The code the edit holds, in the base shown; nullopt for an invalid text.
  std::optional<std::int32_t> ReadCode() const;
  // The map whose selection the code edit names.
  TCharMap* EditedMap() const;
  // Insert (button, Enter, a double click in a map); true when a character was taken.
  bool Insert();
  // The symbol the page and the code name, with the messages of Insert when there is none.
  bool ChooseSymbol(TChosenSymbol& symbol);
  // "Send to Clipboard".
  void SendToClipboard();
  // "Add to Clip Library": the symbol saved as an RTF clip in the library's "Symbols" folder;
  // the clip's file, empty when nothing was saved.
  AnsiString AddToClipLibrary();
  // Favourites as the hot-key manager keeps them: "font<TAB>code" lines.
  std::vector<AnsiString> FavouriteLines() const;
  void SetFavouriteLines(const std::vector<AnsiString>& lines);

  // The settings of the window: font, code and base (section "Internal").
  void SaveState() const;
  // The font list filled again, the current font kept.
  void RefreshFonts() { FillFonts(); }

 private:
  void FillFonts();
  void FontChosen();
  void FillSubsets();
  void ShowCode(TCharMap* map);
  void CodeTyped();
  void BaseChanged();
  void AddFavourite();
  void DeleteFavourite();
  void RefreshHotKey();
  // The symbol's hot key through the Hot Key dialog: a key replaces the symbol's line of the
  // symbol keys, no key removes it.
  void ChangeHotKey();
  // The font of the symbol the code names (the favourite's own, or the main map's).
  QString SymbolFont();
  void RepaintMaps();
  bool ready_ = false;
  bool hex_ = false;
};

// The file name of a symbol's clip: "font (#00169).rtf", or a special character's name with
// "/" as "_".
AnsiString SymbolClipFileName(const TChosenSymbol& symbol);
// The symbol put into a new scratch document (a special character by its command).
void FillSymbolScratch(TDoc& scratch, const TChosenSymbol& symbol);

// The program's window, made on first use; shown modeless or brought to the front.
TInsertSymbolForm& InsertSymbolForm();
void ShowInsertSymbolForm();
// The window as a modal chooser: the chosen code (0 on Cancel) and its font in font. marked,
// when given, is the only set shown.
std::int32_t ChooseCharacter(AnsiString& font, std::int32_t initial, const std::vector<char32_t>* marked,
                             std::uint8_t mode, QWidget* parent = nullptr);
void FreeInsertSymbolForm();
// The window's font list filled again (the fonts or their favourites changed), when it exists.
void RefreshInsertSymbolFonts();

}  // namespace dialogs

class IBulletSymbolChooser;
namespace dialogs {
// What the program registers in BulletSymbolChooserSlot: the window as the bullet's chooser.
IBulletSymbolChooser& BulletSymbolWindow();

}  // namespace dialogs
