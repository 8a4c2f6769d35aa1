// The whole DOCX reader over packages made of fuzzed part texts: the input is cut at lines
// "----" into the main part, styles, numbering, footnotes, endnotes, a header, settings and
// the main part's relationships, which are zipped (stored) with fixed content types. Whatever
// the texts, it ends, stays inside the package and leaves well-formed paragraphs.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "docfiles/DocLoad.h"
#include "formats/DocxReader.h"
#include "foundation/Zip.h"
#include "fuzz/FuzzSupport.h"

namespace {

const char* const PartNames[] = {"word/document.xml",  "word/styles.xml", "word/numbering.xml",
                                 "word/footnotes.xml", "word/endnotes.xml", "word/header1.xml",
                                 "word/settings.xml",  "word/_rels/document.xml.rels"};

std::string Types() {
  std::string t = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
  const char* const types[] = {"document.main", "styles", "numbering", "footnotes", "endnotes", "header", "settings"};
  for (int i = 0; i < 7; ++i)
    t += std::string("<Override PartName=\"/") + PartNames[i] +
         "\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml." + types[i] + "+xml\"/>";
  return t + "</Types>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string archive = fuzz::ScratchFile("docx.zip");
  {
    TZipFile zip;
    zip.Stored = true;
    if (!zip.Open(archive)) return 0;
    const std::string types = Types();
    zip.AddBlock(types.data(), types.size(), "[Content_Types].xml");
    std::size_t from = 0;
    for (const char* name : PartNames) {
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
  TDocLoadContext context(doc, options);
  context.CurrentPar = doc.AppendNewPar(stMain);
  ReadDocxPackage(context, package, packageSize);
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
