// The "Hot Keys" dialog, where the user sees and changes the keys of commands and of the
// parametrised commands (fonts, font sizes, font colours, highlight colours). It acts on the
// hot-key manager at once; THotKeyManager::ShowHotKeysDialog keeps copies and puts them back
// when the dialog is cancelled. Until the dialog's owner registers it the Hot Keys command is
// disabled; running it anyway throws.
#pragma once

#include "platform/ServiceSlot.h"
#include "shell/CommandServices.h"

class THotKeyManager;

class IHotKeysDialogServices {
 public:
  virtual ~IHotKeysDialogServices() = default;
  // Shows the dialog modally on the manager; true when it was closed with OK.
  virtual bool ShowHotKeysDialog(THotKeyManager& /*keys*/) { throw EServiceNotSetUp("Hot Keys dialog"); }
};

inline platform::TServiceSlot<IHotKeysDialogServices> HotKeysDialogServicesSlot{"Hot Keys dialog",
                                                                               platform::PlainService};
