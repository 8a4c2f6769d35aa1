// The hot-key manager on the program's windows: the manager registered as the document
// window's hot-key service, the host it asks for the active document window, and the
// application-wide filter that hands the Alt keys and F10 of document windows to the manager
// (Alt codes on the keypad and with "X", Alt hot keys) before the menus see them. Made by the
// main window for its life.
#pragma once

#include <QObject>

#include "platform/ServiceSlot.h"
#include "shell/HotKeys.h"

class THotKeyInput final : public QObject, public IHotKeyHost {
 public:
  explicit THotKeyInput(THotKeyManager& keys);
  ~THotKeyInput() override;
  THotKeyInput(const THotKeyInput&) = delete;
  THotKeyInput& operator=(const THotKeyInput&) = delete;

  TDoc* ActiveDocThatCanAct() override;
  bool InsertCharacterByCode(std::string_view code) override;
  // The main menu and the shared popup menus bound again, every document window's button
  // hints renewed.
  void HotKeysChanged() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  THotKeyManager& keys_;
  platform::TScopedService<IHotKeyHost> host_;
  platform::TScopedService<IHotKeyService> service_;
};
