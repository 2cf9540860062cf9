# Writes INPUT's bytes as a C++ array NAMESPACE::SYMBOL into OUTPUT.
file (READ "${INPUT}" hex HEX)
string (LENGTH "${hex}" hexLength)
math (EXPR size "${hexLength} / 2")
string (REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string (REGEX REPLACE "((('\\\\x..'),){32})" "\\1\n    " bytes "${bytes}")
file (WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}; do not edit.\n"
"namespace ${NAMESPACE}\n{\n"
"extern const char ${SYMBOL}[];\nextern const int ${SYMBOL}Size;\n"
"const char ${SYMBOL}[] = {\n    ${bytes}'\\0' };\n"
"const int ${SYMBOL}Size = ${size};\n}\n")
file (RENAME "${OUTPUT}.tmp" "${OUTPUT}")
