// The Font and Paragraph commands that need no dialog: the attribute toggles, the underline
// kinds, superscript and subscript, the size, spacing and offset steps, resetting the font
// format, shrinking the page count, copying and pasting the font format. Each works on the
// selection, or in Format Brush mode on the brush's formats.
#include <array>
#include <memory>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Fragment.h"
#include "document/ShellServices.h"
#include "document/Statistics.h"
#include "foundation/FormatDescription.h"
#include "foundation/FormatRecords.h"
#include "platform/Sound.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"

namespace {

// An attribute toggle: the field and the fields it switches off when it goes on.
struct TToggle {
  TCommandId Command;
  int Field;
  std::array<int, 2> Partners;  // -1: none
  std::int32_t Sound;           // 0: none
};
// Exclusions are listed on both sides: strike names double strike and double strike names strike,
// likewise the two caps fields. Shadow clears emboss and engrave, which have no toggle row here.
constexpr std::array<TToggle, 7> Toggles = {{
    {12120, cfBold, {-1, -1}, seBold},
    {12140, cfItalic, {-1, -1}, seItalic},
    {12170, cfStrike, {cfDoubleStrike, -1}, 0},
    {12171, cfDoubleStrike, {cfStrike, -1}, 0},
    {12210, cfSmallCaps, {cfAllCaps, -1}, 0},
    {12215, cfAllCaps, {cfSmallCaps, -1}, 0},
    {12285, cfShadow, {cfEmboss, cfEngrave}, 0},
}};

// A step of a character attribute by the operation: the field and the signed step.
struct TStep {
  TCommandId Command;
  int Field;
  std::int32_t Step;
};
constexpr std::array<TStep, 8> Steps = {{
    {12220, cfFontSize, -2},
    {12240, cfFontSize, 2},
    {12260, cfFontSize, -2000},
    {12280, cfFontSize, 2000},
    {12340, cfCharSpacing, -2},
    {12360, cfCharSpacing, 2},
    {12380, cfVertOffset, 1},
    {12400, cfVertOffset, -1},
}};

// Returns a pointer into the constant table, or null when the command is no toggle; RunFontCommand
// uses that null to fall through to its next branch.
const TToggle* FindToggle(TCommandId command) {
  for (const TToggle& t : Toggles)
    if (t.Command == command) return &t;
  return nullptr;
}

const TStep* FindStep(TCommandId command) {
  for (const TStep& s : Steps)
    if (s.Command == command) return &s;
  return nullptr;
}

// The gate for RunFontCommand, whose last branch takes whatever is left as superscript or
// subscript. A command admitted here without a branch of its own would therefore be run as
// subscript.
bool IsFontCommandWithBody(TCommandId command) {
  return FindToggle(command) != nullptr || FindStep(command) != nullptr || UnderlineKindOfCommand(command) != 0 ||
         command == cmCopyFontFormat || command == cmPasteFontFormat || command == cmSuperscript || command == cmSubscript || command == cmShrinkPageCount ||
         command == cmResetFontFormat;
}

}  // namespace

// The style name stays only while both the character and the paragraph format are entirely unset;
// one set field in either clears it.
void DropFormatClipboardStyleName() {
  TParFormatClipboard& par = ParFormatClipboard();
  if (!(IsCharFormatUnset(CharFormatClipboard().CharFormat) && IsParFormatUnset(par.ParFormat))) par.StyleName.clear();
}

bool HasFormatCommandBody(TCommandId command) {
  return IsFontCommandWithBody(command) || HasMoreFontCommandBody(command) || HasParagraphCommandBody(command);
}

// Returns false, with nothing done, for a command that has no body in either font command group.
bool RunFontCommand(TCommandId command, TDoc& doc) {
  if (RunMoreFontCommand(command, doc)) return true;
  if (!IsFontCommandWithBody(command)) return false;
  // Comes after the gate so that refused commands add no time; RunMoreFontCommand adds it for its
  // own commands.
  AddEditingTime(doc);
  const bool brushMode = FormatBrushActive();
  TCharFormatClipboard& clip = CharFormatClipboard();
  if (command == cmCopyFontFormat) {
    clip.CharFormat = doc.SelCharFormat;
    clip.HasData = true;
    // Must follow the assignment, since it judges the format now on the clipboard.
    DropFormatClipboardStyleName();
    ShellServices().RequestUIUpdate();
    return true;
  }
  // Steps send a signed change to the operation, so no current value is read here.
  if (const TStep* step = FindStep(command)) {
    TStepCharAttributeParams params;
    params.Attribute = step->Field;
    params.Step = step->Step;
    doc.ExecuteOperation(ocStepCharAttribute, &params);
    return true;
  }
  if (command == cmShrinkPageCount) {
    doc.ExecuteOperation(ocShrinkPageCount, nullptr);
    return true;
  }
  if (command == cmResetFontFormat) {
    TResetToStyleParams params;
    params.Fragment = &doc.Selection;
    params.Character = 1;
    doc.ExecuteOperation(ocResetToStyle, &params);
    return true;
  }
  const TCharFormat& old = brushMode ? clip.CharFormat : doc.SelCharFormat;
  TCharFormat format;
  // The brush starts from its whole format so that its other fields survive the change; otherwise
  // a cleared format carries just the fields set below.
  if (brushMode && IsFormatBrushCommand(command))
    format = clip.CharFormat;
  else
    ClearCharFormat(format);
  std::int32_t sound = 0;
  if (command == cmPasteFontFormat) {
    format = clip.CharFormat;
  } else if (const TToggle* toggle = FindToggle(command)) {
    const std::int32_t o = old[toggle->Field];
    // A mixed or unset field goes on. On the selection 1 gives 0 and 0 gives 1; in brush mode 0
    // gives NotSet, so repeated clicks cycle 1, 0, NotSet, 1.
    const std::int32_t value = o == NotSet ? 1 : brushMode && o == 0 ? NotSet : (o & 1) ^ 1;
    format[toggle->Field] = value;
    // Partners are cleared only when the attribute goes on; switching it off leaves them as they
    // are.
    if (value == 1)
      for (int partner : toggle->Partners)
        if (partner >= 0) format[partner] = 0;
    sound = toggle->Sound;
  } else if (const std::int32_t kind = UnderlineKindOfCommand(command); kind != 0) {
    const std::int32_t o = old[cfUnderline];
    // Choosing the present kind removes the underline, while another kind replaces it directly. In
    // brush mode 0 becomes NotSet first, and the next click sets the kind.
    format[cfUnderline] = o == NotSet ? kind : brushMode && o == 0 ? NotSet : o == kind ? 0 : kind;
    sound = seUnderline;
  } else {  // 12180 superscript, 12200 subscript
    const std::int32_t wanted = command == cmSuperscript ? 1 : 2;
    const std::int32_t o = old[cfSuperSub];
    // With superscript (1) wanted, 1 gives 0, while 2 or NotSet gives 1.
    format[cfSuperSub] = o == wanted ? 0 : brushMode && o == 0 ? NotSet : wanted;
  }
  ApplyCharFormatChange(doc, command, format);
  if (sound != 0) platform::PlaySoundEvent(sound);
  return true;
}
