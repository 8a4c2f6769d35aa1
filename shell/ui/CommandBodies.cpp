/*
 * Carries out the commands that the command manager passes on, and tells it beforehand which of
 * them can run. HasBody is the question side: it answers from the command number, the registered
 * services and the registered operation bodies. Run is the acting side: it offers the command to
 * single tests and feature handlers in a fixed order, and only what is left goes to the body of
 * its menu block. The bodies take their document from the manager's target and the open documents
 * from the global dispatcher, and most end by requesting a refresh of the user interface. The
 * local helpers hold the longer File commands: new, open, close all, send zipped and save all.
 */
#include "shell/ui/CommandBodies.h"
#include "shell/ui/ClipBankPart.h"

#include <QFileDialog>

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dialogs/ExFileDialogs.h"
#include "services/ui/SmallDialogs.h"
#include "docfiles/DocLoad.h"
#include "docfiles/SaveCommands.h"
#include "docmanager/DocDisp.h"
#include "document/ThesaurusServices.h"
#include "document/Dispatcher.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/OperationBodies.h"
#include "document/PostActions.h"
#include "document/ShellServices.h"
#include "foundation/Files.h"
#include "document/LanguageServices.h"
#include "foundation/Options.h"
#include "foundation/ui/QtText.h"
#include "platform/Keyboard.h"
#include "platform/Pointer.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/HotKeys.h"
#include "shell/ui/DocWindows.h"
#include "shell/ui/HeaderFooterCommands.h"
#include "shell/ui/SectionCommands.h"
#include "shell/ui/SideBySideCommands.h"
#include "shell/ui/SpellingCommands.h"
#include "shell/ui/ThesaurusCommand.h"
#include "shell/ui/ToolsCommands.h"
#include "dialogs/StatusBarDialog.h"
#include "foundation/Options.h"
#include "shell/ui/AutocorrectCommands.h"
#include "shell/ui/OverusedWordsCommand.h"
#include "shell/ui/SoundPart.h"
#include "shell/ui/ListCommands.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ViewCommands.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

// The first test that takes the command ends the run, so the order here decides who gets a command
// that two handlers know. The tests above the final switch ignore block, except the one for Window
// and Help.
void TProgramCommandBodies::Run(TBlock block, TCommandId command, TCommandManager& manager) {
  if (RunToolsCommand(command, manager)) return;
  if (command == cmThesaurus) {
    if (TDoc* doc = manager.GetTargetDoc()) RunThesaurusCommand(*doc);
    return;
  }
  if (command == cmSpellcheck) {
    if (TDoc* doc = manager.GetTargetDoc()) RunSpellcheckCommand(*doc);
    return;
  }
  // The next spelling problem after the caret is selected.
  if (command == cmShowNextMisspelling) {
    // The refresh is requested only when a problem was found and the selection has therefore
    // moved.
    if (TDoc* doc = manager.GetTargetDoc(); doc != nullptr && LanguageServices().GoToNextSpellingProblem(*doc))
      ShellServices().RequestUIUpdate();
    return;
  }
  // The Status Bar dialog: the panels follow every click.
  if (command == 644) {
    if (TOptions* o = Options())
      RunStatusBarDialog(GetMainForm(), o->View.SBarPanels, [] { ShellServices().RequestUIUpdate(); });
    return;
  }
  if (command == cmOverusedWords) {
    RunOverusedWordsCommand();
    return;
  }
  if (command == cmSounds) {
    RunSoundsCommand();
    return;
  }
  if (IsAutocorrectCommand(command)) {
    RunAutocorrectCommand(command, manager);
    return;
  }
  if (IsSidePanelCommand(command)) {
    RunSidePanelCommand(command, manager);
    return;
  }
  if (command == cmAbout) {
    ExecuteAboutDialog();
    return;
  }
  if (RunSideBySideCommand(command, manager)) {
    ShellServices().RequestUIUpdate();
    return;
  }
  // The two menus share one path: whatever block says, the window commands are tried first and the
  // help commands get what those refuse.
  if (block == TBlock::Window || block == TBlock::Help) {
    if (!RunWindowCommand(command, manager)) RunHelpCommand(command, manager);
    return;
  }
  // A block without a case falls to default and does nothing.
  switch (block) {
    case TBlock::File: RunFileCommand(command, manager); break;
    case TBlock::Edit: RunEditCommand(command, manager); break;
    case TBlock::View: RunViewCommand(command, manager); break;
    case TBlock::Objects: RunObjectsCommand(command, manager); break;
    case TBlock::Paragraph:
      // The handlers are joined by ||, so the first that returns true keeps the later ones from
      // seeing the command, and a command that none takes causes no refresh.
      if (TDoc* doc = manager.GetTargetDoc();
          doc != nullptr && (RunStyleCommand(command, *doc) || RunParagraphCommand(command, *doc) || RunListCommand(command, *doc, manager)))
        ShellServices().RequestUIUpdate();
      break;
    case TBlock::Font:
      if (TDoc* doc = manager.GetTargetDoc(); doc != nullptr && RunFontCommand(command, *doc))
        ShellServices().RequestUIUpdate();
      break;
    default: break;
  }
}

