// The Edit commands of the Zivire Reza (append, cut to, empty, paste from, collecting),
// saving the selection and its pictures, selecting the current page, going to the last
// modification, the keyboard-layout conversions and centring the document horizontally.
#include "docfiles/SaveSelection.h"
#include "document/Dispatcher.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/LayoutServices.h"
#include "document/Paragraph.h"
#include "foundation/Options.h"
#include "platform/Sound.h"
#include "resources/CommandIds.h"
#include "shell/ClippyBankServices.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/EditCommands.h"
#include "shell/ui/MainForm.h"
#include "view/Line.h"
#include "view/Page.h"

namespace {

constexpr std::int32_t kLastLineHint = 0x7fffffff;

// 3440 and 3445: the selection goes to the Zivire Reza; 3445 deletes it only once it got
// there.
void AppendToClippyBank(TDoc& doc, TCommandManager& manager, bool cut) {
  if (!ClippyBankServicesSlot.Get().AppendSelection(doc)) return;
  platform::PlaySoundEvent(seAppendToClippyBank);
  if (!cut) return;
  {
    TMutedSounds muted;
    manager.Execute(cmDelete);
  }
  if (!doc.HasSelection()) platform::PlaySoundEvent(seCutToClippyBank);
}

// 3805: from the first character of the page's first line to the end of its last line, the
// page being the one that holds the line of the position.
void SelectCurrentPage(TDoc& doc) {
  const TDocPosition position = doc.HasSingleRangeSelection() ? doc.Selection.First().Start : doc.Caret;
  TPar* par = doc.Par(position.Par);
  if (par == nullptr) return;
  const ::TLine* line = par->Line(par->LineOfOffset(position.Offset, kLastLineHint, false));
  const TPage* placed = line != nullptr ? view::PlacedPage(*line) : nullptr;
  if (placed == nullptr) return;
  const TPage& page = *placed;
  if (page.BodyLines.empty() || page.BodyLines.front() == nullptr || page.BodyLines.back() == nullptr) return;
  const view::TLine& first = *page.BodyLines.front();
  const view::TLine& last = *page.BodyLines.back();
  doc.SetSelection(first.Par->Index(), first.FirstChar, last.Par->Index(), last.FirstChar + last.CharCount, 0);
  doc.PutCaretAtSelectionStart();
}

// 3940 and 3960: from the current keyboard layout to the next, or between layouts chosen in a
// dialog.
void ConvertKeyboardLayout(TDoc& doc, std::uint8_t layoutChoice) {
  TConvertTextParams params;
  params.Fragment = &doc.Selection;
  params.Kind = 0;
  params.Flags = 2;
  params.LayoutChoice = layoutChoice;
  doc.ExecuteOperation(ocConvertText, &params);
}

// 4220: the view's horizontal position puts the laid-out document in the middle of the
// window.
void CenterHorizontally(TDoc& doc) {
  const std::int32_t width = doc.DocExtent.right - doc.DocExtent.left;
  doc.ScrollTo(TPoint{(width - DocWindowServices().ViewWidth(doc)) / 2, doc.ScrollOrigin.Y});
}

}  // namespace

TMutedSounds::TMutedSounds() { SoundManager().Mute(); }

TMutedSounds::~TMutedSounds() { SoundManager().Unmute(); }

bool RunMoreEditCommand(TCommandId command, TDoc* doc, TCommandManager& manager) {
  // The commands without a document.
  switch (command) {
    case cmZivireRezaCollectsClipboardData:
      ClippyBankServicesSlot.Get().ToggleCollecting();
      ShellServices().RequestUIUpdate();
      return true;
    case cmCollectPlainText:
      if (TOptions* o = Options()) o->Edit.ClippyBankCollectsPlainText = !o->Edit.ClippyBankCollectsPlainText;
      ShellServices().RequestUIUpdate();
      return true;
    case cmEmptyZivireReza:
      if (ClipboardServices().ClippyBankDoc() != nullptr) ClippyBankServicesSlot.Get().Empty();
      platform::PlaySoundEvent(seEmptyClippyBank);
      return true;
    default: break;
  }
  if (doc == nullptr) return false;
  switch (command) {
    case cmAppendToZivireReza:
    case cmCutToZivireReza: AppendToClippyBank(*doc, manager, command == cmCutToZivireReza); return true;
    case cmPasteFromZivireReza:
      doc->ExecuteOperation(ocPasteClippyBank, nullptr);
      platform::PlaySoundEvent(sePasteClippyBank);
      return true;
    case cmSaveSelectionAs: SaveSelectionAs(*doc); return true;
    case cmSavePictureAs: SavePictures(*doc); return true;
    case cmSelectCurrentPage: SelectCurrentPage(*doc); return true;
    case cmGoToLastModification: doc->GoToLastEdit(); return true;
    case cmNextKeyboardLayout:
    case cmConvertBetweenKeyboardLayouts: ConvertKeyboardLayout(*doc, command == cmConvertBetweenKeyboardLayouts ? 1 : 0); return true;
    case cmCenterDocumentHorizontally: CenterHorizontally(*doc); return true;
    default: return false;
  }
}
