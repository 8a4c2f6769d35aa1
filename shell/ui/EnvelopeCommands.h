// File > Envelopes (command 1200).
#pragma once

#include <functional>
#include <string>

#include "docmanager/AddressBook.h"

// The Envelopes dialog, modal, on the program's envelope options.
void ShowEnvelopesDialog();

// What the dialog asks of other parts, set by tests: the address choosers (else the address
// book dialogs) and the PDF file of "Print to file" (else the save dialog).
struct TEnvelopeCommandHooks {
  std::function<bool(bool delivery, AnsiString& address)> ChooseAddress;
  std::function<bool(TEnvAddressList& list)> ChooseAddresses;
  std::function<bool(std::string& fileName)> ChoosePdfFile;
};
TEnvelopeCommandHooks& EnvelopeCommandHooks();

// Tools > Address Books and Insert > Addresses on the address-book dialogs.
class IAddressBookServices;
IAddressBookServices& AddressBookDialogServices();
