# Turns a file into a C++ source that holds its bytes, so the program
# carries its data (chamber lists, fonts, music) inside the binary.
# Invoked in script mode: cmake -DIN=... -DOUT=... -DSYM=... -P embed.cmake
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" n)
math(EXPR size "${n} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" body "${body}")
file(WRITE "${OUT}" "// generated from ${IN}\n#include <cstddef>\nextern const unsigned char ${SYM}[] = {\n${body}0x00};\nextern const std::size_t ${SYM}_size = ${size};\n")
