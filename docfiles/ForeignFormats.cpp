/*
 * Keeps the table from which the loader takes a format's reader, with the RTF, plain-text and
 * encrypted readers already in place, and a second table of container tests that FormatDetect
 * consults before its own. Registering swaps an entry and hands back the old one, so a caller can
 * put it back. The release functions gathered here are run together by ReleaseForeignState.
 */
#include "docfiles/ForeignFormats.h"

#include <array>

#include "docfiles/Encrypt.h"
#include "docfiles/FormatDetect.h"
#include "docfiles/PlainText.h"
#include "docfiles/RtfReader.h"
#include "document/Lists.h"

namespace {

std::array<TDocReader, dfPlainText + 1>& Readers() {
  // Filled once, whichever thread asks first (registrations follow at start-up).
  static std::array<TDocReader, dfPlainText + 1> readers = [] {
    std::array<TDocReader, dfPlainText + 1> built{};
    built[dfRtf] = ReadRtf;
    built[dfPlainText] = ReadPlainText;
    built[dfEncrypted] = ReadEncrypted;
    return built;
  }();
  return readers;
}

std::array<TDocFormatTest, dfPlainText + 1> Tests{};
std::vector<TForeignRelease> Releases;

}  // namespace

TDocReader FindDocReader(TDocFormat format) {
  // Unknown high values share the plain-text slot; a negative one has no slot and gives nullptr.
  if (format > dfPlainText) format = dfPlainText;
  if (format < 0) return nullptr;
  return Readers()[static_cast<std::size_t>(format)];
}

TDocReader RegisterDocReader(TDocFormat format, TDocReader reader) {
  if (format < 0 || format > dfPlainText) return nullptr;
  TDocReader& slot = Readers()[static_cast<std::size_t>(format)];
  TDocReader old = slot;
  slot = reader;
  return old;
}

TDocFormatTest RegisterDocFormatTest(TDocFormat format, TDocFormatTest test) {
  // Only the three container formats take a test; a nullptr result therefore means either no
  // earlier test or a refused format.
  if (format != dfWordDoc && format != dfWordDocx && format != dfOdt) return nullptr;
  TDocFormatTest old = Tests[static_cast<std::size_t>(format)];
  Tests[static_cast<std::size_t>(format)] = test;
  return old;
}

TDocFormatTest FindDocFormatTest(TDocFormat format) {
  if (format != dfWordDoc && format != dfWordDocx && format != dfOdt) return nullptr;
  return Tests[static_cast<std::size_t>(format)];
}

void RegisterForeignRelease(TForeignRelease release) {
  if (release != nullptr) Releases.push_back(release);
}

void ReleaseForeignState(TDocLoadContext& context) {
  // The package goes last, so that a registered release function still finds Zip and TempFolder in
  // the context.
  for (TForeignRelease release : Releases) release(context);
  ReleasePackage(context);
}

void ResetDocReaders() {
  Readers().fill(nullptr);
  Readers()[dfRtf] = ReadRtf;
  Readers()[dfPlainText] = ReadPlainText;
  Readers()[dfEncrypted] = ReadEncrypted;
  Tests.fill(nullptr);
}

TAutoList* FindDocListById(TDoc& doc, std::int32_t listId) {
  // Walked backwards, so that of two lists with the same identifier the later one wins.
  for (auto it = doc.Lists.rbegin(); it != doc.Lists.rend(); ++it)
    if (*it != nullptr && (*it)->ListId == listId) return it->get();
  return nullptr;
}

TAutoList* AddWordLfoToList(TDoc& doc, std::int32_t listId, std::int32_t lfo) {
  TAutoList* list = FindDocListById(doc, listId);
  if (list != nullptr) list->WordLfoNumbers.push_back(lfo);
  return list;
}
