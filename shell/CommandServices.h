// What the command manager asks of the parts of the shell and of the subsystems that are
// built around it: the main window with its toolbars, hot keys and idle stamp; the document
// windows; the clipboard manager and the Zivire Reza; the side panels, the Format Palette and
// the clip library; the language tools and the other application services. Each interface
// sits in a service slot with plain answers, which hold until its owner registers it: no
// main window state (mouse mode 0, not full screen, enabled, every toolbar visible, the
// toolbar defaults), no hot keys, no document windows besides the dispatcher's active
// document, an empty clipboard, no panels and no palette formats.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "foundation/UiServices.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"
#include "resources/CommandIds.h"

class TDoc;
struct TDocRange;
struct TPageSetup;

// A command reached a service of a part of the program that is not set up. The commands that
// need such a service are disabled while it is missing; running one anyway is an internal
// error, never a silent nothing.
class EServiceNotSetUp : public std::logic_error {
 public:
  explicit EServiceNotSetUp(const char* service);
};

// The toolbar options the commands read (the toolbar settings).
enum class TToolbarOption : std::uint8_t { LargeButtons, DropDownMenus, ComboBoxHints, DblCtrl };

class IMainWindowServices {
 public:
  virtual ~IMainWindowServices() = default;

  // The main window's MouseMode: 0 editing, 1 Vara Dire, 2 Format Brush, 3 Magnifying Glass,
  // 4 Highlight, 5 Font Color, 6 pick a format for the Format Palette.
  virtual std::uint8_t MouseMode() { return 0; }
  virtual bool IsFullScreen() { return false; }
  // No modal dialog is open.
  virtual bool IsMainWindowEnabled() { return true; }
  // The Standard (0), Formatting (1) or Extended (2) toolbar is visible.
  virtual bool IsToolbarVisible(int /*index*/) { return true; }
  // The status bar and the document bar are on the screen (their view options aside).
  virtual bool IsStatusBarVisible() { return true; }
  virtual bool IsDocBarVisible() { return true; }
  // The toolbar manager's settings; the defaults until it loads its own.
  virtual bool ToolbarOption(TToolbarOption option) { return option != TToolbarOption::LargeButtons; }
  // Closes the toolbars' open overflow drop-down.
  virtual void CloseOverflowForms() {}
  // The name of the first hot key the hot-key manager knows for the command; empty: none.
  virtual AnsiString FirstHotKeyName(TCommandId /*command*/) { return {}; }
  // Records the tick count of the last user action (the idle processing waits for quiet).
  virtual void StampUserAction() {}
  // Hides the document window's transient popups (clip names, Razar Edov words).
  virtual void HideDocPopups() {}
  // The new-commands notice of the first start after an update.
  virtual void ShowNewCommandsNotice(const std::vector<TCommandId>& /*commands*/) {}
  // The main window was told that the document's style list changed.
  virtual void StyleListChanged() {}
  // Repaints the toolbar boxes that show the format (Format Brush state).
  virtual void RepaintFormatControls() {}

  // ---- document windows (the main window's MDI children)
  virtual std::int32_t OpenDocCount() { return 0; }
  virtual bool AnyOpenDocNeedsSaving() { return false; }
  virtual bool AnyDocWindowNotMinimized() { return false; }
  virtual bool AnyDocWindowMinimizedByMinimizeAll() { return false; }
  // 0 normal, 1 minimised, 2 maximised.
  virtual std::uint8_t DocWindowState(TDoc* /*doc*/) { return 0; }
  // The document window's view area in pixels (width).
  virtual std::int32_t DocViewWidth(TDoc* /*doc*/) { return 0; }
  // The document window re-arranges its rulers and scroll bars and recomputes its view area.
  virtual void RearrangeDocWindow(TDoc* /*doc*/) {}
  // The number of hyperlinks the document window lists at the caret.
  virtual std::int32_t HyperlinksAtCaret(TDoc* /*doc*/) { return 0; }
  // Some hyperlink at the caret shows a text that differs from its address.
  virtual bool HyperlinkTextDiffersAtCaret(TDoc* /*doc*/) { return false; }
  // The document is in bullet-selection mode.
  virtual bool InBulletSelection(TDoc* /*doc*/) { return false; }
  // The body text is hidden while the document's headers and footers are edited.
  virtual bool BodyTextHidden(TDoc* /*doc*/) { return false; }
  // The first or last range of the selection is out of view.
  virtual bool SelectionOutOfView(TDoc* /*doc*/) { return false; }
  // The dialogs the parametrised commands open: the Go To window on an item kind (header and
  // footer editing ended first), the Tabs dialog on a tab stop (applied by the document's tab
  // operation on OK), the picture-open dialog in a folder (nullptr: as last time; the chosen
  // files inserted as pictures of the filter's type).
  virtual void ShowGoToWindow(TDoc& /*doc*/, std::uint8_t /*itemKind*/) {}
  virtual void ShowTabsDialog(TDoc& /*doc*/, std::int32_t /*tabStop*/) {}
  virtual void InsertPictureFromDialog(TDoc& /*doc*/, const AnsiString* /*folder*/) {}
  // InsertPictureFromDialog has a dialog to show.
  virtual bool HasPictureDialog() { return false; }
};

