/*
 * Carries out the Tools commands and the favourites dialogs. RunToolsCommand accepts a command
 * that HasToolsCommandBody lists, then opens a dialog, flips a spelling switch or passes the rest
 * to SetMouseMode. The mouse mode lives in the main form and is also stored with the view options,
 * so the two have to agree. RunOptionsCommand saves two settings before its dialog opens, so that
 * AfterOptionsDialog can tell what changed. The Razar Edov controls write to the live options
 * while the user works, so ShowRazarEdovDialog has to undo a Cancel.
 */
#include "shell/ui/ToolsCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

#include "dialogs/InsertSymbolForm.h"
#include "docmanager/DocDisp.h"
#include "document/DocView.h"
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
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/NumericEdits.h"
#include "foundation/ui/StringEditors.h"
#include "language/Spellcheck.h"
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
  // Without a document the mode goes to NormalViewSet; only a document with a non-zero PreviewMode
  // sends it to PreviewViewSet.
  TOptionsHolder& holder = OptionsHolder();
  (doc != nullptr && doc->PreviewMode != 0 ? holder.PreviewViewSet : holder.NormalViewSet).MouseMode = mode;
}

// The pen applies its colour to the selection at once and the mode stays normal editing.
void ApplyPen(TMainForm& form, TDoc& doc, std::uint8_t undoName, TCommandId apply, TCommandManager& manager) {
  // The undo name has to be in place before Execute, because the operation started there takes it.
  // The mode is 0 while the command runs and is set to 0 again afterwards, so it ends there
  // whatever the command did to it.
  form.MouseModeValue = 0;
  doc.UndoNameOverride = undoName;
  manager.Execute(apply);
  form.MouseModeValue = 0;
  form.RepaintFormatControls();
}

}  // namespace

namespace {

// Called once when the controls are filled and again after each change of the enable or collect
// box, since both decide what is enabled. Excluding documents matters only while words are
// collected, so that box needs both switches.
void UpdateRazarEdovControls(const TRazarEdovControls& c, const TSpellchecker& spellchecker) {
  const bool on = Options()->Edit.PowerType;
  c.Collect->setEnabled(on);
  c.Length->setEnabled(on);
  c.LengthLabel->setEnabled(on);
  c.LengthUnit->setEnabled(on);
  c.Exclude->setEnabled(on && spellchecker.CollectWords);
}

QCheckBox* BoldCheckBox(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  QFont font = box->font();
  font.setBold(true);
  box->setFont(font);
  return box;
}

}  // namespace

