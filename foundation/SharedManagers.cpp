/*
 * Keeps one pointer to the holder of the shared formatting managers and builds, looks up and frees
 * what that holder owns. CreateSharedManagers fills the holder in effect, so a holder must be put
 * in effect first; the lookups here read through the same pointer and, apart from the status-bar
 * icons, answer null or false without one. Font substitution turns a fixed table into a sorted
 * list for a binary search that ignores ASCII letter case. For work on another thread,
 * TPrivateTables copies the tables, TThreadTablesScope makes the copies current on that thread,
 * and Adopt later appends what was added, provided that the indices still match.
 */
#include "foundation/SharedManagers.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "foundation/ColorReduction.h"
#include "foundation/Colors.h"
#include "foundation/FormatRecords.h"
#include "foundation/Kerning.h"
#include "foundation/KeyboardLayouts.h"
#include "foundation/Languages.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "foundation/Tips.h"

namespace {

// A substitute is often the name of another row, and such chains can close: Times gives Times
// Roman, that gives Times New Roman, and that gives Times again. A lookup takes a single step, so
// code that follows substitutes further needs its own stop.
const std::vector<const char*> Rows = {
    "Arial,Helvetica", "Arial Narrow,Helvetica-Narrow", "Avant Garde,Century Gothic", "AvantGarde,Avant Garde",
    "Book Antiqua,Palatino", "Bookman,Bookman Old Style", "Bookman Old Style,Bookman", "Century Gothic,AvantGarde",
    "Century Schoolbook,NewCenturySchlbk", "CG Times,CG Times (W1)", "CG Times (W1),Times New Roman",
    "CGTimes_Scale,CG Times", "Chicago,Arial", "Courier 10cpi,Roman 10cpi", "Courier 12cpi,Roman 12cpi",
    "Courier 5cpi,Roman 5cpi", "Courier 6cpi,Roman 6cpi", "Courier New,Courier", "Courier PS,Roman PS",
    "Courier,Courier New", "CourierPC,MS LineDraw", "Elite,Roman 12cpi", "EliteD,Roman 6cpi", "Garamond MT,Garamond",
    "Geneva,Arial", "Gothic,Century Gothic", "Helv,Helvetica", "Helvetica,Arial", "Helvetica Narrow,Arial Narrow",
    "Helvetica-Narrow,Helvetica Narrow", "HGGothicE-PRO,HGPGothicE", "Kafisma,Arial", "Letter Gothic,Courier New",
    "Linedraw,Courier New", "London,Old English Text MT", "Los Angeles,Onyx", "Meiryo,MS Gothic", "Monaco,Courier New",
    "Monotype Corsiva,ZapfChancery", "Monotype Sorts,ZapfDingbats", "MS LineDraw,Courier New", "MT Symbol,Symbol",
    "New Century Schlbk,Century Schoolbook", "New York,Times New Roman", "NewCenturySchlbk,New Century Schlbk",
    "NLQ,Roman 10cpi", "NLQDblHigh,NLQII 10cpi", "Palatino,Book Antiqua", "Pica,Roman 10cpi", "PicaD,Roman 5cpi",
    "PS,Roman PS", "PSD,Roman PX", "PSNLQ,Courier PS", "Roman 10cpi,Courier 10cpi", "Roman 12cpi,Courier 12cpi",
    "Roman 5cpi,Courier 5cpi", "Roman 6cpi,Courier 6cpi", "Roman PS,Courier PS", "StarSymbol,OpenSymbol",
    "Times,Times Roman", "Times New Roman,Times", "Times Roman,Times New Roman", "TimesNewRoman,Times New Roman",
    "Tms Rmn,Times Roman", "Univers,Univers (W1)", "Univers (W1),Arial", "Univers_Scale,Univers",
    "Zapf Chancery,Monotype Corsiva", "Zapf Dingbats,Monotype Sorts", "ZapfChancery,Zapf Chancery",
    "ZapfDingbats,Zapf Dingbats",
};

// Changes only a to z and leaves other bytes alone, whatever the locale. Table names and searched
// names must both pass through here, or the binary search would miss them.
AnsiString Upper(AnsiString s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Not owned, and shared by all threads, unlike ThreadTablesInEffect below.
TFormattingManagers* Current = nullptr;

}  // namespace

// The names (upper case, sorted, each with its row) and the substitutes in row order.
struct TFontSubstitutionLists {
  // Sorting breaks the match between position and row, so each name carries its row as the index
  // into Substitutes.
  std::vector<std::pair<AnsiString, std::size_t>> Names;
  std::vector<AnsiString> Substitutes;
};

namespace {

std::unique_ptr<TFontSubstitutionLists> CreateSubstitutionLists() {
  auto lists = std::make_unique<TFontSubstitutionLists>();
  for (std::size_t row = 0; row < Rows.size(); ++row) {
    const AnsiString text = Rows[row];
    // For "Chicago,Arial" the comma is at 7, giving the key CHICAGO and the substitute Arial.
    // Without a comma the whole text becomes the name and the substitute is empty.
    const std::size_t comma = text.find(',');
    lists->Names.emplace_back(Upper(text.substr(0, comma)), row);
    lists->Substitutes.push_back(comma == AnsiString::npos ? AnsiString() : text.substr(comma + 1));
  }
  // The order must be the one that FindFontSubstitute searches by. Being stable, the sort keeps
  // equal names in row order, so the search would find the earliest row.
  std::stable_sort(lists->Names.begin(), lists->Names.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return lists;
}

}  // namespace

TFormattingManagers::TFormattingManagers() = default;
// Calling Free here imposes its order; member destruction alone would run in reverse order of
// declaration.
TFormattingManagers::~TFormattingManagers() { Free(); }

// Each reset leaves a null pointer, so a second call, such as the destructor's after
// FreeSharedManagers, does nothing. The faces' registration ends before the faces themselves go,
// and the font manager is also freed ahead of them.
void TFormattingManagers::Free() {
  Substitution.reset();
  ServiceBitmaps[0].reset();
  ServiceBitmaps[1].reset();
  CaretBitmap.reset();
  Colors.reset();
  Kerning.reset();
  Styles.reset();
  Tabs.reset();
  Layouts.reset();
  FacesRegistration.reset();
  Fonts.reset();
  Faces.reset();
  StatusBarIcons.reset();
  Languages.reset();
}

TFormattingManagers* CurrentFormattingManagers() { return Current; }

TFormattingManagers& FormattingManagersInEffect() {
  QV_ASSERT(Current != nullptr && "a shared manager made outside every managers scope");
  return *Current;
}

// Neither holder is freed or changed; the caller keeps the returned pointer to restore it later.
TFormattingManagers* SetCurrentFormattingManagers(TFormattingManagers* managers) {
  TFormattingManagers* previous = Current;
  Current = managers;
  return previous;
}

const std::vector<const char*>& FontSubstitutionRows() { return Rows; }

// On false, substitute keeps its earlier content, so a caller may preset it.
bool FindFontSubstitute(const AnsiString& name, AnsiString& substitute) {
  const TFontSubstitutionLists* lists = Current ? Current->Substitution.get() : nullptr;
  if (!lists) return false;
  const AnsiString key = Upper(name);
  auto it = std::lower_bound(lists->Names.begin(), lists->Names.end(), key,
                             [](const auto& e, const AnsiString& k) { return e.first < k; });
  // lower_bound gives the first name not below the key, which may be a different, later name;
  // hence the test for equality.
  if (it == lists->Names.end() || it->first != key) return false;
  substitute = lists->Substitutes[it->second];
  return true;
}

TServiceBitmap* SharedServiceBitmap(int index) {
  return Current && (index == 0 || index == 1) ? Current->ServiceBitmaps[index].get() : nullptr;
}

TCaretBitmap* SharedCaretBitmap() { return Current ? Current->CaretBitmap.get() : nullptr; }

// The reference holds until the holder is freed; a call after that makes a new set.
TStatusBarIcons& SharedStatusBarIcons() {
  TFormattingManagers& managers = FormattingManagersInEffect();
  if (!managers.StatusBarIcons) managers.StatusBarIcons = std::make_unique<TStatusBarIcons>();
  return *managers.StatusBarIcons;
}

void CreateSharedManagers(TFontManagerSetup fonts, bool keyboardLayouts) {
  TFormattingManagers& managers = FormattingManagersInEffect();
  // These lists come before the font manager because its default substitute function, set below,
  // reads them from the holder and finds nothing while they are absent.
  managers.Substitution = CreateSubstitutionLists();
  for (auto& bitmap : managers.ServiceBitmaps) bitmap = std::make_unique<TServiceBitmap>();
  managers.CaretBitmap = std::make_unique<TCaretBitmap>();
  if (!fonts.Substitutes) fonts.Substitutes = FindFontSubstitute;
  CreateFontManager(std::move(fonts));
  CreateColorManager();  // holds the options' colour scheme
  CreateKerningManager();
  CreateStyleManager();  // takes the font manager's default font
  CreateTabManager();
  if (keyboardLayouts) CreateLayoutManager();
}

// Empties the holder but leaves it in effect, so managers can be created in it again.
void FreeSharedManagers() {
  if (Current) Current->Free();
}

// ---------------------------------------------------------------------------------------------
// Private tables for work off the GUI thread

namespace {
// Every thread starts with null, so tables put in effect on one thread are not seen by another.
thread_local const TThreadTables* ThreadTablesInEffect = nullptr;
}  // namespace

const TThreadTables* ThreadTables() { return ThreadTablesInEffect; }

// Only the address is kept, so the tables must outlive the scope. Scopes may nest on a thread, but
// must end there in reverse order, since each restores the pointer it found.
TThreadTablesScope::TThreadTablesScope(const TThreadTables& tables) : previous_(ThreadTablesInEffect) {
  ThreadTablesInEffect = &tables;
}

TThreadTablesScope::~TThreadTablesScope() { ThreadTablesInEffect = previous_; }

// Fonts are copied first because the style manager's copy is constructed with the copied default
// font. A manager that is missing leaves its entry in tables_ null.
TPrivateTables::TPrivateTables() {
  TFormattingManagers* managers = Current;
  if (managers != nullptr && managers->Fonts != nullptr) {
    fontMark_ = managers->Fonts->Mark();
    fonts_ = managers->Fonts->CopyTables();
    tables_.Fonts = fonts_.get();
  }
  if (managers != nullptr && managers->Tabs != nullptr) {
    tabs_ = std::make_unique<TTabManager>();
    for (const auto& table : managers->Tabs->Tables) {
      auto copy = std::make_unique<TTabTable>();
      copy->Assign(*table);
      tabs_->Tables.push_back(std::move(copy));
    }
    // Marks where the work's own tables begin. With 5 tables at copying, two added ones get
    // indices 5 and 6 in the copy, and Adopt starts at 5.
    tabBase_ = managers->Tabs->TableCount();
    tables_.Tabs = tabs_.get();
  }
  if (managers != nullptr && managers->Styles != nullptr) {
    styles_ = std::make_unique<TStyleManager>(fonts_ != nullptr ? fonts_->DefaultFont : 0);
    styles_->Default.Assign(managers->Styles->Default);
    styles_->Disabled = managers->Styles->Disabled;
    tables_.Styles = styles_.get();
  }
  if (TOptions* options = Options()) {
    options_ = std::make_unique<TOptions>(*options);
    tables_.Options = options_.get();
  }
}

TPrivateTables::~TPrivateTables() = default;

// The tests that change nothing come first, so a mismatch in the tab tables is found before any
// font is added to the program's manager.
bool TPrivateTables::Adopt() {
  TFormattingManagers* managers = Current;
  TFontManager* fonts = managers != nullptr ? managers->Fonts.get() : nullptr;
  TTabManager* tabs = managers != nullptr ? managers->Tabs.get() : nullptr;
  if ((fonts_ != nullptr) != (fonts != nullptr) || (tabs_ != nullptr) != (tabs != nullptr)) return false;
  // Equal counts make the appended tables land on the indices they have in the copy, which the
  // work's results refer to.
  if (tabs != nullptr && tabs->TableCount() != tabBase_) return false;
  if (fonts != nullptr && !fonts->AdoptAddedFonts(*fonts_, fontMark_)) return false;
  if (tabs != nullptr) {
    for (int i = tabBase_; i < tabs_->TableCount(); ++i) {
      // Adds duplicates rather than moving the tables out, so the private set stays whole for as
      // long as this object lives.
      auto copy = std::make_unique<TTabTable>();
      copy->Assign(*tabs_->Tables[static_cast<std::size_t>(i)]);
      tabs->Tables.push_back(std::move(copy));
    }
  }
  return true;
}
