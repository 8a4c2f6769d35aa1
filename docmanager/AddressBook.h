// Address books: plain text files of titled postal addresses in the "Address Books" folder of
// the user's documents data folder. The files hold one byte a character in Windows-1252; in
// memory titles and addresses are UTF-8 and are converted when a book is read or written.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/Core.h"

// One entry of a book: its title and the address, lines separated by CR LF.
struct TEnvAddress {
  AnsiString Title;
  AnsiString Address;
};
using TEnvAddressList = std::vector<TEnvAddress>;

inline constexpr std::size_t MaxAddressTitle = 128;  // characters
inline constexpr std::size_t MaxAddressText = 512;
inline constexpr int AddressBookCodePage = 1252;

// The entries of a book's bytes appended to list (empty lines separate entries, the first line
// is the title, an entry without address lines is dropped), then the list normalised.
void ParseAddressBook(std::string_view bytes, TEnvAddressList& list);
// The bytes of a book: each entry's title and address lines, one empty line between entries,
// every line ending with CR LF. False when a title or an address holds a character that
// Windows-1252 cannot hold; misfit (when given) gets that text.
bool EncodeAddressBook(const TEnvAddressList& list, std::string& bytes, AnsiString* misfit = nullptr);

// Drops entries equal to an earlier one in title and address (letter case ignored), gives an
// entry whose title is taken but whose address differs the title with the smallest free
// " (k)" suffix (k from 2), and sorts the list by title, letter case ignored.
void NormaliseAddressList(TEnvAddressList& list);
// Letter case ignored (ASCII and the letters of Windows-1252).
bool SameAddressText(const AnsiString& a, const AnsiString& b);

enum class TAddressBookResult { Ok, Unreadable, Unwritable, DoesNotFit };
// Appends the file's entries (nothing when the file is missing) and normalises the list.
// A damaged file gives what is valid in it.
TAddressBookResult ReadAddressBook(const AnsiString& fileName, TEnvAddressList& list);
// Replaces the file atomically (the old book stays whole when the write fails). Nothing is
// written when some text does not fit the file's character set; misfit gets it.
TAddressBookResult WriteAddressBook(const AnsiString& fileName, const TEnvAddressList& list,
                                    AnsiString* misfit = nullptr);
// The message for a result of the two above.
AnsiString AddressBookMessage(TAddressBookResult result, const AnsiString& fileName, const AnsiString& misfit);

// The books folder (with a trailing separator): the option's folder when set, else the user's
// documents data folder followed by "Address Books".
AnsiString AddressBooksFolder();
// Every "*.txt" file in the folder and its sub-folders, sorted by book name.
std::vector<AnsiString> ListAddressBooks(const AnsiString& folder);
// The file name without folder and extension.
AnsiString AddressBookName(const AnsiString& fileName);
// "My Address Book %d.txt" with the smallest number from 1 not taken in the folder (full path).
AnsiString NextNewAddressBookName(const AnsiString& folder);
// Some entry of some book of the folder has the address (letter case ignored).
bool AddressInBooks(const AnsiString& folder, const AnsiString& address);
// The text of the address editor made safe for a book: every empty line except the last one
// becomes a line holding one space (an empty line would end the entry).
AnsiString PrepareEditedAddress(const AnsiString& text);
// The lines of a text split at CR LF, CR or LF.
std::vector<AnsiString> SplitAddressLines(std::string_view text);