inline platform::TServiceSlot<IMainWindowServices> MainWindowServicesSlot{
    "main window services", platform::PlainService};
inline IMainWindowServices& MainWindowServices() { return MainWindowServicesSlot.Get(); }
// The Format Brush is on: the main window's mouse mode 2.
inline bool FormatBrushActive() { return MainWindowServices().MouseMode() == 2; }

// The clipboard manager and the Zivire Reza.
class IClipboardServices {
 public:
  virtual ~IClipboardServices() = default;

  enum class TPasteAnswer : std::uint8_t { Busy, No, Yes };
  // Opens the clipboard without waiting and asks whether Paste can use its content; Busy
  // when another program holds it open.
  virtual TPasteAnswer CanPasteClipboard() { return TPasteAnswer::No; }
  // A drop data object is held, or a clip-history item is chosen as the paste source.
  virtual bool HasDropDataObject() { return false; }
  virtual bool ClipHistoryItemChosen() { return false; }
  // Pastes a clipboard format into the document.
  virtual void PasteFormat(TDoc& /*doc*/, std::int32_t /*format*/) {}
  // Opens the clipboard (waiting at most timeoutMs), copies the document's selection and
  // closes it again; false when the clipboard did not open or the copy failed.
  virtual bool CopySelection(TDoc& /*doc*/, std::int32_t /*timeoutMs*/) { throw EServiceNotSetUp("clipboard manager"); }
  // TDoc.PasteClipboard: any format, or as plain text taking the formatting at the caret.
  virtual void PasteClipboard(TDoc& /*doc*/, bool /*plainText*/) { throw EServiceNotSetUp("clipboard manager"); }

  virtual TDoc* ClippyBankDoc() { return nullptr; }
  virtual bool ClippyBankHoldsSomething() { return false; }
  virtual bool ClippyBankCollects() { return false; }
  virtual bool ClippyBankWindowVisible() { return false; }
};

inline platform::TServiceSlot<IClipboardServices> ClipboardServicesSlot{
    "clipboard manager services", platform::PlainService};
inline IClipboardServices& ClipboardServices() { return ClipboardServicesSlot.Get(); }

// E-mail and zip archives of open documents: the document dispatcher's sending and the
// system's mail program. Without them the commands that send are disabled; calling one anyway
// throws.
class IMailServices {
 public:
  virtual ~IMailServices() = default;
  // Writes the documents into the zip archive open as fd (made by the caller); false when it
  // could not be written.
  virtual bool SaveDocsAsZip(const std::vector<TDoc*>& /*docs*/, int /*fd*/) { throw EServiceNotSetUp("e-mail sending"); }
  // Hands a file to the mail program as one attachment.
  virtual bool SendAttachment(const AnsiString& /*path*/, const AnsiString& /*title*/) {
    throw EServiceNotSetUp("e-mail sending");
  }
  // Sends the documents as attachments of their own.
  virtual void SendDocuments(const std::vector<TDoc*>& /*docs*/) { throw EServiceNotSetUp("e-mail sending"); }
};

inline platform::TServiceSlot<IMailServices> MailServicesSlot{"e-mail services", platform::PlainService};

