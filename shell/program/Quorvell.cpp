// The word processor's program entry.
#include <QGuiApplication>
#include <QInputMethod>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "dialogs/AutocorrectDialogs.h"
#include "dialogs/BulletSymbolChooser.h"
#include "dialogs/BulletPictureChooser.h"
#include "dialogs/EditDialogServices.h"
#include "document/HyperlinkOps.h"
#include "shell/ui/HyperlinkCommands.h"
#include "shell/ui/StatusBar.h"
#include "shell/ui/DocBar.h"
#include "dialogs/FormatPalette.h"
#include "dialogs/InsertSymbolForm.h"
#include "dialogs/GoToDialog.h"
#include "docmanager/ui/FindReplaceForm.h"
#include "dialogs/FieldDialog.h"
#include "dialogs/ListGallery.h"
#include "dialogs/ListPreview.h"
#include "shell/ui/FloatingPalettes.h"
#include "dialogs/StyleFormatDialogs.h"
#include "docmanager/ui/ControlBoard.h"
#include "document/Editing.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/LanguageServices.h"
#include "document/Lists.h"
#include "document/Pictures.h"
#include "document/TableOfContents.h"
#include "foundation/CommandLine.h"
#include "foundation/DataFolders.h"
#include "foundation/FileAssoc.h"
#include "foundation/Files.h"
#include "foundation/FormatRecords.h"
#include "foundation/KeyboardLayouts.h"
#include "foundation/ui/RichViewer.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "foundation/ProcessRoot.h"
#include "foundation/Startup.h"
#include "foundation/SystemHelpers.h"
#include "formats/Formats.h"
#include "foundation/Unicode.h"
#include "language/AutocorrectDocument.h"
#include "language/AutocorrectEngine.h"
#include "language/AutocorrectOptions.h"
#include "language/Hyphenation.h"
#include "language/LanguageToolServices.h"
#include "language/Spellcheck.h"
#include "language/Thesaurus.h"
#include "language/WordForms.h"
#include "platform/Locale.h"
#include "platform/ServiceSlot.h"
#include "platform/qt/Application.h"
#include "platform/qt/MessageDialog.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtHttp.h"
#include "platform/qt/QtIpc.h"
#include "platform/qt/QtKeyboard.h"
#include "platform/qt/QtPrinting.h"
#include "platform/qt/QtShell.h"
#include "shell/ui/ClipboardCommands.h"
#include "shell/ClipLibraryServices.h"
#include "shell/ui/DocPopupServices.h"
#include "shell/ui/EnvelopeCommands.h"
#include "shell/ui/FileDialogServices.h"
#include "shell/ui/Program.h"
#include "shell/ui/SoundPart.h"
#include "services/LinkedPictureDownloads.h"
#include "shell/ui/TocCommands.h"
#include "shell/ui/ToolbarManager.h"
#include "resources/ProgramResources.h"
#include "view/FieldServices.h"
#include "view/Line.h"
#include "view/PageServices.h"
#include "view/ui/DocWindows.h"

namespace {

// The service slots nobody registered by the end of the start-up, one name a line: the parts
// the program does not have yet answer plainly there.
void PrintUnregisteredSlots() {
  const std::vector<const platform::TServiceSlotBase*> all = platform::TServiceSlotBase::All();
  std::vector<const char*> unregistered;
  for (const platform::TServiceSlotBase* slot : all)
    if (!slot->IsRegistered()) unregistered.push_back(slot->Name());
  std::printf("Service slots the program does not register (%zu of %zu):\n", unregistered.size(), all.size());
  for (const char* name : unregistered) std::printf("  %s\n", name);
  std::fflush(stdout);
}

}  // namespace