// The order matters: the controls are placed under the list, everything is moved down to make room
// for the enable box, the form is resized, the values are filled in, and the handlers are
// connected last. The handlers keep copies of the control pointers and the address of the
// spellchecker, so the spellchecker has to outlive the form.
TRazarEdovControls AddRazarEdovControls(TStrLstEditForm& form, TSpellchecker& spellchecker) {
  TOptions& o = *Options();
  TRazarEdovControls c;
  form.StrEdt->setMaxLength(static_cast<int>(MaxRazarEdovText));
  const QRect list = form.StrLstBx->geometry();
  // Below the list first; the enable box then takes the top and the rest moves down.
  c.Collect = BoldCheckBox(&form, "PowerTypeCollectBox", "&Collect words for Razar Edov");
  c.Collect->adjustSize();
  // QRect::bottom() is top + height - 1, hence the + 1 before each gap. A list with top 40 and
  // height 160 has bottom 199, so this box goes to 199 + 1 + 7 = 207.
  c.Collect->move(list.left(), list.bottom() + 1 + 7);
  c.Exclude = new QCheckBox(QStringLiteral("Exclude &password-protected documents"), &form);
  c.Exclude->setObjectName(QStringLiteral("PowerTypeExcludeBox"));
  c.Exclude->adjustSize();
  c.Exclude->move(list.left() + 20, c.Collect->geometry().bottom() + 1 + 1);
  c.LengthLabel = new QLabel(QStringLiteral("Suggestions must be &longer than the typed word by at least"), &form);
  c.LengthLabel->setWordWrap(true);
  // The label and the unit keep their sizes unless the screen's font needs more.
  c.LengthLabel->setGeometry(list.left(), c.Exclude->geometry().bottom() + 1 + 9, 153,
                             std::max(28, c.LengthLabel->heightForWidth(153)));
  c.Length = new TUpDownEdit(&form);
  c.Length->setObjectName(QStringLiteral("PowerTypeLengthEdit"));
  c.Length->SetNrOfDigitsAfterSeparator(0);
  c.Length->SetMin(1);
  c.Length->SetMax(20);
  c.Length->Increment = 1;
  // The 21-pixel box is centred on the label: with the minimum label height of 28 it starts (28 -
  // 21) / 2 = 3 pixels below the label's top.
  c.Length->setGeometry(c.LengthLabel->geometry().right() + 1 + 4,
                        c.LengthLabel->y() + (c.LengthLabel->height() - 21) / 2, 23, 21);
  c.Length->AttachUpDown();
  c.LengthLabel->setBuddy(c.Length);
  // The extra 21 pixels keep the unit clear of the arrow buttons that stand beside the number box.
  const int unitLeft = c.Length->geometry().right() + 1 + 21;
  c.LengthUnit = new QLabel(QStringLiteral("character(s)"), &form);
  c.LengthUnit->resize(std::max(60, c.LengthUnit->sizeHint().width()), std::max(14, c.LengthUnit->sizeHint().height()));
  c.LengthUnit->move(unitLeft, c.Length->y() + (21 - c.LengthUnit->height()) / 2);
  c.Enable = BoldCheckBox(&form, "PowerTypeEnableBox", "E&nable Razar Edov");
  c.Enable->adjustSize();
  c.Enable->move(list.left(), form.MainLbl->y());
  const int shift = c.Enable->height();
  // The controls created above are direct children too, so they move with the list. The enable box
  // is skipped because it already has its final place, and the dialog buttons because the button
  // bar places them.
  for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The arrow buttons follow their number box by themselves.
    if (child == c.Enable || qobject_cast<TDlgButton*>(child) != nullptr || qobject_cast<TUpDownButtons*>(child) != nullptr ||
        child->isWindow())
      continue;
    child->move(child->x(), child->y() + shift);
  }
  // Measured after the move, so the height of the enable box is already included here, while
  // form.height() below still needs shift added.
  const int contentBottom = std::max(c.LengthLabel->geometry().bottom(), c.Length->geometry().bottom()) + 1;
  TDlgButtons* bar = form.Buttons();
  const int width = std::max(form.width(), c.LengthUnit->geometry().right() + 1 + bar->HorMargin);
  form.setFixedSize(width, std::max(form.height() + shift, contentBottom + 2 * bar->VerMargin + bar->ButtonHeight));
  // The button bar is built only now, when the form has its final size.
  bar->CreateButtons();
  // The enable box comes first in the tab order.
  QWidget::setTabOrder(c.Enable, form.StrEdt);
  form.StrEdt->setFocus();

  // The values go in before any handler is connected, so showing them stores nothing. A stored
  // length outside 1 to 20 is only shown clamped, 0 as 1 and 35 as 20; the option itself keeps its
  // value until the number is edited.
  c.Enable->setChecked(o.Edit.PowerType);
  c.Collect->setChecked(spellchecker.CollectWords);
  c.Exclude->setChecked(o.Edit.PowerType_DontCollectEncDoc);
  c.Length->SetValue(std::clamp<std::int32_t>(o.Edit.PowerType_SuggAddedLength, 1, 20));
  UpdateRazarEdovControls(c, spellchecker);

  TSpellchecker* checker = &spellchecker;
  // clicked is sent for the user's click but not for setChecked, so taking the tick back after a
  // No does not run this handler again. PowerType is then read from the box, because checked is
  // still true in that case.
  QObject::connect(c.Enable, &QCheckBox::clicked, &form, [c, checker](bool checked) {
    TOptions& options = *Options();
    if (checked && (options.Flags2 & scCheckAsYouType) == 0) {
      if (ShowOptionalMessage("The Quorvell Razar Edov feature needs Spellcheck-As-You-Type (Tools | Options > "
                              "Spellcheck) to be active.\r\rDo you want to enable Spellcheck-As-You-Type?",
                              mkConfirmation, 39) == mrYes) {
        options.Flags2 |= scCheckAsYouType;
        GetSpellcheckManager().ResetChecking();
        if (TDocDispatcher* dispatcher = GetDocDispatcher()) dispatcher->RelayoutDocs();
        ShellServices().RequestUIUpdate();
      } else {
        c.Enable->setChecked(false);
      }
    }
    options.Edit.PowerType = c.Enable->isChecked();
    UpdateRazarEdovControls(c, *checker);
  });
  QObject::connect(c.Collect, &QCheckBox::toggled, &form, [c, checker](bool checked) {
    // The setting belongs to this spellchecker and not to the options, which is why
    // ShowRazarEdovDialog has to restore it separately.
    checker->CollectWords = checked;
    UpdateRazarEdovControls(c, *checker);
  });
  QObject::connect(c.Exclude, &QCheckBox::toggled, &form,
                   [](bool checked) { Options()->Edit.PowerType_DontCollectEncDoc = checked; });
  const auto storeLength = [c] {
    // Invalid text, such as an empty box, stores nothing, so the option keeps the last valid
    // number. The arrows arrive through OnValueChanged and typing through textEdited.
    if (c.Length->IsValid()) {
      c.Length->UpdateValueFromText();
      Options()->Edit.PowerType_SuggAddedLength = c.Length->Value();
    }
  };
  c.Length->OnValueChanged = storeLength;
  QObject::connect(c.Length, &QLineEdit::textEdited, &form, storeLength);
  return c;
}

