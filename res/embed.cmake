# Turns one file's bytes into a C++ source holding them as an array.
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -P embed.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${INPUT}: file is empty")
endif()
math(EXPR size "${digits} / 2")
# Sixteen bytes a line.
set(bytes "")
set(at 0)
while(at LESS digits)
  string(SUBSTRING "${hex}" ${at} 32 line)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," line "${line}")
  string(APPEND bytes "    ${line}\n")
  math(EXPR at "${at} + 32")
endwhile()
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}"
"// Generated from ${name} at build time; do not edit.
#include <span>

namespace ostrel::embedded {
namespace {
const unsigned char bytes[${size}] = {
${bytes}};
} // namespace
extern const std::span<const unsigned char> ${SYMBOL}{bytes};
} // namespace ostrel::embedded
")