int main(int argc, char** argv) {
  InitFoundation(argc > 0 ? argv[0] : nullptr);  // the program's location, before the application object
  platform::Application app(argc, argv);
  resources::RegisterProgramResources();
  // The platform services the process root's managers already draw and read through: they
  // are registered for the whole run, before the root.
  platform::TQtDesktopServices desktop;
  platform::TScopedService desktopService(platform::DesktopServicesSlot, desktop);
  platform::TScopedService systemColors(platform::SystemColorsSlot, platform::QtSystemColors());
  platform::TQtKeyboardDesktop keyboard;
  platform::TScopedService keyboardService(platform::KeyboardDesktopSlot, keyboard);
  platform::TQtCanvasScope canvases;  // pictures, symbol images and service bitmaps draw on images
  platform::TQtShellBackend shellBackend;
  platform::TScopedService shellService(platform::ShellBackendSlot, shellBackend);
  platform::TScopedService pictureListServices(ListPictureServicesSlot, PictureListServices());
  platform::TLocalSocketChannel instances;
  platform::TScopedService instanceService(platform::InstanceChannelSlot, instances);
  InitDefaultCodePage();
  InitFormatRecords(platform::UserDefaultLanguage());
  // The document model's fields answer the field queries until the editing subsystem grows.
  TFieldServicesScope fieldServices;

  // The process-wide state: fonts on Qt, message boxes as Qt dialogs, the options and the
  // shared managers, taken down in the reverse order when main returns.
  platform::TQtFontBackend fonts;
  platform::QtMessageDialogPresenter dialogs;
  TDocReformatServices reformat;
  TProcessSetup setup;
  setup.Fonts = &fonts;
  setup.Dialogs = &dialogs;
  // The screen, the user and the data folders the defaults of the options depend on: the
  // default folders lie in the documents data folder, never in the current folder.
  setup.Environment = ProgramOptionsEnvironment();
  setup.FontManager.PortableMode = PortableMode();
  setup.FontManager.ProgramFolder = ProgramLocation().Folder;
  setup.KeyboardLayouts = true;
  // The message boxes draw the explanation of their "Do not ask again" box with the rich viewer.
  TRichExplanationViewers explanationViewers;
  TProcessRoot root(std::move(setup));
  root.Register(platform::ExplanationViewerSlot, explanationViewers);
  // Lines are broken and measured by the view; the hyphenation points come from the
  // language tools' manager, registered below.
  root.Register(LayoutServicesSlot, view::LayoutServicesInstance());
  // The fields again, with the page fields of an edited header or footer shown for its page,
  // and the progress of long operations on the status bar.
  root.Register(OperationServicesSlot, ProgramOperationServices());
  // Pages are built by the view's pagination; a reformatted paragraph repaginates from its
  // page and its window repaints.
  root.Register(ReformatServicesSlot, reformat);
  // Word 97-2003, Word 6/95 and DOCX documents open and save through the formats' code.
  RegisterFormats();
  // Typing, deleting, formatting and the paragraph operations run as undoable operations.
  TEditingBodiesScope editingBodies;
  // Fields and bookmarks are inserted and removed, and their marks follow the edited text.
  TFieldBodiesScope fieldBodies;
  // Hyperlinks are inserted, deactivated and shown as addresses; links are followed and the
  // link history walked.
  THyperlinkBodiesScope hyperlinkBodies;
  root.Register(HyperlinkServicesSlot, ProgramHyperlinkServices());
  // Downloads over Qt Network: pictures that documents link on the web.
  platform::TQtHttpTransport http;
  root.Register(platform::HttpTransportSlot, http);
  services::TLinkedPictureDownloads linkedPictures;
  root.Register(LinkedPictureServicesSlot, linkedPictures);
  // Tables of contents are generated, updated and removed; the one removed is the one under
  // the pointer, and their styles may come from templates.
  TTableOfContentsBodiesScope tocBodies;
  root.Register(TableOfContentsServicesSlot, TocWindowServices());
  // Insert Field and Edit Field choose and format their fields in the Field dialog.
  root.Register(InsertDialogServicesSlot, FieldDialogServices());
  // Insert Date and Time chooses its format in the Date & Time dialog, Paste Special the
  // clipboard format pasted.
  root.Register(EditDialogServicesSlot, EditDialogServices());
  // Choose bullet picture takes its picture file from the file dialog.
  root.Register(BulletPictureChooserSlot, FileBulletPictureChooser());
  // Document Properties, Page Settings and Envelopes open their dialogs; the other File commands of the
  // file services stay disabled.
  root.Register(FileServicesSlot, FileDialogServices());
  // Address Books and Insert Addresses open the address-book dialogs.
  root.Register(AddressBookServicesSlot, AddressBookDialogServices());
  // The style editor's format buttons open the Font, Paragraph, Tabs and List dialogs.
  root.Register(StyleFormatDialogsSlot, StyleFormatDialogs());
  // The language tools answer the model's questions (spellchecker generation, rejected words);
  // smart spacing reads the AutoCorrect options of the language.
  root.Register(LanguageServicesSlot, LanguageToolServices());
  // Word completion fills the document window's word list; the word forms group inflections.
  root.Register(view::TypingPopupServicesSlot, DocPopupServices());
  root.Register(WordFormsSlot, WordFormsService());
  // The thesaurus reads the English thesaurus data of the set-up; without it the command stays
  // disabled.
  TThesaurusServices thesaurus(ThesaurusIndexFile, ThesaurusDataFile);
  root.Register(ThesaurusServicesSlot, thesaurus);
  TAutocorrectManager autocorrect;
  root.Register(SpacingOptionsSlot, autocorrect);
  // The options dialog's changes are written with the options.
  root.Register(AutocorrectSettingsSlot, autocorrect);
  // AutoCorrect Document asks its questions in the popup and shows its progress in the status bar.
  root.Register(AutocorrectRunHostSlot, dialogs::AutocorrectRunWindows());
  // Typed delimiters and breaks run AutoCorrect (opcodes 27 and 28).
  TAutocorrectBodiesScope autocorrectBodies(autocorrect);
  root.Register(AutocorrectSurroundingsSlot, GalleryAutocorrectSurroundings());
  root.Register(GalleryPictureBulletsSlot, ClipLibraryPictureBullets());
  root.Register(ListPreviewPopupsSlot, DialogListPreviewPopups());
  platform::TQtPrinting printing;
  root.Register(platform::PrintingSlot, printing);
  struct TSpellcheckersFreed {
    ~TSpellcheckersFreed() { FreeSpellcheckManager(); }
  } spellcheckersFreed;
  // Automatic hyphenation asks the hyphenation data of the program folder.
  root.Register(HyphenationServicesSlot, HyphenationToolServices());
  struct THyphenationFreed {
    ~THyphenationFreed() { FreeHyphManager(); }
  } hyphenationFreed;
  // The Insert Symbol window keeps its settings and goes before the application does.
  root.Register(BulletSymbolChooserSlot, dialogs::BulletSymbolWindow());
  struct TSymbolWindowFreed {
    ~TSymbolWindowFreed() { dialogs::FreeInsertSymbolForm(); }
  } symbolWindowFreed;
  // A change of the input language is a change of the keyboard layout.
  QObject::connect(QGuiApplication::inputMethod(), &QInputMethod::localeChanged, [] {
    if (LayoutManager()) LayoutManager()->Refresh();
  });
  // The run itself: start-up, the event loop and the shut-down.
  TProgramSetup program;
  program.Arguments.assign(argv + 1, argv + argc);
  program.Parts.SoundManager = MakeProgramSoundManager;
  program.Parts.ClipboardManager = MakeProgramClipboardManager;
  program.Parts.FindReplaceForm = MakeFindReplacePart;
  // The toolbars of the main window, with their settings from the options' store.
  program.Parts.ToolbarManager = MakeProgramToolbarManager;
  // The side panel with its pages; the Format Palette answers the hot keys and writes its
  // setting, and is freed before the managers its document uses.
  program.Parts.SidePanel = [] { return std::make_unique<TControlBoard>(); };
  // The status bar with its panels and progress bar.
  program.Parts.StatusBar = MakeStatusBar;
  // The document bar with a button per open document.
  program.Parts.DocBar = MakeDocBar;
  TFormatPaletteServices formatPalette;
  root.Register(FormatPaletteServicesSlot, formatPalette);
  root.Register(FormatPaletteSettingsSlot, formatPalette);
  struct TFormatPaletteFreed {
    ~TFormatPaletteFreed() { FreeFormatPalette(); }
  } formatPaletteFreed;
  // The Go To window is kept for the run and freed before the application object.
  struct TGoToFormFreed {
    ~TGoToFormFreed() { FreeGoToForm(); }
  } goToFormFreed;
  // Used by the start-up smoke test: leave as soon as the start-up is complete.
  if (std::getenv("QV_QUIT_AFTER_START")) program.OnStarted = [] { platform::Application::Quit(0); };
  // Used by the list of the slots the program does not register yet (a test prints it).
  if (std::getenv("QV_LIST_UNREGISTERED_SLOTS")) program.OnStarted = [] {
    PrintUnregisteredSlots();
    platform::Application::Quit(0);
  };
  return RunProgram(app, program);
}
