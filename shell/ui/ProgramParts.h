// The program-wide objects of later parts that the start-up creates and the shut-down frees:
// the sound and clipboard managers, the toolbar manager, the Find/Replace form, the status bar,
// the document bar, the side panel and the help manager. Each is an interface with a service
// slot whose plain answers do nothing; the start-up makes the object of each part that has a
// factory in TProgramParts and registers it in its slot while it lives. The AutoCorrect and
// spellcheck managers are the language tools' own (language/), made and registered by the
// program.
#pragma once

#include <QIcon>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/FormatRecords.h"
#include "foundation/UiServices.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"
#include "shell/CommandServices.h"

class QMenu;

class TProgramPart {
 public:
  virtual ~TProgramPart() = default;
};

class ISoundManager : public TProgramPart {
 public:
  // Sounds are muted (nested: every Mute has its Unmute).
  virtual void Mute() {}
  virtual void Unmute() {}
  // The next events play synchronously (the exit sound) while set.
  virtual void SetAsynchronous(bool /*asynchronous*/) {}
};

class IClipboardManager : public TProgramPart {
 public:
  // The close query: the Zivire Reza is saved or asked about; false keeps the program open.
  virtual bool CanClose() { return true; }
  // The clipboard holds data the program can paste; the clipboard holds text.
  virtual bool CanPaste() { return false; }
};

class IHelpManager : public TProgramPart {};
class IFindReplaceForm : public TProgramPart {
 public:
  // The window on its Find (0) or Replace (1) page.
  virtual void ShowFindReplace(int /*page*/) {}
  // 0 Find Next, 1 Replace, 2 the last action again, 3 Replace All; other values nothing.
  virtual void Repeat(int /*what*/) {}
};

class IToolbarManager : public TProgramPart {
 public:
  // The toolbar (0 Standard, 1 Formatting, 2 Extended) is on the screen.
  virtual bool IsToolbarShown(int /*index*/) { return false; }
  virtual void ArrangeToolbars() {}
  virtual void UpdateToolbars() {}
  virtual void CreatePopupMenus() {}
  // The popup-opening lock (flag 4) is cleared at every idle pass.
  virtual void ClearPopupLock() {}
  // The box of the command (206100 zoom, 209050 style, 212100 font, 212200 font size) on a
  // shown toolbar takes the focus and opens its list; false when no shown toolbar has it.
  virtual bool OpenToolbarControl(std::int32_t /*command*/) { return false; }
  // Command 6263: the main and the alternative command sets change places.
  virtual void SwitchToolbars() {}
  // Commands 6040-6042: the Visible setting of the toolbar is inverted and the rows rebuilt.
  virtual void ToggleToolbar(int /*index*/) {}
  // Commands 6250, 6270 and 6280: the setting is inverted (large buttons load their pictures),
  // and the rows rebuilt for the first two.
  virtual void ToggleOption(TToolbarOption /*option*/) {}
  virtual bool Option(TToolbarOption option) { return option != TToolbarOption::LargeButtons; }
  // Closes the toolbars' open overflow forms.
  virtual void CloseOverflowForms() {}
  // The language-history menu of the Language command (12440) for another control to pop
  // up (the status bar's language panel); filled as it opens. nullptr: none.
  virtual QMenu* LanguageHistoryMenu() { return nullptr; }
  // The command's toolbar picture (normal and grayed) for buttons elsewhere (the side panel's);
  // empty when it has none.
  virtual QIcon CommandIcon(TCommandId /*command*/) { return {}; }
};

class IStatusBar : public TProgramPart {
 public:
  // The bar is on the screen.
  virtual bool Shown() { return false; }
  // The View command's switch: the bar follows its view setting at every refresh; Show
  // brings it up to date and on the screen at once (when the setting is on), Hide takes it
  // off at once.
  virtual void Show() {}
  virtual void Hide() {}
  virtual void RefreshPanels() {}
  virtual void SaveState() {}
  virtual void RestoreState() {}
  virtual void ResetStateCounter() {}
  // The menu of places without a menu of their own ("STATBAR"); the status bar's own choice
  // picks the panels' menus.
  virtual void SetPopupMenu(QMenu* /*menu*/) {}
  // The simple modes (0 panels, 1 text with the progress bar, 2 text only) and their text.
  virtual void SetStatusMode(std::uint8_t /*mode*/) {}
  virtual void SetStatusText(const AnsiString& /*text*/) {}
  virtual AnsiString GetStatusText() { return AnsiString(); }
  // The progress of a long operation: the bar from 0 to 24, never moving back; nothing while
  // the bar is hidden. SaveProgress puts a running display aside, RestoreProgress brings it
  // back.
  virtual void StartProgress(std::int32_t /*total*/, const AnsiString& /*message*/) {}
  virtual void StepProgress(std::int32_t /*done*/) {}
  virtual void EndProgress(bool /*fill*/) {}
  virtual void SaveProgress() {}
  virtual void RestoreProgress() {}
};

class IDocBar : public TProgramPart {
 public:
  // The bar is on the screen.
  virtual bool Shown() { return false; }
  // As the status bar's: the bar follows the option DocBar at every refresh.
  virtual void Show() {}
  virtual void Hide() {}
  virtual void Refresh() {}
  virtual void Repaint() {}
  virtual void ReleaseHotButton() {}
  // The context menu of the bar and its buttons ("DOCBAR").
  virtual void SetPopupMenu(QMenu* /*menu*/) {}
};

