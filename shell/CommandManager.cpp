/*
 * Turns a command identifier into an action: the number selects a block, the block selects the
 * body to run, and both run methods put the same steps before and after it. The bodies receive the
 * manager itself and can ask it for the target document. That target is a bare pointer shared with
 * the open scopes, so the manager lists the scopes and clears every copy when a document is freed.
 * The file also holds the character format clipboard and works out which commands are new since
 * the last run.
 */
#include "shell/CommandManager.h"

#include <algorithm>
#include <array>

#include "document/DocManagerServices.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "shell/CommandServices.h"

namespace {

TCharFormatClipboard MakeCharFormatClipboard() {
  TCharFormatClipboard clip;
  ClearCharFormat(clip.CharFormat);
  return clip;
}
TCharFormatClipboard TheCharFormatClipboard = MakeCharFormatClipboard();

// The order is free, but the count must match the entries: a missing one would be filled with 0,
// and 0 would then pass as a brush command.
constexpr std::array<TCommandId, 40> FormatBrushCommandList = {
    702,   209050, 9000,  9080,  9081,  9082,  9083,  9180,  9200,  9220,
    9270,  9271,   9272,  9273,  209150, 12000, 704,   705,   12120, 12140,
    12160, 12161,  12162, 12163, 12164, 12165, 12166, 12167, 12168, 12170,
    12171, 12180,  12200, 12210, 12215, 12520, 212100, 212200, 212400, 12285};

// Commands added to the program since earlier versions: (command, version), oldest first.
struct TNewCommandRow {
  TCommandId Command;
  std::int32_t Version;
};
// The order only decides the order of the resulting list, because the collecting loop tests each
// row and does not stop early.
constexpr std::array<TNewCommandRow, 20> NewCommandRows = {{
    {90400, 10601001}, {5051, 10601003}, {5052, 10601003}, {644, 10601004},
    {5065, 10601004},  {5066, 10601004}, {5067, 10601004}, {5068, 10601004},
    {5069, 10601004},  {5070, 10601004}, {1310, 10601008}, {3345, 10601009},
    {890, 10602000},   {203, 10602000},  {1002, 10603000}, {231, 10604000},
    {8100, 10605001},  {8101, 10605001}, {233, 10605001},  {660, 10605008},
}};

// Meaningful only for the eight blocks that have a body; every other block would fall through to
// Help, so Execute filters by block before calling this.
ICommandBodies::TBlock BodyOf(TCommandBlock block) {
  switch (block) {
    case TCommandBlock::File: return ICommandBodies::TBlock::File;
    case TCommandBlock::Edit: return ICommandBodies::TBlock::Edit;
    case TCommandBlock::View: return ICommandBodies::TBlock::View;
    case TCommandBlock::Paragraph: return ICommandBodies::TBlock::Paragraph;
    case TCommandBlock::Font: return ICommandBodies::TBlock::Font;
    case TCommandBlock::Objects: return ICommandBodies::TBlock::Objects;
    case TCommandBlock::Window: return ICommandBodies::TBlock::Window;
    default: return ICommandBodies::TBlock::Help;
  }
}

}  // namespace

// Numbers in the gaps between ranges belong to no block: 12160 gives Font and 209050 gives
// ParamParagraph, while 99, 18000 and 215000 give None.
TCommandBlock CommandBlock(TCommandId command) {
  // At or above 12000 first, as the dispatch tests.
  if (command >= 12000) {
    if (InCommandRange(command, 12000, 14999)) return TCommandBlock::Font;
    if (InCommandRange(command, 15000, 17999)) return TCommandBlock::Objects;
    if (InCommandRange(command, 90000, 92999)) return TCommandBlock::Window;
    if (InCommandRange(command, 100000, 102999)) return TCommandBlock::Help;
    if (InCommandRange(command, 150000, 151999)) return TCommandBlock::MenuItem;
    if (InCommandRange(command, 200000, 202999)) return TCommandBlock::ParamFile;
    if (InCommandRange(command, 203000, 205999)) return TCommandBlock::ParamEdit;
    if (InCommandRange(command, 206000, 208999)) return TCommandBlock::ParamView;
    if (InCommandRange(command, 209000, 211999)) return TCommandBlock::ParamParagraph;
    if (InCommandRange(command, 212000, 214999)) return TCommandBlock::ParamFont;
    return TCommandBlock::None;
  }
  if (command == cmEscapeHotKey) return TCommandBlock::Escape;
  if (InCommandRange(command, 100, 2999)) return TCommandBlock::File;
  if (InCommandRange(command, 3000, 5999)) return TCommandBlock::Edit;
  if (InCommandRange(command, 6000, 8999)) return TCommandBlock::View;
  if (InCommandRange(command, 9000, 11999)) return TCommandBlock::Paragraph;
  return TCommandBlock::None;
}

TCharFormatClipboard& CharFormatClipboard() { return TheCharFormatClipboard; }

void ClearCharFormatClipboard() {
  TheCharFormatClipboard.HasData = false;
  ClearCharFormat(TheCharFormatClipboard.CharFormat);
}

bool IsFormatBrushCommand(TCommandId command) {
  return std::find(FormatBrushCommandList.begin(), FormatBrushCommandList.end(), command) !=
         FormatBrushCommandList.end();
}

// The watch is the last member, so it is set up after the scope list that DocDestroyed walks and
// is taken down before that list goes.
TCommandManager::TCommandManager() : lifetimeWatch_(DocLifetimeServicesSlot, *this) {}

TCommandManager::~TCommandManager() = default;

