#include "shell/ui/ToolsCommands.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/ShellServices.h"
#include "document/Statistics.h"
#include "foundation/DataFolders.h"
#include "foundation/FormatDescription.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "foundation/SystemHelpers.h"
#include "foundation/Unicode.h"
#include "foundation/WideStringList.h"
#include "foundation/ui/StringEditors.h"
#include "resources/CommandIds.h"
#include "services/ui/PortableCopyDialog.h"
#include "services/OptionsEditor.h"
#include "services/RazarEdovList.h"
#include "services/SpellingOptions.h"
#include "services/ui/AssociateForm.h"
#include "services/ui/FavoritesDialogs.h"
#include "services/ui/OptionSubDialogs.h"
#include "services/ui/OptionsEditorForm.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/FileDialogServices.h"
#include "shell/ui/ProjectDialogs.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ProgramParts.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace {

// The undo names the pens give the operation they start (rows of the undo-name table).
constexpr std::uint8_t HighlightUndoName = 11;
constexpr std::uint8_t FontColorUndoName = 12;
// Command-manager flag: the Format Brush is applied by switching it on over a selection.
constexpr std::uint32_t FormatBrushWithSelectionFlag = 0x800;

// The mode is kept with the view options of the view the document shows.
void StoreMouseMode(TDoc* doc, std::uint8_t mode) {
  if (!OptionsHolderCreated()) return;
  TOptionsHolder& holder = OptionsHolder();
  (doc != nullptr && doc->PreviewMode != 0 ? holder.PreviewViewSet : holder.NormalViewSet).MouseMode = mode;
}

// The pen applies its colour to the selection at once and the mode stays normal editing.
void ApplyPen(TMainForm& form, TDoc& doc, std::uint8_t undoName, TCommandId apply, TCommandManager& manager) {
  form.MouseModeValue = 0;
  doc.UndoNameOverride = undoName;
  manager.Execute(apply);
  form.MouseModeValue = 0;
  form.RepaintFormatControls();
}

}  // namespace

void ShowRazarEdovDialog(TDoc& doc) {
  EditRazarEdovList(doc, [](const AnsiString& caption, std::int32_t language, std::vector<AnsiString>& words) {
    TWideStringList list;
    for (const AnsiString& word : words) list.Add(AnsiToWide(word));
    const TTextValidator fits = [](const WideString& text) {
      if (WideToAnsi(text).size() <= MaxRazarEdovText) return true;
      ShowInformation("The string that you want to add to Razar Edov is overlong. The maximum allowed is 63 characters.");
      return false;
    };
    if (!ShowStringListEditDialog(list, nullptr, caption, "Typed &words and phrases:", language, 20010, false, {}, fits,
                                  {}))
      return false;
    words.clear();
    for (std::int32_t i = 0; i < list.Count(); ++i) words.push_back(WideToAnsi(list.GetString(i)));
    return true;
  });
}

void SetMouseMode(TCommandId command, TCommandManager& manager) {
  TMainForm* form = GetMainForm();
  if (form == nullptr) return;
  const std::uint8_t old = form->MouseModeValue;
  // The Format Brush's pens take their attribute out of the brush.
  if (old == 2 && (command == cmHighlight || command == cmFontColor)) {
    TCharFormat& format = CharFormatClipboard().CharFormat;
    std::int32_t& field = command == cmHighlight ? format.Highlight : format.TextColor;
    if (field == NotSet) return;
    field = NotSet;
    form->UpdateUI();
    form->RepaintFormatControls();
    DropFormatClipboardStyleName();
    return;
  }
  std::uint8_t mode = NextMouseMode(command, old);
  TDoc* doc = manager.GetTargetDoc();
  form->MouseModeValue = mode;
  if (mode == 2) {
    TCharFormatClipboard& chars = CharFormatClipboard();
    TParFormatClipboard& pars = ParFormatClipboard();
    if (!chars.HasData || !pars.HasData) {
      // An empty brush: it carries nothing until a click in the document picks a format up.
      ClearCharFormatClipboard();
      ClearParFormatClipboard();
      chars.HasData = true;
      pars.HasData = true;
      pars.StyleName.clear();
    } else if (doc != nullptr && doc->HasSelection()) {
      manager.Flags |= FormatBrushWithSelectionFlag;
      manager.Execute(cmApplyFormatBrush);
      manager.Flags &= ~FormatBrushWithSelectionFlag;
      return;
    }
  } else if (mode == 4 && doc != nullptr && doc->HasSelection()) {
    ApplyPen(*form, *doc, HighlightUndoName, cmApplyHighlight, manager);
    mode = 0;
  } else if (mode == 5 && doc != nullptr && doc->HasSelection()) {
    ApplyPen(*form, *doc, FontColorUndoName, cmApplyFontColor, manager);
    mode = 0;
  }
  // The document window under the pointer shows the new mode's cursor at once.
  if (doc != nullptr && !doc->Flag(0)) {
    const QPoint global = QCursor::pos();
    QWidget* under = QApplication::widgetAt(global);
    if (under != nullptr && form->isAncestorOf(under)) {
      const QPointF local = under->mapFromGlobal(QPointF(global));
      QMouseEvent move(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, QApplication::mouseButtons(),
                       QApplication::keyboardModifiers());
      QApplication::sendEvent(under, &move);
    }
  }
  StoreMouseMode(doc, mode);
  ShellServices().RequestUIUpdate();
  if (old == 2 || mode == 2) form->RepaintFormatControls();
}