// The find and replace form and the editing dialogs of later parts of the program (Go To,
// Insert Symbol, Hyperlink, Paste Special). Without them their commands are disabled; calling
// one anyway throws.
class IEditDialogServices {
 public:
  virtual ~IEditDialogServices() = default;
  // The find and replace form on its Find (0) or Replace (1) page.
  virtual void ShowFindReplace(int /*page*/) { throw EServiceNotSetUp("find and replace form"); }
  // The form's repeat actions: 0 find next, 1 replace next, 2 the last action again, 3 replace
  // all, 4 nothing.
  virtual void RepeatFindReplace(int /*action*/) { throw EServiceNotSetUp("find and replace form"); }
  virtual void ShowGoTo(TDoc& /*doc*/) { throw EServiceNotSetUp("Go To window"); }
  virtual void ShowInsertSymbol(TDoc& /*doc*/) { throw EServiceNotSetUp("Insert Symbol window"); }
  // The Insert Symbol window on a character of a font (a double-clicked SYMBOL field).
  virtual void ShowInsertSymbolOn(TDoc& doc, std::int32_t /*code*/, const AnsiString& /*fontName*/) {
    ShowInsertSymbol(doc);
  }
  // The hyphenation options of the document, with the user's hyphenations of its language.
  virtual void ShowHyphenation(TDoc& /*doc*/) { throw EServiceNotSetUp("Hyphenation dialog"); }
  // The hyperlink dialog; it edits the hyperlink at the selection when there is one.
  virtual void ShowHyperlinkDialog(TDoc& /*doc*/) { throw EServiceNotSetUp("hyperlink dialog"); }
  // Paste Special: the chosen clipboard format pasted.
  virtual void PasteSpecial(TDoc& /*doc*/) { throw EServiceNotSetUp("Paste Special dialog"); }
  // The Date and Time dialog on the document's date and time language: the language and the
  // index of the format chosen; false when cancelled.
  virtual bool ChooseDateTimeFormat(TDoc& /*doc*/, std::int32_t& /*language*/, std::int32_t& /*index*/) {
    throw EServiceNotSetUp("Date and Time dialog");
  }
};

inline platform::TServiceSlot<IEditDialogServices> EditDialogServicesSlot{"editing dialogs",
                                                                         platform::PlainService};
// The Edit commands that need the editing dialogs.
inline bool NeedsEditDialogs(TCommandId command) {
  return command == cmGoTo || command == cmInsertSymbol || command == cmInsertHyperlink ||
         command == cmHlinkEdit || command == cmPasteSpecial || command == cmDateAndTime;
}

// The File commands' services of later parts of the program: templates, the backup options,
// web page and eBook export with batch conversion, document properties, envelopes and
// favourites. Without them their commands are disabled; calling one anyway throws.
class IFileServices {
 public:
  virtual ~IFileServices() = default;
  // Whether the registered services have the body of this File command; the commands they
  // leave out stay disabled.
  virtual bool Offers(TCommandId /*command*/) const { return true; }
  // The template chooser with its title; name: the chosen template relative to the templates
  // folder. False when cancelled.
  virtual bool ChooseTemplateFile(const AnsiString& /*title*/, AnsiString& /*name*/) {
    throw EServiceNotSetUp("template chooser");
  }
  // The backup options dialog on the program's load and save options.
  virtual void ShowBackupOptions() { throw EServiceNotSetUp("backup options dialog"); }
  virtual void SaveAsWebPage(TDoc& /*doc*/) { throw EServiceNotSetUp("web page export"); }
  virtual void SaveAsEbook(TDoc& /*doc*/) { throw EServiceNotSetUp("eBook export"); }
  virtual void ShowBatchConversion() { throw EServiceNotSetUp("batch conversion dialog"); }
  // The Document Properties dialog on doc.Props; false when cancelled.
  virtual bool EditDocProperties(TDoc& /*doc*/) { throw EServiceNotSetUp("document properties dialog"); }
  // The Page Settings dialog on setup (the setup at the caret): the edited setup, the apply-to
  // code and a range (its start paragraph NotSet: none); false when cancelled.
  virtual bool EditPageSetup(TDoc& /*doc*/, TPageSetup& /*setup*/, std::uint8_t& /*code*/, TDocRange& /*range*/) {
    throw EServiceNotSetUp("Page Settings dialog");
  }
  // The Save As Zip dialog on the proposed name; fileName: the chosen file. False when
  // cancelled.
  virtual bool ChooseZipFile(AnsiString& /*fileName*/) { throw EServiceNotSetUp("Save As Zip dialog"); }
  // The documents saved into one zip archive of that name (the archive's own messages shown).
  virtual bool SaveDocsAsZip(const std::vector<TDoc*>& /*docs*/, const AnsiString& /*fileName*/) {
    throw EServiceNotSetUp("zip archives");
  }
  virtual void ShowEnvelopes() { throw EServiceNotSetUp("Envelopes dialog"); }
  virtual void ShowOrganizeFavorites() { throw EServiceNotSetUp("Organize Favorites dialog"); }
};

