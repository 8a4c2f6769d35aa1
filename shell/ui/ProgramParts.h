// The program-wide objects of later parts that the start-up creates and the shut-down frees:
// the sound, clipboard and AutoCorrect managers, the toolbar manager, the Find/Replace form,
// the status bar, the document bar, the side panel, the spellcheck and help managers. Each is
// an interface whose plain implementation does nothing; the part that builds the real one
// replaces its factory in TProgramParts.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Core.h"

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

class IAutocorrectManager : public TProgramPart {};
class ISpellcheckManager : public TProgramPart {};
class IHelpManager : public TProgramPart {};
class IFindReplaceForm : public TProgramPart {};

class IToolbarManager : public TProgramPart {
 public:
  // The toolbar (0 Standard, 1 Formatting, 2 Extended) is on the screen.
  virtual bool IsToolbarShown(int /*index*/) { return false; }
  virtual void ArrangeToolbars() {}
  virtual void UpdateToolbars() {}
  virtual void CreatePopupMenus() {}
  // The popup-opening lock (flag 4) is cleared at every idle pass.
  virtual void ClearPopupLock() {}
};

class IStatusBar : public TProgramPart {
 public:
  // The bar is on the screen.
  virtual bool Shown() { return false; }
  virtual void RefreshPanels() {}
  virtual void SaveState() {}
  virtual void RestoreState() {}
  virtual void ResetStateCounter() {}
  // The menu of places without a menu of their own ("STATBAR"); the status bar's own choice
  // picks the panels' menus.
  virtual void SetPopupMenu(QMenu* /*menu*/) {}
};

class IDocBar : public TProgramPart {
 public:
  // The bar is on the screen.
  virtual bool Shown() { return false; }
  virtual void Refresh() {}
  virtual void Repaint() {}
  virtual void ReleaseHotButton() {}
  // The context menu of the bar and its buttons ("DOCBAR").
  virtual void SetPopupMenu(QMenu* /*menu*/) {}
};

class ISidePanel : public TProgramPart {
 public:
  virtual void Refresh() {}
  virtual void Hide() {}
};

// How the program makes each of them; the plain factories make the do-nothing objects.
// Trace, when set, is told the name of each object as it is created ("+name") and freed
// ("-name"), and each start-up and shut-down step that has no object of its own.
struct TProgramParts {
  std::function<std::unique_ptr<ISoundManager>()> SoundManager = [] { return std::make_unique<ISoundManager>(); };
  std::function<std::unique_ptr<IClipboardManager>()> ClipboardManager = [] {
    return std::make_unique<IClipboardManager>();
  };
  std::function<std::unique_ptr<IAutocorrectManager>()> AutocorrectManager = [] {
    return std::make_unique<IAutocorrectManager>();
  };
  std::function<std::unique_ptr<IToolbarManager>()> ToolbarManager = [] {
    return std::make_unique<IToolbarManager>();
  };
  std::function<std::unique_ptr<IFindReplaceForm>()> FindReplaceForm = [] {
    return std::make_unique<IFindReplaceForm>();
  };
  std::function<std::unique_ptr<IStatusBar>()> StatusBar = [] { return std::make_unique<IStatusBar>(); };
  std::function<std::unique_ptr<IDocBar>()> DocBar = [] { return std::make_unique<IDocBar>(); };
  std::function<std::unique_ptr<ISidePanel>()> SidePanel = [] { return std::make_unique<ISidePanel>(); };
  std::function<std::unique_ptr<ISpellcheckManager>()> SpellcheckManager = [] {
    return std::make_unique<ISpellcheckManager>();
  };
  std::function<std::unique_ptr<IHelpManager>()> HelpManager = [] { return std::make_unique<IHelpManager>(); };
  std::function<void(const std::string&)> Trace;

  // The objects while they live (set and cleared by the start-up and the shut-down).
  ISoundManager* SoundManagerObject = nullptr;
  IClipboardManager* ClipboardManagerObject = nullptr;
  IToolbarManager* ToolbarManagerObject = nullptr;
};
