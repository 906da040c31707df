# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P EmbedText.cmake
# Writes a C++ source that defines tarv::embedded::<SYMBOL>, the bytes of INPUT.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" n)
set(bytes "")
set(i 0)
while(i LESS n)
  string(SUBSTRING "${hex}" ${i} 32 chunk)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," chunk "${chunk}")
  string(APPEND bytes "${chunk}\n    ")
  math(EXPR i "${i} + 32")
endwhile()
file(WRITE "${OUTPUT}.tmp"
     "// Generated from ${INPUT}.\n"
     "#include <string_view>\n\n"
     "namespace tarv::embedded {\n"
     "namespace {\nconstexpr char ${SYMBOL}Bytes[] = {\n    ${bytes}'\\0'};\n}  // namespace\n"
     "extern const std::string_view ${SYMBOL}(${SYMBOL}Bytes, sizeof ${SYMBOL}Bytes - 1);\n"
     "}  // namespace tarv::embedded\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
