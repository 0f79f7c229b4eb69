# Turns a raw binary into a C++ header holding it as a byte array.
# cmake -DINPUT=file.bin -DOUTPUT=file.h -DNAME=symbol -P bin_to_header.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}
  "// Generated from ${INPUT}; do not edit.\n#pragma once\n#include <stdint.h>\n"
  "static const uint8_t ${NAME}[${byte_count}] = {\n    ${bytes}\n};\n")
