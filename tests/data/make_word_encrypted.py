#!/usr/bin/python3
# Writes tests/data/word/encrypted/lo-plain.doc: a copy of lo-plain.doc whose FIB has fEncrypted set
# (the flag word at 0x000A, bit 0x0100). Only that bit changes; the streams keep their sizes.
import os
import shutil
import struct

import olefile

here = os.path.dirname(os.path.abspath(__file__))
source = os.path.join(here, "word", "lo-plain.doc")
target = os.path.join(here, "word", "encrypted", "lo-plain.doc")
shutil.copyfile(source, target)
with olefile.OleFileIO(target, write_mode=True) as ole:
    main = bytearray(ole.openstream("WordDocument").read())
    flags = struct.unpack_from("<H", main, 0x0A)[0] | 0x0100
    struct.pack_into("<H", main, 0x0A, flags)
    ole.write_stream("WordDocument", bytes(main))
