# Run as a script: -DINPUT -DOUTPUT -DSYMBOL -DNAMESPACE. Writes a header with the bytes.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# 16 bytes a line keeps the generated file readable in a diff.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
"// Generated at build time from ${INPUT}; do not edit.\n"
"#pragma once\n#include <cstdint>\n\nnamespace ${NAMESPACE} {\n"
"inline constexpr unsigned ${SYMBOL}_SIZE = ${size};\n"
"inline constexpr std::uint8_t ${SYMBOL}[${size}] = {\n    ${bytes}\n};\n}  // namespace ${NAMESPACE}\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
