/*
 * Calls each foreign format's own registration function, so that one call makes all of them known
 * to the program.
 */
#include "formats/Formats.h"

#include "formats/DocxReader.h"
#include "formats/DocxWriter.h"
#include "formats/OdtReader.h"
#include "formats/WordReader.h"
#include "formats/WordWriter.h"
#include "formats/WriteReader.h"

void RegisterFormats() {
  RegisterWordReader();
  RegisterWordWriter();
  RegisterDocxReader();
  RegisterDocxWriter();
  RegisterOdtReader();
  RegisterWriteReader();
}