void RunOptionsCommand(int page) {
  OptionsRepaintHook = [] {
    RepaintOpenDocuments(false);
    if (TMainForm* form = GetMainForm()) form->UpdateUI();
  };
  const bool ok = ExecuteOptionsDialog(page);
  if (ok) {
    RepaintOpenDocuments(true);
    // The rulers show the new measurement unit and colours at once.
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
      for (std::int32_t i = 0; i < dispatcher->DocCount(); ++i)
        if (TDocForm* docForm = TDocWindows::FormOf(*dispatcher->Doc(i))) docForm->RefreshRulers();
    if (TMainForm* form = GetMainForm()) {
      ToolbarManager().ArrangeToolbars();
      form->setAcceptDrops(Options()->Edit.DragDrop);
      form->UpdateUI();
      form->update();
      for (QWidget* child : form->findChildren<QWidget*>()) child->update();
    }
  }
  // Load from File: the program ends and the queued program starts with the chosen settings.
  if (!StartAfterExitProgram.empty()) {
    if (TMainForm* form = GetMainForm()) form->close();
  }
}

bool HasToolsCommandBody(TCommandId command) {
  switch (command) {
    case cmWordCount:
    case cmOptions:
    case cmDocumentFormatsAndTemplates:
    case cmPointerToolOff:
    case cmVaraDire:
    case cmFormatBrush:
    case cmMagnifyingGlass:
    case cmHighlight:
    case cmFontColor:
    case cmPickNewFormatFromDocument:
    case cmMagnifyingGlassVaraDire:
    case cmFileAssociations:
    case cmSpellcheckAsYouType:
    case cmUnderlineMisspellings:
    case cmAddToRazarEdov:
    case cmPowerType:
    case 660:
    case 831: return true;
    default: return false;
  }
}

bool RunToolsCommand(TCommandId command, TCommandManager& manager) {
  // Show next misspelling closes an open menu directly (no keys are faked), then its own body
  // moves the caret.
  if (command == cmShowNextMisspelling) {
    while (QWidget* popup = QApplication::activePopupWidget()) {
      if (!popup->close()) break;
    }
    return false;
  }
  if (!HasToolsCommandBody(command)) return false;
  switch (command) {
    case cmWordCount:
      if (TDoc* doc = manager.GetTargetDoc()) ShowStatistics(*doc);
      break;
    case cmOptions: RunOptionsCommand(LastOptionsPage); break;
    case 831: RunOptionsCommand(5); break;
    case cmSpellcheckAsYouType:
      if (ToggleSpellcheckAsYouType()) ShellServices().RequestUIUpdate();
      break;
    case cmAddToRazarEdov:
      if (TDoc* doc = manager.GetTargetDoc()) AddSelectionToRazarEdov(*doc);
      break;
    case cmPowerType:
      if (TDoc* doc = manager.GetTargetDoc()) ShowRazarEdovDialog(*doc);
      break;
    case cmUnderlineMisspellings:
      ToggleUnderlineMisspellings();
      ShellServices().RequestUIUpdate();
      break;
    case cmDocumentFormatsAndTemplates:
      if (TOptions* o = Options(); o != nullptr && ExecuteFormatsTemplatesDialog(GetMainForm(), o->General.DefDocTemplates))
        if (TMainForm* form = GetMainForm()) form->UpdateUI();
      break;
    case 660: ExecuteInstallToDialog(); break;  // the portable copy, either way
    case cmFileAssociations:
      // The per-user associations need no raised rights: the dialog never asks for them.
      if (PortableMode())
        ShowInformation("The \"File associations\" operation is not possible when Quorvell is used on a removable drive.");
      else
        ExecuteAssociateDialog(GetMainForm());
      break;
    default: SetMouseMode(command, manager); break;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Favourites

bool IProjectDialogs::ChooseFavoritesFolder(const std::vector<AnsiString>& folders, const AnsiString& proposed,
                                            AnsiString& chosen) {
  if (TOptions* o = Options()) o->Internal.LastFavSubfolder = proposed;
  return ExecuteAddToFavoritesDialog(GetMainForm(), FavoritesFolder(), folders, chosen);
}

void TFileDialogServices::ShowOrganizeFavorites() {
  TFavoritesHost host;
  host.ChooseDocuments = [](QWidget*) {
    std::vector<AnsiString> files;
    int filterIndex = 0;
    bool readOnly = false;
    if (!FileCommandDialogsSlot.Get().ChooseDocumentsToOpen(files, filterIndex, readOnly)) files.clear();
    return files;
  };
  host.AddDocument = [](const AnsiString& document, const AnsiString& folder) {
    TAddToFavoritesOptions options{document, folder};
    CommandManager().ExecuteWithParam(200600, &options);
  };
  host.Changed = [] {
    CommandManager().Flags |= cfFavoritesChanged;
    ShellServices().RequestUIUpdate();
  };
  ExecuteOrganizeFavoritesDialog(GetMainForm(), FavoritesFolder(), std::move(host));
}
