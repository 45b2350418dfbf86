# cmake -DINPUT=key_table.bin -DOUTPUT=key_table.inc -P EmbedKeyTable.cmake
# Turns the key table file into the comma-separated byte list that
# KeyTable.cpp includes, 16 bytes a line.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp" "${bytes}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
