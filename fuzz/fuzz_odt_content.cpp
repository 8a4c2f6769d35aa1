// The ODT reader over fuzzed part texts: the input is cut at lines "----" into content.xml,
// styles.xml, settings.xml and meta.xml, which are zipped (stored) with the ODT mimetype.
// Whatever the texts, the walk ends (its depth and the elements it visits are bounded) and
// leaves well-formed paragraphs.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "docfiles/DocLoad.h"
#include "formats/OdtReader.h"
#include "foundation/Zip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string archive = fuzz::ScratchFile("odt.zip");
  {
    TZipFile zip;
    zip.Stored = true;
    if (!zip.Open(archive)) return 0;
    const std::string mime = "application/vnd.oasis.opendocument.text";
    zip.AddBlock(mime.data(), mime.size(), "mimetype");
    std::size_t from = 0;
    for (const char* name : {"content.xml", "styles.xml", "settings.xml", "meta.xml"}) {
      if (from > input.size()) break;
      std::size_t to = input.find("\n----\n", from);
      if (to == std::string_view::npos) to = input.size();
      zip.AddBlock(input.data() + from, to - from, name);
      from = to + 6;
    }
    if (!zip.Close()) return 0;
  }
  const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const TUnpackedZip package(fd, AnsiString());
  const std::int64_t packageSize = ::lseek(fd, 0, SEEK_END);
  ::close(fd);
  TDoc doc(true);
  TDocOpeningOptions options;
  options.Source = dsMemory;
  options.WholeDocument = true;
  TDocLoadContext context(doc, options);
  context.CurrentPar = doc.AppendNewPar(stMain);
  ReadOdtPackage(context, package, packageSize);
  CloseOpenExtents(context);
  fuzz::CheckParagraphs(doc);
  for (const auto& story : context.StoryPars)
    for (const auto& par : story) {
      TContentCursor cursor(par->Content);
      while (!cursor.AtEnd()) cursor.Next();
      fuzz::Check(!cursor.IsMalformed());
    }
  return 0;
}