class ISidePanel : public TProgramPart {
 public:
  // The main window's refresh: the panel is shown and its current page brought up to date,
  // or it is hidden.
  virtual void Refresh() {}
  virtual void Hide() {}
  virtual bool Shown() { return false; }
  // Shows the page (0 headings .. 6 clip library) and refreshes it; the current page.
  virtual void ShowPage(int /*page*/) {}
  virtual int CurrentPage() { return -1; }
  // Colours or options changed: the visible page's list is repainted.
  virtual void RefreshControlBoardPage() {}
  // The hot keys changed: the page toolbars' hints are made again.
  virtual void UpdateCommandHints() {}
  // The commands of the pages (the Styles and Format Palette pages): whether the panel has a
  // body for the command, and running it (false when it has none).
  virtual bool HasPageCommand(TCommandId /*command*/) { return false; }
  virtual bool RunPageCommand(TCommandId /*command*/) { return false; }
  // The section (0-based) highlighted in the Sections page; -1 when none.
  virtual int HighlightedSection() { return -1; }
  // The list highlighted in the Lists page, as its place among the shown lists; -1 when none.
  virtual int HighlightedListPlace() { return -1; }
  // A format picked from a document becomes a new Format Palette item, highlighted.
  virtual void AddPaletteFormat(const TCharFormat& /*format*/) {}
};

inline platform::TServiceSlot<ISoundManager> SoundManagerSlot{"sound manager", platform::PlainService};
inline platform::TServiceSlot<IClipboardManager> ProgramClipboardSlot{"program clipboard manager",
                                                                     platform::PlainService};
inline platform::TServiceSlot<IToolbarManager> ToolbarManagerSlot{"toolbar manager", platform::PlainService};
inline platform::TServiceSlot<IFindReplaceForm> FindReplaceFormSlot{"Find/Replace form", platform::PlainService};
inline platform::TServiceSlot<IStatusBar> StatusBarSlot{"status bar", platform::PlainService};
inline platform::TServiceSlot<IDocBar> DocBarSlot{"document bar", platform::PlainService};
inline platform::TServiceSlot<ISidePanel> SidePanelSlot{"side panel", platform::PlainService};
inline platform::TServiceSlot<IHelpManager> HelpManagerSlot{"help manager", platform::PlainService};

inline ISoundManager& SoundManager() { return SoundManagerSlot.Get(); }
inline IClipboardManager& ProgramClipboard() { return ProgramClipboardSlot.Get(); }
inline IToolbarManager& ToolbarManager() { return ToolbarManagerSlot.Get(); }
inline IStatusBar& StatusBar() { return StatusBarSlot.Get(); }
inline IDocBar& DocBar() { return DocBarSlot.Get(); }
inline ISidePanel& SidePanel() { return SidePanelSlot.Get(); }
inline IFindReplaceForm& FindReplaceForm() { return FindReplaceFormSlot.Get(); }

// How the program makes each of them; a part without a factory has none (its slot answers
// plainly). The status bar, the document bar and the side panel are made with the main
// window. Trace, when set, is told the name of each part at its start-up step ("+name") and
// at its shut-down step ("-name"), and each start-up and shut-down step that has no part of
// its own.
struct TProgramParts {
  template <class T>
  using TPartFactory = std::function<std::unique_ptr<T>()>;
  TPartFactory<ISoundManager> SoundManager;
  TPartFactory<IClipboardManager> ClipboardManager;
  TPartFactory<IToolbarManager> ToolbarManager;
  TPartFactory<IFindReplaceForm> FindReplaceForm;
  TPartFactory<IStatusBar> StatusBar;
  TPartFactory<IDocBar> DocBar;
  TPartFactory<ISidePanel> SidePanel;
  TPartFactory<IHelpManager> HelpManager;
  std::function<void(const std::string&)> Trace;
};

// One part while it lives: made by its factory (if any) at Create, registered in its slot, and
// unregistered and freed at Free (or with the object); the trace hears of both steps of a part
// with a name.
template <class T>
class TProgramPartScope {
 public:
  TProgramPartScope(TProgramParts& parts, platform::TServiceSlot<T>& slot, const char* name)
      : parts_(parts), slot_(slot), name_(name) {}
  ~TProgramPartScope() { Free(); }
  TProgramPartScope(const TProgramPartScope&) = delete;
  TProgramPartScope& operator=(const TProgramPartScope&) = delete;

  void Create(const TProgramParts::TPartFactory<T>& factory) {
    if (factory) {
      object_ = factory();
      registration_ = std::make_unique<platform::TScopedService<T>>(slot_, *object_);
    }
    created_ = true;
    if (parts_.Trace && name_ != nullptr) parts_.Trace(std::string("+") + name_);
  }
  void Free() {
    if (!created_) return;
    created_ = false;
    registration_.reset();
    object_.reset();
    if (parts_.Trace && name_ != nullptr) parts_.Trace(std::string("-") + name_);
  }

 private:
  TProgramParts& parts_;
  platform::TServiceSlot<T>& slot_;
  const char* name_;
  bool created_ = false;
  std::unique_ptr<T> object_;
  std::unique_ptr<platform::TScopedService<T>> registration_;
};
