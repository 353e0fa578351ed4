# cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -P embed_file.cmake
# Writes OUTPUT: the bytes of INPUT as a constant array SYMBOL and its size
# SYMBOL_size, in namespace vrnchess, so a program carries the file in itself.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Made by cmake/embed_file.cmake from ${INPUT}; not edited by hand.\n"
  "#include <cstddef>\n\nnamespace vrnchess {\n\n"
  "extern const unsigned char ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}_size;\n"
  "alignas(64) const unsigned char ${SYMBOL}[] = {\n${bytes}\n};\n"
  "const std::size_t ${SYMBOL}_size = ${size};\n\n} // namespace vrnchess\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
