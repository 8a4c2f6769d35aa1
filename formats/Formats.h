// The foreign formats as the program and its tools open and save them: one call registers
// the Word 97-2003 and Word 6/95 reader, the Word writer and the DOCX reader and writer with
// the loader and the save.
#pragma once

void RegisterFormats();
