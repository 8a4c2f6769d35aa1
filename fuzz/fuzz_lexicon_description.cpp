// Spellchecker descriptions from outside: any bytes are read (or refused) with lexicon names
// that stay in the spellcheck folder, and written back.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "language/Spellcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  const std::string path = fuzz::ScratchFile("fuzz.qrvs");
  fuzz::WriteFile(path, data, size);
  const std::string folder = fuzz::ScratchFile("");
  TSpellcheckManager manager(folder);
  TSpellchecker sc(manager, path);
  if (sc.LoadConfig()) {
    for (const auto* names : {&sc.FixedLexiconNames, &sc.EditableLexiconNames})
      for (const TLexiconName& n : *names) {
        fuzz::Check(n.Path.size() > folder.size() && n.Path.compare(0, folder.size(), folder) == 0);
        fuzz::Check(n.Path.find('/', folder.size()) == std::string::npos);
      }
    fuzz::Check(sc.FixedLexiconNames.size() <= size && sc.EditableLexiconNames.size() <= size);
    sc.SaveConfig();
  }
  return 0;
}
