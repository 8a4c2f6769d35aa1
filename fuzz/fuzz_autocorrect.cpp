// AutoCorrect's readers of outside data: the encoded replacement pairs and the front-coded
// lists (the first byte's low bit chooses), and the settings of a language (the rest of the
// input split at 0xFF bytes into its stored lists and separator strings). Any bytes give
// sorted lists, a pair index that names lines of the list, and pairs decoded as far as valid.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/Settings.h"
#include "language/AutocorrectLists.h"
#include "language/AutocorrectOptions.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Answers every long string of the lists and the separator strings from the input.
class FuzzStorage : public TSettingsStorage {
 public:
  std::vector<std::string> Parts;
  void OpenKey(const AnsiString& name) override { key_ = BasePath + name; }
  std::int32_t ReadInteger(const AnsiString& name, std::int32_t, std::int32_t, std::int32_t def) override {
    return name == "Count" && Part() != nullptr ? 1 : def;
  }
  void ReadString(const AnsiString& name, const AnsiString& def, AnsiString& value) override {
    if (name == "SepL" || name == "SepR") {
      value = Parts.size() > 6 ? Parts[name == "SepL" ? 5 : 6] : def;
      return;
    }
    const std::string* part = Part();
    value = part != nullptr && name == "0" ? *part : def;
  }

 private:
  const std::string* Part() const {
    static const char* const names[] = {"RplcTxt", "RplcTxt_Rmv", "CapSentEx", "OtherEx", "Ordinals"};
    for (std::size_t i = 0; i < 5 && i < Parts.size(); ++i) {
      const std::string suffix = std::string("\\") + names[i];
      if (key_.size() >= suffix.size() && key_.compare(key_.size() - suffix.size(), suffix.size(), suffix) == 0)
        return &Parts[i];
    }
    return nullptr;
  }
  std::string key_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 1) == 0) {
    TAnsiLines lines = SplitTextLines(body);
    ExpandFrontCodedLines(lines);
    for (const AnsiString& line : lines) {
      TReplaceText_Pair pair;
      DecodeReplacementLine(line, pair);
      Check(pair.With.size() <= line.size() / 4);
      const AnsiString encoded = EncodeReplacementLine(line, 1252);
      DecodeReplacementLine(encoded, pair);
    }
    TAnsiLines items = SplitTextLines(body);
    ExpandFrontCodedItems(items);
    return 0;
  }
  FuzzStorage storage;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = body.find('\xFF', start);
    storage.Parts.push_back(body.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  const std::int32_t language = (data[0] >> 1) & 1 ? 9 : 12;
  TAutocorrectLangOptions o(language, storage);
  for (std::size_t i = 1; i < o.RplcTxt.size(); ++i) Check(CompareListText(o.RplcTxt[i - 1], o.RplcTxt[i], true) < 0);
  for (int c = 0; c < 256; ++c) {
    const std::int32_t first = o.FirstPairIndex[static_cast<std::size_t>(c)];
    const std::int32_t last = o.LastPairIndex[static_cast<std::size_t>(c)];
    Check((first == last && first < 0) || (first >= 0 && first <= last && last < static_cast<std::int32_t>(o.RplcTxt.size())));
  }
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(o.RplcTxt.size()); ++i) {
    TReplaceText_Pair pair;
    o.GetPair(i, pair);
    Check(o.FindPair(pair.Replace) >= 0);
  }
  o.FindOrdinalEnding("21st");
  return 0;
}
