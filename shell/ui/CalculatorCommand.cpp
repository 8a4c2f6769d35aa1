/*
 * Evaluates an expression in the document and puts the result on the clipboard as UTF-8 text, then
 * plays a sound and refreshes the UI. If CalculateExpression fails, clipboard, sound and UI are
 * left alone.
 */
#include "shell/ui/CalculatorCommand.h"

#include <string>
#include <utility>
#include <vector>

#include "docmanager/ClipboardManager.h"
#include "document/Calculator.h"
#include "document/ShellServices.h"
#include "foundation/Unicode.h"
#include "platform/Clipboard.h"
#include "platform/Sound.h"
#include "platform/SoundEvents.h"

void TProgramCalculator::Calculate(TDoc& doc) {
  AnsiString result;
  if (!CalculateExpression(doc, result)) return;
  TClipboardManager& manager = ClipboardManager();
  {
    TClipboardOpen open(manager, 10000);
    if (open) {
      std::vector<std::pair<std::string, std::string>> offers;
      offers.emplace_back("text/plain", WideToUtf8(AnsiToWide(result)));
      // One format can have several MIME names, so the one-byte marker is offered under each of
      // them beside the text.
      for (const std::string& mime : platform::MimeTypesOfFormat(manager.NonWholeWordsFormat()))
        offers.emplace_back(mime, std::string(1, '\1'));
      platform::Clipboard().SetContent(offers);
    }
  }
  platform::PlaySoundEvent(seCalculate);
  ShellServices().UpdateUI();
}
