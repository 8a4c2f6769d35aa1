// Word lookup on arbitrary bytes from documents, over a small fixed lexicon and user
// dictionary: every word gets an answer, in bounded time and stack, also as German (compound
// splitting) and with the cache.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <zlib.h>

#include "fuzz/FuzzSupport.h"
#include "language/LexiconFormat.h"
#include "language/Spellcheck.h"

namespace {

TSpellchecker& Spellchecker() {
  static TSpellcheckManager* manager = [] {
    fuzz::SetUpOnce();
    const std::string zero(1, '\0');
    // "haus", "Haus" (by the case switch), "schluessel", "tuer", each entry ended by 0x7F.
    const std::string body = "haus\x7F" "\x04" + zero + "\x7F" + "schluessel\x7F" + "tuer\x7F";
    lexformat::THeader h;
    h.Magic = lexformat::Magic;
    h.WordCount = 4;
    h.PackedSize = static_cast<std::uint32_t>(body.size());
    h.WordStoreSize = 26;
    h.Locale = 1031;
    unsigned char head[lexformat::HeaderSize];
    lexformat::WriteHeader(h, head);
    uLongf n = compressBound(static_cast<uLong>(body.size()));
    std::string packed(n, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(body.data()),
              static_cast<uLong>(body.size()), 9);
    packed = std::string(reinterpret_cast<char*>(head), sizeof head) + packed.substr(0, n);
    fuzz::WriteFile(fuzz::ScratchFile("de.zlx"), packed.data(), packed.size());
    const std::string words = "-colour\r\nice cream\r\nMcDonald\r\n";
    fuzz::WriteFile(fuzz::ScratchFile("user.tlx"), words.data(), words.size());
    const std::string description =
        "[General]\r\nLanguage=1031\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=de.zlx\r\n[Editable Lexicons]\r\nCount=1\r\n"
        "Lexicon1=user.tlx\r\n";
    fuzz::WriteFile(fuzz::ScratchFile("de.qrvs"), description.data(), description.size());
    auto* m = new TSpellcheckManager(fuzz::ScratchFile(""));
    m->FindSpellcheckers();
    TSpellchecker* sc = m->GetSpellchecker(1031, true);
    fuzz::Check(sc != nullptr);
    return m;
  }();
  return *manager->Spellcheckers.front();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TSpellchecker& sc = Spellchecker();
  const AnsiString word(reinterpret_cast<const char*>(data), size);
  std::vector<AnsiString> suggestions;
  for (std::int32_t language : {0x407, 0x807, 0x409, 0xC0C, 0x413}) {
    const int r = sc.CheckWord(word, language, true, &suggestions);
    fuzz::Check(r >= 0 && r <= 2);
    fuzz::Check(sc.CheckWord(word, language, true, nullptr) == r);
  }
  AnsiString form;
  sc.GetDictionaryForm(word, form);
  return 0;
}
