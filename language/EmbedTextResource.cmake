# cmake -DINPUT=file -DOUTPUT=source.cpp -DTYPE=TXT -DNAME=NAME -DFUNCTION=Register... -P EmbedTextResource.cmake
# Writes a C++ source that holds the bytes of INPUT as the resource NAME of type TYPE and a
# function FUNCTION() that registers it (once) with the platform's resource tables.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
file(WRITE ${OUTPUT}.tmp
"// Generated from ${INPUT}; do not edit.
#include <cstdint>

#include \"platform/Resources.h\"

namespace {
const std::uint8_t kData[] = {${bytes} 0};
const platform::TResourceEntry kEntries[] = {{\"${TYPE}\", \"${NAME}\", kData, ${size}u}};
}  // namespace

void ${FUNCTION}() { platform::RegisterResources(kEntries, 1); }
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
