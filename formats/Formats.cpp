#include "formats/Formats.h"

#include "formats/DocxReader.h"
#include "formats/DocxWriter.h"
#include "formats/WordReader.h"
#include "formats/WordWriter.h"

void RegisterFormats() {
  RegisterWordReader();
  RegisterWordWriter();
  RegisterDocxReader();
  RegisterDocxWriter();
}
