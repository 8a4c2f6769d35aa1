#include "shell/ui/ListCommands.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/BulletPictureChooser.h"
#include "dialogs/BulletSymbolChooser.h"
#include "dialogs/ListDialog.h"
#include "dialogs/ListGallery.h"
#include "docmanager/ClipboardManager.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/ListOperations.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/Styles.h"
#include "platform/AtomicFile.h"
#include "platform/Sound.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/ListPanelCommands.h"

const char* const StyleControlledListMessage =
    "The \"%s\" command formats lists directly. Accordingly, it cannot be used on the selected "
    "bullets/numbers because these are style-controlled. In Quorvell, direct list formatting cannot be "
    "used to override the list formatting characteristics of a style.\r\rIf you want to change the list "
    "formatting characteristics of the selected paragraphs, please open the \"Format | Style...\" dialog, "
    "select the associated \"%s\" style, click \"Modify > List\", and adjust the list formatting "
    "characteristics of this style to your liking.\r\rWould you like to adjust the list formatting "
    "characteristics of the \"%s\" style right now?";

namespace {

// Set while Edit list format runs the List dialog: the dialog shows the indents of the whole
// list rather than of the selected paragraphs.
constexpr std::uint32_t cfWholeListIndents = 0x8000;

constexpr const char* StyleControlledSelectionMessage =
    "The list format of the selected paragraphs is style-controlled. Direct formatting cannot be used to "
    "override style-controlled list formatting.\r\rIf you want to change the list formatting "
    "characteristics of the selected paragraphs, please open the \"Format | Style...\" dialog, select the "
    "associated \"%s\" style, click \"Modify > List\", and adjust the list formatting characteristics of "
    "this style to your liking.\r\rWould you like to adjust the list formatting characteristics of the "
    "\"%s\" style right now?";

AnsiString StyleName(const TDoc& doc, std::int32_t style) {
  if (doc.Styles == nullptr || !doc.Styles->ValidIndex(style)) return AnsiString();
  const TStyle& s = (*doc.Styles)[style];
  return s.DisplayName.empty() ? s.Name : s.DisplayName;
}

AnsiString Fill(const char* pattern, const std::vector<AnsiString>& args) {
  AnsiString out;
  std::size_t next = 0;
  for (const char* c = pattern; *c != 0; ++c) {
    if (c[0] == '%' && c[1] == 's') {
      if (next < args.size()) out += args[next++];
      ++c;
      continue;
    }
    out += *c;
  }
  return out;
}

}  // namespace

// The selection's style lets lists be applied directly; otherwise the user is told (the style's
// list editing is the style editor's).
bool CheckListNotStyleControlled(TDoc& doc) {
  const std::int32_t style = doc.SelParFormat.ParStyle;
  if (style == NotSet || doc.Styles == nullptr || !doc.Styles->ValidIndex(style) || !(*doc.Styles)[style].HasList())
    return true;
  const AnsiString name = StyleName(doc, style);
  ShowMessageBox(Fill(StyleControlledSelectionMessage, {name, name}), mkConfirmation, mbsYesNo);
  return false;
}

