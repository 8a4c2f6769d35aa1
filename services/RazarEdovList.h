// Adding the selection to the Razar Edov list of typed words and phrases: each text at most
// 63 characters; a text already listed (in any letter case) is counted once more and keeps the
// form with fewer capitals; a new capitalised text takes the dictionary's capitalisation when
// the dictionary knows it, and lower case when it does not.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Core.h"

class TCountedWords;
class TDoc;

inline constexpr std::size_t MaxRazarEdovText = 63;

enum class TRazarEdovAdd : std::uint8_t { Added, Counted, Overlong, Empty };

// Looks a lower-case word up in the dictionaries: false when unknown; form: its first stored
// form (empty when the dictionary keeps none).
using TDictionaryLookup = std::function<bool(const AnsiString& lower, AnsiString& form)>;

TRazarEdovAdd AddToRazarEdovList(TCountedWords& list, AnsiString text, const TDictionaryLookup& lookup);

// The command: every selection range of the document, from the last, into the list of the
// spellchecker of the selection's language (messages for a missing spellchecker and an
// overlong text).
void AddSelectionToRazarEdov(TDoc& doc);

// The Razar Edov dialog: the word list of the spellchecker of the selection's language (the
// language after the first range's start when the selection has several) handed to edit with
// the dialog's caption; kept on true (the words still listed keep their counts, new ones count
// once), the word-completion options put back on false. False, after the message, without a
// spellchecker.
using TRazarEdovEditor =
    std::function<bool(const AnsiString& caption, std::int32_t language, std::vector<AnsiString>& words)>;
bool EditRazarEdovList(TDoc& doc, const TRazarEdovEditor& edit);
