// docconv IN OUT [format]
//
// Loads IN (format detected) and saves it as OUT in the format given by name ("rtf", "txt",
// "doc", "docx", "htm" ...) or number (0..6), or else by the extension of OUT. Messages the
// loader or writer would show in a box are printed to standard error; questions are answered
// "No" (so a file that needs a question to open is refused). Exit status: 0 converted, 1 the
// load failed, 2 the save failed or is not available, 64 bad arguments.
//
// "html" (also "htm", or an OUT ending in ".htm" or ".html") writes a web page with its
// pictures in the folder OUT's name + "_files".
//
// "epub" (or an OUT ending in ".epub") writes an e-book titled after OUT's
// file name.
//
// "docconv IN -" only loads IN and prints the format found and the paragraph count.
#include <cstdio>
#include <cstring>
#include <string>

#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "foundation/MessageBox.h"
#include "foundation/ProcessRoot.h"
#include "platform/Dialogs.h"
#include "platform/FakeFonts.h"

#include "docfiles/DocSave.h"
#include "docfiles/HtmlWriter.h"
#include "foundation/Unicode.h"
#include "formats/Ebook.h"
#include "formats/Formats.h"

namespace {

// Prints every box to standard error and answers No (or Cancel) to questions.
class TConsolePresenter : public platform::IMessageDialogPresenter {
 public:
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    std::fprintf(stderr, "docconv: %s\n", Unescape(d.Text).c_str());
    platform::TMessageDialogAnswer answer;
    answer.ModalResult = mrCancel;
    for (std::size_t i = 0; i < d.Buttons.size(); ++i) {
      const std::uint16_t r = d.Buttons[i].ModalResult;
      if (r == mrNo || (r == mrOk && d.Buttons.size() == 1)) {
        answer.ModalResult = r;
        answer.Button = static_cast<int>(i);
      }
    }
    return answer;
  }
  void ShowPlainMessage(const AnsiString& text, const AnsiString&) override {
    std::fprintf(stderr, "docconv: %s\n", text.c_str());
  }

 private:
  static AnsiString Unescape(const AnsiString& text) {
    AnsiString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') ++i;
      out += text[i] == '\r' ? '\n' : text[i];
    }
    return out;
  }
};

// Not document formats: the web page and the e-book.
constexpr TDocFormat WebPageOutput = 100;
constexpr TDocFormat EbookOutput = 101;

TDocFormat OutputFormatOfName(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '6') return name[0] - '0';
  if (name == "rtf") return dfRtf;
  if (name == "doc") return dfWordDoc;
  if (name == "docx") return dfWordDocx;
  if (name == "odt") return dfOdt;
  if (name == "cod") return dfEncrypted;
  if (name == "wri") return dfWrite;
  if (name == "txt" || name == "text") return dfPlainText;
  if (name == "html" || name == "htm") return WebPageOutput;
  if (name == "epub") return EbookOutput;
  return dfNotOpened;
}

TDocFormat FormatFromExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return dfNotOpened;
  return OutputFormatOfName(path.substr(dot + 1));
}

// Saves the document to OUT; false with a message on failure.
bool SaveConverted(TDoc& doc, const std::string& out, TDocFormat format) {
  if (format == EbookOutput) {
    TSaveDocAsEbook_Options options;
    std::size_t slash = out.rfind('/');
    std::string stem = slash == std::string::npos ? out : out.substr(slash + 1);
    if (stem.rfind('.') != std::string::npos && stem.rfind('.') > 0) stem.erase(stem.rfind('.'));
    options.Title = AnsiToWide(stem);
    if (TryWriteEbook(doc, out, options)) return true;
    std::fprintf(stderr, "docconv: saving \"%s\" as an e-book failed\n", out.c_str());
    return false;
  }
  if (format == WebPageOutput) {
    if (SaveAsWebPage(doc, out) == srSaved) return true;
    std::fprintf(stderr, "docconv: saving \"%s\" as a web page failed\n", out.c_str());
    return false;
  }
  if (SaveDocumentToFile(doc, out, format) != srSaved) {
    std::fprintf(stderr, "docconv: saving \"%s\" as %s failed\n", out.c_str(), DocFormatName(format));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: docconv IN OUT [format]\n       docconv IN -   (load only)\n");
    return 64;
  }
  const std::string in = argv[1];
  const std::string out = argv[2];
  const bool loadOnly = out == "-";
  TDocFormat target = dfNotOpened;
  if (!loadOnly) {
    target = argc == 4 ? OutputFormatOfName(argv[3]) : FormatFromExtension(out);
    if (target == dfNotOpened) {
      std::fprintf(stderr, "docconv: unknown output format \"%s\"\n", argc == 4 ? argv[3] : out.c_str());
      return 64;
    }
  }

  TConsolePresenter presenter;
  // Converting needs font names and character sets, not real metrics: the fake backend keeps
  // the tool free of a display and of the machine's fonts.
  platform::TFakeFontBackend fonts;
  TProcessRoot root(fonts, &presenter);
  RegisterFormats();

  TDoc doc(true);
  TDocOpeningOptions options;
  options.Source = dsFile;
  options.FileName = in;
  options.Format = dfDetect;
  options.WholeDocument = true;
  options.NoCopyQuestion = true;
  if (!Load(doc, options)) {
    const bool known = options.Format >= dfRtf && options.Format <= dfPlainText;
    std::fprintf(stderr, "docconv: \"%s\" was not loaded%s%s%s\n", in.c_str(), known ? " (format " : "",
                 known ? DocFormatName(options.Format) : "", known ? ")" : "");
    return 1;
  }
  if (loadOnly) {
    std::printf("%s: %s, %d paragraphs\n", in.c_str(), DocFormatName(doc.Format), options.ParagraphCount);
    return 0;
  }
  return SaveConverted(doc, out, target) ? 0 : 2;
}