bool RazarEdovControlsValid(const TRazarEdovControls& controls) {
  if (controls.Length->IsValid()) return true;
  controls.Length->ShowInvalidMessage();
  controls.Length->setFocus();
  return false;
}

void ShowRazarEdovDialog(TDoc& doc) {
  // words is replaced only after OK. A false result, from Cancel or from a language without a
  // spellchecker, leaves the list as it came.
  EditRazarEdovList(doc, [](const AnsiString& caption, std::int32_t language, std::vector<AnsiString>& words) {
    TSpellchecker* spellchecker = GetSpellcheckManager().GetSpellchecker(language, true);
    if (spellchecker == nullptr) return false;
    // The collect box changes CollectWords at once, so the old value is remembered before the
    // dialog opens.
    const bool collected = spellchecker->CollectWords;
    TWideStringList list;
    for (const AnsiString& word : words) list.Add(AnsiToWide(word));
    const TTextValidator fits = [](const WideString& text) {
      // The limit is tested on the ANSI form, because that is what goes back into words. The edit
      // box counts characters, and in a double-byte code page one character can take two bytes.
      if (WideToAnsi(text).size() <= MaxRazarEdovText) return true;
      ShowInformation("The string that you want to add to Razar Edov is overlong. The maximum allowed is 63 characters.");
      return false;
    };
    // Filled by create when the dialog has its form and read by valid when it is about to close.
    // Both lambdas refer to this variable, so it has to live until the dialog call returns.
    TRazarEdovControls controls;
    const auto create = [&controls, spellchecker](TStrLstEditForm& form) {
      controls = AddRazarEdovControls(form, *spellchecker);
    };
    const auto valid = [&controls] { return RazarEdovControlsValid(controls); };
    if (!ShowStringListEditDialog(list, nullptr, caption, "Typed &words and phrases:", language, 20010, false, create,
                                  fits, valid)) {
      spellchecker->CollectWords = collected;  // the options the caller keeps are put back there
      return false;
    }
    // The whole list is rebuilt, so deleted, changed and reordered entries all come through
    // without being tracked one by one.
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
    // field refers into the format clipboard itself, so writing NotSet takes that attribute out of
    // the brush. If it is already NotSet there is nothing to drop. Either way the brush stays the
    // current mode, since neither path reaches the mode change below.
    TCharFormat& format = CharFormatClipboard().CharFormat;
    std::int32_t& field = command == cmHighlight ? format.Highlight : format.TextColor;
    if (field == NotSet) return;
    field = NotSet;
    form->UpdateUI();
    form->RepaintFormatControls();
    DropFormatClipboardStyleName();
    return;
  }
  // mode is a local copy of what the form holds. When a pen is used up on a selection ApplyPen
  // resets the form to 0, and the copy has to follow, or StoreMouseMode would save a pen that is
  // no longer active.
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
      // The data flags are set although the clipboards were just cleared: with them off, the next
      // choice of the brush would be taken for an empty one again.
      chars.HasData = true;
      pars.HasData = true;
      pars.StyleName.clear();
    } else if (doc != nullptr && doc->HasSelection()) {
      // The flag is raised only around this call, so that a later cmApplyFormatBrush from
      // elsewhere is not taken for one started by switching the brush on. The return skips the
      // cursor update and StoreMouseMode below.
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
    // A mouse move is sent to the widget under the pointer, because a real one would come only
    // when the user moves the mouse. Widgets outside the main form are left alone, and the
    // position is converted to the receiver's own coordinates.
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
  // The format controls are repainted whenever the brush is taken up or put down, hence the test
  // of both the old and the new mode.
  if (old == 2 || mode == 2) form->RepaintFormatControls();
}

// By now Options() already holds the new settings, so the two old values have to come from the
// caller. They are compared here to leave full screen and the draft views alone when their setting
// did not change.
void AfterOptionsDialog(std::uint8_t oldFullScreenSet, bool oldDraftWrap) {
  TOptions* o = Options();
  if (o == nullptr) return;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  // The rulers, scroll bars and status bar the dialog chose belong to the view the active
  // document shows: activating another document must not bring the old ones back.
  if (OptionsHolderCreated()) {
    TOptionsHolder& holder = OptionsHolder();
    const TDoc* active = dispatcher != nullptr ? dispatcher->GetActiveDoc() : nullptr;
    TViewModeSet& set = active != nullptr && active->PreviewMode != 0 ? holder.PreviewViewSet : holder.NormalViewSet;
    set.Ruler = o->View.Ruler;
    set.VerRuler = o->View.VerRuler;
    set.ScrollBars = o->View.ScrollBars;
    set.StatusBar = o->View.StatusBar;
  }
  dialogs::RefreshInsertSymbolFonts();
  // Full screen shows the elements of the new set: out of it and back in.
  if (TMainForm* form = GetMainForm(); form != nullptr && form->FullScreen && o->View.FS_GUI != oldFullScreenSet) {
    // cmFullScreen is a toggle, so the two calls have to stay a pair: the first leaves full screen
    // and the second enters it with the new set.
    CommandManager().Execute(cmFullScreen);
    CommandManager().Execute(cmFullScreen);
  }
  // Draft views wrap to the window or to the page: each is laid out afresh by leaving it.
  if (o->View.Draft_WrapToWnd != oldDraftWrap && dispatcher != nullptr) {
    for (std::int32_t i = 0; i < dispatcher->DocCount(); ++i) {
      TDoc* doc = dispatcher->Doc(i);
      if (doc == nullptr || doc->ViewMode != vmDraft) continue;
      // Going through print layout is what forces the new layout; setting vmDraft on a view that
      // is already draft would be no change of mode.
      doc->SetViewMode(vmPrintLayout);
      doc->SetViewMode(vmDraft);
    }
  }
}

void RunOptionsCommand(int page) {
  // The hook captures nothing and looks the main form up on each call, so it can stay set after
  // this function returns.
  OptionsRepaintHook = [] {
    RepaintOpenDocuments(false);
    if (TMainForm* form = GetMainForm()) form->UpdateUI();
  };
  const TOptions* before = Options();
  // These are copied as values because before points to the live options, which hold the new
  // settings once the dialog has been accepted. Without options the defaults 0 and false are used,
  // and AfterOptionsDialog returns early if there are still none.
  const std::uint8_t fullScreenSet = before != nullptr ? before->View.FS_GUI : 0;
  const bool draftWrap = before != nullptr && before->View.Draft_WrapToWnd;
  const bool ok = ExecuteOptionsDialog(page);
  if (ok) {
    AfterOptionsDialog(fullScreenSet, draftWrap);
    RepaintOpenDocuments(true);
    // The rulers show the new measurement unit and colours at once.
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
      for (std::int32_t i = 0; i < dispatcher->DocCount(); ++i)
        if (TDocForm* docForm = TDocWindows::FormOf(*dispatcher->Doc(i))) docForm->RefreshRulers();
    if (TMainForm* form = GetMainForm()) {
      ToolbarManager().ArrangeToolbars();
      // Accepting drops is a property of the window, so a changed option has no effect until it is
      // passed on here.
      form->setAcceptDrops(Options()->Edit.DragDrop);
      form->UpdateUI();
      form->update();
      for (QWidget* child : form->findChildren<QWidget*>()) child->update();
    }
  }
  // Load from File: the program ends and the queued program starts with the chosen settings.
  if (!StartAfterExitProgram.empty()) {
    // This is checked whatever the dialog returned, so a queued program closes the main form even
    // without OK.
    if (TMainForm* form = GetMainForm()) form->close();
  }
}

bool HasToolsCommandBody(TCommandId command) {
  // Keep this list in step with the switch in RunToolsCommand. A command listed here without a
  // case of its own there falls into the default branch and is treated as a mouse mode.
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
    // A popup can uncover another one below it, so the loop runs until none is left. It stops when
    // a popup refuses to close, which would otherwise repeat for ever.
    while (QWidget* popup = QApplication::activePopupWidget()) {
      if (!popup->close()) break;
    }
    // False although the menus were closed: the caller has to go on and run the command's own
    // body.
    return false;
  }
  if (!HasToolsCommandBody(command)) return false;
  // True is returned below for every listed command, even when it found no target document and did
  // nothing.
  switch (command) {
    case cmWordCount:
      if (TDoc* doc = manager.GetTargetDoc()) ShowStatistics(*doc);
      break;
    // cmOptions opens the page held in LastOptionsPage, while the next command goes to page 5
    // whatever was open before.
    case cmOptions: RunOptionsCommand(LastOptionsPage); break;
    case 831: RunOptionsCommand(5); break;
    case cmSpellcheckAsYouType:
      // The interface is refreshed only when the toggle reports true.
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
  // The proposed folder is not an argument of the dialog call below, so it is left in the options
  // first.
  if (TOptions* o = Options()) o->Internal.LastFavSubfolder = proposed;
  return ExecuteAddToFavoritesDialog(GetMainForm(), FavoritesFolder(), folders, chosen);
}

void TFileDialogServices::ShowOrganizeFavorites() {
  TFavoritesHost host;
  host.ChooseDocuments = [](QWidget*) {
    std::vector<AnsiString> files;
    int filterIndex = 0;
    bool readOnly = false;
    // A cancelled choice yields an empty list, so the dialog has no separate failure to handle.
    if (!FileCommandDialogsSlot.Get().ChooseDocumentsToOpen(files, filterIndex, readOnly)) files.clear();
    return files;
  };
  host.AddDocument = [](const AnsiString& document, const AnsiString& folder) {
    // The parameter block is a local variable passed by address, so it is valid only until
    // ExecuteWithParam returns.
    TAddToFavoritesOptions options{document, folder};
    CommandManager().ExecuteWithParam(200600, &options);
  };
  host.Changed = [] {
    // The flag is set before the update is requested, so the update already finds the favourites
    // marked as changed.
    CommandManager().Flags |= cfFavoritesChanged;
    ShellServices().RequestUIUpdate();
  };
  ExecuteOrganizeFavoritesDialog(GetMainForm(), FavoritesFolder(), std::move(host));
}