namespace {

// Commands whose body is one operation of the document model: without a registered body of
// that operation the command has nothing to run.
struct TCommandOperation {
  // The key of a row. HasBody stops at the first match, so a second row for the same command would
  // have no effect.
  TCommandId Command;
  TOperationCode Operation;
};
// Used only to decide whether a command is available, not to run it. Several commands may lean on
// one operation: 4000 and 4020 both map to ocConvertText, so both become unavailable together when
// that operation has no body.
constexpr TCommandOperation CommandOperations[] = {
    {3570, ocInsertField},          {3571, ocInsertField},           {3630, ocInsertField},
    {3940, ocConvertText},          {3960, ocConvertText},           {3980, ocConvertText},
    {4000, ocConvertText},          {4020, ocConvertText},           {4025, ocConvertText},
    {4030, ocConvertText},          {4560, ocDeactivateHyperlinks},  {4561, ocShowHyperlinkAddresses},
    {4600, ocInsertTableOfContents}, {4620, ocInsertTableOfContents}, {4630, ocUpdateFields},
    {4650, ocRemoveTableOfContents}, {4655, ocRemoveTableOfContents}, {4900, ocUpdateFields},
    {4920, ocRemoveFields},         {4930, ocChangeFieldTypes},      {5000, ocUpdateFields},
    {5050, ocInsertNote},           {5051, ocInsertNote},            {5052, ocInsertNote},
    {5057, ocConvertNotes},         {5058, ocConvertNotes},          {5059, ocConvertNotes},
};

}  // namespace

// Answers in order, the first match deciding. Style and side panel commands come first because
// they count as available whatever block they belong to.
bool TProgramCommandBodies::HasBody(TCommandId command) {
  if (IsStyleCommand(command) || IsSidePanelCommand(command)) return true;
  // Each named case returns, so a command of these blocks never reaches the tests or the
  // CommandOperations table below. Support for a new one has to be reported by the function its
  // case asks.
  switch (CommandBlock(command)) {
    // The Font and Paragraph bodies are the ones built so far; of the Objects block the section
    // commands (the header and footer ones need a dialog, page numbers, or lie elsewhere).
    case TCommandBlock::Paragraph:
    case TCommandBlock::Font: return HasFormatCommandBody(command) || HasListCommandBody(command);
    case TCommandBlock::Objects: return HasSectionCommandBody(command);
    case TCommandBlock::Window:
    case TCommandBlock::Help: return command == cmAbout || HasWindowOrHelpCommandBody(command);
    default: break;
  }
  if (command == cmSounds) return ProgramSoundManager() != nullptr;
  if (HasToolsCommandBody(command)) return true;
  if (command == cmThesaurus) return ThesaurusServicesSlot.Get().Available();
  // The switch runs the operation directly, so a registered body is enough. cmHyphenation below
  // also opens a dialog and therefore needs the dialog service as well.
  if (command == cmAutomaticHyphenation) return FindOperationBody(ocHyphenationOptions) != nullptr;
  if (command == cmHyphenation)
    return EditDialogServicesSlot.IsRegistered() && FindOperationBody(ocHyphenationOptions) != nullptr;
  if (command == cmSpellcheck) return SpellcheckCommandAvailable();
  if (command == cmShowNextMisspelling) return true;
  if (command == cmOverusedWords) return true;
  if (IsAutocorrectCommand(command)) return HasAutocorrectCommandBody(command);
  // Has to stay below the tests for single commands: one of those with a number from 800 to 899
  // would otherwise be refused here before its own test.
  if (InCommandRange(command, 800, 899)) return false;  // the spelling and language tools
  // Inserting a picture file needs the main window's picture dialog.
  if (command == cmInsertPicture || command == cmInspicClipartGallery) return MainWindowServices().HasPictureDialog();
  // For example, 3571 finds its row and is available only if ocInsertField has a registered body.
  for (const TCommandOperation& row : CommandOperations)
    if (row.Command == command) return FindOperationBody(row.Operation) != nullptr;
  // A command that no test knows counts as available. One that depends on a service or an
  // operation must therefore be refused further up.
  return true;
}

