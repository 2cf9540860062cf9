# Sanitizers apply to every target alike, so the framework and our code are instrumented together.
if (VELMARINE_SANITIZE_ADDRESS AND VELMARINE_SANITIZE_THREAD)
    message (FATAL_ERROR "Choose one of VELMARINE_SANITIZE_ADDRESS and VELMARINE_SANITIZE_THREAD")
endif()

if (VELMARINE_FUZZ)
    if (NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message (FATAL_ERROR "VELMARINE_FUZZ needs clang: configure with CC=clang CXX=clang++")
    endif()
    # Everything is instrumented for coverage; only the fuzz programs link libFuzzer's main.
    add_compile_options (-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
    add_link_options (-fsanitize=address,undefined)
elseif (VELMARINE_SANITIZE_ADDRESS)
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options (-fsanitize=address,undefined)
elseif (VELMARINE_SANITIZE_THREAD)
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
endif()
