// Arbitrary offers (MIME type and bytes) on the clipboard and as drop data: the kind, the
// format choice and the source address are asked, the data is read into a small document and
// pasted plain, rich, as a column block, over two ranges and, as Paste Special does, in each
// format of the paste table the clipboard holds; every paste undone gives the document back. Input: records of a type byte (an index into the types below), a two-byte
// length (low byte first) and that many bytes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "docmanager/ClipboardManager.h"
#include "docmanager/PasteOperations.h"
#include "document/Editing.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/DocTestSupport.h"

namespace {

const char* const Types[] = {"text/plain", "text/plain;charset=utf-8", "text/rtf", "Rich Text Format",
                             "application/rtf", "text/html", "HTML Format", "image/png", "image/bmp",
                             "image/x-emf", "text/uri-list", "text/x-moz-url",
                             "application/x-quorvell-column-block", "application/x-quorvell-non-whole-words",
                             "application/octet-stream"};
constexpr std::size_t TypeCount = sizeof(Types) / sizeof(Types[0]);

std::vector<std::pair<std::string, std::string>> Offers(const std::uint8_t* data, std::size_t size) {
  std::vector<std::pair<std::string, std::string>> offers;
  std::size_t at = 0;
  while (at + 3 <= size && offers.size() < 8) {
    const std::size_t type = data[at] % TypeCount;
    std::size_t length = data[at + 1] | (static_cast<std::size_t>(data[at + 2]) << 8);
    at += 3;
    if (length > size - at) length = size - at;
    offers.emplace_back(Types[type], std::string(reinterpret_cast<const char*>(data + at), length));
    at += length;
  }
  return offers;
}

std::unique_ptr<TDoc> SmallDoc() {
  auto doc = std::make_unique<TDoc>(false);
  doc->InitAsNewDocument();
  testsupport::SetMainParagraphs(*doc, {"One two", "", "three four"});
  doc->ClearUndoHistory();
  return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  static platform::TFakeClipboard clipboard;
  static TClipboardManager manager;
  static platform::TScopedService clipboardScope(platform::ClipboardSlot, clipboard);
  static platform::TScopedService managerScope(ClipboardManagerSlot, manager);
  static const bool registered = [] {
    RegisterEditingBodies(true);
    RegisterPasteBodies(true);
    return true;
  }();
  (void)registered;
  const auto offers = Offers(data, size);
  clipboard.SetForeignContent(offers);
  platform::TMemoryClipData drop(offers, true);

  for (int asDrop = 0; asDrop < 2; ++asDrop) {
    manager.SetDropData(asDrop != 0 ? &drop : nullptr);
    if (manager.Open(0)) {
      manager.GetContentKind();
      manager.GetFirstTextFormat();
      manager.GetPreferredFormat();
      manager.GetHtmlSourceUrl();
      TDoc target(true);
      target.InitAsNewDocument();
      TMemory stream;
      TClipReadResult result;
      if (manager.ReadClipboard(target, stream, false, 0, result)) fuzz::Check(stream.Size() > 0);
      manager.Close();
    }
    // Pasted plain, rich, and over two ranges; each undone.
    for (int mode = 0; mode < 3; ++mode) {
      auto doc = SmallDoc();
      const auto before = testsupport::ParSnapshot(*doc, testsupport::CanonicalContent);
      if (mode == 2) {
        doc->SetSelection(0, 0, 0, 3, 2);
        doc->SetSelection(2, 0, 2, 5, 4);
      } else {
        doc->PlaceCaret(TDocPosition{0, 4}, 4);
      }
      PasteClipboard(*doc, mode == 0, 0);
      fuzz::CheckParagraphs(*doc);
      while (doc->CanUndo()) doc->Undo(true);
      fuzz::Check(testsupport::ParSnapshot(*doc, testsupport::CanonicalContent) == before);
    }
  }
  manager.SetDropData(nullptr);
  // Paste Special: each format of the table that the clipboard holds, chosen by itself.
  std::vector<platform::TClipFormat> offered;
  if (manager.Open(0)) {
    for (int row = 0; row < PasteFormatRowCount; ++row)
      if (manager.HasFormat(manager.PasteFormatRow(row).Format)) offered.push_back(manager.PasteFormatRow(row).Format);
    manager.Close();
  }
  for (platform::TClipFormat format : offered) {
    auto doc = SmallDoc();
    const auto before = testsupport::ParSnapshot(*doc, testsupport::CanonicalContent);
    doc->PlaceCaret(TDocPosition{0, 4}, 4);
    PasteClipboard(*doc, false, format);
    fuzz::CheckParagraphs(*doc);
    while (doc->CanUndo()) doc->Undo(true);
    fuzz::Check(testsupport::ParSnapshot(*doc, testsupport::CanonicalContent) == before);
  }
  return 0;
}