inline platform::TServiceSlot<IFileServices> FileServicesSlot{"file services", platform::PlainService};
// The File commands that need the file services.
inline bool NeedsFileServices(TCommandId command) {
  switch (command) {
    case cmNewDocumentFromTemplate:
    case cmBackupOptions:
    case cmDocumentTemplates:
    case cmSaveDocumentAsZip:
    case cmSaveAllDocumentsAsZip:
    case cmSaveAsWebPage:
    case cmSaveAsEBook:
    case cmBatchConversion:
    case cmDocumentProperties:
    case cmPageSettings:
    case cmEnvelopes:
    case cmOrganizeFavorites: return true;
    default: return false;
  }
}

// Printing: the print dialog and the print job of a document. Without it the Print command is
// disabled.
class IPrintServices {
 public:
  virtual ~IPrintServices() = default;
  virtual void PrintDocument(TDoc& /*doc*/) { throw EServiceNotSetUp("printing"); }
};
inline platform::TServiceSlot<IPrintServices> PrintServicesSlot{"printing", platform::PlainService};
inline bool NeedsPrintServices(TCommandId command) { return command == 280; }

// The side panels (Control Board pages, document map), the Format Palette, the clip library,
// the language tools and the other application services.
class IPanelServices {
 public:
  virtual ~IPanelServices() = default;

  // Document map: it exists and is shown; its heading count; whether every highlighted
  // heading can move one level up (-1) or down (+1).
  virtual bool DocMapShown() { return false; }
  virtual std::int32_t DocMapHeadingCount() { return 0; }
  virtual bool DocMapCanShiftHighlighted(int /*delta*/) { return false; }
  // Lists page: it exists; the highlighted list (0 none); every paragraph of it lies in the
  // selection.
  virtual bool ListsPageExists() { return false; }
  virtual std::int32_t HighlightedList() { return 0; }
  virtual bool HighlightedListInsideSelection(TDoc& /*doc*/) { return false; }
  // Styles page and Sections page.
  virtual bool StyleHighlighted() { return false; }
  // The highlighted section's index, -1 none.
  virtual std::int32_t HighlightedSection() { return -1; }
  // Format Palette: its format count; it differs from its default.
  virtual std::int32_t FormatPaletteCount() { return 0; }
  virtual bool FormatPaletteModified() { return false; }
  // Language tools: a misspelt word at the caret, or the selection is exactly one; the
  // outside thesaurus is available.
  virtual bool MisspeltWordAtCaret(TDoc& /*doc*/) { return false; }
  virtual bool SelectionIsOneMisspeltWord(TDoc& /*doc*/) { return false; }
  virtual bool ThesaurusAvailable() { return false; }
  // Editing times: the list kept per file name is not empty.
  virtual bool HasStoredEditingTimes() { return false; }
  // The internet library could be loaded (update check).
  virtual bool InternetAvailable() { return true; }
  // A picture of the selection has more distinct colours than count.
  virtual bool SelectedPictureHasMoreColors(TDoc& /*doc*/, std::int32_t /*count*/) { return false; }
};

inline platform::TServiceSlot<IPanelServices> PanelServicesSlot{"panel services",
                                                               platform::PlainService};
inline IPanelServices& PanelServices() { return PanelServicesSlot.Get(); }

// The command bodies of the menus, registered by each menu's commands; a block without a
// registered body runs nothing.
class TCommandManager;
class ICommandBodies {
 public:
  virtual ~ICommandBodies() = default;
  enum class TBlock : std::uint8_t { File, Edit, View, Paragraph, Font, Objects, Window, Help };
  virtual void Run(TBlock /*block*/, TCommandId /*command*/, TCommandManager& /*manager*/) {}
  // Whether Run has something to do for the command; a command without a body is disabled
  // (its menu items grey, its hot keys do nothing). The plain bodies count every command.
  virtual bool HasBody(TCommandId /*command*/) { return true; }
};

inline platform::TServiceSlot<ICommandBodies> CommandBodiesSlot{"command bodies",
                                                               platform::PlainService};
inline ICommandBodies& CommandBodies() { return CommandBodiesSlot.Get(); }
