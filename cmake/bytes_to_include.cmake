# Writes the bytes of INPUT as a C++ initialiser list ("0xeb, 0x33, ...")
# into OUTPUT.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${hex}")
file(WRITE ${OUTPUT} "${bytes}\n")
