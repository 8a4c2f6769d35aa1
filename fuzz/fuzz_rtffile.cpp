// The RTF reader through a file source, whose buffer is refilled every 65,536 bytes: the
// input (after two control bytes) is padded so that the refill falls at or near a place the
// control bytes choose (and at its end, so that the file is long enough to be refilled), then
// read once from a file and once from memory. Both readings give the same document.
#include <cstdint>
#include <string>

#include "docfiles/DocLoad.h"
#include "docfiles/FormatDetect.h"
#include "document/Fields.h"
#include "document/Section.h"
#include "document/SubOperation.h"
#include "foundation/Styles.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Everything the reader builds: paragraphs of every story (content, format, plain text),
// fields, sections, styles and lists.
std::string Model(TDoc& doc) {
  std::string out;
  for (std::int32_t s : doc.StoryCounts) out += std::to_string(s) + ",";
  for (std::int32_t i = 0; i < doc.ParCount(); ++i) {
    TPar& par = *doc.Par(i);
    std::uint8_t record[ParFormatRecordSize];
    WriteParFormatRecord(record, par.Format);
    out += "|" + std::string(reinterpret_cast<const char*>(par.Content.Data()), static_cast<std::size_t>(par.Content.Size()));
    out += "#" + std::string(reinterpret_cast<const char*>(record), sizeof record);
    out += "#" + std::string(reinterpret_cast<const char*>(par.PlainText.Data()), static_cast<std::size_t>(par.PlainText.Size()));
  }
  for (const auto& f : doc.Fields) {
    if (f == nullptr) continue;
    out += "F" + std::to_string(f->Kind) + "," + std::to_string(f->FieldType) + "," + f->Instruction;
  }
  out += "S" + std::to_string(doc.Sections.size()) + "L" + std::to_string(doc.Lists.size());
  out += "T" + std::to_string(doc.Styles != nullptr ? doc.Styles->Count() : -1);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 200000) return 0;
  fuzz::SetUpOnce();
  const std::uint8_t where = data[0];
  const std::uint8_t how = data[1];
  std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
  if (!HasRtfSignature(reinterpret_cast<const std::uint8_t*>(body.data()), body.size(), static_cast<std::int64_t>(body.size())))
    body = "{\\rtf1 " + body;

  // The padding goes in at a place spread over the body (after the signature), so that the
  // body's rest begins from 96 bytes before the refill point to 160 after it.
  const std::size_t signature = 5;
  const std::size_t at = signature + (how >> 2) * (body.size() - signature) / 63;
  const std::size_t land = ReadBlockSize - ReadRefillMargin - 96 + where;
  const char padChar = " \n\rx"[how & 3];
  if (land > at) body.insert(at, land - at, padChar);
  // A file of up to one block and a little more is read at once: the refill needs more.
  const std::size_t refilled = ReadBlockSize + 64;
  if (body.size() < refilled) body.append(refilled - body.size(), padChar);

  TDoc fromFile(true);
  TDocFormat format = dfRtf;
  const bool fileOk = fuzz::LoadAsFile(fromFile, "input.rtf", body.data(), body.size(), format);

  TDoc fromMemory(true);
  const bool memoryOk = LoadMemory(fromMemory, body.data(), body.size(), dfRtf, true);
  fuzz::Check(fileOk == memoryOk);
  if (!fileOk) return 0;
  fuzz::CheckParagraphs(fromFile);
  fuzz::Check(Model(fromFile) == Model(fromMemory));
  return 0;
}
