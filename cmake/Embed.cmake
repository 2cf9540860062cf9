# velmarine_embed_file (<target> NAMESPACE <ns> SYMBOL <name> FILE <path>)
# Compiles the file's bytes into <target> as `const char ns::name[]` (followed by one zero byte that
# the size does not count) and `const int ns::nameSize`. The consumer declares both in its own header.
set (VELMARINE_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedFileScript.cmake")

function (velmarine_embed_file target)
    cmake_parse_arguments (ARG "" "NAMESPACE;SYMBOL;FILE" "" ${ARGN})
    if (NOT EXISTS "${ARG_FILE}")
        message (FATAL_ERROR "Cannot embed ${ARG_FILE}: the file is missing (run scripts/setup.sh)")
    endif()
    set (output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${ARG_SYMBOL}.cpp")
    add_custom_command (OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" -DINPUT=${ARG_FILE} -DOUTPUT=${output}
                -DNAMESPACE=${ARG_NAMESPACE} -DSYMBOL=${ARG_SYMBOL} -P "${VELMARINE_EMBED_SCRIPT}"
        DEPENDS "${ARG_FILE}" "${VELMARINE_EMBED_SCRIPT}"
        COMMENT "Embedding ${ARG_FILE}"
        VERBATIM)
    target_sources (${target} PRIVATE "${output}")
endfunction()
