// make_encrypted IN OUT PASSWORD
//
// Loads the RTF document IN and saves it as the encrypted document OUT under PASSWORD, through
// the program's own writer, for the whole-program tests of opening encrypted documents.
// Exit status: 0 written, 1 the load failed, 2 the save failed, 64 bad arguments.
#include <cstdio>
#include <string>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/Encrypt.h"
#include "document/Document.h"
#include "foundation/ProcessRoot.h"
#include "platform/Dialogs.h"
#include "platform/FakeFonts.h"

namespace {

class TConsolePresenter : public platform::IMessageDialogPresenter {
 public:
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    std::fprintf(stderr, "make_encrypted: %s\n", d.Text.c_str());
    return {};
  }
  void ShowPlainMessage(const AnsiString& text, const AnsiString&) override {
    std::fprintf(stderr, "make_encrypted: %s\n", text.c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_encrypted IN OUT PASSWORD\n");
    return 64;
  }
  TConsolePresenter presenter;
  platform::TFakeFontBackend fonts;
  TProcessRoot root(fonts, &presenter);
  TDoc doc(true);
  TDocOpeningOptions options;
  options.FileName = argv[1];
  options.Format = dfRtf;
  options.WholeDocument = true;
  options.NoCopyQuestion = true;
  if (!Load(doc, options)) return 1;
  doc.Password = GetEncryptionManager().ObscureText(argv[3]);
  return SaveDocumentToFile(doc, argv[2], dfEncrypted) == srSaved ? 0 : 2;
}