TCommandManager& CommandManager() {
  static TCommandManager manager;
  return manager;
}

// A null target means "use the active document", not "no document"; a scope opened with nullptr
// therefore works on the active one.
TDoc* TCommandManager::GetTargetDoc() const {
  if (targetDoc_ != nullptr) return targetDoc_;
  return DocManagerServices().GetActiveDoc();
}

// With A as target and a scope switched to B, freeing A clears the scope's saved value; when the
// scope ends the target is null and the active document is used again.
void TCommandManager::DocDestroyed(TDoc* doc) {
  if (doc == nullptr) return;
  if (targetDoc_ == doc) targetDoc_ = nullptr;
  for (TTargetDocScope* scope : scopes_)
    if (scope->saved_ == doc) scope->saved_ = nullptr;
}

// The old target is saved in the initialiser list, before the body overwrites it.
TCommandManager::TTargetDocScope::TTargetDocScope(TCommandManager& manager, TDoc* target)
    : manager_(manager), saved_(manager.targetDoc_) {
  manager_.scopes_.push_back(this);
  manager_.targetDoc_ = target;
}

// Nested scopes must end innermost first, since each one puts back the value it found when it was
// opened.
TCommandManager::TTargetDocScope::~TTargetDocScope() {
  manager_.targetDoc_ = saved_;
  auto& scopes = manager_.scopes_;
  scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
}

void TCommandManager::Execute(TCommandId command) {
  IMainWindowServices& main = MainWindowServices();
  main.HideDocPopups();
  if (IsEnabled(command)) {
    const TCommandBlock block = CommandBlock(command);
    // The second range spans three adjacent blocks. The flag is cleared before the body runs;
    // File, View, Window and Help commands leave it as it is.
    if (InCommandRange(command, 3000, 5999) || InCommandRange(command, 9000, 17999)) {
      // An editing, paragraph, font or object command confirms a Click&Type placement.
      if (TDoc* doc = GetTargetDoc()) doc->SetFlag(dsClickAndTypePending, false);
    }
    switch (block) {
      case TCommandBlock::File:
      case TCommandBlock::Edit:
      case TCommandBlock::View:
      case TCommandBlock::Paragraph:
      case TCommandBlock::Font:
      case TCommandBlock::Objects:
      case TCommandBlock::Window:
      case TCommandBlock::Help:
        CommandBodies().Run(BodyOf(block), command, *this);
        break;
      default:
        break;  // no body: the Esc key, menu items, parametrised identifiers, no block
    }
  }
  main.StampUserAction();
  main.CloseOverflowForms();
}

void TCommandManager::ExecuteWithParam(TCommandId command, const void* param) {
  IMainWindowServices& main = MainWindowServices();
  main.HideDocPopups();
  if (IsEnabled(command)) {
    // May be nullptr, which is passed on to RunParamCommand as it stands.
    TDoc* doc = GetTargetDoc();
    if (doc != nullptr && (InCommandRange(command, 203000, 205999) || InCommandRange(command, 209000, 217999)))
      doc->SetFlag(dsClickAndTypePending, false);
    const TCommandBlock block = CommandBlock(command);
    // Relies on the parametrised blocks being the last enumerators; a plain command passed here
    // runs no body.
    if (block >= TCommandBlock::ParamFile)
      RunParamCommand(block, command, param, doc);
  }
  main.StampUserAction();
  main.CloseOverflowForms();
}

// The bit is cleared by a destructor, so it also goes away when the command throws.
void TCommandManager::MenuItemClick(TCommandId tag, bool fromPopupMenu) {
  struct TPopupBit {
    std::uint32_t& Flags;
    ~TPopupBit() { Flags &= ~cfFromPopupMenu; }
  } clearAfterwards{Flags};
  if (fromPopupMenu) Flags |= cfFromPopupMenu;
  Execute(tag);
}

// Each message takes the ordinary Execute path, so a disabled command does nothing and the message
// still counts as handled.
bool TCommandManager::HandleClipboardMessage(TClipboardMessage message) {
  switch (message) {
    case TClipboardMessage::Cut: Execute(cmCut); break;
    case TClipboardMessage::Copy: Execute(cmCopy); break;
    case TClipboardMessage::Paste: Execute(cmPaste); break;
    case TClipboardMessage::Clear: Execute(cmDelete); break;
  }
  return true;
}

// From 10604000 the result is 660, 233, 8101, 8100; command 231 carries that very version and
// stays out. From 10605009 no row is newer, so the list is empty and no notice appears.
void TCommandManager::CollectNewCommands(std::int32_t lastRunVersion) {
  newCommands_.clear();
  if (lastRunVersion >= ProgramVersion) return;
  for (auto row = NewCommandRows.rbegin(); row != NewCommandRows.rend(); ++row)
    if (row->Version > lastRunVersion) newCommands_.push_back(row->Command);
  if (!newCommands_.empty()) MainWindowServices().ShowNewCommandsNotice(newCommands_);
}

// Passing ProgramVersion makes the other overload return early, with the list emptied and no
// notice shown.
void TCommandManager::CollectNewCommands() {
  const TOptions* o = Options();
  // No version on record (the settings were never read): no earlier run to compare with.
  CollectNewCommands(o != nullptr && o->Internal.LastRunVer != 0 ? o->Internal.LastRunVer : ProgramVersion);
}

// The exception keeps its own copy of the text, so the service name need only last for this call.
EServiceNotSetUp::EServiceNotSetUp(const char* service)
    : std::logic_error(std::string("internal error: the ") + service + " is not set up") {}
