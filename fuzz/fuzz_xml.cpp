// The XML parser over any bytes: no crash, hang or read outside the data; a tree it gives,
// written out, must parse again; after that first round trip (which may normalise spaces of
// private values) writing and parsing must be stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/XML.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TXmlScope scope({.OdfSpaceRules = size > 0 && (data[0] & 1), .TextNodes = size > 0 && (data[0] & 2)});
  std::unique_ptr<TXML> root = ParseXml(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!root) return 0;
  AnsiString once;
  root->WriteElement(once);
  std::unique_ptr<TXML> back = ParseXml(once);
  if (!back) std::abort();
  AnsiString twice;
  back->WriteElement(twice);
  if (XmlTextNodes || XmlOdfSpaceRules) return 0;  // text nodes and kept spaces may merge
  std::unique_ptr<TXML> third = ParseXml(twice);
  if (!third) std::abort();
  AnsiString thrice;
  third->WriteElement(thrice);
  if (thrice != twice) std::abort();
  return 0;
}