void RepaintOpenDocuments(bool relayout) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (dispatcher == nullptr) return;
  // The test comes before the decrement: with three documents i is 2, 1 and 0 in the body, and
  // with none the body is not entered.
  for (std::int32_t i = dispatcher->DocCount(); i-- > 0;) {
    TDoc& open = *dispatcher->Doc(i);
    if (relayout) DocWindowServices().Relayout(open);
    ReformatServices().Redraw(open);
  }
}

namespace {

// A negative format means that the user named none, so the options choose. A format of 0 or more
// skips both the template window and the default format.
void NewDocument(TDocDispatcher& dispatcher, std::int32_t format, TCommandManager& manager) {
  const TOptions* o = Options();
  // Hands over to another command, which is then responsible for the new document; nothing is
  // created here and no sound is played.
  if (format < 0 && o != nullptr && o->General.AlwaysShowTemplWnd) return manager.Execute(cmNewDocumentFromTemplate);
  if (format < 0) format = o != nullptr ? o->General.DefDocTemplates.DefDocFmt : 0;
  if (dispatcher.NewDoc(AnsiString(), static_cast<TDocFormat>(format), false)) platform::PlaySoundEvent(seNewDocument);
}

// The read-only choice reaches OpenDoc through a flag on the dispatcher, not through a parameter.
void OpenDocuments(TDocDispatcher& dispatcher) {
  if (!dispatcher.CanOpenMoreDocs()) return;
  std::vector<AnsiString> files;
  int filterIndex = 0;
  bool readOnly = true;  // the box is offered
  if (FileCommandDialogsSlot.Get().ChooseDocumentsToOpen(files, filterIndex, readOnly)) {
    // Set once for the whole choice, so it applies to each file opened in the loop. It is cleared
    // after the loop so that later opens do not inherit it.
    if (readOnly) dispatcher.Flags |= ddfReadOnly;
    for (const AnsiString& file : files) {
      // Asked again for each file because every successful open may use up the last free place;
      // the remaining files are then left out.
      if (!dispatcher.CanOpenMoreDocs()) break;
      // The filter index counts from 1 and the formats from 0: the first filter gives format 0,
      // and an index of 0, when no filter matched, gives -1.
      if (dispatcher.OpenDoc(file, static_cast<TDocFormat>(filterIndex - 1), 0)) platform::PlaySoundEvent(seOpenDocument);
    }
    dispatcher.Flags &= static_cast<std::uint16_t>(~ddfReadOnly);
  }
  // Stands after the loop, so a password kept for one file is still there for the others of the
  // same choice. It also runs when the dialog was cancelled.
  EndPasswordReuse(dispatcher);
  if (TMainForm* form = GetMainForm()) form->UpdateDocCaptions();
}

// Every document but the active one when Ctrl is held (not for a hot key); all are asked
// first, and the first refusal ends the command without closing any.
void CloseAllDocuments(TDocDispatcher& dispatcher, TCommandManager& manager) {
  const bool keepActive = platform::KeyboardDesktop().IsKeyDown(platform::VK_CONTROL) && (HotKeyManager().Flags & 2) == 0;
  // The documents are collected before anything is closed, because closing changes the
  // dispatcher's count and positions.
  std::vector<TDoc*> closing;
  for (std::int32_t i = 0; i < dispatcher.DocCount(); ++i)
    if (!keepActive || dispatcher.Doc(i) != dispatcher.GetActiveDoc()) closing.push_back(dispatcher.Doc(i));
  for (TDoc* doc : closing)
    if (!DocWindowWidgets().CloseQuery(*doc)) return;
  // Goes from the last to the first, and asks the dispatcher about each pointer again, since a
  // document may have gone since the list was made.
  for (auto it = closing.rbegin(); it != closing.rend(); ++it)
    if (dispatcher.IsOpenDoc(*it)) dispatcher.CloseDoc(*it, true);
  // Played once for the command, not once per document.
  platform::PlaySoundEvent(seCloseDocument);
  ShellServices().UpdateUI();
  OfferProjectClose(dispatcher, manager);
}

// 305 and 325: the documents zipped into the private temporary folder and handed to the
// mail program. The zip stays there until the program cleans the folder up: the mail
// program reads it after the hand-over has returned.
void SendZipped(TDocDispatcher& dispatcher, TDoc* target, bool all) {
  std::vector<TDoc*> docs;
  AnsiString name;
  // With a single open document the "all" command takes this path too, so the zip is named after
  // the document and not "1_docs.zip".
  if (!all || dispatcher.DocCount() == 1) {
    if (target == nullptr) return;
    docs.push_back(target);
    name = ChangeFileExtension(ExtractFileName(target->FileName), "zip");
  } else {
    for (std::int32_t i = 0; i < dispatcher.DocCount(); ++i) docs.push_back(dispatcher.Doc(i));
    // Three open documents give "3_docs.zip".
    name = std::to_string(dispatcher.DocCount()) + "_docs.zip";
  }
  AnsiString path;
  const int fd = CreateSendZip(name, path);
  if (fd < 0) return;
  IMailServices& mail = MailServicesSlot.Get();
  bool saved = false;
  // The descriptor is closed on both ways out; after an exception it is closed here and the
  // exception goes on, so nothing is mailed.
  try {
    saved = mail.SaveDocsAsZip(docs, fd);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  // path is where the zip really lies and name is what it was meant to be called. If "3_docs.zip"
  // was taken, path ends in "~Qzl1.zip" while name is still "3_docs.zip".
  if (saved) mail.SendAttachment(path, name);
}

void SaveAllDocuments(TDocDispatcher& dispatcher) {
  bool saved = false;
  // Save returns 0 on success. Unchanged documents are not written, and a failure does not keep
  // the following ones from being saved.
  for (std::int32_t i = 0; i < dispatcher.DocCount(); ++i)
    if (TDoc* doc = dispatcher.Doc(i); doc->NeedsSaving() && doc->Save() == 0) saved = true;
  if (saved) platform::PlaySoundEvent(seSaveDocument);
  // Runs even when no document needed saving.
  SaveOpenProject(dispatcher);
}

}  // namespace

void EndPasswordReuse(TDocDispatcher& dispatcher) { dispatcher.EncryptionPasswordCash = {}; }

int CreateSendZip(const AnsiString& name, AnsiString& path) {
  const AnsiString folder = platform::PrivateTempFolder();
  if (folder.empty()) return -ENOENT;
  // A name with a folder part or none at all is not used as it is.
  const bool plain = !name.empty() && name.find('/') == AnsiString::npos && name != "." && name != "..";
  // Try 0 is the wanted name, tries 1 to 999 are the numbered ones. A name that is not plain
  // starts at 1, so it never becomes part of the path.
  for (int n = plain ? 0 : 1; n < 1000; ++n) {
    path = folder + "/" + (n == 0 ? name : "~Qzl" + std::to_string(n) + ".zip");
    // Creating and testing for an existing entry are one step, so no other program can take the
    // name in between.
    const int fd = platform::CreateFileExclusive(path);
    // Only a taken name is worth another try; a descriptor or any other error goes straight back
    // to the caller.
    if (fd != -EEXIST) return fd;
  }
  return -EEXIST;
}

bool IFileCommandDialogs::ChooseDocumentsToOpen(std::vector<AnsiString>& files, int& filterIndex, bool& readOnly) {
  TMainForm* form = GetMainForm();
  if (form == nullptr) return false;
  QFileDialog& dialog = form->Dialog(TMainDialog::OpenDoc);
  // Empties the file name left from the previous use, as the dialog object belongs to the main
  // window and is used again.
  dialog.selectFile(QString());
  // A dialog of another class has no read-only box: it is run with plain exec, and readOnly comes
  // back false.
  auto* ex = qobject_cast<TExOpenDialog*>(&dialog);
  if (ex != nullptr) ex->ReadOnlyRequest = readOnly;
  if (ex != nullptr ? !ex->Execute() : dialog.exec() != QDialog::Accepted) return false;
  files.clear();
  for (const QString& f : dialog.selectedFiles()) files.push_back(QToAnsi(f));
  // indexOf gives -1 for a filter that is not in the list, so the result is 0 then and 1 for the
  // first filter.
  filterIndex = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
  readOnly = ex != nullptr && ex->ReadOnlyRequest;
  return !files.empty();
}

// A case that ends with break reaches the refresh at the bottom; one that returns has done nothing
// that needs it.
void TProgramCommandBodies::RunFileCommand(TCommandId command, TCommandManager& manager) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (dispatcher == nullptr) return;
  TDoc* doc = manager.GetTargetDoc();
  if (doc != nullptr && RunHeaderFooterCommand(*doc, command, manager)) {
    ShellServices().RequestUIUpdate();
    return;
  }
  switch (command) {
    case cmNewDocument: NewDocument(*dispatcher, -1, manager); break;
    case cmOpenDocument: OpenDocuments(*dispatcher); break;
    case cmClose: {
      if (doc == nullptr) return;
      // The window asks about saving first; a refusal keeps the document open.
      if (!DocWindowWidgets().CloseQuery(*doc)) return;
      dispatcher->CloseDoc(doc, false);
      platform::PlaySoundEvent(seCloseDocument);
      OfferProjectClose(*dispatcher, manager);
      break;
    }
    case cmCloseAll: CloseAllDocuments(*dispatcher, manager); break;
    case cmSaveDocument:
      if (doc != nullptr && doc->Save() == 0) platform::PlaySoundEvent(seSaveDocument);
      break;
    case cmSaveDocumentAs:
      if (doc != nullptr && doc->SaveAs(doc->FileName, true, nullptr) == 0) platform::PlaySoundEvent(seSaveDocument);
      break;
    case cmSaveAllDocuments: SaveAllDocuments(*dispatcher); break;
    case cmSendDocumentByEmail:
    case cmSendAllDocumentsByEmail: {
      platform::PlaySoundEvent(seSendMail);
      std::vector<TDoc*> docs;
      // One loop serves both commands: either each document passes, or only the one that is the
      // target.
      for (std::int32_t i = 0; i < dispatcher->DocCount(); ++i)
        if (command == cmSendAllDocumentsByEmail || dispatcher->Doc(i) == doc) docs.push_back(dispatcher->Doc(i));
      MailServicesSlot.Get().SendDocuments(docs);
      break;
    }
    case cmSendDocumentByEmailZipped:
    case cmSendAllDocumentsByEmailZipped:
      platform::PlaySoundEvent(seSendMail);
      SendZipped(*dispatcher, doc, command == cmSendAllDocumentsByEmailZipped);
      break;
    // The recent documents are the only list here whose change is also flagged on the manager; the
    // file, picture and folder lists below are changed without it.
    case cmRemoveObsoleteRecent: dispatcher->RecentDocFiles().RemoveMissing(); manager.Flags |= cfRecentDocsChanged; break;
    case cmRemoveAllRecent: dispatcher->RecentDocFiles().TrimToCount(0); manager.Flags |= cfRecentDocsChanged; break;
    case cmInsfileRemoveObsolete: dispatcher->InsertDocFiles().RemoveMissing(); break;
    case cmInsfileRemoveAll: dispatcher->InsertDocFiles().TrimToCount(0); break;
    case cmInspicRemoveObsolete: dispatcher->PictureFiles().RemoveMissing(); break;
    case cmInspicRemoveAll: dispatcher->PictureFiles().TrimToCount(0); break;
    case cmOpenFoldersRemoveObsolete: dispatcher->OpenDocFolders().RemoveMissing(); break;
    case cmOpenFoldersRemoveAll: dispatcher->OpenDocFolders().TrimToCount(0); break;
    case cmExit:
      if (TMainForm* form = GetMainForm()) form->close();
      break;
    case cmHyphenation:
      if (doc == nullptr) return;
      EditDialogServicesSlot.Get().ShowHyphenation(*doc);
      break;
    case cmAutomaticHyphenation: {
      // Switches the document's automatic hyphenation, its other settings kept.
      if (doc == nullptr) return;
      // The operation receives all four settings together, so the three that stay are copied from
      // the document. Only AutoHyphenate is turned over, any nonzero value becoming 0.
      THyphenationOptionsParams params;
      params.AutoHyphenate = doc->AutoHyphenate != 0 ? 0 : 1;
      params.HyphenateCaps = doc->HyphenateCaps;
      params.HyphenationZone = doc->HyphenationZone;
      params.HyphenationLimit = doc->HyphenationLimit;
      doc->ExecuteOperation(ocHyphenationOptions, &params);
      break;
    }
    default:
      // The number carries the format: 1000 gives format 0 and 1012 gives format 12. As it is
      // never negative, the default format is not consulted.
      if (command >= 1000 && command <= 1099) {
        NewDocument(*dispatcher, command - 1000, manager);
        break;
      }
      // Each handler reports whether the command was its own; the first that says yes leads to the
      // refresh, and a command unknown to all three returns without one.
      if (RunMoreFileCommand(command, *dispatcher, doc, manager)) break;
      if (RunFileProjectCommand(command, *dispatcher, doc, manager)) break;
      if (RunHotKeyCommand(command, manager)) break;
      return;
  }
  ShellServices().RequestUIUpdate();
}