namespace {

// The first list paragraph of the selection, or -1.
std::int32_t FirstListParagraph(const TDoc& doc) {
  for (const std::int32_t p : FragmentParagraphs(doc, nullptr))
    if (ResolveList(doc, doc.Par(p)->Format.List) != nullptr) return p;
  return -1;
}

// A direct list command's list, or nullptr when there is none or its style controls it (the
// user has been told).
TAutoList* DirectCommandList(TDoc& doc, TCommandId command, TCommandManager& manager) {
  const std::int32_t par = FirstListParagraph(doc);
  if (par < 0) return nullptr;
  TAutoList* list = ResolveList(doc, doc.Par(par)->Format.List);
  if (!StyleUsesList(doc, *list)) return list;
  std::int32_t style = doc.Par(par)->Format.ParStyle;
  const std::int32_t handle = doc.Par(par)->Format.List;
  if (doc.Styles == nullptr || !doc.Styles->ValidIndex(style) || (*doc.Styles)[style].ParFormat.List != handle) {
    for (int i = 0; doc.Styles != nullptr && i < doc.Styles->Count(); ++i)
      if ((*doc.Styles)[i].ParFormat.List == handle) {
        style = i;
        break;
      }
  }
  const AnsiString name = StyleName(doc, style);
  ShowMessageBox(Fill(StyleControlledListMessage, {manager.GetHint(command, false, true, false), name, name}), mkConfirmation, mbsYesNo);
  return nullptr;
}

int GalleryKind(TCommandId command) {
  return command == cmBullets ? lkBulleted : command == cmNumbering ? lkNumbered : lkMultilevel;
}

// Bullets, Numbering, Outline list: the kind's default gallery list, or off again when the
// selection already has a list of that kind.
void RunGalleryList(TDoc& doc, TCommandId command, const TCommandManager& manager) {
  if (!CheckListNotStyleControlled(doc)) return;
  TListGallery& gallery = LoadListGallery();
  TAutoList* entry = gallery.DefaultList(GalleryKind(command));
  const TParFormat& pf = doc.SelParFormat;
  const TAutoList* current = ResolveList(doc, pf.List);
  bool apply = entry != nullptr;
  // An entry chosen from a toolbar's gallery drop-down is applied, whatever the selection has.
  if (apply && (manager.Flags & cfGalleryClick) == 0 && current != nullptr && pf.ListLevel != NotSet && pf.ListLevel >= 0 && pf.ListLevel < ListLevelCount) {
    if (command == cmBullets)
      apply = !current->IsBulletLevel(pf.ListLevel);
    else if (command == cmNumbering)
      apply = !current->IsNumberedLevel(pf.ListLevel);
    else
      apply = current->Simple;
  }
  if (!apply) {
    doc.ExecuteOperation(ocRemoveList, nullptr);
    return;
  }
  TAutoList* use = nullptr;
  for (const auto& list : doc.Lists)
    if (list != nullptr && list->SameAs(*entry, false) && !StyleUsesList(doc, *list)) {
      use = list.get();
      break;
    }
  if (use == nullptr) {
    auto copy = NewAutoList();
    if (command == cmBullets)
      copy->CopyInto(*entry, doc);
    else
      copy->Assign(*entry);
    use = copy.get();
    AddList(doc, std::move(copy));
  }
  TApplyListParams params;
  params.List = use;
  doc.ExecuteOperation(ocApplyList, &params);
  if (command == cmBullets) platform::PlaySoundEvent(4100);
}

// Start a new list (a copy of the selection's) or resume the previous equal list.
void RunStartOrResume(TDoc& doc, TCommandId command) {
  TAutoList* current = ResolveList(doc, doc.SelParFormat.List);
  if (current == nullptr) return;
  const std::int32_t handle = doc.SelParFormat.List;
  TAutoList* target = nullptr;
  std::unique_ptr<TCompoundFragment> selection = doc.CreateSelectionFragment();
  TDocRange bounds;
  selection->GetBounds(bounds);
  const int story = doc.StoryOf(bounds.Start.Par);
  if (command == cmStartNewList) {
    auto copy = NewAutoList();
    copy->Assign(*current);
    target = copy.get();
    AddList(doc, std::move(copy));
  } else {
    for (std::int32_t p = bounds.Start.Par - 1; p >= doc.StoryStart(story) && target == nullptr; --p) {
      TAutoList* list = ResolveList(doc, doc.Par(p)->Format.List);
      if (list != nullptr && list != current && list->SameAs(*current, true)) target = list;
    }
    if (target == nullptr) return;
  }
  TParFormat format;
  ClearParFormat(format);
  format.List = doc.ListHandles.HandleOf(target);
  TFormatParagraphsParams params;
  params.Format = format;
  TCompoundFragment pars;
  if (!doc.HasSelection()) {
    // Every paragraph of the list from the caret (start) or the story's start (resume) on.
    pars.SetCount(0);
    const std::int32_t from = command == cmStartNewList ? bounds.Start.Par : doc.StoryStart(story);
    for (std::int32_t p = from; p <= doc.StoryEnd(story); ++p)
      if (doc.Par(p)->Format.List == handle)
        pars.InsertRange(pars.Count(), TDocRange{TDocPosition{p, 0, 0, 0}, TDocPosition{p, doc.Par(p)->CharCount(), 0, 0}});
    if (pars.Count() == 0) return;
    params.Fragment = &pars;
  } else {
    params.Fragment = selection.get();
  }
  doc.ExecuteOperation(ocFormatParagraphs, &params);
}

// Selects every paragraph of the caret's story in the selection's list (at its level).
void RunSelectList(TDoc& doc, TCommandId command) {
  const std::int32_t handle = doc.SelParFormat.List;
  const std::int32_t level = doc.SelParFormat.ListLevel;
  if (ResolveList(doc, handle) == nullptr) return;
  const int story = doc.StoryOf(std::clamp(doc.Caret.Par, 0, doc.ParCount() - 1));
  bool first = true;
  for (std::int32_t p = doc.StoryStart(story); p <= doc.StoryEnd(story); ++p) {
    const TParFormat& f = doc.Par(p)->Format;
    if (f.List != handle || (command == cmSelectListLevel && f.ListLevel != level)) continue;
    doc.SetSelection(p, 0, p, doc.Par(p)->CharCount(), first ? 2 : 4);
    first = false;
  }
  doc.UpdateSelectionFormat();
}

// Each used level of list takes the indents its paragraphs agree on, so that the dialog shows
// the real ones: the selected paragraphs', or with wholeList (or no selection) all of them.
void ShowRealIndents(const TDoc& doc, TAutoList& list, bool wholeList) {
  const std::vector<std::int32_t> pars =
      doc.HasSelection() && !wholeList ? FragmentParagraphs(doc, nullptr) : ListParagraphs(doc, list, 1);
  for (int level = 0; level < list.UsedLevelCount(); ++level) {
    std::int32_t first = 0, left = 0;
    if (!SharedListIndents(doc, list, pars, level, first, left)) continue;
    list.Level(level).ParFormat.FirstIndent = first;
    list.Level(level).ParFormat.LeftIndent = left;
  }
}

// The List dialog on the selection's list: the chosen list replaces the whole list's definition,
// or is applied (an equal list of the document when there is one).
void RunListDialog(TDoc& doc, const TCommandManager& manager) {
  TAutoList* current = ResolveList(doc, doc.SelParFormat.List);
  std::int32_t level = doc.SelParFormat.ListLevel == NotSet ? 0 : doc.SelParFormat.ListLevel;
  if (!CheckListNotStyleControlled(doc)) return;
  // The list shows its real indents while the dialog runs and is itself left as it was.
  std::unique_ptr<TAutoList> backup;
  if (current != nullptr) {
    backup = std::make_unique<TAutoList>();
    backup->Assign(*current);
    ShowRealIndents(doc, *current, (manager.Flags & cfWholeListIndents) != 0);
  }
  TOwnedPtr<TAutoList> chosen;
  std::uint8_t applyTo = 0;
  bool stillMixed = false;
  const bool mixed = current == nullptr && doc.SelParFormat.List == NotSet;
  const bool ok = ExecuteListDialog(doc, current, level, "List", chosen, &applyTo, nullptr,
                                    static_cast<std::uint8_t>(ldLowerHalf | ldNoListItem | ldApplyTo | (mixed ? ldMixed : 0)), nullptr,
                                    &stillMixed);
  if (current != nullptr) current->Assign(*backup);
  if (!ok || stillMixed) return;
  if (chosen == nullptr) {
    // "(No list)" loaded: the selection's lists are removed (nothing to do without one).
    if (doc.SelParFormat.List != 0) doc.ExecuteOperation(ocRemoveList, nullptr);
    return;
  }
  if (current != nullptr && current->SameAs(*chosen, false)) return;
  if (current != nullptr && applyTo == 1) {
    TReplaceListDefinitionParams params;
    params.DocList = current;
    params.NewDefinition = chosen.get();
    doc.ExecuteOperation(ocReplaceListDefinition, &params);
    return;
  }
  TAutoList* use = nullptr;
  for (const auto& list : doc.Lists)
    if (list != nullptr && list->SameAs(*chosen, false) && !StyleUsesList(doc, *list)) use = list.get();
  if (use == nullptr) {
    use = chosen.get();
    AddList(doc, std::move(chosen));
  }
  TApplyListParams params;
  params.List = use;
  doc.ExecuteOperation(ocApplyList, &params);
}

// Promote or demote the selection's list items one level.
void RunShiftListLevel(TDoc& doc, TCommandId command) {
  TStepParAttributeParams params;
  params.Kind = command == cmPromoteListItem ? 6 : 7;
  params.Step = 0;
  doc.ExecuteOperation(ocStepParAttribute, &params);
}

// The list definition changed at a level: the whole list's level when the whole list at that
// level is selected, else a copy applied to the selection.
void ApplyChangedList(TDoc& doc, TAutoList& list, int level, TOwnedPtr<TAutoList> copy) {
  if (ListFullySelected(doc, list, level)) {
    TReplaceListDefinitionParams params;
    params.DocList = &list;
    params.NewDefinition = copy.get();
    doc.ExecuteOperation(ocReplaceListDefinition, &params);
    return;
  }
  TApplyListParams params;
  params.List = copy.get();
  AddList(doc, std::move(copy));
  doc.ExecuteOperation(ocApplyList, &params);
}

// The bullet symbol command on the level the selection's bullets show: the chosen character in
// its font replaces the whole list's level when the whole list is selected, else a changed
// copy of the list is applied.
void RunChooseBulletSymbol(TDoc& doc, TAutoList& list) {
  const std::int32_t par = FirstListParagraph(doc);
  const std::int32_t level = list.UsedLevelIndex(std::clamp(doc.Par(par)->Format.ListLevel, 0, ListLevelCount - 1));
  auto copy = NewAutoList();
  copy->Assign(list);
  TListLevel& edited = copy->Level(level);
  std::int32_t font = edited.CharFormat.Font;
  if (font == NotSet) font = FontManager() != nullptr ? FontManager()->FindOrAddFont("Arial", NotSet, false) : 0;
  char16_t symbol = edited.Text.empty() ? u'\u2022' : edited.Text.front();
  if (!BulletSymbolChooser().ChooseSymbol(font, symbol)) return;
  edited.Text = WideString{symbol};
  edited.CharFormat.Font = font;
  if (!IsBulletNumberFormat(edited.NumberFormat)) edited.NumberFormat = nfBullet;
  edited.Picture = nullptr;
  ApplyChangedList(doc, list, level, std::move(copy));
}

// The bullet picture command: the chosen picture file becomes the level's bullet. A file that
// does not read as a picture leaves the list alone.
void RunChooseBulletPicture(TDoc& doc, TAutoList& list) {
  const std::int32_t par = FirstListParagraph(doc);
  const std::int32_t level = list.UsedLevelIndex(std::clamp(doc.Par(par)->Format.ListLevel, 0, ListLevelCount - 1));
  AnsiString file = Options()->Internal.LastBulPic;
  if (!BulletPictureChooser().ChoosePictureFile(file)) return;
  Options()->Internal.LastBulPic = file;
  std::string data;
  if (platform::ReadWholeFile(file, MaxPictureFileSize, data) != 0 || data.empty()) return;
  const std::vector<std::uint8_t> bytes(data.begin(), data.end());
  auto picture = std::make_unique<TDocPicture>(&doc);
  if (!LoadPicture(*picture, DetectPictureType(bytes.data(), bytes.size(), file), bytes)) return;
  TDocObject* raw = picture.get();
  AddDocObject(doc, std::move(picture));
  auto copy = NewAutoList();
  copy->Assign(list);
  TListLevel& edited = copy->Level(level);
  edited.Picture = raw;
  if (!IsBulletNumberFormat(edited.NumberFormat)) edited.NumberFormat = nfBullet;
  ApplyChangedList(doc, list, level, std::move(copy));
}

// A scratch document holding the level's bullet picture goes to the clipboard.
void SendBulletPictureToClipboard(TDoc& doc) {
  const TListLevel* level = SelectedBulletLevel(doc);
  if (level == nullptr || level->Picture == nullptr) return;
  TDoc scratch(true);
  scratch.InitAsNewDocument();
  TDocObject* picture = ListPictureServices().ClonePicture(scratch, level->Picture);
  if (picture == nullptr) return;
  TMemory stream;
  AppendTag(stream, tcPicture, scratch.ObjectHandles.HandleOf(picture));
  TInsertStreamParams params;
  params.Stream = &stream;
  scratch.ExecuteOperation(ocInsertStream, &params);
  scratch.SetSelection(0, 0, 0, 1, 2);
  ClipboardManager().CopySelection(scratch, 0, nullptr);
}

// Edit list format: the List dialog, reading the indents of the whole list when the selection
// holds a single list paragraph.
void RunEditListFormat(TDoc& doc, TCommandManager& manager) {
  std::int32_t listPars = 0;
  for (const std::int32_t p : FragmentParagraphs(doc, nullptr))
    if (ResolveList(doc, doc.Par(p)->Format.List) != nullptr) ++listPars;
  const bool single = listPars == 1;
  if (single) manager.Flags |= cfWholeListIndents;
  manager.Execute(cmList);
  if (single) manager.Flags &= ~cfWholeListIndents;
}

}  // namespace

