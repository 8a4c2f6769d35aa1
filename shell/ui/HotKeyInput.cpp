#include "shell/ui/HotKeyInput.h"

#include <QApplication>
#include <QKeyEvent>

#include "docmanager/DocDisp.h"
#include "platform/qt/QtKeys.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenu.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace {

TDocForm* ActiveForm() {
  TDoc* doc = GetActiveDoc();
  return doc != nullptr ? TDocWindows::FormOf(*doc) : nullptr;
}

}  // namespace

THotKeyInput::THotKeyInput(THotKeyManager& keys)
    : keys_(keys), host_(HotKeyHostSlot, *this), service_(HotKeyServiceSlot, keys) {
  qApp->installEventFilter(this);
}

THotKeyInput::~THotKeyInput() { qApp->removeEventFilter(this); }

TDoc* THotKeyInput::ActiveDocThatCanAct() {
  TDocForm* form = ActiveForm();
  return form != nullptr && form->CanHandleInput() ? GetActiveDoc() : nullptr;
}

bool THotKeyInput::InsertCharacterByCode(std::string_view code) {
  TDocForm* form = ActiveForm();
  return form != nullptr && form->InsertCharacterByCode(code);
}

void THotKeyInput::HotKeysChanged() {
  if (TMainForm* main = GetMainForm(); main != nullptr && main->MainMenu() != nullptr) main->MainMenu()->RebindAllMenus();
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    for (std::int32_t i = 0; i < dispatcher->DocCount(); ++i)
      if (TDocForm* form = TDocWindows::FormOf(*dispatcher->Doc(i))) form->UpdateButtonHints();
}

bool THotKeyInput::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::KeyPress;
  if (!press && event->type() != QEvent::KeyRelease) return false;
  if (qobject_cast<TDocForm*>(watched) == nullptr) return false;
  auto* e = static_cast<QKeyEvent*>(event);
  const platform::TKeyStroke key = platform::MapKeyEvent(*e, &platform::TQtKeyStateTracker::Install().States());
  const int vk = platform::CommonVirtualKey(key.VirtualKey);
  bool consumed = false;
  if (press) {
    // Alt keys (not AltGr) and F10 are the manager's before the window and the menus see them.
    if (platform::IsSystemKey(key)) consumed = keys_.SysKeyDown(key.Modifiers, vk, key.NumLock);
  } else if (keys_.CollectingCode()) {
    consumed = keys_.SysKeyUp(vk);
  }
  if (consumed) e->accept();
  return consumed;
}