void TProgramCommandBodies::RunViewCommand(TCommandId command, TCommandManager& manager) {
  if (RunHotKeyCommand(command, manager)) return;  // Customize Toolbars
  TDoc* doc = manager.GetTargetDoc();
  // Unlike in RunFileCommand, no refresh is requested here after a header or footer command.
  if (doc != nullptr && RunHeaderFooterCommand(*doc, command, manager)) return;
  TOptions* o = Options();
  switch (command) {
    case cmDraftView:
    case cmPrintLayoutView:
      if (doc != nullptr) doc->SetViewMode(command == cmDraftView ? vmDraft : vmPrintLayout);
      break;
    case cmClippyBank: ToggleClippyBankWindow(); break;
    // The formatting marks and the margin guides are painted from the view options.
    case cmShowSpecialSymbols:
      if (o != nullptr) o->View.SpecSymbols = !o->View.SpecSymbols;
      RepaintOpenDocuments(false);
      break;
    case cmPageMarginBorders:
      if (o != nullptr) o->View.MarginBorders = !o->View.MarginBorders;
      RepaintOpenDocuments(false);
      break;
    case cmZoomOut:
    case cmZoomIn: {
      // One step of 10 % around the centre of the view, as the magnifier steps with Ctrl held
      // (the zoom step clamps it and the magnifier plays its sound).
      TDocForm* window = doc != nullptr ? TDocWindows::FormOf(*doc) : nullptr;
      // Zooming works on a window, so without a target document or a window for it the command
      // ends here.
      if (window == nullptr) return;
      const std::uint32_t keys = platform::MK_LBUTTON | platform::MK_CONTROL;
      window->MagnifierClick(TPoint{NotSet, NotSet}, command == cmZoomIn, keys);
      break;
    }
    // Returns without passing the refresh below, whether or not the command was known there.
    default: RunMoreViewCommand(command, doc, manager); return;
  }
  ShellServices().RequestUIUpdate();
}

void TProgramCommandBodies::RunObjectsCommand(TCommandId command, TCommandManager& manager) {
  TDoc* doc = manager.GetTargetDoc();
  // The section commands come last and see only what the style and the header and footer handlers
  // have refused.
  if (doc != nullptr && !RunStyleCommand(command, *doc) && !RunHeaderFooterCommand(*doc, command, manager))
    RunSectionCommand(command, *doc, manager);
}