bool HasListCommandBody(TCommandId command) {
  if (HasListPanelCommandBody(command)) return true;
  switch (command) {
    case cmList:
    case cmBullets:
    case cmNumbering:
    case cmOutlineList: return FindOperationBody(ocApplyList) != nullptr;
    case cmStartNewList:
    case cmResumePreviousList:
    case cmListSelectWholeList:
    case cmSelectListLevel: return true;
    case cmDecreaseBulletNumberSize:
    case cmIncreaseBulletNumberSize: return FindOperationBody(ocResizeListNumberFont) != nullptr;
    case cmRemoveBulletsNumbers: return FindOperationBody(ocRemoveList) != nullptr;
    case cmListConvertToManualList: return FindOperationBody(ocConvertListToText) != nullptr;
    case cmPromoteListItem:
    case cmDemoteListItem: return FindOperationBody(ocStepParAttribute) != nullptr;
    case cmChooseBulletSymbol:
    case cmChooseBulletPicture: return FindOperationBody(ocApplyList) != nullptr;
    case cmSendBulletPictureToClipboard: return FindOperationBody(ocInsertStream) != nullptr;
    case cmEditListFormat: return true;
    default: return false;
  }
}

bool RunListCommand(TCommandId command, TDoc& doc, TCommandManager& manager) {
  if (RunListPanelCommand(command, doc, manager)) return true;
  if (!HasListCommandBody(command)) return false;
  switch (command) {
    case cmList: RunListDialog(doc, manager); break;
    case cmBullets:
    case cmNumbering:
    case cmOutlineList: RunGalleryList(doc, command, manager); break;
    case cmStartNewList:
    case cmResumePreviousList: RunStartOrResume(doc, command); break;
    case cmListSelectWholeList:
    case cmSelectListLevel: RunSelectList(doc, command); break;
    case cmDecreaseBulletNumberSize:
    case cmIncreaseBulletNumberSize:
      if (DirectCommandList(doc, command, manager) != nullptr) {
        TResizeListNumberFontParams params;
        params.Grow = command == cmIncreaseBulletNumberSize ? 1 : 0;
        doc.ExecuteOperation(ocResizeListNumberFont, &params);
      }
      break;
    case cmRemoveBulletsNumbers:
      if (DirectCommandList(doc, command, manager) != nullptr) {
        doc.ExecuteOperation(ocRemoveList, nullptr);
        // The picked labels are gone with their lists: so is the bullet selection.
        doc.SetFlag(dsBulletSelection, false);
      }
      break;
    case cmPromoteListItem:
    case cmDemoteListItem: RunShiftListLevel(doc, command); break;
    case cmChooseBulletSymbol:
      if (TAutoList* list = DirectCommandList(doc, command, manager)) RunChooseBulletSymbol(doc, *list);
      break;
    case cmChooseBulletPicture:
      if (TAutoList* list = DirectCommandList(doc, command, manager)) RunChooseBulletPicture(doc, *list);
      break;
    case cmSendBulletPictureToClipboard: SendBulletPictureToClipboard(doc); break;
    case cmEditListFormat:
      if (DirectCommandList(doc, command, manager) != nullptr) RunEditListFormat(doc, manager);
      break;
    case cmListConvertToManualList:
      if (TAutoList* list = ResolveList(doc, doc.SelParFormat.List)) {
        TConvertListToTextParams params;
        params.List = list;
        doc.ExecuteOperation(ocConvertListToText, &params);
      }
      break;
    default: return false;
  }
  return true;
}
