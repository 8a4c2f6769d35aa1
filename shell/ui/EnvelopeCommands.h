// File > Envelopes (command 1200).
#pragma once

#include <functional>
#include <string>

#include "docmanager/AddressBook.h"

// The Envelopes dialog, modal, on the program's envelope options.
void ShowEnvelopesDialog();

// What the dialog asks of other parts: the address-book choosers (without them the address
// buttons and the several-addressees choice are disabled) and the PDF file of "Print to
// file" (without it, the save dialog).
struct TEnvelopeCommandHooks {
  std::function<bool(bool delivery, AnsiString& address)> ChooseAddress;
  std::function<bool(TEnvAddressList& list)> ChooseAddresses;
  std::function<bool(std::string& fileName)> ChoosePdfFile;
};
TEnvelopeCommandHooks& EnvelopeCommandHooks();
