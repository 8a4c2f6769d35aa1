// What the Insert commands ask of parts of the program built later: the clip library panel
// (its current clip, its selected folder and the clip-library options dialog), the address
// books (the check, the chooser and the manager) and the document's calculator. Each sits in
// a slot of its own; while nothing is registered its commands are disabled, and calling one
// anyway throws EServiceNotSetUp.
#pragma once

#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"
#include "shell/CommandServices.h"

class TDoc;

class IClipLibraryServices {
 public:
  virtual ~IClipLibraryServices() = default;
  // The full file name of the clip chosen in the panel; empty: none.
  virtual AnsiString CurrentClip() { throw EServiceNotSetUp("clip library"); }
  virtual void SetCurrentClip(const AnsiString& /*fileName*/) { throw EServiceNotSetUp("clip library"); }
  // The path of the panel's selected folder (with a trailing "/"); empty: none.
  virtual AnsiString SelectedFolder() { throw EServiceNotSetUp("clip library"); }
  // The clip files of the panel's selected folder, full names in the panel's order.
  virtual std::vector<AnsiString> SelectedFolderClips() { throw EServiceNotSetUp("clip library"); }
  // The clip lies in the library's "Symbols" folder (its clips go in without smart spacing).
  virtual bool IsInSymbols(const AnsiString& /*fileName*/) { throw EServiceNotSetUp("clip library"); }
  // The clip-library options dialog.
  virtual void ShowOptions() { throw EServiceNotSetUp("clip-library options dialog"); }
};

inline platform::TServiceSlot<IClipLibraryServices> ClipLibraryServicesSlot{"clip library services",
                                                                           platform::PlainService};
inline IClipLibraryServices& ClipLibraryServices() { return ClipLibraryServicesSlot.Get(); }

class IAddressBookServices {
 public:
  virtual ~IAddressBookServices() = default;
  // The address-book check: false (after its own message) when no address book can be used.
  virtual bool CanUseAddressBooks() { throw EServiceNotSetUp("address books"); }
  // The address chooser: the chosen addresses, each one text; false when cancelled.
  virtual bool ChooseAddresses(std::vector<AnsiString>& /*addresses*/) { throw EServiceNotSetUp("address chooser"); }
  // The address-book manager.
  virtual void ShowAddressBooks() { throw EServiceNotSetUp("address-book manager"); }
};

inline platform::TServiceSlot<IAddressBookServices> AddressBookServicesSlot{"address book services",
                                                                           platform::PlainService};

class ICalculatorServices {
 public:
  virtual ~ICalculatorServices() = default;
  // The document's calculator: calculates the selection and places the result on the clipboard.
  virtual void Calculate(TDoc& /*doc*/) { throw EServiceNotSetUp("calculator"); }
};

inline platform::TServiceSlot<ICalculatorServices> CalculatorServicesSlot{"calculator services",
                                                                         platform::PlainService};

// The check of the "Rename Clip" editor on the current clip of the clip library: false, after
// its information, for an empty or too long name, an invalid character, or the name of
// another file of the selected folder (compared with the clip's extension, ignoring case).
bool ValidateClipName(const WideString& name);
