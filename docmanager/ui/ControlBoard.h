// The side panel (Control Board): a strip docked at the left of the main window's client area
// that shows one of seven pages (headings, bookmarks, sections, styles, lists, the Format
// Palette, the clip library), switched by a row of page buttons, each page with a toolbar of
// its commands. A page's content is made on its first visit through the page table, so that
// pages built elsewhere plug in; only the current page is brought up to date at a refresh.
#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ServiceSlot.h"
#include "shell/CommandServices.h"
#include "shell/ui/ProgramParts.h"

class QDockWidget;
class QStackedWidget;
class QToolBar;
class QToolButton;
class TSidePanelPage;
class TFormatPalManager;
class TListManager;
class TDocMap;
class TSectionPanel;
class TStylePanel;

inline constexpr int ControlBoardPageCount = 7;
inline constexpr int ControlBoardMinWidth = 172;
// The page toolbars' commands, seven a page; a row ends at the first 0, and this value stands
// for a separator.
inline constexpr TCommandId ControlBoardSeparator = 2147483647;
extern const std::array<std::array<TCommandId, 7>, ControlBoardPageCount> ControlBoardCommands;
// The page buttons' hints.
extern const std::array<const char*, ControlBoardPageCount> ControlBoardPageHints;

// How each page's content is made (none: an empty sheet).
struct TControlBoardPages {
  std::array<std::function<TSidePanelPage*(QWidget* sheet)>, ControlBoardPageCount> Make;
};
// The pages the program has: the headings (0), the sections (2), the styles (3), the lists (4)
// and the Format Palette (5).
TControlBoardPages DefaultControlBoardPages();

class TControlBoard : public ISidePanel, public IPanelServices {
 public:
  explicit TControlBoard(TControlBoardPages pages = DefaultControlBoardPages());
  ~TControlBoard() override;

  // ---- ISidePanel
  void Refresh() override;
  void Hide() override;
  bool Shown() override;
  void ShowPage(int page) override;
  int CurrentPage() override;
  void RefreshControlBoardPage() override;
  void UpdateCommandHints() override;
  bool HasPageCommand(TCommandId command) override;
  bool RunPageCommand(TCommandId command) override;
  int HighlightedSection() override;
  int HighlightedListPlace() override;
  void AddPaletteFormat(const TCharFormat& format) override;

  // ---- IPanelServices (the pages' answers to the enable tests)
  bool DocMapShown() override;
  std::int32_t DocMapHeadingCount() override;
  bool DocMapCanShiftHighlighted(int delta) override;
  bool StyleHighlighted() override;
  bool ListsPageExists() override;
  // The handle of the highlighted list in the active document (0 none).
  std::int32_t HighlightedList() override;
  bool HighlightedListInsideSelection(TDoc& doc) override;
  std::int32_t FormatPaletteCount() override;
  bool FormatPaletteModified() override;

  // The panel's widgets once made (nullptr before the first showing).
  QWidget* Strip() const;
  QDockWidget* Dock() const;
  QToolButton* PageButton(int page) const;
  QToolBar* PageToolbar(int page) const;
  QWidget* PageContent(int page) const;
  TStylePanel* StylePage() const;
  TFormatPalManager* FormatPalettePage() const;
  TSectionPanel* SectionsPage() const;
  TListManager* ListsPage() const;
  TDocMap* DocMap() const;
  // The width limits: 172 pixels up to half the screen.
  static int MaxWidth(const QWidget* window);

 private:
  class TStrip;
  void Create();
  void RefreshPage();
  void MakeContent(int page);
  void MakeToolbar(int page);
  void UpdateToolbar(int page);
  void FocusDocument();

  TControlBoardPages pages_;
  QPointer<QDockWidget> dock_;
  QPointer<TStrip> strip_;
  QStackedWidget* sheets_ = nullptr;
  std::array<QToolButton*, ControlBoardPageCount> buttons_{};
  std::array<QWidget*, ControlBoardPageCount> contents_{};
  std::array<QToolBar*, ControlBoardPageCount> toolbars_{};
  platform::TScopedService<IPanelServices> panelServices_;
};
