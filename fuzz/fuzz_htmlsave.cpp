// Fuzzed RTF laid out with the fake fonts and saved as a web page: whatever the document holds
// (text, font and bookmark names, link targets, notes, lists, tabs, pictures), the page is
// whole and carries no markup of its own making: no script element, no event attribute and
// no link that runs a script.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/HtmlWriter.h"
#include "foundation/Options.h"
#include "fuzz/FuzzSupport.h"
#include "platform/AtomicFile.h"
#include "view/Line.h"

namespace {

void SetUpOnce() {
  static platform::TFakeFontBackend fonts;
  static TProcessRoot root(fonts);
  static const bool registered = [] {
    root.Register(LayoutServicesSlot, view::LayoutServicesInstance());
    root.Options().SaveAsWeb.SepFldr = true;
    RegisterHtmlWriter();
    return true;
  }();
  (void)registered;
}

// No attribute of any tag is an event handler ("on..."); quoted values are passed over.
void CheckAttributes(const std::string& html) {
  std::size_t i = 0;
  const std::size_t n = html.size();
  while ((i = html.find('<', i)) != std::string::npos) {
    ++i;
    if (i < n && (html[i] == '!' || html[i] == '/')) continue;
    while (i < n && std::isalnum(static_cast<unsigned char>(html[i]))) ++i;  // the tag's name
    for (;;) {
      while (i < n && (html[i] == ' ' || html[i] == '\r' || html[i] == '\n')) ++i;
      if (i >= n || html[i] == '>' || html[i] == '/') break;
      const std::size_t name = i;
      while (i < n && html[i] != '=' && html[i] != ' ' && html[i] != '>') ++i;
      fuzz::Check(!(i - name >= 2 && std::tolower(static_cast<unsigned char>(html[name])) == 'o' &&
                    std::tolower(static_cast<unsigned char>(html[name + 1])) == 'n'));
      if (i < n && html[i] == '=') {
        ++i;
        if (i < n && html[i] == '"') {
          i = html.find('"', i + 1);
          fuzz::Check(i != std::string::npos);
          ++i;
        } else {
          while (i < n && html[i] != ' ' && html[i] != '>') ++i;
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetUpOnce();
  TDoc doc(true);
  if (!LoadMemory(doc, data, size, dfRtf, true)) return 0;
  const std::string page = fuzz::ScratchFile("page.html");
  if (SaveAsWebPage(doc, page, (size & 1) != 0) != srSaved) return 0;
  std::string html;
  fuzz::Check(platform::ReadWholeFile(page, 1u << 30, html) == 0);
  fuzz::Check(html.rfind("<html>", 0) == 0 && html.ends_with("</html>"));
  std::string lower = html;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  fuzz::Check(lower.find("<script") == std::string::npos);
  fuzz::Check(lower.find("href=\"javascript:") == std::string::npos && lower.find("src=\"javascript:") == std::string::npos);
  CheckAttributes(html);
  return 0;
}
