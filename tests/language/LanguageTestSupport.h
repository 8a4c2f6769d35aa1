// Small lexicons for the spellchecker tests, written by the converter tool, and a spellcheck
// folder with descriptions.
#pragma once

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DataFolders.h"

#include "tests/support/PeerProcess.h"
#include "tests/support/TestSupport.h"

namespace langtest {

// HOME in a folder of the test's (the XDG folders unset) for the object's life, the data
// folders worked out again on both ends.
class ScopedHome {
 public:
  explicit ScopedHome(const std::string& home) {
    for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) {
      const char* old = std::getenv(v);
      saved_.push_back({v, old ? std::optional<std::string>(old) : std::nullopt});
      ::unsetenv(v);
    }
    ::setenv("HOME", home.c_str(), 1);
    ResetDataFolders();
  }
  ~ScopedHome() {
    for (auto& [name, value] : saved_) value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    ResetDataFolders();
  }
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Runs the converter: mode "lexicon" (words) or "tails" (lines "wrong->right, right2").
inline void RunLexconv(const std::string& mode, int locale, const std::string& out,
                       const std::vector<std::string>& inputs) {
  std::vector<std::string> args = {QV_LEXCONV, mode, std::to_string(locale), out};
  args.insert(args.end(), inputs.begin(), inputs.end());
  std::string output;
  if (!testsupport::RunPeer(args, output, testsupport::EventWaitCapMs / 1000)) throw std::runtime_error("lexconv failed: " + out);
}

// A packed lexicon of the words (UTF-8) in folder/name.
inline void MakeLexicon(const testsupport::TempDir& dir, const std::string& name, int locale,
                        const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += w + "\n";
  const std::string src = dir.File(name + ".words");
  WriteText(src, text);
  RunLexconv("lexicon", locale, dir.File(name), {src});
}

inline void MakeTails(const testsupport::TempDir& dir, const std::string& name, int locale,
                      const std::vector<std::string>& lines, const std::vector<std::string>& mainWords) {
  std::string text, words;
  for (const std::string& l : lines) text += l + "\n";
  for (const std::string& w : mainWords) words += w + "\n";
  WriteText(dir.File(name + ".tails"), text);
  WriteText(dir.File(name + ".main"), words);
  RunLexconv("tails", locale, dir.File(name), {dir.File(name + ".tails"), dir.File(name + ".main")});
}

inline std::string Description(int language, const std::vector<std::string>& fixed,
                               const std::vector<std::string>& editable) {
  std::string s = "[General]\r\nLanguage=" + std::to_string(language) + "\r\n[Fixed Lexicons]\r\nCount=" +
                  std::to_string(fixed.size()) + "\r\n";
  for (std::size_t i = 0; i < fixed.size(); ++i) s += "Lexicon" + std::to_string(i + 1) + "=" + fixed[i] + "\r\n";
  s += "[Editable Lexicons]\r\nCount=" + std::to_string(editable.size()) + "\r\n";
  for (std::size_t i = 0; i < editable.size(); ++i)
    s += "Lexicon" + std::to_string(i + 1) + "=" + editable[i] + "\r\n";
  return s;
}

}  // namespace langtest
