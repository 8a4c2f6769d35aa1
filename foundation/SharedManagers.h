// The shared formatting registries of the program, created once at start-up and freed at
// shut-down in a fixed order. They are kept in a TFormattingManagers that a
// TFormattingManagersScope (foundation/Startup.h) owns and puts in effect; the process root has
// one. CreateSharedManagers needs the font backend registered.
#pragma once

#include <memory>
#include <vector>

#include "foundation/Fonts.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class IFontFaces;
class TCaretBitmap;
class TColorManager;
class TKerningManager;
class TLangManager;
class TLayoutManager;
class TServiceBitmap;
class TStatusBarIcons;
class TStyleManager;
class TTabManager;
struct TFontSubstitutionLists;

// The storage of the shared managers. The accessors (FontManager(), ColorManager(), ...) and
// the Create and Free functions of each manager work on the holder in effect; it frees what it
// still holds in the order of FreeSharedManagers.
class TFormattingManagers {
 public:
  TFormattingManagers();
  ~TFormattingManagers();
  TFormattingManagers(const TFormattingManagers&) = delete;
  TFormattingManagers& operator=(const TFormattingManagers&) = delete;

  // Frees everything, in the order of FreeSharedManagers.
  void Free();

  std::unique_ptr<TFontSubstitutionLists> Substitution;
  std::unique_ptr<TServiceBitmap> ServiceBitmaps[2];
  std::unique_ptr<TCaretBitmap> CaretBitmap;
  std::unique_ptr<TFontManager> Fonts;
  // The font manager's faces and their registration, while the font manager exists.
  std::unique_ptr<IFontFaces> Faces;
  std::unique_ptr<platform::TScopedRegistration> FacesRegistration;
  std::unique_ptr<TColorManager> Colors;
  std::unique_ptr<TKerningManager> Kerning;
  std::unique_ptr<TStyleManager> Styles;
  std::unique_ptr<TTabManager> Tabs;
  std::unique_ptr<TLayoutManager> Layouts;
  std::unique_ptr<TStatusBarIcons> StatusBarIcons;
  std::unique_ptr<TLangManager> Languages;
};

// The holder in effect: that of the newest TFormattingManagersScope; nullptr outside every
// scope.
TFormattingManagers* CurrentFormattingManagers();
// The holder in effect, for making a manager in it; making one outside every scope is a set-up
// error, checked in debug builds.
TFormattingManagers& FormattingManagersInEffect();
// Puts a holder in effect (nullptr: none); returns the one before. For the scope.
TFormattingManagers* SetCurrentFormattingManagers(TFormattingManagers* managers);

// Creates, in this order: the font substitution lists, the two service bitmaps that painting
// shares, the caret bitmap, the font manager (on the registered font backend, with the given
// set-up; without substitutes of its own it uses the program's substitution table), the colour
// manager, the kerning manager, the style manager, the tab manager and, with keyboardLayouts,
// the keyboard-layout manager (which compiles every installed layout: the program asks for it,
// tests that need it make it themselves).
void CreateSharedManagers(TFontManagerSetup fonts = {}, bool keyboardLayouts = false);
// Frees, in this order: the font substitution lists, the two service bitmaps, the caret bitmap,
// the colour manager, the kerning manager, the style manager, the tab manager, the
// keyboard-layout manager, the font manager, the status-bar icons and the language manager.
// Managers that are already gone (or were never made) are passed over; without a holder in
// effect there is nothing to free.
void FreeSharedManagers();

// The service bitmap 0 or 1 while the managers exist (nullptr otherwise).
TServiceBitmap* SharedServiceBitmap(int index);
// The caret bitmap of the document windows while the managers exist (nullptr otherwise), and
// the status bar's pictures, made on first use.
TCaretBitmap* SharedCaretBitmap();
TStatusBarIcons& SharedStatusBarIcons();

// The program's font substitution table: 71 rows "name,substitute", split at the first comma.
const std::vector<const char*>& FontSubstitutionRows();
// The substitute of a font name (letter case ignored) while the lists exist; false when the
// name has none.
bool FindFontSubstitute(const AnsiString& name, AnsiString& substitute);

// ---------------------------------------------------------------------------------------------
// Private tables for work off the GUI thread

struct TOptions;

// The tables that one thread works on in place of the program's while a TThreadTablesScope
// lives on it: FontManager(), TabManager(), StyleManager() and Options() answer these there
// (a null member: the program's). The other shared managers (colours, kerning, keyboard
// layouts, languages, bitmaps) and the font substitution lists are not redirected: work off
// the GUI thread must not reach them (the substitution lists, only read after start-up, may be).
struct TThreadTables {
  TFontManager* Fonts = nullptr;
  TTabManager* Tabs = nullptr;
  TStyleManager* Styles = nullptr;
  TOptions* Options = nullptr;
};
// This thread's tables, nullptr outside every scope.
const TThreadTables* ThreadTables();

class TThreadTablesScope {
 public:
  explicit TThreadTablesScope(const TThreadTables& tables);
  ~TThreadTablesScope();
  TThreadTablesScope(const TThreadTablesScope&) = delete;
  TThreadTablesScope& operator=(const TThreadTablesScope&) = delete;

 private:
  const TThreadTables* previous_;
};

// Copies of the program's font, tab and style managers and of its options, made on the GUI
// thread, for one piece of work that runs on another thread under a TThreadTablesScope of
// Tables(). Afterwards, on the GUI thread again, Adopt adds the fonts and tab tables the work
// added to the copies to the program's own, at the same indices, so that what it made can be
// used by everyone. The copies of the style manager and the options are only read.
class TPrivateTables {
 public:
  // On the GUI thread, while the program's managers exist (a missing one stays the program's).
  TPrivateTables();
  ~TPrivateTables();
  TPrivateTables(const TPrivateTables&) = delete;
  TPrivateTables& operator=(const TPrivateTables&) = delete;

  const TThreadTables& Tables() const { return tables_; }
  // On the GUI thread, once the work has ended: false (and nothing added) when the program's
  // font or tab tables changed since the copies were made, so that indices into the copies
  // would name other entries there; the work's results must then be dropped.
  bool Adopt();

 private:
  std::unique_ptr<TFontManager> fonts_;
  std::unique_ptr<TTabManager> tabs_;
  std::unique_ptr<TStyleManager> styles_;
  std::unique_ptr<TOptions> options_;
  TThreadTables tables_;
  TFontManager::TTableMark fontMark_;
  int tabBase_ = 0;
};
